#include "trade/frame/ZkTradeMarginPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "frame/ZkMenuItemInfo.h"
#include "platform/ui/AlertView.h"
#include "sim/handlers/counter.h"
#include "trade/frame/TradeFrameFixture.h"
#include "trade/frame/TradeFuncFixture.h"
#include "trade/frame/ZkAccountInfoView.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/frame/ZkTradeFrameParts.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMarginMenuLists.h"
#include "trade/session/TradeLoginFixture.h"
#include "widgets/ZkNoticeWidget.h"

namespace {

using zktradelogintest::kPassword;
using zktradelogintest::TradeLoginFixture;

const std::string kMarginAccount = "310001002";
// Has to stay below kMarginAccount: objects at namespace scope in one file are initialised in the
// order they are declared, and this one reads the other. The result is the trade type name, a
// hyphen and the account, and the logout test hands it on to check the login.
const std::string kMarginKey =
    std::string(ZkTradeConfigration::kTradeTypeNameMargin) + "-" + kMarginAccount;

// A stand-in for the margin order pages: records how it was set up and what it heard of its life.
class MarginStandIn : public zktest::LifeCountingFuncPage {
public:
    std::string className() const override { return "MarginStandIn"; }
    // Only notes the call, so type 107 leaves one more entry that begins with "entityType" in the
    // page's record.
    void setEntityType(int32_t type) override { calls.push_back("entityType " + num(type)); }
};

// Returns a reference to the shared list, so clearing the result empties the very list the tests
// count in.
std::vector<std::shared_ptr<MarginStandIn>>& madePages() {
    return zktest::madeStandIns<MarginStandIn>();
}

// The page classes the tests stand in for, with the creators the registry calls, for as long as
// the list lives.
std::vector<zktest::ScopedStandIn> registerStandIns() {
    // Class and selector belong together as pairs. The two order pages have creators of their own,
    // while the third class is made through the general nib initialiser.
    static const struct {
        const char* className;
        const char* selector;
    } kPages[] = {{"ZkMarginCreditPage", "createMarginBuyPage"},
                  {"ZkMarginLoanPage", "createMarginSellPage"},
                  {"ZkMarginEntrustPage", "initWithNibName:bundle:"}};
    std::vector<zktest::ScopedStandIn> standIns;
    for (const auto& page : kPages)
        standIns.emplace_back(page.className, page.selector,
                              zktest::standInCreator<MarginStandIn>());
    return standIns;
}

class TradeMarginPageTest : public zktest::TradeFrameFixture<ZkTradeMarginPage> {
protected:
    TradeMarginPageTest() : TradeFrameFixture(kMarginAccount) {}
    // The switches are reset before anything else, so neither the login nor the frame sees what an
    // earlier test turned off.
    void SetUp() override {
        ZkFunctionConfig::resetForTesting();
        TradeLoginFixture::SetUp();
        // A fatal failure in the base SetUp ends that function alone; without this check the setup
        // would go on with a half-made environment.
        if (HasFatalFailure()) return;
        standIns_ = registerStandIns();
        madePages().clear();
    }
    // Closes what may still be on screen first, then drops the recorded pages, then their
    // registrations, and takes the login environment down after that, roughly the reverse of the
    // setup.
    void TearDown() override {
        if (auto notice = ZkNoticeWidget::shownNotice()) notice->onCloseWidget(nullptr);
        pf::AlertView::discardAllForTesting();
        madePages().clear();
        standIns_.clear();
        TradeLoginFixture::TearDown();
        // The switches the tests turned off.
        ZkFunctionConfig::resetForTesting();
    }

    // Logs the demo margin customer in through the login page, as the user does.
    void logIn() override {
        ASSERT_NO_FATAL_FAILURE(
            logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameMargin, kMarginAccount));
    }
    // An unknown ID gives an empty string. A test that compares a title with this result should
    // first make sure it is not empty, or two empty strings would pass as equal.
    static std::string nameOf(const std::string& id) {
        return ZkFunctionConfig::functionNameWithFunctionID(id).value_or("");
    }

    // Owns the registrations: clearing the vector ends them, so it must stay filled for as long as
    // a test can open pages.
    std::vector<zktest::ScopedStandIn> standIns_;
};

