#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace pf {

class Timer;

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// A wheel of spokes that turns on the clock while animating. Main thread only.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(
        ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    static std::shared_ptr<ActivityIndicatorView> withActivityIndicatorStyle(
        ActivityIndicatorViewStyle style) {
        return std::make_shared<ActivityIndicatorView>(style);
    }
    ~ActivityIndicatorView() override;

    std::string className() const override { return "ActivityIndicatorView"; }

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    // Also resizes the view to the style's size, about its centre.
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    const Color& color() const { return color_; }
    void setColor(const Color& c);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_ != nullptr; }
    // Hidden whenever stopped (the default).
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);

    // Which spoke is brightest now; moves on by one each kStepInterval.
    int step() const { return step_; }
    static constexpr int kSpokes = 12;
    static constexpr double kStepInterval = 1.0 / 12;
    static Size sizeForStyle(ActivityIndicatorViewStyle style);

    Size sizeThatFits(Size) const override { return sizeForStyle(style_); }
    void drawRect(Graphics& g, const Rect& rect) override;

private:
    ActivityIndicatorViewStyle style_;
    Color color_;
    bool hidesWhenStopped_ = true;
    int step_ = 0;
    std::shared_ptr<Timer> timer_;
};

}  // namespace pf
