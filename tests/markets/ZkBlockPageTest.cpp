// The sector list against the simulator: a group and a sector chosen in the picker, the sector's
// members listed with their live prices, paged forward past the last page and back past the
// first, the tree kept so that the picker asks no more, and pushes marking the rows they update.
#include "markets/ZkBlockPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkSysConfig.h"
#include "markets/ZkBlockPickerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopoverController.h"
#include "quotelist/QuoteListPageFixture.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/Sectors.h"

namespace {

class ZkBlockPageTest : public zktest::SysConfigListPageFixture {
protected:
    static std::vector<std::string> members(const std::string& sector, size_t from, size_t count) {
        const auto& codes = sim::findSector(sector)->codes;
        std::vector<std::string> out;
        for (size_t i = from; i < codes.size() && i < from + count; ++i) out.push_back(codes[i]);
        return out;
    }
    // Taps a name in the picker once its list shows it.
    void tapPickerRow(const std::string& name) {
        // The pop-over fades in on the clock.
        driver->advance(0.5);
        ASSERT_TRUE(pumpUntil([&] {
            window->layoutIfNeeded();
            return driver->findByText(name).size() == 1;
        })) << driver->dumpTree();
        driver->tap(driver->theByText(name));
    }
    void expectLivePrices(const ZkQuoteListPage& page) {
        for (const auto& row : page.tableDataSource()) {
            auto s =
                server->market().find(row->codeInfo()->getCodeType(), row->codeInfo()->getCode());
            ASSERT_TRUE(s) << row->codeInfo()->getCode();
            EXPECT_EQ(row->stockName(), s->name);
            EXPECT_EQ(row->newPrice(), s->quote.latest) << s->code;
            EXPECT_GT(row->newPrice(), 0) << s->code;
        }
    }
};

TEST_F(ZkBlockPageTest, AGroupAndASectorChosenInThePickerListTheSectorsMembersWithLivePrices) {
    auto page = showPage<ZkBlockPage>("blockpage");
    ASSERT_TRUE(page);
    // Nothing chosen yet in this run: the picker pops up and the caption waits.
    EXPECT_EQ(page->captionString(), "板块行情");
    ASSERT_TRUE(page->framePopover());
    EXPECT_TRUE(page->framePopover()->isPopoverVisible());
    auto picker = page->blockPickerView();
    EXPECT_EQ(picker->blockLevel(), 1);
    EXPECT_FALSE(picker->navigationItem()->leftBarButtonItem());

    std::vector<std::string> groups;
    for (const auto& g : sim::sectorTree()) groups.push_back(g.name);
    ASSERT_TRUE(pumpUntil([&] { return picker->firstBlockArray() == groups; }));
    tapPickerRow("行业板块");
    EXPECT_EQ(picker->blockLevel(), 2);
    EXPECT_EQ(picker->navigationItem()->title(), "行业板块");
    EXPECT_TRUE(picker->navigationItem()->leftBarButtonItem());
    tapPickerRow("银行");

    // Both names are kept for the run, the caption joins them and the member list follows.
    EXPECT_EQ(ZkSysConfig::getBlockNameWithLevel(1), "行业板块");
    EXPECT_EQ(ZkSysConfig::getBlockNameWithLevel(2), "银行");
    EXPECT_EQ(page->captionString(), "行业板块-银行");
    EXPECT_EQ(page->reqBlockName(), "银行");
    EXPECT_FALSE(page->framePopover()->isPopoverVisible());
    const auto bank = members("银行", 0, 16);
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == bank; }));
    expectLivePrices(*page);
    EXPECT_FALSE(page->stockTableView()->pageUpEnable());
    EXPECT_FALSE(page->stockTableView()->pageDownEnable());
    // The first member opens by itself after a choice, once.
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    EXPECT_EQ(shownStocks()[0]->code(), bank[0]);

    // A push moves the prices on; the rows it names follow and flash.
    expectAPushMovesItsRows(*page);
    if (HasFatalFailure()) return;

    // The tree is kept: opening the picker again from the header's button lists the groups at
    // once, and a group opened before lists its sectors without a request.
    auto change = page->stockTableView()->headerView()->leftHeaderView()->rightActionBtn();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->titleForState(pf::ControlStateNormal), "切换板块");
    window->layoutIfNeeded();
    driver->tap(change);
    EXPECT_TRUE(page->framePopover()->isPopoverVisible());
    EXPECT_EQ(picker->firstBlockArray(), groups);
    tapPickerRow("行业板块");
    EXPECT_EQ(picker->secondBlockArray().size(), sim::findSectorGroup("行业板块")->sectors.size());
    window->layoutIfNeeded();
    driver->tap(picker->backButton());
    EXPECT_EQ(picker->blockLevel(), 1);
    EXPECT_FALSE(picker->navigationItem()->leftBarButtonItem());
}

