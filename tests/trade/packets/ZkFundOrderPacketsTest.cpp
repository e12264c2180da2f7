/*
 * Checks the fund order packets: subscription, purchase, redemption and cancel. Three of them have
 * a fixed layout, where the listed columns travel in a set order whether or not they were filled,
 * and laidOut builds that expectation from a name list, the stamp and the page's values.
 * Redemption has no such layout and keeps the order of the setter calls. Columns inserted by name
 * land behind everything else, so the order cases add them after the laid-out part.
 */
#include "trade/packets/ZkFundOrderPackets.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::Col;
using zktest::textAnswer;
using zktest::textColumns;

class ZkFundOrderPacketsTest : public zktest::CounterPacketTest {
protected:
    // A laid-out request: every listed column in order, with the stamp's value or the page's
    // where one was written, then the stamp's columns that the list lacks.
    static std::vector<Col> laidOut(const std::vector<std::string>& names,
                                    const std::map<std::string, std::string>& page) {
        std::map<std::string, std::string> values;
        for (const auto& c : stampColumns()) values[c.name] = c.value;
        // Runs after the stamp's values are stored, so the page wins where both wrote a column. A
        // page name that is absent from names gets no column of its own, so the list has to
        // contain it.
        for (const auto& [name, value] : page) values[name] = value;
        std::vector<Col> out;
        // operator[] gives empty text for a name that neither the stamp nor the page wrote, which
        // is how an unset amount becomes an empty column.
        for (const auto& n : names) out.push_back({n, zkcol::T, values[n]});
        for (const auto& c : stampColumns()) {
            bool listed = false;
            for (const auto& n : names) listed = listed || n == c.name;
            // Keeps a stamp column from appearing twice: a listed one already has its place above,
            // and the rest follow in the stamp's own order.
            if (!listed) out.push_back(c);
        }
        return out;
    }
};

