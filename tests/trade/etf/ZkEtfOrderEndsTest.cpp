// Every end of an order of the ETF pages, as the user is told it and as it goes on the wire: one
// order out at a time, each end told once, also after the page has gone, and the page able to
// order again afterwards; the trade frames hear of every order that may have changed the account
// (their balance bars ask again), and of no refused one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/ui/PopoverController.h"
#include "sim/server/Faults.h"
#include "support/MessageRecorder.h"
#include "support/NetRecorder.h"
#include "trade/etf/EtfPageFixture.h"
#include "trade/etf/ZkEtfEntrustPage.h"
#include "trade/etf/ZkEtfPurchase.h"
#include "trade/etf/ZkEtfPurchaseRevokePage.h"
#include "trade/frame/AnswerWithoutARow.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainFuncEntrustEntity.h"
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/fund/ZkFundBusinessSupport.h"
#include "trade/packets/ZkEtfPackets.h"

namespace {

using namespace zketftest;

constexpr const char* kEtf = "510050";
constexpr const char* kOffer = "510881";

// The order pages of the family, each with the one order it places.
enum class Page { Creation, CashSubscription, StockSubscription, CashRevoke };

struct PageCase {
    Page page;
    const char* name;
    int32_t functionId;
    const char* accepted;   // how the notice of an accepted order begins
    const char* submitted;  // the notice of an order accepted without a number
    const char* named;      // what a notice of the order names it by
};

const PageCase kPages[] = {
    {Page::Creation, "申购", 7709, "委托请求已提交!委托编号:", "委托请求已提交!",
     "申购 510050 1000"},
    {Page::CashSubscription, "现金认购", 9835, "委托请求已提交,委托编号:", "交易委托请求已提交",
     "认购 510881 1000"},
    {Page::StockSubscription, "换购", 9837, "委托请求已提交,委托编号:", "交易委托请求已提交",
     "换购 510881 600000"},
};

class EtfOrderEndsTest : public EtfPageFixture {
protected:
    void SetUp() override {
        ZkFundBusinessSupport::resetForTesting();
        EtfPageFixture::SetUp();
        if (HasFatalFailure()) return;
        // Enough of the basket and of the component for every order of a test.
        hold("600000", {{kOwnSeat, 40000}});
        hold("601398", {{kOwnSeat, 200 * 40}});
    }
    void TearDown() override {
        leave();
        server->faults().clearAll();
        server->counters().faults().clearAll();
        ZkFundBusinessSupport::resetForTesting();
        EtfPageFixture::TearDown();
    }

    static std::string function(const PageCase& p) { return "103/" + std::to_string(p.functionId); }

    // Shows the page of the case, ready for its order.
    void open(const PageCase& p) {
        page_ = p.page;
        switch (p.page) {
            case Page::Creation: {
                offer("1-21-13-1-3", "ETF");
                auto made = ZkTradeMainFuncEntrustEntity::entityByType(205);
                ASSERT_TRUE(made);
                etf_ = show<ZkEtfEntrustPage>(made->createComponent());
                ASSERT_TRUE(etf_);
                return;
            }
            case Page::CashSubscription:
            case Page::StockSubscription: {
                const bool cash = p.page == Page::CashSubscription;
                offer(cash ? "1-21-13-2-6" : "1-21-13-2-5", "ETF认购");
                auto made = ZkTradeMainFuncEntity::entityByType(cash ? 213 : 212);
                ASSERT_TRUE(made);
                purchase_ = show<ZkEtfPurchase>(made->createComponent());
                ASSERT_TRUE(purchase_);
                if (cash) {
                    ASSERT_TRUE(
                        pumpUntil([&] { return purchase_->availableLabel()->text() != "--"; }));
                }
                return;
            }
            case Page::CashRevoke: {
                offer("1-21-13-2-8", "ETF认购撤单");
                auto made = ZkTradeMainFuncQueryTableEntity::entityByType(215);
                ASSERT_TRUE(made);
                revoke_ = show<ZkEtfPurchaseRevokePage>(made->createComponent());
                ASSERT_TRUE(revoke_);
                return;
            }
        }
    }
    // The page goes, as the trade frame takes it away.
    void leave() {
        if (etf_) {
            etf_->componentDidDisappear();
            etf_->removeFromSuperview();
        }
        if (purchase_) {
            purchase_->componentDidDisappear();
            purchase_->removeFromSuperview();
        }
        if (revoke_) {
            revoke_->componentDidDisappear();
            revoke_->removeFromSuperview();
        }
        etf_.reset();
        purchase_.reset();
        revoke_.reset();
    }

