/*
 * Shows one document by one of three routes: an address not ending in ".html" goes straight to the
 * web view, a local file is read at once, and a page from a local server arrives later through the
 * loader. Creating the page only stores title and address; loading waits for getWebViewContent,
 * run on display or update, and each new load first cancels the one before.
 */
#include "service/ZkWebPageDetailPage.h"

#include <cstdio>

#include "frame/ZkComponentFactory.h"
#include "platform/base/Files.h"

namespace {

// Registration happens during static initialization and nothing else here names this object, so
// this unit must be linked in for it to take effect.
const ZkComponentClassRegistrar kRegistrar(ZkWebPageDetailPage::kClassName,
                                           ZkWebPageDetailPage::kCreator,
                                           &ZkWebPageDetailPage::createWebPageDetailPage);

std::string textOf(const pf::Value& params, const char* key) {
    if (!params.isDictionary()) return {};
    auto it = params.asDictionary().find(key);
    return it != params.asDictionary().end() && it->second.isText() ? it->second.asText()
                                                                    : std::string();
}

// The size test comes first because size() - 5 would wrap for a shorter string and make compare
// throw. Case and query matter: "a.HTML" and "a.html?x=1" both fail.
bool endsWithHtml(const std::string& url) {
    return url.size() >= 5 && url.compare(url.size() - 5, 5, ".html") == 0;
}

}  // namespace

std::shared_ptr<ZkWebPageDetailPage> ZkWebPageDetailPage::init() {
    auto page = std::make_shared<ZkWebPageDetailPage>(pf::Rect{});
    page->makeWebView({1, 0, 838, 610});
    return page;
}

std::shared_ptr<ZkWebPageDetailPage> ZkWebPageDetailPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkWebPageDetailPage>(frame);
    page->makeWebView({0, 0, frame.size.width, frame.size.height});
    return page;
}

ZkWebPageDetailPage::~ZkWebPageDetailPage() {
    if (loader_) loader_->cancel();
}

void ZkWebPageDetailPage::makeWebView(const pf::Rect& frame) {
    webView_ = pf::WebView::withFrame(frame);
    webView_->setScalesPageToFit(true);
    addSubview(webView_);
}

void ZkWebPageDetailPage::showTitle(const std::string& title) {
    shownTitle_ = title;
    setTitle(title);
}

std::shared_ptr<ZkWebPageDetailPage> ZkWebPageDetailPage::createWebPageDetailPage(
    const pf::Value& params) {
    auto page = init();
    if (params.isDictionary()) {
        page->setContentTitle(textOf(params, "contentTitle"));
        page->setUrl(textOf(params, "url"));
    }
    page->showTitle(page->contentTitle());
    return page;
}

void ZkWebPageDetailPage::updateWithParams(const pf::Value& params) {
    if (!params.isDictionary()) return;
    showTitle(textOf(params, "contentTitle"));
    setUrl(textOf(params, "url"));
    getWebViewContent();
}

void ZkWebPageDetailPage::getWebViewContent() {
    // Comes before the empty check, so clearing the address also stops a running load.
    if (loader_) {
        loader_->cancel();
        loader_.reset();
    }
    if (url_.empty()) return;
    if (!endsWithHtml(url_)) {
        webView_->loadRequest(url_);
        return;
    }
    std::string base = url_;
    // Uses a copy of the address, as url_ may change before a reply comes. The page is captured as
    // a raw pointer, so a late caller must first check that it still exists.
    auto show = [this, base](const pf::Bytes& data) {
        webView_->loadData_MIMEType_textEncodingName_baseURL(data, "text/html", "GBK", base);
    };
    if (url_.rfind("file://", 0) == 0 || url_.rfind("/", 0) == 0) {
        // A file is read only where a web view may load it: inside the web folder.
        const auto path = pf::WebView::fileInFolder(url_.front() == '/' ? "file://" + url_ : url_);
        if (!path) {
            std::fprintf(stderr, "web page not read: %s\n", url_.substr(0, 300).c_str());
            return;
        }
        if (auto data = pf::files::readAll(*path)) show(*data);
        return;
    }
    // Only this machine's servers are read; any other address gives the empty page.
    if ((url_.rfind("http://", 0) == 0 || url_.rfind("https://", 0) == 0) &&
        pf::WebView::isLocalAddress(url_)) {
        loader_ = pf::net::UrlLoader::create();
        pf::net::UrlRequest request;
        request.url = url_;
        // Needs a page owned by a shared pointer, as both init functions provide; otherwise
        // shared_from_this throws. Holding it weakly keeps a pending request from prolonging the
        // page's life.
        std::weak_ptr<pf::Object> weak = shared_from_this();
        loader_->load(request, [weak, show](const pf::net::UrlResponse& response) {
            if (!weak.lock() || !response.ok()) return;
            show(response.body);
        });
    }
}
