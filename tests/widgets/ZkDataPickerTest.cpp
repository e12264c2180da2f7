/*
 * Checks a picker that shows columns of choices as wheels in a pop-over and hands the chosen rows
 * to its delegate. Rows are gathered into groups, each group becomes one wheel, and the widest
 * captions decide the widths of wheels and pop-over. The tests turn wheels through the driver,
 * press the done button and compare the rows the delegate receives. They also cover focusing rows
 * by value, looking rows up by keys, and saving and loading columns under parameter names. Rows
 * are matched by value, not by caption.
 */
#include "widgets/ZkDataPicker.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "widgets/WidgetFixture.h"

namespace {

using Items = ZkDataPicker::Items;

std::shared_ptr<ZkChoiceItem> row(const std::string& caption, const std::string& value) {
    return ZkChoiceItem::initWithCaption_value(caption, value);
}

// The caption carries a prefix that the value lacks, so a test that got one in place of the other
// would fail.
std::shared_ptr<ZkChoiceGroup> column(const std::vector<std::string>& values) {
    auto group = ZkChoiceGroup::init();
    for (const auto& value : values) group->addItem(row("行" + value, value));
    return group;
}

// Values of the rows, for comparing lists.
std::vector<std::string> values(const Items& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->value());
    return out;
}

// Plays the picker's owner and can be switched during a test: it can refuse the row report, swap a
// column in the middle of the report, or offer a saved choice. The raw pointers it records are
// only compared, never followed.
class RecordingPickerDelegate : public ZkDataPickerDelegate {
public:
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override {
        chosen.push_back(items);
        lastPicker = &picker;
    }
    // The picker is expected to ask this before it reports a row, so turning the flag off must
    // silence the report even though the method exists.
    bool respondsToSelectRow() const override { return offersSelectRow; }
    void selectRow_dataPicker_didSelectWithItems(int row, ZkDataPicker& picker,
                                                 ZkChoiceGroup& first) override {
        firstWheelRows.push_back(row);
        firstColumns.push_back(&first);
        // The second column is replaced while the picker is still reporting the first wheel, so
        // the picker must bear a change to its columns during its own callback.
        if (replacement) picker.replaceGroupWithComponent_choiceGroup(1, replacement);
    }
    ZkStockTableConfig::Items focusItemsForDataPicker(ZkDataPicker&) override { return saved; }

    std::vector<Items> chosen;
    ZkDataPicker* lastPicker = nullptr;
    bool offersSelectRow = true;
    std::vector<int> firstWheelRows;
    std::vector<ZkChoiceGroup*> firstColumns;
    std::shared_ptr<ZkChoiceGroup> replacement;
    ZkStockTableConfig::Items saved;
};

class ZkDataPickerTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        anchor->setFrame({400, 300, 120, 30});
        window->addSubview(anchor);
        picker->setDelegate(delegate);
        driver.runUntilIdle();
    }
    void show() {
        // The target is a one-point square at the right edge, halfway down: the anchor is 30 high,
        // so y is 15. The half second lets the pop-over finish appearing.
        picker->popFromView_inView({anchor->bounds().size.width, 15, 1, 1}, *anchor);
        driver.advance(0.5);
    }
    bool showing() const { return picker->popoverCtl()->isPopoverVisible(); }
    int selected(int component) const {
        return picker->pickerView()->selectedRowInComponent(component);
    }

    std::shared_ptr<pf::View> anchor = std::make_shared<pf::View>();
    std::shared_ptr<ZkDataPicker> picker = ZkDataPicker::init();
    std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();
};

