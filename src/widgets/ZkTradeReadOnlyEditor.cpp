/*
 * Stacks a transparent label over a frame image and resizes both whenever the view's frame
 * changes; the label is added last so that its text lies on top.
 */
#include "widgets/ZkTradeReadOnlyEditor.h"

#include <algorithm>

#include "config/ZkConfigration.h"

ZkTradeReadOnlyEditor::ZkTradeReadOnlyEditor(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    backImageView_ = pf::ImageView::withFrame(bounds());
    backImageView_->setImage(ZkConfigration::getImgFile(kFrameImage));
    addSubview(backImageView_);
    textLabel_ = pf::Label::withFrame(_labelRect(bounds().size));
    textLabel_->setBackgroundColor(pf::Color::clear());
    addSubview(textLabel_);
}

std::shared_ptr<ZkTradeReadOnlyEditor> ZkTradeReadOnlyEditor::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkTradeReadOnlyEditor>(frame);
}

// A width of 100 gives a label 94 wide starting at x 3; a width of 4 would give -2 and is raised
// to 0.
pf::Rect ZkTradeReadOnlyEditor::_labelRect(const pf::Size& size) {
    return {kTextInset, 0, std::max(0.0, size.width - 2 * kTextInset), size.height};
}

void ZkTradeReadOnlyEditor::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (!backImageView_) return;
    backImageView_->setFrame(bounds());
    textLabel_->setFrame(_labelRect(bounds().size));
}
