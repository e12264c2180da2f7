/*
 * Turns image rows into pictures. paint makes a bitmap at a given scale and passes a Graphics on
 * it to the painter for the row's kind, which layers shadow, gradient, gloss, outline and content
 * with the shared helpers. Glyph outlines come from an icon font with its own font configuration
 * and are added to the current path, so the caller fills them. Painters work in points, with y
 * growing downwards, and do not know the scale. A row must hold the colours and background stops
 * its kind reads. The results go to encodePng for PNG bytes, or side by side onto a labelled
 * gallery sheet.
 */
#include "tools/images/ImagePainter.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include "platform/gfx/Font.h"

namespace zkimages {

using pf::Color;
using pf::Graphics;
using pf::Point;
using pf::Rect;
using pf::Size;

// ---- The icon font -----------------------------------------------------------------------------

struct IconFont::Impl {
    // Starts empty and receives only the icon font file, so no installed font can stand in for a
    // glyph the icon font lacks.
    FcConfig* config = nullptr;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    // Read from the font file by load, and used by layout to select that font.
    std::string family;

    // Releases in the reverse order of creation. Each pointer is tested because load can give up
    // when only the configuration has been made.
    ~Impl() {
        if (context) g_object_unref(context);
        if (fontMap) g_object_unref(fontMap);
        if (config) FcConfigDestroy(config);
    }

    // The text a glyph name stands for: the ligature's letters, or the code point's character.
    static std::string textOf(const std::string& glyph) {
        // A name without the "U+" prefix is passed on as it is, and shaping turns its letters into
        // one glyph. "U+E88A" becomes the single character 0xE88A instead. Hexadecimal digits must
        // follow the prefix, since stoul throws when it finds none.
        if (!glyph.starts_with("U+")) return glyph;
        gunichar c = static_cast<gunichar>(std::stoul(glyph.substr(2), nullptr, 16));
        // A value that is no Unicode character, such as a surrogate, gives an empty text. That
        // shapes to no glyph at all, so hasGlyph answers false.
        if (!g_unichar_validate(c)) return {};
        char utf8[8] = {};
        // g_unichar_to_utf8 writes no terminating zero, so the returned length decides how much of
        // the buffer is used.
        int n = g_unichar_to_utf8(c, utf8);
        return std::string(utf8, static_cast<size_t>(n));
    }

    // Returns a new layout that the caller must release with g_object_unref.
    PangoLayout* layout(const std::string& glyph, double em) const {
        PangoLayout* l = pango_layout_new(context);
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, family.c_str());
        // An absolute size is not scaled by the resolution. Pango counts in units of 1/1024, so an
        // em of 24 is passed as 24576.
        pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
        pango_layout_set_font_description(l, d);
        // The layout has taken its own copy, so the description can be freed before the layout is
        // used.
        pango_font_description_free(d);
        std::string text = textOf(glyph);
        pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
        return l;
    }
};

IconFont::IconFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
IconFont::~IconFont() = default;

std::string defaultIconFontPath() {
    return ZK_ICON_FONT;
}

// On failure the result is null and error says why; whatever was made by then is released by the
// destructor of Impl. On success error is left untouched.
std::unique_ptr<IconFont> IconFont::load(const std::string& path, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->config = FcConfigCreate();
    if (!FcConfigAppFontAddFile(impl->config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        error = path + ": cannot load the icon font (package fonts-material-design-icons-iconfont)";
        return nullptr;
    }
    FcFontSet* fonts = FcConfigGetFonts(impl->config, FcSetApplication);
    FcChar8* family = nullptr;
    // Only the first font of the file is asked for its name. The string belongs to the font
    // configuration, so it is copied into Impl below and not freed here.
    if (!fonts || fonts->nfont < 1 ||
        FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &family) != FcResultMatch) {
        error = path + ": the icon font names no family";
        return nullptr;
    }
    impl->family = reinterpret_cast<const char*>(family);
    // The FreeType kind is requested explicitly because the cast to a fontconfig font map on the
    // next line depends on it.
    impl->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    // Without this the map would search the default configuration, with the system's fonts, and
    // not the private one.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(impl->fontMap), impl->config);
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(impl->fontMap), 72);
    impl->context = pango_font_map_create_context(impl->fontMap);
    // Outlines only, unhinted: a glyph has the same shape at 1x and 2x.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(impl->context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(impl->context, 72);
    return std::unique_ptr<IconFont>(new IconFont(std::move(impl)));
}

// Shapes the name and accepts it only if exactly one known glyph with visible ink comes out. The
// size of 24 is just a size to measure at. A blank glyph fails on its empty ink box, and an empty
// text fails because the count stays 0.
bool IconFont::hasGlyph(const std::string& glyph) const {
    PangoLayout* l = impl_->layout(glyph, 24);
    int glyphs = 0;
    bool known = true;
    PangoLayoutLine* line = pango_layout_get_line_readonly(l, 0);
    for (GSList* run = line ? line->runs : nullptr; run; run = run->next) {
        auto* item = static_cast<PangoGlyphItem*>(run->data);
        for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
            ++glyphs;
            // Pango marks a character that no font covers with this flag and still counts it as a
            // glyph, so the count alone would let it pass.
            if (item->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) known = false;
        }
    }
    PangoRectangle ink;
    pango_layout_get_extents(l, &ink, nullptr);
    g_object_unref(l);
    // A name the font has no ligature for comes out as its letters.
    return known && glyphs == 1 && ink.width > 0 && ink.height > 0;
}

