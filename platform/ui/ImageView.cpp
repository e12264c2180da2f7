/*
 * Draws one of two images stretched over the view's bounds. Setters request a redraw only on a
 * change, and measuring and both drawing paths pick their image through shownImage(), so they
 * agree.
 */
#include "platform/ui/ImageView.h"

#include "platform/gfx/Graphics.h"

namespace pf {

ImageView::ImageView() : ImageView(Rect()) {}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setOpaque(false);
    setUserInteractionEnabled(false);
}

std::shared_ptr<ImageView> ImageView::withImage(std::shared_ptr<Image> image) {
    Rect frame;
    // A null image keeps the default frame, and the view is still created.
    if (image) frame.size = image->size();
    auto v = std::make_shared<ImageView>(frame);
    v->setImage(std::move(image));
    return v;
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    if (!assignIfChanged(image_, std::move(image))) return;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
    if (!assignIfChanged(highlightedImage_, std::move(image))) return;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    setNeedsDisplay();
}

std::shared_ptr<Image> ImageView::shownImage() const {
    // Without a highlighted image the normal one stays, so highlighting alone does not blank the
    // view.
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size) const {
    auto img = shownImage();
    return img ? img->size() : Size{};
}

void ImageView::drawRect(Graphics& g, const Rect&) {
    if (auto img = shownImage()) g.drawImage(*img, bounds());
}

bool ImageView::drawRectFaded(Graphics& g, const Rect&, double alpha) {
    // Alpha goes into the image draw itself; the result is true even with no image.
    if (auto img = shownImage()) g.drawImage(*img, bounds(), alpha);
    return true;
}

}  // namespace pf
