#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace pf {

class WebContainerViewController;

// A native service that page script calls by action name. Each action gets the call's argument
// array and option dictionary; it answers, when it does, by running a script in the page.
class WebPlugin : public Object {
public:
    using Action =
        std::function<void(const Value::Array& arguments, const Value::Dictionary& options)>;

    // The controller that registered the plug-in (none once it is gone).
    std::shared_ptr<WebContainerViewController> viewController() const {
        return viewController_.lock();
    }
    void setViewController(std::weak_ptr<WebContainerViewController> c) {
        viewController_ = std::move(c);
    }
    // False for an action the plug-in does not have.
    bool perform(const std::string& action, const Value::Array& arguments,
                 const Value::Dictionary& options);
    bool hasAction(const std::string& action) const { return actions_.count(action) != 0; }

protected:
    void registerAction(const std::string& name, Action action) {
        actions_[name] = std::move(action);
    }

private:
    std::weak_ptr<WebContainerViewController> viewController_;
    std::map<std::string, Action> actions_;
};

// The process's rule for the addresses web views may load: pages of this machine only. Of its
// files every web view loads only the web folder's (WebView::mayLoad).
class WebURLFilter {
public:
    // True the first time; a second installation does nothing.
    static bool install();
    static bool installed();
    static bool allows(const std::string& url);
};

// The cookies all web views share.
class HTTPCookieStorage {
public:
    enum class AcceptPolicy { Always, Never, OnlyFromMainDocumentDomain };
    static HTTPCookieStorage& sharedHTTPCookieStorage();
    AcceptPolicy cookieAcceptPolicy() const { return policy_; }
    void setCookieAcceptPolicy(AcceptPolicy policy);

private:
    AcceptPolicy policy_ = AcceptPolicy::OnlyFromMainDocumentDomain;
};

// A view controller owning a web view that shows pages of a web folder of the bundle, starting
// at a start page, and lets their script call plug-ins: window.nativeBridge.exec(service, action,
// arguments, options). Only pages of the bundle's web folder, and the trusted pages, reach the
// plug-ins, and within them only frames that are such pages themselves; calls from any other page
// or frame are dropped. Main thread only.
class WebContainerViewController : public ViewController {
public:
    static constexpr const char* kBridgeChannel = "nativeBridge";

    const std::string& wwwFolderName() const { return wwwFolderName_; }
    void setWwwFolderName(std::string name) { wwwFolderName_ = std::move(name); }
    // Relative to the web folder, with an optional query.
    const std::string& startPage() const { return startPage_; }
    void setStartPage(std::string page) { startPage_ = std::move(page); }

    // Made with the view.
    std::shared_ptr<WebView> webView() const { return webView_; }

    void registerPlugin(const std::string& service, std::shared_ptr<WebPlugin> plugin);
    std::shared_ptr<WebPlugin> pluginNamed(const std::string& service) const;

    // A page outside the bundle that may call the plug-ins ("http://127.0.0.1:8/x/a.html"): that
    // one address, whatever its query and fragment; neither its origin nor its folder.
    void addTrustedPage(const std::string& url);
    bool pageMayUsePlugins(const std::string& url) const;
    // Whether a frame of the page shown may act through the plug-ins: both that frame (by the
    // address it reports) and the page shown are pages that may use them.
    bool frameMayUsePlugins(const std::string& frameURL) const;
    // The file URL of the web folder, ending in "/".
    std::string wwwFolderURL() const;
    // The start page's file URL, or empty when the file is not in the web folder.
    std::string startPageURL() const;
    // The file URL of a page in a folder of the bundle: the page's path (before any "?") taken
    // inside the folder, its query kept. Nothing outside the folder is ever answered: an absolute
    // path, a way out by "..", or a link that leads elsewhere gives none, as does a page that is
    // no file there.
    static std::optional<std::string> pageURLInFolder(const std::string& folder,
                                                      const std::string& page);
    void loadStartPage();

    // A property list of the bundle by name (".plist" added); empty when missing or unreadable.
    static Value::Dictionary bundlePropertyList(const std::string& name);

    // A script call from a frame (the channel's JSON and the posting frame's own address);
    // dropped, and logged, unless both that frame and the page shown may use the plug-ins.
    void receiveScriptCall(const std::string& json, const std::string& frameURL);

    void loadView() override;
    void viewDidLoad() override;

    // The web view's delegate calls, unless someone else becomes its delegate. Subclasses extend
    // them; by default a load goes ahead when the process's URL filter lets it.
    virtual bool webView_shouldStartLoadWithRequest_navigationType(WebView& webView,
                                                                   const std::string& url,
                                                                   WebViewNavigationType type);
    virtual bool webView_shouldStartLoadWithRequest_navigationType_source(
        WebView& webView, const std::string& url, WebViewNavigationType type,
        const WebNavigationSource& source);
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    virtual void webView_didFailLoadWithError(WebView& webView, const WebError& error);
    // The delegate object that forwards to the calls above.
    std::shared_ptr<WebViewDelegate> webViewDelegate() const { return forwarder_; }

private:
    std::string wwwFolderName_ = "www";
    std::string startPage_ = "index.html";
    std::shared_ptr<WebView> webView_;
    std::map<std::string, std::shared_ptr<WebPlugin>> plugins_;
    std::vector<std::string> trusted_;
    std::shared_ptr<WebViewDelegate> forwarder_;
};

}  // namespace pf
