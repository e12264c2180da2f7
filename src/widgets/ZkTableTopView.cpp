#include "widgets/ZkTableTopView.h"

#include <numbers>

#include "config/ZkConfigration.h"
#include "platform/ui/Animation.h"

namespace {

const pf::Rect kArrowFrame{80, 2, 16, 16};
const pf::Rect kSpinnerFrame{300, 2, 16, 16};
constexpr double kLabelHeight = 20;

}  // namespace

ZkTablePullHintView::ZkTablePullHintView(const pf::Rect& frame, const Look& look)
    : pf::View(frame), look_(look) {
    label_ = pf::Label::withFrame({0, look_.labelY, frame.width(), kLabelHeight});
    label_->setTextAlignment(pf::TextAlignment::Center);
    label_->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    label_->setTextColor(ZkConfigration::uiColorFromString(kTextColor));
    label_->setBackgroundColor(pf::Color::clear());
    addSubview(label_);

    imageView_ = pf::ImageView::withFrame(kArrowFrame);
    imageView_->setImage(ZkConfigration::getImgFile("blueArrow"));

    waitingView_ = pf::ActivityIndicatorView::withActivityIndicatorStyle(
        pf::ActivityIndicatorViewStyle::White);
    waitingView_->setFrame(kSpinnerFrame);
}

void ZkTablePullHintView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (label_) label_->setFrame({0, look_.labelY, frame.width(), kLabelHeight});
}

void ZkTablePullHintView::displayNotification(int state) {
    switch (state) {
        case kStatePulling:
            label_->setText(look_.pullText);
            showArrow(look_.arrowTurnedWhilePulling);
            break;
        case kStateRelease:
            label_->setText(kReleaseText);
            showArrow(!look_.arrowTurnedWhilePulling);
            break;
        case kStateLoading:
            label_->setText(kLoadingText);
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

void ZkTableTopView::countForState(double value) {
    setState(value < -kThreshold ? kStateRelease : kStatePulling);
}

ZkTableBottomView::ZkTableBottomView(const pf::Rect& frame)
    : ZkTablePullHintView(frame, {kPullText, kLastPageText, 10, true}) {}

void ZkTableBottomView::countForState(double value) {
    setState(value > kThreshold ? kStateRelease : kStatePulling);
}
