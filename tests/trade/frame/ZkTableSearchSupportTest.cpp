// The table service over a loopback site: titled answers turned into rows and column lists, the
// reserved "sfn", parameters that replace the account's columns, the cancellable-row filter and
// its record marks, and what a failed query gives the table.
#include "trade/frame/ZkTableSearchSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/ui/AlertView.h"
#include "sim/server/Handlers.h"

namespace {

// Drives the table service through whole round trips: a test registers an answer for a function
// number or uses one the site already serves, sends a query, pumps the main loop until the table
// delegate has counted a callback or a failure, and then looks at what the delegate and the site
// received. The service is a shared instance, so the fixture resets it around each test and
// installs its own delegate. An answer's title records become one header row, and its columns
// become two maps of lists, the first keyed by full title and the second by column name.
constexpr int32_t kSub = 100;

// The counts run on through a whole test without being reset, so a later step waits for the next
// number. The rows and lists are those of the latest callback.
struct Got {
    int calls = 0;
    std::optional<ZkTradeTableRows> rows;
    std::optional<ZkTableKeyValues> keyValues;
    std::vector<int32_t> failures;
    int refreshes = 0;
};

class Table : public TableArrayDataDelegate {
public:
    void arrayDataCallBack_keyValues(const std::optional<ZkTradeTableRows>& rows,
                                     const std::optional<ZkTableKeyValues>& keyValues) override {
        // A callback without rows counts too, because a failed first page arrives this way and has
        // to differ from no callback at all.
        ++got.calls;
        got.rows = rows;
        got.keyValues = keyValues;
    }
    void tableQueryDidFail(int32_t senderId) override { got.failures.push_back(senderId); }
    bool answersRefreshTableDate() const override { return true; }
    void refreshTableDate() override { ++got.refreshes; }
    Got got;
};

// A titled answer: the full titles, the short titles, then the records.
sim::Answer titled(const sim::Request& r, const std::vector<std::string>& columns,
                   const std::vector<std::vector<std::string>>& rows) {
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    for (const auto& c : columns) table->addStringColumn(c);
    for (const auto& row : rows) {
        table->appendRow();
        // A record shorter than the column list is filled up with empty texts, so the columns stay
        // equally long.
        for (size_t i = 0; i < columns.size(); ++i)
            table->setStringValue_String(columns[i], i < row.size() ? row[i] : "");
    }
    return sim::Answer::withTable(table);
}

std::string titleOf(const ZkTradeTableItem& item) {
    // std::get throws when the item holds a plain string, so this also requires that the service
    // made a cell of it.
    return std::get<std::shared_ptr<ZkTradeTableCellData>>(item)->title();
}

std::string realRowOf(const ZkTradeTableRow& row) {
    // The mark sits in the first cell's params. The row must not be empty, since front() is
    // undefined then; a missing mark gives an empty text.
    const auto& params = std::get<std::shared_ptr<ZkTradeTableCellData>>(row.front())->params();
    auto it = params.find("realRow");
    return it == params.end() ? std::string() : it->second.asText();
}

class ZkTableSearchSupportTest : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        ZkTableSearchSupport::resetForTesting();
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        service = ZkTableSearchSupport::sharedManager();
        service->setDelegate(table);
        service->setShowErrorLog(true);
    }
    void TearDown() override {
        // A reference still held here would keep the old instance alive past the reset.
        service.reset();
        ZkTableSearchSupport::resetForTesting();
        ControllerFixture::TearDown();
    }
    static pf::Value::Dictionary query(int64_t functionId) {
        return {{"subSysNo", pf::Value(int64_t{kSub})}, {"functionId", pf::Value(functionId)}};
    }
    // The alert on screen, waited for as long as an answer on a loaded machine may take.
    std::string alertText() {
        // The result of the wait is not checked: when no alert comes, the empty text returned
        // fails the caller's comparison.
        zktest::pumpMainLoop([] { return pf::AlertView::visibleAlert() != nullptr; });
        auto alert = pf::AlertView::visibleAlert();
        return alert ? alert->message() : std::string();
    }

    // The service holds its delegate weakly, so the fixture has to own the table for as long as
    // answers are expected.
    std::shared_ptr<Table> table = std::make_shared<Table>();
    std::shared_ptr<ZkTableSearchSupport> service;
};

const std::vector<std::string> kColumns = {"entrust_no", "stock_name", "cancel_flag",
                                           "position_str"};
// The first two records are the full and the short titles. Both are empty for cancel_flag and
// position_str, which makes these two columns untitled. Data starts with "11", which is record 1.
const std::vector<std::vector<std::string>> kRecords = {
    {"委托编号", "证券名称", "", ""}, {"编号", "名称", "", ""}, {"11", "甲", "1", "p1"},
    {"12", "乙", "0", "p2"},          {"13", "丙", "1", "p3"},
};

