/*
 * Holds the bars of a K-line chart and works out which of them are in view and what range they
 * span. An update merges the new bars by date, has the indicators recalculated, places the window
 * and then measures its range; that order matters because the range also reads the averages by bar
 * position. Window changes recompute the slots from the widths, adjust baseIndex_ where needed and
 * measure again. baseIndex_, pillarCount_ and leftOffset_ together map a bar to an x position and
 * back. Colours come from a dictionary filled once in the constructor, with defaults for absent
 * keys.
 */
#include "charts/ZkKlineDataPacket.h"

#include <algorithm>
#include <cstdio>

#include "config/ZkConfigration.h"

namespace {

// Blueprint of one container. The name is more than a label: descriptionOfIndex compares it with
// "VOL-ZK" to choose volume figures over plain numbers.
struct ContainerRow {
    const char* name;
    int32_t lines;
    std::vector<int32_t> params;
    // One format per line, matched by position; an empty list leaves the labels to the "%.2f"
    // default.
    std::vector<std::string> formats;
};

// The price MA, the volume MA, then the thirteen indicators in their numbering.
const std::vector<ContainerRow>& containerTable() {
    // Row order is a contract: the constructor takes rows 0 and 1 as the averages, and row k + 2
    // becomes indicator k. BOLL in row 10 is therefore kBOLL, 8, so a new row needs its enum entry
    // at the same place.
    static const std::vector<ContainerRow> rows = {
        {"MA", 3, {5, 10, 30}, {}},
        {"VOLMA", 2, {5, 10, 30}, {}},
        {"MACD", 3, {12, 26, 9}, {"DIFF:%.2f", "DEA:%.2f", "MACD:%.2f"}},
        {"RSI", 3, {6, 12, 24}, {"RSI1:%.2f", "RSI2:%.2f", "RSI3:%.2f"}},
        {"WR", 2, {14, 28}, {"WR1:%.2f", "WR2:%.2f"}},
        {"KDJ", 3, {9, 3, 3}, {"K:%.2f", "D:%.2f", "J:%.2f"}},
        {"PSY", 2, {12, 6}, {"PSY:%.2f", "PSYMA:%.2f"}},
        {"BIAS", 3, {6, 12, 24}, {"BIAS1:%.2f", "BIAS2:%.2f", "BIAS3:%.2f"}},
        {"ASI", 2, {6}, {"ASI:%.2f", "MASI:%.2f"}},
        {"VR", 1, {24}, {"VR:%.2f"}},
        {"BOLL", 3, {20, 2}, {"MID:%.2f", "UPPER:%.2f", "LOWER:%.2f"}},
        {"OBV", 1, {}, {"OBV:%.2f"}},
        {"DMA", 2, {10, 50, 10}, {"DDD:%.2f", "AMA:%.2f"}},
        {"DMI", 4, {14, 7}, {"PDI:%.2f", "MDI:%.2f", "ADX:%.2f", "ADXR:%.2f"}},
        {"VOL-ZK", 2, {5, 10}, {"VOLZK5:%@", "VOLZK10:%@"}},
    };
    return rows;
}

// The container receives copies of the row's lists, so changing a container's parameters later
// leaves the shared table as it was.
std::shared_ptr<ZkIndicatrixContainer> makeContainer(const ContainerRow& row) {
    auto container = ZkIndicatrixContainer::init();
    container->setName(row.name);
    container->setLineCount(row.lines);
    container->setParamArray(row.params);
    container->setFmtArray(row.formats);
    return container;
}

struct ColourRow {
    const char* key;
    const char* text;  // none: white
};

const ColourRow kColours[] = {
    {"KeyForClrPriceRise", "#d4253e"},     {"KeyForClrPriceStable", nullptr},
    {"KeyForClrPriceFall", "#3ad650"},     {"KeyForClrVolumeSide", "#f9e775"},
    {"KeyForClrNewPriceCurve", "#a7c2dc"}, {"KeyForClrAvgPriceCurve", "#f0e078"},
    {"KeyForClrVolumeRise", "#ccad00"},    {"KeyForClrVolumeFall", "#28abcc"},
    {"KeyForClrSidePrice", "#cd2a3c"},     {"KeyForClrBounds", "#292929"},
    {"KeyForClrTimeCalc", "#5c606a"},      {"KeyForClrFocusLine", "#949494"},
};

const char* const kLineColours[] = {"#3ad650", "#7573f9", "#f175f9"};

// An odd width has a middle point with equally many points on both sides, three each for 7. An
// even width grows by one, so 8 becomes 9, and anything below 1 becomes 1.
int32_t oddWidth(int32_t width) {
    if (width < 1) return 1;
    return width % 2 == 0 ? width + 1 : width;
}

}  // namespace

