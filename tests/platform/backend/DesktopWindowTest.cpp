#include "platform/backend/DesktopWindow.h"

#include <dlfcn.h>
#include <glib-unix.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Wheel.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

namespace {

using pf::Backend;
using pf::DesktopWindow;
using pf::Point;
using pf::Rect;

// ---- Choosing the screen ----

TEST(DesktopWindowBackendTest, OptionsAndTheDisplayDecide) {
    struct Case {
        std::vector<std::string> args;
        bool display;
        Backend backend;
        bool ok;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{"zk-client", "--headless"}, true, Backend::Headless, true, {"zk-client"}},
        {{"zk-client", "--headless"}, false, Backend::Headless, true, {"zk-client"}},
        {{"zk-client", "--window"}, true, Backend::Desktop, true, {"zk-client"}},
        {{"zk-client", "--window"}, false, Backend::Desktop, false, {"zk-client"}},
        {{"zk-client"}, true, Backend::Desktop, true, {"zk-client"}},
        {{"zk-client"}, false, Backend::Headless, true, {"zk-client"}},
        {{"zk-client", "--port", "9000", "--headless"},
         true,
         Backend::Headless,
         true,
         {"zk-client", "--port", "9000"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> storage = c.args;
        std::vector<char*> argv;
        for (auto& s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        auto choice = DesktopWindow::chooseBackend(argc, argv.data(), c.display);
        std::string what = storage.back() + (c.display ? " with display" : " without");
        EXPECT_EQ(choice.backend, c.backend) << what;
        EXPECT_EQ(choice.ok(), c.ok) << what;
        EXPECT_EQ(choice.error, c.ok ? "" : "no display: cannot open a window (use --headless)")
            << what;
        std::vector<std::string> left(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(left, c.left) << what;
        EXPECT_EQ(argv[static_cast<size_t>(argc)], nullptr) << what;
    }
}

// ---- The window on a display ----

// The window system's test extension, loaded at run time so that the program needs it only when
// a display is there to click on.
class FakeInput {
public:
    FakeInput() {
        x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x11_ || !xtst_) return;
        open_ = reinterpret_cast<OpenDisplay>(dlsym(x11_, "XOpenDisplay"));
        close_ = reinterpret_cast<CloseDisplay>(dlsym(x11_, "XCloseDisplay"));
        flush_ = reinterpret_cast<Flush>(dlsym(x11_, "XFlush"));
        keycode_ = reinterpret_cast<KeysymToKeycode>(dlsym(x11_, "XKeysymToKeycode"));
        motion_ = reinterpret_cast<FakeMotion>(dlsym(xtst_, "XTestFakeMotionEvent"));
        button_ = reinterpret_cast<FakeButton>(dlsym(xtst_, "XTestFakeButtonEvent"));
        key_ = reinterpret_cast<FakeKey>(dlsym(xtst_, "XTestFakeKeyEvent"));
        if (open_ && close_ && flush_ && keycode_ && motion_ && button_ && key_) {
            display_ = open_(nullptr);
        }
    }
    ~FakeInput() {
        if (display_) close_(display_);
        if (xtst_) dlclose(xtst_);
        if (x11_) dlclose(x11_);
    }
    bool ok() const { return display_ != nullptr; }

    void moveTo(Point screenPixel) {
        motion_(display_, -1, static_cast<int>(std::lround(screenPixel.x)),
                static_cast<int>(std::lround(screenPixel.y)), 0);
        flush_(display_);
    }
    void button(bool down) {
        button_(display_, 1, down ? 1 : 0, 0);
        flush_(display_);
    }
    // One notch of the wheel, towards the user (down) or away.
    void wheel(bool down) {
        const unsigned notch = down ? 5 : 4;
        button_(display_, notch, 1, 0);
        button_(display_, notch, 0, 0);
        flush_(display_);
    }
    void typeKey(unsigned long keysym) {
        unsigned code = keycode_(display_, keysym);
        key_(display_, code, 1, 0);
        key_(display_, code, 0, 0);
        flush_(display_);
    }

private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using Flush = int (*)(void*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    using FakeButton = int (*)(void*, unsigned, int, unsigned long);
    using FakeKey = int (*)(void*, unsigned, int, unsigned long);

    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    void* display_ = nullptr;
    OpenDisplay open_ = nullptr;
    CloseDisplay close_ = nullptr;
    Flush flush_ = nullptr;
    KeysymToKeycode keycode_ = nullptr;
    FakeMotion motion_ = nullptr;
    FakeButton button_ = nullptr;
    FakeKey key_ = nullptr;
};

// Notes its touches and takes typing.
class TouchField : public pf::TextInputView {
public:
    using TextInputView::TextInputView;
    void touchesBegan(const pf::TouchSet& t, const pf::TouchEvent&) override { note("began", t); }
    void touchesMoved(const pf::TouchSet& t, const pf::TouchEvent&) override { note("moved", t); }
    void touchesEnded(const pf::TouchSet& t, const pf::TouchEvent&) override { note("ended", t); }
    void insertText(const std::string& s) override { text += s; }
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
    std::vector<std::string> phases;
    Point lastLocation;
    std::string text;

private:
    void note(const char* phase, const pf::TouchSet& t) {
        phases.push_back(phase);
        lastLocation = t.front()->locationInView(this);
    }
};

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opening a display is what this test is about: without one there is nothing to test.
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            GTEST_SKIP() << "no DISPLAY: run under xvfb-run (tests/platform/backend/"
                            "run_under_xvfb.sh) to test the desktop window";
        }
        if (!DesktopWindow::available()) GTEST_SKIP() << "the display cannot be opened";
        if (!input.ok()) GTEST_SKIP() << "the window system's test extension is not available";
        field->setBackgroundColor(pf::Color::rgba(0, 0.5, 0));
        window->addSubview(field);
        ASSERT_TRUE(desktop.show());
        ASSERT_TRUE(
            pf::RunLoop::main().runUntil([&] { return desktop.isMapped(); }, zktest::kRealWait));
        // Let the window system settle the window where it stays.
        pf::RunLoop::main().runFor(0.2);
    }
    void TearDown() override {
        desktop.close();
        pf::Keyboard::shared()->removeFromSuperview();
        pf::Animation::discardAll();
    }

    // Where a point of the tree lies on the desktop.
    Point onScreen(Point windowPoint) const {
        Point origin = desktop.screenOrigin();
        return {origin.x + windowPoint.x * desktop.scale(),
                origin.y + windowPoint.y * desktop.scale()};
    }
    // The engine and the display answer on their own time: real waits, with room for a loaded
    // machine.
    bool waitFor(const std::function<bool()>& done) {
        return pf::RunLoop::main().runUntil(done, zktest::kRealWait);
    }
    // A web page beside the field, once it shows its first text; none when it does not.
    std::shared_ptr<pf::WebView> showWebPage(const std::string& html, const std::string& first) {
        auto web = pf::WebView::withFrame({450, 100, 400, 300});
        window->addSubview(web);
        web->loadHTMLString_baseURL(html, "");
        if (waitFor([&] { return web->text().rfind(first, 0) == 0; })) return web;
        ADD_FAILURE() << "the page shows " << web->text();
        return nullptr;
    }

    FakeInput input;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<TouchField> field = std::make_shared<TouchField>(Rect(100, 100, 300, 200));
    DesktopWindow desktop{window};
};

TEST_F(DesktopWindowTest, AClickOnTheDesktopArrivesAsATouch) {
    input.moveTo(onScreen({250, 180}));
    input.button(true);
    input.button(false);
    ASSERT_TRUE(waitFor([&] { return field->phases.size() >= 2; }));
    EXPECT_EQ(field->phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(field->lastLocation, (Point{150, 80}));
}

TEST_F(DesktopWindowTest, ADragMovesTheFinger) {
    input.moveTo(onScreen({150, 150}));
    input.button(true);
    input.moveTo(onScreen({200, 160}));
    input.moveTo(onScreen({260, 170}));
    input.button(false);
    ASSERT_TRUE(waitFor([&] { return !field->phases.empty() && field->phases.back() == "ended"; }));
    EXPECT_EQ(field->phases.front(), "began");
    EXPECT_NE(std::find(field->phases.begin(), field->phases.end(), "moved"), field->phases.end());
    EXPECT_EQ(field->lastLocation, (Point{160, 70}));
}

TEST_F(DesktopWindowTest, KeysTypeIntoTheFirstResponder) {
    ASSERT_TRUE(field->becomeFirstResponder());
    input.moveTo(onScreen({250, 180}));
    constexpr unsigned long kKeyA = 0x61, kKey7 = 0x37, kBackSpace = 0xff08;
    input.typeKey(kKeyA);
    input.typeKey(kKey7);
    ASSERT_TRUE(waitFor([&] { return field->text == "a7"; })) << field->text;
    input.typeKey(kBackSpace);
    ASSERT_TRUE(waitFor([&] { return field->text == "a"; })) << field->text;
}

// Physical keys reach a web page's field as they reach a native one, once a click focuses it.
TEST_F(DesktopWindowTest, KeysTypeIntoTheFieldOfAWebPageClickedOn) {
    std::string why;
    if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
    auto web = showWebPage(
        "<body style='margin:0'><p>代码</p><input id=q style='position:"
        "absolute;left:10px;top:40px;width:200px;height:30px'></body>",
        "代码");
    ASSERT_TRUE(web);
    input.moveTo(onScreen({450 + 110, 100 + 55}));
    input.button(true);
    input.button(false);
    ASSERT_TRUE(waitFor([&] { return window->firstResponder() == web; }));
    constexpr unsigned long kKey6 = 0x36, kKey0 = 0x30, kKey1 = 0x31, kBackSpace = 0xff08;
    for (unsigned long key : {kKey6, kKey0, kKey0, kKey1, kBackSpace}) input.typeKey(key);
    auto value = [&] {
        return web->stringByEvaluatingJavaScriptFromString("document.getElementById('q').value");
    };
    EXPECT_TRUE(waitFor([&] { return value() == "600"; })) << value();
    EXPECT_TRUE(field->text.empty()) << field->text;
}

// A notch of the wheel over a web page or a list scrolls it by a notch, and it stops there: the
// notch's events come all at once, which a finger's speed would make a fling to the end. Back the
// other way.
TEST_F(DesktopWindowTest, ANotchOfTheWheelScrollsAWebPageOrAListByANotch) {
    std::string why;
    if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
    auto web = showWebPage(
        "<body style='margin:0'><p>长页</p><div style='height:5000px'></div></body>", "长页");
    ASSERT_TRUE(web);
    auto list = pf::ScrollView::withFrame({450, 420, 400, 300});
    list->setContentSize({400, 5000});
    window->addSubview(list);
    struct Case {
        const char* what;
        Point at;
        std::function<double()> offset;
        std::function<bool()> moving;
    };
    const Case cases[] = {
        {"web page",
         {650, 250},
         [&] {
             return std::atof(
                 web->stringByEvaluatingJavaScriptFromString("window.scrollY").c_str());
         },
         [&] { return web->isScrolling(); }},
        {"list",
         {650, 570},
         [&] { return list->contentOffset().y; },
         [&] { return list->isDecelerating() || list->isDragging(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input.moveTo(onScreen(c.at));
        input.wheel(true);
        ASSERT_TRUE(waitFor([&] { return c.offset() > 0; }));
        EXPECT_FALSE(c.moving());
        const double down = c.offset();
        EXPECT_LE(down, 2 * pf::kWheelDragDistance);
        input.wheel(false);
        EXPECT_TRUE(waitFor([&] { return c.offset() < down; })) << c.offset();
        EXPECT_FALSE(c.moving());
    }
}

TEST_F(DesktopWindowTest, ShowsTheTreeAndDrawsAgainWhenItChanges) {
    int before = desktop.redrawCount();
    EXPECT_GE(before, 1);
    EXPECT_FALSE(desktop.redrawIfDirty());
    field->setBackgroundColor(pf::Color::rgba(1, 0, 0));
    ASSERT_TRUE(waitFor([&] { return desktop.redrawCount() > before; }));
}

// A change made in a pass of the loop a frame or more after the last picture is shown in that
// same pass, not in one of its own after the loop has woken again.
TEST_F(DesktopWindowTest, AChangeIsShownInThePassThatMadeIt) {
    auto& loop = pf::RunLoop::main();
    loop.runFor(0.1);
    const int before = desktop.redrawCount();
    bool changed = false;
    loop.post([&] {
        field->setBackgroundColor(pf::Color::rgba(0, 0, 1));
        changed = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return changed; }, 30));
    EXPECT_EQ(desktop.redrawCount(), before + 1);
    EXPECT_FALSE(desktop.redrawIfDirty());
}

// A frame that falls due while the loop has work ready waits for that work: drawn first, it
// would hold the work up for as long as it draws (an answer come in on a connection) and show the
// screen from before it. One frame then shows both changes.
TEST_F(DesktopWindowTest, AFrameDueWaitsForWorkTheLoopHasReady) {
    struct Ready {
        DesktopWindow* desktop;
        TouchField* field;
        int drawnBefore = -1;  // the pictures shown when the ready work ran
        static gboolean run(Ready* self) {
            self->drawnBefore = self->desktop->redrawCount();
            self->field->setBackgroundColor(pf::Color::rgba(1, 1, 0));
            return G_SOURCE_REMOVE;
        }
    };
    struct Case {
        const char* what;
        // Makes work ready for the loop's next pass; the descriptors to close after.
        std::function<std::vector<int>(Ready*)> makeReady;
    };
    const Case cases[] = {
        {"a source due",
         [](Ready* ready) {
             g_timeout_add(0, reinterpret_cast<GSourceFunc>(&Ready::run), ready);
             return std::vector<int>{};
         }},
        {"input on a descriptor the loop watches",
         [](Ready* ready) {
             int ends[2] = {-1, -1};
             EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
             g_unix_fd_add(
                 ends[0], G_IO_IN,
                 [](int, GIOCondition, gpointer data) {
                     return Ready::run(static_cast<Ready*>(data));
                 },
                 ready);
             EXPECT_EQ(write(ends[1], "a", 1), 1);
             return std::vector<int>{ends[0], ends[1]};
         }},
    };
    auto& loop = pf::RunLoop::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A frame's time gone by since the last picture: the next change is due at once.
        loop.runFor(0.1);
        const int before = desktop.redrawCount();
        Ready ready{&desktop, field.get()};
        std::vector<int> ends;
        loop.post([&] {
            field->setBackgroundColor(pf::Color::rgba(0, 0, 1));
            ends = c.makeReady(&ready);
        });
        EXPECT_TRUE(loop.runUntil(
            [&] { return ready.drawnBefore >= 0 && desktop.redrawCount() > before; }, 30));
        EXPECT_EQ(ready.drawnBefore, before);
        EXPECT_EQ(desktop.redrawCount(), before + 1);
        EXPECT_FALSE(desktop.redrawIfDirty());
        for (int end : ends) close(end);
    }
}

// A frame waits for ready work a frame's time at most: a loop that always has work (a flood of
// pushes) still shows pictures.
TEST_F(DesktopWindowTest, ALoopThatAlwaysHasWorkStillShowsPictures) {
    auto& loop = pf::RunLoop::main();
    loop.runFor(0.1);
    int rounds = 0;
    const guint busy = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            ++*static_cast<int*>(data);
            return G_SOURCE_CONTINUE;
        },
        &rounds, nullptr);
    const int before = desktop.redrawCount();
    loop.post([&] { field->setBackgroundColor(pf::Color::rgba(0.5, 0, 0.5)); });
    EXPECT_TRUE(loop.runUntil([&] { return desktop.redrawCount() > before; }, 30));
    g_source_remove(busy);
    EXPECT_GT(rounds, 0);
}

// A frame that falls due while an answer is on its way waits for it a moment, as for work already
// in; told that none is, it draws at once. The answer here comes in as the window asks.
TEST_F(DesktopWindowTest, AFrameDueWaitsAMomentForAnAnswerOnItsWay) {
    struct Answer {
        DesktopWindow* desktop;
        int ends[2] = {-1, -1};
        int drawnBefore = -1;  // the pictures shown when the answer was read
        guint watch = 0;
        static gboolean read(int fd, GIOCondition, gpointer data) {
            auto* self = static_cast<Answer*>(data);
            char byte = 0;
            EXPECT_EQ(::read(fd, &byte, 1), 1);
            self->drawnBefore = self->desktop->redrawCount();
            self->watch = 0;
            return G_SOURCE_REMOVE;
        }
    };
    struct Case {
        bool awaited;
        int drawnBeforeAnswer;  // pictures after the change's, when the answer was read
    };
    const Case cases[] = {{true, 0}, {false, 1}};
    auto& loop = pf::RunLoop::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.awaited ? "an answer on its way" : "no answer awaited");
        Answer answer{&desktop};
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, answer.ends), 0);
        answer.watch = g_unix_fd_add(answer.ends[0], G_IO_IN, &Answer::read, &answer);
        bool asked = false;
        desktop.setAnswerAwaited([&] {
            if (asked) return false;
            asked = true;
            if (c.awaited) {
                EXPECT_EQ(write(answer.ends[1], "a", 1), 1);
            }
            return c.awaited;
        });
        loop.runFor(0.1);
        const int before = desktop.redrawCount();
        loop.post([&] {
            field->setBackgroundColor(c.awaited ? pf::Color::rgba(0, 1, 1)
                                                : pf::Color::rgba(1, 0, 1));
        });
        ASSERT_TRUE(loop.runUntil([&] { return desktop.redrawCount() > before && asked; }, 30));
        if (!c.awaited) {
            EXPECT_EQ(write(answer.ends[1], "a", 1), 1);
        }
        EXPECT_TRUE(loop.runUntil([&] { return answer.drawnBefore >= 0; }, 30));
        EXPECT_EQ(answer.drawnBefore, before + c.drawnBeforeAnswer);
        desktop.setAnswerAwaited(nullptr);
        if (answer.watch) g_source_remove(answer.watch);
        close(answer.ends[0]);
        close(answer.ends[1]);
    }
}

