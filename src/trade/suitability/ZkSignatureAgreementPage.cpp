/*
 * Shows the agreement text from the settings beside a check box and a signing button, and turns a
 * press of that button into one request to the counter. The page is built in steps: first the
 * views, then the paragraphs as stacked labels, then the layout. The button's state follows from
 * the check box and the signed flag together. A request leaves behind its event id and account,
 * and the answer with that id either reports a refusal or stores "1" under that account's key. The
 * login side writes the same keys through recordRights, and the page reads them when it is built.
 */
#include "trade/suitability/ZkSignatureAgreementPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"
#include "trade/packets/ZkCustomerAccountPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Runs during static initialisation, so the component factory can make the page by class name
// without any caller naming the type.
const ZkComponentClassRegistrar kRegistrar(ZkSignatureAgreementPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkSignatureAgreementPage::createPage);

using zktrade::session;

// A missing session and a session without an account both give an empty string, so callers need
// only one test.
std::string currentAccount() {
    auto model = session();
    return model ? model->account().value_or("") : std::string();
}

// An absent setting reads the same as an empty one; recordRights relies on this to skip an
// unconfigured right.
std::string setting(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

}  // namespace

ZkSignatureAgreementPage::ZkSignatureAgreementPage(const pf::Rect& frame) : ZkViewPage(frame) {}

// The destructor body runs before the members are destroyed, so the page leaves the listeners
// while it is still whole.
ZkSignatureAgreementPage::~ZkSignatureAgreementPage() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

// Account "1001" gives "etc_agreement_rights-1001". Reading, the login's record and the signing
// answer all build the key here; another format would leave the states already stored unread.
std::string ZkSignatureAgreementPage::signedKeyFor(const std::string& account) {
    return std::string(kKeyRights) + "-" + account;
}

bool ZkSignatureAgreementPage::storedSignedFor(const std::string& account) {
    auto stored = ZkConfigration::readConfigTextWithKey(signedKeyFor(account));
    // The plain key is asked only when the account has no entry of its own. A stored "0" is an
    // entry, so a plain "1" does not override it.
    if (!stored) stored = ZkConfigration::readConfigTextWithKey(kKeyRights);
    return stored && *stored == "1";
}

// Looks for the tag as a substring of the rights: with tag "e", rights "aeg" store "1" and rights
// "ab" store "0". The entry is overwritten each time, so a "1" stored by a signing lasts only
// until a login whose rights lack the tag.
void ZkSignatureAgreementPage::recordRights(const std::string& account,
                                            const std::optional<std::string>& rights) {
    const std::string tag = setting(kKeyRightTag);
    // An empty tag must stop here, because find("") succeeds in any string and would record every
    // customer with a rights column as signed.
    if (tag.empty() || account.empty()) return;
    // Without the rights column the customer holds none of them.
    ZkConfigration::writeConfigWithKey_WithValue(
        signedKeyFor(account),
        pf::Value(rights && rights->find(tag) != std::string::npos ? "1" : "0"));
}

// Never returns an empty list: absent or empty text is replaced by kNoText, and text without a
// separator comes back as one paragraph. Text of blanks alone is not replaced; it is trimmed to a
// single empty paragraph.
std::vector<std::string> ZkSignatureAgreementPage::paragraphsOf(
    const std::optional<std::string>& text) {
    std::string all = text && !text->empty() ? *text : std::string(kNoText);
    all = pf::text::trim(all);
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        // The separator is a backslash followed by the letter n, two characters as typed in the
        // settings, not a line break.
        const size_t at = all.find("\\n", start);
        if (at == std::string::npos) {
            out.push_back(all.substr(start));
            break;
        }
        out.push_back(all.substr(start, at - start));
        // Steps over both separator characters. For ab\ncd the separator is at 2, so "ab" is
        // stored and the search goes on from 4 with "cd". Two separators in a row give an empty
        // paragraph between them.
        start = at + 2;
    }
    return out;
}

std::shared_ptr<ZkSignatureAgreementPage> ZkSignatureAgreementPage::initWithFrame(
    const pf::Rect& frame) {
    // The shared pointer must exist before initView, which asks the page for it. setFrame comes
    // last because it places nothing until the views are there.
    auto page = std::make_shared<ZkSignatureAgreementPage>(frame);
    page->initView();
    page->_contentArray = paragraphsOf(ZkConfigration::readConfigTextWithKey(kKeyDetails));
    page->_displayContent();
    page->setFrame(frame);
    return page;
}

std::shared_ptr<pf::Object> ZkSignatureAgreementPage::createPage(const pf::Value&) {
    auto page = initWithFrame(ZkTradeFuncPageMaker::detailFrame());
    page->setMenuStatus(2);
    page->setNavigationStatus(0);
    return std::static_pointer_cast<pf::View>(page);
}

