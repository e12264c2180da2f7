/*
 * Builds answer packets by hand and checks how the contract model reads them, without a page, a
 * login or the simulator. Three fillers turn packets into lists of records, and the lists then
 * feed the picker: a choice group is made from a list, and a chosen item is turned back into a
 * position in that same list. The group and the list therefore have to be passed together, since
 * an item means nothing without the list it was made from.
 */
#include "trade/margin/ZkMarginContractModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ZkTablePacket.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The columns are set before the rows are added, because the cells of a row carry no names and are
// matched to the columns by position. All three fillers get packets with the same 112/720 heading,
// so the filler called and the columns present decide the result.
ZkTablePacket answerOf(const std::vector<std::string>& columns, const Rows& rows) {
    ZkTablePacket packet(112, 720);
    packet.initTableColumn(columns);
    for (const auto& row : rows) packet.addRowData(row);
    return packet;
}

std::string shown(const ZkMarginContractModel::Text& t) {
    return t ? *t : "<none>";
}

// Each filler takes the first of two joined columns whenever the answer has it, empty or not;
// a column the answer lacks leaves the field empty.
TEST(ZkMarginContractModel, FillersTakeTheirColumnsRowByRowInAnswerOrder) {
    // Row 9001 has an empty debit_balance_sell beside a debit_balance of 8120.00 and must read "",
    // while row 9002 has 500.00 beside 1120.00 and must read 500.00. A fallback on empty cells
    // would turn the first into 8120.00.
    auto financing = answerOf({"serial_no", "stock_code", "exchange_type", "init_date",
                               "entrust_price", "debit_balance_sell", "debit_balance"},
                              {{"9001", "600000", "1", "20261216", "8.12", "", "8120.00"},
                               {"9002", "000001", "2", "20261215", "11.20", "500.00", "1120.00"}});
    auto fin = ZkMarginContractModel::financingContractsOfAnswer(financing);
    ASSERT_EQ(fin.size(), 2u);
    EXPECT_EQ(shown(fin[0]->compactID()), "9001");
    EXPECT_EQ(shown(fin[0]->debitBalance()), "") << "debit_balance_sell exists, though empty";
    EXPECT_EQ(shown(fin[1]->debitBalance()), "500.00");
    EXPECT_EQ(shown(fin[1]->stockCode()), "000001");
    EXPECT_EQ(shown(fin[1]->openDate()), "20261215");
    EXPECT_EQ(shown(fin[0]->stockAccount()), "<none>") << "no stock_account column";
    EXPECT_EQ(shown(fin[0]->realCompactInterest()), "<none>") << "not the order page's field";

    auto lending = answerOf({"serial_no", "stock_code", "debit_amount", "entrust_amount"},
                            {{"9101", "600000", "300", "300"}});
    auto slo = ZkMarginContractModel::lendingContractsOfAnswer(lending);
    ASSERT_EQ(slo.size(), 1u);
    EXPECT_EQ(shown(slo[0]->debitBalance()), "300") << "no ent_debit_amount: debit_amount";
    EXPECT_EQ(shown(slo[0]->entrustAmount()), "300");

    auto cash = answerOf({"serial_no", "init_date", "real_compact_balance", "business_fare",
                          "real_compact_fare", "debit_balance"},
                         {{"", "20261201", "1.00", "0.10", "0.20", "1.10"},
                          {"9003", "20261202", "2000.00", "5.00", "6.00", "2005.00"}});
    // The first row has no serial_no and is dropped, so the second row, 9003, is record 0:
    // positions in the list are not row numbers of the answer.
    auto paid = ZkMarginContractModel::cashRepaymentContractsOfAnswer(cash);
    ASSERT_EQ(paid.size(), 1u) << "a row without a contract number makes no record";
    EXPECT_EQ(shown(paid[0]->compactID()), "9003");
    EXPECT_EQ(shown(paid[0]->realCompactBalance()), "2000.00");
    EXPECT_EQ(shown(paid[0]->realCompactFare()), "5.00") << "business_fare before the other";
    EXPECT_EQ(shown(paid[0]->stockCode()), "<none>");

    auto none = answerOf({"serial_no", "debit_balance"}, {});
    EXPECT_TRUE(ZkMarginContractModel::financingContractsOfAnswer(none).empty());
}

TEST(ZkMarginContractModel, ThePickerListsContractsByNumberAndAcceptsOnlyPositionsInTheList) {
    // An empty list still gives the picker one row, the placeholder. Neither lookup finds a
    // contract behind it, so a caller has to test the result before using it.
    ZkMarginContractModel::List empty;
    auto group = ZkMarginContractModel::contractChoiceGroup(empty);
    ASSERT_EQ(group->itemArray().size(), 1u);
    EXPECT_EQ(group->itemArray()[0]->caption(), ZkMarginContractModel::kNoContract);
    EXPECT_FALSE(ZkMarginContractModel::focusedItem(group, empty, 0));
    EXPECT_FALSE(ZkMarginContractModel::chosenPosition(*group->itemArray()[0], empty))
        << "the placeholder chooses nothing";

    ZkMarginContractModel::List two;
    for (const char* id : {"9001", "9002"}) {
        two.push_back(std::make_shared<ZkMarginContractModel>());
        two.back()->setCompactID(std::string(id));
    }
    group = ZkMarginContractModel::contractChoiceGroup(two);
    ASSERT_EQ(group->itemArray().size(), 2u);
    EXPECT_EQ(group->itemArray()[1]->caption(), "9002");
    EXPECT_EQ(ZkMarginContractModel::focusedItem(group, two, 1), group->itemArray()[1]);
    EXPECT_EQ(ZkMarginContractModel::chosenPosition(*group->itemArray()[1], two), 1u);
    // With two contracts the positions are 0 and 1, so "2" is the first value past the end and
    // "-1" lies below the start. Both give no position rather than one clamped into the list.
    auto beyond = ZkChoiceItem::initWithCaption_value("x", "2");
    EXPECT_FALSE(ZkMarginContractModel::chosenPosition(*beyond, two));
    auto junk = ZkChoiceItem::initWithCaption_value("x", "-1");
    EXPECT_FALSE(ZkMarginContractModel::chosenPosition(*junk, two));
}

}  // namespace