// ---- Opening on a margin login -----------------------------------------------------------------

TEST_F(TradeMarginPageTest, AMarginLoginOpensTheMarginFrameWithItsMenusAndTheFirstFunction) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->frame(), ZkTradeMarginPage::kPageFrame);
    std::vector<std::string> titles;
    for (const auto& item : page->menuBar()->leftMenuBar()->menuItems())
        titles.push_back(item->title());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"融资融券", "普通交易", "银证", "密码", "注销账户"}));
    EXPECT_EQ(page->menuBar()->selectedType(), 11);
    EXPECT_EQ(page->titleLabel()->text(), "融资融券");
    EXPECT_EQ(page->titleLabel()->tag(), 1000);

    // The first group opens, its first function is chosen and its page fills the detail area.
    const auto& rows = page->tradeMainFuncListView()->objectArray();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0]->title(), "融资交易");
    EXPECT_TRUE(rows[0]->open());
    // Once the first group is open its functions follow it in objectArray, so row 1 is the group's
    // first function and not the second group.
    EXPECT_EQ(rows[1]->type(), 107);
    EXPECT_EQ(selectedType(*page), 107);
    ASSERT_EQ(madePages().size(), 1u);
    auto detail = madePages()[0];
    EXPECT_EQ(page->detailComponent(), detail);
    // The detail area fills what the other parts leave: 280 + 744 reaches the container's right
    // edge at 1024, and 36 + 603 reaches 639, where the menu bar begins.
    EXPECT_EQ(detail->frame(), pf::Rect(280, 36, 744, 603));
    EXPECT_EQ(detail->superview(), page->containerView());
    EXPECT_EQ(detail->displays, 1);
    EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), nameOf("1-21-9-2-1"));
    // Pins the text itself. The line above compares two values that both depend on the
    // configuration and would also hold if both were empty.
    EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), "融资买入");
}

TEST_F(TradeMarginPageTest, TheFramesPartsSitWhereTheTradeTabLaysThemOut) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->containerView()->frame(), pf::Rect(0, 0, 1024, 688));
    // The left column has no gaps: the account row runs from 36 to 70, the list from 70 to 639 and
    // the menu bar from 639 to 688, the container's height.
    EXPECT_EQ(page->tradeMainFuncListView()->frame(), pf::Rect(0, 70, 280, 569));
    EXPECT_EQ(page->menuBar()->frame(), pf::Rect(0, 639, 1024, 49));
    EXPECT_EQ(page->accountInfoView()->frame(), pf::Rect(0, 36, 280, 34));
    // The bar reaches one unit beyond the container at the top and, with 280 + 745 = 1025, at the
    // right. Its lower edge is at 35, just above the detail page.
    EXPECT_EQ(page->fundStatusCtrlView()->view()->frame(), pf::Rect(280, -1, 745, 36));
    EXPECT_TRUE(page->fundStatusCtrlView()->view()->clipsToBounds());
    // Each part in the container, the detail page over the others.
    for (const auto& part : std::vector<std::shared_ptr<pf::View>>{
             page->tradeMainFuncListView(), page->menuBar(), page->accountInfoView(),
             page->fundStatusCtrlView()->view()})
        EXPECT_EQ(part->superview(), page->containerView());
    EXPECT_EQ(page->containerView()->subviews().back(), madePages().at(0));
}

TEST_F(TradeMarginPageTest, TappingAFunctionReplacesTheDetailPageAndTheBalanceBarsTitle) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    ASSERT_EQ(madePages().size(), 1u);
    auto first = madePages()[0];
    const std::string title = nameOf("1-21-9-2-2");
    // The title is used both to find the row and as the expected value, so an empty one would make
    // the test meaningless.
    ASSERT_FALSE(title.empty());
    driver->tap(driver->theByText(title));
    driver->runUntilIdle();
    EXPECT_EQ(selectedType(*page), 108);
    ASSERT_EQ(madePages().size(), 2u);
    EXPECT_EQ(page->detailComponent(), madePages()[1]);
    EXPECT_EQ(madePages()[1]->displays, 1);
    // The replaced page must hear of its end exactly once, and it must leave the container as
    // well.
    EXPECT_EQ(first->disappears, 1);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), title);
    EXPECT_EQ(page->titleLabel()->text(), "融资融券") << "the menu stays";
}

