#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/server/HandlerRegistry.h"

namespace sim {

// The management service's device registration (101/52801) and recommender report (101/51209),
// and the broker's push server: its two GET paths on the HTTP port, whose token and number come
// scrambled with the six-byte key the client's build shipped (given to the server as twelve
// hexadecimal digits). What arrived is kept, decoded, for the tests to read. Handlers run on the
// server's thread; the records may be read from any thread.
class NotifyService {
public:
    static constexpr const char* kTokenStatePath = "//QNBridge/updateiOSTokenState.php";
    static constexpr const char* kRegisterPhonePath = "/QNBridge/registphone.php";

    // 52801 as the management service took it.
    struct DeviceRegistration {
        std::string token;
        std::optional<std::string> mobile;  // absent when the request had no number
        std::string clientVersion;
    };
    // 51209 as taken.
    struct RecommenderReport {
        std::optional<std::string> imei;
        std::string mobile;
        std::string salesMobile;
    };
    // Every GET of a push path as it came: the path exactly, the query unparsed, and the status
    // answered.
    struct PushRequest {
        std::string method;
        std::string path;
        std::string query;
        int status = 0;
    };
    // The push server's records, with the token and the number unscrambled.
    struct TokenState {
        std::string token;
        int state = 0;
        int clientType = 0;
    };
    struct PhoneRegistration {
        std::string phone;
        std::string token;
        int clientType = 0;
    };
    struct HttpReply {
        int status = 200;
        std::string body;
    };

    // An empty or malformed key makes the push paths answer 503.
    explicit NotifyService(std::string pushKeyHex);
    // The six-byte key from its twelve lower-case hexadecimal digits; none for anything else.
    static std::optional<std::vector<uint8_t>> parsePushKey(const std::string& hex);

    static bool isPushPath(std::string_view path);
    // One request to a push path; *logLine gets its log line, with the token and number masked.
    HttpReply push(const std::string& method, const std::string& path, const std::string& query,
                   std::string* logLine);

    std::vector<DeviceRegistration> devices() const;
    std::vector<RecommenderReport> recommenders() const;
    std::vector<PushRequest> pushRequests() const;
    std::vector<TokenState> tokenStates() const;
    std::vector<PhoneRegistration> phoneRegistrations() const;

    // The management handlers.
    Answer deviceRegistration(const Request& request);
    Answer recommenderReport(const Request& request);

private:
    HttpReply pushChecked(const std::string& path, const std::string& query);

    std::optional<std::vector<uint8_t>> key_;
    mutable std::mutex mutex_;
    std::vector<DeviceRegistration> devices_;
    std::vector<RecommenderReport> recommenders_;
    std::vector<PushRequest> pushRequests_;
    std::vector<TokenState> tokenStates_;
    std::vector<PhoneRegistration> phoneRegistrations_;
};

// The error numbers of the management answers ("error_no").
inline constexpr int32_t kNotifyBadToken = 2001;
inline constexpr int32_t kNotifyBadAction = 2002;
inline constexpr int32_t kNotifyBadMobile = 2003;
inline constexpr int32_t kNotifyBadClient = 2004;

// Registers 101/52801 and 101/51209 with the service's records.
void registerNotifyService(HandlerRegistry& registry,
                           const std::shared_ptr<NotifyService>& service);

// Unscrambles a push-server value: pairs of lower-case hexadecimal digits, each byte XORed with
// the key value of its position (the pair by position mod 3, its first value at even
// positions). Nullopt for a text that is not such digits.
std::optional<std::string> pushUnscramble(std::string_view text, const std::vector<uint8_t>& key);

}  // namespace sim
