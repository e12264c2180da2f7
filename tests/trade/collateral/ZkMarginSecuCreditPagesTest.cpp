#include "trade/collateral/ZkMarginSecuCreditReturnPage.h"
#include "trade/collateral/ZkMarginSecuCreditSubmitPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "quote/ZkSearchCodeInfo.h"
#include "sim/handlers/counter.h"
#include "support/MessageRecorder.h"
#include "trade/collateral/CollateralFixture.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

using namespace zkmargintest;
using namespace zkcollateraltest;
using zkcollateral::TransferEngine;

// The collateral pages on the simulator's two counters after the real margin login: the ordinary
// account of the same customer holds 1000 shares of the code.
class MarginSecuCreditPagesTest : public CollateralTest {
protected:
    void SetUp() override {
        CollateralTest::SetUp();
        if (HasFatalFailure()) return;
        giveOrdinaryShares();
    }
    void TearDown() override {
        for (const char* key :
             {ZkMarginSecuCreditSubmitPage::kKeyMode, ZkMarginSecuCreditReturnPage::kKeyMode})
            ZkConfigration::removeRtMemoryWithKey(key);
        server->faults().clearAll();
        CollateralTest::TearDown();
    }
    template <class Page>
    std::shared_ptr<Page> display(std::shared_ptr<Page> page) {
        page->componentWillDisplay();
        return show(page);
    }
    // The ordinary login through the dialog the page shows, with the password typed.
    void logInOrdinary(ZkMarginSecuCreditPage& page, const std::string& password) {
        ASSERT_TRUE(pumpUntil([&] { return page.loginAlertView()->superview() != nullptr; }));
        auto dialog = page.loginAlertView();
        EXPECT_EQ(dialog->clientField()->text(), "10001");
        dialog->passwordField()->setText(password);
        driver->tap(dialog->confirmButton());
        ASSERT_TRUE(pumpUntil([&] { return dialog->loginFailedView()->isVisible(); }));
    }
    void typeCode(ZkMarginSecuCreditPage& page, const std::string& code) {
        driver->tap(page.stockCodeField());
        driver->typeText(code);
        settle(0.1);
    }
    // The submit page of mode 0 with the ordinary login done, through its dialog the first time.
    std::shared_ptr<ZkMarginSecuCreditSubmitPage> loggedInSubmitPage() {
        auto page = display(ZkMarginSecuCreditSubmitPage::createPage());
        if (page->loginSucceeded()) return page;
        logInOrdinary(*page, zktradelogintest::kPassword);
        tapAlert(0);
        EXPECT_TRUE(pumpUntil([&] { return page->loginSucceeded(); }));
        return page;
    }
    // The counter refuses the function in the answer's body, until restored.
    void refuse(int32_t subSystem, int32_t function, const std::string& info) {
        server->registry().on(subSystem, function, [this, info](const sim::Request& r) {
            return server->counters().refuse(r, -61, info);
        });
    }
    // Looks the code up and waits for the page to be ready.
    void lookUp(ZkMarginSecuCreditPage& page) {
        typeCode(page, kCode);
        ASSERT_TRUE(pumpUntil([&] { return page.ready(); })) << [&] {
            std::string all;
            for (const auto& line : requests.all()) all += line.substr(0, 160) + "\n";
            return all;
        }();
    }
};

