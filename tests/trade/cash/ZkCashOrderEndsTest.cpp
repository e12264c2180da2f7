// Every end of a business of the cash-management pages, as the user is told it and as it goes on
// the wire: one out at a time, each end told once in the words of the page's business, also after
// the page has gone, and the page able to send again afterwards; the trade frames hear of every
// business that may have changed the account (their balance bars ask again), and of no refused
// one.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "CashPageFixture.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "sim/server/Faults.h"
#include "support/MessageRecorder.h"
#include "trade/cash/ZkCashOrderDeposit.h"
#include "trade/cash/ZkCashProtocolStatusMaintain.h"
#include "trade/cash/ZkCashRedeemPage.h"
#include "trade/cash/ZkCashRegisterPage.h"
#include "trade/cash/ZkCashRetainShare.h"
#include "trade/cash/ZkPreserveFundSettingPage.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkOrderOutcome.h"

namespace {

// The pages of the family, each with the one business it sends.
enum class Page { Register, Redeem, RetainShare, ProtocolStatus, Deposit, PreserveFund };

struct PageCase {
    Page page;
    const char* name;
    int32_t functionId;
    const char* accepted;      // what the page tells of a success
    const char* busy;          // what a press while the business is out hears
    const char* sessionEnded;  // what a business refused for the ended session says
    const char* named;         // how a notice of the business begins once the page has gone
};

const PageCase kPages[] = {
    {Page::Register, "签约", 7475, "设置成功!", "签约请求正在处理中，请稍候",
     "交易登录已失效，本次签约未提交，请重新登录后再签约", "签约 970001"},
    {Page::Redeem, "赎回", 7473, "委托成功!", "赎回委托正在处理中，请稍候",
     "交易登录已失效，本次赎回未提交，请重新登录后再赎回", "赎回 970001 100"},
    {Page::RetainShare, "资金保留额度", 28503, "设置成功!", "资金保留额度设置正在处理中，请稍候",
     "交易登录已失效，资金保留额度设置未提交，请重新登录后再设置", "资金保留额度 20"},
    {Page::ProtocolStatus, "协议状态", 7471, "设置成功!", "协议状态设置正在处理中，请稍候",
     "交易登录已失效，协议状态设置未提交，请重新登录后再设置", "协议状态 正常"},
    {Page::Deposit, "预约取款", 511, "预约成功!", "预约业务正在处理中，请稍候",
     "交易登录已失效，预约申请未提交，请重新登录后再申请", "预约申请 "},
    {Page::PreserveFund, "预留资金", 28503, "预留资金设置完成!", "预留资金设置正在处理中，请稍候",
     "交易登录已失效，预留资金设置未提交，请重新登录后再设置", "预留资金 500"},
};

class CashOrderEndsTest : public zkcashtest::CashPageFixture {
protected:
    void SetUp() override {
        CashPageFixture::SetUp();
        if (HasFatalFailure()) return;
        std::set<int32_t> recorded;
        for (const PageCase& p : kPages)
            if (recorded.insert(p.functionId).second) recordAndPass(103, p.functionId);
    }
    void TearDown() override {
        leave();
        server->faults().clearAll();
        server->counters().faults().clearAll();
        CashPageFixture::TearDown();
    }

