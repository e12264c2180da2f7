/*
 * Round-trips property lists through XML text and files, then feeds the parsers hand-written,
 * malformed and overly deep input. Values travel through toXml and parse, or through
 * writeDictionary and readDictionary on files in a temporary folder, while parseStrings takes the
 * quoted key and value format. Both parsers answer with a ParseResult, whose value is null when
 * ok() is false. The readSettings tests look past the returned dictionary: at what stderr says,
 * where the damaged file went, and the list that takeSettingsReset hands over and clears. Taking
 * that list changes what the next call sees.
 */
#include "platform/base/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "platform/base/Files.h"
#include "support/TempDir.h"

namespace pf::plist {
namespace {

namespace fs = std::filesystem;

// Has no property list form, so the writer has to skip it wherever it turns up in a value.
struct Opaque : Object {};

// Supplies the XML declaration and the plist element, so a case spells out just the element under
// test. The body is inserted as it is, without escaping, which lets the malformed cases through
// unchanged.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

// Repeats the opening text depth times, then the inner text, then the closing text depth times.
// With depth 2, "<array>", "</array>" and "<true/>" this gives
// <array><array><true/></array></array>. An open text may hold more than one tag, as the
// "<dict><key>k</key>" callers rely on.
std::string nested(int depth, const char* open, const char* close, const char* inner = "") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Builds the value from the inside out. The innermost empty array counts as level 1 and the loop
// adds depth - 1 wrappers, so depth 3 gives [[[]]].
Value nestedValue(int depth) {
    Value v = Value::Array{};
    for (int i = 1; i < depth; ++i) v = Value::Array{v};
    return v;
}

// googletest builds a new fixture object for every test, so dir_ is constructed again each time
// and fixed names such as "settings.plist" can be used in several tests.
class PropertyListTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test writes files
    // without its folder.
    void SetUp() override { ASSERT_TRUE(dir_.ok()); }
    std::string path(const std::string& name) const { return dir_.path(name); }
    // Binary mode keeps line endings and odd bytes as given. The temporary stream is destroyed at
    // the end of the statement, which flushes and closes the file before a test reads it.
    void put(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
    }

    zktest::TempDir dir_;
};

// Mixes every kind of value the round trip must keep with the awkward ones: both int64 limits, a
// fraction with no exact binary form (0.1), a very small negative number, dates before 1970, empty
// strings, data and arrays, and non-ASCII keys. The dates are whole seconds because fractions do
// not survive writing.
Value::Dictionary sampleDictionary() {
    Value::Dictionary accounts0 = {{"id", "A001"}, {"margin", true}};
    Value::Dictionary accounts1 = {{"id", "B002"}, {"margin", false}, {"limit", 1.5e6}};
    return {
        {"name", "张三的账户"},
        {"报价", "沪深 A 股 <&> \"quoted\""},
        {"empty", ""},
        {"count", 42},
        {"negative", -7},
        {"min", std::numeric_limits<int64_t>::min()},
        {"max", std::numeric_limits<int64_t>::max()},
        {"ratio", 0.1},
        {"tiny", -1.25e-300},
        {"on", true},
        {"off", false},
        {"opened", Date{1767605400}},
        {"epoch", Date{0}},
        {"beforeEpoch", Date{-86400 * 365.0}},
        {"key", Bytes{0x00, 0x01, 0x7f, 0x80, 0xff}},
        {"noBytes", Bytes{}},
        {"accounts", Value::Array{accounts0, accounts1}},
        {"nothing", Value::Array{}},
        {"deep", Value::Dictionary{{"a", Value::Dictionary{{"b", Value::Array{1, "two", 3.5}}}}}},
    };
}

TEST_F(PropertyListTest, DictionaryRoundTripsThroughXmlAndFile) {
    const Value::Dictionary original = sampleDictionary();

    // The text round trip comes first, so a failure here points to the XML and not to file
    // handling.
    ParseResult parsed = parse(toXml(original));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.value, Value(original));
    // Integers stay integers (Value's equality would accept a double of the same value).
    EXPECT_TRUE(parsed.value.get("max").isInteger());
    // The minimum is -2^63, which a double holds exactly, so comparing values could not reveal a
    // lost integer type.
    EXPECT_TRUE(parsed.value.get("min").isInteger());
    EXPECT_TRUE(parsed.value.get("opened").isDate());

