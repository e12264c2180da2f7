#include "platform/gfx/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/gfx/TextLayout.h"

namespace pf {
namespace {

struct Shadow {
    Size offset;
    double blur = 0;
    Color color;
    bool active() const { return color.alpha > 0; }
};

struct State {
    Color fill = Color::black();
    Color stroke = Color::black();
    double lineWidth = 1;
    std::vector<double> dash;
    double dashPhase = 0;
    Shadow shadow;
    // A transform squashed the plane to nothing (a scale of 0): nothing draws until restored.
    // Cairo would otherwise put the whole context into an error state for the rest of the pass.
    bool degenerate = false;
};

struct Layer {
    double alpha;
    Shadow shadow;
    size_t depth;  // the saved states below the layer
};

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

Rect normalized(const Rect& r) {
    return {r.minX(), r.minY(), r.maxX() - r.minX(), r.maxY() - r.minY()};
}

cairo_surface_t* surfaceOf(const Image& image) {
    return static_cast<cairo_surface_t*>(image.nativeSurface());
}

// Keeps the caller's path across an operation that goes through cairo's path on its own (a
// rectangle to fill or clip, text at a point), as these operations leave the path alone.
class PathKeeper {
public:
    explicit PathKeeper(cairo_t* cr) : cr_(cr), path_(cairo_copy_path(cr)) { cairo_new_path(cr); }
    ~PathKeeper() {
        cairo_new_path(cr_);
        if (path_->status == CAIRO_STATUS_SUCCESS && path_->num_data > 0) {
            cairo_append_path(cr_, path_);
        }
        cairo_path_destroy(path_);
    }
    PathKeeper(const PathKeeper&) = delete;
    PathKeeper& operator=(const PathKeeper&) = delete;

private:
    cairo_t* cr_;
    cairo_path_t* path_;
};

// A pattern colour tiles its image from the origin of the current user space; a picture of one
// opaque colour tiles as that colour, which a plain fill draws for a fraction of the cost.
void setSource(cairo_t* cr, const Color& c) {
    if (c.pattern && c.pattern->pixelWidth() > 0 && c.pattern->pixelHeight() > 0) {
        if (const auto plain = c.pattern->uniformOpaqueColor()) {
            cairo_set_source_rgba(cr, plain->red, plain->green, plain->blue, 1);
            return;
        }
        cairo_pattern_t* p = cairo_pattern_create_for_surface(
            static_cast<cairo_surface_t*>(c.pattern->tileSurface()));
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, c.pattern->scale(), c.pattern->scale());
        cairo_pattern_set_matrix(p, &m);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
    } else {
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    }
}

// Three box blurs of this radius come close to a Gaussian of standard deviation sqrt(r(r+1));
// the shadow's blur is taken as twice that deviation.
int boxRadius(double blurPixels) {
    if (!(blurPixels > 0)) return 0;
    return static_cast<int>(std::lround((std::sqrt(1 + blurPixels * blurPixels) - 1) / 2));
}

// One line of samples (every step-th byte), blurred in place; outside counts as transparent.
void blurLine(uint8_t* data, int n, int step, int r, std::vector<int>& line) {
    line.resize(n);
    for (int i = 0; i < n; ++i) line[i] = data[i * step];
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = 0; i <= r && i < n; ++i) sum += line[i];
    for (int i = 0; i < n; ++i) {
        data[i * step] = static_cast<uint8_t>((sum + window / 2) / window);
        if (i + r + 1 < n) sum += line[i + r + 1];
        if (i - r >= 0) sum -= line[i - r];
    }
}

void blur(uint8_t* data, int width, int height, int stride, int r) {
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) blurLine(data + y * stride, width, 1, r, line);
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int x = 0; x < width; ++x) blurLine(data + x, height, stride, r, line);
    }
}

