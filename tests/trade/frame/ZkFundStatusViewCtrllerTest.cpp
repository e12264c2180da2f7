/*
 * Checks the row of money figures on the trade pages, first alone and then inside its bar. The
 * first tests give a row hand-made answer tables and read its labels. The fixture's tests put a
 * bar of their own in the window, most of them after a real login to the simulator, and compare
 * its labels and the logged request lines with the simulator's account. A display or a futures
 * query leaves an entry in the bar's pending map, keyed by event id, and the matching answer
 * removes it, so a test waits for an empty map before it compares figures. The frame page's own
 * bar asks as well, so the login helpers wait for that one and remember how long the request log
 * was by then.
 */
#include "trade/frame/ZkFundStatusViewCtrller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "net/PacketWire.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/funds.h"
#include "trade/frame/ZkTradeMainPage.h"
#include "trade/frame/ZkTradeMarginPage.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/session/TradeLoginFixture.h"
#include "trade/session/ZkFutsBillWidgets.h"

namespace {

using zktradelogintest::kPassword;
using zktradelogintest::TradeLoginFixture;

const std::string kStock = ZkTradeConfigration::kTradeTypeNameStock;
const std::string kMargin = ZkTradeConfigration::kTradeTypeNameMargin;

// Thousandths of the simulator as the bar shows them.
std::string shown(int64_t thousandths) {
    // 1234560 becomes "1234.56". The third decimal is rounded away, so a change has to reach 10
    // thousandths before it is sure to show in the text.
    char out[64];
    std::snprintf(out, sizeof out, "%.2f", static_cast<double>(thousandths) / 1000);
    return out;
}

// Every column is declared as text, so the cells reach the row as the strings given here. That
// lets a test put "abc" into a money column. Cells stand in the order of the names.
std::shared_ptr<ZkByteData> textBody(const std::vector<std::string>& names,
                                     const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::pair<std::string, uint8_t>> columns;
    for (const auto& n : names) columns.emplace_back(n, zkcol::T);
    return zktest::answer(columns, rows);
}

// The event id is set apart from the counter and the function, so a test can join a right id to a
// wrong function, or the reverse, and see which of them the bar checks.
std::shared_ptr<ZkNetEvent> answerEvent(int32_t subSystem, int32_t functionId, int32_t eventId,
                                        std::shared_ptr<ZkByteData> body) {
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(subSystem, functionId, std::move(body));
    event->setEventID(eventId);
    return event;
}

// ---- The row on its own ------------------------------------------------------------------------

TEST(FundStatusViewTest, ValuesReadTheLeadingDecimalNumberWithTwoDecimals) {
    struct Case {
        std::optional<std::string> text;
        const char* expected;
    };
    // Reading stops at the first character that cannot belong to a plain decimal: "12abc" gives
    // 12.00, and "0x10" gives 0.00 because only its leading 0 counts. strtod would take "0x10" as
    // 16 and accept "inf" and "nan", so a change to a bare strtod breaks these cases. A missing
    // text and an empty one both read as zero.
    const Case cases[] = {{"12345.678", "12345.68"}, {"-3.5", "-3.50"}, {"1000", "1000.00"},
                          {std::nullopt, "0.00"},    {"", "0.00"},      {"abc", "0.00"},
                          {"12abc", "12.00"},        {"inf", "0.00"},   {"nan", "0.00"},
                          {"0x10", "0.00"},          {" 7.1", "7.10"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZkFundStatusView::moneyText(c.text), c.expected) << c.text.value_or("(none)");
}

// The row of money type "1" comes first and must be passed over, or the balance would read 1.00.
// Assets are asset_balance plus opfund_market_value: 1000 + 234.5 gives 1234.50. The market value
// "abc" reads as 0.00 and does not turn the row into an error.
TEST(FundStatusViewTest, TheFirstRowOfTheMoneyTypeFillsTheRowAndAssetsAddTheFundValue) {
    auto row = ZkFundStatusView::init();
    auto answer = ZkBankCapitalQuery::initWithStream(
        textBody({"money_type", "current_balance", "enable_balance", "fetch_balance",
                  "market_value", "asset_balance", "opfund_market_value"},
                 {{"1", "1", "2", "3", "4", "5", "6"},
                  {"0", "12345.678", "100", "50.5", "abc", "1000", "234.5"}}));
    row->updateDataWithPacket_withMoneyType(*answer, "0");
    EXPECT_EQ(row->balanceLabel()->text(), "12345.68");
    EXPECT_EQ(row->availableLabel()->text(), "100.00");
    EXPECT_EQ(row->canDrawLabel()->text(), "50.50");
    EXPECT_EQ(row->marketValueLabel()->text(), "0.00");
    EXPECT_EQ(row->assetsLabel()->text(), "1234.50");
    EXPECT_FALSE(row->showsError());
    EXPECT_GT(row->fixWidth(), 3);
}

// The futures answer has no market value or asset columns. The market value label then stays
// empty, not "0.00" as a missing text would give through moneyText, because its caption is hidden
// too.
TEST(FundStatusViewTest, AFuturesAnswerHidesTheMarketValueAndAssetsCaptions) {
    auto row = ZkFundStatusView::init();
    auto answer = ZkFutsClientFundQuery::initWithStream(
        textBody({"money_type", "current_balance", "enable_balance", "fetch_balance"},
                 {{"0", "9", "8", "7"}}));
    row->futureUpdateDataWithPacket_withMoneyType(*answer, "0");
    EXPECT_EQ(row->balanceLabel()->text(), "9.00");
    EXPECT_TRUE(row->marketValueLabelHint()->isHidden());
    EXPECT_TRUE(row->assetsLabelHint()->isHidden());
    EXPECT_EQ(row->marketValueLabel()->text(), "");
}

// ---- The bar against the simulator's counters
// ----------------------------------------------------

class FundStatusBarCountersTest : public TradeLoginFixture {
protected:
    // The bar leaves the screen and is released before the base class takes down what the bar was
    // using. The null check covers a test that ended before it built one.
    void TearDown() override {
        if (bar) bar->componentDidDisappear();
        bar.reset();
        TradeLoginFixture::TearDown();
    }
    void logIn(const std::string& typeName, const std::string& account) {
        ASSERT_NO_FATAL_FAILURE(logInThroughTheForm(typeName, account));
        // The trade tab's frame has a balance bar of its own that asks too: wait for its answer
        // and count only the requests that come after it.
        if (auto own = frameBar()) {
            ASSERT_TRUE(pumpUntil([&] { return own->pendingQueries().empty(); }));
        }
        // Taken only after the frame's bar has its answer. Taken earlier, that bar's own 103/405
        // line would be counted and the tests that expect exactly one line would fail.
        firstLine = requests.all().size();
    }
    // The demo futures customer, its settlement bill confirmed.
    void logInFutures() {
        // The type name, a dash and the account number. The same string asks for the switch and is
        // later compared with the session's current account.
        const std::string key =
            std::string(ZkTradeConfigration::kTradeTypeNameFutures) + "-310001003";
        requestTradePage(ZkTradeConfigration::kMsgSwitchAccount, key);
        auto page = shownLoginPage();
        ASSERT_TRUE(page);
        fillForm(*page, "310001003", kPassword);
        pressConfirm();
        // The bill view comes after the password is accepted. The login is finished only once the
        // bill is confirmed and the session names this account as the current one, so both steps
        // are waited for.
        ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; }));
        driver->tap(driver->theByText(ZkFutsBillWidgets::kConfirm));
        ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == key; }));
        settle();
        if (auto own = frameBar()) {
            ASSERT_TRUE(pumpUntil([&] { return own->pendingQueries().empty(); }));
        }
        firstLine = requests.all().size();
    }
    // Null when the frame has no "tradehome" component or when that component is of another type.
    // The login helpers then have nothing to wait for.
    std::shared_ptr<ZkFundStatusViewCtrller> frameBar() const {
        auto found = root->componentsDic().find("tradehome");
        if (found == root->componentsDic().end()) return nullptr;
        if (auto page = std::dynamic_pointer_cast<ZkTradeFramePage>(found->second))
            return page->fundStatusCtrlView();
        return nullptr;
    }
    // The bar as the trade frames build it, in the window.
    void buildBar(bool margin) {
        bar = ZkFundStatusViewCtrller::initWithNibName_bundle();
        // The setting decides which counter a display asks, so it is made before any test calls
        // componentDidDisplay.
        bar->setMarginAccount(margin);
        bar->view()->setClipsToBounds(true);
        bar->setViewsFrame(ZkFundStatusViewCtrller::kFrame);
        window->addSubview(bar->view());
    }
    // The text may stand anywhere in a line. The blank that callers put at its end matters:
    // "103/405 " does not match a longer function number that starts with 405.
    std::vector<std::string> linesOf(const std::string& prefix) {
        std::vector<std::string> out;
        const auto all = requests.all();
        for (size_t i = firstLine; i < all.size(); ++i)
            if (all[i].find(prefix) != std::string::npos) out.push_back(all[i]);
        return out;
    }
    // Returns a copy made under the counters' mutex, so a test can compare at leisure without
    // holding it. The account must exist, since the pointer found is dereferenced at once.
    sim::FundAccount capital(const std::string& account) {
        std::lock_guard lock(server->counters().mutex());
        return *server->counters().state().byFundAccount(account).second;
    }
    // Raising the frozen part lowers what enableBalance() gives and leaves the current balance
    // alone, which is how a test plays an order that holds money.
    void changeBalance(const std::string& account, int64_t current, int64_t frozen) {
        std::lock_guard lock(server->counters().mutex());
        auto* a = server->counters().state().byFundAccount(account).second;
        a->currentBalance = current;
        a->frozenBalance = frozen;
    }
    // The map is also empty when nothing was asked, so a true result does not prove that a request
    // went out. Tests that need this count the lines with linesOf.
    bool answered() {
        return pumpUntil([&] { return bar->pendingQueries().empty(); });
    }
    // The simulator's figures for available and withdrawable money are expected to be the same, so
    // one value serves both labels.
    void expectFigures(int64_t current, int64_t enable) {
        auto row = bar->fundStatusView();
        EXPECT_FALSE(row->showsError());
        EXPECT_EQ(row->balanceLabel()->text(), shown(current));
        EXPECT_EQ(row->availableLabel()->text(), shown(enable));
        EXPECT_EQ(row->canDrawLabel()->text(), shown(enable));
    }

    std::shared_ptr<ZkFundStatusViewCtrller> bar;
    // The first request line that the tests look at.
    size_t firstLine = 0;
};

