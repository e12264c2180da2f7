/*
 * Asks for the trend of a list of securities and gives access to the parts of the answer. Each
 * getter goes through getAnswer, so a missing answer yields an empty list, null or 0.
 */
#include "quote/ZkQuoteTrend.h"

ZkQuoteTrend::ZkQuoteTrend() : ZkQuoteCodeListPacket(kQuoteSubSystem, kFunctionId) {
    setReqType(kReqType);
}

ZkQuoteTrend::ZkQuoteTrend(std::shared_ptr<ZkByteData> body)
    : ZkQuoteCodeListPacket(kQuoteSubSystem, kFunctionId) {
    // Named with its class because virtual calls in a constructor do not reach a further derived
    // class.
    ZkQuoteTrend::unpack(body);
}

bool ZkQuoteTrend::unpack(const std::shared_ptr<ZkByteData>& stream) {
    auto answer = ZkAnsTrendData::initWithStream(stream);
    // Stored even when null, so a repeated unpack never leaves the previous answer behind.
    setResponseData(answer);
    return answer != nullptr;
}

std::shared_ptr<ZkAnsTrendData> ZkQuoteTrend::getAnswer() const {
    return std::dynamic_pointer_cast<ZkAnsTrendData>(getAnsObject());
}

std::vector<ZkPricevolItme> ZkQuoteTrend::getAnsTrendData() const {
    auto answer = getAnswer();
    return answer ? answer->getPriceVolItems() : std::vector<ZkPricevolItme>{};
}

std::shared_ptr<ZkStockOtherData> ZkQuoteTrend::getOtherData() const {
    auto answer = getAnswer();
    return answer ? answer->getOtherData() : nullptr;
}

std::shared_ptr<ZkBaseRealtimeData> ZkQuoteTrend::getRealData() const {
    auto answer = getAnswer();
    return answer ? answer->getRealTimeData() : nullptr;
}

int32_t ZkQuoteTrend::getSize() const {
    auto answer = getAnswer();
    return answer ? answer->getSize() : 0;
}
