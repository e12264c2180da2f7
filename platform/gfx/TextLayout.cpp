#include "platform/gfx/TextLayout.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/gfx/TextHeight.h"

namespace pf::textlayout {
namespace {

constexpr const char* kFallbackFamily = "WenQuanYi Micro Hei";
constexpr size_t kCacheCapacity = 4096;
// Wider than anything drawn: the open side of a one-sided clip.
constexpr double kHuge = 1e5;

struct FontFile {
    const char* family;
    const char* path;
};
// The fonts the client draws with, where their packages install them.
constexpr FontFile kFontFiles[] = {
    {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"DejaVu Sans Mono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    {"DejaVu Sans Mono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"},
};

// Faces without a bold of their own (WenQuanYi Micro Hei) are emboldened when bold is asked for.
constexpr const char* kSyntheticBold = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more"><const>medium</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file at its usual place or, on a machine that keeps it elsewhere, the file of the same name
// that the system's font setup knows for that family.
std::string locate(const FontFile& f) {
    if (::access(f.path, R_OK) == 0) return f.path;
    std::string wanted = baseName(f.path), found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont && found.empty(); ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            baseName(reinterpret_cast<const char*>(file)) == wanted) {
            found = reinterpret_cast<const char*>(file);
        }
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

int units(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}
double points(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

struct GObjectUnref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;
using FontPtr = std::unique_ptr<PangoFont, GObjectUnref>;

struct GlyphStringFree {
    void operator()(PangoGlyphString* g) const {
        if (g) pango_glyph_string_free(g);
    }
};
using GlyphsPtr = std::unique_ptr<PangoGlyphString, GlyphStringFree>;

// A laid-out text as it is drawn.
struct Block {
    LayoutPtr main;
    // A line of figures (instead of main): its glyphs in their face, each glyph's y offset the
    // baseline, so that they land where the layout's line would put them.
    GlyphsPtr figures;
    FontPtr figureFont;
    double clipWidth = -1;   // when >= 0, main is cut at this width (one line, Clip)
    double clipHeight = -1;  // when >= 0, only main's lines above this are drawn
    LayoutPtr last;          // a box's ellipsized last line, drawn at lastY
    double lastY = 0;
    Size size;
    double baseline = 0;
};

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle ||
           mode == LineBreakMode::TruncateTail;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncateHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

PangoAlignment pangoAlignment(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center:
            return PANGO_ALIGN_CENTER;
        case TextAlignment::Right:
            return PANGO_ALIGN_RIGHT;
        default:
            return PANGO_ALIGN_LEFT;
    }
}

// Valid UTF-8 (Pango refuses anything else); one line when asked: line ends become spaces.
std::string cleanText(std::string_view text, bool oneLine) {
    std::string s;
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        s.assign(text);
    } else {
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        s = valid;
        g_free(valid);
    }
    if (oneLine)
        std::replace_if(
            s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return s;
}

// Chinese line breaking: no line begins with closing punctuation (。，、；：？！）」』”’》 and the
// like, or a unit such as %), none ends with opening punctuation (（「『“‘《), and a dash of two
// (——) stays whole. Pango's character wrapping breaks between any two characters, and its word
// wrapping leaves some of these pairs open too.
bool beginsNoLine(gunichar c) {
    switch (g_unichar_break_type(c)) {
        case G_UNICODE_BREAK_CLOSE_PUNCTUATION:
        case G_UNICODE_BREAK_CLOSE_PARENTHESIS:
        case G_UNICODE_BREAK_EXCLAMATION:
        case G_UNICODE_BREAK_INFIX_SEPARATOR:
        case G_UNICODE_BREAK_NON_STARTER:
        case G_UNICODE_BREAK_INSEPARABLE:
        case G_UNICODE_BREAK_POSTFIX:
            return true;
        default:
            break;
    }
    GUnicodeType t = g_unichar_type(c);
    return t == G_UNICODE_CLOSE_PUNCTUATION || t == G_UNICODE_FINAL_PUNCTUATION;
}

bool endsNoLine(gunichar c) {
    if (g_unichar_break_type(c) == G_UNICODE_BREAK_OPEN_PUNCTUATION) return true;
    GUnicodeType t = g_unichar_type(c);
    return t == G_UNICODE_OPEN_PUNCTUATION || t == G_UNICODE_INITIAL_PUNCTUATION;
}

bool endsLine(gunichar c) {
    switch (g_unichar_break_type(c)) {
        case G_UNICODE_BREAK_MANDATORY:
        case G_UNICODE_BREAK_CARRIAGE_RETURN:
        case G_UNICODE_BREAK_LINE_FEED:
        case G_UNICODE_BREAK_NEXT_LINE:
        case G_UNICODE_BREAK_ZERO_WIDTH_SPACE:
            return true;
        default:
            return false;
    }
}

bool keptTogether(gunichar before, gunichar after) {
    if (endsLine(before) || endsLine(after)) return false;
    if (beginsNoLine(after) || endsNoLine(before)) return true;
    return g_unichar_break_type(before) == G_UNICODE_BREAK_BEFORE_AND_AFTER &&
           g_unichar_break_type(after) == G_UNICODE_BREAK_BEFORE_AND_AFTER;
}

// The stretches of valid UTF-8 text that a line break must not split, as Pango attributes; none
// when nothing is to be kept together.
PangoAttrList* unbreakableStretches(const std::string& text) {
    PangoAttrList* list = nullptr;
    PangoAttribute* open = nullptr;  // the stretch being extended
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* previous = nullptr;
    for (const char* p = begin; p < end; p = g_utf8_next_char(p)) {
        if (previous && keptTogether(g_utf8_get_char(previous), g_utf8_get_char(p))) {
            const auto from = static_cast<guint>(previous - begin);
            const auto to = static_cast<guint>(g_utf8_next_char(p) - begin);
            if (open && open->end_index == static_cast<guint>(p - begin)) {
                open->end_index = to;
            } else {
                if (open) pango_attr_list_insert(list, open);
                if (!list) list = pango_attr_list_new();
                open = pango_attr_allow_breaks_new(FALSE);
                open->start_index = from;
                open->end_index = to;
            }
        }
        previous = p;
    }
    if (open) pango_attr_list_insert(list, open);
    return list;
}

// The characters a line of figures is made of, as prices, changes, percentages and amounts show.
constexpr std::string_view kFigures = "0123456789+-.%,";
constexpr size_t kFigureCount = kFigures.size();

// Where c stands in kFigures, or kFigureCount.
size_t figureIndex(char c) {
    size_t i = kFigures.find(c);
    return i == std::string_view::npos ? kFigureCount : i;
}

bool isFigures(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return figureIndex(c) < kFigureCount; });
}

bool sameGlyph(const PangoGlyphInfo& a, const PangoGlyphInfo& b) {
    return a.glyph == b.glyph && a.geometry.width == b.geometry.width &&
           a.geometry.x_offset == b.geometry.x_offset && a.geometry.y_offset == b.geometry.y_offset;
}

// How one font shapes each figure alone and each pair of them, found out when first needed.
struct FigureFace {
    enum class State : int8_t { Unknown, Same, Different };
    FontPtr font;  // the face of the first figure shaped; null until then
    int height = 0;
    int baseline = 0;
    std::array<State, kFigureCount> figure{};
    std::array<PangoGlyphInfo, kFigureCount> glyph{};
    std::array<State, kFigureCount * kFigureCount> pair{};
};

// A text shaped by the text engine as one line of one run.
struct Shaped {
    FontPtr font;  // the run's, kept past the layout
    std::vector<PangoGlyphInfo> glyphs;
    int width = 0;
    int height = 0;
    int baseline = 0;
};

class TextSystem {
public:
    TextSystem() {
        config_ = FcConfigCreate();
        FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(kSyntheticBold),
                                       FcTrue);
        for (const FontFile& f : kFontFiles) {
            std::string path = locate(f);
            if (path.empty() || std::find(files_.begin(), files_.end(), path) != files_.end()) {
                continue;
            }
            if (FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(path.c_str()))) {
                files_.push_back(path);
            }
        }
        fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_), 72);

        context_ = pango_font_map_create_context(fontMap_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        // 72 dpi: a size in points is that many cairo units; unrounded positions keep widths
        // proportional to the size; a fixed language keeps the locale out of font choice.
        pango_cairo_context_set_resolution(context_, 72);
        pango_context_set_round_glyph_positions(context_, FALSE);
        pango_context_set_language(context_, pango_language_from_string("zh-cn"));
        pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
    }

    std::mutex mutex;

    const std::vector<std::string>& files() const { return files_; }

    // The block for a request; valid until the next call (the cache may drop it then). Called
    // with the mutex held.
    const Block& block(const Request& r) {
        // A line that fits its width is the line itself: one layout serves the label that
        // measures it, sizes it to its width and draws it (a price changing at every push).
        if (r.kind == Kind::LineForWidth && r.width > 0) {
            const Block& line = block({.text = r.text, .font = r.font});
            if (units(line.size.width) <= units(r.width)) return line;
        }
        std::string k = key(r);
        auto found = index_.find(k);
        if (found != index_.end()) {
            ++hits_;
            lru_.splice(lru_.begin(), lru_, found->second);
            return *found->second->second;
        }
        ++misses_;
        lru_.emplace_front(k, make(r));
        index_.emplace(std::move(k), lru_.begin());
        while (lru_.size() > kCacheCapacity) {
            index_.erase(lru_.back().first);
            lru_.pop_back();
        }
        return *lru_.front().second;
    }

    LayoutPtr newLayout(const std::string& text, const Font& font) {
        LayoutPtr layout(pango_layout_new(context_));
        PangoFontDescription* d = pango_font_description_new();
        std::string families = font.family().empty() ? kFallbackFamily : font.family();
        if (families != kFallbackFamily) families = families + "," + kFallbackFamily;
        pango_font_description_set_family(d, families.c_str());
        pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
        pango_font_description_set_weight(d,
                                          font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout.get(), d);
        pango_font_description_free(d);
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
        return layout;
    }

    CacheStatistics statistics() const {
        return {lru_.size(), kCacheCapacity, hits_, misses_, figureLines_};
    }
    void clear() {
        index_.clear();
        lru_.clear();
        faces_.clear();
        hits_ = misses_ = figureLines_ = 0;
    }
    void setFigureLinesEnabled(bool enabled) { figureLinesEnabled_ = enabled; }

