#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/ZkDatePickerView.h"

// The owner of a date bar: told the chosen range, both days as "yyyyMMdd".
class ZkTradeQueryDateDelegate {
public:
    virtual ~ZkTradeQueryDateDelegate() = default;
    virtual void onQueryButtonClick_endDate(const std::string& begin, const std::string& end) = 0;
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

    // A field that shows no date (emptied by code): nothing is sent.
    static constexpr int32_t kNoDate = -4;

    // 0 for a range that passes, -1 for an end before the begin, -2 for more than 30 days,
    // kNoDate when a field shows no date. The days are those the fields show.
    int32_t _checkDate() const;
    // The message of a code; empty for 0.
    static std::string _getAlertInfo(int32_t code);
    void _searchBtnClick();

    const std::shared_ptr<ZkDatePickerView>& startDateView() const { return _startDateView; }
    const std::shared_ptr<ZkDatePickerView>& endDateView() const { return _endDateView; }
    const std::shared_ptr<pf::Button>& searchBtn() const { return _searchBtn; }

private:
    std::shared_ptr<pf::Label> _generateLabel(const pf::Rect& frame, const std::string& text);

    std::weak_ptr<ZkTradeQueryDateDelegate> _delegate;
    std::shared_ptr<ZkDatePickerView> _startDateView;
    std::shared_ptr<ZkDatePickerView> _endDateView;
    std::shared_ptr<pf::Button> _searchBtn;
};
