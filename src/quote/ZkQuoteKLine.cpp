/*
 * Sends one K-line request record and reads the answer back through the base packet. The answer
 * has no member here: unpack passes it to setResponseData, and the getters fetch it through
 * getAnsObject.
 */
#include "quote/ZkQuoteKLine.h"

ZkQuoteKLine::ZkQuoteKLine()
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId), reqDayData_(ZkReqDayData::init()) {
    setReqType(kReqType);
    addReqData(reqDayData_);
}

ZkQuoteKLine::ZkQuoteKLine(std::shared_ptr<ZkByteData> body)
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId) {
    // The qualified name shows that this class's own version runs, since a constructor does not
    // dispatch to a further derived override.
    ZkQuoteKLine::unpack(body);
}

bool ZkQuoteKLine::unpack(const std::shared_ptr<ZkByteData>& stream) {
    setResponseData(ZkAnsDayData::initWithStream(stream));
    return true;
}

void ZkQuoteKLine::setReqCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo) {
    if (reqDayData_) reqDayData_->setCodeInfo(std::move(codeInfo));
}

void ZkQuoteKLine::setReqPeriod(int16_t period) {
    if (reqDayData_) reqDayData_->setPeriod(period);
}

void ZkQuoteKLine::setReqDay(int16_t count) {
    if (reqDayData_) reqDayData_->setDay(count);
}

void ZkQuoteKLine::setreqBeginPosition(int32_t position) {
    if (reqDayData_) reqDayData_->setBeginPosition(position);
}

std::shared_ptr<ZkAnsDayData> ZkQuoteKLine::getAnswer() const {
    // The cast gives null for an absent object as well as for one of another type, and the two
    // getters below turn that null into 0 or an empty list.
    return std::dynamic_pointer_cast<ZkAnsDayData>(getAnsObject());
}

int32_t ZkQuoteKLine::getAnsSize() const {
    auto answer = getAnswer();
    return answer ? answer->getSize() : 0;
}

std::vector<ZkStockCompdayDataex> ZkQuoteKLine::getAnsDayData() const {
    auto answer = getAnswer();
    return answer ? answer->getData() : std::vector<ZkStockCompdayDataex>{};
}
