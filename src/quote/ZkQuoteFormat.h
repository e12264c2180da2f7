#pragma once

#include <cstdint>
#include <string>

// The short display texts of every quote screen. Stateless; any thread.

// value printed in fixed-point notation with exactly `decimals` digits after the point (none for
// 0), rounding to nearest; with percent the value is taken times 100 and one "%" follows.
// Decimals outside 0..kMaxQuoteDecimals are held to that range, so that a bad count never asks
// for a huge text.
std::string stringOfDecimal(double value, int32_t decimals, bool percent);
// The same with an explicit sign: "+" for positive values and for zero, "-" for negative ones.
std::string stringOfSignedDecimal(double value, int32_t decimals, bool percent);
// An amount shortened with the units 万 (10^4), 亿 (10^8) and 千亿 (10^11); "0.00" for values
// within 0.01 of zero.
std::string stringOfAmountWithUnit(double value);
// "--" for 0, otherwise stringOfAmountWithUnit of the value.
std::string stringOfInt64AmountWithUnit(int64_t value);

inline constexpr int32_t kMaxQuoteDecimals = 20;

// A figure cut toward zero into the 32-bit range, for values (prices, averages, amounts) rather
// than positions: values beyond it give its ends, and a value that is not a number gives 0.
int32_t int32OfDouble(double value);
// The same for a float figure: the missing-value mark 2147483647, which a float rounds up to
// 2^31, comes back as itself.
int32_t int32OfFloat(float value);
