// The K-line chart drawn from the simulator's day K-line answers, read with the client's own
// reader, for a stock (MACD), an index (KDJ) and a futures contract (BOLL), through the view tree
// at 1024 x 600 with a cross-hair. Set ZK_GALLERY_OUT to a folder to keep the pictures there as
// kline-stock.png, kline-index.png and kline-futures.png (docs/ is made this way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/ZkKlineView.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "sim/QuoteAnswers.h"
#include "support/Pixels.h"
#include "support/ScopedManualClock.h"

namespace {

// Four hours of 15 s steps from the simulator's start at 10:00: the lunch break passes at once,
// so the stock, the index and the futures reach their 15:00 close and today's bar is a whole day.
constexpr int32_t kToCloseSteps = 4 * 60 * 4;

struct Picture {
    const char* file;
    int16_t codeType;
    const char* code;
    int32_t indicatrix;
    const char* title;  // the indicator's title as the label row starts
};

const Picture kPictures[] = {
    {"kline-stock.png", 0x1101, "600000", ZkKlineDataPacket::kMACD, "MACD"},
    {"kline-index.png", 0x1100, "1A0001", ZkKlineDataPacket::kKDJ, "KDJ"},
    {"kline-futures.png", 0x4201, "rb2505", ZkKlineDataPacket::kBOLL, "BOLL"},
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool showsNonFinite(const std::string& text) {
    const std::string t = lower(text);
    return t.find("nan") != std::string::npos || t.find("inf") != std::string::npos;
}

class ZkKlineSimulatorPictureTest : public testing::TestWithParam<Picture> {
protected:
    void TearDown() override { pf::Application::shared().resetForTesting(); }

    // Pixels of r near a colour, sampled at each point's centre.
    static int count(const pf::Bitmap& bitmap, const pf::Rect& r, const pf::Color& c) {
        int n = 0;
        for (double y = r.minY() + 0.5; y < r.maxY(); y += 1) {
            for (double x = r.minX() + 0.5; x < r.maxX(); x += 1) {
                if (pf::gfxtest::near(bitmap.colorAt({x, y}), c, 0.02)) ++n;
            }
        }
        return n;
    }

    zktest::ScopedManualClock clock;
    simtest::QuoteAnswers sim;
};

TEST_P(ZkKlineSimulatorPictureTest, DayChartWithIndicator) {
    const Picture& p = GetParam();
    auto security = sim.market().find(p.codeType, p.code);
    ASSERT_TRUE(security) << p.code;
    sim.market().advance(kToCloseSteps);
    ASSERT_EQ(sim.market().clockMinute(), 15 * 60);
    auto bars = sim.kline(*security, ZkKlineDataPacket::kPeriodDay, 300);
    ASSERT_GE(bars.size(), 200u) << p.code;
    // The history is one a chart can draw: trading days in order, each bar's high and low around
    // its open and close, traded, and no open far from the close before it.
    for (size_t i = 0; i < bars.size(); ++i) {
        const auto& b = bars[i];
        EXPECT_LE(b.minPrice(), std::min(b.openPrice(), b.closePrice())) << b.date();
        EXPECT_GE(b.maxPrice(), std::max(b.openPrice(), b.closePrice())) << b.date();
        EXPECT_GT(b.minPrice(), 0u) << b.date();
        EXPECT_GT(b.total(), 0u) << b.date();
        if (i == 0) continue;
        EXPECT_GT(b.date(), bars[i - 1].date());
        const double gap = std::fabs(static_cast<double>(b.openPrice()) - bars[i - 1].closePrice());
        EXPECT_LT(gap, 0.1 * bars[i - 1].closePrice()) << p.code << " " << b.date();
    }

    auto window = pf::Window::create();
    window->setBackgroundColor(pf::Color::black());
    window->makeKeyAndVisible();
    pf::UiDriver driver{*window};
    auto view = ZkKlineView::init();
    view->setFrame({0, 0, 1024, 600});
    view->dataPack()->setStockInfo(ZkStockBasicInfo::initWithName_code_andType(
        security->name, security->code, security->codeType));
    view->setType(p.indicatrix);
    view->updateWithStockCompdayDatas(bars);
    window->addSubview(view);
    driver.runUntilIdle();
    const auto& model = *view->dataPack();
    ASSERT_EQ(model.pointCount(), static_cast<int32_t>(bars.size()));
    const int32_t first = model.baseIndex();
    const int32_t last = std::min(first + model.pillarCount(), model.pointCount()) - 1;
    driver.tapAt({58 + model.locOffsetOfIndex(last - 25), 200});

    auto bitmap = window->snapshot();
    if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
        std::filesystem::create_directories(out);
        EXPECT_TRUE(bitmap->writePng((std::filesystem::path(out) / p.file).string()));
    }

    // Candles of both colours in the price area, volume bars, and the indicator drawn.
    pf::Color rise = pf::Color::hex(0xd4253e), fall = pf::Color::hex(0x3ad650);
    EXPECT_GT(count(*bitmap, ZkKlineView::priceArea(1024), rise), 200) << p.code;
    EXPECT_GT(count(*bitmap, ZkKlineView::priceArea(1024), fall), 200) << p.code;
    EXPECT_GT(count(*bitmap, ZkKlineView::volumeArea(1024), rise) +
                  count(*bitmap, ZkKlineView::volumeArea(1024), fall),
              200)
        << p.code;
    EXPECT_GT(pf::gfxtest::inkedPixels(*bitmap, ZkKlineView::indicatorArea(1024)), 300) << p.code;

    // No label of any visible bar shows a NaN or an infinity, and the header row is the
    // selected indicator's.
    auto texts = view->activeView()->accessibleTexts();
    ASSERT_GT(texts.size(), 6u);
    EXPECT_EQ(texts[6].rfind(p.title, 0), 0u) << texts[6];
    for (const auto& t : texts) EXPECT_FALSE(showsNonFinite(t)) << p.code << ": " << t;
    for (int32_t i = first; i <= last; ++i) {
        for (const auto& t : model.descriptionOfIndex_withIndicatrix(i, p.indicatrix)) {
            EXPECT_FALSE(showsNonFinite(t)) << p.code << " bar " << i << ": " << t;
        }
        for (const auto* c : {model.priceMAIndicatrix().get(), model.volumeMAIndicatrix().get()}) {
            if (auto values = c->indecatrxValuesOfIndex(i)) {
                for (float v : *values) EXPECT_TRUE(std::isfinite(v)) << p.code << " bar " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Securities, ZkKlineSimulatorPictureTest, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<Picture>& info) {
                             std::string name = info.param.file;
                             name = name.substr(6, name.size() - 10);  // "kline-" ... ".png"
                             return name;
                         });

}  // namespace
