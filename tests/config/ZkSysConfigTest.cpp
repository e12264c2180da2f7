/*
 * Exercises the application-wide state behind ZkSysConfig's static functions: the user's own and
 * browsed securities, sectors, keypads, sites, registration and accounts. The lists start as text
 * in ZkConfigration, are parsed into memory when loaded, and go back as text, at once when a
 * security is added to or deleted from the own list and otherwise on a save call. ZkSysConfig,
 * ZkConfigration and ZkMessageCenter all outlive a single test, so the fixture resets them around
 * each one. A test that changes a stored text after it was loaded must reset the loaded copy to
 * see the change.
 */
#include "config/ZkSysConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "config/ZkConfigration.h"
#include "frame/ZkMessageCenter.h"
#include "markets/ZkBlockModel.h"
#include "net/PacketWire.h"
#include "net/ZkNetEvent.h"
#include "net/ZkPacketShape.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "quote/ZkCodeInfo.h"
#include "support/MessageRecorder.h"
#include "support/Pixels.h"
#include "trade/frame/ZkAccountInfo.h"
#include "widgets/ZkKeyboardView.h"

namespace {

using CodeList = ZkSysConfig::CodeList;

// The types are written in decimal in most tests: 4352 is 0x1100 and 4608 is 0x1200.
std::shared_ptr<ZkCodeInfo> code(const std::string& text, int32_t type) {
    return ZkCodeInfo::initWithCode_AndType(text, type);
}

// "type-code" of each entry, in order.
std::vector<std::string> keysOf(const CodeList& list) {
    std::vector<std::string> keys;
    // The key is built from the parsed entry, not from the stored text, so it can differ from what
    // was written: 65535-X comes out as -1-X. Entries must not be null here.
    for (const auto& entry : list) keys.push_back(ZkSysConfig::keyOfCodeInfo(*entry));
    return keys;
}

// Records the numbered messages it receives.
using Recorder = zktest::MessageRecorder;

// Adds to the settings fixture a clean ZkSysConfig and message centre, and short ways to write a
// setting, read it back, read the saved file and record messages.
class ZkSysConfigTest : public zktest::ConfigFixture {
protected:
    // The base goes first, so that the settings are set up before the objects that read them are
    // cleared.
    void SetUp() override {
        ConfigFixture::SetUp();
        ZkSysConfig::resetForTesting();
        ZkMessageCenter::resetForTesting();
    }
    // The reverse of SetUp: loaded lists and listeners are dropped while the base fixture still
    // stands.
    void TearDown() override {
        ZkSysConfig::resetForTesting();
        ZkMessageCenter::resetForTesting();
        ConfigFixture::TearDown();
    }

