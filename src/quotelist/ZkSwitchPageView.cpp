/*
 * Builds and places the parts of a paging hint: a background, an arrow image and two text lines. A
 * single layout pass computes the frames from the bounds, the page status, the arrow's image size
 * and the label fonts, and it runs again after construction, a new frame or a replaced arrow.
 * Storing a page status or a text does not trigger it. Background and arrow may both be null later
 * on, so the code that uses them checks first.
 */
#include "quotelist/ZkSwitchPageView.h"

#include <numbers>

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"

namespace {

// Only a measure of the lines' heights; its width is not used.
constexpr const char* kMeasureText = "当前第1页，总共59页";

std::shared_ptr<pf::Label> makeLine() {
    auto label = pf::Label::withFrame({});
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace

ZkSwitchPageView::ZkSwitchPageView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    hintLabel_ = makeLine();
    pageLabel_ = makeLine();
    hintImageView_ = pf::ImageView::withImage(ZkConfigration::getImgFile("stocktable_paging"));
    bgImageView_ = pf::ImageView::withImage(ZkConfigration::getImgFile(""));
    // Added first so that it lies behind the arrow and the labels.
    addSubview(bgImageView_);
    addSubview(hintImageView_);
    addSubview(hintLabel_);
    addSubview(pageLabel_);
    layoutParts();
}

std::shared_ptr<ZkSwitchPageView> ZkSwitchPageView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkSwitchPageView>(frame);
}

std::shared_ptr<ZkSwitchPageView> ZkSwitchPageView::initWithFrame_style(const pf::Rect& frame,
                                                                        int style) {
    auto view = initWithFrame(frame);
    // The constructor has already laid the parts out for status 0, and the setter only stores the
    // value, so the layout must run again.
    view->setPageStatus(style);
    view->layoutParts();
    return view;
}

void ZkSwitchPageView::setFrame(const pf::Rect& frame) {
    // The base goes first because the layout reads the updated bounds.
    pf::View::setFrame(frame);
    layoutParts();
}

void ZkSwitchPageView::layoutParts() {
    const pf::Rect b = bounds();
    pf::Size arrow;
    if (hintImageView_ && hintImageView_->image()) arrow = hintImageView_->image()->size();
    const double hh = pf::textmetrics::sizeWithFont(kMeasureText, hintLabel_->font()).height;
    const double ph = pf::textmetrics::sizeWithFont(kMeasureText, pageLabel_->font()).height;
    // In a view 320 wide and 367 high, status 1 puts the hint line at y 10, any other at 367 - 70
    // = 297; x is (320 - 150) / 2 = 85.
    const double y = pageStatus_ == 1 ? 10 : b.height() - 55 - 15;
    const double x = (b.width() - kBlockWidth) / 2;
    if (bgImageView_) bgImageView_->setFrame({0, 0, b.width(), b.height()});
    if (hintImageView_) {
        // The frame of a turned view is its bounding box: place it upright, then turn it back.
        pf::AffineTransform turned = hintImageView_->transform();
        hintImageView_->setTransform(pf::AffineTransform::identity());
        // Centres the arrow on the hint line; one taller than the line starts above y.
        hintImageView_->setFrame({x, y + (hh - arrow.height) / 2, arrow.width, arrow.height});
        hintImageView_->setTransform(turned);
    }
    hintLabel_->setFrame({x + arrow.width + 10, y, kLineWidth, hh});
    pageLabel_->setFrame({x + arrow.width + 10, y + hh + 10, kLineWidth, ph});
}

void ZkSwitchPageView::setOrientation_animated(double degrees, bool animated) {
    if (!hintImageView_) return;
    // The angle is absolute, not added to the current turn: 0 sets the arrow upright again.
    const auto turn = pf::AffineTransform::rotation(degrees * std::numbers::pi / 180);
    if (!animated) {
        hintImageView_->setTransform(turn);
        return;
    }
    // A turn still running is finished first, so that a turn back to where it started from is
    // seen as a change.
    pf::Animation::removeAllAnimations(*hintImageView_);
    pf::Animation::beginAnimations();
    pf::Animation::setAnimationDuration(kTurnDuration);
    hintImageView_->setTransform(turn);
    pf::Animation::commitAnimations();
}

void ZkSwitchPageView::setBackImgString(const std::string& name) {
    if (bgImageView_) bgImageView_->removeFromSuperview();
    bgImageView_.reset();
    if (name.empty()) return;
    bgImageView_ = pf::ImageView::withImage(ZkConfigration::getImgFile(name));
    bgImageView_->setFrame({0, 0, bounds().width(), bounds().height()});
    addSubview(bgImageView_);
    // Adding puts the new background on top, where it would cover the arrow and texts.
    sendSubviewToBack(bgImageView_.get());
}

void ZkSwitchPageView::setHintImageView(std::shared_ptr<pf::ImageView> view) {
    if (hintImageView_) hintImageView_->removeFromSuperview();
    hintImageView_ = std::move(view);
    if (hintImageView_) addSubview(hintImageView_);
    // Places the new arrow and shifts both labels to suit its image width.
    layoutParts();
}
