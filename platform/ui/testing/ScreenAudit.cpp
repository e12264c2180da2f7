#include "platform/ui/testing/ScreenAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontFloor.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr double kMinimumContrast = 4.5;
// Large text (18 pt, or 14 pt bold) reads at a lower contrast, as the contrast guidelines allow.
constexpr double kMinimumLargeContrast = 3;
constexpr double kLargeText = 18;
constexpr double kLargeBoldText = 14;
// Against the image's own commonest colour: a mark of a stroke reads as a mark from here on.
constexpr double kImageInkContrast = 3;
constexpr double kImageInkShare = 0.04;
// Measurements are in fractional points; a box drawn a hair short rounds, it does not cut.
constexpr double kSlack = 0.5;
constexpr double kOverlapSlack = 1;
constexpr double kOffCentreSlack = 1;
constexpr double kRing = 2;
constexpr double kMajorShare = 0.25;
constexpr double kHiddenAlpha = 0.01;
// A text box is sampled on a grid of at most this many points a side.
constexpr int kMostSamplesASide = 80;

struct Text {
    View* view = nullptr;
    // The button whose title this is, else the view.
    const View* owner = nullptr;
    std::string text;
    Rect box;   // the view's bounds, window coordinates
    Rect ink;   // the drawn text box, window coordinates, cut to what scroll views show
    Rect seen;  // the view's box cut to what scroll views show
    Color color;
    bool readsContrast = true;
    bool large = false;  // large text, read at the lower contrast
    double alpha = 1;    // the views' alpha, multiplied
    size_t order = 0;
    bool covered = false;
    // What its own measure and place found, kept until it is known to be seen.
    std::vector<AuditFinding> own;
};

struct Cover {
    size_t order;
    Rect rect;
};

struct Walk {
    Window* window = nullptr;
    std::string screen;
    std::vector<Text> texts;
    std::vector<Cover> covers;
    std::vector<AuditFinding> findings;
    size_t order = 0;
};

// What the tree above a view does to it.
struct Context {
    double alpha = 1;
    // What the scroll views above show, and that cut by the clipping views above too, window
    // coordinates.
    std::optional<Rect> scrollSeen;
    std::optional<Rect> clipSeen;
    std::vector<const View*> clippers;
    bool emptyClip = false;  // a clipping view above has no size: nothing inside shows
};

std::string hexOf(const Color& c) {
    char buf[8];
    auto byte = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.red), byte(c.green), byte(c.blue));
    return buf;
}

std::string pt(double v) {
    std::ostringstream os;
    os << std::round(v * 10) / 10;
    return os.str();
}

