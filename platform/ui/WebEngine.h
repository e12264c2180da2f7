#pragma once

// Between a web view and the web engine's module. The engine and its libraries are loaded only
// when the first web view that renders with it is made, so a client that shows no web page pays
// neither their memory nor their start. Only WebView.cpp and the module include this; the module
// reaches the web view only through Events, so it needs nothing of the program but this header.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/ui/WebView.h"

namespace pf::webengine {

// A load's failure as the web view's delegate hears it.
inline WebError failure(int code, std::string description, std::string url) {
    WebError e;
    e.code = code;
    e.localizedDescription = std::move(description);
    e.failingURL = std::move(url);
    return e;
}

// What the engine tells its web view, on the main thread.
class Events {
public:
    virtual ~Events() = default;
    // Keeps the web view, and with it this page, alive while the engine still works on it after
    // telling it something (its delegate may let it go meanwhile).
    virtual std::shared_ptr<void> hold() = 0;
    // Whether a navigation the page or the engine asks for may go on; false ignores it.
    virtual bool allowNavigation(const std::string& url, WebViewNavigationType type) = 0;
    virtual void loadStarted() = 0;
    // The page is in (its picture may still come).
    virtual void loadFinished() = 0;
    virtual void loadFailed(const WebError& error) = 0;
    // A load the engine dropped without an error of its own (replaced by a newer one).
    virtual void loadDropped() = 0;
    // A value a frame posted on a channel (JSON text), with the frame's address.
    virtual void channelMessage(const std::string& channel, const std::string& body,
                                const std::string& frameURL) = 0;
    // A link to an address the engine does not load, as the frame that followed it told.
    virtual void linkFollowed(const std::string& link, const std::string& frameURL) = 0;
    // The keys the focused field wants ("text", "number", "decimal"), or "" for no field.
    virtual void fieldFocusChanged(const std::string& keys) = 0;
    // Once a second, for pages that change on their own.
    virtual void tick() = 0;
};

enum class Pointer { Move, Press, Release };
enum class Key { Return, BackSpace };

// One web view's page in the engine.
class Page {
public:
    virtual ~Page() = default;
    virtual void resize(Size size) = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    virtual void loadURL(const std::string& url) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void loadText(const std::string& utf8, const std::string& mimeType,
                          const std::string& baseURL) = 0;
    virtual std::string url() const = 0;

    // Runs a script in the pages' world or the channels' own; done gets whether it ran and its
    // value as text. done may run after the page is gone: it must check for that itself.
    using ScriptDone = std::function<void(bool ok, const std::string& value)>;
    virtual void evaluate(const std::string& script, bool inChannelWorld, ScriptDone done) = 0;
    // A script run before the page's own in every frame whose address matches a pattern (any
    // frame for none).
    virtual void addScript(const std::string& source, bool inChannelWorld,
                           const std::vector<std::string>& urlPatterns) = 0;
    // A channel of the channels' world, its messages told through Events::channelMessage.
    virtual void openChannel(const std::string& name) = 0;
    // A picture of what is shown: a cairo_surface_t* owned by done from then on (null when
    // none came), and its pixels per point. done may run after the page is gone.
    using SnapshotDone = std::function<void(void* surface, double scale)>;
    virtual void snapshot(SnapshotDone done) = 0;

    virtual void pointer(Pointer kind, Point location) = 0;
    // Scrolls what lies under a point (the page, or a part of it that scrolls on its own) by so
    // many points, at once: positive dy shows what is further down.
    virtual void scroll(Point location, double dx, double dy) = 0;
    // Gives the page the keyboard's focus, or takes it, so that it draws its caret and focus ring
    // while one of its fields is typed into.
    virtual void setFocused(bool focused) = 0;
    virtual void key(Key key) = 0;
    // Text committed whole into the focused field, as an input method commits it.
    virtual void insertText(const std::string& text) = 0;
};

// The script world the channels live in, apart from the pages' own.
inline constexpr const char* kChannelWorld = "zk-channels";

// What the module hands out. version changes whenever this header does.
struct Module {
    int version;
    // Starts the engine; false with the reason where it cannot.
    bool (*start)(std::string* why);
    // Ends the engine and its processes, once no page is left; start makes it again.
    void (*stop)();
    // 0 accept always, 1 never, 2 none from third parties.
    void (*setCookiePolicy)(int policy);
    Page* (*makePage)(Events* events, Size size);
};

inline constexpr int kModuleVersion = 3;
inline constexpr const char* kModuleFile = "zk-webengine.so";
inline constexpr const char* kModuleEntry = "zk_web_engine_module";
using ModuleEntry = const Module* (*)();

}  // namespace pf::webengine