// Adds the outline to the current path and paints nothing: callers start a path before and fill it
// after. The ink box is centred, not the advance box, so a glyph with uneven side bearings still
// sits in the middle.
void IconFont::addGlyphPath(Graphics& g, const std::string& glyph, Point center, double em) const {
    auto* cr = static_cast<cairo_t*>(g.nativeContext());
    // Takes over the transform and target of the drawing context. It comes before the layout is
    // made, so that the layout is shaped for them.
    pango_cairo_update_context(cr, impl_->context);
    PangoLayout* l = impl_->layout(glyph, em);
    PangoRectangle ink;
    pango_layout_get_extents(l, &ink, nullptr);
    // Ink extents are in Pango units. With ink.x = 1024 and a width of 20480 the ink's middle lies
    // (1024 + 10240) / 1024 = 11 points into the layout, so a centre at 50 puts the layout's left
    // edge at 39.
    double x = center.x - (ink.x + ink.width / 2.0) / PANGO_SCALE;
    double y = center.y - (ink.y + ink.height / 2.0) / PANGO_SCALE;
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, l);
    g_object_unref(l);
}

// ---- Drawing helpers ---------------------------------------------------------------------------

namespace {

using Shape = std::function<void(Graphics&)>;

// Towards white (f > 0) or black (f < 0), keeping the alpha.
Color shade(const Color& c, double f) {
    // f runs from -1 to 1, which keeps a channel within 0 to 1: a value of 0.5 becomes 0.6 for f =
    // 0.2 and 0.4 for f = -0.2.
    auto to = [f](double v) { return f >= 0 ? v + (1 - v) * f : v * (1 + f); };
    return Color::rgba(to(c.red), to(c.green), to(c.blue), c.alpha);
}

// The weights add up to 1, so black gives 0 and white gives 1. The callers compare the result with
// thresholds to tell light colours from dark ones.
double luminance(const Color& c) {
    return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
}

// The shape is used as a clip and the colour is laid over it. The box sets where the gradient
// starts and ends, so it may be larger than the shape, but for a single colour it must cover the
// shape. No stops means nothing is drawn.
void fillShape(Graphics& g, const Shape& shape, std::vector<Color> stops, const Rect& box) {
    if (stops.empty()) return;
    g.saveGState();
    g.beginPath();
    shape(g);
    g.clip();
    if (stops.size() == 1) {
        g.setFillColor(stops[0]);
        g.fillRect(box);
    } else {
        g.drawLinearGradient(stops, {}, {0, box.minY()}, {0, box.maxY()});
    }
    g.restoreGState();
}

void strokeShape(Graphics& g, const Shape& shape, const Color& color, double width) {
    g.saveGState();
    g.beginPath();
    shape(g);
    g.setStrokeColor(color);
    g.setLineWidth(width);
    g.strokePath();
    g.restoreGState();
}

// The shape filled in one colour with a shadow, for a gradient to cover afterwards.
void shadowShape(Graphics& g, const Shape& shape, const Color& fill, Size offset, double blur,
                 const Color& shadow) {
    // The shadow needs its own pass, because fillShape clips to the shape and would cut away
    // everything that falls outside it.
    g.saveGState();
    g.setShadow(offset, blur, shadow);
    g.beginPath();
    shape(g);
    g.setFillColor(fill);
    g.fillPath();
    g.restoreGState();
}

// A soft shine over the top half of a shape.
void gloss(Graphics& g, const Shape& shape, const Rect& box, double strength) {
    // The shine falls from the full strength at the top to a fifth of it at half the box's height,
    // where the second clip ends it. The box need not match the shape: a shorter one keeps the
    // shine near the top.
    g.saveGState();
    g.beginPath();
    shape(g);
    g.clip();
    g.clipToRect({box.minX(), box.minY(), box.width(), box.height() / 2});
    g.drawLinearGradient({Color::white(1, strength), Color::white(1, strength * 0.2)}, {},
                         {0, box.minY()}, {0, box.minY() + box.height() / 2});
    g.restoreGState();
}

// A pressed shape: darker, its light at the bottom.
std::vector<Color> pressed(std::vector<Color> stops) {
    // Reversing moves the light stop to the bottom, and the shading takes 18 percent off each
    // channel, so 0.5 becomes 0.41. A single stop is only darkened.
    std::reverse(stops.begin(), stops.end());
    for (Color& c : stops) c = shade(c, -0.18);
    return stops;
}

// The rectangle and radius are captured by value, so one shape can be run several times, for the
// shadow, the fill and the outline.
Shape roundedRect(Rect r, double radius) {
    return [r, radius](Graphics& g) { g.addRoundedRect(r, radius); };
}

Shape ellipse(Rect r) {
    return [r](Graphics& g) { g.addEllipseInRect(r); };
}

// The corner radius a stretchable image can have: the stretched middle must not cut a corner.
double capRadius(const ImageRow& row, double radius) {
    // Each cap above 0 limits the radius to one point less than itself: a radius of 8 with a cap
    // of 6 becomes 5. A cap of 0 sets no limit, and the result never goes below 0.
    if (!row.stretchable) return radius;
    for (double cap : {row.caps.top, row.caps.left, row.caps.bottom, row.caps.right}) {
        if (cap > 0) radius = std::min(radius, cap - 1);
    }
    return std::max(radius, 0.0);
}

pf::Font textFont(double size) {
    return pf::Font::fontWithName_size("Helvetica-Bold", size);
}

// A glyph and/or a text centred in the box, in the colour, with a shadow that sets it off its
// ground.
void drawContent(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& box,
                 const Color& color, double em, double textSize, bool shadow = true) {
    if (row.glyph.empty() && row.text.empty()) return;
    g.saveGState();
    if (shadow) {
        // Light content gets a soft dark shadow below it, dark content a sharp white edge, so that
        // either stands out from its ground.
        if (luminance(color) > 0.5) {
            g.setShadow({0, 1}, 1, Color::black().withAlpha(0.45));
        } else {
            g.setShadow({0, 1}, 0, Color::white(1, 0.5));
        }
    }
    g.setFillColor(color);
    const double gap = 3;
    // The glyph's width is taken as 0.85 of the em and not measured; the fitting of the text and
    // the centring both rest on this figure.
    double glyphWidth = row.glyph.empty() ? 0 : em * 0.85;
    pf::Font f = textFont(textSize);
    Size textBox;
    if (!row.text.empty()) {
        // The room for the text is what the glyph, the gap and 4 points of margin leave. A box 60
        // wide with an em of 20 leaves 60 - 17 - 3 - 4 = 36. The floor of 4 below keeps a narrow
        // box from asking for a zero or negative width.
        double room = box.width() - glyphWidth - (row.glyph.empty() ? 0 : gap) - 4;
        f = f.withSize(pf::textmetrics::fittingFontSize(row.text, f, std::max(room, 4.0), 6));
        textBox = pf::textmetrics::sizeWithFont(row.text, f);
    }
    // The gap counts only when glyph and text are both there; otherwise a lone part would sit off
    // centre.
    double total = glyphWidth + textBox.width + (glyphWidth > 0 && textBox.width > 0 ? gap : 0);
    double x = box.midX() - total / 2;
    if (!row.glyph.empty()) {
        g.beginPath();
        font.addGlyphPath(g, row.glyph, {x + glyphWidth / 2, box.midY()}, em);
        g.fillPath();
        x += glyphWidth + gap;
    }
    if (!row.text.empty()) {
        g.drawTextAtPoint(row.text, {x, box.midY() - textBox.height / 2}, f);
    }
    g.restoreGState();
}

// ---- The kinds ---------------------------------------------------------------------------------

void paintIcon(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    const Color& color = row.colors[0];
    double side = std::min(b.width(), b.height());
    double em = side * 0.9;
    // A background puts the icon on a centred square plate, one point smaller on each side than
    // the shorter edge allows. For 40 by 30 the insets are 6 and 1, which gives a plate of 28 by
    // 28.
    if (!row.background.empty()) {
        // On a plate: the glyph is smaller and needs no shadow of its own.
        Rect plate = b.insetBy(b.width() / 2 - side / 2 + 1, b.height() / 2 - side / 2 + 1);
        auto shape = roundedRect(plate, side * 0.22);
        shadowShape(g, shape, row.background.back(), {0, 1}, 1.5, Color::black().withAlpha(0.4));
        fillShape(g, shape, row.background, plate);
        gloss(g, shape, plate, 0.22);
        em = side * 0.64;
    }
    const bool lit = row.state == State::Highlighted || row.state == State::Selected;
    g.saveGState();
    // A lit icon glows in its own colour in place of the drop shadow, on a plate or off it. In the
    // other states an icon on a plate gets no shadow here.
    if (lit) {
        g.setShadow({0, 0}, side * 0.12, color.withAlpha(0.75));
    } else if (row.background.empty()) {
        g.setShadow({0, 1}, 1, Color::black().withAlpha(0.5));
    }
    g.setFillColor(color);
    if (!row.glyph.empty()) {
        g.beginPath();
        font.addGlyphPath(g, row.glyph, {b.midX(), b.midY()}, em);
        g.fillPath();
    } else {
        // Without a glyph the row's text takes its place, fitted to the width less one point on
        // each side.
        pf::Font f = textFont(side * 0.6);
        f = f.withSize(pf::textmetrics::fittingFontSize(row.text, f, b.width() - 2, 6));
        Size s = pf::textmetrics::sizeWithFont(row.text, f);
        g.drawTextAtPoint(row.text, {b.midX() - s.width / 2, b.midY() - s.height / 2}, f);
    }
    g.restoreGState();
}

void paintCaption(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    drawContent(g, font, row, b, row.colors[0], b.height() * 0.62, b.height() * 0.5);
}

// The two edge lines are drawn over the fill: the top one is a lighter shade of the first stop,
// the bottom one is colors[0].
void paintBar(Graphics& g, const ImageRow& row, const Rect& b) {
    fillShape(
        g, [b](Graphics& gg) { gg.addRect(b); }, row.background, b);
    g.setFillColor(shade(row.background.front(), 0.14));
    g.fillRect({0, 0, b.width(), 1});
    g.setFillColor(row.colors[0]);
    g.fillRect({0, b.height() - 1, b.width(), 1});
}

void paintLine(Graphics& g, const ImageRow& row, const Rect& b) {
    // A square counts as vertical. From here on the code works with the short and the long side,
    // so both directions share the same arithmetic.
    const bool vertical = b.height() >= b.width();
    const double across = vertical ? b.width() : b.height();
    const double along = vertical ? b.height() : b.width();
    // The line, with its light edge beside it when there is one, in the middle of the short side.
    const double width = row.colors.size() > 1 ? 2 : 1;
    // Rounding down keeps the strip on whole points, so it stays sharp: 5 across with a width of 2
    // gives 1, not 1.5.
    const double at = std::floor((across - width) / 2);
    for (size_t i = 0; i < row.colors.size(); ++i) {
        Rect strip = vertical ? Rect(at + static_cast<double>(i), 0, 1, along)
                              : Rect(0, at + static_cast<double>(i), along, 1);
        g.saveGState();
        g.clipToRect(strip);
        if (row.colors.size() == 1) {
            // A lone line fades out at its ends.
            const double fade = std::min(8.0, along * 0.2) / along;
            // The fade takes 8 points at each end, or a fifth of a short line. A length of 100
            // gives a fraction of 0.08, a length of 20 gives 4 / 20 = 0.2, so the solid middle
            // never vanishes.
            Color c = row.colors[0];
            g.drawLinearGradient({c.withAlpha(0), c, c, c.withAlpha(0)}, {0, fade, 1 - fade, 1},
                                 {0, 0}, vertical ? Point{0, along} : Point{along, 0});
        } else {
            g.setFillColor(row.colors[i]);
            g.fillRect(strip);
        }
        g.restoreGState();
    }
}

// Shared by the plain and the back button, which differ in outline and content box. body spans the
// gradients and sets the content's size; content is taken by value because a pressed button shifts
// it.
void paintButtonShape(Graphics& g, const IconFont& font, const ImageRow& row, const Shape& shape,
                      const Rect& body, Rect content) {
    const bool down = row.state == State::Highlighted;
    std::vector<Color> stops = down ? pressed(row.background) : row.background;
    fillShape(g, shape, stops, body);
    if (down) {
        // The light falls in from above onto a pressed button.
        g.saveGState();
        g.beginPath();
        shape(g);
        g.clip();
        // The shade ends after 6 points, or after a third of a low body: a height of 12 gives 4.
        g.drawLinearGradient({Color::black().withAlpha(0.28), Color::black().withAlpha(0)}, {},
                             {0, body.minY()}, {0, body.minY() + std::min(6.0, body.height() / 3)});
        g.restoreGState();
    } else {
        gloss(g, shape, body, 0.2);
        g.saveGState();
        g.beginPath();
        shape(g);
        g.clip();
        // The inner light line follows a plain rounded rectangle, whatever the real outline is.
        // The clip keeps it from crossing the slanted side of a back button.
        strokeShape(g, roundedRect(body.insetBy(1, 1), 4), Color::white(1, 0.14), 1);
        g.restoreGState();
    }
    // Drawn after the fill and the shine so that it covers their edges. It uses the row's own last
    // stop and not the pressed one, so the outline keeps its colour in both states.
    strokeShape(g, shape, shade(row.background.back(), -0.45), 1);
    if (down) content.origin.y += 1;
    drawContent(g, font, row, content, row.colors[0], std::min(body.height() * 0.62, 22.0),
                std::min(body.height() * 0.48, 17.0));
}

void paintButton(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    Rect body = b.insetBy(0.5, 0.5);
    double radius = capRadius(row, std::min(6.0, b.height() / 4));
    paintButtonShape(g, font, row, roundedRect(body, radius), body, body);
}

void paintBackButton(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    Rect body = b.insetBy(0.5, 0.5);
    // The arrow's depth follows the height: 30 gives 9.6, rounded to 10.
    const double point = std::round(b.height() * 0.32);
    const double r = 4;
    // The path starts at the tip on the left and runs clockwise along the top, down the right side
    // and back along the bottom. The short curves round the shoulders where the slanted sides meet
    // the straight edges.
    Shape shape = [body, point, r](Graphics& gg) {
        const double top = body.minY(), bottom = body.maxY(), left = body.minX();
        const double right = body.maxX(), mid = body.midY();
        gg.moveTo({left, mid});
        gg.addLineTo({left + point, top + 1});
        gg.addCurveTo({left + point + 1, top}, {left + point + 2, top}, {left + point + 3, top});
        gg.addLineTo({right - r, top});
        gg.addArc({right - r, top + r}, r, -std::numbers::pi / 2, 0, true);
        gg.addLineTo({right, bottom - r});
        gg.addArc({right - r, bottom - r}, r, 0, std::numbers::pi / 2, true);
        gg.addLineTo({left + point + 3, bottom});
        gg.addCurveTo({left + point + 2, bottom}, {left + point + 1, bottom},
                      {left + point, bottom - 1});
        gg.closePath();
    };
    Rect content = body;
    // The right edge of the content stays where it is while the left moves in by half the point,
    // so the centre shifts by a quarter of it, 2.5 for a point of 10. This balances the content
    // against the tapered side.
    content.origin.x += point / 2;
    content.size.width -= point / 2;
    paintButtonShape(g, font, row, shape, body, content);
}

void paintField(Graphics& g, const ImageRow& row, const Rect& b) {
    Rect body = b.insetBy(0.5, 0.5);
    // Half the height gives fully round ends, unless the caps of a stretchable image ask for less.
    auto shape = roundedRect(body, capRadius(row, b.height() / 2));
    fillShape(g, shape, row.background, body);
    // Sunk into its bar: a shadow along the inner top edge.
    g.saveGState();
    g.beginPath();
    shape(g);
    g.clip();
    g.drawLinearGradient({Color::black().withAlpha(0.22), Color::black().withAlpha(0)}, {},
                         {0, body.minY()}, {0, body.minY() + 4});
    g.restoreGState();
    strokeShape(g, shape, row.colors[0], 1);
}

void paintPanel(Graphics& g, const ImageRow& row, const Rect& b) {
    Rect body = b.insetBy(0.5, 0.5);
    auto shape = roundedRect(body, capRadius(row, std::min(10.0, b.height() / 6)));
    fillShape(g, shape, row.background, body);
    // The shine's box is at most 60 points high, so on a tall panel it covers the top 30 and does
    // not stretch with the height.
    gloss(g, shape, {body.minX(), body.minY(), body.width(), std::min(body.height(), 60.0)}, 0.1);
    strokeShape(g, roundedRect(body.insetBy(1, 1), std::min(9.0, b.height() / 6)),
                Color::white(1, 0.12), 1);
    strokeShape(g, shape, row.colors[0], 1);
}

void paintSheet(Graphics& g, const ImageRow& row, const Rect& b) {
    constexpr double kBand = 44;
    fillShape(
        g, [b](Graphics& gg) { gg.addRect(b); }, row.background, b);
    // A sheet lower than 44 points is all band. The band takes its gradient from colors[0], while
    // the background fills the sheet below it.
    Rect band{0, 0, b.width(), std::min(kBand, b.height())};
    const Color& c = row.colors[0];
    fillShape(
        g, [band](Graphics& gg) { gg.addRect(band); }, {shade(c, 0.18), c}, band);
    g.setFillColor(shade(c, 0.3));
    g.fillRect({0, 0, b.width(), 1});
    g.setFillColor(shade(c, -0.4));
    g.fillRect({0, band.maxY() - 1, b.width(), 1});
}

void paintKey(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    const bool down = row.state == State::Highlighted;
    // The body leaves one point free at the top and sides and two at the bottom, where the key's
    // edge shows.
    Rect body{1, 1, b.width() - 2, b.height() - 3};
    // Pressing moves the body but not its edge. At a height of 40 the body ends at 38, or at 39
    // when pressed, while the edge ends at 39.5 both times, so the key seems to sink. The offsets
    // of 1.5 and 0.5 below must change together with this step.
    if (down) body.origin.y += 1;
    const double radius = capRadius(row, std::min(5.0, b.height() / 6));
    auto shape = roundedRect(body, radius);
    // The key's edge under it, on the keyboard.
    auto edge = roundedRect(
        {body.minX(), body.minY() + (down ? 0.5 : 1.5), body.width(), body.height()}, radius);
    shadowShape(g, edge, shade(row.background.back(), -0.55), {0, 0.5}, 1,
                Color::black().withAlpha(0.45));
    std::vector<Color> stops = down ? pressed(row.background) : row.background;
    fillShape(g, shape, stops, body);
    if (!down) {
        g.saveGState();
        g.beginPath();
        shape(g);
        g.clip();
        // A light key needs a much stronger white line for it to show at all; on a dark key the
        // same strength would glare.
        g.setFillColor(Color::white(1, luminance(row.background.front()) > 0.5 ? 0.7 : 0.16));
        g.fillRect({body.minX(), body.minY(), body.width(), 1});
        g.restoreGState();
    }
    drawContent(g, font, row, body, row.colors[0], std::min(body.height() * 0.6, 24.0),
                std::min(body.height() * 0.46, 18.0));
}

void paintTabPanel(Graphics& g, const ImageRow& row, const Rect& b) {
    // The market keys stand in a row 41 points high along the bottom, 76 wide at a pitch of 80:
    // the chosen market's key, which has no background of its own, shows the raised tab.
    constexpr double kRow = 41, kTabWidth = 76, kPitch = 80, r = 6, inner = 4;
    const double top = 0.5, bottom = b.height() - 1.5, left = 0.5, right = b.width() - 0.5;
    const double rowTop = b.height() - kRow;
    // row.tab counts from 0: tab 0 spans 0.5 to 75.5 and tab 1 spans 80.5 to 155.5. The half
    // points put the one-point outline on whole points.
    const double x0 = kPitch * row.tab + 0.5;
    const double x1 = std::min(x0 + kTabWidth - 1, right);
    constexpr double kPi = std::numbers::pi;
    // One closed path forms the panel and its tab, so fill, shadow and outline show no seam. It
    // runs clockwise from the top left: down the right side, around the tab at the bottom, and up
    // the left side.
    Shape shape = [=](Graphics& gg) {
        gg.moveTo({left + r, top});
        gg.addLineTo({right - r, top});
        gg.addArc({right - r, top + r}, r, -kPi / 2, 0, true);
        // A tab that ends within a corner radius of the right edge leaves no room for the panel's
        // own lower corner, so the side runs straight down into the tab.
        if (x1 >= right - r) {
            gg.addLineTo({right, bottom - r});
        } else {
            gg.addLineTo({right, rowTop - r});
            gg.addArc({right - r, rowTop - r}, r, 0, kPi / 2, true);
            gg.addLineTo({x1 + inner, rowTop});
            // This corner is hollow: its centre lies outside the tab and it is swept the other
            // way, from the panel's underside to the tab's side. The left side mirrors it.
            gg.addArc({x1 + inner, rowTop + inner}, inner, -kPi / 2, -kPi, false);
            gg.addLineTo({x1, bottom - r});
        }
        gg.addArc({x1 - r, bottom - r}, r, 0, kPi / 2, true);
        gg.addLineTo({x0 + r, bottom});
        gg.addArc({x0 + r, bottom - r}, r, kPi / 2, kPi, true);
        // For tab 0, x0 is 0.5 and the left side is one straight line. Tab 1 starts at 80.5 and
        // gets the hollow corner and the panel's rounded one.
        if (x0 <= left + r) {
            gg.addLineTo({left, top + r});
        } else {
            gg.addLineTo({x0, rowTop + inner});
            gg.addArc({x0 - inner, rowTop + inner}, inner, 0, -kPi / 2, false);
            gg.addLineTo({left + r, rowTop});
            gg.addArc({left + r, rowTop - r}, r, kPi / 2, kPi, true);
            gg.addLineTo({left, top + r});
        }
        gg.addArc({left + r, top + r}, r, kPi, kPi * 1.5, true);
        gg.closePath();
    };
    shadowShape(g, shape, row.background.back(), {0, 1}, 2, Color::black().withAlpha(0.5));
    fillShape(g, shape, row.background, b);
    // The box stops above the row of keys, so the shine covers the upper half of the panel proper
    // and leaves the tab alone.
    gloss(g, shape, {0, 0, b.width(), rowTop}, 0.06);
    strokeShape(g, shape, row.colors[0], 1);
}

void paintHandle(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    // The pill grows with the image up to 24 by 72, and a radius of half its width makes its ends
    // round.
    const double pw = std::min(b.width() * 0.4, 24.0);
    const double ph = std::min(b.height() * 0.72, 72.0);
    Rect pill{b.midX() - pw / 2, b.midY() - ph / 2, pw, ph};
    auto shape = roundedRect(pill, pw / 2);
    const bool down = row.state == State::Highlighted;
    shadowShape(g, shape, row.background.back(), {0, 1}, 3, Color::black().withAlpha(0.55));
    fillShape(g, shape, down ? pressed(row.background) : row.background, pill);
    gloss(g, shape, pill, 0.18);
    strokeShape(g, shape, shade(row.background.back(), -0.45), 1);
    const Color& c = row.colors[0];
    if (!row.glyph.empty()) {
        g.saveGState();
        g.setFillColor(c);
        g.beginPath();
        font.addGlyphPath(g, row.glyph, {b.midX(), b.midY()}, pw * 0.95);
        g.fillPath();
        g.restoreGState();
    }
    // Arrows either side: the handle moves sideways.
    g.saveGState();
    g.setShadow({0, 1}, 1, Color::black().withAlpha(0.5));
    g.setFillColor(c.withAlpha(c.alpha * 0.85));
    // The arrows shrink with the free space so that they stay inside the image. A width of 60
    // gives a pill of 24 and s = 6: the bases lie 17.6 and the tips 23.6 from the middle, with the
    // edge at 30.
    const double s = std::min(6.0, (b.width() - pw) / 5);
    for (int side : {-1, 1}) {
        const double tip = b.midX() + side * (pw / 2 + 2 + s * 1.6);
        const double base = tip - side * s;
        g.beginPath();
        g.moveTo({tip, b.midY()});
        g.addLineTo({base, b.midY() - s});
        g.addLineTo({base, b.midY() + s});
        g.closePath();
        g.fillPath();
    }
    g.restoreGState();
}

void paintCheck(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    // The 4 points taken off leave a margin around the box for its shadow.
    const double side = std::min(b.width(), b.height()) - 4;
    Rect box{b.midX() - side / 2, b.midY() - side / 2, side, side};
    box = box.insetBy(0.5, 0.5);
    auto shape = roundedRect(box, side * 0.2);
    shadowShape(g, shape, row.background.back(), {0, 1}, 1, Color::black().withAlpha(0.3));
    fillShape(g, shape, row.background, box);
    gloss(g, shape, box, 0.18);
    strokeShape(g, shape, shade(row.background.back(), -0.4), 1);
    // A row without a glyph gives the empty box.
    if (!row.glyph.empty()) {
        g.saveGState();
        g.setFillColor(row.colors[0]);
        g.beginPath();
        font.addGlyphPath(g, row.glyph, {box.midX(), box.midY()}, side * 0.95);
        g.fillPath();
        g.restoreGState();
    }
}

void paintBadge(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    Rect body = b.insetBy(1.5, 1.5);
    // The extra half point at the bottom gives the shadow, which falls downwards, a little more
    // room. The insets of 1.5 also hold the outer half of the 1.5 wide outline.
    body.size.height -= 0.5;
    auto shape = roundedRect(body, std::min(body.width(), body.height()) / 2);
    shadowShape(g, shape, row.background.back(), {0, 1}, 1.5, Color::black().withAlpha(0.5));
    fillShape(g, shape, row.background, body);
    gloss(g, shape, body, 0.3);
    strokeShape(g, shape, row.colors[0], 1.5);
    drawContent(g, font, row, body, row.colors[0], body.height() * 0.7, body.height() * 0.6);
}

void paintDot(Graphics& g, const ImageRow& row, const Rect& b) {
    // Rounded to a whole diameter: a side of 16 gives 10.
    const double d = std::round(std::min(b.width(), b.height()) * 0.625);
    Rect dot{b.midX() - d / 2, b.midY() - d / 2, d, d};
    const Color& c = row.colors[0];
    shadowShape(g, ellipse(dot), c, {0, 1}, 1.5, Color::black().withAlpha(0.45));
    fillShape(g, ellipse(dot), {shade(c, 0.35), c, shade(c, -0.12)}, dot);
}

void paintLogo(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    const double side = b.height() - 6;
    Rect plate{3, 3, side, side};
    auto shape = roundedRect(plate, side * 0.24);
    shadowShape(g, shape, row.background.back(), {0, 1}, 2, Color::black().withAlpha(0.45));
    fillShape(g, shape, row.background, plate);
    gloss(g, shape, plate, 0.28);
    const Color& c = row.colors[0];
    g.saveGState();
    g.setFillColor(c);
    g.beginPath();
    font.addGlyphPath(g, row.glyph, {plate.midX(), plate.midY()}, side * 0.74);
    g.fillPath();
    g.restoreGState();
    // The name takes what the plate leaves. At 120 by 36 the plate is 30 wide and ends at 33, so
    // the text starts at 40 and is fitted into 120 - 40 - 3 = 77.
    const double x = plate.maxX() + 7;
    pf::Font f = pf::Font::boldSystemFontOfSize(std::round(b.height() * 0.46));
    f = f.withSize(pf::textmetrics::fittingFontSize(row.text, f, b.width() - x - 3, 8));
    Size s = pf::textmetrics::sizeWithFont(row.text, f);
    g.saveGState();
    g.setShadow({0, 1}, 1.5, Color::black().withAlpha(0.5));
    g.setFillColor(c);
    g.drawTextAtPoint(row.text, {x, b.midY() - s.height / 2}, f);
    g.restoreGState();
}

// The same sequence of prices on every run.
class Walk {
public:
    // A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits. Dropping
    // the low 8 bits, which vary least in such a generator, leaves 24, and dividing by 2 to the
    // 24th gives a value from 0 up to but not including 1.
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }

private:
    uint32_t state_ = 20260101u;
};

