// The web engine, built as a module of its own: the client loads it, and the engine's libraries
// with it, when its first web view that renders is made. It reaches the web view only through
// webengine::Events.

#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/WebEngine.h"

namespace pf::webengine {
namespace {

WebKitWebContext* gContext = nullptr;

// How far the engine scrolls for a smooth scroll delta of one along a view this long: a line
// that grows with the view (its length to the power 2/3, in whole points, as the toolkit's
// scrolled windows reckon it).
double pointsPerScrollLine(int length) {
    return length > 0 ? std::floor(std::pow(length, 2.0 / 3.0)) : 40;
}

// The delta that scrolls this many whole points along a line of that many: the engine takes an
// event's scroll down to the whole point below it, so the delta asks for a quarter point more.
double scrollDelta(double points, double line) {
    return points == 0 ? 0 : (points + 0.25) / line;
}

// A pointer event of ours, sent now to this point of the view's window (motion, button and
// scroll events alike).
template <class PointerEvent>
void aim(PointerEvent& e, GdkWindow* window, Point p) {
    e.window = GDK_WINDOW(g_object_ref(window));
    e.send_event = TRUE;
    e.time = GDK_CURRENT_TIME;
    e.x = e.x_root = p.x;
    e.y = e.y_root = p.y;
}

// In every frame, in the channels' world, before any page script: the address the frame reports
// on its channels. That is the address it loaded with, unless another document of another
// address can script it (shares its origin): an inner frame that is no load of its own (srcdoc,
// about:, javascript:, blob:), seen when its element comes into the document, or an inner
// document that reaches its ancestors at its start. Such a document may act in this one's name,
// so this one answers with that document's address from then on. An inner document its parent
// can reach answers for its frame element's content.
constexpr const char* kFrameAddressScript = R"js((function () {
  var own = String(document.URL), other = '';
  var schemeOf = /^\s*([a-zA-Z][a-zA-Z0-9+.-]*):/;
  function shares(url) { if (!other && String(url) !== own) other = String(url).slice(0, 300); }
  function look(node) {
    if (!node || node.nodeType !== 1) return;
    var kinds = 'iframe,frame,object,embed';
    var found = node.matches(kinds) ? [node] : [];
    found = found.concat(Array.prototype.slice.call(node.querySelectorAll(kinds)));
    found.forEach(function (f) {
      var framed = f.localName === 'iframe' || f.localName === 'frame';
      if (framed && f.hasAttribute('srcdoc')) return shares('about:srcdoc');
      var src = (f.getAttribute(f.localName === 'object' ? 'data' : 'src') || '').trim();
      if (!src) { if (framed) shares('about:blank'); return; }
      var m = schemeOf.exec(src);
      if (m && !/^(https?|file|data)$/i.test(m[1])) shares(src);
    });
  }
  function read(list) {
    list.forEach(function (r) {
      if (r.type === 'attributes') look(r.target);
      else Array.prototype.forEach.call(r.addedNodes, look);
    });
  }
  var observer = new MutationObserver(read);
  observer.observe(document, {childList: true, subtree: true, attributes: true,
                              attributeFilter: ['src', 'srcdoc', 'data']});
  for (var w = window; w.parent !== w;) {
    w = w.parent;
    try {
      if (typeof w.__frameShares !== 'function') break;
      w.__frameShares(own);
    } catch (e) { break; }
  }
  window.__frameShares = shares;
  window.__frameAddress = function () {
    read(observer.takeRecords());
    // A document its parent can script (one the parent wrote, which takes the parent's address)
    // answers for its frame element's content.
    var element = null;
    try { element = window.frameElement; } catch (e) {}
    if (element && !other)
      other = element.hasAttribute('srcdoc') ? 'about:srcdoc' : String(element.src || 'about:blank');
    return other || own;
  };
})();)js";

