/*
 * Puts a panel of typed keys, or a responder's own input view and accessory, at the bottom of the
 * responder's window and turns key presses into text calls on that responder. Becoming first
 * responder leads to show, which picks the key layout, places the views, posts the will-show
 * notifications and starts a slide; resigning queues a hide for a later run loop task, which a
 * show in between cancels. The views are held weakly, and shownView_ and accessory_ stay set until
 * a hide's slide has finished, so a new show can pick them up halfway. A generation counter lets
 * the newest slide alone report its end. Touches are matched against the same key list that
 * drawing uses.
 */
#include "platform/ui/Keyboard.h"

#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr double kKeyGap = 6;
constexpr double kKeyCornerRadius = 5;
// The number pad's keys: three columns in the middle of the keyboard, and the key that puts it
// away in the bottom right-hand corner, where the letter keyboard has it too.
constexpr double kPadKeyWidth = 160;
constexpr int kPadRows = 4;

Value frameValue(const Rect& r) {
    return Value::Array{r.x(), r.y(), r.width(), r.height()};
}

// How many key widths a key takes in its row.
double unitsOf(const std::string& name) {
    if (name == "space") return 6;
    if (name == "delete" || name == "return") return 1.5;
    if (name == "dismiss") return 2;
    return 1;
}

// What a key shows: the client's screens are in Chinese, and so are the keyboard's own keys (the
// names stay what tests and scripts press).
std::string labelOf(const std::string& name) {
    // The tablet keyboard's own key that puts it away, so a form it covers can be reached.
    if (name == "dismiss") return "收起键盘";
    if (name == "delete") return "删除";
    if (name == "return") return "换行";
    if (name == "space") return "空格";
    return name;
}

}  // namespace

// ---- Keyboard ----

std::shared_ptr<Keyboard> Keyboard::shared() {
    PF_ASSERT_MAIN_THREAD();
    // Made with make_shared because slide, show and responderDidResign reach this object through
    // weak_from_this, which yields nothing for a keyboard no shared_ptr owns.
    static std::shared_ptr<Keyboard> keyboard = std::make_shared<Keyboard>();
    return keyboard;
}

Keyboard::Keyboard() : View(hiddenFrame()) {
    setBackgroundColor(Color::hex(0xD2D5DB));
    setIdentifier("keyboard");
    // Built here directly: layout_ already starts as Letters, so setLayout(Layout::Letters) would
    // return early and leave the key list empty.
    buildKeys();
}

Keyboard::~Keyboard() = default;

Rect Keyboard::shownFrame() {
    return {0, Screen::kHeight - kHeight, Screen::kWidth, kHeight};
}

Rect Keyboard::shownFrame(Layout layout) {
    const double height = heightOf(layout);
    return {0, Screen::kHeight - height, Screen::kWidth, height};
}

// Types not named here, Default among them, get the letter keyboard.
Keyboard::Layout Keyboard::layoutFor(KeyboardType type) {
    switch (type) {
        case KeyboardType::NumberPad:
        case KeyboardType::PhonePad:
            return Layout::NumberPad;
        case KeyboardType::DecimalPad:
            return Layout::DecimalPad;
        default:
            return Layout::Letters;
    }
}

double Keyboard::heightOf(Layout layout) {
    return layout == Layout::Letters ? kHeight : kNumberPadHeight;
}

// Always as tall as the letter keyboard; show sets the real height for the layout before the view
// goes into a window.
Rect Keyboard::hiddenFrame() {
    return {0, Screen::kHeight, Screen::kWidth, kHeight};
}

const std::vector<std::vector<std::string>>& Keyboard::keyRows() {
    static const std::vector<std::vector<std::string>> rows = {
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "delete"},
        {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
        {"a", "s", "d", "f", "g", "h", "j", "k", "l", "return"},
        {"z", "x", "c", "v", "b", "n", "m", ",", "."},
        {"space", "dismiss"},
    };
    return rows;
}

