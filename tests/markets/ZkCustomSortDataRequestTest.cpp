// The custom sort-list request's reading of answers: sixteen rows of seventeen and the page
// flags, lots, volumes and amounts kept as sent, the futures base price and bid/ask
// ratio, and pushes that change rows in place.
#include "markets/ZkCustomSortDataRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MarketPageFixture.h"
#include "net/ZkNetEvent.h"
#include "quote/ZkAnsCustomSort.h"
#include "quote/ZkAskCustomSort.h"
#include "quote/ZkAskData.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkHongKongRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkQuoteDatahead.h"
#include "quote/ZkQuoteFieldBean.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockRealtimeData.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

// Records what the request tells its delegate, so a test can check both that a call came and that
// none did. A call to readAnswer on its own adds nothing to pages; the error test relies on this.
struct Owner : setTableDataDelegate {
    void setTableData(const std::shared_ptr<ZkTableData>& data) override { pages.push_back(data); }
    void reloadTableDataWithCount(uint32_t count) override { reloads.push_back(count); }
    std::vector<std::shared_ptr<ZkTableData>> pages;
    std::vector<uint32_t> reloads;
};

// A row of the given security whose fields hold `values` (id, value) and 0 otherwise.
ZkOrvoSortData row(const std::string& code, int16_t type,
                   const std::vector<std::pair<int32_t, double>>& values = {}) {
    ZkOrvoSortData data;
    data.fieldBean().setCodeInfo(ZkCodeInfo::initWithCode_AndType(code, type));
    // Walks the requested ids rather than `values`, so every requested field of a handled kind is
    // set, and an id in `values` that the request does not ask for is dropped without notice.
    for (int32_t id : ZkCustomSortDataRequest::requestFields()) {
        double v = 0;
        for (const auto& [field, value] : values)
            if (field == id) v = value;
        // The value must be stored in the type of its field, hence one cast per kind. Numbers
        // passed in must fit that type, and a text field ignores them and takes a name built from
        // the code.
        switch (ZkQuoteFieldBean::getKindByType(id)) {
            case ZkQuoteFieldBean::Kind::kText:
                data.fieldBean().setValueForField(id, "名称" + code);
                break;
            case ZkQuoteFieldBean::Kind::kFloat:
                data.fieldBean().setValueForField(id, static_cast<float>(v));
                break;
            case ZkQuoteFieldBean::Kind::kInt16:
                data.fieldBean().setValueForField(id, static_cast<int16_t>(v));
                break;
            case ZkQuoteFieldBean::Kind::kInt32:
                data.fieldBean().setValueForField(id, static_cast<int32_t>(v));
                break;
            default:
                break;
        }
    }
    return data;
}

// Encodes rows into the bytes that readAnswer takes: a default head, the field ids, then the rows.
// The ids come from the same list that row() fills, so the two must stay in step. Each id is sent
// as one byte and would be cut if it exceeded 255.
std::shared_ptr<ZkByteData> body(const std::vector<ZkOrvoSortData>& rows) {
    std::vector<uint8_t> fields;
    for (int32_t id : ZkCustomSortDataRequest::requestFields())
        fields.push_back(static_cast<uint8_t>(id));
    const ZkByteData bytes = ZkAnsCustomSort::toBytes(ZkQuoteDatahead(), fields, rows);
    return std::make_shared<ZkByteData>(
        ZkByteData::initWith_Length(bytes.data(), bytes.getDatalen()));
}