    // Writes to the settings in memory and creates no file, which the tests that look for a
    // missing file depend on. A list that ZkSysConfig has already loaded stays as it was.
    static void store(const char* key, pf::Value value) {
        ZkConfigration::writeConfigWithKey_WithValue(key, value);
    }
    // The marker sets a key that was never stored apart from one that holds the empty text.
    static std::string stored(const char* key) {
        return ZkConfigration::readConfigTextWithKey(key).value_or("<none>");
    }
    // The settings file as written to disk.
    pf::Value::Dictionary savedFile() {
        // A missing or unreadable file gives an empty dictionary. The keys in the file are in the
        // encoded spelling, so my_stocks must be looked up as my-stocks.
        return pf::plist::readDictionary(ZkConfigration::sharedManager()->settingsFilePath())
            .value_or(pf::Value::Dictionary{});
    }
    // Has to be called before the action under test, as the recorder hears only what is sent after
    // it is registered.
    std::shared_ptr<Recorder> listen(uint32_t number) {
        auto recorder = std::make_shared<Recorder>();
        ZkMessageCenter::registerListener_withEvent(recorder, number);
        return recorder;
    }
};

// --- Stored texts --------------------------------------------------------------------------------

TEST_F(ZkSysConfigTest, ListsAreWrittenWithACommaAfterEveryEntry) {
    // The comma closes an entry instead of separating two, so the reader has to accept the empty
    // piece after the last one. In the last row 0x8100 is 33024, which as a signed 16-bit number
    // is 33024 - 65536 = -32512.
    struct Case {
        CodeList list;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{code("600000", 4352)}, "4352-600000,"},
        {{code("600000", 4352), code("000001", 4608)}, "4352-600000,4608-000001,"},
        // The top bit set: a negative decimal.
        {{code("EURUSD", 0x8100)}, "-32512-EURUSD,"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZkSysConfig::stringOfCodeList(c.list), c.text);
}

TEST_F(ZkSysConfigTest, ReadingSkipsMalformedPiecesAndKeepsTheWellFormedOnes) {
    CodeList list;
    ZkSysConfig::CodeIndex index;
    // Split at the commas, two pieces hold a security; the blanks around the dash in the second
    // are dropped. 600036 has no dash, -600000 has no type in front of its dash and 4352- has no
    // code after it, which makes three errors. The line break at the end is a blank piece.
    auto errors = ZkSysConfig::readCodeListFromString(
        "4352-600000,,  ,4608 - 000001,600036,-600000,4352-,\n", list, index);
    EXPECT_EQ(keysOf(list), (std::vector<std::string>{"4352-600000", "4608-000001"}));
    EXPECT_TRUE(index.contains("4608-000001"));
    // The malformed pieces are named; the empty and blank ones are not errors.
    ASSERT_EQ(errors.size(), 3u);
    // The search text includes the quotation marks around the piece. Without them -600000 would
    // also match inside a well-formed entry.
    EXPECT_NE(errors[0].find("\"600036\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"-600000\""), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("\"4352-\""), std::string::npos) << errors[2];
}

TEST_F(ZkSysConfigTest, PiecesThatAreNotASecurityAreNeverTakenForOne) {
    // A type may be written as a signed or an unsigned 16-bit number. 70000 is above 65535 and
    // -40000 below -32768, so neither fits either way. 1234567 is one character longer than the
    // six-digit codes used elsewhere.
    const char* pieces[] = {
        "abc-600000",    // a type that is no number
        "12abc-600000",  // nor partly one
        "70000-600000",  // beyond 16 bits
        "-40000-600000",
        "4352-1234567",   // longer than a code
        "4352-\xff\xfe",  // not UTF-8
        "-",
    };
    for (const char* piece : pieces) {
        // List and index start empty for each piece, so that nothing left from an earlier one can
        // hide a wrong entry.
        CodeList list;
        ZkSysConfig::CodeIndex index;
        auto errors = ZkSysConfig::readCodeListFromString(piece, list, index);
        EXPECT_TRUE(list.empty()) << piece;
        EXPECT_TRUE(index.empty()) << piece;
        EXPECT_EQ(errors.size(), 1u) << piece;
    }
}

TEST_F(ZkSysConfigTest, ReadingKeepsRepeatsAndIgnoresPartsAfterTheSecond) {
    CodeList list;
    ZkSysConfig::CodeIndex index;
    // The minus at the start of -1-Y belongs to the type, and the next dash is the one that
    // splits. 65535 and -1 are the same 16 bits, so both entries come out with type -1. The word
    // extra is a third part and is dropped, which makes the first two entries equal.
    ZkSysConfig::readCodeListFromString("4352-600000-extra,4352-600000,65535-X,-1-Y", list, index);
    EXPECT_EQ(keysOf(list),
              (std::vector<std::string>{"4352-600000", "4352-600000", "-1-X", "-1-Y"}));
    // The list keeps both entries while the index has one place per key. Shared pointers compare
    // by address, so this tells which of the two equal entries the index holds.
    EXPECT_EQ(index.at("4352-600000"), list[1]);  // the later one
    // The index keeps the parts as written.
    EXPECT_TRUE(index.contains("65535-X"));
    EXPECT_TRUE(index.contains("-1-Y"));
}

TEST_F(ZkSysConfigTest, ANegativeCodeTypeComesBackAsTheSame16BitType) {
    ZkSysConfig::setMyStock({code("EURUSD", 0x8100)});
    ZkSysConfig::saveMyStock();
    // Drops the list in memory so that the next call has to parse the saved text. Without it the
    // test would only see the object it put in.
    ZkSysConfig::resetMyStock();
    auto list = ZkSysConfig::myStocks();
    ASSERT_EQ(list.size(), 1u);
    // The cast compares the 16 bits, whichever sign getCodeType reports for them.
    EXPECT_EQ(static_cast<uint16_t>(list[0]->getCodeType()), 0x8100);
    EXPECT_TRUE(ZkSysConfig::isMyStockContainCode(ZkCodeInfo("EURUSD", 0x8100)));
}

// --- My stocks -----------------------------------------------------------------------------------

TEST_F(ZkSysConfigTest, MyStocksLoadFromTheSettingsOnFirstUse) {
    // The second entry has a type with a leading zero. Its number parses to 4352, but the index
    // keeps the key as written, 04352-600036.
    store("my_stocks", "4352-600000,04352-600036,4608-000001,");
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()),
              (std::vector<std::string>{"4352-600000", "4352-600036", "4608-000001"}));
    EXPECT_TRUE(ZkSysConfig::isMyStockContainCode_type("000001", 4608));
    // Listed, but the lookup key is built from the number without its leading zero.
    EXPECT_FALSE(ZkSysConfig::isMyStockContainCode_type("600036", 4352));
    // The code is in the list under type 4352 only; type and code together identify a security.
    EXPECT_FALSE(ZkSysConfig::isMyStockContainCode_type("600000", 4608));
}

TEST_F(ZkSysConfigTest, AddingAppendsSavesTheFileAndNotifies) {
    store("my_stocks", "4352-600000,");
    auto added = listen(ZkSysConfig::kMsgMyStockAdded);
    // Kept in a variable because the message is expected to carry this very object.
    auto newCode = code("000001", 4608);

    EXPECT_TRUE(ZkSysConfig::addMyStock(newCode));
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()),
              (std::vector<std::string>{"4352-600000", "4608-000001"}));
    // Read from disk, not from memory: adding writes the file without a separate save call.
    EXPECT_EQ(savedFile()["my-stocks"], pf::Value("4352-600000,4608-000001,"));
    ASSERT_EQ(added->messages.size(), 1u);
    // Compares addresses, so a message with an equal copy would fail.
    EXPECT_EQ(added->messages[0]->params().at("codeInfo").asObjectOf<ZkCodeInfo>(), newCode);
}

