#include "trade/frame/ZkTradeMainPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkMenuItemInfo.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "quote/ZkCodeInfo.h"
#include "sim/handlers/counter.h"
#include "trade/frame/TradeFrameFixture.h"
#include "trade/frame/TradeFuncFixture.h"
#include "trade/frame/ZkAccountInfoView.h"
#include "trade/frame/ZkFundStatusView.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainFuncEntrustEntity.h"
#include "trade/session/TradeLoginFixture.h"

namespace {

using zktest::RecordingFuncPage;

// The frame as the factory makes it, with the switches each test sets: every function switch of
// the securities menu on, and the added functions the test names.
class TradeMainPageTest : public zktest::TradeFuncFixture {
protected:
    void SetUp() override {
        TradeFuncFixture::SetUp();
        // The range takes in 1-21-4-27, whose added flag is turned off below. Switch and flag are
        // set separately, and with the flag off that function brings no tab even though its switch
        // is on.
        for (int n = 1; n <= 28; ++n) setSwitch("1-21-4-" + std::to_string(n), true);
        for (const char* id : {"1-21-6-1", "1-21-6-2", "1-21-6-3", "1-21-6-4", "1-21-6-5", "1-21-2",
                               "1-21-12", "1-21-16"})
            setSwitch(id, true);
        // No menu beyond the fixed ones unless a test adds it.
        for (const char* id : {"1-21-5", "1-21-17", "1-21-8", "1-21-11", "1-21-7", "1-21-4-27",
                               "1-21-13", "1-21-15"})
            setAdded(id, false);
        // The buy and sell entries, types 2 and 3, are among these. Tests cast the detail page to
        // RecordingFuncPage to read the request it got, so without this registration the casts
        // would give null.
        for (int type : {2, 3, 6, 7})
            registerStandIn(ZkTradeMainFuncEntrustEntity::pageClassOfType(type),
                            ZkTradeFuncPageMaker::kInitSelector);
    }
    // The page leaves the display before it is released, since componentDidDisappear() is what
    // ends its listening to messages. Some tests have already made that call, so the frame has to
    // bear a second one. The null check serves a test that failed before make().
    void TearDown() override {
        if (page) page->componentDidDisappear();
        page.reset();
        pf::AlertView::discardAllForTesting();
        lastPage().reset();
        TradeFuncFixture::TearDown();
    }
    // Replaces the held page but does not take the earlier one off display, so the tests that loop
    // over cases call componentDidDisappear() before they make the next. The parameters used here
    // are tabArrayNum and entrustinfo.
    std::shared_ptr<ZkTradeMainPage> make(pf::Value::Dictionary params = {}) {
        page = ZkTradeMainPage::createTradeMainPage(pf::Value(params));
        return page;
    }
    std::vector<uint32_t> tabIDs() const {
        std::vector<uint32_t> ids;
        for (const auto& tab : page->mainMenuArray()) ids.push_back(tab->menuID());
        return ids;
    }
    // Gives -1 when no row is chosen, so that a comparison with an expected type fails with a
    // readable value instead of reading through a null item.
    int32_t selectedType() const {
        auto item = page->tradeMainFuncListView()->selectedItem();
        return item ? item->type() : -1;
    }
    // Code and price are fixed values that the quick order test looks for again on the opened
    // page; the type is what varies from case to case.
    static std::shared_ptr<ZkEntrustInfo> order(int32_t type) {
        auto info = ZkEntrustInfo::init();
        info->setType(type);
        info->setCode(ZkCodeInfo::initWithCode_AndType("600000", 4353));
        info->setPrice("10.50");
        return info;
    }

