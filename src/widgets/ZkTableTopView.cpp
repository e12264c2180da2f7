/*
 * Draws the two pull hints of a paged table: a centred label with an arrow or a spinner just
 * before its text. countForState only stores pulling or release by comparing the distance with the
 * threshold; displayNotification then turns a state number into text and mark. Arrow and spinner
 * share one rectangle and are subviews of the label, one at a time at most, so showing either
 * takes the other away. The two subclasses differ in texts, label position, arrow direction and
 * the sign of the pull.
 */
#include "widgets/ZkTableTopView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "config/ZkConfigration.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Animation.h"

namespace {

constexpr double kMarkSize = 16;
constexpr double kMarkY = 2;
// Between the arrow or spinner and the first character of the text.
constexpr double kMarkGap = 6;
constexpr double kLabelHeight = 20;

}  // namespace

// In a label 320 wide, a text 120 wide starts at 100, so a mark of 16 stands at 100 - 6 - 16 = 78.
// If the text has less than 22 points to its left, that mark stops at 0 instead of leaving the
// label.
pf::Rect pullMarkBeforeText(const pf::Label& label, double size, double y) {
    const double textWidth =
        label.text().empty() ? 0 : pf::textmetrics::sizeWithFont(label.text(), label.font()).width;
    const double textLeft = std::floor((label.bounds().width() - textWidth) / 2);
    return {std::max(0.0, textLeft - kMarkGap - size), y, size, size};
}

ZkTablePullHintView::ZkTablePullHintView(const pf::Rect& frame, const Look& look)
    : pf::View(frame), look_(look) {
    label_ = pf::Label::withFrame({0, look_.labelY, frame.width(), kLabelHeight});
    label_->setTextAlignment(pf::TextAlignment::Center);
    label_->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    label_->setTextColor(ZkConfigration::uiColorFromString(kTextColor));
    label_->setBackgroundColor(pf::Color::clear());
    addSubview(label_);

    // Neither mark joins the label here; displayNotification adds the one its state needs.
    imageView_ = pf::ImageView::withFrame({0, kMarkY, kMarkSize, kMarkSize});
    imageView_->setImage(ZkConfigration::getImgFile("blueArrow"));

    // In the text's colour, which shows on every list that holds a hint; a white wheel was lost
    // on the light ones.
    waitingView_ =
        pf::ActivityIndicatorView::withActivityIndicatorStyle(pf::ActivityIndicatorViewStyle::Gray);
    waitingView_->setColor(ZkConfigration::uiColorFromString(kTextColor));
    waitingView_->setFrame({0, kMarkY, kMarkSize, kMarkSize});
    placeMarks();
}

void ZkTablePullHintView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    // The label takes its new width before the marks are placed, because their position is worked
    // out from its bounds.
    if (label_) label_->setFrame({0, look_.labelY, frame.width(), kLabelHeight});
    placeMarks();
}

void ZkTablePullHintView::placeMarks() {
    if (!label_ || !imageView_ || !waitingView_) return;
    // The label spans the hint from its left edge, so its coordinates are the hint's: the marks
    // go just before the text at whatever width the list has.
    const pf::Rect mark = pullMarkBeforeText(*label_, kMarkSize, kMarkY);
    imageView_->setFrame(mark);
    waitingView_->setFrame(mark);
}

void ZkTablePullHintView::displayNotification(int state) {
    switch (state) {
        case kStatePulling:
            // The text goes in before placeMarks, which measures it. The no-page case skips that
            // step because it takes both marks out.
            label_->setText(look_.pullText);
            placeMarks();
            showArrow(look_.arrowTurnedWhilePulling);
            break;
        case kStateRelease:
            label_->setText(kReleaseText);
            placeMarks();
            showArrow(!look_.arrowTurnedWhilePulling);
            break;
        case kStateLoading:
            label_->setText(kLoadingText);
            placeMarks();
            showSpinner();
            break;
        case kStateNoPage:
            label_->setText(look_.noPageText);
            hideArrowAndSpinner();
            break;
        default:
            break;
    }
}

void ZkTablePullHintView::showArrow(bool turned) {
    if (waitingView_->superview()) {
        waitingView_->stopAnimating();
        waitingView_->removeFromSuperview();
    }
    if (!imageView_->superview()) label_->addSubview(imageView_);
    pf::Animation::beginTransaction();
    pf::Animation::setTransactionDuration(kArrowTurnDuration);
    imageView_->setTransform(turned ? pf::AffineTransform::rotation(std::numbers::pi)
                                    : pf::AffineTransform::identity());
    pf::Animation::commitTransaction();
}

void ZkTablePullHintView::showSpinner() {
    if (imageView_->superview()) imageView_->removeFromSuperview();
    // Only the change to the spinner starts it, so a repeated loading state leaves a turning wheel
    // alone.
    if (!waitingView_->superview()) {
        label_->addSubview(waitingView_);
        waitingView_->startAnimating();
    }
}

void ZkTablePullHintView::hideArrowAndSpinner() {
    waitingView_->stopAnimating();
    waitingView_->removeFromSuperview();
    imageView_->removeFromSuperview();
}

ZkTableTopView::ZkTableTopView(const pf::Rect& frame)
    : ZkTablePullHintView(frame, {kPullText, kFirstPageText, 20, false}) {}

// The comparison is strict: an offset of -60 is still pulling, -61 is release, and easing back to
// -50 gives pulling again.
void ZkTableTopView::countForState(double value) {
    setState(value < -kThreshold ? kStateRelease : kStatePulling);
}

ZkTableBottomView::ZkTableBottomView(const pf::Rect& frame)
    : ZkTablePullHintView(frame, {kPullText, kLastPageText, 10, true}) {}

void ZkTableBottomView::countForState(double value) {
    setState(value > kThreshold ? kStateRelease : kStatePulling);
}
