#include "trade/futures/ZkTradeFutureMainPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkPage.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "sim/handlers/counter.h"
#include "trade/bank/ZkBankBalancePage.h"
#include "trade/bank/ZkBankTransferPage.h"
#include "trade/frame/TradeFrameFixture.h"
#include "trade/frame/TradeFuncFixture.h"
#include "trade/frame/ZkAccountInfoView.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/frame/ZkTradeFrameParts.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/frame/ZkTradeFutureMenuLists.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"
#include "trade/futures/FuturesFrameFixture.h"
#include "trade/session/TradeLoginFixture.h"
#include "trade/session/ZkFutsBillWidgets.h"
#include "widgets/ZkNoticeWidget.h"

namespace {

using zkfuturestest::kFuturesAccount;
using zkfuturestest::kFuturesKey;
constexpr const char* kOrderPageClass = "ZkFutureEntrustPage";

// A stand-in for the futures order page while the program has none: records how it was set up
// and what it heard of its life.
class OrderPageStandIn : public zktest::LifeCountingFuncPage {
public:
    std::string className() const override { return "OrderPageStandIn"; }
};

// Returns the shared list itself, so clear() restarts the count. The list also owns the pages,
// which lets a test inspect one after the frame has let go of it.
std::vector<std::shared_ptr<OrderPageStandIn>>& madePages() {
    return zktest::madeStandIns<OrderPageStandIn>();
}

// True when the order page the frame makes is the stand-in; once the program has an order page of
// its own, that one is made and the stand-in never registers.
bool orderPageIsStandIn() {
    // The static runs the registration once per process and keeps its answer; later calls only
    // read it, so every test takes the same branch.
    static const bool standIn =
        ZkComponentClassTable::addCreator(kOrderPageClass, ZkTradeFuncPageMaker::kInitSelector,
                                          zktest::standInCreator<OrderPageStandIn>());
    return standIn;
}

// The selector is part of the lookup: a class may have a creator for one selector and none for
// another.
bool hasPage(const char* className, const char* selector = ZkTradeFuncPageMaker::kInitSelector) {
    return ZkComponentClassTable::creatorOf(className, selector) != nullptr;
}

// The class of a detail page, a view or a view controller.
std::string classOf(const std::shared_ptr<pf::Object>& page) {
    // A detail page is either a view or a view controller, so both casts are tried. A null page
    // fails both and gives an empty string.
    if (auto view = std::dynamic_pointer_cast<pf::View>(page)) return view->className();
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(page))
        return controller->className();
    return "";
}

// An id without a configured name gives an empty string.
std::string nameOf(const std::string& id) {
    return ZkFunctionConfig::functionNameWithFunctionID(id).value_or("");
}

class TradeFutureMainPageTest : public zkfuturestest::FuturesFrameFixture {
protected:
    void SetUp() override {
        FuturesFrameFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be looked for here before going on.
        if (HasFatalFailure()) return;
        // Registered before any login, because a login opens the order page at once and the frame
        // needs a creator for it by then.
        orderPageIsStandIn();
        madePages().clear();
    }
    // The notice and the static list would outlive the fixture, so both are emptied before the
    // base class tears down what the pages belong to.
    void TearDown() override {
        closeNotice();
        madePages().clear();
        FuturesFrameFixture::TearDown();
    }
    static void closeNotice() {
        if (auto notice = ZkNoticeWidget::shownNotice()) notice->onCloseWidget(nullptr);
    }
    void tapFunction(const std::string& title) {
        driver->tap(driver->theByText(title));
        driver->runUntilIdle();
    }
    // The detail area shows the page of the class, or, while the program has no such page, is
    // empty with the registry's notice naming the function.
    void expectPageOrNotice(ZkTradeFutureMainPage& page, const char* className,
                            const std::string& title,
                            const char* selector = ZkTradeFuncPageMaker::kInitSelector) {
        // The registry decides which outcome is expected, so the same test holds before and after
        // the program gains the page. The selector must be the one the function is opened with.
        if (hasPage(className, selector)) {
            ASSERT_TRUE(page.detailComponent());
            EXPECT_EQ(classOf(page.detailComponent()), className);
            return;
        }
        EXPECT_EQ(page.detailComponent(), nullptr);
        auto notice = ZkNoticeWidget::shownNotice();
        ASSERT_TRUE(notice) << className;
        EXPECT_EQ(notice->noticeText(), ZkTradeFuncPageMaker::noticeTextFor(title));
        // Closed so that the next case cannot mistake this notice for its own.
        closeNotice();
    }
};

