/*
 * Checks that a whole block is left before allocating, so a short stream never yields a partly
 * filled record.
 */
#include "quote/ZkCapitalFlowDetailData.h"

std::shared_ptr<ZkCapitalFlowDetailData> ZkCapitalFlowDetailData::initWithStream(
    ZkByteData& stream) {
    if (!ZkQuoteCodec::hasBytes(stream, getSize())) return nullptr;
    auto detail = std::make_shared<ZkCapitalFlowDetailData>();
    detail->readFrom(stream);
    return detail;
}
