/*
 * Converts text between UTF-8 and a few other character sets through iconv. encodeString and
 * decodeString deal with UTF-8 themselves, look up iconv's name for any other set and pass both
 * names to convert, whose direction depends only on their order. A failed step gives nullopt, not
 * partial text, and no state is kept between calls.
 */
#include "platform/base/StringEncoding.h"

#include <errno.h>
#include <iconv.h>

#include "platform/base/Text.h"

namespace pf {

namespace {

// Returns null for UTF-8 as well as for unknown numbers, so callers test for UTF-8 first.
const char* iconvName(StringEncoding encoding) {
    switch (encoding) {
        case kEncodingAscii:
            return "ASCII";
        case kEncodingLatin1:
            return "ISO-8859-1";
        case kEncodingGbk:
            return "GBK";
        case kEncodingGb18030:
            return "GB18030";
        default:
            return nullptr;
    }
}

std::optional<std::string> convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                // iconv has already moved both pointers past what it converted, so the loop
                // resumes there. The resize may move the buffer, so outPtr is rebuilt from the
                // count of bytes used.
                size_t used = out.size() - outLeft;
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            ok = false;  // EILSEQ or a sequence cut off at the end
            break;
        }
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    // Cuts off the unused tail; empty input skips the loop and ends as an empty string.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

bool isAvailableEncoding(StringEncoding encoding) {
    return encoding == kEncodingUtf8 || iconvName(encoding) != nullptr;
}

std::optional<std::string> encodeString(std::string_view utf8, StringEncoding encoding) {
    if (!text::isValidUtf8(utf8)) return std::nullopt;
    if (encoding == kEncodingUtf8) return std::string(utf8);
    const char* name = iconvName(encoding);
    if (!name) return std::nullopt;
    return convert(utf8, name, "UTF-8");
}

std::optional<std::string> decodeString(std::string_view bytes, StringEncoding encoding) {
    if (encoding == kEncodingUtf8) {
        if (!text::isValidUtf8(bytes)) return std::nullopt;
        return std::string(bytes);
    }
    const char* name = iconvName(encoding);
    if (!name) return std::nullopt;
    return convert(bytes, "UTF-8", name);
}

}  // namespace pf
