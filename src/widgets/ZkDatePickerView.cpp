/*
 * Keeps a date in two places: the button's title, which the user sees, and the wheel, which may
 * hold another date. Opening the pop-over copies the title's date into the wheel, confirming
 * copies the wheel's date back into the title, and closing in another way leaves the title alone.
 * Text comes in through parseDay and goes out through formatDate, which supplies the weekday names
 * itself. The pop-over is built anew for each opening around the one lasting wheel, and its
 * callbacks reach the field through objects that can tell when the field is gone.
 */
#include "widgets/ZkDatePickerView.h"

#include <chrono>

#include "config/ZkConfigration.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace {

// Works in both directions: parseDay reads with it, and formatDate cuts its eight digits at
// offsets 0, 4 and 6, so another pattern would break the weekday.
constexpr const char* kDayPattern = "yyyyMMdd";
constexpr const char* kWeekdayToken = "EEEE";
// The date part of the shown text, "yyyy-MM-dd".
constexpr size_t kDateLength = 10;

}  // namespace

// Hears the pop-over being touched away; the field cannot be the pop-over's delegate itself,
// since both are objects of their own.
class ZkDatePickerView::PopoverRole : public pf::PopoverControllerDelegate {
public:
    explicit PopoverRole(ZkDatePickerView* owner) : owner(owner) {}
    void popoverControllerDidDismissPopover(pf::PopoverController& popover) override {
        if (owner) owner->popoverControllerDidDismissPopover(popover);
    }
    // A plain pointer, set to null by the field's destructor; the role is shared and could be held
    // longer than the field lives.
    ZkDatePickerView* owner;
};

ZkDatePickerView::ZkDatePickerView(const pf::Rect& frame, double date)
    : pf::View(frame),
      role_(std::make_shared<PopoverRole>(this)),
      alive_(std::make_shared<ZkDatePickerView*>(this)) {
    datepicker_ = pf::DatePicker::withFrame({0, 0, kWheelWidth, kWheelHeight});
    datepicker_->setDatePickerMode(pf::DatePickerMode::Date);
    datepicker_->setDate(date);

    dateSelectBtn_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    dateSelectBtn_->setFrame({0, 0, kButtonWidth, kButtonHeight});
    dateSelectBtn_->setBackgroundImage_forState(ZkConfigration::getImgFile(kButtonImage),
                                                pf::ControlStateNormal);
    // The title is read from the wheel, so the wheel must already exist and hold its date here.
    dateSelectBtn_->setTitle_forState(dateStringByFormat(kShownFormat), pf::ControlStateNormal);
    dateSelectBtn_->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    dateSelectBtn_->titleLabel()->setFont(pf::Font::systemFontOfSize(14));
    dateSelectBtn_->titleLabel()->setTextColor(ZkConfigration::uiColorFromString("#373737"));
    // The field holds the only lasting reference to this cell, so lock() fails once the field is
    // destroyed and a late tap does nothing. Capturing the bare pointer would leave it dangling.
    std::weak_ptr<ZkDatePickerView*> alive = alive_;
    dateSelectBtn_->addTarget_action_forControlEvents(
        alive,
        [alive](pf::Control&, const pf::TouchEvent*) {
            if (auto self = alive.lock()) (*self)->dateSelectBtnClick();
        },
        pf::ControlEventTouchUpInside);
    addSubview(dateSelectBtn_);
}

ZkDatePickerView::~ZkDatePickerView() {
    // Cut off before the pop-over is dismissed, so that no dismissal can be reported into a field
    // that is being destroyed.
    role_->owner = nullptr;
    if (choicePopover_) {
        choicePopover_->setDelegate({});
        if (choicePopover_->isPopoverVisible()) choicePopover_->dismissPopoverAnimated(false);
    }
}

std::shared_ptr<ZkDatePickerView> ZkDatePickerView::initWithFrame_date(const pf::Rect& frame,
                                                                       double secondsSince1970) {
    return std::make_shared<ZkDatePickerView>(frame, secondsSince1970);
}