TEST_F(FundStatusBarCountersTest, AfterADemoLoginTheBarShowsTheSimulatorsCapital) {
    logIn(kStock, "310001001");
    buildBar(false);
    bar->componentDidDisplay();
    ASSERT_TRUE(answered());
    const auto a = capital("310001001");
    expectFigures(a.currentBalance, a.enableBalance());
    auto row = bar->fundStatusView();
    // Assets are the balance, the market value the counter gave and the funds held, which the
    // demo customer holds some of.
    int64_t funds = 0;
    {
        // The account is looked up directly because capital() would lock the same mutex again. The
        // block ends the lock before the labels are compared.
        std::lock_guard lock(server->counters().mutex());
        funds = sim::fundMarketValue(server->counters(),
                                     *server->counters().state().byFundAccount("310001001").second);
    }
    // With no funds held, the sum below would come out right even if the bar left the fund value
    // out.
    EXPECT_GT(funds, 0);
    char assets[64];
    // Added up from the two labels as shown, in whole units, so the funds, which are in
    // thousandths, are divided by 1000 first.
    std::snprintf(assets, sizeof assets, "%.2f",
                  std::stod(row->balanceLabel()->text()) +
                      std::stod(row->marketValueLabel()->text()) + funds / 1000.0);
    EXPECT_EQ(row->assetsLabel()->text(), assets);
    const auto sent = linesOf("103/405 ");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent.back().find("money_type=0"), std::string::npos) << sent.back();
    EXPECT_NE(sent.back().find("fund_account=310001001"), std::string::npos) << sent.back();
}

