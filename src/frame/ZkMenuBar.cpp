/*
 * Lays out a bottom bar with two groups of tappable items and passes a tap to whoever should act
 * on it. The left group keeps one item selected and moves those that do not fit into a popover
 * list behind a "more" item; the right group has a fixed pitch and hides what starts beyond its
 * edge. A tap climbs from the item to its group and on to the enclosing bar, which tries its
 * delegate, then the root controller or the page shown on that side. Layout sets how many items
 * fit, so code that depends on that number runs any pending layout first.
 */
#include "frame/ZkMenuBar.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkPage.h"
#include "frame/ZkViewController.h"
#include "home/ZkIndexMarqueeView.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr double kImageSide = 30;
constexpr double kTitleFontSize = 11;
constexpr double kSeparatorWidth = 8;
constexpr double kDefaultSeparatorX = 276;
constexpr int kMoreRowCap = 16;

// Items are tied to the bar they sit in, found when tapped, so that a tap on an item that has left
// its bar reaches nothing.
void tieItemToBar(ZkMenuItem& item) {
    item.addTarget_action_forControlEvents(
        [](pf::Control& sender, const pf::TouchEvent*) {
            auto bar = std::dynamic_pointer_cast<ZkBasicMenuBar>(sender.superview());
            auto tapped = std::static_pointer_cast<ZkMenuItem>(sender.weak_from_this().lock());
            if (bar && tapped) bar->menuItemClicked(*tapped);
        },
        pf::ControlEventTouchUpInside);
}

// The combined state is set as well, so that a selected item keeps this background while a finger
// is on it.
void setSelectedBackground(ZkMenuItem& item, const std::shared_ptr<pf::Image>& image) {
    item.setBackgroundImage_forState(image, pf::ControlStateSelected);
    item.setBackgroundImage_forState(image, pf::ControlStateSelected | pf::ControlStateHighlighted);
}

// Does nothing beyond the defaults: a touch outside simply closes the list.
class MoreListPopoverDelegate : public pf::PopoverControllerDelegate {};

}  // namespace

ZkMenuItem::ZkMenuItem(const pf::Rect& frame) : ZkBarItem(frame) {}

std::shared_ptr<ZkMenuItem> ZkMenuItem::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkMenuItem>(frame);
}

// Centres the image again for the new width, in whole points: a width of 65 gives 17 on the left
// and 65 - 17 - 30 = 18 on the right. With an image, these insets replace the ones applyItemLook
// set.
void ZkMenuItem::setFrame(const pf::Rect& frame) {
    ZkBarItem::setFrame(frame);
    if (image()) {
        const int w = static_cast<int>(frame.width());
        const int left = static_cast<int>((w - kImageSide) / 2);
        setImageEdgeInsets({0, static_cast<double>(left), 13,
                            static_cast<double>(static_cast<int>(w - left - kImageSide))});
    } else {
        setImageEdgeInsets({0, 0, 0, 0});
    }
}

ZkBasicMenuBar::ZkBasicMenuBar(const pf::Rect& frame) : pf::View(frame) {
    // Items get the bar's full height but start at itemTop, so in a bar where that is above 0 they
    // reach past the lower edge and must be cut there.
    setClipsToBounds(true);
    menuItems_.reserve(6);
}

// Truncated toward zero: a bar 48 high gives 1 (from 1.5), one 40 high gives -2 (from -2.5), which
// places the items partly above the bar.
int ZkBasicMenuBar::itemTop(double barHeight) {
    return static_cast<int>((barHeight - 43 - 2) / 2);
}

void ZkBasicMenuBar::applyItemLook(ZkMenuItem& item) {
    // New items are made with an empty frame, so the standard width stands in until layout gives
    // them a real one.
    const double w = item.frame().width() > 0 ? item.frame().width() : ZkMenuItem::kWidth;
    const int left = static_cast<int>((w - kImageSide) / 2);
    item.setImageEdgeInsets({0, static_cast<double>(left), 14,
                             static_cast<double>(static_cast<int>(w - left - kImageSide))});
    item.titleLabel()->setFont(ZkConfigration::systemFontOfSize(kTitleFontSize));
    item.titleLabel()->setTextAlignment(pf::TextAlignment::Center);
    // The top inset equals the image side, which keeps the title below the image; the negative
    // left inset shifts it back to the left.
    item.setTitleEdgeInsets({30, -31, 3, 0});
}