// At scale 2 the window has twice the pixels, and a click still lands on the same point.
TEST(DesktopWindowScaleTest, AtScaleTwoAClickLandsOnTheSamePoint) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    FakeInput input;
    if (!DesktopWindow::available() || !input.ok()) GTEST_SKIP() << "no usable display";
    pf::Screen::setScale(2);
    auto window = pf::Window::create();
    auto field = std::make_shared<TouchField>(Rect(100, 100, 300, 200));
    window->addSubview(field);
    {
        DesktopWindow desktop(window);
        ASSERT_TRUE(desktop.show());
        EXPECT_EQ(desktop.scale(), 2);
        ASSERT_TRUE(
            pf::RunLoop::main().runUntil([&] { return desktop.isMapped(); }, zktest::kRealWait));
        pf::RunLoop::main().runFor(0.2);
        Point origin = desktop.screenOrigin();
        input.moveTo({origin.x + 2 * 250, origin.y + 2 * 180});
        input.button(true);
        input.button(false);
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return field->phases.size() >= 2; },
                                                 zktest::kRealWait));
        EXPECT_EQ(field->lastLocation, (Point{150, 80}));
    }
    pf::Screen::setScale(1);
}

// What the desktop shows is the window's picture pixel for pixel, at scale 1 and at scale 2,
// also once a change has been drawn in pieces (a view moved, another fading).
// The pixels of the desktop's window that differ from the window's picture, on every fifth row
// (a piece copied a pixel off shows at its edges); the first few are reported.
int differingPixels(const DesktopWindow& desktop, pf::Window& window, double scale) {
    const auto picture = window.picture();
    const Point origin = desktop.screenOrigin();
    const int width = static_cast<int>(1024 * scale), height = static_cast<int>(768 * scale);
    // The root window counts in the display's units, and pictures at its pixels.
    GdkWindow* root = gdk_get_default_root_window();
    const int unit = gdk_window_get_scale_factor(root);
    GdkPixbuf* shown =
        gdk_pixbuf_get_from_window(root, static_cast<int>(origin.x) / unit,
                                   static_cast<int>(origin.y) / unit, width / unit, height / unit);
    if (!shown || gdk_pixbuf_get_width(shown) != width) {
        ADD_FAILURE() << "the desktop's pixels cannot be read back at " << width << " wide";
        if (shown) g_object_unref(shown);
        return -1;
    }
    const int stride = gdk_pixbuf_get_rowstride(shown);
    const int channels = gdk_pixbuf_get_n_channels(shown);
    const guchar* pixels = gdk_pixbuf_read_pixels(shown);
    int differing = 0;
    for (int y = 1; y < height; y += 5) {
        for (int x = 0; x < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            const pf::Color c = picture->colorAt({(x + 0.5) / scale, (y + 0.5) / scale});
            const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
            if (std::abs(r - c.red) > 0.02 || std::abs(g - c.green) > 0.02 ||
                std::abs(b - c.blue) > 0.02) {
                if (differing++ < 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": shown " << r << " " << g << " "
                                  << b << ", picture " << c.red << " " << c.green << " " << c.blue;
            }
        }
    }
    g_object_unref(shown);
    return differing;
}

// The drawing area of the desktop's only window of the toolkit.
GtkWidget* shownArea() {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* area = nullptr;
    for (GList* l = toplevels; l && !area; l = l->next) {
        if (gtk_widget_get_mapped(GTK_WIDGET(l->data))) area = gtk_bin_get_child(GTK_BIN(l->data));
    }
    g_list_free(toplevels);
    return area;
}

// A white window with a red box moved and a blue one faded, shown and drawn once again.
struct ShownBoxes {
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<pf::View> moved = pf::View::withFrame({100, 100, 300, 200});
    std::shared_ptr<pf::View> fading = pf::View::withFrame({600, 400, 120, 40});
    std::unique_ptr<DesktopWindow> desktop;

    void show() {
        window->setBackgroundColor(pf::Color::white(1));
        moved->setBackgroundColor(pf::Color::rgba(0.8, 0.1, 0.1));
        window->addSubview(moved);
        fading->setBackgroundColor(pf::Color::rgba(0.1, 0.2, 0.9));
        window->addSubview(fading);
        desktop = std::make_unique<DesktopWindow>(window);
        ASSERT_TRUE(desktop->show());
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return desktop->isMapped(); }, 30));
        pf::RunLoop::main().runFor(0.2);
        const int before = desktop->redrawCount();
        moved->setCenter({420, 300});
        fading->setAlpha(0.4);
        ASSERT_TRUE(
            pf::RunLoop::main().runUntil([&] { return desktop->redrawCount() > before; }, 30));
        pf::RunLoop::main().runFor(0.2);
        gdk_display_sync(gdk_display_get_default());
    }
};

