#pragma once

#include <memory>
#include <string>

#include "hybrid/HybridEvents.h"
#include "hybrid/VantorFrame.h"
#include "platform/base/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WebContainer.h"

// The client's web container: its plug-in hands page calls to the receiver, a splash covers the
// web view until the first page has loaded, and native events reach their handlers.
class HybridBridgeMainViewController : public pf::WebContainerViewController,
                                       public Client2HybridDelegate {
public:
    // Made with the client's plug-in registered.
    static std::shared_ptr<HybridBridgeMainViewController> create();
    ~HybridBridgeMainViewController() override;

    std::weak_ptr<HybridH2cDelegate> h2cDelegate() const { return h2cDelegate_; }
    void setH2cDelegate(std::weak_ptr<HybridH2cDelegate> d) { h2cDelegate_ = std::move(d); }

    // A load of the start page takes at most this long; one still under way is stopped.
    static constexpr double kReloadTimeout = 20;
    // Loads the start page (of the web folder) again, whatever the web view shows now: how a
    // page that shows this controller goes back to its own page when it is shown again. Nothing
    // happens before the view is loaded or when the start page is no page of the web folder.
    void reloadStartPage();
    // Whether the web view shows its start page (at any place in it), or is loading it; false
    // once a link took it elsewhere.
    bool showsStartPage() const;

    void setSplashViewWithImage(const std::string& name);
    std::shared_ptr<pf::ImageView> splashView() const { return splash_; }
    std::shared_ptr<EventHandlerManager> eventHandlerManager() const { return manager_; }

    void viewDidLoad() override;
    void webViewDidFinishLoad(pf::WebView& webView) override;
    bool handlerEventWithName_ret(const std::string& name,
                                  std::shared_ptr<pf::Object> ret) override;

private:
    void placeSplash();

    std::weak_ptr<HybridH2cDelegate> h2cDelegate_;
    std::shared_ptr<EventHandlerManager> manager_;
    std::shared_ptr<pf::ImageView> splash_;
    std::shared_ptr<pf::Timer> loadTimer_;
};
