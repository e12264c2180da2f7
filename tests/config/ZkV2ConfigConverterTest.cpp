/*
 * Tests how an old client's settings are carried into the current settings store at start-up. Each
 * test writes old keys to a file of their own or into data.plist, builds a converter with start(),
 * runs convert() and checks the outcome, the errors and the files on disk. The first fixture
 * answers stock code look-ups from a map through the main loop, under a manual clock; the second
 * sends them to a simulated server. Since start() drops the state in memory and loads it again,
 * calling it twice in a test acts as a restart. Old settings may go only after the new ones are
 * saved and no value or look-up has failed.
 */
#include "config/ZkV2ConfigConverter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ConfigFixture.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkSearchCodeInfo.h"
#include "support/ScopedManualClock.h"

namespace {

using Dictionary = pf::Value::Dictionary;
using Outcome = ZkV2ConfigConverter::Outcome;

// Builds one search hit. Type and code together form the stock key, so type 4353 with code 600000
// is later seen as "4353-600000".
std::shared_ptr<pf::Object> found(const std::string& code, int32_t type) {
    auto info = std::make_shared<ZkSearchCodeInfo>();
    info->setCode(code);
    info->setType(type);
    return info;
}

// The old client's settings as it left them: the host marker and the carried keys.
Dictionary oldSettings(Dictionary extra = {}) {
    Dictionary old = {{"sys-curhost", "10.0.0.1:8080"}, {"sys-other-old-key", "x"}};
    // An extra entry replaces a base entry with the same key.
    for (auto& [key, value] : extra) old[key] = value;
    return old;
}

class ZkV2ConfigConverterTest : public zktest::ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        ZkSysConfig::resetForTesting();
        ZkMessageCenter::resetForTesting();
    }
    void TearDown() override {
        // The hook outlives the test that set it, so it is cleared here too, in case a test
        // stopped before doing so itself.
        pf::files::setBeforeRenameHookForTesting({});
        ZkSysConfig::resetForTesting();
        ZkMessageCenter::resetForTesting();
        ConfigFixture::TearDown();
    }

    // A start of the client: the store read from the disk, a fresh converter whose look-ups are
    // answered from `answers` on a later pass of the main loop, as the network would.
    std::shared_ptr<ZkV2ConfigConverter> start() {
        // Whatever an earlier start() left only in memory is lost here, so a second start sees
        // just what was saved.
        ZkConfigration::resetForTesting();
        ZkSysConfig::resetForTesting();
        loaded();
        auto converter = ZkV2ConfigConverter::init();
        // The converter holds this callback itself, so a shared pointer in it would form a cycle
        // and keep the converter alive for good.
        std::weak_ptr<ZkV2ConfigConverter> weak = converter;
        converter->setLookUpForTesting([this, weak](const std::string& code) {
            // Noted before the check below, so look-ups that get no answer are listed as well.
            lookedUp.push_back(code);
            if (!answering) return;
            // A code missing from the map is answered with an empty result, which means "not
            // found" and still ends its look-up. Only answering = false leaves one open.
            ZkSearchResults results = answers.count(code) ? answers[code] : ZkSearchResults{};
            pf::RunLoop::main().post([weak, results] {
                if (auto c = weak.lock()) c->searchResultWithArray(results);
            });
        });
        return converter;
    }

    std::string oldFile() { return data.path("old-client.plist"); }
    void writeOldFile(const Dictionary& old) {
        ASSERT_TRUE(pf::plist::writeDictionary(oldFile(), old));
    }
    void writeSettingsFile(const Dictionary& settings) {
        ASSERT_TRUE(pf::plist::writeDictionary(data.path("data.plist"), settings));
    }
    Dictionary settingsOnDisk() {
        // A missing or unreadable file reads as an empty dictionary. Tests that expect a key to be
        // absent use count(), because operator[] would insert it.
        return pf::plist::readDictionary(data.path("data.plist")).value_or(Dictionary{});
    }
    static std::vector<std::string> myStockKeys() {
        std::vector<std::string> keys;
        // The keys keep the order of the stock list, so comparing them also checks where a stock
        // was added.
        for (const auto& entry : ZkSysConfig::myStocks())
            keys.push_back(ZkSysConfig::keyOfCodeInfo(*entry));
        return keys;
    }
    static bool mentions(const std::vector<std::string>& errors, const std::string& text) {
        for (const auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }

    // Time stands still unless a test advances it, so equal readings before and after convert()
    // prove that it did not wait.
    zktest::ScopedManualClock clock;
    std::map<std::string, ZkSearchResults> answers;
    std::vector<std::string> lookedUp;
    // Set to false to leave look-ups without a reply and make the converter run into its time
    // limit.
    bool answering = true;
};

