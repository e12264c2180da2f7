/*
 * Test helpers that work alerts, picker wheels, pop-overs and keypads through a UiDriver, by
 * finding the control in the view tree and then tapping or dragging at it. State is read straight
 * from the control, but changes go through the driver's gestures. What can't be found or is out of
 * range throws UiDriverError, mostly with a dump of the tree. No state is kept between calls: each
 * one looks its control up again.
 */
#include "platform/ui/testing/ControlsDriver.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

// The cast is unchecked and rests on the class name lookup. An alert that is in the tree but not
// visible throws, so callers always get a showing one.
std::shared_ptr<AlertView> shownAlert(UiDriver& driver) {
    auto alert = std::static_pointer_cast<AlertView>(driver.theByClass("AlertView"));
    if (!alert->isVisible()) throw UiDriverError("the alert on the window is not showing");
    return alert;
}

}  // namespace

std::string alertTitle(UiDriver& driver) {
    return shownAlert(driver)->title();
}

std::string alertMessage(UiDriver& driver) {
    return shownAlert(driver)->message();
}

std::vector<std::string> alertButtons(UiDriver& driver) {
    auto alert = shownAlert(driver);
    std::vector<std::string> titles;
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        titles.push_back(alert->buttonTitleAtIndex(i));
    }
    return titles;
}

void pressAlertButton(UiDriver& driver, int index) {
    auto alert = shownAlert(driver);
    if (index < 0 || index >= alert->numberOfButtons()) {
        throw UiDriverError("the alert has no button " + std::to_string(index) + "\n" +
                            driver.dumpTree());
    }
    driver.tap(*alert->buttons()[index]);
}

void pressAlertButton(UiDriver& driver, const std::string& title) {
    auto alert = shownAlert(driver);
    // With duplicate titles the first button wins; the index overload then looks the alert up
    // again and taps.
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        if (alert->buttonTitleAtIndex(i) == title) return pressAlertButton(driver, i);
    }
    throw UiDriverError("the alert has no button \"" + title + "\"\n" + driver.dumpTree());
}

void pickRow(UiDriver& driver, PickerView& picker, int row, int component) {
    if (component < 0 || component >= picker.numberOfComponents()) {
        throw UiDriverError("the picker has no component " + std::to_string(component) + "\n" +
                            driver.dumpTree());
    }
    if (row < 0 || row >= picker.numberOfRowsInComponent(component)) {
        throw UiDriverError("the picker's component " + std::to_string(component) + " has no row " +
                            std::to_string(row) + "\n" + driver.dumpTree());
    }
    // The drag below is made on the driver's window, so a picker elsewhere would never feel it.
    if (picker.window().get() != &driver.window()) {
        throw UiDriverError("the picker is not on the window\n" + driver.dumpTree());
    }
    int selected = picker.selectedRowInComponent(component);
    if (selected == row) return;
    Rect wheel = picker.convertRect_toView(picker.frameOfComponent(component), nullptr);
    double rowHeight = picker.rowSizeForComponent(component).height;
    // Rows above the middle come down to it, rows below go up.
    Point from = wheel.center();
    // With row 2 selected, row 5 wanted and rows 44 high, the finger ends 3 * 44 = 132 points
    // above the centre.
    Point to{from.x, from.y + (selected - row) * rowHeight};
    // One row still gives 2 steps, and 100 rows give 60.
    int steps = std::max(2, std::abs(selected - row));
    driver.drag(from, to, std::min(steps, 60));
}

void touchOutsidePopover(UiDriver& driver) {
    auto popover = PopoverController::visiblePopoverInWindow(driver.window());
    if (!popover) throw UiDriverError("no pop-over on the window\n" + driver.dumpTree());
    Rect box =
        popover->popoverView()->convertRect_toView(popover->popoverView()->bounds(), nullptr);
    Rect area = driver.window().bounds();
    // The corner of the window farthest from the box's centre.
    Point corner{box.midX() < area.midX() ? area.maxX() - 2 : area.minX() + 2,
                 box.midY() < area.midY() ? area.maxY() - 2 : area.minY() + 2};
    driver.tapAt(corner);
}

// Keys are searched for one at a time, so a press may change the views before the next search.
// When a key is missing, those before it have already been pressed.
void pressKeypadKeys(UiDriver& driver, const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        auto system = Keyboard::shared();
        std::shared_ptr<View> found;
        for (const auto& v : driver.findByText(key)) {
            bool onSystemKeyboard =
                system && (v.get() == system.get() || v->isDescendantOfView(system.get()));
            bool visible = true;
            // A view can be unhidden itself yet sit in a hidden superview, so the whole chain is
            // checked.
            for (const View* p = v.get(); p; p = p->superview().get()) {
                if (p->isHidden()) visible = false;
            }
            // The last match is the one drawn on top.
            if (!onSystemKeyboard && visible) found = v;
        }
        if (!found)
            throw UiDriverError("no keypad key \"" + key + "\" on screen\n" + driver.dumpTree());
        driver.tap(found);
    }
}

// Splits UTF-8 by lead byte, one key per code point: "1€" has leads 0x31 and 0xE2, giving keys of
// 1 and 3 bytes. Empty text presses nothing.
void typeOnKeypad(UiDriver& driver, const std::string& text) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        keys.push_back(text.substr(i, n));
        i += n;
    }
    pressKeypadKeys(driver, keys);
}

}  // namespace pf