TEST_F(FundStatusBarCountersTest, AMarginBarAsksTheMarginCounter) {
    logIn(kMargin, "310001002");
    buildBar(true);
    bar->componentDidDisplay();
    ASSERT_TRUE(answered());
    const auto a = capital("310001002");
    expectFigures(a.currentBalance, a.enableBalance());
    // The margin counter is asked for the same function 405, under 112 in place of 103.
    EXPECT_EQ(linesOf("112/405 ").size(), 1u);
    EXPECT_TRUE(linesOf("103/405 ").empty());
}

TEST_F(FundStatusBarCountersTest, TheFuturesQueryShowsTheFuturesFundsWithoutMarketValue) {
    ASSERT_NO_FATAL_FAILURE(logInFutures());
    // The margin setting is on, yet the direct futures query must still go to 111/1508: it does
    // not look at the kind of bar.
    buildBar(true);
    bar->futureFundAccountQuery();
    ASSERT_TRUE(answered());
    const auto a = capital("310001003");
    auto row = bar->fundStatusView();
    EXPECT_FALSE(row->showsError());
    EXPECT_EQ(row->balanceLabel()->text(), shown(a.currentBalance));
    EXPECT_TRUE(row->marketValueLabelHint()->isHidden());
    EXPECT_TRUE(row->assetsLabelHint()->isHidden());
    const auto sent = linesOf("111/1508 ");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("money_type=0"), std::string::npos) << sent[0];
}

