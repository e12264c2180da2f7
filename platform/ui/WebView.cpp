#include "platform/ui/WebView.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include <cairo.h>
#include <dlfcn.h>
#include <glib.h>
#include <malloc.h>

#include "platform/backend/DesktopWindow.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Html.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StringEncoding.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebEngine.h"
#include "platform/ui/Window.h"

namespace pf {

void applyCookieAcceptPolicy(int policy);

namespace {

std::string scheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return text::toLower(std::string_view(url).substr(0, colon));
}

bool isBlockTag(const std::string& name) {
    static const char* const kBlocks[] = {
        "br", "p",  "div", "tr", "li",  "ul",         "ol", "table", "h1", "h2",   "h3",
        "h4", "h5", "h6",  "hr", "pre", "blockquote", "dd", "dt",    "dl", "form", "title"};
    return std::any_of(std::begin(kBlocks), std::end(kBlocks),
                       [&](const char* b) { return name == b; });
}

std::optional<StringEncoding> encodingNamed(const std::string& name) {
    std::string n = text::toLower(name);
    if (n.empty() || n == "utf-8" || n == "utf8") return kEncodingUtf8;
    if (n == "gbk" || n == "gb2312" || n == "cp936") return kEncodingGbk;
    if (n == "gb18030") return kEncodingGb18030;
    if (n == "iso-8859-1" || n == "latin1") return kEncodingLatin1;
    if (n == "us-ascii" || n == "ascii") return kEncodingAscii;
    return std::nullopt;
}

std::string percentDecoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(
                std::strtoul(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

using webengine::failure;

}  // namespace

namespace {
// Why a web view does not load an address: off this machine, or a file outside the web folder.
WebError refusal(const std::string& url) {
    if (!WebView::isLocalAddress(url)) {
        return failure(WebError::CannotConnectToHost, "only pages on this machine are loaded", url);
    }
    return failure(WebError::UnsupportedURL, "only files of the web folder are loaded", url);
}
}  // namespace

std::string WebView::plainTextOfHTML(std::string_view html) {
    std::string out;
    bool pendingSpace = false;
    auto breakLine = [&] {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        if (!out.empty() && out.back() != '\n') out += '\n';
        pendingSpace = false;
    };
    auto put = [&](std::string_view s) {
        if (pendingSpace && !out.empty() && out.back() != '\n') out += ' ';
        pendingSpace = false;
        out += s;
    };
    size_t i = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '<') {
            if (html.substr(i, 4) == "<!--") {
                auto end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            auto close = html.find('>', i);
            if (close == std::string_view::npos) break;
            std::string_view tag = html.substr(i + 1, close - i - 1);
            bool closing = !tag.empty() && tag[0] == '/';
            if (closing) tag.remove_prefix(1);
            size_t n = 0;
            while (n < tag.size() && std::isalnum(static_cast<unsigned char>(tag[n]))) ++n;
            std::string name = text::toLower(tag.substr(0, n));
            i = close + 1;
            if (!closing && (name == "script" || name == "style" || name == "title")) {
                // Their content is not text of the page.
                std::string end = "</" + name;
                std::string rest = text::toLower(html.substr(i));
                auto at = rest.find(end);
                if (at == std::string::npos) break;
                auto gt = rest.find('>', at);
                i += gt == std::string::npos ? rest.size() : gt + 1;
                continue;
            }
            if (isBlockTag(name)) {
                breakLine();
            } else if (name == "td" || name == "th") {
                pendingSpace = true;
            }
            continue;
        }
        if (c == '&') {
            std::string decoded;
            if (size_t used = html::decodeEntity(html, i, decoded)) {
                put(decoded);
                i += used;
                continue;
            }
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            pendingSpace = true;
            ++i;
            continue;
        }
        put(html.substr(i, 1));
        ++i;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
    return out;
}

// ---- The web engine ----

namespace {

// Takes the focus from the field that has it, in whichever frame of this page's origin.
constexpr const char* kBlurScript = R"js((function () {
  var el = document.activeElement;
  try {
    while (el && el.contentDocument && el.contentDocument.activeElement)
      el = el.contentDocument.activeElement;
  } catch (e) {}
  if (el && el !== el.ownerDocument.body && el.blur) el.blur();
})();)js";

struct EngineState {
    // Web views made from now on render with the engine, started by the first of them.
    bool wanted = false;
    bool tried = false;
    const webengine::Module* module = nullptr;
    std::string failure;
    int cookiePolicy = 2;
    // The engine runs (its processes are there); and the web views that have a page in it.
    bool running = false;
    std::vector<WebView*> views;
    // Once no web page shows: how long the engine stays, and the wait under way.
    double restSeconds = 60;
    std::shared_ptr<Timer> rest;
    // A moment after the engine rests: what it freed handed back to the system.
    std::shared_ptr<Timer> trim;
};

