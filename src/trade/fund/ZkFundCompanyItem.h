/*
 * Pairs a fund company's code with the text shown for it, built in one step by a factory that
 * moves both strings into a shared item with open fields.
 */
#pragma once

#include <memory>
#include <string>

// One fund company: its code (`fund_company`) and its display name.
class ZkFundCompanyItem {
public:
    static std::shared_ptr<ZkFundCompanyItem> initWithKey_value(std::string key,
                                                                std::string value) {
        auto item = std::make_shared<ZkFundCompanyItem>();
        item->fundCompanyKey = std::move(key);
        item->fundCompanyValue = std::move(value);
        return item;
    }

    std::string fundCompanyKey;
    std::string fundCompanyValue;
};
