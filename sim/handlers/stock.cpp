// The stock counter (sub-system 103): login, capital, positions, orders and deals of the
// ordinary securities account, and the businesses around it (banks, funds, repo, ETF, cash
// products, agreements). Every function the client sends answers from the customers' state; a
// business the simulator does not model answers a refusal that says so.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/Boards.h"
#include "sim/fixture/CashFunds.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/FundGroups.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/banks.h"
#include "sim/handlers/bjhg.h"
#include "sim/handlers/cash.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/exchange.h"
#include "sim/handlers/fundinfo.h"
#include "sim/handlers/funds.h"
#include "sim/handlers/multibank.h"
#include "sim/handlers/newshares.h"
#include "sim/handlers/prices.h"
#include "sim/handlers/warrants.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

using Service = std::shared_ptr<CounterService>;

// ---- login (200)

// The account the login names: a fund account ("1"), a client number ("6") or a shareholder
// account of the exchange that content_type gives ("5").
std::pair<Customer*, FundAccount*> loginAccount(CounterState& state, const std::string& input,
                                                const std::string& type, const std::string& content,
                                                int32_t counter) {
    // A known customer may have no account on this counter. The pair then holds a customer and a
    // null account, so the caller has to test both halves.
    if (input == "6") {
        Customer* c = state.customer(content);
        return {c, c ? c->accountOn(counter) : nullptr};
    }
    if (input == "5") {
        // Customers are searched in order and the first match wins. An account on another counter
        // does not count here, unlike in the fund-account case below.
        for (auto& c : state.customers) {
            FundAccount* a = c.accountOn(counter);
            if (a && a->shareholder(type, content)) return {&c, a};
        }
        return {nullptr, nullptr};
    }
    // A fund account names its counter: the stock and the margin login take each other's
    // accounts too, and the answer's asset type tells the client which one it logged in to.
    auto [c, a] = state.byFundAccount(content);
    // A stock login that names a margin account passes, and so does the reverse. On the other
    // counters the account's own counter must equal the one asked for.
    const bool securities = counter == kStockCounter || counter == kMarginCounter;
    if (!a || (a->counter != counter &&
               !(securities && (a->counter == kStockCounter || a->counter == kMarginCounter)))) {
        return {nullptr, nullptr};
    }
    return {c, a};
}

}  // namespace

// The login answer; the margin counter's login answers the same columns from its account.
Answer answerCounterLogin(CounterService& service, const Request& r, int32_t counter,
                          bool& changed) {
    // The checks below all come before the session is opened and the login stamped, so a refused
    // login leaves the state untouched.
    const std::string content = field(r, "account_content");
    // An empty input_content means that the content is a fund account, the "1" of loginAccount.
    const std::string input =
        field(r, "input_content").empty() ? std::string("1") : field(r, "input_content");
    auto [customer, account] =
        loginAccount(service.state(), input, field(r, "content_type"), content, counter);
    // One message for an unknown account and a wrong password, so that a guess learns nothing.
    if (!customer || !account || !checkPassword(account->tradePassword, field(r, "password"))) {
        return service.refuse(r, kCounterLoginFailed, "账号或密码错误");
    }
    const std::string safety = field(r, "entrust_safety");
    // The communication password may come in either of two columns, and one match is enough. It is
    // asked for only when entrust_safety is "2".
    if (safety == "2" && !checkPassword(account->commPassword, field(r, "comm_pwd")) &&
        !checkPassword(account->commPassword, field(r, "commpassword"))) {
        return service.refuse(r, kCounterLoginFailed, "通讯密码错误");
    }
    // The length is the one thing tested: the simulator issues no dynamic passwords to compare
    // with.
    if (safety == "3" && field(r, "dyn_pwd").size() != 6) {
        return service.refuse(r, kCounterLoginFailed, "动态口令错误");
    }
    const std::string branch = field(r, "branch_no");
    // An empty branch skips the test, and "1001" passes for a customer of another branch too.
    if (!branch.empty() && branch != customer->branchNo && branch != "1001") {
        return service.refuse(r, kCounterLoginFailed, "营业部与账号不符");
    }
    // The session is the account's counter's, which the asset type says.
    counter = account->counter;
    // From here on `counter` is the account's own. A margin account that logged in through the
    // stock counter thus gets the margin session, asset_type "1" and the margin counter's session
    // number.
    CounterSession& s = service.login(r.token, *customer, *account, counter);
    // The returned stamp fills login_date and login_time in the row below. The call also stamps
    // the account, so the state counts as changed although a login moves no money.
    const auto previous = service.stampLogin(*account);
    changed = true;
    // Null when the account has no shareholder account of exchange "1". The exchange name,
    // exchange type and stock account are then sent empty.
    const ShareholderAccount* main = account->shareholder("1");
    CounterRow row = {
        {"account_content", content},
        {"alert_info", ""},
        {"asset_type", counter == kMarginCounter ? "1" : "0"},
        {"bank_no", account->banks.empty() ? "" : account->banks.front().bankNo},
        {"bank_trans_flag", "1"},
        {"branch_no", customer->branchNo},
        {"client_id", customer->clientId},
        {"client_name", customer->name},
        {"client_rights", customer->clientRights},
        {"company_name", "模拟证券"},
        {"content_type", field(r, "content_type")},
        {"corp_client_group", "1"},
        {"corp_end_date", customer->riskEndDate},
        {"corp_risk_level", std::to_string(customer->riskLevel)},
        {"corp_risklevel_name", customer->riskLevelName},
        {"current_balance", moneyText(account->currentBalance)},
        {"enable_balance", moneyText(account->enableBalance())},
        {"exchange_name", main ? CounterService::exchangeName(main->exchangeType) : ""},
        {"exchange_type", main ? main->exchangeType : ""},
        {"fund_account", account->fundAccount},
        {"fundaccount_count", "1"},
        {"init_date", dateText(service.today())},
        {"initpasswd_flag", "0"},
        {"last_date", dateText(service.today())},
        {"last_login_region", ""},
        {"last_mac_addr", ""},
        {"last_op_entrust_way", field(r, "op_entrust_way")},
        {"last_op_ip", "127.0.0.1"},
        {"last_op_station", field(r, "op_station")},
        {"login_date", previous.date},
        {"login_time", previous.time},
        {"message_flag", "0"},
        {"money_count", "1"},
        {"money_type", account->moneyType},
        {"online_time", "0"},
        {"remark", ""},
        {"require_next_token", "0"},
        {"safety_device_bound", "0"},
        {"safety_restricted_action", ""},
        {"safety_restricted_info", ""},
        {"SessionNo", s.sessionNos[counter]},
        {"square_flag", "0"},
        {"stock_account", main ? main->stockAccount : ""},
        {"sys_status", "0"},
        {"sys_status_name", "正常"},
        {"tabconfirm_flag", "0"},
        {"UserCode", customer->clientId},
        {"UserParam1", ""},
        {"UserParam2", ""},
        {"UserParam3", ""},
        {"user_reserve_mesg", ""},
        {"valid_flag", "0"},
    };
    Answer a = service.row(r, row);
    // The session token travels outside the table, in the answer's reserved values, while the
    // session number goes in the SessionNo column.
    a.reserved["vtk"] = s.token;
    return a;
}