// --- Carrying the values ------------------------------------------------------------------------

TEST_F(ZkV2ConfigConverterTest, AnOldSettingsFileIsCarriedOverAndRemoved) {
    // The stock list has a space before its last code, which must be trimmed before the look-up.
    // One traffic counter is a number and the other is text; together they must give 100 + 23 =
    // 123.
    writeOldFile(oldSettings({{"var-mobile-no", "13800138000"},
                              {"var-cert", "CERT-1"},
                              {"bus-stockcode", "600000,000002, 000001"},
                              {"sys-recvcounth", int64_t{100}},
                              {"sys-sentcounth", "23"}}));
    // Found once, not at all, twice: only the first is added.
    answers["600000"] = {found("600000", 4353)};
    answers["000001"] = {found("000001", 4609), found("000001", 4353)};

    auto converter = start();
    converter->convert();

    EXPECT_EQ(converter->outcome(), Outcome::Migrated);
    EXPECT_TRUE(converter->errors().empty());
    EXPECT_EQ(lookedUp, (std::vector<std::string>{"600000", "000002", "000001"}));
    EXPECT_EQ(converter->workingProcess(), 0);
    EXPECT_EQ(myStockKeys(), (std::vector<std::string>{"4353-600000"}));
    Dictionary disk = settingsOnDisk();
    EXPECT_EQ(disk["user-telephone"], pf::Value("13800138000"));
    EXPECT_EQ(disk["reg-certificate"], pf::Value("CERT-1"));
    EXPECT_EQ(disk["systemp-v2cert"], pf::Value("YES"));
    EXPECT_EQ(disk["traffic-history"], pf::Value("123"));
    EXPECT_EQ(disk["systemp-readv2config"], pf::Value("YES"));
    // Each saved stock is followed by a comma, so even a single entry ends with one.
    EXPECT_EQ(disk["my-stocks"], pf::Value("4353-600000,"));
    EXPECT_FALSE(pf::files::exists(oldFile()));
}

TEST_F(ZkV2ConfigConverterTest, ASecondStartDoesNothingEvenWithAnOldFilePresent) {
    writeOldFile(oldSettings({{"var-mobile-no", "13800138000"}}));
    start()->convert();
    ASSERT_FALSE(pf::files::exists(oldFile()));
    const Dictionary afterFirst = settingsOnDisk();

    // The second old file differs in its number and adds a stock code, so carrying anything from
    // it would show in the settings or in the look-ups.
    writeOldFile(oldSettings({{"var-mobile-no", "13900000000"}, {"bus-stockcode", "600000"}}));
    auto second = start();
    second->convert();

    EXPECT_EQ(second->outcome(), Outcome::AlreadyDone);
    EXPECT_TRUE(lookedUp.empty());
    EXPECT_TRUE(pf::files::exists(oldFile()));
    EXPECT_EQ(settingsOnDisk(), afterFirst);
}

TEST_F(ZkV2ConfigConverterTest, NoOldSettingsStillMarksTheSearchAsDone) {
    // This file holds a current key but no host marker, so it must not be taken for old settings.
    // Only the mark that the search was done may be added.
    writeSettingsFile({{"user-telephone", "13800138000"}});
    auto converter = start();
    converter->convert();

    EXPECT_EQ(converter->outcome(), Outcome::NothingFound);
    Dictionary disk = settingsOnDisk();
    EXPECT_EQ(disk["systemp-readv2config"], pf::Value("YES"));
    EXPECT_EQ(disk["user-telephone"], pf::Value("13800138000"));
    EXPECT_EQ(disk.count("traffic-history"), 0u);
}

