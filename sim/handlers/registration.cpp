// Mobile-number registration and the registration state.
#include "sim/server/Handlers.h"

namespace sim {

void registerRegistrationHandlers(HandlerRegistry& /*registry*/, const ServerOptions& /*options*/) {}

}  // namespace sim
