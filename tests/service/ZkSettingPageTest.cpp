// The settings page as the main screen's settings button opens it, against the simulator on the
// manual clock: the reset back to the splash page, the traffic figures, the announcement switch,
// the site choice and the help tabs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ServicePagesFixture.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "info/ZkHelpPage.h"
#include "info/ZkHelpViews.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "service/ZkServerChoiceView.h"
#include "service/ZkSettingPage.h"

namespace {

using zkservicetest::ServicePagesFixture;

// Each test builds its own state through the settings store, opens the page through the helpers
// below, then reads back both what the page shows and what the store holds. The base fixture
// brings the driver, the window, the simulator and the page root. The helpers that assert return
// nothing, because a fatal assertion can stand only in a void function; it ends the helper alone,
// and the calling test goes on.
class ZkSettingPageTest : public ServicePagesFixture {
protected:
    // The main screen, then the settings button.
    std::shared_ptr<ZkSettingPage> openSettings() {
        // The page is looked up once the tap's work has run to its end and the window is laid out,
        // so the frames that tests read and tap are final. The lookup may come back empty, which
        // is why callers assert the result first.
        enterMain();
        driver->tap(driver->theByIdentifier("settings"));
        driver->runUntilIdle();
        window->layoutIfNeeded();
        return popped<ZkSettingPage>();
    }
    // The strip's button of that title (the tables may show the same text).
    void tapTab(const std::string& title) {
        auto page = popped<ZkSettingPage>();
        ASSERT_TRUE(page);
        std::shared_ptr<pf::Button> tab;
        // Children of the strip that are not buttons are passed over. The title has to match to
        // the byte, inner spaces included, and if two buttons had the same one the last would be
        // tapped.
        for (const auto& view : page->helpInfo()->tabCtl()->view()->subviews()) {
            auto button = std::dynamic_pointer_cast<pf::Button>(view);
            if (button && button->titleForState(pf::ControlStateNormal) == title) tab = button;
        }
        ASSERT_TRUE(tab) << title;
        driver->tap(tab);
        driver->runUntilIdle();
        window->layoutIfNeeded();
    }
    // The table is asked afresh on each call, so a check after a tap reads the cell the table
    // gives then and not one kept from before.
    std::shared_ptr<pf::TableViewCell> cell(const std::shared_ptr<pf::TableView>& table,
                                            int section, int row) {
        return table->cellForRowAtIndexPath({section, row});
    }
    void tapRow(const std::shared_ptr<pf::TableView>& table, int section, int row) {
        // A missing row is reported as section/row here, before a null cell could reach the
        // driver.
        auto c = cell(table, section, row);
        ASSERT_TRUE(c) << section << "/" << row;
        driver->tap(c);
        driver->runUntilIdle();
    }
    // A missing cell becomes a marker text, so that a comparison fails with a readable message
    // instead of following a null pointer.
    static std::string detail(const std::shared_ptr<pf::TableViewCell>& c) {
        return c ? c->detailTextLabel()->text() : "<no cell>";
    }
    // The marker tells a key that is absent from one that holds an empty text, which the reset
    // checks depend on.
    static std::string setting(const char* key) {
        return ZkConfigration::readConfigTextWithKey(key).value_or("<none>");
    }
};

TEST_F(ZkSettingPageTest, ASystemResetClearsEverySettingAndStartsAgainFromTheSplashPage) {
    registerUser(zkservicetest::kUser);
    ZkConfigration::writeConfigWithKey_WithValue("traffic_history", pf::Value("100"));
    ZkConfigration::writeConfigWithKey_WithValue("sys_showAffiche", pf::Value("1"));
    ASSERT_TRUE(ZkSysConfig::addMyStockWithCode_type("600000", 4353));
    // The settings go to disk before the reset, so that the empty file found at the end of the
    // test is the work of the reset and not of a file that never held these values.
    ZkConfigration::sharedManager()->saveFileDic();
    auto page = openSettings();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title().value_or(""), "设置");
    EXPECT_EQ(page->historyTraffic(), 100u);

