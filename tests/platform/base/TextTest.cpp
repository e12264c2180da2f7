/*
 * Checks the text helpers mostly through tables of input and expected output. Strings are UTF-8,
 * but lengths and ranges count UTF-16 units, so the first group concentrates on surrogate pairs
 * and ill-formed bytes. Later groups cover lenient number reading, everyday string operations,
 * strict date parsing against lenient formatting, and UUIDs. The date tests depend on the
 * process-wide TZ variable, which their fixture sets before a test and restores afterwards.
 */
#include "platform/base/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pf::text {
namespace {

// --- UTF-16 view -------------------------------------------------------------------------------

TEST(TextUtf16, LengthCountsUtf16Units) {
    struct Case {
        const char* input;
        size_t expected;
    };
    // Characters beyond U+FFFF take two units, so "a😀b" counts 1 + 2 + 1 = 4. A broken sequence is
    // not counted as one character: the truncated emoji after "a" adds one unit for each of its
    // three bytes.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"中国", 2},
        {"😀", 2},
        {"a😀b", 4},
        {"é中😀", 4},
        // Ill-formed input: each offending byte counts as one U+FFFD.
        {"\xff", 1},
        {"\xE4\xB8", 2},          // truncated 3-byte sequence
        {"a\xF0\x9F\x98", 4},     // truncated emoji at the very end
        {"\xC0\x80", 2},          // overlong NUL
        {"\xED\xA0\x80", 3},      // encoded surrogate
        {"\xF4\x90\x80\x80", 4},  // beyond U+10FFFF
        {"\x80\x80", 2},          // stray continuation bytes
        {"\xE4\xB8\xAD\xE4", 2},  // good character, then a truncated one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Length(c.input), c.expected) << c.input;
    }
}

TEST(TextUtf16, SubstringUsesUtf16RangesAndNeverSplitsAPair) {
    struct Case {
        const char* input;
        size_t location;
        size_t length;
        const char* expected;
    };
    // In "a😀b" the units are a at 0, the emoji at 1 and 2, and b at 3. The range 0+2 reaches just
    // the first half of the emoji, which is dropped, not cut. For the SIZE_MAX row, 1 + SIZE_MAX
    // wraps around to 0, so an end found by plain addition would give an empty result.
    const Case cases[] = {
        {"a😀b", 0, 1, "a"},
        {"a😀b", 1, 2, "😀"},
        {"a😀b", 0, 2, "a"},  // ends between the halves of the emoji
        {"a😀b", 2, 2, "b"},  // starts between the halves
        {"a😀b", 2, 1, ""},   // only the second half
        {"a😀b", 0, 4, "a😀b"},
        {"中国人", 1, 1, "国"},
        {"中国人", 1, 100, "国人"},  // clamped at the end
        {"中国人", 3, 1, ""},
        {"中国人", 10, 2, ""},
        {"中国人", 1, SIZE_MAX, "国人"},  // location + length overflows
        {"中国人", 0, 0, ""},
        {"", 0, 5, ""},
        {"a\xffz", 1, 1, "\xff"},  // ill-formed bytes are kept as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Substring(c.input, c.location, c.length), c.expected)
            << c.input << " @" << c.location << "+" << c.length;
    }
}

TEST(TextUtf16, SubstringFromAndToIndex) {
    EXPECT_EQ(substringFromIndex("a😀b", 1), "😀b");
    EXPECT_EQ(substringFromIndex("a😀b", 2), "b");
    EXPECT_EQ(substringFromIndex("a😀b", 9), "");
    // Index 2 falls inside the emoji, and both functions leave it out there: one gives "a", the
    // other "b". Joining the two halves therefore does not restore the text.
    EXPECT_EQ(substringToIndex("a😀b", 2), "a");
    EXPECT_EQ(substringToIndex("a😀b", 3), "a😀");
    EXPECT_EQ(substringToIndex("a😀b", 9), "a😀b");
    EXPECT_EQ(substringToIndex("a😀b", 0), "");
}

