/*
 * Builds the agreement panel and puts it on screen for an order page. displayAgreementWithTag is
 * the way in: it stops if signing is forbidden, picks the agreement through agreementOf and
 * agreementKeyOf, builds the panel with initWithFrame, hands it to the root controller's modal
 * view and then loads it as an address or as text. Button presses travel back through a weakly
 * held delegate, and the panel stays up until dismissAgreement clears the modal layer.
 */
#include "trade/stock/ZkAgreementDisplayView.h"

#include "config/ZkConfigration.h"
#include "frame/ZkNavigationBar.h"
#include "frame/ZkViewController.h"
#include "platform/base/Files.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/WebView.h"

namespace {

constexpr double kBarHeight = 49;
constexpr double kStripHeight = 50;
constexpr double kButtonWidth = 200;
constexpr double kButtonHeight = 40;

std::shared_ptr<pf::Button> makeButton(const std::string& title) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setTitle_forState(title, pf::ControlStateNormal);
    button->setTitleColor_forState(pf::Color::white(1), pf::ControlStateNormal);
    button->setBackgroundImage_forState(
        ZkConfigration::getImgFile(ZkAgreementDisplayView::kButtonImage), pf::ControlStateNormal);
    button->setBackgroundImage_forState(
        ZkConfigration::getImgFile(ZkAgreementDisplayView::kButtonHighlightedImage),
        pf::ControlStateHighlighted);
    return button;
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty: an empty string is found at
// each position, and the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// Sets the frame only and leaves the subview pointers null; initWithFrame is what gives a usable
// panel.
ZkAgreementDisplayView::ZkAgreementDisplayView(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<ZkAgreementDisplayView> ZkAgreementDisplayView::initWithFrame(
    const pf::Rect& frame) {
    auto view = std::make_shared<ZkAgreementDisplayView>(frame);
    view->setBackgroundColor(pf::Color::white(1));

    view->_naviBar = ZkNavigationBar::initWithFrame({});
    view->_naviBar->pushNavigationItem_animated(std::make_shared<pf::NavigationItem>(kTitle),
                                                false);
    view->addSubview(view->_naviBar);

    view->_webView = pf::WebView::withFrame({});
    view->_webView->setScalesPageToFit(true);
    view->_webView->setBackgroundColor(pf::Color::clear());
    view->_webView->setOpaque(false);
    view->addSubview(view->_webView);

    // The view owns its buttons and the buttons keep these closures, so a strong capture would
    // form a cycle and the panel would not be freed. The pointer locked inside a closure also
    // keeps the panel alive while the delegate dismisses it in the middle of the press.
    std::weak_ptr<ZkAgreementDisplayView> weak = view;
    view->_confirmButton = makeButton(kConfirmTitle);
    view->_confirmButton->addTarget_action_forControlEvents(
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->_confirmButtonPressed();
        },
        pf::ControlEventTouchUpInside);
    view->addSubview(view->_confirmButton);

    view->_cancelButton = makeButton(kCancelTitle);
    view->_cancelButton->addTarget_action_forControlEvents(
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto self = weak.lock()) self->_cancelButtonPressed();
        },
        pf::ControlEventTouchUpInside);
    view->addSubview(view->_cancelButton);

    // The subviews were created with empty frames, and the frame given to the constructor did not
    // pass through the setFrame override, so the first layout has to be asked for here.
    view->layOut();
    return view;
}

// The base class has to store the frame first, because layOut reads it back through frame().
void ZkAgreementDisplayView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    layOut();
}

// The null checks cover a view made by the constructor alone, whose setFrame still arrives here.
void ZkAgreementDisplayView::layOut() {
    const double w = frame().width();
    const double h = frame().height();
    if (_naviBar) _naviBar->setFrame({0, 0, w, kBarHeight});
    if (_webView) _webView->setFrame({0, kBarHeight, w, h - kBarHeight - kStripHeight});
    // Centres each button in its half of the width. For the 840 x 660 panel inHalf is (420 - 200)
    // / 2 = 110, so the buttons start at 110 and 530; they stand at 615 and end at 655, inside the
    // strip that runs from 610 to 660.
    const double inHalf = (w / 2 - kButtonWidth) / 2;
    const double y = h - 45;
    if (_confirmButton) _confirmButton->setFrame({inHalf, y, kButtonWidth, kButtonHeight});
    if (_cancelButton) _cancelButton->setFrame({w / 2 + inHalf, y, kButtonWidth, kButtonHeight});
}

