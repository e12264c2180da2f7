/*
 * Shows the rows of a data source as a scrolling list that holds cells just for the rows in view.
 * measure() asks the data source and delegate for counts and heights and stores them as tops in
 * sections_; tile() turns these and the bounds into cells, kept by path in visible_, and sends
 * cells that leave to reusePool_ by identifier. Setters clear measured_ so that the next tile()
 * measures again. Row and section changes are gathered until the outermost endUpdates(), then
 * shown by rebuilding or by animating. Touches select rows, open delete buttons or drag a row to a
 * new place.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <set>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"

namespace pf {

namespace {

// Taken off on both sides: in a grouped table 320 points wide, rows start at 10 and are 300 wide.
constexpr double kGroupedRowInset = 10;
// Rows and the cells' editing looks move together.
static_assert(TableView::kUpdateDuration == TableViewCell::kEditingDuration);
const Color kPlainHeaderColor = Color::hex(0x8f9fad, 0.9);
const Color kGroupedTitleColor = Color::hex(0x4c566c);

// The header or footer a section gets from its title alone.
class SectionTitleView : public View {
public:
    // Plain titles get the header colour as background, grouped ones are clear and let the table
    // show through, so they must not claim to be opaque.
    SectionTitleView(std::string title, bool plain, bool header)
        : title_(std::move(title)), plain_(plain), header_(header) {
        setBackgroundColor(plain ? kPlainHeaderColor : Color::clear());
        setOpaque(plain);
    }

    std::string className() const override { return "TableViewSectionTitle"; }
    std::vector<std::string> accessibleTexts() const override { return {title_}; }

    // Plain titles are centred in the height. A grouped header keeps 6 points below its text, a
    // grouped footer 6 above it: a header 44 high with a line height of 20 draws at y = 18.
    void drawRect(Graphics& g, const Rect&) override {
        Font font = plain_    ? Font::boldSystemFontOfSize(header_ ? 18 : 15)
                    : header_ ? Font::boldSystemFontOfSize(17)
                              : Font::systemFontOfSize(15);
        Rect b = bounds().insetBy(plain_ ? 12 : 20, 0);
        double h = font.lineHeight();
        g.setFillColor(plain_ ? Color::white(1) : kGroupedTitleColor);
        auto alignment = !plain_ && !header_ ? TextAlignment::Center : TextAlignment::Left;
        // Grouped titles sit on the rows below them.
        double y = plain_ ? b.midY() - h / 2 : (header_ ? b.maxY() - h - 6 : b.minY() + 6);
        g.drawTextInRect(title_, {b.minX(), y, b.width(), h}, font, LineBreakMode::TruncateTail,
                         alignment);
    }

private:
    std::string title_;
    bool plain_;
    bool header_;
};

}  // namespace

// Headers and footers start from the same default height, chosen by the style. Nothing is measured
// here, since there is no data source yet.
TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? kDefaultPlainHeaderHeight
                                                          : kDefaultGroupedHeaderHeight),
      sectionFooterHeight_(style == TableViewStyle::Plain ? kDefaultPlainHeaderHeight
                                                          : kDefaultGroupedHeaderHeight) {
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white(1) : Color::hex(0xc5ccd4));
    setAlwaysBounceVertical(true);
    // A swipe to either side opens the delete button of the row under it, see handleSwipe().
    swipe_ = std::make_shared<SwipeGestureRecognizer>(
        [this](GestureRecognizer& g) { handleSwipe(static_cast<SwipeGestureRecognizer&>(g)); });
    swipe_->setDirection(SwipeDirectionLeft | SwipeDirectionRight);
    addGestureRecognizer(swipe_);
}

TableView::~TableView() = default;

// The old measurements belong to the old source, so the next layout measures afresh. Cells on show
// whose rows still exist stay until reloadData() or an update replaces them.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    measured_ = false;
    setNeedsLayout();
}

// One delegate serves both roles: it is also handed to the scroll view under its base type. If it
// has already expired, the scroll view gets an empty one. The delegate supplies heights and header
// views, hence the new measurement.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    std::weak_ptr<ScrollViewDelegate> scroll;
    if (auto d = delegate.lock()) scroll = std::shared_ptr<ScrollViewDelegate>(d);
    ScrollView::setDelegate(scroll);
    measured_ = false;
    setNeedsLayout();
}

// Clearing measured_ defers the work: several setters in a row cost one measurement, done by the
// next tile().
void TableView::setRowHeight(double h) {
    if (!assignIfChanged(rowHeight_, h)) return;
    measured_ = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double h) {
    if (!assignIfChanged(sectionHeaderHeight_, h)) return;
    measured_ = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double h) {
    if (!assignIfChanged(sectionFooterHeight_, h)) return;
    measured_ = false;
    setNeedsLayout();
}

// Separators do not change any height, so the cells on show are updated in place and nothing is
// measured. Later cells get the style in makeCell().
void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    if (!assignIfChanged(separatorStyle_, s)) return;
    for (auto& [path, cell] : visible_) cell->setSeparator(separatorStyle_, separatorColor_);
}

void TableView::setSeparatorColor(const Color& c) {
    if (!assignIfChanged(separatorColor_, c)) return;
    for (auto& [path, cell] : visible_) cell->setSeparator(separatorStyle_, separatorColor_);
}

// The view goes in at index 0, behind everything else; makeCell() relies on this when it picks the
// index for new cells. tile() gives it the current bounds again, so it stays put while the rows
// scroll.
void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        insertSubview_atIndex(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

// The view's height is read in measure(), which puts the sections below it. A new height set on
// the view later has no effect on the rows until the table measures again.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (view == tableHeaderView_) return;
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    measured_ = false;
    setNeedsLayout();
}

// Placed by measure() below the last section, keeping its own height but taking the table's width.
void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (view == tableFooterView_) return;
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    measured_ = false;
    setNeedsLayout();
}

double TableView::rowInset() const {
    return style_ == TableViewStyle::Grouped ? kGroupedRowInset : 0;
}

std::shared_ptr<View> TableView::makeTitleView(const std::string& title, bool header) const {
    return std::make_shared<SectionTitleView>(title, style_ == TableViewStyle::Plain, header);
}

// Rebuilds sections_ from the data source and delegate and sets the content size. It walks down
// the table with y, the top of whatever comes next, and makes no cells, so callers that need the
// rows on screen must run tile() afterwards.
void TableView::measure() {
    // Set before the callbacks and setContentSize() below, so that a tile() reached from one of
    // them does not start measuring again.
    measured_ = true;
    for (auto& s : sections_) {
        // sections_ holds the views that must come off the table; once it is cleared they could no
        // longer be found. A view that meanwhile sits in another superview is left there.
        if (s.headerView && s.headerView->superview().get() == this) {
            s.headerView->removeFromSuperview();
        }
        if (s.footerView && s.footerView->superview().get() == this) {
            s.footerView->removeFromSuperview();
        }
    }
    sections_.clear();
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    if (ds) {
        // A negative count is taken as zero, here and for the rows below.
        int count = std::max(0, ds->numberOfSectionsInTableView(*this));
        sections_.resize(count);
        bool grouped = style_ == TableViewStyle::Grouped;
        for (int i = 0; i < count; ++i) {
            Section& s = sections_[i];
            s.top = y;
            s.headerTitle = ds->tableView_titleForHeaderInSection(*this, i);
            s.footerTitle = ds->tableView_titleForFooterInSection(*this, i);
            // The delegate's view wins; a title gets a view of its own just when the delegate
            // gives none.
            s.headerView = d ? d->tableView_viewForHeaderInSection(*this, i) : nullptr;
            s.footerView = d ? d->tableView_viewForFooterInSection(*this, i) : nullptr;
            if (!s.headerView && s.headerTitle) s.headerView = makeTitleView(*s.headerTitle, true);
            if (!s.footerView && s.footerTitle) s.footerView = makeTitleView(*s.footerTitle, false);
            // A plain section without a title or view has no header at all; a grouped one keeps
            // its gap.
            auto header = d ? d->tableView_heightForHeaderInSection(*this, i) : std::nullopt;
            // The delegate's height comes first. Without it, a grouped section with a title and a
            // view gets the title height, other sections with a view the table's height, and a
            // grouped one with neither still gets the table's height. A plain section with a title
            // and no delegate height thus takes sectionHeaderHeight_.
            s.headerHeight = header         ? *header
                             : s.headerView ? (grouped && s.headerTitle ? kGroupedTitleHeaderHeight
                                                                        : sectionHeaderHeight_)
                             : grouped      ? sectionHeaderHeight_
                                            : 0;
            auto footer = d ? d->tableView_heightForFooterInSection(*this, i) : std::nullopt;
            // Chosen by the same order as the header height.
            s.footerHeight = footer         ? *footer
                             : s.footerView ? (grouped && s.footerTitle ? kGroupedTitleHeaderHeight
                                                                        : sectionFooterHeight_)
                             : grouped      ? sectionFooterHeight_
                                            : 0;
            y += s.headerHeight;
            int rows = std::max(0, ds->tableView_numberOfRowsInSection(*this, i));
            // rowTops gets one entry more than there are rows. The last is the bottom of the last
            // row, so the height of row r is rowTops[r + 1] - rowTops[r], and front() and back()
            // exist even in a section without rows.
            s.rowTops.reserve(rows + 1);
            for (int r = 0; r < rows; ++r) {
                s.rowTops.push_back(y);
                // A height from the delegate, zero included, replaces rowHeight_ for this row.
                auto h = d ? d->tableView_heightForRowAtIndexPath(*this, {i, r}) : std::nullopt;
                y += h ? *h : rowHeight_;
            }
            // With a header of 20 and two rows of 44 in a section at 0, rowTops is {20, 64, 108}
            // and the footer starts at 108.
            s.rowTops.push_back(y);
            y += s.footerHeight;
        }
    }
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        // Done after the sections, when y is their bottom; the footer's height then counts in the
        // content size.
        tableFooterView_->setFrame({0, y, bounds().width(), f.height()});
        y += f.height();
    }
    if (tableHeaderView_) {
        Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame({0, 0, bounds().width(), f.height()});
    }
    setContentSize({bounds().width(), y});
}

// Answers from the last measurement, not from the data source, so after a change of data it gives
// the old count until measure() has run. The count is one less than the tops, and an unknown
// section has no rows.
int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<int>(sections_[section].rowTops.size()) - 1;
}

// A bad section needs no test of its own: numberOfRowsInSection() gives 0 for it, and no row is
// below 0.
bool TableView::isValid(const IndexPath& path) const {
    return path.row >= 0 && path.row < numberOfRowsInSection(path.section);
}

// The row's place in the content as last measured. A dragged or animating cell may be elsewhere.
// An invalid path gives an empty rectangle.
Rect TableView::rectForRowAtIndexPath(const IndexPath& path) const {
    if (!isValid(path)) return {};
    const Section& s = sections_[path.section];
    double top = s.rowTops[path.row];
    double inset = rowInset();
    return {inset, top, bounds().width() - 2 * inset, s.rowTops[path.row + 1] - top};
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[section];
    return {0, s.top, bounds().width(), s.bottom() - s.top};
}

// The header's own place at the top of its section. A plain header that is held at the top of the
// view may be shown lower, see placeSupplementary().
Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[section];
    return {0, s.top, bounds().width(), s.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[section];
    return {0, s.rowTops.back(), bounds().width(), s.footerHeight};
}

// Looks at y alone, so a point in the side inset of a grouped table still finds its row. Points in
// headers, footers and the table's own header or footer find none, nor do sections without rows,
// whose front and back tops are equal.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    for (int i = 0; i < numberOfSections(); ++i) {
        const Section& s = sections_[i];
        if (p.y < s.rowTops.front() || p.y >= s.rowTops.back()) continue;
        // The first top beyond the point belongs to the next row, so one less is the row hit. With
        // tops {20, 64, 108}, y = 70 finds index 2 and gives row 1. Rows of zero height share
        // their top with the next row and are passed over.
        auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), p.y);
        return IndexPath{i, static_cast<int>(it - s.rowTops.begin()) - 1};
    }
    return std::nullopt;
}

// Gives the cell of a row on show; any other row gives null, even if it is valid.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [path, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (auto& [path, cell] : visible_) paths.push_back(path);
    return paths;
}

// Compares addresses, so the cell must be the very object on show. A pooled cell, or one on its
// way out, has no path; the reload and animation code uses this to tell whether a cell is in use.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (auto& [path, c] : visible_) {
        if (c.get() == &cell) return path;
    }
    return std::nullopt;
}

// The view may exist without being in the table, since placeSupplementary() takes it out when it
// is out of sight. In that case the answer is null.
std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return nullptr;
    auto v = sections_[section].headerView;
    return v && v->superview().get() == this ? v : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return nullptr;
    auto v = sections_[section].footerView;
    return v && v->superview().get() == this ? v : nullptr;
}

// Hands out the cell pooled last and takes it off the pool, so that two rows cannot get the same
// one. An unknown identifier or an empty pool gives null, and the data source then has to make a
// cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    auto it = reusePool_.find(identifier);
    if (it == reusePool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Takes the row's cell off the table and pools it. The path is a copy on purpose: callers pass the
// key of the map entry that is erased here, and a reference to it would dangle in the comparisons
// that follow.
void TableView::recycle(IndexPath path) {
    auto it = visible_.find(path);
    if (it == visible_.end()) return;
    auto cell = it->second;
    visible_.erase(it);
    // A later cell at this path must not inherit the open button or the touch of the one that
    // leaves.
    if (swipedRow_ == path) swipedRow_.reset();
    if (touchedRow_ == path) touchedRow_.reset();
    cell->hideDeleteConfirmation();
    cell->removeFromSuperview();
    // A cell without an identifier cannot be asked for again, so the table lets go of it.
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

// Each call erases the first entry, so the loop ends when the map is empty.
void TableView::recycleAllCells() {
    while (!visible_.empty()) recycle(visible_.begin()->first);
}

// Asks the data source for a cell and makes it ready for the row. Null, when there is no source or
// it gives no cell, leaves the row blank; as it is then not in visible_, the next tile() asks
// again.
std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& path) {
    auto ds = dataSource_.lock();
    if (!ds) return nullptr;
    auto cell = ds->tableView_cellForRowAtIndexPath(*this, path);
    if (!cell) return nullptr;
    cell->setFrame(rectForRowAtIndexPath(path));
    if (style_ == TableViewStyle::Plain) cell->takeTableBackgroundColor(backgroundColor());
    cell->setSeparator(separatorStyle_, separatorColor_);
    // Selection and editing live in the table, so they are put on the cell each time; a reused
    // cell may carry those of another row.
    cell->setSelected(selected_ == path);
    // The editing style and the grip are set before editing is switched on, the same order as in
    // setEditing_animated().
    prepareEditing(*cell, path);
    cell->setEditing(editing_);
    // The delegate comes after the table's own settings, so what it changes on the cell is not
    // overwritten by them.
    if (auto d = tableDelegate_.lock()) {
        d->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, path);
    }
    // Cells stay behind the headers and footers; the background view stays at the back. A cell
    // a reload gave back is already there.
    if (cell->superview().get() != this) {
        // Index 0 is the very back; with a background view there, 1 puts the cell just in front of
        // it.
        size_t index = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
        insertSubview_atIndex(cell, index);
    }
    return cell;
}

// Works out from the tops which rows overlap the bounds, whose origin moves with the scroll
// offset. Sections wholly above or below are skipped.
std::set<IndexPath> TableView::rowsInView() const {
    Rect visible = bounds();
    std::set<IndexPath> wanted;
    for (int i = 0; i < numberOfSections(); ++i) {
        const Section& s = sections_[i];
        if (s.rowTops.back() <= visible.minY() || s.rowTops.front() >= visible.maxY()) continue;
        // Finds the last row that starts at or above the visible top. The closing entry is left
        // out of the search so that the result is a real row: with tops {20, 64, 108} and a
        // visible top of 70 it is row 1. The max() covers a visible top above the first row.
        auto first = std::upper_bound(s.rowTops.begin(), s.rowTops.end() - 1, visible.minY());
        int row = std::max(0, static_cast<int>(first - s.rowTops.begin()) - 1);
        int rows = numberOfRowsInSection(i);
        for (; row < rows && s.rowTops[row] < visible.maxY(); ++row) {
            // A row of zero height has nothing to show and gets no cell.
            if (s.rowTops[row + 1] > s.rowTops[row]) wanted.insert({i, row});
        }
    }
    return wanted;
}

// Brings the cells in line with the bounds: measures if needed, pools the cells out of view, makes
// the missing ones and places the headers and footers. It runs on each change of offset and each
// layout.
void TableView::tile() {
    // Scrolling or callbacks during the work may lead back here. The inner call does nothing,
    // because visible_ is being walked and changed by the outer one.
    if (tiling_) return;
    tiling_ = true;
    if (!measured_) measure();
    if (backgroundView_) backgroundView_->setFrame(bounds());

    std::set<IndexPath> wanted = rowsInView();
    // The paths are gathered first, since recycle() erases from visible_ and would break the loop
    // over it.
    std::vector<IndexPath> leaving;
    for (auto& [path, cell] : visible_) {
        if (!wanted.count(path)) leaving.push_back(path);
    }
    // The leaving cells go to the pool first, so the new rows can take them.
    for (auto& path : leaving) recycle(path);
    for (auto& path : wanted) {
        auto it = visible_.find(path);
        if (it != visible_.end()) {
            // A row being dragged by its grip stays under the finger.
            if (reorder_ && reorder_->cell == it->second) continue;
            // Setting the frame of a cell that is still gliding would cut its animation short; the
            // animation has its own target.
            if (Animation::isAnimating(*it->second)) continue;
            it->second->setFrame(rectForRowAtIndexPath(path));
            continue;
        }
        if (auto cell = makeCell(path)) visible_[path] = cell;
    }
    // Footers first, then headers, so that a plain header held at the top is brought to the front
    // last.
    placeSupplementary(false);
    placeSupplementary(true);
    tiling_ = false;
}

void TableView::placeSupplementary(bool header) {
    Rect visible = bounds();
    // Plain headers alone are held in view; footers and grouped headers scroll with their rows.
    bool pinned = header && style_ == TableViewStyle::Plain;
    double width = bounds().width();
    for (int i = 0; i < numberOfSections(); ++i) {
        Section& s = sections_[i];
        auto& view = header ? s.headerView : s.footerView;
        if (!view) continue;
        double h = header ? s.headerHeight : s.footerHeight;
        double y = header ? s.top : s.rowTops.back();
        // The outer max() keeps a header from rising above its own place, the inner min() from
        // leaving its section. For a section from 100 to 300 with a header of 20, a visible top of
        // 50 gives y = 100, 200 gives 200 and 290 gives 280.
        if (pinned) {
            // Held at the top of the visible area until the end of its section pushes it off.
            double top = visible.minY() + contentInset().top;
            y = std::max(y, std::min(top, s.bottom() - h));
        }
        Rect f{0, y, width, h};
        // A view is in the table just while it can be seen; headerViewForSection() and
        // footerViewForSection() depend on this.
        if (h > 0 && f.intersects(visible)) {
            if (view->superview().get() != this) addSubview(view);
            view->setFrame(f);
            if (pinned) bringSubviewToFront(view.get());
        } else if (view->superview().get() == this) {
            view->removeFromSuperview();
        }
    }
}

void TableView::contentOffsetDidChange() {
    tile();
}

// Heights are asked for again when the width changes, as they may depend on it. A change of height
// or place merely shows more or fewer rows, for which a layout is enough.
void TableView::setFrame(const Rect& frame) {
    if (frame == this->frame()) return;
    double oldWidth = bounds().width();
    ScrollView::setFrame(frame);
    if (bounds().width() != oldWidth) measured_ = false;
    setNeedsLayout();
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    tile();
}

// Drops the selection and rebuilds the rows at once, without waiting for a layout. After it
// returns, visible_ and the measurements match the data source.
void TableView::reloadData() {
    // A reload forgets the selection; a page that keeps one selects it again.
    hideDeleteConfirmation();
    // The shown cells go to the pool but stay where they are until the rows are made again: a
    // row given back the cell it had, showing what it showed, draws nothing new. Pooled last
    // row first, so that the rows, made first row first, take their own cells back.
    const std::map<IndexPath, std::shared_ptr<TableViewCell>> shown = std::move(visible_);
    // A moved-from map may hold anything, so it is emptied before tile() fills it.
    visible_.clear();
    swipedRow_.reset();
    touchedRow_.reset();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const auto& cell = it->second;
        cell->hideDeleteConfirmation();
        if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
    }
    insertedRows_.clear();
    deletedRows_.clear();
    insertedSections_.clear();
    deletedSections_.clear();
    selected_.reset();
    measured_ = false;
    // Measured here, before tile(), with visible_ already empty.
    measure();
    tile();
    // Tells whether a cell ended up in some row. The two loops below need it after tile(), when
    // the data source has made its choice between old cells and new ones.
    auto isShown = [&](const std::shared_ptr<TableViewCell>& cell) {
        return std::any_of(visible_.begin(), visible_.end(),
                           [&](const auto& row) { return row.second == cell; });
    };
    // A shown cell is in no pool, whether it was taken from one or not; one not shown leaves.
    for (auto& [identifier, pool] : reusePool_) std::erase_if(pool, isShown);
    for (const auto& [path, cell] : shown) {
        if (!isShown(cell)) cell->removeFromSuperview();
    }
}

void TableView::reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation animation) {
    reloadVisibleRows(paths, animation);
}

// Turns the sections into the paths of their rows on show; other rows have no cell to replace and
// are made anew when scrolled to. The paths are collected first because the reload erases from
// visible_.
void TableView::reloadSections_withRowAnimation(const std::vector<int>& sections,
                                                TableViewRowAnimation animation) {
    std::vector<IndexPath> paths;
    for (auto& [path, cell] : visible_) {
        if (std::find(sections.begin(), sections.end(), path.section) != sections.end()) {
            paths.push_back(path);
        }
    }
    reloadVisibleRows(paths, animation);
}

// Replaces the cells of the given rows without forgetting the selection. With None the old cells
// go straight to the pool. With an animation they stay on the table, outside both visible_ and the
// pool, so old and new cell can be seen together until animateCells() has finished.
void TableView::reloadVisibleRows(const std::vector<IndexPath>& paths,
                                  TableViewRowAnimation animation) {
    if (animation == TableViewRowAnimation::None) {
        for (auto& path : paths) recycle(path);
        measured_ = false;
        tile();
        return;
    }
    std::vector<LeavingCell> leaving;
    for (auto& path : paths) {
        auto it = visible_.find(path);
        if (it == visible_.end()) continue;
        auto cell = it->second;
        visible_.erase(it);
        // The dragged cell is about to be replaced, so the drag ends here and scrolling, switched
        // off when it began, comes back.
        if (reorder_ && reorder_->cell == cell) {
            reorder_.reset();
            setScrollEnabled(true);
        }
        if (swipedRow_ == path) swipedRow_.reset();
        if (touchedRow_ == path) touchedRow_.reset();
        cell->hideDeleteConfirmation();
        leaving.push_back({cell, animation, std::nullopt});
    }
    // tile() now finds the rows without cells and asks the data source for them, with fresh
    // heights.
    measured_ = false;
    tile();
    std::vector<std::pair<std::shared_ptr<TableViewCell>, Rect>> targets;
    for (auto& l : leaving) {
        auto path = indexPathForCell(*l.cell);
        if (!path) continue;
        // The data source gave the same cell again: it simply stays.
        targets.emplace_back(l.cell, rectForRowAtIndexPath(*path));
    }
    // What is left in the list are cells no row uses any more; those taken back must not be faded
    // out and pooled.
    std::erase_if(leaving,
                  [&](const LeavingCell& l) { return indexPathForCell(*l.cell).has_value(); });
    for (auto& path : paths) {
        auto cell = cellForRowAtIndexPath(path);
        if (!cell ||
            std::any_of(targets.begin(), targets.end(), [&](auto& t) { return t.first == cell; })) {
            continue;
        }
        // The new cell starts clear at its final place, and animateCells() brings its alpha to 1.
        cell->setAlpha(0);
        targets.emplace_back(cell, rectForRowAtIndexPath(path));
    }
    animateCells(targets, std::move(leaving));
}

void TableView::beginUpdates() {
    ++updateDepth_;
}

// Calls may be nested, and just the outermost one applies the batch. A call without a matching
// beginUpdates() does not take the depth below zero.
void TableView::endUpdates() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0 && updatesPending_) applyUpdates();
}

// Shows the gathered changes, animated if any of them asks for it. Otherwise the cells are all
// pooled and made again. In contrast to reloadData(), the selection is kept, since the insert,
// delete and move methods have already shifted it.
void TableView::applyUpdates() {
    updatesPending_ = false;
    if (applyAnimatedUpdates()) return;
    if (reorder_) {
        reorder_.reset();
        setScrollEnabled(true);
    }
    hideDeleteConfirmation();
    recycleAllCells();
    measured_ = false;
    measure();
    // Can be tested just after measure(), as isValid() reads the new counts.
    if (selected_ && !isValid(*selected_)) selected_.reset();
    tile();
}

namespace {

// Where a row entering (leaving) with the animation starts (ends).
void setOffState(TableViewCell& cell, const Rect& f, TableViewRowAnimation animation) {
    switch (animation) {
        case TableViewRowAnimation::Right:
            cell.setFrame(f.offsetBy(f.width(), 0));
            break;
        case TableViewRowAnimation::Left:
            cell.setFrame(f.offsetBy(-f.width(), 0));
            break;
        // Every other animation is shown as a fade. None would end up here too, so the callers
        // deal with it before.
        default:
            cell.setAlpha(0);
            break;
    }
}

// Where rows go in a batch of updates. Deletes (and the sources of moves) count in the old rows
// and sections, inserts (and the destinations of moves) in the new ones.
class RowMapping {
public:
    // A move counts as a delete at its source and an insert at its destination, so the rows
    // between shift as they should, while forward_ and backward_ keep the link between the two
    // ends.
    RowMapping(const std::map<IndexPath, TableViewRowAnimation>& inserted,
               const std::map<IndexPath, TableViewRowAnimation>& deleted,
               const std::map<int, TableViewRowAnimation>& insertedSections,
               const std::map<int, TableViewRowAnimation>& deletedSections,
               const std::vector<std::pair<IndexPath, IndexPath>>& moves) {
        for (auto& [section, a] : insertedSections) insertedSections_.push_back(section);
        for (auto& [section, a] : deletedSections) deletedSections_.push_back(section);
        for (auto& [p, a] : inserted) insertedRows_[p.section].push_back(p.row);
        for (auto& [p, a] : deleted) deletedRows_[p.section].push_back(p.row);
        for (auto& [from, to] : moves) {
            deletedRows_[from.section].push_back(from.row);
            insertedRows_[to.section].push_back(to.row);
            forward_[from] = to;
            backward_[to] = from;
        }
        // remove() searches by halves and add() stops at the first larger index, so both need
        // ascending lists, and a double entry would shift rows twice. The section lists come from
        // map keys and are in order already.
        for (auto* rows : {&insertedRows_, &deletedRows_}) {
            for (auto& [section, list] : *rows) {
                std::sort(list.begin(), list.end());
                list.erase(std::unique(list.begin(), list.end()), list.end());
            }
        }
    }

    // The new place of an old row; none for a deleted one.
    std::optional<IndexPath> forward(const IndexPath& old) const {
        if (auto it = forward_.find(old); it != forward_.end()) return it->second;
        return map(old, deletedSections_, insertedSections_, deletedRows_, insertedRows_);
    }
    // The old place of a new row; none for an inserted one.
    std::optional<IndexPath> backward(const IndexPath& now) const {
        if (auto it = backward_.find(now); it != backward_.end()) return it->second;
        return map(now, insertedSections_, deletedSections_, insertedRows_, deletedRows_);
    }

private:
    using Rows = std::map<int, std::vector<int>>;

    // Takes the index out of one numbering and puts it in the other, sections before rows. With
    // rows 1 and 3 deleted and row 0 inserted, old row 5 becomes 3 once the deletes are out and 4
    // once the insert is in.
    static std::optional<IndexPath> map(const IndexPath& p, const std::vector<int>& removedSections,
                                        const std::vector<int>& addedSections,
                                        const Rows& removedRows, const Rows& addedRows) {
        auto section = remove(p.section, removedSections);
        if (!section) return std::nullopt;
        int s = add(*section, addedSections);
        // Removed rows are listed under the section number before the change, added rows under the
        // one after it, hence p.section here and s below.
        auto row = remove(p.row, rowsOf(removedRows, p.section));
        if (!row) return std::nullopt;
        return IndexPath{s, add(*row, rowsOf(addedRows, s))};
    }
    static const std::vector<int>& rowsOf(const Rows& rows, int section) {
        // Static, so that the reference returned for a section without changes stays valid.
        static const std::vector<int> kNone;
        auto it = rows.find(section);
        return it == rows.end() ? kNone : it->second;
    }
    // The index once the sorted indexes are taken out; none for one of them.
    static std::optional<int> remove(int i, const std::vector<int>& removed) {
        auto at = std::lower_bound(removed.begin(), removed.end(), i);
        if (at != removed.end() && *at == i) return std::nullopt;
        return i - static_cast<int>(at - removed.begin());
    }
    // The index once the sorted indexes (in the list that has them) are put in.
    static int add(int i, const std::vector<int>& added) {
        // Each added index at or before the running one pushes it on, and the next is compared
        // with the result: index 2 with 2 and 3 added becomes 3, then 4.
        for (int a : added) {
            if (a > i) break;
            ++i;
        }
        return i;
    }

    std::vector<int> insertedSections_;
    std::vector<int> deletedSections_;
    Rows insertedRows_;
    Rows deletedRows_;
    std::map<IndexPath, IndexPath> forward_;
    std::map<IndexPath, IndexPath> backward_;
};

}  // namespace

// Carries out the batch with cells moving from their old places to the new ones. Cells on show are
// filed under their new paths, tile() settles the final layout, then the cells are set back to
// where they started and animateCells() runs them to their targets.
bool TableView::applyAnimatedUpdates() {
    // The batch is taken out of the members at once, so it is used up whichever way this ends.
    auto inserted = std::move(insertedRows_);
    auto deleted = std::move(deletedRows_);
    auto insertedSections = std::move(insertedSections_);
    auto deletedSections = std::move(deletedSections_);
    auto moves = std::move(movedRows_);
    insertedRows_.clear();
    deletedRows_.clear();
    insertedSections_.clear();
    deletedSections_.clear();
    movedRows_.clear();
    auto moving = [](const auto& rows) {
        return std::any_of(rows.begin(), rows.end(),
                           [](auto& r) { return r.second != TableViewRowAnimation::None; });
    };
    if (moves.empty() && !moving(inserted) && !moving(deleted) && !moving(insertedSections) &&
        !moving(deletedSections)) {
        // Nothing asks to move: the caller rebuilds the rows without animation.
        return false;
    }

    if (reorder_) {
        reorder_.reset();
        setScrollEnabled(true);
    }
    hideDeleteConfirmation();
    touchedRow_.reset();
    RowMapping mapping(inserted, deleted, insertedSections, deletedSections, moves);
    // measure() throws the old tops away, but rows that scroll into view need them below as
    // starting places.
    std::vector<std::vector<double>> oldTops;
    for (auto& section : sections_) oldTops.push_back(section.rowTops);
    auto old = std::move(visible_);
    visible_.clear();
    std::map<TableViewCell*, Rect> oldFrames;
    std::vector<LeavingCell> leaving;
    for (auto& [path, cell] : old) {
        auto now = mapping.forward(path);
        // A cell leaves if its row is gone, or if another cell has already taken the new path, as
        // one path can hold one cell. The animation of a deleted section goes before that of the
        // row, and Fade is used where neither is named.
        if (!now || visible_.count(*now)) {
            auto section = deletedSections.find(path.section);
            auto row = deleted.find(path);
            auto animation = section != deletedSections.end() ? section->second
                             : row != deleted.end()           ? row->second
                                                              : TableViewRowAnimation::Fade;
            leaving.push_back({cell, animation, std::nullopt});
            continue;
        }
        // Where the cell really is now, which for a dragged row is under the finger. tile() is
        // about to overwrite it.
        oldFrames[cell.get()] = cell->frame();
        visible_[*now] = cell;
    }
    measured_ = false;
    measure();
    if (selected_ && !isValid(*selected_)) selected_.reset();
    // Rows the data source no longer has go to the pool at once; rows pushed out of view move
    // out with the others.
    auto inView = rowsInView();
    for (auto it = visible_.begin(); it != visible_.end();) {
        // Both branches erase the current entry, so the next one is fetched beforehand.
        auto next = std::next(it);
        if (!isValid(it->first)) {
            recycle(it->first);
        } else if (!inView.count(it->first)) {
            // The row still exists but now lies outside the view. Taken out of visible_, it
            // escapes being pooled by tile(), and it glides to its new place before it goes.
            leaving.push_back(
                {it->second, TableViewRowAnimation::None, rectForRowAtIndexPath(it->first)});
            visible_.erase(it);
        }
        it = next;
    }
    tile();

    std::vector<std::pair<std::shared_ptr<TableViewCell>, Rect>> targets;
    for (auto& [path, cell] : visible_) {
        Rect target = rectForRowAtIndexPath(path);
        targets.emplace_back(cell, target);
        if (auto was = oldFrames.find(cell.get()); was != oldFrames.end()) {
            // tile() has put the cell at its target; back at its old frame, it has a way to
            // travel.
            cell->setFrame(was->second);
            continue;
        }
        auto in = inserted.find(path);
        auto section = insertedSections.find(path.section);
        std::optional<TableViewRowAnimation> animation;
        if (in != inserted.end()) {
            animation = in->second;
        } else if (section != insertedSections.end()) {
            animation = section->second;
        }
        // An inserted row starts off to the side or clear. With None it stays at its target and is
        // there from the start.
        if (animation) {
            if (*animation != TableViewRowAnimation::None) setOffState(*cell, target, *animation);
            continue;
        }
        // A row that comes into view because of the changes comes from where it was.
        auto from = mapping.backward(path);
        if (from && from->section >= 0 && from->section < static_cast<int>(oldTops.size()) &&
            from->row >= 0 && from->row + 1 < static_cast<int>(oldTops[from->section].size())) {
            const auto& tops = oldTops[from->section];
            // With rows of 44 from 0, deleting row 0 makes old row 10 the new row 9. Its cell is
            // new, so it is placed at the old top of 440 and glides up to 396 along with the
            // others.
            cell->setFrame({target.minX(), tops[from->row], target.width(),
                            tops[from->row + 1] - tops[from->row]});
        }
    }
    animateCells(targets, std::move(leaving));
    return true;
}

// Moves the targets to their rectangles and the leaving cells away, then pools the latter. The
// caller must have put each target cell in its starting state, and the leaving cells must be out
// of visible_.
void TableView::animateCells(
    const std::vector<std::pair<std::shared_ptr<TableViewCell>, Rect>>& targets,
    std::vector<LeavingCell> leaving) {
    std::weak_ptr<Object> weak = weak_from_this();
    // This may run after the method has returned, so it holds its own copy of the list and a weak
    // pointer; this is not touched unless the table is still alive.
    auto done = [this, weak, leaving](bool) {
        if (!weak.lock()) return;
        for (auto& l : leaving) {
            // A cell a row took back meanwhile stays.
            if (indexPathForCell(*l.cell)) continue;
            l.cell->removeFromSuperview();
            // The animation may have left the cell clear or hidden; it has to be visible again for
            // the next row that takes it from the pool.
            l.cell->setAlpha(1);
            l.cell->setHidden(false);
            if (!l.cell->reuseIdentifier().empty()) {
                reusePool_[l.cell->reuseIdentifier()].push_back(l.cell);
            }
        }
    };
    Animation::animate(
        kUpdateDuration,
        [&] {
            for (auto& [cell, target] : targets) {
                cell->setFrame(target);
                cell->setAlpha(1);
            }
            for (auto& l : leaving) {
                // A rectangle to glide to goes first, because cells pushed out of view carry None
                // as their animation and would otherwise be hidden at once.
                if (l.glideTo) {
                    l.cell->setFrame(*l.glideTo);
                } else if (l.animation == TableViewRowAnimation::None) {
                    l.cell->setHidden(true);
                } else {
                    setOffState(*l.cell, l.cell->frame(), l.animation);
                }
            }
        },
        done);
}

// Notes the rows and shifts the selection right away; the screen follows at once outside a batch,
// or at its end. The data source must have the new rows by then, as measure() asks it for the
// counts.
void TableView::insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation animation) {
    for (auto& p : paths) insertedRows_[p] = animation;
    if (selected_) {
        int shift = 0;
        for (auto& p : paths) {
            // The paths count in the new rows, so each is compared with the selection as shifted
            // so far. With row 2 selected, inserting 1 and then 3 gives a shift of 1, then 2, and
            // row 4 is selected.
            if (p.section == selected_->section && p.row <= selected_->row + shift) ++shift;
        }
        selected_->row += shift;
    }
    updatesPending_ = true;
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation animation) {
    for (auto& p : paths) deletedRows_[p] = animation;
    if (selected_) {
        // A deleted row cannot stay selected. The delegate is not told.
        if (std::find(paths.begin(), paths.end(), *selected_) != paths.end()) {
            selected_.reset();
        } else {
            int shift = 0;
            for (auto& p : paths) {
                // Deletes count in the old rows, so the selection is compared unshifted and moved
                // once after the loop: with row 5 selected, deleting 1 and 3 leaves row 3.
                if (p.section == selected_->section && p.row < selected_->row) ++shift;
            }
            selected_->row -= shift;
        }
    }
    updatesPending_ = true;
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::insertSections_withRowAnimation(const std::vector<int>& sections,
                                                TableViewRowAnimation animation) {
    std::vector<int> sorted = sections;
    // Ascending order matters for the selection: with section 1 selected and 2 and 1 inserted, 1
    // moves it to 2 and then 2 moves it to 3. Taken as given, 2 would be passed over.
    std::sort(sorted.begin(), sorted.end());
    for (int section : sorted) {
        insertedSections_[section] = animation;
        if (selected_ && section <= selected_->section) ++selected_->section;
    }
    updatesPending_ = true;
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::deleteSections_withRowAnimation(const std::vector<int>& sections,
                                                TableViewRowAnimation animation) {
    for (int section : sections) deletedSections_[section] = animation;
    if (selected_) {
        if (std::find(sections.begin(), sections.end(), selected_->section) != sections.end()) {
            selected_.reset();
        } else {
            // The count is complete before the subtraction, so all the sections are compared with
            // the old number.
            selected_->section -= static_cast<int>(std::count_if(
                sections.begin(), sections.end(), [&](int s) { return s < selected_->section; }));
        }
    }
    updatesPending_ = true;
    if (updateDepth_ == 0) applyUpdates();
}

// Moves a row from code. The data source is asked for leave and told to move its data before the
// table measures again. An unknown source row, a negative destination or a refusal changes
// nothing.
void TableView::moveRowAtIndexPath_toIndexPath(const IndexPath& from, const IndexPath& to) {
    auto ds = dataSource_.lock();
    if (!ds || !isValid(from) || to.section < 0 || to.row < 0 ||
        !ds->tableView_canMoveRowAtIndexPath(*this, from)) {
        return;
    }
    ds->tableView_moveRowAtIndexPath_toIndexPath(*this, from, to);
    moveSelection(from, to);
    movedRows_.emplace_back(from, to);
    updatesPending_ = true;
    if (updateDepth_ == 0) applyUpdates();
}

// Keeps the selection on the same row while another one moves. With row 3 selected, moving 1 to 5
// makes it 2, and moving 5 to 0 makes it 4.
void TableView::moveSelection(const IndexPath& from, const IndexPath& to) {
    if (!selected_) return;
    if (*selected_ == from) {
        selected_ = to;
        return;
    }
    // Out of its old place, then into the new one.
    if (selected_->section == from.section && selected_->row > from.row) --selected_->row;
    if (selected_->section == to.section && selected_->row >= to.row) ++selected_->row;
}

// Selects from code, without the delegate's will and did calls that userSelect() makes. No path,
// or an invalid one, just clears the selection.
void TableView::selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& path,
                                                             bool animated,
                                                             TableViewScrollPosition position) {
    // When the same row is selected again its cell is not switched off first.
    if (selected_ && selected_ != path) {
        if (auto cell = cellForRowAtIndexPath(*selected_))
            cell->setSelected_animated(false, animated);
    }
    selected_.reset();
    if (!path || !isValid(*path)) return;
    selected_ = path;
    if (auto cell = cellForRowAtIndexPath(*path)) cell->setSelected_animated(true, animated);
    if (position != TableViewScrollPosition::None) {
        scrollToRowAtIndexPath_atScrollPosition_animated(*path, position, animated);
    }
}

void TableView::deselectRowAtIndexPath_animated(const IndexPath& path, bool animated) {
    // Clears nothing unless this very row is the selected one.
    if (selected_ != path) return;
    selected_.reset();
    if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected_animated(false, animated);
}

void TableView::scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& path,
                                                                 TableViewScrollPosition position,
                                                                 bool animated) {
    // May be called before the first layout, when the row's place is not yet known.
    if (!measured_) measure();
    if (!isValid(path)) return;
    Rect r = rectForRowAtIndexPath(path);
    double height = bounds().height();
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::Top:
            y = r.minY();
            break;
        case TableViewScrollPosition::Middle:
            y = r.midY() - height / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = r.maxY() - height;
            break;
        case TableViewScrollPosition::None:
            // None scrolls as little as it can and not at all if the row is in full view. With an
            // offset of 100, a height of 400 and a row from 480 to 524, y becomes 124.
            if (r.minY() < y) {
                y = r.minY();
            } else if (r.maxY() > y + height) {
                y = r.maxY() - height;
            }
            break;
    }
    // Rows near the ends cannot reach the top or middle; the offset stops at the limits of the
    // scroll view.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset_animated({contentOffset().x, y}, animated);
}

// Updates the cells on show; those made later read editing_ in makeCell(). An open delete button
// is taken away in both directions, and leaving the mode puts a dragged row back.
void TableView::setEditing_animated(bool editing, bool animated) {
    editing_ = editing;
    hideDeleteConfirmation();
    if (!editing) endReorder(false);
    for (auto& [path, cell] : visible_) {
        prepareEditing(*cell, path);
        cell->setEditing_animated(editing, animated);
    }
}

// The const_cast is there because the data source takes the table as non-const, while this
// question changes nothing in it here.
bool TableView::canReorder(const IndexPath& path) const {
    auto ds = dataSource_.lock();
    return ds && ds->respondsToMoveRowAtIndexPath() &&
           ds->tableView_canMoveRowAtIndexPath(const_cast<TableView&>(*this), path);
}

// Sets what the cell offers in editing mode. A row that may not be edited gets None, and an
// editable one gets Delete unless the delegate chooses. The grip is decided apart from this, so a
// row may have it without being editable.
void TableView::prepareEditing(TableViewCell& cell, const IndexPath& path) {
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    auto style = TableViewCellEditingStyle::None;
    if (ds && ds->tableView_canEditRowAtIndexPath(*this, path)) {
        style = d ? d->tableView_editingStyleForRowAtIndexPath(*this, path)
                  : TableViewCellEditingStyle::Delete;
    }
    cell.setEditingStyle(style);
    cell.setShowsReorderControl(canReorder(path));
}

// Moves the dragged cell with the finger and shows the gap where it would land. Just frames
// change: visible_ and the data keep the old order until endReorder().
void TableView::dragReorder(double y) {
    if (!reorder_) return;
    auto& r = *reorder_;
    Rect f = r.cell->frame();
    // grab is how far below the cell's top the finger took hold: with 30, a finger at 200 puts the
    // top at 170. The max() keeps the upper limit from falling below 0, which clamp() does not
    // allow.
    double top = std::clamp(y - r.grab, 0.0, std::max(0.0, contentSize().height - f.height()));
    r.cell->setFrame({f.minX(), top, f.width(), f.height()});
    // The middle of the cell decides where it would land. Over a header or footer no row is found,
    // and the last destination stands.
    auto proposed = indexPathForRowAtPoint({f.midX(), top + f.height() / 2});
    if (!proposed) return;
    auto target = proposed;
    if (auto d = tableDelegate_.lock()) {
        // The delegate may send the row elsewhere; a destination that is not an existing row is
        // ignored.
        target = d->tableView_targetIndexPathForMoveFromRowAtIndexPath_toProposedIndexPath(
            *this, r.from, *proposed);
    }
    if (!isValid(*target)) return;
    r.to = *target;
    // The other rows of the section make room where the row would land.
    for (auto& [path, cell] : visible_) {
        if (cell == r.cell || path.section != r.from.section) continue;
        IndexPath shown = path;
        // Dragging row 1 to 3 shows rows 2 and 3 one place up, dragging 3 to 1 shows 1 and 2 one
        // place down. If the destination is in another section, the rows here go to their own
        // places.
        if (r.to.section == r.from.section) {
            if (path.row > r.from.row && path.row <= r.to.row) --shown.row;
            if (path.row < r.from.row && path.row >= r.to.row) ++shown.row;
        }
        cell->setFrame(rectForRowAtIndexPath(shown));
    }
}

// Ends a drag, if there is one, and lets the table scroll again. With commit the move is made in
// the data; without it, or if the row is back where it began, the cells glide to their own places.
void TableView::endReorder(bool commit) {
    if (!reorder_) return;
    // Taken out before the data source and applyUpdates() run, so that tile() no longer treats the
    // cell as held.
    auto r = std::move(*reorder_);
    reorder_.reset();
    setScrollEnabled(true);
    auto ds = dataSource_.lock();
    if (commit && ds && r.to != r.from) {
        // The data source moves its row first, since applyUpdates() measures from it.
        ds->tableView_moveRowAtIndexPath_toIndexPath(*this, r.from, r.to);
        moveSelection(r.from, r.to);
        // The dropped row glides from under the finger to its place.
        movedRows_.emplace_back(r.from, r.to);
        applyUpdates();
        return;
    }
    std::vector<std::pair<std::shared_ptr<TableViewCell>, Rect>> targets;
    for (auto& [path, cell] : visible_) targets.emplace_back(cell, rectForRowAtIndexPath(path));
    animateCells(targets, {});
}

void TableView::handleSwipe(SwipeGestureRecognizer& swipe) {
    // In editing mode the delete button is opened from the control at the row's left edge instead,
    // see touchesBegan().
    if (swipe.state() != GestureRecognizerState::Recognized || editing_) return;
    auto path = indexPathForRowAtPoint(swipe.locationInView(this));
    if (path) showDeleteConfirmation(*path);
}

// Opens the delete button on a row, provided the data source can commit edits, lets this row be
// edited and the style is Delete. The row must be on show.
void TableView::showDeleteConfirmation(const IndexPath& path) {
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    if (!ds || !ds->respondsToCommitEditingStyle() ||
        !ds->tableView_canEditRowAtIndexPath(*this, path)) {
        return;
    }
    auto style = d ? d->tableView_editingStyleForRowAtIndexPath(*this, path)
                   : TableViewCellEditingStyle::Delete;
    if (style != TableViewCellEditingStyle::Delete) return;
    auto cell = cellForRowAtIndexPath(path);
    if (!cell) return;
    // One button at a time: swipedRow_ has room for one row, and the old one must be closed before
    // it is overwritten.
    hideDeleteConfirmation();
    auto title = d ? d->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, path)
                   : std::nullopt;
    std::weak_ptr<Object> weak = weak_from_this();
    bool shown =
        cell->showDeleteConfirmation(title ? *title : kDefaultDeleteTitle, [this, weak, path] {
            if (!weak.lock()) return;
            // Closed before the commit, while the path still names this cell; the data source may
            // then delete the row and shift the others. The table removes nothing by itself here.
            hideDeleteConfirmation();
            if (auto source = dataSource_.lock()) {
                source->tableView_commitEditingStyle_forRowAtIndexPath(
                    *this, TableViewCellEditingStyle::Delete, path);
            }
        });
    // The cell may turn the button away (willTransitionToState).
    if (shown) swipedRow_ = path;
}

void TableView::hideDeleteConfirmation() {
    if (!swipedRow_) return;
    if (auto cell = cellForRowAtIndexPath(*swipedRow_)) cell->hideDeleteConfirmation();
    swipedRow_.reset();
}

// Selects as the result of a touch and tells the delegate, in the order will select, did deselect,
// did select. The delegate may refuse with no path or name another row.
void TableView::userSelect(const IndexPath& path) {
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
    auto d = tableDelegate_.lock();
    auto target = d ? d->tableView_willSelectRowAtIndexPath(*this, path) : path;
    if (!target || !isValid(*target)) return;
    // Tapping the selected row again deselects nothing, but the delegate still gets its did-select
    // call.
    if (selected_ && *selected_ != *target) {
        IndexPath old = *selected_;
        // Cleared before the delegate is told, so that during that call no row is selected.
        selected_.reset();
        if (auto cell = cellForRowAtIndexPath(old)) cell->setSelected(false);
        if (d) d->tableView_didDeselectRowAtIndexPath(*this, old);
    }
    selected_ = target;
    if (auto cell = cellForRowAtIndexPath(*target)) cell->setSelected(true);
    if (d) d->tableView_didSelectRowAtIndexPath(*this, *target);
}

// Decides what the touch is for, in this order: closing a delete button, the editing control on
// the left, the grip, the accessory button, the row itself. The first match wins, and the later
// touch methods act on whichever of reorder_, touchedAccessory_ and touchedRow_ was set.
void TableView::touchesBegan(const TouchSet& touches, const TouchEvent& /*event*/) {
    touchedRow_.reset();
    touchedAccessory_.reset();
    endReorder(false);
    touchHidDeleteButton_ = false;
    if (touches.empty()) return;
    // A touch anywhere while a delete button shows only takes the button away.
    if (swipedRow_) {
        hideDeleteConfirmation();
        touchHidDeleteButton_ = true;
        return;
    }
    Point p = touches.front()->locationInView(this);
    auto path = indexPathForRowAtPoint(p);
    if (!path) return;
    auto cell = cellForRowAtIndexPath(*path);
    // An insert is committed as soon as the control is touched. Other styles go to
    // showDeleteConfirmation(), which does nothing unless the style is Delete. As touchedRow_
    // stays empty, lifting the finger does not select the row.
    if (editing_ && p.x < rowInset() + TableViewCell::kEditingIndent) {
        if (cell && cell->editingStyle() == TableViewCellEditingStyle::Insert) {
            if (auto ds = dataSource_.lock()) {
                ds->tableView_commitEditingStyle_forRowAtIndexPath(
                    *this, TableViewCellEditingStyle::Insert, *path);
            }
        } else {
            showDeleteConfirmation(*path);
        }
        touchHidDeleteButton_ = true;
        return;
    }
    double fromRight = cell ? cell->frame().maxX() - p.x : 0;
    if (cell && editing_ && cell->showsReorderControl() &&
        fromRight <= TableViewCell::kReorderControlWidth) {
        // The grip takes the drag; the table does not scroll meanwhile.
        setScrollEnabled(false);
        // The destination starts as the row itself, so letting go without a drag moves nothing.
        reorder_ = Reorder{*path, *path, p.y - cell->frame().minY(), cell};
        bringSubviewToFront(cell.get());
        return;
    }
    // A custom accessory view rules this out, as does editing mode; the touch then counts for the
    // row.
    if (cell && !editing_ && !cell->accessoryView() &&
        cell->accessoryType() == TableViewCellAccessoryType::DetailDisclosureButton &&
        fromRight <= TableViewCell::kAccessoryWidth) {
        touchedAccessory_ = path;
        return;
    }
    // Remembered even when the cell takes no highlight; whether the row may be selected is settled
    // in userSelect().
    touchedRow_ = path;
    if (cell && allowsSelection_ && cell->selectionStyle() != TableViewCellSelectionStyle::None) {
        cell->setHighlighted(true);
    }
}

