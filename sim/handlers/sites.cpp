// The server time that the site speed test asks for.
#include "sim/server/Handlers.h"

namespace sim {

void registerSiteHandlers(HandlerRegistry& /*registry*/, const ServerOptions& /*options*/) {}

}  // namespace sim
