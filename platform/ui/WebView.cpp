#include "platform/ui/WebView.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>

#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/backend/DesktopWindow.h"
#include "platform/base/Files.h"
#include "platform/base/Html.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StringEncoding.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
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

WebError error(int code, std::string description, std::string url) {
    WebError e;
    e.code = code;
    e.localizedDescription = std::move(description);
    e.failingURL = std::move(url);
    return e;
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

struct EngineState {
    bool running = false;
    int cookiePolicy = 2;
    WebKitWebContext* context = nullptr;
};

// The script world the message channels live in, apart from the pages' own.
constexpr const char* kChannelWorld = "zk-channels";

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

// Takes the focus from the field that has it, in whichever frame of this page's origin.
constexpr const char* kBlurScript = R"js((function () {
  var el = document.activeElement;
  try {
    while (el && el.contentDocument && el.contentDocument.activeElement)
      el = el.contentDocument.activeElement;
  } catch (e) {}
  if (el && el !== el.ownerDocument.body && el.blur) el.blur();
})();)js";

EngineState& engineState() {
    static EngineState state;
    return state;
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

// A script run before the page's own in every frame whose address matches one of the patterns
// (any frame for none), in the named script world or the pages' own.
void addScriptTo(WebKitUserContentManager* content, const std::string& source, const char* world,
                 const std::vector<std::string>& patterns) {
    std::vector<const char*> allow;
    for (const auto& p : patterns) allow.push_back(p.c_str());
    allow.push_back(nullptr);
    const char* const* allowList = patterns.empty() ? nullptr : allow.data();
    WebKitUserScript* script =
        world ? webkit_user_script_new_for_world(
                    source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allowList, nullptr)
              : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList,
                                       nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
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

bool WebView::startEngine(std::string* why) {
    PF_ASSERT_MAIN_THREAD();
    auto& state = engineState();
    if (state.running) return true;
    if (!DesktopWindow::available()) {
        if (why) *why = "no display can be opened for the web engine";
        return false;
    }
    // Off-screen windows have no compositor to hand layers to.
    g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    state.context = webkit_web_context_new_with_website_data_manager(data);
    // Whatever a page asks of a host off this machine goes to a proxy that is never there, so it
    // fails instead of leaving the machine; loopback goes direct.
    const char* direct[] = {"localhost", "127.0.0.1", "::1", nullptr};
    WebKitNetworkProxySettings* proxy =
        webkit_network_proxy_settings_new("http://127.0.0.1:9", direct);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           proxy);
    webkit_network_proxy_settings_free(proxy);
    g_object_unref(data);
    state.running = true;
    applyCookieAcceptPolicy(state.cookiePolicy);
    return true;
}

bool WebView::engineRunning() {
    return engineState().running;
}

void applyCookieAcceptPolicy(int policy) {
    auto& state = engineState();
    state.cookiePolicy = policy;
    if (!state.running) return;
    WebKitCookieAcceptPolicy p = policy == 0   ? WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS
                                 : policy == 1 ? WEBKIT_COOKIE_POLICY_ACCEPT_NEVER
                                               : WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY;
    webkit_cookie_manager_set_accept_policy(
        webkit_website_data_manager_get_cookie_manager(
            webkit_web_context_get_website_data_manager(state.context)),
        p);
}

struct WebView::Engine {
    WebView* owner = nullptr;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    std::map<std::string, ScriptMessageHandler> handlers;
    std::shared_ptr<Image> shot;
    bool loading = false;
    bool failed = false;
    std::vector<std::function<void()>> refreshWaiters;
    bool refreshing = false;
    bool refreshAgain = false;
    guint tick = 0;
    // The keys the page's focused field wants; none while no field has the focus.
    std::optional<KeyboardType> field;

    explicit Engine(WebView* o) : owner(o) {
        content = webkit_user_content_manager_new();
        view =
            WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engineState().context,
                                         "user-content-manager", content, nullptr));
        WebKitSettings* settings = webkit_web_view_get_settings(view);
        // Each file page is an origin of its own: a file page framed by another cannot script
        // it (nor reach its bridge), and no page here reads other files.
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        webkit_settings_set_enable_write_console_messages_to_stdout(
            settings, g_getenv("ZK_WEB_CONSOLE") != nullptr);
        window = gtk_offscreen_window_new();
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
        resize(o->frame().size);
        gtk_widget_show_all(window);
        g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(view, "create", G_CALLBACK(onCreate), this);
        addScriptTo(content, kFrameAddressScript, kChannelWorld, {});
        webkit_user_content_manager_register_script_message_handler_in_world(content, kLinkChannel,
                                                                             kChannelWorld);
        g_signal_connect(content, (std::string("script-message-received::") + kLinkChannel).c_str(),
                         G_CALLBACK(onLinkMessage), this);
        addScriptTo(content, kLinkScript, kChannelWorld, {});
        listenForFieldFocus();
        // Pages change on their own (timers, answers): a view on the screen is pictured again
        // every second.
        tick = g_timeout_add(1000, onTick, this);
    }

    static gboolean onTick(gpointer data) {
        auto* self = static_cast<Engine*>(data);
        if (self->owner->window() && !self->loading) self->owner->refreshSnapshot();
        return G_SOURCE_CONTINUE;
    }

    ~Engine() {
        g_source_remove(tick);
        g_signal_handlers_disconnect_by_data(view, this);
        g_signal_handlers_disconnect_by_data(content, this);
        webkit_web_view_stop_loading(view);
        gtk_widget_destroy(window);
        g_object_unref(content);
    }

    void resize(Size size) {
        int w = std::max(1, static_cast<int>(size.width));
        int h = std::max(1, static_cast<int>(size.height));
        gtk_widget_set_size_request(GTK_WIDGET(view), w, h);
        gtk_window_resize(GTK_WINDOW(window), w, h);
    }

    std::shared_ptr<WebViewDelegate> delegate() const { return owner->delegate_.lock(); }

    void fail(const WebError& e) {
        failed = true;
        loading = false;
        if (auto d = delegate()) d->webView_didFailLoadWithError(*owner, e);
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
        auto* self = static_cast<Engine*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (!webkit_response_policy_decision_is_mime_type_supported(response) &&
                webkit_response_policy_decision_is_main_frame_main_resource(response)) {
                webkit_policy_decision_ignore(decision);
                WebKitURIResponse* r = webkit_response_policy_decision_get_response(response);
                const char* mime = webkit_uri_response_get_mime_type(r);
                const char* uri = webkit_uri_response_get_uri(r);
                self->fail(error(WebError::CannotShowMIMEType,
                                 std::string("cannot show ") + (mime ? mime : "this type"),
                                 uri ? uri : ""));
                return TRUE;
            }
            return FALSE;
        }
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        const char* uriText =
            webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string url = uriText ? uriText : "";
        auto navType = navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
        // Keep the owner alive through what the delegate does.
        auto keep = self->owner->weak_from_this().lock();
        auto d = self->delegate();
        // The engine does not say which document asked: a link a document follows by a click was
        // told by its frame's relay and never gets here.
        if (d && !d->webView_shouldStartLoadWithRequest_navigationType_source(*self->owner, url,
                                                                              navType, {})) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (!isLocalAddress(url)) {
            webkit_policy_decision_ignore(decision);
            if (auto* engine = self->owner->engine_.get()) {
                engine->fail(error(WebError::CannotConnectToHost,
                                   "only pages on this machine are loaded", url));
            }
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // A page opens no windows: the address loads here, asked again as its own load.
            webkit_policy_decision_ignore(decision);
            if (auto* engine = self->owner->engine_.get())
                webkit_web_view_load_uri(engine->view, url.c_str());
            return TRUE;
        }
        webkit_policy_decision_use(decision);
        return TRUE;
    }

    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer) {
        return nullptr;
    }

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<Engine*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            // The page and its field go: nothing types into them any more.
            self->owner->endFieldEditing(false);
            self->loading = true;
            self->failed = false;
            if (auto d = self->delegate()) d->webViewDidStartLoad(*self->owner);
        } else if (event == WEBKIT_LOAD_FINISHED) {
            if (self->failed) return;
            std::weak_ptr<Object> weak = self->owner->weak_from_this();
            // The page's text and picture are in before anyone hears it finished.
            self->owner->refreshSnapshot([weak] {
                auto owner = std::static_pointer_cast<WebView>(weak.lock());
                if (!owner || !owner->engine_ || owner->engine_->failed) return;
                owner->engine_->loading = false;
                if (auto d = owner->delegate_.lock()) d->webViewDidFinishLoad(*owner);
            });
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* err,
                                 gpointer data) {
        auto* self = static_cast<Engine*>(data);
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
                self->loading = false;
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
        auto keep = self->owner->weak_from_this().lock();
        self->fail(error(code, err->message ? err->message : "load failed", url));
        return TRUE;  // no error page of the engine's own
    }

    void listenForFieldFocus() {
        webkit_user_content_manager_register_script_message_handler_in_world(content, kFocusChannel,
                                                                             kChannelWorld);
        g_signal_connect(content,
                         (std::string("script-message-received::") + kFocusChannel).c_str(),
                         G_CALLBACK(onFocusMessage), this);
        addScriptTo(content, kFocusScript, kChannelWorld, {});
    }

    static void onFocusMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                               gpointer data) {
        auto* self = static_cast<Engine*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!value || !jsc_value_is_object(value)) return;
        auto keep = self->owner->weak_from_this().lock();
        self->owner->fieldFocusChanged(textProperty(value, "keys"));
    }

    // One key pressed and let go on the engine's view, as the keyboard would send it.
    void key(guint keyval) {
        GtkWidget* widget = GTK_WIDGET(view);
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (!gdkWindow) return;
        GdkDisplay* display = gtk_widget_get_display(widget);
        GdkSeat* seat = gdk_display_get_default_seat(display);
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
            if (seat) gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
            gtk_widget_event(widget, event);
            gdk_event_free(event);
        }
    }

    static void onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer data);
    static void onLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer data);

    void pointer(GdkEventType type, Point p) {
        GtkWidget* widget = GTK_WIDGET(view);
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (!gdkWindow) return;
        GdkEvent* event = gdk_event_new(type);
        GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
        if (type == GDK_MOTION_NOTIFY) {
            event->motion.window = GDK_WINDOW(g_object_ref(gdkWindow));
            event->motion.send_event = TRUE;
            event->motion.time = GDK_CURRENT_TIME;
            event->motion.x = event->motion.x_root = p.x;
            event->motion.y = event->motion.y_root = p.y;
            event->motion.state = GDK_BUTTON1_MASK;
        } else {
            event->button.window = GDK_WINDOW(g_object_ref(gdkWindow));
            event->button.send_event = TRUE;
            event->button.time = GDK_CURRENT_TIME;
            event->button.x = event->button.x_root = p.x;
            event->button.y = event->button.y_root = p.y;
            event->button.button = 1;
            event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        }
        if (seat) gdk_event_set_device(event, gdk_seat_get_pointer(seat));
        gtk_widget_event(widget, event);
        gdk_event_free(event);
    }
};

