#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sim/fixture/Customers.h"
#include "sim/server/HandlerRegistry.h"

class ZkBusinessTable;

namespace sim {

class CounterService;
class Market;
struct Security;

// The counters' errors, as `error_no` in the answer's body.
inline constexpr int32_t kCounterBadRequest = 3001;
inline constexpr int32_t kCounterLoginFailed = 3002;
inline constexpr int32_t kCounterNotYourAccount = 3003;
inline constexpr int32_t kCounterUnknownSecurity = 3004;
inline constexpr int32_t kCounterBadPrice = 3005;
inline constexpr int32_t kCounterBadAmount = 3006;
inline constexpr int32_t kCounterNotEnoughMoney = 3007;
inline constexpr int32_t kCounterNotEnoughShares = 3008;
inline constexpr int32_t kCounterUnknownOrder = 3009;
inline constexpr int32_t kCounterNotCancellable = 3010;
inline constexpr int32_t kCounterBadPassword = 3011;
inline constexpr int32_t kCounterNoRight = 3012;
// The credit limit (financing or securities lending) does not cover the order.
inline constexpr int32_t kCounterNotEnoughCredit = 3013;
// A futures order before the day's settlement bill is confirmed.
inline constexpr int32_t kCounterBillUnconfirmed = 3014;
// A repayment or return with no debt to pay, or more than is due.
inline constexpr int32_t kCounterNothingDue = 3015;
// An order after its market's last close of the day.
inline constexpr int32_t kCounterMarketClosed = 3016;
inline constexpr const char* kMarketClosedText = "已过今日交易时间，市场闭市，不能委托";
inline constexpr int32_t kCounterStoreFailed = 3098;
inline constexpr int32_t kCounterNotModelled = 3099;
inline constexpr int32_t kCounterInjected = 3100;
// The envelope's error number of a request whose session the counter no longer accepts.
inline constexpr int32_t kSessionInvalid = -20121012;
inline constexpr const char* kSessionInvalidText = "会话已失效，请重新登录";
// The envelope's error text of an order the exchange link did not confirm in time.
inline constexpr const char* kOrderTimeoutText = "网络超时";
// A session unused this long (on the installed clock) is gone.
inline constexpr double kSessionIdleSeconds = 30 * 60;

// The counters' own faults, beside the frame faults of every service: a session the counter
// suddenly refuses, a counter error in the body, and an order whose confirmation times out (the
// order is placed all the same, as when the exchange link is slow, so that the client has to
// look it up).
struct CounterFault {
    enum class Kind { SessionInvalid, CounterError, EnvelopeError, OrderTimeout };
    Kind kind = Kind::CounterError;
    int32_t times = 0;  // answers it spoils; 0: every one
};

class CounterFaults {
public:
    // functionId 0: every function of the counter; counter 0: every counter.
    void set(int32_t counter, int32_t functionId, CounterFault fault);
    void clearAll();
    std::optional<CounterFault> take(int32_t counter, int32_t functionId);
    // KIND[@SUB/FN] with KIND session-invalid, counter-error, envelope-error or order-timeout.
    // False, with *why, for anything else.
    bool addSpec(const std::string& spec, std::string* why);

private:
    std::mutex mutex_;
    std::map<std::pair<int32_t, int32_t>, CounterFault> faults_;
};

// A login: one customer, with the fund account logged in on each counter. The token travels as
// the envelope's reserved pair "vtk" on every answer and every later request; the session number
// of a counter travels in `SessionNo`.
struct CounterSession {
    std::string token;
    std::string clientId;
    std::map<int32_t, std::string> fundAccounts;  // by counter
    std::map<int32_t, std::string> sessionNos;    // by counter
    double lastUse = 0;                           // monotonic seconds
};

// Who sent a request, once the session and the account checked out.
struct Caller {
    CounterSession* session = nullptr;
    Customer* customer = nullptr;
    FundAccount* account = nullptr;
};

// A counter request's columns: the common groups every counter request may carry, and the
// business columns of one function. Strict: any other column, or a column that is not text,
// is refused naming it; so is a business column marked required that is missing.
struct CounterColumns {
    std::vector<const char*> business;
    std::vector<const char*> required;
    // Columns the client's older packets send as integers.
    std::vector<const char*> numeric;
    // The list queries behind the client's generic query tables, which pass the table's
    // parameters through as columns: any column is taken.
    bool any = false;
    // Whether a `password` sent is the account's trade password.
    bool tradePassword = true;
};
std::string checkCounterColumns(ZkBusinessTable& table, const CounterColumns& columns);

// An order as asked, before the counter checks it.
struct OrderTicket {
    std::string exchangeType;
    std::string stockAccount;
    std::string code;
    std::string bs;
    std::string prop = "0";
    std::string price;
    std::string amount;
    std::string seat;
    // A short sale or a buy to return: the shares are the lender's (the credit checks are the
    // margin counter's own).
    bool forLender = false;
};

// The text of an answer cell: counters send every value as text.
struct CounterCell {
    const char* column;
    std::string value;
};
using CounterRow = std::vector<CounterCell>;

// ---- what the counters' handlers read and write alike

// A request column's text, empty when it is not sent.
std::string field(const Request& r, const char* name);
// A date (yyyymmdd) and a time (hhmmss, zero-padded) as the counters answer them.
std::string dateText(uint32_t date);
std::string timeText(int32_t time);
// Whether a date (yyyymmdd) lies in the request's range, start_date (or begin_date) to
// end_date; a bound not sent takes every date.
bool inRequestDateRange(const Request& r, uint32_t date);
// The currency a money_type names ("0" 人民币), empty for one the counters do not keep.
const char* moneyName(const std::string& moneyType);
// A part of a whole in percent with two decimals, "0.00" of nothing.
std::string percentText(int64_t part, int64_t whole);
// The row with one of its columns moved to the front: dated lists lead with their date, the
// column their tables group by.
CounterRow dateFirst(CounterRow row, const char* column);
// What one holding bought and sold in the day's deals: the holdings answers' "today" columns.
struct DayTrades {
    int64_t buyAmount = 0;
    int64_t buyBalance = 0;
    int64_t sellAmount = 0;
    int64_t sellBalance = 0;
};
DayTrades dayTrades(const FundAccount& account, const Position& held, uint32_t date);
// What an account holds, each kind at its worth of the moment: the assets every capital answer
// gives are their sum, so that they agree with each holdings list.
struct AccountAssets {
    int64_t cash = 0;         // the balance
    int64_t securities = 0;   // listed holdings at the latest price
    int64_t repo = 0;         // money lent by reverse repo, until it comes back
    int64_t funds = 0;        // open-end fund shares at their net value
    int64_t cashProduct = 0;  // the cash product's shares
    int64_t total() const { return cash + securities + repo + funds + cashProduct; }
};
AccountAssets assetsOf(CounterService& s, FundAccount& a);
// 405 of the stock and the credit account, in the currency asked (every one when none is): the
// money and each kind of holding in a column of its own, the assets what they add up to.
Answer answerCapital(CounterService& s, const Request& r, FundAccount& a);
// The latest price of a holding (a new share won stands at what it was paid for until it lists),
// and what the holding is worth at it, to the fen.
int64_t latestPriceOf(CounterService& s, const Position& p);
int64_t holdingWorth(CounterService& s, const Position& p);
// The holdings' worth together, reverse repos left out.
int64_t securitiesWorth(CounterService& s, const FundAccount& a);
// ---- a holding's ledger: every path that moves shares in or out of a holding goes through
// these, so that its cost (to the fen), its buy and sell sums and what may be sold today (by the
// rule of HeldShares) stay one account.

// The money an order holds for `amount` of what it has left (`held`, at most what it holds) goes
// back to the account's use as that part deals; its last part takes all it holds.
void releaseHeldMoney(FundAccount& a, Order& o, int64_t amount, int64_t held);
// Shares coming in at `cost` (rounded to the fen): `lockedOn` is the trading day they may not be
// sold on (bought today), 0 for shares free at once; `bought` counts them in the buy sums.
void addShares(Position& p, int64_t amount, int64_t cost, uint32_t lockedOn, bool bought);
// Shares going out with their part of the cost, to the fen (the whole cost with the last share).
// A sale (`soldFor`, its money) counts in the sell sums. Free shares leave first, unless
// `lockedFirst` (a basket handed over, which may take today's purchases) so that what stays may
// still be sold.
struct SharesOut {
    int64_t cost = 0;
    int64_t locked = 0;  // how many of them were today's purchases
};
SharesOut removeShares(Position& p, int64_t amount, uint32_t today,
                       std::optional<int64_t> soldFor = std::nullopt, bool lockedFirst = false);
// Shares moved in as they left another holding (or are given back): `moved.locked` of them
// today's purchases, which stay unsellable today, each part with its share of `moved.cost`.
void addMovedShares(Position& p, int64_t amount, const SharesOut& moved, uint32_t today,
                    bool bought);
// Which deals a deal list shows: today's (402), those of a date range (411), or those of a date
// range as settlement records with the money each moved (308).
enum class DealList { Today, History, Settlement };
// A settlement record's cells of a deal (the 交割单): its fee, the money and the shares it moved,
// and the balance it left.
void addSettlement(CounterRow& row, const Deal& d);
// The price the order dealt at, as its deals have it: their prices averaged by amount, to the
// nearest thousandth (0 before any deal). A reverse repo deals at its rate, whatever the money it
// lent per unit.
int64_t dealtPrice(const FundAccount& a, const Order& o);
// A number or a text of a state object kept in an account's extra, 0 or empty when missing.
int64_t storedNumber(const nlohmann::json& j, const char* key);
std::string storedText(const nlohmann::json& j, const char* key);
// A function's columns: the business ones, those of them required, those sent as integers.
CounterColumns counterColumns(std::vector<const char*> business,
                              std::vector<const char*> required = {},
                              std::vector<const char*> numeric = {});
// A function that takes any column.
CounterColumns anyCounterColumns(std::vector<const char*> numeric = {});

// What the counters share: the customers and their state (kept in the data folder), the
// sessions, the faults, the order book and its matching against the market's prices. Every
// handler of a counter runs on the server's thread; the state is guarded by one mutex so that
// a test thread may read it between requests.
class CounterService {
public:
    CounterService(uint64_t seed, std::string demoPassword);

