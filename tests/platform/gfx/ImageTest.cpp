#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/base/Files.h"
#include "platform/gfx/Graphics.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using gfxtest::pixelIs;
using gfxtest::writeSolidPng;

const Color kRed = Color::rgba(1, 0, 0);
const Color kGreen = Color::rgba(0, 1, 0);
const Color kBlue = Color::rgba(0, 0, 1);
const Color kYellow = Color::rgba(1, 1, 0);
const Color kCyan = Color::rgba(0, 1, 1);
const Color kGrey = Color::rgba(0.5, 0.5, 0.5);
const Color kWhite = Color::rgba(1, 1, 1);
const Color kBlack = Color::rgba(0, 0, 0);

class ImageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        files::setBundleDir(dir_.path());
    }
    void TearDown() override {
        files::setBundleDir("");
        setImageScale(1);
    }

    std::string path(const std::string& name) const { return dir_.path(name); }

    zktest::TempDir dir_;
};

// A PNG chunk's checksum: CRC-32 of its type and data.
uint32_t chunkCrc(const uint8_t* typeAndData, size_t length) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= typeAndData[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

uint32_t readBig32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Changes the first bytes of the pixel data (the IDAT chunk's); with fixSum its checksum is made
// to match again. False when the PNG has no such chunk.
bool spoilPixelData(Bytes& png, bool fixSum) {
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = readBig32(&png[at]);
        if (at + 12 + length > png.size()) return false;
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0 && length >= 4) {
            for (size_t i = 0; i < 4; ++i) png[at + 8 + i] ^= 0xff;
            if (fixSum) {
                const uint32_t crc = chunkCrc(&png[at + 4], length + 4);
                for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
            }
            return true;
        }
        at += 12 + size_t(length);
    }
    return false;
}

TEST_F(ImageTest, ImageNamedPrefersTheDoubleFileOnAScaleTwoScreen) {
    ASSERT_TRUE(writeSolidPng(path("icon.png"), {4, 4}, 1, kRed));
    ASSERT_TRUE(writeSolidPng(path("icon@2x.png"), {4, 4}, 2, kBlue));
    ASSERT_TRUE(writeSolidPng(path("plain.png"), {3, 3}, 1, kGreen));
    struct Case {
        const char* name;
        double screenScale;
        double scale;
        int pixelWidth;
        Color color;
    };
    const Case cases[] = {
        {"icon", 1, 1, 4, kRed},      {"icon.png", 1, 1, 4, kRed}, {"icon", 2, 2, 8, kBlue},
        {"icon.png", 2, 2, 8, kBlue}, {"icon@2x", 1, 2, 8, kBlue}, {"icon@2x.png", 2, 2, 8, kBlue},
        {"plain", 2, 1, 3, kGreen},  // no double file: the single one
    };
    for (const Case& c : cases) {
        setImageScale(c.screenScale);
        EXPECT_EQ(imageScale(), c.screenScale);
        auto image = Image::imageNamed(c.name);
        ASSERT_TRUE(image) << c.name << " @" << c.screenScale;
        EXPECT_EQ(image->scale(), c.scale) << c.name << " @" << c.screenScale;
        EXPECT_EQ(image->pixelWidth(), c.pixelWidth) << c.name << " @" << c.screenScale;
        EXPECT_EQ(image->size().width, c.pixelWidth / c.scale) << c.name;

        Bitmap b(image->size(), c.screenScale);
        Graphics g(b);
        g.drawImage(*image, {{0, 0}, image->size()});
        EXPECT_TRUE(pixelIs(b, {1, 1}, c.color)) << c.name << " @" << c.screenScale;
    }
}

