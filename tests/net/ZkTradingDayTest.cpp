// When a pushed record begins a new trading day of its security, and what a page told so does.
#include "net/ZkTradingDay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"

namespace {

using zktradingday::kLateMinutes;
using zktradingday::Watch;

constexpr int16_t kShanghaiA = 0x1101;

std::shared_ptr<ZkCodeInfo> code(const std::string& text = "600000", int16_t type = kShanghaiA) {
    return ZkCodeInfo::initWithCode_AndType(text, type);
}

// One record handed to the watch: a trading minute or a date of a security, and whether it
// begins a new day.
struct Step {
    // Selects which call of the watch the step makes: takeMinute, takeDate or forget.
    enum Kind { Minute, Date, Forget } kind;
    // Holds either unit: a count of trading minutes such as 240, or a date as year * 10000 + month
    // * 100 + day, so 20261214 is 14 December 2026. A Forget step ignores it.
    int64_t value;
    // The answer expected from the watch; a Forget step does not check it.
    bool turns = false;
    // Defaulted, like turns, so that {Step::Forget, 0} in the table still names the security the
    // other steps use.
    std::string security = "600000";
};

Step minute(int64_t m, bool turns = false, std::string security = "600000") {
    return {Step::Minute, m, turns, std::move(security)};
}
Step date(int64_t d, bool turns = false, std::string security = "600000") {
    return {Step::Date, d, turns, std::move(security)};
}

// Each case plays its steps in order into one watch and checks the answer to each, so a step's
// expectation depends on all the steps before it.
TEST(ZkTradingDayTest, ADayTurnsOnceWhenTheMinuteGoesBackOrTheDateGoesOn) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Later steps often prove what an earlier one left behind. After minute 240, the records 237
    // and 236 are merely late, and 234 turns the day because it is 6 behind 240; measured against
    // 236 it would be only 2 behind. Likewise, had 32767 been remembered, 239 would look like a
    // new day, and had 99999999 been, 20261215 would look stale.
    const Case cases[] = {
        {"the minute back at the open turns the day, once",
         {minute(120), minute(240), minute(0, true), minute(1), minute(240), minute(0, true)}},
        {"the first record of a security has nothing to turn from", {minute(0), date(20261214)}},
        {"a duplicate is of the same day",
         {minute(240), minute(240), date(20261214), date(20261214)}},
        {"a record kLateMinutes behind came late; one more is the next day's",
         {minute(240), minute(240 - kLateMinutes), minute(240 - kLateMinutes - 1, true)}},
        {"late records are measured against the furthest minute of the day",
         {minute(240), minute(237), minute(236), minute(234, true)}},
        {"a stale date is not remembered; a later one turns the day",
         {date(20261215), date(20261214), date(20261215), date(20261216, true), date(20261216)}},
        {"bad minutes and dates are not counted and not remembered",
         {minute(-1), minute(zktradingday::kMinutesOfADay + 1), minute(240), minute(-3),
          minute(32767), minute(239), date(0), date(20261399), date(20260230), date(-20261214),
          date(20261214), date(99999999), date(20261215, true)}},
        {"the date that follows a minute's turn is of the same new day",
         {minute(240), date(20261214), minute(0, true), date(20261215), minute(240),
          date(20261216, true)}},
        {"the minute that follows a date's turn is of the same new day",
         {minute(240), date(20261214), date(20261215, true), minute(0), minute(240),
          minute(0, true)}},
        {"a date's turn with no minute seen yet waits for nothing",
         {date(20261214), date(20261215, true), minute(0), minute(240), minute(0, true)}},
        {"a record after a date's turn that does not go back is of the new day already",
         {minute(2), date(20261214), date(20261215, true), minute(3), minute(240),
          minute(0, true)}},
        {"securities keep days of their own",
         {minute(240), minute(0, false, "600036"), minute(0, true), minute(240, false, "600036"),
          minute(0, true, "600036")}},
        {"a security forgotten starts afresh", {minute(240), {Step::Forget, 0}, minute(0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new watch for each case, since a day remembered from the case before would change what
        // its first records mean.
        Watch watch;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // The pointer is held for this step alone, so days must be matched across steps
            // without the test keeping the object alive.
            const auto security = code(s.security);
            switch (s.kind) {
                case Step::Minute:
                    // The value is 64 bits wide to serve both kinds of step; the table's minutes
                    // all fit the narrower type.
                    EXPECT_EQ(watch.takeMinute(*security, static_cast<int32_t>(s.value)), s.turns);
                    break;
                case Step::Date:
                    EXPECT_EQ(watch.takeDate(*security, s.value), s.turns);
                    break;
                case Step::Forget:
                    // Without this, the minute 0 that follows 240 in the last case would count as
                    // a turn.
                    watch.forget(*security);
                    break;
            }
        }
    }
}

TEST(ZkTradingDayTest, ASecurityIsItsCodeAndItsType) {
    Watch watch;
    EXPECT_FALSE(watch.takeMinute(*code("000001", 0x1101), 240));
    // The Shenzhen index of the same code text is another security.
    EXPECT_FALSE(watch.takeMinute(*code("000001", 0x1200), 0));
    // One entry for each pair of code and type, though the text is the same.
    EXPECT_EQ(watch.size(), 2u);
    // Minute 0 is measured against this type's own 240; the 0 given to the other type in between
    // has not replaced it.
    EXPECT_TRUE(watch.takeMinute(*code("000001", 0x1101), 0));
    // Bad input leaves nothing behind.
    EXPECT_FALSE(watch.takeMinute(*code("600036"), -1));
    // Month 13 is refused before an entry is made, so the size below stays at 2.
    EXPECT_FALSE(watch.takeDate(*code("600036"), 20261301));
    EXPECT_EQ(watch.size(), 2u);
    watch.clear();
    EXPECT_EQ(watch.size(), 0u);
}

TEST(ZkTradingDayTest, PushedRecordsTellTheirDayByTheirKind) {
    // With withOther false the record carries no other data, which is where its minute is kept.
    auto realtime = [](int16_t minute, bool withOther = true) {
        auto other = std::make_shared<ZkStockOtherData>();
        other->setTime(minute);
        return std::make_shared<ZkRealtimeData>(code(), withOther ? other : nullptr,
                                                std::make_shared<ZkStockRealtimeData>());
    };
    // With withCode false the record has a date but no security to file it under.
    auto flow = [](int32_t date, bool withCode = true) {
        auto record = std::make_shared<ZkCapitalFlowStruct>();
        if (withCode) record->setStockCode(code());
        record->setEndDate(date);
        // The start of the period is not the day the flow is of.
        record->setStartDate(20200101);
        return record;
    };
    // One watch takes all the records below, so minutes and dates of the same security act on one
    // shared day.
    Watch watch;
    EXPECT_FALSE(watch.take(*realtime(240)));
    // Reading the missing minute as 0 would turn the day here, 240 behind the record before.
    EXPECT_FALSE(watch.take(*realtime(0, false))) << "no minute to tell";
    EXPECT_FALSE(watch.take(*flow(20261214)));
    EXPECT_TRUE(watch.take(*realtime(0)));
    EXPECT_FALSE(watch.take(*flow(20261215))) << "the same new day";
    EXPECT_FALSE(watch.take(*flow(20261216, false))) << "no security to tell of";
    // A pushed object of neither kind is accepted by take and tells of no day.
    struct Other : pf::Object {};
    EXPECT_FALSE(watch.take(Other()));
    // Turns only because the record without a security left no trace: had its 20261216 been
    // remembered, this would be a duplicate.
    EXPECT_TRUE(watch.take(*flow(20261216)));
}

TEST(ZkTradingDayTest, CalendarDatesOnly) {
    struct Case {
        int64_t date;
        bool valid;
    };
    // The edges are the years 1990 and 2099, leap days (2000 has one, 2023 does not), months 0 and
    // 13, day 31 of a short month, and numbers one digit too short or too long.
    const Case cases[] = {
        {20261214, true},  {20240229, true},   {20000229, true},  {19900101, true},
        {20991231, true},  {20230229, false},  {21000229, false}, {19891231, false},
        {21000101, false}, {20261301, false},  {20261200, false}, {20260431, false},
        {0, false},        {-20261214, false}, {2026121, false},  {202612140, false},
    };
    for (const auto& c : cases) EXPECT_EQ(zktradingday::isDate(c.date), c.valid) << c.date;
}

TEST(ZkTradingDayTest, APageAsksAgainOnlyWhileItIsInAWindow) {
    auto page = std::make_shared<pf::View>(pf::Rect{0, 0, 100, 100});
    int asked = 0;
    // The callback runs, if at all, before the call returns, so the count can be checked straight
    // after without running a loop.
    zktradingday::askAgainIfShown(*page, [&] { ++asked; });
    EXPECT_EQ(asked, 0) << "a page not shown asks when it is next displayed";
    auto window = pf::Window::create();
    window->addSubview(page);
    zktradingday::askAgainIfShown(*page, [&] { ++asked; });
    EXPECT_EQ(asked, 1);
    // Having been in a window once is not enough: the count stays at 1 after the page is taken
    // out.
    page->removeFromSuperview();
    zktradingday::askAgainIfShown(*page, [&] { ++asked; });
    EXPECT_EQ(asked, 1);
}

}  // namespace
