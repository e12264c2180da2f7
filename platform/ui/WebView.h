#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace pf {

class WebView;
class PanGestureRecognizer;
class Timer;
namespace webengine {
class Page;
}
enum class KeyboardType;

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

// Who asked for a navigation. The engine does not say which document starts a navigation, so
// the address is known only for a link a document follows by a tap or click (its frame's relay
// reports it, with the address that frame reports on its channels); it is empty for every other
// navigation and for the loads this program starts.
struct WebNavigationSource {
    std::string frameURL;
};

// Asked before each load and told how it went. Main thread only.
class WebViewDelegate : public Object {
public:
    virtual bool webView_shouldStartLoadWithRequest_navigationType(WebView& /*webView*/,
                                                                   const std::string& /*url*/,
                                                                   WebViewNavigationType /*type*/) {
        return true;
    }
    // What the web view asks; a delegate that judges who follows a link overrides it.
    virtual bool webView_shouldStartLoadWithRequest_navigationType_source(
        WebView& webView, const std::string& url, WebViewNavigationType type,
        const WebNavigationSource& /*source*/) {
        return webView_shouldStartLoadWithRequest_navigationType(webView, url, type);
    }
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    virtual void webView_didFailLoadWithError(WebView& /*webView*/, const WebError& /*error*/) {}
};

// Shows a web page. Once the web engine is asked for (startEngine, which needs a display), each
// web view renders off screen in an engine of its own window and shows the engine's snapshot at
// its frame; touches reach the page as pointer events. Every navigation is put to the delegate
// first, and a request to any host but loopback fails: nothing leaves the machine. Without a
// display, or where the engine cannot be loaded, it shows
// a document's text only (tags left out, entities decoded), and loads only local files (file://)
// and documents handed to it; a load then finishes on a later turn of the main run loop, as the
// engine's would. Main thread only.
class WebView : public View {
public:
    // Starts the web engine on the display (opening it when nothing has yet); false where it
    // cannot start, with the reason in why. Web views made later use it.
    static bool startEngine(std::string* why = nullptr);
    // The same, but the engine (its libraries and processes) starts with the first web view
    // given a page to load, so a run that shows no web page never pays for it, however many web
    // views it makes; false where there is no display. A web view whose engine then cannot start
    // shows text, and the reason is printed.
    static bool startEngineWithFirstView(std::string* why = nullptr);
    static bool engineRunning();
    // How long the engine stays once no web page is shown (60 s unless set): then every page
    // goes, and the engine's processes with them; a web view shown again loads its page anew.
    static void setEngineRestSeconds(double seconds);
    // Whether an address is on this machine (file:, about:, data:, or a loopback host).
    static bool isLocalAddress(const std::string& url);
    // The one folder whose files web views load: the bundle's web folder unless set.
    static void setFileFolder(std::string folder);
    static std::string fileFolder();
    // The file a file address names, when it lies inside the web folder once links and ".." are
    // resolved (its query and fragment aside); none for any other address.
    static std::optional<std::string> fileInFolder(const std::string& url);
    // What every navigation of a web view is held to, whoever asks for it (this program, a link,
    // a form, a redirect, a script, an inner frame): an address of this machine, and a file only
    // inside the web folder.
    static bool mayLoad(const std::string& url);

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

    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    void reload();
    // The load under way ends with a cancelled error.
    void stopLoading();
    bool isLoading() const;

    // The address of the document shown (its base for a string).
    std::string url() const;
    // The document's text as shown.
    const std::string& text() const { return text_; }
    // Runs a script in the page and waits for its value as text (empty for none or on failure).
    // Without the engine nothing runs and the answer is empty.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // The same without waiting: done gets whether it ran and its value as text, on the main
    // thread, unless the web view is gone by then.
    using ScriptDone = std::function<void(bool ok, const std::string& value)>;
    void evaluateJavaScript(const std::string& script, ScriptDone done);

