/*
 * Turns trend answers, lead answers and pushed records into a list of minute points, together with
 * the scale factors and the largest volume. A security brings the sections of its type and, when
 * none is held, the base price. Answers that arrive before the base price wait in a single slot
 * until setBasePrice releases them through refreshData. The loaders rebuild the whole list; a push
 * then changes the last minute or appends the next one, relying on the running totals kept for the
 * last two minutes. Lookups between x and point index go through the section lists when the common
 * axis is used.
 */
#include "charts/ZkTrendDataPacket.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/ZkDrawToolkit.h"
#include "config/ZkConfigration.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockOtherData.h"

namespace {

const ZkTimeSectionList& defaultStockSections() {
    static const ZkTimeSectionList sections = {ZkTimeSection::initWithStart_andEnd(570, 630),
                                               ZkTimeSection::initWithStart_andEnd(630, 690),
                                               ZkTimeSection::initWithStart_andEnd(780, 840),
                                               ZkTimeSection::initWithStart_andEnd(840, 900)};
    return sections;
}

const ZkTimeSectionList& defaultFuturesSections() {
    static const ZkTimeSectionList sections = {ZkTimeSection::initWithStart_andEnd(555, 630),
                                               ZkTimeSection::initWithStart_andEnd(630, 690),
                                               ZkTimeSection::initWithStart_andEnd(780, 840),
                                               ZkTimeSection::initWithStart_andEnd(840, 900)};
    return sections;
}

}  // namespace

ZkTrendDataPacket::ZkTrendDataPacket() {
    pointsArray_.reserve(10);
    canvasTimes_.reserve(4);
    dataTimes_.reserve(4);
    auto hex = [](const char* text) { return ZkDrawToolkit::uiColorFromString(text); };
    // These are starting values: drawDictionary() hands out the map itself, so a caller can
    // replace entries. Each getter reads just one kind of value, so an entry must be stored with
    // the type its getter expects.
    drawDictionary_ = {
        {"KeyForClrPriceRise", hex("#cd2a3c")},
        {"KeyForClrPriceStable", pf::Color::white(1)},
        {"KeyForClrPriceFall", hex("#50b550")},
        {"KeyForClrVolumeSide", hex("#f9e775")},
        {"KeyForClrNewPriceCurve", hex("#a7c2dc")},
        {"KeyForClrAvgPriceCurve", hex("#f0e078")},
        {"KeyForClrVolumeRise", hex("#ccad00")},
        {"KeyForClrVolumeFall", hex("#28abcc")},
        {"KeyForClrBounds", hex("#292929")},
        {"KeyForClrTimeCalc", hex("#5c606a")},
        {"KeyForClrFocusLine", hex("#949494")},
        {"KeyForClrGradientTop", pf::Color::rgba(43 / 255.0, 90 / 255.0, 119 / 255.0, 0.9)},
        {"KeyForClrGradientBottom", pf::Color::rgba(43 / 255.0, 90 / 255.0, 119 / 255.0, 0.01)},
        // The style sheet gives a magenta (#E060E0): its hue lies far from both the average's
        // yellow and the price line's pale blue, which a yellow overlay could not be told from,
        // and it stands out at more than 6:1 against the chart's near-black.
        {"KeyForClrOverlayCurve", ZkConfigration::uiColorOfCSS_forKey("qoverlay", "fc")},
    };
    // Without the image file the key stays absent and imageForKey returns null for it.
    if (auto image = ZkConfigration::getImgFile("btn_d")) {
        drawDictionary_["KeyForImagePriceBack"] = image;
    }
}

// --- Security and sections --------------------------------------------------------------------

