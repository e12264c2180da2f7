/*
 * Checks what the two page bases, one a view and one a controller, give their subclasses: default
 * answers, stored settings, a title label and requests to the network. The first tests call the
 * pages directly. The network tests send through the shared controller to the simulator and have
 * to pump the main thread before an answer reaches a page. Until then a request counts as pending,
 * and releasing its page takes it off the count.
 */
#include "frame/ZkViewPage.h"

#include <gtest/gtest.h>

#include "frame/ZkFrameCoreFixture.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkViewControllerPage.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkControllerFixture.h"
#include "net/ZkNetworkManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"

namespace {

using zktest::ProbeControllerPage;
using zktest::ProbePage;

// The title label a page put into its navigation item, or none.
std::shared_ptr<pf::Label> titleLabelOf(ZkPage& page) {
    // Reading the navigation item creates it if the page had none, so this helper can change the
    // page it looks at.
    auto item = page.navigationItem();
    return item ? std::dynamic_pointer_cast<pf::Label>(item->titleView()) : nullptr;
}

using ZkPageTest = zktest::FrameCoreTest;

// Both bases give a page that overrides nothing the same defaults.
template <typename Page>
void expectDefaults(Page& page) {
    EXPECT_FALSE(page.handleMessage(ZkMessage::create(2003)));
    EXPECT_FALSE(page.handleChildComponentMessage(ZkMessage::create(2003)));
    EXPECT_EQ(page.navigationStatus(), 0);
    EXPECT_EQ(page.menuStatus(), 0);
    EXPECT_EQ(page.pageCacheType(), 0);
    EXPECT_FALSE(page.menuSource());
    EXPECT_EQ(page.componentID(), "");
    EXPECT_FALSE(page.parentComponent());
    EXPECT_TRUE(page.componentsDic().empty());
    EXPECT_FALSE(page.updateWithParams({{"a", 1}}));
    // The navigation item is made on first read and kept.
    auto item = page.navigationItem();
    // Asserted, not just expected, since the last check dereferences the item.
    ASSERT_TRUE(item);
    EXPECT_EQ(page.navigationItem(), item);
    EXPECT_FALSE(item->titleView());
}

TEST_F(ZkPageTest, BasesThatOverrideNothingGiveTheDefaults) {
    ZkViewPage viewPage;
    expectDefaults(viewPage);
    ZkViewControllerPage controllerPage;
    expectDefaults(controllerPage);
    // Only the portrait orientation turns the controller page.
    for (int orientation : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(controllerPage.shouldAutorotateToInterfaceOrientation(orientation),
                  orientation == 1)
            << orientation;
    }
}

TEST_F(ZkPageTest, SettersStoreTheirValues) {
    auto page = ProbePage::createProbePage({});
    auto parent = ProbePage::createProbePage({});
    page->setNavigationStatus(1);
    page->setMenuStatus(2);
    page->setPageCacheType(2);
    page->setComponentID("quotepage");
    page->setParentComponent(parent);
    page->setMenuSource(ZkMenuSource{ZkMenuItemInfo::initWithMenuID(4096)});
    EXPECT_EQ(page->navigationStatus(), 1);
    EXPECT_EQ(page->menuStatus(), 2);
    EXPECT_EQ(page->pageCacheType(), 2);
    EXPECT_EQ(page->componentID(), "quotepage");
    EXPECT_EQ(page->parentComponent(), std::static_pointer_cast<pf::Object>(parent));
    ASSERT_TRUE(page->menuSource());
    EXPECT_EQ(page->menuSource()->at(0)->menuID(), 4096u);
    // The parent is not retained.
    parent.reset();
    // The reset drops the test's own handle, the last owner. The page therefore has to refer to
    // its parent weakly and read back null, not a dangling pointer.
    EXPECT_FALSE(page->parentComponent());
}

TEST_F(ZkPageTest, SettingTheTitleTwiceMakesOneLabelShowingTheSecondText) {
    auto check = [](ZkPage& page, const std::function<void(const std::string&)>& setTitle) {
        setTitle("行情");
        auto label = titleLabelOf(page);
        ASSERT_TRUE(label);
        setTitle("排名");
        // The same label object is still there, so the second title changed its text and did not
        // replace the view. A pointer taken after the first call stays good.
        EXPECT_EQ(titleLabelOf(page), label);
        EXPECT_EQ(label->text(), "排名");
        EXPECT_EQ(label->frame(), (pf::Rect{0, 0, 320, 44}));
        EXPECT_EQ(label->textAlignment(), pf::TextAlignment::Center);
    };
    ZkViewPage viewPage;
    check(viewPage, [&](const std::string& t) { viewPage.setTitle(t); });
    // The view page has no title reader; the controller page reads back its controller's.
    EXPECT_FALSE(viewPage.title());
    ZkViewControllerPage controllerPage;
    check(controllerPage, [&](const std::string& t) { controllerPage.setTitle(t); });
    EXPECT_EQ(controllerPage.title(), std::optional<std::string>("排名"));
}

// Pages against the simulator through the network controller.
class ZkPageNetworkTest : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        // The requests in these tests all use the pair 104 and 7001, so this one answer serves
        // them all.
        answer(104, 7001);
    }
    void TearDown() override {
        // The view controller is shared by the whole process and would carry its state into the
        // next test. It is reset ahead of the base fixture's own teardown.
        ZkViewController::resetForTesting();
        ControllerFixture::TearDown();
    }
    static size_t pending() {
        // Counts the TCP manager's requests that are neither answered nor dropped. SetUp has to
        // connect first.
        return ZkNetworkController::getInstance()->managerTCP()->pendingCountForTesting();
    }
};