TEST_F(ZkDataPickerTest, RowsAndColumnsKeepTheirCaptionsAndWidths) {
    auto plain = row("A", "1");
    EXPECT_EQ(plain->miniCaption(), "A");
    // An empty short caption is treated like a missing one, so the caption takes its place.
    EXPECT_EQ(ZkChoiceItem::initWithCaption_miniCaption_value("A", "", "1")->miniCaption(), "A");

    auto group = ZkChoiceGroup::init();
    EXPECT_EQ(group->maxCaptionLength(), 0);
    // A null row is refused with false and leaves the group empty.
    EXPECT_FALSE(group->addItem(nullptr));
    EXPECT_TRUE(group->itemArray().empty());
    const pf::Font font = pf::Font::systemFontOfSize(22);
    EXPECT_TRUE(group->addItem(row("深圳证券交易所", "2")));
    // The expected width is measured here with the 22-point system font and narrowed to float,
    // because the group keeps its width as a float.
    const float wide =
        static_cast<float>(pf::textmetrics::sizeWithFont("深圳证券交易所", font).width);
    EXPECT_FLOAT_EQ(group->maxCaptionLength(), wide);
    EXPECT_TRUE(group->addItem(row("沪", "1")));  // narrower: the width stays
    EXPECT_FLOAT_EQ(group->maxCaptionLength(), wide);
    EXPECT_EQ(values(group->itemArray()), (std::vector<std::string>{"2", "1"}));
    // Each row is stored as a dictionary from its value to the caption and short caption joined by
    // "-". These rows have no short caption of their own, so the caption appears twice.
    EXPECT_EQ(group->groupToArray(),
              (pf::Value::Array{pf::Value::Dictionary{{"2", "深圳证券交易所-深圳证券交易所"}},
                                pf::Value::Dictionary{{"1", "沪-沪"}}}));
}

// A wheel needs its caption width plus 16, and the wheels together get the pop-over's width less
// 40. The pop-over stays between 260 and 1000, so the wheels share between 220 and 960 points.
TEST_F(ZkDataPickerTest, ColumnWidthsAndThePopoverFollowTheCaptions) {
    struct Case {
        std::vector<float> captions;
        // For captions of 250 and 250 the wheels need 266 + 266 = 532, and 532 + 40 gives 572. For
        // 300, 300 and 400 the need is 316 + 316 + 416 = 1048, above 960, so the pop-over stops at
        // 1000.
        double popover;
        // Spare room is shared in whole points: 80 and 60 need 96 + 76 = 172, the 48 left of 220
        // adds 24 to each, giving 120 and 100. With 81.5 the spare 46.5 adds 23 to each, and the
        // half point is dropped. When the need passes 960 the wheels are made equal and the last
        // takes the remainder: 960 / 7 gives 137 six times, then 960 - 822 = 138.
        std::vector<double> widths;
    } cases[] = {
        {{}, 260, {}},
        {{150}, 260, {220}},
        {{80, 60}, 260, {120, 100}},
        {{81.5f, 60}, 260, {120.5, 99}},
        {{204}, 260, {220}},  // exactly 220 with the margins
        {{250, 250}, 572, {266, 266}},
        {{944}, 1000, {960}},  // exactly 960
        {{300, 300, 400}, 1000, {320, 320, 320}},
        {{200, 200, 200, 200, 200, 200, 200}, 1000, {137, 137, 137, 137, 137, 137, 138}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.size());
        // One picker runs through the whole table, so the columns and the total width of the
        // previous case have to go first.
        picker->clearComponent();
        for (float caption : c.captions) {
            auto group = column({"1"});
            // This overrides the width measured from the row's caption. It comes before addGroup,
            // so the picker meets the column with the width of the case.
            group->setMaxCaptionLength(caption);
            picker->addGroup(group);
        }
        std::vector<double> widths;
        for (size_t i = 0; i < c.captions.size(); ++i) {
            widths.push_back(
                picker->pickerView_widthForComponent(*picker->pickerView(), static_cast<int>(i)));
        }
        EXPECT_EQ(widths, c.widths);
        show();
        ASSERT_TRUE(showing());
        // The height does not depend on the columns: 168 for the wheels plus 40 for the done
        // button below them.
        EXPECT_EQ(picker->popoverCtl()->popoverContentSize(), (pf::Size{c.popover, 208}));
        EXPECT_EQ(picker->viewController()->view()->frame().size, (pf::Size{c.popover, 208}));
        EXPECT_EQ(picker->pickerView()->frame(), (pf::Rect{0, 0, c.popover, 168}));
        EXPECT_EQ(driver.theByTag(ZkDataPicker::kDoneButtonTag)->frame(),
                  (pf::Rect{0, 168, c.popover, 40}));
        EXPECT_EQ(picker->viewController()->title(), "请选择");
        // Closed without animation, so that the next case can show the pop-over again at once.
        picker->popoverCtl()->dismissPopoverAnimated(false);
    }
    auto& wheel = *picker->pickerView();
    // The last case left seven columns, numbered 0 to 6, so 7 is the first index outside. Queries
    // about a missing column answer 0 or an empty title.
    EXPECT_EQ(picker->pickerView_widthForComponent(wheel, 7), 0);
    EXPECT_EQ(picker->pickerView_rowHeightForComponent(wheel, 0), 40);
    EXPECT_EQ(picker->pickerView_numberOfRowsInComponent(wheel, 9), 0);
    EXPECT_EQ(picker->pickerView_titleForRow_forComponent(wheel, 0, 9), "");
    EXPECT_EQ(picker->pickerView_titleForRow_forComponent(wheel, 0, 0), "行1");
}