// An account has a single currency. A request for another one gets the columns without rows, not
// an error, and an empty money_type accepts whatever the account holds.
Answer answerMoneyJournal(CounterService& s, const Request& r, Caller& c) {
    const std::string money = field(r, "money_type");
    std::vector<CounterRow> rows;
    if (money.empty() || money == c.account->moneyType) {
        for (const MoneyMove& m : c.account->journal) {
            // Rows are filtered before counterPage sees them, so a page is cut from the matching
            // moves alone.
            if (!inRequestDateRange(r, m.date)) continue;
            rows.push_back({{"init_date", dateText(m.date)},
                            {"curr_time", timeText(m.time)},
                            {"serial_no", std::to_string(m.serialNo)},
                            {"business_name", m.business},
                            {"money_name", moneyName(c.account->moneyType)},
                            {"occur_balance", moneyText(m.amount)},
                            {"post_balance", moneyText(m.balanceAfter)},
                            {"stock_code", m.code},
                            {"stock_name", m.name},
                            {"position_str", std::to_string(m.serialNo)}});
        }
    }
    // The column names are passed along with the rows so that an answer without rows still has its
    // columns.
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"init_date", "curr_time", "serial_no", "business_name", "money_name",
                   "occur_balance", "post_balance", "stock_code", "stock_name", "position_str"});
}

