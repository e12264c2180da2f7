// The Hong Kong market page and the A/H comparison page against the simulator: their first page
// from the fixture, paging, the shared Hong Kong choice stored by either picker and kept by a new
// page, the refresh timers only while shown, a row opened by message 2015, and the two pages
// leading to each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MarketPageFixture.h"
#include "markets/ZkAHContrastPage.h"
#include "markets/ZkHKStockPage.h"
#include "markets/ZkMarketListSupport.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quote/ZkAskData.h"
#include "quote/ZkQuoteAHPacket.h"
#include "quote/ZkQuoteDatahead.h"
#include "sim/server/Faults.h"
#include "widgets/ZkChoiceGroup.h"

namespace {

constexpr int16_t kMainBoard = 0x2101;
constexpr int16_t kGrowthBoard = 0x2201;
constexpr int32_t kRise = 10057;
constexpr int32_t kPrice = 10049;

class ZkHKStockPageTest : public zktest::MarketPageFixture {
protected:
    std::shared_ptr<ZkHKStockPage> show(const pf::Value& params = {}) {
        return showPage<ZkHKStockPage>("HKStockPage", params);
    }
    static std::shared_ptr<ZkChoiceItem> itemOf(const ZkDataPicker& picker, size_t column,
                                                const std::string& caption) {
        for (const auto& item : picker.choiceGroupArray()[column]->itemArray())
            if (item->caption() == caption) return item;
        return nullptr;
    }
    // The main board with the falls ranking, as a choice made earlier.
    static void chooseMainBoard() {
        tableConfig()->setHkItems(ZkStockTableConfig::Items{std::vector{
            ZkChoiceItem::initWithCaption_value("港股主板", std::to_string(kMainBoard)),
            ZkChoiceItem::initWithCaption_miniCaption_value("跌幅", "1", "跌幅-10057")}});
    }
    size_t addPageMessages() {
        size_t n = 0;
        for (uint32_t number : messages->numbers) n += number == 2003 ? 1 : 0;
        return n;
    }
};

TEST_F(ZkHKStockPageTest, ThePickerColumnsComeFromTheMetadataAndTheRankingSetting) {
    configure("hk_sort", " 10057 - 涨幅 - 0 ,10049-价格, ,10051- -1,10171-成交量-1-x");
    auto sorts = zkmarkets::hkSortItems();
    ASSERT_EQ(sorts.size(), 2u);
    EXPECT_EQ(sorts[0]->caption(), "涨幅");
    EXPECT_EQ(sorts[0]->miniCaption(), "0");
    EXPECT_EQ(sorts[0]->value(), "涨幅-10057");
    EXPECT_EQ(sorts[1]->value(), "成交量-10171");

    // The child markets of the metadata in its order, then the A/H entry.
    auto markets = zkmarkets::hkMarketItems();
    ASSERT_EQ(markets.size(), 4u);
    EXPECT_EQ(markets[0]->value(), "8960");
    EXPECT_EQ(markets[1]->value(), std::to_string(kMainBoard));
    EXPECT_EQ(markets.back()->caption(), "AH对照");
    EXPECT_EQ(markets.back()->value(), "AH");
    // Without Hong Kong markets in the metadata, the three boards stand in.
    ZkStockInfoDataImpl::resetForTesting();
    configure(ZkStockInfoDataImpl::kTopMarketKey, "");
    configure(ZkStockInfoDataImpl::kSubMarketKey, "");
    markets = zkmarkets::hkMarketItems();
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& item : markets) got.emplace_back(item->caption(), item->value());
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"主板", "8451"}, {"创业板", "8704"}, {"指数", "8960"}, {"AH对照", "AH"}}));
}

TEST_F(ZkHKStockPageTest, WithoutAChoiceTheFirstMarketAndTheSecondRankingAreListed) {
    auto page = show();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->captionString(), "港股指数-跌幅");
    auto saved = tableConfig()->hkItems();
    ASSERT_TRUE(saved && saved->size() == 2);
    EXPECT_EQ((*saved)[1]->value(), "跌幅-10057");
    // The falls ranking asks the list ascending.
    EXPECT_EQ(page->sortDataRequest()->orderType(), 0);
    ASSERT_TRUE(rowsAre(*page, ranked(0x2300, kRise, false, 0, 16)));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    EXPECT_EQ(shownStocks()[0]->code(), "HSI");
}

