// The binary quote service (sub-system 109, and the A/H pairs request on 104): answers built with
// the client's own writers from the market fixture, and the real-time and capital-flow pushes.
#include "sim/handlers/quote.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Clock.h"
#include "quote/ZkAnsCustomSort.h"
#include "quote/ZkAnsDDXData.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkAnsInvestData.h"
#include "quote/ZkAnsLeadData.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkAnsTickData.h"
#include "quote/ZkAnsTrendData.h"
#include "quote/ZkAnswerRealtime.h"
#include "quote/ZkAskCustomSort.h"
#include "quote/ZkAskDDXData.h"
#include "quote/ZkAskData.h"
#include "quote/ZkAskGeneralSort.h"
#include "quote/ZkAskInvestData.h"
#include "quote/ZkCapitalFlowData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkQuoteAHPacket.h"
#include "quote/ZkQuoteAutoPush.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteFieldBean.h"
#include "quote/ZkQuoteInvestData.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkReqDayData.h"
#include "quote/ZkReqLimitTickData.h"
#include "quote/ZkReqSimpleAH.h"
#include "quote/ZkReqSimpleInit.h"
#include "sim/fixture/Market.h"
#include "sim/server/Dispatcher.h"

namespace sim {

namespace {

constexpr int32_t kQuote = 109;
constexpr int32_t kAccess = 104;
// The envelope error of a request whose body does not read as its ask, or that asks for what
// the service has no answer to.
constexpr int32_t kErrorBadAsk = -2;

constexpr int32_t kRealtime = 513;
constexpr int32_t kTrend = 769;
constexpr int32_t kLead = 1794;
constexpr int32_t kKLine = 1026;
constexpr int32_t kTick = 1539;
constexpr int32_t kField = 5000;
constexpr int32_t kGeneralSort = 5003;
constexpr int32_t kCustomSort = 5009;
constexpr int32_t kDDX = 5008;
constexpr int32_t kInit = 5006;
constexpr int32_t kInvest = 5010;
constexpr int32_t kAH = 5005;
constexpr int32_t kCapitalFlowPush = 105;

Answer badAsk(const std::string& what, const std::optional<ZkReadError>& error) {
    std::string text = "unreadable " + what;
    if (error) text += ": " + error->reason + " at byte " + std::to_string(error->offset);
    return Answer::envelopeError(kErrorBadAsk, text);
}

Answer binary(ZkByteData bytes) {
    return Answer::withBinary(std::make_shared<ZkByteData>(std::move(bytes)));
}

// The ask at the start of a request body, or none with error set.
std::shared_ptr<ZkAskData> readAsk(const Request& r, ZkByteData& in,
                                   std::optional<ZkReadError>& error) {
    if (!r.body) {
        error = ZkReadError{"no body", 0};
        return nullptr;
    }
    in = ZkByteData::initWithByteObj(*r.body);
    return ZkAskData::initWithStream(in, error);
}

// The answer's head: the ask's, with the private key set to the security answered for when
// given, since readers pick records by it.
ZkQuoteDatahead answerHead(const ZkAskData* ask, std::shared_ptr<ZkCodeInfo> key = nullptr) {
    ZkQuoteDatahead head;
    if (ask && ask->getDataHead()) head = *ask->getDataHead();
    if (key) head.setPrivateKey(std::move(key));
    return head;
}

std::shared_ptr<ZkCodeInfo> codeOf(const Security& s) {
    return ZkCodeInfo::initWithCode_AndType(s.code, s.codeType);
}

std::vector<std::shared_ptr<ZkCodeInfo>> askedCodes(const ZkAskData& ask) {
    std::vector<std::shared_ptr<ZkCodeInfo>> codes;
    for (const auto& item : ask.getRequestData()) {
        if (auto code = std::dynamic_pointer_cast<ZkCodeInfo>(item)) codes.push_back(code);
    }
    return codes;
}

// A bar's amount as the K-line answer carries it: in thousands of the currency unit (the chart
// multiplies by 1000), rounded, and held at the most the field holds.
uint32_t thousands(double amount) {
    return static_cast<uint32_t>(std::clamp<double>(std::round(amount / 1000), 0, UINT32_MAX));
}

int32_t clampToInt32(double v) {
    if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// A bar as the K-line answer carries it.
ZkStockCompdayDataex compdayOf(const Bar& b) {
    ZkStockCompdayDataex bar;
    bar.setDate(b.date);
    bar.setOpenPrice(static_cast<uint32_t>(b.open));
    bar.setMaxPrice(static_cast<uint32_t>(b.high));
    bar.setMinPrice(static_cast<uint32_t>(b.low));
    bar.setClosePrice(static_cast<uint32_t>(b.close));
    bar.setMoney(thousands(b.amount));
    bar.setTotal(static_cast<uint32_t>(std::clamp<int64_t>(b.volume, 0, UINT32_MAX)));
    return bar;
}

// ---- the investment chart's points

// The span a cycle word of 0 stands for: the chart's own twelve months.
constexpr int16_t kInvestMonths = 12;
// A bottom is a period whose low no period within this many either side undercuts (of equal
// lows the earliest takes the mark), a top one whose high none tops.
constexpr size_t kTurnSpan = 10;
// A mark's shape: drawn, or left out; the chart dots the points whose on-line shape is 1.
constexpr uint8_t kShapeDrawn = 1;
constexpr uint8_t kShapeNone = 2;
// 0xRRGGBB. Bars in the quote pages' rise and fall colours, and grey when unchanged, since the
// pages' white for it would vanish on the chart's white ground; bottoms in the pages' orange,
// which stands out on either bar colour, tops in blue.
constexpr int32_t kRiseColor = 0xCD2A3C;
constexpr int32_t kFallColor = 0x50B550;
constexpr int32_t kFlatColor = 0x808080;
constexpr int32_t kBottomColor = 0xE77300;
constexpr int32_t kTopColor = 0x2D5CA1;

// The same day `months` months before a YYYYMMDD date, as YYYYMMDD (a day the month lacks stays,
// which keeps the order of dates); 0 before the year 1.
uint32_t monthsBefore(uint32_t date, int32_t months) {
    const int64_t m = static_cast<int64_t>(date / 10000) * 12 + date / 100 % 100 - 1 - months;
    if (m < 12) return 0;
    return static_cast<uint32_t>(m / 12 * 10000 + (m % 12 + 1) * 100 + date % 100);
}

// Whether bar i is a bottom (or a top) of the series.
bool isTurn(const std::vector<Bar>& bars, size_t i, bool bottom) {
    auto value = [&](size_t k) { return bottom ? bars[k].low : -bars[k].high; };
    const size_t from = i - std::min(i, kTurnSpan);
    const size_t to = std::min(bars.size(), i + kTurnSpan + 1);
    for (size_t k = from; k < to; ++k) {
        if (k < i ? value(k) <= value(i) : value(k) < value(i)) return false;
    }
    return true;
}

// One point: the figures of the K-line bar, its bar in the colour of its move, and the bottom
// (dotted on the line and marked below) and top marks.
std::shared_ptr<ZkInvestDayData> investPointOf(const Bar& b, bool bottom, bool top) {
    auto toInt32 = [](uint32_t v) {
        return static_cast<int32_t>(std::min<uint32_t>(v, INT32_MAX));
    };
    const ZkStockCompdayDataex bar = compdayOf(b);
    auto point = std::make_shared<ZkInvestDayData>();
    point->setDate(toInt32(bar.getDate()));
    point->setOpenPrice(toInt32(bar.getOpenPrice()));
    point->setMaxPrice(toInt32(bar.getMaxPrice()));
    point->setMinPrice(toInt32(bar.getMinPrice()));
    point->setClosePrice(toInt32(bar.getClosePrice()));
    point->setMoney(toInt32(bar.getMoney()));
    point->setTotal(toInt32(bar.getTotal()));
    point->setLineItemShape(kShapeDrawn);
    point->setLineItemColor(b.close > b.open   ? kRiseColor
                            : b.close < b.open ? kFallColor
                                               : kFlatColor);
    point->setOnLineShape(bottom ? kShapeDrawn : kShapeNone);
    point->setOnLineColor(kBottomColor);
    point->setButtomShape(bottom ? kShapeDrawn : kShapeNone);
    point->setButtomColor(kBottomColor);
    point->setTopShape(top ? kShapeDrawn : kShapeNone);
    point->setTopColor(kTopColor);
    return point;
}

// The points of an investment ask: one per day, week or month bar (a period of 0 asks for days)
// over the cycle's months up to the newest bar, after skipping the `begin` newest bars, and at
// most the `count` newest of them when count is above 0. An unknown security has none. A refusal
// (an ask without a code, a negative word, another period) is said in refusal.
ZkAnsInvestData::PointList investPoints(const Market& market, const ZkAskInvestData& ask,
                                        std::string& refusal) {
    const auto& code = ask.codeInfo();
    if (!code) {
        refusal = "no security code";
        return {};
    }
    if (ask.cycle() < 0 || ask.begin() < 0 || ask.count() < 0) {
        refusal = "negative cycle, begin or count";
        return {};
    }
    const int16_t period = ask.period() != 0 ? ask.period() : ZkReqDayData::kPeriodDay;
    if (period != ZkReqDayData::kPeriodDay && period != ZkReqDayData::kPeriodWeek &&
        period != ZkReqDayData::kPeriodMonth) {
        std::ostringstream text;
        text << "period 0x" << std::hex << static_cast<uint16_t>(period)
             << " is not days, weeks or months";
        refusal = text.str();
        return {};
    }
    // The whole series, so that the marks near the span's start see the periods before it.
    const std::vector<Bar> bars = market.kline(code->getCodeType(), code->getCode(), period,
                                               std::numeric_limits<int32_t>::max());
    const size_t end = bars.size() - std::min<size_t>(bars.size(), ask.begin());
    if (end == 0) return {};
    const uint32_t after =
        monthsBefore(bars[end - 1].date, ask.cycle() > 0 ? ask.cycle() : kInvestMonths);
    size_t first = end;
    while (first > 0 && bars[first - 1].date > after) --first;
    // The most an answer's count word holds.
    const size_t most = ask.count() > 0 ? static_cast<size_t>(ask.count()) : UINT16_MAX;
    first = std::max(first, end - std::min(end, most));
    ZkAnsInvestData::PointList points;
    for (size_t i = first; i < end; ++i) {
        points.push_back(investPointOf(bars[i], isTurn(bars, i, true), isTurn(bars, i, false)));
    }
    return points;
}

// The DDX figures of the security's capital flow, so that they go the way its large orders do.
ZkDDXData ddxOf(const Security& s, const CapitalFlow& flow) {
    ZkDDXData ddx;
    ddx.setCodeInfo(codeOf(s));
    ddx.setDdx1(static_cast<float>(flow.ddx1));
    ddx.setDdx3(static_cast<float>(flow.ddx3));
    ddx.setDdx10(static_cast<float>(flow.ddx10));
    return ddx;
}

// The capital-flow ranking's columns of the custom sort: one-, three- and ten-day DDX and the
// main-force net inflow, valued as fields 102 to 105 answer them.
constexpr int32_t kDdxColumnFirst = 11000;
constexpr int32_t kDdxColumnLast = 11003;

bool isDdxColumn(int32_t column) {
    return column >= kDdxColumnFirst && column <= kDdxColumnLast;
}

double ddxColumnValue(const Market& market, const Security& s, int32_t column) {
    const CapitalFlow flow = market.capitalFlow(s.codeType, s.code);
    switch (column) {
        case 11000:
            return ddxOf(s, flow).ddx1();
        case 11001:
            return ddxOf(s, flow).ddx3();
        case 11002:
            return ddxOf(s, flow).ddx10();
        default:
            return flow.mainNet();
    }
}

// The rows [begin, begin + count) (all from begin for a count of 0) of the securities ranked by a
// DDX column; ties keep the given order.
std::vector<RankRow> ddxRanking(const Market& market, std::vector<Security> securities,
                                int32_t column, bool descending, int32_t begin, int32_t count) {
    std::vector<std::pair<double, Security>> valued;
    for (auto& s : securities) valued.emplace_back(ddxColumnValue(market, s, column), std::move(s));
    std::stable_sort(valued.begin(), valued.end(), [&](const auto& a, const auto& b) {
        return descending ? a.first > b.first : a.first < b.first;
    });
    std::vector<RankRow> rows;
    for (size_t i = static_cast<size_t>(std::max(0, begin)); i < valued.size(); ++i) {
        if (count > 0 && rows.size() >= static_cast<size_t>(count)) break;
        rows.push_back(
            {valued[i].second, clampToInt32(valued[i].first * 1000.0), valued[i].first * 1000.0});
    }
    return rows;
}

bool isHongKong(const Security& s) {
    return ZkCodeInfo::getMarketWithType(s.codeType) == ZkCodeInfo::kMarketHongKong;
}

// The value of a field id for a security, of the kind the field table gives it, in the units
// the pages read: prices and limits in thousandths, share capital in units of 10,000 shares,
// the five-day volume in hands (shares in Hong Kong, where the volume ratio does not divide by
// the hand). Nothing for an id the fixture knows no value of.
ZkQuoteFieldValue fieldValue(const Market& market, const Security& s, int32_t fieldId) {
    const Quote& q = s.quote;
    const bool company = s.reportQuarter > 0;
    std::optional<double> v;
    switch (fieldId) {
        case 1:
            return s.name;
        case 2:
            v = q.preClose;
            break;
        case 3:
            v = q.fiveDayVolume / (isHongKong(s) ? 1 : std::max(1, s.hand));
            break;
        case 4:
            v = q.limitUp;
            break;
        case 5:
            v = q.limitDown;
            break;
        case 6:
            if (company) v = s.reportDate;
            break;
        case 7:
            if (company) v = s.reportQuarter;
            break;
        case 8:
            if (s.totalShares > 0) v = s.totalShares;
            break;
        case 14:
            if (s.floatShares > 0) v = s.floatShares;
            break;
        case 40:
            if (company) v = s.earnings;
            break;
        case 41:
            if (company) v = s.netAssets;
            break;
        case 46:
            v = q.open;
            break;
        case 47:
            v = q.high;
            break;
        case 48:
            v = q.low;
            break;
        case 49:
            v = q.latest;
            break;
        case 50:
            v = q.volume;
            break;
        case 51:
            v = Market::quotedAmount(s);
            break;
        case 72:
            v = s.hand;
            break;
        case 77:
            v = q.preSettlement;
            break;
        case 78:
            v = q.settlement;
            break;
        case 93:
            v = market.tradingMinute(s.codeType);
            break;
        case 94:
        case 95:
        case 96:
            if (auto index = std::dynamic_pointer_cast<ZkIndexRealtimeData>(
                    market.realtimeRecord(s.codeType, s.code))) {
                v = fieldId == 94   ? index->getRiseCount()
                    : fieldId == 95 ? index->getFallCount()
                                    : index->totalStock();
            }
            break;
        case 98:
            v = q.openInterest;
            break;
        case 99:
            v = q.lastVolume;
            break;
        case 100:
            v = q.outside;
            break;
        case 101:
            v = q.inside;
            break;
        case 102:
        case 103:
        case 104:
        case 105:
            v = ddxColumnValue(market, s, kDdxColumnFirst + fieldId - 102);
            break;
        default:
            if (fieldId >= 52 && fieldId <= 71) {
                // Bid price and volume of levels 1 to 5, then the ask levels.
                int32_t n = fieldId - 52;
                const auto& side = n < 10 ? q.bids : q.asks;
                const BookLevel& level = side[static_cast<size_t>((n % 10) / 2)];
                v = n % 2 == 0 ? level.price : level.volume;
            }
            break;
    }
    if (!v) return {};
    switch (ZkQuoteFieldBean::getKindByType(fieldId)) {
        case ZkQuoteFieldBean::Kind::kInt32:
            return clampToInt32(*v);
        case ZkQuoteFieldBean::Kind::kInt16:
            return static_cast<int16_t>(std::clamp<double>(*v, INT16_MIN, INT16_MAX));
        case ZkQuoteFieldBean::Kind::kFloat:
            return static_cast<float>(*v);
        case ZkQuoteFieldBean::Kind::kText:
            return std::to_string(clampToInt32(*v));
        case ZkQuoteFieldBean::Kind::kCodeInfo:
            return codeOf(s);
        case ZkQuoteFieldBean::Kind::kUndecoded:
            break;
    }
    return {};
}

void setFlow(ZkCapitalFlowDetailData& detail, const FlowClass& c) {
    const auto in = static_cast<float>(c.amountIn);
    const auto out = static_cast<float>(c.amountOut);
    const auto net = static_cast<float>(c.amountIn - c.amountOut);
    // The push covers the day from its start, so the running totals are the day's figures.
    detail.setAmountIn(in);
    detail.setAmountInSum(in);
    detail.setAmountOut(out);
    detail.setAmountOutSum(out);
    detail.setNetAmount(net);
    detail.setNetAmountSum(net);
    detail.setVolumeIn(c.volumeIn);
    detail.setVolumeInSum(c.volumeIn);
    detail.setVolumeOut(c.volumeOut);
    detail.setVolumeOutSum(c.volumeOut);
    detail.setNetVolume(c.volumeIn - c.volumeOut);
    detail.setNetVolumeSum(c.volumeIn - c.volumeOut);
}

std::shared_ptr<ZkCapitalFlowStruct> capitalFlowOf(const Market& market, const Security& s) {
    const CapitalFlow f = market.capitalFlow(s.codeType, s.code);
    auto flow = std::make_shared<ZkCapitalFlowStruct>();
    flow->setStockCode(codeOf(s));
    flow->setStartDate(static_cast<int32_t>(market.date()));
    flow->setEndDate(static_cast<int32_t>(market.date()));
    flow->setStartTime(0);
    flow->setEndTime(market.clockMinute());
    flow->setFreqCode('D');
    flow->setComparativeAmount(static_cast<float>(s.quote.amount));
    flow->setAmountInCount(f.tradesIn);
    flow->setAmountOutCount(f.tradesOut);
    setFlow(*flow->getMFInfo(), f.all);
    setFlow(*flow->getSmallMFInfo(), f.bySize[CapitalFlow::kSmall]);
    setFlow(*flow->getMiddleMFInfo(), f.bySize[CapitalFlow::kMiddle]);
    setFlow(*flow->getLargeMFInfo(), f.bySize[CapitalFlow::kLarge]);
    setFlow(*flow->getSuperMFInfo(), f.bySize[CapitalFlow::kExtraLarge]);
    return flow;
}

// Splits "a,b,c" into its non-empty parts.
std::vector<std::string> splitCodes(std::string_view text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string_view::npos) comma = text.size();
        if (comma > at) out.emplace_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// The security a subscribed code names: its exchange's push prefix and the code.
std::optional<Security> findSubscribed(const std::vector<Security>& all, const std::string& text) {
    for (const Security& s : all) {
        std::string_view prefix = ZkCodeInfo::getPushPrefixWithType(s.codeType);
        if (prefix.empty()) continue;
        if (text.size() == prefix.size() + s.code.size() && text.starts_with(prefix) &&
            text.ends_with(s.code)) {
            return s;
        }
    }
    return std::nullopt;
}

std::string pushFrame(int32_t functionId, ZkByteData body) {
    Request push;
    push.subSystemNo = kQuote;
    push.functionId = functionId;
    push.eventId = 0;
    return Dispatcher::answerFrame(push, binary(std::move(body)));
}

}  // namespace

// ---- the service

QuoteService::QuoteService(uint64_t seed, uint32_t date) : seed_(seed), date_(date) {}

Market& QuoteService::market() {
    std::call_once(made_, [this] {
        market_ =
            std::make_unique<Market>(seed_, date_ != 0 ? date_ : Market::dateInBeijing(pf::now()));
    });
    return *market_;
}

QuoteService::~QuoteService() = default;

void QuoteService::subscribe(uint64_t connection, const std::string& pair) {
    Subscription& s = subscriptions_[connection];
    if (pair == "101") {
        s.realtime.clear();
    } else if (pair == "105") {
        s.capitalFlow.clear();
    } else if (pair.starts_with("101-")) {
        std::string_view codes = std::string_view(pair).substr(4);
        if (codes.ends_with('#')) codes.remove_suffix(1);
        s.realtime = splitCodes(codes);
    } else if (pair.starts_with("105-")) {
        s.capitalFlow = splitCodes(std::string_view(pair).substr(4));
    }
    // A connection with nothing left subscribed is off the table.
    if (s.realtime.empty() && s.capitalFlow.empty()) subscriptions_.erase(connection);
}

void QuoteService::forget(uint64_t connection) {
    subscriptions_.erase(connection);
}

void QuoteService::step() {
    Market& m = market();
    // A market that runs ahead of the calendar keeps its day; one the calendar has overtaken
    // (a push interval longer than the day) turns to the calendar's day.
    if (date_ == 0) m.beginDay(Market::dateInBeijing(pf::now()));
    m.step();
}

std::vector<std::pair<uint64_t, std::string>> QuoteService::pushFrames() {
    std::vector<std::pair<uint64_t, std::string>> frames;
    if (subscriptions_.empty()) return frames;
    const std::vector<Security> all = market().securities();
    for (const auto& [connection, subscription] : subscriptions_) {
        std::vector<std::shared_ptr<ZkRealtimeData>> records;
        for (const std::string& text : subscription.realtime) {
            auto s = findSubscribed(all, text);
            if (!s) continue;
            if (auto record = market_->realtime(s->codeType, s->code)) records.push_back(record);
        }
        if (!records.empty()) {
            frames.emplace_back(connection, pushFrame(ZkQuoteAutoPush::kFunctionId,
                                                      ZkQuoteAutoPush::toBytes(records)));
        }
        std::vector<std::shared_ptr<ZkCapitalFlowStruct>> flows;
        for (const std::string& text : subscription.capitalFlow) {
            if (auto s = findSubscribed(all, text)) flows.push_back(capitalFlowOf(*market_, *s));
        }
        if (!flows.empty()) {
            frames.emplace_back(
                connection,
                pushFrame(kCapitalFlowPush, ZkCapitalFlowData::toBytes(ZkQuoteDatahead(), flows)));
        }
    }
    return frames;
}

// ---- the handlers

void registerQuoteHandlers(HandlerRegistry& registry, std::shared_ptr<QuoteService> service) {
    // Every quote request may carry a push subscription in its reserved pairs.
    auto on = [&registry, service](int32_t subSystem, int32_t functionId, auto answer) {
        registry.on(subSystem, functionId, [service, answer](const Request& r) -> Answer {
            if (auto pair = r.reservedValue("1"); !pair.empty()) {
                service->subscribe(r.connection, pair);
            }
            return answer(r, service->market());
        });
    };

    // A subscription sent on its own, as an empty event (with or without a sub-system).
    for (int32_t subSystem : {0, kQuote}) {
        on(subSystem, 0, [](const Request&, Market&) { return Answer::none(); });
    }

    on(kQuote, kRealtime, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("real-time ask", error);
        std::vector<std::shared_ptr<ZkRealtimeData>> records;
        for (const auto& code : askedCodes(*ask)) {
            if (auto record = market.realtime(code->getCodeType(), code->getCode())) {
                records.push_back(std::move(record));
            }
        }
        return binary(ZkAnswerRealtime::toBytes(answerHead(ask.get()), records));
    });