    std::string error;
    ASSERT_TRUE(writeDictionary(path("settings.plist"), original, &error)) << error;
    // The optional tells a failed read apart from a file that holds an empty dictionary.
    std::optional<Value::Dictionary> read = readDictionary(path("settings.plist"), &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(Value(*read), Value(original));
}

TEST_F(PropertyListTest, ValuesAPropertyListCannotHoldAreLeftOut) {
    Value::Dictionary withGaps = {
        {"kept", 1},
        {"null", Value()},
        {"object", Value(std::make_shared<Opaque>())},
        {"list", Value::Array{Value(), "x", Value(std::make_shared<Opaque>())}},
    };
    // A dictionary entry that cannot be written goes together with its key. In an array the
    // element vanishes and the rest close up: three elements become one, and "x" moves from index
    // 1 to index 0.
    ParseResult parsed = parse(toXml(withGaps));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.value, Value(Value::Dictionary{{"kept", 1}, {"list", Value::Array{"x"}}}));

    // With nothing writable at the root there is no document at all, not even an empty plist
    // element. Callers can take the empty string as failure.
    EXPECT_EQ(toXml(Value()), "");
    EXPECT_EQ(toXml(Value(std::make_shared<Opaque>())), "");
}

TEST_F(PropertyListTest, DatesKeepWholeSeconds) {
    // Written by the platform's own tools: 2001-01-01 is the format's own epoch.
    struct Case {
        const char* xml;
        double seconds;
    };
    // Seconds count from 1970-01-01 UTC, not from 2001. The first case is 11323 days of 86400
    // seconds, which makes 978307200, and the last shows that the count goes below zero before
    // 1970.
    const Case cases[] = {
        {"<date>2001-01-01T00:00:00Z</date>", 978307200},
        {"<date>1970-01-01T00:00:00Z</date>", 0},
        {"<date>2026-01-05T09:30:00Z</date>", 1767605400},
        {"<date>1969-12-31T23:59:59Z</date>", -1},
    };
    for (const Case& c : cases) {
        ParseResult parsed = parse(wrap(c.xml));
        ASSERT_TRUE(parsed.ok()) << c.xml << ": " << parsed.error;
        EXPECT_EQ(parsed.value, Value(Date{c.seconds})) << c.xml;
    }
    // The written form has no place for the .4, so the value comes back as 1767605400. Truncating
    // and rounding agree on this input, so the test does not settle which one is used.
    ParseResult fraction = parse(toXml(Value(Date{1767605400.4})));
    ASSERT_TRUE(fraction.ok());
    EXPECT_EQ(fraction.value, Value(Date{1767605400}));
}

