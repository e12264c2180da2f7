#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZkMarqueeView;

// A view the marquee rolls in: it shows one item.
class ZkMarqueeRollView {
public:
    virtual ~ZkMarqueeRollView() = default;
    virtual void setMarqueeContent(const std::shared_ptr<pf::Object>& item) = 0;
};

// Told of a tap on the marquee, with the item on show.
class ZkMarqueeViewDelegate {
public:
    virtual ~ZkMarqueeViewDelegate() = default;
    virtual void marquee_didSelectWithItem(ZkMarqueeView& marquee,
                                           const std::shared_ptr<pf::Object>& item) = 0;
};

// A strip that shows its items one at a time and rolls the next one in on a timer, pushing the
// current one out to the left; a small set of roll views is reused in turn. Main thread only.
class ZkMarqueeView : public pf::View {
public:
    static constexpr double kDuration = 6.0;
    static constexpr double kAnimationDuration = 4.0;
    static constexpr const char* kAnimationId = "marqueeAnimation";

    explicit ZkMarqueeView(const pf::Rect& frame);
    ~ZkMarqueeView() override;
    static std::shared_ptr<ZkMarqueeView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkMarqueeView>(frame);
    }
    std::string className() const override { return "ZkMarqueeView"; }

    std::weak_ptr<ZkMarqueeViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkMarqueeViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<pf::Timer>& timer() const { return timer_; }
    void setTimer(const std::shared_ptr<pf::Timer>& timer);
    void addRollView(const std::shared_ptr<pf::View>& view);
    void loadItemsWithArray(const std::vector<std::shared_ptr<pf::Object>>& items);
    void beginRoll();
    void endRoll();
    void rollToNextItem(pf::Timer* timer);
    void animationDidStop_finished_context(const std::string& animationId, bool finished,
                                           const pf::Value& context);
    void _resetStatus();
    void touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) override;

    const std::vector<std::shared_ptr<pf::View>>& viewArray() const { return viewArray_; }
    const std::vector<std::shared_ptr<pf::Object>>& itemArray() const { return itemArray_; }
    double duration() const { return duration_; }
    int32_t viewIndex() const { return viewIndex_; }
    int32_t focusIndex() const { return focusIndex_; }
    int32_t direction() const { return direction_; }

private:
    std::shared_ptr<pf::Timer> timer_;
    std::vector<std::shared_ptr<pf::View>> viewArray_;
    std::vector<std::shared_ptr<pf::Object>> itemArray_;
    double duration_ = kDuration;
    int32_t viewIndex_ = 0;
    int32_t focusIndex_ = 0;
    int32_t direction_ = 1;
    std::weak_ptr<ZkMarqueeViewDelegate> delegate_;
};

// The news marquee's roll view: one centred line of white text, the item's title.
class ZkInfoMarqueeItemView : public pf::View, public ZkMarqueeRollView {
public:
    explicit ZkInfoMarqueeItemView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkInfoMarqueeItemView> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkInfoMarqueeItemView>(frame);
    }
    std::string className() const override { return "ZkInfoMarqueeItemView"; }
    void setFrame(const pf::Rect& frame) override;
    void setMarqueeContent(const std::shared_ptr<pf::Object>& item) override;
    const std::shared_ptr<pf::Label>& textLabel() const { return textLabel_; }

private:
    std::shared_ptr<pf::Label> textLabel_;
};
