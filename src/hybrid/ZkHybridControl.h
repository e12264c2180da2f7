#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "hybrid/HybridBridgeMainViewController.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/WebView.h"

class ZkCodeInfo;

// Key/value text of the links' parameters.
struct KVPair {
    // "a=1&b=2=3&c" with "=" and "&": a = 1, b = 2=3; c is skipped. Nothing decoded or trimmed.
    static std::map<std::string, std::string> parametersWithSeparator_delimiter(
        const std::string& text, const std::string& separator, const std::string& delimiter);
};

// The page a container shows at present: it takes the actions the container hands on.
class ZkHybridBoundPage {
public:
    virtual ~ZkHybridBoundPage() = default;
    virtual void openHtmlPage(const pf::Value& options) = 0;
    virtual void forward(const pf::Value& target) = 0;
    virtual void queryStockInfo(const pf::Value& arguments) = 0;
};

// A web container that several native pages show in turn: the bundle's pages, their bridge
// actions and the client's own "zkpage" links.
class ZkHybridControl : public pf::WebViewDelegate, public HybridH2cDelegate {
public:
    // The only keys getConfigParam reads and setConfigParam writes: those the bundle's pages
    // keep for themselves. Everything else (certificates, push keys, the data key, the user's
    // telephone) stays out of a page's reach.
    static const std::set<std::string>& pageConfigKeys();
    // What getConfigParam reads besides: the addresses of the broker's campaign and announcement
    // pages, which the server's parameters set and the pages link to; no page writes them.
    static const std::set<std::string>& brokerPageKeys();
    // The configuration entry of the shared key the user number is encoded with.
    static constexpr const char* kDataKeySetting = "hybrid_data_key";

    static std::shared_ptr<ZkHybridControl> init();
    ~ZkHybridControl() override;

    void setHybridControlFrame(const pf::Rect& rect);
    void setPageInfo_path(std::weak_ptr<ZkHybridBoundPage> page, const std::string& path);
    std::shared_ptr<ZkHybridBoundPage> boundPage() const { return page_.lock(); }
    std::shared_ptr<HybridBridgeMainViewController> getBridgeMainViewController() const {
        return bridge_;
    }
    static std::optional<std::string> pathForResource_folderName(const std::string& path,
                                                                 const std::string& folder);
    void reloadWebPage();
    void setsearchResultWithNSString(const std::string& script);
    static int returnOrderWithCodeInfo(const ZkCodeInfo& code);

    // A script call "name(json)" of a page's callback; none when the name is no plain function
    // name (a page's text never becomes script).
    static std::optional<std::string> callbackScript(const std::string& name,
                                                     const std::string& json);

    // The bridge actions.
    bool answersHybridAction(const std::string& action) const override;
    void getClientInfo(const pf::Value& value) override;
    void getConfigParam(const pf::Value& value) override;
    void setConfigParam(const pf::Value& value) override;
    void requestData(const pf::Value& value) override;
    void openHtmlPage(const pf::Value& options) override;
    void forward(const pf::Value& target) override;
    void queryStockInfo(const pf::Value& arguments) override;

    // The same answers in a given web view (the pages with a web view of their own).
    static void getClientInfoIn(const std::shared_ptr<pf::WebView>& web, const pf::Value& value);
    static void getConfigParamIn(const std::shared_ptr<pf::WebView>& web, const pf::Value& value);
    static void requestDataIn(const std::shared_ptr<pf::WebView>& web, const pf::Value& value);
    // Refused with an answer to the page (setConfigRefused({name, reason}) when it offers that
    // function) and nothing stored when any value lacks its setting's form.
    static void setConfigParamIn(const std::shared_ptr<pf::WebView>& web, const pf::Value& value);
    // Why a value is refused for a page setting, or none when it has the setting's form: the
    // index tiles' "type-code" entries of code types the market knows, a style number, a
    // marquee's service number and count, the pages' own state as short plain text.
    static std::optional<std::string> pageSettingProblem(const std::string& name,
                                                         const pf::Value& value);
    static constexpr size_t kPageStateLength = 256;
    static void evaluateIn(const std::shared_ptr<pf::WebView>& web, const std::string& script);
    // A "zkpage" link: false (never loaded), acted on only when followed; none for every other
    // address.
    static std::optional<bool> zkpageDecision(const std::string& url, bool follow);
    // The same for a link of a bridge's web view: followed only when the document that followed
    // it, and the page shown, may use the plug-ins (the bundle's own pages); refusals are logged.
    static std::optional<bool> linkDecision(const pf::WebContainerViewController& bridge,
                                            const std::string& url,
                                            const pf::WebNavigationSource& source);

    // What the pages do with the actions the container hands them.
    static void openHtmlPageWithOptions(const pf::Value& options);
    static void forwardToTarget(const pf::Value& target);

    bool webView_shouldStartLoadWithRequest_navigationType(pf::WebView& webView,
                                                           const std::string& url,
                                                           pf::WebViewNavigationType type) override;
    bool webView_shouldStartLoadWithRequest_navigationType_source(
        pf::WebView& webView, const std::string& url, pf::WebViewNavigationType type,
        const pf::WebNavigationSource& source) override;
    void webViewDidStartLoad(pf::WebView& webView) override;
    void webViewDidFinishLoad(pf::WebView& webView) override;
    void webView_didFailLoadWithError(pf::WebView& webView, const pf::WebError& error) override;

    const std::string& startPage() const { return bridge_->startPage(); }

private:
    void evaluate(const std::string& script);
    static void openLink(const std::string& url);

    std::shared_ptr<HybridBridgeMainViewController> bridge_;
    std::weak_ptr<ZkHybridBoundPage> page_;
};

// The two shared containers.
class ZkHybirdManager {
public:
    static ZkHybirdManager& sharedManager();
    std::shared_ptr<ZkHybridControl> hybirdctrl() const { return hybirdctrl_; }
    std::shared_ptr<ZkHybridControl> hybirdctrlTwo() const { return hybirdctrlTwo_; }

private:
    ZkHybirdManager();
    std::shared_ptr<ZkHybridControl> hybirdctrl_;
    std::shared_ptr<ZkHybridControl> hybirdctrlTwo_;
};