    // The first tab shows the reset; "取消" changes nothing.
    tapRow(page->tableViewReset(), 0, 0);
    EXPECT_EQ(pf::alertTitle(*driver), "重置系统");
    EXPECT_EQ(pf::alertButtons(*driver), (std::vector<std::string>{"确定", "取消"}));
    pf::pressAlertButton(*driver, "取消");
    driver->runUntilIdle();
    // The setting survives, and comparing pointers shows that it is still the same page object,
    // not one opened again.
    EXPECT_EQ(setting("user_telephone"), zkservicetest::kUser);
    EXPECT_EQ(popped<ZkSettingPage>(), page);

    tapRow(page->tableViewReset(), 0, 0);
    // The confirmation makes way for a second alert that reports the finish, so the message is
    // read after the queue has run.
    pf::pressAlertButton(*driver, "确定");
    driver->runUntilIdle();
    EXPECT_EQ(pf::alertMessage(*driver), "数据重置完成");
    // The file layer as a whole is checked first, then single keys through the ordinary read,
    // which would show a value still held elsewhere.
    EXPECT_TRUE(ZkConfigration::sharedManager()->fileConfDic().empty());
    EXPECT_TRUE(ZkSysConfig::myStocks().empty());
    EXPECT_EQ(setting("user_telephone"), "<none>");
    EXPECT_EQ(setting("sys_showAffiche"), "<none>");
    EXPECT_EQ(setting("traffic_history"), "<none>");
    EXPECT_EQ(ZkNetworkController::getNetWorkTraffic(), 0u);
    // Back on the splash page, with no pop-up and no page left of the main screen.
    ASSERT_TRUE(splash);
    // The cast brings both sides to the base page type, so that the two pointers compare as one
    // object.
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(splash));
    EXPECT_TRUE(root->popPagesDic().empty());
    // The settings file on disk holds nothing either.
    pf::AlertView::discardAllForTesting();
    // Dropping the manager's state and loading again makes the next check speak for the file;
    // without it the dictionary already seen empty in memory would be looked at twice.
    ZkConfigration::resetForTesting();
    ZkConfigration::sharedManager()->loadConfigData();
    EXPECT_TRUE(ZkConfigration::sharedManager()->fileConfDic().empty());
}

TEST_F(ZkSettingPageTest, TheTrafficTabShowsTheFiguresAndItsResetStartsThemAgain) {
    // The history is stored before the page opens and is the part of the total that earlier
    // sessions left. If this session has used 7 KB, the second row has to read 107KB.
    ZkConfigration::writeConfigWithKey_WithValue("traffic_history", pf::Value("100"));
    auto page = openSettings();
    ASSERT_TRUE(page);
    tapTab("流量查询");
    // Entering the main screen has already talked to the simulator, so the session's figure is not
    // known beforehand. It is taken here and the expected texts are built from it.
    const uint32_t current = ZkNetworkController::getNetWorkTraffic();
    auto table = page->tableViewTraffic();
    EXPECT_EQ(detail(cell(table, 0, 0)), pf::text::format("本次访问流量:   %dKB", current));
    EXPECT_EQ(detail(cell(table, 0, 1)), pf::text::format("历史访问总流量: %dKB", current + 100));
    EXPECT_EQ(detail(cell(table, 0, 2)), "上次重置时间: 无数据!");
    // The detail labels are numbered by row from 1001, which makes the third row 1003.
    EXPECT_EQ(cell(table, 0, 0)->detailTextLabel()->tag(), 1001);
    EXPECT_EQ(cell(table, 0, 2)->detailTextLabel()->tag(), 1003);

    tapRow(table, 1, 1);
    EXPECT_EQ(pf::alertTitle(*driver), "流量重置");
    pf::pressAlertButton(*driver, "确定");
    driver->runUntilIdle();
    EXPECT_EQ(pf::alertMessage(*driver), "流量重置成功");
    // The reset stores a zero and does not remove the key, so the text is "0" and not the absent
    // marker.
    EXPECT_EQ(setting("traffic_history"), "0");
    // The date comes from the same replaceable clock the tests run on, so the machine's own date
    // does not matter.
    const std::string today = pf::text::formatDate(pf::Clock::current().now(), "yyyy/MM/dd");
    EXPECT_EQ(setting("traffic_reset_time"), today);
    // The same table is read again without reopening the tab: the reset has to refresh the rows
    // that are already on screen.
    EXPECT_EQ(detail(cell(table, 0, 0)), "本次访问流量:   0KB");
    EXPECT_EQ(detail(cell(table, 0, 1)), "历史访问总流量: 0KB");
    EXPECT_EQ(detail(cell(table, 0, 2)), "上次重置时间: " + today);
}

