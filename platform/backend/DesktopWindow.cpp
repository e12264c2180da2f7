#include "platform/backend/DesktopWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Wheel.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr int kMouseFinger = 0;

// The redraw's priority: after everything of the default priority that is ready, before the
// toolkit's own painting and anything idle.
constexpr int kRedrawPriority = G_PRIORITY_DEFAULT + 50;

// The desktop window's coordinates from the picture's top left, in the tree's points.
Point toPoints(double x, double y, double unitsPerPoint) {
    return {x / unitsPerPoint, y / unitsPerPoint};
}

bool gDisplayOpened = false;

// The desktop's pixels per unit of its windows' coordinates, once the display is open.
int displayScale() {
    return gDisplayOpened ? gdk_window_get_scale_factor(gdk_get_default_root_window()) : 1;
}

// The pictures the views on screen show, in the order they are drawn; those of views hidden,
// wholly transparent or outside what a clipping view around them shows (the rows of a list
// scrolled away) left out.
void collectShownPictures(const View& view, Point origin, const Rect* visible,
                          std::vector<std::shared_ptr<Image>>& images) {
    if (view.isHidden() || view.alpha() <= 0) return;
    const Rect frame{origin.x, origin.y, view.bounds().width(), view.bounds().height()};
    if (visible && !frame.intersects(*visible)) return;
    Rect clipped;
    if (view.clipsToBounds()) {
        clipped = visible ? frame.intersection(*visible) : frame;
        visible = &clipped;
    }
    if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        if (auto image = imageView->shownImage()) images.push_back(std::move(image));
    } else if (const auto* button = dynamic_cast<const Button*>(&view)) {
        if (auto image = button->currentBackgroundImage()) images.push_back(std::move(image));
        if (auto image = button->currentImage()) images.push_back(std::move(image));
    }
    const Point inner{origin.x - view.bounds().x(), origin.y - view.bounds().y()};
    for (const auto& sub : view.subviews()) {
        if (!sub) continue;
        const Rect f = sub->frame();
        collectShownPictures(*sub, {inner.x + f.x(), inner.y + f.y()}, visible, images);
    }
}

// Pictures decoded on a thread of their own before a frame draws them: decoding is most of a
// first frame (the splash's backdrop three quarters of it, the main screen's pictures half of
// its first), and an image decodes once, on whichever thread asks first. The thread takes them
// from the last drawn on, the frame from the first: where the frame comes to one the thread
// has begun, it waits for it rather than decoding it again.
class PictureDecoder {
public:
    // The tree's pictures not handed over before.
    void decodeAside(const Window& window) {
        std::vector<std::shared_ptr<Image>> shown;
        collectShownPictures(window, window.frame().origin, nullptr, shown);
        std::vector<std::shared_ptr<Image>> fresh;
        for (auto& image : shown) {
            auto [at, added] = handed_.try_emplace(image.get(), image);
            if (!added) {
                // The same address again is the same image only while that image lives.
                if (!at->second.expired()) continue;
                at->second = image;
            }
            fresh.push_back(std::move(image));
        }
        forgetReleased();
        if (fresh.empty()) return;
        // Detached: it holds what it decodes, and a window that closes first draws them all
        // the same.
        std::thread([images = std::move(fresh)] {
            for (auto it = images.rbegin(); it != images.rend(); ++it) (*it)->nativeSurface();
        }).detach();
    }

private:
    void forgetReleased() {
        if (handed_.size() < pruneAt_) return;
        std::erase_if(handed_, [](const auto& entry) { return entry.second.expired(); });
        pruneAt_ = std::max<size_t>(256, handed_.size() * 2);
    }

    std::unordered_map<const Image*, std::weak_ptr<Image>> handed_;
    size_t pruneAt_ = 256;
};

}  // namespace

bool setX11WindowScale(GdkDisplay* display, int scale);
// Pieces are x, y, width, height in the window's device pixels.
bool putX11Pixels(GdkWindow* window, unsigned char* data, int width, int height, int stride,
                  const int (*pieces)[4], int count);
bool paintX11Pixels(cairo_t* cr, GdkWindow* window, unsigned char* data, int width, int height,
                    int stride, const int (*pieces)[4], int count, int unit);

