/*
 * Checks where images, style sheets and data files are found, and how encoded files and style
 * colours are read. A product folder inside the data directory is searched before the bundle, and
 * each test places files in one or both to see which wins. Images are told apart by their pixel
 * width. The image scale and the loaded configuration are shared state, so a test that changes
 * either has to restore or reload it.
 */
#include <gtest/gtest.h>

#include "config/ConfigFixture.h"
#include "config/ZkConfigration.h"
#include "config/ZkURLUtil.h"
#include "platform/base/Files.h"
#include "platform/gfx/Image.h"
#include "support/Pixels.h"

namespace {

class ZkResourceLookupTest : public zktest::ConfigFixture {
protected:
    // The info list names PROD as the product key and is written before loaded(), so the product
    // folder is known when lookups start.
    void SetUp() override {
        ConfigFixture::SetUp();
        writeInfoList({{"sys-productkey", "PROD"}});
        loaded();
    }
    // The scale is global, and a test that stops at 2 would change the image lookups of later
    // ones.
    void TearDown() override {
        pf::setImageScale(1);
        ConfigFixture::TearDown();
    }
    // A PNG whose pixel width tells the files apart.
    void png(const std::string& path, double width) {
        pf::files::makeDirectories(pf::files::deletingLastPathComponent(path));
        ASSERT_TRUE(pf::gfxtest::writeSolidPng(path, {width, 4}, 1, pf::Color::black()));
    }
    std::string product(const std::string& name) { return data.path("PROD/" + name); }
    // Returns 0 when no image is found, a width that no test file has.
    int widthOf(const std::string& name, const std::string& style = "") {
        auto image = ZkConfigration::getImgFile_WithStyleType(name, style);
        return image ? image->pixelWidth() : 0;
    }
};

TEST_F(ZkResourceLookupTest, ImagesComeFromTheProductFolderFirstWithTheDensitySuffix) {
    png(product("btn@2x.png"), 20);
    png(product("btn.png"), 10);
    png(bundle.path("btn.png"), 11);
    png(bundle.path("only.png"), 12);
    png(product("logo.jpg.png"), 13);
    png(product("pic.png"), 14);
    png(bundle.path("pic.png"), 15);

    pf::setImageScale(2);
    EXPECT_EQ(widthOf("btn"), 20);
    EXPECT_EQ(widthOf("only"), 12);     // bundle, by the platform's own lookup
    EXPECT_EQ(widthOf("pic.png"), 14);  // an extension gets no suffix; the product wins
    pf::setImageScale(1);
    EXPECT_EQ(widthOf("btn"), 10);
    EXPECT_EQ(widthOf("missing"), 0);
    EXPECT_EQ(ZkConfigration::getImgFile(""), nullptr);
}

// An existing product style folder is not enough: while it lacks the file, the bundle's copy is
// used, and the product's copy wins once it is written.
TEST_F(ZkResourceLookupTest, StyleFoldersAndPlainFiles) {
    writeBundleFile("dark/styles.css", "x{fc:#111111;}");
    pf::files::makeDirectories(product("dark"));
    EXPECT_EQ(ZkConfigration::getFilePath_WithStyleType("styles.css", "dark"),
              bundle.path("dark/styles.css"));
    ASSERT_TRUE(pf::files::writeAtomically(product("dark/styles.css"), std::string_view("y")));
    EXPECT_EQ(ZkConfigration::getFilePath_WithStyleType("styles.css", "dark"),
              product("dark/styles.css"));
    // An empty name gives an empty path, but a file that is not found gives no value. The dot in
    // "a.b/c" belongs to the folder, so .png is still added.
    EXPECT_EQ(ZkConfigration::getFilePath_WithStyleType("", "dark"), std::string());
    EXPECT_EQ(ZkConfigration::getFilePath_WithStyleType("none.txt", ""), std::nullopt);
    EXPECT_EQ(ZkConfigration::imageFullPathWithPath("a.b/c"), "a.b/c.png");
}

TEST_F(ZkResourceLookupTest, BundleReadsWithAndWithoutTheFilePrefix) {
    writeBundleFile("dir/plain.txt", "hello");
    EXPECT_EQ(ZkURLUtil::dataFromZkUrl("file://dir/plain.txt"), bytes("hello"));
    EXPECT_EQ(ZkURLUtil::dataFromZkUrl("dir/plain.txt"), bytes("hello"));
    EXPECT_EQ(ZkURLUtil::dataFromZkUrl("dir/none.txt"), std::nullopt);
    // Only the last path component counts here and in the data lookup: the folders a and b are
    // dropped.
    EXPECT_EQ(ZkURLUtil::appPathWithFileName("a/b/c.xml"), bundle.path("c.xml"));
    EXPECT_EQ(ZkURLUtil::dataFilePathWithFileName_WithDirType("a/b.plist", 9),
              data.path("b.plist"));
    EXPECT_EQ(ZkURLUtil::dataFilePathWithFileName_WithDirType("b.plist", 1), "");
}

TEST_F(ZkResourceLookupTest, EncodedReadsDecodeAndRefuseMalformedInput) {
    // The explicit length 8 keeps the zero byte and the text behind it in the file. The decoded
    // string ends at that zero, which leaves "<a>".
    writeEncodedBundleFile("x.xml.encode", std::string("<a>\0tail", 8));
    EXPECT_EQ(ZkURLUtil::encryptStringFromFileZkUrl("x.xml.encode"), "<a>");
    writeBundleFile("bad.encode", "abc");  // not a multiple of 4
    std::string error;
    // On failure the result is absent and the error text names the file, both for malformed
    // content and for a missing file.
    EXPECT_EQ(ZkURLUtil::encryptDataFromZkUrl("bad.encode", &error), std::nullopt);
    EXPECT_NE(error.find("bad.encode"), std::string::npos);
    EXPECT_EQ(ZkURLUtil::encryptDataFromZkUrl("missing.encode", &error), std::nullopt);
    EXPECT_NE(error.find("missing.encode"), std::string::npos);
}

// The style sheet is written after SetUp has already loaded the configuration, so a reset and a
// second load are needed. Spaces around keys and values are ignored, the name green means 128 of
// 255, and a missing key or block falls back to black.
TEST_F(ZkResourceLookupTest, StyleColoursByBlockAndKey) {
    writeBundleFile("styles.css", "qrise{fc:#FF0000;}\nqfall { fc : green ; }");
    ZkConfigration::resetForTesting();
    loaded();
    EXPECT_EQ(ZkConfigration::uiColorOfCSS_forKey("qrise", "fc"), pf::Color::rgba(1, 0, 0));
    EXPECT_EQ(ZkConfigration::uiColorOfCSS_forKey("qfall", "fc"),
              pf::Color::rgba(0, 128 / 255.0, 0));
    EXPECT_EQ(ZkConfigration::uiColorOfCSS_forKey("qfall", "bc"), pf::Color::black());
    EXPECT_EQ(ZkConfigration::uiColorOfCSS_forKey("nothing", "fc"), pf::Color::black());
}

}  // namespace
