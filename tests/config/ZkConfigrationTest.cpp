/*
 * Exercises the layered configuration store: run-time memory, the settings file in the data
 * directory, the product settings and the information list of the bundle. A read asks the layers
 * in turn and takes the first that holds the key, while some keys are tied to one holder whatever
 * the others contain. Writes change memory, and saveFileDic or storeConfigData puts the file layer
 * on disk. The manager is shared by the whole process, so tests call resetForTesting and then
 * loaded() to play a new start of the program.
 */
#include "config/ZkConfigration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

#include "config/ConfigFixture.h"
#include "config/ZkStockTableConfig.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using pf::Value;
using Dict = Value::Dictionary;

class ZkConfigrationTest : public zktest::ConfigFixture {};

std::optional<std::string> text(std::string_view key) {
    return ZkConfigration::readConfigTextWithKey(key);
}

TEST_F(ZkConfigrationTest, LayersAnswerInOrderAndTheFirstHolderWinsEvenWhenEmpty) {
    writeInfoList({{"only-info", "info"}, {"shared", "info"}, {"sys-productkey", "ZKPT"}});
    auto store = loaded();
    // Replaces the product layer in memory, which spares the test an encoded product file.
    store->setPvConfDic({{"shared", "product"}, {"in-product", "product"}});
    ZkConfigration::writeConfigWithKey_WithValue("shared", "file");
    ZkConfigration::writeConfigWithKey_WithValue("hidden", "file value");
    // An empty string is still a held value: it hides "file value" below it instead of letting the
    // lookup go on.
    ZkConfigration::writeRtMemoryWithKey_WithValue("hidden", "");
    ZkConfigration::writeConfigWithKey_WithValue("user_telephone", "13800000000");
    // This key is answered by the client itself, so the written "9.9" must not show up in either
    // spelling below.
    ZkConfigration::writeConfigWithKey_WithValue("sys_clientver", "9.9");

    // Underscore and hyphen spellings name the same key. For example "only_info" finds the
    // "only-info" entry of the information list, and the telephone written with an underscore is
    // found with a hyphen.
    struct Case {
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"only-info", "info"},
        {"only_info", "info"},
        {"shared", "file"},
        {"in-product", "product"},
        {"hidden", ""},
        {"user-telephone", "13800000000"},
        {"user_telephone", "13800000000"},
        {"sys-clientver", "5.3.4.16"},
        {"sys_clientver", "5.3.4.16"},
        {"nowhere", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.key), c.expected) << c.key;
    EXPECT_EQ(store->sysProductKey(), "ZKPT");

    // Taken out of the run-time layer, the key is answered by the file again.
    ZkConfigration::removeRtMemoryWithKey("hidden");
    EXPECT_EQ(text("hidden"), "file value");
}

TEST_F(ZkConfigrationTest, AMissingValueLeavesTheOldOne) {
    loaded();
    ZkConfigration::writeConfigWithKey_WithValue("k", "old");
    ZkConfigration::writeConfigWithKey_WithValue("k", Value());
    // A null stored in the run-time layer would hide the file's "old", so this write has to be
    // ignored just like the one above.
    ZkConfigration::writeRtMemoryWithKey_WithValue("k", Value());
    EXPECT_EQ(text("k"), "old");
}

