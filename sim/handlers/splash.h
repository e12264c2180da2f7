#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sim/server/HandlerRegistry.h"

namespace sim {

// One row of the server parameters (104/300): the client applies group 3 to its requirement
// configuration, group 4 to its function switches and any other group as a plain setting.
struct ServerParam {
    std::string key;
    std::string value;
    int group = 0;
    std::string enable;
    std::string showName;
    std::string type;
};

// What the simulator announces by default: the parameter versions, and "reg_support_show"
// "false" so that a start does not stop at the registration panel.
std::vector<ServerParam> defaultServerParams();
// The defaults and the rows given with the simulator's own settings of server parameters laid
// over them.
std::vector<ServerParam> serverParamsWith(
    const std::vector<std::pair<std::string, std::string>>& settings,
    std::vector<ServerParam> rows = defaultServerParams());

// The answer to a server-parameter request with these rows; a test that wants other rows (the
// registration panel, an update) registers its own handler with it.
Answer serverParamsAnswer(const Request& request, const std::vector<ServerParam>& rows);

// The site name that 104/232 gives.
inline constexpr const char* kSimSiteName = "模拟站点";

}  // namespace sim
