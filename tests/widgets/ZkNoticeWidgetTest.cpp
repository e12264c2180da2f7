/*
 * Drives the notice widget in its two forms: a toast, shown as an alert without buttons, and a
 * text panel laid over the root controller's view. Time moves only when the driver advances it, so
 * a test can look just before and just after a toast's deadline. Alerts and the shared root
 * controller are reached through static calls and are not owned by the fixture, so TearDown clears
 * both. The recording delegate keeps the button index of the clicks and dismissals it hears of, in
 * order.
 */
#include "widgets/ZkNoticeWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/ZkNavigationBar.h"
#include "frame/ZkViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "widgets/WidgetFixture.h"

namespace {

class RecordingAlertDelegate : public pf::AlertViewDelegate {
public:
    void alertView_clickedButtonAtIndex(pf::AlertView&, int index) override {
        clicked.push_back(index);
    }
    void alertView_didDismissWithButtonIndex(pf::AlertView&, int index) override {
        dismissed.push_back(index);
    }
    std::vector<int> clicked;
    std::vector<int> dismissed;
};

class ZkNoticeWidgetTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Cleared here as well as in TearDown, so a test starts from a fresh controller whatever
        // ran earlier in the process.
        ZkViewController::resetForTesting();
    }
    void TearDown() override {
        // A toast that is still up or waiting would otherwise be found by the next test's
        // visibleAlert().
        pf::AlertView::discardAllForTesting();
        ZkViewController::resetForTesting();
        WidgetFixture::TearDown();
    }
    // The root controller's view on the window, as after start-up.
    void showRoot() {
        // showNotice() puts its panel on this controller's view, so a test of the notice calls
        // this first; the toast tests do without it.
        window->setRootViewController(ZkViewController::sharedManager());
        driver.runUntilIdle();
    }

    std::shared_ptr<RecordingAlertDelegate> delegate = std::make_shared<RecordingAlertDelegate>();
};

TEST_F(ZkNoticeWidgetTest, AToastClosesItselfAfterOneAndAHalfSecondsAndNotBefore) {
    ZkNoticeWidget::toastWithTitle_message_delegate(
        "提示", "当前账号无权限，请进行账号切换或者重新登陆。", delegate);
    driver.runUntilIdle();
    auto alert = pf::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(pf::alertTitle(driver), "提示");
    EXPECT_EQ(pf::alertMessage(driver), "当前账号无权限，请进行账号切换或者重新登陆。");
    EXPECT_TRUE(pf::alertButtons(driver).empty());

    driver.advance(1.49);
    EXPECT_EQ(pf::AlertView::visibleAlert(), alert);
    EXPECT_TRUE(delegate->dismissed.empty());

    driver.advance(0.02);
    EXPECT_FALSE(pf::AlertView::visibleAlert());
    EXPECT_TRUE(driver.findByClass("AlertView").empty());
    // Closed as button 0, without a click.
    EXPECT_EQ(delegate->dismissed, (std::vector<int>{0}));
    EXPECT_TRUE(delegate->clicked.empty());

    // A timer that fired again would add a second dismissal within these five seconds.
    driver.advance(5);
    EXPECT_EQ(delegate->dismissed.size(), 1u);
}

TEST_F(ZkNoticeWidgetTest, EveryToastHasItsOwnTimer) {
    ZkNoticeWidget::toastWithTitle_message_delegate("提示", "第一条", {});
    driver.advance(1);
    // Shown while the first is up: it waits its turn, and its time runs from its own showing.
    ZkNoticeWidget::toastWithTitle_message_delegate("提示", "第二条", delegate);
    // The clock stands at 1.49 here and at 1.51 after the next step, so the first toast's deadline
    // falls in between.
    driver.advance(0.49);
    EXPECT_EQ(pf::alertMessage(driver), "第一条");
    driver.advance(0.02);
    ASSERT_TRUE(pf::AlertView::visibleAlert());
    EXPECT_EQ(pf::alertMessage(driver), "第二条");
    // The second toast was asked for at 1.0. It is still up at 2.49 and gone at 2.51, so its 1.5
    // seconds count from the call and include the time it waited behind the first.
    driver.advance(0.98);
    EXPECT_TRUE(pf::AlertView::visibleAlert());
    driver.advance(0.02);
    EXPECT_FALSE(pf::AlertView::visibleAlert());
    EXPECT_EQ(delegate->dismissed, (std::vector<int>{0}));
}

TEST_F(ZkNoticeWidgetTest, TheNoticeIsOnePanelOnTopOfTheRootViewUntilItIsClosed) {
    showRoot();
    auto root = ZkViewController::sharedManager()->view();
    EXPECT_FALSE(ZkNoticeWidget::shownNotice());
    auto first = ZkNoticeWidget::showNotice();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), root);
    EXPECT_EQ(root->subviews().back(), first);
    // While a panel is up, another call hands back that same panel instead of stacking a new one.
    EXPECT_EQ(ZkNoticeWidget::showNotice(), first);
    EXPECT_EQ(ZkNoticeWidget::shownNotice(), first);

    first->setNoticeText("系统将于今晚维护");
    // The bar puts its items up when the screen is drawn.
    window->layoutIfNeeded();
    driver.tap(driver.theByText("关闭"));
    EXPECT_FALSE(first->superview());
    EXPECT_FALSE(ZkNoticeWidget::shownNotice());
    EXPECT_TRUE(driver.findByText("系统将于今晚维护").empty());

    auto second = ZkNoticeWidget::showNotice();
    // The test still holds the closed panel, so its address cannot be reused and a different
    // pointer does mean a new object. The empty text below shows that nothing carried over.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->superview(), root);
    EXPECT_EQ(second->noticeText(), "");
    // Closes through the button's handler directly, which here gets no sender, so that no notice
    // stays up after the test.
    second->onCloseWidget(nullptr);
}

TEST_F(ZkNoticeWidgetTest, ThePanelHasItsBarItsCloseButtonAndItsText) {
    auto panel = ZkNoticeWidget::initWithFrame({0, 0, 320, 180});
    window->addSubview(panel);
    driver.runUntilIdle();
    EXPECT_EQ(panel->title(), "通知");
    EXPECT_EQ(panel->titleBar()->frame(), pf::Rect(0, 0, 320, 44));
    EXPECT_EQ(panel->titleBar()->topItem(), panel->navItem());
    ASSERT_TRUE(panel->navItem()->rightBarButtonItem());
    EXPECT_EQ(panel->navItem()->rightBarButtonItem()->customView(), panel->closeButton());
    EXPECT_EQ(panel->closeButton()->frame().size, (pf::Size{49, 31}));
    // The text takes what the bar leaves of the panel: 180 - 44 = 136 points.
    EXPECT_EQ(panel->label()->frame(), pf::Rect(0, 44, 320, 136));
    EXPECT_EQ(panel->label()->numberOfLines(), 0);
    EXPECT_EQ(panel->label()->textColor(), pf::Color::white(1));

    panel->setTitle("公告");
    panel->setNoticeText("今日休市");
    window->layoutIfNeeded();
    EXPECT_EQ(panel->title(), "公告");
    EXPECT_EQ(panel->noticeText(), "今日休市");
    EXPECT_EQ(panel->titleBar()->titleLabel()->text(), "公告");
    EXPECT_EQ(driver.theByText("今日休市"), panel->label());
}

}  // namespace
