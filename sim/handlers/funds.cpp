// The open-end fund business of the stock counter and the access service's fund list.
#include "sim/handlers/funds.h"

#include <algorithm>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/prices.h"

namespace sim {

namespace {

// Answers fund requests from a customer's risk record, the fund catalogue and the account's books.
// Risk queries and orders both go through riskVerdict, so what tradeRisk reports and what
// fundOrder enforces come from one rule. An order runs through its checks first and only then
// credits shares, books a ticket and moves the money under the ticket's number. The customer
// functions are registered through the stock counter's registrar and report through changed
// whether they altered the state. The access service's list has no customer: it takes the service
// lock itself and reads only the catalogue.
constexpr int32_t kAccessService = 104;
constexpr int32_t kFundList = 652;
// Refusal codes of fundOrder. The header's kFundRiskRefused continues the run with 3204, so a
// further code has to start after that.
constexpr int32_t kFundClosed = 3201;
constexpr int32_t kFundNoAccount = 3202;
constexpr int32_t kFundNoContract = 3203;

// The columns of the fund packets laid out with their defaults.
const std::vector<const char*> kFundColumns = {
    "password",    "op_entrust_way", "branch_no", "trans_account", "stock_account",
    "risk_flag",   "fund_company",   "fund_code", "fund_account",  "dividend_flag",
    "charge_type", "balance",        "amount",    "client_id"};

// What a request to the access service may never carry: it travels over plain TCP.
const std::vector<const char*> kSecrets = {"password",   "SessionNo",  "UserCode",
                                           "UserParam1", "UserParam2", "UserParam3"};

// Turns a non-negative count of hundredths into text with two decimals: 75769 gives "757.69" and 5
// gives "0.05".
std::string hundredthsText(int64_t hundredths) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}

// Dates are yyyymmdd numbers, so adding 10000 raises the year alone: 20250314 becomes 20260314.
uint32_t yearLater(uint32_t date) {
    return date + 10000;
}

// The validity is worked out against today on each call, so a record expires without being
// rewritten. The stored status is shown only while the assessment is valid; an expired one still
// shows its level, an unassessed one shows level 0.
CounterRow riskRow(CounterService& s, const Caller& c) {
    const FundRiskRecord record = fundRiskRecord(*c.account);
    const bool valid = fundRiskValid(record, s.today());
    std::string status = record.opStatus;
    // Never assessed: "0"; an assessment past its date: "3".
    if (!record.assessed)
        status = "0";
    else if (!valid)
        status = "3";
    return {{"fund_account", c.account->fundAccount},
            {"client_id", c.customer->clientId},
            {"client_name", c.customer->name},
            {"client_risklevel", std::to_string(record.assessed ? record.level : 0)},
            {"client_risklevel_name", customerRiskName(record.assessed ? record.level : 0)},
            {"valid_date", record.validDate},
            {"valid_flag", valid ? "1" : "0"},
            {"op_status", status},
            {"end_date", record.validDate},
            {"total_score", ""},
            {"remark", ""}};
}

Answer riskLevelQuery(CounterService& s, const Request& r, Caller& c) {
    return s.row(r, riskRow(s, c));
}

// Level "0" (the unassessed level) asks for the broker's default assessment; any other level only
// at or below the level the customer's questionnaire scored. A request naming no level is refused.
Answer riskLevelSetting(CounterService& s, const Request& r, Caller& c, bool& changed) {
    // A local copy: the refusals below leave the stored record as it was, and nothing is kept
    // until storeFundRiskRecord.
    FundRiskRecord record = fundRiskRecord(*c.account);
    const std::string named = field(r, "client_risklevel");
    if (named.empty()) return s.refuse(r, kCounterBadRequest, "未指定风险等级");
    if (named == "0") {
        // Only a customer with no assessment, or with level 0 or 4, is put on level 1 with status
        // "2". Any other level stays with its status, and the request merely renews its date.
        if (!record.assessed || record.level == 0 || record.level == 4) {
            record.level = 1;
            record.opStatus = "2";
        }
    } else {
        // Levels 1, 2, 3, 5 and 6 can be chosen, up to the scored one: with a score of 3, "2" is
        // taken and "5" is refused.
        auto level = parseQuantity(named);
        if (!level || *level < 1 || *level > 6 || *level == 4)
            return s.refuse(r, kCounterBadRequest, "风险等级不正确");
        if (*level > record.scored)
            return s.refuse(r, kCounterBadRequest, "所选风险等级高于风险测评结果");
        record.level = static_cast<int32_t>(*level);
        record.opStatus = "1";
    }
    // Both branches end here, so a default and a chosen level alike count as assessed and run for
    // a year from today.
    record.assessed = true;
    record.validDate = dateText(yearLater(s.today()));
    storeFundRiskRecord(*c.customer, *c.account, record);
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(s.state().nextSerialNo++)}});
}

