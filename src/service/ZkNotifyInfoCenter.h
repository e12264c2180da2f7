#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/ZkSysConfig.h"
#include "platform/base/Value.h"

// The client's notification centre: class operations only. It says whether the message centre
// is on, keeps the notices that reach the client (announcing each with message 2025), keeps the
// device token until it is registered, through the management server (type 1) or the broker's
// push server (type 2), and shows the last notice for type 2.
//
// Its state lives in the run-time layer of the configuration, which is empty at every start.
// The token waits there, as the hexadecimal of its bytes, until a send of it was accepted; a send
// that was refused keeps it for the next attempt. Main thread only.
class ZkNotifyInfoCenter {
public:
    ZkNotifyInfoCenter() = delete;

    static constexpr const char* kFunctionMessageCenter = "1-22";
    static constexpr uint32_t kMsgNotifyArrived = 2025;
    static constexpr const char* kKeyInfos = "notify_center_infos";
    static constexpr const char* kKeyDevice = "notify_center_device";
    static constexpr const char* kKeyCenterMode = "message_center_mode";
    static constexpr const char* kKeyPushMode = "notify-push-mode";
    static constexpr const char* kKeyUserTelephone = ZkSysConfig::kKeyUserTelephone;
    static constexpr const char* kUnknownTelephone = ZkSysConfig::kUnknown;
    static constexpr const char* kClientVersion = "ipd";
    static constexpr const char* kActionRegister = "1";
    static constexpr int kTypeManagement = 1;
    static constexpr int kTypePushServer = 2;

    // Whether the message-centre function is among the added functions of the requirements.
    static bool isEnabled();
    // A copy of the kept notices, oldest first; empty when there are none.
    static pf::Value::Array notifyInfoList();
    // 0 when the centre is off; else the number of kept notices.
    static int unshowCount();
    // Keeps a notice payload (a dictionary; anything else is ignored) and posts message 2025.
    static void addNotify(const pf::Value& payload);
    static void removeAllNotify();
    // 2 when "message_center_mode" (or, when that is missing or empty, "notify-push-mode") is
    // "2"; otherwise 1.
    static int infoCenterType();

    // The platform's device token. Type 2 registers it with the push server at once; type 1
    // keeps it for registerDevice. An empty token is ignored.
    static void setNeedRegisterDevice(const pf::Bytes& token);
    // Hands the token and the user's telephone number to the push controller. True when both of
    // its requests went out; false, with nothing sent, without a usable telephone number or when
    // the controller refused.
    static bool registerDeviceToOstrel(const pf::Bytes& token);
    // When the centre is on and a token is kept, registers it: type 1 with the management
    // request 52801, type 2 through the push server. The kept token is cleared only when the
    // send was accepted.
    static void registerDevice();
    // Type 2, with notices kept: shows the last one (it stays kept).
    static void showLastNotify();

    // The kept token text, when there is one.
    static std::optional<std::string> keptDeviceToken();

private:
    static void keepDeviceToken(const std::string& text);
};