void ZkSignatureAgreementPage::initView() {
    auto self = std::static_pointer_cast<ZkSignatureAgreementPage>(
        static_cast<pf::View*>(this)->shared_from_this());
    // The page owns the button and the button keeps the action, so a strong pointer captured there
    // would keep the page alive for ever. The check box gets its delegate weakly too.
    std::weak_ptr<ZkSignatureAgreementPage> weak = self;
    auto hint = [&](const std::string& title) {
        auto label = pf::Label::withFrame({});
        label->setText(title);
        label->setFont(ZkConfigration::systemFontOfSize(16));
        label->setTextColor(ZkConfigration::uiColorFromString("#373737"));
        label->setBackgroundColor(pf::Color::clear());
        addSubview(label);
        return label;
    };
    _contentView = pf::ScrollView::withFrame({});
    _contentView->setBackgroundColor(pf::Color::clear());
    addSubview(_contentView);
    _statusHint = hint("业务状态:");
    // Signed is the state of the customer now logged in, never of another on this device.
    _isSigned = storedSignedFor(currentAccount());
    _statusLabel = hint(_isSigned ? kSigned : kUnsigned);
    _checkBox = ZkCheckBoxWidgets::initWithFrame({});
    _checkBox->setDeletegate(std::weak_ptr<ZkCheckBoxWidgetsDelegate>(self));
    addSubview(_checkBox);
    _checkBoxLabel = hint("我以阅读协议内容，并认可各条款的约定，自愿承担责任。");
    _checkBoxLabel->setNumberOfLines(2);
    _confirmButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmButton->setTitle_forState("签署协议", pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn2"),
                                                pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn1"),
                                                pf::ControlStateHighlighted);
    _confirmButton->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    _confirmButton->setIdentifier("agreement-sign");
    _confirmButton->addTarget_action_forControlEvents(
        self,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->confirmPressed();
        },
        pf::ControlEventTouchUpInside);
    addSubview(_confirmButton);
    // Needs the check box, the button and the signed flag, so it must stay after all three are
    // set.
    updateButton();
}

void ZkSignatureAgreementPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // Guards a call made before initView has created the views. The positions below are fixed and
    // do not depend on the frame's size.
    if (!_contentView) return;
    _contentView->setFrame({105, 70, 520, 350});
    _statusHint->setFrame({105, 25, 80, 30});
    _statusLabel->setFrame({190, 25, 80, 30});
    _checkBox->setFrame({105, 436, 25, 25});
    _checkBoxLabel->setFrame({130, 422, 500, 50});
    _confirmButton->setFrame({119, 475, 500, 30});
}

void ZkSignatureAgreementPage::_displayContent() {
    _contentView->setScrollEnabled(true);
    if (_contentArray.empty()) return;
    const pf::Font font = pf::Font::systemFontOfSize(15);
    double y = 0;
    for (const std::string& paragraph : _contentArray) {
        auto label = pf::Label::withFrame({});
        label->setUserInteractionEnabled(false);
        label->setTextColor(pf::Color::black());
        label->setBackgroundColor(pf::Color::clear());
        label->setNumberOfLines(0);
        label->setTextAlignment(pf::TextAlignment::Left);
        label->setLineBreakMode(pf::LineBreakMode::CharWrap);
        label->setFont(font);
        label->setText(paragraph);
        // Measured at the width without a height limit: a short paragraph keeps its line.
        const double height = pf::textmetrics::sizeWithFont_constrainedToSize(
                                  paragraph, font, {500, 0}, pf::LineBreakMode::WordWrap)
                                  .height;
        label->setFrame({10, y, 500, height});
        _contentView->addSubview(label);
        // Drops the fraction so that the next label starts on a whole coordinate: 0 + 17.9 gives
        // 17.
        y = static_cast<double>(static_cast<long long>(y + height));
    }
    // The width equals that of the scroll view in setFrame, so the text scrolls only vertically;
    // 30 is left free below the last paragraph.
    _contentView->setContentSize({520, y + 30});
}

// Once the agreement is signed the button stays disabled, whatever the check box says. Call this
// after each change of either input.
void ZkSignatureAgreementPage::updateButton() {
    const bool on = _checkBox->isChecked() && !_isSigned;
    _confirmButton->setEnabled(on);
    _confirmButton->setTitleColor_forState(on ? pf::Color::black() : pf::Color::white(0.5),
                                           pf::ControlStateNormal);
}

void ZkSignatureAgreementPage::onCheckBoxClick(ZkCheckBoxWidgets&) {
    updateButton();
}

void ZkSignatureAgreementPage::confirmPressed() {
    sendAddAuthorityRequest();
}

void ZkSignatureAgreementPage::sendAddAuthorityRequest() {
    // One signing at a time: a second press while it is on its way sends nothing.
    if (pending_ || _isSigned) return;
    auto packet = ZkCustomerAddAuthority::init();
    if (auto model = session()) model->setLoginInfoToPacket(*packet);
    packet->setClientRights(setting(kKeyRightTag));
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // Set before the send, so the id is already known when an answer is matched against it.
    pending_ = event->getEventID();
    // Kept from the moment of sending, since another customer may be logged in when the answer
    // comes and the signature belongs to the one who sent it.
    pendingAccount_ = currentAccount();
    if (!sendRequest_Delegate(event)) {
        // No answer will clear the id after a failed send, and the guard at the top would then
        // block every further press.
        pending_.reset();
        ZkConfigration::MessageBox(ZkTradePacket::kFailedAnswerInfo);
    }
}

bool ZkSignatureAgreementPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Events that do not carry the awaited id are passed over without touching the page, as is a
    // null event.
    if (!event || !pending_ || event->getEventID() != *pending_) return true;
    // Cleared before the answer is judged, so that the customer can press again after a refusal.
    pending_.reset();
    auto answer = ZkCustomerAddAuthority::initWithEvent(*event);
    // A refusal in the envelope or in the body signs nothing.
    if (answer->isFailure()) {
        std::string info = answer->getErrorInfo();
        // A refusal without a text of its own still gets a message.
        ZkConfigration::MessageBox(info.empty() ? ZkTradePacket::kFailedAnswerInfo : info);
        return false;
    }
    ZkConfigration::MessageBox(kDone);
    ZkConfigration::writeConfigWithKey_WithValue(signedKeyFor(pendingAccount_), pf::Value("1"));
    // Must precede updateButton, which reads the flag to disable the button.
    _isSigned = true;
    updateButton();
    _statusLabel->setText(kSigned);
    return true;
}
