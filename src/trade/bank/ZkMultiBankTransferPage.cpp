/*
 * Runs a form that moves money between two fund accounts of the same customer. Showing the page
 * asks for the account rows; the answer fills _bankArray, and _bankFromIndex and _bankToIndex
 * choose its sending and receiving rows. Labels, pickers, the confirm check and the transfer
 * packet all read through these two indexes, so they must be reset whenever the rows are replaced.
 * A confirmed transfer goes to desk_, which holds the busy state and gets callbacks to clear the
 * amount and ask for the rows again. Pages must be created through init, because the delegates and
 * tap handlers are attached only after construction.
 */
#include "trade/bank/ZkMultiBankTransferPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "trade/bank/ZkBankRule.h"
#include "trade/bank/ZkMultiBankParts.h"
#include "trade/packets/ZkBankMultiAccountPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

constexpr const char* kSameAccountText = "转出账号与转入账号不能相同";

// Hands back a reference rather than a copy. The callers here copy the text or use it at once,
// before _bankArray can be cleared.
const std::string& textOf(const pf::Value& entry, const char* key) {
    return entry.get(key).asText();
}

}  // namespace

// Builds the views and pickers only. No shared_ptr owns the object yet, so shared_from_this cannot
// be used here and everything that needs a pointer to the page waits for setUp.
ZkMultiBankTransferPage::ZkMultiBankTransferPage() : ZkMultiBankFormPage(pf::Rect{}) {
    _contentView = std::make_shared<ZkActionScrollView>(pf::Rect{});
    _contentView->setBackgroundColor(pf::Color::clear());
    addSubview(_contentView);
    _bankFromPickView = ZkDataPicker::init();
    _bankFromPickView->setCaption("存管银行");
    _moneyTypePickView = ZkDataPicker::init();
    _moneyTypePickView->setCaption("币种选择");
    _bankToPickView = ZkDataPicker::init();
    _bankToPickView->setCaption("存管银行");
    createBankTransferView();
}

// The scroll view and the pickers are held by shared pointers and could outlive the page if
// something else holds them, so their delegates are emptied here.
ZkMultiBankTransferPage::~ZkMultiBankTransferPage() {
    _contentView->setDelegate({});
    for (const auto& picker : {_bankFromPickView, _moneyTypePickView, _bankToPickView}) {
        picker->setDelegate({});
    }
}

// Creation takes two steps: make_shared first gives the object an owner, then setUp can call
// shared_from_this.
std::shared_ptr<ZkMultiBankTransferPage> ZkMultiBankTransferPage::init() {
    auto page = std::make_shared<ZkMultiBankTransferPage>();
    page->setUp();
    return page;
}

std::shared_ptr<ZkMultiBankTransferPage> ZkMultiBankTransferPage::initWithFrame(
    const pf::Rect& frame) {
    auto page = init();
    page->setFrame(frame);
    return page;
}

void ZkMultiBankTransferPage::setUp() {
    auto self = std::static_pointer_cast<ZkMultiBankTransferPage>(shared_from_this());
    listenToContent();
    for (const auto& picker : {_bankFromPickView, _moneyTypePickView, _bankToPickView}) {
        picker->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self));
    }
    _transferMoneyField->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self));
    // Handlers and delegates get weak pointers. The page owns the buttons and pickers, so strong
    // ones would form a cycle and the page would never be freed.
    std::weak_ptr<ZkMultiBankTransferPage> weak = self;
    zkbank::onTap(fromButton_, weak, &ZkMultiBankTransferPage::showBankFromPickerView);
    zkbank::onTap(moneyButton_, weak, &ZkMultiBankTransferPage::showMoneyTypePickerView);
    zkbank::onTap(toButton_, weak, &ZkMultiBankTransferPage::showBankToPickerView);
    zkbank::onTap(_confirmButton, weak, &ZkMultiBankTransferPage::confirmButtonPressed);
}

