/*
 * Builds a bar of tabs whose items report presses to the menu that holds them, and keeps track of
 * the page shown. A press goes from the button to its item and on to the menu, which marks the tab
 * and then tells its listener. Drags end in a page step, and each step calls refresh, which
 * redraws the page dots. Items and listener are linked by weak pointers, so a press after either
 * end has gone does nothing.
 */
#include "info/ZkInformationSecondMenu.h"

#include "config/ZkConfigration.h"

// --- ZkInformationSecondMenuItem -------------------------------------------------------------

std::shared_ptr<ZkInformationSecondMenuItem> ZkInformationSecondMenuItem::initWithFrame(
    const pf::Rect& frame) {
    auto item = std::make_shared<ZkInformationSecondMenuItem>(frame);
    item->build();
    return item;
}

// Needs an item already owned by a shared_ptr, because shared_from_this is used below;
// initWithFrame sees to that.
void ZkInformationSecondMenuItem::build() {
    itembutton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    itembutton_->setFrame({0, 0, frame().width(), frame().height()});
    itembutton_->setBackgroundColor(pf::Color::clear());
    itembutton_->titleLabel()->setFont(ZkConfigration::systemFontOfSize(14));
    itembutton_->setTitleColor_forState(ZkConfigration::uiColorFromString("#acc8d3"),
                                        pf::ControlStateNormal);
    // The item owns the button and the button keeps the handler, so a strong pointer in it would
    // keep both alive for good.
    std::weak_ptr<ZkInformationSecondMenuItem> weak =
        std::static_pointer_cast<ZkInformationSecondMenuItem>(shared_from_this());
    itembutton_->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto me = weak.lock()) me->onItemPressed();
        },
        pf::ControlEventTouchDown);
    // The handler is bound to touch-down, so a tab reacts when the finger lands and not when it
    // lifts.
    addSubview(itembutton_);
}

void ZkInformationSecondMenuItem::setName(const std::string& name) {
    name_ = name;
    itembutton_->setTitle_forState(name, pf::ControlStateNormal);
    itembutton_->setTitle_forState(name, pf::ControlStateHighlighted);
}

// Takes tab places 0 to 2 and ignores others. The first two also get a divider just past their
// right edge: the first tab is 242 wide and starts at 1, so its divider covers 244 to 246 in the
// menu, right where the second tab begins.
void ZkInformationSecondMenuItem::SetBKImage(int32_t index) {
    static const char* const kImages[] = {"tab_left", "tab_center", "tab_right"};
    if (index < 0 || index > 2) return;
    if (index < 2) {
        const pf::Rect b = itembutton_->frame();
        auto line = pf::ImageView::withFrame({b.minX() + b.width() + 1, 2, 2, 26});
        line->setImage(ZkConfigration::getImgFile("line_paomadeng"));
        addSubview(line);
    }
    auto image = ZkConfigration::getImgFile(kImages[index]);
    // Pressed and selected share one image, so the look does not change between the touch and the
    // selection.
    itembutton_->setBackgroundImage_forState(image, pf::ControlStateHighlighted);
    itembutton_->setBackgroundImage_forState(image, pf::ControlStateSelected);
}

void ZkInformationSecondMenuItem::onItemPressed() {
    auto owner = menu_.lock();
    if (!owner) return;
    // The tab is marked before the listener hears of the press, so the listener already finds the
    // new selection in place.
    owner->setItemSelected(index_);
    owner->onItemPressed(index_);
}

// --- ZkInformationPagedMenu ------------------------------------------------------------------

void ZkInformationPagedMenu::onItemPressed(int32_t index) {
    if (auto listener = menuDelegate_.lock()) listener->onSecondMenuItemPressed(index);
}

// Pages count from 1, so the page equal to pageCount_ is the last and there is no step beyond it.
void ZkInformationPagedMenu::moveToNextPage() {
    if (currentPage_ == pageCount_) return;
    ++currentPage_;
    refresh();
}

void ZkInformationPagedMenu::moveToPrePage() {
    if (currentPage_ <= 1) return;
    --currentPage_;
    refresh();
}

