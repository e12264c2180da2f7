#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A value the user cannot edit (a stock name, an amount, an account) in the framed look of the
// order pages' editable fields: a label 3 points in from either side over the stretched frame
// image. The page styles the label. Main thread only.
class ZkTradeReadOnlyEditor : public pf::View {
public:
    static constexpr const char* kFrameImage = "trade/searchDateField";
    static constexpr double kTextInset = 3;

    explicit ZkTradeReadOnlyEditor(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeReadOnlyEditor> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkTradeReadOnlyEditor"; }

    // The image takes the new bounds and the label its rectangle in them.
    void setFrame(const pf::Rect& frame) override;

    const std::shared_ptr<pf::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<pf::ImageView>& backImageView() const { return backImageView_; }

    // Where the label goes in bounds of that size: 3 points in from the left and right edges,
    // the full height (never narrower than nothing).
    static pf::Rect _labelRect(const pf::Size& size);

private:
    std::shared_ptr<pf::Label> textLabel_;
    std::shared_ptr<pf::ImageView> backImageView_;
};

// A plain view of the trade widgets; nothing beyond the platform view.
class ZkTradeWidgets : public pf::View {
public:
    using pf::View::View;
    std::string className() const override { return "ZkTradeWidgets"; }
};
