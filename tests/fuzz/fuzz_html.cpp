// Sanitises arbitrary bytes as markup. The result must be a fixed point of the sanitiser, and read
// as plain markup it may hold only the kept elements, each with kept attributes in double quotes,
// every element closed in order, no script address and no style that loads or runs anything.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Html.h"

namespace {

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (n == name) return true;
    return false;
}

bool kept(std::string_view name) {
    return oneOf(name, {"b",     "i",     "u",    "s",    "strong", "em",   "small",  "big",
                        "sub",   "sup",   "font", "span", "p",      "nobr", "table",  "thead",
                        "tbody", "tfoot", "tr",   "td",   "th",     "div",  "center", "pre"});
}

bool isVoid(std::string_view name) {
    return name == "br" || name == "hr";
}

bool keptAttribute(std::string_view name) {
    return oneOf(
        name, {"color", "bgcolor", "size", "face", "align", "valign", "width", "height", "border",
               "nowrap", "cellpadding", "cellspacing", "colspan", "rowspan", "style"});
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Checks the sanitiser's own output, which has a strict shape: "<name( attr=\"value\")*>",
// "</name>", text without "<" and ">", and values without '"', "<" and ">".
void check(std::string_view out) {
    std::vector<std::string> open;
    size_t i = 0;
    while (i < out.size()) {
        const char c = out[i];
        if (c == '>' || c == '\0') std::abort();
        if (c != '<') {
            ++i;
            continue;
        }
        const auto close = out.find('>', i);
        if (close == std::string_view::npos) std::abort();
        std::string_view tag = out.substr(i + 1, close - i - 1);
        i = close + 1;
        if (!tag.empty() && tag[0] == '/') {
            const std::string name(tag.substr(1));
            if (open.empty() || open.back() != name) std::abort();
            open.pop_back();
            continue;
        }
        const auto space = tag.find(' ');
        const std::string name(tag.substr(0, space));
        if (!kept(name) && !isVoid(name)) std::abort();
        if (!isVoid(name)) open.push_back(name);
        std::string_view rest = space == std::string_view::npos ? "" : tag.substr(space);
        while (!rest.empty()) {
            if (rest[0] != ' ') std::abort();
            const auto eq = rest.find("=\"");
            if (eq == std::string_view::npos) std::abort();
            if (!keptAttribute(rest.substr(1, eq - 1))) std::abort();
            const auto end = rest.find('"', eq + 2);
            if (end == std::string_view::npos) std::abort();
            const std::string attribute(rest.substr(1, eq - 1));
            const std::string value = lower(rest.substr(eq + 2, end - eq - 2));
            if (value.find('<') != std::string::npos) std::abort();
            for (const char* bad : {"javascript:", "vbscript:", "data:"})
                if (value.find(bad) != std::string::npos) std::abort();
            if (attribute == "style" && (value.find("url(") != std::string::npos ||
                                         value.find("expression") != std::string::npos))
                std::abort();
            rest = rest.substr(end + 1);
        }
    }
    if (!open.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::string out = pf::html::sanitize(in);
    check(out);
    if (pf::html::sanitize(out) != out) std::abort();
    return 0;
}
