#pragma once

#include <memory>

namespace sim {

class HandlerRegistry;
class QuoteService;

// The information service's world indexes (100/20296) and exchange rates (100/20298), paged by
// "vc_position_str" (the first row wanted) and "l_request_num"; the rates of the market's own
// forex pairs come from its latest prices.
void registerWorldHandlers(HandlerRegistry& registry, std::shared_ptr<QuoteService> service);

}  // namespace sim
