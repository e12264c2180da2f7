#pragma once

#include <memory>

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace pf {

// Shows an image scaled to fill its bounds, or its highlighted image while highlighted. Clear
// and not touchable by default. Main thread only.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Sized to the image, at the origin.
    static std::shared_ptr<ImageView> withImage(std::shared_ptr<Image> image);
    static std::shared_ptr<ImageView> withFrame(const Rect& frame) {
        return std::make_shared<ImageView>(frame);
    }

    std::string className() const override { return "ImageView"; }

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);
    // The image drawn now.
    std::shared_ptr<Image> shownImage() const;

    Size sizeThatFits(Size size) const override;
    void drawRect(Graphics& g, const Rect& rect) override;
    // The image alone: a subclass that draws more overrides this too.
    bool drawRectFaded(Graphics& g, const Rect& rect, double alpha) override;

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
};

}  // namespace pf
