#pragma once

#include <optional>

#include "sim/handlers/counter.h"

// The stock counter's warrant exercise (entrust_prop "P"): the holder pays the exercise price for
// the underlying shares the warrants deliver, booked at once as a filled order. Called by the
// stock counter's functions under the service's mutex.
namespace sim {

// An exercise order (302 with entrust_prop "P"), none for any other order.
std::optional<Answer> answerWarrantExercise(CounterService& s, const Request& r, Caller& c,
                                            bool& changed);
// The warrants the account may exercise (300 with entrust_prop "P"), none for any other query.
std::optional<Answer> answerWarrantExercisable(CounterService& s, const Request& r, Caller& c);

}  // namespace sim
