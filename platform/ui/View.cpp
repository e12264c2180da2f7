#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewDrawing.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

using drawing::boxThrough;
using drawing::castsShadow;
using drawing::meetsDrawnAreas;
using drawing::within;

// Views this transparent are neither drawn nor touched.
constexpr double kInvisibleAlpha = 0.01;

std::shared_ptr<View> sharedOf(const View* view) {
    auto object = view->weak_from_this().lock();
    return std::const_pointer_cast<View>(std::static_pointer_cast<const View>(object));
}

// One axis of autoresizing: the change of the superview's length is shared among the flexible
// parts (leading margin, length, trailing margin) in proportion to their present lengths, or
// equally when they are all empty.
void resizeAxis(double oldLength, double newLength, bool flexLead, bool flexSize, bool flexTrail,
                double& origin, double& size) {
    const double delta = newLength - oldLength;
    const int flexible = int(flexLead) + int(flexSize) + int(flexTrail);
    if (delta == 0 || flexible == 0) return;
    const double lead = flexLead ? std::max(origin, 0.0) : 0;
    const double body = flexSize ? std::max(size, 0.0) : 0;
    const double trail = flexTrail ? std::max(oldLength - origin - size, 0.0) : 0;
    const double total = lead + body + trail;
    auto share = [&](bool flex, double part) {
        if (!flex) return 0.0;
        return total > 0 ? delta * part / total : delta / flexible;
    };
    origin += share(flexLead, lead);
    size += share(flexSize, body);
}

// The outline of a view's layer: its bounds, rounded by the corner radius.
void addLayerShape(Graphics& g, const Rect& bounds, double cornerRadius) {
    g.beginPath();
    if (cornerRadius > 0) {
        double limit = std::min(bounds.width(), bounds.height()) / 2;
        g.addRoundedRect(bounds, std::min(cornerRadius, limit));
    } else {
        g.addRect(bounds);
    }
}

// The part of a rectangle of the picture made of whole points, so that the pixels it covers are
// covered wholly (screens have whole scales).
Rect wholePointsWithin(const Rect& r) {
    constexpr double kSlack = 1e-6;
    const double x0 = std::ceil(r.minX() - kSlack), y0 = std::ceil(r.minY() - kSlack);
    const double x1 = std::floor(r.maxX() + kSlack), y1 = std::floor(r.maxY() + kSlack);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// What is left of a rectangle once the holes are taken out, as rectangles.
std::vector<Rect> without(const Rect& r, const std::vector<Rect>& holes) {
    std::vector<Rect> pieces{r};
    for (const Rect& hole : holes) {
        std::vector<Rect> left;
        for (const Rect& p : pieces) {
            const Rect h = p.intersection(hole);
            if (h.isEmpty()) {
                left.push_back(p);
                continue;
            }
            // Above and below the hole across the piece, then left and right of it.
            if (h.minY() > p.minY())
                left.push_back({p.minX(), p.minY(), p.width(), h.minY() - p.minY()});
            if (h.maxY() < p.maxY())
                left.push_back({p.minX(), h.maxY(), p.width(), p.maxY() - h.maxY()});
            if (h.minX() > p.minX())
                left.push_back({p.minX(), h.minY(), h.minX() - p.minX(), h.height()});
            if (h.maxX() < p.maxX())
                left.push_back({h.maxX(), h.minY(), p.maxX() - h.maxX(), h.height()});
        }
        pieces = std::move(left);
    }
    return pieces;
}

}  // namespace

View::View(const Rect& frame)
    : frame_(frame), bounds_({0, 0}, frame.size), center_(frame.center()) {}

View::~View() {
    for (const auto& sub : subviews_) {
        if (sub->superview_ == this) sub->superview_ = nullptr;
    }
    for (const auto& g : gestureRecognizers_) {
        if (g->view() == this) g->setView(nullptr);
    }
}

// ---- Geometry ----

