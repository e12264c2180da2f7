// The access service's list of the funds that need an electronic contract (104/653).
#include "sim/handlers/econtracts.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/CashFunds.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"

namespace sim {

namespace {

// Builds one page of the fund list afresh for each request. The market's funds and the catalogue
// are copied under the service's mutex, then merged with the cash funds into a map keyed by code,
// whose order is what paging by code relies on. The page starts after the position sent and goes
// out through the service's row builder under a second lock.
constexpr int32_t kAccessService = 104;
constexpr int32_t kFundContracts = 653;

}  // namespace

void registerFundContractList(HandlerRegistry& registry, std::shared_ptr<CounterService> service) {
    registry.on(kAccessService, kFundContracts, [service](const Request& r) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        for (const char* c : {"error_no", "error_info", "company_name", "fund_company", "fund_name",
                              "fund_code", "ofund_type", "position_str"})
            table->addStringColumn(c);
        // Only this refusal uses the table made above; a readable request is answered by
        // service->rows.
        if (!r.table) {
            table->appendRow();
            table->setStringValue_String("error_no", std::to_string(kCounterBadRequest));
            table->setStringValue_String("error_info", "请求数据无法解析");
            return Answer::withTable(table);
        }
        // The listed funds of the two stock exchanges, those of the catalogue under their
        // company.
        std::vector<Security> funds;
        std::map<std::string, FundProduct> catalogue;
        {
            // The block ends this lock before the mutex is taken again for the answer; the copies
            // let the merging run without it.
            std::lock_guard lock(service->mutex());
            for (const auto& sec : service->market().securities()) {
                const int32_t type = static_cast<uint16_t>(sec.codeType);
                // Low byte 0x04 with high byte 0x11 or 0x12: 0x1104 and 0x1204 pass, 0x1101 does
                // not.
                if ((type & 0xFF) == 0x04 &&
                    ((type & 0xFF00) == 0x1100 || (type & 0xFF00) == 0x1200))
                    funds.push_back(sec);
            }
            for (auto& fund : fundCatalogue(service->market())) catalogue[fund.code] = fund;
        }
        if (r.table->getRowCount() >= 2) r.table->locateRow(1);
        const std::string after = textColumn(*r.table, "position_str").value_or("");
        // A request_num that does not parse gives 21 rows; a negative one is raised to 0, which
        // yields no rows.
        const int64_t asked = std::max<int64_t>(
            parseQuantity(textColumn(*r.table, "request_num").value_or("")).value_or(21), 0);
        // The cash funds ("m") among them, in code order.
        std::map<std::string, CounterRow> byCode;
        for (const Security& fund : funds) {
            // A fund outside the catalogue gets a company made from its code's first three
            // characters: 510300 gives F510.
            auto known = catalogue.find(fund.code);
            const bool listed = known != catalogue.end();
            byCode[fund.code] = {
                {"company_name",
                 listed ? known->second.companyName : "模拟基金公司" + fund.code.substr(0, 3)},
                {"fund_company", listed ? known->second.company : "F" + fund.code.substr(0, 3)},
                {"fund_name", fund.name},
                {"fund_code", fund.code},
                {"ofund_type", "0"},
                {"position_str", fund.code}};
        }
        // Written after the listed funds, so a code found in both ends up with the cash fund's
        // row.
        for (const CashFund& f : cashFunds())
            byCode[f.code] = {{"company_name", f.companyName},
                              {"fund_company", f.company},
                              {"fund_name", f.name},
                              {"fund_code", f.code},
                              {"ofund_type", "m"},
                              {"position_str", f.code}};
        std::vector<CounterRow> rows;
        for (auto& [code, row] : byCode) {
            // The position itself is skipped: after 510050 the page begins at the next higher
            // code, compared as text.
            if (!after.empty() && code <= after) continue;
            if (static_cast<int64_t>(rows.size()) >= asked) break;
            rows.push_back(std::move(row));
        }
        // Titled when asked, as the client's tables read it.
        std::lock_guard lock(service->mutex());
        return service->rows(r, rows,
                             {"company_name", "fund_company", "fund_name", "fund_code",
                              "ofund_type", "position_str"});
    });
}

}  // namespace sim