struct DesktopWindow::Impl {
    std::weak_ptr<Window> window;
    bool fixedWindow = false;
    GtkWidget* toplevel = nullptr;
    GtkWidget* area = nullptr;
    GtkIMContext* im = nullptr;
    // The redraw asked for by the tree, pending; none while nothing changed.
    guint redrawSource = 0;
    int redrawObserver = 0;
    uint64_t afterPass = 0;
    double lastRender = 0;
    std::unique_ptr<Bitmap> picture;
    std::weak_ptr<Window> drawn;
    int redraws = 0;
    bool buttonDown = false;
    bool running = false;
    double scale = 1;
    // The desktop's pixels per unit of the window's coordinates (the display's scale).
    double unit = 1;
    std::function<bool()> answerAwaited;
    // The area paints straight to its window of the display, without the toolkit's buffer.
    bool unbuffered = false;
    PictureDecoder decoder;
    // Since when a frame that fell due has waited for the loop's work; 0 when none has.
    double waitingSince = 0;
    // With ZK_FRAME_LOG naming a file, a line for each picture shown (the benchmarks count
    // frames and their cost from it): the monotonic time, the milliseconds spent drawing and
    // the square points drawn again.
    FILE* frameLog = nullptr;
    guint logFlushSource = 0;

    ~Impl() {
        close();
        if (logFlushSource) g_source_remove(logFlushSource);
        if (frameLog) std::fclose(frameLog);
    }

    static gboolean onFlushFrameLog(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->logFlushSource = 0;
        std::fflush(self->frameLog);
        return G_SOURCE_REMOVE;
    }

    void openFrameLog() {
        const char* path = std::getenv("ZK_FRAME_LOG");
        if (frameLog || !path || !*path) return;
        frameLog = std::fopen(path, "a");
        if (frameLog) std::setvbuf(frameLog, nullptr, _IOFBF, 1 << 16);
    }

    std::shared_ptr<Window> target() const {
        if (fixedWindow) return window.lock();
        return Application::shared().keyWindow();
    }

    bool render() {
        auto w = target();
        if (!w) return false;
        const double start = monotonicNow();
        lastRender = start;
        // The picture of another window is drawn over whole.
        if (drawn.lock() != w) picture.reset();
        decodeChangedAside(*w, !picture);
        picture = w->snapshot(std::move(picture));
        drawn = w;
        ++redraws;
        double points = 0;
        std::vector<Rect> pieces;
        for (const Rect& r : w->drawnRects()) {
            points += r.width() * r.height();
            const Point o = w->bounds().origin;
            const double k = unitsPerPoint();
            const Rect piece{(r.x() - o.x) * k, (r.y() - o.y) * k, r.width() * k, r.height() * k};
            pieces.push_back(piece.integral());
        }
        // Only what was drawn again goes to the desktop.
        if (area) show(pieces);
        if (frameLog) {
            // From whole microseconds: whole numbers format at a fraction of the cost of doubles.
            const double end = monotonicNow();
            const auto at = static_cast<long long>(std::llround(end * 1e6));
            const auto took = static_cast<long long>(std::llround((end - start) * 1e6));
            std::fprintf(frameLog, "%lld.%06lld %lld.%03lld %lld\n", at / 1000000, at % 1000000,
                         took / 1000, took % 1000, static_cast<long long>(std::llround(points)));
            // Written out a second after its first line rather than at every line: a write a
            // frame cost the client more than some of what the log measures.
            if (!logFlushSource) logFlushSource = g_timeout_add(1000, onFlushFrameLog, this);
        }
        return true;
    }

    // Where the desktop lets a window be painted at any time (X11), the pieces are copied to it
    // at once: through the toolkit's frame cycle each picture paid for a buffer of its own, a
    // background painted under it and a question to the display server, more than drawing it.
    // Elsewhere they are asked to be painted in the toolkit's next frame.
    void show(const std::vector<Rect>& pieces) {
        if (pieces.empty()) return;
        GdkWindow* gw = gtk_widget_get_window(area);
        if (paintsAtOnce(gw)) {
            if (copyPixels(gw, pieces)) return;
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            cairo_t* cr = gdk_cairo_create(gw);
            G_GNUC_END_IGNORE_DEPRECATIONS
            for (const Rect& r : pieces) paintPiece(cr, r.x(), r.y(), r.width(), r.height());
            cairo_destroy(cr);
            return;
        }
        for (const Rect& r : pieces) {
            gtk_widget_queue_draw_area(area, static_cast<int>(r.x()), static_cast<int>(r.y()),
                                       static_cast<int>(r.width()), static_cast<int>(r.height()));
        }
    }

