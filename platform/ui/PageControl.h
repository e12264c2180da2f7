#pragma once

#include <memory>

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

namespace pf {

// A row of dots, one a page, the current one bright. A tap left of the current dot goes a page
// back, right of it a page on, and sends ValueChanged. Main thread only.
class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(const Rect& frame);
    static std::shared_ptr<PageControl> withFrame(const Rect& frame) {
        return std::make_shared<PageControl>(frame);
    }

    std::string className() const override { return "PageControl"; }

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int n);
    // Clamped to the pages; from code it sends nothing.
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    // With one page or none, nothing is drawn and nothing is touched.
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool h);
    // Images in place of the drawn dots, for pages with their own look.
    const std::shared_ptr<Image>& dotImage() const { return dotImage_; }
    void setDotImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& currentDotImage() const { return currentDotImage_; }
    void setCurrentDotImage(std::shared_ptr<Image> image);
    const Color& pageIndicatorTintColor() const { return dotColor_; }
    void setPageIndicatorTintColor(const Color& c);
    const Color& currentPageIndicatorTintColor() const { return currentDotColor_; }
    void setCurrentPageIndicatorTintColor(const Color& c);

    // One view a dot, left to right; a page may give each its own image (a dot view without one
    // shows the drawn dot).
    const std::vector<std::shared_ptr<ImageView>>& dotViews() const { return dotViews_; }
    // Puts the dot images on the dot views for the current page.
    void updateDotViews();

    bool isShowingDots() const { return !(hidesForSinglePage_ && numberOfPages_ <= 1); }
    // The dot of a page, in the bounds, centred as a row.
    Rect rectForDotAtIndex(int index) const;
    Size sizeForNumberOfPages(int pages) const;

    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;

    Size sizeThatFits(Size) const override { return sizeForNumberOfPages(numberOfPages_); }
    std::shared_ptr<View> hitTest(Point p) override;
    void layoutSubviews() override;
    void endTrackingWithTouch_withEvent(const Touch* touch, const TouchEvent* event) override;
    void drawRect(Graphics& g, const Rect& rect) override;

private:
    Size dotSize() const;

    std::vector<std::shared_ptr<ImageView>> dotViews_;
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    std::shared_ptr<Image> dotImage_;
    std::shared_ptr<Image> currentDotImage_;
    Color dotColor_ = Color::white(1, 0.3);
    Color currentDotColor_ = Color::white(1);
};

}  // namespace pf
