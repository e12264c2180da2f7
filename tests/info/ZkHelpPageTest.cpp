// The help page's tab strip and tabbed view, the three help views, and the help page as its hot
// key opens it, against the simulator on the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/ZkSysConfig.h"
#include "info/ZkHelpInfo.h"
#include "info/ZkHelpPage.h"
#include "info/ZkHelpViews.h"
#include "info/ZkTabWidget.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "service/ServicePagesFixture.h"
#include "sim/server/Handlers.h"

namespace {

using zkservicetest::ServicePagesFixture;

class ZkHelpPageTest : public ServicePagesFixture {
protected:
    // Puts a value into the runtime configuration. The tests below write a key before they make
    // the view that shows it, and make a new view for each new value.
    static void setRt(const char* key, const std::string& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(value));
    }
    // Takes the direct subviews that are buttons, in subview order, and skips the rest through the
    // failed cast. The tests rely on that order: entry i is the tab with tag i.
    static std::vector<std::shared_ptr<pf::Button>> buttonsOf(ZkTabWidget& strip) {
        std::vector<std::shared_ptr<pf::Button>> out;
        for (const auto& view : strip.view()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::Button>(view)) out.push_back(b);
        return out;
    }
    // Same rule as for the buttons: direct children in subview order, so labels come back from the
    // top line down, as the stacking checks need.
    static std::vector<std::shared_ptr<pf::Label>> labelsIn(const pf::View& scroll) {
        std::vector<std::shared_ptr<pf::Label>> out;
        for (const auto& view : scroll.subviews())
            if (auto l = std::dynamic_pointer_cast<pf::Label>(view)) out.push_back(l);
        return out;
    }
};

TEST_F(ZkHelpPageTest, TheStripStacksItsTabsAndMarksOnlyTheTouchedOne) {
    auto strip = std::make_shared<ZkTabWidget>();
    strip->setItemDatas({{0, "一"}, {1, "二"}, {2, "三"}});
    strip->setTabBackGround(zkhelp::kStripBackground);
    strip->setItemBackGround(zkhelp::kStripSelected);
    strip->setItemSplitterLine(zkhelp::kStripSplitter);
    strip->reSetTabHeight(580);
    // A tab takes its size from the selected background image, so the expected frames are worked
    // out from the image itself. Tab 2, for example, starts below two tabs and two splitter lines,
    // at 2 * (item.height + line).
    const pf::Size item = strip->itemBackGround()->size();
    const double line = ZkConfigration::getImgFile(zkhelp::kStripSplitter)->size().height;
    // With a height of 0 the tabs would have no area to tap and the frame checks would mean
    // little, so the test stops here.
    ASSERT_GT(item.height, 0);
    auto buttons = buttonsOf(*strip);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(strip->getItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->frame(),
                  (pf::Rect{0, i * (item.height + line), item.width, item.height}));
        EXPECT_EQ(buttons[i]->tag(), i);
    }
    window->addSubview(strip->view());
    // Three selections in a row, one by call and two by touch. A mark left behind on tab 0 or tab
    // 2 would show up in the count below.
    strip->selectedItemForIndex(0);
    driver->tap(buttons[2]);
    driver->tap(buttons[1]);
    // The mark is the background image for the normal state. Counting it over the whole strip
    // catches a stale mark, which a look at tab 1 alone would miss.
    int marked = 0;
    for (const auto& b : buttons)
        if (b->backgroundImageForState(pf::ControlStateNormal)) ++marked;
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(buttons[1]->backgroundImageForState(pf::ControlStateNormal));
}

