/*
 * Builds a message sheet whose buttons only report a result to the delegate. The body and
 * recipients are stored at once and copied into the labels by refresh(), which does nothing until
 * loadView() has made them. Each button's handler ends in finish(), the one place that calls the
 * delegate. The result that Send reports is shared by all composers and lasts until it is set
 * again.
 */
#include "platform/ui/MessageComposer.h"

#include <cassert>

#include "platform/base/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace pf {

namespace {

MessageComposeResult& outcome() {
    static MessageComposeResult result = MessageComposeResult::Sent;
    return result;
}

constexpr double kBarHeight = 44;

std::shared_ptr<Button> barButton(const std::string& title) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setTitle_forState(title, ControlStateNormal);
    b->setTitleColor_forState(Color::white(1), ControlStateNormal);
    b->titleLabel()->setFont(Font::boldSystemFontOfSize(14));
    b->setBackgroundColor(Color::white(0, 0.2));
    b->layer().cornerRadius = 5;
    return b;
}

// Joins with a separator: "a" and "b" become "a、b". The test is on the text so far, so an empty
// first part adds no separator.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += "、";
        out += p;
    }
    return out;
}

}  // namespace

MessageComposer::~MessageComposer() = default;

void MessageComposer::setSendOutcome(MessageComposeResult result) {
    outcome() = result;
}

MessageComposeResult MessageComposer::sendOutcome() {
    return outcome();
}

void MessageComposer::setBody(std::string body) {
    body_ = std::move(body);
    refresh();
}

void MessageComposer::setRecipients(std::vector<std::string> recipients) {
    recipients_ = std::move(recipients);
    refresh();
}

// Calling view() first has the sheet loaded, so the button exists even before the sheet is
// presented. The other three accessors do the same.
std::shared_ptr<Button> MessageComposer::cancelButton() {
    view();
    return cancel_;
}

std::shared_ptr<Button> MessageComposer::sendButton() {
    view();
    return send_;
}

std::shared_ptr<Label> MessageComposer::recipientsLabel() {
    view();
    return recipientsLabel_;
}

std::shared_ptr<Label> MessageComposer::bodyLabel() {
    view();
    return bodyLabel_;
}

void MessageComposer::loadView() {
    // The base class goes first because view(), used just below, relies on the view it makes.
    ViewController::loadView();
    auto v = view();
    v->setBackgroundColor(Color::white(0.95));
    double w = v->bounds().width();

    auto bar = View::withFrame({0, 0, w, kBarHeight});
    bar->setBackgroundColor(Color::rgba(0.35, 0.42, 0.55));
    bar->setAutoresizingMask(AutoresizingFlexibleWidth);
    // Starts 100 left of the middle and is 200 wide; the flexible margins on both sides keep it
    // centred when the bar's width changes.
    auto title = Label::withFrame({w / 2 - 100, 0, 200, kBarHeight});
    title->setText("新信息");
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(Color::white(1));
    title->setBackgroundColor(Color::rgba(0, 0, 0, 0));
    title->setFont(Font::boldSystemFontOfSize(18));
    title->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
    v->addSubview(bar);
    bar->addSubview(title);

    // The composer owns the buttons and the buttons own their handlers, so a strong reference here
    // would be a cycle that keeps the composer alive for good.
    std::weak_ptr<Object> weakSelf = shared_from_this();
    auto on = [weakSelf](MessageComposeResult r) {
        return [weakSelf, r](Control&, const TouchEvent*) {
            if (auto self = std::static_pointer_cast<MessageComposer>(weakSelf.lock())) {
                // The outcome for Send is read at the tap, so setting it after the sheet has
                // loaded still counts. Cancelled passes through as it is.
                self->finish(r == MessageComposeResult::Sent ? outcome() : r);
            }
        };
    };
    cancel_ = barButton(kCancelTitle);
    cancel_->setFrame({8, 7, 70, kBarHeight - 14});
    cancel_->addTarget_action_forControlEvents(on(MessageComposeResult::Cancelled),
                                               ControlEventTouchUpInside);
    send_ = barButton(kSendTitle);
    // In a bar 320 wide this runs from 242 to 312, leaving the same margin of 8 that Cancel has on
    // the left.
    send_->setFrame({w - 78, 7, 70, kBarHeight - 14});
    send_->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
    send_->addTarget_action_forControlEvents(on(MessageComposeResult::Sent),
                                             ControlEventTouchUpInside);
    bar->addSubview(cancel_);
    bar->addSubview(send_);

    recipientsLabel_ = Label::withFrame({12, kBarHeight + 8, w - 24, 30});
    recipientsLabel_->setAutoresizingMask(AutoresizingFlexibleWidth);
    recipientsLabel_->setFont(Font::systemFontOfSize(16));
    // The recipients' row spans 52 to 82, so the body starts at 90, 8 below it.
    bodyLabel_ = Label::withFrame({12, kBarHeight + 46, w - 24, 200});
    bodyLabel_->setAutoresizingMask(AutoresizingFlexibleWidth);
    bodyLabel_->setNumberOfLines(0);
    bodyLabel_->setFont(Font::systemFontOfSize(16));
    v->addSubview(recipientsLabel_);
    v->addSubview(bodyLabel_);
    refresh();
}

void MessageComposer::refresh() {
    // One label stands for both: loadView() creates the two before its own call to refresh().
    if (!recipientsLabel_) return;
    recipientsLabel_->setText("收件人：" + joined(recipients_));
    bodyLabel_->setText(body_);
}

void MessageComposer::finish(MessageComposeResult result) {
    PF_ASSERT_MAIN_THREAD();
    // The delegate may drop the last reference to the composer while it is being told, so this
    // holds it until the call returns.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock())
        d->messageComposeViewController_didFinishWithResult(*this, result);
}

}  // namespace pf
