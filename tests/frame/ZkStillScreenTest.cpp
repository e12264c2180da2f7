// Pages of the main screen against the simulator on loopback, on the manual clock, left alone
// once shown: a still screen asks for no layout and no drawing, so that the window draws no frame
// while nothing changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkViewController.h"
#include "home/ZkIndexMarqueeView.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkControllerFixture.h"
#include "net/ZkNetworkListener.h"
#include "platform/base/Files.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

// Keeps the first answer it gets.
class FirstAnswer : public ZkNetworkListener {
public:
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        if (!event_) event_ = event;
        return true;
    }
    std::shared_ptr<ZkNetEvent> event_;
};

// The views of a tree that ask to be laid out, and where the window was asked to draw.
std::string whoAsks(const pf::View& view, const pf::Window& window) {
    std::ostringstream out;
    std::function<void(const pf::View&)> walk = [&](const pf::View& v) {
        if (v.needsLayout()) out << "layout: " << v.className() << " '" << v.identifier() << "'\n";
        for (const auto& sub : v.subviews()) walk(*sub);
    };
    walk(view);
    for (const pf::Rect& r : window.damagedRects())
        out << "drawing: " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
            << "\n";
    return out.str();
}

class ZkStillScreenTest : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // The tree's bundle: the shipped registry, requirement configuration and images.
        pf::files::setBundleDir("");
        resetStores();
        ZkConfigration::sharedManager()->loadConfigData();
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ZkComponentFactory::registerComponentsWithXml(ZkComponentFactory::kRegistryFile);
        ZkComponentFactory::mapRequirementsWithXml(ZkComponentFactory::kRequirementMapFile);
        pf::Animation::discardAll();
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        ASSERT_NO_FATAL_FAILURE(resolveMarkets());
        ZkSysConfig::setMyStock({ZkCodeInfo::initWithCode_AndType("600000", 0x1101),
                                 ZkCodeInfo::initWithCode_AndType("000001", 0x1201)});
        root = ZkViewController::sharedManager();
        window = pf::Window::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        driver = std::make_unique<pf::UiDriver>(*window);
        root->initAndEnterMain();
        settle();
    }
    void TearDown() override {
        driver.reset();
        pf::Application::shared().resetForTesting();
        window.reset();
        root.reset();
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ZkAutoPushManager::resetForTesting();
        pf::Animation::discardAll();
        ZkSysConfig::resetMyStock();
        resetStores();
        ControllerFixture::TearDown();
    }
    static void resetStores() {
        ZkConfigration::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkTradeConfigration::resetForTesting();
        ZkSysConfig::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
    }

    // The market metadata, asked as the splash asks it, so that prices show their decimals.
    void resolveMarkets() {
        auto packet = ZkQuoteSimpleInitPacket::init();
        packet->setCharset(1);
        packet->setReqType(ZkQuoteSimpleInitPacket::kFunctionId);
        for (int16_t m :
             {int16_t{0x1000}, int16_t{0x2000}, int16_t{0x4000}, static_cast<int16_t>(0x9000)})
            packet->addMarketType(m);
        auto answer = std::make_shared<FirstAnswer>();
        ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(
            ZkNetEvent::initWithPacketObject(packet.get()), answer));
        ASSERT_TRUE(pumpUntil([&] { return answer->event_ != nullptr; }));
        auto init = ZkQuoteSimpleInitPacket::initWithStream(answer->event_->getMessageBody());
        ASSERT_FALSE(init->readError());
        auto info = ZkStockInfoDataImpl::sharedManager();
        info->readAndInitMemData();
        info->resolveMarkets(*init);
    }

    // Answers let in, then the clock moved a step, until the pages have their data, their
    // animations have ended and a frame has been drawn: the page as a user sees it standing.
    void settle(double seconds = 3) {
        for (double t = 0; t < seconds; t += kStep) {
            allAnswered();
            driver->runUntilIdle();
            clock->advance(kStep);
            window->snapshot();
        }
        allAnswered();
        driver->runUntilIdle();
        window->snapshot();
    }
    void tapText(const std::string& text) {
        ASSERT_TRUE(pumpUntil([&] {
            driver->runUntilIdle();
            return !driver->findByText(text).empty();
        })) << "no "
            << text << " shown\n"
            << driver->dumpTree();
        driver->tap(driver->findByText(text).front());
        settle(1);
    }

    static constexpr double kStep = 0.1;
    std::shared_ptr<ZkViewController> root;
    std::shared_ptr<pf::Window> window;
    std::unique_ptr<pf::UiDriver> driver;
};

TEST_F(ZkStillScreenTest, AShownPageLeftAloneAsksForNoLayoutAndNoDrawing) {
    struct Case {
        const char* page;
        std::vector<const char*> taps;  // from the main screen, as a user goes there
        const char* shown;              // a text the page shows once it has its data
    };
    const Case cases[] = {
        {"index list", {"行情", "大盘"}, "恒生指数"},
        {"rankings", {"行情", "排名"}, "沪深A股-涨幅"},
        {"my stocks", {"行情", "自选"}, "浦江银行"},
        {"quote beside the list", {"行情", "大盘", "恒生指数"}, "K线"},
        {"K-line beside the list", {"行情", "大盘", "恒生指数", "K线"}, "分时"},
        {"news", {"资讯"}, "资讯"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        for (const char* text : c.taps) ASSERT_NO_FATAL_FAILURE(tapText(text));
        ASSERT_TRUE(pumpUntil([&] { return !driver->findByText(c.shown).empty(); }));
        // The menu bar's index ticker rolls by design, two lines every four seconds: stopped,
        // so that what is left is what must stand still.
        if (auto ticker =
                std::dynamic_pointer_cast<ZkIndexMarqueeView>(root->menuBar()->marqeeView()))
            ticker->endRoll();
        settle();
        EXPECT_FALSE(window->isDirty()) << whoAsks(*window, *window);
        // A second of the clock, as the screen would look at it sixty times.
        for (double t = 0; t < 1; t += kStep) {
            clock->advance(kStep);
            allAnswered();
            driver->runUntilIdle();
            window->layoutIfNeeded();
            if (window->isDirty()) {
                ADD_FAILURE() << "asked to be drawn after " << t + kStep << " s\n"
                              << whoAsks(*window, *window);
                break;
            }
        }
        // Back to where the next case starts.
        ASSERT_NO_FATAL_FAILURE(tapText("首页"));
    }
}

}  // namespace