std::shared_ptr<ZkDatePickerView> ZkDatePickerView::initWithFrame_beforeToday(const pf::Rect& frame,
                                                                              int16_t days) {
    // The product is a double, so no count of days overflows: 30 takes off 2592000 seconds. The
    // shift is in whole 24-hour steps from the present moment, not from midnight.
    return initWithFrame_date(frame, pf::now() - days * kSecondsPerDay);
}

std::shared_ptr<ZkDatePickerView> ZkDatePickerView::initWithFrame(const pf::Rect& frame) {
    return initWithFrame_beforeToday(frame, 0);
}

void ZkDatePickerView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    // The frame's own size plays no part. A field left as constructed has a button 210 wide, and
    // one given a new frame has 180.
    if (dateSelectBtn_) dateSelectBtn_->setFrame({0, 0, kResizedButtonWidth, kButtonHeight});
}

const char* ZkDatePickerView::weekdayName(int weekdayFromSunday) {
    static constexpr const char* kNames[] = {"星期日", "星期一", "星期二", "星期三",
                                             "星期四", "星期五", "星期六"};
    if (weekdayFromSunday < 0 || weekdayFromSunday > 6) return "";
    return kNames[weekdayFromSunday];
}

// Cuts the format at each weekday token and formats the pieces between them. For "yyyy-MM-dd EEEE"
// the first piece gives "2013-12-31 ", the name "星期二" is appended, and the empty rest after
// position 15 is skipped before the loop ends.
std::string ZkDatePickerView::formatDate(double secondsSince1970, const std::string& format) {
    std::string weekday;
    if (format.find(kWeekdayToken) != std::string::npos) {
        // The weekday is worked out from the formatter's own calendar day, so the two agree:
        // "20131231" splits into 2013, 12 and 31, which is a Tuesday, number 2 counted from
        // Sunday.
        const std::string day = pf::text::formatDate(secondsSince1970, kDayPattern);
        // Must come before the cutting, since substr and stoi throw on a text that is too short or
        // empty.
        if (day.size() != 8) return {};
        using namespace std::chrono;
        const year_month_day ymd{year{std::stoi(day.substr(0, 4))},
                                 month{static_cast<unsigned>(std::stoi(day.substr(4, 2)))},
                                 std::chrono::day{static_cast<unsigned>(std::stoi(day.substr(6)))}};
        if (!ymd.ok()) return {};
        weekday = weekdayName(static_cast<int>(std::chrono::weekday{sys_days{ymd}}.c_encoding()));
    }
    // The platform's formatter knows the numeric fields; the weekday goes in between.
    std::string out;
    size_t from = 0;
    while (true) {
        const size_t at = format.find(kWeekdayToken, from);
        const std::string piece = format.substr(from, at == std::string::npos ? at : at - from);
        if (!piece.empty()) {
            const std::string formatted = pf::text::formatDate(secondsSince1970, piece);
            // One piece that cannot be formatted empties the whole result, so a caller does not
            // get a weekday without its date.
            if (formatted.empty()) return {};
            out += formatted;
        }
        if (at == std::string::npos) break;
        out += weekday;
        from = at + std::char_traits<char>::length(kWeekdayToken);
    }
    return out;
}

std::string ZkDatePickerView::dateStringByFormat(const std::string& format) const {
    return formatDate(datepicker_->date(), format);
}

std::string ZkDatePickerView::buttonText() const {
    return dateSelectBtn_->titleForState(pf::ControlStateNormal);
}

std::string ZkDatePickerView::shownDateStringByFormat(const std::string& format) const {
    const std::string shown = buttonText();
    // An empty title ends here. Otherwise the first ten units are the date, and the weekday after
    // them is dropped.
    if (pf::text::utf16Length(shown) < kDateLength) return {};
    auto date = parseDay(pf::text::utf16Substring(shown, 0, kDateLength));
    return date ? formatDate(*date, format) : std::string();
}

bool ZkDatePickerView::DatetimeIsNUll() const {
    return buttonText().empty();
}

std::optional<double> ZkDatePickerView::parseDay(const std::string& text) {
    const std::string digits = pf::text::replaceAll(text, "-", "");
    auto date = pf::text::parseDate(digits, kDayPattern);
    if (!date) return std::nullopt;
    const int year = pf::text::intValue(digits.substr(0, 4));
    // Turns away well-formed dates outside the wheel's years, such as 2100-01-01, before a caller
    // can put them into the wheel.
    if (year < pf::DatePicker::kFirstYear || year > pf::DatePicker::kLastYear) return std::nullopt;
    return date;
}