std::shared_ptr<ZkMenuItem> ZkBasicMenuBar::menuItemWithMenuInfo(const ZkMenuItemInfo& info) {
    auto item = ZkMenuItem::initWithFrame({});
    item->setTitle(info.title());
    if (!info.imagePath().empty()) item->setImage(ZkConfigration::getImgFile(info.imagePath()));
    if (!info.highlightImagePath().empty()) {
        item->setHighlightedImage(ZkConfigration::getImgFile(info.highlightImagePath()));
    }
    applyItemLook(*item);
    tieItemToBar(*item);
    item->setMenuID(info.menuID());
    // Only an info of the Ex kind carries a type. It becomes the item's tag, by which
    // indexOfMenuType finds the item later.
    if (auto withType = dynamic_cast<const ZkMenuItemInfoEx*>(&info)) {
        item->setTag(withType->type());
    }
    return item;
}

void ZkBasicMenuBar::loadItemsFromSource(const ZkMenuSource& source) {
    clearMenuBar();
    for (const auto& info : source) {
        // Skipped entries take no place in menuItems_, so an index here can differ from the
        // position in the source: with the second entry hidden, the third becomes item 1.
        if (!info || info->hidden()) continue;
        auto item = menuItemWithMenuInfo(*info);
        menuItems_.push_back(item);
        addSubview(item);
    }
    setNeedsLayout();
}

void ZkBasicMenuBar::clearMenuBar() {
    // The view tree holds the items as well as menuItems_, so they must leave both; otherwise the
    // old items would stay on screen under the new ones.
    for (const auto& item : menuItems_) item->removeFromSuperview();
    menuItems_.clear();
    setNeedsLayout();
}

// The first match wins when several items share a type; -1 when there is none.
int ZkBasicMenuBar::indexOfMenuType(int type) const {
    for (size_t i = 0; i < menuItems_.size(); ++i) {
        if (menuItems_[i]->tag() == type) return static_cast<int>(i);
    }
    return -1;
}

// The position given by the last layout; none is forced here. An index out of range gives 0, which
// is also a valid offset.
int ZkBasicMenuBar::xOffsetOfItemIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(menuItems_.size())) return 0;
    return static_cast<int>(menuItems_[index]->frame().x());
}

void ZkBasicMenuBar::menuItemClicked(ZkMenuItem& item) {
    sendEventToParent(item);
}

void ZkBasicMenuBar::sendEventToParent(ZkMenuItem& item) {
    // Works only while this bar sits directly in a ZkMenuBar; under another parent, or none, the
    // tap ends here.
    if (auto menuBar = std::dynamic_pointer_cast<ZkMenuBar>(superview())) {
        menuBar->menuBar_clickedWithMenuItem(this, item);
    }
}

// ---------------------------------------------------------------------------------------------

ZkFlexibleMenuBar::ZkFlexibleMenuBar(const pf::Rect& frame) : ZkBasicMenuBar(frame) {
    // The number of whole items that fit: a width of three and a half items gives 3.
    // layoutSubviews works it out again from the current bounds.
    allowCount_ = static_cast<int32_t>(static_cast<int>(frame.width()) / ZkMenuItem::kWidth);
    ctrlItem_ = ZkMenuItem::initWithFrame({});
    ctrlItem_->setTitle("更多");
    ctrlItem_->setImage(ZkConfigration::getImgFile("mi_more"));
    ctrlItem_->setHighlightedImage(ZkConfigration::getImgFile("moremenuH"));
    ctrlItem_->setTag(static_cast<int>(kMoreItemTag));
    setSelectedBackground(*ctrlItem_, ZkConfigration::getImgFile("bottom_over"));
    applyItemLook(*ctrlItem_);
    ctrlItem_->setHidden(true);
    // Opens the list instead of selecting, so it gets its own action rather than the one from
    // tieItemToBar. It is not in menuItems_ either, which keeps it out of index and type lookups.
    ctrlItem_->addTarget_action_forControlEvents(
        [](pf::Control& sender, const pf::TouchEvent* event) {
            if (auto bar = std::dynamic_pointer_cast<ZkFlexibleMenuBar>(sender.superview())) {
                bar->moreCtrlPressed_withEvent(event);
            }
        },
        pf::ControlEventTouchUpInside);
    addSubview(ctrlItem_);
}

