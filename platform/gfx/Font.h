#pragma once

#include <string>

namespace pf {

// A font: a family (mapped to an installed font), a size in points and a weight. Chinese text
// falls back to WenQuanYi Micro Hei. Values; any thread.
class Font {
public:
    static Font systemFontOfSize(double size);
    static Font boldSystemFontOfSize(double size);
    // The named fonts the pages use ("STHeitiSC-Medium", "Helvetica", "Helvetica-Bold", "Verdana",
    // …) map to installed families; an unknown name gives the system font.
    static Font fontWithName_size(const std::string& name, double size);

    const std::string& fontName() const { return name_; }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    Font withSize(double size) const;
    // The installed family this font draws with.
    const std::string& family() const { return family_; }
    // Ascent + descent, and the line height of the layout, in points.
    double lineHeight() const;
    double ascender() const;

    friend bool operator==(const Font& a, const Font& b) {
        return a.family_ == b.family_ && a.size_ == b.size_ && a.bold_ == b.bold_;
    }

private:
    std::string name_;
    std::string family_;
    double size_ = 12;
    bool bold_ = false;
};

}  // namespace pf
