/*
 * Builds the bill confirmation view and passes the customer's choice on to its delegate. The
 * creator with a page text runs build, which lays out the bar, the web view and the two buttons
 * and then loads the page; the creator with only a frame leaves all of these null. Both buttons
 * end in tell, which turns the flag bound to each one into onBillConfirm or onBillExit.
 */
#include "trade/session/ZkFutsBillWidgets.h"

#include "config/ZkConfigration.h"
#include "frame/ZkNavigationBar.h"
#include "platform/base/Files.h"
#include "platform/ui/Button.h"

ZkFutsBillWidgets::ZkFutsBillWidgets(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<ZkFutsBillWidgets> ZkFutsBillWidgets::initWithPrams_AndFrame(
    const std::string& pageText, const pf::Rect& frame) {
    auto view = std::make_shared<ZkFutsBillWidgets>(frame);
    view->build(pageText);
    return view;
}

std::shared_ptr<ZkFutsBillWidgets> ZkFutsBillWidgets::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkFutsBillWidgets>(frame);
}

std::string ZkFutsBillWidgets::bundleBaseURL() {
    std::string base = "file://" + pf::files::bundleDir();
    if (base.back() != '/') base += '/';
    return base;
}

// Meant to run once per view, since another call would add a second set of subviews over the
// first. Positions are fixed and ignore the view's own frame: the bar ends at 49, the page at 49 +
// 629 = 678, and the buttons start at 689.
void ZkFutsBillWidgets::build(const std::string& pageText) {
    pageText_ = pageText;
    navigationBar_ = ZkNavigationBar::initWithFrame({0, 0, 1024, 49});
    navigationBar_->pushNavigationItem_animated(std::make_shared<pf::NavigationItem>(kTitle),
                                                false);
    addSubview(navigationBar_);

    webView_ = pf::WebView::withFrame({0, 49, 1024, 629});
    webView_->setDelegate(webDelegate_);
    webView_->setScalesPageToFit(true);
    webView_->setBackgroundColor(pf::Color::clear());
    webView_->setOpaque(false);
    addSubview(webView_);
    webView_->loadHTMLString_baseURL(pageText_, bundleBaseURL());

    auto button = [&](const char* title, double x, bool confirm) {
        auto b = pf::Button::buttonWithType(pf::ButtonType::Custom);
        b->setFrame({x, 689, 200, 40});
        b->setTitle_forState(title, pf::ControlStateNormal);
        b->setTitleColor_forState(pf::Color::white(1.0), pf::ControlStateNormal);
        b->titleLabel()->setFont(pf::Font::systemFontOfSize(16));
        b->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn2"),
                                       pf::ControlStateNormal);
        b->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn1"),
                                       pf::ControlStateHighlighted);
        // The buttons live inside the view, so the view outlives their actions.
        b->addTarget_action_forControlEvents(
            [this, confirm](pf::Control&, const pf::TouchEvent*) { tell(confirm); },
            pf::ControlEventTouchUpInside);
        addSubview(b);
        return b;
    };
    confirmButton_ = button(kConfirm, 176, true);
    cancelButton_ = button(kCancel, 668, false);
}

void ZkFutsBillWidgets::setButtonsEnabled(bool enabled) {
    // The buttons are null in a view made by initWithFrame, so each is tested first.
    for (auto* b : {&confirmButton_, &cancelButton_})
        if (*b) (*b)->setEnabled(enabled);
}

void ZkFutsBillWidgets::tell(bool confirm) {
    auto delegate = delegate_.lock();
    // The delegate is held weakly; once it is gone a press does nothing.
    if (!delegate) return;
    // Held across the call: the delegate may take the view down.
    auto keep = shared_from_this();
    if (confirm) {
        delegate->onBillConfirm(*this);
    } else {
        delegate->onBillExit(*this);
    }
}
