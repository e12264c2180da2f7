/*
 * Turns wheel pickers in a test window and checks which rows, selections and dates come out.
 * PickerTest feeds a plain PickerView from Source, which serves as data source and delegate at
 * once and records reported selections. DatePickerTest reaches the wheels inside a DatePicker
 * through picker(), so the same pickRow helper drives both. Both fixtures configure the picker,
 * add it to the window and lay it out before a test touches it.
 */
#include "platform/ui/PickerView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DatePicker.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::PickerView;

// The rows on the wheels that show the text.
size_t rowsShowing(pf::UiDriver& driver, const std::string& text) {
    size_t n = 0;
    // Other views may show the same text, so the class is compared; the bool adds 1 or 0.
    for (auto& v : driver.findByText(text)) n += v->className() == "PickerRowLabel";
    return n;
}

// Two components: the market and the stock's code, as the quote search page lists them.
class Source : public pf::PickerViewDataSource, public pf::PickerViewDelegate {
public:
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int pickerView_numberOfRowsInComponent(PickerView&, int component) override {
        return component == 0 ? static_cast<int>(markets.size()) : codes;
    }
    std::string pickerView_titleForRow_forComponent(PickerView&, int row, int component) override {
        return component == 0 ? markets[row] : std::to_string(600000 + row);
    }
    double pickerView_widthForComponent(PickerView&, int component) override {
        return component == 0 ? 120 : 0;
    }
    void pickerView_didSelectRow_inComponent(PickerView&, int row, int component) override {
        selections.push_back({row, component});
    }
    std::vector<std::string> markets{"上证", "深证", "创业板", "中小板"};
    int codes = 50;
    std::vector<std::pair<int, int>> selections;
};

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        picker->setDataSource(source);
        picker->setDelegate(source);
        window->addSubview(picker);
        window->layoutIfNeeded();
    }
    // Members are built in this order: the clock is in place before the window, and the driver
    // comes last because it takes the window by reference.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<PickerView> picker = PickerView::withFrame({100, 100, 400, 216});
    pf::UiDriver driver{*window};
};

TEST_F(PickerTest, ComponentsRowsAndWidthsComeFromTheSources) {
    EXPECT_EQ(picker->className(), "PickerView");
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 4);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 50);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->frameOfComponent(0).width(), 120);
    EXPECT_EQ(picker->rowSizeForComponent(1).height, PickerView::kDefaultRowHeight);
    EXPECT_EQ(rowsShowing(driver, "上证"), 1u);
    // Only the rows near the middle are made.
    EXPECT_EQ(rowsShowing(driver, "600040"), 0u);
}

TEST_F(PickerTest, PickingARowTellsTheDelegate) {
    struct Case {
        int row;
        int component;
    };
    // Cases run on one picker, each starting where the last stopped, and each row differs from the
    // current one so that a change is reported. Wheel 1 goes from 0 to 7, jumps to 40, steps back
    // to 39 and returns to 0.
    const Case cases[] = {{2, 0}, {1, 0}, {3, 0}, {7, 1}, {40, 1}, {39, 1}, {0, 1}};
    for (const auto& c : cases) {
        source->selections.clear();
        pf::pickRow(driver, *picker, c.row, c.component);
        EXPECT_EQ(picker->selectedRowInComponent(c.component), c.row);
        ASSERT_EQ(source->selections.size(), 1u) << c.row;
        EXPECT_EQ(source->selections[0], std::make_pair(c.row, c.component));
        // Rows far from the middle are not made, so finding this one shows that the wheel really
        // went there.
        ASSERT_TRUE(picker->viewForRow_forComponent(c.row, c.component));
    }
}