EngineState& engineState() {
    // Never destroyed: web views held by objects that live to the process's end go after it.
    static EngineState* state = new EngineState;
    return *state;
}

// The view no longer has a page in the engine; whether it had one.
bool forgetPageOf(const WebView* view) {
    auto& views = engineState().views;
    const auto at = std::find(views.begin(), views.end(), view);
    if (at == views.end()) return false;
    views.erase(at);
    return true;
}

std::string hostOf(const std::string& url) {
    auto start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    auto end = url.find_first_of("/?#", start);
    std::string authority =
        url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        return text::toLower(
            authority.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    }
    if (auto colon = authority.find(':'); colon != std::string::npos) authority.resize(colon);
    return text::toLower(authority);
}

// The engine's module lies beside the program. It is loaded once; a module that cannot be
// loaded leaves every web view showing text, with the reason kept.
const webengine::Module* loadEngine(std::string* why) {
    auto& state = engineState();
    if (!state.tried) {
        state.tried = true;
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::string path = (exe.parent_path() / webengine::kModuleFile).string();
        void* handle = ec ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            state.failure =
                "the web engine cannot be loaded: " + (reason ? std::string(reason) : "no " + path);
        } else if (auto entry = reinterpret_cast<webengine::ModuleEntry>(
                       dlsym(handle, webengine::kModuleEntry));
                   !entry) {
            state.failure = "the web engine's module " + path + " has no entry";
        } else if (const webengine::Module* module = entry();
                   !module || module->version != webengine::kModuleVersion) {
            state.failure = "the web engine's module " + path + " is of another build";
        } else if (std::string reason; !module->start(&reason)) {
            state.failure = "the web engine cannot start: " + reason;
        } else {
            state.module = module;
            state.running = true;
            module->setCookiePolicy(state.cookiePolicy);
        }
        if (!state.module) std::fprintf(stderr, "%s\n", state.failure.c_str());
    }
    if (!state.module && why) *why = state.failure;
    return state.module;
}

}  // namespace

bool WebView::isLocalAddress(const std::string& url) {
    std::string s = scheme(url);
    if (s == "file" || s == "about" || s == "data" || s.empty()) return true;
    if (s != "http" && s != "https" && s != "ws" && s != "wss") return false;
    std::string host = hostOf(url);
    if (host == "localhost" || host == "::1") return true;
    // 127.x.y.z written out as four numbers, not a name that merely begins so.
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3 && host.rfind("127.", 0) == 0;
}

namespace {
std::string& fileFolderSetting() {
    static std::string folder;
    return folder;
}
}  // namespace

void WebView::setFileFolder(std::string folder) {
    fileFolderSetting() = std::move(folder);
}

std::string WebView::fileFolder() {
    const std::string& set = fileFolderSetting();
    return set.empty() ? files::join(files::bundleDir(), "www") : set;
}

std::optional<std::string> WebView::fileInFolder(const std::string& url) {
    if (scheme(url) != "file") return std::nullopt;
    std::string rest = url.substr(5);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.rfind("//", 0) == 0) {
        // Only this machine's files: no host, or "localhost".
        const size_t slash = rest.find('/', 2);
        const std::string host = text::toLower(rest.substr(2, slash - 2));
        if (!host.empty() && host != "localhost") return std::nullopt;
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    const std::string path = percentDecoded(rest);
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return files::pathInside(fileFolder(), path);
}

bool WebView::mayLoad(const std::string& url) {
    if (!isLocalAddress(url)) return false;
    return scheme(url) != "file" || fileInFolder(url).has_value();
}

bool WebView::startEngine(std::string* why) {
    PF_ASSERT_MAIN_THREAD();
    if (!startEngineWithFirstView(why)) return false;
    return loadEngine(why) != nullptr;
}

bool WebView::startEngineWithFirstView(std::string* why) {
    PF_ASSERT_MAIN_THREAD();
    if (!DesktopWindow::available()) {
        if (why) *why = "no display can be opened for the web engine";
        return false;
    }
    engineState().wanted = true;
    return true;
}

bool WebView::engineRunning() {
    return engineState().module != nullptr && engineState().running;
}

void applyCookieAcceptPolicy(int policy) {
    auto& state = engineState();
    state.cookiePolicy = policy;
    if (state.module) state.module->setCookiePolicy(policy);
}

