// The access service's list of the funds that need an electronic contract (104/653).
#include "sim/handlers/econtracts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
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
                              "fund_code", "position_str"})
            table->addStringColumn(c);
        if (!r.table) {
            table->appendRow();
            table->setStringValue_String("error_no", std::to_string(kCounterBadRequest));
            table->setStringValue_String("error_info", "请求数据无法解析");
            return Answer::withTable(table);
        }
        std::vector<Security> funds;
        for (const auto& sec : service->market().securities()) {
            // Listed funds of the two stock exchanges.
            const int32_t type = static_cast<uint16_t>(sec.codeType);
            if ((type & 0xFF) == 0x04 && ((type & 0xFF00) == 0x1100 || (type & 0xFF00) == 0x1200))
                funds.push_back(sec);
        }
        std::sort(funds.begin(), funds.end(),
                  [](const Security& a, const Security& b) { return a.code < b.code; });
        const std::string after = textColumn(*r.table, "position_str").value_or("");
        auto from = funds.begin();
        if (!after.empty()) {
            from = std::find_if(funds.begin(), funds.end(),
                                [&](const Security& s) { return s.code > after; });
        }
        const int64_t asked = std::max<int64_t>(
            parseQuantity(textColumn(*r.table, "request_num").value_or("")).value_or(21), 0);
        int64_t n = 0;
        for (auto it = from; it != funds.end() && n < asked; ++it, ++n) {
            const std::string company = "F" + it->code.substr(0, 3);
            table->appendRow();
            table->setStringValue_String("error_no", "0");
            table->setStringValue_String("error_info", "");
            table->setStringValue_String("company_name", "模拟基金公司" + it->code.substr(0, 3));
            table->setStringValue_String("fund_company", company);
            table->setStringValue_String("fund_name", it->name);
            table->setStringValue_String("fund_code", it->code);
            table->setStringValue_String("position_str", it->code);
        }
        return Answer::withTable(table);
    });
}

}  // namespace sim
