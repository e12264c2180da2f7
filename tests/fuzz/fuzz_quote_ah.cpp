// Reads arbitrary bytes as an A/H pairs answer and as its request. Whatever reads must be whole
// pairs that write and read back to the same pairs, and a failed read must say where it stopped
// within the bytes.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quote/ZkQuoteAHPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    auto body =
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(data, static_cast<int32_t>(size)));
    ZkAnsSimpleAH first(body);
    const auto& err = first.readError();
    if (err && (err->offset < 0 || static_cast<uint64_t>(err->offset) > size)) std::abort();
    const size_t pairs = first.arrSimpleAHData().size();
    if (pairs * ZkSimpleAHData::kLength > size) std::abort();
    if (first.getError() == 0) {
        auto again = std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(
            ZkAnsSimpleAH::toBytes(first.arrSimpleAHData(), *first.getDataHead())));
        ZkAnsSimpleAH second(again);
        if (second.readError() || second.arrSimpleAHData().size() != pairs) std::abort();
        for (size_t i = 0; i < pairs; ++i) {
            if (!(*second.arrSimpleAHData()[i] == *first.arrSimpleAHData()[i])) std::abort();
        }
    }

    // The packet walks what it read; out-of-range selections change nothing.
    ZkQuoteAHPacket packet(std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(*body)));
    packet.setIndex(packet.getDataCount());
    if (packet.getCodeInfoA() || packet.getPremium() != 0) std::abort();

    ZkReadError reqErr;
    auto item = ZkQuoteAHPacket::readRequest(*body, &reqErr);
    if (item) {
        auto request = ZkQuoteAHPacket::init();
        request->SetReqData_withCount(item->begin(), item->count());
        auto back = ZkQuoteAHPacket::readRequest(*request->pack());
        if (!back || back->begin() != item->begin() || back->count() != item->count()) std::abort();
    } else if (reqErr.reason.empty()) {
        std::abort();
    }
    return 0;
}
