#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace pf {

class TableView;
class SwipeGestureRecognizer;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// How inserted rows come in and deleted ones go: Right and Left slide them sideways, the others
// fade them; None is instant.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// Where a table's rows come from. The first three are required.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
    virtual int tableView_numberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath) = 0;
    // None: the section has no header (footer) title.
    virtual std::optional<std::string> tableView_titleForHeaderInSection(TableView& /*tableView*/,
                                                                         int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableView_titleForFooterInSection(TableView& /*tableView*/,
                                                                         int /*section*/) {
        return std::nullopt;
    }
    // Whether the data source deletes and inserts rows: without it no row offers swipe-to-delete.
    virtual bool respondsToCommitEditingStyle() const { return false; }
    virtual void tableView_commitEditingStyle_forRowAtIndexPath(TableView& /*tableView*/,
                                                                TableViewCellEditingStyle /*style*/,
                                                                const IndexPath& /*indexPath*/) {}
    virtual bool tableView_canEditRowAtIndexPath(TableView& /*tableView*/,
                                                 const IndexPath& /*indexPath*/) {
        return true;
    }
    virtual bool tableView_canMoveRowAtIndexPath(TableView& /*tableView*/,
                                                 const IndexPath& /*indexPath*/) {
        return true;
    }
    // Whether the data source reorders rows: without it no row shows a reorder control.
    virtual bool respondsToMoveRowAtIndexPath() const { return false; }
    virtual void tableView_moveRowAtIndexPath_toIndexPath(TableView& /*tableView*/,
                                                          const IndexPath& /*from*/,
                                                          const IndexPath& /*to*/) {}
};

// What a table asks about looks and tells about selection; every operation is optional, and
// the scroll view delegate's operations come with it.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // None: the table's rowHeight (sectionHeaderHeight, sectionFooterHeight).
    virtual std::optional<double> tableView_heightForRowAtIndexPath(TableView& /*tableView*/,
                                                                    const IndexPath& /*path*/) {
        return std::nullopt;
    }
    virtual std::optional<double> tableView_heightForHeaderInSection(TableView& /*tableView*/,
                                                                     int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<double> tableView_heightForFooterInSection(TableView& /*tableView*/,
                                                                     int /*section*/) {
        return std::nullopt;
    }
    // None: the header (footer) title, if any, is drawn by the table.
    virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView& /*tableView*/,
                                                                   int /*section*/) {
        return nullptr;
    }
    virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView& /*tableView*/,
                                                                   int /*section*/) {
        return nullptr;
    }
    // The row to select instead, or none to refuse the selection.
    virtual std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView& /*tableView*/,
                                                                        const IndexPath& path) {
        return path;
    }
    virtual void tableView_didSelectRowAtIndexPath(TableView& /*tableView*/,
                                                   const IndexPath& /*path*/) {}
    virtual void tableView_didDeselectRowAtIndexPath(TableView& /*tableView*/,
                                                     const IndexPath& /*path*/) {}
    virtual TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(
        TableView& /*tableView*/, const IndexPath& /*path*/) {
        return TableViewCellEditingStyle::Delete;
    }
    // None: the default title.
    virtual std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView& /*tableView*/, const IndexPath& /*path*/) {
        return std::nullopt;
    }
    // A tap on a row's detail disclosure button; the row is not selected.
    virtual void tableView_accessoryButtonTappedForRowWithIndexPath(TableView& /*tableView*/,
                                                                    const IndexPath& /*path*/) {}
    // Where a row being reordered goes instead of the proposed place.
    virtual IndexPath tableView_targetIndexPathForMoveFromRowAtIndexPath_toProposedIndexPath(
        TableView& /*tableView*/, const IndexPath& /*from*/, const IndexPath& proposed) {
        return proposed;
    }
    virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView& /*tableView*/,
                                                             TableViewCell& /*cell*/,
                                                             const IndexPath& /*path*/) {}
};

// A scroll view of rows in sections. Only the rows in view exist as cells (subviews); rows that
// leave the view go to a pool per reuse identifier that dequeueReusableCellWithIdentifier draws
// from. In the plain style a section's header stays at the top while its rows scroll under it.
// Main thread only.
class TableView : public ScrollView {
public:
    explicit TableView(const Rect& frame, TableViewStyle style = TableViewStyle::Plain);
    static std::shared_ptr<TableView> withFrame_style(const Rect& frame, TableViewStyle style) {
        return std::make_shared<TableView>(frame, style);
    }
    static std::shared_ptr<TableView> initWithFrame_style(const Rect& frame, TableViewStyle style) {
        return withFrame_style(frame, style);
    }
    ~TableView() override;

    std::string className() const override { return "TableView"; }
    TableViewStyle style() const { return style_; }

