// The site choice view without the network: lists, preselection, choosing by hand, confirming.
#include "service/ZkServerChoiceView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZkServerChoiceFixture.h"
#include "frame/ZkNavigationBar.h"
#include "platform/ui/NavigationBar.h"

namespace zkservicetest {
namespace {

using Strings = std::vector<std::string>;
using Checks = std::vector<bool>;

// Checks the site choice view by writing settings, showing the view, touching it and reading back
// its rows, the settings and what the host was told. The carrier lists, site_type and last_server
// are written before show(), since the view takes them in when it loads. Touching a box changes
// the checked row; confirming then has three outcomes: the choice is written and the host told, an
// alert asks for a row, or, with no rows, the host hears that there is no choice. Tests with
// several cases remove the view before showing the next.
class ZkServerChoiceViewTest : public ServerChoiceFixture {};

// A valid entry has six fields divided by colons: an address, four more and the name shown on the
// row. Two of these go into the first carrier's list and one into the third's, so that together
// they become rows 0, 1 and 2.
const char* const kA1 = "127.0.0.1:1:2:3:4:移动一";
const char* const kA2 = "127.0.0.2:1:2:3:4:移动二";
const char* const kU1 = "127.0.0.3:1:2:3:4:联通一";

// Entry and title are compared separately because they are trimmed separately. In the case with
// two entries for one carrier, the second loses its outer white space but keeps the blank before
// 乙, while its title is the bare 乙.
TEST_F(ZkServerChoiceViewTest, EachCarrierListedWithItsValidEntriesTrimmedInListOrder) {
    struct Case {
        const char* what;
        const char* cm;
        const char* ct;
        const char* un;
        Strings names;
        Strings entries;
        Strings titles;
    } cases[] = {
        {"one each",
         "1.2.3.4:1:2:3:4:甲",
         "5.6.7.8:1:2:3:4:乙",
         "9.9.9.9:1:2:3:4:丙",
         {"中国移动", "中国电信", "中国联通"},
         {"1.2.3.4:1:2:3:4:甲", "5.6.7.8:1:2:3:4:乙", "9.9.9.9:1:2:3:4:丙"},
         {"甲", "乙", "丙"}},
        {"five and seven fields dropped; the carrier without a valid entry is not listed",
         "1.2.3.4:1:2:3:4,1.2.3.4:1:2:3:4:5:6",
         "",
         "9.9.9.9:1:2:3:4:丙",
         {"中国联通"},
         {"9.9.9.9:1:2:3:4:丙"},
         {"丙"}},
        {"a 0 digit or a letter makes a host name; 3 parts and a part above 255 are dropped",
         "10.0.0.1:1:2:3:4:零",
         "1.2.3:1:2:3:4:三段,256.1.1.1:1:2:3:4:大",
         "host.test:1:2:3:4:名",
         {"中国移动", "中国联通"},
         {"10.0.0.1:1:2:3:4:零", "host.test:1:2:3:4:名"},
         {"零", "名"}},
        {"only the second entry is valid; entries and names are trimmed",
         "1.2.3.999:1:2:3:4:坏, \n 1.2.3.4:1:2:3:4: 乙 \n",
         "",
         "",
         {"中国移动"},
         {"1.2.3.4:1:2:3:4: 乙"},
         {"乙"}},
        {"an entry with an empty part is refused like any malformed address",
         "1..3.4:1:2:3:4:空",
         "",
         "",
         {},
         {},
         {}},
        {"nothing configured", "", "", "", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setLists(c.cm, c.ct, c.un);
        show();
        EXPECT_EQ(view->serverNameList(), c.names);
        EXPECT_EQ(entries(), c.entries);
        Strings titles;
        for (const auto& row : view->serverListAll())
            titles.push_back(row->checkbox()->titleForState(pf::ControlStateNormal));
        EXPECT_EQ(titles, c.titles);
        // With no row the table shows one empty row and no test can start.
        auto& table = *view->tableView();
        // The count the table sees is not the number of sites: with no entry it is 1, so it must
        // not be used to index serverListAll().
        EXPECT_EQ(view->tableView_numberOfRowsInSection(table, 0),
                  c.entries.empty() ? 1 : static_cast<int>(c.entries.size()));
        EXPECT_EQ(view->speedBtn()->isEnabled(), !c.entries.empty());
        view->removeFromSuperview();
    }
}

// The codes are the strings kept in site_type. The two directions fail differently: an unknown
// name gives the string "-1", an unknown code gives no value, and "-1" is not itself accepted as a
// code.
TEST_F(ZkServerChoiceViewTest, CarrierNamesAndCodesMapBothWays) {
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {{"中国移动", "0"}, {"中国电信", "1"}, {"中国联通", "2"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZkServerChoiceView::operationWithServersName(c.name), c.code);
        EXPECT_EQ(ZkServerChoiceView::serversNameWithTag(c.code), std::string(c.name));
    }
    EXPECT_EQ(ZkServerChoiceView::operationWithServersName("中国铁通"), "-1");
    EXPECT_EQ(ZkServerChoiceView::operationWithServersName(""), "-1");
    EXPECT_EQ(ZkServerChoiceView::serversNameWithTag("3"), std::nullopt);
    EXPECT_EQ(ZkServerChoiceView::serversNameWithTag("-1"), std::nullopt);
}

// site_type decides the carrier and last_server the row, independently: code "1" has no listed
// site, so the carrier falls back to the first listed, yet kU1 is still checked as row 2. With no
// match currentcell() is row 0 although nothing is checked, so it is no proof of a choice.
TEST_F(ZkServerChoiceViewTest, TheCarrierAndTheCheckedRowComeFromSiteTypeAndLastServer) {
    struct Case {
        const char* what;
        const char* siteType;
        const char* lastServer;
        const char* currentName;
        Checks checks;
        size_t current;
    } cases[] = {
        {"nothing stored", "", "", "中国移动", {false, false, false}, 0},
        {"the last server is the second row", "2", kA2, "中国联通", {false, true, false}, 1},
        {"a carrier without a valid entry gives the first listed",
         "1",
         kU1,
         "中国移动",
         {false, false, true},
         2},
        {"a last server that matches no row checks none",
         "0",
         "9.9.9.9:1:2:3:4:别处",
         "中国移动",
         {false, false, false},
         0},
        {"an invalid last server checks none",
         "7",
         "1.2.3:1:2:3:4:坏",
         "中国移动",
         {false, false, false},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setLists(std::string(kA1) + "," + kA2, "1.2.3:1:2:3:4:无效", kU1);
        ZkConfigration::writeRtMemoryWithKey_WithValue("site_type", pf::Value(c.siteType));
        ZkConfigration::writeRtMemoryWithKey_WithValue("last_server", pf::Value(c.lastServer));
        show();
        EXPECT_EQ(view->currentName(), std::optional<std::string>(c.currentName));
        EXPECT_EQ(checks(), c.checks);
        for (size_t i = 0; i < c.checks.size(); ++i)
            EXPECT_EQ(view->serverListAll()[i]->checkbox()->isChecked(), c.checks[i]);
        EXPECT_EQ(view->currentcell(), view->serverListAll()[c.current]);
        view->removeFromSuperview();
    }
}

TEST_F(ZkServerChoiceViewTest, ConfirmingWithoutACheckedRowAsksForOneAndKeepsTheView) {
    setLists(kA1, "", "");
    // The stored site is well formed but not in the list, so a row exists and none is checked: the
    // state that leads to the alert rather than to serverNoChoiceDone.
    ZkConfigration::writeRtMemoryWithKey_WithValue("last_server", pf::Value("9.9.9.9:1:2:3:4:x"));
    show();
    driver.tap(view->confirmBtn());
    driver.runUntilIdle();
    EXPECT_EQ(pf::alertTitle(driver), "提示");
    EXPECT_EQ(pf::alertMessage(driver), "请选择一个站点");
    EXPECT_TRUE(host->told.empty());
    EXPECT_EQ(setting("site_current"), "<none>");
    EXPECT_NE(view->superview(), nullptr);
    pf::pressAlertButton(driver, "确认");

    // A touch on the row's box makes the choice possible.
    driver.tap(view->serverListAll()[0]->checkbox());
    driver.tap(view->confirmBtn());
    driver.runUntilIdle();
    EXPECT_EQ(host->told, Strings{"serverChoiceDone"});
    EXPECT_EQ(setting("site_current"), kA1);
    EXPECT_EQ(setting("site_type"), "0");
}

// With the middle list empty the rows are kA1, kA2 and kU1. The steps cross between carriers in
// both directions, repeat a touch and end on row 0, which is why kA1 is expected in site_current,
// while site_type keeps the "2" stored before.
TEST_F(ZkServerChoiceViewTest, ATouchChoosesOneRowAndConfirmingWritesItWithTheCurrentCarrier) {
    setLists(std::string(kA1) + "," + kA2, "", kU1);
    // The current carrier is China Unicom; a row of another carrier still writes its code.
    ZkConfigration::writeRtMemoryWithKey_WithValue("site_type", pf::Value("2"));
    show();
    const auto& rows = view->serverListAll();
    struct Step {
        size_t row;
        Checks checks;
    } steps[] = {
        {2, {false, false, true}}, {0, {true, false, false}},
        {0, {true, false, false}},  // a touch on the chosen box keeps it chosen
        {1, {false, true, false}}, {0, {true, false, false}},
    };
    for (const Step& s : steps) {
        driver.tap(rows[s.row]->checkbox());
        EXPECT_EQ(checks(), s.checks) << "after touching row " << s.row;
        EXPECT_EQ(view->currentcell(), rows[s.row]);
    }
    ASSERT_TRUE(host->told.empty());
    driver.tap(view->confirmBtn());
    driver.runUntilIdle();
    EXPECT_EQ(host->told, Strings{"serverChoiceDone"});
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(setting("site_current"), kA1);
    EXPECT_EQ(setting("site_type"), "2");
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
}

// An empty list, an entry without fields and a three-part address leave no row at all. There is no
// row to ask for, so confirming goes straight to the host, and both settings stay unwritten.
TEST_F(ZkServerChoiceViewTest, WithoutAnySiteConfirmingDeclinesWithoutAnAlert) {
    setLists("", "坏", "1.2.3:1:2:3:4:x");
    show();
    EXPECT_FALSE(view->speedBtn()->isEnabled());
    driver.tap(view->confirmBtn());
    driver.runUntilIdle();
    EXPECT_EQ(host->told, Strings{"serverNoChoiceDone"});
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(setting("site_current"), "<none>");
    EXPECT_EQ(setting("site_type"), "<none>");
}

TEST_F(ZkServerChoiceViewTest, AHostThatIsGoneIsNotTold) {
    setLists(kA1, "", "");
    show();
    host.reset();
    // No last server is stored, so without this touch no row would be checked and confirming would
    // ask for one instead of writing.
    driver.tap(view->serverListAll()[0]->checkbox());
    driver.tap(view->confirmBtn());
    driver.runUntilIdle();
    // The choice is still written: the host reads it when it connects.
    EXPECT_EQ(setting("site_current"), kA1);
}

// Both taps write site_show at once, without the confirm button. The expected "0" and then "1"
// hold only if the switch starts on, hence the ASSERT on the state taken from the setting.
TEST_F(ZkServerChoiceViewTest, TheShowAtStartSwitchKeepsItsStateInSiteShow) {
    ZkConfigration::writeConfigWithKey_WithValue("site_show", pf::Value("1"));
    setLists(kA1, "", "");
    show();
    ASSERT_TRUE(view->showSwitch()->isOn());
    driver.tap(view->showSwitch());
    EXPECT_EQ(setting("site_show"), "0");
    driver.tap(view->showSwitch());
    EXPECT_EQ(setting("site_show"), "1");
}

// The parts stack within the height of 460: bar from 0 to 60, table from 60 to 390, confirm button
// from 410 to 440.
TEST_F(ZkServerChoiceViewTest, LayoutOfTheViewAndItsRows) {
    setLists(kA1, "", "");
    show();
    EXPECT_EQ(view->frame(), pf::Rect(352, 144, 320, 460));
    EXPECT_EQ(view->backgroundColor(), ZkConfigration::uiColorFromString("#ececec"));
    EXPECT_EQ(view->navigationBar()->frame(), pf::Rect(0, 0, 320, 60));
    ASSERT_EQ(view->navigationBar()->items().size(), 1u);
    EXPECT_EQ(view->navigationBar()->items()[0]->title(), "站点选择");
    EXPECT_EQ(view->tableView()->frame(), pf::Rect(0, 60, 320, 330));
    EXPECT_EQ(view->tableView()->style(), pf::TableViewStyle::Grouped);
    EXPECT_EQ(view->confirmBtn()->frame(), pf::Rect(10, 410, 300, 30));
    EXPECT_EQ(view->confirmBtn()->titleForState(pf::ControlStateNormal), "确定");
    EXPECT_EQ(view->speedBtn()->frame(), pf::Rect(240, 8, 50, 30));
    EXPECT_EQ(view->speedBtn()->titleForState(pf::ControlStateNormal), "开始");
    EXPECT_EQ(driver.theByText("全局测速")->className(), "Label");
    EXPECT_EQ(driver.theByText("启动时显示此界面")->className(), "Label");

    auto& table = *view->tableView();
    EXPECT_EQ(view->numberOfSectionsInTableView(table), 3);
    for (int section = 0; section < 3; ++section) {
        // No value refuses the selection, so a site is chosen through its check box and not by
        // selecting a table row.
        EXPECT_EQ(view->tableView_willSelectRowAtIndexPath(table, {section, 0}), std::nullopt);
    }
    const auto& row = view->serverListAll()[0];
    // The table hands out the very row object that serverListAll() holds, so a speed or check set
    // on that object belongs to the cell on show.
    EXPECT_EQ(view->tableView_cellForRowAtIndexPath(table, {0, 0}), row);
    EXPECT_EQ(row->checkbox()->frame(), pf::Rect(20, 8, 180, 30));
    EXPECT_EQ(row->trafficspeed()->frame(), pf::Rect(205, 8, 90, 30));
    EXPECT_EQ(row->trafficspeed()->text(), "--ms");
    EXPECT_EQ(row->trafficspeed()->textAlignment(), pf::TextAlignment::Right);
    row->setTrafficSpeedFrameInSettingPage();
    EXPECT_EQ(row->trafficspeed()->frame(), pf::Rect(270, 8, 90, 30));

    // A frame set later gives the whole view to the table.
    view->setFrame({0, 0, 400, 500});
    EXPECT_EQ(view->tableView()->frame(), pf::Rect(0, 0, 400, 500));
}

// The name is the field after the fifth colon, and the entry is not judged here: a seventh field
// is ignored, although the list drops such an entry. A trailing colon gives an empty name, five
// fields give no value.
TEST_F(ZkServerChoiceViewTest, RowNamesAreTheSixthFieldTrimmed) {
    struct Case {
        const char* entry;
        std::optional<std::string> name;
    } cases[] = {
        {"1.2.3.4:1:2:3:4:甲", "甲"},      {"1.2.3.4:1:2:3:4: 乙 \n", "乙"},
        {"1.2.3.4:1:2:3:4:丙:more", "丙"}, {"1.2.3.4:1:2:3:4:", ""},
        {"1.2.3.4:1:2:3:4", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZkServerChoiceCell::nameOfIPAddress(c.entry), c.name) << c.entry;
}

}  // namespace
}  // namespace zkservicetest
