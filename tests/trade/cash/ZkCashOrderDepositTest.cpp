// The scheduled withdrawals against the simulator: booking on an offered day, changing and
// cancelling the record whose button was pressed, the day always in the counter's own form.
#include <gtest/gtest.h>

#include "CashPageFixture.h"
#include "sim/server/Faults.h"
#include "trade/cash/ZkCashOrderDeposit.h"
#include "trade/frame/OrderOutcomeAlert.h"

namespace {

class ZkCashOrderDepositTest : public zkcashtest::CashPageFixture {
protected:
    std::shared_ptr<ZkCashOrderDeposit> readyPage() {
        signedAgreement();
        auto page = ZkCashOrderDeposit::createPage(pf::Value());
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return page->dateArray().size() == 5; }));
        return page;
    }
    // Opens the form with the button and confirms the amount in it.
    void submit(ZkCashOrderDeposit& page, const std::shared_ptr<pf::Button>& opener,
                const std::string& amount) {
        ASSERT_TRUE(opener);
        tap(opener);
        driver->advance(1);
        page.form()->cashRetainShareField()->setText(amount);
        tap(page.form()->confirmButton());
    }
    void book(ZkCashOrderDeposit& page, const std::string& amount) {
        submit(page, page.applyButton(), amount);
        EXPECT_EQ(takeAlert(), "预约成功!");
    }
    size_t bookings() {
        auto list = cashState()["reserved"];
        return list.is_array() ? list.size() : 0;
    }
    void refreshed(ZkCashOrderDeposit& page, size_t rows) {
        EXPECT_TRUE(pumpUntil([&] { return page.dataArray().size() == rows; }));
        // The form's pop-over fades out over the list first.
        driver->advance(1);
        driver->runUntilIdle();
    }
};

TEST_F(ZkCashOrderDepositTest, ABookingIsListedChangedAndCancelled) {
    recordAndPass(103, 28412);
    recordAndPass(103, 512);
    auto page = readyPage();
    const std::string day = page->dateArray().front();
    book(*page, "300");
    refreshed(*page, 1);
    ASSERT_EQ(page->dataArray()[0].validDate,
              day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6));
    EXPECT_EQ(page->source()[0], page->dataArray()[0].validDate + "  300.00");
    // The booked day is offered no more.
    EXPECT_TRUE(pumpUntil([&] { return page->dateArray().size() == 4; }));

    submit(*page, page->rowButton(0, "变更"), "450");
    EXPECT_EQ(takeAlert(), "更改成功!");
    ASSERT_EQ(requestsOf(103, 28412).size(), 1u);
    // The change writes the day as the list gave it, the cancel without its hyphens.
    EXPECT_EQ(zkcashtest::columnsOf(requestsOf(103, 28412)[0]),
              zkcashtest::loginThen({"stock_code", "valid_date", "reserve_balance"}));
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 28412)[0], "valid_date"),
              day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6));
    EXPECT_EQ(cashState()["reserved"][0]["reserve_balance"], 450000);

    // The list had its one row before the change too: its answer is known by the new amount, and
    // until it comes the page takes no other tap.
    refreshed(*page, 1);
    EXPECT_TRUE(pumpUntil([&] {
        return !page->source().empty() &&
               page->source()[0] == page->dataArray()[0].validDate + "  450.00";
    }));
    tap(page->rowButton(0, "取消"));
    EXPECT_EQ(cancelAlert(), "确定取消");
    EXPECT_TRUE(requestsOf(103, 512).empty());
    tap(page->rowButton(0, "取消"));
    EXPECT_EQ(confirmAlert(), "确定取消");
    EXPECT_EQ(takeAlert(), "取消成功!");
    ASSERT_EQ(requestsOf(103, 512).size(), 1u);
    EXPECT_EQ(zkcashtest::columnsOf(requestsOf(103, 512)[0]),
              zkcashtest::loginThen({"stock_code", "valid_date"}));
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 512)[0], "valid_date"), day);
    EXPECT_EQ(bookings(), 0u);
    EXPECT_TRUE(pumpUntil([&] { return page->dateArray().size() == 5; }));
}

TEST_F(ZkCashOrderDepositTest, TheCancelIsForThePressedRecordEvenAfterTheListRefreshed) {
    auto page = readyPage();
    book(*page, "100");
    refreshed(*page, 1);
    EXPECT_TRUE(pumpUntil([&] { return page->dateArray().size() == 4; }));
    book(*page, "200");
    refreshed(*page, 2);
    const std::string second = cashState()["reserved"][1]["valid_date"];
    tap(page->rowButton(1, "取消"));
    ASSERT_EQ(alertText(), "确定取消");
    // Meanwhile the first booking goes elsewhere and the list answers again.
    auto state = cashState();
    state["reserved"].erase(0);
    setCashState(state);
    page->sendRequestForTableList();
    refreshed(*page, 1);
    EXPECT_EQ(confirmAlert(), "确定取消");
    EXPECT_EQ(takeAlert(), "取消成功!");
    EXPECT_EQ(bookings(), 0u) << "the booking of " << second << " stayed";
}