TEST_F(FundStatusBarCountersTest, AFuturesAccountsBarAsksTheFuturesCounterOnDisplay) {
    ASSERT_NO_FATAL_FAILURE(logInFutures());
    // The securities edition: only the bar's own setting sends it to the futures counter.
    buildBar(false);
    // Made before the display, because the display picks the counter. The checks below show that
    // neither the stock nor the margin counter is asked as well.
    bar->setFuturesAccount(true);
    bar->componentDidDisplay();
    ASSERT_TRUE(answered());
    EXPECT_FALSE(bar->fundStatusView()->showsError());
    EXPECT_EQ(bar->fundStatusView()->balanceLabel()->text(),
              shown(capital("310001003").currentBalance));
    EXPECT_EQ(linesOf("111/1508 ").size(), 1u);
    EXPECT_TRUE(linesOf("103/405 ").empty());
    EXPECT_TRUE(linesOf("112/405 ").empty());
}

TEST_F(FundStatusBarCountersTest, EveryDisplayAsksAgainSoAnOrderShowsInTheFigures) {
    logIn(kStock, "310001001");
    buildBar(false);
    bar->componentDidDisplay();
    ASSERT_TRUE(answered());
    // An order holds money on the counter; the frame answers message 4005 with another display.
    const auto before = capital("310001001");
    // 1234560 thousandths more are frozen, so the available figure must fall by 1234.56 while the
    // balance stays. The bar learns of it only by asking again.
    changeBalance("310001001", before.currentBalance, before.frozenBalance + 1234560);
    bar->componentDidDisplay();
    ASSERT_TRUE(answered());
    expectFigures(before.currentBalance, before.enableBalance() - 1234560);
    // The frozen part goes back to its first value, so the new figures are again measured from
    // `before`. Ten thousandths are 0.01, a step that shows at two decimals.
    changeBalance("310001001", before.currentBalance + 10, before.frozenBalance);
    bar->componentDidDisappear();
    bar->componentDidDisplay();
    ASSERT_TRUE(answered());
    expectFigures(before.currentBalance + 10, before.enableBalance() + 10);
    // One request for each of the three displays, whether or not the bar disappeared in between.
    EXPECT_EQ(linesOf("103/405 ").size(), 3u);
}

