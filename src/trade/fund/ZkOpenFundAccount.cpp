/*
 * Shows and runs the form that opens a fund account. Creating the page sends three queries, and
 * their answers fill the labels and the two fields. Each request is noted in awaited_ under its
 * event id with a sender number, which onNetResponse uses to choose the handler. The rows with an
 * arrow share one picker, and _pickerType tells which label a pick lands in. Confirming checks the
 * input and shows an alert; its button 0 sends the opening. A successful opening, or a fund
 * account already held with company 99, locks the confirm button through disableButton.
 */
#include "trade/fund/ZkOpenFundAccount.h"

#include <cmath>
#include <cstdlib>
#include <regex>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "trade/packets/ZkCustomerAccountPackets.h"
#include "trade/packets/ZkFundAccountPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Built during static initialisation, so the page can be created by class name and selector
// without a direct call to createPage.
const ZkComponentClassRegistrar kRegistrar(ZkOpenFundAccount::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkOpenFundAccount::createPage);

// An entry's position is its id_kind code, because certificateTypeOf indexes the list directly: 0
// is 身份证, 4 is 社会保障号 and 20 is 其他有效证件. Inserting, removing or reordering entries would give
// customers the wrong type. The list is a function-local static, so the returned reference stays
// valid.
const std::vector<std::string>& certificateTypes() {
    static const std::vector<std::string> types = {"身份证",
                                                   "外国护照",
                                                   "营业执照",
                                                   "军官证",
                                                   "社会保障号",
                                                   "解放军文职干部证",
                                                   "警官证",
                                                   "解放军士兵证",
                                                   "户口簿",
                                                   "港澳回乡通行证",
                                                   "台湾通行证及其他有效旅行证",
                                                   "本国护照",
                                                   "武警文职干部证",
                                                   "武警士兵证",
                                                   "社会团体",
                                                   "临时身份证",
                                                   "全国组织机构代码",
                                                   "海外客户编号",
                                                   "境外身份证",
                                                   "港澳台居民身份证",
                                                   "其他有效证件"};
    return types;
}

// A field the answer does not carry becomes an empty text, so callers cannot tell a missing value
// from a blank one.
std::string text(const ZkText& t) {
    return t.value_or("");
}

using zktrade::session;

}  // namespace

ZkOpenFundAccount::ZkOpenFundAccount(const pf::Rect& frame) : ZkViewPage(frame) {}

// The relay was built from a bare pointer to this page, so it is detached before the page's memory
// goes. It is null when only the constructor ran and _createOpenAccountView did not.
ZkOpenFundAccount::~ZkOpenFundAccount() {
    if (alertRelay_) alertRelay_->detach();
    // The page has several bases, so the cast names the listener part that is to be removed.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// The page has to be owned by a shared_ptr before its view is built, because
// _createOpenAccountView calls shared_from_this; doing that work in the constructor would throw.
// The requests come last, since their answers write into labels and fields that must exist by
// then.
std::shared_ptr<ZkOpenFundAccount> ZkOpenFundAccount::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkOpenFundAccount>(frame);
    page->setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
    page->_createOpenAccountView();
    page->sendStockAccountRequest();
    page->sendUserInfoRequest();
    page->sendFundAccountInfoRequest();
    return page;
}

// The parameter is ignored and the page starts with an empty frame. layoutSubviews places the
// content once a real size is there.
std::shared_ptr<pf::Object> ZkOpenFundAccount::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame({}));
}

// Digits at the start count even with other text after them: "3" and "3a" both give 军官证. An empty
// kind gives entry 0, 身份证, while "-1" and "21" give an empty text, which responseUserInfo takes as
// a reason to leave the label as it is.
std::string ZkOpenFundAccount::certificateTypeOf(const std::string& kind) {
    // A text that is no number reads as 0, as the counter's own whole-number reading does.
    const long value = std::strtol(kind.c_str(), nullptr, 10);
    if (value < 0 || value >= static_cast<long>(certificateTypes().size())) return {};
    return certificateTypes()[static_cast<size_t>(value)];
}

