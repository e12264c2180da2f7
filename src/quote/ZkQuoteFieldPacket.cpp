/*
 * Makes a field packet either for sending, with its request type set, or around an answer read
 * from a body.
 */
#include "quote/ZkQuoteFieldPacket.h"

ZkQuoteFieldPacket::ZkQuoteFieldPacket() : ZkQuotePacket(kQuoteSubSystem, kFunctionId) {
    setReqType(kReqType);
}

ZkQuoteFieldPacket::ZkQuoteFieldPacket(std::shared_ptr<ZkByteData> body)
    : ZkQuotePacket(kQuoteSubSystem, kFunctionId),
      ansData_(ZkQuoteFieldAnsData::initWithStream(std::move(body))) {}
