// The customer's accounts at the fund companies: the companies the counter deals with, and the
// opening of an account at one of them, directly or through the registrar's form.
#include <string>
#include <vector>

#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Sectors.h"
#include "sim/handlers/funds.h"

namespace sim {

namespace {

// The Shanghai registrar, where the registrar's form opens the customer's fund account.
constexpr const char* kShanghaiTa = "99";

// The registrar's form: the particulars must be the customer's own record.
Answer openTaAccount(CounterService& s, const Request& r, Caller& c, bool& changed) {
    // The checks run from the form's fixed company to the customer's own particulars, and every
    // refusal returns before the account is touched, so a refused form leaves no trace and takes
    // no serial number.
    if (field(r, "fund_company") != kShanghaiTa)
        return s.refuse(r, kCounterBadRequest, "登记公司不正确");
    if (field(r, "shstock_account").empty())
        return s.refuse(r, kCounterBadRequest, "请选择沪市股东账号");
    // Both the number and the kind of the document have to match the customer's record; one
    // matching without the other is refused.
    if (field(r, "id_no") != c.customer->idNo || field(r, "id_kind") != c.customer->idKind)
        return s.refuse(r, kCounterBadRequest, "证件信息与客户资料不符");
    if (field(r, "phonecode").empty()) return s.refuse(r, kCounterBadRequest, "联系电话不能为空");
    const std::string action = field(r, "action_in");
    // Either value leads to the same opening below; the field is checked but does not steer
    // anything afterwards.
    if (action != "0" && action != "1") return s.refuse(r, kCounterBadRequest, "申请类别不正确");
    // This call both tests and opens: it returns false when the account is already there. It
    // therefore comes after all the other checks.
    if (!openFundCompanyAccount(*c.account, kShanghaiTa))
        return s.refuse(r, kCounterBadRequest, "沪市TA账号已开");
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(s.state().nextSerialNo++)}});
}

// The whole catalogue goes out in one answer, without counterPage, and the company's one name
// fills both name columns.
Answer companies(CounterService& s, const Request& r, Caller&) {
    std::vector<CounterRow> rows;
    for (const FundCompany& company : fundCompanies())
        rows.push_back({{"fund_company", company.code},
                        {"exchange_name", company.name},
                        {"company_name", company.name}});
    return s.rows(r, rows, {"fund_company", "exchange_name", "company_name"});
}

Answer openAccount(CounterService& s, const Request& r, Caller& c, bool& changed) {
    const std::string code = field(r, "fund_company");
    if (code.empty()) return s.refuse(r, kCounterBadRequest, "请选择基金公司");
    const FundCompany* company = nullptr;
    // The search has no early exit, so if two entries shared a code the later one would be taken.
    for (const FundCompany& each : fundCompanies())
        if (each.code == code) company = &each;
    if (!company) return s.refuse(r, kCounterBadRequest, "基金公司不存在");
    // The company has to be found first, because an unknown code must not open anything and the
    // refusal here words the company's name.
    if (!openFundCompanyAccount(*c.account, code))
        return s.refuse(r, kCounterBadRequest, "您已开立" + company->name + "的基金账户");
    changed = true;
    // The account is read back after the opening to report its two numbers; should the lookup find
    // nothing, both columns are sent empty.
    auto opened = fundCompanyAccount(*c.account, code);
    return s.row(r, {{"serial_no", std::to_string(s.state().nextSerialNo++)},
                     {"stock_account", opened ? opened->stockAccount : ""},
                     {"trans_account", opened ? opened->transAccount : ""}});
}

}  // namespace

void registerFundAccounts(HandlerRegistry& registry, std::shared_ptr<CounterService> service) {
    const CounterRegistrar on = counterRegistrar(registry, service, kStockCounter);
    // The handlers capture this plain pointer and not the shared one, so the service has to
    // outlive them.
    CounterService* s = service.get();
    on(7417, counterColumns({"fund_company", "position_str", "request_num"}),
       [s](const Request& r, Caller& c, bool&) { return companies(*s, r, c); });
    on(7418,
       counterColumns({"fund_company", "action_in", "shstock_account", "szstock_account"},
                      {"fund_company"}),
       [s](const Request& r, Caller& c, bool& changed) { return openAccount(*s, r, c, changed); });
    // The registrar's form carries the customer's particulars.
    on(7421, anyCounterColumns(), [s](const Request& r, Caller& c, bool& changed) {
        return openTaAccount(*s, r, c, changed);
    });
}

}  // namespace sim