TEST_F(ZkTableSearchSupportTest, ATitledAnswerGivesTheTitledColumnsAsRowsAndEveryColumnAsLists) {
    answer(kSub, 401, [](const sim::Request& r) { return titled(r, kColumns, kRecords); });
    auto params = query(401);
    params["sfn"] = pf::Value(std::string("03"));
    params["fund_account"] = pf::Value(std::string("999"));
    ASSERT_TRUE(service->sendTableListQuery(params));
    ASSERT_TRUE(pumpUntil([&] { return table->got.calls == 1; }));
    const auto& rows = *table->got.rows;
    // One header row and the three records make 4.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(titleOf(rows[0][0]), "委托编号");
    EXPECT_EQ(rows[0].size(), 2u) << "untitled columns stay out of the rows";
    EXPECT_EQ(std::get<std::shared_ptr<ZkTradeTableCellData>>(rows[0][0])->type(),
              ZkTradeTableCellData::kTypeHeader);
    EXPECT_EQ(titleOf(rows[2][1]), "乙");
    // The lists carry no title entry, so entry i belongs to row i + 1.
    EXPECT_EQ((*table->got.keyValues)[0].at("证券名称"),
              (std::vector<std::string>{"甲", "乙", "丙"}));
    EXPECT_EQ((*table->got.keyValues)[1].at("position_str"),
              (std::vector<std::string>{"p1", "p2", "p3"}));
    const auto sent = seen.all().back();
    EXPECT_EQ(sent.reservedValue("qt"), "true");
    EXPECT_EQ(sent.reservedValue("sfn"), "03");
    EXPECT_FALSE(sim::textColumn(*sent.table, "sfn").has_value()) << "sfn is no column";
    EXPECT_EQ(sim::textColumn(*sent.table, "fund_account"), "999") << "the parameter's own value";
    EXPECT_EQ(sent.senderId, ZkTableSearchSupport::kSenderTableQuery);

    // With the filter's sender sfn is an ordinary column, and one of 06 never goes as reserved.
    params["sfn"] = pf::Value(std::string("06"));
    ASSERT_TRUE(service->sendTableListQuery(params));
    ASSERT_TRUE(pumpUntil([&] { return table->got.calls == 2; }));
    EXPECT_EQ(seen.all().back().reservedValue("sfn"), "");
    ASSERT_TRUE(service->sendTableListQueryFilter(params));
    ASSERT_TRUE(pumpUntil([&] { return table->got.calls == 3; }));
    EXPECT_EQ(sim::textColumn(*seen.all().back().table, "sfn"), "06");
}

TEST_F(ZkTableSearchSupportTest, TheFilterKeepsCancellableRowsWithTheirRecordNumbers) {
    // The second record carries cancel_flag "0": only the lists that judge by it leave it out.
    struct Case {
        int32_t functionId;
        std::vector<std::string> realRows;
    };
    const Case cases[] = {
        {713, {"1", "3"}},      {9836, {"1", "3"}},      {9838, {"1", "3"}},
        {304, {"1", "2", "3"}}, {7404, {"1", "2", "3"}}, {401, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.functionId);
        answer(kSub, c.functionId,
               [](const sim::Request& r) { return titled(r, kColumns, kRecords); });
        // The six cases report to the same table, so each waits for one more callback than it
        // found.
        const int calls = table->got.calls;
        ASSERT_TRUE(service->sendTableListQueryFilter(query(c.functionId)));
        ASSERT_TRUE(pumpUntil([&] { return table->got.calls == calls + 1; }));
        EXPECT_EQ(seen.all().back().functionId, c.functionId);
        const auto& rows = *table->got.rows;
        ASSERT_EQ(rows.size(), 1 + c.realRows.size());
        // Marks count the answer's records from 1 before filtering. For 713 record 2 is dropped
        // and the rows carry 1 and 3, not 1 and 2, so a mark still leads to the right entry in the
        // unfiltered lists.
        for (size_t i = 0; i < c.realRows.size(); ++i)
            EXPECT_EQ(realRowOf(rows[i + 1]), c.realRows[i]);
        EXPECT_EQ((*table->got.keyValues)[1].at("entrust_no").size(), 3u) << "the lists keep all";
    }
}

