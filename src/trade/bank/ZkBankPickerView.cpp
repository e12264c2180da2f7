/*
 * Shows a bank row, a currency row or both, and lets the user change each choice in a pop-over
 * picker. loadAccountInfo_MoneyType fills the lists and takes the first entries as chosen. An
 * arrow button calls open, which notes the list in _pickerType and builds the pane; the picker
 * then reads its rows through Roles. The confirm button ends in sureButtonPress, which stores the
 * choice and tells the sheet delegate.
 */
#include "trade/bank/ZkBankPickerView.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"
#include "trade/bank/ZkBankPickerPane.h"

namespace {

// The reference points into the entry, so it must not be kept beyond it.
const std::string& textOf(const pf::Value& entry, const char* key) {
    return entry.get(key).asText();
}

}  // namespace

// Passes the picker's and the pop-over's calls on to the view. It holds a plain reference, so it
// must not be called after the view has gone; the view owns it and closes any open pane in its
// destructor.
class ZkBankPickerView::Roles : public pf::PickerViewDataSource,
                                public pf::PickerViewDelegate,
                                public pf::PopoverControllerDelegate {
public:
    explicit Roles(ZkBankPickerView& view) : view_(view) {}
    int numberOfComponentsInPickerView(pf::PickerView&) override { return 1; }
    int pickerView_numberOfRowsInComponent(pf::PickerView&, int) override {
        return view_.pickerView_numberOfRowsInComponent();
    }
    std::string pickerView_titleForRow_forComponent(pf::PickerView&, int row, int) override {
        return view_.pickerView_titleForRow_forComponent(row);
    }
    double pickerView_widthForComponent(pf::PickerView&, int) override { return 320; }
    double pickerView_rowHeightForComponent(pf::PickerView&, int) override { return 40; }
    void popoverControllerDidDismissPopover(pf::PopoverController&) override {
        view_.popoverControllerDidDismissPopover();
    }

private:
    ZkBankPickerView& view_;
};

ZkBankPickerView::ZkBankPickerView(const pf::Rect& frame, int type) : pf::View(frame) {
    // The pane itself cannot be built in the constructor: its confirm button relies on
    // weak_from_this, which is still empty here. It is built at each open instead.
    roles_ = std::make_shared<Roles>(*this);
    setBackgroundColor(pf::Color::clear());
    _createBankAccoutView(type);
}

ZkBankPickerView::~ZkBankPickerView() {
    // Closing without animation also releases a pop-over still fading out, and no dismissal call
    // can reach the view while it is being destroyed.
    close(false);
}

std::shared_ptr<ZkBankPickerView> ZkBankPickerView::initWithFrame_withType(const pf::Rect& frame,
                                                                           int type) {
    // The view must be held by a shared pointer, or the confirm button's weak reference would find
    // nothing to call.
    return std::make_shared<ZkBankPickerView>(frame, type);
}

namespace {

std::shared_ptr<pf::Label> makeLabel(pf::View& parent, const pf::Rect& frame,
                                     const std::string& text, bool value) {
    auto label = pf::Label::withFrame(frame);
    label->setFont(pf::Font::systemFontOfSize(14));
    label->setBackgroundColor(pf::Color::clear());
    label->setText(text);
    if (value) label->setTextColor(ZkConfigration::uiColorFromString("#666666"));
    parent.addSubview(label);
    return label;
}

}  // namespace

// A lone row stands at 0; with both, the currency row goes below the bank row at 44. The members
// of a row that is not made stay empty, which is why the other methods check them before use.
void ZkBankPickerView::_createBankAccoutView(int type) {
    if (type == kTypeBank || type == kTypeBoth) _createBankPicker();
    if (type == kTypeMoney) _createMoneyPicker(0);
    if (type == kTypeBoth) _createMoneyPicker(44);
}

void ZkBankPickerView::_createBankPicker() {
    bankNameLabel_ = makeLabel(*this, {20, 0, 100, 44}, "转账银行", false);
    _bankNameTag = makeLabel(*this, {170, 0, 200, 44}, "", true);
    _bankArrowButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    // The button spans the whole row and is added last, above the labels, so a tap anywhere on the
    // row opens the picker. Its alpha lets the text show through.
    _bankArrowButton->setFrame({0, 1, 635, 44});
    _bankArrowButton->setAlpha(0.4);
    _bankArrowButton->setImage_forState(ZkConfigration::getImgFile("trade/arrow_unselcect"),
                                        pf::ControlStateNormal);
    _bankArrowButton->setImage_forState(ZkConfigration::getImgFile("trade/arrow_selcect_02"),
                                        pf::ControlStateHighlighted);
    _bankArrowButton->addTarget_action_forControlEvents(
        [this](pf::Control&, const pf::TouchEvent*) { _bandArrowPressed(); },
        pf::ControlEventTouchUpInside);
    addSubview(_bankArrowButton);
}