TEST_F(TradeMarginPageTest, TheBalanceBarShowsTheSimulatorsCreditFigures) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    const auto a = capital();
    auto row = page->fundStatusCtrlView()->fundStatusView();
    EXPECT_TRUE(page->fundStatusCtrlView()->marginAccount());
    EXPECT_FALSE(row->showsError());
    EXPECT_EQ(row->balanceLabel()->text(), shown(a.currentBalance));
    EXPECT_EQ(row->availableLabel()->text(), shown(a.enableBalance()));
    // The figures alone do not show which request brought them, so the requests are counted too: a
    // margin account asks with 112/405 and must not send 103/405.
    EXPECT_GE(linesOf("112/405 "), 1u);
    EXPECT_EQ(linesOf("103/405 "), 0u);
}

// ---- The menus ---------------------------------------------------------------------------------

struct MenuCase {
    const char* title;
    uint32_t menuID;
    std::vector<int32_t> types;  // top-level rows in order (0 for a group)
    int32_t opened;              // the function chosen when the menu is tapped
};

TEST_F(TradeMarginPageTest, EachMenuListsItsFunctionsInOrderAndOpensTheFirst) {
    // Three groups come first, then the functions 134 to 150 without a gap, which makes 20
    // top-level rows.
    const std::vector<int32_t> marginTop = {0,   0,   0,   134, 135, 136, 137, 138, 139, 140,
                                            141, 142, 143, 144, 145, 146, 147, 148, 149, 150};
    // The margin menu is open after the login already. It stands last so that tapping it is a real
    // change of menu.
    const MenuCase cases[] = {
        {"普通交易", 515, {115, 116, 151, 154, 153, 155, 156, 157, 158, 152}, 115},
        {"银证", 711, {117, 118, 159, 160, 119}, 117},
        {"密码", 710, {169, 168, 170}, 169},
        {"融资融券", 688, marginTop, 107},
    };
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A notice still on screen is closed first, so that it cannot get in the way of the tap on
        // the menu bar.
        if (auto notice = ZkNoticeWidget::shownNotice()) notice->onCloseWidget(nullptr);
        tapMenu(*page, c.title);
        EXPECT_EQ(page->titleLabel()->text(), c.title);
        const auto& list = page->mainPageMenuFuncDic().at(c.menuID);
        EXPECT_EQ(typesOf(list), c.types);
        for (const auto& entity : list) EXPECT_EQ(entity->style(), 1) << entity->type();
        // allItemArray counts top-level entries alone: 20 for the margin menu, although its first
        // group is open with seven functions below it.
        EXPECT_EQ(page->tradeMainFuncListView()->allItemArray().size(), list.size());
        EXPECT_EQ(selectedType(*page), c.opened);
        // The search has to reach into the groups, because 107, which the margin menu opens, is
        // not a top-level row.
        auto opened = ZkTradeFrameParts::entryOfType(list, c.opened);
        ASSERT_TRUE(opened);
        EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), opened->title());
    }
    // The margin menu's groups, each with its functions as second-level rows.
    const auto& margin = page->mainPageMenuFuncDic().at(688);
    const struct {
        const char* title;
        std::vector<int32_t> types;
    } groups[] = {{"融资交易", {107, 108, 109, 122, 123, 124, 125}},
                  {"融券交易", {110, 111, 112, 126, 127, 128, 129, 130}},
                  {"担保品管理", {113, 114, 131, 132, 133}}};
    // The groups are the first three entries of the margin list, the zeros in marginTop, so the
    // same index serves both arrays.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(margin[i]->title(), groups[i].title);
        EXPECT_EQ(typesOf(margin[i]->subItems()), groups[i].types);
        for (const auto& sub : margin[i]->subItems()) EXPECT_EQ(sub->style(), 0) << sub->type();
    }
    EXPECT_FALSE(page->mainPageMenuFuncDic().contains(512));
}

TEST_F(TradeMarginPageTest, EveryMenuShowsItsFirstRowsWhicheverWasScrolledBefore) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    if (auto notice = ZkNoticeWidget::shownNotice()) notice->onCloseWidget(nullptr);
    expectEveryMenuShowsItsFirstRows(*page);
}

