#pragma once

// The simulator's quote service answered in-process: requests are built by the client's own
// packets and the answers read back by the client's own readers, so that a test sees the figures
// exactly as a page would. Nothing moves the market unless the test does.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SimWire.h"
#include "config/ZkConfigration.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkAnsTickData.h"
#include "quote/ZkCapitalFlowData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteAutoPush.h"
#include "quote/ZkQuoteCustomSort.h"
#include "quote/ZkQuoteDDXData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteGeneralSort.h"
#include "quote/ZkQuoteInvestData.h"
#include "quote/ZkQuoteKLine.h"
#include "quote/ZkQuoteLead.h"
#include "quote/ZkQuoteLimitTick.h"
#include "quote/ZkQuoteRealTime.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkQuoteTrend.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/quote.h"
#include "sim/server/HandlerRegistry.h"

namespace simtest {

class QuoteAnswers {
public:
    // `date` as the service takes it: the market's first trading day, 0 for today's in Beijing
    // time.
    explicit QuoteAnswers(uint64_t seed = 1, uint32_t date = sim::Market::kFirstDate)
        : service_(std::make_shared<sim::QuoteService>(seed, date)) {
        sim::registerQuoteHandlers(registry_, service_);
    }

    sim::Market& market() { return service_->market(); }
    sim::QuoteService& service() { return *service_; }

    static std::shared_ptr<ZkCodeInfo> code(const sim::Security& s) {
        return ZkCodeInfo::initWithCode_AndType(s.code, s.codeType);
    }
    // The code as a push subscription names it ("" for a market without a push prefix).
    static std::string pushCode(const sim::Security& s) {
        std::string_view prefix = ZkCodeInfo::getPushPrefixWithType(s.codeType);
        return prefix.empty() ? std::string() : std::string(prefix) + s.code;
    }

    // The handler's answer to a packet as the client sends it; none, with a failure, when no
    // handler takes it.
    std::optional<sim::Answer> answer(ZkIBizPacket& packet) {
        auto event = ZkNetEvent::initWithPacketObject(&packet);
        return answer(event->getSubSystemNo(), event->getFunctionId(), event->getMessageBody());
    }
    // The handler's answer to a body of any bytes.
    std::optional<sim::Answer> answer(int32_t subSystemNo, int32_t functionId,
                                      std::shared_ptr<ZkByteData> body) {
        sim::Request r;
        r.connection = kConnection;
        r.subSystemNo = subSystemNo;
        r.functionId = functionId;
        r.eventId = 1;
        r.body = std::move(body);
        auto handler = registry_.find(r.subSystemNo, r.functionId);
        EXPECT_TRUE(handler) << r.subSystemNo << "/" << r.functionId;
        if (!handler) return std::nullopt;
        return (*handler)(r);
    }

    // The body of the answer to a packet as the client sends it; none, with a failure, when the
    // handler is missing or refused the request.
    std::shared_ptr<ZkByteData> ask(ZkIBizPacket& packet) {
        auto got = answer(packet);
        if (!got) return nullptr;
        EXPECT_EQ(got->errorNo, 0) << got->errorInfo;
        EXPECT_TRUE(got->binary) << packet.getFunctionId();
        if (!got->binary) return nullptr;
        // As the client receives it: the bytes alone, read from the start.
        return std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(*got->binary));
    }

    // The real-time records of the securities, by code.
    std::map<std::string, std::shared_ptr<ZkRealtimeData>> realtime(
        const std::vector<sim::Security>& securities) {
        auto packet = ZkQuoteRealTime::init();
        for (const auto& s : securities) packet->addReqCodeInfo(code(s));
        std::map<std::string, std::shared_ptr<ZkRealtimeData>> out;
        for (const auto& r : ZkQuoteRealTime::initWithStream(ask(*packet))->getAnsRealTimeData()) {
            out[r->getCodeInfo()->getCode()] = r;
        }
        return out;
    }
    std::shared_ptr<ZkRealtimeData> realtime(const sim::Security& s) {
        auto all = realtime(std::vector<sim::Security>{s});
        return all.count(s.code) ? all[s.code] : nullptr;
    }

