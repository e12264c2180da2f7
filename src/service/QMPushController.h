#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/ZkSysConfig.h"
#include "platform/base/Value.h"
#include "platform/ui/AlertView.h"

namespace pf::net {
class UrlLoader;
}

// Registers the device with the broker's own push server by two fire-and-forget HTTP GETs that
// carry the token and the mobile number scrambled, and shows a received notice as an alert.
//
// The scrambler's key is no constant of the code: the build generates six bytes per build tree
// and ships them, as twelve hexadecimal digits, in the product settings, from where the push
// server's stand-in reads the same value. Only the product settings are asked for it, so neither
// the user's settings file nor the server parameters can replace it. Neither the key, the token
// nor the number is ever written to a log or an error text.
//
// Main thread only; the one instance is made under a lock.
class QMPushController : public pf::AlertViewDelegate {
public:
    using Key = std::array<uint8_t, 6>;

    static constexpr const char* kKeyServer = "message_center_server";
    static constexpr const char* kKeyServerFallback = "notify-center-pushserver";
    static constexpr const char* kKeyScramblerKey = "notify-center-pushkey";
    // The token-state path starts with two slashes; the push server expects it so.
    static constexpr const char* kTokenStatePath = "//QNBridge/updateiOSTokenState.php";
    static constexpr const char* kRegisterPhonePath = "/QNBridge/registphone.php";
    static constexpr const char* kAlertTitle = "推送消息";
    static constexpr const char* kAlertButton = "返回";
    static constexpr const char* kPhoneModelName = "iPhone";
    static constexpr const char* kUnknownNumber = ZkSysConfig::kUnknown;
    // The scrambler reads at most this many bytes of a text.
    static constexpr size_t kMaxEncodedBytes = 128;
    // A push server that does not answer holds the GETs after it back this long each.
    static constexpr double kRequestTimeOut = 10;
    static constexpr size_t kMaxWaitingRequests = 16;

    static std::shared_ptr<QMPushController> sharedInstance();
    static std::shared_ptr<QMPushController> sharePushController() { return sharedInstance(); }
    // Drops the instance; requests still running are cancelled.
    static void resetForTesting();

    // The push server's address as configured: "message_center_server", or
    // "notify-center-pushserver" when the first has no value at all (an empty value stays).
    static std::optional<std::string> pushServer();
    // The reason why the address is not host[:port] (a name, a dotted IPv4 address or a bracketed
    // IPv6 address, and a port from 1 to 65535); nullopt when it is. The reason never repeats the
    // address, which might carry a password.
    static std::optional<std::string> serverAddressFault(std::string_view address);
    // Twelve hexadecimal digits -> the six key values; nullopt for anything else.
    static std::optional<Key> parseKey(std::string_view hex);
    // The key of this build from the product settings; nullopt, with the reason, when it is
    // missing or malformed.
    static std::optional<Key> scramblerKey(std::string* error = nullptr);
    // Every byte (at most the first 128) XORed with the key value of its position, as two
    // lower-case hexadecimal digits.
    static std::string simpleEncode(std::string_view text, const Key& key);
    // The token as the lower-case hexadecimal of its bytes.
    static std::string hexOfBytes(const pf::Bytes& bytes);
    // 1 when the device model name is exactly "iPhone", else 2.
    static int clientTypeForModel(std::string_view model);
    // The client is built for the tablet only, so its model name is never the phone's.
    static std::string deviceModelName() { return "tablet"; }

    // Stores the scrambled token and sends the token-state request. True when the request was
    // taken; false (with lastError) when the token is empty or the server or key is missing or
    // malformed, and then the token is not stored.
    bool setToken(const pf::Bytes& token);
    // Stores the scrambled number. False for the empty text and for "unknown" (the number stored
    // before is kept) and without a valid key.
    bool setNumber(const std::string& number);
    // Sends the telephone registration, after the token-state request when that is still on its
    // way. True when the request was taken; false (with lastError) without a stored token and
    // number or without a valid server.
    bool sendInfo();
    // The notice's "aps" -> "alert" text under the title "推送消息", with the one button "返回".
    void showInfo(const pf::Value& payload);
    // The notice carried in the launch options.
    void showInfoWhenLaunch(const pf::Value& launchOptions);

    const std::optional<std::string>& tokenStr() const { return tokenStr_; }
    const std::optional<std::string>& numStr() const { return numStr_; }
    // Why the last refused operation sent or stored nothing; empty after one that succeeded.
    const std::string& lastError() const { return lastError_; }

    QMPushController() = default;
    ~QMPushController() override;

private:
    // The server when it is set and valid; otherwise nullopt with lastError set.
    std::optional<std::string> validServer();
    bool refuse(std::string why);
    // Queues the GET; false when too many wait already.
    bool get(const std::string& url);
    void startNext();

    std::optional<std::string> tokenStr_;
    std::optional<std::string> numStr_;
    std::string lastError_;
    // The GETs go out one after another, each once the one before has ended (its answer is not
    // read), so that the push server learns the token before the number that goes with it.
    std::deque<std::string> waiting_;
    std::shared_ptr<pf::net::UrlLoader> loader_;
    bool loading_ = false;
};