TEST_F(ZkHKStockPageTest, ListsTheChosenMarketAndRefreshesOnlyWhileShown) {
    chooseMainBoard();
    auto page = show();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->captionString(), "港股主板-跌幅");
    EXPECT_EQ(page->sortDataRequest()->marketType(), kMainBoard);
    EXPECT_EQ(page->sortDataRequest()->sortType(), kRise);
    // The falls ranking lists the largest fall first.
    const auto codes = ranked(kMainBoard, kRise, false, 0, 16);
    ASSERT_GT(codes.size(), 1u);
    EXPECT_NE(codes, ranked(kMainBoard, kRise, true, 0, 16));
    ASSERT_TRUE(rowsAre(*page, codes));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    EXPECT_EQ(shownStocks()[0]->code(), codes[0]);
    // Between the timer's turns the rows shown follow their pushes.
    ASSERT_TRUE(followsItsRows(*page));
    expectAPushMovesItsRows(*page);

    const int32_t first = page->sortDataRequest()->lastEventId();
    driver->advance(2.8);
    EXPECT_EQ(page->sortDataRequest()->lastEventId(), first);
    driver->advance(0.4);
    const int32_t second = page->sortDataRequest()->lastEventId();
    EXPECT_NE(second, first);
    root->addPageToTop(nullptr);
    EXPECT_FALSE(page->timerRunning());
    driver->advance(7);
    EXPECT_EQ(page->sortDataRequest()->lastEventId(), second);
    root->addPageToTop(page);
    EXPECT_TRUE(page->timerRunning());
    EXPECT_NE(page->sortDataRequest()->lastEventId(), second);
    // Later answers open no row by themselves; a tap does.
    ASSERT_TRUE(rowsAre(*page, ranked(kMainBoard, kRise, false, 0, 16)));
    const auto name = page->tableDataSource()[1]->stockName().value_or("");
    // The answer of the request made on showing may still be on its way; a reload under the
    // finger would take the tapped row away.
    ASSERT_TRUE(allAnswered());
    driver->runUntilIdle();
    driver->tap(driver->theByText(name));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));
    EXPECT_EQ(shownStocks()[1]->name(), name);
}

TEST_F(ZkHKStockPageTest, PagesDownToTheEndAndBackByPageNumber) {
    chooseMainBoard();
    auto page = show();
    ASSERT_TRUE(page);
    auto table = page->stockTableView();
    const auto codes = ranked(kMainBoard, kRise, false, 0, 16);
    ASSERT_TRUE(rowsAre(*page, codes));
    EXPECT_FALSE(table->pageDownEnable());
    pagesDownToTheEndAndBack(*page, ranked(kMainBoard, kRise, false, 0, 16));
}

TEST_F(ZkHKStockPageTest, AConfirmedChoiceIsSharedRestartsTheListAndSurvivesANewPage) {
    chooseMainBoard();
    auto page = show();
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    auto picker = page->dataPicker();
    ASSERT_EQ(picker->choiceGroupArray().size(), 2u);
    // A choice with fewer items than columns is ignored.
    page->dataPicker_didSelectWithItems(*picker, {itemOf(*picker, 0, "港股创业板")});
    EXPECT_EQ(page->captionString(), "港股主板-跌幅");

    page->didPageDownInTableView(*page->stockTableView());
    page->dataPicker_didSelectWithItems(
        *picker, {itemOf(*picker, 0, "港股创业板"), itemOf(*picker, 1, "价格")});
    EXPECT_EQ(page->pageNum(), 0);
    EXPECT_EQ(page->sortDataRequest()->requestBegin(), 0);
    EXPECT_EQ(page->captionString(), "港股创业板-价格");
    const auto codes = ranked(kGrowthBoard, kPrice, true, 0, 16);
    ASSERT_TRUE(rowsAre(*page, codes));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));
    EXPECT_EQ(shownStocks()[1]->code(), codes[0]);
    auto stored = tableConfig()->hkItems();
    ASSERT_TRUE(stored && stored->size() == 2);
    EXPECT_EQ((*stored)[0]->value(), std::to_string(kGrowthBoard));

    root->addPageToTop(nullptr);
    auto again = show();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->captionString(), "港股创业板-价格");
    ASSERT_TRUE(rowsAre(*again, codes));
}

