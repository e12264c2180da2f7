/*
 * Checks the frame's root controller as it routes messages, places pages and answers menu clicks.
 * The tests reach it through sharedManager(), and some go through the message center or a separate
 * menu bar to show that both lead to the same instance. Probe pages put straight into the
 * component dictionary record the messages they get in a shared log, while registered ones appear
 * when a menu action opens them and are looked up by name. State carries over between the steps of
 * a test, so the order of sends and clicks matters.
 */
#include "frame/ZkViewController.h"

#include <gtest/gtest.h>

#include "frame/ZkFrameCoreFixture.h"
#include "frame/ZkMenuBar.h"

namespace {

using zktest::Log;
using zktest::ProbePage;
using Dict = pf::Value::Dictionary;
using VC = ZkViewController;

// GoogleTest constructs a new fixture object for each test, so the log starts empty every time.
class ZkViewControllerTest : public zktest::FrameCoreTest {
protected:
    // A page registered in the root's dictionary under its id, logging to the shared log.
    std::shared_ptr<ProbePage> child(const std::string& componentID, bool answer = false) {
        // The id is both the dictionary key and the prefix of log entries, so page "a" receiving
        // 7001 shows up as "a:7001". With answer false the page still logs the message but leaves
        // it unhandled, and the search goes on.
        auto page = std::make_shared<ProbePage>();
        page->setComponentID(componentID);
        page->log = log;
        page->answer = answer;
        components()[componentID] = page;
        return page;
    }
    // Without a target the "targetpage" key is left out altogether rather than set to null, which
    // is how the tests ask for a placement without a page.
    static std::shared_ptr<ZkMessage> message(uint32_t number,
                                              const std::shared_ptr<ZkPage>& target = nullptr) {
        auto m = ZkMessage::create(number);
        if (target) m->params()["targetpage"] = std::dynamic_pointer_cast<pf::Object>(target);
        return m;
    }
    static std::shared_ptr<ZkMenuItem> menuItem(uint32_t menuID) {
        auto item = ZkMenuItem::initWithFrame({0, 0, 56, 49});
        item->setMenuID(menuID);
        return item;
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(ZkViewControllerTest, TheSharedControllerIsTheDefaultReceiverUntilReset) {
    auto first = VC::sharedManager();
    EXPECT_EQ(VC::sharedManager(), first);
    EXPECT_EQ(ZkMessageCenter::defaultReceiver(),
              std::static_pointer_cast<ZkMessageHandleDelegate>(first));
    child("a", true);
    EXPECT_TRUE(ZkMessageCenter::sendMessage(ZkMessage::create(7001)));
    EXPECT_EQ(*log, Log{"a:7001"});

    VC::resetForTesting();
    // The test's own reference has to go too, otherwise it would keep the old controller alive
    // during the next check.
    first.reset();
    // The old controller is gone with its components; the new one starts empty.
    EXPECT_FALSE(ZkMessageCenter::defaultReceiver());
    auto second = VC::sharedManager();
    EXPECT_TRUE(second->componentsDic().empty());
    EXPECT_EQ(ZkMessageCenter::defaultReceiver(),
              std::static_pointer_cast<ZkMessageHandleDelegate>(second));
}

TEST_F(ZkViewControllerTest, NumbersItDoesNotHandleGoToItsComponents) {
    auto a = child("a");
    auto b = child("b", true);
    auto c = child("c", true);

    struct Case {
        std::shared_ptr<pf::Object> sender;
        bool handled;
        Log expected;
    };
    // Page a logs and declines, so b ends the first search and c is never asked. With b as the
    // sender the search skips it and reaches c.
    const Case cases[] = {
        // In id order, up to the first child that handles it.
        {nullptr, true, {"a:7001", "b:7001"}},
        // Never back to the sender.
        {b, true, {"a:7001", "c:7001"}},
    };
    for (const auto& c0 : cases) {
        log->clear();
        auto m = ZkMessage::create(7001);
        m->sender = c0.sender;
        EXPECT_EQ(VC::sharedManager()->handleMessage(m), c0.handled);
        EXPECT_EQ(*log, c0.expected);
    }
    // No child takes it: not handled.
    components().erase("b");
    // Only a is left, and it declines: the message is logged once and the false result comes back
    // through the message center.
    components().erase("c");
    log->clear();
    EXPECT_FALSE(ZkMessageCenter::sendMessage(ZkMessage::create(7002)));
    EXPECT_EQ(*log, Log{"a:7002"});
    EXPECT_FALSE(VC::sharedManager()->handleMessage(nullptr));
}

TEST_F(ZkViewControllerTest, TheViewHoldsBothPageStacksAtTheSplitOverTheMenuBar) {
    auto root = VC::sharedManager();
    auto left = root->leftContentView();
    auto right = root->rightContentView();
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->superview(), root->view());
    EXPECT_EQ(right->superview(), root->view());
    // The two widths fill the bar's 1024 (280 + 744), and the stacks end where the bar begins: 60
    // + 639 = 699.
    EXPECT_EQ(left->frame(), (pf::Rect{0, 60, 280, 639}));
    EXPECT_EQ(right->frame(), (pf::Rect{280, 60, 744, 639}));
    ASSERT_TRUE(root->menuBar());
    EXPECT_EQ(root->menuBar()->frame(), (pf::Rect{0, 699, 1024, 49}));
    EXPECT_EQ(root->extraHeight(), 49);
    // Without the menu bar the stacks take the whole height again.
    root->setExtraHeight(0);
    // The bar's 49 goes to the height, 639 + 49 = 688, while origins and widths stay.
    EXPECT_EQ(left->frame(), (pf::Rect{0, 60, 280, 688}));
    EXPECT_EQ(right->frame(), (pf::Rect{280, 60, 744, 688}));
    // The left stack leaves the menus alone; the right one tells the controller.
    EXPECT_EQ(left->menuActionType(), 1);
    EXPECT_EQ(right->menuActionType(), 0);
    EXPECT_EQ(right->delegate().lock(), std::static_pointer_cast<ZkCacheContentViewDelegate>(root));
    EXPECT_EQ(root->status(), 0);
    EXPECT_FALSE(root->presentedPage());
    EXPECT_FALSE(root->rightPresentedPage());
}

// 2003 and 2013 both act on the left stack and 2014 on the right, and placing a page on one side
// leaves the other as it was. 2004 is sent without a page and only has to count as handled.
TEST_F(ZkViewControllerTest, PlacementMessagesPutPagesOnTheStacks) {
    auto root = VC::sharedManager();
    auto left = std::make_shared<ProbePage>();
    auto other = std::make_shared<ProbePage>();
    auto right = std::make_shared<ProbePage>();

    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2003, left)));
    EXPECT_EQ(root->presentedPage(), std::static_pointer_cast<ZkPage>(left));
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(left));
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2013, other)));
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(other));
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2014, right)));
    EXPECT_EQ(root->rightPresentedPage(), std::static_pointer_cast<ZkPage>(right));
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(other));
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2004)));

    // Without a page the stack's current page goes and none shows.
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2003)));
    // Two pages had been placed on the left, yet the earlier one does not come back.
    EXPECT_FALSE(root->leftPresentedPage());
    EXPECT_EQ(root->rightPresentedPage(), std::static_pointer_cast<ZkPage>(right));
    // Something in "targetpage" that is no page places none.
    auto odd = ZkMessage::create(2014);
    // Text does not count as a page, so this acts like a 2014 without one and empties the right
    // stack.
    odd->params()["targetpage"] = "quotepage";
    EXPECT_TRUE(ZkMessageCenter::sendMessage(odd));
    EXPECT_FALSE(root->rightPresentedPage());
}