// Links a page follows to an address the engine does not load (the client's own schemes): the
// frame's relay takes the click and tells which frame followed the link, which the navigation
// hook is never told.
constexpr const char* kLinkChannel = "frameLinks";
constexpr const char* kLinkScript = R"js((function () {
  var address = window.__frameAddress;
  addEventListener('click', function (e) {
    if (e.defaultPrevented) return;
    var path = e.composedPath ? e.composedPath() : [e.target];
    for (var i = 0; i < path.length; ++i) {
      var n = path[i];
      if (!n || (n.localName !== 'a' && n.localName !== 'area') || !n.href) continue;
      var link = String(n.href), m = /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(link);
      if (!m || /^(https?|file|about|data|javascript|blob)$/i.test(m[1])) return;
      e.preventDefault();
      window.webkit.messageHandlers.frameLinks.postMessage({frame: address(), link: link});
      return;
    }
  });
})();)js";

// In every frame: which keys the element with this document's focus wants ("text", "number",
// "decimal"), or "" for none, told once each focus change has settled, so a move from one field
// to the next tells the new field only. Pages focus their fields by taps, which reach the engine
// as pointer events.
constexpr const char* kFocusChannel = "frameFocus";
constexpr const char* kFocusScript = R"js((function () {
  var typed = /^(text|search|url|email|password|tel|number)$/, pending = false;
  function keysOf(el) {
    if (!el || el.disabled || el.readOnly) return '';
    var mode = (el.getAttribute('inputmode') || '').toLowerCase();
    var numeric = mode === 'numeric' || mode === 'tel' ? 'number'
                : mode === 'decimal' ? 'decimal' : '';
    if (el.localName === 'input') {
      var type = (el.getAttribute('type') || 'text').toLowerCase();
      if (!typed.test(type)) return '';
      return numeric || (type === 'tel' ? 'number' : type === 'number' ? 'decimal' : 'text');
    }
    if (el.localName === 'textarea' || el.isContentEditable) return numeric || 'text';
    return '';
  }
  function tell() {
    pending = false;
    window.webkit.messageHandlers.frameFocus.postMessage({keys: keysOf(document.activeElement)});
  }
  function changed() {
    if (pending) return;
    pending = true;
    setTimeout(tell, 0);
  }
  addEventListener('focusin', changed, true);
  addEventListener('focusout', changed, true);
})();)js";

std::string textOfValue(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return {};
    char* s = jsc_value_to_string(value);
    std::string out = s ? s : "";
    g_free(s);
    return out;
}

// A text property of an object the relays post; empty for anything else.
std::string textProperty(JSCValue* object, const char* name) {
    JSCValue* v = jsc_value_object_get_property(object, name);
    std::string out = v && jsc_value_is_string(v) ? textOfValue(v) : std::string();
    if (v) g_object_unref(v);
    return out;
}

WebViewNavigationType navigationTypeOf(WebKitNavigationType t) {
    switch (t) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            return WebViewNavigationType::LinkClicked;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            return WebViewNavigationType::FormSubmitted;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            return WebViewNavigationType::BackForward;
        case WEBKIT_NAVIGATION_TYPE_RELOAD:
            return WebViewNavigationType::Reload;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            return WebViewNavigationType::FormResubmitted;
        default:
            return WebViewNavigationType::Other;
    }
}

// The display is open already: the web view starts the engine only where it is.
bool start(std::string* /*why*/) {
    if (gContext) return true;
    // A window told it has the focus looks for the keyboard's modifiers, on the window system:
    // the engine's windows are off screen, and have none there.
    g_object_set(gtk_settings_get_default(), "gtk-auto-mnemonics", FALSE, nullptr);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    gContext = webkit_web_context_new_with_website_data_manager(data);
    // Whatever a page asks of a host off this machine goes to a proxy that is never there, so it
    // fails instead of leaving the machine; loopback goes direct.
    const char* direct[] = {"localhost", "127.0.0.1", "::1", nullptr};
    WebKitNetworkProxySettings* proxy =
        webkit_network_proxy_settings_new("http://127.0.0.1:9", direct);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           proxy);
    webkit_network_proxy_settings_free(proxy);
    g_object_unref(data);
    return true;
}