// Needs _contentView, so the constructor calls it last. The label texts set here are placeholders;
// fillSide replaces those of the two accounts once rows have arrived.
void ZkMultiBankTransferPage::createBankTransferView() {
    auto image = [this](const pf::Rect& frame) {
        auto view = pf::ImageView::withFrame(frame);
        view->setImage(ZkConfigration::getImgFile("trade/yinzheng_bg"));
        _contentView->addSubview(view);
    };
    auto rowButton = [this](const pf::Rect& frame) {
        return zkbank::addArrowRowButton(*_contentView, frame);
    };
    auto label = [this](const pf::Rect& frame, const std::string& text) {
        return zkbank::addFormLabel(*_contentView, frame, text, pf::Font::systemFontOfSize(14));
    };
    image({55, 30, 635, 178});
    fromButton_ = rowButton({55, 30, 635, 44});
    _bankFromField = label({75, 30, 400, 44}, "转出银行:");
    _bankFromMoneyLeft = label({75, 74, 400, 44}, "资金余额:");
    _bankFromMoneyAvailable = label({75, 118, 400, 44}, "可划资金:");
    moneyButton_ = rowButton({55, 162, 635, 44});
    _moneyTypeField = label({75, 162, 400, 44}, "转账币种:    人民币");
    // The second panel repeats the first 200 points lower: rows 44 high start at 230, 274, 318 and
    // 362, against 30, 74, 118 and 162 above.
    image({55, 230, 635, 178});
    toButton_ = rowButton({55, 230, 635, 44});
    _bankToField = label({75, 230, 400, 44}, "转入银行:");
    _bankToMoneyLeft = label({75, 274, 400, 44}, "资金余额:");
    _bankToMoneyAvailable = label({75, 318, 400, 44}, "可划资金:");
    _transferMoneyLabel = label({75, 362, 60, 44}, "转账资金:");
    _transferMoneyField = pf::TextField::withFrame({147, 362, 300, 44});
    _transferMoneyField->setBorderStyle(pf::TextBorderStyle::None);
    _transferMoneyField->setKeyboardType(pf::KeyboardType::NumbersAndPunctuation);
    _transferMoneyField->setBackgroundColor(pf::Color::clear());
    _transferMoneyField->setFont(pf::Font::systemFontOfSize(14));
    _transferMoneyField->setPlaceholder("请输入转账金额");
    _transferMoneyField->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    _contentView->addSubview(_transferMoneyField);
    _confirmButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmButton->setFrame({55, 450, 635, 40});
    _confirmButton->setImage_forState(ZkConfigration::getImgFile("trade/btn_enter"),
                                      pf::ControlStateNormal);
    _confirmButton->setIdentifier("multiBankTransferConfirm");
    _contentView->addSubview(_confirmButton);
}

void ZkMultiBankTransferPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    if (!_contentView) return;
    _contentView->setFrame({0, 0, frame.size.width, frame.size.height});
    // The content height is fixed whatever the frame's height. The confirm button ends at 450 + 40
    // = 490, so 500 leaves 10 points below it; a row added underneath needs a larger value.
    _contentView->setContentSize({frame.size.width, 500});
}

void ZkMultiBankTransferPage::componentWillDisplay() {
    requestFundInfo();
}

void ZkMultiBankTransferPage::componentDidDisappear() {
    // A transfer still out is told by a notice once it ends.
    desk_.leave();
}

// The rows are dropped before the request goes out, so until the answer comes the pickers offer
// only the placeholder item and confirming is refused. The labels keep their old text meanwhile.
void ZkMultiBankTransferPage::requestFundInfo() {
    _bankArray.clear();
    auto event = zkbank::fundInfoQueryEvent("0");
    // Kept before sending, so that the answer can be matched. A newer request overwrites it, which
    // makes the answer to an older one be ignored.
    _requestFundInfoEventId = event->getEventID();
    sendRequest_Delegate(event);
}

void ZkMultiBankTransferPage::receiveFundInfo(const std::shared_ptr<ZkNetEvent>& event) {
    const bool read = zkbank::readAnswerRows<ZkBankMultiAccountFundInfoQuery>(
        *event, [&](ZkBankMultiAccountFundInfoQuery& answer) {
            pf::Value::Dictionary entry;
            const std::string fund = answer.getFundAccount().value_or("");
            const std::string bank = answer.getBankName().value_or("");
            const std::string main = answer.getMainFlag().value_or("");
            const std::string money = answer.getMoneyType().value_or("");
            entry["fundAccount"] = fund;
            entry["bankName"] = bank;
            entry["mainFlag"] = main;
            entry["moneyType"] = money;
            entry["currentBalance"] = answer.getCurrentBalance().value_or("");
            entry["collectBalance"] = answer.getCollectBalance().value_or("");
            entry["moneyName"] = zkbank::moneyNameOfNumber(money);
            // Fund account 1001 at bank X with flag "1" gives "[1001X 主]". Any other flag, a
            // missing one included, gives 辅.
            entry["info"] = "[" + fund + bank + (main == "1" ? " 主]" : " 辅]");
            _bankArray.emplace_back(std::move(entry));
        });
    // After a failed read the indexes, the labels and the typed amount stay as they were.
    if (!read) return;
    // Old indexes may not fit the new rows. Both sides start on row 0, so the user has to change
    // one of them before confirmButtonPressed lets a transfer through.
    _bankFromIndex = 0;
    _bankToIndex = 0;
    if (!_bankArray.empty()) {
        changeBankFrom();
        changeBankTo();
    }
    changeTransferMoney();
}

