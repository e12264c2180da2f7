// Pages left on screen while the simulator's market plays on past its close into the next
// trading day: once the new day's pushes come, every shown page measures change, percentage and
// colour against the new previous close; a page hidden over the turn does so once it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "charts/ZkKlineDataPacket.h"
#include "charts/ZkKlineView.h"
#include "charts/ZkTrendDataPacket.h"
#include "charts/ZkTrendView.h"
#include "home/HomePageFixture.h"
#include "home/ZkExponentScrollWidgets.h"
#include "home/ZkPageSwitchWidgets.h"
#include "home/ZkSelfStockTableView.h"
#include "home/ZkTableStockCell.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkMarketIndexPage.h"
#include "quotelist/ZkQuoteListPage.h"
#include "quotepage/ZkLatestPriceView.h"
#include "quotepage/ZkQuotePage.h"

namespace {

class NewTradingDayTest : public zktest::HomePageFixture {
protected:
    sim::Security security(int16_t type, const std::string& code) {
        auto s = server->market().find(type, code);
        EXPECT_TRUE(s) << code;
        return s ? *s : sim::Security{};
    }
    // The market plays on past the day's close into the next trading day and pushes that day's
    // first minute; then trading goes on for a while and is pushed. The pages followed the day
    // before from its pushes. Answers the day that ended.
    uint32_t playIntoTheNextDay() {
        const uint32_t day = server->market().date();
        while (server->market().stepWithinDay()) {
        }
        server->pushNow();
        EXPECT_NE(server->market().date(), day);
        settle();
        // Into the first trading minutes of every market.
        server->market().advance(180);
        server->pushNow();
        return day;
    }
    // Whether the server pushes all these codes (beside others).
    bool subscribed(const std::vector<std::string>& codes) {
        const auto all = subscribedCodes();
        return std::includes(all.begin(), all.end(), codes.begin(), codes.end());
    }
    // Whether a page's text reads as the figure expected.
    static bool shows(const std::string& text, double expected) {
        auto figure = ZkQuoteListPage::figureOfText(text);
        return figure && std::abs(*figure - expected) < 0.006;
    }
    static double change(const sim::Security& s) {
        return (s.quote.latest - s.quote.preClose) / 1000.0;
    }
    static double percent(const sim::Security& s) {
        return (s.quote.latest - s.quote.preClose) * 100.0 / s.quote.preClose;
    }
    static bool isColor(const pf::Color& c, const char* text) {
        return c == ZkConfigration::uiColorFromString(text);
    }

    // What the root controller does with a list's message 2015.
    std::shared_ptr<ZkQuotePage> openQuotePage(int16_t type, const std::string& code) {
        auto message = ZkMessage::create(2015);
        message->params()["basicInfo"] = pf::Value(std::static_pointer_cast<pf::Object>(
            ZkStockBasicInfo::initWithName_code_andType(security(type, code).name, code, type)));
        root->handleMessage(message);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage());
    }
    // The quote page stands on the security's day: the latest price's change against its
    // previous close, the trend's middle line at it, and the day before finished among the
    // K-lines, ending at that close.
    bool quotePageMeasuresToday(const ZkQuotePage& page, const sim::Security& s,
                                uint32_t dayBefore) {
        const auto& bars = page.klineView()->dataPack()->klineDayDatas();
        const auto finished = std::find_if(
            bars.begin(), bars.end(), [&](const auto& bar) { return bar.getDate() == dayBefore; });
        return page.staticInfo()->previousPrice() == s.quote.preClose &&
               page.trendView()->dataPack()->basePrice() == s.quote.preClose &&
               shows(page.latestPriceView()->latestChange(), change(s)) && finished != bars.end() &&
               static_cast<int32_t>(finished->getClosePrice()) == s.quote.preClose;
    }
    // An index tile shows the change and percentage against its previous close, in the colour
    // of their direction.
    bool tileMeasuresToday(const ZkExponentScrollWidgets& tile, const sim::Security& s) {
        const char* colour = s.quote.latest > s.quote.preClose   ? tile.kRiseColor
                             : s.quote.latest < s.quote.preClose ? tile.kFallColor
                                                                 : tile.kFlatColor;
        return tile.preClose() == s.quote.preClose && shows(tile.upDown()->text(), change(s)) &&
               shows(tile.ratio()->text(), percent(s)) &&
               isColor(tile.upDown()->textColor(), colour);
    }
    bool tileMeasuresToday(const ZkExponentScrollWidgets& tile) {
        return tileMeasuresToday(tile, security(static_cast<int16_t>(tile.type()), tile.code()));
    }
    std::shared_ptr<ZkExponentScrollWidgets> tileOf(const ZkHomePage& page, size_t i) {
        return std::dynamic_pointer_cast<ZkExponentScrollWidgets>(
            page.exponentScorll()->views().at(i));
    }
};

