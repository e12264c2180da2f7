/*
 * Lets the user open an account with a fund registration company where none is held yet. Two
 * queries run in turn, first the list of companies and then the user's existing accounts, and the
 * difference fills the picker. The chosen name and key are kept as a pair in chosenName_ and
 * _curfundCompanyKey, and a confirmed alert leads to the open request for that company. Requests
 * are recorded in awaited_ when sent, and onNetResponse uses that record to hand each answer to
 * its handler.
 */
#include "trade/fund/ZkFundOpenAccountPage.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/RunLoop.h"
#include "trade/packets/ZkFundAccountPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFundOpenAccountPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkFundOpenAccountPage::createPage);

std::string text(const ZkText& t) {
    return t.value_or("");
}

}  // namespace

ZkFundOpenAccountPage::ZkFundOpenAccountPage(const pf::Rect& frame) : ZkViewPage(frame) {}

ZkFundOpenAccountPage::~ZkFundOpenAccountPage() {
    // The relay was made with a bare pointer to this page, so it is detached before the page goes.
    // It is null if initView never ran.
    if (alertRelay_) alertRelay_->detach();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkFundOpenAccountPage> ZkFundOpenAccountPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundOpenAccountPage>(frame);
    // initView calls shared_from_this, which works only once a shared_ptr owns the page, so it
    // can't move into the constructor. setFrame follows because it places the controls initView
    // made, and the query goes last because its answers end up in the picker.
    page->initView();
    page->setFrame(frame);
    page->sendFundCompanyInfoQuery();
    return page;
}

std::shared_ptr<pf::Object> ZkFundOpenAccountPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkFundOpenAccountPage::initView() {
    alertRelay_ = std::make_shared<ZkFundAlertRelay<ZkFundOpenAccountPage>>(this);
    auto self = std::static_pointer_cast<ZkFundOpenAccountPage>(
        static_cast<pf::View*>(this)->shared_from_this());
    // The button closures hold the page weakly: the page owns the buttons and they own the
    // closures, so a strong pointer would keep the page alive for good.
    std::weak_ptr<ZkFundOpenAccountPage> weak = self;
    _contentView = pf::ScrollView::withFrame({});
    _contentView->setBackgroundColor(pf::Color::clear());
    addSubview(_contentView);
    _fundCompanyHint = pf::Label::withFrame({});
    _fundCompanyHint->setText("登记公司");
    _fundCompanyHint->setTextColor(ZkConfigration::uiColorFromString("#373737"));
    _fundCompanyHint->setFont(ZkConfigration::systemFontOfSize(14));
    _fundCompanyHint->setBackgroundColor(pf::Color::clear());
    _contentView->addSubview(_fundCompanyHint);
    _fundCompanyField = pf::TextField::withFrame({});
    _fundCompanyField->setFont(pf::Font::systemFontOfSize(14));
    _fundCompanyField->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    _fundCompanyField->setAdjustsFontSizeToFitWidth(true);
    _fundCompanyField->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    _fundCompanyField->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    _fundCompanyField->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self));
    _fundCompanyField->setIdentifier("fund-open-company");
    _contentView->addSubview(_fundCompanyField);
    _fundCompanyButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _fundCompanyButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2"), pf::ControlStateNormal);
    _fundCompanyButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile("trade/drop_down_box2_highlighted"),
        pf::ControlStateHighlighted);
    _fundCompanyButton->addTarget_action_forControlEvents(
        self,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_showFundCompanyPickerView();
        },
        pf::ControlEventTouchUpInside);
    _fundCompanyField->addSubview(_fundCompanyButton);
    _confirmButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmButton->setTitle_forState("开户", pf::ControlStateNormal);
    _confirmButton->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    _confirmButton->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_reset"),
                                                pf::ControlStateNormal);
    _confirmButton->setIdentifier("fund-open-confirm");
    _confirmButton->addTarget_action_forControlEvents(
        self,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->confirmPressed();
        },
        pf::ControlEventTouchUpInside);
    _contentView->addSubview(_confirmButton);
    _fundCompanyPicker = ZkDataPicker::init();
    _fundCompanyPicker->setCaption("请选择");
    _fundCompanyPicker->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self));
}

void ZkFundOpenAccountPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    if (!_contentView) return;
    const pf::Rect content{20, 10, 704, 583};
    const double w = content.size.width;
    // The widths follow from the fixed content width: w is 704 and W is 684, so the field is 619
    // wide and runs from x 75 to 694. The button, a child of the field, starts at 684 - 65 - 30 =
    // 589 in the field's coordinates and ends flush with its right edge at 619.
    const double W = std::floor(w - 20);
    _contentView->setFrame(content);
    _contentView->setContentSize({w, 55});
    _fundCompanyHint->setFrame({10, 5, 60, 30});
    _fundCompanyField->setFrame({75, 5, W - 65, 30});
    _fundCompanyButton->setFrame({W - 65 - 30, 0, 30, 29});
    _confirmButton->setFrame({(w - 150) / 2, 55, 150, 38});
}

