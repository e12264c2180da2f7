/*
 * Shows a form with the old, the new and the repeated new password, checks it, sends the change
 * and reports the answer. A press on confirm or the Done key runs modifyPwdConfirm, then
 * _invalidataInput, then _submit; the answer comes back through onNetResponse. _submit leaves the
 * sent password and its type in sentPassword_ and sentType_, so the answer is matched with what
 * was sent and not with what the form holds by then. The margin page shares all of this and
 * replaces just the two packet hooks, _newPacket and _answerPacket.
 */
#include "trade/stock/ZkPassWordModifyPage.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "trade/packets/ZkMarginLoginOrderPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "trade/stock/ZkPasswordText.h"

namespace {

// The panel's picture when the style has none, so the form stays usable.
constexpr pf::Size kFallbackPanel{635, 150};

// What depends on the kind of password: the three field hints and the type code sent to the
// counter.
struct Kind {
    const char* oldPlaceholder;
    const char* newPlaceholder;
    const char* checkPlaceholder;
    const char* passwordType;
};
// The index is the page's type, and the code sent is one higher: type 1 is the trade password and
// sends "2", the one code for which the session takes over the new password. Reordering the rows
// would break that pairing.
const Kind kKinds[] = {
    {"请输入当前资金密码", "请输入新的资金密码", "请确认新的资金密码", "1"},
    {"请输入当前交易密码", "请输入新的交易密码", "请确认新的交易密码", "2"},
    {"请输入当前通讯密码", "请输入新的通讯密码", "请确认新的通讯密码", "3"},
};
// Null for a type outside 0 to 2. setType then leaves the placeholders as they are, and _submit
// sends no password type.
const Kind* kindOf(int32_t type) {
    return type >= 0 && type < 3 ? &kKinds[type] : nullptr;
}

using zkpassword::wipe;
using zkpassword::wipeField;

bool isEmpty(const pf::TextField& field) {
    return field.text().empty();
}

// Works for any packet type with these setters, so the stock and margin requests are filled alike.
// The login stamp has to come first: the setters below it overwrite what it wrote, and in the
// reverse order the session's values would win over the typed ones.
template <class Packet>
std::shared_ptr<ZkTradePacket> fill(const ZkPassWordModifyPage::Request& r) {
    auto packet = std::make_shared<Packet>();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    packet->setNewPassword(r.newPassword);
    // The current password replaces the session's stored one that the stamp wrote.
    packet->setPassword(r.oldPassword);
    packet->setOldPassword(r.oldPassword);
    packet->setNewPasswordCheck(r.checkPassword);
    packet->setFundAccount(r.fundAccount);
    packet->setBranchNo(r.branchNo);
    // Without a known type the column is left out altogether.
    if (r.passwordType) packet->setPasswordType(r.passwordType);
    return packet;
}

// These two constants do their work by being constructed: each ties a class name to a factory that
// builds the page. The factory ignores its argument and starts from an empty frame, so the panel
// gets its place later, in layoutSubviews.
const ZkComponentClassRegistrar kStockRegistrar(ZkPassWordModifyPage::kClassName,
                                                "initWithNibName:bundle:", [](const pf::Value&) {
                                                    return std::static_pointer_cast<pf::Object>(
                                                        ZkPassWordModifyPage::initWithFrame({}));
                                                });
const ZkComponentClassRegistrar kMarginRegistrar(
    ZkMarginPassWordModifyPage::kClassName, "initWithNibName:bundle:", [](const pf::Value&) {
        return std::static_pointer_cast<pf::Object>(ZkMarginPassWordModifyPage::initWithFrame({}));
    });

}  // namespace

ZkPassWordModifyPage::ZkPassWordModifyPage(const pf::Rect& frame) : ZkViewPage(frame) {}

// Passwords must not outlive the page in memory, so both the typed ones and the last sent one are
// wiped. The fields are null if _createView did not run.
ZkPassWordModifyPage::~ZkPassWordModifyPage() {
    for (auto* field : {&_oldPwdField, &_newPwdField, &_checkPwdField}) {
        if (*field) wipeField(**field);
    }
    wipe(sentPassword_);
}

// _createView cannot move into the constructor: it calls self(), which works only once a shared
// pointer owns the page.
std::shared_ptr<ZkPassWordModifyPage> ZkPassWordModifyPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkPassWordModifyPage>(frame);
    page->_createView();
    return page;
}

