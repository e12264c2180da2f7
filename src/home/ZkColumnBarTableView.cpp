/*
 * Shows the available desktop items as a table and keeps the chosen ones in a second list of
 * copies. `init` loads the available items, then resolves the saved ids against them. A tap looks
 * the row's id up in the chosen list, adds or removes it, tells the delegate and writes the whole
 * list back. The row's tick comes from that same list, so the list must change before cells are
 * drawn again.
 */
#include "home/ZkColumnBarTableView.h"

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "home/ZkColumnBar.h"
#include "home/ZkHomeFormat.h"
#include "platform/ui/TableViewCell.h"

namespace {

// Gives the chosen list its own objects with the same four fields, so chosen and available items
// must be compared by id, never by pointer.
std::shared_ptr<ZkDesktopItem> copyOf(const ZkDesktopItem& item) {
    auto copy = std::make_shared<ZkDesktopItem>();
    copy->setItemId(item.itemId());
    copy->setItemName(item.itemName());
    copy->setItemImg(item.itemImg());
    copy->setItemHimg(item.itemHimg());
    return copy;
}

}  // namespace

ZkColumnBarTableView::ZkColumnBarTableView() : ZkViewPage(pf::Rect{0, 0, 320, 460}) {
    setNavigationStatus(0);
    setMenuStatus(2);
    setPageCacheType(2);
}

ZkColumnBarTableView::~ZkColumnBarTableView() {
    // The table is shared and may outlive the page, so it is cut off from its delegate and data
    // source first. It is null if the page was not made through `init`.
    if (tableView_) {
        tableView_->setDelegate({});
        tableView_->setDataSource({});
    }
}

// The page must already be in a shared pointer when it hands itself to the table, which is why
// this work is not in the constructor.
std::shared_ptr<ZkColumnBarTableView> ZkColumnBarTableView::init() {
    auto page = std::make_shared<ZkColumnBarTableView>();
    page->tableView_ =
        pf::TableView::withFrame_style({0, 0, 100, 100}, pf::TableViewStyle::Grouped);
    page->tableView_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(page));
    page->tableView_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(page));
    page->addSubview(page->tableView_);
    page->tableItemArray_.reserve(10);
    // Must come before `loadColumnItems`, which finds saved ids in this list.
    page->tableItemArray_ = ZkColumnBar::availableItems();
    page->saveItemArray_.reserve(10);
    page->loadColumnItems();
    page->setTitle(kTitle);
    page->setFrame(page->frame());
    return page;
}

void ZkColumnBarTableView::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // The table does not exist until `init` has made it, so an earlier frame change must pass over
    // it.
    if (tableView_) tableView_->setFrame({0, 0, frame.width(), frame.height()});
}

void ZkColumnBarTableView::reloadData() {
    if (tableView_) tableView_->reloadData();
}

// Keeps the order of the saved text. Ids that match no available item are left out, so the next
// `save` writes the text without them.
void ZkColumnBarTableView::loadColumnItems() {
    const std::string saved =
        ZkConfigration::readConfigTextWithKey(ZkColumnBar::kShortcutKey).value_or("");
    saveItemArray_.clear();
    for (const auto& piece : zkhome::split(saved, ',')) {
        const std::string id = zkhome::trim(piece);
        // `save` ends the text with a comma, and the empty piece after it is not an id.
        if (id.empty()) continue;
        for (const auto& item : tableItemArray_) {
            if (item->itemId() == id) {
                saveItemArray_.push_back(copyOf(*item));
                break;
            }
        }
    }
}

void ZkColumnBarTableView::save(const std::vector<std::shared_ptr<ZkDesktopItem>>& items) {
    if (items.empty()) {
        ZkConfigration::writeConfigWithKey_WithValue(ZkColumnBar::kShortcutKey,
                                                     pf::Value(std::string()));
        return;
    }
    std::string text;
    // Two items with the ids 1-7 and 1-8 give "1-7,1-8,".
    for (const auto& item : items) text += item->itemId() + ",";
    ZkConfigration::writeConfigWithKey_WithValue(ZkColumnBar::kShortcutKey, pf::Value(text));
    if (auto config = ZkConfigration::sharedManager()) config->saveFileDic();
}

bool ZkColumnBarTableView::isChosen(const std::string& id) const {
    for (const auto& item : saveItemArray_)
        if (item->itemId() == id) return true;
    return false;
}

int ZkColumnBarTableView::tableView_numberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(tableItemArray_.size());
}

std::shared_ptr<pf::TableViewCell> ZkColumnBarTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, kCellId);
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    // A row outside the list gets a bare cell instead of an out-of-range read.
    if (path.row < 0 || path.row >= static_cast<int>(tableItemArray_.size())) return cell;
    const auto& item = tableItemArray_[static_cast<size_t>(path.row)];
    cell->textLabel()->setText(item->itemName());
    cell->setIdentifier("shortcut-choice-" + item->itemId());
    // Set for both cases, because a reused cell still carries the mark of the row it showed
    // before.
    cell->setAccessoryType(isChosen(item->itemId()) ? pf::TableViewCellAccessoryType::Checkmark
                                                    : pf::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<double> ZkColumnBarTableView::tableView_heightForRowAtIndexPath(
    pf::TableView&, const pf::IndexPath&) {
    return 44.0;
}

void ZkColumnBarTableView::tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                                             const pf::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(tableItemArray_.size())) return;
    const auto& item = tableItemArray_[static_cast<size_t>(path.row)];
    // May be null, for instance for a row out of view, hence the checks before each use.
    auto cell = tableView.cellForRowAtIndexPath(path);
    auto delegate = delegate_.lock();
    for (auto it = saveItemArray_.begin(); it != saveItemArray_.end(); ++it) {
        if ((*it)->itemId() != item->itemId()) continue;
        if (cell) cell->setAccessoryType(pf::TableViewCellAccessoryType::None);
        // Holds the item past the erase, which drops the list's own pointer, so the delegate can
        // still be given it.
        auto removed = *it;
        saveItemArray_.erase(it);
        // The bar works from the item passed to it, not from the saved text, so it can be told
        // before the save. If the bar is gone, the choice is still stored.
        if (delegate) delegate->updateColumnBar_withType(removed, 0);
        save(saveItemArray_);
        return;
    }
    auto copy = copyOf(*item);
    saveItemArray_.push_back(copy);
    if (delegate) delegate->updateColumnBar_withType(copy, 1);
    save(saveItemArray_);
    if (cell) cell->setAccessoryType(pf::TableViewCellAccessoryType::Checkmark);
}