    // The picture's pixels as the display takes them (32-bit ARGB), flushed; none otherwise.
    cairo_surface_t* picturePixels() const {
        auto* surface = static_cast<cairo_surface_t*>(picture->nativeSurface());
        if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
            cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
            return nullptr;
        }
        cairo_surface_flush(surface);
        return surface;
    }

    // Pieces in the window's coordinates as the whole device pixels around them.
    std::vector<std::array<int, 4>> devicePieces(const std::vector<Rect>& pieces) const {
        std::vector<std::array<int, 4>> device;
        device.reserve(pieces.size());
        for (const Rect& r : pieces) {
            const Rect d =
                Rect{r.x() * unit, r.y() * unit, r.width() * unit, r.height() * unit}.integral();
            device.push_back({static_cast<int>(d.x()), static_cast<int>(d.y()),
                              static_cast<int>(d.width()), static_cast<int>(d.height())});
        }
        return device;
    }

    // The pieces copied to the window as they are, the picture's pixels the window's; false
    // where the display cannot take them so.
    bool copyPixels(GdkWindow* gw, const std::vector<Rect>& pieces) {
        cairo_surface_t* surface = picturePixels();
        if (!surface) return false;
        const auto device = devicePieces(pieces);
        return putX11Pixels(
            gw, cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
            cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
            reinterpret_cast<const int(*)[4]>(device.data()), static_cast<int>(device.size()));
    }

    // What the toolkit asks to be painted, as the pieces of cr's clip; false where the clip is
    // no list of rectangles.
    static bool exposedPieces(cairo_t* cr, std::vector<Rect>& pieces) {
        cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
        const bool listed = clip->status == CAIRO_STATUS_SUCCESS;
        if (listed) {
            for (int i = 0; i < clip->num_rectangles; ++i) {
                const cairo_rectangle_t& r = clip->rectangles[i];
                pieces.push_back({r.x, r.y, r.width, r.height});
            }
        }
        cairo_rectangle_list_destroy(clip);
        return listed;
    }

    // An exposure where the area paints straight to its own window of the display: copied to
    // it at once, as a frame is.
    bool copyExposed(cairo_t* cr) {
        GdkWindow* gw = gtk_widget_get_window(area);
        std::vector<Rect> pieces;
        if (!unbuffered || !gw || !exposedPieces(cr, pieces)) return false;
        return pieces.empty() || copyPixels(gw, pieces);
    }

    // The same for what the toolkit asks to be painted through its buffer.
    bool paintPixels(cairo_t* cr) {
        GdkWindow* gw = gtk_widget_get_window(area);
        cairo_surface_t* surface = picturePixels();
        std::vector<Rect> pieces;
        if (!gw || !surface || !exposedPieces(cr, pieces)) return false;
        const auto device = devicePieces(pieces);
        return paintX11Pixels(
            cr, gw, cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
            cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
            reinterpret_cast<const int(*)[4]>(device.data()), static_cast<int>(device.size()),
            static_cast<int>(std::lround(unit)));
    }

    // By the display's type name: the X11 header's macros clash with the tree's names.
    static bool onX11(GdkWindow* gw) {
        static const bool x11 =
            std::strcmp(G_OBJECT_TYPE_NAME(gdk_window_get_display(gw)), "GdkX11Display") == 0;
        return x11;
    }

    bool paintsAtOnce(GdkWindow* gw) const {
        if (!gw || !picture || !gtk_widget_get_mapped(area) || !gdk_window_is_viewable(gw))
            return false;
        return onX11(gw);
    }

    // The window's coordinates per point of the tree: the screen's scale over the display's.
    double unitsPerPoint() const { return scale / unit; }

    // The picture copied, not blended: the window paints every pixel of its picture (its
    // background is opaque), and a copy costs a fraction of a blend. Pixel for pixel: the
    // picture's surface counts in points (its device scale), the window's in units of the
    // display's scale, so where the two differ the picture set plainly would show scaled.
    void paintPicture(cairo_t* cr) {
        auto* surface = static_cast<cairo_surface_t*>(picture->nativeSurface());
        cairo_surface_flush(surface);
        double sx = 1, sy = 1;
        cairo_surface_get_device_scale(surface, &sx, &sy);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_scale(cr, sx / unit, sy / unit);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_scale(cr, unit / sx, unit / sy);
        cairo_paint(cr);
    }

    // One piece of the picture, in the window's coordinates.
    void paintPiece(cairo_t* cr, double x, double y, double width, double height) {
        cairo_save(cr);
        cairo_rectangle(cr, x, y, width, height);
        cairo_clip(cr);
        paintPicture(cr);
        cairo_restore(cr);
    }

    bool redrawIfDirty() {
        auto w = target();
        if (!w) return false;
        if (picture && drawn.lock() == w && !w->isDirty()) return false;
        return render();
    }

    // A picture once the tree has changed, a frame after the last one at the soonest.
    void scheduleRedraw() {
        if (redrawSource || !toplevel) return;
        const double since = (monotonicNow() - lastRender) * 1000;
        const double wait = std::clamp(kFrameMilliseconds - since, 0.0, double(kFrameMilliseconds));
        armRedraw(static_cast<guint>(std::ceil(wait)));
    }

    // Below the loop's own work (answers read from a connection, what threads post, timers,
    // the desktop's events): a frame due when an answer is in waits for it to be handled. A
    // frame costs what it draws (a first one tens of milliseconds); drawn first, it would hold
    // the answer up for as long and show the screen from before it.
    void armRedraw(guint milliseconds) {
        redrawSource = g_timeout_add_full(kRedrawPriority, milliseconds, onRedraw, this, nullptr);
    }

    // A frame that draws much of the window again (the main screen's first, a page pushed)
    // has the pictures it shows decoded aside as it lays out and draws its first parts. Not
    // sooner: a thread decoding while the frame waits for an answer competes with the thread
    // that reads it. A frame of a few changed figures walks no tree.
    void decodeChangedAside(Window& w, bool whole) {
        // Laid out first, as the snapshot would: a list makes its rows as it is laid out.
        w.layoutIfNeeded();
        double damaged = 0;
        for (const Rect& r : w.damagedRects()) damaged += r.width() * r.height();
        if (!whole && damaged * 4 < w.bounds().width() * w.bounds().height()) return;
        decoder.decodeAside(w);
    }

    // A picture the pass asked for is drawn in that pass, once a frame has gone by since the
    // last, rather than in a pass of its own when the loop has woken again; unless work came in
    // meanwhile or an answer is on its way, which go first, the picture following as soon as
    // they are done.
    void renderIfDue() {
        if (!redrawSource || (monotonicNow() - lastRender) * 1000 < kFrameMilliseconds) return;
        g_source_remove(redrawSource);
        redrawSource = 0;
        if (workGoesFirst()) {
            armRedraw(0);
            return;
        }
        redrawIfDirty();
    }

    // Work of the loop that is ready, or an answer that comes in within a moment; for a frame
    // at most: a loop that always has work (a flood of pushes) still shows pictures.
    bool workGoesFirst() {
        const double now = monotonicNow();
        if (!waitingSince) waitingSince = now;
        const bool first = (now - waitingSince) * 1000 < kFrameMilliseconds &&
                           (loopWorkReady(0) || (answerAwaited && answerAwaited() &&
                                                 loopWorkReady(kAnswerWaitMilliseconds)));
        if (!first) waitingSince = 0;
        return first;
    }

    // Whether the main loop has work of the default priority or above ready now (a source due,
    // or input on a descriptor it watches: a connection, the display, a thread's post), or input
    // within the milliseconds given; asked as a pass asks it, without dispatching anything.
    static bool loopWorkReady(unsigned milliseconds) {
        GMainContext* context = g_main_context_default();
        if (!g_main_context_acquire(context)) return false;
        gint readyPriority = G_MAXINT;
        bool ready =
            g_main_context_prepare(context, &readyPriority) && readyPriority <= G_PRIORITY_DEFAULT;
        if (!ready) {
            std::vector<GPollFD> fds(16);
            gint timeout = 0;
            gint count = 0;
            while ((count = g_main_context_query(context, G_PRIORITY_DEFAULT, &timeout, fds.data(),
                                                 static_cast<gint>(fds.size()))) >
                   static_cast<gint>(fds.size())) {
                fds.resize(static_cast<size_t>(count));
            }
            ready =
                g_poll(fds.data(), static_cast<guint>(count), static_cast<gint>(milliseconds)) > 0;
        }
        g_main_context_release(context);
        return ready;
    }

    void close() {
        if (redrawSource) g_source_remove(redrawSource);
        redrawSource = 0;
        if (redrawObserver) Window::removeRedrawObserver(redrawObserver);
        redrawObserver = 0;
        if (afterPass) RunLoop::main().removeAfterPass(afterPass);
        afterPass = 0;
        if (im) {
            gtk_im_context_set_client_window(im, nullptr);
            g_object_unref(im);
        }
        im = nullptr;
        if (toplevel) gtk_widget_destroy(toplevel);
        toplevel = nullptr;
        area = nullptr;
        unbuffered = false;
        buttonDown = false;
        if (running) RunLoop::main().quit();
    }

    // ---- Events ----

    static gboolean onDraw(GtkWidget*, cairo_t* cr, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (!self->picture) self->render();
        if (!self->picture) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            return TRUE;
        }
        if (self->copyExposed(cr) || self->paintPixels(cr)) return TRUE;
        // Piece by piece where the desktop asks for several: a copy clipped to a single
        // rectangle goes straight to the screen, while one clipped to many pieces far apart (the
        // ticker and a few fading prices) works over the whole box around them.
        cairo_rectangle_list_t* pieces = cairo_copy_clip_rectangle_list(cr);
        if (pieces->status == CAIRO_STATUS_SUCCESS && pieces->num_rectangles > 1) {
            for (int i = 0; i < pieces->num_rectangles; ++i) {
                const cairo_rectangle_t& r = pieces->rectangles[i];
                self->paintPiece(cr, r.x, r.y, r.width, r.height);
            }
        } else {
            self->paintPicture(cr);
        }
        cairo_rectangle_list_destroy(pieces);
        return TRUE;
    }

    static gboolean onButtonPress(GtkWidget*, GdkEventButton* e, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // The second and third press of a double click come as presses of their own too.
        if (e->type != GDK_BUTTON_PRESS || e->button != 1) return FALSE;
        if (self->area) gtk_widget_grab_focus(self->area);
        auto w = self->target();
        if (!w) return TRUE;
        self->buttonDown = true;
        w->touchDown(toPoints(e->x, e->y, self->unitsPerPoint()), kMouseFinger);
        self->redrawIfDirty();
        return TRUE;
    }

    static gboolean onMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (!self->buttonDown) return FALSE;
        if (auto w = self->target())
            w->touchMove(toPoints(e->x, e->y, self->unitsPerPoint()), kMouseFinger);
        self->redrawIfDirty();
        return TRUE;
    }

    static gboolean onButtonRelease(GtkWidget*, GdkEventButton* e, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (e->button != 1 || !self->buttonDown) return FALSE;
        self->buttonDown = false;
        if (auto w = self->target())
            w->touchUp(toPoints(e->x, e->y, self->unitsPerPoint()), kMouseFinger);
        self->redrawIfDirty();
        return TRUE;
    }

    // The wheel drags the content as a finger would: a notch up pulls it down.
    static gboolean onScroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        auto w = self->target();
        if (!w) return FALSE;
        double dx = 0, dy = 0;
        switch (e->direction) {
            case GDK_SCROLL_UP:
                dy = 1;
                break;
            case GDK_SCROLL_DOWN:
                dy = -1;
                break;
            case GDK_SCROLL_LEFT:
                dx = 1;
                break;
            case GDK_SCROLL_RIGHT:
                dx = -1;
                break;
            case GDK_SCROLL_SMOOTH: {
                double sx = 0, sy = 0;
                gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(e), &sx, &sy);
                dx = -sx;
                dy = -sy;
                break;
            }
        }
        if (dx == 0 && dy == 0) return TRUE;
        turnWheel(*w, toPoints(e->x, e->y, self->unitsPerPoint()), {dx, dy});
        self->redrawIfDirty();
        return TRUE;
    }

    static gboolean onKeyPress(GtkWidget*, GdkEventKey* e, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (self->im && gtk_im_context_filter_keypress(self->im, e)) return TRUE;
        auto w = self->target();
        auto responder = w ? w->firstResponder() : nullptr;
        if (!responder) return FALSE;
        switch (e->keyval) {
            case GDK_KEY_BackSpace:
                responder->deleteBackward();
                break;
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
                responder->insertText("\n");
                break;
            default: {
                if (e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
                gunichar c = gdk_keyval_to_unicode(e->keyval);
                if (!c || g_unichar_iscntrl(c)) return FALSE;
                char utf8[8] = {};
                g_unichar_to_utf8(c, utf8);
                responder->insertText(utf8);
                break;
            }
        }
        self->redrawIfDirty();
        return TRUE;
    }

    static gboolean onKeyRelease(GtkWidget*, GdkEventKey* e, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        return self->im && gtk_im_context_filter_keypress(self->im, e);
    }

    // What the input method composed (a Chinese word, or one plain letter) types as a whole.
    static void onCommit(GtkIMContext*, const gchar* text, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (!text || !*text) return;
        Keyboard::shared()->commitText(text);
        self->redrawIfDirty();
    }

    static gboolean onFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (self->im) gtk_im_context_focus_in(self->im);
        return FALSE;
    }

    static gboolean onFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (self->im) gtk_im_context_focus_out(self->im);
        // A finger cannot stay down in a window that lost the mouse.
        if (self->buttonDown) {
            self->buttonDown = false;
            if (auto w = self->target()) w->touchCancel(kMouseFinger);
        }
        return FALSE;
    }

    static void onRealize(GtkWidget* widget, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // On X11 the area is a window of the display's own, painted without the toolkit's
        // buffer: an exposure (the first one most of all, which comes as the first connection
        // is made) then copies the picture to the window once, as a frame does, rather than
        // staging it, painting the buffer's background under it and copying the buffer again.
        // The frames' copies named the window's own already (which makes it the display's).
        GdkWindow* gw = gtk_widget_get_window(widget);
        if (gw && onX11(gw) && gdk_window_ensure_native(gw)) {
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            gtk_widget_set_double_buffered(widget, FALSE);
            G_GNUC_END_IGNORE_DEPRECATIONS
            self->unbuffered = true;
        }
        if (self->im) gtk_im_context_set_client_window(self->im, gtk_widget_get_window(widget));
    }

    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
        static_cast<Impl*>(data)->close();
        return TRUE;
    }

    static gboolean onRedraw(gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->redrawSource = 0;
        // Nothing of the default priority was ready as the loop chose this; an answer may be
        // on its way still.
        if (self->workGoesFirst()) {
            self->armRedraw(0);
            return G_SOURCE_REMOVE;
        }
        self->redrawIfDirty();
        return G_SOURCE_REMOVE;
    }
};

