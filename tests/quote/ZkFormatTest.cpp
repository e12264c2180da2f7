#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "quote/ZkQuoteFormat.h"

namespace {

struct DecimalCase {
    double value;
    int32_t decimals;
    bool percent;
    const char* plain;
    const char* signedText;
};

TEST(ZkFormatTest, DecimalsWithAndWithoutSign) {
    const DecimalCase cases[] = {
        {3.14159, 2, false, "3.14", "+3.14"},
        {0.1234, 2, true, "12.34%", "+12.34%"},
        {0.25, 2, true, "25.00%", "+25.00%"},
        {-0.5, 3, false, "-0.500", "-0.500"},
        {12.5, 0, false, "12", "+12"},  // an exact binary half rounds to even
        {13.5, 0, false, "14", "+14"},
        {1.23, 2, false, "1.23", "+1.23"},
        {0, 2, false, "0.00", "+0.00"},
        {-0.0, 2, false, "-0.00", "+0.00"},  // negative zero counts as zero for the sign
        {-0.05, 3, false, "-0.050", "-0.050"},
        {-0.001, 2, false, "-0.00", "-0.00"},  // negative, even when it rounds to zero
        {-0.012, 2, true, "-1.20%", "-1.20%"},
        {10.25, 3, false, "10.250", "+10.250"},
        // A count that cannot be meant is held to the usable range instead of asking the C
        // library for its default or for a huge text.
        {1.5, -1, false, "2", "+2"},
        {1.0, 1000000, false, "1.00000000000000000000", "+1.00000000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.decimals << " " << c.percent);
        EXPECT_EQ(stringOfDecimal(c.value, c.decimals, c.percent), c.plain);
        EXPECT_EQ(stringOfSignedDecimal(c.value, c.decimals, c.percent), c.signedText);
    }
}

// The figures read digit for digit as the C library prints them with "%.*f": exact halves and
// the doubles just above them, prices in thousandths, rates, and values of every size, at every
// count of decimals.
TEST(ZkFormatTest, DecimalsReadAsTheCLibraryPrintsThem) {
    std::vector<double> values = {0.125, 0.375,  2.675, 1.005,      1e-7,   0.5,    1.5,
                                  2.5,   -2.5,   -0.0,  0.0,        1e15,   1e22,   -1e300,
                                  9.995, 99.995, 0.045, 123456.785, 5e-324, 1.0 / 3};
    std::mt19937_64 random(20261220);
    for (int i = 0; i < 4000; ++i) {
        values.push_back(static_cast<double>(random() % 10000000) / 1000.0);  // a price
        // Halves, quarters and eighths, and the doubles just above them.
        const double eighths =
            static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) / 8.0;
        values.push_back(eighths);
        values.push_back(std::nextafter(eighths, 1e300));
        values.push_back(
            std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 120)));
    }
    int differing = 0;
    for (const double v : values) {
        for (int32_t decimals = 0; decimals <= kMaxQuoteDecimals; ++decimals) {
            char expected[400];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
            if (stringOfDecimal(v, decimals, false) != expected && ++differing <= 5) {
                ADD_FAILURE() << v << " at " << decimals << ": "
                              << stringOfDecimal(v, decimals, false) << ", printf " << expected;
            }
            std::snprintf(expected, sizeof expected, "%.*f%%", decimals, v * 100);
            if (stringOfDecimal(v, decimals, true) != expected && ++differing <= 5) {
                ADD_FAILURE() << v << " at " << decimals
                              << " as a rate: " << stringOfDecimal(v, decimals, true) << ", printf "
                              << expected;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(ZkFormatTest, AmountsWithUnits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00"},
        {0.004, "0.00"},
        {-0.009, "0.00"},
        {-0.01, "-0"},  // the zero row is strict on both sides
        {0.01, "0"},
        {9999.6, "10000"},  // no unit, rounded
        {10000, "10000"},   // strict: exactly 10^4 has no unit
        {-10000, "-10000"},
        {10000.4, "1.00万"},
        {999999, "100.00万"},
        {9999900, "999.99万"},
        {9999999, "1000万"},  // 1000.00 is 7 characters
        {99999999, "10000万"},
        {100000000, "10000万"},  // exactly 10^8 stays in the 万 row
        {-123456, "-12.35万"},
        {-999900, "-99.99万"},
        {-1000000, "-100万"},
        {-1234567, "-123万"},  // -123.46 is 7 characters
        {-12345678, "-1235万"},
        {250000000, "2.50亿"},
        {-250000000, "-2.50亿"},
        {100000000000, "1000.00亿"},  // exactly 10^11 stays in the 亿 row
        {123456789012, "1.23千亿"},
        {-123456789012, "-1.23千亿"},
        {1e15, "10000.00千亿"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(stringOfAmountWithUnit(c.value), c.text);
    }
}

TEST(ZkFormatTest, Int64AmountsMarkZeroAsMissing) {
    struct Case {
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "--"},
        {1, "1"},
        {-1, "-1"},
        {10001, "1.00万"},
        {250000000, "2.50亿"},
        {std::numeric_limits<int64_t>::max(), "92233720.37千亿"},
        {std::numeric_limits<int64_t>::min(), "-92233720.37千亿"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(stringOfInt64AmountWithUnit(c.value), c.text);
    }
    EXPECT_EQ(stringOfAmountWithUnit(0), "0.00");
}

TEST(ZkFormatTest, NonFiniteValuesStillGiveAText) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(stringOfAmountWithUnit(inf), "inf千亿");
    EXPECT_EQ(stringOfAmountWithUnit(-inf), "-inf千亿");
    EXPECT_NE(stringOfAmountWithUnit(nan).find("nan"), std::string::npos);
    EXPECT_NE(stringOfDecimal(nan, 2, false).find("nan"), std::string::npos);
}

// Figures keep the whole 32-bit range (a price of 10,000.000 or more is no limit), are cut toward
// zero, and end at the range's ends; a value that is not a number gives 0.
TEST(ZkFormatTest, FiguresAreCutTowardZeroIntoTheWhole32BitRange) {
    const double inf = std::numeric_limits<double>::infinity();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        double value;
        int32_t expected;
    };
    const Case cases[] = {
        {9999990.9, 9999990},
        {10000000, 10000000},
        {17713237.5, 17713237},
        {99999990, 99999990},
        {-12.9, -12},
        {0.99, 0},
        {2147483646.5, 2147483646},
        {2147483647.0, kMax},
        {3e9, kMax},
        {inf, kMax},
        {-2147483648.0, kMin},
        {-3e9, kMin},
        {-inf, kMin},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int32OfDouble(c.value), c.expected) << c.value;
    }
    // A float figure the same way; the missing-value mark, which a float rounds up to 2^31,
    // comes back as itself.
    EXPECT_EQ(int32OfFloat(static_cast<float>(kMax)), kMax);
    EXPECT_EQ(int32OfFloat(17713237.0f), 17713236);
    EXPECT_EQ(int32OfFloat(std::nanf("")), 0);
}

}  // namespace