    void type(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        field->setText("");
        driver->tap(field);
        driver->typeText(text);
        settle();
    }
    // Fills the form of the page as the user does, up to the press of its button.
    void fill() {
        switch (page_) {
            case Page::Creation:
                // The keyboard of the last typing goes first, as the user closes it.
                etf_->volumeField()->resignFirstResponder();
                driver->advance(1);
                driver->runUntilIdle();
                driver->tap(etf_->codeField());
                driver->typeText(kEtf);
                ASSERT_TRUE(pumpUntil([&] { return etf_->stockInfo().code() == kEtf; }));
                settle();
                type(etf_->volumeField(), "1000");
                return;
            case Page::CashSubscription:
            case Page::StockSubscription:
                purchase_->volumeField()->resignFirstResponder();
                driver->advance(1);
                driver->runUntilIdle();
                type(purchase_->offerCodeField(), kOffer);
                ASSERT_TRUE(pumpUntil(
                    [&] { return purchase_->offerNameLabel()->text() == "东岳红利ETF"; }));
                if (pf::PopoverController::visiblePopoverInWindow(*window))
                    pf::touchOutsidePopover(*driver);
                settle();
                if (page_ == Page::StockSubscription) {
                    type(purchase_->stockCodeField(), "600000");
                    ASSERT_TRUE(
                        pumpUntil([&] { return purchase_->availableLabel()->text() != "--"; }));
                }
                type(purchase_->volumeField(), "1000");
                return;
            case Page::CashRevoke: {
                // A subscription of its own to revoke, and the list showing it.
                const std::string no = subscribeCash();
                ASSERT_FALSE(no.empty());
                revoke_->refreshTableDate();
                ASSERT_TRUE(pumpUntil([&] {
                    const auto& data = revoke_->cellData();
                    if (!data || !data->at(1).count("entrust_no")) return false;
                    const auto& shown = data->at(1).at("entrust_no");
                    const auto at = std::find(shown.begin(), shown.end(), no);
                    if (at == shown.end()) return false;
                    rowToCancel_ = static_cast<int>(at - shown.begin()) + 1;
                    return true;
                }));
                return;
            }
        }
    }
    // The press of the page's order button (the row's "撤单" on the revoke list).
    void press() {
        switch (page_) {
            case Page::Creation:
                driver->tap(etf_->confirmButton());
                break;
            case Page::CashSubscription:
            case Page::StockSubscription:
                driver->tap(purchase_->confirmButton());
                break;
            case Page::CashRevoke: {
                auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
                revoke_->tradeTableView_button_clickedWithRow_andColumn(*revoke_->tableViewEx(),
                                                                        *button, rowToCancel_, 0);
                break;
            }
        }
        driver->runUntilIdle();
    }
    // Fills, presses and confirms: the order goes out.
    void place() {
        ASSERT_NO_FATAL_FAILURE(fill());
        press();
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_TRUE(confirm->title() == "交易确认" || confirm->title() == "委托确认" ||
                    confirm->message() == ZkEtfPurchaseRevokePage::kConfirmText)
            << confirm->title() << ": " << confirm->message();
        tapAlert(0);
    }
    // The next alert's message, which is then closed; "(no alert)" when none comes.
    std::string told(double seconds = 30) {
        auto alert = alertShown(seconds);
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
    // A second order goes out and is answered.
    void ordersAgain(const PageCase& p) {
        const size_t before = requestsOf(function(p)).size();
        ASSERT_NO_FATAL_FAILURE(place());
        const std::string notice = told();
        EXPECT_EQ(notice.rfind(p.accepted, 0), 0u) << notice;
        EXPECT_EQ(requestsOf(function(p)).size(), before + 1);
        EXPECT_TRUE(nothingMoreTold());
    }

    std::string subscribeCash() {
        auto packet = ZkEtfCashPurchasePacket::init();
        session()->usermodels()->setLoginInfoToPacket(*packet);
        packet->setStockCode(std::string(kOffer));
        packet->setExchangeType(std::string("1"));
        packet->setStockAccount(std::string(kShanghaiAccount));
        packet->setEtfcodeType(std::string("3"));
        packet->setEntrustAmount(std::string("1000.00"));
        auto listener = std::make_shared<zktest::NetRecorder>();
        ZkNetworkController::sendRequest_Delegate(ZkNetEvent::initWithPacketObject(packet.get()),
                                                  listener);
        if (!pumpUntil([&] { return !listener->events.empty(); })) return "";
        return ZkEtfCashPurchasePacket::initWithEvent(*listener->events[0])
            ->getEntrustNo()
            .value_or("");
    }
    Page page_ = Page::Creation;
    int rowToCancel_ = 1;  // the grid row of the subscription to revoke
    std::shared_ptr<ZkEtfEntrustPage> etf_;
    std::shared_ptr<ZkEtfPurchase> purchase_;
    std::shared_ptr<ZkEtfPurchaseRevokePage> revoke_;
};

// How an order ends, what the user is told of it, and whether the counter keeps it.
TEST_F(EtfOrderEndsTest, EveryEndOfAnOrderIsToldOnceAndThePageOrdersAgain) {
    enum class Fault {
        None,
        Rowless,
        BodyRefusal,
        EnvelopeRefusal,
        ServerTimeOut,
        Drop,
        Late,
        Closed
    };
    enum class Told { Accepted, AcceptedWithoutNumber, Refused, Unknown };
    struct Case {
        const char* what;
        Fault fault;
        Told told;
        const char* text;  // the refusal's text
    };
    const Case cases[] = {
        {"accepted", Fault::None, Told::Accepted, ""},
        {"accepted without a row", Fault::Rowless, Told::AcceptedWithoutNumber, ""},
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
                case Fault::Rowless:
                    ASSERT_NO_FATAL_FAILURE(zkordertest::answerWithoutARow(*server, 103, fn));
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
            const size_t before = requestsOf(function(p)).size();
            ASSERT_NO_FATAL_FAILURE(place());
            ASSERT_TRUE(pumpUntil([&] { return requestsOf(function(p)).size() == before + 1; }));
            // A closed connection leaves the order pending until its time-out.
            if (c.fault == Fault::Drop || c.fault == Fault::Late || c.fault == Fault::Closed)
                advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
            auto alert = alertShown();
            switch (c.told) {
                case Told::Accepted:
                    ASSERT_TRUE(alert);
                    EXPECT_EQ(alert->message().rfind(p.accepted, 0), 0u) << alert->message();
                    break;
                case Told::AcceptedWithoutNumber:
                    ASSERT_TRUE(alert);
                    EXPECT_EQ(alert->message(), p.submitted);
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
            EXPECT_EQ(requestsOf(function(p)).size(), before + 1) << "one order on the wire";
            EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
            const size_t framesTold = c.told == Told::Refused ? 0 : 1;
            EXPECT_EQ(frames.count(), framesTold) << "the trade frames told";
            server->faults().clear(103, fn);
            ASSERT_NO_FATAL_FAILURE(ordersAgain(p));
            EXPECT_EQ(frames.count(), framesTold + 1) << "the next order told too";
            leave();
        }
    }
}

// A press while an order is out sends nothing and says why; the order out is told once.
TEST_F(EtfOrderEndsTest, APressWhileAnOrderIsOutSaysSoAndSendsNothing) {
    for (const PageCase& p : kPages) {
        SCOPED_TRACE(p.name);
        ASSERT_NO_FATAL_FAILURE(open(p));
        server->faults().set(103, p.functionId, sim::Fault::hold().once());
        const size_t before = requestsOf(function(p)).size();
        ASSERT_NO_FATAL_FAILURE(place());
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(function(p)).size() == before + 1; }));
        press();
        EXPECT_EQ(told(), "委托正在处理中，请稍候");
        EXPECT_EQ(requestsOf(function(p)).size(), before + 1) << "one order on the wire";
        server->releaseHeld();
        const std::string notice = told();
        EXPECT_EQ(notice.rfind(p.accepted, 0), 0u) << notice;
        EXPECT_TRUE(nothingMoreTold());
        ASSERT_NO_FATAL_FAILURE(ordersAgain(p));
        leave();
    }
}