// A web view's side of its page in the engine: what it keeps of the page, and what the engine
// tells it.
struct WebView::Engine final : webengine::Events {
    WebView* owner = nullptr;
    std::unique_ptr<webengine::Page> page;
    std::shared_ptr<Image> shot;
    bool loading = false;
    bool failed = false;
    // Another page was asked for: nothing of the one before shows until it is in (or will not
    // come).
    bool awaitingPage = false;
    std::vector<std::function<void()>> refreshWaiters;
    bool refreshing = false;
    bool refreshAgain = false;
    std::map<std::string, ScriptMessageHandler> handlers;
    // The keys the page's focused field wants; none while no field has the focus.
    std::optional<KeyboardType> field;
    // The base address of the document last handed in, until the engine asks to load it.
    std::string handedBase;
    // What the page is given as it is made: its channels and scripts, in the order asked.
    std::vector<std::function<void(webengine::Page&)>> setup;
    // The load this program last asked for, made again when the page is made again.
    std::function<void(WebView&)> lastLoad;

    Engine(WebView* o, webengine::Page* p) : owner(o), page(p) {}

    std::shared_ptr<WebViewDelegate> delegate() const { return owner->delegate_.lock(); }
    // Keeps the owner alive through what its delegate does.
    std::shared_ptr<Object> keep() const { return owner->weak_from_this().lock(); }
    std::shared_ptr<void> hold() override { return keep(); }

    void fail(const WebError& e) {
        failed = true;
        loading = false;
        if (auto d = delegate()) d->webView_didFailLoadWithError(*owner, e);
    }

    bool allowNavigation(const std::string& url, WebViewNavigationType type) override {
        auto alive = keep();
        // A document this program handed in comes from it, not from a file: its base address is
        // only where its own links lead from, and those are held to the rule.
        const bool handed = !handedBase.empty() && url == handedBase;
        if (handed) handedBase.clear();
        auto d = delegate();
        // The engine does not say which document asked: a link a document follows by a click
        // was told by its frame's relay and never gets here.
        if (d &&
            !d->webView_shouldStartLoadWithRequest_navigationType_source(*owner, url, type, {})) {
            return false;
        }
        if (handed ? !isLocalAddress(url) : !mayLoad(url)) {
            refuse(url);
            return false;
        }
        return true;
    }

    // A navigation the rule holds back, told to the delegate. Nothing else changes: the engine
    // does not say whether an inner frame asked, and the page around such a frame still loads.
    void refuse(const std::string& url) {
        awaitingPage = false;
        std::fprintf(stderr, "web view: not loaded: %s\n", url.substr(0, 300).c_str());
        if (auto d = delegate()) d->webView_didFailLoadWithError(*owner, refusal(url));
    }

    void loadStarted() override {
        auto alive = keep();
        // The page and its field go: nothing types into them any more, nor scrolls.
        owner->endFieldEditing(false);
        owner->stopScrolling();
        loading = true;
        failed = false;
        if (auto d = delegate()) d->webViewDidStartLoad(*owner);
    }

    void loadFinished() override {
        awaitingPage = false;
        if (failed) return;
        std::weak_ptr<Object> weak = owner->weak_from_this();
        // The page's text and picture are in before anyone hears it finished.
        owner->refreshSnapshot([weak] {
            auto o = std::static_pointer_cast<WebView>(weak.lock());
            if (!o || !o->engine_ || o->engine_->failed) return;
            o->engine_->loading = false;
            if (auto d = o->delegate_.lock()) d->webViewDidFinishLoad(*o);
        });
    }

    void loadFailed(const WebError& e) override {
        awaitingPage = false;
        auto alive = keep();
        fail(e);
    }

    void loadDropped() override {
        loading = false;
        awaitingPage = false;
    }

    // This program asks for another page.
    void replacePage() {
        awaitingPage = true;
        shot.reset();
        owner->setNeedsDisplay();
    }

    void channelMessage(const std::string& channel, const std::string& body,
                        const std::string& frameURL) override {
        auto it = handlers.find(channel);
        if (it == handlers.end()) return;
        auto alive = keep();
        auto handler = it->second;
        handler(body, frameURL);
        if (owner->engine_.get() == this) owner->refreshSnapshot();
    }

    void linkFollowed(const std::string& link, const std::string& frameURL) override {
        auto alive = keep();
        auto d = delegate();
        if (d && !d->webView_shouldStartLoadWithRequest_navigationType_source(
                     *owner, link, WebViewNavigationType::LinkClicked, {frameURL})) {
            return;
        }
        // Let through, it is still an address the engine does not load.
        fail(failure(WebError::CannotConnectToHost, "only pages on this machine are loaded", link));
    }

    void fieldFocusChanged(const std::string& keys) override {
        auto alive = keep();
        owner->fieldFocusChanged(keys);
    }

    // A view on the screen is pictured again every second.
    void tick() override {
        if (owner->window() && !loading) owner->refreshSnapshot();
    }
};