// Mode 0: the page asks for the ordinary password (a wrong one binds nothing), then 200 shares
// move in after their freeze, and the return page moves them back; both counters agree.
TEST_F(MarginSecuCreditPagesTest, TheOrdinaryLoginIsAskedAndSharesMoveInAndBack) {
    auto page = display(ZkMarginSecuCreditSubmitPage::createPage());
    EXPECT_EQ(page->_nMarginCreditSubmitCounterKeyFlag(), 0);
    ASSERT_NO_FATAL_FAILURE(logInOrdinary(*page, "999999"));
    EXPECT_EQ(page->loginAlertView()->loginFailedView()->message(),
              ZkMarginLoginAlertView::kLoginFailed);
    tapAlert(0);
    EXPECT_FALSE(page->loginSucceeded());
    EXPECT_FALSE(
        ZkTradeConfigration::getbingAccountModelWithFundAccount(std::string(kMarginAccount)));
    // Nothing went to the stock counter before the user confirmed the form.
    ASSERT_EQ(requestsOf("103/200").size(), 1u);

    ASSERT_NO_FATAL_FAILURE(logInOrdinary(*page, zktradelogintest::kPassword));
    EXPECT_EQ(page->loginAlertView()->loginFailedView()->message(),
              ZkMarginLoginAlertView::kLoginOk);
    EXPECT_TRUE(page->loginAlertView()->passwordField()->text().empty()) << "no copy kept";
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return page->loginSucceeded(); }));
    EXPECT_EQ(page->loginAlertView()->superview(), nullptr);
    auto bound =
        ZkTradeConfigration::getbingAccountModelWithFundAccount(std::string(kMarginAccount));
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->account().value_or(""), kStockAccount);
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/403").empty(); }));
    EXPECT_TRUE(
        carries(requestsOf("103/403").back(), std::string("fund_account=") + kStockAccount));

    ASSERT_NO_FATAL_FAILURE(lookUp(*page));
    EXPECT_EQ(page->fundAccountField()->text().find(kOrdinaryHolder) != std::string::npos, true);
    const std::string message = confirm(*page, "200");
    EXPECT_NE(message.find("股票代码:600000"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("普通股东:")), std::string::npos) << message;
    EXPECT_EQ(nextNotice(), TransferEngine::kAccepted);
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{800}, int64_t{0}));
    EXPECT_EQ(collateral(), 200);
    ASSERT_EQ(requestsOf("103/711").size(), 1u);
    EXPECT_TRUE(carries(requestsOf("112/712").back(), "gh_type=1"));
    EXPECT_FALSE(page->ready()) << "the form is reset";

    // Back out: the bound login serves the return page without a dialog.
    page->componentDidDisappear();
    auto back = display(ZkMarginSecuCreditReturnPage::createPage());
    settle(0.2);
    EXPECT_EQ(back->loginAlertView()->superview(), nullptr);
    ASSERT_NO_FATAL_FAILURE(lookUp(*back));
    ASSERT_FALSE(requestsOf("112/403").empty());
    confirm(*back, "200");
    EXPECT_EQ(nextNotice(), TransferEngine::kAccepted);
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{1000}, int64_t{0}));
    EXPECT_EQ(collateral(), 0);
    EXPECT_TRUE(carries(requestsOf("112/712").back(), "gh_type=2"));
    for (const auto& line : requests.all())
        EXPECT_EQ(line.find(zktradelogintest::kPassword), std::string::npos) << line;
}

