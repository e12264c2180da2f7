#pragma once

#include <memory>
#include <string_view>

namespace pf {
class Object;
class View;
}  // namespace pf

// Placing a view by its edges and centre, and setting its frame from configuration text. Each
// setter reads the current frame (or centre), changes the one value and sets it back whole.
// Main thread only, as views are.

double left(const pf::View& view);    // origin x
double top(const pf::View& view);     // origin y
double right(const pf::View& view);   // origin x + width
double bottom(const pf::View& view);  // origin y + height
double centerX(const pf::View& view);
double centerY(const pf::View& view);
double width(const pf::View& view);
double height(const pf::View& view);

void setLeft(pf::View& view, double v);
void setTop(pf::View& view, double v);
// Moves the view so that its right edge is at v; the width stays.
void setRight(pf::View& view, double v);
// Moves the view so that its bottom edge is at v; the height stays.
void setBottom(pf::View& view, double v);
void setCenterX(pf::View& view, double v);
void setCenterY(pf::View& view, double v);
// The origin stays.
void setWidth(pf::View& view, double v);
void setHeight(pf::View& view, double v);

// Removes the subviews one by one, first to last.
void removeAllSubviews(pf::View& view);

// The object when it is a view, the view of a view controller, otherwise none.
std::shared_ptr<pf::View> viewOfObject(const std::shared_ptr<pf::Object>& object);

// "x,y,w,h": each piece read as a leading decimal number (0 when it has none or is missing);
// pieces after the fourth are ignored.
void setFrameWithString(pf::View& view, std::string_view text);