void WebView::Engine::onScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                      gpointer data) {
    // The channel's name travels in the handler table: one connection per channel.
    auto* entry = static_cast<std::pair<Engine*, std::string>*>(data);
    Engine* self = entry->first;
    auto it = self->handlers.find(entry->second);
    if (it == self->handlers.end()) return;
    // Only the relay of the channels' own script world posts here: the frame's address as it
    // loaded, and the page's value as JSON text.
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!value || !jsc_value_is_object(value)) return;
    std::string frame = textProperty(value, "frame");
    std::string body = textProperty(value, "body");
    if (body.empty()) body = "null";
    auto keep = self->owner->weak_from_this().lock();
    auto handler = it->second;
    handler(body, frame);
    if (self->owner->engine_.get() == self) self->owner->refreshSnapshot();
}

void WebView::Engine::onLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                    gpointer data) {
    auto* self = static_cast<Engine*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!value || !jsc_value_is_object(value)) return;
    std::string link = textProperty(value, "link");
    if (link.empty()) return;
    WebNavigationSource source{textProperty(value, "frame")};
    auto keep = self->owner->weak_from_this().lock();
    auto d = self->delegate();
    if (d && !d->webView_shouldStartLoadWithRequest_navigationType_source(
                 *self->owner, link, WebViewNavigationType::LinkClicked, source)) {
        return;
    }
    // Let through, it is still an address the engine does not load.
    self->fail(error(WebError::CannotConnectToHost, "only pages on this machine are loaded", link));
}

