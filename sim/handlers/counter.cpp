// What the three counters share: customers and their state in the data folder, login sessions,
// strict columns, the counters' faults, and the order book that trades against the market.
#include "sim/handlers/counter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "net/ZkBusinessTable.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/StateFile.h"
#include "sim/fixture/ThirdBoard.h"
#include "sim/handlers/exchange.h"
#include "sim/handlers/newshares.h"
#include "sim/handlers/prices.h"
#include "sim/handlers/titles.h"
#include "sim/server/Handlers.h"

namespace sim {

// ---- faults

void CounterFaults::set(int32_t counter, int32_t functionId, CounterFault fault) {
    // A route holds one fault: setting it again replaces the earlier fault together with its
    // remaining count. A 0 in either half of the key is a wildcard, which take() tries after the
    // exact route.
    std::lock_guard lock(mutex_);
    faults_[{counter, functionId}] = fault;
}

void CounterFaults::clearAll() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Looks for the most specific route first: the exact function, then the whole counter, then the
// fault that holds for everything. The first one found is used and the wider ones are left as they
// are.
std::optional<CounterFault> CounterFaults::take(int32_t counter, int32_t functionId) {
    std::lock_guard lock(mutex_);
    for (auto key : {std::pair{counter, functionId}, std::pair{counter, 0}, std::pair{0, 0}}) {
        auto it = faults_.find(key);
        if (it == faults_.end()) continue;
        CounterFault f = it->second;
        // A positive count is used up by one per request and the entry goes when it reaches zero;
        // with a count of 2, the second take erases it. A fault whose count starts at 0 is not
        // counted down and stays until clearAll(). The copy made above is what the caller gets, so
        // erasing the entry does no harm.
        if (f.times > 0 && --it->second.times == 0) faults_.erase(it);
        return f;
    }
    return std::nullopt;
}

// Takes "kind" or "kind@SUB/FN". Without a route both numbers stay 0 and the fault applies to
// every counter; "counter-error@103/7413" touches that one function. On a bad text it fills *why,
// returns false and leaves the stored faults as they were.
bool CounterFaults::addSpec(const std::string& spec, std::string* why) {
    std::string kind = spec;
    int32_t counter = 0;
    int32_t functionId = 0;
    size_t at = spec.find('@');
    if (at != std::string::npos) {
        kind = spec.substr(0, at);
        std::string route = spec.substr(at + 1);
        unsigned sub = 0;
        unsigned fn = 0;
        char tail = 0;
        // The %c at the end is there to catch leftovers: "103/7413" converts two values and
        // passes, "103/7413x" converts three and "103/" one, and both are refused. The function
        // number itself is not checked against what the counter answers; 0 means the whole
        // counter.
        if (std::sscanf(route.c_str(), "%u/%u%c", &sub, &fn, &tail) != 2 ||
            (sub != kStockCounter && sub != kMarginCounter && sub != kFuturesCounter)) {
            *why = "counter fault \"" + spec + "\": @SUB/FN needs a counter (103, 112, 111)";
            return false;
        }
        counter = static_cast<int32_t>(sub);
        functionId = static_cast<int32_t>(fn);
    }
    CounterFault fault;
    if (kind == "session-invalid") {
        fault.kind = CounterFault::Kind::SessionInvalid;
    } else if (kind == "counter-error") {
        fault.kind = CounterFault::Kind::CounterError;
    } else if (kind == "order-timeout") {
        fault.kind = CounterFault::Kind::OrderTimeout;
    } else if (kind == "envelope-error") {
        fault.kind = CounterFault::Kind::EnvelopeError;
    } else {
        *why = "unknown counter fault \"" + spec +
               "\" (session-invalid, counter-error, envelope-error or order-timeout)";
        return false;
    }
    set(counter, functionId, fault);
    return true;
}

// ---- columns

std::string field(const Request& r, const char* name) {
    // An absent column reads as empty, so callers of this helper cannot tell the two apart;
    // authorize() calls textColumn itself where the difference matters. The request must have a
    // table, which counterHandler checks before it runs a body.
    return textColumn(*r.table, name).value_or("");
}

std::string dateText(uint32_t date) {
    return std::to_string(date);
}

std::string timeText(int32_t time) {
    char text[8];
    // The time is the number HHMMSS, which loses its leading zero in the morning: 93015 becomes
    // "093015". recordedMoment() accepts a login time of exactly six digits, so the padding
    // matters beyond looks.
    std::snprintf(text, sizeof text, "%06d", time);
    return text;
}

// Both ends are inclusive and an absent end leaves that side open. Dates compare as plain numbers
// because yyyyMMdd sorts by time. start_date wins over begin_date when a request carries both. A
// bound that parseQuantity refuses counts as 0: as a start it excludes nothing, as an end it
// excludes every real date.
bool inRequestDateRange(const Request& r, uint32_t date) {
    std::string from = field(r, "start_date");
    if (from.empty()) from = field(r, "begin_date");
    const std::string to = field(r, "end_date");
    auto number = [](const std::string& t) { return parseQuantity(t).value_or(0); };
    if (!from.empty() && static_cast<int64_t>(date) < number(from)) return false;
    if (!to.empty() && static_cast<int64_t>(date) > number(to)) return false;
    return true;
}

std::string percentText(int64_t part, int64_t whole) {
    // A whole of zero has no percentage; answering it here keeps the division below from yielding
    // infinity or not-a-number text. Otherwise 1 of 3 gives "33.33", without a percent sign.
    if (whole == 0) return "0.00";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f",
                  100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

CounterRow dateFirst(CounterRow row, const char* column) {
    // The rotation moves the one cell to the front and keeps the order of the others: a, b, date,
    // c becomes date, a, b, c. A row without the column comes back unchanged.
    auto at = std::find_if(row.begin(), row.end(), [column](const CounterCell& cell) {
        return std::string(cell.column) == column;
    });
    if (at != row.end()) std::rotate(row.begin(), at, at + 1);
    return row;
}

void addSettlement(CounterRow& row, const Deal& d) {
    const bool buy = d.bs == "1";
    // No fees: what a deal settles is its amount, out for a buy and in for a sell, unless its
    // business settled otherwise.
    row.push_back({"fare", "0.00"});
    // Money and shares run in opposite directions in these two columns: the money comes from the
    // deal's own moneyIn(), while the shares are positive for a buy and negative for anything
    // else, so a sell of 200 shows "-200".
    row.push_back({"occur_balance", moneyText(d.moneyIn())});
    row.push_back({"occur_amount", std::to_string(buy ? d.amount : -d.amount)});
    // The balance was recorded when the deal was booked, so a history row shows the balance of
    // that moment and not today's.
    row.push_back({"post_balance", moneyText(d.postBalance)});
}

// The average is weighted by quantity over the order's deals: 100 at 10.00 and 300 at 10.20 add up
// to 4060 for 400, which is 10.15. An order without deals passes zero for both sums to
// averagePrice.
int64_t dealtPrice(const FundAccount& a, const Order& o) {
    int64_t amount = 0;
    int64_t value = 0;
    for (const Deal& d : a.deals) {
        if (d.entrustNo != o.entrustNo) continue;
        amount += d.amount;
        value += d.price * d.amount;
    }
    return averagePrice(value, amount);
}

// Sums one day's deals for one holding, which is identified by shareholder account, code and seat
// together; the same share at another seat is a separate holding with its own sums.
DayTrades dayTrades(const FundAccount& account, const Position& held, uint32_t date) {
    DayTrades sum;
    for (const Deal& d : account.deals) {
        // Deals in borrowed shares touch no holding, as fillSell and fillOrder show, so counting
        // them here would show trades the holding did not take part in.
        if (d.forLender || d.date != date || d.stockAccount != held.stockAccount ||
            d.code != held.code || d.seat != held.seat) {
            continue;
        }
        if (d.bs == "1") {
            sum.buyAmount += d.amount;
            sum.buyBalance += d.balance;
        } else if (d.bs == "2") {
            sum.sellAmount += d.amount;
            sum.sellBalance += d.balance;
        }
    }
    return sum;
}

void addShares(Position& p, int64_t amount, int64_t cost, uint32_t lockedOn, bool bought) {
    // An empty arrival leaves the holding untouched. addMovedShares relies on this when all or
    // none of the moved shares are locked and one of its two calls has nothing to add.
    if (amount <= 0) return;
    cost = roundFen(cost);
    // The date passed on is the day the shares are locked for; addMovedShares passes 0 for those
    // that are free at once. The cost grows in any case, but the running buy totals below grow
    // just for real purchases, so shares that merely move in do not count as bought.
    p.arrive(amount, lockedOn);
    p.cost += cost;
    if (bought) {
        p.sumBuyAmount += amount;
        p.sumBuyBalance += cost;
    }
}

SharesOut removeShares(Position& p, int64_t amount, uint32_t today, std::optional<int64_t> soldFor,
                       bool lockedFirst) {
    SharesOut out;
    // Asking for more than the holding has takes what is there, and a negative amount takes
    // nothing. The clamp also guarantees that current is above zero when it divides below.
    amount = std::clamp<int64_t>(amount, 0, p.current);
    if (amount == 0) return out;
    // A part takes its share of the cost, rounded to the fen: 100 of 300 shares that cost 3000.00
    // take 1000.00. When all shares leave, the whole remaining cost goes, so that no rounding
    // remainder stays on an empty holding. The 128-bit product keeps cost times amount from
    // overflowing.
    out.cost =
        amount == p.current
            ? p.cost
            : roundFen(static_cast<int64_t>(static_cast<__int128>(p.cost) * amount / p.current));
    p.cost -= out.cost;
    // The shares leave after the cost has been worked out, because that calculation needs the old
    // current amount. What leave() reports as locked goes back to the caller, so that
    // addMovedShares can keep those shares locked where they arrive.
    out.locked = p.leave(amount, today, lockedFirst ? amount : 0);
    // The sell totals change just for a sale; a caller that moves shares elsewhere passes no
    // proceeds.
    if (soldFor) {
        p.sumSellAmount += amount;
        p.sumSellBalance += *soldFor;
    }
    return out;
}

void releaseHeldMoney(FundAccount& a, Order& o, int64_t amount, int64_t held) {
    const int64_t release =
        o.remaining() == amount ? o.frozenBalance : std::min(held, o.frozenBalance);
    // The order's held money and the account's total fall by the same amount, since the account's
    // figure includes that of its open orders. The last fill frees whatever is left, rounding
    // included: an order of 300 at 10.00 holds 3000, a fill of 100 frees 1000 and the final 200
    // free the remaining 2000. Call it before the fill is added to the order, while remaining()
    // still counts these shares.
    o.frozenBalance -= release;
    a.frozenBalance -= release;
}

void addMovedShares(Position& p, int64_t amount, const SharesOut& moved, uint32_t today,
                    bool bought) {
    // Splits the arriving shares into a part still locked today and a free part, each with its
    // share of the cost. The free part takes the difference instead of its own quotient, so the
    // division loses nothing: with a cost of 1000 and 30 of 100 locked, 300 goes to the locked
    // part and 700 to the rest.
    const int64_t locked = std::clamp<int64_t>(moved.locked, 0, amount);
    const int64_t lockedCost = amount > 0 ? moved.cost * locked / amount : 0;
    addShares(p, locked, lockedCost, today, bought);
    addShares(p, amount - locked, moved.cost - lockedCost, 0, bought);
}

int64_t storedNumber(const nlohmann::json& j, const char* key) {
    // A missing key, or stored data that is no object, reads as 0, so state written before a key
    // existed still loads. A text stored under the key would make json's value() throw.
    return j.is_object() ? j.value(key, int64_t{0}) : 0;
}

std::string storedText(const nlohmann::json& j, const char* key) {
    return j.is_object() ? j.value(key, std::string()) : std::string();
}

CounterColumns counterColumns(std::vector<const char*> business, std::vector<const char*> required,
                              std::vector<const char*> numeric) {
    // The final false keeps the check strict: a column outside these lists and the common ones
    // gets the request refused.
    return {std::move(business), std::move(required), std::move(numeric), false};
}

CounterColumns anyCounterColumns(std::vector<const char*> numeric) {
    // The final true lets columns of any name through. Their types are still checked, so a number
    // is accepted just in the columns listed here.
    return {{}, {}, std::move(numeric), true};
}

OrderTicket orderTicketOf(const Request& r) {
    // The ticket carries the request's texts as they came; placeOrder() parses and checks them. An
    // absent order kind means "0", a limit order, and an absent seat stays empty, which a sell
    // reads as every seat.
    OrderTicket t;
    t.exchangeType = field(r, "exchange_type");
    t.stockAccount = field(r, "stock_account");
    t.code = field(r, "stock_code");
    t.bs = field(r, "entrust_bs");
    t.prop = field(r, "entrust_prop").empty() ? std::string("0") : field(r, "entrust_prop");
    t.price = field(r, "entrust_price");
    t.amount = field(r, "entrust_amount");
    t.seat = field(r, "seat_no");
    return t;
}

std::optional<int64_t> orderHoldPrice(const Security& sec, const std::string& prop,
                                      const std::string& price) {
    // Gives the price at which money is held for an order. A limit order uses its own price, and
    // none comes back when that is no positive amount. Tick and price limits are not looked at
    // here.
    if (prop.empty() || prop == "0") {
        auto p = parseMoney(price);
        if (!p || *p <= 0) return std::nullopt;
        return *p;
    }
    // A market order may trade up to the day's upper limit, so the money is held at that price.
    // Where the security has no limit, twice the last price stands in: 20.00 for a last price of
    // 10.00. placeOrder() uses the same rule for its sweeping buys.
    return sec.quote.limitUp > 0 ? sec.quote.limitUp : sec.quote.latest * 2;
}

std::string offTickText(const Security& sec) {
    return "委托价格不是最小价位" + priceText(sec.tick) + "元的整数倍";
}

std::optional<Answer> refuseAfterClose(CounterService& s, const Request& r,
                                       const std::string& exchangeType, const std::string& code) {
    // No value means that the order may go on; otherwise the caller returns the refusal as it is.
    if (!s.closedForDay(exchangeType, code)) return std::nullopt;
    return s.refuse(r, kCounterMarketClosed, kMarketClosedText);
}

std::optional<Answer> refuseAfterClose(CounterService& s, const Request& r) {
    return refuseAfterClose(s, r, field(r, "exchange_type"), field(r, "stock_code"));
}

Answer answerPlaced(CounterService& s, const Request& r, const Order& o) {
    // The report number repeats the order number, as this counter keeps no separate numbering for
    // what it passes to the exchange.
    return s.row(r, {{"entrust_no", std::to_string(o.entrustNo)},
                     {"init_date", dateText(o.date)},
                     {"report_no", std::to_string(o.entrustNo)},
                     {"batch_no", ""}});
}

Answer answerCancel(CounterService& s, const Request& r, FundAccount& a, bool& changed,
                    const std::function<void()>& cancelled) {
    // The order is looked up before the market and holder checks, but a missing one is not refused
    // here: those checks skip a null order and cancelOrder() then words the refusal. Market and
    // holder are compared just when the request names them.
    auto no = parseQuantity(field(r, "entrust_no"));
    if (!no) return s.refuse(r, kCounterUnknownOrder, "委托编号不正确");
    Order* o = a.order(*no);
    const std::string exchange = field(r, "exchange_type");
    if (o && !exchange.empty() && exchange != o->exchangeType) {
        return s.refuse(r, kCounterUnknownOrder, "委托" + std::to_string(*no) + "不属于该市场");
    }
    // A cancel names the order's own shareholder account, as the counter recorded it.
    const std::string holder = field(r, "stock_account");
    if (o && !holder.empty() && holder != o->stockAccount) {
        return s.refuse(r, kCounterNotYourAccount,
                        "股东账号" + holder + "与委托" + std::to_string(*no) + "不符");
    }
    std::string why;
    if (int32_t error = s.cancelOrder(a, *no, &why)) return s.refuse(r, error, why);
    // Set after the cancel went through, so that counterHandler saves the state; a refused cancel
    // leaves the flag as it was.
    changed = true;
    // The status is copied before the callback runs, because the callback may change the orders
    // this pointer leads to.
    const std::string status = o->status;
    if (cancelled) cancelled();
    // The cancel is an entrust of its own and draws a number from the same sequence as orders, so
    // the answer's entrust_no is not that of the cancelled order.
    const int64_t cancelNo = s.state().nextEntrustNo++;
    return s.row(r, {{"entrust_no", std::to_string(cancelNo)},
                     {"entrust_status", status},
                     {"init_date", dateText(s.today())}});
}

CounterFunctionBody counterQuery(Answer (*fn)(CounterService&, const Request&, Caller&)) {
    // The body ignores the changed flag, so a query does not ask for a save. Trades that match()
    // made ahead of the query are still saved by the wrapper.
    return [fn](CounterService& s, const Request& r, Caller& c, bool&) { return fn(s, r, c); };
}

CounterFunctionBody counterEmptyList(std::vector<const char*> columns) {
    // The column names are plain pointers kept for as long as the handler lives, so they have to
    // be string literals or other text that lasts as long.
    return [columns = std::move(columns)](CounterService& s, const Request& r, Caller&, bool&) {
        return s.rows(r, {}, columns);
    };
}

CounterBody counterBody(CounterService* s, const CounterFunction& f) {
    // The body keeps a plain pointer to the service. That holds because the handler made by
    // counterHandler owns a shared pointer to the same service next to the body.
    if (f.body) {
        return [s, fn = f.body](const Request& r, Caller& c, bool& changed) {
            return fn(*s, r, c, changed);
        };
    }
    // A function listed without a body is still registered: its columns and session are checked
    // like any other's, and then it is refused by its business name.
    return [s, business = std::string(f.business)](const Request& r, Caller&, bool&) {
        return s->notModelled(r, business);
    };
}

void registerCounterFunction(HandlerRegistry& registry, std::shared_ptr<CounterService> service,
                             int32_t counter, int32_t id, CounterColumns columns,
                             CounterBody body) {
    // The true asks for a session, so a body registered this way runs with its caller already
    // filled in. A login cannot be registered here, as it would need the session it is about to
    // create.
    registry.on(
        counter, id,
        counterHandler(std::move(service), counter, std::move(columns), true, std::move(body)));
}

CounterRegistrar counterRegistrar(HandlerRegistry& registry,
                                  std::shared_ptr<CounterService> service, int32_t counter) {
    // The registry is held by reference, so the registrar may be used just while the registry
    // lives. The service is copied into each registration, which shares its ownership.
    return [&registry, service = std::move(service), counter](int32_t id, CounterColumns columns,
                                                              CounterBody body) {
        registerCounterFunction(registry, service, counter, id, std::move(columns),
                                std::move(body));
    };
}

void registerCounterFunctions(HandlerRegistry& registry, std::shared_ptr<CounterService> service,
                              int32_t counter, const std::vector<CounterFunction>& functions) {
    CounterService* s = service.get();
    for (const auto& f : functions) {
        registerCounterFunction(registry, service, counter, f.id, f.columns, counterBody(s, f));
    }
}

std::optional<Security> counterSecurity(CounterService& s, const Request& r, Answer* refusal) {
    // The security must exist and trade on the exchange type the request names; both failures give
    // the same refusal. *refusal is written just when nothing is returned.
    auto sec = s.market().findCode(field(r, "stock_code"));
    if (!sec || CounterService::exchangeTypeOf(sec->codeType) != field(r, "exchange_type")) {
        *refusal =
            s.refuse(r, kCounterUnknownSecurity, "证券代码" + field(r, "stock_code") + "不存在");
        return std::nullopt;
    }
    return sec;
}

std::vector<const char*> counterColumnsOf(const CounterRow& row) {
    std::vector<const char*> out;
    for (const auto& cell : row) out.push_back(cell.column);
    return out;
}

// Cuts a page out of the full list: the rows after the one whose position_str the client saw last,
// at most request_num of them. With rows p1 to p5, a position of p2 and a count of 2 the page is
// p3 and p4.
std::vector<CounterRow> counterPage(const Request& r, std::vector<CounterRow> rows) {
    const std::string after = field(r, "position_str");
    if (!after.empty()) {
        auto at = std::find_if(rows.begin(), rows.end(), [&](const CounterRow& row) {
            auto cell = std::find_if(row.begin(), row.end(), [](const CounterCell& c) {
                return std::string(c.column) == "position_str";
            });
            return cell != row.end() && cell->value == after;
        });
        // Everything up to and including the marked row goes. A position that no row carries
        // empties the list, which a paging client sees as its end, instead of starting again at
        // the first row.
        rows.erase(rows.begin(), at == rows.end() ? rows.end() : at + 1);
    }
    // No count, an unreadable one or one that is not positive leaves the page unlimited.
    auto count = parseQuantity(field(r, "request_num"));
    if (count && *count > 0 && rows.size() > static_cast<size_t>(*count)) {
        rows.resize(static_cast<size_t>(*count));
    }
    return rows;
}

std::vector<int32_t> counterFunctionIds(int32_t loginId,
                                        const std::vector<CounterFunction>& functions) {
    // The login is put in by hand because it is not part of the function list, whose entries are
    // registered with a session.
    std::vector<int32_t> out = {loginId};
    for (const auto& f : functions) out.push_back(f.id);
    return out;
}

std::vector<int32_t> counterFunctionIds(const std::vector<CounterFunction>& functions) {
    std::vector<int32_t> out;
    for (const auto& f : functions) out.push_back(f.id);
    return out;
}

const std::vector<const char*>& commonCounterColumns() {
    // Columns a client may send along with any function. checkCounterColumns accepts them
    // everywhere, so a function lists just the business columns of its own.
    static const std::vector<const char*> columns = {
        "op_station",     "branch_no",      "password",       "mac_addr",   "fund_account",
        "version",        "entrust_safety", "client_ver",     "client_id",  "SessionNo",
        "UserCode",       "UserParam1",     "UserParam2",     "UserParam3", "imei_code",
        "mobile_uuid",    "internal_ip",    "op_entrust_way", "cpuid",      "safety_info",
        "disk_serial_id", "machine_code",   "session_no",     "user_data",  "mobile_code",
        "entrust_way"};
    return columns;
}

std::string checkCounterColumns(ZkBusinessTable& table, const CounterColumns& columns) {
    // Returns an empty text when the request passes, else the fault to show. Columns are checked
    // in the request's order, so the first bad one is named, and missing ones are looked for
    // afterwards.
    std::set<std::string> known(commonCounterColumns().begin(), commonCounterColumns().end());
    known.insert(columns.business.begin(), columns.business.end());
    const std::set<std::string> numeric(columns.numeric.begin(), columns.numeric.end());
    std::set<std::string> seen;
    for (int32_t i = 0; i < table.getColumnCount(); ++i) {
        const std::string name = table.getColumnName(i);
        // Being listed as numeric is enough to make a column known; it need not stand among the
        // business columns too.
        if (!columns.any && !known.count(name) && !numeric.count(name)) {
            return "请求含有柜台不认识的字段" + name;
        }
        const uint8_t type = table.getColumnType(i);
        const bool integer =
            type == ZkBusinessTable::kTypeInt || type == ZkBusinessTable::kTypeLong;
        // Text is accepted in every column, an integer just in the numeric ones. Any other column
        // type is refused, even where unknown names are allowed.
        if (type != ZkBusinessTable::kTypeString && !(integer && numeric.count(name))) {
            return "字段" + name + "类型错误，柜台只收文本";
        }
        seen.insert(name);
    }
    for (const char* name : columns.required) {
        // Required means that the column is there. An empty value passes this check, and the
        // function's own body has to deal with it.
        if (!seen.count(name)) return std::string("请求缺少字段") + name;
    }
    return {};
}

// ---- the service

CounterService::CounterService(uint64_t seed, std::string demoPassword)
    : random_(seed ^ 0xc0a7e5), demoPassword_(std::move(demoPassword)) {
    // The state begins as the demo data, so the service works without a folder. open() either
    // writes this state as the first file or replaces it with the stored one.
    state_ = demoState(demoPassword_, seed);
}

std::string CounterService::stateFile() const {
    // An empty path stands for a service that lives in memory alone; open() and save() both
    // succeed without touching the disk then.
    return folder_.empty() ? std::string() : folder_ + "/counters/state.json";
}

bool CounterService::open(const std::string& folder, std::string* why) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
    // Sessions refer to customers and accounts by their ids, and those of the previous state may
    // not exist in the one about to be loaded, so clients have to log in again.
    sessions_.clear();
    if (folder_.empty()) return true;
    bool missing = false;
    auto text = readStateFile(stateFile(), &missing, why);
    if (!text) {
        // Just a missing file leads to a fresh one. A file that is there but cannot be read is an
        // error, so that the demo state does not overwrite stored data.
        if (!missing) return false;
        std::string made;
        if (!pf::files::makeDirectories(folder_ + "/counters", &made)) {
            *why = "cannot make the counters' folder: " + made;
            return false;
        }
        return replaceStateFile(stateFile(), toJson(state_).dump(1) + "\n", why);
    }
    // With exceptions switched off, broken JSON gives a discarded value that goes on to
    // stateFromJson like any other input. The current state is replaced just after that has
    // succeeded, so a failed open keeps the old one.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    auto loaded = stateFromJson(json, why);
    if (!loaded) {
        *why = stateFile() + ": " + *why;
        return false;
    }
    state_ = std::move(*loaded);
    return true;
}

// Takes no lock itself: counterHandler calls it while holding the service's mutex, and any other
// caller has to hold it too.
bool CounterService::save(std::string* why) {
    if (folder_.empty()) return true;
    Market& m = market();
    // The moment counts seconds since midnight, unlike nowTime(), which gives HHMMSS: 09:30:15 is
    // 34215 here and 93015 there.
    const MarketMoment now{m.date(), m.clockMinute() * 60 + m.clockSecond()};
    // The recorded moment moves forward alone. If the market clock stands earlier than the last
    // save, the later moment stays on record.
    if (!state_.writtenAt || *state_.writtenAt < now) state_.writtenAt = now;
    return replaceStateFile(stateFile(), toJson(state_).dump(1) + "\n", why);
}

std::optional<MarketMoment> CounterService::recordedMoment() {
    std::lock_guard lock(mutex_);
    // State that carries no write moment falls back on its login stamps, and the latest valid one
    // over all accounts is taken. With neither there is no moment at all.
    if (state_.writtenAt) return state_.writtenAt;
    // A login stamp is the date YYYYMMDD and the time HHMMSS.
    auto number = [](const FundAccount& a, const char* key,
                     size_t size) -> std::optional<uint32_t> {
        const auto it = a.extra.find(key);
        if (it == a.extra.end() || !it->is_string()) return std::nullopt;
        const auto& text = it->get_ref<const std::string&>();
        const bool digits = std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return c >= '0' && c <= '9'; });
        // The exact length and the digits are checked first, so std::stoul can neither throw nor
        // exceed 32 bits: the longest text that gets here has eight digits.
        if (text.size() != size || !digits) return std::nullopt;
        return static_cast<uint32_t>(std::stoul(text));
    };
    std::optional<MarketMoment> latest;
    for (const Customer& c : state_.customers) {
        for (const FundAccount& a : c.accounts) {
            const auto date = number(a, "last_login_date", 8);
            const auto time = number(a, "last_login_time", 6);
            // Date and time must both be there and the date must be a real one; otherwise this
            // account's stamp is skipped. A good time such as "093015" becomes 9 * 3600 + 30 * 60
            // + 15 = 34215 seconds.
            if (!date || !time || !Market::validDate(*date)) continue;
            const MarketMoment at{
                *date,
                static_cast<int32_t>(*time / 10000 * 3600 + *time / 100 % 100 * 60 + *time % 100)};
            if (!latest || *latest < at) latest = at;
        }
    }
    return latest;
}

