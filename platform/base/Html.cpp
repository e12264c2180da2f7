#include "platform/base/Html.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/base/Text.h"

namespace pf::html {

namespace {

void appendCodePoint(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    text::appendUtf8(out, static_cast<char32_t>(cp));
}

// The named entities the servers' pages use.
struct NamedEntity {
    const char* name;
    unsigned long codePoint;
};
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
    {"apos", '\''},     {"nbsp", ' '},     {"copy", 0xA9},    {"reg", 0xAE},
    {"yen", 0xA5},      {"middot", 0xB7},  {"mdash", 0x2014}, {"ndash", 0x2013},
    {"hellip", 0x2026}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"times", 0xD7},
};

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAsciiHex(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// --- What is kept -------------------------------------------------------------------------------

enum class Kind {
    Kept,             // shown with its harmless attributes, closed in order
    Void,             // kept, with no content and no end tag
    GoesWithContent,  // neither it nor anything up to its end tag is shown
    Dropped,          // the tag goes, its content stays as the text around it
};

constexpr const char* kKept[] = {"b",     "i",    "u",     "s",     "strong", "em",
                                 "small", "big",  "sub",   "sup",   "font",   "span",
                                 "p",     "nobr", "table", "thead", "tbody",  "tfoot",
                                 "tr",    "td",   "th",    "div",   "center", "pre"};
constexpr const char* kVoid[] = {"br", "hr"};
// Elements whose content is no text of the page, or is script, style or another document. (An
// embed, a frame, a link or a meta has no content: its tag going is all of it going.)
constexpr const char* kWithContent[] = {
    "script",   "style",    "iframe", "frameset", "object", "applet",    "noscript", "noembed",
    "noframes", "template", "title",  "textarea", "xmp",    "plaintext", "svg",      "math"};

constexpr const char* kAttributes[] = {"color",       "bgcolor",     "size",    "face",    "align",
                                       "valign",      "width",       "height",  "border",  "nowrap",
                                       "cellpadding", "cellspacing", "colspan", "rowspan", "style"};

template <size_t N>
bool oneOf(const char* const (&names)[N], const std::string& name) {
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* n) { return name == n; });
}

Kind kindOf(const std::string& name) {
    if (oneOf(kKept, name)) return Kind::Kept;
    if (oneOf(kVoid, name)) return Kind::Void;
    if (oneOf(kWithContent, name)) return Kind::GoesWithContent;
    return Kind::Dropped;
}

// Deeper nesting than this is no formatting: the extra start tags go.
constexpr size_t kMaxDepth = 64;

// --- Attribute values ---------------------------------------------------------------------------

std::string decodedValue(std::string_view raw) {
    std::string out;
    for (size_t i = 0; i < raw.size();) {
        if (raw[i] == '&') {
            if (size_t used = decodeEntity(raw, i, out)) {
                i += used;
                continue;
            }
        }
        if (raw[i] != '\0') out += raw[i];
        ++i;
    }
    return out;
}

// The value as a browser would compare it: lower case, without blanks and control characters.
std::string squeezed(const std::string& value) {
    std::string out;
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) continue;
        out += static_cast<char>(u < 0x80 ? std::tolower(u) : u);
    }
    return out;
}

bool harmless(const std::string& name, const std::string& value) {
    const std::string s = squeezed(value);
    for (const char* address : {"javascript:", "vbscript:", "livescript:", "data:"}) {
        if (s.find(address) != std::string::npos) return false;
    }
    if (name != "style") return true;
    // A style may load nothing and run nothing; escapes and comments could hide either.
    for (const char* bad :
         {"url(", "expression", "\\", "/*", "@import", "behavior", "binding", "<", ">", "&"}) {
        if (s.find(bad) != std::string::npos) return false;
    }
    return true;
}

// --- Tags ---------------------------------------------------------------------------------------

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes;  // kept ones, values decoded
    size_t end = 0;                                               // just past the ">"
};