TEST_F(ZkHelpPageTest, TheTabbedViewTakesOnlyAKnownDefaultTabAndShowsOneContainerAtATime) {
    auto info = ZkHelpInfo::initWithFrame({0, 0, 600, 580});
    info->setDefaultSelectedItem(1);  // before the titles: refused
    EXPECT_EQ(info->defaultSelectedItem(), 0);
    info->setTabTitleDic({{0, "a"}, {1, "b"}, {2, "c"}});
    // 5 is not a key of the titles 0 to 2, so the default stays at 0. The default can only be set
    // after the titles are known.
    info->setDefaultSelectedItem(5);
    EXPECT_EQ(info->defaultSelectedItem(), 0);
    info->setDefaultSelectedItem(2);
    EXPECT_EQ(info->defaultSelectedItem(), 2);
    auto content = pf::View::withFrame({15, 50, 400, 317});
    // Tab 2 has no view of its own, yet it still counts as an item and can be the one shown, as
    // the next checks expect.
    info->setTabViewDic({{0, pf::View::withFrame({0, 0, 10, 10})}, {1, content}, {2, nullptr}});
    window->addSubview(info);
    ASSERT_EQ(info->itemViews().size(), 3u);
    EXPECT_EQ(info->shownItem(), 2);
    const double stripWidth = info->tabCtl()->view()->frame().width();
    // The content keeps its size but not its origin (15, 50): it is centred in the width left by
    // the strip and placed at y 30. With a strip 100 wide, x would be (600 - 100 - 400) / 2 = 50.
    EXPECT_EQ(content->frame(), (pf::Rect{(600 - stripWidth - 400) / 2, 30, 400, 317}));
    // The strip lies above the containers.
    EXPECT_EQ(info->subviews().back(), info->tabCtl()->view());
    info->selectedItem_Title(1, "");
    EXPECT_EQ(info->shownItem(), 1);
    // An unknown index is not ignored: the container of tab 1 is hidden and nothing is shown, so
    // shownItem has no value. The title argument is empty in both calls, so the index alone
    // decides.
    info->selectedItem_Title(3, "");
    EXPECT_EQ(info->shownItem(), std::nullopt);
}

TEST_F(ZkHelpPageTest, TheHelpViewsCutTheirTextsAtBackslashNAndDialTheHotLines) {
    // The doubled backslash gives the two characters backslash and n, which cut the text. The
    // plain newline after it does not cut and stays inside the second entry. Blanks at both ends
    // are trimmed.
    setRt("disclaimer", "  第一行\\n第二行\n仍是第二行  ");
    auto statement = ZkViewHelpStatement::initWithFrame({15, 50, 400, 317});
    EXPECT_EQ(statement->contentArray(),
              (std::vector<std::string>{"第一行", "第二行\n仍是第二行"}));
    EXPECT_EQ(labelsIn(*statement->scrollView()).size(), 2u);
    EXPECT_EQ(statement->scrollView()->superview().get(), statement.get());

    // Nothing but blanks: one empty line, and the scroll view is still there.
    setRt("disclaimer", "   ");
    auto blank = ZkViewHelpStatement::initWithFrame({15, 50, 400, 317});
    EXPECT_EQ(blank->contentArray(), (std::vector<std::string>{""}));
    EXPECT_EQ(blank->scrollView()->superview().get(), blank.get());
    setRt("disclaimer", "");
    auto empty = ZkViewHelpStatement::initWithFrame({15, 50, 400, 317});
    EXPECT_EQ(empty->contentArray(), (std::vector<std::string>{"配置文件里没有数据！"}));

    // The list is cut at commas into one button for each number. The third entry keeps a leading
    // blank here to show that the blank reaches neither the dialled address nor the notice.
    setRt("sercices_telephone", "400-820-1234,95500, 021-1234");
    auto service = ZkViewHelpCustomerService::initWithFrame({15, 50, 400, 317});
    ASSERT_EQ(service->telButtons().size(), 3u);
    // The buttons stand 40 points apart from y 160 down: 160, 200 and 240.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(service->telButtons()[i]->frame().y(), 160 + 40 * i);
    // The built-in service text is one line of two.
    EXPECT_EQ(service->contentArray().size(), 1u);
    window->addSubview(service);
    // Only the first and third buttons are tapped, so the opened addresses must hold exactly two
    // entries, in tap order, without the second number.
    driver->tap(service->telButtons()[0]);
    driver->tap(service->telButtons()[2]);
    // Dialled without the number's separators (a blank among them), noticed as the button shows
    // the number.
    EXPECT_EQ(pf::Application::shared().openedURLs(),
              (std::vector<std::string>{"tel://4008201234", "tel://0211234"}));
    EXPECT_FALSE(driver->findByText("本机不能拨打电话，请手动拨打：021-1234").empty());

    setRt("version_client", "8.8");
    auto about = ZkViewHelpAbout::initWithFrame({15, 50, 400, 317});
    // Stops before the lines are indexed if the list is too short. The first two lines carry
    // versions and eight more follow, ten in all.
    ASSERT_GE(about->contentArray().size(), 10u);
    EXPECT_EQ(about->contentArray()[1], "产品版本号：8.8");
    EXPECT_EQ(about->contentArray().size(), 2u + 8u);
    // This version comes from the server's answer, after the view is made, so the test has to pump
    // until the label shows it.
    ASSERT_TRUE(
        pumpUntil([&] { return about->orvoVersionlabel()->text() == sim::kAccessVersion; }));
}