// The shared_from_this of pf::View yields a view pointer, so it is cast back down to the page.
std::shared_ptr<ZkPassWordModifyPage> ZkPassWordModifyPage::self() {
    return std::static_pointer_cast<ZkPassWordModifyPage>(pf::View::shared_from_this());
}

// Sizes the form from the background picture. With the 635 x 150 fallback the rows are 50 high at
// 0, 50 and 100, and the content view is 220 high, which holds the buttons from 163 to 203. The
// buttons have fixed positions, chosen for a width of 635: 27.5 is left free on either side and 20
// between them.
void ZkPassWordModifyPage::_createView() {
    auto image = ZkConfigration::getImgFile(kBackgroundImage);
    const pf::Size size = image ? image->size() : kFallbackPanel;
    const double w = size.width;
    const double h = size.height;
    _contentView = pf::View::withFrame({0, 0, w, h + 70});
    addSubview(_contentView);
    _pwdImageView = pf::ImageView::withFrame({0, 0, w, h});
    _pwdImageView->setImage(image);
    _contentView->addSubview(_pwdImageView);

    const double row = std::floor(h / 3);
    // The label and field entries point at the page's own members, so the loop below stores each
    // new view straight into its member.
    struct RowSpec {
        std::shared_ptr<pf::Label>* label;
        const char* labelText;
        std::shared_ptr<pf::TextField>* field;
        const char* placeholder;
        pf::ReturnKeyType returnKey;
        const char* identifier;
    };
    const RowSpec rows[] = {
        {&_oldPwdLabel, kLabelOld, &_oldPwdField, kPlaceholderOld, pf::ReturnKeyType::Next,
         "password-old"},
        {&_newPwdLabel, kLabelNew, &_newPwdField, kPlaceholderNew, pf::ReturnKeyType::Next,
         "password-new"},
        {&_checkPwdLabel, kLabelCheck, &_checkPwdField, kPlaceholderCheck, pf::ReturnKeyType::Done,
         "password-check"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const double y = static_cast<double>(i) * row;
        *rows[i].label = _generalHintLabel({5, y, 60, row}, rows[i].labelText);
        *rows[i].field =
            _generalTextField({130, y, w - 135, row}, rows[i].placeholder, rows[i].returnKey);
        (*rows[i].field)->setIdentifier(rows[i].identifier);
    }

    // The page keeps the buttons and they keep the closures, so a strong pointer here would hold
    // the page alive for good and its destructor would not wipe the passwords.
    std::weak_ptr<ZkPassWordModifyPage> weak = self();
    confirmButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    confirmButton_->setFrame({27.5, 163, 280, 40});
    confirmButton_->setIdentifier("password-confirm");
    confirmButton_->setTitle_forState(kConfirmTitle, pf::ControlStateNormal);
    confirmButton_->setBackgroundImage_forState(ZkConfigration::getImgFile(kConfirmImage),
                                                pf::ControlStateNormal);
    confirmButton_->addTarget_action_forControlEvents(
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->modifyPwdConfirm();
        },
        pf::ControlEventTouchUpInside);
    _contentView->addSubview(confirmButton_);

    resetButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    resetButton_->setFrame({327.5, 163, 280, 40});
    resetButton_->setIdentifier("password-reset");
    resetButton_->setTitle_forState(kResetTitle, pf::ControlStateNormal);
    resetButton_->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    resetButton_->setBackgroundImage_forState(ZkConfigration::getImgFile(kResetImage),
                                              pf::ControlStateNormal);
    resetButton_->addTarget_action_forControlEvents(
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_reset();
        },
        pf::ControlEventTouchUpInside);
    _contentView->addSubview(resetButton_);
}

// Needs _contentView to exist already, and makes the page the field's delegate, which is how the
// return key reaches textFieldShouldReturn.
std::shared_ptr<pf::TextField> ZkPassWordModifyPage::_generalTextField(
    const pf::Rect& frame, const std::string& placeholder, pf::ReturnKeyType returnKey) {
    auto field = pf::TextField::withFrame(frame);
    field->setDelegate(std::static_pointer_cast<pf::TextFieldDelegate>(self()));
    field->setSecureTextEntry(true);
    field->setKeyboardType(pf::KeyboardType::NumberPad);
    field->setReturnKeyType(returnKey);
    field->setFont(ZkConfigration::systemFontOfSize(14));
    field->setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    field->setPlaceholder(placeholder);
    _contentView->addSubview(field);
    return field;
}

