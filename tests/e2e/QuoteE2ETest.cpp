// The quote service of the simulator through the client's network manager and quote classes:
// every answer decodes to what the market fixture holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkListener.h"
#include "net/ZkNetworkManager.h"
#include "quote/ZkCapitalFlowData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteAHPacket.h"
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
#include "quote/ZkReqDayData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "sim/fixture/Market.h"
#include "sim/server/Server.h"
#include "support/NetRecorder.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

using Recorder = zktest::NetRecorder;

// The code type most tests work with. The fixture must hold at least two securities of this type,
// because SetUp takes two of them.
constexpr int16_t kShanghaiA = 0x1101;
constexpr int16_t kShanghaiIndex = 0x1100;

// Runs each test against a simulator of its own in the same process. GoogleTest builds a new
// fixture object per test, so the clock, folder, server and manager are never shared. Expected
// values come from the running server's own market and not from literals, so the tests compare the
// decoded answer with the data it was made from. Members are destroyed in reverse order, so the
// server goes before the folder it was given for its data.
class QuoteE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration and the stock information live for the whole process. They are cleared
        // here and again in TearDown, so a test neither inherits nor leaves state.
        ZkConfigration::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
        sim::ServerOptions options;
        options.dataDir = dir.path("sim");
        options.seed = 1;
        // Made before the first ASSERT on purpose: a fatal failure leaves SetUp early, but
        // TearDown still runs and calls stop() through this pointer.
        server = std::make_unique<sim::Server>(options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        // The port is asked of the server once it has started, so connecting has to follow
        // start().
        ASSERT_TRUE(manager->establishConnect_host_port(0, "127.0.0.1",
                                                        std::to_string(server->ports().tcp)));
        auto shares = market().byType(kShanghaiA);
        ASSERT_GE(shares.size(), 2u);
        // These are copies taken at the start. A price that changes in the market later does not
        // show in them, which is why the push test looks the security up again.
        share = shares[0];
        other = shares[1];
    }
    void TearDown() override {
        server->stop();
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    sim::Market& market() { return server->market(); }
    static std::shared_ptr<ZkCodeInfo> code(const sim::Security& s) {
        return ZkCodeInfo::initWithCode_AndType(s.code, s.codeType);
    }

    // Sends the event and gives the answer to it (none when none came).
    std::shared_ptr<ZkNetEvent> send(const std::shared_ptr<ZkNetEvent>& event) {
        // The local pointer keeps the recorder alive while the loop is pumped. Answers are handled
        // on the main loop, so the test has to pump it and cannot simply block. Only the first
        // recorded event is returned.
        auto listener = std::make_shared<Recorder>();
        manager->postEvent_Delegate(event, listener);
        if (!zktest::pumpMainLoop([&] { return !listener->events.empty(); })) return nullptr;
        return listener->events[0];
    }
    // The answer's body to a packet, after checking the envelope came back clean.
    std::shared_ptr<ZkByteData> ask(ZkIBizPacket* packet) {
        // The packet stays the caller's, who passes a raw pointer and keeps its own shared one.
        // ASSERT macros cannot be used in a function that returns a value, so a missing answer is
        // recorded with EXPECT_TRUE and then left by the explicit return, which hands back null.
        auto answer = send(ZkNetEvent::initWithPacketObject(packet));
        EXPECT_TRUE(answer);
        if (!answer) return nullptr;
        // The envelope carries two separate codes, and both have to be zero. A non-zero one fails
        // the test with the error text but still returns the body.
        EXPECT_EQ(answer->getReturnCode(), 0) << answer->getErrorInfo();
        EXPECT_EQ(answer->getErrorNO(), 0) << answer->getErrorInfo();
        return answer->getMessageBody();
    }

    zktest::ScopedManualClock clock;
    zktest::TempDir dir;
    std::unique_ptr<sim::Server> server;
    std::shared_ptr<ZkNetworkManager> manager = ZkNetworkManager::initWithNoRetainListener();
    sim::Security share;
    sim::Security other;
};

