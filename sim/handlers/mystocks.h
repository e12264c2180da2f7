#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/server/HandlerRegistry.h"

namespace sim {

// One saved security of a user's my-stocks list: its code type (the decimal text the client
// sends, kept as the number) and its code.
struct MyStock {
    int32_t codeType = 0;
    std::string code;
    bool operator==(const MyStock&) const = default;
};

// The my-stocks lists the access service keeps, one per customer number, each in a file of its
// own under <folder>/mystocks, so that they outlive a restart with the same data folder. A file
// is replaced whole through a temporary file and a rename, so a crash leaves the old list or the
// new one, never half of either. Without a folder the lists live in memory only. Any thread.
class MyStockStore {
public:
    // The most securities one list may hold, and the longest customer number taken.
    static constexpr size_t kMaxStocks = 500;
    static constexpr size_t kMaxCustomerLength = 64;

    // Where the lists are kept from now on (the server's data folder); empty: memory only.
    void setFolder(const std::string& folder);
    // The customer's list; empty for a customer never seen. None, with *why, when the stored
    // file cannot be read as a list.
    std::optional<std::vector<MyStock>> load(const std::string& customer, std::string* why);
    // Replaces the customer's list; false, with *why and the old list kept, when it cannot be
    // written.
    bool save(const std::string& customer, const std::vector<MyStock>& stocks, std::string* why);
    // The file a customer's list is kept in ("" without a folder).
    std::string fileOf(const std::string& customer) const;

private:
    mutable std::mutex mutex_;
    std::string folder_;
    std::map<std::string, std::vector<MyStock>> memory_;
};

// Reads an upload's "vc_code" text ("4353-600000,4609-000001"; empty text: no security); none,
// with *why, for a malformed text, a repeated security or a list above kMaxStocks.
std::optional<std::vector<MyStock>> parseMyStockCodes(const std::string& text, std::string* why);

// The answers' error numbers.
inline constexpr int32_t kMyStockBadRequest = 1301;
inline constexpr int32_t kMyStockBadCustomer = 1302;
inline constexpr int32_t kMyStockBadCodes = 1303;
inline constexpr int32_t kMyStockStoreFailed = 1304;

// The my-stocks upload (104/226) and download (104/227), both layouts of each: the home page's
// and the my-stocks page's.
void registerMyStockHandlers(HandlerRegistry& registry, std::shared_ptr<MyStockStore> store);

}  // namespace sim
