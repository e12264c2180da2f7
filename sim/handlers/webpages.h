#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/handlers/splash.h"

namespace sim {

struct ServerOptions;

// The broker's own web pages, served by GET on the HTTP (and HTTPS) port beside POST /orvo: the
// campaign that the home page's advert pictures show, which a tap on them opens, the
// announcement of the day that the announcement pop-up shows, and the documents of a fund's
// electronic contract that the signing page opens ("/econtract/CODE/contract", ".../risk", and
// ".../cash" for a cash fund). The start-up's server parameters name
// them at the address the HTTP port really has, so that a client on the simulator's site finds them
// whichever port was free.
struct BrokerPage {
    std::string contentType;
    std::string body;
};

inline constexpr const char* kAdvertPath = "/advert";
inline constexpr const char* kAffichePath = "/affiche";
// The announcement's index: what the pop-up's "do not show again" remembers for the day.
inline constexpr const char* kAfficheIndex = "1";
inline constexpr const char* kContractPathPrefix = "/econtract/";

bool isBrokerPagePath(std::string_view path);
// The page at a path, the announcement dated `date` (YYYYMMDD); none for any other path.
std::optional<BrokerPage> brokerPage(std::string_view path, uint32_t date);
// The day the pages are of: the market's fixed trading day, or else today in Beijing time, which
// turns with the machine's date.
uint32_t brokerPageDay(const ServerOptions& options);
// "advertisement" and "homeaffiche" for the pages at http://host:httpPort, the announcement
// dated `date`, and the contract documents' lists "trade_electronic_contract" and
// "trade_cash_financial_contract" (name|link;..., "xxxx" standing for the fund's code); none
// without a port.
std::vector<ServerParam> brokerPageParams(const std::string& host, uint16_t httpPort,
                                          uint32_t date);

}  // namespace sim
