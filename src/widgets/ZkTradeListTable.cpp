/*
 * Shows a two-level menu as the flat rows of one table. reloadData flattens allItemArray_ into
 * objectArray_, and row counts, cells and taps are then all answered by indexing objectArray_. A
 * tap arrives in tableView_willSelectRowAtIndexPath, which records a function and tells the
 * delegate, or passes a group to toggleGroup. That method edits objectArray_ and the table's rows
 * in step, without a full reload. objectArray_ is changed before the table is told to reload or to
 * end its updates, so that both agree on the number of rows.
 */
#include "widgets/ZkTradeListTable.h"

#include <algorithm>

#include "config/ZkConfigration.h"

namespace {

constexpr const char* kImageSeparator = "line_list";
constexpr const char* kImageSeparatorLevel2 = "line_zixun_shen";
constexpr const char* kImageLevel2Background = "trade/list_level2bgd";
constexpr const char* kImageSelected = "trade/list_selected";
constexpr const char* kImageOpen = "shrink";
constexpr const char* kImageClosed = "expansion";
constexpr const char* kImageListBackground = "list_bgd";

// Type 0 and negative types are groups, 1 and above are functions. Taps, searches and row looks
// all split on this one test.
bool isGroup(const ZkTradeListItem& item) {
    return item.type() < 1;
}

pf::Color patternOf(const char* imageName) {
    return pf::Color::patternImage(ZkConfigration::getImgFile(imageName));
}

}  // namespace

ZkTradeListTableCell::ZkTradeListTableCell(pf::TableViewCellStyle style,
                                           std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    sepImageView_ = std::make_shared<pf::ImageView>(pf::Rect{});
    sepImageView_->setImage(ZkConfigration::getImgFile(kImageSeparator));
    addSubview(sepImageView_);
    // Runs the override below once the separator exists, which gives it its first place along the
    // bottom edge.
    setFrame(frame());
}

std::shared_ptr<ZkTradeListTableCell> ZkTradeListTableCell::initWithStyle_reuseIdentifier(
    pf::TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<ZkTradeListTableCell>(style, std::move(reuseIdentifier));
}

void ZkTradeListTableCell::setFrame(const pf::Rect& frame) {
    pf::TableViewCell::setFrame(frame);
    // A cell 44 points high gets its separator at y 42, 2 points high and as wide as the cell.
    if (sepImageView_) {
        sepImageView_->setFrame(
            {0, frame.height() - kSeparatorHeight, frame.width(), kSeparatorHeight});
    }
}

// The table gets no data source or delegate here, because shared_from_this cannot be used until a
// shared_ptr owns the object. attachTable does that afterwards.
ZkTradeListTable::ZkTradeListTable(const pf::Rect& frame) : pf::View(frame) {
    objectArray_.reserve(10);
    tableView_ = pf::TableView::withFrame_style({0, 0, frame.width(), frame.height()},
                                                pf::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    auto background = std::make_shared<pf::ImageView>(tableView_->bounds());
    background->setImage(ZkConfigration::getImgFile(kImageListBackground));
    tableView_->setBackgroundView(background);
    addSubview(tableView_);
}

std::shared_ptr<ZkTradeListTable> ZkTradeListTable::initWithFrame(const pf::Rect& frame) {
    auto list = std::make_shared<ZkTradeListTable>(frame);
    list->attachTable();
    return list;
}

// tableView() hands out shared ownership, so the table may live longer than this object and must
// not go on asking it for rows.
ZkTradeListTable::~ZkTradeListTable() {
    tableView_->setDataSource({});
    tableView_->setDelegate({});
}

// Needs an object already owned by a shared_ptr. initWithFrame calls it at once; a list built
// directly is attached by its first reloadData. The flag makes further calls do nothing.
void ZkTradeListTable::attachTable() {
    if (attached_) return;
    attached_ = true;
    auto self = std::static_pointer_cast<ZkTradeListTable>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
}

void ZkTradeListTable::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (tableView_) tableView_->setFrame({0, 0, frame.width(), frame.height()});
}

