/*
 * Builds side-by-side wheels from what a data source and a delegate supply, keeping views just for
 * the rows near each wheel's middle. Setting either source marks the picker as not loaded; the
 * next layout or selection then reads it all through loadComponents, which ends in a layout. A
 * wheel records how far the finger has moved and asks the picker for layout, and layoutComponent
 * reads that offset back to place the rows. On lift the wheel turns the distance into a row for
 * userSelected, which selects it and tells the delegate.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"

namespace pf {

namespace {

constexpr double kSidePadding = 10;
// A lift this close to where the finger went down is a tap on a row, not a drag.
constexpr double kTapSlop = 6;

Font rowFont() {
    return Font::boldSystemFontOfSize(20);
}

// One component's wheel: clips its rows and turns them with the finger.
class PickerWheel : public View {
public:
    // The index stays right for the wheel's whole life, because loadComponents adds and removes
    // wheels at the back only.
    PickerWheel(PickerView& picker, int component) : picker_(picker), component_(component) {
        setClipsToBounds(true);
        setBackgroundColor(Color::white(1));
    }
    std::string className() const override { return "PickerWheel"; }
    int component() const { return component_; }
    // How far the finger has moved since it went down, positive downwards, and 0 when no drag is
    // under way.
    double dragOffset() const { return offset_; }

    void touchesBegan(const TouchSet& touches, const TouchEvent&) override {
        start_ = touches.front()->locationInView(this).y;
        offset_ = 0;
    }
    void touchesMoved(const TouchSet& touches, const TouchEvent&) override {
        offset_ = touches.front()->locationInView(this).y - start_;
        picker_.setNeedsLayout();
    }
    void touchesEnded(const TouchSet& touches, const TouchEvent&) override {
        double y = touches.front()->locationInView(this).y;
        double moved = y - start_;
        // Cleared before a row is chosen, so that the layout userSelected runs at once places the
        // rows at rest.
        offset_ = 0;
        int selected = picker_.selectedRowInComponent(component_);
        double rowHeight = picker_.rowSizeForComponent(component_).height;
        // A component with no rows has -1 selected. Past this check there is at least one row,
        // which the clamp below needs for a valid range.
        if (selected < 0 || rowHeight <= 0) return;
        // With row 3 selected, rows 44 high and the middle at 108, a tap at 160 is 52 below it and
        // gives 3 + 1 = 4. A drag of -100 rounds to -2 rows and gives 3 + 2 = 5: pulling up brings
        // later rows to the middle.
        int row = std::abs(moved) < kTapSlop
                      ? selected + static_cast<int>(std::lround((y - bounds().midY()) / rowHeight))
                      : selected - static_cast<int>(std::lround(moved / rowHeight));
        row = std::clamp(row, 0, picker_.numberOfRowsInComponent(component_) - 1);
        // Needed even when the row stays the same, since the rows still stand where the drag left
        // them.
        picker_.setNeedsLayout();
        if (row != selected) picker_.userSelected(row, component_);
    }
    void touchesCancelled(const TouchSet&, const TouchEvent&) override {
        offset_ = 0;
        picker_.setNeedsLayout();
    }

private:
    PickerView& picker_;
    int component_;
    double start_ = 0;
    double offset_ = 0;
};

}  // namespace

struct PickerView::Component {
    int rows = 0;
    // -1 while there are no rows, otherwise a valid row index once loadComponent has run.
    int selected = -1;
    // The delegate's width; 0 or less means an equal share of what the fixed widths leave.
    double width = 0;
    // Kept above 0 by loadComponent, because layoutComponent divides by it.
    double rowHeight = kDefaultRowHeight;
    std::shared_ptr<PickerWheel> wheel;
    // The views now on the wheel, keyed by row index.
    std::map<int, std::shared_ptr<View>> shown;
    // Views the delegate gave for rows that left the wheel, offered back to it.
    std::vector<std::shared_ptr<View>> reusable;
};

PickerRowLabel::PickerRowLabel(const Rect& frame, std::string text)
    : View(frame), text_(std::move(text)) {}

void PickerRowLabel::drawRect(Graphics& g, const Rect&) {
    Font font = rowFont();
    // Measured with the same width and truncation as it is drawn with, so a shortened title is
    // centred too. The 8 leaves 4 on each side when the title fills the row.
    Size s = textmetrics::sizeWithFont_forWidth(text_, font, bounds().width() - 8,
                                                LineBreakMode::TruncateTail);
    g.setFillColor(Color::black());
    g.drawTextAtPoint_forWidth(
        text_, {(bounds().width() - s.width) / 2, (bounds().height() - s.height) / 2},
        bounds().width() - 8, font, LineBreakMode::TruncateTail);
}

PickerView::PickerView() : PickerView(Rect{0, 0, 320, kDefaultHeight}) {}

PickerView::PickerView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::rgba(0.2, 0.2, 0.25));
    setClipsToBounds(true);
    indicator_ = std::make_shared<View>();
    indicator_->setBackgroundColor(Color::rgba(0.4, 0.5, 0.8, 0.35));
    indicator_->layer().borderWidth = 1;
    indicator_->layer().borderColor = Color::rgba(0.3, 0.35, 0.5);
    // Lets touches on the middle row reach the wheel beneath the bar.
    indicator_->setUserInteractionEnabled(false);
    indicator_->setHidden(true);
}

PickerView::~PickerView() = default;

std::vector<std::string> PickerView::accessibleTexts() const {
    std::vector<std::string> texts;
    for (const auto& c : components_) {
        // Reads out the selected row of each component; one whose row has no view yet adds
        // nothing.
        auto it = c->shown.find(c->selected);
        if (it == c->shown.end()) continue;
        for (auto& t : it->second->accessibleTexts()) texts.push_back(t);
    }
    return texts;
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Loading waits for the next layout or selection, so setting the data source and the delegate
    // together costs one load.
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    loaded_ = false;
    setNeedsLayout();
}

int PickerView::numberOfRowsInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return 0;
    return components_[component]->rows;
}

Size PickerView::rowSizeForComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return {};
    // The width is the one the last layout gave the wheel, not the one the delegate asked for.
    return {components_[component]->wheel->bounds().width(), components_[component]->rowHeight};
}

std::shared_ptr<View> PickerView::viewForRow_forComponent(int row, int component) const {
    if (component < 0 || component >= numberOfComponents()) return nullptr;
    auto& shown = components_[component]->shown;
    auto it = shown.find(row);
    return it == shown.end() ? nullptr : it->second;
}

void PickerView::selectRow_inComponent_animated(int row, int component, bool /*animated*/) {
    PF_ASSERT_MAIN_THREAD();
    // Loads first, so that a selection made before the first layout has rows to be clamped to and
    // is not lost.
    if (!loaded_) loadComponents();
    if (component < 0 || component >= numberOfComponents()) return;
    auto& c = *components_[component];
    if (c.rows == 0) return;
    c.selected = std::clamp(row, 0, c.rows - 1);
    layoutComponent(component);
}

int PickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return -1;
    return components_[component]->selected;
}

void PickerView::reloadComponent(int component) {
    // Once loaded, the number of components is not read again here, and a new width from the
    // delegate takes effect at the next layoutSubviews.
    if (!loaded_) return loadComponents();
    if (component < 0 || component >= numberOfComponents()) return;
    loadComponent(component);
    layoutComponent(component);
}

void PickerView::reloadAllComponents() {
    loadComponents();
}

void PickerView::setShowsSelectionIndicator(bool shows) {
    showsSelectionIndicator_ = shows;
    indicator_->setHidden(!shows);
}

void PickerView::userSelected(int row, int component) {
    // The delegate may let go of the picker during the call below; this keeps it alive until the
    // call returns.
    auto self = shared_from_this();
    selectRow_inComponent_animated(row, component, true);
    if (auto delegate = delegate_.lock()) {
        delegate->pickerView_didSelectRow_inComponent(*this, selectedRowInComponent(component),
                                                      component);
    }
}

void PickerView::loadComponents() {
    // Set before anything else: layoutSubviews, called at the end, comes back here while this is
    // false and would never stop.
    loaded_ = true;
    // Not in the constructor: a subview needs the picker's shared pointer as its superview.
    if (!indicator_->superview()) addSubview(indicator_);
    auto dataSource = dataSource_.lock();
    int count = dataSource ? std::max(0, dataSource->numberOfComponentsInPickerView(*this)) : 0;
    // Wheels that remain are kept, and their selected rows with them, so a reload does not turn
    // them back to the first row.
    while (numberOfComponents() > count) {
        components_.back()->wheel->removeFromSuperview();
        components_.pop_back();
    }
    while (numberOfComponents() < count) {
        auto c = std::make_shared<Component>();
        // The new component is not in the list yet, so the current count is its index.
        c->wheel = std::make_shared<PickerWheel>(*this, numberOfComponents());
        insertSubview_belowSubview(c->wheel, indicator_.get());
        components_.push_back(c);
    }
    for (int i = 0; i < count; ++i) loadComponent(i);
    layoutSubviews();
}

