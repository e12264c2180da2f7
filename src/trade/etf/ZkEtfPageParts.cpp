/*
 * Makes the small views of an order form with no position yet, adds them to their parent and
 * returns them, so that the calling page keeps the pointers and places them in its own layout. The
 * positions table alone comes with a frame and is left for the page to add. The other helpers fill
 * and pop the account picker, start or drop a code search, copy a security and turn answer texts
 * into numbers. Nothing is remembered between calls: what changes is the object passed in.
 */
#include "trade/etf/ZkEtfPageParts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "quote/ZkSearchCodeInfo.h"
#include "trade/session/ZkStockAccountModel.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"
#include "widgets/ZkDataPicker.h"

namespace zketf {

std::shared_ptr<ZkTradeCommonTableView> positionsTable(
    const std::weak_ptr<TableRowOnClickDelegate>& delegate) {
    auto table = ZkTradeCommonTableView::initEmbeddedPageWithParams_params(
        {0, 0, 745, 255}, pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{103})},
                                                {"functionId", pf::Value(int64_t{403})},
                                                {"showDateFlag", pf::Value(int64_t{0})},
                                                {"position_str", pf::Value("")}});
    table->setDelegate(delegate);
    table->setRowSelectionEnable(false);
    return table;
}

std::shared_ptr<pf::Label> formLabel(pf::View& form, const std::string& text, double size) {
    auto label = pf::Label::withFrame({});
    label->setText(text);
    label->setFont(ZkConfigration::systemFontOfSize(size));
    label->setBackgroundColor(pf::Color::clear());
    form.addSubview(label);
    return label;
}

std::shared_ptr<pf::TextField> formField(pf::View& form, const std::string& placeholder,
                                         const std::weak_ptr<pf::TextFieldDelegate>& delegate) {
    auto field = pf::TextField::withFrame({});
    field->setFont(pf::Font::systemFontOfSize(14));
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    field->setKeyboardType(pf::KeyboardType::NumberPad);
    field->setPlaceholder(placeholder);
    field->setDelegate(delegate);
    form.addSubview(field);
    return field;
}

std::shared_ptr<pf::Button> addAccountDropDown(pf::TextField& accountField) {
    // The input view stands in for the system keyboard, so an empty one means that nothing slides
    // up for this field.
    accountField.setInputView(pf::View::withFrame({}));
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/drop_down_box2"),
                                        pf::ControlStateNormal);
    button->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2_highlighted"),
        pf::ControlStateHighlighted);
    accountField.addSubview(button);
    return button;
}

std::shared_ptr<pf::Button> addFormButton(pf::View& parent, const pf::Font& font,
                                          const pf::Color& color, const char* image) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->titleLabel()->setFont(font);
    button->setTitleColor_forState(color, pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile(image), pf::ControlStateNormal);
    parent.addSubview(button);
    return button;
}

std::shared_ptr<ZkTradeSearchView> addSearchDropDown(
    pf::View& form, const std::weak_ptr<ZkTradeSearchDelegate>& delegate) {
    auto search = ZkTradeSearchView::initWithFrame({});
    search->setSearchType(4);
    search->setDelegate(delegate);
    search->setHidden(true);
    form.addSubview(search);
    return search;
}

void searchTypedCode(ZkTradeSearchView& search, const std::string& code) {
    // An emptied field also has to stop listening: an answer still on its way would otherwise
    // reach a list the user has already dismissed. The cast picks the listener base of the view,
    // the address this call works with.
    search.setHidden(code.empty());
    if (code.empty())
        ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(&search));
    else
        search.searchForString(code);
}

bool fillAccountPicker(ZkDataPicker& picker,
                       const std::vector<std::shared_ptr<ZkStockAccountModel>>& accounts) {
    // With no accounts the picker keeps the choices it had, and false tells the caller so.
    if (accounts.empty()) return false;
    auto group = ZkChoiceGroup::init();
    // The caption is what the user reads and the value is the bare account number. Pages find the
    // picked account by that value, so the two must not be swapped.
    for (const auto& account : accounts)
        group->addItem(
            ZkChoiceItem::initWithCaption_value(account->accountKey(), account->stockAccount()));
    picker.clearComponent();
    picker.addGroup(group);
    return true;
}

void popAccountPicker(ZkDataPicker& picker, pf::View& page, pf::TextField& accountField,
                      const pf::Button& dropDown) {
    const pf::Rect button = dropDown.frame();
    // The button is a subview of the field, so its frame counts from the field's corner and has to
    // be converted. A button at x 155 and 29 high gives the point (155, 14.5) in the field, then
    // moved into the page's coordinates.
    const pf::Point at = accountField.convertPoint_toView(
        {button.origin.x, button.origin.y + button.size.height / 2}, &page);
    picker.popFromView_inView({at.x, at.y, 1, 1}, page);
}

void clearSecurity(ZkSearchCodeInfo& info) {
    info.setCode("");
    info.setName("");
    info.setExchangeType("");
    info.setType(0);
}

void takeSecurity(ZkSearchCodeInfo& info, const ZkSearchCodeInfo& from) {
    info.setName(from.name());
    info.setCode(from.code());
    info.setType(from.type());
    info.setExchangeType(from.exchangeType());
}

bool showEnvelopeFailure(const ZkNetEvent& event) {
    // Both codes must be zero for the answer to pass.
    if (event.getReturnCode() == 0 && event.getErrorNO() == 0) return false;
    const std::string text = event.getErrorInfo();
    ZkConfigration::MessageBox(text.empty() ? std::string("请求失败") : text);
    return true;
}

double finiteAmount(const std::string& text) {
    // Reading stops at the first character that is no part of a number: "12.5x" gives 12.5, and an
    // empty text or "--" gives 0.
    const double amount = std::strtod(text.c_str(), nullptr);
    return std::isfinite(amount) ? amount : 0.0;
}

std::string wholeText(double amount) {
    // Held to what a share count can be, so that no text turns into an overflowing integer.
    constexpr double kMost = 1e15;
    // The cut to a whole number goes toward zero, so 1234.9 shows as "1234" and -0.5 as "0". The
    // finite test comes first because fmin and fmax pass over a NaN and would return a bound
    // instead.
    const double held = std::isfinite(amount) ? std::fmax(-kMost, std::fmin(kMost, amount)) : 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::trunc(held)));
    return text;
}

}  // namespace zketf
