// The access service's my-stocks lists: the upload (104/226) replaces the list kept for a
// customer number, the download (104/227) gives it back row by row. The customer number is what
// the client sends: the registered telephone number, or the device identifier of a client that
// never registered. Nothing proves that the sender owns that number, so anybody who knows it may
// read or replace the list; a service that cared would ask for the registration certificate (or
// a session) beside it, which the client's packets do not carry.
#include "sim/handlers/mystocks.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/ZkBusinessTable.h"
#include "platform/base/Files.h"
#include "sim/fixture/StateFile.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

constexpr int32_t kAccessService = 104;
constexpr int32_t kUpload = 226;
constexpr int32_t kDownload = 227;
// A code as the code record holds it: at most six letters and digits.
constexpr size_t kMaxCodeLength = 6;

// The upload: the home page sends the number and the codes, the my-stocks page the customer
// type (always empty) between them.
const std::vector<ColumnRule>& uploadColumns() {
    static const std::vector<ColumnRule> columns = {
        {"vc_customer_no", ZkBusinessTable::kTypeString, true},
        {"vc_customer_type", ZkBusinessTable::kTypeString, false},
        {"vc_code", ZkBusinessTable::kTypeString, true},
    };
    return columns;
}

// The download: the my-stocks page puts the customer type first.
const std::vector<ColumnRule>& downloadColumns() {
    static const std::vector<ColumnRule> columns = {
        {"vc_customer_type", ZkBusinessTable::kTypeString, false},
        {"vc_customer_no", ZkBusinessTable::kTypeString, true},
    };
    return columns;
}

bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A telephone number or a device identifier: letters, digits and the separators identifiers
// use, nothing that could reach a path or a log line as something else.
bool validCustomer(const std::string& customer) {
    if (customer.empty() || customer.size() > MyStockStore::kMaxCustomerLength) return false;
    for (char c : customer) {
        if (!isAlnum(c) && c != '-' && c != '_' && c != '.') return false;
    }
    return true;
}

bool validCode(std::string_view code) {
    if (code.empty() || code.size() > kMaxCodeLength) return false;
    for (char c : code) {
        if (!isAlnum(c)) return false;
    }
    return true;
}

// A 16-bit code type in decimal, as the client writes it (signed or unsigned), without sign
// tricks or leading zeros, so that the text sent back is the text received.
std::optional<int32_t> parseCodeType(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value == 0 || value < -32768 || value > 65535) return std::nullopt;
    return value;
}

std::string hexOf(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

Answer refuse(const Request& r, int32_t errorNo, const std::string& info) {
    return Answer::withTable(resultTable(r, errorNo, info));
}

// The customer number of a request whose columns passed, or a refusal.
std::optional<std::string> customerOf(const Request& r, Answer* refusal) {
    ZkBusinessTable& in = *r.table;
    // Row 0 is the column row.
    if (in.getRowCount() != 2) {
        *refusal = refuse(r, kMyStockBadRequest, "请求格式错误: 应有一行数据");
        return std::nullopt;
    }
    std::string customer = textColumn(in, "vc_customer_no").value_or("");
    if (!validCustomer(customer)) {
        *refusal = refuse(r, kMyStockBadCustomer, "客户号格式不正确");
        return std::nullopt;
    }
    return customer;
}

Answer upload(const Request& r, MyStockStore& store) {
    if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
    std::string fault = checkColumns(*r.table, uploadColumns());
    if (!fault.empty()) return refuse(r, kMyStockBadRequest, fault);
    Answer refusal;
    auto customer = customerOf(r, &refusal);
    if (!customer) return refusal;
    std::string why;
    auto stocks = parseMyStockCodes(textColumn(*r.table, "vc_code").value_or(""), &why);
    if (!stocks) return refuse(r, kMyStockBadCodes, why);
    if (!store.save(*customer, *stocks, &why)) return refuse(r, kMyStockStoreFailed, why);
    return Answer::withTable(resultTable(r, 0, ""));
}

Answer download(const Request& r, MyStockStore& store) {
    if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
    std::string fault = checkColumns(*r.table, downloadColumns());
    if (!fault.empty()) return refuse(r, kMyStockBadRequest, fault);
    Answer refusal;
    auto customer = customerOf(r, &refusal);
    if (!customer) return refusal;
    std::string why;
    auto stocks = store.load(*customer, &why);
    if (!stocks) return refuse(r, kMyStockStoreFailed, why);
    // One row per security in list order; a customer without a list gets the columns and no row.
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addLongColumn("error_no");
    table->addStringColumn("error_info");
    table->addStringColumn("vc_customer_no");
    table->addStringColumn("vc_code");
    table->addStringColumn("vc_exchange_type");
    table->addStringColumn("vc_code_sort");
    table->addLongColumn("l_total_count");
    for (size_t i = 0; i < stocks->size(); ++i) {
        const MyStock& s = (*stocks)[i];
        table->appendRow();
        table->setLong_Value("error_no", 0);
        table->setStringValue_String("error_info", "");
        table->setStringValue_String("vc_customer_no", *customer);
        table->setStringValue_String("vc_code", s.code);
        table->setStringValue_String("vc_exchange_type", std::to_string(s.codeType));
        table->setStringValue_String("vc_code_sort", std::to_string(i + 1));
        table->setLong_Value("l_total_count", static_cast<int32_t>(stocks->size()));
    }
    return Answer::withTable(table);
}

}  // namespace

