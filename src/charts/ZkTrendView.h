#pragma once

#include <memory>
#include <string>
#include <vector>

#include "charts/ZkChartDelegate.h"
#include "charts/ZkTrendDataPacket.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

// The transparent touch layer over the trend chart: it keeps the cross-hair, draws it with the
// minute information box, and reports fast horizontal swipes to the chart delegate. Main thread.
class ZkTrendActiveView : public pf::View {
public:
    static constexpr double kChartLeft = 58;
    // A swipe faster than this (points per second) goes to the delegate.
    static constexpr int kSwipeSpeed = 600;
    // A finger held longer than this (seconds) shows the cross-hair.
    static constexpr double kHoldTime = 0.15;

    explicit ZkTrendActiveView(const pf::Rect& frame = {});
    std::string className() const override { return "ZkTrendActiveView"; }

    const std::shared_ptr<ZkTrendDataPacket>& dataPack() const { return dataPack_; }
    void setDataPack(std::shared_ptr<ZkTrendDataPacket> pack) { dataPack_ = std::move(pack); }
    std::weak_ptr<ZkChartDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkChartDelegate> d) { delegate_ = std::move(d); }
    int focusIndex() const { return focusIndex_; }
    void setFocusIndex(int index) { focusIndex_ = index; }

    void _resetData();

    // The five figures of the minute information box for a point: latest, change in per cent,
    // average, change and volume; "--" where one cannot be formed.
    std::vector<std::string> minuteInfoTexts(const ZkTrendSTDPoint& p) const;
    // The figures the box shows now (the cross-hair's minute, else the last one).
    std::vector<std::string> accessibleTexts() const override;

    void touchesBegan(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesMoved(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) override;
    void touchesCancelled(const pf::TouchSet& touches, const pf::TouchEvent& event) override;

    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;
    void drawMinuteInfo_InContext(const ZkTrendSTDPoint& p, pf::Graphics& g);

private:
    double width() const;
    pf::Rect touchArea() const;
    // Reports a fast swipe; true when the delegate took it.
    bool reportSwipe(const pf::Point& at, double time);
    std::shared_ptr<ZkTrendSTDPoint> shownPoint() const;

    std::shared_ptr<ZkTrendDataPacket> dataPack_;
    int focusIndex_ = -1;
    std::weak_ptr<ZkChartDelegate> delegate_;
    std::shared_ptr<pf::Image> image_;
    pf::Color focusTimeBackClr_;
    double timestamp_ = 0;
    pf::Point beganPoint_;
    bool isTouchUpInside_ = false;
};

// The intraday trend chart: price and volume areas with their scales and time labels, drawn from
// its packet's layers, optionally with an overlay security on a common time axis; the touch layer
// on top keeps the cross-hair. Main thread only.
class ZkTrendView : public pf::View {
public:
    explicit ZkTrendView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTrendView> initWithFrame(const pf::Rect& frame = {}) {
        return std::make_shared<ZkTrendView>(frame);
    }
    std::string className() const override { return "ZkTrendView"; }

    void setFrame(const pf::Rect& frame) override;
    // Marks the touch layer as well (it covers the chart).
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const pf::Rect& rect);
    void setDelegate(std::weak_ptr<ZkChartDelegate> delegate);

    const std::shared_ptr<ZkTrendDataPacket>& dataPack() const { return dataPack_; }
    // A new packet takes the overlay's common axis, or its own without an overlay.
    void setDataPack(std::shared_ptr<ZkTrendDataPacket> pack);
    // The shown security, handed to the packet: its sections change with the security's kind,
    // so the common axis of an overlay is built again from both; drawn again.
    void setStockInfo(std::shared_ptr<ZkStockBasicInfo> info);
    const std::shared_ptr<ZkTrendDataPacket>& overlayPack() const { return overlayPack_; }
    // Switches the common time axis on with a packet, off without one.
    void setOverlayPack(std::shared_ptr<ZkTrendDataPacket> pack);
    const std::shared_ptr<ZkTrendActiveView>& activeView() const { return activeView_; }

    // The union of both packets' sections, handed to both.
    void calcCanvasParams();
    // The larger scale factor of the two packets, shared by both.
    void calcScaleFator();
    // The common axis of two section lists (a section starting at 0 counts as not yet started).
    static ZkTimeSectionList unionOfSections(const ZkTimeSectionList& a,
                                             const ZkTimeSectionList& b);

    void updateWithAnsTrendDatas(const std::vector<ZkPricevolItme>& items);
    void updateWithLeadTrendDatas(const std::vector<ZkStockLeadData>& items);
    // A pushed record merged into the packet (false when it cannot be), the scale shared again
    // and the chart drawn again where the push changed it: where the scales and axes stay, the
    // minutes from the one before the first changed to the last and the minute's figures above
    // the chart; all of it otherwise.
    bool updateWithRealTimeData_andOtherData(const ZkBaseRealtimeData* record,
                                             const ZkStockOtherData* other);
    void clearFocus();

    void drawStaticText(pf::Graphics& g);
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;

private:
    std::shared_ptr<ZkTrendDataPacket> dataPack_;
    std::shared_ptr<ZkTrendDataPacket> overlayPack_;
    std::shared_ptr<ZkTrendActiveView> activeView_;
    pf::Color chartBackClr_;
    pf::Color boundClr_;
    pf::Color sepLineClr_;
};