WebView::WebView() : WebView(Rect{0, 0, 320, 480}) {}

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white(1));
    pan_ = std::make_shared<PanGestureRecognizer>(
        [this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(pan_);
    // The engine and the page are made when the view is first given a page to load: a web view
    // that never shows one costs nothing of them. One that cannot have them shows text.
    const auto& state = engineState();
    if (!state.wanted || (state.tried && !state.module)) return;
    engine_ = std::make_unique<Engine>(this, nullptr);
}

webengine::Page* WebView::page() const {
    return engine_ ? engine_->page.get() : nullptr;
}

bool WebView::makePage() {
    if (!engine_) return false;
    if (engine_->page) return true;
    const webengine::Module* module = loadEngine(nullptr);
    auto& state = engineState();
    if (module && !state.running) {
        // Ended while no page showed: started again for this one.
        module->start(nullptr);
        module->setCookiePolicy(state.cookiePolicy);
        state.running = true;
    }
    webengine::Page* made = module ? module->makePage(engine_.get(), frame().size) : nullptr;
    if (!made) {
        // Text from now on; the reason was printed.
        engine_.reset();
        return false;
    }
    engine_->page.reset(made);
    for (const auto& step : engine_->setup) step(*made);
    state.views.push_back(this);
    restEngineWhenUnseen();
    return true;
}

void WebView::releasePage() {
    if (!page()) return;
    endFieldEditing(false);
    stopScrolling();
    engine_->page.reset();
    engine_->shot.reset();
    engine_->loading = false;
    // A picture or a text asked of the page that went never comes.
    engine_->refreshing = false;
    engine_->refreshAgain = false;
    auto waiters = std::move(engine_->refreshWaiters);
    engine_->refreshWaiters.clear();
    forgetPageOf(this);
    for (auto& w : waiters) w();
}

void WebView::setEngineRestSeconds(double seconds) {
    if (seconds > 0) engineState().restSeconds = seconds;
}

void WebView::restEngineWhenUnseen() {
    auto& state = engineState();
    const bool shown = std::any_of(state.views.begin(), state.views.end(),
                                   [](const WebView* v) { return v->window() != nullptr; });
    if (shown || !state.running) {
        if (state.rest) state.rest->invalidate();
        state.rest.reset();
        return;
    }
    if (state.rest) return;
    state.rest = Timer::scheduledOn(RunLoop::main(), state.restSeconds, false, [](Timer&) {
        auto& st = engineState();
        st.rest.reset();
        for (const WebView* v : st.views)
            if (v->window()) return;
        // The pages go, and the engine's processes with them; a web view shown again loads its
        // page anew.
        const std::vector<WebView*> views = st.views;
        for (WebView* v : views) v->releasePage();
        if (st.module) st.module->stop();
        st.running = false;
        // What the engine freed as it went goes back to the system once its last pieces are
        // let go on the loop; the allocator would keep it for the process otherwise.
        st.trim = Timer::scheduledOn(RunLoop::main(), 1, false, [](Timer&) {
            engineState().trim.reset();
            malloc_trim(0);
        });
    });
}

WebView::~WebView() {
    // A view that goes while its page's field types takes the keyboard with it.
    if (editsField()) Keyboard::shared()->responderDidResign(*this);
    if (forgetPageOf(this)) RunLoop::main().post([] { restEngineWhenUnseen(); });
}

bool WebView::canGoBack() const {
    if (engine_) return page() && page()->canGoBack();
    return current_ > 0;
}

bool WebView::canGoForward() const {
    if (engine_) return page() && page()->canGoForward();
    return current_ + 1 < static_cast<int>(history_.size());
}

bool WebView::isLoading() const {
    return engine_ ? engine_->loading : loading_;
}

std::shared_ptr<Image> WebView::snapshot() const {
    return engine_ ? engine_->shot : nullptr;
}

void WebView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    if (page()) page()->resize(frame.size);
}

void WebView::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    if (!engine_ || touches.empty()) return View::touchesBegan(touches, event);
    // A finger on a moving page catches it where it is.
    stopScrolling();
    // Whether this is a tap or a drag is known only later: the page hears nothing yet, so that a
    // drag never selects its text or drags its links.
    touchedAt_ = touches.front()->locationInView(this);
}

void WebView::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    if (!engine_ || touches.empty()) return View::touchesMoved(touches, event);
}

void WebView::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    if (!engine_ || touches.empty()) return View::touchesEnded(touches, event);
    if (!touchedAt_ || !page()) return;
    // A tap, where the finger went down: the page hears a click there.
    const Point p = *std::exchange(touchedAt_, std::nullopt);
    engine_->page->pointer(webengine::Pointer::Move, p);
    engine_->page->pointer(webengine::Pointer::Press, p);
    engine_->page->pointer(webengine::Pointer::Release, p);
    refreshSnapshot();
}