TEST_F(ZkSysConfigTest, AddingAHeldCodeChangesNothing) {
    store("my_stocks", "4352-600000,4608-000001,");
    auto added = listen(ZkSysConfig::kMsgMyStockAdded);
    EXPECT_FALSE(ZkSysConfig::addMyStockWithCode_type("600000", 4352));
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()),
              (std::vector<std::string>{"4352-600000", "4608-000001"}));
    EXPECT_TRUE(added->messages.empty());
    // store writes no file, so its absence shows that a refused addition stops before saving.
    EXPECT_FALSE(pf::files::exists(ZkConfigration::sharedManager()->settingsFilePath()));
}

TEST_F(ZkSysConfigTest, AddingBeforeAnyLoadLoadsTheSavedListFirst) {
    store("my_stocks", "4352-600000,");
    // The held list must be loaded before the new code is looked up in it. Starting from an empty
    // list, this call would succeed, and saving would then replace the stored text with the new
    // entry alone.
    EXPECT_FALSE(ZkSysConfig::addMyStockWithCode_type("600000", 4352));
    EXPECT_TRUE(ZkSysConfig::addMyStockWithCode_type("600036", 4352));
    EXPECT_EQ(stored("my_stocks"), "4352-600000,4352-600036,");
}

TEST_F(ZkSysConfigTest, DeletingRemovesEveryCopySavesAndNotifiesTheGivenCode) {
    // 600000 is listed twice, and one deletion has to remove both entries.
    store("my_stocks", "4352-600000,4608-000001,4352-600000,");
    auto deleted = listen(ZkSysConfig::kMsgMyStockDeleted);
    auto gone = code("600000", 4352);

    EXPECT_TRUE(ZkSysConfig::delMyStock(gone));
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()), std::vector<std::string>{"4608-000001"});
    EXPECT_FALSE(ZkSysConfig::isMyStockContainCode(*gone));
    EXPECT_EQ(savedFile()["my-stocks"], pf::Value("4608-000001,"));
    ASSERT_EQ(deleted->messages.size(), 1u);
    // The message carries the object the caller passed in, not one of the two that were loaded
    // from the text.
    EXPECT_EQ(deleted->messages[0]->params().at("codeInfo").asObjectOf<ZkCodeInfo>(), gone);

    // Nothing is left to delete, so the call returns false and the message count below stays at
    // one.
    EXPECT_FALSE(ZkSysConfig::delMyStockWithCode_type("600000", 4352));
    EXPECT_EQ(deleted->messages.size(), 1u);
}

TEST_F(ZkSysConfigTest, DeletingTheLastEntrySavesTheEmptyText) {
    store("my_stocks", "4352-600000,");
    EXPECT_TRUE(ZkSysConfig::delMyStockWithCode_type("600000", 4352));
    // The key stays in the file with an empty text. If the save were skipped for an empty list,
    // the deleted security would be back at the next load.
    EXPECT_EQ(savedFile()["my-stocks"], pf::Value(""));
}

TEST_F(ZkSysConfigTest, SettingTheListNeitherSavesNorNotifiesUntilSaved) {
    store("my_stocks", "4352-600000,");
    auto added = listen(ZkSysConfig::kMsgMyStockAdded);
    // The null entry is dropped, so the later calls that build keys from the entries do not meet
    // it.
    ZkSysConfig::setMyStock({code("000001", 4608), nullptr, code("600036", 4352)});
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()),
              (std::vector<std::string>{"4608-000001", "4352-600036"}));
    // The lookup follows the new list at once, although the stored text below is still the old
    // one.
    EXPECT_FALSE(ZkSysConfig::isMyStockContainCode_type("600000", 4352));
    EXPECT_EQ(stored("my_stocks"), "4352-600000,");
    EXPECT_TRUE(added->messages.empty());

    ZkSysConfig::saveMyStock();
    EXPECT_EQ(savedFile()["my-stocks"], pf::Value("4608-000001,4352-600036,"));
}

TEST_F(ZkSysConfigTest, ExchangingSwapsTwoHeldCodesOnly) {
    store("my_stocks", "4352-600000,4608-000001,4352-600036,");
    // The first and last entries change places and the one between them stays where it is.
    EXPECT_TRUE(ZkSysConfig::exchangeMyStock_withMyStock(ZkCodeInfo("600000", 4352),
                                                         ZkCodeInfo("600036", 4352)));
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()),
              (std::vector<std::string>{"4352-600036", "4608-000001", "4352-600000"}));
    // Both codes must be found before anything moves. 999999 is not in the list, so the order
    // below is the one left by the first exchange.
    EXPECT_FALSE(ZkSysConfig::exchangeMyStock_withMyStock(ZkCodeInfo("600000", 4352),
                                                          ZkCodeInfo("999999", 4352)));
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()),
              (std::vector<std::string>{"4352-600036", "4608-000001", "4352-600000"}));
    // Reordering is saved only by the caller.
    EXPECT_EQ(stored("my_stocks"), "4352-600000,4608-000001,4352-600036,");
}

TEST_F(ZkSysConfigTest, AResetListReloadsFromWhatTheSettingsHoldThen) {
    store("my_stocks", "4352-600000,");
    ASSERT_EQ(ZkSysConfig::myStocks().size(), 1u);
    // Changes the text behind a list that is already loaded; resetConfigs drops the loaded one,
    // and the next myStocks call parses this text.
    store("my_stocks", "4608-000001,4608-000002,");
    ZkSysConfig::resetConfigs();
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()),
              (std::vector<std::string>{"4608-000001", "4608-000002"}));
}

