#include "sim/handlers/fundinfo.h"

#include <set>
#include <string>
#include <vector>

#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/Sectors.h"
#include "sim/handlers/prices.h"

namespace sim {

namespace {

const std::vector<const char*> kColumns = {
    "fund_code",  "fund_name",        "fund_company",   "exchange_name", "nav",
    "status",     "status_name",      "person_invest",  "person_pace",   "mach_invest",
    "mach_pace",  "charge_type",      "fund_risklevel", "position_str",  "fund_risklevel_name",
    "bonus_type", "min_timer_balance"};

}  // namespace

Answer fundQuoteInfo(CounterService& s, const Request& r, Caller& c) {
    const std::string code = field(r, "fund_code");
    const std::string company = field(r, "fund_company");
    std::vector<CounterRow> rows;
    // A code asks for the details of one fund; without one, the catalogue, paged by position.
    int index = 0;
    std::set<std::string> listed;
    for (const FundCompany& fc : fundCompanies()) {
        if (!company.empty() && fc.code != company) continue;
        for (const OpenFund& fund : fc.funds) {
            ++index;
            if (!code.empty() && fund.code != code) continue;
            // A fund two companies list stands once, under the first.
            if (!listed.insert(fund.code).second) continue;
            auto sec = s.market().findCode(fund.code);
            auto product = findFund(s.market(), fund.code);
            if (!sec || !product) continue;
            rows.push_back({{"fund_code", fund.code},
                            {"fund_name", sec->name},
                            {"fund_company", fc.code},
                            // This function words the fund company's name in exchange_name.
                            {"exchange_name", fc.name},
                            {"nav", navText(product->nav)},
                            {"status", fundStatusCode(fund.status)},
                            {"status_name", fund.status},
                            {"person_invest", moneyText(product->minimum)},
                            {"person_pace", moneyText(product->step)},
                            {"mach_invest", "100000.00"},
                            {"mach_pace", "10000.00"},
                            {"charge_type", product->chargeType},
                            {"fund_risklevel", std::to_string(product->riskLevel)},
                            {"position_str", std::to_string(index)},
                            {"fund_risklevel_name", product->riskName},
                            // The mode the customer set for a holding, else the fund's own.
                            {"bonus_type", fundBonusType(*c.account, *product)},
                            {"min_timer_balance", "0"}});
            // A code names one fund: the first company that lists it answers.
            if (!code.empty()) return s.rows(r, rows, kColumns);
        }
    }
    return s.rows(r, code.empty() ? counterPage(r, std::move(rows)) : rows, kColumns);
}

}  // namespace sim