TEST_F(ZkHelpPageTest, EveryHelpLineIsAsTallAsItsWholeTextOneBelowTheOther) {
    const pf::Font font = ZkConfigration::systemFontOfSize(15);
    // The height the text takes at the line width of a 400 wide view, nothing cut.
    auto whole = [&](const std::string& text) {
        // The width 380 is the 400 of the views less 20. The expected height is measured with the
        // same font and word wrapping instead of being written as a number, so it holds for the
        // installed font.
        return pf::textmetrics::sizeWithFont_constrainedToSize(text, font, {380, 0},
                                                               pf::LineBreakMode::WordWrap)
            .height;
    };
    // Walks the labels with a running top edge: each must start where the one before ended plus
    // the gap. Heights of 18 and 36 with a gap of 5 give tops of 0 and 23, and the next line would
    // start at 64.
    auto expectStacked = [&](const pf::View& scroll, double gap) {
        double top = 0;
        for (const auto& label : labelsIn(scroll)) {
            SCOPED_TRACE(label->text());
            EXPECT_EQ(label->frame().y(), top);
            EXPECT_EQ(label->frame().height(), whole(label->text()));
            // The comparison above would also pass if both heights were 0, so a line with text
            // must have a real height as well. An empty line may have none.
            if (!label->text().empty()) {
                EXPECT_GT(label->frame().height(), 0);
            }
            top += label->frame().height() + gap;
        }
    };
    struct Case {
        const char* name;
        const char* disclaimer;
    };
    // Byte count and character count differ here: the five characters of the short Chinese line
    // take 15 bytes, while the 27 characters of the first Latin line take 27. The height must
    // follow the measured text in either case.
    const Case cases[] = {
        {"lines of 25 to 49 bytes",
         "本客户端提供的行情仅供参考。\\n投资者据此操作，风险自担。\\n证券市场有风险。"},
        {"a line under 25 bytes", "风险自担。"},
        {"latin lines of 25 to 49 bytes", "Read this before you trade.\\nPrices may be late."},
        {"a line that wraps",
         "本客户端提供的行情、资讯仅供参考，不构成任何投资建议，投资者据此操作，风险自担；证券市场"
         "有风"
         "险，投资需谨慎，请您在使用前仔细阅读本声明的全部内容。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRt("disclaimer", c.disclaimer);
        auto statement = ZkViewHelpStatement::initWithFrame({15, 50, 400, 477});
        expectStacked(*statement->scrollView(), 0);
    }
    // The first line of the about tab is the client's version.
    auto about = ZkViewHelpAbout::initWithFrame({15, 50, 400, 317});
    auto labels = labelsIn(*about->contentView());
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0]->text(), std::string("客户端版本号：") + ZkConfigration::kClientVersion);
    EXPECT_GT(labels[0]->frame().height(), 0);
    // The about lines stand 5 points apart, while the disclaimer lines above follow each other
    // with no gap.
    expectStacked(*about->contentView(), 5);
}

TEST_F(ZkHelpPageTest, TheHotKeyOpensTheHelpPageWhoseTabsSwitchAndAskForTheVersionEachTime) {
    enterMain();
    // The first round ends on tab 2, so the second shows that opening the help again starts at tab
    // 0. Each opening adds two version requests, so the waits are for at least 2 and then at least
    // 4.
    for (int shown = 1; shown <= 2; ++shown) {
        ZkSysConfig::help();
        driver->runUntilIdle();
        window->layoutIfNeeded();
        auto page = popped<ZkHelpPage>();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title().value_or(""), "帮助");
        auto info = page->helpInfo();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->shownItem(), 0);
        driver->tap(driver->theByText("免责声明"));
        EXPECT_EQ(info->shownItem(), 1);
        // The tab's title has two blanks inside it, and the search by text needs them exactly.
        driver->tap(driver->theByText("关  于"));
        EXPECT_EQ(info->shownItem(), 2);
        ASSERT_TRUE(pumpUntil(
            [&] { return page->about()->orvoVersionlabel()->text() == sim::kAccessVersion; }));
        // The page asks on every display, its about view once when it is made.
        EXPECT_TRUE(pumpUntil([&] { return requestsOf("104/204").size() >= 2u * shown; }))
            << requestsOf("104/204").size();
    }
}

}  // namespace
