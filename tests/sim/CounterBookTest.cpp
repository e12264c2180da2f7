// The counters' order book under random limit and market orders, cancels and market moves: money
// and shares are never negative, every frozen amount belongs to an open order, and what the deals
// say moved is exactly what moved.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "quote/ZkStockRealtimeData.h"
#include "sim/fixture/Customers.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"

namespace {

using sim::CounterService;

// Mostly limit orders, and every market kind (those of the other exchange are refused).
const char* const kProps[] = {"0", "0", "0", "0", "U", "R", "Q", "S", "T", "V"};
using sim::FundAccount;

std::string describe(const sim::Order& o) {
    return "order " + std::to_string(o.entrustNo) + " " + o.bs + " " + o.code + " " +
           std::to_string(o.amount) + "@" + std::to_string(o.price) + " filled " +
           std::to_string(o.filled) + " cancelled " + std::to_string(o.cancelled);
}

// Everything that must hold of an account between any two operations.
void checkAccount(const FundAccount& a, int64_t startBalance) {
    EXPECT_GE(a.currentBalance, 0);
    EXPECT_GE(a.frozenBalance, 0);
    EXPECT_GE(a.enableBalance(), 0);
    int64_t frozenMoney = 0;
    std::map<std::string, int64_t> frozenShares;  // by account and code
    std::map<int64_t, int64_t> dealt;             // by order
    int64_t money = startBalance;
    std::map<std::string, int64_t> shares;
    for (const auto& d : a.deals) {
        dealt[d.entrustNo] += d.amount;
        const std::string key = d.stockAccount + "/" + d.code;
        EXPECT_EQ(d.balance, d.price * d.amount);
        money += d.bs == "1" ? -d.balance : d.balance;
        shares[key] += d.bs == "1" ? d.amount : -d.amount;
    }
    for (const auto& o : a.orders) {
        SCOPED_TRACE(describe(o));
        EXPECT_GE(o.filled, 0);
        EXPECT_GE(o.cancelled, 0);
        EXPECT_LE(o.filled + o.cancelled, o.amount);
        EXPECT_EQ(o.filled, dealt[o.entrustNo]);
        EXPECT_GE(o.frozenBalance, 0);
        EXPECT_GE(o.frozenAmount, 0);
        if (!o.open()) {
            EXPECT_EQ(o.frozenBalance, 0);
            EXPECT_EQ(o.frozenAmount, 0);
        }
        if (o.bs == "1") {
            EXPECT_EQ(o.frozenAmount, 0);
            // What is still held covers what is left at the order's price.
            if (o.open()) {
                EXPECT_GE(o.frozenBalance, o.price * o.remaining());
            }
        } else {
            EXPECT_EQ(o.frozenBalance, 0);
            if (o.open()) {
                EXPECT_EQ(o.frozenAmount, o.remaining());
            }
        }
        frozenMoney += o.frozenBalance;
        frozenShares[o.stockAccount + "/" + o.code] += o.frozenAmount;
    }
    EXPECT_EQ(a.frozenBalance, frozenMoney);
    EXPECT_EQ(a.currentBalance, money);
    // The fund journal tells the same: each movement starts where the last ended, and the
    // buys and sells in it are the deals'.
    int64_t journaled = startBalance;
    int64_t bought = 0, sold = 0;
    for (const auto& m : a.journal) {
        journaled += m.amount;
        EXPECT_EQ(m.balanceAfter, journaled) << m.business << " " << m.serialNo;
        if (m.business == "证券买入") bought -= m.amount;
        if (m.business == "证券卖出") sold += m.amount;
    }
    EXPECT_EQ(journaled, a.currentBalance);
    int64_t dealtBuys = 0, dealtSells = 0;
    for (const auto& d : a.deals) (d.bs == "1" ? dealtBuys : dealtSells) += d.balance;
    EXPECT_EQ(bought, dealtBuys);
    EXPECT_EQ(sold, dealtSells);
    for (const auto& p : a.positions) {
        const std::string key = p.stockAccount + "/" + p.code;
        SCOPED_TRACE(key);
        EXPECT_GE(p.current, 0);
        EXPECT_GE(p.frozen, 0);
        EXPECT_LE(p.frozen, p.current);
        EXPECT_EQ(p.frozen, frozenShares[key]);
        EXPECT_EQ(p.current, shares[key]);
        EXPECT_GE(p.cost, 0);
    }
}

TEST(CounterBookTest, RandomOrdersAndCancelsNeverLoseMoneySharesOrAFreeze) {
    for (uint64_t seed : {1u, 2u, 3u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto market = std::make_shared<sim::Market>(seed);
        CounterService service(seed, "135790");
        std::string why;
        ASSERT_TRUE(service.open("", &why)) << why;
        service.setMarket([market]() -> sim::Market& { return *market; });
        std::lock_guard lock(service.mutex());
        FundAccount& account = *service.state().customers[0].accountOn(sim::kStockCounter);
        // Money for the whole run: buys come twice as often as sells and fill as the market
        // moves, so a smaller account is spent before the run ends (the largest buys are still
        // refused for money).
        account.currentBalance = 5000000 * 1000LL;
        const int64_t start = account.currentBalance;
        std::vector<sim::Security> shares = market->byType(0x1101);
        for (const auto& s : market->byType(0x1201)) shares.push_back(s);
        ASSERT_FALSE(shares.empty());
        std::mt19937_64 random(seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        int placed = 0;
        int filled = 0;
        for (int op = 0; op < 400; ++op) {
            const int kind = static_cast<int>(random() % 10);
            if (kind < 4) {
                // A buy near the last price: some cross the ask, some wait, some are refused.
                const sim::Security& chosen = shares[pick(shares.size())];
                const sim::Security s = *market->find(chosen.codeType, chosen.code);
                const sim::Quote& q = s.quote;
                const int64_t ticks = static_cast<int64_t>(random() % 11) - 5;
                int64_t price = q.latest + ticks * s.tick;
                if (q.limitUp > 0) price = std::min<int64_t>(price, q.limitUp);
                if (q.limitDown > 0) price = std::max<int64_t>(price, q.limitDown);
                const int64_t amount = (1 + static_cast<int64_t>(random() % 40)) * s.hand +
                                       (random() % 8 == 0 ? 1 : 0);
                sim::OrderTicket t{sim::CounterService::exchangeTypeOf(s.codeType),
                                   "",
                                   s.code,
                                   "1",
                                   kProps[pick(std::size(kProps))],
                                   sim::priceText(price),
                                   std::to_string(amount),
                                   ""};
                if (service.placeOrder(account, t).order) ++placed;
            } else if (kind < 6 && !account.positions.empty()) {
                // A sell of some of a holding, sometimes more than can be sold.
                const sim::Position p = account.positions[pick(account.positions.size())];
                auto s = market->find(p.codeType, p.code);
                const int64_t enable = p.enable(market->date());
                if (!s || enable <= 0) continue;
                const int64_t amount =
                    random() % 4 == 0 ? enable + s->hand
                                      : std::max<int64_t>(s->hand, enable / 2 / s->hand * s->hand);
                const int64_t ticks = static_cast<int64_t>(random() % 11) - 5;
                int64_t price = s->quote.latest + ticks * s->tick;
                if (s->quote.limitUp > 0) price = std::min<int64_t>(price, s->quote.limitUp);
                if (s->quote.limitDown > 0) price = std::max<int64_t>(price, s->quote.limitDown);
                sim::OrderTicket t{p.exchangeType,
                                   p.stockAccount,
                                   p.code,
                                   "2",
                                   kProps[pick(std::size(kProps))],
                                   sim::priceText(price),
                                   std::to_string(amount),
                                   ""};
                if (service.placeOrder(account, t).order) ++placed;
            } else if (kind < 8 && !account.orders.empty()) {
                std::string reason;
                service.cancelOrder(account, account.orders[pick(account.orders.size())].entrustNo,
                                    &reason);
            } else {
                // The market moves, now and then past the close into the next day.
                market->advance(random() % 12 == 0 ? 700 : 1 + static_cast<int32_t>(random() % 20));
                service.match();
            }
            checkAccount(account, start);
            if (HasFailure()) {
                ADD_FAILURE() << "after operation " << op;
                return;
            }
        }
        for (const auto& o : account.orders) filled += o.filled > 0;
        // The run did trade, so that the checks above saw fills, partial ones and cancels.
        EXPECT_GT(placed, 50);
        EXPECT_GT(filled, 10);
    }
}

// Each market order kind against the book of one moment.
TEST(CounterBookTest, MarketOrderKindsTradeAsTheirNamesSay) {
    auto market = std::make_shared<sim::Market>(5);
    CounterService service(5, "135790");
    std::string why;
    ASSERT_TRUE(service.open("", &why)) << why;
    service.setMarket([market]() -> sim::Market& { return *market; });
    std::lock_guard lock(service.mutex());
    FundAccount& account = *service.state().customers[0].accountOn(sim::kStockCounter);
    // Enough money to sweep a whole book at the upper limit.
    const int64_t start = 100000000 * 1000LL;
    account.currentBalance = start;
    const sim::Security sh = market->byType(0x1101)[3];
    const sim::Security sz = market->byType(0x1201)[0];
    auto bookVolume = [](const sim::Quote& q) {
        int64_t v = 0;
        for (const auto& level : q.asks) v += level.volume;
        return v;
    };
    struct Case {
        const char* prop;
        const sim::Security* security;
        int64_t amount;  // 0: more than the five levels hold
        bool accepted;
        const char* status;
        // The limit left on the order: 'a' the first ask, 'd' the deepest ask, 'b' the first bid.
        char price;
    } cases[] = {
        {"U", &sh, 0, true, sim::order_status::kPartCancelled, 0},
        {"R", &sh, 0, true, sim::order_status::kPartFilled, 'd'},
        {"Q", &sz, sz.hand, true, sim::order_status::kFilled, 'a'},
        {"S", &sz, sz.hand, true, sim::order_status::kReported, 'b'},
        {"T", &sz, 0, true, sim::order_status::kPartCancelled, 0},
        {"V", &sz, 0, false, "", 0},
        {"V", &sz, sz.hand, true, sim::order_status::kFilled, 0},
        {"R", &sz, sz.hand, false, "", 0},
        {"Q", &sh, sh.hand, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prop) + " " + c.security->code);
        const sim::Quote q = market->find(c.security->codeType, c.security->code)->quote;
        const int64_t amount =
            c.amount ? c.amount : (bookVolume(q) / c.security->hand + 1) * c.security->hand;
        sim::OrderTicket t{CounterService::exchangeTypeOf(c.security->codeType),
                           "",
                           c.security->code,
                           "1",
                           c.prop,
                           "1",
                           std::to_string(amount),
                           ""};
        auto placed = service.placeOrder(account, t);
        ASSERT_EQ(placed.order != nullptr, c.accepted) << placed.errorInfo;
        if (!placed.order) continue;
        EXPECT_EQ(placed.order->status, c.status);
        if (c.price) {
            EXPECT_EQ(placed.order->price, c.price == 'a'   ? q.asks[0].price
                                           : c.price == 'd' ? q.asks[4].price
                                                            : q.bids[0].price);
        }
        if (!placed.order->open()) {
            EXPECT_EQ(placed.order->frozenBalance, 0);
        }
        checkAccount(account, start);
        // Each case starts from a market that has moved on.
        market->step();
    }
}

// A sell naming no seat takes the account's holdings of the code in turn: it holds shares of
// each, its deals come from the first holding and then the next, each at its own seat, and a
// cancel gives each holding back what is left of its part.
TEST(CounterBookTest, ASellOverTwoHoldingsDealsFromEachInTurn) {
    auto market = std::make_shared<sim::Market>(11);
    CounterService service(11, "135790");
    std::string why;
    ASSERT_TRUE(service.open("", &why)) << why;
    service.setMarket([market]() -> sim::Market& { return *market; });
    std::lock_guard lock(service.mutex());
    FundAccount& account = *service.state().customers[0].accountOn(sim::kStockCounter);
    // Holdings sized by the best bid: the first is half of it, the second all of it, so that a
    // sell of both at that bid deals from the first, then from the second, and leaves a rest.
    const sim::Security s = market->byType(0x1101).front();
    const sim::Quote& q = s.quote;
    const int64_t best = q.bids[0].volume;
    const int64_t first = best / 2 / s.hand * s.hand;
    ASSERT_GT(first, 0) << "a best bid of more than a lot";
    const sim::ShareholderAccount* holder = account.shareholder("1");
    ASSERT_TRUE(holder);
    for (const auto& [seat, shares] : {std::pair<const char*, int64_t>{"210001", first},
                                       std::pair<const char*, int64_t>{"210091", best}}) {
        sim::Position p;
        p.exchangeType = "1";
        p.stockAccount = holder->stockAccount;
        p.code = s.code;
        p.name = s.name;
        p.codeType = s.codeType;
        p.seat = seat;
        p.current = shares;
        p.cost = shares * q.latest;
        account.positions.push_back(p);
    }
    sim::OrderTicket t{
        "1", "", s.code, "2", "0", sim::priceText(q.bids[0].price), std::to_string(first + best),
        ""};
    auto placed = service.placeOrder(account, t);
    ASSERT_TRUE(placed.order) << placed.errorInfo;
    const sim::Order o = *placed.order;
    EXPECT_EQ(o.filled, best);
    EXPECT_EQ(o.seat, "210001");
    std::map<std::string, int64_t> dealtAt;
    for (const auto& d : account.deals)
        if (d.entrustNo == o.entrustNo) dealtAt[d.seat] += d.amount;
    EXPECT_EQ(dealtAt,
              (std::map<std::string, int64_t>{{"210001", first}, {"210091", best - first}}));
    auto holding = [&](const std::string& seat) -> const sim::Position& {
        for (const auto& p : account.positions)
            if (p.code == s.code && p.seat == seat) return p;
        return account.positions.front();
    };
    EXPECT_EQ(holding("210001").current, 0);
    EXPECT_EQ(holding("210091").current, first);
    EXPECT_EQ(holding("210091").frozen, first) << "what is left stays held";

    ASSERT_EQ(service.cancelOrder(account, o.entrustNo, &why), 0) << why;
    EXPECT_EQ(holding("210001").frozen, 0);
    EXPECT_EQ(holding("210091").frozen, 0);
    EXPECT_EQ(account.sellable(holder->stockAccount, s.code, market->date()), first);
}

// A counter over a market of its own, with the stock account of the first demo customer.
struct BookCounter {
    explicit BookCounter(uint64_t seed)
        : market(std::make_shared<sim::Market>(seed)), service(seed, "135790") {
        std::string why;
        EXPECT_TRUE(service.open("", &why)) << why;
        service.setMarket([m = market]() -> sim::Market& { return *m; });
        account = service.state().customers[0].accountOn(sim::kStockCounter);
        // Enough money for every order here at any price.
        account->currentBalance = 100000000 * 1000LL;
    }
    sim::Security security(const std::string& code) const { return *market->findCode(code); }
    sim::OrderTicket ticket(const sim::Security& s, const char* bs, const std::string& price,
                            int64_t amount) const {
        return {CounterService::exchangeTypeOf(s.codeType),
                "",
                s.code,
                bs,
                "0",
                price,
                std::to_string(amount),
                ""};
    }
    // Shares of the security held since an earlier day, sellable today.
    void hold(const sim::Security& s, int64_t shares) {
        const std::string exchange = CounterService::exchangeTypeOf(s.codeType);
        sim::Position& p = account->positionOrOpen(
            exchange, account->shareholder(exchange)->stockAccount,
            account->shareholder(exchange)->seatNo, s.code, s.name, s.codeType);
        p.current += shares;
        p.cost += shares * s.quote.latest;
    }
    // The (price, amount) of each deal of an order, in the order dealt.
    std::vector<std::pair<int64_t, int64_t>> dealsOf(int64_t entrustNo) const {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto& d : account->deals)
            if (d.entrustNo == entrustNo) out.emplace_back(d.price, d.amount);
        return out;
    }

    std::shared_ptr<sim::Market> market;
    CounterService service;
    FundAccount* account = nullptr;
};

// The day's limits are the previous close moved by the board's percentage, rounded half up to
// the security's tick, and an order is taken on them and refused a tick beyond them or off the
// tick, with the counter's texts: for a share of each board, a fund, a convertible bond and a B
// share, whose ticks and percentages differ.
TEST(CounterBookTest, AnOrderPriceIsTakenOnTheLimitsAndRefusedBeyondThemOrOffTheTick) {
    struct Security {
        const char* code;
        int32_t preClose;  // thousandths
        int32_t tick;
        int32_t limitDown;
        int32_t limitUp;
        const char* range;  // as the refusal words the limits: in the security's decimals
    } securities[] = {
        {"600519", 46290, 10, 41660, 50920, "(41.66-50.92)"},  // 10 %: 41.661 and 50.919
        {"600519", 10050, 10, 9050, 11060, "(9.05-11.06)"},    // 9.045 and 11.055, both up
        {"300750", 8880, 10, 7100, 10660, "(7.10-10.66)"},     // the growth board's 20 %
        {"510050", 2067, 1, 1860, 2274, "(1.860-2.274)"},      // a fund, in thousandths
        {"127011", 123455, 1, 98764, 148146, "(98.764-148.146)"},
        {"900901", 555, 1, 500, 611, "(0.500-0.611)"},  // 0.4995 and 0.6105, both up
    };
    const std::string beyond = "委托价格超出涨跌停限制";
    for (const Security& sc : securities) {
        SCOPED_TRACE(std::string(sc.code) + " after " + std::to_string(sc.preClose));
        BookCounter c(3);
        std::lock_guard lock(c.service.mutex());
        const sim::Security probe = c.security(sc.code);
        ASSERT_TRUE(c.market->restartDayForTesting(probe.codeType, probe.code, sc.preClose));
        const sim::Security s = c.security(sc.code);
        ASSERT_EQ(s.tick, sc.tick);
        EXPECT_EQ(s.quote.limitDown, sc.limitDown);
        EXPECT_EQ(s.quote.limitUp, sc.limitUp);
        const std::string offTick = "委托价格不是最小价位" + sim::priceText(sc.tick) + "元的整数倍";
        struct Order {
            const char* what;
            const char* bs;
            std::string price;
            const std::string* refusal;  // none: taken
        };
        const std::string none;
        const Order orders[] = {
            {"on the upper limit", "1", sim::priceText(sc.limitUp), nullptr},
            {"on the lower limit", "1", sim::priceText(sc.limitDown), nullptr},
            {"a tick above", "1", sim::priceText(sc.limitUp + sc.tick), &beyond},
            {"a tick below", "1", sim::priceText(sc.limitDown - sc.tick), &beyond},
            {"a sell a tick above", "2", sim::priceText(sc.limitUp + sc.tick), &beyond},
            {"a sell a tick below", "2", sim::priceText(sc.limitDown - sc.tick), &beyond},
            // Half a tick, or a fourth decimal where the tick is a thousandth.
            {"off the tick", "1",
             sc.tick > 1 ? sim::priceText(sc.limitDown + sc.tick / 2)
                         : std::to_string(sc.limitDown / 1000) + "." +
                               std::to_string(1000 + sc.limitDown % 1000).substr(1) + "5",
             &offTick},
        };
        for (const Order& o : orders) {
            SCOPED_TRACE(std::string(o.what) + " " + o.price);
            const int64_t frozen = c.account->frozenBalance;
            const size_t count = c.account->orders.size();
            auto placed = c.service.placeOrder(*c.account, c.ticket(s, o.bs, o.price, s.hand));
            if (!o.refusal) {
                ASSERT_TRUE(placed.order) << placed.errorInfo;
                EXPECT_EQ(sim::priceText(placed.order->price), o.price);
                continue;
            }
            EXPECT_FALSE(placed.order);
            EXPECT_EQ(placed.errorNo, sim::kCounterBadPrice);
            if (o.refusal == &beyond) {
                EXPECT_EQ(placed.errorInfo, beyond + sc.range);
            } else if (sc.tick > 1) {
                EXPECT_EQ(placed.errorInfo, offTick);
            } else {
                EXPECT_EQ(placed.errorInfo, "委托价格不正确");
            }
            EXPECT_EQ(c.account->frozenBalance, frozen) << "a refusal holds nothing";
            EXPECT_EQ(c.account->orders.size(), count);
        }
    }
}

// A marketable order trades as an exchange matches it: at the prices of the levels it takes,
// the best first, as much as each level holds, and what is left rests at its limit holding the
// money for it; one that does not reach the best price rests whole.
TEST(CounterBookTest, AMarketableOrderTakesTheLevelsAtTheirPricesBestFirst) {
    // A level of the book: its index, on the asks or the bids.
    struct Take {
        size_t level;
        int64_t part;  // shares of it taken; 0: all it holds
    };
    struct Case {
        const char* what;
        const char* bs;
        size_t limitLevel;   // the limit is this level's price...
        int32_t limitTicks;  // ...moved this many ticks (up for a buy, down for a sell)
        std::vector<Take> takes;
        int64_t restHands;  // hands left resting after the takes
    } cases[] = {
        {"a buy above the best ask", "1", 0, 1, {{0, 100}}, 0},
        {"a buy at the best ask", "1", 0, 0, {{0, 0}}, 0},
        {"a buy below the best ask", "1", 0, -1, {}, 1},
        {"a buy through three levels", "1", 2, 0, {{0, 0}, {1, 0}, {2, 0}}, 0},
        {"a buy part of the third level", "1", 2, 0, {{0, 0}, {1, 0}, {2, 100}}, 0},
        {"a buy beyond what its limit reaches", "1", 1, 0, {{0, 0}, {1, 0}}, 5},
        {"a sell below the best bid", "2", 0, 1, {{0, 100}}, 0},
        {"a sell at the best bid", "2", 0, 0, {{0, 0}}, 0},
        {"a sell above the best bid", "2", 0, -1, {}, 1},
        {"a sell through two levels and more", "2", 1, 0, {{0, 0}, {1, 0}}, 3},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        BookCounter c(9);
        std::lock_guard lock(c.service.mutex());
        // A close in the middle of the limits: five levels a side.
        const sim::Security probe = c.security("600016");
        ASSERT_TRUE(c.market->restartDayForTesting(probe.codeType, probe.code, 8230));
        const sim::Security s = c.security("600016");
        const bool buy = std::string(tc.bs) == "1";
        const auto& levels = buy ? s.quote.asks : s.quote.bids;
        for (const auto& level : levels) ASSERT_GT(level.volume, 0);
        const int64_t step = buy ? s.tick : -s.tick;
        const int64_t limit = levels[tc.limitLevel].price + tc.limitTicks * step;
        std::vector<std::pair<int64_t, int64_t>> expected;
        int64_t amount = tc.restHands * s.hand;
        for (const Take& t : tc.takes) {
            const sim::BookLevel& level = levels[t.level];
            const int64_t n = t.part ? t.part : level.volume;
            expected.emplace_back(level.price, n);
            amount += n;
        }
        if (!buy) c.hold(s, amount);
        auto placed =
            c.service.placeOrder(*c.account, c.ticket(s, tc.bs, sim::priceText(limit), amount));
        ASSERT_TRUE(placed.order) << placed.errorInfo;
        const sim::Order o = *placed.order;
        EXPECT_EQ(c.dealsOf(o.entrustNo), expected);
        EXPECT_EQ(o.remaining(), tc.restHands * s.hand);
        EXPECT_EQ(o.price, limit) << "what is left rests at its limit";
        if (buy) {
            EXPECT_EQ(o.frozenBalance, limit * o.remaining());
            EXPECT_EQ(c.account->frozenBalance, o.frozenBalance);
        }
        // The market has not moved: the rest waits, and trades no more against the same book.
        c.service.match();
        EXPECT_EQ(c.dealsOf(o.entrustNo), expected);
    }
}

// The book a quote shows at a moment is the one an order of that moment trades against: a buy
// above the shown 卖一 for what it shows fills there, whole.
TEST(CounterBookTest, AnOrderTradesAgainstTheBookTheQuoteShowsAtThatMoment) {
    for (uint64_t seed : {1u, 4u, 8u}) {
        SCOPED_TRACE(seed);
        BookCounter c(seed);
        std::lock_guard lock(c.service.mutex());
        for (const char* code : {"600016", "000001", "510050"}) {
            SCOPED_TRACE(code);
            c.market->advance(3);
            const sim::Security s = c.security(code);
            auto record = c.market->realtime(s.codeType, s.code);
            ASSERT_TRUE(record && record->getData());
            auto* shown = dynamic_cast<const ZkStockRealtimeData*>(record->getData().get());
            ASSERT_TRUE(shown);
            const int64_t ask = shown->getSellPrice1();
            const int64_t volume = shown->getSellCount1();
            ASSERT_GT(volume, 0);
            const int64_t limit = std::min<int64_t>(ask + s.tick, s.quote.limitUp);
            auto placed =
                c.service.placeOrder(*c.account, c.ticket(s, "1", sim::priceText(limit), volume));
            ASSERT_TRUE(placed.order) << placed.errorInfo;
            EXPECT_EQ(c.dealsOf(placed.order->entrustNo),
                      (std::vector<std::pair<int64_t, int64_t>>{{ask, volume}}));
        }
    }
}

}  // namespace