TEST(DesktopWindowScaleTest, TheDesktopShowsThePicturePixelForPixel) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    if (!DesktopWindow::available()) GTEST_SKIP() << "no usable display";
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        pf::Screen::setScale(scale);
        ShownBoxes boxes;
        ASSERT_NO_FATAL_FAILURE(boxes.show());
        EXPECT_EQ(differingPixels(*boxes.desktop, *boxes.window, scale), 0);
    }
    pf::Screen::setScale(1);
}

// What the desktop asks to be painted again (where a window that covered it went away) is the
// picture, pixel for pixel, though no frame is drawn for it.
TEST(DesktopWindowScaleTest, AnExposureShowsThePictureAgain) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    if (!DesktopWindow::available()) GTEST_SKIP() << "no usable display";
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        pf::Screen::setScale(scale);
        ShownBoxes boxes;
        ASSERT_NO_FATAL_FAILURE(boxes.show());
        GtkWidget* area = shownArea();
        ASSERT_NE(area, nullptr);
        GdkWindow* shown = gtk_widget_get_window(area);
        // Black where the picture was, as an exposed window can be before it is painted.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        cairo_t* cr = gdk_cairo_create(shown);
        G_GNUC_END_IGNORE_DEPRECATIONS
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        gdk_display_sync(gdk_display_get_default());
        const int frames = boxes.desktop->redrawCount();
        gdk_window_invalidate_rect(shown, nullptr, TRUE);
        pf::RunLoop::main().runFor(0.3);
        gdk_display_sync(gdk_display_get_default());
        EXPECT_EQ(boxes.desktop->redrawCount(), frames);
        EXPECT_EQ(differingPixels(*boxes.desktop, *boxes.window, scale), 0);
    }
    pf::Screen::setScale(1);
}

}  // namespace
