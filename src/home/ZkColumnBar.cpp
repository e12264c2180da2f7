/*
 * Builds the shortcut bar and turns a tap on one of its buttons into a message that opens a page.
 * The saved text of ids is matched against the available desktop items, each match becomes a
 * button in `views_`, and `showView` lays that list out afresh after each change. The settings
 * page calls back with ticks and unticks, so the bar changes without reading the saved text again.
 * A tap goes through the dispatch table, which decides the page type and whether the function is
 * checked first. With more than one button per width, the scroll callbacks bring the row to rest
 * on whole buttons; otherwise they leave it alone.
 */
#include "home/ZkColumnBar.h"

#include <cmath>
#include <map>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "home/ZkColumnBarTableView.h"
#include "home/ZkHomeFormat.h"
#include "home/ZkTileStrip.h"

// --- A button ---------------------------------------------------------------------------------

ZkColumnItem::ZkColumnItem(const pf::Rect& frame) : ZkBarItem(frame) {
    // A virtual call from the base constructor cannot reach this class's `setFrame`, so the
    // constructor places the content itself.
    titleLabel()->setFont(ZkConfigration::systemFontOfSize(11));
    titleLabel()->setTextAlignment(pf::TextAlignment::Center);
    placeContent();
}

std::shared_ptr<ZkColumnItem> ZkColumnItem::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkColumnItem>(frame);
}

// The insets depend on the width, so they are worked out again on each new frame. Buttons start
// with width 0 and get their real size only when the bar lays them out.
void ZkColumnItem::setFrame(const pf::Rect& frame) {
    ZkBarItem::setFrame(frame);
    placeContent();
}

// A 30-point image centred above the title, at every width.
void ZkColumnItem::placeContent() {
    const double b = frame().width();
    // For a width of 75, left is trunc(22.5) = 22 and right is trunc(75 - 22 - 30) = 23, which
    // leaves exactly 30 points for the image.
    const double left = std::trunc((b - 30) / 2);
    setImageEdgeInsets({0, left, 14, std::trunc(b - left - 30)});
    setTitleEdgeInsets({30, -31, 3, 0});
}

// --- The bar ----------------------------------------------------------------------------------

std::shared_ptr<ZkColumnBar> ZkColumnBar::initWithScreenNum_splitScreenNum(const pf::Rect& frame,
                                                                           double splitScreenNum) {
    // The bar must be owned by a shared pointer before its content is built, because `loadItems`
    // reaches `shared_from_this`. Create bars here rather than through the constructor, which
    // makes no subviews.
    auto bar = std::make_shared<ZkColumnBar>(frame);
    const double W = frame.width(), H = frame.height();
    bar->views_.reserve(static_cast<size_t>(std::max(0.0, splitScreenNum)));
    // Must be set before `loadItems`, since both the button width and the choice of paging come
    // from it.
    bar->splitScreenNum_ = splitScreenNum;
    bar->background_ = pf::ImageView::withFrame({0, 0, W, H});
    bar->background_->setImage(ZkConfigration::getImgFile("home_bottom_bgd"));
    bar->addSubview(bar->background_);
    // The last 50 points belong to the set button. A bar 370 wide leaves 320 for the row, so a
    // split of 4 gives buttons 80 wide.
    bar->scrollView_ = pf::ScrollView::withFrame({0, 0, W - 50, H});
    bar->addSubview(bar->scrollView_);
    bar->setButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    bar->setButton_->setFrame({W - 50, 0, 50, H});
    bar->setButton_->setImage_forState(ZkConfigration::getImgFile("set"), pf::ControlStateNormal);
    bar->setButton_->setIdentifier("shortcut-settings");
    // The bar owns the button and the button keeps the handler, so a strong pointer in the handler
    // would keep the bar alive for good.
    std::weak_ptr<ZkColumnBar> weak = bar;
    bar->setButton_->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto me = weak.lock()) me->_set();
        },
        pf::ControlEventTouchUpInside);
    bar->addSubview(bar->setButton_);
    bar->loadItems();
    return bar;
}