bool ZkDatePickerView::setDate(const std::string& text) {
    if (text.empty()) {
        dateSelectBtn_->setTitle_forState("", pf::ControlStateNormal);
        return true;
    }
    auto date = parseDay(text);
    if (!date) return false;
    datepicker_->setDate(*date);
    // The title is made from the wheel and not from the given text, so "20131231" and "2013-12-31"
    // show the same title, weekday included.
    const std::string shown = dateStringByFormat(kShownFormat);
    if (pf::text::utf16Length(shown) >= kDateLength) {
        dateSelectBtn_->setTitle_forState(shown, pf::ControlStateNormal);
    }
    return true;
}

void ZkDatePickerView::dateSelectBtnClick() {
    const std::string shown = buttonText();
    recordInitDate_ = pf::text::utf16Length(shown) >= kDateLength
                          ? pf::text::utf16Substring(shown, 0, kDateLength)
                          : std::string();
    // With no date shown the wheel starts from the date it holds.
    if (auto date = parseDay(recordInitDate_)) datepicker_->setDate(*date);
    datepicker_->setDatePickerMode(pf::DatePickerMode::Date);

    // One pop-over at a time.
    closePopover(false);
    auto content = std::make_shared<pf::ViewController>();
    content->setTitle(kPopoverTitle);
    content->view()->setFrame({0, 0, kWheelWidth, kWheelHeight});
    std::weak_ptr<ZkDatePickerView*> alive = alive_;
    content->navigationItem()->setRightBarButtonItem(
        pf::BarButtonItem::withTitle_style_target_action(
            kConfirmTitle, pf::BarButtonItemStyle::Done, [alive](pf::BarButtonItem& sender) {
                if (auto self = alive.lock()) (*self)->sureButtonPress(&sender);
            }));
    // The wheel may still sit in the view of the previous pop-over, so it is taken out before it
    // joins the new one.
    datepicker_->removeFromSuperview();
    datepicker_->setFrame({0, 0, kWheelWidth, kWheelHeight});
    content->view()->addSubview(datepicker_);
    auto navigation = pf::NavigationController::initWithRootViewController(content);

    // Stored before it is presented, because the dismissal handler compares the reporting pop-over
    // with this member.
    choicePopover_ = pf::PopoverController::initWithContentViewController(navigation);
    choicePopover_->setDelegate(role_);
    choicePopover_->setPopoverContentSize({kWheelWidth, kPopoverHeight});
    choicePopover_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        {105, 30, 1, 1}, *this, pf::PopoverArrowDirectionAny, true);
    // Off screen nothing shows, and nothing is left open.
    if (!choicePopover_->isPopoverVisible()) closePopover(false);
}

void ZkDatePickerView::sureButtonPress(pf::BarButtonItem* /*sender*/) {
    const std::string shown = dateStringByFormat(kShownFormat);
    // When the date cannot be formatted, the title stays as it was and the pop-over stays open.
    if (pf::text::utf16Length(shown) < kDateLength) return;
    dateSelectBtn_->setTitle_forState(shown, pf::ControlStateNormal);
    closePopover(true);
}

void ZkDatePickerView::clearButtonPress(pf::Object* /*sender*/) {
    closePopover(true);
}

void ZkDatePickerView::popoverControllerDidDismissPopover(pf::PopoverController& popover) {
    // A report from a pop-over other than the current one must not let go of the current one.
    if (choicePopover_.get() != &popover) return;
    choicePopover_->setDelegate({});
    choicePopover_.reset();
}

void ZkDatePickerView::closePopover(bool animated) {
    if (!choicePopover_) return;
    // The member is emptied first, so the field already counts as closed while the dismissal runs,
    // and the local reference keeps the controller alive until it is done. The delegate is
    // detached so that this closing is not taken for a touch outside.
    auto popover = std::move(choicePopover_);
    popover->setDelegate({});
    if (popover->isPopoverVisible()) popover->dismissPopoverAnimated(animated);
}