// Every end of a transfer on both pages is told once: an accepted one, a refusal with the
// counter's text (the freeze of a transfer-in released), and "outcome unknown" for a server
// time-out, a lost answer, one that comes after the time-out, or a closed connection. An unknown
// end releases nothing, since the transfer may have taken the frozen shares, and clears the form.
// One transfer goes for each confirmation; a second press meanwhile is told to wait; and the
// page transfers again afterwards.
TEST_F(MarginSecuCreditPagesTest, EveryEndOfATransferIsToldOnceAndThePageTransfersAgain) {
    {
        std::lock_guard lock(server->counters().mutex());
        for (auto& p : server->counters().state().byFundAccount(kStockAccount).second->positions)
            if (p.stockAccount == kOrdinaryHolder && p.code == kCode) p.current = 10000;
    }
    using Kind = sim::CounterFault::Kind;
    enum class Told { Accepted, Refused, Unknown };
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool timesOut;
        bool late;
        Told told;
        const char* text;
    } ends[] = {
        {"accepted", nullptr, false, false, Told::Accepted, TransferEngine::kAccepted},
        {"refused in the body",
         [&] {
             server->counters().faults().set(112, 712, {Kind::CounterError, 1});
         },
         false, false, Told::Refused, "柜台繁忙，请稍后再试"},
        {"refused in the envelope",
         [&] {
             server->counters().faults().set(112, 712, {Kind::EnvelopeError, 1});
         },
         false, false, Told::Refused, "柜台系统忙，业务拒绝"},
        {"server time-out",
         [&] {
             server->counters().faults().set(112, 712, {Kind::OrderTimeout, 1});
         },
         false, false, Told::Unknown, nullptr},
        {"client time-out", [&] { server->faults().set(112, 712, sim::Fault::drop().once()); },
         true, false, Told::Unknown, nullptr},
        {"late answer", [&] { server->faults().set(112, 712, sim::Fault::hold().once()); }, true,
         true, Told::Unknown, nullptr},
        // A connection the server closes tells the waiting transfer at once.
        {"connection closed", [&] { server->faults().set(112, 712, sim::Fault::close().once()); },
         false, false, Told::Unknown, nullptr},
    };
    auto submit = loggedInSubmitPage();
    for (bool inward : {true, false}) {
        std::shared_ptr<ZkMarginSecuCreditPage> page = submit;
        if (!inward) {
            submit->componentDidDisappear();
            page = display(ZkMarginSecuCreditReturnPage::createPage());
        }
        const std::string count = inward ? "100" : "50";
        for (const auto& e : ends) {
            // The trade connection stays down once closed: the last page closes it.
            const bool closes = std::string(e.name) == "connection closed";
            if (closes && inward) continue;
            SCOPED_TRACE(std::string(inward ? "in: " : "out: ") + e.name);
            if (!page->ready()) {
                ASSERT_NO_FATAL_FAILURE(lookUp(*page));
            }
            if (e.arrange) e.arrange();
            const size_t sent = requestsOf("112/712").size();
            const size_t released = requestsOf("103/718").size();
            ASSERT_FALSE(confirm(*page, count).empty());
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("112/712").size() == sent + 1; }));
            if (e.timesOut) {
                // The transfer is surely out: a press meanwhile is told to wait.
                ASSERT_NO_FATAL_FAILURE(expectToldToWait(
                    [&] { driver->tap(page->confirmButton()); }, zkorder::kTextBusy));
            }
            if (e.timesOut)
                advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
            std::shared_ptr<pf::AlertView> alert;
            ASSERT_TRUE(pumpUntil([&] {
                alert = pf::AlertView::visibleAlert();
                return alert != nullptr;
            }));
            const std::string title = alert->title(), message = alert->message();
            tapAlert(0);
            switch (e.told) {
                case Told::Accepted:
                case Told::Refused:
                    EXPECT_EQ(message, e.text);
                    EXPECT_EQ(requestsOf("103/718").size(),
                              released + (inward && e.told == Told::Refused ? 1 : 0))
                        << "only a refused transfer-in releases its freeze";
                    break;
                case Told::Unknown:
                    EXPECT_EQ(title, ZkNetworkController::kTimeOutTitle);
                    EXPECT_EQ(message.rfind(TransferEngine::kUnknown, 0), 0u) << message;
                    EXPECT_EQ(message.find(TransferEngine::kFrozenKept) != std::string::npos,
                              inward)
                        << message;
                    EXPECT_EQ(requestsOf("103/718").size(), released) << "nothing released";
                    EXPECT_FALSE(page->ready()) << "the form is cleared";
                    break;
            }
            EXPECT_FALSE(page->transferUnderWay());
            EXPECT_EQ(requestsOf("112/712").size(), sent + 1) << "one transfer on the wire";
            if (e.late) server->releaseHeld();
            if (closes) continue;

            server->faults().clearAll();
            server->counters().faults().clearAll();
            if (!page->ready()) {
                ASSERT_NO_FATAL_FAILURE(lookUp(*page));
            }
            ASSERT_FALSE(confirm(*page, count).empty());
            EXPECT_EQ(nextNotice(), TransferEngine::kAccepted);
            settle();
            EXPECT_FALSE(pf::AlertView::visibleAlert()) << "every end told once";
            EXPECT_EQ(requestsOf("112/712").size(), sent + 2);
        }
        page->componentDidDisappear();
    }
}

// The checks before the confirmation, in their order, with the texts; a quantity that is not a
// positive whole number never reaches the confirmation, and "取消" starts nothing.
TEST_F(MarginSecuCreditPagesTest, OnlyPositiveWholeSharesReachTheConfirmation) {
    auto page = display(ZkMarginSecuCreditSubmitPage::createPage());
    ASSERT_NO_FATAL_FAILURE(logInOrdinary(*page, zktradelogintest::kPassword));
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return page->loginSucceeded(); }));
    ASSERT_NO_FATAL_FAILURE(lookUp(*page));
    struct Case {
        const char* count;
        const char* text;
    };
    for (const Case& c : {Case{"", ZkMarginSecuCreditPage::kZeroQuantity},
                          Case{"0", ZkMarginSecuCreditPage::kZeroQuantity},
                          Case{"12.5", ZkMarginSecuCreditPage::kBadQuantity},
                          Case{"1e3", ZkMarginSecuCreditPage::kBadQuantity}}) {
        page->stockCountField()->setText(c.count);
        driver->tap(page->confirmButton());
        auto alert = alertShown();
        ASSERT_TRUE(alert) << c.count;
        EXPECT_EQ(alert->message(), c.text) << c.count;
        tapAlert(0);
    }
    page->stockCountField()->setText("100");
    driver->tap(page->confirmButton());
    auto alert = alertTitled("确认信息");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    EXPECT_NE(alert->cancelButtonIndex(), 0) << "a cancel gesture is never the confirmation";
    tapAlert(1);
    settle(0.2);
    EXPECT_TRUE(requestsOf("103/711").empty());
    EXPECT_FALSE(page->transferUnderWay());

    page->resetButtonPressed();
    page->stockCodeField()->setText("");
    page->stockCountField()->setText("100");
    driver->tap(page->confirmButton());
    alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkMarginSecuCreditPage::kEmptyCode);
    tapAlert(0);
    // Not ready: nothing at all.
    page->stockCodeField()->setText(kCode);
    page->fundAccountField()->setText("x");
    driver->tap(page->confirmButton());
    settle(0.1);
    EXPECT_FALSE(pf::AlertView::visibleAlert());
}

