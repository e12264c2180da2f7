/*
 * Turns requested font names into font values through a fixed table of names, families and
 * weights. The system fonts take the same path as named ones, and an unknown name ends at the
 * system entry. Measurements are left to the text layout, which is handed the whole font.
 */
#include "platform/gfx/Font.h"

#include <strings.h>

#include "platform/gfx/TextLayout.h"

namespace pf {
namespace {

constexpr const char* kSystemFamily = "WenQuanYi Micro Hei";
constexpr const char* kSansFamily = "DejaVu Sans";
constexpr const char* kMonoFamily = "DejaVu Sans Mono";
constexpr const char* kSystemName = "System";
constexpr const char* kBoldSystemName = "System-Bold";

struct NamedFont {
    const char* name;
    const char* family;
    bool bold;
};
// The names the pages ask for and what draws them. The Latin faces fall back to the system
// family for Chinese.
constexpr NamedFont kNamedFonts[] = {
    {kSystemName, kSystemFamily, false},
    {kBoldSystemName, kSystemFamily, true},
    {"STHeitiSC-Medium", kSystemFamily, false},
    {"STHeitiSC-Light", kSystemFamily, false},
    {"Helvetica", kSansFamily, false},
    {"Helvetica-Bold", kSansFamily, true},
    {"Arial", kSansFamily, false},
    {"ArialMT", kSansFamily, false},
    {"Arial-BoldMT", kSansFamily, true},
    {"Verdana", kSansFamily, false},
    {"Verdana-Bold", kSansFamily, true},
    {"Courier", kMonoFamily, false},
    {"Courier-Bold", kMonoFamily, true},
};

const NamedFont* find(const std::string& name) {
    // An exact match anywhere in the table wins before case is ignored in the second pass.
    for (const NamedFont& f : kNamedFonts) {
        if (name == f.name) return &f;
    }
    for (const NamedFont& f : kNamedFonts) {
        if (::strcasecmp(name.c_str(), f.name) == 0) return &f;
    }
    return nullptr;
}

}  // namespace

Font Font::systemFontOfSize(double size) {
    return fontWithName_size(kSystemName, size);
}

Font Font::boldSystemFontOfSize(double size) {
    return fontWithName_size(kBoldSystemName, size);
}

Font Font::fontWithName_size(const std::string& name, double size) {
    const NamedFont* named = find(name);
    // The system name is itself in the table, so named is not null after this.
    if (!named) named = find(kSystemName);
    Font f;
    // Takes the table's spelling: asking for "helvetica" gives a font named "Helvetica", and an
    // unknown name reports "System".
    f.name_ = named->name;
    f.family_ = named->family;
    f.bold_ = named->bold;
    f.size_ = size;
    return f;
}

Font Font::withSize(double size) const {
    // Copying keeps name, family and weight without another lookup.
    Font f = *this;
    f.size_ = size;
    return f;
}

double Font::lineHeight() const {
    return textlayout::metrics(*this).lineHeight;
}

double Font::ascender() const {
    return textlayout::metrics(*this).ascender;
}

}  // namespace pf
