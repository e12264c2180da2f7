#include "net/ZkNetworkStatusView.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Clock.h"
#include "platform/base/Condition.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/gfx/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

const pf::Rect kPanelFrame{370, 305.5, 284, 137};
constexpr double kButtonWidth = 127;
constexpr double kButtonHeight = 43;
constexpr double kIndicatorSize = 30;
const pf::Rect kCentredIndicator{497, 359, kIndicatorSize, kIndicatorSize};

std::mutex& hostLock() {
    static std::mutex lock;
    return lock;
}

std::weak_ptr<ZkModelViewHost>& hostSlot() {
    static std::weak_ptr<ZkModelViewHost> host;
    return host;
}

bool triedFlag(const char* key) {
    auto text = ZkConfigration::readConfigTextWithKey(key);
    return text && pf::text::boolValue(*text);
}

double now() {
    return pf::Clock::current().now();
}

}  // namespace

// One authentication wait, shared by the view and its thread: the condition, the answer and the
// listener the request goes out with (the managers hold it weakly, the thread keeps it).
struct ZkNetworkStatusView::Attempt : public ZkNetworkListener {
    pf::Condition conditon;
    bool answered = false;        // under the condition's lock
    bool authentication = false;  // under the condition's lock
    std::atomic<bool> cancelled = false;
    std::atomic<bool> ended = false;
    // Under the condition's lock: the deadline of the wait the thread is parked in, none while
    // it runs.
    std::optional<double> parkedUntil;
    bool parkedForAnswer = false;

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        if (!event) return true;
        std::lock_guard guard(conditon);
        if (event->getFunctionId() == ZkNetworkController::kAuthenticationFunctionId) {
            authentication = event->getErrorNO() == 0 && event->getReturnCode() == 0;
            answered = true;
        }
        conditon.signal();
        return true;
    }
    std::string netListenerKind() const override { return "ZkNetworkStatusView"; }

    // Waits with the lock held until answered (when untilAnswered), cancelled or the deadline.
    void waitUntil(double deadline, bool untilAnswered) {
        parkedUntil = deadline;
        parkedForAnswer = untilAnswered;
        while (!cancelled && !(untilAnswered && answered) && now() < deadline) {
            if (!conditon.waitUntil(deadline) && now() >= deadline) break;
        }
        parkedUntil.reset();
    }
    // Whether the thread runs, or is about to: parked in a wait that is over.
    bool atWork() {
        if (ended) return false;
        std::unique_lock lock(conditon, std::try_to_lock);
        if (!lock.owns_lock() || !parkedUntil) return true;
        return cancelled || (parkedForAnswer && answered) || now() >= *parkedUntil;
    }
    void cancel() {
        cancelled = true;
        std::lock_guard guard(conditon);
        conditon.broadcast();
    }
};

void ZkNetworkStatusView::setModelViewHost(std::weak_ptr<ZkModelViewHost> host) {
    std::lock_guard guard(hostLock());
    hostSlot() = std::move(host);
}

std::shared_ptr<ZkModelViewHost> ZkNetworkStatusView::modelViewHost() {
    std::lock_guard guard(hostLock());
    return hostSlot().lock();
}

ZkNetworkStatusView::ZkNetworkStatusView() = default;

std::shared_ptr<ZkNetworkStatusView> ZkNetworkStatusView::init() {
    auto view = std::make_shared<ZkNetworkStatusView>();
    // The controller may be made on any thread; the panel and the registrations belong to the
    // main thread.
    pf::RunLoop::performOnMain([weak = std::weak_ptr(view)] {
        if (auto v = weak.lock()) v->setUp();
    });
    return view;
}

