#pragma once

#include <cfloat>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "charts/ZkIndicatrixContainer.h"
#include "platform/base/Object.h"
#include "platform/gfx/Color.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkStockBasicInfo.h"

namespace pf {
class Graphics;
class Image;
struct Rect;
}  // namespace pf

// The model of the K-line chart: the bars of one security in one period (oldest first, ascending
// by date), merged from every answer; the visible window (first bar, slot count, candle width and
// left margin in the candle area); the price and volume range of that window; the price and
// volume moving averages and the thirteen technical indicators over all bars; and the colours the
// chart draws with. Prices stay in thousandths of the price unit as received. Main thread.
class ZkKlineDataPacket : public pf::Object {
public:
    // A value of the drawing dictionary: a colour, a list of colours, an image or a size.
    using DrawObject =
        std::variant<pf::Color, std::vector<pf::Color>, std::shared_ptr<pf::Image>, float>;

    // Period codes of the K-line request.
    static constexpr int32_t kPeriodDay = 0x10;
    static constexpr int32_t kPeriodWeek = 0x80;
    static constexpr int32_t kPeriodMonth = 0x90;
    static constexpr int32_t kPeriodMinute1 = 0xC0;
    static constexpr int32_t kPeriodMinute5 = 0x30;
    static constexpr int32_t kPeriodMinute15 = 0x40;
    static constexpr int32_t kPeriodMinute30 = 0x50;
    static constexpr int32_t kPeriodMinute60 = 0x60;
    // Indicator numbers, the positions in indicatrixesArary.
    enum Indicatrix : int32_t {
        kMACD,
        kRSI,
        kWR,
        kKDJ,
        kPSY,
        kBIAS,
        kASI,
        kVR,
        kBOLL,
        kOBV,
        kDMA,
        kDMI,
        kVOLZK,
        kIndicatrixCount
    };

    // 50 slots of 7 points in 404 points, no bars, the fifteen containers and the colours.
    ZkKlineDataPacket();
    static std::shared_ptr<ZkKlineDataPacket> init() {
        return std::make_shared<ZkKlineDataPacket>();
    }
    ZkKlineDataPacket(const ZkKlineDataPacket&) = delete;
    ZkKlineDataPacket& operator=(const ZkKlineDataPacket&) = delete;

    // --- Security and period ------------------------------------------------------------------
    const std::shared_ptr<ZkStockBasicInfo>& stockInfo() const { return stockInfo_; }
    // Another security empties the model; the same object again changes nothing.
    void setStockInfo(std::shared_ptr<ZkStockBasicInfo> info);
    // Removes the bars and resets the range; the containers keep their values until the next
    // update.
    void clear();
    int32_t period() const { return period_; }
    // Another code removes the bars; the same code changes nothing.
    void setPeriod(int32_t period);
    static bool isMinutePeriod(int32_t period);

    // --- Bars -----------------------------------------------------------------------------------
    // Merges the bars, recomputes every indicator and keeps the same bars in view (the newest
    // when the model was empty). Returns the number of bars gained.
    int32_t updateWithStockCompdayDatas(const std::vector<ZkStockCompdayDataex>& bars);
    // The merge step alone; bars are expected in ascending date order.
    void combineDataWithStockCompdayDatas(const std::vector<ZkStockCompdayDataex>& bars);
    const std::vector<ZkStockCompdayDataex>& klineDayDatas() const { return klineDayDatas_; }
    int32_t pointCount() const { return static_cast<int32_t>(klineDayDatas_.size()); }
    // The bar at index with the close of the bar before it (0 for the first bar); none, and
    // previousClose untouched, outside the bars.
    std::optional<ZkStockCompdayDataex> objectAtIndex_withPreClosePrice(
        int32_t index, uint32_t& previousClose) const;
    // Minute periods: YYMMDDhhmm; date periods: the date's digits.
    std::string timeOfData(const ZkStockCompdayDataex& bar) const;
    // "" outside the bars.
    std::string timeOfIndex(int32_t index) const;
    // The title and labels of indicator number indicatrix at bar index; nothing for a number
    // outside 0..12.
    std::vector<std::string> descriptionOfIndex_withIndicatrix(int32_t index,
                                                               int32_t indicatrix) const;

    // --- Indicators -----------------------------------------------------------------------------
    // Fills all fifteen containers over all bars, reading their parameters anew.
    void calculateIndicatrixesValues();
    const std::shared_ptr<ZkIndicatrixContainer>& priceMAIndicatrix() const {
        return priceMAIndicatrix_;
    }
    const std::shared_ptr<ZkIndicatrixContainer>& volumeMAIndicatrix() const {
        return volumeMAIndicatrix_;
    }
    const std::vector<std::shared_ptr<ZkIndicatrixContainer>>& indicatrixesArary() const {
        return indicatrixesArary_;
    }

