#include "trade/margin/ZkMarginCreditPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/ZkNetworkController.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/margin/MarginOrderFixture.h"
#include "trade/margin/ZkMarginLoanPage.h"
#include "trade/session/ZkStockAccountModel.h"

namespace {

using namespace zkmargintest;

class MarginCreditPageTest : public MarginOrderTest {
protected:
    // Types the code as the user does and waits for the security, its price and its amount.
    void typeCode(ZkMarginOrderFormPage& page, const std::string& code) {
        driver->tap(page.codeField());
        driver->typeText(code);
        ASSERT_TRUE(pumpUntil([&] {
            return page.basicInfo() && page.basicInfo()->code() == code &&
                   !page.priceField()->text().empty() && page.availableLabel()->text() != "--";
        })) << "security, price and amount of "
            << code;
    }
    // Confirms the filled form and returns the order line the counter received.
    std::string confirmOrder(ZkMarginOrderFormPage& page, const std::string& function = "112/704") {
        const size_t before = requestsOf(function).size();
        driver->tap(page.confirmButton());
        auto confirm = alertTitled("交易确认");
        EXPECT_TRUE(confirm);
        if (!confirm) return {};
        EXPECT_EQ(confirm->tag(), ZkMarginOrderFormPage::kTagOrderConfirm);
        lastConfirmation = confirm->message();
        tapAlert(0);
        EXPECT_TRUE(pumpUntil([&] { return requestsOf(function).size() > before; }));
        return requestsOf(function).empty() ? std::string() : requestsOf(function).back();
    }
    std::string lastConfirmation;
};

// The columns each business writes: the financing buy asks 702 with its entrust type, the short
// sell asks 703 with neither entrust type nor entrust_prop; the orders carry the business's type
// and side, the market of the security and the account of that market.
TEST_F(MarginCreditPageTest, EachBusinessAsksAndOrdersWithItsOwnColumns) {
    hold(kCode, {{kOwnSeat, 1000}});
    const struct {
        bool buy;
        const char* query;
        const char* type;
        const char* bs;
    } cases[] = {{true, "112/702", "entrust_type=6", "entrust_bs=1"},
                 {false, "112/703", "entrust_type=7", "entrust_bs=2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        auto page = show(c.buy ? ZkMarginCreditPage::createMarginBuyPage()
                               : ZkMarginCreditPage::createMarginSellPage());
        EXPECT_EQ(page->confirmButton()->titleForState(pf::ControlStateNormal),
                  c.buy ? "买入" : "卖出");
        ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
        auto asked = requestsOf(c.query);
        ASSERT_FALSE(asked.empty());
        if (c.buy) {
            EXPECT_NE(asked.back().find("entrust_type=6"), std::string::npos) << asked.back();
        } else {
            EXPECT_EQ(asked.back().find("entrust_type"), std::string::npos) << asked.back();
            EXPECT_EQ(asked.back().find("entrust_prop"), std::string::npos) << asked.back();
        }
        EXPECT_EQ(page->optionField()->isHidden(), !c.buy) << "a short sell has no price type";
        typeInto(page->volumeField(), "100");
        const std::string order = confirmOrder(*page);
        for (const std::string& column :
             {std::string(c.type), std::string(c.bs), std::string("exchange_type=1"),
              "stock_account=" + std::string(kShanghaiAccount), std::string("entrust_prop=0")})
            EXPECT_NE(order.find(column), std::string::npos) << column << " in " << order;
        EXPECT_EQ(order.find("serial_no"), std::string::npos) << order;
        auto done = alertTitled("交易提示");
        ASSERT_TRUE(done);
        EXPECT_EQ(done->message().find("委托请求已提交，委托编号:"), 0u) << done->message();
        EXPECT_EQ(page->codeField()->text(), "") << "an accepted order clears the form";
        tapAlert(0);
    }
}

// What a credit order's confirmation shows is what the order carries: the account, the side, the
// security, the price or the price type and the quantity. A code typed since the security was
// taken, shortened on the keypad or another one still being looked up, names no security the
// confirmation could show: nothing is confirmed and nothing goes.
TEST_F(MarginCreditPageTest, TheOrderCarriesExactlyWhatItsConfirmationShowed) {
    hold(kCode, {{kOwnSeat, 1000}});
    using Page = ZkMarginCreditPage;
    const struct {
        const char* name;
        bool buy;
        std::function<void(Page&)> then;
        const char* refusal;
    } cases[] = {
        {"financing buy", true, nullptr, nullptr},
        {"short sell", false, nullptr, nullptr},
        {"market price", true,
         [&](Page& page) {
             page.showOptionSelector();
             choose(*page.pickerView(), 1);
         },
         nullptr},
        {"code shortened on the keypad", true,
         [&](Page& page) {
             // The quantity scrolled the form; the code is brought back into sight first, as a
             // finger would.
             page.formView()->scrollRectToVisible_animated(page.codeField()->frame(), false);
             driver->tap(page.codeField());
             page.keyDelPressed();
         },
         Page::kTextNoSuchCode},
        {"another code still looked up", true,
         [&](Page& page) {
             server->faults().set(104, 217, sim::Fault::drop());
             typeInto(page.codeField(), "600016");
         },
         Page::kTextNoSuchCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = show(c.buy ? Page::createMarginBuyPage() : Page::createMarginSellPage());
        ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
        typeInto(page->volumeField(), "100");
        if (c.then) {
            ASSERT_NO_FATAL_FAILURE(c.then(*page));
        }
        const size_t before = requestsOf("112/704").size();
        if (c.refusal) {
            driver->tap(page->confirmButton());
            auto refused = alertShown();
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->message(), c.refusal);
            tapAlert(0);
            settle();
            EXPECT_EQ(requestsOf("112/704").size(), before) << "nothing goes";
        } else {
            const std::string order = confirmOrder(*page);
            EXPECT_EQ(zkordertest::differences(lastConfirmation, order, creditOrderLines(*page)),
                      "")
                << lastConfirmation << "\n"
                << order;
            ASSERT_TRUE(alertShown());
            tapAlert(0);
        }
        server->faults().clear(104, 217);
    }
}

// A market-price type of the security's exchange goes as entrust_prop with the price "1", in the
// amount query and in the order; the price field reads "市价" and takes no typing.
TEST_F(MarginCreditPageTest, AMarketPriceTypeOfTheExchangeTravelsAsEntrustPropWithPriceOne) {
    auto page = show(ZkMarginCreditPage::createMarginBuyPage());
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
    ASSERT_EQ(page->optionArray().size(), 3u) << "Shanghai offers three price types";
    EXPECT_EQ(page->optionArray()[1]->key(), "R");
    page->showOptionSelector();
    settle();
    ASSERT_EQ(page->pickerView()->choiceGroupArray().at(0)->itemArray().size(), 3u);
    const size_t asked = requestsOf("112/702").size();
    ASSERT_NO_FATAL_FAILURE(choose(*page->pickerView(), 1));
    EXPECT_EQ(page->priceField()->text(), "市价");
    EXPECT_FALSE(page->priceField()->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("112/702").size() > asked; }));
    EXPECT_NE(requestsOf("112/702").back().find("entrust_prop=R"), std::string::npos);
    EXPECT_NE(requestsOf("112/702").back().find("entrust_price=1,"), std::string::npos);
    typeInto(page->volumeField(), "100");
    const std::string order = confirmOrder(*page);
    EXPECT_NE(lastConfirmation.find("委托类型:2.最优五档即时成交剩余转限价"), std::string::npos)
        << lastConfirmation;
    EXPECT_NE(order.find("entrust_prop=R"), std::string::npos) << order;
    EXPECT_NE(order.find("entrust_price=1,"), std::string::npos) << order;
}

