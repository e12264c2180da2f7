#include "charts/ZkKlineView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

class Recorder : public ZkChartDelegate {
public:
    bool respondsToRequestHistoryData() const override { return true; }
    void requestHistoryData() override { ++history; }
    bool respondsToFastSlideToLeft() const override { return true; }
    void fastSlideToLeft(pf::View& chart) override { left.push_back(&chart); }
    bool respondsToFastSlideToRight() const override { return true; }
    void fastSlideToRight(pf::View& chart) override { right.push_back(&chart); }
    void indexTypeChangeTo(int32_t type) override { types.push_back(type); }

    int history = 0;
    std::vector<pf::View*> left, right;
    std::vector<int32_t> types;
};

// count day bars ending the day before `end`, closes rising by 0.01.
std::vector<ZkStockCompdayDataex> bars(uint32_t first, int count) {
    std::vector<ZkStockCompdayDataex> out;
    for (int k = 0; k < count; ++k) {
        ZkStockCompdayDataex b;
        b.setDate(first + static_cast<uint32_t>(k));
        uint32_t close = 10000 + 10 * static_cast<uint32_t>(k);
        b.setOpenPrice(close - 5);
        b.setMaxPrice(close + 50);
        b.setMinPrice(close - 50);
        b.setClosePrice(close);
        b.setTotal(1000 + static_cast<uint32_t>(k));
        out.push_back(b);
    }
    return out;
}

class ZkKlineViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        view->setFrame({0, 0, 1024, 600});
        view->setDelegate(recorder);
        info->setHand(100);
        view->dataPack()->setStockInfo(info);
        window->addSubview(view);
        // 965 points of areas hold 120 slots of 8 points, 3 points from the left.
        view->updateWithStockCompdayDatas(bars(1000, 200));
        driver.runUntilIdle();
    }
    void TearDown() override { pf::Application::shared().resetForTesting(); }

    // The window x of the centre of a bar's slot.
    double xOf(int32_t index) const { return 58 + view->dataPack()->locOffsetOfIndex(index); }

    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    std::shared_ptr<ZkKlineView> view = ZkKlineView::init();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ZkStockBasicInfo> info = std::make_shared<ZkStockBasicInfo>();
};

TEST_F(ZkKlineViewTest, FrameGivesTheModelTheWidthOfTheAreas) {
    const auto& model = *view->dataPack();
    EXPECT_EQ(model.totalWidth(), 965);
    EXPECT_EQ(model.pillarCount(), 120);
    EXPECT_EQ(model.leftOffset(), 3);
    EXPECT_EQ(model.baseIndex(), 80);
    EXPECT_EQ(view->activeView()->frame(), pf::Rect(0, 0, 1024, 600));
}

TEST_F(ZkKlineViewTest, DragMovesTheCrossHairAndShowsTheBarsFigures) {
    auto active = view->activeView();
    // No cross-hair: the header shows the last bar.
    auto texts = active->accessibleTexts();
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(texts[3], info->stringOfPrice(10000 + 10 * 199));

    driver.dragAndHold({xOf(100), 200}, {xOf(130), 200}, 30, 1.0 / 60);
    EXPECT_EQ(active->focusIndex(), 130);
    texts = active->accessibleTexts();
    EXPECT_EQ(texts[0], info->stringOfPrice(10000 + 10 * 130 - 5));
    EXPECT_EQ(texts[1], info->stringOfPrice(10000 + 10 * 130 + 50));
    EXPECT_EQ(texts[3], info->stringOfPrice(10000 + 10 * 130));
    EXPECT_EQ(texts[4], "0.09%");  // 10 on 11290
    EXPECT_EQ(texts[5], info->stringOfPurePrice(10));
    EXPECT_EQ(texts[6], "MACD(12,26,9)");
    driver.lift({xOf(130), 200});
    EXPECT_EQ(active->focusIndex(), 130);
    EXPECT_TRUE(recorder->right.empty());
}

