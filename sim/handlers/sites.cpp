// The server time that the site speed test asks for.
#include <chrono>
#include <memory>
#include <string>

#include "net/ZkBusinessTable.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

constexpr int32_t kAccessService = 104;
constexpr int32_t kServerTime = 203;

}  // namespace

void registerSiteHandlers(HandlerRegistry& registry, const ServerOptions& /*options*/) {
    // One row, "time_stamp": the server's wall time in whole seconds since 1970. The speed test
    // only times the answer; slow and silent sites are made with faults.
    registry.on(kAccessService, kServerTime, [](const Request& r) {
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        table->addStringColumn("time_stamp");
        table->appendRow();
        table->setStringValue_String("time_stamp", std::to_string(seconds));
        return Answer::withTable(table);
    });
}

}  // namespace sim
