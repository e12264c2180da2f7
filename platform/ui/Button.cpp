/*
 * Draws a push button from a title, colours and images stored per control state. The setters write
 * into maps keyed by state; a real change, or a change of the control's state, leads to
 * updateContent, which copies the current values into a label and an image view and asks for
 * layout and drawing. layoutSubviews then places those two views with placeContent, and drawRect
 * paints what lies on the button itself. The subviews are created in the constructor but attached
 * later, once a shared pointer owns the button, so several entry points call attachSubviews.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Graphics.h"

namespace pf {

namespace {

// The title label of a button: its text is read through the button, so the driver finds one view.
class ButtonTitleLabel : public Label {
public:
    std::vector<std::string> accessibleTexts() const override { return {}; }
};

const Color kRoundedTitleColor = Color::rgba(0.22, 0.33, 0.53);
const Color kRoundedBorder = Color::white(0.55);
const Color kRoundedHighlight = Color::rgba(0.02, 0.45, 0.96);
constexpr double kRoundedRadius = 9;

}  // namespace

Button::Button(ButtonType type) : type_(type) {
    titleLabel_ = std::make_shared<ButtonTitleLabel>();
    // The label is transparent so that the button's own drawing shows behind the title.
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setOpaque(false);
    titleLabel_->setFont(Font::boldSystemFontOfSize(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleLabel_->setShadowOffset({0, 0});
    imageView_ = std::make_shared<ImageView>();
    if (type_ == ButtonType::RoundedRect) {
        titleColors_[ControlStateNormal] = kRoundedTitleColor;
        titleColors_[ControlStateHighlighted] = Color::white(1);
        // The rounded plate leaves the corners of the bounds unpainted, so the view must not claim
        // to cover them.
        setOpaque(false);
    } else {
        titleColors_[ControlStateNormal] = Color::white(1);
    }
    updateContent();
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto b = std::make_shared<Button>(type);
    // make_shared has finished by now, so weak_from_this works and the subviews can be attached at
    // once.
    b->attachSubviews();
    return b;
}

void Button::attachSubviews() {
    // A view can only become a superview once something owns it, so not in the constructor.
    if (weak_from_this().expired()) return;
    // The superview checks make repeated calls harmless. The image goes in first, which puts the
    // title above it where they overlap.
    if (imageView_->superview().get() != this) addSubview(imageView_);
    if (titleLabel_->superview().get() != this) addSubview(titleLabel_);
}

// Attaches on demand, so a caller gets a label that is already in the view tree even if the button
// was not made by buttonWithType. Without an owner the label is returned unattached.
const std::shared_ptr<Label>& Button::titleLabel() const {
    const_cast<Button*>(this)->attachSubviews();
    return titleLabel_;
}

const std::shared_ptr<ImageView>& Button::imageView() const {
    const_cast<Button*>(this)->attachSubviews();
    return imageView_;
}

void Button::didMoveToSuperview() {
    attachSubviews();
}

std::vector<std::string> Button::accessibleTexts() const {
    std::string t = currentTitle();
    if (t.empty()) return {};
    return {t};
}

// Sets a state's value; false when the state held that value already.
template <typename T, typename U>
bool Button::assignForState(std::map<unsigned, T>& m, ControlState state, U&& value) {
    auto it = m.find(state);
    // Setting an equal value again costs no layout or redraw. Images are compared by pointer, so
    // an identical picture in another object counts as a change.
    if (it != m.end() && it->second == value) return false;
    m[state] = std::forward<U>(value);
    return true;
}

template <typename T>
const T* Button::lookup(const std::map<unsigned, T>& m, ControlState state) {
    // Looks for the exact state, then for Normal, then gives null. A combined state is not split
    // into its parts: with values for Normal and Highlighted, highlighted plus selected gets the
    // Normal one. A null image stored for a state counts as found and stops the fallback.
    auto it = m.find(state);
    if (it == m.end()) it = m.find(ControlStateNormal);
    return it == m.end() ? nullptr : &it->second;
}

void Button::setTitle_forState(const std::string& title, ControlState state) {
    if (assignForState(titles_, state, title)) updateContent();
}
void Button::setTitleColor_forState(const Color& color, ControlState state) {
    if (assignForState(titleColors_, state, color)) updateContent();
}
void Button::setTitleShadowColor_forState(const Color& color, ControlState state) {
    if (assignForState(titleShadowColors_, state, color)) updateContent();
}
void Button::setImage_forState(std::shared_ptr<Image> image, ControlState state) {
    if (assignForState(images_, state, std::move(image))) updateContent();
}
void Button::setBackgroundImage_forState(std::shared_ptr<Image> image, ControlState state) {
    if (assignForState(backgroundImages_, state, std::move(image))) updateContent();
}

std::string Button::titleForState(ControlState state) const {
    auto* t = lookup(titles_, state);
    return t ? *t : std::string();
}
Color Button::titleColorForState(ControlState state) const {
    auto* c = lookup(titleColors_, state);
    // White applies when neither the state nor Normal has a colour.
    return c ? *c : Color::white(1);
}
std::optional<Color> Button::titleShadowColorForState(ControlState state) const {
    auto* c = lookup(titleShadowColors_, state);
    // An absent shadow colour stays distinct from a set one; updateContent turns it into a clear
    // shadow.
    return c ? std::optional<Color>(*c) : std::nullopt;
}
std::shared_ptr<Image> Button::imageForState(ControlState state) const {
    auto* i = lookup(images_, state);
    return i ? *i : nullptr;
}
std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
    auto* i = lookup(backgroundImages_, state);
    return i ? *i : nullptr;
}

void Button::setContentEdgeInsets(EdgeInsets e) {
    if (!assignIfChanged(contentInsets_, e)) return;
    setNeedsLayout();
}
// Title and image insets shift rectangles in placeContent but do not enter sizeThatFits, which
// counts the content insets alone.
void Button::setTitleEdgeInsets(EdgeInsets e) {
    if (!assignIfChanged(titleInsets_, e)) return;
    setNeedsLayout();
}
void Button::setImageEdgeInsets(EdgeInsets e) {
    if (!assignIfChanged(imageInsets_, e)) return;
    setNeedsLayout();
}

void Button::stateDidChange() {
    // The base class handles the change first, then the content is chosen again for the new state.
    Control::stateDidChange();
    updateContent();
}

// Works on the members directly, so the constructor can call it before the subviews are attached.
void Button::updateContent() {
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    auto shadow = currentTitleShadowColor();
    titleLabel_->setShadowColor(shadow ? *shadow : Color::clear());
    ControlState s = state();
    imageView_->setImage(currentImage());
    // An image without its own highlighted or disabled version is darkened or faded instead.
    bool dim = (isHighlighted() && adjustsImageWhenHighlighted_ && !images_.count(s)) ||
               (!isEnabled() && adjustsImageWhenDisabled_ && !images_.count(s));
    // With an image for Normal only, a highlighted button shows that image at half alpha. Giving
    // the highlighted state its own image brings the alpha back to 1. The title is not dimmed.
    imageView_->setAlpha(dim ? 0.5 : 1);
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::titleSize() const {
    // An empty title takes no room at all, not even the height of a line.
    if (titleLabel_->text().empty()) return {};
    return textmetrics::sizeWithFont(titleLabel_->text(), titleLabel_->font());
}

Size Button::imageSize() const {
    auto img = currentImage();
    return img ? img->size() : Size{};
}

// Computes the rectangles of image and title, image on the left. With content 100 by 40, a 20 by
// 20 image, a 50 by 18 title, no insets and centring both ways, the pair is 70 wide and starts at
// 15: the image spans 15 to 35 and the title 35 to 85, with tops at 10 and 11.
void Button::placeContent(const Rect& content, Rect* imageRect, Rect* titleRect) const {
    Size is = imageSize();
    Size ts = titleSize();
    // Each of the two is placed in the content inset by its own insets, beside the other at its
    // natural width as if the other had none: an inset moves only its own rectangle, and a negative
    // one widens its room, so that a title can stand centred under its image.
    auto horizontal = [&](const EdgeInsets& ins) {
        // In that example a left title inset of -20 gives left -20 and room 120, so x is 5 and the
        // title spans 25 to 75, centred in the content. A right image inset of -50 likewise puts
        // the image at 40 to 60.
        const double left = content.x() + ins.left;
        // The image keeps its natural width and the title is cut down to what is left: room 60
        // with a 20 wide image leaves a 50 wide title 40. The lower bound of 0 covers an image
        // wider than the room.
        const double room = content.width() - ins.left - ins.right;
        // The title gives way when both do not fit.
        double tw = std::max(0.0, std::min(ts.width, room - is.width));
        double x = left;
        switch (contentHorizontalAlignment()) {
            case ControlContentHorizontalAlignment::Center:
                x = left + (room - is.width - tw) / 2;
                break;
            case ControlContentHorizontalAlignment::Right:
                x = left + room - is.width - tw;
                break;
            case ControlContentHorizontalAlignment::Fill:
                // Filling stretches the title over the remaining room; the image keeps its width
                // at the left edge.
                tw = std::max(0.0, room - is.width);
                break;
            case ControlContentHorizontalAlignment::Left:
                break;
        }
        return std::pair{x, tw};
    };
    auto vertical = [&](double h, const EdgeInsets& ins) {
        double full = content.height() - ins.top - ins.bottom;
        switch (contentVerticalAlignment()) {
            case ControlContentVerticalAlignment::Top:
                return std::pair{content.y() + ins.top, h};
            case ControlContentVerticalAlignment::Bottom:
                return std::pair{content.maxY() - ins.bottom - h, h};
            case ControlContentVerticalAlignment::Fill:
                // Filling is the one case that changes the height; the others keep the natural
                // height passed in.
                return std::pair{content.y() + ins.top, full};
            case ControlContentVerticalAlignment::Center:
                break;
        }
        // Content lower than the item gives a negative offset, so the item sticks out equally
        // above and below.
        return std::pair{content.y() + ins.top + (full - h) / 2, h};
    };
    // Either pointer may be null, which lets the two rectangle queries below ask for just one
    // result.
    if (imageRect) {
        auto [iy, ih] = vertical(is.height, imageInsets_);
        *imageRect = Rect(horizontal(imageInsets_).first, iy, is.width, ih);
    }
    if (titleRect) {
        auto [tx, tw] = horizontal(titleInsets_);
        auto [ty, th] = vertical(ts.height, titleInsets_);
        *titleRect = Rect(tx + is.width, ty, tw, th);
    }
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    Rect t;
    placeContent(contentRect, nullptr, &t);
    return t;
}

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    Rect i;
    placeContent(contentRect, &i, nullptr);
    return i;
}

// The proposed size is ignored. A 20 by 20 image, a 50.5 by 18 title and content insets of 5 on
// every side give 80.5 by 30, returned as 81 by 30.
Size Button::sizeThatFits(Size) const {
    Size is = imageSize();
    Size ts = titleSize();
    double w = is.width + ts.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom;
    if (auto bg = currentBackgroundImage()) {
        // The button is never smaller than its background image, though the content may make it
        // larger.
        w = std::max(w, bg->size().width);
        h = std::max(h, bg->size().height);
    }
    // Rounding up keeps a fractional title width from being cut short.
    return {std::ceil(w), std::ceil(h)};
}

void Button::layoutSubviews() {
    // Covers a button that was created without buttonWithType, before its subviews are given
    // frames.
    attachSubviews();
    Rect image, title;
    placeContent(contentRectForBounds(bounds()), &image, &title);
    imageView_->setFrame(image);
    imageView_->setHidden(!currentImage());
    titleLabel_->setFrame(title.integral());
    // Hidden views still receive a frame above, so they are in place when a title or image
    // appears.
    titleLabel_->setHidden(titleLabel_->text().empty());
}

void Button::drawRect(Graphics& g, const Rect&) {
    Rect b = bounds();
    if (type_ == ButtonType::RoundedRect && !currentBackgroundImage()) {
        // A line of width 1 reaches half a unit to either side of its path, so the inset of 0.5
        // keeps the border inside the bounds.
        Rect r = b.insetBy(0.5, 0.5);
        g.beginPath();
        g.addRoundedRect(r, kRoundedRadius);
        g.setFillColor(isHighlighted() ? kRoundedHighlight : Color::white(1));
        g.fillPath();
        // The outline is built afresh for the border, so the stroke does not depend on the path
        // outlasting fillPath.
        g.beginPath();
        g.addRoundedRect(r, kRoundedRadius);
        g.setLineWidth(1);
        g.setStrokeColor(kRoundedBorder);
        g.strokePath();
    }
    // A background image takes the place of the rounded plate and is stretched over the whole
    // bounds.
    if (auto bg = currentBackgroundImage()) g.drawImage(*bg, b);
    if (showsTouchWhenHighlighted_ && isHighlighted()) {
        g.setFillColor(Color::white(1, 0.5));
        g.beginPath();
        // The touch glow is a circle 40 across whatever the button's size: in bounds of 100 by 44
        // it covers 30 to 70 across and 2 to 42 down. It comes last, over the plate or background.
        g.addEllipseInRect(Rect(b.midX() - 20, b.midY() - 20, 40, 40));
        g.fillPath();
    }
}

}  // namespace pf
