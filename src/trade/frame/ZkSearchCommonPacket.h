#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

// A list of orders as the entrust query view shows it: one text list per column, one entry per
// order. A page fills it column by column, or row by row from the counter's answer rows (a row
// without a column gets an empty text there, so the lists stay in step). Main thread.
class ZkSearchCommonPacket : public pf::Object {
public:
    // The columns, in the order of the content cell's labels, then the serial number.
    enum Column : size_t {
        kEntrustNo,
        kEntrustTime,
        kStatusName,
        kStockAccount,
        kStockCode,
        kStockName,
        kEntrustBs,
        kEntrustPrice,
        kEntrustAmount,
        kBusinessPrice,
        kBusinessTime,
        kExchangeTypeOut,
        kSerialNo,
        kColumnCount,
    };
    // The column of each list in the counter's order rows, in the order above (the exchange's
    // shown name for exchangeTypeOut).
    static constexpr std::array<const char*, kColumnCount> kColumnNames = {
        "entrust_no",    "entrust_time",  "status_name",   "stock_account",  "stock_code",
        "stock_name",    "entrust_bs",    "entrust_price", "entrust_amount", "business_price",
        "business_time", "exchange_name", "serial_no"};

    static std::shared_ptr<ZkSearchCommonPacket> init() {
        return std::make_shared<ZkSearchCommonPacket>();
    }

    const std::vector<std::string>& list(Column column) const { return lists_[column]; }
    void setList(Column column, std::vector<std::string> values) {
        lists_[column] = std::move(values);
    }
    // Appends one order, its texts by counter column name.
    void addRow(const std::map<std::string, std::string>& row) {
        for (size_t c = 0; c < kColumnCount; ++c) {
            auto it = row.find(kColumnNames[c]);
            lists_[c].push_back(it == row.end() ? std::string() : it->second);
        }
    }

    const std::vector<std::string>& entrustNo() const { return lists_[kEntrustNo]; }
    const std::vector<std::string>& entrustTime() const { return lists_[kEntrustTime]; }
    const std::vector<std::string>& statusName() const { return lists_[kStatusName]; }
    const std::vector<std::string>& stockAccount() const { return lists_[kStockAccount]; }
    const std::vector<std::string>& stockCode() const { return lists_[kStockCode]; }
    const std::vector<std::string>& stockName() const { return lists_[kStockName]; }
    const std::vector<std::string>& entrustBs() const { return lists_[kEntrustBs]; }
    const std::vector<std::string>& entrustPrice() const { return lists_[kEntrustPrice]; }
    const std::vector<std::string>& entrustAmount() const { return lists_[kEntrustAmount]; }
    const std::vector<std::string>& businessPrice() const { return lists_[kBusinessPrice]; }
    const std::vector<std::string>& businessTime() const { return lists_[kBusinessTime]; }
    const std::vector<std::string>& exchangeTypeOut() const { return lists_[kExchangeTypeOut]; }
    const std::vector<std::string>& serialNo() const { return lists_[kSerialNo]; }

private:
    std::array<std::vector<std::string>, kColumnCount> lists_;
};
