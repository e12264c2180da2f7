/*
 * Text helpers over UTF-8 strings: validation and UTF-16 conversion, lenient number parsing,
 * trimming and splitting, ASCII case handling, hex, printf-style formatting, dates and random
 * identifiers. The functions that walk characters share decodeAt, which turns each malformed byte
 * into one U+FFFD, so lengths, substrings and conversions agree on how damaged text is counted.
 * Parsing and formatting of dates share tokenize, and both work in the local time zone. Apart from
 * the random fallback, which keeps a shared atomic counter and one engine per thread, the
 * functions hold no state of their own between calls.
 */
#include "platform/base/Text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <system_error>

namespace pf::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The defaults describe a malformed byte: U+FFFD, one byte long. Returning {} from decodeAt
// therefore means "not decodable here".
struct Decoded {
    char32_t codePoint = kReplacement;
    size_t length = 1;
};

// Decodes the character at s[i] (i < s.size()). Anything but a well-formed, shortest-form,
// non-surrogate sequence yields U+FFFD for the single byte at i, so callers always advance.
Decoded decodeAt(std::string_view s, size_t i) {
    auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return {lead, 1};
    size_t trail = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only start an overlong form of an ASCII
    // character. The payload bits of the lead byte go into cp, and minimum is the smallest value
    // that needs this many bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return {};
    }
    // i is below s.size(), so the subtraction cannot wrap. A sequence cut off by the end of the
    // text counts as malformed.
    if (s.size() - i - 1 < trail) return {};
    for (size_t k = 1; k <= trail; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {};
        // Each trailing byte adds six bits. For E4 BD A0, cp goes from 0x4 to 0x13D to 0x4F60.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The lead byte alone does not rule out every bad form: E0 80 80 gets this far with cp 0,
    // below the minimum of 0x800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, trail + 1};
}

// Characters from U+10000 up take a surrogate pair in UTF-16, so they count as two units.
size_t utf16Width(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

size_t skipBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}

// Reads an optional sign at s[i]; true when it is a minus.
bool readSign(std::string_view s, size_t& i) {
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) return s[i++] == '-';
    return false;
}

