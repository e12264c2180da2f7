/*
 * Exercises a pop-over picker whose columns depend on each other: turning one wheel refills the
 * columns after it from the sub-group of the chosen row. Tests hand column objects to the picker,
 * show it from an anchor view, turn wheels, and close it with the done button or a touch outside.
 * The lasting choice is the focus index inside each column object, while a wheel's position exists
 * only as long as the picker is open. Done writes the positions into the focus indexes and reports
 * the rows; a touch outside drops them.
 */
#include "widgets/ZkPickerView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/testing/ControlsDriver.h"
#include "widgets/WidgetFixture.h"

namespace {

using Items = ZkPickerView::Items;

// Caption and value differ on purpose, so a check can tell which of the two was read: row("2") has
// the value 2 and the caption 名2.
std::shared_ptr<choiceItem> row(const std::string& value) {
    return choiceItem::initWithCaption_value("名" + value, value);
}

std::shared_ptr<choiceGroup> column(const std::vector<std::string>& values, int focus = 0) {
    auto group = choiceGroup::init();
    for (const auto& value : values) group->addItem(row(value));
    group->setFocusIndex(focus);
    return group;
}

// Comparing plain strings makes a failure readable, where comparing rows would print pointers. It
// also leaves object identity to the checks that ask for it.
std::vector<std::string> values(const Items& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->value());
    return out;
}

std::vector<std::string> values(const choiceGroup& group) {
    return values(group.itemArray());
}

class RecordingPickerDelegate : public ZkPickerViewDelegate {
public:
    void dataPicker_didSelectWithItemArray(ZkPickerView& picker, const Items& items) override {
        chosen.push_back(items);
        // Kept for comparing addresses, as proof of which picker reported; the tests do not read
        // through it.
        lastPicker = &picker;
    }
    std::vector<Items> chosen;
    ZkPickerView* lastPicker = nullptr;
};

// Exchanges, their markets and the markets' contracts: every row's sub-group is the next level.
struct Levels {
    std::shared_ptr<choiceGroup> exchanges = column({"SH", "DL", "ZZ"});
    // The row "none" is a placeholder in both lower columns. Once the columns are set it must be
    // gone, which shows that a refill replaces rows instead of adding to them.
    std::shared_ptr<choiceGroup> markets = column({"none"});
    std::shared_ptr<choiceGroup> contracts = column({"none"});

    Levels() {
        // SH: markets A, B with contracts A1 A2 / B1; DL: markets M with M1 M2 M3; ZZ: nothing.
        auto& sh = exchanges->itemArray()[0];
        auto a = row("A");
        // The sub-group's rows are added to the group that the row already owns, so the temporary
        // column can be dropped at once.
        a->addSubGroup(column({"A1", "A2"}));
        auto b = row("B");
        b->addSubGroup(column({"B1"}));
        auto shMarkets = choiceGroup::init();
        shMarkets->addItem(a);
        shMarkets->addItem(b);
        sh->addSubGroup(shMarkets);
        auto m = row("M");
        m->addSubGroup(column({"M1", "M2", "M3"}));
        auto dlMarkets = choiceGroup::init();
        dlMarkets->addItem(m);
        // ZZ gets no sub-group rows, which gives the tests a choice with nothing to refill from.
        exchanges->itemArray()[1]->addSubGroup(dlMarkets);
    }
};

class ZkPickerViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // The anchor goes into the window before any showing, since the pop-over is placed
        // relative to it.
        anchor->setFrame({300, 300, 120, 30});
        window->addSubview(anchor);
        picker->setDelegate(delegate);
        driver.runUntilIdle();
    }
    void show() {
        // The rectangle is one point square, at the middle of the anchor's right edge: x = 120 and
        // y = 15 in a view of 120 by 30.
        picker->popPickerView_inView({anchor->bounds().size.width, 15, 1, 1}, *anchor);
        driver.advance(0.5);
    }
    bool showing() const { return picker->popoverCtl()->isPopoverVisible(); }
    // Needs an open picker, because pickerView() is null before the first showing and again after
    // closing.
    int shown(int component) const {
        return picker->pickerView()->selectedRowInComponent(component);
    }
    // Collects the buttons directly inside the content and returns them all, so that a second one
    // piled up by repeated showings would be noticed.
    std::vector<std::shared_ptr<pf::Button>> doneButtons() const {
        std::vector<std::shared_ptr<pf::Button>> out;
        for (const auto& v : picker->viewController()->view()->subviews()) {
            if (auto b = std::dynamic_pointer_cast<pf::Button>(v)) out.push_back(b);
        }
        return out;
    }
    void pressDone() {
        auto buttons = doneButtons();
        // A failed ASSERT leaves only this helper: the tap is skipped, but the calling test goes
        // on to its own checks.
        ASSERT_EQ(buttons.size(), 1u);
        driver.tap(buttons.front());
        driver.advance(0.5);
    }

    std::shared_ptr<pf::View> anchor = std::make_shared<pf::View>();
    std::shared_ptr<ZkPickerView> picker = ZkPickerView::init();
    std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();
};

