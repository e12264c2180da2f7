// A security opened from a list comes into sight beside it: the root controller puts the quote
// page on the right stack and brings that stack back at the split, with its handle, also after a
// market page that takes the whole width hid it. Against the simulator on loopback, through the
// UI driver on the manual clock.
#include "frame/ZkOpenSecurity.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frame/ZkCacheContentView.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "markets/MarketPageFixture.h"
#include "markets/ZkAHContrastPage.h"
#include "markets/ZkFundQuotePage.h"
#include "markets/ZkFutureMarketPage.h"
#include "markets/ZkHKStockPage.h"
#include "markets/ZkMarketListSupport.h"
#include "platform/ui/Animation.h"
#include "quote/ZkStockBasicInfo.h"
#include "quotelist/ZkMarketIndexPage.h"
#include "quotelist/ZkQuoteListPage.h"
#include "quotepage/ZkQuotePage.h"
#include "widgets/ZkChoiceGroup.h"

namespace {

using VC = ZkViewController;

constexpr uint32_t kMenuIndexes = 257;
constexpr uint32_t kMenuFunds = 320;
constexpr uint32_t kMenuHongKong = 389;
constexpr uint32_t kMenuFutures = 384;

class ZkOpenSecurityTest : public zktest::MarketPageFixture {
protected:
    void SetUp() override {
        MarketPageFixture::SetUp();
        if (HasFatalFailure()) return;
        configure("page_indexs", "4352-1A0001,4608-2A01,4352-1B0300");
        // The root controller takes the messages, as in the client.
        ZkMessageCenter::setDefaultReceiver(root);
        ASSERT_TRUE(openMarketTab());
    }

    // Lets the split's move run to its end and the answers on their way come in.
    void letTheSplitSettle() {
        advanceUntil(
            *driver,
            [&] {
                return root->status() != VC::kStatusMoving &&
                       root->status() != VC::kStatusMovingRight &&
                       !pf::Animation::isAnimating(*root->rightContentView());
            },
            3, 0.05);
        window->layoutIfNeeded();
    }
    // The market menu's item, then the page it put on the left.
    void openFromTheMenu(uint32_t id) {
        ASSERT_TRUE(tapMarketMenu(id)) << id;
        window->layoutIfNeeded();
        letTheSplitSettle();
    }
    // The list on the left once it shows rows, and their first one opened by itself.
    std::shared_ptr<ZkQuoteListPage> listWithRows() {
        auto list = std::dynamic_pointer_cast<ZkQuoteListPage>(root->leftPresentedPage());
        if (!list) return nullptr;
        if (!pumpUntil([&] { return list->tableDataSource().size() >= 2; })) return nullptr;
        letTheSplitSettle();
        return list;
    }
    // A tap on the name of the list's row, where the list shows it.
    void tapRow(const ZkQuoteListPage& list, size_t row) {
        const auto name = list.tableDataSource()[row]->stockName().value_or("");
        std::shared_ptr<pf::View> cellText;
        for (const auto& view : driver->findByText(name)) {
            for (auto v = view->superview(); v; v = v->superview())
                if (v == list.stockTableView()) cellText = view;
        }
        ASSERT_TRUE(cellText) << name << "\n" << driver->dumpTree();
        driver->tap(cellText);
        driver->runUntilIdle();
        letTheSplitSettle();
    }
    // The quote page on the right shows the security of the list's row, wholly in the window
    // at the right page's width, with the split at rest where both pages show.
    void expectTheQuotePageShowsRow(const ZkQuoteListPage& list, size_t row) {
        const auto& code = list.tableDataSource()[row]->codeInfo();
        ASSERT_TRUE(pumpUntil([&] {
            auto quote = std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage());
            return quote && quote->basicInfo() && quote->basicInfo()->code() == code->getCode();
        })) << code->getCode();
        auto quote = std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage());
        EXPECT_EQ(quote->basicInfo()->type(), code->getCodeType());
        EXPECT_EQ(root->status(), VC::kStatusNormal);
        EXPECT_EQ(root->splitOffset(), 280);
        const pf::Rect inWindow = quote->convertRect_toView(quote->bounds(), nullptr);
        EXPECT_EQ(inWindow.width(), 744);
        EXPECT_EQ(inWindow.x(), 280);
        EXPECT_EQ(inWindow.intersection(window->bounds()), inWindow);
        EXPECT_TRUE(quote->window());
        EXPECT_FALSE(root->splitButton()->isHidden());
        EXPECT_EQ(root->splitButton()->frame().x(), 250);
    }
};

