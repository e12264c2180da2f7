// The order quote panel against the simulator on loopback: the field answer's five levels and
// summary prices, the pushed levels after it, the tapped price, a change of security and the
// answers that carry nothing to show.
#include "trade/frame/ZkStockTradeInfoViewCtrller.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/base/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkQuoteRealTime.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "sim/fixture/Market.h"

namespace {

constexpr int32_t kShanghaiA = 0x1101;

class PriceRecorder : public ZkStockTradeInfoDelegate {
public:
    void priceChange(const std::string& price) override { prices.push_back(price); }
    std::vector<std::string> prices;
};

// What the panel shows, place by place: the price (or value) text and, for the ten levels, the
// volume text.
struct Shown {
    std::vector<std::string> prices;
    std::vector<std::string> volumes;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    for (const auto& p : s.prices) out << p << ' ';
    out << "| ";
    for (const auto& v : s.volumes) out << v << ' ';
    return out;
}

Shown shownOn(const ZkStockTradeInfoView& view) {
    Shown s;
    for (size_t i = 0; i < ZkStockTradeInfoView::kPlaceCount; ++i)
        s.prices.push_back(view.priceTextAt(i));
    for (size_t i = 0; i < ZkStockTradeInfoView::kLevelCount; ++i)
        s.volumes.push_back(view.level(i) ? view.level(i)->volumeLabel()->text() : "<none>");
    return s;
}

Shown dashes() {
    return {std::vector<std::string>(14, "--"), std::vector<std::string>(10, "--")};
}

class ZkStockTradeInfoViewCtrllerTest : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ZkAutoPushManager::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
        ControllerFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        window->makeKeyAndVisible();
        window->addSubview(panel->view());
        panel->setFrame({50, 100, 232, 330});
        panel->setDelegate(recorder);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        panel.reset();
        driver.reset();
        window.reset();
        ControllerFixture::TearDown();
        ZkAutoPushManager::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
        pf::Application::shared().resetForTesting();
    }

    sim::Security security(const std::string& code) {
        auto s = server->market().find(kShanghaiA, code);
        EXPECT_TRUE(s) << code;
        return s ? *s : sim::Security{};
    }
    // The simulator's book, limits, previous close and latest price, written as the panel
    // writes a security's figures: prices in thousandths, volumes in lots.
    static Shown expected(const sim::Security& s, const sim::Security& summary) {
        auto info = ZkStockBasicInfo::initWithCode_andType(s.code, s.codeType);
        info->setPreviousPrice(s.quote.preClose);
        info->setHand(s.hand);
        Shown out;
        std::vector<sim::BookLevel> levels;
        for (int i = 4; i >= 0; --i) levels.push_back(s.quote.asks[static_cast<size_t>(i)]);
        for (int i = 0; i < 5; ++i) levels.push_back(s.quote.bids[static_cast<size_t>(i)]);
        for (const auto& l : levels) {
            out.prices.push_back(info->stringOfPrice(l.price));
            out.volumes.push_back(info->stringOfVolume(l.volume));
        }
        const auto& q = summary.quote;
        for (int32_t p : {q.latest, q.limitUp, q.preClose, q.limitDown})
            out.prices.push_back(info->stringOfPrice(p));
        return out;
    }
    static Shown expected(const sim::Security& s) { return expected(s, s); }
    Shown shown() const { return shownOn(*panel->tradeInfoView()); }
    bool showsPrices() const { return panel->tradeInfoView()->priceTextAt(4) != "--"; }
    std::set<std::string> subscribed() {
        std::set<std::string> codes;
        for (const auto& [connection, subscription] : server->pushSubscriptions())
            codes.insert(subscription.realtime.begin(), subscription.realtime.end());
        return codes;
    }
    void tapPlace(size_t index) {
        const auto& item = panel->tradeInfoView()->objectArray()[index];
        driver->tap(item);
    }

    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::unique_ptr<pf::UiDriver> driver = std::make_unique<pf::UiDriver>(*window);
    std::shared_ptr<PriceRecorder> recorder = std::make_shared<PriceRecorder>();
    std::shared_ptr<ZkStockTradeInfoViewCtrller> panel =
        ZkStockTradeInfoViewCtrller::initWithCode_AndType("", 1);
};