// Writes one side's three labels from a row; an index outside the rows leaves them unchanged. The
// collectBalance shown for the sending side is also the figure the amount is checked against.
void ZkMultiBankTransferPage::fillSide(int32_t index, bool sending) {
    if (index < 0 || index >= static_cast<int32_t>(_bankArray.size())) return;
    const pf::Value& entry = _bankArray[static_cast<size_t>(index)];
    const std::string name = textOf(entry, "moneyName");
    (sending ? _bankFromField : _bankToField)
        ->setText((sending ? "转出账号:    " : "转入账号:    ") + textOf(entry, "info"));
    (sending ? _bankFromMoneyLeft : _bankToMoneyLeft)
        ->setText("资金余额:    " + textOf(entry, "currentBalance") + " " + name);
    (sending ? _bankFromMoneyAvailable : _bankToMoneyAvailable)
        ->setText("可转资金:    " + textOf(entry, "collectBalance") + " " + name);
}

void ZkMultiBankTransferPage::changeBankFrom() {
    fillSide(_bankFromIndex, true);
}

void ZkMultiBankTransferPage::changeBankTo() {
    fillSide(_bankToIndex, false);
}

void ZkMultiBankTransferPage::changeTransferMoney() {
    _transferMoneyField->setText("");
}

pf::Rect ZkMultiBankTransferPage::anchorOf(const pf::Label& label) const {
    return zkbank::anchorInPage(*_contentView, label);
}

// Rebuilds the picker from the current rows at every opening. An item's value is its row number as
// text, which dataPicker_didSelectWithItems turns back into an index.
void ZkMultiBankTransferPage::popAccounts(ZkDataPicker& picker, int32_t index,
                                          const pf::Label& anchor) {
    resignAllResponders();
    auto group = ZkChoiceGroup::init();
    std::shared_ptr<ZkChoiceItem> focus;
    for (size_t i = 0; i < _bankArray.size(); ++i) {
        auto item = ZkChoiceItem::initWithCaption_miniCaption_value(
            textOf(_bankArray[i], "info"), textOf(_bankArray[i], "info"),
            pf::text::format("%d", static_cast<int>(i)));
        group->addItem(item);
        if (static_cast<int32_t>(i) == index) focus = item;
    }
    // Choosing this placeholder does nothing: its value 0 is not below the row count of 0, so the
    // selection is discarded.
    if (_bankArray.empty()) group->addItem(ZkChoiceItem::initWithCaption_value("无银行账号", "0"));
    picker.clearComponent();
    picker.addGroup(group);
    if (focus) picker.setFocusWithItemArray(ZkDataPicker::Items{focus});
    if (window()) picker.popFromView_inView(anchorOf(anchor), *this);
}

void ZkMultiBankTransferPage::showBankFromPickerView() {
    popAccounts(*_bankFromPickView, _bankFromIndex, *_bankFromField);
}

void ZkMultiBankTransferPage::showBankToPickerView() {
    popAccounts(*_bankToPickView, _bankToIndex, *_bankToField);
}

void ZkMultiBankTransferPage::showMoneyTypePickerView() {
    resignAllResponders();
    auto group = ZkChoiceGroup::init();
    // The only currency offered, with the same "0" that the transfer packet carries. Picking it
    // changes no state.
    group->addItem(ZkChoiceItem::initWithCaption_value("人民币", "0"));
    _moneyTypePickView->clearComponent();
    _moneyTypePickView->addGroup(group);
    if (window()) _moneyTypePickView->popFromView_inView(anchorOf(*_moneyTypeField), *this);
}