TEST_F(FundStatusBarCountersTest, AnAnswerToAnotherRequestIsNotTaken) {
    logIn(kStock, "310001001");
    buildBar(false);
    bar->componentDidDisplay();
    // The main loop is not run between here and answered(), so the real answer cannot come in
    // while the foreign ones are tried.
    ASSERT_EQ(bar->pendingQueries().size(), 1u);
    const int32_t ours = bar->pendingQueries().begin()->first;
    auto figures = [] {
        return textBody({"money_type", "current_balance", "enable_balance", "fetch_balance"},
                        {{"0", "999999", "999999", "999999"}});
    };
    struct Case {
        const char* label;
        int32_t subSystem;
        int32_t functionId;
        int32_t eventId;
    };
    const Case cases[] = {
        // The id the bar used to fix for every stock query, now another request's.
        {"the fixed id of old", 103, 405, ours == 1001 ? 1002 : 1001},
        {"another event id", 103, 405, ours + 1},
        {"our id, another function", 103, 403, ours},
        {"our id, another counter", 112, 405, ours},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // False means the bar did not take the answer. All three must match: the event id, the
        // function and the counter. The pending entry has to survive each attempt, or the real
        // answer would be turned away later.
        EXPECT_FALSE(
            bar->onNetResponse(answerEvent(c.subSystem, c.functionId, c.eventId, figures())));
        EXPECT_NE(bar->fundStatusView()->balanceLabel()->text(), "999999.00");
        EXPECT_EQ(bar->pendingQueries().size(), 1u) << "still waiting for its own answer";
    }
    ASSERT_TRUE(answered());
    const auto a = capital("310001001");
    expectFigures(a.currentBalance, a.enableBalance());
    // Once answered, the same id is not taken again.
    EXPECT_FALSE(bar->onNetResponse(answerEvent(103, 405, ours, figures())));
    expectFigures(a.currentBalance, a.enableBalance());
}

TEST_F(FundStatusBarCountersTest, AnErrorAnswerShowsTheErrorAndNoFigures) {
    logIn(kStock, "310001001");
    buildBar(false);
    bar->componentDidDisplay();
    ASSERT_TRUE(answered());
    ASSERT_FALSE(bar->fundStatusView()->showsError());

    // The counter refuses in its error_no.
    server->counters().faults().set(103, 405, {sim::CounterFault::Kind::CounterError, 1});
    bar->componentDidDisplay();
    ASSERT_TRUE(answered());
    auto row = bar->fundStatusView();
    EXPECT_TRUE(row->showsError());
    EXPECT_NE(row->errorLabel()->text().find("柜台繁忙，请稍后再试"), std::string::npos);
    // The figures of the earlier good answer must go as well. Left standing beside an error, they
    // would pass for current ones.
    for (const auto& label : {row->balanceLabel(), row->availableLabel(), row->canDrawLabel(),
                              row->marketValueLabel(), row->assetsLabel()})
        EXPECT_EQ(label->text(), ZkFundStatusView::kNoValue);

    // Figures again on the next good answer.
    bar->componentDidDisplay();
    ASSERT_TRUE(answered());
    const auto a = capital("310001001");
    expectFigures(a.currentBalance, a.enableBalance());

    // The envelope says error (a time-out among them), whatever the body holds.
    bar->componentDidDisappear();
    bar->componentDidDisplay();
    ASSERT_EQ(bar->pendingQueries().size(), 1u);
    // The hand-made answer takes the id of the query just sent and is delivered before the loop
    // runs, so it gets in ahead of the counter's own answer.
    const int32_t ours = bar->pendingQueries().begin()->first;
    auto failed =
        answerEvent(103, 405, ours, textBody({"money_type", "current_balance"}, {{"0", "5"}}));
    failed->setErrorNO(-102);
    failed->setErrorInfo(std::string("网络超时"));
    // True: an error answer to the bar's own request is taken and ends the wait. The body's
    // balance of 5 must not be shown.
    EXPECT_TRUE(bar->onNetResponse(failed));
    EXPECT_TRUE(row->showsError());
    EXPECT_EQ(row->balanceLabel()->text(), ZkFundStatusView::kNoValue);
    // A body error with figures in the same row.
    bar->componentDidDisappear();
    bar->componentDidDisplay();
    const int32_t next = bar->pendingQueries().begin()->first;
    // Here the envelope is in order and the error stands in the body, beside a balance in the same
    // row. The error wins there too.
    EXPECT_TRUE(bar->onNetResponse(
        answerEvent(103, 405, next,
                    textBody({"error_no", "error_info", "money_type", "current_balance"},
                             {{"-51", "账户冻结", "0", "5"}}))));
    EXPECT_EQ(row->balanceLabel()->text(), ZkFundStatusView::kNoValue);
    EXPECT_NE(row->errorLabel()->text().find("账户冻结"), std::string::npos);
}

