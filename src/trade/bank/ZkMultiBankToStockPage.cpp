/*
 * Runs one form in three modes: type 0 moves money from the bank to the stock account, type 1
 * moves it back, and type 2 asks for the bank balance. Each display loads the bank accounts; the
 * chosen one decides which password rows appear, and updateSubviewsPosition lays the form out for
 * it. The confirm button checks the input, sends the request and empties the fields. Transfers end
 * through the order desk, while balance answers come back through onNetResponse and may lead to a
 * delayed look-up by serial number or a retry. balanceTry_ keeps the typed passwords for that
 * retry.
 */
#include "trade/bank/ZkMultiBankToStockPage.h"

#include <algorithm>
#include <utility>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "trade/bank/ZkBankAlertRelay.h"
#include "trade/bank/ZkBankRule.h"
#include "trade/bank/ZkMultiBankParts.h"
#include "trade/packets/ZkBankMultiAccountPackets.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

constexpr double kRowHeight = 44;
constexpr double kFirstRowY = 30;
const pf::Rect kDetailArea{280, 36, 744, 603};

const std::string& textOf(const pf::Value& record, const char* key) {
    return record.get(key).asText();
}

}  // namespace

// Makes the views but links no delegates: those need a shared pointer to the page, so setUp adds
// them. The content view has to exist before createSubViews, which puts the form into it.
ZkMultiBankToStockPage::ZkMultiBankToStockPage(const pf::Rect& frame) : ZkMultiBankFormPage(frame) {
    _contentView =
        std::make_shared<ZkActionScrollView>(pf::Rect{0, 0, frame.size.width, frame.size.height});
    _contentView->setBackgroundColor(pf::Color::clear());
    addSubview(_contentView);
    // Holds the row images. It goes in before the form, so it lies beneath, and takes no touches.
    _subviewBackground = pf::View::withFrame({0, 0, frame.size.width, 600});
    _subviewBackground->setBackgroundColor(pf::Color::clear());
    _subviewBackground->setUserInteractionEnabled(false);
    _contentView->addSubview(_subviewBackground);
    _bankAccountPickView = ZkDataPicker::init();
    _moneyTypePickView = ZkDataPicker::init();
    createSubViews();
    // One alert is kept for all retry questions; showRetry changes its message. Yes stands in the
    // cancel place, which is why the answer is read by title.
    rsMessage = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示", "无", {}, yesButtonTitle(), {noButtonTitle()});
}

// The content view, the pickers and the alert may be held elsewhere still, so they are cut off
// from the page.
ZkMultiBankToStockPage::~ZkMultiBankToStockPage() {
    _contentView->setDelegate({});
    _bankAccountPickView->setDelegate({});
    _moneyTypePickView->setDelegate({});
    rsMessage->setDelegate({});
}

std::shared_ptr<ZkMultiBankToStockPage> ZkMultiBankToStockPage::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkMultiBankToStockPage>(frame);
    page->setUp();
    return page;
}

// Parameters without a page type open the form as type 0.
std::shared_ptr<ZkMultiBankToStockPage> ZkMultiBankToStockPage::initWithNibName_bundle(
    const pf::Value& param) {
    auto page = initWithFrame(kDetailArea);
    page->setPageType(zkbank::pageTypeOfParams(param).value_or(0));
    return page;
}

// Unlike the creation, parameters without a page type change nothing here and are reported with
// false.
bool ZkMultiBankToStockPage::updateWithParams(const pf::Value::Dictionary& params) {
    const auto type = zkbank::pageTypeOfParams(pf::Value(params));
    if (!type) return false;
    setPageType(*type);
    return true;
}