TEST_F(QuoteE2ETest, RealTimeRecordsCarryTheFixturesPricesInTheAskedOrder) {
    auto packet = ZkQuoteRealTime::init();
    // In the market's list share comes before other. Asking in the opposite order shows that the
    // records follow the request and not the market.
    packet->addReqCodeInfo(code(other));
    packet->addReqCodeInfo(code(share));
    auto answer = ZkQuoteRealTime::initWithStream(ask(packet.get()));
    auto records = answer->getAnsRealTimeData();
    ASSERT_EQ(records.size(), 2u);
    for (auto [record, s] : {std::pair{records[0], other}, {records[1], share}}) {
        EXPECT_EQ(record->getCodeInfo()->getCode(), s.code);
        // Checked as fatal because the next lines read through the pointer.
        ASSERT_TRUE(record->getData());
        EXPECT_EQ(record->getData()->getNewPrice(), s.quote.latest);
        EXPECT_EQ(record->getData()->getOpen(), s.quote.open);
        EXPECT_EQ(record->getData()->getMaxPrice(), s.quote.high);
        EXPECT_EQ(record->getData()->getTotal(), s.quote.volume);
    }
}

// Asks for a share's trend and an index's lead. Both are compared minute by minute with the
// fixture's trend() for the same security, and both answers also carry a snapshot whose price must
// be the latest one.
TEST_F(QuoteE2ETest, TrendAndLeadPointsFollowTheFixturesMinutes) {
    auto trend = ZkQuoteTrend::init();
    trend->addReqCodeInfo(code(share));
    auto trendAnswer = ZkQuoteTrend::initWithStream(ask(trend.get()));
    auto expected = market().trend(share.codeType, share.code);
    // Without this, two empty lists would agree and the loop below would check nothing.
    ASSERT_FALSE(expected.empty());
    auto points = trendAnswer->getAnsTrendData();
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i].getNewPrice(), expected[i].price);
    ASSERT_TRUE(trendAnswer->getRealData());
    EXPECT_EQ(trendAnswer->getRealData()->getNewPrice(), share.quote.latest);

    auto indexes = market().byType(kShanghaiIndex);
    ASSERT_FALSE(indexes.empty());
    // A reference into the local list, so indexes has to stay in place until the last check.
    const sim::Security& index = indexes[0];
    auto lead = ZkQuoteLead::init();
    lead->addReqCodeInfo(code(index));
    auto leadAnswer = ZkQuoteLead::initWithStream(ask(lead.get()));
    auto leadExpected = market().trend(index.codeType, index.code);
    auto leadPoints = leadAnswer->getAnsLeadData();
    ASSERT_EQ(leadPoints.size(), leadExpected.size());
    for (size_t i = 0; i < leadPoints.size(); ++i) {
        EXPECT_EQ(leadPoints[i].getNewprice(), leadExpected[i].price);
    }
    ASSERT_TRUE(leadAnswer->getIndexData());
    EXPECT_EQ(leadAnswer->getIndexData()->getNewPrice(), index.quote.latest);
}

// Sends each request's period, count and skip to the fixture as well. The comparison therefore
// covers which stretch of bars comes back and in what order, not just their prices.
TEST_F(QuoteE2ETest, KLineBarsAreTheFixturesBarsOfEachPeriod) {
    struct Case {
        int16_t period;
        int16_t count;
        int32_t skip;
    };
    for (Case c :
         {Case{ZkReqDayData::kPeriodDay, 20, 0}, Case{ZkReqDayData::kPeriodDay, 10, 30},
          Case{ZkReqDayData::kPeriodWeek, 12, 0}, Case{ZkReqDayData::kPeriodMinute5, 8, 0}}) {
        SCOPED_TRACE(c.period);
        auto packet = ZkQuoteKLine::init();
        packet->setReqCodeInfo(code(share));
        packet->setReqPeriod(c.period);
        packet->setReqDay(c.count);
        packet->setreqBeginPosition(c.skip);
        // The decoded packet is a temporary that ends with this statement, so auto takes the bars
        // by value.
        auto bars = ZkQuoteKLine::initWithStream(ask(packet.get()))->getAnsDayData();
        auto expected = market().kline(share.codeType, share.code, c.period, c.count, c.skip);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(bars.size(), expected.size());
        for (size_t i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(bars[i].getDate(), expected[i].date);
            EXPECT_EQ(static_cast<int32_t>(bars[i].getOpenPrice()), expected[i].open);
            EXPECT_EQ(static_cast<int32_t>(bars[i].getClosePrice()), expected[i].close);
            EXPECT_EQ(static_cast<int32_t>(bars[i].getTotal()), expected[i].volume);
        }
    }
}

