#include "net/ZkAnswerRetry.h"

#include <algorithm>

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Timer.h"

std::optional<ZkAnswerRetry::Failure> ZkAnswerRetry::failureOf(const ZkNetEvent& event) {
    if (!ZkNetworkManager::isNoAnswer(event)) return std::nullopt;
    if (event.getErrorInfo() == ZkNetworkManager::kTextBadAnswer) return Failure::Unreadable;
    // A time-out's own text says the server cannot be reached: so it is only while the
    // connection is down; on a connection that is up the answer was lost.
    if (event.getErrorNO() == ZkNetworkManager::kErrorUnreachable ||
        !ZkNetworkController::isNetWorkAvailable())
        return Failure::NoConnection;
    return Failure::Lost;
}

const char* ZkAnswerRetry::textOf(Failure failure) {
    switch (failure) {
        case Failure::Unreadable:
            return ZkNetworkManager::kTextBadAnswer;
        case Failure::NoConnection:
            return ZkNetworkManager::kTextNoAnswer;
        case Failure::Lost:
            break;
    }
    return kTextLost;
}

double ZkAnswerRetry::pauseAfter(int32_t missed) {
    double pause = kFirstPause;
    for (int32_t n = 1; n < missed && pause < kLongestPause; ++n) pause *= 2;
    return std::min(pause, kLongestPause);
}

ZkAnswerRetry::~ZkAnswerRetry() {
    stop();
}

void ZkAnswerRetry::missed(bool askAgain) {
    ++missed_;
    if (!askAgain) {
        stop();
        return;
    }
    // An ask already due stays as it is; one asked and waited for has had its answer now.
    if (pending() && !watching_) return;
    stop();
    timer_ = pf::Timer::scheduled(pauseAfter(missed_), false, [this](pf::Timer&) { fire(); });
}

void ZkAnswerRetry::answered() {
    missed_ = 0;
    stop();
}

void ZkAnswerRetry::stop() {
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
    watching_ = false;
}

bool ZkAnswerRetry::pending() const {
    return timer_ && timer_->isValid();
}

void ZkAnswerRetry::fire() {
    const bool wasWatching = watching_;
    timer_ = nullptr;
    watching_ = false;
    if (wasWatching) {
        missed();
        return;
    }
    if (!ask_ || !ask_()) return;
    // Failed at once (the next ask is due already), or answered meanwhile: nothing to wait for.
    if (pending() || missed_ == 0) return;
    watching_ = true;
    timer_ = pf::Timer::scheduled(kAnswerWait, false, [this](pf::Timer&) { fire(); });
}
