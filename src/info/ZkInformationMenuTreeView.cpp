/*
 * Shows a two-level menu in a plain table by flattening groups into one list of rows. Whether a
 * group is open is kept as the mark on its head node, so a tap flips the mark, rebuilds the flat
 * list and reloads the table. The table's callbacks read that flat list by row number, so list and
 * table have to be brought up to date together. Rows that don't open or close are reported to a
 * weakly held listener by their service number.
 */
#include "info/ZkInformationMenuTreeView.h"

#include <cmath>

#include "config/ZkConfigration.h"

namespace {

pf::Color colour(const char* text) {
    return ZkConfigration::uiColorFromString(text);
}

}  // namespace

// --- ZkInformationMenuTreeViewCell -----------------------------------------------------------

ZkInformationMenuTreeViewCell::ZkInformationMenuTreeViewCell(pf::TableViewCellStyle style,
                                                             const std::string& identifier)
    : pf::TableViewCell(style, identifier) {}

std::shared_ptr<ZkInformationMenuTreeViewCell>
ZkInformationMenuTreeViewCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle style,
                                                             const std::string& identifier) {
    auto cell = std::make_shared<ZkInformationMenuTreeViewCell>(style, identifier);
    cell->build();
    return cell;
}

void ZkInformationMenuTreeViewCell::build() {
    setBackgroundColor(pf::Color::clear());
    contentView()->setBackgroundColor(pf::Color::clear());
    menuItemLabel_ = pf::Label::withFrame({20, 1, 250, 54});
    menuItemLabel_->setTextColor(colour("#acc8d3"));
    menuItemLabel_->setBackgroundColor(pf::Color::clear());
    menuItemLabel_->setFont(ZkConfigration::systemFontOfSize(16));
    contentView()->addSubview(menuItemLabel_);
    rightImageView_ = pf::ImageView::withFrame({241, 12, 24, 24});
    rightImageView_->setImage(ZkConfigration::getImgFile("arrow_right2"));
    contentView()->addSubview(rightImageView_);
    auto line = pf::ImageView::withFrame({0, 54, std::trunc(frame().width()), 2});
    line->setImage(ZkConfigration::getImgFile("line_list"));
    contentView()->addSubview(line);
    // Gets no colour here; tableView_cellForRowAtIndexPath gives it one by the kind of row.
    setSelectedBackgroundView(pf::View::withFrame(frame()));
}

// --- ZkInformationMenuTreeView ---------------------------------------------------------------

ZkInformationMenuTreeView::ZkInformationMenuTreeView(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<ZkInformationMenuTreeView> ZkInformationMenuTreeView::initWithFrame(
    const pf::Rect& frame) {
    auto menu = std::make_shared<ZkInformationMenuTreeView>(frame);
    menu->build();
    return menu;
}

void ZkInformationMenuTreeView::build() {
    menuTable_ = pf::TableView::withFrame_style({0, 0, frame().width(), frame().height()},
                                                pf::TableViewStyle::Plain);
    menuTable_->setBackgroundColor(pf::Color::clear());
    auto background = pf::ImageView::withFrame({});
    background->setImage(ZkConfigration::getImgFile("list_bgd"));
    menuTable_->setBackgroundView(background);
    menuTable_->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    // Needs an owning shared_ptr, so a menu is made through initWithFrame and not by its
    // constructor alone.
    auto self = std::static_pointer_cast<ZkInformationMenuTreeView>(shared_from_this());
    menuTable_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    menuTable_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    addSubview(menuTable_);
    setBackgroundColor(pf::Color::clear());
    // No groups have been handed over yet, so the row list starts empty.
    readPlistToArray();
}

void ZkInformationMenuTreeView::setFrame(const pf::Rect& rect) {
    pf::View::setFrame(rect);
    if (menuTable_) menuTable_->setFrame({0, 0, rect.width(), rect.height()});
}

// Each group gives its head, and its other nodes follow when the head is marked. Groups {A, a1,
// a2} and {B, b1} with A alone marked give the rows A, a1, a2, B. An empty group or one with a
// null head is skipped. The table is not reloaded here, so the caller has to do that next.
void ZkInformationMenuTreeView::readPlistToArray() {
    itemArray_.clear();
    if (!dicArray_) return;
    for (const auto& group : *dicArray_) {
        if (group.empty() || !group.front()) continue;
        itemArray_.push_back(group.front());
        if (!group.front()->marked()) continue;
        for (size_t i = 1; i < group.size(); ++i) itemArray_.push_back(group[i]);
    }
}

// Works like a tap: the handler is run directly and then the row is highlighted. On a head with
// children this opens or closes the group, so the caller has to pick the row with that in mind. A
// row outside the list is ignored.
void ZkInformationMenuTreeView::setFocusIndex(int32_t row) {
    if (row < 0 || static_cast<size_t>(row) >= itemArray_.size()) return;
    pf::IndexPath path{0, row};
    tableView_didSelectRowAtIndexPath(*menuTable_, path);
    menuTable_->selectRowAtIndexPath_animated_scrollPosition(path, false,
                                                             pf::TableViewScrollPosition::None);
}

// Highlights the head that was last opened or closed, without telling the listener. lastFoucsRow_
// is not moved by taps on other rows.
void ZkInformationMenuTreeView::firstSelect() {
    menuTable_->selectRowAtIndexPath_animated_scrollPosition(pf::IndexPath{0, lastFoucsRow_}, false,
                                                             pf::TableViewScrollPosition::None);
}

int ZkInformationMenuTreeView::tableView_numberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(itemArray_.size());
}

