#include "platform/ui/TableView.h"

#include <algorithm>
#include <set>

#include "platform/gfx/Graphics.h"
#include "platform/ui/GestureRecognizer.h"

namespace pf {

namespace {

constexpr double kGroupedRowInset = 10;
const Color kPlainHeaderColor = Color::hex(0x8f9fad, 0.9);
const Color kGroupedTitleColor = Color::hex(0x4c566c);

// The header or footer a section gets from its title alone.
class SectionTitleView : public View {
public:
    SectionTitleView(std::string title, bool plain, bool header)
        : title_(std::move(title)), plain_(plain), header_(header) {
        setBackgroundColor(plain ? kPlainHeaderColor : Color::clear());
        setOpaque(plain);
    }

    std::string className() const override { return "TableViewSectionTitle"; }
    std::vector<std::string> accessibleTexts() const override { return {title_}; }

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

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? kDefaultPlainHeaderHeight
                                                          : kDefaultGroupedHeaderHeight),
      sectionFooterHeight_(style == TableViewStyle::Plain ? kDefaultPlainHeaderHeight
                                                          : kDefaultGroupedHeaderHeight) {
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white(1) : Color::hex(0xc5ccd4));
    setAlwaysBounceVertical(true);
    swipe_ = std::make_shared<SwipeGestureRecognizer>(
        [this](GestureRecognizer& g) { handleSwipe(static_cast<SwipeGestureRecognizer&>(g)); });
    swipe_->setDirection(SwipeDirectionLeft | SwipeDirectionRight);
    addGestureRecognizer(swipe_);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    measured_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    std::weak_ptr<ScrollViewDelegate> scroll;
    if (auto d = delegate.lock()) scroll = std::shared_ptr<ScrollViewDelegate>(d);
    ScrollView::setDelegate(scroll);
    measured_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double h) {
    rowHeight_ = h;
    measured_ = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double h) {
    sectionHeaderHeight_ = h;
    measured_ = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double h) {
    sectionFooterHeight_ = h;
    measured_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    separatorStyle_ = s;
    for (auto& [path, cell] : visible_) cell->setSeparator(separatorStyle_, separatorColor_);
}

void TableView::setSeparatorColor(const Color& c) {
    separatorColor_ = c;
    for (auto& [path, cell] : visible_) cell->setSeparator(separatorStyle_, separatorColor_);
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        insertSubview_atIndex(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    measured_ = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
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

void TableView::measure() {
    measured_ = true;
    for (auto& s : sections_) {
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
        int count = std::max(0, ds->numberOfSectionsInTableView(*this));
        sections_.resize(count);
        bool grouped = style_ == TableViewStyle::Grouped;
        for (int i = 0; i < count; ++i) {
            Section& s = sections_[i];
            s.top = y;
            s.headerTitle = ds->tableView_titleForHeaderInSection(*this, i);
            s.footerTitle = ds->tableView_titleForFooterInSection(*this, i);
            s.headerView = d ? d->tableView_viewForHeaderInSection(*this, i) : nullptr;
            s.footerView = d ? d->tableView_viewForFooterInSection(*this, i) : nullptr;
            if (!s.headerView && s.headerTitle) s.headerView = makeTitleView(*s.headerTitle, true);
            if (!s.footerView && s.footerTitle) s.footerView = makeTitleView(*s.footerTitle, false);
            // A plain section without a title or view has no header at all; a grouped one keeps
            // its gap.
            auto header = d ? d->tableView_heightForHeaderInSection(*this, i) : std::nullopt;
            s.headerHeight = header         ? *header
                             : s.headerView ? (grouped && s.headerTitle ? kGroupedTitleHeaderHeight
                                                                        : sectionHeaderHeight_)
                             : grouped      ? sectionHeaderHeight_
                                            : 0;
            auto footer = d ? d->tableView_heightForFooterInSection(*this, i) : std::nullopt;
            s.footerHeight = footer         ? *footer
                             : s.footerView ? (grouped && s.footerTitle ? kGroupedTitleHeaderHeight
                                                                        : sectionFooterHeight_)
                             : grouped      ? sectionFooterHeight_
                                            : 0;
            y += s.headerHeight;
            int rows = std::max(0, ds->tableView_numberOfRowsInSection(*this, i));
            s.rowTops.reserve(rows + 1);
            for (int r = 0; r < rows; ++r) {
                s.rowTops.push_back(y);
                auto h = d ? d->tableView_heightForRowAtIndexPath(*this, {i, r}) : std::nullopt;
                y += h ? *h : rowHeight_;
            }
            s.rowTops.push_back(y);
            y += s.footerHeight;
        }
    }
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame({0, y, bounds().width(), f.height()});
        y += f.height();
    }
    if (tableHeaderView_) {
        Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame({0, 0, bounds().width(), f.height()});
    }
    setContentSize({bounds().width(), y});
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<int>(sections_[section].rowTops.size()) - 1;
}

bool TableView::isValid(const IndexPath& path) const {
    return path.row >= 0 && path.row < numberOfRowsInSection(path.section);
}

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

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    for (int i = 0; i < numberOfSections(); ++i) {
        const Section& s = sections_[i];
        if (p.y < s.rowTops.front() || p.y >= s.rowTops.back()) continue;
        auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), p.y);
        return IndexPath{i, static_cast<int>(it - s.rowTops.begin()) - 1};
    }
    return std::nullopt;
}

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

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (auto& [path, c] : visible_) {
        if (c.get() == &cell) return path;
    }
    return std::nullopt;
}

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

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    auto it = reusePool_.find(identifier);
    if (it == reusePool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(const IndexPath& path) {
    auto it = visible_.find(path);
    if (it == visible_.end()) return;
    auto cell = it->second;
    visible_.erase(it);
    if (swipedRow_ == path) swipedRow_.reset();
    if (touchedRow_ == path) touchedRow_.reset();
    cell->hideDeleteConfirmation();
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAllCells() {
    while (!visible_.empty()) recycle(visible_.begin()->first);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& path) {
    auto ds = dataSource_.lock();
    if (!ds) return nullptr;
    auto cell = ds->tableView_cellForRowAtIndexPath(*this, path);
    if (!cell) return nullptr;
    cell->setFrame(rectForRowAtIndexPath(path));
    cell->setSeparator(separatorStyle_, separatorColor_);
    cell->setSelected(selected_ == path);
    cell->setEditing(editing_);
    if (auto d = tableDelegate_.lock()) {
        d->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, path);
    }
    // Cells stay behind the headers and footers; the background view stays at the back.
    size_t index = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
    insertSubview_atIndex(cell, index);
    return cell;
}

void TableView::tile() {
    if (tiling_) return;
    tiling_ = true;
    if (!measured_) measure();
    Rect visible = bounds();
    if (backgroundView_) backgroundView_->setFrame(visible);

    std::set<IndexPath> wanted;
    for (int i = 0; i < numberOfSections(); ++i) {
        const Section& s = sections_[i];
        if (s.rowTops.back() <= visible.minY() || s.rowTops.front() >= visible.maxY()) continue;
        auto first = std::upper_bound(s.rowTops.begin(), s.rowTops.end() - 1, visible.minY());
        int row = std::max(0, static_cast<int>(first - s.rowTops.begin()) - 1);
        int rows = numberOfRowsInSection(i);
        for (; row < rows && s.rowTops[row] < visible.maxY(); ++row) {
            if (s.rowTops[row + 1] > s.rowTops[row]) wanted.insert({i, row});
        }
    }
    std::vector<IndexPath> leaving;
    for (auto& [path, cell] : visible_) {
        if (!wanted.count(path)) leaving.push_back(path);
    }
    // The leaving cells go to the pool first, so the new rows can take them.
    for (auto& path : leaving) recycle(path);
    for (auto& path : wanted) {
        auto it = visible_.find(path);
        if (it != visible_.end()) {
            it->second->setFrame(rectForRowAtIndexPath(path));
            continue;
        }
        if (auto cell = makeCell(path)) visible_[path] = cell;
    }
    placeSupplementary(false);
    placeSupplementary(true);
    tiling_ = false;
}

void TableView::placeSupplementary(bool header) {
    Rect visible = bounds();
    bool pinned = header && style_ == TableViewStyle::Plain;
    double width = bounds().width();
    for (int i = 0; i < numberOfSections(); ++i) {
        Section& s = sections_[i];
        auto& view = header ? s.headerView : s.footerView;
        if (!view) continue;
        double h = header ? s.headerHeight : s.footerHeight;
        double y = header ? s.top : s.rowTops.back();
        if (pinned) {
            // Held at the top of the visible area until the end of its section pushes it off.
            double top = visible.minY() + contentInset().top;
            y = std::max(y, std::min(top, s.bottom() - h));
        }
        Rect f{0, y, width, h};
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

void TableView::setFrame(const Rect& frame) {
    double oldWidth = bounds().width();
    ScrollView::setFrame(frame);
    if (bounds().width() != oldWidth) measured_ = false;
    setNeedsLayout();
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    tile();
}

void TableView::reloadData() {
    // A reload forgets the selection; a page that keeps one selects it again.
    hideDeleteConfirmation();
    recycleAllCells();
    selected_.reset();
    measured_ = false;
    measure();
    tile();
}

void TableView::reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation /*animation*/) {
    for (auto& path : paths) recycle(path);
    measured_ = false;
    tile();
}

void TableView::reloadSections_withRowAnimation(const std::vector<int>& sections,
                                                TableViewRowAnimation /*animation*/) {
    std::vector<IndexPath> leaving;
    for (auto& [path, cell] : visible_) {
        if (std::find(sections.begin(), sections.end(), path.section) != sections.end()) {
            leaving.push_back(path);
        }
    }
    for (auto& path : leaving) recycle(path);
    measured_ = false;
    tile();
}

void TableView::beginUpdates() {
    ++updateDepth_;
}

void TableView::endUpdates() {
    if (updateDepth_ > 0) --updateDepth_;
    if (updateDepth_ == 0 && updatesPending_) applyUpdates();
}

void TableView::applyUpdates() {
    updatesPending_ = false;
    hideDeleteConfirmation();
    recycleAllCells();
    measured_ = false;
    measure();
    if (selected_ && !isValid(*selected_)) selected_.reset();
    tile();
}

void TableView::insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation /*animation*/) {
    if (selected_) {
        int shift = 0;
        for (auto& p : paths) {
            if (p.section == selected_->section && p.row <= selected_->row + shift) ++shift;
        }
        selected_->row += shift;
    }
    updatesPending_ = true;
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation /*animation*/) {
    if (selected_) {
        if (std::find(paths.begin(), paths.end(), *selected_) != paths.end()) {
            selected_.reset();
        } else {
            int shift = 0;
            for (auto& p : paths) {
                if (p.section == selected_->section && p.row < selected_->row) ++shift;
            }
            selected_->row -= shift;
        }
    }
    updatesPending_ = true;
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::moveRowAtIndexPath_toIndexPath(const IndexPath& from, const IndexPath& to) {
    auto ds = dataSource_.lock();
    if (!ds || !isValid(from) || !ds->tableView_canMoveRowAtIndexPath(*this, from)) return;
    ds->tableView_moveRowAtIndexPath_toIndexPath(*this, from, to);
    if (selected_ == from) selected_ = to;
    updatesPending_ = true;
    if (updateDepth_ == 0) applyUpdates();
}

void TableView::selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& path,
                                                             bool animated,
                                                             TableViewScrollPosition position) {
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
    if (selected_ != path) return;
    selected_.reset();
    if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected_animated(false, animated);
}

void TableView::scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& path,
                                                                 TableViewScrollPosition position,
                                                                 bool animated) {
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
            if (r.minY() < y) {
                y = r.minY();
            } else if (r.maxY() > y + height) {
                y = r.maxY() - height;
            }
            break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset_animated({contentOffset().x, y}, animated);
}

