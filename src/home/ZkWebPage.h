#pragma once

#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/WebView.h"

// The page "webpage": one web address in a web view, with back and forward buttons. It loads its
// address the first time it is about to show, and again only after the address changes.
class ZkWebPage : public ZkViewPage {
public:
    static constexpr const char* kClassName = "ZkWebPage";
    static constexpr const char* kCreator = "createPage:";
    static constexpr const char* kParamUrl = "webUrl";
    static constexpr const char* kDefaultTitle = "广告";
    static constexpr const char* kTestAddress = "http://www.example.com/";

    explicit ZkWebPage(const pf::Rect& frame);
    static std::shared_ptr<ZkWebPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkWebPage> createPage(const pf::Value& params);
    static std::shared_ptr<ZkWebPage> createTestPage(const pf::Value& params);
    std::string className() const override { return kClassName; }

    // The title shown in the navigation bar; kept so that it can be read back.
    void setTitle(const std::string& title) {
        title_ = title;
        ZkViewPage::setTitle(title);
    }
    std::optional<std::string> title() const override { return title_; }

    void setRequestURL(const std::string& url);
    const std::string& requestURL() const { return requestURL_; }
    bool contentLoaded() const { return contentLoaded_; }

    void layoutSubviews() override;
    void componentWillDisplay() override;
    void componentDidDisappear() override {}
    void webViewDidFinishLoad(pf::WebView& webView);
    void back();
    void forward();

    const std::shared_ptr<pf::WebView>& webView() const { return webView_; }
    const std::shared_ptr<pf::Button>& backBtn() const { return backBtn_; }
    const std::shared_ptr<pf::Button>& forwardBtn() const { return forwardBtn_; }

private:
    // The button row under the web view, where the page is tall enough for it to stay there.
    static constexpr double kButtonTop = 612;
    static constexpr double kButtonWidth = 50;
    static constexpr double kButtonHeight = 32;
    static constexpr double kButtonGap = 4;

    void build();

    std::shared_ptr<pf::WebView> webView_;
    std::shared_ptr<pf::WebViewDelegate> webDelegate_;
    std::string requestURL_;
    std::string title_;
    bool contentLoaded_ = false;
    std::shared_ptr<pf::Button> backBtn_;
    std::shared_ptr<pf::Button> forwardBtn_;
};