ZkTimeSectionList ZkTrendDataPacket::sectionsOfSessions(const std::vector<ZkSecuTimeType>& sessions,
                                                        bool future) {
    ZkTimeSectionList sections;
    // With two sessions such as 570-690 and 780-900 the cut gives 570-630, 630-690, 780-840 and
    // 840-900. A session of 60 minutes or less stays whole.
    bool cut = sessions.size() == 2 && !future;
    // Two days before midnight, so that an ordinary first session is not taken for one that
    // overlaps a predecessor.
    int previousEnd = -1440 * 2;
    for (const ZkSecuTimeType& session : sessions) {
        int open = session.openTime();
        int close = session.closeTime();
        while (close < open) close += 1440;
        // Open and close move together to keep the length. After a night session 1260-150, stored
        // as 1260-1590, a session 540-690 becomes 1980-2130. A session that opens exactly at the
        // previous end is not moved.
        while (open < previousEnd) {
            open += 1440;
            close += 1440;
        }
        previousEnd = close;
        if (cut && close - open > 60) {
            sections.push_back(ZkTimeSection::initWithStart_andEnd(open, open + 60));
            sections.push_back(ZkTimeSection::initWithStart_andEnd(open + 60, close));
        } else {
            sections.push_back(ZkTimeSection::initWithStart_andEnd(open, close));
        }
    }
    return sections;
}

void ZkTrendDataPacket::setStockInfo(std::shared_ptr<ZkStockBasicInfo> info) {
    // Compares pointers, not codes: a new object for the same security also empties the data.
    if (info != stockInfo_) {
        int oldType = stockInfo_ ? stockInfo_->type() : 0;
        int newType = info ? info->type() : 0;
        // Sections depend on the type alone, so a change between securities of one type keeps
        // them.
        if (newType != oldType) {
            dataTimes_.clear();
            std::vector<ZkSecuTimeType> sessions;
            if (auto list = ZkStockInfoDataImpl::sharedManager()->getOpenCloseTime(
                    static_cast<int16_t>(newType))) {
                for (const auto& s : *list) {
                    if (s && s->isSession()) sessions.push_back(*s);
                }
            }
            bool future = info && info->future();
            // No usable session for the type: the built-in day stands in. The futures one opens at
            // 555 instead of 570, which makes 256 offsets instead of 241.
            if (sessions.empty()) {
                dataTimes_ = future ? defaultFuturesSections() : defaultStockSections();
            } else {
                dataTimes_ = sectionsOfSessions(sessions, future);
            }
            // The total has to follow every change of dataTimes_, because the x lookups divide by
            // it or multiply with it.
            dataTotalTime_ = ZkTimeSection::totalTimeOfSections(dataTimes_);
        }
        stockInfo_ = std::move(info);
        // Also sets the base price to 0, which is what lets the last line of this method take the
        // previous close of the new security.
        clearData();
        // An answer kept for the old security must not be drawn for the new one.
        storageArray_ = std::monostate{};
    }
    if (basePrice_ == 0 && stockInfo_) setBasePrice(stockInfo_->previousPrice());
}

void ZkTrendDataPacket::generateDefautlTimeSection() {
    dataTimes_ = defaultStockSections();
    // Four sections of 60 minutes plus 1, the same value totalTimeOfSections gives for them.
    dataTotalTime_ = 241;
}

void ZkTrendDataPacket::setCanvasTimes(const ZkTimeSectionList& sections) {
    // canvasTimes() returns a reference to this very member, so a caller may pass it back; the
    // total is worked out again either way.
    if (&sections != &canvasTimes_) canvasTimes_ = sections;
    canvasTotalTime_ = ZkTimeSection::totalTimeOfSections(canvasTimes_);
}

void ZkTrendDataPacket::setBasePrice(int32_t price) {
    basePrice_ = price;
    // Points parked while the base was unknown are shown as soon as it is.
    refreshData();
}

// --- Data -------------------------------------------------------------------------------------

void ZkTrendDataPacket::clearData() {
    pointsArray_.clear();
    lastTwoMoney_ = {0, 0};
    maxVolume_ = 0;
    // With no points to measure, both factors start at a tenth of the base price rather than 0.
    dataScaleFactor_ = canvasScaleFactor_ = 0.1f;
    // From here on answers are parked again until a base price arrives. The parked answer itself
    // is not touched; setStockInfo drops it separately.
    basePrice_ = 0;
}

