/*
 * Checks two configurations that are read from encoded XML in the bundle and then changed by
 * settings from a server: the menu, desktop and added-function lists, and the switches that show
 * or hide single functions. Tests write the file, call loaded() and then ask for the shared
 * manager, which parses the file when it is created and applies any saved overrides. Later
 * overrides go straight to the live manager. Faulty files surface as pf::Exception, whose name
 * tells the missing part. Both managers are singletons, so they must be reset before a changed
 * file is read.
 */
#include "config/ZkRequirementsConfig.h"

#include <gtest/gtest.h>

#include "config/ConfigFixture.h"
#include "config/ZkFunctionConfig.h"
#include "platform/base/Exception.h"

namespace {

using pf::Value;
using Dict = Value::Dictionary;

// The type in apptype names the section that is read, here stock. The added function with an empty
// id is there to show that looking up an empty id still fails.
constexpr const char* kStockFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<requirements>
  <apptype type="stock"/>
  <stock>
    <mainmenu>
      <item id="1" name="行情"/>
      <item id="2" name="交易"/>
    </mainmenu>
    <desktop>
      <item id="1-21" name="融资融券" img="d_margin" himg="d_margin_h"/>
      <item id="1-30" name="基金" img="d_fund" himg="d_fund_h"/>
    </desktop>
    <function-added>
      <item id="1-21" name="融资融券"/>
      <item id="" name="空"/>
    </function-added>
  </stock>
</requirements>)";

class ZkRequirementsConfigTest : public zktest::ConfigFixture {
protected:
    // Drops both singletons, so that no test sees lists parsed from another test's file.
    void TearDown() override {
        ZkRequirementsConfig::resetForTesting();
        ZkFunctionConfig::resetForTesting();
        ConfigFixture::TearDown();
    }
    // The reset comes first, otherwise sharedManager would return the instance parsed from the
    // previous file. A faulty file makes this helper throw, which the error tests rely on.
    std::shared_ptr<ZkRequirementsConfig> load(const std::string& xml) {
        ZkRequirementsConfig::resetForTesting();
        writeEncodedBundleFile("requirementsCfg.xml.encode", xml);
        loaded();
        return ZkRequirementsConfig::sharedManager();
    }
    // Takes any list whose elements offer itemId() and keeps its order, so main menu comparisons
    // also check positions.
    static std::vector<std::string> ids(const auto& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item->itemId());
        return out;
    }
};

TEST_F(ZkRequirementsConfigTest, LoadsTheEditionsListsWithEveryShortcutOff) {
    auto config = load(kStockFile);
    EXPECT_EQ(config->getAppType(), 1);
    EXPECT_EQ(ids(config->getMainmenuItems()), (std::vector<std::string>{"1", "2"}));
    auto desktop = config->getDesktopItems();
    ASSERT_EQ(desktop.size(), 2u);
    EXPECT_EQ(desktop[0]->itemImg(), "d_margin");
    EXPECT_EQ(desktop[0]->itemHimg(), "d_margin_h");
    // Desktop shortcuts start disabled even though the file lists them; they wait for an override
    // to turn them on.
    EXPECT_FALSE(desktop[0]->bEnable() || desktop[1]->bEnable());
    EXPECT_TRUE(ZkRequirementsConfig::checkFunctionAddedWithId("1-21"));
    // The file does contain an entry with an empty id, so it is the lookup that refuses it.
    EXPECT_FALSE(ZkRequirementsConfig::checkFunctionAddedWithId(""));
    EXPECT_EQ(ZkRequirementsConfig::functionAddedNameWithID("1-21"), "融资融券");
    EXPECT_EQ(ZkRequirementsConfig::functionAddedNameWithID("9"), std::nullopt);
    EXPECT_EQ(config->getMainmenuItems()[0]->description(), "MainmenuItem:1 : 行情");
}

