// The home page against the simulator: index tiles with the fixture's values and pushes, the
// strip paging sideways, the news marquee and the advert on their timers, and everything that
// runs stopping while the page is hidden.
#include "home/ZkHomePage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "home/HomePageFixture.h"
#include "home/ZkAdvertisementWidgets.h"
#include "home/ZkExponentScrollWidgets.h"
#include "home/ZkMarqueeView.h"
#include "home/ZkPageSwitchWidgets.h"
#include "info/ZkInfoTitleModel.h"
#include "info/ZkInformationTableView.h"
#include "net/ZkAnswerRetry.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Text.h"
#include "quote/ZkStockBasicInfo.h"
#include "sim/server/Faults.h"
#include "sim/server/Request.h"

namespace {

using namespace std::string_literals;

class ZkHomePageTest : public zktest::HomePageFixture {
protected:
    std::shared_ptr<ZkExponentScrollWidgets> tileOf(const ZkHomePage& page, size_t i) {
        return std::dynamic_pointer_cast<ZkExponentScrollWidgets>(
            page.exponentScorll()->views().at(i));
    }
    static bool isColor(const pf::Color& c, const char* text) {
        return c == ZkConfigration::uiColorFromString(text);
    }
};

TEST_F(ZkHomePageTest, ShowsTheConfiguredTilesWithTheFixtureValuesAndAPushRecolours) {
    auto page = showHome();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->exponentScorll()->views().size(), 5u);
    auto tile = tileOf(*page, 0);
    ASSERT_TRUE(pumpUntil([&] { return tile->exponentName()->text() == nameOf("1A0001"); }));
    const auto security = *server->market().find(0x1100, "1A0001");
    EXPECT_EQ(tile->turnover()->text(), "1A0001");
    EXPECT_EQ(tile->preClose(), security.quote.preClose);
    // Only the last tile hides its split line.
    EXPECT_FALSE(tile->imageView()->isHidden());
    EXPECT_TRUE(tileOf(*page, 4)->imageView()->isHidden());
    ASSERT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));

    // Below the previous close the tile turns green, above it red.
    for (const auto& [offset, color, arrow] :
         {std::tuple{-50000, ZkExponentScrollWidgets::kFallColor, "down"},
          std::tuple{+40000, ZkExponentScrollWidgets::kRiseColor, "up"}}) {
        // Far enough from the previous close that the push's own tick does not cross back.
        const int32_t latest = security.quote.preClose + offset;
        ASSERT_TRUE(server->market().setLatestForTesting(0x1100, "1A0001", latest));
        ASSERT_TRUE(pumpUntil([&] {
            server->pushNow();
            return tile->arrowName() == arrow;
        })) << tile->exponent()->text();
        EXPECT_TRUE(isColor(tile->exponent()->textColor(), color));
        EXPECT_TRUE(isColor(tile->upDown()->textColor(), color));
        EXPECT_EQ(tile->upDown()->text()[0], offset < 0 ? '-' : '+');
    }
}

// A tile's amount reads as the quote page's pane reads the same security's: a Hong Kong index's,
// sent in currency units, as much as a Shanghai index's, sent in hundreds.
TEST_F(ZkHomePageTest, ATilesAmountReadsInCurrencyUnitsForEveryMarket) {
    configure("home_indexs", "8960-HSI,4352-1A0001");
    auto page = showHome();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->exponentScorll()->views().size(), 2u);
    struct Case {
        size_t tile;
        int16_t type;
        const char* code;
    };
    for (const Case& c : {Case{0, 0x2300, "HSI"}, Case{1, 0x1100, "1A0001"}}) {
        SCOPED_TRACE(c.code);
        auto tile = tileOf(*page, c.tile);
        ASSERT_TRUE(pumpUntil([&] { return !tile->totalMoney()->text().empty(); }));
        const auto security = *server->market().find(c.type, c.code);
        auto info = ZkStockBasicInfo::initWithCode_andType(c.code, c.type);
        const std::string pane = info->stringOfAmount(sim::Market::quotedAmount(security));
        EXPECT_NE(pane.find("亿"), std::string::npos) << pane;
        EXPECT_EQ(tile->totalMoney()->text(), pane);
    }
}

TEST_F(ZkHomePageTest, ATappedTileLeadsTheRecentlyBrowsedListAndOpensIt) {
    auto page = showHome();
    ASSERT_TRUE(page);
    auto tile = tileOf(*page, 1);
    ASSERT_TRUE(pumpUntil([&] { return tile->exponentName()->text() == nameOf("2A01"); }));
    messages->numbers.clear();
    driver->tap(tile);
    EXPECT_EQ(messages->numbers,
              std::vector<uint32_t>{ZkExponentScrollWidgets::kMessageLastBrowse});
    const auto browsed = ZkSysConfig::lastBrowseStocks();
    ASSERT_FALSE(browsed.empty());
    EXPECT_EQ(browsed.front()->getCode(), "2A01");
    EXPECT_EQ(browsed.front()->getCodeType(), 0x1200);
    EXPECT_TRUE(tile->focusImageView()->isHidden());
}