    std::weak_ptr<TableViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::weak_ptr<TableViewDelegate> delegate() const { return tableDelegate_; }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kUpdateDuration = 0.3;
    static constexpr double kDefaultPlainHeaderHeight = 22;
    static constexpr double kDefaultGroupedHeaderHeight = 10;
    static constexpr double kGroupedTitleHeaderHeight = 36;
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c);
    // Behind the rows, the size of the table, not scrolling.
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Above the first section and below the last one, scrolling with the rows.
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool a) { allowsSelectionDuringEditing_ = a; }

    // Asks the data source again and shows its visible rows at once; the selection is cleared.
    void reloadData();
    // The rows' cells are asked for again at once. With an animation other than None the old cell
    // fades out (slides out, for Left and Right) over the new one fading in, over kUpdateDuration,
    // and goes to the pool at the end.
    void reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                 TableViewRowAnimation animation);
    void reloadSections_withRowAnimation(const std::vector<int>& sections,
                                         TableViewRowAnimation animation);
    // Inserts and deletes between these are applied together at the end; the data source must
    // already give the new rows. The table answers with the new rows at once; only the cells'
    // frames and alpha travel, over kUpdateDuration, and deleted cells go to the pool at the end.
    // Rows that come into view or leave it because of the changes move in or out with the rest.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                 TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                 TableViewRowAnimation animation);
    void insertSections_withRowAnimation(const std::vector<int>& sections,
                                         TableViewRowAnimation animation);
    void deleteSections_withRowAnimation(const std::vector<int>& sections,
                                         TableViewRowAnimation animation);
    // A row moves as a user's reordering would move it: the data source is told, the rows glide to
    // their new places (with the rest of the batch, between beginUpdates and endUpdates).
    void moveRowAtIndexPath_toIndexPath(const IndexPath& from, const IndexPath& to);

    // A cell from the pool of the identifier, prepared for reuse, or none.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRowsInSection(int section) const;
    // The visible cell of the row, or none.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    Rect rectForRowAtIndexPath(const IndexPath& path) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    // The view showing the section's header (footer) now, or none.
    std::shared_ptr<View> headerViewForSection(int section) const;
    std::shared_ptr<View> footerViewForSection(int section) const;

    // Selects without asking or telling the delegate; scrolls only for a position other than None.
    void selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& path,
                                                      bool animated,
                                                      TableViewScrollPosition position);
    void deselectRowAtIndexPath_animated(const IndexPath& path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& path,
                                                          TableViewScrollPosition position,
                                                          bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing_animated(editing, false); }
    // Every visible row shows its editing style's indicator (a tap on a delete indicator shows the
    // delete button, one on an insert indicator commits the insert) and, where the data source
    // moves it, a reorder control at the right to drag it by. Animated, the cells make room for the
    // indicators over TableViewCell::kEditingDuration.
    void setEditing_animated(bool editing, bool animated);
    // The row whose delete button a swipe showed, if any.
    std::optional<IndexPath> indexPathForDeleteConfirmation() const { return swipedRow_; }

    static constexpr const char* kDefaultDeleteTitle = "删除";

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

protected:
    void contentOffsetDidChange() override;

private:
    struct Section {
        double top = 0;  // of the header
        double headerHeight = 0;
        double footerHeight = 0;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        std::vector<double> rowTops;       // relative to the content, with one more for the end
        std::shared_ptr<View> headerView;  // the delegate's, or one showing the title
        std::shared_ptr<View> footerView;
        double bottom() const { return rowTops.back() + footerHeight; }
    };

    // Heights and positions of everything, from the data source and the delegate.
    void measure();
    // The cells, headers and footers in view, created and recycled.
    void tile();
    // By value: callers pass keys of the visible map, whose node the recycling erases.
    void recycle(IndexPath path);
    void recycleAllCells();
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& path);
    void placeSupplementary(bool header);
    std::shared_ptr<View> makeTitleView(const std::string& title, bool header) const;
    bool isValid(const IndexPath& path) const;
    // The rows with some height in the visible area.
    std::set<IndexPath> rowsInView() const;
    double rowInset() const;
    void applyUpdates();
    bool applyAnimatedUpdates();
    // A cell no row shows any more, kept on screen until its way out ends.
    struct LeavingCell {
        std::shared_ptr<TableViewCell> cell;
        TableViewRowAnimation animation = TableViewRowAnimation::Fade;
        std::optional<Rect> glideTo;  // moves there instead
    };
    // Moves the cells from where they are to their targets at full alpha and the leaving ones
    // out, over kUpdateDuration; the leaving ones go to the pool at the end.
    void animateCells(const std::vector<std::pair<std::shared_ptr<TableViewCell>, Rect>>& targets,
                      std::vector<LeavingCell> leaving);
    void reloadVisibleRows(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    // The selection follows a row moving.
    void moveSelection(const IndexPath& from, const IndexPath& to);

    void handleSwipe(SwipeGestureRecognizer& swipe);
    void showDeleteConfirmation(const IndexPath& path);
    void hideDeleteConfirmation();
    void userSelect(const IndexPath& path);
    void prepareEditing(TableViewCell& cell, const IndexPath& path);
    bool canReorder(const IndexPath& path) const;
    void dragReorder(double y);
    void endReorder(bool commit);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = kDefaultRowHeight;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::white(0.88);
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    bool allowsSelection_ = true;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    std::vector<Section> sections_;
    bool measured_ = false;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
    std::optional<IndexPath> selected_;
    int updateDepth_ = 0;
    bool updatesPending_ = false;
    // The row changes waiting for endUpdates.
    std::map<IndexPath, TableViewRowAnimation> insertedRows_;
    std::map<IndexPath, TableViewRowAnimation> deletedRows_;
    std::map<int, TableViewRowAnimation> insertedSections_;
    std::map<int, TableViewRowAnimation> deletedSections_;
    std::vector<std::pair<IndexPath, IndexPath>> movedRows_;
    bool tiling_ = false;

    std::shared_ptr<SwipeGestureRecognizer> swipe_;
    std::optional<IndexPath> swipedRow_;
    // The row a finger is on, until it lifts or the touch turns into a drag.
    std::optional<IndexPath> touchedRow_;
    bool touchHidDeleteButton_ = false;
    // The row whose detail disclosure button a finger is on.
    std::optional<IndexPath> touchedAccessory_;
    struct Reorder {
        IndexPath from;
        IndexPath to;
        double grab = 0;  // from the finger to the top of the cell
        std::shared_ptr<TableViewCell> cell;
    };
    std::optional<Reorder> reorder_;
};

}  // namespace pf