void TableView::setEditing_animated(bool editing, bool animated) {
    editing_ = editing;
    hideDeleteConfirmation();
    for (auto& [path, cell] : visible_) cell->setEditing_animated(editing, animated);
}

void TableView::handleSwipe(SwipeGestureRecognizer& swipe) {
    if (swipe.state() != GestureRecognizerState::Recognized || editing_) return;
    auto path = indexPathForRowAtPoint(swipe.locationInView(this));
    if (path) showDeleteConfirmation(*path);
}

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
    hideDeleteConfirmation();
    auto title = d ? d->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, path)
                   : std::nullopt;
    std::weak_ptr<Object> weak = weak_from_this();
    cell->showDeleteConfirmation(title ? *title : kDefaultDeleteTitle, [this, weak, path] {
        if (!weak.lock()) return;
        hideDeleteConfirmation();
        if (auto source = dataSource_.lock()) {
            source->tableView_commitEditingStyle_forRowAtIndexPath(
                *this, TableViewCellEditingStyle::Delete, path);
        }
    });
    swipedRow_ = path;
}

void TableView::hideDeleteConfirmation() {
    if (!swipedRow_) return;
    if (auto cell = cellForRowAtIndexPath(*swipedRow_)) cell->hideDeleteConfirmation();
    swipedRow_.reset();
}

