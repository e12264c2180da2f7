/*
 * Implements two kinds of native page filled by a web view. One kind borrows a container shared by
 * the pages of its type: showing such a page binds the container to it and moves the container's
 * view into it, so the page shown before has to take both back. The other kind owns its bridge
 * controller and web view. The registered creators choose kind, width and start page from the
 * configuration and the webUrl parameter. In both kinds a stock query from the web page runs
 * through a search service and returns as a script call.
 */
#include "hybrid/ZkHybirdPages.h"

#include <cstdlib>
#include <regex>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkPopPageView.h"
#include "frame/ZkViewController.h"
#include "platform/base/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

namespace {

// All four creators are registered under one class name and told apart by their selector, yet
// three of them return a ZkHybirdSubPage; only createWebInfoPage makes a ZkHybirdBasePage.
const ZkComponentClassRegistrar kTrader(ZkHybirdBasePage::kClassName,
                                        "createTraderPage:", &ZkHybirdBasePage::createTraderPage);
const ZkComponentClassRegistrar kResearch(ZkHybirdBasePage::kClassName, "createResearchPage:",
                                          &ZkHybirdBasePage::createResearchPage);
const ZkComponentClassRegistrar kWebInfo(ZkHybirdBasePage::kClassName, "createWebInfoPage:",
                                         &ZkHybirdBasePage::createWebInfoPage);
const ZkComponentClassRegistrar kCommon(ZkHybirdBasePage::kClassName, "createHybirdCommonWebPage:",
                                        &ZkHybirdBasePage::createHybirdCommonWebPage);

// Twelve characters long; localPage() and updateWithParams() cut off exactly that many, so a
// change here must be made there as well.
constexpr const char* kLocalhost = "localhost://";

std::string configOr(const char* key, const char* fallback) {
    auto v = ZkConfigration::readConfigTextWithKey(key);
    return v && !v->empty() ? *v : std::string(fallback);
}

std::string webUrlOf(const pf::Value& params) {
    if (!params.isDictionary()) return {};
    auto it = params.asDictionary().find("webUrl");
    return it != params.asDictionary().end() && it->second.isText() ? it->second.asText()
                                                                    : std::string();
}

// "localhost://x/y.html" names "./x/y.html" of the web folder.
std::string localPage(const std::string& url) {
    // Call only after isLocalhost(): substr(12) throws on a shorter text and would cut into
    // another kind of URL.
    return "./" + url.substr(12);
}

bool isLocalhost(const std::string& url) {
    return url.rfind(kLocalhost, 0) == 0;
}

// A page of a shared container at its creation frame (the frame the page stack gives it next).
std::shared_ptr<ZkHybirdSubPage> subPage(int type, double width, const std::string& start) {
    auto page = ZkHybirdSubPage::initWithFrame({0, 0, width, 660});
    // The type comes first because container() picks the shared container by it.
    page->setType(type);
    page->showContainerWithStartPage(start);
    return page;
}

// Routes the web view's calls of a base page to it.
class BasePageWebDelegate : public pf::WebViewDelegate {
public:
    explicit BasePageWebDelegate(std::weak_ptr<HybridBridgeMainViewController> bridge)
        : bridge_(std::move(bridge)) {}
    bool webView_shouldStartLoadWithRequest_navigationType(pf::WebView& w, const std::string& url,
                                                           pf::WebViewNavigationType t) override {
        return webView_shouldStartLoadWithRequest_navigationType_source(w, url, t, {});
    }
    bool webView_shouldStartLoadWithRequest_navigationType_source(
        pf::WebView& w, const std::string& url, pf::WebViewNavigationType t,
        const pf::WebNavigationSource& source) override {
        auto b = bridge_.lock();
        if (!b) return true;
        // linkDecision() is asked first and its answer is final, a refusal included, since the
        // test is for the presence of a decision, not its value. Only without one does the bridge
        // decide.
        if (auto decision = ZkHybridControl::linkDecision(*b, url, source)) return *decision;
        return b->webView_shouldStartLoadWithRequest_navigationType(w, url, t);
    }
    void webViewDidStartLoad(pf::WebView& w) override {
        if (auto b = bridge_.lock()) b->webViewDidStartLoad(w);
    }
    void webViewDidFinishLoad(pf::WebView& w) override {
        if (auto b = bridge_.lock()) b->webViewDidFinishLoad(w);
    }
    void webView_didFailLoadWithError(pf::WebView& w, const pf::WebError& e) override {
        if (auto b = bridge_.lock()) b->webView_didFailLoadWithError(w, e);
    }

private:
    std::weak_ptr<HybridBridgeMainViewController> bridge_;
};

}  // namespace

