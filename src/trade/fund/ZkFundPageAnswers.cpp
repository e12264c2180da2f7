/*
 * Keeps track of which request an answer belongs to and words the outcome. sendAwaitedRequest
 * enters a request in the caller's awaited map under its event id, and takeAwaitedAnswer strikes
 * the entry when the answer comes back. The text helpers then turn a failure or a serial number
 * into the message shown.
 */
#include "trade/fund/ZkFundPageAnswers.h"

#include <string>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkTablePacket.h"
#include "net/ZkTradePacket.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

std::optional<int32_t> takeAwaitedAnswer(std::map<int32_t, int32_t>& awaited,
                                         const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return std::nullopt;
    auto found = awaited.find(event->getEventID());
    if (found == awaited.end()) return std::nullopt;
    const int32_t sender = found->second;
    // Erasing makes an entry good for one answer: a second event with the same id yields nullopt.
    awaited.erase(found);
    return sender;
}

bool showAnswerEventFailure(const ZkNetEvent& event) {
    // Success needs both codes to be 0; either one alone brings up the message box.
    if (event.getReturnCode() == 0 && event.getErrorNO() == 0) return false;
    std::string info = event.getErrorInfo();
    if (info.empty()) info = ZkTradePacket::kFailedAnswerInfo;
    ZkConfigration::MessageBox(info);
    return true;
}

std::string answerFailureText(ZkTradePacket& answer) {
    std::string info = answer.getErrorInfo();
    return info.empty() ? std::string(ZkTradePacket::kFailedAnswerInfo) : info;
}

std::string submittedText(const std::string& submitted, const std::string& serial) {
    return serial.empty() ? submitted : submitted + ", 流水号:" + serial;
}

bool sendAwaitedRequest(std::map<int32_t, int32_t>& awaited,
                        const std::shared_ptr<ZkTablePacket>& packet, int32_t sender,
                        bool replacing,
                        const std::function<bool(const std::shared_ptr<ZkNetEvent>&)>& send) {
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(sender);
    if (replacing) {
        // With awaited {5:1008, 6:1007}, a new event 9 from sender 1008 leaves {6:1007, 9:1008}.
        for (auto it = awaited.begin(); it != awaited.end();)
            it = it->second == sender ? awaited.erase(it) : std::next(it);
    }
    // Entered before send, so that an answer arriving during the call already finds its sender.
    awaited[event->getEventID()] = sender;
    if (send(event)) return true;
    awaited.erase(event->getEventID());
    return false;
}