// The back-end modes without a freeze: each sends its own 712 shape, no freeze, and the shares
// move; an unknown mode never becomes ready.
TEST_F(MarginSecuCreditPagesTest, EachBackEndModeSendsItsShapeAndMovesTheShares) {
    struct Case {
        const char* mode;
        const char* column;  // a column only that shape sends
    };
    int64_t moved = 0;
    for (const Case& c : {Case{"1", "stock_account_df"}, Case{"3", "stock_account_comm"},
                          Case{"4", "client_id_comm"}}) {
        SCOPED_TRACE(c.mode);
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginSecuCreditSubmitPage::kKeyMode,
                                                       std::string(c.mode));
        auto page = display(ZkMarginSecuCreditSubmitPage::createPage());
        if (std::string(c.mode) == "4" && !page->loginSucceeded()) {
            ASSERT_NO_FATAL_FAILURE(logInOrdinary(*page, zktradelogintest::kPassword));
            tapAlert(0);
            ASSERT_TRUE(pumpUntil([&] { return page->loginSucceeded(); }));
        }
        EXPECT_EQ(page->_nMarginCreditSubmitCounterKeyFlag(), std::atoi(c.mode));
        ASSERT_NO_FATAL_FAILURE(lookUp(*page));
        const size_t freezes = requestsOf("103/711").size();
        confirm(*page, "100");
        EXPECT_EQ(nextNotice(), TransferEngine::kAccepted);
        moved += 100;
        EXPECT_EQ(collateral(), moved);
        EXPECT_EQ(requestsOf("103/711").size(), freezes) << "no freeze";
        EXPECT_NE(requestsOf("112/712").back().find(std::string(c.column) + "="), std::string::npos)
            << requestsOf("112/712").back();
        page->componentDidDisappear();
    }
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginSecuCreditSubmitPage::kKeyMode,
                                                   std::string("7"));
    auto page = display(ZkMarginSecuCreditSubmitPage::createPage());
    typeCode(*page, kCode);
    ASSERT_TRUE(pumpUntil([&] { return page->stockInfo() != nullptr; }));
    settle(0.3);
    EXPECT_FALSE(page->ready());
    EXPECT_FALSE(page->stockNameContent()->text().empty());
}

// Mode 2: the typed holder rows stay hidden for a Shanghai security, the positions table says
// "没有数据", and the transfer goes with empty typed holder columns.
TEST_F(MarginSecuCreditPagesTest, TheTypedHolderModeHidesItsRowsForShanghai) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginSecuCreditSubmitPage::kKeyMode,
                                                   std::string("2"));
    auto page = display(ZkMarginSecuCreditSubmitPage::createPage());
    EXPECT_FALSE(page->showAccountAndSeatNo());
    ASSERT_TRUE(page->noDataLabel());
    EXPECT_EQ(page->noDataLabel()->text(), ZkMarginSecuCreditPage::kNoData);
    EXPECT_DOUBLE_EQ(page->formView()->contentSize().height, 205);
    ASSERT_NO_FATAL_FAILURE(lookUp(*page));
    EXPECT_FALSE(page->showAccountAndSeatNo());
    const std::string message = confirm(*page, "100");
    EXPECT_EQ(message.find("普通股东"), std::string::npos) << message;
    EXPECT_EQ(nextNotice(), TransferEngine::kAccepted);
    EXPECT_TRUE(carries(requestsOf("112/712").back(), "stock_account_comm="));
    EXPECT_EQ(collateral(), 100);
}