TEST_F(ZkHomePageTest, TheStripPagesSidewaysAndSettlesOnWholeTiles) {
    auto page = showHome();
    ASSERT_TRUE(page);
    auto strip = page->exponentScorll();
    const double w = strip->frame().width() / 3;
    EXPECT_DOUBLE_EQ(strip->contentSize().width, 5 * w);
    EXPECT_DOUBLE_EQ(tileOf(*page, 1)->frame().x(), w);
    // A drag to the left by more than a third of a tile settles on the next whole tile.
    const pf::Point start = strip->convertPoint_toView({374, 50}, nullptr);
    driver->drag(start, {start.x - 150, start.y}, 20, 0.05);
    driver->advance(3);
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, w);
    // A drag past the last screen comes back to it.
    driver->drag(start, {start.x - 700, start.y}, 20, 0.05);
    driver->advance(5);
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 2 * w);
}

TEST_F(ZkHomePageTest, TheMarqueeRollsOnItsIntervalAndReportsTheTappedTitle) {
    auto page = showHome();
    ASSERT_TRUE(page);
    auto marquee = page->marqueeView();
    ASSERT_TRUE(pumpUntil([&] { return marquee->itemArray().size() == 5; }));
    EXPECT_EQ(marquee->focusIndex(), 0);
    driver->advance(5.9);
    EXPECT_EQ(marquee->focusIndex(), 0);
    driver->advance(0.2);
    EXPECT_EQ(marquee->focusIndex(), 1);
    driver->advance(6);
    EXPECT_EQ(marquee->focusIndex(), 2);
    auto item = std::dynamic_pointer_cast<ZkInfoTitleModel>(marquee->itemArray()[2]);
    ASSERT_TRUE(item);
    messages->messages.clear();
    driver->tap(marquee);
    ASSERT_TRUE(pumpUntil([&] { return !messages->messages.empty(); }));
    const auto& m = messages->messages.back();
    EXPECT_EQ(m->number, ZkHomePage::kMessageInfoDetail);
    EXPECT_EQ(m->params().at("contentTitle").asText(), item->title());
    EXPECT_EQ(m->params().at("serialNO").asText(), item->serialNO().value_or("?"));
}

TEST_F(ZkHomePageTest, TheAdvertChangesOnItsTimerWithAnotherTransitionEachTime) {
    auto page = showHome();
    ASSERT_TRUE(page);
    auto ads = page->adsView();
    const auto& images = ads->showIamges();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(ads->image(), images[0]);
    // The first tick shows the first image again; then the second and third, and round.
    const size_t expected[] = {0, 1, 2, 0};
    int type = ZkAdvertisementWidgets::rememberedTransitionType();
    for (size_t shown : expected) {
        driver->advance(5.01);
        EXPECT_EQ(ads->image(), images[shown]);
        EXPECT_NE(ZkAdvertisementWidgets::rememberedTransitionType(), type);
        type = ZkAdvertisementWidgets::rememberedTransitionType();
    }
}

TEST_F(ZkHomePageTest, HidingStopsPushesAndTimersAndShowingStartsThemAgain) {
    ZkSysConfig::setMyStock({ZkCodeInfo::initWithCode_AndType("600000", 0x1101)});
    auto page = showHome();
    ASSERT_TRUE(page);
    auto marquee = page->marqueeView();
    ASSERT_TRUE(pumpUntil(
        [&] { return marquee->itemArray().size() == 5 && !server->pushSubscriptions().empty(); }));
    hide(page);
    ASSERT_TRUE(pumpUntil([&] { return server->pushSubscriptions().empty(); }));
    const int32_t focus = marquee->focusIndex();
    const auto image = page->adsView()->image();
    const auto before = tileOf(*page, 0)->exponent()->text();
    EXPECT_FALSE(marquee->timer()->isValid());
    EXPECT_FALSE(page->adsView()->timer()->isValid());
    for (int i = 0; i < 4; ++i) {
        driver->advance(6);
        server->pushNow();
    }
    settle();
    EXPECT_EQ(marquee->focusIndex(), focus);
    EXPECT_EQ(page->adsView()->image(), image);
    EXPECT_TRUE(server->pushSubscriptions().empty());
    EXPECT_EQ(tileOf(*page, 0)->exponent()->text(), before);

    show(page);
    ASSERT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
    EXPECT_TRUE(marquee->timer()->isValid());
    EXPECT_TRUE(page->adsView()->timer()->isValid());
    EXPECT_EQ(marquee->focusIndex(), 0);
    driver->advance(6.01);
    EXPECT_EQ(marquee->focusIndex(), 1);
}

