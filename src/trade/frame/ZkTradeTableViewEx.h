#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "markets/ZkGridButton.h"
#include "platform/gfx/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableDelegate.h"
#include "widgets/ZkTableHintView.h"

// The grid of the trade query and cancel tables. Row 0 of the data is the header row, which stays
// on top; the data rows scroll under it. The columns are measured from their contents at every
// reload and scroll sideways as one block, except the last rightLockedColumn columns, which stay
// at the right edge. With paging on, pulling past the top or the bottom asks the delegate for the
// previous or the next page. The grid does no networking. Main thread only.
class ZkTradeTableViewEx : public pf::View,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate,
                           public ZkGridButtonContainer {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kHighlightHeight = 43;
    static constexpr double kHighlightFade = 0.8;
    static constexpr int32_t kInitialRightWidth = 60;
    static constexpr const char* kCellIdentifier = "tradecellidr";
    static constexpr const char* kHeaderFont = "STHeitiSC-Medium";
    static constexpr double kHeaderFontSize = 15;
    static constexpr double kDataFontSize = 12;
    static constexpr const char* kBorderColor = "#C6C6C6";
    static constexpr const char* kHighlightColor = "#d5dde2";
    static constexpr const char* kHeaderImage = "trade/zixun_tabletitle_bgd";

    explicit ZkTradeTableViewEx(const pf::Rect& frame);
    static std::shared_ptr<ZkTradeTableViewEx> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkTradeTableViewEx"; }

    std::weak_ptr<ZkTradeTableDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkTradeTableDelegate> d) { _delegate = std::move(d); }
    // Takes effect at the next reloadData.
    int32_t rightLockedColumn() const { return _rightLockedColumn; }
    void setRightLockedColumn(int32_t count) { _rightLockedColumn = std::max(count, 0); }
    bool multiPages() const { return _multiPages; }
    void setMultiPages(bool on);
    bool pageUpEnable() const { return _pageUpEnable; }
    void setPageUpEnable(bool on) { _pageUpEnable = on; }
    bool pageDownEnable() const { return _pageDownEnable; }
    void setPageDownEnable(bool on) { _pageDownEnable = on; }
    bool rowSelectionEnable() const { return _rowSelectionEnable; }
    void setRowSelectionEnable(bool on);
    // Nothing changes on screen until reloadData.
    const ZkTradeTableRows& dataArray() const { return _dataArray; }
    void setDataArray(ZkTradeTableRows rows) { _dataArray = std::move(rows); }
    // Measures the columns, lays the grid out, reloads the tables and ends a page request.
    void reloadData();
    // The number of items in the header row; 0 without one.
    int32_t column() const;
    // Highlights data row `row` (0 the first) as a tap would, without telling the delegate.
    void selectAtRow(int32_t row);
    void setHeadBackgroundColor(const pf::Color& color);
    bool inControl() const { return _inControl; }
    void setInControl(bool flag);
    void setFrame(const pf::Rect& frame) override;
    // Rows come only through setDataArray.
    void loadDataFromPacket(const std::shared_ptr<pf::Object>&) {}

    // Sample rows for trying the grid out: 10 rows of 8 records "row:r,col:c", disabled buttons
    // in row 6 and buttons in row 7; the columns are measured.
    void _generateTestData();

    void gridButtonPress(ZkGridButton& button) override;
    void animationDidStop_finished_context(const std::string& id, bool finished);

    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<pf::IndexPath> tableView_willSelectRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                 bool decelerate) override;

    // For the owner's layout and for tests.
    const std::vector<int32_t>& gridWidths() const { return _gridWidths; }
    int32_t leftContentWidth() const { return _leftContentWidth; }
    int32_t rightContentWidth() const { return _rightContentWidth; }
    int32_t contentHeight() const { return _contentHeight; }
    const std::shared_ptr<pf::ScrollView>& contentScrollView() const { return _contentScrollView; }
    const std::shared_ptr<pf::ScrollView>& headerScrollView() const { return _headerScrollView; }
    const std::shared_ptr<pf::ScrollView>& horizontalScrollView() const {
        return _horizontalScrollView;
    }
    const std::shared_ptr<pf::TableView>& leftHeaderView() const { return _leftHeaderView; }
    const std::shared_ptr<pf::TableView>& rightHeaderView() const { return _rightHeaderView; }
    const std::shared_ptr<pf::TableView>& leftContentView() const { return _leftContentView; }
    const std::shared_ptr<pf::TableView>& rightContentView() const { return _rightContentView; }
    const std::shared_ptr<pf::ImageView>& selectedBackView() const { return _selectedBackView; }
    const std::shared_ptr<ZkTableHintView>& topView() const { return _topView; }
    const std::shared_ptr<ZkTableHintView>& bottomView() const { return _bottomView; }
    const pf::Color& borderColor() const { return _borderColor; }

private:
    std::shared_ptr<pf::TableView> makeTable(pf::View& parent);
    void _calcWidthsFromData();
    void _realignTables();
    void _refreshData();
    void _reloadDataWithAnimatedType(int type);
    void highlight(int32_t row);
    bool isHeader(const pf::TableView& table) const {
        return &table == _leftHeaderView.get() || &table == _rightHeaderView.get();
    }

    std::shared_ptr<pf::ScrollView> _contentScrollView;
    std::shared_ptr<ZkTableHintView> _topView;
    std::shared_ptr<ZkTableHintView> _bottomView;
    std::shared_ptr<pf::ScrollView> _headerScrollView;
    std::shared_ptr<pf::ScrollView> _horizontalScrollView;
    std::shared_ptr<pf::ImageView> _selectedBackView;
    std::shared_ptr<pf::ImageView> _headerImageView;
    std::shared_ptr<pf::TableView> _leftHeaderView;
    std::shared_ptr<pf::TableView> _rightHeaderView;
    std::shared_ptr<pf::TableView> _leftContentView;
    std::shared_ptr<pf::TableView> _rightContentView;
    double _scrollDragBegin = 0;
    double _scrollDragEnd = 0;
    bool _inControl = false;
    bool _multiPages = false;
    bool _pageUpEnable = false;
    bool _pageDownEnable = false;
    std::weak_ptr<ZkTradeTableDelegate> _delegate;
    std::vector<int32_t> _gridWidths;
    int32_t _leftContentWidth = 0;
    int32_t _rightContentWidth = kInitialRightWidth;
    int32_t _contentHeight = 0;
    ZkTradeTableRows _dataArray;
    int32_t _rightLockedColumn = 0;
    bool _rowSelectionEnable = false;
    pf::Color _borderColor;
    bool built_ = false;
};
