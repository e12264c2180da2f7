// The recently browsed list against the simulator: what was opened from a list page, newest
// first, with live quotes; opening a row from it posts 2016 and so leaves the list's order alone.
#include "markets/ZkLastBrowsePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkSysConfig.h"
#include "markets/ZkBlockPage.h"
#include "quotelist/QuoteListPageFixture.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/Sectors.h"

namespace {

class ZkLastBrowsePageTest : public zktest::SysConfigListPageFixture {
protected:
    static std::vector<std::string> browsed() {
        std::vector<std::string> codes;
        for (const auto& code : ZkSysConfig::lastBrowseStocks()) codes.push_back(code->getCode());
        return codes;
    }
    // What the root controller does with the messages the pages posted so far: 2015 puts the
    // security first in the recently browsed list, 2016 shows it without touching the list.
    void deliverToRoot() {
        for (; delivered_ < messages->messages.size(); ++delivered_) {
            const auto& m = messages->messages[delivered_];
            if (m->number != 2015) continue;
            auto info = m->params().at("basicInfo").asObjectOf<ZkStockBasicInfo>();
            ZkSysConfig::lastBrowseStocks();
            ZkSysConfig::addLastBrowseStock(
                ZkCodeInfo::initWithCode_AndType(info->code(), info->type()));
        }
    }
    std::vector<std::string> postedCodes(uint32_t number) {
        std::vector<std::string> out;
        for (const auto& m : messages->messages) {
            if (m->number != number) continue;
            out.push_back(m->params().at("basicInfo").asObjectOf<ZkStockBasicInfo>()->code());
        }
        return out;
    }
    void tapRowNamed(const std::string& name) {
        ASSERT_TRUE(pumpUntil([&] { return driver->findByText(name).size() == 1; }));
        driver->tap(driver->theByText(name));
        settle();
        deliverToRoot();
    }
    size_t delivered_ = 0;
};

TEST_F(ZkLastBrowsePageTest, ListsWhatWasOpenedNewestFirstAndOpeningFromItKeepsTheOrder) {
    ZkSysConfig::setBlockName_withLevel(std::string("行业板块"), 1);
    ZkSysConfig::setBlockName_withLevel(std::string("医药"), 2);
    auto block = showPage<ZkBlockPage>("blockpage");
    ASSERT_TRUE(block);
    const auto& members = sim::findSector("医药")->codes;
    ASSERT_EQ(members.size(), 3u);
    ASSERT_TRUE(pumpUntil([&] { return block->tableDataSource().size() == 3; }));
    settle();
    deliverToRoot();
    // The first member opened by itself; then the user opens the third and the second.
    auto nameOf = [&](const std::string& code) { return server->market().findCode(code)->name; };
    tapRowNamed(nameOf(members[2]));
    tapRowNamed(nameOf(members[1]));
    EXPECT_EQ(postedCodes(2015), (std::vector<std::string>{members[0], members[2], members[1]}));
    const std::vector<std::string> expected{members[1], members[2], members[0]};
    ASSERT_EQ(browsed(), expected);

    auto page = showPage<ZkLastBrowsePage>("lastbrowsepage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == expected; }));
    for (const auto& row : page->tableDataSource()) {
        auto s = server->market().find(row->codeInfo()->getCodeType(), row->codeInfo()->getCode());
        EXPECT_EQ(row->newPrice(), s->quote.latest);
        EXPECT_EQ(row->stockName(), s->name);
    }
    // The newest opens by itself, by 2016: the list keeps its order.
    ASSERT_TRUE(pumpUntil([&] { return postedCodes(2016).size() == 1; }));
    EXPECT_EQ(postedCodes(2016)[0], expected[0]);
    deliverToRoot();
    EXPECT_EQ(browsed(), expected);

    // Opening the oldest from the list: 2016 again, no reordering, and it becomes the focus.
    ASSERT_NO_FATAL_FAILURE(tapRowNamed(nameOf(expected[2])));
    EXPECT_EQ(postedCodes(2016), (std::vector<std::string>{expected[0], expected[2]}));
    EXPECT_EQ(postedCodes(2015).size(), 3u);
    EXPECT_EQ(browsed(), expected);
    EXPECT_EQ(page->focusIndex(), 2);

    // Shown again: the same order, the focus row selected, nothing opened by itself.
    page->componentDidDisplay();
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == expected; }));
    settle();
    EXPECT_EQ(postedCodes(2016).size(), 2u);
    driver->advance(0.5);
    auto mark = page->stockTableView()->tableSelectedImageView();
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->isHidden());
    EXPECT_GT(mark->alpha(), 0.0);
    EXPECT_EQ(mark->frame().y(), 2 * ZkQuoteListPage::kRowHeight);
}

TEST_F(ZkLastBrowsePageTest, ASecurityWithoutAQuoteKeepsItsRowAndPushesUpdateTheOthers) {
    ZkSysConfig::lastBrowseStocks();
    ZkSysConfig::addLastBrowseStock(ZkCodeInfo::initWithCode_AndType("600000", 0x1101));
    ZkSysConfig::addLastBrowseStock(ZkCodeInfo::initWithCode_AndType("999998", 0x1101));
    ZkSysConfig::addLastBrowseStock(ZkCodeInfo::initWithCode_AndType("000001", 0x1201));
    auto page = showPage<ZkLastBrowsePage>("lastbrowsepage");
    ASSERT_TRUE(page);
    const std::vector<std::string> expected{"000001", "999998", "600000"};
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == expected; }));
    EXPECT_EQ(page->tableDataSource()[1]->newPrice(), 0);
    EXPECT_GT(page->tableDataSource()[0]->newPrice(), 0);

    ASSERT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
    server->pushNow();
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource()[0]->animated(); }));
    EXPECT_FALSE(page->tableDataSource()[1]->animated());
    auto s = server->market().find(0x1201, "000001");
    EXPECT_EQ(page->tableDataSource()[0]->newPrice(), s->quote.latest);
}

TEST_F(ZkLastBrowsePageTest, AnEmptyListSendsNothing) {
    auto page = showPage<ZkLastBrowsePage>("lastbrowsepage");
    ASSERT_TRUE(page);
    settle();
    EXPECT_EQ(page->basicDataNetID(), 0);
    EXPECT_TRUE(page->tableDataSource().empty());
    EXPECT_TRUE(messages->messages.empty());
}

}  // namespace
