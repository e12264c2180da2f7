#include "trade/etf/ZkEtfEntrustPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/ZkNetworkController.h"
#include "platform/ui/Keyboard.h"
#include "sim/fixture/Etf.h"
#include "sim/server/Faults.h"
#include "trade/etf/EtfPageFixture.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkTradeMainFuncEntrustEntity.h"

namespace {

using namespace zketftest;

constexpr const char* kEtf = "510050";
// The code of the fund in its offer, subscribed to on the 认购 page.
constexpr const char* kOffer = "510881";

class EtfEntrustPageTest : public EtfPageFixture {
protected:
    void TearDown() override {
        if (etf) etf->componentDidDisappear();
        etf.reset();
        EtfPageFixture::TearDown();
    }
    // The page of the menu entry (204 认购, 205 申购, 206 赎回), displayed.
    std::shared_ptr<ZkEtfEntrustPage> etfPage(int32_t entity) {
        offer(entity == 204 ? "1-21-13-1-2" : entity == 205 ? "1-21-13-1-3" : "1-21-13-1-4", "ETF");
        auto made = ZkTradeMainFuncEntrustEntity::entityByType(entity);
        if (!made) return nullptr;
        etf = show<ZkEtfEntrustPage>(made->createComponent());
        return etf;
    }
    // Types the code as the user does and waits for the security to be taken.
    void typeEtf(const std::string& code) {
        driver->tap(etf->codeField());
        driver->typeText(code);
        ASSERT_TRUE(pumpUntil([&] { return etf->stockInfo().code() == code; })) << code;
        settle();
    }
    // Types the volume and confirms; the confirmation shown, or none with the message it got.
    std::shared_ptr<pf::AlertView> confirmation(const std::string& volume,
                                                std::string* otherwise = nullptr) {
        etf->volumeField()->setText("");
        driver->tap(etf->volumeField());
        driver->typeText(volume);
        driver->tap(etf->confirmButton());
        auto confirm = alertShown();
        if (confirm && confirm->title() == "交易确认") return confirm;
        const std::string message = nextMessage();
        if (otherwise) *otherwise = message;
        return nullptr;
    }
    // Types the volume, confirms, and answers the confirmation with 确定; the notice then shown.
    std::string order(const std::string& volume) {
        std::string message;
        if (!confirmation(volume, &message)) return message;
        tapAlert(0);
        return nextMessage();
    }