// ---- The code search of a page ----

ZkHybridStockQuery::ZkHybridStockQuery(std::weak_ptr<ZkCodeSearchServiceDelegate> delegate)
    : service_(ZkCodeSearchService::init()) {
    service_->setDelegate(std::move(delegate));
    service_->setHaveHotKeyResult(false);
    service_->setSearchMarketType(0);
}

ZkHybridStockQuery::~ZkHybridStockQuery() {
    // Others can hold the service through service(), so it may outlive this object and must not go
    // on calling the delegate.
    service_->setDelegate({});
}

// Expects an array of "market,text" and, optionally, a callback name. For ["002,6005",
// "showStocks"] the callback becomes showStocks, the market type 2 and the search text 6005. Input
// of another shape ends without a search.
void ZkHybridStockQuery::queryStockInfo(const pf::Value& arguments) {
    // Cleared first, so that a query without a callback falls back to getSearchStockInfo rather
    // than to the name from the query before.
    callback_.reset();
    if (!arguments.isArray() || arguments.asArray().empty()) return;
    const auto& args = arguments.asArray();
    if (args.size() == 2 && args[1].isText()) callback_ = args[1].asText();
    if (!args[0].isText() || args[0].asText().empty()) return;
    auto parts = pf::text::split(args[0].asText(), ",");
    if (parts.size() != 2) return;
    static const std::regex kMarket("^(([1-9.]\\d*)|0|00|000|002)(\\.\\d{1,9})?$",
                                    std::regex::icase);
    // strtol stops at the point, so 1.5 selects market type 1. A market that does not match leaves
    // the type as it was set before.
    if (std::regex_match(parts[0], kMarket))
        service_->setSearchMarketType(
            static_cast<int32_t>(std::strtol(parts[0].c_str(), nullptr, 10)));
    service_->searchWithText(parts[1]);
}

std::optional<std::string> ZkHybridStockQuery::answerScript(const ZkSearchResults& results) const {
    return ZkHybridControl::callbackScript(callback_.value_or("getSearchStockInfo"),
                                           ZkCodeSearchService::jsonStringWithArray(results));
}

// ---- The page of a shared container ----

std::shared_ptr<ZkHybirdSubPage> ZkHybirdSubPage::initWithFrame(const pf::Rect& frame) {
    // The search needs a weak pointer to the page, which exists only once a shared_ptr owns it. A
    // page constructed without this factory has no query_, and queryStockInfo() would dereference
    // null.
    auto page = std::make_shared<ZkHybirdSubPage>(frame);
    page->query_ = std::make_unique<ZkHybridStockQuery>(
        std::static_pointer_cast<ZkCodeSearchServiceDelegate>(page));
    return page;
}

ZkHybirdSubPage::~ZkHybirdSubPage() {
    // The binding goes with the page it names (it names this page when it names none alive).
    auto c = container();
    if (c && !c->boundPage()) c->setPageInfo_path({}, "");
}

std::shared_ptr<ZkHybridControl> ZkHybirdSubPage::container() const {
    auto& manager = ZkHybirdManager::sharedManager();
    return type_ == 0 ? manager.hybirdctrl() : manager.hybirdctrlTwo();
}

void ZkHybirdSubPage::showContainerWithStartPage(const std::string& path) {
    startPage_ = path;
    // The former holder must be read before takeContainer() overwrites the binding. A page that
    // already holds the container keeps the previousHolder_ it has rather than recording itself.
    auto holder = std::dynamic_pointer_cast<ZkHybirdSubPage>(container()->boundPage());
    if (holder.get() != this) previousHolder_ = holder;
    takeContainer();
}

