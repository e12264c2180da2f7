#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/ZkInformationMenuItem.h"
#include "info/ZkInformationSecondMenu.h"
#include "info/ZkInformationTableView.h"
#include "platform/ui/ImageView.h"

// Told whether the futures-market tab was chosen (NO) or another (YES).
class ZkFutureMarketClickDelegate {
public:
    virtual ~ZkFutureMarketClickDelegate() = default;
    virtual void onClick(bool flag) = 0;
};

// A view a page embeds: news tabs from the configuration ("home_info_no": "name-number,..."),
// the information table under them, switched to the menu record of the touched tab. Main thread
// only.
class ZkInformationContainer : public pf::View, public ZkInformationSecondMenuDelegate {
public:
    static constexpr const char* kTabsKey = "home_info_no";
    static constexpr const char* kFuturesTab = "期货市场";

    explicit ZkInformationContainer(const pf::Rect& frame) : pf::View(frame) {}
    static std::shared_ptr<ZkInformationContainer> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkInformationContainer"; }

    void initTabs();
    void viewDidDisplay();
    void onSecondMenuItemPressed(int32_t index) override;
    void sendRequest();
    // The records whose parent site is `site`; none when the container holds no records.
    std::optional<std::vector<std::shared_ptr<ZkInformationMenuItem>>> findMenuList(
        const std::string& site) const;
    // No request of the container's own is ever sent, so no answer is its.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event);

    std::weak_ptr<ZkFutureMarketClickDelegate> futureMarketClickDelegate() const {
        return futureMarketClickDelegate_;
    }
    void setFutureMarketClickDelegate(std::weak_ptr<ZkFutureMarketClickDelegate> d) {
        futureMarketClickDelegate_ = std::move(d);
    }
    const std::shared_ptr<ZkInformationSecondMenu>& secondMenu() const { return secondMenu_; }
    const std::shared_ptr<ZkInformationTableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<ZkInformationMenuItem>>& secondMenuItemArray() const {
        return secondMenuItemArray_;
    }

private:
    void build();
    std::shared_ptr<ZkInformationSecondMenu> secondMenu_;
    std::vector<std::shared_ptr<ZkInformationMenuItem>> secondMenuItemArray_;
    std::shared_ptr<ZkInformationTableView> tableView_;
    int32_t getSecondMenuItemsEventId_ = 0;
    std::vector<std::shared_ptr<ZkInformationMenuItem>> informationMenuArray_;
    std::shared_ptr<pf::ImageView> bkImage_;
    std::weak_ptr<ZkFutureMarketClickDelegate> futureMarketClickDelegate_;
};