void paintSplash(Graphics& g, const IconFont& font, const ImageRow& row, const Rect& b) {
    fillShape(
        g, [b](Graphics& gg) { gg.addRect(b); }, row.background, b);
    // A splash row needs three colours in this order: text, rise and fall.
    const Color& text = row.colors[0];
    const Color& rise = row.colors[1];
    const Color& fall = row.colors[2];
    // A quiet grid and a rising market behind the logo.
    g.setFillColor(Color::white(1, 0.045));
    for (double y = 48; y < b.height(); y += 48) g.fillRect({0, y, b.width(), 1});
    for (double x = 64; x < b.width(); x += 64) g.fillRect({x, 0, 1, b.height()});
    const double bandTop = b.height() * 0.48, bandBottom = b.height() * 0.78;
    constexpr int kCandles = 40;
    const double step = b.width() / kCandles;
    // A new Walk for every call starts from the same seed, so the 1x and 2x pictures show the same
    // candles.
    Walk walk;
    double price = 0.2;
    std::vector<Point> average;
    double smooth = price;
    for (int i = 0; i < kCandles; ++i) {
        double open = price;
        // Each step lies between -0.064 and +0.096, so the prices drift upwards on average. The
        // clamp keeps them between 0.05 and 0.95, and the wicks add at most 0.05, so nothing
        // leaves the band.
        price = std::clamp(price + (walk.next() - 0.4) * 0.16, 0.05, 0.95);
        // Each candle draws three numbers in a fixed order: step, high, low. Another draw, or a
        // different order, would change every candle that follows.
        double high = std::max(open, price) + walk.next() * 0.05;
        double low = std::min(open, price) - walk.next() * 0.05;
        // Turns a price into a height on the page, where 0 is the band's bottom and 1 its top. At
        // a height of 480 the band runs from 374.4 up to 230.4, and 0.5 lands at 302.4.
        auto y = [&](double p) { return bandBottom - p * (bandBottom - bandTop); };
        const double x = step * i + step / 2;
        const Color c = (price >= open ? rise : fall).withAlpha(0.5);
        g.setFillColor(c);
        g.fillRect({std::round(x), y(high), 1, y(low) - y(high)});
        const double top = y(std::max(open, price));
        // The body is at least one point high, so a candle that closes where it opened still
        // shows.
        g.fillRect({std::round(x - step * 0.3), top, std::round(step * 0.6),
                    std::max(1.0, y(std::min(open, price)) - top)});
        // The average keeps 70 percent of its old value at each step, so the line trails the
        // candles smoothly.
        smooth = smooth * 0.7 + price * 0.3;
        average.push_back({x, y(smooth)});
    }
    g.saveGState();
    g.beginPath();
    g.moveTo(average.front());
    for (const Point& p : average) g.addLineTo(p);
    g.setStrokeColor(text.withAlpha(0.3));
    g.setLineWidth(2);
    g.strokePath();
    g.restoreGState();

    // The logo: the glyph on a round plate, the name under it.
    const double radius = std::round(b.height() * 0.08);
    Rect plate{b.midX() - radius, b.height() * 0.34 - radius, radius * 2, radius * 2};
    shadowShape(g, ellipse(plate), rise, {0, 3}, 10, Color::black().withAlpha(0.5));
    fillShape(g, ellipse(plate), {shade(rise, 0.25), rise, shade(rise, -0.25)}, plate);
    gloss(g, ellipse(plate), plate, 0.25);
    strokeShape(g, ellipse(plate.insetBy(1, 1)), text.withAlpha(0.85), 2);
    g.saveGState();
    g.setShadow({0, 1}, 2, Color::black().withAlpha(0.4));
    g.setFillColor(text);
    if (!row.glyph.empty()) {
        g.beginPath();
        font.addGlyphPath(g, row.glyph, {plate.midX(), plate.midY()}, radius * 1.3);
        g.fillPath();
    }
    if (!row.text.empty()) {
        pf::Font f = pf::Font::boldSystemFontOfSize(std::round(b.height() * 0.055));
        Size s = pf::textmetrics::sizeWithFont(row.text, f);
        // Replaces the glyph's shadow with a wider one for the name; the saved state around both
        // ends the two together.
        g.setShadow({0, 2}, 4, Color::black().withAlpha(0.5));
        g.drawTextAtPoint(row.text, {b.midX() - s.width / 2, plate.maxY() + radius * 0.35}, f);
    }
    g.restoreGState();
}

