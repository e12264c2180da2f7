#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "charts/ZkTimeSection.h"
#include "charts/ZkTrendSTDPoint.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "quote/ZkAnsLeadData.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkAnsTrendData.h"

namespace pf {
class Graphics;
}
class ZkBaseRealtimeData;
class ZkStockBasicInfo;
class ZkStockOtherData;

// The intraday trend of one security: its trading day laid out in time sections, one point per
// minute built from trend answers, lead answers and pushes, the scale factors of the vertical
// range, and the drawing layers of the chart. Prices are thousandths of the price unit. Main
// thread only.
class ZkTrendDataPacket {
public:
    using DrawValue = std::variant<pf::Color, std::shared_ptr<pf::Image>, double>;
    // An answer kept back until the base price is known.
    using StoredAnswer =
        std::variant<std::monostate, std::vector<ZkPricevolItme>, std::vector<ZkStockLeadData>>;

    ZkTrendDataPacket();

    // --- Security and sections ----------------------------------------------------------------
    const std::shared_ptr<ZkStockBasicInfo>& stockInfo() const { return stockInfo_; }
    // Builds the sections of a new code type, takes the security, empties the data (a kept answer
    // of the old security goes too) and takes the previous close as the base price when none is
    // held. The same security again only fills a missing base price, which shows a kept answer.
    void setStockInfo(std::shared_ptr<ZkStockBasicInfo> info);
    // 09:30-11:30 and 13:00-15:00 in four sections, 241 offsets.
    void generateDefautlTimeSection();
    // The sections of a day of sessions (UTC+8 minutes, in trading order). Two sessions of a
    // non-future are cut an hour after each open; a session that ends before it opens runs past
    // midnight, and a session that opens before the one before it ended belongs to the next
    // calendar day, so both are moved on by whole days.
    static ZkTimeSectionList sectionsOfSessions(const std::vector<ZkSecuTimeType>& sessions,
                                                bool future);

    const ZkTimeSectionList& canvasTimes() const { return canvasTimes_; }
    void setCanvasTimes(const ZkTimeSectionList& sections);
    int canvasTotalTime() const { return canvasTotalTime_; }
    const ZkTimeSectionList& dataTimes() const { return dataTimes_; }
    int dataTotalTime() const { return dataTotalTime_; }

    void setUseCanvaseToDraw(bool on) { useCanvasToDraw_ = on; }
    bool useCanvasToDraw() const { return useCanvasToDraw_; }
    void setCalculateFatorWithAvgPrice(bool on) { calculateFatorWithAvgPrice_ = on; }
    // The flag set and a common axis of at least one offset.
    bool commonAxisInUse() const { return useCanvasToDraw_ && canvasTotalTime_ >= 1; }

    int32_t basePrice() const { return basePrice_; }
    // A base price above 0 also loads an answer kept back for it.
    void setBasePrice(int32_t price);
    float canvasScaleFactor() const { return canvasScaleFactor_; }
    void setCanvasScaleFactor(float f) { canvasScaleFactor_ = f; }
    float dataScaleFactor() const { return dataScaleFactor_; }
    float dataScaleFactor2() const { return dataScaleFactor2_; }
    int32_t maxVolume() const { return maxVolume_; }
    const std::array<double, 2>& lastTwoMoney() const { return lastTwoMoney_; }
    const std::array<int32_t, 2>& lastTwoTotal() const { return lastTwoTotal_; }
    const StoredAnswer& storageArray() const { return storageArray_; }
    void setStorageArray(StoredAnswer answer) { storageArray_ = std::move(answer); }

    // --- Data ---------------------------------------------------------------------------------
    void clearData();
    // Kept back while the base price is unknown, loaded otherwise.
    void updateWithAnsTrendDatas(const std::vector<ZkPricevolItme>& items);
    void updateWithLeadTrendDatas(const std::vector<ZkStockLeadData>& items);
    // Loads the kept answer once the base price is known.
    void refreshData();
    void loadPointsForAnsTrendDatas(const std::vector<ZkPricevolItme>& items);
    void loadPointsForLeadTrendDatas(const std::vector<ZkStockLeadData>& items);
    // Merges one pushed record into the last minute or a new one; false when it cannot be merged
    // (a price or total of 0, a minute that skips ahead or lies behind).
    bool updateWithRealTimeData_andOtherData(const ZkBaseRealtimeData* record,
                                             const ZkStockOtherData* other);
    void checkTheScaleFator();
    void checkTheMaxVolume();