private:
    static std::string key(const Request& r) {
        double width = r.kind == Kind::Line ? 0 : r.width;
        double height = r.kind == Kind::Box ? r.height : 0;
        int mode = r.kind == Kind::Line ? 0 : static_cast<int>(r.mode) + 1;
        int alignment = r.kind == Kind::Box ? static_cast<int>(r.alignment) : 0;
        // The numbers as their bytes, a head of fixed length: a label asks for its blocks at
        // every frame it draws, and formatting them as text cost more than the look-up.
        struct Head {
            int kind, bold, mode, alignment;
            double size, width, height;
        };
        static_assert(sizeof(Head) == 4 * sizeof(int) + 3 * sizeof(double), "no padding");
        const Head head{static_cast<int>(r.kind),
                        r.font.isBold() ? 1 : 0,
                        mode,
                        alignment,
                        r.font.pointSize(),
                        width,
                        height};
        std::string k(reinterpret_cast<const char*>(&head), sizeof head);
        k += r.font.family();
        k += '|';
        k += r.text;
        return k;
    }

    static Size extents(PangoLayout* layout) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return {points(logical.width), points(logical.height)};
    }

    std::unique_ptr<Block> make(const Request& r) {
        auto b = std::make_unique<Block>();
        if (r.kind == Kind::Line && figureLinesEnabled_ && isFigures(r.text) &&
            makeFigures(*b, r)) {
            ++figureLines_;
            return b;
        }
        bool oneLine = r.kind != Kind::Box;
        std::string text = cleanText(r.text, oneLine);
        b->main = newLayout(text, r.font);
        PangoLayout* layout = b->main.get();
        b->baseline = points(pango_layout_get_baseline(layout));
        if (r.kind == Kind::Line) {
            b->size = extents(layout);
        } else if (r.kind == Kind::LineForWidth) {
            makeLine(*b, r);
        } else {
            makeBox(*b, r, text);
        }
        return b;
    }

    void makeLine(Block& b, const Request& r) {
        PangoLayout* layout = b.main.get();
        Size natural = extents(layout);
        if (r.width <= 0) {
            b.main.reset();
        } else if (units(natural.width) <= units(r.width)) {
            b.size = natural;
        } else if (truncates(r.mode)) {
            pango_layout_set_width(layout, units(r.width));
            pango_layout_set_ellipsize(layout, ellipsizeMode(r.mode));
            b.size = extents(layout);
        } else {
            // Clip, and the wrapping modes, which on one line have nowhere to wrap to.
            b.clipWidth = r.width;
            b.size = {r.width, natural.height};
        }
    }

    struct Line {
        int y, height, width, start;
    };

    static std::vector<Line> linesOf(PangoLayout* layout) {
        std::vector<Line> lines;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            lines.push_back({logical.y, logical.height, logical.width, line->start_index});
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        return lines;
    }

    void makeBox(Block& b, const Request& r, const std::string& text) {
        PangoLayout* layout = b.main.get();
        bool kept = false;
        if (r.width > 0) {
            pango_layout_set_width(layout, units(r.width));
            pango_layout_set_wrap(
                layout, r.mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
            if (PangoAttrList* stretches = unbreakableStretches(text)) {
                pango_layout_set_attributes(layout, stretches);
                pango_attr_list_unref(stretches);
                kept = true;
            }
        }
        pango_layout_set_alignment(layout, pangoAlignment(r.alignment));

        std::vector<Line> lines = linesOf(layout);
        // A stretch kept together that is wider than the box would stick out of it: then the
        // text breaks where Pango alone would break it.
        if (kept && std::any_of(lines.begin(), lines.end(),
                                [&](const Line& l) { return l.width > units(r.width); })) {
            pango_layout_set_attributes(layout, nullptr);
            lines = linesOf(layout);
        }

        // Only lines that fit entirely are drawn.
        size_t fit = lines.size();
        if (r.height > 0) {
            fit = 0;
            while (fit < lines.size() && lines[fit].y + lines[fit].height <= units(r.height)) {
                ++fit;
            }
        }
        auto widest = [&](size_t n) {
            int w = 0;
            for (size_t i = 0; i < n; ++i) w = std::max(w, lines[i].width);
            return points(w);
        };
        if (fit == 0) {
            b.main.reset();
            return;
        }
        const Line& end = lines[fit - 1];
        b.size = {widest(fit), points(end.y + end.height)};
        if (fit == lines.size()) return;
        if (!truncates(r.mode)) {
            b.clipHeight = points(end.y + end.height);
            return;
        }
        // The last visible line takes the rest of the text, ellipsized.
        b.clipHeight = points(end.y);
        b.lastY = points(end.y);
        b.last = newLayout(cleanText(std::string_view(text).substr(end.start), true), r.font);
        pango_layout_set_width(b.last.get(), units(r.width));
        pango_layout_set_ellipsize(b.last.get(), ellipsizeMode(r.mode));
        pango_layout_set_alignment(b.last.get(), pangoAlignment(r.alignment));
        Size last = extents(b.last.get());
        b.size = {std::max(widest(fit - 1), last.width), b.lastY + last.height};
    }

    // The text as the engine shapes it, when it is one line of one run left to right.
    std::optional<Shaped> shape(std::string_view text, const Font& font) {
        LayoutPtr layout = newLayout(std::string(text), font);
        if (pango_layout_get_line_count(layout.get()) != 1) return std::nullopt;
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
        if (!line || !line->runs || line->runs->next) return std::nullopt;
        auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
        if (!run->item->analysis.font || run->item->analysis.level % 2 != 0) return std::nullopt;
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        if (logical.x != 0 || logical.y != 0) return std::nullopt;
        Shaped s;
        s.font.reset(static_cast<PangoFont*>(g_object_ref(run->item->analysis.font)));
        s.glyphs.assign(run->glyphs->glyphs, run->glyphs->glyphs + run->glyphs->num_glyphs);
        s.width = logical.width;
        s.height = logical.height;
        s.baseline = pango_layout_get_baseline(layout.get());
        return s;
    }

    FigureFace& faceOf(const Font& font) {
        std::string k = font.family();
        k += '|';
        k += font.isBold() ? 'b' : 'n';
        const double size = font.pointSize();
        k.append(reinterpret_cast<const char*>(&size), sizeof size);
        auto& face = faces_[k];
        if (!face) face = std::make_unique<FigureFace>();
        return *face;
    }

    // Whether the figure, alone, is one glyph of the face at no vertical offset, covering what
    // the face's lines cover.
    bool figureShapesAlone(FigureFace& face, size_t i, const Font& font) {
        if (face.figure[i] == FigureFace::State::Unknown) {
            face.figure[i] = FigureFace::State::Different;
            std::optional<Shaped> s = shape(kFigures.substr(i, 1), font);
            if (s && s->glyphs.size() == 1) {
                const PangoGlyphInfo& g = s->glyphs[0];
                // The first figure shaped names the face; every other must be drawn by it.
                if (!face.font) {
                    face.font = std::move(s->font);
                    face.height = s->height;
                    face.baseline = s->baseline;
                } else if (s->font != face.font) {
                    return false;
                }
                if (s->height == face.height && s->baseline == face.baseline &&
                    s->width == g.geometry.width && g.geometry.y_offset == 0 &&
                    g.glyph != PANGO_GLYPH_EMPTY && (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0) {
                    face.glyph[i] = g;
                    face.figure[i] = FigureFace::State::Same;
                }
            }
        }
        return face.figure[i] == FigureFace::State::Same;
    }

    // Whether two figures side by side shape as each does alone (no kerning, no joining).
    bool pairShapesApart(FigureFace& face, size_t a, size_t b, const Font& font) {
        auto& state = face.pair[a * kFigureCount + b];
        if (state == FigureFace::State::Unknown) {
            state = FigureFace::State::Different;
            std::string text{kFigures[a], kFigures[b]};
            std::optional<Shaped> s = shape(text, font);
            if (s && s->font == face.font && s->glyphs.size() == 2 && s->height == face.height &&
                s->baseline == face.baseline && sameGlyph(s->glyphs[0], face.glyph[a]) &&
                sameGlyph(s->glyphs[1], face.glyph[b])) {
                state = FigureFace::State::Same;
            }
        }
        return state == FigureFace::State::Same;
    }

    // The line of figures from its characters' glyphs, when the face shapes them apart.
    bool makeFigures(Block& b, const Request& r) {
        FigureFace& face = faceOf(r.font);
        const std::string_view text = r.text;
        size_t previous = kFigureCount;
        for (char c : text) {
            const size_t i = figureIndex(c);
            if (!figureShapesAlone(face, i, r.font)) return false;
            if (previous < kFigureCount && !pairShapesApart(face, previous, i, r.font))
                return false;
            previous = i;
        }
        GlyphsPtr glyphs(pango_glyph_string_new());
        pango_glyph_string_set_size(glyphs.get(), static_cast<int>(text.size()));
        int width = 0;
        for (size_t k = 0; k < text.size(); ++k) {
            PangoGlyphInfo g = face.glyph[figureIndex(text[k])];
            // The renderer puts a glyph at the baseline plus its offset; the layout's line gives
            // the baseline as the position it draws the run at, the same sum.
            g.geometry.y_offset = face.baseline;
            glyphs->glyphs[k] = g;
            glyphs->log_clusters[k] = static_cast<int>(k);
            width += g.geometry.width;
        }
        b.figures = std::move(glyphs);
        b.figureFont.reset(static_cast<PangoFont*>(g_object_ref(face.font.get())));
        b.size = {points(width), points(face.height)};
        b.baseline = points(face.baseline);
        return true;
    }

    FcConfig* config_ = nullptr;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::vector<std::string> files_;
    std::list<std::pair<std::string, std::unique_ptr<Block>>> lru_;
    std::unordered_map<std::string, decltype(lru_)::iterator> index_;
    size_t hits_ = 0;
    size_t misses_ = 0;
    size_t figureLines_ = 0;
    bool figureLinesEnabled_ = true;
    std::unordered_map<std::string, std::unique_ptr<FigureFace>> faces_;
};

// The font setup lives as long as the process: it is never torn down, so nothing that draws late
// in exit finds it gone.
TextSystem& textSystem() {
    alignas(TextSystem) static unsigned char storage[sizeof(TextSystem)];
    static TextSystem* instance = std::construct_at(reinterpret_cast<TextSystem*>(storage));
    return *instance;
}

void draw(cairo_t* cr, const Block& b, Point p) {
    if (b.figures) {
        cairo_save(cr);
        cairo_move_to(cr, p.x, p.y);
        pango_cairo_show_glyph_string(cr, b.figureFont.get(), b.figures.get());
        cairo_restore(cr);
    }
    if (b.main) {
        cairo_save(cr);
        if (b.clipWidth >= 0 || b.clipHeight >= 0) {
            double x = b.clipWidth >= 0 ? p.x : p.x - kHuge;
            double w = b.clipWidth >= 0 ? b.clipWidth : 2 * kHuge;
            double h = b.clipHeight >= 0 ? b.clipHeight : kHuge;
            cairo_rectangle(cr, x, p.y, w, h);
            cairo_clip(cr);
        }
        cairo_move_to(cr, p.x, p.y);
        pango_cairo_show_layout(cr, b.main.get());
        cairo_restore(cr);
    }
    if (b.last) {
        cairo_move_to(cr, p.x, p.y + b.lastY);
        pango_cairo_show_layout(cr, b.last.get());
    }
    cairo_new_path(cr);
}

double naturalWidth(TextSystem& s, std::string_view text, const Font& font) {
    return s.block({.text = text, .font = font}).size.width;
}

}  // namespace