void PickerView::loadComponent(int component) {
    auto& c = *components_[component];
    auto dataSource = dataSource_.lock();
    auto delegate = delegate_.lock();
    c.rows = dataSource
                 ? std::max(0, dataSource->pickerView_numberOfRowsInComponent(*this, component))
                 : 0;
    // Holds the selection across a reload where it can: row 8 becomes 4 when 5 rows are left, and
    // the -1 of a new or empty component becomes 0 once there are rows.
    c.selected = c.rows == 0 ? -1 : std::clamp(c.selected, 0, c.rows - 1);
    double h = delegate ? delegate->pickerView_rowHeightForComponent(*this, component) : 0;
    c.rowHeight = h > 0 ? h : kDefaultRowHeight;
    c.width = delegate ? delegate->pickerView_widthForComponent(*this, component) : 0;
    // Rows are asked for again: the titles or views may have changed.
    for (auto& [row, view] : c.shown) {
        view->removeFromSuperview();
        // Labels are dropped, not offered back, since the delegate did not make them.
        if (view->className() != "PickerRowLabel") c.reusable.push_back(view);
    }
    c.shown.clear();
}

Rect PickerView::frameOfComponent(int component) const {
    if (component < 0 || component >= numberOfComponents()) return {};
    return components_[component]->wheel->frame();
}

void PickerView::layoutSubviews() {
    if (!loaded_) return loadComponents();
    int n = numberOfComponents();
    // One bar crosses all the wheels, so the first component's row height decides its height.
    double indicatorHeight = n > 0 ? components_.front()->rowHeight : kDefaultRowHeight;
    indicator_->setFrame({0, std::round((bounds().height() - indicatorHeight) / 2),
                          bounds().width(), indicatorHeight});
    if (n == 0) return;
    // At 320 wide with three components, 320 - 20 - 8 = 292 is left for the wheels. If one asks
    // for 100, the other two get 96 each, and the first wheel starts at 10.
    double available = bounds().width() - 2 * kSidePadding - (n - 1) * kComponentGap;
    double fixed = 0;
    int flexible = 0;
    for (const auto& c : components_) {
        if (c->width > 0)
            fixed += c->width;
        else
            ++flexible;
    }
    // Fixed widths that use up all the room leave the others 0. The whole is still centred, so any
    // excess is clipped on both sides.
    double share = flexible > 0 ? std::max(0.0, (available - fixed) / flexible) : 0;
    double total = fixed + share * flexible + (n - 1) * kComponentGap;
    double x = std::round((bounds().width() - total) / 2);
    for (int i = 0; i < n; ++i) {
        auto& c = *components_[i];
        double w = c.width > 0 ? c.width : share;
        c.wheel->setFrame({x, 0, w, bounds().height()});
        x += w + kComponentGap;
        layoutComponent(i);
    }
}

void PickerView::layoutComponent(int component) {
    auto& c = *components_[component];
    auto& wheel = *c.wheel;
    // For a wheel 216 high with rows of 44 and no drag, reach is ceil(108 / 44) + 1 = 4, so row 10
    // is shown with rows 6 to 14. A drag of -100 widens reach to 6.
    double mid = wheel.bounds().height() / 2;
    double offset = wheel.dragOffset();
    // The rows that reach into the wheel, around the selected one as the finger has turned it.
    int reach = static_cast<int>(std::ceil((mid + std::abs(offset)) / c.rowHeight)) + 1;
    int first = std::max(0, c.selected - reach);
    int last = std::min(c.rows - 1, c.selected + reach);
    // Rows out of reach go first, so that their views can be offered to the delegate for the rows
    // coming in below.
    for (auto it = c.shown.begin(); it != c.shown.end();) {
        if (c.selected >= 0 && it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        if (it->second->className() != "PickerRowLabel") c.reusable.push_back(it->second);
        it = c.shown.erase(it);
    }
    if (c.selected < 0) return;
    auto delegate = delegate_.lock();
    for (int row = first; row <= last; ++row) {
        // At rest in a wheel 216 high, the selected row of 44 starts at 86 and the next at 130;
        // the drag offset shifts them all alike.
        Rect frame{0, mid - c.rowHeight / 2 + (row - c.selected) * c.rowHeight + offset,
                   wheel.bounds().width(), c.rowHeight};
        // Makes an empty entry for a row not shown before; a row already shown just gets its new
        // frame.
        auto& view = c.shown[row];
        if (!view) {
            std::shared_ptr<View> reusing;
            if (!c.reusable.empty()) {
                reusing = c.reusable.back();
                c.reusable.pop_back();
            }
            if (delegate) {
                view = delegate->pickerView_viewForRow_forComponent_reusingView(*this, row,
                                                                                component, reusing);
            }
            if (!view) {
                std::string title =
                    delegate ? delegate->pickerView_titleForRow_forComponent(*this, row, component)
                             : std::string();
                view = std::make_shared<PickerRowLabel>(frame, title);
                // The delegate had no use for the spare view, so it is kept for a later row.
                if (reusing) c.reusable.push_back(reusing);
            }
            // Touches must go to the wheel, which does the dragging and tapping, not to the row.
            view->setUserInteractionEnabled(false);
            wheel.addSubview(view);
        }
        view->setFrame(frame);
    }
}

void PickerView::drawRect(Graphics&, const Rect&) {}

}  // namespace pf
