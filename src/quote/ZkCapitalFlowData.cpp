/*
 * Parses a pushed body of capital-flow records and builds such a body. The base constructor runs
 * first; the counts and records are then read from its stream, and a short body is reported
 * through readError_ while the records already read stay available.
 */
#include "quote/ZkCapitalFlowData.h"

#include "quote/ZkQuoteCodec.h"

ZkCapitalFlowData::ZkCapitalFlowData(std::shared_ptr<ZkByteData> stream)
    : ZkAnswerData(std::move(stream)) {
    if (getError() != 0) return;
    ZkByteData& in = *getStream();
    if (!ZkQuoteCodec::hasBytes(in, 4)) {
        readError_ = ZkReadError{"capital-flow counts cut short", in.getReadCount()};
        return;
    }
    size_ = ZkQuoteCodec::getI16(in);
    alignment_ = ZkQuoteCodec::getI16(in);
    // A zero or negative size reads no records and sets no error.
    for (int32_t i = 0; i < size_; ++i) {
        auto record = ZkCapitalFlowStruct::initWithStream(in);
        if (!record) {
            readError_ = ZkReadError{"capital-flow record cut short", in.getReadCount()};
            break;
        }
        dataList_.push_back(std::move(record));
    }
}

ZkByteData ZkCapitalFlowData::toBytes(
    const ZkQuoteDatahead& head, const std::vector<std::shared_ptr<ZkCapitalFlowStruct>>& records,
    int16_t alignment) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    ZkQuoteCodec::putI16(out, static_cast<int16_t>(records.size()));
    ZkQuoteCodec::putI16(out, alignment);
    for (const auto& r : records) {
        if (r) r->writeTo(out);
    }
    out.seek();
    return out;
}
