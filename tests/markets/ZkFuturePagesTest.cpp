// The futures market page and the futures contract list page against the simulator: the first
// page of a market from the fixture, paging to the end and back, the picker's choice stored and
// restarting the list, the contract list's refresh timer only while shown, and a row opened on
// the quote page by message 2015.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MarketPageFixture.h"
#include "markets/ZkFutureListPage.h"
#include "markets/ZkFutureMarketPage.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkAskData.h"
#include "quote/ZkAskGeneralSort.h"
#include "quote/ZkQuoteDatahead.h"
#include "widgets/ZkChoiceGroup.h"

namespace {

// Checks two futures pages against the rankings of the simulated market: one turns its pages by
// page number, the other by a running position with a refresh timer. Expected codes come from
// ranked, and rowsAre waits until a page shows them. Both pages keep their choice in the
// futureItems of the table configuration, so what one page stores decides how a later one opens.
// The last fixture replaces the ranking's answers with a scripted list of 26 contracts, so that
// the position can be followed across a short last page.
constexpr int16_t kDalian = 0x4101;
// Market ids appear in stored choices as decimal text: 0x4205 is "16901", 0x4101 is "16641".
constexpr int16_t kPreciousMetals = 0x4205;
// The ranking fields used below: the market page is compared in the order of kCode, and the
// contract list starts with kVolume.
constexpr int32_t kCode = 10058;
constexpr int32_t kVolume = 10171;

class ZkFutureMarketPageTest : public zktest::MarketPageFixture {
protected:
    std::shared_ptr<ZkFutureMarketPage> show() {
        return showPage<ZkFutureMarketPage>("futureMarketPage");
    }
};

TEST_F(ZkFutureMarketPageTest, ListsTheFirstExchangesFirstMarketInCodeOrderAndOpensTheFirstRow) {
    auto page = show();
    ASSERT_TRUE(page);
    // No choice yet: the first exchange and its first market are remembered.
    auto stored = tableConfig()->futureItems();
    ASSERT_TRUE(stored && stored->size() == 2);
    EXPECT_EQ((*stored)[0]->caption(), "大连期货");
    EXPECT_EQ((*stored)[1]->value(), std::to_string(kDalian));
    EXPECT_EQ(page->captionString(), "大连期货-大商所期货");
    EXPECT_EQ(page->sortDataRequest()->marketType(), kDalian);
    const auto codes = ranked(kDalian, kCode, true, 0, 16);
    // Without this guard an empty ranking would match a page that has not loaded anything.
    ASSERT_FALSE(codes.empty());
    ASSERT_TRUE(rowsAre(*page, codes));
    EXPECT_FALSE(driver->findByText("大连期货-大商所期货").empty());
    // The first page after creation opens its first row, once.
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    EXPECT_EQ(shownStocks()[0]->code(), codes[0]);
    // The rows shown follow their pushes, in place.
    ASSERT_TRUE(followsItsRows(*page));
    expectAPushMovesItsRows(*page);
    // Showing it again does not lengthen the caption nor open a row again.
    hideAndShow(page);
    EXPECT_EQ(page->captionString(), "大连期货-大商所期货");
    // Leaves time for a second opening message to turn up; checked at once, the count of 1 would
    // prove little.
    settle();
    EXPECT_EQ(shownStocks().size(), 1u);
}

TEST_F(ZkFutureMarketPageTest, PagesDownToTheEndAndBackByPageNumber) {
    auto page = show();
    ASSERT_TRUE(page);
    auto table = page->stockTableView();
    const auto first = ranked(kDalian, kCode, true, 0, 16);
    ASSERT_TRUE(rowsAre(*page, first));
    EXPECT_FALSE(table->pageUpEnable());
    EXPECT_FALSE(table->pageDownEnable());
    pagesDownToTheEndAndBack(*page, first);
}

TEST_F(ZkFutureMarketPageTest, APickedMarketIsStoredRestartsTheListAndSurvivesANewPage) {
    auto page = show();
    ASSERT_TRUE(page);
    // The first row's own opening is awaited, so the second message further down can be put down
    // to the new choice.
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    auto picker = page->pickerView();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->choiceGroupArray().size(), 2u);
    // The market column follows the focused exchange.
    std::shared_ptr<choiceItem> shanghai;
    for (const auto& item : picker->choiceGroupArray()[0]->itemArray())
        if (item->caption() == "上海期货") shanghai = item;
    ASSERT_TRUE(shanghai);
    // Taken from the subgroup of the Shanghai item: the picker's second column belongs to the
    // focused exchange, which is still another one here.
    std::shared_ptr<choiceItem> metals;
    for (const auto& item : shanghai->subGroup()->itemArray())
        if (item->value() == std::to_string(kPreciousMetals)) metals = item;
    ASSERT_TRUE(metals);
    // Turns a page first, so that the zeros checked after the choice have something to reset.
    page->didPageDownInTableView(*page->stockTableView());
    page->dataPicker_didSelectWithItemArray(*picker, {shanghai, metals});
    EXPECT_EQ(page->sortDataRequest()->requestBegin(), 0);
    EXPECT_EQ(page->pageNum(), 0);
    EXPECT_EQ(page->captionString(), "上海期货-上期所贵金属");
    const auto codes = ranked(kPreciousMetals, kCode, true, 0, 16);
    ASSERT_TRUE(rowsAre(*page, codes));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));
    EXPECT_EQ(shownStocks()[1]->code(), codes[0]);
    EXPECT_TRUE(shownStocks()[1]->future());

    // A new page comes back with the stored choice.
    root->addPageToTop(nullptr);
    auto again = show();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->captionString(), "上海期货-上期所贵金属");
    ASSERT_TRUE(rowsAre(*again, codes));
}

