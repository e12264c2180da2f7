#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charts/ZkChartDelegate.h"
#include "charts/ZkKlineDataPacket.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

namespace pf {
class Image;
class Timer;
}  // namespace pf

class ZkKlineView;

// The transparent touch layer over the K-line chart: the cross-hair and the figures of the
// selected bar, drags, edge presses that scroll and ask for older bars, pinches, swipes and the
// tap on the indicator area. Main thread.
class ZkKlineActiveView : public pf::View {
public:
    explicit ZkKlineActiveView(const pf::Rect& frame);
    static std::shared_ptr<ZkKlineActiveView> initWithFrame(const pf::Rect& frame) {
        return std::make_shared<ZkKlineActiveView>(frame);
    }
    ~ZkKlineActiveView() override;

    std::string className() const override { return "ZkKlineActiveView"; }
    // The six figures of the bar shown in the header row (open, high, low, close, change per
    // cent, change), then the indicator's title and labels, then the price averages.
    std::vector<std::string> accessibleTexts() const override;

    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;
    void touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesMoved(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesCancelled(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    // One tick of the edge timer.
    void edgePressEvent();
    void _resetData();

    void drawPillarInfo_withPreClose_InContext(const ZkStockCompdayDataex& bar,
                                               int32_t previousClose, pf::Graphics& g) const;
    // "MA5:10.00" and the like for each price average of a bar, "--" for one not yet defined.
    std::vector<std::string> priceMATextsOfIndex(int32_t index) const;
    // The bar's volume as the header's "成交量:" shows it, in the unit of the trend and the pane.
    std::string volumeTextOfBar(const ZkStockCompdayDataex& bar) const;
    // "VOLMA5:1.41万" and the like for each volume average of a bar.
    std::vector<std::string> volumeMATextsOfIndex(int32_t index) const;
    void drawPriceMAInfoOfIndex_inContext(int32_t index, pf::Graphics& g) const;
    void drawVolumeMAInfoOfIndex_inContext(int32_t index, pf::Graphics& g) const;
    void drawDescripions_inContext(const std::vector<std::string>& texts, pf::Graphics& g) const;
    // The averages' texts in a row from (x, y), gap points apart, each in its line's colour.
    void drawAverageTexts(const std::vector<std::string>& texts, double x, double y, double gap,
                          pf::Graphics& g) const;

    const std::shared_ptr<ZkKlineDataPacket>& dataPack() const { return dataPack_; }
    void setDataPack(std::shared_ptr<ZkKlineDataPacket> pack) { dataPack_ = std::move(pack); }
    const std::shared_ptr<pf::Timer>& delayTimer() const { return delayTimer_; }
    int32_t focusIndex() const { return focusIndex_; }
    void setFocusIndex(int32_t index) { focusIndex_ = index; }
    std::shared_ptr<ZkChartDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZkChartDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isTouchUpInside() const { return isTouchUpInside_; }

private:
    friend class ZkKlineView;
    ZkKlineView* klineView() const;
    int32_t infoIndex() const;
    // The six header figures of a bar with their colours.
    struct Figure {
        std::string text;
        pf::Color colour;
    };
    std::vector<Figure> pillarFigures(const ZkStockCompdayDataex& bar, int32_t previousClose) const;
    int32_t touchCount(const pf::TouchEvent& event) const;
    bool onScrollingEdge() const;
    bool onOldestEdge() const;
    void startEdgeTimer();
    void stopEdgeTimer();
    int32_t width() const;
    void swipeTest(const pf::TouchSet& touches, const pf::TouchEvent& event, bool& swiped);

    std::shared_ptr<ZkKlineDataPacket> dataPack_;
    int32_t focusIndex_ = -1;
    std::weak_ptr<ZkChartDelegate> delegate_;
    std::shared_ptr<pf::Image> image_;
    double timestamp_ = 0;
    pf::Point beganPoint_;
    bool isTouchUpInside_ = false;
    // The edge timer runs for a press on the oldest bar, to ask for older bars again.
    bool historyRetry_ = false;
    std::shared_ptr<pf::Timer> delayTimer_;
    float lastDistance_ = 0;
};

// The K-line chart: the model, the layout of its price, volume and indicator areas with their
// scales, and the fixed layers; the touch layer on top draws what depends on the selected bar.
// Main thread.
class ZkKlineView : public pf::View {
public:
    ZkKlineView();
    static std::shared_ptr<ZkKlineView> init();

    std::string className() const override { return "ZkKlineView"; }
    // Also frames the touch layer and gives the model the width of the areas.
    void setFrame(const pf::Rect& frame) override;
    int32_t type() const { return type_; }
    // The remainder by 13 (a negative type shows no indicator); redraws.
    void setType(int32_t type);
    void setDelegate(std::weak_ptr<ZkChartDelegate> delegate);
    // Marks the chart and its touch layer for drawing.
    void setNeedsDisplay();
    // Merges received bars; a cross-hair on the oldest bar stays on that bar, any other goes.
    void updateWithStockCompdayDatas(const std::vector<ZkStockCompdayDataex>& bars);
    const std::shared_ptr<ZkKlineDataPacket>& dataPack() const { return dataPack_; }
    void setDataPack(std::shared_ptr<ZkKlineDataPacket> pack);
    const std::shared_ptr<ZkKlineActiveView>& activeView() const { return activeView_; }

    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;
    void drawStaticText(pf::Graphics& g) const;
    // The rows + 1 labels of the price scale, top first; none without a security or a range.
    std::vector<std::string> priceScaleTexts(int32_t rows) const;
    void drawPriceCalInRect_withRowNumber_alignment_context(const pf::Rect& r, int32_t rows,
                                                            int32_t alignment,
                                                            pf::Graphics& g) const;

    // The rectangles of the layout for a view width.
    static pf::Rect priceArea(int32_t w) { return {58, 39, w - 59.0, 292}; }
    static pf::Rect priceScale() { return {1, 39, 55, 292}; }
    static pf::Rect timeScale(int32_t w) { return {58, 331, w - 59.0, 18}; }
    static pf::Rect volumeArea(int32_t w) { return {58, 367, w - 59.0, 84}; }
    static pf::Rect volumeScale() { return {1, 367, 55, 84}; }
    static pf::Rect indicatorArea(int32_t w) { return {58, 469, w - 59.0, 84}; }
    static pf::Rect indicatorScale() { return {1, 469, 55, 84}; }
    static pf::Rect pressArea(int32_t w) { return {53, 24, w - 54.0, 546}; }

private:
    std::shared_ptr<ZkKlineDataPacket> dataPack_;
    std::shared_ptr<ZkKlineActiveView> activeView_;
    int32_t type_ = 0;
    pf::Color boundClr_;
};