    // Where the state lives (the server's data folder): loaded when there, else made from the
    // demo customers and written. False, with *why, for a state file that does not read.
    bool open(const std::string& folder, std::string* why);
    // The market whose prices orders trade against.
    void setMarket(std::function<Market&()> market);
    // Gives the first demo customer's stock and credit accounts shares from an earlier day, on
    // two Shanghai seats each, at the market's previous close, and the stock account a whole
    // new-share subscription of that day. A state loaded by open() replaces it.
    void seedDemoHoldings();
    Market& market();
    // The file the state is kept in.
    std::string stateFile() const;

    std::mutex& mutex() { return mutex_; }
    // Read or change under mutex().
    CounterState& state() { return state_; }
    // Writes the state, with the market's moment; false, with *why, when it cannot.
    bool save(std::string* why);
    // The latest moment of the market the state recorded: the market's when the state was last
    // written or, in a state written before that was kept, its latest login; none for a state
    // that never changed. A later start on the same folder goes on from it.
    std::optional<MarketMoment> recordedMoment();

    CounterFaults& faults() { return faults_; }
    // Off (the default): a refusal is an answer with error_no and error_info in its body, as a
    // counter sends it. On: the same number and text travel in the envelope instead, with no
    // body, so that clients are tried on both paths. Settable from any thread.
    void setRefusalsInEnvelope(bool on) { refusalsInEnvelope_ = on; }
    bool refusalsInEnvelope() const { return refusalsInEnvelope_; }