    // A channel page script posts to (window.webkit.messageHandlers.<name>.postMessage(value)):
    // the handler gets the value as JSON text and the address of the frame that posted it, as
    // that frame loaded (an inner frame's own, "about:srcdoc" or "data:..." included). A document
    // that another document of another address can script (an inner "about:blank" or "srcdoc"
    // frame shares its parent's origin) may have posted for it: the frame is then reported by
    // that other document's address, for the rest of its life. File pages do not share an
    // origin with each other.
    using ScriptMessageHandler =
        std::function<void(const std::string& json, const std::string& frameURL)>;
    void addScriptMessageHandler(const std::string& name, ScriptMessageHandler handler);
    // A script run before the page's own scripts in every frame, top-level or inner, whose own
    // address matches one of the patterns ("file:///dir/*").
    void addUserScript(const std::string& source, const std::vector<std::string>& urlPatterns);

    bool usesEngine() const { return engine_ != nullptr; }
    // The engine's last picture of the page (none before the first).
    std::shared_ptr<Image> snapshot() const;
    // Takes a new picture and a new text of the page; done runs when both are in.
    void refreshSnapshot(std::function<void()> done = nullptr);

    // A field of the page takes typing as a native field does: when a field gets the focus (a
    // tap on it), the web view becomes the first responder and the keyboard comes up, its number
    // pad for a numeric field (inputmode numeric, decimal or tel; type number or tel); typed text,
    // deletion and return go into the field, whose script hears them as typing. It lets go, and
    // the keyboard goes down, when the field loses the focus, the page goes, or the view leaves
    // its window; letting go from here takes the focus from the page's field too.
    bool canBecomeFirstResponder() const override;
    bool resignFirstResponder() override;
    bool acceptsTypedText() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void willMoveToWindow(Window* newWindow) override;
    // Whether a field of the page has the focus, as the page last told; and the keys it wants.
    bool editsField() const;
    KeyboardType fieldKeyboardType() const;

    void setFrame(const Rect& frame) override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

    // A finger drawn across the page scrolls it, as a tablet's does, and it goes on with the
    // finger's speed, slowing down, once the finger lifts; a touch that does not move is a tap.
    // The wheel, which a window turns into such a drag, scrolls it too.
    bool isScrolling() const { return scrollTimer_ != nullptr || scrollFrom_.has_value(); }

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool s) { scalesPageToFit_ = s; }

    void drawRect(Graphics& g, const Rect& rect) override;

    // Markup to the text shown: no tags, scripts or styles; breaks for blocks; entities decoded.
    static std::string plainTextOfHTML(std::string_view html);

private:
    // The web view's side of its page in the engine.
    struct Engine;
    friend struct Engine;
    // Takes a picture the engine made (a cairo_surface_t*, owned from here on) with its pixels
    // per point.
    void acceptSnapshot(void* nativeSurface, double scale);
    void evaluateWithoutRefresh(const std::string& script, ScriptDone done);
    void forceResignFirstResponder() override { endFieldEditing(true); }
    // The page told which keys its focused field wants, or that no field has the focus.
    void fieldFocusChanged(const std::string& keys);
    // Stops taking typing; blurPage takes the focus from the page's field as well.
    void endFieldEditing(bool blurPage);

    // What a history entry loads again.
    struct Document {
        std::string url;
        std::string content;  // UTF-8
        bool html = true;
        bool fromURL = false;
    };

    // The engine's page, made when the view is first given a page to load.
    webengine::Page* page() const;
    // Makes the page (and starts the engine) unless it is there; false when it cannot be had,
    // and the view shows text from then on.
    bool makePage();
    // The page goes (the engine rests).
    void releasePage();
    // Starts, or stops, the wait after which the engine rests: while no web page shows.
    static void restEngineWhenUnseen();
    // A channel or script for the page, now and whenever it is made.
    void addSetup(std::function<void(webengine::Page&)> step);
    void handlePan(PanGestureRecognizer& pan);
    // Scrolls the page under the point by so many points (the content moves against them).
    void scrollPage(Point at, Point by);
    void stopScrolling();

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
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    // Where a touch went down, until it lifts as a tap or the pan takes it.
    std::optional<Point> touchedAt_;
    // The drag's last translation and where it scrolls.
    std::optional<Point> scrollFrom_;
    Point scrollAt_;
    // After the finger lifts: the content's speed in points per second, and its clock.
    Point scrollVelocity_;
    double scrollTick_ = 0;
    std::shared_ptr<Timer> scrollTimer_;
};

}  // namespace pf
