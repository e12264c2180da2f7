/*
 * Declares a page that holds one article's describing fields, a stock flag and the widget for its
 * text. Two request paths stand side by side, one for plain articles and one for stock news, and
 * each has its own event id field and its own receive method. Other code reads the state through
 * const accessors, while the fields and helpers stay private.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "info/ZkInformationDetailWidget.h"

// The article page "infodetailpage": one article in a pop-up over the main screen, fetched by
// serial number from the information service or, as stock news, by file path, group and serial
// number from the access service. Every display fetches it again. Main thread only.
class ZkInfoDetailPage : public ZkViewPage {
public:
    static constexpr const char* kClassName = "ZkInfoDetailPage";
    static constexpr const char* kCreator = "createInfoDetailPage:";
    // ZkInfoTitleListView::openArticle writes this key and the value below as its own literals, so
    // the spelling must stay the same in both places; correcting it here alone would part the two.
    static constexpr const char* kStockKey = "isStcok";
    static constexpr const char* kStockValue = "isStock";

    ZkInfoDetailPage();
    ~ZkInfoDetailPage() override;
    static std::shared_ptr<ZkInfoDetailPage> init();
    static std::shared_ptr<ZkInfoDetailPage> createInfoDetailPage(const pf::Value& params);
    std::string className() const override { return kClassName; }

    int32_t pageCacheType() const override { return 1; }
    void componentWillDisplay() override;
    void componentDidDisappear() override;
    bool updateWithParams(const pf::Value::Dictionary& params) override;
    // The optional is filled even when contentTitle_ is empty, so a caller gets an empty string
    // and never nullopt.
    std::optional<std::string> title() const override { return contentTitle_; }

    void submitWithFlag(bool flag);
    void getInfoDetailContent();
    void getSotckInfoDetailContent();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void receiveInfoDetailContent(const std::shared_ptr<ZkNetEvent>& event);
    void receiveStockInfoDetailContent(const std::shared_ptr<ZkNetEvent>& event);

    const std::string& date() const { return date_; }
    const std::string& contentTitle() const { return contentTitle_; }
    const std::string& source() const { return source_; }
    const std::string& filePath() const { return filePath_; }
    const std::string& group() const { return group_; }
    const std::string& serialNO() const { return serialNO_; }
    bool isStock() const { return isStock_; }
    int32_t getContentEventId() const { return getContentEventId_; }
    int32_t getStockContentEventId() const { return getStockContentEventId_; }
    // Null until a widget is assigned. The reference is to the member itself, so copy the pointer
    // to hold on to the widget beyond the page's life.
    const std::shared_ptr<ZkInformationDetailWidget>& detailWidget() const { return detailWidget_; }

private:
    void readParams(const pf::Value::Dictionary& params);
    void show(const std::string& content);

    std::string date_;
    std::string contentTitle_;
    std::string source_;
    std::string filePath_;
    std::string group_;
    std::string serialNO_;
    int32_t getContentEventId_ = 0;
    int32_t getStockContentEventId_ = 0;
    std::shared_ptr<ZkInformationDetailWidget> detailWidget_;
    bool isStock_ = false;
};
