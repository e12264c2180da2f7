#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"

// An order request that a quote-side page hands to the trade side: the security, the price text
// (empty until a price is chosen) and the kind of order (0 and 2 buy, 1 and 3 sell from the quote
// pages; 11 subscription, 12 purchase, 13 redemption from the fund list). It owns its code and
// its price: setters take copies, so a caller's later changes to its code object do not reach
// it, nor the record's changes a copy of it. Main thread only.
class ZkEntrustInfo : public pf::Object {
public:
    static constexpr int32_t kBuy = 0;
    static constexpr int32_t kSell = 1;
    static constexpr int32_t kBuyAlso = 2;
    static constexpr int32_t kSellAlso = 3;
    static constexpr int32_t kTypeFundSubscribe = 11;
    static constexpr int32_t kTypeFundPurchase = 12;
    static constexpr int32_t kTypeFundRedeem = 13;

    // init: no code, an empty price, type 0.
    static std::shared_ptr<ZkEntrustInfo> init() { return std::make_shared<ZkEntrustInfo>(); }
    // A new record given the price, the code and the type of this one through the setters, so
    // that it holds copies of its own.
    std::shared_ptr<ZkEntrustInfo> copyWithZone() const;
    std::shared_ptr<ZkEntrustInfo> copy() const { return copyWithZone(); }

    const std::shared_ptr<ZkCodeInfo>& code() const { return code_; }
    // Keeps a copy of the code; none clears it.
    void setCode(const std::shared_ptr<ZkCodeInfo>& code) {
        code_ = code ? std::make_shared<ZkCodeInfo>(*code) : nullptr;
    }
    const std::string& price() const { return price_; }
    void setPrice(std::string price) { price_ = std::move(price); }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }

    // Whether the kind asks for a buy form (0 or 2) or a sell form (1 or 3).
    static bool isBuyType(int32_t type) { return type == kBuy || type == kBuyAlso; }
    static bool isSellType(int32_t type) { return type == kSell || type == kSellAlso; }
    // Whether the kind is one of the fund orders of the fund list (11, 12, 13).
    static bool isFundType(int32_t type) {
        return type == kTypeFundSubscribe || type == kTypeFundPurchase || type == kTypeFundRedeem;
    }

private:
    std::shared_ptr<ZkCodeInfo> code_;
    std::string price_;
    int32_t type_ = kBuy;
};

inline std::shared_ptr<ZkEntrustInfo> ZkEntrustInfo::copyWithZone() const {
    auto copied = init();
    copied->setPrice(price_);
    copied->setCode(code_);
    copied->setType(type_);
    return copied;
}
