// Device registration and notices: the management service's device registration (101/52801) and
// recommender report (101/51209), and the broker's push server on the HTTP port.
#include "sim/handlers/notify.h"

#include <map>

#include "net/ZkBusinessTable.h"
#include "sim/server/Handlers.h"
#include "sim/server/Server.h"

namespace sim {

namespace {

// Requests arriving over two routes are checked and recorded here. The management handlers read
// columns from a request's table, while the push paths take a query string, whose scrambled values
// are decoded with the key before they are checked. A decoded record is appended only after all of
// a request's checks have passed; the raw push log also keeps refused requests. One mutex guards
// the record lists, and readers get copies of them.
constexpr int32_t kManagementService = 101;
constexpr int32_t kRecommenderReport = 51209;
constexpr int32_t kDeviceRegistration = 52801;
constexpr size_t kMaxTokenDigits = 128;

// Gives -1 for anything but 0-9 and a-f; capitals are refused too, and the token and key checks
// rely on that.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isLowerHex(std::string_view text) {
    // An odd length cannot be split into bytes, and pushUnscramble counts on whole pairs.
    if (text.empty() || text.size() % 2 != 0) return false;
    for (char c : text) {
        if (hexDigit(c) < 0) return false;
    }
    return true;
}

// The notice answers carry every column as text, "error_no" included.
Answer textReply(const Request& r, int32_t errorNo, const std::string& info) {
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    table->addStringColumn("error_no");
    table->addStringColumn("error_info");
    table->appendRow();
    table->setStringValue_String("error_no", std::to_string(errorNo));
    table->setStringValue_String("error_info", info);
    return Answer::withTable(table);
}

// The user-data answer's "error_no" is a long.
Answer reply(const Request& r, int32_t errorNo, const std::string& info) {
    return Answer::withTable(resultTable(r, errorNo, info));
}

// "a=1&b=2" -> its pairs; nullopt when a pair has no "=" or a name comes twice.
std::optional<std::map<std::string, std::string>> queryPairs(const std::string& query) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    // The "<=" makes an empty last part count: "a=1&" leaves start at 4, equal to the size, so the
    // part "" is read and refused for having no "=". An empty query is refused in the same way.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string part = query.substr(start, end - start);
        size_t eq = part.find('=');
        if (eq == std::string::npos) return std::nullopt;
        // Splits at the first "=", so "a=b=c" gives a the value "b=c". Values are kept as they
        // came, without percent-decoding. emplace does not overwrite, and its false result reveals
        // a repeated name.
        if (!out.emplace(part.substr(0, eq), part.substr(eq + 1)).second) return std::nullopt;
        start = end + 1;
    }
    return out;
}

bool hasExactly(const std::map<std::string, std::string>& pairs,
                std::initializer_list<const char*> names) {
    // With equal sizes and every name found, no extra pair can be left over, provided the names
    // passed in are distinct.
    if (pairs.size() != names.size()) return false;
    for (const char* name : names) {
        if (!pairs.count(name)) return false;
    }
    return true;
}

std::optional<int> oneOrTwo(const std::string& text) {
    if (text == "1") return 1;
    if (text == "2") return 2;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> pushUnscramble(std::string_view text, const std::vector<uint8_t>& key) {
    if (key.size() != 6 || !isLowerHex(text)) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size() / 2; ++i) {
        auto byte = static_cast<uint8_t>(hexDigit(text[2 * i]) * 16 + hexDigit(text[2 * i + 1]));
        // The key index runs 0, 3, 4, 1, 2, 5 and then repeats. For the first pair "5a" and a
        // first key byte of 0x6b, 0x5a ^ 0x6b is 0x31, the character "1".
        out += static_cast<char>(byte ^ key[(i % 3) * 2 + (i % 2)]);
    }
    return out;
}

