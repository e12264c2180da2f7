/*
 * Buffers a connection's bytes and hands them out as whole frames. One append can complete several
 * frames, so next has to be called until it stops returning Frame. Frames already taken stay in
 * the buffer before start_ until a later append drops them, and the first bad header blocks both
 * methods for good.
 */
#include "sim/server/FrameCutter.h"

#include <cstdint>

#include "net/ZkNetEvent.h"

namespace sim {

void FrameCutter::append(std::string_view bytes) {
    if (bad_) return;
    // Drop what was already taken before growing, so the buffer holds at most one frame's worth.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 65536) {
        // Erasing moves the remaining bytes to the front, so it waits for more than 65536 taken
        // bytes instead of happening per frame.
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

FrameCutter::Status FrameCutter::next(std::string* frame, std::string* why) {
    if (bad_) {
        if (why) *why = "the stream went bad earlier";
        return Status::Bad;
    }
    size_t available = buffer_.size() - start_;
    if (available < 4) return Status::NeedMore;
    const auto* head = reinterpret_cast<const uint8_t*>(buffer_.data() + start_);
    if ((head[1] ^ head[2] ^ head[3]) != head[0]) {
        bad_ = true;
        if (why) *why = "wrong check byte in the frame header";
        return Status::Bad;
    }
    int32_t length = ZkNetEvent::checkHeadAvailable(head, 4);
    if (length <= 0 || length > ZkNetEvent::kMaxFrameBody) {
        bad_ = true;
        if (why) {
            *why = "frame header announces " + std::to_string(length) + " bytes (1 to " +
                   std::to_string(ZkNetEvent::kMaxFrameBody) + " allowed)";
        }
        return Status::Bad;
    }
    size_t whole = 4 + static_cast<size_t>(length);
    // A body of 10 bytes needs 14 in the buffer; until then start_ stays put and the header is
    // read again.
    if (available < whole) return Status::NeedMore;
    if (frame) frame->assign(buffer_, start_, whole);
    start_ += whole;
    return Status::Frame;
}

}  // namespace sim