// The rows of the list reach the bar through a weak pointer, so a list left open after the bar is
// gone would show rows that do nothing.
ZkFlexibleMenuBar::~ZkFlexibleMenuBar() {
    if (popover_ && popover_->isPopoverVisible()) popover_->dismissPopoverAnimated(false);
}

// Null clears the selection. The old item is switched off before the new one is switched on, so
// passing the current item again leaves it selected. Nobody is told of the change here.
void ZkFlexibleMenuBar::selectMenuItem(const std::shared_ptr<ZkMenuItem>& item) {
    if (auto old = selectedItem_.lock()) old->setSelected(false);
    selectedItem_ = item;
    if (item) item->setSelected(true);
}

void ZkFlexibleMenuBar::loadItemsFromSource(const ZkMenuSource& source) {
    ZkBasicMenuBar::loadItemsFromSource(source);
    const auto over = ZkConfigration::getImgFile("bottom_over");
    for (const auto& item : menuItems_) setSelectedBackground(*item, over);
    // The "more" list is built again at its next showing.
    if (popover_) popover_->contentViewController()->view()->setTag(0);
    // The first item starts out selected without a click being sent; a caller that wants its
    // content shown has to ask for that itself.
    selectMenuItem(menuItems_.empty() ? nullptr : menuItems_.front());
    ctrlItem_->setSelected(false);
}

void ZkFlexibleMenuBar::clearMenuBar() {
    ZkBasicMenuBar::clearMenuBar();
    // The pointer is weak, but a removed item can live on for a while, for instance during
    // menuBar_clickedWithMenuItem, so it is not left to expire by itself.
    selectedItem_.reset();
    if (ctrlItem_) ctrlItem_->setHidden(true);
}

// A tap on the item already selected sends nothing. Otherwise the selection changes before the
// event goes out, so a receiver that asks for selectedType gets the new item. The shared pointer
// keeps the item alive should the receiver load new ones.
void ZkFlexibleMenuBar::menuItemClicked(ZkMenuItem& item) {
    auto current = selectedItem_.lock();
    if (current.get() == &item) return;
    auto keep = std::static_pointer_cast<ZkMenuItem>(item.weak_from_this().lock());
    if (!keep) return;
    selectMenuItem(keep);
    ctrlItem_->setSelected(false);
    sendEventToParent(*keep);
}

// An index out of range is ignored. The pending layout runs first because the test for the "more"
// list needs a current allowCount_. Unlike a tap, a call with action set sends the event even when
// the item was selected already.
void ZkFlexibleMenuBar::setSelectedIndex_action(int index, bool action) {
    if (index < 0 || index >= static_cast<int>(menuItems_.size())) return;
    layoutIfNeeded();
    auto item = menuItems_[static_cast<size_t>(index)];
    if (item != selectedItem_.lock()) {
        selectMenuItem(item);
        // The item lives in the "more" list.
        ctrlItem_->setSelected(overflows() && index >= allowCount_ - 1);
    }
    if (action) sendEventToParent(*item);
}

void ZkFlexibleMenuBar::clearSelection() {
    selectMenuItem(nullptr);
    ctrlItem_->setSelected(false);
}