TEST(TextUtf16, ConversionsRoundTripAndReplaceIllFormedInput) {
    const std::string text = "a中😀\x7f\xC2\x80\xF4\x8F\xBF\xBF";  // includes U+10FFFF
    std::u16string units = toUtf16(text);
    EXPECT_EQ(units.size(), utf16Length(text));
    // U+10FFFF minus 0x10000 is 0xFFFFF. Its upper and lower ten bits are both 0x3FF, which gives
    // the pair DBFF DFFF, the highest one there is.
    EXPECT_EQ(units, (std::u16string{u'a', u'中', 0xD83D, 0xDE00, 0x7F, 0x80, 0xDBFF, 0xDFFF}));
    EXPECT_EQ(fromUtf16(units), text);

    EXPECT_EQ(toUtf16("x\xffy"), (std::u16string{u'x', 0xFFFD, u'y'}));
    // Unpaired or reversed surrogates cannot be encoded in UTF-8.
    EXPECT_EQ(fromUtf16(std::u16string{0xD83D}), "\xEF\xBF\xBD");
    // A low surrogate followed by a high one is no pair, so each becomes its own U+FFFD. The
    // literal is split because "a" is a hex digit and would otherwise be read as part of the \xBD
    // escape.
    EXPECT_EQ(fromUtf16(std::u16string{0xDE00, 0xD83D, u'a'}),
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "a");
}

// --- Leading-number reads ----------------------------------------------------------------------

TEST(TextNumbers, LeadingNumberTable) {
    struct Case {
        const char* input;
        int intValue;
        long long longLongValue;
        double doubleValue;
        bool boolValue;
    };
    // The integer readers stop at the first character that is not a digit, so "1.5e3" is 1 for
    // them and 1500 as a double. Values out of range stick to the nearest limit: 2147483648 gives
    // INT_MAX as an int but fits the long long unchanged.
    const Case cases[] = {
        {"12abc", 12, 12, 12, true},
        {"  -3", -3, -3, -3, true},
        {"abc", 0, 0, 0, false},
        {"", 0, 0, 0, false},
        {"\t\r\n\v\f+7", 7, 7, 7, true},
        {"1.9", 1, 1, 1.9, true},
        {"-0.25", 0, 0, -0.25, false},
        {"1.5e3", 1, 1, 1500, true},
        {"2E-2x", 2, 2, 0.02, true},
        {".5", 0, 0, 0.5, false},
        {"5.", 5, 5, 5, true},
        {".", 0, 0, 0, false},
        {"1e", 1, 1, 1, true},  // an exponent needs digits
        {"1e+", 1, 1, 1, true},
        {"1,000", 1, 1, 1, true},
        {"- 3", 0, 0, 0, false},  // no blank after the sign
        {"+-3", 0, 0, 0, false},
        {"0x1A", 0, 0, 0, false},  // no hex
        {"inf", 0, 0, 0, false},
        {"nan", 0, 0, 0, false},
        {"007", 7, 7, 7, true},
        {"00", 0, 0, 0, false},
        {"0", 0, 0, 0, false},
        {"yes", 0, 0, 0, true},
        {"true", 0, 0, 0, true},
        {"  Y", 0, 0, 0, true},
        {"t", 0, 0, 0, true},
        {"NO", 0, 0, 0, false},
        {"false", 0, 0, 0, false},
        {"-1", -1, -1, -1, true},
        {"+00y", 0, 0, 0, true},
        {"2147483647", INT_MAX, 2147483647, 2147483647, true},
        {"2147483648", INT_MAX, 2147483648, 2147483648.0, true},
        {"-2147483648", INT_MIN, -2147483648LL, -2147483648.0, true},
        {"-2147483649", INT_MIN, -2147483649LL, -2147483649.0, true},
        {"9223372036854775807", INT_MAX, INT64_MAX, 9223372036854775807.0, true},
        {"9223372036854775808", INT_MAX, INT64_MAX, 9223372036854775808.0, true},
        {"-9223372036854775808", INT_MIN, INT64_MIN, -9223372036854775808.0, true},
        {"-9223372036854775809", INT_MIN, INT64_MIN, -9223372036854775809.0, true},
        {"99999999999999999999999", INT_MAX, INT64_MAX, 1e23, true},
        {"000000000000000000000000042", 42, 42, 42, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intValue(c.input), c.intValue) << '"' << c.input << '"';
        EXPECT_EQ(longLongValue(c.input), c.longLongValue) << '"' << c.input << '"';
        // Allows a few units in the last place. The next test compares doubles exactly.
        EXPECT_DOUBLE_EQ(doubleValue(c.input), c.doubleValue) << '"' << c.input << '"';
        // The rows fit one rule: skip blanks, one sign and zeros, then look at the next character.
        // A digit from 1 to 9 or one of Y, y, T, t means true. So "+00y" is true, while "-0.25"
        // stops at the point and is false.
        EXPECT_EQ(boolValue(c.input), c.boolValue) << '"' << c.input << '"';
    }
}