    std::shared_ptr<ZkQuoteFieldAnsData> fields(const std::vector<sim::Security>& securities,
                                                const std::vector<int32_t>& ids) {
        auto packet = ZkQuoteFieldPacket::init();
        for (const auto& s : securities) packet->addReqData(code(s));
        for (int32_t id : ids) packet->addReqField(id);
        return ZkQuoteFieldPacket::initWithStream(ask(*packet))->getAnsFieldData();
    }

    std::shared_ptr<ZkQuoteTrend> trend(const sim::Security& s) {
        auto packet = ZkQuoteTrend::init();
        packet->addReqCodeInfo(code(s));
        return ZkQuoteTrend::initWithStream(ask(*packet));
    }

    std::shared_ptr<ZkQuoteLead> lead(const sim::Security& s) {
        auto packet = ZkQuoteLead::init();
        packet->addReqCodeInfo(code(s));
        return ZkQuoteLead::initWithStream(ask(*packet));
    }

    std::vector<ZkStockCompdayDataex> kline(const sim::Security& s, int16_t period, int16_t count,
                                            int32_t skip = 0) {
        auto packet = ZkQuoteKLine::init();
        packet->setReqCodeInfo(code(s));
        packet->setReqPeriod(period);
        packet->setReqDay(count);
        packet->setreqBeginPosition(skip);
        return ZkQuoteKLine::initWithStream(ask(*packet))->getAnsDayData();
    }

    std::vector<ZkStockTickData> ticks(const sim::Security& s, int32_t count) {
        auto packet = ZkQuoteLimitTick::init();
        packet->setReqCodeInfo(code(s));
        packet->setReqQuantity(count);
        return ZkQuoteLimitTick::initWithStream(ask(*packet))->getAnsTickData();
    }

    // The investment ask as the chart sends it (its cycle, the other words 0 unless given).
    static std::shared_ptr<ZkQuoteInvestData> investAsk(const sim::Security& s, int16_t cycle,
                                                        int16_t period = 0, int16_t begin = 0,
                                                        int16_t count = 0) {
        auto packet = ZkQuoteInvestData::init();
        packet->setCodeInfo(code(s));
        packet->setCycle(cycle);
        packet->setPeriod(period);
        packet->setBegin(begin);
        packet->setCount(count);
        return packet;
    }
    ZkQuoteInvestData::PointList invest(const sim::Security& s, int16_t cycle, int16_t period = 0,
                                        int16_t begin = 0, int16_t count = 0) {
        auto packet = investAsk(s, cycle, period, begin, count);
        return ZkQuoteInvestData::initWithStream(ask(*packet))->getResultInvestDayData();
    }

    std::shared_ptr<ZkDDXData> ddx(const sim::Security& s) {
        auto packet = ZkQuoteDDXData::init();
        packet->setCodeInfo(code(s));
        return ZkQuoteDDXData::initWithStream(ask(*packet))->getResultDDXData();
    }

    // The rows of a general sort of a market type, descending, from row 0.
    std::vector<ZkGeneralSortData> generalSort(int16_t marketType, int16_t column,
                                               int16_t count = 500) {
        return generalSortPage(marketType, column, 1, 0, count);
    }
    // One page of a general sort as the ranking page asks for it: the order flag (1 descending,
    // 0 ascending), the first row and the row count.
    static std::shared_ptr<ZkQuoteGeneralSort> generalSortAsk(int16_t marketType, int16_t column,
                                                              int8_t order, int16_t begin,
                                                              int16_t count) {
        auto packet = ZkQuoteGeneralSort::init();
        packet->setMarketType(marketType);
        packet->setSortType(column);
        packet->setBegin(begin);
        packet->setCount(count);
        packet->setSortOrder(order);
        return packet;
    }
    std::vector<ZkGeneralSortData> generalSortPage(int16_t marketType, int16_t column, int8_t order,
                                                   int16_t begin, int16_t count) {
        auto packet = generalSortAsk(marketType, column, order, begin, count);
        auto answer = ZkQuoteGeneralSort::initWithStream(ask(*packet))->getAnsGeneralData();
        if (!answer || !answer->getGeneralSortData()) return {};
        return *answer->getGeneralSortData();
    }

