#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame/ZkPage.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/View.h"

namespace pf {
class Label;
}
class ZkNetEvent;

// The base of pages that are views. A page that overrides nothing handles no message, shows the
// navigation bar with its own (empty) navigation item and its menu source, and is not cached. It
// is a listener of network answers from its creation on; releasing it drops its pending requests,
// so no answer reaches a page that is gone.
class ZkViewPage : public pf::View, public ZkPage, public ZkNetworkListener {
public:
    ZkViewPage() : ZkViewPage(pf::Rect{}) {}
    explicit ZkViewPage(const pf::Rect& frame);
    ~ZkViewPage() override;
    // initWithFrame, for pages made by the frame.
    static std::shared_ptr<ZkViewPage> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkViewPage>(frame);
    }

    std::string className() const override { return "ZkViewPage"; }

    // Component.
    ZkComponentsDic& componentsDic() override { return componentsDic_; }
    const std::string& componentID() const override { return componentID_; }
    void setComponentID(const std::string& componentID) override { componentID_ = componentID; }
    std::shared_ptr<pf::Object> parentComponent() const override { return parent_.lock(); }
    void setParentComponent(std::weak_ptr<pf::Object> parent) override {
        parent_ = std::move(parent);
    }

    // Messages: none handled.
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;

    // Page.
    int32_t navigationStatus() const override { return navigationStatus_; }
    void setNavigationStatus(int32_t status) { navigationStatus_ = status; }
    int32_t menuStatus() const override { return menuStatus_; }
    void setMenuStatus(int32_t status) { menuStatus_ = status; }
    int32_t pageCacheType() const override { return pageCacheType_; }
    void setPageCacheType(int32_t type) { pageCacheType_ = type; }
    std::optional<ZkMenuSource> menuSource() const override { return menuSource_; }
    void setMenuSource(std::optional<ZkMenuSource> source) { menuSource_ = std::move(source); }
    // Made empty on first read and kept.
    std::shared_ptr<pf::NavigationItem> navigationItem() override;
    // The first call puts a title label (320 x 44, white bold 18-point text, centred, clear
    // background) into the navigation item's title view; every call sets its text. There is no
    // matching reader: a page whose title must be read back gives title() itself.
    void setTitle(const std::string& title);

protected:
    // Sends a request through the network controller with this page as its listener; false when
    // the connection it needs is down. The answer comes to onNetResponse on the main thread.
    bool sendRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event);

private:
    std::string componentID_;
    std::weak_ptr<pf::Object> parent_;
    ZkComponentsDic componentsDic_;
    int32_t navigationStatus_ = 0;
    int32_t menuStatus_ = 0;
    int32_t pageCacheType_ = 0;
    std::optional<ZkMenuSource> menuSource_;
    std::shared_ptr<pf::NavigationItem> navigationItem_;
    std::shared_ptr<pf::Label> titleLabel_;
};
