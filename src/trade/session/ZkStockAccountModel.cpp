/*
 * Turns exchange type codes into board names and builds the text that identifies a shareholder
 * account from the best name available.
 */
#include "trade/session/ZkStockAccountModel.h"

#include <utility>

ZkStockAccountModel::Text ZkStockAccountModel::exchangeTypeToName(const Text& code) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"1", "沪A"}, {"2", "深A"}, {"D", "沪B"},    {"H", "深B"},
        {"9", "三A"}, {"A", "三B"}, {"8", "创业板"},
    };
    if (!code) return std::nullopt;
    for (const auto& [key, name] : kNames)
        if (*code == key) return std::string(name);
    return std::nullopt;
}

// Type "2" without a stored name gives "深A-" plus the number, while an unlisted code falls through
// to the number alone.
std::string ZkStockAccountModel::accountKey() const {
    if (exchangeName_ && !exchangeName_->empty()) return *exchangeName_ + "-" + stockAccount();
    if (exchangeType_ && !exchangeType_->empty()) {
        if (auto name = exchangeTypeToName(exchangeType_)) return *name + "-" + stockAccount();
    }
    return stockAccount();
}