TEST(TextNumbers, DoubleOutOfRangeSaturatesLikeStrtod) {
    struct Case {
        const char* input;
        double expected;
    };
    const double inf = HUGE_VAL;
    // An exponent cannot be judged without the digits. "0.0001e310" has an exponent above the
    // limit of 308 but is 1e306, and the 40-digit number with e269 lands just at the largest
    // double. "123e-400" is below the smallest subnormal and becomes 0.
    const Case cases[] = {
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e99999999999999999999", inf},  // exponent too long for any integer type
        {"0.0001e310", 1e306},
        {"123e-400", 0},
        {"1e-99999999999999999999", 0},
        {"0e99999999999999999999", 0},
        {"4e-320", 4e-320},  // subnormal, still representable
        {"1797693134862315708145274237317043567981e269", 1.7976931348623157e308},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doubleValue(c.input), c.expected) << c.input;
        // strtod serves as a second reference, so a wrong expectation in the table would show up
        // as well.
        EXPECT_EQ(doubleValue(c.input), std::strtod(c.input, nullptr)) << c.input;
    }
    // -0.0 == 0.0 holds, so equality would miss a lost sign.
    EXPECT_TRUE(std::signbit(doubleValue("-0")));
}

TEST(TextNumbers, FloatReadsInFloatRange) {
    EXPECT_EQ(floatValue("3.5kg"), 3.5f);
    EXPECT_EQ(floatValue(" -0.1"), -0.1f);
    // 1e39 fits a double but is over the float maximum of about 3.4e38, so the limit applied has
    // to be that of float.
    EXPECT_EQ(floatValue("1e39"), HUGE_VALF);
    EXPECT_EQ(floatValue("-1e39"), -HUGE_VALF);
    // Smaller than the smallest subnormal float, about 1.4e-45, although a double can hold it.
    EXPECT_EQ(floatValue("1e-50"), 0.0f);
    EXPECT_EQ(floatValue("nan"), 0.0f);
    // Rounded once from the decimal text, not through double.
    EXPECT_EQ(floatValue("16777217"), 16777216.0f);
}

// --- Everyday operations -----------------------------------------------------------------------

TEST(TextOps, Trim) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Blanks of more than one byte are removed as whole characters. The ideographic space is E3 80
    // 80, so a lone 80 80 at the end of "x" has to stay, or trimming would damage other characters
    // that end in the same bytes.
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"\t\r\n\v\fx\n", "x"},
        {"\xE3\x80\x80中文\xE3\x80\x80", "中文"},  // ideographic spaces
        {"\xC2\xA0"
         "a\xC2\xA0 ",
         "a"},  // NBSP
        {" \xE3\x80\x80 \xC2\xA0", ""},
        {"", ""},
        {"中", "中"},
        // Bytes that merely end like a blank character must stay.
        {"\xA0", "\xA0"},
        {"x\x80\x80", "x\x80\x80"},
        {"a\xE3\x80", "a\xE3\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trim(c.input), c.expected) << c.input;
    }
}

