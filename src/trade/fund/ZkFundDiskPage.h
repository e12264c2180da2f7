#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/fund/ZkFundExchangePage.h"

// The twin pages that merge (基金合并) and split (基金分拆) fund shares in a shareholder account:
// the fund's code is looked up for its name and market, the counter tells how many shares can
// be merged or split (7610), and a confirmed order goes out as 7603 or 7604. Every look-up
// starts from nothing: a reset forgets the previous fund's market on both pages. Main thread
// only.
class ZkFundDiskPage : public ZkFundExchangePage {
public:
    explicit ZkFundDiskPage(const pf::Rect& frame = {});

    void componentDidDisplay() override;

    void textChangedOfTextField(pf::TextField& field) override;
    bool textFieldShouldEndEditing(pf::TextField& field) override;
    void keyVolPressed(const std::string& key) override;
    void keyEnterPressed() override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override;

    void _sendCodeRequest();
    void _sendNumberRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    bool _generateCheck() override;
    void _submit() override;
    // The confirmation's text of the form as it stands.
    std::string confirmationMessage() const;

protected:
    // What tells the two pages apart.
    virtual bool isMerge() const = 0;
    // Sends the page's order (7603 or 7604).
    virtual void sendOrder() = 0;

    void buildDiskForm();
    int32_t wireSenderId(int32_t role) const override;
    void _reset() override;
    // The account field's account, else the account of the fund's market, and that market.
    ConfirmedOrder orderOfForm() const override;
    template <class Packet>
    void sendDiskOrder();

    void responseForCode(const std::shared_ptr<ZkNetEvent>& event);
    void responseForNumber(const std::shared_ptr<ZkNetEvent>& event);
};

class ZkFundDiskMergePage : public ZkFundDiskPage {
public:
    static constexpr const char* kClassName = "ZkFundDiskMergePage";
    // A merge ends in its own words, named by the counter's entrust number.
    static constexpr zkorder::Business kBusiness{
        {"基金合并请求已提交", "基金合并请求已提交, 委托编号:", "合并委托未能发出，请检查网络连接",
         "合并委托正在处理中，请稍候", "交易登录已失效，本次合并未提交，请重新登录后再合并",
         "基金合并失败"}};
    explicit ZkFundDiskMergePage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkFundDiskMergePage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }
    void _sendFundMergeRequest();

protected:
    bool isMerge() const override { return true; }
    void sendOrder() override { _sendFundMergeRequest(); }
    const zkorder::Business& orderBusiness() const override { return kBusiness; }
};

class ZkFundDiskPartitionPage : public ZkFundDiskPage {
public:
    static constexpr const char* kClassName = "ZkFundDiskPartitionPage";
    // A split ends in its own words, named by the counter's entrust number.
    static constexpr zkorder::Business kBusiness{
        {"基金拆分请求已提交", "基金拆分请求已提交, 委托编号:", "拆分委托未能发出，请检查网络连接",
         "拆分委托正在处理中，请稍候", "交易登录已失效，本次拆分未提交，请重新登录后再拆分",
         "基金拆分失败"}};
    explicit ZkFundDiskPartitionPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkFundDiskPartitionPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }
    void _sendFundPartitionRequest();

protected:
    bool isMerge() const override { return false; }
    void sendOrder() override { _sendFundPartitionRequest(); }
    const zkorder::Business& orderBusiness() const override { return kBusiness; }
};