TEST_F(ZkHomePageTest, TheMarqueeKeepsItsTitlesWhenTheirAnswerDoesNotCome) {
    auto page = showHome();
    ASSERT_TRUE(page);
    auto marquee = page->marqueeView();
    ASSERT_TRUE(pumpUntil([&] { return marquee->itemArray().size() == 5; }));
    const auto first = marquee->itemArray()[0];

    // Shown again, the titles' answer is lost and the request times out.
    server->faults().set(100, 20526, sim::Fault::drop().once());
    hide(page);
    show(page);
    settle();
    advanceAnswered(*driver, 16);
    ASSERT_TRUE(pumpUntil([] { return noRequestWaiting(); }));
    settle();
    ASSERT_EQ(marquee->itemArray().size(), 5u);
    EXPECT_EQ(marquee->itemArray()[0], first);

    // An answer that did not read fails its own request, with the marquee's sender id.
    auto failure = ZkNetEvent::init();
    failure->setRetunCode(1);
    failure->setErrorNO(ZkNetworkManager::kErrorTimeOut);
    failure->setErrorInfo(ZkNetworkManager::kTextBadAnswer);
    failure->setSenderId(ZkHomePage::kMarqueeSender);
    EXPECT_TRUE(page->onNetResponse(failure));
    EXPECT_EQ(marquee->itemArray().size(), 5u);
}

// The strip's field answer spoiled, cut short or lost: the tiles keep what they showed (nothing,
// on a first display), a line says what became of the answer, and the strip asks again until an
// answer fills the tiles; hidden, it asks no more.
TEST_F(ZkHomePageTest, TheIndexStripSaysWhatBecameOfAMissedAnswerAndAsksAgainUntilAnswered) {
    struct Case {
        sim::Fault fault;
        double wait;  // until the answer is known to be bad
        const char* text;
    };
    const Case cases[] = {
        {sim::Fault::drop(), 13, "连接超时"},
        {sim::Fault::spoilBody(), 0, "服务器应答数据有误"},
        {sim::Fault::shortBody(), 0, "服务器应答数据有误"},
    };
    server->faults().set(109, 5000, cases[0].fault);
    auto page = showHome();
    ASSERT_TRUE(page);
    auto strip = page->exponentScorll();
    std::string shown;  // the first tile's name before the answer went bad
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        server->faults().set(109, 5000, c.fault);
        if (!shown.empty()) page->sendRequest();
        advanceAnswered(*driver, c.wait);
        ASSERT_TRUE(pumpUntil([&] { return strip->missedAnswers() >= 1; }));
        EXPECT_EQ(strip->noAnswerText(), c.text);
        EXPECT_EQ(tileOf(*page, 0)->exponentName()->text(), shown);
        ASSERT_TRUE(strip->askAgainTimer());
        const int32_t asked = strip->sendEventID();
        advanceAnswered(*driver, ZkAnswerRetry::pauseAfter(1));
        ASSERT_TRUE(pumpUntil([&] { return strip->sendEventID() != asked; }));

        // Good again: the next ask fills the tiles and the line goes.
        server->faults().clear(109, 5000);
        advanceAnswered(*driver, ZkAnswerRetry::kLongestPause + c.wait);
        ASSERT_TRUE(pumpUntil([&] { return strip->missedAnswers() == 0; }));
        EXPECT_EQ(strip->noAnswerText(), "");
        shown = nameOf("1A0001");
        EXPECT_EQ(tileOf(*page, 0)->exponentName()->text(), shown);
    }
    server->faults().set(109, 5000, sim::Fault::spoilBody());
    page->sendRequest();
    ASSERT_TRUE(pumpUntil([&] { return strip->missedAnswers() >= 1; }));
    hide(page);
    EXPECT_FALSE(strip->askAgainTimer());
    const int32_t asked = strip->sendEventID();
    advanceAnswered(*driver, 600);
    settle();
    EXPECT_EQ(strip->sendEventID(), asked);
}

