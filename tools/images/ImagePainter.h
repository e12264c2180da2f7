#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "tools/images/ImageTable.h"

// Draws the rows of the image table through the platform's Graphics: shapes and texts as the
// client draws them, and glyphs of the icon font, which the client's fixed set of text fonts
// leaves out on purpose and which therefore gets a font setup of its own here. One thread.
namespace zkimages {

// Where the icon font's package installs it (found by the build).
std::string defaultIconFontPath();

class IconFont {
public:
    // The font file in a font setup that holds nothing else; none, with a message, when the file
    // cannot be loaded.
    static std::unique_ptr<IconFont> load(const std::string& path, std::string& error);
    ~IconFont();
    IconFont(const IconFont&) = delete;
    IconFont& operator=(const IconFont&) = delete;

    // Whether the name (a ligature such as "search") or code point ("U+E8B6") makes exactly one
    // glyph of the font.
    bool hasGlyph(const std::string& glyph) const;
    // Adds the glyph's outline to the current path, its ink centred on center; em is the font
    // size in points.
    void addGlyphPath(pf::Graphics& g, const std::string& glyph, pf::Point center, double em) const;

private:
    struct Impl;
    explicit IconFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The row drawn at a scale (1 or 2): its size in points, scale times as many pixels.
std::unique_ptr<pf::Bitmap> paint(const ImageRow& row, double scale, const IconFont& font);

// The PNG file of a bitmap; none when it cannot be encoded.
std::optional<std::string> encodePng(const pf::Bitmap& bitmap);

// Every row at 1x and at 2x (pixel for pixel) with its name, kind and size, in table order.
std::unique_ptr<pf::Bitmap> paintGallery(const std::vector<ImageRow>& rows, const IconFont& font);

}  // namespace zkimages
