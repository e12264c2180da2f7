/*
 * Pins down the small style sheet parser step by step, including what it makes of odd input. Text
 * is first cut into blocks of name and body, then the bodies into items, and the blocks that have
 * items form the source of the sheet. Lookups read that source by a list of block names and a key,
 * replacing colour names under colour keys. The parsing steps answer nullopt when there is nothing
 * to use, while a sheet built from such text exists but is empty.
 */
#include "config/ZkCssProc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "config/ZkStyle.h"
#include "support/TempDir.h"

namespace {

using Blocks = ZkCssProc::Blocks;
using Items = ZkCssProc::Items;
using Source = ZkCssProc::Source;

// Builds a new sheet for every call, so no case can affect another.
std::optional<std::string> lookup(const std::string& css, const std::string& blocks,
                                  const std::string& key) {
    return ZkCssProc::initWithCSSText(css)->valueOfCSS_forKey(blocks, key);
}

TEST(ZkCssProcTest, Blocks) {
    struct Case {
        const char* text;
        std::optional<Blocks> expected;
    };
    // Nullopt means that the text has no brace at all, whereas "{}" has braces but no pairs and
    // gives an empty result. The pieces between braces are trimmed, the empty ones dropped, and
    // the rest paired. So "e{} n{k:v;}" leaves e, n and "k:v;", which pairs e with n and ignores
    // the odd last piece.
    const Case cases[] = {
        {"no braces at all", std::nullopt},
        {"", std::nullopt},
        {"a{b}", Blocks{{"a", "b"}}},
        {" a \n{\n\t b c \r\n}\n x{y} ", Blocks{{"a", "b c"}, {"x", "y"}}},
        // "{" and "}" cut alike.
        {"a}b{c{d", Blocks{{"a", "b"}, {"c", "d"}}},
        // An odd last piece is ignored.
        {"a{b} tail", Blocks{{"a", "b"}}},
        {"{}", Blocks{}},
        // The empty body is dropped, so the next name becomes the body.
        {"e{} n{k:v;}", Blocks{{"e", "n"}}},
        // Text between blocks belongs to the next name.
        {"a{b} note x{y}", Blocks{{"a", "b"}, {"note x", "y"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkCssProc::parseCSSBlock(c.text), c.expected) << c.text;
    }
}

TEST(ZkCssProcTest, Items) {
    struct Case {
        const char* body;
        std::optional<Items> expected;
    };
    // Unlike in blocks, empty pieces keep their place here. "k::v;" is cut into k, empty, v, empty
    // and gives two keys with empty values. In ":v;k:w" the first pair has an empty key and is
    // dropped, which leaves k with w. A separator without a usable pair gives an empty result, not
    // nullopt.
    const Case cases[] = {
        {"word", std::nullopt},
        {"", std::nullopt},
        {"fc: #123456; bgd :white ;", Items{{"fc", "#123456"}, {"bgd", "white"}}},
        // ":" and ";" cut alike; the last ";" may be left out.
        {"a;1:b:2", Items{{"a", "1"}, {"b", "2"}}},
        // Empty pieces take part in the pairing.
        {"k:;", Items{{"k", ""}}},
        {"k::v;", Items{{"k", ""}, {"v", ""}}},
        {":v;k:w", Items{{"k", "w"}}},
        {" \t : v ;", Items{}},
        // An odd last piece is ignored.
        {"a:1;b", Items{{"a", "1"}}},
        {"\n  a : one two \n", Items{{"a", "one two"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkCssProc::parseCSSItemString(c.body), c.expected) << c.body;
    }
}

TEST(ZkCssProcTest, SheetKeepsBlocksWithItems) {
    // Two of the three blocks fall away: "word" because its body has no separator, the last
    // because its name is empty.
    EXPECT_EQ(ZkCssProc::parseCSSItem({{"a", "k:v"}, {"word", "word"}, {"", "k:v"}}),
              (Source{{"a", {{"k", "v"}}}}));
    // When no block survives the step answers nullopt, which the sheet built from text below turns
    // into an empty source.
    EXPECT_EQ(ZkCssProc::parseCSSItem({{"word", "word"}}), std::nullopt);
    EXPECT_EQ(ZkCssProc::parseCSSItem({}), std::nullopt);

    struct Case {
        const char* text;
        Source expected;
    };
    const Case cases[] = {
        {"tradehead { fc: red; bgd: white; }",
         Source{{"tradehead", {{"fc", "red"}, {"bgd", "white"}}}}},
        {"a{word} b{k:v}", Source{{"b", {{"k", "v"}}}}},
        // The empty body shifts the pairing: neither block survives.
        {"e{} n{k:v;}", Source{}},
        {"no blocks", Source{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkCssProc::initWithCSSText(c.text)->source(), c.expected) << c.text;
    }
}

TEST(ZkCssProcTest, Lookup) {
    const std::string css =
        "tradehead { fc: red; bgd: white; hfc: Red; brc: navy; tlc: ; }\n"
        "first { k: 1; }\n"
        "second { other: 2; }\n";
    struct Case {
        const char* blocks;
        const char* key;
        std::optional<std::string> expected;
    };
    // The names are split at commas and trimmed, and those without a block are skipped. For
    // "first,second" the block second decides and has no "k", so the "1" in first is not used as a
    // fallback.
    const Case cases[] = {
        // Colour names are replaced only under colour keys, and only when they match exactly.
        {"tradehead", "fc", "#FF0000"},
        {"tradehead", "brc", "#000080"},
        {"tradehead", "bgd", "white"},
        {"tradehead", "hfc", "Red"},
        {"tradehead", "tlc", ""},
        {"tradehead", "FC", std::nullopt},
        {"nosuch", "fc", std::nullopt},
        {"tradehead", "nosuch", std::nullopt},
        // The last listed existing block decides, even without the key.
        {"first,second", "k", std::nullopt},
        {"second,first", "k", "1"},
        {" second , first ,nosuch,", "k", "1"},
        {"first,nosuch", "k", "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookup(css, c.blocks, c.key), c.expected) << c.blocks << " / " << c.key;
    }

    auto sheet = ZkCssProc::initWithCSSText(css);
    EXPECT_EQ(sheet->valueOfCSS_forKey(std::nullopt, "fc"), std::nullopt);
    EXPECT_EQ(sheet->valueOfCSS_forKey("tradehead", std::nullopt), std::nullopt);
    // An empty value is the clear colour, a value under a plain key goes through the colour
    // names again.
    EXPECT_EQ(ZkStyle::uiColorFromString(sheet->valueOfCSS_forKey("tradehead", "tlc")),
              pf::Color::clear());
    EXPECT_EQ(ZkStyle::uiColorFromString(sheet->valueOfCSS_forKey("tradehead", "bgd")),
              pf::Color::rgba(1, 1, 1, 1));
    // The lookup left "Red" as written, but the colour step takes it in spite of the capital.
    EXPECT_EQ(ZkStyle::uiColorFromString(sheet->valueOfCSS_forKey("tradehead", "hfc")),
              pf::Color::rgba(1, 0, 0, 1));
}

TEST(ZkCssProcTest, ColourKeys) {
    for (const char* key : {"fc", "font-color", "bc", "background-color", "brc", "border-color",
                            "tlc", "table-line-color"}) {
        EXPECT_TRUE(ZkCssProc::isColorKey(key)) << key;
    }
    // Near misses: keys are compared whole and with case, so neither a leading part such as "f"
    // nor "FC" counts.
    for (const char* key : {"", "f", "c", "color", "hfc", "bgd", "FC"}) {
        EXPECT_FALSE(ZkCssProc::isColorKey(key)) << key;
    }
}

TEST(ZkCssProcTest, FromFile) {
    zktest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    auto write = [&](const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is returned. Binary mode keeps them unchanged.
        std::ofstream(dir.path(name), std::ios::binary) << bytes;
        return dir.path(name);
    };

    // The text starts with a UTF-8 byte order mark. Left in place it would become part of the
    // first block name, and "qrise" would not be found.
    auto sheet = ZkCssProc::initWithFileName(write("styles.css", "\xEF\xBB\xBFqrise{fc:#FF0000}"));
    EXPECT_EQ(sheet->valueOfCSS_forKey("qrise", "fc"), "#FF0000");

    struct Case {
        const char* what;
        std::string path;
    };
    // An unusable file gives an empty sheet rather than a null one, so callers may look things up
    // without a check. The large file starts with a valid block and exceeds the limit by the ten
    // bytes of that block, so its size is what rules it out.
    const Case empty[] = {
        {"missing", dir.path("missing.css")},
        {"folder", dir.path()},
        {"not UTF-8", write("gbk.css", "a{fc:\xBA\xEC;}")},
        {"too large", write("large.css", "a{fc:red;}" + std::string(ZkCssProc::kMaxTextSize, ' '))},
    };
    for (const auto& c : empty) {
        EXPECT_TRUE(ZkCssProc::initWithFileName(c.path)->source().empty()) << c.what;
    }
}

TEST(ZkCssProcTest, AddItems) {
    // The sheet already uses the first generated name, so the next block without a name must
    // become "unuse0001" and not overwrite it.
    auto sheet = ZkCssProc::initWithCSSText("unuse0000{k:v}");
    EXPECT_EQ(sheet->addCSSItem_forKey("fc: red;", "named"), "named");
    EXPECT_EQ(sheet->valueOfCSS_forKey("named", "fc"), "#FF0000");
    EXPECT_EQ(sheet->addCSSItem_forKey("a:1", std::nullopt), "unuse0001");
    EXPECT_EQ(sheet->addCSSItem_forKey("a:2", std::nullopt), "unuse0002");
    EXPECT_EQ(sheet->valueOfCSS_forKey("unuse0002", "a"), "2");
    // A body without items is refused before anything is stored, so no empty block is left under
    // the name.
    EXPECT_EQ(sheet->addCSSItem_forKey("word", "other"), std::nullopt);
    EXPECT_FALSE(sheet->source().contains("other"));
}

}  // namespace