TEST_F(ZkOpenSecurityTest, ARowTappedAfterAFullWidthPageOpensInSightBesideTheList) {
    // 港股, and its picker's "AH对照"; once chosen, 港股 opens the A/H page by itself.
    auto showAH = [&] {
        openFromTheMenu(kMenuHongKong);
        if (auto hk = std::dynamic_pointer_cast<ZkHKStockPage>(root->leftPresentedPage())) {
            auto& picker = *hk->dataPicker();
            hk->dataPicker_didSelectWithItems(
                picker, {picker.choiceGroupArray()[0]->itemArray().back(),
                         zkmarkets::hkCodeSortItem()});
            window->layoutIfNeeded();
        }
        ASSERT_TRUE(std::dynamic_pointer_cast<ZkAHContrastPage>(root->leftPresentedPage()));
    };
    // The A/H page's picker leads back to the Hong Kong list with another market.
    auto hongKongFromAH = [&] {
        auto ah = std::dynamic_pointer_cast<ZkAHContrastPage>(root->leftPresentedPage());
        ASSERT_TRUE(ah);
        auto& picker = *ah->dataPicker();
        auto& markets = *picker.choiceGroupArray()[0];
        int board = 0;
        while (markets.itemArray()[board]->caption().find("主板") == std::string::npos) ++board;
        // A market of its own brings the rankings into the second column.
        ah->selectRow_dataPicker_didSelectWithItems(board, picker, markets);
        ah->dataPicker_didSelectWithItems(picker, {markets.itemArray()[board],
                                                   picker.choiceGroupArray()[1]->itemArray()[0]});
        window->layoutIfNeeded();
        letTheSplitSettle();
        ASSERT_TRUE(std::dynamic_pointer_cast<ZkHKStockPage>(root->leftPresentedPage()));
    };
    struct Case {
        const char* what;
        std::function<void()> fullWidth;
        std::function<void()> list;
    };
    auto menu = [&](uint32_t id) { return [this, id] { openFromTheMenu(id); }; };
    const Case cases[] = {
        {"基金, then 大盘", menu(kMenuFunds), menu(kMenuIndexes)},
        {"A/H, then 大盘", showAH, menu(kMenuIndexes)},
        {"A/H, then 港股 by its picker", showAH, hongKongFromAH},
        {"基金, then 港股", menu(kMenuFunds), menu(kMenuHongKong)},
        {"基金, then 期货", menu(kMenuFunds), menu(kMenuFutures)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fullWidth();
        letTheSplitSettle();
        // The full-width page hid the right page and its handle.
        ASSERT_EQ(root->status(), VC::kStatusLeftFull);
        ASSERT_TRUE(root->splitButton()->isHidden());
        c.list();
        auto list = listWithRows();
        ASSERT_TRUE(list) << driver->dumpTree();
        // The list's own first row came beside it already.
        expectTheQuotePageShowsRow(*list, 0);
        tapRow(*list, 1);
        expectTheQuotePageShowsRow(*list, 1);
        if (HasFatalFailure()) return;
    }
}

// A row tapped while the right page is out of sight brings it back, the pages on both sides told
// of the new layout; the list on the left goes back to half width.
TEST_F(ZkOpenSecurityTest, ATapWhileTheRightPageIsHiddenBringsItBackAndTellsThePages) {
    openFromTheMenu(kMenuIndexes);
    auto list = std::dynamic_pointer_cast<ZkMarketIndexPage>(listWithRows());
    ASSERT_TRUE(list);
    auto table = list->stockTableView();
    root->hideRightPageAnimated(false);
    list->pageDidResizeWithStatus(VC::kStatusLeftFull);
    ASSERT_EQ(table->foldType(), ZkFoldTypeFull);
    ASSERT_EQ(root->rightContentView()->frame().width(), 0);
    tapRow(*list, 2);
    expectTheQuotePageShowsRow(*list, 2);
    EXPECT_EQ(table->foldType(), ZkFoldTypeHalf);
    EXPECT_EQ(list->frame().width(), 280);
}

// Opened while the right page fills the screen, or while the split shows both pages, the
// security takes the right page as the split is: the user's split stays.
TEST_F(ZkOpenSecurityTest, ARightPageInSightKeepsTheSplitTheUserLeft) {
    openFromTheMenu(kMenuIndexes);
    auto list = listWithRows();
    ASSERT_TRUE(list);
    root->splitTouchDown(280);
    root->splitTouchUp(40);
    letTheSplitSettle();
    ASSERT_EQ(root->status(), VC::kStatusRightFull);
    ASSERT_TRUE(zkopen::openSecurity(
        ZkStockBasicInfo::initWithName_code_andType("沪深三百", "1B0300", 0x1100)));
    letTheSplitSettle();
    auto quote = std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage());
    ASSERT_TRUE(pumpUntil([&] {
        quote = std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage());
        return quote && quote->basicInfo() && quote->basicInfo()->code() == "1B0300";
    }));
    EXPECT_EQ(root->status(), VC::kStatusRightFull);
    EXPECT_EQ(root->splitOffset(), 0);
    EXPECT_EQ(quote->convertRect_toView(quote->bounds(), nullptr).width(), 1024);
    // No record opens nothing and leaves the split.
    EXPECT_FALSE(zkopen::openSecurity(nullptr));
    letTheSplitSettle();
    EXPECT_EQ(root->status(), VC::kStatusRightFull);
    // The list the right page covered comes back at the whole left page's width.
    root->splitTouchDown(0);
    root->splitTouchUp(300);
    letTheSplitSettle();
    ASSERT_EQ(root->status(), VC::kStatusNormal);
    EXPECT_EQ(list->frame(), root->leftContentView()->bounds());
    EXPECT_EQ(list->frame().width(), 280);
}

}  // namespace