std::shared_ptr<pf::Label> ZkPassWordModifyPage::_generalHintLabel(const pf::Rect& frame,
                                                                   const std::string& text) {
    auto label = pf::Label::withFrame(frame);
    label->setText(text);
    label->setTextAlignment(pf::TextAlignment::Right);
    label->setFont(ZkConfigration::systemFontOfSize(14));
    label->setBackgroundColor(pf::Color::clear());
    _contentView->addSubview(label);
    return label;
}

void ZkPassWordModifyPage::layoutSubviews() {
    ZkViewPage::layoutSubviews();
    const pf::Rect b = bounds();
    // An empty size comes before the page has been given its real frame; centring on it would be
    // meaningless.
    if (b.size.width == 0 || b.size.height == 0 || !_contentView) return;
    pf::Rect panel = _contentView->frame();
    // Whole points keep the panel from a fractional position: a width of 1000 and a panel of 635
    // give 182, not 182.5. On a page narrower than the panel the result would be negative, so it
    // is held at 0.
    panel.origin.x = std::max(0.0, std::floor((b.size.width - panel.size.width) / 2));
    panel.origin.y = 30;
    _contentView->setFrame(panel);
}

// The type is kept even when there is no panel, and _submit reads it when the request is made.
// Changing it while an answer is awaited does no harm to that answer, which is judged by
// sentType_.
void ZkPassWordModifyPage::setType(int32_t type) {
    _type = type;
    if (!_oldPwdField) return;  // made without its panel
    _oldPwdField->becomeFirstResponder();
    if (const Kind* kind = kindOf(type)) {
        _oldPwdField->setPlaceholder(kind->oldPlaceholder);
        _newPwdField->setPlaceholder(kind->newPlaceholder);
        _checkPwdField->setPlaceholder(kind->checkPlaceholder);
    }
}

void ZkPassWordModifyPage::_reset() {
    if (!_oldPwdField) return;
    wipeField(*_oldPwdField);
    wipeField(*_newPwdField);
    wipeField(*_checkPwdField);
}

// Uses the fields without a null check, so a caller has to make sure the panel was built, as
// modifyPwdConfirm does.
void ZkPassWordModifyPage::_resignTextField() {
    for (const auto& field : {_oldPwdField, _newPwdField, _checkPwdField}) {
        if (field->isEditing()) field->resignFirstResponder();
    }
}

// Returns true when the input is good, the opposite of what the name suggests. The first failing
// check decides the message, and the empty checks come first so that the comparisons see real
// text. With old "1111", new "2222" and check "2223" the mismatch is reported, the new and check
// fields are wiped, and the old password stays so it need not be typed again.
bool ZkPassWordModifyPage::_invalidataInput() {
    const char* message = nullptr;
    bool emptyNew = false;
    if (isEmpty(*_oldPwdField)) {
        message = kNoOld;
    } else if (isEmpty(*_newPwdField)) {
        message = kNoNew;
    } else if (isEmpty(*_checkPwdField)) {
        message = kNoCheck;
    } else if (_checkPwdField->text() != _newPwdField->text()) {
        message = kMismatch;
        emptyNew = true;
    } else if (_newPwdField->text() == _oldPwdField->text()) {
        message = kSameAsOld;
        emptyNew = true;
    }
    if (!message) return true;
    if (emptyNew) {
        wipeField(*_newPwdField);
        wipeField(*_checkPwdField);
    }
    ZkConfigration::MessageBox(message);
    return false;
}

// The checks stand between the button and the network: _submit itself does not look at the fields'
// contents.
void ZkPassWordModifyPage::modifyPwdConfirm() {
    if (!_oldPwdField) return;
    _resignTextField();
    if (_invalidataInput()) _submit();
}

// Virtual, so that _submit can stay the same for both pages; an override must go together with one
// of _answerPacket, which reads the reply to this packet.
std::shared_ptr<ZkTradePacket> ZkPassWordModifyPage::_newPacket(const Request& request) const {
    return fill<ZkSecuUserModifyPasswordPacket>(request);
}