TEST_F(ZkFutureMarketPageTest, ATappedRowOpensThatContractOnTheQuotePage) {
    auto page = show();
    ASSERT_TRUE(page);
    const auto codes = ranked(kDalian, kCode, true, 0, 16);
    ASSERT_GE(codes.size(), 2u);
    ASSERT_TRUE(rowsAre(*page, codes));
    // The first row opens by itself; its message must be in before the tap, or it could be taken
    // for the tapped row's.
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    const auto name = page->tableDataSource()[1]->stockName().value_or("");
    driver->tap(driver->theByText(name));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));
    // Row 1 was tapped because row 0 is the one opened by itself: a tap that did nothing could not
    // give codes[1].
    EXPECT_EQ(shownStocks()[1]->code(), codes[1]);
    EXPECT_EQ(page->currentSeclected(), 1);
}

class ZkFutureListPageTest : public zktest::MarketPageFixture {
protected:
    // The market name goes in as a page parameter, from which the page finds its exchange and
    // market.
    std::shared_ptr<ZkFutureListPage> show(const std::string& name) {
        return showPage<ZkFutureListPage>("futurelistpage",
                                          pf::Value::Dictionary{{"marketName", name}});
    }
};

TEST_F(ZkFutureListPageTest, TheMarketNameChoosesTheExchangeAndItsDefaultMarket) {
    struct Case {
        const char* name;
        const char* market;  // the remembered market id; empty: the name matches nothing
        size_t markets;      // rows of the picker's market column
    };
    const Case cases[] = {
        {"中金所", "17665", 2},    // the exchange whose name starts with no other's city
        {"上海期货", "16897", 2},  // an exchange's name: its first market
        {"郑州期货", "17153", 1}, {"上期所贵金属", "16901", 2},  // a market's name: that market
        {"无此市场", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before stored. Otherwise the unmatched name would find a choice
        // already there and its check for none would fail.
        tableConfig()->setFutureItems(std::nullopt);
        // Created but not shown: the choice has to be stored during creation.
        auto page = ZkFutureListPage::createFutureListPage(
            pf::Value(pf::Value::Dictionary{{"marketName", c.name}}));
        ASSERT_TRUE(page);
        auto stored = tableConfig()->futureItems();
        if (c.market[0] == '\0') {
            EXPECT_FALSE(stored);
            EXPECT_TRUE(page->pickerView()->choiceGroupArray().empty());
            continue;
        }
        ASSERT_TRUE(stored && stored->size() == 2);
        // This page stores its pair differently from the market page: first the market, then the
        // ranking, where the other keeps the exchange and then the market.
        EXPECT_EQ((*stored)[0]->value(), c.market);
        EXPECT_EQ((*stored)[1]->caption(), "成交量降序");
        // Ranking field and order type joined by a dash: field 10171, order type 1.
        EXPECT_EQ((*stored)[1]->value(), "10171-1");
        ASSERT_EQ(page->pickerView()->choiceGroupArray().size(), 2u);
        EXPECT_EQ(page->pickerView()->choiceGroupArray()[0]->itemArray().size(), c.markets);
        EXPECT_EQ(page->pickerView()->choiceGroupArray()[1]->itemArray().size(), 4u);
    }
}

TEST_F(ZkFutureListPageTest, ListsTheRankingRefreshesOnItsTimerOnlyWhileShownAndOpensARow) {
    auto page = show("大连期货");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->timeInterval(), 3);
    EXPECT_EQ(page->marketType(), kDalian);
    EXPECT_EQ(page->sortType(), kVolume);
    EXPECT_EQ(page->captionString(), "大商所期货-成交量降序");
    const auto codes = ranked(kDalian, kVolume, true, 0, 16);
    ASSERT_FALSE(codes.empty());
    ASSERT_TRUE(rowsAre(*page, codes));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    EXPECT_EQ(shownStocks()[0]->code(), codes[0]);
    // Between the timer's turns the rows shown follow their pushes.
    ASSERT_TRUE(followsItsRows(*page));
    expectAPushMovesItsRows(*page);

    const int32_t first = page->rankingEventId();
    // The interval is 3: after 2.8 the ranking must not have been asked again, and 0.4 more makes
    // 3.2, past the next turn. The event id changes with each request, so it shows whether one was
    // made.
    driver->advance(2.8);
    EXPECT_EQ(page->rankingEventId(), first);
    driver->advance(0.4);
    const int32_t second = page->rankingEventId();
    EXPECT_NE(second, first);
    ASSERT_TRUE(rowsAre(*page, ranked(kDalian, kVolume, true, 0, 16)));

    root->addPageToTop(nullptr);
    EXPECT_FALSE(page->timerRunning());
    settle();
    // Long enough for two turns of the timer, so an unchanged id means that it really stopped.
    driver->advance(7);
    EXPECT_EQ(page->rankingEventId(), second);
    root->addPageToTop(page);
    EXPECT_TRUE(page->timerRunning());
    // No time has been advanced since the page came back, so this new id comes from showing it and
    // not from the timer.
    EXPECT_NE(page->rankingEventId(), second);

    const auto name = page->tableDataSource().back()->stockName().value_or("");
    ASSERT_TRUE(rowsAre(*page, ranked(kDalian, kVolume, true, 0, 16)));
    // The answer of the request made on showing may still be on its way; a reload under the
    // finger would take the tapped row away.
    ASSERT_TRUE(allAnswered());
    driver->runUntilIdle();
    driver->tap(driver->theByText(name));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));
    EXPECT_EQ(shownStocks()[1]->name(), name);
}

