#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"

// The order entry record of a quick order: the security, the price text as the user saw it
// (empty when none) and the side, 0 buy or 1 sell. Main thread.
class ZkEntrustInfo : public pf::Object {
public:
    static constexpr int32_t kBuy = 0;
    static constexpr int32_t kSell = 1;

    static std::shared_ptr<ZkEntrustInfo> init() { return std::make_shared<ZkEntrustInfo>(); }

    const std::shared_ptr<ZkCodeInfo>& code() const { return code_; }
    void setCode(std::shared_ptr<ZkCodeInfo> code) { code_ = std::move(code); }
    const std::string& price() const { return price_; }
    void setPrice(const std::string& price) { price_ = price; }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }

private:
    std::shared_ptr<ZkCodeInfo> code_;
    std::string price_;
    int32_t type_ = kBuy;
};