// Needs popover_ with its content size already set. The list's tag records the allowCount_ it was
// built for, and each row's tag holds the index of its item in menuItems_.
void ZkFlexibleMenuBar::rebuildMoreList() {
    auto list = std::make_shared<pf::View>(
        pf::Rect(0, 0, kMoreListWidth, popover_->popoverContentSize().height));
    list->setTag(allowCount_);
    const auto normal = ZkConfigration::getImgFile("trade/btn2");
    const auto highlighted = ZkConfigration::getImgFile("trade/btn1");
    // The last slot belongs to the "more" item, so the list starts one earlier than allowCount_:
    // with 6 items and 4 slots, items 0 to 2 stay in the bar and 3 to 5 become rows.
    const int first = allowCount_ - 1;
    for (int i = 0; first + i < static_cast<int>(menuItems_.size()); ++i) {
        auto row = pf::Button::buttonWithType(pf::ButtonType::Custom);
        row->setFrame({0, i * kMoreRowHeight, kMoreListWidth, kMoreRowButtonHeight});
        row->setTag(first + i);
        if (normal) {
            row->setBackgroundImage_forState(
                normal->stretchableImageWithLeftCapWidth_topCapHeight(kMoreRowCap, 0),
                pf::ControlStateNormal);
        }
        if (highlighted) {
            row->setBackgroundImage_forState(
                highlighted->stretchableImageWithLeftCapWidth_topCapHeight(kMoreRowCap, 0),
                pf::ControlStateHighlighted);
        }
        row->setTitle_forState(menuItems_[static_cast<size_t>(first + i)]->title(),
                               pf::ControlStateNormal);
        // The bar owns the popover and through it the rows, so a strong pointer in the row's
        // action would form a cycle and keep the bar alive for good.
        std::weak_ptr<pf::Object> weakSelf = weak_from_this();
        row->addTarget_action_forControlEvents(
            weakSelf,
            [weakSelf](pf::Control& sender, const pf::TouchEvent*) {
                if (auto self = std::static_pointer_cast<ZkFlexibleMenuBar>(weakSelf.lock())) {
                    self->moreMenuItemPressed(sender);
                }
            },
            pf::ControlEventTouchUpInside);
        list->addSubview(row);
    }
    popover_->contentViewController()->setView(list);
}

void ZkFlexibleMenuBar::moreCtrlPressed_withEvent(const pf::TouchEvent* event) {
    (void)event;
    // Brings allowCount_ up to date, as the tests, the row count and the list below all rest on
    // it.
    layoutIfNeeded();
    if (allowCount_ < 1 || !overflows()) return;
    if (!popover_) {
        popover_ = pf::PopoverController::initWithContentViewController(
            std::make_shared<pf::ViewController>());
        popover_->contentViewController()->setView(std::make_shared<pf::View>());
        popoverDelegate_ = std::make_shared<MoreListPopoverDelegate>();
        popover_->setDelegate(popoverDelegate_);
    }
    // One row more than the items beyond allowCount_, since the "more" item takes a slot: 6 items
    // and 4 slots give 6 + 1 - 4 = 3 rows.
    const int rows = static_cast<int>(menuItems_.size()) + 1 - allowCount_;
    popover_->setPopoverContentSize({kMoreListWidth, rows * kMoreRowHeight - 10});
    // allowCount_ is at least 1 here, so the 0 left by loadItemsFromSource forces a rebuild, as
    // does a bar width that changed the number of slots. Otherwise the earlier list is shown
    // again.
    if (popover_->contentViewController()->view()->tag() != allowCount_) rebuildMoreList();

    // A single point near the top middle of the "more" item, in this bar's coordinates; it has to
    // be converted when the popover is shown in the root view.
    const pf::Rect anchor(ctrlItem_->frame().x() + ctrlItem_->frame().width() / 2, 5, 1, 1);
    // Shown over the root controller's view when the bar is in it, else over the bar itself.
    std::shared_ptr<pf::View> rootView;
    if (auto root = ZkViewController::sharedManager(); root && root->isViewLoaded()) {
        rootView = root->view();
    }
    if (rootView && isDescendantOfView(rootView.get())) {
        popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            convertRect_toView(anchor, rootView.get()), *rootView, pf::PopoverArrowDirectionAny,
            true);
    } else {
        popover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
            anchor, *this, pf::PopoverArrowDirectionAny, true);
    }
}

