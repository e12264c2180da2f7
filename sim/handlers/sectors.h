#pragma once

#include <memory>

#include "sim/server/HandlerRegistry.h"

namespace sim {

class QuoteService;

// The access service's lists of subsystem 104 that name fixture securities: the sector names
// (205), a sector's members (206), a delisting board (228), the fund companies (650) and the
// funds of one company (651). Members and funds are looked up in the quote service's market, so
// their names, types and net values agree with the quote answers.
void registerSectorHandlers(HandlerRegistry& registry, std::shared_ptr<QuoteService> service);

}  // namespace sim