void CounterService::setMarket(std::function<Market&()> market) {
    // The market is fetched through this function on each use and not kept, so it may be exchanged
    // between calls. Until it is set, match() does nothing, while today(), nowTime() and placing
    // an order need it.
    market_ = std::move(market);
}

Market& CounterService::market() {
    return market_();
}

Order& CounterService::bookFilled(FundAccount& a, const ShareholderAccount& holder,
                                  const Security& sec, const std::string& bs,
                                  const std::string& prop, int64_t price, int64_t amount,
                                  int64_t balance, uint32_t date, int32_t time) {
    // Records an order that is complete from the start, together with its single deal. It moves
    // neither money nor shares: the caller does that, and should move the money first if the deal
    // is to show the balance after it.
    Order o = newOrder(holder, sec.code, sec.name, sec.codeType, bs, date, time);
    o.prop = prop;
    o.price = price;
    o.amount = amount;
    o.filled = amount;
    o.filledBalance = balance;
    o.status = order_status::kFilled;
    a.orders.push_back(o);
    bookDeal(a, o, o.time, price, amount, balance);
    // The reference leads to the entry just appended to the account's orders, not to the local
    // copy.
    return a.orders.back();
}

Order CounterService::newOrder(const ShareholderAccount& holder, const std::string& code,
                               const std::string& name, int16_t codeType, const std::string& bs,
                               uint32_t date, int32_t time) {
    // The order number is used up at once, even if the caller drops the order. Price, amount and
    // status are left for the caller, who also appends the order to the account.
    Order o;
    o.entrustNo = state_.nextEntrustNo++;
    o.date = date;
    o.time = time;
    o.exchangeType = holder.exchangeType;
    o.stockAccount = holder.stockAccount;
    o.seat = holder.seatNo;
    o.code = code;
    o.name = name;
    o.codeType = codeType;
    o.bs = bs;
    return o;
}

