/*
 * Shows the top of a stack of navigation items and fades between one state and the next. Changes
 * to the stack, and animated changes to the top item, go through change(), which applies them at
 * once, lays the bar out in its end state and then animates from the old look. layoutSubviews()
 * picks the views for the top item and records them in shown_, and change() compares that list
 * before and after to learn what fades. transitionFinish_ holds the clean-up of a running fade and
 * must run before another change starts. Items point back to their bar weakly, so that editing one
 * can ask for a new layout.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"

namespace pf {

// An item not yet in a bar, or whose bar is gone, just keeps the new value.
void NavigationItem::changed() {
    if (auto bar = bar_.lock()) bar->setNeedsLayout();
}

void NavigationItem::setTitle(const std::string& title) {
    if (!assignIfChanged(title_, title)) return;
    changed();
}
void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    if (!assignIfChanged(titleView_, std::move(view))) return;
    changed();
}
// Only the top item can fade, with a shift of 0 since the level stays the same. In other cases the
// value is set and the bar is asked for a layout, which also refreshes a back button that takes
// its title from this item.
void NavigationItem::update(const std::function<void()>& change, bool animated) {
    auto bar = bar_.lock();
    if (bar && animated && bar->topItem().get() == this) return bar->change(change, true, 0);
    change();
    changed();
}

void NavigationItem::setLeftBarButtonItem_animated(std::shared_ptr<BarButtonItem> item,
                                                   bool animated) {
    update([&] { left_ = std::move(item); }, animated);
}
void NavigationItem::setRightBarButtonItem_animated(std::shared_ptr<BarButtonItem> item,
                                                    bool animated) {
    update([&] { right_ = std::move(item); }, animated);
}
void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    if (!assignIfChanged(back_, std::move(item))) return;
    changed();
}
void NavigationItem::setHidesBackButton_animated(bool h, bool animated) {
    update([&] { hidesBackButton_ = h; }, animated);
}

NavigationBar::NavigationBar() : NavigationBar(Rect()) {}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    // titleLabel_ and backButton_ are still null here, so the two makers give the default look.
    // Later calls copy the current state instead.
    titleLabel_ = makeTitleLabel();
    backButton_ = makeBackButton();
    backButton_->addTarget_action_forControlEvents(
        [this](Control&, const TouchEvent*) { backTapped(); }, ControlEventTouchUpInside);
}

std::shared_ptr<Label> NavigationBar::makeTitleLabel() const {
    auto label = std::make_shared<Label>();
    label->setBackgroundColor(Color::clear());
    label->setOpaque(false);
    label->setTextAlignment(TextAlignment::Center);
    if (titleLabel_) {
        // A copy of the title as it shows now, to fade out in its place.
        label->setFont(titleLabel_->font());
        label->setTextColor(titleLabel_->textColor());
        label->setShadowColor(titleLabel_->shadowColor());
        label->setShadowOffset(titleLabel_->shadowOffset());
        label->setText(titleLabel_->text());
        label->setFrame(titleLabel_->frame());
        return label;
    }
    label->setFont(Font::boldSystemFontOfSize(20));
    label->setTextColor(Color::white(1));
    label->setShadowColor(Color::white(0, 0.5));
    label->setShadowOffset({0, -1});
    return label;
}

// Makes the bar's own button, or later a copy with the same title and frame for fading out. A copy
// gets no tap handler, as the constructor adds that to the original alone.
std::shared_ptr<Button> NavigationBar::makeBackButton() const {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setOpaque(false);
    button->titleLabel()->setFont(Font::boldSystemFontOfSize(12));
    button->layer().cornerRadius = 5;
    button->layer().borderWidth = 1;
    button->layer().borderColor = Color::white(0, 0.35);
    button->setBackgroundColor(Color::white(0, 0.15));
    button->setContentEdgeInsets({0, 10, 0, 10});
    if (backButton_) {
        button->setTitle_forState(backButton_->currentTitle(), ControlStateNormal);
        button->setFrame(backButton_->frame());
    }
    return button;
}

// A bar that no shared_ptr owns yields an empty pointer, and later edits to the item then don't
// reach it.
void NavigationBar::adopt(const std::shared_ptr<NavigationItem>& item) {
    item->bar_ = std::static_pointer_cast<NavigationBar>(weak_from_this().lock());
}

void NavigationBar::pushNavigationItem_animated(std::shared_ptr<NavigationItem> item,
                                                bool animated) {
    if (!item) return;
    // Delegate calls may release the bar, so it is held until this method ends.
    auto keep = weak_from_this().lock();
    auto d = delegate.lock();
    if (d && !d->navigationBar_shouldPushItem(*this, *item)) return;
    adopt(item);
    // The first item has no title before it to slide away from, so it only fades in.
    const int shift = items_.empty() ? 0 : 1;
    change([&] { items_.push_back(item); }, animated, shift);
    if (d) d->navigationBar_didPushItem(*this, *item);
}

// Does not ask the delegate for leave; backTapped() does that before coming here.
std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool animated) {
    if (items_.size() < 2) return nullptr;
    auto keep = weak_from_this().lock();
    auto item = items_.back();
    change([&] { items_.pop_back(); }, animated, -1);
    if (auto d = delegate.lock()) d->navigationBar_didPopItem(*this, *item);
    return item;
}

void NavigationBar::setItems_animated(const std::vector<std::shared_ptr<NavigationItem>>& items,
                                      bool animated) {
    std::vector<std::shared_ptr<NavigationItem>> list = items;
    std::erase(list, nullptr);
    for (const auto& item : list) adopt(item);
    // The same items in the same order change nothing on the bar, so a running fade goes on
    // undisturbed.
    if (list == items_) return;
    auto oldTop = topItem();
    auto newTop = list.empty() ? nullptr : list.back();
    // A top that was already in the stack comes back as on a pop.
    int shift = 0;
    // From A, B, C to A, B the new top B was already in the stack, giving -1; from A to A, D it
    // was not, giving 1.
    if (oldTop && newTop && oldTop != newTop)
        shift = std::find(items_.begin(), items_.end(), newTop) == items_.end() ? 1 : -1;
    // A change beneath an unchanged top is applied without a fade.
    change([&] { items_ = std::move(list); }, animated && oldTop != newTop, shift);
}

void NavigationBar::change(const std::function<void()>& apply, bool animated, int shift) {
    // Must come first: it removes the views of the last fade and restores their alpha, which is
    // read again below.
    finishTransition();
    // Only a bar that something owns can hold the fading copies.
    std::weak_ptr<NavigationBar> weak =
        std::static_pointer_cast<NavigationBar>(weak_from_this().lock());
    if (!animated || weak.expired()) {
        apply();
        setNeedsLayout();
        return;
    }
    // Settles any pending layout, so that shown_ and the frames describe what is on screen before
    // the change.
    layoutIfNeeded();
    // The title label and the back button stay the bar's own: when the top item changes, copies
    // of them fade out with what they showed while the originals show the new item.
    std::vector<std::shared_ptr<View>> before = shown_;
    std::shared_ptr<View> oldTitle = shownTitle_;
    // With a shift of 0 the title label and back button stay themselves, so if they show both
    // before and after they don't fade.
    if (shift != 0) {
        for (auto& v : before) {
            std::shared_ptr<View> copy;
            if (v == titleLabel_) {
                copy = makeTitleLabel();
            } else if (v == backButton_) {
                copy = makeBackButton();
            } else {
                continue;
            }
            copy->setAlpha(v->alpha());
            copy->setUserInteractionEnabled(false);
            // Inserted before the original is removed, so the copy takes over its place in the
            // stacking order.
            insertSubview_aboveSubview(copy, v.get());
            v->removeFromSuperview();
            // The old title must follow its copy, or it would not be found among the leaving views
            // and would not slide.
            if (oldTitle == v) oldTitle = copy;
            v = copy;
        }
    }
    apply();
    // What showed before stays until the fade ends.
    shown_.clear();
    // Laid out now, not later, because the lists below need the new shown_ and the final frames.
    // With shown_ emptied, layoutSubviews() finds no old views to remove.
    setNeedsLayout();
    layoutIfNeeded();

    auto has = [](const std::vector<std::shared_ptr<View>>& list, const std::shared_ptr<View>& v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    };
    // A view with its resting alpha and frame, read before the fade alters them.
    struct Fading {
        std::shared_ptr<View> view;
        double alpha;
        Rect frame;
    };
    std::vector<Fading> incoming, leaving;
    for (const auto& v : shown_)
        if (!has(before, v)) incoming.push_back({v, v->alpha(), v->frame()});
    // Going from an item with a right button to one with only a back button, the right button and
    // the title's copy leave, while the back button and the title label come in. A view in both
    // lists is left alone.
    for (const auto& v : before)
        if (!has(shown_, v)) leaving.push_back({v, v->alpha(), v->frame()});
    if (incoming.empty() && leaving.empty()) return;
    const auto newTitle = shownTitle_ && !has(before, shownTitle_) ? shownTitle_ : nullptr;
    const auto goneTitle = oldTitle && !has(shown_, oldTitle) ? oldTitle : nullptr;
    // On a push this is 30: the new title starts 30 to the right of its place and the old one ends
    // 30 to the left. On a pop it is -30 and both go the other way.
    const double dx = shift * kTitleShift;
    const Rect titleEnd = newTitle ? newTitle->frame() : Rect();
    for (const auto& f : incoming) f.view->setAlpha(0);
    if (newTitle) newTitle->setFrame(titleEnd.offsetBy(dx, 0));

    const unsigned token = ++transitionToken_;
    // Holds the fading views strongly so they last until the clean-up, but the bar weakly, because
    // the bar stores this function and would otherwise own itself.
    transitionFinish_ = [weak, incoming, leaving, has] {
        auto bar = weak.lock();
        for (const auto& f : incoming) {
            Animation::removeAllAnimations(*f.view);
            f.view->setAlpha(f.alpha);
        }
        for (const auto& f : leaving) {
            Animation::removeAllAnimations(*f.view);
            // An item's own views come back as they were when it shows again.
            f.view->setAlpha(f.alpha);
            // A view that a later layout has put back on the bar keeps its place and its new
            // frame; only its alpha is reset.
            if (bar && has(bar->shown_, f.view)) continue;
            // A view that has since moved to another parent must not be pulled out of it.
            if (bar && f.view->superview() == bar) f.view->removeFromSuperview();
            f.view->setFrame(f.frame);
        }
    };
    Animation::animate(
        kTransitionDuration,
        [&] {
            for (const auto& f : incoming) f.view->setAlpha(f.alpha);
            for (const auto& f : leaving) f.view->setAlpha(0);
            if (newTitle) newTitle->setFrame(titleEnd);
            if (goneTitle) goneTitle->setFrame(goneTitle->frame().offsetBy(-dx, 0));
        },
        [weak, token](bool) {
            // The token tells an earlier fade's completion from the current one, so a late call
            // can't cut short a newer fade.
            if (auto bar = weak.lock(); bar && bar->transitionToken_ == token)
                bar->finishTransition();
        });
}

void NavigationBar::finishTransition() {
    // The member is emptied before the function runs, so a nested call finds nothing and the
    // clean-up happens once.
    if (auto finish = std::exchange(transitionFinish_, nullptr)) finish();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::backTapped() {
    auto top = topItem();
    if (!top || !backItem()) return;
    auto keep = weak_from_this().lock();
    // With no delegate the pop goes ahead; a refusal leaves the stack as it was.
    if (auto d = delegate.lock(); d && !d->navigationBar_shouldPopItem(*this, *top)) return;
    popNavigationItemAnimated(true);
}

void NavigationBar::setTintColor(const Color& c) {
    if (!assignIfChanged(tint_, c)) return;
    setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image) {
    if (!assignIfChanged(backgroundImage_, std::move(image))) return;
    setNeedsDisplay();
}

// A left item takes the back button's place, even when there is an item beneath.
bool NavigationBar::isShowingBackButton() const {
    auto top = topItem();
    return top && backItem() && !top->hidesBackButton() && !top->leftBarButtonItem();
}

// Takes the first title that isn't empty: the beneath item's back item, then that item's own
// title, then the default.
void NavigationBar::updateBackButton() {
    auto back = backItem();
    std::string title = "返回";
    if (back && back->backBarButtonItem() && !back->backBarButtonItem()->title().empty())
        title = back->backBarButtonItem()->title();
    else if (back && !back->title().empty())
        title = back->title();
    backButton_->setTitle_forState(title, ControlStateNormal);
    // A title needing 150 gets 120. The origin is kept here because layoutSubviews() positions the
    // button afterwards.
    Size s = backButton_->sizeThatFits({});
    // Long titles of the item beneath are cut rather than pushing the title away.
    backButton_->setFrame({backButton_->frame().origin, {std::min(s.width, 120.0), 30}});
}

// Chooses the left, right and title views for the top item, swaps them in for those in shown_,
// then places the edges first so that the title gets the room left between them. With no items,
// everything shown is removed.
void NavigationBar::layoutSubviews() {
    auto top = topItem();
    std::shared_ptr<View> left, right, title;
    if (top) {
        if (top->leftBarButtonItem()) {
            top->leftBarButtonItem()->setBar(
                std::static_pointer_cast<View>(weak_from_this().lock()));
            left = top->leftBarButtonItem()->view();
        } else if (isShowingBackButton()) {
            updateBackButton();
            left = backButton_;
        }
        if (top->rightBarButtonItem()) {
            top->rightBarButtonItem()->setBar(
                std::static_pointer_cast<View>(weak_from_this().lock()));
            right = top->rightBarButtonItem()->view();
        }
        title = top->titleView() ? top->titleView() : titleLabel_;
        // Set even when a title view is in use, so titleLabel() still gives the top item's title.
        titleLabel_->setText(top->title());
    }
    std::vector<std::shared_ptr<View>> views;
    for (const auto& v : {left, right, title})
        if (v) views.push_back(v);
    // Removes only views still in this bar; one that another parent has taken is left there.
    for (const auto& v : shown_)
        if (std::find(views.begin(), views.end(), v) == views.end() && v->superview().get() == this)
            v->removeFromSuperview();
    shown_ = views;
    shownTitle_ = title;
    for (const auto& v : views)
        if (v->superview().get() != this) addSubview(v);

    Rect b = bounds();
    // A button 30 high in a bar of 44 sits 7 down; rounding down avoids half-point offsets.
    auto centreY = [&](double h) { return b.y() + std::floor((b.height() - h) / 2); };
    double minX = b.x() + kMargin, maxX = b.maxX() - kMargin;
    if (left) {
        Rect f = left->frame();
        left->setFrame({b.x() + kMargin, centreY(f.height()), f.width(), f.height()});
        minX = left->frame().maxX() + kMargin;
    }
    if (right) {
        Rect f = right->frame();
        right->setFrame(
            {b.maxX() - kMargin - f.width(), centreY(f.height()), f.width(), f.height()});
        maxX = right->frame().minX() - kMargin;
    }
    if (title) {
        // The label is measured from its text, while a title view keeps the size it already has.
        Size s = title == titleLabel_ ? titleLabel_->sizeThatFits({}) : title->frame().size;
        // In a bar 320 wide with a back button 60 wide, the room runs from 70 to 315. A title 200
        // wide would be centred at 60 and moves to 70; one 300 wide is cut to 245. The inner
        // maximum keeps the width from going negative when the items meet.
        double w = std::min(std::ceil(s.width), std::max(0.0, maxX - minX));
        double h = title == titleLabel_ ? b.height() : s.height;
        // Centred in the bar, moved aside only as far as the items need.
        double x = std::clamp(b.midX() - w / 2, minX, std::max(minX, maxX - w));
        title->setFrame({x, centreY(h), w, h});
    }
}

void NavigationBar::setBarStyle(BarStyle style) {
    if (!assignIfChanged(barStyle_, style)) return;
    setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool t) {
    if (!assignIfChanged(translucent_, t)) return;
    setNeedsDisplay();
}

// Paints the whole bounds whatever part was asked for.
void NavigationBar::drawRect(Graphics& g, const Rect&) {
    drawBarBackground(g, bounds(), barStyle_, &tint_, backgroundImage_.get(), translucent_);
}

}  // namespace pf