TEST_F(ZkStockTradeInfoViewCtrllerTest, ShowsTheSimulatorsFiveLevelsAndSummaryOfTheSecurity) {
    // Made by an order page with no code: dashes, nothing asked.
    EXPECT_EQ(panel->view(), panel->tradeInfoView());
    EXPECT_EQ(shown(), dashes());
    EXPECT_EQ(panel->tradeInfoView()->level(0)->infoLabel()->text(), "卖五");
    EXPECT_EQ(panel->tradeInfoView()->summary(13)->infoLabel()->text(), "跌停");
    settle();
    EXPECT_TRUE(subscribed().empty());

    panel->codeChange_AndType("600000", kShanghaiA);
    ASSERT_TRUE(pumpUntil([&] { return showsPrices(); }));
    const auto s = security("600000");
    EXPECT_EQ(shown(), expected(s));
    EXPECT_EQ(panel->getNewPrice(), s.quote.latest);
    // In the protocol's units: the ask at level 1 in currency units with two decimals, its volume
    // in lots of the security's hand.
    ASSERT_GT(s.quote.asks[0].price, 0);
    EXPECT_EQ(panel->tradeInfoView()->priceTextAt(4),
              pf::text::format("%.2f", s.quote.asks[0].price / 1000.0));
    EXPECT_EQ(panel->tradeInfoView()->level(4)->volumeLabel()->text(),
              std::to_string(s.quote.asks[0].volume / s.hand));
    // The previous close compares with itself: the unchanged colour.
    EXPECT_EQ(panel->tradeInfoView()->summary(12)->valueLabel()->textColor(),
              panel->tradeInfoView()->colorForKey(ZkStockTradeInfoView::kClrPriceStable));
    // Then it follows the security's push.
    ASSERT_TRUE(pumpUntil([&] { return subscribed() == std::set<std::string>{"SH600000"}; }));

    // The real-time answer of the same moment carries the same ten levels.
    auto ask = ZkQuoteRealTime::init();
    ask->addReqCodeInfo(ZkCodeInfo::initWithCode_AndType("600000", kShanghaiA));
    auto listener = std::make_shared<zknettest::Recorder>();
    ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(
        ZkNetEvent::initWithPacketObject(ask.get()), listener));
    ASSERT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
    const auto records = ZkQuoteRealTime::initWithStream(listener->events[0]->getMessageBody())
                             ->getAnsRealTimeData();
    ASSERT_EQ(records.size(), 1u);
    auto realtime = ZkStockTradeInfoView::initWithFrame({});
    auto info = ZkStockBasicInfo::initWithCode_andType("600000", kShanghaiA);
    info->setPreviousPrice(s.quote.preClose);
    info->setHand(s.hand);
    realtime->updateDataWithRealPacket_andBasicInfo(records[0], info);
    EXPECT_EQ(shownOn(*realtime).volumes, shown().volumes);
    for (size_t i = 0; i < ZkStockTradeInfoView::kLevelCount; ++i)
        EXPECT_EQ(realtime->priceTextAt(i), panel->tradeInfoView()->priceTextAt(i)) << i;
}

TEST_F(ZkStockTradeInfoViewCtrllerTest, APushRenewsTheTenLevelsAndLeavesTheSummary) {
    panel->codeChange_AndType("600000", kShanghaiA);
    ASSERT_TRUE(pumpUntil([&] { return showsPrices(); }));
    ASSERT_TRUE(pumpUntil([&] { return !subscribed().empty(); }));
    const auto before = security("600000");
    sim::Security after = before;
    // A few steps, until the latest price has moved too.
    for (int i = 0; i < 6 && after.quote.latest == before.quote.latest; ++i) {
        server->pushNow();
        after = security("600000");
        ASSERT_TRUE(pumpUntil([&] { return shown() == expected(after, before); }))
            << shown() << "\nexpected " << expected(after, before);
    }
    EXPECT_NE(expected(after).prices, expected(before).prices);
    // "现价" stays that of the field answer, as does the latest price handed out.
    EXPECT_EQ(panel->tradeInfoView()->priceTextAt(10), expected(before).prices[10]);
    EXPECT_EQ(panel->getNewPrice(), before.quote.latest);

    // A record of another security is not this one's book, whoever hands it over.
    const Shown now = shown();
    auto other = server->market().realtime(kShanghaiA, "600004");
    ASSERT_TRUE(other);
    panel->onAutoPushDataArrived({other});
    panel->onAutoPushDataArrived({});
    EXPECT_EQ(shown(), now);
}

TEST_F(ZkStockTradeInfoViewCtrllerTest, TheNextTradingDayBringsItsLimitsAndPreviousClose) {
    panel->codeChange_AndType("600000", kShanghaiA);
    ASSERT_TRUE(pumpUntil([&] { return showsPrices() && !subscribed().empty(); }));
    server->pushNow();
    ASSERT_TRUE(pumpUntil([&] { return shown().volumes == expected(security("600000")).volumes; }));
    const auto dayBefore = security("600000");
    // Past the close into the next day, whose first push turns the panel to it.
    while (server->market().stepWithinDay()) {
    }
    server->pushNow();
    const auto today = security("600000");
    ASSERT_NE(today.quote.preClose, dayBefore.quote.preClose);
    ASSERT_TRUE(pumpUntil([&] { return shown() == expected(today); }))
        << shown() << "\nexpected " << expected(today);
}