// Lays the form out as rows of 42 points in a fixed width of 635, with a row's top at 42 times its
// index. Row 5 starts at 210 and ends at 252, which is where the confirm button is placed; a new
// row means moving the button too.
void ZkOpenFundAccount::_createOpenAccountView() {
    alertRelay_ = std::make_shared<ZkFundAlertRelay<ZkOpenFundAccount>>(this);
    auto self = std::static_pointer_cast<ZkOpenFundAccount>(
        static_cast<pf::View*>(this)->shared_from_this());
    // The button handlers capture this weak pointer. The page owns the buttons, so a shared
    // pointer inside a handler would close a cycle and keep the page from being freed.
    std::weak_ptr<ZkOpenFundAccount> weak = self;
    _fundCompanyArry = {kCompany};
    // The position in this list is sent as the request's action: 首次开户 is 0 and 新增开户 is 1. Changing
    // the order changes what is asked of the counter.
    _applyTypeArry = {"首次开户", "新增开户"};
    _certificateTypeArry = certificateTypes();
    _contentView = pf::View::withFrame({0, 10, 635, 500});
    _contentView->setBackgroundColor(pf::Color::clear());
    addSubview(_contentView);
    // Adds the background first and the caption after it. Call it before adding the row's value,
    // arrow or field, so that these are drawn above the background picture.
    auto row = [&](int index, const std::string& caption) {
        const double y = 42.0 * index;
        auto background = pf::ImageView::withFrame({0, y, 635, 42});
        background->setBackgroundColor(pf::Color::clear());
        background->setImage(ZkConfigration::getImgFile(index == 0 ? "trade/table_cell_top"
                                                                   : "trade/table_cell_center"));
        _contentView->addSubview(background);
        auto title = pf::Label::withFrame({20, y, 100, 42});
        title->setText(caption);
        title->setFont(ZkConfigration::systemFontOfSize(14));
        title->setTextColor(ZkConfigration::uiColorFromString("#373737"));
        title->setBackgroundColor(pf::Color::clear());
        _contentView->addSubview(title);
    };
    // The text of a value label is the form's state, not just its display: openChoice,
    // confirmationText and sendOpenFundAccountRequest read the choices back from it.
    auto valueLabel = [&](int index, const std::string& initial) {
        auto label = pf::Label::withFrame({170, 42.0 * index, 100, 42});
        label->setText(initial);
        label->setFont(ZkConfigration::systemFontOfSize(14));
        label->setTextColor(ZkConfigration::uiColorFromString("#373737"));
        label->setBackgroundColor(pf::Color::clear());
        _contentView->addSubview(label);
        return label;
    };
    // The button covers the full width of the row, so a tap on the caption or the value opens the
    // picker as well as one on the arrow.
    auto arrow = [&](int index, void (ZkOpenFundAccount::*fn)()) {
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        button->setFrame({0, 42.0 * index, 635, 42});
        button->setImage_forState(ZkConfigration::getImgFile("trade/arrow_unselcect"),
                                  pf::ControlStateNormal);
        button->setImage_forState(ZkConfigration::getImgFile("trade/arrow_selcect_02"),
                                  pf::ControlStateHighlighted);
        button->setAlpha(0.4);
        button->addTarget_action_forControlEvents(
            self,
            [weak, fn](pf::Control&, const pf::TouchEvent*) {
                if (auto page = weak.lock()) ((*page).*fn)();
            },
            pf::ControlEventTouchUpInside);
        _contentView->addSubview(button);
        // openChoice finds the button by its kind, so the arrows have to be added in the order 0,
        // 1, 2. Another order would make the picker pop up from the wrong row.
        arrows_.push_back(button);
    };
    auto field = [&](int index, const std::string& placeholder, pf::ReturnKeyType key) {
        auto f = pf::TextField::withFrame({170, 42.0 * index, 465, 42});
        f->setFont(pf::Font::systemFontOfSize(14));
        f->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
        f->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        f->setPlaceholder(placeholder);
        // The customer's record fills the field through responseUserInfo; the keyboard does not.
        f->setEnabled(false);
        f->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self));
        f->setKeyboardType(pf::KeyboardType::NumberPad);
        // textFieldShouldReturn decides by this key where the input goes next.
        f->setReturnKeyType(key);
        _contentView->addSubview(f);
        return f;
    };
    row(0, "基金公司");
    _fundCompanyValue = valueLabel(0, kCompany);
    arrow(0, &ZkOpenFundAccount::_fundCompanyArrowPressed);
    row(1, "股东账号");
    _shareholdsAccountValue = valueLabel(1, "");
    arrow(1, &ZkOpenFundAccount::_shareholdsAccountArrowPressed);
    row(2, "申请类别");
    // The starting text has to equal an entry of _applyTypeArry, or the lookup in openChoice would
    // find nothing to focus.
    _applyTypeValue = valueLabel(2, "首次开户");
    arrow(2, &ZkOpenFundAccount::_applyTypeArrowPressed);
    row(3, "证件类别");
    // Stands until the customer's record names another type. The row has no arrow, since the type
    // is not for the user to choose.
    _certificateTypeValue = valueLabel(3, "身份证");
    row(4, "证件号码");
    _certificateNumberField = field(4, "请输入证件号码", pf::ReturnKeyType::Next);
    row(5, "联系电话");
    _telephoneField = field(5, "请输入联系电话", pf::ReturnKeyType::Done);
    _confirmBtn = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmBtn->setFrame({0, 252, 635, 40});
    _confirmBtn->setTitle_forState("开  户", pf::ControlStateNormal);
    // White: black reads on the dark grey picture at 2.5:1.
    _confirmBtn->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    _confirmBtn->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn2"),
                                             pf::ControlStateNormal);
    _confirmBtn->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn1"),
                                             pf::ControlStateHighlighted);
    _confirmBtn->setIdentifier("fund-ta-open");
    _confirmBtn->addTarget_action_forControlEvents(
        self,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_confirmPressed();
        },
        pf::ControlEventTouchUpInside);
    _contentView->addSubview(_confirmBtn);
    // One picker serves the three arrow rows; openChoice empties and refills it for each use.
    _pickerView = ZkDataPicker::init();
    _pickerView->setCaption("请选择");
    _pickerView->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self));
}

