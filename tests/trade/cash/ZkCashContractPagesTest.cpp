// The agreement status and retained amount pages against the simulator: what they read of the
// agreement, what their changes send, and that only the counter's answer says they succeeded.
#include <gtest/gtest.h>

#include "CashPageFixture.h"
#include "trade/cash/ZkCashProtocolStatusMaintain.h"
#include "trade/cash/ZkCashRetainShare.h"

namespace {

// Both pages work on the agreement that signedAgreement puts into the simulator, so a test sets
// that up first, then opens a page, and afterwards reads the stored state to see what the counter
// really changed.
class ZkCashContractPagesTest : public zkcashtest::CashPageFixture {
protected:
    // A non-empty product code is the sign that the agreement has been read. Without an agreement
    // the wait fails, so the test for that case builds its pages by hand.
    template <class Page>
    std::shared_ptr<Page> readyPage() {
        auto page = Page::initWithFrame({});
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return !page->codeStr().empty(); }));
        return page;
    }
    // Reads one text field of the stored agreement. The agreement and the key must exist: a
    // missing one becomes a JSON null, and get throws on it.
    std::string contract(const char* key) {
        return cashState()["contract"][key].template get<std::string>();
    }
};

// The cases run in order on one stored agreement, each starting from what the previous one left.
// The pause end 20270228 set by the second case therefore survives the pause in the third and the
// refusal in the fourth.
TEST_F(ZkCashContractPagesTest, APauseSendsNoDateAndAResumeSendsItsPauseEnd) {
    recordAndPass(103, 7471);
    signedAgreement("0");
    using zkcashtest::loginThen;
    struct Case {
        const char* caption;
        const char* date;  // the day the unchecked box shows, "" for none
        // The confirmation names the day shown even for a pause, although the request then leaves
        // it out.
        const char* message;
        // loginThen reads the session's login columns while this table is built, so the login in
        // SetUp must already have happened.
        std::vector<std::string> columns;
        // Null means the column is not sent at all. An empty text means it is sent with no value,
        // which is what the counter refuses in the last case.
        const char* pauseEnd;  // sent as pause_expiry_date, when sent
        const char* answer;
        // The agreement afterwards.
        const char* status;
        const char* expiry;
        const char* pauseExpiry;
    } cases[] = {
        {"暂停", "20270131", "处理状态:暂停\r设定日期:20270131",
         loginThen({"fund_code", "ofcash_status"}), nullptr, "设置成功!", "1", "00000000",
         "00000000"},
        {"正常", "20270228", "处理状态:正常\r设定日期:20270228",
         loginThen({"fund_code", "ofcash_status", "pause_expiry_date"}), "20270228", "设置成功!",
         "0", "00000000", "20270228"},
        {"暂停", "", "处理状态:暂停\r设定日期:", loginThen({"fund_code", "ofcash_status"}), nullptr,
         "设置成功!", "1", "00000000", "20270228"},
        // No day shown: the resume goes with an empty pause end, and the counter judges it.
        {"正常", "",
         "处理状态:正常\r设定日期:", loginThen({"fund_code", "ofcash_status", "pause_expiry_date"}),
         "", "日期格式不正确(pause_expiry_date)", "1", "00000000", "20270228"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + c.date);
        auto page = readyPage<ZkCashProtocolStatusMaintain>();
        // The date box is visible only while long-term is unticked, and a page may open with it
        // ticked when the agreement carries no date.
        if (page->longValidCheckBox()->isChecked()) tap(page->longValidCheckBox());
        ASSERT_FALSE(page->chooseDate()->isHidden());
        page->chooseDate()->setDate(c.date);
        page->processStateField()->setText(c.caption);
        const size_t before = requestsOf(103, 7471).size();
        tap(page->confirmButton());
        // Two alerts follow each other: the page's own question, whose confirmation sends the
        // request, and then the counter's answer.
        EXPECT_EQ(confirmAlert(), c.message);
        EXPECT_EQ(takeAlert(), c.answer);
        const auto sent = requestsOf(103, 7471);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(zkcashtest::columnsOf(sent.back()), c.columns);
        EXPECT_EQ(zkbanktest::column(sent.back(), "fund_code"), "970001");
        EXPECT_EQ(zkbanktest::column(sent.back(), "ofcash_status"),
                  std::string(c.caption) == "正常" ? "0" : "1");
        if (c.pauseEnd) {
            EXPECT_EQ(zkbanktest::column(sent.back(), "pause_expiry_date"), c.pauseEnd);
        }
        EXPECT_EQ(contract("ofcash_status"), c.status);
        EXPECT_EQ(contract("expiry_date"), c.expiry) << "the agreement's end never moves";
        EXPECT_EQ(contract("pause_expiry_date"), c.pauseExpiry);
    }
    // The page reads back the running agreement's pause end.
    auto page = readyPage<ZkCashProtocolStatusMaintain>();
    // The last case was a refused resume, so the agreement is still paused.
    EXPECT_EQ(page->processStateField()->text(), "暂停");
    signedAgreement("0", "00000000", "20270228");
    page = readyPage<ZkCashProtocolStatusMaintain>();
    EXPECT_EQ(page->processStateField()->text(), "正常");
    // A stored pause end opens the page with long-term unticked and that day in the date box.
    EXPECT_FALSE(page->longValidCheckBox()->isChecked());
    EXPECT_EQ(page->chooseDate()->shownDateStringByFormat("yyyyMMdd"), "20270228");
}

