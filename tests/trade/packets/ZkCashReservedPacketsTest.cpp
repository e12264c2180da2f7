/*
 * Checks packets for a retained amount and for cash bookings: setting, listing, changing and
 * cancelling them, and asking for dates. Request cases compare a stamped packet's columns with an
 * expected list, in the order the setters were called. Answer cases mostly step through several
 * rows, which depends on where a packet stands before nextRow is first called. One case reads an
 * answer that holds an error in place of bookings.
 */
#include "trade/packets/ZkCashReservedPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::shown;
using zktest::textAnswer;
using zktest::textColumns;

class ZkCashReservedPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkCashReservedPacketsTest, RequestsAndAnswers) {
    checkRequests({
        {"retained amount, long-term: no expiry_date",
         [&] {
             // expiry_date is not set at all, so the expected list ends with fund_code. The next
             // case sends the same values plus an empty date, and the two requests must stay
             // different.
             auto p = stamped<ZkCashProductWithdrawPacket>();
             p->setOfcashBalance("3000");
             p->setFundCode("000700");
             return p;
         },
         103, 28503,
         stampColumns() + textColumns({{"ofcash_balance", "3000"}, {"fund_code", "000700"}})},
        {"retained amount with a date asked for but none picked",
         [&] {
             auto p = stamped<ZkCashProductWithdrawPacket>();
             p->setOfcashBalance("3000");
             p->setFundCode("000700");
             p->setExpiryDate("");
             return p;
         },
         103, 28503,
         stampColumns() +
             textColumns(
                 {{"ofcash_balance", "3000"}, {"fund_code", "000700"}, {"expiry_date", ""}})},
        {"retained amount query", [&] { return stamped<ZkCashProductWithdrawQuery>(); }, 103, 28504,
         stampColumns()},
        {"booking",
         [&] {
             // The booking sets reserve_balance before valid_date, and the change further down
             // sets them in the opposite order. Both expected lists follow their builders, so
             // tidying one side alone breaks the case.
             auto p = stamped<ZkCashReservedRegPacket>();
             p->setStockCode("000700");
             p->setReserveBalance("2000");
             p->setValidDate("20261220");
             return p;
         },
         103, 511,
         stampColumns() + textColumns({{"stock_code", "000700"},
                                       {"reserve_balance", "2000"},
                                       {"valid_date", "20261220"}})},
        {"bookings", [&] { return stamped<ZkCashReservedQuery>(); }, 103, 513, stampColumns()},
        {"change of a booking",
         [&] {
             auto p = stamped<ZkCashReservedEditPacket>();
             p->setStockCode("000700");
             p->setValidDate("20261221");
             p->setReserveBalance("2500");
             return p;
         },
         103, 28412,
         stampColumns() + textColumns({{"stock_code", "000700"},
                                       {"valid_date", "20261221"},
                                       {"reserve_balance", "2500"}})},
        {"cancel of a booking",
         [&] {
             // A booking is named here by stock_code and valid_date; no amount is sent.
             auto p = stamped<ZkCashReservedCancelPacket>();
             p->setStockCode("000700");
             p->setValidDate("20261220");
             return p;
         },
         103, 512,
         stampColumns() + textColumns({{"stock_code", "000700"}, {"valid_date", "20261220"}})},
        {"bookable dates",
         [&] {
             auto p = stamped<ZkCashReservedDateQuery>();
             p->setStockCode("000700");
             return p;
         },
         103, 28413, stampColumns() + textColumns({{"stock_code", "000700"}})},
    });

    checkAnswers({
        {"retained amount of the logged-in customer, stepped from the first row",
         textAnswer({"client_id", "money_type", "ofcash_balance", "modify_date", "modify_time"},
                    {{"c-9", "0", "1.00", "20261201", "101010"},
                     {"c-1001", "0", "3000.00", "20261214", "093000"}}),
         [](auto body) {
             // Going back to row 0, the header, makes the first nextRow land on row 1 whatever was
             // read before. Without it, a getter called ahead of the loop would have moved the
             // packet to row 1 and the loop would miss that row.
             auto a = ZkCashProductWithdrawQuery::initWithStream(body);
             a->locateRow(0);
             while (a->nextRow()) {
                 // Row 1 belongs to c-9 and is passed over; row 2 matches and gives 3000.00 and
                 // its date and time. An absent client_id compares unequal to the text, so such a
                 // row is skipped too.
                 if (a->getClientId() == "c-1001")
                     return std::vector<ZkText>{
                         a->getOfcashBalance(),
                         shown(a->getModifyDate()) + " " + shown(a->getModifyTime())};
             }
             // With no matching row the list is empty and cannot equal the two expected values, so
             // a missed match fails the case.
             return std::vector<ZkText>{};
         },
         {"3000.00", "20261214 093000"}},
        {"bookings, every row",
         textAnswer({"stock_code", "valid_date", "reserve_balance", "init_date"},
                    {{"000700", "2026-12-20", "2000", "20261214"},
                     {"000700", "2026-12-27", "100.5", "20261215"}}),
         [](auto body) {
             auto a = ZkCashReservedQuery::initWithStream(body);
             std::vector<ZkText> out;
             // No locateRow(0) is needed as long as no getter runs before the loop: a fresh answer
             // stands ahead of row 1. A getter called first would make the loop begin with the
             // second booking.
             while (a->nextRow())
                 out.push_back(shown(a->getValidDate()) + "  " + shown(a->getReserveBalance()));
             return out;
         },
         {"2026-12-20  2000", "2026-12-27  100.5"}},
        {"no bookings",
         textAnswer({"error_no", "error_info"}, {{"-501", "无记录"}}),
         [](auto body) {
             // The error stands in a data row of its own, so nextRow would succeed once on this
             // answer and a loop would take it for a booking. Asking getErrorNO first tells them
             // apart. stock_code is not among the columns and reads as nullopt.
             auto a = ZkCashReservedQuery::initWithStream(body);
             return std::vector<ZkText>{std::to_string(a->getErrorNO()), a->getStockCode()};
         },
         {"-501", std::nullopt}},
        {"bookable dates",
         textAnswer({"valid_date"}, {{"20261220"}, {"20261227"}}),
         [](auto body) {
             // One column and two rows: the loop must give both dates in the order of the body and
             // then stop.
             auto a = ZkCashReservedDateQuery::initWithStream(body);
             std::vector<ZkText> out;
             while (a->nextRow()) out.push_back(a->getValidDate());
             return out;
         },
         {"20261220", "20261227"}},
    });
}

}  // namespace