TEST_F(PickerTest, TapOnTheRowBelowSelectsIt) {
    auto below = picker->viewForRow_forComponent(1, 0);
    ASSERT_TRUE(below);
    // tapAt works in window coordinates, so the row's centre is converted first.
    driver.tapAt(below->convertPoint_toView(below->bounds().center(), nullptr));
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    EXPECT_EQ(source->selections, (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST_F(PickerTest, SelectingFromCodeAndReloadingDoNotTellTheDelegate) {
    picker->selectRow_inComponent_animated(30, 1, false);
    EXPECT_EQ(picker->selectedRowInComponent(1), 30);
    source->codes = 10;
    picker->reloadComponent(1);
    // Row 30 no longer exists among 10, so the selection falls back to the last row, 9.
    EXPECT_EQ(picker->selectedRowInComponent(1), 9);
    source->markets = {"港股"};
    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 1);
    EXPECT_EQ(rowsShowing(driver, "港股"), 1u);
    // Nothing was cleared on the way, so this covers the selection, the forced move to 9 and both
    // reloads.
    EXPECT_TRUE(source->selections.empty());
}

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed offset keeps the texts independent of the machine's zone: the instant below is
        // 04:30 UTC and reads 12:30.
        picker->setTimeZoneOffset(8 * 3600);
        picker->setDate(kNoonMay5);
        window->addSubview(picker);
        window->layoutIfNeeded();
    }
    // 2026-05-05 12:30 at UTC+8.
    static constexpr double kNoonMay5 = 1777955400;
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<pf::DatePicker> picker = pf::DatePicker::withFrame({0, 100, 500, 216});
    pf::UiDriver driver{*window};
};

TEST_F(DatePickerTest, ModesShowTheirWheels) {
    using F = pf::DatePicker::Field;
    struct Case {
        pf::DatePickerMode mode;
        std::vector<F> fields;
        std::string text;
    };
    const Case cases[] = {
        {pf::DatePickerMode::Date, {F::Year, F::Month, F::Day}, "2026-05-05"},
        {pf::DatePickerMode::Time, {F::Hour, F::Minute}, "12:30"},
        {pf::DatePickerMode::DateAndTime,
         {F::Year, F::Month, F::Day, F::Hour, F::Minute},
         "2026-05-05 12:30"},
    };
    for (const auto& c : cases) {
        // The date is set once in SetUp; changing the mode changes which parts of it are shown.
        picker->setDatePickerMode(c.mode);
        EXPECT_EQ(picker->fields(), c.fields);
        EXPECT_EQ(picker->picker()->numberOfComponents(), static_cast<int>(c.fields.size()));
        EXPECT_EQ(picker->accessibleTexts(), std::vector<std::string>{c.text});
    }
}

TEST_F(DatePickerTest, TurningAWheelChangesTheDateAndRunsTheAction) {
    picker->setDatePickerMode(pf::DatePickerMode::Date);
    std::vector<double> changes;
    picker->setValueChangedAction([&](pf::DatePicker& p) { changes.push_back(p.date()); });
    struct Case {
        int component;
        int row;
        std::string text;
    };
    // Rows count from zero: day row 30 is the 31st, month row 5 is June, and the year wheel starts
    // at 1970. Changes accumulate, so the third case keeps 30 June.
    const Case cases[] = {
        {2, 30, "2026-05-31"},
        {1, 5, "2026-06-30"},  // no 31 June: the last day
        {0, 2024 - 1970, "2024-06-30"},
    };
    for (const auto& c : cases) {
        pf::pickRow(driver, *picker->picker(), c.row, c.component);
        EXPECT_EQ(picker->accessibleTexts(), std::vector<std::string>{c.text});
    }
    // One call per turn, even where the month turn also moved the day from 31 to 30.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(DatePickerTest, DateStaysWithinTheLimits) {
    picker->setMinimumDate(kNoonMay5);
    picker->setDate_animated(kNoonMay5 - 86400, true);
    EXPECT_EQ(picker->date(), kNoonMay5);
    picker->setMaximumDate(kNoonMay5 + 3600);
    // A day ahead passes the maximum, set one hour after the start, and is held there.
    picker->setDate(kNoonMay5 + 86400);
    EXPECT_EQ(picker->date(), kNoonMay5 + 3600);
}

}  // namespace
