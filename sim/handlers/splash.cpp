// What the client's start-up asks before the main screen: the server parameters (104/300), the
// device activation on the management service (101/51208) and the site's name (104/232).
#include "sim/handlers/splash.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "net/ZkBusinessTable.h"
#include "sim/handlers/sites.h"
#include "sim/handlers/webpages.h"
#include "sim/server/Handlers.h"
#include "sim/server/Server.h"

namespace sim {

namespace {

constexpr int32_t kAccessService = 104;
constexpr int32_t kServerParams = 300;
constexpr int32_t kSiteInfo = 232;
constexpr int32_t kManagementService = 101;
constexpr int32_t kDeviceActivation = 51208;
constexpr int32_t kActivationNoDevice = 1101;

}  // namespace

// The initialisers follow the order of ServerParam's fields: key, value, group, enable, showName,
// type. Group 0 makes these rows plain settings.
std::vector<ServerParam> defaultServerParams() {
    return {
        {"version", "1", 0, "", "", ""},
        {"version_req", "1", 0, "", "", ""},
        {"version_sys", "1", 0, "", "", ""},
        {"reg_support_show", "false", 0, "", "", ""},
    };
}

// Takes the rows by value, so the caller's list stays as it was. A setting for "version" replaces
// that row's value, while one for an unknown key becomes a new row at the end. If two settings
// name the same key, the later one wins, since it finds the row the earlier one left.
std::vector<ServerParam> serverParamsWith(
    const std::vector<std::pair<std::string, std::string>>& settings,
    std::vector<ServerParam> rows) {
    for (const auto& [key, value] : settings) {
        auto same = std::find_if(rows.begin(), rows.end(),
                                 [&key](const ServerParam& row) { return row.key == key; });
        if (same != rows.end()) {
            // The row keeps its place, group and texts; a setting can replace the value alone.
            same->value = value;
        } else {
            rows.push_back({key, value, 0, "", "", ""});
        }
    }
    return rows;
}

// "group" is the one numeric column and stands between the text columns, which is why the names
// are added in two loops. An empty list of rows still gives the columns.
Answer serverParamsAnswer(const Request& request, const std::vector<ServerParam>& rows) {
    auto table = std::make_shared<ZkBusinessTable>(request.subSystemNo, request.functionId);
    for (const char* name : {"key", "value"}) table->addStringColumn(name);
    table->addLongColumn("group");
    for (const char* name : {"enable", "showName", "type"}) table->addStringColumn(name);
    for (const auto& row : rows) {
        table->appendRow();
        table->setStringValue_String("key", row.key);
        table->setStringValue_String("value", row.value);
        table->setLong_Value("group", row.group);
        table->setStringValue_String("enable", row.enable);
        table->setStringValue_String("showName", row.showName);
        table->setStringValue_String("type", row.type);
    }
    return Answer::withTable(table);
}

void registerSplashHandlers(HandlerRegistry& registry, const ServerOptions& options,
                            std::function<Ports()> ports) {
    // The sites' and the pages' rows are made at each start-up: the ports are known once the
    // server listens, and the announcement is of the day it is asked on.
    auto answered = std::make_shared<std::atomic<int>>(0);
    // The handler copies the options, so the caller's object need not outlive it. The counter sits
    // behind a shared pointer so that copies of the handler count together.
    registry.on(
        kAccessService, kServerParams,
        [options, answered, ports = std::move(ports)](const Request& r) {
            // Without a callback a default Ports is used; siteListParams gives no rows when the
            // tcp port is 0.
            const Ports listening = ports ? ports() : Ports{};
            auto rows = defaultServerParams();
            for (auto& row : siteListParams(options.host, listening))
                rows.push_back(std::move(row));
            for (auto& row : brokerPageParams(options.host, listening.http, brokerPageDay(options)))
                rows.push_back(std::move(row));
            // A negative limit applies the settings to every request and leaves the counter alone.
            // Otherwise fetch_add gives the count before the addition: with a limit of 2, the
            // requests that see 0 and 1 get the settings, and the one that sees 2 does not.
            const bool given =
                options.serverParamStarts < 0 || answered->fetch_add(1) < options.serverParamStarts;
            if (!given) return serverParamsAnswer(r, rows);
            return serverParamsAnswer(r, serverParamsWith(options.serverParams, std::move(rows)));
        });
    // Every device with an identifier is activated; none is refused with a reason.
    registry.on(kManagementService, kDeviceActivation, [](const Request& r) {
        // Stays empty when the table, the column or the value is missing, so the one test below
        // covers the three cases.
        std::string imei;
        if (r.table && r.table->findColumn("vc_imei") >= 0) {
            r.table->locateRow(1);
            imei = r.table->getString("vc_imei");
        }
        if (imei.empty())
            return Answer::withTable(resultTable(r, kActivationNoDevice, "设备标识为空"));
        return Answer::withTable(resultTable(r, 0, ""));
    });
    registry.on(kAccessService, kSiteInfo, [](const Request& r) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        table->addStringColumn("site_name");
        table->appendRow();
        table->setStringValue_String("site_name", kSimSiteName);
        return Answer::withTable(table);
    });
}

}  // namespace sim