void CounterService::seedDemoHoldings() {
    struct Holding {
        const char* code;
        int64_t shares;
        // Held by the stock account alone, at its main seat: the warrant to exercise.
        bool stockAccountOnly = false;
    };
    // Two Shanghai shares split over the two seats, one Shenzhen share on its one seat, and a
    // warrant.
    const Holding holdings[] = {
        {"600000", 2000}, {"601398", 4000}, {"000001", 1000}, {"580101", 10000, true}};
    // Takes the lock itself, since it runs outside a request. Just the first customer gets
    // holdings.
    std::lock_guard lock(mutex_);
    if (state_.customers.empty()) return;
    Customer& customer = state_.customers.front();
    for (FundAccount& a : customer.accounts) {
        if (a.counter != kStockCounter && a.counter != kMarginCounter) continue;
        // A secondary fund account of a multi-bank customer names its main account here and is
        // skipped, so the holdings go to the main account.
        if (a.extra.contains("main_account")) continue;
        auto seatsOf = [&a](const std::string& type) {
            std::vector<size_t> found;
            for (size_t i = 0; i < a.shareholders.size(); ++i)
                if (a.shareholders[i].exchangeType == type) found.push_back(i);
            return found;
        };
        if (seatsOf("1").size() == 1 && a.shareholders[seatsOf("1").front()].seatNo.size() >= 6) {
            // The credit account gets a second seat, as the stock account has one.
            ShareholderAccount second = a.shareholders[seatsOf("1").front()];
            // The new seat differs from the first in its fifth character: "123456" becomes
            // "123496". The length test above makes sure that there is such a character, and main
            // is cleared so that the account keeps one main seat.
            second.seatNo = second.seatNo.substr(0, 4) + "9" + second.seatNo.substr(5);
            second.main = false;
            a.shareholders.push_back(second);
        }
        // Remembers where the deals made below begin, so that the two passes after the loop leave
        // earlier deals alone.
        const size_t firstDeal = a.deals.size();
        for (const Holding& held : holdings) {
            auto sec = market().findCode(held.code);
            if (!sec) continue;
            const std::string type = exchangeTypeOf(sec->codeType);
            std::vector<size_t> seats = seatsOf(type);
            if (held.stockAccountOnly && a.counter != kStockCounter) continue;
            // Shenzhen shares and the warrant go to the first matching seat; Shanghai shares are
            // split over all of them. 2000 shares over two seats give 1000 each.
            if ((type == "2" || held.stockAccountOnly) && seats.size() > 1) seats = {seats.front()};
            if (seats.empty() || (type != "1" && type != "2")) continue;
            const int64_t each = held.shares / static_cast<int64_t>(seats.size());
            for (size_t i : seats) {
                const ShareholderAccount* h = &a.shareholders[i];
                Position p;
                p.exchangeType = type;
                p.stockAccount = h->stockAccount;
                p.code = sec->code;
                p.name = sec->name;
                p.codeType = sec->codeType;
                p.seat = h->seatNo;
                p.current = each;
                // The cost is the previous close times the shares, the same figure that is booked
                // below as the deal's balance, so holding and history agree.
                p.cost = static_cast<int64_t>(sec->quote.preClose) * each;
                p.sumBuyAmount = each;
                p.sumBuyBalance = p.cost;
                a.positions.push_back(p);
                // Bought on the trading day before, so that the history pages show records.
                bookFilled(a, *h, *sec, "1", "0", sec->quote.preClose, each, p.cost,
                           Market::previousTradingDay(today()), 100500);
            }
        }
        // Paid for out of the money the account had then, so that the journal and each
        // settlement's balance lead to the balance it starts with.
        for (size_t i = firstDeal; i < a.deals.size(); ++i) a.currentBalance += a.deals[i].balance;
        // The balance was first raised by the total of the purchases; now each one is paid in
        // turn. With 100000 to begin with and deals of 20000 and 30000, it rises to 150000 and the
        // journal shows 130000 and then 100000. Each deal's postBalance, booked before any money
        // moved, is overwritten with the matching figure.
        for (size_t i = firstDeal; i < a.deals.size(); ++i) {
            Deal& d = a.deals[i];
            moveMoneyAt(a, -d.balance, "证券买入", d.code, d.name, d.date, d.time);
            d.postBalance = a.currentBalance;
        }
        // And subscribed to the new share on offer, so that its numbers and its draw show.
        if (a.counter == kStockCounter)
            seedDemoSubscription(*this, a, Market::previousTradingDay(today()));
    }
}