void View::setFrame(const Rect& frame) {
    PF_ASSERT_MAIN_THREAD();
    if (frame == frame_) return;
    Animation::viewWillChange(*this);
    // Where it was and where it goes.
    damageExtent();
    const Size oldSize = bounds_.size;
    center_ = frame.center();
    if (transform_.isIdentity()) {
        // Kept as given, so that a frame reads back exactly.
        frame_ = frame;
        bounds_.size = frame.size;
    } else {
        // Under a transform the frame only places the view; its size is the bounds'.
        updateFrame();
    }
    damageExtent();
    if (bounds_.size != oldSize) sizeChanged(oldSize);
}

void View::setBounds(const Rect& bounds) {
    PF_ASSERT_MAIN_THREAD();
    if (bounds == bounds_) return;
    Animation::viewWillChange(*this);
    damageExtent();
    const Rect old = bounds_;
    bounds_ = bounds;
    updateFrame();
    damageExtent();
    if (bounds.size != old.size) {
        sizeChanged(old.size);
    } else {
        // A scroll: views that tile their content lay it out again.
        setNeedsLayout();
    }
}

void View::setCenter(Point c) {
    PF_ASSERT_MAIN_THREAD();
    if (c == center_) return;
    Animation::viewWillChange(*this);
    damageExtent();
    center_ = c;
    updateFrame();
    damageExtent();
}

void View::setTransform(const AffineTransform& t) {
    PF_ASSERT_MAIN_THREAD();
    if (t == transform_) return;
    Animation::viewWillChange(*this);
    damageExtent();
    transform_ = t;
    updateFrame();
    damageExtent();
}

void View::updateFrame() {
    const Size s = bounds_.size;
    const Rect local{-s.width / 2, -s.height / 2, s.width, s.height};
    if (transform_.isIdentity()) {
        frame_ = local.offsetBy(center_.x, center_.y);
    } else {
        frame_ = boxThrough(transform_, local).offsetBy(center_.x, center_.y);
    }
}

void View::sizeChanged(Size oldSize) {
    setNeedsLayout();
    if (!autoresizesSubviews_) return;
    for (size_t i = 0; i < subviews_.size(); ++i) {
        auto sub = subviews_[i];
        sub->applyAutoresizing(oldSize, bounds_.size);
    }
}

void View::applyAutoresizing(Size oldSuperSize, Size newSuperSize) {
    const unsigned m = autoresizingMask_;
    if (m == AutoresizingNone) return;
    Rect f = frame_;
    resizeAxis(oldSuperSize.width, newSuperSize.width, m & AutoresizingFlexibleLeftMargin,
               m & AutoresizingFlexibleWidth, m & AutoresizingFlexibleRightMargin, f.origin.x,
               f.size.width);
    resizeAxis(oldSuperSize.height, newSuperSize.height, m & AutoresizingFlexibleTopMargin,
               m & AutoresizingFlexibleHeight, m & AutoresizingFlexibleBottomMargin, f.origin.y,
               f.size.height);
    setFrame(f);
}

// ---- Hierarchy ----

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubview_atIndex(const std::shared_ptr<View>& view, size_t index) {
    insertSubview(view, index);
}

void View::insertSubview_belowSubview(const std::shared_ptr<View>& view, const View* sibling) {
    if (!view) return;
    size_t index = 0;
    for (const auto& s : subviews_) {
        if (s.get() == sibling) {
            insertSubview(view, index);
            return;
        }
        if (s != view) ++index;
    }
    addSubview(view);
}

void View::insertSubview_aboveSubview(const std::shared_ptr<View>& view, const View* sibling) {
    if (!view) return;
    size_t index = 0;
    for (const auto& s : subviews_) {
        if (s != view) ++index;
        if (s.get() == sibling) {
            insertSubview(view, index);
            return;
        }
    }
    addSubview(view);
}

