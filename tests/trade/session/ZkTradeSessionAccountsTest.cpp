/*
 * Drives the trade session through logins, logouts and network answers, and checks which account
 * ends up current and which model receives the data. The tests log accounts in through the
 * fixture, where the latest login becomes the current one. Answers are then handed to
 * onNetResponse, which goes by the event's sender id and, for shareholder rows, by the fund
 * account named in each row. Logouts are observed through the session's state and the messages
 * caught by the recorder. Most tests load the stored account information before the first login.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/PacketWire.h"
#include "net/ZkNetEvent.h"
#include "platform/base/StringEncoding.h"
#include "trade/session/TradeSessionFixture.h"
#include "trade/session/ZkLoginFormWidgets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeQueryPacket.h"

namespace {

using zktest::TradeSessionFixture;
using Strings = std::vector<std::string>;

const std::string kStock = ZkTradeConfigration::kTradeTypeNameStock;
const std::string kFutures = ZkTradeConfigration::kTradeTypeNameFutures;
const std::string kMargin = ZkTradeConfigration::kTradeTypeNameMargin;

// Packs a table into an event as the session receives it. The sender id decides how the answer is
// handled, and error is the failure of the event itself, separate from any error_no column inside
// the table.
std::shared_ptr<ZkNetEvent> answerEvent(int32_t sender,
                                        const std::vector<std::pair<std::string, uint8_t>>& cols,
                                        const std::vector<Strings>& rows, int32_t error = 0) {
    auto event = ZkNetEvent::init();
    event->setSenderId(sender);
    event->setErrorNO(error);
    event->setMessageBody_charSet(zktest::answer(cols, rows), pf::kEncodingUtf8);
    return event;
}

// Rows in the tests below list their cells in this order. The last cell, fund_account, names the
// login that owns the row.
const std::vector<std::pair<std::string, uint8_t>> kHolderColumns = {{"exchange_type", zkcol::T},
                                                                     {"stock_account", zkcol::T},
                                                                     {"seat_no", zkcol::T},
                                                                     {"exchange_name", zkcol::T},
                                                                     {"fund_account", zkcol::T}};

// --- Single logout
// --------------------------------------------------------------------------------

class TradeSessionSingleLogoutTest : public TradeSessionFixture {};

// The successor is looked for among logins of the type that just left. If there is none,
// securities come before margin, whatever the order of login.
TEST_F(TradeSessionSingleLogoutTest, TheNextCurrentAccountIsOfTheSameTypeElseTheFirstOther) {
    struct Login {
        std::string type, account;
    };
    struct Case {
        const char* what;
        std::vector<Login> logins;  // the last one is current when logging out
        std::optional<std::string> next;
        uint32_t tab;
    };
    // In the first case M2 leaves, and M1 is chosen although S1 logged in later. In the third F1
    // leaves with no other futures login, so S1 is chosen although M1 logged in earlier.
    const Case cases[] = {
        {"another margin account wins over a securities one",
         {{kMargin, "M1"}, {kStock, "S1"}, {kMargin, "M2"}},
         kMargin + "-M1",
         2},
        {"the only securities account leaves the futures one current",
         {{kFutures, "F1"}, {kStock, "S1"}},
         kFutures + "-F1",
         2},
        {"securities before margin among the others",
         {{kMargin, "M1"}, {kStock, "S1"}, {kFutures, "F1"}},
         kStock + "-S1",
         2},
        {"the last account goes home", {{kStock, "S1"}}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run inside one fixture, so each has to start over. M1 and S1 left from the
        // first case would otherwise be candidates in the next one.
        freshStart();
        ZkTradeConfigration::loadMultiTradeAccountInfo();
        for (const auto& l : c.logins) logIn(l.type, l.account);
        // Drops whatever the logins posted, so that the message examined below can only come from
        // the logout.
        recorder->messages.clear();
        ZkTradeConfigration::tradeLogout();
        EXPECT_EQ(session()->currentAccount(), c.next);
        EXPECT_EQ(session()->currentAccountLoginstatus(), c.next.has_value());
        ASSERT_FALSE(recorder->messages.empty());
        auto last = recorder->messages.back();
        EXPECT_EQ(last->number, 2012u);
        // The message sends the user to tab 2 while another account takes over, and to tab 0 when
        // none is left.
        EXPECT_EQ(last->params()["tabindex"].asInteger(), c.tab);
        // The timer is the opposite of being logged in: it runs after the last logout and is
        // stopped while an account is current.
        EXPECT_EQ(session()->isSSLStatusTimerRunning(), !c.next.has_value());
    }
}

TEST_F(TradeSessionSingleLogoutTest, TheLastLogoutResetsTheSubtitleBarAndARememberedKeyStays) {
    ZkTradeConfigration::loadMultiTradeAccountInfo();
    logIn(kStock, "S1", true);
    session()->setTradeSubTitle_lastLogin(std::string("S1"), std::string("2026-01-05 09:30"));
    EXPECT_EQ(ZkTradeConfigration::tradeSubTitle()->accountlabel()->text(), "S1");
    ZkTradeConfigration::tradeLogout();
    EXPECT_EQ(ZkTradeConfigration::tradeSubTitle()->accountlabel()->text(), "");
    // The key is still listed after the logout, followed by the entry for adding an account. Being
    // in this list therefore does not mean being logged in, which accountLoginStatus answers
    // below.
    EXPECT_EQ(session()->accountArray(), (Strings{kStock + "-S1", "添加新账号"}));
    EXPECT_FALSE(session()->accountLoginStatus(kStock + "-S1"));
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
}

// --- Lookups and bound accounts ----------------------------------------------------------------

class TradeSessionLookupTest : public TradeSessionFixture {};

TEST_F(TradeSessionLookupTest, LoggedInAccountsAreFoundByFundAccountAndCountedWithoutFutures) {
    ZkTradeConfigration::loadMultiTradeAccountInfo();
    auto s1 = logIn(kStock, "S1");
    EXPECT_FALSE(session()->isMultiAccountLogined());
    // A second login with the same account does not replace the first: both models are kept, and
    // the key appears twice in the list checked below.
    auto again = logIn(kStock, "S1");
    logIn(kFutures, "F1");
    auto m1 = logIn(kMargin, "M1");
    EXPECT_EQ(session()->loginedStockAccountArray(), (Strings{kStock + "-S1", kStock + "-S1"}));
    // Four logins were made, S1 twice, F1 and M1. Leaving out the futures one gives 3, so repeated
    // logins are counted separately.
    EXPECT_EQ(session()->countForLoginAccount(), 3);
    EXPECT_TRUE(session()->isMultiAccountLogined());
    // Of the two models for S1 the lookup returns the later one.
    EXPECT_EQ(ZkTradeConfigration::getStockUserModelWithFundAccount(std::string("S1")), again);
    EXPECT_EQ(ZkTradeConfigration::getMarginUserModelWithFundAccount(std::string("M1")), m1);
    // Each lookup searches its own account type, so a securities account is not found among the
    // margin ones.
    EXPECT_EQ(ZkTradeConfigration::getMarginUserModelWithFundAccount(std::string("S1")), nullptr);
    EXPECT_EQ(ZkTradeConfigration::getFutureUserModelWithFundAccount(std::string("")), nullptr);
    // True means the key would be a new login: S9 is not logged in, S1 is.
    EXPECT_TRUE(session()->isAddAccount(kStock + "-S9"));
    EXPECT_FALSE(session()->isAddAccount(kStock + "-S1"));

    auto bound = ZkUserTradeInfoModels::init();
    // Binding goes to the current account, here M1 as the latest login. The bound model is then
    // found by M1's fund account, since it has none of its own.
    ZkTradeConfigration::bingCurrentTradeAccountModel(bound);
    EXPECT_TRUE(m1->isBinged());
    EXPECT_EQ(ZkTradeConfigration::getbingAccountModelWithFundAccount(std::string("M1")), bound);
    EXPECT_EQ(ZkTradeConfigration::getbingAccountModelWithFundAccount(std::string("")), nullptr);
}

// --- The session's answers ----------------------------------------------------------------------

class TradeSessionAnswersTest : public TradeSessionFixture {};

TEST_F(TradeSessionAnswersTest, ShareholderAccountsGoToTheAccountTheirRowsName) {
    ZkTradeConfigration::loadMultiTradeAccountInfo();
    auto first = logIn(kStock, "S1");
    auto second = logIn(kStock, "S2");
    // Both rows name S2 as their owner, so the first login must stay empty.
    auto event = answerEvent(ZkTradeConfigration::kSenderStockAccount, kHolderColumns,
                             {{"1", "A001", "S1", "", "S2"}, {"2", "B001", "S2", "深圳A股", "S2"}});
    session()->onNetResponse(event);
    EXPECT_TRUE(first->allStockAccountModels().empty());
    ASSERT_EQ(second->allStockAccountModels().size(), 2u);
    EXPECT_TRUE(second->allStockAccountReq());
    // The first row has no exchange name, so its key takes the prefix belonging to type "1". The
    // second row brings "深圳A股", and that text becomes the prefix instead.
    EXPECT_EQ(second->accountModelWithStockAccount(std::string("沪A-A001"))->seatNo(), "S1");
    EXPECT_EQ(second->accountModelWithExchangeType(std::string("2"))->accountKey(), "深圳A股-B001");
    EXPECT_EQ(ZkTradeConfigration::stockUserTradeInfoModels().size(), 2u);

    // The first account's answer, come after the second account became current, is the first
    // account's; a row of an account not logged in goes nowhere.
    session()->onNetResponse(answerEvent(ZkTradeConfigration::kSenderStockAccount, kHolderColumns,
                                         {{"1", "A101", "S1", "", "S1"},
                                          {"1", "A901", "S1", "", "S9"},
                                          {"2", "B101", "S2", "", ""}}));
    // One row of three is kept: S9 is not logged in, and the row with an empty fund account is not
    // given to anyone, not even to the current account.
    EXPECT_EQ(first->allStockAccounts(), (Strings{"沪A-A101"}));
    EXPECT_TRUE(first->allStockAccountReq());
    EXPECT_EQ(second->allStockAccountModels().size(), 2u) << "the current account takes none";

    auto margin = logIn(kMargin, "M1");
    // This sender id makes the session look for the owner among margin logins, where M1 is found.
    session()->onNetResponse(answerEvent(ZkTradeConfigration::kSenderMarginStockAccount,
                                         kHolderColumns, {{"1", "C001", "S1", "", "M1"}}));
    EXPECT_EQ(margin->allStockAccounts(), (Strings{"沪A-C001"}));
    // A securities account named in a margin answer is not the margin counter's.
    session()->onNetResponse(answerEvent(ZkTradeConfigration::kSenderMarginStockAccount,
                                         kHolderColumns, {{"1", "C002", "S1", "", "S2"}}));
    EXPECT_EQ(second->allStockAccountModels().size(), 2u);
    EXPECT_EQ(margin->allStockAccounts(), (Strings{"沪A-C001"}));
}

// The row itself is valid and names a logged-in account, so only the error or the sender can keep
// it out. A failure can show up in the event, here -1, or in the table's error_no, here "-51".
TEST_F(TradeSessionAnswersTest, AFailedAnswerOrAnUnknownSenderChangesNothing) {
    ZkTradeConfigration::loadMultiTradeAccountInfo();
    auto model = logIn(kStock, "S1");
    const Strings row = {"1", "A001", "S1", "", "S1"};
    // The result is true for a failed answer and for an unknown sender alike, so it says nothing
    // about whether data was stored.
    EXPECT_TRUE(session()->onNetResponse(
        answerEvent(ZkTradeConfigration::kSenderStockAccount, kHolderColumns, {row}, -1)));
    EXPECT_TRUE(session()->onNetResponse(answerEvent(999, kHolderColumns, {row})));
    auto withError = kHolderColumns;
    withError.emplace_back("error_no", zkcol::T);
    session()->onNetResponse(answerEvent(ZkTradeConfigration::kSenderStockAccount, withError,
                                         {{"1", "A001", "S1", "", "S1", "-51"}}));
    EXPECT_TRUE(model->allStockAccountModels().empty());
    // The flag stays false after these answers, so it marks shareholder accounts that were taken,
    // not merely an answer that arrived.
    EXPECT_FALSE(model->allStockAccountReq());
}

TEST_F(TradeSessionAnswersTest, TheBranchListSkipsRowsWithoutNameOrNumber) {
    session()->onNetResponse(answerEvent(ZkTradeConfigration::kSenderBranch,
                                         {{"name", zkcol::T}, {"branch_id", zkcol::T}},
                                         {{"总部营业部", "1001"},
                                          {"", "1002"},
                                          {"无编号", ""},
                                          {"总部营业部", "1003"},
                                          {"上海营业部", "2001"}}));
    // Three of the five rows have both a name and a number. The list keeps their order and the
    // repeated name, whereas the dictionary has one entry per name and the later number, "1003",
    // replaces "1001". The two sizes may therefore differ.
    EXPECT_EQ(session()->brachNameArray(), (Strings{"总部营业部", "总部营业部", "上海营业部"}));
    EXPECT_EQ(session()->brachInfoDic().at("总部营业部"), "1003");
    EXPECT_EQ(session()->brachInfoDic().size(), 2u);
}

// An error_no of "0" is required before anything is stored. After that the valid_flag decides: "1"
// is tested and valid, "0" tested but no longer valid, "2" never tested.
TEST_F(TradeSessionAnswersTest, TheRiskLevelIsTakenOnlyFromAnAnswerThatSaysZero) {
    const std::vector<std::pair<std::string, uint8_t>> cols = {{"error_no", zkcol::T},
                                                               {"valid_flag", zkcol::T},
                                                               {"valid_date", zkcol::T},
                                                               {"client_risklevel", zkcol::T},
                                                               {"client_risklevel_name", zkcol::T}};
    struct Case {
        const char* what;
        Strings row;
        bool taken, valid, tested;
    };
    // The "never tested" row counts as taken although its level is an empty string. The last row
    // shows that an empty error_no is not read as zero.
    const Case cases[] = {
        {"valid", {"0", "1", "20270101", "3", "稳健型"}, true, true, true},
        {"expired", {"0", "0", "20250101", "3", "稳健型"}, true, false, true},
        {"never tested", {"0", "2", "", "", ""}, true, false, false},
        {"an error", {"-1", "1", "20270101", "3", "稳健型"}, false, false, false},
        {"no error number at all", {"", "1", "20270101", "3", "稳健型"}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshStart();
        ZkTradeConfigration::loadMultiTradeAccountInfo();
        auto model = logIn(kStock, "S1");
        session()->onNetResponse(answerEvent(ZkTradeConfigration::kSenderCorpRisk, cols, {c.row}));
        // has_value shows that an answer was accepted, not that a level exists. Whether the client
        // was tested has to be asked through corpTested.
        EXPECT_EQ(model->corpRiskLevel().has_value(), c.taken);
        EXPECT_EQ(model->corpValid(), c.valid);
        EXPECT_EQ(model->corpTested(), c.tested);
    }
}

TEST_F(TradeSessionAnswersTest, AQueryGetsTheSessionFieldsAsParameters) {
    ZkTradeConfigration::loadMultiTradeAccountInfo();
    auto model = logIn(kStock, "S1");
    model->setUserCode(std::string("U1"));
    // An empty string and the station left unset are the two ways a value can be absent. Both must
    // stay out of the parameters.
    model->setSessionNo(std::string(""));
    model->setBranchNo(std::string("1001"));
    auto query = ZkTradeQueryPacket::initWithSubSysNo_funId(103, 7701);
    // The values are written into the query's parameters by this call, so the model's fields have
    // to be set before it.
    model->setLoginInfoToQuery(*query);
    const auto& p = query->paramDic();
    EXPECT_EQ(p.at("fund_account"), "S1");
    EXPECT_EQ(p.at("password"), "pw-S1");
    EXPECT_EQ(p.at("branch_no"), "1001");
    EXPECT_EQ(p.at("internal_ip"), "000000000000");
    // No entrust way was configured in this test, so the default "7" is sent.
    EXPECT_EQ(p.at("op_entrust_way"), "7");
    EXPECT_EQ(p.at("UserCode"), "U1");
    EXPECT_EQ(p.count("SessionNo"), 0u) << "an empty session value is left out";
    // This differs from setLoginInfoToPacket, which adds the op_station column with an empty cell
    // when the value is missing.
    EXPECT_EQ(p.count("op_station"), 0u) << "a missing value is left out";
}

}  // namespace