// The older client's keys give way to the migrated values; whatever else the settings file holds
// stays as it was, this client's keys first of all, though nothing in them tells who wrote them.
TEST_F(ZkV2ConfigConverterTest, OldSettingsInTheSettingsFileGiveWayAndTheRestStays) {
    const Dictionary kept = {{"site-current", "127.0.0.1:1:2:3:4:Mine"},
                             {"last-server", "127.0.0.1:1:2:3:4:Mine"},
                             {"mark-id", "M-1"},
                             {"remember-account", "1"},
                             {"trade-account-secu", "普通交易-310001001"},
                             {"ssl-trust-file", "/home/me/roots.pem"},
                             {"sys-other-old-key", "x"}};
    Dictionary file = kept;
    // Of the keys merged in here, the host marker and "sys-hostset-lastchoice" must vanish without
    // a successor, while the number and the counter return under their current names.
    // "sys-other-old-key" is in both sets and stays.
    for (auto& [key, value] : oldSettings({{"var-mobile-no", "13800138000"},
                                           {"sys-hostset-lastchoice", "1"},
                                           {"sys-recvcounth", int64_t{3}}}))
        file[key] = value;
    writeSettingsFile(file);
    auto converter = start();
    converter->convert();

    EXPECT_EQ(converter->outcome(), Outcome::Migrated);
    Dictionary expected = kept;
    // None of these four keys is in the kept set, so insert() adds them all. The flag is expected
    // although no certificate was carried, and a received count of 3 without a sent count gives
    // "3".
    expected.insert({{"user-telephone", "13800138000"},
                     {"systemp-v2cert", "YES"},
                     {"traffic-history", "3"},
                     {"systemp-readv2config", "YES"}});
    EXPECT_EQ(settingsOnDisk(), expected);
    // The next start leaves it all alone.
    auto next = start();
    next->convert();
    EXPECT_EQ(next->outcome(), Outcome::AlreadyDone);
    EXPECT_EQ(settingsOnDisk(), expected);
}

// --- Soundness: order, bounded wait, malformed input ---------------------------------------------

TEST_F(ZkV2ConfigConverterTest, TheNewSettingsAreOnTheDiskBeforeTheOldFileGoes) {
    writeOldFile(oldSettings({{"var-mobile-no", "13800138000"}, {"bus-stockcode", "600000"}}));
    answers["600000"] = {found("600000", 4353)};
    std::vector<bool> oldFileThereAtWrite;
    // The hook runs before a written file is renamed into place, and returning true lets the write
    // go on. It is set after the old file was written, so it sees only the converter's own saves.
    pf::files::setBeforeRenameHookForTesting([&] {
        oldFileThereAtWrite.push_back(pf::files::exists(oldFile()));
        return true;
    });

    start()->convert();

    // Without a recorded write the loop below would check nothing and still pass.
    ASSERT_FALSE(oldFileThereAtWrite.empty());
    for (bool there : oldFileThereAtWrite) EXPECT_TRUE(there);
    EXPECT_FALSE(pf::files::exists(oldFile()));
    EXPECT_EQ(settingsOnDisk()["user-telephone"], pf::Value("13800138000"));
}