bool ZkHybirdSubPage::showsContainer() const {
    // Binding and showing are separate: the container can be bound to this page while its view
    // sits in another parent, so the view's actual parent is checked.
    auto bridge = container()->getBridgeMainViewController();
    return bridge->isViewLoaded() && bridge->view()->superview().get() == this;
}

void ZkHybirdSubPage::takeContainer() {
    auto c = container();
    auto self =
        std::static_pointer_cast<ZkHybirdSubPage>(static_cast<pf::View*>(this)->shared_from_this());
    // Bind, resize, then move the view. The page that held the container before notices the loss
    // at its next display, from boundPage() and showsContainer().
    c->setPageInfo_path(std::static_pointer_cast<ZkHybridBoundPage>(self), startPage_);
    c->setHybridControlFrame({0, 0, frame().size.width, frame().size.height});
    setHybridView(c->getBridgeMainViewController()->view());
}

void ZkHybirdSubPage::setHybridView(const std::shared_ptr<pf::View>& view) {
    if (!view) return;
    view->setFrame({0, 0, frame().size.width, frame().size.height});
    view->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    addSubview(view);
}

void ZkHybirdSubPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // Only the page that shows the container may resize it; a covered page laid out again would
    // otherwise change the view inside the page on top.
    if (showsContainer())
        container()->setHybridControlFrame({0, 0, frame.size.width, frame.size.height});
}

void ZkHybirdSubPage::displayDetailPage_andTitle(const std::string& url, const std::string& title) {
    auto message = ZkMessage::create(2028);
    message->params()["contentTitle"] = pf::Value(title);
    message->params()["webUrl"] = pf::Value(url);
    ZkMessageCenter::postMessage(message);
}

void ZkHybirdSubPage::openHtmlPage(const pf::Value& options) {
    ZkHybridControl::openHtmlPageWithOptions(options);
}

void ZkHybirdSubPage::forward(const pf::Value& target) {
    ZkHybridControl::forwardToTarget(target);
}

void ZkHybirdSubPage::queryStockInfo(const pf::Value& arguments) {
    query_->queryStockInfo(arguments);
}

void ZkHybirdSubPage::searchResultWithArray(const ZkSearchResults& results) {
    if (auto script = query_->answerScript(results))
        container()->setsearchResultWithNSString(*script);
}

void ZkHybirdSubPage::componentDidDisplay() {
    // The cast makes both pointers refer to the same base subobject. If page A is covered by page
    // B of the same type, B is bound; when A displays again the test fails, so A takes the
    // container back and then reloads it.
    const bool bound = container()->boundPage().get() == static_cast<ZkHybridBoundPage*>(this);
    if (!bound || !showsContainer()) takeContainer();
    container()->reloadWebPage();
    showCloseButtonInPopUp();
}

void ZkHybirdSubPage::componentDidDisappear() {
    // Leaving a pop-up: the page the pop-up covered shows its container again.
    auto previous = previousHolder_.lock();
    // The container goes back only if the earlier page still exists, this page still shows the
    // view, and the earlier page is in a window. A page outside a window takes the container
    // itself in componentDidDisplay().
    if (!previous || !showsContainer() || !previous->window()) return;
    previous->takeContainer();
    previous->container()->reloadWebPage();
}

bool ZkHybirdSubPage::hasLeftItsStart() const {
    auto c = container();
    return !showsContainer() || c->startPage() != startPage_ ||
           !c->getBridgeMainViewController()->showsStartPage();
}