    std::shared_ptr<ZkTradeMainPage> page;
};

TEST_F(TradeMainPageTest, WithoutAddedFunctionsTheFourFixedTabsStandInOrder) {
    make();
    EXPECT_EQ(tabIDs(), (std::vector<uint32_t>{576, 514, 513, 512}));
    const auto& tabs = page->mainMenuArray();
    EXPECT_EQ(tabs[0]->title(), "证券交易");
    EXPECT_EQ(tabs[1]->title(), "银证转账");
    EXPECT_EQ(tabs[2]->title(), "密码修改");
    EXPECT_EQ(tabs[3]->title(), "注销账户");
    EXPECT_EQ(tabs[0]->imagePath(), "trade/mi_securities");
    EXPECT_EQ(tabs[3]->imagePath(), "trade/mi_logout");
    // The built-in record keeps its highlighted picture.
    EXPECT_FALSE(tabs[0]->highlightImagePath().empty());
    // The logout tab has no function list at all, not an empty one. Code that looks up a list by
    // menu ID must not count on finding one for this tab.
    EXPECT_EQ(page->mainPageMenuFuncDic().count(512), 0u);
}

TEST_F(TradeMainPageTest, AddedFunctionsBringTheirTabsNamedByTheirAddedNames) {
    for (const char* id :
         {"1-21-5", "1-21-17", "1-21-8", "1-21-11", "1-21-7", "1-21-4-27", "1-21-13"})
        setAdded(id, true);
    ZkConfigration::writeRtMemoryWithKey_WithValue("menu_etf_name", pf::Value(""));
    make();
    // The added tabs stand between the securities tab, 576, and the three fixed ones at the end,
    // 514, 513 and 512. The order is that of the menu, not of the numbers: 516 follows 779.
    EXPECT_EQ(tabIDs(),
              (std::vector<uint32_t>{576, 640, 652, 769, 779, 516, 518, 519, 514, 513, 512}));
    const auto& tabs = page->mainMenuArray();
    EXPECT_EQ(tabs[1]->title(), "组1-21-5");
    EXPECT_EQ(tabs[6]->title(), "组1-21-4-27");
    EXPECT_EQ(tabs[6]->imagePath(), "trade/mi_pwd");
    EXPECT_EQ(tabs[7]->title(), "ETF交易");
    std::vector<int32_t> types;
    for (const auto& tab : tabs) types.push_back(tab->type());
    // A tab's type is neither its menu ID nor its position. Tab 518 is at position 6 with type 8,
    // the value switchToTabType() takes for it, and 514 is at position 8 with type 4.
    EXPECT_EQ(types, (std::vector<int32_t>{0, 1, 3, 5, 6, 7, 8, 12, 4, 9, 10}));
}

TEST_F(TradeMainPageTest, TheTabIndexChoosesTheTabShownOnDisplay) {
    struct Case {
        const char* index;  // nullptr: missing
        uint32_t menuID;
        const char* title;
    };
    // Four tabs make 0 to 3 the valid indices, so "4" is the first one past the end. It falls back
    // to the first tab, as do a negative, an unreadable and a missing index. Index 3 has a test of
    // its own.
    const Case cases[] = {
        {nullptr, 576, "证券交易"}, {"0", 576, "证券交易"},    {"-1", 576, "证券交易"},
        {"4", 576, "证券交易"},     {"junk", 576, "证券交易"}, {"1", 514, "银证转账"},
        {"2", 513, "密码修改"},
    };
    for (const auto& c : cases) {
        pf::Value::Dictionary params;
        // For the missing case the key is left out altogether, which is not the same input as a
        // key with unusable text.
        if (c.index) params["tabArrayNum"] = pf::Value(c.index);
        make(params);
        page->componentDidDisplay();
        EXPECT_EQ(page->titleLabel()->text(), c.title) << (c.index ? c.index : "missing");
        // The second operand lets the other tabs pass with or without a page, so it is the
        // securities tab that must have opened one.
        EXPECT_TRUE(page->detailComponent() || c.menuID != 576) << c.menuID;
        page->componentDidDisappear();
    }
}

TEST_F(TradeMainPageTest, TheLogoutTabAsIndexShowsItsTitleAndNothingElse) {
    make({{"tabArrayNum", pf::Value("3")}});
    page->componentDidDisplay();
    EXPECT_EQ(page->titleLabel()->text(), "注销账户");
    EXPECT_FALSE(page->detailComponent());
    // With no function list for this tab there are no rows, and so no first function whose page
    // could open.
    EXPECT_TRUE(page->tradeMainFuncListView()->allItemArray().empty());
}

TEST_F(TradeMainPageTest, TheFirstDisplayShowsTheFirstFunctionInTheDetailArea) {
    make();
    page->componentDidDisplay();
    EXPECT_EQ(selectedType(), 2);
    auto shown = std::dynamic_pointer_cast<RecordingFuncPage>(page->detailComponent());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->frame(), ZkTradeMainPage::kDetailFrame);
    EXPECT_EQ(shown->superview().get(), page->containerView().get());
    // The balance bar carries the title of the open function. Type 2, chosen above, is the
    // function with ID 1-21-4-1.
    EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), nameOf("1-21-4-1"));
}

// A frame gives its request away on the first display, so each case needs a frame of its own.
TEST_F(TradeMainPageTest, AQuickOrderOpensItsEntryOnceWithTheRequest) {
    struct Case {
        int32_t requestType;
        int32_t functionType;
    };
    // Sell maps to the sell entry; an unknown request type goes to the buy entry.
    const Case cases[] = {{1, 3}, {0, 2}, {3, 3}, {7, 2}};
    for (const auto& c : cases) {
        make({{"entrustinfo",
               pf::Value(std::static_pointer_cast<pf::Object>(order(c.requestType)))}});
        page->componentDidDisplay();
        EXPECT_EQ(selectedType(), c.functionType) << c.requestType;
        auto shown = std::dynamic_pointer_cast<RecordingFuncPage>(page->detailComponent());
        ASSERT_TRUE(shown) << c.requestType;
        ASSERT_TRUE(shown->entrustInfo) << c.requestType;
        EXPECT_EQ(shown->entrustInfo->price(), "10.50");
        EXPECT_EQ(shown->entrustInfo->code()->getCode(), "600000");
        // If the frame kept the request, showing the tab again would open the entry with the same
        // order a second time, which the second display below checks.
        EXPECT_FALSE(page->entrustInfo()) << "handed over once";
        // The next display makes a new page without the request.
        page->componentDidDisappear();
        page->componentDidDisplay();
        shown = std::dynamic_pointer_cast<RecordingFuncPage>(page->detailComponent());
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->entrustInfo);
        page->componentDidDisappear();
    }
}

