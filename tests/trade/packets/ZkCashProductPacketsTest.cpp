/*
 * Checks packets that sign, change, cancel, query and redeem a cash product. Request cases compare
 * a stamped packet's columns with an expected list, and answer cases compare what the getters
 * return with the cells of a made-up body. Failures are tested through the envelope around the
 * body, since the asserted classes have no getErrorNo. Which setters a builder calls, and in what
 * order, decides the expected columns, so the two sides of a case must be edited together.
 */
#include "trade/packets/ZkCashProductPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::textAnswer;
using zktest::textColumns;

// These answers are judged by their envelope: no error getters of their own.
template <class P>
constexpr bool kAnswersErrorNo = requires(P p) {
    // The check is for this exact spelling. getErrorNO, in capitals, is another method, and the
    // refusal case at the end calls it.
    p.getErrorNo();
};
// If one of these classes gains the text getter, the build stops here, so that the way its
// failures are judged is looked at again.
static_assert(!kAnswersErrorNo<ZkCashProductRegQuery>);
static_assert(!kAnswersErrorNo<ZkCashProductRedeemPacket>);

class ZkCashProductPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkCashProductPacketsTest, RequestsAndAnswers) {
    checkRequests({
        {"agreement query: the login columns only",
         [&] { return stamped<ZkCashProductRegQuery>(); }, 103, 7470, stampColumns()},
        {"signing",
         [&] {
             // This builder sets fund_company before fund_code, while the redemption cases do it
             // the other way round. Each expected list follows its own builder.
             auto p = stamped<ZkCashProductRegPacket>();
             p->setFundCompany("80000222");
             p->setFundCode("000700");
             p->setOfcashBalance("5000.00");
             p->setOfcashStatus("0");
             return p;
         },
         103, 7475,
         stampColumns() + textColumns({{"fund_company", "80000222"},
                                       {"fund_code", "000700"},
                                       {"ofcash_balance", "5000.00"},
                                       {"ofcash_status", "0"}})},
        {"back to normal without a picked date",
         [&] {
             // The date setter is called with an empty text, and the column is expected with that
             // empty value. Skipping the call would drop pause_expiry_date from the request.
             auto p = stamped<ZkCashProductInfoEditPacket>();
             p->setFundCode("000700");
             p->setOfcashStatus("0");
             p->setPauseExpiryDate("");
             return p;
         },
         103, 7471,
         stampColumns() +
             textColumns(
                 {{"fund_code", "000700"}, {"ofcash_status", "0"}, {"pause_expiry_date", ""}})},
        {"change from the table: an empty trans_account is not set",
         [&] {
             // The same packet and numbers as the case before, with a different set of columns.
             // Neither trans_account nor pause_expiry_date is set, so neither may turn up in the
             // list.
             auto p = stamped<ZkCashProductInfoEditPacket>();
             p->setFundCode("000700");
             p->setFundCompany("80000222");
             p->setStockAccount("F1");
             p->setOfcashBalance("800");
             p->setOfcashStatus("1");
             return p;
         },
         103, 7471,
         stampColumns() + textColumns({{"fund_code", "000700"},
                                       {"fund_company", "80000222"},
                                       {"stock_account", "F1"},
                                       {"ofcash_balance", "800"},
                                       {"ofcash_status", "1"}})},
        {"cancel",
         [&] {
             // Here trans_account has a value and is set, the counterpart to the case above that
             // leaves it out.
             auto p = stamped<ZkCashProductCancelPacket>();
             p->setFundCompany("80000222");
             p->setFundCode("000700");
             p->setStockAccount("F1");
             p->setTransAccount("T1");
             return p;
         },
         103, 7476,
         stampColumns() + textColumns({{"fund_company", "80000222"},
                                       {"fund_code", "000700"},
                                       {"stock_account", "F1"},
                                       {"trans_account", "T1"}})},
        {"redeemable quantity",
         [&] {
             auto p = stamped<ZkCashRedeemableQuery>();
             p->setFundCode("000700");
             p->setFundCompany("80000222");
             return p;
         },
         103, 7472,
         stampColumns() + textColumns({{"fund_code", "000700"}, {"fund_company", "80000222"}})},
        {"redemption",
         [&] {
             // The amount goes out as the text it was given: 1200.5 must not become 1200.50.
             auto p = stamped<ZkCashProductRedeemPacket>();
             p->setFundCode("000700");
             p->setFundCompany("80000222");
             p->setEntrustAmount("1200.5");
             return p;
         },
         103, 7473,
         stampColumns() + textColumns({{"fund_code", "000700"},
                                       {"fund_company", "80000222"},
                                       {"entrust_amount", "1200.5"}})},
    });

    // The body on its own is a sound one-row answer; the failure is in the envelope, with error
    // number -31, return code 1 and a text. That shows the envelope is heard even when the body
    // reads well.
    auto refused = [] {
        return zktest::answerEnvelope(textAnswer({"enable_sell"}, {{"0"}}), -31, 1, "未签约");
    };
    checkAnswers({
        {"agreements: the first row unless stepped",
         textAnswer({"fund_code", "fund_name", "ofcash_status", "ofcash_balance", "expiry_date",
                     "pause_expiry_date", "company_name"},
                    {{"000700", "现金宝", "0", "5000.00", "00000000", "20270101", "华夏"},
                     {"000701", "现金宝二", "1", "1.00", "20261231", "00000000", "南方"}}),
         [](auto body) {
             // Nothing steps this answer, and the first getter on a fresh one moves to row 1. All
             // seven values must therefore come from 000700, and one from 000701 would mean the
             // position had moved between getters. A date of eight zeros comes back as that text.
             auto a = ZkCashProductRegQuery::initWithStream(body);
             return std::vector<ZkText>{a->getFundCode(),     a->getFundName(),
                                        a->getOfcashStatus(), a->getOfcashBalance(),
                                        a->getExpiryDate(),   a->getPauseExpiryDate(),
                                        a->getCompanyName()};
         },
         {"000700", "现金宝", "0", "5000.00", "00000000", "20270101", "华夏"}},
        {"redeemable quantity",
         textAnswer({"enable_amount", "enable_sell"}, {{"10", "9876.54"}}),
         [](auto body) {
             // The two cells differ, 10 and 9876.54, so getters that read each other's column
             // would be noticed.
             auto a = ZkCashRedeemableQuery::initWithStream(body);
             return std::vector<ZkText>{a->getEnableAmount(), a->getEnableSell()};
         },
         {"10", "9876.54"}},
        {"refused by the envelope",
         nullptr,
         [&](auto) {
             // This reader ignores its body, which is why the case passes nullptr, and builds the
             // packet from an envelope. Of the two failure values the error number wins: -31 is
             // expected, not the return code 1. The capture is there for refused.
             auto a = ZkCashRedeemableQuery::initWithEvent(refused());
             return std::vector<ZkText>{std::to_string(a->getErrorNO()), a->getErrorInfo()};
         },
         {"-31", "未签约"}},
    });
}

}  // namespace