namespace {

// ---- helpers

// ---- rows

CounterRow positionRow(CounterService& s, const FundAccount& a, const Position& p) {
    // Builds one holding's row. The three income columns carry the same figure, worth less cost: a
    // holding worth 120000 that cost 100000 shows a gain of 20000, and the ratio is taken against
    // the 100000.
    const uint32_t today = s.today();
    // The day's trades are worked out for today from the account and the position. They fill the
    // real_ columns, whereas the sum_ columns take the position's own running totals.
    const DayTrades day = dayTrades(a, p, today);
    const int64_t latest = latestPriceOf(s, p);
    // The market value and the income columns are taken from this one figure, so they cannot
    // disagree within a row.
    const int64_t value = holdingWorth(s, p);
    const std::string cost = averagePriceText(p.cost, p.current);
    // Holdings of one code in two shareholder accounts stay apart: account "A1" with code "600000"
    // gives "A1-600000".
    const std::string pos = p.stockAccount + "-" + p.code;
    return {
        {"exchange_type", p.exchangeType},
        {"position_str", pos},
        {"stock_account", p.stockAccount},
        {"stock_code", p.code},
        {"stock_name", p.name},
        {"av_buy_price", averagePriceText(p.sumBuyBalance, p.sumBuyAmount)},
        {"av_income_balance", moneyText(value - p.cost)},
        {"correct_amount", "0"},
        {"cost_price", cost},
        {"current_amount", std::to_string(p.current)},
        {"enable_amount", std::to_string(p.enable(today))},
        {"frozen_amount", std::to_string(p.frozen)},
        {"hand_flag", "0"},
        {"income_balance", moneyText(value - p.cost)},
        {"income_balance_nofare", moneyText(value - p.cost)},
        {"income_balance_ratio", percentText(value - p.cost, p.cost)},
        {"keep_cost_price", cost},
        {"last_price", securityPriceText(s, p.code, latest)},
        {"market_value", moneyText(value)},
        {"real_buy_amount", std::to_string(day.buyAmount)},
        {"real_buy_balance", moneyText(day.buyBalance)},
        {"real_sell_amount", std::to_string(day.sellAmount)},
        {"real_sell_balance", moneyText(day.sellBalance)},
        {"seat", p.seat},
        {"sum_buy_amount", std::to_string(p.sumBuyAmount)},
        {"sum_buy_balance", moneyText(p.sumBuyBalance)},
        {"sum_sell_amount", std::to_string(p.sumSellAmount)},
        {"sum_sell_balance", moneyText(p.sumSellBalance)},
        {"uncome_buy_amount", "0"},
        {"uncome_sell_amount", "0"},
    };
}

// `decimals`: those of the order's security (prices.h).
CounterRow orderRow(const FundAccount& a, const Order& o, int32_t decimals) {
    // The account is here for dealtPrice alone. The direction's name depends on the kind of order:
    // prop "P" is tested first and reads as an exercise, an ETF order reads as a subscription for
    // "1" and as a redemption otherwise, and the rest use the plain buy and sell names.
    // cancel_flag uses the same test, open(), as the filter for cancellable orders, so the list
    // and the flag agree.
    return {
        {"entrust_no", std::to_string(o.entrustNo)},
        {"entrust_date", dateText(o.date)},
        {"entrust_time", timeText(o.time)},
        {"exchange_type", o.exchangeType},
        {"exchange_name", CounterService::exchangeName(o.exchangeType)},
        {"stock_account", o.stockAccount},
        {"seat_no", o.seat},
        {"stock_code", o.code},
        {"stock_name", o.name},
        {"entrust_bs", o.bs},
        {"bs_name", o.prop == "P"   ? "行权"
                    : isEtfOrder(o) ? (o.bs == "1" ? "申购" : "赎回")
                                    : bsName(o.bs)},
        {"entrust_prop", o.prop},
        {"entrust_price", priceText(o.price, decimals)},
        {"entrust_amount", std::to_string(o.amount)},
        {"business_amount", std::to_string(o.filled)},
        {"business_price", priceText(dealtPrice(a, o), decimals)},
        {"business_balance", moneyText(o.filledBalance)},
        {"withdraw_amount", std::to_string(o.cancelled)},
        {"frozen_balance", moneyText(o.frozenBalance)},
        {"entrust_status", o.status},
        {"status_name", orderStatusName(o.status)},
        {"cancel_flag", o.open() ? "1" : "0"},
        {"position_str", std::to_string(o.entrustNo)},
    };
}

CounterRow dealRow(const Deal& d, int32_t decimals) {
    // The deal's number fills three columns and its date two, since different pages read them
    // under different names. Unlike in orderRow, the direction's name comes from bsName alone.
    return {
        {"date", dateText(d.date)},
        {"init_date", dateText(d.date)},
        {"business_time", timeText(d.time)},
        {"serial_no", std::to_string(d.dealNo)},
        {"business_no", std::to_string(d.dealNo)},
        {"entrust_no", std::to_string(d.entrustNo)},
        {"exchange_type", d.exchangeType},
        {"stock_account", d.stockAccount},
        {"seat_no", d.seat},
        {"stock_code", d.code},
        {"stock_name", d.name},
        {"entrust_bs", d.bs},
        {"bs_name", bsName(d.bs)},
        {"business_price", priceText(d.price, decimals)},
        {"business_amount", std::to_string(d.amount)},
        {"business_balance", moneyText(d.balance)},
        {"real_type", "0"},
        {"real_status", "0"},
        {"position_str", std::to_string(d.dealNo)},
    };
}

// Reads the column names off the row of an empty order, so a column added to orderRow also appears
// in an empty answer. The list is made once, at the first call; the 2 formats values that are
// thrown away.
const std::vector<const char*>& orderColumns() {
    static const std::vector<const char*> c = counterColumnsOf(orderRow(FundAccount{}, Order{}, 2));
    return c;
}

// As for orders: an empty deal is turned into a row for its names, so dealRow stays the one place
// that defines the columns.
const std::vector<const char*>& dealColumns() {
    static const std::vector<const char*> c = counterColumnsOf(dealRow(Deal{}, 2));
    return c;
}

// ---- orders

Answer placeStockOrder(CounterService& s, const Request& r, Caller& c, bool& changed) {
    // Every business entered as an order (exercises, repos, listed funds, offers, subscriptions)
    // trades in its market's hours.
    if (auto closed = refuseAfterClose(s, r)) return *closed;
    // The helpers tried here return nothing for an order that is not theirs. The first that does
    // answer, with a success or a refusal, ends the chain. An exercise is taken before the board
    // check, so it is not asked for a board agreement.
    if (auto exercise = answerWarrantExercise(s, r, c, changed)) return *exercise;
    const OrderTicket ticket = orderTicketOf(r);
    // A buy on a special board needs the board's agreement signed first.
    if (auto unsigned_ = unsignedBoardOf(*c.customer, ticket.code); unsigned_ && ticket.bs == "1")
        return s.refuse(r, kCounterNoRight, *unsigned_);
    // These three come after the board check, so a buy entered through them needs the agreement
    // too. What none of them claims goes on as an ordinary order; placing it first would book a
    // special order as a plain trade.
    if (auto exchange = answerExchangeOrder(s, r, c, changed)) return *exchange;
    if (auto offer = answerEtfOfferOrder(s, r, c, changed)) return *offer;
    if (auto subscription = answerNewShareOrder(s, r, c, changed)) return *subscription;
    // The account may turn the ticket down, and its error number and text are passed on as they
    // are. `changed` is set after that test, so a refused order does not count as a change. The
    // helpers above get `changed` by reference and set it themselves.
    auto placed = s.placeOrder(*c.account, ticket);
    if (!placed.order) return s.refuse(r, placed.errorNo, placed.errorInfo);
    changed = true;
    return answerPlaced(s, r, *placed.order);
}

// Serves both 304 and 334: orders of the third board are in the same account and are cancelled in
// the same way.
Answer cancelStockOrder(CounterService& s, const Request& r, Caller& c, bool& changed) {
    return answerCancel(s, r, *c.account, changed);
}

// What a price buys (301): whole lots of the available money.
Answer buyable(CounterService& s, const Request& r, Caller& c) {
    // Businesses with their own rule for the amount answer first. The last argument tells buying
    // from selling; sellable passes false.
    if (auto exchange = answerExchangeAmount(s, r, c, true)) return *exchange;
    if (auto subscription = answerNewShareAmount(s, r, c)) return *subscription;
    Answer refusal;
    // counterSecurity writes to `refusal` when it finds no security, so that answer is meaningful
    // only if `sec` is empty.
    auto sec = counterSecurity(s, r, &refusal);
    if (!sec) return refusal;
    // The price at which money is held for the order. It depends on the kind of order as well as
    // on the price entered, so it need not equal the entered one.
    auto held = orderHoldPrice(*sec, field(r, "entrust_prop"), field(r, "entrust_price"));
    if (!held) return s.refuse(r, kCounterBadPrice, "委托价格不正确");
    const int64_t price = *held;
    // A security without a lot size is counted in single shares, which also keeps the next line
    // from dividing by zero.
    const int64_t hand = sec->hand > 0 ? sec->hand : 1;
    // The divisions round down to whole lots. With 100000 available, a price of 30 and lots of
    // 100, 100000 / 30 gives 3333, / 100 gives 33, and * 100 gives 3300. A price of 0 gives 0
    // instead of a division by zero.
    const int64_t enable = price > 0 ? c.account->enableBalance() / price / hand * hand : 0;
    // The order pages warn of a special board's security before a buy, from these.
    const BoardListing board = boardOf(sec->code).value_or(BoardListing{});
    // Level 3 is the same bar as `need` in suitableCheck. Change both together, or the order page
    // and the suitability check will contradict each other.
    return s.row(r, {{"enable_amount", std::to_string(enable)},
                     {"elig_riskmatch_flag", c.customer->riskLevel >= 3 ? "1" : "0"},
                     {"stock_plate", board.plate},
                     {"delist_date", board.delistDate},
                     {"warning_info", board.warning},
                     {"residual_days", ""}});
}

// What can be sold (300), with the security's trading data.
Answer sellable(CounterService& s, const Request& r, Caller& c) {
    // The special businesses come first, as in buyable: an amount to exchange, then an amount to
    // exercise. Either of them replaces the plain answer entirely.
    if (auto exchange = answerExchangeAmount(s, r, c, false)) return *exchange;
    if (auto exercise = answerWarrantExercisable(s, r, c)) return *exercise;
    Answer refusal;
    auto sec = counterSecurity(s, r, &refusal);
    if (!sec) return refusal;
    const std::string exchange = field(r, "exchange_type");
    const std::string account = field(r, "stock_account");
    // Null when the account has no shareholder account on the exchange. If the request names none
    // either, `seller` stays empty.
    const ShareholderAccount* holder = c.account->shareholder(exchange);
    // What a sell of the same shareholder account naming no seat may sell: every holding's.
    const std::string seller = account.empty() && holder ? holder->stockAccount : account;
    // The cost price of every holding the sell may take from together.
    int64_t cost = 0;
    // Cost and amount are added up over the holdings, so the cost price is a weighted average: 100
    // shares that cost 1000 and 300 that cost 5000 give 6000 / 400, which is 15.
    int64_t held = 0;
    for (const Position* p : c.account->holdings(seller, sec->code)) {
        cost += p->cost;
        held += p->current;
    }
    // The day is passed on because what a holding can sell depends on it. The figure can therefore
    // be smaller than `held`, which counts the whole of the holdings.
    const int64_t enable = c.account->sellable(seller, sec->code, s.today());
    const Quote& q = sec->quote;
    // enable_amount is a number of shares and enable_balance a sum of money. low_amount is one
    // lot, while high_amount is the same for each security.
    return s.row(r, {{"enable_amount", std::to_string(enable)},
                     {"branch_no", c.customer->branchNo},
                     {"cost_price", averagePriceText(cost, held)},
                     {"down_price", securityPriceText(*sec, q.limitDown)},
                     {"enable_balance", moneyText(c.account->enableBalance())},
                     {"exchange_name", CounterService::exchangeName(exchange)},
                     {"exchange_type", exchange},
                     {"fetch_balance", moneyText(c.account->fetchBalance(s.today()))},
                     {"fund_account", c.account->fundAccount},
                     {"hand_flag", "0"},
                     {"high_amount", "1000000"},
                     {"income_balance", "0.00"},
                     {"last_price", securityPriceText(*sec, q.latest)},
                     {"low_amount", std::to_string(sec->hand)},
                     {"money_type", c.account->moneyType},
                     {"stock_account", account.empty() && holder ? holder->stockAccount : account},
                     {"stock_code", sec->code},
                     {"stock_interest", "0.00"},
                     {"stock_name", sec->name},
                     {"stock_type", "0"},
                     {"transmit_amount", "0"},
                     {"up_price", securityPriceText(*sec, q.limitUp)}});
}

// The three filters are optional and combine: an empty one lets everything through, and a row must
// pass those that are given.
Answer positions(CounterService& s, const Request& r, Caller& c) {
    const std::string exchange = field(r, "exchange_type");
    const std::string account = field(r, "stock_account");
    const std::string code = field(r, "stock_code");
    std::vector<CounterRow> rows;
    for (const auto& p : c.account->positions) {
        // An emptied position may stay in the account's list and is hidden here. One with shares
        // still frozen is shown, even if its current amount is 0.
        if (p.current == 0 && p.frozen == 0) continue;
        // Money lent by reverse repo is no holding (an older state may keep it as one).
        if (isRepoCode(p.exchangeType, p.code)) continue;
        if (!exchange.empty() && p.exchangeType != exchange) continue;
        if (!account.empty() && p.stockAccount != account) continue;
        if (!code.empty() && p.code != code) continue;
        rows.push_back(positionRow(s, *c.account, p));
    }
    // The names come from an empty position sent through positionRow, which also runs its price
    // lookups. Those have to cope with an empty code.
    return s.rows(r, counterPage(r, std::move(rows)),
                  counterColumnsOf(positionRow(s, FundAccount{}, Position{})));
}

// Adapts answerCapital, which works on an account, to the caller that the function table passes.
Answer capital(CounterService& s, const Request& r, Caller& c) {
    return answerCapital(s, r, *c.account);
}

// Today's orders (401; "1" in action_in: only those that can still be cancelled), or those of a
// date range (421).
Answer orders(CounterService& s, const Request& r, Caller& c, bool history) {
    const bool cancellable = field(r, "action_in") == "1";
    const uint32_t today = s.today();
    std::vector<CounterRow> rows;
    for (const auto& o : c.account->orders) {
        // The date rule depends on the list: a history takes the range from the request, and
        // today's list needs the exact day. The condition is written as a reason to skip, hence
        // the negated range test.
        if (history ? !inRequestDateRange(r, o.date) : o.date != today) continue;
        if (cancellable && !o.open()) continue;
        const std::string exchange = field(r, "exchange_type");
        if (!exchange.empty() && o.exchangeType != exchange) continue;
        CounterRow row = orderRow(*c.account, o, priceDecimals(s, o.code));
        // A history row has its date moved to the front. The column list for an empty answer has
        // to follow the same order, which the code after the loop sees to.
        rows.push_back(history ? dateFirst(std::move(row), "entrust_date") : std::move(row));
    }
    if (!history) return s.rows(r, counterPage(r, std::move(rows)), orderColumns());
    // An empty history keeps the order of a full one: the date first.
    std::vector<const char*> columns = orderColumns();
    // Compared as strings, because equal literals need not have the same address. The lambda's `c`
    // is a column name and hides the caller of the same name.
    auto date = std::find_if(columns.begin(), columns.end(),
                             [](const char* c) { return std::string(c) == "entrust_date"; });
    // The rotation brings the date to the front and keeps the order of the others: a, b, date, d
    // becomes date, a, b, d.
    if (date != columns.end()) std::rotate(columns.begin(), date, date + 1);
    return s.rows(r, counterPage(r, std::move(rows)), columns);
}

// Today's orders on the share transfer boards (333).
Answer transferOrders(CounterService& s, const Request& r, Caller& c) {
    const bool cancellable = field(r, "action_in") == "1";
    std::vector<CounterRow> rows;
    for (const auto& o : c.account->orders) {
        // Keeps today's orders whose exchange type is "9" or "A". The rows are the same as in the
        // ordinary order list.
        if (o.date != s.today() || (o.exchangeType != "9" && o.exchangeType != "A")) continue;
        if (cancellable && !o.open()) continue;
        rows.push_back(orderRow(*c.account, o, priceDecimals(s, o.code)));
    }
    return s.rows(r, counterPage(r, std::move(rows)), orderColumns());
}

// Today's deals (402) or those of a date range (411, and the settlement records of 308).
Answer deals(CounterService& s, const Request& r, Caller& c, DealList list) {
    const uint32_t today = s.today();
    std::vector<CounterRow> rows;
    for (const auto& d : c.account->deals) {
        // Only today's list goes by the exact day. The history and the settlement list both take
        // the request's date range.
        if (list != DealList::Today ? !inRequestDateRange(r, d.date) : d.date != today) continue;
        rows.push_back(dealRow(d, priceDecimals(s, d.code)));
        // Adds the settlement columns to the row just pushed, so it has to follow push_back
        // directly.
        if (list == DealList::Settlement) addSettlement(rows.back(), d);
    }
    // Settlement rows have more columns than dealColumns names, so an empty deal is extended by
    // the same helper to get the list. Building it in the same order keeps an empty answer in line
    // with a filled one.
    if (list == DealList::Settlement) {
        CounterRow columns = dealRow(Deal{}, 2);
        addSettlement(columns, Deal{});
        return s.rows(r, counterPage(r, std::move(rows)), counterColumnsOf(columns));
    }
    return s.rows(r, counterPage(r, std::move(rows)), dealColumns());
}

// ---- banks

Answer bankAccounts(CounterService& s, const Request& r, Caller& c) {
    // Goes out in one piece: unlike the transfer records, the bank list is not paged.
    return s.rows(r, bankAccountRows(r, *c.account, "0", true),
                  {"bank_no", "money_type", "bank_account", "bank_name"});
}

// Serves 501 and 418 alike; what makes one of them a history is the date range in its request.
Answer transferRecords(CounterService& s, const Request& r, Caller& c) {
    const std::string serial = field(r, "entrust_no");
    const std::string bankNo = field(r, "bank_no");
    std::vector<CounterRow> rows;
    for (auto& t : c.account->transfers) {
        // The number is compared as text, so "007" does not find record 7. An empty entrust_no
        // finds them all.
        if (!serial.empty() && std::to_string(t.serialNo) != serial) continue;
        if (!bankNo.empty() && t.bankNo != bankNo) continue;
        if (!inRequestDateRange(r, t.date)) continue;
        // The shared columns come from the helper, and this answer's own are appended after them.
        // showPendingRecord runs last because it works on the finished row.
        CounterRow row = transferRecordRow(r, c, t);
        row.insert(row.end(), {{"entrust_name", transferEntrustName(t)},
                               {"business_type", t.direction},
                               {"entrust_status", t.status},
                               {"source_flag", "1"},
                               {"bank_error_info", t.info}});
        showPendingRecord(t, row);
        rows.push_back(std::move(row));
    }
    // The three names give an answer without records its columns.
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"entrust_no", "occur_balance", "entrust_time"});
}

