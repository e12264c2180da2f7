#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "home/ZkMarqueeView.h"
#include "quote/ZkFuturesMarketModels.h"

class ZkColumnBar;
class ZkColumnItem;
class ZkHybirdBasePage;
class ZkPageSwitchWidgets;
class myStockTableView;

// The web home page "webhomepage": a navigation column and a content page from the bundle's web
// folder around the native index strip, shortcut bar and news marquee. One instance serves the
// whole process, so every entry shows the same page (and its loaded web pages) again. Main thread
// only.
class ZkHybirdHomePage : public ZkViewPage, public ZkMarqueeViewDelegate {
public:
    static constexpr const char* kClassName = "ZkHybirdHomePage";
    static constexpr const char* kCreator = "createHybirdHomePage:";
    static constexpr const char* kContentPage = "./html/home/index_right.html";
    static constexpr const char* kNavigationPage = "./html/home/index_left.html";
    static constexpr int32_t kMarqueeSender = 100;
    static constexpr uint32_t kMessageAffiche = 2026;
    static constexpr uint32_t kMessageInfoDetail = 2017;
    static constexpr uint32_t kMessageMarketPage = 2011;

    ZkHybirdHomePage();
    ~ZkHybirdHomePage() override;
    std::string className() const override { return kClassName; }

    // The registry's creator: the shared instance, whatever the parameters.
    static std::shared_ptr<pf::Object> createHybirdHomePage(const pf::Value& params);
    static std::shared_ptr<ZkHybirdHomePage> sharedManager();
    static void freeInstance();
    // No instance, and the announcement due again.
    static void resetForTesting();

    void init();
    void addIndexSubViews();
    void refreshExponent();
    std::shared_ptr<ZkFuturesMarketModels::BourseDict> getFuturesMarket();
    void loadAffiche();
    void sendInfoRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void marquee_didSelectWithItem(ZkMarqueeView& marquee,
                                   const std::shared_ptr<pf::Object>& item) override;
    void sendRequest() override;
    // Also shows each web page its start page again when a link took it elsewhere.
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    // Either web page shows another than its start page.
    bool hasLeftItsStart() const override;
    bool handleMessage(const std::shared_ptr<ZkMessage>&) override { return false; }
    bool handleChildComponentMessage(const std::shared_ptr<ZkMessage>&) override { return false; }
    void columnItemClicked(ZkColumnItem& item);
    void addShortcutViews();

    const std::shared_ptr<pf::View>& contantView() const { return contantView_; }
    const std::shared_ptr<ZkPageSwitchWidgets>& exponentScorll() const { return exponentScorll_; }
    const std::shared_ptr<ZkMarqueeView>& marqueeView() const { return marqueeView_; }
    const std::shared_ptr<ZkColumnBar>& columnBar() const { return columnBar_; }
    const std::shared_ptr<myStockTableView>& myStockView() const { return myStockTableView_; }
    const std::shared_ptr<ZkHybirdBasePage>& leftHybirdView() const { return leftHybirdView_; }
    const std::shared_ptr<ZkHybirdBasePage>& rightHybirdView() const { return rightHybirdView_; }

private:
    std::shared_ptr<pf::View> contantView_;
    std::shared_ptr<ZkPageSwitchWidgets> exponentScorll_;
    std::shared_ptr<ZkPageSwitchWidgets> ShortcutScroll_;
    std::shared_ptr<ZkMarqueeView> marqueeView_;
    std::shared_ptr<ZkColumnBar> columnBar_;
    std::shared_ptr<myStockTableView> myStockTableView_;
    std::shared_ptr<ZkHybirdBasePage> leftHybirdView_;
    std::shared_ptr<ZkHybirdBasePage> rightHybirdView_;
};