void ZkTrendDataPacket::updateWithAnsTrendDatas(const std::vector<ZkPricevolItme>& items) {
    if (basePrice_ < 1) {
        // There is one slot for both kinds of answer, so a later one replaces an earlier one even
        // if the kinds differ.
        storageArray_ = items;
    } else {
        loadPointsForAnsTrendDatas(items);
    }
}

void ZkTrendDataPacket::updateWithLeadTrendDatas(const std::vector<ZkStockLeadData>& items) {
    if (basePrice_ < 1) {
        storageArray_ = items;
    } else {
        loadPointsForLeadTrendDatas(items);
    }
}

void ZkTrendDataPacket::refreshData() {
    if (basePrice_ < 1 || std::holds_alternative<std::monostate>(storageArray_)) return;
    // The slot is emptied before loading, so an answer is loaded once and a later setBasePrice
    // finds nothing to load again.
    StoredAnswer kept = std::move(storageArray_);
    storageArray_ = std::monostate{};
    if (auto* trend = std::get_if<std::vector<ZkPricevolItme>>(&kept)) {
        loadPointsForAnsTrendDatas(*trend);
    } else if (auto* lead = std::get_if<std::vector<ZkStockLeadData>>(&kept)) {
        loadPointsForLeadTrendDatas(*lead);
    }
}

int32_t ZkTrendDataPacket::lotOf() const {
    // A lot of 1 leaves totals unrounded when there is no security.
    return stockInfo_ ? stockInfo_->hand() : 1;
}

double ZkTrendDataPacket::relativeDistance(double price) const {
    if (basePrice_ <= 0) return 0;
    return std::fabs(price - basePrice_) / static_cast<float>(basePrice_);
}

void ZkTrendDataPacket::widenScale(double price) {
    // The factor can only grow here; whoever wants it to shrink must reset it first, as
    // checkTheScaleFator does. With a base of 10000, a price of 10250 raises a factor of 0.02 to
    // 0.025.
    dataScaleFactor_ = std::max(dataScaleFactor_, static_cast<float>(relativeDistance(price)));
}

namespace {

// The price of a minute whose answer carries none: the minute before, or for the first minute the
// open, else the previous close.
int32_t fallbackPrice(const std::vector<ZkTrendSTDPoint>& points, const ZkStockBasicInfo* info) {
    // Points are stored with their price already filled in, so a run of minutes without a price
    // carries the last known one forward.
    if (!points.empty()) return points.back().newPrice();
    if (!info) return 0;
    return info->openPrice() > 0 ? info->openPrice() : info->previousPrice();
}

}  // namespace

// Rebuilds the list from totals that accumulate over the day: a minute's volume is the difference
// to the total before it, and the average is the money summed so far divided by the total in whole
// lots. The position of an item is its minute offset, so the items must start at the open and
// leave no minute out.
void ZkTrendDataPacket::loadPointsForAnsTrendDatas(const std::vector<ZkPricevolItme>& items) {
    pointsArray_.clear();
    // Set directly rather than through setBasePrice, so refreshData does not run in the middle of
    // a load.
    if (basePrice_ == 0 && stockInfo_) basePrice_ = stockInfo_->previousPrice();
    dataScaleFactor_ = 0;
    lastTwoMoney_ = {0, 0};
    lastTwoTotal_ = {0, 0};
    int32_t previousTotal = 0;
    int32_t lot = lotOf();
    pointsArray_.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        int32_t raw = items[i].getNewPrice();
        int32_t total = items[i].getTotal();
        // Slot 0 holds the sum up to the previous minute and slot 1 the sum including this one. A
        // later push for the last minute starts again from slot 0.
        lastTwoMoney_[0] = lastTwoMoney_[1];
        lastTwoTotal_[0] = lastTwoTotal_[1];
        ZkTrendSTDPoint p;
        // With the default stock sections, item 0 gets 570 and item 121 gets 781, the first minute
        // after the break.
        p.setTime(ZkTimeSection::timeOfOffset_inTimeSections(static_cast<int>(i), dataTimes_));
        p.setNewPrice(raw > 0 ? raw : fallbackPrice(pointsArray_, stockInfo_.get()));
        int64_t diff = static_cast<int64_t>(total) - previousTotal;
        // A total that falls back counts as no trade instead of a negative volume.
        p.setVolume(total == 0 || diff < 0 ? 0 : static_cast<int32_t>(diff));
        lastTwoMoney_[1] = lastTwoMoney_[0] + static_cast<double>(p.volume()) * p.newPrice();
        // Before one whole lot has traded there is no average yet: the last one stands.
        double lots = static_cast<double>((total / lot) * static_cast<int64_t>(lot));
        // The division drops the odd part of a lot: a total of 1250 with a lot of 100 counts as
        // 1200. For example, 300 at 10000 and then 200 at 10100 make 5020000, and over 500 that is
        // an average of 10040.
        if (raw != 0 && p.volume() != 0 && lots > 0) {
            p.setAvgPrice(lastTwoMoney_[1] / lots);
        } else {
            p.setAvgPrice(pointsArray_.empty() ? p.newPrice() : pointsArray_.back().avgPrice());
        }
        lastTwoTotal_[1] = total;
        widenScale(p.newPrice());
        pointsArray_.push_back(p);
        previousTotal = total;
    }
    // The loop has measured prices only; this pass starts over and can take in the averages too.
    checkTheScaleFator();
    checkTheMaxVolume();
}

