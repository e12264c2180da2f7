#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/FontFloor.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::Keyboard;
using pf::Range;
using pf::Rect;
using pf::TextField;

struct Change {
    Range range;
    std::string string;
    friend bool operator==(const Change& a, const Change& b) {
        return a.range == b.range && a.string == b.string;
    }
};

std::ostream& operator<<(std::ostream& os, const Change& c) {
    return os << "(" << c.range.location << ", " << c.range.length << ") \"" << c.string << "\"";
}

// Records every call and answers as told.
class RecordingDelegate : public pf::TextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(TextField&) override {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool textFieldShouldClear(TextField&) override {
        calls.push_back("shouldClear");
        return allowClear;
    }
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("shouldReturn");
        return true;
    }
    bool textField_shouldChangeCharactersInRange_replacementString(
        TextField&, Range range, const std::string& string) override {
        calls.push_back("shouldChange");
        changes.push_back({range, string});
        return allowChange;
    }

    bool allowBegin = true;
    bool allowEnd = true;
    bool allowClear = true;
    bool allowChange = true;
    std::vector<std::string> calls;
    std::vector<Change> changes;
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->addSubview(field);
        field->setDelegate(delegate);
        field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
        field->addTarget_action_forControlEvents(
            [this](pf::Control&, const pf::TouchEvent*) { events.push_back("begin"); },
            pf::ControlEventEditingDidBegin);
        field->addTarget_action_forControlEvents(
            [this](pf::Control&, const pf::TouchEvent*) { events.push_back("changed"); },
            pf::ControlEventEditingChanged);
        field->addTarget_action_forControlEvents(
            [this](pf::Control&, const pf::TouchEvent*) { events.push_back("end"); },
            pf::ControlEventEditingDidEnd);
        field->addTarget_action_forControlEvents(
            [this](pf::Control&, const pf::TouchEvent*) { events.push_back("exit"); },
            pf::ControlEventEditingDidEndOnExit);
        token = pf::NotificationCenter::defaultCenter().addObserver(
            TextField::kTextDidChangeNotification, [this](const pf::Notification&) { ++notified; });
    }
    void TearDown() override {
        pf::NotificationCenter::defaultCenter().removeObserver(token);
        keyboard->hide();
        pf::Animation::discardAll();
        if (auto input = keyboard->shownInputView()) input->removeFromSuperview();
        if (auto bar = keyboard->shownAccessoryView()) bar->removeFromSuperview();
        keyboard->removeFromSuperview();
        keyboard->setFrame(Keyboard::hiddenFrame());
    }

    void startEditing() {
        driver.tap(field);
        ASSERT_TRUE(field->isEditing());
        delegate->calls.clear();
        events.clear();
    }

    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    std::shared_ptr<TextField> field = TextField::withFrame(Rect(100, 100, 300, 40));
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<Keyboard> keyboard = Keyboard::shared();
    std::vector<std::string> events;
    int notified = 0;
    pf::NotificationCenter::Token token = 0;
};

TEST_F(TextFieldTest, ATapBeginsEditingAndBringsUpTheKeyboard) {
    field->setPlaceholder("请输入密码");
    EXPECT_EQ(driver.theByText("请输入密码"), field);
    driver.tap(field);
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin", "didBegin"}));
    EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->shownInputView(), keyboard);
    driver.advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(keyboard->frame(), Keyboard::shownFrame());
}

TEST_F(TextFieldTest, ARefusalToBeginKeepsTheFieldFromTheFocus) {
    delegate->allowBegin = false;
    driver.tap(field);
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldBegin"}));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(keyboard->isVisible());
}

// What is typed, into what, and the one delegate call per step it must give.
struct TypingCase {
    const char* name;
    std::string before;
    enum { Type, Commit, Paste, Delete } how;
    std::string input;
    std::vector<Change> changes;
    std::string after;
};