TEST_F(ZkSettingPageTest, TheAnnouncementSwitchMovesItsMarkAndIsKeptInTheSettingsFile) {
    auto page = openSettings();
    ASSERT_TRUE(page);
    tapTab("公告设置");
    auto table = page->tableViewNotice();
    using Accessory = pf::TableViewCellAccessoryType;
    // No value means no announcement.
    EXPECT_EQ(cell(table, 0, 0)->accessoryType(), Accessory::None);
    // The first row stands for showing the announcement and the second for not showing it; one of
    // the two carries the mark at each check.
    EXPECT_EQ(cell(table, 0, 1)->accessoryType(), Accessory::Checkmark);
    tapRow(table, 0, 0);
    EXPECT_EQ(cell(table, 0, 0)->accessoryType(), Accessory::Checkmark);
    EXPECT_EQ(cell(table, 0, 1)->accessoryType(), Accessory::None);
    EXPECT_EQ(setting("sys_showAffiche"), "1");
    // The tap leaves no row selected, so the check mark alone tells the state.
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // Kept across a start: the file layer is written and read back.
    ASSERT_TRUE(ZkConfigration::sharedManager()->saveFileDic());
    // The state in memory is thrown away, so the value read below can come only from the file.
    ZkConfigration::resetForTesting();
    ZkConfigration::sharedManager()->loadConfigData();
    EXPECT_EQ(setting("sys_showAffiche"), "1");
}

TEST_F(ZkSettingPageTest, TheSiteTabWritesTheCheckedSiteForTheNextStart) {
    const std::string site = zktest::siteOf(*server, "本地电信");
    // The list is split at the comma. Its second entry is not a valid site and gets no row, which
    // leaves one of the two in the page's list.
    ZkConfigration::writeConfigWithKey_WithValue("site_ct", pf::Value(site + ",bad entry"));
    auto page = openSettings();
    ASSERT_TRUE(page);
    tapTab("站点选择");
    ASSERT_EQ(page->serverListAll().size(), 1u);
    // The table has two sections even with a single usable site.
    EXPECT_EQ(page->tableViewSpeed()->numberOfSections(), 2);
    EXPECT_EQ(page->serverListAll().front()->trafficspeed()->frame(), (pf::Rect{270, 8, 90, 30}));
    EXPECT_EQ(page->confirmBtn()->frame(), (pf::Rect{60, 430, 300, 30}));

    // Nothing checked yet.
    driver->tap(page->confirmBtn());
    driver->runUntilIdle();
    EXPECT_EQ(pf::alertMessage(*driver), "请选择一个站点");
    pf::pressAlertButton(*driver, 0);
    driver->runUntilIdle();

    driver->tap(page->serverListAll().front()->checkbox());
    driver->runUntilIdle();
    driver->tap(page->confirmBtn());
    driver->runUntilIdle();
    EXPECT_EQ(pf::alertMessage(*driver), "站点修改成功，重启后生效");
    // What is stored is the site's whole entry as it stood in the list, not just its address.
    EXPECT_EQ(setting("site_current"), site);
    // The type follows the list the site came from: an entry of site_ct gives "1", while the speed
    // test below takes one from site_cm and gets "0".
    EXPECT_EQ(setting("site_type"), "1");
    // The new site counts from the next start, so it has to survive being written and loaded
    // again.
    ASSERT_TRUE(ZkConfigration::sharedManager()->saveFileDic());
    ZkConfigration::resetForTesting();
    ZkConfigration::sharedManager()->loadConfigData();
    EXPECT_EQ(setting("site_current"), site);
}

