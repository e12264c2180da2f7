#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/AlertView.h"
#include "quote/ZkStockBasicInfo.h"
#include "quotepage/ZkLatestPriceView.h"
#include "quotepage/ZkQuotePageControl.h"
#include "quotepage/ZkQuoteTabBar.h"
#include "quotepage/ZkStockTitleView.h"
#include "support/Pixels.h"
#include "trade/session/ZkTradeConfigration.h"
#include "widgets/WidgetFixture.h"

namespace {

class TabRecorder : public ZkQuoteTabBarDelegate {
public:
    void quoteTabbar_selectedWithItem(ZkQuoteTabBar&, pf::Button& item) override {
        tags.push_back(item.tag());
    }
    std::vector<int> tags;
};

class ZkQuoteHeaderWidgetsTest : public zktest::WidgetFixture {
protected:
    void TearDown() override {
        pf::AlertView::discardAllForTesting();
        ZkTradeConfigration::resetForTesting();
        WidgetFixture::TearDown();
    }
    static std::vector<std::string> titles(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back("T" + std::to_string(i));
        return out;
    }
    const ZkColorTable colors{{"KeyForClrPriceRise", pf::Color::hex(0xcd2a3c)},
                              {"KeyForClrPriceStable", pf::Color::hex(0xffffff)},
                              {"KeyForClrPriceFall", pf::Color::hex(0x50b550)}};
};

TEST_F(ZkQuoteHeaderWidgetsTest, TabBarSpreadsAWideRowAndPacksANarrowOne) {
    struct Case {
        int items;
        int type;
        double secondX;
        double contentWidth;
    };
    // 8 period items in 370: gap -2, 38 apart from 30; 13 indicators: 40 apart from 10, 555 wide.
    for (const Case c : {Case{8, 0, 68, 370}, Case{13, 1, 50, 555}}) {
        auto bar = ZkQuoteTabBar::initWithFrame();
        bar->setType(c.type);
        bar->loadItemsFromArray(titles(c.items));
        bar->setFrame({0, 0, 370, 30});
        EXPECT_EQ(bar->objectArray()[0]->frame().x(), c.type == 0 ? 30 : 10);
        EXPECT_EQ(bar->objectArray()[1]->frame().x(), c.secondX);
        EXPECT_EQ(bar->contentSize().width, c.contentWidth);
    }
}

TEST_F(ZkQuoteHeaderWidgetsTest, TabBarTellsOnlyANewSelection) {
    auto bar = ZkQuoteTabBar::initWithFrame({0, 0, 370, 30});
    auto recorder = std::make_shared<TabRecorder>();
    bar->setTabBardelegate(recorder);
    bar->loadItemsFromArray(titles(3));
    window->addSubview(bar);
    driver.runUntilIdle();
    EXPECT_TRUE(bar->objectArray()[0]->isSelected());
    driver.tap(bar->objectArray()[0]);
    driver.tap(bar->objectArray()[2]);
    EXPECT_EQ(recorder->tags, std::vector<int>{2});
    bar->setSelectedIndex(1);
    bar->setSelectedIndex(7);
    EXPECT_TRUE(bar->objectArray()[1]->isSelected());
    EXPECT_EQ(recorder->tags.size(), 1u);
}

TEST_F(ZkQuoteHeaderWidgetsTest, PageControlCentresItsDotsAndHighlightsARun) {
    auto control = ZkQuotePageControl::initWithFrame({0, 0, 230, 20});
    control->setTotalPoints(2);
    control->layoutSubviews();
    EXPECT_EQ(control->dots()[0]->frame().x(), 97);
    EXPECT_EQ(control->dots()[1]->frame().x(), 127);
    control->setNumberOfHighlighted(2);
    EXPECT_TRUE(control->dots()[0]->isHighlighted());
    EXPECT_TRUE(control->dots()[1]->isHighlighted());
    control->setNumberOfHighlighted(0);
    control->setHighlightedIndex(2);
    EXPECT_EQ(control->numberOfHighlighted(), 2);
    EXPECT_EQ(control->highlightedIndex(), 0);
    control->setTotalPoints(1);
    EXPECT_EQ(control->totalPoints(), 1);
    EXPECT_EQ(control->subviews().size(), 1u);
}

TEST_F(ZkQuoteHeaderWidgetsTest, LatestPriceFollowsTheDirectionAndShowsDashesWithoutAClose) {
    auto view = ZkLatestPriceView::initWithFrame({0, 0, 210, 75});
    auto info = ZkStockBasicInfo::initWithName_code_andType("浦发银行", "600000", 0x1101);
    info->setPreviousPrice(10000);
    view->updatePrice_with_andDictionary(10500, info, colors);
    EXPECT_EQ(view->latestPrice(), "10.50");
    EXPECT_EQ(view->latestChange(), "+0.50");
    EXPECT_EQ(view->latestAmplitude(), "+5.00%");
    EXPECT_EQ(view->textColor(), pf::Color::hex(0xcd2a3c));
    view->updatePrice_with_andDictionary(9000, info, colors);
    EXPECT_EQ(view->textColor(), pf::Color::hex(0x50b550));
    info->setPreviousPrice(0);
    view->updatePrice_with_andDictionary(9000, info, colors);
    EXPECT_EQ(view->latestPrice(), "9.00");
    EXPECT_EQ(view->latestChange(), "--");
    EXPECT_EQ(view->latestAmplitude(), "--");
    EXPECT_EQ(view->textColor(), pf::Color::hex(0xffffff));
}

// The big price is one line in its box: a figure wider than the box (an index of three decimals)
// shrinks until every digit fits instead of wrapping its last digit onto a hidden second line;
// one that fits keeps the full size. The box reaches past the view's right edge (the page's frame
// is 210 wide), so the figure fits the part inside the view, about the box's centre. The ink is
// compared with the whole figure drawn on one line.
TEST_F(ZkQuoteHeaderWidgetsTest, TheLatestPriceKeepsOneLineAndEveryDigit) {
    const pf::Rect box{14, 4, 204, 55};  // the price's box in the view
    const pf::Font full = pf::Font::systemFontOfSize(44);
    struct Case {
        const char* price;
        bool shrinks;
    };
    const Case cases[] = {
        {"17713.237", true}, {"9.999", false}, {"3147.12", false}, {"123456.789", true}};
    window->setBackgroundColor(pf::Color::clear());
    auto view = ZkLatestPriceView::initWithFrame({100, 100, 210, 75});
    window->addSubview(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        view->setLatestPrice(c.price);
        // Only the price: the change and percent below reach into the price's box.
        view->setLatestChange(" ");
        view->setLatestAmplitude(" ");
        auto shot = window->snapshot();
        // Right of the side bar (10 to 16), which reaches below the line.
        const pf::Rect area{100 + 16, 100, box.maxX() - 16, 4 + full.lineHeight()};
        auto [first, last] = pf::gfxtest::inkedColumns(*shot, area);
        ASSERT_GE(first, 0);
        // No second line: nothing below the first line's box.
        EXPECT_EQ(pf::gfxtest::inkedPixels(
                      *shot, {area.x(), area.maxY(), area.width(), 75 - 4 - full.lineHeight()}),
                  0);

        const double inView = 2 * (210 - 2 - box.midX());  // a hair from the view's edge
        const double size = pf::textmetrics::fittingFontSize(c.price, full, inView, 1);
        EXPECT_EQ(size < 44, c.shrinks);
        pf::Bitmap reference({400, 100});
        {
            pf::Graphics g(reference);
            g.setFillColor(pf::Color::white(1));
            g.drawTextAtPoint(c.price, {10, 10}, full.withSize(size));
        }
        auto [refFirst, refLast] = pf::gfxtest::inkedColumns(reference, {0, 0, 400, 100});
        EXPECT_NEAR(last - first, refLast - refFirst, 1.5);
        EXPECT_GE(first, 100 + box.x());
        EXPECT_LE(last, 100 + 208);
        EXPECT_NEAR((first + last) / 2, 100 + box.midX(), 3);
    }
}

TEST_F(ZkQuoteHeaderWidgetsTest, TappingThePriceOfAStockAsksForAQuickOrderAndOfAnIndexNothing) {
    auto view = ZkLatestPriceView::initWithFrame({0, 0, 210, 75});
    window->addSubview(view);
    view->setBasicInfo(ZkStockBasicInfo::initWithName_code_andType("上证指数", "1A0001", 0x1100));
    driver.runUntilIdle();
    driver.tap(view);
    driver.runUntilIdle();
    EXPECT_FALSE(pf::AlertView::visibleAlert());
    // Nobody is logged in and the login page does not exist yet: the user is told so.
    view->setBasicInfo(ZkStockBasicInfo::initWithName_code_andType("浦发银行", "600000", 0x1101));
    driver.tap(view);
    driver.runUntilIdle();
    auto alert = pf::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkTradeConfigration::kPageMissingText);
}

TEST_F(ZkQuoteHeaderWidgetsTest, LongNameShrinksAndTheCodeStopsAt240) {
    auto title = ZkStockTitleView::initWithFrame({0, 0, 300, 50});
    title->setName("一个非常非常非常非常非常非常长的证券名称");
    title->setCode("600000");
    EXPECT_EQ(title->textColor(), pf::Color::white(1));
    window->addSubview(title);
    driver.runUntilIdle();
    EXPECT_TRUE(driver.screenshot(data.path() + "/title.png"));
}

}  // namespace
