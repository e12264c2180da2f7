// The repurchase operation table, its pop-up and the request service against the simulator:
// each operation on a contract, with the text of the operation performed, and the cash-product
// agreement's edit; the trade frames hear of every operation that may have changed the account.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "support/MessageRecorder.h"
#include "trade/cash/CashPageFixture.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/packets/ZkBondRepurchasePackets.h"
#include "trade/repo/OrderEndRows.h"
#include "trade/repo/ZkBJhgTableView.h"
#include "trade/repo/ZkTradeNetReqSupport.h"

namespace {

class ZkBJhgTableViewTest : public zkcashtest::CashPageFixture {
protected:
    void SetUp() override {
        CashPageFixture::SetUp();
        if (HasFatalFailure()) return;
        ZkTradeNetReqSupport::resetForTesting();
        ASSERT_NO_FATAL_FAILURE(loadShareholders());
        anchor = pf::Button::buttonWithType(pf::ButtonType::Custom);
        anchor->setFrame({600, 300, 60, 28});
        host->addSubview(anchor);
    }
    void TearDown() override {
        ZkTradeNetReqSupport::resetForTesting();
        CashPageFixture::TearDown();
    }
    // An order through the counter, as the order page sends it.
    void placeOrder(const std::string& code, const std::string& amount) {
        auto packet = ZkBjhgCommitPacket::init();
        session()->usermodels()->setLoginInfoToPacket(*packet);
        packet->setStockAccount(session()->usermodels()->stockAccountWithExchangeType("1"));
        packet->setExchangeType(std::string("1"));
        packet->setStockCode(code);
        packet->setEntrustBalance(amount);
        packet->setPostponeFlag(std::string("0"));
        auto answer = roundTrip(*packet);
        ASSERT_TRUE(answer);
        ZkTradePacket read(*answer);
        ASSERT_FALSE(read.isFailure()) << read.getErrorInfo();
    }
    std::shared_ptr<ZkBJhgTableView> table(int64_t functionId, const char* businessType,
                                           size_t rows) {
        pf::Value::Dictionary params;
        params["subSysNo"] = pf::Value(int64_t{103});
        params["functionId"] = pf::Value(functionId);
        params["showDateFlag"] = pf::Value(int64_t{0});
        params["business_type"] = pf::Value(businessType);
        auto view = ZkBJhgTableView::initPageWithParams_params({}, params);
        display(view);
        EXPECT_TRUE(pumpUntil([&] { return view->buttonShowFlags().size() == rows; }));
        return view;
    }
    // Presses the operation button of a data row (1 the first).
    void press(ZkBJhgTableView& view, int row) {
        view.tradeTableView_button_clickedWithRow_andColumn(*view.tableViewEx(), *anchor, row, 0);
        driver->runUntilIdle();
    }
    std::string contract(size_t i, const char* key) {
        return repoContracts()[i][key].get<std::string>();
    }
    std::shared_ptr<pf::Button> anchor;
};

TEST_F(ZkBJhgTableViewTest, AnOrderIsListedAndCancelledFromItsPopUp) {
    ASSERT_NO_FATAL_FAILURE(placeOrder("207001", "2000"));
    auto view = table(7720, "4", 1);
    EXPECT_EQ(view->buttonShowFlags(), (std::vector<std::string>{"9"}));
    press(*view, 1);
    auto pop = view->popView();
    ASSERT_TRUE(pop);
    ASSERT_TRUE(pop->buttonWithTag(866));
    EXPECT_TRUE(pop->buttonWithTag(866)->isEnabled());
    EXPECT_TRUE(pop->buttonWithTag(863)->isEnabled());
    EXPECT_FALSE(pop->buttonWithTag(864)->isEnabled());
    pop->onButtonPressed(866);
    EXPECT_EQ(confirmAlert(), "您确定要撤单么");
    const std::string accepted = confirmAlert();
    EXPECT_EQ(accepted.rfind("撤单请求已提交, 委托编号:", 0), 0u) << accepted;
    EXPECT_EQ(contract(0, "status"), "cancelled");
    // The acknowledged success asks the table again: the cancelled order has no button now.
    EXPECT_TRUE(
        pumpUntil([&] { return view->buttonShowFlags() == std::vector<std::string>{"0"}; }));
}

TEST_F(ZkBJhgTableViewTest, AReservationItsWithdrawalAndAnEarlyRepurchaseEachSayWhatTheyDid) {
    ASSERT_NO_FATAL_FAILURE(placeOrder("207001", "3000"));
    auto reservable = table(28351, "3", 1);
    press(*reservable, 1);
    auto pop = reservable->popView();
    ASSERT_TRUE(pop);
    pop->onButtonPressed(870);
    // The product wants a day: the date step comes instead of the confirmation.
    ASSERT_TRUE(
        pumpUntil([&] { return pop->viewWithTag(ZkBjhgOperatePopView::kDateStepTag) != nullptr; }));
    ASSERT_TRUE(pop->datePicker()->setDate("20270315"));
    pop->confirmBjhgDate(870);
    EXPECT_EQ(confirmAlert(), "您确定要预约么");
    const std::string reserved = confirmAlert();
    EXPECT_EQ(reserved.rfind("预约购回请求已提交, 委托编号:", 0), 0u) << reserved;
    EXPECT_EQ(contract(0, "pre_date"), "20270315");
    // The acknowledged success asks again, and nothing is left to reserve.
    EXPECT_EQ(takeAlert(), "没有记录！");
    hide(reservable);

    auto reservations = table(28352, "5", 1);
    press(*reservations, 1);
    EXPECT_EQ(confirmAlert(), "您确定要撤销么");
    EXPECT_EQ(confirmAlert(), "取消预约成功");
    EXPECT_EQ(contract(0, "pre_date"), "");
    EXPECT_EQ(reservations->sendParams().count("qrp_pre_type"), 0u);
    EXPECT_EQ(takeAlert(), "没有记录！");
    hide(reservations);

    auto early = table(7721, "1", 1);
    press(*early, 1);
    EXPECT_EQ(confirmAlert(), "您确定要立即购回么");
    EXPECT_EQ(confirmAlert(), "立即购回成功");
    EXPECT_EQ(contract(0, "status"), "repurchased");
}

TEST_F(ZkBJhgTableViewTest, ARenewalAsksItsDateAndATerminationSaysItEndedTheRenewal) {
    ASSERT_NO_FATAL_FAILURE(placeOrder("207001", "1000"));
    auto renewals = table(7727, "2", 1);
    press(*renewals, 1);
    auto pop = renewals->popView();
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->buttonWithTag(863)->isEnabled());
    EXPECT_FALSE(pop->buttonWithTag(864)->isEnabled());
    pop->onButtonPressed(863);
    ASSERT_TRUE(
        pumpUntil([&] { return pop->viewWithTag(ZkBjhgOperatePopView::kDateStepTag) != nullptr; }));
    ASSERT_TRUE(pop->datePicker()->setDate("20270401"));
    pop->confirmBjhgDate(863);
    EXPECT_EQ(confirmAlert(), "您确定要续约么");
    EXPECT_EQ(confirmAlert(), "续约展期成功!");
    EXPECT_EQ(contract(0, "postpone_flag"), "1");
    EXPECT_EQ(contract(0, "end_date"), "20270401");