void TableView::userSelect(const IndexPath& path) {
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
    auto d = tableDelegate_.lock();
    auto target = d ? d->tableView_willSelectRowAtIndexPath(*this, path) : path;
    if (!target || !isValid(*target)) return;
    if (selected_ && *selected_ != *target) {
        IndexPath old = *selected_;
        selected_.reset();
        if (auto cell = cellForRowAtIndexPath(old)) cell->setSelected(false);
        if (d) d->tableView_didDeselectRowAtIndexPath(*this, old);
    }
    selected_ = target;
    if (auto cell = cellForRowAtIndexPath(*target)) cell->setSelected(true);
    if (d) d->tableView_didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesBegan(const TouchSet& touches, const TouchEvent& /*event*/) {
    touchedRow_.reset();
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
    if (editing_ && p.x < rowInset() + TableViewCell::kEditingIndent) {
        showDeleteConfirmation(*path);
        touchHidDeleteButton_ = true;
        return;
    }
    touchedRow_ = path;
    auto cell = cellForRowAtIndexPath(*path);
    if (cell && allowsSelection_ && cell->selectionStyle() != TableViewCellSelectionStyle::None) {
        cell->setHighlighted(true);
    }
}

void TableView::touchesMoved(const TouchSet& /*touches*/, const TouchEvent& /*event*/) {}

void TableView::touchesEnded(const TouchSet& /*touches*/, const TouchEvent& /*event*/) {
    auto path = touchedRow_;
    touchedRow_.reset();
    if (!path) return;
    if (auto cell = cellForRowAtIndexPath(*path)) cell->setHighlighted(false);
    userSelect(*path);
}

void TableView::touchesCancelled(const TouchSet& /*touches*/, const TouchEvent& /*event*/) {
    if (touchedRow_) {
        if (auto cell = cellForRowAtIndexPath(*touchedRow_)) cell->setHighlighted(false);
    }
    touchedRow_.reset();
}

}  // namespace pf
