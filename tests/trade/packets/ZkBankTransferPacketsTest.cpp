/*
 * Checks bank account, transfer, balance and capital packets in both directions, for the cash,
 * credit and futures accounts. Request cases build a stamped packet, call its setters and state
 * the two numbers and the columns expected; answer cases parse a made-up body and list what the
 * getters must return. Compile-time checks before them pin down which twin classes lack a getter.
 * Columns are expected in the order they were first set, so a builder's setter calls and its
 * expected list have to change together.
 */
#include "trade/packets/ZkBankTransferPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::answer;
using zktest::textAnswer;
using zktest::textColumns;

// The futures twins lack what their counter does not answer; callers find that out by asking.
template <class P>
constexpr bool kAnswersBankbalance = requires(P p) {
    // P is a template parameter, so a class without this getter makes the constant false instead
    // of stopping the build.
    p.getBankbalance();
};
template <class P>
constexpr bool kAnswersEntrustNo = requires(P p) {
    p.getEntrustNo();
};
// Each getter is asserted present on one class and absent on its futures twin. The positive half
// matters: with a misspelt getter name the negative half would hold for any class and prove
// nothing.
static_assert(kAnswersBankbalance<ZkBankBalanceQuery>);
static_assert(!kAnswersBankbalance<ZkFutsAccountBalanceQuery>);
static_assert(kAnswersEntrustNo<ZkBankTransferPacket>);
static_assert(!kAnswersEntrustNo<ZkFutsBankFutuTransBillPacket>);

class ZkBankTransferPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkBankTransferPacketsTest, RequestsAndAnswers) {
    // A column set to an empty text is still expected on the wire. Leaving out the setter call is
    // what leaves out the column, so the builders below call both setters even with nothing to
    // say.
    const auto allBanks = textColumns({{"bank_no", ""}, {"money_type", ""}});
    // Shared by the three serial look-ups, whose builders set entrust_no before request_num to
    // match this order.
    const auto lookUp = textColumns({{"entrust_no", "S77"}, {"request_num", "1"}});
    // Each case gives a label, a builder, two numbers and the whole expected column list: the
    // stamped login columns first, then what the builder set.
    checkRequests({
        {"bank accounts, all banks in all currencies",
         [&] {
             auto p = stamped<ZkBankAccountQuery>();
             p->setBankNo("");
             p->setMoneyType("");
             return p;
         },
         103, 452, stampColumns() + allBanks},
        {"bank accounts of the credit account",
         [&] {
             // The account kind has to be given twice, to stamped for the packet and to
             // stampColumns for the expectation. Against the cash case above only the first number
             // changes, from 103 to 112; 452 stays.
             auto p = stamped<ZkMarginBankAccountQuery>(kMargin);
             p->setBankNo("");
             p->setMoneyType("");
             return p;
         },
         112, 452, stampColumns(kMargin) + allBanks},
        {"bank accounts of the futures account: its entrust way stamped first",
         [&] {
             auto p = stamped<ZkFutsBankAccountQuery>(kFutures);
             p->setBankNo("");
             p->setMoneyType("");
             return p;
         },
         111, 452, stampColumns(kFutures) + allBanks},
        {"transfer in, the bank password not asked for and left out",
         [&] {
             // setBankPassword is not called, so the expected list has no bank_password column at
             // all, not an empty one.
             auto p = stamped<ZkBankTransferPacket>();
             p->setBankNo("01");
             p->setMoneyType("0");
             p->setTransferDirection("1");
             p->setOccurBalance("1000.50");
             p->setFundPassword("fp");
             return p;
         },
         103, 500,
         stampColumns() + textColumns({{"bank_no", "01"},
                                       {"money_type", "0"},
                                       {"transfer_direction", "1"},
                                       {"occur_balance", "1000.50"},
                                       {"fund_password", "fp"}})},
        {"futures transfer out",
         [&] {
             // The mirror of the case above: direction 2 instead of 1, and a bank password instead
             // of a fund password. The futures transfer has its own second number, 1011, where the
             // cash one has 500.
             auto p = stamped<ZkFutsBankFutuTransBillPacket>(kFutures);
             p->setBankNo("02");
             p->setMoneyType("0");
             p->setTransferDirection("2");
             p->setOccurBalance("300");
             p->setBankPassword("bp");
             return p;
         },
         111, 1011,
         stampColumns(kFutures) + textColumns({{"bank_no", "02"},
                                               {"money_type", "0"},
                                               {"transfer_direction", "2"},
                                               {"occur_balance", "300"},
                                               {"bank_password", "bp"}})},
        {"bank balance",
         [&] {
             auto p = stamped<ZkBankBalanceQuery>();
             p->setBankNo("01");
             p->setMoneyType("0");
             p->setBankPassword("bp");
             return p;
         },
         103, 502,
         stampColumns() +
             textColumns({{"bank_no", "01"}, {"money_type", "0"}, {"bank_password", "bp"}})},
        {"futures bank balance",
         [&] {
             auto p = stamped<ZkFutsAccountBalanceQuery>(kFutures);
             p->setBankNo("02");
             p->setMoneyType("0");
             return p;
         },
         111, 1013, stampColumns(kFutures) + textColumns({{"bank_no", "02"}, {"money_type", "0"}})},
        {"multi-bank serial look-up: the chosen fund account replaces the stamped one",
         [&] {
             // stamped has already filled fund_account, so this setter overwrites that value where
             // it stands. stampWith expects the same: 1002 among the login columns and no second
             // fund_account behind them.
             auto p = stamped<ZkBankTransferSerialQuery>();
             p->setFundAccount("1002");
             p->setEntrustNo("S77");
             p->setRequestNum("1");
             return p;
         },
         103, 501, stampWith({{"fund_account", "1002"}}) + lookUp},
        {"credit account serial look-up",
         [&] {
             auto p = stamped<ZkMarginBankTransferQuery>(kMargin);
             p->setEntrustNo("S77");
             p->setRequestNum("1");
             return p;
         },
         112, 501, stampColumns(kMargin) + lookUp},
        {"futures serial look-up",
         [&] {
             // The credit look-up keeps 501 and changes just the first number; the futures one
             // changes both, to 111 and 1012.
             auto p = stamped<ZkFutsBankFutuTransFlowQuery>(kFutures);
             p->setEntrustNo("S77");
             p->setRequestNum("1");
             return p;
         },
         111, 1012, stampColumns(kFutures) + lookUp},
        {"capital in renminbi",
         [&] {
             auto p = stamped<ZkBankCapitalQuery>();
             p->setMoneyType("0");
             return p;
         },
         103, 405, stampColumns() + textColumns({{"money_type", "0"}})},
    });