namespace {

// What an asynchronous call of the engine carries to its answer.
struct ScriptCall {
    std::weak_ptr<Object> owner;
    WebView::ScriptDone done;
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
    if (!call->owner.lock()) return;
    if (call->done) call->done(ok, text);
}

struct SnapshotCall {
    std::weak_ptr<Object> owner;
};

void onSnapshotFinished(GObject* source, GAsyncResult* result, gpointer data);

}  // namespace

WebView::WebView() : WebView(Rect{0, 0, 320, 480}) {}

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white(1));
    if (engineRunning()) engine_ = std::make_unique<Engine>(this);
}

WebView::~WebView() {
    // A view that goes while its page's field types takes the keyboard with it.
    if (editsField()) Keyboard::shared()->responderDidResign(*this);
}

bool WebView::canGoBack() const {
    if (engine_) return webkit_web_view_can_go_back(engine_->view) != FALSE;
    return current_ > 0;
}

bool WebView::canGoForward() const {
    if (engine_) return webkit_web_view_can_go_forward(engine_->view) != FALSE;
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
    if (engine_) engine_->resize(frame.size);
}

void WebView::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    if (!engine_ || touches.empty()) return View::touchesBegan(touches, event);
    Point p = touches.front()->locationInView(this);
    engine_->pointer(GDK_MOTION_NOTIFY, p);
    engine_->pointer(GDK_BUTTON_PRESS, p);
}

