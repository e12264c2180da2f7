#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkMenuBar.h"
#include "frame/ZkViewPage.h"
#include "info/ZkInformationDetailWidget.h"
#include "info/ZkInformationF10Tabs.h"
#include "info/ZkInformationMenuItem.h"
#include "info/ZkInformationPageContainer.h"

class ZkStockBasicInfo;

// One chapter of a security's F10 index on the access service: a slice of a server-side file.
class ZkF10IndexItem : public pf::Object {
public:
    int32_t indexNo = 0;
    std::string indexTitle;
    std::string indexFilePath;
    int32_t indexOffset = 0;
    int32_t indexLength = 0;
    std::string indexDatetime;
    std::string indexAuthor;
    std::string indexInfoType;
};

// The F10 company data of one security ("infof10page"): chapter tabs, and under them either a
// chapter's text or a list of article titles. The chapters come from the access service's index
// or, with "f10_source_from_database" "true", from the information service. The menu bar goes
// to the security's trend or K-line and places quick orders. Each request keeps its own
// envelope id. Main thread only.
class ZkInfoF10Page : public ZkViewPage,
                      public ZkInformationSecondMenuDelegate,
                      public ZkInformationPageContainerDelegaete,
                      public ZkMenuBarDelegate {
public:
    static constexpr const char* kClassName = "ZkInfoF10Page";
    static constexpr const char* kCreator = "createInfoF10Page:";
    static constexpr const char* kSourceKey = "f10_source_from_database";
    static constexpr uint32_t kMenuTrend = 4096;
    static constexpr uint32_t kMenuKline = 4097;
    static constexpr uint32_t kMenuBuy = 4098;
    static constexpr uint32_t kMenuSell = 4099;
    // The event ids the page's requests carry and its answers are told apart by; the category
    // request keeps the id it is numbered with.
    static constexpr int32_t kEventIndex = 100;
    static constexpr int32_t kEventChapter = 101;
    static constexpr int32_t kEventTitles = 201;
    static constexpr int32_t kEventArticle = 202;

    ZkInfoF10Page();
    ~ZkInfoF10Page() override;
    static std::shared_ptr<ZkInfoF10Page> init();
    static std::shared_ptr<ZkInfoF10Page> createInfoF10Page(const pf::Value& params);
    std::string className() const override { return kClassName; }

    int32_t pageCacheType() const override { return 1; }
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void updateWithStockinfo(const pf::Value::Dictionary& params);
    // The root controller reuses the page with the message's parameters: a new security is
    // taken as updateWithStockinfo would take it.
    bool updateWithParams(const pf::Value::Dictionary& params) override;
    void submit();
    void sendRequest() override { submit(); }
    void setFrame(const pf::Rect& rect) override;

    void onSecondMenuItemPressed(int32_t index) override;
    void tableCellSelectedWithItem(const std::shared_ptr<ZkInfoTitleModel>& item) override;
    void getInformaitionTitles() override;
    bool respondsToMenuBar_clickedWithMenuID() const override { return true; }
    void menuBar_clickedWithMenuID(ZkMenuBar* bar, uint32_t menuID) override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // The service site of the information path for the security: "FB" for funds, else "FA".
    static std::string serviceSiteForType(int32_t type);

    const std::shared_ptr<ZkStockBasicInfo>& stockModel() const { return stockModel_; }
    bool dataSourceType() const { return dataSourceType_; }
    const std::shared_ptr<ZkInformationF10Tabs>& secondMenu() const { return secondMenu_; }
    const std::shared_ptr<ZkInformationDetailWidget>& detailWidget() const { return detailWidget_; }
    const std::shared_ptr<ZkInformationPageContainer>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<pf::Object>>& secondMenuItemArray() const {
        return secondMenuItemArray_;
    }
    const std::string& serverNO() const { return serverNO_; }
    const std::string& content() const { return content_; }

private:
    void build();
    void getIndex();
    void getCategories();
    void openIndexEntry(const ZkF10IndexItem& item);
    void openChapter(const ZkInformationMenuItem& item);
    void getArticle(const std::string& serialNO);
    void receiveIndex(const std::shared_ptr<ZkNetEvent>& event);
    void receiveChapterText(const std::shared_ptr<ZkNetEvent>& event);
    void receiveCategories(const std::shared_ptr<ZkNetEvent>& event);
    void receiveTitles(const std::shared_ptr<ZkNetEvent>& event);
    void receiveArticle(const std::shared_ptr<ZkNetEvent>& event);
    void showText(const std::string& text);
    void tabsDone();
    bool wide() const { return frame().width() > 750; }
    // Sends under the fixed event id.
    bool send(const std::shared_ptr<ZkNetEvent>& event, int32_t eventId);
    void postQuote(int32_t target);
    void quickOrder(int32_t type);

    std::shared_ptr<ZkStockBasicInfo> stockModel_;
    bool dataSourceType_ = false;
    std::shared_ptr<ZkInformationF10Tabs> secondMenu_;
    std::shared_ptr<ZkInformationDetailWidget> detailWidget_;
    std::shared_ptr<ZkInformationPageContainer> tableView_;
    std::vector<std::shared_ptr<pf::Object>> secondMenuItemArray_;
    std::string serverNO_;
    int32_t getSecondMenuItemsEventId_ = 0;
    bool firstIntoPage_ = true;
    std::string serialNO_, date_, contentTitle_, source_, content_;
};
