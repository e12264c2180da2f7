/*
 * Checks alerts from show to dismissal: their buttons, delegate calls, queueing, views and place
 * in the window. The tests build alerts with the fixture's alert(), show them and press buttons
 * through a driver bound to the fixture's window. These alerts report to one Recorder, which
 * writes delegate calls as strings in a single list, so order can be checked across alerts too.
 * Showing and queued alerts are state of the AlertView class, not of a test, so TearDown discards
 * them.
 */
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::AlertView;

// Notes every call, with the alert's tag and the button index.
class Recorder : public pf::AlertViewDelegate {
public:
    void willPresentAlertView(AlertView& a) override { note("willPresent", a, -1); }
    void alertView_clickedButtonAtIndex(AlertView& a, int i) override { note("clicked", a, i); }
    void alertView_didDismissWithButtonIndex(AlertView& a, int i) override {
        note("didDismiss", a, i);
    }
    std::vector<std::string> calls;

private:
    // An index of -1 means the call carries no button and is left out: tag 3 gives "willPresent
    // 3", while a click on button 1 gives "clicked 3 1".
    void note(const char* what, AlertView& a, int i) {
        calls.push_back(std::string(what) + " " + std::to_string(a.tag()) +
                        (i >= 0 ? " " + std::to_string(i) : ""));
    }
};

class AlertViewTest : public ::testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }
    void TearDown() override {
        // Some tests end with their alert still up; left there, it would make the next test's
        // alert wait in the queue instead of showing.
        AlertView::discardAllForTesting();
        pf::Application::shared().resetForTesting();
    }

    // With the defaults 取消 is button 0 and 确定 is button 1. The tag is what tells alerts apart in
    // the recorder's strings.
    std::shared_ptr<AlertView> alert(const std::string& title, int tag,
                                     const std::string& cancel = "取消",
                                     std::vector<std::string> others = {"确定"}) {
        auto a = AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            title, "委托已提交", recorder, cancel, others);
        a->setTag(tag);
        return a;
    }

    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // Built from *window, so it must stay declared after window: members are initialised in the
    // order of their declaration.
    pf::UiDriver driver{*window};
};

TEST_F(AlertViewTest, ButtonsByIndexWithCancelFirstAndDelegateInOrder) {
    struct Case {
        std::string cancel;
        std::vector<std::string> others;
        int press;
        std::vector<std::string> buttons;
        int cancelIndex;
    };
    // Cancel comes first and the others follow in order, so pressing 2 in the third row means 卖出.
    // The last row has 知道了 alone at index 0 and expects a cancel index of -1.
    const Case cases[] = {
        {"取消", {"确定"}, 0, {"取消", "确定"}, 0},
        {"取消", {"确定"}, 1, {"取消", "确定"}, 0},
        {"取消", {"买入", "卖出"}, 2, {"取消", "买入", "卖出"}, 0},
        {"", {"知道了"}, 0, {"知道了"}, -1},
    };
    for (const auto& c : cases) {
        // The cases share one recorder, and the check below compares the whole list.
        recorder->calls.clear();
        auto a = alert("提示", 3, c.cancel, c.others);
        EXPECT_EQ(a->cancelButtonIndex(), c.cancelIndex);
        a->show();
        ASSERT_TRUE(a->isVisible());
        EXPECT_EQ(pf::alertButtons(driver), c.buttons);
        pf::pressAlertButton(driver, c.press);
        EXPECT_FALSE(a->isVisible());
        // The alert must also have left the window's views, which isVisible() alone would not
        // show.
        EXPECT_TRUE(driver.findByClass("AlertView").empty());
        std::string i = std::to_string(c.press);
        EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willPresent 3", "clicked 3 " + i,
                                                             "didDismiss 3 " + i}));
    }
}

