// The customer's open-end fund holdings at the stock counter: the shares, their redemption, their
// conversion into another fund of the same company and their dividend mode.
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/FundGroups.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/cash.h"
#include "sim/handlers/exchange.h"
#include "sim/handlers/funds.h"
#include "sim/handlers/prices.h"

namespace sim {

namespace {

// Used both when the fund's status forbids the business and when a fund has no positive net value
// to reckon with.
constexpr int32_t kFundClosed = 3201;

// Prints hundredths as a decimal number: 1234 gives "12.34" and 5 gives "0.05". The amount must
// not be negative, since the division and the remainder would both carry the sign.
std::string sharesText(int64_t hundredths) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}

// Shares as typed, in hundredths: a positive number of at most two decimals.
std::optional<int64_t> parseShares(const std::string& text) {
    // parseMoney yields thousandths, so a last digit other than zero means a third decimal was
    // typed. "12.34" becomes 12340 and returns 1234; "12.345" becomes 12345 and is refused, not
    // rounded.
    auto thousandths = parseMoney(text);
    if (!thousandths || *thousandths <= 0 || *thousandths % 10 != 0) return std::nullopt;
    return *thousandths / 10;
}

// Only "0" means dividends in shares; every other value reads as cash.
std::string bonusName(const std::string& type) {
    return type == "0" ? "份额分红" : "现金分红";
}

// One shape for open-end funds, graded fund classes and the cash product, so that a single
// holdingRow can word them all and worth can value them all.
struct Holding {
    std::string code, name, company, companyName, chargeType, dividendName;
    int64_t shares = 0;  // hundredths
    // The net value is in thousandths, so 1000 stands for 1.000. Shares are in hundredths, which
    // is why worth divides the product by 100: 12345 shares units at 1234 give 152337 thousandths
    // before rounding.
    int64_t nav = 0;
    // What may be redeemed or converted today: the shares less today's arrivals.
    int64_t free = 0;

    // What the shares are worth at the net value, in fen.
    int64_t worth() const { return roundFen(shares * nav / 100); }
};

// Also called with a blank Holding to obtain the column names, so it must cope with empty texts
// and zero amounts. The fund code doubles as the row's position.
CounterRow holdingRow(const Caller& c, const Holding& h) {
    return {{"fund_code", h.code},
            {"fund_name", h.name},
            {"fund_company", h.company},
            {"company_name", h.companyName},
            {"current_share", sharesText(h.shares)},
            {"enable_shares", sharesText(h.free)},
            {"frozen_share", "0.00"},
            {"nav", navText(h.nav)},
            {"market_value", moneyText(h.worth())},
            {"dividend_name", h.dividendName},
            {"charge_type", h.chargeType},
            {"fund_account", c.account->fundAccount},
            {"position_str", h.code}};
}

// The open-end funds held, then the classes of the graded funds held in the shareholder
// accounts, which the merge and split pages list.
std::vector<Holding> fundHoldings(CounterService& s, const FundAccount& a) {
    std::vector<Holding> out;
    // A holding whose fund the market no longer finds is left out of the list, and so out of the
    // market value as well.
    for (const auto& [each, shares] : heldFunds(a)) {
        auto fund = findFund(s.market(), each);
        if (!fund) continue;
        out.push_back({fund->code, fund->name, fund->company, fund->companyName, fund->chargeType,
                       bonusName(fundBonusType(a, *fund)), shares, fund->nav,
                       fundHolding(a, each).unlocked(s.today())});
    }
    for (const FundGroup& g : fundGroups()) {
        // The classes are valued at the parent's net value. Without a parent in the market it is
        // 0, so the row is still listed but is worth nothing.
        auto parent = s.market().findCode(g.parentCode);
        const int64_t nav = parent ? fundNav(*parent) : 0;
        // The classes are the parent fund's: its company and charge; they pay no dividend of
        // their own, so the parent's mode stands for them.
        auto fund = findFund(s.market(), g.parentCode);
        for (bool classA : {true, false}) {
            // Class shares are counted whole, hence the factor 100 into the hundredths of Holding:
            // 500 shares become 50000. The same figure is given as free, with no deduction for
            // today's arrivals.
            const int64_t held = fundGroupClassShares(a, g, classA);
            if (held <= 0) continue;
            out.push_back({classA ? g.classACode : g.classBCode,
                           classA ? g.classAName : g.classBName, fund ? fund->company : "",
                           fund ? fund->companyName : "", fund ? fund->chargeType : "A",
                           fund ? bonusName(fundBonusType(a, *fund)) : "现金分红", held * 100, nav,
                           held * 100});
        }
    }
    return out;
}

}  // namespace

// Sums the same list the holdings answer shows, each holding rounded on its own, so the total
// agrees with the listed market values and not with one rounding at the end.
int64_t fundMarketValue(CounterService& s, const FundAccount& a) {
    int64_t sum = 0;
    for (const Holding& h : fundHoldings(s, a)) sum += h.worth();
    return sum;
}

