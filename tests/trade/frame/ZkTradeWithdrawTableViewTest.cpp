// The cancel tables against the simulator's counters: an open order shows with its "撤单" button
// in the locked "操作" column, cancelling it through the button and its confirmation releases the
// counter's freeze with the row's own shareholder account, the table asks again and 4005 goes
// out, an answer that never comes unblocks the screen with the failure, and a tap's columns do
// not outlive its cancel.
#include "trade/frame/ZkTradeWithdrawTableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "support/ScopedManualClock.h"
#include "trade/frame/CancelTables.h"
#include "trade/frame/TradeTableFixture.h"

namespace {

constexpr const char* kAccount = "310001001";

// Counts the messages it is given. SetUp registers it for 4005 alone, so the count is the number
// of times that message was sent.
class Recorder : public ZkMessageHandleDelegate {
public:
    bool handleMessage(const std::shared_ptr<ZkMessage>&) override {
        ++count;
        return true;
    }
    int count = 0;
};

class WithdrawTableTest : public zktest::TradeTableFixture {
protected:
    void SetUp() override {
        TradeTableFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before going on with a fixture that is half built.
        if (HasFatalFailure()) return;
        pf::AlertView::discardAllForTesting();
        ZkMessageCenter::registerListener_withEvent(changes, 4005);
    }
    void TearDown() override {
        // The table goes before the base fixture tears down what it works with. It is null in a
        // test that never opened one or stopped earlier.
        if (table) {
            table->componentDidDisappear();
            table->removeFromSuperview();
            table.reset();
        }
        TradeTableFixture::TearDown();
    }
    // An open buy on the account's main Shanghai shareholder account, at the day's lower limit so
    // that it stays open.
    int64_t placeOpenOrder() {
        return zktest::placeRestingBuy(server->counters(), kAccount).entrustNo;
    }
    sim::Order orderOf(int64_t no) {
        // The counters' state is read under its mutex. The order is returned as a copy, so the
        // caller can look at it after the lock is gone. The number must belong to an existing
        // order, since the lookup is dereferenced unchecked.
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kAccount);
        return *account->order(no);
    }
    // The test asks for this after the second account was added, so it relies on the lookup for
    // exchange "1" still giving the first account.
    std::string mainShanghaiAccount() {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kAccount);
        return account->shareholder("1")->stockAccount;
    }
    // A second Shanghai shareholder account, which the session then takes for the exchange.
    void addSecondShanghaiAccount() {
        {
            // The lock ends with this inner block. The wait further down needs the counter to
            // answer, so it must not hold the counters' state meanwhile.
            std::lock_guard lock(server->counters().mutex());
            auto [customer, account] = server->counters().state().byFundAccount(kAccount);
            account->shareholders.push_back({"1", "A99999999", "21099", false, "0"});
        }
        auto model = session()->usermodels();
        // The accounts known from the login are dropped first, so that the wait below ends with
        // the new answer and not with the old list.
        model->clearStockAccouts();
        session()->sendStockAccountRequest();
        ASSERT_TRUE(pumpUntil([&] { return model->allStockAccountReq(); }));
        ASSERT_EQ(model->stockAccountWithExchangeType(std::string("1")), "A99999999");
    }
    void openStockCancelTable() {
        table = zktest::showCancelTable("ZkTradeWithdrawTableView", 103, 401,
                                        {{"action_in", pf::Value(std::string("1"))}}, *root->view(),
                                        *window);
        ASSERT_TRUE(table);
        // Waits for at least one data row, so an open order has to be placed before the table is
        // opened.
        ASSERT_TRUE(pumpUntil([&] { return rowsShown() >= 1; }));
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    size_t rowsShown() const {
        const auto& rows = table->tableViewEx()->dataArray();
        // Row 0 is the header and does not count. The test for empty matters because 0 - 1 in
        // size_t would wrap to a huge number.
        return rows.empty() ? 0 : rows.size() - 1;
    }
    size_t queriesSent() {
        size_t n = 0;
        // The spaces around the route keep longer numbers from matching. The comparison gives 0 or
        // 1, so adding it counts the lines.
        for (const auto& line : requests.all()) n += line.find(" 103/401 ") != std::string::npos;
        return n;
    }
    std::shared_ptr<ZkGridButton> cancelButton() {
        auto buttons = driver->findByClass("ZkGridButton");
        for (const auto& view : buttons) {
            auto b = std::dynamic_pointer_cast<ZkGridButton>(view);
            // Row 1 is the first data row under the header. Hidden or disabled buttons are passed
            // over, as a user could not press them.
            if (b && !b->isHidden() && b->isEnabled() && b->row() == 1) return b;
        }
        return nullptr;
    }
    void confirm(const std::string& button) {
        // The alert may come only after an answer from the counter, so it is awaited before its
        // button is looked up by text.
        ASSERT_TRUE(pumpUntil([&] { return pf::AlertView::visibleAlert() != nullptr; }));
        driver->tap(driver->theByText(button));
        driver->runUntilIdle();
    }
    bool blocked() const {
        // The block view can still exist after the block has ended. Only one that hangs in a
        // superview covers the screen.
        auto block = root->blockView();
        return block && block->superview() != nullptr;
    }

    std::shared_ptr<ZkWithdrawTableView> table;
    std::shared_ptr<Recorder> changes = std::make_shared<Recorder>();
};