TEST_F(TextFieldTest, TypingAsksTheDelegateWithUtf16Ranges) {
    const std::vector<TypingCase> cases = {
        {"letters", "", TypingCase::Type, "ab", {{{0, 0}, "a"}, {{1, 0}, "b"}}, "ab"},
        {"after text", "600", TypingCase::Type, "1", {{{3, 0}, "1"}}, "6001"},
        {"chinese typed", "a", TypingCase::Type, "中文", {{{1, 0}, "中"}, {{2, 0}, "文"}}, "a中文"},
        {"chinese committed", "ab", TypingCase::Commit, "股票", {{{2, 0}, "股票"}}, "ab股票"},
        {"paste", "ab", TypingCase::Paste, "600036", {{{2, 0}, "600036"}}, "ab600036"},
        {"paste of lines", "", TypingCase::Paste, "a\nb", {{{0, 0}, "a b"}}, "a b"},
        {"after an emoji", "😀", TypingCase::Type, "x", {{{2, 0}, "x"}}, "😀x"},
        {"delete a letter", "ab", TypingCase::Delete, "", {{{1, 1}, ""}}, "a"},
        {"delete chinese", "a中", TypingCase::Delete, "", {{{1, 1}, ""}}, "a"},
        {"delete an emoji", "a😀", TypingCase::Delete, "", {{{1, 2}, ""}}, "a"},
        {"delete in empty", "", TypingCase::Delete, "", {}, ""},
    };
    startEditing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.before);
        delegate->changes.clear();
        switch (c.how) {
            case TypingCase::Type:
                driver.typeText(c.input);
                break;
            case TypingCase::Commit:
                keyboard->commitText(c.input);
                break;
            case TypingCase::Paste:
                field->insertText(c.input);
                break;
            case TypingCase::Delete:
                driver.deleteBackward();
                break;
        }
        EXPECT_EQ(delegate->changes, c.changes);
        EXPECT_EQ(field->text(), c.after);
    }
}

TEST_F(TextFieldTest, AcceptedChangesSendEditingChangedAndTheNotification) {
    startEditing();
    driver.typeText("60");
    driver.deleteBackward();
    EXPECT_EQ(field->text(), "6");
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "changed", "changed"}));
    EXPECT_EQ(notified, 3);
}

TEST_F(TextFieldTest, ARefusedChangeLeavesTheTextAsItWas) {
    field->setText("ab");
    startEditing();
    delegate->allowChange = false;
    const std::vector<std::string> refused = {"c", "中", "😀"};
    for (const auto& s : refused) {
        driver.typeText(s);
        EXPECT_EQ(field->text(), "ab") << s;
    }
    field->insertText("pasted");
    driver.deleteBackward();
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(delegate->changes.size(), 5u);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(notified, 0);
}

TEST_F(TextFieldTest, SetTextByCodeCallsNoDelegateAndSendsNothing) {
    startEditing();
    field->setText("600036");
    field->setText("");
    field->setText("股票");
    EXPECT_EQ(field->text(), "股票");
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(notified, 0);
}

