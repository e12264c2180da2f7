#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Object.h"

// A trade account that code outside the trade pages fills in. Only its identity is built so far:
// the user data store keys saved accounts by the fund account. The login through the counters
// comes with the trade frame.
class ZkAccountInfo : public pf::Object {
public:
    // init: no account, type 0.
    ZkAccountInfo() = default;
    static std::shared_ptr<ZkAccountInfo> init() { return std::make_shared<ZkAccountInfo>(); }

    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }

    // The fund (capital) account; none until set. fundAccount and capitalAccount are one field.
    const std::optional<std::string>& capitalAccount() const { return capitalAccount_; }
    void setCapitalAccount(std::optional<std::string> account) {
        capitalAccount_ = std::move(account);
    }
    const std::optional<std::string>& fundAccount() const { return capitalAccount_; }
    void setFundAccount(std::optional<std::string> account) {
        capitalAccount_ = std::move(account);
    }

private:
    int32_t type_ = 0;
    std::optional<std::string> capitalAccount_;
};
