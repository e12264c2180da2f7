#pragma once

#include <memory>

#include "trade/fund/ZkFundOrderPage.h"

// The fund order page that buys units of an open fund for an amount (function 7402, business flag
// "22"). Main thread only.
class ZkFundPurchasePage : public ZkFundOrderPage {
public:
    static constexpr const char* kClassName = "ZkFundPurchasePage";
    // A purchase ends in its own words, named by the counter's serial number.
    static constexpr zkorder::Business kBusiness{
        {"申购\r基金申购请求已提交", "申购\r基金申购请求已提交, 流水号:",
         "申购委托未能发送，请稍后再试", "申购委托正在处理中，请稍候",
         "交易登录已失效，本次申购未提交，请重新登录后再申购", "基金申购失败"},
        "serial_no"};

    explicit ZkFundPurchasePage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkFundPurchasePage> initWithFrame(const pf::Rect& frame);
    // The registry's creator.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);

    std::string className() const override { return kClassName; }

    void fundPurchase();
    void placeOrder() override { fundPurchase(); }
};
