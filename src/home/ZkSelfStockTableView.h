#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkMessageCenter.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkListener.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/ZkTableViewOne.h"

class ZkQuoteFieldAnsData;
class ZkTableStockCellData;

// The home page's compact my-stocks table: one row per saved security that the server knows,
// in the saved order, asked in one field request and then kept current by push. A tap opens the
// full my-stocks list (2018) and tells it the row (4004). Main thread only.
class ZkSelfStockTableView : public ZkTableViewOne,
                             public ZkTableViewOneDelegate,
                             public ZkNetworkListener,
                             public ZkAutoPushDataSource,
                             public ZkAutoPushDelegate,
                             public ZkMessageHandleDelegate {
public:
    static constexpr uint32_t kMessageMyStocks = 2018;
    static constexpr uint32_t kMessageRow = 4004;
    static constexpr const char* kParamIndexPath = "stockTableIndexPath";

    explicit ZkSelfStockTableView(const pf::Rect& frame) : ZkTableViewOne(frame) {}
    ~ZkSelfStockTableView() override;
    static std::shared_ptr<ZkSelfStockTableView> initWithFrame_andUseDefaultBackground_andEditing(
        const pf::Rect& frame, bool useDefaultBackground, bool editing);
    std::string className() const override { return "ZkSelfStockTableView"; }

    void viewDidDisplay() { getTableData(); }
    void viewDidDisappear();
    void getTableData();
    void receiveTableData(const ZkQuoteFieldAnsData& data);
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    bool respondsToRowCount() const override { return true; }
    int rowCount() override { return static_cast<int>(tableItemArray_.size()); }
    bool respondsToRowHeight() const override { return true; }
    int rowHeight() override;

    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

    std::vector<std::shared_ptr<ZkCodeInfo>> getAutoPushDataWithPushType(int32_t pushType) override;
    void onAutoPushDataArrived(const ZkAutoPushRecords& records) override;
    // The rows' previous closes of the new day, asked as when the home page shows the table.
    void onTradingDayBegan(const ZkAutoPushRecords& records) override;
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;

    const std::vector<std::shared_ptr<ZkTableStockCellData>>& tableItemArray() const {
        return tableItemArray_;
    }
    bool defaultBackground() const { return defaultBackground_; }

private:
    void registerPush();

    std::vector<std::shared_ptr<ZkTableStockCellData>> tableItemArray_;
    bool defaultBackground_ = false;
};

// The frame a home page places: the title bar "我的自选" over the table.
class myStockTableView : public pf::View {
public:
    explicit myStockTableView(const pf::Rect& frame) : pf::View(frame) {}
    static std::shared_ptr<myStockTableView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "myStockTableView"; }

    void componentDidDisplay();
    void componentDidDisappear();

    const std::shared_ptr<pf::ImageView>& titleBgView() const { return titleBgView_; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ZkSelfStockTableView>& tableView() const { return tableView_; }

private:
    std::shared_ptr<pf::ImageView> titleBgView_;
    std::shared_ptr<pf::Label> titleLabel_;
    std::shared_ptr<ZkSelfStockTableView> tableView_;
};