void ZkOpenFundAccount::layoutSubviews() {
    ZkViewPage::layoutSubviews();
    const pf::Size size = bounds().size;
    // Without a size there is nothing to centre in, and before the view is built there is nothing
    // to move.
    if (size.width == 0 || size.height == 0 || !_contentView) return;
    // Centres the content on whole points and never left of the edge: a width of 1000 gives
    // floor(182.5) = 182, while a width of 600 gives -18 and so 0.
    const double x = std::max(0.0, std::floor((size.width - 635) / 2));
    _contentView->setFrame({x, 10, 635, 500});
}

void ZkOpenFundAccount::componentDidDisappear() {
    // Index 1 is 取消, so closing the alert this way does not send the opening.
    if (auto alert = confirmAlert_.lock()) alert->dismissWithClickedButtonIndex_animated(1, false);
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    // An answer that is still on its way finds no entry to match once the page has gone.
    awaited_.clear();
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkOpenFundAccount::sendWithSender(const std::shared_ptr<ZkTablePacket>& packet,
                                       int32_t sender) {
    // The result tells whether the request went out. Only the opening looks at it; the queries
    // that fill the form fail without a message.
    return sendAwaitedRequest(
        awaited_, packet, sender, false,
        [this](const std::shared_ptr<ZkNetEvent>& event) { return sendRequest_Delegate(event); });
}

void ZkOpenFundAccount::sendStockAccountRequest() {
    auto event = ZkTradeConfigration::sharedManager()->netEventOfStockAccountRequest();
    // The trade configuration may have no request to give; the account row then stays empty.
    if (!event) return;
    event->setSenderId(kSenderStockAccount);
    // The event comes ready made here, so the note in awaited_ is kept by hand. It is written
    // before sending, so that an answer finds it however early it comes, and taken out again if
    // the sending fails.
    awaited_[event->getEventID()] = kSenderStockAccount;
    if (!sendRequest_Delegate(event)) awaited_.erase(event->getEventID());
}

void ZkOpenFundAccount::sendUserInfoRequest() {
    sendWithSender(zktrade::stamped<ZkUserInfoQuery>(), kSenderUserInfo);
}

// Asks which fund accounts the customer holds, so that responseFundAccountInfo can lock the form
// when the one for 99 is already there.
void ZkOpenFundAccount::sendFundAccountInfoRequest() {
    sendWithSender(zktrade::stamped<ZkFundAccountInfoQuery>(), kSenderFundAccount);
}

// Builds the opening from two sources: the choices and the telephone come from what the form
// shows, the identity and contact data from what responseUserInfo stored. checkInput's demand for
// a certificate number keeps the request from going out before that record came, as nothing else
// fills that field.
void ZkOpenFundAccount::sendOpenFundAccountRequest() {
    // One opening at a time: while its entry is in awaited_, a second call sends nothing.
    for (const auto& [id, sender] : awaited_)
        if (sender == kSenderOpen) return;
    auto packet = zktrade::stamped<ZkFundPeripheryOpenAccount>();
    packet->setPhonecode(_telephoneField->text());
    // The code from the record is sent, not the certificate name on the label, which is only a
    // translation of it.
    packet->setIdKind(idKind);
    packet->setIdNo(idNo);
    // The same number that kCompany shows in brackets and that responseFundAccountInfo looks for.
    packet->setFundCompany(std::string("99"));
    packet->setClientName(clientName);
    packet->setContact(clientName);
    // Turns the shown text back into its position: 新增开户 gives 1. A text that is not in the list
    // leaves 0, the first opening.
    size_t action = 0;
    for (size_t i = 0; i < _applyTypeArry.size(); ++i)
        if (_applyTypeArry[i] == _applyTypeValue->text()) action = i;
    packet->setActionIn(std::to_string(action));
    // This is the label's text, which is empty if the customer's stock account did not arrive.
    packet->setShstockAccount(_shareholdsAccountValue->text());
    packet->setMobiletelephone(mobiletelephone);
    packet->setContactMobile(mobiletelephone);
    packet->setClientType(clientType);
    if (!sendWithSender(packet, kSenderOpen))
        ZkConfigration::MessageBox(ZkTradePacket::kFailedAnswerInfo);
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkOpenFundAccount::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // The sender number is taken from awaited_, not from the event, so an answer this page did not
    // wait for ends here without touching the form.
    const auto awaited = takeAwaitedAnswer(awaited_, event);
    if (!awaited) return true;
    const int32_t sender = *awaited;
    // A failure of the exchange itself is dealt with before the body is read; refusals inside the
    // body are left to the response methods.
    if (showAnswerEventFailure(*event)) return false;
    switch (sender) {
        case kSenderStockAccount:
            responseForStockAccount(event);
            break;
        case kSenderFundAccount:
            responseFundAccountInfo(event);
            break;
        case kSenderUserInfo:
            responseUserInfo(event);
            break;
        case kSenderOpen:
            responseOpen(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkOpenFundAccount::responseForStockAccount(const std::shared_ptr<ZkNetEvent>& event) {
    // The configuration handles the answer first; the account is then read from the session's
    // model and not from the event.
    ZkTradeConfigration::sharedManager()->responseForStockAccount(event);
    auto model = session();
    if (!model) return;
    if (auto account = model->accountModelWithExchangeType(std::string("1"))) {
        // An account entry with a blank number is not offered as a choice.
        if (!account->stockAccount().empty())
            _shareholdsAccountArry.push_back(account->stockAccount());
    }
    // The first account is preselected. With none, the label stays empty and its picker has no
    // items.
    if (!_shareholdsAccountArry.empty())
        _shareholdsAccountValue->setText(_shareholdsAccountArry[0]);
}

void ZkOpenFundAccount::responseUserInfo(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkUserInfoQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? ZkTradePacket::kFailedAnswerInfo : info);
        return;
    }
    // Row 0 carries no customer data, so an answer needs at least two rows and the record is read
    // from row 1.
    if (answer->getRowCount() < 2) return;
    answer->locateRow(1);
    clientName = text(answer->getClientName());
    idKind = text(answer->getIdKind());
    idNo = text(answer->getIdNo());
    phoneCode = text(answer->getPhonecode());
    const std::string type = certificateTypeOf(idKind);
    // An unknown code leaves the former type on the label, while idKind still carries the code
    // into the request.
    if (!type.empty()) _certificateTypeValue->setText(type);
    _certificateNumberField->setText(idNo);
    _telephoneField->setText(phoneCode);
    // The mobile number and the client type are not shown on the form. They are kept only for the
    // opening, which sends the mobile number both as such and as the contact's.
    mobiletelephone = text(answer->getMobiletelephone());
    clientType = text(answer->getOrganProp());
}

void ZkOpenFundAccount::responseFundAccountInfo(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFundAccountInfoQuery::initWithEvent(*event);
    // A failed query passes without a message and leaves the form usable; whether an account
    // exists is then for the opening's own answer to tell.
    if (answer->isFailure()) return;
    for (int32_t row = 1; row < answer->getRowCount(); ++row) {
        answer->locateRow(row);
        // One match is enough: the form is locked, the user is told, and the remaining rows are
        // not read.
        if (text(answer->getFundCompany()) == "99") {
            disableButton();
            ZkConfigration::MessageBox(kOpened);
            return;
        }
    }
}

void ZkOpenFundAccount::responseOpen(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFundPeripheryOpenAccount::initWithEvent(*event);
    // The counter's refusal in the body is no opening: its text, and the form stays usable.
    if (answer->isFailure()) {
        std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? ZkTradePacket::kFailedAnswerInfo : info);
        return;
    }
    // Locks the form before telling the user, so a second opening cannot be started from this
    // page.
    disableButton();
    ZkConfigration::MessageBox(kDone);
}

// Nothing sets done_ back, so the form stays locked for the life of the page. _confirmPressed
// checks the flag as well as the button being disabled.
void ZkOpenFundAccount::disableButton() {
    done_ = true;
    _confirmBtn->setEnabled(false);
    _confirmBtn->setTitleColor_forState(pf::Color::white(0.5), pf::ControlStateNormal);
}

// --- Choices -------------------------------------------------------------------------------------

std::shared_ptr<pf::Label> ZkOpenFundAccount::valueOf(int32_t kind) const {
    // The kinds 0 to 2 are those of the arrow methods; the default covers the certificate row,
    // which has no picker.
    switch (kind) {
        case 0:
            return _fundCompanyValue;
        case 1:
            return _shareholdsAccountValue;
        case 2:
            return _applyTypeValue;
        default:
            return _certificateTypeValue;
    }
}

// The kind is also the index of the row's button in arrows_ and the argument of valueOf, so the
// three must stay in step. The steps are: choose the list, find the shown text in it, refill the
// picker, show it, then focus the present choice.
void ZkOpenFundAccount::openChoice(int32_t kind) {
    endEditing(true);
    _pickerType = kind;
    // This is a copy, so an account added while the picker is open does not shift the positions
    // its items refer to.
    pickerDataArray = kind == 0   ? _fundCompanyArry
                      : kind == 1 ? _shareholdsAccountArry
                                  : _applyTypeArry;
    // Stays -1 when the label's text is not in the list, as with an empty account label; no item
    // is then focused.
    _pickerSelectIndex = -1;
    for (size_t i = 0; i < pickerDataArray.size(); ++i)
        if (pickerDataArray[i] == valueOf(kind)->text())
            _pickerSelectIndex = static_cast<int32_t>(i);
    _pickerView->clearComponent();
    auto group = ZkChoiceGroup::init();
    // Each item carries its position as its value, which dataPicker_didSelectWithItems turns back
    // into an entry of pickerDataArray.
    for (size_t i = 0; i < pickerDataArray.size(); ++i)
        group->addItem(ZkChoiceItem::initWithCaption_value(pickerDataArray[i], std::to_string(i)));
    _pickerView->addGroup(group);
    // The button's frame is relative to _contentView and is converted to the page's own
    // coordinates before the picker is placed.
    const pf::Rect from = arrows_[static_cast<size_t>(kind)]->frame();
    _pickerView->popFromView_inView(_contentView->convertRect_toView(from, this), *this);
    if (_pickerSelectIndex >= 0)
        _pickerView->setFocusWithItemArray(ZkDataPicker::Items{ZkChoiceItem::initWithCaption_value(
            pickerDataArray[static_cast<size_t>(_pickerSelectIndex)],
            std::to_string(_pickerSelectIndex))});
}

// Writes the pick into the label of the row that opened the picker. Calls from another picker, an
// empty pick and a pick with no list behind it are ignored.
void ZkOpenFundAccount::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    if (&picker != _pickerView.get() || items.empty() || !items[0] || pickerDataArray.empty())
        return;
    const long index = std::strtol(items[0]->value().c_str(), nullptr, 10);
    // The value came through text, so it is checked against the list before it is used as an
    // index.
    if (index < 0 || index >= static_cast<long>(pickerDataArray.size())) return;
    _pickerSelectIndex = static_cast<int32_t>(index);
    valueOf(_pickerType)->setText(pickerDataArray[static_cast<size_t>(index)]);
}

