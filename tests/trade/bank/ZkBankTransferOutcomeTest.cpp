// Every end of a bank transfer told once, on every transfer page, in the transfer's words:
// accepted (with its number, or without a row), refused in the body or in the envelope, the
// server's time-out, no answer in time, an answer after the time-out and a closed connection; a
// press while a transfer is out, a page left while one is out, and the session ended at one.
// After each the page sends the next transfer, which is answered. The trade frames hear of every
// transfer whose money moved or may have (their balance bars ask again), and of no refused one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "BankPageFixture.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "sim/server/Faults.h"
#include "support/MessageRecorder.h"
#include "trade/bank/ZkBankBalancePage.h"
#include "trade/bank/ZkBankTransferPage.h"
#include "trade/bank/ZkMultiBankToMainBankPage.h"
#include "trade/bank/ZkMultiBankToStockPage.h"
#include "trade/bank/ZkMultiBankTransferPage.h"
#include "trade/frame/AnswerWithoutARow.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "widgets/ZkDataPicker.h"

namespace {

using zkbanktest::column;
using zkbanktest::kBankPassword;

constexpr const char* kStockAccount = "310001001";
constexpr const char* kMain = "310003001";
constexpr const char* kFirstSecondary = "310003004";
constexpr const char* kSecondSecondary = "310003005";

enum class Told { Accepted, AcceptedWithoutNumber, Refused, Unknown };

// How the first transfer of a row fares; the next one is answered as usual.
struct Case {
    const char* name;
    std::function<void(sim::Server&, int32_t sub, int32_t function)> spoil;
    Told told;
    const char* refusal = nullptr;  // Refused: the counter's text
    bool passTimeOut = false;       // no answer comes: the clock runs past the time-out
    bool late = false;              // the held answer comes after the time-out
    bool reconnect = false;         // the client learns of the closed connection only when it
                                    // next writes: the trade connection is made again first
};

void counterFault(sim::Server& server, int32_t sub, int32_t function,
                  sim::CounterFault::Kind kind) {
    server.counters().faults().set(sub, function, {kind, 1});
}

const Case kCases[] = {
    {"accepted", nullptr, Told::Accepted},
    {"accepted without a row",
     [](sim::Server& s, int32_t sub, int32_t fn) { zkordertest::answerWithoutARow(s, sub, fn); },
     Told::AcceptedWithoutNumber},
    {"refused in the body",
     [](sim::Server& s, int32_t sub, int32_t fn) {
         counterFault(s, sub, fn, sim::CounterFault::Kind::CounterError);
     },
     Told::Refused, "柜台繁忙，请稍后再试"},
    {"refused in the envelope",
     [](sim::Server& s, int32_t sub, int32_t fn) {
         counterFault(s, sub, fn, sim::CounterFault::Kind::EnvelopeError);
     },
     Told::Refused, "柜台系统忙，业务拒绝"},
    {"the server's time-out",
     [](sim::Server& s, int32_t sub, int32_t fn) {
         counterFault(s, sub, fn, sim::CounterFault::Kind::OrderTimeout);
     },
     Told::Unknown},
    {"no answer in time",
     [](sim::Server& s, int32_t sub, int32_t fn) {
         s.faults().set(sub, fn, sim::Fault::drop().once());
     },
     Told::Unknown, nullptr, true},
    {"an answer after the time-out",
     [](sim::Server& s, int32_t sub, int32_t fn) {
         s.faults().set(sub, fn, sim::Fault::hold().once());
     },
     Told::Unknown, nullptr, true, true},
    {"the connection closed",
     [](sim::Server& s, int32_t sub, int32_t fn) {
         s.faults().set(sub, fn, sim::Fault::close().once());
     },
     Told::Unknown, nullptr, true, false, true},
};

// One transfer page as the table drives it.
struct Transfer {
    int32_t sub = 103;
    int32_t function = 500;
    std::function<void()> order;       // fills the form and presses its button
    std::function<bool()> amountGone;  // the amount of the last transfer is off the form
    std::function<bool()> out;         // a transfer is out
    std::function<void()> leave;       // the page goes
    std::function<void()> comeBack;    // the page shows again, ready
    const char* accepted = nullptr;    // what an accepted transfer's text starts with
    const char* busy = nullptr;        // what a press while one is out hears
    const char* sessionEnded = nullptr;
};

class ZkBankTransferOutcomeTest : public zkbanktest::BankPageFixture {
protected:
    void TearDown() override {
        server->releaseHeld();
        BankPageFixture::TearDown();
    }