ZkKlineDataPacket::ZkKlineDataPacket() {
    klineDayDatas_.reserve(10);
    indicatrixesArary_.reserve(kIndicatrixCount);
    // Gives 50 slots with a left margin of 2. The range check inside runs before the containers
    // exist, which is why it tests them for null.
    setPillarWidth_withTotalWidth(7, 404);
    // The call above leaves both indexes at baseIndex_, which is 0 here, so resetting them to -1
    // has to come after it.
    maxIndex_ = -1;
    minIndex_ = -1;
    const auto& rows = containerTable();
    priceMAIndicatrix_ = makeContainer(rows[0]);
    volumeMAIndicatrix_ = makeContainer(rows[1]);
    for (size_t k = 2; k < rows.size(); ++k) indicatrixesArary_.push_back(makeContainer(rows[k]));
    fillDrawDictionary();
}

void ZkKlineDataPacket::fillDrawDictionary() {
    for (const auto& row : kColours) {
        drawDictionary_[row.key] =
            row.text ? ZkConfigration::uiColorFromString(row.text) : pf::Color::white(1.0);
    }
    std::vector<pf::Color> lines;
    // List order is the line number that indexColorOfNumber looks up.
    for (const char* text : kLineColours) lines.push_back(ZkConfigration::uiColorFromString(text));
    drawDictionary_["KeyForClrLinesList"] = std::move(lines);
    // When the image cannot be loaded the key stays absent, and objectForKey returns null for it.
    if (auto image = ZkConfigration::getImgFile("btn_d")) {
        drawDictionary_["KeyForImagePriceBack"] = std::move(image);
    }
}

// --- Security and period --------------------------------------------------------------------

void ZkKlineDataPacket::setStockInfo(std::shared_ptr<ZkStockBasicInfo> info) {
    // Compares the objects, not their contents: a second object describing the same security also
    // empties the model.
    if (info == stockInfo_) return;
    stockInfo_ = std::move(info);
    clear();
}

void ZkKlineDataPacket::clear() {
    klineDayDatas_.clear();
    maxPrice_ = 0;
    // A minimum above the maximum marks an empty range, which the first price measured replaces.
    minPrice_ = FLT_MAX;
    baseIndex_ = -1;
    upLimit_ = 0;
    downLimit_ = 0;
}

void ZkKlineDataPacket::setPeriod(int32_t period) {
    if (period == period_) return;
    // timeOfData reads dates according to the period, so bars of the old period cannot stay. The
    // emptied model also makes the next update place the window afresh.
    klineDayDatas_.clear();
    period_ = period;
}

bool ZkKlineDataPacket::isMinutePeriod(int32_t period) {
    return period == kPeriodMinute5 || period == kPeriodMinute15 || period == kPeriodMinute30 ||
           period == kPeriodMinute60 || period == kPeriodMinute1;
}

// --- Bars -----------------------------------------------------------------------------------

int32_t ZkKlineDataPacket::updateWithStockCompdayDatas(
    const std::vector<ZkStockCompdayDataex>& bars) {
    int32_t before = pointCount();
    combineDataWithStockCompdayDatas(bars);
    // Must follow the merge and precede the range check: inserted bars shift the positions of
    // later ones, and old averages would then be read for the wrong bars.
    calculateIndicatrixesValues();
    int32_t gained = pointCount() - before;
    if (before == 0) {
        // The first answer shows the newest bars: 120 bars in 50 slots start at 70, while 20 bars
        // start at 0.
        baseIndex_ = std::max(0, pointCount() - pillarCount_);
    } else {
        // Older bars in front keep the same bars in view; newer ones move the window forward.
        baseIndex_ += gained;
    }
    checkPriceAndVolumeRange();
    return gained;
}