    // Renewed, the contract may now end its renewal: a new press, a new pop-up.
    ASSERT_TRUE(pumpUntil([&] {
        const auto& data = renewals->cellData();
        if (!data || !data->at(1).count("can_postpone_flag")) return false;
        const auto& flags = data->at(1).at("can_postpone_flag");
        return !flags.empty() && flags.front() == "32";
    }));
    press(*renewals, 1);
    auto again = renewals->popView();
    ASSERT_TRUE(again);
    ASSERT_NE(again, pop);
    EXPECT_EQ(again->params().count("qrp_change_type"), 0u);
    ASSERT_TRUE(again->buttonWithTag(864)->isEnabled());
    again->onButtonPressed(864);
    EXPECT_EQ(confirmAlert(), "您确定要终止么");
    EXPECT_EQ(confirmAlert(), "取消展期成功!");
    EXPECT_EQ(contract(0, "postpone_flag"), "0");
}

TEST_F(ZkBJhgTableViewTest, AnUnansweredDateCheckGivesUpWithinFiveSecondsAndPressesGoOn) {
    ASSERT_NO_FATAL_FAILURE(placeOrder("207001", "1000"));
    recordAndPass(103, 7706);
    auto renewals = table(7727, "2", 1);
    press(*renewals, 1);
    auto pop = renewals->popView();
    ASSERT_TRUE(pop);

    // A renewal up to a day that the counter refuses.
    pop->onButtonPressed(863);
    ASSERT_TRUE(
        pumpUntil([&] { return pop->viewWithTag(ZkBjhgOperatePopView::kDateStepTag) != nullptr; }));
    ASSERT_TRUE(pop->datePicker()->setDate("20270401"));
    server->counters().faults().set(103, 7706, {sim::CounterFault::Kind::CounterError, 1});
    pop->confirmBjhgDate(863);
    EXPECT_EQ(confirmAlert(), "您确定要续约么");
    EXPECT_EQ(takeAlert(), "柜台繁忙，请稍后再试");
    ASSERT_EQ(requestsOf(103, 7706).size(), 1u);
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 7706)[0], "end_date"), "20270401");

    // "变更" whose date check gets no answer: the pop-up answers other presses meanwhile, and the
    // check gives up after 4 to 5 seconds with the plain confirmation.
    server->faults().set(103, 7700, sim::Fault::drop());
    pop->onButtonPressed(865);
    pop->onButtonPressed(864);
    EXPECT_EQ(cancelAlert(), "您确定要终止么");
    driver->advance(3.95);
    EXPECT_TRUE(noAlert()) << "gave up before 4 seconds";
    driver->advance(1.1);
    EXPECT_EQ(confirmAlert(), "您确定要变更么");
    server->faults().clear(103, 7700);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 7706).size() == 2; }));
    const sim::Request change = requestsOf(103, 7706)[1];
    EXPECT_EQ(zkbanktest::column(change, "qrp_change_type"), "2");
    EXPECT_NE(zkbanktest::column(change, "end_date"), "20270401")
        << "the refused renewal's day went with the change";
    takeAlert();
}