// ---- credit freezes of collateral (711, 718), kept in the account's own state

Answer creditFreeze(CounterService& s, const Request& r, Caller& c, bool& changed) {
    // Blocks shares of one holding and notes the block under a new serial number, by which
    // creditUnfreeze finds it again. The position's `frozen` and the noted amounts have to move
    // together, or a later release would take off more or less than was blocked.
    FundAccount& a = *c.account;
    const std::string exchange = field(r, "exchange_type");
    const std::string account = field(r, "stock_account");
    // The shareholder account must belong to the caller's fund account on the exchange named.
    // Without a match nothing further is read.
    if (!a.shareholder(exchange, account)) {
        return s.refuse(r, kCounterNotYourAccount, "股东账号" + account + "不属于该资金账号");
    }
    auto amount = parseQuantity(field(r, "occur_amount"));
    if (!amount || *amount <= 0) return s.refuse(r, kCounterBadAmount, "冻结数量不正确");
    Position* p = a.position(account, field(r, "stock_code"));
    // Measured against what is free today, not against the whole holding: with 500 held and 300
    // free, a freeze of 400 is refused.
    if (!p || p->enable(s.today()) < *amount) {
        return s.refuse(r, kCounterNotEnoughShares, "可用数量不足");
    }
    // The state is first touched here, after the last check, so a refused freeze uses up no serial
    // number and leaves no record.
    p->frozen += *amount;
    const int64_t serial = s.state().nextSerialNo++;
    // The key is the serial number as text, since JSON object keys are strings. The amount is
    // stored as a number, which creditUnfreeze reads back as a 64-bit integer.
    a.extra["credit_freezes"][std::to_string(serial)] = {
        {"stock_account", account}, {"stock_code", p->code}, {"amount", *amount}};
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(serial)}});
}

