// The grouped query table as the repurchase history shows it: deals gathered by their date with
// one row marked, the same grid in a narrow view scrolled sideways with its header, and an empty
// answer pulled up to its last-page hint; drawn at scale 2. Set ZK_GALLERY_OUT to a folder to keep
// the picture there as widgets-grouped.png (docs/widgets-grouped.png is made this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GalleryFixture.h"
#include "WidgetFixture.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "support/Pixels.h"
#include "widgets/ZkGroupTableView.h"

namespace {

using pf::Color;
using pf::Rect;

ZkTradeTableRow textRow(const std::vector<std::string>& texts) {
    ZkTradeTableRow row;
    for (const auto& t : texts) row.emplace_back(t);
    return row;
}

ZkTradeTableRows repurchaseHistory() {
    return {
        textRow({"成交日期", "证券代码", "证券名称", "年收益率(%)", "成交数量", "成交金额",
                 "购回日期"}),
        textRow({"20261201", "204001", "GC001", "2.150", "100", "100000.00", "20261202"}),
        textRow({"20261201", "131810", "R-001", "2.210", "50", "50000.00", "20261202"}),
        textRow({"20261202", "204007", "GC007", "2.380", "200", "200000.00", "20261209"}),
        textRow({"20261203", "204001", "GC001", "1.980", "100", "100000.00", "20261204"}),
        textRow({"20261203", "204002", "GC002", "2.050", "30", "30000.00", "20261205"}),
        textRow({"20261203", "131811", "R-002", "2.100", "10", "10000.00", "20261205"}),
    };
}

class WidgetGalleryGroupedTest : public zktest::GalleryFixture<zktest::WidgetFixture> {
protected:
    void SetUp() override {
        GalleryFixture::SetUp();
        pf::Animation::setAnimationsEnabled(false);
    }
    void TearDown() override {
        pf::Animation::setAnimationsEnabled(true);
        pf::Animation::discardAll();
        GalleryFixture::TearDown();
    }
    std::shared_ptr<ZkGroupTableView> table(const Rect& frame, ZkTradeTableRows rows) {
        auto t = ZkGroupTableView::initWithFrame(frame);
        t->setBackgroundColor(Color::white(1));
        window->addSubview(t);
        t->setDataArray(std::move(rows));
        t->reloadDataWithGroupColumn(0);
        return t;
    }
};

TEST_F(WidgetGalleryGroupedTest, DealsGroupedByDateANarrowGridScrolledAndAnEmptyAnswer) {
    caption("ZkGroupTableView · 按成交日期分组 · 第 3 组第 2 行选中", {16, 8, 700, 18});
    auto grouped = table({16, 28, 992, 420}, repurchaseHistory());
    grouped->setRowSelectionEnable(true);
    driver.runUntilIdle();
    // The third section's second row: after three bars and four rows.
    const double selectedY = 3 * 22 + 4 * 44;
    driver.tapAt({600, 28 + 44 + selectedY + 22});

    caption("窄表横向滚动 · 表头随列移动", {16, 460, 480, 18});
    auto narrow = table({16, 480, 480, 270}, repurchaseHistory());
    // Scrolled to its last column.
    const double end = narrow->contentWidth() - 480;
    ASSERT_GT(end, 0);
    narrow->horizontalScrollView()->setContentOffset({end, 0});

    caption("空的应答 · 上拉到最后一页", {528, 460, 480, 18});
    auto empty = table({528, 480, 480, 270}, {repurchaseHistory().front()});
    empty->setMultiPages(true);
    empty->reloadDataWithGroupColumn(0);
    empty->contentView()->setContentOffset({0, 60});

    driver.runUntilIdle();
    auto bitmap = picture("widgets-grouped.png");

    for (const char* text : {"20261201", "20261202", "20261203", "GC007", "已经是最后一页"})
        EXPECT_FALSE(driver.findByText(text).empty()) << text;
    // The selection bar behind the marked row, left of its right-aligned texts.
    EXPECT_TRUE(pf::gfxtest::pixelIs(*bitmap, {24, 28 + 44 + selectedY + 6},
                                     ZkConfigration::uiColorFromString("#d5dde2"), 0.03));
    // A section's bar: grey, a little see-through over the white ground.
    const Color bar = bitmap->colorAt({400, 28 + 44 + 22 + 2 * 44 + 11});
    EXPECT_NEAR(bar.red, 0.56, 0.06);
    EXPECT_NEAR(bar.blue, 0.56, 0.06);
    // The narrow grid's header moved with its columns: the first title is out of view.
    EXPECT_EQ(narrow->headerView()->convertPoint_toView({0, 0}, narrow.get()).x, -end);
}

}  // namespace
