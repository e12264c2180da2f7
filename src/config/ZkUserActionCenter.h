#pragma once

#include <cstdint>
#include <optional>

#include "platform/base/Value.h"

// The sender of user-action messages (4006): "user_action_type" carries the kind, the caller's
// parameters ride along. Whoever listens (the action recorder) reports the action. Main thread,
// as the message centre's listener table is the main thread's; listeners run on the caller's
// thread.
class ZkUserActionCenter {
public:
    static constexpr uint32_t kMsgUserAction = 4006;
    static constexpr const char* kKeyActionType = "user_action_type";

    static void notifyUserAction_withParams(int32_t kind,
                                            const std::optional<pf::Value::Dictionary>& params);
};
