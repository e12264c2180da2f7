#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewDrawing.h"

namespace pf {

// ---- Touch ----

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPoint_fromView(windowLocation_, nullptr) : windowLocation_;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPoint_fromView(previousWindowLocation_, nullptr)
                : previousWindowLocation_;
}

// ---- Window ----

// One finger from touch-down to lift, with who hears of it.
struct Window::TrackedTouch {
    int finger = 0;
    std::shared_ptr<Touch> touch;
    std::weak_ptr<View> view;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
    Point start;
    // A view without multiple touch hears only of the first finger on it.
    bool toView = true;
    bool viewBegan = false;
    bool viewCancelled = false;
};

namespace {

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
    // What the screen shows where no view covers it, the status bar among it.
    setBackgroundColor(Color::black());
}

Window::~Window() = default;

std::shared_ptr<Window> Window::window() const {
    auto self = weak_from_this().lock();
    return std::const_pointer_cast<Window>(std::static_pointer_cast<const Window>(self));
}

void Window::makeKeyAndVisible() {
    PF_ASSERT_MAIN_THREAD();
    const bool changes = !isKeyWindow();
    Application::shared().setKeyWindow(window());
    setHidden(false);
    // The screen shows another tree now, drawn or not.
    if (changes) tellRedrawObservers();
}

namespace {

struct RedrawObservers {
    int lastKey = 0;
    std::vector<std::pair<int, std::function<void()>>> list;
};

RedrawObservers& redrawObservers() {
    static RedrawObservers observers;
    return observers;
}

}  // namespace

int Window::addRedrawObserver(std::function<void()> observer) {
    PF_ASSERT_MAIN_THREAD();
    auto& o = redrawObservers();
    o.list.emplace_back(++o.lastKey, std::move(observer));
    return o.lastKey;
}

void Window::removeRedrawObserver(int key) {
    PF_ASSERT_MAIN_THREAD();
    std::erase_if(redrawObservers().list, [key](const auto& entry) { return entry.first == key; });
}

void Window::tellRedrawObservers() {
    // A copy: an observer may add or remove one.
    const auto list = redrawObservers().list;
    for (const auto& [key, observer] : list) observer();
}

