/*
 * Translates the DDX answer between its wire bytes and objects. One length check covers the whole
 * fixed body, so the reads after it need none, and toBytes writes the fields in the order the
 * constructor reads them.
 */
#include "quote/ZkAnsDDXData.h"

#include "quote/ZkQuoteCodec.h"

namespace {

using C = ZkQuoteCodec;

}  // namespace

ZkAnsDDXData::ZkAnsDDXData(std::shared_ptr<ZkByteData> stream) : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    if (!bodyHolds(4 + ZkDDXData::kLength, "DDX values cut short", readError_)) return;
    size_ = C::getI16(in);
    reserved_ = C::getI16(in);
    auto ddx = std::make_shared<ZkDDXData>();
    ddx->setCodeInfo(ZkCodeInfo::initWithStream(in));
    ddx->setDdx1(C::getF32(in));
    ddx->setDdx3(C::getF32(in));
    ddx->setDdx10(C::getF32(in));
    // Set last, so ddxData() is either null or fully filled.
    ddxData_ = std::move(ddx);
}

ZkByteData ZkAnsDDXData::toBytes(const ZkQuoteDatahead& head, const ZkDDXData& ddx, int16_t size) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    C::putI16(out, size);
    C::putU16(out, 0);
    ZkCodeInfo::writeOrZeros(out, ddx.codeInfo());
    C::putF32(out, ddx.ddx1());
    C::putF32(out, ddx.ddx3());
    C::putF32(out, ddx.ddx10());
    return out;
}