TEST_F(ZkBJhgTableViewTest, ARefusedOperationShowsTheCountersTextAndNoSuccess) {
    ASSERT_NO_FATAL_FAILURE(placeOrder("207014", "1000"));
    auto early = table(7721, "1", 1);
    server->counters().faults().set(103, 7704, {sim::CounterFault::Kind::CounterError, 1});
    press(*early, 1);
    confirmAlert();
    EXPECT_EQ(takeAlert(), "柜台繁忙，请稍后再试");
    EXPECT_TRUE(noAlert());
    EXPECT_EQ(contract(0, "status"), "active");
}

// A second operation while one is out is told to wait and goes nowhere; the first one's end is
// told, and the next operation goes again.
TEST_F(ZkBJhgTableViewTest, ASecondOperationWhileOneIsOutIsToldToWait) {
    recordAndPass(103, 7704);
    ASSERT_NO_FATAL_FAILURE(placeOrder("207014", "1000"));
    ASSERT_NO_FATAL_FAILURE(placeOrder("207014", "1000"));
    auto early = table(7721, "1", 2);
    server->faults().set(103, 7704, sim::Fault::hold());
    const size_t sent = requestsOf(103, 7704).size();
    press(*early, 1);
    EXPECT_EQ(confirmAlert(), "您确定要立即购回么");
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 7704).size() == sent + 1; }));
    press(*early, 1);
    EXPECT_EQ(confirmAlert(), "您确定要立即购回么");
    EXPECT_EQ(alertText(), ZkTradeNetReqSupport::kOperation.texts.busy);
    takeAlert();
    settle();
    EXPECT_EQ(requestsOf(103, 7704).size(), sent + 1) << "the second went nowhere";
    server->faults().clear(103, 7704);
    server->releaseHeld();
    EXPECT_EQ(alertText(), "立即购回成功");
    takeAlert();
    settle();
    while (pf::AlertView::visibleAlert()) takeAlert();
    press(*early, 1);
    EXPECT_EQ(confirmAlert(), "您确定要立即购回么");
    EXPECT_TRUE(pumpUntil([&] { return requestsOf(103, 7704).size() == sent + 2; }))
        << "the next operation goes";
    settle();
    pf::AlertView::discardAllForTesting();
    hide(early);
}

// An operation on a repurchase contract: the list it is pressed in and how it reads when done.
struct Operation {
    const char* name;
    int32_t function;
    int64_t listFunction;
    const char* businessType;
    const char* confirmation;
    // The accepted text, or how it starts when it names a number.
    const char* accepted;
    // The bit of a listed row's flag that says the operation can take it; 0: any row.
    int rowBit;
    int popUpButton;  // 0: the row's button sends it at once
};

const Operation kOperations[] = {
    {"early repurchase", 7704, 7721, "1", "您确定要立即购回么", "立即购回成功", 0, 0},
    {"cancel", 7703, 7720, "4", "您确定要撤单么", "撤单请求已提交, 委托编号:", 8, 866},
};

