/*
 * Checks how a counter's answer table becomes titles, rows and records, and how the user model
 * stores shareholder accounts and accepts a new password. Answers are built as raw tables by
 * zktest::answer, then read through ZkTradeQueryPacket, from which ZkTradeQueryDataModel takes its
 * full and short tables. The first two rows of such an answer are titles, so content indexes are
 * offset from table rows. The later tests build ZkUserTradeInfoModels directly, without any
 * session.
 */
#include "trade/session/ZkTradeQueryPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/PacketWire.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTransFundAccountInfo.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

using Texts = std::vector<std::string>;
using Table = ZkTradeQueryDataModel::Table;

// Every column is text, and the names are fixed, so each row passed in needs its three cells in
// this order: code, name, position.
std::shared_ptr<ZkTradeQueryPacket> titledAnswer(const std::vector<Texts>& rows) {
    std::vector<std::pair<std::string, uint8_t>> columns;
    for (const char* name : {"stock_code", "stock_name", "position_str"})
        columns.emplace_back(name, zkcol::T);
    return ZkTradeQueryPacket::initWithStream(zktest::answer(columns, rows));
}

TEST(ZkTradeQueryPacketTest, TitleRowsComeFirstAndDataRowsFollowFromRowThree) {
    auto p = titledAnswer({{"证券代码", "证券名称", "定位串"},
                           {"代码", "名称", ""},
                           {"600000", "浦发银行", "p1"},
                           {"000001", "平安银行", "p2"}});
    // Four rows went in and two of them are titles, so 4 - 2 = 2 content rows remain.
    EXPECT_EQ(p->contentRowCount(), 2);
    EXPECT_EQ(p->fullTitles(), (Texts{"证券代码", "证券名称", "定位串"}));
    EXPECT_EQ(p->shortTitles(), (Texts{"代码", "名称", ""}));
    EXPECT_EQ(p->fullTitleWithColumn("stock_name"), "证券名称");
    EXPECT_EQ(p->shortTitleWithColumn("position_str"), "");
    // An unknown column gives nullopt, which keeps it apart from position_str above, a known
    // column whose short title is an empty string.
    EXPECT_EQ(p->fullTitleWithColumn("nothing"), std::nullopt);
    EXPECT_EQ(p->fullContentsAtRow(1), (Texts{"000001", "平安银行", "p2"}));
    // The third column has an empty short title and is missing from the short contents, while the
    // full contents keep it. A short cell index therefore need not match the full column index.
    EXPECT_EQ(p->shortContentsAtRow(0), (Texts{"600000", "浦发银行"}));
    // Content rows count from 0, so with two of them index 2 is the first one past the end.
    EXPECT_EQ(p->fullContentsAtRow(2), std::nullopt);
    EXPECT_EQ(p->contentAtRow_withColumn(0, "stock_code"), "600000");

    // locateRow counts table rows from 1 and includes the titles. Content row 1 is table row 4, so
    // the reads below have to look away from row 1, and the cursor must still be on row 1
    // afterwards.
    p->tablePacket().locateRow(1);
    EXPECT_EQ(p->contentAtRow_withIndex(1, 3), std::nullopt) << "past the row's end";
    EXPECT_EQ(p->contentAtRow_withIndex(1, 1), "平安银行");
    EXPECT_EQ(p->tablePacket().getCurrentRow(), 1) << "the index reader keeps the current row";

    auto model = ZkTradeQueryDataModel::initWithPacket(p);
    EXPECT_EQ(model->fullDataTable(), (Table{{"证券代码", "证券名称", "定位串"},
                                             {"600000", "浦发银行", "p1"},
                                             {"000001", "平安银行", "p2"}}));
    // The header and the data rows lose the same column, so cells stay under their titles.
    EXPECT_EQ(model->shortDataTable(),
              (Table{{"代码", "名称"}, {"600000", "浦发银行"}, {"000001", "平安银行"}}));
}