Answer creditUnfreeze(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    const std::string serial = field(r, "serial_no");
    // The subscript adds a null entry when the account has had no freeze yet. The is_object test
    // then refuses the request before the entry is searched.
    auto& freezes = a.extra["credit_freezes"];
    if (!freezes.is_object() || !freezes.contains(serial)) {
        return s.refuse(r, kCounterUnknownOrder, "冻结流水" + serial + "不存在");
    }
    auto amount = parseQuantity(field(r, "cancel_amount"));
    // A record without an amount counts as 0, so that any positive cancel amount is too large and
    // gets refused.
    const int64_t held = freezes[serial].value("amount", int64_t{0});
    if (!amount || *amount <= 0 || *amount > held) {
        return s.refuse(r, kCounterBadAmount, "解冻数量不正确");
    }
    Position* p = a.position(freezes[serial].value("stock_account", std::string()),
                             freezes[serial].value("stock_code", std::string()));
    // If the holding is gone there is nothing to release. The request is refused like an unknown
    // serial number, and the record stays as it is.
    if (!p) return s.refuse(r, kCounterUnknownOrder, "冻结流水" + serial + "不存在");
    p->frozen -= *amount;
    // A freeze can be released in parts. Of 500, a release of 200 leaves 300 under the same
    // number; a release of the 300 then removes the record, and the number is unknown from then
    // on.
    if (*amount == held) {
        freezes.erase(serial);
    } else {
        freezes[serial]["amount"] = held - *amount;
    }
    changed = true;
    return s.row(r, {{"serial_no", serial},
                     {"current_amount", std::to_string(p->current)},
                     {"enable_amount", std::to_string(p->enable(s.today()))}});
}

// ---- suitability

struct Question {
    // Compared as text with the first part of each answer in scoreOf.
    const char* no;
    const char* text;
    // A choice's id is its place in the list, so reordering the choices changes what an id in an
    // answer means.
    std::vector<std::pair<const char*, int32_t>> choices;  // text, score; ids are "1", "2"...
};

// The one table behind both questionnaires, the securities one and the fund one, and behind the
// scoring of their answers. With three questions scored 1, 3 or 5, a full set of single answers
// adds up to between 3 and 15. A question added here is also demanded by scoreOf, and the new
// range has to suit riskLevelOfScore.
const std::vector<Question>& questionnaire() {
    static const std::vector<Question> q = {
        {"1", "您的投资经验有多少年?", {{"没有经验", 1}, {"一至五年", 3}, {"五年以上", 5}}},
        {"2",
         "您能承受的最大亏损是多少?",
         {{"不能亏损", 1}, {"百分之十以内", 3}, {"百分之三十以上", 5}}},
        {"3", "您的投资目标是什么?", {{"保本", 1}, {"稳健增值", 3}, {"追求高收益", 5}}},
    };
    return q;
}

std::string levelName(int32_t level) {
    return customerRiskName(level);
}

int32_t levelOfScore(int32_t score) {
    return riskLevelOfScore(score);
}

// A scored or chosen level goes into the customer's risk record, valid for a year.
void recordLevel(CounterService& s, Caller& c, int32_t level, bool scored) {
    // Starts from the stored record, so the fields not set below keep their values.
    FundRiskRecord record = fundRiskRecord(*c.account);
    record.assessed = true;
    record.level = level;
    // `scored` is the ceiling that setLevel tests against, so a level chosen by hand must not
    // replace it. After a scored 5, a customer who picks 2 can still go back to 5; with the
    // ceiling overwritten, 2 would be the new limit.
    if (scored) record.scored = level;
    record.opStatus = "1";
    // Dates are numbers of the form yyyymmdd, so adding 10000 moves the year on by one: 20240315
    // becomes 20250315.
    record.validDate = dateText(s.today() + 10000);
    storeFundRiskRecord(*c.customer, *c.account, record);
}

// The scores of the choices a questionnaire answer names, by the counter's own table: "no,
// choice[,...]" per question, questions separated by ";" (the client's texts and scores between
// them are not trusted). None when a question is missing or a choice unknown.
std::optional<int32_t> scoreOf(const std::string& answers, bool withTexts) {
    int32_t score = 0;
    // A set, so that the test at the end counts different questions and not segments.
    std::set<std::string> answered;
    size_t at = 0;
    // Takes one segment per round, up to the next ";" or the end of the text. A ";" at the very
    // end leaves nothing to read and ends the loop.
    while (at < answers.size()) {
        size_t end = answers.find(';', at);
        if (end == std::string::npos) end = answers.size();
        std::vector<std::string> parts;
        std::string part;
        // Splits by hand and keeps empty parts. The choice is found by its place, so dropping an
        // empty text before it would shift it.
        for (size_t i = at; i < end; ++i) {
            if (answers[i] == ',') {
                parts.push_back(part);
                part.clear();
            } else {
                part += answers[i];
            }
        }
        // The last part has no comma after it and is pushed here. Even an empty segment thus gives
        // one part, an empty one.
        parts.push_back(part);
        at = end + 1;
        // Skips segments too short to name a question and a choice, such as the gap in ";;". A
        // question lost this way is caught by the count at the end.
        if (parts.size() < 2 || parts[0].empty()) continue;
        // Fund answers: no, text, choice, text, score, remark; others: no, choice, score.
        const std::string choice = withTexts ? (parts.size() > 2 ? parts[2] : "") : parts[1];
        const Question* q = nullptr;
        for (const auto& each : questionnaire()) {
            if (parts[0] == each.no) q = &each;
        }
        auto id = parseQuantity(choice);
        // `q` is null for an unknown question number. The id is tested against 1 before the cast
        // to size_t, because a negative one would turn into a huge number there.
        if (!q || !id || *id < 1 || static_cast<size_t>(*id) > q->choices.size())
            return std::nullopt;
        // Ids start at 1 and indexes at 0. Choice 2 of question "1" adds 3, whatever score the
        // client sent with it.
        score += q->choices[static_cast<size_t>(*id - 1)].second;
        answered.insert(parts[0]);
    }
    // "1,2,3;2,1,1;3,3,5" names three questions and scores 3 + 1 + 5 = 9. Without its last segment
    // it gives no score at all, so an unfinished form is not taken for a cautious investor's.
    if (answered.size() != questionnaire().size()) return std::nullopt;
    return score;
}

// Sends one row per choice, not per question: three questions with three choices make nine rows,
// and a question's text is repeated in its three.
Answer questions(CounterService& s, const Request& r, bool fund) {
    std::vector<CounterRow> rows;
    for (const auto& q : questionnaire()) {
        for (size_t i = 0; i < q.choices.size(); ++i) {
            // Counts from 1, to match the id that scoreOf takes 1 from.
            const std::string id = std::to_string(i + 1);
            const std::string score = std::to_string(q.choices[i].second);
            // Both kinds have the same questions and differ in the names of their columns; the
            // fund one also carries a test number and name.
            if (fund) {
                rows.push_back({{"qu_code", q.no},
                                {"qu_text", q.text},
                                {"question_kind", "0"},
                                {"remark", ""},
                                {"qu_choice", id},
                                {"choice_text", q.choices[i].first},
                                {"choice_score", score},
                                {"test_no", "1"},
                                {"test_name", "基金风险测评"}});
            } else {
                rows.push_back({{"question_no", q.no},
                                {"question_text", q.text},
                                {"question_kind", "0"},
                                {"question_remark", ""},
                                {"question_choice", id},
                                {"choice_text", q.choices[i].first},
                                {"choice_score", score},
                                {"remark", ""}});
            }
        }
    }
    // No column list and no paging: the questionnaire is fixed and not empty, so there are rows to
    // take the columns from.
    return s.rows(r, rows);
}

Answer submitQuestions(CounterService& s, const Request& r, Caller& c, bool& changed) {
    // Passing false selects the short form, in which the choice follows the question number
    // directly. An incomplete or unknown answer is refused before the customer's level is touched.
    auto score = scoreOf(field(r, "batch_entrust_info"), false);
    if (!score) return s.refuse(r, kCounterBadRequest, "问卷答案不完整或有误");
    const int32_t level = levelOfScore(*score);
    // Passing true makes this level the new ceiling for a choice by hand, whether it is higher or
    // lower than the last one.
    recordLevel(s, c, level, true);
    changed = true;
    return s.row(r, {{"corp_risk_level", std::to_string(level)},
                     {"total_score", std::to_string(*score)},
                     {"update_flag", "0"},
                     {"invest_advice", ""},
                     {"remark", ""}});
}

