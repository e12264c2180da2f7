/*
 * Checks a date field made of a button showing the date with its weekday and a date wheel in a
 * pop-over. The field holds two dates that can differ: the one shown on the button and the one the
 * wheel stands on. Opening sets the wheel from the button, confirming copies the wheel to the
 * button, and closing in other ways leaves the button alone. The tests follow both through
 * presets, parsed texts, an emptied field and the release of the field while its pop-over is open.
 * A manual clock fixes today, so the expected texts are constants.
 */
#include "widgets/ZkDatePickerView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WidgetFixture.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/testing/ControlsDriver.h"

namespace {

// The manual clock starts on Monday 5 January 2026, in the morning.
constexpr const char* kToday = "2026-01-05 星期一";

// Helpers for placing a field, reading its button and working its pop-over. The shown date is
// taken from the button's title, which is what a user sees, and not from the wheel.
class ZkDatePickerViewTest : public zktest::WidgetFixture {
protected:
    std::shared_ptr<ZkDatePickerView> place(std::shared_ptr<ZkDatePickerView> field) {
        window->addSubview(field);
        driver.runUntilIdle();
        return field;
    }
    static std::string shown(const ZkDatePickerView& field) {
        return field.dateSelectBtn()->titleForState(pf::ControlStateNormal);
    }
    // Gives the start of that day. The parse result is dereferenced unchecked, so pass only texts
    // that are real dates.
    static double day(const char* yyyyMMdd) { return *pf::text::parseDate(yyyyMMdd, "yyyyMMdd"); }
    // The field must be in the window, or no pop-over opens. After the animation the layout is
    // forced, so that the bar's views have their places before a test taps one.
    void open(ZkDatePickerView& field) {
        driver.tap(field.dateSelectBtn());
        driver.advance(0.5);
        window->layoutIfNeeded();
    }
    // Call this only while the pop-over is open, because choicePopover is followed without a
    // check. A content controller of another kind gives null.
    std::shared_ptr<pf::BarButtonItem> confirmItem(ZkDatePickerView& field) {
        auto navigation = std::dynamic_pointer_cast<pf::NavigationController>(
            field.choicePopover()->contentViewController());
        if (!navigation) return nullptr;
        return navigation->topViewController()->navigationItem()->rightBarButtonItem();
    }
};

TEST_F(ZkDatePickerViewTest, PresetsShowTheirDateWithItsWeekday) {
    struct Case {
        // Counts back from today, so a negative number lies ahead: -1 on 5 January gives the 6th,
        // and 30 crosses the year to 6 December 2025.
        int16_t daysBefore;
        const char* text;
        const char* yyyyMMdd;
    };
    const Case cases[] = {
        {0, kToday, "20260105"},
        {30, "2025-12-06 星期六", "20251206"},
        {-1, "2026-01-06 星期二", "20260106"},
        {365, "2025-01-05 星期日", "20250105"},
    };
    for (const Case& c : cases) {
        auto field = ZkDatePickerView::initWithFrame_beforeToday({20, 20, 300, 40}, c.daysBefore);
        EXPECT_EQ(shown(*field), c.text) << c.daysBefore;
        EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), c.yyyyMMdd) << c.daysBefore;
        // The wheel keeps the time of day: it stands exactly 86400 seconds per day away from now,
        // not at midnight.
        EXPECT_DOUBLE_EQ(field->datepicker()->date(), pf::now() - c.daysBefore * 86400.0);
        EXPECT_FALSE(field->DatetimeIsNUll());
    }
    auto today = ZkDatePickerView::initWithFrame({0, 0, 300, 40});
    EXPECT_EQ(shown(*today), kToday);
    auto given = ZkDatePickerView::initWithFrame_date({0, 0, 300, 40}, day("20131231"));
    EXPECT_EQ(shown(*given), "2013-12-31 星期二");
}

TEST_F(ZkDatePickerViewTest, DatesReadInEveryFormTheyAreWritten) {
    auto field = place(ZkDatePickerView::initWithFrame({20, 20, 300, 40}));
    // Dashes may stand or be missing independently of each other: "2013-1231" is read as the same
    // eight digits as "20131231".
    for (const char* text : {"20131231", "2013-12-31", "2013-1231"}) {
        // The field goes to another date before each text; otherwise the date left by the previous
        // round would let a text that was ignored pass.
        ASSERT_TRUE(field->setDate("20200101"));
        EXPECT_TRUE(field->setDate(text)) << text;
        EXPECT_EQ(shown(*field), "2013-12-31 星期二") << text;
    }
    struct Format {
        const char* format;
        const char* text;
    };
    const Format formats[] = {
        {"yyyyMMdd", "20131231"},
        {"yyyy-MM-dd", "2013-12-31"},
        {"yyyy/MM/dd EEEE", "2013/12/31 星期二"},
        {"EEEE", "星期二"},
        {"yyyyMMddHHmmss", "20131231000000"},
    };
    // The zeros for hours, minutes and seconds show that a parsed date lies at midnight, unlike a
    // preset, which keeps the time of day.
    for (const Format& f : formats) EXPECT_EQ(field->dateStringByFormat(f.format), f.text);
    // Leap days and the ends of the wheel's years.
    const std::pair<const char*, const char*> edges[] = {
        {"20240229", "2024-02-29 星期四"},
        {"19700101", "1970-01-01 星期四"},
        {"20991231", "2099-12-31 星期四"},
    };
    // The years 1970 to 2099 are accepted in full; the next test tries the day on either side,
    // 19691231 and 21000101, and expects a refusal.
    for (const auto& [text, expected] : edges) {
        EXPECT_TRUE(field->setDate(text)) << text;
        EXPECT_EQ(shown(*field), expected);
    }
}