// Sorts ids into three groups: those in `never` are refused, those in `added` depend on the
// requirements configuration, and the rest are available.
bool ZkColumnBar::isItemAvailable(const std::string& id) {
    static const char* const never[] = {"1-18", "1-19", "1-20", "1-21", "2-3", "2-6", "2-7"};
    static const char* const added[] = {"2-11", "1-13", "1-14", "1-15",
                                        "1-16", "1-17", "1-27", "1-23"};
    for (const char* n : never)
        if (id == n) return false;
    for (const char* a : added)
        if (id == a) return ZkRequirementsConfig::checkFunctionAddedWithId(id);
    return true;
}

std::vector<std::shared_ptr<ZkDesktopItem>> ZkColumnBar::availableItems() {
    std::vector<std::shared_ptr<ZkDesktopItem>> items;
    for (const auto& item : ZkRequirementsConfig::desktopItems()) {
        if (item && isItemAvailable(item->itemId())) items.push_back(item);
    }
    return items;
}

// A false result leaves `out` untouched. A null `out` is allowed and merely asks whether the id is
// known. For example, "1-13" gives page type 8 with the function test on and no market name.
bool ZkColumnBar::dispatchOf(const std::string& id, Dispatch* out) {
    static const std::map<std::string, Dispatch> table = {
        {"1-7", {9000, false, false}},  {"1-8", {1, false, false}},
        {"1-9", {2, false, false}},     {"1-10", {3, false, false}},
        {"1-13", {8, true, false}},     {"1-14", {7, true, false}},
        {"1-15", {9, true, false}},     {"1-16", {10, true, false}},
        {"1-17", {6, true, false}},     {"2-4-1", {9000, false, false}},
        {"2-4-2", {1003, false, true}}, {"2-4-3", {1004, false, true}},
        {"2-4-4", {1001, false, true}}, {"2-4-5", {1002, false, true}},
        {"2-11", {1005, true, false}},  {"1-27", {4, true, false}},
        {"1-23", {5, true, false}},
    };
    auto it = table.find(id);
    if (it == table.end()) return false;
    if (out) *out = it->second;
    return true;
}

std::shared_ptr<ZkColumnItem> ZkColumnBar::makeButton(const ZkDesktopItem& item) {
    // Width 0 is only a start value; `showView` passes the real width to the layout.
    auto button = ZkColumnItem::initWithFrame({0, 0, 0, 40});
    button->setTitle(item.itemName());
    button->setItemID(item.itemId());
    button->setIdentifier("shortcut-" + item.itemId());
    const auto images = ZkSysConfig::quoteImages();
    // An id without an entry among the images gives a button with its title only.
    if (auto it = images.find(item.itemId()); it != images.end()) button->setImage(it->second);
    std::weak_ptr<ZkColumnBar> weak = std::static_pointer_cast<ZkColumnBar>(shared_from_this());
    button->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            auto me = weak.lock();
            if (auto item = dynamic_cast<ZkColumnItem*>(&sender); me && item)
                me->columnItemClicked(*item);
        },
        pf::ControlEventTouchUpInside);
    return button;
}

// Rebuilds the row from the saved text. The outer loop runs over the available items, so the
// buttons follow that order and not the order of the saved ids, and saved ids that are no longer
// available get no button.
void ZkColumnBar::loadItems() {
    clearViews();
    const std::string saved = ZkConfigration::readConfigTextWithKey(kShortcutKey).value_or("");
    if (!saved.empty()) {
        const auto pieces = zkhome::split(saved, ',');
        for (const auto& item : availableItems()) {
            for (const auto& piece : pieces) {
                const std::string id = zkhome::trim(piece);
                if (!id.empty() && id == item->itemId()) addUIView(makeButton(*item));
            }
        }
    }
    showView();
}

// The guard avoids a division by zero or a negative width when the split is not positive.
double ZkColumnBar::buttonWidth() const {
    return splitScreenNum_ > 0 ? scrollView_->frame().width() / splitScreenNum_ : 0;
}

