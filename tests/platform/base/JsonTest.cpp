/*
 * Tests pf::json in both directions: parse turns text into a ParseResult holding a Value or an
 * error with its offset, and write turns a Value back into text, compact or pretty. The round trip
 * joins the two, while tables cover scalar types, malformed input and single written values. Type
 * checks stand beside equality checks because an integer and a double can compare equal. The
 * nesting tests are built from kMaxDepth, so they follow the limit if it changes.
 */
#include "platform/base/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/base/Object.h"

namespace pf::json {
namespace {

TEST(JsonParse, NestedDocumentRoundTrips) {
    const std::string text = R"({
        "code": "600519",
        "name": "贵州茅台",
        "quote": {"last": 1688.5, "volume": 123456789012, "change": -0.25, "halted": false},
        "levels": [[1688.0, 100], [1687.5, 2300]],
        "tags": ["白酒", "沪股通", ""],
        "note": null,
        "escaped": "tab\t \"quote\" \\ \u4e2d \ud83d\ude00 \u0000end"
    })";
    ParseResult first = parse(text);
    ASSERT_TRUE(first.ok()) << first.error;
    const Value& v = first.value;
    EXPECT_EQ(v.get("name").asText(), "贵州茅台");
    EXPECT_TRUE(v.get("quote").get("volume").isInteger());
    // Too large for 32 bits, so this fails if integers are narrowed on the way.
    EXPECT_EQ(v.get("quote").get("volume").asInteger(), 123456789012);
    EXPECT_TRUE(v.get("quote").get("last").isDouble());
    EXPECT_TRUE(v.get("quote").get("halted").isBool());
    EXPECT_TRUE(v.get("levels").at(0).at(0).isDouble());  // "1688.0" stays a double
    EXPECT_TRUE(v.get("levels").at(1).at(1).isInteger());
    EXPECT_EQ(v.get("tags").size(), 3u);
    EXPECT_TRUE(v.contains("note"));
    EXPECT_TRUE(v.get("note").isNull());
    using namespace std::string_literals;
    // The s suffix keeps the length of the literal; a plain C string would end at the \0 and lose
    // "end".
    EXPECT_EQ(v.get("escaped").asText(), "tab\t \"quote\" \\ 中 😀 \0end"s);

    for (bool pretty : {false, true}) {
        std::string written = write(v, pretty);
        ParseResult second = parse(written);
        ASSERT_TRUE(second.ok()) << second.error << "\n" << written;
        EXPECT_EQ(second.value, v) << written;
        // Types survive too, which == alone does not show (1 equals 1.0).
        EXPECT_EQ(second.value.dump(), v.dump());
        // Writing what was read back gives the same bytes, so repeated load and save does not
        // alter a document.
        EXPECT_EQ(write(second.value, pretty), written);
    }
    EXPECT_NE(write(v).find("贵州茅台"), std::string::npos);  // not \u-escaped
}

TEST(JsonParse, ScalarTypes) {
    struct Case {
        const char* input;
        Value::Type type;
        Value expected;
    };
    // A number's type follows its spelling first and its range second: 1e2 is a double though it
    // is whole, and 9223372036854775808, one past INT64_MAX, turns into a double. The byte order
    // mark is a separate literal because \xBF directly followed by 1 would be read as one longer
    // hex escape.
    const Case cases[] = {
        {"null", Value::Type::Null, Value()},
        {" true ", Value::Type::Bool, Value(true)},
        {"false", Value::Type::Bool, Value(false)},
        {"\"\"", Value::Type::Text, Value("")},
        {"0", Value::Type::Integer, Value(0)},
        {"-0", Value::Type::Integer, Value(0)},
        {"9223372036854775807", Value::Type::Integer, Value(INT64_MAX)},
        {"-9223372036854775808", Value::Type::Integer, Value(INT64_MIN)},
        // Beyond int64: kept as the nearest double rather than wrapped or refused.
        {"9223372036854775808", Value::Type::Double, Value(9223372036854775808.0)},
        {"18446744073709551615", Value::Type::Double, Value(18446744073709551615.0)},
        {"-9223372036854775809", Value::Type::Double, Value(-9223372036854775809.0)},
        {"123456789012345678901234567890", Value::Type::Double, Value(1.2345678901234568e29)},
        {"1.0", Value::Type::Double, Value(1.0)},
        {"1e2", Value::Type::Double, Value(100.0)},
        {"1e-400", Value::Type::Double, Value(0.0)},  // underflow is harmless
        {"[]", Value::Type::Array, Value(Value::Array{})},
        {"{}", Value::Type::Dictionary, Value(Value::Dictionary{})},
        {"\xEF\xBB\xBF"
         "1",
         Value::Type::Integer, Value(1)},  // a byte order mark is skipped
    };
    for (const auto& c : cases) {
        ParseResult r = parse(c.input);
        // Ends the whole test at the first failed parse, since there is no value worth comparing
        // after it.
        ASSERT_TRUE(r.ok()) << c.input << ": " << r.error;
        EXPECT_EQ(r.value.type(), c.type) << c.input;
        EXPECT_EQ(r.value, c.expected) << c.input;
    }
    ParseResult negativeZero = parse("-0.0");
    ASSERT_TRUE(negativeZero.ok());
    // -0.0 equals 0.0, so only the sign bit tells them apart. The integer -0 in the table above
    // has no sign to keep.
    EXPECT_TRUE(std::signbit(negativeZero.value.asDouble()));
    EXPECT_EQ(write(negativeZero.value), "-0.0");
}