// An empty fund_company matches every account. The column names are passed besides the rows
// because a customer with no matching account leaves no row to take them from.
Answer fundAccounts(CounterService& s, const Request& r, Caller& c) {
    const std::string company = field(r, "fund_company");
    std::vector<CounterRow> rows;
    for (const auto& each : fundCompanyAccounts(*c.account)) {
        if (!company.empty() && each.company != company) continue;
        rows.push_back({{"fund_company", each.company},
                        {"stock_account", each.stockAccount},
                        {"trans_account", each.transAccount},
                        {"fund_account", c.account->fundAccount}});
    }
    return s.rows(r, rows, {"fund_company", "stock_account", "trans_account", "fund_account"});
}

// Whether the customer may take the fund's risk: the level the record allows, and the risk flag
// of a mismatch the customer confirmed ("1").
struct RiskVerdict {
    // A mismatch is only ever set together with allowed. The text is empty only when the fund
    // fits; otherwise it holds the reason of a refusal or the question to confirm.
    bool allowed = false;
    bool mismatch = false;
    std::string text;
};
RiskVerdict riskVerdict(CounterService& s, const Caller& c, const FundProduct& fund) {
    const FundRiskRecord record = fundRiskRecord(*c.account);
    RiskVerdict v;
    // The validity comes first: the level of a missing or expired assessment must not be weighed
    // against the fund.
    if (!fundRiskValid(record, s.today())) {
        v.text = record.assessed ? "您的风险测评已过有效期，请重新测评" : "您尚未进行风险测评";
        return v;
    }
    const int32_t capacity = riskCapacity(record.level);
    if (capacity == 0) {
        v.text = "您的风险等级为" + customerRiskName(record.level) + "，不能购买基金";
        return v;
    }
    v.allowed = true;
    // A fund at the capacity itself fits: with capacity 3, level 3 passes and level 4 is a
    // mismatch.
    v.mismatch = fund.riskLevel > capacity;
    if (v.mismatch)
        v.text = "该基金风险等级(" + fund.riskName + ")高于您的风险承受能力(" +
                 customerRiskName(record.level) + ")，是否继续?";
    return v;
}

}  // namespace

std::string fundRiskRefusal(CounterService& s, const Caller& c, const FundProduct& fund,
                            const std::string& riskFlag) {
    const RiskVerdict v = riskVerdict(s, c, fund);
    // Tested before the flag, so confirming with "1" helps only against a mismatch, not against a
    // missing or expired assessment or a level with no capacity.
    if (!v.allowed) return v.text;
    if (v.mismatch && riskFlag != "1") return "基金风险等级高于客户风险等级，未经确认不能委托";
    return {};
}

