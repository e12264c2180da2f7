/*
 * Builds a row of text buttons, keeps one of them selected and spreads them over the width of the
 * bar. A tap goes through itemPressed, which moves the selection and tells the delegate, while
 * setSelectedIndex moves it silently. Both use select, so the button states and selectedItem_ stay
 * in step. Positions are worked out again when items are loaded or the frame changes.
 */
#include "quotepage/ZkQuoteTabBar.h"

#include <algorithm>

#include "config/ZkConfigration.h"

ZkQuoteTabBar::ZkQuoteTabBar(const pf::Rect& frame) : pf::ScrollView(frame) {
    setClipsToBounds(true);
    objectArray_.reserve(5);
}

void ZkQuoteTabBar::loadItemsFromArray(const std::vector<std::string>& titles) {
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        button->setTag(static_cast<int>(i));
        button->setTitleColor_forState(ZkConfigration::uiColorFromString("#73b4e5"),
                                       pf::ControlStateNormal);
        button->setTitleColor_forState(pf::Color::white(1), pf::ControlStateSelected);
        button->setTitle_forState(titles[i], pf::ControlStateNormal);
        button->titleLabel()->setFont(pf::Font::systemFontOfSize(12));
        std::weak_ptr<ZkQuoteTabBar> weakSelf =
            std::static_pointer_cast<ZkQuoteTabBar>(shared_from_this());
        // The button keeps this action, so a strong reference to itself would stop it from ever
        // being freed.
        std::weak_ptr<pf::Button> weakItem = button;
        button->addTarget_action_forControlEvents(
            [weakSelf, weakItem](pf::Control&, const pf::TouchEvent*) {
                auto self = weakSelf.lock();
                auto item = weakItem.lock();
                if (self && item) self->itemPressed(item);
            },
            pf::ControlEventTouchUpInside);
        addSubview(button);
        objectArray_.push_back(button);
    }
    if (!objectArray_.empty()) select(objectArray_.front());
    layoutItems();
}

void ZkQuoteTabBar::select(const std::shared_ptr<pf::Button>& item) {
    // Clearing the old item first means that passing the same item again still leaves it selected.
    if (selectedItem_) selectedItem_->setSelected(false);
    selectedItem_ = item;
    if (item) item->setSelected(true);
}

void ZkQuoteTabBar::setSelectedIndex(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(objectArray_.size())) return;
    select(objectArray_[static_cast<size_t>(index)]);
}

void ZkQuoteTabBar::itemPressed(const std::shared_ptr<pf::Button>& item) {
    if (item == selectedItem_) return;
    select(item);
    // The selection has already moved, so the delegate finds the new item in selectedItem().
    if (auto d = tabBardelegate()) d->quoteTabbar_selectedWithItem(*this, *item);
}

void ZkQuoteTabBar::setFrame(const pf::Rect& frame) {
    pf::ScrollView::setFrame(frame);
    if (static_cast<int>(frame.width()) != 0) layoutItems();
}

void ZkQuoteTabBar::layoutItems() {
    const int n = static_cast<int>(objectArray_.size());
    if (n == 0) return;
    const int w = static_cast<int>(frame().width());
    const int m = type_ == 0 ? 30 : 10;
    int gap = 0;
    // Five items of type 0 in a width of 320 give (320 - 200 - 30 - 40) / 5 = 10, so they start at
    // 30, 80, 130 and so on. In a width of 200 the gap stays 0 and the content, 235 wide, scrolls.
    if (40 * n + m < w) gap = (w - 40 * n - m - 40) / n;
    for (int i = 0; i < n; ++i)
        objectArray_[static_cast<size_t>(i)]->setFrame(
            {static_cast<double>(m + (gap + 40) * i), 0, 40, 28});
    setContentSize({static_cast<double>(std::max((gap + 40) * n + 35, w)), frame().height()});
}
