/*
 * Gives the handlers their shared tools for building a result table and checking a request's
 * columns and values, and registers the default handlers in one call.
 */
#include "sim/server/Handlers.h"

#include <utility>

#include "net/ZkBusinessTable.h"
#include "sim/handlers/notices.h"
#include "sim/server/Server.h"

namespace sim {

std::shared_ptr<ZkBusinessTable> resultTable(const Request& r, int32_t errorNo,
                                             const std::string& errorInfo) {
    // The table carries the request's own sub-system and function id.
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addLongColumn("error_no");
    table->addStringColumn("error_info");
    table->appendRow();
    table->setLong_Value("error_no", errorNo);
    table->setStringValue_String("error_info", errorInfo);
    return table;
}

bool validMobile(std::string_view mobile) {
    // The size counts bytes, so eleven full-width digits fail.
    if (mobile.size() != 11) return false;
    for (char c : mobile) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<std::string> textColumn(ZkBusinessTable& table, const char* name) {
    // A missing column gives nothing, which a caller can tell from an empty text.
    if (table.findColumn(name) < 0) return std::nullopt;
    table.locateRow(1);
    return table.getString(name);
}

// Walks columns and rules side by side, skipping optional rules that do not match. With rules A,
// optional B, C, the columns A, C pass; C, A reports A as missing; A, C, B reports B as misplaced.
std::string checkColumns(ZkBusinessTable& in, const std::vector<ColumnRule>& expected) {
    size_t next = 0;
    for (int32_t i = 0; i < in.getColumnCount(); ++i) {
        const std::string name = in.getColumnName(i);
        while (next < expected.size() && name != expected[next].name) {
            if (expected[next].always) return "missing column " + std::string(expected[next].name);
            ++next;
        }
        if (next == expected.size()) return "unexpected or misplaced column " + name;
        if (in.getColumnType(i) != expected[next].type) return "wrong type of column " + name;
        ++next;
    }
    // Rules left over after the last column matter only if they are mandatory.
    for (; next < expected.size(); ++next)
        if (expected[next].always) return "missing column " + std::string(expected[next].name);
    return {};
}

void registerDefaultHandlers(HandlerRegistry& registry, const ServerOptions& options,
                             std::function<Ports()> ports) {
    registerCoreHandlers(registry, options);
    registerRegistrationHandlers(registry, options);
    registerSiteHandlers(registry, options);
    registerCodeHandlers(registry, options);
    registerUserActionHandlers(registry, options);
    registerSplashHandlers(registry, options, std::move(ports));
    registerNoticeHandlers(registry);
    registerVersionHandlers(registry);
    registerNewsHandlers(registry, options);
}

}  // namespace sim
