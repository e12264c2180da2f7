// The access service's list of the funds that need an electronic contract (104/653).
#include "sim/handlers/econtracts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"

namespace sim {

namespace {

constexpr int32_t kAccessService = 104;
constexpr int32_t kFundContracts = 653;

}  // namespace

void registerFundContractList(HandlerRegistry& registry, std::shared_ptr<CounterService> service) {
    registry.on(kAccessService, kFundContracts, [service](const Request& r) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        for (const char* c : {"error_no", "error_info", "company_name", "fund_company", "fund_name",
                              "fund_code", "ofund_type", "position_str"})
            table->addStringColumn(c);
        if (!r.table) {
            table->appendRow();
            table->setStringValue_String("error_no", std::to_string(kCounterBadRequest));
            table->setStringValue_String("error_info", "请求数据无法解析");
            return Answer::withTable(table);
        }
        // The open-end funds of the catalogue that are sold only under a signed contract.
        std::vector<FundProduct> funds;
        {
            std::lock_guard lock(service->mutex());
            for (auto& fund : fundCatalogue(service->market()))
                if (fund.needsContract) funds.push_back(fund);
        }
        if (r.table->getRowCount() >= 2) r.table->locateRow(1);
        const std::string after = textColumn(*r.table, "position_str").value_or("");
        const int64_t asked = std::max<int64_t>(
            parseQuantity(textColumn(*r.table, "request_num").value_or("")).value_or(21), 0);
        std::vector<CounterRow> rows;
        for (const FundProduct& fund : funds) {
            if (!after.empty() && fund.code <= after) continue;
            if (static_cast<int64_t>(rows.size()) >= asked) break;
            rows.push_back({{"company_name", fund.companyName},
                            {"fund_company", fund.company},
                            {"fund_name", fund.name},
                            {"fund_code", fund.code},
                            {"ofund_type", "0"},
                            {"position_str", fund.code}});
        }
        // Titled when asked, as the client's tables read it.
        std::lock_guard lock(service->mutex());
        return service->rows(r, rows,
                             {"company_name", "fund_company", "fund_name", "fund_code",
                              "ofund_type", "position_str"});
    });
}

}  // namespace sim