TEST(TextOps, SplitKeepsEmptyComponents) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> expected;
    };
    // A separator found n times gives n + 1 components, so an empty text still gives one. An empty
    // separator splits nothing. Matching goes from left to right: "|||" by "||" matches at 0 and
    // leaves "|".
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},  {"", ",", {""}},          {",a", ",", {"", "a"}},
        {"a,", ",", {"a", ""}},         {",", ",", {"", ""}},     {"a,b", "", {"a,b"}},
        {"a||b|c", "||", {"a", "b|c"}}, {"|||", "||", {"", "|"}}, {"中，国", "，", {"中", "国"}},
        {"abc", "abcd", {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.text, c.separator), c.expected) << c.text << " by " << c.separator;
    }
}

TEST(TextOps, CaseInsensitiveComparison) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Where one text is the start of the other, the shorter one sorts first, as in "ab" against
    // "ABC".
    const Case cases[] = {
        {"abc", "ABC", 0},
        {"abc", "abd", -1},
        {"B", "a", 1},
        {"ab", "ABC", -1},
        {"", "", 0},
        {"", "a", -1},
        {"\xC3\xA9", "z", 1},          // bytes compare unsigned
        {"\xC3\x89", "\xC3\xA9", -1},  // no folding beyond ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareCaseInsensitive(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, which sorting depends on. The result is
        // exactly -1, 0 or 1, not just some negative or positive number.
        EXPECT_EQ(compareCaseInsensitive(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
        EXPECT_EQ(equalsIgnoreCase(c.a, c.b), c.expected == 0) << c.a << " vs " << c.b;
    }
}

TEST(TextOps, PrefixAndSuffix) {
    struct Case {
        const char* text;
        const char* affix;
        bool prefix;
        bool suffix;
    };
    // The empty affix differs from std::string::starts_with, which accepts it.
    const Case cases[] = {
        {"600519.SH", "600519", true, false},
        {"600519.SH", ".SH", false, true},
        {"abc", "abc", true, true},
        {"ab", "abc", false, false},
        {"abc", "", false, false},  // the platform never matches an empty affix
        {"", "", false, false},
        {"中国", "中", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasPrefix(c.text, c.affix), c.prefix) << c.text << " / " << c.affix;
        EXPECT_EQ(hasSuffix(c.text, c.affix), c.suffix) << c.text << " / " << c.affix;
    }
}

TEST(TextOps, ReplaceAll) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // An empty search text would match everywhere, so it leaves the input as it is. An empty
    // replacement deletes the matches.
    const Case cases[] = {
        {"a.b.c", ".", "::", "a::b::c"},  {"aaa", "aa", "b", "ba"},  // left to right, no overlaps
        {"abc", "", "x", "abc"},          {"abc", "abc", "", ""},    {"abc", "d", "x", "abc"},
        {"中国中", "中", "zh", "zh国zh"}, {"aa", "a", "aa", "aaaa"},  // replacements are not
                                                                      // searched again
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceAll(c.text, c.from, c.to), c.expected) << c.text;
    }
}