void Window::becomeDirty() {
    if (dirty_) return;
    dirty_ = true;
    tellRedrawObservers();
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    PF_ASSERT_MAIN_THREAD();
    if (controller == rootViewController_) return;
    if (auto old = rootViewController_) {
        old->viewWillDisappear(false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        rootViewController_.reset();
        old->viewDidDisappear(false);
    }
    rootViewController_ = controller;
    if (!controller) return;
    auto view = controller->view();
    const Rect app = Screen::main().applicationFrame().offsetBy(-frame().x(), -frame().y());
    view->setFrame(app.intersection(bounds()));
    view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    controller->viewWillAppear(false);
    insertSubview_atIndex(view, 0);
    controller->viewDidAppear(false);
}

void Window::subtreeWillLeave(const View* root) {
    MenuController::shared().subtreeWillLeaveWindow(root);
    auto responder = firstResponder_.lock();
    if (!responder || !responder->isDescendantOfView(root)) return;
    // It resigns whether it wants to or not: it is no longer on the screen.
    responder->forceResignFirstResponder();
    firstResponder_.reset();
}

// ---- Touches ----

void Window::sendEvent(const TouchInput& input) {
    PF_ASSERT_MAIN_THREAD();
    if (input.phase == TouchPhase::Began) {
        began(input.finger, input.location);
    } else {
        changed(input.finger, input.phase, input.location);
    }
}

void Window::touchDown(Point windowPoint, int finger) {
    sendEvent({TouchPhase::Began, finger, windowPoint});
}

void Window::touchMove(Point windowPoint, int finger) {
    sendEvent({TouchPhase::Moved, finger, windowPoint});
}

void Window::touchUp(Point windowPoint, int finger) {
    sendEvent({TouchPhase::Ended, finger, windowPoint});
}

void Window::touchCancel(int finger) {
    sendEvent({TouchPhase::Cancelled, finger, {}});
}

void Window::cancelAllTouches() {
    PF_ASSERT_MAIN_THREAD();
    const auto all = touches_;
    for (const auto& t : all) changed(t->finger, TouchPhase::Cancelled, {});
}

TouchSet Window::activeTouches() const {
    TouchSet set;
    set.reserve(touches_.size());
    for (const auto& t : touches_) set.push_back(t->touch);
    return set;
}

std::shared_ptr<Window::TrackedTouch> Window::tracked(int finger) const {
    for (const auto& t : touches_) {
        if (t->finger == finger) return t;
    }
    return nullptr;
}

void Window::forget(const TrackedTouch& tracked) {
    std::erase_if(touches_,
                  [&](const std::shared_ptr<TrackedTouch>& t) { return t.get() == &tracked; });
}

void Window::began(int finger, Point location) {
    // A finger that is already down stays the touch it is.
    if (tracked(finger)) return;
    const double time = now();
    auto t = std::make_shared<TrackedTouch>();
    t->finger = finger;
    t->start = location;
    t->touch = std::make_shared<Touch>();
    Touch& touch = *t->touch;
    touch.windowLocation_ = location;
    touch.previousWindowLocation_ = location;
    touch.phase_ = TouchPhase::Began;
    touch.timestamp_ = time;
    touch.window_ = window();
    if (hasLastTap_ && time - lastTapTime_ <= kMultipleTapInterval &&
        distance(location, lastTapLocation_) <= kMultipleTapDistance) {
        touch.tapCount_ = lastTapCount_ + 1;
    }

    auto hit = hitTest(convertPoint_fromView(location, nullptr));
    MenuController::shared().windowTouchBegan(hit.get());
    if (hit) {
        touch.view_ = hit;
        t->view = hit;
        for (auto v = hit; v; v = v->superview()) {
            for (const auto& r : v->gestureRecognizers()) t->recognizers.push_back(r);
        }
        if (!hit->isMultipleTouchEnabled()) {
            for (const auto& other : touches_) {
                if (other->toView && other->view.lock() == hit) t->toView = false;
            }
        }
    }
    touches_.push_back(t);
    deliver(*t, TouchPhase::Began);
}

void Window::changed(int finger, TouchPhase phase, Point location) {
    auto t = tracked(finger);
    if (!t) return;
    Touch& touch = *t->touch;
    touch.previousWindowLocation_ = touch.windowLocation_;
    if (phase != TouchPhase::Cancelled) touch.windowLocation_ = location;
    touch.phase_ = phase;
    touch.timestamp_ = now();
    deliver(*t, phase);
    if (phase != TouchPhase::Ended && phase != TouchPhase::Cancelled) return;

    // A lift that stayed where it went down is a tap the next touch-down may count on.
    if (phase == TouchPhase::Ended &&
        distance(t->start, touch.windowLocation_) <= kMultipleTapDistance) {
        hasLastTap_ = true;
        lastTapTime_ = touch.timestamp_;
        lastTapLocation_ = t->start;
        lastTapCount_ = touch.tapCount_;
    } else {
        hasLastTap_ = false;
    }
    forget(*t);
}

void Window::deliver(TrackedTouch& t, TouchPhase phase) {
    const TouchSet set{t.touch};
    const TouchEvent event{activeTouches(), t.touch->timestamp_};
    for (const auto& weak : t.recognizers) {
        auto r = weak.lock();
        if (!r || !r->isEnabled() || !r->view()) continue;
        switch (phase) {
            case TouchPhase::Began:
                r->touchesBegan(set, event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                r->touchesMoved(set, event);
                break;
            case TouchPhase::Ended:
                r->touchesEnded(set, event);
                break;
            case TouchPhase::Cancelled:
                r->touchesCancelled(set, event);
                break;
        }
    }
    cancelTouchesInViews();

    auto view = t.view.lock();
    if (!view || !t.toView || t.viewCancelled) return;
    switch (phase) {
        case TouchPhase::Began:
            t.viewBegan = true;
            view->touchesBegan(set, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            view->touchesMoved(set, event);
            break;
        case TouchPhase::Ended:
            view->touchesEnded(set, event);
            break;
        case TouchPhase::Cancelled:
            view->touchesCancelled(set, event);
            break;
    }
}

// Every touch whose recognizers now claim it is cancelled in its view, once.
void Window::cancelTouchesInViews() {
    const auto all = touches_;
    for (const auto& t : all) {
        if (t->viewCancelled) continue;
        bool claimed = false;
        for (const auto& weak : t->recognizers) {
            auto r = weak.lock();
            if (r && r->isEnabled() && r->wantsTouchesCancelledInView()) claimed = true;
        }
        if (!claimed) continue;
        t->viewCancelled = true;
        auto view = t->view.lock();
        if (!view || !t->toView || !t->viewBegan) continue;
        view->touchesCancelled({t->touch}, TouchEvent{activeTouches(), t->touch->timestamp_});
    }
}

// ---- Drawing ----

namespace {

double area(const Rect& r) {
    return r.isEmpty() ? 0 : r.width() * r.height();
}

// Merges rectangles that overlap or touch (their union costs no more than the two), then the
// pairs whose union adds the least, until at most `most` are left.
void mergeRects(std::vector<Rect>& rects, size_t most) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const Rect u = rects[i].unionWith(rects[j]);
                if (area(u) <= area(rects[i]) + area(rects[j])) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
    }
    while (rects.size() > most) {
        size_t bi = 0, bj = 1;
        double best = -1;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const double added =
                    area(rects[i].unionWith(rects[j])) - area(rects[i]) - area(rects[j]);
                if (best < 0 || added < best) best = added, bi = i, bj = j;
            }
        }
        rects[bi] = rects[bi].unionWith(rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

}  // namespace

void Window::addDamage(const Rect& r) {
    // On whole points, so that the pixels drawn again are drawn whole at any scale.
    const Rect d = r.integral().intersection(bounds());
    if (d.isEmpty()) return;
    for (const Rect& held : damage_) {
        if (drawing::within(d, held)) return;
    }
    std::erase_if(damage_, [&](const Rect& held) { return drawing::within(held, d); });
    damage_.push_back(d);
    // Many small changes (a list's pushed rows) are kept as a few rectangles.
    constexpr size_t kMostKept = 64;
    if (damage_.size() > kMostKept) mergeRects(damage_, kMostDrawnRects);
}

namespace {

// The shown views of a subtree that cast a shadow.
void collectShadows(const View& v, std::vector<const View*>& out) {
    if (v.isHidden()) return;
    if (drawing::castsShadow(v)) out.push_back(&v);
    for (const auto& sub : v.subviews()) collectShadows(*sub, out);
}

}  // namespace

void Window::wholeShadows(std::vector<Rect>& rects) const {
    if (shadowedGeneration_ != shadowGeneration()) {
        shadowed_.clear();
        collectShadows(*this, shadowed_);
        shadowedGeneration_ = shadowGeneration();
    }
    if (shadowed_.empty()) return;
    // Where they draw now, since they move without changing the tree. Only what lies in the
    // window is drawn, so a shadow partly outside it (a sheet sliding in) counts by its part
    // inside, or it could never be whole in what is drawn.
    std::vector<Rect> shadowed;
    for (const View* v : shadowed_) {
        const Rect s = drawing::boxThrough(v->transformToRoot(nullptr), v->extent())
                           .integral()
                           .intersection(bounds());
        if (!s.isEmpty()) shadowed.push_back(s);
    }
    for (bool grown = true; grown;) {
        grown = false;
        for (const Rect& s : shadowed) {
            const bool touched = std::any_of(rects.begin(), rects.end(),
                                             [&](const Rect& r) { return r.intersects(s); });
            const bool whole = std::any_of(rects.begin(), rects.end(),
                                           [&](const Rect& r) { return drawing::within(s, r); });
            if (touched && !whole) {
                rects.push_back(s);
                mergeRects(rects, kMostDrawnRects);
                grown = true;
            }
        }
    }
}

std::unique_ptr<Bitmap> Window::snapshot(std::unique_ptr<Bitmap> reuse) {
    PF_ASSERT_MAIN_THREAD();
    layoutIfNeeded();
    // Cleared before drawing, so that a view asking to be drawn again while it draws is heard.
    dirty_ = false;
    std::vector<Rect> rects = std::move(damage_);
    damage_.clear();
    // Another picture than the last one holds none of the changes since: drawn whole.
    if (reuse && reuse.get() != lastPicture_) rects = {bounds()};
    auto bitmap = draw(std::move(reuse), std::move(rects), &drawn_);
    lastPicture_ = bitmap.get();
    return bitmap;
}

std::unique_ptr<Bitmap> Window::picture() {
    PF_ASSERT_MAIN_THREAD();
    const bool dirty = dirty_;
    layoutIfNeeded();
    auto bitmap = draw(nullptr, {}, nullptr);
    dirty_ = dirty_ || dirty;
    return bitmap;
}

std::unique_ptr<Bitmap> Window::draw(std::unique_ptr<Bitmap> reuse, std::vector<Rect> rects,
                                     std::vector<Rect>* drawn) {
    const Size size = bounds().size;
    const double scale = Screen::main().scale();
    const bool reused = reuse && reuse->size() == size && reuse->scale() == scale;
    auto bitmap = reused ? std::move(reuse) : std::make_unique<Bitmap>(size, scale);
    if (!reused) rects = {bounds()};
    mergeRects(rects, kMostDrawnRects);
    if (reused) wholeShadows(rects);
    if (drawn) *drawn = rects;
    if (rects.empty()) return bitmap;
    Graphics g(*bitmap);
    g.translate(-bounds().x(), -bounds().y());
    // All the rectangles in one pass, clipped to them together; a view is drawn only where it
    // meets one of them, so that the views between them (most of a list whose prices fade here
    // and there) are passed over.
    std::vector<Rect> areas;
    for (const Rect& r : rects) {
        areas.push_back(drawing::boxThrough(g.currentTransform(), r));
        g.addRect(r);
    }
    g.clip();
    // An opaque window paints every pixel of the picture again.
    if (reused && !coversItsBounds()) {
        for (const Rect& r : rects) g.clearRect(r);
    }
    drawing::setDrawnAreas(&g, &areas);
    renderTree(g);
    drawing::setDrawnAreas(nullptr, nullptr);
    return bitmap;
}

}  // namespace pf