void ZkMultiBankTransferPage::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                            const Items& items) {
    if (items.empty() || !items.front()) return;
    const int32_t value = pf::text::intValue(items.front()->value());
    // Checked against the rows as they are now, since they may have been replaced while the picker
    // was open. With three rows, 2 is accepted and 3 is ignored.
    const bool inList = value >= 0 && static_cast<size_t>(value) < _bankArray.size();
    if (&picker == _bankFromPickView.get() && inList && value != _bankFromIndex) {
        _bankFromIndex = value;
        changeBankFrom();
    } else if (&picker == _bankToPickView.get() && inList && value != _bankToIndex) {
        _bankToIndex = value;
        changeBankTo();
    }
}

// Finds the first problem, shows it and stops; only a form without one is sent. While a transfer
// is busy the tap is ignored silently.
void ZkMultiBankTransferPage::confirmButtonPressed() {
    if (desk_.busy()) return;
    std::optional<std::string> problem;
    // Both range checks come before the rows are read below. The list is empty while a fund query
    // is unanswered, so this case does occur.
    if (_bankArray.empty() || _bankFromIndex >= static_cast<int32_t>(_bankArray.size())) {
        problem = "请输入转出账号！";
    } else if (_bankToIndex >= static_cast<int32_t>(_bankArray.size())) {
        problem = "请输入转入账号！";
    } else if (_bankFromIndex == _bankToIndex) {
        problem = kSameAccountText;
    } else {
        const pf::Value& from = _bankArray[static_cast<size_t>(_bankFromIndex)];
        problem = zkbank::amountProblem(_transferMoneyField->text(),
                                        zkbank::parseFigure(textOf(from, "collectBalance")));
    }
    if (problem) {
        ZkConfigration::MessageBox(*problem);
        return;
    }
    resignAllResponders();
    requestBankMultiAccountTransfer();
}

// Expects both indexes to be in range, which confirmButtonPressed has checked; a new caller must
// do the same.
void ZkMultiBankTransferPage::requestBankMultiAccountTransfer() {
    if (desk_.busy()) return;
    const pf::Value& from = _bankArray[static_cast<size_t>(_bankFromIndex)];
    const pf::Value& to = _bankArray[static_cast<size_t>(_bankToIndex)];
    const std::string amount = _transferMoneyField->text();
    auto packet = ZkBankMultiAccountTransferPacket::init();
    zkbank::stampLogin(*packet);
    packet->setMoneyType(std::string("0"));
    packet->setFundAccountS(textOf(from, "fundAccount"));
    packet->setFundAccountD(textOf(to, "fundAccount"));
    packet->setOccurBalance(amount);
    zkorder::OrderDesk::Order how;
    // With accounts 1001 and 1002 and an amount of 500 the title reads "资金划转 1001 至 1002 500".
    how.title = "资金划转 " + textOf(from, "fundAccount") + " 至 " + textOf(to, "fundAccount") +
                " " + amount;
    // The accounts and the amount stay after a refusal, for a corrected transfer; the balances
    // come again after a transfer whose money moved or may have.
    how.clearForm = [this] { changeTransferMoney(); };
    how.askAgain = [this] { requestFundInfo(); };
    desk_.send(ZkNetEvent::initWithPacketObject(packet.get()), std::move(how));
}

bool ZkMultiBankTransferPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Transfers are answered to their own listener; the page asks only for the fund accounts.
    if (!event || event->getEventID() != _requestFundInfoEventId) return true;
    receiveFundInfo(event);
    return true;
}

void ZkMultiBankTransferPage::textFieldDidBeginEditing(pf::TextField&) {
    // Scrolling by 200 brings the amount row from 362 to 162 below the top of the view, leaving
    // more room beneath it for a keyboard. The end of editing scrolls back to 0.
    _contentView->setContentOffset_animated({0, 200}, true);
}

void ZkMultiBankTransferPage::textFieldDidEndEditing(pf::TextField&) {
    _contentView->setContentOffset_animated({0, 0}, true);
}

void ZkMultiBankTransferPage::resignAllResponders() {
    if (_transferMoneyField->isFirstResponder()) _transferMoneyField->resignFirstResponder();
}

namespace {
// Constructed during static initialization, so the page is registered under this name without an
// explicit call.
const ZkComponentClassRegistrar kRegistrar("ZkMultiBankTransferPage", "initWithNibName:bundle:",
                                           &ZkMultiBankTransferPage::initWithNibName_bundle);
}  // namespace