TEST_F(AlertViewTest, PressByTitle) {
    auto a = alert("提示", 1);
    a->show();
    pf::pressAlertButton(driver, "确定");
    // The title was resolved to its index: 确定 is button 1, after 取消.
    EXPECT_EQ(recorder->calls.back(), "didDismiss 1 1");
    // With no alert up, asking for a title is an error, not an empty answer.
    EXPECT_THROW(pf::alertTitle(driver), pf::UiDriverError);
}

TEST_F(AlertViewTest, TwoAlertsShowOneAfterTheOther) {
    auto first = alert("第一", 1);
    auto second = alert("第二", 2);
    first->show();
    second->show();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    // Counts only the alerts still waiting: two were shown, one is up, one is queued.
    EXPECT_EQ(AlertView::queuedCount(), 1u);
    EXPECT_EQ(pf::alertTitle(driver), "第一");
    // Time passing does not take an alert away.
    driver.advance(30);
    EXPECT_TRUE(first->isVisible());

    pf::pressAlertButton(driver, 0);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(pf::alertTitle(driver), "第二");
    pf::pressAlertButton(driver, 1);
    EXPECT_FALSE(second->isVisible());
    // The second alert is presented only after the first has reported didDismiss, so the calls of
    // the two never interleave.
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"willPresent 1", "clicked 1 0", "didDismiss 1 0",
                                        "willPresent 2", "clicked 2 1", "didDismiss 2 1"}));
}

TEST_F(AlertViewTest, TitleAndMessageAreLabelSubviewsInOrder) {
    auto a = alert("提示", 1);
    // Replaces the message that alert() passed in, before the alert is shown.
    a->setMessage("资金不足");
    a->show();
    const auto& subviews = a->subviews();
    // An ASSERT, so that the test stops here rather than index past the end below.
    ASSERT_GE(subviews.size(), 4u);
    // Compares the objects themselves, not their texts: a label reached through its accessor is
    // the one on show, so restyling it takes effect.
    EXPECT_EQ(subviews[0], a->titleLabel());
    EXPECT_EQ(subviews[1], a->messageLabel());
    EXPECT_EQ(subviews[2], a->buttons()[0]);
    EXPECT_EQ(subviews[3], a->buttons()[1]);
    EXPECT_EQ(a->titleLabel()->text(), "提示");
    EXPECT_EQ(pf::alertMessage(driver), "资金不足");
    EXPECT_EQ(driver.theByText("资金不足"), a->messageLabel());
    // Restyled by a page, as the trading pages left-align long messages.
    a->messageLabel()->setTextAlignment(pf::TextAlignment::Left);
    EXPECT_EQ(a->messageLabel()->textAlignment(), pf::TextAlignment::Left);
}

TEST_F(AlertViewTest, CentredAboveEverythingOverADimmedWindow) {
    // Gives the window content of its own, so that finding the dimming view last among the
    // subviews shows it was put on top.
    window->addSubview(pf::View::withFrame({0, 0, 200, 200}));
    auto a = alert("提示", 1);
    a->show();
    auto dimming = window->subviews().back();
    EXPECT_EQ(dimming->className(), "AlertDimmingView");
    EXPECT_EQ(dimming->frame(), window->bounds());
    EXPECT_EQ(a->superview(), dimming);
    EXPECT_NEAR(a->center().x, window->bounds().midX(), 1);
    EXPECT_NEAR(a->center().y, window->bounds().midY(), 1);
    // A touch beside the alert is taken by the dimming and dismisses nothing.
    driver.tapAt({5, 5});
    EXPECT_TRUE(a->isVisible());
}

TEST_F(AlertViewTest, DismissedFromCodeIsNotAClick) {
    auto a = alert("提示", 4);
    a->show();
    // Although animated, the alert already counts as not visible when the call returns. The index
    // passed, 0, still reaches didDismiss, but no clicked call is made.
    a->dismissWithClickedButtonIndex_animated(0, true);
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willPresent 4", "didDismiss 4 0"}));
}

}  // namespace