    std::shared_ptr<ZkEtfEntrustPage> etf;
};

TEST_F(EtfEntrustPageTest, OneUnitIsCreatedFromTheBasketAndRedeemedBackIntoIt) {
    hold("600000", {{kOwnSeat, 100}});
    hold("601398", {{kOwnSeat, 200}});
    const int64_t before = moneyOfTheCounter();
    ASSERT_TRUE(etfPage(205));
    EXPECT_EQ(etf->confirmButton()->titleForState(pf::ControlStateNormal), "申购");
    EXPECT_EQ(etf->codeHint()->text(), "申购代码");
    typeEtf(kEtf);
    EXPECT_EQ(etf->nameLabel()->text(), "上证五十ETF");
    EXPECT_EQ(etf->accountField()->text().find('-') != std::string::npos, true);
    const std::string notice = order("1000");
    EXPECT_EQ(notice.rfind(ZkEtfEntrustPage::kTextSubmitted, 0), 0u) << notice;
    EXPECT_NE(notice.find("委托编号:"), std::string::npos) << notice;
    EXPECT_EQ(heldOf("600000").first, 0);
    EXPECT_EQ(heldOf("601398").first, 0);
    EXPECT_EQ(heldOf(kEtf).first, 1000);
    EXPECT_EQ(moneyOfTheCounter(), before - sim::etfByCode(kEtf)->cashComponent);
    auto sent = requestsOf("103/7709");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("entrust_amount=1000"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("entrust_balance=1000"), std::string::npos)
        << "a creation carries its volume as the amount too: " << sent[0];

    // Created today, the units may be redeemed from the next trading day.
    etf->componentDidDisappear();
    etf->removeFromSuperview();
    ASSERT_TRUE(etfPage(206));
    typeEtf(kEtf);
    ASSERT_TRUE(pumpUntil([&] { return etf->availableLabel()->text() == "0"; }))
        << etf->availableLabel()->text();
    EXPECT_EQ(etf->availableHint()->text(), "可赎份额");
    {
        std::lock_guard lock(server->counters().mutex());
        for (auto& p : server->counters().state().byFundAccount(kAccount).second->positions)
            if (p.code == kEtf) p.boughtDate = 20000101;
    }
    etf->componentDidDisappear();
    etf->removeFromSuperview();
    ASSERT_TRUE(etfPage(206));
    typeEtf(kEtf);
    ASSERT_TRUE(pumpUntil([&] { return etf->availableLabel()->text() == "1000"; }))
        << etf->availableLabel()->text();
    EXPECT_EQ(order("1000").rfind(ZkEtfEntrustPage::kTextSubmitted, 0), 0u);
    EXPECT_EQ(heldOf(kEtf).first, 0);
    EXPECT_EQ(heldOf("600000").first, 100);
    EXPECT_EQ(heldOf("601398").first, 200);
    EXPECT_EQ(moneyOfTheCounter(), before);
}

TEST_F(EtfEntrustPageTest, ARefusalInEitherFormShowsTheCountersTextNotASubmission) {
    for (bool inEnvelope : {false, true}) {
        SCOPED_TRACE(inEnvelope ? "in the envelope" : "in the body");
        server->counters().setRefusalsInEnvelope(inEnvelope);
        ASSERT_TRUE(etfPage(205));
        typeEtf(kEtf);
        const std::string notice = order("1000");
        EXPECT_NE(notice.find("成份股600000可用数量不足"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("已提交"), std::string::npos) << notice;
        etf->componentDidDisappear();
        etf->removeFromSuperview();
    }
    server->counters().setRefusalsInEnvelope(false);
    EXPECT_EQ(heldOf(kEtf).first, 0);
}

TEST_F(EtfEntrustPageTest, TheFormTakesWholeVolumesOnlyAndChecksWithItsTexts) {
    struct Case {
        int32_t entity;
        const char* code;
        const char* typed;    // typed key by key
        const char* shown;    // what the field then holds
        const char* message;  // the check's message, or the confirmation's last line
    };
    const Case cases[] = {
        {206, "", "100", "100", "请输入代码!"},
        {204, kOffer, "0", "0", "金额不能为0或空，请确认并重新输入！"},
        {205, kEtf, "", "", "数量不能为0或空，请确认并重新输入！"},
        // Redemption takes no fraction of a share: the dot is refused as it is typed.
        {206, kEtf, "12.5", "125", "委托数量:125"},
        {204, kOffer, "5000", "5000", "认购金额:5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entity) + "/" + c.typed);
        ASSERT_TRUE(etfPage(c.entity));
        if (*c.code) {
            ASSERT_NO_FATAL_FAILURE(typeEtf(c.code));
        }
        driver->tap(etf->volumeField());
        driver->typeText(c.typed);
        EXPECT_EQ(etf->volumeField()->text(), c.shown);
        driver->tap(etf->confirmButton());
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        const std::string message = alert->message();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        tapAlert(alert->numberOfButtons() - 1);
        settle();
        etf->componentDidDisappear();
        etf->removeFromSuperview();
    }
    // A pasted fraction is no number of shares either.
    ASSERT_TRUE(etfPage(206));
    ASSERT_NO_FATAL_FAILURE(typeEtf(kEtf));
    etf->volumeField()->setText("12.5");
    driver->tap(etf->confirmButton());
    EXPECT_EQ(nextMessage(), "委托数量中包含非法字符，请重新输入");
    EXPECT_TRUE(requestsOf("103/7710").empty());
}

// The device keyboard that comes up for the volume leaves the form's buttons uncovered, so the
// order can be confirmed at once; confirming closes the keyboard and the form comes back down.
TEST_F(EtfEntrustPageTest, TheConfirmButtonStaysAboveTheKeyboardWhileTheVolumeIsTyped) {
    ASSERT_TRUE(etfPage(205));
    // Where the trade frame shows its pages: the detail area starts 116 points down the window.
    const pf::Point parent = etf->superview()->convertPoint_toView({0, 0}, nullptr);
    pf::Rect frame = ZkTradeFuncPageMaker::detailFrame();
    frame.origin.y = 116 - parent.y;
    etf->setFrame(frame);
    window->layoutIfNeeded();
    typeEtf(kEtf);
    driver->tap(etf->volumeField());
    driver->typeText("1000");
    settle();
    auto keyboard = pf::Keyboard::shared();
    ASSERT_TRUE(keyboard->isVisible());
    // The keyboard the field asked for, where it stands.
    const double keyboardTop = keyboard->convertRect_toView(keyboard->bounds(), nullptr).y();
    for (const pf::View* view : {static_cast<const pf::View*>(etf->volumeField().get()),
                                 static_cast<const pf::View*>(etf->confirmButton().get())}) {
        const pf::Rect inWindow = view->convertRect_toView(view->bounds(), nullptr);
        EXPECT_LE(inWindow.maxY(), keyboardTop) << view->className();
        EXPECT_GE(inWindow.y(), 0) << view->className();
    }
    driver->tap(etf->confirmButton());
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "交易确认");
    settle();
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(etf->backgroundView()->contentOffset().y, 0);
    tapAlert(1);
}

// The subscription of a fund in its offer: its code is listed without an exchange, so the ETF
// information names the fund and its exchange; the order goes at price 1 for the amount, on the
// offer's exchange, and the counter holds the money.
TEST_F(EtfEntrustPageTest, AnOfferIsFoundThroughTheEtfInformationAndSubscribedAtPriceOne) {
    const int64_t before = moneyOfTheCounter(true);
    ASSERT_TRUE(etfPage(204));
    EXPECT_EQ(etf->volumeHint()->text(), "认购金额");
    ASSERT_NO_FATAL_FAILURE(typeEtf(kOffer));
    EXPECT_EQ(etf->nameLabel()->text(), "东岳红利ETF");
    EXPECT_EQ(etf->stockInfo().exchangeType(), "1");
    ASSERT_FALSE(requestsOf("103/6304").empty());
    EXPECT_NE(requestsOf("103/6304").back().find(std::string("stock_code=") + kOffer),
              std::string::npos);
    auto confirm = confirmation("5000");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->message(), std::string("股东账户:") + kShanghaiAccount +
                                      "\r操作类别:认购\r股票代码:510881\r股票名称:东岳红利ETF"
                                      "\r认购金额:5000");
    tapAlert(0);
    const std::string notice = nextMessage();
    EXPECT_EQ(notice.rfind(std::string(ZkEtfEntrustPage::kTextSubmitted) + "委托编号:", 0), 0u)
        << notice;
    const auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(column(sent[0], "stock_code"), kOffer);
    EXPECT_EQ(column(sent[0], "exchange_type"), "1");
    EXPECT_EQ(column(sent[0], "stock_account"), kShanghaiAccount);
    EXPECT_EQ(column(sent[0], "entrust_price"), "1");
    EXPECT_EQ(column(sent[0], "entrust_amount"), "5000");
    EXPECT_EQ(moneyOfTheCounter(true), before + 5000 * 1000);
}

// A code that no lookup found names no security: nothing is confirmed and nothing is sent, on
// every kind of the page, also when the code was changed after a security had been found.
TEST_F(EtfEntrustPageTest, ACodeThatWasNeverFoundIsRefusedBeforeAnyConfirmation) {
    struct Case {
        int32_t entity;
        const char* function;
        const char* found;  // found first, then the code is typed over; "" for none
        const char* typed;
    };
    const Case cases[] = {
        {204, "103/302", "", "519999"},
        {205, "103/7709", "", "519999"},
        {206, "103/7710", kEtf, "510300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        ASSERT_TRUE(etfPage(c.entity));
        if (*c.found) {
            ASSERT_NO_FATAL_FAILURE(typeEtf(c.found));
        }
        etf->codeField()->setText(c.typed);
        std::string message;
        EXPECT_FALSE(confirmation("1000", &message)) << "a confirmation was shown";
        EXPECT_EQ(message, ZkEtfEntrustPage::kTextNoSuchCode);
        settle();
        EXPECT_TRUE(requestsOf(c.function).empty());
        etf->componentDidDisappear();
        etf->removeFromSuperview();
    }
}

// Whatever the form comes to hold while the confirmation is up, the order carries the account,
// code and volume the confirmation showed; a second press meanwhile shows no second one.
TEST_F(EtfEntrustPageTest, TheOrderCarriesWhatItsConfirmationShowed) {
    struct Case {
        int32_t entity;
        const char* code;
        const char* function;
    };
    for (const Case& c :
         {Case{204, kOffer, "103/302"}, Case{205, kEtf, "103/7709"}, Case{206, kEtf, "103/7710"}}) {
        SCOPED_TRACE(c.entity);
        ASSERT_TRUE(etfPage(c.entity));
        ASSERT_NO_FATAL_FAILURE(typeEtf(c.code));
        auto confirm = confirmation("3000");
        ASSERT_TRUE(confirm);
        const std::string shown = confirm->message();
        etf->codeField()->setText("510300");
        etf->volumeField()->setText("9000");
        etf->accountField()->setText("深圳-0123456789");
        // The alert keeps touches off the page; a press that comes anyway shows nothing.
        etf->_submit();
        EXPECT_EQ(pf::AlertView::queuedCount(), 0u) << "one confirmation at a time";
        tapAlert(0);
        // The order reaches the simulator in its own time on a loaded machine.
        ASSERT_TRUE(pumpUntil([&] { return !requestsOf(c.function).empty(); }));
        settle();
        const auto sent = requestsOf(c.function);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(column(sent[0], "stock_code"), c.code);
        EXPECT_EQ(column(sent[0], "entrust_amount"), "3000");
        EXPECT_EQ(column(sent[0], "stock_account"), kShanghaiAccount);
        EXPECT_EQ(column(sent[0], "exchange_type"), "1");
        EXPECT_NE(shown.find(std::string("股票代码:") + c.code), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::string("股东账户:") + kShanghaiAccount), std::string::npos);
        EXPECT_NE(shown.find(":3000"), std::string::npos) << shown;
        pf::AlertView::discardAllForTesting();
        etf->componentDidDisappear();
        etf->removeFromSuperview();
    }
}

// An order whose answer never comes may still stand at the counter: the user is told that its
// outcome is not known, and the positions and the funds are asked again, never a plain failure.
TEST_F(EtfEntrustPageTest, AnOrderWithoutAnAnswerIsReportedAsUnknownAndAskedAgain) {
    const int64_t before = moneyOfTheCounter(true);
    ASSERT_TRUE(etfPage(204));
    ASSERT_NO_FATAL_FAILURE(typeEtf(kOffer));
    settle();
    server->faults().set(103, 302, sim::Fault::drop());
    ASSERT_TRUE(confirmation("5000"));
    tapAlert(0);
    settle();
    const size_t positions = requestsOf("103/403").size();
    const size_t funds = requestsOf("103/405").size();
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(alertShown()));
    tapAlert(0);
    settle();
    // Asked as the alert goes, each in its own time.
    EXPECT_TRUE(pumpUntil([&] { return requestsOf("103/403").size() > positions; }))
        << "the positions are asked again";
    EXPECT_TRUE(pumpUntil([&] { return requestsOf("103/405").size() > funds; }))
        << "the funds are asked again";
    EXPECT_TRUE(etf->codeField()->text().empty());
    EXPECT_EQ(moneyOfTheCounter(true), before + 5000 * 1000) << "the order stands";
    server->faults().clear(103, 302);
}

}  // namespace