// Reads the longest decimal number after leading blanks and ignores what follows: "  -12.5e3x"
// gives -12500. The scan finds the end of the number by hand, and from_chars then converts exactly
// that range.
template <typename F>
F readDecimal(std::string_view s) {
    size_t i = skipBlanks(s);
    bool negative = readSign(s, i);
    const size_t start = i;
    const size_t intBegin = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    const size_t intEnd = i;
    size_t fracBegin = i;
    size_t fracEnd = i;
    if (i < s.size() && s[i] == '.') {
        // Digits on one side of the point are enough, so "5." and ".5" both read as numbers.
        fracBegin = fracEnd = i + 1;
        while (fracEnd < s.size() && isDigit(s[fracEnd])) ++fracEnd;
    }
    // Without a digit there is no number. Returning here also keeps words such as "inf" and "nan"
    // from reaching from_chars.
    if (intEnd == intBegin && fracEnd == fracBegin) return 0;
    i = fracEnd;

    // The exponent only counts when digits follow the 'e'; "1e" reads as 1.
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // j looks ahead on its own, and i moves past the exponent only once a digit has been seen,
        // so a bare 'e' stays outside the converted range.
        size_t j = i + 1;
        bool expNegative = readSign(s, j);
        if (j < s.size() && isDigit(s[j])) {
            for (; j < s.size() && isDigit(s[j]); ++j) {
                // Far beyond any representable exponent; capping avoids overflow.
                if (exponent < 1000000) exponent = exponent * 10 + (s[j] - '0');
            }
            if (expNegative) exponent = -exponent;
            i = j;
        }
    }

    F value = 0;
    // The sign was consumed above because from_chars does not accept '+'.
    auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + i, value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone then; decide between overflow and underflow from the
        // decimal position of the first significant digit.
        long long power = 0;
        bool found = false;
        for (size_t k = intBegin; k < intEnd && !found; ++k) {
            if (s[k] != '0') {
                // Power of ten of the first non-zero digit: 2 for "123", and -3 for "0.001" in the
                // loop below. The exponent is added to it, so "1e400" as a double has 0 + 400 > 0
                // and becomes infinity, while "1e-400" becomes 0.
                power = static_cast<long long>(intEnd - k) - 1;
                found = true;
            }
        }
        for (size_t k = fracBegin; k < fracEnd && !found; ++k) {
            if (s[k] != '0') {
                power = -static_cast<long long>(k - fracBegin) - 1;
                found = true;
            }
        }
        value = found && power + exponent > 0 ? std::numeric_limits<F>::infinity() : F(0);
    } else if (ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

// Blank characters trimmed at either end: ASCII blanks, NBSP and the ideographic space.
size_t blankAt(std::string_view s, size_t i) {
    if (isBlank(s[i])) return 1;
    std::string_view rest = s.substr(i);
    if (rest.starts_with("\xC2\xA0")) return 2;
    if (rest.starts_with("\xE3\x80\x80")) return 3;
    return 0;
}

// Counterpart of blankAt for the blank that ends just before end, giving its length in bytes or 0.
// end must be above 0, because back() needs a character.
size_t blankBefore(std::string_view s, size_t end) {
    std::string_view head = s.substr(0, end);
    if (isBlank(head.back())) return 1;
    if (head.ends_with("\xC2\xA0")) return 2;
    if (head.ends_with("\xE3\x80\x80")) return 3;
    return 0;
}

enum class Field { Literal, Year, Month, Day, Hour, Minute, Second };

// One piece of a date pattern: either a field of width digits or a single literal byte. literal
// has a meaning only for Field::Literal.
struct Token {
    Field field = Field::Literal;
    size_t width = 1;
    char literal = 0;
};

// Splits a pattern such as "yyyy-MM-dd" into Year, '-', Month, '-', Day. Matching is
// case-sensitive, which separates MM (month) from mm (minute). Anything else, a single "M"
// included, becomes literal bytes, so a multi-byte character turns into several tokens that
// together reproduce it.
std::vector<Token> tokenize(std::string_view pattern) {
    struct Letters {
        std::string_view text;
        Field field;
    };
    static constexpr Letters kLetters[] = {
        {"yyyy", Field::Year}, {"MM", Field::Month},  {"dd", Field::Day},
        {"HH", Field::Hour},   {"mm", Field::Minute}, {"ss", Field::Second},
    };
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < pattern.size()) {
        bool matched = false;
        for (const auto& l : kLetters) {
            if (pattern.substr(i).starts_with(l.text)) {
                tokens.push_back({l.field, l.text.size(), 0});
                i += l.text.size();
                matched = true;
                break;
            }
        }
        if (!matched) tokens.push_back({Field::Literal, 1, pattern[i++]});
    }
    return tokens;
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, since it indexes the table; parseDate checks the month before it calls this.
int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

// Only when the system has no entropy source at all; such identifiers are merely unlikely to
// collide within this process.
uint64_t fallbackRandom() {
    static std::atomic<uint64_t> counter{0};
    // One engine per thread needs no lock. The seed mixes a stack address with a shared count, so
    // that threads start from different seeds.
    thread_local std::mt19937_64 engine([] {
        int local = 0;
        std::seed_seq seq{reinterpret_cast<uintptr_t>(&local),
                          reinterpret_cast<uintptr_t>(&counter),
                          static_cast<uintptr_t>(counter.fetch_add(1))};
        return std::mt19937_64(seq);
    }());
    // Each draw also moves the shared counter on, so two threads whose engines happened to agree
    // would still combine their output with different counter values.
    return engine() ^ counter.fetch_add(0x9E3779B97F4A7C15ull);
}

}  // namespace

// A genuine U+FFFD in the text is valid: it decodes with length 3, while a malformed byte has
// length 1.
bool isValidUtf8(std::string_view s) {
    // Most texts are plain ASCII: eight bytes at a time until a byte is not.
    size_t i = 0;
    for (; s.size() - i >= 8; i += 8) {
        uint64_t v;
        // memcpy reads the eight bytes without any alignment demand. The mask tests the top bit of
        // each one, which is clear in ASCII.
        std::memcpy(&v, s.data() + i, 8);
        if (v & 0x8080808080808080ull) break;
    }
    // Everything before i was ASCII, so i is on a character boundary. From here on the text is
    // checked character by character to its end.
    while (i < s.size()) {
        Decoded d = decodeAt(s, i);
        // A well-formed character outside ASCII is at least two bytes long, so length 1 on a high
        // byte can only be decodeAt's failure result.
        if (d.length == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
        i += d.length;
    }
    return true;
}

// Encodes cp as given, without checking for surrogates or values above 0x10FFFF; fromUtf16
// replaces lone surrogates before it calls this. U+20AC, for example, becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t utf16Length(std::string_view s) {
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        Decoded d = decodeAt(s, i);
        units += utf16Width(d.codePoint);
        i += d.length;
    }
    return units;
}

