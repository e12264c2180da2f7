#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/base/Object.h"

// One result of a code search, as the access service's code query answers it; the order pages
// take the code, type and exchange type from it. Main thread.
class ZkSearchCodeInfo : public pf::Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& code() const { return code_; }
    void setCode(std::string code) { code_ = std::move(code); }
    // Pinyin initials of the name.
    const std::string& pinyin() const { return pinyin_; }
    void setPinyin(std::string pinyin) { pinyin_ = std::move(pinyin); }
    // The trade counter's exchange code.
    const std::string& exchangeType() const { return exchangeType_; }
    void setExchangeType(std::string exchangeType) { exchangeType_ = std::move(exchangeType); }
    // The 16-bit code type.
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }

private:
    std::string name_;
    std::string code_;
    std::string pinyin_;
    std::string exchangeType_;
    int32_t type_ = 0;
};
