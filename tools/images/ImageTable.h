#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

// The table the bundle's pictures are drawn from (resources/images.tsv) and the style sheet
// colours it may name. Values; any thread.
namespace zkimages {

// What a row draws; each kind is one drawing of ImagePainter.
enum class Kind {
    Icon,        // a glyph of the icon font (or a text), centred
    Caption,     // a key face: a text or glyph over a key drawn by another image
    Bar,         // a navigation, tool or menu bar's background: a gradient with edge lines
    Line,        // a divider or split line across the image's short side
    Button,      // a rounded button background, with an optional glyph or text
    BackButton,  // a navigation bar's back button, pointed to the left
    Field,       // a text field's background
    Panel,       // an alert or pop-up panel
    Sheet,       // a light page under a title band 44 points high
    Key,         // a keyboard key with its shadow, with an optional glyph or text
    TabPanel,    // the futures keypad's market panel, one of its four tabs raised
    Handle,      // a drag handle: a pill with a grip glyph
    Check,       // a check box
    Badge,       // a round badge under a count
    Dot,         // a small round progress step
    Logo,        // a glyph on a plate beside a text
    Splash,      // the launch picture: a chart behind a logo
    Highlight,   // the background of a chosen menu item
};

enum class State { Normal, Highlighted, Selected, Disabled };

struct ImageRow {
    int line = 0;      // in the table file, for messages
    std::string name;  // bundle-relative, without ".png": "trade/btn1"
    Kind kind = Kind::Icon;
    pf::Size size;                      // in points; the @2x file has twice the pixels
    std::string glyph;                  // icon font ligature name, or "U+E8B6"; empty for none
    std::string text;                   // drawn in the client's own fonts; empty for none
    std::vector<pf::Color> colors;      // foreground colours, at least one
    std::vector<pf::Color> background;  // none, one colour, or gradient stops from the top
    State state = State::Normal;
    int tab = -1;              // TabPanel: the raised tab, 0 to 3
    pf::EdgeInsets caps;       // where the client stretches the image; all 0 when it does not
    bool stretchable = false;  // caps were given
};

// "block.key" -> colour, from the style sheet's "block { key: #RRGGBB[AA]; }" entries.
using Palette = std::map<std::string, pf::Color>;

// The colours of the style sheet; an entry whose value is not a colour is left out. None, with a
// message naming the line, when the text is not a style sheet.
std::optional<Palette> readStyleSheet(std::string_view path, std::string_view text,
                                      std::string& error);

// "#RRGGBB", "#RRGGBBAA" or a style sheet colour "block.key".
std::optional<pf::Color> parseColor(std::string_view text, const Palette& palette);

// Whether the icon font draws a glyph of this name or code point.
using GlyphCheck = std::function<bool(const std::string& glyph)>;

// The rows of the table, or false with a message "path:line: what is wrong" for the first bad
// row (and no rows). Empty lines and lines starting with "#" are skipped.
bool readTable(std::string_view path, std::string_view text, const Palette& palette,
               const GlyphCheck& glyphKnown, std::vector<ImageRow>& rows, std::string& error);

// The table's name for a kind ("backbutton"), and the kinds in table order.
std::string kindName(Kind kind);

}  // namespace zkimages
