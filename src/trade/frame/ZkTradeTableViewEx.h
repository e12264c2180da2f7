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
#include "widgets/ZkTradeGridSupport.h"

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
    static constexpr double kRowHeight = zkgrid::kRowHeight;
    static constexpr double kHighlightHeight = zkgrid::kMarkHeight;
    static constexpr double kHighlightFade = zkgrid::kMarkFade;
    static constexpr int32_t kInitialRightWidth = 60;
    static constexpr const char* kCellIdentifier = "tradecellidr";
    static constexpr const char* kHeaderFont = zkgrid::kHeaderFont;
    static constexpr double kHeaderFontSize = zkgrid::kHeaderFontSize;
    static constexpr double kDataFontSize = zkgrid::kDataFontSize;
    static constexpr const char* kBorderColor = zkgrid::kBorderColor;
    static constexpr const char* kHighlightColor = zkgrid::kMarkColor;
    static constexpr const char* kHeaderImage = zkgrid::kHeaderImage;

    explicit ZkTradeTableViewEx(const pf::Rect& frame);
    static std::shared_ptr<ZkTradeTableViewEx> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkTradeTableViewEx"; }

    std::weak_ptr<ZkTradeTableDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkTradeTableDelegate> d) { _delegate = std::move(d); }
    // Takes effect at the next reloadData.
    int32_t rightLockedColumn() const { return _rightLockedColumn; }
    void setRightLockedColumn(int32_t count) { _rightLockedColumn = std::max(count, 0); }
    bool multiPages() const { return _pager.multiPages(); }
    void setMultiPages(bool on);
    bool pageUpEnable() const { return _pager.pageUpEnable(); }
    void setPageUpEnable(bool on) { _pager.setPageUpEnable(on); }
    bool pageDownEnable() const { return _pager.pageDownEnable(); }
    void setPageDownEnable(bool on) { _pager.setPageDownEnable(on); }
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
    bool inControl() const { return _pager.inControl(); }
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
    const std::shared_ptr<ZkTableHintView>& topView() const { return _pager.topView(); }
    const std::shared_ptr<ZkTableHintView>& bottomView() const { return _pager.bottomView(); }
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
    std::shared_ptr<pf::ScrollView> _headerScrollView;
    std::shared_ptr<pf::ScrollView> _horizontalScrollView;
    std::shared_ptr<pf::ImageView> _selectedBackView;
    std::shared_ptr<pf::ImageView> _headerImageView;
    std::shared_ptr<pf::TableView> _leftHeaderView;
    std::shared_ptr<pf::TableView> _rightHeaderView;
    std::shared_ptr<pf::TableView> _leftContentView;
    std::shared_ptr<pf::TableView> _rightContentView;
    zkgrid::Pager _pager;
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
