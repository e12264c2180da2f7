#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace pf {

class Bitmap;
class GestureRecognizer;
class ViewController;

// The root of a view tree on the screen. It keeps the first responder, turns finger events from
// the backend or the test driver into touches delivered to views and gesture recognizers, and
// draws its tree into a bitmap. Main thread only.
class Window : public View {
public:
    // Covers the main screen.
    Window();
    explicit Window(const Rect& frame);
    static std::shared_ptr<Window> create() { return std::make_shared<Window>(); }
    static std::shared_ptr<Window> withFrame(const Rect& frame) {
        return std::make_shared<Window>(frame);
    }
    ~Window() override;

    std::shared_ptr<Window> window() const override;
    std::string className() const override { return "Window"; }

    // Makes this the application's key window (the one the screen shows) and shows it.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    // The controller's view takes the application frame (the screen below the status bar), below
    // every other subview, following the window's size; the old root's view leaves. Both get
    // their appearance calls.
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }

    // Finger events, in window coordinates, one finger at a time. A touch-down hit-tests the tree;
    // every later phase of that finger goes to the view it began in, even outside it. Every phase
    // is first offered to the enabled gesture recognizers of that view and of its superviews
    // (innermost first); once one of them wants the view's touches cancelled, the view gets
    // touchesCancelled for them and hears no more of them.
    struct TouchInput {
        TouchPhase phase = TouchPhase::Began;
        int finger = 0;
        Point location;  // not read for Cancelled
    };
    void sendEvent(const TouchInput& input);
    void touchDown(Point windowPoint, int finger = 0);
    void touchMove(Point windowPoint, int finger = 0);
    void touchUp(Point windowPoint, int finger = 0);
    void touchCancel(int finger = 0);
    void cancelAllTouches();
    // The views' own touches that a recognizer has claimed end now with touchesCancelled (a long
    // press claims them on its timer, between touch events).
    void cancelTouchesInViews();
    // The touches on the window, in the order their fingers went down.
    TouchSet activeTouches() const;

    // A touch-down counts as the next tap of a multiple tap when it comes this soon after the
    // previous tap lifted, this near to where it went down.
    static constexpr double kMultipleTapInterval = 0.35;
    static constexpr double kMultipleTapDistance = 10;

    // Whether a view of the tree asked to be laid out or drawn again since the last snapshot.
    bool isDirty() const { return dirty_; }
    // Called when a window's tree first asks to be laid out or drawn again after its last
    // snapshot, and when a window becomes the key window: a screen draws then, rather than
    // asking over and over whether it must. The key removes the observer again.
    static int addRedrawObserver(std::function<void()> observer);
    static void removeRedrawObserver(int key);
    // Where views asked to be drawn again since the last snapshot (their bounds when they asked
    // to be drawn, where they were and where they are when they moved, came, went or changed
    // their looks), in the window's bounds coordinates, on whole points.
    const std::vector<Rect>& damagedRects() const { return damage_; }
    // Lays the tree out and draws it at the screen's scale: into `reuse` when that is of the
    // window's size and scale (the picture a screen drew before, handed back), again only where
    // it was damaged when it is the picture of the last snapshot; else all of it, into a new
    // bitmap when none fits.
    std::unique_ptr<Bitmap> snapshot(std::unique_ptr<Bitmap> reuse = nullptr);
    // What the last snapshot drew again, in the window's bounds coordinates: all of its bounds
    // when it drew a new picture, none when nothing had changed.
    const std::vector<Rect>& drawnRects() const { return drawn_; }
    // The same picture taken aside (a screenshot): the screen still draws what changed since it
    // last drew, as if no picture had been taken.
    std::unique_ptr<Bitmap> picture();

    // At most this many rectangles are drawn again in a snapshot, all in one pass over the tree
    // (each view where it meets one of them); damage beyond them is merged.
    static constexpr size_t kMostDrawnRects = 32;

private:
    // Draws the tree into the bitmap over the rectangles, or all of it when it is new.
    std::unique_ptr<Bitmap> draw(std::unique_ptr<Bitmap> reuse, std::vector<Rect> rects,
                                 std::vector<Rect>* drawn);
    void addDamage(const Rect& r);
    // The tree asks to be drawn again: the observers hear of it when it was clean.
    void becomeDirty();
    static void tellRedrawObservers();
    // A shadowed view partly damaged is drawn again whole, since its shadow is blurred from
    // all of it.
    void wholeShadows(std::vector<Rect>& rects) const;

    friend class View;
    struct TrackedTouch;

    void began(int finger, Point location);
    void changed(int finger, TouchPhase phase, Point location);
    void deliver(TrackedTouch& tracked, TouchPhase phase);
    std::shared_ptr<TrackedTouch> tracked(int finger) const;
    void forget(const TrackedTouch& tracked);
    // A subtree is leaving the window: a first responder inside it resigns.
    void subtreeWillLeave(const View* root);

    std::shared_ptr<ViewController> rootViewController_;
    std::weak_ptr<View> firstResponder_;
    std::vector<std::shared_ptr<TrackedTouch>> touches_;
    bool hasLastTap_ = false;
    double lastTapTime_ = 0;
    Point lastTapLocation_;
    int lastTapCount_ = 0;
    bool dirty_ = true;
    std::vector<Rect> damage_;
    std::vector<Rect> drawn_;
    // The picture the last snapshot drew into: the damage is what changed since it.
    const Bitmap* lastPicture_ = nullptr;
    // The views of the tree casting a shadow, found again only when a tree has changed in a way
    // that could add or take one away: walking a list's thousand views at every frame of a fade
    // cost more than drawing the fade.
    mutable std::vector<const View*> shadowed_;
    mutable unsigned long shadowedGeneration_ = ~0UL;
};

}  // namespace pf
