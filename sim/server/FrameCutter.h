#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

// Cuts the bytes of one connection into frames (4-byte header, then the body it announces).
// A header with a wrong check byte, or one announcing no body or more than the largest frame the
// client accepts, makes the stream bad for good: nothing after it can be trusted to be a frame.
// One thread.
class FrameCutter {
public:
    enum class Status { Frame, NeedMore, Bad };

    void append(std::string_view bytes);
    // Takes the next whole frame (header included) out of the buffer. On Bad, *why says what was
    // wrong.
    Status next(std::string* frame, std::string* why);
    // Bytes of an unfinished frame still waiting for the rest.
    size_t pending() const { return buffer_.size() - start_; }
    bool bad() const { return bad_; }

private:
    std::string buffer_;
    size_t start_ = 0;
    bool bad_ = false;
};

}  // namespace sim