// ---- Opening on a futures login ----------------------------------------------------------------

TEST_F(TradeFutureMainPageTest, AFuturesLoginOpensTheFuturesFrameWithItsMenusAndTheOrderPage) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    EXPECT_EQ(root->selectedTabTag(), 2);
    EXPECT_EQ(page->frame(), ZkTradeFutureMainPage::kPageFrame);
    std::vector<std::string> titles;
    std::vector<int32_t> tags;
    for (const auto& item : page->menuBar()->leftMenuBar()->menuItems()) {
        titles.push_back(item->title());
        tags.push_back(item->tag());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"期货交易", "银期转账", "修改密码", "注销账户"}));
    // Titles, tags and menu ids run in the same order, so 期货交易 has tag 0 and id 515, and 注销账户 has
    // tag 10 and id 512. The tag is what selectedType() reports for the menu shown.
    EXPECT_EQ(tags, (std::vector<int32_t>{0, 4, 9, 10}));
    std::vector<uint32_t> ids;
    for (const auto& menu : page->mainMenuArray()) ids.push_back(menu->menuID());
    EXPECT_EQ(ids, (std::vector<uint32_t>{515, 514, 513, 512}));
    EXPECT_EQ(page->menuBar()->selectedType(), 0);
    EXPECT_EQ(page->titleLabel()->text(), "期货交易");
    EXPECT_EQ(page->titleLabel()->tag(), 1000);

    // The first function, the futures order page, is chosen and opened.
    EXPECT_EQ(selectedType(*page), 173);
    EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), nameOf("2-6-3"));
    // The line before compares with the configured name; this one pins the name itself, so two
    // empty strings could not pass as a match.
    EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), "期货下单");
    if (orderPageIsStandIn()) {
        // Exactly one page: opening the frame must not build the order page and then replace it.
        ASSERT_EQ(madePages().size(), 1u);
        auto detail = madePages()[0];
        EXPECT_EQ(page->detailComponent(), detail);
        // Fills the space right of the function list and above the menu bar: 280 + 744 = 1024 and
        // 36 + 603 = 639.
        EXPECT_EQ(detail->frame(), pf::Rect(280, 36, 744, 603));
        EXPECT_EQ(detail->superview(), page->containerView());
        EXPECT_EQ(detail->displays, 1);
    } else {
        ASSERT_TRUE(page->detailComponent());
        EXPECT_EQ(classOf(page->detailComponent()), kOrderPageClass);
    }
}

// The left column stacks without gaps: the account line ends at 36 + 34 = 70 where the list
// starts, the list ends at 70 + 569 = 639 where the menu bar starts, and the bar ends at 639 + 49
// = 688, the container's height.
TEST_F(TradeFutureMainPageTest, TheFramesPartsSitWhereTheTradeTabLaysThemOut) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->containerView()->frame(), pf::Rect(0, 0, 1024, 688));
    EXPECT_EQ(page->tradeMainFuncListView()->frame(), pf::Rect(0, 70, 280, 569));
    EXPECT_EQ(page->menuBar()->frame(), pf::Rect(0, 639, 1024, 49));
    EXPECT_EQ(page->accountInfoView()->frame(), pf::Rect(0, 36, 280, 34));
    EXPECT_EQ(page->fundStatusCtrlView()->view()->frame(), pf::Rect(280, -1, 744, 36));
    EXPECT_TRUE(page->fundStatusCtrlView()->view()->clipsToBounds());
    for (const auto& part : std::vector<std::shared_ptr<pf::View>>{
             page->tradeMainFuncListView(), page->menuBar(), page->accountInfoView(),
             page->fundStatusCtrlView()->view()})
        EXPECT_EQ(part->superview(), page->containerView());
    // The separator beside the menu bar.
    bool separator = false;
    // The separator is looked up by its frame among the container's subviews. It ends at 278 + 2 =
    // 280, in line with the list's right edge.
    for (const auto& view : page->containerView()->subviews())
        separator = separator || view->frame() == pf::Rect(278, 639, 2, 49);
    EXPECT_TRUE(separator);
}

