/*
 * Builds a row of equal image buttons and marks the chosen one as selected. The factory sets the
 * delegate and the frame first, then makes each button with the delegate's pictures and its
 * position as tag. A touch passes through buttonPressed, which turns the tag back into an index,
 * to selectItemAtIndex; that method updates the index and the marks before it tells the delegate.
 */
#include "widgets/ZkCustomTabBarView.h"

std::shared_ptr<ZkCustomTabBarView> ZkCustomTabBarView::initWithItemCount_itemSize_tag_delegate(
    int32_t count, pf::Size itemSize, int32_t tag, std::weak_ptr<ZkCustomTabBarDelegate> delegate) {
    auto bar = std::make_shared<ZkCustomTabBarView>();
    bar->setTag(tag);
    bar->delegate_ = std::move(delegate);
    auto owner = bar->delegate_.lock();
    bar->backgroudImageView_ = std::make_shared<pf::ImageView>(pf::Rect{0, 0, 280, 49});
    bar->backgroudImageView_->setBackgroundColor(pf::Color::black());
    if (owner) bar->backgroudImageView_->setImage(owner->backgroundImage());
    bar->addSubview(bar->backgroudImageView_);
    const int32_t n = count > 0 ? count : 0;
    // Set before the loop, since buttonAtIndex_width reads the bar's height from it. Four items of
    // 70 x 49 give a bar of 280 x 49; a negative count is taken as 0.
    bar->setFrame({0, 0, itemSize.width * n, itemSize.height});
    const double width = n > 0 ? bar->frame().width() / n : 0;
    for (int32_t i = 0; i < n; ++i) {
        auto button = bar->buttonAtIndex_width(i, width);
        button->setFrame({width * i, 0, width, itemSize.height});
        button->setTag(i);
        // Weak, because the bar holds the button and the button holds this action.
        std::weak_ptr<ZkCustomTabBarView> weak = bar;
        button->addTarget_action_forControlEvents(
            bar,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                auto self = weak.lock();
                auto* pressed = dynamic_cast<pf::Button*>(&sender);
                if (self && pressed) self->buttonPressed(*pressed);
            },
            pf::ControlEventTouchUpInside);
        bar->tabBarItems_.push_back(button);
        bar->addSubview(button);
    }
    return bar;
}

std::shared_ptr<pf::Button> ZkCustomTabBarView::buttonAtIndex_width(int32_t index, double width) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button->setFrame({0, 0, width, frame().height()});
    if (auto owner = delegate_.lock()) {
        // While the bar is being built, the delegate is handed one whose tabBarItems holds just
        // the buttons before this index.
        button->setImage_forState(owner->unselectedItemImageFor_atIndex(*this, index),
                                  pf::ControlStateNormal);
        button->setImage_forState(owner->selectedItemImageFor_atIndex(*this, index),
                                  pf::ControlStateSelected);
    }
    return button;
}

void ZkCustomTabBarView::buttonPressed(pf::Button& button) {
    selectItemAtIndex(button.tag());
}

void ZkCustomTabBarView::selectItemAtIndex(int32_t index) {
    // An index of no tab would name no button.
    if (index < 0 || static_cast<size_t>(index) >= tabBarItems_.size()) return;
    // A new bar has index 0 but no marked button, so selecting 0 still marks it; selecting the
    // current tab again tells the delegate again.
    selectedIndex_ = index;
    auto& button = *tabBarItems_[static_cast<size_t>(index)];
    dimAllButtonsExcept(button);
    if (auto owner = delegate_.lock()) owner->tabBar_didSelectedItem(*this, button);
}

void ZkCustomTabBarView::dimAllButtonsExcept(const pf::Button& selected) {
    for (const auto& button : tabBarItems_) button->setSelected(button.get() == &selected);
}
