#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/ZkSysConfig.h"
#include "frame/ZkMessageCenter.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZkOrvoOPRecord;

// Reports each user action (message 4006) to the access service as an operation record, sent
// without a listener; the answer is never read. One instance, made when the program loads and
// registered for 4006 from then on. It handles the message on the thread that notifies it.
class ZkUserActionRecorder : public pf::Object, public ZkMessageHandleDelegate {
public:
    static constexpr const char* kKeyLastServer = "last_server";
    static constexpr const char* kKeyClientVersion = ZkSysConfig::kKeyClientVersion;
    static constexpr const char* kKeyUserTelephone = ZkSysConfig::kKeyUserTelephone;
    static constexpr const char* kKeyAccount = "account";
    static constexpr const char* kClientType = "iph";
    static constexpr const char* kUnregisteredTelephone = "00000000000";
    static constexpr int32_t kActionIn = 1;

    static std::shared_ptr<ZkUserActionRecorder> shareManager();
    // Makes the recorder; run once when the program's classes load.
    static void load();
    // Withdraws and drops the recorder; the next shareManager makes and registers a new one
    // (tests reset the message centre between cases).
    static void resetForTesting();

    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;
    // Builds the record and sends it; false when it could not go out (no connection).
    bool recodeAction_withParams(int32_t kind, const pf::Value::Dictionary& params);
    // The record for an action: the columns in the order the service expects them.
    static std::shared_ptr<ZkOrvoOPRecord> recordOfAction_withParams(
        int32_t kind, const pf::Value::Dictionary& params);
    // The operation type of an action kind; none for kinds that are not reported by type.
    static std::optional<std::string> opTypeOfKind(int32_t kind);

    ZkUserActionRecorder() = default;
    ~ZkUserActionRecorder() override;

private:
    static std::shared_ptr<ZkUserActionRecorder> make();
};
