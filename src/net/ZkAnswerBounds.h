#pragma once

#include <cstdint>

// The most a peer's answer can make the client hold, in one place: the readers of frames,
// compressed bodies and column tables refuse what goes beyond these, as they refuse a spoiled
// body, before allocating for it.
struct ZkAnswerBounds {
    // Received frames announce at most this many bytes after the header.
    static constexpr int32_t kMaxFrameBody = 3145728;
    // A compressed body inflates to at most this many times the largest frame (24 MiB): above
    // what any answer needs, and what a small body built to inflate without end is cut off at.
    static constexpr int32_t kMaxInflationRatio = 8;
    static constexpr int64_t kMaxInflatedBody = int64_t{kMaxFrameBody} * kMaxInflationRatio;
    // A read column table holds at most this many cells (rows times columns). Each read cell costs
    // some forty bytes once converted, whatever its length on the wire, so this bounds what a table
    // of empty cells grows to; the longest answer lists hold a few thousand cells.
    static constexpr int64_t kMaxTableCells = int64_t{1} << 20;
    // And at most this many columns: the widest answers have about a hundred.
    static constexpr int64_t kMaxTableColumns = 4096;
};
