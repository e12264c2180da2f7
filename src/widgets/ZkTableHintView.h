#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The pull-to-page hint that a host table places above its first row (type 0) or below its last
// row (any other type). The host measures the pull, picks the state and resets the hint; the hint
// only shows the state's text, a turning arrow or a spinner. The upper hint draws a line along its
// bottom edge. Main thread only.
class ZkTableHintView : public pf::View {
public:
    static constexpr int kStatePullDown = 0;
    static constexpr int kStatePullUp = 1;
    static constexpr int kStateRelease = 2;
    static constexpr int kStateLoading = 3;
    static constexpr int kStateFirstPage = 4;
    static constexpr int kStateLastPage = 5;

    static constexpr int kTypeTop = 0;
    static constexpr int kTypeBottom = 1;

    // A pull of more than this many points makes a release load.
    static constexpr double kThreshold = 44;
    static constexpr double kTextWidth = 200;
    static constexpr double kArrowTurnDuration = 0.18;
    static constexpr double kFontSize = 14;
    static constexpr const char* kTextColor = "#3c628d";

    explicit ZkTableHintView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTableHintView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkTableHintView>(frame);
    }

    std::string className() const override { return "ZkTableHintView"; }

    // The state's text for 0 to 5; empty for any other.
    static std::string textForState(int state);

    // Centres a 200-point text against the edge that faces the rows.
    void setFrame(const pf::Rect& frame) override;
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

    // Picks and shows the state for a pull: a negative content offset of the upper hint, or the
    // distance the lower hint has been pulled into view.
    void countForState(double offset);

    int state() const { return state_; }
    // Stores and shows the state; values outside 0 to 5 show nothing new.
    void setState(int state);
    int type() const { return type_; }
    // Takes effect at the next frame change or redraw.
    void setType(int type) { type_ = type; }
    // Black when none was set.
    std::optional<pf::Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<pf::Color> color) { borderColor_ = color; }

    const std::shared_ptr<pf::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<pf::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<pf::ActivityIndicatorView>& waitingView() const { return waitingView_; }

private:
    // Puts the arrow and the spinner just before the label's text as it reads now.
    void placeMarks();
    void showArrow(bool turned);
    void showSpinner();
    void hideArrowAndSpinner();

    std::shared_ptr<pf::Label> textLabel_;
    std::shared_ptr<pf::ImageView> imageView_;
    std::optional<pf::Color> borderColor_;
    std::shared_ptr<pf::ActivityIndicatorView> waitingView_;
    int state_ = kStatePullDown;
    int type_ = kTypeTop;
};