TEST_F(ZkSettingPageTest, TheTabsSwitchAndTheHelpViewsAreAmongThem) {
    auto page = openSettings();
    ASSERT_TRUE(page);
    auto info = page->helpInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tabTitleDic().size(), 8u);
    EXPECT_EQ(info->shownItem(), 0);
    // The title has two spaces between its characters, and the lookup needs both.
    tapTab("关  于");
    EXPECT_EQ(info->shownItem(), 7);
    EXPECT_FALSE(driver->findByClass("ZkViewHelpAbout").empty());
    tapTab("免责声明");
    EXPECT_EQ(info->shownItem(), 6);
    tapTab("重置系统");
    // Going back to the first tab shows that switching works in both directions and leaves the
    // strip with one earlier selection to clear for the count below.
    EXPECT_EQ(info->shownItem(), 0);
    // Exactly one tab carries the selected background.
    int marked = 0;
    // A tab that is not selected has no background image for its normal state, so counting the
    // buttons that have one counts the selected tabs.
    for (const auto& view : info->tabCtl()->view()->subviews()) {
        auto button = std::dynamic_pointer_cast<pf::Button>(view);
        if (button && button->backgroundImageForState(pf::ControlStateNormal)) ++marked;
    }
    EXPECT_EQ(marked, 1);
}

TEST_F(ZkSettingPageTest, TheStockClientHasTheShortcutTabInFifthPlace) {
    // The page is made directly, with no main screen and no parameters, since the tab titles need
    // neither.
    auto page = ZkSettingPage::createSettingPage(pf::Value());
    page->view();
    EXPECT_EQ(page->helpInfo()->tabTitleDic().size(), 8u);
    // Positions count from zero, so the fifth tab is at 4.
    EXPECT_EQ(page->helpInfo()->tabTitleDic().at(4), "快捷键说明");
}

TEST_F(ZkSettingPageTest, TheSpeedTestChoosesTheSiteThatAnswers) {
    const std::string site = zktest::siteOf(*server, "本地移动");
    // Nothing can answer on port 0. This entry goes first in the list, so a page that simply took
    // the first row would fail the test.
    const std::string dead = "127.0.0.1:0:1:0:1:无人";
    ZkConfigration::writeConfigWithKey_WithValue("site_cm", pf::Value(dead + "," + site));
    auto page = openSettings();
    ASSERT_TRUE(page);
    tapTab("站点选择");
    ASSERT_EQ(page->serverListAll().size(), 2u);
    ASSERT_TRUE(page->speedBtn()->isEnabled());
    driver->tap(page->speedBtn());
    // Checked straight after the tap, before any waiting: the button has to go out at once, or a
    // second tap could start another run.
    EXPECT_FALSE(page->speedBtn()->isEnabled());
    // The answer comes over a real connection from worker threads, so it is waited for by pumping
    // and not by moving the manual clock.
    EXPECT_TRUE(pumpUntil([&] { return setting("site_current") == site; }));
    EXPECT_TRUE(page->serverListAll()[1]->isClicked());
    EXPECT_FALSE(page->serverListAll()[0]->isClicked());
    EXPECT_EQ(setting("site_type"), "0");
    // The workers are given time to finish before the clock is moved and the test ends.
    zktest::pumpMainLoop([] { return ZkServerChoiceView::runningSpeedTestThreads() == 0; });
    // The start button comes back 8 s after the start.
    driver->advance(10);
    EXPECT_TRUE(page->speedBtn()->isEnabled());
}

}  // namespace

