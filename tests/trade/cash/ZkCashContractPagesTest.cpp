// The agreement status and retained amount pages against the simulator: what they read of the
// agreement, what their changes send, and that only the counter's answer says they succeeded.
#include <gtest/gtest.h>

#include "CashPageFixture.h"
#include "trade/cash/ZkCashProtocolStatusMaintain.h"
#include "trade/cash/ZkCashRetainShare.h"

namespace {

class ZkCashContractPagesTest : public zkcashtest::CashPageFixture {
protected:
    template <class Page>
    std::shared_ptr<Page> readyPage() {
        auto page = Page::initWithFrame({});
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return !page->codeStr().empty(); }));
        return page;
    }
    std::string contract(const char* key) {
        return cashState()["contract"][key].template get<std::string>();
    }
};

TEST_F(ZkCashContractPagesTest, PausingUntilADaySendsTheDayAndTheDayReadsBack) {
    recordAndPass(103, 7471);
    signedAgreement("0");
    auto page = readyPage<ZkCashProtocolStatusMaintain>();
    EXPECT_EQ(page->processStateField()->text(), "正常");
    EXPECT_TRUE(page->longValidCheckBox()->isChecked());
    EXPECT_TRUE(page->chooseDate()->isHidden());
    tap(page->longValidCheckBox());
    ASSERT_FALSE(page->chooseDate()->isHidden());
    ASSERT_TRUE(page->chooseDate()->setDate("20270131"));
    page->processStateField()->setText("暂停");
    tap(page->confirmButton());
    EXPECT_EQ(confirmAlert(), "处理状态:暂停\r设定日期:20270131");
    EXPECT_EQ(takeAlert(), "设置成功!");
    ASSERT_EQ(requestsOf(103, 7471).size(), 1u);
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 7471)[0], "ofcash_status"), "1");
    EXPECT_EQ(contract("ofcash_status"), "1");
    EXPECT_EQ(contract("expiry_date"), "20270131");

    auto again = readyPage<ZkCashProtocolStatusMaintain>();
    EXPECT_EQ(again->processStateField()->text(), "暂停");
    EXPECT_FALSE(again->longValidCheckBox()->isChecked());
    EXPECT_EQ(again->chooseDate()->shownDateStringByFormat("yyyyMMdd"), "20270131");
}

TEST_F(ZkCashContractPagesTest, LongTermSendsNoDateAndLiftsAnEndDateOfEitherStatus) {
    recordAndPass(103, 7471);
    struct Case {
        const char* status;
        const char* caption;
        const char* column;
    } cases[] = {{"1", "暂停", "expiry_date"}, {"0", "正常", "pause_expiry_date"}};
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
        EXPECT_EQ(zkbanktest::column(sent.back(), "ofcash_status"), c.status);
        EXPECT_FALSE(zkbanktest::hasColumn(sent.back(), "expiry_date"));
        EXPECT_FALSE(zkbanktest::hasColumn(sent.back(), "pause_expiry_date"));
        EXPECT_EQ(contract(c.column), "00000000");
        EXPECT_EQ(contract("ofcash_status"), c.status);
    }
}

TEST_F(ZkCashContractPagesTest, NoChangeIsConfirmedBeforeTheAgreementIsKnown) {
    recordAndPass(103, 7471);
    recordAndPass(103, 28503);
    // No agreement: the pages have no product code to send.
    auto status = ZkCashProtocolStatusMaintain::initWithFrame({});
    display(status);
    settle(0.3);
    tap(status->confirmButton());
    EXPECT_EQ(takeAlert(), ZkCashContractPage::kNoContract);
    auto retain = ZkCashRetainShare::initWithFrame({});
    display(retain);
    settle(0.3);
    retain->retainField()->setText("10");
    tap(retain->confirmButton());
    EXPECT_EQ(takeAlert(), ZkCashContractPage::kNoContract);
    EXPECT_TRUE(requestsOf(103, 7471).empty());
    EXPECT_TRUE(requestsOf(103, 28503).empty());
}

TEST_F(ZkCashContractPagesTest, TheRetainedAmountChangesToTheWholeAmountTyped) {
    recordAndPass(103, 28503);
    signedAgreement("0", "20270131");
    auto page = readyPage<ZkCashRetainShare>();
    EXPECT_EQ(page->curShareValue()->text(), "1000.00");
    tap(page->longValidCheckBox());
    typeKeys(page->retainField(), "1..5");
    EXPECT_EQ(page->retainField()->text(), "1.5");
    tap(page->confirmButton());
    EXPECT_EQ(confirmAlert(), "现有资金保:1000.00\r资金保留额度:1.5\r长期有效");
    EXPECT_EQ(takeAlert(), "设置成功!");
    EXPECT_EQ(page->curShareValue()->text(), "1.5");
    EXPECT_TRUE(page->retainField()->text().empty());
    EXPECT_EQ(cashState()["retained"], 1500);
    const auto sent = requestsOf(103, 28503);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(zkbanktest::column(sent[0], "ofcash_balance"), "1.5");
    EXPECT_EQ(zkbanktest::column(sent[0], "fund_code"), "970001");
    EXPECT_FALSE(zkbanktest::hasColumn(sent[0], "expiry_date"));
    EXPECT_EQ(contract("expiry_date"), "00000000") << "without a date the amount holds without end";
}

TEST_F(ZkCashContractPagesTest, ARefusedChangeShowsTheCountersTextAndKeepsTheOldAmount) {
    signedAgreement();
    auto page = readyPage<ZkCashRetainShare>();
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), ZkCashRetainShare::kEmptyAmount);
    server->counters().faults().set(103, 28503, {sim::CounterFault::Kind::CounterError, 1});
    typeKeys(page->retainField(), "20");
    tap(page->confirmButton());
    confirmAlert();
    EXPECT_EQ(takeAlert(), "柜台繁忙，请稍后再试");
    EXPECT_TRUE(noAlert());
    EXPECT_EQ(page->curShareValue()->text(), "1000.00");
    EXPECT_EQ(page->retainField()->text(), "20");
    EXPECT_EQ(cashState()["retained"], 1000000);
}

}  // namespace
