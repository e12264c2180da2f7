/*
 * Lays out a text, a row of point images and a running indicator as subviews. The setters record a
 * change and ask for layout; layoutSubviews alone derives the frames, from the bounds, the number
 * of points, the separator width and the focus index.
 */
#include "frame/ZkStatusView.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

ZkStatusView::ZkStatusView(const pf::Rect& frame) : pf::View(frame) {
    textLabel_ = std::make_shared<pf::Label>();
    textLabel_->setTextAlignment(pf::TextAlignment::Center);
    textLabel_->setBackgroundColor(pf::Color::clear());
    std::string color = ZkConfigration::readConfigTextWithKey(kKeyTextColor).value_or("");
    // A missing key gives "", which becomes "#"; "ffffff" becomes "#ffffff", and a text that
    // starts with "#" stays as it is.
    if (!pf::text::hasPrefix(color, "#")) color = "#" + color;
    textLabel_->setTextColor(ZkConfigration::uiColorFromString(color));
    addSubview(textLabel_);

    activityView_ =
        std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorViewStyle::White);
    addSubview(activityView_);
    activityView_->startAnimating();

    setTotalStatus(5);
}

void ZkStatusView::setTotalStatus(int32_t n) {
    n = std::max(n, 0);
    // Points leave from the back, so those that stay keep their index and their image view.
    while (totalStatus() > n) {
        objectArray_.back()->removeFromSuperview();
        objectArray_.pop_back();
    }
    while (totalStatus() < n) {
        auto point = std::make_shared<pf::ImageView>();
        point->setImage(ZkConfigration::getImgFile(kPointImage));
        addSubview(point);
        objectArray_.push_back(std::move(point));
    }
    setNeedsLayout();
}

void ZkStatusView::setFocusIndex(int32_t index) {
    focusIndex_ = (index >= 0 && index < totalStatus()) ? index : 0;
    setNeedsLayout();
}

void ZkStatusView::setStatusDesc(const std::string& text) {
    textLabel_->setText(text);
}

const std::string& ZkStatusView::statusDesc() const {
    return textLabel_->text();
}

void ZkStatusView::setSeparatorWidth(int32_t width) {
    separatorWidth_ = width;
    setNeedsLayout();
}

void ZkStatusView::layoutSubviews() {
    const int32_t n = totalStatus();
    const int32_t g = separatorWidth_;
    const int32_t width = static_cast<int32_t>(bounds().width());
    const int32_t height = static_cast<int32_t>(bounds().height());
    const int32_t step = g + kPointSize;
    // No gap follows the last point: 5 points with a gap of 32 have a step of 64 and take 64 * 5 -
    // 32 = 288, which in a width of 1024 starts at 368.
    const int32_t total = step * n - g;
    const int32_t left = std::max((width - total) / 2, 0);
    textLabel_->setFrame(pf::Rect(left, 0, total, height / 2));
    // The 16-point image stands 8 inside its slot while the indicator fills all 32, so the two
    // share a centre.
    for (int32_t i = 0; i < n; ++i)
        objectArray_[i]->setFrame(pf::Rect(left + 8 + i * step, 8 + height / 2, 16, 16));
    // setTotalStatus does not touch the focus index; when a shorter row no longer has that point,
    // the indicator keeps its last frame.
    if (focusIndex_ >= 0 && focusIndex_ < n)
        activityView_->setFrame(pf::Rect(left + focusIndex_ * step, height / 2, 32, 32));
}
