#pragma once

#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace pf {

class Window;

// An audit of what a window shows, for tests and scripted runs: every text (a label, a button's
// title, a text field's text or placeholder, a text view's text) that a user cannot read whole.
// Main thread only; it lays the window out and renders it once, as a screenshot does.
//
// Which texts are looked at: those in the window whose view and every view above it are shown
// (not hidden, alpha above 0.01) and at rest (none of them in an animation: a ticker's line
// rolling through its window is read where it stops), of non-zero size, inside what every
// scroll view and clipping view above them shows (a row scrolled away, or the columns of a wide table past the panel
// that shows its first part, draw nothing; a text half in sight is read where it shows), and not
// wholly under a background drawn after them: an opaque one hides them, a translucent one (a
// modal layer's dim) leaves them as the page behind what the layer brings forward, which is
// audited on its own screen. What of a text shows is then read from pixels: its part of the
// window is drawn again with the text in a far colour (a placeholder's field hidden), and the
// box of the pixels that change is its shown text box; none changing, it is under something
// drawn over it (a pop-over's image). Where the page sets the colour back while it is drawn
// (a cell's layout), the text box stands as measured.
//
// The rules, each a kind of finding:
//   Cut          one line wider than its box at the size it is drawn (truncated or clipped), or
//                taller (its point size above the box's height); several lines needing more
//                lines than the box and the line count give (lines dropped). A text view scrolls
//                its text, so it is never cut.
//   Shrunk       a label or field that shrinks to fit drew its text below kDefaultMinimumFontSize
//                (FontFloor.h), the smallest size still read: its own minimum was set lower.
//   Overlap      the drawn text boxes of two texts meet by more than a point each way. The box is
//                the lines' width by their point size, not the line height, so neighbouring
//                rows touching by their leading are not findings; a title and the image of its
//                own button never are, having no text box of the image.
//   Clipped      the text box reaches partly out of a superview that clips (a scroll view's own
//                clipping is scrolling, above).
//   OffWindow    the text box, as far as its clipping views show it, reaches out of the window,
//                partly or wholly.
//   LowContrast  below 4.5:1 (relative luminance as WCAG 2 defines it) between the text colour,
//                laid over what is under it by its alpha and its views' alpha, and the
//                background: the rendered pixels in the box of what shows of the text and a ring
//                of 2 pt around it (inside the view's shown box), leaving out the pixels within
//                0.1 a channel of the text's own colour, which bold glyphs may make the most of a
//                tight box (where every pixel is of the text's colour, white on white, the
//                background is that); of their colours, counted in steps of 1/16 a channel, each
//                holding a quarter of them or more (the commonest at least: both of a striped
//                background) is read, the worst counting. Large text (18 pt drawn, or 14 pt bold)
//                needs 3:1, as the guidelines allow. Disabled
//                texts and placeholders are not read for contrast: their grey is how a platform
//                says "not now" or "type here".
//   TitleOverTextImage
//                a button's title drawn over its background image, or over its image where
//                insets put the two in one place, where that image carries marks of its own
//                under the title: the image alone is drawn where the button draws it, and in the
//                title's text box more than 4% of its pixels are ink, at 3:1 or more against the
//                image's commonest colour there (or opaque where that colour is clear). A plain
//                or gradient image has none; a caption, a word or a glyph baked into the image
//                does, and the title cannot be read over it.
//   FieldNotCentred
//                a text field's line sits more than 1 pt off the middle of its box (a top or
//                bottom content alignment in a box taller than the line).
enum class AuditKind {
    Cut,
    Shrunk,
    Overlap,
    Clipped,
    OffWindow,
    LowContrast,
    TitleOverTextImage,
    FieldNotCentred
};

// The kind as written in findings ("cut", "low-contrast").
const char* auditKindName(AuditKind kind);

struct AuditFinding {
    AuditKind kind = AuditKind::Cut;
    std::string screen;
    // The view showing the text: a button for its title.
    std::string className;
    std::string identifier;
    std::string text;
    Rect frame;  // the view's box in window coordinates
    // What was measured: "needs 131 pt, has 100", "1.0:1, #FFFFFF on #FFFFFF", the other text.
    std::string detail;

    // One line: "[screen] kind: Class #id "text" frame=…: detail".
    std::string line() const;
};

// Every finding on the window's shown tree, in tree order; screen names them.
std::vector<AuditFinding> auditScreen(Window& window, const std::string& screen);

// One line a finding, for failure messages; empty when there are none.
std::string auditReport(const std::vector<AuditFinding>& findings);

}  // namespace pf