TEST_F(ZkConfigrationTest, SettingsFileNameAndProductKeyDefaults) {
    // The settings file keeps the last part of the configured path, so "conf/user.plist" becomes
    // "user.plist" in the data directory. The product key comes from the information list, then
    // from the product settings, then from the built-in "KRVN". An empty entry counts as missing
    // in both, which is why the third case ends at "data.plist" and "PVKY".
    struct Case {
        Dict info;
        std::string product;  // the product settings, or none when empty
        std::string fileName;
        std::string productKey;
    } cases[] = {
        {{}, "", "data.plist", "KRVN"},
        {{{"sys-config", "conf/user.plist"}}, "", "user.plist", "KRVN"},
        {{{"sys-config", ""}, {"sys-productkey", ""}},
         "\"sys-productkey\" = \"PVKY\";",
         "data.plist",
         "PVKY"},
        {{{"sys-productkey", "INFO"}}, "\"sys-productkey\" = \"PVKY\";", "data.plist", "INFO"},
    };
    for (const Case& c : cases) {
        ZkConfigration::resetForTesting();
        // Keeps a case without product settings from reading the file that an earlier case wrote.
        pf::files::remove(bundle.path("PV-info.plist.encode"));
        writeInfoList(c.info);
        if (!c.product.empty()) writeEncodedBundleFile("PV-info.plist.encode", c.product);
        auto store = loaded();
        EXPECT_EQ(store->settingsFilePath(), data.path(c.fileName)) << c.productKey;
        EXPECT_EQ(store->sysProductKey(), c.productKey);
    }
}