TEST_F(ZkTableSearchSupportTest, AFailedQueryTellsTheTableAndOnlyAFirstPageGetsTheEmptyResult) {
    answer(kSub, 401, [](const sim::Request&) { return sim::Answer::envelopeError(-5, "柜台忙"); });
    auto params = query(401);
    // A filled position string makes this a follow-up page, for which the table already has rows
    // to keep.
    params["position_str"] = pf::Value(std::string("20"));
    ASSERT_TRUE(service->sendTableListQuery(params));
    ASSERT_TRUE(pumpUntil([&] { return table->got.failures.size() == 1; }));
    EXPECT_EQ(table->got.calls, 0) << "a follow-up page gets no callback";
    EXPECT_EQ(alertText(), "柜台忙");
    // An alert left standing would satisfy the next alertText() at once, and that comparison would
    // prove nothing about the second failure.
    pf::AlertView::discardAllForTesting();
    params["position_str"] = pf::Value(std::string(""));
    ASSERT_TRUE(service->sendTableListQuery(params));
    ASSERT_TRUE(pumpUntil([&] { return table->got.failures.size() == 2; }));
    // With an empty position string the same failure counts as a first page: the table gets its
    // failure notice and also one callback without rows.
    EXPECT_EQ(table->got.calls, 1);
    EXPECT_FALSE(table->got.rows.has_value());
    EXPECT_EQ(alertText(), "柜台忙");
    pf::AlertView::discardAllForTesting();

    // A counter's refusal in the body shows under "提示信息" and fails the query as well.
    answer(kSub, 402, [](const sim::Request& r) {
        // The refusal travels as an ordinary table with the columns error_no and error_info, so it
        // is found by reading the body, not the envelope.
        return titled(r, {"error_no", "error_info"}, {{"3001", "参数错误"}});
    });
    ASSERT_TRUE(service->sendTableListQuery(query(402)));
    ASSERT_TRUE(pumpUntil([&] { return table->got.failures.size() == 3; }));
    EXPECT_EQ(alertText(), "参数错误");
    EXPECT_EQ(pf::AlertView::visibleAlert()->title(), "提示信息");
}

TEST_F(ZkTableSearchSupportTest, AnAnswerWithTitlesAndNoRecordsSaysSoAndStillGivesTheTitles) {
    answer(kSub, 401, [](const sim::Request& r) {
        // Two title records with nothing after them are an answer of zero records, not a failure.
        return titled(r, kColumns, {kRecords[0], kRecords[1]});
    });
    ASSERT_TRUE(service->sendTableListQuery(query(401)));
    ASSERT_TRUE(pumpUntil([&] { return table->got.calls == 1; }));
    EXPECT_EQ(table->got.rows->size(), 1u);
    EXPECT_EQ(alertText(), "没有记录！");
}

TEST_F(ZkTableSearchSupportTest, TheFundContractListSignsTheUnsignedAndShowsTheSignedsStatus) {
    pf::Value::Dictionary page = {{"request_num", pf::Value(std::string("5"))}};
    ASSERT_TRUE(service->sendEContractsQueryRequest(page));
    ASSERT_TRUE(pumpUntil([&] { return table->got.calls == 1; }));
    const auto codes = (*table->got.keyValues)[1].at("fund_code");
    ASSERT_EQ(codes.size(), 5u);
    const auto& first = *table->got.rows;
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(titleOf(first[0][4]), "操作");
    // No statuses have been stored at this point, so the first fund offers the signing action.
    EXPECT_EQ(titleOf(first[1][4]), "签署");

    // The service has a text for status 1 but none for 7. Of the header and five funds the second
    // fund's row drops out, which leaves 5 rows, and the third fund moves up to row 2.
    pf::Value::Dictionary statuses = {{codes[0], pf::Value(std::string("1"))},
                                      {codes[1], pf::Value(std::string("7"))}};
    // The service picks the statuses up from this store while it builds the rows, so they have to
    // be written before the next query.
    ZkConfigration::writeRtMemoryWithKey_WithValue("codeAndStatueDicInMemory", pf::Value(statuses));
    ASSERT_TRUE(service->sendEContractsQueryRequest(page));
    ASSERT_TRUE(pumpUntil([&] { return table->got.calls == 2; }));
    const auto& rows = *table->got.rows;
    ASSERT_EQ(rows.size(), 5u) << "a fund of an unknown status gets no row";
    EXPECT_EQ(titleOf(rows[1][4]), "已报");
    EXPECT_EQ(std::get<std::shared_ptr<ZkTradeTableCellData>>(rows[1][4])->type(),
              ZkTradeTableCellData::kTypeText);
    EXPECT_EQ(titleOf(rows[2][3]), codes[2]);
    EXPECT_EQ(realRowOf(rows[2]), "3") << "a later fund keeps its own record number";
    // The lists keep all five codes although one fund has no row, so a row finds its entries by
    // its record number and not by its place in the grid.
    EXPECT_EQ((*table->got.keyValues)[0].at("基金代码"), codes);

    // The next page starts after the last fund's code.
    page["position_str"] = pf::Value(codes.back());
    ASSERT_TRUE(service->sendEContractsQueryRequest(page));
    ASSERT_TRUE(pumpUntil([&] { return table->got.calls == 3; }));
    const auto next = (*table->got.keyValues)[1].at("fund_code");
    ASSERT_FALSE(next.empty());
    // Texts compare character by character: the first code of the new page has to sort after the
    // last one of the page before, so no fund is repeated.
    EXPECT_GT(next.front(), codes.back());
}

}  // namespace