TEST_F(ZkDataPickerTest, FocusMovesMatchedWheelsAndReturnsThePickersOwnRows) {
    picker->addGroup(column({"1", "2", "3"}));
    picker->addGroup(column({"a", "b"}));
    show();
    // Both wheels start away from row 0, so a focus that moves nothing can be told from one that
    // goes to the first row.
    picker->pickerView()->selectRow_inComponent_animated(2, 0, false);
    picker->pickerView()->selectRow_inComponent_animated(1, 1, false);

    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> focus;
        std::vector<std::string> result;
        // The cases share one picker and build on each other, so their order matters. After {"2"}
        // the wheels stand at 1 and 1, "no match" leaves them there, and {"3", "a"} moves them to
        // 2 and 0.
        int wheel0, wheel1;
    } cases[] = {
        {"empty: first rows, nothing moves", {}, {"1", "a"}, 2, 1},
        {"longer than the columns", {"1", "a", "x"}, {"1", "a"}, 2, 1},
        {"one row for two columns", {"2"}, {"2"}, 1, 1},
        {"no match", {"9"}, {}, 1, 1},
        {"both", {"3", "a"}, {"3", "a"}, 2, 0},
        {"second only", {"9", "b"}, {"b"}, 2, 1},
        {"no row given", {std::nullopt, "a"}, {"a"}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Items focus;
        // A missing value becomes a null entry in the list. The picker must skip it and still
        // match the entry for the next column.
        for (const auto& value : c.focus) focus.push_back(value ? row("given", *value) : nullptr);
        // An empty list, or one longer than the columns, returns the first row of each column and
        // moves nothing. Otherwise entry i is looked for in column i, and columns without a match
        // are left out of the result.
        const Items result = picker->setFocusWithItemArray(focus);
        driver.advance(0.5);
        EXPECT_EQ(values(result), c.result);
        // The rows passed in are all captioned "given", so another caption shows that the result
        // holds the picker's own rows and not the arguments.
        for (const auto& item : result) EXPECT_NE(item->caption(), "given");
        EXPECT_EQ(selected(0), c.wheel0);
        EXPECT_EQ(selected(1), c.wheel1);
    }
    EXPECT_EQ(values(picker->setFocusWithItemArray(ZkStockTableConfig::Items{})),
              (std::vector<std::string>{"1", "a"}));

    // The lookup is stricter than focusing: the number of keys must equal the number of columns.
    // {"2"} finds nothing here, although as a focus it moves the first wheel. With the right
    // count, an unknown key is merely left out, so {"9", "a"} gives {"a"}.
    struct Query {
        std::vector<std::string> keys;
        std::vector<std::string> result;
    } queries[] = {
        {{"2", "b"}, {"2", "b"}}, {{"2"}, {}}, {{}, {}}, {{"9", "a"}, {"a"}}, {{"1", "a", "x"}, {}},
    };
    for (const Query& q : queries) {
        EXPECT_EQ(values(picker->queryItemsByKeys(q.keys)), q.result);
    }
    EXPECT_EQ(selected(0), 2);  // looking up moves nothing
    EXPECT_EQ(selected(1), 0);
}

