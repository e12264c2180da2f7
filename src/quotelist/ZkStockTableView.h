#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "quotelist/ZkStockTableHeaderView.h"
#include "quotelist/ZkSwitchPageView.h"

class ZkStockTableView;

// The page behind a stock table. Every operation is optional; a will operation that is not
// implemented answers yes. Header arguments are the header part that was clicked.
class ZkStockTableDelegate {
public:
    using Header = ZkTableHeaderView;
    virtual ~ZkStockTableDelegate() = default;
    virtual void didClickedUploadStockButton() {}
    virtual void didClickedDownloadStockButton() {}
    virtual bool willClickEditButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedEditButtonInTableHeaderView(Header&) {}
    virtual bool willClickCancelEditButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedCancelEditButtonInTableHeaderView(Header&) {}
    virtual bool willClickFinishEditButtonInTableHeaderView(Header&) { return true; }
    // With the left table, whose rows the page has edited.
    virtual void didClickedFinishEditButtonInTableHeaderView(pf::TableView&) {}
    virtual bool willClickMutltiFenshiButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedMutltiFenshiButtonInTableHeaderView(Header&) {}
    virtual bool willClickCancelMutltiFenshiButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedCancelMutltiFenshiButtonInTableHeaderView(Header&) {}
    virtual bool willClickChangeMarketButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedChangeMarketButtonInTableHeaderView_event(Header&,
                                                                     const pf::TouchEvent*) {}
    virtual bool willClickChangeSortButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedChangeSortButtonInTableHeaderView_event(Header&, const pf::TouchEvent*) {
    }
    virtual bool willClickChangeBlockButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedChangeBlockButtonInTableHeaderView_event(Header&,
                                                                    const pf::TouchEvent*) {}
    virtual bool willClickBackButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedBackButtonInTableHeaderView(Header&) {}
    virtual bool willClickDoneButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedDoneButtonInTableHeaderView(Header&) {}
    virtual bool willClickCancelButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedCancelButtonInTableHeaderView(Header&) {}
    virtual bool willClickNationalButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedNationalButtonInTableHeaderView(Header&) {}
    virtual bool willClickGlobalButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedGlobalButtonInTableHeaderView(Header&) {}
    virtual bool willClickMaxButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedMaxButtonInTableHeaderView(Header&) {}
    virtual bool willClickMinButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedMinButtonInTableHeaderView(Header&) {}
    virtual bool willClickRefreshButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedRefreshButtonInTableHeaderView(Header&) {}
    virtual void tableHeaderView_didClickSortTitleAtColumn_WithColumnName_sortState(
        Header&, int32_t /*column*/, const std::string& /*name*/, int32_t /*state*/) {}
    // Every column title click: the column within its part, the column name, the new state.
    virtual void
    tableHeaderView_didClickSortTitledidClickSortTitleAtColumn_WithColumnName_sortState(
        Header&, int32_t /*column*/, const std::string& /*name*/, int32_t /*state*/) {}
    virtual bool willClickCancelSortButtonInTableHeaderView(Header&) { return true; }
    virtual void didClickedCancelSortButtonInTableHeaderView(Header&) {}
    virtual void tableHeaderView_didClickTitleButtonWithSortState(Header&, int32_t /*state*/) {}
    virtual void didPageUpInTableView(ZkStockTableView&) {}
    virtual void didPageDownInTableView(ZkStockTableView&) {}
    virtual void didSwitchToFullScreen(ZkStockTableView&) {}
    virtual void didSwitchToHelfScreen(ZkStockTableView&) {}
};

// One half of the stock table: a platform table that moves the stock table's selection highlight
// to the row a finger touches, and back where it was when the touch turns into a drag (which
// selects nothing). Main thread only.
class ZkTableView : public pf::TableView {
public:
    using pf::TableView::TableView;
    static std::shared_ptr<ZkTableView> initWithFrame_style(const pf::Rect& frame,
                                                            pf::TableViewStyle style) {
        return std::make_shared<ZkTableView>(frame, style);
    }
    std::string className() const override { return "ZkTableView"; }

    std::weak_ptr<ZkTableView> twinTableView() const { return twinTableView_; }
    void setTwinTableView(std::weak_ptr<ZkTableView> v) { twinTableView_ = std::move(v); }
    std::weak_ptr<ZkStockTableView> frameView() const { return frameView_; }
    void setFrameView(std::weak_ptr<ZkStockTableView> v) { frameView_ = std::move(v); }