void stop() {
    if (!gContext) return;
    // Its processes end with it.
    g_object_unref(gContext);
    gContext = nullptr;
}

void setCookiePolicy(int policy) {
    if (!gContext) return;
    WebKitCookieAcceptPolicy p = policy == 0   ? WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS
                                 : policy == 1 ? WEBKIT_COOKIE_POLICY_ACCEPT_NEVER
                                               : WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY;
    webkit_cookie_manager_set_accept_policy(
        webkit_website_data_manager_get_cookie_manager(
            webkit_web_context_get_website_data_manager(gContext)),
        p);
}

// A script run before the page's own in every frame whose address matches one of the patterns
// (any frame for none), in the channels' world or the pages' own.
void addScriptTo(WebKitUserContentManager* content, const std::string& source, bool channelWorld,
                 const std::vector<std::string>& patterns) {
    std::vector<const char*> allow;
    for (const auto& p : patterns) allow.push_back(p.c_str());
    allow.push_back(nullptr);
    const char* const* allowList = patterns.empty() ? nullptr : allow.data();
    WebKitUserScript* script =
        channelWorld
            ? webkit_user_script_new_for_world(
                  source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kChannelWorld, allowList, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList,
                                     nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

// What an asynchronous call of the engine carries to its answer.
struct ScriptCall {
    Page::ScriptDone done;
};

void onScriptFinished(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
    GError* err = nullptr;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &err);
    bool ok = value != nullptr;
    std::string text = textOfValue(value);
    if (value) g_object_unref(value);
    if (err) g_error_free(err);
    if (call->done) call->done(ok, text);
}

struct SnapshotCall {
    Page::SnapshotDone done;
};

void onSnapshotFinished(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SnapshotCall> call(static_cast<SnapshotCall*>(data));
    GError* err = nullptr;
    cairo_surface_t* surface =
        webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &err);
    if (err) g_error_free(err);
    // The engine renders at the display's scale: the picture has that many pixels per point.
    const double scale = gtk_widget_get_scale_factor(GTK_WIDGET(source));
    if (call->done)
        call->done(surface, scale);
    else if (surface)
        cairo_surface_destroy(surface);
}