TEST_F(ZkDataPickerTest, DoneDeliversTheShownRowsAndOnlyTheFirstWheelIsReported) {
    auto first = column({"1", "2", "3"});
    picker->addGroup(first);
    picker->addGroup(column({"a", "b"}));
    show();
    const double width = picker->popoverWidth();

    // The arguments are the row and then the wheel: this turns the second wheel to row 1, which
    // must not be reported.
    pf::pickRow(driver, *picker->pickerView(), 1, 1);
    EXPECT_TRUE(delegate->firstWheelRows.empty());
    delegate->replacement = column({"x", "y"});
    // At 900 this column would widen the pop-over if the total were worked out again, so the width
    // check below has something to catch.
    delegate->replacement->setMaxCaptionLength(900);
    pf::pickRow(driver, *picker->pickerView(), 2, 0);
    EXPECT_EQ(delegate->firstWheelRows, std::vector<int>{2});
    EXPECT_EQ(delegate->firstColumns, std::vector<ZkChoiceGroup*>{first.get()});
    EXPECT_EQ(picker->choiceGroupArray()[1], delegate->replacement);
    EXPECT_EQ(picker->popoverWidth(), width);  // the total stays as it was

    // The picker keeps the replaced column; dropping the pointer here only stops the delegate from
    // swapping again.
    delegate->replacement.reset();
    delegate->offersSelectRow = false;
    pf::pickRow(driver, *picker->pickerView(), 0, 0);
    EXPECT_EQ(delegate->firstWheelRows.size(), 1u);
    // The first wheel goes back to row 2, value "3", so the row that is delivered differs from the
    // unreported pick just before.
    pf::pickRow(driver, *picker->pickerView(), 2, 0);

    driver.tap(driver.theByTag(ZkDataPicker::kDoneButtonTag));
    driver.advance(0.5);
    EXPECT_FALSE(showing());
    ASSERT_EQ(delegate->chosen.size(), 1u);
    // The new second column shows the row its wheel stood on.
    EXPECT_EQ(values(delegate->chosen[0]), (std::vector<std::string>{"3", "y"}));
    EXPECT_EQ(delegate->lastPicker, picker.get());

    // An empty second column gives one row for two columns; no columns an empty list.
    picker->replaceGroupWithComponent_choiceGroup(1, ZkChoiceGroup::init());
    picker->replaceGroupWithComponent_choiceGroup(2, column({"z"}));  // past the last: ignored
    picker->replaceGroupWithComponent_choiceGroup(-1, column({"z"}));
    EXPECT_EQ(picker->choiceGroupArray().size(), 2u);
    // The handler is called directly because the pop-over is already closed; it delivers the rows
    // all the same. The emptied second column has no row to give, so only "3" arrives.
    picker->sureButtonPress(nullptr);
    EXPECT_EQ(values(delegate->chosen.back()), std::vector<std::string>{"3"});
    picker->clearComponent();
    EXPECT_EQ(picker->totalLength(), 0);
    show();
    // Without columns the pop-over still opens at its smallest width, and done still reaches the
    // delegate, with an empty list.
    EXPECT_EQ(picker->popoverCtl()->popoverContentSize(), (pf::Size{260, 208}));
    driver.tap(driver.theByTag(ZkDataPicker::kDoneButtonTag));
    driver.advance(0.5);  // lets the pop-over fade out
    EXPECT_TRUE(delegate->chosen.back().empty());
}

TEST_F(ZkDataPickerTest, ShowingAgainKeepsOneDoneButtonAndTouchingOutsideTellsNobody) {
    picker->addGroup(column({"1", "2"}));
    show();
    pf::touchOutsidePopover(driver);
    driver.advance(0.5);
    EXPECT_FALSE(showing());
    EXPECT_TRUE(delegate->chosen.empty());

    show();
    auto done = driver.theByTag(ZkDataPicker::kDoneButtonTag);  // throws on two
    driver.tap(done);
    driver.advance(0.5);
    EXPECT_EQ(delegate->chosen.size(), 1u);

    // The delegate's saved choice is focused at every showing.
    delegate->saved = Items{row("saved", "2")};
    show();
    // The saved row has its own caption and shares only the value "2" with the column, whose
    // second row therefore becomes the selected one.
    EXPECT_EQ(selected(0), 1);
    driver.tap(driver.theByTag(ZkDataPicker::kDoneButtonTag));
    driver.advance(0.5);
    EXPECT_EQ(values(delegate->chosen.back()), std::vector<std::string>{"2"});
}

TEST_F(ZkDataPickerTest, APickerReleasedWhileShowingLeavesNothingToCall) {
    picker->addGroup(column({"1", "2"}));
    show();
    // Holding the button keeps it alive after the picker has gone, so the tap below really reaches
    // a view whose target no longer exists.
    auto done = driver.theByTag(ZkDataPicker::kDoneButtonTag);
    std::weak_ptr<ZkDataPicker> weak = picker;
    picker.reset();
    // The picker must die at this reset, before the run loop turns: the pop-over, the wheel and
    // the button on screen may not own it.
    EXPECT_TRUE(weak.expired());
    driver.tap(done);
    pf::touchOutsidePopover(driver);
    driver.advance(0.5);
    EXPECT_TRUE(delegate->chosen.empty());
}

