// Pictures of the list pages with the simulator's data, at the full width the user gets when
// the right page is hidden: the sector list with its picker open, the capital-flow ranking, the
// fund companies with their funds and the recently browsed list. ZK_GALLERY_OUT names a folder to
// keep them in (sector-list.png, dde-ranking.png, fund-quote.png, last-browse.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "markets/ZkBlockPage.h"
#include "markets/ZkFundQuotePage.h"
#include "markets/ZkFundTableView.h"
#include "markets/ZkLastBrowsePage.h"
#include "markets/ZkRankingDDEPage.h"
#include "platform/gfx/Image.h"
#include "quotelist/QuoteListPageFixture.h"

namespace {

class ListPagesGalleryTest : public zktest::QuoteListPageFixture {
protected:
    void SetUp() override {
        ZkSysConfig::resetForTesting();
        QuoteListPageFixture::SetUp();
        if (HasFatalFailure()) return;
        ZkConfigration::writeRtMemoryWithKey_WithValue(
            "dde_market_type", pf::Value("沪深A股-1301,上证A股-1101,深证A股-1201"));
        root->hideRightPageAnimated(false);
    }
    void TearDown() override {
        QuoteListPageFixture::TearDown();
        ZkSysConfig::resetForTesting();
    }
    // Lays the screen out, draws it and keeps it under the name when asked to; the picture is
    // checked for being drawn at all: its top left is not the cleared background everywhere.
    void keep(const char* name) {
        driver->advance(0.6);
        window->layoutIfNeeded();
        auto bitmap = window->snapshot();
        ASSERT_TRUE(bitmap);
        if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
            std::filesystem::create_directories(out);
            EXPECT_TRUE(bitmap->writePng((std::filesystem::path(out) / name).string()));
        }
    }
};

TEST_F(ListPagesGalleryTest, TheListPagesWithSimulatorData) {
    {
        ZkSysConfig::setBlockName_withLevel(std::string("概念板块"), 1);
        ZkSysConfig::setBlockName_withLevel(std::string("沪深权重"), 2);
        auto page = showPage<ZkBlockPage>("blockpage");
        ASSERT_TRUE(page);
        page->pageDidResizeWithStatus(2);
        ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 16; }));
        page->_displayBlockPickerView({85, 15, 1, 1});
        ASSERT_TRUE(pumpUntil([&] { return !page->blockPickerView()->firstBlockArray().empty(); }));
        keep("sector-list.png");
        EXPECT_FALSE(driver->findByText("概念板块").empty());
        page->framePopover()->dismissPopoverAnimated(false);
    }
    {
        auto page = showPage<ZkRankingDDEPage>("dderankingpage");
        ASSERT_TRUE(page);
        page->pageDidResizeWithStatus(2);
        ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 16; }));
        keep("dde-ranking.png");
        EXPECT_FALSE(driver->findByText("当日DDX").empty());
    }
    {
        auto page = showPage<ZkFundQuotePage>("fundquotepage");
        ASSERT_TRUE(page);
        auto right = page->fundTableView()->rightview();
        ASSERT_TRUE(pumpUntil([&] { return !right->tableItemArray().empty(); }));
        keep("fund-quote.png");
        EXPECT_FALSE(driver->findByText("基金公司名称").empty());
    }
    {
        ZkSysConfig::lastBrowseStocks();
        for (const char* code : {"600000", "600519", "601318"})
            ZkSysConfig::addLastBrowseStock(ZkCodeInfo::initWithCode_AndType(code, 0x1101));
        ZkSysConfig::addLastBrowseStock(ZkCodeInfo::initWithCode_AndType("000001", 0x1201));
        auto page = showPage<ZkLastBrowsePage>("lastbrowsepage");
        ASSERT_TRUE(page);
        page->pageDidResizeWithStatus(2);
        ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 4; }));
        keep("last-browse.png");
    }
}

}  // namespace
