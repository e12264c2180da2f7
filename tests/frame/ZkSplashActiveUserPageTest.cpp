// The user login page, the registration panel's other host: opened as the general pop-up, it
// gives way to the page the user was heading for, or closes the pop-ups for the my-stocks
// transfers, once the panel reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkCacheContentView.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkPopPageView.h"
#include "frame/ZkViewController.h"
#include "frame/ZkViewPage.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "service/ZkActiveUserPage.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

// Stands in for the pages the login page opens after the registration.
class NextPage : public ZkViewPage {
public:
    // Keeps the parameter it was made with, so a test can see what the login page passed on.
    static std::shared_ptr<NextPage> create(const pf::Value& param) {
        auto page = std::make_shared<NextPage>();
        page->param = param;
        return page;
    }
    std::string className() const override { return "SplashTestNextPage"; }
    pf::Value param;
};

// Ties the class name and selector to the function at static initialisation, so the factory can
// build the page from strings. The component ids that refer to it are registered again in each
// SetUp, after the reset.
const ZkComponentClassRegistrar kNextPage("SplashTestNextPage", "create:", &NextPage::create);

// Runs the login page in the real root controller and factory, over a temporary data directory and
// a manual clock. The window is declared before the driver, which takes a reference to it, and so
// outlives it.
class ZkSplashActiveUserPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.ok());
        pf::files::setDataDir(data.path());
        // Comes after the change of data directory, so that nothing a store holds from an earlier
        // one is carried over, and before the registrations, which the reset of the factory could
        // otherwise undo.
        resetStores();
        ZkComponentFactory::registerComponent_withClassName_selector(
            "activepage", ZkActiveUserPage::kClassName, ZkActiveUserPage::kCreator);
        ZkComponentFactory::registerComponent_withClassName_selector(
            "tradeloginpage", "SplashTestNextPage", "create:");
        ZkComponentFactory::registerComponent_withClassName_selector(
            "mystockspage", "SplashTestNextPage", "create:");
        window->setRootViewController(root());
        window->makeKeyAndVisible();
        driver.runUntilIdle();
    }
    void TearDown() override {
        // Alerts are not part of the stores reset below, so they are discarded separately.
        pf::AlertView::discardAllForTesting();
        resetStores();
        pf::files::setDataDir("");
    }
    static void resetStores() {
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ZkNetworkController::resetForTesting();
        pf::UserDefaults::resetForTesting();
        ZkSysConfig::resetForTesting();
        ZkConfigration::resetForTesting();
    }
    static std::shared_ptr<ZkViewController> root() { return ZkViewController::sharedManager(); }
    // Opens the login page as its callers do.
    std::shared_ptr<ZkActiveUserPage> open(const pf::Value& params) {
        auto page = std::dynamic_pointer_cast<ZkActiveUserPage>(
            ZkComponentFactory::createAndRegComponent_withParam_ID("activepage", params,
                                                                   "activepage"));
        // Popped without an id of its own, so it lands in the general box that generalBox looks
        // up. The returned pointer keeps the page usable after another page has taken its place.
        if (page) root()->popPage_inRect(page, pf::Rect(400, 100, 320, 480));
        driver.runUntilIdle();
        return page;
    }
    std::shared_ptr<ZkPopPageView> generalBox() {
        auto it = root()->popPagesDic().find(ZkViewController::kGeneralPopID);
        return it == root()->popPagesDic().end() ? nullptr : it->second;
    }
    // The layer view may still exist after the pop-ups close, so what counts is whether it has a
    // superview.
    bool popLayerShown() {
        return root()->popLayerView() && root()->popLayerView()->superview() != nullptr;
    }

    zktest::ScopedManualClock clock;
    zktest::TempDir data;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
};