TEST_F(QuoteE2ETest, TicksAreTheNewestOfTheDay) {
    auto packet = ZkQuoteLimitTick::init();
    packet->setReqCodeInfo(code(share));
    packet->setReqQuantity(10);
    auto ticks = ZkQuoteLimitTick::initWithStream(ask(packet.get()))->getAnsTickData();
    auto expected = market().ticks(share.codeType, share.code, 10);
    // The share needs at least 10 ticks in the fixture. A shorter day fails here instead of
    // quietly comparing fewer ticks.
    ASSERT_EQ(expected.size(), 10u);
    ASSERT_EQ(ticks.size(), expected.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].getPrice(), expected[i].price);
        // The names differ on the two sides: getVolume2 is matched with the fixture's total, and
        // getTime with its minute.
        EXPECT_EQ(ticks[i].getVolume2(), expected[i].total);
        EXPECT_EQ(ticks[i].getTime(), expected[i].minute);
    }
}

TEST_F(QuoteE2ETest, FieldsGiveNamesAndPrices) {
    auto packet = ZkQuoteFieldPacket::init();
    packet->addReqData(code(share));
    packet->addReqData(code(other));
    // Three fields are asked for and three are read back below. Id 49 is also the column of the
    // custom sort test, where its value equals the latest price.
    for (int32_t id : {1, 2, 49}) packet->addReqField(id);
    auto fields = ZkQuoteFieldPacket::initWithStream(ask(packet.get()))->getAnsFieldData();
    ASSERT_TRUE(fields);
    // The getters look a value up by code, so the order of the securities in the answer does not
    // matter here.
    for (const sim::Security& s : {share, other}) {
        EXPECT_EQ(fields->getStockNameWidth(s.code), s.name);
        EXPECT_EQ(fields->getLastClosePriceWidth(s.code), s.quote.preClose);
        EXPECT_EQ(fields->getNewPriceWithCode(s.code), s.quote.latest);
    }
}

TEST_F(QuoteE2ETest, RankingsComeInTheFixturesOrder) {
    // Both directions are run. The packet takes the order as a number and the fixture as a flag,
    // so 1 becomes true and 0 becomes false in the ranking() call.
    for (int8_t order : {1, 0}) {
        // An int8_t would be streamed as a character, and 0 and 1 are unprintable ones; the cast
        // makes the trace show a number.
        SCOPED_TRACE(static_cast<int>(order));
        auto packet = ZkQuoteGeneralSort::init();
        packet->setMarketType(kShanghaiA);
        packet->setSortType(static_cast<int16_t>(sim::column::kRiseRatio));
        packet->setBegin(1);
        packet->setCount(5);
        packet->setSortOrder(order);
        auto answer = ZkQuoteGeneralSort::initWithStream(ask(packet.get()))->getAnsGeneralData();
        auto expected = market().ranking(kShanghaiA, sim::column::kRiseRatio, order != 0, 1, 5);
        ASSERT_TRUE(answer && answer->getGeneralSortData());
        // The rows are bound by reference and not copied, so answer stays in a local variable
        // while they are read.
        const auto& rows = *answer->getGeneralSortData();
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].codeInfo()->getCode(), expected[i].security.code);
            EXPECT_EQ(rows[i].stockName(), expected[i].security.name);
            EXPECT_EQ(rows[i].value(), expected[i].value);
        }
    }
}