// Ranked by their rise, the contracts stay in that order as pushes move them.
TEST_F(ZkFutureListPageTest, AfterEachPushRoundTheRowsShownStandInTheRankingsOrder) {
    // Written before the page is made. With an interval of 600 no refresh falls into the test, so
    // a right order has to come from the pushes and not from a reloaded ranking.
    ZkConfigration::writeRtMemoryWithKey_WithValue("refresh_time", pf::Value("600"));
    auto page = show("大连期货");
    ASSERT_TRUE(page);
    auto picker = page->pickerView();
    auto rise = picker->choiceGroupArray()[1]->itemArray()[2];
    // The item is picked by its place in the column; the caption check stops the test if the
    // choices are ever rearranged.
    ASSERT_EQ(rise->caption(), "涨幅");
    page->dataPicker_didSelectWithItems(*picker,
                                        {picker->choiceGroupArray()[0]->itemArray()[0], rise});
    ASSERT_EQ(page->sortType(), 10057);
    const int16_t market = page->marketType();
    ASSERT_TRUE(rowsAre(*page, ranked(market, 10057, true, 0, 16)));
    ASSERT_TRUE(followsItsRows(*page));
    // The exchange's two contracts walk apart more often than past each other: in each round
    // the one ranked first falls below the other's change.
    const auto reorder = [&] {
        // Asks for the whole ranking, not for a page of 16, because the two leading contracts are
        // needed.
        const auto codes = ranked(market, 10057, true, 0, 0);
        ASSERT_GE(codes.size(), 2u);
        const auto top = server->market().findCode(codes.front());
        const auto next = server->market().findCode(codes[1]);
        ASSERT_TRUE(top && next);
        // Works on the ratio to the previous close. If the second stands at 5050 on 5000, its
        // ratio is 1.01 and the target 1.007; a leader with a previous close of 4000 gets about
        // 4028, and with a tick of 5 the whole-number division brings that down to 4025.
        const double below = static_cast<double>(next->quote.latest) / next->quote.preClose - 0.003;
        const int32_t price =
            static_cast<int32_t>(top->quote.preClose * below) / top->tick * top->tick;
        // The price is kept from going under the leader's lower limit, even if it then stays above
        // the target.
        ASSERT_TRUE(server->market().setLatestForTesting(top->codeType, top->code,
                                                         std::max(price, top->quote.limitDown)));
    };
    // The ranking is passed as a function because each round changes it; a list computed once
    // would be out of date after the first push.
    expectPushRoundsKeepTheOrder(
        *page, [&] { return ranked(market, 10057, true, 0, 0); }, reorder);
}

