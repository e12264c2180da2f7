#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pf::html {

// Decodes the character entity at text[i] == '&' (a known name, "&#N;" or "&#xH;") into out;
// returns how many bytes it took, 0 when there is none there. Numbers outside Unicode, surrogates
// and NUL give the replacement character.
size_t decodeEntity(std::string_view text, size_t i, std::string& out);

// Markup from outside (a server's text meant as formatting) made safe to show: the formatting
// elements (b, i, u, font, span, p, br, nobr, table rows and cells, div, center, pre, hr and a few
// alike) are kept with their harmless attributes (colour, size, face, alignment, widths, borders,
// spans and a style without url(), expression() or escapes); everything else goes. Scripts,
// styles, frames, objects and embeds go with their content, any other element keeps its text;
// event attributes and script or data addresses go. The result is well formed: every kept
// element is closed in order, and a "<", ">" or "&" that starts no tag or entity is escaped.
// Sanitising the result again gives it back unchanged. Any thread.
std::string sanitize(std::string_view markup);

}  // namespace pf::html