// --- Confirmation --------------------------------------------------------------------------------

bool ZkOpenFundAccount::checkInput() {
    // Stops at the first fault and shows its message, so the user sees one message at a time.
    if (_certificateNumberField->text().empty()) {
        ZkConfigration::MessageBox("证件号码不能为空！");
        return false;
    }
    const std::string phone = _telephoneField->text();
    // A single space counts as no number.
    if (phone.empty() || phone == " ") {
        ZkConfigration::MessageBox("联系电话不能为空！");
        return false;
    }
    return true;
}

// Read from the labels and fields at the moment of the press, so the user confirms what the form
// shows.
std::string ZkOpenFundAccount::confirmationText() const {
    return "基金公司:" + _fundCompanyValue->text() +
           "\n股东账号:" + _shareholdsAccountValue->text() +
           "\n申请类别:" + _applyTypeValue->text() + "\n证件类别:" + _certificateTypeValue->text() +
           "\n证件号码:" + _certificateNumberField->text() +
           "\n联系电话:" + _telephoneField->text();
}

void ZkOpenFundAccount::_confirmPressed() {
    // checkInput comes last because it shows a message; a press on a locked form or under an open
    // alert stays silent.
    if (done_ || confirmAlert_.lock() || !checkInput()) return;
    // The button titled 确定 is passed as the cancel button and so has index 0, and 取消 has index 1.
    // The dismissal handler and componentDidDisappear rely on these numbers.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易确认", confirmationText(), std::weak_ptr<pf::AlertViewDelegate>(alertRelay_), "确定",
        {"取消"});
    alert->setTag(kTagConfirm);
    // Held weakly: once the alert is gone the pointer expires and a new press may open another.
    confirmAlert_ = alert;
    alert->show();
}