// ---- Choosing the screen ----

bool DesktopWindow::available() {
    PF_ASSERT_MAIN_THREAD();
    static const bool opened = [] {
        // The stand-in offers nothing to assistive tools; without a session bus the bridge
        // would only wait for one and keep what it allocated.
        g_setenv("NO_AT_BRIDGE", "1", FALSE);
        // The window draws with Cairo alone: GTK's probe for GL would only load a GL driver
        // (tens of MiB resident) that is never used. A user who sets GDK_GL keeps theirs.
        g_setenv("GDK_GL", "disable", FALSE);
        // The web engine's off-screen windows have no compositor to hand layers to. Set here,
        // with the others, before the display and its threads start: the environment is not to
        // be changed while other threads may read it.
        g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
        gDisplayOpened = gtk_init_check(nullptr, nullptr) != FALSE;
        if (gDisplayOpened) setDisplayScale(Screen::main().scale());
        return gDisplayOpened;
    }();
    return opened;
}

void DesktopWindow::setDisplayScale(double scale) {
    if (!gDisplayOpened) return;
    setX11WindowScale(gdk_display_get_default(), static_cast<int>(std::lround(scale)));
}

BackendChoice DesktopWindow::chooseBackend(int& argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    }
    // Asking for no display never opens one.
    bool display = !headless && available();
    return chooseBackend(argc, argv, display);
}

