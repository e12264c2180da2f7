#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "trade/fund/FundOrderEnds.h"
#include "trade/fund/FundPageFixture.h"
#include "trade/fund/ZkFundDivSettingPage.h"
#include "trade/fund/ZkFundPurchasePage.h"
#include "trade/fund/ZkFundRedeemPage.h"
#include "trade/fund/ZkFundSubscribePage.h"
#include "trade/fund/ZkFundTransferPage.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using namespace zkfundtest;
using zkfundorderends::kEnds;
using zkfundorderends::Page;

// Funds the demo customer holds, of one company.
constexpr const char* kHeldFund = "510050";
constexpr const char* kInFund = "501018";

enum Kind { Purchase, Subscription, Redemption, Conversion, Dividend };

const Page kPages[] = {
    {Purchase, "purchase", 7402, "103/405",
     "申购\r基金申购请求已提交, 流水号:", "申购\r基金申购请求已提交", "申购委托正在处理中，请稍候",
     "交易登录已失效，本次申购未提交，请重新登录后再申购", "基金申购 510050 1000元"},
    {Subscription, "subscription", 7401, "103/405",
     "认购\r基金认购请求已提交, 流水号:", "认购\r基金认购请求已提交", "认购委托正在处理中，请稍候",
     "交易登录已失效，本次认购未提交，请重新登录后再认购", "基金认购 510180 1000元"},
    {Redemption, "redemption", 7403, "103/7411",
     "赎回\r基金赎回已提交,委托号:", "赎回\r基金赎回已提交", "赎回委托正在处理中，请稍候",
     "交易登录已失效，本次赎回未提交，请重新登录后再赎回", "基金赎回 510050 10份"},
    // A conversion and a dividend mode change no account.
    {Conversion, "conversion", 7405, "103/7411",
     "基金转换请求已提交，合同号:", "转换\r基金转换请求已提交", "转换委托正在处理中，请稍候",
     "交易登录已失效，本次转换未提交，请重新登录后再转换", "基金转换 510050转501018 10份", false},
    {Dividend, "dividend mode", 7406, "103/7411", "分红设置\r基金分红设置已提交,委托号:",
     "分红设置\r基金分红设置已提交 ", "分红设置正在处理中，请稍候",
     "交易登录已失效，本次分红设置未提交，请重新登录后再设置", "分红设置 510050 现金分红", false},
};