TEST_F(ZkBlockPageTest, PagesForwardPastTheLastPageAndBackPastTheFirstShowingEveryMemberOnce) {
    ZkSysConfig::setBlockName_withLevel(std::string("概念板块"), 1);
    ZkSysConfig::setBlockName_withLevel(std::string("沪深权重"), 2);
    const size_t all = sim::findSector("沪深权重")->codes.size();
    ASSERT_GT(all, 32u);
    ASSERT_LT(all, 48u);
    auto page = showPage<ZkBlockPage>("blockpage");
    ASSERT_TRUE(page);
    // Names kept from before: no picker, the list at once.
    EXPECT_FALSE(page->framePopover() && page->framePopover()->isPopoverVisible());
    EXPECT_EQ(page->captionString(), "概念板块-沪深权重");
    auto table = page->stockTableView();

    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == members("沪深权重", 0, 16); }));
    expectLivePrices(*page);
    EXPECT_EQ(page->currentCount(), 17);
    EXPECT_FALSE(table->pageUpEnable());
    EXPECT_TRUE(table->pageDownEnable());

    std::vector<std::string> seen = codesOf(*page);
    page->didPageDownInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 16);
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == members("沪深权重", 16, 16); }));
    EXPECT_TRUE(table->pageUpEnable());
    EXPECT_TRUE(table->pageDownEnable());
    for (const auto& c : codesOf(*page)) seen.push_back(c);

    page->didPageDownInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 32);
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == members("沪深权重", 32, 16); }));
    EXPECT_EQ(page->tableDataSource().size(), all - 32);
    EXPECT_TRUE(table->pageUpEnable());
    EXPECT_FALSE(table->pageDownEnable());
    for (const auto& c : codesOf(*page)) seen.push_back(c);
    EXPECT_EQ(seen, members("沪深权重", 0, all));

    // Back up: each page begins at its own first row, so no member shows on two pages.
    page->didPageUpInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 16);
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == members("沪深权重", 16, 16); }));
    page->didPageUpInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 0);
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == members("沪深权重", 0, 16); }));
    EXPECT_FALSE(table->pageUpEnable());
    page->didPageUpInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 0);
    EXPECT_EQ(page->pageNum(), 0);

    // Only the first list after creation opened a row by itself.
    settle();
    EXPECT_EQ(shownStocks().size(), 1u);
}

TEST_F(ZkBlockPageTest, AnswersToOlderRequestsAndUnknownSectorsLeaveNoRowsOfThemBehind) {
    ZkSysConfig::setBlockName_withLevel(std::string("行业板块"), 1);
    ZkSysConfig::setBlockName_withLevel(std::string("地产"), 2);
    auto page = showPage<ZkBlockPage>("blockpage");
    ASSERT_TRUE(page);
    // A newer request replaces the first before its answers come: only the newer one's rows.
    page->setReqBlockName("白酒");
    page->sendRequest();
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == members("白酒", 0, 16); }));
    settle();
    EXPECT_EQ(codesOf(*page), members("白酒", 0, 16));

    // A sector the server does not know is an answer without members: the table empties.
    page->setReqBlockName("没有的板块");
    page->sendRequest();
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().empty(); }));
    EXPECT_FALSE(page->stockTableView()->pageDownEnable());
}

}  // namespace
