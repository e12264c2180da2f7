// Device registration and notices.
#include "sim/server/Handlers.h"

namespace sim {

void registerNotifyHandlers(HandlerRegistry& /*registry*/, const ServerOptions& /*options*/) {}

}  // namespace sim
