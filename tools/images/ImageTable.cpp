/*
 * Turns two texts into data for drawing images: a style sheet into a palette of named colours, and
 * a tab-separated table into checked image rows. readStyleSheet comes first, because the colour
 * and background fields of a table row may name palette entries, which parseColor looks up.
 * readTable cuts the text into lines and fields and hands each set of fields to readRow, which
 * checks them from left to right against the limits of the row's kind. Both readers stop at the
 * first problem and report it as path:line: message; on success they leave error untouched.
 */
#include "tools/images/ImageTable.h"

#include <array>
#include <cctype>
#include <charconv>
#include <set>

namespace zkimages {
namespace {

// The limits readRow applies to a kind. needsBackground and needsContent are demands only: a false
// does not forbid the field, and maxColors is an upper bound.
struct KindInfo {
    Kind kind;
    const char* name;
    bool needsBackground;  // the kind fills a shape with the background
    bool needsContent;     // the kind draws a glyph or a text and means nothing without one
    size_t maxColors;
};
// Read both ways: readRow finds an entry by its word, infoOf by its Kind. The words also make up
// the list in the unknown-kind message, so a new entry shows up there by itself.
constexpr KindInfo kKinds[] = {
    {Kind::Icon, "icon", false, true, 1},         {Kind::Caption, "caption", false, true, 1},
    {Kind::Bar, "bar", true, false, 1},           {Kind::Line, "line", false, false, 2},
    {Kind::Button, "button", true, false, 1},     {Kind::BackButton, "backbutton", true, false, 1},
    {Kind::Field, "field", true, false, 1},       {Kind::Panel, "panel", true, false, 1},
    {Kind::Sheet, "sheet", true, false, 1},       {Kind::Key, "key", true, false, 1},
    {Kind::TabPanel, "tabpanel", true, false, 1}, {Kind::Handle, "handle", true, false, 1},
    {Kind::Check, "check", true, false, 1},       {Kind::Badge, "badge", true, false, 1},
    {Kind::Dot, "dot", false, false, 1},          {Kind::Logo, "logo", true, true, 1},
    {Kind::Splash, "splash", true, false, 3},     {Kind::Highlight, "highlight", true, false, 1},
};

// A kind without an entry gets the first one, icon, so a new Kind needs its own line in kKinds to
// be named properly.
const KindInfo& infoOf(Kind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

// The state words for kinds other than tabpanel, whose state field holds a tab number instead.
constexpr std::array<std::pair<const char*, State>, 4> kStates{{
    {"normal", State::Normal},
    {"highlighted", State::Highlighted},
    {"selected", State::Selected},
    {"disabled", State::Disabled},
}};

constexpr int kMaxPoints = 2048;
constexpr int kTabCount = 4;
// Must agree with kFieldNames and with the indices f[0] to f[7] in readRow, which reads them
// without checking the count again.
constexpr size_t kFieldCount = 8;
constexpr const char* kFieldNames = "name, kind, size, glyph, colours, background, state, caps";

// The result is a view into the same characters, so it lives no longer than the text passed in.
// The casts matter because isspace is undefined for negative char values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Keeps empty parts and returns at least one part, even for an empty text: "a,,b" gives "a", ""
// and "b". The separator must not be empty, or start would never advance. The parts are views into
// text.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + separator.size();
    }
}

// Accepts a number only if it fills the whole text: "12" passes, while "12x", " 12", "+12" and
// values too large for int give none. A minus sign is accepted, so callers check the range
// themselves.
std::optional<int> integer(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<pf::Color> hexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 1, so the seven-character form comes out opaque.
    double parts[4] = {0, 0, 0, 1};
    for (size_t i = 1, part = 0; i < text.size(); i += 2, ++part) {
        int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Two digits make one channel from 0 to 1: in "#FF800080" the pair 80 is 8 * 16 + 0 = 128,
        // and 128 / 255 is about 0.502, for green and for alpha.
        parts[part] = (high * 16 + low) / 255.0;
    }
    return pf::Color::rgba(parts[0], parts[1], parts[2], parts[3]);
}

// "a button", "an icon".
std::string withArticle(const char* name) {
    return std::string(std::string_view("aeiou").find(name[0]) != std::string_view::npos ? "an "
                                                                                         : "a ") +
           name;
}

// The first character must be a letter or digit, so "-a" and "_a" fail. A dot or "@" fails
// anywhere, which is what keeps "a.png" and "a@2x" out.
bool isNamePart(std::string_view part) {
    if (part.empty() || !std::isalnum(static_cast<unsigned char>(part.front()))) return false;
    for (char c : part)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// A bundle-relative name: one optional folder, no extension, no scale suffix.
bool isImageName(std::string_view name) {
    // split keeps empty parts and isNamePart refuses them, so "/home", "tabs/" and an empty name
    // all fail, while "tabs/home" passes.
    auto parts = split(name, "/");
    if (parts.size() > 2) return false;
    for (auto part : parts)
        if (!isNamePart(part)) return false;
    return true;
}

// Checks the form only; whether the font has the glyph is asked later through glyphKnown. Sizes 6
// to 8 mean four to six hex digits after "U+".
bool isGlyphName(std::string_view name) {
    if (name.starts_with("U+")) {
        if (name.size() < 6 || name.size() > 8) return false;
        for (char c : name.substr(2))
            if (hexDigit(c) < 0) return false;
        return true;
    }
    if (name.empty()) return false;
    for (char c : name)
        if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

// Reads one row's fields into row; an empty text, or what is wrong with the row.
std::string readRow(const std::vector<std::string_view>& f, const Palette& palette,
                    const GlyphCheck& glyphKnown, ImageRow& row) {
    // Name.
    if (!isImageName(f[0])) {
        return "the name \"" + std::string(f[0]) +
               "\" is not a bundle name (letters, digits, \"_\" and \"-\", one optional folder, "
               "no \".png\")";
    }
    row.name = f[0];

    // Kind.
    const KindInfo* kind = nullptr;
    // The match is exact, including case. The pointer stays valid for the rest of the function
    // because kKinds is static.
    for (const KindInfo& k : kKinds)
        if (f[1] == k.name) kind = &k;
    if (!kind) {
        std::string names;
        for (const KindInfo& k : kKinds) names += std::string(names.empty() ? "" : ", ") + k.name;
        return "the kind \"" + std::string(f[1]) + "\" is none of " + names;
    }
    row.kind = kind->kind;

    // Size.
    auto wh = split(f[2], "x");
    // "24x32" splits into two parts; "24" or "24x32x2" does not, and both numbers then stay empty
    // and fail the check below.
    auto w = wh.size() == 2 ? integer(wh[0]) : std::nullopt;
    auto h = wh.size() == 2 ? integer(wh[1]) : std::nullopt;
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxPoints || *h > kMaxPoints) {
        return "the size \"" + std::string(f[2]) + "\" is not WIDTHxHEIGHT in whole points (1 to " +
               std::to_string(kMaxPoints) + ")";
    }
    row.size = {static_cast<double>(*w), static_cast<double>(*h)};

    // Glyph and text: "-", a glyph name, a quoted text, or a glyph name and a quoted text.
    std::string_view content = f[3];
    if (content != "-") {
        // For search "Find" the quote is at 7, the glyph becomes search and the rest is the quoted
        // text. Without a quote, substr(0, npos) takes the whole field as the glyph.
        size_t quote = content.find('"');
        std::string_view glyph = trim(content.substr(0, quote));
        if (quote != std::string_view::npos) {
            std::string_view quoted = content.substr(quote);
            // The size test comes first so that size() - 2 cannot wrap around on a lone quote.
            // Three characters are the least that hold a text, and nothing may follow the closing
            // quote, not even a blank.
            if (quoted.size() < 3 || quoted.back() != '"' ||
                quoted.substr(1, quoted.size() - 2).find('"') != std::string_view::npos) {
                return "the text " + std::string(quoted) +
                       " is not one non-empty text in double quotes";
            }
            row.text = quoted.substr(1, quoted.size() - 2);
        }
        if (!glyph.empty()) {
            if (!isGlyphName(glyph)) {
                return "the glyph \"" + std::string(glyph) +
                       "\" is not an icon name (a-z, 0-9, \"_\") or a code point U+XXXX";
            }
            row.glyph = glyph;
            // An empty glyphKnown skips the font lookup, so a table can be read with the form of
            // glyph names checked alone.
            if (glyphKnown && !glyphKnown(row.glyph)) {
                return "the icon font has no glyph \"" + row.glyph + "\"";
            }
        }
    }
    if (kind->needsContent && row.glyph.empty() && row.text.empty()) {
        return withArticle(kind->name) + " needs a glyph or a text";
    }
    // needsContent is met by either a glyph or a text; a logo needs both, hence this extra check.
    if (row.kind == Kind::Logo && (row.glyph.empty() || row.text.empty())) {
        return "a logo needs a glyph and a text";
    }

    // Colours.
    for (std::string_view part : split(f[4], ",")) {
        auto color = parseColor(trim(part), palette);
        if (!color) {
            return "the colour \"" + std::string(trim(part)) +
                   "\" is neither #RRGGBB, #RRGGBBAA nor a colour of the style sheet (block.key)";
        }
        row.colors.push_back(*color);
    }
    if (row.colors.size() > kind->maxColors) {
        return withArticle(kind->name) + " takes at most " + std::to_string(kind->maxColors) +
               " colour" + (kind->maxColors > 1 ? "s" : "");
    }
    // The table can only state a maximum, so the exact count for a splash is enforced here.
    if (row.kind == Kind::Splash && row.colors.size() != 3) {
        return "a splash takes three colours: its text, rise and fall";
    }

    // Background: "-", a colour, or gradient stops from the top ("a..b").
    if (f[5] != "-") {
        // A single dot belongs to a palette name and two dots separate stops:
        // "bar.top..bar.bottom" gives bar.top and bar.bottom, stored in that order. A plain colour
        // gives one stop.
        for (std::string_view part : split(f[5], "..")) {
            auto color = parseColor(trim(part), palette);
            if (!color) {
                return "the background \"" + std::string(f[5]) +
                       "\" is not \"-\", a colour or colours joined by \"..\"";
            }
            row.background.push_back(*color);
        }
    }
    if (kind->needsBackground && row.background.empty()) {
        return withArticle(kind->name) + " needs a background";
    }
    // Together with needsBackground this leaves icon as the one kind whose background is optional.
    if ((row.kind == Kind::Line || row.kind == Kind::Dot || row.kind == Kind::Caption) &&
        !row.background.empty()) {
        return withArticle(kind->name) + " has no background (\"-\")";
    }

    // State.
    std::string_view state = f[6];
    bool known = false;
    if (row.kind == Kind::TabPanel) {
        // "tab2" gives 2; "tab" alone leaves an empty number and fails. The test for negative
        // values is needed because integer would read "tab-1" as -1.
        auto tab = state.starts_with("tab") ? integer(state.substr(3)) : std::nullopt;
        if (!tab || *tab < 0 || *tab >= kTabCount) {
            return "the state of a tabpanel is its raised tab, tab0 to tab" +
                   std::to_string(kTabCount - 1) + ", not \"" + std::string(state) + "\"";
        }
        row.tab = *tab;
        known = true;
    }
    for (const auto& [name, value] : kStates) {
        if (state == name && row.kind != Kind::TabPanel) {
            row.state = value;
            known = true;
        }
    }
    if (!known) {
        return "the state \"" + std::string(state) +
               "\" is none of normal, highlighted, selected, disabled";
    }

    // Caps: "-" or top,left,bottom,right in points, leaving a middle to stretch.
    if (f[7] != "-") {
        // In a row of 40x30, "10,12,10,12" leaves 30 - 20 = 10 points of height and 40 - 24 = 16
        // of width to stretch.
        auto parts = split(f[7], ",");
        std::optional<int> v[4];
        // The bound of 4 protects v when there are more parts; the count check that follows then
        // refuses the row.
        for (size_t i = 0; i < parts.size() && i < 4; ++i) v[i] = integer(trim(parts[i]));
        if (parts.size() != 4 || !v[0] || !v[1] || !v[2] || !v[3] || *v[0] < 0 || *v[1] < 0 ||
            *v[2] < 0 || *v[3] < 0) {
            return "the caps \"" + std::string(f[7]) +
                   "\" are not \"-\" or top,left,bottom,right in whole points";
        }
        if (*v[0] + *v[2] >= *h || *v[1] + *v[3] >= *w) {
            return "the caps \"" + std::string(f[7]) + "\" leave nothing to stretch in " +
                   std::to_string(*w) + "x" + std::to_string(*h);
        }
        row.caps = {static_cast<double>(*v[0]), static_cast<double>(*v[1]),
                    static_cast<double>(*v[2]), static_cast<double>(*v[3])};
        row.stretchable = true;
    }
    // An empty text tells readTable that the row is good.
    return {};
}

}  // namespace

// Gives the same word that the table's kind field uses.
std::string kindName(Kind kind) {
    return infoOf(kind).name;
}

// A text starting with "#" is never looked up in the palette, so a malformed hex colour fails at
// once. Anything else must match a "block.key" name exactly.
std::optional<pf::Color> parseColor(std::string_view text, const Palette& palette) {
    if (text.starts_with("#")) return hexColor(text);
    auto found = palette.find(std::string(text));
    if (found == palette.end()) return std::nullopt;
    return found->second;
}

// Blanks out the comments, then walks the blocks with at as the position after the last closed
// one. The palette is returned only when the whole sheet has been read without a problem.
std::optional<Palette> readStyleSheet(std::string_view path, std::string_view sheet,
                                      std::string& error) {
    // Comments become blanks, so that offsets keep their lines.
    std::string stripped(sheet);
    // The search can resume at the same offset because the comment there has just been blanked.
    for (size_t open = stripped.find("/*"); open != std::string::npos;
         open = stripped.find("/*", open)) {
        size_t close = stripped.find("*/", open + 2);
        size_t end = close == std::string::npos ? stripped.size() : close + 2;
        for (size_t i = open; i < end; ++i)
            if (stripped[i] != '\n') stripped[i] = ' ';
    }
    // Views taken from here on point into stripped, so palette keys are built as strings of their
    // own.
    std::string_view text = stripped;
    Palette palette;
    size_t at = 0;
    auto lineOf = [&](size_t offset) {
        size_t line = 1;
        for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
        return std::to_string(line);
    };
    auto fail = [&](size_t offset, const std::string& what) -> std::optional<Palette> {
        error = std::string(path) + ":" + lineOf(offset) + ": " + what;
        return std::nullopt;
    };
    while (true) {
        size_t open = text.find('{', at);
        std::string_view block = trim(
            text.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
        // No further brace means the end: only blanks may remain.
        if (open == std::string_view::npos) {
            if (!block.empty()) return fail(at, "text outside a block");
            return palette;
        }
        if (block.empty()) return fail(open, "a block without a name");
        // The first closing brace ends the block, so blocks do not nest.
        size_t close = text.find('}', open);
        if (close == std::string_view::npos) return fail(open, "the block is not closed");
        for (std::string_view entry : split(text.substr(open + 1, close - open - 1), ";")) {
            entry = trim(entry);
            // The piece after a trailing ";" is empty and is passed over.
            if (entry.empty()) continue;
            size_t colon = entry.find(':');
            if (colon == std::string_view::npos) return fail(open, "an entry without \":\"");
            auto color = hexColor(trim(entry.substr(colon + 1)));
            // Entries whose value is not a hex colour are skipped without an error, including ones
            // that name another entry. A repeated block and key replaces the earlier colour.
            if (color) {
                palette[std::string(block) + "." + std::string(trim(entry.substr(0, colon)))] =
                    *color;
            }
        }
        at = close + 1;
    }
}

// All or nothing: rows is emptied at the start and again on failure, so a caller never sees part
// of a table.
bool readTable(std::string_view path, std::string_view text, const Palette& palette,
               const GlyphCheck& glyphKnown, std::vector<ImageRow>& rows, std::string& error) {
    rows.clear();
    std::set<std::string> names;
    int lineNo = 0;
    for (std::string_view line : split(text, "\n")) {
        // Counted before blank and comment lines are skipped, so that reported numbers match the
        // text.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The blank test comes first, so line.front() has a character to read. A "#" marks a
        // comment only in the first column.
        if (trim(line).empty() || line.front() == '#') continue;
        auto where = [&] { return std::string(path) + ":" + std::to_string(lineNo) + ": "; };
        // Tabs separate the fields; runs of them line the columns up.
        std::vector<std::string_view> fields;
        // Dropping empty pieces means a field with nothing to say must be written as "-"; left
        // out, it makes the count fall short.
        for (std::string_view field : split(line, "\t")) {
            if (!field.empty()) fields.push_back(field);
        }
        if (fields.size() != kFieldCount) {
            error = where() + "expected " + std::to_string(kFieldCount) +
                    " tab-separated fields (" + kFieldNames + "), found " +
                    std::to_string(fields.size());
            rows.clear();
            return false;
        }
        // A fresh row for each line, since readRow appends to colors and background and leaves
        // fields such as caps alone when the text has "-".
        ImageRow row;
        row.line = lineNo;
        std::string problem = readRow(fields, palette, glyphKnown, row);
        // The name is recorded only once the row itself is good; insert reports false when an
        // earlier row already holds it.
        if (problem.empty() && !names.insert(row.name).second) {
            problem = "the name \"" + row.name + "\" is listed twice";
        }
        if (!problem.empty()) {
            error = where() + problem;
            rows.clear();
            return false;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace zkimages