TEST_F(ZkRequirementsConfigTest, AppTypesAndMissingPartsRaiseTheirErrors) {
    // Builds the futures edition by swapping text in the stock file. The numbers are the lengths
    // of the replaced pieces: 12 for type="stock", 7 for <stock> and 8 for </stock>. The section
    // tags change along with the type because the section is found by the type's text.
    std::string futures = kStockFile;
    futures.replace(futures.find("type=\"stock\""), 12, "type=\"future\"");
    futures.replace(futures.find("<stock>"), 7, "<future>");
    futures.replace(futures.find("</stock>"), 8, "</future>");
    EXPECT_EQ(load(futures)->getAppType(), 2);

    // An empty name marks a file that must load; otherwise name and reason are those of the
    // expected exception. The mainmenu case lacks function-added as well, so it also shows that
    // the main menu is checked first.
    struct Case {
        std::string xml;
        std::string name;
        std::string reason;
    } cases[] = {
        {"<r><apptype type=\"Stock\"/><Stock><mainmenu/><desktop/><function-added/></Stock></r>",
         "", ""},  // any other text is type 0, its section still required
        {"<r><stock/></r>", "apptype", "empty item"},
        {"<r><apptype type=\"\"/></r>", "apptype", "empty attribute value"},
        {"<r><apptype type=\"stocks\"/><stock/></r>", "stocks", "empty item"},
        {"<r><apptype type=\"stock\"/><stock><desktop/></stock></r>", "mainmenu", "empty item"},
        {"<r><apptype type=\"stock\"/><stock><mainmenu/><function-added/></stock></r>", "desktop",
         "empty item"},
        {"<r><apptype type=\"stock\"/><stock><mainmenu/><desktop/></stock></r>", "function-added",
         "empty item"},
        {"<r><apptype type=\"stock\"/><stock><mainmenu>", "requirementsCfg", "empty item"},
    };
    for (const Case& c : cases) {
        try {
            auto config = load(c.xml);
            // Reached only when nothing was thrown. "Stock" with a capital is not the known
            // "stock", so the type is 0, but its section <Stock> is still looked up by that exact
            // text.
            EXPECT_TRUE(c.name.empty()) << c.xml;
            EXPECT_EQ(config->getAppType(), 0) << c.xml;
        } catch (const pf::Exception& e) {
            EXPECT_EQ(e.name(), c.name) << c.xml;
            EXPECT_EQ(e.reason(), c.reason) << c.xml;
        }
    }
    // A malformed file says which file and where.
    try {
        // The load has to throw; FAIL catches the case where the truncated file is accepted.
        load("<r><apptype type=\"stock\"/><stock><mainmenu>");
        FAIL();
    } catch (const pf::Exception& e) {
        EXPECT_NE(e.detail().find("requirementsCfg.xml.encode"), std::string::npos) << e.detail();
    }
}

TEST_F(ZkRequirementsConfigTest, ServerOverrides) {
    auto config = load(kStockFile);
    // Passing nullptr leaves the enable key out, which is different from sending a value: an
    // absent key counts as enabled.
    auto item = [](const char* type, const char* id, const char* name, const char* enable) {
        Dict d{{"type", type}, {"id", id}, {"name", name}};
        if (enable) d["enable"] = enable;
        return d;
    };
    // Only the exact "false" disables.
    config->enableRequireItem(item("d", "1-30", "基金理财", "False"));
    // "False" with a capital is not the exact text, so the shortcut turns on, and the name sent
    // along replaces the one from the file.
    EXPECT_TRUE(config->getDesktopItems()[1]->bEnable());
    EXPECT_EQ(config->getDesktopItems()[1]->itemName(), "基金理财");
    config->enableRequireItem(item("d", "1-30", "基金理财", "false"));
    EXPECT_FALSE(config->getDesktopItems()[1]->bEnable());

    // An added function switches the desktop item of the same id but never adds one.
    config->enableRequireItem(item("a", "1-21", "两融", nullptr));
    EXPECT_TRUE(config->getDesktopItems()[0]->bEnable());
    EXPECT_EQ(config->getDesktopItems()[0]->itemName(), "两融");
    config->enableRequireItem(item("a", "7-7", "新功能", "0"));
    // "0" is not "false" either, so the function is added. The desktop list stays at two because
    // no shortcut has the id 7-7.
    EXPECT_TRUE(ZkRequirementsConfig::checkFunctionAddedWithId("7-7"));
    EXPECT_EQ(config->getDesktopItems().size(), 2u);
    config->enableRequireItem(item("a", "1-21", "", "false"));
    // Disabling takes the function out of the added list, while the desktop item of the same id
    // stays in its list and is only switched off.
    EXPECT_FALSE(ZkRequirementsConfig::checkFunctionAddedWithId("1-21"));
    EXPECT_FALSE(config->getDesktopItems()[0]->bEnable());

    // An enabled unknown shortcut is appended with empty images.
    config->enableRequireItem(item("d", "9-1", "新股", nullptr));
    // Two shortcuts come from the file and 9-1 is appended behind them. The override carries no
    // images, hence the empty text.
    ASSERT_EQ(config->getDesktopItems().size(), 3u);
    EXPECT_TRUE(config->getDesktopItems()[2]->bEnable());
    EXPECT_EQ(config->getDesktopItems()[2]->itemImg(), "");

    // Main menu: a disabled unknown id changes nothing; a disabled known one goes.
    config->enableRequireItem(item("m", "8", "资讯", "false"));
    EXPECT_EQ(ids(config->getMainmenuItems()), (std::vector<std::string>{"1", "2"}));
    config->enableRequireItem(item("m", "8", "资讯", nullptr));
    config->enableRequireItem(item("m", "1", "市场", nullptr));
    // An enabled id that is already in the menu is renamed in place, so 1 keeps its first
    // position, while the new 8 joins at the end.
    EXPECT_EQ(config->getMainmenuItems()[0]->itemName(), "市场");
    config->enableRequireItem(item("m", "2", "", "false"));
    EXPECT_EQ(ids(config->getMainmenuItems()), (std::vector<std::string>{"1", "8"}));

    // An unknown type and an empty id are both ignored, and the menu stays 1, 8.
    config->enableRequireItem(item("x", "1", "?", nullptr));
    config->enableRequireItem(item("m", "", "无", nullptr));
    EXPECT_EQ(ids(config->getMainmenuItems()), (std::vector<std::string>{"1", "8"}));
}