    void touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesCancelled(const pf::TouchSet& touches, const pf::TouchEvent& event) override;

private:
    // The highlight as it was before the touch under way moved it.
    struct Highlight {
        pf::Rect frame;
        bool hidden = true;
    };
    std::optional<Highlight> highlightBeforeTouch_;
    std::weak_ptr<ZkTableView> twinTableView_;
    std::weak_ptr<ZkStockTableView> frameView_;
};

// The upload and download bar that the edit mode of my stocks shows under the left table.
class ZkUpDownStockView : public pf::View {
public:
    explicit ZkUpDownStockView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkUpDownStockView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkUpDownStockView>(frame);
    }
    std::string className() const override { return "ZkUpDownStockView"; }

    // An empty name leaves no background.
    void setBgImageStr(const std::string& name);
    void layoutSubviews() override;

    const std::shared_ptr<pf::ImageView>& bgImageView() const { return bgImageView_; }
    const std::shared_ptr<pf::Button>& uploadButton() const { return uploadButton_; }
    const std::shared_ptr<pf::Button>& downloadButton() const { return downloadButton_; }

private:
    std::shared_ptr<pf::ImageView> bgImageView_;
    std::shared_ptr<pf::Button> uploadButton_;
    std::shared_ptr<pf::Button> downloadButton_;
};

