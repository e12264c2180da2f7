#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

// The dots under the right-hand column: which of its columns are in view, as a run of one or more
// highlighted dots. Main thread.
class ZkQuotePageControl : public pf::View {
public:
    explicit ZkQuotePageControl(const pf::Rect& frame = {});
    static std::shared_ptr<ZkQuotePageControl> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkQuotePageControl>(frame);
    }
    std::string className() const override { return "ZkQuotePageControl"; }

    int32_t totalPoints() const { return static_cast<int32_t>(objectArray_.size()); }
    void setTotalPoints(int32_t count);
    int32_t highlightedIndex() const { return highlightedIndex_; }
    void setHighlightedIndex(int32_t index);
    int32_t numberOfHighlighted() const { return numberOfHighlighted_; }
    void setNumberOfHighlighted(int32_t count);
    const std::vector<std::shared_ptr<pf::ImageView>>& dots() const { return objectArray_; }

    void layoutSubviews() override;

private:
    void refresh();

    std::shared_ptr<pf::Image> normalImage_;
    std::shared_ptr<pf::Image> highlightedImage_;
    std::vector<std::shared_ptr<pf::ImageView>> objectArray_;
    int32_t highlightedIndex_ = 0;
    int32_t numberOfHighlighted_ = 1;
};
