/*
 * Holds the two sides of a quote exchange: an ask to encode and an answer read from a body.
 * Request classes fill the ask through the setters and then call pack; on receipt their unpack
 * stores an answer of their own class through setResponseData. The two sides are independent, so a
 * packet may have either one without the other.
 */
#include "quote/ZkQuotePacket.h"

ZkQuotePacket::ZkQuotePacket(int32_t subSystemNo, int32_t functionId)
    : ZkCommonBizPacket(subSystemNo, functionId), requestData_(ZkAskData::init()) {
    requestData_->setDatahead(ZkQuoteDatahead::init());
}

// The body is handed to the base but not parsed, so responseData_ stays null until an unpack. With
// requestData_ null too, the request setters do nothing.
ZkQuotePacket::ZkQuotePacket(std::shared_ptr<ZkByteData> body)
    : ZkCommonBizPacket(std::move(body)) {}

std::shared_ptr<ZkByteData> ZkQuotePacket::pack() {
    if (!requestData_) return nullptr;
    // Must come before encoding, so that the counts written match the items added so far.
    requestData_->calculateSize();
    return std::make_shared<ZkByteData>(requestData_->toByteStream());
}

bool ZkQuotePacket::unpack(const std::shared_ptr<ZkByteData>& stream) {
    // Replaces the earlier answer even when the read gives null.
    responseData_ = ZkAnswerData::initWithStream(stream);
    return responseData_ != nullptr;
}

void ZkQuotePacket::setReqType(uint16_t type) {
    if (requestData_ && requestData_->getDataHead()) requestData_->getDataHead()->setType(type);
}

uint16_t ZkQuotePacket::getReqType() const {
    // A result of 0 can mean a head whose type was never set or a packet without an ask.
    return requestData_ && requestData_->getDataHead() ? requestData_->getDataHead()->getType() : 0;
}

void ZkQuotePacket::setReqInfo(std::shared_ptr<ZkCodeInfo> codeInfo) {
    if (requestData_ && requestData_->getDataHead()) {
        requestData_->getDataHead()->setPrivateKey(std::move(codeInfo));
    }
}

std::shared_ptr<ZkCodeInfo> ZkQuotePacket::getReqInfo() const {
    return requestData_ && requestData_->getDataHead()
               ? requestData_->getDataHead()->getPrivateKey()
               : nullptr;
}

void ZkQuotePacket::addReqData(std::shared_ptr<ZkIQuoteRequest> item) {
    if (requestData_) requestData_->addRequestData(std::move(item));
}

void ZkQuotePacket::addReqField(int32_t fieldId) {
    if (requestData_) requestData_->addRequestField(fieldId);
}

uint16_t ZkQuotePacket::getAnsType() const {
    return responseData_ ? responseData_->getDataHead()->getType() : 0;
}

std::shared_ptr<ZkCodeInfo> ZkQuotePacket::getAnsInfo() const {
    return responseData_ ? responseData_->getDataHead()->getPrivateKey() : nullptr;
}

std::shared_ptr<ZkByteData> ZkQuotePacket::getAnsData() const {
    return responseData_ ? responseData_->getStream() : nullptr;
}