TEST_F(ZkSysConfigTest, MyStocksHaveNoUpperLimit) {
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(ZkSysConfig::addMyStockWithCode_type(std::to_string(600000 + i), 4352));
    // Reloading from the saved text makes the count cover the reader as well as the additions, so
    // a limit in either would show.
    ZkSysConfig::resetMyStock();
    EXPECT_EQ(ZkSysConfig::myStocks().size(), 300u);
}

// An answer of the my-stock download with one row per (exchange type, code).
std::shared_ptr<ZkNetEvent> downloadAnswer(const std::vector<std::vector<std::string>>& rows,
                                           int32_t errorNo = 0) {
    auto event = ZkNetEvent::init();
    // The body has one column for the type and one for the code, both sent as text, so a test can
    // put an unreadable type into a row.
    event->setMessageBody_charSet(
        zktest::answer({{"vc_exchange_type", zkcol::T}, {"vc_code", zkcol::T}}, rows),
        pf::kEncodingUtf8);
    // Set only for a number other than 0; the default leaves the event as a successful answer.
    if (errorNo) event->setErrorNO(errorNo);
    return event;
}

TEST_F(ZkSysConfigTest, ADownloadedListReplacesMyStocksUnsavedAndSays1001) {
    store("my_stocks", "4352-600000,");
    auto receiver = std::make_shared<Recorder>();
    // Catches messages without registering for a number, so the test also checks that just one is
    // sent and which one it is.
    ZkMessageCenter::setDefaultReceiver(receiver);
    // Two of the five rows are usable, the second after its blanks are trimmed. The other three
    // lack a type, have a type that is no number, or lack a code, and each gives one error without
    // spoiling the good rows.
    auto errors = ZkSysConfig::onDownloadMyStockResponse(downloadAnswer({{"4608", "000001"},
                                                                         {" 4352 ", " 600036 "},
                                                                         {"", "600016"},
                                                                         {"x", "600017"},
                                                                         {"4352", ""}}));
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()),
              (std::vector<std::string>{"4608-000001", "4352-600036"}));
    EXPECT_EQ(errors.size(), 3u);
    // The download changes only the list in memory. The stored text stays as it was until
    // saveMyStock is called.
    EXPECT_EQ(stored("my_stocks"), "4352-600000,");
    ASSERT_EQ(receiver->messages.size(), 1u);
    EXPECT_EQ(receiver->messages[0]->number, ZkSysConfig::kMsgMyStockDownloaded);
    EXPECT_EQ(receiver->messages[0]->sender.lock(), ZkSysConfig::sharedManager());
}

TEST_F(ZkSysConfigTest, AFailedOrUnreadableDownloadKeepsMyStocks) {
    store("my_stocks", "4352-600000,");
    auto receiver = std::make_shared<Recorder>();
    ZkMessageCenter::setDefaultReceiver(receiver);
    // Two bytes that do not form an answer, to get past the check for a missing body and fail in
    // the reading itself.
    auto broken = ZkNetEvent::init();
    broken->setMessageBody_charSet(std::make_shared<ZkByteData>(ZkByteData::initWith_Length("??")),
                                   pf::kEncodingUtf8);
    // Three ways to fail: an error number beside a row that would be usable, an event without a
    // body, and a body that cannot be read. The first shows that the rows of a failed answer are
    // not used.
    for (const auto& event :
         {downloadAnswer({{"4608", "000001"}}, -1), ZkNetEvent::init(), broken}) {
        // A failure is reported through the returned errors alone; the receiver must hear nothing,
        // as its message stands for a replaced list.
        EXPECT_FALSE(ZkSysConfig::onDownloadMyStockResponse(event).empty());
        EXPECT_EQ(keysOf(ZkSysConfig::myStocks()), std::vector<std::string>{"4352-600000"});
    }
    EXPECT_TRUE(receiver->messages.empty());
}

// --- Recently browsed ----------------------------------------------------------------------------

TEST_F(ZkSysConfigTest, BrowsingBeforeTheListIsLoadedIsIgnored) {
    ZkSysConfig::addLastBrowseStock(code("600000", 4352));
    ZkSysConfig::saveLastBrowseStocks();  // nothing while absent
    EXPECT_EQ(stored("last_browse"), "<none>");
    // Reading loads the list if it is absent. That it is empty shows the earlier addition was
    // dropped, not kept for later.
    EXPECT_TRUE(ZkSysConfig::lastBrowseStocks().empty());
}

TEST_F(ZkSysConfigTest, BrowsingTheSameSecurityAgainKeepsItOnceInFront) {
    // Additions are ignored until the list is loaded, so this has to come first.
    ZkSysConfig::loadLastBrowseStocks();
    ZkSysConfig::addLastBrowseStock(code("600000", 4352));
    ZkSysConfig::addLastBrowseStock(code("000001", 4608));
    // The security moves from the end to the front instead of being added again; the list runs
    // from newest to oldest.
    ZkSysConfig::addLastBrowseStock(code("600000", 4352));
    EXPECT_EQ(keysOf(ZkSysConfig::lastBrowseStocks()),
              (std::vector<std::string>{"4352-600000", "4608-000001"}));
    EXPECT_TRUE(ZkSysConfig::isLastBrowseStockContainCode(ZkCodeInfo("000001", 4608)));
}

