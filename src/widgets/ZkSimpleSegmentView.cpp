/*
 * Keeps a row of buttons and a parallel list of separator images, one for each button, in front of
 * a background image. Setting titles sizes both lists, layout divides the width among them, and a
 * press restyles the old and the new button, moves the focus index and then calls the delegate.
 * The highlight image is shared state: it has to be chosen for a position before a button is
 * styled as selected.
 */
#include "widgets/ZkSimpleSegmentView.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"

ZkSimpleSegmentView::ZkSimpleSegmentView(const pf::Rect& frame) : pf::View(frame) {
    segments_.reserve(3);
    separators_.reserve(3);
    // The accessor creates the view with a default image, which this call replaces. normalImage_
    // is left null, so unselected segments get no background image of their own.
    backImageView()->setImage(ZkConfigration::getImgFile("tab_bgd"));
    normalColor_ = pf::Color::white(1);
    highColor_ = pf::Color::white(1);
    separatorImage_ = ZkConfigration::getImgFile("line_paomadeng");
}

ZkSimpleSegmentView::~ZkSimpleSegmentView() {
    // A segment held elsewhere must not reach back into a view that is gone.
    for (auto& segment : segments_) segment->removeAllTargets();
}

std::shared_ptr<pf::Image> ZkSimpleSegmentView::highImageForPosition(int i, int n) {
    // Tested first because a lone segment is both first and last and would otherwise take the
    // left-end image. Three segments get left, center and right.
    if (n == 1) return ZkConfigration::getImgFile("tab_center");
    if (i == 0) return ZkConfigration::getImgFile("tab_left");
    if (i == n - 1) return ZkConfigration::getImgFile("tab_right");
    return ZkConfigration::getImgFile("tab_center");
}

const std::shared_ptr<pf::ImageView>& ZkSimpleSegmentView::backImageView() {
    if (!backImageView_) {
        backImageView_ = pf::ImageView::withFrame({0, 0, frame().width(), frame().height()});
        backImageView_->setImage(ZkConfigration::getImgFile("tab_common_bg"));
        addSubview(backImageView_);
        sendSubviewToBack(backImageView_.get());
    }
    return backImageView_;
}

void ZkSimpleSegmentView::setTitles(const std::vector<std::string>& titles) {
    // Sizing comes first, so that titles[i] exists for each segment in the loop below.
    setSegmentNumber(static_cast<int>(titles.size()));
    for (size_t i = 0; i < segments_.size(); ++i) {
        auto& segment = segments_[i];
        segment->setTitle_forState(titles[i], pf::ControlStateNormal);
        segment->titleLabel()->setFont(pf::Font::boldSystemFontOfSize(kTitleFontSize));
        segment->titleLabel()->setTextColor(normalColor_);
    }
}

void ZkSimpleSegmentView::setSegmentNumber(int n) {
    n = std::max(n, 0);
    int c = static_cast<int>(segments_.size());
    for (int i = c; i < n; ++i) {
        // Set for each new segment, focused or not, since showSelected() reads it; growing from 0
        // to 3 leaves the right-end image here.
        highImage_ = highImageForPosition(i, n);
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        button->setTag(i);
        if (i == focusIndex_) {
            showSelected(*button);
        } else {
            showUnselected(*button);
        }
        // The callback holds a bare this, so the targets must be stripped whenever a button leaves
        // the view; the loop below and the destructor do that.
        button->addTarget_action_forControlEvents(
            [this](pf::Control& sender, const pf::TouchEvent*) {
                buttonPressed(static_cast<pf::Button&>(sender));
            },
            pf::ControlEventTouchDown);
        addSubview(button);
        segments_.push_back(button);
        auto separator = pf::ImageView::withFrame({});
        separator->setImage(separatorImage_);
        addSubview(separator);
        separators_.push_back(separator);
    }
    for (int i = n; i < c; ++i) {
        segments_[i]->removeAllTargets();
        segments_[i]->removeFromSuperview();
        separators_[i]->removeFromSuperview();
    }
    if (n < c) {
        segments_.resize(n);
        separators_.resize(n);
    }
    setNeedsLayout();
}

void ZkSimpleSegmentView::showSelected(pf::Button& button) {
    // Selection happens on touch down, while the finger still holds the button in its highlighted
    // state, so both states need the selected look.
    for (pf::ControlState state : {pf::ControlStateNormal, pf::ControlStateHighlighted}) {
        button.setBackgroundImage_forState(highImage_, state);
        button.setTitleColor_forState(highColor_, state);
    }
}

void ZkSimpleSegmentView::showUnselected(pf::Button& button) {
    button.setBackgroundImage_forState(normalImage_, pf::ControlStateNormal);
    button.setTitleColor_forState(normalColor_, pf::ControlStateNormal);
}

void ZkSimpleSegmentView::layoutSubviews() {
    const double width = bounds().width();
    const double height = bounds().height();
    backImageView()->setFrame({0, 0, width, height});
    int n = static_cast<int>(segments_.size());
    if (n == 0) return;
    double step = width / n;
    for (int i = 0; i < n; ++i) {
        // Both edges are cut to whole units and each width runs to the next cut edge, so no gaps
        // build up. A width of 320 with 3 segments gives starts 0, 106 and 213 and widths 106, 107
        // and 107.
        double x = std::trunc(i * step);
        double w = std::trunc((i + 1) * step - x);
        auto& segment = segments_[i];
        if (i != focusIndex_) {
            segment->setFrame({x, 0, w, height});
        } else {
            // The selected segment leaves its right boundary's separator showing, unless it is
            // the last of several.
            bool lastOfSeveral = i == n - 1 && i != 0;
            segment->setFrame({x, 0, lastOfSeveral ? w : w - 1, height});
            bringSubviewToFront(segment.get());
        }
        // Each separator straddles its segment's left edge: a start of 106 puts it from 105 to
        // 107. The first segment has no left neighbour, so its separator is empty.
        separators_[i]->setFrame(i == 0 ? pf::Rect{} : pf::Rect{x - 1, 0, 2, height});
    }
}

void ZkSimpleSegmentView::buttonPressed(pf::Button& button) {
    int t = button.tag();
    if (t == focusIndex_) return;
    int n = static_cast<int>(segments_.size());
    highImage_ = highImageForPosition(t, n);
    // A focus stored from outside may name no segment; then there is nothing to restyle.
    if (focusIndex_ >= 0 && focusIndex_ < n) showUnselected(*segments_[focusIndex_]);
    showSelected(button);
    bringSubviewToFront(&button);
    int from = focusIndex_;
    // Stored before the delegate is called, so that it reads the new index from the view; the old
    // one was saved for the message.
    focusIndex_ = t;
    auto keep = shared_from_this();  // the delegate may drop the view
    if (auto delegate = delegate_.lock()) delegate->segment_changedFrom_to(*this, from, t);
}
