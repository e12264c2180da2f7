/*
 * Turns the figures of one stock, index or A-share and H-share pair into texts and colours stored
 * by column name, which a list reads back by name. A real-time record only marks the texts stale;
 * the first read runs loadData through ensureTexts, with the price remembered in pendingPrice_.
 * The other sources write their columns at once, and call ensureTexts beforehand so that a late
 * build cannot overwrite what they set. The derived texts at the end need the static record, and
 * the compare methods order rows with the largest figure first.
 */
#include "quotelist/ZkStockTableDataModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "markets/ZkGlobalStockIndexModel.h"
#include "platform/base/Text.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quote/ZkQuoteFormat.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockStaticInfo.h"

namespace {

using Text = std::optional<std::string>;
using Model = ZkStockTableDataModel;

// A stock column: its text and how its colour is chosen. A colour of -1 is the name colour, -2
// the code colour; any other is a status, or, with a price, the price status of the static record.
struct StockColumn {
    const char* name;
    // Called on the row itself; an empty result is stored as "--".
    Text (Model::*text)() const;
    int status;
    // Must be set where status is kByPrice, since loadData then calls it without a check; the
    // other entries leave it null.
    int32_t (*price)(const Model&);
};

// These five must differ from the kStatus values: loadData's switch treats whatever matches none
// of them as a status and looks up its colour.
constexpr int kNameColour = -1;
constexpr int kCodeColour = -2;
constexpr int kByPrice = -3;
constexpr int kByWeibi = -4;
constexpr int kByWeicha = -5;

// Reads the row's own price, which ensureTexts exchanges for the remembered one during a build;
// the functions below read the snapshot.
int32_t rowPrice(const Model& m) {
    return m.newPrice();
}
int32_t maxOf(const Model& m) {
    return m.dataModel().maxPrice();
}
int32_t minOf(const Model& m) {
    return m.dataModel().minPrice();
}
int32_t openOf(const Model& m) {
    return m.dataModel().open();
}
int32_t buyOf(const Model& m) {
    return m.dataModel().buyPrice1();
}
int32_t sellOf(const Model& m) {
    return m.dataModel().sellPrice1();
}

// A stock column needs an entry here and its name in columnNames(), because loadData walks the
// row's name list and skips names it cannot find in this table. The order of the entries has no
// effect on the rows.
const StockColumn kStockColumns[] = {
    {"名称", &Model::stockName, kNameColour, nullptr},
    {"代码", &Model::stockCode, kCodeColour, nullptr},
    {"现价", &Model::currentPrice, kByPrice, rowPrice},
    {"涨跌", &Model::zhangDie, kByPrice, rowPrice},
    {"涨跌幅", &Model::zhangDieFu, kByPrice, rowPrice},
    {"总量", &Model::totalHand, Model::kStatusAmount, nullptr},
    {"现手", &Model::currentHand, Model::kStatusAmount, nullptr},
    {"总金额", &Model::totalMoney, Model::kStatusAmount, nullptr},
    {"最高", &Model::maxPrice, kByPrice, maxOf},
    {"最低", &Model::minPrice, kByPrice, minOf},
    {"量比", &Model::liangBi, Model::kStatusAmount, nullptr},
    {"委比", &Model::weiBi, kByWeibi, nullptr},
    {"委差", &Model::weiCha, kByWeicha, nullptr},
    {"振幅", &Model::zhenFu, Model::kStatusAmount, nullptr},
    {"昨收", &Model::preColsePrice, Model::kStatusFlat, nullptr},
    {"今开", &Model::openPrice, kByPrice, openOf},
    {"买入", &Model::buyPrice, kByPrice, buyOf},
    {"卖出", &Model::sellPrice, kByPrice, sellOf},
    {"内盘", &Model::insidePan, Model::kStatusFall, nullptr},
    {"外盘", &Model::outsidePan, Model::kStatusRise, nullptr},
    {"流通盘", &Model::liuTongPan, Model::kStatusAmount, nullptr},
    {"总持仓", &Model::zongChiCang, Model::kStatusAmount, nullptr},
    {"均价", &Model::junJia, Model::kStatusAmount, nullptr},
    {"市盈率", &Model::shiYingLv, Model::kStatusAmount, nullptr},
    {"换手率", &Model::huanShouLv, Model::kStatusAmount, nullptr},
    {"涨速", &Model::zhangSu, Model::kStatusAmount, nullptr},
    {"市净率", &Model::shiJingLv, Model::kStatusAmount, nullptr},
    {"成交量", &Model::chengjiaoliang, Model::kStatusAmount, nullptr},
    // A futures record holds its previous settlement as its previous close.
    {"昨结算", &Model::preColsePrice, Model::kStatusFlat, nullptr},
    {"当日DDX", &Model::ddx1, Model::kStatusAmount, nullptr},
    {"3日DDX", &Model::ddx3, Model::kStatusAmount, nullptr},
    {"10日DDX", &Model::ddx10, Model::kStatusAmount, nullptr},
    {"主力净流入", &Model::maincapital, Model::kStatusAmount, nullptr},
};

// By name, since every push rebuilds a row through all of them.
const StockColumn* stockColumn(const std::string& name) {
    // Built once, on first use. The keys view string literals and the values point into the static
    // table, so both stay valid as long as the map does.
    static const std::unordered_map<std::string_view, const StockColumn*> byName = [] {
        std::unordered_map<std::string_view, const StockColumn*> map;
        for (const StockColumn& c : kStockColumns) map.emplace(c.name, &c);
        return map;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

// Gives the reverse of the usual order, so that a sort puts the larger key first: 12 against 10
// yields -1. Only the less-than operator is used, so it serves integer and float keys alike.
template <class T>
int compareKeys(T mine, T theirs) {
    if (theirs < mine) return -1;
    if (mine < theirs) return 1;
    return 0;
}

// A DDX figure is a ratio of a few units: the amount format would print 0.35 as "0", so below
// the 万 row it keeps two decimals; larger figures read as amounts.
std::string stringOfDDX(double value) {
    // The test uses the magnitude, so -25000 is printed as an amount too, while exactly 10000
    // still reads "10000.00". What reaches the buffer is therefore short, at most nine characters
    // for a number.
    if (std::fabs(value) > 10000) return stringOfAmountWithUnit(value);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

// One list for the three kinds of row: stocks, indices and A-share and H-share pairs. A row fills
// only the names its source knows, and the rest have no entry.
const std::vector<std::string>& ZkStockTableDataModel::columnNames() {
    static const std::vector<std::string> names = {
        "名称",        "代码",     "现价",       "涨跌幅",     "涨跌",       "总量",     "总金额",
        "现手",        "最高",     "最低",       "量比",       "委比",       "振幅",     "市盈率",
        "市净率",      "换手率",   "昨收",       "今开",       "买入",       "卖出",     "委差",
        "均价",        "涨速",     "内盘",       "外盘",       "流通盘",     "总持仓",   "成交量",
        "昨结算",      "指数简称", "指数简拼",   "指数基点",   "指数基准日", "成交金额", "加权均价",
        "截止日期",    "流通市值", "国家与地区", "A股-名称",   "A股-代码",   "H股-代码", "A股-现价",
        "H股-现价",    "A股-涨跌", "H股-涨跌",   "A股-涨跌幅", "H股-涨跌幅", "A股-昨收", "H股-昨收",
        "H股-H股溢价", "当日DDX",  "3日DDX",     "10日DDX",    "主力净流入",
    };
    return names;
}

// Despite their names, fullColor_ is the colour of a fall and remainColor_ that of an unchanged
// price; colorOfStatus makes the match.
ZkStockTableDataModel::ZkStockTableDataModel()
    : nameColor_(ZkConfigration::uiColorFromString("#c8c8c8")),
      codeColor_(ZkConfigration::uiColorFromString(ZkTextColour::kRowCode)),
      amountColor_(ZkConfigration::uiColorFromString(ZkTextColour::kRowAmount)),
      raiseColor_(ZkConfigration::uiColorFromString(ZkTextColour::kRowRise)),
      fullColor_(ZkConfigration::uiColorFromString(ZkTextColour::kRowFall)),
      stopColor_(ZkConfigration::uiColorFromString("#ffffff")),
      remainColor_(ZkConfigration::uiColorFromString("#ffffff")),
      highlightedColor_(ZkConfigration::uiColorFromString("#ffffff")),
      columnNameArray_(columnNames()) {}

void ZkStockTableDataModel::setStaticData_realTimeData(
    std::shared_ptr<ZkStockStaticInfo> staticData, std::shared_ptr<ZkRealtimeData> record) {
    staticData_ = std::move(staticData);
    // Must be read before the next statement, which moves the record away and leaves the pointer
    // empty.
    codeInfo_ = record ? record->codeInfo() : nullptr;
    setRealTimeData(std::move(record));
}

void ZkStockTableDataModel::setRealTimeData(std::shared_ptr<ZkRealtimeData> record) {
    realTimeData_ = std::move(record);
    // Without a market record the price is 0, which loadData takes as no price when it works out
    // the change.
    newPrice_ = realTimeData_ && realTimeData_->realTimeData()
                    ? realTimeData_->realTimeData()->newPrice()
                    : 0;
    dataModel_.setRealTimeData(realTimeData_);
    // Built when first read, from what they would have been built from now.
    pendingPrice_ = newPrice_;
    // A push thus costs a copy of the figures, and a row pushed five times before anyone reads it
    // builds its texts once.
    textsStale_ = true;
}

void ZkStockTableDataModel::ensureTexts() const {
    if (!textsStale_) return;
    // Rows are made as mutable objects; only the texts' cache changes here.
    auto& self = const_cast<ZkStockTableDataModel&>(*this);
    // The price of the record that made the texts stale is put in for the build and the present
    // one put back afterwards. A change to newPrice_ in between affects neither the texts nor its
    // own value.
    std::swap(self.newPrice_, self.pendingPrice_);
    self.loadData();
    std::swap(self.newPrice_, self.pendingPrice_);
}

void ZkStockTableDataModel::setStaticData_stockDataModel(
    std::shared_ptr<ZkStockStaticInfo> staticData, const ZkStockDataModel& snapshot) {
    staticData_ = std::move(staticData);
    setStockDataModel(snapshot);
    // Unlike the real-time path this one builds at once, so the texts are ready when the call
    // returns.
    loadData();
}

void ZkStockTableDataModel::setStockDataModel(const ZkStockDataModel& s) {
    // Texts still pending belong to the figures of the last real-time record, so they have to be
    // built before the copies below replace those figures. The row's newPrice_ is not copied: the
    // price and change columns are built from it and not from the snapshot's price.
    ensureTexts();
    dataModel_.setOpen(s.open());
    dataModel_.setMaxPrice(s.maxPrice());
    dataModel_.setMinPrice(s.minPrice());
    dataModel_.setNewPrice(s.newPrice());
    dataModel_.setBuyPrice1(s.buyPrice1());
    dataModel_.setBuyCount1(s.buyCount1());
    dataModel_.setSellPrice1(s.sellPrice1());
    dataModel_.setSellCount1(s.sellCount1());
    dataModel_.setTotal(s.total());
    dataModel_.setTotalAmount(s.totalAmount());
    dataModel_.setTime(s.time());
    dataModel_.setCurrent(s.current());
    dataModel_.setOutSide(s.outSide());
    dataModel_.setInSide(s.inSide());
    dataModel_.setSecond(s.second());
    dataModel_.setHand(s.hand());
    dataModel_.setWeibi(s.weibi());
    dataModel_.setWeicha(s.weicha());
}

void ZkStockTableDataModel::loadData() {
    // Has to come first. The setters used below call ensureTexts, which with the flag still up
    // would start loadData again, and so on without end.
    textsStale_ = false;
    for (const std::string& name : columnNameArray_) {
        const StockColumn* column = stockColumn(name);
        // The names of index and pair columns have no stock entry; whatever was stored for them
        // stays.
        if (!column) continue;
        setColumnValue_forName((this->*column->text)(), name);
        switch (column->status) {
            case kNameColour:
                setColumnColor(name, nameColor_);
                break;
            case kCodeColour:
                setColumnColor(name, codeColor_);
                break;
            case kByPrice:
                // The status comes from the static record, so the same column can be a rise for
                // one stock and a fall for another at equal prices.
                setColumnColorByName_status(name, statusOfPrice(column->price(*this)));
                break;
            // A ratio or difference of 0 counts as a fall.
            case kByWeibi:
                setColumnColorByName_status(name,
                                            dataModel_.weibi() > 0 ? kStatusRise : kStatusFall);
                break;
            case kByWeicha:
                setColumnColorByName_status(name,
                                            dataModel_.weicha() > 0 ? kStatusRise : kStatusFall);
                break;
            default:
                setColumnColorByName_status(name, column->status);
                break;
        }
    }
    int32_t close = staticData_ ? staticData_->previousPrice() : 0;
    // Both prices must be positive: a missing latest price would otherwise read as a loss of 100
    // %, and a close of 0 would be a divisor. A price of 10500 against 10000 gives a change of 0.5
    // and 5 %, as prices are in thousandths.
    if (newPrice_ > 0 && close > 0) {
        zhangdie_ = static_cast<float>(newPrice_ - close) / 1000.0f;
        zhangdiefu_ = static_cast<float>(newPrice_ - close) / static_cast<float>(close) * 100.0f;
    } else {
        zhangdie_ = 0;
        zhangdiefu_ = 0;
    }
}

void ZkStockTableDataModel::setGlobalModel(const ZkGlobalStockIndexModel& m) {
    // Builds what is pending now; left for later, the build would replace the index texts in the
    // columns both share, such as 名称 and 现价.
    ensureTexts();
    codeInfo_ = ZkCodeInfo::initWithCode_AndType(m.code(), pf::text::intValue(m.type()));
    // The level the colours are measured against is enClose less the change. With 3050.5 and a
    // change of 50.5 it is 3000, so an open of 2990 is coloured as a fall and a high of 3060 as a
    // rise.
    const float close = pf::text::floatValue(m.enClose()) - pf::text::floatValue(m.enPriceUp());
    auto against = [close](const std::string& value) {
        return dataStatus_WithClosePrice(pf::text::floatValue(value), close);
    };
    struct Column {
        const char* name;
        std::string text;
        int status;  // kNameColour, kCodeColour or a status
    };
    const Column columns[] = {
        {"名称", m.simpleName(), kNameColour},
        {"代码", m.code(), kCodeColour},
        {"指数简称", m.simpleName(), kStatusFlat},
        {"指数简拼", m.simplePinyin(), kStatusFlat},
        {"指数基点", m.enIndexbase(), kStatusAmount},
        {"指数基准日", m.indexbaseDate(), kStatusFlat},
        {"今开", m.enOpen(), against(m.enOpen())},
        {"昨收", m.enClose(), kStatusFlat},
        {"最高", m.enMax(), against(m.enMax())},
        {"最低", m.enMin(), against(m.enMin())},
        {"成交金额", m.enBalance(), kStatusAmount},
        {"涨跌", m.enPriceUp(), against(m.enClose())},
        {"涨跌幅", pf::text::format("%.2f%%", pf::text::floatValue(m.enPriceGrowth())),
         against(m.enClose())},
        {"流通市值", m.enMarketValue(), kStatusAmount},
        {"加权均价", m.enWeightedAverage(), kStatusAmount},
        {"截止日期", m.endDate(), kStatusFlat},
        {"国家与地区", m.region(), kStatusFlat},
        {"现价", m.enClose(), against(m.enClose())},
    };
    // Goes by the row's own name list, so an entry whose name is not in that list stores nothing.
    for (const std::string& name : columnNameArray_) {
        for (const Column& c : columns) {
            if (name != c.name) continue;
            setColumnValue_forName(c.text, name);
            if (c.status == kNameColour) {
                setColumnColor(name, nameColor_);
            } else if (c.status == kCodeColour) {
                setColumnColor(name, codeColor_);
            } else {
                setColumnColorByName_status(name, c.status);
            }
        }
    }
}

void ZkStockTableDataModel::setZkSimpleAHData(const ZkSimpleAHData& pair) {
    ensureTexts();
    // The number of decimals is looked up for each share separately, since the two can differ; a
    // share without code info gets 2.
    auto decimalsOf = [](const std::shared_ptr<ZkCodeInfo>& code) -> int32_t {
        if (!code) return 2;
        return ZkStockInfoDataImpl::sharedManager()->getFloatNumberWithCode_type(
            code->getCode(), code->getCodeType());
    };
    const int32_t decA = decimalsOf(pair.codeInfoA());
    const int32_t decH = decimalsOf(pair.codeInfoH());
    const int32_t newA = pair.newPriceA(), newH = pair.newPriceH();
    const int32_t preA = pair.preClosePriceA(), preH = pair.preClosePriceH();

    auto changeRate = [](int32_t latest, int32_t previous) -> std::string {
        // A rate needs two positive prices, otherwise it shows dashes. 10500 against 10000 gives
        // "5.00%".
        if (latest <= 0 || previous <= 0) return "--";
        float rate = static_cast<float>(latest - previous) / static_cast<float>(previous) * 100.0f;
        return pf::text::format("%.2f%%", rate);
    };
    // A share without a latest price goes into the premium with its previous close, so the ratio
    // can be shown before it trades. The price and change columns keep using newA and newH as they
    // are.
    const int32_t baseA = newA > 0 ? newA : preA;
    const int32_t baseH = newH > 0 ? newH : preH;
    // A ratio and not a percentage: 16200 against 10000 gives 16200 / 8100, shown as "2.000". With
    // neither an H price nor an H close the divisor would be 0, so dashes are shown.
    const std::string premium =
        baseH == 0 ? "--" : pf::text::format("%.3f", baseA / (baseH * 0.81));
    // Takes thousandths: 12340 stands for 12.34 before the rounding to the share's decimals.
    auto price = [](int32_t value, int32_t decimals) {
        return stringOfDecimal(value / 1000.0, decimals, false);
    };
    const int statusA =
        dataStatus_WithClosePrice(static_cast<float>(newA), static_cast<float>(preA));
    const int statusH =
        dataStatus_WithClosePrice(static_cast<float>(newH), static_cast<float>(preH));
    // The grid draws these rows on its light cells, where the list rows' colours do not read.
    auto gridColour = [](int status) {
        return ZkConfigration::uiColorFromString(status == kStatusRise   ? ZkTextColour::kGridRise
                                                 : status == kStatusFall ? ZkTextColour::kGridFall
                                                                         : ZkTextColour::kGridFlat);
    };
    // A marker for this table alone. It must differ from the statuses, as the loop below tests for
    // it before it asks gridColour.
    constexpr int kBlack = -10;
    struct Column {
        const char* name;
        std::string text;
        int status;
    };
    const Column columns[] = {
        {"A股-名称", pair.codeNameA(), kBlack},
        {"A股-代码", pair.codeInfoA() ? pair.codeInfoA()->getCode() : "", kBlack},
        {"H股-代码", pair.codeInfoH() ? pair.codeInfoH()->getCode() : "", kBlack},
        {"A股-现价", price(newA, decA), statusA},
        {"H股-现价", price(newH, decH), statusH},
        {"A股-涨跌", price(newA - preA, decA), statusA},
        {"H股-涨跌", price(newH - preH, decH), statusH},
        {"A股-涨跌幅", changeRate(newA, preA), statusA},
        {"H股-涨跌幅", changeRate(newH, preH), statusH},
        {"A股-昨收", price(preA, decA), kBlack},
        {"H股-昨收", price(preH, decH), kBlack},
        {"H股-H股溢价", premium, kBlack},
    };
    for (const std::string& name : columnNameArray_) {
        for (const Column& c : columns) {
            if (name != c.name) continue;
            setColumnValue_forName(c.text, name);
            setColumnColor(name, c.status == kBlack ? ZkConfigration::uiColorFromString("#000000")
                                                    : gridColour(c.status));
        }
    }
}

void ZkStockTableDataModel::setColumnValue_forName(const std::optional<std::string>& text,
                                                   const std::string& name) {
    // A text set from outside while a build is pending would be lost when the build ran, so the
    // build comes first. Calls from loadData pass straight through, since it has already lowered
    // the flag.
    ensureTexts();
    colDataDic_[name] = text.value_or("--");
}

void ZkStockTableDataModel::setColumnColorByName_status(const std::string& name, int status) {
    ensureTexts();
    setColumnColor(name, colorOfStatus(status));
}

// Does not call ensureTexts itself: the callers here have done so or are loadData.
// insert_or_assign, unlike the subscript, needs no default colour to start from.
void ZkStockTableDataModel::setColumnColor(const std::string& name, const pf::Color& color) {
    colColorDic_.insert_or_assign(name, color);
}

// No value means that the column has no entry at all, while a column whose figure could not be
// formed comes back as "--".
std::optional<std::string> ZkStockTableDataModel::getColumnValueByName(
    const std::string& name) const {
    ensureTexts();
    auto it = colDataDic_.find(name);
    if (it == colDataDic_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ZkStockTableDataModel::columnValueByName(const std::string& name) const {
    // Answers for one column without building the whole row. When the texts are built already, the
    // pointer stays null and the stored text is returned.
    const StockColumn* column = textsStale_ ? stockColumn(name) : nullptr;
    // The name must also be in the row's list: loadData would store nothing for it otherwise, and
    // this shortcut has to give the same answer as a full build.
    if (!column ||
        std::find(columnNameArray_.begin(), columnNameArray_.end(), name) == columnNameArray_.end())
        return getColumnValueByName(name);
    // What loadData would store for it, from the price it would be built from.
    auto& self = const_cast<ZkStockTableDataModel&>(*this);
    // Exchanged as in ensureTexts, for this one text only. The result is not stored and the row
    // stays stale, so a later full read still builds everything.
    std::swap(self.newPrice_, self.pendingPrice_);
    std::optional<std::string> text = (this->*column->text)();
    std::swap(self.newPrice_, self.pendingPrice_);
    return text.value_or("--");
}

std::optional<pf::Color> ZkStockTableDataModel::getColumnColorByName(
    const std::string& name) const {
    ensureTexts();
    auto it = colColorDic_.find(name);
    if (it == colColorDic_.end()) return std::nullopt;
    return it->second;
}

// A status without a case of its own takes the amount colour.
pf::Color ZkStockTableDataModel::colorOfStatus(int status) const {
    switch (status) {
        case kStatusStop:
            return stopColor_;
        case kStatusFall:
            return fullColor_;
        case kStatusFlat:
            return remainColor_;
        case kStatusRise:
            return raiseColor_;
        default:
            return amountColor_;
    }
}

// The sign alone decides, with no tolerance: 10.01 against 10 is a rise, and only equal figures
// are flat.
int ZkStockTableDataModel::dataStatus_WithClosePrice(float price, float close) {
    float diff = price - close;
    if (diff > 0) return kStatusRise;
    if (diff < 0) return kStatusFall;
    return kStatusFlat;
}

// Without a static record there is no close to compare with, so the price gets the status for
// stopped.
int ZkStockTableDataModel::statusOfPrice(int32_t price) const {
    return staticData_ ? staticData_->dataStatusOfPrice(price) : kStatusStop;
}

// --- Derived texts ------------------------------------------------------------------------------

#define ZK_STATIC_TEXT(op, expr)                       \
    Text ZkStockTableDataModel::op() const {           \
        if (!staticData_) return std::nullopt;         \
        [[maybe_unused]] const auto& s = *staticData_; \
        [[maybe_unused]] const auto& d = dataModel_;   \
        return expr;                                   \
    }

// In these lines s is the static record and d the snapshot. Without a static record the method
// returns no value even where the snapshot has the figure, and the column shows "--". Those that
// use newPrice_ read the price ensureTexts has put in, so outside a build they can give a
// different text from the stored one.
ZK_STATIC_TEXT(stockName, s.name())
ZK_STATIC_TEXT(stockCode, s.code())
ZK_STATIC_TEXT(currentPrice, s.stringOfPrice(newPrice_))
ZK_STATIC_TEXT(zhangDie, s.uzhangdieOfNewPrice(newPrice_))
ZK_STATIC_TEXT(zhangDieFu, s.uzhangdiefuOfNewPrice(newPrice_))
ZK_STATIC_TEXT(totalHand, s.zongshouOfTotalVol(d.total()))
ZK_STATIC_TEXT(currentHand, s.xianshouOfCurrentVol(d.current()))
ZK_STATIC_TEXT(maxPrice, s.stringOfPrice(d.maxPrice()))
ZK_STATIC_TEXT(minPrice, s.stringOfPrice(d.minPrice()))
ZK_STATIC_TEXT(openPrice, s.stringOfPrice(d.open()))
ZK_STATIC_TEXT(buyPrice, s.stringOfPrice(d.buyPrice1()))
ZK_STATIC_TEXT(sellPrice, s.stringOfPrice(d.sellPrice1()))
ZK_STATIC_TEXT(zhenFu, s.zhenfuOfMaxPrice_minPrice(d.maxPrice(), d.minPrice()))
// In currency units, as the quote page's pane shows it beside the list.
ZK_STATIC_TEXT(totalMoney, d.totalAmount() == 0 ? "--" : s.stringOfAmount(d.totalAmount()))
ZK_STATIC_TEXT(weiBi, s.weibiOfweibiVal(d.weibi()))
ZK_STATIC_TEXT(weiCha, staticData_->weichaOfweichaVal(int32OfFloat(d.weicha())))
ZK_STATIC_TEXT(liangBi, s.liangbiOfTotalVol_andTime(d.total(), d.time()))
ZK_STATIC_TEXT(shiYingLv, staticData_->shiyinglvOfNewPrice(newPrice_))
ZK_STATIC_TEXT(shiJingLv, s.shijinglvOfNewPrice(newPrice_))
ZK_STATIC_TEXT(huanShouLv, s.huanshoulvofTotalVol(d.total()))
ZK_STATIC_TEXT(preColsePrice, s.stringOfPurePrice(s.previousPrice()))
ZK_STATIC_TEXT(insidePan, s.neipanOfInsideVol(d.inSide()))
ZK_STATIC_TEXT(outsidePan, s.waipanOfOutsideVol(d.outSide()))
ZK_STATIC_TEXT(liuTongPan, staticData_->stringOfVolume(s.shares()))
ZK_STATIC_TEXT(zongChiCang,
               s.future() ? s.zongchicang() : staticData_->stringOfVolume(d.totalAmount()))
ZK_STATIC_TEXT(chengjiaoliang, s.chengjiaoliang())
ZK_STATIC_TEXT(preSettlementPrice, s.preSettlementPrice())
ZK_STATIC_TEXT(ddx1, stringOfDDX(s.ddx1()))
ZK_STATIC_TEXT(ddx3, stringOfDDX(s.ddx3()))
ZK_STATIC_TEXT(ddx10, stringOfDDX(s.ddx10()))
// The net main-capital inflow in units of ten million, read as thousandths.
ZK_STATIC_TEXT(maincapital, s.stringOfPurePrice(int32OfFloat(s.maincapital() / 10000)))

#undef ZK_STATIC_TEXT

bool ZkStockTableDataModel::stockStopped() const {
    // The open comes from the static record, the two quotes from the snapshot, and one positive
    // figure among the three is enough to count as trading: with no open and no bid, an ask of
    // 10000 still gives false.
    int32_t open = staticData_ ? staticData_->openPrice() : 0;
    return open <= 0 && dataModel_.buyPrice1() < 1 && dataModel_.sellPrice1() < 1;
}

// Larger prices sort first: 12000 against 11500 gives -1. A null row compares as equal.
int ZkStockTableDataModel::compareNewPrice(const ZkStockTableDataModel* other) const {
    return other ? compareKeys(newPrice_, other->newPrice_) : 0;
}

// The rate is signed, so a gain of 5 % comes before a gain of 2 %, and a loss of 3 % after both.
int ZkStockTableDataModel::compareZhangDieFu(const ZkStockTableDataModel* other) const {
    return other ? compareKeys(zhangdiefu(), other->zhangdiefu()) : 0;
}

// Orders by the change in price units, which can differ from the order by rate: 100 to 101 is a
// change of 1 and comes before 10 to 10.5, although the second gained 5 % and the first only 1 %.
int ZkStockTableDataModel::compareZhangDie(const ZkStockTableDataModel* other) const {
    return other ? compareKeys(zhangdie(), other->zhangdie()) : 0;
}