TEST_F(ZkSysConfigTest, AFullListDropsItsOldestEntry) {
    ZkSysConfig::loadLastBrowseStocks();
    // Fills the list to its default limit of 20 with 600000 to 600019, the last one in front.
    for (int i = 0; i < 20; ++i)
        ZkSysConfig::addLastBrowseStock(code(std::to_string(600000 + i), 4352));
    ZkSysConfig::addLastBrowseStock(code("000001", 4608));
    auto list = ZkSysConfig::lastBrowseStocks();
    ASSERT_EQ(list.size(), 20u);
    EXPECT_EQ(ZkSysConfig::keyOfCodeInfo(*list.front()), "4608-000001");
    // 600000 was the oldest and has made room, which leaves 600001 at the end.
    EXPECT_EQ(ZkSysConfig::keyOfCodeInfo(*list.back()), "4352-600001");
    // The lookup has to forget the dropped entry as well; otherwise it would still answer for a
    // security that is no longer listed.
    EXPECT_FALSE(ZkSysConfig::isLastBrowseStockContainCode(ZkCodeInfo("600000", 4352)));
}

TEST_F(ZkSysConfigTest, ALongerStoredListLoadsWholeAndShrinksByOneAtMost) {
    std::string text;
    for (int i = 0; i < 25; ++i) text += "4352-" + std::to_string(600000 + i) + ",";
    store("last_browse", text);
    EXPECT_EQ(ZkSysConfig::lastBrowseStocks().size(), 25u);
    // Each addition drops at most one old entry, so 25 entries plus one less one stay 25. A list
    // above the limit is not cut back to 20.
    ZkSysConfig::addLastBrowseStock(code("000001", 4608));
    ZkSysConfig::addLastBrowseStock(code("000002", 4608));
    EXPECT_EQ(ZkSysConfig::lastBrowseStocks().size(), 25u);
}

TEST_F(ZkSysConfigTest, TheStoredLimitReplaces20OnlyWhenAboveZero) {
    // A text must be a number from end to end, so 5x falls back to 20 just as abc does, and a
    // stored true does not count as 1. Zero and negative limits fall back too.
    struct Case {
        pf::Value stored;
        int32_t limit;
    } cases[] = {
        {pf::Value(), 20},     {pf::Value("5"), 5},    {pf::Value(7), 7},     {pf::Value("0"), 20},
        {pf::Value("-3"), 20}, {pf::Value("abc"), 20}, {pf::Value("5x"), 20}, {pf::Value(true), 20},
    };
    for (const auto& c : cases) {
        // Both resets are needed for each row: one drops the loaded list and limit, the other the
        // settings left by the row before.
        ZkSysConfig::resetForTesting();
        ZkConfigration::resetForTesting();
        store("last_browse_count", c.stored);
        ZkSysConfig::loadLastBrowseStocks();
        EXPECT_EQ(ZkSysConfig::sharedManager()->lastBrowseCount(), c.limit) << c.stored;
    }
}

TEST_F(ZkSysConfigTest, SavingTheBrowsedListFillsTheFileLayerWithoutWritingTheFile) {
    store("last_browse", "4608-000001,");
    ZkSysConfig::addLastBrowseStock(code("600000", 4352));  // not loaded yet: ignored
    ZkSysConfig::loadLastBrowseStocks();
    ZkSysConfig::addLastBrowseStock(code("600000", 4352));
    // Unlike addMyStock, which writes the file by itself, this only updates the settings in
    // memory; the file appears when saveFileDic is called below.
    ZkSysConfig::saveLastBrowseStocks();
    EXPECT_EQ(stored("last_browse"), "4352-600000,4608-000001,");
    EXPECT_FALSE(pf::files::exists(ZkConfigration::sharedManager()->settingsFilePath()));
    ASSERT_TRUE(ZkConfigration::sharedManager()->saveFileDic());
    EXPECT_EQ(savedFile()["last-browse"], pf::Value("4352-600000,4608-000001,"));
}

// --- Sectors -------------------------------------------------------------------------------------

TEST_F(ZkSysConfigTest, SectorNamesByLevel) {
    // Level 0 always answers with the empty text, whereas a level that was not set gives no value
    // at all.
    EXPECT_EQ(ZkSysConfig::getBlockNameWithLevel(0), std::optional<std::string>(""));
    EXPECT_EQ(ZkSysConfig::getBlockNameWithLevel(1), std::nullopt);
    ZkSysConfig::setBlockName_withLevel(std::string("地域板块"), 1);
    ZkSysConfig::setBlockName_withLevel(std::string("上海"), 2);
    // Only levels 1 and 2 can be set. This call and the next are dropped without an error, so
    // level 0 still gives the empty text at the end.
    ZkSysConfig::setBlockName_withLevel(std::string("忽略"), 3);
    ZkSysConfig::setBlockName_withLevel(std::string("忽略"), 0);
    EXPECT_EQ(ZkSysConfig::getBlockNameWithLevel(1), std::optional<std::string>("地域板块"));
    EXPECT_EQ(ZkSysConfig::getBlockNameWithLevel(2), std::optional<std::string>("上海"));
    EXPECT_EQ(ZkSysConfig::getBlockNameWithLevel(3), std::nullopt);
    EXPECT_EQ(ZkSysConfig::getBlockNameWithLevel(-1), std::nullopt);
    EXPECT_EQ(ZkSysConfig::getBlockNameWithLevel(0), std::optional<std::string>(""));
}

