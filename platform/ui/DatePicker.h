#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace pf {

class PickerView;

enum class DatePickerMode { Time, Date, DateAndTime };

// A picker of a moment, as wheels for the year, month and day, the hour and minute, or both. The
// date is in seconds since 1970; the wheels show it in a fixed offset from UTC (the machine's own
// offset unless told), so that tests and the servers' calendar agree. Main thread only.
class DatePicker : public View {
public:
    DatePicker();
    explicit DatePicker(const Rect& frame);
    static std::shared_ptr<DatePicker> withFrame(const Rect& frame) {
        return std::make_shared<DatePicker>(frame);
    }
    ~DatePicker() override;

    std::string className() const override { return "DatePicker"; }
    std::vector<std::string> accessibleTexts() const override;

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);

    double date() const { return date_; }
    void setDate(double secondsSince1970) { setDate_animated(secondsSince1970, false); }
    // Kept within the minimum and maximum; the value-changed action is not run from code.
    void setDate_animated(double secondsSince1970, bool animated);
    std::optional<double> minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<double> date);
    std::optional<double> maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<double> date);
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int minutes);

    int timeZoneOffset() const { return timeZoneOffset_; }
    void setTimeZoneOffset(int secondsEastOfUtc);

    // Run when the user turns a wheel to a new date.
    using ValueChanged = std::function<void(DatePicker&)>;
    void setValueChangedAction(ValueChanged action) { valueChanged_ = std::move(action); }

    // The wheels, for the driver: their order follows the mode (year, month, day, hour, minute).
    const std::shared_ptr<PickerView>& picker() const { return picker_; }
    enum class Field { Year, Month, Day, Hour, Minute };
    std::vector<Field> fields() const;

    void layoutSubviews() override;
    void willMoveToSuperview(View* newSuperview) override;

    static constexpr int kFirstYear = 1970;
    static constexpr int kLastYear = 2099;

    // For the wheels: what they show and the user's choice.
    int rowsOfField(Field field) const;
    std::string titleOfRow(Field field, int row) const;
    void wheelTurned(int row, int component);

private:
    struct Wheels;

    void showDate();
    double clamped(double date) const;

    std::shared_ptr<PickerView> picker_;
    std::shared_ptr<Wheels> wheels_;
    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    double date_ = 0;
    std::optional<double> minimumDate_;
    std::optional<double> maximumDate_;
    int minuteInterval_ = 1;
    int timeZoneOffset_ = 0;
    ValueChanged valueChanged_;
};

}  // namespace pf
