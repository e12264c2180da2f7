// The quote page of a stock, an index, a futures contract and a Hong Kong stock, filled from the
// simulator's answers and one push, drawn at scale 2 on a page 1024 wide (both columns of the
// right-hand pager in view). Set ZK_GALLERY_OUT to a folder to keep the pictures there as
// quote-stock.png, quote-index.png, quote-futures.png and quote-hk.png (docs/ has them so).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "charts/ZkKlineDataPacket.h"
#include "charts/ZkKlineView.h"
#include "charts/ZkTrendDataPacket.h"
#include "charts/ZkTrendView.h"
#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/QuoteListPageFixture.h"
#include "quotepage/ZkQuotePage.h"
#include "sim/fixture/Market.h"

namespace {

class QuotePageGalleryTest : public zktest::QuoteListPageFixture {
protected:
    void SetUp() override {
        pf::Screen::setScale(2);
        QuoteListPageFixture::SetUp();
        // The shipped settings and style sheet, as the client reads them at start.
        ZkConfigration::sharedManager()->loadConfigData();
    }
    void TearDown() override {
        pf::Animation::discardAll();
        QuoteListPageFixture::TearDown();
        pf::Screen::setScale(1);
    }
};

TEST_F(QuotePageGalleryTest, FourKindsOfSecurity) {
    struct Case {
        const char* code;
        int16_t type;
        const char* file;
    };
    for (const Case c :
         {Case{"600000", 0x1101, "quote-stock.png"}, Case{"1A0001", 0x1100, "quote-index.png"},
          Case{"IF2503", 0x4501, "quote-futures.png"}, Case{"00700", 0x2101, "quote-hk.png"}}) {
        SCOPED_TRACE(c.code);
        auto s = server->market().find(c.type, c.code);
        ASSERT_TRUE(s);
        pf::Value::Dictionary params{{"basicInfo", pf::Value(std::static_pointer_cast<pf::Object>(
                                                       ZkStockBasicInfo::initWithName_code_andType(
                                                           s->name, c.code, c.type)))}};
        auto page = ZkQuotePage::createPage(pf::Value(params));
        auto shown = pf::Window::create();
        shown->setFrame({0, 0, 1024, 688});
        shown->setBackgroundColor(pf::Color::hex(0x101014));
        page->setFrame({0, 0, 1024, 688});
        shown->addSubview(page);
        shown->makeKeyAndVisible();
        page->componentWillDisplay();
        ASSERT_TRUE(pumpUntil([&] {
            return page->trendView()->dataPack()->pointCount() > 0 &&
                   page->klineView()->dataPack()->pointCount() > 0 &&
                   page->latestPriceView()->latestPrice() != "--" &&
                   (page->detailView()->isHidden() || page->detailView()->count() > 0);
        }));
        ASSERT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
        // The first answer's price, then a push that moves it: the picture shows a page that took
        // both. A tick may leave a price where it was, so the simulator pushes until it moves.
        const auto priceNow = [&] {
            return page->staticInfo()->stringOfPrice(
                server->market().find(c.type, c.code)->quote.latest);
        };
        const std::string before = page->latestPriceView()->latestPrice();
        EXPECT_EQ(before, priceNow());
        std::string after = before;
        for (int pushes = 0; pushes < 20 && after == before; ++pushes) {
            server->pushNow();
            after = priceNow();
        }
        ASSERT_NE(after, before) << "20 pushes left the price where it was";
        settle();
        auto bitmap = shown->snapshot();
        ASSERT_TRUE(bitmap);
        if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
            std::filesystem::create_directories(out);
            EXPECT_TRUE(bitmap->writePng((std::filesystem::path(out) / c.file).string()));
        }
        // The shown price is the simulator's, after the pushes.
        EXPECT_EQ(page->latestPriceView()->latestPrice(), after);
        page->removeFromSuperview();
    }
}

}  // namespace