BackendChoice DesktopWindow::chooseBackend(int& argc, char** argv, bool displayAvailable) {
    bool headless = false, window = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--window") == 0) {
            window = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    if (argc > 0) {
        for (int i = kept; i < argc; ++i) argv[i] = nullptr;
        argc = kept;
    }
    BackendChoice choice;
    if (headless) {
        choice.backend = Backend::Headless;
    } else if (window) {
        choice.backend = Backend::Desktop;
        if (!displayAvailable) choice.error = kNoDisplayMessage;
    } else {
        choice.backend = displayAvailable ? Backend::Desktop : Backend::Headless;
    }
    return choice;
}

// ---- The window ----

DesktopWindow::DesktopWindow(std::shared_ptr<Window> window) : impl_(std::make_unique<Impl>()) {
    setWindow(std::move(window));
    impl_->scale = Screen::main().scale();
}

DesktopWindow::~DesktopWindow() = default;

std::shared_ptr<Window> DesktopWindow::window() const {
    return impl_->target();
}

void DesktopWindow::setWindow(std::shared_ptr<Window> window) {
    impl_->fixedWindow = window != nullptr;
    impl_->window = window;
    impl_->picture.reset();
    impl_->scheduleRedraw();
}

bool DesktopWindow::show() {
    PF_ASSERT_MAIN_THREAD();
    if (impl_->toplevel) return true;
    if (!available()) return false;
    Impl* self = impl_.get();
    self->scale = Screen::main().scale();
    self->unit = displayScale();
    self->openFrameLog();
    const int width = static_cast<int>(Screen::kWidth * self->unitsPerPoint());
    const int height = static_cast<int>(Screen::kHeight * self->unitsPerPoint());

    // The toolkit reads its theme as the first window is made, which takes about as long.
    if (auto w = self->target()) self->decoder.decodeAside(*w);
    self->toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(self->toplevel), "zk");
    gtk_window_set_resizable(GTK_WINDOW(self->toplevel), FALSE);
    self->area = gtk_drawing_area_new();
    gtk_widget_set_size_request(self->area, width, height);
    gtk_widget_set_can_focus(self->area, TRUE);
    gtk_widget_add_events(self->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                          GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK |
                                          GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                          GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    gtk_container_add(GTK_CONTAINER(self->toplevel), self->area);

    self->im = gtk_im_multicontext_new();
    g_signal_connect(self->im, "commit", G_CALLBACK(Impl::onCommit), self);

    g_signal_connect(self->area, "draw", G_CALLBACK(Impl::onDraw), self);
    g_signal_connect(self->area, "button-press-event", G_CALLBACK(Impl::onButtonPress), self);
    g_signal_connect(self->area, "button-release-event", G_CALLBACK(Impl::onButtonRelease), self);
    g_signal_connect(self->area, "motion-notify-event", G_CALLBACK(Impl::onMotion), self);
    g_signal_connect(self->area, "scroll-event", G_CALLBACK(Impl::onScroll), self);
    g_signal_connect(self->area, "realize", G_CALLBACK(Impl::onRealize), self);
    g_signal_connect(self->toplevel, "key-press-event", G_CALLBACK(Impl::onKeyPress), self);
    g_signal_connect(self->toplevel, "key-release-event", G_CALLBACK(Impl::onKeyRelease), self);
    g_signal_connect(self->toplevel, "focus-in-event", G_CALLBACK(Impl::onFocusIn), self);
    g_signal_connect(self->toplevel, "focus-out-event", G_CALLBACK(Impl::onFocusOut), self);
    g_signal_connect(self->toplevel, "delete-event", G_CALLBACK(Impl::onDelete), self);

    // Redraws go on the default context, which is the main run loop's.
    self->redrawObserver = Window::addRedrawObserver([self] { self->scheduleRedraw(); });
    self->afterPass = RunLoop::main().addAfterPass([self] { self->renderIfDue(); });
    self->render();
    gtk_widget_show_all(self->toplevel);
    gtk_widget_grab_focus(self->area);
    return true;
}

void DesktopWindow::close() {
    impl_->close();
}

bool DesktopWindow::isOpen() const {
    return impl_->toplevel != nullptr;
}

void DesktopWindow::run() {
    if (!isOpen()) return;
    impl_->running = true;
    RunLoop::main().run();
    impl_->running = false;
}

void DesktopWindow::setAnswerAwaited(std::function<bool()> awaited) {
    impl_->answerAwaited = std::move(awaited);
}

bool DesktopWindow::redrawIfDirty() {
    return impl_->redrawIfDirty();
}

int DesktopWindow::redrawCount() const {
    return impl_->redraws;
}

Point DesktopWindow::screenOrigin() const {
    if (!impl_->area) return {};
    GdkWindow* w = gtk_widget_get_window(impl_->area);
    if (!w) return {};
    gint x = 0, y = 0;
    gdk_window_get_origin(w, &x, &y);
    return {x * impl_->unit, y * impl_->unit};
}

bool DesktopWindow::isMapped() const {
    return impl_->area && gtk_widget_get_mapped(impl_->area);
}

double DesktopWindow::scale() const {
    return impl_->scale;
}

}  // namespace pf
