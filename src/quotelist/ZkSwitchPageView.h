#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The pull-to-page hint of the stock table: an arrow, a hint line and a page line in a 150-point
// block centred across the view, near its top edge (page status 1, the hint below the rows) or
// near its bottom edge (any other, the hint above the rows). The stock table sets the texts and
// turns the arrow; this view only holds, places and rotates its parts. Main thread only.
class ZkSwitchPageView : public pf::View {
public:
    static constexpr double kBlockWidth = 150;
    static constexpr double kLineWidth = 130;
    static constexpr double kTurnDuration = 0.3;

    explicit ZkSwitchPageView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkSwitchPageView> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkSwitchPageView> initWithFrame_style(const pf::Rect& frame, int style);

    std::string className() const override { return "ZkSwitchPageView"; }

    void setFrame(const pf::Rect& frame) override;
    // Turns the arrow by degrees, over 0.3 s when animated.
    void setOrientation_animated(double degrees, bool animated);
    void setHintString(const std::string& text) { hintLabel_->setText(text); }
    void setPageString(const std::string& text) { pageLabel_->setText(text); }
    // An empty name leaves no background.
    void setBackImgString(const std::string& name);
    // None leaves no arrow.
    void setHintImageView(std::shared_ptr<pf::ImageView> view);

    int pageStatus() const { return pageStatus_; }
    void setPageStatus(int status) { pageStatus_ = status; }
    const std::shared_ptr<pf::Label>& hintLabel() const { return hintLabel_; }
    const std::shared_ptr<pf::Label>& pageLabel() const { return pageLabel_; }
    const std::shared_ptr<pf::ImageView>& hintImageView() const { return hintImageView_; }
    const std::shared_ptr<pf::ImageView>& bgImageView() const { return bgImageView_; }

private:
    void layoutParts();

    std::shared_ptr<pf::Label> hintLabel_;
    std::shared_ptr<pf::Label> pageLabel_;
    std::shared_ptr<pf::ImageView> hintImageView_;
    std::shared_ptr<pf::ImageView> bgImageView_;
    int pageStatus_ = 0;
};
