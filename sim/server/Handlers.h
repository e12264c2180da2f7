#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/server/HandlerRegistry.h"

class ZkBusinessTable;

namespace sim {

struct ServerOptions;
struct Ports;

// The one-row answer of most services: "error_no" (a long) and "error_info".
std::shared_ptr<ZkBusinessTable> resultTable(const Request& r, int32_t errorNo,
                                             const std::string& errorInfo);
// A mainland mobile number: eleven digits.
bool validMobile(std::string_view mobile);
// The text of a column in the request's first data row; none when the request lacks the column.
std::optional<std::string> textColumn(ZkBusinessTable& table, const char* name);

// One column a handler takes: its name, its type (ZkBusinessTable::kType...) and whether every
// request carries it.
struct ColumnRule {
    const char* name;
    uint8_t type;
    bool always;
};
// Strict mode: empty when the request's columns are the rules' in their order (a column that is
// not always there may be left out); otherwise what is wrong, naming the column.
std::string checkColumns(ZkBusinessTable& table, const std::vector<ColumnRule>& rules);

// What every server registers at creation, one function per handler file. The quote and notice
// handlers share state with the server's push and HTTP sides, so the server registers those
// itself (registerQuoteHandlers, registerNotifyService). ports answers the ports the server
// listens on, once it does.
void registerDefaultHandlers(HandlerRegistry& registry, const ServerOptions& options,
                             std::function<Ports()> ports);

// handlers/core.cpp: the connect authentication (32) and the keep-alive (33).
void registerCoreHandlers(HandlerRegistry& registry, const ServerOptions& options);

// handlers/registration.cpp: mobile-number registration (104/210) and the management service's
// registration state (101/51210).
void registerRegistrationHandlers(HandlerRegistry& registry, const ServerOptions& options);

// handlers/sites.cpp: the server time that the site speed test asks for (104/203).
void registerSiteHandlers(HandlerRegistry& registry, const ServerOptions& options);

// handlers/codes.cpp: the code queries (104/200, 104/217) from the market fixture's master.
void registerCodeHandlers(HandlerRegistry& registry, const ServerOptions& options);

// handlers/useraction.cpp: the operation records of user actions (104/229).
void registerUserActionHandlers(HandlerRegistry& registry, const ServerOptions& options);

// handlers/splash.cpp: the start-up's server parameters (104/300), device activation (101/51208)
// and site name (104/232). The server parameters name the carrier site lists (handlers/sites.h)
// and the broker's pages (handlers/webpages.h) at the ports that ports answers.
void registerSplashHandlers(HandlerRegistry& registry, const ServerOptions& options,
                            std::function<Ports()> ports);

// handlers/version.cpp: the access service's version (104/204), kAccessVersion.
inline constexpr const char* kAccessVersion = "3.2.1-sim";
void registerVersionHandlers(HandlerRegistry& registry);
// handlers/news.cpp: the information service's categories, titles and articles (100/20018,
// 20526, 20524) and the access service's stock news (104/207, 208) and F10 data (104/501, 502).
void registerNewsHandlers(HandlerRegistry& registry, const ServerOptions& options);

}  // namespace sim