TEST_F(ZkV2ConfigConverterTest, AFailedSaveKeepsTheOldSettings) {
    const Dictionary old = oldSettings({{"var-mobile-no", "13800138000"}});
    struct Case {
        const char* name;
        bool inSettingsFile;
    } cases[] = {{"separate old file", false}, {"old settings file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed so that neither case finds what the one before it left.
        pf::files::remove(oldFile());
        pf::files::remove(data.path("data.plist"));
        if (c.inSettingsFile) {
            writeSettingsFile(old);
        } else {
            writeOldFile(old);
        }
        // Returning false makes each save fail. The hook must come after the set-up writes above,
        // which would fail too, and be cleared before the next case writes its own.
        pf::files::setBeforeRenameHookForTesting([] { return false; });
        auto converter = start();
        converter->convert();
        pf::files::setBeforeRenameHookForTesting({});

        EXPECT_EQ(converter->outcome(), Outcome::Kept);
        EXPECT_TRUE(mentions(converter->errors(), "could not be saved"));
        // The old settings must be unchanged wherever they were. In the second case that is
        // data.plist itself, so a failed save must not leave it half converted.
        const std::string path = c.inSettingsFile ? data.path("data.plist") : oldFile();
        EXPECT_EQ(pf::plist::readDictionary(path).value_or(Dictionary{}), old);
    }
}

TEST_F(ZkV2ConfigConverterTest, TheWaitForLookUpsIsBoundedOnTheClock) {
    writeOldFile(
        oldSettings({{"var-mobile-no", "13800138000"}, {"bus-stockcode", "600000,000001"}}));
    answering = false;
    auto converter = start();
    const double started = pf::monotonicNow();
    // Shared with the ticker thread, hence atomic.
    std::atomic<bool> done = false;
    // Small steps, each once the converter's wait has turned the main loop since the last, so
    // that a converter held up on a loaded machine never sees the clock run ahead of it.
    std::thread ticker([&] {
        while (!done) {
            // Held by a shared pointer because the posted task may run after the ticker has left
            // this round; a reference to a local would then dangle.
            auto turned = std::make_shared<std::atomic<bool>>(false);
            pf::RunLoop::main().post([turned] { *turned = true; });
            while (!*turned && !done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Checked again because convert() may have returned while the thread was waiting for
            // the loop to turn.
            if (!done) clock->advance(0.05);
        }
    });
    converter->convert();
    // Must be set before join(), or the ticker would never leave its loop.
    done = true;
    ticker.join();

    const double waited = pf::monotonicNow() - started;
    EXPECT_GE(waited, ZkV2ConfigConverter::kLookUpTimeOut);
    // The 30 seconds of slack equal 600 ticks of 0.05, so a few ticks too many do not fail the
    // test.
    EXPECT_LT(waited, ZkV2ConfigConverter::kLookUpTimeOut + 30);
    EXPECT_EQ(converter->outcome(), Outcome::Kept);
    EXPECT_TRUE(mentions(converter->errors(), "not all answered"));
    // The old file stays and the migration is not marked done, so the next start tries again.
    EXPECT_TRUE(pf::files::exists(oldFile()));
    EXPECT_EQ(settingsOnDisk().count("systemp-readv2config"), 0u);
    // The number does not depend on the look-ups, so it is saved even though the stocks are not.
    EXPECT_EQ(settingsOnDisk()["user-telephone"], pf::Value("13800138000"));
    // An answer after the wait gave up changes nothing.
    converter->searchResultWithArray({found("600000", 4353)});
    EXPECT_TRUE(ZkSysConfig::myStocks().empty());

    // With answers flowing again, 600000 is found and 000001 gets an empty result. Both count as
    // answered, so the outcome is Migrated with a single stock.
    answering = true;
    answers["600000"] = {found("600000", 4353)};
    auto next = start();
    next->convert();
    EXPECT_EQ(next->outcome(), Outcome::Migrated);
    EXPECT_EQ(myStockKeys(), (std::vector<std::string>{"4353-600000"}));
    EXPECT_FALSE(pf::files::exists(oldFile()));
}

TEST_F(ZkV2ConfigConverterTest, AStockValueWithoutCodesDoesNotWait) {
    for (const char* codes : {"", " , ,"}) {
        SCOPED_TRACE(codes);
        ZkConfigration::resetForTesting();
        // The case before has marked the migration as done in this file; left in place, it would
        // make the next start end as AlreadyDone.
        pf::files::remove(data.path("data.plist"));
        writeOldFile(oldSettings({{"bus-stockcode", codes}}));
        const double before = pf::monotonicNow();
        auto converter = start();
        converter->convert();
        // An exact comparison is right here, since the manual clock moves only when it is
        // advanced.
        EXPECT_EQ(pf::monotonicNow(), before);
        EXPECT_EQ(converter->outcome(), Outcome::Migrated);
        EXPECT_TRUE(lookedUp.empty());
    }
}

TEST_F(ZkV2ConfigConverterTest, AnUnreadablePropertyListIsReportedAndLeftAlone) {
    const std::string broken = data.path("broken.plist");
    // The list breaks off inside a key, so it cannot be parsed.
    ASSERT_TRUE(pf::files::writeAtomically(broken, std::string_view("<plist><dict><key>")));
    writeOldFile(oldSettings({{"var-mobile-no", "13800138000"}}));

    auto converter = start();
    converter->convert();

    // An unreadable file is reported but does not turn the outcome into Kept, unlike a bad value
    // inside a recognised old settings file.
    EXPECT_TRUE(mentions(converter->errors(), "\"broken.plist\" is not a readable settings file"));
    EXPECT_EQ(pf::files::readText(broken).value_or(""), "<plist><dict><key>");
    // The search goes on past it, in listing order.
    EXPECT_EQ(converter->outcome(), Outcome::Migrated);
    EXPECT_EQ(settingsOnDisk()["user-telephone"], pf::Value("13800138000"));
}

// The copies the settings reader kept aside were said when they were made, and are no old
// settings to look at.
TEST_F(ZkV2ConfigConverterTest, TheDamagedCopiesKeptAsideAreNotLookedAt) {
    for (const char* name : {"data.plist.damaged", "data.plist.damaged-2"})
        ASSERT_TRUE(pf::files::writeAtomically(data.path(name), std::string_view("<plist><dict>")));
    writeOldFile(oldSettings({{"var-mobile-no", "13800138000"}}));

    auto converter = start();
    converter->convert();

    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(converter->errors().empty()) << converter->errors().front();
    EXPECT_EQ(converter->outcome(), Outcome::Migrated);
}

TEST_F(ZkV2ConfigConverterTest, OldValuesOfTheWrongKindAreReportedAndKept) {
    // Each case spoils one value and names a good one that must still arrive. With the received
    // counter an array, only the sent count of 5 is left, so the traffic is "5".
    struct Case {
        const char* key;
        pf::Value value;
        const char* carriedKey;  // what still arrives from the good values
        const char* carriedValue;
    } cases[] = {
        {"var-mobile-no", pf::Value(Dictionary{{"a", "b"}}), "reg-certificate", "CERT-1"},
        {"var-cert", pf::Value(pf::Value::Array{"x"}), "user-telephone", "13800138000"},
        {"bus-stockcode", pf::Value(true), "user-telephone", "13800138000"},
        {"sys-recvcounth", pf::Value(pf::Value::Array{}), "traffic-history", "5"},
    };
    for (const auto& c : cases) {
        for (bool inSettingsFile : {false, true}) {
            SCOPED_TRACE(std::string(c.key) + (inSettingsFile ? " in the settings file" : ""));
            pf::files::remove(oldFile());
            pf::files::remove(data.path("data.plist"));
            Dictionary old = oldSettings({{"var-mobile-no", "13800138000"},
                                          {"var-cert", "CERT-1"},
                                          {"sys-sentcounth", int64_t{5}}});
            // Overwrites the good value or adds the key, and leaves the other old values as they
            // were.
            old[c.key] = c.value;
            if (inSettingsFile) {
                writeSettingsFile(old);
            } else {
                writeOldFile(old);
            }
            auto converter = start();
            converter->convert();

            EXPECT_EQ(converter->outcome(), Outcome::Kept);
            EXPECT_TRUE(mentions(converter->errors(), std::string("\"") + c.key + "\""));
            Dictionary disk = settingsOnDisk();
            EXPECT_EQ(disk[c.carriedKey], pf::Value(c.carriedValue));
            // The migration is marked done although the outcome is Kept. An unanswered or failed
            // look-up leaves the mark unset instead, so that the next start tries again.
            EXPECT_EQ(disk["systemp-readv2config"], pf::Value("YES"));
            if (inSettingsFile) {
                // In the settings file only the bad value has to remain under its old key, while a
                // separate old file must stay complete.
                EXPECT_EQ(disk[c.key], c.value);
            } else {
                EXPECT_EQ(pf::plist::readDictionary(oldFile()).value_or(Dictionary{}), old);
            }
        }
    }
}

// --- With the code search against the simulator
// ---------------------------------------------------

class ZkV2ConfigConverterOnLoopbackTest : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        pf::files::setBundleDir(dir.path("bundle"));
        ZkSysConfig::resetForTesting();
        // The simulator's own code query is taken out before on() replaces it, so the wrapper can
        // still pass queries on to it.
        auto codeQuery = server->registry().find(kAccessService, kCodeQuery);
        ASSERT_TRUE(codeQuery.has_value());
        server->registry().on(kAccessService, kCodeQuery,
                              [this, codeQuery = *codeQuery](const sim::Request& r) {
                                  seen.add(r);
                                  // exchange() reads and clears the flag in one step, so just one
                                  // query is refused each time a test sets it. The query was noted
                                  // above, so refused ones are listed too.
                                  if (refuseFirst.exchange(false))
                                      return sim::Answer::envelopeError(-1, "服务忙");
                                  return codeQuery(r);
                              });
        ASSERT_TRUE(ZkNetworkController::connectTCP());
    }
    void TearDown() override {
        ZkSysConfig::resetForTesting();
        ControllerFixture::TearDown();
        pf::files::setBundleDir("");
    }

    // Restarts the client's state as in the fixture above, but puts nothing in place of the
    // look-up, so codes go through the real search over the open connection.
    std::shared_ptr<ZkV2ConfigConverter> start() {
        ZkConfigration::resetForTesting();
        ZkConfigration::sharedManager()->loadConfigData();
        ZkSysConfig::resetForTesting();
        return ZkV2ConfigConverter::init();
    }
    std::string oldFile() { return pf::files::join(pf::files::dataDir(), "old-client.plist"); }
    std::vector<std::string> queriedCodes() {
        std::vector<std::string> codes;
        for (auto& r : seen.all()) {
            r.table->locateRow(1);
            codes.push_back(r.table->getString("code"));
        }
        return codes;
    }
    static std::vector<std::string> myStockKeys() {
        std::vector<std::string> keys;
        for (const auto& entry : ZkSysConfig::myStocks())
            keys.push_back(ZkSysConfig::keyOfCodeInfo(*entry));
        return keys;
    }

    static constexpr int32_t kAccessService = 104;
    static constexpr int32_t kCodeQuery = 200;
    // Set by the test and cleared in the service handler, hence atomic.
    std::atomic<bool> refuseFirst = false;
};