// Rebuilds the list from lead answers, where the average field carries the lead curve and each
// point also gets a trend value. No money sum is built, since the lead branch of a push takes its
// curve from the record instead.
void ZkTrendDataPacket::loadPointsForLeadTrendDatas(const std::vector<ZkStockLeadData>& items) {
    pointsArray_.clear();
    if (basePrice_ == 0 && stockInfo_) basePrice_ = stockInfo_->previousPrice();
    dataScaleFactor2_ = 0;
    lastTwoTotal_ = {0, 0};
    int32_t previousTotal = 0;
    pointsArray_.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const ZkStockLeadData& item = items[i];
        lastTwoTotal_[0] = lastTwoTotal_[1];
        ZkTrendSTDPoint p;
        p.setTime(ZkTimeSection::timeOfOffset_inTimeSections(static_cast<int>(i), dataTimes_));
        p.setNewPrice(item.getNewprice() >= 1 ? item.getNewprice()
                                              : fallbackPrice(pointsArray_, stockInfo_.get()));
        // The difference may be negative here; checkTheMaxVolume sets such volumes to 0 after the
        // loop.
        p.setVolume(static_cast<int32_t>(static_cast<int64_t>(item.getTotal()) - previousTotal));
        // The lead is in ten-thousandths of the base price: a lead of 50 on a base of 3000000
        // gives 3015000.
        p.setAvgPrice(item.getLead() / 10000.0 * basePrice_ + basePrice_);
        p.setTrend((item.getRiseTrend() - item.getFallTrend()) / 10000.0);
        // Dividing by 0.8 leaves headroom above the largest trend: a rise of 300 and a fall of 100
        // give a trend of 0.02 and a factor of 0.025.
        dataScaleFactor2_ =
            std::max(dataScaleFactor2_, static_cast<float>(std::fabs(p.trend()) / 0.8));
        lastTwoTotal_[1] = item.getTotal();
        pointsArray_.push_back(p);
        previousTotal = item.getTotal();
    }
    checkTheScaleFator();
    checkTheMaxVolume();
}