// Paints the shadow of what a group holds: its alpha, blurred, moved by the offset (in the
// untransformed space, as shadows do not turn with the drawing), in the shadow's colour.
void paintShadow(cairo_t* cr, cairo_pattern_t* group, const Shadow& shadow, double alpha) {
    cairo_surface_t* src = nullptr;
    if (cairo_pattern_get_surface(group, &src) != CAIRO_STATUS_SUCCESS) return;
    if (cairo_surface_get_type(src) != CAIRO_SURFACE_TYPE_IMAGE) return;
    cairo_format_t format = cairo_image_surface_get_format(src);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_A8) return;
    cairo_surface_flush(src);
    const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    const int stride = cairo_image_surface_get_stride(src);
    const unsigned char* data = cairo_image_surface_get_data(src);
    if (!data || w == 0 || h == 0) return;
    auto alphaAt = [&](int x, int y) -> uint8_t {
        if (format == CAIRO_FORMAT_A8) return data[y * stride + x];
        uint32_t pixel;
        std::memcpy(&pixel, data + y * stride + 4 * x, sizeof pixel);
        return static_cast<uint8_t>(pixel >> 24);
    };

    // Only the part that was drawn on is blurred.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return;

    double sx, sy, ox, oy;
    cairo_surface_get_device_scale(src, &sx, &sy);
    cairo_surface_get_device_offset(src, &ox, &oy);
    const int r = boxRadius(shadow.blur * sx);
    const int pad = 3 * r;
    const int mw = x1 - x0 + 1 + 2 * pad, mh = y1 - y0 + 1 + 2 * pad;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_surface_flush(mask);
    uint8_t* m = cairo_image_surface_get_data(mask);
    const int mstride = cairo_image_surface_get_stride(mask);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) m[(y - y0 + pad) * mstride + (x - x0 + pad)] = alphaAt(x, y);
    }
    if (r > 0) blur(m, mw, mh, mstride, r);
    cairo_surface_mark_dirty(mask);
    // Pixel for pixel over the group's own.
    cairo_surface_set_device_scale(mask, sx, sy);
    cairo_surface_set_device_offset(mask, ox - x0 + pad, oy - y0 + pad);

    cairo_pattern_t* maskPattern = cairo_pattern_create_for_surface(mask);
    cairo_matrix_t matrix, shift;
    cairo_pattern_get_matrix(group, &matrix);
    cairo_matrix_init_translate(&shift, -shadow.offset.width, -shadow.offset.height);
    cairo_matrix_multiply(&matrix, &matrix, &shift);
    cairo_pattern_set_matrix(maskPattern, &matrix);
    const Color& c = shadow.color;
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
    cairo_mask(cr, maskPattern);
    cairo_pattern_destroy(maskPattern);
    cairo_surface_destroy(mask);
}

}  // namespace

struct Graphics::Impl {
    explicit Impl(Bitmap& target)
        : cr(cairo_create(static_cast<cairo_surface_t*>(target.nativeSurface()))),
          scale(target.scale()) {}

    cairo_t* cr;
    double scale;
    State state;
    std::vector<State> saved;
    std::vector<Layer> layers;

    bool canDraw() const { return !state.degenerate; }

    // Draws, with the current shadow under it when there is one.
    template <typename Draw>
    void shadowed(Draw&& draw) {
        if (!state.shadow.active()) {
            draw();
            return;
        }
        cairo_push_group(cr);
        draw();
        cairo_pattern_t* group = cairo_pop_group(cr);
        paintShadow(cr, group, state.shadow, 1);
        cairo_set_source(cr, group);
        cairo_paint(cr);
        cairo_pattern_destroy(group);
    }

    void fill() {
        if (!canDraw() || state.fill.isClear()) {
            cairo_new_path(cr);
            return;
        }
        shadowed([&] {
            setSource(cr, state.fill);
            cairo_fill(cr);
        });
    }

    void stroke() {
        if (!canDraw() || state.stroke.isClear() || !(state.lineWidth > 0)) {
            cairo_new_path(cr);
            return;
        }
        shadowed([&] {
            setSource(cr, state.stroke);
            cairo_set_line_width(cr, state.lineWidth);
            cairo_set_dash(cr, state.dash.data(), static_cast<int>(state.dash.size()),
                           state.dashPhase);
            cairo_stroke(cr);
        });
    }

