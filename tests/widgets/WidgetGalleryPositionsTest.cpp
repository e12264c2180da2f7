// One screen of the stock strip and the position list in their states, drawn at scale 2. Set
// ZK_GALLERY_OUT to a folder to keep the picture there as widgets-positions.png
// (docs/widgets-positions.png is made this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GalleryFixture.h"
#include "PositionAnswers.h"
#include "WidgetFixture.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "quote/ZkStockBasicInfo.h"
#include "widgets/ZkStockPositionView.h"
#include "widgets/ZkTradeStockInfoView.h"

namespace {

using pf::Color;
using pf::Rect;

class WidgetGalleryPositionsTest : public zktest::GalleryFixture<zktest::WidgetFixture> {
protected:
    void SetUp() override {
        GalleryFixture::SetUp();
        ZkConfigration::sharedManager()->loadConfigData();
    }
    // The dark ground of the trade pages, framed.
    std::shared_ptr<pf::View> panel(const Rect& frame) {
        return GalleryFixture::panel(frame, Color::hex(0x1c1e24));
    }
};

TEST_F(WidgetGalleryPositionsTest, StockStripsAndPositionListsInTheirStates) {
    window->setFrame({0, 0, 1024, 560});
    const double left = 16;

    // The strip before a price, then above, below and at the previous close.
    caption("ZkTradeStockInfoView · 无价格 · 上涨 · 下跌 · 平盘", {left, 8, 990, 18});
    struct Strip {
        const char* name;
        const char* code;
        int32_t previous;
        int32_t price;
    };
    const Strip strips[] = {
        {"浦发银行", "600000", 10000, 0},
        {"浦发银行", "600000", 10000, 10250},
        {"白云机场", "600004", 8800, 8610},
        {"东风汽车", "600006", 4120, 4120},
    };
    std::vector<std::shared_ptr<ZkTradeStockInfoView>> shown;
    for (size_t i = 0; i < 4; ++i) {
        const double x = left + (i % 2) * 336, y = 30 + (i / 2) * 34;
        auto box = panel({x, y, 320, 22});
        auto strip = ZkTradeStockInfoView::initWithFrame({0, 0, 320, 22});
        auto stock =
            ZkStockBasicInfo::initWithName_code_andType(strips[i].name, strips[i].code, 0x1101);
        stock->setPreviousPrice(strips[i].previous);
        strip->setParser(stock);
        strip->updateWithNewPrice(strips[i].price);
        box->addSubview(strip);
        shown.push_back(strip);
    }

    // A list of positions with gains and losses, and a list the counter refused.
    caption("ZkStockPositionView · 持仓 (盈红亏绿) · 查询失败后清空", {left, 108, 990, 18});
    auto full = ZkStockPositionView::initWithFrame({0, 0, 320, 400});
    auto emptied = ZkStockPositionView::initWithFrame({0, 0, 320, 400});
    panel({left, 130, 320, 400})->addSubview(full);
    panel({left + 336, 130, 320, 400})->addSubview(emptied);
    const std::vector<std::vector<std::string>> rows = {
        {"浦发银行", "600000", "1000", "800", "10.25", "250.00"},
        {"白云机场", "600004", "500", "500", "8.61", "-95.00"},
        {"东风汽车", "600006", "300", "0", "4.12", "0.00"},
        {"中国国贸", "600007", "2000", "2000", "13.70", "1360.00"},
        {"首创股份", "600008", "800", "800", "5.08", "-412.80"},
    };
    full->onNetResponse(zkpositiontest::answerEvent(403, zkpositiontest::titledBody(rows)));
    emptied->onNetResponse(zkpositiontest::answerEvent(403, zkpositiontest::titledBody(rows)));
    emptied->onNetResponse(zkpositiontest::answerEvent(
        403,
        zktest::answer({{"error_no", zkcol::T}, {"error_info", zkcol::T}}, {{"3012", "无权限"}})));

    window->layoutIfNeeded();
    driver.runUntilIdle();
    auto bitmap = picture("widgets-positions.png");

    // The strips show their values, and the list its title pairs and every position.
    EXPECT_EQ(shown[0]->priceLabel()->text(), "--");
    EXPECT_EQ(shown[1]->nameLabel()->text(), "浦发银行");
    EXPECT_EQ(shown[1]->priceLabel()->textColor(), shown[1]->riseColor());
    EXPECT_EQ(shown[2]->priceLabel()->textColor(), shown[2]->fallColor());
    EXPECT_EQ(shown[3]->priceLabel()->textColor(), shown[3]->stableColor());
    for (const char* text : {"名称/代码", "数量/可用", "现价/盈亏", "浦发银行", "首创股份"})
        EXPECT_FALSE(driver.findByText(text).empty()) << text;
    EXPECT_EQ(full->model()->count(), 5);
    EXPECT_EQ(emptied->model()->count(), 0);

    // Red ink in the first position's row (a gain) and green in the second's (a loss): rows lie
    // 44 points apart under the 22-point bar.
    auto inkIn = [&](const Rect& r, bool red) {
        int ink = 0;
        for (double y = r.minY(); y < r.maxY(); y += 0.5) {
            for (double x = r.minX(); x < r.maxX(); x += 0.5) {
                Color c = bitmap->colorAt({x, y});
                if (red ? (c.red > 0.5 && c.green < 0.2) : (c.green > 0.25 && c.red < 0.15)) ++ink;
            }
        }
        return ink;
    };
    EXPECT_GT(inkIn({left + 5, 130 + 22 + 2, 80, 40}, true), 20);
    EXPECT_GT(inkIn({left + 5, 130 + 66 + 2, 80, 40}, false), 20);
}

}  // namespace
