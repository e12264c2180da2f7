#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/frame/ZkOrderOutcome.h"
#include "trade/repo/ZkBondsCashRequests.h"
#include "trade/stock/ZkStockEntrustPage.h"

// The exchange bond repo order page: one class for the repo (kind 9, 债券回购) and the reverse
// repo (kind 10, 债券逆回购), chosen once after creation. It keeps the stock order page's
// positions table, quote panel, form, keypad and account picker; the kind decides the amount
// request and the order's side. A page without a kind sends no amount request and no order. The
// form is cleared as the order goes. One order is out at a time, ended by the repo order's table
// and told in its words: an accepted one, or one of unknown outcome, asks the positions again.
// Main thread only.
class ZkTradeBondsCashPage : public ZkStockEntrustPage {
public:
    static constexpr const char* kClassName = "ZkTradeBondsCashPage";

    static constexpr const char* kTextRepo = "债券回购";
    static constexpr const char* kTextReverseRepo = "债券逆回购";
    static constexpr const char* kTextSubmitted = "委托请求已提交";

    // A repo order as the desk ends it: an order's table, in the repo's words.
    static constexpr zkorder::Business kRepoOrder{
        .texts = {.submitted = kTextSubmitted,
                  .submittedNo = "委托请求已提交, 委托编号:",
                  .busy = "回购委托正在处理中，请稍候",
                  .sessionEnded = "交易登录已失效，本次回购委托未提交，请重新登录后再委托"}};

    explicit ZkTradeBondsCashPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeBondsCashPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // 9 repo, 10 reverse repo; anything else changes nothing.
    void setEntrustType(int32_t kind) override;

    void componentDidDisplay() override;
    void componentDidDisappear() override;

    void updatePressed(pf::Control* button) override;
    void willPresentAlertView(pf::AlertView& alert) override;
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override;

    void sendAvailableRequest(bool report) override;
    void sendBondsCashRequest();
    void sendBondsEntrustRequest();
    void sendEntrustRequest() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void _submit() override;
    // The confirmation's text: the order it confirms, under the security's name.
    std::string confirmationMessage() const;
    bool orderInFlight() const { return desk_.pending(); }

protected:
    void buildRepoForm();

    bool isBuyForm() const override { return false; }
    bool isSellForm() const override { return false; }
    std::string entrustPropText() const override { return "4"; }
    bool ordersOnLookup() const override { return true; }
    int32_t quotePriceField() const override { return 52; }
    std::vector<int32_t> quoteFieldIds() const override { return {52, 49, 2, 72}; }
    uint32_t fractionLot() const override { return 1000; }
    bool clearsFormOnSend() const override { return true; }
    void tellOrderAccepted(const zkorder::Outcome& outcome) override {
        zkorder::tell(outcome, {}, kRepoOrder.texts);
    }

    void responseForBondsCash(const std::shared_ptr<ZkNetEvent>& event);

private:
    // A confirmation on screen: the confirm button shows no second one.
    bool confirming_ = false;
    // What the confirmation showed, and so what the order carries.
    ZkBondsCashRequests::Form confirmed_;
};
