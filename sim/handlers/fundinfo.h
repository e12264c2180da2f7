#pragma once

#include "sim/handlers/counter.h"

namespace sim {

// The stock counter's fund information (103/7413): the open-end funds of the fund companies'
// lists, each with its company, its net value (the market's latest price of its code), its status
// and minimum investments: the fund that fund_code names (of the company fund_company names, when
// sent); an unknown fund, or no code, answers no row.
Answer fundQuoteInfo(CounterService& s, const Request& r, Caller& c);

}  // namespace sim
