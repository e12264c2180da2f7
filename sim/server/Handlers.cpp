#include "sim/server/Handlers.h"

namespace sim {

void registerDefaultHandlers(HandlerRegistry& registry, const ServerOptions& options) {
    registerCoreHandlers(registry, options);
    registerRegistrationHandlers(registry, options);
    registerSiteHandlers(registry, options);
    registerCodeHandlers(registry, options);
    registerUserActionHandlers(registry, options);
    registerSplashHandlers(registry, options);
}

}  // namespace sim
