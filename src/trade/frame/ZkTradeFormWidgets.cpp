/*
 * Builds and places the controls that trade forms share, as free functions that keep no state. The
 * builders style a control and return it, usually after adding it to the parent; placing it is
 * mostly left to the caller. The two layout functions compute frames from a fixed form box 287
 * points high, so the box and the buttons under it must be given the same x and y to line up. The
 * remaining helpers translate between form data and the chooser and detail views.
 */
#include "trade/frame/ZkTradeFormWidgets.h"

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "widgets/ZkChoiceItem.h"
#include "widgets/ZkDetailTableView.h"

namespace zkform {

std::shared_ptr<pf::Label> hintLabel(pf::View& parent, const std::string& text) {
    auto label = pf::Label::withFrame({});
    label->setBackgroundColor(pf::Color::clear());
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setTextColor(ZkConfigration::uiColorFromString("#373737"));
    label->setText(text);
    parent.addSubview(label);
    return label;
}

std::shared_ptr<pf::TextField> entryField(pf::View& parent, const std::string& placeholder,
                                          std::weak_ptr<pf::TextFieldDelegate> delegate,
                                          const pf::Rect& frame) {
    auto field = pf::TextField::withFrame(frame);
    field->setBackgroundColor(pf::Color::white(1.0));
    field->setFont(pf::Font::systemFontOfSize(14));
    field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    field->setDelegate(std::move(delegate));
    // The zero-sized input view takes the place of the system keyboard, so that typing comes from
    // the page's keypad.
    field->setInputView(pf::View::withFrame({}));
    field->setPlaceholder(placeholder);
    parent.addSubview(field);
    return field;
}

void layOutFormBox(pf::ImageView& background, pf::ScrollView& form, double x, double y, double w,
                   double content) {
    constexpr double kBoxHeight = 287;
    form.setContentSize({w, content});
    background.setFrame({x, y, w, kBoxHeight});
    // Content of exactly 287 still fits and takes the other branch. When scrolling, the form is
    // inset by 7 at the top and, as 287 - 7 - 273 = 7, by the same at the bottom, inside the
    // background picture.
    if (content > kBoxHeight) {
        background.setImage(ZkConfigration::getImgFile("trade/jiaoyi_formbg"));
        form.setFrame({x, y + 7, w, 273});
    } else {
        background.setImage(ZkConfigration::getImgFile("trade/jiaoyi_formoverbg"));
        form.setFrame({x, y, w, kBoxHeight});
    }
}

void layOutFormButtons(pf::Button& confirm, pf::Button& reset, double x, double y, int w, int h) {
    // Integer division: w = 530 gives a gap of 100, so confirm starts at x + 100, reset at x +
    // 315, and 100 remain on the right. Below 230 the gap turns negative and the buttons overlap.
    const int gap = (w - 230) / 3;
    // Also whole numbers: h = 400 leaves 75 under the box after the button height, so the buttons
    // start 37 below it.
    const double top = y + 287 + (h - 287 - 38) / 2;
    confirm.setFrame({x + gap, top, 115, 38});
    reset.setFrame({x + 2 * gap + 115, top, 115, 38});
}

std::shared_ptr<pf::Button> rowButton(pf::View& parent, const std::string& title) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setTitle_forState(title, pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_e"),
                                        pf::ControlStateNormal);
    button->titleLabel()->setFont(pf::Font::systemFontOfSize(15));
    button->setTitleColor_forState(ZkConfigration::uiColorOfCSS_forKey("tradebtnf", "fc"),
                                   pf::ControlStateNormal);
    parent.addSubview(button);
    return button;
}

// Unlike the other button builders, this one has no parent to add to; the caller must add the
// button to a view.
std::shared_ptr<pf::Button> dropDownButton() {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/drop_down_box2"),
                                        pf::ControlStateNormal);
    button->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2_highlighted"),
        pf::ControlStateHighlighted);
    return button;
}

std::optional<size_t> pickedRow(const ZkChoiceItem& item) {
    const std::string& value = item.value();
    // The empty check is needed because the digit search finds nothing wrong in an empty string,
    // on which stoi would throw. Six digits at most keep stoi within int. "007" gives 7, while
    // "-1" and "1234567" give none.
    if (value.empty() || value.size() > 6 ||
        value.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<size_t>(std::stoi(value));
}

void showRowDetails(ZkDetailTableView& view,
                    const std::array<std::map<std::string, std::string>, 2>& maps) {
    // The two maps become two dictionaries in the same order, so the view receives them by
    // position.
    pf::Value::Array keyValues;
    for (const auto& map : maps) {
        pf::Value::Dictionary dictionary;
        for (const auto& [key, value] : map) dictionary[key] = pf::Value(value);
        keyValues.push_back(pf::Value(std::move(dictionary)));
    }
    view.setKeyValues(pf::Value(std::move(keyValues)));
    view.reloadData();
}

std::shared_ptr<pf::Button> formButton(pf::View& parent, const std::string& title,
                                       const std::string& image, const pf::Color& color,
                                       const std::string& identifier,
                                       std::weak_ptr<const void> owner, std::function<void()> tap) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setTitle_forState(title, pf::ControlStateNormal);
    button->setTitleColor_forState(color, pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
    button->titleLabel()->setFont(ZkStyle::titleFontOnPicture(color));
    button->setIdentifier(identifier);
    // The target is held weakly, so tap should not capture the owner strongly, or the button would
    // keep it alive. tap must not be empty, since it is called without a check.
    button->addTarget_action_forControlEvents(
        std::move(owner), [tap = std::move(tap)](pf::Control&, const pf::TouchEvent*) { tap(); },
        pf::ControlEventTouchUpInside);
    parent.addSubview(button);
    return button;
}

}  // namespace zkform
