/*
 * Draws a two-tab switch by giving the unselected tab its own picture and the selected tab none.
 * Touches, setTitles and setSelectIndex all end in buttonPressed, which restyles both tabs, tells
 * the delegate and only then stores the new index. The constructor selects nothing visibly, so a
 * new view gets its titles and its first look from setTitles.
 */
#include "widgets/ZkTabSegmentView.h"

#include "config/ZkConfigration.h"

ZkTabSegmentView::ZkTabSegmentView(const pf::Rect& frame) : pf::View(frame) {
    backImageView_ = pf::ImageView::withFrame({0, 0, frame.width(), frame.height()});
    backImageView_->setImage(ZkConfigration::getImgFile("trade/tab2bgd"));
    addSubview(backImageView_);
    leftTabImage_ = ZkConfigration::getImgFile("trade/tab2_left");
    rightTabImage_ = ZkConfigration::getImgFile("trade/tab2_right");
    // The loop order gives the left tab tag 0 and the right tab tag 1, equal to kLeft and kRight;
    // buttonPressed tells the tabs apart by this tag alone.
    int tag = kLeft;
    for (auto* button : {&leftButton_, &rightButton_}) {
        *button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        (*button)->setBackgroundColor(pf::Color::clear());
        (*button)->setTag(tag++);
        (*button)->addTarget_action_forControlEvents(
            [this](pf::Control& sender, const pf::TouchEvent*) {
                buttonPressed(static_cast<pf::Button&>(sender));
            },
            pf::ControlEventTouchUpInside);
        addSubview(*button);
    }
}

ZkTabSegmentView::~ZkTabSegmentView() {
    // A tab held elsewhere must not reach back into a view that is gone.
    leftButton_->removeAllTargets();
    rightButton_->removeAllTargets();
}

std::shared_ptr<ZkTabSegmentView> ZkTabSegmentView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkTabSegmentView>(frame);
}

void ZkTabSegmentView::setTitles(const std::vector<std::string>& titles) {
    // Marking the right tab as selected lets the left press below get past the same-index return
    // in buttonPressed, so the delegate hears 1 to 0. With fewer than two titles, a tab without
    // one keeps its old title.
    focusIndex_ = kRight;
    if (titles.size() > 0) leftButton_->setTitle_forState(titles[0], pf::ControlStateNormal);
    if (titles.size() > 1) rightButton_->setTitle_forState(titles[1], pf::ControlStateNormal);
    buttonPressed(*leftButton_);
}

void ZkTabSegmentView::setSelectIndex(int index) {
    if (index == focusIndex_) return;
    if (index == kLeft) buttonPressed(*leftButton_);
    if (index == kRight) buttonPressed(*rightButton_);
}

void ZkTabSegmentView::buttonPressed(pf::Button& button) {
    int t = button.tag();
    if (t == focusIndex_) return;
    // The selected tab lets the back picture show through.
    if (t == kLeft) {
        leftButton_->setBackgroundImage_forState(nullptr, pf::ControlStateNormal);
        leftButton_->setTitleColor_forState(highColor_, pf::ControlStateNormal);
        rightButton_->setBackgroundImage_forState(rightTabImage_, pf::ControlStateNormal);
        rightButton_->setTitleColor_forState(normalColor_, pf::ControlStateNormal);
    } else {
        leftButton_->setBackgroundImage_forState(leftTabImage_, pf::ControlStateNormal);
        leftButton_->setTitleColor_forState(normalColor_, pf::ControlStateNormal);
        rightButton_->setBackgroundImage_forState(nullptr, pf::ControlStateNormal);
        rightButton_->setTitleColor_forState(highColor_, pf::ControlStateNormal);
    }
    // This needs a view owned by a shared_ptr, so the constructor can't make a press.
    auto keep = shared_from_this();  // the delegate may drop the view
    // focusIndex_ changes after this call, so focusIndex() still gives the old tab inside the
    // callback.
    if (auto delegate = delegate_.lock()) delegate->segment_changedFrom_to(*this, focusIndex_, t);
    focusIndex_ = t;
}

void ZkTabSegmentView::layoutSubviews() {
    const double w = bounds().width();
    const double h = bounds().height();
    backImageView_->setFrame({0, 0, w, h});
    leftButton_->setFrame({0, 0, w / 2, h});
    rightButton_->setFrame({w / 2, 0, w / 2, h});
}