// Must run once the page is held by a shared pointer, as initWithFrame does. The buttons, fields
// and pickers get weak pointers, so none of them keeps the page alive.
void ZkMultiBankToStockPage::setUp() {
    auto self = std::static_pointer_cast<ZkMultiBankToStockPage>(shared_from_this());
    listenToContent();
    _bankAccountPickView->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self));
    _moneyTypePickView->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self));
    for (const auto& f : {_bankPasswordField, _stockPasswordField, _transferMoneyField}) {
        f->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self));
    }
    std::weak_ptr<ZkMultiBankToStockPage> weak = self;
    zkbank::onTap(_bankAccountBg, weak, &ZkMultiBankToStockPage::showBankAccountPickerView);
    zkbank::onTap(_moneyTypeBg, weak, &ZkMultiBankToStockPage::showMoneyTypePickerView);
    zkbank::onTap(_confirmButton, weak, &ZkMultiBankToStockPage::confirmButtonPressed);
    zkbank::onTap(_resetButton, weak, &ZkMultiBankToStockPage::resetButtonPressed);
    alertRelay_ = std::make_shared<AlertRelay>(weak);
    rsMessage->setDelegate(std::weak_ptr<pf::AlertViewDelegate>(alertRelay_));
}

std::shared_ptr<pf::Label> ZkMultiBankToStockPage::label(const std::string& text) {
    return zkbank::addFormLabel(*_contentView, {}, text, ZkConfigration::systemFontOfSize(14));
}

// Passwords get the number pad and hidden text; the amount gets the pad with a decimal point.
// Going back into a field clears it, so a value is typed anew rather than corrected.
std::shared_ptr<pf::TextField> ZkMultiBankToStockPage::field(const std::string& placeholder,
                                                             bool secure) {
    auto f = pf::TextField::withFrame({});
    f->setBackgroundColor(pf::Color::clear());
    f->setBorderStyle(pf::TextBorderStyle::None);
    f->setKeyboardType(secure ? pf::KeyboardType::NumberPad : pf::KeyboardType::DecimalPad);
    f->setAdjustsFontSizeToFitWidth(true);
    f->setFont(pf::Font::systemFontOfSize(14));
    f->setClearsOnBeginEditing(true);
    f->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    f->setSecureTextEntry(secure);
    f->setPlaceholder(placeholder);
    _contentView->addSubview(f);
    return f;
}

std::shared_ptr<pf::Button> ZkMultiBankToStockPage::rowButton() {
    return zkbank::addArrowRowButton(*_contentView);
}

// Creates the views without frames; updateSubviewsPosition places them once an account is known.
// The row buttons come first so that captions and fields lie above them, and the labels let
// touches through to them.
void ZkMultiBankToStockPage::createSubViews() {
    _bankAccountBg = rowButton();
    _moneyTypeBg = rowButton();
    _bankAccountLabel = label("转账银行");
    _bankAccountField = label("");
    _moneyTypeLabel = label("转账币种");
    _moneyTypeField = label("");
    _bankPasswordLabel = label("银行密码");
    _bankPasswordField = field("请输入银行密码", true);
    _stockPasswordLabel = label("资金密码");
    _stockPasswordField = field("请输入资金密码", true);
    _transferMoneyLabel = label("转账金额");
    _transferMoneyField = field("", false);
    _confirmButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmButton->setTitle_forState("提交", pf::ControlStateNormal);
    _confirmButton->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    _confirmButton->titleLabel()->setFont(pf::Font::systemFontOfSize(18));
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_in"),
                                                pf::ControlStateNormal);
    _contentView->addSubview(_confirmButton);
    _resetButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _resetButton->setTitle_forState("重置", pf::ControlStateNormal);
    _resetButton->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    _resetButton->titleLabel()->setFont(pf::Font::systemFontOfSize(18));
    _resetButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_reset2"),
                                              pf::ControlStateNormal);
    _contentView->addSubview(_resetButton);
}