TEST_F(WithdrawTableTest, AnOpenOrderIsCancelledThroughItsButtonWithTheRowsOwnAccount) {
    // From here on the session names A99999999 for Shanghai, while the order is placed on the main
    // account. A cancel that took the session's account would therefore name the wrong one.
    addSecondShanghaiAccount();
    const int64_t no = placeOpenOrder();
    ASSERT_GT(no, 0);
    // Makes sure money is frozen at first, or the zero checked after the cancel would prove
    // nothing.
    ASSERT_GT(orderOf(no).frozenBalance, 0);
    openStockCancelTable();
    ASSERT_EQ(rowsShown(), 1u);
    const auto& header = table->tableViewEx()->dataArray().front();
    EXPECT_EQ(std::get<std::shared_ptr<ZkTradeTableCellData>>(header.back())->title(), "操作");
    EXPECT_EQ(table->tableViewEx()->rightLockedColumn(), 1);
    EXPECT_EQ(table->tableViewEx()->frame(), (pf::Rect{20, 10, 704, 583}));
    auto button = cancelButton();
    ASSERT_TRUE(button) << driver->dumpTree();
    EXPECT_EQ(button->titleForState(pf::ControlStateNormal), "撤单");

    // Taken before the tap, so that the later checks see only the queries and messages the cancel
    // itself caused.
    const size_t asked = queriesSent();
    const int before = changes->count;
    driver->tap(button);
    ASSERT_TRUE(pumpUntil([&] { return pf::AlertView::visibleAlert() != nullptr; }));
    EXPECT_EQ(pf::alertMessage(*driver), "是否撤单？");
    confirm("确定");
    EXPECT_TRUE(blocked()) << "the screen is blocked while the cancel runs";
    // The confirmation was an alert too, so waiting for just any alert would not do. The text
    // tells that the counter has accepted the cancel.
    ASSERT_TRUE(pumpUntil([&] {
        auto alert = pf::AlertView::visibleAlert();
        return alert && alert->message().find("撤单请求已提交") != std::string::npos;
    })) << pf::alertMessage(*driver);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(orderOf(no).status, sim::order_status::kCancelled);
    EXPECT_EQ(orderOf(no).frozenBalance, 0) << "the counter released the freeze";
    bool namedItsAccount = false;
    // Looks through the request log for the cancel function 304. Should there be several such
    // lines, the last one decides.
    for (const auto& line : requests.all())
        if (line.find(" 103/304 ") != std::string::npos)
            namedItsAccount =
                line.find("stock_account=" + mainShanghaiAccount()) != std::string::npos;
    EXPECT_TRUE(namedItsAccount) << "the row's shareholder account, not the session's last one";

    // The trade frames hear of the cancel at its end, once, not again as its notice closes.
    EXPECT_EQ(changes->count, before + 1) << "message 4005 after the accepted cancel";
    confirm("确定");
    // Closing the notice makes the table ask again. Both conditions are needed: a new query was
    // heard, and its answer no longer holds the cancelled order.
    ASSERT_TRUE(pumpUntil([&] { return queriesSent() > asked && rowsShown() == 0; }));
    EXPECT_EQ(changes->count, before + 1);
}

TEST_F(WithdrawTableTest, ACancelWhoseAnswerNeverComesUnblocksTheScreenWithTheFailure) {
    const int64_t no = placeOpenOrder();
    openStockCancelTable();
    ASSERT_EQ(rowsShown(), 1u);
    // Set only after the table has its row. It drops the cancel function 304 alone, so the list
    // query 401 is still answered.
    server->faults().set(103, 304, sim::Fault::drop());
    driver->tap(cancelButton());
    confirm("确定");
    EXPECT_TRUE(blocked());
    // Moves the clock by 61 seconds, past the request's time-out, without waiting in real time.
    advanceAnswered(*driver, 61);
    ASSERT_TRUE(pumpUntil([&] { return !blocked(); })) << "the time-out ends the block";
    ASSERT_TRUE(pumpUntil([&] { return pf::AlertView::visibleAlert() != nullptr; }));
    EXPECT_FALSE(pf::alertMessage(*driver).empty());
    (void)no;
}

