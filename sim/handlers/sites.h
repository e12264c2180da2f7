#pragma once

#include <string>
#include <vector>

#include "sim/handlers/splash.h"
#include "sim/server/Server.h"

namespace sim {

// One carrier's site list as the start-up's server parameters hand it to the client: the key the
// client keeps it under and the name its one site is shown with. Every list names this server,
// so that whichever site the user chooses is served; the names tell the carriers apart.
struct CarrierSite {
    const char* listKey;
    const char* name;
};
inline constexpr CarrierSite kCarrierSites[] = {
    {"site_cm", "本机移动"},
    {"site_ct", "本机电信"},
    {"site_un", "本机联通"},
};

// This server as a site entry, "address:http:tcp:https:tls:name", at the ports it listens on;
// empty before it listens, or when its host cannot stand in an entry (an IPv6 address, whose
// colons would split it).
std::string siteEntry(const std::string& host, const Ports& ports, const std::string& name);
// The site a client is pointed at: the first carrier's entry, one of the rows its lists show.
std::string servingSite(const std::string& host, const Ports& ports);
// The server parameters "site_cm", "site_ct" and "site_un", one entry each; none when there is
// no entry to give.
std::vector<ServerParam> siteListParams(const std::string& host, const Ports& ports);

}  // namespace sim