// Switches the form between its modes. The amount row is hidden for the balance, and the captions
// follow the direction for the two transfers.
void ZkMultiBankToStockPage::setPageType(int32_t pageType) {
    if (pageType == 2) {
        auto retry = ZkConfigration::readConfigWithKey("bank_balance_retry");
        // Grants one retry of the serial look-up if the setting is the text "true" or a true flag,
        // and none if it is absent. Setting type 2 again renews it.
        restetButtonNum =
            retry && (retry->isText() ? retry->asText() == "true" : retry->asBool()) ? 1 : 0;
    }
    _pageType = pageType;
    const bool balance = pageType == 2;
    _transferMoneyLabel->setHidden(balance);
    _transferMoneyField->setHidden(balance);
    if (pageType == 0 || pageType == 1) {
        _transferMoneyLabel->setText(pageType == 0 ? "转入金额" : "转出金额");
        _transferMoneyField->setPlaceholder(pageType == 0 ? "请输入转入金额" : "请输入转出金额");
        _confirmButton->setTitle_forState("确定", pf::ControlStateNormal);
    }
    // Without accounts there is no password rule to lay out by; changeBankAccount does the layout
    // when they arrive.
    if (!_bankArray.empty()) updateSubviewsPosition();
}

// The content view follows the page at once; the width of its scrolled content follows with the
// next layout.
void ZkMultiBankToStockPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    if (_contentView) _contentView->setFrame({0, 0, frame.size.width, frame.size.height});
}

// Each display reloads the accounts, which selects the first one again and empties the fields.
void ZkMultiBankToStockPage::componentWillDisplay() {
    _confirmButton->setEnabled(true);
    requestBankInfo();
}

void ZkMultiBankToStockPage::componentDidDisappear() {
    // A transfer still out is told by a notice once it ends.
    desk_.leave();
}

// Returns whether the request could go out; sendBalance tells the user when it could not.
bool ZkMultiBankToStockPage::send(const std::shared_ptr<ZkNetEvent>& event) {
    return sendRequest_Delegate(event);
}

void ZkMultiBankToStockPage::requestBankInfo() {
    // Until the answer is in, chosen() finds nothing and checkinput refuses to send.
    _bankArray.clear();
    // The kept passwords belong to an account of the old list.
    balanceTry_.reset();
    auto query = ZkBankMultiAccountBankNoQuery::init();
    zkbank::stampLogin(*query);
    query->setMoneyType(std::string());
    query->setBankNo(std::string());
    auto event = ZkNetEvent::initWithPacketObject(query.get());
    _requestBankInfoEventId = event->getEventID();
    send(event);
}

// Collects the rows aside and takes them over only when the answer was not refused, then starts
// from the first account.
void ZkMultiBankToStockPage::receiveBankInfo(const std::shared_ptr<ZkNetEvent>& event) {
    pf::Value::Array records;
    const bool read = zkbank::readAnswerRows<ZkBankMultiAccountBankNoQuery>(
        *event, [&](ZkBankMultiAccountBankNoQuery& answer) {
            pf::Value::Dictionary record;
            const std::string money = answer.getMoneyType().value_or("");
            record["moneyType"] = money;
            record["bankName"] = answer.getBankName().value_or("");
            record["bankNo"] = answer.getBankNo().value_or("");
            record["bankAccount"] = answer.getBankAccount().value_or("");
            record["fundAccount"] = answer.getFundAccount().value_or("");
            // Kept as the text that shouldDisplay reads to decide which password rows the account
            // needs.
            record["needpwdflag"] = zkbank::ruleOf(answer.getBankPasswordRequire());
            record["moneyName"] = zkbank::moneyNameOfNumber(money);
            records.emplace_back(std::move(record));
        });
    if (!read) return;
    _bankArray = std::move(records);
    _bankAccountIndex = 0;
    _moneyTypeIndex = 0;
    // With no rows in the answer this returns early, and the form is not laid out.
    changeBankAccount();
    changeMoneyType();
}