TEST(ZkCustomSortDataRequestTest, SixteenRowsAreShownAndTheFlagsTellOfTheNeighbouringPages) {
    struct Case {
        int rows;
        int16_t begin;
        size_t shown;
        bool up;
        bool down;
    };
    // The seventeenth row only proves that another page follows: 17 rows show 16 and allow paging
    // down, while exactly 16 do not. Paging up depends on the begin alone, so even an empty answer
    // from 16 still leaves a way back.
    const Case cases[] = {{17, 0, 16, false, true},
                          {16, 0, 16, false, false},
                          {5, 32, 5, true, false},
                          {0, 16, 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows from " << c.begin);
        auto request = ZkCustomSortDataRequest::init();
        // Set before the answer is read, because the page-up flag is worked out from it.
        request->setRequestBegin(c.begin);
        std::vector<ZkOrvoSortData> rows;
        for (int i = 0; i < c.rows; ++i)
            rows.push_back(row("6000" + std::to_string(10 + i), 0x1101));
        auto page = request->readAnswer(body(rows));
        EXPECT_EQ(page->tableDataSource().size(), c.shown);
        EXPECT_EQ(request->codeInfoArray().size(), c.shown);
        // The received count includes the row that is held back, so it is 17 where only 16 are
        // shown.
        EXPECT_EQ(request->receiveCount(), c.rows);
        EXPECT_EQ(page->pageUpEnable(), c.up);
        EXPECT_EQ(page->pageDownEnable(), c.down);
    }
}

// A row keeps lot, volume and amount as sent, the units a pushed record brings them in, so that
// its texts read alike before and after the first push: an index's amount (sent in hundreds) in
// currency units, a futures contract's volume in contracts.
TEST(ZkCustomSortDataRequestTest, RowsKeepFiguresAsSentAndReadAlikeAfterAPush) {
    struct Case {
        const char* what;
        int16_t type;
        std::shared_ptr<ZkBaseRealtimeData> record;
        const char *volume, *amount;
    };
    // All cases send the amount 7000. The mainland index alone is scaled for display: 7000
    // hundreds are 700000, which reads 70.00万. The Hong Kong index shows the figure unscaled, so
    // being an index is not enough to be scaled.
    const Case cases[] = {
        {"mainland index", 0x1100, std::make_shared<ZkIndexRealtimeData>(), "5000", "70.00万"},
        {"Hong Kong index", 0x2300, std::make_shared<ZkHongKongRealtimeData>(), "5000", "7000"},
        {"futures of kind 0", 0x4100, std::make_shared<ZkFuturesRealtimeData>(), "5000", "7000"},
        {"share", 0x1101, std::make_shared<ZkStockRealtimeData>(), "5000", "7000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = ZkCustomSortDataRequest::init();
        auto page = request->readAnswer(
            body({row("X1", c.type, {{49, 1000}, {72, 1}, {50, 5000}, {51, 7000}})}));
        ASSERT_EQ(page->tableDataSource().size(), 1u);
        // Bound once and read again after the push: seeing the new price through this same
        // reference shows that the row object was updated, not replaced.
        const auto& model = *page->tableDataSource()[0];
        EXPECT_EQ(model.dataModel().hand(), 1);
        EXPECT_EQ(model.staticData()->hand(), 1);
        EXPECT_EQ(model.dataModel().total(), 5000);
        EXPECT_EQ(model.staticData()->volume(), 5000);
        EXPECT_FLOAT_EQ(model.dataModel().totalAmount(), 7000);
        // A lambda, so that each call reads the columns afresh. A missing column becomes an empty
        // text, which fails the comparison instead of throwing.
        const auto texts = [&] {
            return std::vector<std::string>{model.getColumnValueByName("总量").value_or(""),
                                            model.getColumnValueByName("成交量").value_or(""),
                                            model.getColumnValueByName("总金额").value_or("")};
        };
        // The volume stands twice because both 总量 and 成交量 show it.
        const std::vector<std::string> answered{c.volume, c.volume, c.amount};
        EXPECT_EQ(texts(), answered);

        // Only the price differs from the answer; volume and amount repeat the same raw figures. A
        // changed text after the push would therefore mean that the two paths treat units
        // differently, and the price of 1010 proves that the push was applied at all.
        c.record->setNewPrice(1010);
        c.record->setTotal(5000);
        c.record->setTotalAmount(7000);
        request->onAutoPushDataArrived(
            {std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType("X1", c.type),
                                              std::make_shared<ZkStockOtherData>(), c.record)});
        EXPECT_EQ(model.newPrice(), 1010);
        EXPECT_EQ(texts(), answered);
    }
}

TEST(ZkCustomSortDataRequestTest, FuturesTakeTheSettlementAsBaseAndTheFirstLevelForTheRatio) {
    struct Case {
        const char* what;
        int16_t type;
        int32_t previous;
        float weibi;
        float weicha;
    };
    // Field 2 becomes the base price of the share and 77 that of the futures contract. The ratio
    // comes from 53 and 63: (300 - 100) / (300 + 100) * 100 = 50, with a difference of 200. The
    // 1000 under 55 must enter neither; added to the 300 it would give a difference of 1200.
    const std::vector<std::pair<int32_t, double>> fields{{2, 3000}, {77, 3100}, {98, 4500},
                                                         {53, 300}, {63, 100},  {55, 1000}};
    const Case cases[] = {
        {"futures", 0x4101, 3100, 50.0f, 200.0f},
        // Elsewhere five levels count, but the request asks only for the first.
        {"share", 0x1101, 3000, 50.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = ZkCustomSortDataRequest::init();
        auto page = request->readAnswer(body({row("C1", c.type, fields)}));
        const auto& model = *page->tableDataSource()[0];
        EXPECT_EQ(model.staticData()->previousPrice(), c.previous);
        EXPECT_FLOAT_EQ(model.dataModel().weibi(), c.weibi);
        EXPECT_FLOAT_EQ(model.dataModel().weicha(), c.weicha);
    }
    // With no quantities on either side the sum to divide by is zero, and both figures must come
    // out as 0 rather than as not-a-number.
    auto request = ZkCustomSortDataRequest::init();
    auto page = request->readAnswer(body({row("C2", 0x4101)}));
    EXPECT_EQ(page->tableDataSource()[0]->dataModel().weibi(), 0);
    EXPECT_EQ(page->tableDataSource()[0]->dataModel().weicha(), 0);
}

TEST(ZkCustomSortDataRequestTest, PushesChangeShownRowsInPlaceAndIgnoreOtherCodes) {
    auto owner = std::make_shared<Owner>();
    auto request = ZkCustomSortDataRequest::init();
    request->setDelegate(owner);
    request->readAnswer(body({row("600010", 0x1101, {{49, 5000}}), row("600011", 0x1101)}));
    // Both rows of the answer are offered for pushes, one entry for each.
    ASSERT_EQ(request->getAutoPushDataWithPushType(101).size(), 2u);
    auto push = [](const std::string& code, int32_t price) {
        auto market = std::make_shared<ZkStockRealtimeData>();
        market->setNewPrice(price);
        return std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType(code, 0x1101),
                                                std::make_shared<ZkStockOtherData>(), market);
    };
    // Marked by hand to show that a push clears the marks of the previous one even when it names
    // no row of the table.
    request->tableDataSource()[1]->setAnimated(true);
    request->onAutoPushDataArrived({push("600099", 7000)});
    EXPECT_TRUE(owner->reloads.empty());
    EXPECT_FALSE(request->tableDataSource()[1]->animated());
    EXPECT_EQ(request->tableDataSource()[0]->newPrice(), 5000);

    request->onAutoPushDataArrived({push("600010", 5120)});
    // The count passed on is 2, the rows in the table, although the push changed just one of them.
    EXPECT_EQ(owner->reloads, (std::vector<uint32_t>{2}));
    EXPECT_TRUE(request->tableDataSource()[0]->animated());
    EXPECT_EQ(request->tableDataSource()[0]->newPrice(), 5120);
    EXPECT_FALSE(request->tableDataSource()[1]->animated());
}

TEST(ZkCustomSortDataRequestTest, AnAnswerWithAnErrorChangesNothingAndTellsNobody) {
    auto owner = std::make_shared<Owner>();
    auto request = ZkCustomSortDataRequest::init();
    request->setDelegate(owner);
    // Gives the table a row first, so that the check at the end can tell an untouched table from
    // an emptied one.
    request->readAnswer(body({row("600010", 0x1101)}));
    auto event = ZkNetEvent::init();
    event->setErrorNO(-102);
    EXPECT_FALSE(request->onNetResponse(event));
    EXPECT_TRUE(owner->pages.empty());
    EXPECT_EQ(request->tableDataSource().size(), 1u);
}

}  // namespace