void ZkHybirdSubPage::showCloseButtonInPopUp() {
    // 1 is the status set in the constructor; createHybirdCommonWebPage() sets 2 and so gets past
    // this test.
    if (navigationStatus() == 1) return;
    bool popped = false;
    for (auto v = superview(); v && !popped; v = v->superview())
        popped = std::dynamic_pointer_cast<ZkPopPageView>(v) != nullptr;
    if (!popped) {
        // The same page can be shown outside a pop-up later, so a button from an earlier display
        // is removed.
        navigationItem()->setRightBarButtonItem(nullptr);
        return;
    }
    // A plain title (the bar's 返回 image points back, which 关闭 does not), held clear of the
    // box's rounded corner beside it.
    auto close = pf::Button::buttonWithType(pf::ButtonType::Custom);
    close->setFrame({0, 0, kCloseWidth, kCloseHeight});
    close->setTitle_forState("关闭", pf::ControlStateNormal);
    close->setTitleColor_forState(pf::Color::white(0.75), pf::ControlStateHighlighted);
    close->setIdentifier(kCloseIdentifier);
    // The holder is 50 + 10 = 60 wide with the button at x 0, which leaves the 10 free on the
    // right.
    auto holder = pf::View::withFrame({0, 0, kCloseWidth + kCloseInset, kCloseHeight});
    holder->addSubview(close);
    close->addTarget_action_forControlEvents(
        static_cast<pf::View*>(this)->weak_from_this(),
        [](pf::Control&, const pf::TouchEvent*) {
            ZkViewController::sharedManager()->dismissPopViews();
        },
        pf::ControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(pf::BarButtonItem::withCustomView(holder));
}

// ---- The page with a web view of its own ----

std::shared_ptr<ZkHybirdBasePage> ZkHybirdBasePage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkHybirdBasePage>(frame);
    pf::HTTPCookieStorage::sharedHTTPCookieStorage().setCookieAcceptPolicy(
        pf::HTTPCookieStorage::AcceptPolicy::Always);
    pf::WebURLFilter::install();
    page->bridge_ = HybridBridgeMainViewController::create();
    page->bridge_->setH2cDelegate(std::static_pointer_cast<HybridH2cDelegate>(page));
    page->delegate_ = std::static_pointer_cast<Client2HybridDelegate>(page->bridge_);
    page->bridge_->setSplashViewWithImage("hybird_bgd");
    page->query_ = std::make_unique<ZkHybridStockQuery>(
        std::static_pointer_cast<ZkCodeSearchServiceDelegate>(page));
    page->webDelegate_ = std::make_shared<BasePageWebDelegate>(page->bridge_);
    return page;
}

ZkHybirdBasePage::~ZkHybirdBasePage() {
    if (bridge_) {
        // bridgeController() hands out shared ownership, so the bridge can outlive the page and
        // must forget it first.
        bridge_->setH2cDelegate({});
        if (bridge_->webView()) bridge_->webView()->setDelegate({});
    }
}

std::shared_ptr<pf::Object> ZkHybirdBasePage::createTraderPage(const pf::Value& params) {
    std::string start =
        configOr("web_url_trader_pad", "./html/trader/trader_a.html?id=1001&modelId=10");
    std::string url = webUrlOf(params);
    if (isLocalhost(url)) start = localPage(url);
    auto page = subPage(0, 280, start);
    page->setIdentifier("hybrid-trader");
    return page;
}

std::shared_ptr<pf::Object> ZkHybirdBasePage::createResearchPage(const pf::Value& params) {
    std::string start =
        configOr("web_url_research_pad", "./html/research/research_b.html?id=2001&modelId=20");
    std::string url = webUrlOf(params);
    if (isLocalhost(url)) start = localPage(url);
    auto page = subPage(0, 280, start);
    page->setIdentifier("hybrid-research");
    return page;
}

std::shared_ptr<pf::Object> ZkHybirdBasePage::createWebInfoPage(const pf::Value& params) {
    std::string start = configOr("web_url_info", kWebInfoStartPage);
    std::string url = webUrlOf(params);
    if (isLocalhost(url)) start = localPage(url);
    auto page = initWithFrame({0, 0, 280, 660});
    page->setIdentifier("hybrid-info");
    page->setStartPage(start);
    return page;
}