TEST_F(ZkV2ConfigConverterOnLoopbackTest, OldCodesAreLookedUpOneAfterAnother) {
    // One security, none, several (every Shanghai share starting "6000").
    ASSERT_TRUE(pf::plist::writeDictionary(oldFile(),
                                           oldSettings({{"bus-stockcode", "600000,999999,6000"}})));
    // Only 600000 has exactly one match. 999999 has none and 6000 has several, so neither is
    // added, and neither counts as a failure.
    auto converter = start();
    converter->convert();

    EXPECT_EQ(converter->outcome(), Outcome::Migrated)
        << ::testing::PrintToString(converter->errors());
    EXPECT_EQ(queriedCodes(), (std::vector<std::string>{"600000", "999999", "6000"}));
    EXPECT_EQ(myStockKeys(), (std::vector<std::string>{"4353-600000"}));
    EXPECT_FALSE(pf::files::exists(oldFile()));
}

TEST_F(ZkV2ConfigConverterOnLoopbackTest, AFailedCodeQueryIsNotTakenAsNotFound) {
    const Dictionary old = oldSettings({{"bus-stockcode", "600000,000001"}});
    ASSERT_TRUE(pf::plist::writeDictionary(oldFile(), old));
    // The refusal hits the first code, 600000. The look-up of 000001 must still go ahead, which
    // leaves one error and one stock.
    refuseFirst = true;
    auto converter = start();
    converter->convert();

    EXPECT_EQ(converter->outcome(), Outcome::Kept);
    ASSERT_EQ(converter->errors().size(), 1u);
    EXPECT_NE(converter->errors()[0].find("look-up of \"600000\" failed"), std::string::npos)
        << converter->errors()[0];
    EXPECT_EQ(myStockKeys(), (std::vector<std::string>{"4609-000001"}));
    EXPECT_EQ(pf::plist::readDictionary(oldFile()).value_or(Dictionary{}), old);
    // The mark must stay unset, or the next start would end as AlreadyDone and 600000 would never
    // be added.
    EXPECT_FALSE(ZkConfigration::readConfigWithKey("systemp-readv2config").has_value());

    // The next start carries the rest.
    auto next = start();
    next->convert();
    EXPECT_EQ(next->outcome(), Outcome::Migrated);
    EXPECT_EQ(myStockKeys(), (std::vector<std::string>{"4609-000001", "4353-600000"}));
}