void ZkFundOpenAccountPage::componentDidDisappear() {
    // Index 1 is 取消, so leaving the page closes an open question without sending a request.
    if (auto alert = confirmAlert_.lock()) alert->dismissWithClickedButtonIndex_animated(1, false);
}

// --- Requests ------------------------------------------------------------------------------------

bool ZkFundOpenAccountPage::sendWithSender(const std::shared_ptr<ZkTablePacket>& packet,
                                           int32_t sender) {
    return sendAwaitedRequest(
        awaited_, packet, sender, true,
        [this](const std::shared_ptr<ZkNetEvent>& event) { return sendRequest_Delegate(event); });
}

void ZkFundOpenAccountPage::sendFundCompanyInfoQuery() {
    sendWithSender(zktrade::stamped<ZkFundCompanyQuery>(), kSenderCompanies);
}

void ZkFundOpenAccountPage::sendFundAccountInfoQuery() {
    sendWithSender(zktrade::stamped<ZkFundAccountInfoQuery>(), kSenderAccounts);
}

// Finds the company key, then sends the open request. The stored key counts only while the field
// still shows the name it was picked with; otherwise the name is looked up. If two companies share
// a name under the keys "01" and "02" and the second was picked, the stored key gives "02" where a
// lookup by name would give "01".
void ZkFundOpenAccountPage::sendFundAuthorizeOpenAccount() {
    // The picker's chosen item names the company; a name alone may belong to two.
    std::string code = chosenName_ == _fundCompanyField->text() ? _curfundCompanyKey : "";
    if (code.empty()) code = _getfundCompanyKeyWithName(_fundCompanyField->text()).value_or("");
    if (code.empty()) return;
    // An open request still unanswered stops a second one, which could otherwise ask twice for the
    // same account.
    for (const auto& [id, sender] : awaited_)
        if (sender == kSenderOpen) return;
    auto packet = zktrade::stamped<ZkFundOpenAccountPakcet>();
    packet->insertValue_ColumnName("", "action_in");
    packet->setFundCompany(code);
    if (!sendWithSender(packet, kSenderOpen))
        ZkConfigration::MessageBox(ZkTradePacket::kFailedAnswerInfo);
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkFundOpenAccountPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    const auto awaited = takeAwaitedAnswer(awaited_, event);
    if (!awaited) return true;
    const int32_t sender = *awaited;
    if (showAnswerEventFailure(*event)) return false;
    switch (sender) {
        case kSenderAccounts:
            responseForFundAccountInfoQuery(event);
            break;
        case kSenderCompanies:
            responseForFundCompanyInfoQuery(event);
            break;
        case kSenderOpen:
            responseForFundAuthorizeOpenAccount(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkFundOpenAccountPage::responseForFundCompanyInfoQuery(
    const std::shared_ptr<ZkNetEvent>& event) {
    // Cleared before the failure test, so a failed answer leaves no old companies behind; the
    // accounts handler stops when it finds this list empty.
    _allFundCompany.clear();
    auto answer = ZkFundCompanyQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answerFailureText(*answer));
        return;
    }
    // Companies are read from row 1 on: a row count of 3 yields two of them, a count of 1 or 0
    // none.
    for (int32_t row = 1; row < answer->getRowCount(); ++row) {
        answer->locateRow(row);
        std::string name = text(answer->getExchangeName());
        if (name.empty()) name = text(answer->getCompanyName());
        _allFundCompany.push_back(
            ZkFundCompanyItem::initWithKey_value(text(answer->getFundCompany()), name));
    }
    // The accounts are asked for only now, so that the full list is in place when they are
    // subtracted from it.
    sendFundAccountInfoQuery();
}

void ZkFundOpenAccountPage::responseForFundAccountInfoQuery(
    const std::shared_ptr<ZkNetEvent>& event) {
    _openFundCompany.clear();
    auto answer = ZkFundAccountInfoQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answerFailureText(*answer));
        return;
    }
    for (int32_t row = 1; row < answer->getRowCount(); ++row) {
        answer->locateRow(row);
        _openFundCompany.push_back(ZkFundCompanyItem::initWithKey_value(
            text(answer->getFundCompany()), text(answer->getExchangeName())));
    }
    if (_allFundCompany.empty()) return;
    initUnOpenFundCompanyArray();
    _initFundCompanyPicker();
}

void ZkFundOpenAccountPage::responseForFundAuthorizeOpenAccount(
    const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFundOpenAccountPakcet::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answerFailureText(*answer));
        return;
    }
    // The message speaks of a submitted request, not of an opened account, and is built with the
    // serial from the first row.
    ZkConfigration::MessageBox(submittedText("开户请求已提交", firstRowSerial(*answer)));
    _reset();
    refreshFundCompanyPicker();
}

// --- The picker ----------------------------------------------------------------------------------