// The index counts the subviews other than the one inserted.
void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    PF_ASSERT_MAIN_THREAD();
    // A view cannot hold itself or one of its superviews.
    if (!view || isDescendantOfView(view.get())) return;
    ++shadowGeneration_;
    const std::shared_ptr<View> keep = view;
    View* oldSuperview = view->liveSuperview();
    const std::shared_ptr<View> keepOldSuperview = view->superview();
    if (oldSuperview == this) {
        std::erase(subviews_, view);
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        view->damageExtent();
        return;
    }

    Window* oldWindow = view->windowOfTree();
    Window* newWindow = windowOfTree();
    const bool windowChanges = oldWindow != newWindow;
    if (windowChanges && oldWindow) oldWindow->subtreeWillLeave(view.get());
    view->willMoveToSuperview(this);
    if (windowChanges) view->notifyWillMoveToWindow(newWindow);
    if (oldSuperview) {
        view->damageExtent();
        oldSuperview->willRemoveSubview(view.get());
        std::erase(oldSuperview->subviews_, view);
        oldSuperview->setNeedsLayout();
    }
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->superview_ = this;
    if (windowChanges) view->notifyDidMoveToWindow();
    view->didMoveToSuperview();
    didAddSubview(view.get());
    view->damageExtent();
    view->setNeedsLayout();
    setNeedsLayout();
}

void View::removeFromSuperview() {
    PF_ASSERT_MAIN_THREAD();
    View* superview = liveSuperview();
    if (!superview) return;
    ++shadowGeneration_;
    const std::shared_ptr<View> keepSuperview = sharedOf(superview);
    const std::shared_ptr<View> keep = sharedOf(this);
    Window* oldWindow = windowOfTree();
    if (oldWindow) oldWindow->subtreeWillLeave(this);
    damageExtent();
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(nullptr);
    superview->willRemoveSubview(this);
    std::erase(superview->subviews_, keep);
    superview_ = nullptr;
    if (oldWindow) notifyDidMoveToWindow();
    didMoveToSuperview();
    superview->setNeedsLayout();
}

void View::bringSubviewToFront(const View* view) {
    PF_ASSERT_MAIN_THREAD();
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const std::shared_ptr<View>& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    (*it)->damageExtent();
    std::rotate(it, it + 1, subviews_.end());
}

void View::sendSubviewToBack(const View* view) {
    PF_ASSERT_MAIN_THREAD();
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const std::shared_ptr<View>& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    (*it)->damageExtent();
    std::rotate(subviews_.begin(), it, it + 1);
}

void View::notifyWillMoveToWindow(Window* window) {
    willMoveToWindow(window);
    for (size_t i = 0; i < subviews_.size(); ++i) {
        auto sub = subviews_[i];
        sub->notifyWillMoveToWindow(window);
    }
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    for (size_t i = 0; i < subviews_.size(); ++i) {
        auto sub = subviews_[i];
        sub->notifyDidMoveToWindow();
    }
}