// With an open group of two functions, a closed group and a single function, objectArray_ gets 2 +
// 1 + 1 + 1 = 5 rows. Null items and null functions are left out, so later code can dereference
// each entry without a check.
void ZkTradeListTable::reloadData() {
    attachTable();
    objectArray_.clear();
    for (const auto& item : allItemArray_) {
        if (!item) continue;
        objectArray_.push_back(item);
        if (item->open()) {
            for (const auto& sub : item->listSubItems()) {
                if (sub) objectArray_.push_back(sub);
            }
        }
    }
    tableView_->reloadData();
    // Another menu's rows start at their top, not at the offset the earlier menu was left at.
    if (replaced_) {
        // Cleared here so that further reloads of the same items leave the scroll offset alone.
        replaced_ = false;
        tableView_->setContentOffset(tableView_->minimumContentOffset());
    }
    // Comes after the table's reload, since the row is looked up in the new objectArray_ and
    // selected in the table that now shows it.
    _reselectItem();
}

// Finds the item by pointer, not by type or title, so an equal item from a rebuilt menu does not
// count as selected. When the item sits in a closed group the result is empty, but selectedItem_
// is kept and a later reload with the group open finds it again.
std::optional<int> ZkTradeListTable::_reselectItem() {
    if (!selectedItem_) return std::nullopt;
    auto found = std::find(objectArray_.begin(), objectArray_.end(), selectedItem_);
    if (found == objectArray_.end()) return std::nullopt;
    int row = static_cast<int>(found - objectArray_.begin());
    tableView_->selectRowAtIndexPath_animated_scrollPosition(
        pf::IndexPath::indexPathForRow_inSection(row, 0), false, pf::TableViewScrollPosition::None);
    return row;
}

void ZkTradeListTable::scrollSelectedIntoSight() {
    auto row = _reselectItem();
    if (!row) return;
    tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
        pf::IndexPath::indexPathForRow_inSection(*row, 0), pf::TableViewScrollPosition::None,
        false);
}

// A group's own type is never compared, only those of its functions. The delegate is not called
// from here, unlike after a tap.
bool ZkTradeListTable::selectItemWithType(int32_t type) {
    for (const auto& item : allItemArray_) {
        if (!item) continue;
        if (isGroup(*item)) {
            for (const auto& sub : item->listSubItems()) {
                if (sub && sub->type() == type) {
                    // The selection and the open flag are set before the reload: the flag puts the
                    // function's row into objectArray_, and the reload then selects that row.
                    selectedItem_ = sub;
                    item->setOpen(true);
                    reloadData();
                    scrollSelectedIntoSight();
                    return true;
                }
            }
        } else if (item->type() == type) {
            selectedItem_ = item;
            reloadData();
            scrollSelectedIntoSight();
            return true;
        }
    }
    return false;
}

int ZkTradeListTable::numberOfSectionsInTableView(pf::TableView& /*tableView*/) {
    return 1;
}

int ZkTradeListTable::tableView_numberOfRowsInSection(pf::TableView& /*tableView*/,
                                                      int /*section*/) {
    return static_cast<int>(objectArray_.size());
}

std::shared_ptr<pf::TableViewCell> ZkTradeListTable::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ZkTradeListTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                   kCellIdentifier);
        cell->setBackgroundColor(pf::Color::clear());
    }
    // A row outside objectArray_ still gets a cell back, but no look is applied to it.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(objectArray_.size())) {
        applyLook(*cell, *objectArray_[indexPath.row]);
    }
    return cell;
}

// Cells are reused, so whatever one kind of row sets, the other must reset: indentation, separator
// image, accessory and both backgrounds. Style and type are judged separately: style decides
// indentation, background and separator, type decides the accessory and the selected background.
void ZkTradeListTable::applyLook(pf::TableViewCell& cell, const ZkTradeListItem& item) const {
    cell.textLabel()->setText(item.title());
    cell.textLabel()->setTextColor(ZkConfigration::uiColorFromString(kTextColor));

    auto background = std::make_shared<pf::View>(pf::Rect{});
    auto selectedBackground = std::make_shared<pf::View>(pf::Rect{});
    auto* separator = dynamic_cast<ZkTradeListTableCell*>(&cell);
    if (item.style() == 1) {
        cell.setIndentationLevel(0);
        if (separator)
            separator->sepImageView()->setImage(ZkConfigration::getImgFile(kImageSeparator));
    } else {
        background->setBackgroundColor(patternOf(kImageLevel2Background));
        cell.setIndentationLevel(1);
        if (separator) {
            separator->sepImageView()->setImage(ZkConfigration::getImgFile(kImageSeparatorLevel2));
        }
    }
    if (isGroup(item)) {
        // A group is never selected, so its selected background shows nothing.
        selectedBackground->setBackgroundColor(pf::Color::clear());
        cell.setAccessoryView(accessoryFor(item.open()));
    } else {
        selectedBackground->setBackgroundColor(patternOf(kImageSelected));
        cell.setAccessoryView(nullptr);
    }
    cell.setBackgroundView(background);
    cell.setSelectedBackgroundView(selectedBackground);
}

