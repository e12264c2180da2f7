/*
 * Shows a form for changing one of two passwords and carries the change to the counter. The
 * factory functions build the view tree after construction; the button or the done key leads
 * through the input check to a request, and the answer comes back through onNetResponse. Two
 * strings keep the kinds apart: _pwdType follows the switch, while sentType_ holds the kind of the
 * last request that went out, and a confirmed change is applied by the latter. The typed texts are
 * read straight from the fields, so code that needs them must run before emptyFields.
 */
#include "trade/stock/ZkTradePwdPage.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "trade/packets/ZkModifyPasswordPacket.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "trade/stock/ZkPasswordText.h"

namespace {

// The panel's picture when the style has none, so the form stays usable.
constexpr pf::Size kFallbackPanel{400, 150};

const ZkComponentClassRegistrar kRegistrar(ZkTradePwdPage::kClassName, ZkTradePwdPage::kCreator,
                                           [](const pf::Value&) {
                                               return std::static_pointer_cast<pf::Object>(
                                                   ZkTradePwdPage::createPage());
                                           });

}  // namespace

// Makes no subviews: the field pointers stay null until _createView has run, and the input check
// uses them without a test, so pages are made through the factory functions.
ZkTradePwdPage::ZkTradePwdPage(const pf::Rect& frame) : pf::View(frame) {}

ZkTradePwdPage::~ZkTradePwdPage() {
    for (auto* field : {&_oldPwd, &_newPwd, &_checkPwd}) {
        // A page that was constructed but never built has null fields, hence the test.
        if (*field) zkpassword::wipeField(**field);
    }
    // An answer still under way finds no page.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkTradePwdPage> ZkTradePwdPage::createPage() {
    return initWithFrame({});
}

std::shared_ptr<ZkTradePwdPage> ZkTradePwdPage::initWithFrame(const pf::Rect& frame) {
    return initWithFrame_hideConfirmBtn(frame, false);
}

std::shared_ptr<ZkTradePwdPage> ZkTradePwdPage::initWithFrame_hideConfirmBtn(const pf::Rect& frame,
                                                                             bool hideConfirmBtn) {
    // _createView calls shared_from_this, which needs an owning shared_ptr; called from the
    // constructor it would throw. The flag is set in between because _createView reads it to
    // decide on the button.
    auto page = std::make_shared<ZkTradePwdPage>(frame);
    page->_hideConfirmBtn = hideConfirmBtn;
    page->_createView();
    return page;
}

void ZkTradePwdPage::_createView() {
    auto image = ZkConfigration::getImgFile(kBackgroundImage);
    // The whole layout derives from this size. With the fallback of 400 by 150 the content is 350
    // high: the switch takes 0 to 50, the panel 80 to 230, the rows start at 90, 140 and 190, and
    // the button takes 270 to 320.
    const pf::Size size = image ? image->size() : kFallbackPanel;
    const double w = size.width;
    const double h = size.height;
    _contentView = pf::View::withFrame({0, 0, w, h + 200});

    auto me = std::static_pointer_cast<ZkTradePwdPage>(pf::View::shared_from_this());
    // The handlers are kept by controls that the page itself owns. A strong pointer in them would
    // close a cycle and the page would never be destroyed.
    std::weak_ptr<ZkTradePwdPage> weak = me;
    segment_ = pf::SegmentedControl::withItems({kSegmentFund, kSegmentTrade});
    segment_->setFrame({20, 0, w - 40, 50});
    segment_->addTarget_action_forControlEvents(
        [weak](pf::Control& control, const pf::TouchEvent*) {
            if (auto page = weak.lock())
                page->segmentAction(static_cast<pf::SegmentedControl&>(control));
        },
        pf::ControlEventValueChanged);
    segment_->setSelectedSegmentIndex(1);
    // Set directly, so the kind agrees with the selected segment whether or not selecting it in
    // code raises the value-changed event.
    _pwdType = "2";
    _contentView->addSubview(segment_);

    auto background = pf::ImageView::withFrame({0, 80, w, h});
    background->setImage(image);
    _contentView->addSubview(background);

    struct Row {
        std::shared_ptr<pf::TextField>* field;
        double y;
        const char* placeholder;
        pf::ReturnKeyType returnKey;
    };
    // Each row points at the member that receives its field, so the loop both builds and stores
    // them. Only the last row has the done key, which textFieldShouldReturn takes as the wish to
    // confirm.
    const Row rows[] = {
        {&_oldPwd, 90, kPlaceholderOld, pf::ReturnKeyType::Next},
        {&_newPwd, 90 + h / 3, kPlaceholderNew, pf::ReturnKeyType::Next},
        {&_checkPwd, 90 + 2 * h / 3, kPlaceholderCheck, pf::ReturnKeyType::Done},
    };
    for (const Row& row : rows) {
        auto field = pf::TextField::withFrame({5, row.y, w, h / 3});
        field->setPlaceholder(row.placeholder);
        field->setReturnKeyType(row.returnKey);
        field->setSecureTextEntry(true);
        field->setKeyboardType(pf::KeyboardType::NumberPad);
        field->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(me));
        _contentView->addSubview(field);
        *row.field = field;
    }

    if (!_hideConfirmBtn) {
        confirmButton_ = pf::Button::buttonWithType(pf::ButtonType::RoundedRect);
        confirmButton_->setFrame({50, h + 120, w - 100, 50});
        confirmButton_->setTitle_forState(kConfirmTitle, pf::ControlStateNormal);
        confirmButton_->addTarget_action_forControlEvents(
            [weak](pf::Control&, const pf::TouchEvent*) {
                if (auto page = weak.lock()) page->modifyPwdConfirm();
            },
            pf::ControlEventTouchUpInside);
        _contentView->addSubview(confirmButton_);
        ZkConfigration::addRectToButton(*confirmButton_);
    }
    addSubview(_contentView);
}