    // The alert on screen, waited for on real time; the clock stands still.
    std::shared_ptr<pf::AlertView> awaitAlert() {
        pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; });
        return pf::AlertView::visibleAlert();
    }
    std::string takeAwaited() {
        auto alert = awaitAlert();
        const std::string text = alert ? alert->message() : std::string();
        if (alert) pf::pressAlertButton(*driver, 0);
        driver->runUntilIdle();
        return text;
    }
    size_t sent(const Transfer& t) { return requestsOf(t.sub, t.function).size(); }
    // Runs the clock past the trade connection's time-out, once the transfer has reached the
    // server.
    void passTimeOut() {
        advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    }
    // The page sends its next transfer and it is answered.
    void ordersAgain(const Transfer& t) {
        const size_t before = sent(t);
        t.order();
        const std::string text = takeAwaited();
        EXPECT_EQ(text.rfind(t.accepted, 0), 0u) << text;
        EXPECT_EQ(sent(t), before + 1);
        EXPECT_FALSE(t.out());
    }

    void runTable(const Transfer& t) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name);
            // Message 4005: the trade frames' balance bars ask again.
            zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
            const size_t before = sent(t);
            if (c.spoil) c.spoil(*server, t.sub, t.function);
            t.order();
            ASSERT_TRUE(pumpUntil([&] { return sent(t) == before + 1; }));
            if (c.passTimeOut) {
                if (!pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }, 0.5))
                    passTimeOut();
            }
            auto alert = awaitAlert();
            ASSERT_TRUE(alert) << "the end is told";
            switch (c.told) {
                case Told::Accepted:
                    EXPECT_EQ(alert->message().rfind(t.accepted, 0), 0u) << alert->message();
                    EXPECT_NE(alert->message(), t.accepted) << "with its number";
                    break;
                case Told::AcceptedWithoutNumber:
                    EXPECT_EQ(alert->message(), t.accepted);
                    break;
                case Told::Refused:
                    EXPECT_EQ(alert->message(), c.refusal);
                    break;
                case Told::Unknown:
                    EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(alert));
                    EXPECT_TRUE(t.amountGone()) << "a retry is typed again";
                    break;
            }
            pf::pressAlertButton(*driver, 0);
            driver->runUntilIdle();
            if (c.late) server->releaseHeld();
            // Told once: no second word of the same transfer, nor of the list asked again.
            settle(0.2);
            while (auto more = pf::AlertView::visibleAlert()) {
                ADD_FAILURE() << "told again: " << more->title() << ": " << more->message();
                pf::pressAlertButton(*driver, 0);
                driver->runUntilIdle();
            }
            EXPECT_FALSE(t.out());
            EXPECT_EQ(sent(t), before + 1) << "one transfer on the wire";
            const size_t framesTold = c.told == Told::Refused ? 0 : 1;
            EXPECT_EQ(frames.count(), framesTold) << "the trade frames told";
            if (c.reconnect) {
                // What the page asked for over the dead connection is lost with it: shown again
                // on the new connection, the page asks again.
                ZkNetworkController::terminateSSL();
                ASSERT_TRUE(ZkNetworkController::connectSSL());
                settle(0.2);
                while (pf::AlertView::visibleAlert()) {
                    pf::pressAlertButton(*driver, 0);
                    driver->runUntilIdle();
                }
                t.leave();
                t.comeBack();
            }
            ASSERT_NO_FATAL_FAILURE(ordersAgain(t));
            EXPECT_EQ(frames.count(), framesTold + 1) << "the next transfer told too";
        }
    }

    // A press while a transfer is out sends nothing and says so; the transfer out still ends.
    void pressTwice(const Transfer& t) {
        const size_t before = sent(t);
        server->faults().set(t.sub, t.function, sim::Fault::hold().once());
        t.order();
        ASSERT_TRUE(pumpUntil([&] { return sent(t) == before + 1; }));
        EXPECT_TRUE(t.out());
        t.order();
        EXPECT_EQ(takeAwaited(), t.busy);
        settle(0.1);
        EXPECT_EQ(sent(t), before + 1) << "the second press sends nothing";
        server->releaseHeld();
        const std::string text = takeAwaited();
        EXPECT_EQ(text.rfind(t.accepted, 0), 0u) << text;
        EXPECT_TRUE(noAlert());
        ASSERT_NO_FATAL_FAILURE(ordersAgain(t));
    }

    // The page goes while its transfer is out: the end is told by a notice naming the transfer,
    // once.
    void leaveWhileOut(const Transfer& t, const std::string& title) {
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        const size_t before = sent(t);
        server->faults().set(t.sub, t.function, sim::Fault::hold().once());
        t.order();
        ASSERT_TRUE(pumpUntil([&] { return sent(t) == before + 1; }));
        t.leave();
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 1u);
        server->releaseHeld();
        const std::string text = takeAwaited();
        EXPECT_EQ(text.rfind(title + "\n" + t.accepted, 0), 0u) << text;
        EXPECT_TRUE(noAlert()) << "told once";
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
        EXPECT_EQ(frames.count(), 1u) << "the trade frames told, the page gone";
        t.comeBack();
        ASSERT_NO_FATAL_FAILURE(ordersAgain(t));
    }

    // The trade session has ended when the transfer comes to the counter: the login comes back,
    // and the user hears that the transfer was not submitted, in the transfer's words; nothing
    // moved, so the trade frames hear nothing.
    void sessionEndsAt(const Transfer& t) {
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        const size_t before = sent(t);
        counterFault(*server, t.sub, t.function, sim::CounterFault::Kind::SessionInvalid);
        t.order();
        ASSERT_TRUE(pumpUntil([&] { return sent(t) == before + 1; }));
        EXPECT_EQ(takeAwaited(), t.sessionEnded);
        EXPECT_TRUE(noAlert()) << "told once";
        EXPECT_FALSE(t.out());
        EXPECT_EQ(frames.count(), 0u);
        EXPECT_EQ(sent(t), before + 1);
    }

    // The single-bank page of the securities counter, moving money out to the bank.
    template <class Page>
    Transfer singleBank(std::shared_ptr<Page>& page, int32_t sub, int32_t function) {
        recordAndPass(sub, function);
        page = Page::initWithType(1);
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }));
        Transfer t;
        t.sub = sub;
        t.function = function;
        Page* p = page.get();
        t.order = [this, p] {
            if (!p->bankPwdField()->isHidden()) typeInto(p->bankPwdField(), kBankPassword);
            if (!p->fundPwdField()->isHidden()) typeInto(p->fundPwdField(), zkbanktest::kPassword);
            typeInto(p->amountField(), "10");
            tap(p->confirmButton());
        };
        t.amountGone = [p] { return p->amountField()->text().empty(); };
        t.out = [p] { return p->transferInFlight(); };
        t.leave = [this, &page] { hide(page); };
        t.comeBack = [this, &page] {
            display(page);
            EXPECT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }));
        };
        t.accepted = "转账请求已提交";
        t.busy = "转账正在处理中，请稍候";
        t.sessionEnded = "交易登录已失效，本次转账未提交，请重新登录后再转账";
        return t;
    }

    // Chooses a row in a data picker's pop-over and presses its done button.
    void pickData(ZkDataPicker& picker, int row) {
        driver->advance(1);
        if (picker.pickerView()->selectedRowInComponent(0) != row) {
            pf::pickRow(*driver, *picker.pickerView(), row);
        }
        auto done = picker.viewController()->view()->viewWithTag(ZkDataPicker::kDoneButtonTag);
        ASSERT_TRUE(done);
        tap(done);
        driver->advance(1);
    }
};