TEST(ZkTradeQueryPacketTest, ShortAnswersGiveTitlesAloneOrNothing) {
    auto titlesOnly = titledAnswer({{"证券代码", "证券名称", "定位串"}, {"代码", "名称", ""}});
    // Both title rows are present and nothing follows: 2 - 2 = 0, and each table below still has
    // its header.
    EXPECT_EQ(titlesOnly->contentRowCount(), 0);
    auto m = ZkTradeQueryDataModel::initWithPacket(titlesOnly);
    EXPECT_EQ(m->fullDataTable(), (Table{{"证券代码", "证券名称", "定位串"}}));
    EXPECT_EQ(m->shortDataTable(), (Table{{"代码", "名称"}}));

    auto fullOnly = titledAnswer({{"证券代码", "证券名称", "定位串"}});
    // One row is fewer than the two title rows, so the count goes below zero instead of stopping
    // at it. Code that loops over the count must keep it signed.
    EXPECT_LT(fullOnly->contentRowCount(), 0);
    EXPECT_EQ(fullOnly->shortTitles(), std::nullopt);
    auto f = ZkTradeQueryDataModel::initWithPacket(fullOnly);
    EXPECT_EQ(f->fullDataTable(), (Table{{"证券代码", "证券名称", "定位串"}}));
    // Without short titles there is no header to show, so the short table is entirely empty rather
    // than holding one empty row.
    EXPECT_TRUE(f->shortDataTable().empty());

    // A null stream still yields a usable packet object: its titles are nullopt and the model
    // built from it has an empty table.
    auto none = ZkTradeQueryPacket::initWithStream(nullptr);
    EXPECT_EQ(none->fullTitles(), std::nullopt);
    EXPECT_TRUE(ZkTradeQueryDataModel::initWithPacket(none)->fullDataTable().empty());
}

TEST(ZkTradeQueryPacketTest, ARequestCarriesItsParametersOnOneRowAndNoneWithoutThem) {
    auto empty = ZkTradeQueryPacket::initWithSubSysNo_funId(103, 7701);
    EXPECT_EQ(empty->tablePacket().getColumnCount(), 0);
    // The row count is 1 even with no columns and no parameters, so it can't be used to tell
    // whether a request carries data.
    EXPECT_EQ(empty->tablePacket().getRowCount(), 1) << "no data row without parameters";
    EXPECT_EQ(empty->tablePacket().getSubSystemNo(), 103);
    EXPECT_EQ(empty->tablePacket().getFunctionId(), 7701);

    auto q = ZkTradeQueryPacket::initWithSubSysNo_funId(112, 403);
    q->setValue_forColumn(std::string("600000"), "stock_code");
    // A missing value adds no column at all, as the two-column wire below shows.
    q->setValue_forColumn(std::nullopt, "ignored");
    q->setValue_forColumn(std::string("1"), "exchange_type");
    // The columns come out ordered by name, not by the order of the calls: stock_code was set
    // first but follows exchange_type.
    EXPECT_EQ(zktest::wire(q->tablePacket()),
              (std::vector<zktest::Col>{{"exchange_type", zkcol::T, "1"},
                                        {"stock_code", zkcol::T, "600000"}}));
}

TEST(ZkTransFundAccountInfoTest, ARecordReadsTheCurrentRowAndLeavesMissingColumnsEmpty) {
    std::vector<std::pair<std::string, uint8_t>> columns = {{"stock_account", zkcol::T},
                                                            {"trans_account", zkcol::T},
                                                            {"fund_company", zkcol::T},
                                                            {"holder_name", zkcol::T},
                                                            {"position_str", zkcol::T}};
    ZkTradeFundAccountinfoQuery answer(zktest::answer(
        columns, {{"A1", "T1", "C1", "张三", "p1"}, {"A2", "T2", "C2", "李四", "p2"}}));
    // The record is read from whichever row is current, so the caller must position the packet
    // first. Row 2, counted from 1, is the "A2" row.
    answer.locateRow(2);
    auto info = ZkTransFundAccountInfo::infoWithPacket(answer);
    EXPECT_EQ(info->stockAccount(), "A2");
    EXPECT_EQ(info->transAccount(), "T2");
    EXPECT_EQ(info->fundCompany(), "C2");
    EXPECT_EQ(info->holderName(), "李四");
    EXPECT_EQ(info->positionStr(), "p2");
    // The answer has no such columns, and the getters report that as nullopt rather than as an
    // empty string.
    EXPECT_EQ(info->clientType(), std::nullopt);
    EXPECT_EQ(info->exchangeName(), std::nullopt);
}

// --- Shareholder accounts of an account model --------------------------------------------------

std::shared_ptr<ZkStockAccountModel> holder(const char* type, const char* account,
                                            const char* seat = "S") {
    // The exchange name is left unset, so the account key gets its prefix from the type: type "1"
    // with "A001" is found below as "沪A-A001".
    auto m = ZkStockAccountModel::init();
    m->setExchangeType(std::string(type));
    m->setStockAccount(std::string(account));
    m->setSeatNo(std::string(seat));
    return m;
}