// Both dates start as 20270131, so a request that touched either of them would show. The status is
// sent as the page read it, which means that ticking long-term changes nothing in the stored
// agreement.
TEST_F(ZkCashContractPagesTest, LongTermSendsNoDateAndLeavesTheDatesAsTheyWere) {
    recordAndPass(103, 7471);
    struct Case {
        const char* status;
        const char* caption;
    } cases[] = {{"1", "暂停"}, {"0", "正常"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        signedAgreement(c.status, "20270131", "20270131");
        auto page = readyPage<ZkCashProtocolStatusMaintain>();
        ASSERT_FALSE(page->longValidCheckBox()->isChecked());
        tap(page->longValidCheckBox());
        tap(page->confirmButton());
        EXPECT_EQ(confirmAlert(), std::string("处理状态:") + c.caption + "\r长期有效");
        EXPECT_EQ(takeAlert(), "设置成功!");
        const auto sent = requestsOf(103, 7471);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(zkcashtest::columnsOf(sent.back()),
                  zkcashtest::loginThen({"fund_code", "ofcash_status"}));
        EXPECT_EQ(zkbanktest::column(sent.back(), "ofcash_status"), c.status);
        // The counter changes what it was sent, nothing else.
        EXPECT_EQ(contract("expiry_date"), "20270131");
        EXPECT_EQ(contract("pause_expiry_date"), "20270131");
        EXPECT_EQ(contract("ofcash_status"), c.status);
    }
}

// The recorders are in place before either page opens, so the empty lists at the end show that
// both refusals happened in the page.
TEST_F(ZkCashContractPagesTest, NoChangeIsConfirmedBeforeTheAgreementIsKnown) {
    recordAndPass(103, 7471);
    recordAndPass(103, 28503);
    // No agreement: the pages have no product code to send.
    auto status = ZkCashProtocolStatusMaintain::initWithFrame({});
    display(status);
    // There is no product code to wait for, so the page is just given time to finish its query.
    settle(0.3);
    tap(status->confirmButton());
    EXPECT_EQ(takeAlert(), ZkCashContractPage::kNoContract);
    auto retain = ZkCashRetainShare::initWithFrame({});
    display(retain);
    settle(0.3);
    // An amount is filled in so that the missing agreement is the only reason left to refuse.
    retain->retainField()->setText("10");
    tap(retain->confirmButton());
    EXPECT_EQ(takeAlert(), ZkCashContractPage::kNoContract);
    EXPECT_TRUE(requestsOf(103, 7471).empty());
    EXPECT_TRUE(requestsOf(103, 28503).empty());
}

// The typed amount replaces the old one and is not added to it. The simulator keeps thousandths:
// 1000000 shows as 1000.00, and 1.5 is stored as 1500.
TEST_F(ZkCashContractPagesTest, TheRetainedAmountChangesToTheWholeAmountTyped) {
    recordAndPass(103, 28503);
    signedAgreement("0", "20270131");
    auto page = readyPage<ZkCashRetainShare>();
    EXPECT_EQ(page->curShareValue()->text(), "1000.00");
    // The agreement has an end date, so long-term starts unticked. Ticking it keeps expiry_date
    // out of the request.
    tap(page->longValidCheckBox());
    // Typed key by key so that the field's filter sees each character. It drops the second point
    // and leaves "1.5".
    typeKeys(page->retainField(), "1..5");
    EXPECT_EQ(page->retainField()->text(), "1.5");
    tap(page->confirmButton());
    EXPECT_EQ(confirmAlert(), "现有资金保:1000.00\r资金保留额度:1.5\r长期有效");
    EXPECT_EQ(takeAlert(), "设置成功!");
    // After a success the page shows the amount as it was typed, without padding it to two
    // decimals.
    EXPECT_EQ(page->curShareValue()->text(), "1.5");
    EXPECT_TRUE(page->retainField()->text().empty());
    EXPECT_EQ(cashState()["retained"], 1500);
    const auto sent = requestsOf(103, 28503);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(zkcashtest::columnsOf(sent[0]),
              zkcashtest::loginThen({"ofcash_balance", "fund_code"}));
    EXPECT_EQ(zkbanktest::column(sent[0], "ofcash_balance"), "1.5");
    EXPECT_EQ(zkbanktest::column(sent[0], "fund_code"), "970001");
    EXPECT_EQ(contract("expiry_date"), "20270131") << "a date not sent stays as it was";
}

// The page passes amount and day on unchecked. "7." is stored as 7000. A refusal changes neither
// value: "8" with no day leaves the 7000 and 20270331 of the case before.
TEST_F(ZkCashContractPagesTest, TheRetainedAmountGoesAsTypedWithTheDayShownAndTheCounterJudges) {
    recordAndPass(103, 28503);
    signedAgreement("0", "20270131");
    struct Case {
        const char* amount;
        const char* day;  // the unchecked box's day, "" for none
        const char* answer;
        int64_t retained;  // thousandths afterwards
        const char* expiry;
    } cases[] = {
        {"", "20270331", "保留金额格式不正确", 1000000, "20270131"},
        {"7.", "20270331", "设置成功!", 7000, "20270331"},
        {"8", "", "日期格式不正确(expiry_date)", 7000, "20270331"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.day);
        auto page = readyPage<ZkCashRetainShare>();
        ASSERT_FALSE(page->longValidCheckBox()->isChecked());
        page->chooseDate()->setDate(c.day);
        page->retainField()->setText(c.amount);
        const size_t before = requestsOf(103, 28503).size();
        // Read before confirming, because the question quotes the old amount and a success
        // replaces it on the page.
        const std::string shown = page->curShareValue()->text();
        tap(page->confirmButton());
        EXPECT_EQ(confirmAlert(),
                  "现有资金保:" + shown + "\r资金保留额度:" + c.amount + "\r设定日期:" + c.day);
        EXPECT_EQ(takeAlert(), c.answer);
        const auto sent = requestsOf(103, 28503);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(zkcashtest::columnsOf(sent.back()),
                  zkcashtest::loginThen({"ofcash_balance", "fund_code", "expiry_date"}));
        EXPECT_EQ(zkbanktest::column(sent.back(), "ofcash_balance"), c.amount);
        EXPECT_EQ(zkbanktest::column(sent.back(), "expiry_date"), c.day);
        EXPECT_EQ(cashState()["retained"], c.retained);
        EXPECT_EQ(contract("expiry_date"), c.expiry);
    }
}

// A refusal must leave the current amount on the page and in the simulator as it was, and keep the
// typed text so that the user can try again.
TEST_F(ZkCashContractPagesTest, ARefusedChangeShowsTheCountersTextAndKeepsTheOldAmount) {
    signedAgreement();
    auto page = readyPage<ZkCashRetainShare>();
    // Set once the page is ready, and on the change function only, so loading the agreement is not
    // affected.
    server->counters().faults().set(103, 28503, {sim::CounterFault::Kind::CounterError, 1});
    typeKeys(page->retainField(), "20");
    tap(page->confirmButton());
    confirmAlert();
    EXPECT_EQ(takeAlert(), "柜台繁忙，请稍后再试");
    // The counter's text is the only alert, with no success message after it.
    EXPECT_TRUE(noAlert());
    EXPECT_EQ(page->curShareValue()->text(), "1000.00");
    EXPECT_EQ(page->retainField()->text(), "20");
    EXPECT_EQ(cashState()["retained"], 1000000);
}

}  // namespace