TEST_F(ZkCashOrderDepositTest, TheAmountGoesAsEnteredAndOnlyTheCountersRefusalSaysNo) {
    recordAndPass(103, 511);
    recordAndPass(103, 28412);
    auto page = readyPage();
    const std::string day = page->dateArray().front();
    struct Case {
        const char* amount;
        const char* answer;
        size_t bookings;
    } cases[] = {{"", "预约金额不正确", 0}, {"0", "预约金额不正确", 0}, {"5.", "预约成功!", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        submit(*page, page->applyButton(), c.amount);
        EXPECT_EQ(takeAlert(), c.answer);
        EXPECT_TRUE(noAlert());
        ASSERT_FALSE(requestsOf(103, 511).empty());
        EXPECT_EQ(zkcashtest::columnsOf(requestsOf(103, 511).back()),
                  zkcashtest::loginThen({"stock_code", "reserve_balance", "valid_date"}));
        EXPECT_EQ(zkbanktest::column(requestsOf(103, 511).back(), "reserve_balance"), c.amount);
        EXPECT_EQ(zkbanktest::column(requestsOf(103, 511).back(), "valid_date"), day);
        EXPECT_EQ(bookings(), c.bookings);
    }
    refreshed(*page, 1);
    // A change with no amount goes too, and the booking keeps its amount.
    submit(*page, page->rowButton(0, "变更"), "");
    EXPECT_EQ(takeAlert(), "预约金额不正确");
    ASSERT_EQ(requestsOf(103, 28412).size(), 1u);
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 28412)[0], "reserve_balance"), "");
    EXPECT_EQ(cashState()["reserved"][0]["reserve_balance"], 5000);
}

// A cancel the counter refuses, or whose outcome is not known, asks the list and the days again:
// the booking may have moved on meanwhile. A refusal without a reason is told in the words of a
// cancel, never of a booking.
TEST_F(ZkCashOrderDepositTest, ACancelAsksTheListAgainAtEveryEndThatReachedTheCounter) {
    recordAndPass(103, 513);
    recordAndPass(103, 28413);
    auto cancel = server->registry().find(103, 512);
    ASSERT_TRUE(cancel);
    auto page = readyPage();
    book(*page, "100");
    refreshed(*page, 1);
    enum class Way { Refused, RefusedInTheEnvelope, RefusedWithoutAReason, NotKnown };
    struct Case {
        const char* what;
        Way way;
        const char* told;  // none: the alert of an outcome not known
        size_t bookings;   // afterwards: the counter took the cancel whose answer was lost
    } cases[] = {
        {"refused", Way::Refused, "柜台繁忙，请稍后再试", 1},
        {"refused in the envelope", Way::RefusedInTheEnvelope, "柜台系统忙，业务拒绝", 1},
        {"refused without a reason", Way::RefusedWithoutAReason, "预约取消失败", 1},
        {"not known", Way::NotKnown, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& faults = server->counters().faults();
        switch (c.way) {
            case Way::Refused:
                faults.set(103, 512, {sim::CounterFault::Kind::CounterError, 1});
                break;
            case Way::RefusedInTheEnvelope:
                faults.set(103, 512, {sim::CounterFault::Kind::EnvelopeError, 1});
                break;
            case Way::RefusedWithoutAReason:
                server->registry().on(103, 512, [](const sim::Request& r) {
                    return zkbanktest::tableAnswer(r, {{{"error_no", "-1"}, {"error_info", ""}}});
                });
                break;
            case Way::NotKnown:
                faults.set(103, 512, {sim::CounterFault::Kind::OrderTimeout, 1});
                break;
        }
        const size_t lists = requestsOf(103, 513).size();
        const size_t days = requestsOf(103, 28413).size();
        tap(page->rowButton(0, "取消"));
        EXPECT_EQ(confirmAlert(), "确定取消");
        if (c.told) {
            EXPECT_EQ(takeAlert(), c.told);
        } else {
            alertText();
            EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(pf::AlertView::visibleAlert()));
            takeAlert();
        }
        EXPECT_TRUE(noAlert()) << "told once";
        EXPECT_TRUE(pumpUntil([&] { return requestsOf(103, 513).size() > lists; }))
            << "the list asked again";
        EXPECT_TRUE(pumpUntil([&] { return requestsOf(103, 28413).size() > days; }))
            << "the days asked again";
        server->registry().on(103, 512, *cancel);
        EXPECT_EQ(bookings(), c.bookings);
        if (c.bookings) refreshed(*page, c.bookings);
    }
}

// A press of a row's cancel while another business of the page is out says so, and sends nothing.
TEST_F(ZkCashOrderDepositTest, ACancelPressedWhileABookingIsOutSaysSoAndSendsNothing) {
    recordAndPass(103, 512);
    recordAndPass(103, 28413);
    auto page = readyPage();
    const size_t days = requestsOf(103, 28413).size();
    book(*page, "100");
    refreshed(*page, 1);
    // The second booking takes a day still free: the days as they are after the first.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 28413).size() > days; }));
    settle(0.5);
    server->faults().set(103, 511, sim::Fault::hold().once());
    submit(*page, page->applyButton(), "200");
    settle(0.2);
    tap(page->rowButton(0, "取消"));
    EXPECT_EQ(takeAlert(), ZkCashOrderDeposit::kTextBusy);
    EXPECT_TRUE(noAlert()) << "no confirmation of the cancel";
    server->releaseHeld();
    EXPECT_EQ(takeAlert(), "预约成功!");
    EXPECT_TRUE(requestsOf(103, 512).empty());
}

TEST_F(ZkCashOrderDepositTest, AnEmptyListRefusalPutsTheApplyButtonOnTopWithoutAWord) {
    auto page = readyPage();
    book(*page, "100");
    refreshed(*page, 1);
    ASSERT_EQ(page->table()->frame().size.height, 44 + 90);
    ASSERT_EQ(page->applyButton()->frame().origin.y, 44 + 98);
    answer(103, 513, [](const sim::Request& r) {
        return zkbanktest::tableAnswer(r, {{{"error_no", "-501"}, {"error_info", "无预约记录"}}});
    });
    page->sendRequestForTableList();
    EXPECT_TRUE(pumpUntil([&] { return page->table()->frame().size.height == 0; }));
    EXPECT_EQ(page->applyButton()->frame().origin.y, 8);
    EXPECT_TRUE(noAlert());
}

}  // namespace