namespace {

TEST_F(ZkSettingPageTest, TheShippedSettingsGiveTheShortcutTabAndTheDisclaimerTheirLines) {
    ZkConfigration::sharedManager()->loadConfigData();
    auto page = ZkSettingPage::createSettingPage(pf::Value());
    ASSERT_EQ(page->contentArray().size(), 1u);
    const auto& lines = page->contentArray().front();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.back(), "HELP 或 BZ：打开帮助");
    // The loop keeps the text of the last label among the tab's children.
    std::string shown;
    for (const auto& view : page->viewShortcut()->subviews())
        if (auto label = std::dynamic_pointer_cast<pf::Label>(view)) shown = label->text();
    // Only the tail is compared. In UTF-8 it is four characters of three bytes and a newline, 13
    // bytes, so the text has to end with the last shortcut and its line break.
    EXPECT_EQ(shown.substr(shown.size() - std::string("打开帮助\n").size()), "打开帮助\n");
    auto statement = ZkViewHelpStatement::initWithFrame({15, 50, 400, 477});
    EXPECT_EQ(statement->contentArray().size(), 3u);
}

TEST_F(ZkSettingPageTest, AMissingShortcutFileGivesAnEmptyShortcutTab) {
    // The file's name is overridden in the runtime layer, so the settings file is not touched.
    ZkConfigration::writeRtMemoryWithKey_WithValue("help_shortcut", pf::Value("no-such-file.xml"));
    auto page = ZkSettingPage::createSettingPage(pf::Value());
    // A file that cannot be read still gives one group, an empty one, so code that takes the first
    // group finds it; no label is made for it.
    ASSERT_EQ(page->contentArray().size(), 1u);
    EXPECT_TRUE(page->contentArray().front().empty());
    EXPECT_TRUE(page->viewShortcut()->subviews().empty());
}

