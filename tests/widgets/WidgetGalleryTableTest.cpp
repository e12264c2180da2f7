// One screen of the paged table, the table hints, the segment bar and the two-tab switch in their
// states, drawn at scale 2. Set ZK_GALLERY_OUT to a folder to keep the picture there as
// widgets-tables.png (docs/widgets-tables.png is made this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GalleryFixture.h"
#include "StandInImages.h"
#include "WidgetFixture.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "support/Pixels.h"
#include "widgets/ZkSimpleSegmentView.h"
#include "widgets/ZkTabSegmentView.h"
#include "widgets/ZkTableHintView.h"
#include "widgets/ZkTableViewOne.h"

namespace {

using pf::Color;
using pf::Graphics;
using pf::Rect;

// A page of quotes, its own paging delegate, as the list pages make theirs.
class QuotePage : public ZkTableViewOne, public ZkTableViewOneDelegate {
public:
    using ZkTableViewOne::ZkTableViewOne;
    static std::shared_ptr<QuotePage> make(const Rect& frame, bool morePages) {
        auto page = std::make_shared<QuotePage>(frame);
        page->morePages = morePages;
        page->attachAsOwnDataSourceAndDelegate();
        page->setZkDelegate(std::static_pointer_cast<ZkTableViewOneDelegate>(page));
        page->setMultiPages(true);
        // The list pages put their tables on a dark picture; the hints' spinner is white.
        page->setBackgroundImage("gallery_list_bg");
        page->reloadData();
        return page;
    }
    std::string className() const override { return "QuotePage"; }

    bool willScrollToPrePage() override { return morePages; }
    bool willScrollToNextPage() override { return morePages; }
    bool respondsToRowCount() const override { return true; }
    int rowCount() override { return 5; }
    bool respondsToRowHeight() const override { return true; }
    int rowHeight() override { return 30; }
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override {
        static const char* const names[] = {"浦发银行  10.25", "白云机场  8.61", "东风汽车  4.12",
                                            "中国国贸  13.70", "首创股份  5.08"};
        auto cell = ZkTableViewOne::tableView_cellForRowAtIndexPath(tableView, path);
        cell->textLabel()->setText(names[path.row % 5]);
        cell->textLabel()->setFont(pf::Font::systemFontOfSize(14));
        cell->textLabel()->setTextColor(Color::white(0.92));
        cell->setBackgroundColor(Color::clear());
        return cell;
    }