    // Shows the page of the case, ready for its business.
    void open(const PageCase& p) {
        page_ = p.page;
        if (p.page != Page::Register) signedAgreement();
        switch (p.page) {
            case Page::Register:
                register_ = ZkCashRegisterPage::initWithFrame({});
                display(register_);
                ASSERT_TRUE(pumpUntil([&] { return !register_->codeArray().empty(); }));
                return;
            case Page::Redeem:
                redeem_ = ZkCashRedeemPage::initWithFrame({});
                display(redeem_);
                return;
            case Page::RetainShare:
                retain_ = ZkCashRetainShare::initWithFrame({});
                display(retain_);
                ASSERT_TRUE(pumpUntil([&] { return !retain_->codeStr().empty(); }));
                return;
            case Page::ProtocolStatus:
                status_ = ZkCashProtocolStatusMaintain::initWithFrame({});
                display(status_);
                ASSERT_TRUE(pumpUntil([&] { return !status_->codeStr().empty(); }));
                return;
            case Page::Deposit:
                deposit_ = ZkCashOrderDeposit::createPage(pf::Value());
                display(deposit_);
                ASSERT_TRUE(pumpUntil([&] { return deposit_->dateArray().size() == 5; }));
                return;
            case Page::PreserveFund:
                preserve_ = ZkPreserveFundSettingPage::initWithFrame({});
                display(preserve_);
                ASSERT_TRUE(pumpUntil([&] { return !preserve_->amountLabel()->text().empty(); }));
                return;
        }
    }
    void leave() {
        auto away = [&](auto& page) {
            if (page) hide(page);
            page.reset();
        };
        away(register_);
        away(redeem_);
        away(retain_);
        away(status_);
        away(deposit_);
        away(preserve_);
    }
    size_t bookings() {
        auto list = cashState()["reserved"];
        return list.is_array() ? list.size() : 0;
    }
    // The keyboard goes down and the form scrolls back, as after the user's last typing.
    void keyboardDown(const std::shared_ptr<pf::TextField>& field) {
        field->resignFirstResponder();
        driver->advance(1);
        driver->runUntilIdle();
    }
    // Fills the form as the user does, up to the press of its button.
    void fill() {
        switch (page_) {
            case Page::Register:
                // Only an unsigned customer signs up.
                setCashState(nlohmann::json::object());
                keyboardDown(register_->retainField());
                typeKeys(register_->productCodeField(), "970001");
                ASSERT_TRUE(pumpUntil([&] { return !register_->fundCompanyStr().empty(); }));
                typeKeys(register_->retainField(), "100");
                return;
            case Page::Redeem:
                keyboardDown(redeem_->redeemAmountField());
                typeKeys(redeem_->productCodeField(), "970001");
                ASSERT_TRUE(
                    pumpUntil([&] { return !redeem_->enableRedeemValue()->text().empty(); }));
                typeKeys(redeem_->redeemAmountField(), "100");
                return;
            case Page::RetainShare:
                keyboardDown(retain_->retainField());
                typeKeys(retain_->retainField(), "20");
                return;
            case Page::ProtocolStatus:
                return;
            case Page::Deposit:
                // The days offered are the free ones.
                ASSERT_TRUE(
                    pumpUntil([&] { return deposit_->dateArray().size() == 5 - bookings(); }));
                driver->advance(1);
                tap(deposit_->applyButton());
                driver->advance(1);
                deposit_->form()->cashRetainShareField()->setText("300");
                return;
            case Page::PreserveFund:
                keyboardDown(preserve_->amountField());
                typeKeys(preserve_->amountField(), "500");
                return;
        }
    }
    // The press of the page's confirm button.
    void press() {
        switch (page_) {
            case Page::Register:
                tap(register_->confirmButton());
                return;
            case Page::Redeem:
                tap(redeem_->confirmButton());
                return;
            case Page::RetainShare:
                tap(retain_->confirmButton());
                return;
            case Page::ProtocolStatus:
                tap(status_->confirmButton());
                return;
            case Page::Deposit:
                tap(deposit_->form()->confirmButton());
                return;
            case Page::PreserveFund:
                tap(preserve_->confirmButton());
                return;
        }
    }
    // Fills, presses and confirms where the page asks: the business goes out.
    void place() {
        ASSERT_NO_FATAL_FAILURE(fill());
        press();
        // The booking form and the reserved funds are their own confirmation.
        if (page_ == Page::Deposit || page_ == Page::PreserveFund) return;
        auto confirm = alertShown(30);
        ASSERT_TRUE(confirm);
        ASSERT_TRUE(confirm->title() == "提示" || confirm->title() == "确定修改")
            << confirm->title() << ": " << confirm->message();
        tapAlert(0);
    }
    std::shared_ptr<pf::AlertView> alertShown(double seconds) {
        pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }, seconds);
        return pf::AlertView::visibleAlert();
    }
    void tapAlert(int index) {
        ASSERT_TRUE(pf::AlertView::visibleAlert());
        pf::pressAlertButton(*driver, index);
        driver->runUntilIdle();
    }
    // The next alert's message, which is then closed; "(no alert)" when none comes.
    std::string told() {
        auto alert = alertShown(30);
        if (!alert) return "(no alert)";
        const std::string text = alert->message();
        tapAlert(0);
        return text;
    }
    ::testing::AssertionResult nothingMoreTold() {
        settle(0.2);
        auto alert = pf::AlertView::visibleAlert();
        if (!alert) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "also told \"" << alert->title() << "\": " << alert->message();
    }
    size_t sent(const PageCase& p) { return requestsOf(103, p.functionId).size(); }
    // A second business goes out and is answered.
    void sendsAgain(const PageCase& p) {
        const size_t before = sent(p);
        ASSERT_NO_FATAL_FAILURE(place());
        EXPECT_EQ(told(), p.accepted);
        EXPECT_EQ(sent(p), before + 1);
        EXPECT_TRUE(nothingMoreTold());
    }

    Page page_ = Page::Register;
    std::shared_ptr<ZkCashRegisterPage> register_;
    std::shared_ptr<ZkCashRedeemPage> redeem_;
    std::shared_ptr<ZkCashRetainShare> retain_;
    std::shared_ptr<ZkCashProtocolStatusMaintain> status_;
    std::shared_ptr<ZkCashOrderDeposit> deposit_;
    std::shared_ptr<ZkPreserveFundSettingPage> preserve_;
};

