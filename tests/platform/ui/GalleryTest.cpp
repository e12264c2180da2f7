// One screen that shows what the renderer does: clipping, alpha, corners, borders, shadows, a
// gradient, an arc, Chinese text, truncation, shrink-to-fit and a "@2x" image, at scale 2. Set
// ZK_GALLERY_OUT to a path, or to a folder for gallery.png in it, to keep the picture
// (docs/gallery.png is made this way).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "platform/base/Files.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

using pf::Color;
using pf::Graphics;
using pf::Point;
using pf::Rect;
using pf::View;

// A view whose content is a drawing function.
class Sketch : public View {
public:
    Sketch(const Rect& frame, std::function<void(Graphics&, const Rect&)> draw)
        : View(frame), draw_(std::move(draw)) {
        setBackgroundColor(Color::white(1));
    }
    void drawRect(Graphics& g, const Rect&) override { draw_(g, bounds()); }

private:
    std::function<void(Graphics&, const Rect&)> draw_;
};

std::shared_ptr<View> box(const Rect& frame, const Color& color) {
    auto v = View::withFrame(frame);
    v->setBackgroundColor(color);
    return v;
}

bool near(const Color& c, double r, double g, double b) {
    return std::fabs(c.red - r) < 0.08 && std::fabs(c.green - g) < 0.08 &&
           std::fabs(c.blue - b) < 0.08 && c.alpha > 0.9;
}

bool dark(const Color& c) {
    return c.alpha > 0.5 && c.red + c.green + c.blue < 1.5;
}

