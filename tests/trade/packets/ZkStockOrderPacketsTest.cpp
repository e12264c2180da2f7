/*
 * Runs the stock order packets through two tables of cases, one for requests and one for answers.
 * A request case builds a packet in a lambda and names the number pair and the columns expected,
 * in order. An answer case builds a reply table, reads it through the packet's getters and lists
 * the texts expected. Most requests start from a stamped packet, whose common columns come first;
 * setting one of those again changes its value in place, while a new column goes to the end.
 */
#include "trade/packets/ZkStockOrderPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::AnswerCase;
using zktest::Col;
using zktest::RequestCase;
using zktest::textAnswer;
using zktest::textColumns;

// TEST_F needs a fixture class of this name, and googletest builds a new one for each test. The
// base supplies what the cases call without a prefix, such as stamped, stampColumns and
// checkRequests.
class ZkStockOrderPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkStockOrderPacketsTest, RequestsAndAnswers) {
    // The lambdas capture by reference because they call helpers of the fixture. The login case
    // captures nothing, since it starts from init instead of a stamp.
    checkRequests({
        {"limit order: the stamp first, then the page's columns in the order set",
         [&] {
             // The expected columns follow the order of these calls, so moving a setter means
             // moving its row below as well.
             auto p = stamped<ZkEntrustConfirmPacket>();
             p->setExchangeType("1");
             p->setStockAccount("A123456789");
             p->setStockCode("600000");
             p->setEntrustPrice("10.23");
             p->setEntrustAmount("100");
             p->setEntrustBs("1");
             p->setEntrustProp("0");
             p->setConfirmFlag("1");
             return p;
         },
         103, 302,
         stampColumns() + textColumns({{"exchange_type", "1"},
                                       {"stock_account", "A123456789"},
                                       {"stock_code", "600000"},
                                       {"entrust_price", "10.23"},
                                       {"entrust_amount", "100"},
                                       {"entrust_bs", "1"},
                                       {"entrust_prop", "0"},
                                       {"confirm_flag", "1"}})},
        {"cancel: the account set again keeps the stamp's places",
         [&] {
             auto p = stamped<ZkCancelEntrustPacket>();
             p->setExchangeType("2");
             p->setStockAccount("0012345678");
             p->setEntrustNo("5566");
             // fund_account, password and branch_no are already in the stamp with these same
             // values. Setting them after entrust_no therefore adds nothing at the end, and the
             // expected stamp needs no changes.
             p->setFundAccount("1001");
             p->setPassword("pw-1001");
             p->setBranchNo("8");
             return p;
         },
         103, 304,
         stampColumns() + textColumns({{"exchange_type", "2"},
                                       {"stock_account", "0012345678"},
                                       {"entrust_no", "5566"}})},
        {"buyable amount",
         [&] {
             auto p = stamped<ZkEntrustPricePacket>();
             p->setExchangeType("1");
             p->setStockAccount("A123456789");
             p->setStockCode("600000");
             p->setEntrustPrice("1");
             p->setEntrustProp("0");
             p->setCorpRiskLevel("3");
             return p;
         },
         103, 301,
         stampColumns() + textColumns({{"exchange_type", "1"},
                                       {"stock_account", "A123456789"},
                                       {"stock_code", "600000"},
                                       {"entrust_price", "1"},
                                       {"entrust_prop", "0"},
                                       {"corp_risk_level", "3"}})},
        {"sellable amount of an ETF",
         [&] {
             auto p = stamped<ZkEntrustStockPacket>();
             p->setExchangeType("1");
             p->setStockAccount("A123456789");
             p->setStockCode("510050");
             // entrust_prop is set before entrust_price here, the reverse of the buyable case, and
             // the expected columns are reversed with it.
             p->setEntrustProp("0");
             p->setEntrustPrice("1");
             p->setEntrustBs("1");
             return p;
         },
         103, 300,
         stampColumns() + textColumns({{"exchange_type", "1"},
                                       {"stock_account", "A123456789"},
                                       {"stock_code", "510050"},
                                       {"entrust_prop", "0"},
                                       {"entrust_price", "1"},
                                       {"entrust_bs", "1"}})},
        {"positions of the ordinary account, asked from the credit account",
         [&] {
             // The packet is stamped for kMargin and five stamp columns are then overwritten with
             // the ordinary account's values. They keep their places in the stamp although they
             // are set after the three stock columns. stampWith must get kMargin too, so that the
             // columns left alone match.
             auto p = stamped<ZkStockPositionQuery>(kMargin);
             p->setExchangeType("1");
             p->setStockAccount("A123456789");
             p->setStockCode("600000");
             p->setFundAccount("1001");
             p->setPassword("pw-1001");
             p->setBranchNo("9");
             p->setUserCode("u-ordinary");
             p->setSessionNo("s-ordinary");
             return p;
         },
         103, 403,
         stampWith({{"fund_account", "1001"},
                    {"password", "pw-1001"},
                    {"branch_no", "9"},
                    {"UserCode", "u-ordinary"},
                    {"SessionNo", "s-ordinary"}},
                   kMargin) +
             textColumns({{"exchange_type", "1"},
                          {"stock_account", "A123456789"},
                          {"stock_code", "600000"}})},
        {"shareholder accounts: the stamp alone", [&] { return stamped<ZkStockholderQuery>(); },
         103, 407, stampColumns()},
        {"login: no session, no fund account, the typed password",
         [] {
             // init adds no columns of its own here: the 14 setters give exactly the 14 expected
             // columns, in call order. setCommpassWord and setCommPwd get the same value but fill
             // two columns, commpassword and comm_pwd.
             auto p = ZkSecuLoginPacket::init();
             p->setOpStation("13900000000");
             p->setOpEntrustWay("7");
             p->setAccountContent("1001");
             p->setPassword("typed");
             p->setInputContent("1");
             p->setContentType("0");
             p->setEntrustSafety("2");
             p->setCommpassWord("comm");
             p->setCommPwd("comm");
             p->setBranchNo("1001");
             p->setClientVer("5.3.4.16");
             p->setVersion("0");
             p->setInternalIp("000000000000");
             p->setMacAddr("dev-1");
             return p;
         },
         103, 200,
         textColumns({{"op_station", "13900000000"},
                      {"op_entrust_way", "7"},
                      {"account_content", "1001"},
                      {"password", "typed"},
                      {"input_content", "1"},
                      {"content_type", "0"},
                      {"entrust_safety", "2"},
                      {"commpassword", "comm"},
                      {"comm_pwd", "comm"},
                      {"branch_no", "1001"},
                      {"client_ver", "5.3.4.16"},
                      {"version", "0"},
                      {"internal_ip", "000000000000"},
                      {"mac_addr", "dev-1"}})},
        {"password change: the typed current password replaces the stamped one in place",
         [&] {
             auto p = stamped<ZkSecuUserModifyPasswordPacket>();
             p->setOldPassword("old");
             p->setNewPassword("new");
             p->setNewPasswordCheck("new");
             p->setPasswordType("2");
             // password is a stamp column, so "old" replaces its value there, while old_password
             // is new and opens the added columns. The fund account and branch set next equal the
             // stamp's, which is why stampWith changes password alone.
             p->setPassword("old");
             p->setFundAccount("1001");
             p->setBranchNo("8");
             return p;
         },
         103, 201,
         stampWith({{"password", "old"}}) + textColumns({{"old_password", "old"},
                                                         {"new_password", "new"},
                                                         {"new_password_check", "new"},
                                                         {"password_type", "2"}})},
    });