TEST(TextOps, EscapeHtmlLeavesNoMarkup) {
    // The ampersands that the replacements bring in must not be escaped again: "<" becomes "&lt;"
    // and not "&amp;lt;". Both kinds of quotes are replaced as well, so the result also fits
    // inside a quoted attribute.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain 中文", "plain 中文"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"a & b \"c\"", "a &amp; b &quot;c&quot;"},
        {"&amp;", "&amp;amp;"},  // escaped again, never taken for an entity
        {"line\nnext\t", "line\nnext\t"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(escapeHtml(text), expected) << text;
}

TEST(TextOps, CaseMappingIsAsciiOnly) {
    // "@" and "[" are the ASCII neighbours of A and Z, so a range check that is off by one would
    // change them. The two bytes after the Chinese character are an uppercase É, which must stay.
    EXPECT_EQ(toLower("AbC-Z@[中\xC3\x89]"), "abc-z@[中\xC3\x89]");
    // The backquote and "{" play the same part on either side of a to z.
    EXPECT_EQ(toUpper("aBc-z`{中\xC3\xA9}"), "ABC-Z`{中\xC3\xA9}");
}

TEST(TextOps, FormatAnyLength) {
    EXPECT_EQ(format("%s=%d, %.2f", "price", 12, 3.14159), "price=12, 3.14");
    EXPECT_EQ(format("%s", ""), "");
    // Longer than any fixed buffer, with a multi-byte character straddling typical boundaries.
    std::string longText(1000, 'x');
    longText += "中";
    std::string expected = "[" + longText + "|" + longText + "]";
    EXPECT_EQ(format("[%s|%s]", longText.c_str(), longText.c_str()), expected);
    // A 256-byte buffer holds 255 characters and the terminating NUL, so these two lengths lie on
    // either side of that size.
    EXPECT_EQ(format("%255d", 1).size(), 255u);
    EXPECT_EQ(format("%256d", 1).size(), 256u);
}

// --- Dates -------------------------------------------------------------------------------------

class TextDate : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied into a string because the setenv call that follows may invalidate the pointer
        // from getenv.
        if (tz != nullptr) savedTz_ = tz;
        useZone("Asia/Shanghai");
    }
    // Restores the variable to its exact former state. Unset and empty are different settings of
    // TZ, so a variable that was not there is removed again.
    void TearDown() override {
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library may keep the old zone until tzset reads the changed variable.
        tzset();
    }
    // Affects the whole process, so tests that switch zones must not run alongside others in
    // threads.
    static void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    // Stays empty when TZ was not set.
    std::optional<std::string> savedTz_;
};