TEST_F(ZkSysConfigTest, TheClassSectorListIsASnapshotOfTheLiveOne) {
    // The reference matters: a plain auto would copy the vector, and the sectors pushed below
    // would not reach the shared list.
    auto& live = ZkSysConfig::sharedManager()->_stockBlocks();
    live.push_back(std::make_shared<ZkBlockModel>("行业板块"));
    auto snapshot = ZkSysConfig::stockBlocks();
    live.push_back(std::make_shared<ZkBlockModel>("概念板块"));
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0]->blockName(), "行业板块");
    EXPECT_EQ(ZkSysConfig::stockBlocks().size(), 2u);
}

// --- Keypads -------------------------------------------------------------------------------------

TEST_F(ZkSysConfigTest, EachKeypadTypeIsMadeOnceAt320By216) {
    // The position in this array is the keypad type, so the order of the names is part of what is
    // tested.
    const char* classes[] = {"ZkStockV2KeyboardView", "zkSystemKeyboardView",
                             "ZkFuturesKeyboardView", "ZkStockKeyboardView"};
    for (int32_t type = 0; type < 4; ++type) {
        auto keypad = ZkSysConfig::keyboardOfType(type);
        ASSERT_NE(keypad, nullptr) << type;
        EXPECT_EQ(keypad->className(), classes[type]);
        EXPECT_EQ(keypad->frame(), pf::Rect(0, 0, 320, 216));
        EXPECT_EQ(ZkSysConfig::keyboardOfType(type), keypad) << "shared, not made again";
    }
}

TEST_F(ZkSysConfigTest, OtherKeypadTypesGiveNoneEveryTime) {
    // Each type is asked for twice, so that a first failed request is shown to leave nothing
    // behind that the second would return.
    for (int32_t type : {4, -1, 1000}) {
        EXPECT_EQ(ZkSysConfig::keyboardOfType(type), nullptr) << type;
        EXPECT_EQ(ZkSysConfig::keyboardOfType(type), nullptr) << type;
    }
}

TEST_F(ZkSysConfigTest, FuturesKeysDefaultPerPage) {
    // A page above the last one, here 7, gets the keys of page 0, while a negative page gets none.
    struct Case {
        int32_t index;
        std::vector<std::string> keys;
    } cases[] = {
        {0, {"A", "B", "M", "Y", "C", "L", "P", "V", "J"}},
        {1, {"SR", "TA", "CF", "WS", "WT", "ER", "RO", "ME"}},
        {2, {"CU", "AL", "ZN", "RU", "FU", "AU", "RB", "WR", "PB"}},
        {3, {"IF"}},
        {7, {"A", "B", "M", "Y", "C", "L", "P", "V", "J"}},
        {-1, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ZkSysConfig::futuresKeysOfIndex(c.index), c.keys);
}

TEST_F(ZkSysConfigTest, StoredFuturesKeysReplaceTheirPagesOnly) {
    // An entry is a page digit, one separator character and keys joined by dashes; commas part the
    // entries. "2:CU-,,1" sets page 2 to CU alone: the empty key after the dash is dropped, and
    // neither the empty piece nor the lone 1 is an entry, so pages 1 and 3 keep their defaults.
    // The separator need not be a colon, as the row with | shows.
    struct Case {
        const char* stored;
        int32_t index;
        std::vector<std::string> keys;
    } cases[] = {
        {"2:CU-,,1", 2, {"CU"}},
        {"2:CU-,,1", 1, {"SR", "TA", "CF", "WS", "WT", "ER", "RO", "ME"}},
        {"2:CU-,,1", 3, {"IF"}},
        {" 3|IF - IH -IC ", 3, {"IF", "IH", "IC"}},
        {"1:AA,1:BB-CC", 1, {"BB", "CC"}},  // the later entry wins
        {"0:--", 0, {}},                    // a page may be emptied
        {"3:", 3, {"IF"}},                  // too short to be an entry
        {"郑:SR,9:XX", 0, {"A", "B", "M", "Y", "C", "L", "P", "V", "J"}},
    };
    for (const auto& c : cases) {
        // Clears what was parsed for the previous row, so that the text stored next is the one
        // read.
        ZkSysConfig::resetForTesting();
        store("keyboard_futures", c.stored);
        EXPECT_EQ(ZkSysConfig::futuresKeysOfIndex(c.index), c.keys) << c.stored << " " << c.index;
    }
}

// --- Sites, counters, registration ---------------------------------------------------------------

TEST_F(ZkSysConfigTest, SiteEntryTest) {
    struct Case {
        const char* entry;
        bool valid;
    } cases[] = {
        {"192.168.1.39:8080:8081:443:8443:电信一", true},
        {"192.168.1.399:8080:8081:443:8443:电信一", false},
        {"10.1.1.999:8080:8081:443:8443:a", true},  // a 0 digit: taken for a name
        {"quote.example.test:1:2:3:4:名称", true},
        {":1:2:3:4:empty host", true},
        {" 1.2.3.4 :1:2:3:4:blanks", true},
        {"1.2.3:1:2:3:4:three parts", false},
        {"1.2.3.4.5:1:2:3:4:five parts", false},
        {"1..3.4:1:2:3:4:empty part", false},
        {"256.1.1.1:1:2:3:4:x", false},
        {"1.2.3.4:8080:8081:443:8443", false},  // five fields
        {"quote.example.test:8080:8081:443:8443", false},
        {"1.2.3.4:1:2:3:4:5:6", false},  // seven
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkSysConfig::checkIPAddress(c.entry), c.valid) << c.entry;
        // The yes or no answer and the error text must agree: an entry has an error exactly when
        // it is not valid.
        EXPECT_EQ(ZkSysConfig::siteEntryError(c.entry).has_value(), !c.valid) << c.entry;
    }
}

