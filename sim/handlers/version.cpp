// The access service's version (104/204), which the help pages' about view shows.
#include "net/ZkBusinessTable.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {
constexpr int32_t kAccessService = 104;
constexpr int32_t kVersion = 204;
}  // namespace

void registerVersionHandlers(HandlerRegistry& registry) {
    // Nothing in the request is checked; it only lends the table its two numbers.
    registry.on(kAccessService, kVersion, [](const Request& r) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        table->addLongColumn("error_no");
        table->addStringColumn("error_info");
        table->addStringColumn("version");
        table->addStringColumn("serv_appname");
        // The single row is appended before the setters run, because they fill the row just added.
        // error_info is declared as a column but gets no value here, and error_no is 0 for every
        // request.
        table->appendRow();
        table->setLong_Value("error_no", 0);
        table->setStringValue_String("version", kAccessVersion);
        table->setStringValue_String("serv_appname", "zk-sim");
        return Answer::withTable(table);
    });
}

}  // namespace sim