TEST_F(TextDate, ParsesValidDatesAsLocalTime) {
    struct Case {
        const char* text;
        const char* pattern;
        double expected;
    };
    // Shanghai is at UTC+8, so local midnight on 1970-01-01 is -28800. A time without a date
    // belongs to that day: 09:30 is 34200 seconds, and 34200 - 28800 = 5400.
    const Case cases[] = {
        {"20261215", "yyyyMMdd", 1797264000},  // 2026-12-14T16:00:00Z: local midnight
        {"2026-12-15", "yyyy-MM-dd", 1797264000},
        {"2026-12-15 09:30:05", "yyyy-MM-dd HH:mm:ss", 1797298205},
        {"20240229", "yyyyMMdd", 1709136000},
        {"09:30:00", "HH:mm:ss", 5400},  // no date: 1970-01-01 local
        {"093000", "HHmmss", 5400},
        {"19700101", "yyyyMMdd", -28800},
    };
    for (const auto& c : cases) {
        std::optional<double> parsed = parseDate(c.text, c.pattern);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST_F(TextDate, RejectsAnythingButAnExactValidMatch) {
    struct Case {
        const char* text;
        const char* pattern;
    };
    // Two kinds of failure are mixed here. Some rows have the right shape but name no real date or
    // time, such as February 29 in 1900, which was no leap year. mktime would quietly turn
    // February 30 into March 2, so such dates need a check of their own. The other rows have
    // missing, extra or wrong characters, and a sign does not pass for a digit.
    const Case cases[] = {
        {"20261301", "yyyyMMdd"},
        {"20261200", "yyyyMMdd"},
        {"20260001", "yyyyMMdd"},
        {"2026-02-30", "yyyy-MM-dd"},
        {"2026-04-31", "yyyy-MM-dd"},
        {"20230229", "yyyyMMdd"},
        {"19000229", "yyyyMMdd"},
        {"00001215", "yyyyMMdd"},
        {"2026121", "yyyyMMdd"},
        {"202612150", "yyyyMMdd"},
        {"2026-12-15x", "yyyy-MM-dd"},
        {"2026-1-15", "yyyy-MM-dd"},
        {"2026/12/15", "yyyy-MM-dd"},
        {" 20261215", "yyyyMMdd"},
        {"+0261215", "yyyyMMdd"},
        {"2026121a", "yyyyMMdd"},
        {"", "yyyyMMdd"},
        {"24:00:00", "HH:mm:ss"},
        {"12:60:00", "HH:mm:ss"},
        {"12:00:60", "HH:mm:ss"},
        {"12:00", "HH:mm:ss"},
        {"2026-12-15", "yyyy-MM-dd HH:mm:ss"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDate(c.text, c.pattern), std::nullopt) << c.text << " as " << c.pattern;
    }
}

TEST_F(TextDate, Formats) {
    EXPECT_EQ(formatDate(1797298205, "yyyy-MM-dd HH:mm:ss"), "2026-12-15 09:30:05");
    EXPECT_EQ(formatDate(1797298205.999, "HHmmss"), "093005");  // never rounds up
    EXPECT_EQ(formatDate(1797264000, "yyyyMMdd"), "20261215");
    // Time before 1970 rounds down, not towards zero: -0.5 belongs to second -1, which is 07:59:59
    // in Shanghai. Truncation would give 08:00:00.
    EXPECT_EQ(formatDate(-0.5, "yyyy-MM-dd HH:mm:ss"), "1970-01-01 07:59:59");
    // Quotes have no special meaning in these patterns and are copied along with the text between
    // them.
    EXPECT_EQ(formatDate(0, "dd.MM.yyyy 'at' HH"), "01.01.1970 'at' 08");  // literals copied
    // Not a number, infinity and times beyond the calendar's range give an empty string, so there
    // is no error to catch but a result to check.
    EXPECT_EQ(formatDate(NAN, "yyyyMMdd"), "");
    EXPECT_EQ(formatDate(HUGE_VAL, "yyyyMMdd"), "");
    EXPECT_EQ(formatDate(1e300, "yyyyMMdd"), "");
}

TEST_F(TextDate, EveryDayRoundTripsAtLocalMidnightAcrossDaylightSavingChanges) {
    // New York changes its clocks twice in 2026; midnight must stay midnight on both sides.
    useZone("America/New_York");
    // The two dates lie on either side of the change on March 8. Local midnight is 05:00 UTC in
    // January and 04:00 UTC in March.
    EXPECT_EQ(parseDate("20260115", "yyyyMMdd"), 1768453200.0);  // EST, UTC-5
    EXPECT_EQ(parseDate("20260315", "yyyyMMdd"), 1773547200.0);  // EDT, UTC-4

    std::optional<double> day = parseDate("2026-01-01", "yyyy-MM-dd");
    ASSERT_TRUE(day.has_value());
    // 366 steps from 2026-01-01 go through the whole year and end on 2027-01-02, the date checked
    // after the loop.
    for (int i = 0; i < 366; ++i) {
        std::string text = formatDate(*day, "yyyy-MM-dd");
        // Adding 86400 seconds per day would drift by an hour at the first clock change and fail
        // here.
        EXPECT_EQ(formatDate(*day, "HH:mm:ss"), "00:00:00") << text;
        EXPECT_EQ(parseDate(text, "yyyy-MM-dd"), *day) << text;
        // 36 hours later is always within the next day, whatever the day's length.
        std::string next = formatDate(*day + 36 * 3600, "yyyy-MM-dd");
        // Parsing the date alone moves the time back to local midnight, so the 36 hour steps do
        // not add up.
        day = parseDate(next, "yyyy-MM-dd");
        ASSERT_TRUE(day.has_value()) << next;
    }
    EXPECT_EQ(formatDate(*day, "yyyyMMdd"), "20270102");
}

// --- Identifiers -------------------------------------------------------------------------------

TEST(TextUuid, RandomVersion4InUpperCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = uuidString();
        // Fatal on purpose, since the checks below index up to position 35.
        ASSERT_EQ(id.size(), 36u) << id;
        for (size_t k = 0; k < id.size(); ++k) {
            // The groups have 8, 4, 4, 4 and 12 digits, which puts the dashes at 8, 13, 18 and 23.
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                EXPECT_EQ(id[k], '-') << id;
            } else {
                EXPECT_TRUE((id[k] >= '0' && id[k] <= '9') || (id[k] >= 'A' && id[k] <= 'F')) << id;
            }
        }
        // The first digit of the third group is the version.
        EXPECT_EQ(id[14], '4') << id;
        // The first digit of the fourth group carries the variant in its top two bits, 10 in
        // binary, which leaves 8, 9, A or B.
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    // With 122 random bits a repeat among 200 is practically impossible, so a smaller set means
    // the generator repeats itself.
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace pf::text
