/*
 * Decides for each security whether a record starts a new trading day. take sorts the record by
 * kind and passes its minute or date on; both paths share one Day per code type and code. The path
 * that turns the day marks the other kind as due, so that one change of day is reported once.
 */
#include "net/ZkTradingDay.h"

#include <algorithm>

#include "platform/base/Object.h"
#include "platform/ui/View.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockOtherData.h"

namespace zktradingday {

bool isDate(int64_t date) {
    const int64_t year = date / 10000, month = date / 100 % 100, day = date % 100;
    // The month is checked before it indexes kDays.
    if (year < 1990 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

Watch::Key Watch::keyOf(const ZkCodeInfo& code) {
    return {code.getCodeType(), code.getCode()};
}

bool Watch::take(const pf::Object& record) {
    if (const auto* realtime = dynamic_cast<const ZkRealtimeData*>(&record)) {
        if (!realtime->getCodeInfo() || !realtime->getOtherData()) return false;
        return takeMinute(*realtime->getCodeInfo(), realtime->getOtherData()->getTime());
    }
    if (const auto* flow = dynamic_cast<const ZkCapitalFlowStruct*>(&record)) {
        if (!flow->getStockCode()) return false;
        return takeDate(*flow->getStockCode(), flow->getEndDate());
    }
    return false;
}

bool Watch::takeMinute(const ZkCodeInfo& code, int32_t minute) {
    if (minute < 0 || minute > kMinutesOfADay) return false;
    // Created only after the range check, so a bad minute leaves no entry behind.
    Day& day = days_[keyOf(code)];
    // With the furthest minute at 240, 235 is merely late, while 234 or 3 went back.
    const bool wentBack = day.furthest >= 0 && minute < day.furthest - kLateMinutes;
    // After a date turned the day, this record is of the new day whatever it shows.
    const bool due = std::exchange(day.minuteDue, false);
    if (!wentBack) {
        day.furthest = std::max(day.furthest, minute);
        return false;
    }
    // Restarts from the low minute; otherwise the new day's following minutes would count as going
    // back too.
    day.furthest = minute;
    if (due) return false;
    day.dateDue = day.date != 0;
    return true;
}

bool Watch::takeDate(const ZkCodeInfo& code, int64_t date) {
    if (!isDate(date)) return false;
    Day& day = days_[keyOf(code)];
    // Returns before dateDue is taken, so a stale date does not use up the wait for the new one.
    if (day.date != 0 && date < day.date) return false;
    const bool later = day.date != 0 && date > day.date;
    day.date = date;
    // After a minute turned the day, this record is of the new day whatever it shows.
    const bool due = std::exchange(day.dateDue, false);
    if (!later || due) return false;
    day.minuteDue = day.furthest >= 0;
    return true;
}

void Watch::forget(const ZkCodeInfo& code) {
    days_.erase(keyOf(code));
}

void askAgainIfShown(const pf::View& page, const std::function<void()>& ask) {
    if (page.window() && ask) ask();
}

}  // namespace zktradingday
