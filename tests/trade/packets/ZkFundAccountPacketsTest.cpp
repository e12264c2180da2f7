/*
 * Checks the packets for fund companies, fund accounts and account opening, first as requests and
 * then as parsed answers. The request cases show that an optional column is absent until its
 * setter is called. The answer cases depend on the row cursor: a freshly parsed answer can be read
 * at its first row straight away, and locateRow(0) steps back so that nextRow begins with that
 * row.
 */
#include "trade/packets/ZkFundAccountPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::shown;
using zktest::textAnswer;
using zktest::textColumns;

class ZkFundAccountPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkFundAccountPacketsTest, RequestsAndAnswers) {
    checkRequests({
        {"fund companies: the stamp alone", [&] { return stamped<ZkFundCompanyQuery>(); }, 103,
         7417, stampColumns()},
        {"fund accounts at all companies: no fund_company column",
         [&] { return stamped<ZkFundAccountInfoQuery>(); }, 103, 7414, stampColumns()},
        {"fund accounts at the fund's company (dividend-mode page)",
         [&] {
             auto p = stamped<ZkFundAccountInfoQuery>();
             // The one difference from the case above: this call alone adds fund_company, and
             // without it the request is the bare stamp.
             p->setFundCompany("80000222");
             return p;
         },
         103, 7414, stampColumns() + textColumns({{"fund_company", "80000222"}})},
        {"opening an account: action_in empty, no shareholder accounts",
         [&] {
             auto p = stamped<ZkFundOpenAccountPakcet>();
             // The empty value is set on purpose, since the expected request holds an action_in
             // column with empty text.
             p->setActionIn("");
             p->setFundCompany("99");
             return p;
         },
         103, 7418, stampColumns() + textColumns({{"action_in", ""}, {"fund_company", "99"}})},
    });

    checkAnswers({
        {"companies, one listed under its company name",
         textAnswer({"fund_company", "exchange_name", "company_name"},
                    {{"01", "华夏", "华夏基金"}, {"02", "", "南方基金"}}),
         [](auto body) {
             auto a = ZkFundCompanyQuery::initWithStream(body);
             std::vector<ZkText> out;
             // Puts the cursor before the first row. Without it the loop would begin at company 02
             // and lose 01.
             a->locateRow(0);
             while (a->nextRow())
                 out.push_back(shown(a->getFundCompany()) + "=" + shown(a->getExchangeName()) +
                               "/" + shown(a->getCompanyName()));
             return out;
         },
         {"01=华夏/华夏基金", "02=/南方基金"}},
        {"fund accounts, the registrar among them",
         textAnswer({"fund_company", "stock_account", "trans_account"},
                    {{"01", "F1", "T1"}, {"99", "F9", "T9"}}),
         [](auto body) {
             auto a = ZkFundAccountInfoQuery::initWithStream(body);
             // Read before any nextRow, so both values come from the first row, F1 and T1.
             std::vector<ZkText> out{a->getStockAccount(), a->getTransAccount()};
             while (a->nextRow()) out.push_back(a->getFundCompany());
             return out;
         },
         {"F1", "T1", "99"}},
        {"account opened",
         textAnswer({"serial_no", "stock_account", "trans_account", "error_no"},
                    {{"O1", "F9", "T9", "0"}}),
         [](auto body) {
             auto a = ZkFundOpenAccountPakcet::initWithStream(body);
             return std::vector<ZkText>{a->getSerialNo(), a->getStockAccount(),
                                        a->getTransAccount(), a->getErrorNo()};
         },
         {"O1", "F9", "T9", "0"}},
    });
}

}  // namespace
