/*
 * Splits one wide table into eight smaller tables, four for titles and four for rows, hung in five
 * scroll views so that parts of it can stay fixed while others move. The grid acts as data source
 * and delegate itself, so row, cell and scroll callbacks arrive in this one class. Titles and row
 * models come in through separate reload calls and are kept in members next to the column widths
 * worked out for them. Paging flags and the two hint views live in the pager, and the page is
 * reached through a weak delegate.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "widgets/ZkTableHintView.h"
#include "widgets/ZkTablePager.h"

// A forward declaration is enough here: the header only holds shared pointers to row models, and
// std::shared_ptr accepts an incomplete type.
class ZkStockTableDataModel;

// What the A/H grid asks of its page; every operation is optional.
class ZkAHTableDelegate {
public:
    virtual ~ZkAHTableDelegate() = default;
    // Each action below is paired with a query that answers false by default. A page that
    // overrides an action should override its query as well, or it still reports the action as
    // unsupported.
    virtual bool respondsToClickedChangeButton() const { return false; }
    virtual void clickedChangeButton_event(pf::Button& /*button*/,
                                           const pf::TouchEvent* /*event*/) {}
    virtual bool respondsToScrollToPrePage() const { return false; }
    // The base version turns no page and returns false, and so does scrollToNextPage.
    virtual bool scrollToPrePage() { return false; }
    virtual bool respondsToScrollToNextPage() const { return false; }
    virtual bool scrollToNextPage() { return false; }
};

// The A/H comparison grid: a fixed name column at the left, an A block and an H block that each
// scroll sideways on their own with their titles, and a fixed premium column at the right. All
// four scroll up and down together inside one content scroller, which pages by pulling past its
// edges when multi-page mode is on. A top bar holds the two block captions and the "切换"
// button. The grid does no networking. Main thread only.
class ZkAHTableView : public pf::View,
                      public pf::TableViewDataSource,
                      public pf::TableViewDelegate {
public:
    // Reuse name for the cells. A cell taken back from a reuse queue can still carry an earlier
    // row's content, so whatever fills it has to set every visible property again.
    static constexpr const char* kCellIdentifier = "tradecellidr";
    static constexpr double kTopBarHeight = 36;
    static constexpr double kTitleHeight = 44;
    // A double, while the content height is kept as int32_t: 10 rows make exactly 440, but a
    // fractional row height would lose its fraction when stored there.
    static constexpr double kRowHeight = 44;

    explicit ZkAHTableView(const pf::Rect& frame);
    ~ZkAHTableView() override;
    // Creation goes through a shared pointer because shared_from_this() cannot be used inside a
    // constructor; any step that hands the grid out as a shared data source or delegate has to
    // come after construction.
    static std::shared_ptr<ZkAHTableView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkAHTableView"; }

    void setFrame(const pf::Rect& frame) override;
    void setMultiPages(bool on);
    // The paging getters and the two setters below forward to the pager, which holds the one copy
    // of these flags, so the grid has no second value to keep in step.
    bool multiPages() const { return _pager.multiPages(); }
    // Column descriptors "group-caption"; the caption part is shown.
    void reloadTitleData(const std::vector<std::string>& descriptors);
    void reloadData(const std::vector<std::shared_ptr<ZkStockTableDataModel>>& rows);
    void setInControl(bool value);
    bool inControl() const { return _pager.inControl(); }
    bool pageUpEnable() const { return _pager.pageUpEnable(); }
    void setPageUpEnable(bool on) { _pager.setPageUpEnable(on); }
    bool pageDownEnable() const { return _pager.pageDownEnable(); }
    void setPageDownEnable(bool on) { _pager.setPageDownEnable(on); }
    std::weak_ptr<ZkAHTableDelegate> delegate() const { return _delegate; }
    // Held weakly, so a page may own the grid without forming a cycle. Lock the pointer at each
    // use and expect null once the page is gone.
    void setDelegate(std::weak_ptr<ZkAHTableDelegate> d) { _delegate = std::move(d); }
    void animationDidStop_finished_context(const std::string& id, bool finished);

    // One data source serves several tables, so the tableView argument is what tells a caller's
    // title table from a row table, or a fixed column from a scrolling block.
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                 bool decelerate) override;

    // For the page and tests.
    const std::vector<std::string>& titleArray() const { return _titleArray; }
    // These getters return references to live members, not snapshots. Copy the container first if
    // you need to compare it before and after a reload.
    const std::map<int32_t, std::string>& colNameDic() const { return _colNameDic; }
    const std::vector<int32_t>& gridWidths() const { return _gridWidths; }
    int32_t leftWidth() const { return _leftWidth; }
    int32_t rightWidth() const { return _rightWidth; }
    int32_t contentHeight() const { return _contentHeight; }
    // The const covers the pointer, not the view behind it, so a caller can still move or change
    // the scroller. The pointer is null until the part has been created.
    const std::shared_ptr<pf::ScrollView>& contentScrollView() const { return _contentScrollView; }
    const std::shared_ptr<pf::ScrollView>& leftHeaderCtrlScrView() const {
        return _leftHeaderCtrlScrView;
    }
    const std::shared_ptr<pf::ScrollView>& rightHeaderCtrlScrView() const {
        return _rightHeaderCtrlScrView;
    }
    const std::shared_ptr<pf::ScrollView>& leftContentCtrlScrView() const {
        return _leftContentCtrlScrView;
    }
    const std::shared_ptr<pf::ScrollView>& rightContentCtrlScrView() const {
        return _rightContentCtrlScrView;
    }
    // The four row tables have getters; the four title tables have none and stay internal to the
    // grid.
    const std::shared_ptr<pf::TableView>& leftFixContentTbView() const {
        return _leftFixContentTbView;
    }
    const std::shared_ptr<pf::TableView>& rightFixContentTbView() const {
        return _rightFixContentTbView;
    }
    const std::shared_ptr<pf::TableView>& leftContentTbView() const { return _leftContentTbView; }
    const std::shared_ptr<pf::TableView>& rightContentTbView() const { return _rightContentTbView; }
    const std::shared_ptr<ZkTableHintView>& topView() const { return _pager.topView(); }
    const std::shared_ptr<ZkTableHintView>& bottomView() const { return _pager.bottomView(); }
    const std::shared_ptr<pf::Button>& changeButton() const { return changeButton_; }