class OperationEndsTest : public ZkBJhgTableViewTest, public ::testing::WithParamInterface<size_t> {
protected:
    const Operation& op() const { return kOperations[GetParam()]; }
    size_t listed() {
        const std::string fn = "103/" + std::to_string(op().listFunction) + " ";
        size_t n = 0;
        for (const auto& line : requestLog.all())
            if (line.find(fn) != std::string::npos) ++n;
        return n;
    }
    // A new order for the operation to take, the table that lists it, and the operation pressed
    // and confirmed: it is then on the wire.
    std::shared_ptr<ZkBJhgTableView> pressOnANewOrder() {
        placeOrder("207014", "1000");
        size_t rows = 0;
        for (const auto& c : repoContracts())
            if (op().function == 7703 || c["status"] == "active") ++rows;
        auto view = table(op().listFunction, op().businessType, rows);
        int row = 1;
        if (op().rowBit) {
            const auto flags = view->buttonShowFlags();
            auto it = std::find_if(flags.begin(), flags.end(), [&](const std::string& flag) {
                return (std::atoi(flag.c_str()) & op().rowBit) != 0;
            });
            EXPECT_NE(it, flags.end()) << "no row to take";
            row = static_cast<int>(it - flags.begin()) + 1;
        }
        const size_t sent = requestsOf(103, op().function).size();
        press(*view, row);
        if (op().popUpButton) {
            auto pop = view->popView();
            EXPECT_TRUE(pop);
            if (pop) pop->onButtonPressed(op().popUpButton);
        }
        EXPECT_EQ(confirmAlert(), op().confirmation);
        EXPECT_TRUE(pumpUntil([&] { return requestsOf(103, op().function).size() == sent + 1; }));
        return view;
    }
    bool saysAccepted(const std::string& text) const { return text.rfind(op().accepted, 0) == 0; }
};

// Every end of an operation is told once: done, the counter's text of a refusal, or, when its
// answer names no outcome (it may still have been done), the unknown outcome with the table
// asked again.
TEST_P(OperationEndsTest, EveryEndIsToldOnce) {
    using zkorderends::Wire;
    recordAndPass(103, op().function);
    for (const auto& row : zkorderends::kRows) {
        SCOPED_TRACE(row.name);
        zkorderends::arm(*server, row.wire, 103, op().function);
        const size_t sent = requestsOf(103, op().function).size();
        // Message 4005: the trade frames' balance bars ask again.
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        auto view = pressOnANewOrder();
        if (HasFatalFailure()) return;
        const size_t sentNow = requestsOf(103, op().function).size();
        const size_t before = listed();
        if (zkorderends::waitsForTheTimeOut(row.wire)) {
            EXPECT_TRUE(noAlert()) << "nothing before the time-out";
            advanceAnswered(*driver, zkorderends::kPastTheTimeOut);
        }
        alertText();
        auto end = pf::AlertView::visibleAlert();
        ASSERT_TRUE(end);
        const std::string title = end->title(), message = end->message();
        takeAlert();
        if (row.wire == Wire::LateAfterTimeOut) server->releaseHeld();
        settle();
        zkorderends::dismissLostQueries();
        if (row.wire == Wire::Answered) {
            EXPECT_TRUE(saysAccepted(message)) << message;
        } else if (zkorderends::outcomeUnknown(row.wire)) {
            EXPECT_EQ(title, zkorderends::unknownTitle());
            EXPECT_EQ(message, zkorderends::unknownMessage());
            if (!zkorderends::connectionGone(row.wire)) {
                EXPECT_TRUE(pumpUntil([&] { return listed() > before; }))
                    << "the table is asked again";
            }
        } else {
            EXPECT_EQ(message, zkorderends::refusal(row.wire));
            // The contract may have moved on at the counter.
            EXPECT_TRUE(pumpUntil([&] { return listed() > before; }))
                << "the table is asked again after a refusal";
        }
        // The table asked again may say it has nothing left to show.
        while (pf::AlertView::visibleAlert() &&
               pf::AlertView::visibleAlert()->message() == "没有记录！")
            takeAlert();
        EXPECT_TRUE(noAlert()) << "told once";
        EXPECT_EQ(sentNow, sent + 1);
        EXPECT_EQ(requestsOf(103, op().function).size(), sent + 1);
        const bool refused = row.wire == Wire::RefusedInBody || row.wire == Wire::RefusedInEnvelope;
        EXPECT_EQ(frames.count(), refused ? 0u : 1u) << "the trade frames told";
        pf::AlertView::discardAllForTesting();
        hide(view);
    }
}