std::optional<std::vector<uint8_t>> NotifyService::parsePushKey(const std::string& hex) {
    // Twelve digits make the six bytes pushUnscramble insists on.
    if (hex.size() != 12) return std::nullopt;
    std::vector<uint8_t> key;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = hexDigit(hex[i]);
        int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        key.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return key;
}

NotifyService::NotifyService(std::string pushKeyHex) : key_(parsePushKey(pushKeyHex)) {}

bool NotifyService::isPushPath(std::string_view path) {
    // An exact match: the token path begins with two slashes, so a path whose slashes were merged
    // on the way would not be recognised.
    return path == kTokenStatePath || path == kRegisterPhonePath;
}

NotifyService::HttpReply NotifyService::push(const std::string& method, const std::string& path,
                                             const std::string& query, std::string* logLine) {
    HttpReply reply;
    if (method != "GET") {
        reply = {405, "GET only"};
    } else if (!key_) {
        reply = {503, "the push server has no key"};
    } else {
        reply = pushChecked(path, query);
    }
    {
        // Locked only now, because pushChecked takes the same mutex itself and holding it across
        // that call would deadlock. Requests refused with 405, 503 or 400 are logged too.
        std::lock_guard lock(mutex_);
        pushRequests_.push_back({method, path, query, reply.status});
    }
    // The query's values are the scrambled token and number: the line names the pairs only.
    std::string names;
    // A query that does not parse leaves names empty, so none of its raw text reaches the log
    // line.
    if (auto pairs = queryPairs(query)) {
        for (const auto& [name, value] : *pairs) {
            bool secret = name == "token" || name == "phone";
            names += " " + name + "=" + (secret ? std::string("***") : value);
        }
    }
    if (logLine) {
        *logLine = "push " + method + " " + path + names + " -> " + std::to_string(reply.status) +
                   (reply.status == 200 ? std::string() : " " + reply.body);
    }
    return reply;
}

// Needs key_ to be set and mutex_ not to be held; push sees to both.
NotifyService::HttpReply NotifyService::pushChecked(const std::string& path,
                                                    const std::string& query) {
    auto pairs = queryPairs(query);
    if (!pairs) return {400, "the query is not name=value pairs, each name once"};
    // Call this only after hasExactly has passed, since operator[] would insert an empty entry for
    // a missing name. The token is hexadecimal twice over: each of its digits is sent as a
    // scrambled pair, so 64 digits arrive as 128 characters.
    auto token = [&]() -> std::optional<std::string> {
        auto plain = pushUnscramble((*pairs)["token"], *key_);
        if (!plain || !isLowerHex(*plain) || plain->size() > kMaxTokenDigits) return std::nullopt;
        return plain;
    };
    // Any other path is treated as a phone registration, so callers should filter with isPushPath
    // first.
    if (path == kTokenStatePath) {
        if (!hasExactly(*pairs, {"token", "state", "client_type"})) {
            return {400, "wants exactly token, state and client_type"};
        }
        auto plain = token();
        if (!plain) return {400, "the token does not unscramble to hexadecimal digits"};
        auto state = oneOrTwo((*pairs)["state"]);
        auto client = oneOrTwo((*pairs)["client_type"]);
        if (!state || !client) return {400, "state and client_type are 1 or 2"};
        // Nothing is stored until every check has passed, and the lock covers only the append.
        std::lock_guard lock(mutex_);
        tokenStates_.push_back({*plain, *state, *client});
        return {200, "ok"};
    }
    if (!hasExactly(*pairs, {"phone", "token", "client_type"})) {
        return {400, "wants exactly phone, token and client_type"};
    }
    auto phone = pushUnscramble((*pairs)["phone"], *key_);
    if (!phone || !validMobile(*phone)) {
        return {400, "the phone does not unscramble to an 11-digit number"};
    }
    auto plain = token();
    if (!plain) return {400, "the token does not unscramble to hexadecimal digits"};
    auto client = oneOrTwo((*pairs)["client_type"]);
    if (!client) return {400, "client_type is 1 or 2"};
    std::lock_guard lock(mutex_);
    phoneRegistrations_.push_back({*phone, *plain, *client});
    return {200, "ok"};
}

