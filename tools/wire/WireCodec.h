#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What zk-wire does, apart from reading standard input and writing standard output: frames to one
// JSON object per line and back. The shape of an object:
//   {"length":N,"tags":{"5":"33"},"raw":{"8":"4142"},"reserved":{"vtk":"…"},
//    "table":{"columns":[{"name":"a","type":"S","length":1024,"precision":100}],"rows":[["x"]]}}
// Decoding lists every raw tag under "raw" (tags 8 and 69 included), so that nothing is hidden; on
// encoding, a "table" or a non-empty "reserved" takes the place of raw tag 8 or 69, and tag 8 is
// compressed when tag 43 is above 0, because the reader inflates it then. Column lengths and
// precisions are shown but not encoded: the table writes its own.
namespace zkwire {

// Why the input did not convert, and where.
struct WireError {
    std::string reason;
    // Decoding: the byte offset in the frame bytes. Encoding: the byte offset in the JSON line.
    int64_t offset = 0;
    // Encoding: the line, counted from 1; 0 when decoding.
    int32_t line = 0;
    // Decoding hexadecimal text: where in that text the offending byte (or digit) is.
    std::optional<int64_t> textOffset;

    // One line for standard error.
    std::string describe() const;
};

// Everything written, or nothing and the error: a failure in the third frame leaves no output of
// the first two.
struct WireResult {
    std::string output;
    std::optional<WireError> error;

    bool ok() const { return !error; }
};

// Frames, one after another, to one JSON object per line.
WireResult decodeFrames(std::string_view bytes);
// The same from hexadecimal text; blanks and line ends may stand anywhere between the digits.
WireResult decodeHexFrames(std::string_view text);
// JSON objects, one per line (blank lines are skipped), to frames.
WireResult encodeFrames(std::string_view jsonLines);

// Lowercase hexadecimal of bytes.
std::string toHex(std::string_view bytes);

}  // namespace zkwire