    // ---- sessions (under mutex())

    // Logs the account in on the counter. A token stands for the client's connection, which may
    // hold logins of several accounts (of one customer or of several) at once: the login joins
    // the live session of the token that is the same customer's and has no other account on that
    // counter, else opens a session beside it under the same token; a token that names no live
    // session gets a new one. Returns the session.
    CounterSession& login(const std::string& token, Customer& customer, FundAccount& account,
                          int32_t counter);
    // The live sessions of a token, most recently used first (idle ones are dropped).
    std::vector<CounterSession*> sessions(const std::string& token);
    void logout(const std::string& token);

    // The caller of a request to a counter: the token names a live session with a login on the
    // counter; `SessionNo`, when sent, is that login's; `fund_account`, when sent, is the
    // session's account there, and `password`, when sent, its trade password. Otherwise none,
    // with the refusal in *refusal.
    std::optional<Caller> authorize(const Request& r, int32_t counter, Answer* refusal,
                                    bool tradePassword = true);

    // ---- answers

    // An answer of one or more rows of text columns (the columns of the first row), with
    // error_no "0" and the session's token; rows may be empty for an empty query.
    Answer rows(const Request& r, const std::vector<CounterRow>& rows,
                const std::vector<const char*>& emptyColumns = {}) const;
    Answer row(const Request& r, const CounterRow& cells) const;
    // A refusal in the body: error_no and error_info.
    Answer refuse(const Request& r, int32_t errorNo, const std::string& info) const;
    // The answer of a function the simulator does not model yet: a refusal that says so.
    Answer notModelled(const Request& r, const std::string& business) const;
    // Applies an injected fault of the counter to the request, if one is due: the answer to
    // send instead, or none.
    std::optional<Answer> injected(const Request& r, bool* orderTimeout);