class FundOrderEndsTest : public zkfundorderends::OrderEndsTest<FundPageFixture> {
protected:
    void TearDown() override {
        if (shown_ && shown_ != page) shown_->componentDidDisappear();
        shown_.reset();
        redeem_.reset();
        transfer_.reset();
        divset_.reset();
        FundPageFixture::TearDown();
    }
    template <class P>
    std::shared_ptr<P> show(std::shared_ptr<P> p) {
        root->view()->addSubview(p);
        p->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        shown_ = p;
        return p;
    }
    void open(const Page& p) {
        const auto frame = ZkTradeFuncPageMaker::detailFrame();
        switch (p.kind) {
            case Purchase:
                shown_ = ownPage<ZkFundPurchasePage>();
                break;
            case Subscription:
                shown_ = ownPage<ZkFundSubscribePage>();
                break;
            case Redemption:
                redeem_ = show(ZkFundRedeemPage::initWithFrame(frame));
                break;
            case Conversion:
                transfer_ = show(ZkFundTransferPage::initWithFrame(frame));
                break;
            case Dividend:
                divset_ = show(ZkFundDivSettingPage::initWithFrame(frame));
                break;
        }
    }
    void typeAndWait(const std::shared_ptr<pf::TextField>& field, const std::string& text,
                     const std::function<bool()>& ready) {
        typeInto(field, text);
        ASSERT_TRUE(pumpUntil(ready)) << "the answers of " << text;
    }
    void confirmOrder(const Page& p) override {
        switch (p.kind) {
            case Purchase:
            case Subscription:
                ASSERT_NO_FATAL_FAILURE(typeFund(p.kind == Purchase ? kLowFund : kOfferFund));
                typeInto(page->volumeField(), "1000");
                break;
            case Redemption:
                ASSERT_NO_FATAL_FAILURE(typeAndWait(redeem_->codeField(), kHeldFund, [&] {
                    const std::string shares = redeem_->availableLabel()->text();
                    return !redeem_->fundCompany().empty() && !shares.empty() && shares != "--";
                }));
                typeInto(redeem_->volumeField(), "10");
                break;
            case Conversion:
                ASSERT_NO_FATAL_FAILURE(typeAndWait(transfer_->codeOutField(), kHeldFund, [&] {
                    return transfer_->availableLabel()->text() != "--";
                }));
                ASSERT_NO_FATAL_FAILURE(typeAndWait(transfer_->codeInField(), kInFund,
                                                    [&] { return transfer_->inFundReady(); }));
                typeInto(transfer_->volumeField(), "10");
                break;
            case Dividend:
                ASSERT_NO_FATAL_FAILURE(typeAndWait(divset_->codeField(), kHeldFund, [&] {
                    return !divset_->nameLabel()->text().empty();
                }));
                pumpUntil([&] { return !divset_->stockAccount().empty(); }, 2);
                divset_->dataPicker_didSelectWithItems(
                    *divset_->divsetPicker(),
                    {ZkChoiceItem::initWithCaption_value(ZkFundDivSettingPage::kCash, "1")});
                break;
        }
        pressOrder(p);
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_NE(confirm->message().find(p.kind == Subscription ? kOfferFund : kHeldFund),
                  std::string::npos)
            << "the confirmation of the order: " << confirm->message();
        tapAlert(0);
    }
    void pressOrder(const Page& p) override {
        window->endEditing(true);
        driver->runUntilIdle();
        switch (p.kind) {
            case Purchase:
            case Subscription:
                driver->tap(page->confirmButton());
                break;
            case Redemption:
                driver->tap(redeem_->confirmButton());
                break;
            case Conversion:
                driver->tap(transfer_->confirmButton());
                break;
            case Dividend:
                driver->tap(divset_->confirmButton());
                break;
        }
    }
    std::string amountShown(const Page& p) override {
        switch (p.kind) {
            case Purchase:
            case Subscription:
                return page->volumeField()->text();
            case Redemption:
                return redeem_->volumeField()->text();
            case Conversion:
                return transfer_->volumeField()->text();
            default:
                return divset_->codeField()->text();
        }
    }
    void leavePage(const Page&) override { shown_->componentDidDisappear(); }
    void showPageAgain(const Page&) override {
        shown_->componentDidDisplay();
        driver->runUntilIdle();
    }

    std::shared_ptr<ZkFundHoldingsFormPage> shown_;
    std::shared_ptr<ZkFundRedeemPage> redeem_;
    std::shared_ptr<ZkFundTransferPage> transfer_;
    std::shared_ptr<ZkFundDivSettingPage> divset_;
};

// Every end of an order on every order page of the holdings' forms: told once in the words of the
// page's business (its own text of an accepted order, with its number or without one when the
// answer has no row, the counter's of a refused one, the unknown outcome), the form cleared and
// the lists asked again when the counter took the order or may have, one order on the wire, and
// the page orders again.
TEST_F(FundOrderEndsTest, EveryEndIsToldOnceAndThePageOrdersAgain) {
    assess(3);
    for (const Page& p : kPages) {
        if (shown_) shown_->componentDidDisappear();
        open(p);
        for (const auto& end : kEnds) ASSERT_NO_FATAL_FAILURE(runEnd(p, end));
    }
}

// The connection closes under an order: it is told not known, once, and nothing more goes.
class FundOrderClosedTest : public FundOrderEndsTest, public ::testing::WithParamInterface<Page> {};

TEST_P(FundOrderClosedTest, AnOrderWhoseConnectionClosesIsToldUnknownOnce) {
    assess(3);
    open(GetParam());
    ASSERT_NO_FATAL_FAILURE(runEnd(GetParam(), zkfundorderends::kClosed));
}

// Each page on a session of its own: the closed connection is not opened again here.
INSTANTIATE_TEST_SUITE_P(EveryPage, FundOrderClosedTest, ::testing::ValuesIn(kPages));

// The session ends under an order: it is told not placed, in its business's words.
class FundOrderSessionEndedTest : public FundOrderEndsTest,
                                  public ::testing::WithParamInterface<Page> {};

TEST_P(FundOrderSessionEndedTest, AnOrderRefusedForTheEndedSessionSaysSoInItsOwnWords) {
    assess(3);
    open(GetParam());
    ASSERT_NO_FATAL_FAILURE(runSessionEnded(GetParam()));
}

// Each page on a session of its own: the session is not logged in again here.
INSTANTIATE_TEST_SUITE_P(EveryPage, FundOrderSessionEndedTest, ::testing::ValuesIn(kPages));

}  // namespace
