/*
 * Checks the packets for fund conversion, dividend mode and the merging and splitting of funds.
 * Requests are compared column by column after the stamp, in the order the setters ran, and a
 * column that was not set is not expected at all. The answer cases tell apart three outcomes that
 * are easy to mix up: a value, a column that is present but empty, and an answer with no row to
 * read.
 */
#include "trade/packets/ZkFundConvertPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::textAnswer;
using zktest::textColumns;

class ZkFundConvertPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkFundConvertPacketsTest, RequestsAndAnswers) {
    // Shared by the merge and the split, whose requests begin alike after the stamp; both cases
    // must set the code before the amount to match it.
    const auto listed = textColumns({{"stock_code", "150001"}, {"amount", "200"}});
    checkRequests({
        {"conversion: the inserted levels present though empty, exceedflag last",
         [&] {
             auto p = stamped<ZkFundConvertPacket>();
             p->setFundCode("000001");
             p->setTransCode("000002");
             p->setTransAmount("100");
             p->setFundCompany("80000222");
             p->setRiskFlag("");
             // The value comes first and the column name second, the reverse of the pairs in
             // textColumns. Swapping them would still compile, as both are text.
             p->insertValue_ColumnName("", "client_risklevel");
             p->insertValue_ColumnName("", "fund_risklevel");
             // Called after the two inserts, because exceedflag is expected behind fund_risklevel.
             p->setExceedflag("0");
             return p;
         },
         103, 7405,
         stampColumns() + textColumns({{"fund_code", "000001"},
                                       {"trans_code", "000002"},
                                       {"trans_amount", "100"},
                                       {"fund_company", "80000222"},
                                       {"risk_flag", ""},
                                       {"client_risklevel", ""},
                                       {"fund_risklevel", ""},
                                       {"exceedflag", "0"}})},
        {"dividend mode in cash, no div_flag",
         [&] {
             auto p = stamped<ZkFundDividendSetPacket>();
             p->setFundCompany("80000222");
             p->setTransAccount("T1");
             p->setStockAccount("F1");
             p->setFundCode("000001");
             // The mode travels in dividendmethod alone; no setter for div_flag is called, so no
             // such column is expected.
             p->setDividendmethod("1");
             p->setChargeType("A");
             return p;
         },
         103, 7406,
         stampColumns() + textColumns({{"fund_company", "80000222"},
                                       {"trans_account", "T1"},
                                       {"stock_account", "F1"},
                                       {"fund_code", "000001"},
                                       {"dividendmethod", "1"},
                                       {"charge_type", "A"}})},
        {"mergeable and splittable amounts",
         [&] {
             // Asks about the amounts and sends none itself: code, account and exchange are the
             // whole request after the stamp.
             auto p = stamped<ZkFundDiskCanPartitionAmountPacket>();
             p->setStockCode("150001");
             p->setStockAccount("0012");
             p->setExchangeType("2");
             return p;
         },
         103, 7610,
         stampColumns() +
             textColumns(
                 {{"stock_code", "150001"}, {"stock_account", "0012"}, {"exchange_type", "2"}})},
        {"merge",
         [&] {
             auto p = stamped<ZkFundDiskMergePacket>();
             p->setStockCode("150001");
             p->setAmount("200");
             // The account columns follow the amount here, so they are added behind listed and not
             // mixed into it.
             p->setStockAccount("0012");
             p->setExchangeType("2");
             return p;
         },
         103, 7603,
         stampColumns() + listed +
             textColumns({{"stock_account", "0012"}, {"exchange_type", "2"}})},
        {"split without a known account: no account columns",
         [&] {
             // Neither account setter is called, so the request ends with listed; calling them
             // with empty text would add two columns.
             auto p = stamped<ZkFundDiskPartitionPacket>();
             p->setStockCode("150001");
             p->setAmount("200");
             return p;
         },
         103, 7604, stampColumns() + listed},
    });

    checkAnswers({
        {"amounts",
         textAnswer({"merge_amount", "partition_amount", "error_no"}, {{"300", "1000", "0"}}),
         [](auto body) {
             auto a = ZkFundDiskCanPartitionAmountPacket::initWithStream(body);
             // Row 0 lies before the data, so the nextRow that follows lands on the single row
             // with 300 and 1000.
             a->locateRow(0);
             a->nextRow();
             return std::vector<ZkText>{a->getMergeAmount(), a->getPartitionAmount()};
         },
         {"300", "1000"}},
        {"merge answered without rows",
         textAnswer({"entrust_no"}, {}),
         [](auto body) {
             auto a = ZkFundDiskMergePacket::initWithStream(body);
             // With no row the text getter gives nullopt, while getErrorNO still gives the number
             // 0. A zero therefore does not prove that an answer row came back.
             return std::vector<ZkText>{a->getEntrustNo(), std::to_string(a->getErrorNO())};
         },
         {std::nullopt, "0"}},
        {"conversion refused",
         textAnswer({"serial_no", "error_no", "error_info"}, {{"", "-1", "份额不足"}}),
         [](auto body) {
             auto a = ZkFundConvertPacket::initWithStream(body);
             // serial_no is in the row with empty text, so the getter returns "" and not nullopt;
             // error_no keeps its sign as the text -1.
             return std::vector<ZkText>{a->getSerialNo(), a->getErrorNo(), a->getErrorInfo()};
         },
         {"", "-1", "份额不足"}},
        {"dividend mode set",
         textAnswer({"serial_no", "error_no"}, {{"D1", "0"}}),
         [](auto body) {
             auto a = ZkFundDividendSetPacket::initWithStream(body);
             // getErrorNO returns a number, unlike the text getter getErrorNo, so it goes through
             // to_string to fit the list of texts.
             return std::vector<ZkText>{a->getSerialNo(), std::to_string(a->getErrorNO())};
         },
         {"D1", "0"}},
    });
}

}  // namespace