void ZkBankPickerView::_createMoneyPicker(double y) {
    currencyTypeLabel_ = makeLabel(*this, {20, y, 100, 44}, "转账币种", false);
    _moneyTypeTag = makeLabel(*this, {170, y, 100, 44}, "", true);
    _typeArrowButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    // One point lower than the labels, as in the bank row: with y at 44 the button covers 45 to
    // 89.
    _typeArrowButton->setFrame({0, y + 1, 635, 44});
    _typeArrowButton->setAlpha(0.4);
    _typeArrowButton->setImage_forState(ZkConfigration::getImgFile("trade/arrow_unselcect"),
                                        pf::ControlStateNormal);
    _typeArrowButton->setImage_forState(ZkConfigration::getImgFile("trade/arrow_selcect_01"),
                                        pf::ControlStateHighlighted);
    _typeArrowButton->addTarget_action_forControlEvents(
        [this](pf::Control&, const pf::TouchEvent*) { _typeArrowPressed(); },
        pf::ControlEventTouchUpInside);
    addSubview(_typeArrowButton);
}

// Changes the caption of the row, not the chosen bank's name; a selector without a bank row
// ignores it.
void ZkBankPickerView::setBankLabel(const std::string& text) {
    if (bankNameLabel_) bankNameLabel_->setText(text);
}

// Replaces both lists and takes the first entry of each as the choice, without telling the sheet
// delegate. An empty list leaves the earlier choice and its label standing. Bank entries need
// keyId, bankNo and info; currency entries need keyId, name and info, the last for the picker's
// rows.
void ZkBankPickerView::loadAccountInfo_MoneyType(const pf::Value::Array& banks,
                                                 const pf::Value::Array& money) {
    _bankArray = banks;
    _moneyTypeArray = money;
    if (!_bankArray.empty()) {
        const pf::Value& first = _bankArray.front();
        bankAccount_ = textOf(first, "keyId");
        bankNo_ = textOf(first, "bankNo");
        bankName_ = textOf(first, "info");
        if (_bankNameTag) _bankNameTag->setText(bankName_);
    }
    if (!_moneyTypeArray.empty()) {
        moneyType_ = textOf(_moneyTypeArray.front(), "keyId");
        if (_moneyTypeTag) _moneyTypeTag->setText(textOf(_moneyTypeArray.front(), "name"));
    }
}

// Type 0 stands for the banks, any other value for the currencies. The picker takes its rows from
// here, so _pickerType must be right before one is built.
int ZkBankPickerView::pickerView_numberOfRowsInComponent() const {
    return static_cast<int>((_pickerType == 0 ? _bankArray : _moneyTypeArray).size());
}

std::string ZkBankPickerView::pickerView_titleForRow_forComponent(int row) const {
    const auto& shown = _pickerType == 0 ? _bankArray : _moneyTypeArray;
    // A row outside the list gives an empty title instead of reading past its end.
    if (row < 0 || row >= static_cast<int>(shown.size())) return "";
    return textOf(shown[static_cast<size_t>(row)], "info");
}

std::shared_ptr<pf::PickerView> ZkBankPickerView::_generatePickerViewPane(const pf::Rect&) {
    auto pane = zkbank::makePickerPane(*this, roles_);
    // The pop-over is stored here and the picker by open; close needs both members to take the
    // pane down.
    _popoverController = pane.popover;
    return pane.picker;
}

void ZkBankPickerView::open(int type, const std::shared_ptr<pf::Button>& anchor) {
    // The order matters: the old pane goes first, since the new one overwrites the members that
    // hold it, and the type is set before the new picker can ask for rows.
    close(false);
    _pickerType = type;
    _pickerView = _generatePickerViewPane(anchor->frame());
    zkbank::presentPickerPane(*this, {_pickerView, _popoverController}, *anchor,
                              pickerView_numberOfRowsInComponent(), pickerSelectIndex_);
}

void ZkBankPickerView::_bandArrowPressed() {
    if (_bankArrowButton) open(0, _bankArrowButton);
}

void ZkBankPickerView::_typeArrowPressed() {
    if (_typeArrowButton) open(1, _typeArrowButton);
}

void ZkBankPickerView::close(bool animated) {
    zkbank::closePickerPane(_pickerView, _popoverController, closing_, animated);
}

void ZkBankPickerView::sureButtonPress() {
    // Row and type are read before close, which empties _pickerView. Without a picker the row is
    // -1 and no choice is taken.
    const int row = _pickerView ? _pickerView->selectedRowInComponent(0) : -1;
    const int type = _pickerType;
    close(true);
    const auto& shown = type == 0 ? _bankArray : _moneyTypeArray;
    // The row is checked against the list as it is now, because a load may have replaced the list
    // while the pane was open.
    if (!shown.empty() && row >= 0 && row < static_cast<int>(shown.size())) {
        pickerSelectIndex_ = row;
        const pf::Value& entry = shown[static_cast<size_t>(row)];
        if (type == 0) {
            bankAccount_ = textOf(entry, "keyId");
            bankNo_ = textOf(entry, "bankNo");
            bankName_ = textOf(entry, "info");
            if (_bankNameTag) _bankNameTag->setText(bankName_);
        } else {
            moneyType_ = textOf(entry, "keyId");
            if (_moneyTypeTag) _moneyTypeTag->setText(textOf(entry, "info"));
        }
    }
    // Comes last so that the delegate finds the new choice in place. It is told even when no row
    // was taken.
    if (auto delegate = sheetDelegate_.lock()) delegate->onSheetDidDone();
}

// Reached when the pop-over goes without close, which removes the delegate first. The choice stays
// as it was and the sheet delegate hears nothing.
void ZkBankPickerView::popoverControllerDidDismissPopover() {
    zkbank::dropPickerPane(_pickerView, _popoverController);
}
