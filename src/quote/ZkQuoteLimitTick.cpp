/*
 * Builds a tick request around one shared record and reads back the tick answer. The setters write
 * to that record before pack encodes the ask, while unpack puts the answer in the base packet for
 * the getters.
 */
#include "quote/ZkQuoteLimitTick.h"

ZkQuoteLimitTick::ZkQuoteLimitTick()
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId), reqtickinfo_(ZkReqLimitTickData::init()) {
    setReqType(kReqType);
    // The ask gets the same shared record that the setters change, so it must be created before
    // this call.
    addReqData(reqtickinfo_);
}

// No request record is made here, so reqtickinfo_ stays null and the request setters do nothing.
ZkQuoteLimitTick::ZkQuoteLimitTick(std::shared_ptr<ZkByteData> body) : ZkQuotePacket(body) {
    ZkQuoteLimitTick::unpack(body);
}

bool ZkQuoteLimitTick::unpack(const std::shared_ptr<ZkByteData>& stream) {
    auto answer = ZkAnsTickData::initWithStream(stream);
    setResponseData(answer);
    return answer != nullptr;
}

void ZkQuoteLimitTick::setReqCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo) {
    if (reqtickinfo_) reqtickinfo_->setCodeInfo(std::move(codeInfo));
}

void ZkQuoteLimitTick::setReqQuantity(int32_t count) {
    if (reqtickinfo_) reqtickinfo_->setQuantity(count);
}

void ZkQuoteLimitTick::setAlignment(int16_t value) {
    if (reqtickinfo_) reqtickinfo_->setAlignment(value);
}

std::shared_ptr<ZkAnsTickData> ZkQuoteLimitTick::getAnswer() const {
    return std::dynamic_pointer_cast<ZkAnsTickData>(getAnsObject());
}

std::vector<ZkStockTickData> ZkQuoteLimitTick::getAnsTickData() const {
    auto answer = getAnswer();
    // An answer can lack its list, hence the second check; the list is returned as a copy.
    return answer && answer->getData() ? *answer->getData() : std::vector<ZkStockTickData>{};
}

int32_t ZkQuoteLimitTick::getSize() const {
    auto answer = getAnswer();
    return answer ? answer->getSize() : 0;
}
