/*
 * Drives a text view through simulated taps, keys and drags, and checks its text, focus, scrolling
 * and delegate calls. Each test gets a new window, view and recording delegate; the delegate's log
 * shows the order of the callbacks, and its flags let a test refuse a step. The keyboard is shared
 * between tests, so teardown has to put it back off screen. Where a keyboard animation matters,
 * the test moves time on through the driver before it looks at the result.
 */
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::Keyboard;
using pf::Range;
using pf::Rect;
using pf::TextView;

class RecordingTextViewDelegate : public pf::TextViewDelegate {
public:
    bool textViewShouldBeginEditing(TextView&) override {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    // The range and text are stored before the answer is given, so refused edits are logged too.
    // Entry i of ranges belongs to entry i of texts, but calls also holds the other callbacks, so
    // its indexes do not match theirs.
    bool textView_shouldChangeTextInRange_replacementText(TextView&, Range range,
                                                          const std::string& text) override {
        calls.push_back("shouldChange");
        ranges.push_back(range);
        texts.push_back(text);
        return allowChange;
    }
    void textViewDidChange(TextView&) override { calls.push_back("didChange"); }
    bool textViewShouldEndEditing(TextView&) override {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textViewDidEndEditing(TextView&) override { calls.push_back("didEnd"); }

    bool allowBegin = true;
    bool allowChange = true;
    bool allowEnd = true;
    std::vector<std::string> calls;
    std::vector<Range> ranges;
    std::vector<std::string> texts;
};

class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->addSubview(textView);
        textView->setDelegate(delegate);
    }
    // The shared keyboard outlives the fixture. hide() comes before discardAll() so that an
    // animation it starts is dropped too, and the hidden frame is then set directly rather than
    // reached by a slide.
    void TearDown() override {
        keyboard->hide();
        pf::Animation::discardAll();
        if (auto input = keyboard->shownInputView()) input->removeFromSuperview();
        if (auto bar = keyboard->shownAccessoryView()) bar->removeFromSuperview();
        keyboard->removeFromSuperview();
        keyboard->setFrame(Keyboard::hiddenFrame());
    }

    // Members are built in this order and destroyed in reverse: the clock is in place before the
    // window, and the window before the driver that refers to it.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    std::shared_ptr<TextView> textView = TextView::withFrame(Rect(100, 100, 400, 120));
    std::shared_ptr<RecordingTextViewDelegate> delegate =
        std::make_shared<RecordingTextViewDelegate>();
    std::shared_ptr<Keyboard> keyboard = Keyboard::shared();
};

TEST_F(TextViewTest, TypingGoesThroughTheDelegateLineEndsIncluded) {
    driver.tap(textView);
    ASSERT_TRUE(textView->isEditing());
    EXPECT_TRUE(keyboard->isVisible());
    driver.typeText("a");
    keyboard->pressKey("return");
    keyboard->commitText("中文");
    driver.typeText("😀");
    driver.deleteBackward();
    EXPECT_EQ(textView->text(), "a\n中文");
    // Locations and lengths count UTF-16 units. The letter and the line end take one each and 中文
    // takes two, so the emoji goes in at 4. It is a surrogate pair, so deleting it whole needs {4,
    // 2}.
    EXPECT_EQ(delegate->ranges, (std::vector<Range>{{0, 0}, {1, 0}, {2, 0}, {4, 0}, {4, 2}}));
    EXPECT_EQ(delegate->texts, (std::vector<std::string>{"a", "\n", "中文", "😀", ""}));
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "didChange"), 5);
    EXPECT_EQ(driver.theByText("a\n中文"), textView);
}

TEST_F(TextViewTest, RefusalsHoldAndSetTextCallsNothing) {
    textView->setText("abc");
    EXPECT_TRUE(delegate->calls.empty());
    driver.tap(textView);
    delegate->allowChange = false;
    driver.typeText("d");
    driver.deleteBackward();
    EXPECT_EQ(textView->text(), "abc");
    // The two shouldChange entries are the letter and the deletion. No didChange follows a
    // refusal.
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"shouldBegin", "shouldChange", "shouldChange"}));
}

TEST_F(TextViewTest, AReadOnlyViewTakesNoTextAndNoKeyboard) {
    textView->setEditable(false);
    textView->setText("只读");
    driver.tap(textView);
    EXPECT_FALSE(textView->isFirstResponder());
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_THROW(driver.typeText("x"), pf::UiDriverError);
    textView->insertText("x");
    EXPECT_EQ(textView->text(), "只读");
    // Not even shouldBegin is logged: a read-only view turns the tap down without asking the
    // delegate.
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(TextViewTest, ARefusalToBeginKeepsTheFocusAway) {
    delegate->allowBegin = false;
    driver.tap(textView);
    EXPECT_FALSE(textView->isFirstResponder());
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(TextViewTest, LongTextScrollsByItsContentOffset) {
    EXPECT_EQ(textView->contentOffset().y, 0);
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "line " + std::to_string(i) + "\n";
    textView->setText(lines);
    EXPECT_GT(textView->contentSize().height, textView->bounds().height());
    // Offsets out of range are clamped, not rejected: 1e6 stops where the content's end meets the
    // view's lower edge, and -50 stops at 0.
    textView->setContentOffset({0, 1e6});
    const double bottom = textView->contentSize().height - textView->bounds().height();
    EXPECT_EQ(textView->contentOffset().y, bottom);
    textView->setContentOffset({0, -50});
    EXPECT_EQ(textView->contentOffset().y, 0);
    // A drag upwards scrolls the text up and does not start editing.
    driver.drag({300, 200}, {300, 150});
    // The finger goes from y 200 to 150, so the offset grows from 0 by 50; the tolerance absorbs
    // floating-point rounding.
    EXPECT_NEAR(textView->contentOffset().y, 50, 1e-6);
    EXPECT_FALSE(textView->isFirstResponder());
    EXPECT_EQ(textView->className(), "TextView");
}

TEST_F(TextViewTest, TakesAnInputViewAndAccessoryInTheKeyboardsPlace) {
    auto pad = pf::View::withFrame(Rect(0, 0, 320, 216));
    auto bar = pf::View::withFrame(Rect(0, 0, 320, 44));
    textView->setInputView(pad);
    textView->setInputAccessoryView(bar);
    ASSERT_TRUE(textView->becomeFirstResponder());
    driver.advance(Keyboard::kAnimationDuration);
    // Both views are widened to 1024 and keep their heights. The pad's top is 768 - 216 = 552, and
    // the bar rests on it at 552 - 44 = 508.
    EXPECT_EQ(pad->frame(), Rect(0, 768 - 216, 1024, 216));
    EXPECT_EQ(bar->frame(), Rect(0, 768 - 260, 1024, 44));
    EXPECT_EQ(keyboard->superview(), nullptr);
}

TEST_F(TextViewTest, AForcedEndOfEditingOverridesARefusal) {
    ASSERT_TRUE(textView->becomeFirstResponder());
    delegate->allowEnd = false;
    // Drops the entries made by gaining focus, so the list below holds only the attempts to end.
    delegate->calls.clear();
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(textView->isFirstResponder());
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(textView->isFirstResponder());
    // Forcing still asks the delegate, hence the second shouldEnd, but overrides the answer. The
    // refused attempt adds no didEnd.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldEnd", "shouldEnd", "didEnd"}));
    driver.runUntilIdle();
    EXPECT_FALSE(keyboard->isVisible());
}

}  // namespace