TEST_F(ZkPickerViewTest, RowsAndColumnsKeepWhatTheyAreGiven) {
    auto group = choiceGroup::init();
    // A null row is refused with false and leaves the group empty.
    EXPECT_FALSE(group->addItem(nullptr));
    EXPECT_TRUE(group->itemArray().empty());
    EXPECT_EQ(group->focusIndex(), 0);

    auto item = choiceItem::initWithCaption_value("上海", "1");
    // A new row already owns an empty sub-group, so callers can read its rows without a null
    // check.
    ASSERT_TRUE(item->subGroup());
    EXPECT_TRUE(item->subGroup()->itemArray().empty());
    // Unlike a null row in a group, a null sub-group counts as success, although it changes
    // nothing.
    EXPECT_TRUE(item->addSubGroup(nullptr));
    EXPECT_TRUE(item->subGroup()->itemArray().empty());

    auto sub = column({"a", "b"}, 1);
    EXPECT_TRUE(item->addSubGroup(sub));
    EXPECT_EQ(values(*item->subGroup()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(item->subGroup()->focusIndex(), 1);
    // The same rows, not copies.
    EXPECT_EQ(item->subGroup()->itemArray()[0], sub->itemArray()[0]);
    // Appended, with the newest focus.
    item->addSubGroup(column({"c"}, 0));
    EXPECT_EQ(values(*item->subGroup()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(item->subGroup()->focusIndex(), 0);

    EXPECT_EQ(picker->caption(), "请选择");
    // The wheel view is made by showing the picker, not by creating it.
    EXPECT_FALSE(picker->pickerView());
}

TEST_F(ZkPickerViewTest, ThePopoverIsAsWideAsItsColumns) {
    // The width is 150 points a column plus 20, with one column's width as the minimum: two
    // columns give 320, and none still gives 170. The done button is centred, so at 320 its left
    // edge is (320 - 50) / 2 = 135. The height of 266 is the wheel's 216, a gap of 10 and the
    // button's 40.
    struct Case {
        size_t columns;
        double width;
        double doneLeft;
    } cases[] = {{0, 170, 60}, {1, 170, 60}, {2, 320, 135}, {3, 470, 210}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        ZkPickerView::Groups groups;
        for (size_t i = 0; i < c.columns; ++i) groups.push_back(column({"x", "y"}));
        picker->setGroupArray(groups);
        show();
        ASSERT_TRUE(showing());
        EXPECT_EQ(picker->popoverCtl()->popoverContentSize(), (pf::Size{c.width, 266}));
        // The pop-over's box places the content inside its border.
        EXPECT_EQ(picker->viewController()->view()->frame().size, (pf::Size{c.width, 266}));
        EXPECT_EQ(picker->pickerView()->frame(), pf::Rect(0, 0, c.width, 216));
        EXPECT_EQ(picker->pickerView()->numberOfComponents(), static_cast<int>(c.columns));
        for (size_t i = 0; i < c.columns; ++i) {
            EXPECT_EQ(picker->pickerView()->rowSizeForComponent(static_cast<int>(i)),
                      (pf::Size{150, 40}));
        }
        // One done button, however often the picker shows.
        auto buttons = doneButtons();
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons.front()->frame(), pf::Rect(c.doneLeft, 226, 50, 40));
        // The same picker serves all four cases, so it has to be closed before the next set of
        // columns is shown.
        touchOutsidePopover(driver);
        driver.advance(0.5);
    }
}

TEST_F(ZkPickerViewTest, SettingTheColumnsFillsEachFromTheFocusedRowBeforeIt) {
    Levels levels;
    // Focus on DL, whose one market M has three contracts; M's contracts open on row 2.
    levels.exchanges->setFocusIndex(1);
    // This index is set on M's own sub-group, not on the contracts column, so the refill has to
    // bring over the focus along with the rows.
    levels.exchanges->itemArray()[1]->subGroup()->itemArray()[0]->subGroup()->setFocusIndex(2);
    // The filling runs from left to right: focus 1 picks DL, the second column becomes M, and M at
    // focus 0 supplies M1 to M3 for the third.
    picker->setGroupArray({levels.exchanges, levels.markets, levels.contracts});

    EXPECT_EQ(values(*picker->choiceGroupArray()[1]), (std::vector<std::string>{"M"}));
    EXPECT_EQ(values(*picker->choiceGroupArray()[2]), (std::vector<std::string>{"M1", "M2", "M3"}));
    EXPECT_EQ(picker->choiceGroupArray()[2]->focusIndex(), 2);
    // The columns stay the page's objects, refilled in place.
    EXPECT_EQ(picker->choiceGroupArray()[2], levels.contracts);

    show();
    EXPECT_EQ(shown(0), 1);
    EXPECT_EQ(shown(2), 2);
    EXPECT_EQ(picker->getChoicItemWithComponet(2)->value(), "M3");
}

TEST_F(ZkPickerViewTest, PickingARowRefillsTheColumnsAfterIt) {
    Levels levels;
    picker->setGroupArray({levels.exchanges, levels.markets, levels.contracts});
    show();
    // pickRow takes the row first and the component second, so (1, 0) turns the first wheel to its
    // second row. The reference is good only while the picker stays open, as closing it drops the
    // view.
    auto& wheel = *picker->pickerView();
    ASSERT_EQ(values(*picker->choiceGroupArray()[1]), (std::vector<std::string>{"A", "B"}));

    // The user turns the second wheel to B: the contracts follow B.
    pickRow(driver, wheel, 1, 1);
    driver.runUntilIdle();
    EXPECT_EQ(values(*picker->choiceGroupArray()[2]), (std::vector<std::string>{"B1"}));
    // The wheel must reload as well as the data; with the old count it would still offer two rows
    // where B has one.
    EXPECT_EQ(wheel.numberOfRowsInComponent(2), 1);

    // Then the first wheel to DL: markets and contracts follow, both wheels back at row 0.
    pickRow(driver, wheel, 1, 0);
    driver.runUntilIdle();
    EXPECT_EQ(values(*picker->choiceGroupArray()[1]), (std::vector<std::string>{"M"}));
    EXPECT_EQ(values(*picker->choiceGroupArray()[2]), (std::vector<std::string>{"M1", "M2", "M3"}));
    EXPECT_EQ(wheel.numberOfRowsInComponent(2), 3);
    // This wheel stood on row 1 for B, a row that DL's single market does not have.
    EXPECT_EQ(shown(1), 0);
    EXPECT_EQ(shown(2), 0);
    // What a row shows is its caption, not its value.
    auto titles = wheel.viewForRow_forComponent(0, 2);
    ASSERT_TRUE(titles);
    EXPECT_EQ(titles->accessibleTexts(), (std::vector<std::string>{"名M1"}));

    // ZZ has no markets: the second column stays, and the third still follows the second's row 0
    // (the contracts wheel, turned to M3, goes back to M1).
    pickRow(driver, wheel, 2, 2);
    pickRow(driver, wheel, 2, 0);
    driver.runUntilIdle();
    // An empty sub-group refills nothing, so M, which belongs to DL, now stands next to ZZ.
    EXPECT_EQ(values(*picker->choiceGroupArray()[1]), (std::vector<std::string>{"M"}));
    EXPECT_EQ(values(*picker->choiceGroupArray()[2]), (std::vector<std::string>{"M1", "M2", "M3"}));
    EXPECT_EQ(shown(2), 0);
    // Nobody hears of wheel movements.
    EXPECT_TRUE(delegate->chosen.empty());
}

TEST_F(ZkPickerViewTest, DoneKeepsTheChoiceForTheNextShowing) {
    Levels levels;
    picker->setGroupArray({levels.exchanges, levels.markets, levels.contracts});
    show();
    pickRow(driver, *picker->pickerView(), 2, 0);  // ZZ: nothing follows
    pickRow(driver, *picker->pickerView(), 1, 2);  // A2
    // The wheels stand at rows 2, 0 and 1. ZZ left the second column with SH's markets A and B,
    // and the third therefore still holds A's contracts A1 and A2.
    pressDone();

    ASSERT_EQ(delegate->chosen.size(), 1u);
    // One row comes from each column in column order, even where a row does not belong to the one
    // before it.
    EXPECT_EQ(values(delegate->chosen[0]), (std::vector<std::string>{"ZZ", "A", "A2"}));
    EXPECT_EQ(delegate->lastPicker, picker.get());
    EXPECT_FALSE(showing());
    EXPECT_FALSE(picker->pickerView());
    // Done copied the wheel positions into the columns. That is how the choice survives the
    // closing, and what the next showing opens on.
    EXPECT_EQ(picker->choiceGroupArray()[0]->focusIndex(), 2);
    EXPECT_EQ(picker->choiceGroupArray()[2]->focusIndex(), 1);
    EXPECT_EQ(picker->getChoicItemWithComponet(0)->value(), "ZZ");

    show();
    EXPECT_EQ(shown(0), 2);
    EXPECT_EQ(shown(2), 1);
    // A new wheel, and only it, in the content.
    int wheels = 0;
    // A wheel left behind by the first showing would be counted here as a second one.
    for (const auto& v : picker->viewController()->view()->subviews()) {
        if (v->className() == "PickerView") ++wheels;
    }
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(doneButtons().size(), 1u);
}

TEST_F(ZkPickerViewTest, ATouchOutsideKeepsTheFocusAndTellsNobody) {
    picker->setGroupArray({column({"1", "2", "3"}, 1)});
    show();
    // The wheel leaves the focused row 1 for row 2. Since the touch outside stores nothing, the
    // focus must still be 1 afterwards and the next showing opens there.
    pickRow(driver, *picker->pickerView(), 2, 0);
    touchOutsidePopover(driver);
    driver.advance(0.5);
    EXPECT_FALSE(showing());
    EXPECT_FALSE(picker->pickerView());
    EXPECT_TRUE(delegate->chosen.empty());
    EXPECT_EQ(picker->choiceGroupArray()[0]->focusIndex(), 1);
    show();
    EXPECT_EQ(shown(0), 1);
}

TEST_F(ZkPickerViewTest, DoneReadsAWheelOutsideItsColumnAsRowZero) {
    auto first = column({"1", "2", "3"});
    picker->setGroupArray({first});
    show();
    pickRow(driver, *picker->pickerView(), 2, 0);
    // The page shortens the column under the open wheel.
    first->replaceItems({row("only")});
    // The wheel still stands at row 2 while the column has one row left. Done must check the
    // position against the column as it is now, or it would read past the end; row 0 is both
    // reported and stored.
    pressDone();
    ASSERT_EQ(delegate->chosen.size(), 1u);
    EXPECT_EQ(values(delegate->chosen[0]), (std::vector<std::string>{"only"}));
    EXPECT_EQ(first->focusIndex(), 0);
}

TEST_F(ZkPickerViewTest, FocusingStoresTheIndexAndMovesAnOpenWheel) {
    picker->setGroupArray({column({"1", "2", "3"}), column({"a", "b"})});
    // Closed: only the focus index changes, and the next showing opens on it.
    auto found = picker->setFocusWithComponetItemArray({row("3"), row("b")});
    EXPECT_EQ(values(found), (std::vector<std::string>{"3", "b"}));
    // The rows passed in are fresh objects, so the match goes by content, and what comes back is
    // the picker's own row.
    EXPECT_EQ(found[0], picker->choiceGroupArray()[0]->itemArray()[2]);
    EXPECT_EQ(picker->choiceGroupArray()[0]->focusIndex(), 2);
    EXPECT_EQ(picker->choiceGroupArray()[1]->focusIndex(), 1);
    show();
    EXPECT_EQ(shown(0), 2);
    EXPECT_EQ(shown(1), 1);

    // Open: the wheel moves too; an unmatched column stays and gives nothing.
    found = picker->setFocusWithComponetItemArray({row("2"), row("zz")});
    // The unmatched column is left out, so the result can be shorter than the list and its
    // positions need not line up with the columns.
    EXPECT_EQ(values(found), (std::vector<std::string>{"2"}));
    EXPECT_EQ(shown(0), 1);
    EXPECT_EQ(shown(1), 1);

    // Empty, or longer than the columns: every first row, no focus changes.
    for (const Items& list : {Items{}, Items{row("1"), row("a"), row("x")}}) {
        // Result and focus part ways here: rows 1 and a come back, though the first column stays
        // focused on its second row and its wheel does not move.
        found = picker->setFocusWithComponetItemArray(list);
        EXPECT_EQ(values(found), (std::vector<std::string>{"1", "a"}));
        EXPECT_EQ(picker->choiceGroupArray()[0]->focusIndex(), 1);
        EXPECT_EQ(shown(0), 1);
    }
}

TEST_F(ZkPickerViewTest, LookingUpAndReadingTheFocusedRows) {
    // Without columns the answer is an empty row instead of null, so a caller can read caption and
    // value directly.
    EXPECT_EQ(picker->getChoicItemWithComponet(0)->caption(), "");
    EXPECT_EQ(picker->getChoicItemWithComponet(0)->value(), "");

    picker->setGroupArray({column({"1", "2"}, 1), column({"a", "b"})});
    // Keys are matched by value, column by column, and their number must equal the number of
    // columns. With two columns, 9 and b find just b, while one key, three keys or none find
    // nothing at all.
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> found;
    } cases[] = {
        {{"2", "a"}, {"2", "a"}}, {{"9", "b"}, {"b"}}, {{"1"}, {}}, {{"1", "a", "x"}, {}}, {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(values(picker->queryComponetItemsByKeys(c.keys)), c.found);
    }

    // A copy without a sub-group: changing it leaves the picker's row alone.
    auto focused = picker->getChoicItemWithComponet(0);
    EXPECT_EQ(focused->caption(), "名2");
    EXPECT_EQ(focused->value(), "2");
    EXPECT_TRUE(focused->subGroup()->itemArray().empty());
    focused->setCaption("changed");
    EXPECT_EQ(picker->choiceGroupArray()[0]->itemArray()[1]->caption(), "名2");
    // A column index past the end gives the same empty row as a picker without columns.
    EXPECT_EQ(picker->getChoicItemWithComponet(5)->value(), "");
}

TEST_F(ZkPickerViewTest, AReleasedDelegateIsSkipped) {
    picker->setGroupArray({column({"1"})});
    show();
    // The fixture gives up its own reference while the picker is open. Done then has nobody to
    // tell but must still close the pop-over.
    delegate.reset();
    EXPECT_NO_THROW(pressDone());
    EXPECT_FALSE(showing());
}

}  // namespace