TEST_F(TradeFutureMainPageTest, TheBalanceBarShowsTheSimulatorsFuturesFunds) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    const auto a = capital();
    auto bar = page->fundStatusCtrlView();
    EXPECT_TRUE(bar->futuresAccount());
    auto row = bar->fundStatusView();
    EXPECT_FALSE(row->showsError());
    EXPECT_EQ(row->balanceLabel()->text(), shown(a.currentBalance));
    EXPECT_TRUE(row->marketValueLabelHint()->isHidden());
    // The trailing space ends the function number, so a longer number beginning with 1508 is not
    // counted.
    EXPECT_GE(linesOf("111/1508 "), 1u);
    EXPECT_EQ(linesOf("103/405 "), 0u) << "the stock counter knows no futures account";
    EXPECT_EQ(linesOf("112/405 "), 0u);
}

// ---- The menus ---------------------------------------------------------------------------------

TEST_F(TradeFutureMainPageTest, EachMenuListsItsFunctionsInOrderAndOpensTheFirst) {
    struct MenuCase {
        const char* title;
        uint32_t menuID;
        int32_t menuType;
        std::vector<int32_t> types;
        int32_t opened;
    };
    // The futures menu is already open after login, so it comes last; that way each tap really
    // switches menus. In the password menu 178 stands before 177, so the order is not that of the
    // type numbers.
    const MenuCase cases[] = {
        {"银期转账", 514, 4, {174, 175, 176, 189}, 174},
        {"修改密码", 513, 9, {178, 177, 179}, 178},
        {"期货交易", 515, 0, {173, 182, 183, 184, 185, 186, 187, 188}, 173},
    };
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        closeNotice();
        tapMenu(*page, c.title);
        EXPECT_EQ(page->titleLabel()->text(), c.title);
        EXPECT_EQ(page->menuBar()->selectedType(), c.menuType);
        const auto& list = page->mainPageMenuFuncDic().at(c.menuID);
        EXPECT_EQ(typesOf(list), c.types);
        // The type is printed on failure because the trace names only the menu, not the entry.
        for (const auto& entity : list) EXPECT_EQ(entity->style(), 1) << entity->type();
        EXPECT_EQ(page->tradeMainFuncListView()->allItemArray().size(), list.size());
        EXPECT_EQ(selectedType(*page), c.opened);
        auto opened = ZkTradeFrameParts::entryOfType(list, c.opened);
        ASSERT_TRUE(opened);
        EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), opened->title());
    }
    // 512 is the logout menu, which asks a question instead of listing functions.
    EXPECT_FALSE(page->mainPageMenuFuncDic().contains(512));
}

TEST_F(TradeFutureMainPageTest, EachFunctionOpensItsPageInTheDetailArea) {
    struct Case {
        const char* menu;
        const char* switchID;
        int32_t type;
        const char* pageClass;
        int transferType;  // -1: not a transfer page
    };
    // Types 174 and 175 share one page class, as do the three password functions. For the
    // transfers, type() tells which function was opened: 0 for 174 and 1 for 175.
    const Case cases[] = {
        {"银期转账", "2-6-11", 174, "ZkFutureBankTransferPage", 0},
        {"银期转账", "2-6-15", 175, "ZkFutureBankTransferPage", 1},
        {"银期转账", "2-6-13", 176, "ZkFutureBankBalancePage", -1},
        {"修改密码", "2-6-16", 177, "ZkFuturePassWordModifyPage", -1},
        {"修改密码", "2-6-14", 178, "ZkFuturePassWordModifyPage", -1},
        {"修改密码", "2-6-17", 179, "ZkFuturePassWordModifyPage", -1},
    };
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switchID);
        closeNotice();
        tapMenu(*page, c.menu);
        // Opening the menu also opens its first function, which may raise a notice of its own. It
        // is closed so that a notice seen later belongs to the function tapped next.
        closeNotice();
        const std::string title = nameOf(c.switchID);
        ASSERT_FALSE(title.empty());
        tapFunction(title);
        EXPECT_EQ(selectedType(*page), c.type);
        EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), title);
        expectPageOrNotice(*page, c.pageClass, title);
        // Skipped when the notice took the page's place. ZkViewOfComponent gives the view to
        // measure whether the page is a view or a controller.
        if (auto detail = page->detailComponent()) {
            auto view = ZkViewOfComponent(detail);
            ASSERT_TRUE(view);
            EXPECT_EQ(view->superview(), page->containerView());
            EXPECT_EQ(view->frame(), pf::Rect(280, 36, 744, 603));
        }
        if (c.transferType >= 0) {
            auto transfer =
                std::dynamic_pointer_cast<ZkFutureBankTransferPage>(page->detailComponent());
            ASSERT_TRUE(transfer);
            EXPECT_EQ(transfer->type(), c.transferType);
        }
    }
}