void CounterService::moveMoney(FundAccount& account, int64_t amount, const std::string& business,
                               const std::string& code, const std::string& name) {
    moveMoneyAt(account, amount, business, code, name, today(), nowTime());
}

void CounterService::moveMoneyAt(FundAccount& account, int64_t amount, const std::string& business,
                                 const std::string& code, const std::string& name, uint32_t date,
                                 int32_t time, int64_t serialNo) {
    // What a price of three decimals makes of a quantity is settled to the fen.
    amount = roundFen(amount);
    // An amount that rounds to nothing leaves no journal entry and uses no serial number.
    if (amount == 0) return;
    // Balance and journal change together here, so that each entry's balanceAfter follows from the
    // one before it. Nothing checks that the balance stays above zero; the caller has to have
    // checked or held the money.
    account.currentBalance += amount;
    MoneyMove m;
    // A serial number of 0 asks for the next one in the sequence. A caller with a number of its
    // own passes it, which is how moveMoneyUnder() puts several moves under one number.
    m.serialNo = serialNo ? serialNo : state_.nextSerialNo++;
    m.date = date;
    m.time = time;
    m.business = business;
    m.amount = amount;
    m.balanceAfter = account.currentBalance;
    m.code = code;
    m.name = name;
    account.journal.push_back(std::move(m));
}

void CounterService::moveMoneyUnder(FundAccount& account, int64_t serialNo, int64_t amount,
                                    const std::string& business, const std::string& code,
                                    const std::string& name) {
    moveMoneyAt(account, amount, business, code, name, today(), nowTime(), serialNo);
}

const char* moneyName(const std::string& moneyType) {
    return moneyType == "0" ? "人民币" : moneyType == "1" ? "美元" : moneyType == "2" ? "港币" : "";
}

uint32_t CounterService::today() {
    return market().date();
}

int32_t CounterService::nowTime() {
    Market& m = market();
    int32_t minute = m.clockMinute();
    // Builds the number HHMMSS from the minute of the day: minute 570 and second 15 give 9 * 10000
    // + 30 * 100 + 15 = 93015. timeText() adds the leading zero where text is needed.
    return minute / 60 * 10000 + minute % 60 * 100 + m.clockSecond();
}

CounterService::LoginStamp CounterService::stampLogin(FundAccount& account) {
    auto stored = [&](const char* key) {
        auto it = account.extra.find(key);
        return it != account.extra.end() && it->is_string() ? it->get<std::string>() : "";
    };
    // Read before the two lines below overwrite them, so the login answer can show the previous
    // visit. Both texts are empty at the first login. The stamps also serve recordedMoment(),
    // which expects exactly these formats.
    LoginStamp previous{stored("last_login_date"), stored("last_login_time")};
    account.extra["last_login_date"] = dateText(today());
    account.extra["last_login_time"] = timeText(nowTime());
    return previous;
}

std::string CounterService::exchangeTypeOf(int16_t codeType) {
    // The cast to unsigned comes first so that a negative code type does not spread its sign over
    // the higher bits. The high byte then gives the exchange and the low byte the kind of
    // security: 0x1101 is "1", 0x1102 is "D" and 0x1202 is "H".
    const int32_t type = static_cast<uint16_t>(codeType);
    const int32_t exchange = type & 0xFF00;
    const int32_t kind = type & 0xFF;
    if (kind == 0) return {};  // indexes are not traded
    // The third board trades through its own orders, never as a Shenzhen security.
    if (type == 0x1206) return {};
    if (exchange == 0x1100) return kind == 0x02 ? "D" : "1";
    if (exchange == 0x1200) return kind == 0x02 ? "H" : "2";
    return {};
}

std::string CounterService::exchangeName(const std::string& exchangeType) {
    static const std::map<std::string, std::string> names = {
        {"1", "上海A"}, {"2", "深圳A"}, {"D", "上海B"}, {"H", "深圳B"},
        {"9", "三板"},  {"A", "三板B"}, {"8", "特转A"}};
    // A type the table lacks is shown as it is, so the column does not go blank.
    auto it = names.find(exchangeType);
    return it == names.end() ? exchangeType : it->second;
}

// ---- sessions

std::string CounterService::newToken() {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random_()),
                  static_cast<unsigned long long>(random_()));
    return text;
}

std::vector<CounterSession*> CounterService::sessions(const std::string& token) {
    std::vector<CounterSession*> live;
    if (token.empty()) return live;
    // Returns the token's live sessions, the most recently used first, and drops the idle ones on
    // the way. One token can hold several sessions, for different customers or for two accounts on
    // one counter. The pointers lead into sessions_ and stay good until their own entry is erased.
    const double now = pf::monotonicNow();
    auto [first, last] = sessions_.equal_range(token);
    for (auto it = first; it != last;) {
        if (now - it->second.lastUse > kSessionIdleSeconds) {
            it = sessions_.erase(it);
        } else {
            live.push_back(&it->second);
            ++it;
        }
    }
    // authorize() and login() take the first session that fits, so this order decides which login
    // wins when several do.
    std::stable_sort(
        live.begin(), live.end(),
        [](const CounterSession* a, const CounterSession* b) { return a->lastUse > b->lastUse; });
    return live;
}

