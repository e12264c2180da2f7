#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class ZkTabSegmentView;

// Told when the other tab is selected.
class ZkTabSegmentViewDelegate {
public:
    virtual ~ZkTabSegmentViewDelegate() = default;
    virtual void segment_changedFrom_to(ZkTabSegmentView& segmentView, int from, int to) = 0;
};

// A switch of two tabs drawn as pictures, each half of the view wide; exactly one is selected.
// The back picture shows through the selected tab, the other tab has its own picture. A tab
// selects on touch up inside. Main thread only.
class ZkTabSegmentView : public pf::View {
public:
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;

    explicit ZkTabSegmentView(const pf::Rect& frame = {});
    ~ZkTabSegmentView() override;
    static std::shared_ptr<ZkTabSegmentView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkTabSegmentView"; }

    // The left and the right tab's titles; ends on the left tab, telling the delegate as a touch
    // would (also when the left tab was selected already).
    void setTitles(const std::vector<std::string>& titles);
    // Selects the tab as a touch would; indexes other than 0 and 1 do nothing.
    void setSelectIndex(int index);
    int focusIndex() const { return focusIndex_; }

    // The touch-up-inside action of both tabs.
    void buttonPressed(pf::Button& button);

    // Not retained.
    std::weak_ptr<ZkTabSegmentViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkTabSegmentViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<pf::ImageView>& backImageView() const { return backImageView_; }
    const std::shared_ptr<pf::Image>& leftTabImage() const { return leftTabImage_; }
    const std::shared_ptr<pf::Image>& rightTabImage() const { return rightTabImage_; }
    const pf::Color& normalColor() const { return normalColor_; }
    const pf::Color& highColor() const { return highColor_; }
    const std::shared_ptr<pf::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<pf::Button>& rightButton() const { return rightButton_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ImageView> backImageView_;
    std::shared_ptr<pf::Image> leftTabImage_;
    std::shared_ptr<pf::Image> rightTabImage_;
    pf::Color normalColor_ = pf::Color::black();
    pf::Color highColor_ = pf::Color::white(1);
    std::shared_ptr<pf::Button> leftButton_;
    std::shared_ptr<pf::Button> rightButton_;
    int focusIndex_ = kLeft;
    std::weak_ptr<ZkTabSegmentViewDelegate> delegate_;
};