TEST_F(ZkBankTransferOutcomeTest,
       ALostBankAccountAnswerFreesTheWaitingPageWhichAsksAgainWhenShown) {
    ASSERT_NO_FATAL_FAILURE(logIn(103, kStockAccount));
    recordAndPass(103, 452);
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ZkBankPasswordPage>()> make;
    } cases[] = {
        {"transfer", [] { return ZkBankTransferPage::initWithType(1); }},
        {"balance", [] { return ZkBankBalancePage::initWithFrame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = c.make();
        const size_t asked = requestsOf(103, 452).size();
        server->faults().set(103, 452, sim::Fault::drop().once());
        display(page);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 452).size() == asked + 1; }));
        EXPECT_TRUE(page->contentView()->viewWithTag(ZkBankPasswordPage::kHintTag));
        EXPECT_FALSE(page->confirmButton()->isEnabled());
        passTimeOut();
        EXPECT_EQ(takeAwaited(), ZkNetworkManager::kTextNoAnswer);
        EXPECT_FALSE(page->contentView()->viewWithTag(ZkBankPasswordPage::kHintTag))
            << "no longer waiting";
        EXPECT_TRUE(page->confirmButton()->isEnabled());
        tap(page->confirmButton());
        EXPECT_EQ(takeAwaited(), "当前网络无法获得银行账号，请刷新该页面！");
        EXPECT_TRUE(noAlert());
        // Shown again, the page asks again and is ready.
        hide(page);
        display(page);
        ASSERT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }));
        EXPECT_EQ(requestsOf(103, 452).size(), asked + 2);
        EXPECT_TRUE(noAlert());
        hide(page);
    }
}

