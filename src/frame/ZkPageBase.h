#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frame/ZkPage.h"
#include "net/ZkNetworkListener.h"

namespace pf {
class Label;
}
class ZkNetEvent;

namespace zk_page_detail {
// Puts a title label into the item's title view: 320 x 44, white bold 18-point text, centred,
// clear background.
std::shared_ptr<pf::Label> makeTitleLabel(pf::NavigationItem& item);
void setLabelText(pf::Label& label, const std::string& text);
// Sends with the page as listener; nothing for a page that no shared_ptr owns, since its answer
// could never find it again.
bool sendFromPage(const std::shared_ptr<pf::Object>& page,
                  const std::shared_ptr<ZkNetEvent>& event);
void forgetPage(const ZkNetworkListener* page) noexcept;
}  // namespace zk_page_detail

// What the two page bases hold and answer alike, over the platform class each is made of: the
// component fields, the statuses, the menu source, the title label, sending with the page as
// listener, and dropping the page's pending requests when it goes, so that no answer or time-out
// reaches a page that is gone.
template <class PlatformBase>
class ZkPageBase : public PlatformBase, public ZkPage, public ZkNetworkListener {
public:
    using PlatformBase::PlatformBase;
    ~ZkPageBase() override { zk_page_detail::forgetPage(this); }

    // Component.
    ZkComponentsDic& componentsDic() override { return componentsDic_; }
    const std::string& componentID() const override { return componentID_; }
    void setComponentID(const std::string& componentID) override { componentID_ = componentID; }
    std::shared_ptr<pf::Object> parentComponent() const override { return parent_.lock(); }
    void setParentComponent(std::weak_ptr<pf::Object> parent) override {
        parent_ = std::move(parent);
    }

    // Messages: none handled.
    bool handleMessage(const std::shared_ptr<ZkMessage>&) override { return false; }

    // Page.
    int32_t navigationStatus() const override { return navigationStatus_; }
    void setNavigationStatus(int32_t status) { navigationStatus_ = status; }
    int32_t menuStatus() const override { return menuStatus_; }
    void setMenuStatus(int32_t status) { menuStatus_ = status; }
    int32_t pageCacheType() const override { return pageCacheType_; }
    void setPageCacheType(int32_t type) { pageCacheType_ = type; }
    std::optional<ZkMenuSource> menuSource() const override { return menuSource_; }
    void setMenuSource(std::optional<ZkMenuSource> source) { menuSource_ = std::move(source); }

protected:
    // Sends a request through the network controller with this page as its listener; false when
    // the connection it needs is down. The answer comes to onNetResponse on the main thread.
    bool sendRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event) {
        return zk_page_detail::sendFromPage(this->weak_from_this().lock(), event);
    }
    // The first call puts the title label into the page's navigation item; every call sets its
    // text.
    void showTitle(const std::string& title) {
        if (!titleLabel_) titleLabel_ = zk_page_detail::makeTitleLabel(*navigationItem());
        zk_page_detail::setLabelText(*titleLabel_, title);
    }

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
