#include "platform/ui/Keyboard.h"

#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr double kKeyGap = 6;
constexpr double kKeyCornerRadius = 5;

Value frameValue(const Rect& r) {
    return Value::Array{r.x(), r.y(), r.width(), r.height()};
}

// How many key widths a key takes in its row.
double unitsOf(const std::string& name) {
    if (name == "space") return 6;
    if (name == "delete" || name == "return") return 1.5;
    return 1;
}

std::string labelOf(const std::string& name) {
    return name;
}

}  // namespace

// ---- Keyboard ----

std::shared_ptr<Keyboard> Keyboard::shared() {
    PF_ASSERT_MAIN_THREAD();
    static std::shared_ptr<Keyboard> keyboard = std::make_shared<Keyboard>();
    return keyboard;
}

Keyboard::Keyboard() : View(hiddenFrame()) {
    setBackgroundColor(Color::hex(0xD2D5DB));
    setIdentifier("keyboard");
    buildKeys();
}

Keyboard::~Keyboard() = default;

Rect Keyboard::shownFrame() {
    return {0, Screen::kHeight - kHeight, Screen::kWidth, kHeight};
}

Rect Keyboard::hiddenFrame() {
    return {0, Screen::kHeight, Screen::kWidth, kHeight};
}

const std::vector<std::vector<std::string>>& Keyboard::keyRows() {
    static const std::vector<std::vector<std::string>> rows = {
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "delete"},
        {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
        {"a", "s", "d", "f", "g", "h", "j", "k", "l", "return"},
        {"z", "x", "c", "v", "b", "n", "m", ",", "."},
        {"space"},
    };
    return rows;
}

void Keyboard::buildKeys() {
    const auto& rows = keyRows();
    const double rowHeight = (kHeight - kKeyGap * static_cast<double>(rows.size() + 1)) /
                             static_cast<double>(rows.size());
    // Every row is as wide as the widest one in key units, centred, so the keys line up.
    double unitWidth = Screen::kWidth;
    for (const auto& row : rows) {
        double units = 0;
        for (const auto& name : row) units += unitsOf(name);
        double gaps = kKeyGap * static_cast<double>(row.size() + 1);
        unitWidth = std::min(unitWidth, (Screen::kWidth - gaps) / units);
    }
    double y = kKeyGap;
    for (const auto& row : rows) {
        double width = kKeyGap * static_cast<double>(row.size() - 1);
        for (const auto& name : row) width += unitsOf(name) * unitWidth;
        double x = (Screen::kWidth - width) / 2;
        for (const auto& name : row) {
            double w = unitsOf(name) * unitWidth;
            keys_.push_back({name, labelOf(name), Rect(x, y, w, rowHeight)});
            x += w + kKeyGap;
        }
        y += rowHeight + kKeyGap;
    }
}

std::vector<std::string> Keyboard::keyNames() const {
    std::vector<std::string> names;
    for (const auto& k : keys_) names.push_back(k.name);
    return names;
}

Rect Keyboard::rectOfKey(const std::string& key) const {
    for (const auto& k : keys_) {
        if (k.name == key) return k.rect;
    }
    return {};
}

const Keyboard::Key* Keyboard::keyAt(Point p) const {
    for (const auto& k : keys_) {
        if (k.rect.contains(p)) return &k;
    }
    return nullptr;
}

std::shared_ptr<View> Keyboard::responder() const {
    auto r = responder_.lock();
    if (r && r->isFirstResponder()) return r;
    if (auto window = Application::shared().keyWindow()) {
        if (auto first = window->firstResponder()) return first;
    }
    return r;
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) const {
    Value::Dictionary info{{kFrameBeginKey, frameValue(begin)},
                           {kFrameEndKey, frameValue(end)},
                           {kDurationKey, kAnimationDuration}};
    NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
        name, nullptr, Value(std::move(info)));
}

void Keyboard::slide(View& view, const Rect& to, bool showing) {
    Animation::track(std::static_pointer_cast<View>(view.weak_from_this().lock()));
    int generation = ++generation_;
    auto weakSelf =
        std::weak_ptr<Keyboard>(std::static_pointer_cast<Keyboard>(weak_from_this().lock()));
    auto weakView =
        std::weak_ptr<View>(std::static_pointer_cast<View>(view.weak_from_this().lock()));
    Rect from = view.frame();
    Animation::animate(
        kAnimationDuration, [&] { view.setFrame(to); },
        [weakSelf, weakView, generation, showing, from, to](bool finished) {
            auto self = weakSelf.lock();
            // A newer show or hide took over: it reports for itself.
            if (!self || !finished || self->generation_ != generation) return;
            if (showing) {
                self->post(kDidShowNotification, from, to);
            } else {
                if (auto v = weakView.lock()) v->removeFromSuperview();
                self->shownView_.reset();
                self->post(kDidHideNotification, from, to);
            }
        },
        0, AnimationCurve::EaseInOut);
}