TEST_F(WithdrawTableTest, LeavingTheTableWhileItsCancelRunsEndsTheBlock) {
    placeOpenOrder();
    openStockCancelTable();
    ASSERT_EQ(rowsShown(), 1u);
    // Without an answer the cancel is sure to be still running when the table is left.
    server->faults().set(103, 304, sim::Fault::drop());
    driver->tap(cancelButton());
    confirm("确定");
    ASSERT_TRUE(blocked());
    // Its answer can no longer reach anybody, so nothing else would end the block.
    table->componentDidDisappear();
    EXPECT_FALSE(blocked());
    // The cancel out still ends, told by a notice that names it.
    advanceAnswered(*driver, 61);
    ASSERT_TRUE(pumpUntil([&] { return pf::AlertView::visibleAlert() != nullptr; }));
    const std::string told = pf::alertMessage(*driver);
    // A search that may match only at position 0 is a test for the beginning: the notice must open
    // with the cancel and the stock code.
    EXPECT_EQ(told.rfind("撤单 600000 ", 0), 0u) << told;
    EXPECT_NE(told.find(ZkNetworkController::kTimeOutMessage), std::string::npos) << told;
    // The cancel counts as ended although its table was left long before, so no state of it stays
    // behind.
    EXPECT_FALSE(table->cancelUnderWay());
}

TEST_F(WithdrawTableTest, DecliningSendsNothingAndATapsColumnsDoNotReachTheNextCancel) {
    placeOpenOrder();
    openStockCancelTable();
    ASSERT_EQ(rowsShown(), 1u);
    // Counts the cancel requests heard so far. The captured log is read anew on each call.
    auto cancels = [&] {
        size_t n = 0;
        for (const auto& line : requests.all()) n += line.find(" 103/304 ") != std::string::npos;
        return n;
    };
    driver->tap(cancelButton());
    // The row's columns are held from the tap until the question is answered, since the cancel
    // request is made up from them.
    EXPECT_EQ(table->tappedRow().count("entrust_no"), 1u);
    confirm("取消");
    settle();
    EXPECT_EQ(cancels(), 0u);
    EXPECT_TRUE(table->tappedRow().empty()) << "the tap's columns end with its confirmation";
    // A later tap on a row without an entrust number sends nothing, not the former order.
    ZkTableKeyValues data = *table->cellData();
    data[1].erase("entrust_no");
    table->setCellData(data);
    // Calls the grid's callback directly with row 1, as a tap would. The former tap held an
    // entrust number for this same row, so a leftover would show as a request sent.
    table->tradeTableView_button_clickedWithRow_andColumn(*table->tableViewEx(), *cancelButton(), 1,
                                                          0);
    confirm("确定");
    settle();
    EXPECT_EQ(cancels(), 0u);
    EXPECT_FALSE(blocked());
}

// Rows of a filtered answer as the service gives them: the titles, then the shown records with
// their record numbers.
ZkTradeTableRows filteredRows(const std::vector<int>& records) {
    // Row 0 is the title. Each further row carries its record number, counted from 1, as text
    // under realRow, so a row's place and its record can differ: {1, 3} puts record 3 in row 2.
    ZkTradeTableRows rows = {
        {ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeHeader, "委托编号")}};
    for (int record : records) {
        auto cell = ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeText,
                                                         "no" + std::to_string(record));
        cell->setParams({{"realRow", pf::Value(std::to_string(record))}});
        rows.push_back({cell});
    }
    return rows;
}

