// The list pages as the frame opens them: by their messages, their market actions and, for the
// capital-flow ranking, the market menu's item 261 while the added function "1-23" is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "config/ZkSysConfig.h"
#include "frame/ZkMenuItemInfo.h"
#include "markets/ZkBlockPage.h"
#include "markets/ZkDelistingBlockPage.h"
#include "markets/ZkFundQuotePage.h"
#include "markets/ZkLastBrowsePage.h"
#include "markets/ZkRankingDDEPage.h"
#include "quotelist/QuoteListPageFixture.h"

namespace {

// Opens pages through the root controller, by message number or market action type, and checks the
// class of the page then on the left. The cases run one after another on the same controller, so
// each page opens over the one before. The second test opens nothing and looks for one entry in
// the market menu's source.
class ListPagesFrameTest : public zktest::SysConfigListPageFixture {};

TEST_F(ListPagesFrameTest, EachPageOpensFromItsMessageOrMarketAction) {
    struct Case {
        const char* what;
        std::function<void(ZkViewController&)> open;
        std::function<bool(const std::shared_ptr<ZkPage>&)> is;
    };
    auto message = [](uint32_t number) {
        return [number](ZkViewController& root) {
            // The assertion ends only this lambda, so the class check in the loop still runs after
            // a message nobody handled.
            ASSERT_TRUE(root.handleMessage(ZkMessage::create(number)));
        };
    };
    auto action = [](int32_t type) {
        // The result of the action is not checked here; the page it leaves on the left is the only
        // evidence.
        return [type](ZkViewController& root) { root.defaultMarketActionForType(type, {}); };
    };
    const Case cases[] = {
        {"2023", message(2023),
         [](const auto& p) { return std::dynamic_pointer_cast<ZkBlockPage>(p) != nullptr; }},
        {"action 3", action(3),
         [](const auto& p) { return std::dynamic_pointer_cast<ZkBlockPage>(p) != nullptr; }},
        {"action 4", action(4),
         [](const auto& p) {
             return std::dynamic_pointer_cast<ZkDelistingBlockPage>(p) != nullptr;
         }},
        {"action 5", action(5),
         [](const auto& p) { return std::dynamic_pointer_cast<ZkRankingDDEPage>(p) != nullptr; }},
        {"2024", message(2024),
         [](const auto& p) { return std::dynamic_pointer_cast<ZkFundQuotePage>(p) != nullptr; }},
        {"2019", message(2019),
         [](const auto& p) { return std::dynamic_pointer_cast<ZkLastBrowsePage>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open(*root);
        // Checked before settle(), so the page has to be in place as soon as the opening call
        // returns; settling then finishes its work before the next case.
        EXPECT_TRUE(c.is(root->leftPresentedPage()));
        settle();
    }
}

TEST_F(ListPagesFrameTest, TheMarketMenuOffersTheCapitalFlowRankingWhileItsFunctionIsOn) {
    const auto source = ZkViewController::marketMenuSource();
    // The source may hold empty entries, so the item is tested before its ID is read.
    auto it = std::find_if(source.begin(), source.end(),
                           [](const auto& item) { return item && item->menuID() == 261; });
    // Must stop the test on failure, because the next line dereferences the iterator.
    ASSERT_NE(it, source.end());
    EXPECT_EQ((*it)->title(), "DDE决策");
}

}  // namespace