void Keyboard::show(View& responder) {
    PF_ASSERT_MAIN_THREAD();
    hidePending_ = false;
    auto window = responder.window();
    if (!window) return;
    responder_ = std::static_pointer_cast<View>(responder.weak_from_this().lock());

    std::shared_ptr<View> custom;
    if (auto* input = dynamic_cast<TextInputView*>(&responder)) custom = input->inputView();
    if (custom && (custom->frame().width() <= 0 || custom->frame().height() <= 0)) {
        // An empty input view means no keyboard at all: one still up for another input goes down.
        if (visible_) hide();
        return;
    }
    std::shared_ptr<View> view =
        custom ? custom : std::static_pointer_cast<View>(weak_from_this().lock());
    if (!view) return;

    auto current = shownView_.lock();
    if (visible_ && current == view && view->superview() == window) {
        window->bringSubviewToFront(view.get());
        return;
    }
    // Another input view stood there: it leaves at once, the new one comes up in its place.
    if (current && current != view) current->removeFromSuperview();

    double height = custom ? custom->frame().height() : kHeight;
    Rect end{0, Screen::kHeight - height, Screen::kWidth, height};
    Rect begin{0, Screen::kHeight, Screen::kWidth, height};
    if (view->superview() != window) {
        view->setFrame(begin);
        window->addSubview(view);
    } else {
        window->bringSubviewToFront(view.get());
        begin = view->frame();
    }
    shownView_ = view;
    visible_ = true;
    post(kWillShowNotification, begin, end);
    post(kWillChangeFrameNotification, begin, end);
    slide(*view, end, true);
}

void Keyboard::hide() {
    PF_ASSERT_MAIN_THREAD();
    hidePending_ = false;
    if (!visible_) return;
    visible_ = false;
    auto view = shownView_.lock();
    if (!view) return;
    Rect begin = view->frame();
    Rect end{0, Screen::kHeight, Screen::kWidth, begin.height()};
    post(kWillHideNotification, begin, end);
    post(kWillChangeFrameNotification, begin, end);
    slide(*view, end, false);
}

void Keyboard::responderDidBecomeFirst(View& responder) {
    show(responder);
}

void Keyboard::responderDidResign(View& responder) {
    if (responder_.lock().get() != &responder) return;
    // Another text input taking over in this pass keeps the keyboard up.
    hidePending_ = true;
    auto weakSelf =
        std::weak_ptr<Keyboard>(std::static_pointer_cast<Keyboard>(weak_from_this().lock()));
    RunLoop::main().post([weakSelf] {
        auto self = weakSelf.lock();
        if (self && self->hidePending_) self->hide();
    });
}

void Keyboard::pressKey(const std::string& key) {
    PF_ASSERT_MAIN_THREAD();
    auto r = responder();
    if (!r) return;
    if (key == "delete") {
        r->deleteBackward();
    } else if (key == "space") {
        r->insertText(" ");
    } else if (key == "return") {
        r->insertText("\n");
    } else if (!key.empty()) {
        r->insertText(key);
    }
}

void Keyboard::commitText(const std::string& utf8) {
    PF_ASSERT_MAIN_THREAD();
    if (utf8.empty()) return;
    if (auto r = responder()) r->insertText(utf8);
}

void Keyboard::drawRect(Graphics& g, const Rect&) {
    const Font font = Font::systemFontOfSize(22);
    for (const auto& k : keys_) {
        g.setFillColor(k.name == pressed_ ? Color::hex(0xA8AEB8) : Color::white(1));
        g.beginPath();
        g.addRoundedRect(k.rect, kKeyCornerRadius);
        g.fillPath();
        g.setFillColor(Color::black());
        double top = k.rect.y() + (k.rect.height() - font.lineHeight()) / 2;
        g.drawTextInRect(k.label, Rect(k.rect.x(), top, k.rect.width(), font.lineHeight()), font,
                         LineBreakMode::Clip, TextAlignment::Center);
    }
}

void Keyboard::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    if (touches.empty()) return;
    const Key* k = keyAt(touches.front()->locationInView(this));
    pressed_ = k ? k->name : "";
    setNeedsDisplay();
}

void Keyboard::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    if (touches.empty()) return;
    const Key* k = keyAt(touches.front()->locationInView(this));
    std::string now = k ? k->name : "";
    if (now == pressed_) return;
    pressed_ = now;
    setNeedsDisplay();
}

void Keyboard::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    if (touches.empty()) return;
    const Key* k = keyAt(touches.front()->locationInView(this));
    pressed_.clear();
    setNeedsDisplay();
    // A key types when the finger lifts on it.
    if (k) pressKey(k->name);
}

void Keyboard::touchesCancelled(const TouchSet&, const TouchEvent&) {
    pressed_.clear();
    setNeedsDisplay();
}

// ---- TextInputView ----

bool TextInputView::becomeFirstResponder() {
    if (!View::becomeFirstResponder()) return false;
    Keyboard::shared()->responderDidBecomeFirst(*this);
    return true;
}

bool TextInputView::resignFirstResponder() {
    bool was = isFirstResponder();
    if (!View::resignFirstResponder()) return false;
    if (was) Keyboard::shared()->responderDidResign(*this);
    return true;
}

}  // namespace pf