Window* View::windowOfTree() const {
    const View* root = this;
    while (true) {
        const View* up = root->liveSuperview();
        if (!up) break;
        root = up;
    }
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

View* View::liveSuperview() const {
    if (!superview_) return nullptr;
    // Expired but once owned: its destructor is running, and it no longer counts as a superview.
    const std::weak_ptr<Object> owner = superview_->weak_from_this();
    const std::weak_ptr<Object> never;
    const bool neverOwned = !owner.owner_before(never) && !never.owner_before(owner);
    return owner.expired() && !neverOwned ? nullptr : superview_;
}

std::shared_ptr<View> View::superview() const {
    View* up = liveSuperview();
    return up ? sharedOf(up) : nullptr;
}

std::shared_ptr<Window> View::window() const {
    Window* w = windowOfTree();
    return w ? std::static_pointer_cast<Window>(sharedOf(w)) : nullptr;
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    if (view == this) return true;
    for (const View* v = liveSuperview(); v; v = v->liveSuperview()) {
        if (v == view) return true;
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) return sharedOf(this);
    for (const auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// ---- Appearance ----

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    ++shadowGeneration_;
    // Shown, then hidden: what it drew goes; hidden, then shown: it draws.
    if (hidden) damageExtent();
    hidden_ = hidden;
    if (!hidden) damageExtent();
}

void View::setAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    Animation::viewWillChange(*this);
    alpha_ = alpha;
    damageExtent();
}

void View::setBackgroundColor(const Color& c) {
    if (c == backgroundColor_) return;
    Animation::viewWillChange(*this);
    backgroundColor_ = c;
    damageBounds();
}

void View::setClipsToBounds(bool clips) {
    if (clips == clipsToBounds_) return;
    ++shadowGeneration_;
    // What stuck out goes, or comes.
    damageExtent();
    clipsToBounds_ = clips;
    damageExtent();
}

void View::markDirty() const {
    if (Window* w = windowOfTree()) w->becomeDirty();
}

Rect View::extent() const {
    if (hidden_) return {};
    Rect r = bounds_;
    if (!clipsToBounds()) {
        for (const auto& sub : subviews_) {
            if (sub->hidden_) continue;
            r = r.unionWith(boxThrough(sub->transformToSuperview(), sub->extent()));
        }
        // The shadow of all of it, as far as the blur reaches, with a point to spare.
        if (castsShadow(*this)) {
            const double reach = 2 * layer_.shadowRadius + 1;
            r = r.unionWith(r.offsetBy(layer_.shadowOffset.width, layer_.shadowOffset.height)
                                .insetBy(-reach, -reach));
        }
    }
    return r;
}

void View::damage(const Rect& rect) const {
    if (rect.isEmpty()) return;
    Rect r = rect;
    const View* v = this;
    while (const View* up = v->liveSuperview()) {
        // A view inside a hidden one shows nothing, and none shows outside a superview that
        // clips it (a marquee's item sliding in).
        if (up->hidden_) return;
        r = boxThrough(v->transformToSuperview(), r);
        if (up->clipsToBounds()) r = r.intersection(up->bounds_);
        if (r.isEmpty()) return;
        v = up;
    }
    auto* w = dynamic_cast<Window*>(const_cast<View*>(v));
    if (!w) return;
    w->addDamage(r);
    w->becomeDirty();
}

void View::damageBounds() const {
    if (!hidden_) damage(bounds_);
}

void View::damageExtent() const {
    damage(extent());
}

// ---- Layout and drawing ----

void View::setNeedsLayout() {
    needsLayout_ = true;
    subtreeNeedsLayout_ = true;
    // Up to the first superview that knows already.
    for (View* up = superview_; up && !up->subtreeNeedsLayout_; up = up->superview_) {
        up->subtreeNeedsLayout_ = true;
    }
    markDirty();
}

void View::layoutIfNeeded() {
    PF_ASSERT_MAIN_THREAD();
    if (!subtreeNeedsLayout_) return;
    // Cleared first, so that a view asking while the pass runs is heard: in this pass when it
    // comes later in it, else in the next.
    subtreeNeedsLayout_ = false;
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    for (size_t i = 0; i < subviews_.size(); ++i) {
        auto sub = subviews_[i];
        sub->layoutIfNeeded();
    }
}

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    damageBounds();
}

void View::setNeedsDisplayInRect(const Rect& rect) {
    needsDisplay_ = true;
    if (!hidden_) damage(rect.intersection(bounds_));
}

void View::sizeToFit() {
    const Size s = sizeThatFits(bounds_.size);
    setFrame({frame_.origin, s});
}

void View::renderInto(Graphics& g) {
    PF_ASSERT_MAIN_THREAD();
    layoutIfNeeded();
    renderTree(g);
}

void View::renderLookInto(Graphics& g) {
    PF_ASSERT_MAIN_THREAD();
    layoutIfNeeded();
    std::vector<Rect> covers;
    renderTree(g, covers, true);
}

bool View::coversItsBounds() const {
    const bool solid = !backgroundColor_.pattern || backgroundColor_.pattern->uniformOpaqueColor();
    return !hidden_ && alpha_ >= 1 && solid && backgroundColor_.alpha >= 1 &&
           layer_.cornerRadius <= 0 && transform_.isIdentity();
}

namespace {

struct DrawnAreas {
    const Graphics* graphics = nullptr;
    const std::vector<Rect>* areas = nullptr;
};

DrawnAreas& drawnAreas() {
    static DrawnAreas d;
    return d;
}

}  // namespace