    // Each case gives a label, a body, a reader that returns the values it got, and the values
    // expected. std::nullopt there stands for a column the body lacks, which is not the same as an
    // empty text.
    checkAnswers({
        {"bank accounts, one row per currency, read by row",
         textAnswer({"bank_no", "money_type", "bank_account", "bank_name", "bank_password_require",
                     "showpassword", "bankbalance"},
                    {{"01", "0", "6222", "工行", "", "1|0|0|1|1|0|0", "88.80"},
                     {"01", "1", "6222", "工行", "0|0|1|0|0|0|0", "", ""}}),
         [](auto body) {
             auto a = ZkBankAccountQuery::initWithStream(body);
             std::vector<ZkText> out;
             // getRowCount counts the header as row 0, so two data rows give 3 and the loop visits
             // rows 1 and 2. Starting at 0 or running up to and including the count would leave
             // the data.
             for (int32_t row = 1; row < a->getRowCount(); ++row) {
                 a->locateRow(row);
                 // Four values per row go into one flat list, so the expected list reads as row 1
                 // followed by row 2, empty cells included.
                 for (auto v : {a->getMoneyType(), a->getBankPasswordRequire(),
                                a->getShowpassword(), a->getBankbalance()})
                     out.push_back(v);
             }
             return out;
         },
         {"0", "", "1|0|0|1|1|0|0", "88.80", "1", "0|0|1|0|0|0|0", "", ""}},
        {"bank balance to be looked up later",
         textAnswer({"bankbalance", "serial_no", "bank_name", "error_no"},
                    {{"", "S77", "工行", "0"}}),
         [](auto body) {
             // An empty bankbalance with error_no 0 is not a failure. The answer carries serial_no
             // S77 instead, the value the look-up cases send as entrust_no.
             auto a = ZkBankBalanceQuery::initWithStream(body);
             return std::vector<ZkText>{a->getBankbalance(), a->getSerialNo(), a->getBankName(),
                                        a->getErrorNo()};
         },
         {"", "S77", "工行", "0"}},
        {"the look-up's balance, sent as a double, read without rounding",
         answer({{"entrust_no", zkcol::T, "S77"}, {"occur_balance", zkcol::D, "52345678.07"}}),
         [](auto body) {
             // The amount has to survive a number column: near 52 million a float steps by 4, so
             // 52345678.07 would come back as 52345680. The body has no bank_error_info, hence the
             // nullopt.
             auto a = ZkBankTransferSerialQuery::initWithStream(body);
             return std::vector<ZkText>{a->getEntrustNo(), a->getOccurBalance(),
                                        a->getBankErrorInfo()};
         },
         {"S77", "52345678.07", std::nullopt}},
        {"futures look-up",
         textAnswer({"entrust_no", "occur_balance", "bank_entrust_status_name", "futu_source_flag"},
                    {{"S78", "100.01", "成功", "1"}}),
         [](auto body) {
             auto a = ZkFutsBankFutuTransFlowQuery::initWithStream(body);
             return std::vector<ZkText>{a->getEntrustNo(), a->getOccurBalance(),
                                        a->getBankEntrustStatusName(), a->getFutuSourceFlag()};
         },
         {"S78", "100.01", "成功", "1"}},
        {"futures transfer answer",
         textAnswer({"serial_no", "error_no", "error_info"}, {{"T1", "-20", "银行密码错误"}}),
         [](auto body) {
             // getErrorNo and getErrorNO differ only in case: the first gives the column's text,
             // the second an integer, turned into text here to fit the list.
             auto a = ZkFutsBankFutuTransBillPacket::initWithStream(body);
             return std::vector<ZkText>{a->getSerialNo(), a->getErrorNo(), a->getErrorInfo(),
                                        std::to_string(a->getErrorNO())};
         },
         {"T1", "-20", "银行密码错误", "-20"}},
        {"capital, money as doubles and texts alike",
         answer({{"money_type", zkcol::T, "0"},
                 {"current_balance", zkcol::D, "16777217.01"},
                 {"enable_balance", zkcol::T, "9876543.21"},
                 {"opfund_market_value", zkcol::D, "0.07"},
                 {"asset_balance", zkcol::D, "123456789012.34"}}),
         [](auto body) {
             // Number and text columns must read alike. 16777217.01 lies just above 2^24, where a
             // float can no longer hold odd whole numbers. fetch_cash is not in the body, so its
             // getter gives nullopt.
             auto a = ZkBankCapitalQuery::initWithStream(body);
             return std::vector<ZkText>{a->getMoneyType(),     a->getCurrentBalance(),
                                        a->getEnableBalance(), a->getOpfundMarketValue(),
                                        a->getAssetBalance(),  a->getFetchCash()};
         },
         {"0", "16777217.01", "9876543.21", "0.07", "123456789012.34", std::nullopt}},
    });
}

}  // namespace
