#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sim/fixture/Market.h"
#include "sim/server/HandlerRegistry.h"
#include "sim/server/PushSubscription.h"

namespace sim {

// What the quote handlers and the server's push timer share: the market, and per connection the
// codes subscribed for real-time (101) and capital-flow (105) pushes. Server thread, except that
// the thread that made the server may read the market while no push runs.
class QuoteService {
public:
    // `date` is the market's first trading day (YYYYMMDD); 0 makes it today in Beijing time,
    // and the market turns to a later day when the machine's date gets there first.
    explicit QuoteService(uint64_t seed, uint32_t date = Market::kFirstDate);
    ~QuoteService();
    QuoteService(const QuoteService&) = delete;
    QuoteService& operator=(const QuoteService&) = delete;

    // Made on first use, so that a server that never answers quotes does not build one.
    Market& market();
    // Whether market() has made it yet. The thread that made the server, once it has stopped.
    bool marketMade() const { return market_ != nullptr; }

    // The codes one connection gets pushed, as it sent them: each subscription replaces the
    // list of its kind.
    using Subscription = PushSubscription;

    // Takes the subscription pair that a request carries ("101-SH600000,SZ000001#",
    // "105-SH600000", or "101" / "105" to stop); other texts change nothing. A connection with
    // neither kind left is forgotten.
    void subscribe(uint64_t connection, const std::string& pair);
    // A closed connection, or an HTTP exchange, which has nobody to push to.
    void forget(uint64_t connection);
    const std::map<uint64_t, Subscription>& subscriptions() const { return subscriptions_; }

    // Moves the market on by one push's step; after the day's last close the market plays on
    // into its next trading day (a weekday), the finished day kept in its history.
    void step();
    // The push frames (event id 0) due now, by connection: one 101 frame with the real-time
    // records of its subscribed codes, one 105 frame with their capital flow.
    std::vector<std::pair<uint64_t, std::string>> pushFrames();

private:
    uint64_t seed_;
    uint32_t date_;
    std::once_flag made_;
    std::unique_ptr<Market> market_;
    std::map<uint64_t, Subscription> subscriptions_;
};

// The binary quote requests of sub-system 109 and the A/H pairs request (104, 5005), answered
// from the service's market.
void registerQuoteHandlers(HandlerRegistry& registry, std::shared_ptr<QuoteService> service);

}  // namespace sim