TEST_F(ZkHKStockPageTest, TheAHEntrySwapsTheRankingsAndOpensTheComparisonPage) {
    chooseMainBoard();
    auto page = show();
    ASSERT_TRUE(page);
    auto picker = page->dataPicker();
    auto& markets = *picker->choiceGroupArray()[0];
    const int last = static_cast<int>(markets.itemArray().size()) - 1;
    page->selectRow_dataPicker_didSelectWithItems(last, *picker, markets);
    ASSERT_EQ(picker->choiceGroupArray()[1]->itemArray().size(), 1u);
    auto code = picker->choiceGroupArray()[1]->itemArray()[0];
    EXPECT_EQ(code->caption(), "代码");
    EXPECT_EQ(code->value(), "代码-10058");
    page->selectRow_dataPicker_didSelectWithItems(0, *picker, markets);
    EXPECT_EQ(picker->choiceGroupArray()[1]->itemArray().size(), 3u);
    // Moving the wheel changes no stored choice.
    EXPECT_EQ((*tableConfig()->hkItems())[0]->value(), std::to_string(kMainBoard));

    ASSERT_TRUE(pumpUntil([&] { return !page->tableDataSource().empty(); }));
    const int32_t sent = page->sortDataRequest()->lastEventId();
    page->dataPicker_didSelectWithItems(*picker, {markets.itemArray().back(), code});
    ASSERT_EQ(addPageMessages(), 1u);
    auto target =
        messages->messages.back()->params().at("targetpage").asObjectOf<ZkAHContrastPage>();
    EXPECT_TRUE(target);
    EXPECT_EQ(page->sortDataRequest()->lastEventId(), sent);
    EXPECT_EQ((*tableConfig()->hkItems())[0]->caption(), "AH对照");
    // With that choice saved every display opens the comparison again, and starts no timer.
    hideAndShow(page);
    EXPECT_EQ(addPageMessages(), 2u);
    EXPECT_FALSE(page->timerRunning());
}

TEST_F(ZkHKStockPageTest, TheOwnChainAfterAReconnectionListsTheRankingOfTheChoice) {
    chooseMainBoard();
    auto page = show();
    ASSERT_TRUE(page);
    const auto ascending = ranked(kMainBoard, kRise, false, 0, 16);
    ASSERT_TRUE(rowsAre(*page, ascending));
    EXPECT_EQ(page->currentCount(), 0);
    // The falls ranking (order flag 1) asks the general sort ascending, as the list does.
    page->sendRequest();
    ASSERT_TRUE(pumpUntil([&] { return page->currentCount() != 0; }));
    ASSERT_TRUE(rowsAre(*page, ascending));
    EXPECT_EQ(page->currentCount(), static_cast<int32_t>(ascending.size()));
    EXPECT_FALSE(page->stockTableView()->pageDownEnable());
    EXPECT_FALSE(page->stockTableView()->pageUpEnable());
}

class ZkAHContrastPageTest : public zktest::MarketPageFixture {
protected:
    std::shared_ptr<ZkAHContrastPage> show() { return showPage<ZkAHContrastPage>("AHStockPage"); }
    std::vector<std::string> pairCodes(size_t begin, size_t count) {
        std::vector<std::string> codes;
        const auto pairs = server->market().ahPairs();
        for (size_t i = begin; i < pairs.size() && i < begin + count; ++i)
            codes.push_back(pairs[i]->codeInfoA()->getCode());
        return codes;
    }
    std::vector<std::string> shownCodes(const ZkAHContrastPage& page) {
        std::vector<std::string> codes;
        for (const auto& row : page.rows())
            codes.push_back(row->getColumnValueByName("A股-代码").value_or(""));
        return codes;
    }
};

TEST_F(ZkAHContrastPageTest, ListsThePairsTakesTheWholeWidthAndRefreshesOnlyWhileShown) {
    auto page = show();
    ASSERT_TRUE(page);
    EXPECT_EQ(root->status(), 2);
    const auto codes = pairCodes(0, 16);
    ASSERT_FALSE(codes.empty());
    ASSERT_TRUE(pumpUntil([&] { return shownCodes(*page) == codes; }));
    auto grid = page->ahTableView();
    EXPECT_FALSE(grid->pageDownEnable());
    EXPECT_FALSE(grid->pageUpEnable());
    EXPECT_EQ(grid->titleArray(),
              (std::vector<std::string>{"名称", "代码", "现价", "涨跌幅", "昨收", "代码", "现价",
                                        "涨跌幅", "昨收", "H股溢价"}));
    // Each row shows both legs; the H code is that of the pair.
    const auto pairs = server->market().ahPairs();
    EXPECT_EQ(page->rows()[0]->getColumnValueByName("H股-代码"), pairs[0]->codeInfoH()->getCode());
    EXPECT_FALSE(driver->findByText(pairs[0]->codeNameA()).empty());

    const int32_t first = page->lastEventId();
    driver->advance(3.1);
    const int32_t second = page->lastEventId();
    EXPECT_NE(second, first);
    root->addPageToTop(nullptr);
    EXPECT_FALSE(page->timerRunning());
    driver->advance(7);
    EXPECT_EQ(page->lastEventId(), second);
}

