// A sell split over the seats whose part ends while the page is gone, or whose part's outcome is
// not known: the one notice that tells it, and what went to the counter. The stock and the
// credit-account sell share the split, so they share these rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"
#include "sim/handlers/counter.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/stock/ZkStockEntrustPage.h"

namespace zksplitselltest {

inline constexpr const char* kCode = "600000";

enum class Seats { Two, Three };

struct SplitCase {
    const char* name;
    Seats seats;
    int partOut;   // the part out when its end comes
    bool unknown;  // its end: the counter's own time-out, or taken
    bool left;     // the page is left while the part is out
    // The notice's lines before the end's; "#1" stands for the number of the first part.
    const char* told;
};

// Two seats: 300 on another seat, the rest on the account's own; three: two other seats first.
inline const SplitCase kSplitCases[] = {
    {"two seats, left in part 1, taken", Seats::Two, 1, false, true,
     "卖出 600000 1300股\n本笔: 席位号210091 300股\n未发出数量: 1000股"},
    {"two seats, left in part 1, unknown", Seats::Two, 1, true, true,
     "卖出 600000 1300股\n本笔: 席位号210091 300股\n未发出数量: 1000股"},
    {"two seats, left in part 2, taken", Seats::Two, 2, false, true,
     "卖出 600000 1300股\n已委托: 席位号210091 300股 委托编号#1\n本笔: 席位号210001 1000股\n"
     "未发出数量: 0股"},
    {"two seats, left in part 2, unknown", Seats::Two, 2, true, true,
     "卖出 600000 1300股\n已委托: 席位号210091 300股 委托编号#1\n本笔: 席位号210001 1000股\n"
     "未发出数量: 0股"},
    {"three seats, left in part 1, taken", Seats::Three, 1, false, true,
     "卖出 600000 900股\n本笔: 席位号210091 300股\n未发出数量: 600股"},
    {"three seats, left in part 1, unknown", Seats::Three, 1, true, true,
     "卖出 600000 900股\n本笔: 席位号210091 300股\n未发出数量: 600股"},
    {"three seats, left in part 2, taken", Seats::Three, 2, false, true,
     "卖出 600000 900股\n已委托: 席位号210091 300股 委托编号#1\n本笔: 席位号210092 300股\n"
     "未发出数量: 300股"},
    {"three seats, left in part 2, unknown", Seats::Three, 2, true, true,
     "卖出 600000 900股\n已委托: 席位号210091 300股 委托编号#1\n本笔: 席位号210092 300股\n"
     "未发出数量: 300股"},
    // Shown, a part of unknown outcome stops the split all the same, and says so alike.
    {"two seats, shown, part 1 unknown", Seats::Two, 1, true, false,
     "卖出 600000 1300股\n本笔: 席位号210091 300股\n未发出数量: 1000股"},
    {"three seats, shown, part 2 unknown", Seats::Three, 2, true, false,
     "卖出 600000 900股\n已委托: 席位号210091 300股 委托编号#1\n本笔: 席位号210092 300股\n"
     "未发出数量: 300股"},
};

struct Holding {
    std::vector<std::pair<std::string, int64_t>> seats;
    const char* quantity;
    std::vector<const char*> amounts;  // of the parts, in the order they go
};

inline Holding holdingOf(Seats seats) {
    if (seats == Seats::Two)
        return {{{"210091", 300}, {"210001", 1000}}, "1300", {"300.00", "1000.00"}};
    return {{{"210091", 300}, {"210092", 300}, {"210001", 1000}},
            "900",
            {"300.00", "300.00", "300.00"}};
}

template <class Fixture>
class SplitSell : public Fixture {
protected:
    // The account holds the code on the seats only, whatever rows before it left.
    void holdOnly(const std::string& fundAccount, const Holding& holding) {
        {
            std::lock_guard lock(this->server->counters().mutex());
            auto& positions =
                this->server->counters().state().byFundAccount(fundAccount).second->positions;
            positions.erase(std::remove_if(positions.begin(), positions.end(),
                                           [](const auto& p) { return p.code == kCode; }),
                            positions.end());
        }
        this->hold(kCode, holding.seats);
    }