// location and length count UTF-16 units, while the result is cut from the original bytes, so
// malformed bytes are copied unchanged. A character is taken only when all its units lie in the
// range: in "a", U+1F600, "b", the range 0 to 2 gives just "a", because the pair covers units 1
// and 2. A location past the end gives an empty string.
std::string utf16Substring(std::string_view s, size_t location, size_t length) {
    // Saturates instead of wrapping; substringFromIndex relies on this when it passes SIZE_MAX to
    // mean "to the end".
    const size_t end = length > SIZE_MAX - location ? SIZE_MAX : location + length;
    size_t unit = 0;
    size_t firstByte = std::string_view::npos;
    size_t lastByte = 0;
    for (size_t i = 0; i < s.size() && unit < end;) {
        Decoded d = decodeAt(s, i);
        size_t width = utf16Width(d.codePoint);
        if (unit >= location && unit + width <= end) {
            if (firstByte == std::string_view::npos) firstByte = i;
            lastByte = i + d.length;
        }
        unit += width;
        i += d.length;
    }
    if (firstByte == std::string_view::npos) return {};
    return std::string(s.substr(firstByte, lastByte - firstByte));
}

std::string substringFromIndex(std::string_view s, size_t index) {
    return utf16Substring(s, index, SIZE_MAX);
}

std::string substringToIndex(std::string_view s, size_t index) {
    return utf16Substring(s, 0, index);
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // Enough for any input, since no character has more UTF-16 units than UTF-8 bytes.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        Decoded d = decodeAt(s, i);
        if (d.codePoint >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves. U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            char32_t v = d.codePoint - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(d.codePoint);
        }
        i += d.length;
    }
    return out;
}

// Joins surrogate pairs into one character and turns each surrogate without a partner into U+FFFD,
// so the output is well-formed UTF-8.
std::string fromUtf16(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Reads leading digits after blanks and a sign, stops at the first other character, and gives 0
// when there are no digits. Values out of range stick at the nearest limit.
long long longLongValue(std::string_view s) {
    size_t i = skipBlanks(s);
    bool negative = readSign(s, i);
    // The negative range reaches one further than the positive, so the limit depends on the sign.
    const uint64_t limit =
        negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        auto digit = static_cast<uint64_t>(s[i] - '0');
        // Asks whether magnitude * 10 + digit would pass the limit, without computing it. For the
        // last digit of "9223372036854775808" the right side is 922337203685477579, one less than
        // magnitude, so the value stops at the maximum.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<long long>(magnitude);
    // 2^63 does not fit a positive long long, so the minimum is returned directly instead of by
    // negation.
    if (magnitude == limit) return std::numeric_limits<long long>::min();
    return -static_cast<long long>(magnitude);
}

int intValue(std::string_view s) {
    long long v = longLongValue(s);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

float floatValue(std::string_view s) {
    return readDecimal<float>(s);
}

double doubleValue(std::string_view s) {
    return readDecimal<double>(s);
}

// Decides on the first character after blanks, a sign and zeros: "yes", "T" and "007" are true,
// while "0", "no" and an empty string are false. "0.5" is false too, since the point follows the
// skipped zero.
bool boolValue(std::string_view s) {
    size_t i = skipBlanks(s);
    readSign(s, i);
    while (i < s.size() && s[i] == '0') ++i;
    if (i == s.size()) return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string trim(std::string_view s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end) {
        // The blank's length in bytes is the step, so a two- or three-byte blank is removed whole.
        size_t n = blankAt(s.substr(0, end), begin);
        if (n == 0) break;
        begin += n;
    }
    while (end > begin) {
        size_t n = blankBefore(s, end);
        // The second test keeps end from passing below begin; text made only of blanks never
        // enters this loop.
        if (n == 0 || end - n < begin) break;
        end -= n;
    }
    return std::string(s.substr(begin, end - begin));
}

// The result has at least one part, and empty parts are kept: "a,,b" gives "a", "" and "b", and
// empty text gives one empty part. An empty separator would match at every position without
// advancing, so the text is returned whole.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t pos; (pos = text.find(separator, start)) != std::string_view::npos;) {
        parts.emplace_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

// Folds only ASCII letters and compares other bytes as they are. The unsigned casts sort bytes
// from 0x80 up after ASCII, whether or not char is signed. When one text begins the other, the
// shorter comes first.
int compareCaseInsensitive(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        auto y = static_cast<unsigned char>(lowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareCaseInsensitive(a, b) == 0;
}

// An empty prefix counts as no match, unlike starts_with; hasSuffix follows the same rule.
bool hasPrefix(std::string_view s, std::string_view prefix) {
    return !prefix.empty() && s.starts_with(prefix);
}

bool hasSuffix(std::string_view s, std::string_view suffix) {
    return !suffix.empty() && s.ends_with(suffix);
}

// Matches are taken from left to right without overlap, and inserted text is not searched again:
// replacing "aa" by "b" in "aaa" gives "ba", and replacing "a" by "aa" still ends.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t pos; (pos = text.find(from, start)) != std::string_view::npos;) {
        out.append(text.substr(start, pos - start));
        out.append(to);
        start = pos + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the '&' of an entity just written is not escaped again. Bytes of
    // multi-byte characters match no case and pass through.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Changes ASCII letters only, so the byte length stays the same and multi-byte characters stay
// intact.
std::string toLower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

std::string toUpper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), upperAscii);
    return out;
}

