#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/fund/ZkFundExchangePage.h"

// The exchange-listed fund order page: a purchase (an amount of money, kind 7) or a redemption
// (shares, kind 8) of a listed open-end fund, sent to the exchange as an ordinary order with the
// property "L" and the nominal price "1", on the shareholder account of the fund's market or the
// one picked. Main thread only.
class ZkFundLofEntrustPage : public ZkFundExchangePage {
public:
    static constexpr const char* kClassName = "ZkFundLofEntrustPage";
    static constexpr int32_t kPurchase = 7;
    static constexpr int32_t kRedemption = 8;
    // The ids the page's requests carry on the wire; the answers are told apart by event id.
    static constexpr int32_t kSenderFundEntrust = 1001;
    static constexpr int32_t kSenderCapitalOfFund = 1002;
    static constexpr int32_t kSenderPurchaseLimit = 1003;
    static constexpr int32_t kSenderRedeemable = 1004;
    static constexpr int32_t kSenderFundLookup = 1005;
    static constexpr int32_t kSenderFundAccounts = 1006;
    // The purchase and the redemption end each in its own words, named by the counter's entrust
    // number.
    static constexpr zkorder::Business kPurchaseBusiness{
        {"基金申购已提交", "基金申购已提交,委托号:", "申购委托未能发出，请检查网络连接",
         "申购委托正在处理中，请稍候", "交易登录已失效，本次申购未提交，请重新登录后再申购",
         "基金申购失败"}};
    static constexpr zkorder::Business kRedemptionBusiness{
        {"基金赎回已提交", "基金赎回已提交,委托号:", "赎回委托未能发出，请检查网络连接",
         "赎回委托正在处理中，请稍候", "交易登录已失效，本次赎回未提交，请重新登录后再赎回",
         "基金赎回失败"}};

    explicit ZkFundLofEntrustPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkFundLofEntrustPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // 7 purchase, 8 redemption; anything else changes nothing.
    void setLofType(int32_t type) override;
    int32_t lofType() const { return _type; }

    void componentDidDisplay() override;

    void textChangedOfTextField(pf::TextField& field) override;
    void textFieldDidBeginEditing(pf::TextField& field) override;
    void keyEnterPressed() override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override;

    void sendBankCapitalQuery();
    void searchEnablePurchaseAmount();
    void stockEnableRedeemAmount();
    void sendEntrustRequest_etstBs_etstProp(const std::string& code, const std::string& bs,
                                            const std::string& prop);
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    bool _generateCheck() override;
    void _submit() override;

protected:
    bool showsFundRow() const override { return _type == kPurchase; }
    void _refresh() override;
    void _reset() override;

    const zkorder::Business& orderBusiness() const override {
        return _type == kPurchase ? kPurchaseBusiness : kRedemptionBusiness;
    }
    void responseForBankCapitalQuery(const std::shared_ptr<ZkNetEvent>& event);
    void responseForEnablePurchaseAmount(const std::shared_ptr<ZkNetEvent>& event);
    void responseForEnableRedeemAmount(const std::shared_ptr<ZkNetEvent>& event);
    void responseForStockCodeInfoEx(const std::shared_ptr<ZkNetEvent>& event);
    void lookUp(const std::string& code);
    ConfirmedOrder orderOfForm() const override;
    int32_t wireSenderId(int32_t role) const override;

private:
    // The capital query awaited (its event id), 0 when none.
    int32_t capitalEventId_ = 0;
};