TEST_F(TradeMarginPageTest, ASwitchedOffFunctionIsNotOffered) {
    struct Case {
        const char* switchID;
        uint32_t menuID;
        int32_t type;
    };
    const Case cases[] = {{"1-21-9-2-1", 688, 107}, {"1-21-9-4-3", 688, 132},
                          {"1-21-9-5-8", 688, 141}, {"1-21-9-1-1", 515, 115},
                          {"1-21-6-3", 711, 159},   {"1-21-9-6-2", 710, 168}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switchID);
        setSwitch(c.switchID, false);
        // The lists are built from the switches as they stand at the call, so these cases need
        // neither a login nor a frame.
        auto lists = ZkTradeMarginMenuLists::entityListWithMenuID(c.menuID);
        ASSERT_TRUE(lists);
        std::vector<int32_t> all;
        for (const auto& entity : *lists) {
            all.push_back(entity->type());
            // Both levels are collected, since 107 and 132 sit inside groups while 141 and 115 are
            // top-level rows. Looking at one level would let a function that is still offered go
            // unnoticed.
            for (const auto& sub : entity->subItems()) all.push_back(sub->type());
        }
        EXPECT_EQ(std::count(all.begin(), all.end(), c.type), 0);
        // Turned on again so that each case has a single function off.
        setSwitch(c.switchID, true);
    }
    // With the first function off, the frame opens the next one of the first group.
    setSwitch("1-21-9-2-1", false);
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    EXPECT_EQ(typesOf(page->mainPageMenuFuncDic().at(688)[0]->subItems()),
              (std::vector<int32_t>{108, 109, 122, 123, 124, 125}));
    EXPECT_EQ(selectedType(*page), 108);
    // A single page was made, so the frame went straight to 108 and did not open another page
    // first.
    ASSERT_EQ(madePages().size(), 1u);
    EXPECT_EQ(page->detailComponent(), madePages()[0]);
}

TEST_F(TradeMarginPageTest, AGroupWithoutFunctionsStaysAndOpensNothing) {
    // These are all seven functions of the first group; the group's own row has no part in this.
    for (const char* id : {"1-21-9-2-1", "1-21-9-2-2", "1-21-9-2-3", "1-21-9-2-4", "1-21-9-2-5",
                           "1-21-9-2-7", "1-21-9-2-6"})
        setSwitch(id, false);
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    const auto& list = page->mainPageMenuFuncDic().at(688);
    EXPECT_EQ(list[0]->title(), "融资交易");
    EXPECT_TRUE(list[0]->subItems().empty());
    EXPECT_EQ(page->tradeMainFuncListView()->allItemArray().size(), list.size());
    // The frame does not move on to the next group, though the functions there are still on.
    EXPECT_EQ(page->detailComponent(), nullptr);
    EXPECT_EQ(page->titleLabel()->text(), "融资融券");
}

// ---- Order requests ----------------------------------------------------------------------------

