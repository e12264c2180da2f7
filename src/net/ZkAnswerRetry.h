#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ZkNetEvent;

namespace pf {
class Timer;
}

// What a list that fills itself from the quote server does when an answer does not come to
// good: the word that tells the user what became of it, and the next ask, after a pause that
// doubles with each miss in a row up to a bound, for as long as its owner asks. Main thread only.
class ZkAnswerRetry {
public:
    // What became of an answer.
    enum class Failure {
        Lost,          // it never came in time, or the connection lost it
        Unreadable,    // it came, and did not read whole
        NoConnection,  // it could not be asked for: the connection is down
    };

    static constexpr double kFirstPause = 5;
    static constexpr double kLongestPause = 40;
    // An ask again that hears nothing at all in this time (sent into a connection that dropped
    // it) counts as lost, so that the asking never stops on its own.
    static constexpr double kAnswerWait = 60;
    static constexpr const char* kTextLost = "连接超时";

    // The failure an error event of the network layer stands for; none for any other event.
    static std::optional<Failure> failureOf(const ZkNetEvent& event);
    // The words the user reads for it.
    static const char* textOf(Failure failure);
    // The pause before the ask after `missed` misses in a row (1 and up).
    static double pauseAfter(int32_t missed);

    // `ask` asks again and answers whether it did (an owner no longer shown does not).
    explicit ZkAnswerRetry(std::function<bool()> ask) : ask_(std::move(ask)) {}
    ~ZkAnswerRetry();
    ZkAnswerRetry(const ZkAnswerRetry&) = delete;
    ZkAnswerRetry& operator=(const ZkAnswerRetry&) = delete;

    // A miss: counted; the next ask is due after the pause for this many misses unless one is
    // due already or `askAgain` is false (an owner that asks on a schedule of its own).
    void missed(bool askAgain = true);
    // An answer came to good: the count starts again and no ask is due.
    void answered();
    // No ask is due any more; the count stays.
    void stop();

    int32_t missedAnswers() const { return missed_; }
    // Whether an ask is due, or one asked is being waited for.
    bool pending() const;
    const std::shared_ptr<pf::Timer>& timer() const { return timer_; }

private:
    void fire();

    std::function<bool()> ask_;
    std::shared_ptr<pf::Timer> timer_;
    bool watching_ = false;
    int32_t missed_ = 0;
};
