#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

// Character sets for text on the wire, numbered as the tablet platform numbers its string
// encodings (callers and servers may pass these numbers around). Text inside the program is
// always UTF-8.
using StringEncoding = uint32_t;
inline constexpr StringEncoding kEncodingAscii = 1;
inline constexpr StringEncoding kEncodingUtf8 = 4;
inline constexpr StringEncoding kEncodingLatin1 = 5;
inline constexpr StringEncoding kEncodingGbk = 0x80000631;
inline constexpr StringEncoding kEncodingGb18030 = 0x80000632;

// Whether the encoding is one this platform offers.
bool isAvailableEncoding(StringEncoding encoding);

// UTF-8 text to bytes in the encoding; nullopt when the text is not valid UTF-8, a character has
// no form in the encoding, or the encoding is not available.
std::optional<std::string> encodeString(std::string_view utf8, StringEncoding encoding);
// Bytes in the encoding to UTF-8 text; nullopt when they do not decode.
std::optional<std::string> decodeString(std::string_view bytes, StringEncoding encoding);

}  // namespace pf