    std::vector<ZkOrvoSortData> customSort(int16_t marketType, int32_t column,
                                           const std::vector<int32_t>& ids, int16_t count = 500) {
        auto packet = ZkQuoteCustomSort::init();
        packet->setMarketType(marketType);
        packet->setColId(column);
        packet->setSortOrder(1);
        packet->setBegin(0);
        packet->setCount(count);
        for (int32_t id : ids) packet->addField(id);
        auto answer = ZkQuoteCustomSort::initWithStream(ask(*packet))->getAnsCustomSortData();
        if (!answer || !answer->getSortData()) return {};
        return *answer->getSortData();
    }

    // Asks the market initialisation for the market types (the splash page's list by default)
    // and gives the answer to the client's market metadata, as the splash page does.
    void initialise(const std::vector<int16_t>& marketTypes = {0x1000, 0x2000, 0x4000,
                                                               static_cast<int16_t>(0x9000)}) {
        auto packet = ZkQuoteSimpleInitPacket::init();
        packet->setCharset(1);
        packet->setReqType(ZkQuoteSimpleInitPacket::kFunctionId);
        for (int16_t m : marketTypes) packet->addMarketType(m);
        auto answer = ZkQuoteSimpleInitPacket::initWithStream(ask(*packet));
        EXPECT_FALSE(answer->readError());
        auto info = ZkStockInfoDataImpl::sharedManager();
        info->readAndInitMemData();
        info->resolveMarkets(*answer);
    }

    // What one push round sends the test's connection after it subscribed the securities for
    // real-time and capital-flow pushes.
    struct Pushed {
        std::map<std::string, std::shared_ptr<ZkRealtimeData>> realtime;
        std::map<std::string, std::shared_ptr<ZkCapitalFlowStruct>> capitalFlow;
    };
    Pushed push(const std::vector<sim::Security>& realtime,
                const std::vector<sim::Security>& capitalFlow) {
        service_->subscribe(kConnection, subscription("101-", realtime, "#"));
        service_->subscribe(kConnection, subscription("105-", capitalFlow, ""));
        Pushed out;
        for (const auto& [connection, frame] : service_->pushFrames()) {
            EXPECT_EQ(connection, kConnection);
            auto e = read(frame);
            EXPECT_EQ(e->getEventID(), 0);
            if (e->getFunctionId() == ZkQuoteAutoPush::kFunctionId) {
                auto records = ZkQuoteAutoPush::initWithStream(e->getMessageBody());
                for (const auto& r : records->getAutoPushData()) {
                    out.realtime[r->getCodeInfo()->getCode()] = r;
                }
            } else if (e->getFunctionId() == ZkCapitalFlowData::kFunctionId) {
                auto flows = ZkCapitalFlowData::initWithStream(e->getMessageBody());
                for (const auto& r : flows->getDatalist()) {
                    out.capitalFlow[r->getStockCode()->getCode()] = r;
                }
            } else {
                ADD_FAILURE() << "pushed function " << e->getFunctionId();
            }
        }
        return out;
    }

private:
    static constexpr uint64_t kConnection = 7;

    static std::string subscription(const std::string& kind,
                                    const std::vector<sim::Security>& securities,
                                    const std::string& end) {
        std::string text;
        for (const auto& s : securities) {
            const std::string c = pushCode(s);
            if (c.empty()) continue;
            text += (text.empty() ? "" : ",") + c;
        }
        return text.empty() ? kind.substr(0, 3) : kind + text + end;
    }

    sim::HandlerRegistry registry_;
    std::shared_ptr<sim::QuoteService> service_;
};

inline bool isFutures(int16_t type) {
    return ZkCodeInfo::getMarketWithType(type) == ZkCodeInfo::kMarketFutures;
}
inline bool isStockIndex(int16_t type) {
    return ZkCodeInfo::getMarketWithType(type) == ZkCodeInfo::kMarketStock &&
           ZkCodeInfo::getKindWithType(type) == 0;
}

// A fresh configuration and stock list around each test, and the quote service of the seed
// answering in-process, initialised before the test unless told otherwise.
class QuoteAnswersTest : public testing::Test {
protected:
    explicit QuoteAnswersTest(uint64_t seed = 1, bool initialise = true)
        : quotes{seed}, initialise_(initialise) {}
    void SetUp() override {
        ZkConfigration::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
        if (initialise_) quotes.initialise();
    }
    void TearDown() override {
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    QuoteAnswers quotes;

private:
    bool initialise_;
};

}  // namespace simtest
