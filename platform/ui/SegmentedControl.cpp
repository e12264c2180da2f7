/*
 * Shows a row of titles or images with at most one selected, by touch or by code.
 * rectForSegmentAtIndex works out the layout from the current bounds on each call, and drawing and
 * hit testing both use it, so a touch lands on the segment seen there. Touches change selected_
 * and send ValueChanged, while the setters change state and redraw without sending it. Code that
 * inserts or removes segments has to keep selected_ on the same segment or at kNoSegment.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Graphics.h"

namespace pf {

namespace {
constexpr double kHeight = 44;
constexpr double kBarHeight = 30;
constexpr double kPadding = 10;
const Font& segmentFont() {
    static const Font f = Font::boldSystemFontOfSize(13);
    return f;
}
}  // namespace

SegmentedControl::SegmentedControl(const std::vector<SegmentItem>& items) {
    // An item may bring both a title and an image; measuring and drawing then take the image. The
    // frame is set after this loop because sizeThatFits reads segments_.
    for (const auto& item : items) segments_.push_back({item.title, item.image});
    setOpaque(false);
    setFrame(Rect({0, 0}, sizeThatFits({})));
}

std::vector<std::string> SegmentedControl::accessibleTexts() const {
    std::vector<std::string> texts;
    for (const auto& s : segments_)
        if (!s.title.empty()) texts.push_back(s.title);
    return texts;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index out of range clears the selection.
    if (!assignIfChanged(selected_, valid(index) ? index : kNoSegment)) return;
    setNeedsDisplay();
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle style) {
    if (!assignIfChanged(style_, style)) return;
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(const Color& c) {
    if (!assignIfChanged(tint_, c)) return;
    setNeedsDisplay();
}

void SegmentedControl::setTitle_forSegmentAtIndex(const std::string& title, int index) {
    // The same title still counts as a change while the segment has an image, because the image
    // has to go.
    if (!valid(index) || (segments_[index].title == title && !segments_[index].image)) return;
    segments_[index].title = title;
    segments_[index].image.reset();
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
    return valid(index) ? segments_[index].title : std::string();
}

void SegmentedControl::setImage_forSegmentAtIndex(std::shared_ptr<Image> image, int index) {
    if (!valid(index) || (segments_[index].image == image && segments_[index].title.empty()))
        return;
    segments_[index].image = std::move(image);
    segments_[index].title.clear();
    setNeedsDisplay();
}

std::shared_ptr<Image> SegmentedControl::imageForSegmentAtIndex(int index) const {
    return valid(index) ? segments_[index].image : nullptr;
}

void SegmentedControl::setEnabled_forSegmentAtIndex(bool enabled, int index) {
    if (!valid(index) || !assignIfChanged(segments_[index].enabled, enabled)) return;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const {
    return valid(index) && segments_[index].enabled;
}

void SegmentedControl::setWidth_forSegmentAtIndex(double width, int index) {
    // A width of 0 puts the segment among those that share the remaining space; a negative width
    // becomes 0.
    if (!valid(index) || !assignIfChanged(segments_[index].width, std::max(0.0, width))) return;
    setNeedsDisplay();
}

double SegmentedControl::widthForSegmentAtIndex(int index) const {
    return valid(index) ? segments_[index].width : 0;
}

void SegmentedControl::insert(Segment s, int index) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, std::move(s));
    // Selected segment 1 becomes 2 when another goes in at 0 or 1, so the same segment stays
    // selected. kNoSegment has to be below 0, or an insertion would shift it too.
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle_atIndex_animated(const std::string& title, int index,
                                                               bool) {
    insert({title, nullptr}, index);
}

void SegmentedControl::insertSegmentWithImage_atIndex_animated(std::shared_ptr<Image> image,
                                                               int index, bool) {
    insert({std::string(), std::move(image)}, index);
}

void SegmentedControl::removeSegmentAtIndex_animated(int index, bool) {
    if (!valid(index)) return;
    segments_.erase(segments_.begin() + index);
    // Removing 1 while 3 is selected moves the selection to 2, which is the same segment; removing
    // the selected one leaves none.
    if (selected_ == index)
        selected_ = kNoSegment;
    else if (selected_ > index)
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = kNoSegment;
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegmentAtIndex(int index) const {
    if (!valid(index)) return {};
    Rect b = bounds();
    double fixed = 0;
    int shared = 0;
    for (const auto& s : segments_) {
        if (s.width > 0)
            fixed += s.width;
        else
            ++shared;
    }
    // In a width of 320 with one segment fixed at 100, two others get (320 - 100) / 2 = 110 each.
    // Fixed widths that overrun the bounds leave the shared ones 0, not a negative width.
    double each = shared ? std::max(0.0, (b.width() - fixed) / shared) : 0;
    double x = b.x();
    for (int i = 0; i < index; ++i) x += segments_[i].width > 0 ? segments_[i].width : each;
    double w = segments_[index].width > 0 ? segments_[index].width : each;
    return {x, b.y(), w, b.height()};
}

int SegmentedControl::segmentIndexAtPoint(Point p) const {
    for (int i = 0; i < numberOfSegments(); ++i) {
        Rect r = rectForSegmentAtIndex(i);
        // Half open, so a common edge belongs to the segment on its right and a segment of no
        // width is not hit. The height is not checked.
        if (p.x >= r.minX() && p.x < r.maxX()) return i;
    }
    return kNoSegment;
}

Size SegmentedControl::sizeThatFits(Size) const {
    double w = 0;
    for (const auto& s : segments_) {
        double content = s.image ? s.image->size().width
                                 : textmetrics::sizeWithFont(s.title, segmentFont()).width;
        // The widest content sets one width for all the shared segments: contents of 40 and 60
        // give 60 + 20 = 80 each, 160 in all.
        w = std::max(w, content + 2 * kPadding);
    }
    double total = 0;
    for (const auto& s : segments_) total += s.width > 0 ? s.width : w;
    return {std::ceil(total), style_ == SegmentedControlStyle::Bar ? kBarHeight : kHeight};
}

bool SegmentedControl::beginTrackingWithTouch_withEvent(const Touch& touch,
                                                        const TouchEvent& event) {
    int i = segmentIndexAtPoint(touch.locationInView(this));
    if (!valid(i) || !segments_[i].enabled) return false;
    if (momentary_) {
        // A momentary segment is selected while the touch lasts and reports at touch down;
        // touched_ marks it for cancelTrackingWithEvent to clear.
        touched_ = i;
        selected_ = i;
        setNeedsDisplay();
        sendActions(ControlEventValueChanged, &event);
        return true;
    }
    if (i == selected_) return true;
    selected_ = i;
    setNeedsDisplay();
    sendActions(ControlEventValueChanged, &event);
    return true;
}

void SegmentedControl::endTrackingWithTouch_withEvent(const Touch*, const TouchEvent*) {
    cancelTrackingWithEvent(nullptr);
}

void SegmentedControl::cancelTrackingWithEvent(const TouchEvent*) {
    // An ordinary control keeps its selection when the touch ends. A momentary one is cleared here
    // only if a touch made the selection.
    if (!momentary_ || touched_ == kNoSegment) return;
    touched_ = kNoSegment;
    selected_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::drawRect(Graphics& g, const Rect&) {
    // Set half a point in, the one-point outline, which straddles its path, falls wholly inside
    // the bounds.
    Rect b = bounds().insetBy(0.5, 0.5);
    g.saveGState();
    g.beginPath();
    g.addRoundedRect(b, 5);
    g.setFillColor(style_ == SegmentedControlStyle::Bar ? tint_ : Color::white(0.97));
    g.fillPath();
    g.beginPath();
    g.addRoundedRect(b, 5);
    // The segment rectangles have square corners, and the clip holds their fills to the rounded
    // shape. restoreGState lifts it before the outline is drawn, which would otherwise lose its
    // outer half.
    g.clip();
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Segment& s = segments_[i];
        Rect r = rectForSegmentAtIndex(i);
        bool on = i == selected_;
        if (on) {
            // The bar style darkens its tint for the selected segment.
            g.setFillColor(style_ == SegmentedControlStyle::Bar
                               ? Color::rgba(tint_.red * 0.6, tint_.green * 0.6, tint_.blue * 0.6)
                               : tint_);
            g.fillRect(r);
        }
        if (i > 0) {
            g.setFillColor(Color::white(0.6));
            g.fillRect({r.x(), r.y(), 1, r.height()});
        }
        double alpha = s.enabled && isEnabled() ? 1 : 0.4;
        if (s.image) {
            Size is = s.image->size();
            g.drawImage(*s.image,
                        {r.midX() - is.width / 2, r.midY() - is.height / 2, is.width, is.height});
        } else if (!s.title.empty()) {
            // Measured with the same width and truncation as the drawing below, so a shortened
            // title is still centred; the 4 leaves 2 points on each side.
            Size ts = textmetrics::sizeWithFont_forWidth(s.title, segmentFont(), r.width() - 4,
                                                         LineBreakMode::TruncateTail);
            bool light = on || style_ == SegmentedControlStyle::Bar;
            g.setFillColor((light ? Color::white(1) : Color::white(0.3)).withAlpha(alpha));
            g.drawTextAtPoint_forWidth(s.title, {r.midX() - ts.width / 2, r.midY() - ts.height / 2},
                                       r.width() - 4, segmentFont(), LineBreakMode::TruncateTail);
        }
    }
    g.restoreGState();
    g.beginPath();
    g.addRoundedRect(b, 5);
    g.setLineWidth(1);
    g.setStrokeColor(Color::white(0.55));
    g.strokePath();
}

}  // namespace pf
