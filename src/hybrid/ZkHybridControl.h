#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "hybrid/HybridBridgeMainViewController.h"
#include "platform/base/Timer.h"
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
    static constexpr double kReloadTimeout = 20;
    // The only keys getConfigParam reads and setConfigParam writes: those the bundle's pages
    // keep for themselves. Everything else (certificates, push keys, the data key, the user's
    // telephone) stays out of a page's reach.
    static const std::set<std::string>& pageConfigKeys();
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
    static void setConfigParamValue(const pf::Value& value);
    static void evaluateIn(const std::shared_ptr<pf::WebView>& web, const std::string& script);
    // A "zkpage" link acted on: false (never loaded); none for every other address.
    static std::optional<bool> zkpageDecision(const std::string& url);

    // What the pages do with the actions the container hands them.
    static void openHtmlPageWithOptions(const pf::Value& options);
    static void forwardToTarget(const pf::Value& target);

    bool webView_shouldStartLoadWithRequest_navigationType(pf::WebView& webView,
                                                           const std::string& url,
                                                           pf::WebViewNavigationType type) override;
    void webViewDidStartLoad(pf::WebView& webView) override;
    void webViewDidFinishLoad(pf::WebView& webView) override;
    void webView_didFailLoadWithError(pf::WebView& webView, const pf::WebError& error) override;

    const std::string& startPage() const { return bridge_->startPage(); }

private:
    void evaluate(const std::string& script);
    static void openLink(const std::string& url);

    std::shared_ptr<HybridBridgeMainViewController> bridge_;
    std::weak_ptr<ZkHybridBoundPage> page_;
    std::shared_ptr<pf::Timer> loadTimer_;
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