TEST_F(ImageTest, MissingOrBrokenFilesGiveNoImage) {
    std::ofstream(path("text.png")) << "not a picture";
    std::ofstream(path("empty.png"));
    // A PNG's signature with no header chunk after it, and a header of a size no surface has.
    std::ofstream(path("signature.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n";
    {
        std::ofstream huge(path("huge.png"), std::ios::binary);
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,
                                        13,   'I', 'H', 'D', 'R',  0,    1,    0,    0, 0, 0,
                                        0,    1,   8,   6,   0,    0,    0,    0,    0, 0, 0};
        huge.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    // A picture cut short (as a download that broke off leaves it), and one with a byte of its
    // pixel data changed: no image, so that whoever looks for one goes on to the next place.
    ASSERT_TRUE(writeSolidPng(path("cut.png"), {40, 30}, 1, kRed));
    auto bytes = files::readAll(path("cut.png"));
    ASSERT_TRUE(bytes);
    Bytes changed = *bytes;
    bytes->resize(bytes->size() - 20);
    ASSERT_TRUE(files::writeAtomically(path("cut.png"), *bytes));
    ASSERT_TRUE(spoilPixelData(changed, false));
    ASSERT_TRUE(files::writeAtomically(path("changed.png"), changed));
    setImageScale(2);
    for (const char* name :
         {"missing", "missing.png", "text", "empty", "signature", "huge", "cut", "changed", ""}) {
        EXPECT_FALSE(Image::imageNamed(name)) << name;
    }
    EXPECT_FALSE(Image::imageWithContentsOfFile(path("text.png")));
    EXPECT_FALSE(Image::imageWithContentsOfFile(path("nothing.png")));
    EXPECT_FALSE(Image::imageWithContentsOfFile(dir_.path()));
    EXPECT_FALSE(Image::imageWithContentsOfFile(""));
}

// An image's pixels are decoded when it is first drawn, from the bytes its file held when it was
// made: a file rewritten or removed since changes nothing, and a whole file whose pixel data does
// not decode draws as nothing at the size its header gives, rather than failing the page that
// laid it out.
TEST_F(ImageTest, PixelsAreDecodedWhenDrawnFromTheBytesReadWhenMade) {
    ASSERT_TRUE(writeSolidPng(path("kept.png"), {3, 2}, 1, kRed));
    auto kept = Image::imageWithContentsOfFile(path("kept.png"));
    ASSERT_TRUE(kept);
    ASSERT_TRUE(writeSolidPng(path("kept.png"), {5, 5}, 1, kBlue));
    ASSERT_TRUE(files::remove(path("kept.png")));

    // Whole chunks with their checksums, whose pixel data does not inflate: found only when
    // decoded.
    ASSERT_TRUE(writeSolidPng(path("spoilt.png"), {40, 30}, 1, kRed));
    auto bytes = files::readAll(path("spoilt.png"));
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(spoilPixelData(*bytes, true));
    ASSERT_TRUE(files::writeAtomically(path("spoilt.png"), *bytes));
    auto spoilt = Image::imageWithContentsOfFile(path("spoilt.png"));
    ASSERT_TRUE(spoilt);
    EXPECT_EQ(spoilt->size(), (Size{40, 30}));

    struct Case {
        std::shared_ptr<Image> image;
        Color expected;
    };
    for (const Case& c : {Case{kept, kRed}, Case{spoilt, kWhite}}) {
        SCOPED_TRACE(c.image->pixelWidth());
        Bitmap b(c.image->size(), 1);
        Graphics g(b);
        g.setFillColor(kWhite);
        g.fillRect({{0, 0}, c.image->size()});
        g.drawImage(*c.image, {{0, 0}, c.image->size()});
        EXPECT_TRUE(pixelIs(b, {1, 1}, c.expected));
        EXPECT_EQ(c.image->size(), b.size());
    }
}

TEST_F(ImageTest, FileNameGivesTheScaleAndARewrittenFileIsReadAgain) {
    ASSERT_TRUE(writeSolidPng(path("a@2x.png"), {2, 2}, 2, kRed));
    auto first = Image::imageWithContentsOfFile(path("a@2x.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->scale(), 2);
    EXPECT_EQ(first->size(), (Size{2, 2}));
    EXPECT_EQ(Image::imageWithContentsOfFile(path("a@2x.png")), first);  // from the cache

    ASSERT_TRUE(writeSolidPng(path("a@2x.png"), {3, 3}, 2, kRed));
    auto second = Image::imageWithContentsOfFile(path("a@2x.png"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixelWidth(), 6);
}

// The cache keeps a few MiB of pictures no view holds: the least recently asked for go first, and
// a screen-sized picture (a backdrop shown once) is read each time, never kept.
TEST_F(ImageTest, TheCacheKeepsRecentPicturesWithinItsBudgetAndNoScreenSizedOne) {
    // 800 × 800 pixels: 2.4 MiB each decoded; three fill the budget's 8 MiB, a fourth does not.
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        ASSERT_TRUE(writeSolidPng(path(name), {800, 800}, 1, kRed));
    ASSERT_TRUE(writeSolidPng(path("backdrop@2x.png"), {1024, 768}, 2, kRed));
    auto a = Image::imageWithContentsOfFile(path("a.png"));
    auto b = Image::imageWithContentsOfFile(path("b.png"));
    auto c = Image::imageWithContentsOfFile(path("c.png"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Image::imageWithContentsOfFile(path("a.png")), a);  // now the most recent
    ASSERT_TRUE(Image::imageWithContentsOfFile(path("d.png")));
    EXPECT_NE(Image::imageWithContentsOfFile(path("b.png")), b);  // the least recent, gone
    EXPECT_EQ(Image::imageWithContentsOfFile(path("a.png")), a);
    // 12 MiB of pixels: never kept, yet read whole every time.
    auto backdrop = Image::imageWithContentsOfFile(path("backdrop@2x.png"));
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->pixelWidth(), 2048);
    EXPECT_NE(Image::imageWithContentsOfFile(path("backdrop@2x.png")), backdrop);
}

TEST_F(ImageTest, BlankImageHasItsSize) {
    auto image = Image::blank({10, 4}, 2);
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelHeight(), 8);
    EXPECT_EQ(image->size(), (Size{10, 4}));
    EXPECT_FALSE(image->isStretchable());
}

TEST_F(ImageTest, StretchableCaps) {
    auto image = Image::blank({10, 6});
    struct Case {
        int left, top;
        EdgeInsets caps;
    };
    const Case cases[] = {
        {4, 2, {2, 4, 3, 5}}, {4, 0, {0, 4, 0, 5}}, {0, 3, {3, 0, 2, 0}},
        {0, 0, {0, 0, 0, 0}}, {9, 5, {5, 9, 0, 0}},
    };
    for (const Case& c : cases) {
        auto s = image->stretchableImageWithLeftCapWidth_topCapHeight(c.left, c.top);
        EXPECT_TRUE(s->isStretchable());
        EXPECT_EQ(s->capInsets(), c.caps) << c.left << ", " << c.top;
        EXPECT_EQ(s->size(), image->size());
        EXPECT_EQ(s->nativeSurface(), image->nativeSurface());  // the pixels are shared
    }
    auto r = image->resizableImageWithCapInsets({1, 2, 3, 4});
    EXPECT_TRUE(r->isStretchable());
    EXPECT_EQ(r->capInsets(), (EdgeInsets{1, 2, 3, 4}));
}

// A 9 × 9 image: 3 × 3 corners red, green, blue, yellow; cyan edges; grey centre.
std::shared_ptr<Image> ninePartImage(double scale) {
    Bitmap b({9, 9}, scale);
    Graphics g(b);
    g.setFillColor(kCyan);
    g.fillRect({0, 0, 9, 9});
    g.setFillColor(kGrey);
    g.fillRect({3, 3, 3, 3});
    struct Corner {
        Rect r;
        Color c;
    };
    for (const Corner& k : {Corner{{0, 0, 3, 3}, kRed}, Corner{{6, 0, 3, 3}, kGreen},
                            Corner{{0, 6, 3, 3}, kBlue}, Corner{{6, 6, 3, 3}, kYellow}}) {
        g.setFillColor(k.c);
        g.fillRect(k.r);
    }
    return b.makeImage();
}

TEST_F(ImageTest, StretchableImageKeepsItsCornersWhenDrawnLarger) {
    for (double scale : {1.0, 2.0}) {
        auto image = ninePartImage(scale)->resizableImageWithCapInsets({3, 3, 3, 3});
        Bitmap b({60, 30}, scale);
        Graphics g(b);
        g.drawImage(*image, {0, 0, 60, 30});
        struct Case {
            Point p;
            Color c;
        };
        const Case cases[] = {
            {{0.5, 0.5}, kRed},      {{2.5, 2.5}, kRed},      {{59.5, 0.5}, kGreen},
            {{57.5, 2.5}, kGreen},   {{0.5, 29.5}, kBlue},    {{2.5, 27.5}, kBlue},
            {{59.5, 29.5}, kYellow}, {{57.5, 27.5}, kYellow}, {{30, 1}, kCyan},
            {{4, 1}, kCyan},         {{1, 15}, kCyan},        {{58, 15}, kCyan},
            {{30, 15}, kGrey},       {{3.5, 3.5}, kGrey},     {{56.5, 26.5}, kGrey},
        };
        for (const Case& c : cases) EXPECT_TRUE(pixelIs(b, c.p, c.c, 0.03)) << "@" << scale;
    }
}

TEST_F(ImageTest, StretchableMiddlePixelStretchesFlat) {
    // White, with a black middle row and column.
    Bitmap source({9, 9});
    {
        Graphics g(source);
        g.setFillColor(kWhite);
        g.fillRect({0, 0, 9, 9});
        g.setFillColor(kBlack);
        g.fillRect({4, 0, 1, 9});
        g.fillRect({0, 4, 9, 1});
    }
    auto image = source.makeImage()->stretchableImageWithLeftCapWidth_topCapHeight(4, 4);
    Bitmap b({40, 40});
    Graphics g(b);
    g.drawImage(*image, {0, 0, 40, 40});
    for (Point p : {Point{4.5, 4.5}, Point{10, 20}, Point{20, 20}, Point{35.5, 35.5}, Point{20, 1},
                    Point{1, 30}}) {
        EXPECT_TRUE(pixelIs(b, p, kBlack, 0.01)) << p;
    }
    for (Point p : {Point{1, 1}, Point{3.5, 3.5}, Point{36.5, 36.5}, Point{38, 2}}) {
        EXPECT_TRUE(pixelIs(b, p, kWhite, 0.01)) << p;
    }
}

// Two pixels wide and `height` high: a red column, then a blue one.
std::shared_ptr<Image> redThenBlue(double height) {
    Bitmap halves({2, height});
    {
        Graphics g(halves);
        g.setFillColor(kRed);
        g.fillRect({0, 0, 1, height});
        g.setFillColor(kBlue);
        g.fillRect({1, 0, 1, height});
    }
    return halves.makeImage();
}

TEST_F(ImageTest, ImageIsScaledIntoItsRectangle) {
    auto image = redThenBlue(2);
    Bitmap b({40, 20});
    Graphics g(b);
    g.drawImage(*image, {10, 0, 20, 20});
    EXPECT_TRUE(pixelIs(b, {11, 10}, kRed));
    EXPECT_TRUE(pixelIs(b, {14, 10}, kRed));
    EXPECT_TRUE(pixelIs(b, {26, 10}, kBlue));
    EXPECT_TRUE(pixelIs(b, {29.5, 19.5}, kBlue));
    EXPECT_TRUE(pixelIs(b, {5, 10}, Color::clear()));
    EXPECT_TRUE(pixelIs(b, {35, 10}, Color::clear()));
}

// A strip of rows stretched along them shows each row's own colour exactly, translucent rows
// too, at scales 1 and 2; drawn half a pixel off its rows, or stretched across colours that
// change, it is still sampled smoothly (the colours in between are blended).
TEST_F(ImageTest, AStripStretchedAlongItsRowsKeepsTheirColoursAndBlendsWhereTheyChange) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const int rows = 6;
        Bitmap source({4 / scale, rows / scale}, scale);
        {
            Graphics g(source);
            for (int y = 0; y < rows; ++y) {
                g.setFillColor(Color::rgba(0.15 * y, 0.9 - 0.1 * y, 0.3, y == 4 ? 0.5 : 1));
                g.fillRect({0, y / scale, 4 / scale, 1 / scale});
            }
        }
        auto strip = source.makeImage();
        auto rowColour = [&](int y) { return source.colorAt({0.5 / scale, (y + 0.5) / scale}); };
        Bitmap b({100, 20}, scale);
        {
            Graphics g(b);
            g.drawImage(*strip, {0, 0, 100, rows / scale});
            g.translate(0, 0.5 / scale);  // half a pixel lower
            g.drawImage(*strip, {0, 10, 100, rows / scale});
        }
        for (int y = 0; y < rows; ++y) {
            for (double x : {0.25, 37.0, 99.75}) {
                EXPECT_EQ(b.colorAt({x, (y + 0.5) / scale}), rowColour(y)) << x << "," << y;
            }
        }
        // Half a pixel off its rows: each pixel blends two of them.
        const Color blended = b.colorAt({50, 10 + 2.5 / scale});
        EXPECT_NE(blended, rowColour(1));
        EXPECT_NE(blended, rowColour(2));
        EXPECT_TRUE(gfxtest::near(blended, rowColour(1), 0.2));
    }
    // Stretched across columns of two colours, the middle blends them.
    Bitmap b({40, 1});
    Graphics g(b);
    g.drawImage(*redThenBlue(1), {0, 0, 40, 1});
    const Color middle = b.colorAt({20, 0.5});
    EXPECT_GT(middle.red, 0.2);
    EXPECT_GT(middle.blue, 0.2);
}

// A nine-part image whose middle rows differ (a panel shaded from top to bottom) stretches its
// middle into a ramp from the one row to the other, the same across every column, and a piece
// of it drawn alone (clipped, as a frame draws what changed) has the very pixels of the whole.
TEST_F(ImageTest, ANinePartMiddleOfTwoRowsStretchesIntoTheSameRampWholeOrInPieces) {
    const double scale = 2;
    Bitmap source({8, 8}, scale);
    {
        Graphics g(source);
        for (int y = 0; y < 16; ++y) {
            g.setFillColor(Color::rgba(1 - y / 15.0, 0.2, y / 15.0, 1));
            g.fillRect({0, y / scale, 8, 1 / scale});
        }
    }
    auto panel = source.makeImage()->stretchableImageWithLeftCapWidth_topCapHeight(4, 4);
    const Rect where{3, 2, 300, 200};
    Bitmap whole({320, 220}, scale), piece({320, 220}, scale);
    {
        Graphics g(whole);
        g.drawImage(*panel, where);
    }
    {
        Graphics g(piece);
        g.clipToRect({101.5, 61, 40, 90});
        g.drawImage(*panel, where);
    }
    const Color top = source.colorAt({4, 4.25}), bottom = source.colorAt({4, 4.75});
    double lastRed = 2;
    for (double y = 10; y < 200; y += 20) {
        const Color c = whole.colorAt({150, y});
        for (double x : {10.0, 77.0, 290.0}) EXPECT_EQ(whole.colorAt({x, y}), c) << x << "," << y;
        EXPECT_LE(c.red, lastRed) << y;
        EXPECT_LE(c.red, top.red + 0.005);
        EXPECT_GE(c.red, bottom.red - 0.005);
        lastRed = c.red;
    }
    // The ramp lies between the rows' middles (beyond them each row's own colour stands).
    EXPECT_GT(whole.colorAt({150, 80}).red, whole.colorAt({150, 100}).red);
    EXPECT_GT(whole.colorAt({150, 100}).red, whole.colorAt({150, 120}).red);
    EXPECT_GT(whole.colorAt({150, 20}).red - whole.colorAt({150, 180}).red, 0.03);
    for (double y = 61.25; y < 151; y += 0.5) {
        for (double x = 101.75; x < 141.5; x += 0.5) {
            ASSERT_EQ(piece.colorAt({x, y}), whole.colorAt({x, y})) << x << "," << y;
        }
    }
}

TEST_F(ImageTest, TiledImageRepeatsFromItsOrigin) {
    Bitmap tile({2, 1});
    {
        Graphics g(tile);
        g.setFillColor(kRed);
        g.fillRect({0, 0, 1, 1});
        g.setFillColor(kBlue);
        g.fillRect({1, 0, 1, 1});
    }
    auto image = tile.makeImage();
    Bitmap b({10, 4});
    Graphics g(b);
    g.drawTiledImage(*image, {0, 0, 8, 4}, {1, 0});
    struct Case {
        double x;
        Color c;
    };
    const Case cases[] = {{0.5, kBlue}, {1.5, kRed}, {2.5, kBlue},
                          {5.5, kRed},  {7.5, kRed}, {8.5, Color::clear()}};
    for (const Case& c : cases) EXPECT_TRUE(pixelIs(b, {c.x, 2}, c.c)) << c.x;
}

}  // namespace
}  // namespace pf
