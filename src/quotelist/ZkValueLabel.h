#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// The text label of every stock table cell: a pushed change of its text flashes a hint picture
// under it, 0.3 s in and 0.3 s out. Main thread only.
class ZkValueLabel : public pf::Label {
public:
    static constexpr double kFlashDuration = 0.3;

    explicit ZkValueLabel(const pf::Rect& frame = {});
    static std::shared_ptr<ZkValueLabel> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkValueLabel>(frame);
    }
    std::string className() const override { return "ZkValueLabel"; }

    // Also centres the hint picture on the label's bottom edge.
    void setFrame(const pf::Rect& frame) override;
    // Flashes only when animated and a text shown before changes; the text is taken in any case.
    void setText_animated(const std::string& text, bool animated);
    // Fades the hint picture out.
    void hideImageView();
    // The size of its text in its font (nothing for no text), measured again only when either
    // changed: a pushed row lays out all its labels, and most of their texts stay.
    pf::Size textSize() const;

    const std::shared_ptr<pf::ImageView>& highImageView() const { return highImageView_; }

private:
    std::shared_ptr<pf::ImageView> highImageView_;
    // Flashes started, so that a flash knows whether a later one took over from it.
    uint64_t flashes_ = 0;
    mutable std::string measuredText_;
    mutable pf::Font measuredFont_;
    mutable pf::Size measuredSize_;
};