    void concat(const cairo_matrix_t& m) {
        cairo_matrix_t current, result;
        cairo_get_matrix(cr, &current);
        cairo_matrix_multiply(&result, &m, &current);
        double det = result.xx * result.yy - result.yx * result.xy;
        if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(result.x0) ||
            !std::isfinite(result.y0)) {
            state.degenerate = true;
            return;
        }
        cairo_set_matrix(cr, &result);
    }

    // Device pixel edges for the seams of a nine-part image, so that neighbouring parts meet
    // without a half-covered pixel between them. Only when the transform keeps axes.
    double snap(double v, bool horizontal) const {
        if (!keepsAxes()) return v;
        const Axis a = axisOf(horizontal);
        return a.user(std::round(a.pixel(v)));
    }

    // Whether the transform maps the axes onto the device's axes.
    bool keepsAxes() const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        return m.xy == 0 && m.yx == 0;
    }

    // One axis of user space on the device's pixels, where the transform keeps axes.
    struct Axis {
        double k, o, scale;
        double pixel(double v) const { return (v * k + o) * scale; }
        double user(double px) const { return (px / scale - o) / k; }
    };

    Axis axisOf(bool horizontal) const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        return horizontal ? Axis{m.xx, m.x0, scale} : Axis{m.yy, m.y0, scale};
    }

    // How pixels of an image drawn over a rectangle of user space are sampled along each axis:
    // one to one on whole device pixels, or not changing along it (flat). A smooth sample of
    // such pixels is what the nearest sample gives, many times cheaper; a bar stretched from a
    // strip, and a nine-part image's edges and middle, are drawn at every frame that touches
    // them.
    struct Sampling {
        bool oneToOneX = false, oneToOneY = false, flatX = false, flatY = false, opaque = false;
        bool nearestIsExact() const { return (oneToOneX || flatX) && (oneToOneY || flatY); }
    };

    Sampling samplingOf(cairo_surface_t* s, int sx, int sy, int sw, int sh, const Rect& to) const {
        Sampling k;
        const Axis x = axisOf(true), y = axisOf(false);
        if (!keepsAxes() || !(x.k > 0) || !(y.k > 0)) return k;
        auto oneToOne = [](const Axis& a, double origin, double length, int pixels) {
            const double first = a.pixel(origin), extent = length * a.k * a.scale;
            return std::abs(extent - pixels) < 1e-6 && std::abs(first - std::round(first)) < 1e-6;
        };
        k.oneToOneX = oneToOne(x, to.x(), to.width(), sw);
        k.oneToOneY = oneToOne(y, to.y(), to.height(), sh);
        if (k.oneToOneX && k.oneToOneY) return k;
        if (const auto flat = flatnessOf(s, sx, sy, sw, sh)) {
            k.flatX = flat->flatX;
            k.flatY = flat->flatY;
            k.opaque = flat->opaque;
        }
        return k;
    }

    // Pixels sx, sy, sw × sh of an image's surface stretched over a rectangle of user space,
    // edge pixels staying edge pixels instead of fading into the outside; faded by alpha.
    void drawPixels(cairo_surface_t* surface, int sx, int sy, int sw, int sh, const Rect& to,
                    double alpha = 1) {
        const bool whole = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
                           sx == 0 && sy == 0 && sw == cairo_image_surface_get_width(surface) &&
                           sh == cairo_image_surface_get_height(surface);
        cairo_surface_t* part =
            whole ? cairo_surface_reference(surface)
                  : cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(part);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, sw / to.width(), sh / to.height());
        cairo_matrix_translate(&m, -to.x(), -to.y());
        cairo_pattern_set_matrix(p, &m);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        const Sampling k = samplingOf(surface, sx, sy, sw, sh, to);
        if (k.nearestIsExact()) {
            cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
        } else {
            cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
            // Flat one way, smooth the other: sampled smoothly once along a line of the
            // target's pixels, then that line stretched the flat way by the nearest pixel.
            if (k.flatX || k.flatY) {
                if (cairo_pattern_t* line = smoothLine(p, k, to)) {
                    cairo_pattern_destroy(p);
                    p = line;
                }
            }
        }
        cairo_set_source(cr, p);
        cairo_rectangle(cr, to.x(), to.y(), to.width(), to.height());
        if (alpha < 1) {
            cairo_save(cr);
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        } else {
            cairo_fill(cr);
        }
        cairo_pattern_destroy(p);
        cairo_surface_destroy(part);
    }

    // The smooth pattern p sampled along one line of device pixels across the rectangle (a
    // column where the pixels are flat along x, a row where flat along y), as a pattern of that
    // line repeated over it; null where the line would be too long.
    cairo_pattern_t* smoothLine(cairo_pattern_t* p, const Sampling& k, const Rect& to) const {
        const bool column = k.flatX;
        const Axis along = axisOf(!column);
        const auto span = pixelsOf(along, column ? to.y() : to.x(), column ? to.maxY() : to.maxX());
        if (!span) return nullptr;
        cairo_surface_t* line = lineOf(p, column, span->first, span->length, k.opaque);
        cairo_pattern_t* repeated = repeatedLine(line, column, span->first);
        cairo_surface_destroy(line);
        return repeated;
    }

    // Whole device pixels from..until along one axis, where they are few enough for a line.
    struct Pixels {
        int first, length;
    };
    static constexpr int kLongestLine = 16384;

    static std::optional<Pixels> pixelsOf(const Axis& along, double from, double until) {
        double a = along.pixel(from), b = along.pixel(until);
        if (!std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
        if (a > b) std::swap(a, b);
        const double first = std::floor(a), length = std::ceil(b) - first;
        if (!(length > 0) || length > kLongestLine || std::abs(first) > 1e9) return std::nullopt;
        return Pixels{static_cast<int>(first), static_cast<int>(length)};
    }

    // Pattern p as the target's pixels first..first + length along one line show it: a column
    // of those rows, or a row of those columns.
    cairo_surface_t* lineOf(cairo_pattern_t* p, bool column, int first, int length,
                            bool opaque) const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_surface_t* line =
            cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                       column ? 1 : length, column ? length : 1);
        // The line's device space is the target's moved by the line's first pixel.
        cairo_t* l = cairo_create(line);
        if (column) {
            cairo_translate(l, 0, -first);
        } else {
            cairo_translate(l, -first, 0);
        }
        cairo_scale(l, scale, scale);
        cairo_transform(l, &m);
        cairo_set_operator(l, CAIRO_OPERATOR_SOURCE);
        cairo_set_source(l, p);
        cairo_paint(l);
        cairo_destroy(l);
        return line;
    }

    // A line of the target's pixels starting at pixel first, repeated across its axis: pixels
    // one to one at whole offsets, so they are copied and blended as they are, never sampled.
    cairo_pattern_t* repeatedLine(cairo_surface_t* line, bool column, int first) const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_pattern_t* repeated = cairo_pattern_create_for_surface(line);
        // User space to the line's pixels: the target's device pixels, moved by its first.
        cairo_matrix_t toLine;
        cairo_matrix_init(&toLine, m.xx * scale, 0, 0, m.yy * scale,
                          m.x0 * scale - (column ? 0 : first), m.y0 * scale - (column ? first : 0));
        cairo_pattern_set_matrix(repeated, &toLine);
        cairo_pattern_set_extend(repeated, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(repeated, CAIRO_FILTER_NEAREST);
        return repeated;
    }

    // A gradient p from start to end that runs along the device's y axis has one colour across
    // each row of pixels: painted from a column of those rows, kept between frames, it is
    // blended as plain pixels rather than worked out again at every pixel (the trend chart's
    // area under its price line is a gradient over most of the chart). Null where the gradient
    // is not such, or the rows too many.
    cairo_pattern_t* verticalGradient(cairo_pattern_t* p, Point start, Point end) const {
        if (!keepsAxes() || start.x != end.x || start.y == end.y) return nullptr;
        const Axis y = axisOf(false);
        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const auto clip = pixelsOf(y, y1, y2);
        const auto along = pixelsOf(y, start.y, end.y);
        if (!clip || !along) return nullptr;
        const int first = std::min(clip->first, along->first);
        const auto rows = Pixels{
            first, std::max(clip->first + clip->length, along->first + along->length) - first};
        if (rows.length > kLongestLine) return nullptr;
        GradientKey key{{}, y.pixel(start.y) - first, y.pixel(end.y) - first, rows.length};
        int stops = 0;
        cairo_pattern_get_color_stop_count(p, &stops);
        for (int i = 0; i < stops; ++i) {
            double at, r, g, b, a;
            cairo_pattern_get_color_stop_rgba(p, i, &at, &r, &g, &b, &a);
            key.stops.insert(key.stops.end(), {at, r, g, b, a});
        }
        cairo_surface_t* column =
            keptGradient(key, [&] { return lineOf(p, true, rows.first, rows.length, false); });
        cairo_pattern_t* repeated = repeatedLine(column, true, rows.first);
        cairo_surface_destroy(column);
        return repeated;
    }

    // A gradient's column of pixels: its stops, and where it starts and ends on the column.
    struct GradientKey {
        std::vector<double> stops;
        double from, until;
        int length;
        bool operator==(const GradientKey&) const = default;
    };

    // The column of a gradient kept from an earlier draw, or made; a new reference.
    template <typename Make>
    static cairo_surface_t* keptGradient(const GradientKey& key, Make&& make) {
        constexpr size_t kMostKept = 8;
        struct Kept {
            GradientKey key;
            cairo_surface_t* column;
        };
        struct Columns {
            std::mutex mutex;        // drawn on more than one thread
            std::vector<Kept> kept;  // the most recently drawn last
        };
        // Never torn down, so that nothing drawing late in exit finds it gone.
        static Columns& columns = *new Columns;
        std::lock_guard lock(columns.mutex);
        auto& kept = columns.kept;
        auto it =
            std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.key == key; });
        if (it == kept.end()) {
            if (kept.size() >= kMostKept) {
                cairo_surface_destroy(kept.front().column);
                kept.erase(kept.begin());
            }
            kept.push_back({key, make()});
        } else {
            std::rotate(it, it + 1, kept.end());
        }
        return cairo_surface_reference(kept.back().column);
    }

    // What a scan of a piece of an image found, kept with the image's surface: an image's
    // pixels never change, and the same pieces are drawn at every frame that touches them.
    struct Flatness {
        int sx, sy, sw, sh;
        bool flatX, flatY, opaque;
    };

    static std::optional<Flatness> flatnessOf(cairo_surface_t* s, int sx, int sy, int sw,
                                              int sh) {
        constexpr long kMostPixelsCompared = 4096;
        constexpr size_t kMostPiecesKept = 16;
        static const cairo_user_data_key_t kKey{};
        static std::mutex mutex;  // an image may be drawn on more than one thread
        if (static_cast<long>(sw) * sh > kMostPixelsCompared ||
            cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) {
            return std::nullopt;
        }
        const cairo_format_t format = cairo_image_surface_get_format(s);
        if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return std::nullopt;
        std::lock_guard lock(mutex);
        auto* kept = static_cast<std::vector<Flatness>*>(cairo_surface_get_user_data(s, &kKey));
        if (kept) {
            for (const Flatness& f : *kept) {
                if (f.sx == sx && f.sy == sy && f.sw == sw && f.sh == sh) return f;
            }
        }
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        if (!data) return std::nullopt;
        const uint32_t mask = format == CAIRO_FORMAT_RGB24 ? 0x00ffffffu : 0xffffffffu;
        auto pixel = [&](int x, int y) {
            uint32_t v;
            std::memcpy(&v, data + static_cast<ptrdiff_t>(sy + y) * stride + (sx + x) * 4, 4);
            return v & mask;
        };
        Flatness f{sx, sy, sw, sh, true, true, true};
        for (int y = 0; y < sh; ++y) {
            for (int x = 0; x < sw; ++x) {
                const uint32_t v = pixel(x, y);
                if (f.flatX && v != pixel(0, y)) f.flatX = false;
                if (f.flatY && v != pixel(x, 0)) f.flatY = false;
                if (format == CAIRO_FORMAT_ARGB32 && (v >> 24) != 0xff) f.opaque = false;
            }
        }
        if (!kept) {
            kept = new std::vector<Flatness>;
            if (cairo_surface_set_user_data(s, &kKey, kept, [](void* p) {
                    delete static_cast<std::vector<Flatness>*>(p);
                }) != CAIRO_STATUS_SUCCESS) {
                delete kept;
                return f;
            }
        }
        if (kept->size() >= kMostPiecesKept) kept->clear();
        kept->push_back(f);
        return f;
    }

    void drawWholeImage(const Image& image, const Rect& r, double alpha = 1) {
        drawPixels(surfaceOf(image), 0, 0, image.pixelWidth(), image.pixelHeight(), r, alpha);
    }

    // Corners unscaled, edges stretched along themselves, the centre both ways. Each part is
    // sampled only from its own pixels, so a one-pixel middle stretches flat.
    void drawNinePart(const Image& image, const Rect& r) {
        const double s = image.scale();
        const int pw = image.pixelWidth(), ph = image.pixelHeight();
        const EdgeInsets& caps = image.capInsets();
        auto sourceEdges = [&](double first, double last, int pixels) {
            int a = std::clamp(static_cast<int>(std::lround(first * s)), 0, pixels);
            int b = std::clamp(pixels - static_cast<int>(std::lround(last * s)), a, pixels);
            if (a == b && (first > 0 || last > 0)) {
                // Caps that cover the whole image: their seam pixel stretches.
                if (a > 0)
                    --a;
                else if (b < pixels)
                    ++b;
            }
            return std::array<int, 4>{0, a, b, pixels};
        };
        auto destEdges = [&](double first, double last, double origin, double length,
                             bool horizontal) {
            if (first + last > length) {
                double f = length / (first + last);
                first *= f, last *= f;
            }
            return std::array<double, 4>{origin, snap(origin + first, horizontal),
                                         snap(origin + length - last, horizontal), origin + length};
        };
        auto sx = sourceEdges(caps.left, caps.right, pw),
             sy = sourceEdges(caps.top, caps.bottom, ph);
        auto dx = destEdges(caps.left, caps.right, r.x(), r.width(), true);
        auto dy = destEdges(caps.top, caps.bottom, r.y(), r.height(), false);
        cairo_surface_t* surface = surfaceOf(image);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                int sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
                double dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
                if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
                drawPixels(surface, sx[i], sy[j], sw, sh, {dx[i], dy[j], dw, dh});
            }
        }
    }

    Size drawText(const textlayout::Request& request, Point p) {
        if (!canDraw() || state.fill.isClear() || !finite(p)) return textlayout::layOut(request);
        PathKeeper keep(cr);
        Size size;
        shadowed([&] {
            setSource(cr, state.fill);
            size = textlayout::layOut(request, cr, p);
        });
        return size;
    }
};