std::optional<std::vector<MyStock>> parseMyStockCodes(const std::string& text, std::string* why) {
    std::vector<MyStock> stocks;
    if (text.empty()) return stocks;
    std::set<std::pair<int32_t, std::string>> seen;
    size_t at = 0;
    while (true) {
        size_t comma = text.find(',', at);
        std::string_view entry(text.data() + at,
                               (comma == std::string::npos ? text.size() : comma) - at);
        // A negative code type starts with its own "-".
        const size_t dash =
            entry.empty() ? std::string_view::npos : entry.find('-', entry.front() == '-' ? 1 : 0);
        if (dash == std::string_view::npos) {
            *why = "自选股格式不正确: " + std::string(entry);
            return std::nullopt;
        }
        auto type = parseCodeType(entry.substr(0, dash));
        std::string_view code = entry.substr(dash + 1);
        if (!type || !validCode(code)) {
            *why = "自选股格式不正确: " + std::string(entry);
            return std::nullopt;
        }
        if (!seen.emplace(*type, std::string(code)).second) {
            *why = "自选股重复: " + std::string(entry);
            return std::nullopt;
        }
        if (stocks.size() == MyStockStore::kMaxStocks) {
            *why = "自选股超过" + std::to_string(MyStockStore::kMaxStocks) + "只";
            return std::nullopt;
        }
        stocks.push_back({*type, std::string(code)});
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return stocks;
}

void MyStockStore::setFolder(const std::string& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
}

std::string MyStockStore::fileOf(const std::string& customer) const {
    std::lock_guard lock(mutex_);
    if (folder_.empty()) return {};
    return folder_ + "/mystocks/" + hexOf(customer) + ".json";
}

std::optional<std::vector<MyStock>> MyStockStore::load(const std::string& customer,
                                                       std::string* why) {
    const std::string path = fileOf(customer);
    std::lock_guard lock(mutex_);
    if (path.empty()) {
        auto it = memory_.find(customer);
        return it == memory_.end() ? std::vector<MyStock>{} : it->second;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) return std::vector<MyStock>{};
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *why = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    auto json = nlohmann::json::parse(bytes.str(), nullptr, false);
    std::vector<MyStock> stocks;
    auto broken = [&] {
        *why = "自选股数据损坏: " + path;
        return std::nullopt;
    };
    if (!json.is_object() || !json.contains("stocks") || !json["stocks"].is_array()) {
        return broken();
    }
    for (const auto& entry : json["stocks"]) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_number_integer() ||
            !entry.contains("code") || !entry["code"].is_string()) {
            return broken();
        }
        MyStock s{entry["type"].get<int32_t>(), entry["code"].get<std::string>()};
        if (!validCode(s.code) || !parseCodeType(std::to_string(s.codeType))) return broken();
        stocks.push_back(std::move(s));
    }
    return stocks;
}

bool MyStockStore::save(const std::string& customer, const std::vector<MyStock>& stocks,
                        std::string* why) {
    const std::string path = fileOf(customer);
    std::lock_guard lock(mutex_);
    if (path.empty()) {
        memory_[customer] = stocks;
        return true;
    }
    std::string made;
    if (!pf::files::makeDirectories(std::filesystem::path(path).parent_path().string(), &made)) {
        *why = "cannot make the my-stocks folder: " + made;
        return false;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const MyStock& s : stocks) list.push_back({{"type", s.codeType}, {"code", s.code}});
    nlohmann::json json = {{"customer", customer}, {"stocks", list}};
    return replaceStateFile(path, json.dump(1) + "\n", why);
}

void registerMyStockHandlers(HandlerRegistry& registry, std::shared_ptr<MyStockStore> store) {
    registry.on(kAccessService, kUpload, [store](const Request& r) { return upload(r, *store); });
    registry.on(kAccessService, kDownload,
                [store](const Request& r) { return download(r, *store); });
}

}  // namespace sim