    bool morePages = true;
};

// Pictures for the names the bundle does not ship yet, drawn after their descriptions so that
// the screen reads; a shipped picture is always taken first.
void standInWhereMissing(const std::string& name, pf::Size size,
                         const std::function<void(Graphics&, const Rect&)>& paint) {
    if (ZkConfigration::getImgFile(name)) return;
    pf::Bitmap bitmap(size, pf::imageScale());
    {
        Graphics g(bitmap);
        paint(g, {{0, 0}, size});
    }
    std::filesystem::path file =
        std::filesystem::path(pf::files::join(pf::files::dataDir(),
                                              ZkConfigration::sharedManager()->sysProductKey())) /
        (name + (pf::imageScale() >= 2 ? "@2x.png" : ".png"));
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    ASSERT_TRUE(bitmap.writePng(file.string())) << file;
}

std::function<void(Graphics&, const Rect&)> gradient(Color top, Color bottom, double radius = 0,
                                                     bool roundLeft = true, bool roundRight = true,
                                                     std::optional<Color> border = {}) {
    return [=](Graphics& g, const Rect& r) {
        g.saveGState();
        // Square off the side that is not rounded by stretching the rounded shape past it.
        Rect shape = r;
        if (!roundLeft) shape = {r.minX() - radius, r.minY(), r.width() + radius, r.height()};
        if (!roundRight) shape = {shape.minX(), r.minY(), shape.width() + radius, r.height()};
        g.addRoundedRect(shape, radius);
        g.clip();
        g.drawLinearGradient({top, bottom}, {0, 1}, {0, r.minY()}, {0, r.maxY()});
        if (border) {
            g.setStrokeColor(*border);
            g.setLineWidth(1);
            g.addRoundedRect(shape.inset({0.5, 0.5, 0.5, 0.5}), radius);
            g.strokePath();
        }
        g.restoreGState();
    };
}

std::function<void(Graphics&, const Rect&)> arrow(Color color, bool down) {
    return [=](Graphics& g, const Rect& r) {
        g.setFillColor(color);
        double tip = down ? r.maxY() - 1 : r.minY() + 1;
        double base = down ? r.minY() + 8 : r.maxY() - 8;
        g.fillRect({r.midX() - 1.5, down ? r.minY() + 1 : base, 3, 7});
        g.beginPath();
        g.moveTo({r.midX(), tip});
        g.addLineTo({r.minX() + 2, base});
        g.addLineTo({r.maxX() - 2, base});
        g.closePath();
        g.fillPath();
    };
}

void makeStandIns() {
    // Not a shipped picture: the dark ground of the gallery's lists.
    standInWhereMissing("gallery_list_bg", {488, 160},
                        gradient(Color::hex(0x1c2436), Color::hex(0x121826)));
    const Color blue1 = Color::hex(0x4a8ad8), blue2 = Color::hex(0x2a62b0);
    const Color grey1 = Color::hex(0xf4f6f9), grey2 = Color::hex(0xdde2ea);
    standInWhereMissing("blueArrow", {16, 16}, arrow(Color::hex(0x5a6ba0), true));
    standInWhereMissing("stocktable_paging", {16, 16}, arrow(Color::hex(0x3c628d), false));
    standInWhereMissing("tab_bgd", {724, 45}, gradient(Color::hex(0x34405a), Color::hex(0x1e2636)));
    standInWhereMissing("tab_common_bg", {724, 45},
                        gradient(Color::hex(0x4a4a4a), Color::hex(0x2e2e2e)));
    standInWhereMissing("tab_left", {241, 45}, gradient(blue1, blue2, 4, true, false));
    standInWhereMissing("tab_center", {241, 45}, gradient(blue1, blue2));
    standInWhereMissing("tab_right", {242, 45}, gradient(blue1, blue2, 4, false, true));
    standInWhereMissing("line_paomadeng", {2, 45}, [](Graphics& g, const Rect& r) {
        g.setFillColor(Color::hex(0x141a26));
        g.fillRect({0, 6, 1, r.height() - 12});
        g.setFillColor(Color::hex(0x5a6680));
        g.fillRect({1, 6, 1, r.height() - 12});
    });
    standInWhereMissing(
        "trade/tab2bgd", {300, 40},
        gradient(Color::hex(0x3a78c8), Color::hex(0x24569e), 5, true, true, Color::hex(0x1c4683)));
    standInWhereMissing("trade/tab2_left", {150, 40},
                        gradient(grey1, grey2, 5, true, false, Color::hex(0xa8b0bc)));
    standInWhereMissing("trade/tab2_right", {150, 40},
                        gradient(grey1, grey2, 5, false, true, Color::hex(0xa8b0bc)));
}

class WidgetGalleryTableTest : public zktest::GalleryFixture<zktest::WidgetFixture> {
protected:
    // A framed cell of the gallery's grid for a widget that draws on the list background.
    std::shared_ptr<pf::View> panel(const Rect& frame) {
        return GalleryFixture::panel(frame, Color::white(1));
    }
};

TEST_F(WidgetGalleryTableTest, PagedTablesHintsAndSegmentsInTheirStates) {
    makeStandIns();
    // Taller than the screen, so that every state gets its own table at a width the hints'
    // arrows and spinners are laid out for.
    window->setFrame({0, 0, 1024, 1056});
    const double left = 16;

    // Paged tables pulled past the top, then past the bottom, in the states of their hints.
    caption("ZkTableViewOne · 顶部提示 ZkTableTopView: 1 下拉 · 2 松开 · 3 下载中 · 4 第一页",
            {left, 8, 990, 18});
    caption("ZkTableViewOne · 底部提示 ZkTableBottomView: 1 上拉 · 2 松开 · 3 下载中 · 4 最后一页",
            {left, 364, 990, 18});
    struct Pull {
        bool top;
        int state;
        Rect frame;
    };
    const double tw = 488, th = 160;
    const Pull pulls[] = {
        {true, 1, {left, 28, tw, th}},   {true, 2, {520, 28, tw, th}},
        {true, 3, {left, 196, tw, th}},  {true, 4, {520, 196, tw, th}},
        {false, 1, {left, 384, tw, th}}, {false, 2, {520, 384, tw, th}},
        {false, 3, {left, 552, tw, th}}, {false, 4, {520, 552, tw, th}},
    };
    std::vector<std::shared_ptr<QuotePage>> pages;
    for (const Pull& p : pulls) {
        auto page = QuotePage::make(p.frame, p.state != 4);
        page->layer().borderWidth = 1;
        page->layer().borderColor = Color::white(0.8);
        window->addSubview(page);
        window->layoutIfNeeded();
        // A short page: the bottom hint sits at the table's bottom edge.
        double pulled = p.state == 2 || p.state == 3 ? 75 : 45;
        page->setContentOffset({0, p.top ? -pulled : pulled});
        if (p.state == 3) {
            page->setGettingData(true);
            auto& hint = p.top ? static_cast<ZkTablePullHintView&>(*page->topView())
                               : static_cast<ZkTablePullHintView&>(*page->bottomView());
            hint.displayNotification(ZkTablePullHintView::kStateLoading);
        }
        pages.push_back(page);
    }

    // Table hints as their host sets them: the upper one (with its line) and the lower one.
    const double w = 238, gap = 12;
    auto column = [&](int i) { return left + i * (w + gap); };
    caption("ZkTableHintView · 上方 type 0: 0 · 2 · 3 · 4", {left, 722, 990, 18});
    caption("ZkTableHintView · 下方 type 1: 1 · 2 · 3 · 5", {left, 796, 990, 18});
    const int upperStates[] = {0, 2, 3, 4};
    const int lowerStates[] = {1, 2, 3, 5};
    for (int i = 0; i < 4; ++i) {
        for (bool upper : {true, false}) {
            auto box = panel({column(i), upper ? 742.0 : 816.0, w, 44});
            auto hint = ZkTableHintView::initWithFrame({0, 0, w, 44});
            hint->setType(upper ? ZkTableHintView::kTypeTop : ZkTableHintView::kTypeBottom);
            hint->setBorderColor(Color::hex(0x3c628d));
            hint->setFrame({0, 0, w, 44});
            hint->setState(upper ? upperStates[i] : lowerStates[i]);
            box->addSubview(hint);
        }
    }

    // The segment bar: the first of three selected, the third of four after a press, one alone.
    caption("ZkSimpleSegmentView · 3 段选中第 1 段 · 4 段按下第 3 段 · 1 段", {left, 870, 724, 18});
    auto three = ZkSimpleSegmentView::initWithFrame({left, 890, 724, 45});
    three->setTitles({"涨幅榜", "跌幅榜", "成交额"});
    auto four = ZkSimpleSegmentView::initWithFrame({left, 943, 724, 45});
    four->setTitles({"自选股", "涨幅榜", "跌幅榜", "资金流向"});
    auto one = ZkSimpleSegmentView::initWithFrame({left, 996, 724, 45});
    one->setTitles({"全部"});
    for (auto& bar : {three, four, one}) window->addSubview(bar);
    window->layoutIfNeeded();
    driver.tap(four->segments()[2]);
    four->setNeedsLayout();

    // The two-tab switch with either tab selected.
    caption("ZkTabSegmentView · 左 · 右", {760, 870, 250, 18});
    auto leftTab = ZkTabSegmentView::initWithFrame({760, 900, 250, 40});
    leftTab->setTitles({"未平仓合约", "持仓"});
    auto rightTab = ZkTabSegmentView::initWithFrame({760, 960, 250, 40});
    rightTab->setTitles({"负债", "持仓"});
    rightTab->setSelectIndex(ZkTabSegmentView::kRight);
    window->addSubview(leftTab);
    window->addSubview(rightTab);

    driver.advance(0.3);  // the arrows have turned
    auto bitmap = picture("widgets-tables.png");

    // The hints' texts are there in every state asked for.
    for (const char* text : {"向下拉可翻到上一页", "向上拉可翻到下一页", "已经是第一页",
                             "已经是最后一页", "正在下载数据"}) {
        EXPECT_FALSE(driver.findByText(text).empty()) << text;
    }
    // Text ink on the dark list in the label of the first table's top hint, pulled 45 points:
    // the label lies 5 to 25 points below the table's top.
    int ink = 0;
    for (double y = 33; y < 53; y += 0.5) {
        for (double x = left + 100; x < left + tw - 100; x += 0.5) {
            Color c = bitmap->colorAt({x, y});
            if (c.blue > 0.4) ++ink;
        }
    }
    EXPECT_GT(ink, 50);
    // The selected segment of three wears its highlight, a plain one the bar's background.
    Color selected = bitmap->colorAt({left + 120, 900});
    Color plain = bitmap->colorAt({left + 360, 900});
    EXPECT_GT(selected.blue, plain.blue + 0.2);
    // The selected left tab shows the back picture through: bluer than the right tab beside it.
    Color throughLeft = bitmap->colorAt({770, 904});
    Color rightTabLook = bitmap->colorAt({1000, 904});
    EXPECT_GT(throughLeft.blue - throughLeft.red, rightTabLook.blue - rightTabLook.red + 0.2);
}

}  // namespace
