#include "platform/ui/WebView.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StringEncoding.h"
#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"

namespace pf {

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

// Entity numbers outside Unicode, surrogates and NUL show as the replacement character.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    text::appendUtf8(out, static_cast<char32_t>(cp));
}

// The named entities the servers' pages use.
struct NamedEntity {
    const char* name;
    unsigned long codePoint;
};
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
    {"apos", '\''},     {"nbsp", ' '},     {"copy", 0xA9},    {"reg", 0xAE},
    {"yen", 0xA5},      {"middot", 0xB7},  {"mdash", 0x2014}, {"ndash", 0x2013},
    {"hellip", 0x2026}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"times", 0xD7},
};

// Decodes the entity at text[i] == '&' into out; returns how many bytes it took, 0 for none.
size_t decodeEntity(std::string_view text, size_t i, std::string& out) {
    auto semi = text.find(';', i);
    if (semi == std::string_view::npos || semi - i > 10) return 0;
    std::string_view body = text.substr(i + 1, semi - i - 1);
    if (body.size() >= 2 && body[0] == '#') {
        bool hex = body[1] == 'x' || body[1] == 'X';
        std::string digits(body.substr(hex ? 2 : 1));
        if (digits.empty()) return 0;
        char* end = nullptr;
        unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        if (*end != '\0') return 0;
        appendUtf8(out, cp);
        return semi - i + 1;
    }
    for (const auto& e : kEntities) {
        if (body == e.name) {
            appendUtf8(out, e.codePoint);
            return semi - i + 1;
        }
    }
    return 0;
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
            if (size_t used = decodeEntity(html, i, decoded)) {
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

WebView::WebView() : WebView(Rect{0, 0, 320, 480}) {}

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white(1));
}

WebView::~WebView() = default;

std::vector<std::string> WebView::accessibleTexts() const {
    if (text_.empty()) return {};
    return {text_};
}

std::string WebView::url() const {
    if (current_ < 0) return {};
    return history_[current_].url;
}

void WebView::loadRequest(const std::string& url) {
    Document d;
    d.url = url;
    d.fromURL = true;
    start(std::move(d), WebViewNavigationType::Other, true);
}

void WebView::loadHTMLString_baseURL(const std::string& html, const std::string& baseURL) {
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
        loading_ = true;
        ++load_;
        if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
        return fail(error(WebError::CannotShowMIMEType,
                          "cannot show " + mimeType + " in " + textEncodingName, baseURL));
    }
    Document d;
    d.url = baseURL.empty() ? "about:blank" : baseURL;
    d.content = std::move(*text);
    d.html = type == "text/html";
    start(std::move(d), WebViewNavigationType::Other, true);
}

void WebView::goBack() {
    if (!canGoBack()) return;
    pendingIndex_ = current_ - 1;
    start(history_[current_ - 1], WebViewNavigationType::BackForward, false);
}

void WebView::goForward() {
    if (!canGoForward()) return;
    pendingIndex_ = current_ + 1;
    start(history_[current_ + 1], WebViewNavigationType::BackForward, false);
}

void WebView::reload() {
    if (current_ < 0) return;
    pendingIndex_ = current_;
    start(history_[current_], WebViewNavigationType::Reload, false);
}

void WebView::stopLoading() {
    if (!loading_) return;
    ++load_;
    fail(error(WebError::Cancelled, "cancelled", pending_.url));
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& /*script*/) {
    return {};
}

void WebView::start(Document document, WebViewNavigationType type, bool addToHistory) {
    PF_ASSERT_MAIN_THREAD();
    auto delegate = delegate_.lock();
    if (delegate &&
        !delegate->webView_shouldStartLoadWithRequest_navigationType(*this, document.url, type)) {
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
            path = percentDecoded(path);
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
    g.setFillColor(Color::black());
    g.drawTextInRect(text_, bounds().insetBy(8, 8), Font::systemFontOfSize(16),
                     LineBreakMode::WordWrap, TextAlignment::Left);
}

}  // namespace pf
