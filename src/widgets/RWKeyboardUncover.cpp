/*
 * Keeps a watched text field visible when the on-screen keyboard comes up, by shifting the move
 * view registered with it. Notifications lead to keyboardWillShow, which stores the keyboard's
 * rectangle and lets onEditBecomeFirstResponder measure the overlap and scroll or shift; _orgY,
 * _saveSize and moved_ carry what keyboardWillHide needs to put the move view back. The overlap is
 * measured along x in upright coordinates, where the keyboard of a sideways interface stands along
 * one side, while the shift is applied along the views' own y.
 */
#include "widgets/RWKeyboardUncover.h"

#include <algorithm>
#include <optional>

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

// Room for the watched fields and their move views.
constexpr size_t kInitialCapacity = 8;
// End frames with an x outside these bounds are a keyboard going away.
constexpr double kMinShownX = -380;
constexpr double kMaxShownX = 700;

int orientation() {
    return pf::Application::shared().statusBarOrientation();
}

// A rectangle of the screen (the stand-in's interface coordinates) in the upright ones.
pf::Rect upright(const pf::Rect& screenRect) {
    return pf::Screen::convertRect_toUpright(screenRect, orientation());
}

// The keyboard's end frame of a notification (screen coordinates), if it carries one.
std::optional<pf::Rect> endFrameOf(const pf::Notification& notification) {
    const pf::Value* end = notification.userInfo.find(pf::Keyboard::kFrameEndKey);
    if (!end || !end->isArray() || end->asArray().size() != 4) return std::nullopt;
    const auto& v = end->asArray();
    for (const auto& part : v) {
        if (!part.isNumber()) return std::nullopt;
    }
    return pf::Rect(v[0].asDouble(), v[1].asDouble(), v[2].asDouble(), v[3].asDouble());
}

}  // namespace

RWKeyboardUncover::RWKeyboardUncover() {
    _scoutedTextFields.reserve(kInitialCapacity);
}

RWKeyboardUncover::~RWKeyboardUncover() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<RWKeyboardUncover> RWKeyboardUncover::init() {
    auto uncover = std::make_shared<RWKeyboardUncover>();
    // Observing starts only after make_shared, because weak_from_this is still empty inside the
    // constructor. An object made without init receives no notifications.
    uncover->startObserving();
    return uncover;
}

void RWKeyboardUncover::startObserving() {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<pf::Object> weak = weak_from_this();
    // The callbacks hold a weak pointer, so observing does not keep this object alive; locking it
    // keeps the object in place for the length of one call.
    auto self = [weak] { return std::static_pointer_cast<RWKeyboardUncover>(weak.lock()); };
    center.addObserver(weak, pf::Keyboard::kWillShowNotification,
                       [self](const pf::Notification& n) {
                           if (auto uncover = self()) uncover->keyboardWillShow(&n);
                       });
    center.addObserver(weak, pf::Keyboard::kWillHideNotification,
                       [self](const pf::Notification& n) {
                           if (auto uncover = self()) uncover->keyboardWillHide(&n);
                       });
    // A keyboard that changes its frame while up (another input view) is measured again.
    center.addObserver(weak, pf::Keyboard::kWillChangeFrameNotification,
                       [self](const pf::Notification& n) {
                           if (auto uncover = self()) uncover->keyboardWillShow(&n);
                       });
}

void RWKeyboardUncover::addObserveredTextField_moveView(const std::shared_ptr<pf::TextField>& field,
                                                        const std::shared_ptr<pf::View>& moveView) {
    if (!field) return;
    if (std::find(_scoutedTextFields.begin(), _scoutedTextFields.end(), field) ==
        _scoutedTextFields.end()) {
        _scoutedTextFields.push_back(field);
    }
    if (moveView) {
        _dicMoveViews[getViewFlag(*field)] = moveView;
    } else {
        _dicMoveViews.erase(getViewFlag(*field));
    }
}

void RWKeyboardUncover::removeObserveredTextFields(
    const std::vector<std::shared_ptr<pf::TextField>>& fields) {
    for (const auto& field : fields) {
        if (!field) continue;
        std::erase(_scoutedTextFields, field);
        // keyboardWillHide looks the move view up in this map, so a field removed while its view
        // is shifted leaves nothing to put back.
        _dicMoveViews.erase(getViewFlag(*field));
    }
}

std::shared_ptr<pf::TextField> RWKeyboardUncover::getInputTargetTextField() const {
    for (const auto& field : _scoutedTextFields) {
        if (field->isFirstResponder()) return field;
    }
    return nullptr;
}

std::shared_ptr<pf::View> RWKeyboardUncover::moveViewFor(const pf::View* field) const {
    if (!field) return nullptr;
    auto it = _dicMoveViews.find(getViewFlag(*field));
    return it == _dicMoveViews.end() ? nullptr : it->second;
}

std::shared_ptr<pf::View> RWKeyboardUncover::moveViewForField(const pf::View& field) const {
    return moveViewFor(&field);
}