std::string hexOfBytes(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

// Reverses hexOfBytes and accepts capital digits as well. An odd length or any other character
// gives nullopt, while empty input gives an empty vector.
std::optional<std::vector<uint8_t>> bytesOfHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

std::string vformat(const char* fmt, va_list args) {
    if (fmt == nullptr) return {};
    // Most results fit on the stack; longer ones are formatted a second time at their size.
    char buffer[256];
    va_list copy;
    // vsnprintf uses up the list it is given, so each of the two passes works on its own copy of
    // args.
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    auto size = static_cast<size_t>(n);
    // n leaves out the terminator: 255 characters still fit the buffer, 256 need the second pass.
    if (size < sizeof buffer) return std::string(buffer, size);
    std::string out(size, '\0');
    va_copy(copy, args);
    // size + 1 makes room for the terminator, which lands on the string's own closing null.
    std::vsnprintf(out.data(), size + 1, fmt, copy);
    va_end(copy);
    return out;
}

// The text must match the pattern exactly, with every field at its full width: "2024-1-5" fails
// for "yyyy-MM-dd". Fields absent from the pattern keep the defaults, so "HH:mm" gives a time on 1
// January 1970. The result is in seconds since 1970, with the fields read as local time.
std::optional<double> parseDate(std::string_view text, std::string_view pattern) {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    size_t i = 0;
    for (const Token& t : tokenize(pattern)) {
        if (t.field == Field::Literal) {
            if (i >= text.size() || text[i] != t.literal) return std::nullopt;
            ++i;
            continue;
        }
        if (text.size() - i < t.width) return std::nullopt;
        int v = 0;
        for (size_t k = 0; k < t.width; ++k, ++i) {
            if (!isDigit(text[i])) return std::nullopt;
            v = v * 10 + (text[i] - '0');
        }
        switch (t.field) {
            case Field::Year:
                year = v;
                break;
            case Field::Month:
                month = v;
                break;
            case Field::Day:
                day = v;
                break;
            case Field::Hour:
                hour = v;
                break;
            case Field::Minute:
                minute = v;
                break;
            case Field::Second:
                second = v;
                break;
            case Field::Literal:
                break;
        }
    }
    // Text left over after the pattern is a mismatch.
    if (i != text.size()) return std::nullopt;
    // The order matters: the month is checked before daysInMonth uses it as an index. mktime would
    // otherwise carry 30 February over into March instead of refusing it.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }

    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // let the zone's rules decide whether daylight time applies on that day
    tm.tm_wday = -1;   // mktime sets it on success; -1 is also a valid result time
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && tm.tm_wday == -1) return std::nullopt;
    return static_cast<double>(t);
}

std::string formatDate(double secondsSince1970, std::string_view pattern) {
    if (!std::isfinite(secondsSince1970)) return {};
    // Rounds down rather than towards zero, so -0.5 belongs to the second before 1970 and not to
    // the one after.
    double whole = std::floor(secondsSince1970);
    // Outside +-2^62 seconds no calendar year fits an int anyway; the bound keeps the cast defined.
    if (std::fabs(whole) > 4.6e18) return {};
    auto t = static_cast<std::time_t>(whole);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return {};

    std::string out;
    char buffer[32];
    for (const Token& tok : tokenize(pattern)) {
        int v = 0;
        switch (tok.field) {
            case Field::Literal:
                out += tok.literal;
                continue;
            case Field::Year:
                // The long long constant widens the sum, so a year near the top of int does not
                // overflow. The continue skips the two-digit output below the switch.
                std::snprintf(buffer, sizeof buffer, "%04lld", tm.tm_year + 1900LL);
                out += buffer;
                continue;
            case Field::Month:
                v = tm.tm_mon + 1;
                break;
            case Field::Day:
                v = tm.tm_mday;
                break;
            case Field::Hour:
                v = tm.tm_hour;
                break;
            case Field::Minute:
                v = tm.tm_min;
                break;
            case Field::Second:
                v = tm.tm_sec;
                break;
        }
        std::snprintf(buffer, sizeof buffer, "%02d", v);
        out += buffer;
    }
    return out;
}

std::string uuidString() {
    std::array<uint8_t, 16> bytes{};
    try {
        std::random_device device;
        for (size_t i = 0; i < bytes.size(); i += 4) {
            uint32_t r = device();
            for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
        }
    } catch (...) {
        // The device may throw after some bytes are set; this loop starts again and fills all 16.
        for (size_t i = 0; i < bytes.size(); i += 8) {
            uint64_t r = fallbackRandom();
            for (size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
        }
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace pf::text