Graphics::Graphics(Bitmap& target) : impl_(std::make_unique<Impl>(target)) {}

Graphics::~Graphics() {
    while (!impl_->layers.empty()) endTransparencyLayer();
    cairo_destroy(impl_->cr);
}

void* Graphics::nativeContext() const {
    return impl_->cr;
}

void Graphics::saveGState() {
    cairo_save(impl_->cr);
    impl_->saved.push_back(impl_->state);
}

void Graphics::restoreGState() {
    Impl& g = *impl_;
    // A restore without its save, or one that would reach below an open layer, is ignored.
    if (g.saved.empty() || (!g.layers.empty() && g.saved.size() <= g.layers.back().depth)) return;
    cairo_restore(g.cr);
    g.state = std::move(g.saved.back());
    g.saved.pop_back();
}

void Graphics::translate(double dx, double dy) {
    impl_->concat({1, 0, 0, 1, dx, dy});
}

void Graphics::scale(double sx, double sy) {
    impl_->concat({sx, 0, 0, sy, 0, 0});
}

void Graphics::rotate(double radians) {
    double s = std::sin(radians), c = std::cos(radians);
    impl_->concat({c, s, -s, c, 0, 0});
}

void Graphics::concat(const AffineTransform& t) {
    impl_->concat({t.a, t.b, t.c, t.d, t.tx, t.ty});
}