std::shared_ptr<ZkTradePacket> ZkPassWordModifyPage::_answerPacket(const ZkNetEvent& event) const {
    return ZkSecuUserModifyPasswordPacket::initWithEvent(event);
}

// Order matters here. The packet is filled before the request's copies are wiped, and
// sentPassword_ takes the new password before that copy goes, since onNetResponse needs it to
// update the session.
void ZkPassWordModifyPage::_submit() {
    Request request;
    request.newPassword = _newPwdField->text();
    request.oldPassword = _oldPwdField->text();
    request.checkPassword = _checkPwdField->text();
    if (const Kind* kind = kindOf(_type)) request.passwordType = kind->passwordType;
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels()) {
        request.fundAccount = model->account();
        request.branchNo = model->branchNo();
    }
    auto packet = _newPacket(request);
    // A password left from an earlier request is wiped before the assignment replaces it.
    wipe(sentPassword_);
    sentPassword_ = request.newPassword;
    wipe(request.newPassword);
    wipe(request.oldPassword);
    wipe(request.checkPassword);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    if (!sendRequest_Delegate(event)) {
        // Nothing went out: the user is told, and the fields keep what was typed.
        ZkConfigration::MessageBox(kNotConnected);
        return;
    }
    // Set only after the request was accepted for sending, so a request that did not go out leaves
    // no type of its own behind.
    sentType_ = request.passwordType;
}

// Three outcomes, each ending in a message. An error in the envelope clears the form; a refusal by
// the counter shows its text and keeps what was typed; a success offers the new password to the
// session, then wipes and clears. A missing event or a page without its panel is ignored, and the
// result is true throughout.
bool ZkPassWordModifyPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event || !_oldPwdField) return true;
    // Copied out first, because the member is cleared before any branch can return.
    const std::optional<std::string> sentType = sentType_;
    // One answer per request: a second answer finds nothing to take.
    sentType_.reset();
    if (event->getErrorNO() != 0) {
        const std::string info = event->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? ZkTradePacket::kFailedAnswerInfo : info);
        _reset();
        return true;
    }
    auto answer = _answerPacket(*event);
    std::string message;
    if (answer->isFailure()) {
        message = answer->getErrorInfo();
        if (message.empty()) message = ZkTradePacket::kFailedAnswerInfo;
    } else {
        // Every later request carries the trade password; a fund or communication password is
        // asked for on its own, so the session keeps its password for those.
        if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
            model->takeChangedPassword(sentType, sentPassword_, *answer);
        // Has to follow takeChangedPassword, which still reads this value; wiped earlier, the
        // session would be offered a destroyed password.
        wipe(sentPassword_);
        _reset();
        message = submittedText();
    }
    ZkConfigration::MessageBox(message);
    return true;
}

bool ZkPassWordModifyPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField&, pf::Range, const std::string&) {
    return true;
}

// The else matters: once the focus has moved from the old to the new field, a second separate test
// would find the new field editing and skip on to the check field. Only the check field was made
// with the Done key, so return there submits the form just as the confirm button does.
bool ZkPassWordModifyPage::textFieldShouldReturn(pf::TextField& textField) {
    if (_oldPwdField->isEditing()) {
        _newPwdField->becomeFirstResponder();
    } else if (_newPwdField->isEditing()) {
        _checkPwdField->becomeFirstResponder();
    }
    if (textField.returnKeyType() == pf::ReturnKeyType::Done) {
        textField.resignFirstResponder();
        modifyPwdConfirm();
    }
    return true;
}

// ---- The margin twin

std::shared_ptr<ZkMarginPassWordModifyPage> ZkMarginPassWordModifyPage::initWithFrame(
    const pf::Rect& frame) {
    // The inherited initWithFrame would make a stock page, so the margin page needs its own.
    // _createView is run here too, after ownership by the shared pointer is in place.
    auto page = std::make_shared<ZkMarginPassWordModifyPage>(frame);
    page->_createView();
    return page;
}

std::shared_ptr<ZkTradePacket> ZkMarginPassWordModifyPage::_newPacket(
    const Request& request) const {
    return fill<ZkMarginChangeUserPwdPacket>(request);
}

// Has to read the same packet type that _newPacket sends.
std::shared_ptr<ZkTradePacket> ZkMarginPassWordModifyPage::_answerPacket(
    const ZkNetEvent& event) const {
    return ZkMarginChangeUserPwdPacket::initWithEvent(event);
}
