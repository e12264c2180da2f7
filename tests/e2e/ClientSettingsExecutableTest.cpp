// What the user chooses on the real client's home and settings pages, kept into the next run, and
// the search as the user works it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"

namespace {

using namespace zktest;

class ClientSettingsExecutableTest : public ClientRun {};

// My stocks edited by the user in one run are what the next run lists.
TEST_F(ClientSettingsExecutableTest, MyStocksDeletedInOneRunStayDeletedInTheNext) {
    ASSERT_TRUE(startSimulator());
    // The delete control of the first row lies at its left end, in the left part of the table.
    EXPECT_TRUE(passed(
        runScript({"my_stocks=4353-600000,4352-1A0001,"},
                  "tap 行情\ntap 自选\nexpect 浦江银行\nexpect 上证指数\ntap 编辑\nwait 0.5\n"
                  "tap-at 16 145\ntap 删除\nexpect 浦江银行 删除成功\ntap 确认\ntap 完成\n"
                  "expect-none 浦江银行\n")));
    EXPECT_TRUE(passed(
        runScript({}, "tap 行情\ntap 自选\nexpect 上证指数\nwait 1\nexpect-none 浦江银行\n")));
}

// The search as the user works it, with the shipped hot keys and the simulator's code table: a
// code typed into the search field and 确定 at once open that security's quote page under the
// simulator's name (never a name of the hot keys'), and a command's key opens its page.
TEST_F(ClientSettingsExecutableTest, TheSearchsEnterKeyOpensTheFirstRowAsTheCodeTableNamesIt) {
    ASSERT_TRUE(startSimulator());
    // The panel first stands in its pop-over; then the typing and 确定 come at once, before the
    // answer to the whole code is in.
    const Ran security =
        runScript({},
                  "patience 30\nexpect 行情\ntap 首拼字母或代码\nwait 1\ntype 600036\ntap 确定\n"
                  "expect-none 确定\nexpect 招远银行\nexpect-none 招商银行\nwait 1\ndump\n");
    ASSERT_TRUE(passed(security));
    EXPECT_TRUE(holds(security.out, "ZkQuotePage"));
    EXPECT_TRUE(holds(security.out, "600036"));

    const Ran command = runScript(
        {},
        "patience 30\nexpect 行情\ntap 首拼字母或代码\nwait 1\ntype 60\nexpect 沪深A股排名\n"
        "tap 确定\nexpect-none 确定\nwait 1\ndump\n");
    ASSERT_TRUE(passed(command));
    EXPECT_TRUE(holds(command.out, "ZkRankingPage"));
    EXPECT_TRUE(holds(command.out, "沪深A股"));
}

// The shortcuts chosen on the home page's settings page in one run are the shortcut bar of the
// next.
TEST_F(ClientSettingsExecutableTest, ShortcutsChosenInOneRunAreOnTheHomePageInTheNext) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(
        {},
        "expect 我的自选\ntap-id shortcut-settings\nexpect 快捷设置\n"
        "tap-id shortcut-choice-1-9\ntap-id shortcut-choice-1-8\ntap-id shortcut-choice-1-8\n"
        "wait 0.5\n")));
    // The shipped choice, with the new one at its end and the one unticked and ticked again after.
    EXPECT_EQ(settings()["shoutcutKey"].asText(), "1-7,1-10,1-17,1-14,1-13,1-15,1-16,1-9,1-8,");
    EXPECT_TRUE(passed(runScript(
        {}, "expect 我的自选\nexpect 排名\ntap-id shortcut-1-9\nexpect-none 快捷设置\n")));
}

// With show_type_home "1" the main screen opens on the web home page: the bundle's navigation and
// content pages beside the index tiles with the simulator's names; without it, on the native one.
TEST_F(ClientSettingsExecutableTest, TheWebHomeSettingOpensTheMainScreenOnTheWebHomePage) {
    ASSERT_TRUE(startSimulator());
    // A tap by identifier finds the web pages; the native page's my-stocks column is not there.
    EXPECT_TRUE(passed(
        runScript({"show_type_home=1"},
                  "expect 上证指数\nexpect 深证成指\ntap-id home-navigation\ntap-id home-content\n"
                  "expect-none 我的自选\n")));
    EXPECT_TRUE(passed(runScript({"show_type_home=0"}, "expect 上证指数\nexpect 我的自选\n")));
}

// The settings page's system reset, done by the user in the real client: what the settings file
// held is gone when the client quits, and the client is back on its splash page, which starts
// again from nothing: the simulator's site and its authority were settings too, so it asks for a
// site.
TEST_F(ClientSettingsExecutableTest, ASystemResetFromTheSettingsPageEmptiesTheSettingsFile) {
    ASSERT_TRUE(startSimulator());
    ASSERT_TRUE(passed(runScript({"my_stocks=4353-600000,", "sys_showAffiche=1"},
                                 "expect 行情\ntap-id settings\ntap 重置程序中的数据\n"
                                 "tap 确定\nexpect 数据重置完成\ntap 确认\n"
                                 "expect-none 行情\nexpect 无法连接服务器，请选择站点\n"
                                 "expect 站点选择\n")));
    auto saved = settings();
    for (const char* key : {"my-stocks", "sys-showAffiche", "site-current", "ssl-trust-file"})
        EXPECT_FALSE(saved.contains(key)) << key;
}

// The shipped settings give the customer-service tab of the settings page its demo hot-line, and
// its button asks for the call, which the client answers with the number to dial by hand.
TEST_F(ClientSettingsExecutableTest, TheCustomerServiceTabDialsTheShippedHotLine) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript({},
                                 "expect 行情\ntap-id settings\ntap 客服中心\n"
                                 "expect 000-0000-0000\ntap 000-0000-0000\n"
                                 "expect 本机不能拨打电话，请手动拨打：000-0000-0000\n")));
}

}  // namespace