TEST_F(FundStatusBarCountersTest, TheSwapButtonAndTheLockShowTheTitleInPlaceOfTheRow) {
    // No login is needed, because the swap and the lock work on the bar alone.
    buildBar(false);
    bar->setTitle("买入");
    driver->tap(bar->switchButton());
    EXPECT_FALSE(bar->switchOn());
    EXPECT_EQ(bar->pageTitle()->text(), "买入");
    EXPECT_TRUE(bar->pageTitle()->superview());
    EXPECT_FALSE(bar->fundStatusView()->superview());
    driver->tap(bar->switchButton());
    EXPECT_TRUE(bar->switchOn());
    EXPECT_TRUE(bar->fundStatusView()->superview());

    bar->setLock(true);
    EXPECT_EQ(bar->pageTitle()->text(), ZkFundStatusViewCtrller::kLockedTitle);
    // A title set under the lock is kept but not shown. It comes out when the lock is taken off,
    // and the row returns then without another tap.
    bar->setTitle("卖出");
    EXPECT_EQ(bar->pageTitle()->text(), ZkFundStatusViewCtrller::kLockedTitle);
    driver->tap(bar->switchButton());
    EXPECT_FALSE(bar->switchOn()) << "a locked bar keeps the row away";
    bar->setLock(false);
    EXPECT_EQ(bar->pageTitle()->text(), "卖出");
    EXPECT_TRUE(bar->switchOn());
}

TEST_F(FundStatusBarCountersTest, ARowTooWideSlidesOutAndBackWhileShownAndANarrowOneStays) {
    buildBar(false);
    auto row = bar->fundStatusView();
    auto fill = [&](const std::string& balance) {
        auto answer = ZkBankCapitalQuery::initWithStream(
            textBody({"money_type", "current_balance"}, {{"0", balance}}));
        row->updateDataWithPacket_withMoneyType(*answer, "0");
    };
    fill("1");
    bar->componentDidDisplay();
    // Called directly, so the test decides when the width is judged. A row that fits starts no
    // slide and stays at its resting place, x = 10.
    bar->_loadFundFrameAnimation();
    EXPECT_FALSE(bar->animated());
    EXPECT_EQ(row->frame().origin.x, 10);

    // A balance long enough to push the row past the bar's width.
    fill(std::string(120, '9'));
    // An assert, because the rest of the test means nothing unless the row is at least as wide as
    // the space for it.
    ASSERT_GE(row->fixWidth(), bar->fundWidth());
    bar->_loadFundFrameAnimation();
    EXPECT_TRUE(bar->animated());
    // A round is one slide out and one back, each of kSlideSeconds. The extra half second carries
    // the clock past the end of the first slide, and the second advance carries it past the end of
    // the round.
    driver->advance(ZkFundStatusViewCtrller::kSlideSeconds + 0.5);
    EXPECT_LT(row->frame().origin.x, 0) << "slid left to show the row's right end";
    driver->advance(ZkFundStatusViewCtrller::kSlideSeconds + 0.5);
    EXPECT_TRUE(bar->animated()) << "shown: the next round has begun";

    // Gone: the slide runs to its end and does not start again.
    bar->componentDidDisappear();
    // Two slides and a second cover whatever is left of a round, wherever it stood when the bar
    // went away.
    driver->advance(2 * ZkFundStatusViewCtrller::kSlideSeconds + 1);
    EXPECT_FALSE(bar->animated());
    EXPECT_EQ(row->frame().origin.x, 10);
}

}  // namespace
