#pragma once

#include <memory>

#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

// The trade pages' way to the logged-in account and to packets that carry its login. Main thread
// only, as the trade session is.
namespace zktrade {

// The current trade account; none while nobody is logged in.
inline std::shared_ptr<ZkUserTradeInfoModels> session() {
    return ZkTradeConfigration::sharedManager()->usermodels();
}

// A fresh packet carrying the current account's login columns (none while nobody is logged in).
template <class Packet>
std::shared_ptr<Packet> stamped() {
    auto packet = Packet::init();
    if (auto model = session()) model->setLoginInfoToPacket(*packet);
    return packet;
}

}  // namespace zktrade