// Sets the customer's one risk level as the request's column gives it.
Answer setLevel(CounterService& s, const Request& r, Caller& c, bool& changed, const char* column) {
    auto level = parseQuantity(field(r, column));
    // Accepts 1, 2, 3, 5 and 6. Text that is not a number leaves `level` empty and is refused here
    // too, before it is dereferenced.
    if (!level || *level < 1 || *level > 6 || *level == 4)
        return s.refuse(r, kCounterBadRequest, "风险等级不正确");
    // A level chosen by hand never lies above the one the questionnaire scored.
    if (*level > fundRiskRecord(*c.account).scored)
        return s.refuse(r, kCounterBadRequest, "所选风险等级高于风险测评结果");
    // The value is known to lie between 1 and 6, so the cast loses nothing. Passing false keeps
    // the scored ceiling.
    recordLevel(s, c, static_cast<int32_t>(*level), false);
    changed = true;
    return s.row(r, {});
}

Answer suitableCheck(CounterService& s, const Request& r, Caller& c) {
    Answer refusal;
    // The lookup serves to refuse an unknown security; the level asked for below does not depend
    // on which one it is.
    if (!counterSecurity(s, r, &refusal)) return refusal;
    const int32_t need = 3;  // every share of the fixture asks for a balanced investor
    // A level that is too low is reported in the row, by a flag of "0", and is not a refusal.
    // Level 3 itself already passes.
    return s.row(r, {{"corp_risk_level", std::to_string(c.customer->riskLevel)},
                     {"corp_risklevel_name", c.customer->riskLevelName},
                     {"elig_risk_level", std::to_string(need)},
                     {"elig_risklevel_name", levelName(need)},
                     {"elig_riskmatch_flag", c.customer->riskLevel >= need ? "1" : "0"},
                     {"entrust_no", ""}});
}

// The fund questionnaire and the fund pages set the customer's one risk level too.
Answer submitFundQuestions(CounterService& s, const Request& r, Caller& c, bool& changed) {
    // Passing true selects the fund form, in which the question's text stands between its number
    // and the choice. The choice is therefore the third part, not the second.
    auto score = scoreOf(field(r, "CommBatchEntrustInfo"), true);
    if (!score) return s.refuse(r, kCounterBadRequest, "问卷答案不完整或有误");
    const int32_t level = levelOfScore(*score);
    // Writes the same record as the securities questionnaire, so whichever of the two was answered
    // last sets the level and its ceiling.
    recordLevel(s, c, level, true);
    changed = true;
    return s.row(r, {{"answer_date", dateText(s.today())},
                     {"client_risklevel", std::to_string(level)},
                     {"client_risklevel_name", levelName(level)},
                     {"fund_account", c.account->fundAccount},
                     {"remark", ""},
                     {"total_score", std::to_string(*score)},
                     {"update_flag", "0"}});
}

// ---- agreements and rights

Answer signBoard(CounterService& s, const Request& r, Caller& c, bool& changed,
                 const char* agreement, char right) {
    // batch_info: the exchange type and the shareholder account, joined by a comma.
    const std::string info = field(r, "batch_info");
    // Only the first comma splits: "1,A123" gives exchange type "1" and account "A123".
    const size_t comma = info.find(',');
    // The test for a missing comma has to come first. With npos, `comma + 1` would wrap to 0, and
    // the whole text would be taken for both the type and the account.
    if (comma == std::string::npos ||
        !c.account->shareholder(info.substr(0, comma), info.substr(comma + 1))) {
        Answer a = s.refuse(r, kCounterNotYourAccount, "股东账号不属于当前客户");
        return a;
    }
    // Signing leaves two marks on the customer: the agreement's name and a letter in the rights.
    // The agreement goes to the customer, not to the shareholder account named, so one signature
    // covers the customer's other accounts too.
    c.customer->agreements.insert(agreement);
    // The letter is added if it is missing, so that signing again does not repeat it in the text
    // sent to the client.
    if (c.customer->clientRights.find(right) == std::string::npos)
        c.customer->clientRights += right;
    changed = true;
    return s.row(r, {{"error_code", "0"}, {"error_result", "协议签署成功"}});
}

Answer addRights(CounterService& s, const Request& r, Caller& c, bool& changed) {
    const std::string rights = field(r, "client_rights");
    if (rights.empty()) return s.refuse(r, kCounterBadRequest, "权限不能为空");
    // Rights are single letters in one text, and this call can add but not remove them: "aj" given
    // to a customer with "ab" leaves "abj". A letter repeated in the request is added once,
    // because the search sees the letters already appended.
    for (char right : rights) {
        if (c.customer->clientRights.find(right) == std::string::npos) {
            c.customer->clientRights += right;
        }
    }
    changed = true;
    return s.row(r, {});
}

Answer userInfo(CounterService& s, const Request& r, Caller& c) {
    // The customer's one telephone number fills both phone columns. The address, the birthday and
    // the group are the same for each customer.
    const Customer& u = *c.customer;
    return s.row(r, {{"client_name", u.name},
                     {"client_id", u.clientId},
                     {"branch_no", u.branchNo},
                     {"id_kind", u.idKind},
                     {"id_no", u.idNo},
                     {"phonecode", u.telephone},
                     {"mobiletelephone", u.telephone},
                     {"organ_prop", "0"},
                     {"address", "模拟市模拟路1号"},
                     {"birthday", "19800101"},
                     {"client_group", "1"},
                     {"corp_risk_level", std::to_string(u.riskLevel)},
                     {"corp_risklevel_name", u.riskLevelName},
                     {"corp_end_date", u.riskEndDate}});
}

// Electronic contracts of funds: the contracts signed, by fund code, in the customer's
// agreements, then every cash fund's, signed ("0") or not ("1"); each dated (init_date,
// curr_time) at the moment it was signed or ended, whenever it is asked for.
Answer contracts(CounterService& s, const Request& r, Caller& c, bool& changed) {
    std::vector<CounterRow> rows;
    // Appends one contract's row. The two loops below share it, so that signed contracts and cash
    // funds have the same columns and differ in company, type and status.
    auto add = [&](const std::string& code, const std::string& company,
                   const std::string& companyName, const char* type, const std::string& status) {
        // The lookup gets the `changed` flag because asking for a contract's moment can itself
        // alter the account. That is why this query stands in the function table with the flag,
        // not wrapped in counterQuery.
        const ContractMoment signedAt = fundContractMoment(s, *c.account, code, &changed);
        rows.push_back({{"branch_no", c.customer->branchNo},
                        {"fund_account", c.account->fundAccount},
                        {"fund_code", code},
                        {"fund_company", company},
                        {"position_str", code},
                        {"charge_type", "0"},
                        {"client_id", c.customer->clientId},
                        {"client_type", "0"},
                        {"company_name", companyName},
                        {"curr_date", dateText(s.today())},
                        {"curr_time", timeText(signedAt.time)},
                        {"econtract_no", "EC" + code},
                        {"init_date", dateText(signedAt.date)},
                        {"id_kind", c.customer->idKind},
                        {"id_no", c.customer->idNo},
                        {"last_name", c.customer->name},
                        {"remark", ""},
                        {"status", "1"},
                        {"stock_account", ""},
                        {"stock_name", ""},
                        {"trans_account", ""},
                        {"ofcash_status", status},
                        {"ofund_type", type}});
    };
    for (const auto& a : c.customer->agreements) {
        // The prefix "econtract:" has ten characters, so substr(10) is the fund code:
        // "econtract:000001" gives "000001". rfind from position 0 is a test for the prefix. Cash
        // funds are passed over because the next loop lists them, signed or not, and they would
        // otherwise appear twice.
        if (a.rfind("econtract:", 0) != 0 || findCashFund(a.substr(10))) continue;
        add(a.substr(10), "99", "模拟基金", "0", "0");
    }
    // Lists the whole cash fund catalogue, since the client offers unsigned funds for signing from
    // these rows. The type "m" tells them from the "0" of the contracts above.
    for (const CashFund& f : cashFunds())
        add(f.code, f.company, f.companyName, "m", cashFundContractStatus(*c.customer, f.code));
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"fund_code", "fund_company", "econtract_no"});
}