void WebView::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    if (!engine_ || touches.empty()) return View::touchesCancelled(touches, event);
    // The drag took the touch: no click.
    touchedAt_.reset();
}

// ---- Scrolling ----

void WebView::handlePan(PanGestureRecognizer& pan) {
    if (!engine_) return;
    const Point t = pan.translationInView(this);
    switch (pan.state()) {
        case GestureRecognizerState::Began:
            stopScrolling();
            touchedAt_.reset();
            scrollAt_ = pan.locationInView(this);
            scrollFrom_ = Point{};
            [[fallthrough]];
        case GestureRecognizerState::Changed: {
            if (!scrollFrom_) return;
            const Point by{scrollFrom_->x - t.x, scrollFrom_->y - t.y};
            scrollFrom_ = t;
            scrollPage(scrollAt_, by);
            break;
        }
        case GestureRecognizerState::Ended: {
            if (!scrollFrom_) return;
            scrollFrom_.reset();
            const Point v = pan.velocityInView(this);
            scrollVelocity_ = {-v.x, -v.y};
            if (std::hypot(v.x, v.y) < ScrollView::kMinimumSpeed) return;
            scrollTick_ = monotonicNow();
            std::weak_ptr<Object> weak = weak_from_this();
            scrollTimer_ = Timer::scheduled(ScrollView::kTickInterval, true, [weak](Timer&) {
                auto self = std::static_pointer_cast<WebView>(weak.lock());
                if (!self) return;
                const double now = monotonicNow();
                const double dt = now - self->scrollTick_;
                self->scrollTick_ = now;
                // It slows as a scroll view's content does.
                Point& v = self->scrollVelocity_;
                v = ScrollView::decelerated(v, dt, ScrollView::kDecelerationRateNormal);
                self->scrollPage(self->scrollAt_, {v.x * dt, v.y * dt});
                if (std::hypot(v.x, v.y) < ScrollView::kMinimumSpeed) self->stopScrolling();
            });
            break;
        }
        default:
            scrollFrom_.reset();
            break;
    }
}

void WebView::scrollPage(Point at, Point by) {
    if (!page() || (by.x == 0 && by.y == 0)) return;
    engine_->page->scroll(at, by.x, by.y);
    refreshSnapshot();
}

void WebView::stopScrolling() {
    scrollFrom_.reset();
    if (scrollTimer_) scrollTimer_->invalidate();
    scrollTimer_.reset();
}

// ---- Typing into the page's fields ----

bool WebView::editsField() const {
    return engine_ && engine_->field.has_value();
}

bool WebView::canBecomeFirstResponder() const {
    return editsField();
}

KeyboardType WebView::fieldKeyboardType() const {
    return editsField() ? *engine_->field : KeyboardType::Default;
}

void WebView::fieldFocusChanged(const std::string& keys) {
    if (keys.empty()) return endFieldEditing(false);
    const KeyboardType wanted = keys == "number"    ? KeyboardType::NumberPad
                                : keys == "decimal" ? KeyboardType::DecimalPad
                                                    : KeyboardType::Default;
    const bool changed = engine_->field != wanted;
    engine_->field = wanted;
    if (isFirstResponder()) {
        // Another field of the page: the keyboard stays up, with the keys this one wants.
        if (changed) reloadInputViews();
        return;
    }
    // A page off the screen, or a native input that keeps the keyboard, leaves the field
    // without it: the page's focus goes too, so a tap on the field asks again.
    if (!becomeFirstResponder()) return endFieldEditing(true);
    // The page shows where the typing goes, as a native field does.
    engine_->page->setFocused(true);
    refreshSnapshot();
}

void WebView::endFieldEditing(bool blurPage) {
    const bool had = editsField();
    if (engine_) engine_->field.reset();
    View::resignFirstResponder();
    if (!had) return;
    // Also when the window dropped the view as first responder before it asked.
    Keyboard::shared()->responderDidResign(*this);
    engine_->page->setFocused(false);
    if (blurPage) {
        engine_->page->evaluate(kBlurScript, true, nullptr);
        refreshSnapshot();
    }
}

bool WebView::resignFirstResponder() {
    endFieldEditing(true);
    return true;
}

void WebView::willMoveToWindow(Window* newWindow) {
    View::willMoveToWindow(newWindow);
    // Off the screen nothing types into the page, and it stops moving.
    if (newWindow != window().get()) {
        endFieldEditing(true);
        stopScrolling();
    }
    // Whether any web page still shows is known once the move is made.
    RunLoop::main().post([] { restEngineWhenUnseen(); });
    if (!newWindow || !engine_ || engine_->page || !engine_->lastLoad) return;
    // Shown again after its page went with the engine: the page is loaded anew.
    std::weak_ptr<Object> weak = weak_from_this();
    RunLoop::main().post([weak] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || !self->window() || !self->engine_ || self->engine_->page) return;
        auto load = self->engine_->lastLoad;
        if (load) load(*self);
    });
}

