#pragma once

#include <memory>

#include "sim/handlers/counter.h"
#include "sim/server/Handlers.h"

namespace sim {

// The access service's list of the funds that need an electronic contract (104/653): every
// listed fund of the market with its company, and the cash funds (fund type "m"), paged by
// position string (the fund code) and request_num.
void registerFundContractList(HandlerRegistry& registry, std::shared_ptr<CounterService> service);

}  // namespace sim
