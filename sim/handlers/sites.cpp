// The sites the client is handed, and the server time that the site speed test asks for.
#include "sim/handlers/sites.h"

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

std::string siteEntry(const std::string& host, const Ports& ports, const std::string& name) {
    if (ports.tcp == 0 || host.find(':') != std::string::npos) return {};
    const std::string address = host == "localhost" ? "127.0.0.1" : host;
    return address + ":" + std::to_string(ports.http) + ":" + std::to_string(ports.tcp) + ":" +
           std::to_string(ports.https) + ":" + std::to_string(ports.tls) + ":" + name;
}

std::string servingSite(const std::string& host, const Ports& ports) {
    return siteEntry(host, ports, kCarrierSites[0].name);
}

std::vector<ServerParam> siteListParams(const std::string& host, const Ports& ports) {
    std::vector<ServerParam> rows;
    for (const CarrierSite& carrier : kCarrierSites) {
        std::string entry = siteEntry(host, ports, carrier.name);
        if (entry.empty()) return {};
        rows.push_back({carrier.listKey, std::move(entry), 0, "", "", ""});
    }
    return rows;
}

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
