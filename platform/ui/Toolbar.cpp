/*
 * Draws a tool bar and places its items from left to right. Each BarButtonItem makes its button
 * when the bar first asks for its view, and a tap on that button comes back through sendAction().
 * A change to an item's look or width refreshes the button and asks the bar for a new layout
 * through a weak link, which the bar sets when it receives its items. Layout first measures the
 * items, then gives the remaining width to the flexible spaces. The background is drawn apart from
 * this, by a function that takes the bar's look as arguments.
 */
#include "platform/ui/Toolbar.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Button.h"

namespace pf {

namespace {

constexpr double kItemHeight = 30;
constexpr double kItemPadding = 10;

// The two spaces fall to the default; view() gives them no button that could show a title.
std::string systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done:
            return "完成";
        case BarButtonSystemItem::Cancel:
            return "取消";
        case BarButtonSystemItem::Edit:
            return "编辑";
        case BarButtonSystemItem::Save:
            return "保存";
        case BarButtonSystemItem::Add:
            return "+";
        case BarButtonSystemItem::Refresh:
            return "\u21bb";
        case BarButtonSystemItem::Stop:
            return "\u00d7";
        case BarButtonSystemItem::Trash:
            return "删除";
        case BarButtonSystemItem::Undo:
            return "撤销";
        case BarButtonSystemItem::Redo:
            return "重做";
        default:
            return "";
    }
}

}  // namespace

void drawBarBackground(Graphics& g, const Rect& b, BarStyle style, const Color* tint,
                       const Image* background, bool translucent) {
    // The image takes the place of everything below, so tint, style and translucency have no
    // effect with it.
    if (background) {
        g.drawImage(*background, b);
        return;
    }
    // A null tint and a clear one both mean that none is set. Black and BlackTranslucent share one
    // base colour and differ in the alpha step below.
    Color base = tint && !tint->isClear()     ? *tint
                 : style == BarStyle::Default ? Color::rgba(0.43, 0.52, 0.63)
                                              : Color::white(0.1);
    // Applied once even if both conditions hold: an alpha of 1 becomes 0.7, not 0.49.
    if (translucent || style == BarStyle::BlackTranslucent) base = base.withAlpha(base.alpha * 0.7);
    // The top of the gradient is lighter by 0.15 per channel, capped at 1: the default red goes
    // from 0.58 at the top to 0.43 at the bottom.
    auto lighter = Color::rgba(std::min(1.0, base.red + 0.15), std::min(1.0, base.green + 0.15),
                               std::min(1.0, base.blue + 0.15), base.alpha);
    g.saveGState();
    g.clipToRect(b);
    g.drawLinearGradient({lighter, base}, {0, 1}, {b.x(), b.y()}, {b.x(), b.maxY()});
    // Lifts the clip, so that later drawing in the same context is not cut to the bar.
    g.restoreGState();
}