// Walks both ascending lists in step, with i in the answer and k in the held bars. With dates 1
// and 3 held and 2, 3, 4 arriving, 2 is inserted before 3, the new 3 replaces the old one and 4 is
// appended, giving 1, 2, 3, 4. Bars out of order in the answer would break the ascending order
// that later merges rely on.
void ZkKlineDataPacket::combineDataWithStockCompdayDatas(
    const std::vector<ZkStockCompdayDataex>& bars) {
    size_t i = 0;
    size_t k = 0;
    std::optional<uint32_t> lastTaken;
    while (i < bars.size() && k < klineDayDatas_.size()) {
        const auto& bar = bars[i];
        uint32_t date = bar.date();
        // After an insertion k already points past the new bar, so a repeated date would be
        // inserted a second time without this test.
        if (date == 0 || (lastTaken && *lastTaken == date)) {
            ++i;
        } else if (date < klineDayDatas_[k].date()) {
            klineDayDatas_.insert(klineDayDatas_.begin() + static_cast<std::ptrdiff_t>(k), bar);
            ++k;
            ++i;
            lastTaken = date;
        } else if (date == klineDayDatas_[k].date()) {
            klineDayDatas_[k] = bar;
            ++k;
            ++i;
            lastTaken = date;
        } else {
            ++k;
        }
    }
    // Whatever remains of the answer goes behind the held bars as it stands. For an empty model
    // that is the whole answer, since the loop does not run.
    klineDayDatas_.insert(klineDayDatas_.end(), bars.begin() + static_cast<std::ptrdiff_t>(i),
                          bars.end());
}

std::optional<ZkStockCompdayDataex> ZkKlineDataPacket::objectAtIndex_withPreClosePrice(
    int32_t index, uint32_t& previousClose) const {
    // The cast turns a negative index into a huge one, so a single comparison refuses both ends.
    if (klineDayDatas_.empty() || static_cast<uint32_t>(index) >= klineDayDatas_.size()) {
        return std::nullopt;
    }
    previousClose = index == 0 ? 0 : klineDayDatas_[static_cast<size_t>(index) - 1].closePrice();
    return klineDayDatas_[static_cast<size_t>(index)];
}

std::string ZkKlineDataPacket::timeOfData(const ZkStockCompdayDataex& bar) const {
    char buffer[32];
    uint32_t date = bar.date();
    if (isMinutePeriod(period_)) {
        // Minute dates carry years since 1990 above eight digits of month, day, hour and minute:
        // 2412311500 splits into 24 and 12311500, and 24 + 1990 = 2014 gives "1412311500". The
        // %08u keeps the leading zero of months before October.
        std::snprintf(buffer, sizeof buffer, "%02u%08u", (date / 100000000u + 1990u) % 100u,
                      date % 100000000u);
    } else {
        std::snprintf(buffer, sizeof buffer, "%u", date);
    }
    return buffer;
}

std::string ZkKlineDataPacket::timeOfIndex(int32_t index) const {
    if (static_cast<uint32_t>(index) >= klineDayDatas_.size()) return "";
    return timeOfData(klineDayDatas_[static_cast<size_t>(index)]);
}

std::vector<std::string> ZkKlineDataPacket::descriptionOfIndex_withIndicatrix(
    int32_t index, int32_t indicatrix) const {
    if (indicatrix < 0 || static_cast<size_t>(indicatrix) >= indicatrixesArary_.size()) return {};
    ZkStockBasicInfo* info = stockInfo_.get();
    // The raw pointer is enough: the function is called before descriptionOfIndex returns and is
    // not kept, while stockInfo_ holds the object.
    return indicatrixesArary_[static_cast<size_t>(indicatrix)]->descriptionOfIndex(
        index, [info](double v) { return stringOfShownVolume(info, v); });
}

// --- Window and geometry --------------------------------------------------------------------

void ZkKlineDataPacket::recomputeSlots() {
    // Each candle takes its width plus a one-point gap, and the last needs no gap, hence the + 1
    // on the total. For 404 and 7 this is 405 / 8 = 50 slots; the remaining 5 points are halved
    // into a left margin of 2.
    pillarCount_ = (totalWidth_ + 1) / (pillarWidth_ + 1);
    leftOffset_ = ((totalWidth_ + 1) % (pillarWidth_ + 1)) / 2;
}

