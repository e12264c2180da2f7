#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/View.h"

namespace pf {

class WebView;

enum class WebViewNavigationType {
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    FormResubmitted,
    Other
};

// Why a load failed. The codes are those pages compare against.
struct WebError {
    enum Code : int {
        Cancelled = -999,
        UnsupportedURL = -1002,
        CannotConnectToHost = -1004,
        FileDoesNotExist = -1100,
        CannotShowMIMEType = 100,
    };
    int code = 0;
    std::string domain = "WebViewErrorDomain";
    std::string localizedDescription;
    std::string failingURL;
};

// Asked before each load and told how it went. Main thread only.
class WebViewDelegate : public Object {
public:
    virtual bool webView_shouldStartLoadWithRequest_navigationType(WebView& /*webView*/,
                                                                   const std::string& /*url*/,
                                                                   WebViewNavigationType /*type*/) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    virtual void webView_didFailLoadWithError(WebView& /*webView*/, const WebError& /*error*/) {}
};

// Shows a web page. Until the web engine comes, it shows a document's text only (tags left out,
// entities decoded), and loads only local files (file://) and documents handed to it: any other
// address fails through the delegate and nothing leaves the machine. A load starts at once and
// finishes on a later turn of the main run loop, as a real one would. Main thread only.
class WebView : public View {
public:
    WebView();
    explicit WebView(const Rect& frame);
    static std::shared_ptr<WebView> withFrame(const Rect& frame) {
        return std::make_shared<WebView>(frame);
    }
    ~WebView() override;

    std::string className() const override { return "WebView"; }
    std::vector<std::string> accessibleTexts() const override;

    std::weak_ptr<WebViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadRequest(const std::string& url);
    void loadHTMLString_baseURL(const std::string& html, const std::string& baseURL);
    // Text types only (text/html, text/plain) in UTF-8, GBK or GB18030.
    void loadData_MIMEType_textEncodingName_baseURL(const Bytes& data, const std::string& mimeType,
                                                    const std::string& textEncodingName,
                                                    const std::string& baseURL);

    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ + 1 < static_cast<int>(history_.size()); }
    void goBack();
    void goForward();
    void reload();
    // The load under way ends with a cancelled error.
    void stopLoading();
    bool isLoading() const { return loading_; }

    // The address of the document shown (its base for a string).
    std::string url() const;
    // The document's text as shown.
    const std::string& text() const { return text_; }
    // Nothing runs scripts yet.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool s) { scalesPageToFit_ = s; }

    void drawRect(Graphics& g, const Rect& rect) override;

    // Markup to the text shown: no tags, scripts or styles; breaks for blocks; entities decoded.
    static std::string plainTextOfHTML(std::string_view html);

private:
    // What a history entry loads again.
    struct Document {
        std::string url;
        std::string content;  // UTF-8
        bool html = true;
        bool fromURL = false;
    };

    void start(Document document, WebViewNavigationType type, bool addToHistory);
    void finish(uint64_t load);
    void fail(const WebError& error);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::vector<Document> history_;
    int current_ = -1;
    Document pending_;
    bool pendingAdds_ = false;
    int pendingIndex_ = -1;
    bool loading_ = false;
    uint64_t load_ = 0;
    std::string text_;
    bool scalesPageToFit_ = false;
};

}  // namespace pf