namespace {

Answer tradeRisk(CounterService& s, const Request& r, Caller& c) {
    auto fund = findFund(s.market(), field(r, "fund_code"));
    if (!fund) return s.refuse(r, kCounterUnknownSecurity, "基金代码表记录不存在");
    const RiskVerdict v = riskVerdict(s, c, *fund);
    const FundRiskRecord record = fundRiskRecord(*c.account);
    // The two flags tell three cases apart: "1" and "0" for a fund that fits, "0" and "1" for a
    // mismatch the customer may confirm, "0" and "0" for a customer who cannot buy at all.
    CounterRow row = {{"enable_flag", v.allowed && !v.mismatch ? "1" : "0"},
                      {"risk_flag", v.mismatch ? "1" : "0"},
                      {"client_risklevel", std::to_string(record.level)},
                      {"client_risklevel_name", customerRiskName(record.level)},
                      {"fund_risklevel", std::to_string(fund->riskLevel)},
                      {"fund_risklevel_name", fund->riskName}};
    Answer a = s.row(r, row);
    if (!v.allowed || v.mismatch) {
        // The text the client shows in its alert travels in error_info of a row that succeeded.
        a.table->locateRow(a.table->getRowCount() - 1);
        a.table->setStringValue_String("error_info", v.text);
    }
    return a;
}

// A subscription (7401) or a purchase (7402). The levels the order carries are the client's
// information only: the counter checks the fund against its own record.
Answer fundOrder(CounterService& s, const Request& r, Caller& c, bool& changed, bool subscription) {
    // Every refusal below comes before the first change to the account, so a refused order leaves
    // no shares, ticket or money move behind. A new check belongs above addFundShares.
    auto fund = findFund(s.market(), field(r, "fund_code"));
    if (!fund) return s.refuse(r, kCounterUnknownSecurity, "基金代码表记录不存在");
    const std::string company = field(r, "fund_company");
    if (!company.empty() && company != fund->company)
        return s.refuse(r, kCounterBadRequest, "基金公司与基金不符");
    // Status "3" is the offer period: it is required for a subscription and refused for a
    // purchase.
    if (subscription && fund->status != "3") return s.refuse(r, kFundClosed, "该基金不在认购期");
    if (!subscription && fund->status == "3")
        return s.refuse(r, kFundClosed, "该基金处于认购期，不能申购");
    // Only purchases can be stopped here, as a subscription has already been held to status "3".
    if (fund->status == "1" || fund->status == "4")
        return s.refuse(r, kFundClosed, "该基金" + fund->statusName);
    if (!fundCompanyAccount(*c.account, fund->company))
        return s.refuse(r, kFundNoAccount, "您尚未开立" + fund->companyName + "的基金账户");
    if (fund->needsContract && !c.customer->agreements.count("econtract:" + fund->code))
        return s.refuse(r, kFundNoContract, "该基金需先签署电子合同");
    // Amounts are in thousandths of a yuan, so a whole fen is a multiple of 10: 100.05 yuan is
    // 100050 and passes, 100.005 yuan is 100005 and is refused.
    auto amount = parseMoney(field(r, "balance"));
    // Money is asked in fen.
    if (!amount || *amount <= 0 || *amount % 10 != 0)
        return s.refuse(r, kCounterBadAmount, "委托金额不正确");
    if (*amount < fund->minimum)
        return s.refuse(r, kCounterBadAmount, "委托金额低于最低金额" + moneyText(fund->minimum));
    const RiskVerdict v = riskVerdict(s, c, *fund);
    if (!v.allowed) return s.refuse(r, kFundRiskRefused, v.text);
    if (v.mismatch && field(r, "risk_flag") != "1")
        return s.refuse(r, kFundRiskRefused, "基金风险等级高于客户风险等级，未经确认不能委托");
    // The fee is taken out of the amount, not added to it, so the amount alone has to be covered.
    if (*amount > c.account->enableBalance())
        return s.refuse(r, kCounterNotEnoughMoney, "可用资金不足");
    // Must stay ahead of the share calculation, which divides by the net value.
    if (fund->nav <= 0) return s.refuse(r, kFundClosed, "该基金暂无净值");
    const int64_t fee = subscription ? kSubscriptionFee : kPurchaseFee;
    // The fee is in ten-thousandths. A purchase of 1000 yuan is 1000000 * 9850 / 10000 = 985000,
    // so 985 yuan are invested and 15 are the fee.
    const int64_t net = roundFen(*amount * (10000 - fee) / 10000);
    // Shares in hundredths: (net / 1000 yuan) / (nav / 1000 yuan per share) * 100.
    const int64_t shares = net * 100 / fund->nav;
    // Shares bought today are redeemable from the next trading day.
    addFundShares(*c.account, fund->code, shares, s.today());
    FundOrderTicket ticket{subscription ? kFundSubscription : kFundPurchase, *fund};
    ticket.balance = *amount;
    // Taken as the difference rather than computed from the rate, so that fee and invested money
    // add up to the amount exactly, whatever the rounding did.
    ticket.fare = *amount - net;
    ticket.shares = shares;
    // Booked before the money moves, because the move is recorded under the number this returns.
    // The customer gets the same number as serial_no and entrust_no.
    const int64_t serial = bookFundOrder(s, *c.account, ticket);
    s.moveMoneyUnder(*c.account, serial, -*amount, subscription ? "基金认购" : "基金申购",
                     fund->code, fund->name);
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(serial)},
                     {"entrust_no", std::to_string(serial)},
                     {"fund_code", fund->code},
                     {"amount", hundredthsText(shares)}});
}

