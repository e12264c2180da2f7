/*
 * Holds a code string and an integer market type behind plain accessors; a fresh record has an
 * empty code and type 0, and neither setter validates.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/base/Object.h"

// A plain code and market record.
class ZkExampleModel : public pf::Object {
public:
    const std::string& code() const { return code_; }
    void setCode(std::string code) { code_ = std::move(code); }
    int32_t marketType() const { return marketType_; }
    void setMarketType(int32_t marketType) { marketType_ = marketType; }

private:
    std::string code_;
    int32_t marketType_ = 0;
};