CounterSession& CounterService::login(const std::string& token, Customer& customer,
                                      FundAccount& account, int32_t counter) {
    // Sessions left idle go here, so that logins that never come back do not pile up.
    const double now = pf::monotonicNow();
    // Entries under the caller's own token are left out here because sessions() prunes them in the
    // next step.
    std::erase_if(sessions_, [&](const auto& entry) {
        return entry.first != token && now - entry.second.lastUse > kSessionIdleSeconds;
    });
    const auto live = sessions(token);
    CounterSession* s = nullptr;
    for (CounterSession* candidate : live) {
        if (candidate->clientId != customer.clientId) continue;
        auto held = candidate->fundAccounts.find(counter);
        // A session takes this login if it belongs to the same customer and has either no account
        // on this counter yet or this very one. A customer logged in to 103 who now logs in to 112
        // keeps one session; a second account on 103 gets another session under the same token, so
        // both stay usable.
        if (held == candidate->fundAccounts.end() || held->second == account.fundAccount) {
            s = candidate;
            break;
        }
    }
    if (!s) {
        // The token is kept as long as one live session stands behind it. Once all have expired,
        // or for a token the service does not know, a new one is drawn, and the caller has to take
        // it from the session returned.
        const std::string key = live.empty() ? newToken() : token;
        s = &sessions_.emplace(key, CounterSession{})->second;
        s->token = key;
        s->clientId = customer.clientId;
    }
    s->fundAccounts[counter] = account.fundAccount;
    // Nine digits, from 100000000 to 999999999, drawn anew at each login. A repeated login to the
    // same account therefore ends the earlier session number, which authorize() then refuses.
    s->sessionNos[counter] = std::to_string(100000000 + random_() % 900000000);
    s->lastUse = pf::monotonicNow();
    return *s;
}

void CounterService::logout(const std::string& token) {
    // Ends every session under the token, and with them the logins on all counters that share it.
    sessions_.erase(token);
}

// Finds the session behind the token, then the customer and account it stands for, and then checks
// the branch and password the request carries. On success the caller gets pointers into the
// session and state, good while the service's mutex is held. On failure *refusal holds the answer
// and nothing is returned.
std::optional<Caller> CounterService::authorize(const Request& r, int32_t counter, Answer* refusal,
                                                bool tradePassword) {
    auto invalid = [&] {
        *refusal = refuse(r, kSessionInvalid, kSessionInvalidText);
        // An ended session is reported twice, in the body's row by refuse() and in the envelope
        // here, unlike the other refusals of this method.
        refusal->returnCode = 1;
        refusal->errorNo = kSessionInvalid;
        refusal->errorInfo = kSessionInvalidText;
        return std::nullopt;
    };
    ZkBusinessTable& in = *r.table;
    auto sessionNo = textColumn(in, "SessionNo");
    auto fund = textColumn(in, "fund_account");
    // The login the request speaks for: the one of its account, else of its session number,
    // else the token's most recent login on the counter (whose checks below then refuse it).
    CounterSession* s = nullptr;
    const auto live = sessions(r.token);
    // Each pass goes over all sessions before the next one begins, so a match by account beats a
    // match by session number even in an older session. A secondary account is held by no session
    // directly and is therefore found by its main login's session number, or by the last pass.
    for (auto pick : {0, 1, 2}) {
        for (CounterSession* candidate : live) {
            auto held = candidate->fundAccounts.find(counter);
            if (held == candidate->fundAccounts.end()) continue;
            if ((pick == 0 && fund && held->second == *fund) ||
                (pick == 1 && sessionNo && candidate->sessionNos[counter] == *sessionNo) ||
                pick == 2) {
                s = candidate;
                break;
            }
        }
        if (s) break;
    }
    if (!s) return invalid();
    // A session found by its account still has to carry the right number, so a client with a
    // number from before a newer login is told that its session has ended.
    if (sessionNo && *sessionNo != s->sessionNos[counter]) return invalid();
    Customer* customer = state_.customer(s->clientId);
    // The session keeps ids, not pointers, so customer and account are looked up afresh each time.
    // One that is no longer in the state ends the session for the client.
    FundAccount* account = customer ? customer->account(s->fundAccounts[counter]) : nullptr;
    if (!account) return invalid();
    // The idle time starts again here, before the account, branch and password checks, so a
    // request that those refuse still keeps the session alive.
    s->lastUse = pf::monotonicNow();
    if (fund && *fund != account->fundAccount) {
        // A multi-bank customer's secondary fund account is addressed through the main one.
        FundAccount* secondary = customer->account(*fund);
        // The other account must belong to the same customer, sit on the same counter and name the
        // logged-in account as its main one. From here on the request works on that account.
        if (!secondary || secondary->counter != counter ||
            storedText(secondary->extra, "main_account") != account->fundAccount) {
            *refusal =
                refuse(r, kCounterNotYourAccount, "资金账号" + *fund + "不属于当前登录的客户");
            return std::nullopt;
        }
        account = secondary;
    }
    auto branch = textColumn(in, "branch_no");
    if (branch && !branch->empty() && *branch != customer->branchNo) {
        *refusal = refuse(r, kCounterNotYourAccount, "营业部" + *branch + "与登录账号不符");
        return std::nullopt;
    }
    auto password = textColumn(in, "password");
    // This comes after the switch to a secondary account, so the password is compared with that of
    // the account the request addresses, not with that of the login.
    if (tradePassword && password && !checkPassword(account->tradePassword, *password)) {
        *refusal = refuse(r, kCounterBadPassword, "交易密码错误");
        return std::nullopt;
    }
    return Caller{s, customer, account};
}

// ---- answers

namespace {

// The holding of the code at the seat, else the account's first holding of it.
Position* heldAt(FundAccount& account, const std::string& stockAccount, const std::string& code,
                 const std::string& seat) {
    // The fallback covers a seat that is empty or at which the code is not held, so the result may
    // lie at another seat than the one asked for.
    if (!seat.empty()) {
        for (Position& p : account.positions) {
            if (p.stockAccount == stockAccount && p.code == code && p.seat == seat) return &p;
        }
    }
    return account.position(stockAccount, code);
}

// The holdings a sell takes its shares from, in turn: the one at the seat it names, else every
// holding of the code, so that it may sell all that the sellable amount (300) counts.
std::vector<Position*> sellingHoldings(FundAccount& account, const std::string& stockAccount,
                                       const std::string& code, const std::string& seat) {
    // With a seat named there is at most one holding, and through heldAt() it may be one at
    // another seat. The order in which the holdings come is the order in which placeOrder()
    // freezes them.
    if (seat.empty()) return account.holdings(stockAccount, code);
    Position* p = heldAt(account, stockAccount, code, seat);
    return p ? std::vector<Position*>{p} : std::vector<Position*>{};
}

// Where a sell's held shares lie; an order stored before they were kept by seat holds them all
// at its own seat.
std::vector<Order::SeatShares>& frozenParts(Order& o) {
    // Older orders are brought up to the newer form on first use. The result refers to the order's
    // own list, so callers lower the parts in place.
    if (o.frozenAtSeats.empty() && o.frozenAmount > 0)
        o.frozenAtSeats.push_back({o.seat, o.frozenAmount});
    return o.frozenAtSeats;
}

std::shared_ptr<ZkBusinessTable> textTable(const Request& r,
                                           const std::vector<const char*>& columns) {
    // Each answer table begins with these two columns, and all columns are text, whatever they
    // hold.
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addStringColumn("error_no");
    table->addStringColumn("error_info");
    for (const char* c : columns) table->addStringColumn(c);
    return table;
}

std::string fractionAsPercent(const std::string& fraction) {
    char* end = nullptr;
    const double value = std::strtod(fraction.c_str(), &end);
    // Text that is not a number to its last character is shown as it came, so an empty or already
    // worded rate survives. "0.085" becomes "8.50%".
    if (fraction.empty() || end != fraction.c_str() + fraction.size()) return fraction;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", value * 100);
    return text;
}

std::string longTermDate(const std::string& date) {
    return date == "00000000" ? "长期有效" : date;
}

std::string holderKindName(const std::string& kind) {
    return kind == "0" ? "普通账户" : "其他账户";
}

// Each right is one character; an account without any may not trade.
std::string holderRightsName(const std::string& rights) {
    // The names are joined in the order of the characters: "0j" gives 普通交易、退市整理板. Each character
    // the list lacks adds its own 其他权限.
    std::string out;
    for (char right : rights) {
        const char* name = right == '0'   ? "普通交易"
                           : right == 'j' ? "退市整理板"
                           : right == 'y' ? "风险警示板"
                                          : "其他权限";
        if (!out.empty()) out += "、";
        out += name;
    }
    return out.empty() ? "无" : out;
}

std::string holderStatusName(const std::string& status) {
    if (status == "0") return "正常";
    if (status == "1") return "冻结";
    if (status == "2") return "挂失";
    if (status == "3") return "销户";
    return "其他";
}

std::string agreementName(const std::string& status) {
    return status == "Y" ? "已签署" : "未签署";
}

// The fund answers give the charge as a letter, the contract list as a digit.
std::string chargeTypeName(const std::string& type) {
    if (type == "A" || type == "0") return "前端收费";
    if (type == "B" || type == "1") return "后端收费";
    return "其他";
}

// Codes a counter's titled table shows by name: the name column goes beside a code that a row
// carries without it, and the code stays for the pages.
struct CodeName {
    const char* code;
    const char* name;
    std::string (*of)(const std::string& code);
};
// Both helpers below read this table, one for rows and one for empty lists, so an entry added here
// shows up in both. The added columns follow the table's order.
const CodeName kCodeNames[] = {
    {"money_type", "money_name", [](const std::string& v) { return std::string(moneyName(v)); }},
    {"main_flag", "main_flag_name",
     [](const std::string& v) { return std::string(v == "1" ? "是" : "否"); }},
    // A shareholder account's kind, rights, state and designation, and its board agreements.
    {"holder_kind", "holder_kind_name", &holderKindName},
    {"holder_rights", "holder_rights_name", &holderRightsName},
    {"holder_status", "holder_status_name", &holderStatusName},
    {"register", "register_name",
     [](const std::string& v) { return std::string(v == "1" ? "已指定" : "未指定"); }},
    {"delist_agreement_status", "delist_agreement_name", &agreementName},
    {"risk_agreement_status", "risk_agreement_name", &agreementName},
    {"charge_type", "charge_type_name", &chargeTypeName},
    {"etfcode_type", "etfcode_type_name",
     [](const std::string& v) { return std::string(v == "3" ? "认购" : "申赎"); }},
    {"compact_status", "compact_status_name",
     [](const std::string& v) { return std::string(v == "0" ? "未了结" : "已了结"); }},
    // Yearly rates travel as fractions, which the pages read; the tables show percents.
    {"expire_year_rate", "expire_year_rate_text", &fractionAsPercent},
    {"preend_year_rate", "preend_year_rate_text", &fractionAsPercent},
    // An agreement without an end stands until it is ended.
    {"expiry_date", "expiry_date_text", &longTermDate},
    {"pause_expiry_date", "pause_expiry_date_text", &longTermDate},
};

CounterRow withCodeNames(const CounterRow& row) {
    CounterRow out = row;
    // The search runs on the original row while names are appended to the copy, so the iterators
    // it returns stay valid.
    const auto find = [&row](const char* column) {
        return std::find_if(row.begin(), row.end(), [column](const CounterCell& cell) {
            return std::string(cell.column) == column;
        });
    };
    for (const CodeName& each : kCodeNames) {
        auto code = find(each.code);
        if (code != row.end() && find(each.name) == row.end())
            out.push_back({each.name, each.of(code->value)});
    }
    return out;
}

// The columns of a titled list with no rows: those its rows would carry, names beside codes.
std::vector<const char*> withCodeNameColumns(std::vector<const char*> columns) {
    // Looks at the list as it grows, so a name added by one entry is not added again by a later
    // one. The comparison is by text, since equal literals need not share an address.
    const auto has = [&columns](const char* column) {
        return std::any_of(columns.begin(), columns.end(),
                           [column](const char* c) { return std::strcmp(c, column) == 0; });
    };
    for (const CodeName& each : kCodeNames) {
        if (has(each.code) && !has(each.name)) columns.push_back(each.name);
    }
    return columns;
}

}  // namespace