TEST_F(PropertyListTest, ReadsTheElementsOfHandWrittenLists) {
    struct Case {
        std::string xml;
        Value expected;
    };
    // Covers one element kind per row, in forms the writer may not produce itself. The character
    // references come in hexadecimal and decimal: 25991 is 0x6587, the second of the two Chinese
    // characters. Markup inside CDATA stays literal text, spaces included.
    const Case cases[] = {
        {wrap("<integer>-9223372036854775808</integer>"), std::numeric_limits<int64_t>::min()},
        {wrap("<integer>9223372036854775807</integer>"), std::numeric_limits<int64_t>::max()},
        // Beyond int64: kept as a number, not wrapped around to a negative one.
        {wrap("<integer>18446744073709551615</integer>"), 18446744073709551615.0},
        {wrap("<real>2.5</real>"), 2.5},
        {wrap("<real>-1e-3</real>"), -0.001},
        {wrap("<true/>"), true},
        {wrap("<false/>"), false},
        {wrap("<string></string>"), ""},
        {wrap("<string>a &amp; b &lt;c&gt; &#x4E2D;&#25991;</string>"), "a & b <c> 中文"},
        {wrap("<string><![CDATA[<raw> & ]]></string>"), "<raw> & "},
        {wrap("<data>AAEC/w==</data>"), Bytes{0x00, 0x01, 0x02, 0xff}},
        {wrap("<dict/>"), Value::Dictionary{}},
        {wrap("<array/>"), Value::Array{}},
        {wrap("<dict><key>k</key><array><integer>1</integer><string>s</string></array></dict>"),
         Value::Dictionary{{"k", Value::Array{1, "s"}}}},
        // A byte order mark and blank lines before the declaration.
        {"\xEF\xBB\xBF" + wrap("<string>bom</string>"), "bom"},
        {"\n\n  " + wrap("<string>blank</string>"), "blank"},
    };
    for (const Case& c : cases) {
        ParseResult parsed = parse(c.xml);
        ASSERT_TRUE(parsed.ok()) << c.xml << ": " << parsed.error;
        EXPECT_EQ(parsed.value, c.expected) << c.xml;
        // Equality accepts an integer and a double of the same value, so the type is compared
        // separately.
        EXPECT_EQ(parsed.value.type(), c.expected.type()) << c.xml;
    }
}

TEST_F(PropertyListTest, RefusesMalformedInput) {
    struct Case {
        const char* what;
        std::string input;
    };
    // The whole document is 117 bytes, so the "truncated" case keeps 58 of them and ends inside
    // the opening plist tag.
    const std::string complete = wrap("<dict><key>a</key><string>text</string></dict>");
    // Inputs that contain NUL bytes pass their length explicitly, because building a std::string
    // from a plain literal stops at the first NUL. The rows nested 100000 deep must come back as
    // an ordinary error and not use up the stack.
    const Case cases[] = {
        {"empty", ""},
        {"blank", " \n\t "},
        {"truncated", complete.substr(0, complete.size() / 2)},
        {"unclosed dict", wrap("<dict><key>a</key><string>x</string>")},
        {"mismatched", wrap("<array><true/></dict>")},
        {"value without key", wrap("<dict><string>x</string></dict>")},
        {"unknown entity", wrap("<string>&bogus;</string>")},
        {"NUL in a string", wrap(std::string("<string>a\0b</string>", 20))},
        {"NUL character reference", wrap("<string>a&#0;b</string>")},
        {"binary", std::string("bplist00\xd1\x01\x02QaQb\x08\x0b\x0d", 18) + std::string(8, '\0')},
        {"json", "{\"a\": 1}"},
        {"garbage", "\x01\x02\xff\xfe garbage"},
        {"nested 100000 deep", wrap(nested(100000, "<array>", "</array>"))},
        {"dicts nested 100000 deep", wrap(nested(100000, "<dict><key>k</key>", "</dict>"))},
    };
    for (const Case& c : cases) {
        ParseResult parsed = parse(c.input);
        // A failed parse has to show it in three ways: ok() is false, the error has text and the
        // value is null, so no half-read content reaches a caller.
        EXPECT_FALSE(parsed.ok()) << c.what;
        EXPECT_FALSE(parsed.error.empty()) << c.what;
        EXPECT_TRUE(parsed.value.isNull()) << c.what;
        // The Bytes overload reads the same.
        EXPECT_FALSE(parse(Bytes(c.input.begin(), c.input.end())).ok()) << c.what;
    }
}

