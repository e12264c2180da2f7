#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quote/ZkAnsTrendData.h"
#include "quote/ZkStockBasicInfo.h"

namespace zktest {

// A security of the Shanghai A-share type with a previous close and a lot of 100.
inline std::shared_ptr<ZkStockBasicInfo> stockWithClose(int32_t previousClose,
                                                        const std::string& name = "浦发银行",
                                                        const std::string& code = "600000",
                                                        int32_t type = 0x1101) {
    auto info = ZkStockBasicInfo::initWithName_code_andType(name, code, type);
    info->setPreviousPrice(previousClose);
    info->setOpenPrice(previousClose);
    info->setHand(100);
    return info;
}

// A made-up trading day of `minutes` minutes around a previous close of 10.000: a random walk
// (the same every run) that climbs in the morning and gives some of it back in the afternoon,
// with a busy open and close.
inline std::vector<ZkPricevolItme> madeUpDay(int minutes = 241, int32_t close = 10000) {
    std::vector<ZkPricevolItme> items;
    uint32_t seed = 20261215;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    double price = close;
    int32_t total = 0;
    for (int i = 0; i < minutes; ++i) {
        double drift = i < 100 ? 0.0004 : -0.00025;
        price *= 1 + drift + (next() - 0.5) * 0.004;
        ZkPricevolItme item;
        item.setNewPrice(static_cast<int32_t>(price));
        double busy = 1 + 3 * std::exp(-i / 12.0) + 2 * std::exp(-(240 - i) / 10.0);
        // Whole lots of 100, as the exchange reports them.
        total += (static_cast<int32_t>(30 * busy * (0.3 + next())) + 1) * 100;
        item.setTotal(total);
        items.push_back(item);
    }
    return items;
}

inline ZkPricevolItme item(int32_t price, int32_t total) {
    ZkPricevolItme i;
    i.setNewPrice(price);
    i.setTotal(total);
    return i;
}

}  // namespace zktest