// Only an answer that nothing calls a failure reads as accepted: an envelope error with an
// empty body and a refusal in the body both show the failure, and a lost account answer gives
// the confirm button back on the manual clock.
TEST_F(MarginCreditPageTest, AnswersFailByTheEnvelopeOrTheBodyAndATimeOutGivesTheButtonBack) {
    auto page = show(ZkMarginCreditPage::createMarginBuyPage());
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
    const auto counter = server->registry().find(112, 704);
    ASSERT_TRUE(counter);
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* shown;
    } cases[] = {
        {"envelope",
         [&] {
             server->registry().on(112, 704, [](const sim::Request&) {
                 return sim::Answer::envelopeError(-61, "信用委托失败");
             });
         },
         "信用委托失败"},
        {"body",
         [&] {
             // More than the financing quota allows: the counter refuses in the body.
             server->registry().on(112, 704, *counter);
         },
         "融资额度不足"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        if (page->priceField()->text().empty()) {
            ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
        }
        typeInto(page->volumeField(), std::string(c.name) == "body" ? "90000000" : "100");
        confirmOrder(*page);
        std::shared_ptr<pf::AlertView> answer;
        ASSERT_TRUE(pumpUntil([&] {
            answer = pf::AlertView::visibleAlert();
            return answer != nullptr;
        }));
        EXPECT_NE(answer->message().find(c.shown), std::string::npos) << answer->message();
        EXPECT_EQ(answer->message().find("已提交"), std::string::npos) << "not taken for accepted";
        EXPECT_EQ(page->codeField()->text(), kCode) << "a refused order keeps the form";
        tapAlert(0);
    }

    session()->usermodels()->setAllStockAccountReq(false);
    server->faults().set(112, 407, sim::Fault::drop());
    page->resetValues();
    EXPECT_FALSE(page->confirmButton()->isEnabled()) << "the accounts are asked";
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    ASSERT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }))
        << "the time-out gives the button back";
    EXPECT_TRUE(alertShown()) << "with the failure shown";
    server->faults().clear(112, 407);
}