Answer NotifyService::deviceRegistration(const Request& r) {
    // Without a table there are no columns to judge, so the error goes in the envelope; later
    // refusals are ordinary answers with their number in "error_no".
    if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
    ZkBusinessTable& in = *r.table;
    auto token = textColumn(in, "vc_devicetoken");
    // The checks run in the order token, action, client version, number, and a request with
    // several faults reports the first.
    if (!token || !isLowerHex(*token) || token->size() > kMaxTokenDigits) {
        return textReply(r, kNotifyBadToken, "设备令牌格式不正确");
    }
    // An absent column compares unequal to "1" and is refused as well.
    if (textColumn(in, "l_action_in") != "1") return textReply(r, kNotifyBadAction, "不支持的操作");
    auto client = textColumn(in, "vc_client_version");
    if (!client || client->empty()) return textReply(r, kNotifyBadClient, "缺少客户端版本");
    auto mobile = textColumn(in, "vc_mobile_tel");
    // A number, when there is one, is a number: the marker "unknown" is refused.
    if (mobile && !validMobile(*mobile)) {
        return textReply(r, kNotifyBadMobile, "手机号码格式不正确");
    }
    std::lock_guard lock(mutex_);
    // Appended, never merged: a device registering twice appears twice, in order of arrival.
    devices_.push_back({*token, mobile, *client});
    return textReply(r, 0, "");
}

Answer NotifyService::recommenderReport(const Request& r) {
    if (!r.table) return Answer::envelopeError(-1, "请求格式错误");
    ZkBusinessTable& in = *r.table;
    auto mobile = textColumn(in, "vc_mobile_tel");
    auto sales = textColumn(in, "vc_sales_mobile");
    // Both numbers are required here, unlike in the device registration. They share one error
    // number, and only the message tells which was wrong.
    if (!mobile || !validMobile(*mobile)) {
        return reply(r, kNotifyBadMobile, "手机号码格式不正确");
    }
    if (!sales || !validMobile(*sales)) {
        return reply(r, kNotifyBadMobile, "推荐人手机号码格式不正确");
    }
    std::lock_guard lock(mutex_);
    // The "vc_imei" column is kept unchecked, and stays absent when the request had none.
    recommenders_.push_back({textColumn(in, "vc_imei"), *mobile, *sales});
    return reply(r, 0, "");
}

// Like the readers below, returns a copy made under the lock, so the caller can go through it
// while new requests are being recorded.
std::vector<NotifyService::DeviceRegistration> NotifyService::devices() const {
    std::lock_guard lock(mutex_);
    return devices_;
}

std::vector<NotifyService::RecommenderReport> NotifyService::recommenders() const {
    std::lock_guard lock(mutex_);
    return recommenders_;
}

std::vector<NotifyService::PushRequest> NotifyService::pushRequests() const {
    std::lock_guard lock(mutex_);
    return pushRequests_;
}

std::vector<NotifyService::TokenState> NotifyService::tokenStates() const {
    std::lock_guard lock(mutex_);
    return tokenStates_;
}

std::vector<NotifyService::PhoneRegistration> NotifyService::phoneRegistrations() const {
    std::lock_guard lock(mutex_);
    return phoneRegistrations_;
}

void registerNotifyService(HandlerRegistry& registry,
                           const std::shared_ptr<NotifyService>& service) {
    // Each handler holds a share of the service, so it lives as long as they do. The push paths
    // are not registered here; they are reached through push.
    registry.on(kManagementService, kDeviceRegistration,
                [service](const Request& r) { return service->deviceRegistration(r); });
    registry.on(kManagementService, kRecommenderReport,
                [service](const Request& r) { return service->recommenderReport(r); });
}

}  // namespace sim
