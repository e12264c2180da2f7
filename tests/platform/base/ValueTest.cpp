/*
 * Pins down how a variant value compares, converts and prints. Reading it as the wrong kind yields
 * an empty result instead of an error.
 */
#include "platform/base/Value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Carries no data, so two instances can differ only by identity.
struct Thing : pf::Object {};

TEST(ValueTest, DeepEqualityAcrossKinds) {
    pf::Value::Dictionary inner{{"name", "中文"}, {"list", pf::Value::Array{1, 2.5, true}}};
    pf::Value a(pf::Value::Dictionary{{"inner", inner}, {"n", 3}});
    pf::Value b = a;
    EXPECT_EQ(a, b);
    // Changes a list two levels down in b. If the copy shared its contents, a would change too and
    // the two would still be equal.
    b["inner"]["list"].array().push_back(nullptr);
    EXPECT_NE(a, b);  // copies are deep

    struct Case {
        pf::Value x, y;
        bool equal;
    };
    // Held in a variable so one case can compare the same object with itself. Two separate Things
    // are unequal.
    auto object = std::make_shared<Thing>();
    const Case cases[] = {
        {3, 3.0, true},    // numbers compare by value
        {1, true, false},  // a flag is not a number
        {"1", 1, false},   // nor is text
        {pf::Value(), pf::Value(nullptr), true},
        {pf::Bytes{0, 1}, pf::Bytes{0, 1}, true},
        {pf::Date{10}, pf::Date{10.5}, false},
        {pf::Value(object), pf::Value(object), true},
        {pf::Value(object), pf::Value(std::make_shared<Thing>()), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.x << " vs " << c.y;
}

TEST(ValueTest, ReadsOfTheWrongKindGiveEmptyValues) {
    pf::Value text("12");
    EXPECT_EQ(text.asInteger(), 0);  // no parsing here: that is pf::text's job
    EXPECT_TRUE(text.asArray().empty());
    EXPECT_TRUE(text.get("k").isNull());
    EXPECT_EQ(text.find("k"), nullptr);
    // A number too large for 64 bits is clamped to the maximum, and NaN becomes 0.
    EXPECT_TRUE(pf::Value(1e300).asInteger() == INT64_MAX);
    EXPECT_EQ(pf::Value(std::nan("")).asInteger(), 0);
    EXPECT_TRUE(pf::Value(pf::Value::Array{1}).at(5).isNull());
}

TEST(ValueTest, DumpIsReadable) {
    pf::Value v(pf::Value::Dictionary{
        {"a", pf::Value::Array{1, "x\"y", nullptr}}, {"b", pf::Bytes{0xab, 0x01}}, {"c", false}});
    // Quotes inside text are escaped and bytes print as hex.
    EXPECT_EQ(v.dump(), R"({"a": [1, "x\"y", null], "b": <ab01>, "c": false})");
}

}  // namespace
