/*
 * Runs a two-row chooser in which one kind of picker pane serves both the bank list and the
 * currency list, with _pickerType telling which list is on show. A tap goes through openPicker,
 * which builds the pane; Roles passes the picker's questions back to the view, and sureButtonPress
 * turns the selected row into a choice. Choosing a bank, by a load or by a confirm, runs through
 * chooseBank, which rebuilds the currency list and takes its first entry. A confirmed bank is
 * reported to the owner, while a load or a confirmed currency is not.
 */
#include "trade/bank/ZkBankAccountView.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"
#include "trade/bank/ZkBankPickerPane.h"
#include "trade/bank/ZkBankRule.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const std::string& textOf(const pf::Value& entry, const char* key) {
    return entry.get(key).asText();
}

// The bank-to-currency table of the session's current login; empty without a login.
pf::Value::Array currenciesOf(const std::string& bankName) {
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    if (!model) return {};
    auto it = model->bankToMoneyDic().find(bankName);
    if (it == model->bankToMoneyDic().end()) return {};
    // The array is returned by value, so a caller's loop does not depend on the model staying
    // alive or on its table staying unchanged.
    return it->second.asArray();
}

// With value set, the text gets the grey of a chosen value; without it, the label keeps its
// default colour, as the row captions do.
std::shared_ptr<pf::Label> makeLabel(const pf::Rect& frame, const std::string& text, bool value) {
    auto label = pf::Label::withFrame(frame);
    label->setFont(pf::Font::systemFontOfSize(14));
    label->setBackgroundColor(pf::Color::clear());
    label->setText(text);
    if (value) label->setTextColor(ZkConfigration::uiColorFromString("#666666"));
    return label;
}

}  // namespace

// The picker's and the pop-over's protocols, owned apart from the selector.
class ZkBankAccountView::Roles : public pf::PickerViewDataSource,
                                 public pf::PickerViewDelegate,
                                 public pf::PopoverControllerDelegate {
public:
    explicit Roles(ZkBankAccountView& view) : view_(view) {}
    int numberOfComponentsInPickerView(pf::PickerView&) override {
        return view_.numberOfComponentsInPickerView();
    }
    int pickerView_numberOfRowsInComponent(pf::PickerView&, int) override {
        return view_.pickerView_numberOfRowsInComponent();
    }
    std::string pickerView_titleForRow_forComponent(pf::PickerView&, int row, int) override {
        return view_.pickerView_titleForRow_forComponent(row);
    }
    double pickerView_widthForComponent(pf::PickerView&, int) override {
        return view_.pickerView_widthForComponent();
    }
    double pickerView_rowHeightForComponent(pf::PickerView&, int) override {
        return view_.pickerView_rowHeightForComponent();
    }
    // Turning the wheel changes nothing, since the view's handler is empty: the row counts only
    // when sureButtonPress reads it from the picker.
    void pickerView_didSelectRow_inComponent(pf::PickerView&, int, int) override {
        view_.pickerView_didSelectRow_inComponent();
    }
    void popoverControllerDidDismissPopover(pf::PopoverController&) override {
        view_.popoverControllerDidDismissPopover();
    }

private:
    // A plain reference, so no callback may arrive after the view has gone; the view's destructor
    // unhooks the picker and the pop-over for that reason.
    ZkBankAccountView& view_;
};

ZkBankAccountView::ZkBankAccountView(const pf::Rect& frame) : pf::View(frame) {
    roles_ = std::make_shared<Roles>(*this);
    _bankArray.reserve(10);
    _moneyTypeArray.reserve(10);
    _createBankAccoutView();
}

// Others may still hold the picker or the pop-over when the view dies. Their delegates are cleared
// first, because Roles would otherwise forward into a destroyed view.
ZkBankAccountView::~ZkBankAccountView() {
    if (_pickerView) {
        _pickerView->setDataSource({});
        _pickerView->setDelegate({});
    }
    if (_popoverController) _popoverController->setDelegate({});
}

std::shared_ptr<ZkBankAccountView> ZkBankAccountView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkBankAccountView>(frame);
}