// The switch goes off before make(), so type 3 is not in the list and the sell request falls back
// to type 2, still carrying its data. The margin frame differs: there a request without its entry
// opens nothing.
TEST_F(TradeMainPageTest, AQuickOrderWhoseEntryIsSwitchedOffGoesToTheFirstEntry) {
    setSwitch("1-21-4-2", false);  // the sell entry
    make({{"entrustinfo",
           pf::Value(std::static_pointer_cast<pf::Object>(order(ZkEntrustInfo::kSell)))}});
    page->componentDidDisplay();
    // The list shows as chosen the entry whose page is shown.
    EXPECT_EQ(selectedType(), 2);
    auto shown = std::dynamic_pointer_cast<RecordingFuncPage>(page->detailComponent());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->entrustInfo);
}

TEST_F(TradeMainPageTest, ChoosingAnEntryReplacesTheDetailPage) {
    make();
    page->componentDidDisplay();
    auto first = page->detailComponent();
    auto list = page->mainPageMenuFuncDic().at(576);
    ASSERT_GE(list.size(), 2u);
    // Calls the list's callback directly with the second entry, which the size check above makes
    // sure exists.
    page->listTable_selectedWithItem(*page->tradeMainFuncListView(), list[1]);
    EXPECT_NE(page->detailComponent(), first);
    EXPECT_FALSE(std::dynamic_pointer_cast<pf::View>(first)->superview()) << "the old one left";
    EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), list[1]->title());
}

TEST_F(TradeMainPageTest, OrderMessagesReachTheFrameOnlyWhileItIsShown) {
    make();
    auto numbersHandled = [&] {
        // The bar is told to display again: with no account it asks nothing, but its cycle
        // starts, which is what it shows.
        return page->fundStatusCtrlView()->cycling();
    };
    page->componentDidDisplay();
    page->componentDidDisappear();
    // Leaving the display has to stop the bar's cycle, otherwise the check after the message would
    // prove nothing.
    ASSERT_FALSE(numbersHandled());
    ZkMessageCenter::notifyMessage(ZkMessage::create(ZkTradeMainPage::kOrderPlacedMessage));
    EXPECT_FALSE(numbersHandled()) << "no longer a listener";
    page->componentDidDisplay();
    // Stops the bar alone while the frame stays shown. The display before it had started the
    // cycle, so only after this stop does a running cycle show that the message got through.
    page->fundStatusCtrlView()->componentDidDisappear();
    ZkMessageCenter::notifyMessage(ZkMessage::create(ZkTradeMainPage::kOrderPlacedMessage));
    EXPECT_TRUE(numbersHandled());
}

TEST_F(TradeMainPageTest, TheSuitabilityTabIsShownOnRequestOnlyWhenItIsThere) {
    make();
    page->componentDidDisplay();
    page->switchToTabType(8);
    EXPECT_EQ(page->titleLabel()->text(), "证券交易") << "no suitability tab";

    // Both settings come before a new frame is made, because the tabs are already fixed once
    // make() returns; the first frame would not gain the tab.
    setAdded("1-21-4-27", true);
    setSwitch("1-21-4-27-1", true);
    make();
    page->componentDidDisplay();
    page->switchToTabType(7);
    EXPECT_EQ(page->titleLabel()->text(), "证券交易") << "another menu type does nothing";
    page->switchToTabType(8);
    EXPECT_EQ(page->titleLabel()->text(), "组1-21-4-27");
    EXPECT_EQ(selectedType(), 21);
}

TEST_F(TradeMainPageTest, TheLogoutTabAsksFirstAndCancelChangesNothing) {
    make({{"tabArrayNum", pf::Value("1")}});  // the bank transfer tab, menu type 4
    page->componentDidDisplay();
    auto detail = page->detailComponent();
    // The item does not come from the bar. It carries just the menu ID, by which the frame tells a
    // logout from a change of tab.
    auto logout = ZkMenuItem::initWithFrame({});
    logout->setMenuID(ZkTradeMainPage::kLogoutMenuID);
    page->menuBar_clickedWithMenuItem(page->menuBar().get(), *logout);
    auto alert = pf::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "确认注销?");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
    page->alertView_clickedButtonAtIndex(*alert, 1);
    EXPECT_EQ(page->detailComponent(), detail);
    EXPECT_EQ(page->titleLabel()->text(), "银证转账");
    EXPECT_EQ(page->menuBar()->selectedType(), 4) << "the bar marks the tab still shown";
}

