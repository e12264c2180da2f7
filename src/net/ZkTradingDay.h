#pragma once

// A new trading day under every page left on screen, in one place.
//
// A page takes a security's previous close (a future's previous settlement), its five-day volume
// and its price limits from the field answer it asks for when it is displayed: pushed records
// carry none of them. When the market turns to its next trading day under a page that stays on
// screen, its changes, percentages, colours, volume ratio and limits would go on being measured
// against the day before, some in the wrong direction.
//
// The day turns for a security when one of its pushed records says so:
// - a real-time record whose trading minute (counted from the open, so that the next day starts
//   again near 0) lies more than kLateMinutes before the furthest minute of the security's day
//   seen so far;
// - a capital-flow record whose date is later than the latest date of the security seen.
// It does not turn on the first record of a security (there is nothing to compare it with), on a
// record of the same minute or date (a duplicate), on a minute at most kLateMinutes behind (a
// record of the same day that came late) or a date before the latest (a stale one), nor on bad
// input (a minute below 0 or past a whole day, a date that is no calendar date), which is not
// remembered either. Once one kind of record has turned a security's day, the next record of the
// other kind belongs to that same new day: it does not turn the day a second time.
//
// The push manager watches the pushed records of every security that a page follows, before it
// hands the push out, and forgets a security that no page follows any more (a page shown again
// asks anyway). When a push turns the day of some securities, each page that follows one of them
// is told once, on the main thread, ahead of that push's records
// (ZkAutoPushDelegate::onTradingDayBegan). A page told so asks again, while it is shown, what it
// asks when it is displayed (askAgainIfShown), so that the new day's figures replace the old
// ones; a page not shown does nothing now: it asks when it is next displayed.
//
// The watch lives under its push manager's lock; askAgainIfShown runs on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace pf {
class Object;
class View;
}  // namespace pf

class ZkCodeInfo;

namespace zktradingday {

// How far behind the furthest minute of its day a record may come and still be of that day.
inline constexpr int32_t kLateMinutes = 5;
// No trading day holds more minutes than a day has.
inline constexpr int32_t kMinutesOfADay = 24 * 60;

// Whether the number is a calendar date YYYYMMDD of the years 1990 to 2099.
bool isDate(int64_t date);

// The securities' trading days as their pushed records tell them.
class Watch {
public:
    // Whether the record (a pushed ZkRealtimeData or ZkCapitalFlowStruct) turns the day of its
    // security; any other object, or one without a code, turns nothing.
    bool take(const pf::Object& record);
    // The same for a security's trading minute and a date.
    bool takeMinute(const ZkCodeInfo& code, int32_t minute);
    bool takeDate(const ZkCodeInfo& code, int64_t date);

    // A security no page follows any more: its next record starts afresh.
    void forget(const ZkCodeInfo& code);
    void clear() { days_.clear(); }
    // The securities watched.
    size_t size() const { return days_.size(); }

private:
    struct Day {
        int32_t furthest = -1;  // the day's furthest minute seen; -1: none yet
        int64_t date = 0;       // the latest date seen; 0: none yet
        // One kind of record turned the day: the next record of the other kind is of that day.
        bool minuteDue = false;
        bool dateDue = false;
    };
    using Key = std::pair<int16_t, std::string>;
    static Key keyOf(const ZkCodeInfo& code);

    std::map<Key, Day> days_;
};

// What a page told of a new trading day does: `ask`, the request it makes when displayed, now
// while the page is in a window; nothing while it is not, as it asks when next displayed.
void askAgainIfShown(const pf::View& page, const std::function<void()>& ask);

}  // namespace zktradingday
