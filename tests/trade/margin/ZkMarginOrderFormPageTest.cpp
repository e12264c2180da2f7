#include "trade/margin/ZkMarginOrderFormPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

#include "net/ZkNetworkController.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/collateral/ZkMarginDirectStockPage.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/margin/MarginOrderFixture.h"
#include "trade/margin/ZkMarginCreditPage.h"
#include "trade/margin/ZkMarginLoanPage.h"

namespace {

using namespace zkmargintest;

// Every page built on the credit order form, each with the function its orders go as.
struct FormPage {
    const char* name;
    std::function<std::shared_ptr<ZkMarginOrderFormPage>()> make;
    int32_t function;
};

const FormPage kPages[] = {
    {"融资买入", [] { return ZkMarginCreditPage::createMarginBuyPage(); }, 704},
    {"融券卖出", [] { return ZkMarginCreditPage::createMarginSellPage(); }, 704},
    {"卖券还款", [] { return ZkMarginLoanPage::createMarginSellPage(); }, 704},
    {"买券还券", [] { return ZkMarginLoanPage::createMarginBuyPage(); }, 704},
    {"直接还券", [] { return ZkMarginDirectStockPage::createPage(); }, 708},
};

class MarginOrderFormPageTest : public MarginOrderTest {
protected:
    void TearDown() override {
        server->releaseHeld();
        server->faults().clearAll();
        server->counters().faults().clearAll();
        MarginOrderTest::TearDown();
    }
    static std::string log(int32_t function) { return "112/" + std::to_string(function); }