// The return page's eligibility walk removes holders; an answer that arrives after a reset is
// dropped and removes nothing outside the refilled list.
TEST_F(MarginSecuCreditPagesTest, AnAnswerAfterAResetTouchesNothing) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginSecuCreditReturnPage::kKeyMode,
                                                   std::string("3"));
    auto page = display(ZkMarginSecuCreditReturnPage::createPage());
    const size_t holders = page->creditStockAccountModels().size();
    ASSERT_GT(holders, 0u);
    server->faults().set(112, 28035, sim::Fault::delay(0.3));
    typeCode(*page, kCode);
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("112/28035").empty(); }));
    page->resetButtonPressed();
    settle(0.8);
    EXPECT_FALSE(page->ready());
    EXPECT_EQ(page->creditStockAccountModels().size(), holders);
    EXPECT_TRUE(page->normalStockAccountModels().empty());
    for (const auto& line : requestsOf("112/403"))
        EXPECT_FALSE(carries(line, std::string("stock_code=") + kCode))
            << "the stale answer started nothing: " << line;
}

// A freeze answered after the page went away is released at once, by its serial number and the
// frozen amount, and no transfer follows; the freeze carries the exchange's trading date.
TEST_F(MarginSecuCreditPagesTest, AFreezeAnsweredAfterThePageWentAwayIsReleased) {
    auto page = display(ZkMarginSecuCreditSubmitPage::createPage());
    ASSERT_NO_FATAL_FAILURE(logInOrdinary(*page, zktradelogintest::kPassword));
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return page->loginSucceeded(); }));
    ASSERT_NO_FATAL_FAILURE(lookUp(*page));
    server->faults().set(103, 711, sim::Fault::delay(0.3).once());
    confirm(*page, "400");
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/711").size() == 1; }));
    page->componentDidDisappear();
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/718").size() == 1; }));
    EXPECT_TRUE(carries(requestsOf("103/718").back(), "cancel_amount=400"));
    ASSERT_TRUE(pumpUntil([&] { return ordinaryHolding().second == 0; }));
    EXPECT_EQ(ordinaryHolding().first, 1000);
    EXPECT_TRUE(requestsOf("112/712").empty());
    const std::string date = session()->usermodels()->currentDate().value_or("");
    ASSERT_FALSE(date.empty());
    EXPECT_TRUE(carries(requestsOf("103/711").back(), "valid_date=" + date));
    EXPECT_TRUE(carries(requestsOf("103/718").back(), "occur_date=" + date));
}

// The keypad types only digits, six at most in the code, and the sixth looks the code up; a
// result chosen from the search drop-down and a tapped position row lead to the look-up too.
TEST_F(MarginSecuCreditPagesTest, TheKeypadTheSearchAndAPositionRowLeadToTheLookUp) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginSecuCreditSubmitPage::kKeyMode,
                                                   std::string("1"));
    auto page = display(ZkMarginSecuCreditSubmitPage::createPage());
    driver->tap(page->stockCodeField());
    ASSERT_TRUE(page->stockCodeField()->isEditing());
    for (const char* key : {".", "6", "0", "0", "0", "0"}) page->keyVolPressed(key);
    EXPECT_EQ(page->stockCodeField()->text(), "60000");
    page->keyVolPressed("0");
    EXPECT_EQ(page->stockCodeField()->text(), kCode);
    ASSERT_TRUE(pumpUntil([&] { return page->ready(); }));
    EXPECT_FALSE(page->stockCodeField()->isEditing());
    EXPECT_EQ(page->stockNameContent()->text(), server->market().findCode(kCode)->name);
    ASSERT_TRUE(page->stockCountField()->isEditing()) << "the quantity takes the focus";
    page->keyVolPressed(".");
    page->keyVolPressed("3");
    EXPECT_EQ(page->stockCountField()->text(), "3");

    // A partial code searches; the chosen result is looked up.
    page->resetButtonPressed();
    driver->tap(page->stockCodeField());
    driver->typeText("6000");
    ASSERT_TRUE(pumpUntil([&] { return !page->searchView()->searchResults().empty(); }));
    EXPECT_FALSE(page->searchView()->isHidden());
    std::shared_ptr<ZkSearchCodeInfo> chosen;
    for (const auto& info : page->searchView()->searchResults())
        if (info && info->code() == kCode) chosen = info;
    ASSERT_TRUE(chosen);
    page->userSelectedRowWithInfo(chosen);
    EXPECT_TRUE(page->searchView()->isHidden());
    ASSERT_TRUE(pumpUntil([&] { return page->ready(); }));
    EXPECT_EQ(page->stockCodeField()->text(), kCode);

    // A tapped position row puts its code in and looks it up; its columns fill the list.
    page->resetButtonPressed();
    std::array<ZkTableRowColumns, 2> maps;
    maps[0]["证券代码"] = kCode;
    maps[1]["stock_code"] = kCode;
    page->buttonClickedWithRow_atRow_keyValues(*page->topTableView(), 1, maps);
    EXPECT_EQ(page->stockCodeField()->text(), kCode);
    ASSERT_TRUE(pumpUntil([&] { return page->ready(); }));
}