TEST_F(ZkSysConfigTest, SiteListsKeepOnlyTrimmedPassingEntriesInOrder) {
    // An entry already in the list must stay in front; the function appends and does not replace.
    std::vector<std::string> list = {"kept:1:2:3:4:旧"};
    auto errors = ZkSysConfig::addIpListWithString_toArray(
        " 1.2.3.4:1:2:3:4:甲 ,1.2.3.456:1:2:3:4:乙,\nhost:1:2:3:4:丙\n, ,:1:2", list);
    EXPECT_EQ(list, (std::vector<std::string>{"kept:1:2:3:4:旧", "1.2.3.4:1:2:3:4:甲",
                                              "host:1:2:3:4:丙"}));
    // Empty entries are separators, not faults.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("1.2.3.456"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find(":1:2"), std::string::npos) << errors[1];

    // When no entry passes, the result is no value, not an empty list.
    EXPECT_EQ(ZkSysConfig::ipListWithString("bad,1.2.3.999:1:2:3:4:x"), std::nullopt);
    EXPECT_EQ(ZkSysConfig::ipListWithString("h:1:2:3:4:x"),
              std::optional(std::vector<std::string>{"h:1:2:3:4:x"}));
}

TEST_F(ZkSysConfigTest, CounterType) {
    // There is an upper limit but no lower one: 12 is taken, 13 and 99 give 0, and -2 comes back
    // unchanged. A text that is no number gives 0 as well.
    struct Case {
        pf::Value stored;
        int32_t type;
    } cases[] = {
        {pf::Value(), 0},   {pf::Value("3"), 3},   {pf::Value(12), 12}, {pf::Value("13"), 0},
        {pf::Value(99), 0}, {pf::Value("-2"), -2}, {pf::Value("x"), 0},
    };
    for (const auto& c : cases) {
        // ZkSysConfig is not reset between rows, yet each row gets its own answer, so the setting
        // is read again on every call.
        ZkConfigration::resetForTesting();
        store("counter_type_support", c.stored);
        EXPECT_EQ(ZkSysConfig::counterType(), c.type) << c.stored;
    }
}

// Mode 1 takes the certificate, mode 2 the number; no other mode, none included, counts as
// registered, so that the splash and the user action records agree.
TEST_F(ZkSysConfigTest, RegistrationIsActiveByModeAndItsProof) {
    // Numbers of 10, 11 and 12 digits: only the middle length registers, so the test catches a
    // check that merely asks for a minimum or a maximum.
    constexpr const char* k10 = "1380000000";
    constexpr const char* k11 = "13800000000";
    constexpr const char* k12 = "138000000001";
    // The mode may be stored as text or as a number, and both must count the same. The word
    // unknown stands for no proof in either field: under mode 1 it fails as a certificate even
    // beside a good number.
    struct Case {
        pf::Value mode;
        const char* certificate;
        const char* telephone;
        bool active;
    } cases[] = {
        // Any mode but 1, none included, is the management service's: the number registers.
        {pf::Value(), "CERT", k11, true},
        {pf::Value(), "", k11, true},
        {pf::Value(), "CERT", k10, false},
        {pf::Value(), "CERT", "unknown", false},
        {pf::Value(""), "", k11, true},
        {pf::Value("0"), "CERT", k11, true},
        {pf::Value(0), "", k12, false},
        {pf::Value("3"), "CERT", "", false},
        {pf::Value(3), "", k11, true},
        {pf::Value("1"), "CERT", "", true},
        {pf::Value(1), "CERT", k10, true},
        {pf::Value("1"), "CERT", "unknown", true},
        {pf::Value("1"), "", k11, false},
        {pf::Value("1"), "unknown", k11, false},
        {pf::Value("2"), "", k11, true},
        {pf::Value(2), "unknown", k11, true},
        {pf::Value("2"), "CERT", k10, false},
        {pf::Value("2"), "CERT", k12, false},
        {pf::Value("2"), "CERT", "unknown", false},
        {pf::Value("2"), "CERT", "", false},
    };
    for (const auto& c : cases) {
        // Clears all three settings, so a row without a mode does not inherit the one from the row
        // before.
        ZkConfigration::resetForTesting();
        store("reg_mode", c.mode);
        store("reg_certificate", c.certificate);
        store("user_telephone", c.telephone);
        EXPECT_EQ(ZkSysConfig::isRegActive(), c.active)
            << c.mode << " " << c.certificate << " " << c.telephone;
    }
}

TEST_F(ZkSysConfigTest, CustomerTypeIsReadOnce) {
    store("custumer_type_flag", "founder");
    EXPECT_EQ(ZkSysConfig::customerType(), 2);
    // Any text but founder would give 1, but the first answer is kept and this change goes
    // unnoticed.
    store("custumer_type_flag", "other");
    EXPECT_EQ(ZkSysConfig::customerType(), 2);
    // Clears the kept answer and leaves the setting, so the next call reads "other".
    ZkSysConfig::resetForTesting();
    EXPECT_EQ(ZkSysConfig::customerType(), 1);
}

