/*
 * Shows a row of page dots, drawn in drawRect or covered by image views, and turns taps into page
 * changes. rectForDotAtIndex gives the slot of each dot, and layout, drawing and touch handling
 * all use it, so they agree on positions. dotViews_ holds one view a page, and currentPage_ is
 * kept between 0 and the last page, or at 0 when there are none. Setters return early when nothing
 * changes and otherwise ask for a new layout, a redraw or both.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"

namespace pf {

PageControl::PageControl() : PageControl(Rect()) {}

PageControl::PageControl(const Rect& frame) : Control(frame) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

void PageControl::setNumberOfPages(int n) {
    if (std::max(0, n) == numberOfPages_) return;
    numberOfPages_ = std::max(0, n);
    // Views are added and removed at the end only, so the remaining pages keep their images: going
    // from 5 pages to 3 drops the last two.
    while (static_cast<int>(dotViews_.size()) > numberOfPages_) {
        dotViews_.back()->removeFromSuperview();
        dotViews_.pop_back();
    }
    while (static_cast<int>(dotViews_.size()) < numberOfPages_) {
        dotViews_.push_back(std::make_shared<ImageView>());
        // Until something owns the control, layoutSubviews adds them.
        if (!weak_from_this().expired()) addSubview(dotViews_.back());
    }
    // The row is centred, so a new count moves the remaining dots as well.
    setNeedsLayout();
    // On the last of 5 pages, index 4, shrinking to 3 pages gives index 2; with no pages it
    // becomes 0.
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, numberOfPages_ - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    if (!assignIfChanged(currentPage_, std::clamp(page, 0, std::max(0, numberOfPages_ - 1))))
        return;
    updateDotViews();
    setNeedsDisplay();
}

void PageControl::updateDotViews() {
    // With neither dot image set, the images a page has put on its dot views are left alone.
    if (!dotImage_ && !currentDotImage_) return;
    for (int i = 0; i < static_cast<int>(dotViews_.size()); ++i)
        dotViews_[i]->setImage(i == currentPage_ ? currentDotImage_ : dotImage_);
    setNeedsLayout();
}

void PageControl::layoutSubviews() {
    for (int i = 0; i < static_cast<int>(dotViews_.size()); ++i) {
        Rect r = rectForDotAtIndex(i);
        auto& v = dotViews_[i];
        if (v->superview().get() != this) addSubview(v);
        // The view takes its image's own size and is centred in the slot; without an image it is
        // as large as a drawn dot.
        Size s = v->image() ? v->image()->size() : Size{kDotSize, kDotSize};
        v->setFrame({r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height});
        v->setHidden(!isShowingDots());
    }
}

void PageControl::setHidesForSinglePage(bool h) {
    if (!assignIfChanged(hidesForSinglePage_, h)) return;
    setNeedsLayout();
    setNeedsDisplay();
}

void PageControl::setDotImage(std::shared_ptr<Image> image) {
    if (!assignIfChanged(dotImage_, std::move(image))) return;
    updateDotViews();
    setNeedsDisplay();
}

void PageControl::setCurrentDotImage(std::shared_ptr<Image> image) {
    if (!assignIfChanged(currentDotImage_, std::move(image))) return;
    updateDotViews();
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& c) {
    if (!assignIfChanged(dotColor_, c)) return;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& c) {
    if (!assignIfChanged(currentDotColor_, c)) return;
    setNeedsDisplay();
}

Size PageControl::dotSize() const {
    Size s{kDotSize, kDotSize};
    // Slots fit the larger of the two images, so the row does not shift when the current page
    // changes.
    for (const auto* img : {&dotImage_, &currentDotImage_}) {
        if (!*img) continue;
        s.width = std::max(s.width, (*img)->size().width);
        s.height = std::max(s.height, (*img)->size().height);
    }
    return s;
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    Size d = dotSize();
    if (pages <= 0) return {0, 36};
    // Five plain dots take 5 * 7 + 4 * 9 = 71 in width and 36 in height; the height grows only for
    // taller images.
    return {pages * d.width + (pages - 1) * kDotSpacing, std::max(36.0, d.height)};
}

Rect PageControl::rectForDotAtIndex(int index) const {
    Size d = dotSize();
    Rect b = bounds();
    double row = sizeForNumberOfPages(numberOfPages_).width;
    // Three plain dots are 39 wide; in bounds 100 wide from x 0 they start at 30.5, 46.5 and 62.5.
    double x = b.x() + (b.width() - row) / 2 + index * (d.width + kDotSpacing);
    return {x, b.y() + (b.height() - d.height) / 2, d.width, d.height};
}

std::shared_ptr<View> PageControl::hitTest(Point p) {
    // While the dots are hidden the control takes no touches.
    if (!isShowingDots()) return nullptr;
    return Control::hitTest(p);
}

void PageControl::endTrackingWithTouch_withEvent(const Touch* touch, const TouchEvent* event) {
    if (!touch || numberOfPages_ <= 0) return;
    Point p = touch->locationInView(this);
    if (!bounds().contains(p)) return;
    // Only the side of the current dot counts, not which dot was hit. With the current dot's
    // middle at x 50, lifting at 20 goes back one page, and at 50 or beyond goes on one.
    double middle = rectForDotAtIndex(currentPage_).midX();
    int page = p.x < middle ? currentPage_ - 1 : currentPage_ + 1;
    // A tap past either end changes nothing and sends no action.
    if (page < 0 || page >= numberOfPages_) return;
    currentPage_ = page;
    updateDotViews();
    setNeedsDisplay();
    sendActions(ControlEventValueChanged, event);
}

void PageControl::drawRect(Graphics& g, const Rect&) {
    if (!isShowingDots()) return;
    for (int i = 0; i < numberOfPages_; ++i) {
        // A dot view with an image shows that instead.
        if (i < static_cast<int>(dotViews_.size()) && dotViews_[i]->image()) continue;
        Rect r = rectForDotAtIndex(i);
        g.beginPath();
        // A drawn dot keeps its fixed size, centred in its slot, even where a dot image makes the
        // slots larger.
        g.addEllipseInRect({r.midX() - kDotSize / 2, r.midY() - kDotSize / 2, kDotSize, kDotSize});
        g.setFillColor(i == currentPage_ ? currentDotColor_ : dotColor_);
        g.fillPath();
    }
}

}  // namespace pf
