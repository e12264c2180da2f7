/*
 * Shows one web address in a web view above a pair of history buttons, and offers itself to the
 * component factory under two creators. Setting an address merely records it and marks the content
 * as not loaded; the request goes out in componentWillDisplay, so an address set while the page is
 * showing waits for the next such call. When a load finishes, the web view's delegate tells the
 * page, which enables each button according to the web view's history.
 */
#include "home/ZkWebPage.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkWebPage::kClassName, ZkWebPage::kCreator,
                                           &ZkWebPage::createPage);
const ZkComponentClassRegistrar kTestRegistrar(ZkWebPage::kClassName,
                                               "createTestPage:", &ZkWebPage::createTestPage);

// The web view's delegate, handing its news to the page.
class WebDelegate : public pf::WebViewDelegate {
public:
    // The page owns this delegate, so the link back is weak; a strong one would form a cycle and
    // neither would be freed.
    explicit WebDelegate(std::weak_ptr<ZkWebPage> page) : page_(std::move(page)) {}
    void webViewDidFinishLoad(pf::WebView& webView) override {
        if (auto page = page_.lock()) page->webViewDidFinishLoad(webView);
    }

private:
    std::weak_ptr<ZkWebPage> page_;
};

}  // namespace

ZkWebPage::ZkWebPage(const pf::Rect& frame) : ZkViewPage(frame) {
    setNavigationStatus(2);
    setMenuStatus(2);
    setPageCacheType(1);
}

// The views are built after construction because build() calls shared_from_this(), which works
// only once a shared_ptr owns the page.
std::shared_ptr<ZkWebPage> ZkWebPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkWebPage>(frame);
    page->build();
    return page;
}

void ZkWebPage::build() {
    webView_ = pf::WebView::withFrame({0, 0, 1024, kButtonTop - kButtonGap});
    webView_->setScalesPageToFit(true);
    std::weak_ptr<ZkWebPage> weak =
        std::static_pointer_cast<ZkWebPage>(static_cast<pf::View*>(this)->shared_from_this());
    webDelegate_ = std::make_shared<WebDelegate>(weak);
    webView_->setDelegate(webDelegate_);
    addSubview(webView_);
    // Both buttons share this recipe and differ in frame, title and the member function they run.
    // The handler holds the page weakly, since the page owns the button that holds the handler,
    // and a tap after the page is gone does nothing.
    auto makeButton = [&](const pf::Rect& frame, const char* title, void (ZkWebPage::*action)()) {
        auto button = pf::Button::buttonWithType(pf::ButtonType::RoundedRect);
        button->setFrame(frame);
        button->setTitle_forState(title, pf::ControlStateNormal);
        button->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_e"),
                                            pf::ControlStateNormal);
        button->addTarget_action_forControlEvents(
            weak,
            [weak, action](pf::Control&, const pf::TouchEvent*) {
                if (auto me = weak.lock()) ((*me).*action)();
            },
            pf::ControlEventTouchUpInside);
        ZkConfigration::addRectToButton(*button);
        addSubview(button);
        return button;
    };
    backBtn_ = makeButton({442, kButtonTop, kButtonWidth, kButtonHeight}, "后退", &ZkWebPage::back);
    forwardBtn_ =
        makeButton({532, kButtonTop, kButtonWidth, kButtonHeight}, "前进", &ZkWebPage::forward);
    setTitle(kDefaultTitle);
    contentLoaded_ = false;
}

// The page stack gives the page what is left below its navigation bar, less the menu bar where
// that shows: the buttons keep to the page's bottom, centred, and the web view takes the rest.
void ZkWebPage::layoutSubviews() {
    ZkViewPage::layoutSubviews();
    const pf::Rect b = bounds();
    // The row stays at 612 while the page is tall enough, else it sits 4 points above the bottom.
    // A height of 748 gives min(612, 712) = 612; a height of 600 gives 564. Below a height of 40
    // the web view's height would turn negative, hence the max with zero.
    const double top = std::min<double>(kButtonTop, b.height() - kButtonHeight - kButtonGap);
    const double middle = std::floor(b.width() / 2);
    webView_->setFrame({0, 0, b.width(), std::max(0.0, top - kButtonGap)});
    // The pair with its 40-point gap is centred: for a width of 1024 the middle is 512 and the
    // buttons start at 442 and 532, the same places build() gives them.
    backBtn_->setFrame({middle - 70, top, kButtonWidth, kButtonHeight});
    forwardBtn_->setFrame({middle + 20, top, kButtonWidth, kButtonHeight});
}

std::shared_ptr<ZkWebPage> ZkWebPage::createPage(const pf::Value& params) {
    auto page = initWithFrame({0, 0, 1024, 748});
    if (params.isDictionary()) {
        // A missing or non-text address leaves requestURL_ empty, and the page then displays
        // without loading anything.
        auto it = params.asDictionary().find(kParamUrl);
        if (it != params.asDictionary().end() && it->second.isText())
            page->setRequestURL(it->second.asText());
    }
    return page;
}

std::shared_ptr<ZkWebPage> ZkWebPage::createTestPage(const pf::Value&) {
    auto page = initWithFrame({0, 0, 1024, 748});
    page->setRequestURL(kTestAddress);
    return page;
}

void ZkWebPage::setRequestURL(const std::string& url) {
    // Setting the same address again keeps contentLoaded_, so showing the page once more does not
    // reload it.
    if (url == requestURL_) return;
    requestURL_ = url;
    contentLoaded_ = false;
}

void ZkWebPage::componentWillDisplay() {
    if (contentLoaded_ || requestURL_.empty()) return;
    webView_->loadRequest(requestURL_);
    // Set as soon as the request is handed over, not when the load ends, so displaying the page
    // again during a load does not start a second one.
    contentLoaded_ = true;
}

void ZkWebPage::webViewDidFinishLoad(pf::WebView& webView) {
    backBtn_->setEnabled(webView.canGoBack());
    forwardBtn_->setEnabled(webView.canGoForward());
}

void ZkWebPage::back() {
    webView_->goBack();
}

void ZkWebPage::forward() {
    webView_->goForward();
}