void WebView::insertText(const std::string& text) {
    PF_ASSERT_MAIN_THREAD();
    if (!editsField() || text.empty()) return;
    if (text == "\n") {
        // A real key, so the page hears it and a form submits as it would on a return.
        engine_->page->key(webengine::Key::Return);
    } else {
        // Committed whole, as a keyboard's input method commits: the page hears its input events.
        engine_->page->insertText(text);
    }
    refreshSnapshot();
}

void WebView::deleteBackward() {
    PF_ASSERT_MAIN_THREAD();
    if (!editsField()) return;
    engine_->page->key(webengine::Key::BackSpace);
    refreshSnapshot();
}

void WebView::evaluateJavaScript(const std::string& script, ScriptDone done) {
    PF_ASSERT_MAIN_THREAD();
    if (!engine_) {
        if (done) done(false, {});
        return;
    }
    // What a script changed shows in the next picture.
    std::weak_ptr<Object> weak = weak_from_this();
    evaluateWithoutRefresh(script, [weak, done = std::move(done)](bool ok, const std::string& v) {
        if (done) done(ok, v);
        if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->refreshSnapshot();
    });
}

void WebView::evaluateWithoutRefresh(const std::string& script, ScriptDone done) {
    // The answer may come after the view is gone.
    if (!page()) {
        if (done) done(false, {});
        return;
    }
    std::weak_ptr<Object> weak = weak_from_this();
    engine_->page->evaluate(script, false,
                            [weak, done = std::move(done)](bool ok, const std::string& value) {
                                if (weak.lock() && done) done(ok, value);
                            });
}

void WebView::addScriptMessageHandler(const std::string& name, ScriptMessageHandler handler) {
    if (!engine_) return;
    bool fresh = engine_->handlers.find(name) == engine_->handlers.end();
    engine_->handlers[name] = std::move(handler);
    if (!fresh) return;
    // The engine does not say which frame posted a message. So the channel lives in a script
    // world of its own, where page script cannot reach it: in every frame, the page's
    // postMessage hands its value to that frame's relay, and the relay adds the address the frame
    // loaded with, taken before any page script ran. A frame can only post as itself.
    addSetup([name](webengine::Page& p) { p.openChannel(name); });
    std::string quoted = json::write(Value(name));
    std::string event = json::write(Value("zk-channel-" + name));
    std::string relay =
        "(function () { var frame = window.__frameAddress;"
        " document.addEventListener(" +
        event + ", function (e) { window.webkit.messageHandlers[" + quoted +
        "].postMessage({frame: frame(), body: typeof e.detail === 'string' ? e.detail : 'null'});"
        " }, true); })();";
    std::string post =
        "(function () { var doc = document, Made = CustomEvent, stringify = JSON.stringify;"
        " var w = window.webkit = window.webkit || {};"
        " var m = w.messageHandlers = w.messageHandlers || {};"
        " m[" +
        quoted +
        "] = {postMessage: function (value) { var text = stringify(value);"
        " doc.dispatchEvent(new Made(" +
        event + ", {detail: text === undefined ? 'null' : text})); }}; })();";
    addSetup([relay, post](webengine::Page& p) {
        p.addScript(relay, true, {});
        p.addScript(post, false, {});
    });
}

void WebView::addSetup(std::function<void(webengine::Page&)> step) {
    // Kept for a page made later, or made again.
    engine_->setup.push_back(step);
    if (page()) step(*page());
}

void WebView::addUserScript(const std::string& source, const std::vector<std::string>& patterns) {
    if (!engine_) return;
    addSetup([source, patterns](webengine::Page& p) { p.addScript(source, false, patterns); });
}

void WebView::refreshSnapshot(std::function<void()> done) {
    if (!page()) {
        if (done) done();
        return;
    }
    if (done) engine_->refreshWaiters.push_back(std::move(done));
    if (engine_->refreshing) {
        engine_->refreshAgain = true;
        return;
    }
    engine_->refreshing = true;
    engine_->refreshAgain = false;
    std::weak_ptr<Object> weak = weak_from_this();
    engine_->page->snapshot([weak](void* surface, double scale) {
        auto owner = std::static_pointer_cast<WebView>(weak.lock());
        if (!owner || !owner->usesEngine()) {
            if (surface) cairo_surface_destroy(static_cast<cairo_surface_t*>(surface));
            return;
        }
        owner->acceptSnapshot(surface, scale);
    });
}

