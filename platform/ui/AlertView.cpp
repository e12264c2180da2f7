/*
 * Builds modal alerts and shows them one at a time through a queue shared by the whole process.
 * Showing an alert either presents it over a dimming view or appends it to the waiting list. A
 * touched button reports the click and then dismisses, and dismissal frees the current place and
 * presents the next in line. The alert measures its texts to find its height, and the layout
 * repeats the same sums, so the two must change together. Delegate callbacks run in the middle of
 * these steps and may call back into the alert, so the order of state changes matters.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <deque>

#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr double kPadding = 16;
constexpr double kSpacing = 8;
constexpr double kButtonHeight = 43;
constexpr double kButtonGap = 8;

// The alert showing now, and those shown while it was up, in order.
struct AlertQueue {
    // The queue owns its alerts, so one stays alive while showing or waiting even if the caller
    // keeps no pointer to it.
    std::shared_ptr<AlertView> current;
    std::deque<std::shared_ptr<AlertView>> waiting;
};

AlertQueue& alertQueue() {
    static AlertQueue queue;
    return queue;
}

// Dims the window behind an alert and takes every touch that misses the alert.
class AlertDimmingView : public View {
public:
    using View::View;
    std::string className() const override { return "AlertDimmingView"; }
    void touchesBegan(const TouchSet&, const TouchEvent&) override {}
    void touchesMoved(const TouchSet&, const TouchEvent&) override {}
    void touchesEnded(const TouchSet&, const TouchEvent&) override {}
    void touchesCancelled(const TouchSet&, const TouchEvent&) override {}
};

std::shared_ptr<Label> makeLabel(double size, bool bold) {
    auto label = std::make_shared<Label>();
    label->setFont(bold ? Font::boldSystemFontOfSize(size) : Font::systemFontOfSize(size));
    label->setBackgroundColor(Color::rgba(0, 0, 0, 0));
    label->setOpaque(false);
    label->setTextColor(Color::white(1));
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    return label;
}

// The height a label's text takes wrapped to the width.
double textHeight(const Label& label, double width) {
    // An empty text takes no height, which also drops the gap between title and message.
    if (label.text().empty()) return 0;
    // Rounded up, so that a fractional height does not cut into the last line.
    return std::ceil(textmetrics::sizeWithFont_constrainedToSize(
                         label.text(), label.font(), {width, 0}, LineBreakMode::WordWrap)
                         .height);
}

}  // namespace

// AlertView

AlertView::AlertView() : titleLabel_(makeLabel(18, true)), messageLabel_(makeLabel(16, false)) {
    setBackgroundColor(Color::rgba(0.1, 0.16, 0.35, 0.95));
    layer().cornerRadius = 10;
    layer().borderWidth = 2;
    layer().borderColor = Color::white(0.9);
    layer().shadowOpacity = 0.6;
    layer().shadowRadius = 8;
    // The height is provisional: present() replaces the frame with the fitted size.
    setFrame({0, 0, kWidth, 120});
}

AlertView::~AlertView() = default;

std::shared_ptr<AlertView>
AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
    const std::string& title, const std::string& message, std::weak_ptr<AlertViewDelegate> delegate,
    const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles) {
    auto alert = std::make_shared<AlertView>();
    alert->attachLabels();
    alert->setTitle(title);
    alert->setMessage(message);
    alert->setDelegate(std::move(delegate));
    // Added first, the cancel button gets index 0 and the others follow from 1. With an empty
    // cancel title the others start at 0 and cancelButtonIndex_ stays -1.
    if (!cancelButtonTitle.empty()) {
        alert->cancelButtonIndex_ = alert->addButtonWithTitle(cancelButtonTitle);
    }
    for (const auto& other : otherButtonTitles) alert->addButtonWithTitle(other);
    return alert;
}

void AlertView::setTitle(std::string title) {
    titleLabel_->setText(title);
    setNeedsLayout();
    refit();
}

void AlertView::setMessage(std::string message) {
    messageLabel_->setText(message);
    setNeedsLayout();
    refit();
}

void AlertView::attachLabels() {
    // Not in the constructor: a subview needs the alert's shared pointer as its superview.
    if (titleLabel_->superview()) return;
    insertSubview_atIndex(titleLabel_, 0);
    insertSubview_atIndex(messageLabel_, 1);
}

void AlertView::refit() {
    // Before the alert is up there is nothing to fit, since present() measures it with whatever
    // texts and buttons it has by then.
    if (!visible_) return;
    Size size = fittingSize();
    auto area = superview() ? superview()->bounds() : frame();
    setFrame({std::round((area.width() - size.width) / 2),
              std::round((area.height() - size.height) / 2), size.width, size.height});
    layoutIfNeeded();
}

int AlertView::addButtonWithTitle(const std::string& title) {
    attachLabels();
    // Taken before the button is stored, the count is the position the button will have in
    // buttons_ and buttonTitles_, which grow together.
    int index = numberOfButtons();
    // The alert owns the button and the button holds the action, so a strong pointer here would
    // make a cycle and keep the alert alive for good.
    std::weak_ptr<View> weakSelf = std::static_pointer_cast<View>(shared_from_this());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setTitle_forState(title, ControlStateNormal);
    button->setTitleColor_forState(Color::white(1), ControlStateNormal);
    button->titleLabel()->setFont(Font::boldSystemFontOfSize(17));
    button->setBackgroundColor(Color::rgba(0.35, 0.42, 0.6));
    button->layer().cornerRadius = 6;
    button->layer().borderWidth = 1;
    button->layer().borderColor = Color::rgba(0.2, 0.25, 0.4);
    button->addTarget_action_forControlEvents(
        [weakSelf, index](Control&, const TouchEvent*) {
            if (auto self = std::static_pointer_cast<AlertView>(weakSelf.lock())) {
                self->buttonTouched(index);
            }
        },
        ControlEventTouchUpInside);
    buttons_.push_back(button);
    buttonTitles_.push_back(title);
    addSubview(button);
    setNeedsLayout();
    refit();
    return index;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[index];
}

// With a title 22 high, a message 20 high and two buttons, the height is 16 + 22 + 8 + 20 + 16 +
// 43 + 16 = 141. Three buttons add two rows with their gaps, 102 more, giving 243.
Size AlertView::fittingSize() const {
    double inner = kWidth - 2 * kPadding;
    double h = kPadding;
    double titleH = textHeight(*titleLabel_, inner);
    double messageH = textHeight(*messageLabel_, inner);
    h += titleH;
    if (titleH > 0 && messageH > 0) h += kSpacing;
    h += messageH;
    // Two buttons sit side by side, cancel on the left; any other count stacks them.
    size_t rows = buttons_.size() == 2 ? 1 : buttons_.size();
    if (rows > 0) h += kPadding + rows * kButtonHeight + (rows - 1) * kButtonGap;
    return {kWidth, h + kPadding};
}

void AlertView::layoutSubviews() {
    double inner = bounds().width() - 2 * kPadding;
    double y = kPadding;
    double titleH = textHeight(*titleLabel_, inner);
    titleLabel_->setFrame({kPadding, y, inner, titleH});
    y += titleH;
    double messageH = textHeight(*messageLabel_, inner);
    if (titleH > 0 && messageH > 0) y += kSpacing;
    messageLabel_->setFrame({kPadding, y, inner, messageH});
    y += messageH + kPadding;
    if (buttons_.size() == 2) {
        // At the full width of 284, inner is 252 and each button 122 wide; the second starts at
        // 146 and ends at 268, 16 short of the edge.
        double w = (inner - kButtonGap) / 2;
        buttons_[0]->setFrame({kPadding, y, w, kButtonHeight});
        buttons_[1]->setFrame({kPadding + w + kButtonGap, y, w, kButtonHeight});
        return;
    }
    // Stacked: the others from the top, the cancel button last, at the bottom.
    std::vector<size_t> order;
    // With three buttons and cancel at index 0, the order from the top is 1, 2, 0. Only the
    // positions change, the indexes told to the delegate do not.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (static_cast<int>(i) != cancelButtonIndex_) order.push_back(i);
    }
    if (cancelButtonIndex_ >= 0) order.push_back(cancelButtonIndex_);
    for (size_t i : order) {
        buttons_[i]->setFrame({kPadding, y, inner, kButtonHeight});
        y += kButtonHeight + kButtonGap;
    }
}

// The look comes from the background colour and the layer's border, corners and shadow set in the
// constructor.
void AlertView::drawRect(Graphics&, const Rect&) {}

void AlertView::show() {
    PF_ASSERT_MAIN_THREAD();
    attachLabels();
    auto& q = alertQueue();
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // Showing an alert that is already up or waiting does nothing, so it cannot enter the queue
    // twice.
    if (visible_ || queued_) return;
    if (q.current) {
        queued_ = true;
        q.waiting.push_back(self);
        return;
    }
    // The place is taken before present() calls the delegate, so another alert shown from
    // willPresentAlertView waits its turn.
    q.current = self;
    present();
}

void AlertView::present() {
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // Locked once for the whole method, so the same delegate gets both calls and lives until the
    // second.
    auto delegate = delegate_.lock();
    if (delegate) delegate->willPresentAlertView(*this);
    auto window = Application::shared().keyWindow();
    // Without a key window the alert is centred in a 1024 by 768 area and counts as visible,
    // though its dimming view is attached to nothing.
    Rect area = window ? window->bounds() : Rect{0, 0, 1024, 768};
    dimming_ = std::make_shared<AlertDimmingView>(area);
    dimming_->setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
    dimming_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Measured after willPresentAlertView, so texts or buttons the delegate changes there are
    // counted.
    Size size = fittingSize();
    setFrame({std::round((area.width() - size.width) / 2),
              std::round((area.height() - size.height) / 2), size.width, size.height});
    setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                        AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    dimming_->addSubview(self);
    if (window) window->addSubview(dimming_);
    visible_ = true;
    layoutIfNeeded();
    if (delegate) delegate->didPresentAlertView(*this);
}

void AlertView::buttonTouched(int index) {
    if (!visible_) return;
    // Keeps the alert alive through the callbacks, since a dismissal drops the queue's pointer,
    // which may be the last one.
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto delegate = delegate_.lock()) delegate->alertView_clickedButtonAtIndex(*this, index);
    // The delegate may have dismissed the alert from code already.
    if (visible_) dismiss(index);
}

void AlertView::dismissWithClickedButtonIndex_animated(int buttonIndex, bool /*animated*/) {
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // A waiting alert is withdrawn silently: its delegate hears nothing, and the alert on screen
    // stays.
    if (queued_) {
        auto& w = alertQueue().waiting;
        w.erase(std::remove(w.begin(), w.end(), self), w.end());
        queued_ = false;
        return;
    }
    if (visible_) dismiss(buttonIndex);
}