bool ZkTrendDataPacket::updateWithRealTimeData_andOtherData(const ZkBaseRealtimeData* record,
                                                            const ZkStockOtherData* other) {
    // A missing record counts as merged, so the caller does not get the false that stands for a
    // record that does not fit.
    if (!record || !other) return true;
    int m = other->getTime();
    int32_t price = record->getNewPrice();
    int32_t total = record->getTotal();
    if (price == 0 || total == 0) return false;
    int n = pointCount();
    // The record's time is compared with point indexes: with 10 points, 9 updates the last one, 10
    // appends, and other values are refused.
    if (m + 1 == n) {
        // The same minute again: recomputed from the minute before.
    } else if (m == n) {
        // The sums move on only when a minute is added; doing so for a repeated minute would lose
        // the starting point of its volume.
        lastTwoTotal_[0] = lastTwoTotal_[1];
        lastTwoMoney_[0] = lastTwoMoney_[1];
        ZkTrendSTDPoint p;
        p.setTime(ZkTimeSection::timeOfOffset_inTimeSections(n, dataTimes_));
        pointsArray_.push_back(p);
    } else {
        return false;
    }
    // Taken after the append, because push_back may move the points and leave an earlier reference
    // dangling.
    ZkTrendSTDPoint& p = pointsArray_.back();
    const ZkTrendSTDPoint* before =
        pointsArray_.size() > 1 ? &pointsArray_[pointsArray_.size() - 2] : nullptr;
    lastTwoTotal_[1] = total;
    // Measured from the end of the previous minute, not from the last push: with 1000 in slot 0,
    // pushes of 1200 and 1500 give volumes of 200 and then 500.
    int64_t traded = static_cast<int64_t>(total) - lastTwoTotal_[0];
    if (traded > 0) p.setVolume(static_cast<int32_t>(traded));
    maxVolume_ = std::max(maxVolume_, p.volume());
    if (stockInfo_ && stockInfo_->isTrendLead()) {
        int32_t previous = stockInfo_->previousPrice();
        // A record of another type gives null here; lead and trend then count as 0 and the curve
        // sits on the previous close.
        auto* index = dynamic_cast<const ZkIndexRealtimeData*>(record);
        double lead = index ? index->getLead() : 0;
        double rise = index ? index->getRiseTrend() : 0;
        double fall = index ? index->getFallTrend() : 0;
        p.setNewPrice(price);
        p.setAvgPrice(lead / 10000.0 * previous + previous);
        p.setTrend((rise - fall) / 10000.0);
        // The lead as a fraction is the curve's distance from the previous close, so a lead of 150
        // asks for a factor of at least 0.015. With the flag set, the curve does not widen the
        // range.
        if (!calculateFatorWithAvgPrice_) {
            dataScaleFactor_ =
                std::max(dataScaleFactor_, static_cast<float>(std::fabs(lead / 10000.0)));
        }
        widenScale(p.newPrice());
        dataScaleFactor2_ =
            std::max(dataScaleFactor2_, static_cast<float>(std::fabs(p.trend()) / 0.8));
    } else {
        lastTwoMoney_[1] =
            lastTwoMoney_[0] + static_cast<double>(price) * static_cast<double>(traded);
        p.setNewPrice(price);
        int32_t lot = lotOf();
        double lots = static_cast<double>((lastTwoTotal_[1] / lot) * static_cast<int64_t>(lot));
        if (lots > 0 && lastTwoMoney_[1] > 0) {
            p.setAvgPrice(lastTwoMoney_[1] / lots);
        } else if (p.avgPrice() == 0) {
            // Reached when no average can be worked out and the point has none yet: the previous
            // minute's average carries on, or the price itself for the first point. An average
            // already set stays.
            p.setAvgPrice(before ? before->avgPrice() : price);
        }
        widenScale(price);
    }
    return true;
}

void ZkTrendDataPacket::checkTheScaleFator() {
    if (basePrice_ <= 0) return;
    // Starting from 0 lets the range shrink as well as grow. Without a base price the method has
    // returned already and the old factor stays.
    dataScaleFactor_ = 0;
    for (const ZkTrendSTDPoint& p : pointsArray_) {
        // A price of 0 would measure as a distance of 1, the whole base price, and flatten the
        // curve.
        if (p.newPrice() != 0) widenScale(p.newPrice());
    }
    // With the flag set, prices alone decide the factor.
    if (calculateFatorWithAvgPrice_) return;
    for (const ZkTrendSTDPoint& p : pointsArray_) {
        // One infinite average would make the factor infinite, so such values are passed over.
        if (p.avgPrice() != 0 && std::isfinite(p.avgPrice())) widenScale(p.avgPrice());
    }
}

