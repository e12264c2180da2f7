#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"

// An order request that a quote-side page hands to an order page: the security, the price text
// (empty until a price is chosen) and the entrust type (0 buy and 1 sell from the quote pages; 11
// subscription, 12 purchase, 13 redemption from the fund list). It owns its code: a copy is taken
// in, so a caller's later changes do not reach it. Main thread only.
class ZkEntrustInfo : public pf::Object {
public:
    static constexpr int32_t kBuy = 0;
    static constexpr int32_t kSell = 1;
    static constexpr int32_t kTypeFundSubscribe = 11;
    static constexpr int32_t kTypeFundPurchase = 12;
    static constexpr int32_t kTypeFundRedeem = 13;

    static std::shared_ptr<ZkEntrustInfo> init() { return std::make_shared<ZkEntrustInfo>(); }
    std::shared_ptr<ZkEntrustInfo> copy() const { return std::make_shared<ZkEntrustInfo>(*this); }

    const std::shared_ptr<ZkCodeInfo>& code() const { return code_; }
    void setCode(const std::shared_ptr<ZkCodeInfo>& code) {
        code_ =
            code ? ZkCodeInfo::initWithCode_AndType(code->getCode(), code->getCodeType()) : nullptr;
    }
    const std::string& price() const { return price_; }
    void setPrice(std::string price) { price_ = std::move(price); }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }

private:
    std::shared_ptr<ZkCodeInfo> code_;
    std::string price_;
    int32_t type_ = kBuy;
};
