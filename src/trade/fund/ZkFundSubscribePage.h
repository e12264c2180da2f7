#pragma once

#include <memory>

#include "trade/fund/ZkFundOrderPage.h"

// The fund order page that subscribes a fund in its offer period for an amount (function 7401,
// business flag "20"), and says so when a code has no fund. Main thread only.
class ZkFundSubscribePage : public ZkFundOrderPage {
public:
    static constexpr const char* kClassName = "ZkFundSubscribePage";
    // A subscription ends in its own words, named by the counter's serial number.
    static constexpr zkorder::Business kBusiness{
        {"认购\r基金认购请求已提交", "认购\r基金认购请求已提交, 流水号:",
         "认购委托未能发送，请稍后再试", "认购委托正在处理中，请稍候",
         "交易登录已失效，本次认购未提交，请重新登录后再认购", "基金认购失败"},
        "serial_no"};

    explicit ZkFundSubscribePage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkFundSubscribePage> initWithFrame(const pf::Rect& frame);
    // The registry's creator.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);

    std::string className() const override { return kClassName; }

    void fundSubscribe();
    void placeOrder() override { fundSubscribe(); }
};