void ZkTrendDataPacket::checkTheMaxVolume() {
    maxVolume_ = 0;
    for (ZkTrendSTDPoint& p : pointsArray_) {
        maxVolume_ = std::max(maxVolume_, p.volume());
        // The maximum starts at 0, so a negative volume cannot affect it before being cleared
        // here.
        if (p.volume() < 0) p.setVolume(0);
    }
}

std::shared_ptr<ZkTrendSTDPoint> ZkTrendDataPacket::lastPointCopy() const {
    if (pointsArray_.empty()) return nullptr;
    return pointsArray_.back().copyWithZone();
}

std::shared_ptr<ZkTrendSTDPoint> ZkTrendDataPacket::pointCopyOfIndex(int index) const {
    if (index < 0 || index >= pointCount()) return nullptr;
    return pointsArray_[index].copyWithZone();
}

int ZkTrendDataPacket::indexOfLocOffset_inWidth(float x, float width) const {
    if (pointsArray_.empty()) return -1;
    // Also keeps a width of 0 out of the division below.
    if (x <= 0 || width <= 0) return 0;
    double ratio = (static_cast<double>(x) + 0.5) / width;
    int index;
    if (useCanvasToDraw_) {
        // An offset on the common axis becomes a minute, and that minute an offset in this
        // security's own sections. A minute inside one of its breaks lands on the last offset
        // before the break.
        int c = static_cast<int>(ratio * canvasTotalTime_);
        index = ZkTimeSection::offsetOfTime_inTimeSections(
            ZkTimeSection::timeOfOffset_inTimeSections(c, canvasTimes_), dataTimes_);
    } else {
        index = static_cast<int>(ratio * dataTotalTime_);
    }
    // Space to the right of the newest minute selects the last point while the day is still
    // filling.
    index = std::max(index, 0);
    return index < pointCount() ? index : pointCount() - 1;
}

float ZkTrendDataPacket::locOffsetOfIndex_inWidth(int index, float width) const {
    if (index < 0) return 0;
    int total;
    int offset;
    if (useCanvasToDraw_) {
        total = canvasTotalTime_;
        // The same route as in indexOfLocOffset_inWidth, taken the other way: own offset to
        // minute, minute to common axis.
        offset = ZkTimeSection::offsetOfTime_inTimeSections(
            ZkTimeSection::timeOfOffset_inTimeSections(index, dataTimes_), canvasTimes_);
    } else {
        total = dataTotalTime_;
        offset = index;
    }
    if (total <= 0) return 0;
    // Offsets run from 0 to total - 1, so the last one stops short of the right edge: of 241
    // offsets on a width of 482, number 240 lies at 480.
    return index < total ? width * static_cast<float>(offset) / static_cast<float>(total) : width;
}

// --- Colours ----------------------------------------------------------------------------------

pf::Color ZkTrendDataPacket::colorForKey(const std::string& key) const {
    auto it = drawDictionary_.find(key);
    if (it != drawDictionary_.end()) {
        // An entry of another type under the key is treated like a missing one.
        if (auto* c = std::get_if<pf::Color>(&it->second)) return *c;
    }
    return pf::Color::white(1);
}

float ZkTrendDataPacket::fontPointSizeForKey(const std::string& key) const {
    auto it = drawDictionary_.find(key);
    if (it != drawDictionary_.end()) {
        if (auto* d = std::get_if<double>(&it->second)) return static_cast<float>(*d);
    }
    return 12.0f;
}

std::shared_ptr<pf::Image> ZkTrendDataPacket::imageForKey(const std::string& key) const {
    auto it = drawDictionary_.find(key);
    if (it != drawDictionary_.end()) {
        if (auto* i = std::get_if<std::shared_ptr<pf::Image>>(&it->second)) return *i;
    }
    return nullptr;
}

std::string ZkTrendDataPacket::timeText(int minute) {
    char buf[16];
    // Adding a day keeps the division from working on a negative number for minutes down to -1440:
    // -30 gives 23:30, and 1500 gives 1:00.
    int hours = ((minute + 1440) / 60) % 24;
    int minutes = ((minute % 60) + 60) % 60;
    std::snprintf(buf, sizeof buf, "%d:%02d", hours, minutes);
    return buf;
}
