// The code search service against the simulator's code query (104/200).
#include <memory>
#include <string>
#include <vector>

#include "config/ZkHotKey.h"
#include "frame/ZkCodeSearchFixture.h"
#include "frame/ZkCodeSearchService.h"
#include "net/ZkNetEvent.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/base/Json.h"
#include "support/NetRecorder.h"

namespace zksearchtest {
namespace {

// Keeps every delivered list, empty ones too, so that a test can tell an empty answer from no
// answer.
class ResultRecorder : public ZkCodeSearchServiceDelegate {
public:
    void searchResultWithArray(const ZkSearchResults& results) override {
        lists.push_back(results);
    }
    std::vector<ZkSearchResults> lists;
};

class CodeSearchServiceTest : public CodeSearchFixture {
protected:
    void SetUp() override {
        CodeSearchFixture::SetUp();
        // The service is not expected to keep its delegate alive, so the fixture holds the
        // recorder. One test releases it on purpose.
        service->setDelegate(recorder);
    }
    // Waits for a delivery, not for results: an empty list also ends the wait. The recorder has to
    // be cleared before a further search, or the previous list would satisfy the wait at once.
    bool waitForList() {
        return pumpUntil([this] { return !recorder->lists.empty(); });
    }
    std::shared_ptr<ZkCodeSearchService> service = ZkCodeSearchService::init();
    std::shared_ptr<ResultRecorder> recorder = std::make_shared<ResultRecorder>();
};

TEST_F(CodeSearchServiceTest, TextReachesTheServerAsTheCodeColumnAndResultsComeInMasterOrder) {
    connect();
    watch(200);
    service->setSearchMarketType(0x40004);
    // Blanks and line ends around the text are dropped; quotes and wildcards stay a plain value.
    service->searchWithText("  6000'%\n");
    ASSERT_TRUE(waitForList());
    // Holds the requests noted by watch(200), which passes them on to the default handler, so the
    // search is still answered normally.
    auto requests = seen.all();
    ASSERT_EQ(requests.size(), 1u);
    ZkBusinessTable& in = *requests[0].table;
    // Rows are counted from 1 here. Reading with nextRow() starts from locateRow(0) instead, the
    // position before the first row.
    in.locateRow(1);
    EXPECT_EQ(in.getString("code"), "6000'%");
    // The test sets no count, so 20 is what the service asks for by itself. The market type goes
    // out just as it was set.
    EXPECT_EQ(in.getLong("count"), 20);
    EXPECT_EQ(in.getLong("type"), 0x40004);
    EXPECT_TRUE(recorder->lists[0].empty());  // no code begins with the quote

    recorder->lists.clear();
    service->searchWithText("60000");
    ASSERT_TRUE(waitForList());
    // The codes that begin with the text, in the order of the server's table.
    EXPECT_EQ(codesOf(recorder->lists[0]),
              (std::vector<std::string>{"600000", "600004", "600009"}));
    auto first = std::dynamic_pointer_cast<ZkSearchCodeInfo>(recorder->lists[0][0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "浦江银行");
    EXPECT_EQ(first->type(), 0x1101);
    EXPECT_EQ(first->pinyin(), "PJYH");
    EXPECT_FALSE(service->lastAnswerError());
}

TEST_F(CodeSearchServiceTest, PinyinAndNameFindTheSecurityToo) {
    connect();
    struct Case {
        const char* text;
        std::vector<std::string> codes;
    };
    // Text is matched against pinyin initials and names as well as codes. The two banks share
    // their initials, while the name part also finds the warrant 580101. Text that matches nothing
    // must still deliver a list, an empty one.
    const Case cases[] = {
        {"zyyh", {"600036", "03968"}},            // pinyin initials, any case
        {"招远", {"600036", "03968", "580101"}},  // part of the name: the bank and its warrant
        {"nothing-like-it", {}},
    };
    for (const auto& c : cases) {
        recorder->lists.clear();
        service->searchWithText(c.text);
        ASSERT_TRUE(waitForList()) << c.text;
        EXPECT_EQ(codesOf(recorder->lists[0]), c.codes) << c.text;
    }
}

TEST_F(CodeSearchServiceTest, BlankTextAnswersAnEmptyListWithoutAQuery) {
    connect();
    watch(200);
    for (const char* text : {"", "   ", " \t\r\n "}) {
        recorder->lists.clear();
        service->searchWithText(text);
        // Checked before anything is pumped. A caller can rely on searchWithText returning before
        // its delegate is called, even when no query is needed.
        EXPECT_TRUE(recorder->lists.empty()) << "the empty list is queued, not handed at once";
        ASSERT_TRUE(waitForList());
        EXPECT_TRUE(recorder->lists[0].empty());
    }
    // Gives a query sent by mistake the time to reach the server before the check that none did.
    settle();
    EXPECT_TRUE(seen.all().empty());
}

TEST_F(CodeSearchServiceTest, BadRowsAreSkippedWithAClearError) {
    connect();
    // Of six rows only the first and the last are usable. The error counts rows from 1 and
    // includes those skipped silently, so 600004 is row 3 and the code of forty sixes is row 5.
    // The type 0x12345 is 65536 + 9029 = 74565, above the 16-bit limit of 65535.
    answerRows({
        {"600000", "浦江银行", 0x1101},
        {"", "没有代码", 0x1101},                      // skipped silently, as the server means it
        {"600004", "云港机场", 0x12345},               // not a 16-bit code type
        {std::string("60\xff\xfe", 4), "坏", 0x1101},  // not UTF-8: never listed
        {std::string(40, '6'), "太长", 0x1101},
        {"000001", "平和银行", 0x1201},
    });
    service->searchWithText("6");
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(codesOf(recorder->lists[0]), (std::vector<std::string>{"600000", "000001"}));
    ASSERT_TRUE(service->lastAnswerError());
    // One string reports all the skipped rows together, so each message is searched for within it.
    const std::string& error = *service->lastAnswerError();
    EXPECT_NE(error.find("row 3 skipped: stock_type 74565 outside 16 bits"), std::string::npos)
        << error;
    EXPECT_NE(error.find("row 5 skipped: unusable stock_code"), std::string::npos) << error;
}

TEST_F(CodeSearchServiceTest, FailuresStillAnswerAnEmptyList) {
    // Not connected: nothing goes out, and the delegate is not left waiting.
    service->searchWithText("600");
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(recorder->lists[0].empty());
    // The reason is kept beside the empty list, which by itself looks the same as a search without
    // matches.
    EXPECT_EQ(service->lastAnswerError().value_or(""), "code query not sent: no connection");

    connect();
    // This failure is reported in the answer's envelope, in place of a table. The refusal further
    // down arrives in a well-formed table with its own error columns.
    server->registry().on(104, 200, [](const sim::Request&) {
        return sim::Answer::envelopeError(-7, "代码服务不可用");
    });
    recorder->lists.clear();
    service->searchWithText("600");
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(recorder->lists[0].empty());
    EXPECT_NE(service->lastAnswerError().value_or("").find("代码服务不可用"), std::string::npos);

    // A refusal in the body lists nothing, even beside a row that names a security.
    server->registry().on(104, 200, [](const sim::Request& r) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        for (const char* column : {"error_no", "error_info", "stock_code", "stock_name"})
            table->addStringColumn(column);
        // One row carries both the error and a usable security, so a service that read the rows
        // before checking error_no would list 600000.
        table->appendRow();
        table->setStringValue_String("error_no", "-61");
        table->setStringValue_String("error_info", "代码表维护中");
        table->setStringValue_String("stock_code", "600000");
        table->setStringValue_String("stock_name", "浦江银行");
        return sim::Answer::withTable(table);
    });
    recorder->lists.clear();
    service->searchWithText("600");
    ASSERT_TRUE(waitForList());
    EXPECT_TRUE(recorder->lists[0].empty());
    EXPECT_EQ(service->lastAnswerError().value_or(""), "code query refused: 代码表维护中");

    // A blank text's empty list is no failure; the earlier one is not reported for it.
    recorder->lists.clear();
    service->searchWithText("  ");
    ASSERT_TRUE(waitForList());
    // The error belongs to the latest search only, so even a search that sends no query clears it.
    EXPECT_FALSE(service->lastAnswerError());
}

TEST_F(CodeSearchServiceTest, OnlyTheLatestSearchIsAnswered) {
    connect();
    // Both searches start before anything is pumped, so the first is still unanswered when the
    // second replaces it.
    service->searchWithText("600");
    service->searchWithText("0000");
    ASSERT_TRUE(waitForList());
    // Leaves time for a late answer to the first search, which would then show up as a second
    // list.
    settle();
    ASSERT_EQ(recorder->lists.size(), 1u);
    EXPECT_EQ(codesOf(recorder->lists[0]),
              (std::vector<std::string>{"000001", "000002", "000063", "00005"}));
}

TEST_F(CodeSearchServiceTest, HotKeysComeFirstOnlyWhenAsked) {
    connect();
    // The text 60 is both the code of a hot key and the beginning of stock codes, so the same
    // search shows the result with and without the hot key.
    for (bool withHotKeys : {false, true}) {
        recorder->lists.clear();
        service->setHaveHotKeyResult(withHotKeys);
        service->searchWithText("60");
        ASSERT_TRUE(waitForList());
        const auto& rows = recorder->lists[0];
        ASSERT_FALSE(rows.empty());
        auto hotKey = std::dynamic_pointer_cast<ZkHotKey>(rows.front());
        EXPECT_EQ(hotKey != nullptr, withHotKeys);
        if (hotKey) {
            EXPECT_EQ(hotKey->code.value_or(""), "60");
            EXPECT_EQ(hotKey->target.value_or(""), "HSAStocks");
        }
        // codesOf passes over hot keys, so the first code result is the same in both rounds; only
        // the row in front of it differs.
        EXPECT_EQ(codesOf(rows).front(), "600000");
    }
}

// Without a connection no answer comes: the delegate hears at once of the hot keys it asked for.
TEST_F(CodeSearchServiceTest, WithoutAConnectionTheHotKeysAskedForStillCome) {
    service->setHaveHotKeyResult(true);
    service->searchWithText("HOME");
    ASSERT_TRUE(waitForList());
    // Only the local hot key is there, since no query could go out. The error is set all the same,
    // so a list with rows does not mean that the server answered.
    ASSERT_EQ(recorder->lists[0].size(), 1u);
    auto hotKey = std::dynamic_pointer_cast<ZkHotKey>(recorder->lists[0][0]);
    ASSERT_TRUE(hotKey);
    EXPECT_EQ(hotKey->name.value_or(""), "首页");
    EXPECT_EQ(service->lastAnswerError().value_or(""), "code query not sent: no connection");
}

TEST_F(CodeSearchServiceTest, ReleasedDelegateIsNeverCalled) {
    connect();
    service->searchWithText("600");
    // Drops the reference the fixture holds while the answer is still on its way.
    recorder.reset();
    settle();  // the answer arrives and finds nobody
    // Reaching this line is the check: the answer has been handled without a delegate to give it
    // to.
    SUCCEED();
}

// The trade pages' lookup (104/217): pages of the same matches, with exchange types.
TEST_F(CodeSearchServiceTest, StockExQueryPagesTheMatches) {
    connect();
    struct Case {
        int32_t pageNo;
        int32_t count;
        std::vector<std::string> codes;
    };
    // Seven codes match 000. With two to a page that makes four pages, the last holding one code.
    // A count of 0 returns all seven as a single page, and page 9 lies past the end and has no
    // rows.
    const Case cases[] = {
        {1, 2, {"000001", "000002"}},
        {2, 2, {"000063", "000333"}},
        {0, 0, {"000001", "000002", "000063", "000333", "000651", "000858", "00005"}},
        {9, 2, {}},
    };
    for (const auto& c : cases) {
        auto query = ZkOrvoStockExQuery::init();
        query->setCode("000");
        query->setPageNo(c.pageNo);
        query->setCount(c.count);
        auto listener = std::make_shared<zktest::NetRecorder>();
        ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(
            ZkNetEvent::initWithPacketObject(query.get()), listener));
        ASSERT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
        auto answer = ZkOrvoStockExQuery::initWithStream(listener->events[0]->getMessageBody());
        std::vector<std::string> codes;
        // Row 0 is the position before the first row, so the first nextRow() moves onto row 1.
        answer->locateRow(0);
        while (answer->nextRow()) {
            codes.push_back(answer->getStockCode());
            // Only the type 0x1201 has an exchange type here. For a match from another market,
            // such as 00005, the field is expected to be empty.
            const bool shenzhen = answer->getStockType() == 0x1201;
            EXPECT_EQ(answer->getExchangeType(), shenzhen ? "2" : "") << answer->getStockCode();
            EXPECT_EQ(answer->getTotalPage(), c.count > 0 ? 4 : 1);
        }
        EXPECT_EQ(codes, c.codes) << c.pageNo << "/" << c.count;
    }
}

TEST_F(CodeSearchServiceTest, StockExQueryOfTypeOneAnswersFuturesContractsWithTheirExchange) {
    connect();
    // The lambda returns a value, and the ASSERT macros work only in functions returning void.
    // EXPECT is used instead, and at(0) throws if no answer came, where an unchecked index would
    // be undefined.
    auto ask = [&](int32_t type) {
        auto query = ZkOrvoStockExQuery::init();
        query->setCode("T");
        query->setCount(100);
        query->setType(type);
        auto listener = std::make_shared<zktest::NetRecorder>();
        EXPECT_TRUE(ZkNetworkController::sendRequest_Delegate(
            ZkNetEvent::initWithPacketObject(query.get()), listener));
        EXPECT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
        return ZkOrvoStockExQuery::initWithStream(listener->events.at(0)->getMessageBody());
    };
    // The highest four bits of the 16-bit type mark futures: 0x4300 & 0xF000 is 0x4000, while the
    // stock type 0x1201 gives 0x1000.
    auto futures = [](int64_t type) { return (type & 0xF000) == 0x4000; };
    // Counts the matches that are not futures when no type is asked for. Without at least one, the
    // check on type 1 below would pass even if the type were ignored.
    size_t others = 0;
    auto any = ask(0);
    any->locateRow(0);
    while (any->nextRow()) others += futures(any->getStockType()) ? 0 : 1;
    EXPECT_GT(others, 0u) << "the text matches securities of other markets too";

    std::vector<std::string> codes;
    auto contracts = ask(1);
    contracts->locateRow(0);
    while (contracts->nextRow()) {
        codes.push_back(contracts->getStockCode());
        EXPECT_TRUE(futures(contracts->getStockType())) << contracts->getStockCode();
        // The exchange code the futures counter's contract check reports.
        const int64_t exchange = contracts->getStockType() & 0xFF00;
        // The second highest digit of the type selects the exchange: 0x43 in the upper byte gives
        // F1, 0x41 gives F2 and 0x42 gives F3. Any other futures type is expected as F4.
        const char* expected = exchange == 0x4300   ? "F1"
                               : exchange == 0x4100 ? "F2"
                               : exchange == 0x4200 ? "F3"
                                                    : "F4";
        EXPECT_EQ(contracts->getExchangeType(), expected) << contracts->getStockCode();
    }
    // i2505 has no T in its code, so this lookup does not match on codes alone either.
    EXPECT_EQ(codes, (std::vector<std::string>{"i2505", "TA505", "T2503"}));
}

// The merge of the local rows and the server's: every row opens what it shows, and a security
// shows once, named as the code table (the server's answer) names it.
TEST(CodeSearchServiceMerge, EveryRowOpensSomethingAndNoSecurityShowsTwice) {
    // Both builders return the base type, because one result list mixes code rows and hot keys.
    auto code = [](const char* c, const char* name, int32_t type) {
        auto info = std::make_shared<ZkSearchCodeInfo>();
        info->setCode(c);
        info->setName(name);
        info->setType(type);
        return std::static_pointer_cast<pf::Object>(info);
    };
    auto hot = [](const char* c, const char* name, std::optional<std::string> target) {
        auto key = std::make_shared<ZkHotKey>();
        key->code = c;
        key->name = name;
        key->target = std::move(target);
        return std::static_pointer_cast<pf::Object>(key);
    };
    // Turns each row into text so that whole lists can be compared. The type is part of it because
    // the same code can occur in two markets.
    auto shown = [](const ZkSearchResults& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) {
            if (auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(row)) {
                out.push_back(std::to_string(info->type()) + "-" + info->code() + " " +
                              info->name());
            } else if (auto key = std::dynamic_pointer_cast<ZkHotKey>(row)) {
                out.push_back("key " + key->code.value_or("") + " " + key->name.value_or(""));
            }
        }
        return out;
    };
    struct Case {
        const char* what;
        ZkSearchResults hotKeys, codeRows;
        std::vector<std::string> merged;
    };
    // A security is identified by type and code together. In the third case SZZS opens the
    // security 1A0001 of type 4352, so the server's row takes over its place ahead of 600000,
    // under the server's name. In the last case the hot key matches only the 2A01 of type 4608,
    // and the one of type 4352 stays a row of its own. A hot key whose target is absent, empty or
    // unknown is dropped.
    const Case cases[] = {
        {"commands first, then the securities",
         {hot("60", "沪深A股排名", "HSAStocks")},
         {code("600000", "浦江银行", 4353)},
         {"key 60 沪深A股排名", "4353-600000 浦江银行"}},
        {"a row that runs nothing is not shown",
         {hot("600036", "招商银行", std::nullopt), hot("X", "未知", "noSuchAction"),
          hot("Y", "空", "")},
         {code("600036", "招远银行", 4353)},
         {"4353-600036 招远银行"}},
        {"a hot key opening a listed security gives its place to the server's row",
         {hot("HOME", "首页", "home"), hot("SZZS", "上证综指", "SHIndexQuote")},
         {code("600000", "浦江银行", 4353), code("1A0001", "上证指数", 4352)},
         {"key HOME 首页", "4352-1A0001 上证指数", "4353-600000 浦江银行"}},
        {"two hot keys opening one security show once",
         {hot("01", "上证指数", "SHIndexQuote"), hot("SZZS", "上证指数", "SHIndexQuote")},
         {},
         {"key 01 上证指数"}},
        {"the same security twice in the answer shows once",
         {},
         {code("600036", "招远银行", 4353), code("03968", "招远银行", 8449),
          code("600036", "招远银行", 4353)},
         {"4353-600036 招远银行", "8449-03968 招远银行"}},
        {"the same code in two markets is two securities",
         {hot("03", "深证成指", "SZIndexQuote")},
         {code("2A01", "深证成指", 4608), code("2A01", "别的", 4352)},
         {"4608-2A01 深证成指", "4352-2A01 别的"}},
    };
    for (const Case& c : cases) {
        // The merge needs only the two lists, so it is tested without a service, a server or a
        // connection.
        EXPECT_EQ(shown(ZkCodeSearchService::mergeResults(c.hotKeys, c.codeRows)), c.merged)
            << c.what;
    }
}