TEST_F(ZkKlineViewTest, FirstBarHasNoChange) {
    view->dataPack()->datMoveByLength(-80);
    driver.tapAt({xOf(0), 200});
    auto texts = view->activeView()->accessibleTexts();
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(texts[4], "--");
    EXPECT_EQ(texts[5], "--");
}

TEST_F(ZkKlineViewTest, EdgePressScrollsAndAsksForOlderBarsOncePerPage) {
    auto model = view->dataPack();
    pf::Point left{xOf(80), 200};
    driver.press(left, 4.05);  // 40 ticks
    EXPECT_EQ(model->baseIndex(), 40);
    EXPECT_EQ(view->activeView()->focusIndex(), 40);
    EXPECT_EQ(recorder->history, 0);

    driver.press({xOf(40), 200}, 2.0);  // a second touch on the same bar removes the cross-hair
    EXPECT_EQ(recorder->history, 0);
    driver.press({xOf(40), 200}, 10.0);  // 40 more ticks reach bar 0, then the timer stops
    EXPECT_EQ(model->baseIndex(), 0);
    EXPECT_EQ(view->activeView()->focusIndex(), 0);
    EXPECT_EQ(recorder->history, 1);

    // The page of older bars arrives: the cross-hair stays on its bar.
    view->updateWithStockCompdayDatas(bars(910, 90));
    EXPECT_EQ(model->pointCount(), 290);
    EXPECT_EQ(model->baseIndex(), 90);
    EXPECT_EQ(view->activeView()->focusIndex(), 90);
    driver.press({xOf(90), 200}, 0.5);  // removes the cross-hair
    driver.press({xOf(90), 200}, 12.0);
    EXPECT_EQ(model->baseIndex(), 0);
    EXPECT_EQ(recorder->history, 2);
}

TEST_F(ZkKlineViewTest, PressOnTheRightEdgeScrollsToTheNewestBar) {
    auto model = view->dataPack();
    model->datMoveByLength(-10);
    ASSERT_EQ(model->baseIndex(), 70);
    driver.press({xOf(189), 200}, 3.0);
    EXPECT_EQ(model->baseIndex(), 80);
    EXPECT_EQ(view->activeView()->focusIndex(), 199);
    EXPECT_EQ(recorder->history, 0);
}

// A history request that timed out brought no bars; the next press on the oldest bar asks again.
TEST_F(ZkKlineViewTest, PagingBackWorksAgainAfterATimeOut) {
    auto model = view->dataPack();
    driver.press({xOf(80), 200}, 10.0);
    ASSERT_EQ(model->baseIndex(), 0);
    ASSERT_EQ(recorder->history, 1);
    // No answer. A quick tap on bar 0 is a tap, not a request.
    driver.tapAt({xOf(0), 200});
    EXPECT_EQ(recorder->history, 1);
    driver.press({xOf(0), 200}, 0.5);
    EXPECT_EQ(recorder->history, 2);
    EXPECT_EQ(view->activeView()->focusIndex(), 0);
    // Once per press.
    driver.press({xOf(0), 200}, 0.5);
    EXPECT_EQ(recorder->history, 3);
    // The bars arrive at last: the cross-hair follows its bar.
    view->updateWithStockCompdayDatas(bars(910, 90));
    EXPECT_EQ(view->activeView()->focusIndex(), 90);
}

TEST_F(ZkKlineViewTest, PinchChangesTheCandleWidthWithinItsBounds) {
    auto model = view->dataPack();
    ASSERT_EQ(model->pillarWidth(), 7);
    // One finger, then the other: 11556 - 10000 is too little, 13225 - 10000 one width step.
    driver.pinch({500, 200}, 100, 115, 1);
    EXPECT_EQ(model->pillarWidth(), 9);
    driver.pinch({500, 200}, 100, 600, 40);
    EXPECT_EQ(model->pillarWidth(), 25);
    driver.pinch({500, 200}, 600, 20, 13);
    EXPECT_EQ(model->pillarWidth(), 1);
    driver.pinch({500, 200}, 100, 107, 5);  // 1449 in all: slow steps add up, but not enough
    EXPECT_EQ(model->pillarWidth(), 1);
}

