#include "trade/collateral/ZkMarginSecuCreditReturnView.h"
#include "trade/collateral/ZkMarginSecuCreditSubmitView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "trade/collateral/CollateralFixture.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using namespace zkmargintest;
using namespace zkcollateraltest;
using zkcollateral::TransferEngine;

// The two stand-alone forms with the ordinary and the credit account of the demo customer logged
// in; the ordinary account holds 1000 shares of the code.
class MarginSecuCreditFormViewsTest : public CollateralTest {
protected:
    void SetUp() override {
        CollateralTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(
            logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kStockAccount));
        session()->changedAccount(std::string(ZkTradeConfigration::kTradeTypeNameMargin) + "-" +
                                  kMarginAccount);
        session()->setCurrentUserModel();
        giveOrdinaryShares();
    }
    void TearDown() override {
        for (const auto& view : views) view->removeFromSuperview();
        views.clear();
        server->counters().faults().clearAll();
        CollateralTest::TearDown();
    }
    template <class View>
    std::shared_ptr<View> place(std::shared_ptr<View> view) {
        root->view()->addSubview(view);
        views.push_back(view);
        window->layoutIfNeeded();
        return view;
    }
    void lookUp(ZkMarginSecuCreditFormView& view) {
        driver->tap(view.stockCodeField());
        driver->typeText(kCode);
        driver->tap(view.stockCountField());
        ASSERT_TRUE(pumpUntil([&] { return view.ready(); })) << [&] {
            std::string all;
            if (auto alert = pf::AlertView::visibleAlert())
                all += "alert: " + alert->message() + "\n";
            for (const auto& line : requests.all())
                all += line.substr(line.size() > 200 ? line.size() - 200 : 0) + "\n";
            return all;
        }();
    }
    std::vector<std::shared_ptr<pf::View>> views;
};

// The transfer-in form finds the holders that can take part, freezes and moves 100 shares; the
// transfer-out form moves them back. Both counters agree on every figure.
TEST_F(MarginSecuCreditFormViewsTest, SharesGoInAndComeBackThroughTheTwoForms) {
    auto in = place(ZkMarginSecuCreditSubmitView::initWithFrame({20, 40, 660, 400}));
    ASSERT_NO_FATAL_FAILURE(lookUp(*in));
    EXPECT_NE(in->fundAccountField()->text().find(kOrdinaryHolder), std::string::npos);
    EXPECT_NE(in->creditFundAccountField()->text().find(kShanghaiAccount), std::string::npos);
    EXPECT_FALSE(in->creditSeatNOField()->text().empty());
    const std::string message = confirm(*in, "100");
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 6) << message;
    EXPECT_EQ(message.rfind("证券代码:600000", 0), 0u) << message;
    EXPECT_EQ(nextNotice(), TransferEngine::kAccepted);
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{900}, int64_t{0}));
    EXPECT_EQ(collateral(), 100);
    ASSERT_EQ(requestsOf("103/711").size(), 1u);
    EXPECT_TRUE(
        carries(requestsOf("112/712").back(), "stock_account_df=" + std::string(kOrdinaryHolder)));
    EXPECT_TRUE(in->ready()) << "the form keeps its values";

    auto out = place(ZkMarginSecuCreditReturnView::initWithFrame({20, 40, 660, 400}));
    ASSERT_NO_FATAL_FAILURE(lookUp(*out));
    confirm(*out, "100");
    EXPECT_EQ(nextNotice(), TransferEngine::kAccepted);
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{1000}, int64_t{0}));
    EXPECT_EQ(collateral(), 0);
    EXPECT_EQ(requestsOf("103/711").size(), 1u) << "a transfer-out freezes nothing";
    EXPECT_TRUE(carries(requestsOf("112/712").back(), "gh_type=2"));
}

// A transfer refused in the body after the freeze is followed by the release of the freeze,
// and the refusal is shown, never a success; quantities that are no positive whole number go
// nowhere.
TEST_F(MarginSecuCreditFormViewsTest, ARefusedTransferIsReleasedAndShownAsARefusal) {
    auto in = place(ZkMarginSecuCreditSubmitView::initWithFrame({20, 40, 660, 400}));
    ASSERT_NO_FATAL_FAILURE(lookUp(*in));
    for (const char* count : {"0", "12.5"}) {
        in->stockCountField()->setText(count);
        driver->tap(in->confirmButton());
        auto alert = alertShown();
        ASSERT_TRUE(alert) << count;
        EXPECT_NE(alert->title(), "确认信息") << count;
        tapAlert(0);
    }
    server->counters().faults().set(112, 712, {sim::CounterFault::Kind::CounterError, 1});
    confirm(*in, "200");
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/718").size() == 1; }));
    const std::string text = nextNotice();
    EXPECT_NE(text, TransferEngine::kAccepted);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(carries(requestsOf("103/718").back(), "cancel_amount=200"));
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{1000}, int64_t{0}));
    EXPECT_EQ(collateral(), 0);
}

// A reset while a check is out drops its answer: nothing is removed from the emptied lists, and
// the picker of an empty list offers only "无登录账号", which chooses nothing.
TEST_F(MarginSecuCreditFormViewsTest, AStaleAnswerAfterAResetChangesNothing) {
    auto out = place(ZkMarginSecuCreditReturnView::initWithFrame({20, 40, 660, 400}));
    server->faults().set(112, 714, sim::Fault::delay(0.3));
    driver->tap(out->stockCodeField());
    driver->typeText(kCode);
    driver->tap(out->stockCountField());
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("112/714").empty(); }));
    out->resetButtonPressed();
    settle(0.8);
    server->faults().clearAll();
    EXPECT_FALSE(out->ready());
    EXPECT_EQ(out->creditCandidates(), 0u);
    for (const auto& line : requestsOf("112/403"))
        EXPECT_FALSE(carries(line, std::string("stock_code=") + kCode)) << line;
    out->showCreditFundAccountSelector();
    ASSERT_EQ(out->pickerView()->choiceGroupArray().size(), 1u);
    const auto& items = out->pickerView()->choiceGroupArray()[0]->itemArray();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->caption(), ZkMarginSecuCreditFormView::kNoAccount);
    choose(*out->pickerView(), 0);
    EXPECT_TRUE(out->creditFundAccountField()->text().empty());
}

}  // namespace