TEST_F(ZkAHContrastPageTest, PagingPastTheLastPairKeepsTheRowsAndNothingLiesAboveTheFirst) {
    auto page = show();
    ASSERT_TRUE(page);
    const auto codes = pairCodes(0, 16);
    ASSERT_TRUE(pumpUntil([&] { return shownCodes(*page) == codes; }));
    EXPECT_FALSE(page->scrollToPrePage());
    EXPECT_EQ(page->direction(), 0);
    EXPECT_TRUE(page->scrollToNextPage());
    EXPECT_EQ(page->direction(), 1);
    // The page past the last pair is empty: the direction resets, rows and position stay.
    ASSERT_TRUE(pumpUntil([&] { return page->direction() == 0; }));
    EXPECT_EQ(page->beginPosition(), 0);
    EXPECT_EQ(shownCodes(*page), codes);
}

TEST_F(ZkAHContrastPageTest, ThePickerSavesTheChoiceAndAnyOtherMarketLeadsBackToHongKong) {
    tableConfig()->setHkItems(std::nullopt);
    auto page = show();
    ASSERT_TRUE(page);
    // Built first, this page saves the first market and the first ranking.
    auto saved = tableConfig()->hkItems();
    ASSERT_TRUE(saved && saved->size() == 2);
    EXPECT_EQ((*saved)[1]->caption(), "涨幅");
    auto picker = page->dataPicker();
    ASSERT_EQ(picker->choiceGroupArray().size(), 2u);
    EXPECT_EQ(picker->choiceGroupArray()[1]->itemArray()[0]->caption(), "代码");
    auto& markets = *picker->choiceGroupArray()[0];
    page->selectRow_dataPicker_didSelectWithItems(0, *picker, markets);
    EXPECT_EQ(picker->choiceGroupArray()[1]->itemArray().size(), 3u);

    // "AH对照" keeps the page.
    auto ah = markets.itemArray().back();
    page->dataPicker_didSelectWithItems(*picker, {ah, zkmarkets::hkCodeSortItem()});
    EXPECT_EQ((*tableConfig()->hkItems())[0]->caption(), "AH对照");
    EXPECT_EQ(root->leftPresentedPage(), page);

    auto growth = markets.itemArray()[2];
    EXPECT_EQ(growth->caption(), "港股创业板");
    auto price = picker->choiceGroupArray()[1]->itemArray()[2];
    page->dataPicker_didSelectWithItems(*picker, {growth, price});
    auto hk = std::dynamic_pointer_cast<ZkHKStockPage>(root->leftPresentedPage());
    ASSERT_TRUE(hk);
    EXPECT_EQ(hk->captionString(), "港股创业板-价格");
    ASSERT_TRUE(pumpUntil([&] {
        return codesOf(hk->tableDataSource()) == ranked(kGrowthBoard, kPrice, true, 0, 16);
    }));
}

}  // namespace