TEST_F(ZkDatePickerViewTest, ATextThatIsNoDateChangesNothing) {
    auto field = place(ZkDatePickerView::initWithFrame({20, 20, 300, 40}));
    ASSERT_TRUE(field->setDate("20131231"));
    // Kept to show that a refused text leaves the wheel alone as well as the button. Exact
    // comparison is right here, since the value must not be written at all.
    const double wheel = field->datepicker()->date();
    // The texts fail in different ways: days and months that do not exist, seven or nine digits,
    // other separators, stray white space, years off the wheel. Dashes alone are refused too,
    // although an empty text is accepted as "no date".
    for (const char* text :
         {"20130230", "20131301", "20131200", "2013123", "201312311", "2013.12.31", "abcdefgh", "-",
          "----", " 20131231", "20231231\n", "19691231", "21000101", "00000101"}) {
        EXPECT_FALSE(field->setDate(text)) << text;
        EXPECT_EQ(shown(*field), "2013-12-31 星期二") << text;
        EXPECT_EQ(field->datepicker()->date(), wheel) << text;
    }
}

TEST_F(ZkDatePickerViewTest, AnEmptyTextLeavesTheFieldWithoutADate) {
    auto field = place(ZkDatePickerView::initWithFrame({20, 20, 300, 40}));
    ASSERT_TRUE(field->setDate("20131231"));
    EXPECT_TRUE(field->setDate(""));
    EXPECT_EQ(shown(*field), "");
    EXPECT_TRUE(field->DatetimeIsNUll());
    // The wheel keeps its date: pages test for no date first.
    EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), "20131231");
    open(*field);
    ASSERT_TRUE(field->choicePopover());
    // Opening records the button's date, and there is none. The wheel has nothing to be set from,
    // so it stays on its last date, which is what confirming then shows.
    EXPECT_EQ(field->recordInitDate(), "");
    EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), "20131231");
    // Confirming gives the field its date again.
    confirmItem(*field)->sendAction();
    EXPECT_EQ(shown(*field), "2013-12-31 星期二");
    EXPECT_FALSE(field->DatetimeIsNUll());
}

TEST_F(ZkDatePickerViewTest, ThePopoverTakesTheWheelsDateOnlyWhenConfirmed) {
    auto field = place(ZkDatePickerView::initWithFrame({100, 100, 300, 40}));
    EXPECT_EQ(field->dateSelectBtn()->frame(), pf::Rect(0, 0, 210, 30));
    ASSERT_TRUE(field->setDate("20140310"));
    open(*field);
    auto popover = field->choicePopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isPopoverVisible());
    // The date the button had on opening is noted without its weekday, in the dashed form.
    EXPECT_EQ(field->recordInitDate(), "2014-03-10");
    EXPECT_EQ(popover->popoverContentSize(), (pf::Size{300, 262}));
    EXPECT_EQ(field->datepicker()->datePickerMode(), pf::DatePickerMode::Date);
    EXPECT_EQ(field->datepicker()->frame(), pf::Rect(0, 0, 300, 216));
    auto navigation =
        std::dynamic_pointer_cast<pf::NavigationController>(popover->contentViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->topViewController()->title(), "日期");
    auto confirm = confirmItem(*field);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "确定");
    EXPECT_EQ(confirm->style(), pf::BarButtonItemStyle::Done);
    EXPECT_FALSE(driver.findByText("日期").empty());

    // The wheel turned, then a touch outside: the button keeps its text, the wheel its date.
    field->datepicker()->setDate(day("20140320"));
    pf::touchOutsidePopover(driver);
    driver.advance(0.5);
    // The field lets go of its pop-over when it is dismissed, so a null here means closed, and the
    // next opening makes a fresh start.
    EXPECT_FALSE(field->choicePopover());
    EXPECT_FALSE(pf::PopoverController::visiblePopoverInWindow(*window));
    EXPECT_EQ(shown(*field), "2014-03-10 星期一");
    EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), "20140320");

    // Opening again starts from the button's date; confirming takes the turned wheel.
    open(*field);
    EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), "20140310");
    // Setting the wheel from code stands in for the user turning it; the button must not follow
    // before the confirmation.
    field->datepicker()->setDate(day("20140321"));
    // This taps the bar button's view on screen, so it also proves that the item is laid out and
    // wired; other tests send its action directly.
    driver.tap(confirmItem(*field)->view());
    driver.advance(0.5);
    EXPECT_EQ(shown(*field), "2014-03-21 星期五");
    EXPECT_FALSE(field->choicePopover());
    EXPECT_FALSE(pf::PopoverController::visiblePopoverInWindow(*window));

    // Closing from code leaves the button as it was.
    open(*field);
    field->datepicker()->setDate(day("20140401"));
    // Closes the pop-over without confirming: the wheel was turned to 1 April, and the button must
    // still show 21 March.
    field->clearButtonPress(nullptr);
    driver.advance(0.5);
    EXPECT_EQ(shown(*field), "2014-03-21 星期五");
    EXPECT_FALSE(pf::PopoverController::visiblePopoverInWindow(*window));
}

