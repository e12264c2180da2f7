/*
 * Drives the merge page and the split page through the exchange fixture, from the trade menu's
 * entry to the counter's answer. A test opens a page, types the fund and a quantity, confirms, and
 * compares the form, the alerts and the requests sent; a merge goes as 103/7603 and a split as
 * 103/7604. The opened page is also held in the fixture's page, so a test that opens several
 * leaves each one before the next.
 */
#include "trade/fund/ZkFundDiskPage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FundExchangeFixture.h"
#include "net/ZkNetworkController.h"

namespace {

using namespace zkfundexchangetest;

class FundDiskPageTest : public FundExchangePageTest {
protected:
    std::shared_ptr<ZkFundDiskMergePage> mergePage() {
        return pageOfEntry<ZkFundDiskMergePage>(91, "1-21-4-25");
    }
    std::shared_ptr<ZkFundDiskPartitionPage> splitPage() {
        return pageOfEntry<ZkFundDiskPartitionPage>(92, "1-21-4-24");
    }
    // The page is told it disappears while it is still in the view, then it is removed and the
    // fixture lets go of it. The caller's own pointer keeps it alive until then.
    void leave(const std::shared_ptr<ZkStockEntrustPage>& p) {
        p->componentDidDisappear();
        p->removeFromSuperview();
        page.reset();
    }
};

// The numbers carry over from page to page: 4000 can be merged, merging 1000 leaves 3000, and the
// split page then offers those 1000 and ends at 0.
TEST_F(FundDiskPageTest, MergingAndSplittingChangeTheAmountsTheCounterReports) {
    auto merge = mergePage();
    ASSERT_TRUE(merge);
    typeFund();
    EXPECT_EQ(merge->availableLabel()->text(), "4000") << "2000 of each class";
    const std::string account = merge->accountField()->text();
    // Finding the text at position 0 means the account starts with the market's name.
    EXPECT_EQ(account.rfind("深圳", 0), 0u) << account;
    merge->volumeField()->setText("1000");
    std::string confirmation;
    auto notice = order(&confirmation);
    ASSERT_TRUE(notice);
    // The field shows market and number joined by "-", while the confirmation shows only the
    // number, so the part after the dash is compared.
    EXPECT_EQ(confirmation, "基金合并\r股东账号:" + account.substr(account.find('-') + 1) +
                                "\r基金代码:161005\r基金合并数量:1000");
    EXPECT_EQ(notice->message(), "基金合并请求已提交, 委托编号:" + std::to_string(lastEntrustNo()));
    EXPECT_TRUE(merge->codeField()->text().empty()) << "the form is emptied once confirmed";
    tapAlert(0);
    // The confirmed order emptied the form, so the fund is typed again to have the new amount
    // looked up.
    typeFund();
    EXPECT_EQ(merge->availableLabel()->text(), "3000");
    leave(merge);

    auto split = splitPage();
    ASSERT_TRUE(split);
    typeFund();
    EXPECT_EQ(split->availableLabel()->text(), "1000") << "the merged shares";
    split->_quanbuPressed();
    EXPECT_EQ(split->volumeField()->text(), "1000");
    notice = order(&confirmation);
    ASSERT_TRUE(notice);
    // The length is in bytes: four characters of three bytes in UTF-8 and the "\r" make 13.
    EXPECT_EQ(confirmation.substr(0, 13), "基金分拆\r");
    EXPECT_EQ(notice->message(), "基金拆分请求已提交, 委托编号:" + std::to_string(lastEntrustNo()));
    auto sent = requestsOf("103/7604");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("amount=1000"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("exchange_type=2"), std::string::npos) << sent[0];
    EXPECT_EQ(positionOf(kFundCode)->current, 0);
}

// Each request carries the pages' own sender id, and its answer still fills the form.
TEST_F(FundDiskPageTest, EachRequestCarriesThePagesSenderIdAndItsAnswerArrives) {
    for (bool merging : {true, false}) {
        // Cleared so that each page has to ask for the accounts itself; the flag coming back below
        // shows that the answer arrived.
        session()->usermodels()->setAllStockAccountReq(false);
        std::shared_ptr<ZkFundDiskPage> p;
        if (merging)
            p = mergePage();
        else
            p = splitPage();
        ASSERT_TRUE(p);
        const char* name = merging ? "merge" : "split";
        ASSERT_TRUE(pumpUntil([&] { return session()->usermodels()->allStockAccountReq(); }));
        EXPECT_FALSE(p->accountField()->text().empty()) << name;
        typeFund();
        p->volumeField()->setText("100");
        auto notice = order();
        ASSERT_TRUE(notice) << name;
        // Only the words common to the merge's and the split's notice are looked for, as the loop
        // runs both.
        EXPECT_NE(notice->message().find("请求已提交"), std::string::npos) << notice->message();
        tapAlert(0);
        struct Case {
            const char* function;
            int64_t sender;
        };
        // The third function depends on the page, but its sender id is 300 on both. The check is
        // for the id being among the senders, so other requests for the same function do no harm.
        for (const Case& c : {Case{"104/217", 100}, Case{"103/7610", 200},
                              Case{merging ? "103/7603" : "103/7604", 300}, Case{"103/407", 400}})
            EXPECT_THAT(sendersOf(c.function), ::testing::Contains(c.sender))
                << name << " " << c.function;
        leave(p);
    }
}

TEST_F(FundDiskPageTest, AfterAResetNeitherPageSendsThePreviousFundsMarket) {
    for (bool merging : {true, false}) {
        std::shared_ptr<ZkFundDiskPage> p;
        if (merging)
            p = mergePage();
        else
            p = splitPage();
        ASSERT_TRUE(p);
        typeFund();
        p->_resetButtonPressed();
        // A code typed on the keypad is not looked up until its field is left.
        p->codeField()->setText("600000");
        // Called directly, since setting the text starts no look-up.
        p->_sendNumberRequest();
        settle();
        auto sent = requestsOf("103/7610");
        ASSERT_FALSE(sent.empty());
        // The column must be missing altogether: the fund typed before the reset was sent with
        // exchange_type=2, and nothing has yet told the page the market of 600000.
        EXPECT_EQ(sent.back().find("exchange_type"), std::string::npos)
            << (merging ? "merge: " : "split: ") << sent.back();
        // The counter refuses a fund it does not merge or split.
        if (pf::AlertView::visibleAlert()) tapAlert(0);
        leave(p);
    }
}

TEST_F(FundDiskPageTest, ATimedOutOrderIsReportedAsUnknownAndASecondPressShowsNothing) {
    auto merge = mergePage();
    ASSERT_TRUE(merge);
    typeFund();
    merge->volumeField()->setText("200");
    merge->confirmPressed();
    ASSERT_TRUE(alertShown());
    merge->confirmPressed();
    // The first confirmation is on screen and so is not counted here; a second one would be
    // waiting behind it.
    EXPECT_EQ(pf::AlertView::queuedCount(), 0u) << "one confirmation";
    // Set while the confirmation is still open, so that the fault meets the order sent by the tap
    // below.
    server->counters().faults().set(103, 7603, {sim::CounterFault::Kind::OrderTimeout, 1});
    tapAlert(0);
    std::shared_ptr<pf::AlertView> notice;
    ASSERT_TRUE(pumpUntil([&] {
        notice = pf::AlertView::visibleAlert();
        return notice != nullptr;
    }));
    // Without an answer the counter may or may not have taken the order, so the notice must not
    // claim that it was submitted.
    EXPECT_EQ(notice->message().find("已提交"), std::string::npos) << notice->message();
    EXPECT_EQ(notice->message(), ZkNetworkController::kTimeOutMessage);
}

// The merge is what its confirmation showed: a look-up answered while the confirmation is on
// screen picks the fund's market account for the form, not for the order confirmed.
TEST_F(FundDiskPageTest, TheOrderIsWhatItsConfirmationShowed) {
    auto merge = mergePage();
    ASSERT_TRUE(merge);
    const auto shown = confirmBeforeTheLookUp("1000");
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/7603").empty(); }));
    const std::string sent = requestsOf("103/7603").front();
    // The expected values are read from the confirmation's text and not from the form, which may
    // show another account by now.
    EXPECT_TRUE(carriesAll(
        sent, {"stock_account=" + shown.at("股东账号"), "stock_code=" + shown.at("基金代码"),
               "amount=" + shown.at("基金合并数量")}))
        << sent;
}

}  // namespace
