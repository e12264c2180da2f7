/*
 * Fills and reads fixed-width text fields, so that the field after one starts at the same offset
 * whatever the text length.
 */
#include "quote/ZkQuoteCodec.h"

#include <algorithm>

#include "platform/base/Text.h"

void ZkQuoteCodec::putZeros(ZkByteData& out, int32_t count) {
    if (count <= 0) return;
    static constexpr uint8_t kZeros[64] = {};
    while (count > 0) {
        // Writes in blocks of at most 64: a count of 150 goes out as 64, 64 and 22.
        int32_t n = std::min<int32_t>(count, sizeof(kZeros));
        out.write_count(kZeros, n);
        count -= n;
    }
}

void ZkQuoteCodec::putText(ZkByteData& out, std::string_view text, int32_t width) {
    if (width <= 0) return;
    int32_t n = static_cast<int32_t>(std::min<size_t>(text.size(), static_cast<size_t>(width)));
    if (n > 0) out.write_count(text.data(), n);
    putZeros(out, width - n);
}

void ZkQuoteCodec::putName(ZkByteData& out, std::string_view name, int32_t width) {
    size_t n = std::min(name.size(), static_cast<size_t>(std::max(width, 0)));
    // Steps back while the first byte left out is a continuation byte. Two 3-byte characters in a
    // width of 4 give n = 4, then 3, and one zero follows.
    if (n < name.size()) {
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    putText(out, name.substr(0, n), width);
}

std::string ZkQuoteCodec::getText(ZkByteData& in, int32_t width) {
    if (width <= 0) return {};
    std::string raw(static_cast<size_t>(width), '\0');
    in.read_count(raw.data(), width);
    // With no zero byte, find gives npos and min keeps the full width.
    raw.resize(std::min(raw.find('\0'), raw.size()));
    if (!pf::text::isValidUtf8(raw)) return {};
    return raw;
}
