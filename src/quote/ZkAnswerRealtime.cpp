/*
 * Decodes a real-time answer into a list of records, encodes such a list, and looks records up by
 * code. The constructor takes the head at an offset, then the count, the reserved value and the
 * records from the same cursor, stopping at the first error. Both ways into the list refuse null,
 * so the lookups can use each entry unchecked.
 */
#include "quote/ZkAnswerRealtime.h"

#include "quote/ZkQuoteCodec.h"

ZkAnswerRealtime::ZkAnswerRealtime(std::shared_ptr<ZkByteData> stream, int32_t offset) {
    if (!stream) stream = std::make_shared<ZkByteData>(ZkByteData::initWithSize(0));
    auto head = ZkQuoteDatahead::initWithStream_inOffset(*stream, offset);
    setError(head->getHeadError());
    setDataHead(std::move(head));
    // The base was built without a stream, so this must come before getStream is followed below.
    setStream(std::move(stream));
    if (getError() != 0) return;
    ZkByteData& in = *getStream();
    const uint16_t declared = ZkQuoteCodec::getU16(in);
    reserved_ = ZkQuoteCodec::getU16(in);
    for (uint16_t i = 0; i < declared; ++i) {
        std::optional<ZkReadError> error;
        auto record = ZkRealtimeData::read(in, error);
        if (record) realTimeDataList_.push_back(std::move(record));
        if (error) {
            readError_ = std::move(error);
            break;
        }
    }
    // Taken from the list, not the wire: with 10 declared and an error at the third record, size
    // is 2.
    size_ = static_cast<uint16_t>(realTimeDataList_.size());
}

ZkByteData ZkAnswerRealtime::toBytes(const ZkQuoteDatahead& head,
                                     const std::vector<std::shared_ptr<ZkRealtimeData>>& records,
                                     uint16_t reserved) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    ZkQuoteCodec::putU16(out, static_cast<uint16_t>(records.size()));
    ZkQuoteCodec::putU16(out, reserved);
    for (const auto& r : records) {
        if (r) r->writeTo(out);
    }
    out.seek();
    return out;
}

void ZkAnswerRealtime::addRealTimeData(std::shared_ptr<ZkRealtimeData> record) {
    if (!record) return;
    realTimeDataList_.push_back(std::move(record));
    size_ = static_cast<uint16_t>(realTimeDataList_.size());
}

std::shared_ptr<ZkRealtimeData> ZkAnswerRealtime::getRealTimeDataWithCodeInfo(
    const std::shared_ptr<ZkCodeInfo>& codeInfo) const {
    for (const auto& r : realTimeDataList_) {
        // Compares pointers, not contents. The null test keeps an empty argument from matching a
        // record that has no code record.
        if (codeInfo && r->getCodeInfo() == codeInfo) return r;
    }
    return nullptr;
}

std::shared_ptr<ZkRealtimeData> ZkAnswerRealtime::getRealTimeDataWithCode(
    const std::string& code) const {
    for (const auto& r : realTimeDataList_) {
        if (r->getCodeInfo() && r->getCodeInfo()->getCode() == code) return r;
    }
    return nullptr;
}