void WebView::acceptSnapshot(void* nativeSurface, double scale) {
    auto* surface = static_cast<cairo_surface_t*>(nativeSurface);
    if (surface && engine_->awaitingPage) {
        // Still the page before.
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    if (surface) {
        // The engine renders at the display's scale, as the screen's: the picture has that many
        // pixels per point and is drawn pixel for pixel. Only the last picture is kept.
        engine_->shot = std::make_shared<Image>(
            std::shared_ptr<void>(
                surface, [](void* s) { cairo_surface_destroy(static_cast<cairo_surface_t*>(s)); }),
            scale);
        setNeedsDisplay();
    }
    // The text read by finders and scripts of the UI driver.
    evaluateWithoutRefresh("document.body ? document.body.innerText : ''",
                           [this](bool, const std::string& value) {
                               text_ = value;
                               engine_->refreshing = false;
                               auto waiters = std::move(engine_->refreshWaiters);
                               engine_->refreshWaiters.clear();
                               if (engine_->refreshAgain) refreshSnapshot();
                               for (auto& w : waiters) w();
                           });
}

std::vector<std::string> WebView::accessibleTexts() const {
    if (text_.empty()) return {};
    return {text_};
}

std::string WebView::url() const {
    if (engine_) return page() ? page()->url() : std::string();
    if (current_ < 0) return {};
    return history_[current_].url;
}

void WebView::loadRequest(const std::string& url) {
    if (engine_) engine_->lastLoad = [url](WebView& w) { w.loadRequest(url); };
    if (engine_) makePage();
    if (engine_) {
        PF_ASSERT_MAIN_THREAD();
        if (scheme(url) != "file" && scheme(url) != "about" && scheme(url) != "http" &&
            scheme(url) != "https" && scheme(url) != "data") {
            // Asked first, as every load is, then refused: the engine has no such scheme.
            auto d = delegate_.lock();
            if (d && !d->webView_shouldStartLoadWithRequest_navigationType_source(
                         *this, url, WebViewNavigationType::Other, {})) {
                return;
            }
            if (d) d->webViewDidStartLoad(*this);
            return engine_->fail(failure(WebError::UnsupportedURL, "unsupported address", url));
        }
        engine_->replacePage();
        engine_->page->loadURL(url);
        return;
    }
    Document d;
    d.url = url;
    d.fromURL = true;
    start(std::move(d), WebViewNavigationType::Other, true);
}

void WebView::loadHTMLString_baseURL(const std::string& html, const std::string& baseURL) {
    if (engine_) {
        engine_->lastLoad = [html, baseURL](WebView& w) {
            w.loadHTMLString_baseURL(html, baseURL);
        };
    }
    if (engine_) makePage();
    if (engine_) {
        PF_ASSERT_MAIN_THREAD();
        engine_->handedBase = baseURL.empty() ? "about:blank" : baseURL;
        engine_->replacePage();
        engine_->page->loadHTML(html, baseURL);
        return;
    }
    Document d;
    d.url = baseURL.empty() ? "about:blank" : baseURL;
    d.content = html;
    start(std::move(d), WebViewNavigationType::Other, true);
}

void WebView::loadData_MIMEType_textEncodingName_baseURL(const Bytes& data,
                                                         const std::string& mimeType,
                                                         const std::string& textEncodingName,
                                                         const std::string& baseURL) {
    if (engine_) {
        engine_->lastLoad = [data, mimeType, textEncodingName, baseURL](WebView& w) {
            w.loadData_MIMEType_textEncodingName_baseURL(data, mimeType, textEncodingName, baseURL);
        };
    }
    if (engine_) makePage();
    std::string type = text::toLower(mimeType);
    auto encoding = encodingNamed(textEncodingName);
    std::optional<std::string> text;
    if (encoding) {
        text = decodeString(
            std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), *encoding);
    }
    if ((type != "text/html" && type != "text/plain") || !text) {
        // Reported as a load that started and could not show its document.
        if (engine_) {
            if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
            return engine_->fail(failure(WebError::CannotShowMIMEType,
                                         "cannot show " + mimeType + " in " + textEncodingName,
                                         baseURL));
        }
        loading_ = true;
        ++load_;
        if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
        return fail(failure(WebError::CannotShowMIMEType,
                            "cannot show " + mimeType + " in " + textEncodingName, baseURL));
    }
    if (engine_) {
        engine_->handedBase = baseURL.empty() ? "about:blank" : baseURL;
        engine_->replacePage();
        engine_->page->loadText(*text, type, baseURL);
        return;
    }
    Document d;
    d.url = baseURL.empty() ? "about:blank" : baseURL;
    d.content = std::move(*text);
    d.html = type == "text/html";
    start(std::move(d), WebViewNavigationType::Other, true);
}