// A longer tag is no formatting; the bound keeps a run of "<" that never close from being read
// to the end again and again.
constexpr size_t kMaxTagLength = 512;

// The tag at s[i] == '<'; none when no tag starts there or it never ends.
std::optional<Tag> readTag(std::string_view s, size_t i) {
    s = s.substr(0, std::min(s.size(), i + kMaxTagLength));
    Tag tag;
    size_t p = i + 1;
    if (p < s.size() && s[p] == '/') {
        tag.closing = true;
        ++p;
    }
    if (p >= s.size() || !isAsciiAlpha(s[p])) return std::nullopt;
    const size_t nameStart = p;
    while (p < s.size() && (isAsciiAlpha(s[p]) || isAsciiDigit(s[p]))) ++p;
    tag.name = text::toLower(s.substr(nameStart, p - nameStart));
    // A name runs on to a blank, "/" or ">"; anything else makes it another element.
    if (p < s.size() && !isSpace(s[p]) && s[p] != '/' && s[p] != '>') tag.name += '?';
    while (p < s.size() && !isSpace(s[p]) && s[p] != '/' && s[p] != '>') ++p;
    while (true) {
        while (p < s.size() && (isSpace(s[p]) || s[p] == '/')) ++p;
        if (p >= s.size()) return std::nullopt;
        if (s[p] == '>') {
            tag.end = p + 1;
            return tag;
        }
        const size_t attrStart = p;
        ++p;  // a name may begin with any character, "=" included
        while (p < s.size() && !isSpace(s[p]) && s[p] != '/' && s[p] != '>' && s[p] != '=') ++p;
        std::string name = text::toLower(s.substr(attrStart, p - attrStart));
        while (p < s.size() && isSpace(s[p])) ++p;
        std::string_view raw;
        if (p < s.size() && s[p] == '=') {
            ++p;
            while (p < s.size() && isSpace(s[p])) ++p;
            if (p >= s.size()) return std::nullopt;
            if (s[p] == '"' || s[p] == '\'') {
                const auto close = s.find(s[p], p + 1);
                if (close == std::string_view::npos) return std::nullopt;
                raw = s.substr(p + 1, close - p - 1);
                p = close + 1;
            } else {
                const size_t valueStart = p;
                while (p < s.size() && !isSpace(s[p]) && s[p] != '>') ++p;
                raw = s.substr(valueStart, p - valueStart);
            }
        }
        if (tag.closing || !oneOf(kAttributes, name)) continue;
        // The first of a repeated attribute is the one that counts.
        const bool seen = std::any_of(tag.attributes.begin(), tag.attributes.end(),
                                      [&](const auto& a) { return a.first == name; });
        if (seen) continue;
        std::string value = decodedValue(raw);
        if (harmless(name, value)) tag.attributes.emplace_back(std::move(name), std::move(value));
    }
}

// Escaping can lengthen a value several times over; an attribute that would make the tag longer
// than a tag that is read is left out, so the markup given out reads back as the same markup.
void appendStartTag(std::string& out, const Tag& tag) {
    std::string start = "<" + tag.name;
    for (const auto& [name, value] : tag.attributes) {
        const std::string attribute = " " + name + "=\"" + text::escapeHtml(value) + "\"";
        if (start.size() + attribute.size() + 1 <= kMaxTagLength) start += attribute;
    }
    out += start;
    out += '>';
}

// Where the content of an element that goes with its content ends: just past its end tag, or the
// end of the markup when it has none.
size_t pastEndTag(std::string_view s, size_t from, const std::string& name) {
    for (size_t p = s.find("</", from); p != std::string_view::npos; p = s.find("</", p + 2)) {
        const size_t n = p + 2;
        if (n + name.size() > s.size()) break;
        if (text::toLower(s.substr(n, name.size())) != name) continue;
        const size_t after = n + name.size();
        if (after < s.size() && (isAsciiAlpha(s[after]) || isAsciiDigit(s[after]))) continue;
        const auto close = s.find('>', after);
        return close == std::string_view::npos ? s.size() : close + 1;
    }
    return s.size();
}