// Clicks go straight to the controller with a null menu bar, so only the item's id can select the
// action. 388 and 385 open the same page and differ in the marketName it receives.
TEST_F(ZkViewControllerTest, BuiltInMenuIdsRunTheMarketActionOfTheirType) {
    registerProbes({"marketpage", "mystockpage", "futurelistpage", "ForexQuotePage"});
    auto root = VC::sharedManager();
    struct Case {
        uint32_t menuID;
        const char* page;
        const char* marketName;  // the parameter the page gets, when any
    };
    const Case cases[] = {
        {257, "marketpage", nullptr},      {17, "mystockpage", nullptr},
        {388, "futurelistpage", "中金所"}, {385, "futurelistpage", "上海期货"},
        {391, "ForexQuotePage", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuID);
        root->menuBar_clickedWithMenuItem(nullptr, *menuItem(c.menuID));
        auto page = probeNamed(c.page);
        ASSERT_TRUE(page);
        EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(page));
        if (c.marketName) {
            EXPECT_EQ(page->param.asDictionary().at("marketName").asText(), c.marketName);
        } else {
            EXPECT_TRUE(page->param.isNull() || page->param.asDictionary().empty());
        }
    }
    // Ids outside the table, and types whose page is not registered, place nothing new.
    auto shown = root->leftPresentedPage();
    for (uint32_t id : {16u, 512u, 4095u}) {
        root->menuBar_clickedWithMenuItem(nullptr, *menuItem(id));
        EXPECT_EQ(root->leftPresentedPage(), shown) << id;
    }
    // Each page replaced the one before it, which left the dictionary.
    EXPECT_EQ(components().size(), 1u);
    EXPECT_TRUE(probeNamed("ForexQuotePage"));
    // A known id differs from an unknown one: after 4095 the shown page stays, but 258 takes it
    // away although it has none to put in its place.
    root->menuBar_clickedWithMenuItem(nullptr, *menuItem(258));  // "rankingpage": unregistered
    EXPECT_FALSE(root->leftPresentedPage());
    EXPECT_TRUE(components().empty());
}