namespace {

// The request as the quote server receives it.
class ZkCustomSortDataRequestLoopbackTest : public zktest::MarketPageFixture {
protected:
    void SetUp() override {
        MarketPageFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked here before the server is used.
        if (HasFatalFailure()) return;
        answer(109, 5009, [this](const sim::Request& r) {
            ZkByteData in = ZkByteData::initWithByteObj(*r.body);
            std::optional<ZkReadError> error;
            // The common head is read first and leaves the stream at the sort request behind it,
            // so the order of these two reads matters. If the head cannot be read, nothing is
            // recorded and the waiting test fails.
            if (ZkAskData::initWithStream(in, error))
                asks.push_back(ZkAskCustomSort::initWithStream(in));
            return sim::Answer::envelopeError(-1, "seen");
        });
    }
    std::vector<std::shared_ptr<ZkAskCustomSort>> asks;
};

TEST_F(ZkCustomSortDataRequestLoopbackTest, TheWholeMarketIsAskedAndColumnZeroSendsNoSortAtAll) {
    struct Case {
        int16_t sortType;
        int32_t order;
        int32_t colId;
        uint8_t sentOrder;
    };
    // The ask's own order byte is 1 until set.
    const Case cases[] = {{10057, 0, 10057, 0}, {0, 0, 0, 1}};
    // One request serves both cases, so the second also shows that column and order of the first
    // do not linger. Its order is set to 0 as well, yet 1 arrives: with column zero the order is
    // not written.
    auto request = ZkCustomSortDataRequest::init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortType);
        request->setMarketType(0x2101);
        request->setSortType(c.sortType);
        request->setOrderType(c.order);
        request->setRequestBegin(16);
        // The list keeps growing over the cases, so the wait compares with the size before
        // sending; otherwise the second case could pass on the ask of the first.
        const size_t before = asks.size();
        request->sendRequest();
        ASSERT_TRUE(pumpUntil([&] { return asks.size() > before; }));
        const auto& ask = asks.back();
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->marketType(), 0x2101);
        EXPECT_EQ(ask->colId(), c.colId);
        EXPECT_EQ(ask->orderType(), c.sentOrder);
        EXPECT_EQ(ask->begin(), 16);
        // One more than a page shows, which is how the answer can reveal a following page.
        EXPECT_EQ(ask->count(), 17);
        EXPECT_EQ(ask->codeInfoSize(), 0);
        // The ids arrive as bytes and are widened for the comparison, which also checks their
        // order.
        std::vector<int32_t> fields(ask->getFields().begin(), ask->getFields().end());
        EXPECT_EQ(fields, ZkCustomSortDataRequest::requestFields());
    }
    // The error answers changed nothing.
    EXPECT_TRUE(request->tableDataSource().empty());
}

}  // namespace