AffineTransform Graphics::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void Graphics::beginTransparencyLayer(double alpha) {
    Impl& g = *impl_;
    g.saved.push_back(g.state);
    g.layers.push_back(
        {std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0, g.state.shadow, g.saved.size()});
    // The layer casts one shadow as a whole, not one per shape inside it.
    g.state.shadow = {};
    cairo_push_group(g.cr);
}

void Graphics::endTransparencyLayer() {
    Impl& g = *impl_;
    if (g.layers.empty()) return;
    Layer layer = g.layers.back();
    while (g.saved.size() > layer.depth) restoreGState();
    g.layers.pop_back();
    cairo_pattern_t* group = cairo_pop_group(g.cr);
    g.state = std::move(g.saved.back());
    g.saved.pop_back();
    if (g.canDraw() && layer.alpha > 0) {
        if (layer.shadow.active()) paintShadow(g.cr, group, layer.shadow, layer.alpha);
        cairo_set_source(g.cr, group);
        cairo_paint_with_alpha(g.cr, layer.alpha);
    }
    cairo_pattern_destroy(group);
}

void Graphics::setFillColor(const Color& c) {
    impl_->state.fill = c;
}

void Graphics::setStrokeColor(const Color& c) {
    impl_->state.stroke = c;
}

void Graphics::setLineWidth(double w) {
    if (std::isfinite(w) && w >= 0) impl_->state.lineWidth = w;
}

