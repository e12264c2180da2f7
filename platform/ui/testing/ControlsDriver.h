#pragma once

#include <string>
#include <vector>

#include "platform/ui/testing/UiDriver.h"

namespace pf {

class AlertView;
class PickerView;

// Steps on the controls, as a user would take them, for tests. They throw UiDriverError when the
// control is not on the driver's window. Main thread only.

// The alert on screen: its title, message and button titles by index.
std::string alertTitle(UiDriver& driver);
std::string alertMessage(UiDriver& driver);
std::vector<std::string> alertButtons(UiDriver& driver);
// Taps the alert's button.
void pressAlertButton(UiDriver& driver, int index);
void pressAlertButton(UiDriver& driver, const std::string& title);

// Drags the component's column until the row sits in the middle, then lets go.
void pickRow(UiDriver& driver, PickerView& picker, int row, int component = 0);

// Touches the window outside the pop-over on screen (the top-left corner farthest from it).
void touchOutsidePopover(UiDriver& driver);

// Types through a custom keypad on screen: for each key (one character of the text, or a whole
// key title given in keys) taps the visible key showing that title, outside the system keyboard.
void typeOnKeypad(UiDriver& driver, const std::string& text);
void pressKeypadKeys(UiDriver& driver, const std::vector<std::string>& keys);

}  // namespace pf