void ZkFlexibleMenuBar::moreMenuItemPressed(pf::Control& rowButton) {
    const int index = rowButton.tag();
    if (popover_) popover_->dismissPopoverAnimated(true);
    // Set here because setSelectedIndex_action leaves the "more" item alone when the chosen item
    // is already the selected one.
    ctrlItem_->setSelected(true);
    setSelectedIndex_action(index, true);
}

void ZkFlexibleMenuBar::layoutSubviews() {
    const int width = static_cast<int>(bounds().width());
    allowCount_ = static_cast<int32_t>(width / static_cast<int>(ZkMenuItem::kWidth));
    const int n = static_cast<int>(menuItems_.size());
    // An empty bar needs no placing, and leaving here also avoids the division by n below;
    // clearMenuBar has already hidden the "more" item.
    if (n == 0) return;
    const double y = itemTop(bounds().height());
    const double height = bounds().height();
    const double w = bounds().width();
    // Shows the item again too, as an earlier, narrower layout may have hidden it.
    const auto place = [&](ZkMenuItem& item, double x) {
        item.setFrame({static_cast<double>(static_cast<int>(x)), y, ZkMenuItem::kWidth, height});
        item.setHidden(false);
    };
    if (n <= allowCount_) {
        // Centres an item in its share of the width. Three items in a width of 300 get 100 each;
        // if items were 60 wide, the margin would be 20 and they would start at 20, 120 and 220.
        const int m = (width / n - static_cast<int>(ZkMenuItem::kWidth)) / 2;
        for (int i = 0; i < n; ++i) place(*menuItems_[static_cast<size_t>(i)], w / n * i + m);
        ctrlItem_->setHidden(true);
        return;
    }
    int m = 0;
    // With no room for even one item allowCount_ is 0, and the division must not run.
    if (allowCount_ > 0) m = (width / allowCount_ - static_cast<int>(ZkMenuItem::kWidth)) / 2;
    m = std::max(m, 0);
    for (int i = 0; i < allowCount_ - 1; ++i) {
        place(*menuItems_[static_cast<size_t>(i)], w / allowCount_ * i + m);
    }
    // Without a slot nothing shows (the items would only be cut at the bar's edge).
    for (int i = std::max(allowCount_ - 1, 0); i < n; ++i) {
        menuItems_[static_cast<size_t>(i)]->setHidden(true);
    }
    if (allowCount_ < 1) {
        ctrlItem_->setHidden(true);
        return;
    }
    place(*ctrlItem_, w / allowCount_ * (allowCount_ - 1) + m);
    // The "more" item is lit when the selected item is in its list: with 4 slots, from position 3
    // on. A selected item no longer in menuItems_ counts as position n and lights it too. Without
    // a selection its state stays as it was.
    if (auto selected = selectedItem_.lock()) {
        const auto found = std::find(menuItems_.begin(), menuItems_.end(), selected);
        const int position =
            found == menuItems_.end() ? n : static_cast<int>(found - menuItems_.begin());
        ctrlItem_->setSelected(position < 0 || position >= allowCount_ - 1);
    }
}

// ---------------------------------------------------------------------------------------------

ZkFixedMenuBar::ZkFixedMenuBar(const pf::Rect& frame) : ZkBasicMenuBar(frame) {}