Size layOut(const Request& request, void* cairoContext, Point p) {
    if (request.text.empty() || !(request.font.pointSize() > 0)) return {};
    TextSystem& s = textSystem();
    std::lock_guard lock(s.mutex);
    const Block& b = s.block(request);
    if (cairoContext) draw(static_cast<cairo_t*>(cairoContext), b, p);
    return b.size;
}

std::vector<std::string> wrappedLines(std::string_view text, const Font& font, double width,
                                      LineBreakMode mode) {
    std::vector<std::string> out;
    if (text.empty() || !(font.pointSize() > 0)) return out;
    TextSystem& s = textSystem();
    std::lock_guard lock(s.mutex);
    const Block& b =
        s.block({.text = text, .font = font, .kind = Kind::Box, .width = width, .mode = mode});
    if (!b.main) return out;
    const char* all = pango_layout_get_text(b.main.get());
    for (GSList* l = pango_layout_get_lines_readonly(b.main.get()); l; l = l->next) {
        auto* line = static_cast<PangoLayoutLine*>(l->data);
        out.emplace_back(all + line->start_index, static_cast<size_t>(line->length));
    }
    return out;
}

double fittingFontSize(std::string_view text, const Font& font, double width, double minFontSize) {
    double size = font.pointSize();
    double least = std::min(minFontSize, size);
    if (text.empty() || !(size > 0) || !(least > 0)) return size;
    if (!(width > 0)) return least;
    TextSystem& s = textSystem();
    std::lock_guard lock(s.mutex);
    double natural = naturalWidth(s, text, font);
    if (units(natural) <= units(width)) return size;

    // Candidates are size - k/2 for k = 1..steps, then least itself. Widths grow in proportion
    // to the size, so the ratio names the candidate; the neighbours are checked to be sure.
    constexpr double kStep = 0.5;
    const int steps = static_cast<int>(std::floor((size - least) / kStep + 1e-9));
    auto candidate = [&](int k) { return k > steps ? least : size - k * kStep; };
    auto fits = [&](int k) {
        return units(naturalWidth(s, text, font.withSize(candidate(k)))) <= units(width);
    };
    double estimate = size * width / natural;
    int k = std::clamp(static_cast<int>(std::ceil((size - estimate) / kStep - 1e-9)), 1, steps + 1);
    while (k > 1 && fits(k - 1)) --k;
    while (k <= steps && !fits(k)) ++k;
    return candidate(k);
}

