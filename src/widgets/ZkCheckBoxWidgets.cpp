/*
 * Runs a two-state button whose image follows isChecked_: a change of the flag goes through
 * setIsChecked, which picks the image again. A touch-up inside reaches checkBoxClicked, which
 * settles the state first and then calls the listener, so the listener reads the new state.
 */
#include "widgets/ZkCheckBoxWidgets.h"

#include "config/ZkConfigration.h"

ZkCheckBoxWidgets::ZkCheckBoxWidgets(const pf::Rect& frame, bool repeat)
    : pf::Button(pf::ButtonType::Custom), repeat_(repeat) {
    setFrame(frame);
    setContentHorizontalAlignment(pf::ControlContentHorizontalAlignment::Left);
    titleLabel()->setFont(ZkConfigration::systemFontOfSize(kTitleFontSize));
    showStateImage();
    // The action lives in the box itself, so it cannot outlive it.
    addTarget_action_forControlEvents(
        [this](pf::Control& sender, const pf::TouchEvent*) { checkBoxClicked(sender); },
        pf::ControlEventTouchUpInside);
}

std::shared_ptr<ZkCheckBoxWidgets> ZkCheckBoxWidgets::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkCheckBoxWidgets>(frame, true);
}

std::shared_ptr<ZkCheckBoxWidgets> ZkCheckBoxWidgets::initWithFrame_onrepeatclick(
    const pf::Rect& frame, bool repeat) {
    return std::make_shared<ZkCheckBoxWidgets>(frame, repeat);
}

void ZkCheckBoxWidgets::setIsChecked(bool checked) {
    isChecked_ = checked;
    showStateImage();
}

void ZkCheckBoxWidgets::showStateImage() {
    setImage_forState(ZkConfigration::getImgFile(isChecked_ ? kImageChecked : kImageUnchecked),
                      pf::ControlStateNormal);
}

// With repeat false, three touches give checked, checked, checked, and the listener is called for
// each, also when nothing changed. The box must be owned by a shared_ptr, as shared_from_this
// needs an owner.
void ZkCheckBoxWidgets::checkBoxClicked(pf::Control& /*sender*/) {
    if (!isChecked_) {
        setIsChecked(true);
    } else if (repeat_) {
        setIsChecked(false);
    }
    // The listener may drop the box; keep it until the call is over.
    auto keep = shared_from_this();
    if (auto delegate = deletegate_.lock()) delegate->onCheckBoxClick(*this);
}