// A first run cut short by a refused look-up carries the registration and the traffic; by the
// second run the client has used the flag, the user has registered another number, traffic has
// been counted and the certificate has gone. Wherever the old settings were, the second run keeps
// every newer value, fills only what is unset and leaves the client's other values alone.
TEST_F(ZkV2ConfigConverterOnLoopbackTest, ALaterRunFillsOnlyUnsetKeysAndKeepsNewerValues) {
    const Dictionary old = oldSettings({{"var-mobile-no", "13800138000"},
                                        {"var-cert", "CERT-1"},
                                        {"bus-stockcode", "600000,000001"},
                                        {"sys-recvcounth", int64_t{100}},
                                        {"sys-sentcounth", int64_t{23}}});
    for (bool inSettingsFile : {false, true}) {
        SCOPED_TRACE(inSettingsFile ? "old settings in the settings file"
                                    : "in a file of their own");
        const std::string settingsFile = pf::files::join(pf::files::dataDir(), "data.plist");
        const std::string aside =
            pf::files::join(pf::files::dataDir(), ZkV2ConfigConverter::kAsideFileName);
        // The first case leaves a data.plist marked as migrated, which would make the second case
        // stop before doing any work.
        for (const auto& path : {settingsFile, oldFile(), aside}) pf::files::remove(path);
        ASSERT_TRUE(pf::plist::writeDictionary(inSettingsFile ? settingsFile : oldFile(), old));

        refuseFirst = true;
        auto first = start();
        first->convert();
        ASSERT_EQ(first->outcome(), Outcome::Kept);
        // Keys may be written with underscores or hyphens here: user_telephone reads the entry
        // stored on disk as "user-telephone".
        EXPECT_EQ(ZkConfigration::readConfigTextWithKey("user_telephone"), "13800138000");
        EXPECT_EQ(ZkConfigration::readConfigTextWithKey("traffic_history"), "123");

        ZkConfigration::writeConfigWithKey_WithValue("systemp-v2cert", "NO");
        ZkConfigration::writeConfigWithKey_WithValue("user_telephone", "13900139000");
        ZkConfigration::writeConfigWithKey_WithValue("traffic_history", "500");
        ZkConfigration::writeConfigWithKey_WithValue("last_browse", "4353-600036,");
        auto store = ZkConfigration::sharedManager();
        // This is a copy, so the erased key is gone from the store only once setFileConfDic() puts
        // the copy back.
        auto layer = store->fileConfDic();
        layer.erase("reg-certificate");
        store->setFileConfDic(std::move(layer));
        // Saved explicitly, because the next start() reads the settings from disk again.
        ASSERT_TRUE(store->saveFileDic());

        auto second = start();
        second->convert();
        EXPECT_EQ(second->outcome(), Outcome::Migrated)
            << ::testing::PrintToString(second->errors());
        Dictionary disk = pf::plist::readDictionary(settingsFile).value_or(Dictionary{});
        EXPECT_EQ(disk["user-telephone"], pf::Value("13900139000"));
        // The old counters must not be added a second time: 500 stays 500 and does not become 623.
        EXPECT_EQ(disk["traffic-history"], pf::Value("500"));
        EXPECT_EQ(disk["systemp-v2cert"], pf::Value("NO"));
        // The certificate was erased after the first run, so it counts as unset and is filled from
        // the old settings, which were kept.
        EXPECT_EQ(disk["reg-certificate"], pf::Value("CERT-1"));
        EXPECT_EQ(disk["last-browse"], pf::Value("4353-600036,"));
        EXPECT_EQ(disk["systemp-readv2config"], pf::Value("YES"));
        // The old keys must be gone from the settings file in both cases, including the one where
        // they were stored there.
        EXPECT_EQ(disk.count("sys-curhost"), 0u);
        EXPECT_EQ(disk.count("var-mobile-no"), 0u);
        EXPECT_EQ(myStockKeys(), (std::vector<std::string>{"4609-000001", "4353-600000"}));
        EXPECT_FALSE(pf::files::exists(oldFile()));
        EXPECT_FALSE(pf::files::exists(aside));
    }
}

TEST_F(ZkV2ConfigConverterOnLoopbackTest, WithoutAConnectionNothingIsLostAndNothingWaits) {
    const Dictionary old = oldSettings({{"bus-stockcode", "600000,000001"}});
    ASSERT_TRUE(pf::plist::writeDictionary(oldFile(), old));
    // SetUp has opened the connection, so it is closed here before the converter starts.
    ZkNetworkController::terminateTCP();
    const double before = pf::monotonicNow();
    auto converter = start();
    converter->convert();

    EXPECT_EQ(pf::monotonicNow(), before);
    EXPECT_EQ(converter->outcome(), Outcome::Kept);
    // One error for each of the two codes: the second look-up is still attempted after the first
    // fails.
    EXPECT_EQ(converter->errors().size(), 2u);
    EXPECT_TRUE(ZkSysConfig::myStocks().empty());
    EXPECT_EQ(pf::plist::readDictionary(oldFile()).value_or(Dictionary{}), old);
}

}  // namespace