TEST_F(ZkSysConfigTest, QuoteImagesLeaveOutTheMissingOnesAndAreBuiltOnce) {
    loaded();
    ASSERT_TRUE(
        pf::gfxtest::writeSolidPng(bundle.path("mi_dapan.png"), {4, 4}, 1, pf::Color::black()));
    ASSERT_TRUE(
        pf::gfxtest::writeSolidPng(bundle.path("mi_dde.png"), {4, 4}, 1, pf::Color::black()));
    auto images = ZkSysConfig::quoteImages();
    std::vector<std::string> ids;
    // Every image in the result must exist; one whose file is missing is left out altogether, not
    // listed as null.
    for (const auto& [id, image] : images) {
        ids.push_back(id);
        EXPECT_NE(image, nullptr) << id;
    }
    // This is the order of the ids as texts, in which 1-23 comes ahead of 1-8.
    EXPECT_EQ(ids, (std::vector<std::string>{"1-23", "1-8"}));
    ASSERT_TRUE(
        pf::gfxtest::writeSolidPng(bundle.path("mi_fund.png"), {4, 4}, 1, pf::Color::black()));
    // The third file was written after the first call, and the collection built then is returned
    // again, so an image missing at that time stays missing.
    EXPECT_EQ(ZkSysConfig::quoteImages().size(), 2u);
}

// --- Saved accounts ------------------------------------------------------------------------------

std::shared_ptr<ZkAccountInfo> account(const std::optional<std::string>& fundAccount) {
    // The fund account is the key an account is saved under, and it is optional so that a test can
    // make an account without one.
    auto info = ZkAccountInfo::init();
    info->setFundAccount(fundAccount);
    return info;
}

TEST_F(ZkSysConfigTest, AccountsAreListedInSavingOrderOncePerKey) {
    auto first = account("10001");
    auto second = account("10002");
    // A separate object with the key of the first, needed to see which of the two the list holds
    // after saving.
    auto again = account("10001");
    ZkSysConfig::saveAccount(first);
    ZkSysConfig::saveAccount(second);
    ZkSysConfig::saveAccount(again);  // replaces the first under its key
    // The replacement takes the place of the first instead of going to the end. The pointers are
    // compared, so the newer object has to be the one listed.
    EXPECT_EQ(ZkSysConfig::accountList(),
              (std::vector<std::shared_ptr<ZkAccountInfo>>{again, second}));
    // Accounts stay out of the settings file.
    ASSERT_TRUE(ZkConfigration::sharedManager()->saveFileDic());
    EXPECT_FALSE(savedFile().contains("sys-account-list"));
}

TEST_F(ZkSysConfigTest, RemovingAnAccountDropsItsKeyAndItsEntry) {
    auto first = account("10001");
    auto second = account("10002");
    ZkSysConfig::saveAccount(first);
    ZkSysConfig::saveAccount(second);
    ZkSysConfig::removeAccount(first);
    // An account that was never saved is passed over, and the list is left alone.
    ZkSysConfig::removeAccount(account("99999"));  // never saved
    EXPECT_EQ(ZkSysConfig::accountList(), std::vector<std::shared_ptr<ZkAccountInfo>>{second});
    // Once removed, the account counts as new and goes to the end, behind the second.
    ZkSysConfig::saveAccount(first);
    EXPECT_EQ(ZkSysConfig::accountList(),
              (std::vector<std::shared_ptr<ZkAccountInfo>>{second, first}));
    ZkSysConfig::removeAllAccount();
    EXPECT_TRUE(ZkSysConfig::accountList().empty());
}

TEST_F(ZkSysConfigTest, TheCurrentAccountIsSavedToo) {
    EXPECT_EQ(ZkSysConfig::currentAccount(), nullptr);
    auto current = account("10001");
    ZkSysConfig::setCurrentAccount(current);
    EXPECT_EQ(ZkSysConfig::currentAccount(), current);
    EXPECT_EQ(ZkSysConfig::accountList(), std::vector<std::shared_ptr<ZkAccountInfo>>{current});
    // Removing the account also clears it as the current one, so currentAccount cannot return an
    // account that is no longer listed.
    ZkSysConfig::removeAccount(current);
    EXPECT_EQ(ZkSysConfig::currentAccount(), nullptr);
}

TEST_F(ZkSysConfigTest, AnAccountWithoutFundAccountIsNotKept) {
    // No fund account, an empty one and a null pointer are all ignored. In each case there is no
    // key to save under, and an account without one does not become the current one either.
    ZkSysConfig::saveAccount(account(std::nullopt));
    ZkSysConfig::setCurrentAccount(account(""));
    ZkSysConfig::saveAccount(nullptr);
    EXPECT_TRUE(ZkSysConfig::accountList().empty());
    EXPECT_EQ(ZkSysConfig::currentAccount(), nullptr);
}

TEST_F(ZkSysConfigTest, AFundAccountNamedLikeASettingDoesNotShadowIt) {
    store("my_stocks", "4352-600000,");
    // The fund account here is spelled like a settings key. If accounts were looked up in the same
    // place as settings, this one would hide the stored text, and the list of securities would
    // come back empty.
    ZkSysConfig::saveAccount(account("my_stocks"));
    EXPECT_EQ(keysOf(ZkSysConfig::myStocks()), std::vector<std::string>{"4352-600000"});
    EXPECT_EQ(ZkSysConfig::accountList().size(), 1u);
}

}  // namespace
