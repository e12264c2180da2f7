/*
 * Drives the alert helpers of ZkConfigration through a real window and a UI driver, and checks the
 * text shown after an order is sent. Alerts asked for on a worker thread wait until the driver
 * runs the main loop, then come up one after another as the one before is dismissed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "config/ZkConfigration.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

class ZkAlertsTest : public ::testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }
    void TearDown() override {
        pf::AlertView::discardAllForTesting();
        pf::Application::shared().resetForTesting();
    }

    zktest::ScopedManualClock clock;
    // Must stay above driver, which is built from *window; members are initialised in the order
    // they are declared.
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
};

TEST_F(ZkAlertsTest, AlertsAskedForOnAWorkerThreadShowOnTheMainThreadInOrder) {
    std::thread worker([] {
        ZkConfigration::MessageBox("第一条");
        ZkConfigration::MessageBox_title("第二条", std::string("委托"));
    });
    // Joining first proves that both requests were made, so the missing alert below is due to the
    // main loop not having run yet.
    worker.join();
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);  // nothing happens off the main thread

    driver.runUntilIdle();
    EXPECT_EQ(pf::alertTitle(driver), "提示");
    EXPECT_EQ(pf::alertMessage(driver), "第一条");
    EXPECT_EQ(pf::alertButtons(driver), std::vector<std::string>{"确认"});
    pf::pressAlertButton(driver, 0);
    driver.runUntilIdle();
    EXPECT_EQ(pf::alertTitle(driver), "委托");
    EXPECT_EQ(pf::alertMessage(driver), "第二条");
}

TEST_F(ZkAlertsTest, MessageContentMovesTheLaterLabelsToTheStart) {
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示", "很长的确认文字", {}, "确认", {});
    alert->messageLabel()->setFrame({12, 40, 270, 60});
    pf::Rect titleFrame = alert->titleLabel()->frame();

    ZkConfigration::formatMessageContent(alert.get());
    EXPECT_EQ(alert->titleLabel()->frame(), titleFrame);
    EXPECT_EQ(alert->titleLabel()->font(), pf::Font::systemFontOfSize(18));
    // From {12, 40, 270, 60} the label moves to x 50 and narrows to 220, while y and height stay.
    EXPECT_EQ(alert->messageLabel()->frame(), pf::Rect(50, 40, 220, 60));
    EXPECT_EQ(alert->messageLabel()->textAlignment(), pf::TextAlignment::Left);
    ZkConfigration::formatMessageContent(nullptr);
}

TEST(ZkEntrustTextTest, OrderSubmittedText) {
    struct Case {
        std::optional<std::string> text;
        std::string number;
        std::string expected;
    } cases[] = {
        {std::nullopt, "  1024 ", "委托请求已提交!委托编号: 1024"},
        {std::string("还款已提交。"), "", "还款已提交。"},
        {std::string("还款已提交。"), "   ", "还款已提交。"},
        {std::nullopt, "", "委托请求已提交!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZkConfigration::formatEntrustString_withEntrustNo(c.text, c.number), c.expected);
    }
}

}  // namespace