TEST_F(ZkKlineViewTest, TapOnTheIndicatorAreaMovesToTheNextIndicator) {
    for (int k = 1; k <= 13; ++k) {
        driver.tapAt({400, 500});
        EXPECT_EQ(view->type(), k % 13);
    }
    ASSERT_EQ(recorder->types.size(), 13u);
    EXPECT_EQ(recorder->types.front(), 1);
    EXPECT_EQ(recorder->types.back(), 0);
    // A tap in the price area sets the cross-hair only.
    driver.tapAt({400, 200});
    EXPECT_EQ(view->type(), 0);
    EXPECT_EQ(recorder->types.size(), 13u);
}

TEST_F(ZkKlineViewTest, FastSwipeTellsTheDelegate) {
    driver.swipe(*view, pf::SwipeDirectionRight, 150);
    ASSERT_EQ(recorder->right.size(), 1u);
    EXPECT_EQ(recorder->right[0], view.get());
    EXPECT_EQ(view->activeView()->focusIndex(), -1);
    driver.swipe(*view, pf::SwipeDirectionLeft, 150);
    EXPECT_EQ(recorder->left.size(), 1u);
}

TEST_F(ZkKlineViewTest, SetTypeKeepsTheRemainder) {
    view->setType(14);
    EXPECT_EQ(view->type(), 1);
    view->setType(-1);
    EXPECT_EQ(view->type(), -1);
    EXPECT_TRUE(driver.screenshot(::testing::TempDir() + "kline-none.png"));
}

// Prices of ten thousand and more read as they are on the price scale and in the averages, for
// indexes and for securities with three decimals; each chart has forty bars that close at the
// price, with highs and lows 0.940 either side.
TEST_F(ZkKlineViewTest, ScaleAndAverageTextsKeepPricesOfTenThousandAndMore) {
    struct Case {
        const char* code;
        int32_t type;
        uint32_t price;
        std::vector<std::string> scale;  // top first
        const char* average;
    };
    const Case cases[] = {
        {"600000",
         0x1101,
         9999990,
         {"10001.01", "10000.52", "10000.03", "9999.54", "9999.05"},
         "9999.99"},
        {"399001",
         0x1200,
         10000000,
         {"10001.02", "10000.53", "10000.04", "9999.55", "9999.06"},
         "10000.00"},
        // The window's range and the averages are single-precision floats, which hold whole
        // thousandths only up to 2^24 (16777.216): beyond, a thousandth may go, as here.
        {"500001",
         0x1201,
         17713237,
         {"17714.256", "17713.766", "17713.276", "17712.786", "17712.296"},
         "17713.236"},
        {"600000",
         0x1101,
         99999990,
         {"100001.01", "100000.52", "100000.03", "99999.54", "99999.05"},
         "99999.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code + std::string(" ") + std::to_string(c.price));
        auto chart = ZkKlineView::init();
        chart->setFrame({0, 0, 1024, 600});
        chart->dataPack()->setStockInfo(
            ZkStockBasicInfo::initWithName_code_andType("", c.code, c.type));
        std::vector<ZkStockCompdayDataex> flat;
        for (uint32_t k = 0; k < 40; ++k) {
            ZkStockCompdayDataex b;
            b.setDate(20240101 + k);
            b.setOpenPrice(c.price);
            b.setClosePrice(c.price);
            b.setMaxPrice(c.price + 940);
            b.setMinPrice(c.price - 940);
            b.setTotal(1000);
            flat.push_back(b);
        }
        chart->updateWithStockCompdayDatas(flat);
        window->addSubview(chart);
        driver.runUntilIdle();

        EXPECT_EQ(chart->priceScaleTexts(4), c.scale);
        const std::string average = c.average;
        const std::vector<std::string> averages = {"MA5:" + average, "MA10:" + average,
                                                   "MA30:" + average};
        EXPECT_EQ(chart->activeView()->priceMATextsOfIndex(39), averages);
        // With no cross-hair the header shows the last bar, averages included.
        auto texts = chart->activeView()->accessibleTexts();
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), averages);
        chart->removeFromSuperview();
    }
}

