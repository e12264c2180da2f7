#pragma once

// The controls the trade forms build the same way: the caption of a form row, the entry field
// typed from the page's own keypad, the drop-down arrow of a chooser field and the buttons under
// a form. Main thread only.

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

class ZkChoiceItem;
class ZkDetailTableView;

namespace zkform {

// A row caption: left-aligned 14-point "#373737" text on a clear ground, added to the parent.
std::shared_ptr<pf::Label> hintLabel(pf::View& parent, const std::string& text);

// An entry field: white, rounded, 14 points, cleared while editing, its keys from the page's
// keypad (an empty input view), added to the parent.
std::shared_ptr<pf::TextField> entryField(pf::View& parent, const std::string& placeholder,
                                          std::weak_ptr<pf::TextFieldDelegate> delegate,
                                          const pf::Rect& frame = {});

// A small button beside a form row ("全部", "刷新", the position fractions): the title in 15
// points on "trade/btn_e", added to the parent; the caller places it and gives it its action.
std::shared_ptr<pf::Button> rowButton(pf::View& parent, const std::string& title);

// The drop-down arrow of a chooser field ("trade/drop_down_box2", highlighted while pressed);
// the caller places it and gives it its action.
std::shared_ptr<pf::Button> dropDownButton();

// The row a chooser reported as picked: its item's value, one to six digits; none for any other
// value.
std::optional<size_t> pickedRow(const ZkChoiceItem& item);

// Shows a tapped table row's two column maps in the detail view beside the form.
void showRowDetails(ZkDetailTableView& view,
                    const std::array<std::map<std::string, std::string>, 2>& maps);

// A button under a form: title and title colour, background image, 16 points, the identifier;
// a tap runs `tap` while `owner` lives. Added to the parent.
std::shared_ptr<pf::Button> formButton(pf::View& parent, const std::string& title,
                                       const std::string& image, const pf::Color& color,
                                       const std::string& identifier,
                                       std::weak_ptr<const void> owner, std::function<void()> tap);

// The same with a member of the owner as the action.
template <class Owner>
std::shared_ptr<pf::Button> formButton(pf::View& parent, const std::string& title,
                                       const std::string& image, const pf::Color& color,
                                       const std::string& identifier,
                                       const std::weak_ptr<Owner>& owner, void (Owner::*action)()) {
    return formButton(parent, title, image, color, identifier, owner, [owner, action] {
        if (auto page = owner.lock()) ((*page).*action)();
    });
}

// The box of an order form at (x, y), w wide and 287 high: the background (the picture of a
// scrolling form when the content is taller than the box), the form's scroll view over it and the
// content's size.
void layOutFormBox(pf::ImageView& background, pf::ScrollView& form, double x, double y, double w,
                   double content);

// The confirm and reset buttons, 115 by 38, a third of the free width apart, centred under the
// form box at (x, y) in a form area w by h.
void layOutFormButtons(pf::Button& confirm, pf::Button& reset, double x, double y, int w, int h);

}  // namespace zkform