// A security the counter does not take as collateral: the submit page asks once per credit
// holder and then says so; the return page drops a holder per answer, never outside its list,
// and ends with both lists empty.
TEST_F(MarginSecuCreditPagesTest, ASecurityThatIsNoCollateralIsAskedOncePerCreditHolder) {
    const auto counter = server->registry().find(112, 714);
    ASSERT_TRUE(counter);
    server->registry().on(112, 714, [this](const sim::Request& r) {
        return server->counters().row(r, {{"assure_status", "1"}});
    });
    auto page = display(ZkMarginSecuCreditSubmitPage::createPage());
    ASSERT_NO_FATAL_FAILURE(logInOrdinary(*page, zktradelogintest::kPassword));
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return page->loginSucceeded(); }));
    const size_t holders = page->creditStockAccountModels().size();
    ASSERT_GT(holders, 0u);
    typeCode(*page, kCode);
    const std::string name = server->market().findCode(kCode)->name;
    EXPECT_EQ(nextNotice(), ZkMarginSecuCreditPage::kNotCollateral);
    EXPECT_EQ(requestsOf("112/714").size(), holders);
    EXPECT_EQ(page->stockNameContent()->text(), name + " 不能作为担保品");
    EXPECT_FALSE(page->ready());
    page->componentDidDisappear();

    auto back = display(ZkMarginSecuCreditReturnPage::createPage());
    typeCode(*back, kCode);
    EXPECT_EQ(nextNotice(), ZkMarginSecuCreditPage::kNotCollateral);
    EXPECT_EQ(requestsOf("112/714").size(), 2 * holders);
    EXPECT_TRUE(back->creditStockAccountModels().empty());
    EXPECT_TRUE(back->normalStockAccountModels().empty());
    EXPECT_EQ(back->stockNameContent()->text(), name + " 不能作为担保品");
    server->registry().on(112, 714, *counter);
}

// A transfer the counter refuses is told as the counter's text, never as submitted: in mode 2
// the message box follows and the form is reset; nothing moves.
TEST_F(MarginSecuCreditPagesTest, ARefusedTransferOutIsToldAndResetsTheTypedHolderForm) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginSecuCreditReturnPage::kKeyMode,
                                                   std::string("2"));
    auto page = display(ZkMarginSecuCreditReturnPage::createPage());
    ASSERT_NO_FATAL_FAILURE(lookUp(*page));
    confirm(*page, "100");
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_NE(alert->message(), TransferEngine::kAccepted);
    EXPECT_FALSE(alert->message().empty());
    tapAlert(0);
    EXPECT_FALSE(page->ready());
    EXPECT_TRUE(page->stockCodeField()->text().empty());
    EXPECT_EQ(collateral(), 0);
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{1000}, int64_t{0}));
    EXPECT_TRUE(requestsOf("103/711").empty());
}

// A look-up the service refuses in the answer's body is told in the service's own words and
// clears the form; it is never read as a security of no market.
TEST_F(MarginSecuCreditPagesTest, ALookUpRefusedInTheBodyIsToldInTheServicesWords) {
    const auto lookUpService = server->registry().find(104, 217);
    ASSERT_TRUE(lookUpService);
    for (const char* mode : {"0", "2"}) {
        SCOPED_TRACE(mode);
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginSecuCreditSubmitPage::kKeyMode,
                                                       std::string(mode));
        auto page = std::string(mode) == "0" ? loggedInSubmitPage()
                                             : display(ZkMarginSecuCreditSubmitPage::createPage());
        ASSERT_FALSE(HasFatalFailure());
        refuse(104, 217, "证券信息暂不可查");
        typeCode(*page, kCode);
        EXPECT_EQ(nextNotice(), "证券信息暂不可查");
        EXPECT_FALSE(page->ready());
        EXPECT_TRUE(page->stockCodeField()->text().empty()) << "the full reset";
        EXPECT_NE(page->fundAccountField()->text(), ZkMarginSecuCreditPage::kNoOrdinaryHolderField);
        server->registry().on(104, 217, *lookUpService);
        page->componentDidDisappear();
    }
}