// The page goes while its order is out: the order's end is still told, once, by a notice that
// names it; shown again, the page orders again.
TEST_F(EtfOrderEndsTest, AnOrderOutWhenThePageGoesIsStillToldOnce) {
    struct Case {
        const char* what;
        bool answered;  // answered late, or never (the time-out)
    };
    for (const PageCase& p : kPages) {
        for (const Case& c : {Case{"answered", true}, Case{"never answered", false}}) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.what);
            ASSERT_NO_FATAL_FAILURE(open(p));
            server->faults().set(
                103, p.functionId,
                c.answered ? sim::Fault::hold().once() : sim::Fault::drop().once());
            const size_t before = requestsOf(function(p)).size();
            ASSERT_NO_FATAL_FAILURE(place());
            ASSERT_TRUE(pumpUntil([&] { return requestsOf(function(p)).size() == before + 1; }));
            leave();
            EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 1u);
            if (c.answered)
                server->releaseHeld();
            else
                advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
            auto alert = alertShown();
            ASSERT_TRUE(alert);
            if (c.answered) {
                EXPECT_NE(alert->message().find(std::string("\n") + p.accepted), std::string::npos)
                    << alert->message();
            } else {
                EXPECT_EQ(alert->title(), ZkNetworkController::kTimeOutTitle);
                EXPECT_NE(alert->message().find(ZkNetworkController::kTimeOutMessage),
                          std::string::npos);
            }
            EXPECT_EQ(alert->message().rfind(p.named, 0), 0u)
                << "the notice names the order: " << alert->message();
            tapAlert(0);
            EXPECT_TRUE(nothingMoreTold());
            EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
            ASSERT_NO_FATAL_FAILURE(open(p));
            ASSERT_NO_FATAL_FAILURE(ordersAgain(p));
            leave();
        }
    }
}