std::shared_ptr<pf::View> ZkTradeListTable::accessoryFor(bool open) {
    auto image = ZkConfigration::getImgFile(open ? kImageOpen : kImageClosed);
    auto view = std::make_shared<pf::ImageView>(pf::Rect{});
    view->setImage(image);
    // The view starts with an empty frame and takes its size from the image.
    view->sizeToFit();
    return view;
}

// Returning the path lets the table go on with the selection; returning nothing refuses it. A row
// outside objectArray_ is passed back untouched.
std::optional<pf::IndexPath> ZkTradeListTable::tableView_willSelectRowAtIndexPath(
    pf::TableView& /*tableView*/, const pf::IndexPath& path) {
    int count = static_cast<int>(objectArray_.size());
    if (path.row < 0 || path.row >= count) return path;
    auto item = objectArray_[path.row];
    if (!isGroup(*item)) {
        // Set before the delegate is called, so that a reloadData made by the delegate already
        // selects the new item. The local item keeps it alive even if objectArray_ is refilled
        // meanwhile.
        selectedItem_ = item;
        // The delegate may rebuild the list from under us.
        auto keep = shared_from_this();
        if (auto delegate = delegate_.lock()) delegate->listTable_selectedWithItem(*this, item);
        return path;
    }
    toggleGroup(path.row, item);
    // Refusing the selection leaves the function chosen earlier as the selected one.
    return std::nullopt;
}

void ZkTradeListTable::toggleGroup(int row, const std::shared_ptr<ZkTradeListItem>& group) {
    bool open = !group->open();
    group->setOpen(open);
    auto subItems = group->listSubItems();
    // reloadData skips null functions too, so the number of rows inserted or removed here matches
    // what it would show.
    subItems.erase(std::remove(subItems.begin(), subItems.end(), nullptr), subItems.end());

    tableView_->beginUpdates();
    pf::IndexPath at = pf::IndexPath::indexPathForRow_inSection(row, 0);
    if (auto cell = tableView_->cellForRowAtIndexPath(at))
        cell->setAccessoryView(accessoryFor(open));
    tableView_->reloadRowsAtIndexPaths_withRowAnimation({at}, pf::TableViewRowAnimation::None);
    std::vector<pf::IndexPath> changed;
    if (open) {
        // For a group at row 2 with three functions, the new entries and the inserted paths are
        // rows 3, 4 and 5.
        objectArray_.insert(objectArray_.begin() + row + 1, subItems.begin(), subItems.end());
        for (int i = 0; i < static_cast<int>(subItems.size()); ++i) {
            changed.push_back(pf::IndexPath::indexPathForRow_inSection(row + 1 + i, 0));
        }
        if (!changed.empty()) {
            tableView_->insertRowsAtIndexPaths_withRowAnimation(changed,
                                                                pf::TableViewRowAnimation::Bottom);
        }
    } else {
        // Never more rows than follow the group, whatever its list says now.
        int following = static_cast<int>(objectArray_.size()) - row - 1;
        // A group at row 4 of 7 has 2 rows after it; if its list now names 3 functions, k is 2 and
        // the erase stays inside the vector.
        int k = std::min(static_cast<int>(subItems.size()), following);
        objectArray_.erase(objectArray_.begin() + row + 1, objectArray_.begin() + row + 1 + k);
        for (int i = 0; i < k; ++i) {
            // The paths name the rows as they stood before the removal, so they count upwards
            // instead of repeating row + 1.
            changed.push_back(pf::IndexPath::indexPathForRow_inSection(row + 1 + i, 0));
        }
        if (!changed.empty()) {
            tableView_->deleteRowsAtIndexPaths_withRowAnimation(changed,
                                                                pf::TableViewRowAnimation::Bottom);
        }
    }
    tableView_->endUpdates();
}
