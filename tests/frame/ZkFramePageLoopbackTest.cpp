// A page the way the frame runs one: created by name from the encoded registry, placed on the
// left page stack by message, asking its data through the network controller and getting its
// answer and a quote push from the simulator on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkFileCoder.h"
#include "config/ZkURLUtil.h"
#include "frame/ZkCacheContentView.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "frame/ZkViewPage.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkRealtimeData.h"
#include "sim/fixture/Market.h"

namespace {

constexpr int16_t kShanghaiA = 0x1101;
constexpr int32_t kRealtime = ZkAutoPushManager::kPushTypeRealtime;

// Shows one security: asks for it when shown, follows its pushes while shown.
class LoopbackQuotePage : public ZkViewPage,
                          public ZkAutoPushDelegate,
                          public ZkAutoPushDataSource {
public:
    // Needs both a code and a type in the parameter dictionary; if either is missing it returns
    // null and no page is made.
    static std::shared_ptr<LoopbackQuotePage> createQuotePage(const pf::Value& param) {
        auto page = std::make_shared<LoopbackQuotePage>();
        const auto& params = param.asDictionary();
        auto code = params.find("code");
        auto type = params.find("type");
        if (code == params.end() || type == params.end()) return nullptr;
        page->code_ = ZkCodeInfo::initWithCode_AndType(
            code->second.asText(), static_cast<int16_t>(type->second.asInteger()));
        return page;
    }
    // A raw pointer is passed here because weak_from_this can no longer be locked once destruction
    // has begun.
    ~LoopbackQuotePage() override {
        ZkNetworkController::unregisterAutoPush(static_cast<const ZkAutoPushDelegate*>(this));
    }

    void componentDidDisplay() override {
        sendRequest();
        // Registering needs a shared pointer to the delegate side of this page, so the page's own
        // weak pointer is locked and cast. A page that no shared pointer owns gets null and
        // registers nothing.
        auto self = std::dynamic_pointer_cast<ZkAutoPushDelegate>(weak_from_this().lock());
        if (self) ZkNetworkController::registerAutoPush(self);
    }
    // The pair 104 and 7001 matches the answer set up in the fixture, so the simulator has
    // something to send back.
    void sendRequest() override { sent = sendRequest_Delegate(zknettest::request(104, 7001)); }
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        answers.push_back(event);
        return true;
    }
    // A type other than realtime gets an empty list, so the page asks for its one security in
    // realtime pushes only.
    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t type) override {
        return type == kRealtime ? std::vector<std::shared_ptr<ZkCodeInfo>>{code_}
                                 : std::vector<std::shared_ptr<ZkCodeInfo>>{};
    }
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override {
        // The flag is never cleared, so a single push on another thread still shows after later
        // ones on the main thread.
        if (!pf::RunLoop::isMainThread()) offMainThread = true;
        pushes.push_back(records);
    }

    bool sent = false;
    bool offMainThread = false;
    std::vector<std::shared_ptr<ZkNetEvent>> answers;
    std::vector<ZkAutoPushRecords> pushes;

private:
    std::shared_ptr<ZkCodeInfo> code_;
};

const ZkComponentClassRegistrar kQuotePage("LoopbackQuotePage",
                                           "createQuotePage:", &LoopbackQuotePage::createQuotePage);

// A page with a menu of its own: one entry of the page's id range.
class LoopbackMenuPage : public ZkViewPage, public ZkMenuBarDelegate {
public:
    // The menu source is set before the page is returned, so it is already there when the page is
    // put on a stack.
    static std::shared_ptr<LoopbackMenuPage> createMenuPage(const pf::Value&) {
        auto page = std::make_shared<LoopbackMenuPage>();
        page->setMenuSource(ZkMenuSource{ZkMenuItemInfo::initWithMenuID_title(4096, "明细")});
        return page;
    }
    bool respondsToMenuBar_clickedWithMenuItem() const override { return true; }
    void menuBar_clickedWithMenuItem(ZkMenuBar*, ZkMenuItem& item) override {
        clicked.push_back(item.menuID());
    }
    std::vector<uint32_t> clicked;
};

const ZkComponentClassRegistrar kMenuPage("LoopbackMenuPage",
                                          "createMenuPage:", &LoopbackMenuPage::createMenuPage);