TEST_F(TradeFutureMainPageTest, TheBankMenuOpensTheFuturesBankTransferPage) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    closeNotice();
    tapMenu(*page, "银期转账");
    // No function is tapped here: the menu by itself must bring up its first entry.
    auto transfer = std::dynamic_pointer_cast<ZkFutureBankTransferPage>(page->detailComponent());
    ASSERT_TRUE(transfer) << "the bank menu opens the bank-to-futures transfer";
    EXPECT_EQ(transfer->type(), 0);
    EXPECT_EQ(transfer->superview(), page->containerView());
    EXPECT_EQ(page->titleLabel()->text(), "银期转账");
    EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), "银行转期货");
    EXPECT_EQ(ZkNoticeWidget::shownNotice(), nullptr);
}

TEST_F(TradeFutureMainPageTest, EachQueryFunctionAsksTheFuturesCounter) {
    struct Case {
        const char* menu;
        const char* switchID;
        int32_t type;
        const char* request;  // the counter function asked
        bool dated;           // the query page with a date range
    };
    // Types 182 and 183 send the same request, 111/1504, and the balance bar already asks 111/1508
    // at login. Finding the request once would therefore prove nothing; each case has to see its
    // count grow.
    const Case cases[] = {
        {"期货交易", "2-6-4", 182, "111/1504 ", false},
        {"期货交易", "2-6-5", 183, "111/1504 ", false},
        {"期货交易", "2-6-6", 184, "111/1506 ", false},
        {"期货交易", "2-6-7", 185, "111/1508 ", false},
        {"期货交易", "2-6-8", 186, "111/1503 ", false},
        {"期货交易", "2-6-9", 187, "111/1505 ", true},
        {"期货交易", "2-6-10", 188, "111/1507 ", true},
        {"银期转账", "2-6-12", 189, "111/1012 ", false},
    };
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    const char* datedPage = ZkTradeMainFuncQueryTableEntity::kDatedPage;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switchID);
        closeNotice();
        tapMenu(*page, c.menu);
        closeNotice();
        // Counted after the menu tap, so requests sent earlier by the menu's first function are
        // not credited to the function under test.
        const size_t before = linesOf(c.request);
        const std::string title = nameOf(c.switchID);
        tapFunction(title);
        EXPECT_EQ(selectedType(*page), c.type);
        // Without the dated page nothing is opened that could ask the counter, so the notice is
        // checked and the request count is left out.
        if (c.dated && !hasPage(datedPage, ZkTradeFuncPageMaker::kTableSelector)) {
            expectPageOrNotice(*page, datedPage, title, ZkTradeFuncPageMaker::kTableSelector);
            continue;
        }
        ASSERT_TRUE(page->detailComponent());
        EXPECT_TRUE(pumpUntil([&] { return linesOf(c.request) > before; })) << c.request;
        // Late answers are let in and their alerts dropped before the next case starts tapping.
        settle();
        pf::AlertView::discardAllForTesting();
    }
}