TEST_F(TradeMainPageTest, AHiddenFrameRunsNoDetailPageAndTheNextDisplayMakesItAnew) {
    make();
    page->componentDidDisplay();
    // Holding the old page keeps its object alive, so the new page cannot be given the same
    // address and the last comparison is meaningful.
    auto first = page->detailComponent();
    ASSERT_TRUE(first);
    page->componentDidDisappear();
    EXPECT_FALSE(page->detailComponent());
    EXPECT_FALSE(std::dynamic_pointer_cast<pf::View>(first)->superview());
    page->componentDidDisplay();
    EXPECT_TRUE(page->detailComponent());
    EXPECT_NE(page->detailComponent(), first);
}

// ---- The trade tab after a real login, against the simulator's counters

class TradeMainPageCountersTest : public zktradelogintest::TradeLoginFixture {
protected:
    // Looks at the presented page again in each round, as another page may still be up when the
    // wait begins. The result of pumpUntil() is not needed: if the wait ends without the frame,
    // null is returned, and callers have to check for it.
    std::shared_ptr<ZkTradeMainPage> shownFrame() {
        std::shared_ptr<ZkTradeMainPage> frame;
        pumpUntil([&] {
            frame = std::dynamic_pointer_cast<ZkTradeMainPage>(root->presentedPage());
            return frame != nullptr;
        });
        return frame;
    }
};

TEST_F(TradeMainPageCountersTest, AfterALoginTheTradeTabShowsTheAccountAndTheSimulatorsBalance) {
    logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, "310001001");
    tapTradeTab();
    auto frame = shownFrame();
    ASSERT_TRUE(frame) << "the trade tab shows the securities trade frame";
    // The last four digits of 310001001 stay readable behind the mask.
    EXPECT_EQ(frame->accountInfoView()->accountLabel()->text(), "***1001");
    auto bar = frame->fundStatusCtrlView();
    // The labels hold the simulator's figures only after the bar's queries are answered.
    ASSERT_TRUE(pumpUntil([&] { return bar->pendingQueries().empty(); }));
    sim::FundAccount capital;
    {
        // The simulator's state is shared with the running server, so the account is copied under
        // the lock and the copy is used after the lock is released.
        std::lock_guard lock(server->counters().mutex());
        capital = *server->counters().state().byFundAccount("310001001").second;
    }
    char balance[64];
    // The simulator counts in thousandths, and the label shows two decimals: 1234500 becomes
    // 1234.50.
    std::snprintf(balance, sizeof balance, "%.2f", capital.currentBalance / 1000.0);
    EXPECT_EQ(bar->fundStatusView()->balanceLabel()->text(), balance);
    EXPECT_EQ(frame->titleLabel()->text(), "证券交易");
    // A missing detail page is accepted here; one that is present has to fill the detail area.
    ASSERT_TRUE(frame->detailComponent() == nullptr ||
                ZkViewOfComponent(frame->detailComponent())->frame() ==
                    ZkTradeMainPage::kDetailFrame);
}

TEST_F(TradeMainPageCountersTest, ConfirmingTheLogoutLogsTheAccountOut) {
    logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, "310001001");
    tapTradeTab();
    auto frame = shownFrame();
    ASSERT_TRUE(frame);
    auto logout = ZkMenuItem::initWithFrame({});
    logout->setMenuID(ZkTradeMainPage::kLogoutMenuID);
    frame->menuBar_clickedWithMenuItem(frame->menuBar().get(), *logout);
    auto alert = pf::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    // A tap through the driver, unlike the direct callback in the cancel test, runs the whole way
    // from button to logout. Running until idle lets the logout finish before the session is
    // asked.
    driver->tap(alert->buttons()[0]);
    driver->runUntilIdle();
    EXPECT_FALSE(session()->currentAccountLoginstatus());
}

// The securities frame's menus, as the shipped settings offer them after a real login.
class TradeMainPageMenusTest : public zktest::TradeFrameFixture<ZkTradeMainPage> {
protected:
    TradeMainPageMenusTest() : TradeFrameFixture("310001001") {}
    void logIn() override {
        // A fatal assertion inside a called function leaves that function only, so the macro is
        // needed to end this one too.
        ASSERT_NO_FATAL_FAILURE(
            logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, "310001001"));
    }
};

TEST_F(TradeMainPageMenusTest, EveryMenuShowsItsFirstRowsWhicheverWasScrolledBefore) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    expectEveryMenuShowsItsFirstRows(*page);
}

}  // namespace