TEST_F(ZkPageNetworkTest, APageSendsThroughTheControllerAndGetsItsAnswer) {
    auto page = std::make_shared<ProbePage>();
    auto controllerPage = std::make_shared<ProbeControllerPage>();
    ASSERT_TRUE(page->send(zknettest::request(104, 7001)));
    ASSERT_TRUE(controllerPage->send(zknettest::request(104, 7001)));
    // The two answers may come in on different turns, so the pump waits for both before either
    // list is indexed.
    ASSERT_TRUE(
        pumpUntil([&] { return !page->answers.empty() && !controllerPage->answers.empty(); }));
    EXPECT_EQ(page->answers[0]->getReturnCode(), 0);
    EXPECT_EQ(controllerPage->answers[0]->getReturnCode(), 0);
    EXPECT_EQ(pending(), 0u);
}

TEST_F(ZkPageNetworkTest, AReleasedPageLosesItsPendingRequestsAndIsNeverCalled) {
    auto leaving = std::make_shared<ProbePage>();
    auto staying = std::make_shared<ProbePage>();
    ASSERT_TRUE(leaving->send(zknettest::request(104, 7001)));
    // Two requests from the same page, so that its release has to clear all of its entries and not
    // just the first one found.
    ASSERT_TRUE(leaving->send(zknettest::request(104, 7001)));
    ASSERT_TRUE(staying->send(zknettest::request(104, 7001)));
    ASSERT_EQ(pending(), 3u);

    // Answers are handed over on the main thread, which has not run yet.
    std::weak_ptr<ProbePage> watch = leaving;
    leaving.reset();
    // The page dies at once although its requests are still open, so a pending request must not
    // own the page that sent it.
    EXPECT_TRUE(watch.expired());
    // Three were pending and two belonged to the released page: 3 - 2 = 1.
    EXPECT_EQ(pending(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return !staying->answers.empty(); }));
    // Gives late answers to the dropped requests time to arrive. Without it the test could end
    // before a wrong call to the released page happened.
    settle();
    // Exactly one: the answers to the other page's requests are not handed to this page instead.
    EXPECT_EQ(staying->answers.size(), 1u);
    EXPECT_EQ(pending(), 0u);
}

}  // namespace