void AlertView::dismiss(int buttonIndex) {
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    auto delegate = delegate_.lock();
    if (delegate) delegate->alertView_willDismissWithButtonIndex(*this, buttonIndex);
    visible_ = false;
    removeFromSuperview();
    if (dimming_) dimming_->removeFromSuperview();
    dimming_.reset();
    auto& q = alertQueue();
    // The place is freed before didDismiss, so a new alert the delegate shows there goes up at
    // once, ahead of those waiting. The check at the end then finds the place taken and leaves the
    // queue alone.
    if (q.current == self) q.current.reset();
    if (delegate) delegate->alertView_didDismissWithButtonIndex(*this, buttonIndex);
    if (!q.current) showNext();
}

void AlertView::showNext() {
    auto& q = alertQueue();
    if (q.current || q.waiting.empty()) return;
    q.current = q.waiting.front();
    q.waiting.pop_front();
    // Cleared because the alert has left the waiting list; a later dismissal would otherwise
    // search that list instead of taking the alert down.
    q.current->queued_ = false;
    q.current->present();
}

std::shared_ptr<AlertView> AlertView::visibleAlert() {
    return alertQueue().current;
}

size_t AlertView::queuedCount() {
    return alertQueue().waiting.size();
}

void AlertView::discardAllForTesting() {
    auto& q = alertQueue();
    // An alert still marked as queued would ignore a later show().
    for (auto& a : q.waiting) a->queued_ = false;
    q.waiting.clear();
    // The local pointer keeps the alert alive after the queue lets go. The teardown is done here
    // because dismiss() would call the delegate and present the next alert.
    if (auto current = q.current) {
        q.current.reset();
        current->visible_ = false;
        current->removeFromSuperview();
        if (current->dimming_) current->dimming_->removeFromSuperview();
        current->dimming_.reset();
    }
}

}  // namespace pf