private:
    std::shared_ptr<pf::TableView> _generateTableView(pf::View& parent);
    std::shared_ptr<pf::ScrollView> _generateScrollView(pf::View& parent);
    void _layoutAllParts();
    void _configContents();
    void _calcWidthsFromData();
    void _refreshTableData();
    void _reloadDataWithAnimatedType(int type);
    void _buttonPressed_event(pf::Button& button, const pf::TouchEvent* event);
    int32_t half() const;
    int32_t blockCount() const;

    std::shared_ptr<pf::TableView> _leftFixHeaderTbView;
    // Each block has one scroller for its titles and another for its rows. They are separate
    // objects, so their sideways offsets agree only as long as code copies one to the other.
    std::shared_ptr<pf::ScrollView> _leftHeaderCtrlScrView;
    std::shared_ptr<pf::TableView> _leftHeaderTbView;
    std::shared_ptr<pf::ScrollView> _rightHeaderCtrlScrView;
    std::shared_ptr<pf::TableView> _rightHeaderTbView;
    std::shared_ptr<pf::TableView> _rightFixHeaderTbView;
    std::shared_ptr<pf::ScrollView> _contentScrollView;
    std::shared_ptr<pf::TableView> _leftFixContentTbView;
    std::shared_ptr<pf::ScrollView> _leftContentCtrlScrView;
    std::shared_ptr<pf::TableView> _leftContentTbView;
    std::shared_ptr<pf::ScrollView> _rightContentCtrlScrView;
    std::shared_ptr<pf::TableView> _rightContentTbView;
    std::shared_ptr<pf::TableView> _rightFixContentTbView;
    std::shared_ptr<pf::ImageView> _leftVerImageView;
    std::shared_ptr<pf::ImageView> _centerVerImageView;
    std::shared_ptr<pf::ImageView> _rightVerImageView;
    std::shared_ptr<pf::Button> changeButton_;

    std::vector<std::string> _titleArray;
    std::map<int32_t, std::string> _colNameDic;
    std::vector<std::shared_ptr<ZkStockTableDataModel>> _dataArray;
    std::vector<int32_t> _gridWidths;
    // Starting values: the two fixed columns take 200 together until either width is changed.
    int32_t _leftFixWidth = 100;
    int32_t _rightFixWidth = 100;
    // One locked column at each end, matching the fixed name column and the fixed premium column.
    int32_t _LeftLockedColumn = 1;
    int32_t _rightLockedColumn = 1;
    int32_t _leftWidth = 0;
    int32_t _rightWidth = 0;
    int32_t _contentHeight = 0;
    pf::Color _borderColor;
    zkgrid::Pager _pager;
    std::weak_ptr<ZkAHTableDelegate> _delegate;
    // Starts false, so code that runs before the parts exist can tell that from a finished grid.
    bool built_ = false;
};