FontMetrics metrics(const Font& font) {
    if (!(font.pointSize() > 0)) return {};
    TextSystem& s = textSystem();
    std::lock_guard lock(s.mutex);
    const Block& b = s.block({.text = "", .font = font});
    return {b.size.height, b.baseline};
}

std::string resolvedFamily(const Font& font, std::string_view text) {
    TextSystem& s = textSystem();
    std::lock_guard lock(s.mutex);
    LayoutPtr layout = s.newLayout(cleanText(text, true), font);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    if (!line || !line->runs) return {};
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    if (!run->item->analysis.font) return {};
    PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
    const char* family = pango_font_description_get_family(d);
    std::string result = family ? family : "";
    pango_font_description_free(d);
    return result;
}

void prepareInBackground() {
    static std::once_flag started;
    std::call_once(started, [] {
        std::thread([] {
            TextSystem& s = textSystem();
            std::lock_guard lock(s.mutex);
            // Outside the cache: what it holds and counts stays what pages asked for.
            LayoutPtr layout = s.newLayout("行情 0.00", Font::systemFontOfSize(16));
            pango_layout_get_line_readonly(layout.get(), 0);
        }).detach();
    });
}

std::vector<std::string> fontFiles() {
    TextSystem& s = textSystem();
    std::lock_guard lock(s.mutex);
    return s.files();
}