TEST(CodeSearchServiceJson, CodeResultsBecomeTextMembers) {
    auto info = std::make_shared<ZkSearchCodeInfo>();
    info->setCode("600000");
    info->setName("浦江银行");
    info->setType(4353);
    info->setPinyin("PJYH");
    auto bare = std::make_shared<ZkSearchCodeInfo>();  // nothing but a type
    bare->setType(0);
    auto hotKey = std::make_shared<ZkHotKey>();
    hotKey->code = "1";

    auto parsed = pf::json::parse(ZkCodeSearchService::jsonStringWithArray({info, hotKey, bare}));
    ASSERT_TRUE(parsed.ok());
    const auto& array = parsed.value.asArray();
    ASSERT_EQ(array.size(), 2u);  // the hot key has no code type: left out
    const auto& first = array[0].asDictionary();
    // The type is written as decimal text, not as a JSON number: 0x1101 appears as "4353".
    EXPECT_EQ(first.at("stock_type").asText(), "4353");
    EXPECT_EQ(first.at("stock_code").asText(), "600000");
    EXPECT_EQ(first.at("stock_name").asText(), "浦江银行");
    EXPECT_EQ(first.at("stock_py").asText(), "PJYH");
    const auto& second = array[1].asDictionary();
    // Fields that were not set are still written, as empty text, so a reader finds the same keys
    // in every element.
    for (const char* key : {"stock_code", "stock_name", "stock_py"}) {
        EXPECT_EQ(second.at(key).asText(), "") << key;
    }
    // No results give an empty array, which still parses, and not an empty string.
    EXPECT_EQ(ZkCodeSearchService::jsonStringWithArray({}), "[]");
}

}  // namespace
}  // namespace zksearchtest
