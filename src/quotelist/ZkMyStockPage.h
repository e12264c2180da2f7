#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkMessageCenter.h"
#include "quotelist/ZkQuoteListPage.h"

namespace pf {
class AlertView;
class AlertViewDelegate;
}  // namespace pf

// My stocks: the user's own list from the user data store, in list order, with live quotes. The
// table's edit mode deletes and moves rows, each change saved at once; the list is copied to
// the access service (226) and replaced by the copy kept there (227). The page follows the
// my-stock messages 4001 to 4004 while it is shown. Main thread only.
class ZkMyStockPage : public ZkQuoteListPage {
public:
    static constexpr const char* kClassName = "ZkMyStockPage";
    static constexpr const char* kCreator = "createMyStockPage:";
    static constexpr const char* kTextUploaded = "上传自选完成";
    static constexpr const char* kTextDownloaded = "下载自选完成";
    static constexpr const char* kAskUpload = "确定上传自选股到服务器？服务器自选股将被覆盖。";
    static constexpr const char* kAskDownload = "确定下载自选股到本地？本地自选股将被覆盖。";

    ZkMyStockPage();
    ~ZkMyStockPage() override;
    static std::shared_ptr<ZkMyStockPage> init();
    static std::shared_ptr<ZkMyStockPage> createMyStockPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // The customer number of both transfers: `user_telephone` when it has exactly 11
    // characters, else the device identifier. The service knows the user by this number only;
    // a second factor would need a field the service does not offer.
    static std::string customerNo();
    // "<type>-<code>" of each security, joined by ",".
    static std::string uploadCodeText(const CodeList& list);

    void componentDidDisplay() override;
    void componentWillDisappear() override;
    void pageDidResizeWithStatus(int32_t status) override;
    void sendRequest() override;
    void uploadSelfStocks();
    void downloadSelfStocks();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override;
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;

    void selectItemWithRow(int32_t row) override;
    void synchronizeToQuotePageWithIndex(int32_t row) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

    // Edit mode.
    bool willClickEditButtonInTableHeaderView(Header& header) override;
    bool willClickCancelEditButtonInTableHeaderView(Header& header) override;
    void didClickedCancelEditButtonInTableHeaderView(Header& header) override;
    bool willClickFinishEditButtonInTableHeaderView(Header& header) override;
    void didClickedFinishEditButtonInTableHeaderView(pf::TableView& table) override;
    void resetModelAnimate();
    bool respondsToCommitEditingStyle() const override { return true; }
    bool respondsToMoveRowAtIndexPath() const override { return true; }
    void tableView_commitEditingStyle_forRowAtIndexPath(pf::TableView& tableView,
                                                        pf::TableViewCellEditingStyle style,
                                                        const pf::IndexPath& path) override;
    void tableView_moveRowAtIndexPath_toIndexPath(pf::TableView& tableView,
                                                  const pf::IndexPath& from,
                                                  const pf::IndexPath& to) override;
    std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        pf::TableView&, const pf::IndexPath&) override {
        return std::string("删除");
    }

    // Upload and download bar.
    void didClickedUploadStockButton() override;
    void didClickedDownloadStockButton() override;
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex);

    int32_t focusIndex() const { return _focusIndex; }
    int32_t uploadEventID() const { return _uploadEventID; }
    int32_t downloadEventID() const { return _downloadEventID; }

protected:
    const std::vector<Column>& columns() const override;
    bool reloadsRows() const override { return !editing(); }
    void takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) override;
    void didLoadRows() override;

private:
    bool editing() const { return stockTableView_ && stockTableView_->bEditStyle(); }
    void subscribe();
    void leaveEditMode();
    void askToTransfer(const char* loginPage, const char* question);

    std::unordered_map<std::shared_ptr<ZkCodeInfo>, std::shared_ptr<ZkRealtimeData>,
                       ZkCodeInfoPtrHash, ZkCodeInfoPtrEqual>
        originalDataDic;
    int32_t _uploadEventID = 0;
    int32_t _downloadEventID = 0;
    int32_t _focusIndex = 0;
    std::shared_ptr<pf::AlertViewDelegate> alertDelegate_;
};
