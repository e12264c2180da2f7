// The query date bar: its controls' places, the first range (a week ago to today), the range
// check with its messages, and the owner told both days as "yyyyMMdd" only for a range that
// passes.
#include "trade/frame/ZkTradeQueryDateWidgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

// Stands in for the bar's owner. It stores each pair of days it is told, so a test can check both
// how often the bar reported and what it sent.
class Owner : public ZkTradeQueryDateDelegate {
public:
    void onQueryButtonClick_endDate(const std::string& begin, const std::string& end) override {
        ranges.emplace_back(begin, end);
    }
    std::vector<std::pair<std::string, std::string>> ranges;
};

// The text must be a valid day, because the parse result is dereferenced unchecked. The result
// counts in seconds, which is why callers add times of day such as 15 * 3600.
double day(const char* text) {
    return *pf::text::parseDate(text, "yyyyMMdd");
}

class ZkTradeQueryDateWidgetsTest : public testing::Test {
protected:
    void SetUp() override {
        // The clock must stand at the afternoon of 15 March 2024 before the bar is made. The first
        // range is reckoned from it, and 15 less 7 days gives the 20240308 the tests expect.
        clock->set(day("20240315") + 15 * 3600);
        bar = ZkTradeQueryDateWidgets::initWithFrame({0, 0, 704, 40});
        bar->setDelegate(owner);
        window->addSubview(bar);
        window->makeKeyAndVisible();
        driver.runUntilIdle();
    }
    void TearDown() override {
        // Alerts and the application object are shared by the whole process, so what one test
        // leaves behind would show up in the next.
        pf::AlertView::discardAllForTesting();
        pf::Application::shared().resetForTesting();
    }

    // Reads the title on the field's button, which is what the user sees. The day on the wheel can
    // differ from it until it is confirmed.
    static std::string shown(const ZkDatePickerView& field) {
        return field.dateSelectBtn()->titleForState(pf::ControlStateNormal);
    }
    // Gives nullptr while the field's popover is closed, or when its content is not a navigation
    // controller, so callers open the popover first and assert on the result.
    std::shared_ptr<pf::BarButtonItem> confirmItem(const ZkDatePickerView& field) {
        if (!field.choicePopover()) return nullptr;
        auto navigation = std::dynamic_pointer_cast<pf::NavigationController>(
            field.choicePopover()->contentViewController());
        if (!navigation) return nullptr;
        return navigation->topViewController()->navigationItem()->rightBarButtonItem();
    }

    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    // Keeps to the window declared above it. Members are built in the order of their declaration,
    // so the window has to stay first.
    pf::UiDriver driver{*window};
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<ZkTradeQueryDateWidgets> bar;
};

TEST_F(ZkTradeQueryDateWidgetsTest, TheControlsStandInOneRowAndTheFirstRangeIsTheLastWeek) {
    EXPECT_EQ(bar->startDateView()->frame(), (pf::Rect{90, 5, 180, 30}));
    EXPECT_EQ(bar->endDateView()->frame(), (pf::Rect{380, 5, 180, 30}));
    EXPECT_EQ(bar->searchBtn()->frame().x(), 610);
    EXPECT_EQ(bar->searchBtn()->frame().y(), 8);
    // The numbers fit a margin of 10 around a table that starts at 55: 704 - 2 * 10 = 684 wide and
    // 40 - 55 - 10 = -25 high. A frame only as high as the row of controls therefore gives a
    // negative height, not zero.
    EXPECT_EQ(bar->tableRect(), (pf::Rect{10, 55, 684, -25}));
    // Both are the common date field, showing each day with its weekday.
    EXPECT_EQ(shown(*bar->startDateView()), "2024-03-08 星期五");
    EXPECT_EQ(shown(*bar->endDateView()), "2024-03-15 星期五");
    bar->_searchBtnClick();
    ASSERT_EQ(owner->ranges.size(), 1u);
    EXPECT_EQ(owner->ranges[0], (std::pair<std::string, std::string>{"20240308", "20240315"}));
}

