/*
 * Checks the chart indicators against values worked out by hand from a few tiny series of daily
 * bars. Rows of plain numbers become day records, a fresh model takes them in one update, and the
 * results are read from its indicator containers by bar and by line within the bar. A
 * parameterised table covers the formulas themselves, one case to a row. The separate tests after
 * it cover what a table of numbers cannot: bars that leave a formula nothing to divide by, volumes
 * too large for 32 bits, lot sizes, default settings, label text and indexes outside the bars
 * held. Settings such as parameters or the security go in before the bars, because the update
 * computes with them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "charts/ZkIndicatrixContainer.h"
#include "charts/ZkKlineDataPacket.h"
#include "quote/ZkStockBasicInfo.h"

namespace {

// One daily bar with prices in thousandths, so 10000 stands for 10.000. The rows are filled by
// position, so changing the field order would silently change the meaning of the series below. The
// unsigned 32-bit fields let a test go up to 4294967295.
struct Bar {
    uint32_t open, high, low, close, volume;
};

// Turns rows into day records in the same order, oldest first, which the running formulas depend
// on because each bar builds on the ones before it. An empty list of rows gives an empty result.
std::vector<ZkStockCompdayDataex> makeBars(const std::vector<Bar>& rows) {
    std::vector<ZkStockCompdayDataex> out;
    uint32_t date = 20130101;
    for (const auto& r : rows) {
        ZkStockCompdayDataex bar;
        // The date is counted up as a plain integer: 20130101, 20130102 and so on. The longest
        // series here has ten bars and ends at 20130110; more than 31 rows would run into numbers
        // that are not dates, such as 20130132.
        bar.setDate(date++);
        bar.setOpenPrice(r.open);
        bar.setMaxPrice(r.high);
        bar.setMinPrice(r.low);
        bar.setClosePrice(r.close);
        bar.setTotal(r.volume);
        out.push_back(bar);
    }
    return out;
}

// Up, up, a fall and a bar whose close stays where it was; prices 10.00 to 12.00.
const std::vector<Bar> kSeries = {
    {10000, 11000, 9000, 10000, 200},  {10000, 12000, 10000, 11000, 300},
    {11000, 12000, 10000, 12000, 500}, {12000, 12000, 9000, 9000, 400},
    {9000, 10000, 9000, 9000, 100},
};
// One bar has no previous close and, here, no distance between high and low, so it exercises the
// starting value of each formula. Its volume is not zero, which separates it from the flat series
// below.
const std::vector<Bar> kSingle = {{10000, 10000, 10000, 10000, 500}};
// One price and no volume at all.
const std::vector<Bar> kFlat = {
    {10000, 10000, 10000, 10000, 0},
    {10000, 10000, 10000, 10000, 0},
    {10000, 10000, 10000, 10000, 0},
    {10000, 10000, 10000, 10000, 0},
};

// The two moving averages are held outside the model's indicator list. Negative numbers mark them,
// so they cannot collide with a position in that list, which counts from 0.
constexpr int kPriceMA = -2;
constexpr int kVolumeMA = -1;

struct Case {
    const char* what;
    // A pointer, so that many rows can share one series; the series are constants that live as
    // long as the program, so it stays valid.
    const std::vector<Bar>* series;
    int container;  // indicator number, or kPriceMA / kVolumeMA
    // Counts from 0 in the container's own line order. For MACD, 0 is DIFF, 1 is DEA and 2 is the
    // MACD bar itself.
    int line;
    int bar;
    double expected;
    // Absolute, not relative. The whole-number volume means use 0, which demands an exact match:
    // 333 passes where 333.33 would not. ASI uses 0.01.
    double tolerance = 0.001;
    // Left empty, the container keeps the parameters it was created with. As this is the last
    // field, a row that sets it has to write out the tolerance too.
    std::vector<int32_t> params = {};  // the container's parameters for this case, when given
};

// Every expected value is worked out by hand from the formulas: prices in thousandths, MACD,
// BOLL and DMA in price units.
const Case kCases[] = {
    // Price averages (5, 10, 30): a short start divides by the bars so far.
    {"MA5 bar 0", &kSeries, kPriceMA, 0, 0, 10000},
    {"MA5 bar 2 = 33000/3", &kSeries, kPriceMA, 0, 2, 11000},
    {"MA5 bar 4 = 51000/5", &kSeries, kPriceMA, 0, 4, 10200},
    {"MA30 bar 4", &kSeries, kPriceMA, 2, 4, 10200},
    {"MA2 bar 3 = (12000+9000)/2", &kSeries, kPriceMA, 0, 3, 10500, 0.001, {2, 3, 30}},
    {"MA3 bar 4 = (12000+9000+9000)/3", &kSeries, kPriceMA, 1, 4, 10000, 0.001, {2, 3, 30}},
    // Volume averages.
    {"VOLMA5 bar 0", &kSeries, kVolumeMA, 0, 0, 200},
    {"VOLMA5 bar 2 = 1000/3", &kSeries, kVolumeMA, 0, 2, 333.3333},
    {"VOLMA10 bar 4 = 1500/5", &kSeries, kVolumeMA, 1, 4, 300},
    // MACD (12, 26, 9): Es1 = 132/13, El1 = 272/27, DIFF = 28/351.
    {"DIFF bar 0", &kSeries, ZkKlineDataPacket::kMACD, 0, 0, 0},
    {"MACD bar 0", &kSeries, ZkKlineDataPacket::kMACD, 2, 0, 0},
    {"DIFF bar 1", &kSeries, ZkKlineDataPacket::kMACD, 0, 1, 0.079772},
    {"DEA bar 1 = DIFF/5", &kSeries, ZkKlineDataPacket::kMACD, 1, 1, 0.015954},
    {"MACD bar 1", &kSeries, ZkKlineDataPacket::kMACD, 2, 1, 0.127635},
    {"DIFF bar 2", &kSeries, ZkKlineDataPacket::kMACD, 0, 2, 0.221135},
    {"DEA bar 2", &kSeries, ZkKlineDataPacket::kMACD, 1, 2, 0.056990},
    {"MACD bar 4 below 0", &kSeries, ZkKlineDataPacket::kMACD, 2, 4, -0.123642},
    // RSI (6, 12, 24).
    {"RSI1 bar 0", &kSeries, ZkKlineDataPacket::kRSI, 0, 0, 50},
    {"RSI1 bar 1, only rises", &kSeries, ZkKlineDataPacket::kRSI, 0, 1, 100},
    {"RSI1 bar 3 = 254.63/754.63", &kSeries, ZkKlineDataPacket::kRSI, 0, 3, 33.742331},
    {"RSI1 bar 4, no move keeps the ratio", &kSeries, ZkKlineDataPacket::kRSI, 0, 4, 33.742331},
    {"RSI3 bar 2", &kSeries, ZkKlineDataPacket::kRSI, 2, 2, 100},
    // WR (14, 28).
    {"WR1 bar 0 = 100*1000/2000", &kSeries, ZkKlineDataPacket::kWR, 0, 0, 50},
    {"WR1 bar 1 = 100*1000/3000", &kSeries, ZkKlineDataPacket::kWR, 0, 1, 33.333333},
    {"WR1 bar 2 at the high", &kSeries, ZkKlineDataPacket::kWR, 0, 2, 0},
    {"WR2 bar 3 at the low", &kSeries, ZkKlineDataPacket::kWR, 1, 3, 100},
    {"WR over 1 bar forgets bar 0", &kSeries, ZkKlineDataPacket::kWR, 0, 1, 50, 0.001, {1, 2}},
    {"WR over 2 bars, bar 2", &kSeries, ZkKlineDataPacket::kWR, 1, 2, 0, 0.001, {1, 2}},
    // KDJ (9, 3, 3).
    {"K bar 0 = RSV", &kSeries, ZkKlineDataPacket::kKDJ, 0, 0, 50},
    {"J bar 0 = RSV", &kSeries, ZkKlineDataPacket::kKDJ, 2, 0, 50},
    {"K bar 1", &kSeries, ZkKlineDataPacket::kKDJ, 0, 1, 55.555556},
    {"D bar 1", &kSeries, ZkKlineDataPacket::kKDJ, 1, 1, 51.851852},
    {"J bar 1", &kSeries, ZkKlineDataPacket::kKDJ, 2, 1, 62.962963},
    {"K bar 2", &kSeries, ZkKlineDataPacket::kKDJ, 0, 2, 70.370370},
    {"D bar 2", &kSeries, ZkKlineDataPacket::kKDJ, 1, 2, 58.024691},
    {"J bar 2", &kSeries, ZkKlineDataPacket::kKDJ, 2, 2, 95.061728},
    // PSY (12, 6).
    {"PSY bar 0", &kSeries, ZkKlineDataPacket::kPSY, 0, 0, 0},
    {"PSYMA bar 0", &kSeries, ZkKlineDataPacket::kPSY, 1, 0, 0},
    {"PSY bar 1 = 100*1/2", &kSeries, ZkKlineDataPacket::kPSY, 0, 1, 50},
    {"PSYMA bar 1 counts bar 0", &kSeries, ZkKlineDataPacket::kPSY, 1, 1, 25},
    {"PSY bar 2 = 100*2/3", &kSeries, ZkKlineDataPacket::kPSY, 0, 2, 66.666667},
    {"PSYMA bar 2", &kSeries, ZkKlineDataPacket::kPSY, 1, 2, 38.888889},
    {"PSY bar 4 = 100*2/5", &kSeries, ZkKlineDataPacket::kPSY, 0, 4, 40},
    {"PSYMA bar 4", &kSeries, ZkKlineDataPacket::kPSY, 1, 4, 41.333333},
    {"PSY(2) bar 2 = 100*2/3", &kSeries, ZkKlineDataPacket::kPSY, 0, 2, 66.666667, 0.001, {2, 2}},
    {"PSY(2) bar 3 drops bar 1's rise", &kSeries, ZkKlineDataPacket::kPSY, 0, 3, 50, 0.001, {2, 2}},
    {"PSY(2) bar 4 drops bar 2's rise", &kSeries, ZkKlineDataPacket::kPSY, 0, 4, 0, 0.001, {2, 2}},
    {"PSYMA(2) bar 3", &kSeries, ZkKlineDataPacket::kPSY, 1, 3, 58.333333, 0.001, {2, 2}},
    {"PSYMA(2) bar 4", &kSeries, ZkKlineDataPacket::kPSY, 1, 4, 25, 0.001, {2, 2}},
    // BIAS (6, 12, 24).
    {"BIAS1 bar 0", &kSeries, ZkKlineDataPacket::kBIAS, 0, 0, 0},
    {"BIAS1 bar 1 = 500/10500", &kSeries, ZkKlineDataPacket::kBIAS, 0, 1, 4.761905},
    {"BIAS1 bar 3 falling", &kSeries, ZkKlineDataPacket::kBIAS, 0, 3, -14.285714},
    {"BIAS3 bar 4 = -1200/10200", &kSeries, ZkKlineDataPacket::kBIAS, 2, 4, -11.764706},
    {"BIAS(2) bar 2 = 500/11500",
     &kSeries,
     ZkKlineDataPacket::kBIAS,
     0,
     2,
     4.347826,
     0.001,
     {2, 12, 24}},
    {"BIAS(2) bar 4 on its average",
     &kSeries,
     ZkKlineDataPacket::kBIAS,
     0,
     4,
     0,
     0.001,
     {2, 12, 24}},
    // ASI (6): bar 1 R = Cc = 3000, X = 1500, K = 2000; bar 2 R = 2250, X = 2500, K = 1000;
    // bar 3 R = B + D/4 = 3250, X = -3500, K = 3000; bar 4 R = Cc + D/4 = 1750, X = -3000.
    {"ASI bar 0", &kSeries, ZkKlineDataPacket::kASI, 0, 0, 0},
    {"MASI bar 0", &kSeries, ZkKlineDataPacket::kASI, 1, 0, 0},
    {"ASI bar 1 = 0.016*1500/3000*2000", &kSeries, ZkKlineDataPacket::kASI, 0, 1, 16, 0.01},
    {"MASI bar 1", &kSeries, ZkKlineDataPacket::kASI, 1, 1, 16, 0.01},
    {"ASI bar 2", &kSeries, ZkKlineDataPacket::kASI, 0, 2, 33.777778, 0.01},
    {"ASI bar 3", &kSeries, ZkKlineDataPacket::kASI, 0, 3, -17.914530, 0.01},
    {"MASI bar 3 over bars 1..3", &kSeries, ZkKlineDataPacket::kASI, 1, 3, 10.621083, 0.01},
    {"ASI bar 4", &kSeries, ZkKlineDataPacket::kASI, 0, 4, -45.343101, 0.01},
    {"MASI bar 4", &kSeries, ZkKlineDataPacket::kASI, 1, 4, -3.369963, 0.01},
    {"MASI(2) bar 3 over bars 2..3", &kSeries, ZkKlineDataPacket::kASI, 1, 3, 7.931624, 0.01, {2}},
    // VR (24).
    {"VR bar 0", &kSeries, ZkKlineDataPacket::kVR, 0, 0, 100},
    {"VR bar 1 = (300+100)/100", &kSeries, ZkKlineDataPacket::kVR, 0, 1, 400},
    {"VR bar 2 = (800+100)/100", &kSeries, ZkKlineDataPacket::kVR, 0, 2, 900},
    {"VR bar 3 = 900/500", &kSeries, ZkKlineDataPacket::kVR, 0, 3, 180},
    {"VR bar 4 = 950/550", &kSeries, ZkKlineDataPacket::kVR, 0, 4, 172.727273},
    {"VR(2) bar 2 only rises: neutral", &kSeries, ZkKlineDataPacket::kVR, 0, 2, 100, 0.001, {2}},
    {"VR(2) bar 3 = 500/400", &kSeries, ZkKlineDataPacket::kVR, 0, 3, 125, 0.001, {2}},
    {"VR(2) bar 4 = 50/450", &kSeries, ZkKlineDataPacket::kVR, 0, 4, 11.111111, 0.001, {2}},
    // BOLL (20, 2): the deviation is over the bars before the current one.
    {"MID bar 0", &kSeries, ZkKlineDataPacket::kBOLL, 0, 0, 10},
    {"UPPER bar 0", &kSeries, ZkKlineDataPacket::kBOLL, 1, 0, 10},
    {"LOWER bar 0", &kSeries, ZkKlineDataPacket::kBOLL, 2, 0, 10},
    {"MID bar 1", &kSeries, ZkKlineDataPacket::kBOLL, 0, 1, 10.5},
    {"UPPER bar 1, sigma 500 from bar 0", &kSeries, ZkKlineDataPacket::kBOLL, 1, 1, 11.5},
    {"LOWER bar 1", &kSeries, ZkKlineDataPacket::kBOLL, 2, 1, 9.5},
    {"UPPER bar 2, sigma sqrt(5e5)", &kSeries, ZkKlineDataPacket::kBOLL, 1, 2, 12.414214},
    {"LOWER bar 2", &kSeries, ZkKlineDataPacket::kBOLL, 2, 2, 9.585786},
    {"BOLL(2) MID bar 2", &kSeries, ZkKlineDataPacket::kBOLL, 0, 2, 11.5, 0.001, {2, 2}},
    {"BOLL(2) UPPER bar 2 takes bars 0..1",
     &kSeries,
     ZkKlineDataPacket::kBOLL,
     1,
     2,
     13.736068,
     0.001,
     {2, 2}},
    {"BOLL(2) LOWER bar 2", &kSeries, ZkKlineDataPacket::kBOLL, 2, 2, 9.263932, 0.001, {2, 2}},
    // OBV without a security: lot 1.
    {"OBV bar 0", &kSeries, ZkKlineDataPacket::kOBV, 0, 0, 200},
    {"OBV bar 3 falls", &kSeries, ZkKlineDataPacket::kOBV, 0, 3, 600},
    {"OBV bar 4 unchanged close", &kSeries, ZkKlineDataPacket::kOBV, 0, 4, 600},
    // DMA (10, 50, 10): both averages agree while the bars are fewer than 10.
    {"DDD bar 0", &kSeries, ZkKlineDataPacket::kDMA, 0, 0, 0},
    {"DDD bar 4, short series", &kSeries, ZkKlineDataPacket::kDMA, 0, 4, 0},
    {"AMA bar 4, short series", &kSeries, ZkKlineDataPacket::kDMA, 1, 4, 0},
    {"DDD(2,3) bar 2 = 11.5-11", &kSeries, ZkKlineDataPacket::kDMA, 0, 2, 0.5, 0.001, {2, 3, 2}},
    {"AMA(2) bar 2", &kSeries, ZkKlineDataPacket::kDMA, 1, 2, 0.25, 0.001, {2, 3, 2}},
    {"DDD(2,3) bar 3 = 10.5-32/3",
     &kSeries,
     ZkKlineDataPacket::kDMA,
     0,
     3,
     -0.166667,
     0.001,
     {2, 3, 2}},
    {"AMA(2) bar 3", &kSeries, ZkKlineDataPacket::kDMA, 1, 3, 0.166667, 0.001, {2, 3, 2}},
    {"DDD(2,3) bar 4 = 9-10", &kSeries, ZkKlineDataPacket::kDMA, 0, 4, -1, 0.001, {2, 3, 2}},
    {"AMA(2) bar 4", &kSeries, ZkKlineDataPacket::kDMA, 1, 4, -0.583333, 0.001, {2, 3, 2}},
    // DMI (14, 7): TR 2000, 2000, 3000, 1000; PDM 1000 at bar 1; MDM 1000 at bar 3.
    {"PDI bar 0", &kSeries, ZkKlineDataPacket::kDMI, 0, 0, 0},
    {"ADXR bar 0", &kSeries, ZkKlineDataPacket::kDMI, 3, 0, 0},
    {"PDI bar 1 = 1000/2000", &kSeries, ZkKlineDataPacket::kDMI, 0, 1, 50},
    {"MDI bar 1", &kSeries, ZkKlineDataPacket::kDMI, 1, 1, 0},
    {"ADX bar 1 = (0+100)/2", &kSeries, ZkKlineDataPacket::kDMI, 2, 1, 50},
    {"ADXR bar 1 = (50+0)/2", &kSeries, ZkKlineDataPacket::kDMI, 3, 1, 25},
    {"PDI bar 2 = 1000/4000", &kSeries, ZkKlineDataPacket::kDMI, 0, 2, 25},
    {"ADX bar 2 = 200/3", &kSeries, ZkKlineDataPacket::kDMI, 2, 2, 66.666667},
    {"ADXR bar 2", &kSeries, ZkKlineDataPacket::kDMI, 3, 2, 58.333333},
    {"PDI bar 3 = 1000/7000", &kSeries, ZkKlineDataPacket::kDMI, 0, 3, 14.285714},
    {"MDI bar 3 = 1000/7000", &kSeries, ZkKlineDataPacket::kDMI, 1, 3, 14.285714},
    {"ADX bar 3, DX 0", &kSeries, ZkKlineDataPacket::kDMI, 2, 3, 50},
    {"PDI bar 4 = 1000/8000", &kSeries, ZkKlineDataPacket::kDMI, 0, 4, 12.5},
    {"ADX bar 4 = 200/5", &kSeries, ZkKlineDataPacket::kDMI, 2, 4, 40},
    {"ADXR bar 4 = (40+50)/2", &kSeries, ZkKlineDataPacket::kDMI, 3, 4, 45},
    {"DMI(2) MDI bar 3 = 1000/5000", &kSeries, ZkKlineDataPacket::kDMI, 1, 3, 20, 0.001, {2, 2}},
    {"DMI(2) ADX bar 3", &kSeries, ZkKlineDataPacket::kDMI, 2, 3, 100, 0.001, {2, 2}},
    {"DMI(2) ADXR bar 3 = (100+50)/2", &kSeries, ZkKlineDataPacket::kDMI, 3, 3, 75, 0.001, {2, 2}},
    {"DMI(2) MDI bar 4 = 1000/4000", &kSeries, ZkKlineDataPacket::kDMI, 1, 4, 25, 0.001, {2, 2}},
    // VOL-ZK (5, 10): whole-number means.
    {"VOLZK5 bar 0", &kSeries, ZkKlineDataPacket::kVOLZK, 0, 0, 200, 0},
    {"VOLZK5 bar 2 = 1000/3 truncated", &kSeries, ZkKlineDataPacket::kVOLZK, 0, 2, 333, 0},
    {"VOLZK5 bar 4 = 1500/5", &kSeries, ZkKlineDataPacket::kVOLZK, 0, 4, 300, 0},
    {"VOLZK10 bar 4", &kSeries, ZkKlineDataPacket::kVOLZK, 1, 4, 300, 0},
    {"VOLZK2 bar 4 = (400+100)/2", &kSeries, ZkKlineDataPacket::kVOLZK, 0, 4, 250, 0, {2, 3}},
    {"VOLZK3 bar 4 = 1000/3", &kSeries, ZkKlineDataPacket::kVOLZK, 1, 4, 333, 0, {2, 3}},

    // A single bar at one price.
    {"single: MA30", &kSingle, kPriceMA, 2, 0, 10000},
    {"single: VOLMA10", &kSingle, kVolumeMA, 1, 0, 500},
    {"single: MACD", &kSingle, ZkKlineDataPacket::kMACD, 2, 0, 0},
    {"single: RSI3", &kSingle, ZkKlineDataPacket::kRSI, 2, 0, 50},
    {"single: WR1, high equal to low", &kSingle, ZkKlineDataPacket::kWR, 0, 0, 100},
    {"single: K, high equal to low", &kSingle, ZkKlineDataPacket::kKDJ, 0, 0, 0},
    {"single: J", &kSingle, ZkKlineDataPacket::kKDJ, 2, 0, 0},
    {"single: PSY", &kSingle, ZkKlineDataPacket::kPSY, 0, 0, 0},
    {"single: BIAS2", &kSingle, ZkKlineDataPacket::kBIAS, 1, 0, 0},
    {"single: MASI", &kSingle, ZkKlineDataPacket::kASI, 1, 0, 0},
    {"single: VR", &kSingle, ZkKlineDataPacket::kVR, 0, 0, 100},
    {"single: LOWER", &kSingle, ZkKlineDataPacket::kBOLL, 2, 0, 10},
    {"single: OBV", &kSingle, ZkKlineDataPacket::kOBV, 0, 0, 500},
    {"single: AMA", &kSingle, ZkKlineDataPacket::kDMA, 1, 0, 0},
    {"single: ADXR", &kSingle, ZkKlineDataPacket::kDMI, 3, 0, 0},
    {"single: VOLZK10", &kSingle, ZkKlineDataPacket::kVOLZK, 1, 0, 500, 0},

    // One price throughout and no volume: every ratio takes its neutral value.
    {"flat: RSI1 stays 50", &kFlat, ZkKlineDataPacket::kRSI, 0, 3, 50},
    {"flat: WR2", &kFlat, ZkKlineDataPacket::kWR, 1, 3, 100},
    {"flat: K", &kFlat, ZkKlineDataPacket::kKDJ, 0, 3, 0},
    {"flat: D", &kFlat, ZkKlineDataPacket::kKDJ, 1, 3, 0},
    {"flat: PSY", &kFlat, ZkKlineDataPacket::kPSY, 0, 3, 0},
    {"flat: BIAS1", &kFlat, ZkKlineDataPacket::kBIAS, 0, 3, 0},
    {"flat: ASI, R = 0", &kFlat, ZkKlineDataPacket::kASI, 0, 3, 0},
    {"flat: VR, no volume", &kFlat, ZkKlineDataPacket::kVR, 0, 3, 100},
    {"flat: MID", &kFlat, ZkKlineDataPacket::kBOLL, 0, 3, 10},
    {"flat: UPPER on MID", &kFlat, ZkKlineDataPacket::kBOLL, 1, 3, 10},
    {"flat: LOWER on MID", &kFlat, ZkKlineDataPacket::kBOLL, 2, 3, 10},
    {"flat: OBV", &kFlat, ZkKlineDataPacket::kOBV, 0, 3, 0},
    {"flat: PDI, TR 0", &kFlat, ZkKlineDataPacket::kDMI, 0, 3, 0},
    {"flat: ADX, DX 0", &kFlat, ZkKlineDataPacket::kDMI, 2, 3, 0},
    {"flat: VOLZK5", &kFlat, ZkKlineDataPacket::kVOLZK, 0, 3, 0, 0},
    {"flat: VOLMA5", &kFlat, kVolumeMA, 0, 3, 0},
    {"flat: MACD", &kFlat, ZkKlineDataPacket::kMACD, 2, 3, 0},
};

// Finds the container for a case number. The two negative markers have to be handled before the
// cast, since -1 as a size_t would be an enormous index. Other numbers are not checked, so they
// must be valid positions in the list, 0 to 12.
std::shared_ptr<ZkIndicatrixContainer> containerOf(const ZkKlineDataPacket& model, int which) {
    if (which == kPriceMA) return model.priceMAIndicatrix();
    if (which == kVolumeMA) return model.volumeMAIndicatrix();
    return model.indicatrixesArary()[static_cast<size_t>(which)];
}

// Carries no state of its own; it exists to hand one table row to each run of the test below.
class ZkIndicatrixValuesTest : public testing::TestWithParam<Case> {};

// Runs one row from bars to value. For MACD at bar 1 the close goes from 10 to 11: the short
// average becomes 10 + 2/13 = 10.153846 and the long one 10 + 2/27 = 10.074074, so DIFF is
// 0.079772. DEA takes 2/10 of that, 0.015954, and the MACD line is twice the difference between
// the two, about 0.1276.
TEST_P(ZkIndicatrixValuesTest, MatchesTheHandWorkedValue) {
    const Case& c = GetParam();
    auto model = ZkKlineDataPacket::init();
    // Fetched before the bars arrive, so the test also relies on the update filling this same
    // container rather than putting a new one in its place.
    auto container = containerOf(*model, c.container);
    // Must come before the update, so that the bars are computed with the row's parameters and not
    // the defaults.
    if (!c.params.empty()) container->setParamArray(c.params);
    model->updateWithStockCompdayDatas(makeBars(*c.series));
    auto values = container->indecatrxValuesOfIndex(c.bar);
    // Both checks are fatal on purpose: without values, or with too few lines, the dereference and
    // index that follow would be undefined behaviour.
    ASSERT_TRUE(values) << c.what;
    ASSERT_LT(static_cast<size_t>(c.line), values->size()) << c.what;
    EXPECT_NEAR((*values)[static_cast<size_t>(c.line)], c.expected, c.tolerance) << c.what;
}

// Each row becomes a test of its own, numbered from 0 in table order. Inserting a row shifts the
// numbers after it, so the text in the row, printed on failure, is the steadier way to find a
// case.
INSTANTIATE_TEST_SUITE_P(Table, ZkIndicatrixValuesTest, testing::ValuesIn(kCases));

// Bars without any range, volume or price: whatever the formula divides by, nothing stored is
// NaN or infinite.
TEST(ZkIndicatrixTest, DegenerateBarsNeverGiveNaNOrInfinity) {
    // Beyond the single and flat series: bars of nothing but zeros, bars whose low is 0 while the
    // other prices are not, and a bar whose high lies below its low, followed by one at the
    // largest 32-bit value with a low of 0.
    const std::vector<std::vector<Bar>> series = {
        kSingle,
        kFlat,
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {{10000, 10000, 0, 10000, 0}, {10000, 10000, 0, 9000, 0}},
        {{10000, 9000, 11000, 10000, 5}, {4294967295u, 4294967295u, 0, 4294967295u, 4294967295u}},
    };
    for (size_t s = 0; s < series.size(); ++s) {
        // A new model for each series, so that running sums and ranges from one cannot hide a
        // fault in the next.
        auto model = ZkKlineDataPacket::init();
        model->updateWithStockCompdayDatas(makeBars(series[s]));
        // A copy of the list, not a reference, so the two average containers can be appended
        // without changing the model's own list. The containers themselves are still the shared
        // ones.
        std::vector<std::shared_ptr<ZkIndicatrixContainer>> all = model->indicatrixesArary();
        all.push_back(model->priceMAIndicatrix());
        all.push_back(model->volumeMAIndicatrix());
        for (const auto& c : all) {
            // One value for each line of each bar, with nothing left over: the flat series gives
            // DMI 4 bars times 4 lines, 16 values. This matters because a new container already
            // holds storage before any bars are loaded.
            ASSERT_EQ(c->data().size(), series[s].size() * static_cast<size_t>(c->lineCount()))
                << c->name();
            for (size_t k = 0; k < c->data().size(); ++k) {
                EXPECT_TRUE(std::isfinite(c->data()[k]))
                    << "series " << s << " " << c->name() << " value " << k;
            }
        }
        EXPECT_TRUE(std::isfinite(model->maxPrice()));
        EXPECT_TRUE(std::isfinite(model->minPrice()));
        // Strictly greater, even when every price in the series is the same, so the price range
        // can be used as a divisor. The volume check below asks the same for series without any
        // volume.
        EXPECT_GT(model->maxPrice(), model->minPrice()) << "series " << s;
        EXPECT_GT(model->maxVolume(), 0) << "series " << s;
    }
}

// Reads the second bar, not the first, so the formulas that compare with a previous close have
// really run instead of returning their starting value.
TEST(ZkIndicatrixTest, AllZeroBarsTakeTheNeutralValues) {
    auto model = ZkKlineDataPacket::init();
    model->updateWithStockCompdayDatas(makeBars({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
    const auto& all = model->indicatrixesArary();
    // Every low missing: no range for WR and KDJ.
    EXPECT_EQ((*all[ZkKlineDataPacket::kWR]->indecatrxValuesOfIndex(1))[0], 100);
    // WR gives 100 and K gives 0 for the same situation because they measure from opposite ends:
    // without a range, both treat the close as lying at the low.
    EXPECT_EQ((*all[ZkKlineDataPacket::kKDJ]->indecatrxValuesOfIndex(1))[0], 0);
    EXPECT_EQ((*all[ZkKlineDataPacket::kRSI]->indecatrxValuesOfIndex(1))[0], 50);
    EXPECT_EQ((*all[ZkKlineDataPacket::kVR]->indecatrxValuesOfIndex(1))[0], 100);
    // An average of 0 is taken as 0.0001: (0 - 0.0001) / 0.0001 * 100.
    EXPECT_NEAR((*all[ZkKlineDataPacket::kBIAS]->indecatrxValuesOfIndex(1))[0], -100, 0.001);
}

// Volumes of ten bars that overflow 32 bits still give their whole-number mean.
TEST(ZkIndicatrixTest, VolZkMeanOfLargeVolumes) {
    // Each volume fits in 32 unsigned bits, but not in 32 signed ones, and ten of them add up to
    // 40000000000, far above 4294967295. A 32-bit running sum would wrap and give a much smaller
    // mean.
    std::vector<Bar> rows(10, Bar{10000, 10000, 10000, 10000, 4000000000u});
    auto model = ZkKlineDataPacket::init();
    model->updateWithStockCompdayDatas(makeBars(rows));
    // Bar 9 is the first with a full ten-bar window, so the sum reaches its largest value here.
    auto values = model->indicatrixesArary()[ZkKlineDataPacket::kVOLZK]->indecatrxValuesOfIndex(9);
    ASSERT_TRUE(values);
    EXPECT_FLOAT_EQ((*values)[1], 4000000000.0f);
}

// With a lot of 100, volumes count in lots: 200 / 100 = 2, then 2 + 3 = 5 and 5 + 5 = 10, added
// each time because the close rises. The table above has no security set and so counts single
// shares.
TEST(ZkIndicatrixTest, ObvCountsLotsOfTheSecurity) {
    auto model = ZkKlineDataPacket::init();
    auto info = std::make_shared<ZkStockBasicInfo>();
    info->setHand(100);
    // Has to precede the update, since the lot size is applied while the bars are being computed.
    model->setStockInfo(info);
    model->updateWithStockCompdayDatas(makeBars({{10000, 10000, 10000, 10000, 200},
                                                 {10000, 11000, 10000, 11000, 300},
                                                 {11000, 12000, 11000, 12000, 500}}));
    const auto& obv = model->indicatrixesArary()[ZkKlineDataPacket::kOBV];
    EXPECT_FLOAT_EQ((*obv->indecatrxValuesOfIndex(0))[0], 2);
    EXPECT_FLOAT_EQ((*obv->indecatrxValuesOfIndex(1))[0], 5);
    EXPECT_FLOAT_EQ((*obv->indecatrxValuesOfIndex(2))[0], 10);
}

// The settings a container should have straight after the model is created. The number of lines
// need not match the number of parameters: VOLMA has three parameters but two lines, BOLL two
// parameters and three lines.
struct ContainerRowCase {
    int which;
    const char* name;
    int lines;
    std::vector<int32_t> params;
    std::vector<std::string> formats;
};

// The rows use plain numbers instead of the named constants, which pins the order of the list
// itself. No bars are loaded, so these settings must already be in place after creation.
TEST(ZkIndicatrixTest, ContainersAsCreated) {
    const ContainerRowCase rows[] = {
        {kPriceMA, "MA", 3, {5, 10, 30}, {}},
        {kVolumeMA, "VOLMA", 2, {5, 10, 30}, {}},
        {0, "MACD", 3, {12, 26, 9}, {"DIFF:%.2f", "DEA:%.2f", "MACD:%.2f"}},
        {1, "RSI", 3, {6, 12, 24}, {"RSI1:%.2f", "RSI2:%.2f", "RSI3:%.2f"}},
        {2, "WR", 2, {14, 28}, {"WR1:%.2f", "WR2:%.2f"}},
        {3, "KDJ", 3, {9, 3, 3}, {"K:%.2f", "D:%.2f", "J:%.2f"}},
        {4, "PSY", 2, {12, 6}, {"PSY:%.2f", "PSYMA:%.2f"}},
        {5, "BIAS", 3, {6, 12, 24}, {"BIAS1:%.2f", "BIAS2:%.2f", "BIAS3:%.2f"}},
        {6, "ASI", 2, {6}, {"ASI:%.2f", "MASI:%.2f"}},
        {7, "VR", 1, {24}, {"VR:%.2f"}},
        {8, "BOLL", 3, {20, 2}, {"MID:%.2f", "UPPER:%.2f", "LOWER:%.2f"}},
        {9, "OBV", 1, {}, {"OBV:%.2f"}},
        {10, "DMA", 2, {10, 50, 10}, {"DDD:%.2f", "AMA:%.2f"}},
        {11, "DMI", 4, {14, 7}, {"PDI:%.2f", "MDI:%.2f", "ADX:%.2f", "ADXR:%.2f"}},
        {12, "VOL-ZK", 2, {5, 10}, {"VOLZK5:%@", "VOLZK10:%@"}},
    };
    auto model = ZkKlineDataPacket::init();
    // Fatal, because the lookup in the loop does not check its index and the rows go up to 12.
    ASSERT_EQ(model->indicatrixesArary().size(), 13u);
    for (const auto& row : rows) {
        auto c = containerOf(*model, row.which);
        EXPECT_EQ(c->name(), row.name);
        EXPECT_EQ(c->lineCount(), row.lines) << row.name;
        EXPECT_EQ(c->paramArray(), row.params) << row.name;
        EXPECT_EQ(c->fmtArray(), row.formats) << row.name;
    }
}

// A description is the title followed by one label for each line. The title lists the parameters
// in brackets, and OBV, which has none, shows its bare name.
TEST(ZkIndicatrixTest, DescriptionsCarryTitleAndLabels) {
    auto model = ZkKlineDataPacket::init();
    model->updateWithStockCompdayDatas(makeBars(kSeries));
    // The table's values at two decimals: 0.079772 becomes 0.08, 0.015954 becomes 0.02 and
    // 0.127635 becomes 0.13.
    EXPECT_EQ(model->descriptionOfIndex_withIndicatrix(1, ZkKlineDataPacket::kMACD),
              (std::vector<std::string>{"MACD(12,26,9)", "DIFF:0.08", "DEA:0.02", "MACD:0.13"}));
    EXPECT_EQ(model->descriptionOfIndex_withIndicatrix(3, ZkKlineDataPacket::kOBV),
              (std::vector<std::string>{"OBV", "OBV:600.00"}));
    // Element 0 is the title, so the first label is at 1. The mean of the first four closes is
    // 10500, and (9000 - 10500) / 10500 gives -14.29 percent.
    EXPECT_EQ(model->descriptionOfIndex_withIndicatrix(3, ZkKlineDataPacket::kBIAS)[1],
              "BIAS1:-14.29");
    // Past the bars held: the title alone. An unknown indicator: nothing.
    EXPECT_EQ(model->descriptionOfIndex_withIndicatrix(5, ZkKlineDataPacket::kDMI),
              (std::vector<std::string>{"DMI(14,7)"}));
    // 13 is the first number past the list. On the next line, -1 is simply unknown to the model;
    // its use as a marker for the volume average exists only in these tests.
    EXPECT_TRUE(model->descriptionOfIndex_withIndicatrix(0, 13).empty());
    EXPECT_TRUE(model->descriptionOfIndex_withIndicatrix(0, -1).empty());

    auto big = ZkKlineDataPacket::init();
    big->updateWithStockCompdayDatas(makeBars({{10000, 10000, 10000, 10000, 123456}}));
    // Larger volumes are written in units of 万, ten thousand: 123456 / 10000 = 12.3456, shown as
    // 12.35. With a single bar both means equal its volume, so the labels show the same number.
    EXPECT_EQ(big->descriptionOfIndex_withIndicatrix(0, ZkKlineDataPacket::kVOLZK),
              (std::vector<std::string>{"VOL-ZK(5,10)", "VOLZK5:12.35万", "VOLZK10:12.35万"}));
}

// The series has bars 0 to 4, so 5 and -1 are the nearest indexes outside it. Both must yield no
// values rather than a neighbour's or zeros.
TEST(ZkIndicatrixTest, ValuesOfIndexReachOnlyTheBarsHeld) {
    auto model = ZkKlineDataPacket::init();
    // This pointer is kept through the update, the clear and the empty update, so the later checks
    // hold only if the model goes on using the same container.
    auto dmi = model->indicatrixesArary()[ZkKlineDataPacket::kDMI];
    model->updateWithStockCompdayDatas(makeBars(kSeries));
    ASSERT_TRUE(dmi->indecatrxValuesOfIndex(4));
    EXPECT_EQ(dmi->indecatrxValuesOfIndex(4)->size(), 4u);
    EXPECT_FALSE(dmi->indecatrxValuesOfIndex(5));
    EXPECT_FALSE(dmi->indecatrxValuesOfIndex(-1));

    model->clear();
    // An update with no bars must leave no values behind from the five loaded before, so even
    // index 0 has nothing to return.
    model->updateWithStockCompdayDatas({});
    EXPECT_TRUE(dmi->data().empty());
    EXPECT_FALSE(dmi->indecatrxValuesOfIndex(0));
}

// A container made on its own, outside a model, has no lines and no bars, yet its storage is not
// empty: 120 bytes are 30 floats. Index 0 still gives no values, so the size of the storage alone
// does not tell whether a bar is held.
TEST(ZkIndicatrixTest, FreshContainer) {
    auto c = ZkIndicatrixContainer::init();
    EXPECT_EQ(c->name(), "");
    EXPECT_EQ(c->lineCount(), 0);
    EXPECT_EQ(c->data().size() * sizeof(float), 120u);
    EXPECT_FALSE(c->indecatrxValuesOfIndex(0));
    EXPECT_EQ(c->descriptionOfIndex(0), (std::vector<std::string>{""}));
}

// Label formats are scanned by the container's own code. Handing them to printf would be undefined
// for a format with %s or %n, because no matching arguments exist; here such sequences come out
// unchanged, and so does a lone percent sign at the end.
TEST(ZkIndicatrixTest, LabelFormatsAreReadNotHandedToPrintf) {
    // The text, when not empty, is used in place of the number, even for a numeric format: with
    // "--" the value 0 is not printed. With an empty text the value is formatted and rounded, so
    // 99.6 without decimals becomes 100, and a doubled percent sign becomes one.
    struct Row {
        const char* format;
        double value;
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"K:%.2f", 12.345, "", "K:12.35"}, {"%.0f%%", 99.6, "", "100%"},
        {"V:%@", 0, "1.00万", "V:1.00万"}, {"%s%n%d:%.2f", 1, "", "%s%n%d:1.00"},
        {"%.2f", 0, "--", "--"},           {"end %", 1, "", "end %"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ZkIndicatrixContainer::formatLabel(r.format, r.value, r.text), r.expected)
            << r.format;
    }
}

}  // namespace
