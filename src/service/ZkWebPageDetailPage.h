#pragma once

#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/net/UrlLoader.h"
#include "platform/ui/WebView.h"

// One document in a web view under a page title. Documents ending in ".html" are read whole and
// shown as GBK text with their own address as base; other addresses load as they are.
class ZkWebPageDetailPage : public ZkViewPage {
public:
    static constexpr const char* kClassName = "ZkWebPageDetailPage";
    static constexpr const char* kCreator = "createWebPageDetailPage:";

    static std::shared_ptr<ZkWebPageDetailPage> init();
    static std::shared_ptr<ZkWebPageDetailPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkWebPageDetailPage> createWebPageDetailPage(const pf::Value& params);
    explicit ZkWebPageDetailPage(const pf::Rect& frame) : ZkViewPage(frame) {}
    ~ZkWebPageDetailPage() override;
    std::string className() const override { return kClassName; }

    const std::string& contentTitle() const { return contentTitle_; }
    void setContentTitle(const std::string& t) { contentTitle_ = t; }
    const std::string& url() const { return url_; }
    void setUrl(const std::string& u) { url_ = u; }
    std::shared_ptr<pf::WebView> webView() const { return webView_; }
    // The title last set on the page.
    const std::string& shownTitle() const { return shownTitle_; }

    using ZkPage::updateWithParams;
    void updateWithParams(const pf::Value& params);
    void getWebViewContent();
    void componentWillDisplay() override { getWebViewContent(); }

private:
    void makeWebView(const pf::Rect& frame);
    void showTitle(const std::string& title);

    std::string contentTitle_;
    std::string url_;
    std::string shownTitle_;
    std::shared_ptr<pf::WebView> webView_;
    std::shared_ptr<pf::net::UrlLoader> loader_;
};