CacheStatistics cacheStatistics() {
    TextSystem& s = textSystem();
    std::lock_guard lock(s.mutex);
    return s.statistics();
}

void clearCache() {
    TextSystem& s = textSystem();
    std::lock_guard lock(s.mutex);
    s.clear();
}

void setFigureLinesEnabled(bool enabled) {
    TextSystem& s = textSystem();
    std::lock_guard lock(s.mutex);
    s.setFigureLinesEnabled(enabled);
}

}  // namespace pf::textlayout

#if defined(__SANITIZE_ADDRESS__)
#define ZK_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_LEAK_CHECKED 1
#endif
#endif
#ifdef ZK_LEAK_CHECKED
// Fontconfig links its font data by offsets rather than pointers (so that its caches can be
// mapped from disk), which the leak checker cannot follow: everything it holds looks lost.
// The web engine's script runtime keeps its heap behind its own collector, which looks the same.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libjavascriptcoregtk-4.1.so\nleak:libwebkit2gtk-4.1.so\n";
}
// The web engine is loaded at run time, with its libraries' thread-local storage. The leak
// checker's own record of such storage, kept by intercepting its allocation, does not match what
// this C library keeps there: at exit it read ranges that are not there and crashed. Without it
// the checker still scans every thread's stack and static storage.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace pf::textmetrics {

Size sizeWithFont(std::string_view text, const Font& font) {
    return textlayout::layOut({.text = text, .font = font});
}

Size sizeWithFont_forWidth(std::string_view text, const Font& font, double width,
                           LineBreakMode mode) {
    return textlayout::layOut({.text = text,
                               .font = font,
                               .kind = textlayout::Kind::LineForWidth,
                               .width = width,
                               .mode = mode});
}

Size sizeWithFont_constrainedToSize(std::string_view text, const Font& font, Size constraint,
                                    LineBreakMode mode) {
    return textlayout::layOut({.text = text,
                               .font = font,
                               .kind = textlayout::Kind::Box,
                               .width = constraint.width,
                               .height = constraint.height,
                               .mode = mode});
}

double heightLimitForText(std::string_view text, const Font& font, double width, double limit,
                          LineBreakMode mode) {
    if (limit <= 0) return limit;
    return std::max(limit, sizeWithFont_constrainedToSize(text, font, {width, 0}, mode).height);
}

double fittingFontSize(std::string_view text, const Font& font, double width, double minFontSize) {
    return textlayout::fittingFontSize(text, font, width, minFontSize);
}

}  // namespace pf::textmetrics