void Keyboard::buildKeys() {
    const auto& rows = keyRows();
    // Five rows have six gaps, counting those above and below: (352 - 6 * 6) / 5 = 63.2 points a
    // row.
    const double rowHeight = (kHeight - kKeyGap * static_cast<double>(rows.size() + 1)) /
                             static_cast<double>(rows.size());
    // Every row is as wide as the widest one in key units, centred, so the keys line up.
    double unitWidth = Screen::kWidth;
    for (const auto& row : rows) {
        double units = 0;
        for (const auto& name : row) units += unitsOf(name);
        double gaps = kKeyGap * static_cast<double>(row.size() + 1);
        // The tightest row sets the unit for all. The digit row has 10 keys of 1 unit and a delete
        // of 1.5, so 11.5 units and 12 gaps: its unit is (screen width - 72) / 11.5, and it fills
        // the screen but for a gap at either side.
        unitWidth = std::min(unitWidth, (Screen::kWidth - gaps) / units);
    }
    double y = kKeyGap;
    for (const auto& row : rows) {
        // Only the gaps between keys count here, one fewer than the keys; the margins come from
        // centring.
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

// Reads layout_ to decide on the decimal point, so layout_ must be set before this runs.
void Keyboard::buildPadKeys() {
    const std::vector<std::vector<std::string>> rows = {
        {"1", "2", "3"},
        {"4", "5", "6"},
        {"7", "8", "9"},
        {layout_ == Layout::DecimalPad ? "." : "", "0", "delete"},
    };
    // Four rows have five gaps: (283 - 6 * 5) / 4 = 63.25 points, nearly the letter keyboard's
    // 63.2.
    const double rowHeight = (kNumberPadHeight - kKeyGap * (kPadRows + 1)) / kPadRows;
    const double left = (Screen::kWidth - 3 * kPadKeyWidth - 2 * kKeyGap) / 2;
    double y = kKeyGap;
    for (const auto& row : rows) {
        double x = left;
        for (const auto& name : row) {
            // An empty name leaves a hole: no key is made, but x still moves on, so "0" stays
            // under "8" when there is no decimal point.
            if (!name.empty()) {
                keys_.push_back({name, labelOf(name), Rect(x, y, kPadKeyWidth, rowHeight)});
            }
            x += kPadKeyWidth + kKeyGap;
        }
        y += rowHeight + kKeyGap;
    }
    // The loop ends one row too far down; this steps back to the last row, where "dismiss" goes.
    y -= rowHeight + kKeyGap;
    keys_.push_back({"dismiss", labelOf("dismiss"),
                     Rect(Screen::kWidth - kKeyGap - kPadKeyWidth, y, kPadKeyWidth, rowHeight)});
}

// Replaces the whole key list, so a Key pointer from keyAt is dead after a change of layout.
// pressed_ goes too, since the key it names may not exist in the new layout.
void Keyboard::setLayout(Layout layout) {
    if (layout == layout_) return;
    layout_ = layout;
    keys_.clear();
    pressed_.clear();
    if (layout_ == Layout::Letters) {
        buildKeys();
    } else {
        buildPadKeys();
    }
    setNeedsDisplay();
}

std::vector<std::string> Keyboard::keyNames() const {
    std::vector<std::string> names;
    for (const auto& k : keys_) names.push_back(k.name);
    return names;
}

// Searches the layout on show: a letter asked for while the number pad is up gives an empty Rect.
Rect Keyboard::rectOfKey(const std::string& key) const {
    for (const auto& k : keys_) {
        if (k.name == key) return k.rect;
    }
    return {};
}

// Null for a point in a gap between keys. The pointer goes into keys_ and lasts until the next
// setLayout that changes the layout.
const Keyboard::Key* Keyboard::keyAt(Point p) const {
    for (const auto& k : keys_) {
        if (k.rect.contains(p)) return &k;
    }
    return nullptr;
}

// Prefers the view shown for while it is still first responder, then the key window's first
// responder. Failing both, it returns the view shown for even though it has resigned, or null if
// that is gone.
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

namespace {

// The frames of the input view (at the bottom) and of the accessory (above it) in a covered area.
Rect inputFrameIn(const Rect& area, double inputHeight) {
    // With an area 396 high and an input view of 352, the input view takes the lower 352 and the
    // accessory the upper 44.
    return {0, area.maxY() - inputHeight, Screen::kWidth, inputHeight};
}
Rect accessoryFrameIn(const Rect& area, double inputHeight) {
    return {0, area.y(), Screen::kWidth, std::max(0.0, area.height() - inputHeight)};
}

// Nothing to show: no area at all.
bool isEmptyView(const View& view) {
    return view.frame().width() <= 0 || view.frame().height() <= 0;
}

}  // namespace

Rect Keyboard::coveredFrame() const {
    auto view = shownView_.lock();
    if (!view) return {};
    Rect area = view->frame();
    auto accessory = accessory_.lock();
    // An accessory that has been moved to another superview has a frame in other coordinates, so
    // it is left out.
    if (accessory && accessory->superview() == view->superview()) {
        area = area.unionWith(accessory->frame());
    }
    return area;
}

void Keyboard::slide(const std::shared_ptr<View>& input, const std::shared_ptr<View>& accessory,
                     const Rect& to, const Rect& from, bool showing) {
    // Makes the completion of any earlier slide stale. Without it, a hide overtaken by a show
    // would still remove the views that had just come back.
    int generation = ++generation_;
    auto weakSelf =
        std::weak_ptr<Keyboard>(std::static_pointer_cast<Keyboard>(weak_from_this().lock()));
    std::weak_ptr<View> weakInput = input;
    std::weak_ptr<View> weakAccessory = accessory;
    // Taken before the animation, so the input view keeps its height and just its position moves;
    // callers set the height first.
    const double inputHeight = input->frame().height();
    Animation::animate(
        kAnimationDuration,
        [&] {
            // This block captures locals by reference, so it may run only while slide is on the
            // stack. The completion outlives the call and therefore takes copies and weak
            // pointers.
            input->setFrame(inputFrameIn(to, inputHeight));
            if (accessory) accessory->setFrame(accessoryFrameIn(to, inputHeight));
        },
        [weakSelf, weakInput, weakAccessory, generation, showing, from, to](bool finished) {
            auto self = weakSelf.lock();
            // A newer show or hide took over: it reports for itself.
            if (!self || !finished || self->generation_ != generation) return;
            if (showing) {
                self->post(kDidShowNotification, from, to);
            } else {
                // The views leave the window only now, after sliding out, and the references are
                // dropped before the notification so that its observers find nothing shown.
                if (auto v = weakInput.lock()) v->removeFromSuperview();
                if (auto v = weakAccessory.lock()) v->removeFromSuperview();
                self->shownView_.reset();
                self->accessory_.reset();
                self->post(kDidHideNotification, from, to);
            }
        },
        0, AnimationCurve::EaseInOut);
}

void Keyboard::show(View& responder) {
    PF_ASSERT_MAIN_THREAD();
    auto window = responder.window();
    if (!window) return;
    // Cancels a hide queued by a resign earlier in this pass, which is how moving from one field
    // to another keeps the keyboard up.
    hidePending_ = false;
    // Stored even when no keyboard follows, so that key presses and this responder's later resign
    // are matched to it.
    responder_ = std::static_pointer_cast<View>(responder.weak_from_this().lock());

    std::shared_ptr<View> custom = responder.inputView();
    if (custom ? isEmptyView(*custom) : !responder.acceptsTypedText()) {
        // No keyboard at all: one still up for another responder goes down.
        if (visible_) hide();
        return;
    }
    std::shared_ptr<View> view =
        custom ? custom : std::static_pointer_cast<View>(weak_from_this().lock());
    if (!view) return;
    if (!custom) {
        // A text field says which keys it wants by its type, a web page's field by its input
        // mode; every other input types letters.
        KeyboardType keys = KeyboardType::Default;
        if (const auto* field = dynamic_cast<const TextField*>(&responder)) {
            keys = field->keyboardType();
        } else if (const auto* web = dynamic_cast<const WebView*>(&responder)) {
            keys = web->fieldKeyboardType();
        }
        // Changes the keys but not the view's frame; the height is put right further down. A
        // custom input view leaves layout_ as it was.
        setLayout(layoutFor(keys));
    }
    const double inputHeight = custom ? custom->frame().height() : heightOf(layout_);
    std::shared_ptr<View> accessory = responder.inputAccessoryView();
    // One view cannot stand in both places, and an accessory without area counts as none.
    if (accessory == view || (accessory && isEmptyView(*accessory))) accessory.reset();

    auto current = shownView_.lock();
    auto currentAccessory = accessory_.lock();
    // Everything wanted is already up or on its way up: no new slide and no notifications. After a
    // hide, visible_ is false, so a view still sliding out goes on to the code below.
    if (visible_ && current == view && currentAccessory == accessory &&
        view->superview() == window && (!accessory || accessory->superview() == window) &&
        view->frame().height() == inputHeight) {
        window->bringSubviewToFront(view.get());
        if (accessory) window->bringSubviewToFront(accessory.get());
        return;
    }
    // What stood there and is not wanted now leaves at once; the new views come up in its place.
    if (current && current != view) current->removeFromSuperview();
    if (currentAccessory && currentAccessory != accessory) currentAccessory->removeFromSuperview();

    const double accessoryHeight = accessory ? accessory->frame().height() : 0;
    const double total = inputHeight + accessoryHeight;
    Rect end{0, Screen::kHeight - total, Screen::kWidth, total};
    Rect begin{0, Screen::kHeight, Screen::kWidth, total};
    if (view->superview() == window) {
        // Still there (a hide under way): it comes up from where it stands.
        begin = {0, view->frame().y() - accessoryHeight, Screen::kWidth, total};
        // Another layout: it slides to its own height from where it stands.
        if (view->frame().height() != inputHeight) {
            view->setFrame({0, view->frame().y(), Screen::kWidth, inputHeight});
        }
        window->bringSubviewToFront(view.get());
    } else {
        view->setFrame(inputFrameIn(begin, inputHeight));
        window->addSubview(view);
    }
    if (accessory) {
        accessory->setFrame(accessoryFrameIn(begin, inputHeight));
        if (accessory->superview() != window) window->addSubview(accessory);
        window->bringSubviewToFront(accessory.get());
    }
    // Recorded before posting, so an observer that asks isVisible or shownInputView gets the new
    // state.
    shownView_ = view;
    accessory_ = accessory;
    visible_ = true;
    post(kWillShowNotification, begin, end);
    post(kWillChangeFrameNotification, begin, end);
    slide(view, accessory, end, begin, true);
}

void Keyboard::hide() {
    PF_ASSERT_MAIN_THREAD();
    hidePending_ = false;
    if (!visible_) return;
    // Cleared at the start of the slide, so a second hide does nothing, while shownView_ stays for
    // a show that interrupts.
    visible_ = false;
    auto view = shownView_.lock();
    if (!view) return;
    // The start is where the views stand at this moment; the end is an area of the same height
    // just below the screen.
    Rect begin = coveredFrame();
    Rect end{0, Screen::kHeight, Screen::kWidth, begin.height()};
    post(kWillHideNotification, begin, end);
    post(kWillChangeFrameNotification, begin, end);
    slide(view, accessory_.lock(), end, begin, false);
}

void Keyboard::responderDidBecomeFirst(View& responder) {
    show(responder);
}

void Keyboard::responderDidResign(View& responder) {
    auto current = responder_.lock();
    // Only the one shown for takes it down; one already gone (a responder being destroyed) does.
    if (current && current.get() != &responder) return;
    if (!current && !visible_) return;
    // Another responder taking over in this pass keeps the keyboard up.
    hidePending_ = true;
    auto weakSelf =
        std::weak_ptr<Keyboard>(std::static_pointer_cast<Keyboard>(weak_from_this().lock()));
    RunLoop::main().post([weakSelf] {
        auto self = weakSelf.lock();
        if (self && self->hidePending_) self->hide();
    });
}

// Names with a meaning are handled first, and anything else is typed as it is. An empty name does
// nothing.
void Keyboard::pressKey(const std::string& key) {
    PF_ASSERT_MAIN_THREAD();
    auto r = responder();
    if (!r) return;
    if (key == "delete") {
        r->deleteBackward();
    } else if (key == "dismiss") {
        // Nothing types any more: the responder lets go and the keyboard goes down with it.
        r->resignFirstResponder();
    } else if (key == "space") {
        r->insertText(" ");
    } else if (key == "return") {
        r->insertText("\n");
    } else if (!key.empty()) {
        r->insertText(key);
    }
}

// Skips the key names that pressKey looks for, so the word "delete" arrives as text and does not
// erase anything.
void Keyboard::commitText(const std::string& utf8) {
    PF_ASSERT_MAIN_THREAD();
    if (utf8.empty()) return;
    if (auto r = responder()) r->insertText(utf8);
}

void Keyboard::drawRect(Graphics& g, const Rect&) {
    const Font font = Font::systemFontOfSize(layout_ == Layout::Letters ? 22 : 26);
    for (const auto& k : keys_) {
        // Compared by name, so the highlight does not depend on pointers into keys_.
        g.setFillColor(k.name == pressed_ ? Color::hex(0xA8AEB8) : Color::white(1));
        g.beginPath();
        g.addRoundedRect(k.rect, kKeyCornerRadius);
        g.fillPath();
        g.setFillColor(Color::black());
        // Centres one line of text vertically in the key; the alignment passed below centres it
        // across.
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

// The highlight follows the finger from key to key and goes out over a gap. It redraws just when
// the key under the finger changes, not at every move.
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
    // The key under the lifted finger counts, not the one first touched: down on "q" and up on "w"
    // types "w", and lifting over a gap types nothing.
    const Key* k = keyAt(touches.front()->locationInView(this));
    pressed_.clear();
    setNeedsDisplay();
    // A key types when the finger lifts on it.
    if (k) pressKey(k->name);
}

// Drops the highlight without typing, as the touch never ended on a key.
void Keyboard::touchesCancelled(const TouchSet&, const TouchEvent&) {
    pressed_.clear();
    setNeedsDisplay();
}

}  // namespace pf