    // ---- orders (under mutex())

    // Checks and places an order: the shareholder account is the account's, the security is
    // known, the price within the day's limits and on the tick, the amount in whole lots (a
    // sell may end in an odd lot when it sells all), the money or shares available; freezes
    // them. The order, or the refusal's error number and text.
    struct Placed {
        Order* order = nullptr;
        int32_t errorNo = 0;
        std::string errorInfo;
    };
    Placed placeOrder(FundAccount& account, const OrderTicket& ticket);
    // Whether the market the code trades in on the exchange has closed for the day: a code the
    // market does not list (a subscription code) goes by its exchange's shares. Every business
    // that books a fill asks this first, each by its own market's hours.
    bool closedForDay(const std::string& exchangeType, const std::string& code);
    // Cancels what is left of an open order and releases its freeze (a creation or redemption
    // is undone). 0, or the error number with *why.
    int32_t cancelOrder(FundAccount& account, int64_t entrustNo, std::string* why);
    // Trades every open order against the market's book of this moment: a buy against the
    // asks at or below its limit, a sell against the bids at or above it, each level's volume
    // at most, once per moment. True when anything traded.
    bool match();

    // The market moment an order trades once in, as "date-minute-second".
    std::string moment();
    // Trades an open order against the market's book of the moment, once per moment: a buy
    // against the asks at or below its limit, a sell against the bids at or above it, each
    // level's volume at most; `fill` books each part.
    using Fill = std::function<void(const Security& security, int64_t price, int64_t amount)>;
    void tradeAgainstBook(Order& o, const std::string& moment, const Fill& fill);
    // A filled order and its deal, booked at once on the date and time given: businesses that
    // do not wait in the book, and holdings an account starts with.
    Order& bookFilled(FundAccount& a, const ShareholderAccount& holder, const Security& sec,
                      const std::string& bs, const std::string& prop, int64_t price, int64_t amount,
                      int64_t balance, uint32_t date, int32_t time);
    // A new order of the shareholder account under the next entrust number, dated as given;
    // the caller sets what it asks and books it.
    Order newOrder(const ShareholderAccount& holder, const std::string& code,
                   const std::string& name, int16_t codeType, const std::string& bs, uint32_t date,
                   int32_t time);
    // Books a deal of the order on its date at the time given, under the next deal number; at
    // the seat of the holding that dealt (the order's own when none is given).
    void bookDeal(FundAccount& account, const Order& o, int32_t time, int64_t price, int64_t amount,
                  int64_t balance, const std::string& seat = {});

    // Moves the account's money by `amount` (thousandths; in when positive, out when negative)
    // and books the movement in its journal, stamped now, for the fund-journal query. Every
    // change of an account's balance goes through here.
    void moveMoney(FundAccount& account, int64_t amount, const std::string& business,
                   const std::string& code = {}, const std::string& name = {});
    // The same, stamped on the date and time given: movements that fell due on an earlier
    // moment (a repayment settled later, interest of a past day); under `serialNo` when given, else
    // the next serial number.
    void moveMoneyAt(FundAccount& account, int64_t amount, const std::string& business,
                     const std::string& code, const std::string& name, uint32_t date, int32_t time,
                     int64_t serialNo = 0);
    // The movement of a business the counter numbered itself (a bank transfer, a repayment, a
    // fund order, a cash product's business), journalled under that number, so that the customer
    // finds it under the one number.
    void moveMoneyUnder(FundAccount& account, int64_t serialNo, int64_t amount,
                        const std::string& business, const std::string& code = {},
                        const std::string& name = {});

