#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"

namespace pf {

// One segment as given to the control: a title or an image.
struct SegmentItem {
    SegmentItem(std::string t) : title(std::move(t)) {}
    SegmentItem(const char* t) : title(t) {}
    SegmentItem(std::shared_ptr<Image> i) : image(std::move(i)) {}
    std::string title;
    std::shared_ptr<Image> image;
};

// Plain and bordered are 44 points high, the bar style 30; the bar style is drawn in the tint.
enum class SegmentedControlStyle { Plain, Bordered, Bar, Bezeled };

// A row of segments of which one is selected; touching another selects it and sends
// ValueChanged. A momentary control shows the touch and keeps nothing selected. Main thread only.
class SegmentedControl : public Control {
public:
    SegmentedControl() = default;
    explicit SegmentedControl(const std::vector<SegmentItem>& items);
    static std::shared_ptr<SegmentedControl> withItems(const std::vector<SegmentItem>& items) {
        return std::make_shared<SegmentedControl>(items);
    }

    std::string className() const override { return "SegmentedControl"; }
    std::vector<std::string> accessibleTexts() const override;

    static constexpr int kNoSegment = -1;
    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    // From code: no ValueChanged.
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool m) { momentary_ = m; }
    SegmentedControlStyle segmentedControlStyle() const { return style_; }
    void setSegmentedControlStyle(SegmentedControlStyle style);
    const Color& tintColor() const { return tint_; }
    void setTintColor(const Color& c);

    void setTitle_forSegmentAtIndex(const std::string& title, int index);
    std::string titleForSegmentAtIndex(int index) const;
    void setImage_forSegmentAtIndex(std::shared_ptr<Image> image, int index);
    std::shared_ptr<Image> imageForSegmentAtIndex(int index) const;
    void setEnabled_forSegmentAtIndex(bool enabled, int index);
    bool isEnabledForSegmentAtIndex(int index) const;
    // 0: the segment shares the width left by the others.
    void setWidth_forSegmentAtIndex(double width, int index);
    double widthForSegmentAtIndex(int index) const;

    void insertSegmentWithTitle_atIndex_animated(const std::string& title, int index,
                                                 bool animated);
    void insertSegmentWithImage_atIndex_animated(std::shared_ptr<Image> image, int index,
                                                 bool animated);
    void removeSegmentAtIndex_animated(int index, bool animated);
    void removeAllSegments();

    // The segment's rectangle in the bounds, and the segment under a point (-1: none).
    Rect rectForSegmentAtIndex(int index) const;
    int segmentIndexAtPoint(Point p) const;

    Size sizeThatFits(Size size) const override;
    bool beginTrackingWithTouch_withEvent(const Touch& touch, const TouchEvent& event) override;
    void endTrackingWithTouch_withEvent(const Touch* touch, const TouchEvent* event) override;
    void cancelTrackingWithEvent(const TouchEvent* event) override;
    void drawRect(Graphics& g, const Rect& rect) override;

private:
    struct Segment {
        std::string title;
        std::shared_ptr<Image> image;
        bool enabled = true;
        double width = 0;
    };
    bool valid(int index) const { return index >= 0 && index < numberOfSegments(); }
    void insert(Segment s, int index);

    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    int touched_ = kNoSegment;  // the momentary segment under the finger
    bool momentary_ = false;
    SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
    Color tint_ = Color::rgba(0.2, 0.45, 0.85);
};

}  // namespace pf
