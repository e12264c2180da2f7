// One screen of the order pages' widgets, drawn at scale 2: the order keypad in both
// arrangements, the code search drop-down with the simulator's matches for a typed code, the
// read-only field, the date field with its pop-over open and the detail table of a record. Set
// ZK_GALLERY_OUT to a folder to keep the picture there as widgets-trade.png
// (docs/widgets-trade.png is made this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GalleryFixture.h"
#include "frame/ZkCodeSearchFixture.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/ZkDatePickerView.h"
#include "widgets/ZkDetailTableView.h"
#include "widgets/ZkTradeQwertyKeyBoardView.h"
#include "widgets/ZkTradeReadOnlyEditor.h"
#include "widgets/ZkTradeSearchView.h"

namespace {

using pf::Color;
using pf::Rect;

class NoKeys : public ZkTradeQwertyKeyboardDelegate {
public:
    void keyVolPressed(const std::string&) override {}
    void keyDelPressed() override {}
    void keyEnterPressed() override {}
};

class WidgetGalleryTradeTest : public zktest::GalleryFixture<zksearchtest::CodeSearchFixture> {
protected:
    std::shared_ptr<ZkTradeReadOnlyEditor> readOnly(const Rect& frame, const std::string& text) {
        auto field = std::make_shared<ZkTradeReadOnlyEditor>();
        field->textLabel()->setFont(pf::Font::systemFontOfSize(14));
        field->textLabel()->setTextAlignment(pf::TextAlignment::Left);
        field->textLabel()->setTextColor(Color::black());
        field->textLabel()->setText(text);
        field->setFrame(frame);
        window->addSubview(field);
        return field;
    }
};

TEST_F(WidgetGalleryTradeTest, OrderKeypadSearchDateReadOnlyAndDetailWidgets) {
    connect();
    auto keys = std::make_shared<NoKeys>();

    // The keypad as the order page frames it, then after the switch key.
    caption("ZkTradeQwertyKeyBoardView · 1 2 3 在上", {16, 8, 260, 18});
    caption("ZkTradeQwertyKeyBoardView · 切换后", {300, 8, 270, 18});
    auto keypad = ZkTradeQwertyKeyBoardView::initWithDelegate(keys);
    window->addSubview(keypad);
    keypad->setFrame({16, 30, 260, 365});
    auto turned = ZkTradeQwertyKeyBoardView::initWithDelegate(keys);
    window->addSubview(turned);
    turned->setFrame({300, 30, 260, 365});
    driver.runUntilIdle();
    driver.tap(turned->numButton());

    // A code typed into the order page's field and the drop-down under it.
    caption("ZkTradeSearchView · 输入 \"6000\" 的匹配 (模拟器代码表)", {584, 8, 430, 18});
    readOnly({584, 30, 320, 30}, "6000");
    auto search = ZkTradeSearchView::initWithFrame({584, 62, 320, 200});
    search->setSearchType(4);
    window->addSubview(search);
    search->searchForString("6000");
    ASSERT_TRUE(pumpUntil([&] { return !search->searchResults().empty(); }));

    caption("ZkTradeReadOnlyEditor · 只读字段", {584, 276, 430, 18});
    readOnly({584, 298, 280, 30}, "浦江银行");

    // The record of a tapped query row.
    caption("ZkDetailTableView · 一条委托的明细", {16, 410, 500, 18});
    auto panel = pf::View::withFrame({16, 432, 500, 320});
    panel->setBackgroundColor(Color::white(1));
    panel->layer().borderWidth = 1;
    panel->layer().borderColor = Color::white(0.8);
    window->addSubview(panel);
    auto detail = ZkDetailTableView::initWithFrame({0, 0, 500, 320});
    detail->setKeyValues(pf::Value(pf::Value::Array{pf::Value(
        pf::Value::Dictionary{{"证券代码", "600000"},
                              {"证券名称", "浦江银行"},
                              {"委托价格", "10.25"},
                              {"委托数量", "300"},
                              {"委托时间", "09:35:12"},
                              {"备注", "已报，等待成交；撤单请在委托查询中选中本条委托"}})}));
    panel->addSubview(detail);
    detail->reloadData();

    // The date field with its wheel open below it.
    caption("ZkDatePickerView · 日期字段与弹出的日期滚轮", {584, 342, 430, 18});
    auto date = ZkDatePickerView::initWithFrame({584, 364, 300, 30});
    window->addSubview(date);
    ASSERT_TRUE(date->setDate("20131231"));
    driver.tap(date->dateSelectBtn());
    driver.advance(0.5);
    window->layoutIfNeeded();

    auto bitmap = picture("widgets-trade.png");

    // What the picture is meant to show is there.
    for (const char* text :
         {"2013-12-31 星期二", "日期", "确定", "浦江银行", "600000", "委托价格", "10.25"}) {
        EXPECT_FALSE(driver.findByText(text).empty()) << text;
    }
    EXPECT_EQ(turned->switchNunType(), 1);
    EXPECT_GE(search->searchResults().size(), 1u);
    // The keys wear their pictures: the enter key's blue against the white digit keys.
    Color enter = bitmap->colorAt({16 + 2 * 95 + 35, 30 + 3 * 75 + 20});
    Color digit = bitmap->colorAt({16 + 35, 30 + 5});
    EXPECT_GT(enter.blue - enter.red, 0.3);
    EXPECT_GT(digit.red, 0.8);
}

}  // namespace