TEST_F(ZkStockTradeInfoViewCtrllerTest, ATappedPriceReachesTheOrderPage) {
    // Nothing to show yet: an empty price.
    tapPlace(4);
    ASSERT_EQ(recorder->prices, std::vector<std::string>{""});

    panel->codeChange_AndType("600000", kShanghaiA);
    ASSERT_TRUE(pumpUntil([&] { return showsPrices(); }));
    const Shown figures = expected(security("600000"));
    struct Case {
        size_t place;
        const char* what;
    };
    const Case cases[] = {{4, "卖一"},  {5, "买一"},  {0, "卖五"},
                          {11, "涨停"}, {12, "昨收"}, {13, "跌停"}};
    for (const auto& c : cases) {
        recorder->prices.clear();
        tapPlace(c.place);
        ASSERT_EQ(recorder->prices.size(), 1u) << c.what;
        EXPECT_EQ(recorder->prices[0], figures.prices[c.place]) << c.what;
        EXPECT_GT(pf::text::doubleValue(recorder->prices[0]), 0) << c.what;
    }
    // An order page that is gone hears nothing.
    recorder.reset();
    tapPlace(4);
}

TEST_F(ZkStockTradeInfoViewCtrllerTest, ANewSecurityDropsTheOldOnesPushAndItsLateAnswer) {
    panel->codeChange_AndType("600000", kShanghaiA);
    ASSERT_TRUE(pumpUntil([&] { return showsPrices(); }));
    ASSERT_TRUE(pumpUntil([&] { return subscribed() == std::set<std::string>{"SH600000"}; }));

    // The next security: none of the first one's figures stay while its answer is on the way.
    server->faults().set(109, 5000, sim::Fault::delay(0.3).once());
    panel->codeChange_AndType("600004", kShanghaiA);
    EXPECT_EQ(shown(), dashes());
    EXPECT_EQ(panel->getNewPrice(), 0);
    ASSERT_TRUE(pumpUntil([&] { return subscribed().empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return showsPrices(); }));
    EXPECT_EQ(shown(), expected(security("600004")));
    ASSERT_TRUE(pumpUntil([&] { return subscribed() == std::set<std::string>{"SH600004"}; }));

    // A switch while the answer for the earlier security is still out: that answer is dropped.
    server->faults().set(109, 5000, sim::Fault::delay(0.3).once());
    panel->codeChange_AndType("600000", kShanghaiA);
    panel->codeChange_AndType("600004", kShanghaiA);
    ASSERT_TRUE(pumpUntil([&] { return showsPrices(); }));
    awaitAnswers();  // the late answer is in, and dropped
    EXPECT_EQ(shown(), expected(security("600004")));

    // The pushes that follow are the new security's.
    server->pushNow();
    const auto after = security("600004");
    ASSERT_TRUE(pumpUntil([&] { return shown().volumes == expected(after).volumes; }));
}

TEST_F(ZkStockTradeInfoViewCtrllerTest, AResetShowsDashesAndALateAnswerDoesNotFillItAgain) {
    panel->codeChange_AndType("600000", kShanghaiA);
    ASSERT_TRUE(pumpUntil([&] { return showsPrices(); }));
    ASSERT_TRUE(pumpUntil([&] { return !subscribed().empty(); }));

    server->faults().set(109, 5000, sim::Fault::delay(0.3).once());
    panel->updateWithStockBasicInfo(ZkStockBasicInfo::initWithCode_andType("600000", kShanghaiA));
    panel->updateWithStockBasicInfo(nullptr);
    EXPECT_EQ(shown(), dashes());
    awaitAnswers();  // the late answer is in, and dropped
    EXPECT_EQ(shown(), dashes());
    EXPECT_TRUE(subscribed().empty());
    server->pushNow();
    settle();
    EXPECT_EQ(shown(), dashes());
}

TEST_F(ZkStockTradeInfoViewCtrllerTest, MadeWithACodeItAsksAtOnceAndOnceGoneHearsNothing) {
    auto other = ZkStockTradeInfoViewCtrller::initWithCode_AndType("600004", kShanghaiA);
    EXPECT_EQ(other->codeInfo().getCode(), "600004");
    ASSERT_TRUE(pumpUntil([&] { return other->tradeInfoView()->priceTextAt(4) != "--"; }));
    EXPECT_EQ(shownOn(*other->tradeInfoView()), expected(security("600004")));
    ASSERT_TRUE(pumpUntil([&] { return subscribed() == std::set<std::string>{"SH600004"}; }));
    // Released with an answer on the way: neither the answer nor a push reaches it.
    server->faults().set(109, 5000, sim::Fault::delay(0.2).once());
    other->codeChange_AndType("600000", kShanghaiA);
    other.reset();
    awaitAnswers();  // the late answer is in, and dropped
    server->pushNow();
    settle();
    EXPECT_TRUE(subscribed().empty());
}

