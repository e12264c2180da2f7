/*
 * Reads and writes one real-time record whose last part varies in length with the code type. The
 * code record has to be read first, since its type decides how many more bytes are needed and
 * which market record is created. Writing follows the same order: code, other data, market record.
 */
#include "quote/ZkRealtimeData.h"

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"

std::shared_ptr<ZkRealtimeData> ZkRealtimeData::read(ZkByteData& stream,
                                                     std::optional<ZkReadError>& error) {
    const int32_t start = stream.getReadCount();
    if (!ZkQuoteCodec::hasBytes(stream, kFixedLength)) {
        error = ZkReadError{"real-time record cut short", start};
        return nullptr;
    }
    auto code = std::make_shared<ZkCodeInfo>();
    ZkCodeInfo::read(stream, *code);
    const int32_t length = ZkBaseRealtimeData::getLengthWithType(code->getCodeType());
    // The code record is already consumed, so only the rest is checked. With a market record of
    // 112 bytes that is 24 + 112 = 136 more, 144 in all. For a length of 0 or less the first check
    // already covered the other data.
    if (length > 0 && !ZkQuoteCodec::hasBytes(stream, ZkStockOtherData::kLength + length)) {
        // The offset is negative, taking the cursor back over the code record to the start.
        stream.MoveOffset(start - stream.getReadCount());
        error = ZkReadError{"real-time record cut short", start};
        return nullptr;
    }
    auto other = std::make_shared<ZkStockOtherData>();
    other->readFrom(stream);
    auto market = ZkBaseRealtimeData::createWithType(code->getCodeType());
    if (market) market->readFrom(stream);
    // A negative length marks a type without a known record. The record is still returned, so
    // callers must look at error as well as at the pointer.
    if (length < 0) {
        error = ZkReadError{
            pf::text::format("no real-time record for code type 0x%04X",
                             static_cast<unsigned>(static_cast<uint16_t>(code->getCodeType()))),
            start};
    }
    return std::make_shared<ZkRealtimeData>(std::move(code), std::move(other), std::move(market));
}

std::shared_ptr<ZkRealtimeData> ZkRealtimeData::initWithStream(ZkByteData& stream) {
    std::optional<ZkReadError> error;
    return read(stream, error);
}

void ZkRealtimeData::writeTo(ZkByteData& out) const {
    if (codeinfo_) {
        codeinfo_->writeTo(out);
    } else {
        // A default record fills the gap so that the following parts keep their positions, which
        // also keeps getLength true when a part is missing.
        ZkCodeInfo().writeTo(out);
    }
    if (otherData_) {
        otherData_->writeTo(out);
    } else {
        ZkStockOtherData().writeTo(out);
    }
    if (realTimeData_) realTimeData_->writeTo(out);
}

int32_t ZkRealtimeData::getLength() const {
    return kFixedLength + (realTimeData_ ? realTimeData_->getLength() : 0);
}