void TableView::touchesMoved(const TouchSet& touches, const TouchEvent& /*event*/) {
    if (reorder_ && !touches.empty()) dragReorder(touches.front()->locationInView(this).y);
}

void TableView::touchesEnded(const TouchSet& touches, const TouchEvent& /*event*/) {
    if (reorder_) {
        // A last step to where the finger was lifted, so that the drop does not use an older
        // position.
        if (!touches.empty()) dragReorder(touches.front()->locationInView(this).y);
        endReorder(true);
        return;
    }
    if (auto accessory = touchedAccessory_) {
        // Cleared before the delegate is called. The row is tested again because the data may have
        // changed since the touch began.
        touchedAccessory_.reset();
        auto d = tableDelegate_.lock();
        if (d && isValid(*accessory)) {
            d->tableView_accessoryButtonTappedForRowWithIndexPath(*this, *accessory);
        }
        return;
    }
    auto path = touchedRow_;
    // If the cell was recycled during the touch, recycle() has emptied touchedRow_ and nothing is
    // selected.
    touchedRow_.reset();
    if (!path) return;
    if (auto cell = cellForRowAtIndexPath(*path)) cell->setHighlighted(false);
    userSelect(*path);
}

// Undoes what touchesBegan() started: a dragged row goes back without a change of data, the
// highlight goes, and nothing is selected.
void TableView::touchesCancelled(const TouchSet& /*touches*/, const TouchEvent& /*event*/) {
    endReorder(false);
    touchedAccessory_.reset();
    if (touchedRow_) {
        if (auto cell = cellForRowAtIndexPath(*touchedRow_)) cell->setHighlighted(false);
    }
    touchedRow_.reset();
}

}  // namespace pf