// A price of three decimals ("17832.687") fills the header's 55 points at 12 points: it shrinks
// to end a gap short of the next caption rather than read as one with it ("17832.687高:"),
// the open, high, low and close alike.
TEST_F(ZkKlineViewTest, HeaderFiguresEndAGapShortOfTheNextCaption) {
    auto hsi = ZkStockBasicInfo::initWithName_code_andType("恒生指数", "HSI", 0x2300);
    hsi->setHand(1);
    view->dataPack()->setStockInfo(hsi);
    std::vector<ZkStockCompdayDataex> day;
    for (uint32_t k = 0; k < 40; ++k) {
        ZkStockCompdayDataex b;
        b.setDate(1000 + k);
        b.setOpenPrice(17832687);
        b.setMaxPrice(17888888);
        b.setMinPrice(17777777);
        b.setClosePrice(17832687 + k);
        b.setTotal(1000);
        day.push_back(b);
    }
    view->updateWithStockCompdayDatas(day);
    driver.runUntilIdle();
    const auto texts = view->activeView()->accessibleTexts();
    ASSERT_GE(texts.size(), 4u);
    ASSERT_EQ(texts[0], "17832.687");
    auto shot = window->snapshot();
    const pf::Color background = shot->colorAt({2.5, 12.5});
    auto inked = [&](double from, double to) {
        for (double x = from + 0.5; x < to; x += 1)
            for (double y = 3.5; y < 20; y += 1)
                if (shot->colorAt({x, y}) != background) return true;
        return false;
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double figure = 44 + 74 * i, nextCaption = 99 + 74 * i;
        EXPECT_TRUE(inked(figure, figure + 40));
        EXPECT_FALSE(inked(nextCaption - 3, nextCaption));
    }
}

}  // namespace

// The bars carry shares. The header's volume, its averages, the VOL indicator's figures and the
// volume scale read in the unit of the trend and the pane: hands for A shares, shares in Hong
// Kong, so that one day's 1,408,400 shares read "1.41万" on every chart of the page.
TEST_F(ZkKlineViewTest, VolumesReadInTheUnitOfThePane) {
    struct Case {
        const char* code;
        int32_t type;
        int32_t hand;
    };
    for (const Case& c : {Case{"600000", 0x1101, 100}, Case{"00700", 0x2101, 500}}) {
        SCOPED_TRACE(c.code);
        auto stock = ZkStockBasicInfo::initWithName_code_andType("", c.code, c.type);
        stock->setHand(c.hand);
        auto chart = ZkKlineView::init();
        chart->setFrame({0, 0, 1024, 600});
        chart->dataPack()->setStockInfo(stock);
        auto flat = bars(1000, 40);
        for (auto& b : flat) b.setTotal(1408400);
        chart->updateWithStockCompdayDatas(flat);
        chart->setType(ZkKlineDataPacket::kVOLZK);
        window->addSubview(chart);
        driver.runUntilIdle();

        const std::string shown = stock->stringOfPureVolume(1408400);
        EXPECT_EQ(shown, c.hand == 100 ? "1.41万" : "140.84万");
        EXPECT_EQ(chart->activeView()->volumeTextOfBar(flat.back()), shown);
        for (const auto& t : chart->activeView()->volumeMATextsOfIndex(39)) {
            EXPECT_NE(t.find(":" + shown), std::string::npos) << t;
        }
        auto description =
            chart->dataPack()->descriptionOfIndex_withIndicatrix(39, ZkKlineDataPacket::kVOLZK);
        ASSERT_GE(description.size(), 2u);
        for (size_t k = 1; k < description.size(); ++k) {
            EXPECT_NE(description[k].find(shown), std::string::npos) << description[k];
        }
        chart->removeFromSuperview();
    }
}
