/*
 * Checks the futures packets from login through orders to logout, first as requests and then as
 * answers. Login, settlement bill, bill confirmation and logout are built from a bare init() and
 * carry just what their setters write. The others start from a packet stamped with the futures
 * session, so their own columns come after the session's, and a setter whose column the stamp
 * already holds changes it in place. The answer cases read text, integer and double columns back
 * as texts and walk through answers of several rows.
 */
#include "trade/packets/ZkFuturesPackets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CounterPacketCheck.h"

namespace {

using zktest::answer;
using zktest::shown;
using zktest::textAnswer;
using zktest::textColumns;

class ZkFuturesPacketsTest : public zktest::CounterPacketTest {};

TEST_F(ZkFuturesPacketsTest, RequestsAndAnswers) {
    checkRequests({
        {"login: no fund account, no client id, the account in account_content",
         [] {
             // Without a stamp the packet starts with no columns and each setter appends its own,
             // so the expected order is simply the order of the calls.
             auto p = ZkFutsLoginPacket::init();
             p->setBaseStation("13900000000");
             p->setEntrustWay("4");
             p->setAccountContent("3001");
             p->setPassword("typed");
             p->setInputContent("1");
             return p;
         },
         111, 28017,
         textColumns({{"op_station", "13900000000"},
                      {"entrust_way", "4"},
                      {"account_content", "3001"},
                      {"password", "typed"},
                      {"input_content", "1"}})},
        {"settlement bill, not stamped",
         [] {
             // The account, branch, client id and password are passed by hand since no stamp
             // supplies them. Begin and end carry the same date, which asks for a single day.
             auto p = ZkFutsClientBillQuery::init();
             p->setBranchNo("8");
             p->setFundAccount("3001");
             p->setPassword("typed");
             p->setOpStation("13800000000");
             p->setEntrustWay("7");
             p->setClientId("c9");
             p->setTotalType("0");
             p->setBeginDate("20261214");
             p->setEndDate("20261214");
             return p;
         },
         111, 1521,
         textColumns({{"branch_no", "8"},
                      {"fund_account", "3001"},
                      {"password", "typed"},
                      {"op_station", "13800000000"},
                      {"entrust_way", "7"},
                      {"client_id", "c9"},
                      {"total_type", "0"},
                      {"begin_date", "20261214"},
                      {"end_date", "20261214"}})},
        {"bill confirmation",
         [] {
             // entrust_way comes first here but fifth in the bill query, because the calls are in
             // a different order; swapping two setters means swapping the expected columns too.
             auto p = ZkFutsClientBillConfirmPacket::init();
             p->setEntrustWay("7");
             p->setBranchNo("8");
             p->setFundAccount("3001");
             p->setPassword("typed");
             p->setOpStation("13800000000");
             p->setClientId("c9");
             p->setCheckDate("20261215");
             return p;
         },
         111, 1008,
         textColumns({{"entrust_way", "7"},
                      {"branch_no", "8"},
                      {"fund_account", "3001"},
                      {"password", "typed"},
                      {"op_station", "13800000000"},
                      {"client_id", "c9"},
                      {"check_date", "20261215"}})},
        {"logout of a login not taken up: its session, no password",
         [] {
             // The session number is passed explicitly, as no stamped session stands behind this
             // packet.
             auto p = ZkFutsLogoutPacket::init();
             p->setEntrustWay("7");
             p->setBranchNo("8");
             p->setFundAccount("3001");
             p->setOpStation("13800000000");
             p->setClientId("c9");
             p->setSessionNo("123456789");
             return p;
         },
         111, 28019,
         textColumns({{"entrust_way", "7"},
                      {"branch_no", "8"},
                      {"fund_account", "3001"},
                      {"op_station", "13800000000"},
                      {"client_id", "c9"},
                      {"session_no", "123456789"}})},
        {"password change: the typed password twice",
         [&] {
             // Seven setters run but four columns are appended, because password, fund_account and
             // branch_no are already in the stamp. setPassword() replaces the session's password
             // with "old" in place, which is why the expectation uses stampWith(); the account and
             // the branch equal the stamped values and leave no trace.
             auto p = stamped<ZkFutsModifyClientPasswdPacket>(kFutures);
             p->setNewPassword("new");
             p->setPassword("old");
             p->setOldPassword("old");
             p->setNewPasswordCheck("new");
             p->setFundAccount("3001");
             p->setBranchNo("8");
             p->setPasswordType("2");
             return p;
         },
         111, 28018,
         stampWith({{"password", "old"}}, kFutures) + textColumns({{"new_password", "new"},
                                                                   {"old_password", "old"},
                                                                   {"new_password_check", "new"},
                                                                   {"password_type", "2"}})},
        {"contract check",
         [&] {
             auto p = stamped<ZkFutsCheckContractPacket>(kFutures);
             p->setContractCode("IF2701");
             return p;
         },
         111, 1002, stampColumns(kFutures) + textColumns({{"contract_code", "IF2701"}})},
        {"order",
         [&] {
             // None of these seven columns is in the stamp, so all are appended in call order.
             // Price and amount travel as text, which keeps "3888.2" exactly as given.
             auto p = stamped<ZkFutsEntrustConfirmPacket>(kFutures);
             p->setEntrustBs("1");
             p->setFuturesDirection("1");
             p->setHedgeType("0");
             p->setFutuExchType("F4");
             p->setContractCode("IF2701");
             p->setFutuEntrustPrice("3888.2");
             p->setEntrustAmount("2");
             return p;
         },
         111, 1004,
         stampColumns(kFutures) + textColumns({{"entrust_bs", "1"},
                                               {"futures_direction", "1"},
                                               {"hedge_type", "0"},
                                               {"futu_exch_type", "F4"},
                                               {"contract_code", "IF2701"},
                                               {"futu_entrust_price", "3888.2"},
                                               {"entrust_amount", "2"}})},
        {"cancel: the account set again stays in place",
         [&] {
             // Of the five values set, the account, password and branch repeat what the stamp
             // holds, so the stamped columns are expected unchanged. The exchange type and the
             // entrust number are the two that get appended.
             auto p = stamped<ZkFutsEntrustCancelPacket>(kFutures);
             p->setFutuExchType("F4");
             p->setFundAccount("3001");
             p->setPassword("pw-3001");
             p->setEntrustNo("91");
             p->setBranchNo("8");
             return p;
         },
         111, 1005,
         stampColumns(kFutures) + textColumns({{"futu_exch_type", "F4"}, {"entrust_no", "91"}})},
        {"positions: the stamp alone", [&] { return stamped<ZkFutsHoldPositionQuery>(kFutures); },
         111, 1503, stampColumns(kFutures)},
        {"funds of the balance bar",
         [&] {
             // money_type is the one column this query adds to the stamp.
             auto p = stamped<ZkFutsClientFundQuery>(kFutures);
             p->setMoneyType("0");
             return p;
         },
         111, 1508, stampColumns(kFutures) + textColumns({{"money_type", "0"}})},
    });

    checkAnswers({
        {"login answer",
         textAnswer(
             {"fund_account", "branch_no", "client_id", "session_no", "init_date", "login_date",
              "login_time", "tabconfirm_flag", "last_date", "error_no"},
             {{"3001", "8", "c9", "fs-1", "20261215", "20261214", "150102", "1", "20261214", "0"}}),
         [](auto body) {
             // init_date is a day later than login_date, so a mix-up of the two getters would
             // show. getErrorNO() returns a number and is converted for the comparison.
             auto a = ZkFutsLoginPacket::initWithStream(body);
             return std::vector<ZkText>{a->getFundAccount(), a->getBranchNo(),
                                        a->getClientId(),    a->getSessionNo(),
                                        a->getInitDate(),    a->getLoginDate(),
                                        a->getLoginTime(),   a->getTabconfirmFlag(),
                                        a->getLastDate(),    std::to_string(a->getErrorNO())};
         },
         {"3001", "8", "c9", "fs-1", "20261215", "20261214", "150102", "1", "20261214", "0"}},
        {"bill text",
         textAnswer({"check_tab_data"}, {{"结算单"}}),
         [](auto body) {
             return std::vector<ZkText>{
                 ZkFutsClientBillQuery::initWithStream(body)->getCheckTabData()};
         },
         {"结算单"}},
        {"contract data",
         answer({{"contract_code", zkcol::T, "IF2701"},
                 {"futu_exch_type", zkcol::T, "F4"},
                 {"futu_price_step", zkcol::D, "0.2"},
                 {"amount_per_hand", zkcol::I, "300"}}),
         [](auto body) {
             // The price step is a double column and the amount per hand an integer one, yet both
             // getters give texts, "0.2" and "300". error_no was not sent and must read as absent,
             // not as "0".
             auto a = ZkFutsCheckContractPacket::initWithStream(body);
             return std::vector<ZkText>{a->getFutuExchType(), a->getFutuPriceStep(),
                                        a->getAmountPerHand(), a->getErrorNo()};
         },
         {"F4", "0.2", "300", std::nullopt}},
        {"positions of several contracts",
         textAnswer({"contract_code", "entrust_bs", "enable_amount"},
                    {{"IF2701", "1", "2"}, {"IC2701", "2", "5"}, {"if2701", "2", "1"}}),
         [](auto body) {
             auto a = ZkFutsHoldPositionQuery::initWithStream(body);
             std::vector<ZkText> out;
             // Stepping back to row 0 lets the first nextRow() land on the first position; without
             // it the loop could miss that row.
             a->locateRow(0);
             // Every row becomes one entry in the order received. "if2701" must stay a separate
             // entry in its own spelling, neither merged with "IF2701" nor raised to upper case.
             // The getters return optional texts, which cannot be joined with +, so shown()
             // converts them first.
             while (a->nextRow())
                 out.push_back(shown(a->getContractCode()) + ":" + shown(a->getEntrustBs()) + ":" +
                               shown(a->getEnableAmount()));
             return out;
         },
         {"IF2701:1:2", "IC2701:2:5", "if2701:2:1"}},
        {"funds, money without rounding",
         answer({{"money_type", zkcol::T, "0"},
                 {"current_balance", zkcol::D, "20000000.03"},
                 {"enable_balance", zkcol::D, "16777216.99"},
                 {"fetch_balance", zkcol::T, "0.10"},
                 {"client_risk", zkcol::T, "35.27"}}),
         [](auto body) {
             // The two large balances lie at or above 2 to the power of 24, where a
             // single-precision float has no room left for cents: 16777216.99 would shrink to a
             // whole number. They must therefore be read as doubles and come back digit for digit.
             // fetch_balance is a text column, and its trailing zero in "0.10" has to survive.
             auto a = ZkFutsClientFundQuery::initWithStream(body);
             return std::vector<ZkText>{a->getMoneyType(), a->getCurrentBalance(),
                                        a->getEnableBalance(), a->getFetchBalance(),
                                        a->getClientRisk()};
         },
         {"0", "20000000.03", "16777216.99", "0.10", "35.27"}},
    });
}

}  // namespace