TEST(GalleryTest, OneScreenOfEverythingTheRendererDoes) {
    zktest::TempDir bundle;
    ASSERT_TRUE(bundle.ok());
    pf::gfxtest::writeSolidPng(bundle.path("dot.png"), {8, 8}, 1, Color::rgba(1, 0, 0));
    pf::gfxtest::writeSolidPng(bundle.path("dot@2x.png"), {8, 8}, 2, Color::rgba(0, 0.6, 0));
    pf::files::setBundleDir(bundle.path());
    pf::Screen::setScale(2);

    auto window = pf::Window::create();
    window->setBackgroundColor(Color::white(0.93));
    const Color blue = Color::hex(0x2060C0), red = Color::hex(0xD03030);

    // Row 1: nested clipping, alpha, corners and border, shadow.
    auto clipper = box(Rect(20, 40, 200, 120), blue);
    clipper->setClipsToBounds(true);
    auto inner = box(Rect(120, 60, 160, 100), red);  // overflows right and bottom: cut
    inner->setClipsToBounds(true);
    inner->addSubview(box(Rect(40, 20, 200, 20), Color::hex(0xF0C020)));
    clipper->addSubview(inner);
    window->addSubview(clipper);

    window->addSubview(box(Rect(260, 40, 200, 120), blue));
    auto half = box(Rect(300, 70, 200, 60), red);
    half->setAlpha(0.5);
    window->addSubview(half);

    auto rounded = box(Rect(540, 40, 200, 120), Color::hex(0x30A060));
    rounded->layer().cornerRadius = 24;
    rounded->layer().masksToBounds = true;
    rounded->layer().borderWidth = 4;
    rounded->layer().borderColor = Color::black();
    window->addSubview(rounded);

    auto shadowed = box(Rect(800, 40, 180, 100), Color::white(1));
    shadowed->layer().shadowOpacity = 0.8;
    shadowed->layer().shadowOffset = {0, 8};
    shadowed->layer().shadowRadius = 6;
    window->addSubview(shadowed);

    // Row 2: gradient, arc, Chinese text centred.
    window->addSubview(std::make_shared<Sketch>(Rect(20, 200, 300, 120), [](Graphics& g, Rect b) {
        g.drawLinearGradient({Color::hex(0xFF0000), Color::hex(0x0000FF)}, {0, 1},
                             {b.minX() + 50, 0}, {b.maxX() - 50, 0});
    }));
    window->addSubview(std::make_shared<Sketch>(Rect(360, 200, 200, 120), [](Graphics& g, Rect b) {
        g.setFillColor(Color::hex(0xE08020));
        g.beginPath();
        g.moveTo(b.center());
        g.addArc(b.center(), 50, 0, std::numbers::pi / 2, true);  // a quarter, clockwise
        g.closePath();
        g.fillPath();
        g.setStrokeColor(Color::black());
        g.setLineWidth(2);
        g.setLineDash(0, {6, 4});
        g.addArc(b.center(), 56, 0, 2 * std::numbers::pi, true);
        g.strokePath();
    }));
    window->addSubview(std::make_shared<Sketch>(Rect(600, 200, 380, 120), [](Graphics& g, Rect b) {
        g.setFillColor(Color::black());
        auto font = pf::Font::systemFontOfSize(28);
        double h = pf::textmetrics::sizeWithFont("浦发银行 10.25", font).height;
        g.drawTextInRect("浦发银行 10.25", Rect(0, (b.height() - h) / 2, b.width(), h), font,
                         pf::LineBreakMode::Clip, pf::TextAlignment::Center);
    }));

    // Row 3: the line-break modes and shrink-to-fit in 180 points.
    window->addSubview(std::make_shared<Sketch>(Rect(20, 360, 960, 220), [](Graphics& g, Rect) {
        const std::string text = "中国工商银行股份有限公司 Industrial and Commercial";
        auto font = pf::Font::systemFontOfSize(18);
        struct Row {
            const char* name;
            pf::LineBreakMode mode;
        };
        const Row rows[] = {{"clip", pf::LineBreakMode::Clip},
                            {"head", pf::LineBreakMode::TruncateHead},
                            {"middle", pf::LineBreakMode::TruncateMiddle},
                            {"tail", pf::LineBreakMode::TruncateTail}};
        double y = 10;
        for (const auto& r : rows) {
            g.setFillColor(Color::white(0.4));
            g.drawTextAtPoint(r.name, {10, y}, font);
            g.setFillColor(Color::black());
            g.drawTextAtPoint_forWidth(text, {100, y}, 180, font, r.mode);
            y += 40;
        }
        double actual = 0;
        g.drawTextAtPoint_forWidth_minFontSize(text, {400, 10}, 180, pf::Font::systemFontOfSize(24),
                                               8, &actual, pf::LineBreakMode::TruncateTail);
        g.drawTextInRect(text + " 1398.HK", Rect(400, 60, 180, 140), font,
                         pf::LineBreakMode::WordWrap, pf::TextAlignment::Left);
        g.setStrokeColor(Color::hex(0xC0C0C0));
        g.setLineWidth(1);
        g.strokeRect(Rect(100, 5, 180, 160));
    }));

    // The "@2x" image, drawn at scale 2.
    window->addSubview(std::make_shared<Sketch>(Rect(20, 620, 120, 120), [](Graphics& g, Rect) {
        if (auto dot = pf::Image::imageNamed("dot")) g.drawImage(*dot, Rect(20, 20, 80, 80));
    }));

    auto bitmap = window->snapshot();
    // A folder (as for the widget galleries) gets gallery.png; anything else is the file.
    if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
        bitmap->writePng(pf::files::isDirectory(out) ? pf::files::join(out, "gallery.png") : out);
    }

    // Clipping: the red child ends at the blue parent's right edge, the yellow grandchild at red's.
    EXPECT_TRUE(near(bitmap->colorAt({160, 150}), 0.82, 0.19, 0.19));
    EXPECT_TRUE(near(bitmap->colorAt({200, 130}), 0.94, 0.75, 0.13));
    EXPECT_FALSE(near(bitmap->colorAt({240, 120}), 0.82, 0.19, 0.19));
    // Alpha: half red over blue, and half red over the grey window.
    Color mixed = bitmap->colorAt({400, 100});
    EXPECT_GT(mixed.red, 0.3);
    EXPECT_GT(mixed.blue, 0.3);
    // Corner radius leaves the corner to the window; the border is black on the edge.
    EXPECT_TRUE(near(bitmap->colorAt({541, 41}), 0.93, 0.93, 0.93));
    EXPECT_TRUE(near(bitmap->colorAt({640, 41}), 0, 0, 0));
    EXPECT_TRUE(near(bitmap->colorAt({640, 100}), 0.19, 0.63, 0.38));
    // Shadow: darker just below the white box than far from it.
    EXPECT_LT(bitmap->colorAt({890, 145}).red, bitmap->colorAt({890, 175}).red);
    // Gradient: red before its start, blue past its end, a mix between.
    EXPECT_TRUE(near(bitmap->colorAt({30, 260}), 1, 0, 0));
    EXPECT_TRUE(near(bitmap->colorAt({310, 260}), 0, 0, 1));
    EXPECT_GT(bitmap->colorAt({170, 260}).blue, 0.3);
    // Arc: the clockwise quarter fills below-right of the centre (y grows downwards).
    EXPECT_TRUE(near(bitmap->colorAt({460 + 20, 260 + 20}), 0.88, 0.5, 0.13));
    EXPECT_TRUE(near(bitmap->colorAt({460 - 20, 260 - 20}), 1, 1, 1));
    // Chinese text: ink near the middle, none at the edges.
    bool ink = false;
    for (double x = 700; x < 880 && !ink; x += 1) ink = dark(bitmap->colorAt({x, 260}));
    EXPECT_TRUE(ink);
    EXPECT_FALSE(dark(bitmap->colorAt({605, 260})));
    // Truncated lines stay inside their 180 points.
    for (double y = 370; y < 520; y += 2) EXPECT_FALSE(dark(bitmap->colorAt({302, y}))) << y;
    // The "@2x" file was taken at scale 2.
    EXPECT_TRUE(near(bitmap->colorAt({80, 680}), 0, 0.6, 0));

    pf::Screen::setScale(1);
    pf::files::setBundleDir("");
    pf::Application::shared().resetForTesting();
}

}  // namespace