// An operation refused because the trade session ended says, once and in its own words, that it
// was not made.
TEST_P(OperationEndsTest, TheEndedSessionSaysTheOperationWasNotPlaced) {
    recordAndPass(103, op().function);
    server->counters().faults().set(103, op().function,
                                    {sim::CounterFault::Kind::SessionInvalid, 1});
    auto view = pressOnANewOrder();
    if (HasFatalFailure()) return;
    // In the operation's words: a cancel says the cancel was not made, and the order stands.
    EXPECT_EQ(takeAlert(), op().function == 7703
                               ? std::string(zkorder::kCancelTexts.sessionEnded)
                               : std::string(ZkTradeNetReqSupport::kOperation.texts.sessionEnded));
    settle(0.5);
    while (pf::AlertView::visibleAlert() &&
           pf::AlertView::visibleAlert()->message() == "没有记录！")
        takeAlert();
    EXPECT_TRUE(noAlert()) << "told once";
    pf::AlertView::discardAllForTesting();
    hide(view);
}

// An operation still out when its table leaves is told by a notice that names it; the next
// table's operation waits for it, and goes once it is told.
TEST_P(OperationEndsTest, AnOperationOutWhenItsTableLeavesIsStillTold) {
    recordAndPass(103, op().function);
    server->faults().set(103, op().function, sim::Fault::hold().once());
    auto view = pressOnANewOrder();
    if (HasFatalFailure()) return;
    hide(view);
    EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 1u) << "the operation is not forgotten";
    server->releaseHeld();
    const std::string told = takeAlert();
    EXPECT_EQ(told.rfind(std::string(op().function == 7703 ? "撤单" : "立即购回") + " 207014\n", 0),
              0u)
        << told;
    EXPECT_TRUE(saysAccepted(told.substr(told.find('\n') + 1))) << told;
    settle(0.5);
    EXPECT_TRUE(noAlert()) << "told once";
    EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);

    auto again = pressOnANewOrder();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(saysAccepted(takeAlert())) << "the next operation goes";
    pf::AlertView::discardAllForTesting();
    hide(again);
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationEndsTest,
                         ::testing::Range(size_t{0}, std::size(kOperations)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = kOperations[info.param].name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(ZkBJhgTableViewTest, OverlappingDateChecksEachGetTheirOwnAnswer) {
    auto service = ZkTradeNetReqSupport::sharedManager();
    auto owner = std::make_shared<int>(0);
    std::optional<bool> first, second, gone;
    service->showApptermDateInput({{"stock_code", "207001"}, {"exchange_type", "1"}}, owner,
                                  [&](bool ask) { first = ask; });
    service->showApptermDateInput({{"stock_code", "207014"}, {"exchange_type", "1"}}, owner,
                                  [&](bool ask) { second = ask; });
    {
        auto shortLived = std::make_shared<int>(0);
        service->showApptermDateInput({{"stock_code", "207001"}, {"exchange_type", "1"}},
                                      shortLived, [&](bool ask) { gone = ask; });
    }
    ASSERT_TRUE(pumpUntil([&] { return first && second; }));
    settle(0.2);
    EXPECT_TRUE(*first);
    EXPECT_FALSE(*second);
    EXPECT_FALSE(gone) << "an answer reached an owner that was gone";
}

TEST_F(ZkBJhgTableViewTest, TheAgreementEditSendsTheRowsOwnStatusAndTheAmount) {
    signedAgreement("1", "20270131");
    auto view = table(7470, "6", 1);
    press(*view, 1);
    auto pop = view->popView();
    ASSERT_TRUE(pop);
    pop->onButtonPressed(800);
    EXPECT_EQ(pop->statusField()->text(), "暂停");
    pop->retainField()->setText("300");
    pop->modifyBtnPress();
    EXPECT_EQ(confirmAlert(), "产品代码:970001\r产品名称:天天现金宝\r保留金额:300\r产品状态:暂停");
    EXPECT_EQ(confirmAlert(), "修改成功!");
    EXPECT_EQ(cashState()["retained"], 300000);
    EXPECT_EQ(cashState()["contract"]["ofcash_status"], "1");
}

}  // namespace