// The product file is written in the stored (hyphen) form of its keys.
TEST_F(ZkConfigrationTest, ProductSettingsAreDecodedUnlessTheInformationListSaysNo) {
    // No sysfile-encode setting is written for this part, so it shows that decoding is on by
    // default.
    writeEncodedBundleFile("PV-info.plist.encode", "\"splash-out-time\" = \"8\";\n");
    loaded();
    EXPECT_EQ(text("splash_out_time"), "8");

    // Stored plain: with decoding off it is read as it is.
    writeBundleFile("PV-info.plist.encode", "\"splash-out-time\" = \"5\";\n");
    struct Case {
        Value setting;
        // Text "NO" and "0" and a boolean false turn decoding off. With "YES" or an empty setting
        // the plain text goes to the decoder, which cannot read it, so the key has no value.
        std::optional<std::string> expected;
    } cases[] = {{"NO", "5"}, {"0", "5"}, {false, "5"}, {"YES", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) {
        ZkConfigration::resetForTesting();
        writeInfoList({{"sysfile-encode", c.setting}});
        loaded();
        EXPECT_EQ(text("splash_out_time"), c.expected) << c.setting;
    }
}

// The bundle's keys answer from the bundle, the running client's from memory, whatever the
// settings file or a writer holds; a settings file that holds one has it dropped at load, said,
// and the next save writes the file without it.
TEST_F(ZkConfigrationTest, KeysOfTheBundleAndOfTheRunningClientAnswerOnlyFromTheirHolder) {
    writeInfoList({{"sysfile-encode", "true"}, {"sys-productkey", "KRVN"}});
    // The first six entries belong to the bundle or to the running client and must be dropped at
    // load. The last, site-current, is an ordinary setting and has to survive the load and the
    // save.
    ASSERT_TRUE(pf::plist::writeDictionary(data.path("data.plist"),
                                           Dict{{"sysfile-encode", "false"},
                                                {"hybrid-data-key", "planted"},
                                                {"Trade-Token-Key", "planted-token"},
                                                {"sys-zk-accountLogining", ""},
                                                {"sys-tcp-connectTried", "YES"},
                                                {"sys-account-of-310001001", "x"},
                                                {"site-current", "127.0.0.1:1:2:3:4:Mine"}}));
    // The capture has to enclose loaded(), because the dropped keys are reported while the file is
    // being read.
    testing::internal::CaptureStderr();
    auto store = loaded();
    const std::string said = testing::internal::GetCapturedStderr();
    store->setPvConfDic({{"hybrid-data-key", "shipped"}});

    struct Case {
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"sysfile_encode", "true"},
        {"hybrid_data_key", "shipped"},
        {"Trade_Token_Key", std::nullopt},
        {"sys-zk-accountLogining", std::nullopt},
        {"sys-tcp-connectTried", std::nullopt},
        {"site_current", "127.0.0.1:1:2:3:4:Mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(text(c.key), c.expected);
    }
    // These names use the stored hyphen form, since that is how the file layer holds its keys and
    // how the message quotes them.
    for (const char* key :
         {"sysfile-encode", "hybrid-data-key", "Trade-Token-Key", "sys-zk-accountLogining",
          "sys-tcp-connectTried", "sys-account-of-310001001"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store->fileConfDic().count(key), 0u);
        const std::string line = std::string("the setting \"") + key + "\" in ";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        // The first and the last match at the same place mean that the key was reported exactly
        // once.
        EXPECT_EQ(said.find(line), said.rfind(line)) << said;
    }
    EXPECT_EQ(said.find("site-current"), std::string::npos) << said;

    // Writers of the settings file and of the temporary layer cannot put them back; the run-time
    // layer holds the running client's.
    ZkConfigration::writeConfigWithKey_WithValue("sysfile_encode", "false");
    ZkConfigration::writeRtMemoryWithKey_WithValue("sysfile_encode", "false");
    ZkConfigration::writeConfigWithKey_WithValue("Trade_Token_Key", "file-token");
    ZkConfigration::writeTempMemoryWithKey_WithValue("Trade_Token_Key", "temp-token");
    EXPECT_EQ(text("sysfile_encode"), "true");
    EXPECT_EQ(text("Trade_Token_Key"), std::nullopt);
    ZkConfigration::writeRtMemoryWithKey_WithValue("Trade_Token_Key", "session-token");
    // The refused file and temporary writes left no trace above, so this value can come from the
    // run-time write alone.
    EXPECT_EQ(text("Trade_Token_Key"), "session-token");
    ASSERT_TRUE(store->storeConfigData());
    auto saved = pf::plist::readDictionary(data.path("data.plist"));
    ASSERT_TRUE(saved);
    // Neither the refused writes nor the session token held in run-time memory may reach the disk.
    EXPECT_EQ(*saved, (Dict{{"site-current", "127.0.0.1:1:2:3:4:Mine"}}));

    // The next start has nothing to say.
    ZkConfigration::resetForTesting();
    testing::internal::CaptureStderr();
    loaded();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ZkConfigrationTest, AMalformedProductFileOrSettingsFileGivesAnEmptyLayer) {
    writeBundleFile("PV-info.plist.encode", "not=in+the*encoding");
    // Puts a key beside the product file, so that the failure comes from the text: its 19
    // characters are not a multiple of four, which the encoding requires.
    ASSERT_TRUE(pf::files::writeAtomically(bundle.path(ZkURLUtil::kResourceKeyFileName),
                                           std::string_view(key)));
    ASSERT_TRUE(
        pf::files::writeAtomically(data.path("data.plist"), std::string_view("<plist><di")));
    auto store = loaded();
    EXPECT_TRUE(store->pvConfDic().empty());
    EXPECT_TRUE(store->fileConfDic().empty());
}

TEST_F(ZkConfigrationTest, SavingWritesTheHyphenFormPrivatelyAndLogsTheOutcome) {
    auto store = loaded();
    ZkConfigration::writeConfigWithKey_WithValue("my_stocks", "600000");
    // Run-time values live as long as the process: this one is absent from the saved file and gone
    // after the reset below.
    ZkConfigration::writeRtMemoryWithKey_WithValue("not-saved", "x");
    ASSERT_TRUE(store->saveFileDic());

    auto saved = pf::plist::readDictionary(data.path("data.plist"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (Dict{{"my-stocks", "600000"}}));
    struct stat info {};
    ASSERT_EQ(::stat(data.path("data.plist").c_str(), &info), 0);
    // The mask leaves out the file type bits of st_mode; 0600 lets the owner alone read and write
    // the settings.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The log goes beside the settings, never into the bundle.
    EXPECT_EQ(store->saveLogPath(), data.path("log_info.plist"));
    EXPECT_FALSE(pf::files::exists(bundle.path("log_info.plist")));
    auto log = pf::plist::readDictionary(data.path("log_info.plist"));
    ASSERT_TRUE(log);
    EXPECT_EQ(*log, (Dict{{"信息", "文件保存成功"}, {"文件保存路径", data.path("data.plist")}}));

    // A fresh process reads it back.
    ZkConfigration::resetForTesting();
    loaded();
    EXPECT_EQ(text("my_stocks"), "600000");
    EXPECT_EQ(text("not-saved"), std::nullopt);
}

TEST_F(ZkConfigrationTest, AFailedSaveIsLoggedBesideTheSettings) {
    writeInfoList({{"sys-config", "settings.plist"}});
    auto store = loaded();
    ZkConfigration::writeConfigWithKey_WithValue("k", "v");
    // A folder where the settings file should be makes the write fail.
    ASSERT_TRUE(pf::files::makeDirectories(data.path("settings.plist")));

    EXPECT_FALSE(store->storeConfigData());
    EXPECT_FALSE(pf::files::exists(bundle.path("log_info.plist")));
    EXPECT_EQ(store->saveLogPath(), data.path("log_info.plist"));
    auto log = pf::plist::readDictionary(data.path("log_info.plist"));
    ASSERT_TRUE(log);
    // The log names the method that failed and the path it tried, which the log of a successful
    // save words differently.
    EXPECT_EQ(*log, (Dict{{"信息", "文件保存失败"},
                          {"出错时机", "执行storeConfigData时失败"},
                          {"路径", data.path("settings.plist")}}));
    EXPECT_EQ(text("k"), "v");  // nothing is lost in memory
}

TEST_F(ZkConfigrationTest, ADamagedSettingsFileIsKeptAsideAndTheNextSaveLosesNothing) {
    writeInfoList({{"site-current", "shipped"}});
    // The text stops in the middle of the opening tag of the value, as a write that was cut short
    // would leave it.
    const std::string cut = "<?xml version=\"1.0\"?><plist><dict><key>site-current</key><str";
    ASSERT_TRUE(pf::files::writeAtomically(data.path("data.plist"), cut));
    testing::internal::CaptureStderr();
    auto store = loaded();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(data.path("data.plist.damaged")), std::string::npos) << said;
    // The shipped layers answer.
    EXPECT_TRUE(store->fileConfDic().empty());
    // The empty file layer lets the lookup go on to the information list, so the client still
    // starts with the shipped site.
    EXPECT_EQ(text("site_current"), "shipped");

    ZkConfigration::writeConfigWithKey_WithValue("k", "v");
    ASSERT_TRUE(store->saveFileDic());
    // The copy must hold the damaged bytes unchanged even after a new data.plist has been written,
    // so that the old settings can still be recovered by hand.
    EXPECT_EQ(pf::files::readText(data.path("data.plist.damaged")), cut);
    EXPECT_EQ(pf::plist::readDictionary(data.path("data.plist")), (Dict{{"k", "v"}}));
}

TEST_F(ZkConfigrationTest, StoringMergesTheTemporaryLayerIntoTheFile) {
    auto store = loaded();
    // Temporary values reach the disk through storeConfigData, which merges them into the file
    // layer under the hyphen form of the key. The temporary layer itself keeps its entry, as the
    // size below shows.
    ZkConfigration::writeTempMemoryWithKey_WithValue("temp_only", "t");
    ASSERT_TRUE(store->storeConfigData());
    auto saved = pf::plist::readDictionary(data.path("data.plist"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->at("temp-only"), Value("t"));
    EXPECT_EQ(store->tempConfDic().size(), 1u);
    EXPECT_EQ(store->cssProc(), nullptr);  // dropped until the foreground
}

TEST_F(ZkConfigrationTest, ServerItemsMergeByIdentity) {
    auto item = [](const char* id, const char* type, const char* name) {
        Dict d{{"id", id}, {"name", name}};
        if (type) d["type"] = type;
        return Value(d);
    };
    // Two items are the same when id and type agree, joined by "&". A missing type leaves the part
    // after "&" empty, so "3&" is a key of its own.
    EXPECT_EQ(ZkConfigration::configKeyForDic({{"id", "1-21"}, {"type", "a"}}), "1-21&a");
    EXPECT_EQ(ZkConfigration::configKeyForDic({{"id", "3"}}), "3&");

    loaded();
    ZkConfigration::writeConfigWithKey_WithValue(
        "localRequireParam", Value::Array{item("1", "x", "A'"), item("3", nullptr, "C")});
    // An update without items is no order to clear the list: both local items stay.
    ZkConfigration::updateLocalConfig_forKey({}, "localRequireParam");
    EXPECT_EQ(ZkConfigration::readConfigWithKey("localRequireParam")->size(), 2u);

    // The item "1&x" replaces the local one, turning "A'" into "A", while "2&x" is new and gets
    // added. The local "3&" is not in the update and stays, which gives three items.
    ZkConfigration::updateLocalConfig_forKey({item("1", "x", "A"), item("2", "x", "B")},
                                             "localRequireParam");
    auto merged = ZkConfigration::readConfigWithKey("localRequireParam");
    ASSERT_TRUE(merged);
    std::vector<std::string> names;
    for (const Value& v : merged->asArray()) names.push_back(v.get("name").asText());
    // Sorted because the test fixes which items remain, not the order they are merged in.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ZkConfigrationTest, WorkerThreadsReadAndWriteWhileTheMainThreadReads) {
    // Loading before the threads start keeps the first creation of the manager out of the race.
    loaded();
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                ZkConfigration::writeRtMemoryWithKey_WithValue("k" + std::to_string(t), i);
                // The four workers meet on this key while the main thread takes the whole file
                // layer. The loops check no values; a missing lock would show as a crash or in a
                // thread checker.
                ZkConfigration::writeConfigWithKey_WithValue("shared", i);
                (void)ZkConfigration::readConfigWithKey("shared");
            }
        });
    }
    for (int i = 0; i < 500; ++i) (void)ZkConfigration::sharedManager()->fileConfDic();
    for (auto& w : workers) w.join();
    // Worker 3 is the sole writer of "k3", so its last number, 499, must be there once the threads
    // are joined.
    EXPECT_EQ(ZkConfigration::readConfigWithKey("k3")->asInteger(), 499);
}