TEST_F(QuoteE2ETest, ACustomSortOfListedCodesSortsThemByTheColumn) {
    auto packet = ZkQuoteCustomSort::init();
    packet->setMarketType(kShanghaiA);
    packet->setColId(49);
    packet->setSortOrder(1);
    packet->addCodeInfo(code(share));
    packet->addCodeInfo(code(other));
    packet->addField(49);
    auto answer = ZkQuoteCustomSort::initWithStream(ask(packet.get()))->getAnsCustomSortData();
    ASSERT_TRUE(answer && answer->getSortData());
    const auto& rows = *answer->getSortData();
    ASSERT_EQ(rows.size(), 2u);
    // Works out the expected order from the two prices. With share at 1000 and other at 1200, high
    // refers to other and low to share. On equal prices share counts as the higher, which matches
    // the order in which the codes are added to the packet.
    const sim::Security& high = share.quote.latest >= other.quote.latest ? share : other;
    // Compares addresses, not contents. That works because high is a reference to one of the two
    // members and never a copy.
    const sim::Security& low = &high == &share ? other : share;
    EXPECT_EQ(rows[0].fieldBean().codeInfo()->getCode(), high.code);
    EXPECT_EQ(rows[0].shortValue(), high.quote.latest);
    EXPECT_EQ(rows[1].fieldBean().codeInfo()->getCode(), low.code);
}

TEST_F(QuoteE2ETest, DDXNamesTheSecurity) {
    auto packet = ZkQuoteDDXData::init();
    packet->setCodeInfo(code(share));
    auto ddx = ZkQuoteDDXData::initWithStream(ask(packet.get()))->getResultDDXData();
    ASSERT_TRUE(ddx && ddx->codeInfo());
    EXPECT_EQ(ddx->codeInfo()->getCode(), share.code);
}

TEST_F(QuoteE2ETest, TheInitialisationAnswerGivesShanghaiAShares240Minutes) {
    auto packet = ZkQuoteSimpleInitPacket::init();
    // The request names 0x1000, while the lookups below use the code type 0x1101.
    packet->addMarketType(0x1000);
    auto answer = ZkQuoteSimpleInitPacket::initWithStream(ask(packet.get()));
    EXPECT_FALSE(answer->readError());
    ASSERT_GT(answer->getMarketsSize(), 0);
    auto info = ZkStockInfoDataImpl::sharedManager();
    // The checks below read the shared manager and not the packet, so the decoded answer has to be
    // handed over first.
    info->resolveMarkets(*answer);
    ASSERT_TRUE(info->getMarketType(kShanghaiA));
    EXPECT_EQ(info->getTradingTime(kShanghaiA), 240);
}

TEST_F(QuoteE2ETest, InvestmentPointsAndAHPairsMatchTheFixture) {
    auto invest = ZkQuoteInvestData::init();
    invest->setCodeInfo(code(share));
    invest->setPeriod(ZkReqDayData::kPeriodDay);
    invest->setCount(15);
    auto points = ZkQuoteInvestData::initWithStream(ask(invest.get()))->getResultInvestDayData();
    // Each investment point is expected to match one day bar, so the fixture's bars for the same
    // period and count serve as the expected dates and closes.
    auto bars = market().kline(share.codeType, share.code, ZkReqDayData::kPeriodDay, 15);
    ASSERT_EQ(points.size(), bars.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i]->date(), static_cast<int32_t>(bars[i].date));
        EXPECT_EQ(points[i]->closePrice(), bars[i].close);
    }

    auto ah = ZkQuoteAHPacket::init();
    // The answer's count is compared with the number of all the fixture's pairs, so the 50 asked
    // for here has to cover the whole list.
    ah->SetReqData_withCount(0, 50);
    auto answer = ZkQuoteAHPacket::initWithStream(ask(ah.get()));
    auto expected = market().ahPairs();
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(answer->getDataCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& pair = answer->arrSimpleAHData()[i];
        EXPECT_EQ(pair->codeInfoA()->getCode(), expected[i]->codeInfoA()->getCode());
        EXPECT_EQ(pair->codeNameH(), expected[i]->codeNameH());
        EXPECT_EQ(pair->newPriceA(), expected[i]->newPriceA());
    }
}