TEST(ZkUserTradeInfoShareholdersTest, AccountsAreKeptByTypeAndKeyAndOneKeyIsAddedOnce) {
    auto model = ZkUserTradeInfoModels::init();
    auto first = holder("1", "A001", "S1");
    auto second = holder("1", "A002", "S2");
    auto shenzhen = holder("2", "B001");
    // The type "2" account is added between the two of type "1", so that position in the whole
    // list and position within a type differ.
    model->addAccountModel(first);
    model->addAccountModel(shenzhen);
    model->addAccountModel(second);
    // This is a different object with another seat number, yet type and account match the first
    // one, so it is dropped and "S1" stays. With the null model ignored too, the size remains 3.
    model->addAccountModel(holder("1", "A001"));  // the same key again
    model->addAccountModel(nullptr);

    ASSERT_EQ(model->allStockAccountModels().size(), 3u);
    EXPECT_EQ(first->index(), 0);
    // The index runs over all accounts, not per type: "A002" is the second of type "1" but third
    // in the list, hence 2.
    EXPECT_EQ(second->index(), 2);
    // When a type has several accounts, the one added last answers for it, and the account and
    // seat lookups below follow the same choice.
    EXPECT_EQ(model->accountModelWithExchangeType(std::string("1")), second);
    EXPECT_EQ(model->stockAccountWithExchangeType(std::string("1")), "A002");
    EXPECT_EQ(model->seatNoWithExchangeType(std::string("1")), "S2");
    // An empty or missing type yields an empty string, while a type that is given but not held,
    // such as "D", yields nullopt.
    EXPECT_EQ(model->stockAccountWithExchangeType(std::string("")), "");
    EXPECT_EQ(model->stockAccountWithExchangeType(std::nullopt), "");
    EXPECT_EQ(model->stockAccountWithExchangeType(std::string("D")), std::nullopt);
    EXPECT_EQ(model->accountModelWithStockAccount(std::string("沪A-A001")), first);
    EXPECT_EQ(model->accountModelWithStockAccount(std::string("")), nullptr);
    EXPECT_EQ(model->getAllStockAccountModelsWithType(std::string("1")),
              (ZkUserTradeInfoModels::StockAccounts{first, second}));
    EXPECT_EQ(model->allExchangeTypes().size(), 2u);
    EXPECT_EQ(model->allStockAccounts().size(), 3u);

    // Set beforehand so that the last check can show the clearing resets this flag together with
    // the accounts.
    model->setAllStockAccountReq(true);
    model->clearStockAccouts();
    EXPECT_TRUE(model->allStockAccountModels().empty());
    EXPECT_EQ(model->accountModelWithExchangeType(std::string("1")), nullptr);
    EXPECT_FALSE(model->allStockAccountReq());
}

TEST(ZkUserTradeInfoShareholdersTest, ForgettingTheLoginEmptiesTheShareholderAccountsAndBankData) {
    auto model = ZkUserTradeInfoModels::init();
    model->addAccountModel(holder("1", "A001"));
    model->setBankInfoArray({pf::Value("工商银行")});
    model->setBankToMoneyDic({{"工商银行", pf::Value("0")}});
    // Set to true because this choice has to outlive clearData, unlike the accounts and bank data
    // filled in above.
    model->setRemberAccount(true);
    model->clearData();
    EXPECT_TRUE(model->allStockAccountModels().empty());
    EXPECT_TRUE(model->allStockAccounts().empty());
    EXPECT_TRUE(model->bankInfoArray().empty());
    EXPECT_TRUE(model->bankToMoneyDic().empty());
    EXPECT_TRUE(model->remberAccount());
}

}  // namespace

namespace {

// Type "2" together with an error_no of "0" is the one combination that stores the new password.
// Each other case changes one of these conditions and must leave "old" in place.
TEST(ZkUserTradeInfoPasswordChangeTest, OnlyAConfirmedTradePasswordChangeReplacesThePassword) {
    struct Case {
        const char* what;
        std::optional<std::string> type;
        std::vector<std::pair<std::string, uint8_t>> columns;
        std::vector<std::vector<std::string>> rows;
        bool taken;
    };
    const std::vector<std::pair<std::string, uint8_t>> ok = {{"error_no", zkcol::T},
                                                             {"error_info", zkcol::T}};
    // The last case has the columns but no row, so there is no error_no to read. Silence from the
    // counter does not count as a confirmation.
    const Case cases[] = {
        {"the trade password, confirmed", "2", ok, {{"0", ""}}, true},
        {"the fund password", "1", ok, {{"0", ""}}, false},
        {"the communication password", "3", ok, {{"0", ""}}, false},
        {"no type", std::nullopt, ok, {{"0", ""}}, false},
        {"refused by the counter", "2", ok, {{"-61", "原密码错误"}}, false},
        {"an answer without rows", "2", ok, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = ZkUserTradeInfoModels::init();
        model->setPassword(std::string("old"));
        ZkTradePacket answer(zktest::answer(c.columns, c.rows));
        // The return value reports whether the password was replaced, so it must agree with the
        // stored password checked next.
        EXPECT_EQ(model->takeChangedPassword(c.type, std::string("new"), answer), c.taken);
        EXPECT_EQ(model->password(), c.taken ? "new" : "old");
    }
}

}  // namespace
