#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "markets/ZkGridButton.h"
#include "platform/gfx/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableDelegate.h"
#include "widgets/ZkTableHintView.h"
#include "widgets/ZkTradeGridSupport.h"

// One titled section of a grouped table: the rows that share one value of the group column, in
// data order, each without that column.
class ZkGroupSectionData : public pf::Object {
public:
    static constexpr const char* kHeaderTitle = "_table_header_row_";

    ZkGroupSectionData() { content_.reserve(10); }
    static std::shared_ptr<ZkGroupSectionData> init() {
        return std::make_shared<ZkGroupSectionData>();
    }

    // None for a section made before any group value was seen.
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const ZkTradeTableRows& content() const { return content_; }
    void addRow(ZkTradeTableRow row) { content_.push_back(std::move(row)); }
    int32_t count() const { return static_cast<int32_t>(content_.size()); }

private:
    std::optional<std::string> title_;
    ZkTradeTableRows content_;
};

// The rows of a trade query as a grid gathered into titled sections, one per run of consecutive
// rows that share the value of the group column. Row 0 holds the column titles and stays at the
// top in a header table; the group column is not a grid column, its value titles the section.
// The grid scrolls sideways with its header and vertically under it; a touched row is marked and
// reported with its place in its section; with paging on, a pull past either end asks the owner
// for a page. The table does no networking. Main thread only.
class ZkGroupTableView : public pf::View,
                         public pf::TableViewDataSource,
                         public pf::TableViewDelegate,
                         public ZkGridButtonContainer {
public:
    static constexpr double kRowHeight = zkgrid::kRowHeight;
    static constexpr double kSectionBarHeight = 22;
    static constexpr double kSelectionHeight = zkgrid::kMarkHeight;
    static constexpr double kSelectionFade = zkgrid::kMarkFade;
    static constexpr double kSectionBarAlpha = 0.88;
    static constexpr const char* kCellIdentifier = "goup_cell_idfr";
    static constexpr const char* kHeaderFont = zkgrid::kHeaderFont;
    static constexpr double kHeaderFontSize = zkgrid::kHeaderFontSize;
    static constexpr double kDataFontSize = zkgrid::kDataFontSize;
    static constexpr const char* kBorderColor = zkgrid::kBorderColor;
    static constexpr const char* kSelectionColor = zkgrid::kMarkColor;
    static constexpr const char* kHeaderImage = zkgrid::kHeaderImage;

    explicit ZkGroupTableView(const pf::Rect& frame);
    static std::shared_ptr<ZkGroupTableView> initWithFrame(const pf::Rect& frame);
    // An empty frame; the owner sets one.
    static std::shared_ptr<ZkGroupTableView> init() { return initWithFrame({}); }
    ~ZkGroupTableView() override;
    std::string className() const override { return "ZkGroupTableView"; }

    void setFrame(const pf::Rect& frame) override;
    // Nothing changes on screen until the next reload.
    const ZkTradeTableRows& dataArray() const { return dataArray_; }
    void setDataArray(ZkTradeTableRows rows) { dataArray_ = std::move(rows); }
    // Rebuilds the sections and the widths from the rows, grouped by `column` (negative: no
    // grouping), reloads both tables and ends a page request.
    void reloadDataWithGroupColumn(int32_t column);

    bool multiPages() const { return pager_.multiPages(); }
    void setMultiPages(bool on);
    bool pageUpEnable() const { return pager_.pageUpEnable(); }
    void setPageUpEnable(bool on) { pager_.setPageUpEnable(on); }
    bool pageDownEnable() const { return pager_.pageDownEnable(); }
    void setPageDownEnable(bool on) { pager_.setPageDownEnable(on); }
    bool inControl() const { return pager_.inControl(); }
    // False ends a page request: the hints return to rest and the rows to the top. An owner whose
    // page failed calls it, so that the next pull asks again.
    void setInControl(bool flag);
    bool rowSelectionEnable() const { return rowSelectionEnable_; }
    void setRowSelectionEnable(bool on) { rowSelectionEnable_ = on; }
    void setHeadBackgroundColor(const pf::Color& color);
    std::weak_ptr<ZkTradeTableDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkTradeTableDelegate> d) { delegate_ = std::move(d); }

    // A press of a row's button goes to the owner with the row's place in its section (from 1)
    // and the column among the shown ones.
    void gridButtonPress(ZkGridButton& button) override;
    void animationDidStop_finished_context(const std::string& id, bool finished);

    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    std::optional<double> tableView_heightForHeaderInSection(pf::TableView& tableView,
                                                             int section) override;
    std::shared_ptr<pf::View> tableView_viewForHeaderInSection(pf::TableView& tableView,
                                                               int section) override;
    std::optional<pf::IndexPath> tableView_willSelectRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                 bool decelerate) override;

    // For the owner's layout and for tests.
    const std::vector<std::shared_ptr<ZkGroupSectionData>>& tableSource() const {
        return tableSource_;
    }
    const std::vector<int32_t>& gridWidths() const { return gridWidths_; }
    int32_t groupColumn() const { return groupColumn_; }
    int32_t contentWidth() const { return contentWidth_; }
    int32_t contentHeight() const { return contentHeight_; }
    // The height of every section's title bar: none without grouping or without sections.
    double sectionBarHeight() const;
    const std::shared_ptr<pf::ScrollView>& horizontalScrollView() const {
        return horizontalScrollView_;
    }
    const std::shared_ptr<pf::TableView>& headerView() const { return headerView_; }
    const std::shared_ptr<pf::TableView>& contentView() const { return contentView_; }
    const std::shared_ptr<ZkTableHintView>& topView() const { return pager_.topView(); }
    const std::shared_ptr<ZkTableHintView>& bottomView() const { return pager_.bottomView(); }
    const std::shared_ptr<pf::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<pf::ImageView>& selectedBackView() const { return selectedBackView_; }
    const pf::Color& borderColor() const { return borderColor_; }

private:
    void build();
    std::shared_ptr<pf::TableView> makeTable();
    void _calcWidthsFromData();
    void _realignTables();
    void _refreshData();
    void _reloadDataWithAnimatedType(int type);
    // The content section s (from 0), or none.
    const ZkGroupSectionData* contentSection(int section) const;
    bool isHeader(const pf::TableView& table) const { return &table == headerView_.get(); }
    bool isContent(const pf::ScrollView& view) const { return &view == contentView_.get(); }

    std::shared_ptr<pf::ScrollView> horizontalScrollView_;
    std::shared_ptr<pf::TableView> headerView_;
    std::shared_ptr<pf::TableView> contentView_;
    std::vector<std::shared_ptr<ZkGroupSectionData>> tableSource_;
    ZkTradeTableRows dataArray_;
    std::vector<int32_t> gridWidths_;
    int32_t groupColumn_ = -1;
    int32_t contentWidth_ = 0;
    int32_t contentHeight_ = 0;
    zkgrid::Pager pager_;
    std::weak_ptr<ZkTradeTableDelegate> delegate_;
    std::shared_ptr<pf::ImageView> headerImageView_;
    std::shared_ptr<pf::ImageView> selectedBackView_;
    bool rowSelectionEnable_ = false;
    pf::Color borderColor_;
    bool built_ = false;
};