void ZkNetworkStatusView::setUp() {
    infoView_ = pf::ImageView::withFrame(kPanelFrame);
    infoView_->setImage(ZkConfigration::getImgFile("alert_background"));
    infoView_->layer().cornerRadius = 10;
    infoView_->setClipsToBounds(true);
    infoView_->setBackgroundColor(pf::Color::clear());
    infoView_->setAlpha(0.9);
    infoView_->setUserInteractionEnabled(true);
    infoView_->setTag(kPanelTag);

    const double width = kPanelFrame.width();
    infoLabel_ = std::make_shared<pf::Label>(pf::Rect{0, 10, width, 40});
    infoLabel_->setTextColor(pf::Color::white(1.0));
    infoLabel_->setTextAlignment(pf::TextAlignment::Center);
    infoLabel_->setBackgroundColor(pf::Color::clear());
    infoLabel_->setFont(pf::Font::boldSystemFontOfSize(17));
    infoView_->addSubview(infoLabel_);

    button_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    button_->setFrame({(width - kButtonWidth) / 2, 70, kButtonWidth, kButtonHeight});
    button_->setBackgroundImage_forState(ZkConfigration::getImgFile("alert_btn1"),
                                         pf::ControlStateNormal);
    button_->setTitleColor_forState(pf::Color::white(1.0), pf::ControlStateNormal);
    button_->setBackgroundColor(pf::Color::clear());
    button_->setUserInteractionEnabled(true);
    button_->setHidden(true);
    std::weak_ptr<const void> owner = shared_from_this();
    button_->addTarget_action_forControlEvents(
        owner,
        [weak = weak_from_this()](pf::Control&, const pf::TouchEvent*) {
            if (auto v = std::dynamic_pointer_cast<ZkNetworkStatusView>(weak.lock()))
                v->connectButtonPressed();
        },
        pf::ControlEventTouchUpInside);
    infoView_->addSubview(button_);

    waitingView_ = pf::ActivityIndicatorView::withActivityIndicatorStyle(
        pf::ActivityIndicatorViewStyle::White);
    waitingView_->setFrame({(width - kIndicatorSize) / 2, 60, kIndicatorSize, kIndicatorSize});
    waitingView_->setHidden(true);
    infoView_->addSubview(waitingView_);

    receiver_ = std::static_pointer_cast<ZkNetworkStatusView>(shared_from_this());
    for (uint32_t number = kMsgFirst; number <= kMsgLast; ++number) {
        ZkMessageCenter::registerListener_withEvent(receiver_, number);
    }
}

ZkNetworkStatusView::~ZkNetworkStatusView() {
    if (probeTimer_) probeTimer_->invalidate();
    if (delayTimer_) delayTimer_->invalidate();
    if (attempt_) attempt_->cancel();
    joinWorker();
    // The registrations stay: the message centre holds the view weakly and skips it once it is
    // gone, and the view goes with the controller, which may be during the process's exit, when
    // the centre's own slot is no longer there to ask.
}

void ZkNetworkStatusView::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

std::weak_ptr<ZkNetworkStatusView> ZkNetworkStatusView::weakSelf() {
    return std::static_pointer_cast<ZkNetworkStatusView>(shared_from_this());
}

void ZkNetworkStatusView::onMain(void (ZkNetworkStatusView::*step)()) {
    pf::RunLoop::main().post([weak = weakSelf(), step] {
        if (auto v = weak.lock()) ((*v).*step)();
    });
}

// ---- Status messages ---------------------------------------------------------------------------

bool ZkNetworkStatusView::handleMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return false;
    switch (message->number) {
        case kTypeTCP:
        case kTypeSSL: {
            const int32_t type = static_cast<int32_t>(message->number);
            // A running attempt keeps the connection it repairs: switching it over would leave
            // its own connection down while its success closed everything.
            if (phase_ == Phase::Idle) networkType_ = type;
            automaticAttempt(type, type == kTypeTCP ? kKeyTCPTried : kKeySSLTried);
            return true;
        }
        case kMsgTCPUp:
        case kMsgSSLUp: {
            const bool tcp = message->number == kMsgTCPUp;
            ZkConfigration::writeRtMemoryWithKey_WithValue(tcp ? kKeyTCPTried : kKeySSLTried,
                                                           std::string("NO"));
            // A connection that an attempt of ours reopened is not back until it has
            // authenticated: the attempt tells the outcome, once.
            if (phase_ != Phase::Idle && networkType_ == (tcp ? kTypeTCP : kTypeSSL)) return true;
            onMain(&ZkNetworkStatusView::displayConnectSuccessMessage);
            return true;
        }
        default:
            return false;
    }
}

int ZkNetworkStatusView::unsteadyWithLossNow(int32_t type) const {
    const Repairs& repairs = repairsOf(type);
    const bool steady = repairs.repairedAt < 0 || now() - repairs.repairedAt >= kSteadyConnection;
    return steady ? 0 : repairs.unsteady + 1;
}