Answer signContract(CounterService& s, const Request& r, Caller& c, bool& changed) {
    const std::string code = field(r, "fund_code");
    // The code becomes part of an agreement's name, so an empty or overlong one is refused before
    // anything is stored. It is not looked up, except among the cash funds.
    if (code.empty() || code.size() > 12) return s.refuse(r, kCounterBadRequest, "基金代码不正确");
    // Stands before the cash fund branch, so the notice has to be confirmed for ending a contract
    // as well as for signing one.
    if (field(r, "sign_risk_notice") != "1") {
        return s.refuse(r, kCounterNoRight, "须先阅读并确认风险揭示书");
    }
    // A cash fund's contract is terminated with ofcash_status "1", signed otherwise.
    if (const CashFund* cash = findCashFund(code)) {
        // A cash fund's company is known from the catalogue and must match. For other funds the
        // company is recorded as the request gives it.
        if (field(r, "fund_company") != cash->company)
            return s.refuse(r, kCounterBadRequest, "基金公司与产品不符");
        const bool terminate = field(r, "ofcash_status") == "1";
        // Status "0" means signed. Ending a contract that is not signed is refused, while signing
        // one that is signed already goes through and is recorded again.
        if (terminate && cashFundContractStatus(*c.customer, code) != "0")
            return s.refuse(r, kCounterBadRequest, "该基金电子合同未签署，无法解约");
        // The customer's agreement and the account's record of the moment are set one after the
        // other with the same value. `contracts` reads its status from the first and its date from
        // the second, so they must not part.
        setCashFundContractSigned(*c.customer, code, !terminate);
        recordFundContract(s, *c.account, code, cash->company, !terminate);
        changed = true;
        // Takes the next number from the same counter as the credit freezes, so a contract and a
        // freeze do not share a serial number.
        return s.row(r, {{"serial_no", std::to_string(s.state().nextSerialNo++)}});
    }
    // Uses the prefix that `contracts` searches for and cuts off, so the two have to change
    // together. Other than for a cash fund, there is no way here to end the contract.
    c.customer->agreements.insert("econtract:" + code);
    recordFundContract(s, *c.account, code, field(r, "fund_company"), true);
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(s.state().nextSerialNo++)}});
}

Answer contractText(CounterService& s, const Request& r) {
    const std::string code = field(r, "fund_code");
    // The code is not looked up: any text but an empty one gets the sample contract with the code
    // filled in.
    if (code.empty()) return s.refuse(r, kCounterBadRequest, "基金代码不能为空");
    return s.row(r, {{"fund_code", code},
                     {"content", "基金" + code + "电子合同(模拟)"},
                     {"instruction", "请仔细阅读合同条款"},
                     {"risk_note", "基金投资有风险"}});
}

// ---- the function table

using Function = CounterFunction;

// The columns of the order request 302. The list is made when the program starts, so functions()
// must not be called from another file's static initialiser, where it might still be empty.
const std::vector<const char*> kOrderColumns = {
    "exchange_type", "stock_account",  "stock_code", "entrust_price", "entrust_bs",
    "entrust_prop",  "entrust_amount", "seat_no",    "confirm_flag",  "elig_riskmatch_flag",
    "entrust_type",  "bank_no",        "batch_no",   "client_rights"};