void ZkOpenFundAccount::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    // Only the alert on record is cleared, so a late dismissal of an older one does not drop the
    // current one.
    if (confirmAlert_.lock().get() == &alert) confirmAlert_.reset();
    if (alert.tag() == kTagConfirm && index == 0) sendOpenFundAccountRequest();
}

// --- Text fields ---------------------------------------------------------------------------------

bool ZkOpenFundAccount::textFieldShouldReturn(pf::TextField& field) {
    // The certificate field has the Next key and passes the input on to the telephone; the
    // telephone has Done and closes the keyboard.
    if (field.returnKeyType() == pf::ReturnKeyType::Next)
        _telephoneField->becomeFirstResponder();
    else
        field.resignFirstResponder();
    return true;
}

bool ZkOpenFundAccount::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range, const std::string& string) {
    // Checks the inserted piece and not the text that results. An empty piece is a deletion and
    // passes.
    if (&field == _telephoneField.get() && !string.empty()) return checkInputTextIsNumber(string);
    return true;
}

bool ZkOpenFundAccount::checkInputTextIsNumber(const std::string& t) {
    // Accepts a number that starts with 1 to 9 or a point, or exactly 0, 00, 000 or 002, with up
    // to nine decimals after it. So "138" and a single typed "0" pass, while "01" pasted in one
    // piece does not. Static, so the pattern is compiled once.
    static const std::regex kNumber("^(([1-9.]\\d*)|0|00|000|002)(\\.\\d{1,9})?$",
                                    std::regex::icase);
    return std::regex_search(t, kNumber);
}