TEST_F(ZkFundOrderPacketsTest, RequestsAndAnswers) {
    // The order is the packet's and not that of the setter calls: amount and balance come before
    // fund_code, although fillOrder sets the code first.
    const std::vector<std::string> subscription = {
        "SessionNo",    "UserCode",      "UserParam1",     "UserParam2",     "UserParam3",
        "amount",       "balance",       "branch_no",      "charge_type",    "client_id",
        "client_ver",   "dividend_flag", "entrust_safety", "fund_account",   "fund_code",
        "fund_company", "internal_ip",   "mac_addr",       "op_entrust_way", "op_station",
        "password",     "risk_flag",     "version"};
    std::vector<std::string> purchase;
    // The purchase layout is the same list without amount, 22 names. dividend_flag stays in it.
    for (const auto& n : subscription)
        if (n != "amount") purchase.push_back(n);
    const std::vector<std::string> cancel = {
        "SessionNo",      "UserCode",     "UserParam1", "UserParam2",   "UserParam3",  "allotdate",
        "allotno",        "amount",       "branch_no",  "client_id",    "client_ver",  "entrust_no",
        "entrust_safety", "fund_account", "fund_code",  "fund_company", "internal_ip", "mac_addr",
        "op_entrust_way", "op_station",   "password",   "version"};
    const std::map<std::string, std::string> order = {{"fund_code", "000001"},
                                                      {"fund_company", "80000222"},
                                                      {"balance", "10000"},
                                                      {"charge_type", "A"},
                                                      {"risk_flag", "3"}};
    // Copied so that the purchase case can go on using order without a dividend flag.
    auto withDividend = order;
    withDividend["dividend_flag"] = "1";
    auto fillOrder = [](auto& p, bool dividend) {
        p.setFundCode("000001");
        p.setFundCompany("80000222");
        p.setBalance("10000");
        p.setChargeType("A");
        p.setRiskFlag("3");
        // A plain if, so the call is compiled for both packet types even when dividend is false;
        // each class passed in needs setDividendFlag.
        if (dividend) p.setDividendFlag("1");
        p.insertValue_ColumnName("2", "client_risklevel");
        // A missing fund level still travels, as empty text.
        p.insertValue_ColumnName("", "fund_risklevel");
    };
    // Same order as the two inserts in fillOrder; swap one and the other must follow.
    const auto inserted = textColumns({{"client_risklevel", "2"}, {"fund_risklevel", ""}});
    checkRequests({
        {"subscription: all 23 columns, amount empty, the stamp's two behind, then the inserts",
         [&] {
             // The names run crosswise here: ZkFundPurchasePacket is the subscription, 7401, and
             // ZkFundSubscribePacket the purchase, 7402.
             auto p = stamped<ZkFundPurchasePacket>();
             fillOrder(*p, true);
             return p;
         },
         103, 7401, laidOut(subscription, withDividend) + inserted},
        {"purchase from the ETF page: no amount, no dividend choice",
         [&] {
             auto p = stamped<ZkFundSubscribePacket>();
             // With false the flag is never written, so dividend_flag travels as an empty column
             // and is not dropped.
             fillOrder(*p, false);
             return p;
         },
         103, 7402, laidOut(purchase, order) + inserted},
        {"redemption: the account set again keeps the stamp's places",
         [&] {
             auto p = stamped<ZkFundRedemptionPacket>();
             // The stamp has already written this column and the next three. Setting them again
             // must neither move nor repeat them, and the values must equal the stamp's, because
             // stampColumns() is expected unchanged.
             p->setFundAccount("1001");
             p->setPassword("pw-1001");
             p->setOpStation("13800000000");
             p->setBranchNo("8");
             p->setFundCompany("80000222");
             p->setFundCode("000001");
             p->setChargeType("A");
             p->setAmount("500.25");
             p->setExceedflag("1");
             return p;
         },
         103, 7403,
         stampColumns() + textColumns({{"fund_company", "80000222"},
                                       {"fund_code", "000001"},
                                       {"charge_type", "A"},
                                       {"amount", "500.25"},
                                       {"exceedflag", "1"}})},
        {"cancel: the unset columns travel empty",
         [&] {
             // Two setters are called, yet the whole cancel layout travels: allotdate, allotno,
             // amount and fund_company are there with empty text.
             auto p = stamped<ZkFundCancelEntrustPacket>();
             p->setEntrustNo("7404001");
             p->setFundCode("000001");
             return p;
         },
         103, 7404, laidOut(cancel, {{"entrust_no", "7404001"}, {"fund_code", "000001"}})},
    });

    checkAnswers({
        {"order accepted with its serial number",
         textAnswer({"serial_no", "error_no", "error_info"}, {{"F100", "0", ""}}),
         [](auto body) {
             auto a = ZkFundPurchasePacket::initWithStream(body);
             // The count is one more than the data rows: 2 for this single row, and 1 for the
             // answer without rows below.
             std::vector<ZkText> out{std::to_string(a->getRowCount())};
             // Data rows are numbered from 1, so this selects the row holding F100.
             a->locateRow(1);
             out.push_back(a->getSerialNo());
             out.push_back(a->getErrorNo());
             return out;
         },
         {"2", "F100", "0"}},
        {"redemption answered without rows",
         textAnswer({"serial_no", "error_info"}, {}),
         [](auto body) {
             auto a = ZkFundRedemptionPacket::initWithStream(body);
             // Without a data row serial_no reads as nullopt, although the answer names that
             // column.
             return std::vector<ZkText>{std::to_string(a->getRowCount()), a->getSerialNo(),
                                        std::to_string(a->getErrorNO())};
         },
         {"1", std::nullopt, "0"}},
        {"cancel refused",
         textAnswer({"serial_no", "error_no", "error_info"}, {{"", "-7", "已成交"}}),
         [](auto body) {
             auto a = ZkFundCancelEntrustPacket::initWithStream(body);
             // The text -7 comes back as a negative number, so a test for a refusal must not look
             // for positive codes alone.
             return std::vector<ZkText>{std::to_string(a->getErrorNO()), a->getErrorInfo()};
         },
         {"-7", "已成交"}},
    });
}

}  // namespace
