#include "config/ZkUserActionCenter.h"

#include "frame/ZkMessageCenter.h"

void ZkUserActionCenter::notifyUserAction_withParams(
    int32_t kind, const std::optional<pf::Value::Dictionary>& params) {
    auto message = ZkMessage::create(kMsgUserAction);
    message->params()[kKeyActionType] = pf::Value(static_cast<int64_t>(kind));
    // The caller's entries are added after the kind, so a caller's own "user_action_type" wins.
    if (params) {
        for (const auto& [key, value] : *params) message->params()[key] = value;
    }
    ZkMessageCenter::notifyMessage(message);
}