    // --- Window and geometry --------------------------------------------------------------------
    int32_t totalWidth() const { return totalWidth_; }
    int32_t pillarWidth() const { return pillarWidth_; }
    int32_t pillarCount() const { return pillarCount_; }
    int32_t leftOffset() const { return leftOffset_; }
    int32_t baseIndex() const { return baseIndex_; }
    // Both widths at once; the first bar stays.
    void setPillarWidth_withTotalWidth(int32_t width, int32_t total);
    // A new area width keeps the bar at the right edge where it is; below 1 is ignored.
    void setTotalWidth(int32_t total);
    // A new candle width (made odd, at least 1) keeps the first bar unless the window would run
    // past the bars.
    void setPillarWidth(int32_t width);
    // Moves the window by length bars (negative: older); refused when it would leave the bars.
    void datMoveByLength(int32_t length);
    // The bar under x in the candle area; -1 without bars.
    int32_t indexOfLocOffset(float x) const;
    // The centre x of a bar's slot; -1 outside the window.
    float locOffsetOfIndex(int32_t index) const;
    // The price and volume range and the highest and lowest bar of the window.
    void checkPriceAndVolumeRange();
    float maxPrice() const { return maxPrice_; }
    float minPrice() const { return minPrice_; }
    float maxVolume() const { return maxVolume_; }
    int32_t maxIndex() const { return maxIndex_; }
    int32_t minIndex() const { return minIndex_; }
    // The value range of the indicator drawn last (written by the indicator drawing).
    float upLimit() const { return upLimit_; }
    float downLimit() const { return downLimit_; }
    void setUpLimit(float v) { upLimit_ = v; }
    void setDownLimit(float v) { downLimit_ = v; }

    // --- Drawing layers (each saves and restores the graphics state it changes) ----------------
    // Candles of the visible bars, then the marks of the highest high and the lowest low.
    void drawDayDatasInRect_context(const pf::Rect& r, pf::Graphics& g) const;
    void drawVolumeChartInRect_context(const pf::Rect& r, pf::Graphics& g) const;
    void drawPriceMACurvesInRect_context(const pf::Rect& r, pf::Graphics& g) const;
    void drawVolumeMACurvesInRect_context(const pf::Rect& r, pf::Graphics& g) const;
    // The indicator of number type (BOLL over the candles, VOL-ZK over the volume bars); stores
    // the range of its values in upLimit and downLimit.
    void drawIndicatrix_InRect_context(int32_t type, const pf::Rect& r, pf::Graphics& g);
    void drawIndicatrixData_inRect_context(const ZkIndicatrixContainer& container,
                                           const pf::Rect& r, pf::Graphics& g);
    void drawMACDDataInRect_context(const pf::Rect& r, pf::Graphics& g);
    // Alignment 0 left, 1 centred, anything else right.
    void drawVolumeCalInRect_withRowNumber_alignment_context(const pf::Rect& r, int32_t rows,
                                                             int32_t alignment,
                                                             pf::Graphics& g) const;
    void drawIndicatrixCalInRect_withRowNumber_alignment_context(const pf::Rect& r, int32_t rows,
                                                                 int32_t alignment,
                                                                 pf::Graphics& g) const;
    void drawTimeCalInRect_context(const pf::Rect& r, pf::Graphics& g) const;
    // The cross-hair through a bar of the window; nothing for a bar outside it.
    void drawLineOfIndex_InRect_context(int32_t index, const pf::Rect& r, pf::Graphics& g) const;
    void drawPriceLineOfIndex_InRect_context(int32_t index, const pf::Rect& r,
                                             pf::Graphics& g) const;
    void drawPriceOfIndex_InRect_context(int32_t index, const pf::Rect& r, pf::Graphics& g) const;

    // --- Colours and fonts ----------------------------------------------------------------------
    const std::map<std::string, DrawObject>& drawDictionary() const { return drawDictionary_; }
    const DrawObject* objectForKey(const std::string& key) const;
    // White when absent (or not a colour).
    pf::Color colorForKey(const std::string& key) const;
    // Colour n of the line colours; white past the list.
    pf::Color indexColorOfNumber(int32_t n) const;
    // 12 when absent.
    float fontPointSizeForKey(const std::string& key) const;

private:
    void recomputeSlots();
    bool visible(int64_t index) const;
    void drawMark(int32_t index, bool high, const pf::Rect& r, pf::Graphics& g) const;
    // The average curves of a container over the window, each from the bar its period fills.
    void drawAverageCurves(const ZkIndicatrixContainer& c, const pf::Rect& r, pf::Graphics& g,
                           const std::function<double(double)>& rowOf) const;
    // One line of a container as a curve from bar `first` to the window's end.
    void drawCurve(const ZkIndicatrixContainer& c, size_t line, int64_t first, const pf::Rect& r,
                   pf::Graphics& g, const std::function<double(double)>& rowOf) const;
    void drawLines(const ZkIndicatrixContainer& container, size_t lines, float up, float down,
                   const pf::Rect& r, pf::Graphics& g) const;
    void drawCalLabels(const pf::Rect& r, int32_t rows, int32_t alignment, bool volume,
                       pf::Graphics& g) const;
    void fillDrawDictionary();

    int32_t totalWidth_ = 0;
    int32_t pillarWidth_ = 1;
    int32_t pillarCount_ = 0;
    int32_t leftOffset_ = 0;
    int32_t baseIndex_ = 0;
    int32_t period_ = 0;
    float maxPrice_ = 0;
    float minPrice_ = FLT_MAX;
    float maxVolume_ = 0;
    float upLimit_ = 0;
    float downLimit_ = 0;
    int32_t maxIndex_ = -1;
    int32_t minIndex_ = -1;
    std::shared_ptr<ZkStockBasicInfo> stockInfo_;
    std::vector<ZkStockCompdayDataex> klineDayDatas_;
    std::shared_ptr<ZkIndicatrixContainer> priceMAIndicatrix_;
    std::shared_ptr<ZkIndicatrixContainer> volumeMAIndicatrix_;
    std::vector<std::shared_ptr<ZkIndicatrixContainer>> indicatrixesArary_;
    std::map<std::string, DrawObject> drawDictionary_;
};