// Sets the fields directly rather than through the setters: a new item has no button to refresh
// and no bar to lay out.
std::shared_ptr<BarButtonItem> BarButtonItem::withTitle_style_target_action(
    const std::string& title, BarButtonItemStyle style, BarButtonAction action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = title;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage_style_target_action(
    std::shared_ptr<Image> image, BarButtonItemStyle style, BarButtonAction action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withBarButtonSystemItem_target_action(
    BarButtonSystemItem system, BarButtonAction action) {
    auto item = std::make_shared<BarButtonItem>();
    item->action_ = std::move(action);
    if (system == BarButtonSystemItem::FlexibleSpace)
        item->kind_ = Kind::FlexibleSpace;
    else if (system == BarButtonSystemItem::FixedSpace)
        item->kind_ = Kind::FixedSpace;
    item->title_ = systemTitle(system);
    item->style_ = system == BarButtonSystemItem::Done ? BarButtonItemStyle::Done
                                                       : BarButtonItemStyle::Bordered;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::Custom;
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::setTarget_action(std::weak_ptr<const void> owner, BarButtonAction action) {
    owner_ = std::move(owner);
    // An expired owner_ looks the same as one never set. This flag tells them apart: with it the
    // action falls silent, without it the action runs.
    hasOwner_ = true;
    action_ = std::move(action);
}

void BarButtonItem::setAction(BarButtonAction action) {
    // Drops the earlier owner, so the new action no longer depends on that object's lifetime.
    owner_.reset();
    hasOwner_ = false;
    action_ = std::move(action);
}

void BarButtonItem::sendAction() {
    if (!action_ || !enabled_) return;
    std::shared_ptr<const void> owner;
    if (hasOwner_) {
        // The lock is held until the action returns, so the owner cannot go away in the middle of
        // it.
        owner = owner_.lock();
        if (!owner) return;
    }
    // The action may take this item out of its bar and drop the last reference; this one keeps it
    // alive until the call ends.
    auto self = weak_from_this().lock();
    // Runs a copy, because the action may call setAction(), which would replace the function while
    // it is running.
    auto action = action_;
    action(*this);
}

// Refreshes the button before the bar measures again. Either may be absent: an item not yet shown
// has no button, and one outside a bar has nothing to lay out.
void BarButtonItem::changed() {
    updateButton();
    if (auto bar = bar_.lock()) bar->setNeedsLayout();
}

void BarButtonItem::setTitle(const std::string& title) {
    if (!assignIfChanged(title_, title)) return;
    changed();
}
void BarButtonItem::setImage(std::shared_ptr<Image> image) {
    if (!assignIfChanged(image_, std::move(image))) return;
    changed();
}
void BarButtonItem::setStyle(BarButtonItemStyle style) {
    if (!assignIfChanged(style_, style)) return;
    changed();
}
void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    if (view == customView_) return;
    customView_ = std::move(view);
    // Taking the custom view away turns the item into a button with its title or image, even if it
    // was created as a space.
    kind_ = customView_ ? Kind::Custom : Kind::Button;
    changed();
}
void BarButtonItem::setWidth(double w) {
    if (!assignIfChanged(width_, w)) return;
    changed();
}
void BarButtonItem::setEnabled(bool e) {
    if (!assignIfChanged(enabled_, e)) return;
    changed();
}

void BarButtonItem::updateButton() {
    // Nothing is lost by returning here: view() calls this again once it has made the button, with
    // the values of that time.
    if (!button_) return;
    button_->setTitle_forState(title_, ControlStateNormal);
    button_->setImage_forState(image_, ControlStateNormal);
    button_->setEnabled(enabled_);
    button_->titleLabel()->setFont(Font::boldSystemFontOfSize(12));
    button_->setTitleColor_forState(Color::white(1, 0.5), ControlStateDisabled);
    // Done counts as bordered; it differs only in its fill.
    bool bordered = style_ != BarButtonItemStyle::Plain;
    button_->layer().cornerRadius = bordered ? 5 : 0;
    button_->layer().borderWidth = bordered ? 1 : 0;
    button_->layer().borderColor = Color::white(0, 0.35);
    button_->setBackgroundColor(style_ == BarButtonItemStyle::Done ? Color::rgba(0.17, 0.4, 0.85)
                                : bordered                         ? Color::white(0, 0.15)
                                                                   : Color::clear());
    // Keeps the origin, which belongs to the bar's layout. The height set here is the one the
    // layout later reads to centre the button.
    button_->setFrame({button_->frame().origin, {itemWidth(), kItemHeight}});
}

// Returns the same button on each call, which lets the bar recognise by pointer the views it
// already shows.
std::shared_ptr<View> BarButtonItem::view() {
    if (kind_ == Kind::Custom) return customView_;
    if (kind_ != Kind::Button) return nullptr;
    if (!button_) {
        button_ = Button::buttonWithType(ButtonType::Custom);
        button_->setOpaque(false);
        // The item owns the button and the button owns this handler; a strong reference would
        // close a cycle and neither would be freed.
        std::weak_ptr<Object> weak = weak_from_this();
        button_->addTarget_action_forControlEvents(
            [weak](Control&, const TouchEvent*) {
                if (auto self = std::static_pointer_cast<BarButtonItem>(weak.lock()))
                    self->sendAction();
            },
            ControlEventTouchUpInside);
        updateButton();
    }
    return button_;
}

double BarButtonItem::itemWidth() {
    switch (kind_) {
        case Kind::FlexibleSpace:
            return 0;
        case Kind::FixedSpace:
            return width_;
        case Kind::Custom:
            // Without a set width the view's own frame decides. The layout writes that same width
            // back, so repeated layouts do not change it.
            return width_ > 0 ? width_ : (customView_ ? customView_->frame().width() : 0);
        case Kind::Button:
            break;
    }
    if (width_ > 0) return width_;
    // Uses the same font as updateButton(), so the measured width fits the drawn title.
    double content = image_
                         ? image_->size().width
                         : textmetrics::sizeWithFont(title_, Font::boldSystemFontOfSize(12)).width;
    // A title 23.4 wide gives 24 + 20 = 44; one 5 wide gives 25 and is raised to 30.
    return std::max(30.0, std::ceil(content) + 2 * kItemPadding);
}

Toolbar::Toolbar() : Toolbar(Rect()) {}

Toolbar::Toolbar(const Rect& frame) : View(frame) {}

void Toolbar::setItems_animated(const std::vector<std::shared_ptr<BarButtonItem>>& items, bool) {
    const bool changed = assignIfChanged(items_, items);
    // Empty while no shared_ptr owns the bar, as during construction; the items then have no bar
    // to notify.
    std::weak_ptr<View> self = std::static_pointer_cast<View>(weak_from_this().lock());
    // Done for an unchanged list too, so that an item whose link has since been set to another bar
    // points here again.
    for (const auto& item : items_) item->setBar(self);
    if (changed) setNeedsLayout();
}

// Colours and the background do not affect the items' positions, so a redraw is enough and no
// layout is asked for.
void Toolbar::setTintColor(const Color& c) {
    if (!assignIfChanged(tint_, c)) return;
    setNeedsDisplay();
}

void Toolbar::setBackgroundImage(std::shared_ptr<Image> image) {
    if (!assignIfChanged(backgroundImage_, std::move(image))) return;
    setNeedsDisplay();
}

// Works in two passes, since the share of a flexible space is known only once all other widths and
// gaps are summed.
void Toolbar::layoutSubviews() {
    std::vector<std::shared_ptr<View>> views;
    std::vector<double> widths;
    double used = 0;
    int flexible = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        auto& item = items_[i];
        views.push_back(item->view());
        widths.push_back(item->itemWidth());
        used += widths.back();
        if (item->isFlexibleSpace()) ++flexible;
        // Must match the gap rule of the second pass, or the shares would not fill the bar
        // exactly.
        if (i > 0 && !item->isSpace() && !items_[i - 1]->isSpace()) used += kGap;
    }
    Rect b = bounds();
    // In a bar 320 wide, two buttons of 44 around one flexible space leave 320 - 24 - 88 = 208 for
    // it. When the items need more than the bar has, the share is 0 and they keep their widths,
    // running past the right end.
    double share = flexible ? std::max(0.0, (b.width() - 2 * kMargin - used) / flexible) : 0;

    // Takes out views shown by the last layout that no item uses now. The superview check spares a
    // view that has since moved to another parent.
    for (const auto& v : shown_)
        if (std::find(views.begin(), views.end(), v) == views.end() && v->superview().get() == this)
            v->removeFromSuperview();
    shown_.clear();

    double x = b.x() + kMargin;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i > 0 && !items_[i]->isSpace() && !items_[i - 1]->isSpace()) x += kGap;
        double w = items_[i]->isFlexibleSpace() ? share : widths[i];
        // Spaces have no view; they only move x along.
        if (auto& v = views[i]) {
            double h = v->frame().height();
            // Centres the view at its own height, rounded down to a whole unit: 30 in a bar of 44
            // starts at 7.
            v->setFrame({x, b.y() + std::floor((b.height() - h) / 2), w, h});
            // A view already in the bar is only moved, not added again.
            if (v->superview().get() != this) addSubview(v);
            shown_.push_back(v);
        }
        x += w;
    }
}

void Toolbar::setBarStyle(BarStyle style) {
    if (!assignIfChanged(barStyle_, style)) return;
    setNeedsDisplay();
}

void Toolbar::setTranslucent(bool t) {
    if (!assignIfChanged(translucent_, t)) return;
    setNeedsDisplay();
}

void Toolbar::drawRect(Graphics& g, const Rect&) {
    // The tint pointer is never null here; a clear tint is what selects the style's colour.
    drawBarBackground(g, bounds(), barStyle_, &tint_, backgroundImage_.get(), translucent_);
}

}  // namespace pf
