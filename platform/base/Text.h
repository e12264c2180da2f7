#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text helpers over UTF-8 std::string with the semantics the product code expects of the tablet
// platform's string class: lengths and ranges in UTF-16 code units, lenient leading-number reads,
// and componentwise splitting. Nothing here throws.
namespace pf::text {

// --- UTF-16 view of UTF-8 text ---------------------------------------------------------------
// Every byte that does not start a well-formed UTF-8 sequence stands for one U+FFFD.

// Length in UTF-16 code units: a BMP character counts 1, one outside it (most emoji) counts 2.
size_t utf16Length(std::string_view s);

// The characters within [location, location + length) in UTF-16 units, clamped to the text. A
// character only partly inside the range (half of a surrogate pair) is left out. Ill-formed bytes
// inside the range are copied as they are.
std::string utf16Substring(std::string_view s, size_t location, size_t length);
std::string substringFromIndex(std::string_view s, size_t index);
std::string substringToIndex(std::string_view s, size_t index);

std::u16string toUtf16(std::string_view s);
// Unpaired surrogates become U+FFFD.
std::string fromUtf16(const std::u16string& s);
// True when every byte belongs to a well-formed, shortest-form UTF-8 sequence.
bool isValidUtf8(std::string_view s);
// Appends one code point (at most U+10FFFF, no surrogate) in UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

// --- Leading-number reads ----------------------------------------------------------------------
// Leading blanks (space, tab, line ends) are skipped, then an optional sign and the longest number
// that starts there is read; text without one reads as 0. "12abc" is 12, "abc" is 0.

// Saturates at INT_MIN / INT_MAX.
int intValue(std::string_view s);
// Saturates at the int64 limits.
long long longLongValue(std::string_view s);
// Decimal with optional fraction and exponent, independent of the locale. No hex, no "inf" or
// "nan" words. Out-of-range magnitudes give +-HUGE_VAL (or 0 when too small), as strtod would.
float floatValue(std::string_view s);
double doubleValue(std::string_view s);
// True when, after blanks, an optional sign and any zeros, the first character is Y, y, T, t or a
// digit 1 to 9: "007", "yes", "true", "-1" are true; "0", "NO", "" are false.
bool boolValue(std::string_view s);

// --- Everyday operations -----------------------------------------------------------------------

// Removes ASCII blanks and line ends, NBSP (U+00A0) and the ideographic space (U+3000) from both
// ends.
std::string trim(std::string_view s);

// "a,,b" gives {"a", "", "b"}; "" gives {""}; an empty separator gives {text}.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// ASCII case folding only; bytes compare unsigned. Gives -1, 0 or 1.
int compareCaseInsensitive(std::string_view a, std::string_view b);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// As on the platform, an empty prefix or suffix does not match.
bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);

// Replaces every non-overlapping occurrence, left to right. An empty `from` changes nothing.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Text to be shown in an HTML page, never read as markup: & < > " ' become entities, everything
// else (line ends, other bytes) is kept as it is.
std::string escapeHtml(std::string_view text);

std::string toLower(std::string_view s);
std::string toUpper(std::string_view s);
// Two lower-case hexadecimal digits a byte.
std::string hexOfBytes(const std::vector<uint8_t>& bytes);
// The bytes of hexadecimal text (either case); none for an odd length or another character.
std::optional<std::vector<uint8_t>> bytesOfHex(std::string_view hex);

// printf-style formatting into a string of any length. A bad format gives "".
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

// --- Dates in the local time zone --------------------------------------------------------------
// Patterns are built from yyyy, MM, dd, HH, mm, ss (fixed widths) and literal characters, e.g.
// "yyyyMMdd", "yyyy-MM-dd HH:mm:ss", "HHmmss".

// The text must match the whole pattern with valid values, else nullopt. Fields the pattern lacks
// default to 1970-01-01 00:00:00 local time, so a date-only pattern gives local midnight.
std::optional<double> parseDate(std::string_view text, std::string_view pattern);
// Seconds are rounded down to the whole second. A time the system cannot convert gives "".
std::string formatDate(double secondsSince1970, std::string_view pattern);

// --- Identifiers -------------------------------------------------------------------------------

// A new random (version 4) UUID in upper case: 8-4-4-4-12 hex digits.
std::string uuidString();

}  // namespace pf::text