// The quote table of every list page: a fixed left table and a right table that scrolls sideways
// under its header part, both in one vertical scroller so that they scroll up and down together,
// under the two-part header. It pages by pulling past either end, highlights the touched row
// across both tables, switches between half and full screen and has an edit mode for my stocks.
// The page is the data source and delegate of both tables and keeps the rows. Main thread only.
class ZkStockTableView : public pf::View,
                         public pf::ScrollViewDelegate,
                         public ZkTableHeaderDelegate {
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 36;
    static constexpr double kBarHeight = 50;
    static constexpr double kPullDistance = 110;
    static constexpr double kHintHeight = 367;
    static constexpr int kLeftTableTag = 1001;
    static constexpr int kRightTableTag = 1002;
    static constexpr int kVerticalScrollerTag = 101;
    static constexpr int kHorizontalScrollerTag = 102;
    static constexpr double kFinishDelay = 0.3;

    explicit ZkStockTableView(const pf::Rect& frame);
    // Builds the views; the stock table listens to its header and scrollers from here on.
    static std::shared_ptr<ZkStockTableView> initWithFrame(const pf::Rect& frame);
    ~ZkStockTableView() override;
    std::string className() const override { return "ZkStockTableView"; }

    // Set the delegate before the business type: that wires the bar's buttons to it.
    void setDelegate(std::weak_ptr<ZkStockTableDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::weak_ptr<ZkStockTableDelegate> delegate() const { return delegate_; }
    void setHeaderDataSource(const std::weak_ptr<ZkTableHeaderDataSource>& source);
    void setHeaderDelegate(const std::weak_ptr<ZkTableHeaderDelegate>& delegate);
    void setTableDataSource(const std::weak_ptr<pf::TableViewDataSource>& source);
    void setTableDelegate(const std::weak_ptr<pf::TableViewDelegate>& delegate);

    void setFoldType(int16_t foldType);
    void setBusinessType(int16_t businessType);
    void setShowType(int16_t showType);
    void switchToFullScreen();
    void switchToHalfScreen();
    void reloadAllTableHeaderData();
    // Nothing in edit mode. The rows stay where they were scrolled (as far as there still are
    // rows), unless they are the first ones after a pull to another page, which shows from its
    // first row.
    void reloadAllTableDataWithCount(uint32_t count);
    // The cells that show the row now, in the left and then the right table, for a page that
    // updates a row where it is instead of reloading both tables; none for a row out of view,
    // none in edit mode (where rows do not reload either).
    std::vector<std::shared_ptr<pf::TableViewCell>> cellsOfRow(int32_t row) const;
    // Moves the highlight to the row; nothing in edit mode. Neither table selects.
    void selectRowAtIndexPath_animated_scrollPosition(const pf::IndexPath& path, bool animated,
                                                      int position);
    void deselectRowAtIndexPath_animated(const pf::IndexPath& path, bool animated);
    void hideTableSelectionAnimation(bool animated);
    void showUpDownViewAnimated(bool animated);
    void hideUpDownViewAnimated(bool animated);
    void enterEditStyle();
    void exitEditStype();
    void setPageUpEnable(bool enable);
    void setPageDownEnable(bool enable) { pageDownEnable_ = enable; }

    double leftTableWidth() const { return headerView_->leftHeaderView()->width(); }
    double rightTableWidth() const { return headerView_->rightHeaderView()->width(); }
    double totalTableWidth() const { return leftTableWidth() + rightTableWidth(); }
    // What the right part's scroller shows of the right table, in the table's coordinates.
    pf::Rect rightTableInView() const;

    const std::shared_ptr<ZkStockTableHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<pf::ScrollView>& containerView() const { return containerView_; }
    const std::shared_ptr<pf::ScrollView>& rightContainerView() const {
        return rightContainerView_;
    }
    const std::shared_ptr<ZkTableView>& leftTableView() const { return leftTableView_; }
    const std::shared_ptr<ZkTableView>& rightTableView() const { return rightTableView_; }
    const std::shared_ptr<pf::ImageView>& vertivalSplitView() const { return vertivalSplitView_; }
    const std::shared_ptr<pf::ImageView>& tableSelectedImageView() const {
        return tableSelectedImageView_;
    }
    const std::shared_ptr<ZkUpDownStockView>& updownStockView() const { return updownStockView_; }
    const std::shared_ptr<ZkSwitchPageView>& topPageView() const { return topPageView_; }
    const std::shared_ptr<ZkSwitchPageView>& bottomPageView() const { return bottomPageView_; }
    bool bEditStyle() const { return bEditStyle_; }
    void setBEditStyle(bool e) { bEditStyle_ = e; }
    bool pageUpEnable() const { return pageUpEnable_; }
    bool pageDownEnable() const { return pageDownEnable_; }
    int32_t pageStatus() const { return pageStatus_; }
    int16_t foldType() const { return foldType_; }
    int16_t businessType() const { return businessType_; }
    int16_t showType() const { return showType_; }
    int16_t tableHeaderState() const { return tableHeaderState_; }
    int16_t foldShowType() const { return foldShowType_; }
    void setFoldShowType(int16_t t) { foldShowType_ = t; }
    bool showUpdown() const { return _showUpdown; }
    void setShowUpdown(bool s) { _showUpdown = s; }

    // Scrollers.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                 bool decelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    // Header parts.
    bool tableHeaderView_willClickAtColumn(ZkTableHeaderView& header, uint32_t column) override;
    void tableHeaderView_didClickAtColumn_columnName_forSortState(ZkTableHeaderView& header,
                                                                  uint32_t column,
                                                                  const std::string& name,
                                                                  int32_t sortState) override;
    void tableHeaderView_didClickRightButtonWithState_event(ZkTableHeaderView& header,
                                                            int16_t state,
                                                            const pf::TouchEvent* event) override;
    void tableHeaderView_didClickTitleButtonWithSortState_event(
        ZkTableHeaderView& header, int32_t sortState, const pf::TouchEvent* event) override;

private:
    void build();
    void applyHeaderState();
    void fadeUpDownView(double alpha, bool animated);
    // The right rows' columns that came into view take their rows' texts.
    void showRightColumnsInView();

    std::shared_ptr<ZkStockTableHeaderView> headerView_;
    std::shared_ptr<pf::ScrollView> containerView_;
    std::shared_ptr<pf::ScrollView> rightContainerView_;
    std::shared_ptr<ZkTableView> leftTableView_;
    std::shared_ptr<ZkTableView> rightTableView_;
    std::shared_ptr<pf::ImageView> vertivalSplitView_;
    bool bEditStyle_ = false;
    bool _showUpdown = true;
    std::shared_ptr<ZkUpDownStockView> updownStockView_;
    std::shared_ptr<ZkSwitchPageView> topPageView_;
    std::shared_ptr<ZkSwitchPageView> bottomPageView_;
    bool pageUpEnable_ = false;
    bool pageDownEnable_ = false;
    bool _isDragging = false;
    int32_t pageStatus_ = 0;
    // A pull asked for another page: its rows show from the top.
    bool showFirstRow_ = false;
    std::shared_ptr<pf::ImageView> tableSelectedImageView_;
    std::weak_ptr<ZkStockTableDelegate> delegate_;
    int16_t foldType_ = 0;
    int16_t businessType_ = 0;
    int16_t showType_ = 0;
    int16_t tableHeaderState_ = 0;
    int16_t foldShowType_ = ZkShowTypeNormal;
    std::shared_ptr<pf::Timer> finishTimer_;
};