// The record chosen in the list, or null when the list is empty or the index is out of range. The
// pointer goes into _bankArray and is good only until the list is replaced.
const pf::Value* ZkMultiBankToStockPage::chosen() const {
    if (_bankAccountIndex < 0 || _bankAccountIndex >= static_cast<int32_t>(_bankArray.size())) {
        return nullptr;
    }
    return &_bankArray[static_cast<size_t>(_bankAccountIndex)];
}

// Whether the chosen account's rule asks for the password at this position; false without an
// account.
bool ZkMultiBankToStockPage::shouldDisplay(size_t position) const {
    const pf::Value* record = chosen();
    if (!record) return false;
    return zkbank::shouldDisplay(textOf(*record, "needpwdflag"), position);
}

// Brings the form in line with _bankAccountIndex, after a choice as well as after a reload.
void ZkMultiBankToStockPage::changeBankAccount() {
    const pf::Value* record = chosen();
    if (!record) return;
    _bankAccountField->setText(textOf(*record, "bankName"));
    _moneyTypeField->setText(textOf(*record, "moneyName"));
    // What was typed for another bank account is not sent to this one.
    balanceTry_.reset();
    _bankPasswordField->setText("");
    _stockPasswordField->setText("");
    _transferMoneyField->setText("");
    updateSubviewsPosition();
}

void ZkMultiBankToStockPage::changeMoneyType() {
    if (const pf::Value* record = chosen()) _moneyTypeField->setText(textOf(*record, "moneyName"));
}

// Lays the form out for the page type and the chosen account: finds the rows needed, draws their
// images, then stacks the captions and fields. Run it after either of the two changes.
void ZkMultiBankToStockPage::updateSubviewsPosition() {
    // Each page type has its own place in the password rule. The fund password stands two places
    // after the bank password in all three.
    const size_t bankAt = _pageType == 0   ? zkbank::kInBankPassword
                          : _pageType == 1 ? zkbank::kOutBankPassword
                                           : zkbank::kBalanceBankPassword;
    const bool bankRow = shouldDisplay(bankAt);
    const bool fundRow = shouldDisplay(bankAt + 2);
    const bool amountRow = _pageType != 2;
    // Bank and currency are always there. A transfer with both passwords has 2 + 1 + 1 + 1 = 5
    // rows, a balance query without passwords has 2, so an image for a single row is not needed.
    const int rows = 2 + (bankRow ? 1 : 0) + (fundRow ? 1 : 0) + (amountRow ? 1 : 0);
    for (const auto& old : std::vector<std::shared_ptr<pf::View>>(_subviewBackground->subviews())) {
        old->removeFromSuperview();
    }
    for (int i = 0; i < rows; ++i) {
        const char* image = i == 0          ? "trade/table_cell_top"
                            : i == rows - 1 ? "trade/table_cell_bottom"
                                            : "trade/table_cell_center";
        auto background = pf::ImageView::withFrame({55, kFirstRowY + kRowHeight * i, 635, 44});
        background->setImage(ZkConfigration::getImgFile(image));
        _subviewBackground->addSubview(background);
    }
    double y = kFirstRowY;
    // Places one row and moves y down. A hidden row leaves y alone, so the rows below close up.
    auto place = [&y](const std::shared_ptr<pf::View>& caption,
                      const std::shared_ptr<pf::View>& value, double width, bool shown) {
        caption->setHidden(!shown);
        value->setHidden(!shown);
        if (!shown) return;
        caption->setFrame({75, y, 80, 44});
        value->setFrame({155, y, width, 44});
        y += kRowHeight;
    };
    // The row button takes its frame before place, which moves y on to the next row.
    _bankAccountBg->setFrame({55, y, 635, 44});
    place(_bankAccountLabel, _bankAccountField, 320, true);
    _moneyTypeBg->setFrame({55, y, 635, 44});
    place(_moneyTypeLabel, _moneyTypeField, 218, true);
    place(_bankPasswordLabel, _bankPasswordField, 320, bankRow);
    place(_stockPasswordLabel, _stockPasswordField, 320, fundRow);
    place(_transferMoneyLabel, _transferMoneyField, 320, amountRow);
    // y stands below the last row here. With five rows it is 30 + 5 * 44 = 250, so lastTop is 206,
    // the buttons start at 276 and the content is 336 high.
    const double lastTop = y - kRowHeight;
    _confirmButton->setFrame({90, lastTop + 70, 280, 40});
    _resetButton->setFrame({390, lastTop + 70, 280, 40});
    _contentView->setContentSize({frame().size.width, lastTop + 130});
}