TEST_F(TradeMarginPageTest, AnOrderRequestOpensTheCreditBuyOrSellPageWithACopy) {
    struct Case {
        int32_t entrustType;
        int32_t opened;  // 0: nothing opens
    };
    // Types 0 and 2 go to the buy page, 115, and 1 and 3 to the sell page, 116. Type 13 has no
    // entry here and opens nothing, whereas the securities frame sends an unknown type to its buy
    // entry.
    const Case cases[] = {{0, 115}, {2, 115}, {1, 116}, {3, 116}, {13, 0}};
    logIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entrustType);
        // Cleared for each case, so that pages from the login or from the case before are not
        // counted.
        madePages().clear();
        auto info = ZkEntrustInfo::init();
        info->setCode(ZkCodeInfo::initWithCode_AndType("600000", 0x1101));
        info->setPrice("10.50");
        info->setType(c.entrustType);
        ZkTradeConfigration::enterFastEntrustWithEntrustInfo(info);
        driver->runUntilIdle();
        // Fetched again after each request instead of being kept across cases, since a request may
        // bring up another frame.
        auto page = frame();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleLabel()->text(), "普通交易");
        EXPECT_EQ(page->menuBar()->selectedType(), 0);
        EXPECT_EQ(typesOf(page->mainPageMenuFuncDic().at(515)).size(), 10u);
        if (c.opened == 0) {
            // Nothing opens and the request waits for the function the user opens next.
            EXPECT_EQ(page->detailComponent(), nullptr);
            EXPECT_TRUE(madePages().empty());
            EXPECT_EQ(page->entrustInfo(), info);
            continue;
        }
        EXPECT_EQ(selectedType(*page), c.opened);
        ASSERT_EQ(madePages().size(), 1u);
        auto made = madePages()[0];
        EXPECT_EQ(page->detailComponent(), made);
        ASSERT_TRUE(made->entrustInfo);
        // The page gets an object of its own with the same values, so what it changes in its order
        // does not reach the sender's.
        EXPECT_NE(made->entrustInfo, info);
        EXPECT_EQ(made->entrustInfo->price(), "10.50");
        EXPECT_EQ(made->entrustInfo->type(), c.entrustType);
        EXPECT_EQ(made->entrustInfo->code()->getCode(), "600000");
        EXPECT_EQ(page->entrustInfo(), nullptr) << "the request goes to the first page only";
        EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(),
                  nameOf(c.opened == 115 ? "1-21-9-1-1" : "1-21-9-1-2"));
    }
}

TEST_F(TradeMarginPageTest, AnOrderRequestNeverReachesAnotherFunctionsPage) {
    // With the buy function off, the list's first entry is the sell page: it must not open with a
    // buy request, and nothing is marked that is not open.
    setSwitch("1-21-9-1-1", false);
    logIn();
    madePages().clear();
    auto info = ZkEntrustInfo::init();
    info->setType(ZkEntrustInfo::kBuy);
    ZkTradeConfigration::enterFastEntrustWithEntrustInfo(info);
    driver->runUntilIdle();
    auto page = frame();
    ASSERT_TRUE(page);
    // Makes sure the sell page really heads the list. A frame that simply opened the first entry
    // would put the buy request there, and the checks below would catch it.
    EXPECT_EQ(typesOf(page->mainPageMenuFuncDic().at(515)).front(), 116);
    EXPECT_EQ(page->detailComponent(), nullptr);
    EXPECT_TRUE(madePages().empty());
    EXPECT_EQ(page->entrustInfo(), info);
}

// ---- Messages, leaving, logout -----------------------------------------------------------------

TEST_F(TradeMarginPageTest, Message4005RefreshesTheBalanceWhileTheFrameIsShown) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    // The refresh has to be seen first: a message that never caused one would pass the second
    // check, that it goes unheard, without proving anything.
    ASSERT_NO_FATAL_FAILURE(expectMessage4005RefreshesTheBalance(*page, "112/405 "));
    expectMessage4005UnheardOnceGone(*page, "112/405 ");
}

TEST_F(TradeMarginPageTest, LeavingTheFrameTakesTheDetailPageDownAndShowingItMakesItAnew) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    ASSERT_EQ(madePages().size(), 1u);
    auto first = madePages()[0];
    page->componentDidDisappear();
    EXPECT_EQ(first->disappears, 1);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(page->detailComponent(), nullptr);
    page->componentDidDisplay();
    ASSERT_EQ(madePages().size(), 2u);
    EXPECT_EQ(page->detailComponent(), madePages()[1]);
    // Showing the frame again must not tell the old page a second time that it has gone.
    EXPECT_EQ(first->disappears, 1);
}

TEST_F(TradeMarginPageTest, LogoutAsksAndLogsOutOnlyOnConfirm) {
    struct Case {
        const char* button;
        bool loggedOut;
    };
    // Cancel comes first because it leaves the account logged in for the second round; after a
    // confirmed logout there would be nothing left to ask about.
    const Case cases[] = {{"取消", false}, {"确定", true}};
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(answerLogout(*page, c.button, kMarginKey));
        // The title and the marked menu are checked after a cancel alone, as a confirmed logout
        // ends the login the frame was showing.
        if (!c.loggedOut) {
            EXPECT_EQ(page->titleLabel()->text(), "融资融券");
            EXPECT_EQ(page->menuBar()->selectedType(), 11) << "the bar marks the menu shown";
        }
    }
}

}  // namespace