TEST_F(ZkBankTransferOutcomeTest, TheSecuritiesPageTellsEveryEndOnceAndTransfersAgain) {
    ASSERT_NO_FATAL_FAILURE(logIn(103, kStockAccount));
    std::shared_ptr<ZkBankTransferPage> page;
    const Transfer t = singleBank(page, 103, 500);
    ASSERT_NO_FATAL_FAILURE(runTable(t));
    ASSERT_NO_FATAL_FAILURE(pressTwice(t));
    ASSERT_NO_FATAL_FAILURE(leaveWhileOut(t, "银证转账 转出 10"));
    ASSERT_NO_FATAL_FAILURE(sessionEndsAt(t));
}

TEST_F(ZkBankTransferOutcomeTest, TheCreditAndFuturesPagesTellAnUnknownEndAndTransferAgain) {
    struct Counter {
        int32_t sub;
        int32_t function;
        const char* account;
    } counters[] = {{112, 500, "310001002"}, {111, 1011, "310001003"}};
    for (const Counter& c : counters) {
        SCOPED_TRACE(c.account);
        ASSERT_NO_FATAL_FAILURE(logIn(c.sub, c.account));
        auto run = [&](auto page) {
            const Transfer t = singleBank(page, c.sub, c.function);
            server->faults().set(c.sub, c.function, sim::Fault::drop().once());
            t.order();
            ASSERT_TRUE(pumpUntil([&] { return sent(t) == 1; }));
            passTimeOut();
            EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(awaitAlert()));
            pf::pressAlertButton(*driver, 0);
            EXPECT_TRUE(noAlert());
            EXPECT_FALSE(t.out());
            ASSERT_NO_FATAL_FAILURE(ordersAgain(t));
            hide(page);
        };
        if (c.sub == 112) run(std::shared_ptr<ZkMarginBankTransferPage>());
        if (c.sub == 111) run(std::shared_ptr<ZkFutureBankTransferPage>());
    }
}

TEST_F(ZkBankTransferOutcomeTest, TheMultiBankPageToTheBankTellsEveryEndOnceAndTransfersAgain) {
    ASSERT_NO_FATAL_FAILURE(logIn(103, kMain));
    recordAndPass(103, 500);
    auto page = ZkMultiBankToStockPage::initWithFrame(kDetail);
    page->setPageType(1);
    display(page);
    ASSERT_TRUE(pumpUntil([&] { return !page->bankArray().empty(); }));
    Transfer t;
    ZkMultiBankToStockPage* p = page.get();
    t.order = [this, p] {
        if (!p->bankPasswordField()->isHidden()) typeInto(p->bankPasswordField(), kBankPassword);
        if (!p->stockPasswordField()->isHidden())
            typeInto(p->stockPasswordField(), zkbanktest::kPassword);
        typeInto(p->transferMoneyField(), "10");
        tap(p->confirmButton());
    };
    t.amountGone = [p] { return p->transferMoneyField()->text().empty(); };
    t.out = [p] { return p->transferInFlight(); };
    t.leave = [this, &page] { hide(page); };
    t.comeBack = [this, &page] {
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return !page->bankArray().empty(); }));
    };
    t.accepted = "委托请求已提交";
    t.busy = "转账正在处理中，请稍候";
    t.sessionEnded = "交易登录已失效，本次转账未提交，请重新登录后再转账";
    ASSERT_NO_FATAL_FAILURE(runTable(t));
    ASSERT_NO_FATAL_FAILURE(pressTwice(t));
    ASSERT_NO_FATAL_FAILURE(leaveWhileOut(
        t, std::string("证券转银行 ") + p->bankArray()[0].get("fundAccount").asText() + " 10"));
    ASSERT_NO_FATAL_FAILURE(sessionEndsAt(t));
}