TEST_F(ZkFutureListPageTest, PagesByRunningPositionAndSendsNothingAboveTheTop) {
    auto page = show("大连期货");
    ASSERT_TRUE(page);
    auto table = page->stockTableView();
    const auto codes = ranked(kDalian, kVolume, true, 0, 16);
    ASSERT_TRUE(rowsAre(*page, codes));
    EXPECT_FALSE(table->pageUpEnable());
    EXPECT_FALSE(table->pageDownEnable());
    // Already at the top: no request.
    const int32_t before = page->rankingEventId();
    page->didPageUpInTableView(*table);
    EXPECT_EQ(page->rankingEventId(), before);
    // Down past the end: asked with sender id 101 from position 16, an empty answer moves
    // nothing, and the next refresh shows the same rows again.
    page->didPageDownInTableView(*table);
    EXPECT_EQ(page->quoteGeneralSortEventId(), 101);
    EXPECT_NE(page->rankingEventId(), before);
    ASSERT_TRUE(rowsAre(*page, {}));
    // Back at 0, the direction shows that the turn is over although no rows came. The position
    // stays 0, so the refresh below asks from the top again.
    EXPECT_EQ(page->direction(), 0);
    EXPECT_EQ(page->beginPosition(), 0);
    // Just over the interval of 3. Sender id 100 marks a refresh, which replaces the 101 of the
    // page turn.
    driver->advance(3.1);
    EXPECT_EQ(page->quoteGeneralSortEventId(), 100);
    ASSERT_TRUE(rowsAre(*page, codes));
}

TEST_F(ZkFutureListPageTest, AConfirmedChoiceIsStoredAndRestartsTheListAtItsFirstRow) {
    auto page = show("上海期货");
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    auto picker = page->pickerView();
    ASSERT_EQ(picker->choiceGroupArray().size(), 2u);
    // A choice with fewer items than columns is ignored.
    page->dataPicker_didSelectWithItems(*picker, {picker->choiceGroupArray()[0]->itemArray()[1]});
    EXPECT_EQ(page->captionString(), "上期所期货-成交量降序");

    auto metals = picker->choiceGroupArray()[0]->itemArray()[1];
    auto rise = picker->choiceGroupArray()[1]->itemArray()[2];
    EXPECT_EQ(rise->caption(), "涨幅");
    page->dataPicker_didSelectWithItems(*picker, {metals, rise});
    EXPECT_EQ(page->captionString(), "上期所贵金属-涨幅");
    EXPECT_EQ(page->beginPosition(), 0);
    EXPECT_EQ(page->sortType(), 10057);
    EXPECT_EQ(page->orderType(), 1);
    auto stored = tableConfig()->futureItems();
    ASSERT_TRUE(stored && stored->size() == 2);
    // The stored text again joins the field and the order type, here 10057 and 1.
    EXPECT_EQ((*stored)[1]->value(), "10057-1");
    ASSERT_TRUE(rowsAre(*page, ranked(kPreciousMetals, 10057, true, 0, 16)));
    // Shown again, the page keeps the stored choice.
    hideAndShow(page);
    EXPECT_EQ(page->captionString(), "上期所贵金属-涨幅");
    EXPECT_EQ(page->marketType(), kPreciousMetals);
}

TEST_F(ZkFutureListPageTest, TheMarketActionsOpenTheContractListOfTheirExchange) {
    struct Case {
        int32_t type;
        int16_t market;
    };
    for (const Case& c :
         {Case{1001, 0x4501}, Case{1002, 0x4201}, Case{1003, 0x4301}, Case{1004, 0x4101}}) {
        SCOPED_TRACE(c.type);
        root->defaultMarketActionForType(c.type, {});
        // Each action replaces the presented page, so it is fetched anew; the cast gives null if
        // the action opened some other kind of page.
        auto page = std::dynamic_pointer_cast<ZkFutureListPage>(root->leftPresentedPage());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->marketType(), c.market);
        // The actions name no ranking, so the list must come up in its default one, by volume.
        ASSERT_TRUE(rowsAre(*page, ranked(c.market, kVolume, true, 0, 16)));
    }
}

}  // namespace