// Mode 0: a transfer refused after its freeze whose release fails too says that the shares are
// still frozen and clears the form, so that a second "确定" cannot freeze them once more.
TEST_F(MarginSecuCreditPagesTest, AFailedReleaseIsToldAndClearsTheForm) {
    auto page = loggedInSubmitPage();
    ASSERT_NO_FATAL_FAILURE(lookUp(*page));
    const auto transfer = server->registry().find(112, 712);
    const auto release = server->registry().find(103, 718);
    ASSERT_TRUE(transfer && release);
    refuse(112, 712, "担保品额度不足");
    refuse(103, 718, "解冻失败");
    confirm(*page, "300");
    const std::string text = nextNotice();
    EXPECT_EQ(text.rfind("担保品额度不足\n", 0), 0u) << text;
    EXPECT_NE(text.find(std::string(TransferEngine::kReleaseFailed) + "解冻失败"),
              std::string::npos)
        << text;
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{1000}, int64_t{300})) << "still frozen";
    EXPECT_FALSE(page->ready());
    EXPECT_TRUE(page->stockCodeField()->text().empty());
    // The same transfer confirmed again freezes nothing more.
    page->stockCodeField()->setText(kCode);
    page->stockCountField()->setText("300");
    page->fundAccountField()->setText(kOrdinaryHolder);
    driver->tap(page->confirmButton());
    settle(0.2);
    EXPECT_FALSE(pf::AlertView::visibleAlert());
    EXPECT_EQ(requestsOf("103/711").size(), 1u);
    EXPECT_EQ(ordinaryHolding().second, 300);
    server->registry().on(112, 712, *transfer);
    server->registry().on(103, 718, *release);
}