class ZkFramePageLoopbackTest : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        // The push manager is reset before the controller fixture starts and again after it has
        // ended, so no registration passes from one test to the next.
        ZkAutoPushManager::resetForTesting();
        ControllerFixture::SetUp();
        pf::files::setBundleDir(dir.path("bundle"));
        pf::files::makeDirectories(dir.path("bundle"));
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        // The file has to be written before the registration below reads it. It ties the names
        // quotepage and menupage to the class and selector pairs of the registrars above.
        writeEncoded(ZkComponentFactory::kRegistryFile,
                     R"(<components><item name="quotepage" class="LoopbackQuotePage")"
                     R"( selector="createQuotePage:"/><item name="menupage")"
                     R"( class="LoopbackMenuPage" selector="createMenuPage:"/></components>)");
        ZkComponentFactory::registerComponentsWithXml(ZkComponentFactory::kRegistryFile);
        // Set up before connecting, because the page sends its request as soon as it is displayed.
        answer(104, 7001);
        ASSERT_TRUE(ZkNetworkController::connectTCP());
    }
    void TearDown() override {
        // The root controller and the factory are reset while the network fixture is still up,
        // because a quote page released here calls the network controller from its destructor.
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ControllerFixture::TearDown();
        ZkAutoPushManager::resetForTesting();
        pf::files::setBundleDir("");
    }
    // Puts the key file and the text encoded with that same key side by side in the bundle, where
    // the registry is loaded from. Later calls write the same key again, so files written earlier
    // stay readable.
    void writeEncoded(const std::string& name, const std::string& text) {
        const std::string key = "frame-loopback-key";
        ASSERT_TRUE(pf::files::writeAtomically(
            dir.path("bundle/" + std::string(ZkURLUtil::kResourceKeyFileName)), key));
        auto encoded = ZkFileCoder::encode_key(pf::Bytes(text.begin(), text.end()),
                                               pf::Bytes(key.begin(), key.end()));
        ASSERT_TRUE(pf::files::writeAtomically(dir.path("bundle/" + name), encoded));
    }
};

TEST_F(ZkFramePageLoopbackTest, APageMadeByNameOnTheStackGetsItsAnswerAndItsPush) {
    auto share = server->market().byType(kShanghaiA).at(0);
    auto made = ZkComponentFactory::createAndRegComponent_withParam(
        "quotepage", pf::Value::Dictionary{{"code", share.code}, {"type", share.codeType}});
    auto page = std::dynamic_pointer_cast<LoopbackQuotePage>(made);
    ASSERT_TRUE(page);

    auto placing = ZkMessage::create(2003);
    // The message carries the page itself, so it holds a reference of its own and has to be
    // dropped below before the page can go.
    placing->params()["targetpage"] = made;
    ASSERT_TRUE(ZkMessageCenter::sendMessage(placing));
    auto root = ZkViewController::sharedManager();
    auto stack = root->leftContentView();
    ASSERT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(page));
    // On the stack, under the stack's navigation bar.
    EXPECT_EQ(page->superview(), std::static_pointer_cast<pf::View>(stack));
    EXPECT_TRUE(stack->showNavigation());
    EXPECT_GE(page->frame().origin.y, stack->navigationBar()->frame().size.height);

    // Placing the page displayed it, and componentDidDisplay sent the request, so the test never
    // calls sendRequest itself.
    ASSERT_TRUE(page->sent);
    ASSERT_TRUE(pumpUntil([&] { return !page->answers.empty(); }));
    EXPECT_EQ(page->answers[0]->getReturnCode(), 0);

    // The subscription reaches the server some time after the page registers; a push made before
    // that would have no subscriber.
    ASSERT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
    server->pushNow();
    ASSERT_TRUE(pumpUntil([&] { return !page->pushes.empty(); }));
    EXPECT_FALSE(page->offMainThread);
    auto quote = std::dynamic_pointer_cast<ZkRealtimeData>(page->pushes[0].at(0));
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->getCodeInfo()->getCode(), share.code);

    // Replaced on the stack, the page leaves the dictionary and goes; no later push reaches it.
    std::weak_ptr<LoopbackQuotePage> watch = page;
    // The page, made and placing variables each keep the page alive. All three are released so
    // that only the frame's own references remain, and addPageToTop with null must drop those for
    // the weak pointer to expire.
    page.reset();
    made.reset();
    placing.reset();
    root->addPageToTop(nullptr);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(root->componentsDic().empty());
    server->pushNow();
    settle();
}

TEST_F(ZkFramePageLoopbackTest, APageOnTheRightStackShowsItsMenuInTheBottomBarAndGetsItsOwnIds) {
    auto root = ZkViewController::sharedManager();
    auto window = pf::Window::create();
    // The root controller goes into a window because the driver's tap is delivered through one.
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    pf::UiDriver driver{*window};

    auto page = std::dynamic_pointer_cast<LoopbackMenuPage>(
        ZkComponentFactory::createAndRegComponent_withParam("menupage", pf::Value()));
    ASSERT_TRUE(page);
    root->addPageToRight(page);
    ASSERT_EQ(root->rightPresentedPage(), std::static_pointer_cast<ZkPage>(page));

    // The bottom bar lies under both stacks and holds the page's entry in its right bar.
    auto menuBar = root->menuBar();
    ASSERT_TRUE(menuBar);
    EXPECT_EQ(menuBar->superview(), root->view());
    EXPECT_GE(menuBar->frame().y(), root->rightContentView()->frame().maxY());
    const auto& items = menuBar->rightMenuBar()->menuItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->menuID(), 4096u);

    // Layout gives the item its frame, and the tap below needs that to find it.
    window->layoutIfNeeded();
    driver.runUntilIdle();
    // 4096 is the lowest id that goes to a page instead of the root controller, so the tap ends in
    // the page's own list.
    driver.tap(items[0]);
    EXPECT_EQ(page->clicked, std::vector<uint32_t>{4096});
}

}  // namespace