void registerAccessFundList(HandlerRegistry& registry, std::shared_ptr<CounterService> service) {
    // The handler owns a share of the service and so keeps it alive for as long as it is
    // registered.
    registry.on(kAccessService, kFundList, [service](const Request& r) {
        std::lock_guard lock(service->mutex());
        // Rows count from 0 and the request's fields are read from row 1, so a table with fewer
        // than two rows has nothing to read.
        if (!r.table || r.table->getRowCount() < 2)
            return service->refuse(r, kCounterBadRequest, "请求数据无法解析");
        r.table->locateRow(1);
        for (const char* secret : kSecrets) {
            // The column being there is enough for a refusal, whatever it holds. The answer names
            // the field but does not repeat its value.
            if (textColumn(*r.table, secret))
                return service->refuse(r, kCounterBadRequest,
                                       std::string("接入服务不接受字段") + secret);
        }
        // The request's "1" is not the catalogue's code: it selects the funds of status "3". Any
        // other value, or none, selects the rest.
        const bool offer = textColumn(*r.table, "fund_status").value_or("") == "1";
        std::string after = textColumn(*r.table, "vc_position_str").value_or("");
        if (after.empty()) after = textColumn(*r.table, "position_str").value_or("");
        std::string askedText = textColumn(*r.table, "l_request_num").value_or("");
        if (askedText.empty()) askedText = textColumn(*r.table, "request_num").value_or("");
        // A missing or unreadable count gives 21 rows, 900 is cut to 500, and 0 gives an empty
        // page.
        const int64_t asked = std::clamp<int64_t>(parseQuantity(askedText).value_or(21), 0, 500);
        std::vector<CounterRow> rows;
        for (const FundProduct& f : fundCatalogue(service->market())) {
            if ((f.status == "3") != offer) continue;
            // Skips up to and including the position the client last saw, comparing codes as text.
            // Pages follow on without gaps only if the catalogue comes in ascending code order:
            // after "000003", a request for two rows from 000001, 000003, 000005, 000007 and
            // 000009 gets 000005 and 000007.
            if (!after.empty() && f.code <= after) continue;
            if (static_cast<int64_t>(rows.size()) >= asked) break;
            // Each row carries its own code as its position, so the last row's value is what the
            // client sends to get the next page.
            rows.push_back({{"fund_code", f.code},
                            {"fund_name", f.name},
                            {"company_name", f.companyName},
                            {"nav", navText(f.nav)},
                            {"fund_risklevel_name", f.riskName},
                            {"fund_status_name", f.statusName},
                            {"person_invest", moneyText(f.minimum)},
                            {"fund_company", f.company},
                            {"vc_position_str", f.code}});
        }
        return service->rows(
            r, rows,
            {"fund_code", "fund_name", "company_name", "nav", "fund_risklevel_name",
             "fund_status_name", "person_invest", "fund_company", "vc_position_str"});
    });
}

}  // namespace

const std::vector<int32_t>& fundTradingFunctions() {
    // The first six ids are registered directly in registerFundTrading, the others by the
    // holdings, accounts and orders registrations it calls. An id added to any of them has to be
    // added here by hand. The access service's list is left out, being no stock-counter function.
    static const std::vector<int32_t> ids = {7424, 7425, 7414, 7423, 7401, 7402, 7411, 7403, 7405,
                                             7406, 7417, 7418, 7421, 7410, 7450, 7452, 7453, 7404};
    return ids;
}

void registerFundTrading(HandlerRegistry& registry, std::shared_ptr<CounterService> service) {
    using S = CounterService&;
    using R = const Request&;
    using C = Caller&;
    const CounterRegistrar on = counterRegistrar(registry, service, kStockCounter);
    // The lambdas below hold this bare pointer, so the service has to outlive them.
    CounterService* s = service.get();
    on(7424, counterColumns(kFundColumns, {}, {"branch_no", "amount"}),
       [s](R r, C c, bool&) { return riskLevelQuery(*s, r, c); });
    on(7425, counterColumns({"client_risklevel"}),
       [s](R r, C c, bool& changed) { return riskLevelSetting(*s, r, c, changed); });
    on(7414,
       counterColumns(
           {"fund_company", "trans_account", "stock_account", "request_num", "position_str"}),
       [s](R r, C c, bool&) { return fundAccounts(*s, r, c); });
    on(7423, counterColumns({"business_flag", "fund_code", "fund_company"}, {"fund_code"}),
       [s](R r, C c, bool&) { return tradeRisk(*s, r, c); });
    // Shared by both kinds of order. Of these columns fundOrder reads fund_code, fund_company,
    // balance and risk_flag.
    const std::vector<const char*> order = {"fund_code",        "fund_company",   "balance",
                                            "risk_flag",        "charge_type",    "dividend_flag",
                                            "client_risklevel", "fund_risklevel", "amount",
                                            "trans_account",    "stock_account"};
    // The last argument is what separates the two functions: it decides the fund status required,
    // the fee, the ticket's kind and the journal text.
    on(7401, counterColumns(order, {"fund_code", "balance"}),
       [s](R r, C c, bool& changed) { return fundOrder(*s, r, c, changed, true); });
    on(7402, counterColumns(order, {"fund_code", "balance"}),
       [s](R r, C c, bool& changed) { return fundOrder(*s, r, c, changed, false); });
    (void)sizeof(S);
    // Registered on its own, since the registrar above is bound to the stock counter and this list
    // belongs to the access service.
    registerAccessFundList(registry, service);
    registerFundHoldings(registry, service);
    registerFundAccounts(registry, service);
    registerFundOrders(registry, service);
}

}  // namespace sim
