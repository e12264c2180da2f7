#include "sim/server/Handlers.h"

#include "net/ZkBusinessTable.h"

namespace sim {

std::shared_ptr<ZkBusinessTable> resultTable(const Request& r, int32_t errorNo,
                                             const std::string& errorInfo) {
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addLongColumn("error_no");
    table->addStringColumn("error_info");
    table->appendRow();
    table->setLong_Value("error_no", errorNo);
    table->setStringValue_String("error_info", errorInfo);
    return table;
}

bool validMobile(std::string_view mobile) {
    if (mobile.size() != 11) return false;
    for (char c : mobile) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<std::string> textColumn(ZkBusinessTable& table, const char* name) {
    if (table.findColumn(name) < 0) return std::nullopt;
    table.locateRow(1);
    return table.getString(name);
}

void registerDefaultHandlers(HandlerRegistry& registry, const ServerOptions& options) {
    registerCoreHandlers(registry, options);
    registerRegistrationHandlers(registry, options);
    registerSiteHandlers(registry, options);
    registerCodeHandlers(registry, options);
    registerUserActionHandlers(registry, options);
    registerSplashHandlers(registry, options);
}

}  // namespace sim