Answer CounterService::rows(const Request& r, const std::vector<CounterRow>& given,
                            const std::vector<const char*>& emptyColumns) const {
    // Clients that ask for titles get extra name columns, a display order and two title rows ahead
    // of the records; the others get the plain rows. Each row is copied, so the caller's rows stay
    // as they were.
    const bool titled = wantsTitles(r.reserved);
    std::vector<CounterRow> rows;
    rows.reserve(given.size());
    for (const auto& row : given) rows.push_back(titled ? withCodeNames(row) : row);
    std::vector<const char*> columns = titled ? withCodeNameColumns(emptyColumns) : emptyColumns;
    // The first row decides the table's columns, so all rows of a list have to carry the same
    // ones. The caller's emptyColumns count just when there are no rows.
    if (!rows.empty()) {
        columns.clear();
        for (const auto& cell : rows.front()) columns.push_back(cell.column);
    }
    if (titled) {
        // A list asked over a range of dates leads with its date.
        const bool dated = !field(r, "start_date").empty() || !field(r, "begin_date").empty() ||
                           !field(r, "end_date").empty();
        columns = shownOrder(columns, dated);
    }
    auto table = textTable(r, columns);
    // A titled query gets the full titles and then the short ones ahead of the records.
    // A title stands once: a second column of the same title (two spellings of the seat, a code
    // beside its name) stays out of the table.
    if (titled) {
        // A column a row names twice is one column, titled once.
        std::vector<std::pair<std::string, ColumnTitles>> titles;
        // These two sets hold different things: "named" the columns already handled, "shown" the
        // full titles already given. A column whose title was used keeps its place in the table
        // but with blank titles.
        std::set<std::string> named;
        std::set<std::string> shown;
        for (const char* c : columns) {
            if (!named.insert(c).second) continue;
            ColumnTitles t =
                repeatsAnother(c, columns) ? ColumnTitles{} : columnTitles(c, r.functionId);
            if (!t.full.empty() && !shown.insert(t.full).second) t = {};
            titles.emplace_back(c, std::move(t));
        }
        // The first pass writes the full titles, the second the brief ones. Both rows have an
        // empty error_no, while each record below carries "0".
        for (bool full : {true, false}) {
            table->appendRow();
            table->setStringValue_String("error_no", "");
            table->setStringValue_String("error_info", "");
            for (const auto& [column, t] : titles)
                table->setStringValue_String(column, full ? t.full : t.brief);
        }
    }
    for (const auto& row : rows) {
        table->appendRow();
        table->setStringValue_String("error_no", "0");
        table->setStringValue_String("error_info", "");
        for (const auto& cell : row) table->setStringValue_String(cell.column, cell.value);
    }
    Answer a = Answer::withTable(table);
    // The token goes back with the answer, so a client that was handed a new one at login goes on
    // using it.
    if (!r.token.empty()) a.reserved["vtk"] = r.token;
    return a;
}

Answer CounterService::row(const Request& r, const CounterRow& cells) const {
    return rows(r, {cells});
}

Answer CounterService::refuse(const Request& r, int32_t errorNo, const std::string& info) const {
    // A counter set to refuse in the envelope still reports an ended session in the table form,
    // because authorize() and injected() add the envelope's part for that case themselves.
    if (refusalsInEnvelope_ && errorNo != kSessionInvalid) {
        Answer a = Answer::envelopeError(errorNo, info);
        if (!r.token.empty()) a.reserved["vtk"] = r.token;
        return a;
    }
    // The board agreements' answers carry their result as error_code and error_result, which
    // their pages read instead: a refusal says it there too.
    const bool agreement = r.functionId == 262 || r.functionId == 264;
    auto table = textTable(r, agreement ? std::vector<const char*>{"error_code", "error_result"}
                                        : std::vector<const char*>{});
    table->appendRow();
    table->setStringValue_String("error_no", std::to_string(errorNo));
    table->setStringValue_String("error_info", info);
    if (agreement) {
        table->setStringValue_String("error_code", std::to_string(errorNo));
        table->setStringValue_String("error_result", info);
    }
    Answer a = Answer::withTable(table);
    // An ended session's answer carries no token, so the client is not given back one that no
    // longer works.
    if (!r.token.empty() && errorNo != kSessionInvalid) a.reserved["vtk"] = r.token;
    return a;
}

Answer CounterService::notModelled(const Request& r, const std::string& business) const {
    return refuse(r, kCounterNotModelled,
                  "模拟柜台暂不支持" + business + "业务(" + std::to_string(r.subSystemNo) + "/" +
                      std::to_string(r.functionId) + ")");
}

std::optional<Answer> CounterService::injected(const Request& r, bool* orderTimeout) {
    *orderTimeout = false;
    // Taking the fault uses up one of its counts, so this may be called just once per request.
    auto fault = faults_.take(r.subSystemNo, r.functionId);
    if (!fault) return std::nullopt;
    switch (fault->kind) {
        case CounterFault::Kind::SessionInvalid: {
            Answer a = refuse(r, kSessionInvalid, kSessionInvalidText);
            a.returnCode = 1;
            a.errorNo = kSessionInvalid;
            a.errorInfo = kSessionInvalidText;
            return a;
        }
        case CounterFault::Kind::CounterError:
            return refuse(r, kCounterInjected, "柜台繁忙，请稍后再试");
        case CounterFault::Kind::EnvelopeError: {
            // Refused in the envelope, with nothing in the body.
            Answer a = Answer::envelopeError(kCounterInjected, "柜台系统忙，业务拒绝", 1);
            if (!r.token.empty()) a.reserved["vtk"] = r.token;
            return a;
        }
        case CounterFault::Kind::OrderTimeout:
            *orderTimeout = true;
            // A timeout is no refusal at this point: the flag is set and nothing is returned, so
            // the body still runs and places its order, and counterHandler swaps the answer
            // afterwards.
            return std::nullopt;
    }
    return std::nullopt;
}

// ---- orders