// Offers the accounts with their list index as the value, which dataPicker_didSelectWithItems
// turns back into _bankAccountIndex.
void ZkMultiBankToStockPage::showBankAccountPickerView() {
    resignAllResponders();
    auto group = ZkChoiceGroup::init();
    std::shared_ptr<ZkChoiceItem> focus;
    for (size_t i = 0; i < _bankArray.size(); ++i) {
        const std::string name = textOf(_bankArray[i], "bankName");
        const std::string account = textOf(_bankArray[i], "fundAccount");
        // The fund account tells apart two accounts at banks of the same name.
        auto item = ZkChoiceItem::initWithCaption_miniCaption_value(name + " " + account, name,
                                                                    std::to_string(i));
        group->addItem(item);
        if (static_cast<int32_t>(i) == _bankAccountIndex) focus = item;
    }
    // Fills the empty picker with a notice. Choosing it does nothing, as 0 is out of range for an
    // empty list.
    if (_bankArray.empty()) group->addItem(ZkChoiceItem::initWithCaption_value("无银行账号", "0"));
    _bankAccountPickView->clearComponent();
    _bankAccountPickView->addGroup(group);
    if (focus) _bankAccountPickView->setFocusWithItemArray(ZkDataPicker::Items{focus});
    // The picker is filled in any case but pops up only while the page is in a window.
    if (window()) {
        _bankAccountPickView->popFromView_inView(
            zkbank::anchorInPage(*_contentView, *_bankAccountField), *this);
    }
}

// An account has a single currency, so the picker offers just that one. Its value "0" equals the
// index set by receiveBankInfo, and choosing it changes nothing.
void ZkMultiBankToStockPage::showMoneyTypePickerView() {
    const pf::Value* record = chosen();
    if (!record) return;
    resignAllResponders();
    auto group = ZkChoiceGroup::init();
    group->addItem(ZkChoiceItem::initWithCaption_value(textOf(*record, "moneyName"), "0"));
    _moneyTypePickView->clearComponent();
    _moneyTypePickView->addGroup(group);
    if (window()) {
        _moneyTypePickView->popFromView_inView(
            zkbank::anchorInPage(*_contentView, *_moneyTypeField), *this);
    }
}

// Serves both pickers and tells them apart by address.
void ZkMultiBankToStockPage::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                           const Items& items) {
    if (items.empty() || !items.front()) return;
    const int32_t value = pf::text::intValue(items.front()->value());
    if (&picker == _bankAccountPickView.get()) {
        // Choosing the same account again is ignored, which keeps what has been typed; another one
        // empties the fields.
        if (value >= 0 && value < static_cast<int32_t>(_bankArray.size()) &&
            value != _bankAccountIndex) {
            _bankAccountIndex = value;
            changeBankAccount();
        }
    } else if (&picker == _moneyTypePickView.get() && value != _moneyTypeIndex) {
        _moneyTypeIndex = value;
        changeMoneyType();
    }
}

bool ZkMultiBankToStockPage::textFieldShouldBeginEditing(pf::TextField& textField) {
    const double top = textField.frame().origin.y;
    // Scrolls only for a field lower than 400: one at 206 stays at offset 0, one at 450 would
    // scroll by 50.
    _contentView->setContentOffset_animated({0, std::max(0.0, top - 400)}, true);
    return true;
}

