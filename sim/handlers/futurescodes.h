// The futures counter's exchange codes, shared by the counter and the access service's look-up so
// that a contract carries one exchange code in every answer.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

inline bool isFuturesCodeType(int16_t codeType) {
    return (static_cast<uint16_t>(codeType) & 0xF000) == 0x4000;
}

// "F1" Zhengzhou, "F2" Dalian, "F3" Shanghai, "F4" the financial futures exchange; nothing for
// the markets the futures counter does not trade.
inline std::string futuresExchangeOf(int16_t codeType) {
    switch (static_cast<uint16_t>(codeType) & 0xFF00) {
        case 0x4300:
            return "F1";
        case 0x4100:
            return "F2";
        case 0x4200:
            return "F3";
        case 0x4500:
            return "F4";
        default:
            return {};
    }
}

}  // namespace sim