CounterService::Placed CounterService::placeOrder(FundAccount& account, const OrderTicket& t) {
    // All checks come before the first change to the account, so a refused order holds no money or
    // shares and uses no number. Then the money or shares are frozen, the order is recorded, and
    // it trades at once against the current book.
    Placed out;
    auto fail = [&](int32_t no, std::string info) {
        out.errorNo = no;
        out.errorInfo = std::move(info);
        return out;
    };
    if (t.bs != "1" && t.bs != "2") return fail(kCounterBadRequest, "买卖方向不正确");
    // Without a shareholder account in the ticket the account's own one for that exchange type is
    // used; a named one has to belong to the account and to that market.
    const ShareholderAccount* holder = t.stockAccount.empty()
                                           ? account.shareholder(t.exchangeType)
                                           : account.shareholder(t.exchangeType, t.stockAccount);
    if (!holder) {
        return fail(kCounterNotYourAccount,
                    "股东账号" + t.stockAccount + "不属于该资金账号或市场不符");
    }
    auto security = market().findCode(t.code);
    // The code must trade on the exchange type the ticket names. Indexes and third-board codes map
    // to an empty type and so match no real one.
    if (!security || exchangeTypeOf(security->codeType) != t.exchangeType) {
        return fail(kCounterUnknownSecurity, "证券代码" + t.code + "不存在");
    }
    // An order its market can no longer trade today would wait for nothing.
    if (closedForDay(t.exchangeType, t.code)) return fail(kCounterMarketClosed, kMarketClosedText);
    auto amount = parseQuantity(t.amount);
    if (!amount || *amount <= 0 || *amount > 100000000) {
        return fail(kCounterBadAmount, "委托数量不正确");
    }
    const Quote& q = security->quote;
    const bool limitOrder = t.prop == "0";
    const bool buy = t.bs == "1";
    // The market order kinds of each exchange: Shanghai's five levels then limit (R), both
    // exchanges' five levels then cancel (U), and Shenzhen's counterparty best (Q), own best (S),
    // immediate or cancel (T) and fill or kill (V).
    const bool shanghai = t.exchangeType == "1" || t.exchangeType == "D";
    const bool shenzhen = t.exchangeType == "2" || t.exchangeType == "H";
    const bool known = t.prop == "U"   ? (shanghai || shenzhen)
                       : t.prop == "R" ? shanghai
                       : (t.prop == "Q" || t.prop == "S" || t.prop == "T" || t.prop == "V")
                           ? shenzhen
                           : false;
    if (!limitOrder && !known) {
        return fail(kCounterNotModelled, "模拟柜台不支持该市场的委托属性" + t.prop);
    }
    int64_t price = 0;
    if (limitOrder) {
        auto p = parseMoney(t.price);
        if (!p || *p <= 0) return fail(kCounterBadPrice, "委托价格不正确");
        price = *p;
        // A price has to be a whole number of ticks: with a tick of 0.01, 10.00 passes and 10.005
        // does not. A tick of zero skips the test, which would otherwise divide by zero.
        if (security->tick > 0 && price % security->tick != 0) {
            return fail(kCounterBadPrice, offTickText(*security));
        }
        // A limit of zero means that the security has none on that side, so each is tested for
        // itself.
        if ((q.limitUp > 0 && price > q.limitUp) || (q.limitDown > 0 && price < q.limitDown)) {
            return fail(kCounterBadPrice, "委托价格超出涨跌停限制(" +
                                              securityPriceText(*security, q.limitDown) + "-" +
                                              securityPriceText(*security, q.limitUp) + ")");
        }
    } else if (t.prop == "Q" || t.prop == "S") {
        // A limit at the best price of the other side (Q) or of the order's own side (S).
        const bool other = t.prop == "Q";
        // The comparison covers all four cases: a buy with Q and a sell with S take the best ask,
        // a sell with Q and a buy with S the best bid.
        const BookLevel& best = buy == other ? q.asks[0] : q.bids[0];
        if (best.price <= 0) return fail(kCounterBadPrice, "没有可参考的最优价格");
        price = best.price;
    } else {
        // The others sweep the book: a buy holds money at the day's upper limit (or well above
        // the last price where the market has none), a sell goes down to the lower one.
        price = buy ? (q.limitUp > 0 ? q.limitUp : q.latest * 2)
                    : (q.limitDown > 0 ? q.limitDown : security->tick);
    }
    if (t.prop == "V") {
        // Fill or kill: refused unless the book holds the whole amount now.
        int64_t available = 0;
        // The whole visible depth of the other side counts, without a price test, because the
        // price set above is meant to reach every level.
        for (const BookLevel& level : buy ? q.asks : q.bids) {
            if (level.price > 0) available += level.volume;
        }
        if (available < *amount) return fail(kCounterBadAmount, "全额成交或撤单: 对手方数量不足");
    }
    // A security without a lot size counts in single shares; this also keeps the remainders below
    // from dividing by zero.
    const int64_t hand = security->hand > 0 ? security->hand : 1;
    const uint32_t date = today();
    Order o;
    if (t.bs == "1") {
        if (*amount % hand != 0) {
            return fail(kCounterBadAmount, "买入数量必须是" + std::to_string(hand) + "的整数倍");
        }
        // Rounded up to the fen, so that the money held is not less than what the shares cost at
        // that price. The account's total and the order's own share rise together and fall
        // together again when the order fills or is cancelled.
        const int64_t freeze = ceilFen(price * *amount);
        if (freeze > account.enableBalance()) {
            return fail(kCounterNotEnoughMoney,
                        "可用资金不足(可用" + moneyText(account.enableBalance()) + ")");
        }
        account.frozenBalance += freeze;
        o.frozenBalance = freeze;
    } else if (t.forLender) {
        // Borrowed shares: the lending limit stands for them, no holding does.
        o.frozenAmount = *amount;
    } else {
        const std::vector<Position*> from =
            sellingHoldings(account, holder->stockAccount, t.code, t.seat);
        int64_t enable = 0;
        // What may be sold is asked for the current day, since shares locked today do not count.
        // The sum runs over each holding the order may draw on.
        for (const Position* p : from) enable += p->enable(date);
        if (*amount > enable) {
            return fail(kCounterNotEnoughShares,
                        "可卖数量不足(可卖" + std::to_string(enable) + ")");
        }
        // An odd lot may only be sold whole.
        if (*amount % hand != 0 && *amount != enable) {
            return fail(kCounterBadAmount,
                        "卖出数量必须是" + std::to_string(hand) + "的整数倍，零股须一次卖出");
        }
        int64_t left = *amount;
        for (Position* p : from) {
            // The freeze is spread over the holdings in turn: 1500 shares from two holdings of
            // 1000 take 1000 and then 500. The seats and amounts are noted in the order, so that a
            // fill or a cancel later touches exactly these holdings.
            const int64_t take = std::min(left, p->enable(date));
            if (take <= 0) continue;
            p->frozen += take;
            o.frozenAtSeats.push_back({p->seat, take});
            left -= take;
        }
        o.frozenAmount = *amount;
    }
    o.entrustNo = state_.nextEntrustNo++;
    o.date = date;
    o.time = nowTime();
    o.exchangeType = t.exchangeType;
    o.stockAccount = holder->stockAccount;
    o.seat = t.seat.empty() ? holder->seatNo : t.seat;
    // The order's shares stay those of the holdings it froze; it stands at the first one's seat.
    if (t.bs != "1" && t.seat.empty() && !o.frozenAtSeats.empty() &&
        !o.frozenAtSeats.front().seat.empty())
        o.seat = o.frozenAtSeats.front().seat;
    o.code = t.code;
    o.name = security->name;
    o.codeType = security->codeType;
    o.bs = t.bs;
    o.prop = t.prop;
    o.price = price;
    o.amount = *amount;
    o.forLender = t.forLender;
    account.orders.push_back(std::move(o));
    out.order = &account.orders.back();
    // A marketable order trades against the book of this moment at once.
    Order& placed = *out.order;
    // Goes through the same path as match(), which also stamps the order with this moment, so a
    // match() within the same second does not trade it against the same book again.
    tradeOrder(account, placed, moment());
    // These kinds do not wait in the book: what the first pass left open is cancelled at once,
    // which frees the money or shares still held. The answer still reports a placed order.
    if (placed.open() && (t.prop == "U" || t.prop == "T" || t.prop == "V")) {
        std::string why;
        cancelOrder(account, placed.entrustNo, &why);
    } else if (placed.open() && t.prop == "R") {
        // What the five levels left waits as a limit order at the last price it traded at,
        // or at the best price of the other side; the money held above that price goes back.
        int64_t rest = placed.filled > 0 ? account.deals.back().price : 0;
        // Reached with zero when nothing traded. If the other side has no price either, there is
        // nothing to set a limit by, and the order is cancelled.
        if (rest == 0) rest = (buy ? q.asks[0] : q.bids[0]).price;
        if (rest <= 0) {
            std::string why;
            cancelOrder(account, placed.entrustNo, &why);
        } else if (buy) {
            // A buy of 300 held at 11.00 that got 100 still holds 2200. If the rest waits at 10.00
            // it needs 2000, so 200 is freed. The minimum keeps the release from going below zero
            // when the rest needs more than is held.
            const int64_t release =
                placed.frozenBalance -
                std::min(placed.frozenBalance, ceilFen(rest * placed.remaining()));
            placed.frozenBalance -= release;
            account.frozenBalance -= release;
            placed.price = rest;
        } else {
            placed.price = rest;
        }
    }
    return out;
}

bool CounterService::closedForDay(const std::string& exchangeType, const std::string& code) {
    if (auto security = market().findCode(code);
        security && exchangeTypeOf(security->codeType) == exchangeType)
        return market().closedForDay(security->codeType);
    // Third-board codes do not match above, as exchangeTypeOf() gives them no type. One that is
    // not listed is judged by the board's general code type.
    if (exchangeType == kThirdBoardExchange) {
        const Security* listed = thirdBoardSecurity(code);
        return market().closedForDay(listed ? listed->codeType : kThirdBoardCodeType);
    }
    // An unknown code is judged by its exchange alone: Shenzhen for "2" and "H", Shanghai for
    // everything else. The order is then refused for its code elsewhere, not for the hour.
    const bool shenzhen = exchangeType == "2" || exchangeType == "H";
    return market().closedForDay(static_cast<int16_t>(shenzhen ? 0x1200 : 0x1100));
}

int32_t CounterService::cancelOrder(FundAccount& account, int64_t entrustNo, std::string* why) {
    // Returns 0 when the order was cancelled, else an error number with its text in *why. match(),
    // placeOrder() and answerCancel() all withdraw orders through here, so the holds are released
    // in one place.
    Order* o = account.order(entrustNo);
    if (!o) {
        *why = "委托" + std::to_string(entrustNo) + "不存在";
        return kCounterUnknownOrder;
    }
    // A creation or redemption gives back what it took, as its own cancel does.
    if (isEtfOrder(*o)) return cancelEtfOrder(*this, account, entrustNo, why);
    if (!o->open()) {
        *why = "委托" + std::to_string(entrustNo) + "已成交或已撤销，不能撤单";
        return kCounterNotCancellable;
    }
    // Taken first, while the order is still open. Of 300 shares with 100 filled, 200 are cancelled
    // and the status says partly cancelled; without a fill it is plainly cancelled.
    o->cancelled = o->remaining();
    account.frozenBalance -= o->frozenBalance;
    o->frozenBalance = 0;
    // Each part goes back to the seat it was frozen at and is then set to zero, so it cannot be
    // given back twice. Borrowed shares were not frozen in any holding, so there is nothing to
    // return.
    if (o->frozenAmount > 0 && !o->forLender) {
        for (Order::SeatShares& part : frozenParts(*o)) {
            if (Position* p = heldAt(account, o->stockAccount, o->code, part.seat))
                p->frozen -= part.amount;
            part.amount = 0;
        }
    }
    o->frozenAmount = 0;
    o->status = o->filled > 0 ? order_status::kPartCancelled : order_status::kCancelled;
    return 0;
}