TEST_F(ZkConfigrationTest, StockTableConfigHoldsTheLastChoicePerPage) {
    auto config = ZkConfigration::sharedManager()->stockTableConfig();
    ASSERT_TRUE(config);
    // A page without a choice holds nothing, as opposed to an empty list. Setting the future page
    // must leave the others in that state, as hkItems shows at the end.
    EXPECT_FALSE(config->rankItems());
    auto row = ZkChoiceItem::initWithCaption_value("沪A", "1");
    config->setFutureItems(std::vector{row});
    ASSERT_TRUE(config->futureItems());
    EXPECT_EQ(config->futureItems()->front(), row);
    EXPECT_FALSE(config->hkItems());
}

TEST(ZkChoiceItemTest, ShortCaptionDefaultsToTheCaption) {
    auto plain = ZkChoiceItem::initWithCaption_value("上海A股", "SH");
    EXPECT_EQ(plain->miniCaption(), "上海A股");
    // An empty short caption is treated like a missing one and falls back to the full caption.
    auto empty = ZkChoiceItem::initWithCaption_miniCaption_value("上海A股", "", "SH");
    EXPECT_EQ(empty->miniCaption(), "上海A股");
    auto shortOne = ZkChoiceItem::initWithCaption_miniCaption_value("上海A股", "沪A", "SH");
    EXPECT_EQ(shortOne->miniCaption(), "沪A");
    // The value becomes the key, and the two captions are joined with "-" into the text.
    EXPECT_EQ(shortOne->itemToDictionary(), (Dict{{"SH", "上海A股-沪A"}}));
}

}  // namespace