void ZkKlineDataPacket::setPillarWidth_withTotalWidth(int32_t width, int32_t total) {
    // Like setTotalWidth, an area narrower than a point keeps the width it had.
    if (total >= 1) totalWidth_ = total;
    pillarWidth_ = oddWidth(width);
    recomputeSlots();
    checkPriceAndVolumeRange();
}

void ZkKlineDataPacket::setTotalWidth(int32_t total) {
    if (total < 1) return;
    totalWidth_ = total;
    if (!klineDayDatas_.empty()) {
        // The end has to be taken with the old slot count, before recomputeSlots changes it. With
        // 100 bars, first bar 50 and 50 slots the end is 100; a width of 204 leaves 25 slots, so
        // the window then starts at 75.
        int32_t end = std::min(pointCount(), baseIndex_ + pillarCount_);
        recomputeSlots();
        baseIndex_ = std::max(0, end - pillarCount_);
    } else {
        recomputeSlots();
    }
    checkPriceAndVolumeRange();
}

void ZkKlineDataPacket::setPillarWidth(int32_t width) {
    pillarWidth_ = oddWidth(width);
    recomputeSlots();
    if (baseIndex_ >= 0 && baseIndex_ + pillarCount_ - 1 > pointCount()) {
        // Pulls the window back until the newest bar takes the last slot, or to bar 0 when there
        // are fewer bars than slots.
        baseIndex_ = std::max(0, pointCount() - pillarCount_);
    }
    checkPriceAndVolumeRange();
}

void ZkKlineDataPacket::datMoveByLength(int32_t length) {
    // Added in 64 bits so that a large length cannot overflow. A move too far is refused whole
    // rather than shortened: from bar 50 of 100, 49 is accepted and 50 is not.
    int64_t next = static_cast<int64_t>(baseIndex_) + length;
    if (next < 0 || next >= pointCount()) return;
    baseIndex_ = static_cast<int32_t>(next);
    checkPriceAndVolumeRange();
}

int32_t ZkKlineDataPacket::indexOfLocOffset(float x) const {
    if (klineDayDatas_.empty()) return -1;
    // Written as a negation so that a NaN also lands on the first bar.
    if (!(x > 0)) return baseIndex_;
    double slots = (static_cast<double>(x) - leftOffset_ + 1.5) / (pillarWidth_ + 1);
    // The comparison comes before the conversion, so a huge x cannot overflow the int. With width
    // 7 and margin 2, x = 50 gives 49.5 / 8 = 6.19, slot 6. Slots past the newest bar answer with
    // that bar.
    int32_t k = slots >= pillarCount_ ? pillarCount_ - 1 : static_cast<int32_t>(slots);
    k = std::min(k, pillarCount_ - 1);
    int32_t index = baseIndex_ + k;
    return index < pointCount() ? index : pointCount() - 1;
}

float ZkKlineDataPacket::locOffsetOfIndex(int32_t index) const {
    if (index < 0 || index > baseIndex_ + pillarCount_ || index > pointCount()) return -1.0f;
    // The half slot leads to the centre: with first bar 50, width 7 and margin 2, bar 52 lies at 2
    // + 2.5 * 8 = 22.
    return static_cast<float>(leftOffset_ + (index - baseIndex_ + 0.5) * (pillarWidth_ + 1));
}