// A row narrower than the bar is centred, so 200 in a width of 300 starts at 50; a longer one
// starts at 0. An item that begins inside the bar is shown even if its right part is cut. After
// the first one outside, x stops growing, so the rest are hidden as well.
void ZkFixedMenuBar::layoutSubviews() {
    const int width = static_cast<int>(bounds().width());
    const int n = static_cast<int>(menuItems_.size());
    const int row = n * static_cast<int>(kPitch) - 20;
    int x = row < width ? (width - row) / 2 : 0;
    const double y = itemTop(bounds().height());
    for (const auto& item : menuItems_) {
        if (x < width) {
            item->setFrame({static_cast<double>(x), y, ZkMenuItem::kWidth, bounds().height()});
            item->setHidden(false);
            x += static_cast<int>(kPitch);
        } else {
            item->setHidden(true);
        }
    }
}

// ---------------------------------------------------------------------------------------------

ZkMenuBar::ZkMenuBar(const pf::Rect& frame) : pf::View(frame) {
    const double w = frame.width();
    const double h = frame.height();
    // Added first so that it lies behind the two groups; the separator comes last and lies over
    // their border.
    backgroundImageView_ = std::make_shared<pf::ImageView>(pf::Rect(0, 0, w, h));
    backgroundImageView_->setImage(ZkConfigration::getImgFile("bottom_menu_bgd"));
    addSubview(backgroundImageView_);
    leftMenuBar_ = std::make_shared<ZkFlexibleMenuBar>(pf::Rect(0, 0, kDefaultSplit, h));
    addSubview(leftMenuBar_);
    rightMenuBar_ = std::make_shared<ZkFixedMenuBar>(
        pf::Rect(kDefaultSplit, 0, std::max(w - kDefaultSplit - kMarqueeWidth, 0.0), h));
    addSubview(rightMenuBar_);
    separatorImageView_ =
        std::make_shared<pf::ImageView>(pf::Rect(kDefaultSeparatorX, 0, kSeparatorWidth, h));
    separatorImageView_->setImage(ZkConfigration::getImgFile("bottom_dividing_line"));
    addSubview(separatorImageView_);
}

std::shared_ptr<ZkMenuBar> ZkMenuBar::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkMenuBar>(frame);
}

ZkMenuBar::~ZkMenuBar() = default;

// Adjusts the background and the separator only. The two groups keep their frames until
// setSplitOffset is called, which divides the then current bounds.
void ZkMenuBar::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (backgroundImageView_) {
        backgroundImageView_->setFrame({0, 0, frame.width(), frame.height()});
    }
    if (separatorImageView_) {
        // The separator stays with the split once one was set.
        const double x = splitOffset_ < 0 ? kDefaultSeparatorX : splitOffset_ - 2;
        separatorImageView_->setFrame({x, 0, kSeparatorWidth, frame.height()});
    }
}

void ZkMenuBar::loadLeftItemsFromSource(const ZkMenuSource& source) {
    leftMenuBar_->loadItemsFromSource(source);
}

void ZkMenuBar::loadRightItemsFromSource(const ZkMenuSource& source) {
    rightMenuBar_->loadItemsFromSource(source);
}

void ZkMenuBar::clearLeftItems() {
    leftMenuBar_->clearMenuBar();
}

void ZkMenuBar::clearRightItems() {
    rightMenuBar_->clearMenuBar();
}

void ZkMenuBar::setSplitOffset(double offset) {
    const double w = bounds().width();
    const double h = bounds().height();
    // Room for the ticker comes first: an offset past w - kMarqueeWidth is cut to it, leaving the
    // right group no width. A negative offset, or a bar narrower than the ticker, gives 0.
    const double s = std::max(std::min(offset, w - kMarqueeWidth), 0.0);
    splitOffset_ = s;
    leftMenuBar_->setFrame({0, 0, s, h});
    rightMenuBar_->setFrame({s, 0, std::max(w - s - kMarqueeWidth, 0.0), h});
    separatorImageView_->setFrame({s - 2, 0, kSeparatorWidth, h});
}

// Selects in the left group without sending a click. An unknown type leaves the selection as it
// is, whereas markItemWithType clears it.
void ZkMenuBar::selectItemWithType(int type) {
    const int index = leftMenuBar_->indexOfMenuType(type);
    if (index >= 0) leftMenuBar_->setSelectedIndex_action(index, false);
}

