/*
 * Shows advertisement images in turn and opens the configured web page when touched. Entering a
 * window starts a repeating timer if an interval is set, and leaving the window stops it; each
 * tick changes the image with a randomly chosen transition. The page to open comes from the
 * configuration, not from the image on show.
 */
#include "home/ZkAdvertisementWidgets.h"

#include <random>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "home/ZkHomeFormat.h"
#include "home/ZkHomeTimer.h"
#include "home/ZkWebPage.h"
#include "platform/ui/Animation.h"

namespace {

// Shared by all widgets in the process, so a transition also differs from the last one another
// widget used.
int gTransitionType = 0;

std::mt19937& engine() {
    static std::mt19937 e{std::random_device{}()};
    return e;
}

}  // namespace

ZkAdvertisementWidgets::ZkAdvertisementWidgets(const pf::Rect& frame) : pf::ImageView(frame) {
    index_ = 0;
    setUserInteractionEnabled(true);
}

ZkAdvertisementWidgets::~ZkAdvertisementWidgets() {
    if (timer_) timer_->invalidate();
}

int ZkAdvertisementWidgets::rememberedTransitionType() {
    return gTransitionType;
}

void ZkAdvertisementWidgets::resetTransitionTypeForTesting() {
    gTransitionType = 0;
}

// The lists are compared by image pointer. Setting the same list again keeps the picture on show,
// and an empty list leaves the last picture in place.
void ZkAdvertisementWidgets::setShowIamges(const std::vector<std::shared_ptr<pf::Image>>& images) {
    if (images == showIamges_) return;
    showIamges_ = images;
    if (!showIamges_.empty()) setImage(showIamges_.front());
}

void ZkAdvertisementWidgets::setTimer(const std::shared_ptr<pf::Timer>& timer) {
    zkhome::replaceTimer(timer_, timer);
}

void ZkAdvertisementWidgets::willMoveToWindow(pf::Window* window) {
    pf::ImageView::willMoveToWindow(window);
    if (!window) {
        if (timer_) timer_->invalidate();
        return;
    }
    // Without an interval there is nothing to time.
    if (interval_ <= 0) return;
    // The repeating timer must not keep the widget alive, so it holds it weakly. shared_from_this
    // needs the widget to be owned by a shared_ptr by now.
    std::weak_ptr<ZkAdvertisementWidgets> weak =
        std::static_pointer_cast<ZkAdvertisementWidgets>(shared_from_this());
    setTimer(pf::Timer::scheduled(interval_, true, [weak](pf::Timer&) {
        if (auto me = weak.lock()) me->handleImageTransition();
    }));
}

void ZkAdvertisementWidgets::handleImageTransition() {
    if (showIamges_.size() < 2) return;
    int type = static_cast<int>(engine()() % 4);
    // A repeat moves on to the next type: 3 drawn after 3 gives (3 + 1) % 4 = 0.
    if (type == gTransitionType) type = (type + 1) % 4;
    gTransitionType = type;
    pf::TransitionSubtype subtype = pf::TransitionSubtype::None;
    // Type 3, the fade, has no direction, so it keeps the subtype None.
    if (type < 3)
        subtype =
            engine()() % 2 ? pf::TransitionSubtype::FromLeft : pf::TransitionSubtype::FromRight;
    static const pf::TransitionType kinds[] = {pf::TransitionType::MoveIn, pf::TransitionType::Push,
                                               pf::TransitionType::Reveal,
                                               pf::TransitionType::Fade};
    pf::Animation::transition(this, kinds[type], subtype, kTransitionDuration, {},
                              pf::AnimationCurve::EaseInOut);
    const auto count = static_cast<int32_t>(showIamges_.size());
    if (index_ >= 0 && index_ < count) {
        setImage(showIamges_[static_cast<size_t>(index_)]);
        ++index_;
    }
    // Wraps round after the last image: with three images, showing number 2 makes the index 3,
    // which goes back to 0.
    if (index_ >= count) index_ = 0;
}

bool ZkAdvertisementWidgets::openAdvertisement() {
    const std::string text = ZkConfigration::readConfigTextWithKey(kConfigKey).value_or("");
    const auto parts = zkhome::split(text, ',');
    // The text needs at least three parts split by commas: "2", a non-empty address and a title.
    // Otherwise nothing opens and the result is false.
    if (parts.size() < 3 || parts[0] != "2" || parts[1].empty()) return false;
    std::string address = parts[1];
    if (address.find("://") == std::string::npos) address = "http://" + address;
    pf::Value::Dictionary params;
    params["webUrl"] = pf::Value(address);
    auto object = ZkComponentFactory::createAndRegComponent_withParam_ID(
        "webpage", pf::Value(params), "webpage");
    if (auto page = std::dynamic_pointer_cast<ZkWebPage>(object)) page->setTitle(parts[2]);
    // The same parameters served to create the page; with the page added they now tell the
    // receiver of the message what to show.
    params["targetpage"] = pf::Value(object);
    ZkMessageCenter::sendMessage_withSender_invoker_parameters(kMessageAddPage, weak_from_this(),
                                                               {}, params);
    return true;
}

void ZkAdvertisementWidgets::touchesEnded(const pf::TouchSet& touches,
                                          const pf::TouchEvent& event) {
    pf::ImageView::touchesEnded(touches, event);
    openAdvertisement();
}