    on(kQuote, kTrend, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("trend ask", error);
        auto codes = askedCodes(*ask);
        if (codes.empty()) return badAsk("trend ask: no code", std::nullopt);
        auto s = market.find(codes[0]->getCodeType(), codes[0]->getCode());
        if (!s)
            return binary(
                ZkAnsTrendData::toBytes(answerHead(ask.get(), codes[0]), {}, nullptr, {}));
        // Each minute carries the day's volume up to its end.
        std::vector<ZkPricevolItme> points;
        for (const TrendPoint& p : market.trend(s->codeType, s->code)) {
            ZkPricevolItme item;
            item.setNewPrice(p.price);
            item.setTotal(p.total);
            points.push_back(item);
        }
        auto now = market.realtime(s->codeType, s->code);
        return binary(ZkAnsTrendData::toBytes(
            answerHead(ask.get(), codeOf(*s)),
            now && now->getOtherData() ? *now->getOtherData() : ZkStockOtherData(),
            now ? now->getData().get() : nullptr, points));
    });

    on(kQuote, kLead, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("lead ask", error);
        auto codes = askedCodes(*ask);
        if (codes.empty()) return badAsk("lead ask: no code", std::nullopt);
        auto s = market.find(codes[0]->getCodeType(), codes[0]->getCode());
        std::vector<ZkStockLeadData> points;
        std::shared_ptr<ZkBaseRealtimeData> record;
        if (s) {
            record = market.realtimeRecord(s->codeType, s->code);
            const auto trend = market.trend(s->codeType, s->code);
            for (size_t i = 0; i < trend.size(); ++i) {
                // The figures the index's real-time record carries for its minute under way.
                const LeadFigures f = Market::leadFigures(trend, i, s->quote.preClose);
                ZkStockLeadData point;
                point.setNewprice(trend[i].price);
                point.setTotal(trend[i].total);
                point.setLead(f.lead);
                point.setRiseTrend(f.riseTrend);
                point.setFallTrend(f.fallTrend);
                points.push_back(point);
            }
        }
        auto index = std::dynamic_pointer_cast<ZkIndexRealtimeData>(record);
        return binary(ZkAnsLeadData::toBytes(answerHead(ask.get(), codes[0]), index.get(), points));
    });

    on(kQuote, kKLine, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("K-line ask", error);
        auto req = ZkReqDayData::initWithStream(in);
        if (!req || !req->getCodeInfo()) {
            return badAsk("K-line ask", ZkReadError{"request record cut short", in.getReadCount()});
        }
        const auto& code = req->getCodeInfo();
        int32_t count = req->getDay() > 0 ? req->getDay() : 300;
        std::vector<ZkStockCompdayDataex> bars;
        for (const Bar& b : market.kline(code->getCodeType(), code->getCode(), req->getPeriod(),
                                         count, std::max(0, req->getBeginPosition()))) {
            bars.push_back(compdayOf(b));
        }
        return binary(ZkAnsDayData::toBytes(answerHead(ask.get(), code), bars));
    });

    on(kQuote, kTick, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("tick ask", error);
        auto req = ZkReqLimitTickData::initWithStream(in);
        if (!req || !req->getCodeInfo()) {
            return badAsk("tick ask", ZkReadError{"request record cut short", in.getReadCount()});
        }
        const auto& code = req->getCodeInfo();
        // The count on the wire is the number asked for plus one.
        int32_t limit = std::max(0, req->getCount() - 1);
        std::vector<ZkStockTickData> ticks;
        for (const Tick& t : market.ticks(code->getCodeType(), code->getCode(), limit)) {
            ZkStockTickData tick;
            tick.setTime(t.minute);
            tick.setSecond(t.second);
            tick.setPrice(t.price);
            tick.setVolume2(t.total);
            tick.setBuyPrice(t.bid1);
            tick.setSellPrice(t.ask1);
            tick.setChicang(t.openInterest);
            tick.setBuyOrSell(t.buy ? ZkStockTickData::kBuy : ZkStockTickData::kSell);
            ticks.push_back(tick);
        }
        return binary(ZkAnsTickData::toBytes(answerHead(ask.get(), code), ticks));
    });

    on(kQuote, kField, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("field ask", error);
        const std::vector<int32_t>& ids = ask->getRequestFields();
        std::vector<ZkQuoteFieldAnsData::Row> rows;
        for (const auto& code : askedCodes(*ask)) {
            auto s = market.find(code->getCodeType(), code->getCode());
            if (!s) continue;
            ZkQuoteFieldAnsData::Row row{*codeOf(*s), {}};
            for (int32_t id : ids) row.values.push_back(fieldValue(market, *s, id));
            rows.push_back(std::move(row));
        }
        return binary(ZkQuoteFieldAnsData::toBytes(answerHead(ask.get()), ids, rows));
    });

    on(kQuote, kGeneralSort, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("sort ask", error);
        auto req = ZkAskGeneralSort::initWithStream(in);
        if (!req) return badAsk("sort ask", ZkReadError{"sort request cut short", 20});
        // The answer holds rows [begin, begin + count) of the ranking (all from begin for a count
        // of 0), fewer at its end and none past it; a negative start or count asks for nothing
        // a ranking has.
        if (req->begin() < 0 || req->count() < 0) {
            return badAsk("sort ask", ZkReadError{"negative first row or row count", 24});
        }
        std::vector<ZkGeneralSortData> rows;
        for (const RankRow& row :
             market.ranking(req->marketType(), req->sortType(), req->orderType() != 0, req->begin(),
                            req->count())) {
            ZkGeneralSortData data;
            data.setStockName(row.security.name);
            data.setCodeInfo(codeOf(row.security));
            data.setNewPrice(row.security.quote.latest);
            data.setPreClose(row.security.quote.preClose);
            data.setValue(row.value);
            rows.push_back(std::move(data));
        }
        return binary(ZkAnsGeneralSort::toBytes(answerHead(ask.get()), rows));
    });

    on(kQuote, kCustomSort, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("custom sort ask", error);
        auto req = ZkAskCustomSort::initWithStream(in);
        if (!req) return badAsk("custom sort ask", ZkReadError{"sort request cut short", 20});
        bool descending = req->orderType() != 0;
        int32_t begin = std::max<int16_t>(0, req->begin());
        int32_t count = std::max<int16_t>(0, req->count());
        std::vector<RankRow> ranked;
        if (isDdxColumn(req->colId())) {
            std::vector<Security> members;
            if (req->getCodeInfos().empty()) {
                for (const RankRow& row : market.ranking(req->marketType(), column::kCode, false))
                    members.push_back(row.security);
            } else {
                for (const auto& code : req->getCodeInfos()) {
                    if (!code) continue;
                    if (auto s = market.find(code->getCodeType(), code->getCode()))
                        members.push_back(*s);
                }
            }
            ranked = ddxRanking(market, std::move(members), req->colId(), descending, begin, count);
        } else if (req->getCodeInfos().empty()) {
            ranked = market.ranking(req->marketType(), req->colId(), descending, begin, count);
        } else {
            // The listed codes alone, sorted the same way (ties keep the listed order).
            for (const auto& code : req->getCodeInfos()) {
                if (!code) continue;
                if (auto s = market.find(code->getCodeType(), code->getCode())) {
                    ranked.push_back(market.rankRow(*s, req->colId()));
                }
            }
            Market::sortRows(ranked, descending);
            size_t from = std::min<size_t>(static_cast<size_t>(begin), ranked.size());
            size_t to = count > 0 ? std::min(ranked.size(), from + static_cast<size_t>(count))
                                  : ranked.size();
            ranked = std::vector<RankRow>(ranked.begin() + static_cast<std::ptrdiff_t>(from),
                                          ranked.begin() + static_cast<std::ptrdiff_t>(to));
        }
        std::vector<ZkOrvoSortData> rows;
        for (const RankRow& row : ranked) {
            ZkOrvoSortData data;
            data.setShortValue(row.value);
            data.fieldBean().setCodeInfo(codeOf(row.security));
            for (uint8_t id : req->getFields()) {
                data.fieldBean().setValueForField(id, fieldValue(market, row.security, id));
            }
            rows.push_back(std::move(data));
        }
        return binary(ZkAnsCustomSort::toBytes(answerHead(ask.get()), req->getFields(), rows));
    });

    on(kQuote, kDDX, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("DDX ask", error);
        auto req = ZkAskDDXData::initWithStream(in);
        if (!req || !req->codeInfo()) {
            return badAsk("DDX ask", ZkReadError{"code record cut short", 20});
        }
        auto s = market.find(req->codeInfo()->getCodeType(), req->codeInfo()->getCode());
        ZkDDXData ddx;
        if (s) {
            ddx = ddxOf(*s, market.capitalFlow(s->codeType, s->code));
        } else {
            ddx.setCodeInfo(req->codeInfo());
        }
        return binary(ZkAnsDDXData::toBytes(answerHead(ask.get()), ddx, s ? 1 : 0));
    });

    on(kQuote, kInit, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("initialisation ask", error);
        ZkReadError why;
        auto req = ZkQuoteSimpleInitPacket::readRequest(*r.body, &why);
        if (!req) return badAsk("initialisation ask", why);
        return binary(ZkAnsSimpleSecuInit::toBytes(market.initMarkets(req->marketTypes()),
                                                   answerHead(ask.get())));
    });

    on(kQuote, kInvest, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("investment ask", error);
        ZkReadError why;
        auto req = ZkQuoteInvestData::readRequest(*r.body, &why);
        if (!req) return badAsk("investment ask", why);
        std::string refusal;
        auto points = investPoints(market, *req, refusal);
        if (!refusal.empty())
            return Answer::envelopeError(kErrorBadAsk, "investment ask: " + refusal);
        return binary(ZkAnsInvestData::toBytes(points, answerHead(ask.get(), req->codeInfo())));
    });

    on(kAccess, kAH, [](const Request& r, Market& market) -> Answer {
        ZkByteData in;
        std::optional<ZkReadError> error;
        auto ask = readAsk(r, in, error);
        if (!ask) return badAsk("A/H ask", error);
        ZkReadError why;
        auto req = ZkQuoteAHPacket::readRequest(*r.body, &why);
        if (!req) return badAsk("A/H ask", why);
        auto pairs = market.ahPairs();
        size_t from =
            std::min<size_t>(static_cast<size_t>(std::max<int16_t>(0, req->begin())), pairs.size());
        size_t to = req->count() > 0
                        ? std::min(pairs.size(), from + static_cast<size_t>(req->count()))
                        : pairs.size();
        ZkAnsSimpleAH::PairList page(pairs.begin() + static_cast<std::ptrdiff_t>(from),
                                     pairs.begin() + static_cast<std::ptrdiff_t>(to));
        return binary(ZkAnsSimpleAH::toBytes(page, answerHead(ask.get())));
    });
}

}  // namespace sim
