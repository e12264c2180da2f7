/*
 * Tests cutting a byte stream back into frames, each a four-byte head followed by its body. Bytes
 * go in through append in pieces of whatever size, and next is called until it stops returning
 * Frame. The status it stops with tells a stream waiting for more bytes from one that is spoilt.
 */
#include "sim/server/FrameCutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ZkNetEvent.h"

namespace {

using namespace std::string_literals;
using sim::FrameCutter;

std::string frameOf(const std::string& body) {
    uint8_t head[4];
    ZkNetEvent::writeHead(head, static_cast<uint32_t>(body.size()));
    return std::string(reinterpret_cast<char*>(head), 4) + body;
}

// Drains the frames that are complete so far and leaves in last the status that ended the loop.
std::vector<std::string> cut(FrameCutter& cutter, FrameCutter::Status* last) {
    std::vector<std::string> out;
    std::string frame;
    while ((*last = cutter.next(&frame, nullptr)) == FrameCutter::Status::Frame) {
        out.push_back(frame);
    }
    return out;
}

TEST(FrameCutterTest, FramesInAnyChunking) {
    // The s suffix keeps the trailing zero byte, so the body is 5 bytes and the frame 9.
    std::string a = frameOf("5=33\0"s);
    std::string b = frameOf(std::string(70000, 'x'));
    std::string stream = a + b + a;
    // Chunks of 1 and 3 split the head itself, 4096 spreads the long body over many appends, and
    // the full size delivers three frames in one append.
    for (size_t chunk : {size_t{1}, size_t{3}, size_t{4096}, stream.size()}) {
        SCOPED_TRACE(chunk);
        FrameCutter cutter;
        std::vector<std::string> frames;
        FrameCutter::Status last = FrameCutter::Status::NeedMore;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            cutter.append(std::string_view(stream).substr(at, chunk));
            auto got = cut(cutter, &last);
            frames.insert(frames.end(), got.begin(), got.end());
        }
        EXPECT_EQ(last, FrameCutter::Status::NeedMore);
        EXPECT_EQ(frames, (std::vector<std::string>{a, b, a}));
        EXPECT_EQ(cutter.pending(), 0u);
    }
}

TEST(FrameCutterTest, BadHeadersSpoilTheStream) {
    uint8_t most[4];
    // A head announcing the largest body is accepted and waits for it, while one byte more is
    // refused from the head alone.
    ZkNetEvent::writeHead(most, ZkNetEvent::kMaxFrameBody);
    uint8_t over[4];
    ZkNetEvent::writeHead(over, ZkNetEvent::kMaxFrameBody + 1);
    struct Case {
        std::string bytes;
        FrameCutter::Status status;
    };
    const Case cases[] = {
        {"\x2C\x00\x01\x2C"s, FrameCutter::Status::Bad},  // wrong check byte
        {"\x00\x00\x00\x00"s, FrameCutter::Status::Bad},  // no body
        {std::string(reinterpret_cast<char*>(over), 4), FrameCutter::Status::Bad},
        {std::string(reinterpret_cast<char*>(most), 4), FrameCutter::Status::NeedMore},
        {"\x2D\x00"s, FrameCutter::Status::NeedMore},
    };
    for (const auto& k : cases) {
        FrameCutter cutter;
        cutter.append(k.bytes);
        std::string why;
        EXPECT_EQ(cutter.next(nullptr, &why), k.status);
        if (k.status == FrameCutter::Status::Bad) {
            EXPECT_FALSE(why.empty());
            // A well-formed frame after the bad head must not revive the cutter.
            cutter.append(frameOf("5=33\0"s));
            EXPECT_EQ(cutter.next(nullptr, nullptr), FrameCutter::Status::Bad) << "for good";
        }
    }
}

}  // namespace