void WebView::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    if (!engine_ || touches.empty()) return View::touchesMoved(touches, event);
    engine_->pointer(GDK_MOTION_NOTIFY, touches.front()->locationInView(this));
}

void WebView::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    if (!engine_ || touches.empty()) return View::touchesEnded(touches, event);
    engine_->pointer(GDK_BUTTON_RELEASE, touches.front()->locationInView(this));
    refreshSnapshot();
}

void WebView::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    if (!engine_ || touches.empty()) return View::touchesCancelled(touches, event);
    engine_->pointer(GDK_BUTTON_RELEASE, touches.front()->locationInView(this));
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
    if (!becomeFirstResponder()) endFieldEditing(true);
}

void WebView::endFieldEditing(bool blurPage) {
    const bool had = editsField();
    if (engine_) engine_->field.reset();
    View::resignFirstResponder();
    if (!had) return;
    // Also when the window dropped the view as first responder before it asked.
    Keyboard::shared()->responderDidResign(*this);
    if (blurPage) {
        webkit_web_view_evaluate_javascript(engine_->view, kBlurScript, -1, kChannelWorld, nullptr,
                                            nullptr, nullptr, nullptr);
        refreshSnapshot();
    }
}

bool WebView::resignFirstResponder() {
    endFieldEditing(true);
    return true;
}

void WebView::willMoveToWindow(Window* newWindow) {
    View::willMoveToWindow(newWindow);
    // Off the screen nothing types into the page.
    if (newWindow != window().get()) endFieldEditing(true);
}

void WebView::insertText(const std::string& text) {
    PF_ASSERT_MAIN_THREAD();
    if (!editsField() || text.empty()) return;
    if (text == "\n") {
        // A real key, so the page hears it and a form submits as it would on a return.
        engine_->key(GDK_KEY_Return);
    } else {
        // Committed whole, as a keyboard's input method commits: the page hears its input events.
        webkit_web_view_execute_editing_command_with_argument(engine_->view, "InsertText",
                                                              text.c_str());
    }
    refreshSnapshot();
}

void WebView::deleteBackward() {
    PF_ASSERT_MAIN_THREAD();
    if (!editsField()) return;
    engine_->key(GDK_KEY_BackSpace);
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
    auto* call = new ScriptCall{weak_from_this(), std::move(done)};
    webkit_web_view_evaluate_javascript(engine_->view, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, onScriptFinished, call);
}

void WebView::addScriptMessageHandler(const std::string& name, ScriptMessageHandler handler) {
    if (!engine_) return;
    bool fresh = engine_->handlers.find(name) == engine_->handlers.end();
    engine_->handlers[name] = std::move(handler);
    if (!fresh) return;
    auto* entry = new std::pair<Engine*, std::string>(engine_.get(), name);
    std::string signal = "script-message-received::" + name;
    g_signal_connect_data(
        engine_->content, signal.c_str(), G_CALLBACK(Engine::onScriptMessage), entry,
        [](gpointer data, GClosure*) {
            delete static_cast<std::pair<Engine*, std::string>*>(data);
        },
        GConnectFlags(0));
    // The engine does not say which frame posted a message. So the channel lives in a script
    // world of its own, where page script cannot reach it: in every frame, the page's
    // postMessage hands its value to that frame's relay, and the relay adds the address the frame
    // loaded with, taken before any page script ran. A frame can only post as itself.
    webkit_user_content_manager_register_script_message_handler_in_world(
        engine_->content, name.c_str(), kChannelWorld);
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
    addScriptTo(engine_->content, relay, kChannelWorld, {});
    addScriptTo(engine_->content, post, nullptr, {});
}

void WebView::addUserScript(const std::string& source, const std::vector<std::string>& patterns) {
    if (!engine_) return;
    addScriptTo(engine_->content, source, nullptr, patterns);
}