// The offset at the start of the drag is what both end handlers compare with to find the
// direction.
void ZkInformationPagedMenu::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    beginPosition_ = static_cast<float>(scrollView.contentOffset().x);
}

void ZkInformationPagedMenu::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                                     bool decelerate) {
    // A drag that goes on gliding is settled in scrollViewDidEndDecelerating; handling it here as
    // well would turn two pages for one drag.
    if (decelerate) return;
    endPosition_ = static_cast<float>(scrollView.contentOffset().x);
    if (endPosition_ < beginPosition_) {
        moveToPrePage();
    } else {
        moveToNextPage();
    }
}

void ZkInformationPagedMenu::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    if (scrollView.contentOffset().x < beginPosition_) {
        moveToPrePage();
    } else {
        moveToNextPage();
    }
}

// --- ZkInformationSecondMenu -----------------------------------------------------------------

std::shared_ptr<ZkInformationSecondMenu> ZkInformationSecondMenu::init() {
    auto menu = std::make_shared<ZkInformationSecondMenu>();
    menu->setBackgroundColor(pf::Color::clear());
    // Added before any tab so that it lies behind them.
    auto background = pf::ImageView::withFrame({0, 0, 726, 32});
    background->setImage(ZkConfigration::getImgFile("tab_bgd"));
    menu->addSubview(background);
    return menu;
}

// Three tabs with gaps of 3 for the dividers: 1 to 243, 246 to 480 and 483 to 725, within the
// background's 726. Any other index gives an empty frame.
pf::Rect ZkInformationSecondMenu::countForNewFrame(int32_t index) {
    switch (index) {
        case 0:
            return {1, 0, 242, 32};
        case 1:
            return {246, 0, 234, 32};
        case 2:
            return {483, 0, 242, 32};
        default:
            return {};
    }
}

void ZkInformationSecondMenu::addMenuItem_andIndex(const std::string& name, int32_t index) {
    auto item = ZkInformationSecondMenuItem::initWithFrame(countForNewFrame(index));
    item->SetBKImage(index);
    menuItemArray_.push_back(item);
    const auto n = static_cast<int32_t>(menuItemArray_.size());
    // Rounds up, so one tab more than a full page opens another page. The dots are left as they
    // are until refresh() runs.
    pageCount_ = n / kTabsPerPage + (n % kTabsPerPage > 0 ? 1 : 0);
    item->setName(name);
    item->setIndex(index);
    item->setMenu(std::static_pointer_cast<ZkInformationSecondMenu>(shared_from_this()));
    // Lets a tab added after the selection was made show it at once.
    if (index == selectedItemIndex_) item->itembutton()->setSelected(true);
    addSubview(item);
}

// Makes the dots when there are too few, hidden at first, then shows and places the first n of
// them. A single page shows none.
void ZkInformationSecondMenu::refresh() {
    const int32_t n = pageCount_, p = currentPage_;
    if (static_cast<int32_t>(imageArray_.size()) < n) {
        for (int32_t i = 0; i < n; ++i) {
            auto dot = pf::ImageView::withFrame({(320.0 - (2 * n - 1) * 6) / 2 + 12 * i, 62, 6, 6});
            dot->setHidden(true);
            addSubview(dot);
            imageArray_.push_back(dot);
        }
    }
    if (n < 2) return;
    for (int32_t i = 0; i < n; ++i) {
        auto& dot = imageArray_[static_cast<size_t>(i)];
        dot->setHidden(false);
        // Dots are 6 wide and 12 apart, centred in a page 320 wide, and move along with the page.
        // With two pages they stand at 151 and 163 on page 1, and at 471 and 483 on page 2.
        dot->setFrame({static_cast<double>(320 * p + (326 - 12 * n) / 2 + 12 * i - 320), 62, 6, 6});
        dot->setImage(ZkConfigration::getImgFile(i + 1 == p ? "RedPoint" : "BluePoint"));
    }
}

// The lambda only switches one button on or off; moveSelection applies it to the tabs concerned.
void ZkInformationSecondMenu::setItemSelected(int32_t index) {
    moveSelection(menuItemArray_, index, [](ZkInformationSecondMenuItem& item, bool on) {
        item.itembutton()->setSelected(on);
    });
}