void ZkMultiBankToStockPage::textFieldDidEndEditing(pf::TextField& textField) {
    zkbank::endFieldEditing(textField, *_contentView);
}

// Ends the editing of whichever field has the focus. The amount field is passed over in the
// balance mode, where it is hidden.
void ZkMultiBankToStockPage::resignAllResponders() {
    for (const auto& f : {_bankPasswordField, _stockPasswordField, _transferMoneyField}) {
        if (f->isFirstResponder() && (f != _transferMoneyField || _pageType != 2)) {
            f->resignFirstResponder();
        }
    }
}

// Tells the first problem found and returns false, or returns true when the request may go. The
// order is account, amount (transfers only), bank password, fund password.
bool ZkMultiBankToStockPage::checkinput() {
    std::optional<std::string> problem;
    // True when the field is on show and still empty. A hidden password is not asked for, as the
    // account's rule does not need it.
    const bool bankShown = !_bankPasswordField->isHidden() && _bankPasswordField->text().empty();
    const bool fundShown = !_stockPasswordField->isHidden() && _stockPasswordField->text().empty();
    if (!chosen()) {
        problem = "当前网络无法获得银行账号，请刷新该页面！";
    } else if (_pageType == 2) {
        if (bankShown) {
            problem = "请输入银行密码！";
        } else if (fundShown) {
            problem = "请输入资金密码！";
        }
    } else if ((problem = zkbank::amountProblem(_transferMoneyField->text()))) {
    } else if (bankShown) {
        problem = "请输入银行密码！";
    } else if (fundShown) {
        problem = "请输入资金密码！";
    }
    if (!problem) return true;
    ZkConfigration::MessageBox(*problem);
    return false;
}

// Builds the transfer from the chosen account and the fields, and hands it to the order desk.
// Direction "1" is bank to stock and "2" is stock to bank; its first character also picks the
// title.
void ZkMultiBankToStockPage::sendTransfer(const char* direction) {
    const pf::Value* record = chosen();
    if (!record) return;
    // Copied now, because confirmButtonPressed empties the fields right after this returns.
    const std::string amount = _transferMoneyField->text();
    auto packet = ZkBankTransferPacket::init();
    zkbank::stampLogin(*packet);
    // The account's own currency: a dollar or Hong Kong dollar account is not sent as renminbi.
    packet->setMoneyType(textOf(*record, "moneyType"));
    // A password whose row is hidden is left out of the packet rather than sent empty.
    if (!_stockPasswordField->isHidden()) packet->setFundPassword(_stockPasswordField->text());
    if (!_bankPasswordField->isHidden()) packet->setBankPassword(_bankPasswordField->text());
    packet->setBankNo(textOf(*record, "bankNo"));
    packet->setFundAccount(textOf(*record, "fundAccount"));
    packet->setTransferDirection(std::string(direction));
    packet->setOccurBalance(amount);
    zkorder::OrderDesk::Order how;
    how.title = std::string(direction[0] == '1' ? "银行转证券 " : "证券转银行 ") +
                textOf(*record, "fundAccount") + " " + amount;
    // The form goes as the transfer is sent, and the bank accounts stay as they are: the desk
    // tells the end in the transfer's words, and the keyboard goes under its alert.
    how.after = [this](const zkorder::Outcome&) { resignAllResponders(); };
    desk_.send(ZkNetEvent::initWithPacketObject(packet.get()), std::move(how));
}

void ZkMultiBankToStockPage::requestTransferBankToStock() {
    sendTransfer("1");
}

void ZkMultiBankToStockPage::requestTransferStockToBank() {
    sendTransfer("2");
}