    int pointCount() const { return static_cast<int>(pointsArray_.size()); }
    const std::vector<ZkTrendSTDPoint>& points() const { return pointsArray_; }
    std::shared_ptr<ZkTrendSTDPoint> lastPointCopy() const;
    std::shared_ptr<ZkTrendSTDPoint> pointCopyOfIndex(int index) const;
    // The point under x in a chart `width` wide: -1 without points, clamped to the last point.
    int indexOfLocOffset_inWidth(float x, float width) const;
    // The x of a point; 0 for a negative index, the width past the axis.
    float locOffsetOfIndex_inWidth(int index, float width) const;

    // --- Colours ------------------------------------------------------------------------------
    // The stored colour, white when absent.
    pf::Color colorForKey(const std::string& key) const;
    // The stored size, 12 when absent.
    float fontPointSizeForKey(const std::string& key) const;
    std::shared_ptr<pf::Image> imageForKey(const std::string& key) const;
    std::map<std::string, DrawValue>& drawDictionary() { return drawDictionary_; }

    // --- Layers -------------------------------------------------------------------------------
    void drawNewPriceGradientInRect_context(const pf::Rect& r, pf::Graphics& g);
    void createNewPricePathInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawTrendChartInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawAvgPriceCurveInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawNewPriceCurveInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawOverlayCurveInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawVolumeChartInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawTimeLineInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawTimeCalInRect_context(const pf::Rect& r, pf::Graphics& g);
    void drawPriceCalInRect_withRowNumber_alignment_context(const pf::Rect& r, int rows,
                                                            int alignment, pf::Graphics& g);
    void drawVolumeCalInRect_withRowNumber_alignment_context(const pf::Rect& r, int rows,
                                                             int alignment, pf::Graphics& g);
    void drawLineOfIndex_InRect_context(int index, const pf::Rect& r, pf::Graphics& g);
    void drawNewPricePointOfIndex_InRect_context(int index, const pf::Rect& r, pf::Graphics& g);
    void drawPriceOfIndex_InRect_context(int index, const pf::Rect& r, pf::Graphics& g);

    // "%d:%02d" of a minute, wrapping past midnight.
    static std::string timeText(int minute);

private:
    enum class Curve { NewPrice, AvgPrice, Overlay };
    void drawCurve(Curve curve, const pf::Rect& r, pf::Graphics& g);
    // A base price above 0, taken from the security when none is held; false without one.
    bool ensureBasePrice();
    // The scale factor of the price area, 0.1 for one that is near zero.
    float priceScale() const;
    // The x offset of point i and the total it is measured against.
    int axisOffsetOfPoint(int i) const;
    int axisTotal() const;
    const ZkTimeSectionList& labelSections() const;
    int labelTotal() const;
    // |price - base| / base, 0 without a base price.
    double relativeDistance(double price) const;
    void widenScale(double price);
    int32_t lotOf() const;

    std::shared_ptr<ZkStockBasicInfo> stockInfo_;
    int32_t basePrice_ = 0;
    int canvasTotalTime_ = 0;
    ZkTimeSectionList canvasTimes_;
    float canvasScaleFactor_ = 0.1f;
    int dataTotalTime_ = 241;
    ZkTimeSectionList dataTimes_;
    float dataScaleFactor_ = 0.1f;
    float dataScaleFactor2_ = 0;
    int32_t maxVolume_ = 0;
    std::array<double, 2> lastTwoMoney_{0, 0};
    std::array<int32_t, 2> lastTwoTotal_{0, 0};
    std::vector<ZkTrendSTDPoint> pointsArray_;
    StoredAnswer storageArray_;
    std::map<std::string, DrawValue> drawDictionary_;
    bool calculateFatorWithAvgPrice_ = false;
    bool useCanvasToDraw_ = false;
};
