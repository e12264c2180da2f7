#pragma once

#include <memory>

#include "trade/fund/ZkFundOrderPage.h"

// The fund order page that buys units of an open fund for an amount (function 7402, business flag
// "22"). Main thread only.
class ZkFundPurchasePage : public ZkFundOrderPage {
public:
    static constexpr const char* kClassName = "ZkFundPurchasePage";

    explicit ZkFundPurchasePage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkFundPurchasePage> initWithFrame(const pf::Rect& frame);
    // The registry's creator.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);

    std::string className() const override { return kClassName; }

    void fundPurchase();
    void placeOrder() override { fundPurchase(); }
};