    // Debts for every business to settle and shares to sell and return: a financing buy and a
    // short sell that deal at once, and shares held on the credit account.
    void openDebts() {
        hold(kCode, {{kOwnSeat, 100000}});
        for (const auto& [make, price, volume] :
             {std::tuple{&ZkMarginCreditPage::createMarginBuyPage, quoteOf(kCode).limitUp, "3000"},
              std::tuple{&ZkMarginCreditPage::createMarginSellPage, quoteOf(kCode).limitDown,
                         "4000"}}) {
            auto page = show(make());
            ASSERT_NO_FATAL_FAILURE(fill(*page));
            typeInto(page->priceField(), money(price));
            typeInto(page->volumeField(), volume);
            driver->tap(page->confirmButton());
            ASSERT_TRUE(alertTitled("交易确认"));
            tapAlert(0);
            auto done = alertTitled("交易提示");
            ASSERT_TRUE(done);
            tapAlert(0);
            leave(page);
        }
        ASSERT_TRUE(pumpUntil([&] { return debtOf("fin") > 0 && debtOf("slo") >= 4000; }))
            << debtOf("fin") << " " << debtOf("slo");
    }
    // Types the code as the user does and waits for the security and its amount; the quantity.
    void fill(ZkMarginOrderFormPage& page, const std::string& volume = "") {
        scrollTo(page.codeField());
        window->layoutIfNeeded();
        driver->tap(page.codeField());
        page.codeField()->setText("");
        driver->typeText(kCode);
        ASSERT_TRUE(pumpUntil([&] {
            return page.basicInfo() && page.basicInfo()->code() == kCode &&
                   page.availableLabel()->text() != "--";
        })) << "security and amount";
        if (!volume.empty()) typeInto(page.volumeField(), volume);
    }
    // Presses for the order and takes its confirmation; the order's line on the wire.
    std::string confirmOrder(ZkMarginOrderFormPage& page, int32_t function) {
        const size_t before = requestsOf(log(function)).size();
        driver->tap(page.confirmButton());
        if (!alertTitled("交易确认")) {
            ADD_FAILURE() << "no confirmation";
            return {};
        }
        tapAlert(0);
        if (!pumpUntil([&] { return requestsOf(log(function)).size() == before + 1; })) {
            ADD_FAILURE() << "no order went";
            return {};
        }
        return requestsOf(log(function)).back();
    }
    void expectAccepted(const std::string& shown) {
        EXPECT_EQ(shown.rfind(zkorder::kTextSubmittedNo, 0), 0u) << shown;
    }
    // The next alert: its title and message, dismissed.
    std::pair<std::string, std::string> told() {
        auto alert = alertShown();
        if (!alert) return {};
        std::pair<std::string, std::string> out{alert->title(), alert->message()};
        tapAlert(0);
        return out;
    }
    void leave(const std::shared_ptr<ZkMarginOrderFormPage>& page) {
        page->componentDidDisappear();
        page->removeFromSuperview();
        shown.erase(std::remove(shown.begin(), shown.end(), page), shown.end());
    }
};

// The form is taller than its box on the pages with a price: its return takes the focus to the
// quantity, which brings the quantity and its fraction buttons into sight. The direct return has
// no price, and its quantity and fractions show at once.
TEST_F(MarginOrderFormPageTest, TheQuantityTakingTheFocusBringsItsFractionButtonsIntoSight) {
    for (const FormPage& p : kPages) {
        SCOPED_TRACE(p.name);
        auto page = show(p.make());
        const auto& form = page->formView();
        auto inSight = [&](const pf::View& view) {
            const pf::Rect box = form->convertRect_toView(form->bounds(), nullptr);
            const pf::Rect r = view.superview()->convertRect_toView(view.frame(), nullptr);
            return r.minY() >= box.minY() && r.maxY() <= box.maxY();
        };
        if (page->priceField()->isHidden()) {
            driver->tap(page->volumeField());
        } else {
            EXPECT_FALSE(inSight(*page->volumeField())) << "as the form opens";
            driver->tap(page->priceField());
            // The page's own keypad's return key.
            std::shared_ptr<pf::View> enter;
            for (const auto& key : driver->findByIdentifier("entrust-enter")) {
                bool shown = key->isDescendantOfView(page.get());
                for (const pf::View* v = key.get(); v && shown; v = v->superview().get())
                    shown = !v->isHidden();
                if (shown) enter = key;
            }
            ASSERT_TRUE(enter);
            driver->tap(enter);
        }
        window->layoutIfNeeded();
        EXPECT_TRUE(page->volumeField()->isEditing());
        EXPECT_TRUE(inSight(*page->volumeField()));
        for (int tag : {2, 3, 4, 1}) EXPECT_TRUE(inSight(*page->fractionButton(tag))) << tag;
        leave(page);
    }
}

// Every end of an order on every form page is told once, as the page tells it: the number of an
// accepted order, the counter's text of a refused one, and "outcome unknown" for a server
// time-out, a lost answer, one that comes after the time-out, or a closed connection, with the
// form cleared. A refusal keeps the whole form, quantity included, for a corrected order. One
// order goes on the wire for each confirmation, and afterwards the page orders again and hears
// the answer.
TEST_F(MarginOrderFormPageTest, EveryEndOfAnOrderIsToldOnceAndThePageOrdersAgain) {
    static constexpr const char* kClosed = "connection closed";
    ASSERT_NO_FATAL_FAILURE(openDebts());
    using Kind = sim::CounterFault::Kind;
    enum class Told { Accepted, Refused, Unknown };
    struct End {
        const char* name;
        std::function<void(int32_t function)> arrange;
        bool timesOut;  // the client's own time-out ends it
        bool late;      // its answer comes after the time-out
        Told told;
        const char* text;  // a refusal's text
    };
    const End ends[] = {
        {"accepted", nullptr, false, false, Told::Accepted, nullptr},
        {"refused in the body",
         [&](int32_t fn) {
             server->counters().faults().set(112, fn, {Kind::CounterError, 1});
         },
         false, false, Told::Refused, "柜台繁忙，请稍后再试"},
        {"refused in the envelope",
         [&](int32_t fn) {
             server->counters().faults().set(112, fn, {Kind::EnvelopeError, 1});
         },
         false, false, Told::Refused, "柜台系统忙，业务拒绝"},
        {"server time-out",
         [&](int32_t fn) {
             server->counters().faults().set(112, fn, {Kind::OrderTimeout, 1});
         },
         false, false, Told::Unknown, nullptr},
        {"client time-out",
         [&](int32_t fn) { server->faults().set(112, fn, sim::Fault::drop().once()); }, true, false,
         Told::Unknown, nullptr},
        {"late answer",
         [&](int32_t fn) { server->faults().set(112, fn, sim::Fault::hold().once()); }, true, true,
         Told::Unknown, nullptr},
        // A connection the server closes tells the waiting order at once.
        {kClosed, [&](int32_t fn) { server->faults().set(112, fn, sim::Fault::close().once()); },
         false, false, Told::Unknown, nullptr},
    };
    for (const FormPage& p : kPages) {
        for (const End& e : ends) {
            // The trade connection stays down once closed: the last page closes it.
            const bool closes = e.name == kClosed;
            if (closes && &p != &kPages[std::size(kPages) - 1]) continue;
            SCOPED_TRACE(std::string(p.name) + ": " + e.name);
            auto page = show(p.make());
            ASSERT_NO_FATAL_FAILURE(fill(*page, "100"));
            if (e.arrange) e.arrange(p.function);
            const size_t before = requestsOf(log(p.function)).size();
            ASSERT_FALSE(confirmOrder(*page, p.function).empty());
            if (e.timesOut) {
                EXPECT_TRUE(page->orderUnderWay());
                advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
            }
            const auto [title, message] = told();
            switch (e.told) {
                case Told::Accepted:
                    EXPECT_EQ(title, "交易提示");
                    expectAccepted(message);
                    EXPECT_EQ(page->codeField()->text(), "") << "the form is reset";
                    break;
                case Told::Refused:
                    EXPECT_EQ(message, e.text);
                    EXPECT_EQ(page->codeField()->text(), kCode) << "kept for a corrected order";
                    EXPECT_EQ(page->volumeField()->text(), "100") << "the quantity with it";
                    break;
                case Told::Unknown:
                    EXPECT_EQ(title, ZkNetworkController::kTimeOutTitle);
                    EXPECT_EQ(message, ZkNetworkController::kTimeOutMessage);
                    EXPECT_EQ(page->volumeField()->text(), "") << "a retry is a new order";
                    EXPECT_EQ(page->codeField()->text(), "") << "typed anew, all of it";
                    break;
            }
            EXPECT_FALSE(page->orderUnderWay());
            EXPECT_EQ(requestsOf(log(p.function)).size(), before + 1) << "one order on the wire";
            if (e.late) server->releaseHeld();
            if (closes) {
                leave(page);
                continue;
            }

            // The page orders again; a late answer, come first on the same connection, tells
            // nothing more.
            server->faults().clearAll();
            server->counters().faults().clearAll();
            if (page->codeField()->text().empty()) {
                ASSERT_NO_FATAL_FAILURE(fill(*page));
            }
            typeInto(page->volumeField(), "100");
            ASSERT_FALSE(confirmOrder(*page, p.function).empty());
            const auto [againTitle, again] = told();
            EXPECT_EQ(againTitle, "交易提示");
            expectAccepted(again);
            settle();
            EXPECT_FALSE(pf::AlertView::visibleAlert()) << "every end told once";
            EXPECT_EQ(requestsOf(log(p.function)).size(), before + 2);
            leave(page);
        }
    }
}

// A second press while an order is out is told to wait and sends nothing; the order's answer is
// then told once and the page orders again.
TEST_F(MarginOrderFormPageTest, APressWhileAnOrderIsOutIsToldToWait) {
    ASSERT_NO_FATAL_FAILURE(openDebts());
    for (const FormPage& p : kPages) {
        SCOPED_TRACE(p.name);
        auto page = show(p.make());
        ASSERT_NO_FATAL_FAILURE(fill(*page, "100"));
        server->faults().set(112, p.function, sim::Fault::hold().once());
        const size_t before = requestsOf(log(p.function)).size();
        ASSERT_FALSE(confirmOrder(*page, p.function).empty());
        typeInto(page->volumeField(), "200");
        ASSERT_NO_FATAL_FAILURE(
            expectToldToWait([&] { driver->tap(page->confirmButton()); }, zkorder::kTextBusy));
        settle();
        EXPECT_EQ(requestsOf(log(p.function)).size(), before + 1) << "one order on the wire";
        server->releaseHeld();
        const auto [title, message] = told();
        EXPECT_EQ(title, "交易提示");
        expectAccepted(message);
        settle();
        EXPECT_FALSE(pf::AlertView::visibleAlert()) << "told once";
        ASSERT_NO_FATAL_FAILURE(fill(*page, "100"));
        ASSERT_FALSE(confirmOrder(*page, p.function).empty());
        expectAccepted(told().second);
        leave(page);
    }
}

// An order whose page left while it was out is still told, once, by a notice naming it; the page
// shown again orders as before.
TEST_F(MarginOrderFormPageTest, AnOrderOutWhenThePageLeavesIsToldByANoticeNamingIt) {
    ASSERT_NO_FATAL_FAILURE(openDebts());
    for (const FormPage& p : kPages) {
        SCOPED_TRACE(p.name);
        auto page = show(p.make());
        ASSERT_NO_FATAL_FAILURE(fill(*page, "100"));
        server->faults().set(112, p.function, sim::Fault::hold().once());
        const size_t out = zkorder::OrderDesk::ordersOutForTesting();
        ASSERT_FALSE(confirmOrder(*page, p.function).empty());
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), out + 1);
        page->componentDidDisappear();
        server->releaseHeld();
        const std::string notice = told().second;
        const std::string title = std::string(p.name) + " " + kCode + " 100股\n";
        EXPECT_EQ(notice.rfind(title + zkorder::kTextSubmittedNo, 0), 0u) << notice;
        settle();
        EXPECT_FALSE(pf::AlertView::visibleAlert()) << "told once";
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), out);

        page->componentDidDisplay();
        page->resetButtonPressed();
        ASSERT_NO_FATAL_FAILURE(fill(*page, "100"));
        ASSERT_FALSE(confirmOrder(*page, p.function).empty());
        expectAccepted(told().second);
        leave(page);
    }
}

