#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

// A date field: a button showing a date with its weekday ("2013-12-31 星期二") that opens a date
// wheel titled "日期" in a pop-over with a "确定" button. The field always holds a date in its
// wheel; an empty button means "no date". Pages read the date in the form they send, usually
// "yyyyMMdd". Main thread only.
class ZkDatePickerView : public pf::View {
public:
    // The button's text: the date, then the weekday in full.
    static constexpr const char* kShownFormat = "yyyy-MM-dd EEEE";
    static constexpr const char* kButtonImage = "trade/searchDateField";
    static constexpr const char* kPopoverTitle = "日期";
    static constexpr const char* kConfirmTitle = "确定";
    static constexpr double kButtonWidth = 210;
    static constexpr double kResizedButtonWidth = 180;
    static constexpr double kButtonHeight = 30;
    static constexpr double kWheelWidth = 300;
    static constexpr double kWheelHeight = 216;
    static constexpr double kPopoverHeight = 262;
    static constexpr double kSecondsPerDay = 86400;

    // Use the init operations.
    ZkDatePickerView(const pf::Rect& frame, double date);
    ~ZkDatePickerView() override;
    static std::shared_ptr<ZkDatePickerView> initWithFrame_date(const pf::Rect& frame,
                                                                double secondsSince1970);
    // Now less days × 86400 seconds: 30 is a month back, -1 tomorrow.
    static std::shared_ptr<ZkDatePickerView> initWithFrame_beforeToday(const pf::Rect& frame,
                                                                       int16_t days);
    // Today.
    static std::shared_ptr<ZkDatePickerView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkDatePickerView"; }

    // Also puts the button at (0, 0, 180, 30).
    void setFrame(const pf::Rect& frame) override;

    // The empty text empties the button (no date; the wheel keeps its date). Any other text is
    // a date written "yyyyMMdd", with or without hyphens ("2013-12-31"); true when the field
    // took it. A text that is no such date, or a year the wheel cannot show (1970 to 2099),
    // changes nothing and answers false.
    bool setDate(const std::string& text);
    // The wheel's date in the format: yyyy, MM, dd, HH, mm, ss and EEEE (the weekday's name);
    // other characters stand for themselves.
    std::string dateStringByFormat(const std::string& format) const;
    // The date the button shows, at the start of its day, in a format as dateStringByFormat
    // reads it; empty when it shows none. After a touch outside the pop-over the wheel may hold
    // another date than the one shown, and what a page sends should be what the user sees.
    std::string shownDateStringByFormat(const std::string& format) const;
    // Yes when the button shows no date.
    bool DatetimeIsNUll() const;

    // The button's action: opens the pop-over at the button's lower edge, the wheel on the
    // button's date (on the date it holds when the button shows none).
    void dateSelectBtnClick();
    // "确定": the wheel's date goes into the button and the pop-over closes.
    void sureButtonPress(pf::BarButtonItem* sender);
    // Closes the pop-over, leaving the button as it was.
    void clearButtonPress(pf::Object* sender);
    // A touch outside: the pop-over closes and is let go; the button keeps its text.
    void popoverControllerDidDismissPopover(pf::PopoverController& popover);

    const std::shared_ptr<pf::DatePicker>& datepicker() const { return datepicker_; }
    // None while closed.
    const std::shared_ptr<pf::PopoverController>& choicePopover() const { return choicePopover_; }
    const std::shared_ptr<pf::Button>& dateSelectBtn() const { return dateSelectBtn_; }
    // The date part of the button's text when the pop-over last opened, or empty.
    const std::string& recordInitDate() const { return recordInitDate_; }

    // A moment in a format as dateStringByFormat reads it (local time).
    static std::string formatDate(double secondsSince1970, const std::string& format);
    // The weekday names, Sunday first.
    static const char* weekdayName(int weekdayFromSunday);

private:
    class PopoverRole;

    // The date of a "yyyyMMdd" text (hyphens dropped) the wheel can show, or none.
    static std::optional<double> parseDay(const std::string& text);
    std::string buttonText() const;
    void closePopover(bool animated);

    std::shared_ptr<pf::DatePicker> datepicker_;
    std::shared_ptr<pf::PopoverController> choicePopover_;
    std::shared_ptr<pf::Button> dateSelectBtn_;
    std::string recordInitDate_;
    std::shared_ptr<PopoverRole> role_;
    // Held weakly by the button's and the bar button's actions, which may outlive the field.
    std::shared_ptr<ZkDatePickerView*> alive_;
};