TEST_F(CashOrderEndsTest, EveryEndOfABusinessIsToldOnceAndThePageSendsAgain) {
    enum class Fault { None, BodyRefusal, EnvelopeRefusal, ServerTimeOut, Drop, Late, Closed };
    enum class Told { Accepted, Refused, Unknown };
    struct Case {
        const char* what;
        Fault fault;
        Told told;
        const char* text;  // the refusal's text
    };
    const Case cases[] = {
        {"accepted", Fault::None, Told::Accepted, ""},
        {"refused in the body", Fault::BodyRefusal, Told::Refused, "柜台繁忙，请稍后再试"},
        {"refused in the envelope", Fault::EnvelopeRefusal, Told::Refused, "柜台系统忙，业务拒绝"},
        {"the server's time-out", Fault::ServerTimeOut, Told::Unknown, ""},
        {"no answer", Fault::Drop, Told::Unknown, ""},
        {"an answer after the time-out", Fault::Late, Told::Unknown, ""},
    };
    for (const PageCase& p : kPages) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            ASSERT_NO_FATAL_FAILURE(open(p));
            const int32_t fn = p.functionId;
            switch (c.fault) {
                case Fault::None:
                    break;
                case Fault::BodyRefusal:
                    server->counters().faults().set(103, fn,
                                                    {sim::CounterFault::Kind::CounterError, 1});
                    break;
                case Fault::EnvelopeRefusal:
                    server->counters().faults().set(103, fn,
                                                    {sim::CounterFault::Kind::EnvelopeError, 1});
                    break;
                case Fault::ServerTimeOut:
                    server->counters().faults().set(103, fn,
                                                    {sim::CounterFault::Kind::OrderTimeout, 1});
                    break;
                case Fault::Drop:
                    server->faults().set(103, fn, sim::Fault::drop().once());
                    break;
                case Fault::Late:
                    server->faults().set(103, fn, sim::Fault::hold().once());
                    break;
                case Fault::Closed:
                    server->faults().set(103, fn, sim::Fault::close().once());
                    break;
            }
            // Message 4005: the trade frames' balance bars ask again.
            zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
            const size_t before = sent(p);
            ASSERT_NO_FATAL_FAILURE(place());
            ASSERT_TRUE(pumpUntil([&] { return sent(p) == before + 1; }));
            // A closed connection leaves the business pending until its time-out.
            if (c.fault == Fault::Drop || c.fault == Fault::Late || c.fault == Fault::Closed)
                advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
            auto alert = alertShown(30);
            switch (c.told) {
                case Told::Accepted:
                    ASSERT_TRUE(alert);
                    EXPECT_EQ(alert->message(), p.accepted);
                    break;
                case Told::Refused:
                    ASSERT_TRUE(alert);
                    EXPECT_EQ(alert->message(), c.text);
                    break;
                case Told::Unknown:
                    EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(alert));
                    break;
            }
            tapAlert(0);
            if (c.fault == Fault::Late) server->releaseHeld();
            // The page's queries that were out on the closed connection tell their own failure.
            while (c.fault == Fault::Closed && pf::AlertView::visibleAlert() &&
                   pf::AlertView::visibleAlert()->message() == ZkNetworkManager::kTextNoAnswer)
                tapAlert(0);
            EXPECT_TRUE(nothingMoreTold()) << "told once";
            EXPECT_EQ(sent(p), before + 1) << "one business on the wire";
            EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
            const size_t framesTold = c.told == Told::Refused ? 0 : 1;
            EXPECT_EQ(frames.count(), framesTold) << "the trade frames told";
            server->faults().clear(103, fn);
            ASSERT_NO_FATAL_FAILURE(sendsAgain(p));
            EXPECT_EQ(frames.count(), framesTold + 1) << "the next business told too";
            leave();
        }
    }
}