void drawing::setDrawnAreas(const Graphics* g, const std::vector<Rect>* areas) {
    drawnAreas() = {g, areas};
}

bool drawing::meetsDrawnAreas(const Graphics& g, const Rect& onPicture) {
    const DrawnAreas& d = drawnAreas();
    if (d.graphics != &g || !d.areas) return true;
    return std::any_of(d.areas->begin(), d.areas->end(),
                       [&](const Rect& a) { return a.intersects(onPicture); });
}

void View::renderTree(Graphics& g) {
    std::vector<Rect> covers;
    renderTree(g, covers);
}

void View::renderTree(Graphics& g, std::vector<Rect>& covers, bool asLook) {
    needsDisplay_ = false;
    if (hidden_) return;
    const double alpha = asLook ? 1 : alpha_;
    if (alpha < kInvisibleAlpha) return;
    const Rect b = bounds_;
    const bool clips = clipsToBounds();
    const bool faded = alpha < 1;
    const bool shadowed = !asLook && castsShadow(*this);

    // What a view draws itself stays inside its bounds, and so do its subviews when it clips or
    // has none: without a shadow such a view shows nothing outside them. Off the area being
    // drawn, or under an opaque view drawn later, its own drawing is skipped, and a view whose
    // subviews stay inside it is skipped with them.
    const AffineTransform ctm = g.currentTransform();
    const bool upright = ctm.b == 0 && ctm.c == 0;
    const Rect area = g.clipBoundingBox();
    const Rect onPicture = boxThrough(ctm, b);
    const bool confined = !shadowed && (clips || subviews_.empty());
    const bool ownVisible =
        shadowed || (area.intersects(b) && meetsDrawnAreas(g, onPicture) &&
                     std::none_of(covers.begin(), covers.end(),
                                  [&](const Rect& cover) { return within(onPicture, cover); }));
    if (confined && !ownVisible) return;

    g.saveGState();
    if (shadowed) {
        Color c = layer_.shadowColor;
        c.alpha *= std::min(layer_.shadowOpacity, 1.0);
        g.setShadow(layer_.shadowOffset, layer_.shadowRadius, c);
    }
    // One layer for the whole view: it fades as one and casts one shadow, of everything in it.
    // The layer of a confined view is only as large as the view. A faded view that is its own
    // content alone, one paint (a pushed price's mark), is painted faded instead.
    const bool fadedAlone = faded && !shadowed && subviews_.empty() && backgroundColor_.isClear() &&
                            !bordered() && !Animation::hasTransition(*this);
    const bool layered = (faded && !fadedAlone) || shadowed;
    if (layered && confined) g.clipToRect(b);
    if (layered) g.beginTransparencyLayer(alpha);

    // The subviews that hide all of their bounds: where they lie the background need not be
    // painted, and nothing drawn before them shows.
    std::vector<size_t> opaque;
    for (size_t i = 0; i < subviews_.size(); ++i) {
        if (subviews_[i]->coversItsBounds()) opaque.push_back(i);
    }
    // Each on the picture, on whole points (none when the view is turned).
    std::vector<Rect> opaqueOnPicture;
    if (upright) {
        for (size_t i : opaque)
            opaqueOnPicture.push_back(wholePointsWithin(boxThrough(ctm, subviews_[i]->frame())));
    }

    if (ownVisible && !backgroundColor_.isClear()) {
        g.saveGState();
        // Where opaque subviews, or opaque views drawn later, lie wholly over pixels, the
        // background would not show there; a square background without a shadow leaves them out.
        std::vector<Rect> holes;
        if (upright && !shadowed && layer_.cornerRadius <= 0) {
            const AffineTransform back = ctm.inverted();
            for (const Rect& hole : opaqueOnPicture) {
                if (hole.intersects(onPicture)) holes.push_back(boxThrough(back, hole));
            }
            for (const Rect& cover : covers) {
                if (cover.intersects(onPicture)) holes.push_back(boxThrough(back, cover));
            }
        }
        if (holes.empty()) {
            addLayerShape(g, b, layer_.cornerRadius);
            if (backgroundColor_.pattern) {
                g.clip();
                g.drawTiledImage(*backgroundColor_.pattern, b, {0, 0});
            } else {
                g.setFillColor(backgroundColor_);
                g.fillPath();
            }
        } else {
            g.setFillColor(backgroundColor_);
            for (const Rect& piece : without(b, holes)) {
                if (backgroundColor_.pattern) {
                    g.drawTiledImage(*backgroundColor_.pattern, piece, {0, 0});
                } else {
                    g.fillRect(piece);
                }
            }
        }
        g.restoreGState();
    }

    if (clips) {
        addLayerShape(g, b, layer_.cornerRadius);
        g.clip();
    }

    // A view's own drawing never leaves its bounds (its content is its own backing picture);
    // clipping to bounds decides only about the subviews.
    if (ownVisible) {
        g.saveGState();
        g.clipToRect(b);
        if (!fadedAlone) {
            drawRect(g, b);
        } else if (!drawRectFaded(g, b, alpha)) {
            g.beginTransparencyLayer(alpha);
            drawRect(g, b);
            g.endTransparencyLayer();
        }
        g.restoreGState();
    }

    // What the opaque subviews after the one being drawn hide: all of them at first, the last
    // one deepest, so that each leaves from the end once the drawing has passed it.
    const size_t outerCovers = covers.size();
    std::vector<size_t> coverOf;  // the subview each of those covers belongs to
    for (size_t k = opaqueOnPicture.size(); k-- > 0;) {
        if (opaqueOnPicture[k].isEmpty()) continue;
        covers.push_back(opaqueOnPicture[k]);
        coverOf.push_back(opaque[k]);
    }
    for (size_t i = 0; i < subviews_.size(); ++i) {
        while (!coverOf.empty() && coverOf.back() <= i) {
            coverOf.pop_back();
            covers.pop_back();
        }
        auto sub = subviews_[i];
        if (sub->hidden_ || sub->alpha_ < kInvisibleAlpha) continue;
        // A subview that draws nothing outside its frame is passed over whole when the frame
        // lies off the area being drawn (most of the tree, when a little of it changed).
        if (!castsShadow(*sub) && (sub->clipsToBounds() || sub->subviews_.empty()) &&
            (!sub->frame_.intersects(area) || !meetsDrawnAreas(g, boxThrough(ctm, sub->frame_))))
            continue;
        g.saveGState();
        g.concat(sub->transformToSuperview());
        sub->renderTree(g, covers);
        g.restoreGState();
    }
    covers.resize(outerCovers);

    // The border lies over the content and the subviews, inside the bounds.
    if (ownVisible && bordered()) {
        const double w = layer_.borderWidth;
        g.saveGState();
        g.setStrokeColor(layer_.borderColor);
        g.setLineWidth(w);
        addLayerShape(g, b.insetBy(w / 2, w / 2), std::max(layer_.cornerRadius - w / 2, 0.0));
        g.strokePath();
        g.restoreGState();
    }

    // A transition of this view's content lies over the content here, under everything drawn
    // after the view; the look it shows is taken without it.
    if (ownVisible && !asLook) Animation::drawTransition(g, *this);

    if (layered) g.endTransparencyLayer();
    g.restoreGState();
}