void ZkTradePwdPage::layoutSubviews() {
    pf::View::layoutSubviews();
    const pf::Rect b = bounds();
    // A page from createPage has a zero frame at first; it is left alone until it has a real size.
    if (b.size.width == 0 || b.size.height == 0 || !_contentView) return;
    pf::Rect panel = _contentView->frame();
    // Centres the panel: a width of 1000 puts a 400 wide panel at 300. In a page only 300 wide the
    // result would be -50, so it is held at 0 and the left edge stays visible.
    panel.origin.x = std::max(0.0, (b.size.width - panel.size.width) / 2);
    panel.origin.y = 20;
    _contentView->setFrame(panel);
}

void ZkTradePwdPage::segmentAction(pf::SegmentedControl& control) {
    if (control.selectedSegmentIndex() == 0) {
        _pwdType = "1";
    } else if (control.selectedSegmentIndex() == 1) {
        _pwdType = "2";
    }
}

void ZkTradePwdPage::_alertResult(const std::string& text) {
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        kAlertTitle, text, {}, kAlertButton, {});
    alert->show();
}

// Returns true when the input may be sent, contrary to what the name suggests. The first failing
// check decides the message; only a mismatch wipes anything, namely the two new entries, while the
// current password stays typed.
bool ZkTradePwdPage::_invalidataInput() {
    const char* message = nullptr;
    if (_oldPwd->text().empty()) {
        message = kNoOld;
    } else if (_newPwd->text().empty()) {
        message = kNoNew;
    } else if (_checkPwd->text().empty()) {
        message = kNoCheck;
    } else if (_checkPwd->text() != _newPwd->text()) {
        message = kMismatch;
        zkpassword::wipeField(*_newPwd);
        zkpassword::wipeField(*_checkPwd);
    }
    if (!message) return true;
    _alertResult(message);
    return false;
}

void ZkTradePwdPage::modifyPwdConfirm() {
    if (_invalidataInput()) sendPwdModifyRequest();
}

void ZkTradePwdPage::sendPwdModifyRequest() {
    // Without a current user model the packet goes out with no fund account or branch set here.
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    _modifyPwdPacket = ZkTradeModifyPwdPacket::init();
    _modifyPwdPacket->setNewPassword(_newPwd->text());
    _modifyPwdPacket->setNewPasswordCheck(_checkPwd->text());
    _modifyPwdPacket->setPassword(_oldPwd->text());
    _modifyPwdPacket->setPasswordType(_pwdType);
    if (model) {
        _modifyPwdPacket->setFundAccount(model->account());
        _modifyPwdPacket->setBranchNo(model->branchNo());
    }
    auto event = ZkNetEvent::initWithPacketObject(_modifyPwdPacket.get());
    auto me = std::static_pointer_cast<ZkTradePwdPage>(pf::View::shared_from_this());
    if (!ZkNetworkController::sendRequest_Delegate(event, me)) {
        // Nothing went out: the user is told, and the fields keep what was typed.
        _alertResult(kNotConnected);
        return;
    }
    // Recorded only after a successful send. If "2" was sent and the user then moves the switch to
    // the fund password, _pwdType becomes "1" but the answer is still applied as "2".
    sentType_ = _pwdType;
}

void ZkTradePwdPage::emptyFields() {
    zkpassword::wipeField(*_oldPwd);
    zkpassword::wipeField(*_newPwd);
    zkpassword::wipeField(*_checkPwd);
}

bool ZkTradePwdPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // An error on the event itself is handled before any packet is read from it.
    if (event->getErrorNO() != 0) {
        const std::string info = event->getErrorInfo();
        _alertResult(info.empty() ? ZkTradePacket::kFailedAnswerInfo : info);
        emptyFields();
        return true;
    }
    // The answer is judged by every row: a failed row anywhere is a failure.
    _modifyPwdPacket = ZkTradeModifyPwdPacket::initWithEvent(*event);
    std::string message;
    if (_modifyPwdPacket->getErrorNO() != 0) {
        message = _modifyPwdPacket->getErrorInfo();
        if (message.empty()) message = ZkTradePacket::kFailedAnswerInfo;
    } else {
        // Must come before emptyFields, because the new password is read from its field here; the
        // other way round the session would be given a wiped text.
        if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
            model->takeChangedPassword(sentType_, _newPwd->text(), *_modifyPwdPacket);
        emptyFields();
        message = kSubmitted;
    }
    _alertResult(message);
    return true;
}

bool ZkTradePwdPage::textFieldShouldReturn(pf::TextField& textField) {
    // The else matters: once _newPwd has taken the focus it may count as editing, and a second
    // plain test would move straight on to _checkPwd.
    if (_oldPwd->isEditing()) {
        _newPwd->becomeFirstResponder();
    } else if (_newPwd->isEditing()) {
        _checkPwd->becomeFirstResponder();
    }
    if (textField.returnKeyType() == pf::ReturnKeyType::Done) {
        textField.resignFirstResponder();
        modifyPwdConfirm();
    }
    return true;
}
