/*
 * Declares a tick list in three parts: plain text records, cells that show one record, and a view
 * that owns the records and is its table's data source and delegate. Callers give the view a
 * security, then a batch or single ticks. The records sit in one vector, oldest at the front, and
 * their indexes are the table's row numbers.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "quote/ZkAnsTickData.h"
#include "quotepage/ZkLatestPriceView.h"

class ZkStockBasicInfo;

// One display row of the tick list.
class ZkTicketCellData : public pf::Object {
public:
    std::string time;
    std::string price;
    std::string volume;
    // Written, like direction, for futures only.
    std::string position;
    std::string direction;
    pf::Color priceColor;
    pf::Color volumeColor;
};

// A row of the tick list: time, price and volume; for futures also open interest and trade kind.
class ZkTicketCell : public pf::TableViewCell {
public:
    explicit ZkTicketCell(const std::string& reuseIdentifier);
    std::string className() const override { return "ZkTicketCell"; }
    const std::shared_ptr<pf::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<pf::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<pf::Label>& volumeLabel() const { return volumeLabel_; }
    // Made on first use.
    const std::shared_ptr<pf::Label>& positionLabel();
    const std::shared_ptr<pf::Label>& directionLabel();
    int32_t type() const { return type_; }
    // Call this before setCellData: 1 selects the futures layout, with two more texts to write,
    // and 0 the stock layout.
    void setType(int32_t type);
    void setCellData(const ZkTicketCellData& data);
    void layoutSubviews() override;

private:
    std::shared_ptr<pf::Label> makeLabel(pf::TextAlignment alignment, double size, bool shrink,
                                         bool styled);
    std::shared_ptr<pf::Label> timeLabel_;
    std::shared_ptr<pf::Label> priceLabel_;
    std::shared_ptr<pf::Label> volumeLabel_;
    // Null until the getter or a futures layout needs it, then kept even if the cell goes back to
    // stock rows.
    std::shared_ptr<pf::Label> positionLabel_;
    std::shared_ptr<pf::Label> directionLabel_;
    int32_t type_ = 0;
};

// The latest trades of the shown security, oldest at the top: a bounded list of coloured rows
// made from ticks of answers and pushes. Main thread.
class ZkDetailView : public pf::View, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "detailCellIdfr";
    using Section = std::pair<int32_t, int32_t>;

    explicit ZkDetailView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkDetailView> initWithFrame(const pf::Rect& frame = {});
    std::string className() const override { return "ZkDetailView"; }

    void setFrame(const pf::Rect& frame) override;
    const std::shared_ptr<ZkStockBasicInfo>& basicInfo() const { return basicInfo_; }
    void setBasicInfo(const std::shared_ptr<ZkStockBasicInfo>& info);
    int32_t type() const { return type_; }
    void setType(int32_t type);
    int32_t maxCount() const { return maxCount_; }
    void clearData();

    void upadateWithDataArray(const std::vector<ZkStockTickData>& ticks);
    // Shows the batch at once, without the wait for a previous close that upadateWithDataArray
    // has.
    void refreshWithTicketsArray(const std::vector<ZkStockTickData>& ticks);
    void updateWithTickData(const std::optional<ZkStockTickData>& tick);
    std::shared_ptr<ZkTicketCellData> ticketCellDataFromStockTickData(const ZkStockTickData& tick);
    void addTicket(const std::shared_ptr<ZkTicketCellData>& row);
    // Does not reload the table; follow it with refreshDataDisplay, or the table and count()
    // disagree.
    void removeObjectAtIndex(int32_t index);
    void refreshDataDisplay();

    pf::Color colorForKey(const std::string& key) const;
    std::string timeStringOfTimeOffset(int16_t time) const;
    static std::string getFuturesKPC_change_isBuy(int32_t volume, int32_t change, bool isBuy);

    const std::optional<ZkStockTickData>& lastTickData() const { return lastTickData_; }
    const std::shared_ptr<const ZkColorTable>& drawDictionary() const { return drawDictionary_; }
    // Affects rows built from now on; those in the list keep the colours copied into them. With no
    // table set, colorForKey gives white.
    void setDrawDictionary(std::shared_ptr<const ZkColorTable> colors) {
        drawDictionary_ = std::move(colors);
    }
    int32_t count() const { return static_cast<int32_t>(objectArray_.size()); }
    // Records are recycled: in a full list the oldest row's object is rewritten as the newest, so
    // a pointer kept from here can change its content.
    const std::vector<std::shared_ptr<ZkTicketCellData>>& rows() const { return objectArray_; }
    const std::vector<Section>& tradeTimes() const { return tradeTimeArray_; }
    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }

    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView&,
                                                            const pf::IndexPath&) override {
        // The same height as the constructor's setRowHeight; updateWithTickData takes two such
        // rows as near the end.
        return 26.0;
    }

private:
    void scrollToNewest();

    std::shared_ptr<ZkStockBasicInfo> basicInfo_;
    std::vector<std::shared_ptr<ZkTicketCellData>> objectArray_;
    int32_t type_ = 0;
    int32_t maxCount_ = 36;
    // The last tick that gave a row, empty after clearData and at the start of a batch. Its quote
    // and open interest help to judge the next tick.
    std::optional<ZkStockTickData> lastTickData_;
    // Open and close in minutes since midnight.
    std::vector<Section> tradeTimeArray_;
    // One batch waiting for the previous close; a later batch replaces it.
    std::vector<ZkStockTickData> storageArray_;
    std::shared_ptr<const ZkColorTable> drawDictionary_;
    std::shared_ptr<pf::TableView> tableView_;
};
