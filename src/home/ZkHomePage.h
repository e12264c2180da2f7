/*
 * Declares the home page and the small record kept for each of its information tabs. The page
 * inherits the segment and marquee delegates, so tab changes and marquee taps arrive as overridden
 * calls on the page itself. Its widgets are created together by build, and the display, disappear
 * and request methods rely on them being there; a page should therefore come from one of the two
 * static creators, not from the bare constructor.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewControllerPage.h"
#include "home/ZkMarqueeView.h"
#include "platform/ui/ImageView.h"
#include "widgets/ZkSimpleSegmentView.h"

// Forward declarations are enough for types held by shared_ptr. The marquee and segment headers
// are included above because their delegate classes are bases of the page.
class ZkAdvertisementWidgets;
class ZkColumnBar;
class ZkFuturesMarketView;
class ZkInformationTableView;
class ZkPageSwitchWidgets;
class myStockTableView;

// One information tab of the home page: its title, its information service number and the view
// that shows it.
class ZkTabsItem : public pf::Object {
public:
    // Serves as the tab's title and as its key in tabsItemDic_.
    const std::string& name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }
    // The service number, kept as text just as it was read from the configuration.
    const std::string& type() const { return type_; }
    void setType(std::string v) { type_ = std::move(v); }
    // Gives null once the view is gone.
    std::shared_ptr<pf::View> view() const { return view_.lock(); }
    void setView(std::weak_ptr<pf::View> v) { view_ = std::move(v); }

private:
    std::string name_;
    std::string type_;
    // Weak, so a tab record does not prolong the life of a list view owned by the page.
    std::weak_ptr<pf::View> view_;
};

// The native home page "homepage": my stocks, the index strip, the advert, the shortcut bar, the
// information (or futures market) tabs and the news marquee in one 1024 x 748 landscape layout.
// It owns the marquee's title request and starts and stops the widgets' requests, pushes and
// timers as it is shown and hidden. Main thread only.
class ZkHomePage : public ZkViewControllerPage,
                   public ZkSimpleSegmentDelegate,
                   public ZkMarqueeViewDelegate {
public:
    static constexpr const char* kClassName = "ZkHomePage";
    static constexpr const char* kCreator = "createHomePage:";
    // Used both to create the futures tab and to recognise its title on a change, so the two
    // cannot drift apart.
    static constexpr const char* kFuturesTab = "期货市场";
    // Stamped on the marquee's request; an answer with another sender number is ignored.
    static constexpr int32_t kMarqueeSender = 100;
    static constexpr uint32_t kMessageAffiche = 2026;
    static constexpr uint32_t kMessageInfoDetail = 2017;

    ZkHomePage();
    ~ZkHomePage() override;
    // Makes the page and builds it at once; neither argument is read.
    static std::shared_ptr<ZkHomePage> initWithNibName_bundle(const std::string& nib = {},
                                                              const std::string& bundle = {});
    static std::shared_ptr<ZkHomePage> createHomePage(const pf::Value& params);
    std::string className() const override { return kClassName; }

    bool shouldAutorotateToInterfaceOrientation(int orientation) const override {
        return orientation == 3 || orientation == 4;
    }
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void sendRequest() override;
    void refreshExponent();
    void sendInfoRequest();
    // Returns true whether or not the answer was the marquee's.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void marquee_didSelectWithItem(ZkMarqueeView& marquee,
                                   const std::shared_ptr<pf::Object>& item) override;
    // Also called by componentDidDisplay to apply the first tab.
    void segment_changedFrom_to(ZkSimpleSegmentView& segment, int from, int to) override;

    // Whether the next home page of the process posts 2026.
    static void resetFirstPageForTesting();

    const std::shared_ptr<pf::View>& contantView() const { return contantView_; }
    const std::shared_ptr<myStockTableView>& myStockView() const { return myStockTableView_; }
    const std::shared_ptr<ZkAdvertisementWidgets>& adsView() const { return adsView_; }
    const std::shared_ptr<ZkPageSwitchWidgets>& exponentScorll() const { return exponentScorll_; }
    const std::shared_ptr<ZkColumnBar>& columnBar() const { return columnBar_; }
    const std::shared_ptr<ZkMarqueeView>& marqueeView() const { return marqueeView_; }
    const std::shared_ptr<ZkSimpleSegmentView>& segment() const { return segment_; }
    const std::shared_ptr<ZkFuturesMarketView>& futuresView() const { return futuresView_; }
    const std::shared_ptr<ZkInformationTableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& tabsItemArray() const { return tabsItemArray_; }
    const std::map<std::string, std::shared_ptr<ZkTabsItem>>& tabsItemDic() const {
        return tabsItemDic_;
    }
    const std::shared_ptr<pf::ImageView>& infoFrame() const { return infoFrame_; }

private:
    // Runs once for a page, straight after make_shared, as it needs the page to be owned already.
    void build();
    void addStockSubViews();
    void addStockTabsSubViews();
    void addFutureTabSubViews();

    std::shared_ptr<pf::View> contantView_;
    std::shared_ptr<myStockTableView> myStockTableView_;
    std::shared_ptr<ZkAdvertisementWidgets> adsView_;
    std::shared_ptr<ZkPageSwitchWidgets> exponentScorll_;
    std::shared_ptr<ZkColumnBar> columnBar_;
    std::shared_ptr<ZkMarqueeView> marqueeView_;
    std::shared_ptr<ZkSimpleSegmentView> segment_;
    // Shares its place with tableView_; the tab handler shows one and hides the other.
    std::shared_ptr<ZkFuturesMarketView> futuresView_;
    std::shared_ptr<ZkInformationTableView> tableView_;
    // Keeps the tabs in display order, which the map below, sorted by title, cannot. The futures
    // tab appears here but not in the map.
    std::vector<std::string> tabsItemArray_;
    std::map<std::string, std::shared_ptr<ZkTabsItem>> tabsItemDic_;
    std::shared_ptr<pf::ImageView> infoFrame_;
    // Read from the configuration in build, and left at 0 when there is no configuration manager.
    // It decides how the tab handler counts positions.
    int appType_ = 0;
};