TEST(JsonParse, RepeatedKeysKeepTheLast) {
    ParseResult r = parse(R"({"a": 1, "b": [2], "a": {"c": 3}})");
    ASSERT_TRUE(r.ok()) << r.error;
    // The second "a" replaces the first outright, even with another type, so two keys remain
    // rather than three.
    EXPECT_EQ(r.value.size(), 2u);
    EXPECT_EQ(r.value.get("a").get("c"), Value(3));
}

TEST(JsonParse, MalformedInputIsAnErrorWithItsOffset) {
    struct Case {
        std::string input;
        // Zero-based byte position where reading could not go on. Input that stops short reports
        // its length, as "[1,2" gives 4. A number out of range reports its first character, so
        // "[0, -1e400]" gives 4. A truncated character reports the byte found in place of the
        // missing one: in the key case that is the closing quote at 5.
        size_t offset;
    };
    const Case cases[] = {
        {"", 0},
        {"   ", 3},
        {"{", 1},
        {"[1,]", 3},
        {"{\"a\" 1}", 5},
        {"{\"a\":1,}", 7},
        {"nul", 3},
        {"1 2", 2},  // trailing data
        {"[1] x", 4},
        {"01", 1},
        {"'a'", 0},
        {"NaN", 0},
        {"-Infinity", 1},
        {"[1,2", 4},
        {"\"abc", 4},
        {"\"a\tb\"", 2},           // raw control character in a string
        {"\"a\xff\"", 2},          // invalid UTF-8 in a string
        {"\"\xC0\x80\"", 1},       // overlong encoding
        {"\"\xED\xA0\x80\"", 2},   // encoded surrogate
        {"{\"k\xE4\xB8\":1}", 5},  // truncated character in a key
        {"\"\\ud83d\"", 7},        // lone surrogate escape
        {"\"\\x41\"", 2},
        {"1e400", 0},  // beyond double range: refused, not infinity
        {"[0, -1e400]", 4},
        {"/* c */ 1", 0},              // no comments
        {std::string("[1\0]", 4), 2},  // embedded NUL
    };
    for (const auto& c : cases) {
        ParseResult r = parse(c.input);
        EXPECT_FALSE(r.ok()) << c.input;
        EXPECT_FALSE(r.error.empty()) << c.input;
        EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\xff'), std::string::npos) << "message quotes raw bad bytes";
        EXPECT_EQ(r.offset, c.offset) << c.input << ": " << r.error;
        // A failed parse leaves no partial value behind, even when earlier elements were well
        // formed.
        EXPECT_TRUE(r.value.isNull()) << c.input;
    }
}