    // The market moment as the counters stamp it.
    uint32_t today();
    int32_t nowTime();
    // The account's previous login as its login answer carries it (login_date YYYYMMDD,
    // login_time HHMMSS; both empty for a first login), keeping this one as the next one's.
    struct LoginStamp {
        std::string date;
        std::string time;
    };
    LoginStamp stampLogin(FundAccount& account);
    // The exchange type of a security's code type ("1", "2", ...), empty for one the counters
    // do not trade.
    static std::string exchangeTypeOf(int16_t codeType);
    static std::string exchangeName(const std::string& exchangeType);

private:
    bool fillOrder(FundAccount& account, Order& order, int64_t price, int64_t amount);
    // A sell's part of a fill, taken from the holdings it froze.
    bool fillSell(FundAccount& account, Order& order, int64_t price, int64_t amount);
    // Trades one open order against the book of the moment, once per moment.
    void tradeOrder(FundAccount& account, Order& order, const std::string& moment);
    std::string newToken();

    std::mutex mutex_;
    std::mt19937_64 random_;
    std::string demoPassword_;
    std::string folder_;
    std::function<Market&()> market_;
    CounterState state_;
    std::multimap<std::string, CounterSession> sessions_;
    CounterFaults faults_;
    std::atomic<bool> refusalsInEnvelope_{false};
};

// The body of a counter function: the caller (empty for the logins), and whether it changed
// the state, which is then written.
using CounterBody = std::function<Answer(const Request& r, Caller& caller, bool& changed)>;
// Wraps a counter function: under the service's mutex it trades the open orders, checks the
// body is a table with the function's columns, checks the session (unless withSession is
// false), applies an injected fault, runs the body and writes the state when anything changed.
Handler counterHandler(std::shared_ptr<CounterService> service, int32_t counter,
                       CounterColumns columns, bool withSession, CounterBody body);
// The order a request's columns ask for (entrust_prop "0" when none is sent).
OrderTicket orderTicketOf(const Request& r);
// The price an order holds money at: its limit (none for a limit that is not a price), or for a
// market order the day's upper limit.
std::optional<int64_t> orderHoldPrice(const Security& sec, const std::string& prop,
                                      const std::string& price);
// The refusal of a price off the security's tick, naming the tick in yuan.
std::string offTickText(const Security& sec);
// The refusal of an order, or of any business that trades, once the market of the request's
// stock_code (in exchange_type) has closed for the day; none while it trades.
std::optional<Answer> refuseAfterClose(CounterService& s, const Request& r);
// The same for a security named otherwise than by the request's columns.
std::optional<Answer> refuseAfterClose(CounterService& s, const Request& r,
                                       const std::string& exchangeType, const std::string& code);
// The answer to a placed order: its number and date.
Answer answerPlaced(CounterService& s, const Request& r, const Order& o);
// Cancels the order entrust_no names (in the market exchange_type names, when sent) and answers
// the cancel, an order of its own with its own number; `cancelled` runs once the cancel is done.
Answer answerCancel(CounterService& s, const Request& r, FundAccount& a, bool& changed,
                    const std::function<void()>& cancelled = {});

// A function of a counter's table: its columns, its body, and the business's name. A function
// without a body is a business the simulator does not model, and its answer says so.
using CounterFunctionBody =
    std::function<Answer(CounterService& s, const Request& r, Caller& c, bool& changed)>;
struct CounterFunction {
    int32_t id;
    CounterColumns columns;
    CounterFunctionBody body;
    const char* business;
};
// The body of a query, which changes nothing.
CounterFunctionBody counterQuery(Answer (*fn)(CounterService&, const Request&, Caller&));
// The body of a list the simulated customers never have anything in: no rows, the columns.
CounterFunctionBody counterEmptyList(std::vector<const char*> columns);
// The body a table's function runs on the service.
CounterBody counterBody(CounterService* service, const CounterFunction& function);
// Registers one function of a counter behind the session check (counterHandler).
void registerCounterFunction(HandlerRegistry& registry, std::shared_ptr<CounterService> service,
                             int32_t counter, int32_t id, CounterColumns columns, CounterBody body);
// Registers functions of one counter behind the session check, one call a function.
using CounterRegistrar = std::function<void(int32_t id, CounterColumns columns, CounterBody body)>;
CounterRegistrar counterRegistrar(HandlerRegistry& registry,
                                  std::shared_ptr<CounterService> service, int32_t counter);
// Registers every function of a counter's table behind the session check, each running its body
// on the service.
void registerCounterFunctions(HandlerRegistry& registry, std::shared_ptr<CounterService> service,
                              int32_t counter, const std::vector<CounterFunction>& functions);
// The security stock_code names, listed in the market exchange_type names; none, with the
// refusal in *refusal, for any other.
std::optional<Security> counterSecurity(CounterService& s, const Request& r, Answer* refusal);
// The columns of a row in its order, as an empty list of such rows answers them.
std::vector<const char*> counterColumnsOf(const CounterRow& row);
// The page of a list the request asks for: the rows after the one whose position_str it sends
// (none when no row has it), at most request_num of them.
std::vector<CounterRow> counterPage(const Request& r, std::vector<CounterRow> rows);
// The function ids a counter answers: its login's, then its table's.
std::vector<int32_t> counterFunctionIds(int32_t loginId,
                                        const std::vector<CounterFunction>& functions);
// The ids of a table's functions alone.
std::vector<int32_t> counterFunctionIds(const std::vector<CounterFunction>& functions);
// The common login, session, terminal and workstation columns a counter request may carry.
const std::vector<const char*>& commonCounterColumns();

// handlers/branches.cpp: the access service's branch list (104/202), from the counters' branches.
void registerBranchList(HandlerRegistry& registry, std::shared_ptr<CounterService> service);

// handlers/stock.cpp: the stock counter (103).
// The login (function 200 of the stock and the margin counter): checks the account and its
// passwords, opens or joins the session and answers the login row with the token in "vtk".
Answer answerCounterLogin(CounterService& service, const Request& r, int32_t counter,
                          bool& changed);
void registerStockCounter(HandlerRegistry& registry, std::shared_ptr<CounterService> service);
// The fund journal of the request's date range (412): every movement of the account's money,
// with the balance it left.
Answer answerMoneyJournal(CounterService& s, const Request& r, Caller& c);
// Every function id the stock counter answers.
const std::vector<int32_t>& stockCounterFunctions();

// handlers/margin.cpp: the margin counter (112).
void registerMarginCounter(HandlerRegistry& registry, std::shared_ptr<CounterService> service);
const std::vector<int32_t>& marginCounterFunctions();

// handlers/futures.cpp: the futures counter (111).
void registerFuturesCounter(HandlerRegistry& registry, std::shared_ptr<CounterService> service);
const std::vector<int32_t>& futuresCounterFunctions();

// handlers/etf.cpp: the stock counter's ETF functions, registered over the stock table's rows.
void registerEtfFunctions(HandlerRegistry& registry, std::shared_ptr<CounterService> service);
// The function ids they answer.
std::vector<int32_t> etfFunctionIds();
// A creation's or redemption's order among the day's orders: it never trades in the book.
inline constexpr const char* kEtfOrderProp = "E";
bool isEtfOrder(const Order& o);
// Cancels a reported creation or redemption by its entrust number, giving back what it took:
// 0, or the error number with *why.
int32_t cancelEtfOrder(CounterService& s, FundAccount& a, int64_t entrustNo, std::string* why);
// The exchange confirms the account's creations and redemptions reported minutes ago or on an
// earlier day; each then deals. True when any did.
bool confirmEtfOrders(CounterService& s, FundAccount& a);
// An order (302) under an offer's subscription code: the subscription entered as a buy at price
// 1; none for an order of any other code.
std::optional<Answer> answerEtfOfferOrder(CounterService& s, const Request& r, Caller& c,
                                          bool& changed);

}  // namespace sim