void paintHighlight(Graphics& g, const ImageRow& row, const Rect& b) {
    Rect body = b.insetBy(2, 2);
    auto shape = roundedRect(body, 4);
    fillShape(g, shape, row.background, body);
    strokeShape(g, roundedRect(body.insetBy(0.5, 0.5), 3.5), Color::white(1, 0.1), 1);
    // Along the top: the item's title sits at its bottom.
    const double inset = std::round(b.width() * 0.2);
    // The bar leaves a fifth of the width free on each side: 64 gives an inset of 13 and a bar of
    // 38.
    Rect bar{inset, 2, b.width() - 2 * inset, 2.5};
    g.saveGState();
    g.setShadow({0, 0}, 3, row.colors[0].withAlpha(0.8));
    g.beginPath();
    g.addRoundedRect(bar, 1.5);
    g.setFillColor(row.colors[0]);
    g.fillPath();
    g.restoreGState();
}

}  // namespace

// The bitmap takes its size in points and the scale separately, so a painter's coordinates hold at
// every scale.
std::unique_ptr<pf::Bitmap> paint(const ImageRow& row, double scale, const IconFont& font) {
    auto bitmap = std::make_unique<pf::Bitmap>(row.size, scale);
    Graphics g(*bitmap);
    const Rect b{0, 0, row.size.width, row.size.height};
    // The disabled look is added here, once for all kinds. The layer fades the finished picture as
    // a whole; fading each part alone would let the lower parts show through the upper ones. It
    // must be ended before the bitmap is returned.
    if (row.state == State::Disabled) g.beginTransparencyLayer(0.45);
    // A kind without a case here would come out as an empty bitmap.
    switch (row.kind) {
        case Kind::Icon:
            paintIcon(g, font, row, b);
            break;
        case Kind::Caption:
            paintCaption(g, font, row, b);
            break;
        case Kind::Bar:
            paintBar(g, row, b);
            break;
        case Kind::Line:
            paintLine(g, row, b);
            break;
        case Kind::Button:
            paintButton(g, font, row, b);
            break;
        case Kind::BackButton:
            paintBackButton(g, font, row, b);
            break;
        case Kind::Field:
            paintField(g, row, b);
            break;
        case Kind::Panel:
            paintPanel(g, row, b);
            break;
        case Kind::Sheet:
            paintSheet(g, row, b);
            break;
        case Kind::Key:
            paintKey(g, font, row, b);
            break;
        case Kind::TabPanel:
            paintTabPanel(g, row, b);
            break;
        case Kind::Handle:
            paintHandle(g, font, row, b);
            break;
        case Kind::Check:
            paintCheck(g, font, row, b);
            break;
        case Kind::Badge:
            paintBadge(g, font, row, b);
            break;
        case Kind::Dot:
            paintDot(g, row, b);
            break;
        case Kind::Logo:
            paintLogo(g, font, row, b);
            break;
        case Kind::Splash:
            paintSplash(g, font, row, b);
            break;
        case Kind::Highlight:
            paintHighlight(g, row, b);
            break;
    }
    if (row.state == State::Disabled) g.endTransparencyLayer();
    return bitmap;
}