namespace {

// A server of 40 pairs: the A/H page's running position across a short last page and back.
class ZkAHContrastPagingTest : public zktest::MarketPageFixture {
protected:
    void SetUp() override {
        MarketPageFixture::SetUp();
        if (HasFatalFailure()) return;
        answer(104, 5005, [this](const sim::Request& r) {
            ZkByteData in = ZkByteData::initWithByteObj(*r.body);
            std::optional<ZkReadError> error;
            auto ask = ZkAskData::initWithStream(in, error);
            auto req = ZkQuoteAHPacket::readRequest(*r.body);
            if (!ask || !req) return sim::Answer::envelopeError(-1, "bad ask");
            asked.emplace_back(req->begin(), r.senderId.value_or(0));
            ZkAnsSimpleAH::PairList page;
            for (int i = req->begin(); i < 40 && i < req->begin() + req->count(); ++i) {
                auto pair = std::make_shared<ZkSimpleAHData>();
                pair->setCodeInfoA(ZkCodeInfo::initWithCode_AndType(codeOf(i), 0x1101));
                pair->setCodeNameA("公司" + std::to_string(i));
                pair->setCodeInfoH(ZkCodeInfo::initWithCode_AndType("H" + codeOf(i), 0x2101));
                page.push_back(pair);
            }
            ZkQuoteDatahead head;
            if (ask->getDataHead()) head = *ask->getDataHead();
            return sim::Answer::withBinary(
                std::make_shared<ZkByteData>(ZkAnsSimpleAH::toBytes(page, head)));
        });
    }
    static std::string codeOf(int i) { return std::to_string(600100 + i); }
    static std::vector<std::string> codes(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back(codeOf(i));
        return out;
    }
    static std::vector<std::string> shown(const ZkAHContrastPage& page) {
        std::vector<std::string> out;
        for (const auto& row : page.rows())
            out.push_back(row->getColumnValueByName("A股-代码").value_or(""));
        return out;
    }
    std::vector<std::pair<int, int>> asked;
};

// A page turn whose answer is spoiled or cut short keeps the page shown and its position; the
// next refresh, answered, makes the turn.
TEST_F(ZkAHContrastPagingTest, AnAnswerThatDoesNotReadKeepsThePageShownUntilTheNextRefresh) {
    for (const auto& fault : {sim::Fault::shortBody(), sim::Fault::spoilBody()}) {
        SCOPED_TRACE(sim::faultName(fault.kind));
        auto page = showPage<ZkAHContrastPage>("AHStockPage");
        ASSERT_TRUE(page);
        ASSERT_TRUE(pumpUntil([&] { return shown(*page) == codes(0, 15); }));
        server->faults().set(104, 5005, fault);
        const size_t before = asked.size();
        EXPECT_TRUE(page->scrollToNextPage());
        ASSERT_TRUE(pumpUntil([&] { return asked.size() > before; }));
        settle();
        EXPECT_EQ(shown(*page), codes(0, 15));
        EXPECT_EQ(page->beginPosition(), 0);
        server->faults().clear(104, 5005);
        driver->advance(3.05);
        ASSERT_TRUE(pumpUntil([&] { return shown(*page) == codes(16, 31); }));
        EXPECT_EQ(page->beginPosition(), 16);
        root->addPageToTop(nullptr);
        settle();
    }
}

TEST_F(ZkAHContrastPagingTest, ThePositionMovesByTheRowsReceivedAndComesBackToTheTop) {
    auto page = showPage<ZkAHContrastPage>("AHStockPage");
    ASSERT_TRUE(page);
    auto grid = page->ahTableView();
    struct Step {
        const char* what;
        int turn;  // 1 down, -1 up, 0 the timer's refresh
        int askedFrom;
        int sender;
        int first;
        int last;
        int position;
        bool up;
        bool down;
    };
    const Step steps[] = {
        {"first page", 0, 0, 100, 0, 15, 0, false, true},
        {"down", 1, 16, 101, 16, 31, 16, true, true},
        {"down onto the short last page", 1, 32, 101, 32, 39, 24, true, false},
        {"refresh fills the last page", 0, 24, 100, 24, 39, 24, true, false},
        {"up", -1, 8, 99, 8, 23, 8, true, true},
        {"up to the top", -1, 0, 99, 0, 15, 0, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const size_t before = asked.size();
        if (s.turn > 0) {
            EXPECT_TRUE(page->scrollToNextPage());
        } else if (s.turn < 0) {
            EXPECT_TRUE(page->scrollToPrePage());
        }
        if (s.turn == 0 && before > 0) driver->advance(3.05);
        ASSERT_TRUE(pumpUntil([&] { return asked.size() > before && page->direction() == 0; }));
        ASSERT_TRUE(pumpUntil([&] { return shown(*page) == codes(s.first, s.last); }));
        EXPECT_EQ(asked.back(), (std::pair<int, int>{s.askedFrom, s.sender}));
        EXPECT_EQ(page->beginPosition(), s.position);
        EXPECT_EQ(grid->pageUpEnable(), s.up);
        EXPECT_EQ(grid->pageDownEnable(), s.down);
    }
    EXPECT_FALSE(page->scrollToPrePage());
}

}  // namespace