// Does not use load(), because that would create the manager before the override is saved, and
// saved overrides are applied only at creation. The saved entry has no enable key and so turns the
// shortcut on.
TEST_F(ZkRequirementsConfigTest, SavedOverridesApplyAtCreation) {
    writeEncodedBundleFile("requirementsCfg.xml.encode", kStockFile);
    loaded();
    ZkConfigration::writeConfigWithKey_WithValue(
        "localRequireParam",
        Value::Array{Value(Dict{{"id", "1-30"}, {"type", "d"}, {"name", "基金"}})});
    EXPECT_TRUE(ZkRequirementsConfig::desktopItems()[1]->bEnable());
}

// File and server use opposite defaults. In the file only the exact "true" shows a function, so
// "TRUE", "1" and a missing attribute all hide it. From the server only the exact "false" hides
// one, so "FALSE" turns 2-6-12 on.
TEST_F(ZkRequirementsConfigTest, FunctionSwitchesFromTheFileAndTheServer) {
    writeEncodedBundleFile("sysparam.xml.encode", R"(<sys><functions>
        <f id="1-21-4-28" name="银证转账" hint="h" enable="true"/>
        <f id="2-6-11" name="新股申购" enable="TRUE"/>
        <f id="2-6-12" name="配号查询" enable="1"/>
        <f id="2-6-13" name="中签查询"/>
        <f id="3-1" name="首条" enable="false"/>
        <f id="3-1" name="次条" enable="true"/>
      </functions></sys>)");
    loaded();
    ZkConfigration::writeConfigWithKey_WithValue(
        "localSystemParam",
        Value::Array{Value(Dict{{"id", "2-6-12"}, {"enable", "FALSE"}}),
                     Value(Dict{{"id", "9-9"}, {"name", ""}, {"enable", "false"}})});
    // For the repeated 3-1 the later entry answers both questions: shown, and named 次条. The
    // server's 9-9 is unknown to the file and gets added with its empty name, unlike 0-0, which
    // has no name at all.
    struct Case {
        const char* id;
        bool shown;
        std::optional<std::string> name;
    } cases[] = {
        {"1-21-4-28", true, "银证转账"}, {"2-6-11", false, "新股申购"},
        {"2-6-12", true, "配号查询"},    {"2-6-13", false, "中签查询"},
        {"3-1", true, "次条"},           {"9-9", false, ""},
        {"", false, std::nullopt},       {"0-0", false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZkFunctionConfig::isDisplayWithFunctionID(c.id), c.shown) << c.id;
        EXPECT_EQ(ZkFunctionConfig::functionNameWithFunctionID(c.id), c.name) << c.id;
    }

    auto config = ZkFunctionConfig::sharedManager();
    // An empty name switches off and keeps the title; a repeated id is acted on at its first.
    config->enableFunctionItem({{"id", "1-21-4-28"}, {"name", ""}, {"enable", "false"}});
    EXPECT_FALSE(ZkFunctionConfig::isDisplayWithFunctionID("1-21-4-28"));
    EXPECT_EQ(ZkFunctionConfig::functionNameWithFunctionID("1-21-4-28"), "银证转账");
    config->enableFunctionItem({{"id", "3-1"}, {"enable", "false"}});
    // The override changed the first 3-1, but lookups read the second one, whose switch is still
    // true.
    EXPECT_TRUE(ZkFunctionConfig::isDisplayWithFunctionID("3-1"));
}

// A well-formed file without its functions element is reported under that element's name. An empty
// or truncated file cannot be parsed at all and is reported as SysParam.
TEST_F(ZkRequirementsConfigTest, FunctionSwitchFileFaults) {
    struct Case {
        const char* xml;
        const char* name;
    } cases[] = {{"<sys><other/></sys>", "functions"}, {"", "SysParam"}, {"<sys><fun", "SysParam"}};
    for (const Case& c : cases) {
        // Without the reset the manager would not be created again and the new file would go
        // unread.
        ZkFunctionConfig::resetForTesting();
        writeEncodedBundleFile("sysparam.xml.encode", c.xml);
        try {
            ZkFunctionConfig::sharedManager();
            // Records the failure without leaving the test, so the remaining files are still
            // tried.
            ADD_FAILURE() << c.xml;
        } catch (const pf::Exception& e) {
            EXPECT_EQ(e.name(), c.name);
            EXPECT_EQ(e.reason(), "empty item");
        }
    }
}

}  // namespace