TEST_F(TextFieldTest, TheReturnKeyAsksShouldReturnAndEndsOnExit) {
    field->setText("abc");
    startEditing();
    keyboard->pressKey("return");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldReturn"}));
    EXPECT_EQ(events, (std::vector<std::string>{"exit"}));
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(TextFieldTest, ResigningAsksTheDelegateWhichMayRefuse) {
    startEditing();
    delegate->allowEnd = false;
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(field->isEditing());
    delegate->allowEnd = true;
    EXPECT_TRUE(window->endEditing(false));
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldEnd", "shouldEnd", "didEnd"}));
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
    driver.runUntilIdle();
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(TextFieldTest, TheClearButtonShowsByItsModeAndClearsWhenAllowed) {
    struct Case {
        pf::TextFieldViewMode mode;
        bool whileEditing;
        bool unlessEditing;
    };
    const std::vector<Case> cases = {
        {pf::TextFieldViewMode::Never, false, false},
        {pf::TextFieldViewMode::WhileEditing, true, false},
        {pf::TextFieldViewMode::UnlessEditing, false, true},
        {pf::TextFieldViewMode::Always, true, true},
    };
    field->setText("abc");
    for (const auto& c : cases) {
        field->setClearButtonMode(c.mode);
        EXPECT_EQ(!field->clearButton()->isHidden(), c.unlessEditing);
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_EQ(!field->clearButton()->isHidden(), c.whileEditing);
        ASSERT_TRUE(field->resignFirstResponder());
    }

    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    startEditing();
    delegate->allowClear = false;
    driver.tap(field->clearButton());
    EXPECT_EQ(field->text(), "abc");
    delegate->allowClear = true;
    driver.tap(field->clearButton());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldClear", "shouldClear"}));
    EXPECT_TRUE(field->clearButton()->isHidden());
    EXPECT_TRUE(field->isEditing());
}

TEST_F(TextFieldTest, ClearsOnBeginEditingEmptiesTheFieldWithoutAsking) {
    field->setText("abc");
    field->setClearsOnBeginEditing(true);
    driver.tap(field);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(delegate->changes.empty());
}

// Draws a field alone in a small window.
std::unique_ptr<pf::Bitmap> drawField(const std::string& text, bool secure) {
    auto window = pf::Window::withFrame(Rect(0, 0, 200, 40));
    window->setBackgroundColor(pf::Color::white(1));
    auto field = TextField::withFrame(Rect(0, 0, 200, 40));
    field->setSecureTextEntry(secure);
    field->setText(text);
    window->addSubview(field);
    return window->snapshot();
}

bool samePixels(const pf::Bitmap& a, const pf::Bitmap& b) {
    for (double y = 0.5; y < a.size().height; y += 1) {
        for (double x = 0.5; x < a.size().width; x += 1) {
            if (!(a.colorAt({x, y}) == b.colorAt({x, y}))) return false;
        }
    }
    return true;
}

TEST_F(TextFieldTest, SecureEntryDrawsDotsButKeepsTheText) {
    field->setSecureTextEntry(true);
    startEditing();
    driver.typeText("p4中😀");
    EXPECT_EQ(field->text(), "p4中😀");
    EXPECT_EQ(field->displayedText(), "●●●●");
    // What the field tells the tree is what it shows.
    EXPECT_EQ(driver.theByText("●●●●"), field);
    EXPECT_TRUE(driver.findByText("p4中😀").empty());

    auto secure = drawField("abcd", true);
    auto dots = drawField("●●●●", false);
    auto plain = drawField("abcd", false);
    EXPECT_TRUE(samePixels(*secure, *dots));
    EXPECT_FALSE(samePixels(*secure, *plain));
}

TEST_F(TextFieldTest, AnEmptyInputViewMeansNoKeyboardAtAll) {
    field->setInputView(std::make_shared<pf::View>());
    driver.tap(field);
    EXPECT_TRUE(field->isEditing());
    EXPECT_FALSE(keyboard->isVisible());
    driver.advance(1);
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(keyboard->superview(), nullptr);
    // Typing from a page's own keypad still reaches the field.
    driver.typeText("6");
    EXPECT_EQ(field->text(), "6");
}

TEST_F(TextFieldTest, ItsOwnInputViewStandsInTheKeyboardsPlace) {
    auto keypad = pf::View::withFrame(Rect(0, 0, 320, 216));
    field->setInputView(keypad);
    driver.tap(field);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->shownInputView(), keypad);
    driver.advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(keypad->superview(), window);
    EXPECT_EQ(keypad->frame(), Rect(0, 768 - 216, 1024, 216));
    EXPECT_EQ(keyboard->superview(), nullptr);
    keyboard->pressKey("7");
    EXPECT_EQ(field->text(), "7");
}

TEST_F(TextFieldTest, ReloadInputViewsSwapsTheInputViewWhileEditing) {
    driver.tap(field);
    EXPECT_EQ(keyboard->shownInputView(), keyboard);
    auto keypad = pf::View::withFrame(Rect(0, 0, 320, 216));
    field->setInputView(keypad);
    field->reloadInputViews();
    EXPECT_EQ(keyboard->shownInputView(), keypad);
    field->setInputView(std::make_shared<pf::View>());
    field->reloadInputViews();
    driver.advance(Keyboard::kAnimationDuration);
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(TextFieldTest, TheAccessoryViewStandsAboveTheKeyboard) {
    auto bar = pf::View::withFrame(Rect(0, 0, 1024, 44));
    field->setInputAccessoryView(bar);
    driver.tap(field);
    EXPECT_EQ(bar->superview(), window);
    driver.advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(bar->frame(), Rect(0, 768 - Keyboard::kHeight - 44, 1024, 44));
    // It goes down with the keyboard.
    field->resignFirstResponder();
    driver.advance(Keyboard::kAnimationDuration);
    EXPECT_EQ(bar->superview(), nullptr);
}

TEST_F(TextFieldTest, SideViewsShowByTheirModesAndNarrowTheText) {
    auto left = pf::View::withFrame(Rect(0, 0, 30, 30));
    auto right = pf::View::withFrame(Rect(0, 0, 20, 20));
    field->setLeftView(left);
    field->setLeftViewMode(pf::TextFieldViewMode::Always);
    field->setRightView(right);
    field->setRightViewMode(pf::TextFieldViewMode::WhileEditing);
    EXPECT_FALSE(left->isHidden());
    EXPECT_TRUE(right->isHidden());
    field->layoutIfNeeded();
    EXPECT_EQ(left->frame(), Rect(0, 5, 30, 30));
    Rect text = field->textRectForBounds(field->bounds());
    EXPECT_GE(text.x(), 30);
    driver.tap(field);
    EXPECT_FALSE(right->isHidden());
    field->layoutIfNeeded();
    EXPECT_EQ(right->frame(), Rect(280, 10, 20, 20));
    EXPECT_LE(field->textRectForBounds(field->bounds()).maxX(), 280);
}

TEST_F(TextFieldTest, ShrinksToFitNoSmallerThanTheMinimum) {
    field->setFont(pf::Font::systemFontOfSize(20));
    field->setText(std::string(80, 'W'));
    EXPECT_EQ(field->fittedFontSize(), 20);
    field->setAdjustsFontSizeToFitWidth(true);
    field->setMinimumFontSize(10);
    EXPECT_EQ(field->fittedFontSize(), 10);
    field->setText("W");
    EXPECT_EQ(field->fittedFontSize(), 20);
    // Asking to shrink without a floor shrinks to the legible one, as a label does.
    field->setMinimumFontSize(0);
    field->setText(std::string(80, 'W'));
    EXPECT_EQ(field->fittedFontSize(), pf::kDefaultMinimumFontSize);
    field->setText("WWWWWWWWWWWWWWWWWWWW");
    EXPECT_LT(field->fittedFontSize(), 20);
    EXPECT_GT(field->fittedFontSize(), pf::kDefaultMinimumFontSize);
}

TEST_F(TextFieldTest, StoresTheKeyboardAndReturnKeyTypes) {
    field->setKeyboardType(pf::KeyboardType::NumberPad);
    field->setReturnKeyType(pf::ReturnKeyType::Next);
    EXPECT_EQ(field->keyboardType(), pf::KeyboardType::NumberPad);
    EXPECT_EQ(field->returnKeyType(), pf::ReturnKeyType::Next);
    EXPECT_EQ(field->className(), "TextField");
}

TEST_F(TextFieldTest, ADisabledFieldDoesNotEdit) {
    field->setEnabled(false);
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextFieldTest, LeavingTheWindowEndsEditing) {
    startEditing();
    delegate->allowEnd = false;
    field->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
}

TEST_F(TextFieldTest, AnotherFieldTakingOverKeepsTheKeyboardUp) {
    auto other = TextField::withFrame(Rect(100, 200, 300, 40));
    window->addSubview(other);
    startEditing();
    driver.advance(Keyboard::kAnimationDuration);
    driver.tap(other);
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(other->isEditing());
    driver.advance(1);
    EXPECT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->frame(), Keyboard::shownFrame());
    driver.typeText("x");
    EXPECT_EQ(other->text(), "x");
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, AFieldGoneWhileEditingTakesTheKeyboardDown) {
    auto other = TextField::withFrame(Rect(100, 200, 300, 40));
    window->addSubview(other);
    driver.tap(other);
    EXPECT_TRUE(keyboard->isVisible());
    other->removeFromSuperview();
    other.reset();
    driver.advance(1);
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(TextFieldTest, BorderStylesAreDrawn) {
    struct Case {
        pf::TextBorderStyle style;
        pf::Color inside;
        bool edgeDarker;
    };
    const pf::Color grey = pf::Color::white(0.5);
    const std::vector<Case> cases = {
        {pf::TextBorderStyle::None, grey, false},
        {pf::TextBorderStyle::Line, grey, true},
        {pf::TextBorderStyle::Bezel, pf::Color::white(1), true},
        {pf::TextBorderStyle::RoundedRect, pf::Color::white(1), false},
    };
    for (const auto& c : cases) {
        auto small = pf::Window::withFrame(Rect(0, 0, 200, 40));
        small->setBackgroundColor(grey);
        auto f = TextField::withFrame(Rect(0, 0, 200, 40));
        f->setBorderStyle(c.style);
        small->addSubview(f);
        auto shot = small->snapshot();
        pf::Color inside = shot->colorAt({100, 30});
        EXPECT_NEAR(inside.red, c.inside.red, 0.02) << int(c.style);
        pf::Color edge = shot->colorAt({0.5, 20});
        EXPECT_EQ(edge.red < 0.45, c.edgeDarker) << int(c.style) << " " << edge.red;
    }
}

TEST_F(TextFieldTest, ABackgroundImageIsDrawnInPlaceOfTheBorder) {
    pf::Bitmap red(pf::Size{10, 10});
    {
        pf::Graphics g(red);
        g.setFillColor(pf::Color::rgba(1, 0, 0));
        g.fillRect(Rect(0, 0, 10, 10));
    }
    field->setBackground(red.makeImage());
    auto shot = window->snapshot();
    pf::Color c = shot->colorAt({110, 130});
    EXPECT_NEAR(c.red, 1, 0.02);
    EXPECT_NEAR(c.green, 0, 0.02);
}

TEST_F(TextFieldTest, EndEditingInAViewLeavesFieldsOutsideItAlone) {
    auto elsewhere = pf::View::withFrame(Rect(0, 400, 100, 100));
    window->addSubview(elsewhere);
    startEditing();
    EXPECT_TRUE(elsewhere->endEditing(false));
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->endEditing(false));
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextFieldTest, AForcedEndOfEditingOverridesTheDelegate) {
    startEditing();
    delegate->allowEnd = false;
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldEnd", "shouldEnd", "didEnd"}));
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
}

// A field centres its text unless told otherwise.
TEST_F(TextFieldTest, TextStandsWhereTheVerticalAlignmentSays) {
    struct Case {
        std::optional<pf::ControlContentVerticalAlignment> alignment;  // none: the default
        double fromY;
        double toY;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 30, 70},
        {pf::ControlContentVerticalAlignment::Top, 0, 35},
        {pf::ControlContentVerticalAlignment::Center, 30, 70},
        {pf::ControlContentVerticalAlignment::Bottom, 65, 100},
    };
    for (const auto& c : cases) {
        auto small = pf::Window::withFrame(Rect(0, 0, 300, 100));
        small->setBackgroundColor(pf::Color::white(1));
        auto f = TextField::withFrame(Rect(0, 0, 300, 100));
        f->setFont(pf::Font::systemFontOfSize(24));
        f->setText("HHH");
        if (c.alignment) f->setContentVerticalAlignment(*c.alignment);
        small->addSubview(f);
        auto shot = small->snapshot();
        double top = 1e9, bottom = -1;
        for (double y = 0.5; y < 100; y += 1) {
            for (double x = 0.5; x < 100; x += 1) {
                if (shot->colorAt({x, y}).red < 0.5) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        const int shown = c.alignment ? int(*c.alignment) : -1;
        EXPECT_GE(top, c.fromY) << shown;
        EXPECT_LE(bottom, c.toY) << shown;
    }
}

TEST_F(TextFieldTest, ACaretIsDrawnWhileEditing) {
    window->setBackgroundColor(pf::Color::white(1));
    auto before = window->snapshot();
    startEditing();
    auto after = window->snapshot();
    bool changed = false;
    for (double x = 100.5; x < 400 && !changed; x += 1) {
        for (double y = 100.5; y < 140 && !changed; y += 1) {
            changed = !(before->colorAt({x, y}) == after->colorAt({x, y}));
        }
    }
    EXPECT_TRUE(changed);
}

TEST(TextFieldRangesTest, ReplacesUtf16Ranges) {
    struct Case {
        std::string text;
        Range range;
        std::string replacement;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"abc", {1, 1}, "X", "aXc"},  {"a😀b", {1, 2}, "", "ab"}, {"中文", {2, 0}, "字", "中文字"},
        {"abc", {5, 3}, "d", "abcd"}, {"", {0, 0}, "x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::replacingCharactersInRange(c.text, c.range, c.replacement), c.expected)
            << c.text;
    }
    EXPECT_EQ(pf::rangeOfLastCharacter("ab😀"), (Range{2, 2}));
    EXPECT_EQ(pf::rangeOfLastCharacter("中"), (Range{0, 1}));
    EXPECT_EQ(pf::rangeOfLastCharacter(""), (Range{0, 0}));
}

}  // namespace