TEST_F(ZkDatePickerViewTest, TheShownDateIsReadApartFromTheWheels) {
    auto field = place(ZkDatePickerView::initWithFrame({100, 100, 300, 40}));
    EXPECT_EQ(field->shownDateStringByFormat("yyyyMMdd"), "20260105");
    ASSERT_TRUE(field->setDate("20140310"));
    EXPECT_EQ(field->shownDateStringByFormat("yyyy/MM/dd EEEE"), "2014/03/10 星期一");
    // The wheel turned and touched away: the wheel has moved, the shown date has not.
    open(*field);
    // The wheel is set to three in the afternoon, 15 * 3600 seconds after midnight, so a time of
    // day leaking into the shown date would be seen below.
    field->datepicker()->setDate(day("20140320") + 15 * 3600);
    pf::touchOutsidePopover(driver);
    driver.advance(0.5);
    EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), "20140320");
    EXPECT_EQ(field->shownDateStringByFormat("yyyyMMdd"), "20140310");
    // The shown date is a calendar day only, so its time fields read as zero whatever time the
    // wheel stands on.
    EXPECT_EQ(field->shownDateStringByFormat("yyyyMMddHHmmss"), "20140310000000");
    // Confirmed, the two agree again.
    open(*field);
    field->datepicker()->setDate(day("20140321"));
    confirmItem(*field)->sendAction();
    EXPECT_EQ(field->shownDateStringByFormat("yyyyMMdd"), "20140321");
    // No date shown, none read.
    ASSERT_TRUE(field->setDate(""));
    EXPECT_EQ(field->shownDateStringByFormat("yyyyMMdd"), "");
    // An emptied field gives an empty text for the shown date, while the wheel still answers with
    // its last one. Code that needs to know whether a date was chosen must not rely on the wheel.
    EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), "20140321");
}

TEST_F(ZkDatePickerViewTest, TheButtonNarrowsOnceThePageSetsTheFrame) {
    auto field = place(ZkDatePickerView::initWithFrame({0, 0, 300, 40}));
    EXPECT_EQ(field->dateSelectBtn()->frame(), pf::Rect(0, 0, 210, 30));
    // The same button gets 260 - 80 = 180 once a frame is set, where the initializer left it at
    // 300 - 90 = 210. Its height stays 30 in both cases.
    field->setFrame({40, 60, 260, 36});
    EXPECT_EQ(field->frame(), pf::Rect(40, 60, 260, 36));
    EXPECT_EQ(field->dateSelectBtn()->frame(), pf::Rect(0, 0, 180, 30));
    EXPECT_EQ(field->dateSelectBtn()->titleLabel()->font().pointSize(), 14);

    // A field not on screen opens nothing and keeps no pop-over.
    auto away = ZkDatePickerView::initWithFrame({0, 0, 300, 40});
    // Called directly, because the driver has no view on screen to tap. The date is still
    // recorded, although no pop-over comes of it.
    away->dateSelectBtnClick();
    EXPECT_FALSE(away->choicePopover());
    EXPECT_EQ(away->recordInitDate(), "2026-01-05");
    // Confirming without an open pop-over has to be harmless; the wheel still stands on today, so
    // the text does not change.
    away->sureButtonPress(nullptr);
    EXPECT_EQ(shown(*away), kToday);
}

TEST_F(ZkDatePickerViewTest, ReleasingTheFieldTakesAnOpenPopoverAway) {
    auto field = place(ZkDatePickerView::initWithFrame({100, 100, 300, 40}));
    open(*field);
    ASSERT_TRUE(pf::PopoverController::visiblePopoverInWindow(*window));
    // Kept on purpose, so that the button outlives the field and can be pressed after the field
    // has gone.
    auto button = field->dateSelectBtn();
    field->removeFromSuperview();
    // The window and this pointer both hold the field, so it is released only after the removal
    // above and this reset.
    field.reset();
    driver.runUntilIdle();
    EXPECT_FALSE(pf::PopoverController::visiblePopoverInWindow(*window));
    // Its button, if kept, opens nothing any more.
    button->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_FALSE(pf::PopoverController::visiblePopoverInWindow(*window));
}

}  // namespace
