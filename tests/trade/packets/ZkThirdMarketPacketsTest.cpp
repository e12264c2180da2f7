/*
 * Checks what the third-market order and cancel packets send and how their answers are read back.
 * A request row builds a stamped packet with the page's setters and states the number pair and the
 * columns it must produce. An answer row makes a body, parses it with initWithStream and compares
 * what the getters return. Both tables run in a single test through helpers the fixture inherits.
 */
#include "trade/packets/ZkThirdMarketPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::textAnswer;
using zktest::textColumns;

class ZkThirdMarketPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkThirdMarketPacketsTest, RequestsAndAnswers) {
    checkRequests({
        {"intention order: no agreement number, no counterparty seat",
         [&] {
             // The seven expected columns after the stamp follow the order of these calls.
             // confer_no and oppo_seatno are left out of the expectation because their setters are
             // not called.
             auto p = stamped<ZkThirdMarketEntrustPacket>();
             p->setStockCode("430001");
             p->setEntrustPrice("3.50");
             p->setEntrustAmount("1000");
             p->setEntrustProp("a");
             p->setExchangeType("9");
             p->setStockAccount("T1");
             p->setEntrustBs("1");
             return p;
         },
         103, 332,
         stampColumns() + textColumns({{"stock_code", "430001"},
                                       {"entrust_price", "3.50"},
                                       {"entrust_amount", "1000"},
                                       {"entrust_prop", "a"},
                                       {"exchange_type", "9"},
                                       {"stock_account", "T1"},
                                       {"entrust_bs", "1"}})},
        {"confirmation order with the chosen account",
         [&] {
             // The same class and number pair as the row above, now with nine columns.
             // stock_account comes before exchange_type here, the reverse of the first row, and
             // the expected list is reversed with it.
             auto p = stamped<ZkThirdMarketEntrustPacket>();
             p->setStockCode("430001");
             p->setEntrustPrice("3.50");
             p->setEntrustAmount("1000");
             p->setOppoSeatno("S77");
             p->setConferNo("C1");
             p->setEntrustProp("c");
             p->setStockAccount("T1");
             p->setExchangeType("9");
             p->setEntrustBs("2");
             return p;
         },
         103, 332,
         stampColumns() + textColumns({{"stock_code", "430001"},
                                       {"entrust_price", "3.50"},
                                       {"entrust_amount", "1000"},
                                       {"oppo_seatno", "S77"},
                                       {"confer_no", "C1"},
                                       {"entrust_prop", "c"},
                                       {"stock_account", "T1"},
                                       {"exchange_type", "9"},
                                       {"entrust_bs", "2"}})},
        {"cancel: the account columns once each, at the stamp's places",
         [&] {
             // Six setters are called but only three columns follow the stamp: fund_account,
             // password and branch_no are already in it, so setting them again must not append a
             // second copy.
             auto p = stamped<ZkThirdMarketCancelEntrustPacket>();
             p->setExchangeType("9");
             p->setFundAccount("1001");
             p->setPassword("pw-1001");
             p->setEntrustNo("332001");
             p->setBranchNo("8");
             p->setStockAccount("T1");
             return p;
         },
         103, 334,
         stampColumns() +
             textColumns(
                 {{"exchange_type", "9"}, {"entrust_no", "332001"}, {"stock_account", "T1"}})},
    });

    checkAnswers({
        {"order accepted without a number",
         textAnswer({"entrust_no", "report_no", "error_no"}, {{"", "R1", "0"}}),
         [](auto body) {
             // An order number that is present but empty has to come back as an empty string, and
             // error number 0 still goes with it.
             auto a = ZkThirdMarketEntrustPacket::initWithStream(body);
             return std::vector<ZkText>{a->getEntrustNo(), a->getReportNo(),
                                        std::to_string(a->getErrorNO())};
         },
         {"", "R1", "0"}},
        {"cancel refused",
         textAnswer({"entrust_no", "error_no", "error_info"}, {{"", "-9", "委托已成交"}}),
         [](auto body) {
             // Two getters differ only in the case of their last letter: getErrorNo gives the
             // column's text, getErrorNO a number that needs to_string. Both must yield -9. The
             // body has no entrust_status column, so that getter returns nullopt, which is
             // distinct from the empty string of a blank column.
             auto a = ZkThirdMarketCancelEntrustPacket::initWithStream(body);
             return std::vector<ZkText>{a->getErrorNo(), std::to_string(a->getErrorNO()),
                                        a->getErrorInfo(), a->getEntrustStatus()};
         },
         {"-9", "-9", "委托已成交", std::nullopt}},
    });
}

}  // namespace