TEST(ZkWithdrawTableRowsTest, EachShownRowGetsTheButtonOfItsOwnRecordAndATapReadsThatRecord) {
    zktest::ScopedManualClock clock;
    pf::Animation::setAnimationsEnabled(false);
    // No login or server is needed here, because the answer is handed to the table by calling its
    // callback.
    auto table = ZkFutureWithdrawTableView::initPageWithParams_params({0, 0, 744, 603}, {});
    ZkTableKeyValues data;
    // Each column is a list over all records, in their order, so record n stands at index n - 1.
    data[1]["entrust_no"] = {"501", "502", "503"};
    data[1]["cancel_flag"] = {"1", "0", "1"};
    data[1]["futu_exch_type"] = {"F1", "F2", "F3"};
    // Record 2 cannot be cancelled; records 1 and 3 are shown.
    table->arrayDataCallBack_keyValues(filteredRows({1, 3}), data);
    const auto& rows = table->tableViewEx()->dataArray();
    // One title row and the two shown records. The record that was filtered out must not come back
    // through the columns.
    ASSERT_EQ(rows.size(), 3u);
    auto last = [](const ZkTradeTableRow& row) {
        return std::get<std::shared_ptr<ZkTradeTableCellData>>(row.back());
    };
    EXPECT_EQ(last(rows[0])->title(), "操作");
    EXPECT_EQ(last(rows[1])->type(), ZkTradeTableCellData::kTypeButton);
    // Row 2 is record 3, whose flag is "1". Read by the row's place, it would get record 2's "0"
    // and lose its button.
    EXPECT_EQ(last(rows[2])->type(), ZkTradeTableCellData::kTypeButton);
    EXPECT_EQ(table->tableViewEx()->rightLockedColumn(), 1);

    pf::Button button;
    // Row 2 leads through realRow 3 to index 2 of each list, hence "503" and "F3". Going by the
    // row's place would give "502", the order of another record.
    table->tradeTableView_button_clickedWithRow_andColumn(*table->tableViewEx(), button, 2, 1);
    EXPECT_EQ(table->tappedRow().at("entrust_no"), "503") << "the record of the row, by realRow";
    EXPECT_EQ(table->tappedRow().at("futu_exch_type"), "F3");

    // Unfiltered, a flag of "0" leaves the row without a button.
    auto stock = ZkTradeWithdrawTableView::initPageWithParams_params({0, 0, 744, 603}, {});
    // Plain texts carry no realRow, so here the row's own number is the record's: row 2 reads the
    // second flag, "0".
    ZkTradeTableRows plain = {
        {std::string("委托编号")}, {std::string("1")}, {std::string("2")}, {std::string("3")}};
    stock->arrayDataCallBack_keyValues(plain, data);
    const auto& shown = stock->tableViewEx()->dataArray();
    EXPECT_EQ(last(shown[1])->type(), ZkTradeTableCellData::kTypeButton);
    EXPECT_EQ(last(shown[2])->type(), ZkTradeTableCellData::kTypeCustomView);
    // The row still gets a cell in the added column, only an empty one, so each row keeps as many
    // cells as the header.
    EXPECT_EQ(last(shown[2])->customView(), nullptr);
    // Taking out the whole flag column is not the same as a flag of "0": with no flag to forbid
    // it, row 2 gets its button back.
    data[1].erase("cancel_flag");
    stock->arrayDataCallBack_keyValues(plain, data);
    EXPECT_EQ(last(stock->tableViewEx()->dataArray()[2])->type(), ZkTradeTableCellData::kTypeButton)
        << "without flags every row can be cancelled";
    pf::AlertView::discardAllForTesting();
    // This test does not use the fixture, so it has to undo the global switch itself.
    pf::Animation::setAnimationsEnabled(true);
}

TEST_F(WithdrawTableTest, EveryCancelTableIsMadeByItsClassName) {
    for (const char* name :
         {"ZkTradeWithdrawTableView", "ZkMarginStockWithdrawTableView",
          "ZkThirdMarketWithdrawTableView", "ZkFutureWithdrawTableView",
          "ZkMarginSeucWithdtrawTableView", "ZkFundWithdrawTableView", "ZkEtfWithdrawTableView"}) {
        SCOPED_TRACE(name);
        // The names are looked up as text, so they must match the registered spelling letter for
        // letter, odd ones included.
        const ZkComponentCreator* creator =
            ZkComponentClassTable::creatorOf(name, "initPageWithParams:params:");
        ASSERT_TRUE(creator);
        // The creator gets an empty value in place of parameters and must still make the table.
        // The cast then shows that it shares the common base.
        auto made = std::dynamic_pointer_cast<ZkWithdrawTableView>((*creator)(pf::Value()));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->className(), name);
    }
    auto collateral = ZkMarginSeucWithdtrawTableView::initPageWithParams_params(
        {0, 0, 744, 603}, pf::Value::Dictionary{});
    const std::string today = ZkWithdrawTableView::getLasNDate(0);
    // Without dates in the parameters the table fills in both itself, and the range is today
    // alone.
    EXPECT_EQ(collateral->params().at("start_date").asText(), today);
    EXPECT_EQ(collateral->params().at("end_date").asText(), today);
    EXPECT_EQ(today.size(), 8u);
}

}  // namespace
