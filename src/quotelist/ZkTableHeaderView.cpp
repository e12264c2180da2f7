/*
 * Asks the data source for the columns once, puts each title in a container as wide as its column
 * and turns clicks into sort states. The first reloadData fills the title and width tables and
 * passes them to layoutTitles, which makes the containers and wires the clicks; later layouts only
 * move what exists. A click changes one title, then runs through the virtual reloadData, the twin
 * part and last the listener. The header must be owned by a shared_ptr before it builds its
 * columns.
 */
#include "quotelist/ZkTableHeaderView.h"

#include <cmath>

ZkTableHeaderView::ZkTableHeaderView(const pf::Rect& frame) : pf::View(frame) {}

void ZkTableHeaderView::reloadData() {
    if (_hasReload) {
        bFirstReload_ = false;
        return;
    }
    // Set before the source is looked up, so the data source has to be in place by the first call;
    // later calls return above and do not ask it.
    _hasReload = true;
    bFirstReload_ = true;
    auto source = dataSource_.lock();
    if (!source) return;
    column_ = source->numberOfColumnsInTableHeaderView(*this);
    for (uint32_t i = 0; i < column_; ++i) {
        if (auto title = source->tableHeaderView_titleViewForColumn(*this, i)) {
            titleArray_.push_back(std::move(title));
        }
        widthForColDic_[i] =
            source->tableHeaderView_widthForColumn(*this, i).value_or(kDefaultColumnWidth);
        colNameForcolDic_[i] = source->tableHeaderView_columnNameForColumn(*this, i);
    }
    if (auto h = source->heightOftableHeaderView(*this)) height_ = *h;
    setColumnTitleViews();
}

void ZkTableHeaderView::setColumnTitleViews() {
    layoutTitles(true);
}

void ZkTableHeaderView::calcColumnTitleViewsFrame() {
    layoutTitles(false);
}

void ZkTableHeaderView::layoutTitles(bool create) {
    if (titleArray_.empty()) return;
    if (create && _colViewForColDic.empty()) {
        for (uint32_t i = 0; i < column_; ++i) _colViewForColDic[i] = nullptr;
    }
    // x adds up the exact widths and only the frames are cut to whole points, so lost fractions do
    // not pile up: three columns of 70.5 start at 0, 70 and 141.
    double x = 0;
    for (uint32_t i = 0; i < column_ && i < titleArray_.size(); ++i) {
        const auto& title = titleArray_[i];
        const double w = widthForColDic_[i];
        const pf::Size c = title->calcContentSize();
        // Centres the content in its column: 43 by 17 points in a column of 70 by 36 go to 13.5
        // and 9.5, cut to 13 and 9 below. Content larger than the column starts at 0.
        const double dx = c.width < w ? (w - c.width) / 2 : 0;
        const double dy = c.height < height_ ? (height_ - c.height) / 2 : 0;
        auto& container = _colViewForColDic[i];
        const pf::Rect box{std::trunc(x), 0, std::trunc(w), std::trunc(height_)};
        if (!container) {
            // A mere relayout makes no container, but x must still pass this column or the ones
            // after it would move left.
            if (!create) {
                x += w;
                continue;
            }
            container = pf::View::withFrame(box);
            container->setBackgroundColor(pf::Color::clear());
            addSubview(container);
            title->setTag(static_cast<int>(i));
            title->setBackgroundColor(pf::Color::clear());
            // The header holds the title and the title keeps the handler, so a strong reference
            // here would close a cycle.
            std::weak_ptr<ZkTableHeaderView> self =
                std::static_pointer_cast<ZkTableHeaderView>(shared_from_this());
            title->addTarget_action_forControlEvents(
                self,
                [self](pf::Control& sender, const pf::TouchEvent*) {
                    if (auto header = self.lock()) header->onTitleBtnPressed(sender);
                },
                pf::ControlEventTouchUpInside);
            container->addSubview(title);
        } else {
            container->setFrame(box);
        }
        title->setFrame({std::trunc(dx), std::trunc(dy), c.width, c.height});
        title->setNeedsDisplay();
        x += w;
    }
    // The origin stays; the width becomes the sum of the columns.
    const pf::Rect f = frame();
    setFrame({f.minX(), f.minY(), x, height_});
    width_ = x;
}

std::shared_ptr<pf::View> ZkTableHeaderView::containerOfColumn(uint32_t column) const {
    auto it = _colViewForColDic.find(column);
    return it == _colViewForColDic.end() ? nullptr : it->second;
}

void ZkTableHeaderView::cancelSortState() {
    for (const auto& title : titleArray_) title->setSortState(0);
    reloadData();
}

void ZkTableHeaderView::clearOtherSortStates() {
    for (size_t i = 0; i < titleArray_.size(); ++i) {
        if (i == selectedIndex_) continue;
        titleArray_[i]->setSortState(0);
        titleArray_[i]->setNeedsDisplay();
    }
}

void ZkTableHeaderView::onTitleBtnPressed(pf::Control& sender) {
    auto* title = dynamic_cast<ZkTableHeaderTitleView*>(&sender);
    if (!title || title->tag() < 0 || static_cast<uint32_t>(title->tag()) >= column_ ||
        !title->isEnabled()) {
        return;
    }
    // Hold the title: the reloads below may not drop it, but the caller's reference is all the
    // click has.
    auto keep = std::static_pointer_cast<ZkTableHeaderTitleView>(title->shared_from_this());
    const auto column = static_cast<uint32_t>(title->tag());
    if (auto listener = delegate_.lock()) {
        // A refused click returns before any state has changed.
        if (!listener->tableHeaderView_willClickAtColumn(*this, column)) return;
    }
    title->setSortState((title->sortState() + 1) % 3);
    // Has to come before reloadData, because clearOtherSortStates spares the title at this index.
    selectedIndex_ = column;
    reloadData();
    if (auto twin = twinHeaderView_.lock()) {
        // Clears every title of the twin, also the one at its own selectedIndex_, which
        // clearOtherSortStates would spare.
        twin->cancelSortState();
        twin->reloadData();
    }
    // Locked anew because the calls above may have released the listener; told last, it finds both
    // parts already settled.
    if (auto listener = delegate_.lock()) {
        listener->tableHeaderView_didClickAtColumn_columnName_forSortState(
            *this, column, title->miniTitle(), title->sortState());
    }
}