TEST_F(TradeFutureMainPageTest, ASwitchedOffFunctionIsNotOfferedAndAnEmptyMenuOpensNothing) {
    const struct {
        const char* switchID;
        uint32_t menuID;
        int32_t type;
    } cases[] = {{"2-6-3", 515, 173},
                 {"2-6-7", 515, 185},
                 {"2-6-11", 514, 174},
                 {"2-6-12", 514, 189},
                 {"2-6-14", 513, 178}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switchID);
        // The list is asked for while the switch is off and the switch is restored afterwards, so
        // each case removes one function only. No login is needed for this part.
        setSwitch(c.switchID, false);
        auto list = ZkTradeFutureMenuLists::entityListWithMenuID(c.menuID);
        ASSERT_TRUE(list);
        for (const auto& entity : *list) EXPECT_NE(entity->type(), c.type);
        setSwitch(c.switchID, true);
    }
    EXPECT_FALSE(ZkTradeFutureMenuLists::entityListWithMenuID(512));

    // The order page off: the frame opens the cancel table, the next function. Every password
    // function off: the menu's title shows and the previous list and page stay.
    setSwitch("2-6-3", false);
    // All switches are set before the login, since the frame picks and opens its first function as
    // it comes up.
    for (const char* id : {"2-6-14", "2-6-16", "2-6-17"}) setSwitch(id, false);
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    EXPECT_EQ(selectedType(*page), 182);
    auto shownPage = page->detailComponent();
    ASSERT_TRUE(shownPage);
    EXPECT_EQ(classOf(shownPage), "ZkFutureWithdrawTableView");
    // The cancel table's answer may bring an alert; it is not what this test looks at.
    settle();
    pf::AlertView::discardAllForTesting();
    tapMenu(*page, "修改密码");
    EXPECT_EQ(page->titleLabel()->text(), "修改密码");
    // The menu may be absent or present with an empty list. contains() comes first so that at() is
    // not reached for a missing key.
    EXPECT_FALSE(page->mainPageMenuFuncDic().contains(513) &&
                 !page->mainPageMenuFuncDic().at(513).empty());
    // The futures menu has eight functions; with the order page off, seven remain, and they stay
    // listed although the title now names the password menu.
    EXPECT_EQ(page->tradeMainFuncListView()->allItemArray().size(), 7u);
    EXPECT_EQ(page->detailComponent(), shownPage);
}

// ---- Order requests ----------------------------------------------------------------------------

TEST_F(TradeFutureMainPageTest, AnOrderRequestOpensTheOrderPageWithACopyOnce) {
    struct Case {
        int32_t entrustType;
        bool opens;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {12, false}};
    // Only the login is done here; the order request itself is what brings the frame to the order
    // page.
    logIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entrustType);
        closeNotice();
        // Emptied for each case, so the size of 1 checked below counts only the page made for this
        // request.
        madePages().clear();
        auto info = ZkEntrustInfo::init();
        info->setCode(ZkCodeInfo::initWithCode_AndType("IF2601", 0x5101));
        info->setPrice("3800.2");
        info->setType(c.entrustType);
        ZkTradeConfigration::enterFastEntrustWithEntrustInfo(info);
        driver->runUntilIdle();
        auto page = frame();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleLabel()->text(), "期货交易");
        if (!c.opens) {
            // A fund order has no futures page: nothing opens and the request waits.
            EXPECT_EQ(page->detailComponent(), nullptr);
            // Compares pointers: the frame still holds the very request it was given, not a copy.
            EXPECT_EQ(page->entrustInfo(), info);
            continue;
        }
        EXPECT_EQ(selectedType(*page), 173);
        EXPECT_EQ(page->entrustInfo(), nullptr) << "the request goes to the first page only";
        if (!orderPageIsStandIn()) continue;
        ASSERT_EQ(madePages().size(), 1u);
        auto made = madePages()[0];
        ASSERT_TRUE(made->entrustInfo);
        // A different object with the same price and code, so the page can change its order
        // without touching the sender's.
        EXPECT_NE(made->entrustInfo, info);
        EXPECT_EQ(made->entrustInfo->price(), "3800.2");
        EXPECT_EQ(made->entrustInfo->code()->getCode(), "IF2601");
        // Shown again, the frame opens the order page anew, without the request.
        page->componentDidDisappear();
        page->componentDidDisplay();
        // One page from the request and one from the new display. The second has no order, which
        // shows that the request was used up by the first.
        ASSERT_EQ(madePages().size(), 2u);
        EXPECT_EQ(madePages()[1]->entrustInfo, nullptr);
    }
}