// A failed buyable query with its errors shown alerts once and resets the form; an order whose
// answer never comes is reported as unknown, never as placed.
TEST_F(MarginCreditPageTest, AFailedAmountAlertsOnceAndALostOrderIsReportedUnknown) {
    const auto counter = server->registry().find(112, 702);
    ASSERT_TRUE(counter);
    server->registry().on(112, 702, [](const sim::Request&) {
        return sim::Answer::envelopeError(-1, "融资可买查询失败");
    });
    auto page = show(ZkMarginCreditPage::createMarginBuyPage());
    driver->tap(page->codeField());
    driver->typeText(kCode);
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "融资可买查询失败");
    EXPECT_EQ(page->availableLabel()->text(), "--");
    EXPECT_EQ(page->lastErrorID(), ZkMarginOrderFormPage::kSenderAvailableBuy);
    EXPECT_EQ(page->codeField()->text(), "") << "the form is reset";
    tapAlert(0);
    EXPECT_EQ(page->lastErrorID(), 0);

    server->registry().on(112, 702, *counter);
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
    typeInto(page->volumeField(), "100");
    server->faults().set(112, 704, sim::Fault::drop());
    confirmOrder(*page);
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    auto lost = alertTitled(ZkNetworkController::kTimeOutTitle);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->message(), ZkNetworkController::kTimeOutMessage);
    server->faults().clear(112, 704);
}

// The order goes to the market of the security: a shareholder account of another market, picked
// by the user, is refused before anything reaches the counter.
TEST_F(MarginCreditPageTest, AnAccountOfAnotherMarketThanTheSecurityIsRefused) {
    auto page = show(ZkMarginCreditPage::createMarginBuyPage());
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
    size_t shenzhen = page->accountArray().size();
    for (size_t i = 0; i < page->accountArray().size(); ++i)
        if (page->accountArray()[i]->exchangeType().value_or("") == "2") shenzhen = i;
    ASSERT_LT(shenzhen, page->accountArray().size());
    // The account field opens the account list rather than taking typing.
    driver->tap(page->accountField());
    settle();
    EXPECT_EQ(page->pickerView()->caption(), "选择股东账号");
    ASSERT_NO_FATAL_FAILURE(choose(*page->pickerView(), shenzhen));
    EXPECT_EQ(page->accountModel(), page->accountArray()[shenzhen]);
    typeInto(page->volumeField(), "100");
    driver->tap(page->confirmButton());
    ASSERT_TRUE(alertTitled("交易确认"));
    tapAlert(0);
    auto refusal = alertShown();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message(), ZkMarginOrderFormPage::kTextOtherMarketAccount);
    settle();
    EXPECT_TRUE(requestsOf("112/704").empty()) << "nothing reaches the counter";
}

}  // namespace