class EnginePage final : public Page {
public:
    EnginePage(Events* events, Size size) : events_(events) {
        content_ = webkit_user_content_manager_new();
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", gContext,
                                             "user-content-manager", content_, nullptr));
        WebKitSettings* settings = webkit_web_view_get_settings(view_);
        // Each file page is an origin of its own: a file page framed by another cannot script
        // it (nor reach its bridge), and no page here reads other files.
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        // A finger's scroll follows the finger at once; the web view gives the momentum.
        webkit_settings_set_enable_smooth_scrolling(settings, FALSE);
        webkit_settings_set_enable_write_console_messages_to_stdout(
            settings, g_getenv("ZK_WEB_CONSOLE") != nullptr);
        window_ = gtk_offscreen_window_new();
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        resize(size);
        gtk_widget_show_all(window_);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(view_, "create", G_CALLBACK(onCreate), this);
        addScriptTo(content_, kFrameAddressScript, true, {});
        listen(kLinkChannel, G_CALLBACK(onLinkMessage));
        addScriptTo(content_, kLinkScript, true, {});
        listen(kFocusChannel, G_CALLBACK(onFocusMessage));
        addScriptTo(content_, kFocusScript, true, {});
        // Pages change on their own (timers, answers): the web view pictures them again.
        tick_ = g_timeout_add(1000, onTick, this);
    }

    ~EnginePage() override {
        g_source_remove(tick_);
        g_signal_handlers_disconnect_by_data(view_, this);
        g_signal_handlers_disconnect_by_data(content_, this);
        // The channels' connections carry their names, not the page: a message the engine still
        // delivers after the page is gone must find no handler.
        for (gulong handler : channelHandlers_) g_signal_handler_disconnect(content_, handler);
        webkit_web_view_stop_loading(view_);
        gtk_widget_destroy(window_);
        g_object_unref(content_);
    }

    void resize(Size size) override {
        int w = std::max(1, static_cast<int>(size.width));
        int h = std::max(1, static_cast<int>(size.height));
        gtk_widget_set_size_request(GTK_WIDGET(view_), w, h);
        gtk_window_resize(GTK_WINDOW(window_), w, h);
    }

    bool canGoBack() const override { return webkit_web_view_can_go_back(view_) != FALSE; }
    bool canGoForward() const override { return webkit_web_view_can_go_forward(view_) != FALSE; }
    void goBack() override { webkit_web_view_go_back(view_); }
    void goForward() override { webkit_web_view_go_forward(view_); }
    void reload() override { webkit_web_view_reload(view_); }
    void stopLoading() override { webkit_web_view_stop_loading(view_); }
    void loadURL(const std::string& url) override { webkit_web_view_load_uri(view_, url.c_str()); }

    void loadHTML(const std::string& html, const std::string& baseURL) override {
        webkit_web_view_load_html(view_, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
    }

    void loadText(const std::string& utf8, const std::string& mimeType,
                  const std::string& baseURL) override {
        GBytes* bytes = g_bytes_new(utf8.data(), utf8.size());
        webkit_web_view_load_bytes(view_, bytes, mimeType.c_str(), "UTF-8",
                                   baseURL.empty() ? nullptr : baseURL.c_str());
        g_bytes_unref(bytes);
    }

    std::string url() const override {
        const char* uri = webkit_web_view_get_uri(view_);
        return uri ? uri : "";
    }

    void evaluate(const std::string& script, bool inChannelWorld, ScriptDone done) override {
        auto* call = new ScriptCall{std::move(done)};
        webkit_web_view_evaluate_javascript(
            view_, script.c_str(), static_cast<gssize>(script.size()),
            inChannelWorld ? kChannelWorld : nullptr, nullptr, nullptr, onScriptFinished, call);
    }

    void addScript(const std::string& source, bool inChannelWorld,
                   const std::vector<std::string>& urlPatterns) override {
        addScriptTo(content_, source, inChannelWorld, urlPatterns);
    }

    void openChannel(const std::string& name) override {
        // The channel's name travels with the connection: one connection per channel.
        auto* entry = new std::pair<EnginePage*, std::string>(this, name);
        std::string signal = "script-message-received::" + name;
        channelHandlers_.push_back(g_signal_connect_data(
            content_, signal.c_str(), G_CALLBACK(onChannelMessage), entry,
            [](gpointer data, GClosure*) {
                delete static_cast<std::pair<EnginePage*, std::string>*>(data);
            },
            GConnectFlags(0)));
        webkit_user_content_manager_register_script_message_handler_in_world(content_, name.c_str(),
                                                                             kChannelWorld);
    }

    void snapshot(SnapshotDone done) override {
        auto* call = new SnapshotCall{std::move(done)};
        webkit_web_view_get_snapshot(view_, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                     WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, onSnapshotFinished,
                                     call);
    }

    void pointer(Pointer kind, Point p) override {
        GtkWidget* widget = GTK_WIDGET(view_);
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (!gdkWindow) return;
        const GdkEventType type = kind == Pointer::Move    ? GDK_MOTION_NOTIFY
                                  : kind == Pointer::Press ? GDK_BUTTON_PRESS
                                                           : GDK_BUTTON_RELEASE;
        GdkEvent* event = gdk_event_new(type);
        if (type == GDK_MOTION_NOTIFY) {
            aim(event->motion, gdkWindow, p);
            event->motion.state = GDK_BUTTON1_MASK;
        } else {
            aim(event->button, gdkWindow, p);
            event->button.button = 1;
            event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        }
        send(event, false);
    }

    // The page follows the finger point for point: the engine scrolls whole points, so what an
    // event has beyond them waits for the next.
    void scroll(Point p, double dx, double dy) override {
        GtkWidget* widget = GTK_WIDGET(view_);
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (!gdkWindow) return;
        unscrolled_ = {unscrolled_.x + dx, unscrolled_.y + dy};
        const Point whole{std::trunc(unscrolled_.x), std::trunc(unscrolled_.y)};
        if (whole.x == 0 && whole.y == 0) return;
        unscrolled_ = {unscrolled_.x - whole.x, unscrolled_.y - whole.y};
        GdkEvent* event = gdk_event_new(GDK_SCROLL);
        aim(event->scroll, gdkWindow, p);
        event->scroll.direction = GDK_SCROLL_SMOOTH;
        event->scroll.delta_x =
            scrollDelta(whole.x, pointsPerScrollLine(gtk_widget_get_allocated_width(widget)));
        event->scroll.delta_y =
            scrollDelta(whole.y, pointsPerScrollLine(gtk_widget_get_allocated_height(widget)));
        send(event, false);
    }

    void setFocused(bool focused) override {
        // The engine draws a caret only in a focused view of an active window; the offscreen
        // window is never active by itself.
        // Told as the window system would tell the window, which makes it the active one; the
        // view is its focus. Nothing is asked of the window system.
        if (focused) gtk_window_set_focus(GTK_WINDOW(window_), GTK_WIDGET(view_));
        GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
        event->focus_change.in = focused ? TRUE : FALSE;
        event->focus_change.send_event = TRUE;
        if (GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(view_)))
            event->focus_change.window = GDK_WINDOW(g_object_ref(gdkWindow));
        gtk_widget_send_focus_change(GTK_WIDGET(view_), event);
        gdk_event_free(event);
    }

    // One key pressed and let go on the engine's view, as the keyboard would send it.
    void key(Key which) override {
        const guint keyval = which == Key::Return ? GDK_KEY_Return : GDK_KEY_BackSpace;
        GtkWidget* widget = GTK_WIDGET(view_);
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (!gdkWindow) return;
        GdkDisplay* display = gtk_widget_get_display(widget);
        GdkKeymapKey* entries = nullptr;
        gint count = 0;
        guint16 code = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &entries,
                                              &count) &&
            count > 0) {
            code = static_cast<guint16>(entries[0].keycode);
        }
        g_free(entries);
        for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
            event->key.send_event = TRUE;
            event->key.time = GDK_CURRENT_TIME;
            event->key.keyval = keyval;
            event->key.hardware_keycode = code;
            send(event, true);
        }
    }

    void insertText(const std::string& text) override {
        webkit_web_view_execute_editing_command_with_argument(view_, "InsertText", text.c_str());
    }

