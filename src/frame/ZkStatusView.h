#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace pf {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace pf

// The splash page's progress: a status text above a row of points, with a spinning indicator on
// the current point. Main thread only.
class ZkStatusView : public pf::View {
public:
    static constexpr int32_t kPointSize = 32;  // the slot of one point; the image is 16 in it
    static constexpr const char* kPointImage = "point";
    static constexpr const char* kKeyTextColor = "splash_text_color";

    explicit ZkStatusView(const pf::Rect& frame);
    static std::shared_ptr<ZkStatusView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkStatusView>(frame);
    }
    std::string className() const override { return "ZkStatusView"; }

    // Grows the row to n points or shrinks it (the points from n on leave the view).
    void setTotalStatus(int32_t n);
    int32_t totalStatus() const { return static_cast<int32_t>(objectArray_.size()); }
    // Outside 0..n-1 the indicator goes back to point 0.
    void setFocusIndex(int32_t index);
    void setStatusIndex(int32_t index) { setFocusIndex(index); }
    int32_t focusIndex() const { return focusIndex_; }
    void setStatusDesc(const std::string& text);
    const std::string& statusDesc() const;
    int32_t separatorWidth() const { return separatorWidth_; }
    void setSeparatorWidth(int32_t width);

    const std::shared_ptr<pf::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<pf::ActivityIndicatorView>& activityView() const { return activityView_; }
    const std::vector<std::shared_ptr<pf::ImageView>>& points() const { return objectArray_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<pf::Label> textLabel_;
    std::shared_ptr<pf::ActivityIndicatorView> activityView_;
    std::vector<std::shared_ptr<pf::ImageView>> objectArray_;
    int32_t focusIndex_ = 0;
    int32_t separatorWidth_ = 32;
};