void ZkColumnBar::showView() {
    const double w = buttonWidth(), H = frame().height();
    // The delegate interface is a separate base of the bar, so the pointer needs a dynamic cast to
    // get there.
    zkhome::layOutTiles(*scrollView_, views_, w, H, paging(),
                        std::dynamic_pointer_cast<pf::ScrollViewDelegate>(shared_from_this()));
}

void ZkColumnBar::addUIView(const std::shared_ptr<pf::View>& view) {
    if (view) views_.push_back(view);
}

void ZkColumnBar::clearViews() {
    // The views must leave their parent before the list forgets them, or the old buttons would
    // stay on screen beside the new ones.
    for (const auto& view : views_) view->removeFromSuperview();
    views_.clear();
}

void ZkColumnBar::_set() {
    auto page = ZkColumnBarTableView::init();
    // The page holds this pointer weakly, so an open settings page does not keep the bar alive.
    page->setDelegate(std::dynamic_pointer_cast<ZkColumnBarUpdating>(shared_from_this()));
    if (auto root = ZkViewController::sharedManager())
        root->popPage_inRect(page, {704, 220, 320, 460});
}

void ZkColumnBar::updateColumnBar_withType(const std::shared_ptr<ZkDesktopItem>& item,
                                           uint8_t type) {
    if (!item) return;
    if (type == 1) {
        // A new tick goes to the end of the row; the next `loadItems` puts the button in the order
        // of the available items.
        addUIView(makeButton(*item));
    } else {
        for (auto it = views_.begin(); it != views_.end(); ++it) {
            auto button = std::dynamic_pointer_cast<ZkColumnItem>(*it);
            if (button && button->itemID() == item->itemId()) {
                button->removeFromSuperview();
                // Erasing invalidates the iterator, so the loop has to stop here. Buttons are
                // matched by id because the settings page passes its own copy of the item.
                views_.erase(it);
                break;
            }
        }
    }
    showView();
}

void ZkColumnBar::columnItemClicked(ZkColumnItem& button) {
    openShortcut(button);
}

void ZkColumnBar::openShortcut(const ZkColumnItem& button) {
    auto message = ZkMessage::create(kMessageMarketPage);
    Dispatch dispatch;
    // An available item can still lack a table entry; a tap on its button then ends here, before a
    // page is made.
    if (!dispatchOf(button.itemID(), &dispatch)) return;
    // Checked again at the tap, because the button may have been made while the function was still
    // added.
    if (dispatch.functionTest && !ZkRequirementsConfig::checkFunctionAddedWithId(button.itemID()))
        return;
    pf::Value params;
    if (dispatch.marketName) {
        pf::Value::Dictionary d;
        d["marketName"] = pf::Value(button.title());
        params = pf::Value(d);
    }
    // The item id serves both as the kind of component to make and as the id it is registered
    // under.
    auto page = ZkComponentFactory::createAndRegComponentWithID_params_ID(button.itemID(), params,
                                                                          button.itemID());
    message->params()["marketpagetype"] = pf::Value(static_cast<int64_t>(dispatch.marketPageType));
    // Without a page the message is dropped, so receivers do not get one that lacks `targetpage`.
    if (!page) return;
    message->params()["targetpage"] = pf::Value(page);
    ZkMessageCenter::sendMessage(message);
}

bool ZkColumnBar::endOfScroll(pf::ScrollView& scrollView) {
    // With one button or less per width the scroll view pages by itself, and false also keeps the
    // caller from settling.
    if (paging()) return false;
    return zkhome::pullBackFromEnd(scrollView, static_cast<double>(scrollView.subviews().size()),
                                   splitScreenNum_, buttonWidth());
}

void ZkColumnBar::endAutoAdjust(pf::ScrollView& scrollView) {
    if (paging()) return;
    zkhome::settleOnTile(scrollView, static_cast<int64_t>(scrollView.subviews().size()),
                         splitScreenNum_, buttonWidth());
}

void ZkColumnBar::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                          bool decelerate) {
    // If the row is still going to glide, settling waits for `scrollViewDidEndDecelerating`; doing
    // it now would act on a position that is not final.
    if (!decelerate) endAutoAdjust(scrollView);
}

void ZkColumnBar::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    if (endOfScroll(scrollView)) endAutoAdjust(scrollView);
}