TEST_F(PropertyListTest, NestingLimitIsExact) {
    struct Case {
        int depth;
        bool ok;
    };
    // Tries one level below the limit, the limit itself and one above, so an off-by-one in either
    // direction fails.
    const Case cases[] = {{kMaxDepth - 1, true}, {kMaxDepth, true}, {kMaxDepth + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // Empty containers at the bottom do not nest further.
        EXPECT_EQ(parse(wrap(nested(c.depth - 1, "<array>", "</array>", "<array/>"))).ok(), c.ok);
        // The innermost pair is empty here too, and counts the same as the <array/> spelling
        // above: c.depth levels in both.
        EXPECT_EQ(parse(wrap(nested(c.depth, "<array>", "</array>"))).ok(), c.ok);
        // A scalar at the bottom adds no level, so kMaxDepth dictionaries around <true/> are still
        // accepted.
        EXPECT_EQ(parse(wrap(nested(c.depth, "<dict><key>k</key>", "</dict>", "<true/>"))).ok(),
                  c.ok);
        // What cannot be read back is not written.
        EXPECT_EQ(toXml(nestedValue(c.depth)).empty(), !c.ok);
    }
    // Closing tags bring the depth down again: many shallow siblings are fine.
    std::string siblings;
    // This makes 10001 arrays in all once the outer one is added, but no more than 11 are open at
    // the same time.
    for (int i = 0; i < 1000; ++i) siblings += nested(10, "<array>", "</array>");
    EXPECT_TRUE(parse(wrap("<array>" + siblings + "</array>")).ok());
}

TEST_F(PropertyListTest, ReadDictionaryWantsADictionaryFile) {
    put("array.plist", wrap("<array><string>a</string></array>"));
    put("text.plist", "just text");
    put("string.plist", wrap("<string>a</string>"));
    put("empty.plist", "");
    // "none" is never created, so the list covers a missing file as well as the wrong root type
    // and text that is not XML.
    for (const char* name : {"array.plist", "text.plist", "string.plist", "empty.plist", "none"}) {
        std::string error;
        EXPECT_EQ(readDictionary(path(name), &error), std::nullopt) << name;
        // The message has to name the file, since callers may show it without further context.
        EXPECT_NE(error.find(name), std::string::npos) << error;
        // The error pointer may be left out, and the result must not change.
        EXPECT_EQ(readDictionary(path(name)), std::nullopt) << name;
    }
}

TEST_F(PropertyListTest, WriteDictionaryFailsWithoutAFolderAndKeepsTheOldFile) {
    std::string error;
    // The "missing" folder does not exist and the writer is expected to fail, not to create it.
    EXPECT_FALSE(writeDictionary(path("missing/settings.plist"), {{"a", 1}}, &error));
    EXPECT_FALSE(error.empty());

    ASSERT_TRUE(writeDictionary(path("settings.plist"), {{"a", 1}}));
    // nestedValue(kMaxDepth) would be writable alone. The dictionary around it adds one more
    // level, which makes kMaxDepth + 1.
    Value::Dictionary tooDeep = {{"deep", nestedValue(kMaxDepth)}};
    EXPECT_FALSE(writeDictionary(path("settings.plist"), tooDeep, &error));
    // The failed write must leave the earlier content readable. The extra parentheses keep the
    // preprocessor from splitting the macro argument at the commas inside the braces.
    EXPECT_EQ(readDictionary(path("settings.plist")), (Value::Dictionary{{"a", 1}}));
}

TEST_F(PropertyListTest, ReadSettingsKeepsADamagedFileAsideAndStartsEmpty) {
    struct Case {
        const char* what;
        std::string content;
    };
    // Cutting the first row at 100 bytes ends it inside the closing string tag, after the value
    // was complete. Even so, nothing of it may be used. The "too deep" row puts kMaxDepth + 1
    // arrays in a dictionary, two levels over the limit.
    const Case cases[] = {
        {"cut short", wrap("<dict><key>site</key><string>1.2.3.4</string></dict>").substr(0, 100)},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 12)},
        {"empty", ""},
        {"too deep",
         wrap("<dict><key>k</key>" + nested(kMaxDepth + 1, "<array>", "</array>") + "</dict>")},
        {"no dictionary", wrap("<array><string>a</string></array>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate name per case gives every damaged copy the plain suffix. Reusing one name
        // would produce numbered copies.
        const std::string file = path(std::string(c.what) + ".plist");
        std::ofstream(file, std::ios::binary) << c.content;
        // Capturing starts before the call and must be ended by GetCapturedStderr, since
        // googletest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(readSettings(file, "settings").empty());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("settings start on the defaults"), std::string::npos) << said;
        EXPECT_NE(said.find(file + kDamagedSuffix), std::string::npos) << said;
        // Nothing is lost: the bytes are kept whole, and the name is free for the next save.
        EXPECT_EQ(files::readText(file + kDamagedSuffix), c.content);
        EXPECT_FALSE(files::exists(file));
        // And the program learns of it once, to tell the user.
        EXPECT_EQ(takeSettingsReset(), std::vector<std::string>{file});
        // The first call emptied the list, so the same reset is not reported twice.
        EXPECT_TRUE(takeSettingsReset().empty());
    }
}

TEST_F(PropertyListTest, ReadSettingsReadsAGoodFileAndLeavesAMissingOneMissing) {
    ASSERT_TRUE(writeDictionary(path("good.plist"), {{"site", "1.2.3.4"}}));
    EXPECT_EQ(readSettings(path("good.plist"), "settings"),
              (Value::Dictionary{{"site", "1.2.3.4"}}));
    EXPECT_TRUE(files::exists(path("good.plist")));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(readSettings(path("none.plist"), "settings").empty());
    // A missing file is the normal first start, so it must be silent and leave nothing behind,
    // neither the file nor a damaged copy.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(files::exists(path("none.plist")));
    EXPECT_FALSE(files::exists(path("none.plist") + kDamagedSuffix));
    EXPECT_TRUE(takeSettingsReset().empty()) << "a good file and a first start are no reset";
}

TEST_F(PropertyListTest, ReadSettingsMovesAFolderAsideAndKeepsEarlierDamagedCopies) {
    const std::string file = path("data.plist");
    // A folder in the file's place would make every save fail.
    ASSERT_TRUE(files::makeDirectories(file + "/inside"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(readSettings(file, "settings").empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("a folder"), std::string::npos);
    // The folder is moved with its contents, so "inside" is found under the new name.
    EXPECT_TRUE(files::isDirectory(file + kDamagedSuffix + "/inside"));
    EXPECT_FALSE(files::exists(file));

    // A second damaged file does not replace the first.
    for (const char* content : {"second", "third"}) {
        // The name is free again after each readSettings call, so this creates a new file every
        // time.
        put("data.plist", content);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(readSettings(file, "settings").empty());
        testing::internal::GetCapturedStderr();
    }
    // The first copy keeps the plain suffix, and later ones count up from "-2".
    EXPECT_TRUE(files::isDirectory(file + kDamagedSuffix));
    EXPECT_EQ(files::readText(file + kDamagedSuffix + "-2"), "second");
    EXPECT_EQ(files::readText(file + kDamagedSuffix + "-3"), "third");
}

TEST_F(PropertyListTest, StringsFileEntriesCommentsAndEscapes) {
    struct Case {
        std::string text;
        Value::Dictionary expected;
    };
    // A "//" within quotes belongs to the string, as the URL row shows. For a repeated key the
    // last entry wins, and text without entries is a valid empty dictionary. The surrogate pair
    // D83D DE00 joins into U+1F600, which is four bytes in UTF-8.
    const Case cases[] = {
        {"\"sys-productkey\" = \"KRVN\";\n", {{"sys-productkey", "KRVN"}}},
        {"\"a\"=\"1\";\"b\"  =\t\"2\" ;", {{"a", "1"}, {"b", "2"}}},
        {"", {}},
        {"\n\n   \n", {}},
        {"// only a comment", {}},
        {"/* block\n   over lines */\n\"k\" = \"v\"; // trailing\n", {{"k", "v"}}},
        {"\"k\" /* between */ = /* tokens */ \"v\";", {{"k", "v"}}},
        {"\"url\" = \"http://host/path\";", {{"url", "http://host/path"}}},
        {"\"k\" = \"v\";\r\n\"l\" = \"w\";\r\n", {{"k", "v"}, {"l", "w"}}},
        {"\"esc\" = \"say \\\"hi\\\"\\n\\tback\\\\slash\";",
         {{"esc", "say \"hi\"\n\tback\\slash"}}},
        {"\"u\" = \"\\u4E2D\\u6587 \\u00e9\";", {{"u", "中文 é"}}},
        {"\"pair\" = \"\\uD83D\\uDE00\";", {{"pair", "\xF0\x9F\x98\x80"}}},
        {"\"中文键\" = \"中文值\";", {{"中文键", "中文值"}}},
        {"\xEF\xBB\xBF\"bom\" = \"yes\";", {{"bom", "yes"}}},
        {"\"dup\" = \"first\";\n\"dup\" = \"second\";", {{"dup", "second"}}},
        {"\"\" = \"\";", {{"", ""}}},
    };
    for (const Case& c : cases) {
        ParseResult parsed = parseStrings(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error << " at " << parsed.offset;
        EXPECT_EQ(parsed.value, Value(c.expected)) << c.text;
    }
}

TEST_F(PropertyListTest, StringsFileErrorsGiveTheirByteOffset) {
    struct Case {
        std::string text;
        size_t offset;
    };
    // Offsets are zero-based bytes. In the first row the first line takes 11 bytes with its
    // newline and the second takes 10, so the third key starts at 21. An unterminated string or
    // comment is reported where it opens, a bad escape at its backslash, and a missing ';' at the
    // end of the text at the text's length.
    const Case cases[] = {
        {"\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", 21},  // missing ';' -> at the next key
        {"\"a\" \"1\";", 4},                                    // missing '='
        {"\"a\" = ;", 6},                                       // missing value
        {"a = \"1\";", 0},                                      // unquoted key
        {"\"a\" = \"1\"", 9},                                   // ';' missing at the end
        {"\"a\" = \"open", 6},                                  // unterminated string
        {"\"a\" = \"line\nbreak\";", 6},                        // a string stays on its line
        {"\"a\" = \"\\q\";", 7},                                // unknown escape
        {"\"a\" = \"\\u12G4\";", 7},                            // bad hex
        {"\"a\" = \"\\u12", 7},                                 // short \u at the end
        {"\"a\" = \"\\uD83D\";", 7},                            // high surrogate alone
        {"\"a\" = \"\\uDE00\";", 7},                            // low surrogate alone
        {"\"a\" = \"\\u0000\";", 7},                            // NUL
        {"\"a\" = \"1\"; /* open", 11},                         // unterminated comment
        {"\"a\" = \"\xff\";", 7},                               // invalid UTF-8
        {"\"a\" = \"\xC0\xAF\";", 7},                           // overlong
        {"\"a\" = \"\xED\xA0\x80\";", 7},                       // encoded surrogate
        {"\"a\" = \"\xE4\xB8\";", 7},                           // cut multi-byte
        {"\xEF\xBB\xBF\"a\" = 1;", 9},                          // offsets count the BOM
        {"\"a\" = \"1\";;", 10},                                // stray ';'
    };
    for (const Case& c : cases) {
        ParseResult parsed = parseStrings(c.text);
        EXPECT_FALSE(parsed.ok()) << c.text;
        EXPECT_FALSE(parsed.error.empty()) << c.text;
        EXPECT_EQ(parsed.offset, c.offset) << c.text << ": " << parsed.error;
        // Entries read before the error are dropped too: the missing ';' row had already read "a".
        EXPECT_TRUE(parsed.value.isNull()) << c.text;
    }
}

}  // namespace
}  // namespace pf::plist