void WebView::goBack() {
    if (!canGoBack()) return;
    if (engine_) return page() ? page()->goBack() : void();
    pendingIndex_ = current_ - 1;
    start(history_[current_ - 1], WebViewNavigationType::BackForward, false);
}

void WebView::goForward() {
    if (!canGoForward()) return;
    if (engine_) return page() ? page()->goForward() : void();
    pendingIndex_ = current_ + 1;
    start(history_[current_ + 1], WebViewNavigationType::BackForward, false);
}

void WebView::reload() {
    if (engine_) return page() ? page()->reload() : void();
    if (current_ < 0) return;
    pendingIndex_ = current_;
    start(history_[current_], WebViewNavigationType::Reload, false);
}

void WebView::stopLoading() {
    if (engine_) return page() ? page()->stopLoading() : void();
    if (!loading_) return;
    ++load_;
    fail(failure(WebError::Cancelled, "cancelled", pending_.url));
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    if (!engine_) return {};
    bool finished = false;
    std::string answer;
    evaluateJavaScript(script, [&](bool, const std::string& value) {
        answer = value;
        finished = true;
    });
    // The engine answers on the main loop; a page that never answers gives up after a while.
    gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    guint tick = g_timeout_add(
        50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!finished && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return answer;
}

void WebView::start(Document document, WebViewNavigationType type, bool addToHistory) {
    PF_ASSERT_MAIN_THREAD();
    auto delegate = delegate_.lock();
    if (delegate && !delegate->webView_shouldStartLoadWithRequest_navigationType_source(
                        *this, document.url, type, {})) {
        return;
    }
    pending_ = std::move(document);
    pendingAdds_ = addToHistory;
    if (addToHistory) pendingIndex_ = -1;
    loading_ = true;
    uint64_t load = ++load_;
    if (delegate) delegate->webViewDidStartLoad(*this);
    std::weak_ptr<Object> weakSelf = shared_from_this();
    RunLoop::main().post([weakSelf, load] {
        if (auto self = std::static_pointer_cast<WebView>(weakSelf.lock())) self->finish(load);
    });
}

void WebView::finish(uint64_t load) {
    if (load != load_ || !loading_) return;
    Document doc = pending_;
    if (doc.fromURL) {
        std::string s = scheme(doc.url);
        if (s == "file") {
            // A page's query and fragment are for its script, not part of the file's name.
            const auto inFolder = fileInFolder(doc.url);
            if (!inFolder) return fail(refusal(doc.url));
            const std::string path = *inFolder;
            std::string ext = text::toLower(files::pathExtension(path));
            auto content = files::readText(path);
            if (!content) {
                return fail(failure(WebError::FileDoesNotExist, "no such file: " + path, doc.url));
            }
            if (ext != "html" && ext != "htm" && ext != "xhtml" && ext != "txt") {
                return fail(failure(WebError::CannotShowMIMEType, "cannot show ." + ext + " files",
                                    doc.url));
            }
            doc.content = std::move(*content);
            doc.html = ext != "txt";
        } else if (s == "about") {
            doc.content.clear();
        } else if (s == "http" || s == "https") {
            return fail(failure(WebError::CannotConnectToHost,
                                "web pages are not loaded on this machine", doc.url));
        } else {
            return fail(failure(WebError::UnsupportedURL, "unsupported address", doc.url));
        }
    }
    if (pendingAdds_) {
        if (current_ + 1 < static_cast<int>(history_.size())) history_.resize(current_ + 1);
        history_.push_back(pending_);
        current_ = static_cast<int>(history_.size()) - 1;
    } else if (pendingIndex_ >= 0 && pendingIndex_ < static_cast<int>(history_.size())) {
        current_ = pendingIndex_;
    }
    text_ = doc.html ? plainTextOfHTML(doc.content) : doc.content;
    loading_ = false;
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->webViewDidFinishLoad(*this);
}

void WebView::fail(const WebError& e) {
    loading_ = false;
    if (auto d = delegate_.lock()) d->webView_didFailLoadWithError(*this, e);
}

void WebView::drawRect(Graphics& g, const Rect&) {
    if (engine_) {
        if (engine_->shot) g.drawImage(*engine_->shot, bounds());
        return;
    }
    // The text stays readable on a dark background (a web container turns its view black).
    const Color& back = backgroundColor();
    const double luma = 0.299 * back.red + 0.587 * back.green + 0.114 * back.blue;
    g.setFillColor(back.alpha > 0.5 && luma < 0.5 ? Color::white(1) : Color::black());
    g.drawTextInRect(text_, bounds().insetBy(8, 8), Font::systemFontOfSize(16),
                     LineBreakMode::WordWrap, TextAlignment::Left);
}

}  // namespace pf