std::shared_ptr<pf::Object> ZkHybirdBasePage::createHybirdCommonWebPage(const pf::Value& params) {
    std::string start =
        configOr("web_url_research_pad", "./html/trader/trader_a.html?id=1001&modelId=10");
    std::string url = webUrlOf(params);
    if (!url.empty()) start = isLocalhost(url) ? localPage(url) : url;
    // Type 1 uses the second container, so this page can open over a trader or research page
    // without taking the one shown there.
    auto page = subPage(1, 1024, start);
    page->setIdentifier("hybrid-common");
    // Opened over another page or in a pop-up: a bar with its title, and 返回 or 关闭 there.
    page->setNavigationStatus(2);
    std::string title;
    if (params.isDictionary()) {
        auto it = params.asDictionary().find("contentTitle");
        if (it != params.asDictionary().end() && it->second.isText()) title = it->second.asText();
    }
    page->setTitle(title.empty() ? std::string("浏览") : title);
    return page;
}

void ZkHybirdBasePage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    if (bridge_ && bridge_->isViewLoaded())
        bridge_->view()->setFrame({0, 0, frame.size.width, frame.size.height});
}

void ZkHybirdBasePage::setStartPage(const std::string& path) {
    if (path.empty()) return;
    // Folder and start page are in place before view() is asked for; the web delegate follows
    // after it, once there is a web view to give it to.
    bridge_->setWwwFolderName("www");
    bridge_->setStartPage(path);
    auto view = bridge_->view();
    view->setFrame({0, 0, frame().size.width, frame().size.height});
    if (auto web = bridge_->webView()) web->setDelegate(webDelegate_);
    addSubview(view);
}

void ZkHybirdBasePage::componentDidDisplay() {
    // A page still at its start is not reloaded and so keeps its state, unlike ZkHybirdSubPage,
    // which reloads at each display.
    if (hasLeftItsStart()) bridge_->reloadStartPage();
}

bool ZkHybirdBasePage::hasLeftItsStart() const {
    return bridge_ && bridge_->isViewLoaded() && !bridge_->showsStartPage();
}

void ZkHybirdBasePage::updateWithParams(const pf::Value& params) {
    std::string start = configOr("web_url_research_pad", "./html/research/index.html");
    std::string url = webUrlOf(params);
    if (!url.empty()) start = isLocalhost(url) ? url.substr(12) : url;
    auto resolved = ZkHybridControl::pathForResource_folderName(start, bridge_->wwwFolderName());
    auto web = bridge_->webView();
    if (resolved && web) web->loadRequest(*resolved);
}

bool ZkHybirdBasePage::answersHybridAction(const std::string& action) const {
    // Each name listed has an override in this class; an action added to one must be added to the
    // other.
    return action == "openHtmlPage" || action == "forward" || action == "getClientInfo" ||
           action == "queryStockInfo" || action == "getConfigParam" || action == "setConfigParam" ||
           action == "requestData" || action == "setTitle";
}

void ZkHybirdBasePage::setTitle(const pf::Value& value) {
    // The qualifier is needed: unqualified lookup would stop at this class's own overload for
    // pf::Value.
    if (value.isText()) ZkViewPage::setTitle(value.asText());
}

void ZkHybirdBasePage::openHtmlPage(const pf::Value& options) {
    ZkHybridControl::openHtmlPageWithOptions(options);
}

void ZkHybirdBasePage::forward(const pf::Value& target) {
    ZkHybridControl::forwardToTarget(target);
}

void ZkHybirdBasePage::getClientInfo(const pf::Value& value) {
    ZkHybridControl::getClientInfoIn(bridge_->webView(), value);
}

void ZkHybirdBasePage::queryStockInfo(const pf::Value& arguments) {
    query_->queryStockInfo(arguments);
}

void ZkHybirdBasePage::getConfigParam(const pf::Value& value) {
    ZkHybridControl::getConfigParamIn(bridge_->webView(), value);
}

void ZkHybirdBasePage::setConfigParam(const pf::Value& value) {
    ZkHybridControl::setConfigParamIn(bridge_->webView(), value);
}

void ZkHybirdBasePage::requestData(const pf::Value& value) {
    ZkHybridControl::requestDataIn(bridge_->webView(), value);
}

void ZkHybirdBasePage::searchResultWithArray(const ZkSearchResults& results) {
    if (auto script = query_->answerScript(results))
        ZkHybridControl::evaluateIn(bridge_->webView(), *script);
}
