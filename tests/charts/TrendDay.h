#pragma once

#include <cmath>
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

// A made-up trading day of `minutes` minutes around a previous close of 10.000: the price wanders
// up in the morning and eases off in the afternoon, with a busy open and close.
inline std::vector<ZkPricevolItme> madeUpDay(int minutes = 241, int32_t close = 10000) {
    std::vector<ZkPricevolItme> items;
    int32_t total = 0;
    for (int i = 0; i < minutes; ++i) {
        double t = i / 240.0;
        double move = 0.025 * std::sin(t * 3.1) + 0.006 * std::sin(i * 0.37) - 0.01 * t;
        ZkPricevolItme item;
        item.setNewPrice(static_cast<int32_t>(close * (1 + move)));
        double busy = 1 + 3 * std::exp(-i / 12.0) + 2 * std::exp(-(240 - i) / 10.0);
        total += static_cast<int32_t>(4000 * busy * (1.2 + std::sin(i * 1.7)) / 2.2) + 300;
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
