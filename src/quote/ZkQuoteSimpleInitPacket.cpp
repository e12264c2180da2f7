/*
 * Sends the market initialisation request and keeps the markets read from its answer. Only the
 * body constructor fills answer_ and markets_; the request setters act on the item made by the
 * default constructor.
 */
#include "quote/ZkQuoteSimpleInitPacket.h"

ZkQuoteSimpleInitPacket::ZkQuoteSimpleInitPacket()
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId), reqSimpleInit_(ZkReqSimpleInit::init()) {
    addReqData(reqSimpleInit_);
}

ZkQuoteSimpleInitPacket::ZkQuoteSimpleInitPacket(std::shared_ptr<ZkByteData> body)
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId) {
    // Leaves answer_ null and markets_ empty, so getMarketsSize gives 0.
    if (!body) return;
    answer_ = ZkAnsSimpleSecuInit::initWithStream(std::move(body));
    // The base and answer_ share one object, so the general getters and readError see the same
    // answer.
    setResponseData(answer_);
    markets_ = answer_->markets();
}

void ZkQuoteSimpleInitPacket::addMarketType(int32_t type) {
    if (reqSimpleInit_) reqSimpleInit_->addMarketType(type);
}

void ZkQuoteSimpleInitPacket::setCharset(pf::StringEncoding word) {
    // The request field is 16 bits wide, so the encoding value is narrowed to fit.
    if (reqSimpleInit_) reqSimpleInit_->setCharset(static_cast<int16_t>(word));
}

const std::optional<ZkReadError>& ZkQuoteSimpleInitPacket::readError() const {
    return zkAnswerReadError(answer_);
}

std::shared_ptr<ZkReqSimpleInit> ZkQuoteSimpleInitPacket::readRequest(const ZkByteData& body,
                                                                      ZkReadError* error) {
    return zkReadRequestItem<ZkReqSimpleInit>(body, error);
}