std::optional<double> ZkNetworkStatusView::nextRepairDelay(int32_t type) const {
    const int unsteady = unsteadyWithLossNow(type);
    if (unsteady >= kRepairsBeforeGivingUp) return std::nullopt;
    double delay = 0;
    for (int n = 0; n < unsteady; ++n) {
        delay = n == 0 ? kFirstRepairDelay : std::min(kLongestRepairDelay, delay * 2);
    }
    return delay;
}

void ZkNetworkStatusView::automaticAttempt(int32_t type, const char* key) {
    // One automatic attempt per loss; after it the user has the button. A loss reported while
    // an attempt still runs starts no second one.
    if (triedFlag(key) || phase_ != Phase::Idle) return;
    ZkConfigration::writeRtMemoryWithKey_WithValue(key, std::string("YES"));
    // A server that spoils every answer drops each repaired connection at once: without a pause
    // the client would reconnect as fast as the loopback lets it.
    const std::optional<double> delay = nextRepairDelay(type);
    repairsOf(type).unsteady = unsteadyWithLossNow(type);
    if (delay && *delay > 0) {
        // The pause leaves the screen to the user; the waiting indicator comes with the attempt.
        phase_ = Phase::Delayed;
        delayTimer_ = pf::Timer::scheduled(*delay, false, [weak = weakSelf(), type](pf::Timer&) {
            auto v = weak.lock();
            if (!v || v->phase_ != Phase::Delayed) return;
            v->delayTimer_ = nullptr;
            v->phase_ = Phase::Idle;
            v->startAttempt(type);
        });
        return;
    }
    // The loss arrives inside the manager's own connection event; reopening that manager from
    // there would re-enter it, so the attempt starts from the main loop, right after. It repairs
    // the connection of its own message, even when another loss was reported meanwhile.
    pf::RunLoop::main().post([weak = weakSelf(), type, giveUp = !delay] {
        auto v = weak.lock();
        if (!v || v->phase_ != Phase::Idle) return;
        if (giveUp) {
            v->networkType_ = type;
            v->giveUp(type);
            return;
        }
        v->startAttempt(type);
    });
}

void ZkNetworkStatusView::startAttempt(int32_t type) {
    networkType_ = type;
    displayReconnectMessageWithOutInfo();
    timerCallback();
}

void ZkNetworkStatusView::giveUp(int32_t type) {
    if (type == kTypeTCP) {
        displayReconnectMessage();
        return;
    }
    removeConnectView();
    stopWaitingAnimation();
    ZkConfigration::MessageBoxUnlessShown(kTextSSLConnectFailed);
}

void ZkNetworkStatusView::connectButtonPressed() {
    if (phase_ != Phase::Idle) return;
    if (infoLabel_) infoLabel_->setText(kTextConnecting);
    if (button_) button_->setHidden(true);
    if (waitingView_) waitingView_->setHidden(false);
    networkType_ = kTypeTCP;
    timerCallback();
}

// ---- The attempt -------------------------------------------------------------------------------

void ZkNetworkStatusView::timerCallback() {
    if (phase_ != Phase::Idle) return;
    if (waitingView_) waitingView_->startAnimating();
    phase_ = Phase::Probing;
    probeStart_ = now();
    probe();
}

void ZkNetworkStatusView::probe() {
    probeTimer_ = nullptr;
    if (ZkNetworkController::isPhyNetWorkUseable()) {
        afterNetwork();
        return;
    }
    if (now() - probeStart_ > kNetworkWait) {
        phase_ = Phase::Idle;
        onMain(&ZkNetworkStatusView::displayReconnectMessage);
        return;
    }
    // Probed on a schedule on the clock, so the user interface runs meanwhile.
    probeTimer_ = pf::Timer::scheduled(kProbeInterval, false, [weak = weakSelf()](pf::Timer&) {
        if (auto v = weak.lock()) v->probe();
    });
}

void ZkNetworkStatusView::afterNetwork() {
    // Still probing while the connection reopens: the up message it brings waits for the
    // authentication.
    if (networkType_ == kTypeTCP) {
        ZkNetworkController::reconnectTCP();
        if (ZkNetworkController::isNetWorkAvailable()) startAuthentication(1);
    } else {
        ZkNetworkController::reconnectSSL();
        if (ZkNetworkController::isSSLNetWorkAvailableLocal()) {
            startAuthentication(2);
        } else {
            giveUp(kTypeSSL);
        }
    }
    if (phase_ == Phase::Probing) phase_ = Phase::Idle;
    if (!ZkNetworkController::isNetWorkAvailable()) {
        onMain(&ZkNetworkStatusView::displayReconnectMessage);
    }
}

