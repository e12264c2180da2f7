#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"

// The owner of a date bar: told the chosen range, both days as "yyyyMMdd".
class ZkTradeQueryDateDelegate {
public:
    virtual ~ZkTradeQueryDateDelegate() = default;
    virtual void onQueryButtonClick_endDate(const std::string& begin, const std::string& end) = 0;
};

// One date of the bar: a button showing its day, which opens a date picker in a pop-over; it
// always holds a date, in seconds since 1970 on the installed clock's scale. Main thread only.
class ZkTradeQueryDateField : public pf::View {
public:
    ZkTradeQueryDateField(const pf::Rect& frame, double date);
    // Preset to now less `daysBefore` days.
    static std::shared_ptr<ZkTradeQueryDateField> initWithFrame_beforeToday(const pf::Rect& frame,
                                                                            int16_t daysBefore);
    std::string className() const override { return "ZkTradeQueryDateField"; }

    double date() const { return date_; }
    void setDate(double secondsSince1970);
    // The held date in the device's time zone, formatted by the pattern ("yyyyMMdd").
    std::string dateStringByFormat(const std::string& pattern) const;
    const std::shared_ptr<pf::Button>& button() const { return button_; }
    // Opens the picker at the held date; the user's turns of its wheels become the date.
    void showPicker();
    const std::shared_ptr<pf::DatePicker>& picker() const { return picker_; }
    const std::shared_ptr<pf::PopoverController>& popover() const { return popover_; }

private:
    double date_ = 0;
    std::shared_ptr<pf::Button> button_;
    std::shared_ptr<pf::DatePicker> picker_;
    std::shared_ptr<pf::PopoverController> popover_;
};

// The strip above a history query table in which the user picks a begin and an end date and
// presses the query button. A range that passes the check goes to the delegate (not retained);
// one that does not shows its message and goes nowhere. Main thread only.
class ZkTradeQueryDateWidgets : public ZkViewPage {
public:
    static constexpr double kMaxSpan = 2592000;  // 30 days
    static constexpr const char* kPattern = "yyyyMMdd";
    static constexpr const char* kEndBeforeBegin = "终止日期不能早于起始日期!";
    static constexpr const char* kSpanTooLong = "查询间隔不超过30天!";
    static constexpr const char* kBeforeOpening = "查询时间早于股票开市时间,请重新输入!";
    static constexpr const char* kUnknown = "未知错误，请重新输入!";

    explicit ZkTradeQueryDateWidgets(const pf::Rect& frame) : ZkViewPage(frame) {}
    static std::shared_ptr<ZkTradeQueryDateWidgets> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkTradeQueryDateWidgets"; }

    std::weak_ptr<ZkTradeQueryDateDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkTradeQueryDateDelegate> d) { _delegate = std::move(d); }
    // Room for a table inside the bar's frame, below its controls.
    pf::Rect tableRect() const;

    // 0 for a range that passes, -1 for an end before the begin, -2 for more than 30 days.
    int32_t _checkDate() const;
    // The message of a code; empty for 0.
    static std::string _getAlertInfo(int32_t code);
    void _searchBtnClick();

    const std::shared_ptr<ZkTradeQueryDateField>& startDateView() const { return _startDateView; }
    const std::shared_ptr<ZkTradeQueryDateField>& endDateView() const { return _endDateView; }
    const std::shared_ptr<pf::Button>& searchBtn() const { return _searchBtn; }

private:
    std::shared_ptr<pf::Label> _generateLabel(const pf::Rect& frame, const std::string& text);

    std::weak_ptr<ZkTradeQueryDateDelegate> _delegate;
    std::shared_ptr<ZkTradeQueryDateField> _startDateView;
    std::shared_ptr<ZkTradeQueryDateField> _endDateView;
    std::shared_ptr<pf::Button> _searchBtn;
};
