#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Touch.h"

namespace pf {

class Graphics;
class Window;
class GestureRecognizer;

// Autoresizing: which edges and sizes follow the superview's size change.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

// Stores a property's new value; false, leaving it as it was, when the value is the one held. A
// setter given what it already has returns on false without asking for layout or drawing: a
// layout that sets the same font or frame again must not make the window draw again.
template <typename T, typename U>
bool assignIfChanged(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    return true;
}

// What a view's layer adds to its drawing.
struct Layer {
    double cornerRadius = 0;
    bool masksToBounds = false;
    double borderWidth = 0;
    Color borderColor = Color::black();
    Color shadowColor = Color::black();
    Size shadowOffset{0, -3};
    double shadowRadius = 3;
    double shadowOpacity = 0;
};

// A rectangle on screen with subviews, drawing and touch handling. Frames are in the superview's
// coordinates, bounds in the view's own. Main thread only.
class View : public Object {
public:
    View() = default;
    explicit View(const Rect& frame);
    static std::shared_ptr<View> withFrame(const Rect& frame) {
        return std::make_shared<View>(frame);
    }
    ~View() override;

    // Geometry. setFrame is the one place a frame is set from outside (autoresizing goes through
    // it too); subclasses may override it. The frame is the bounding box of the bounds turned by
    // the transform about the centre; the bounds' origin is the scroll offset of the content.
    virtual void setFrame(const Rect& frame);
    Rect frame() const { return frame_; }
    Rect bounds() const { return bounds_; }
    // Keeps the centre; a new size changes the frame's size as well.
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point c);
    AffineTransform transform() const { return transform_; }
    // A 2D transform about the centre (a rotation, a scale); the frame follows.
    void setTransform(const AffineTransform& t);

