/*
 * Backs a bar button with the button's own per-state tables: the plain setters write the normal
 * state, the highlighted ones write one value to three states, and the getters read a single state
 * back. The badge is an image view with a label inside it, built when a non-empty value is first
 * set and after that only attached, refreshed or detached. Placing the badge is left to a later
 * layout pass, which setting a text requests.
 */
#include "widgets/ZkBarItem.h"

#include "config/ZkConfigration.h"
#include "platform/gfx/Font.h"

namespace {

// The states a highlighted look covers.
constexpr pf::ControlState kHighlightedStates[] = {
    pf::ControlStateHighlighted,
    pf::ControlStateSelected,
    pf::ControlStateHighlighted | pf::ControlStateSelected,
};

constexpr double kBadgeFontSize = 12;

}  // namespace

ZkBarItem::ZkBarItem(const pf::Rect& frame) : pf::Button(pf::ButtonType::Custom) {
    setFrame(frame);
    setBackgroundColor(pf::Color::clear());
    setClipsToBounds(true);
}

std::shared_ptr<ZkBarItem> ZkBarItem::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkBarItem>(frame);
}

std::shared_ptr<ZkBarItem> ZkBarItem::initWithTitle_image_tag(const std::string& title,
                                                              std::shared_ptr<pf::Image> image,
                                                              int tag) {
    auto item = initWithFrame({});
    item->setTitle(title);
    item->setImage(std::move(image));
    item->setTag(tag);
    return item;
}

void ZkBarItem::setTitle(const std::string& title) {
    setTitle_forState(title, pf::ControlStateNormal);
}

void ZkBarItem::setTextColor(const pf::Color& color) {
    setTitleColor_forState(color, pf::ControlStateNormal);
}

void ZkBarItem::setHighlightedTextColor(const pf::Color& color) {
    // Highlighted | Selected is a value of its own, different from either flag, so the combined
    // state needs its own write for a selected item to keep the look while it is pressed.
    for (pf::ControlState state : kHighlightedStates) setTitleColor_forState(color, state);
}

std::shared_ptr<pf::Image> ZkBarItem::image() const {
    return imageForState(pf::ControlStateNormal);
}

void ZkBarItem::setImage(std::shared_ptr<pf::Image> image) {
    setImage_forState(std::move(image), pf::ControlStateNormal);
}

std::shared_ptr<pf::Image> ZkBarItem::highlightedImage() const {
    return imageForState(pf::ControlStateHighlighted);
}

void ZkBarItem::setHighlightedImage(const std::shared_ptr<pf::Image>& image) {
    for (pf::ControlState state : kHighlightedStates) setImage_forState(image, state);
}

std::shared_ptr<pf::Image> ZkBarItem::highlightedBackgroundImage() const {
    return backgroundImageForState(pf::ControlStateHighlighted);
}

void ZkBarItem::setHighlightedBackgroundImage(const std::shared_ptr<pf::Image>& image) {
    for (pf::ControlState state : kHighlightedStates) setBackgroundImage_forState(image, state);
}

// Makes both views together, so a set badgeImageView_ also means a set badgeLabel_; setBadgeValue
// tests the first and uses the second on that ground.
void ZkBarItem::makeBadgeViews() {
    if (auto image = ZkConfigration::getImgFile("new2")) {
        badgeImageView_ = pf::ImageView::withImage(std::move(image));
    } else {
        // Without the picture an empty image view still carries the label, so the text has a
        // parent to show in.
        badgeImageView_ = std::make_shared<pf::ImageView>();
    }
    badgeLabel_ = std::make_shared<pf::Label>();
    badgeLabel_->setBackgroundColor(pf::Color::clear());
    badgeLabel_->setTextColor(pf::Color::white(1));
    badgeLabel_->setTextAlignment(pf::TextAlignment::Center);
    badgeLabel_->setFont(pf::Font::systemFontOfSize(kBadgeFontSize));
    badgeLabel_->setAdjustsFontSizeToFitWidth(true);
    badgeImageView_->addSubview(badgeLabel_);
}

void ZkBarItem::setBadgeValue(const std::string& value) {
    if (value.empty()) {
        // The views are detached but kept: after "3", "" and "4" the same pair is attached again
        // with the new text.
        if (badgeImageView_) badgeImageView_->removeFromSuperview();
        return;
    }
    if (!badgeImageView_) makeBadgeViews();
    addSubview(badgeImageView_);  // on top, also when already there
    badgeLabel_->setText(value);
    setNeedsLayout();
}