namespace {

// A ranking of 26 contracts: the contract list's running position across the short last page.
class ZkFutureListPagingTest : public zktest::MarketPageFixture {
protected:
    void SetUp() override {
        MarketPageFixture::SetUp();
        // A fatal failure in the base set-up does not stop this function by itself, so it is
        // checked before the answer is installed.
        if (HasFatalFailure()) return;
        answer(109, 5003, [this](const sim::Request& r) {
            ZkByteData in = ZkByteData::initWithByteObj(*r.body);
            std::optional<ZkReadError> error;
            auto ask = ZkAskData::initWithStream(in, error);
            // The sort request is read from the same buffer as the ask, and therefore after it. A
            // null from either one ends in an error answer, not in rows.
            auto req = ask ? ZkAskGeneralSort::initWithStream(in) : nullptr;
            if (!req) return sim::Answer::envelopeError(-1, "bad ask");
            // Notes where each request starts and its sender id, with 0 for a missing id; the test
            // reads both to tell turns from refreshes.
            asked.emplace_back(req->begin(), r.senderId.value_or(0));
            std::vector<ZkGeneralSortData> rows;
            // Stops at the end of the list or of the page asked for, whichever comes first. With a
            // count of 17, begin 0 gives 17 rows, begin 16 gives 10 and begin 10 gives 16.
            for (int i = req->begin(); i < 26 && i < req->begin() + req->count(); ++i) {
                ZkGeneralSortData row;
                row.setStockName("合约" + std::to_string(i));
                row.setCodeInfo(ZkCodeInfo::initWithCode_AndType("c" + std::to_string(i), kDalian));
                rows.push_back(std::move(row));
            }
            ZkQuoteDatahead head;
            if (ask->getDataHead()) head = *ask->getDataHead();
            return sim::Answer::withBinary(
                std::make_shared<ZkByteData>(ZkAnsGeneralSort::toBytes(head, rows)));
        });
    }
    std::vector<std::pair<int, int>> asked;
};

TEST_F(ZkFutureListPagingTest, ThePositionMovesByTheRowsReceivedAndComesBackToTheTop) {
    auto page = showPage<ZkFutureListPage>("futurelistpage",
                                           pf::Value::Dictionary{{"marketName", "大连期货"}});
    ASSERT_TRUE(page);
    auto table = page->stockTableView();
    struct Step {
        const char* what;
        // Above 0 turns down, below 0 turns up, and 0 waits for the first page or a refresh.
        int turn;
        int askedFrom;
        int sender;
        int received;
        int position;
        bool up;
        bool down;
    };
    // A page moves by 16 rows but asks for 17; the extra row tells that more follow. Down from 0
    // asks from 16 and gets 10 rows, so the position moves by 10, to 10. The refresh from there
    // gets rows 10 to 25, which is 16, so down stays off. Up from 10 would pass the top and asks
    // from 0.
    const Step steps[] = {
        {"first page", 0, 0, 100, 17, 0, false, true},
        {"down onto the short last page", 1, 16, 101, 10, 10, true, false},
        {"refresh fills the last page", 0, 10, 100, 16, 10, true, false},
        {"up to the top", -1, 0, 99, 17, 0, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Remembered before the step acts, so the wait below cannot be satisfied by an older
        // request.
        const size_t before = asked.size();
        if (s.turn > 0) {
            page->didPageDownInTableView(*table);
        } else if (s.turn < 0) {
            page->didPageUpInTableView(*table);
        } else if (before > 0) {
            // Just past the timer's interval. If nothing has been asked yet, this is skipped and
            // the wait below catches the first request.
            driver->advance(3.05);
        }
        ASSERT_TRUE(pumpUntil([&] { return asked.size() > before && page->direction() == 0; }));
        // The request is noted before its answer goes out, so the rows need a wait of their own.
        ASSERT_TRUE(pumpUntil([&] { return page->currentCount() == s.received; }));
        EXPECT_EQ(asked.back(), (std::pair<int, int>{s.askedFrom, s.sender}));
        EXPECT_EQ(page->beginPosition(), s.position);
        EXPECT_EQ(table->pageUpEnable(), s.up);
        EXPECT_EQ(table->pageDownEnable(), s.down);
    }
}

}  // namespace