namespace {

Answer holdings(CounterService& s, const Request& r, Caller& c) {
    const std::string code = field(r, "fund_code");
    const std::string company = field(r, "fund_company");
    std::vector<Holding> held;
    // The cash-product entry asks with ofund_type "m": the product's shares, never the funds'.
    if (field(r, "ofund_type") == "m") {
        // Dividing by 10 turns the product's shares into hundredths, and the net value is fixed at
        // 1.000. A count of 10000 becomes 1000, shown as "10.00", and is worth 1000 * 1000 / 100 =
        // 10000 thousandths, the same ten again. Without a holding the list stays empty.
        if (auto cash = cashHolding(*c.account)) {
            held.push_back({cash->product->code, cash->product->name, cash->product->company,
                            cash->product->companyName, "", "", cash->shares / 10, 1000,
                            cash->shares / 10});
        }
    } else {
        held = fundHoldings(s, *c.account);
    }
    std::vector<CounterRow> rows;
    for (const Holding& h : held) {
        // An empty filter lets every holding through; when both are sent, a holding must match
        // both.
        if (!code.empty() && h.code != code) continue;
        if (!company.empty() && h.company != company) continue;
        rows.push_back(holdingRow(c, h));
    }
    // The columns come from a blank holding, so they are the same whether or not any row is left
    // after filtering.
    return s.rows(r, counterPage(r, std::move(rows)), counterColumnsOf(holdingRow(c, Holding{})));
}

// The fund of a request's code column, with its company checked when the request names one.
std::optional<FundProduct> heldFund(CounterService& s, const Request& r, const char* column,
                                    Answer* refusal) {
    // The code is looked up in the market and not among the customer's holdings, which lets
    // convert use this for the target fund too. Whether enough shares are held is tested later by
    // each handler. On failure the refusal is written through the pointer, and the caller returns
    // it.
    auto fund = findFund(s.market(), field(r, column));
    if (!fund) {
        *refusal = s.refuse(r, kCounterUnknownSecurity, "基金代码表记录不存在");
        return std::nullopt;
    }
    return fund;
}

Answer redeem(CounterService& s, const Request& r, Caller& c, bool& changed) {
    Answer refusal;
    auto fund = heldFund(s, r, "fund_code", &refusal);
    if (!fund) return refusal;
    const std::string company = field(r, "fund_company");
    if (!company.empty() && company != fund->company)
        return s.refuse(r, kCounterBadRequest, "基金公司与基金不符");
    // Statuses "2", "3" and "4" bar shares from leaving a fund; convert applies the same set to
    // its source, but "1", "3" and "4" to its target. So "1" closes only the way in and "2" only
    // the way out.
    if (fund->status == "2" || fund->status == "3" || fund->status == "4")
        return s.refuse(r, kFundClosed, "该基金" + fund->statusName + "，不能赎回");
    auto shares = parseShares(field(r, "amount"));
    if (!shares) return s.refuse(r, kCounterBadAmount, "赎回份额不正确");
    // Measured against the unlocked shares, not the whole holding, so shares that arrived today
    // cannot be redeemed today.
    const int64_t free = fundHolding(*c.account, fund->code).unlocked(s.today());
    if (*shares > free)
        return s.refuse(r, kCounterNotEnoughShares, "可赎回份额不足，可赎回" + sharesText(free));
    if (fund->nav <= 0) return s.refuse(r, kFundClosed, "该基金暂无净值");
    // Hundredths of shares times thousandths of net value, divided by 100, leaves thousandths of
    // money: 100.00 shares at 1.234 are 10000 * 1234 / 100 = 123400, or 123.40.
    const int64_t paid = roundFen(*shares * fund->nav / 100);
    removeFundShares(*c.account, fund->code, *shares, s.today());
    FundOrderTicket ticket{kFundRedemption, *fund};
    ticket.paid = paid;
    ticket.shares = *shares;
    // The order is booked before the money moves because the movement is filed under the order's
    // number. The amount kept in the ticket is what a cancel later takes back.
    const int64_t serial = bookFundOrder(s, *c.account, ticket);
    s.moveMoneyUnder(*c.account, serial, paid, "基金赎回", fund->code, fund->name);
    changed = true;
    // Both columns carry the one number, which is also the entrust_no that a cancel has to quote.
    return s.row(r,
                 {{"serial_no", std::to_string(serial)}, {"entrust_no", std::to_string(serial)}});
}

// Exchanges shares for shares at the two net values without moving money. All refusals come before
// the first change, so a refused conversion leaves both holdings as they were.
Answer convert(CounterService& s, const Request& r, Caller& c, bool& changed) {
    Answer refusal;
    auto from = heldFund(s, r, "fund_code", &refusal);
    if (!from) return refusal;
    auto to = heldFund(s, r, "trans_code", &refusal);
    if (!to) return refusal;
    if (from->code == to->code) return s.refuse(r, kCounterBadRequest, "转出与转入基金相同");
    if (from->company != to->company)
        return s.refuse(r, kCounterBadRequest, "只能在同一基金公司的基金之间转换");
    if (from->status == "2" || from->status == "3" || from->status == "4")
        return s.refuse(r, kFundClosed, "转出基金" + from->statusName);
    if (to->status == "1" || to->status == "3" || to->status == "4")
        return s.refuse(r, kFundClosed, "转入基金" + to->statusName);
    auto shares = parseShares(field(r, "trans_amount"));
    if (!shares) return s.refuse(r, kCounterBadAmount, "转换份额不正确");
    const int64_t free = fundHolding(*c.account, from->code).unlocked(s.today());
    if (*shares > free)
        return s.refuse(r, kCounterNotEnoughShares, "可转换份额不足，可转换" + sharesText(free));
    // The risk check concerns the fund being entered, as a purchase would; an empty text means
    // there is no objection.
    const std::string risk = fundRiskRefusal(s, c, *to, field(r, "risk_flag"));
    if (!risk.empty()) return s.refuse(r, kFundRiskRefused, risk);
    // The target's net value is a divisor below, so it must be positive; a zero source value would
    // give the shares away for nothing.
    if (from->nav <= 0 || to->nav <= 0) return s.refuse(r, kFundClosed, "该基金暂无净值");
    // Both divisions drop the remainder, so the customer is never credited more than the value
    // given up. For 100.00 shares at 1.234 into a fund at 1.500, the value is 123400 and the
    // credit 123400 * 100 / 1500 = 8226, or 82.26 shares.
    const int64_t value = *shares * from->nav / 100;
    const int64_t credited = value * 100 / to->nav;
    removeFundShares(*c.account, from->code, *shares, s.today());
    // The shares converted into are the day's arrivals, as bought ones are.
    addFundShares(*c.account, to->code, credited, s.today());
    // The order is filed under the source fund; the target appears only through its code and the
    // credited shares, and undo needs both of these.
    FundOrderTicket ticket{kFundConversion, *from};
    ticket.paid = value;
    ticket.shares = *shares;
    ticket.transCode = to->code;
    ticket.transShares = credited;
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(bookFundOrder(s, *c.account, ticket))}});
}

