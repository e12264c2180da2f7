// zk-images: its table reader and the program as the build runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Files.h"
#include "platform/gfx/Image.h"
#include "support/TempDir.h"
#include "tools/images/ImagePainter.h"
#include "tools/images/ImageTable.h"

namespace {

// Checks the picture table in two ways: readTable() is called directly with many broken rows, and
// the built zk-images is run on whole tables to see which files it writes. Both use this row,
// which is valid as long as the style sheet defines the colour qrise.fc and the icon font has the
// glyph "home". The direct test needs a palette and a font loaded first, because rows are checked
// against them while they are read. The program test writes its own style sheet in SetUp().
constexpr const char* kGoodRow = "nav_home\ticon\t30x30\thome\tqrise.fc\t-\tnormal\t-\n";

TEST(ZkImageTable, ABadRowIsRefusedWithItsLineAndWhatIsWrong) {
    std::string error;
    auto palette = zkimages::readStyleSheet(
        "styles.css", "/* rise is red */\nqrise {\n fc: #CD2A3C;\n}\n", error);
    ASSERT_TRUE(palette) << error;
    auto font = zkimages::IconFont::load(zkimages::defaultIconFontPath(), error);
    ASSERT_TRUE(font) << error;
    // Holds the font by reference, so it may be used only while font lives.
    auto known = [&font](const std::string& glyph) { return font->hasGlyph(glyph); };

    // A good table: comments and blank lines are skipped, style sheet colours resolve.
    std::vector<zkimages::ImageRow> rows;
    ASSERT_TRUE(zkimages::readTable("t.tsv", std::string("# pictures\n\n") + kGoodRow, *palette,
                                    known, rows, error))
        << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].line, 3);
    // The red of #CD2A3C is 0xCD, 205 of 255 or about 0.804, so the bound holds only if the name
    // was resolved to the style sheet's colour.
    EXPECT_GT(rows[0].colors.at(0).red, 0.8);

    struct Case {
        const char* row;
        const char* reason;
    };
    // Each row differs from a valid one in one respect, so the reason found is the one meant.
    // "Home" fails as a name while "hmoe" is well formed but not in the font. The insets 0,20,0,20
    // take 20 + 20 = 40 points, the whole width of the 40x30 button. The last row is valid by
    // itself and clashes only with the nav_home of the good row.
    const Case cases[] = {
        {"x\ticon\t30x30\thome\t#FFFFFF\t-\tnormal", "expected 8 tab-separated fields"},
        {"x.png\ticon\t30x30\thome\t#FFFFFF\t-\tnormal\t-", "is not a bundle name"},
        {"a/b/c\ticon\t30x30\thome\t#FFFFFF\t-\tnormal\t-", "is not a bundle name"},
        {"x\tpicture\t30x30\thome\t#FFFFFF\t-\tnormal\t-", "the kind \"picture\" is none of"},
        {"x\ticon\t30\thome\t#FFFFFF\t-\tnormal\t-", "the size \"30\" is not WIDTHxHEIGHT"},
        {"x\ticon\t0x30\thome\t#FFFFFF\t-\tnormal\t-", "the size \"0x30\""},
        {"x\ticon\t30x30\thmoe\t#FFFFFF\t-\tnormal\t-", "the icon font has no glyph \"hmoe\""},
        {"x\ticon\t30x30\tHome\t#FFFFFF\t-\tnormal\t-", "the glyph \"Home\" is not an icon name"},
        {"x\ticon\t30x30\t\"OK\t#FFFFFF\t-\tnormal\t-", "is not one non-empty text"},
        {"x\ticon\t30x30\t-\t#FFFFFF\t-\tnormal\t-", "an icon needs a glyph or a text"},
        {"x\ticon\t30x30\thome\t#FFFFF\t-\tnormal\t-", "the colour \"#FFFFF\" is neither"},
        {"x\ticon\t30x30\thome\tnosuch.fc\t-\tnormal\t-", "the colour \"nosuch.fc\""},
        {"x\ticon\t30x30\thome\t#FFFFFF,#000000\t-\tnormal\t-", "takes at most 1 colour"},
        {"x\tbutton\t60x30\t-\t#FFFFFF\t-\tnormal\t-", "a button needs a background"},
        {"x\tbutton\t60x30\t-\t#FFFFFF\t#111111..#22\tnormal\t-",
         "the background \"#111111..#22\""},
        {"x\tline\t1x30\t-\t#FFFFFF\t#000000\tnormal\t-", "a line has no background"},
        {"x\ticon\t30x30\thome\t#FFFFFF\t-\tpressed\t-", "the state \"pressed\" is none of"},
        {"x\ttabpanel\t316x125\t-\t#FFFFFF\t#000000\ttab4\t-", "tab0 to tab3, not \"tab4\""},
        {"x\tbutton\t40x30\t-\t#FFFFFF\t#000000\tnormal\t0,20,0,20", "leave nothing to stretch"},
        {"x\tbutton\t40x30\t-\t#FFFFFF\t#000000\tnormal\t0,16,0", "are not \"-\" or top,left"},
        {"nav_home\ticon\t30x30\thome\t#FFFFFF\t-\tnormal\t-", "\"nav_home\" is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string table = std::string("# pictures\n") + kGoodRow + c.row + "\n";
        EXPECT_FALSE(zkimages::readTable("t.tsv", table, *palette, known, rows, error));
        // rfind from position 0 matches at the very start only, so the message must begin with the
        // file and line.
        EXPECT_EQ(error.rfind("t.tsv:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The good row before the bad one must not be handed out, nor rows kept from an earlier
        // call: the first case starts with the one row read above.
        EXPECT_TRUE(rows.empty());
    }
}

class ZkImagesProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.ok());
        program_ = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zk-images";
        ASSERT_TRUE(std::filesystem::exists(program_)) << program_;
        // Both tables of the program test take qrise.fc from here; without it their good rows
        // would be refused.
        write("styles.css", "qrise {\n    fc: #CD2A3C;\n}\n");
    }
    int run(const std::string& table) {
        write("t.tsv", table);
        // The arguments are the table, the style sheet and the output folder, in this order.
        std::string command = program_.string() + " " + path("t.tsv") + " " + path("styles.css") +
                              " " + path("out") + " 2>" + path("err");
        int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string path(const std::string& name) { return temp_.path(name); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    zktest::TempDir temp_;
    std::filesystem::path program_;
};

TEST_F(ZkImagesProgram, DrawsEachRowAtBothScalesAndABrokenTableWritesNothing) {
    const std::string checkBox = "trade/box\tcheck\t24x24\tcheck\t#FFFFFF\tqrise.fc\tselected\t-\n";
    // This run has to come first: the good run below writes nav_home.png into the same folder, and
    // its absence could not be checked after that.
    ASSERT_EQ(run(std::string(kGoodRow) + "bad\tbutton\t60x30\t-\t#FFFFFF\t-\tnormal\t-\n"), 1);
    auto err = pf::files::readText(path("err"));
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("t.tsv:2: a button needs a background"), std::string::npos) << *err;
    // The first row is good, yet it must not be drawn when a later row is refused.
    EXPECT_FALSE(pf::files::exists(path("out/nav_home.png")));

    ASSERT_EQ(run(kGoodRow + checkBox), 0) << pf::files::readText(path("err")).value_or("");
    struct Expected {
        const char* file;
        int pixels;
    };
    // The plain file has one pixel per point and the @2x file two, so 30x30 gives 30 and 60. Both
    // pictures are square, so one number serves for width and height. The slash in "trade/box"
    // becomes a subfolder of the output folder.
    for (const Expected& e : {Expected{"nav_home.png", 30}, Expected{"nav_home@2x.png", 60},
                              Expected{"trade/box.png", 24}, Expected{"trade/box@2x.png", 48}}) {
        auto image = pf::Image::imageWithContentsOfFile(path(std::string("out/") + e.file));
        ASSERT_TRUE(image) << e.file;
        EXPECT_EQ(image->pixelWidth(), e.pixels) << e.file;
        EXPECT_EQ(image->pixelHeight(), e.pixels) << e.file;
    }
}

}  // namespace
