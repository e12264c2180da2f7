/*
 * Draws a centred row of dots and lights a run of neighbouring ones; set the count first, since an
 * index outside the current count is ignored.
 */
#include "quotepage/ZkQuotePageControl.h"

#include "config/ZkConfigration.h"

ZkQuotePageControl::ZkQuotePageControl(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    normalImage_ = ZkConfigration::getImgFile("point1");
    highlightedImage_ = ZkConfigration::getImgFile("point2");
    objectArray_.reserve(3);
}

void ZkQuotePageControl::setTotalPoints(int32_t count) {
    while (static_cast<int32_t>(objectArray_.size()) < count) {
        auto dot = pf::ImageView::withImage(normalImage_);
        dot->setHighlightedImage(highlightedImage_);
        addSubview(dot);
        objectArray_.push_back(dot);
    }
    // A negative count fails both loop tests and changes nothing, while 0 removes every dot.
    while (count >= 0 && static_cast<int32_t>(objectArray_.size()) > count) {
        objectArray_.back()->removeFromSuperview();
        objectArray_.pop_back();
    }
    setNeedsLayout();
}

void ZkQuotePageControl::setHighlightedIndex(int32_t index) {
    if (index < 0 || index >= totalPoints()) return;
    highlightedIndex_ = index;
    refresh();
}

void ZkQuotePageControl::setNumberOfHighlighted(int32_t count) {
    if (count <= 0) return;
    numberOfHighlighted_ = count;
    refresh();
}

void ZkQuotePageControl::refresh() {
    // With index 1 and two highlighted, dots 1 and 2 light up; a run reaching past the last dot is
    // simply cut off.
    for (int32_t i = 0; i < totalPoints(); ++i)
        objectArray_[static_cast<size_t>(i)]->setHighlighted(
            highlightedIndex_ <= i && i < highlightedIndex_ + numberOfHighlighted_);
}

void ZkQuotePageControl::layoutSubviews() {
    const int n = totalPoints();
    if (n == 0) return;
    // Dots are 6 wide and 30 apart, so the last one lacks the 24 gap. Three dots take 66; in a
    // width of 320 they start at 127, 157 and 187.
    const int total = 30 * n - 24;
    const int start = (static_cast<int>(frame().width()) - total) / 2;
    for (int i = 0; i < n; ++i)
        objectArray_[static_cast<size_t>(i)]->setFrame(
            {static_cast<double>(start + 30 * i), 4, 6, 6});
}