TEST_F(TradeFutureMainPageTest, AnOrderRequestNeverReachesAnotherFunctionsPage) {
    setSwitch("2-6-3", false);
    logIn();
    auto info = ZkEntrustInfo::init();
    info->setType(ZkEntrustInfo::kBuy);
    ZkTradeConfigration::enterFastEntrustWithEntrustInfo(info);
    driver->runUntilIdle();
    auto page = frame();
    ASSERT_TRUE(page);
    // With the order page switched off, the cancel table 182 heads the menu. Opening the first
    // function regardless would hand it the order, so the frame opens nothing and keeps the
    // request.
    EXPECT_EQ(typesOf(page->mainPageMenuFuncDic().at(515)).front(), 182);
    EXPECT_EQ(page->detailComponent(), nullptr) << "the cancel table takes no order";
    EXPECT_EQ(page->entrustInfo(), info);
}

// ---- Messages, leaving, logout -----------------------------------------------------------------

TEST_F(TradeFutureMainPageTest, Message4005RefreshesTheBalanceWhileTheFrameIsShown) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    // A fatal failure inside the helper ends only the helper; the macro carries it over and stops
    // the test here.
    ASSERT_NO_FATAL_FAILURE(expectMessage4005RefreshesTheBalance(*page, "111/1508 "));

    // Counted again after the helper, whose refreshes send the same request. One sendRequest must
    // then add exactly one line.
    const size_t asked = linesOf("111/1508 ");
    page->sendRequest();
    ASSERT_TRUE(balanceAnswered(*page));
    EXPECT_EQ(linesOf("111/1508 "), asked + 1);

    expectMessage4005UnheardOnceGone(*page, "111/1508 ");
}

TEST_F(TradeFutureMainPageTest, EachDisplayShowsTheFuturesMenuAndItsOrderPageAgain) {
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    closeNotice();
    tapMenu(*page, "银期转账");
    // This pointer keeps the page alive after the frame drops it, so its superview can still be
    // checked below.
    auto transfer = page->detailComponent();
    ASSERT_TRUE(transfer);
    EXPECT_EQ(page->menuBar()->selectedType(), 4);

    page->componentDidDisappear();
    EXPECT_EQ(page->detailComponent(), nullptr) << "nothing runs behind a hidden tab";
    EXPECT_EQ(ZkViewOfComponent(transfer)->superview(), nullptr);
    // Emptied between hiding and showing, so the one page expected below is the one made by the
    // new display.
    madePages().clear();
    page->componentDidDisplay();
    EXPECT_EQ(page->titleLabel()->text(), "期货交易");
    EXPECT_EQ(page->menuBar()->selectedType(), 0);
    EXPECT_EQ(selectedType(*page), 173);
    EXPECT_EQ(page->fundStatusCtrlView()->formerPageTitle(), "期货下单");
    if (orderPageIsStandIn()) {
        ASSERT_EQ(madePages().size(), 1u);
        EXPECT_EQ(page->detailComponent(), madePages()[0]);
    }
}

TEST_F(TradeFutureMainPageTest, LogoutAsksAndLogsOutOnlyOnConfirm) {
    struct Case {
        const char* button;
        bool loggedOut;
    };
    // Cancel comes first because confirming ends the session the other case needs.
    const Case cases[] = {{"取消", false}, {"确定", true}};
    auto page = loggedInFrame();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        closeNotice();
        ASSERT_NO_FATAL_FAILURE(answerLogout(*page, c.button, kFuturesKey));
        if (!c.loggedOut) {
            EXPECT_EQ(page->titleLabel()->text(), "期货交易");
            EXPECT_EQ(page->menuBar()->selectedType(), 0) << "the bar marks the menu shown";
        } else {
            settle();
            EXPECT_EQ(root->selectedTabTag(), 0) << "no account left: back to the first tab";
            // The page of the logged-out account is taken down, not left running.
            if (orderPageIsStandIn()) {
                // back() on an empty list is undefined, so this check has to stop the test first.
                ASSERT_FALSE(madePages().empty());
                // Exactly one: the page hears of its removal, and not a second time when the tab
                // changes.
                EXPECT_EQ(madePages().back()->disappears, 1);
                EXPECT_EQ(madePages().back()->superview(), nullptr);
            }
        }
    }
}

}  // namespace