TEST_F(ZkBankTransferOutcomeTest, TheFundAccountTransferPageTellsEveryEndOnceAndTransfersAgain) {
    ASSERT_NO_FATAL_FAILURE(logIn(103, kMain));
    recordAndPass(103, 9603);
    auto page = ZkMultiBankTransferPage::init();
    display(page);
    Transfer t;
    t.function = 9603;
    ZkMultiBankTransferPage* p = page.get();
    // The accounts come again after every transfer whose money may have moved: the receiving
    // side is chosen on the list as it stands.
    t.order = [this, p] {
        ASSERT_TRUE(pumpUntil([&] { return p->bankArray().size() == 3; }));
        if (p->bankToIndex() != 1) {
            p->showBankToPickerView();
            ASSERT_NO_FATAL_FAILURE(pickData(*p->bankToPickView(), 1));
        }
        p->transferMoneyField()->setText("10");
        tap(p->confirmButton());
    };
    t.amountGone = [p] { return p->transferMoneyField()->text().empty(); };
    t.out = [p] { return p->transferInFlight(); };
    t.leave = [this, &page] { hide(page); };
    t.comeBack = [this, &page] { display(page); };
    t.accepted = "资金划转请求已提交";
    t.busy = "划转正在处理中，请稍候";
    t.sessionEnded = "交易登录已失效，本次划转未提交，请重新登录后再划转";
    ASSERT_NO_FATAL_FAILURE(runTable(t));
    ASSERT_NO_FATAL_FAILURE(pressTwice(t));
    ASSERT_NO_FATAL_FAILURE(
        leaveWhileOut(t, std::string("资金划转 ") + kMain + " 至 " + kFirstSecondary + " 10"));
    ASSERT_NO_FATAL_FAILURE(sessionEndsAt(t));
}

// The collection sends its transfers one after the other; its rows cannot be ticked again once
// collected, so the rows here are those a collection's parts can meet.
class ZkMultiBankCollectionOutcomeTest : public ZkBankTransferOutcomeTest {
protected:
    void SetUp() override {
        ZkBankTransferOutcomeTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(logIn(103, kMain));
        recordAndPass(103, 9603);
        page = ZkMultiBankToMainBankPage::init();
        display(page);
        ASSERT_TRUE(pumpUntil([&] { return page->bankArray().size() == 2; }));
    }
    // Ticks every row, presses the button and confirms what the confirmation lists.
    void collectAll() {
        ASSERT_TRUE(pumpUntil([&] { return page->bankArray().size() == 2; }));
        if (!page->checkboxAll()->isChecked()) tap(page->checkboxAll());
        tap(page->confirmButton());
        ASSERT_TRUE(awaitAlert());
        pf::pressAlertButton(*driver, "确定");
        driver->runUntilIdle();
    }
    size_t collections() { return requestsOf(103, 9603).size(); }

    std::shared_ptr<ZkMultiBankToMainBankPage> page;
};

TEST_F(ZkMultiBankCollectionOutcomeTest, ARefusedPartIsToldAndTheNextAccountIsStillCollected) {
    zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
    counterFault(*server, 103, 9603, sim::CounterFault::Kind::CounterError);
    ASSERT_NO_FATAL_FAILURE(collectAll());
    EXPECT_EQ(takeAwaited(), "柜台繁忙，请稍后再试");
    const std::string done = takeAwaited();
    EXPECT_EQ(done.rfind("委托编号:", 0), 0u) << done;
    EXPECT_TRUE(noAlert());
    ASSERT_EQ(collections(), 2u);
    EXPECT_EQ(column(requestsOf(103, 9603)[1], "fund_account_s"), kSecondSecondary);
    EXPECT_FALSE(page->collecting());
    EXPECT_EQ(frames.count(), 1u) << "the trade frames hear of the collected part alone";
}

TEST_F(ZkMultiBankCollectionOutcomeTest, PartsTakenWithoutARowAreCollectedAndToldWithoutANumber) {
    zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
    ASSERT_NO_FATAL_FAILURE(zkordertest::answerWithoutARow(*server, 103, 9603, 2));
    ASSERT_NO_FATAL_FAILURE(collectAll());
    EXPECT_EQ(takeAwaited(), "委托请求已提交");
    EXPECT_TRUE(noAlert()) << "the parts taken are told once, together";
    ASSERT_EQ(collections(), 2u);
    EXPECT_EQ(frames.count(), 2u) << "both parts moved money";
    EXPECT_FALSE(page->collecting());
    // The list is asked again and shows what the counter did.
    ASSERT_TRUE(pumpUntil([&] {
        return page->bankArray().size() == 2 &&
               page->bankArray()[0]->moneyLabel()->text() == "0.00" &&
               page->bankArray()[1]->moneyLabel()->text() == "0.00";
    }));
}