// Posts raw bodies through send() and not ask(), because ask() expects both codes to be zero. The
// cases share one manager and server, so each later answer also shows that the bad ask before it
// did not end the exchange.
TEST_F(QuoteE2ETest, AnAskThatDoesNotReadGetsAnEnvelopeError) {
    struct Case {
        int32_t subSystem;
        int32_t functionId;
        std::string body;
    };
    // A head cut short, and asks whose own record is missing.
    std::string headOnly(20, '\0');
    // The low byte comes first: 0x02 + 0x04 * 256 = 1026, the function id of the second case. The
    // same 20 bytes are also sent under 1539 and 5003.
    headOnly[0] = 0x02;  // type 0x0402 (K-line)
    headOnly[1] = 0x04;
    for (const Case& c : {Case{109, 513, "abc"}, Case{109, 1026, headOnly},
                          Case{109, 1539, headOnly}, Case{109, 5003, headOnly},
                          Case{109, 5006, "x"}, Case{104, 5005, "x"}, Case{109, 5010, ""}}) {
        SCOPED_TRACE(c.functionId);
        auto event = ZkNetEvent::initWithData_FuncId_DataBuf(
            c.subSystem, c.functionId,
            std::make_shared<ZkByteData>(ZkByteData::initWith_Length(c.body)));
        event->setEventID(ZkNetEvent::nextEventId());
        auto answer = send(event);
        // A bad ask must still be answered; silence would make send() return null and fail here.
        ASSERT_TRUE(answer);
        EXPECT_NE(answer->getReturnCode(), 0);
        EXPECT_NE(answer->getErrorNO(), 0);
    }
}

TEST_F(QuoteE2ETest, ASubscribedCodeIsPushedWithTheLatestPrice) {
    auto pushes = std::make_shared<Recorder>();
    // Added before the request is sent, so that no push can come before there is a listener for
    // it.
    ASSERT_TRUE(manager->addPushNetworkListener(pushes));
    auto packet = ZkQuoteRealTime::init();
    packet->addReqCodeInfo(code(share));
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // The subscription travels with an ordinary request. A code is named by the push prefix of its
    // type followed by the code itself.
    event->subscribeQuote_StockCodes(
        0, {std::string(ZkCodeInfo::getPushPrefixWithType(share.codeType)) + share.code});
    // Waiting for the answer makes sure the server has handled the subscription before it is told
    // to push.
    ASSERT_TRUE(send(event));

    server->pushNow();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !pushes->events.empty(); }));
    const auto& pushed = pushes->events[0];
    // A push belongs to no request, which shows as event id 0.
    EXPECT_EQ(pushed->getEventID(), 0);
    EXPECT_EQ(pushed->getFunctionId(), ZkQuoteAutoPush::kFunctionId);
    auto push = ZkQuoteAutoPush::initWithStream(pushed->getMessageBody());
    ASSERT_EQ(push->getAutoPushData().size(), 1u);
    const auto& record = push->getAutoPushData()[0];
    EXPECT_EQ(record->getCodeInfo()->getCode(), share.code);
    // Taken from the market again after the push, because share still holds the price from SetUp.
    auto now = market().find(share.codeType, share.code);
    ASSERT_TRUE(now && record->getData());
    EXPECT_EQ(record->getData()->getNewPrice(), now->quote.latest);
}

TEST_F(QuoteE2ETest, ACodeSubscribedForCapitalFlowIsPushedAsFunction105) {
    auto pushes = std::make_shared<Recorder>();
    ASSERT_TRUE(manager->addPushNetworkListener(pushes));
    auto packet = ZkQuoteDDXData::init();
    packet->setCodeInfo(code(share));
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // The first argument is 1 here and 0 in the test above. With it the push arrives as function
    // 105 and not as the price push.
    event->subscribeQuote_StockCodes(
        1, {std::string(ZkCodeInfo::getPushPrefixWithType(share.codeType)) + share.code});
    ASSERT_TRUE(send(event));

    server->pushNow();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !pushes->events.empty(); }));
    EXPECT_EQ(pushes->events[0]->getEventID(), 0);
    // Fatal, since a body of another function must not be decoded as capital flow below.
    ASSERT_EQ(pushes->events[0]->getFunctionId(), 105);
    auto flow = ZkCapitalFlowData::initWithStream(pushes->events[0]->getMessageBody());
    ASSERT_EQ(flow->getDatalist().size(), 1u);
    EXPECT_EQ(flow->getDatalist()[0]->getStockCode()->getCode(), share.code);
}

}  // namespace