std::optional<std::string> encodePng(const pf::Bitmap& bitmap) {
    auto* surface = static_cast<cairo_surface_t*>(bitmap.nativeSurface());
    // Drawing may still be pending on the surface; the flush completes it before the pixels are
    // read.
    cairo_surface_flush(surface);
    std::string out;
    // Cairo calls this repeatedly with pieces of the file, so it appends to the string passed as
    // the closure. It captures nothing, as it must convert to a plain C function pointer.
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface, write, &out) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return out;
}

// ---- The gallery -------------------------------------------------------------------------------

std::unique_ptr<pf::Bitmap> paintGallery(const std::vector<ImageRow>& rows, const IconFont& font) {
    // Works in three passes: measure and paint each cell, place the cells in rows, then draw. The
    // page's bitmap can only be made once the placing has given its height.
    constexpr double kPageWidth = 1600, kPad = 12, kGap = 10, kLabel = 30;
    // Large pictures are shown smaller, both scales alike.
    constexpr double kMaxWidth = 240, kMaxHeight = 180;
    struct Cell {
        // Points into the caller's rows and is used only during this call.
        const ImageRow* row;
        std::shared_ptr<pf::Image> one, two;
        // Either 1 or one over a whole number, which keeps the note "shown at 1/n" exact.
        double shrink;
        Size size;
        Point at;
    };
    const pf::Font nameFont = pf::Font::boldSystemFontOfSize(11);
    const pf::Font noteFont = pf::Font::systemFontOfSize(10);
    auto note = [](const ImageRow& r, double shrink) {
        std::string s = kindName(r.kind) + "  " + std::to_string(static_cast<int>(r.size.width)) +
                        "x" + std::to_string(static_cast<int>(r.size.height));
        if (r.stretchable) {
            s += "  caps " + std::to_string(static_cast<int>(r.caps.top)) + "," +
                 std::to_string(static_cast<int>(r.caps.left)) + "," +
                 std::to_string(static_cast<int>(r.caps.bottom)) + "," +
                 std::to_string(static_cast<int>(r.caps.right));
        }
        if (shrink < 1)
            s += "  shown at 1/" + std::to_string(static_cast<int>(std::round(1 / shrink)));
        return s;
    };
    std::vector<Cell> cells;
    for (const ImageRow& r : rows) {
        Cell c{&r, paint(r, 1, font)->makeImage(), paint(r, 2, font)->makeImage(), 1, {}, {}};
        c.shrink = std::min({1.0, kMaxWidth / r.size.width, kMaxHeight / r.size.height});
        // Rounds down to a whole fraction, so the picture still fits. A width of 600 asks for 240
        // / 600 = 0.4, and 1 / 0.4 = 2.5 is raised to 3, so it is shown at a third.
        if (c.shrink < 1) c.shrink = 1 / std::ceil(1 / c.shrink);
        const double w = r.size.width * c.shrink, h = r.size.height * c.shrink;
        double labelWidth =
            std::max(pf::textmetrics::sizeWithFont(r.name, nameFont).width,
                     pf::textmetrics::sizeWithFont(note(r, c.shrink), noteFont).width);
        // The 1x picture and the 2x one at double size stand side by side, hence three widths and
        // two heights. A 44 by 44 image with short labels needs 132 + 10 + 24 = 166 by 88 + 30 +
        // 24 = 142.
        c.size = {std::max(w * 3 + kGap, labelWidth) + 2 * kPad, h * 2 + kLabel + 2 * kPad};
        cells.push_back(std::move(c));
    }
    // Left to right in rows.
    double x = 0, y = 0, rowHeight = 0;
    for (Cell& c : cells) {
        // The test for x > 0 keeps a cell wider than the page from breaking the line when it is
        // already first in its row.
        if (x > 0 && x + c.size.width > kPageWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        c.at = {x, y};
        x += c.size.width;
        rowHeight = std::max(rowHeight, c.size.height);
    }
    // y is still the top of the last row, so that row's height has to be added.
    auto bitmap = std::make_unique<pf::Bitmap>(Size{kPageWidth, y + rowHeight});
    Graphics g(*bitmap);
    g.setFillColor(Color::hex(0x1B1B1D));
    g.fillRect({0, 0, kPageWidth, y + rowHeight});
    for (const Cell& c : cells) {
        const ImageRow& r = *c.row;
        const double w = r.size.width * c.shrink, h = r.size.height * c.shrink;
        Rect one{c.at.x + kPad, c.at.y + kPad, w, h};
        Rect two{one.maxX() + kGap, one.minY(), w * 2, h * 2};
        // A checkerboard behind each picture shows what is transparent.
        // A dark glyph on nothing is shown on a light ground, as on the light keys it faces.
        const bool light = r.background.empty() && luminance(r.colors[0]) < 0.4;
        for (const Rect& area : {one, two}) {
            g.saveGState();
            // The squares are 6 wide and may run past the right and bottom edges; the clip trims
            // them.
            g.clipToRect(area);
            for (double cy = area.minY(); cy < area.maxY(); cy += 6) {
                for (double cx = area.minX(); cx < area.maxX(); cx += 6) {
                    // Column and row numbers are added, so neighbours alternate: column 2 in row 1
                    // gives 3, which is odd.
                    const bool odd =
                        static_cast<int>((cx - area.minX()) / 6 + (cy - area.minY()) / 6) % 2;
                    g.setFillColor(Color::hex(light ? (odd ? 0xD8DADE : 0xE8E9EC)
                                                    : (odd ? 0x2A2A2E : 0x36363B)));
                    g.fillRect({cx, cy, 6, 6});
                }
            }
            g.restoreGState();
        }
        g.drawImage(*c.one, one);
        g.drawImage(*c.two, two);
        // The labels go under the 2x picture, the taller of the two. The name starts 4 points
        // below it and the note 14 further down, both within the 30 points kept for them.
        const double labelY = c.at.y + kPad + h * 2 + 4;
        g.setFillColor(Color::white(0.92));
        g.drawTextAtPoint(r.name, {c.at.x + kPad, labelY}, nameFont);
        g.setFillColor(Color::white(0.6));
        g.drawTextAtPoint(note(r, c.shrink), {c.at.x + kPad, labelY + 14}, noteFont);
    }
    return bitmap;
}

}  // namespace zkimages
