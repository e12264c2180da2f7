/*
 * Shows one paging hint: a centred label that carries an arrow, a spinner or neither as its
 * subview. countForState turns a pull distance into a state, and setState then sets the text and
 * swaps the marks. The type decides which edge the label keeps to, which way the arrow points and
 * whether a line is drawn. The arrow and the spinner are created once and stay owned here while
 * they are detached.
 */
#include "widgets/ZkTableHintView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "widgets/ZkTableTopView.h"

namespace {

constexpr double kMarkSize = 16;
// (20 - 16) / 2 = 2 centres a 16-point mark in the 20-point label.
constexpr double kMarkY = 2;
const pf::Rect kArrowFrame{0, kMarkY, kMarkSize, kMarkSize};
constexpr double kLabelHeight = 20;

// The texts by state, 0 to 5.
constexpr const char* kStateTexts[] = {
    "向下拉可翻到上一页", "向上拉可翻到下一页", "松开立即刷新数据",
    "正在下载数据",       "已经是第一页",       "已经是最后一页",
};

}  // namespace

ZkTableHintView::ZkTableHintView(const pf::Rect& frame) : pf::View(frame) {
    textLabel_ = pf::Label::withFrame({0, 20, frame.width(), kLabelHeight});
    textLabel_->setTextAlignment(pf::TextAlignment::Center);
    textLabel_->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    textLabel_->setTextColor(ZkConfigration::uiColorFromString(kTextColor));
    textLabel_->setBackgroundColor(pf::Color::clear());
    addSubview(textLabel_);

    imageView_ = pf::ImageView::withFrame(kArrowFrame);
    imageView_->setImage(ZkConfigration::getImgFile("stocktable_paging"));

    waitingView_ =
        pf::ActivityIndicatorView::withActivityIndicatorStyle(pf::ActivityIndicatorViewStyle::Gray);
    waitingView_->setFrame(kArrowFrame);
}

// The state is the index into kStateTexts, so the texts must stay in the order of the kState
// constants.
std::string ZkTableHintView::textForState(int state) {
    if (state < 0 || state >= static_cast<int>(std::size(kStateTexts))) return {};
    return kStateTexts[state];
}

void ZkTableHintView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    // No wider than the hint, so that on a narrow list the label, its text and its marks stay
    // inside it.
    const double width = std::min(frame.width(), kTextWidth);
    // A frame 320 wide and 44 high gives x = 60. The upper hint's label then runs from 24 to 44,
    // ending on the bottom edge, and the lower hint's from 2 to 22.
    double x = std::trunc((frame.width() - width) / 2);
    double y = type_ == kTypeTop ? std::trunc(frame.height() - 22) : 0;
    textLabel_->setFrame({x, y + 2, width, kLabelHeight});
    placeMarks();
}

void ZkTableHintView::placeMarks() {
    // The marks live in the label: just before its text, as the table's own hints place them.
    const pf::Rect mark = pullMarkBeforeText(*textLabel_, kMarkSize, kMarkY);
    imageView_->setFrame(mark);
    waitingView_->setFrame(mark);
}

void ZkTableHintView::drawRect(pf::Graphics& g, const pf::Rect& /*rect*/) {
    if (type_ != kTypeTop) return;
    double h = std::trunc(bounds().height());
    double w = std::trunc(bounds().width());
    g.setStrokeColor(borderColor_.value_or(pf::Color::black()));
    g.beginPath();
    // Half a point above the edge, a one-point stroke stays wholly inside the bounds.
    g.moveTo({0, h - 0.5});
    g.addLineTo({w, h - 0.5});
    g.strokePath();
}

void ZkTableHintView::countForState(double offset) {
    // The sign tells the upper hint's pull from the lower one's, and the threshold itself is not
    // enough: -50 gives release, -44 still pull down, 44 still pull up and 45 release.
    if (offset < 0) {
        setState(offset < -kThreshold ? kStateRelease : kStatePullDown);
    } else {
        setState(offset > kThreshold ? kStateRelease : kStatePullUp);
    }
}

void ZkTableHintView::setState(int state) {
    state_ = state;
    switch (state) {
        case kStatePullDown:
        case kStatePullUp:
        case kStateRelease:
            // The text is set first because placeMarks positions the marks by it.
            textLabel_->setText(textForState(state));
            placeMarks();
            // The arrow points the way to pull, and turns once a release would load.
            showArrow(state == kStatePullDown || (state == kStateRelease && type_ != kTypeTop));
            break;
        case kStateLoading:
            textLabel_->setText(textForState(state));
            placeMarks();
            showSpinner();
            break;
        case kStateFirstPage:
        case kStateLastPage:
            textLabel_->setText(textForState(state));
            // With both marks detached there is nothing to place; the next arrow or spinner state
            // places them again.
            hideArrowAndSpinner();
            break;
        default:
            break;
    }
}

// A turned arrow is rotated by half a circle. The upper hint turns it for pull down and back for
// release; the lower hint has it upright for pull up and turned for release.
void ZkTableHintView::showArrow(bool turned) {
    if (waitingView_->superview()) {
        waitingView_->stopAnimating();
        waitingView_->removeFromSuperview();
    }
    if (!imageView_->superview()) textLabel_->addSubview(imageView_);
    pf::Animation::beginTransaction();
    pf::Animation::setTransactionDuration(kArrowTurnDuration);
    imageView_->setTransform(turned ? pf::AffineTransform::rotation(std::numbers::pi)
                                    : pf::AffineTransform::identity());
    pf::Animation::commitTransaction();
}

void ZkTableHintView::showSpinner() {
    if (imageView_->superview()) imageView_->removeFromSuperview();
    // A spinner already in the label is left running, so setting the loading state again doesn't
    // restart it.
    if (!waitingView_->superview()) {
        textLabel_->addSubview(waitingView_);
        waitingView_->startAnimating();
    }
}

void ZkTableHintView::hideArrowAndSpinner() {
    waitingView_->stopAnimating();
    waitingView_->removeFromSuperview();
    imageView_->removeFromSuperview();
}