double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const Color& c) {
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

double contrast(const Color& a, const Color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color over(const Color& top, double alpha, const Color& under) {
    auto mix = [&](double t, double u) { return t * alpha + u * (1 - alpha); };
    return Color::rgba(mix(top.red, under.red), mix(top.green, under.green),
                       mix(top.blue, under.blue));
}

bool near(const Color& a, const Color& b) {
    constexpr double kNear = 0.1;
    return std::abs(a.red - b.red) < kNear && std::abs(a.green - b.green) < kNear &&
           std::abs(a.blue - b.blue) < kNear;
}

bool containsRect(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() - kSlack && inner.minY() >= outer.minY() - kSlack &&
           inner.maxX() <= outer.maxX() + kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

Rect inWindow(const View& v, const Rect& r) {
    return v.convertRect_toView(r, nullptr);
}

// The commonest colour of the points sampled, colours counted in steps of 1/16 a channel (and
// clear apart), averaged within its step; with the share of the samples it holds.
class ColourCount {
public:
    void add(const Color& c) {
        const bool clear = c.alpha < 0.5;
        auto q = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 15.99); };
        const int key = clear ? -1 : (q(c.red) << 8) | (q(c.green) << 4) | q(c.blue);
        auto& b = buckets_[key];
        b.n += 1;
        b.r += c.red;
        b.g += c.green;
        b.b += c.blue;
        b.a += c.alpha;
        ++total_;
    }
    int total() const { return total_; }
    // Every colour holding at least that share of the samples (both of a striped background),
    // the commonest first.
    std::vector<Color> major(double share) const {
        std::vector<std::pair<int, Color>> out;
        for (const auto& [key, b] : buckets_) {
            if (b.n >= share * total_)
                out.push_back({b.n, Color::rgba(b.r / b.n, b.g / b.n, b.b / b.n, b.a / b.n)});
        }
        std::sort(out.begin(), out.end(),
                  [](const auto& x, const auto& y) { return x.first > y.first; });
        std::vector<Color> colours;
        for (const auto& [n, c] : out) colours.push_back(c);
        if (colours.empty()) colours.push_back(commonest());
        return colours;
    }
    Color commonest() const {
        const Bucket* best = nullptr;
        for (const auto& [key, b] : buckets_) {
            if (!best || b.n > best->n) best = &b;
        }
        if (!best) return Color::clear();
        return Color::rgba(best->r / best->n, best->g / best->n, best->b / best->n,
                           best->a / best->n);
    }

private:
    struct Bucket {
        int n = 0;
        double r = 0, g = 0, b = 0, a = 0;
    };
    std::map<int, Bucket> buckets_;
    int total_ = 0;
};

template <typename F>
void forSamples(const Rect& r, double finest, F&& each) {
    if (r.isEmpty()) return;
    const double stepX = std::max(finest, r.width() / kMostSamplesASide);
    const double stepY = std::max(finest, r.height() / kMostSamplesASide);
    for (double y = r.minY() + stepY / 2; y < r.maxY(); y += stepY) {
        for (double x = r.minX() + stepX / 2; x < r.maxX(); x += stepX) each(Point{x, y});
    }
}

void add(std::vector<AuditFinding>& out, const std::string& screen, const Text& t, AuditKind kind,
         std::string detail) {
    AuditFinding f;
    f.kind = kind;
    f.screen = screen;
    f.className = t.owner->className();
    f.identifier = t.owner->identifier();
    f.text = t.text;
    f.frame = inWindow(*t.owner, t.owner->bounds());
    f.detail = std::move(detail);
    out.push_back(std::move(f));
}

void add(Walk& w, const Text& t, AuditKind kind, std::string detail) {
    add(w.findings, w.screen, t, kind, std::move(detail));
}

// Kept with the text until it is known to be seen.
void note(Walk& w, Text& t, AuditKind kind, std::string detail) {
    add(t.own, w.screen, t, kind, std::move(detail));
}

// A single line at the size it is drawn: wider or taller than its box.
bool isLarge(const Font& font, double drawnSize) {
    return drawnSize >= (font.isBold() ? kLargeBoldText : kLargeText);
}

std::optional<std::string> lineCut(Size needed, double pointSize, Size box) {
    if (needed.width > box.width + kSlack)
        return "needs " + pt(needed.width) + " pt of width, has " + pt(box.width);
    if (pointSize > box.height + kSlack)
        return "a line of " + pt(pointSize) + " pt in a box " + pt(box.height) + " pt high";
    return std::nullopt;
}

std::optional<std::string> belowFloor(bool shrinks, double drawn, double full) {
    if (!shrinks || drawn >= full - 0.01 || drawn >= kDefaultMinimumFontSize - 0.01)
        return std::nullopt;
    return "shrunk to " + pt(drawn) + " pt, below the " + pt(kDefaultMinimumFontSize) + " pt floor";
}

LineBreakMode wrapMode(LineBreakMode m) {
    return m == LineBreakMode::CharWrap ? LineBreakMode::CharWrap : LineBreakMode::WordWrap;
}

// The text box (in the view's bounds) and the findings of a label's own measure.
std::optional<Rect> auditLabel(Walk& w, Text& t, const Label& label) {
    const Rect b = label.bounds();
    t.text = label.text();
    if (t.text.empty()) return std::nullopt;
    t.color = label.isHighlighted() && label.highlightedTextColor() ? *label.highlightedTextColor()
                                                                    : label.textColor();
    t.readsContrast = label.isEnabled();
    if (auto* button = dynamic_cast<const Control*>(t.owner)) {
        if (!button->isEnabled()) t.readsContrast = false;
    }
    const Rect r = label.textRectForBounds(b);
    const Font& font = label.font();
    t.large = isLarge(font, label.numberOfLines() == 1 ? label.actualFontSize() : font.pointSize());
    if (label.numberOfLines() == 1) {
        const double size = label.actualFontSize();
        const Font drawn = font.withSize(size);
        if (auto cut = lineCut(textmetrics::sizeWithFont(t.text, drawn), size, b.size))
            note(w, t, AuditKind::Cut, *cut);
        if (auto shrunk = belowFloor(label.adjustsFontSizeToFitWidth(), size, font.pointSize()))
            note(w, t, AuditKind::Shrunk, *shrunk);
        double top = r.y();
        if (label.baselineAdjustment() == BaselineAdjustment::AlignBaselines)
            top += font.ascender() - drawn.ascender();
        else if (label.baselineAdjustment() == BaselineAdjustment::AlignCenters)
            top = b.y() + (b.height() - drawn.lineHeight()) / 2;
        return Rect{r.x(), top + (drawn.lineHeight() - size) / 2, r.width(), size};
    }
    const Size whole = textmetrics::sizeWithFont_constrainedToSize(t.text, font, {b.width(), 0},
                                                                   wrapMode(label.lineBreakMode()));
    if (whole.height > r.height() + kSlack) {
        const double line = font.lineHeight();
        note(w, t, AuditKind::Cut,
             "needs " + pt(std::round(whole.height / line)) + " lines, shows " +
                 pt(std::floor((r.height() + kSlack) / line)));
    }
    const double leading = font.lineHeight() - font.pointSize();
    return Rect{r.x(), r.y() + leading / 2, r.width(), std::max(0.0, r.height() - leading)};
}

std::optional<Rect> auditField(Walk& w, Text& t, const TextField& field) {
    const Rect b = field.bounds();
    const bool empty = field.text().empty();
    t.text = empty ? field.placeholder() : field.displayedText();
    if (t.text.empty()) return std::nullopt;
    t.color = field.textColor();
    t.readsContrast = !empty && field.isEnabled();
    const Rect r = field.textRectForBounds(b);
    const double size = empty ? field.font().pointSize() : field.fittedFontSize();
    const Font font = field.font().withSize(size);
    t.large = isLarge(font, size);
    const Size needed = textmetrics::sizeWithFont(t.text, font);
    // The field draws a little past its text box (the caret's room).
    if (auto cut = lineCut({needed.width - 2, needed.height}, size, r.size))
        note(w, t, AuditKind::Cut, *cut);
    if (!empty) {
        if (auto shrunk =
                belowFloor(field.adjustsFontSizeToFitWidth(), size, field.font().pointSize()))
            note(w, t, AuditKind::Shrunk, *shrunk);
    }
    const double line = font.lineHeight();
    const double y = field.lineTopInTextRect(r, line);
    const double off = y + line / 2 - b.midY();
    if (std::abs(off) > kOffCentreSlack)
        note(w, t, AuditKind::FieldNotCentred,
             "the line's middle sits " + pt(std::abs(off)) + " pt " +
                 (off < 0 ? "above" : "below") + " the box's");
    const double width = std::min(needed.width, r.width());
    double x = r.x();
    if (field.textAlignment() == TextAlignment::Center) x = r.x() + (r.width() - width) / 2;
    if (field.textAlignment() == TextAlignment::Right) x = r.maxX() - width;
    return Rect{x, y + (line - size) / 2, width, size};
}

std::optional<Rect> auditTextView(Text& t, const TextView& view) {
    const Rect b = view.bounds();
    t.text = view.text();
    if (t.text.empty()) return std::nullopt;
    t.color = view.textColor();
    t.large = isLarge(view.font(), view.font().pointSize());
    const double inset = TextView::kInset;
    const double width = b.width() - 2 * inset;
    if (width <= 0) return std::nullopt;
    const Size whole = textmetrics::sizeWithFont_constrainedToSize(t.text, view.font(), {width, 0},
                                                                   LineBreakMode::WordWrap);
    // It scrolls what does not fit: the text box is what the view shows of it.
    return Rect{b.x() + inset, b.y() + inset, std::min(width, whole.width),
                std::min(whole.height, b.height() - 2 * inset)};
}

void visit(Walk& w, View& v, Context ctx) {
    if (v.isHidden() || v.alpha() <= kHiddenAlpha) return;
    // On its way somewhere (a ticker's line rolling through its window, a page sliding in), a
    // view is between places: it is read where it comes to rest.
    if (Animation::isAnimating(v)) return;
    ctx.alpha *= v.alpha();
    const size_t order = w.order++;
    const Rect box = inWindow(v, v.bounds());
    const Rect seen = ctx.clipSeen ? box.intersection(*ctx.clipSeen) : box;
    // A background drawn over what came before hides it there, or veils it (a modal layer's dim
    // over the page): either way what lies under it is not what the screen shows.
    if (v.backgroundColor().alpha * ctx.alpha > kHiddenAlpha && !seen.isEmpty() && !ctx.emptyClip) {
        w.covers.push_back({order, seen});
    }

    Text t;
    t.view = &v;
    t.owner = &v;
    if (auto s = v.superview()) {
        if (auto* button = dynamic_cast<const Button*>(s.get());
            button && button->titleLabel().get() == &v)
            t.owner = button;
    }
    const bool sized = v.bounds().width() > 0 && v.bounds().height() > 0;
    std::optional<Rect> ink;
    if (sized && !ctx.emptyClip) {
        if (auto* label = dynamic_cast<const Label*>(&v)) {
            ink = auditLabel(w, t, *label);
        } else if (auto* field = dynamic_cast<const TextField*>(&v)) {
            ink = auditField(w, t, *field);
        } else if (auto* tv = dynamic_cast<const TextView*>(&v)) {
            ink = auditTextView(t, *tv);
        }
    }
    if (ink && !ink->isEmpty()) {
        const Rect whole = inWindow(v, *ink);
        const Rect scrolled = ctx.scrollSeen ? whole.intersection(*ctx.scrollSeen) : whole;
        const Rect shown = ctx.clipSeen ? whole.intersection(*ctx.clipSeen) : whole;
        // Scrolled or cut away wholly, it is not on screen; partly, it is read where it shows.
        if (!shown.isEmpty()) {
            t.box = box;
            t.ink = shown;
            t.seen = seen;
            t.alpha = ctx.alpha;
            t.order = order;
            for (auto it = ctx.clippers.rbegin(); it != ctx.clippers.rend(); ++it) {
                const Rect clip = inWindow(**it, (*it)->bounds());
                if (!containsRect(clip, scrolled)) {
                    note(
                        w, t, AuditKind::Clipped,
                        "reaches out of the clipping " + (*it)->className() +
                            ((*it)->identifier().empty() ? "" : " #" + (*it)->identifier()) +
                            " at " + [&] {
                                std::ostringstream os;
                                os << clip;
                                return os.str();
                            }());
                    break;
                }
            }
            if (!containsRect(w.window->bounds(), shown)) {
                std::ostringstream os;
                os << "its text box " << shown << " reaches out of the window "
                   << w.window->bounds();
                note(w, t, AuditKind::OffWindow, os.str());
            }
            w.texts.push_back(std::move(t));
        }
    }

    Context inner = ctx;
    if (dynamic_cast<const ScrollView*>(&v)) {
        inner.scrollSeen = ctx.scrollSeen ? box.intersection(*ctx.scrollSeen) : box;
        inner.clipSeen = seen;
    } else if (v.clipsToBounds() && &v != w.window) {
        inner.clippers.push_back(&v);
        inner.clipSeen = seen;
        if (!sized) inner.emptyClip = true;
    }
    if (inner.clipSeen && inner.clipSeen->isEmpty()) return;
    for (const auto& sub : v.subviews()) visit(w, *sub, inner);
}

// Draws the window's part r (window coordinates) on its own, at one pixel a point.
std::unique_ptr<Bitmap> renderPart(Window& window, const Rect& r) {
    auto bitmap = std::make_unique<Bitmap>(r.size, 1);
    Graphics g(*bitmap);
    g.translate(-r.x(), -r.y());
    g.clipToRect(r);
    window.renderInto(g);
    return bitmap;
}

Color probeFor(const Color& c) {
    return luminance(c) > 0.18 ? Color::black() : Color::white(1);
}

// Gives the text a colour far from its own, or for a placeholder hides its field; `held` says
// whether that is still so (a cell's layout may set its colours again while it is drawn), `undo`
// puts it back. What changes on screen meanwhile is what of the text shows.
struct Probe {
    std::function<bool()> held;
    std::function<void()> undo;
};

Probe probe(View& v) {
    if (auto* label = dynamic_cast<Label*>(&v)) {
        const Color color = label->textColor();
        const auto highlighted = label->highlightedTextColor();
        const Color probeColor = probeFor(color);
        label->setTextColor(probeColor);
        if (highlighted) label->setHighlightedTextColor(probeFor(*highlighted));
        return {[label, probeColor] { return label->textColor() == probeColor; },
                [label, color, highlighted] {
                    label->setTextColor(color);
                    label->setHighlightedTextColor(highlighted);
                }};
    }
    if (auto* field = dynamic_cast<TextField*>(&v); field && !field->text().empty()) {
        const Color color = field->textColor();
        const Color probeColor = probeFor(color);
        field->setTextColor(probeColor);
        return {[field, probeColor] { return field->textColor() == probeColor; },
                [field, color] { field->setTextColor(color); }};
    }
    if (auto* textView = dynamic_cast<TextView*>(&v)) {
        const Color color = textView->textColor();
        const Color probeColor = probeFor(color);
        textView->setTextColor(probeColor);
        return {[textView, probeColor] { return textView->textColor() == probeColor; },
                [textView, color] { textView->setTextColor(color); }};
    }
    v.setHidden(true);
    return {[&v] { return v.isHidden(); }, [&v] { v.setHidden(false); }};
}

// The box of the text's pixels that the screen shows, within its text box; empty when nothing
// of it shows (under a pop-over that draws its own background). A text box out of the window
// is left as it is: there is no picture there to read; so is one whose probe did not hold.
Rect shownInk(Window& window, Text& t) {
    const Rect part = t.ink.integral().intersection(window.bounds());
    if (part.isEmpty()) return t.ink;
    const auto before = renderPart(window, part);
    const auto p = probe(*t.view);
    const auto after = renderPart(window, part);
    const bool held = p.held();
    p.undo();
    if (!held) return t.ink;
    constexpr double kChanged = 0.15;
    double minX = part.maxX(), minY = part.maxY(), maxX = part.minX(), maxY = part.minY();
    for (double y = part.minY() + 0.5; y < part.maxY(); y += 1) {
        for (double x = part.minX() + 0.5; x < part.maxX(); x += 1) {
            const Point p{x - part.x(), y - part.y()};
            const Color a = before->colorAt(p), b = after->colorAt(p);
            if (std::max({std::abs(a.red - b.red), std::abs(a.green - b.green),
                          std::abs(a.blue - b.blue)}) <= kChanged)
                continue;
            minX = std::min(minX, x - 0.5);
            minY = std::min(minY, y - 0.5);
            maxX = std::max(maxX, x + 0.5);
            maxY = std::max(maxY, y + 0.5);
        }
    }
    if (maxX <= minX || maxY <= minY) return {};
    return Rect{minX, minY, maxX - minX, maxY - minY}.intersection(t.ink);
}

void markCovered(Walk& w) {
    for (auto& t : w.texts) {
        for (const auto& c : w.covers) {
            if (c.order > t.order && containsRect(c.rect, t.ink)) {
                t.covered = true;
                break;
            }
        }
        if (t.covered) continue;
        const Rect ink = shownInk(*w.window, t);
        if (ink.isEmpty())
            t.covered = true;
        else
            t.ink = ink;
    }
}

std::string nameOf(const Text& t) {
    std::string s = t.owner->className();
    if (!t.owner->identifier().empty()) s += " #" + t.owner->identifier();
    return s + " \"" + t.text + "\"";
}

void findOverlaps(Walk& w) {
    for (size_t i = 0; i < w.texts.size(); ++i) {
        const Text& a = w.texts[i];
        if (a.covered) continue;
        for (size_t j = i + 1; j < w.texts.size(); ++j) {
            const Text& b = w.texts[j];
            if (b.covered) continue;
            const Rect both = a.ink.intersection(b.ink);
            if (both.width() <= kOverlapSlack || both.height() <= kOverlapSlack) continue;
            std::ostringstream os;
            os << "its text meets that of " << nameOf(a) << " at "
               << inWindow(*a.owner, a.owner->bounds()) << " over " << both.size.width << "x"
               << both.size.height << " pt";
            add(w, b, AuditKind::Overlap, os.str());
        }
    }
}

void findLowContrast(Walk& w, const Bitmap& picture) {
    const double finest = 1 / picture.scale();
    for (const Text& t : w.texts) {
        if (t.covered || !t.readsContrast) continue;
        const double alpha = t.color.alpha * t.alpha;
        // A text drawn clear is hidden on purpose.
        if (alpha <= kHiddenAlpha || t.color.pattern) continue;
        // Read where the picture has pixels: a text out of the window is its own finding.
        const Rect inPicture = t.ink.intersection(w.window->bounds());
        const Rect around =
            t.ink.insetBy(-kRing, -kRing).intersection(t.seen).intersection(w.window->bounds());
        std::vector<Color> samples;
        forSamples(around.isEmpty() ? inPicture : around, finest,
                   [&](Point p) { samples.push_back(picture.colorAt(p)); });
        if (samples.empty()) continue;
        ColourCount all;
        for (const Color& c : samples) all.add(c);
        // Bold glyphs can fill most of a tight box: the background is the commonest colour of
        // what is not the glyphs' own; where everything is (white on white), it is that.
        const Color guess = over(t.color, std::min(1.0, alpha), all.commonest());
        ColourCount rest;
        for (const Color& c : samples) {
            if (!near(c, guess)) rest.add(c);
        }
        // A striped background is read against each of its stripes, the worst counting.
        const auto backs = rest.total() > 0 ? rest.major(kMajorShare) : all.major(kMajorShare);
        Color back = backs.front();
        Color front = over(t.color, std::min(1.0, alpha), back);
        double ratio = contrast(front, back);
        for (const Color& b : backs) {
            const Color f = over(t.color, std::min(1.0, alpha), b);
            if (contrast(f, b) < ratio) {
                back = b;
                front = f;
                ratio = contrast(f, b);
            }
        }
        const double needed = t.large ? kMinimumLargeContrast : kMinimumContrast;
        if (ratio >= needed) continue;
        std::ostringstream os;
        os << std::round(ratio * 100) / 100 << ":1, " << hexOf(front) << " on " << hexOf(back)
           << " (needs " << needed << ":1)";
        add(w, t, AuditKind::LowContrast, os.str());
    }
}

// The share of the image, drawn into `where` of the button, that is ink under the title's box.
double imageInkUnder(const Image& image, const Rect& where, const Rect& title, Size buttonSize) {
    const Rect under = where.intersection(title);
    if (under.isEmpty() || buttonSize.width <= 0 || buttonSize.height <= 0) return 0;
    Bitmap alone(buttonSize, 1);
    {
        Graphics g(alone);
        g.drawImage(image, where);
    }
    ColourCount count;
    std::vector<Color> samples;
    forSamples(under, 1, [&](Point p) {
        const Color c = alone.colorAt(p);
        count.add(c);
        samples.push_back(c);
    });
    if (samples.empty()) return 0;
    const Color plain = count.commonest();
    int ink = 0;
    for (const Color& c : samples) {
        if (plain.alpha < 0.5 ? c.alpha >= 0.5
                              : c.alpha >= 0.5 && contrast(c, plain) >= kImageInkContrast)
            ++ink;
    }
    return static_cast<double>(ink) / samples.size();
}

void findTitlesOverImages(Walk& w) {
    for (const Text& t : w.texts) {
        auto* button = dynamic_cast<const Button*>(t.owner);
        if (!button || t.covered || t.owner == t.view) continue;
        const Rect title = button->convertRect_fromView(t.ink, nullptr);
        const Size size = button->bounds().size;
        struct Under {
            std::shared_ptr<Image> image;
            Rect where;
            const char* what;
        };
        const Under unders[] = {
            {button->currentBackgroundImage(), button->bounds(), "background image"},
            {button->currentImage(), button->imageView()->frame(), "image"},
        };
        for (const auto& u : unders) {
            if (!u.image) continue;
            const double share = imageInkUnder(*u.image, u.where, title, size);
            if (share <= kImageInkShare) continue;
            add(w, t, AuditKind::TitleOverTextImage,
                std::string("drawn over its ") + u.what + ", " + pt(share * 100) +
                    "% of it under the title is marks of its own");
            break;
        }
    }
}

}  // namespace