TEST_F(ZkSplashActiveUserPageTest, ThePageHostsThePanelUnderItsTitle) {
    auto page = open(pf::Value());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "用户登录");
    EXPECT_EQ(page->targetName(), "activepage");
    EXPECT_EQ(page->navigationStatus(), 0);
    EXPECT_EQ(page->menuStatus(), 2);
    EXPECT_EQ(page->pageCacheType(), 1);
    ASSERT_TRUE(page->regView());
    EXPECT_EQ(page->regView()->superview(), std::static_pointer_cast<pf::View>(page));
    // The panel follows the page's size.
    page->setFrame(pf::Rect(0, 44, 320, 436));
    // The panel takes the size only. Its origin stays 0, 0 in the page's own coordinates, although
    // the page sits at 44.
    EXPECT_EQ(page->regView()->frame(), pf::Rect(0, 0, 320, 436));
}

TEST_F(ZkSplashActiveUserPageTest, ASuccessOpensTheNextPageInThePopUpsPlace) {
    struct Case {
        pf::Value params;
        std::string opened;
    };
    // Without a target the trade login page opens. A loginPage that names a component opens that
    // one, and the other key makes no difference.
    const Case cases[] = {
        {pf::Value(), "tradeloginpage"},
        {pf::Value(pf::Value::Dictionary{{"loginPage", pf::Value("")}}), "tradeloginpage"},
        {pf::Value(pf::Value::Dictionary{{"loginPage", pf::Value("mystockspage")},
                                         {"other", pf::Value("x")}}),
         "mystockspage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        auto page = open(c.params);
        ASSERT_TRUE(page);
        // Calls the panel's success report directly, so no registration has to run over the
        // network.
        page->regSupportLogin(*page->regView());
        auto box = generalBox();
        ASSERT_TRUE(box);
        // Not the rectangle the login page was opened in, 400, 100, 320, 480: the next page brings
        // its own.
        EXPECT_EQ(box->frame(), pf::Rect(300, 100, 480, 500));
        auto next = std::dynamic_pointer_cast<NextPage>(box->popContentView()->presentedPage());
        ASSERT_TRUE(next);
        // Made by name under its own id, with no parameters passed on.
        EXPECT_EQ(next->componentID(), c.opened);
        EXPECT_TRUE(next->param.isNull());
        EXPECT_EQ(root()->componentsDic().count(c.opened), 1u);
        // Closes the box, so the next case opens its login page with no pop-up left over.
        root()->dismissPopViews();
    }
}

TEST_F(ZkSplashActiveUserPageTest, TransfersAndCancelCloseEveryPopUp) {
    // These two targets name transfers, not pages: success closes the pop-ups and reports by an
    // alert where the other targets open a page.
    for (const char* target : {"uploadSelfStocks", "downloadSelfStocks"}) {
        SCOPED_TRACE(target);
        auto page = open(pf::Value(pf::Value::Dictionary{{"loginPage", pf::Value(target)}}));
        ASSERT_TRUE(page);
        // A second pop-up under its own id, with no page in it. The layer can only go if this one
        // is closed along with the login page's box.
        root()->popPage_inRect_withID(nullptr, pf::Rect(0, 0, 100, 100), "another");
        ASSERT_TRUE(popLayerShown());
        page->regSupportLogin(*page->regView());
        EXPECT_FALSE(popLayerShown());
        // The layer is gone before this turn of the loop; the alert is read after it.
        driver.runUntilIdle();
        EXPECT_EQ(pf::alertMessage(driver), "激活成功");
        // Discarded so that the next round reads its own alert, and so that the check for no alert
        // at the end is not met by an old one.
        pf::AlertView::discardAllForTesting();
        // The fallback page must not have been made for a transfer, not even behind the closed
        // pop-ups.
        EXPECT_EQ(root()->componentsDic().count("tradeloginpage"), 0u);
    }

    auto page = open(pf::Value());
    ASSERT_TRUE(popLayerShown());
    // The panel's other report, given when the user leaves without registering: it closes the
    // pop-up too, but shows no alert and opens nothing.
    page->regSupportUnLogin(*page->regView());
    EXPECT_FALSE(popLayerShown());
    EXPECT_FALSE(pf::AlertView::visibleAlert());
}

}  // namespace
