#include "quote/ZkQuoteSimpleInitPacket.h"

#include "quote/ZkAskData.h"
#include "quote/ZkQuoteCodec.h"

ZkQuoteSimpleInitPacket::ZkQuoteSimpleInitPacket()
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId), reqSimpleInit_(ZkReqSimpleInit::init()) {
    addReqData(reqSimpleInit_);
}

ZkQuoteSimpleInitPacket::ZkQuoteSimpleInitPacket(std::shared_ptr<ZkByteData> body)
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId) {
    if (!body) return;
    answer_ = ZkAnsSimpleSecuInit::initWithStream(std::move(body));
    setResponseData(answer_);
    markets_ = answer_->markets();
}

void ZkQuoteSimpleInitPacket::addMarketType(int32_t type) {
    if (reqSimpleInit_) reqSimpleInit_->addMarketType(type);
}

void ZkQuoteSimpleInitPacket::setCharset(pf::StringEncoding word) {
    if (reqSimpleInit_) reqSimpleInit_->setCharset(static_cast<int16_t>(word));
}

const std::optional<ZkReadError>& ZkQuoteSimpleInitPacket::readError() const {
    static const std::optional<ZkReadError> kNone;
    return answer_ ? answer_->readError() : kNone;
}

std::shared_ptr<ZkReqSimpleInit> ZkQuoteSimpleInitPacket::readRequest(const ZkByteData& body,
                                                                      ZkReadError* error) {
    ZkByteData in = ZkByteData::initWithByteObj(body);
    if (!ZkQuoteCodec::hasBytes(in, ZkAskData::kFixedLength)) {
        if (error) *error = ZkReadError{"request head cut short", 0};
        return nullptr;
    }
    ZkQuoteCodec::skip(in, ZkAskData::kFixedLength);
    return ZkReqSimpleInit::initWithStream(in, error);
}