TEST(JsonParse, NestingIsLimited) {
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    ParseResult atLimit = parse(nested(kMaxDepth));
    ASSERT_TRUE(atLimit.ok()) << atLimit.error;
    const Value* inner = &atLimit.value;
    // Takes kMaxDepth - 1 steps from the outermost array to the innermost: at depth 3, [[[]]]
    // needs two. The pointer refers into atLimit.value, which must stay alive and unchanged
    // meanwhile.
    for (size_t i = 1; i < kMaxDepth; ++i) inner = &inner->at(0);
    EXPECT_TRUE(inner->isArray());
    EXPECT_EQ(inner->size(), 0u);

    struct Case {
        std::string input;
        size_t offset;
    };
    std::string objects;
    // The <= opens one object more than allowed. Each {"a": is 5 bytes, so the first brace beyond
    // the limit sits at kMaxDepth * 5.
    for (size_t i = 0; i <= kMaxDepth; ++i) objects += "{\"a\":";
    // Offsets name the first bracket too many. In the last case the prefix is 9 bytes and opens
    // one array, so kMaxDepth - 1 further brackets fit and the next one, at 9 + kMaxDepth - 1,
    // fails.
    const Case cases[] = {
        {nested(kMaxDepth + 1), kMaxDepth},
        {std::string(100000, '['), kMaxDepth},
        {objects, kMaxDepth * 5},
        // Brackets inside strings do not nest; the offset must skip them.
        {"[\"[[\\\"[\"," + std::string(kMaxDepth, '['), 9 + kMaxDepth - 1},
    };
    for (const auto& c : cases) {
        ParseResult r = parse(c.input);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("nesting"), std::string::npos) << r.error;
        EXPECT_EQ(r.offset, c.offset) << c.input.substr(0, 40);
    }
}

TEST(JsonWrite, Values) {
    struct Holder : Object {};
    struct Case {
        Value value;
        const char* expected;
    };
    // Values JSON cannot express, such as NaN, infinities and objects, become null. Bytes become
    // padded base64 in the alphabet with + and /: FB FF FE splits into 62, 63, 63, 62, which is
    // +//+. A whole Date has no fraction, whereas the double 2.0 keeps its ".0". Dictionary keys
    // come out sorted, and their bad bytes are replaced as in text.
    const Case cases[] = {
        {Value(), "null"},
        {Value(true), "true"},
        {Value(INT64_MIN), "-9223372036854775808"},
        {Value(1.5), "1.5"},
        {Value(2.0), "2.0"},  // stays a double when read back
        {Value(0.1), "0.1"},  // shortest text that reads back exactly
        {Value(std::nan("")), "null"},
        {Value(-HUGE_VAL), "null"},
        {Value(Bytes{}), "\"\""},
        {Value(Bytes{'f'}), "\"Zg==\""},
        {Value(Bytes{'f', 'o'}), "\"Zm8=\""},
        {Value(Bytes{'f', 'o', 'o'}), "\"Zm9v\""},
        {Value(Bytes{'f', 'o', 'o', 'b'}), "\"Zm9vYg==\""},
        {Value(Bytes{0xFB, 0xFF, 0xFE}), "\"+//+\""},
        {Value(Date{1797264000}), "1797264000"},
        {Value(Date{1.25}), "1.25"},
        {Value(Date{-HUGE_VAL}), "null"},
        {Value(std::make_shared<Holder>()), "null"},
        {Value("\"\\/\b\f\n\r\t\x01"), R"("\"\\/\b\f\n\r\t\u0001")"},
        {Value("中😀"), "\"中😀\""},
        // Ill-formed UTF-8 is replaced rather than thrown on or copied through.
        {Value("a\xff"
               "b"),
         "\"a\xEF\xBF\xBD"
         "b\""},
        {Value(Value::Dictionary{{"b", 1}, {"a", Value::Array{1, "x", Value()}}, {"\xC3", 2}}),
         "{\"a\":[1,\"x\",null],\"b\":1,\"\xEF\xBF\xBD\":2}"},
        {Value(Value::Array{}), "[]"},
        {Value(Value::Dictionary{}), "{}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write(c.value), c.expected) << c.value;
    }
}

TEST(JsonWrite, PrettyIndentsByFour) {
    Value v(Value::Dictionary{{"a", Value::Array{1, 2}}, {"b", "中"}});
    // No newline follows the last brace, and non-ASCII text stays unescaped here too.
    EXPECT_EQ(write(v, true),
              "{\n    \"a\": [\n        1,\n        2\n    ],\n    \"b\": \"中\"\n}");
}

}  // namespace
}  // namespace pf::json