    // Hierarchy.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview_atIndex(const std::shared_ptr<View>& view, size_t index);
    void insertSubview_belowSubview(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubview_aboveSubview(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // None also while the superview is still in its constructor (it has no owner to hand out
    // yet) or already being destroyed; the link itself holds from addSubview on.
    std::shared_ptr<View> superview() const;
    // The window the view is in, or none.
    virtual std::shared_ptr<Window> window() const;
    bool isDescendantOfView(const View* view) const;
    std::shared_ptr<View> viewWithTag(int tag);

    // Hooks of the hierarchy, in this order when a view moves: willMoveToSuperview,
    // willMoveToWindow (through the moved subtree, when the window changes), didMoveToWindow,
    // didMoveToSuperview, then the new superview's didAddSubview.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}

    // Appearance.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    const Color& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& c);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    bool clipsToBounds() const { return clipsToBounds_ || layer_.masksToBounds; }
    void setClipsToBounds(bool clips);
    Layer& layer() {  // change, then setNeedsDisplay()
        ++shadowGeneration_;
        return layer_;
    }
    const Layer& layer() const { return layer_; }
    // Moves on whenever a view of any tree may begin or cease to cast a shadow that shows: a
    // subview added or removed, a view hidden or shown, its clipping or its layer changed. A
    // window keeps the views casting shadows in its tree while this stays where it was.
    static unsigned long shadowGeneration() { return shadowGeneration_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // For tests and the view-tree dump.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string id) { identifier_ = std::move(id); }
    // The class name shown in dumps and matched by the test driver.
    virtual std::string className() const { return "View"; }
    // Texts the view shows (a label's text, a button's title), for the driver and dumps.
    virtual std::vector<std::string> accessibleTexts() const { return {}; }

    // Layout and drawing.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }
    // layoutSubviews runs at the next layout pass (before drawing) after setNeedsLayout, a size
    // change, a scroll of the bounds or a change of subviews.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view, then its subviews, where asked for.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    void setNeedsDisplay();
    // Only a part of the bounds changed its look: drawn again there, the rest stays.
    void setNeedsDisplayInRect(const Rect& rect);
    bool needsDisplay() const { return needsDisplay_; }
    // Draws the view's own content in its bounds (after the background colour).
    virtual void drawRect(Graphics& /*g*/, const Rect& /*rect*/) {}
    // Draws the content faded by alpha where it is one paint (an image), and says so: a faded
    // view that is nothing but that content is then drawn without a layer of its own, which a
    // fade would otherwise make and blend at each of its steps. False, drawing nothing, where
    // the content is more than one paint.
    virtual bool drawRectFaded(Graphics& /*g*/, const Rect& /*rect*/, double /*alpha*/) {
        return false;
    }
    virtual Size sizeThatFits(Size /*size*/) const { return frame_.size; }
    void sizeToFit();

    // Touches.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool e) { multipleTouchEnabled_ = e; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
    // The deepest visible, interactive descendant under a point in this view's coordinates,
    // front to back. Hidden, transparent (alpha < 0.01) and non-interactive views are skipped with
    // their subtrees; a view that clips hits nothing outside its bounds, one that does not still
    // lets its subviews outside be hit.
    virtual std::shared_ptr<View> hitTest(Point p);
    virtual bool pointInside(Point p) const;
    virtual void touchesBegan(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesMoved(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesEnded(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesCancelled(const TouchSet& touches, const TouchEvent& event);
    // By default touches a view does not handle go on to its superview.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
    void removeGestureRecognizer(const GestureRecognizer* g);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }

    // First responder (text input): one per window, kept by the window. Only a view in a window
    // can become it; the current one is asked to resign first. The keyboard follows: it puts up
    // the new responder's input views and takes them down when it resigns, unless another
    // responder takes over in the same pass of the loop.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Shown in the system keyboard's place while this view is the first responder: none means the
    // system keyboard for a view that accepts typed text and nothing for any other, a view of zero
    // size means no keyboard at all.
    virtual std::shared_ptr<View> inputView() const { return nullptr; }
    // Shown above the keyboard (or the input view) while this view is the first responder.
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
    // Puts up the current input and accessory views while this view is the first responder.
    void reloadInputViews();
    // Whether the system keyboard comes up for this view when it has no input view of its own.
    virtual bool acceptsTypedText() const { return false; }
    // Resigns the first responder of the view's window when it is this view or inside it; false
    // when it refuses, unless forced. True when there is nothing to resign.
    bool endEditing(bool force);
    // Text typed while this view is the first responder.
    virtual void insertText(const std::string& /*text*/) {}
    virtual void deleteBackward() {}

    // Coordinates between any two views of one tree, through their transforms.
    Point convertPoint_toView(Point p, const View* view) const;  // nullptr: the window
    Point convertPoint_fromView(Point p, const View* view) const;
    Rect convertRect_toView(const Rect& r, const View* view) const;
    Rect convertRect_fromView(const Rect& r, const View* view) const;

    // Lays the tree out, then draws this view and its subviews into g, whose user space is this
    // view's bounds coordinates: shadow, background, drawRect, subviews, border; clipped to the
    // bounds (rounded by the corner radius) only when the view clips; alpha below 1 as one layer.
    void renderInto(Graphics& g);
    // The same, as the view's own picture of its content: without its alpha, its shadow and its
    // running transition, which belong to where that picture is shown (a transition takes its
    // looks this way).
    void renderLookInto(Graphics& g);

    // From this view's bounds coordinates into its superview's.
    AffineTransform transformToSuperview() const;

protected:
    // Its background hides all of its bounds: opaque, solid, square and upright.
    bool coversItsBounds() const;
    // Its layer draws a border over its content.
    bool bordered() const { return layer_.borderWidth > 0 && !layer_.borderColor.isClear(); }
    // Gives up the first responder without asking anybody (endEditing with force); views that
    // edit end their editing here and report it as they would for a resign.
    virtual void forceResignFirstResponder();

private:
    static inline unsigned long shadowGeneration_ = 0;
    friend class Window;

    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    // The superview, unless it is being destroyed.
    View* liveSuperview() const;
    void notifyWillMoveToWindow(Window* window);
    void notifyDidMoveToWindow();
    void applyAutoresizing(Size oldSuperSize, Size newSuperSize);
    void sizeChanged(Size oldSize);
    void updateFrame();
    AffineTransform transformToRoot(const View** root) const;
    // The window at the root of this view's tree, or none.
    Window* windowOfTree() const;
    // Tells the window that it must be laid out and drawn again.
    void markDirty() const;
    // All the view draws, in its bounds coordinates: its bounds, and unless it clips, what its
    // shown subviews draw and its shadow. Empty when hidden.
    Rect extent() const;
    // Tells the window that it must be drawn again over a rectangle of this view's bounds
    // coordinates; nothing when the view is in no window or inside a hidden view.
    void damage(const Rect& rect) const;
    void damageBounds() const;
    // Where the view draws; called before and after a change of where that is.
    void damageExtent() const;
    void renderTree(Graphics& g);
    // covers: rectangles of the picture (in its points) that opaque views drawn later hide;
    // asLook: as renderLookInto draws the view.
    void renderTree(Graphics& g, std::vector<Rect>& covers, bool asLook = false);

    Rect frame_;
    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    std::vector<std::shared_ptr<View>> subviews_;
    // The superview, which owns this view and clears the link when it goes. A raw link, so that a
    // view can add subviews in its own constructor, before anybody owns it.
    View* superview_ = nullptr;
    bool hidden_ = false;
    double alpha_ = 1;
    Color backgroundColor_;
    bool opaque_ = true;
    bool clipsToBounds_ = false;
    Layer layer_;
    int tag_ = 0;
    std::string identifier_;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    // This view or one inside it needs layout: a layout pass passes over subtrees without.
    bool subtreeNeedsLayout_ = true;
    bool needsDisplay_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

}  // namespace pf
