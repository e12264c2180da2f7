#pragma once

namespace pf {

// The floor of a label or field that shrinks its text to fit but names no minimum size: the
// smallest size still read at arm's length on the tablet's screen. A text that does not fit even
// at this size is cut instead.
constexpr double kDefaultMinimumFontSize = 8;

}  // namespace pf
