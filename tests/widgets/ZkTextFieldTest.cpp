/*
 * Drives a text field that brings its own keypads and a switch bar in place of the system
 * keyboard. Three of the tests tap real keys through the driver, found by tag or by title, so a
 * tap has to travel from the keypad to the field and on to the field's delegate. The last test
 * calls the field's key handler directly, to cover key types and refusals in a table. A recording
 * delegate shared by the fixture logs each requested edit, and the tests compare that log as well
 * as the resulting text.
 */
#include "widgets/ZkTextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/testing/ControlsDriver.h"
#include "widgets/WidgetFixture.h"
#include "widgets/ZkDefineKeyboardView.h"
#include "widgets/ZkFuturesKeyboardView.h"
#include "widgets/ZkKeyboardTransView.h"

namespace {

// Tags of the shipped code keypad's function keys.
constexpr int kDeleteTag = 1001;
constexpr int kSwitchTag = 1002;
constexpr int kExitTag = 1003;
constexpr int kReturnTag = 1004;

// One edit as the delegate was asked about it. The defaulted equality lets a whole log be compared
// with an expected vector, so a missing, extra or reordered request fails too.
struct Asked {
    pf::Range range;
    std::string replacement;
    friend bool operator==(const Asked&, const Asked&) = default;
};

// Logs each request before answering it with allow, so a refused edit still shows up in asked.
class RecordingFieldDelegate : public ZkTextFieldDelegate {
public:
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField&, pf::Range range, const std::string& replacement) override {
        asked.push_back({range, replacement});
        return allow;
    }
    bool textFieldShouldReturn(pf::TextField&) override {
        ++returns;
        return true;
    }
    void textFieldDoWithExit(ZkTextField& field) override {
        ++exits;
        // Sampled inside the callback, because only there can the order of resigning and notifying
        // be seen.
        exitedWhileEditing = field.isFirstResponder();
    }

    bool allow = true;
    std::vector<Asked> asked;
    int returns = 0;
    int exits = 0;
    // Starts true so that a later false can only come from an exit callback that ran after editing
    // had ended.
    bool exitedWhileEditing = true;
};

class ZkTextFieldTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        field->setDelegate(delegate);
        window->addSubview(field);
        driver.runUntilIdle();
    }
    void startEditing() {
        driver.tap(field);
        driver.runUntilIdle();
        ASSERT_TRUE(field->isFirstResponder());
    }
    std::string barText() const { return field->switchView()->textLabel()->text(); }
    // Null unless the current keypad is attached to a window, so a keypad that merely exists does
    // not count as shown.
    std::shared_ptr<ZkKeyboardView> shownKeypad() const {
        auto keypad = field->transView()->keyboardView();
        return keypad && keypad->window() ? keypad : nullptr;
    }

    std::shared_ptr<ZkTextField> field = ZkTextField::initWithFrame({100, 100, 200, 30});
    std::shared_ptr<RecordingFieldDelegate> delegate = std::make_shared<RecordingFieldDelegate>();
};

TEST_F(ZkTextFieldTest, KeypadAndBarStandInForTheSystemKeyboard) {
    EXPECT_EQ(field->inputView(), field->transView());
    EXPECT_EQ(field->inputAccessoryView(), field->switchView());
    EXPECT_EQ(field->transView()->frame(), (pf::Rect{0, 0, 320, 216}));
    // The field itself is the delegate of the view that holds the keypads.
    EXPECT_EQ(field->transView()->delegate().lock().get(),
              static_cast<ZkKeyboardDelegate*>(field.get()));
    EXPECT_EQ(field->zkKeyboardType(), 0);
    EXPECT_EQ(barText(), "股票");

    auto bar = field->switchView();
    // The bar keeps its own origin and size whatever frame it is given, here and at creation. Its
    // parts fit that size: the label spans x 2 to 46, the button 48 to 92, and both leave 2 points
    // above and below within the height of 36.
    bar->setFrame({5, 5, 300, 300});
    EXPECT_EQ(bar->frame(), (pf::Rect{0, 0, 96, 36}));
    EXPECT_EQ(ZkInputSwitchView::initWithFrame({1, 2, 3, 4})->frame(), (pf::Rect{0, 0, 96, 36}));
    EXPECT_DOUBLE_EQ(bar->alpha(), 0.7);
    EXPECT_EQ(bar->textLabel()->frame(), (pf::Rect{2, 2, 44, 32}));
    EXPECT_EQ(bar->switchButton()->frame(), (pf::Rect{48, 2, 44, 32}));
    EXPECT_EQ(bar->switchButton()->titleForState(pf::ControlStateNormal), "切换");

    startEditing();
    EXPECT_TRUE(std::dynamic_pointer_cast<ZkStockV2KeyboardView>(shownKeypad()));
    EXPECT_TRUE(bar->window());
    // The "600" key enters three characters as a single edit, so the next key is asked for at
    // position 3, not 1.
    pf::pressKeypadKeys(driver, {"600", "1", "9"});
    EXPECT_EQ(field->text(), "60019");
    driver.tap(driver.theByTag(kDeleteTag));
    EXPECT_EQ(field->text(), "6001");
    driver.tap(driver.theByTag(kReturnTag));
    EXPECT_EQ(delegate->returns, 1);
    EXPECT_TRUE(field->isFirstResponder());
    // Return adds no entry here. The last entry is the delete key: with "60019" in the field it
    // asks to replace the one character at 4 with nothing.
    EXPECT_EQ(delegate->asked,
              (std::vector<Asked>{{{0, 0}, "600"}, {{3, 0}, "1"}, {{4, 0}, "9"}, {{4, 1}, ""}}));
}