// Builds the table of the counter's functions: number, column rule, handler and the name of the
// business. Handlers that can alter the state take the `changed` flag, and those without that
// parameter are wrapped in counterQuery or in a lambda that ignores it. The login, 200, is not in
// the table, as registerStockCounter sets it up on its own. The table is returned by value, so a
// caller can adjust its copy.
std::vector<Function> functions() {
    using S = CounterService;
    using R = const Request&;
    using C = Caller&;
    return {
        // Orders, positions and accounts.
        {302,
         counterColumns(kOrderColumns,
                        {"exchange_type", "stock_code", "entrust_bs", "entrust_amount"}),
         placeStockOrder, "委托"},
        {304,
         counterColumns({"exchange_type", "stock_account", "entrust_no", "batch_flag"},
                        {"entrust_no"}),
         cancelStockOrder, "撤单"},
        {301,
         counterColumns({"exchange_type", "stock_account", "stock_code", "entrust_price",
                         "entrust_prop", "entrust_bs", "corp_risk_level", "bk_enable_balance"},
                        {"exchange_type", "stock_code"}),
         counterQuery(buyable), "可买"},
        {300,
         counterColumns({"exchange_type", "stock_account", "stock_code", "entrust_prop",
                         "entrust_price", "entrust_bs"},
                        {"exchange_type", "stock_code"}),
         counterQuery(sellable), "可卖"},
        {403, anyCounterColumns(), counterQuery(positions), "持仓"},
        {405, anyCounterColumns(), counterQuery(capital), "资金"},
        {407, anyCounterColumns(), counterQuery(answerShareholders), "股东账号"},
        {401, anyCounterColumns(), [](S& s, R r, C c, bool&) { return orders(s, r, c, false); },
         "当日委托"},
        {402, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return deals(s, r, c, DealList::Today); }, "当日成交"},
        {411, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return deals(s, r, c, DealList::History); }, "历史成交"},
        {412, anyCounterColumns(), counterQuery(answerMoneyJournal), "资金流水"},
        // Banks.
        {452, counterColumns({"bank_no", "money_type"}),
         [](S& s, R r, C c, bool&) { return bankAccounts(s, r, c); }, "银行账户"},
        {500,
         counterColumns({"bank_no", "money_type", "transfer_direction", "occur_balance",
                         "bank_password", "fund_password"},
                        {"bank_no", "transfer_direction", "occur_balance"}),
         [](S& s, R r, C c, bool& ch) {
             // The money passed on is fetchBalance for the day, the figure that sellable reports
             // as fetch_balance. It is not the enable_balance that buyable divides by the price.
             return answerBankTransfer(s, r, c, ch, "entrust_no",
                                       c.account->fetchBalance(s.today()), "转账成功");
         },
         "银证转账"},
        {502,
         counterColumns({"bank_no", "money_type", "bank_password", "fund_password"}, {"bank_no"}),
         [](S& s, R r, C c, bool& ch) {
             // The query is recorded, so that its serial number finds the balance later.
             return answerBankBalance(s, r, c, ch, true, "Q", "查询成功");
         },
         "银行余额"},
        {501, anyCounterColumns(), counterQuery(transferRecords), "转账流水"},
        {9601, counterColumns({"action_in", "zk_license", "bank_no", "money_type"}),
         counterQuery(answerMultiBankAccounts), "多银行账户"},
        {9602,
         counterColumns({"action_in", "zk_license", "money_type", "request_num", "position_str"}),
         counterQuery(answerMultiFundInfo), "多资金账户"},
        {9603,
         counterColumns({"action_in", "bank_no", "fund_account_d", "fund_account_s", "zk_license",
                         "money_type", "occur_balance"},
                        {"fund_account_d", "fund_account_s", "occur_balance"}),
         answerMultiTransfer, "资金归集"},
        // Collateral freezes for the credit account.
        {711,
         counterColumns({"exchange_type", "occur_amount", "remark", "stock_account", "stock_code",
                         "valid_date"},
                        {"exchange_type", "occur_amount", "stock_account", "stock_code"}),
         creditFreeze, "担保品冻结"},
        {718,
         counterColumns({"cancel_amount", "occur_date", "remark", "serial_no"},
                        {"cancel_amount", "serial_no"}),
         creditUnfreeze, "担保品解冻"},
        // Passwords, customer records, suitability and agreements.
        {201,
         counterColumns({"old_password", "new_password", "new_password_check", "password_type",
                         "identity_type"},
                        {"new_password", "new_password_check", "password_type"}),
         changeCounterPassword, "修改密码"},
        {415, counterColumns({}), counterQuery(userInfo), "客户资料"},
        {207, counterColumns({"client_rights"}, {"client_rights"}), addRights, "增加权限"},
        {311, counterColumns({"exchange_type", "stock_account", "stock_code"}, {"stock_code"}),
         counterQuery(suitableCheck), "适当性检查"},
        {240, counterColumns({"corp_risk_level", "dyn_pwd", "remark"}, {"corp_risk_level"}),
         [](S& s, R r, C c, bool& ch) { return setLevel(s, r, c, ch, "corp_risk_level"); },
         "设置风险等级"},
        {28339, counterColumns({"dyn_pwd", "organ_flag"}),
         [](S& s, R r, C, bool&) { return questions(s, r, false); }, "风险测评问卷"},
        {28340,
         counterColumns({"batch_entrust_info", "batch_entrust_info_head", "dyn_pwd"},
                        {"batch_entrust_info"}),
         submitQuestions, "提交风险测评"},
        {28308,
         counterColumns(
             {"client_type", "organ_flag", "trans_account", "stock_account", "risk_flag",
              "fund_company", "fund_code", "dividend_flag", "charge_type", "balance", "amount"},
             {}, {"branch_no", "amount"}),
         [](S& s, R r, C, bool&) { return questions(s, r, true); }, "基金风险问卷"},
        {28307, counterColumns({"CommBatchEntrustInfo", "organ_flag"}, {"CommBatchEntrustInfo"}),
         submitFundQuestions, "提交基金风险测评"},
        {262, counterColumns({"batch_info", "remark"}, {"batch_info"}),
         [](S& s, R r, C c, bool& ch) { return signBoard(s, r, c, ch, "delist", 'j'); },
         "退市整理板协议"},
        {264, counterColumns({"batch_info"}, {"batch_info"}),
         [](S& s, R r, C c, bool& ch) { return signBoard(s, r, c, ch, "risk", 'y'); },
         "风险警示板协议"},
        {7439, counterColumns({"fund_code", "fund_company", "position_str", "request_num"}),
         contracts, "电子合同"},
        {7437,
         counterColumns(
             {"fund_code", "fund_company", "charge_type", "sign_risk_notice", "address", "postcode",
              "email", "home_tel", "mobiletelephone", "remark", "ofcash_status"},
             {"fund_code"}),
         signContract, "签署电子合同"},
        {28016, counterColumns({"fund_code"}, {"fund_code"}),
         [](S& s, R r, C, bool&) { return contractText(s, r); }, "电子合同内容"},
        // Third board: the board fixture's securities and intention quotes.
        {332,
         counterColumns({"exchange_type", "stock_account", "stock_code", "entrust_price",
                         "entrust_amount", "entrust_bs", "entrust_prop", "confer_no", "oppo_seatno",
                         "seat_no", "is_check_low", "batch_no"},
                        {"exchange_type", "stock_code", "entrust_bs", "entrust_amount"}),
         answerThirdBoardOrder, "三板委托"},
        {334,
         counterColumns({"exchange_type", "stock_account", "entrust_no", "batch_flag"},
                        {"entrust_no"}),
         cancelStockOrder, "三板撤单"},
        // Open-end funds' information, from the catalogue.
        {7413, anyCounterColumns(), counterQuery(fundQuoteInfo), "基金信息"},
        {7603, anyCounterColumns(),
         [](S& s, R r, C c, bool& ch) { return answerFundGroupOrder(s, r, c, ch, true); },
         "基金合并"},
        {7604, anyCounterColumns(),
         [](S& s, R r, C c, bool& ch) { return answerFundGroupOrder(s, r, c, ch, false); },
         "基金分拆"},
        {7610, anyCounterColumns(), answerFundGroupAmounts, "基金可分拆合并数量"},
        // The rest of the trade menu's query tables: histories of the date range, and the lists
        // of businesses the customer holds nothing of.
        {421, anyCounterColumns(), [](S& s, R r, C c, bool&) { return orders(s, r, c, true); },
         "历史委托"},
        {308, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return deals(s, r, c, DealList::Settlement); }, "交割单"},
        {418, anyCounterColumns(), counterQuery(transferRecords), "历史转账"},
        {333, anyCounterColumns(), counterQuery(transferOrders), "转让委托"},
        {406, anyCounterColumns(), counterQuery(answerNewShareNumbers), "配号查询"},
        {414, anyCounterColumns(), counterQuery(answerNewShareWins), "中签查询"},
        {408, anyCounterColumns(), counterQuery(answerRepoContracts), "回购查询"},
        {6177, anyCounterColumns(), answerThirdBoardQuotes, "转让行情"},
        {9604, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return answerMultiTransferRecords(s, r, c, false); },
         "多银行转账流水"},
        {9605, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return answerMultiTransferRecords(s, r, c, true); },
         "多银行历史转账"},
    };
}

}  // namespace

const std::vector<int32_t>& stockCounterFunctions() {
    // The lambda runs once, at the first call, and later calls return the same list. The inner
    // `ids` is its own variable, not the static one being made.
    static const std::vector<int32_t> ids = [] {
        // The login's number is given separately because functions() does not contain it.
        std::vector<int32_t> ids = counterFunctionIds(200, functions());
        // The businesses registered over the table answer on the counter too.
        for (const auto& more : {fundTradingFunctions(), etfFunctionIds(), quotedRepoFunctionIds(),
                                 cashProductFunctionIds()})
            for (int32_t id : more)
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        // A number that stands both in the table and in one of the added lists was taken once, so
        // the list has no repeats from there.
        return ids;
    }();
    return ids;
}

void registerStockCounter(HandlerRegistry& registry, Service service) {
    // The login lambda keeps this plain pointer, so the service has to outlive the handler
    // registered with it.
    CounterService* s = service.get();
    // The login is registered apart from the table because it is what finds the caller: its lambda
    // ignores the Caller it is given, and answerCounterLogin looks up the customer from the
    // request.
    registry.on(kStockCounter, 200,
                counterHandler(service, kStockCounter,
                               counterColumns({"account_content", "input_content", "content_type",
                                               "commpassword", "comm_pwd", "dyn_pwd", "machinecode",
                                               "mob_ck_code", "terminal_way"},
                                              {"account_content", "password"}),
                               false, [s](const Request& r, Caller&, bool& changed) {
                                   return answerCounterLogin(*s, r, kStockCounter, changed);
                               }));
    // A copy of its own, so the change to 201 below does not reach the table that
    // stockCounterFunctions reads.
    std::vector<Function> list = functions();
    for (auto& f : list) {
        // The older password page sends the current password of the kind it changes in
        // `password`, which is not always the trade password.
        if (f.id == 201) f.columns.tradePassword = false;
    }
    // The column rules go in with the list, so the change to 201 has to be made before this call.
    registerCounterFunctions(registry, service, kStockCounter, list);
    // The ETF businesses have a registration of their own and are not part of `list`;
    // stockCounterFunctions adds their numbers separately. A function added there has to appear in
    // both places.
    registerEtfFunctions(registry, service);
}

}  // namespace sim