// Answers that hold nothing of the security asked for, each after the panel showed it.
struct BadAnswer {
    const char* what;
    enum class Kind { EnvelopeError, NotAFieldAnswer, NoSecurity, OtherSecurity, TimeOut } kind;
};

void PrintTo(const BadAnswer& answer, std::ostream* out) {
    *out << answer.what;
}

class ZkStockTradeInfoBadAnswerTest : public ZkStockTradeInfoViewCtrllerTest,
                                      public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(ZkStockTradeInfoBadAnswerTest, ShowsDashesAndNoStaleFigures) {
    panel->setAlert(true);
    panel->codeChange_AndType("600000", kShanghaiA);
    ASSERT_TRUE(pumpUntil([&] { return showsPrices(); }));
    ASSERT_TRUE(pumpUntil([&] { return !subscribed().empty(); }));

    using Kind = BadAnswer::Kind;
    const Kind kind = GetParam().kind;
    const std::vector<int32_t> ids(ZkStockTradeInfoViewCtrller::kRequestFields.begin(),
                                   ZkStockTradeInfoViewCtrller::kRequestFields.end());
    if (kind == Kind::TimeOut) {
        server->faults().set(109, 5000, sim::Fault::drop());
    } else {
        answer(109, 5000, [kind, ids](const sim::Request&) {
            switch (kind) {
                case Kind::EnvelopeError:
                    return sim::Answer::envelopeError(-1, "行情服务暂停");
                case Kind::NotAFieldAnswer:
                    return sim::Answer::withBinary(
                        std::make_shared<ZkByteData>(ZkByteData::initWith_Length("garbage")));
                case Kind::NoSecurity:
                    return sim::Answer::withBinary(std::make_shared<ZkByteData>(
                        ZkQuoteFieldAnsData::toBytes(ZkQuoteDatahead(), ids, {})));
                default: {
                    ZkQuoteFieldAnsData::Row row{ZkCodeInfo("600004", kShanghaiA), {}};
                    for (size_t i = 0; i < ids.size(); ++i) row.values.push_back(int32_t(12340));
                    return sim::Answer::withBinary(std::make_shared<ZkByteData>(
                        ZkQuoteFieldAnsData::toBytes(ZkQuoteDatahead(), ids, {row})));
                }
            }
        });
    }
    // The same security asked again.
    panel->updateWithStockBasicInfo(ZkStockBasicInfo::initWithCode_andType("600000", kShanghaiA));
    if (kind == Kind::TimeOut) {
        advanceAnswered(ZkNetworkController::kDefaultTCPTimeOut / 1000.0 + 1);
    } else {
        ASSERT_TRUE(pumpUntil([&] { return seen.any(); }));
    }
    ASSERT_TRUE(pumpUntil([&] { return !showsPrices(); }));
    settle();
    EXPECT_EQ(shown(), dashes());
    // Nothing to follow: no push is asked for, and none fills the panel again.
    EXPECT_TRUE(subscribed().empty());
    server->pushNow();
    settle();
    EXPECT_EQ(shown(), dashes());
    EXPECT_EQ(panel->tradeInfoView()->summary(11)->valueLabel()->textColor(),
              panel->tradeInfoView()->colorForKey(ZkStockTradeInfoView::kClrPriceRise));
    // The error is told only for an error answer, and only because the owner asked for it.
    auto alert = pf::AlertView::visibleAlert();
    if (kind == Kind::EnvelopeError) {
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示信息");
        EXPECT_EQ(alert->message(), "行情服务暂停");
    } else if (kind != Kind::TimeOut) {
        EXPECT_FALSE(alert);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ZkStockTradeInfoBadAnswerTest,
    ::testing::Values(BadAnswer{"EnvelopeError", BadAnswer::Kind::EnvelopeError},
                      BadAnswer{"NotAFieldAnswer", BadAnswer::Kind::NotAFieldAnswer},
                      BadAnswer{"NoSecurity", BadAnswer::Kind::NoSecurity},
                      BadAnswer{"OtherSecurity", BadAnswer::Kind::OtherSecurity},
                      BadAnswer{"TimeOut", BadAnswer::Kind::TimeOut}),
    [](const ::testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.what); });

}  // namespace