// A transfer whose page went away in the middle still tells how it ended: an accepted one with
// its notice and message 4005, a release that fails with the shares said to be frozen.
TEST_F(MarginSecuCreditPagesTest, AfterThePageWentAwayTheOutcomeIsStillTold) {
    const uint32_t placed = zkorder::kOrderPlacedMessage;
    auto orders = std::make_shared<zktest::MessageRecorder>();
    ZkMessageCenter::registerListener_withEvent(orders, placed);
    const auto release = server->registry().find(103, 718);
    ASSERT_TRUE(release);
    struct Case {
        const char* name;
        const char* delayed;  // the request whose answer is still out when the page goes
        bool releaseRefused;
        const char* told;
        size_t placed;  // messages 4005 by then
        int64_t frozen, moved;
    } cases[] = {
        {"accepted", "112/712", false, TransferEngine::kAccepted, 1, 0, 200},
        {"release refused", "103/711", true, TransferEngine::kReleaseFailed, 1, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = loggedInSubmitPage();
        ASSERT_NO_FATAL_FAILURE(lookUp(*page));
        if (c.releaseRefused) refuse(103, 718, "解冻失败");
        const std::string delayed = c.delayed;
        server->faults().set(std::stoi(delayed.substr(0, 3)), std::stoi(delayed.substr(4)),
                             sim::Fault::delay(0.3).once());
        confirm(*page, "200");
        ASSERT_TRUE(pumpUntil([&] { return !requestsOf(delayed).empty(); }));
        page->componentDidDisappear();
        const std::string text = nextNotice();
        EXPECT_NE(text.find(c.told), std::string::npos) << text;
        EXPECT_EQ(orders->numbers.size(), c.placed);
        EXPECT_EQ(ordinaryHolding().second, c.frozen);
        EXPECT_EQ(collateral(), c.moved);
        server->registry().on(103, 718, *release);
    }
    ZkMessageCenter::cancelListener_withEvent(orders, placed);
}

// The trade session ends at the transfer after the freeze: no release goes over it, the user
// hears once that the transfer was not made and that the shares stay frozen until the ordinary
// account logs in again, and the counter keeps them frozen. The credit login alone releases
// nothing; the ordinary login after it (through the page shown again, or the login page) sends
// the release once, whose end is told, also when it is refused and also when the page is long
// gone; neither a later login nor the page shown again sends it twice.
struct EndedSessionCase {
    const char* name;
    bool pageLeaves;      // before the refusal comes, and the page is let go
    bool releaseRefused;  // by the counter, after the new login
    bool throughThePage;  // the ordinary login after the credit one: the page's dialog
};

void PrintTo(const EndedSessionCase& c, std::ostream* os) {
    *os << c.name;
}

class MarginSecuCreditEndedSessionTest : public MarginSecuCreditPagesTest,
                                         public ::testing::WithParamInterface<EndedSessionCase> {};

TEST_P(MarginSecuCreditEndedSessionTest, TheFrozenSharesAreReleasedAfterTheNextLogin) {
    const EndedSessionCase& c = GetParam();
    const std::string title = "担保品提交 600000 200股\n";
    auto page = loggedInSubmitPage();
    ASSERT_NO_FATAL_FAILURE(lookUp(*page));
    server->counters().faults().set(112, 712, {sim::CounterFault::Kind::SessionInvalid, 1});
    if (c.pageLeaves) server->faults().set(112, 712, sim::Fault::delay(0.3).once());
    confirm(*page, "200");
    if (c.pageLeaves) {
        ASSERT_TRUE(pumpUntil([&] { return !requestsOf("112/712").empty(); }));
        page->componentDidDisappear();
        page->removeFromSuperview();
        shown.erase(std::remove(shown.begin(), shown.end(), page), shown.end());
        std::weak_ptr<ZkMarginSecuCreditPage> gone = page;
        page.reset();
        EXPECT_TRUE(gone.expired());
    }
    const std::string told = nextNotice();
    EXPECT_EQ(told, (c.pageLeaves ? title : std::string()) + TransferEngine::kReleaseAtLogin);
    ASSERT_TRUE(pumpUntil([&] { return loginPage() != nullptr; })) << "the login is back";
    settle();
    EXPECT_FALSE(pf::AlertView::visibleAlert()) << "told once";
    EXPECT_TRUE(requestsOf("103/718").empty()) << "nothing over the ended session";
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{1000}, int64_t{200})) << "still frozen";
    EXPECT_EQ(collateral(), 0);
    if (page) {
        EXPECT_FALSE(page->ready()) << "the form is cleared";
    }
    server->counters().faults().clearAll();

    // The trade frame goes home when the session ends: the page is off screen, not gone.
    auto offScreen = [&](const std::shared_ptr<ZkMarginSecuCreditPage>& shownPage) {
        shownPage->componentDidDisappear();
        shownPage->removeFromSuperview();
    };
    if (page) offScreen(page);

    const auto release = server->registry().find(103, 718);
    ASSERT_TRUE(release);
    if (c.releaseRefused) refuse(103, 718, "解冻失败");
    ASSERT_NO_FATAL_FAILURE(
        logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameMargin, kMarginAccount));
    settle();
    EXPECT_TRUE(requestsOf("103/718").empty()) << "the credit login is not the ordinary one";
    if (c.throughThePage) {
        auto again = loggedInSubmitPage();
        ASSERT_TRUE(again->loginSucceeded());
        offScreen(again);
    } else {
        ASSERT_NO_FATAL_FAILURE(
            logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kStockAccount));
    }
    EXPECT_EQ(nextNotice(),
              title + (c.releaseRefused ? std::string(TransferEngine::kReleaseFailed) + "解冻失败"
                                        : std::string(TransferEngine::kReleased)));
    EXPECT_EQ(requestsOf("103/718").size(), 1u);
    EXPECT_TRUE(carries(requestsOf("103/718").back(), "cancel_amount=200"));
    EXPECT_EQ(ordinaryHolding(),
              std::make_pair(int64_t{1000}, int64_t{c.releaseRefused ? 200 : 0}));
    server->registry().on(103, 718, *release);

    // Once only: another login, and the page shown again, send nothing more.
    ASSERT_NO_FATAL_FAILURE(
        logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kStockAccount));
    auto shownAgain = display(ZkMarginSecuCreditSubmitPage::createPage());
    settle(0.5);
    EXPECT_EQ(requestsOf("103/718").size(), 1u);
    EXPECT_EQ(session()->workAwaitingLogin(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, MarginSecuCreditEndedSessionTest,
    ::testing::Values(EndedSessionCase{"ReleasedThroughThePageShownAgain", false, false, true},
                      EndedSessionCase{"ARefusedReleaseIsTold", false, true, false},
                      EndedSessionCase{"ThePageLeftMeanwhile", true, false, false},
                      EndedSessionCase{"ThePageLeftAndTheReleaseRefused", true, true, true}),
    [](const ::testing::TestParamInfo<EndedSessionCase>& info) { return info.param.name; });

}  // namespace