    // The lambdas take auto, so the type of the reply need not be named. Results are ZkText, which
    // lets a case tell an empty text from nullopt.
    checkAnswers({
        {"order accepted",
         textAnswer({"entrust_no", "error_no", "error_info"}, {{"8899", "0", ""}}),
         [](auto body) {
             // getErrorNo and getErrorNO differ only in case: the first gives the column's text,
             // the second a number, which to_string makes comparable.
             auto a = ZkEntrustConfirmPacket::initWithStream(body);
             return std::vector<ZkText>{a->getEntrustNo(), a->getErrorNo(),
                                        std::to_string(a->getErrorNO())};
         },
         {"8899", "0", "0"}},
        {"order refused",
         textAnswer({"entrust_no", "error_no", "error_info"}, {{"", "-61", "可用资金不足"}}),
         [](auto body) {
             // The refusal shows up in both forms, "-61" as text and -61 as a number, and the
             // reason comes from error_info.
             auto a = ZkEntrustConfirmPacket::initWithStream(body);
             return std::vector<ZkText>{a->getErrorNo(), std::to_string(a->getErrorNO()),
                                        a->getErrorInfo()};
         },
         {"-61", "-61", "可用资金不足"}},
        {"cancel without a number is a success",
         textAnswer({"entrust_no", "error_no"}, {{"", "0"}}),
         [](auto body) {
             // A column that is present but blank gives "", not nullopt, and success rests on the
             // error number alone.
             auto a = ZkCancelEntrustPacket::initWithStream(body);
             return std::vector<ZkText>{a->getEntrustNo(), std::to_string(a->getErrorNO())};
         },
         {"", "0"}},
        {"buyable amount with its board",
         textAnswer(
             {"enable_amount", "stock_plate", "elig_riskmatch_flag", "delist_date", "warning_info"},
             {{"1200.00", "S", "1", "20270101", "风险"}}),
         [](auto body) {
             // residual_days is not among the reply's columns, so its getter gives nullopt. The
             // amount keeps its text form, "1200.00".
             auto a = ZkEntrustPricePacket::initWithStream(body);
             return std::vector<ZkText>{a->getEnableAmount(),      a->getStockPlate(),
                                        a->getEligRiskmatchFlag(), a->getDelistDate(),
                                        a->getWarningInfo(),       a->getResidualDays()};
         },
         {"1200.00", "S", "1", "20270101", "风险", std::nullopt}},
        {"two seats of one security: two passes of the row loop",
         textAnswer({"stock_code", "enable_amount", "seat", "stock_account", "current_amount"},
                    {{"600000", "300", "S1", "A1", "300"}, {"600000", "200", "S2", "A1", "500"}}),
         [](auto body) {
             auto a = ZkStockPositionQuery::initWithStream(body);
             std::vector<ZkText> out;
             // Row 0 lies before the first row, so the first nextRow reaches row one. The passes
             // add "300", "S1" and then "200", "S2", and the third nextRow ends the loop. Both
             // rows have the code 600000 and still stay separate.
             a->locateRow(0);
             while (a->nextRow()) {
                 out.push_back(a->getEnableAmount());
                 out.push_back(a->getSeat());
             }
             return out;
         },
         {"300", "S1", "200", "S2"}},
        {"no shareholder accounts: the getters give nothing",
         textAnswer({"exchange_type", "stock_account"}, {}),
         [](auto body) {
             auto a = ZkStockholderQuery::initWithStream(body);
             // A braced list is evaluated from left to right, so both getters run before nextRow.
             // With no rows they give nullopt, and nextRow's false becomes "0".
             return std::vector<ZkText>{a->getExchangeType(), a->getStockAccount(),
                                        std::to_string(a->nextRow())};
         },
         {std::nullopt, std::nullopt, "0"}},
        {"shareholder accounts with their agreement states",
         textAnswer({"exchange_type", "stock_account", "seat_no", "exchange_name", "fund_account",
                     "delist_agreement_status", "risk_agreement_status"},
                    {{"1", "A1", "S1", "沪A", "1001", "1", "0"}}),
         [](auto body) {
             // The getters are used straight after parsing, without nextRow, and read the only
             // row. The two agreement states differ, "1" and "0", so swapped getters would fail
             // the case.
             auto a = ZkStockholderQuery::initWithStream(body);
             return std::vector<ZkText>{
                 a->getExchangeType(),       a->getStockAccount(), a->getSeatNo(),
                 a->getExchangeName(),       a->getFundAccount(),  a->getDelistAgreementStatus(),
                 a->getRiskAgreementStatus()};
         },
         {"1", "A1", "S1", "沪A", "1001", "1", "0"}},
        {"login answer: what the session keeps",
         textAnswer(
             {"fund_account", "branch_no", "client_id", "SessionNo", "UserCode", "UserParam1",
              "login_date", "login_time", "asset_type", "fundaccount_count", "corp_risklevel_name",
              "error_no"},
             {{"1001", "8", "c1", "s9", "u9", "p9", "20261215", "93005", "1", "2", "稳健型", "0"}}),
         [](auto body) {
             // Twelve getters are compared by position, so a new one needs its expected text at
             // the same place. Values come back as sent: login_time stays "93005", with no
             // padding.
             auto a = ZkSecuLoginPacket::initWithStream(body);
             return std::vector<ZkText>{
                 a->getFundAccount(),      a->getBranchNo(),          a->getClientId(),
                 a->getSessionNo(),        a->getUserCode(),          a->getUserParam1(),
                 a->getLoginDate(),        a->getLoginTime(),         a->getAssetType(),
                 a->getFundaccountCount(), a->getCorpRisklevelName(), a->getErrorNo()};
         },
         {"1001", "8", "c1", "s9", "u9", "p9", "20261215", "93005", "1", "2", "稳健型", "0"}},
    });
}

}  // namespace