// A repayment or a return naming a chosen contract, with none chosen, is refused before its
// confirmation: it would otherwise go as an automatic one.
TEST_F(MarginOrderFormPageTest, AChosenContractKindWithoutAContractIsRefusedBeforeConfirming) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginLoanPage::kKeyPayBackWay, "1,1,1,1");
    ASSERT_NO_FATAL_FAILURE(openDebts());
    for (const FormPage& p : kPages) {
        auto page = p.make();
        auto loan = std::dynamic_pointer_cast<ZkMarginLoanPage>(page);
        if (!loan) continue;
        SCOPED_TRACE(p.name);
        show(page);
        ASSERT_EQ(loan->kindArray().size(), 2u);
        loan->showKindPicker();
        ASSERT_NO_FATAL_FAILURE(choose(*loan->pickerView(), 1));
        ASSERT_NO_FATAL_FAILURE(fill(*page, "100"));
        EXPECT_EQ(loan->contractField()->text(), "");
        const size_t before = requestsOf(log(p.function)).size();
        driver->tap(page->confirmButton());
        auto refused = alertShown();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message(), ZkMarginLoanPage::kTextNoContract);
        tapAlert(0);
        settle();
        EXPECT_FALSE(pf::AlertView::visibleAlert()) << "no confirmation";
        EXPECT_EQ(requestsOf(log(p.function)).size(), before) << "nothing goes";
        leave(page);
    }
    ZkConfigration::removeRtMemoryWithKey(ZkMarginLoanPage::kKeyPayBackWay);
}

}  // namespace