TEST_F(NewTradingDayTest, TheHomeTilesAndMyStocksMeasureTheNewDayAgainstItsClose) {
    ZkSysConfig::setMyStock({ZkCodeInfo::initWithCode_AndType("600000", 0x1101)});
    auto home = showHome();
    ASSERT_TRUE(home);
    auto tile = tileOf(*home, 0);
    auto table = home->myStockView()->tableView();
    ASSERT_TRUE(pumpUntil([&] {
        return tile->preClose() != 0 && table->tableItemArray().size() == 1 &&
               subscribed({"SH1A0001", "SH600000"});
    }));
    server->pushNow();
    ASSERT_TRUE(pumpUntil([&] { return tileMeasuresToday(*tile); }));
    const int32_t closeBefore = tile->preClose();
    const int32_t stripAsked = home->exponentScorll()->sendEventID();

    playIntoTheNextDay();
    const auto stock = security(0x1101, "600000");
    ASSERT_NE(security(0x1100, "1A0001").quote.preClose, closeBefore) << "the day moved the index";
    auto row = [&] { return table->tableItemArray().at(0); };
    ASSERT_TRUE(pumpUntil([&] {
        return tileMeasuresToday(*tile) && row()->preClose() == stock.quote.preClose &&
               row()->newPrice() == stock.quote.latest;
    })) << tile->upDown()->text()
        << " against " << tile->preClose();
    // Every tile of the strip, each against its own close.
    for (size_t i = 0; i < home->exponentScorll()->views().size(); ++i)
        EXPECT_TRUE(tileMeasuresToday(*tileOf(*home, i))) << tileOf(*home, i)->code();
    // The my-stocks row draws the change's size on the colour of its direction.
    auto cell = std::dynamic_pointer_cast<ZkTableStockCell>(row()->cell());
    ASSERT_TRUE(cell);
    EXPECT_TRUE(shows(cell->upDownLabel()->text(), std::abs(change(stock))));
    EXPECT_EQ(cell->buttonName(), stock.quote.latest > stock.quote.preClose   ? "btn_red"
                                  : stock.quote.latest < stock.quote.preClose ? "btn_green"
                                                                              : "btn_gray");

    // The new day's later pushes are of the same day: nothing is asked again.
    const int32_t askedForTheDay = home->exponentScorll()->sendEventID();
    EXPECT_NE(askedForTheDay, stripAsked);
    for (int i = 0; i < 3; ++i) {
        server->market().advance(4);
        server->pushNow();
    }
    ASSERT_TRUE(pumpUntil([&] { return tileMeasuresToday(*tile); }));
    EXPECT_EQ(home->exponentScorll()->sendEventID(), askedForTheDay);

    // Hidden over the next turn, the page asks nothing; shown again, it asks as always.
    hide(home);
    ASSERT_TRUE(pumpUntil([&] { return server->pushSubscriptions().empty(); }));
    const int32_t closeShown = tile->preClose();
    playIntoTheNextDay();
    settle();
    EXPECT_EQ(home->exponentScorll()->sendEventID(), askedForTheDay);
    EXPECT_EQ(tile->preClose(), closeShown);
    show(home);
    ASSERT_TRUE(pumpUntil([&] {
        return tileMeasuresToday(*tile) &&
               row()->preClose() == security(0x1101, "600000").quote.preClose;
    }));
}

TEST_F(NewTradingDayTest, TheIndexListAndTheQuotePageBesideItMeasureTheNewDay) {
    ZkConfigration::writeRtMemoryWithKey_WithValue("sz_indexs", pf::Value("4352-1A0001,4608-2A01"));
    // The market tab with the quote page on the right, then the index list on the left.
    auto quote = openQuotePage(0x1101, "600000");
    ASSERT_TRUE(quote);
    auto list = showPage<ZkMarketIndexPage>("shindexpage");
    ASSERT_TRUE(list);
    ASSERT_TRUE(pumpUntil([&] {
        return list->tableDataSource().size() == 2 && quote->staticInfo()->previousPrice() != 0 &&
               ZkAutoPushManager::shareInstance()->modelCount("101") >= 2;
    }));
    server->pushNow();
    settle();
    const int32_t listAsked = list->basicDataNetID();

    const uint32_t dayBefore = playIntoTheNextDay();
    auto rowMeasuresToday = [&](const ZkStockTableDataModel& row) {
        const auto s = security(row.codeInfo()->getCodeType(), row.codeInfo()->getCode());
        return row.staticData() && row.staticData()->previousPrice() == s.quote.preClose &&
               row.getColumnValueByName("昨收") ==
                   row.staticData()->stringOfPrice(s.quote.preClose) &&
               shows(row.getColumnValueByName("涨跌").value_or(""), change(s));
    };
    ASSERT_TRUE(pumpUntil([&] {
        if (list->tableDataSource().size() != 2) return false;
        for (const auto& row : list->tableDataSource())
            if (!rowMeasuresToday(*row)) return false;
        return quotePageMeasuresToday(*quote, security(0x1101, "600000"), dayBefore);
    }));
    EXPECT_NE(list->basicDataNetID(), listAsked);
    EXPECT_TRUE(list->window() && quote->window());
    EXPECT_EQ(shownStocks().size(), 1u) << "asking again opens no row in the quote page";
}

}  // namespace
