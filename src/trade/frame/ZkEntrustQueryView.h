#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "trade/frame/ZkSearchCommonPacket.h"

// A row of the order content table: twelve labels side by side, 90 points each.
class _StockEntrustContentCell : public pf::TableViewCell {
public:
    static constexpr int kLabelCount = 12;
    static constexpr double kLabelWidth = 90;
    static constexpr double kLabelHeight = 44;

    _StockEntrustContentCell(pf::TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<_StockEntrustContentCell> initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle style, std::string reuseIdentifier) {
        return std::make_shared<_StockEntrustContentCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "_StockEntrustContentCell"; }

    const std::vector<std::shared_ptr<pf::Label>>& subLabelArray() const { return subLabelArray_; }

private:
    std::vector<std::shared_ptr<pf::Label>> subLabelArray_;
};

// A list of orders in three tables side by side: the serial numbers on the left, the order
// columns in a horizontally scrolling area, a column on the right. The three scroll vertically
// together: the table the user drags leads, the other two follow its vertical offset. Rows cannot
// be selected. Main thread only.
class ZkEntrustQueryView : public pf::View,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate {
public:
    static constexpr const char* kSerialCellId = "cellidferSerial";
    static constexpr const char* kContentCellId = "cellidferContent";
    static constexpr const char* kDrawCellId = "cellidferDraw";
    static constexpr int32_t kScrollSerial = 0;
    static constexpr int32_t kScrollContent = 1;
    static constexpr int32_t kScrollDraw = 2;

    explicit ZkEntrustQueryView(const pf::Rect& frame);
    // Builds the tables and the scroll area and becomes their delegate and data source.
    static std::shared_ptr<ZkEntrustQueryView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkEntrustQueryView"; }

    const std::shared_ptr<ZkSearchCommonPacket>& packet() const { return packet_; }
    // Another record replaces the held one and reloads the three tables; the same one does
    // nothing.
    void setPacket(const std::shared_ptr<ZkSearchCommonPacket>& packet);

    const std::shared_ptr<pf::TableView>& serialTableView() const { return serialTableView_; }
    const std::shared_ptr<pf::ScrollView>& contentScrollView() const { return contentScrollView_; }
    const std::shared_ptr<pf::TableView>& contentTableView() const { return contentTableView_; }
    const std::shared_ptr<pf::TableView>& drawTableView() const { return drawTableView_; }
    int32_t scrollStatus() const { return scrollStatus_; }

    // Data source.
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    // Delegate.
    void tableView_willDisplayCell_forRowAtIndexPath(pf::TableView& tableView,
                                                     pf::TableViewCell& cell,
                                                     const pf::IndexPath& path) override;
    std::optional<pf::IndexPath> tableView_willSelectRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;

private:
    // The table that scrollStatus names, or none.
    pf::TableView* leadingTable() const;

    std::shared_ptr<pf::TableView> serialTableView_;
    std::shared_ptr<pf::ScrollView> contentScrollView_;
    std::shared_ptr<pf::TableView> contentTableView_;
    std::shared_ptr<pf::TableView> drawTableView_;
    int32_t scrollStatus_ = kScrollSerial;
    std::shared_ptr<ZkSearchCommonPacket> packet_;
};