    // One row: `open` shows a sell page of the code with its price, `fundAccount` and
    // `subSystem` name the counter.
    void runSplit(const SplitCase& c, const std::string& fundAccount, int32_t subSystem,
                  const std::function<std::shared_ptr<ZkStockEntrustPage>()>& open) {
        SCOPED_TRACE(c.name);
        const Holding holding = holdingOf(c.seats);
        holdOnly(fundAccount, holding);
        const std::string fn = std::to_string(subSystem) + "/302";
        auto place = this->server->registry().find(subSystem, 302);
        ASSERT_TRUE(place);
        // Holds the part out back until the page has gone.
        auto gate = std::make_shared<typename Fixture::AnswerGate>();
        auto packets = std::make_shared<std::atomic<int>>(0);
        auto arrived = std::make_shared<std::atomic<bool>>(false);
        this->server->registry().on(subSystem, 302, [=, this](const sim::Request& r) {
            if (++*packets == c.partOut) {
                if (c.unknown)
                    this->server->counters().faults().set(
                        subSystem, 302, {sim::CounterFault::Kind::OrderTimeout, 1});
                *arrived = true;
                if (c.left) gate->pass();
            }
            return (*place)(r);
        });
        const size_t sentBefore = this->requestsOf(fn).size();
        const size_t booked = this->ordersInTheBook().size();
        auto page = open();
        ASSERT_TRUE(page);
        ASSERT_EQ(page->seatNoModelArray().size(), holding.seats.size());
        this->typeInto(page->volumeField(), holding.quantity);
        page->confirmPressed();
        auto confirm = this->alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "交易确认") << confirm->message();
        this->tapAlert(0);
        ASSERT_TRUE(this->pumpUntil([&] { return arrived->load(); })) << "the part goes out";
        if (c.left) page->componentDidDisappear();
        gate->open();

        auto notice = this->alertShown();
        ASSERT_TRUE(notice);
        auto orders = this->ordersInTheBook();
        ASSERT_EQ(orders.size() - booked, static_cast<size_t>(c.partOut))
            << "the counter holds every part sent, the one of unknown outcome too";
        std::string told = c.told;
        if (auto at = told.find("#1"); at != std::string::npos)
            told.replace(at, 2, std::to_string(orders[booked].entrustNo));
        if (c.unknown) {
            EXPECT_EQ(notice->title(), ZkNetworkController::kTimeOutTitle);
            told += std::string("\n") + ZkNetworkController::kTimeOutMessage;
        } else {
            told += std::string("\n") + ZkStockEntrustPage::kStockOrder.texts.submittedNo +
                    std::to_string(orders.back().entrustNo);
        }
        EXPECT_EQ(notice->message(), told);
        this->tapAlert(0);
        this->settle(0.5);
        auto more = pf::AlertView::visibleAlert();
        EXPECT_FALSE(more) << "told once: " << (more ? more->message() : std::string());

        const auto all = this->requestsOf(fn);
        ASSERT_EQ(all.size() - sentBefore, static_cast<size_t>(c.partOut))
            << "no part after the one out";
        for (size_t i = 0; i < static_cast<size_t>(c.partOut); ++i)
            EXPECT_EQ(this->columnsOf(all[sentBefore + i])["entrust_amount"], holding.amounts[i])
                << all[sentBefore + i];
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
        EXPECT_FALSE(page->orderUnderWay());

        this->server->registry().on(subSystem, 302, *place);
        this->server->counters().faults().clearAll();
        if (!c.left) page->componentDidDisappear();
        page->removeFromSuperview();
    }
};

}  // namespace zksplitselltest
