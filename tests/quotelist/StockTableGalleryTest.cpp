// A stock table of a few rows, as the index list shows it, drawn at scale 2: a row selected, the
// right part scrolled a little and one price just pushed. Set ZK_GALLERY_OUT to a folder to keep
// the picture there as stock-table.png (docs/stock-table.png is made this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "QuoteListTestSupport.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "widgets/WidgetFixture.h"

namespace {

class StockTableGalleryTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        pf::Screen::setScale(2);
        WidgetFixture::SetUp();
    }
    void TearDown() override {
        pf::Animation::discardAll();
        WidgetFixture::TearDown();
        pf::Screen::setScale(1);
    }
};

TEST_F(StockTableGalleryTest, AnIndexListOfSixRows) {
    auto page = std::make_shared<zktest::QuoteRowsPage>();
    const zktest::QuoteRowsPage::Stock stocks[] = {
        {"浦发银行", "600000", 10000, 10250}, {"白云机场", "600004", 8700, 8610},
        {"东风汽车", "600006", 4120, 4120},   {"中国国贸", "600007", 13500, 13700},
        {"首创股份", "600008", 5150, 5080},   {"上海机场", "600009", 36800, 37420},
    };
    for (const auto& s : stocks) page->addStock(s);
    window->setFrame({0, 0, 1024, 440});
    window->setBackgroundColor(pf::Color::hex(0x101014));
    auto table = zktest::showStockTable(page, {0, 0, 1024, 440}, ZkBusinessTypeMyStock, "我的自选");
    window->addSubview(table);
    driver.runUntilIdle();
    driver.tap(table->leftTableView()->cellForRowAtIndexPath({0, 1}));
    driver.tap(page->rightTitles[1]);  // sorted by volume, descending arrow after a second tap
    driver.tap(page->rightTitles[1]);
    page->push(3, 13760);
    driver.advance(0.3);  // the pushed price at the height of its flash

    auto bitmap = window->snapshot();
    if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
        std::filesystem::create_directories(out);
        EXPECT_TRUE(bitmap->writePng((std::filesystem::path(out) / "stock-table.png").string()));
    }
    for (const char* text : {"我的自选", "浦发银行", "10.25", "2.50%", "总量"}) {
        EXPECT_FALSE(driver.findByText(text).empty()) << text;
    }
    // The selected row is lighter than the row under it, on both sides of the split line.
    for (double x : {140.0, 600.0}) {
        const pf::Color selected = bitmap->colorAt({x, 36 + 60 + 4});
        const pf::Color plain = bitmap->colorAt({x, 36 + 120 + 4});
        EXPECT_GT(selected.blue, plain.blue + 0.1) << x;
    }
}

}  // namespace