// ---- Touches ----

std::shared_ptr<View> View::hitTest(Point p) {
    if (hidden_ || !userInteractionEnabled_ || alpha_ < kInvisibleAlpha) return nullptr;
    const bool inside = pointInside(p);
    if (!inside && clipsToBounds()) return nullptr;
    for (size_t i = subviews_.size(); i-- > 0;) {
        const std::shared_ptr<View> sub = subviews_[i];
        if (auto hit = sub->hitTest(sub->transformToSuperview().inverted().apply(p))) return hit;
    }
    return inside ? sharedOf(this) : nullptr;
}

bool View::pointInside(Point p) const {
    return bounds_.contains(p);
}

void View::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    if (auto next = superview()) next->touchesBegan(touches, event);
}

void View::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    if (auto next = superview()) next->touchesMoved(touches, event);
}

void View::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    if (auto next = superview()) next->touchesEnded(touches, event);
}

void View::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    if (auto next = superview()) next->touchesCancelled(touches, event);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
    PF_ASSERT_MAIN_THREAD();
    if (!g) return;
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), g) !=
        gestureRecognizers_.end()) {
        return;
    }
    // A recognizer serves one view.
    if (View* previous = g->view()) previous->removeGestureRecognizer(g.get());
    gestureRecognizers_.push_back(g);
    g->setView(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
    PF_ASSERT_MAIN_THREAD();
    auto it =
        std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                     [&](const std::shared_ptr<GestureRecognizer>& r) { return r.get() == g; });
    if (it == gestureRecognizers_.end()) return;
    const std::shared_ptr<GestureRecognizer> keep = *it;
    gestureRecognizers_.erase(it);
    if (keep->view() == this) keep->setView(nullptr);
}