void WebView::refreshSnapshot(std::function<void()> done) {
    if (!engine_) {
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
    auto* call = new SnapshotCall{weak_from_this()};
    webkit_web_view_get_snapshot(engine_->view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                 WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, onSnapshotFinished, call);
}

namespace {

void onSnapshotFinished(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SnapshotCall> call(static_cast<SnapshotCall*>(data));
    GError* err = nullptr;
    cairo_surface_t* surface =
        webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &err);
    if (err) g_error_free(err);
    auto owner = std::static_pointer_cast<WebView>(call->owner.lock());
    if (!owner || !owner->usesEngine()) {
        if (surface) cairo_surface_destroy(surface);
        return;
    }
    owner->acceptSnapshot(surface);
}

}  // namespace

void WebView::acceptSnapshot(void* nativeSurface) {
    auto* surface = static_cast<cairo_surface_t*>(nativeSurface);
    if (surface) {
        // The engine renders at the display's scale, as the screen's: the picture has that many
        // pixels per point and is drawn pixel for pixel. Only the last picture is kept.
        const double scale = gtk_widget_get_scale_factor(GTK_WIDGET(engine_->view));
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
    if (engine_) {
        const char* uri = webkit_web_view_get_uri(engine_->view);
        return uri ? uri : "";
    }
    if (current_ < 0) return {};
    return history_[current_].url;
}

void WebView::loadRequest(const std::string& url) {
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
            return engine_->fail(error(WebError::UnsupportedURL, "unsupported address", url));
        }
        webkit_web_view_load_uri(engine_->view, url.c_str());
        return;
    }
    Document d;
    d.url = url;
    d.fromURL = true;
    start(std::move(d), WebViewNavigationType::Other, true);
}

void WebView::loadHTMLString_baseURL(const std::string& html, const std::string& baseURL) {
    if (engine_) {
        PF_ASSERT_MAIN_THREAD();
        webkit_web_view_load_html(engine_->view, html.c_str(),
                                  baseURL.empty() ? nullptr : baseURL.c_str());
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
            return engine_->fail(error(WebError::CannotShowMIMEType,
                                       "cannot show " + mimeType + " in " + textEncodingName,
                                       baseURL));
        }
        loading_ = true;
        ++load_;
        if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
        return fail(error(WebError::CannotShowMIMEType,
                          "cannot show " + mimeType + " in " + textEncodingName, baseURL));
    }
    if (engine_) {
        GBytes* bytes = g_bytes_new(text->data(), text->size());
        webkit_web_view_load_bytes(engine_->view, bytes, type.c_str(), "UTF-8",
                                   baseURL.empty() ? nullptr : baseURL.c_str());
        g_bytes_unref(bytes);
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
    if (engine_) return webkit_web_view_go_back(engine_->view);
    pendingIndex_ = current_ - 1;
    start(history_[current_ - 1], WebViewNavigationType::BackForward, false);
}

void WebView::goForward() {
    if (!canGoForward()) return;
    if (engine_) return webkit_web_view_go_forward(engine_->view);
    pendingIndex_ = current_ + 1;
    start(history_[current_ + 1], WebViewNavigationType::BackForward, false);
}

void WebView::reload() {
    if (engine_) return webkit_web_view_reload(engine_->view);
    if (current_ < 0) return;
    pendingIndex_ = current_;
    start(history_[current_], WebViewNavigationType::Reload, false);
}

void WebView::stopLoading() {
    if (engine_) return webkit_web_view_stop_loading(engine_->view);
    if (!loading_) return;
    ++load_;
    fail(error(WebError::Cancelled, "cancelled", pending_.url));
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
            std::string path = doc.url.substr(5);
            if (path.rfind("//", 0) == 0) path = path.substr(path.find('/', 2));
            // A page's query and fragment are for its script, not part of the file's name.
            path = percentDecoded(path.substr(0, path.find_first_of("?#")));
            std::string ext = text::toLower(files::pathExtension(path));
            auto content = files::readText(path);
            if (!content) {
                return fail(error(WebError::FileDoesNotExist, "no such file: " + path, doc.url));
            }
            if (ext != "html" && ext != "htm" && ext != "xhtml" && ext != "txt") {
                return fail(
                    error(WebError::CannotShowMIMEType, "cannot show ." + ext + " files", doc.url));
            }
            doc.content = std::move(*content);
            doc.html = ext != "txt";
        } else if (s == "about") {
            doc.content.clear();
        } else if (s == "http" || s == "https") {
            return fail(error(WebError::CannotConnectToHost,
                              "web pages are not loaded on this machine", doc.url));
        } else {
            return fail(error(WebError::UnsupportedURL, "unsupported address", doc.url));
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