void ZkBankAccountView::_createBankAccoutView() {
    setBackgroundColor(pf::Color::clear());
    auto top = pf::ImageView::withFrame({0, 0, kWidth, 45});
    top->setImage(ZkConfigration::getImgFile("trade/table_cell_top"));
    addSubview(top);
    addSubview(makeLabel({20, 0, 100, 44}, "转账银行", false));
    _bankNameTag = makeLabel({170, 0, 100, 44}, "", true);
    addSubview(_bankNameTag);
    // Builds the button of one row. It spans the full width, so a tap anywhere on the row opens
    // the picker, and it is added after the row's image and labels so that it lies above them and
    // gets the touch.
    auto rowButton = [this](const pf::Rect& frame, const char* highlighted, bool bankRow) {
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        button->setFrame(frame);
        button->setAlpha(0.4);
        button->setImage_forState(ZkConfigration::getImgFile("trade/arrow_unselcect"),
                                  pf::ControlStateNormal);
        button->setImage_forState(ZkConfigration::getImgFile(highlighted),
                                  pf::ControlStateHighlighted);
        button->addTarget_action_forControlEvents(
            [this, bankRow](pf::Control&, const pf::TouchEvent*) {
                if (bankRow) {
                    _bandArrowPressed();
                } else {
                    _typeArrowPressed();
                }
            },
            pf::ControlEventTouchUpInside);
        addSubview(button);
        return button;
    };
    _bankArrowButton = rowButton({0, 1, kWidth, 44}, "trade/arrow_selcect_02", true);
    auto center = pf::ImageView::withFrame({0, 45, kWidth, 44});
    center->setImage(ZkConfigration::getImgFile("trade/table_cell_center"));
    addSubview(center);
    addSubview(makeLabel({20, 44, 100, 44}, "转账币种", false));
    _moneyTypeTag = makeLabel({170, 44, 100, 44}, "", true);
    addSubview(_moneyTypeTag);
    _typeArrowButton = rowButton({0, 45, kWidth, 44}, "trade/arrow_selcect_01", false);
}

std::string ZkBankAccountView::_formatMoneyType(const std::string& name) {
    return zkbank::moneyCode(name);
}

// Each entry gets the currency's name for display and its code under "keyId", the same two keys
// that bank entries use, so the picker and textOf can treat both lists alike. An unknown bank, or
// a session without a login, leaves the list empty.
void ZkBankAccountView::loadMoneyTypeArrayWith(const std::string& bankName) {
    _moneyTypeArray.clear();
    for (const auto& name : currenciesOf(bankName)) {
        pf::Value::Dictionary entry;
        entry["name"] = name.asText();
        entry["keyId"] = _formatMoneyType(name.asText());
        _moneyTypeArray.emplace_back(std::move(entry));
    }
}

// Must follow loadMoneyTypeArrayWith, as it takes whatever the list now holds. The code and the
// label change together; an empty list clears both.
void ZkBankAccountView::showFirstCurrency() {
    if (_moneyTypeArray.empty()) {
        moneyType_.clear();
        _moneyTypeTag->setText("");
        return;
    }
    moneyType_ = textOf(_moneyTypeArray.front(), "keyId");
    _moneyTypeTag->setText(textOf(_moneyTypeArray.front(), "name"));
}

// The name is stored before the currencies are looked up, because the name is the key of the
// bank-to-currency table. The account comes from "keyId" and the bank's number from "bankNo".
void ZkBankAccountView::chooseBank(const pf::Value& entry) {
    bankName_ = textOf(entry, "name");
    bankAccount_ = textOf(entry, "keyId");
    bankNo_ = textOf(entry, "bankNo");
    _bankNameTag->setText(bankName_);
    loadMoneyTypeArrayWith(bankName_);
    showFirstCurrency();
}

void ZkBankAccountView::loadAccountInfo_MoneyType(const pf::Value::Array& banks,
                                                  const pf::Value& /*unused*/) {
    _bankArray.clear();
    _moneyTypeArray.clear();
    _bankArray.insert(_bankArray.end(), banks.begin(), banks.end());
    // A load without banks leaves both lists empty, yet the held bank, account, currency and
    // labels stay as they were. Where reloadsHeldBankOnEmptyLoad says so, the currency list is
    // rebuilt from the held bank's name, and the first currency is taken only if there is one.
    if (_bankArray.empty()) {
        if (!reloadsHeldBankOnEmptyLoad()) return;
        // The credit selector offers the held bank's currencies again, when the table has them.
        loadMoneyTypeArrayWith(bankName_);
        if (!_moneyTypeArray.empty()) showFirstCurrency();
        return;
    }
    chooseBank(_bankArray.front());
}

