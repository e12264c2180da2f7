#include "platform/ui/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Button.h"

namespace pf {

void NavigationItem::changed() {
    if (auto bar = bar_.lock()) bar->setNeedsLayout();
}

void NavigationItem::setTitle(const std::string& title) {
    title_ = title;
    changed();
}
void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}
void NavigationItem::setLeftBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool) {
    left_ = std::move(item);
    changed();
}
void NavigationItem::setRightBarButtonItem_animated(std::shared_ptr<BarButtonItem> item, bool) {
    right_ = std::move(item);
    changed();
}
void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
}
void NavigationItem::setHidesBackButton_animated(bool h, bool) {
    hidesBackButton_ = h;
    changed();
}

NavigationBar::NavigationBar() : NavigationBar(Rect()) {}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setOpaque(false);
    titleLabel_->setFont(Font::boldSystemFontOfSize(20));
    titleLabel_->setTextColor(Color::white(1));
    titleLabel_->setShadowColor(Color::white(0, 0.5));
    titleLabel_->setShadowOffset({0, -1});
    titleLabel_->setTextAlignment(TextAlignment::Center);
    backButton_ = Button::buttonWithType(ButtonType::Custom);
    backButton_->setOpaque(false);
    backButton_->titleLabel()->setFont(Font::boldSystemFontOfSize(12));
    backButton_->layer().cornerRadius = 5;
    backButton_->layer().borderWidth = 1;
    backButton_->layer().borderColor = Color::white(0, 0.35);
    backButton_->setBackgroundColor(Color::white(0, 0.15));
    backButton_->setContentEdgeInsets({0, 10, 0, 10});
    backButton_->addTarget_action_forControlEvents(
        [this](Control&, const TouchEvent*) { backTapped(); }, ControlEventTouchUpInside);
}

void NavigationBar::adopt(const std::shared_ptr<NavigationItem>& item) {
    item->bar_ = std::static_pointer_cast<NavigationBar>(weak_from_this().lock());
}

void NavigationBar::pushNavigationItem_animated(std::shared_ptr<NavigationItem> item, bool) {
    if (!item) return;
    auto d = delegate.lock();
    if (d && !d->navigationBar_shouldPushItem(*this, *item)) return;
    adopt(item);
    items_.push_back(item);
    setNeedsLayout();
    if (d) d->navigationBar_didPushItem(*this, *item);
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
    if (items_.size() < 2) return nullptr;
    auto item = items_.back();
    items_.pop_back();
    setNeedsLayout();
    if (auto d = delegate.lock()) d->navigationBar_didPopItem(*this, *item);
    return item;
}

void NavigationBar::setItems_animated(const std::vector<std::shared_ptr<NavigationItem>>& items,
                                      bool) {
    items_ = items;
    for (const auto& item : items_) adopt(item);
    setNeedsLayout();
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
    if (auto d = delegate.lock(); d && !d->navigationBar_shouldPopItem(*this, *top)) return;
    popNavigationItemAnimated(true);
}

void NavigationBar::setTintColor(const Color& c) {
    tint_ = c;
    setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

bool NavigationBar::isShowingBackButton() const {
    auto top = topItem();
    return top && backItem() && !top->hidesBackButton() && !top->leftBarButtonItem();
}

void NavigationBar::updateBackButton() {
    auto back = backItem();
    std::string title = "Back";
    if (back && back->backBarButtonItem() && !back->backBarButtonItem()->title().empty())
        title = back->backBarButtonItem()->title();
    else if (back && !back->title().empty())
        title = back->title();
    backButton_->setTitle_forState(title, ControlStateNormal);
    Size s = backButton_->sizeThatFits({});
    // Long titles of the item beneath are cut rather than pushing the title away.
    backButton_->setFrame({backButton_->frame().origin, {std::min(s.width, 120.0), 30}});
}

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
        titleLabel_->setText(top->title());
    }
    std::vector<std::shared_ptr<View>> views;
    for (const auto& v : {left, right, title})
        if (v) views.push_back(v);
    for (const auto& v : shown_)
        if (std::find(views.begin(), views.end(), v) == views.end() && v->superview().get() == this)
            v->removeFromSuperview();
    shown_ = views;
    for (const auto& v : views)
        if (v->superview().get() != this) addSubview(v);

    Rect b = bounds();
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
        Size s = title == titleLabel_ ? titleLabel_->sizeThatFits({}) : title->frame().size;
        double w = std::min(std::ceil(s.width), std::max(0.0, maxX - minX));
        double h = title == titleLabel_ ? b.height() : s.height;
        // Centred in the bar, moved aside only as far as the items need.
        double x = std::clamp(b.midX() - w / 2, minX, std::max(minX, maxX - w));
        title->setFrame({x, centreY(h), w, h});
    }
}

void NavigationBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    setNeedsDisplay();
}

void NavigationBar::setTranslucent(bool t) {
    translucent_ = t;
    setNeedsDisplay();
}

void NavigationBar::drawRect(Graphics& g, const Rect&) {
    drawBarBackground(g, bounds(), barStyle_, &tint_, backgroundImage_.get(), translucent_);
}

}  // namespace pf
