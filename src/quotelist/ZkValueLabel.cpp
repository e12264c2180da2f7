/*
 * Shows a cell's text over a hint picture that stays transparent until a flash. setText_animated
 * fades the picture in and its completion calls hideImageView to fade it out, with a running count
 * telling an interrupted flash whether a newer one has taken over. textSize keeps its last
 * measurement with the text and font it belongs to.
 */
#include "quotelist/ZkValueLabel.h"

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"

ZkValueLabel::ZkValueLabel(const pf::Rect& frame) : pf::Label(frame) {
    setBackgroundColor(pf::Color::clear());
    // Has to exist before setFrame runs on this class, which uses it without a check.
    highImageView_ = pf::ImageView::withImage(ZkConfigration::getImgFile("stocktable_pushhint"));
    highImageView_->setAlpha(0);
    addSubview(highImageView_);
}

void ZkValueLabel::setFrame(const pf::Rect& frame) {
    pf::Label::setFrame(frame);
    const pf::Size image =
        highImageView_->image() ? highImageView_->image()->size() : pf::Size{0, 0};
    // In the label's own coordinates: a picture of 60 by 6 in a label of 80 by 30 goes to 10, 24.
    highImageView_->setFrame({(frame.width() - image.width) / 2, frame.height() - image.height,
                              image.width, image.height});
}

void ZkValueLabel::setText_animated(const std::string& value, bool animated) {
    // Must run before setText below, while text() still gives the old value.
    if (animated && !text().empty() && value != text()) {
        std::weak_ptr<ZkValueLabel> self =
            std::static_pointer_cast<ZkValueLabel>(shared_from_this());
        // A flash that takes over from one still running: the one before ends unfinished as this
        // starts, and must not start a fade this one would take over at once.
        const uint64_t flash = ++flashes_;
        pf::Animation::animate(
            kFlashDuration,
            [this] {
                pf::Animation::viewWillChange(*highImageView_);
                highImageView_->setAlpha(1);
            },
            [self, flash](bool finished) {
                auto label = self.lock();
                // If flash 2 interrupts flash 1, the count is 2 and flash 1 stops here, leaving
                // the fade to flash 2. A flash cut short with no successor still fades, or the
                // picture would stay visible.
                if (!label || (!finished && label->flashes_ != flash)) return;
                label->hideImageView();
            },
            0, pf::AnimationCurve::Linear);
    }
    setText(value);
}

void ZkValueLabel::hideImageView() {
    pf::Animation::animate(
        kFlashDuration,
        [this] {
            pf::Animation::viewWillChange(*highImageView_);
            highImageView_->setAlpha(0);
        },
        {}, 0, pf::AnimationCurve::Linear);
}

pf::Size ZkValueLabel::textSize() const {
    if (text().empty()) return {0, 0};
    // measuredText_ starts empty and empty text has returned above, so the first real text is
    // always measured.
    if (text() != measuredText_ || !(font() == measuredFont_)) {
        measuredText_ = text();
        measuredFont_ = font();
        measuredSize_ = pf::textmetrics::sizeWithFont(measuredText_, measuredFont_);
    }
    return measuredSize_;
}