// A press while a business is out sends nothing and says why; the one out is told once.
TEST_F(CashOrderEndsTest, APressWhileABusinessIsOutSaysSoAndSendsNothing) {
    for (const PageCase& p : kPages) {
        SCOPED_TRACE(p.name);
        ASSERT_NO_FATAL_FAILURE(open(p));
        server->faults().set(103, p.functionId, sim::Fault::hold().once());
        const size_t before = sent(p);
        ASSERT_NO_FATAL_FAILURE(place());
        ASSERT_TRUE(pumpUntil([&] { return sent(p) == before + 1; }));
        if (p.page == Page::Deposit) {
            tap(deposit_->applyButton());
            driver->advance(1);
            deposit_->form()->cashRetainShareField()->setText("300");
        }
        press();
        EXPECT_EQ(told(), p.busy);
        EXPECT_EQ(sent(p), before + 1) << "one business on the wire";
        if (p.page == Page::Deposit) {
            deposit_->form()->closePopover();
            driver->advance(1);
        }
        server->releaseHeld();
        EXPECT_EQ(told(), p.accepted);
        EXPECT_TRUE(nothingMoreTold());
        ASSERT_NO_FATAL_FAILURE(sendsAgain(p));
        leave();
    }
}

// The page goes while its business is out: the end is still told, once, by a notice that names
// it; shown again, the page sends again.
TEST_F(CashOrderEndsTest, ABusinessOutWhenThePageGoesIsStillToldOnce) {
    struct Case {
        const char* what;
        bool answered;  // answered late, or never (the time-out)
    };
    for (const PageCase& p : kPages) {
        for (const Case& c : {Case{"answered", true}, Case{"never answered", false}}) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            ASSERT_NO_FATAL_FAILURE(open(p));
            zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
            server->faults().set(
                103, p.functionId,
                c.answered ? sim::Fault::hold().once() : sim::Fault::drop().once());
            const size_t before = sent(p);
            ASSERT_NO_FATAL_FAILURE(place());
            ASSERT_TRUE(pumpUntil([&] { return sent(p) == before + 1; }));
            leave();
            EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 1u);
            if (c.answered)
                server->releaseHeld();
            else
                advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
            auto alert = alertShown(30);
            ASSERT_TRUE(alert);
            if (c.answered) {
                // In the business's own words, after the line that names it.
                const std::string message = alert->message();
                EXPECT_EQ(message.substr(message.find('\n') + 1), p.accepted) << message;
            } else {
                EXPECT_EQ(alert->title(), ZkNetworkController::kTimeOutTitle);
                EXPECT_NE(alert->message().find(ZkNetworkController::kTimeOutMessage),
                          std::string::npos);
            }
            EXPECT_EQ(alert->message().rfind(p.named, 0), 0u)
                << "the notice names the business: " << alert->message();
            tapAlert(0);
            EXPECT_TRUE(nothingMoreTold());
            EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
            // The business may have changed the account: the trade frames still hear of it.
            EXPECT_EQ(frames.count(), 1u);
            ASSERT_NO_FATAL_FAILURE(open(p));
            ASSERT_NO_FATAL_FAILURE(sendsAgain(p));
            leave();
        }
    }
}

