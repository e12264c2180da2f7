/*
 * Builds the floating box around its page stack and shifts or shrinks it while the keyboard is up.
 * Entering a window registers two keyboard observers, leaving it removes them. The show handler
 * works from the rest rectangle that setOriginRect stored, and the hide handler animates back to
 * that same rectangle. Every move goes through setFrame, which keeps the page stack as large as
 * the box.
 */
#include "frame/ZkPopPageView.h"

#include <cmath>
#include <optional>

#include "config/ZkConfigration.h"
#include "frame/ZkPage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"

namespace {

constexpr double kContentCornerRadius = 10;
constexpr double kBoxCornerRadius = 8;
constexpr double kBorderWidth = 1;
constexpr double kShadowOpacity = 0.5;
constexpr double kShadowRadius = 15;
const pf::Size kShadowOffset{8, 10};

// The keyboard's end frame from a notification; none when the notification carries none.
std::optional<pf::Rect> keyboardEndFrame(const pf::Notification& notification) {
    // The frame must be an array of exactly four numbers, read as x, y, width and height; anything
    // else gives none, and the box then stays where it is.
    const pf::Value* end = notification.userInfo.find(pf::Keyboard::kFrameEndKey);
    if (!end || !end->isArray() || end->size() != 4) return std::nullopt;
    for (size_t i = 0; i < 4; ++i) {
        if (!end->at(i).isNumber()) return std::nullopt;
    }
    return pf::Rect(end->at(0).asDouble(), end->at(1).asDouble(), end->at(2).asDouble(),
                    end->at(3).asDouble());
}

double keyboardDuration(const pf::Notification& notification) {
    const pf::Value* duration = notification.userInfo.find(pf::Keyboard::kDurationKey);
    return duration && duration->isNumber() ? duration->asDouble()
                                            : pf::Keyboard::kAnimationDuration;
}

}  // namespace

ZkPopPageView::ZkPopPageView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(ZkConfigration::uiColorOfCSS_forKey("popbackbg", "fc"));
    auto& box = layer();
    box.cornerRadius = kBoxCornerRadius;
    box.borderWidth = kBorderWidth;
    box.shadowColor = pf::Color::black();
    box.shadowOpacity = kShadowOpacity;
    box.shadowRadius = kShadowRadius;
    box.shadowOffset = kShadowOffset;

    popContentView_ = ZkCacheContentView::initWithFrame({0, 0, frame.width(), frame.height()});
    popContentView_->layer().cornerRadius = kContentCornerRadius;
    // The clipping sits on the content view, not on the box's own layer, because a layer that
    // masks to its bounds would cut off its own shadow.
    popContentView_->layer().masksToBounds = true;
    addSubview(popContentView_);
}

std::shared_ptr<ZkPopPageView> ZkPopPageView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkPopPageView>(frame);
}

// Covers a box destroyed while still registered; after an earlier removal both tokens are 0 and
// nothing happens.
ZkPopPageView::~ZkPopPageView() {
    stopObservingKeyboard();
}

// Only this call records the rest rectangle; a plain setFrame, as the keyboard handlers use,
// leaves it alone. The constructor's frame is not recorded either, so call this before the
// keyboard can appear.
void ZkPopPageView::setOriginRect(const pf::Rect& rect) {
    resetRect_ = rect;
    setFrame(rect);
}

void ZkPopPageView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (popContentView_) popContentView_->setFrame({0, 0, frame.width(), frame.height()});
}

void ZkPopPageView::addPageToTop(const std::shared_ptr<ZkPage>& page) {
    popContentView_->addPageToTop(page);
}

// Both hooks run back to back, without waiting for an animation; an empty stack has no page to
// tell.
void ZkPopPageView::sendDisapperMessages() {
    if (auto page = popContentView_->presentedPage()) {
        page->componentWillDisappear();
        page->componentDidDisappear();
    }
}

void ZkPopPageView::willMoveToWindow(pf::Window* newWindow) {
    pf::View::willMoveToWindow(newWindow);
    if (!newWindow) {
        stopObservingKeyboard();
        return;
    }
    // A token other than 0 means the observers are in place, so a move from one window to another
    // does not register them twice.
    if (showToken_ != 0) return;
    auto& center = pf::NotificationCenter::defaultCenter();
    // The handlers hold the box weakly, so the registration does not keep it alive.
    std::weak_ptr<pf::Object> weakSelf = weak_from_this();
    showToken_ = center.addObserver(
        weakSelf, pf::Keyboard::kWillShowNotification, [weakSelf](const pf::Notification& n) {
            if (auto self = std::static_pointer_cast<ZkPopPageView>(weakSelf.lock())) {
                self->keyboardWillShow(n);
            }
        });
    hideToken_ = center.addObserver(
        weakSelf, pf::Keyboard::kWillHideNotification, [weakSelf](const pf::Notification& n) {
            if (auto self = std::static_pointer_cast<ZkPopPageView>(weakSelf.lock())) {
                self->keyboardWillHide(n);
            }
        });
}

void ZkPopPageView::stopObservingKeyboard() {
    auto& center = pf::NotificationCenter::defaultCenter();
    if (showToken_ != 0) center.removeObserver(showToken_);
    if (hideToken_ != 0) center.removeObserver(hideToken_);
    showToken_ = 0;
    hideToken_ = 0;
}

void ZkPopPageView::keyboardWillShow(const pf::Notification& notification) {
    const auto end = keyboardEndFrame(notification);
    if (!end) return;
    // The platform reports the keyboard in the landscape screen's coordinates, so its height is
    // the frame's height.
    const double k = std::trunc(end->height());
    // Measured from the rest rectangle, not the current frame, so repeated show notifications do
    // not add up their shifts.
    const pf::Rect rest = resetRect_;
    const double overlap = std::trunc(k + rest.y() + rest.height() - kUsableScreenHeight);
    if (overlap < 0) return;
    pf::Animation::beginAnimations("ZkPopPageViewKeyboard");
    pf::Animation::setAnimationDuration(keyboardDuration(notification));
    // With a usable height of 700, a keyboard of 350 and a box at y 200, 300 high, the overlap is
    // 150: the box moves up to y 50 and ends at 350, right above the keyboard. At y 100 and 400
    // high the overlap is again 150, more than the space above, so the box goes to y 0 and shrinks
    // to 350.
    if (overlap < rest.y()) {
        setFrame({rest.x(), std::trunc(rest.y() - overlap), rest.width(), rest.height()});
    } else {
        const double room = kUsableScreenHeight - k;
        setFrame({rest.x(), 0, rest.width(), room});
        if (auto page = popContentView_->presentedPage()) {
            const double height =
                popContentView_->showNavigation() ? room - kNavigationBarHeight : room;
            // The page is told its new height only here, since a box that merely moves keeps its
            // size.
            page->adjustForContentSize({rest.width(), height});
        }
    }
    pf::Animation::commitAnimations();
}

void ZkPopPageView::keyboardWillHide(const pf::Notification& notification) {
    pf::Animation::beginAnimations("ZkPopPageViewKeyboard");
    pf::Animation::setAnimationDuration(keyboardDuration(notification));
    setFrame(resetRect_);
    pf::Animation::commitAnimations();
}