// Every tab's description shows whole: it ends above its table, whose header would cut it, and
// it is as tall as its text needs at its width.
TEST_F(ZkSettingPageTest, EveryDescriptionShowsWholeAboveItsTablesHeader) {
    auto page = openSettings();
    ASSERT_TRUE(page);
    // The header is kept apart from the tab's title because the two differ on some tabs and are
    // the same on the announcement tab.
    struct Case {
        const char* tab;
        const char* header;
        std::shared_ptr<pf::View> view;
        std::shared_ptr<pf::TableView> table;
    };
    const Case cases[] = {
        {"重置系统", "系统设置", page->viewReset(), page->tableViewReset()},
        {"流量查询", "流量统计", page->viewTraffic(), page->tableViewTraffic()},
        {"公告设置", "公告设置", page->viewNotice(), page->tableViewNotice()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        tapTab(c.tab);
        std::shared_ptr<pf::Label> description;
        for (const auto& sub : c.view->subviews())
            if (auto label = std::dynamic_pointer_cast<pf::Label>(sub)) description = label;
        ASSERT_TRUE(description);
        // The text is wrapped at a width of 400 with a height of 1000, far more than it needs, so
        // the result is the height the whole text takes in the label's own font.
        const pf::Size whole = pf::textmetrics::sizeWithFont_constrainedToSize(
            description->text(), description->font(), {400, 1000}, pf::LineBreakMode::WordWrap);
        EXPECT_GE(description->frame().height(), whole.height);
        // The label and the table have different parents, so their frames cannot be compared
        // directly; both are converted to the same outer space first.
        const pf::Rect text = description->convertRect_toView(description->bounds(), nullptr);
        const pf::Rect table = c.table->convertRect_toView(c.table->bounds(), nullptr);
        EXPECT_GE(table.minY(), text.maxY());
        // The header's own label, in the table (the strip has a tab of the same title).
        std::shared_ptr<pf::View> header;
        // Of the views that show this text only one inside the table counts, otherwise the strip's
        // button could be measured in its place.
        for (const auto& view : driver->findByText(c.header))
            if (view->isDescendantOfView(c.table.get())) header = view;
        ASSERT_TRUE(header);
        const pf::Rect title = header->convertRect_toView(header->bounds(), nullptr);
        EXPECT_GE(title.minY(), text.maxY());
    }
    // The reset's description takes two lines: the table is below both.
    EXPECT_GT(page->tableViewReset()->frame().minY(), 30);
}

// The rows of the four tables stand what they show in the middle of the row: a row without a
// detail (the announcement rows) its text alone, the others text and detail together.
TEST_F(ZkSettingPageTest, EveryRowStandsItsTextsInTheMiddleOfTheRow) {
    auto page = openSettings();
    ASSERT_TRUE(page);
    // One entry covers one section, which is why the traffic tab is listed twice, with three rows
    // and then two.
    struct Case {
        const char* tab;
        std::shared_ptr<pf::TableView> table;
        int section;
        int rows;
        bool detail;
    };
    const Case cases[] = {
        {"重置系统", page->tableViewReset(), 0, 1, true},
        {"流量查询", page->tableViewTraffic(), 0, 3, true},
        {"流量查询", page->tableViewTraffic(), 1, 2, true},
        {"公告设置", page->tableViewNotice(), 0, 2, false},
    };
    for (const auto& c : cases) {
        tapTab(c.tab);
        for (int row = 0; row < c.rows; ++row) {
            SCOPED_TRACE(std::string(c.tab) + " " + std::to_string(c.section) + "/" +
                         std::to_string(row));
            auto shown = cell(c.table, c.section, row);
            ASSERT_TRUE(shown);
            // The labels get their places in the cell's layout, so it is brought up to date before
            // they are measured.
            shown->layoutIfNeeded();
            const pf::Rect text =
                shown->textLabel()->convertRect_toView(shown->textLabel()->bounds(), shown.get());
            const pf::Rect detailText = shown->detailTextLabel()->convertRect_toView(
                shown->detailTextLabel()->bounds(), shown.get());
            EXPECT_EQ(!shown->detailTextLabel()->text().empty(), c.detail);
            // The block to be centred ends with the detail where there is one and with the text
            // otherwise.
            const double bottom = c.detail ? detailText.maxY() : text.maxY();
            // In a row 44 high, a text from 5 and a detail down to 39 have their middle at 22,
            // half the height. One point is allowed for rounding.
            EXPECT_NEAR((text.minY() + bottom) / 2, shown->bounds().height() / 2, 1);
        }
    }
}

// With the settings the client ships, the customer-service tab offers the demo hot-line, and its
// button asks for the call, which this device answers with the number to dial by hand.
TEST_F(ZkSettingPageTest, TheShippedHotLineIsDialledFromTheCustomerServiceTab) {
    ZkConfigration::sharedManager()->loadConfigData();
    const std::string number =
        ZkConfigration::readConfigTextWithKey("sercices_telephone").value_or("");
    // The rest of the test is written for this number, so it stops here if the shipped setting is
    // another.
    ASSERT_EQ(number, "000-0000-0000");
    auto page = openSettings();
    ASSERT_TRUE(page);
    tapTab(ZkHelpPage::kTabService);
    auto service = std::dynamic_pointer_cast<ZkViewHelpCustomerService>(
        first(driver->findByClass("ZkViewHelpCustomerService")));
    ASSERT_TRUE(service);
    // The single number in the setting gives a single button, titled with the number as it is
    // written there.
    ASSERT_EQ(service->telButtons().size(), 1u);
    auto dial = service->telButtons()[0];
    EXPECT_EQ(dial->titleForState(pf::ControlStateNormal), number);
    driver->tap(dial);
    driver->runUntilIdle();
    // The dashes are dropped for the call, 3 + 4 + 4 digits making eleven, while the notice below
    // keeps them for the reader. The list holding one address also shows that the tap asked once.
    EXPECT_EQ(pf::Application::shared().openedURLs(),
              (std::vector<std::string>{"tel://00000000000"}));
    EXPECT_FALSE(driver->findByText("本机不能拨打电话，请手动拨打：000-0000-0000").empty());
}

}  // namespace
