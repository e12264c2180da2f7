#pragma once

#include <memory>

#include "trade/fund/ZkFundOrderPage.h"

// The fund order page that subscribes a fund in its offer period for an amount (function 7401,
// business flag "20"), and says so when a code has no fund. Main thread only.
class ZkFundSubscribePage : public ZkFundOrderPage {
public:
    static constexpr const char* kClassName = "ZkFundSubscribePage";

    explicit ZkFundSubscribePage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkFundSubscribePage> initWithFrame(const pf::Rect& frame);
    // The registry's creator.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);

    std::string className() const override { return kClassName; }

    void fundSubscribe();
    void placeOrder() override { fundSubscribe(); }
};