void Graphics::setLineDash(double phase, const std::vector<double>& lengths) {
    State& s = impl_->state;
    double total = 0;
    bool valid = true;
    for (double l : lengths) {
        valid = valid && std::isfinite(l) && l >= 0;
        total += l;
    }
    // Cairo refuses dashes that are negative or all zero; those draw solid.
    if (valid && total > 0) {
        s.dash = lengths;
        s.dashPhase = std::isfinite(phase) ? phase : 0;
    } else {
        s.dash.clear();
        s.dashPhase = 0;
    }
}

void Graphics::setShadow(Size offset, double blur, const Color& color) {
    Shadow& s = impl_->state.shadow;
    bool ok = std::isfinite(offset.width) && std::isfinite(offset.height);
    s.offset = ok ? offset : Size{};
    s.blur = std::isfinite(blur) && blur > 0 ? blur : 0;
    s.color = color;
}

void Graphics::beginPath() {
    cairo_new_path(impl_->cr);
}

void Graphics::moveTo(Point p) {
    if (finite(p)) cairo_move_to(impl_->cr, p.x, p.y);
}

void Graphics::addLineTo(Point p) {
    if (finite(p)) cairo_line_to(impl_->cr, p.x, p.y);
}

void Graphics::addCurveTo(Point c1, Point c2, Point end) {
    if (finite(c1) && finite(c2) && finite(end)) {
        cairo_curve_to(impl_->cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
    }
}

void Graphics::addArc(Point center, double radius, double startAngle, double endAngle,
                      bool clockwise) {
    if (!finite(center) || !std::isfinite(radius) || radius < 0 || !std::isfinite(startAngle) ||
        !std::isfinite(endAngle)) {
        return;
    }
    // With y pointing down, growing angles turn clockwise on screen, which is cairo_arc's way.
    if (clockwise) {
        cairo_arc(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
    } else {
        cairo_arc_negative(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
    }
}

void Graphics::addRect(const Rect& r) {
    if (!finite(r.origin) || !std::isfinite(r.width()) || !std::isfinite(r.height())) return;
    cairo_rectangle(impl_->cr, r.x(), r.y(), r.width(), r.height());
}

void Graphics::addRoundedRect(const Rect& rect, double radius) {
    Rect r = normalized(rect);
    if (!finite(r.origin) || !std::isfinite(r.width()) || !std::isfinite(r.height())) return;
    double rad =
        std::isfinite(radius) ? std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2) : 0;
    cairo_t* cr = impl_->cr;
    if (rad <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    constexpr double kQuarter = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - rad, r.minY() + rad, rad, -kQuarter, 0);
    cairo_arc(cr, r.maxX() - rad, r.maxY() - rad, rad, 0, kQuarter);
    cairo_arc(cr, r.minX() + rad, r.maxY() - rad, rad, kQuarter, 2 * kQuarter);
    cairo_arc(cr, r.minX() + rad, r.minY() + rad, rad, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

void Graphics::addEllipseInRect(const Rect& rect) {
    Rect r = normalized(rect);
    if (!finite(r.origin) || !(r.width() > 0) || !(r.height() > 0) || !std::isfinite(r.width()) ||
        !std::isfinite(r.height())) {
        return;
    }
    cairo_t* cr = impl_->cr;
    // The path keeps the scaled circle; the scale itself is undone at once.
    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_translate(cr, r.midX(), r.midY());
    cairo_scale(cr, r.width() / 2, r.height() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void Graphics::closePath() {
    cairo_close_path(impl_->cr);
}

void Graphics::strokePath() {
    impl_->stroke();
}

void Graphics::fillPath() {
    impl_->fill();
}

void Graphics::clip() {
    if (impl_->canDraw()) {
        cairo_clip(impl_->cr);
    } else {
        cairo_new_path(impl_->cr);
    }
}

void Graphics::clipToRect(const Rect& r) {
    if (!impl_->canDraw()) return;
    PathKeeper keep(impl_->cr);
    addRect(r);
    cairo_clip(impl_->cr);
}

Rect Graphics::clipBoundingBox() const {
    if (!impl_->canDraw()) return {};
    double x0, y0, x1, y1;
    cairo_clip_extents(impl_->cr, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void Graphics::fillRect(const Rect& r) {
    PathKeeper keep(impl_->cr);
    addRect(r);
    impl_->fill();
}

void Graphics::strokeRect(const Rect& r) {
    PathKeeper keep(impl_->cr);
    addRect(r);
    impl_->stroke();
}

void Graphics::clearRect(const Rect& r) {
    if (!impl_->canDraw()) return;
    cairo_t* cr = impl_->cr;
    PathKeeper keep(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    addRect(r);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Graphics::drawLinearGradient(const std::vector<Color>& colors,
                                  const std::vector<double>& locations, Point start, Point end) {
    if (!impl_->canDraw() || colors.empty() || !finite(start) || !finite(end)) return;
    cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    const size_t n = colors.size();
    for (size_t i = 0; i < n; ++i) {
        // Without a location for each colour, the colours are spread evenly.
        double at = locations.size() == n ? locations[i] : n == 1 ? 0 : double(i) / double(n - 1);
        const Color& c = colors[i];
        cairo_pattern_add_color_stop_rgba(p, std::isfinite(at) ? std::clamp(at, 0.0, 1.0) : 0,
                                          c.red, c.green, c.blue, c.alpha);
    }
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    impl_->shadowed([&] {
        cairo_pattern_t* column = impl_->verticalGradient(p, start, end);
        cairo_set_source(impl_->cr, column ? column : p);
        cairo_paint(impl_->cr);
        if (column) cairo_pattern_destroy(column);
    });
    cairo_pattern_destroy(p);
}

void Graphics::drawImage(const Image& image, const Rect& rect, double alpha) {
    Rect r = normalized(rect);
    if (!impl_->canDraw() || r.isEmpty() || !finite(r.origin) || !std::isfinite(r.width()) ||
        !std::isfinite(r.height()) || image.pixelWidth() <= 0 || image.pixelHeight() <= 0 ||
        !(alpha > 0)) {
        return;
    }
    alpha = std::min(alpha, 1.0);
    PathKeeper keep(impl_->cr);
    impl_->shadowed([&] {
        if (!image.isStretchable()) {
            impl_->drawWholeImage(image, r, alpha);
        } else if (alpha < 1) {
            // Its parts fade as one, not each where they meet.
            cairo_push_group(impl_->cr);
            impl_->drawNinePart(image, r);
            cairo_pop_group_to_source(impl_->cr);
            cairo_paint_with_alpha(impl_->cr, alpha);
        } else {
            impl_->drawNinePart(image, r);
        }
    });
}

void Graphics::drawTiledImage(const Image& image, const Rect& rect, Point origin) {
    Rect r = normalized(rect);
    if (!impl_->canDraw() || r.isEmpty() || !finite(r.origin) || !finite(origin) ||
        image.pixelWidth() <= 0 || image.pixelHeight() <= 0) {
        return;
    }
    cairo_t* cr = impl_->cr;
    PathKeeper keep(cr);
    impl_->shadowed([&] {
        cairo_pattern_t* p =
            cairo_pattern_create_for_surface(static_cast<cairo_surface_t*>(image.tileSurface()));
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, image.scale(), image.scale());
        cairo_matrix_translate(&m, -origin.x, -origin.y);
        cairo_pattern_set_matrix(p, &m);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
}

Size Graphics::drawTextAtPoint(std::string_view text, Point p, const Font& font) {
    return impl_->drawText({.text = text, .font = font}, p);
}

Size Graphics::drawTextAtPoint_forWidth(std::string_view text, Point p, double width,
                                        const Font& font, LineBreakMode mode) {
    return impl_->drawText({.text = text,
                            .font = font,
                            .kind = textlayout::Kind::LineForWidth,
                            .width = width,
                            .mode = mode},
                           p);
}

Size Graphics::drawTextAtPoint_forWidth_minFontSize(std::string_view text, Point p, double width,
                                                    const Font& font, double minFontSize,
                                                    double* actualSize, LineBreakMode mode) {
    double size = textlayout::fittingFontSize(text, font, width, minFontSize);
    if (actualSize) *actualSize = size;
    return drawTextAtPoint_forWidth(text, p, width, font.withSize(size), mode);
}

Size Graphics::drawTextInRect(std::string_view text, const Rect& r, const Font& font,
                              LineBreakMode mode, TextAlignment alignment) {
    // An empty rectangle has no room for a line; for measuring, 0 means no limit instead.
    if (!(r.width() > 0) || !(r.height() > 0)) return {};
    return impl_->drawText({.text = text,
                            .font = font,
                            .kind = textlayout::Kind::Box,
                            .width = r.width(),
                            .height = r.height(),
                            .mode = mode,
                            .alignment = alignment},
                           r.origin);
}

}  // namespace pf
