#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class ZkSimpleSegmentView;

// Told when a press selects another segment.
class ZkSimpleSegmentDelegate {
public:
    virtual ~ZkSimpleSegmentDelegate() = default;
    virtual void segment_changedFrom_to(ZkSimpleSegmentView& segmentView, int from, int to) = 0;
};

// A bar of equal-width text segments drawn with images: the bar's background, a highlight behind
// the selected segment that depends on where it sits (left end, middle, right end), and thin
// separators between segments. A segment selects on touch down. Main thread only.
class ZkSimpleSegmentView : public pf::View {
public:
    static constexpr double kTitleFontSize = 16;

    explicit ZkSimpleSegmentView(const pf::Rect& frame = {});
    ~ZkSimpleSegmentView() override;
    static std::shared_ptr<ZkSimpleSegmentView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkSimpleSegmentView>(frame);
    }

    std::string className() const override { return "ZkSimpleSegmentView"; }

    // The highlight image of segment i of n.
    static std::shared_ptr<pf::Image> highImageForPosition(int i, int n);

    // Made on first use, behind all other children.
    const std::shared_ptr<pf::ImageView>& backImageView();
    const std::vector<std::shared_ptr<pf::Button>>& segments() const { return segments_; }
    const std::vector<std::shared_ptr<pf::ImageView>>& separators() const { return separators_; }

    // One segment per title, each titled in the normal colour.
    void setTitles(const std::vector<std::string>& titles);
    // Adds or removes segments at the end; existing ones keep their looks.
    void setSegmentNumber(int n);

    // A plain store: restyles nothing.
    int focusIndex() const { return focusIndex_; }
    void setFocusIndex(int index) { focusIndex_ = index; }

    const std::shared_ptr<pf::Image>& normalImage() const { return normalImage_; }
    const std::shared_ptr<pf::Image>& highImage() const { return highImage_; }
    void setHighImage(std::shared_ptr<pf::Image> image) { highImage_ = std::move(image); }
    // Kept for callers; the view does not draw them.
    const std::shared_ptr<pf::Image>& leftHighImage() const { return leftHighImage_; }
    void setLeftHighImage(std::shared_ptr<pf::Image> image) { leftHighImage_ = std::move(image); }
    const std::shared_ptr<pf::Image>& rightHighImage() const { return rightHighImage_; }
    void setRightHighImage(std::shared_ptr<pf::Image> image) { rightHighImage_ = std::move(image); }
    const std::shared_ptr<pf::Image>& separatorImage() const { return separatorImage_; }
    void setSeparatorImage(std::shared_ptr<pf::Image> image) { separatorImage_ = std::move(image); }
    const pf::Color& normalColor() const { return normalColor_; }
    void setNormalColor(const pf::Color& color) { normalColor_ = color; }
    const pf::Color& highColor() const { return highColor_; }
    void setHighColor(const pf::Color& color) { highColor_ = color; }

    // Not retained.
    std::weak_ptr<ZkSimpleSegmentDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkSimpleSegmentDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The touch-down action of every segment: selects it and tells the delegate.
    void buttonPressed(pf::Button& button);

    void layoutSubviews() override;

private:
    void showSelected(pf::Button& button);
    void showUnselected(pf::Button& button);

    std::shared_ptr<pf::ImageView> backImageView_;
    std::shared_ptr<pf::Image> normalImage_;
    std::shared_ptr<pf::Image> separatorImage_;
    std::shared_ptr<pf::Image> highImage_;
    std::shared_ptr<pf::Image> leftHighImage_;
    std::shared_ptr<pf::Image> rightHighImage_;
    pf::Color normalColor_;
    pf::Color highColor_;
    std::vector<std::shared_ptr<pf::Button>> segments_;
    std::vector<std::shared_ptr<pf::ImageView>> separators_;
    int focusIndex_ = 0;
    std::weak_ptr<ZkSimpleSegmentDelegate> delegate_;
};