// Hostile answers to the marquee's five titles: a long list (compressed, as a server sends one,
// and far larger than a frame once inflated) gives the marquee the five asked for; a small body
// built to inflate past what the client takes, and a table whose row count its bytes cannot hold,
// are unreadable answers that leave the titles shown.
TEST_F(ZkHomePageTest, TheMarqueeTakesNoMoreTitlesThanItAskedFor) {
    auto titles = [](int32_t rows, const char* prefix) {
        auto table = std::make_shared<ZkBusinessTable>(100, 20526);
        for (const char* c : {"vc_title", "l_send_date", "l_serial_no", "vc_http_url"})
            table->addStringColumn(c);
        for (int32_t i = 1; i <= rows; ++i) {
            table->appendRow();
            table->setStringValue_String("vc_title", prefix + std::to_string(i));
            table->setStringValue_String("l_send_date", "20260101");
            table->setStringValue_String("l_serial_no", std::to_string(i));
            table->setStringValue_String("vc_http_url", "");
        }
        return table;
    };
    // Rows the body cannot hold: the count says a million, the bytes hold one.
    auto overcounted = [&] {
        std::string bytes(titles(1, "x")->pack()->view());
        bytes[8] = '\x00', bytes[9] = '\x0f', bytes[10] = '\x42', bytes[11] = '\x40';
        sim::Answer a;
        a.binary = std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes));
        return a;
    };
    auto bomb = [] {
        // An empty-named column of 30 million empty cells: some 30 KB once deflated.
        std::string bytes =
            "\x21\x00\x03\x00\x00\x00\x00\x01\x01\xc9\xc3\x80"
            "\x00\x00\x00\x00\x00\x00\x00\x00"
            "\x00S\x04\x00\x00\x00\x64"s;
        bytes.append(30'000'000, '\0');
        sim::Answer a;
        a.binary = std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes));
        a.compressed = true;
        return a;
    };
    struct Case {
        const char* name;
        std::function<sim::Answer()> answer;
        const char* firstTitle;  // of the marquee afterwards
        size_t items;
    };
    const Case cases[] = {
        {"200000 titles, compressed",
         [&] { return sim::Answer::compressedTable(titles(200'000, "长")); }, "长1", 5},
        {"40 titles", [&] { return sim::Answer::withTable(titles(40, "多")); }, "多1", 5},
        {"3 titles", [&] { return sim::Answer::withTable(titles(3, "少")); }, "少1", 3},
        {"a compressed bomb", bomb, "少1", 3},
        {"rows beyond the bytes", overcounted, "少1", 3},
    };
    auto page = showHome();
    ASSERT_TRUE(page);
    auto marquee = page->marqueeView();
    ASSERT_TRUE(pumpUntil([&] { return marquee->itemArray().size() == 5; }));
    for (const auto& c : cases) {
        std::atomic<int> asked{0};
        server->registry().on(100, 20526, [&](const sim::Request&) {
            ++asked;
            return c.answer();
        });
        hide(page);
        show(page);
        ASSERT_TRUE(pumpUntil([&] { return asked > 0 && noRequestWaiting(); })) << c.name;
        settle();
        ASSERT_EQ(marquee->itemArray().size(), c.items) << c.name;
        auto first = std::dynamic_pointer_cast<ZkInfoTitleModel>(marquee->itemArray()[0]);
        ASSERT_TRUE(first) << c.name;
        EXPECT_EQ(first->title(), c.firstTitle) << c.name;
    }
}

TEST_F(ZkHomePageTest, InformationTabsAndTheMarqueeComeFromTheConfiguration) {
    configure("home_info_no", "要闻-101, ,无连字符, 市场 - 102 ,-5,研究-");
    configure("marquee", " 102 - 3 ");
    auto page = showHome();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tabsItemArray(), (std::vector<std::string>{"要闻", "市场"}));
    ASSERT_EQ(page->tabsItemDic().size(), 2u);
    EXPECT_EQ(page->tabsItemDic().at("市场")->type(), "102");
    EXPECT_EQ(page->segment()->segments().size(), 2u);
    EXPECT_FALSE(page->tableView()->isHidden());
    ASSERT_TRUE(pumpUntil([&] { return page->marqueeView()->itemArray().size() == 3; }));
    // Not two parts: the built-in service and count, which this server has no titles for.
    configure("marquee", "102-3-1");
    hide(page);
    show(page);
    ASSERT_TRUE(pumpUntil([&] { return page->marqueeView()->itemArray().empty(); }));
}

TEST_F(ZkHomePageTest, OnlyTheFirstHomePageOfTheProcessAnnounces) {
    auto first = showHome();
    ASSERT_TRUE(first);
    auto second = showHome();
    ASSERT_TRUE(second);
    settle();
    size_t announced = 0;
    for (const auto& m : messages->messages) announced += m->number == ZkHomePage::kMessageAffiche;
    EXPECT_EQ(announced, 1u);
}

}  // namespace
