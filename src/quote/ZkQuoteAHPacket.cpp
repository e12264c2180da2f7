/*
 * Serves as either the request or the answer of the paired A and H quote query, depending on the
 * constructor. The default one creates a request item, which the setters then fill. The one taking
 * a body parses the answer and keeps its pairs; setIndex() selects a pair, and the getters read
 * from that selection.
 */
#include "quote/ZkQuoteAHPacket.h"

ZkQuoteAHPacket::ZkQuoteAHPacket()
    : ZkQuotePacket(kSubSystem, kFunctionId), reqSimpleAH_(ZkReqSimpleAH::init()) {
    addReqData(reqSimpleAH_);
}

ZkQuoteAHPacket::ZkQuoteAHPacket(std::shared_ptr<ZkByteData> body)
    : ZkQuotePacket(kSubSystem, kFunctionId) {
    // Without a body the packet stays empty, with no answer and no pairs.
    if (!body) return;
    answer_ = std::make_shared<ZkAnsSimpleAH>(std::move(body), getCharset());
    setResponseData(answer_);
    pairs_ = answer_->arrSimpleAHData();
}

void ZkQuoteAHPacket::setBegin(int16_t first) {
    // An answer packet has no request item, so this and the other request setters do nothing on
    // it.
    if (reqSimpleAH_) reqSimpleAH_->setBegin(first);
}

void ZkQuoteAHPacket::setCount(int16_t n) {
    if (reqSimpleAH_) reqSimpleAH_->setCount(n);
}

void ZkQuoteAHPacket::SetReqData_withCount(int16_t first, int16_t n) {
    setBegin(first);
    setCount(n);
}

void ZkQuoteAHPacket::setCharset(pf::StringEncoding word) {
    // Affects only the request item; an answer is parsed with getCharset() in the constructor.
    if (reqSimpleAH_) reqSimpleAH_->setCharSet(static_cast<int16_t>(word));
}

const std::optional<ZkReadError>& ZkQuoteAHPacket::readError() const {
    return zkAnswerReadError(answer_);
}

void ZkQuoteAHPacket::setIndex(int32_t i) {
    // An index out of range is ignored and the earlier selection stays, so the getters go on
    // answering for the previous pair.
    if (i < 0 || i >= getDataCount()) return;
    simpleAHData_ = pairs_[static_cast<size_t>(i)];
}

std::shared_ptr<ZkCodeInfo> ZkQuoteAHPacket::getCodeInfoA() const {
    // Until a pair is selected, the getters answer null, an empty string or 0.
    return simpleAHData_ ? simpleAHData_->codeInfoA() : nullptr;
}

std::string ZkQuoteAHPacket::getCodeNameA() const {
    return simpleAHData_ ? simpleAHData_->codeNameA() : std::string();
}

int32_t ZkQuoteAHPacket::getNewPriceA() const {
    return simpleAHData_ ? simpleAHData_->newPriceA() : 0;
}

int32_t ZkQuoteAHPacket::getPreClosePriceA() const {
    return simpleAHData_ ? simpleAHData_->preClosePriceA() : 0;
}

std::shared_ptr<ZkCodeInfo> ZkQuoteAHPacket::getCodeInfoH() const {
    return simpleAHData_ ? simpleAHData_->codeInfoH() : nullptr;
}

std::string ZkQuoteAHPacket::getCodeNameH() const {
    return simpleAHData_ ? simpleAHData_->codeNameH() : std::string();
}

int32_t ZkQuoteAHPacket::getNewPriceH() const {
    return simpleAHData_ ? simpleAHData_->newPriceH() : 0;
}

int32_t ZkQuoteAHPacket::getPreClosePriceH() const {
    return simpleAHData_ ? simpleAHData_->preClosePriceH() : 0;
}

int32_t ZkQuoteAHPacket::getPremium() const {
    // A 0 can therefore mean no selection as well as a premium of zero.
    return simpleAHData_ ? simpleAHData_->premium() : 0;
}

std::shared_ptr<ZkReqSimpleAH> ZkQuoteAHPacket::readRequest(const ZkByteData& body,
                                                            ZkReadError* error) {
    return zkReadRequestItem<ZkReqSimpleAH>(body, error);
}
