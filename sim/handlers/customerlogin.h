#pragma once

#include <memory>

#include "sim/handlers/counter.h"
#include "sim/server/Handlers.h"

namespace sim {

// The management service's customer login (101/20056) of the information area: the user number
// is a customer's client number, the password the customer's trade password. It carries a
// password, so it is taken only over the encrypted connection.
void registerCustomerLogin(HandlerRegistry& registry, std::shared_ptr<CounterService> service);

}  // namespace sim
