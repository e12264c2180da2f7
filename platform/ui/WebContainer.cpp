/*
 * Hosts a web view that shows a start page from a bundle folder and lets its scripts call native
 * plug-ins. A script call arrives as JSON on a message channel, is checked by the address of its
 * frame and page, and then goes to the plug-in registered for its service, which runs the named
 * action. Loading the view connects the delegate, the channel and the bridge script before the
 * first page is requested. A process-wide filter, once installed, limits which addresses the web
 * view may open.
 */
#include "platform/ui/WebContainer.h"

#include <cstdio>
#include <filesystem>

#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Text.h"
#include "platform/ui/View.h"

namespace pf {

// In the web view's source, beside the engine.
void applyCookieAcceptPolicy(int policy);

bool WebPlugin::perform(const std::string& action, const Value::Array& arguments,
                        const Value::Dictionary& options) {
    auto it = actions_.find(action);
    if (it == actions_.end()) return false;
    // Running a copy matters because replacing the map entry would destroy the function while it
    // is still executing.
    auto run = it->second;  // the action may replace itself
    run(arguments, options);
    return true;
}

namespace {
bool& filterInstalled() {
    static bool installed = false;
    return installed;
}
}  // namespace

// The flag is shared by the whole process and is only ever switched on: the first call returns
// true, later ones false.
bool WebURLFilter::install() {
    if (filterInstalled()) return false;
    filterInstalled() = true;
    return true;
}

bool WebURLFilter::installed() {
    return filterInstalled();
}

bool WebURLFilter::allows(const std::string& url) {
    return WebView::isLocalAddress(url);
}

HTTPCookieStorage& HTTPCookieStorage::sharedHTTPCookieStorage() {
    static HTTPCookieStorage storage;
    return storage;
}

void HTTPCookieStorage::setCookieAcceptPolicy(AcceptPolicy policy) {
    policy_ = policy;
    // The policy crosses over as a plain number, so the enum's values must agree with what the
    // receiving function expects.
    applyCookieAcceptPolicy(static_cast<int>(policy));
}

// A null plug-in is ignored, and a second one under the same service replaces the first. The
// controller must already be owned by a shared_ptr, so this cannot be called from its constructor.
void WebContainerViewController::registerPlugin(const std::string& service,
                                                std::shared_ptr<WebPlugin> plugin) {
    if (!plugin) return;
    plugin->setViewController(
        std::static_pointer_cast<WebContainerViewController>(shared_from_this()));
    plugins_[service] = std::move(plugin);
}

std::shared_ptr<WebPlugin> WebContainerViewController::pluginNamed(
    const std::string& service) const {
    auto it = plugins_.find(service);
    return it == plugins_.end() ? nullptr : it->second;
}

namespace {
// A folder of the bundle with its links and ".." resolved; empty when it cannot be.
std::filesystem::path bundleFolder(const std::string& folder) {
    // With an error code, a failed resolution gives the empty path instead of an exception. The
    // weak form also accepts a folder whose last parts do not exist.
    std::error_code ec;
    auto dir = std::filesystem::weakly_canonical(
        std::filesystem::absolute(files::join(files::bundleDir(), folder)), ec);
    return ec ? std::filesystem::path() : dir;
}
}  // namespace

std::string WebContainerViewController::wwwFolderURL() const {
    std::string path = bundleFolder(wwwFolderName_).string();
    if (path.empty() || path.back() != '/') path += '/';
    return "file://" + path;
}

namespace {
// A page's own address, its query and fragment aside: a "www" inside a query proves nothing.
std::string pageAddress(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}
}  // namespace

// The address is kept without query and fragment, the same form pageMayUsePlugins compares. Add
// pages before the view loads: viewDidLoad reads this list once to decide where the bridge script
// goes.
void WebContainerViewController::addTrustedPage(const std::string& url) {
    std::string page = pageAddress(url);
    if (!page.empty()) trusted_.push_back(page);
}

bool WebContainerViewController::pageMayUsePlugins(const std::string& url) const {
    std::string page = pageAddress(url);
    if (page.find("/../") != std::string::npos) return false;
    if (page.rfind(wwwFolderURL(), 0) == 0) return true;
    for (const auto& trusted : trusted_) {
        // These pages must match in full; a longer address that merely begins with one does not
        // count.
        if (page == trusted) return true;
    }
    return false;
}

// Both the calling frame and the page around it must qualify. When the web view has no address to
// give, the frame's alone decides.
bool WebContainerViewController::frameMayUsePlugins(const std::string& frameURL) const {
    std::string page = webView_ ? webView_->url() : std::string();
    return pageMayUsePlugins(frameURL) && (page.empty() || pageMayUsePlugins(page));
}

std::string WebContainerViewController::startPageURL() const {
    return pageURLInFolder(wwwFolderName_, startPage_).value_or("");
}

// Splits "index.html?tab=2" into the file "index.html" and the query "tab=2", looks the file up
// inside the folder and puts the query back. Nothing is returned for an empty or absolute name, a
// folder that cannot be resolved, or a path that is missing or a directory.
std::optional<std::string> WebContainerViewController::pageURLInFolder(const std::string& folder,
                                                                       const std::string& page) {
    const auto q = page.find('?');
    const std::string file = page.substr(0, q);
    const std::string query = q == std::string::npos ? std::string() : page.substr(q + 1);
    if (file.empty() || file.front() == '/') return std::nullopt;
    const auto root = bundleFolder(folder);
    if (root.empty()) return std::nullopt;
    const auto path = files::pathInside(root.string(), file);
    if (!path || !files::exists(*path) || files::isDirectory(*path)) return std::nullopt;
    // A bare trailing "?" leaves an empty query and is dropped.
    return "file://" + *path + (query.empty() ? std::string() : "?" + query);
}

void WebContainerViewController::loadStartPage() {
    // Makes sure webView_ exists before it is used. When viewDidLoad calls this, the view is
    // already set and is simply returned.
    view();
    std::string url = startPageURL();
    if (url.empty()) {
        // The missing page's name comes from settings: shown as text in a page that may use the
        // plug-ins, so it must not become script.
        webView_->loadHTMLString_baseURL("<meta charset='utf-8'><body><p>页面不存在: " +
                                             text::escapeHtml(startPage_) + "</p></body>",
                                         wwwFolderURL());
        return;
    }
    webView_->loadRequest(url);
}

// A list that cannot be read gives an empty dictionary, so callers cannot tell it from an empty
// list.
Value::Dictionary WebContainerViewController::bundlePropertyList(const std::string& name) {
    auto dict = plist::readDictionary(files::join(files::bundleDir(), name + ".plist"));
    return dict ? *dict : Value::Dictionary{};
}

// Nothing is reported back to the page: a call that is refused, malformed or meant for an unknown
// service just ends here, and the result of perform is not used, so an unknown action passes
// silently too.
void WebContainerViewController::receiveScriptCall(const std::string& json,
                                                   const std::string& frameURL) {
    // The frame that posted is judged, and the page it sits in: an inner frame of a bundle page
    // ("data:", "about:srcdoc", a file elsewhere) is not the bundle's.
    if (!frameMayUsePlugins(frameURL)) {
        std::string page = webView_ ? webView_->url() : std::string();
        // Addresses are cut to 200 characters because a "data:" address can carry a whole
        // document.
        std::fprintf(stderr, "bridge call dropped: frame %s in page %s\n",
                     frameURL.substr(0, 200).c_str(), page.substr(0, 200).c_str());
        return;
    }
    auto parsed = json::parse(json);
    if (!parsed.ok() || !parsed.value.isDictionary()) return;
    const auto& call = parsed.value.asDictionary();
    // The explicit reference return type avoids copying the arguments; a key the page left out
    // reads as the null value.
    auto field = [&](const char* key) -> const Value& {
        auto it = call.find(key);
        return it == call.end() ? Value::null() : it->second;
    };
    // The local shared_ptr keeps the plug-in alive through perform even if the action registers
    // another one under the same service.
    auto plugin = pluginNamed(field("service").asText());
    if (!plugin) return;
    plugin->perform(field("action").asText(), field("args").asArray(),
                    field("options").asDictionary());
}

void WebContainerViewController::loadView() {
    ViewController::loadView();
    // The base loadView has just set the view, so this returns it without starting another load.
    auto root = ViewController::view();
    webView_ = WebView::withFrame(root->bounds());
    webView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->addSubview(webView_);
}

namespace {
// Passes the web view's events to the container without owning it. The container holds this object
// in forwarder_, so a strong pointer back would keep both alive for good.
class Forwarder : public WebViewDelegate {
public:
    explicit Forwarder(std::weak_ptr<Object> c) : container_(std::move(c)) {}
    bool webView_shouldStartLoadWithRequest_navigationType(WebView& w, const std::string& url,
                                                           WebViewNavigationType t) override {
        // The question without a source goes to the fuller one with an empty source, so both take
        // the same way to the container.
        return webView_shouldStartLoadWithRequest_navigationType_source(w, url, t, {});
    }
    bool webView_shouldStartLoadWithRequest_navigationType_source(
        WebView& w, const std::string& url, WebViewNavigationType t,
        const WebNavigationSource& source) override {
        auto c = get();
        // Once the container is gone nobody is left to object, and the load is allowed.
        return !c || c->webView_shouldStartLoadWithRequest_navigationType_source(w, url, t, source);
    }
    void webViewDidStartLoad(WebView& w) override {
        if (auto c = get()) c->webViewDidStartLoad(w);
    }
    void webViewDidFinishLoad(WebView& w) override {
        if (auto c = get()) c->webViewDidFinishLoad(w);
    }
    void webView_didFailLoadWithError(WebView& w, const WebError& e) override {
        if (auto c = get()) c->webView_didFailLoadWithError(w, e);
    }

private:
    std::shared_ptr<WebContainerViewController> get() const {
        // The unchecked cast holds because viewDidLoad, the only place that makes a Forwarder,
        // passes the container itself. An expired pointer gives null, which callers test.
        return std::static_pointer_cast<WebContainerViewController>(container_.lock());
    }
    std::weak_ptr<Object> container_;
};
}  // namespace

// The delegate, message handler and bridge script must be in place before loadStartPage, or the
// first page could run without them.
void WebContainerViewController::viewDidLoad() {
    forwarder_ = std::make_shared<Forwarder>(shared_from_this());
    webView_->setDelegate(forwarder_);
    std::string channel = kBridgeChannel;
    // The web view keeps the handler and the controller keeps the web view, so a strong capture
    // would close a cycle.
    std::weak_ptr<Object> weak = shared_from_this();
    webView_->addScriptMessageHandler(
        channel, [weak](const std::string& json, const std::string& frame) {
            if (auto c = std::static_pointer_cast<WebContainerViewController>(weak.lock()))
                c->receiveScriptCall(json, frame);
        });
    // Bundle pages, and bundle frames inside them, find the bridge before their own scripts run.
    std::vector<std::string> pages = {wwwFolderURL() + "*"};
    // The stored addresses have no query or fragment, so each needs three patterns: the bare page,
    // the page with any query, and the page with any fragment.
    for (const auto& page : trusted_) {
        pages.push_back(page);
        pages.push_back(page + "?*");
        pages.push_back(page + "#*");
    }
    // The object posted here has the keys receiveScriptCall reads. Service and action are turned
    // into strings, and missing arguments or options become an empty list or object.
    webView_->addUserScript(
        "window.nativeBridge = {exec: function (service, action, args, options) {"
        " window.webkit.messageHandlers." +
            channel +
            ".postMessage({service: String(service), action: String(action),"
            " args: args || [], options: options || {}}); }};",
        pages);
    loadStartPage();
}

// Until WebURLFilter::install has been called every address may load; afterwards the filter
// decides.
bool WebContainerViewController::webView_shouldStartLoadWithRequest_navigationType(
    WebView&, const std::string& url, WebViewNavigationType) {
    return !WebURLFilter::installed() || WebURLFilter::allows(url);
}

// The source is dropped and the simpler question asked, so the filter rule is kept in one place.
bool WebContainerViewController::webView_shouldStartLoadWithRequest_navigationType_source(
    WebView& webView, const std::string& url, WebViewNavigationType type,
    const WebNavigationSource&) {
    return webView_shouldStartLoadWithRequest_navigationType(webView, url, type);
}

void WebContainerViewController::webView_didFailLoadWithError(WebView&, const WebError&) {}

}  // namespace pf
