#include "trade/fund/ZkFundPageAnswers.h"

#include <string>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkTradePacket.h"

std::optional<int32_t> takeAwaitedAnswer(std::map<int32_t, int32_t>& awaited,
                                         const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return std::nullopt;
    auto found = awaited.find(event->getEventID());
    if (found == awaited.end()) return std::nullopt;
    const int32_t sender = found->second;
    awaited.erase(found);
    return sender;
}

bool showAnswerEventFailure(const ZkNetEvent& event) {
    if (event.getReturnCode() == 0 && event.getErrorNO() == 0) return false;
    std::string info = event.getErrorInfo();
    if (info.empty()) info = ZkTradePacket::kFailedAnswerInfo;
    ZkConfigration::MessageBox(info);
    return true;
}
