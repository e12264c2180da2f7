/*
 * Presents a message composer from a page, taps its buttons through the UI driver and checks what
 * the delegate is told. The page's listener records the result and then dismisses the composer, so
 * a test can look at both the report and the empty screen afterwards. What the send button reports
 * is set beforehand through a static outcome.
 */
#include "platform/ui/MessageComposer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::MessageComposer;
using pf::MessageComposeResult;

// Dismisses the composer when it is done, as the pages do.
class Page : public pf::ViewController {
public:
    // Holds the page by reference, so it must not be called once the page is gone. The page passes
    // itself in while still being built, which works because the constructor stores the reference
    // and does not use it.
    struct Listener : pf::MessageComposeDelegate {
        explicit Listener(Page& page) : page(page) {}
        void messageComposeViewController_didFinishWithResult(MessageComposer&,
                                                              MessageComposeResult r) override {
            page.results.push_back(r);
            page.dismissModalViewControllerAnimated(true);
        }
        Page& page;
    };
    std::shared_ptr<Listener> listener = std::make_shared<Listener>(*this);
    std::vector<MessageComposeResult> results;
};

class MessageComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->setRootViewController(page);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The outcome is static and would otherwise carry a failure set by one test into the next.
        MessageComposer::setSendOutcome(MessageComposeResult::Sent);
        pf::Application::shared().resetForTesting();
    }
    std::shared_ptr<MessageComposer> compose() {
        auto composer = MessageComposer::create();
        composer->setRecipients({"95588", "10086"});
        composer->setBody("验证码 123456，请勿告诉他人");
        composer->setMessageComposeDelegate(page->listener);
        page->presentModalViewController_animated(composer, true);
        return composer;
    }
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<Page> page = std::make_shared<Page>();
    // Takes a reference to the window, so it has to be declared after it.
    pf::UiDriver driver{*window};
};

TEST_F(MessageComposerTest, ShowsBodyAndRecipients) {
    ASSERT_TRUE(MessageComposer::canSendText());
    auto composer = compose();
    EXPECT_EQ(driver.theByText("收件人：95588、10086"), composer->recipientsLabel());
    EXPECT_EQ(driver.theByText("验证码 123456，请勿告诉他人"), composer->bodyLabel());
    EXPECT_EQ(composer->recipients(), (std::vector<std::string>{"95588", "10086"}));
}

TEST_F(MessageComposerTest, ReportsTheOutcomeWithoutSending) {
    struct Case {
        const char* button;
        MessageComposeResult outcome;
        MessageComposeResult reported;
    };
    // Cancelling is reported as cancelled even with the outcome set to sent; the send button
    // passes on whichever outcome was set.
    const Case cases[] = {
        {MessageComposer::kCancelTitle, MessageComposeResult::Sent,
         MessageComposeResult::Cancelled},
        {MessageComposer::kSendTitle, MessageComposeResult::Sent, MessageComposeResult::Sent},
        {MessageComposer::kSendTitle, MessageComposeResult::Failed, MessageComposeResult::Failed},
    };
    for (const auto& c : cases) {
        // The page serves each case in turn, and the comparison below expects exactly one result.
        page->results.clear();
        MessageComposer::setSendOutcome(c.outcome);
        auto composer = compose();
        window->layoutIfNeeded();
        driver.tap(driver.theByText(c.button));
        // Lets the dismissal run its length, so that the page has no modal controller left and the
        // button can no longer be found.
        driver.advance(pf::ViewController::kModalDuration);
        EXPECT_EQ(page->results, std::vector<MessageComposeResult>{c.reported}) << c.button;
        EXPECT_FALSE(page->modalViewController());
        EXPECT_TRUE(driver.findByText(c.button).empty());
    }
}

}  // namespace