private:
    // Hands an event made for the engine's view to it, as from the display's pointer or keyboard,
    // and frees it.
    void send(GdkEvent* event, bool fromKeyboard) {
        GtkWidget* widget = GTK_WIDGET(view_);
        if (GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget))) {
            gdk_event_set_device(
                event, fromKeyboard ? gdk_seat_get_keyboard(seat) : gdk_seat_get_pointer(seat));
        }
        gtk_widget_event(widget, event);
        gdk_event_free(event);
    }

    void listen(const char* channel, GCallback handler) {
        webkit_user_content_manager_register_script_message_handler_in_world(content_, channel,
                                                                             kChannelWorld);
        g_signal_connect(content_, (std::string("script-message-received::") + channel).c_str(),
                         handler, this);
    }

    static gboolean onTick(gpointer data) {
        static_cast<EnginePage*>(data)->events_->tick();
        return G_SOURCE_CONTINUE;
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
        auto* self = static_cast<EnginePage*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (!webkit_response_policy_decision_is_mime_type_supported(response) &&
                webkit_response_policy_decision_is_main_frame_main_resource(response)) {
                webkit_policy_decision_ignore(decision);
                WebKitURIResponse* r = webkit_response_policy_decision_get_response(response);
                const char* mime = webkit_uri_response_get_mime_type(r);
                const char* uri = webkit_uri_response_get_uri(r);
                self->events_->loadFailed(failure(
                    WebError::CannotShowMIMEType,
                    std::string("cannot show ") + (mime ? mime : "this type"), uri ? uri : ""));
                return TRUE;
            }
            return FALSE;
        }
        // The page is used after its web view has judged the navigation.
        auto held = self->events_->hold();
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        const char* uriText =
            webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string url = uriText ? uriText : "";
        if (!self->events_->allowNavigation(
                url, navigationTypeOf(webkit_navigation_action_get_navigation_type(action)))) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // A page opens no windows: the address loads here, asked again as its own load.
            webkit_policy_decision_ignore(decision);
            webkit_web_view_load_uri(self->view_, url.c_str());
            return TRUE;
        }
        webkit_policy_decision_use(decision);
        return TRUE;
    }

    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
        return nullptr;
    }

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<EnginePage*>(data);
        if (event == WEBKIT_LOAD_STARTED)
            self->events_->loadStarted();
        else if (event == WEBKIT_LOAD_FINISHED)
            self->events_->loadFinished();
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* err,
                                 gpointer data) {
        auto* self = static_cast<EnginePage*>(data);
        std::string url = uri ? uri : "";
        int code = WebError::CannotConnectToHost;
        if (err->domain == WEBKIT_POLICY_ERROR) {
            if (err->code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE) {
                code = WebError::CannotShowMIMEType;
            } else if (err->code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI ||
                       err->code == WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT) {
                code = WebError::UnsupportedURL;
            } else {
                // A load the navigation hook or a newer load replaced: told already, or not a
                // failure.
                self->events_->loadDropped();
                return TRUE;
            }
        } else if (err->domain == WEBKIT_NETWORK_ERROR) {
            if (err->code == WEBKIT_NETWORK_ERROR_CANCELLED)
                code = WebError::Cancelled;
            else if (err->code == WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST)
                code = WebError::FileDoesNotExist;
            else if (err->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL)
                code = WebError::UnsupportedURL;
        }
        if (g_getenv("ZK_WEB_CONSOLE"))
            g_printerr("load failed: %s %d %s\n", g_quark_to_string(err->domain), err->code,
                       err->message);
        if (err->domain == G_IO_ERROR && err->code == G_IO_ERROR_NOT_FOUND)
            code = WebError::FileDoesNotExist;
        self->events_->loadFailed(failure(code, err->message ? err->message : "load failed", url));
        return TRUE;  // no error page of the engine's own
    }

    static void onChannelMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                 gpointer data) {
        auto* entry = static_cast<std::pair<EnginePage*, std::string>*>(data);
        // Only the relay of the channels' own script world posts here: the frame's address as it
        // loaded, and the page's value as JSON text.
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!value || !jsc_value_is_object(value)) return;
        std::string frame = textProperty(value, "frame");
        std::string body = textProperty(value, "body");
        if (body.empty()) body = "null";
        entry->first->events_->channelMessage(entry->second, body, frame);
    }

    static void onLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer data) {
        auto* self = static_cast<EnginePage*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!value || !jsc_value_is_object(value)) return;
        std::string link = textProperty(value, "link");
        if (link.empty()) return;
        self->events_->linkFollowed(link, textProperty(value, "frame"));
    }

    static void onFocusMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                               gpointer data) {
        auto* self = static_cast<EnginePage*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!value || !jsc_value_is_object(value)) return;
        self->events_->fieldFocusChanged(textProperty(value, "keys"));
    }

    Events* events_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    guint tick_ = 0;
    std::vector<gulong> channelHandlers_;
    // What the finger moved that the engine has not scrolled yet: less than a point each way.
    Point unscrolled_;
};

Page* makePage(Events* events, Size size) {
    return gContext ? new EnginePage(events, size) : nullptr;
}

constexpr Module kModule{kModuleVersion, start, stop, setCookiePolicy, makePage};

}  // namespace
}  // namespace pf::webengine

extern "C" __attribute__((visibility("default"))) const pf::webengine::Module*
zk_web_engine_module() {
    return &pf::webengine::kModule;
}
