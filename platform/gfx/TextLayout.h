#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Graphics.h"

// Text layout behind Graphics and textmetrics: one process-wide font setup (only the font files
// listed below, fixed font options and resolution), so that a text measures the same everywhere,
// and a bounded cache of laid-out texts. Any thread; Pango is used under one lock.
namespace pf::textlayout {

enum class Kind {
    Line,          // one line, unconstrained
    LineForWidth,  // one line, cut to width by the mode
    Box,           // wrapped to width (<= 0: no limit), at most height (<= 0: no limit)
};

struct Request {
    std::string_view text;
    const Font& font;
    Kind kind = Kind::Line;
    double width = 0;
    double height = 0;
    LineBreakMode mode = LineBreakMode::Clip;
    TextAlignment alignment = TextAlignment::Left;
};

// Lays the text out (or finds it in the cache) and returns the size it covers; an empty text
// covers nothing. With a cairo_t*, also draws it there in the current source, its top left at p.
Size layOut(const Request& request, void* cairoContext = nullptr, Point p = {});

// The lines a box of that width (no height limit) wraps the text into, each line's text as laid
// out (a paragraph's line end left out), for checking where lines break.
std::vector<std::string> wrappedLines(std::string_view text, const Font& font, double width,
                                      LineBreakMode mode);

// The largest size, down from font's in steps of 0.5 and not below minFontSize, at which one
// line of text fits width.
double fittingFontSize(std::string_view text, const Font& font, double width, double minFontSize);

struct FontMetrics {
    double lineHeight = 0;
    double ascender = 0;
};
FontMetrics metrics(const Font& font);

// The family of the face that draws the first character of text (the check that fonts resolve
// to the files below and to nothing else).
std::string resolvedFamily(const Font& font, std::string_view text);

// Makes the font setup on a thread of its own and loads the faces of a Chinese and a Latin text,
// so that the first text laid out finds them ready instead of waiting while the fonts are read.
// Once, early in a process that draws text; any later call does nothing.
void prepareInBackground();

// The font files loaded into the private font setup.
std::vector<std::string> fontFiles();

struct CacheStatistics {
    size_t entries = 0;
    size_t capacity = 0;
    size_t hits = 0;
    size_t misses = 0;
    // Of the misses, the lines of figures alone put together from their characters' glyphs.
    size_t figureLines = 0;
};
CacheStatistics cacheStatistics();
// Drops every cached layout (on a memory warning; tests start from a known cache).
void clearCache();

// A line of figures alone (digits, sign, point, percent, comma) in one face is put together from
// each character's glyph as that face shapes it alone, where every pair of neighbours shapes the
// same side by side: the same glyphs at the same positions as the text engine gives, without
// shaping each new price. On by default; a test turns it off to compare the pictures.
void setFigureLinesEnabled(bool enabled);

}  // namespace pf::textlayout
