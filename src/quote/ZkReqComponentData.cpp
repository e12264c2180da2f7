/*
 * Packs several quote requests into one item: a count, then the length of every ask, then the asks
 * themselves. Packets are kept rather than their bytes, so changes made to a packet after it was
 * added still show when it is encoded.
 */
#include "quote/ZkReqComponentData.h"

#include <limits>

#include "quote/ZkQuoteCodec.h"
#include "quote/ZkQuotePacket.h"

void ZkReqComponentData::addReqPacketToList(std::shared_ptr<ZkQuotePacket> packet) {
    // The count travels in 16 bits; a packet without an ask has nothing to carry.
    if (!packet || !packet->toAskData()) return;
    // A list already holding 65535 packets ignores further ones.
    if (requestlist_.size() >= std::numeric_limits<uint16_t>::max()) return;
    requestlist_.push_back(std::move(packet));
}

std::vector<ZkByteData> ZkReqComponentData::encodeAsks() const {
    std::vector<ZkByteData> asks;
    asks.reserve(requestlist_.size());
    for (const auto& packet : requestlist_) {
        const auto& ask = packet->toAskData();
        // Brings the ask's counts up to date, as ZkQuotePacket::pack does before it encodes.
        ask->calculateSize();
        asks.push_back(ask->toByteStream());
    }
    return asks;
}

int32_t ZkReqComponentData::getLength() const {
    // Two bytes for the count, then two per ask for its length: asks of 20 and 30 bytes give 2 +
    // 22 + 32 = 56.
    int32_t n = 2;
    for (const auto& ask : encodeAsks()) n += 2 + ask.getDatalen();
    return n;
}

ZkByteData ZkReqComponentData::toByteStream() const {
    // Encoded once, so the lengths and the bytes written below come from the same data.
    const auto asks = encodeAsks();
    ZkByteData out = ZkByteData::initWithSize(0);
    ZkQuoteCodec::putU16(out, getSize());
    for (const auto& ask : asks) ZkQuoteCodec::putU16(out, static_cast<uint16_t>(ask.getDatalen()));
    for (const auto& ask : asks) ZkQuoteCodec::putBytes(out, ask);
    return out;
}
