/*
 * Rolls a list of items through a small ring of reusable views, one item on show at a time. Views
 * and items are counted by separate indexes that wrap on their own, so the two lists may differ in
 * length. The roll views are added and the items loaded before the roll begins; each timer tick
 * then slides the next view in and the current one out. The end of the slide takes the outgoing
 * view off, and a tap hands the item in focus to the delegate.
 */
#include "home/ZkMarqueeView.h"

#include "config/ZkConfigration.h"
#include "home/ZkHomeTimer.h"
#include "info/ZkInfoTitleModel.h"
#include "platform/ui/Animation.h"

ZkMarqueeView::ZkMarqueeView(const pf::Rect& frame) : pf::View(frame) {
    // Clipping hides the views that wait at x = W or have slid out to x = -W.
    setClipsToBounds(true);
    setBackgroundColor(pf::Color::clear());
    viewArray_.reserve(10);
    itemArray_.reserve(10);
}

ZkMarqueeView::~ZkMarqueeView() {
    if (timer_) timer_->invalidate();
}

void ZkMarqueeView::setTimer(const std::shared_ptr<pf::Timer>& timer) {
    zkhome::replaceTimer(timer_, timer);
}

void ZkMarqueeView::addRollView(const std::shared_ptr<pf::View>& view) {
    if (view) viewArray_.push_back(view);
}

// Leaves a running timer alone. The indexes are back at -1, so its next tick starts with item 0,
// and with an empty list the ticks do nothing.
void ZkMarqueeView::loadItemsWithArray(const std::vector<std::shared_ptr<pf::Object>>& items) {
    _resetStatus();
    itemArray_.clear();
    for (const auto& item : items) itemArray_.push_back(item);
}

void ZkMarqueeView::_resetStatus() {
    for (const auto& view : viewArray_) {
        if (view->superview().get() == this) view->removeFromSuperview();
    }
    viewIndex_ = -1;
    focusIndex_ = -1;
}

namespace {
void show(const std::shared_ptr<pf::View>& view, const std::shared_ptr<pf::Object>& item) {
    if (auto roll = std::dynamic_pointer_cast<ZkMarqueeRollView>(view))
        roll->setMarqueeContent(item);
}
}  // namespace

// Shows the first item at once, without a slide; the second follows one duration_ later. Without
// items or views nothing changes, and a timer already running is kept.
void ZkMarqueeView::beginRoll() {
    if (itemArray_.empty() || viewArray_.empty()) return;
    _resetStatus();
    const double W = frame().width(), H = frame().height();
    const auto& first = viewArray_.front();
    pf::Animation::removeAllAnimations(*first);
    addSubview(first);
    first->setFrame({0, 0, W, H});
    show(first, itemArray_.front());
    viewIndex_ = 0;
    focusIndex_ = 0;
    std::weak_ptr<ZkMarqueeView> weak = std::static_pointer_cast<ZkMarqueeView>(shared_from_this());
    setTimer(pf::Timer::scheduled(duration_, true, [weak](pf::Timer& timer) {
        if (auto me = weak.lock()) me->rollToNextItem(&timer);
    }));
}

void ZkMarqueeView::endRoll() {
    if (timer_) timer_->invalidate();
}

// With 2 views and 5 items, view 1 and item 4 are followed by view 0 and item 0. A single view has
// no outgoing partner: it jumps to the right edge and slides in again with the next text.
void ZkMarqueeView::rollToNextItem(pf::Timer*) {
    const auto nV = static_cast<int32_t>(viewArray_.size());
    const auto nI = static_cast<int32_t>(itemArray_.size());
    if (nV == 0 || nI == 0) return;
    const int32_t v = (viewIndex_ + 1) % nV;
    const int32_t f = (focusIndex_ + 1) % nI;
    const double W = frame().width(), H = frame().height();
    std::shared_ptr<pf::View> outgoing;
    if (nV > 1 && viewIndex_ >= 0) outgoing = viewArray_[static_cast<size_t>(viewIndex_ % nV)];
    const auto& incoming = viewArray_[static_cast<size_t>(v)];
    // Taps have to reach the marquee itself, whose touchesEnded reports the item.
    incoming->setUserInteractionEnabled(false);
    pf::Animation::removeAllAnimations(*incoming);
    incoming->setFrame({W, 0, W, H});
    if (incoming->superview().get() != this) addSubview(incoming);
    std::weak_ptr<ZkMarqueeView> weak = std::static_pointer_cast<ZkMarqueeView>(shared_from_this());
    // The outgoing view travels as the animation's context, so the stop callback need not work it
    // out from indexes that may have moved on.
    pf::Animation::beginAnimations(kAnimationId,
                                   pf::Value(std::static_pointer_cast<pf::Object>(outgoing)));
    pf::Animation::setAnimationDuration(kAnimationDuration);
    pf::Animation::setAnimationDidStopCallback(
        [weak](const std::string& id, bool finished, const pf::Value& context) {
            if (auto me = weak.lock()) me->animationDidStop_finished_context(id, finished, context);
        });
    show(incoming, itemArray_[static_cast<size_t>(f)]);
    if (outgoing) outgoing->setFrame({-W, 0, W, H});
    incoming->setFrame({0, 0, W, H});
    pf::Animation::commitAnimations();
    // The focus changes as the slide starts, so a tap during it reports the incoming item.
    focusIndex_ = f;
    viewIndex_ = v;
}

void ZkMarqueeView::animationDidStop_finished_context(const std::string& animationId, bool finished,
                                                      const pf::Value& context) {
    if (animationId != kAnimationId || !finished) return;
    auto view = context.asObjectOf<pf::View>();
    // The view may be on show again already, rolled in by a later tick.
    if (view && view->superview().get() == this && view->frame().x() < 0)
        view->removeFromSuperview();
}

void ZkMarqueeView::touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) {
    pf::View::touchesEnded(touches, event);
    auto delegate = delegate_.lock();
    if (!delegate) return;
    // The focus is -1 between loading the items and the first roll, and such a tap is dropped.
    if (focusIndex_ < 0 || focusIndex_ >= static_cast<int32_t>(itemArray_.size())) return;
    delegate->marquee_didSelectWithItem(*this, itemArray_[static_cast<size_t>(focusIndex_)]);
}

// --- The news roll view -----------------------------------------------------------------------

ZkInfoMarqueeItemView::ZkInfoMarqueeItemView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
    textLabel_ = pf::Label::withFrame({0, 1, 300, 28});
    textLabel_->setTextColor(ZkConfigration::uiColorFromString("#FFFFFF"));
    textLabel_->setBackgroundColor(pf::Color::clear());
    addSubview(textLabel_);
}

// The label's frame is relative to this view, so it starts at 0, 0 and takes just the size.
void ZkInfoMarqueeItemView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (textLabel_) textLabel_->setFrame({0, 0, frame.width(), frame.height()});
}

void ZkInfoMarqueeItemView::setMarqueeContent(const std::shared_ptr<pf::Object>& item) {
    auto title = std::dynamic_pointer_cast<ZkInfoTitleModel>(item);
    // An item that is no title clears the text, as the reused view would otherwise go on showing
    // its former one.
    textLabel_->setText(title ? title->title() : "");
    textLabel_->setTextAlignment(pf::TextAlignment::Center);
    textLabel_->setFont(ZkConfigration::systemFontOfSize(14));
}