void ZkFundOpenAccountPage::initUnOpenFundCompanyArray() {
    // Keeps the companies whose key is in no existing account, in the order of the full list: with
    // 01, 02 and 03 on offer and 02 opened, 01 and 03 remain. Keys are compared because names can
    // repeat.
    _unOpenFundCompany.clear();
    for (const auto& item : _allFundCompany) {
        bool opened = false;
        for (const auto& open : _openFundCompany)
            if (open->fundCompanyKey == item->fundCompanyKey) opened = true;
        if (!opened) _unOpenFundCompany.push_back(item);
    }
}

void ZkFundOpenAccountPage::_initFundCompanyPicker() {
    _fundCompanyPicker->clearComponent();
    auto group = ZkChoiceGroup::init();
    std::shared_ptr<ZkFundCompanyItem> first;
    for (const auto& item : _unOpenFundCompany) {
        // An item without a key couldn't be requested and one without a name couldn't be shown, so
        // neither is offered nor taken as the default.
        if (item->fundCompanyKey.empty() || item->fundCompanyValue.empty()) continue;
        if (!first) first = item;
        group->addItem(
            ZkChoiceItem::initWithCaption_value(item->fundCompanyValue, item->fundCompanyKey));
    }
    // The first usable company becomes the default. Field, name and key are set together, because
    // sendFundAuthorizeOpenAccount uses the key only while field and name agree.
    if (first) {
        _fundCompanyField->setText(first->fundCompanyValue);
        chosenName_ = first->fundCompanyValue;
        _curfundCompanyKey = first->fundCompanyKey;
    } else {
        chosenName_.clear();
        _curfundCompanyKey.clear();
    }
    _fundCompanyPicker->addGroup(group);
}

std::optional<std::string> ZkFundOpenAccountPage::_getfundCompanyKeyWithName(
    const std::string& name) const {
    for (const auto& item : _unOpenFundCompany)
        if (item->fundCompanyValue == name) return item->fundCompanyKey;
    return std::nullopt;
}

bool ZkFundOpenAccountPage::textFieldShouldBeginEditing(pf::TextField& field) {
    if (&field != _fundCompanyField.get()) return true;
    std::weak_ptr<ZkFundOpenAccountPage> weak = std::static_pointer_cast<ZkFundOpenAccountPage>(
        static_cast<pf::View*>(this)->shared_from_this());
    // The picker takes the place of typing, so the method returns false. It is opened from a later
    // turn of the main loop, after this callback has returned, and the weak pointer covers a page
    // gone by then.
    pf::RunLoop::main().post([weak] {
        if (auto page = weak.lock()) page->_showFundCompanyPickerView();
    });
    return false;
}

void ZkFundOpenAccountPage::_showFundCompanyPickerView() {
    const pf::Point offset = _contentView->contentOffset();
    // Adds up the nested frames, less the scroll offset, to get a 1 by 1 anchor at the drop-down
    // button. Unscrolled, x is 20 + 75 + 589 = 684 and y is 10 + 5 + 14.5 = 29.5, half the
    // button's height down.
    const double x =
        std::floor(_contentView->frame().origin.x - offset.x + _fundCompanyField->frame().origin.x +
                   _fundCompanyButton->frame().origin.x);
    const double y = _contentView->frame().origin.y - offset.y +
                     _fundCompanyField->frame().origin.y +
                     _fundCompanyButton->frame().size.height / 2;
    _fundCompanyPicker->popFromView_inView({x, y, 1, 1}, *this);
    if (!_curfundCompanyKey.empty() && chosenName_ == _fundCompanyField->text())
        _fundCompanyPicker->setFocusWithItemArray(ZkDataPicker::Items{
            ZkChoiceItem::initWithCaption_value(chosenName_, _curfundCompanyKey)});
}

void ZkFundOpenAccountPage::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                          const Items& items) {
    if (items.empty() || items.size() != picker.choiceGroupArray().size() ||
        &picker != _fundCompanyPicker.get())
        return;
    const auto& item = items.back();
    if (!item) return;
    _fundCompanyField->setText(item->caption());
    chosenName_ = item->caption();
    _curfundCompanyKey = item->value();
}

// --- Opening -------------------------------------------------------------------------------------

void ZkFundOpenAccountPage::_submit() {
    if (confirmAlert_.lock()) return;
    // 确定 is passed as the cancel title and answers as index 0, with 取消 as index 1;
    // alertView_didDismissWithButtonIndex and componentDidDisappear depend on that order.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "开户提示", _fundCompanyField->text() + "是否开户",
        std::weak_ptr<pf::AlertViewDelegate>(alertRelay_), "确定", {"取消"});
    confirmAlert_ = alert;
    alert->show();
}

void ZkFundOpenAccountPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    // Only the alert now on record counts. It is forgotten for either answer, so that the next
    // press can ask again.
    if (confirmAlert_.lock().get() != &alert) return;
    confirmAlert_.reset();
    if (index == 0) sendFundAuthorizeOpenAccount();
}

// All three are cleared together. An empty field equals an empty chosenName_, so a key left behind
// would pass the test in sendFundAuthorizeOpenAccount and be sent with no company shown.
void ZkFundOpenAccountPage::_reset() {
    _fundCompanyField->setText("");
    chosenName_.clear();
    _curfundCompanyKey.clear();
}