int ZkBankAccountView::pickerView_numberOfRowsInComponent() const {
    const auto& shown = _pickerType == 0 ? _bankArray : _moneyTypeArray;
    return static_cast<int>(shown.size());
}

std::string ZkBankAccountView::pickerView_titleForRow_forComponent(int row) const {
    const auto& shown = _pickerType == 0 ? _bankArray : _moneyTypeArray;
    // The row is checked against the list on show: with three banks, rows 0 to 2 have titles and
    // row 3 or -1 gives an empty one.
    if (row < 0 || row >= static_cast<int>(shown.size())) return "";
    return textOf(shown[static_cast<size_t>(row)], "name");
}

// Stores the pop-over as a side effect and returns only the picker, so openPicker has to call this
// before it reads _popoverController. The frame passed in is not used.
std::shared_ptr<pf::PickerView> ZkBankAccountView::_generatePickerViewPane(const pf::Rect&) {
    auto pane = zkbank::makePickerPane(*this, roles_);
    _popoverController = pane.popover;
    return pane.picker;
}

// The order matters: the owner ends text entry and any open pane is closed first, then _pickerType
// is set before the new pane is built, because the picker's row count and titles are taken from
// the list it selects. The currency row, for example, sets type 1, so two currencies give two
// rows.
void ZkBankAccountView::openPicker(int type, const std::shared_ptr<pf::Button>& anchor) {
    if (auto owner = delegate_.lock()) owner->resetZkKeyboard();
    closePopover(false);
    _pickerType = type;
    _pickerView = _generatePickerViewPane(anchor->frame());
    // The remembered rows change only in sureButtonPress, so a pane dismissed without confirming
    // leaves them as they were.
    const int remembered = type == 0 ? _pickerbankSelectIndex : _pickermoneySelectIndex;
    zkbank::presentPickerPane(*this, {_pickerView, _popoverController}, *anchor,
                              pickerView_numberOfRowsInComponent(), remembered);
}

void ZkBankAccountView::_bandArrowPressed() {
    openPicker(0, _bankArrowButton);
}

void ZkBankAccountView::_typeArrowPressed() {
    openPicker(1, _typeArrowButton);
}

void ZkBankAccountView::closePopover(bool animated) {
    zkbank::closePickerPane(_pickerView, _popoverController, closing_, animated);
}

void ZkBankAccountView::sureButtonPress() {
    // The row and the type are read before closePopover, which hands _pickerView over to be
    // closed. Without an open picker the row is -1, and the range check below ends the call with
    // nothing chosen.
    const int row = _pickerView ? _pickerView->selectedRowInComponent(0) : -1;
    const int type = _pickerType;
    closePopover(true);
    const auto& shown = type == 0 ? _bankArray : _moneyTypeArray;
    if (shown.empty() || row < 0 || row >= static_cast<int>(shown.size())) return;
    // Copied rather than referenced, so the entry stays valid even if a list is rebuilt while the
    // choice is being carried out.
    const pf::Value entry = shown[static_cast<size_t>(row)];
    if (type == 0) {
        _pickerbankSelectIndex = row;
        chooseBank(entry);
        // Told last, when the view already holds the new bank, its number and its first currency,
        // so the owner can read them back from inside the call.
        if (auto owner = delegate_.lock()) owner->getBankAccout(bankAccount_);
        return;
    }
    _pickermoneySelectIndex = row;
    _moneyTypeTag->setText(textOf(entry, "name"));
    moneyType_ = textOf(entry, "keyId");
}

// The pane goes without a choice: the held bank, the currency and the remembered rows are not
// touched.
void ZkBankAccountView::popoverControllerDidDismissPopover() {
    zkbank::dropPickerPane(_pickerView, _popoverController);
}