// The first pass turns real line feeds into paragraphs, the second the two characters backslash
// and n, which a one-line configuration value can hold. Either way "a", break, "b" becomes
// "a<p>b".
std::string ZkAgreementDisplayView::htmlOfContent(const std::string& text) {
    std::string body = text;
    replaceAll(body, "\n", "<p>");
    replaceAll(body, "\\n", "<p>");
    return "<html><head><style>body{margin:20px;color:#000000;font-family:Helvetica;"
           "font-size:14px;line-height:30px;}</style></head><body>" +
           body + "</body></html>";
}

void ZkAgreementDisplayView::loadContent(const std::string& text) {
    // Relative references in the text resolve to the application's resources.
    std::string base = "file://" + pf::files::bundleDir();
    if (base.empty() || base.back() != '/') base += '/';
    _webView->loadHTMLString_baseURL(htmlOfContent(text), base);
}

void ZkAgreementDisplayView::loadUrl(const std::string& url) {
    _webView->loadRequest(url);
}

void ZkAgreementDisplayView::_confirmButtonPressed() {
    if (auto delegate = _delegate.lock()) delegate->onButtonConfirm(*this);
}

void ZkAgreementDisplayView::_cancelButtonPressed() {
    if (auto delegate = _delegate.lock()) delegate->onButtonCancel(*this);
}

std::string ZkAgreementDisplayView::agreementKeyOf(int tag, int32_t codeType) {
    // Only the high byte of the low 16 bits counts: 0x1101 masks to 0x1100 and takes the Shanghai
    // keys, while 0x1201 masks to 0x1200 and, like any other value, takes the Shenzhen ones.
    const bool shanghai = (static_cast<uint16_t>(codeType) & 0xFF00) == 0x1100;
    if (tag == kTagRiskWarning) return shanghai ? kKeyRiskWarningSh : kKeyRiskWarningSz;
    return shanghai ? kKeyDelistingSh : kKeyDelistingSz;
}

std::string ZkAgreementDisplayView::agreementOf(int tag, int32_t codeType) {
    auto value = ZkConfigration::readConfigTextWithKey(agreementKeyOf(tag, codeType));
    if (!value || value->empty()) return kDefaultText;
    return *value;
}

std::shared_ptr<ZkAgreementDisplayView> ZkAgreementDisplayView::displayAgreementWithTag(
    int tag, int32_t codeType, std::weak_ptr<ZkAgreementDisplayViewDelegate> delegate) {
    // Any non-empty value forbids signing, even "0", because the value is itself the alert's
    // message. The caller has to take the null result as a stop.
    if (auto forbidden = ZkConfigration::readConfigTextWithKey(kKeyForbiddenSign);
        forbidden && !forbidden->empty()) {
        auto alert =
            pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
                kForbiddenTitle, *forbidden, {}, kForbiddenButton, {});
        alert->show();
        return nullptr;
    }
    const std::string agreement = agreementOf(tag, codeType);
    auto panel = initWithFrame(kPanelFrame);
    panel->layer().borderWidth = 1;
    panel->setNeedsDisplay();
    auto root = ZkViewController::sharedManager();
    root->modelView()->addSubview(panel);
    panel->setTag(tag);
    panel->setDelegate(std::move(delegate));
    root->presentModelView();
    // Case-sensitive, as the product writes its addresses.
    if (agreement.rfind("http", 0) == 0) {
        // Searching from position 0 can match only at the start, so http and https addresses both
        // come here, while a text that mentions an address further on is shown as text.
        panel->loadUrl(agreement);
    } else {
        panel->loadContent(agreement);
    }
    return panel;
}

// Acts on the shared modal layer and not on a given panel, so whatever that layer holds goes with
// it.
void ZkAgreementDisplayView::dismissAgreement() {
    auto root = ZkViewController::sharedManager();
    root->dismissModelView();
    root->cleanModelView();
}
