#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame/ZkPage.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/ViewController.h"

namespace pf {
class Label;
}
class ZkNetEvent;

// The base of the few pages that need a view controller of their own. Same defaults as
// ZkViewPage; the navigation item is the controller's own.
class ZkViewControllerPage : public pf::ViewController, public ZkPage, public ZkNetworkListener {
public:
    ZkViewControllerPage();
    ~ZkViewControllerPage() override;
    // Nothing is read from a nib; pages pass none.
    static std::shared_ptr<ZkViewControllerPage> initWithNibName_bundle(
        const std::string& /*nib*/ = {}, const std::string& /*bundle*/ = {}) {
        return std::make_shared<ZkViewControllerPage>();
    }

    std::string className() const override { return "ZkViewControllerPage"; }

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
    // Portrait only.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override {
        return orientation == 1;
    }
    // The controller's own navigation item.
    std::shared_ptr<pf::NavigationItem> navigationItem() override;
    // The controller's title.
    std::optional<std::string> title() const override { return pf::ViewController::title(); }
    // Keeps the controller's title and shows it in a title label (as ZkViewPage::setTitle).
    void setTitle(std::string title) override;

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
    std::shared_ptr<pf::Label> titleLabel_;
};