TEST_F(ZkDataPickerTest, ColumnsAreSavedAndLoadedUnderParameterNames) {
    // The configuration is loaded first, because the columns are saved to it and read back from it
    // by name.
    ZkConfigration::sharedManager()->loadConfigData();
    auto first = ZkChoiceGroup::init();
    // This row is stored as "A-B-C". Loading splits at each "-" and takes the first two parts, so
    // it comes back as "A" and "B" and the "C" is lost.
    first->addItem(ZkChoiceItem::initWithCaption_miniCaption_value("A-B", "C", "9"));
    first->addItem(ZkChoiceItem::initWithCaption_value("沪A", "1"));
    picker->addGroup(first);
    picker->addGroup(column({"a"}));
    picker->addGroup(column({"b"}));
    picker->addParamName("pick_market");
    picker->addParamName("pick_sort");
    picker->saveDataSource();  // two names, three columns
    // Names and columns are paired by position. When their counts differ nothing is written, not
    // even for the names that do have a column.
    EXPECT_FALSE(ZkConfigration::readConfigWithKey("pick_market"));

    picker->replaceGroupWithComponent_choiceGroup(0, first);
    picker->clearComponent();
    // Clearing the columns clears the names too, so both have to be added again before the next
    // save.
    EXPECT_TRUE(picker->paramNameArray().empty());
    picker->addGroup(first);
    picker->addGroup(column({"a"}));
    picker->addParamName("pick_market");
    picker->addParamName("pick_sort");
    picker->saveDataSource();
    EXPECT_EQ(ZkConfigration::readConfigWithKey("pick_market"), pf::Value(first->groupToArray()));

    auto loaded = ZkDataPicker::init();
    loaded->loadDataSource();  // no names: nothing
    EXPECT_TRUE(loaded->choiceGroupArray().empty());
    // Loading appends to what is there: this column stays at index 0, and the three names add
    // columns 1 to 3.
    loaded->addGroup(column({"kept"}));
    loaded->addParamName("pick_market");
    loaded->addParamName("pick_sort");
    loaded->addParamName("pick_nothing");
    loaded->loadDataSource();
    ASSERT_EQ(loaded->choiceGroupArray().size(), 4u);
    const auto& market = loaded->choiceGroupArray()[1]->itemArray();
    ASSERT_EQ(market.size(), 2u);
    EXPECT_EQ(market[0]->value(), "9");
    EXPECT_EQ(market[0]->caption(), "A");  // cut at every "-"
    EXPECT_EQ(market[0]->miniCaption(), "B");
    EXPECT_EQ(market[1]->caption(), "沪A");
    EXPECT_EQ(market[1]->miniCaption(), "沪A");
    EXPECT_EQ(values(loaded->choiceGroupArray()[2]->itemArray()), std::vector<std::string>{"a"});
    // A name with nothing stored still gets a column, an empty one, so the later columns keep
    // their places.
    EXPECT_TRUE(loaded->choiceGroupArray()[3]->itemArray().empty());
    EXPECT_GT(loaded->totalLength(), 0);

    // From a dictionary; stored texts are outside input.
    const pf::Value::Dictionary stored = {
        {"plain", pf::Value::Array{pf::Value::Dictionary{{"5", "X"}}}},
        {"mixed", pf::Value::Array{7, pf::Value::Dictionary{{"1", 3}, {"2", "Y-"}}}},
        {"number", 12},
    };
    auto fromDic = ZkDataPicker::init();
    for (const char* name : {"plain", "mixed", "number", "absent"}) fromDic->addParamName(name);
    fromDic->loadDataSourceWithDic(stored);
    // Each name yields one column in the order of the names, even where the stored value is a
    // number or is absent.
    ASSERT_EQ(fromDic->choiceGroupArray().size(), 4u);
    const auto& plain = fromDic->choiceGroupArray()[0]->itemArray();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]->caption(), "X");
    EXPECT_EQ(plain[0]->miniCaption(), "X");
    const auto& mixed = fromDic->choiceGroupArray()[1]->itemArray();
    // The bare 7 is no dictionary and the text for "1" is a number, so both are skipped; "2" is
    // the one usable row.
    ASSERT_EQ(mixed.size(), 1u);
    EXPECT_EQ(mixed[0]->value(), "2");
    EXPECT_EQ(mixed[0]->caption(), "Y");
    EXPECT_EQ(mixed[0]->miniCaption(), "Y");  // an empty short caption keeps the caption
    EXPECT_TRUE(fromDic->choiceGroupArray()[2]->itemArray().empty());
    EXPECT_TRUE(fromDic->choiceGroupArray()[3]->itemArray().empty());
}

}  // namespace