Answer dividendMode(CounterService& s, const Request& r, Caller& c, bool& changed) {
    Answer refusal;
    auto fund = heldFund(s, r, "fund_code", &refusal);
    if (!fund) return refusal;
    // The mode may arrive under either of two names; dividend_flag wins when both are filled.
    std::string mode = field(r, "dividend_flag");
    if (mode.empty()) mode = field(r, "dividendmethod");
    if (mode != "0" && mode != "1") return s.refuse(r, kCounterBadRequest, "分红方式不正确");
    if (fundShares(*c.account, fund->code) <= 0)
        return s.refuse(r, kCounterNotEnoughShares, "您未持有该基金");
    FundOrderTicket ticket{kFundDividendMode, *fund};
    // Read before the new mode is set, since this is the value a cancel puts back.
    ticket.previousMode = fundBonusType(*c.account, *fund);
    ticket.dividendName = bonusName(mode);
    setFundBonusType(*c.account, fund->code, mode);
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(bookFundOrder(s, *c.account, ticket))}});
}

}  // namespace

void registerFundHoldings(HandlerRegistry& registry, std::shared_ptr<CounterService> service) {
    const CounterRegistrar on = counterRegistrar(registry, service, kStockCounter);
    // The handlers below hold this plain pointer, so the service must live as long as they can be
    // called.
    CounterService* s = service.get();
    // The holdings table passes its parameters through.
    on(7411, anyCounterColumns(),
       [s](const Request& r, Caller& c, bool&) { return holdings(*s, r, c); });
    on(7403,
       counterColumns({"fund_company", "fund_code", "charge_type", "amount", "exceedflag",
                       "allotdate", "allotno"}),
       [s](const Request& r, Caller& c, bool& changed) { return redeem(*s, r, c, changed); });
    on(7405,
       counterColumns({"fund_code", "trans_code", "trans_amount", "fund_company", "risk_flag",
                       "client_risklevel", "fund_risklevel", "exceedflag", "charge_type"}),
       [s](const Request& r, Caller& c, bool& changed) { return convert(*s, r, c, changed); });
    // The older dividend packet lays out branch_no as an integer.
    on(7406,
       counterColumns({"trans_account", "stock_account", "fund_company", "fund_code",
                       "dividend_flag", "dividendmethod", "charge_type"},
                      {}, {"branch_no"}),
       [s](const Request& r, Caller& c, bool& changed) { return dividendMode(*s, r, c, changed); });
}

}  // namespace sim