// Sends the balance query with the passwords just typed, or, for a retry, with those kept from the
// first try.
void ZkMultiBankToStockPage::sendBalance(bool fromRetry) {
    const pf::Value* record = chosen();
    if (!record) return;
    // A fresh query replaces what was kept; a retry with nothing kept reads the fields like a
    // fresh one.
    if (!fromRetry || !balanceTry_) {
        BalanceTry typed;
        // An unset password means its row was hidden, and the query then leaves it out. A retry
        // keeps that difference.
        if (!_stockPasswordField->isHidden()) typed.fundPassword = _stockPasswordField->text();
        if (!_bankPasswordField->isHidden()) typed.bankPassword = _bankPasswordField->text();
        balanceTry_ = std::move(typed);
    }
    auto query = ZkBankBalanceQuery::init();
    zkbank::stampLogin(*query);
    query->setMoneyType(textOf(*record, "moneyType"));
    query->setBankNo(textOf(*record, "bankNo"));
    query->setFundAccount(textOf(*record, "fundAccount"));
    if (balanceTry_->fundPassword) query->setFundPassword(*balanceTry_->fundPassword);
    if (balanceTry_->bankPassword) query->setBankPassword(*balanceTry_->bankPassword);
    auto event = ZkNetEvent::initWithPacketObject(query.get());
    // Set before sending, so that onNetResponse knows the answer however soon it comes.
    _bankBalanceEventId = event->getEventID();
    if (!send(event)) ZkConfigration::MessageBox(zkbank::kNotSent);
}

void ZkMultiBankToStockPage::requestBankBalance() {
    sendBalance(false);
}

// Checks the form, sends the request of the current mode and then empties the fields. A failed
// check returns early and leaves the input for the user to complete.
void ZkMultiBankToStockPage::confirmButtonPressed() {
    // A transfer waits for the desk to be free; a balance query does not go through the desk.
    if (_pageType != 2 && desk_.busy()) return;
    if (!checkinput()) return;
    if (_pageType == 0) {
        requestTransferBankToStock();
    } else if (_pageType == 1) {
        requestTransferStockToBank();
    } else {
        requestBankBalance();
    }
    // The request has been built by now, and balanceTry_ holds the passwords a balance retry
    // needs.
    resetButtonPressed();
}

void ZkMultiBankToStockPage::resetButtonPressed() {
    if (_pageType != 2) _transferMoneyField->setText("");
    _bankPasswordField->setText("");
    _stockPasswordField->setText("");
}

void ZkMultiBankToStockPage::showRetry(const std::string& message) {
    rsMessage->setMessage(message);
    rsMessage->show();
}

// Sorts the answer four ways: an error is told, a balance is shown, a serial number alone leads to
// a delayed look-up, and neither of the two offers a retry.
void ZkMultiBankToStockPage::receiveBankBalance(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkBankBalanceQuery::initWithEvent(*event);
    // Only an answer without balance and serial number offers a retry of this query.
    std::optional<BalanceTry> tried = std::exchange(balanceTry_, std::nullopt);
    if (answer->getErrorNO() != 0) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    // Kept in the page because the retry alert's answer depends on it: with a number it repeats
    // the look-up, without one the balance query.
    _banKSerialNo = answer->getSerialNo().value_or("");
    const std::string balance = answer->getBankbalance().value_or("");
    if (balance.empty() && _banKSerialNo.empty()) {
        // Put back, so that a yes can send the same passwords again.
        balanceTry_ = std::move(tried);
        showRetry("余额和流水单号查询失败.");
        return;
    }
    if (!balance.empty()) {
        ZkConfigration::MessageBox("余额: " + balance);
        return;
    }
    // The timer holds the page weakly, so a page closed during the delay is not kept alive and the
    // look-up is dropped.
    std::weak_ptr<ZkMultiBankToStockPage> weak =
        std::static_pointer_cast<ZkMultiBankToStockPage>(shared_from_this());
    // Copied for the timer: a later answer may overwrite the member before the delay is over.
    const std::string serial = _banKSerialNo;
    pf::Timer::scheduled(kLookUpDelay, false, [weak, serial](pf::Timer&) {
        if (auto page = weak.lock()) page->performDelaySelector(serial);
    });
}