void ZkMenuBar::markItemWithType(int type) {
    const int index = leftMenuBar_->indexOfMenuType(type);
    if (index >= 0) {
        leftMenuBar_->setSelectedIndex_action(index, false);
    } else {
        leftMenuBar_->clearSelection();
    }
}

// 0 stands for no selection, so it cannot be told from a selected item whose tag is 0.
int ZkMenuBar::selectedType() const {
    auto selected = leftMenuBar_->selectItem();
    return selected ? selected->tag() : 0;
}

void ZkMenuBar::setSelectedIndex_action(int index, bool action) {
    leftMenuBar_->setSelectedIndex_action(index, action);
}

// Further calls keep the existing ticker. Its frame is fixed and does not follow later changes of
// the bar's size; until it exists, sendRequest does nothing and setHidden changes just the bar.
void ZkMenuBar::addMarqee() {
    if (marqeeView_) return;
    auto ticker = ZkIndexMarqueeView::initWithFrame({854, 0, kMarqueeWidth, 48});
    marqeeView_ = ticker;
    addSubview(ticker);
}

void ZkMenuBar::sendRequest() {
    if (auto ticker = std::dynamic_pointer_cast<ZkIndexMarqueeView>(marqeeView_))
        ticker->sendRequest();
}

void ZkMenuBar::setHidden(bool hidden) {
    pf::View::setHidden(hidden);
    auto ticker = std::dynamic_pointer_cast<ZkIndexMarqueeView>(marqeeView_);
    if (!ticker) return;
    // Hiding stops the rolling and the pushed updates; showing restarts the rolling but does not
    // register for updates here.
    if (hidden) {
        ticker->endRoll();
        ZkNetworkController::unregisterAutoPush(
            static_cast<const ZkAutoPushDelegate*>(ticker.get()));
    } else {
        ticker->beginRoll();
    }
}

// The first receiver found gets the click, and no other. A delegate that answers to neither form
// is passed over, and the click goes on to the root controller or a page.
void ZkMenuBar::menuBar_clickedWithMenuItem(ZkBasicMenuBar* sender, ZkMenuItem& item) {
    // Kept alive through the receivers' calls, which may load new items.
    auto keep = std::static_pointer_cast<ZkMenuItem>(item.weak_from_this().lock());
    if (!keep) return;
    auto self = weak_from_this().lock();  // and so is this bar
    if (auto delegate = delegate_.lock()) {
        if (delegate->respondsToMenuBar_clickedWithMenuItem()) {
            delegate->menuBar_clickedWithMenuItem(this, *keep);
            return;
        }
        if (delegate->respondsToMenuBar_clickedWithMenuID()) {
            delegate->menuBar_clickedWithMenuID(this, keep->menuID());
            return;
        }
    }
    auto root = ZkViewController::sharedManager();
    if (!root) return;
    // Menu ids up to this limit go to the root controller whichever group they came from; higher
    // ones go to the page on the side of the tapped group. The bar argument is null on this path,
    // so the receiver must not rely on it.
    if (keep->menuID() <= kLastSystemMenuID) {
        root->menuBar_clickedWithMenuItem(nullptr, *keep);
        return;
    }
    // A null sender counts as the right side.
    const std::shared_ptr<ZkPage> page = sender && sender == leftMenuBar_.get()
                                             ? root->leftPresentedPage()
                                             : root->rightPresentedPage();
    auto receiver = std::dynamic_pointer_cast<ZkMenuBarDelegate>(page);
    if (!receiver) return;
    if (receiver->respondsToMenuBar_clickedWithMenuItem()) {
        receiver->menuBar_clickedWithMenuItem(this, *keep);
    } else if (receiver->respondsToMenuBar_clickedWithMenuID()) {
        // The form with the id passes no bar, unlike the one with the item above, so a page must
        // be ready for null.
        receiver->menuBar_clickedWithMenuID(nullptr, keep->menuID());
    }
}
