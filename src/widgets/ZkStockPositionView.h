#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

class ZkTradeQueryPacket;

// One position of the list: its stock code, its gain or loss and its values by column index.
class ZkStockQueryRowData : public pf::Object {
public:
    static std::shared_ptr<ZkStockQueryRowData> init() {
        return std::make_shared<ZkStockQueryRowData>();
    }
    const std::string& codeValue() const { return codeValue_; }
    void setCodeValue(std::string code) { codeValue_ = std::move(code); }
    float gainLoss() const { return gainLoss_; }
    void setGainLoss(float value) { gainLoss_ = value; }
    // The empty text out of range.
    std::string valueOfColumn(int32_t index) const;
    void addData(std::string value) { dataArray_.push_back(std::move(value)); }
    int32_t count() const { return static_cast<int32_t>(dataArray_.size()); }

private:
    std::string codeValue_;
    float gainLoss_ = 0;
    std::vector<std::string> dataArray_;
};

// The positions of a titled answer: its column titles and one row per data record.
class ZkStockQueryDataModel : public pf::Object {
public:
    static std::shared_ptr<ZkStockQueryDataModel> init() {
        return std::make_shared<ZkStockQueryDataModel>();
    }
    // Empties the rows, then takes the answer's titles and records. An answer without its two
    // title rows (a refusal, a failed or untitled answer) leaves no titles and no rows, so that
    // none of its cells passes for a title or a position.
    void loadDataFromPacket(ZkTradeQueryPacket& packet);
    // None out of range.
    std::shared_ptr<ZkStockQueryRowData> rowDataOfRow(int32_t index) const;
    // The empty text out of range.
    std::string fullTitleOfColumn(int32_t index) const;
    std::string shortTitleOfColumn(int32_t index) const;
    int32_t count() const { return static_cast<int32_t>(rowArray_.size()); }

    const std::vector<std::string>& fullTitleArray() const { return fullTitleArray_; }
    void setFullTitleArray(std::vector<std::string> titles) { fullTitleArray_ = std::move(titles); }
    const std::vector<std::string>& shortTitleArray() const { return shortTitleArray_; }
    void setShortTitleArray(std::vector<std::string> titles) {
        shortTitleArray_ = std::move(titles);
    }

private:
    std::vector<std::string> fullTitleArray_;
    std::vector<std::string> shortTitleArray_;
    std::vector<std::shared_ptr<ZkStockQueryRowData>> rowArray_;
};

// A position row: values 0 over 1 at the left, 2 over 3 in the middle, 4 over 5 at the right,
// red for a gain and green otherwise.
class TradePositionCell : public pf::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "trade_position_cell";
    static constexpr const char* kGainColor = "#c70100";
    static constexpr const char* kLossColor = "#006800";

    TradePositionCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "TradePositionCell"; }
    void setStockQueryRowData(const ZkStockQueryRowData& row);
    const std::array<std::shared_ptr<pf::Label>, 6>& objectArray() const { return objectArray_; }

private:
    std::array<std::shared_ptr<pf::Label>, 6> objectArray_;
};

// What the position list tells its owner.
class ZkStockPositionViewDelegate {
public:
    virtual ~ZkStockPositionViewDelegate() = default;
    // The user touched the position of this stock.
    virtual void userSelectedCode(const std::string& code) = 0;
};

// The customer's stock positions under a title bar: asked of the stock counter whenever the view
// is put on screen, three columns of two stacked values per row. The trade password goes only
// to the trade counters (103, 111, 112), whose connection is encrypted; a list pointed at any
// other sub-system asks without it. Main thread only.
class ZkStockPositionView : public pf::View,
                            public pf::TableViewDataSource,
                            public pf::TableViewDelegate,
                            public ZkNetworkListener {
public:
    static constexpr int32_t kDefaultSubSystem = 103;
    static constexpr int32_t kDefaultFunction = 403;
    static constexpr double kTitleBarHeight = 22;
    static constexpr int kTitleBarTag = 1234;
    static constexpr double kTitleFontSize = 15;

    explicit ZkStockPositionView(const pf::Rect& frame = {});
    // The view with its table wired to it.
    static std::shared_ptr<ZkStockPositionView> initWithFrame(const pf::Rect& frame);
    ~ZkStockPositionView() override;
    std::string className() const override { return "ZkStockPositionView"; }

    // Asks for the positions with the current account.
    void sendRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    std::weak_ptr<ZkStockPositionViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkStockPositionViewDelegate> d) { delegate_ = std::move(d); }
    int32_t subSystemID() const { return subSystemID_; }
    void setSubSystemID(int32_t id) { subSystemID_ = id; }
    int32_t fuctionID() const { return fuctionID_; }
    void setFuctionID(int32_t id) { fuctionID_ = id; }

    const std::shared_ptr<pf::TableView>& contentTable() const { return contentTable_; }
    const std::shared_ptr<ZkStockQueryDataModel>& model() const { return model_; }

    void didMoveToWindow() override;
    void layoutSubviews() override;

    // The table's roles.
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForHeaderInSection(pf::TableView& tableView,
                                                             int section) override;
    std::shared_ptr<pf::View> tableView_viewForHeaderInSection(pf::TableView& tableView,
                                                               int section) override;
    std::optional<pf::IndexPath> tableView_willSelectRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    void tableView_willDisplayCell_forRowAtIndexPath(pf::TableView& tableView,
                                                     pf::TableViewCell& cell,
                                                     const pf::IndexPath& path) override;

    // The title bar's text of column i (0 to 2) for these short titles.
    static std::string titleOfBarColumn(const std::vector<std::string>& shortTitles, int i);

private:
    std::shared_ptr<pf::TableView> contentTable_;
    std::shared_ptr<ZkStockQueryDataModel> model_ = ZkStockQueryDataModel::init();
    int32_t subSystemID_ = kDefaultSubSystem;
    int32_t fuctionID_ = kDefaultFunction;
    std::weak_ptr<ZkStockPositionViewDelegate> delegate_;
};