TEST_F(ZkTradeQueryDateWidgetsTest, ARangeIsCheckedByItsDaysAndOnlyAPassingOneReachesTheOwner) {
    struct Case {
        const char* begin;
        const char* end;
        int32_t code;
    };
    const Case cases[] = {
        {"20240301", "20240301", 0},   // the same day
        {"20240302", "20240301", -1},  // end before begin
        {"20240301", "20240331", 0},   // exactly 30 days
        {"20240301", "20240401", -2},  // 31 days
    };
    // All cases run on the same bar, so each one has to set both days anew and clear what the
    // owner heard before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + "-" + c.end);
        owner->ranges.clear();
        ASSERT_TRUE(bar->startDateView()->setDate(c.begin));
        ASSERT_TRUE(bar->endDateView()->setDate(c.end));
        // Times of day on the wheels play no part.
        bar->startDateView()->datepicker()->setDate(day(c.begin) + 23 * 3600);
        // The begin wheel stands at 23:00 and the end wheel at 00:01, so raw times would mislead.
        // On the same day the end would come before the begin, and from 1 March to 1 April only 30
        // days, 1 hour and 1 minute would lie between them, which cut to whole days would pass.
        bar->endDateView()->datepicker()->setDate(day(c.end) + 60);
        EXPECT_EQ(bar->_checkDate(), c.code);
        bar->_searchBtnClick();
        EXPECT_EQ(owner->ranges.size(), c.code == 0 ? 1u : 0u);
        if (c.code == 0) {
            EXPECT_EQ(owner->ranges[0].first, c.begin);
            EXPECT_EQ(owner->ranges[0].second, c.end);
        } else {
            // The message can be read only once the alert has come up, so the pending work runs
            // first.
            driver.runUntilIdle();
            EXPECT_EQ(pf::alertMessage(driver), ZkTradeQueryDateWidgets::_getAlertInfo(c.code));
            // Without this the next failing case could read the message of this one.
            pf::AlertView::discardAllForTesting();
        }
    }
    EXPECT_EQ(ZkTradeQueryDateWidgets::_getAlertInfo(-1), "终止日期不能早于起始日期!");
    EXPECT_EQ(ZkTradeQueryDateWidgets::_getAlertInfo(-2), "查询间隔不超过30天!");
    EXPECT_EQ(ZkTradeQueryDateWidgets::_getAlertInfo(0), "");
}

TEST_F(ZkTradeQueryDateWidgetsTest, ADayPickedOnTheWheelAndConfirmedIsTheOneSent) {
    auto field = bar->startDateView();
    driver.tap(field->dateSelectBtn());
    // Gives the popover's opening time to finish. The layout after it puts the wheel in place
    // before a row is picked.
    driver.advance(0.5);
    window->layoutIfNeeded();
    ASSERT_TRUE(field->choicePopover());
    EXPECT_TRUE(field->choicePopover()->isPopoverVisible());
    EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), "20240308");
    // The user turns the day wheel to the 12th (its rows count the days from the 1st).
    pf::pickRow(driver, *field->datepicker()->picker(), 11, 2);
    // Row 11 counted from 0 is the 12th. The field's date string follows the wheel at once, while
    // the button's title waits for the confirmation.
    EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), "20240312");
    EXPECT_EQ(shown(*field), "2024-03-08 星期五") << "not before it is confirmed";
    auto confirm = confirmItem(*field);
    ASSERT_TRUE(confirm);
    driver.tap(confirm->view());
    driver.advance(0.5);
    EXPECT_FALSE(field->choicePopover());
    EXPECT_EQ(shown(*field), "2024-03-12 星期二");
    driver.tap(bar->searchBtn());
    ASSERT_EQ(owner->ranges.size(), 1u);
    // Only the begin day was changed, so the end is still today's 20240315.
    EXPECT_EQ(owner->ranges[0], (std::pair<std::string, std::string>{"20240312", "20240315"}));
}

TEST_F(ZkTradeQueryDateWidgetsTest, TheDaysSentAreTheDaysShown) {
    // A wheel turned and then touched away leaves the field showing its former day.
    auto field = bar->startDateView();
    driver.tap(field->dateSelectBtn());
    driver.advance(0.5);
    window->layoutIfNeeded();
    pf::pickRow(driver, *field->datepicker()->picker(), 0, 2);
    // Shows that the wheel really moved to the 1st. Otherwise the unchanged title further down
    // would prove nothing.
    EXPECT_EQ(field->dateStringByFormat("yyyyMMdd"), "20240301");
    // Closes the popover without its confirm button, so the picked day must not be taken over.
    pf::touchOutsidePopover(driver);
    driver.advance(0.5);
    ASSERT_FALSE(field->choicePopover());
    EXPECT_EQ(shown(*field), "2024-03-08 星期五");
    driver.tap(bar->searchBtn());
    ASSERT_EQ(owner->ranges.size(), 1u);
    // The wheel was last turned to 20240301, yet the query carries 20240308, the day on the
    // button.
    EXPECT_EQ(owner->ranges[0], (std::pair<std::string, std::string>{"20240308", "20240315"}));

    // A field that shows no day sends nothing, whatever its wheel holds.
    owner->ranges.clear();
    ASSERT_TRUE(bar->endDateView()->setDate(""));
    // A missing day has a code of its own, apart from -1 and -2, and the search button answers it
    // with the general message instead of a range message.
    EXPECT_EQ(bar->_checkDate(), ZkTradeQueryDateWidgets::kNoDate);
    driver.tap(bar->searchBtn());
    driver.runUntilIdle();
    EXPECT_TRUE(owner->ranges.empty());
    EXPECT_EQ(pf::alertMessage(driver), ZkTradeQueryDateWidgets::kUnknown);
}

}  // namespace