TEST_F(ZkMultiBankCollectionOutcomeTest, AnEndedSessionStopsTheCollectionInItsOwnWords) {
    zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
    counterFault(*server, 103, 9603, sim::CounterFault::Kind::SessionInvalid);
    ASSERT_NO_FATAL_FAILURE(collectAll());
    EXPECT_EQ(takeAwaited(), "交易登录已失效，本笔归集未提交，请重新登录后再归集");
    EXPECT_TRUE(noAlert()) << "nothing more told, nor asked";
    EXPECT_EQ(collections(), 1u) << "the second account is not sent";
    EXPECT_FALSE(page->collecting());
    EXPECT_EQ(frames.count(), 0u);
}

TEST_F(ZkMultiBankCollectionOutcomeTest, AnUnknownPartStopsTheCollectionAndNamesWhatWasNotSent) {
    zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
    server->faults().set(103, 9603, sim::Fault::drop().once());
    ASSERT_NO_FATAL_FAILURE(collectAll());
    ASSERT_TRUE(pumpUntil([&] { return collections() == 1; }));
    EXPECT_TRUE(page->collecting());
    passTimeOut();
    EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(awaitAlert()));
    pf::pressAlertButton(*driver, 0);
    EXPECT_EQ(takeAwaited(), "资金归集：其余1笔未发出");
    EXPECT_TRUE(noAlert());
    EXPECT_EQ(collections(), 1u) << "the second account is not sent";
    EXPECT_FALSE(page->collecting());
    EXPECT_EQ(frames.count(), 1u) << "the money may have moved";

    // The list is asked again and shows what the counter did with the first account; the next
    // collection is a new one, of what is left, and is answered.
    ASSERT_TRUE(pumpUntil([&] {
        return page->bankArray().size() == 2 &&
               page->bankArray()[0]->moneyLabel()->text() == "0.00";
    }));
    ASSERT_NO_FATAL_FAILURE(collectAll());
    const std::string done = takeAwaited();
    EXPECT_EQ(done.rfind("委托编号:", 0), 0u) << done;
    ASSERT_EQ(collections(), 2u);
    EXPECT_EQ(column(requestsOf(103, 9603)[1], "fund_account_s"), kSecondSecondary);
}

TEST_F(ZkMultiBankCollectionOutcomeTest, APressWhileAPartIsOutSendsNothingAndTheCollectionGoesOn) {
    server->faults().set(103, 9603, sim::Fault::hold().once());
    ASSERT_NO_FATAL_FAILURE(collectAll());
    ASSERT_TRUE(pumpUntil([&] { return collections() == 1; }));
    EXPECT_TRUE(page->collecting());
    tap(page->confirmButton());
    EXPECT_EQ(takeAwaited(), "归集正在处理中，请稍候");
    settle(0.1);
    EXPECT_EQ(collections(), 1u);
    server->releaseHeld();
    const std::string done = takeAwaited();
    EXPECT_EQ(done.rfind("委托编号:", 0), 0u) << done;
    EXPECT_EQ(collections(), 2u);
    EXPECT_FALSE(page->collecting());
}

TEST_F(ZkMultiBankCollectionOutcomeTest, APageLeftMidCollectionTellsThePartOutOnceAndSendsNoMore) {
    server->faults().set(103, 9603, sim::Fault::hold().once());
    ASSERT_NO_FATAL_FAILURE(collectAll());
    ASSERT_TRUE(pumpUntil([&] { return collections() == 1; }));
    hide(page);
    server->releaseHeld();
    const std::string text = takeAwaited();
    EXPECT_EQ(text.rfind(std::string("资金归集 ") + kFirstSecondary, 0), 0u) << text;
    EXPECT_NE(text.find("其余1笔未发出\n委托编号:"), std::string::npos) << text;
    EXPECT_TRUE(noAlert()) << "told once";
    EXPECT_EQ(collections(), 1u);
    EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);

    // Shown again, the account left out is collected.
    display(page);
    ASSERT_NO_FATAL_FAILURE(collectAll());
    const std::string done = takeAwaited();
    EXPECT_EQ(done.rfind("委托编号:", 0), 0u) << done;
    ASSERT_EQ(collections(), 2u);
    EXPECT_EQ(column(requestsOf(103, 9603)[1], "fund_account_s"), kSecondSecondary);
}

}  // namespace