// ---- First responder ----

bool View::becomeFirstResponder() {
    PF_ASSERT_MAIN_THREAD();
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    Window* w = windowOfTree();
    if (!w) return false;
    if (auto current = w->firstResponder()) {
        if (!current->resignFirstResponder()) return false;
    }
    w->firstResponder_ = sharedOf(this);
    Keyboard::shared()->responderDidBecomeFirst(*this);
    return true;
}

bool View::resignFirstResponder() {
    PF_ASSERT_MAIN_THREAD();
    Window* w = windowOfTree();
    if (w && w->firstResponder_.lock().get() == this) {
        w->firstResponder_.reset();
        Keyboard::shared()->responderDidResign(*this);
    }
    return true;
}

void View::forceResignFirstResponder() {
    View::resignFirstResponder();
}

bool View::isFirstResponder() const {
    Window* w = windowOfTree();
    return w && w->firstResponder_.lock().get() == this;
}

void View::reloadInputViews() {
    PF_ASSERT_MAIN_THREAD();
    if (isFirstResponder()) Keyboard::shared()->responderDidBecomeFirst(*this);
}

bool View::endEditing(bool force) {
    PF_ASSERT_MAIN_THREAD();
    Window* w = windowOfTree();
    if (!w) return true;
    auto responder = w->firstResponder();
    if (!responder || !responder->isDescendantOfView(this)) return true;
    if (responder->resignFirstResponder()) return true;
    if (!force) return false;
    responder->forceResignFirstResponder();
    return true;
}

// ---- Coordinates ----

AffineTransform View::transformToSuperview() const {
    const Size s = bounds_.size;
    return AffineTransform::translation(-bounds_.origin.x - s.width / 2,
                                        -bounds_.origin.y - s.height / 2)
        .concat(transform_)
        .concat(AffineTransform::translation(center_.x, center_.y));
}

AffineTransform View::transformToRoot(const View** root) const {
    AffineTransform t;
    const View* v = this;
    while (const View* up = v->liveSuperview()) {
        t = t.concat(v->transformToSuperview());
        v = up;
    }
    if (root) *root = v;
    return t;
}

Point View::convertPoint_toView(Point p, const View* view) const {
    const Point inRoot = transformToRoot(nullptr).apply(p);
    return view ? view->transformToRoot(nullptr).inverted().apply(inRoot) : inRoot;
}

Point View::convertPoint_fromView(Point p, const View* view) const {
    if (view) return view->convertPoint_toView(p, this);
    return transformToRoot(nullptr).inverted().apply(p);
}

Rect View::convertRect_toView(const Rect& r, const View* view) const {
    AffineTransform t = transformToRoot(nullptr);
    if (view) t = t.concat(view->transformToRoot(nullptr).inverted());
    return boxThrough(t, r);
}

Rect View::convertRect_fromView(const Rect& r, const View* view) const {
    if (view) return view->convertRect_toView(r, this);
    return boxThrough(transformToRoot(nullptr).inverted(), r);
}

}  // namespace pf
