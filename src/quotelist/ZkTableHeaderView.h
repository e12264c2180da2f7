#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "quotelist/ZkTableHeaderTitleView.h"

class ZkTableHeaderView;

// Supplies the columns of a header part; the header passed is the part that asks.
class ZkTableHeaderDataSource {
public:
    virtual ~ZkTableHeaderDataSource() = default;
    virtual uint32_t numberOfColumnsInTableHeaderView(ZkTableHeaderView& header) = 0;
    // Must answer for every column.
    virtual std::string tableHeaderView_columnNameForColumn(ZkTableHeaderView& header,
                                                            uint32_t column) = 0;
    // None skips the column's title.
    virtual std::shared_ptr<ZkTableHeaderTitleView> tableHeaderView_titleViewForColumn(
        ZkTableHeaderView& header, uint32_t column) = 0;
    // None: 70 points.
    virtual std::optional<double> tableHeaderView_widthForColumn(ZkTableHeaderView& /*header*/,
                                                                 uint32_t /*column*/) {
        return std::nullopt;
    }
    // None: the part keeps its height.
    virtual std::optional<double> heightOftableHeaderView(ZkTableHeaderView& /*header*/) {
        return std::nullopt;
    }
};

// Hears the clicks of a header part; every operation is optional.
class ZkTableHeaderDelegate {
public:
    virtual ~ZkTableHeaderDelegate() = default;
    virtual void tableHeaderView_didClickLeftButtonWithState_event(ZkTableHeaderView& /*header*/,
                                                                   int16_t /*state*/,
                                                                   const pf::TouchEvent* /*e*/) {}
    virtual void tableHeaderView_didClickRightButtonWithState_event(ZkTableHeaderView& /*header*/,
                                                                    int16_t /*state*/,
                                                                    const pf::TouchEvent* /*e*/) {}
    virtual void tableHeaderView_didClickTitleButtonWithSortState_event(
        ZkTableHeaderView& /*header*/, int32_t /*sortState*/, const pf::TouchEvent* /*e*/) {}
    // False cancels the click.
    virtual bool tableHeaderView_willClickAtColumn(ZkTableHeaderView& /*header*/,
                                                   uint32_t /*column*/) {
        return true;
    }
    virtual void tableHeaderView_didClickAtColumn_columnName_forSortState(
        ZkTableHeaderView& /*header*/, uint32_t /*column*/, const std::string& /*name*/,
        int32_t /*sortState*/) {}
};

// A row of column titles built once from a data source, each in a container as wide as its
// column; a click cycles the title's sort state (none, ascending, descending), clears every other
// title of the whole header and tells the listener. Main thread only.
class ZkTableHeaderView : public pf::View {
public:
    static constexpr double kDefaultHeight = 36;
    static constexpr double kDefaultColumnWidth = 70;

    explicit ZkTableHeaderView(const pf::Rect& frame = {});
    std::string className() const override { return "ZkTableHeaderView"; }

    // Builds the columns on the first call; later calls only clear bFirstReload.
    virtual void reloadData();
    void setColumnTitleViews();
    // Lays the titles out again with their current texts and widths.
    void calcColumnTitleViewsFrame();
    // Every title back to 0, then reloadData.
    void cancelSortState();
    void onTitleBtnPressed(pf::Control& sender);

    std::weak_ptr<ZkTableHeaderDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<ZkTableHeaderDataSource> d) { dataSource_ = std::move(d); }
    std::weak_ptr<ZkTableHeaderDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkTableHeaderDelegate> d) { delegate_ = std::move(d); }
    uint32_t column() const { return column_; }
    void setColumn(uint32_t c) { column_ = c; }
    double height() const { return height_; }
    void setHeight(double h) { height_ = h; }
    double width() const { return width_; }
    void setWidth(double w) { width_ = w; }
    const std::map<uint32_t, std::string>& colNameForcolDic() const { return colNameForcolDic_; }
    const std::map<uint32_t, double>& widthForColDic() const { return widthForColDic_; }
    const std::vector<std::shared_ptr<ZkTableHeaderTitleView>>& titleArray() const {
        return titleArray_;
    }
    bool hasReload() const { return _hasReload; }
    bool bFirstReload() const { return bFirstReload_; }
    std::weak_ptr<ZkTableHeaderView> twinHeaderView() const { return twinHeaderView_; }
    void setTwinHeaderView(std::weak_ptr<ZkTableHeaderView> v) { twinHeaderView_ = std::move(v); }
    uint32_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(uint32_t i) { selectedIndex_ = i; }
    // The container of a column, or none.
    std::shared_ptr<pf::View> containerOfColumn(uint32_t column) const;

protected:
    // Every title but the one last clicked back to 0; the parts call it on a reload that did not
    // build the columns.
    void clearOtherSortStates();

private:
    void layoutTitles(bool create);

    std::weak_ptr<ZkTableHeaderDataSource> dataSource_;
    std::weak_ptr<ZkTableHeaderDelegate> delegate_;
    uint32_t column_ = 0;
    double height_ = kDefaultHeight;
    double width_ = 0;
    std::map<uint32_t, std::string> colNameForcolDic_;
    std::map<uint32_t, double> widthForColDic_;
    std::vector<std::shared_ptr<ZkTableHeaderTitleView>> titleArray_;
    bool _hasReload = false;
    bool bFirstReload_ = false;
    std::weak_ptr<ZkTableHeaderView> twinHeaderView_;
    uint32_t selectedIndex_ = 0;
    // A null entry marks a column without a container yet.
    std::map<uint32_t, std::shared_ptr<pf::View>> _colViewForColDic;
};
