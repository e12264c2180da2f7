#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "info/ZkInfoCategoryModel.h"
#include "info/ZkInfoTitleModel.h"
#include "info/ZkInformationDetailWidget.h"
#include "info/ZkInformationMenuTreeView.h"
#include "info/ZkInformationPageContainer.h"
#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

// Told of the chosen column of the column bar.
class ZkTitleClickDelegate {
public:
    virtual ~ZkTitleClickDelegate() = default;
    virtual void titleClicked(int32_t index) = 0;
};

// The scrolling bar of the top-level news categories across the top of the news centre: one
// button a category, tagged with its index plus 1. Main thread only.
class ZkTitleBar : public pf::ScrollView {
public:
    static constexpr double kDefaultWidth = 90;
    static constexpr double kButtonHeight = 46;

    explicit ZkTitleBar(const pf::Rect& frame) : pf::ScrollView(frame) {}
    static std::shared_ptr<ZkTitleBar> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkTitleBar"; }

    // The buttons of an earlier layout are taken away first, so that a tag finds only the new
    // ones.
    void showColumnsWithTitles_ofWidth(const ZkInfoCategoryModel::List& categories, double width);
    void titleSelected(pf::Button& button);
    void setCurIndex(int32_t index);
    int32_t curIndex() const { return curIndex_; }
    int32_t lastIndex() const { return lastIndex_; }
    int32_t itemCount() const { return iItemCount_; }
    std::weak_ptr<ZkTitleClickDelegate> titleClickDelegate() const { return titleClickDelegate_; }
    void setTitleClickDelegate(std::weak_ptr<ZkTitleClickDelegate> d) {
        titleClickDelegate_ = std::move(d);
    }
    // The column buttons in order.
    const std::vector<std::shared_ptr<pf::Button>>& buttons() const { return buttons_; }

private:
    std::weak_ptr<ZkTitleClickDelegate> titleClickDelegate_;
    int32_t lastIndex_ = -1;
    int32_t curIndex_ = -1;
    int32_t iItemCount_ = 0;
    std::vector<std::shared_ptr<pf::Button>> buttons_;
};

// The news centre "资讯": the column bar of the site's top-level categories and, under it, either
// the chosen category's titles with the chosen article beside them (list-and-article mode) or a
// two-level category menu with the titles of its chosen row, whose articles open in the article
// page (menu-and-list mode). Each request keeps the id its envelope got, so that answers meant
// for another page never land here. Main thread only.
class ZkInformationPage : public ZkViewPage,
                          public ZkTitleClickDelegate,
                          public testDelegate,
                          public ZkInformationPageContainerDelegaete {
public:
    static constexpr const char* kClassName = "ZkInformationPage";
    static constexpr const char* kCreator = "createInformationPage:";
    static constexpr const char* kTitle = "资讯";
    static constexpr const char* kServiceSite = "LU";
    static constexpr const char* kNoNetwork = "无网络可用！";
    static constexpr const char* kRequestRows = "14";
    static constexpr double kSelectDelay = 0.1;
    // The event ids the page's requests carry and its answers are told apart by.
    static constexpr int32_t kEventCategories = 100;
    static constexpr int32_t kEventTitles = 101;
    static constexpr int32_t kEventContent = 102;

    ZkInformationPage();
    ~ZkInformationPage() override;
    static std::shared_ptr<ZkInformationPage> init();
    static std::shared_ptr<ZkInformationPage> createInformationPage(const pf::Value& param);
    std::string className() const override { return kClassName; }
    std::optional<std::string> title() const override { return std::string(kTitle); }

    int32_t pageCacheType() const override { return 1; }
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool updateWithParams(const pf::Value::Dictionary& params) override;
    void sendRequest() override { submit(); }

    void submit();
    void getInfoCategoryWithServiceSite(const std::string& site);
    void getInfoTitle(const std::string& serviceNO);
    void getInfoDetailContent(const std::string& serialNO);
    void getInformaitionTitles() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void titleClicked(int32_t index) override;
    void tableRowDidSelectWithTitle(const std::string& serviceNO) override;
    void tableCellSelectedWithItem(const std::shared_ptr<ZkInfoTitleModel>& item) override;
    void performDidSelected();

    const std::shared_ptr<ZkInformationMenuTreeView>& treeView() const { return treeView_; }
    const std::shared_ptr<ZkTitleBar>& titleBar() const { return titleBar_; }
    const std::shared_ptr<ZkInformationPageContainer>& containerView() const {
        return containerView_;
    }
    const std::shared_ptr<ZkInformationDetailWidget>& detailWidget() const { return detailWidget_; }
    const ZkInfoCategoryModel::List& categoryArray() const { return categoryArray_; }
    int32_t level() const { return level_; }
    const std::string& serverNO() const { return serverNO_; }
    const std::shared_ptr<ZkDetailPageData>& detailData() const { return detailData_; }

private:
    void build();
    void receiveCategories(const std::shared_ptr<ZkNetEvent>& event);
    void receiveTitles(const std::shared_ptr<ZkNetEvent>& event);
    void receiveContent(const std::shared_ptr<ZkNetEvent>& event);
    void sendTitles(const std::string& serviceNO, const std::optional<std::string>& position);
    void scheduleSelection();
    // Sends under the fixed event id.
    bool send(const std::shared_ptr<ZkNetEvent>& event, int32_t eventId);

    std::shared_ptr<ZkInformationMenuTreeView> treeView_;
    std::shared_ptr<ZkTitleBar> titleBar_;
    std::shared_ptr<ZkInformationPageContainer> containerView_;
    std::shared_ptr<ZkInformationDetailWidget> detailWidget_;
    std::shared_ptr<pf::ImageView> verlineImageView_;
    std::shared_ptr<ZkInformationMenuTreeView::Groups> dicArrayTemp_ =
        std::make_shared<ZkInformationMenuTreeView::Groups>();
    ZkInfoCategoryModel::List categoryArray_;
    int32_t level_ = 0;
    std::shared_ptr<ZkDetailPageData> detailData_ = ZkDetailPageData::create();
    std::string serverNO_;
    bool pageTurn_ = false;
    std::vector<std::shared_ptr<pf::Timer>> timers_;
};
