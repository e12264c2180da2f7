// Cuts arbitrary bytes into frames as the receiver does and reads each one; nothing may crash or
// hang, and a fault must point inside the frame it was found in.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"

namespace {

void readFrame(const uint8_t* data, int32_t count) {
    ZkByteData frame = ZkByteData::initWith_Length(data, count);
    auto event = ZkNetEvent::initWithDataStream_WithHead(frame, true);
    if (const auto& err = event->readError()) {
        if (err->offset < 0 || err->offset > count) std::abort();
        return;
    }
    // What a received answer is asked first.
    (void)event->getFunctionId();
    (void)event->getReturnCode();
    (void)event->getErrorInfo();
    (void)event->getToken();
    if (auto body = event->getMessageBody()) (void)body->getDatalen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto count = static_cast<int32_t>(
        std::min<size_t>(size, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
    // A header is never read from fewer than its 4 bytes.
    for (int32_t n = 0; n < 4 && n <= count; ++n) {
        if (ZkNetEvent::checkHeadAvailable(data, n) != 0) std::abort();
        ZkByteData part = ZkByteData::initWith_Length(data, n);
        if (ZkNetEvent::checkHeadAvailable(part) != 0) std::abort();
    }

    int32_t at = 0;
    while (count - at >= 4) {
        int32_t length = ZkNetEvent::checkHeadAvailable(data + at, count - at);
        if (length > 0xFFFFFF) std::abort();
        // A header out of bounds ends the connection; one announcing more waits for more bytes.
        if (length < 1 || length > ZkNetEvent::kMaxFrameBody) break;
        if (length > count - at - 4) break;
        readFrame(data + at, length + 4);
        at += 4 + length;
    }

    // The whole input as one frame and as one bare message, whatever its header says.
    ZkByteData all = ZkByteData::initWith_Length(data, count);
    auto framed = ZkNetEvent::initWithDataStream_WithHead(all, true);
    if (framed->readError() && framed->readError()->offset > count) std::abort();
    auto bare = ZkNetEvent::initWithDataStream_WithHead(all, false);
    if (bare->readError() && bare->readError()->offset > count) std::abort();
    return 0;
}
