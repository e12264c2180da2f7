/*
 * Reads and places views through their geometry, finds the view behind a general object, and
 * parses a frame out of text. Edge and size setters work on a copy of the frame, so nothing moves
 * until setFrame gets the whole rectangle; the centre setters go through setCenter and pass the
 * other coordinate back as it was. No state is kept between calls.
 */
#include "config/ZkViewExtensions.h"

#include <string>
#include <vector>

#include "platform/base/Text.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

double left(const pf::View& view) {
    return view.frame().x();
}
double top(const pf::View& view) {
    return view.frame().y();
}
double right(const pf::View& view) {
    return view.frame().x() + view.frame().width();
}
double bottom(const pf::View& view) {
    return view.frame().y() + view.frame().height();
}
double centerX(const pf::View& view) {
    return view.center().x;
}
double centerY(const pf::View& view) {
    return view.center().y;
}
double width(const pf::View& view) {
    return view.frame().width();
}
double height(const pf::View& view) {
    return view.frame().height();
}

void setLeft(pf::View& view, double v) {
    pf::Rect f = view.frame();
    f.origin.x = v;
    view.setFrame(f);
}

void setTop(pf::View& view, double v) {
    pf::Rect f = view.frame();
    f.origin.y = v;
    view.setFrame(f);
}

// The origin is worked back from the width: with width 40, setRight(view, 100) puts x at 60. Set
// the width first when both change, because setWidth keeps the origin and so shifts the right
// edge.
void setRight(pf::View& view, double v) {
    pf::Rect f = view.frame();
    f.origin.x = v - f.size.width;
    view.setFrame(f);
}

void setBottom(pf::View& view, double v) {
    pf::Rect f = view.frame();
    f.origin.y = v - f.size.height;
    view.setFrame(f);
}

void setCenterX(pf::View& view, double v) {
    view.setCenter({v, view.center().y});
}
void setCenterY(pf::View& view, double v) {
    view.setCenter({view.center().x, v});
}

void setWidth(pf::View& view, double v) {
    pf::Rect f = view.frame();
    f.size.width = v;
    view.setFrame(f);
}

void setHeight(pf::View& view, double v) {
    pf::Rect f = view.frame();
    f.size.height = v;
    view.setFrame(f);
}

// The list is read afresh on each pass, since every removal changes it.
void removeAllSubviews(pf::View& view) {
    while (!view.subviews().empty()) {
        // Held here: removing drops the superview's reference while the call runs.
        const std::shared_ptr<pf::View> first = view.subviews().front();
        first->removeFromSuperview();
        // A subview that did not leave (its hooks put it back) would loop for ever.
        if (!view.subviews().empty() && view.subviews().front() == first) break;
    }
}

// A null object fails both casts and gives none.
std::shared_ptr<pf::View> viewOfObject(const std::shared_ptr<pf::Object>& object) {
    if (auto view = std::dynamic_pointer_cast<pf::View>(object)) return view;
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(object)) {
        return controller->view();
    }
    return nullptr;
}

void setFrameWithString(pf::View& view, std::string_view text) {
    const std::vector<std::string> pieces = pf::text::split(text, ",");
    // Zeros stand in for missing pieces: "10,20" gives x 10, y 20 and an empty size.
    double values[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < pieces.size(); ++i)
        values[i] = pf::text::doubleValue(pieces[i]);
    view.setFrame({values[0], values[1], values[2], values[3]});
}