// An order refused because the trade session ended is told so over the login page, in an
// order's words, and changed nothing: the trade frames hear nothing. The user logs in again and
// the page orders again.
TEST_F(EtfOrderEndsTest, AnOrderAtAnEndedSessionIsToldInAnOrdersWords) {
    for (const PageCase& p : kPages) {
        SCOPED_TRACE(p.name);
        ASSERT_NO_FATAL_FAILURE(open(p));
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        server->counters().faults().set(103, p.functionId,
                                        {sim::CounterFault::Kind::SessionInvalid, 1});
        const size_t before = requestsOf(function(p)).size();
        ASSERT_NO_FATAL_FAILURE(place());
        std::shared_ptr<pf::AlertView> alert;
        ASSERT_TRUE(pumpUntil([&] {
            alert = pf::AlertView::visibleAlert();
            return alert && loginPage();
        }));
        EXPECT_EQ(alert->message(), "交易登录已失效，本次委托未提交，请重新登录后再委托");
        tapAlert(0);
        EXPECT_TRUE(nothingMoreTold());
        EXPECT_EQ(requestsOf(function(p)).size(), before + 1);
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
        EXPECT_EQ(frames.count(), 0u);
        leave();
        ASSERT_NO_FATAL_FAILURE(
            logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kAccount, true));
        ASSERT_NO_FATAL_FAILURE(open(p));
        ASSERT_NO_FATAL_FAILURE(ordersAgain(p));
        leave();
    }
}

}  // namespace