// A page with menu ids of its own.
class MenuPage : public ProbePage, public ZkMenuBarDelegate {
public:
    bool respondsToMenuBar_clickedWithMenuItem() const override { return true; }
    void menuBar_clickedWithMenuItem(ZkMenuBar* menuBar, ZkMenuItem& item) override {
        (void)menuBar;
        clicked.push_back(item.menuID());
    }
    // Ids in order of arrival; a click that went elsewhere leaves the list unchanged.
    std::vector<uint32_t> clicked;
};

TEST_F(ZkViewControllerTest, MenuBarRoutesUpTo4095ToTheRootAndFrom4096ToThePage) {
    registerProbes({"marketpage"});
    auto root = VC::sharedManager();
    auto page = std::make_shared<MenuPage>();
    root->addPageToTop(page);
    // This bar is separate from root->menuBar(), yet its clicks still reach the shared controller
    // and the page on the left stack.
    auto bar = ZkMenuBar::initWithFrame({0, 699, 1024, 49});

    bar->menuBar_clickedWithMenuItem(bar->leftMenuBar().get(), *menuItem(4096));
    EXPECT_EQ(page->clicked, std::vector<uint32_t>{4096});
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(page));

    // 4095 is a built-in id: the root takes it (it opens nothing) and the page never sees it.
    bar->menuBar_clickedWithMenuItem(bar->leftMenuBar().get(), *menuItem(4095));
    EXPECT_EQ(page->clicked, std::vector<uint32_t>{4096});
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(page));

    // Opening marketpage replaces the test's page on the left stack; the local reference keeps
    // that page alive, so its list can still be read.
    bar->menuBar_clickedWithMenuItem(bar->leftMenuBar().get(), *menuItem(257));
    EXPECT_EQ(page->clicked, std::vector<uint32_t>{4096});
    EXPECT_TRUE(probeNamed("marketpage"));
    EXPECT_EQ(root->leftPresentedPage(),
              std::static_pointer_cast<ZkPage>(probeNamed("marketpage")));
}

}  // namespace
