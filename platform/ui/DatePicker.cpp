/*
 * Shows a moment as wheels and turns the wheels back into a moment. The moment lives in date_ as
 * seconds since 1970; showDate breaks it into calendar fields and selects the matching rows, and
 * wheelTurned goes the other way, replacing one field, rebuilding the date, clamping it and
 * showing it again. Wheels passes the picker view's questions on to the date picker, with each
 * component number standing for an index into fields(). A change of mode or minute interval must
 * reload the components before showDate selects rows, because the number of wheels or rows may
 * differ.
 */
#include "platform/ui/DatePicker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/base/Clock.h"
#include "platform/ui/PickerView.h"

namespace pf {

namespace {

using namespace std::chrono;

// A moment broken into the wall-clock fields of a fixed offset.
struct Civil {
    int year = 1970;
    int month = 1;  // 1…12
    int day = 1;    // 1…31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Adds the offset first and then splits the result as if it were UTC: date 0 with offset 28800
// gives day 0 and a rest of 28800 seconds, which is 08:00 on 1 January 1970.
Civil toCivil(double date, int offset) {
    auto secs = static_cast<long long>(std::floor(date)) + offset;
    // Rounds down and not toward zero, so the rest stays within 0…86399 before 1970 as well: -1
    // second is day -1 with rest 86399, or 23:59:59 on 31 December 1969.
    auto d = static_cast<long long>(std::floor(secs / 86400.0));
    long long rest = secs - d * 86400;
    year_month_day ymd{sys_days{days{d}}};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(rest / 3600),
            static_cast<int>(rest % 3600 / 60),
            static_cast<int>(rest % 60)};
}

// The month must be 1…12. Leap years are counted: February 2024 gives 29.
int daysInMonth(int y, int m) {
    return static_cast<int>(static_cast<unsigned>(
        year_month_day_last{year{y} / month{static_cast<unsigned>(m)} / last}.day()));
}

double fromCivil(Civil c, int offset) {
    // Keeps the date valid when another wheel shortens the month: 31 January turned to February
    // 2023 becomes the 28th.
    c.day = std::min(c.day, daysInMonth(c.year, c.month));
    sys_days d{year{c.year} / month{static_cast<unsigned>(c.month)} /
               day{static_cast<unsigned>(c.day)}};
    // The day count is widened before the multiplication, since from 2038 on the seconds no longer
    // fit in 32 bits and the wheels reach 2099.
    long long secs = static_cast<long long>(d.time_since_epoch().count()) * 86400 + c.hour * 3600 +
                     c.minute * 60 + c.second;
    // Undoes the offset that toCivil adds, which brings the value back to UTC.
    return static_cast<double>(secs - offset);
}

// Gives the machine's offset in seconds east of UTC as it holds at that moment, daylight saving
// included.
int localOffset(double at) {
    std::time_t t = static_cast<std::time_t>(at);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<int>(tm.tm_gmtoff);
}

std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

// Feeds the picker from the date picker's fields.
struct DatePicker::Wheels : PickerViewDataSource, PickerViewDelegate {
    // Holds a plain reference, so its methods may be called only while the date picker lives.
    explicit Wheels(DatePicker& owner) : owner(owner) {}
    int numberOfComponentsInPickerView(PickerView&) override {
        return static_cast<int>(owner.fields().size());
    }
    int pickerView_numberOfRowsInComponent(PickerView&, int component) override {
        // The mode decides what a component means: component 0 is the hour in Time mode and the
        // year in the other two.
        return owner.rowsOfField(owner.fields()[component]);
    }
    std::string pickerView_titleForRow_forComponent(PickerView&, int row, int component) override {
        return owner.titleOfRow(owner.fields()[component], row);
    }
    double pickerView_widthForComponent(PickerView&, int component) override {
        // The year needs more room, with four digits before its sign where the other wheels show
        // at most two.
        return owner.fields()[component] == Field::Year ? 100 : 70;
    }
    void pickerView_didSelectRow_inComponent(PickerView&, int row, int component) override {
        owner.wheelTurned(row, component);
    }
    DatePicker& owner;
};

DatePicker::DatePicker() : DatePicker(Rect{0, 0, 320, PickerView::kDefaultHeight}) {}

// The date starts at the current time cut to the whole minute, as 125 seconds would become 120.
// The offset is taken once, for now, and stays the same for dates in another season.
DatePicker::DatePicker(const Rect& frame)
    : View(frame),
      picker_(std::make_shared<PickerView>(bounds())),
      wheels_(std::make_shared<Wheels>(*this)),
      date_(std::floor(pf::now() / 60) * 60),
      timeZoneOffset_(localOffset(pf::now())) {
    picker_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    picker_->setShowsSelectionIndicator(true);
    picker_->setDataSource(wheels_);
    picker_->setDelegate(wheels_);
    // Comes after the data source and delegate are set, as the counts and titles come from them,
    // and before showDate selects rows.
    picker_->reloadAllComponents();
    showDate();
}

void DatePicker::willMoveToSuperview(View* /*newSuperview*/) {
    // Not in the constructor: a subview needs the date picker's shared pointer as its superview.
    if (!picker_->superview()) addSubview(picker_);
}

DatePicker::~DatePicker() = default;

std::vector<std::string> DatePicker::accessibleTexts() const {
    Civil c = toCivil(date_, timeZoneOffset_);
    std::string day = std::to_string(c.year) + "-" + twoDigits(c.month) + "-" + twoDigits(c.day);
    std::string time = twoDigits(c.hour) + ":" + twoDigits(c.minute);
    switch (mode_) {
        case DatePickerMode::Date:
            return {day};
        case DatePickerMode::Time:
            return {time};
        case DatePickerMode::DateAndTime:
            break;
    }
    return {day + " " + time};
}

std::vector<DatePicker::Field> DatePicker::fields() const {
    switch (mode_) {
        case DatePickerMode::Date:
            return {Field::Year, Field::Month, Field::Day};
        case DatePickerMode::Time:
            return {Field::Hour, Field::Minute};
        // DateAndTime leaves the switch for the return below it, so there is a result on every
        // path.
        case DatePickerMode::DateAndTime:
            break;
    }
    return {Field::Year, Field::Month, Field::Day, Field::Hour, Field::Minute};
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    picker_->reloadAllComponents();
    showDate();
}

void DatePicker::setDate_animated(double secondsSince1970, bool /*animated*/) {
    date_ = clamped(secondsSince1970);
    showDate();
}

void DatePicker::setMinimumDate(std::optional<double> date) {
    minimumDate_ = date;
    // Setting the same date again runs it through the new limit, so a date that is now out of
    // range moves to the limit and the wheels follow.
    setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<double> date) {
    maximumDate_ = date;
    setDate(date_);
}

void DatePicker::setMinuteInterval(int minutes) {
    // At least 1, because rowsOfField and showDate divide by it; at most 30, which still leaves
    // two rows, 00 and 30.
    minuteInterval_ = std::clamp(minutes, 1, 30);
    picker_->reloadAllComponents();
    showDate();
}

void DatePicker::setTimeZoneOffset(int secondsEastOfUtc) {
    // The moment itself stays; the wheels just show it at another offset.
    timeZoneOffset_ = secondsEastOfUtc;
    showDate();
}

double DatePicker::clamped(double date) const {
    if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
    // Checked last, so the maximum wins if the two limits cross.
    if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
    return date;
}

int DatePicker::rowsOfField(Field field) const {
    switch (field) {
        case Field::Year:
            // Both end years count: 2099 - 1970 + 1 = 130 rows.
            return kLastYear - kFirstYear + 1;
        case Field::Month:
            return 12;
        case Field::Day:
            // The wheel has 31 rows in every month; fromCivil brings a day that is too late back
            // to the month's last.
            return 31;
        case Field::Hour:
            return 24;
        case Field::Minute:
            // The division drops the remainder: an interval of 15 gives 3 + 1 = 4 rows (00, 15,
            // 30, 45), and 7 gives 8 + 1 = 9 rows, the last being 56.
            return (59 / minuteInterval_) + 1;
    }
    return 0;
}

std::string DatePicker::titleOfRow(Field field, int row) const {
    switch (field) {
        case Field::Year:
            return std::to_string(kFirstYear + row) + "年";
        case Field::Month:
            return std::to_string(row + 1) + "月";
        case Field::Day:
            return std::to_string(row + 1) + "日";
        case Field::Hour:
            return twoDigits(row);
        case Field::Minute:
            return twoDigits(row * minuteInterval_);
    }
    return {};
}

// The rows here must mirror titleOfRow and wheelTurned: what one adds to the row, the other takes
// away.
void DatePicker::showDate() {
    Civil c = toCivil(date_, timeZoneOffset_);
    auto fs = fields();
    for (int i = 0; i < static_cast<int>(fs.size()); ++i) {
        int row = 0;
        switch (fs[i]) {
            case Field::Year:
                row = c.year - kFirstYear;
                break;
            case Field::Month:
                row = c.month - 1;
                break;
            case Field::Day:
                row = c.day - 1;
                break;
            case Field::Hour:
                row = c.hour;
                break;
            case Field::Minute:
                // Rounds down to a row: minute 50 at an interval of 15 selects row 3, shown as 45,
                // while date_ keeps its 50.
                row = c.minute / minuteInterval_;
                break;
        }
        picker_->selectRow_inComponent_animated(row, i, false);
    }
}

// Starts from the fields of the current date and replaces the one that was turned, so the others
// stay, including the seconds, which no wheel shows.
void DatePicker::wheelTurned(int row, int component) {
    Civil c = toCivil(date_, timeZoneOffset_);
    switch (fields()[component]) {
        case Field::Year:
            c.year = kFirstYear + row;
            break;
        case Field::Month:
            c.month = row + 1;
            break;
        case Field::Day:
            c.day = row + 1;
            break;
        case Field::Hour:
            c.hour = row;
            break;
        case Field::Minute:
            c.minute = row * minuteInterval_;
            break;
    }
    double before = date_;
    // A day past the month's end falls back to its last day, and the wheel follows.
    date_ = clamped(fromCivil(c, timeZoneOffset_));
    // Needed even when the date did not change: a turn that was clamped back leaves the wheel on
    // the wrong row until this selects the right one. The action runs afterwards and finds the
    // wheels in place.
    showDate();
    if (date_ != before && valueChanged_) valueChanged_(*this);
}

// Nothing to place by hand: the picker follows the size through the autoresizing mask set in the
// constructor.
void DatePicker::layoutSubviews() {}

}  // namespace pf
