/*
 * Takes one notice box through being shown, cancelled, shown again, confirmed and confirmed
 * without a delegate, checking who receives touches and when the delegate hears. The window is
 * made key in the set-up, before any box exists, because the box takes its frame from the key
 * window. The shared application is reset after each test so that no window state carries over.
 */
#include "trade/collateral/ZkMarginSecuCreditNoticeView.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

class MarginSecuCreditNoticeViewTest : public ::testing::Test {
protected:
    // Counts the calls and notes whether the box still had a superview at that moment. The weak
    // reference keeps this recorder from owning the box.
    struct Delegate : ZkMarginSecuCreditNoticeViewDelegate {
        int calls = 0;
        bool shownWhenCalled = false;
        std::weak_ptr<ZkMarginSecuCreditNoticeView> view;
        void startSubmit() override {
            ++calls;
            if (auto v = view.lock()) shownWhenCalled = v->superview() != nullptr;
        }
    };
    void SetUp() override {
        window->setFrame({0, 0, 1024, 768});
        window->makeKeyAndVisible();
        driver.runUntilIdle();
    }
    void TearDown() override { pf::Application::shared().resetForTesting(); }

    // Declared first, so the manual clock is in place before the window and driver are built and
    // outlives both.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
};

// The box covers the key window whatever frame it is made with and blocks what lies beneath;
// "确定" tells the delegate once while still shown, "取消" never does, and both close it.
TEST_F(MarginSecuCreditNoticeViewTest, ConfirmTellsTheDelegateOnceCancelNeverAndBothClose) {
    int beneath = 0;
    auto under = pf::Button::buttonWithType(pf::ButtonType::Custom);
    under->setFrame({0, 0, 100, 100});
    // The target of the action, kept in a local so that it lives for the whole test.
    auto token = std::make_shared<int>(0);
    under->addTarget_action_forControlEvents(
        token, [&](pf::Control&, const pf::TouchEvent*) { ++beneath; },
        pf::ControlEventTouchUpInside);
    window->addSubview(under);

    auto view = ZkMarginSecuCreditNoticeView::initWithFrame({5, 5, 10, 10});
    EXPECT_EQ(view->frame(), window->frame());
    // The panel is centred: (1024 - 280) / 2 = 372 across and (768 - 250) / 2 = 259 down.
    EXPECT_EQ(view->backgroundView()->frame(), (pf::Rect{372, 259, 280, 250}));
    auto delegate = std::make_shared<Delegate>();
    delegate->view = view;
    view->setDelegate(delegate);
    view->stockCodeLabel()->setText("600000");
    view->hide();  // not shown: nothing happens

    view->show();
    driver.runUntilIdle();
    // This point is inside the button beneath and outside the centred panel, so only the covering
    // box can stop the tap.
    driver.tapAt({50, 50});
    EXPECT_EQ(beneath, 0) << "nothing beneath takes a touch";
    EXPECT_TRUE(view->superview());
    driver.tap(view->cancelButton());
    EXPECT_EQ(delegate->calls, 0);
    EXPECT_FALSE(view->superview());

    view->show();
    driver.runUntilIdle();
    EXPECT_EQ(view->stockCodeLabel()->text(), "600000") << "the texts survive";
    driver.tap(view->confirmButton());
    EXPECT_EQ(delegate->calls, 1);
    // The delegate must be called before the box is removed; closing first would leave this false.
    EXPECT_TRUE(delegate->shownWhenCalled);
    EXPECT_FALSE(view->superview());

    // Without a delegate, confirming only closes.
    view->setDelegate({});
    view->show();
    view->confirmButtonPressed();
    EXPECT_FALSE(view->superview());
}

}  // namespace