void RWKeyboardUncover::keyboardWillShow(const pf::Notification* notification) {
    if (notification) {
        // A notification without a usable end frame keeps the last rectangle, which is then judged
        // again.
        if (auto end = endFrameOf(*notification)) _keyboardRect = upright(*end);
    }
    const double x = _keyboardRect.x();
    if (x >= kMinShownX && x <= kMaxShownX) {
        onEditBecomeFirstResponder();
    } else {
        keyboardWillHide(nullptr);
    }
}

void RWKeyboardUncover::onEditBecomeFirstResponder() {
    // Once a nonzero y is on record, another run could replace it with that of a view already
    // shifted. A move view whose own y is 0 leaves _orgY at 0, and there the focus test below
    // stops a repeat for the same field.
    if (_orgY != 0) return;
    auto f = getInputTargetTextField();
    if (!f || f == _focusTextField.lock()) return;
    _focusTextField = f;
    auto s = f->superview();
    auto m = moveViewFor(f.get());
    auto window = pf::Application::shared().keyWindow();
    if (!s || !m || !window) return;
    const double W = upright(window->frame()).width();
    const double K = _keyboardRect.width();
    // A keyboard as wide as the window, as in an upright interface, has no free side to measure
    // against, so nothing is moved.
    if (K >= W) return;

    // The field in the key window's upright coordinates.
    pf::Rect inWindow = s->convertRect_toView(f->frame(), nullptr);
    // The converted rectangle is relative to the field's window, while upright takes screen
    // coordinates, so the window's origin is added.
    if (auto fieldWindow = s->window()) {
        inWindow.origin.x += fieldWindow->frame().x();
        inWindow.origin.y += fieldWindow->frame().y();
    }
    const pf::Rect r = upright(inWindow);
    const pf::Rect M = m->frame();
    _orgY = static_cast<float>(M.y());

    // How far the keyboard reaches over the field.
    double d = 0;
    // With the keyboard at the left edge, K 162 and a field starting at 100 overlap by 62. On the
    // other side, W 320 leaves L at 158, and a field ending at 210 overlaps by 52.
    if (_keyboardRect.x() == 0) {
        if (r.x() >= K) return;
        d = K - r.x();
    } else {
        const double L = W - K;
        const double X = r.x() + r.width();
        if (X <= L && r.y() >= 0.01) return;
        d = X - L;
    }

    // The scroll views on the way up to the move view take what they can.
    double done = 0;
    for (auto v = s; v;) {
        auto scroll = std::dynamic_pointer_cast<pf::ScrollView>(v);
        if (scroll && d > 0 && scroll->contentSize().height > scroll->frame().height()) {
            // A scroll view gives at most its hidden content height, cut to what is still needed.
            // For d 62, a first one with 40 to spare takes 40 and a second with 50 takes only 22.
            double step = scroll->contentSize().height - scroll->frame().height();
            if (done + step > d) step = d - done;
            scroll->setContentOffset({0, step});
            done += step;
            if (done >= d) break;
        }
        if (v == m) break;
        v = v->superview();
    }

    if (d > 0) {
        if (d >= done) d -= done;
        d += kClearance;
    } else if (d + done < 0) {
        // d is negative when the field ends short of L but its y is under 0.01: 20 short gives
        // -40, which moves the view down instead of up.
        d = 2 * d;
    }

    moved_ = true;
    if (auto scroll = std::dynamic_pointer_cast<pf::ScrollView>(m)) {
        const pf::Point o = scroll->contentOffset();
        _saveSize = scroll->contentSize();
        pf::Size S = _saveSize;
        if (S.width == 0 && S.height == 0) S = scroll->frame().size;
        // The content grows when it is too short for the new offset: with a frame of 400, content
        // of 420, offset 0 and d 60, it becomes 480. _saveSize keeps the former size, even an
        // empty one.
        if (S.height < scroll->frame().height() + o.y + d) {
            scroll->setContentSize({S.width, S.height + o.y + d});
        }
        scroll->setContentOffset({0, o.y + d});
    } else {
        m->setFrame({M.x(), M.y() - d, M.width(), M.height()});
    }
}

void RWKeyboardUncover::keyboardWillHide(const pf::Notification*) {
    auto focus = _focusTextField.lock();
    // A step that stopped before moving anything has nothing to put back: its _orgY (0 when it
    // stopped early) and the last saved content size are not this move view's.
    auto m = focus && moved_ ? moveViewFor(focus.get()) : nullptr;
    if (m) {
        const pf::Rect M = m->frame();
        if (auto scroll = std::dynamic_pointer_cast<pf::ScrollView>(m)) {
            // The offset returns to 0 before the content shrinks, so it does not point past the
            // restored size in between.
            scroll->setContentOffset({0, 0});
            scroll->setContentSize(_saveSize);
        } else {
            m->setFrame({M.x(), _orgY, M.width(), M.height()});
        }
    }
    // The state is cleared even when nothing was put back; a leftover _orgY or focus would make
    // the next showing return early.
    _orgY = 0;
    _focusTextField.reset();
    moved_ = false;
}

bool RWKeyboardUncover::textFieldShouldReturn(pf::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}
