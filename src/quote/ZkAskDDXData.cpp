/*
 * Encodes and decodes a request item made of a single code record.
 */
#include "quote/ZkAskDDXData.h"

std::shared_ptr<ZkAskDDXData> ZkAskDDXData::initWithStream(ZkByteData& stream) {
    // Checked before the read, so a short stream keeps its cursor.
    if (stream.getUReadCount() < kLength) return nullptr;
    auto r = std::make_shared<ZkAskDDXData>();
    r->codeInfo_ = ZkCodeInfo::initWithStream(stream);
    return r;
}

ZkByteData ZkAskDDXData::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(codeInfo_ ? kLength : 0);
    writeTo(out);
    return out;
}

void ZkAskDDXData::writeTo(ZkByteData& out) const {
    // Without a code the item adds no bytes.
    if (codeInfo_) codeInfo_->writeTo(out);
}