const char* auditKindName(AuditKind kind) {
    switch (kind) {
        case AuditKind::Cut:
            return "cut";
        case AuditKind::Shrunk:
            return "shrunk";
        case AuditKind::Overlap:
            return "overlap";
        case AuditKind::Clipped:
            return "clipped";
        case AuditKind::OffWindow:
            return "off-window";
        case AuditKind::LowContrast:
            return "low-contrast";
        case AuditKind::TitleOverTextImage:
            return "title-over-text-image";
        case AuditKind::FieldNotCentred:
            return "field-not-centred";
    }
    return "?";
}

std::string AuditFinding::line() const {
    std::ostringstream os;
    os << "[" << screen << "] " << auditKindName(kind) << ": " << className;
    if (!identifier.empty()) os << " #" << identifier;
    os << " \"" << text << "\" frame=" << frame << ": " << detail;
    return os.str();
}

std::vector<AuditFinding> auditScreen(Window& window, const std::string& screen) {
    auto picture = window.picture();  // lays the window out too
    Walk w;
    w.window = &window;
    w.screen = screen;
    visit(w, window, Context{});
    markCovered(w);
    // A covered text's own measure found nothing a user sees.
    std::vector<AuditFinding> measured;
    for (auto& t : w.texts) {
        if (t.covered) continue;
        for (auto& f : t.own) measured.push_back(std::move(f));
    }
    findOverlaps(w);
    if (picture) findLowContrast(w, *picture);
    findTitlesOverImages(w);
    measured.insert(measured.end(), w.findings.begin(), w.findings.end());
    return measured;
}

std::string auditReport(const std::vector<AuditFinding>& findings) {
    std::string out;
    for (const auto& f : findings) out += f.line() + "\n";
    return out;
}

}  // namespace pf