bool CounterService::fillOrder(FundAccount& account, Order& o, int64_t price, int64_t amount) {
    // False means that nothing was booked. Lending in a repo is sorted out before the side is
    // looked at, as it settles in its own way; after that whatever is not a buy goes to
    // fillSell().
    if (amount <= 0) return false;
    if (isRepoLending(o)) return fillReverseRepo(*this, account, o, price, amount);
    if (o.bs != "1") return fillSell(account, o, price, amount);
    const int64_t balance = roundFen(price * amount);
    const uint32_t date = o.date;
    // Bought shares join the holding at the order's seat, or open one if the account has none of
    // the code. A buy for the lender changes money alone, without a holding.
    Position* p = o.forLender ? nullptr : heldAt(account, o.stockAccount, o.code, o.seat);
    if (!p && !o.forLender)
        p = &account.positionOrOpen(o.exchangeType, o.stockAccount, o.seat, o.code, o.name,
                                    o.codeType);
    // The money held at the order's price for these shares goes; what it cost leaves the
    // balance.
    releaseHeldMoney(account, o, amount, ceilFen(o.price * amount));
    // The hold is released first and the real cost paid afterwards, so a fill below the order's
    // price leaves the difference available. The payment also has to precede bookDeal(), which
    // records the balance it finds.
    moveMoney(account, -balance, "证券买入", o.code, o.name);
    if (p) addShares(*p, amount, balance, date, true);
    // The filled amount is raised before the status is chosen, because open() has to see the order
    // with this fill included.
    o.filled += amount;
    o.filledBalance += balance;
    o.status = o.open() ? order_status::kPartFilled : order_status::kFilled;
    bookDeal(account, o, nowTime(), price, amount, balance);
    return true;
}

bool CounterService::fillSell(FundAccount& account, Order& o, int64_t price, int64_t amount) {
    // First collects what each holding gives and checks it, then books. A false return therefore
    // leaves money and holdings as they were.
    if (o.frozenAmount < amount) return false;
    // The shares leave the holdings the order froze, in turn: a deal for each holding. Borrowed
    // shares come from no holding: one deal at the order's seat.
    struct Take {
        Position* position;
        Order::SeatShares* part;
        int64_t amount;
    };
    std::vector<Take> takes;
    if (o.forLender) {
        takes.push_back({nullptr, nullptr, amount});
    } else {
        int64_t left = amount;
        for (Order::SeatShares& part : frozenParts(o)) {
            // Selling 1200 from seats with 1000 and 500 frozen takes 1000 and 200, and so makes
            // two deals. Parts already used up are passed over.
            const int64_t n = std::min(left, part.amount);
            if (n <= 0) continue;
            Position* p = heldAt(account, o.stockAccount, o.code, part.seat);
            if (!p || p->current < n) return false;
            takes.push_back({p, &part, n});
            left -= n;
        }
        if (left > 0) return false;
    }
    // Read once, so that all deals of this fill carry the same time.
    const int32_t time = nowTime();
    for (const Take& take : takes) {
        const int64_t n = take.amount;
        const int64_t balance = roundFen(price * n);
        if (take.position) {
            // The frozen count falls by the same amount as the holding itself, since these shares
            // are no longer there to be held for the order. The order's date decides which shares
            // count as locked.
            removeShares(*take.position, n, o.date, balance);
            take.position->frozen -= n;
            take.part->amount -= n;
        }
        // Each holding's money is rounded and booked by itself, ahead of its deal, so each deal
        // shows the balance after its own part.
        moveMoney(account, balance, "证券卖出", o.code, o.name);
        o.frozenAmount -= n;
        o.filled += n;
        o.filledBalance += balance;
        o.status = o.open() ? order_status::kPartFilled : order_status::kFilled;
        bookDeal(account, o, time, price, n, balance, take.part ? take.part->seat : std::string());
    }
    return true;
}

void CounterService::bookDeal(FundAccount& account, const Order& o, int32_t time, int64_t price,
                              int64_t amount, int64_t balance, const std::string& seat) {
    // The deal takes its date from the order and its time from the fill. The balance is read from
    // the account as it stands, so the money has to be moved before this is called. An empty seat
    // means the order's own.
    Deal d;
    d.dealNo = state_.nextDealNo++;
    d.entrustNo = o.entrustNo;
    d.date = o.date;
    d.time = time;
    d.exchangeType = o.exchangeType;
    d.stockAccount = o.stockAccount;
    d.seat = seat.empty() ? o.seat : seat;
    d.code = o.code;
    d.name = o.name;
    d.bs = o.bs;
    d.price = price;
    d.amount = amount;
    d.balance = balance;
    d.postBalance = account.currentBalance;
    d.forLender = o.forLender;
    account.deals.push_back(std::move(d));
}

std::string CounterService::moment() {
    // A key for one second of market time. Orders remember the last one they were tried at, and
    // comparing for equality is all it is used for.
    Market& m = market();
    return std::to_string(m.date()) + "-" + std::to_string(m.clockMinute()) + "-" +
           std::to_string(m.clockSecond());
}

void CounterService::tradeAgainstBook(Order& o, const std::string& moment, const Fill& fill) {
    // An order is tried once per moment; without this, several requests within one second would
    // fill it again and again from the same book.
    if (!o.open() || o.lastMatched == moment) return;
    o.lastMatched = moment;
    auto security = market().find(o.codeType, o.code);
    if (!security) return;
    const auto& levels = o.bs == "1" ? security->quote.asks : security->quote.bids;
    for (const BookLevel& level : levels) {
        if (!o.open() || level.price <= 0 || level.volume <= 0) break;
        // The levels are walked from the best price on, so the first one beyond the order's price
        // ends the walk. A buy of 500 at 10.02 against asks of 200 at 10.01, 200 at 10.02 and 300
        // at 10.03 gets two fills, 400 in all.
        if (o.bs == "1" ? level.price > o.price : level.price < o.price) break;
        // The callback has to add the fill to the order, since the next round reads open() and
        // remaining() from it. Each fill is made at the level's price, not at the order's.
        fill(*security, level.price, std::min<int64_t>(o.remaining(), level.volume));
    }
}

void CounterService::tradeOrder(FundAccount& account, Order& o, const std::string& moment) {
    // A fill that fillOrder() refuses changes nothing in the order, and the walk simply goes on to
    // the next level.
    tradeAgainstBook(o, moment, [&](const Security&, int64_t price, int64_t amount) {
        fillOrder(account, o, price, amount);
    });
}

// Brings the stock and margin accounts up to the present: what has fallen due is settled, orders
// of earlier days are withdrawn and open ones tried against the book. The result says whether the
// state has to be saved. The caller holds the mutex.
bool CounterService::match() {
    if (!market_) return false;
    const uint32_t date = today();
    const std::string now = moment();
    bool changed = false;
    for (auto& customer : state_.customers) {
        for (auto& account : customer.accounts) {
            // Futures accounts are left out of this pass, which deals with stock and margin
            // orders.
            if (account.counter == kFuturesCounter) continue;
            // What falls due on a new day: matured repos come back, subscriptions are drawn.
            if (settleMaturedRepos(*this, account)) changed = true;
            if (drawNewShareSubscriptions(*this, account)) changed = true;
            if (confirmEtfOrders(*this, account)) changed = true;
            for (auto& o : account.orders) {
                // Creations and redemptions do not trade against the book; confirmEtfOrders()
                // above has already dealt with them.
                if (!o.open() || isEtfOrder(o)) continue;
                if (o.date != date) {
                    // An order lives for its trading day; what is left at the close is withdrawn.
                    std::string why;
                    cancelOrder(account, o.entrustNo, &why);
                    changed = true;
                    continue;
                }
                if (o.lastMatched == now) continue;
                tradeOrder(account, o, now);
                // Set even when nothing was filled, because the attempt has moved the order's
                // lastMatched.
                changed = true;
            }
        }
    }
    return changed;
}

// ---- the handler wrapper

Handler counterHandler(std::shared_ptr<CounterService> service, int32_t counter,
                       CounterColumns columns, bool withSession, CounterBody body) {
    return [service, counter, columns = std::move(columns), withSession,
            body = std::move(body)](const Request& r) -> Answer {
        // Held for the whole request, including the save, so requests to the counters run one at a
        // time and the pointers in the caller stay valid while the body works.
        std::lock_guard lock(service->mutex());
        // Runs ahead of all checks, so the body sees settled money and fresh fills, and even a
        // request that is refused moves the market's trades on.
        bool changed = service->match();
        std::string why;
        // Every way out goes through here, because match() may have changed the state before a
        // refusal. If the save fails, the client is told so instead of getting the answer, though
        // the change stays in memory.
        auto finish = [&](Answer a) {
            if (changed && !service->save(&why)) {
                return service->refuse(r, kCounterStoreFailed, "柜台数据保存失败: " + why);
            }
            return a;
        };
        if (!r.table) {
            return finish(service->refuse(
                r, kCounterBadRequest,
                "请求格式错误" + (r.bodyError ? ": " + *r.bodyError : std::string())));
        }
        // A request with one data row counts two rows, and locateRow(1) below puts the cursor on
        // the data. All later column reads use that position.
        if (r.table->getRowCount() != 2) {
            return finish(service->refuse(r, kCounterBadRequest, "请求格式错误: 应有一行数据"));
        }
        r.table->locateRow(1);
        // The columns are checked before the session, so authorize() and the body work on a table
        // whose names and types have passed.
        std::string fault = checkCounterColumns(*r.table, columns);
        if (!fault.empty()) return finish(service->refuse(r, kCounterBadRequest, fault));
        Caller caller;
        if (withSession) {
            Answer refusal;
            auto who = service->authorize(r, counter, &refusal, columns.tradePassword);
            if (!who) return finish(refusal);
            caller = *who;
        }
        bool orderTimeout = false;
        // Faults come after the session check, so a request with an ended session does not use one
        // up. A fault that answers the request itself keeps the body from running.
        if (auto spoiled = service->injected(r, &orderTimeout)) return finish(*spoiled);
        Answer a = body(r, caller, changed);
        if (orderTimeout) {
            // The order stands; only its confirmation is lost.
            a = Answer::envelopeError(0, kOrderTimeoutText, 1);
            if (!r.token.empty()) a.reserved["vtk"] = r.token;
        }
        // The body may have set the changed flag, so the save that finish() makes covers its work
        // and that of match() together, also when the confirmation has been replaced by a timeout.
        return finish(std::move(a));
    };
}

}  // namespace sim