void ZkNetworkStatusView::startAuthentication(int type) {
    if (attempt_) attempt_->cancel();
    joinWorker();
    phase_ = Phase::Authenticating;
    auto attempt = std::make_shared<Attempt>();
    attempt_ = attempt;
    worker_ = std::thread([attempt, type, weak = weakSelf()] {
        bool success = false;
        {
            std::lock_guard guard(attempt->conditon);
            // The lock is held from the send on, so an answer cannot signal before the wait.
            ZkNetworkController::sendConnectAuthentication_type(attempt, type);
            attempt->waitUntil(now() + kAuthenticationWait, true);
            success = attempt->authentication;
        }
        if (!success && !attempt->cancelled) {
            if (type == 1) {
                ZkNetworkController::terminateTCP();
            } else {
                ZkNetworkController::terminateSSL();
            }
            std::lock_guard guard(attempt->conditon);
            attempt->waitUntil(now() + kFailurePause, false);
        }
        if (!attempt->cancelled) {
            pf::RunLoop::main().post([weak, attempt, success, type] {
                auto v = weak.lock();
                if (!v || v->attempt_ != attempt) return;
                v->attemptEnded(success, type);
            });
        }
        attempt->ended = true;
    });
}

bool ZkNetworkStatusView::attemptAtWorkForTesting() const {
    return attempt_ && attempt_->atWork();
}

void ZkNetworkStatusView::attemptEnded(bool success, int type) {
    phase_ = Phase::Idle;
    attempt_ = nullptr;
    joinWorker();
    if (success) {
        repairsOf(type == 2 ? kTypeSSL : kTypeTCP).repairedAt = now();
        displayConnectSuccessMessage();
        // A repaired trade connection does not bring the quote connection back; the panel's
        // button is then the only way left to repair it.
        if (type == 2 && !ZkNetworkController::isNetWorkAvailable()) displayReconnectMessage();
    } else if (type == 1) {
        displayReconnectMessage();
    } else {
        removeConnectView();
        stopWaitingAnimation();
        ZkConfigration::MessageBox(kTextSSLAuthFailed);
    }
}

bool ZkNetworkStatusView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (attempt_) return attempt_->onNetResponse(event);
    return true;
}

// ---- What is shown -----------------------------------------------------------------------------

void ZkNetworkStatusView::stopWaitingAnimation() {
    if (waitingView_ && !waitingView_->isHidden() && waitingView_->isAnimating()) {
        waitingView_->stopAnimating();
    }
}

void ZkNetworkStatusView::displayReconnectMessageWithOutInfo() {
    stopWaitingAnimation();
    auto host = modelViewHost();
    if (!host || !waitingView_) return;
    host->cleanModelView();
    waitingView_->setFrame(kCentredIndicator);
    waitingView_->setHidden(false);
    if (auto modal = host->modelView()) {
        modal->addSubview(waitingView_);
        modal->bringSubviewToFront(waitingView_.get());
    }
    host->presentModelView();
}

void ZkNetworkStatusView::displayReconnectMessage() {
    stopWaitingAnimation();
    if (!infoView_) return;
    if (auto host = modelViewHost()) {
        host->cleanModelView();
        const double width = kPanelFrame.width();
        waitingView_->setFrame({(width - kIndicatorSize) / 2, 60, kIndicatorSize, kIndicatorSize});
        infoView_->addSubview(waitingView_);
        if (auto modal = host->modelView()) {
            modal->addSubview(infoView_);
            modal->bringSubviewToFront(infoView_.get());
        }
        host->presentModelView();
    }
    infoLabel_->setText(kTextDisconnected);
    button_->setHidden(false);
    waitingView_->setHidden(true);
    button_->setTitle_forState(kTextConnect, pf::ControlStateNormal);
}

void ZkNetworkStatusView::displayConnectSuccessMessage() {
    removeConnectView();
    stopWaitingAnimation();
    auto message = ZkMessage::create(kMsgReconnected);
    message->sender = weak_from_this();
    ZkMessageCenter::sendMessage(message);
}

void ZkNetworkStatusView::removeConnectView() {
    if (auto host = modelViewHost()) host->dismissModelView();
}
