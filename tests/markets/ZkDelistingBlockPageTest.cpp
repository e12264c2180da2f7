// The delisting board against the simulator: the markets of "exit_market_type", the first one
// shown and kept as the choice, the whole board on one page with live prices, and a new choice.
#include "markets/ZkDelistingBlockPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "quotelist/QuoteListPageFixture.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/Sectors.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Feeds the delisting page its market list through runtime memory and compares what it shows with
// the simulator's boards and quotes. Each test calls configure first, then parses the list or
// shows a page, and waits with pumpUntil because rows arrive as answers to requests. The chosen
// market goes into the shared stock table configuration, so a later page starts from it.
class ZkDelistingBlockPageTest : public zktest::QuoteListPageFixture {
protected:
    static void configure(const std::string& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue("exit_market_type", pf::Value(value));
    }
};

TEST_F(ZkDelistingBlockPageTest, OnlyEntriesWithACaptionAndAValueBecomeMarkets) {
    // Spaces around an entry are trimmed. "C" has no dash, "D-" no value and "-z" no caption, so
    // these three drop out; "E-w-v" keeps its second part, w, and loses v.
    configure(" A-x , B-y ,C,D-,-z,E-w-v");
    const auto items = ZkDelistingBlockPage::_generalDelistingMarketType();
    // Fatal on purpose: the loop below indexes three items.
    ASSERT_EQ(items.size(), 3u);
    const std::pair<const char*, const char*> expected[] = {{"A", "x"}, {"B", "y"}, {"E", "w"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->caption(), expected[i].first);
        EXPECT_EQ(items[i]->value(), expected[i].second);
    }
}

TEST_F(ZkDelistingBlockPageTest, TheFirstMarketsWholeBoardIsListedAndANewChoiceListsItsOwn) {
    configure("沪市退市-SHTSZL,深市退市-SZTSZL");
    auto page = showPage<ZkDelistingBlockPage>("delistingblockpage");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->captionString(), "沪市退市");
    EXPECT_EQ(page->reqBlockName(), "SHTSZL");
    auto saved = ZkConfigration::sharedManager()->stockTableConfig()->delistingBlockItemArray();
    ASSERT_TRUE(saved && saved->size() == 1);
    EXPECT_EQ((*saved)[0]->value(), "SHTSZL");
    const auto shanghai = sim::findDelistingBoard("SHTSZL")->codes;
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == shanghai; }));
    for (const auto& row : page->tableDataSource()) {
        auto s = server->market().find(row->codeInfo()->getCodeType(), row->codeInfo()->getCode());
        ASSERT_TRUE(s);
        EXPECT_EQ(row->newPrice(), s->quote.latest);
    }
    EXPECT_FALSE(page->stockTableView()->pageUpEnable());
    EXPECT_FALSE(page->stockTableView()->pageDownEnable());
    // The page opens one row by itself once the board is there; the new choice below raises the
    // count to 2.
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));

    auto picker = page->dataPicker();
    const auto& markets = picker->choiceGroupArray()[0]->itemArray();
    // A choice of more items than the picker has columns changes nothing.
    page->dataPicker_didSelectWithItems(*picker, {markets[1], markets[0]});
    EXPECT_EQ(page->reqBlockName(), "SHTSZL");
    page->dataPicker_didSelectWithItems(*picker, {markets[1]});
    EXPECT_EQ(page->captionString(), "深市退市");
    ASSERT_TRUE(
        pumpUntil([&] { return codesOf(*page) == sim::findDelistingBoard("SZTSZL")->codes; }));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));

    // The choice outlives the page; shown again, the caption stays the market's.
    page->componentDidDisplay();
    EXPECT_EQ(page->captionString(), "深市退市");
    // The configured list still names SHTSZL first, so SZTSZL can come from nowhere but the stored
    // choice.
    auto next = showPage<ZkDelistingBlockPage>("delistingblockpage");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->reqBlockName(), "SZTSZL");
}

TEST_F(ZkDelistingBlockPageTest, WithoutAConnectionNothingIsSentAndTheRowsStay) {
    configure("沪市退市-SHTSZL");
    auto page = showPage<ZkDelistingBlockPage>("delistingblockpage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 3; }));
    // Taken after the rows came, so it is the id of a request already answered; an unchanged id
    // after the redisplay shows that no new one was made.
    const int32_t before = page->blockDataNetID();
    ZkNetworkController::resetForTesting();
    page->componentDidDisplay();
    EXPECT_EQ(page->blockDataNetID(), before);
    EXPECT_EQ(page->tableDataSource().size(), 3u);
}

}  // namespace