void ZkMultiBankToStockPage::performDelaySelector(const std::string& serialNo) {
    if (!serialNo.empty()) _submitBankFlowWithSerialNo(serialNo);
}

// Asks for the one entry with this serial number.
void ZkMultiBankToStockPage::_submitBankFlowWithSerialNo(const std::string& serialNo) {
    auto query = ZkBankTransferSerialQuery::init();
    zkbank::stampLogin(*query);
    query->setEntrustNo(serialNo);
    query->setRequestNum(std::string("1"));
    auto event = ZkNetEvent::initWithPacketObject(query.get());
    // The answer is recognised by this sender id, not by an event id; it has to be set before
    // sending.
    event->setSenderId(kSenderFlow);
    send(event);
}

bool ZkMultiBankToStockPage::_isNumber(const std::optional<std::string>& text) {
    return zkbank::isPlainNumber(text);
}

// Handles the look-up's answer: an error is told, a number is shown as the balance, and otherwise
// the user gets the serial number to look up later, with a retry while one is left.
void ZkMultiBankToStockPage::receiveForBankFlowWithSerialNo(
    const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkBankTransferSerialQuery::initWithEvent(*event);
    if (answer->getErrorNO() != 0) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    const auto amount = answer->getOccurBalance();
    if (_isNumber(amount)) {
        // Two decimals are shown: 12.5 reads "余额: 12.50".
        ZkConfigration::MessageBox(
            "余额: " + pf::text::format("%.2f", pf::text::doubleValue(amount.value_or(""))));
        return;
    }
    const std::string text = "委托成功, 请到转账流水界面查询, 委托编号:" + _banKSerialNo;
    if (restetButtonNum < 1) {
        ZkConfigration::MessageBox(text);
        return;
    }
    // Used up when the question is shown. With one retry granted, the first look-up without a
    // figure asks, and the next one only tells.
    --restetButtonNum;
    showRetry(text);
}

// Answers the retry alert. Any button but yes forgets the kept passwords.
void ZkMultiBankToStockPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert,
                                                                 int buttonIndex) {
    if (alert.buttonTitleAtIndex(buttonIndex) != yesButtonTitle()) {
        balanceTry_.reset();
        return;
    }
    // With a serial number the bank has taken the query already, so only the look-up is repeated.
    if (!_banKSerialNo.empty()) {
        _submitBankFlowWithSerialNo(_banKSerialNo);
    } else {
        retryBalance();
    }
}

void ZkMultiBankToStockPage::retryBalance() {
    // The fields were emptied when the query was sent: the retry sends what was typed for it,
    // and without that (another bank account chosen since) asks for the passwords again.
    if (balanceTry_) {
        sendBalance(true);
    } else {
        // The fields are usually empty here, so checkinput asks for the passwords the account
        // needs.
        confirmButtonPressed();
    }
}

// Sends each answer to its handler: look-ups by sender id, the others by the id of the latest
// request of their kind. An answer to an older request matches none and is dropped.
bool ZkMultiBankToStockPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    const int32_t id = event->getEventID();
    if (event->getErrorNO() != 0) {
        // A failed balance query offers no retry, so its passwords are not kept any longer.
        if (id == _bankBalanceEventId) balanceTry_.reset();
        ZkConfigration::MessageBox(event->getErrorInfo());
        return true;
    }
    if (event->getSenderId() == kSenderFlow) {
        receiveForBankFlowWithSerialNo(event);
    } else if (id == _bankBalanceEventId) {
        receiveBankBalance(event);
    } else if (id == _requestBankInfoEventId) {
        receiveBankInfo(event);
    }
    return true;
}

namespace {
const ZkComponentClassRegistrar kRegistrar("ZkMultiBankToStockPage", "initWithNibName:bundle:",
                                           &ZkMultiBankToStockPage::initWithNibName_bundle);
}  // namespace