std::optional<double> ZkInformationMenuTreeView::tableView_heightForRowAtIndexPath(
    pf::TableView&, const pf::IndexPath&) {
    return ZkInformationMenuTreeViewCell::cellHeight();
}

std::shared_ptr<pf::TableViewCell> ZkInformationMenuTreeView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZkInformationMenuTreeViewCell>(
        tableView.dequeueReusableCellWithIdentifier(ZkInformationMenuTreeViewCell::identifier()));
    if (cell) {
        // A reused cell may have been a child row, which has a coloured background; a new one is
        // clear from build().
        cell->contentView()->setBackgroundColor(pf::Color::clear());
    } else {
        cell = ZkInformationMenuTreeViewCell::initWithStyle_reuseIdentifier(
            pf::TableViewCellStyle::Default, ZkInformationMenuTreeViewCell::identifier());
    }
    cell->setIndentationLevel(5);
    // No node stands behind such a row, so nothing may be read from itemArray_.
    if (path.row < 0 || static_cast<size_t>(path.row) >= itemArray_.size()) return cell;
    const auto& node = itemArray_[static_cast<size_t>(path.row)];
    cell->menuItemLable()->setText(node->serviceName());
    // Puts back the arrow and its frame, since a reused cell may still have the down arrow of an
    // open head.
    cell->rightImageView()->setImage(ZkConfigration::getImgFile("arrow_right2"));
    cell->rightImageView()->setFrame({241, 12, 24, 24});
    if (node->leftMainMenu()) {
        if (auto selected = cell->selectedBackgroundView())
            selected->setBackgroundColor(colour("#1d4869"));
        if (!node->subCategory().empty() && node->marked()) {
            cell->rightImageView()->setImage(ZkConfigration::getImgFile("arrow_down1"));
            // The down arrow is 24 by 14 and the right arrow 24 by 24. At y 17 and y 12 both have
            // their middle at 24, so the arrow doesn't jump when the head opens.
            cell->rightImageView()->setFrame({241, 17, 24, 14});
        }
    } else {
        cell->contentView()->setBackgroundColor(colour("#13273b"));
        if (auto selected = cell->selectedBackgroundView())
            selected->setBackgroundColor(colour("#162f45"));
    }
    return cell;
}

// A head with children is handled here and never reaches the listener; a head without children
// goes to it like a child row.
void ZkInformationMenuTreeView::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                                  const pf::IndexPath& path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= itemArray_.size()) return;
    // Holds its own reference, so the node outlives a rebuild of itemArray_ while this runs.
    auto node = itemArray_[static_cast<size_t>(path.row)];
    if (node->leftMainMenu() && !node->subCategory().empty()) {
        node->setMarked(!node->marked());
        readPlistToArray();
        // The head keeps its row number after the rebuild, since opening or closing adds or
        // removes rows below it.
        lastFoucsRow_ = path.row;
        menuTable_->reloadData();
        // Puts the highlight back on the head once the table has been reloaded.
        firstSelect();
        return;
    }
    if (auto listener = delegate_.lock()) listener->tableRowDidSelectWithTitle(node->serviceNO());
}
