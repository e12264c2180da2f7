#pragma once

#include <memory>
#include <string>

#include "hybrid/HybridEvents.h"
#include "hybrid/VantorFrame.h"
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
};
