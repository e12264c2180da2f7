#pragma once

#include "sim/server/HandlerRegistry.h"

namespace sim {

struct ServerOptions;

// What every server registers at creation, one function per handler file.
void registerDefaultHandlers(HandlerRegistry& registry, const ServerOptions& options);

// handlers/core.cpp: the connect authentication (32) and the keep-alive (33).
void registerCoreHandlers(HandlerRegistry& registry, const ServerOptions& options);

}  // namespace sim