// The session ends under a business: it is told not submitted, once, in the words of the page's
// business; nothing reached the account, and the trade frames hear of nothing.
TEST_F(CashOrderEndsTest, ABusinessRefusedForTheEndedSessionSaysSoInItsOwnWords) {
    for (const PageCase& p : kPages) {
        SCOPED_TRACE(p.name);
        ASSERT_NO_FATAL_FAILURE(open(p));
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        server->counters().faults().set(103, p.functionId,
                                        {sim::CounterFault::Kind::SessionInvalid, 1});
        const size_t before = sent(p);
        ASSERT_NO_FATAL_FAILURE(place());
        EXPECT_EQ(told(), p.sessionEnded);
        EXPECT_TRUE(nothingMoreTold());
        EXPECT_EQ(sent(p), before + 1) << "one business on the wire";
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
        EXPECT_EQ(frames.count(), 0u) << "the trade frames told of nothing";
        leave();
        // The next page's business goes on a session of its own.
        ASSERT_NO_FATAL_FAILURE(logIn(103, zkcashtest::kDemoStockAccount));
    }
}

// A product's fund quote that never comes, or comes refused, ends the wait for it: the page says
// what happened, and the form can be confirmed, with whatever company it holds.
TEST_F(CashOrderEndsTest, AFundQuoteThatFailsEndsTheWaitForIt) {
    struct Case {
        const char* what;
        bool dropped;  // no answer at all, or a refusal in the envelope
        const char* text;
    };
    const Case cases[] = {
        {"no answer", true, "无法连接到服务器，请检查网络是否畅通"},
        {"refused", false, "柜台系统忙，业务拒绝"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct Form {
            const char* name;
            bool registration;
        };
        for (const Form& f : {Form{"签约", true}, Form{"赎回", false}}) {
            SCOPED_TRACE(f.name);
            ASSERT_NO_FATAL_FAILURE(open(kPages[f.registration ? 0 : 1]));
            if (f.registration) setCashState(nlohmann::json::object());
            if (c.dropped)
                server->faults().set(103, 7413, sim::Fault::drop().once());
            else
                server->counters().faults().set(103, 7413,
                                                {sim::CounterFault::Kind::EnvelopeError, 1});
            auto code =
                f.registration ? register_->productCodeField() : redeem_->productCodeField();
            typeKeys(code, "970001");
            auto amount = f.registration ? register_->retainField() : redeem_->redeemAmountField();
            amount->setText("100");
            if (f.registration) register_->productStatusField()->setText("正常开放");
            if (c.dropped) {
                // Confirmed before the answer, the form waits for the product's company.
                press();
                EXPECT_EQ(told(), ZkCashPageSkeleton::kAwaitingProduct);
                advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
            }
            EXPECT_EQ(told(), c.text);
            press();
            auto confirm = alertShown(30);
            ASSERT_TRUE(confirm);
            EXPECT_EQ(confirm->title(), "提示") << "no more waiting: " << confirm->message();
            tapAlert(1);
            server->faults().clear(103, 7413);
            leave();
        }
    }
}

}  // namespace