// The length of a well-formed entity at s[i] == '&' ("&name;", "&#N;", "&#xH;"), 0 for none.
size_t entityLength(std::string_view s, size_t i) {
    size_t p = i + 1;
    if (p < s.size() && s[p] == '#') {
        ++p;
        const bool hex = p < s.size() && (s[p] == 'x' || s[p] == 'X');
        if (hex) ++p;
        const size_t digits = p;
        while (p < s.size() && p - digits < 8 && (hex ? isAsciiHex(s[p]) : isAsciiDigit(s[p]))) ++p;
        if (p == digits) return 0;
    } else {
        const size_t letters = p;
        if (p >= s.size() || !isAsciiAlpha(s[p])) return 0;
        while (p < s.size() && p - letters < 32 && (isAsciiAlpha(s[p]) || isAsciiDigit(s[p]))) ++p;
    }
    return p < s.size() && s[p] == ';' ? p + 1 - i : 0;
}

}  // namespace

size_t decodeEntity(std::string_view text, size_t i, std::string& out) {
    auto semi = text.find(';', i);
    if (semi == std::string_view::npos || semi - i > 10) return 0;
    std::string_view body = text.substr(i + 1, semi - i - 1);
    if (body.size() >= 2 && body[0] == '#') {
        bool hex = body[1] == 'x' || body[1] == 'X';
        std::string digits(body.substr(hex ? 2 : 1));
        if (digits.empty()) return 0;
        char* end = nullptr;
        unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        if (*end != '\0') return 0;
        appendCodePoint(out, cp);
        return semi - i + 1;
    }
    for (const auto& e : kEntities) {
        if (body == e.name) {
            appendCodePoint(out, e.codePoint);
            return semi - i + 1;
        }
    }
    return 0;
}

std::string sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::vector<std::string> open;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '<') {
            if (s.substr(i, 4) == "<!--") {
                const auto end = s.find("-->", i + 4);
                i = end == std::string_view::npos ? s.size() : end + 3;
                continue;
            }
            if (i + 1 < s.size() && (s[i + 1] == '!' || s[i + 1] == '?')) {
                // A declaration or a processing instruction: nothing to show.
                const auto end = s.find('>', i);
                i = end == std::string_view::npos ? s.size() : end + 1;
                continue;
            }
            auto tag = readTag(s, i);
            if (!tag) {
                out += "&lt;";
                ++i;
                continue;
            }
            i = tag->end;
            switch (kindOf(tag->name)) {
                case Kind::Kept:
                    if (tag->closing) {
                        const auto at = std::find(open.rbegin(), open.rend(), tag->name);
                        if (at == open.rend()) break;
                        // Elements left open inside it end with it.
                        const size_t keep = static_cast<size_t>(open.rend() - at) - 1;
                        while (open.size() > keep) {
                            out += "</" + open.back() + ">";
                            open.pop_back();
                        }
                    } else if (open.size() < kMaxDepth) {
                        appendStartTag(out, *tag);
                        open.push_back(tag->name);
                    }
                    break;
                case Kind::Void:
                    if (!tag->closing) appendStartTag(out, *tag);
                    break;
                case Kind::GoesWithContent:
                    if (!tag->closing) i = pastEndTag(s, i, tag->name);
                    break;
                case Kind::Dropped:
                    break;
            }
            continue;
        }
        if (c == '&') {
            if (const size_t n = entityLength(s, i)) {
                out.append(s.substr(i, n));
                i += n;
            } else {
                out += "&amp;";
                ++i;
            }
            continue;
        }
        if (c == '>') {
            out += "&gt;";
        } else if (c != '\0') {
            out += c;
        }
        ++i;
    }
    while (!open.empty()) {
        out += "</" + open.back() + ">";
        open.pop_back();
    }
    return out;
}

}  // namespace pf::html