TEST_F(ZkTextFieldTest, TheBarAndTheSwitchKeyCycleThroughThreeKeypads) {
    startEditing();
    // The state expected after each tap. Editing starts at type 0, so the first tap leads to 1 and
    // the third wraps round to 0.
    struct Step {
        int type;
        const char* bar;
        const char* keypadClass;
    } steps[] = {
        {1, "字母", "zkSystemKeyboardView"},
        {2, "期货", "ZkFuturesKeyboardView"},
        {0, "股票", "ZkStockV2KeyboardView"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bar);
        driver.tap(field->switchView()->switchButton());
        driver.runUntilIdle();
        EXPECT_EQ(field->zkKeyboardType(), step.type);
        EXPECT_EQ(barText(), step.bar);
        ASSERT_TRUE(shownKeypad());
        EXPECT_EQ(shownKeypad()->className(), step.keypadClass);
        EXPECT_TRUE(field->isFirstResponder());
    }
    // The keypad's own switch key does the same, and reaches the delegate with nothing.
    driver.tap(driver.theByTag(kSwitchTag));
    // The loop ended on type 0, the keypad that carries this tag, so one more switch must land on
    // type 1.
    driver.runUntilIdle();
    EXPECT_EQ(field->zkKeyboardType(), 1);
    EXPECT_EQ(barText(), "字母");
    EXPECT_TRUE(std::dynamic_pointer_cast<zkSystemKeyboardView>(shownKeypad()));
    EXPECT_TRUE(delegate->asked.empty());
}

TEST_F(ZkTextFieldTest, TheExitKeyEndsEditingThenTellsTheDelegate) {
    startEditing();
    driver.tap(driver.theByTag(kExitTag));
    driver.runUntilIdle();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->exits, 1);
    EXPECT_FALSE(delegate->exitedWhileEditing);
    driver.advance(1);  // the keypad slides away
    EXPECT_FALSE(field->transView()->window());

    // A delegate that has no exit operation, and none at all.
    auto plain = std::make_shared<pf::TextFieldDelegate>();
    // The base delegate type has no textFieldDoWithExit, so the field has to end editing without
    // relying on it.
    field->setDelegate(plain);
    startEditing();
    driver.tap(driver.theByTag(kExitTag));
    EXPECT_FALSE(field->isFirstResponder());
    field->setDelegate({});
    startEditing();
    driver.tap(driver.theByTag(kExitTag));
    EXPECT_FALSE(field->isFirstResponder());
    // Still the one from the first exit: the recorder was no longer the delegate for the other
    // two.
    EXPECT_EQ(delegate->exits, 1);
}

// Type 0 inserts at the end, type 1 replaces the whole text and type 5 removes the last character;
// the other types tried here change nothing. Ranges count UTF-16 units: the emoji after "A" takes
// two, hence {1, 2}, while each Chinese character takes one.
TEST_F(ZkTextFieldTest, KeysEditTheTextOnlyWhenTheDelegateAgrees) {
    struct Case {
        const char* name;
        std::string text;
        int type;
        std::string input;
        bool allow;
        std::optional<Asked> asked;
        std::string after;
    } cases[] = {
        {"character", "60", 0, "1", true, Asked{{2, 0}, "1"}, "601"},
        {"character refused", "60", 0, "1", false, Asked{{2, 0}, "1"}, "60"},
        {"code head", "600000", 1, "IF", true, Asked{{0, 6}, "IF"}, "IF"},
        {"same code head", "IF", 1, "IF", true, Asked{{0, 2}, "IF"}, "IF"},
        {"code head on empty", "", 1, "CU", true, Asked{{0, 0}, "CU"}, "CU"},
        {"code head refused", "600", 1, "CU", false, Asked{{0, 3}, "CU"}, "600"},
        {"backspace", "601", 5, "", true, Asked{{2, 1}, ""}, "60"},
        {"backspace refused", "601", 5, "", false, Asked{{2, 1}, ""}, "601"},
        {"backspace on empty", "", 5, "", true, std::nullopt, ""},
        {"backspace on Chinese", "上证", 5, "", true, Asked{{1, 1}, ""}, "上"},
        {"backspace outside the BMP", "A\U0001F600", 5, "", true, Asked{{1, 2}, ""}, "A"},
        {"market choice never arrives", "60", 2, "x", true, std::nullopt, "60"},
        {"shift never arrives", "60", 6, "x", true, std::nullopt, "60"},
        {"unknown type", "60", 42, "x", true, std::nullopt, "60"},
    };
    int changes = 0;
    field->addTarget_action_forControlEvents(
        [&](pf::Control&, const pf::TouchEvent*) { ++changes; }, pf::ControlEventEditingChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.text);
        delegate->allow = c.allow;
        // Cleared after setText, so that only what the key tap causes is counted for this case.
        delegate->asked.clear();
        changes = 0;
        field->keyTapWithType_inputText(c.type, c.input);
        EXPECT_EQ(field->text(), c.after);
        // The event is tied to a real change of text: replacing "IF" with "IF" asks the delegate
        // but must not fire it.
        EXPECT_EQ(changes, c.text != c.after ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(delegate->asked, std::vector<Asked>{*c.asked});
        } else {
            EXPECT_TRUE(delegate->asked.empty());
        }
    }
    // Without a delegate every change goes ahead.
    field->setDelegate({});
    // The text goes from "60" to "600", back to "60", then to "A"; type 4 leaves it alone.
    field->setText("60");
    field->keyTapWithType_inputText(0, "0");
    field->keyTapWithType_inputText(5, "");
    field->keyTapWithType_inputText(1, "A");
    field->keyTapWithType_inputText(4, "");
    EXPECT_EQ(field->text(), "A");
}

}  // namespace
