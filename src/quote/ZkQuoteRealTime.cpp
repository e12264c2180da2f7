/*
 * Asks for real-time records of a list of securities and reads them back. The request side comes
 * from the code list base; unpack stores the answer there, and getAnswer recovers its class for
 * the record getter.
 */
#include "quote/ZkQuoteRealTime.h"

ZkQuoteRealTime::ZkQuoteRealTime() : ZkQuoteCodeListPacket(kQuoteSubSystem, kFunctionId) {
    setReqType(kReqType);
}

ZkQuoteRealTime::ZkQuoteRealTime(std::shared_ptr<ZkByteData> body)
    : ZkQuoteCodeListPacket(kQuoteSubSystem, kFunctionId) {
    // The result is dropped, so a caller learns of a missing answer from getAnswer giving null.
    ZkQuoteRealTime::unpack(body);
}

bool ZkQuoteRealTime::unpack(const std::shared_ptr<ZkByteData>& stream) {
    auto answer = ZkAnswerRealtime::initWithStream(stream);
    setResponseData(answer);
    return answer != nullptr;
}

std::shared_ptr<ZkAnswerRealtime> ZkQuoteRealTime::getAnswer() const {
    return std::dynamic_pointer_cast<ZkAnswerRealtime>(getAnsObject());
}

std::vector<std::shared_ptr<ZkRealtimeData>> ZkQuoteRealTime::getAnsRealTimeData() const {
    auto answer = getAnswer();
    return answer ? answer->getRealTimeDatas() : std::vector<std::shared_ptr<ZkRealtimeData>>{};
}