void ZkKlineDataPacket::checkPriceAndVolumeRange() {
    maxPrice_ = 0;
    minPrice_ = FLT_MAX;
    maxVolume_ = 0;
    maxIndex_ = baseIndex_;
    minIndex_ = baseIndex_;
    // Both outcomes of the conditional give a temporary, which the reference keeps alive until the
    // method ends.
    const auto& priceMA = priceMAIndicatrix_ ? priceMAIndicatrix_->data() : std::vector<float>();
    const auto& volumeMA = volumeMAIndicatrix_ ? volumeMAIndicatrix_->data() : std::vector<float>();
    int32_t priceLines = priceMAIndicatrix_ ? priceMAIndicatrix_->lineCount() : 0;
    int32_t volumeLines = volumeMAIndicatrix_ ? volumeMAIndicatrix_->lineCount() : 0;
    // A first bar of -1, as clear leaves it, becomes huge in the unsigned comparison, so the loop
    // ends before any bar is read.
    for (int64_t i = baseIndex_; i < static_cast<int64_t>(baseIndex_) + pillarCount_ &&
                                 static_cast<uint64_t>(i) < klineDayDatas_.size();
         ++i) {
        const auto& bar = klineDayDatas_[static_cast<size_t>(i)];
        for (uint32_t p : {bar.openPrice(), bar.maxPrice(), bar.minPrice(), bar.closePrice()}) {
            maxPrice_ = std::max(maxPrice_, static_cast<float>(p));
            minPrice_ = std::min(minPrice_, static_cast<float>(p));
        }
        // The averages are held for every bar after an update; the first three lines are the
        // 5, 10 and 30 bar averages drawn over the candles.
        size_t first = static_cast<size_t>(i) * static_cast<size_t>(priceLines);
        // The averages widen the range because they can lie outside the candles in view, for
        // instance above every high after a steep fall.
        for (int32_t j = 0; j < std::min(priceLines, 3); ++j) {
            if (first + static_cast<size_t>(j) >= priceMA.size()) break;
            float v = priceMA[first + static_cast<size_t>(j)];
            maxPrice_ = std::max(maxPrice_, v);
            minPrice_ = std::min(minPrice_, v);
        }
        first = static_cast<size_t>(i) * static_cast<size_t>(volumeLines);
        for (int32_t j = 0; j < std::min(volumeLines, 2); ++j) {
            if (first + static_cast<size_t>(j) >= volumeMA.size()) break;
            maxVolume_ = std::max(maxVolume_, volumeMA[first + static_cast<size_t>(j)]);
        }
        maxVolume_ = std::max(maxVolume_, static_cast<float>(bar.total()));
        // Equality counts, so among equal highs the latest bar is marked; the lows below work the
        // same way.
        if (bar.maxPrice() >= klineDayDatas_[static_cast<size_t>(maxIndex_)].maxPrice()) {
            maxIndex_ = static_cast<int32_t>(i);
        }
        if (bar.minPrice() <= klineDayDatas_[static_cast<size_t>(minIndex_)].minPrice()) {
            minIndex_ = static_cast<int32_t>(i);
        }
    }
    // A window without bars keeps minPrice above maxPrice: there is no range to draw.
    if (maxPrice_ == 0) maxPrice_ = 100;
    // A flat window would have a range of zero height, so it is opened by 5% each way: 10000
    // becomes about 9500 to 10500.
    if (maxPrice_ == minPrice_) {
        maxPrice_ *= 1.05f;
        minPrice_ *= 0.95f;
    }
    if (maxVolume_ == 0) maxVolume_ = 100;
}

// --- Colours and fonts ----------------------------------------------------------------------

const ZkKlineDataPacket::DrawObject* ZkKlineDataPacket::objectForKey(const std::string& key) const {
    auto it = drawDictionary_.find(key);
    return it == drawDictionary_.end() ? nullptr : &it->second;
}

pf::Color ZkKlineDataPacket::colorForKey(const std::string& key) const {
    const DrawObject* object = objectForKey(key);
    if (object) {
        // get_if yields null when the key holds another kind of value, so a wrong type falls back
        // to white just as an absent key does.
        if (const auto* colour = std::get_if<pf::Color>(object)) return *colour;
    }
    return pf::Color::white(1.0);
}

pf::Color ZkKlineDataPacket::indexColorOfNumber(int32_t n) const {
    const DrawObject* object = objectForKey("KeyForClrLinesList");
    if (object) {
        if (const auto* list = std::get_if<std::vector<pf::Color>>(object)) {
            // The unsigned cast sends negative numbers to the white default together with those
            // past the list.
            if (static_cast<uint32_t>(n) < list->size()) return (*list)[static_cast<size_t>(n)];
        }
    }
    return pf::Color::white(1.0);
}

float ZkKlineDataPacket::fontPointSizeForKey(const std::string& key) const {
    const DrawObject* object = objectForKey(key);
    if (object) {
        // fillDrawDictionary stores no sizes, so the keys it sets all give the default of 12 here.
        if (const auto* size = std::get_if<float>(object)) return *size;
    }
    return 12.0f;
}
