/*
 * Types into a text field through a keypad that the field shows as its input view, and checks the
 * text that arrives. Each key is a button whose touch-up action inserts its character, so the text
 * passes through real taps. The field is tapped first, so that it is being edited before the
 * driver presses keys.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::Rect;

// A code keypad of its own, shown in the keyboard's place, whose keys type into the field.
std::shared_ptr<pf::View> codeKeypad(const std::shared_ptr<pf::TextField>& field) {
    auto pad = pf::View::withFrame(Rect(0, 0, 1024, 352));
    const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "中"};
    // Eleven keys of 80 points at steps of 90 end at 990, within the pad's width of 1024.
    double x = 10;
    for (const char* key : keys) {
        auto b = pf::Button::buttonWithType(pf::ButtonType::RoundedRect);
        b->setFrame(Rect(x, 20, 80, 60));
        b->setTitle_forState(key, pf::ControlStateNormal);
        // The field holds the pad, the pad its buttons and they their actions, so a shared pointer
        // here would close a ring and keep the field alive.
        std::weak_ptr<pf::TextField> weak = field;
        std::string text = key;
        b->addTarget_action_forControlEvents(
            [weak, text](pf::Control&, const pf::TouchEvent*) {
                if (auto f = weak.lock()) f->insertText(text);
            },
            pf::ControlEventTouchUpInside);
        pad->addSubview(b);
        x += 90;
    }
    return pad;
}

TEST(KeypadDriverTest, TypesThroughACustomKeypad) {
    zktest::ScopedManualClock clock;
    auto window = pf::Window::create();
    window->makeKeyAndVisible();
    pf::UiDriver driver(*window);
    auto field = pf::TextField::withFrame(Rect(100, 100, 200, 32));
    field->setInputView(codeKeypad(field));
    window->addSubview(field);

    driver.tap(field);
    pf::typeOnKeypad(driver, "6000中");
    EXPECT_EQ(field->text(), "6000中");
    // No key carries this title, so the driver throws instead of skipping the key.
    EXPECT_THROW(pf::pressKeypadKeys(driver, {"#"}), pf::UiDriverError);
    pf::Application::shared().resetForTesting();
}

}  // namespace
