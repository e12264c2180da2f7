/*
 * Drives a table view with taps, swipes and drags under a manual clock and compares its cells,
 * frames, selection and offset with worked numbers. Rows is both data source and delegate; a test
 * changes its counts first and then tells the table. The table answers for the new rows at once,
 * while old cells may stay on screen until kUpdateDuration has passed, so animation tests look
 * after the call, half way and past the end. The table sits at the window's origin with rows of 44
 * points, so without headers or scrolling a row's middle is at 44 * row + 22.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::IndexPath;
using pf::Point;
using pf::Rect;
using pf::TableView;
using pf::TableViewCell;

// Rows named "S<section> R<row>" in as many sections as asked, counting the cells it makes.
class Rows : public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    explicit Rows(std::vector<int> counts) : counts(std::move(counts)) {}

    // One entry of counts is one section, and its value is the number of rows. A test that changes
    // counts has to tell the table, by a reload or an insert or delete, since the table keeps its
    // own count until then.
    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(counts.size()); }
    int tableView_numberOfRowsInSection(TableView&, int section) override {
        return counts[section];
    }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                   const IndexPath& p) override {
        // The pool is asked first, and created goes up when it has nothing to give, so created
        // measures how well cells are reused. cellColour is applied to a new cell alone; the text
        // is set both ways, because a reused cell still has the text of its former row.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            ++created;
            cell = TableViewCell::create(pf::TableViewCellStyle::Default, "row");
            if (cellColour) cell->setBackgroundColor(*cellColour);
        }
        cell->textLabel()->setText(name(p));
        return cell;
    }
    std::optional<std::string> tableView_titleForHeaderInSection(TableView&, int section) override {
        if (!titled) return std::nullopt;
        return "Section " + std::to_string(section);
    }
    bool respondsToCommitEditingStyle() const override { return true; }
    void tableView_commitEditingStyle_forRowAtIndexPath(TableView& table,
                                                        pf::TableViewCellEditingStyle style,
                                                        const IndexPath& p) override {
        // The count and removedBefore change before the table is told, so that whatever it asks
        // during the delete is answered with the new state: after row 3 of 20 goes, 19 rows are
        // left and row 3 is named R4.
        if (style != pf::TableViewCellEditingStyle::Delete) return;
        committed.push_back(p);
        --counts[p.section];
        removedBefore.push_back(p.row);
        table.deleteRowsAtIndexPaths_withRowAnimation({p}, pf::TableViewRowAnimation::Fade);
    }
    std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView&, const IndexPath&) override {
        // Tests find the delete button by this exact text, so it and the searches for it must
        // change together.
        return "删除";
    }
    std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView&,
                                                                const IndexPath& p) override {
        // Refusal is tested before redirection, and -1 in either field matches no row. With
        // redirectedFrom at 4 a tap on row 4 selects row 5, and didSelect hears of row 5.
        if (p.row == refusedRow) return std::nullopt;
        if (p.row == redirectedFrom) return IndexPath{p.section, p.row + 1};
        return p;
    }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("select " + name(p));
    }
    void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("deselect " + name(p));
    }

    // The name of what the row shows, counting the rows deleted above it.
    std::string name(const IndexPath& p) const {
        int row = p.row;
        // An entry not greater than the row pushes it on by one. With removedBefore {3}, row 3 is
        // named R4 and row 2 stays R2. Some tests fill it without deleting, just to make a row
        // that is asked for again show another name.
        for (int removed : removedBefore) {
            if (removed <= row) ++row;
        }
        return "S" + std::to_string(p.section) + " R" + std::to_string(row);
    }

    std::vector<int> counts;
    int created = 0;
    bool titled = false;
    std::optional<pf::Color> cellColour;
    int refusedRow = -1;
    int redirectedFrom = -1;
    std::vector<IndexPath> committed;
    std::vector<int> removedBefore;
    std::vector<std::string> log;
};

class TableViewTest : public ::testing::Test {
protected:
    void show(std::vector<int> counts, bool titled = false) {
        // A new Rows for every call starts log, created and the refusal fields afresh. The table
        // is kept, and show does not itself reset its offset or selection, so tests that loop over
        // cases do that themselves. Source and delegate are in place before the reload asks for
        // cells.
        rows = std::make_shared<Rows>(std::move(counts));
        rows->titled = titled;
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        table->reloadData();
    }

    std::string textOf(const IndexPath& p) const {
        auto cell = table->cellForRowAtIndexPath(p);
        return cell ? cell->textLabel()->text() : "(none)";
    }

    // The clock comes first and so outlives the views; the driver is built from the window, which
    // has to be declared before it. rows is empty until show or a derived SetUp fills it.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::withFrame(Rect(0, 0, 320, 480));
    pf::UiDriver driver{*window};
    std::shared_ptr<TableView> table =
        TableView::withFrame_style(Rect(0, 0, 320, 460), pf::TableViewStyle::Plain);
    std::shared_ptr<Rows> rows;
};

TEST_F(TableViewTest, TenThousandRowsMakeOnlyTheVisibleCellsAndReuseThem) {
    show({10000});
    // 460 / 44 rows are in view, the last one in part.
    EXPECT_EQ(rows->created, 11);
    EXPECT_EQ(table->visibleCells().size(), 11u);
    EXPECT_EQ(table->subviews().size(), 11u);
    EXPECT_EQ(textOf({0, 0}), "S0 R0");
    EXPECT_EQ(table->contentSize().height, 440000);

    for (int i = 0; i < 5; ++i) {
        driver.drag({160, 400}, {160, 100}, 10, 0.1);
        driver.advance(1);
    }
    EXPECT_GT(table->contentOffset().y, 1000);
    // An offset that is no multiple of 44 can bring a twelfth row in: from 30 to 490 the view
    // touches rows 0 to 11. Hence the bound of 12, however far the table has scrolled.
    EXPECT_LE(rows->created, 12);
    EXPECT_LE(table->visibleCells().size(), 12u);
    auto first = table->indexPathsForVisibleRows().front();
    EXPECT_EQ(first.row, static_cast<int>(table->contentOffset().y / 44));
    EXPECT_EQ(textOf(first), rows->name(first));
    EXPECT_EQ(textOf({0, 0}), "(none)");
}

TEST_F(TableViewTest, TappingSelectsThroughWillSelect) {
    struct Case {
        int tapped;
        std::optional<int> selected;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {2, 2, {"select S0 R2"}},
        {1, std::nullopt, {}},     // refused
        {4, 5, {"select S0 R5"}},  // redirected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapped);
        show({20});
        rows->refusedRow = 1;
        rows->redirectedFrom = 4;
        driver.tap(table->cellForRowAtIndexPath({0, c.tapped}));
        EXPECT_EQ(rows->log, c.log);
        // The delegate's answer decides, not the tap: for a tap on row 4 both the log and the
        // selection name row 5, and for the refused row 1 both stay empty.
        if (c.selected) {
            ASSERT_TRUE(table->indexPathForSelectedRow());
            EXPECT_EQ(*table->indexPathForSelectedRow(), (IndexPath{0, *c.selected}));
            EXPECT_TRUE(table->cellForRowAtIndexPath({0, *c.selected})->isSelected());
        } else {
            EXPECT_FALSE(table->indexPathForSelectedRow());
        }
        // An empty path clears the selection, so that no case starts with the selection of the one
        // before.
        table->selectRowAtIndexPath_animated_scrollPosition(std::nullopt, false,
                                                            pf::TableViewScrollPosition::None);
    }
}

TEST_F(TableViewTest, ATapOnAnotherRowDeselectsTheFirst) {
    show({20});
    driver.tap(table->cellForRowAtIndexPath({0, 1}));
    driver.tap(table->cellForRowAtIndexPath({0, 3}));
    // The old row is let go before the new one is taken, and the delegate hears it in that order.
    EXPECT_EQ(rows->log,
              (std::vector<std::string>{"select S0 R1", "deselect S0 R1", "select S0 R3"}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    table->deselectRowAtIndexPath_animated({0, 3}, false);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
}

// Reloading while a finger rests on a row (an answer arriving mid-touch) recycles every cell,
// the touched one too, and the lift then selects nothing stale.
TEST_F(TableViewTest, AReloadWhileARowIsTouchedRecyclesEveryCell) {
    show({20});
    // The table is at the window's origin and not scrolled, so the cell's frame serves as window
    // coordinates: row 2 has its middle at y = 2 * 44 + 22 = 110.
    const Point finger = table->cellForRowAtIndexPath({0, 2})->frame().center();
    window->touchDown(finger);
    // The touch is worked through before the reload, so that row 2 is really under the finger when
    // its cell is recycled.
    driver.runUntilIdle();
    table->reloadData();
    EXPECT_EQ(table->visibleCells().size(), 11u);
    window->touchUp(finger);
    driver.runUntilIdle();
    EXPECT_EQ(textOf({0, 2}), "S0 R2");
}

TEST_F(TableViewTest, SelectingByCodeNeitherScrollsNorTellsTheDelegate) {
    show({100});
    table->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 50}, false,
                                                        pf::TableViewScrollPosition::None);
    EXPECT_EQ(*table->indexPathForSelectedRow(), (IndexPath{0, 50}));
    EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(rows->log.empty());
}

TEST_F(TableViewTest, ADragDoesNotSelect) {
    show({100});
    driver.drag({160, 300}, {160, 200});
    driver.advance(1);
    EXPECT_TRUE(rows->log.empty());
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, SwipeToDeleteCommitsTheRow) {
    show({20});
    driver.swipe(*table->cellForRowAtIndexPath({0, 3}), pf::SwipeDirectionLeft);
    // The swipe brings up the button; the row goes when the button is tapped. Row 3 then shows
    // what was row 4, and the tap on the button does not count as a selection.
    ASSERT_EQ(table->indexPathForDeleteConfirmation(), (IndexPath{0, 3}));
    driver.tap(driver.theByText("删除"));
    ASSERT_EQ(rows->committed.size(), 1u);
    EXPECT_EQ(rows->committed[0], (IndexPath{0, 3}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 19);
    EXPECT_EQ(textOf({0, 3}), "S0 R4");
    EXPECT_TRUE(driver.findByText("删除").empty());
    EXPECT_TRUE(rows->log.empty());
}

TEST_F(TableViewTest, ATapElsewhereTakesTheDeleteButtonAway) {
    show({20});
    driver.swipe(*table->cellForRowAtIndexPath({0, 3}), pf::SwipeDirectionLeft);
    // The tap is used up in putting the button away: row 6 is not selected and nothing is deleted.
    driver.tap(table->cellForRowAtIndexPath({0, 6}));
    EXPECT_TRUE(driver.findByText("删除").empty());
    EXPECT_TRUE(rows->committed.empty());
    EXPECT_TRUE(rows->log.empty());
}

TEST_F(TableViewTest, EditingShowsTheDeleteIndicators) {
    show({5});
    table->setEditing_animated(true, false);
    for (auto& cell : table->visibleCells()) EXPECT_TRUE(cell->isEditing());
    // x = 10 is on the delete indicator at the left edge and y = 110 is the middle of row 2. The
    // tap asks for confirmation of that row.
    driver.tapAt({10, 44 * 2 + 22});
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), (IndexPath{0, 2}));
    table->setEditing_animated(false, false);
    for (auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isEditing());
}

TEST_F(TableViewTest, PlainHeadersStayAtTheTopOfTheirSection) {
    show({20, 20}, true);
    // Section 0: header 0..22, rows to 902; section 1's header at 902.
    struct Case {
        double offset;
        double header0;
        double header1;
    };
    // -1 stands for a header that the table does not have loaded. At 890 the first header would be
    // held at 890 too, but its section ends at 902, so the next header pushes it up to 902 - 22 =
    // 880. At 1000 section 0 has gone by and the second header sticks at the offset.
    const Case cases[] = {
        {0, 0, -1},
        {100, 100, -1},
        {890, 880, 902},
        {1000, -1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        table->setContentOffset({0, c.offset});
        for (auto [section, y] : {std::pair{0, c.header0}, std::pair{1, c.header1}}) {
            auto header = table->headerViewForSection(section);
            if (y < 0) {
                EXPECT_FALSE(header) << section;
            } else {
                ASSERT_TRUE(header) << section;
                EXPECT_DOUBLE_EQ(header->frame().y(), y) << section;
                EXPECT_EQ(header->accessibleTexts(),
                          std::vector<std::string>{"Section " + std::to_string(section)});
            }
        }
    }
}

TEST_F(TableViewTest, ScrollToRowPlacesItWhereAsked) {
    struct Case {
        pf::TableViewScrollPosition position;
        double offset;
    };
    // Row 50 spans 2200 to 2244. Middle puts its centre 2222 at half the height, 2222 - 230 =
    // 1992; Bottom puts its end at the lower edge, 2244 - 460 = 1784. None scrolls as little as it
    // can, which from above is the same as Bottom.
    const Case cases[] = {
        {pf::TableViewScrollPosition::Top, 44 * 50},
        {pf::TableViewScrollPosition::Middle, 44 * 50 + 22 - 230},
        {pf::TableViewScrollPosition::Bottom, 44 * 51 - 460},
        {pf::TableViewScrollPosition::None, 44 * 51 - 460},
    };
    for (const Case& c : cases) {
        show({100});
        // Back to the top each time: after the Bottom case row 50 would already be in view, and
        // None would have nothing to do.
        table->setContentOffset({0, 0});
        table->scrollToRowAtIndexPath_atScrollPosition_animated({0, 50}, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset);
        EXPECT_TRUE(table->cellForRowAtIndexPath({0, 50}));
    }
}

TEST_F(TableViewTest, InsertsAndDeletesInOneUpdate) {
    show({10});
    table->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 5}, false,
                                                        pf::TableViewScrollPosition::None);
    table->beginUpdates();
    // The data source already has the final 10 + 2 - 1 = 11 rows, but the table goes on reporting
    // 10 until endUpdates applies both changes together.
    rows->counts[0] = 11;
    table->insertRowsAtIndexPaths_withRowAnimation({{0, 0}, {0, 1}},
                                                   pf::TableViewRowAnimation::None);
    table->deleteRowsAtIndexPaths_withRowAnimation({{0, 9}}, pf::TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfRowsInSection(0), 10);
    table->endUpdates();
    EXPECT_EQ(table->numberOfRowsInSection(0), 11);
    // The selection follows its row: two rows inserted above turn 5 into 7.
    EXPECT_EQ(*table->indexPathForSelectedRow(), (IndexPath{0, 7}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 7})->isSelected());
}

TEST_F(TableViewTest, ReloadingARowAsksForItAgain) {
    show({10});
    // Nothing is deleted; the entry just shifts the names, so a row that is asked for again gives
    // itself away. Row 2 becomes R3 and row 1, not reloaded, keeps R1.
    rows->removedBefore = {0};
    table->reloadRowsAtIndexPaths_withRowAnimation({{0, 2}}, pf::TableViewRowAnimation::None);
    EXPECT_EQ(textOf({0, 2}), "S0 R3");
    EXPECT_EQ(textOf({0, 1}), "S0 R1");
    // All ten rows are in view, 440 of 460 points, so the reloaded row took its own old cell back
    // from the pool instead of an eleventh being made.
    EXPECT_EQ(rows->created, 10);
}

TEST_F(TableViewTest, RowHeightsComeFromTheDelegate) {
    class Tall : public Rows {
    public:
        Tall() : Rows({10}) {}
        std::optional<double> tableView_heightForRowAtIndexPath(TableView&,
                                                                const IndexPath& p) override {
            // nullopt leaves a row at the table's own 44. So row 1 starts at 100 and the content
            // is 100 + 9 * 44 = 496 high.
            if (p.row == 0) return 100;
            return std::nullopt;
        }
    };
    auto tall = std::make_shared<Tall>();
    table->setDataSource(tall);
    table->setDelegate(tall);
    window->addSubview(table);
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), Rect(0, 100, 320, 44));
    EXPECT_EQ(table->contentSize().height, 100 + 9 * 44);
}

}  // namespace

namespace {

// Keeps the pulled part of the table in view at release, as a pager does while it loads.
class Pager : public Rows {
public:
    Pager() : Rows({30}) {}
    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView& s, bool decelerate) override {
        log.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
        // Strictly below -60: a pull of 60 reaches -30 and is let go back to 0, while a pull of
        // 150 reaches -75, gets a top inset of 75 and rests there. The callback comes before the
        // bounce back, so the new inset decides where that ends.
        if (hold && s.contentOffset().y < -60) s.setContentInset({-s.contentOffset().y, 0, 0, 0});
    }
    void scrollViewDidEndDecelerating(pf::ScrollView&) override {
        log.push_back("didEndDecelerating");
    }
    bool hold = true;
};

TEST_F(TableViewTest, APullPastTheTopHoldsTheInsetWhileLoading) {
    struct Case {
        double pull;
        double atRest;
    };
    const Case cases[] = {{60, 0}, {150, -75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pull);
        auto pager = std::make_shared<Pager>();
        table->setDataSource(pager);
        table->setDelegate(pager);
        window->addSubview(table);
        // The inset set by a pager stays on the table, so it and the offset are put back before
        // the new pager's rows load.
        table->setContentInset({});
        table->setContentOffset({0, 0});
        table->reloadData();
        driver.drag({160, 100}, {160, 100 + c.pull});
        driver.advance(1);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.atRest);
        EXPECT_EQ(pager->log,
                  (std::vector<std::string>{"didEndDragging(decelerate)", "didEndDecelerating"}));
        EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0}));
        EXPECT_TRUE(pager->log.size() == 2);
    }
}

// A cell its maker left uncoloured shows its plain table's colour, so that a clear list over a
// picture shows the picture; a colour of the cell's own stays, and grouped cells stay white.
TEST_F(TableViewTest, CellsWithoutAColourOfTheirOwnTakeThePlainTablesColour) {
    const pf::Color clear = pf::Color::clear(), dark = pf::Color::hex(0x1c2230);
    struct Case {
        pf::TableViewStyle style;
        pf::Color tableColour;
        std::optional<pf::Color> cellColour;
        pf::Color shown;
    };
    // The fourth case sets a clear colour on purpose: a check for transparency, instead of for a
    // colour set by the maker, would let the dark table colour through there.
    const Case cases[] = {
        {pf::TableViewStyle::Plain, clear, std::nullopt, clear},
        {pf::TableViewStyle::Plain, dark, std::nullopt, dark},
        {pf::TableViewStyle::Plain, clear, pf::Color::white(1), pf::Color::white(1)},
        {pf::TableViewStyle::Plain, dark, clear, clear},
        {pf::TableViewStyle::Grouped, clear, std::nullopt, pf::Color::white(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.alpha);
        // The style is given when the table is made, so a table is built per case; it takes the
        // place of the fixture's, and the old one leaves the window first.
        table->removeFromSuperview();
        table = TableView::withFrame_style(Rect(0, 0, 320, 460), c.style);
        table->setBackgroundColor(c.tableColour);
        rows = std::make_shared<Rows>(std::vector<int>{3});
        rows->cellColour = c.cellColour;
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        table->reloadData();
        auto cell = table->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->backgroundColor(), c.shown);
        // A colour taken from the table must not count as the cell's own; otherwise the cell would
        // keep it when the table's colour changes, which the last part checks.
        EXPECT_EQ(cell->hasOwnBackgroundColor(), c.cellColour.has_value());
    }
    // Reused after the table changed colour, a cell takes the new one.
    table->removeFromSuperview();
    table = TableView::withFrame_style(Rect(0, 0, 320, 460), pf::TableViewStyle::Plain);
    show({3});
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->backgroundColor(), pf::Color::white(1));
    table->setBackgroundColor(dark);
    table->reloadData();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->backgroundColor(), dark);
}

// A page's own labels and pictures in a row light up with it, and so does a selected background
// that is a picture; a control in the row keeps its own look, and a row that does not show its
// selection lights nothing.
TEST_F(TableViewTest, ASelectedRowLightsThePagesOwnLabelsAndPictures) {
    auto cell = TableViewCell::create(pf::TableViewCellStyle::Default, "row");
    auto mark = std::make_shared<pf::ImageView>();
    auto caption = std::make_shared<pf::Label>();
    // The label sits one view deeper, so the lighting has to go down the tree under the content
    // view, yet stop at the button, whose title label is a label too.
    auto holder = pf::View::withFrame({});
    holder->addSubview(caption);
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    cell->contentView()->addSubview(mark);
    cell->contentView()->addSubview(holder);
    cell->contentView()->addSubview(button);
    auto back = std::make_shared<pf::ImageView>();
    cell->setSelectedBackgroundView(back);
    struct Case {
        pf::TableViewCellSelectionStyle style;
        bool selected, lit;
    };
    // The first and last case differ just in the style: with None the cell is selected but nothing
    // lights.
    const Case cases[] = {{pf::TableViewCellSelectionStyle::Blue, true, true},
                          {pf::TableViewCellSelectionStyle::Blue, false, false},
                          {pf::TableViewCellSelectionStyle::None, true, false}};
    for (const auto& c : cases) {
        cell->setSelectionStyle(c.style);
        cell->setSelected(c.selected);
        EXPECT_EQ(mark->isHighlighted(), c.lit);
        EXPECT_EQ(caption->isHighlighted(), c.lit);
        EXPECT_EQ(back->isHighlighted(), c.lit);
        EXPECT_FALSE(button->titleLabel()->isHighlighted());
        cell->setSelected(false);
    }
}

TEST_F(TableViewTest, CellStylesHaveTheirLabels) {
    struct Case {
        pf::TableViewCellStyle style;
        bool detail;
    };
    const Case cases[] = {
        {pf::TableViewCellStyle::Default, false},
        {pf::TableViewCellStyle::Subtitle, true},
        {pf::TableViewCellStyle::Value1, true},
        {pf::TableViewCellStyle::Value2, true},
    };
    for (const Case& c : cases) {
        auto cell = TableViewCell::create(c.style, "id");
        EXPECT_EQ(cell->reuseIdentifier(), "id");
        // Default alone has no detail label, so code that handles several styles has to check the
        // pointer before use, as is done below.
        EXPECT_EQ(cell->detailTextLabel() != nullptr, c.detail);
        EXPECT_TRUE(cell->textLabel()->isDescendantOfView(cell->contentView().get()));
        cell->setFrame(Rect(0, 0, 320, 44));
        cell->textLabel()->setText("Name");
        if (cell->detailTextLabel()) cell->detailTextLabel()->setText("Detail");
        cell->layoutIfNeeded();
        EXPECT_GT(cell->textLabel()->frame().width(), 0);
    }
}

// A subtitle row stands its text and detail together in the middle of the row; without a detail
// the text alone is in the middle, and a detail set later (or taken away) moves it again.
TEST_F(TableViewTest, ASubtitleRowCentresWhatItShows) {
    auto cell = TableViewCell::create(pf::TableViewCellStyle::Subtitle, "id");
    cell->setFrame(Rect(0, 0, 400, 50));
    cell->textLabel()->setText("显示首页公告页面");
    // Lays the cell out first, then takes the middle of what is visible: from the top of the text
    // to the bottom of the detail, or of the text itself when the detail is empty. In a row 50
    // high this is 25.
    auto middleOfShown = [&] {
        cell->layoutIfNeeded();
        const Rect text = cell->textLabel()->frame();
        const Rect detail = cell->detailTextLabel()->frame();
        const double bottom = cell->detailTextLabel()->text().empty() ? text.maxY() : detail.maxY();
        return (text.minY() + bottom) / 2;
    };
    struct Case {
        const char* detail;
    };
    const Case cases[] = {{""}, {"重置程序中的数据"}, {""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        cell->detailTextLabel()->setText(c.detail);
        EXPECT_NEAR(middleOfShown(), 25, 0.5);
        EXPECT_GT(cell->textLabel()->frame().height(), 0);
        if (*c.detail) {
            EXPECT_GE(cell->detailTextLabel()->frame().minY(), cell->textLabel()->frame().maxY());
            EXPECT_GT(cell->detailTextLabel()->frame().height(), 0);
        }
    }
}

TEST_F(TableViewTest, AccessoriesAndIndentationTakeRoomFromTheContent) {
    auto cell = TableViewCell::create(pf::TableViewCellStyle::Default, "id");
    cell->setFrame(Rect(0, 0, 320, 44));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->frame().width(), 320);
    cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setIndentationLevel(2);
    cell->layoutIfNeeded();
    // The accessory narrows the content view, while the indentation moves the text inside it: two
    // levels add 2 * indentationWidth() to the 10 points of margin.
    EXPECT_EQ(cell->contentView()->frame().width(), 320 - TableViewCell::kAccessoryWidth);
    EXPECT_EQ(cell->textLabel()->frame().x(), 10 + 2 * cell->indentationWidth());
}

TEST_F(TableViewTest, DrawsEveryLook) {
    class Looks : public Rows {
    public:
        Looks() : Rows({4, 4}) {}
        std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(
            TableView& table, const IndexPath& p) override {
            auto cell = Rows::tableView_cellForRowAtIndexPath(table, p);
            // The row number is used as the accessory type, so rows 0 to 3 get four different
            // ones; section 0 has the blue selection style and section 1 the gray.
            cell->setAccessoryType(static_cast<pf::TableViewCellAccessoryType>(p.row));
            cell->setSelectionStyle(p.section ? pf::TableViewCellSelectionStyle::Gray
                                              : pf::TableViewCellSelectionStyle::Blue);
            return cell;
        }
    };
    for (auto style : {pf::TableViewStyle::Plain, pf::TableViewStyle::Grouped}) {
        auto looks = std::make_shared<Looks>();
        looks->titled = true;
        auto t = TableView::withFrame_style(Rect(0, 0, 320, 460), style);
        t->setDataSource(looks);
        t->setDelegate(looks);
        t->setSeparatorColor(pf::Color::hex(0x5a6ba0));
        t->setBackgroundView(pf::View::withFrame(Rect(0, 0, 320, 460)));
        window->addSubview(t);
        t->reloadData();
        // Selection, highlight and editing are all on at the snapshot so that one drawing passes
        // through them. The pixels are not compared: a bitmap has to come out, and a grouped row
        // starts 10 points in.
        t->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 1}, false,
                                                        pf::TableViewScrollPosition::None);
        // Row 2 of section 1 must be in view for there to be a cell to highlight. In the plain
        // table it starts at 22 + 176 + 22 + 88 = 308.
        t->cellForRowAtIndexPath({1, 2})->setHighlighted(true);
        t->setEditing(true);
        auto bitmap = window->snapshot();
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(t->cellForRowAtIndexPath({0, 0})->frame().x(),
                  style == pf::TableViewStyle::Grouped ? 10 : 0);
        t->removeFromSuperview();
    }
}

TEST_F(TableViewTest, MovingARowTellsTheDataSource) {
    class Movable : public Rows {
    public:
        Movable() : Rows({5}) {}
        void tableView_moveRowAtIndexPath_toIndexPath(TableView&, const IndexPath& from,
                                                      const IndexPath& to) override {
            moves.emplace_back(from, to);
        }
        std::vector<std::pair<IndexPath, IndexPath>> moves;
    };
    auto movable = std::make_shared<Movable>();
    table->setDataSource(movable);
    window->addSubview(table);
    table->reloadData();
    // A move made by code reaches the data source even though Movable does not say that it
    // responds to moves; that answer matters for the grips shown while editing.
    table->moveRowAtIndexPath_toIndexPath({0, 1}, {0, 3});
    ASSERT_EQ(movable->moves.size(), 1u);
    EXPECT_EQ(movable->moves[0].second, (IndexPath{0, 3}));
}

}  // namespace

namespace {

// Rows that can be reordered (all but the last), with a detail button on each row.
class Reorderable : public Rows {
public:
    Reorderable() : Rows({5}) {}
    // Both answers are needed for a grip: this one for the table as a whole, the next for the row,
    // where row 4, the last of five, is left out.
    bool respondsToMoveRowAtIndexPath() const override { return true; }
    bool tableView_canMoveRowAtIndexPath(TableView&, const IndexPath& p) override {
        return p.row != 4;
    }
    void tableView_moveRowAtIndexPath_toIndexPath(TableView&, const IndexPath& from,
                                                  const IndexPath& to) override {
        moves.emplace_back(from, to);
    }
    IndexPath tableView_targetIndexPathForMoveFromRowAtIndexPath_toProposedIndexPath(
        TableView&, const IndexPath&, const IndexPath& proposed) override {
        // Set, retarget replaces the place under the finger; left empty, the move goes where the
        // drag proposes.
        return retarget ? *retarget : proposed;
    }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                   const IndexPath& p) override {
        auto cell = Rows::tableView_cellForRowAtIndexPath(table, p);
        cell->setAccessoryType(pf::TableViewCellAccessoryType::DetailDisclosureButton);
        return cell;
    }
    void tableView_accessoryButtonTappedForRowWithIndexPath(TableView&,
                                                            const IndexPath& p) override {
        log.push_back("accessory " + name(p));
    }
    std::vector<std::pair<IndexPath, IndexPath>> moves;
    std::optional<IndexPath> retarget;
};

class TableEditingTest : public TableViewTest {
protected:
    void SetUp() override {
        // rows and reorderable point to the same object, so the base helpers and the tests see one
        // state. show must not be called here: it would put a plain Rows on the table and leave
        // reorderable without effect.
        reorderable = std::make_shared<Reorderable>();
        rows = reorderable;
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        table->reloadData();
    }
    // Drags row `from` by its grip to the middle of the place of row `to`.
    void dragRow(int from, int to) {
        // x is the middle of the grip at the right edge, and the y values hold for an unscrolled
        // table: from 1 to 3 the finger goes from 66 to 154.
        double x = 320 - TableViewCell::kReorderControlWidth / 2;
        driver.drag({x, 44.0 * from + 22}, {x, 44.0 * to + 22});
    }
    std::shared_ptr<Reorderable> reorderable;
};

TEST_F(TableEditingTest, TheDetailButtonTellsTheDelegateWithoutSelecting) {
    // The middle of the accessory, on row 2. The tap is reported as an accessory tap and nothing
    // else, so the log has one entry.
    driver.tapAt({320 - TableViewCell::kAccessoryWidth / 2, 44 * 2 + 22});
    EXPECT_EQ(rows->log, std::vector<std::string>{"accessory S0 R2"});
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // Elsewhere on the row the tap still selects.
    driver.tapAt({100, 44 * 2 + 22});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
}

TEST_F(TableEditingTest, ReorderControlsShowOnlyForMovableRowsWhileEditing) {
    table->setEditing_animated(true, false);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->showsReorderControl());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 4})->showsReorderControl());
    // Without the capability nothing shows a grip.
    auto plain = std::make_shared<Rows>(std::vector<int>{3});
    table->setDataSource(plain);
    table->reloadData();
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->showsReorderControl());
}

TEST_F(TableEditingTest, DraggingTheGripMovesTheRowOnce) {
    struct Case {
        int from, to;
        std::optional<IndexPath> retarget;
        std::optional<IndexPath> moved;  // the destination the data source hears of
    };
    // A drop on the row's own place is no move, whether the finger let go there (2 to 2) or the
    // delegate sent it there (1 retargeted to 1), so the data source hears nothing. A retarget to
    // 2 overrides the 3 under the finger.
    const Case cases[] = {
        {1, 3, std::nullopt, IndexPath{0, 3}},    {3, 0, std::nullopt, IndexPath{0, 0}},
        {1, 3, IndexPath{0, 2}, IndexPath{0, 2}}, {2, 2, std::nullopt, std::nullopt},
        {1, 3, IndexPath{0, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        reorderable->moves.clear();
        reorderable->retarget = c.retarget;
        table->setEditing_animated(true, false);
        dragRow(c.from, c.to);
        if (c.moved) {
            ASSERT_EQ(reorderable->moves.size(), 1u);
            EXPECT_EQ(reorderable->moves[0].first, (IndexPath{0, c.from}));
            EXPECT_EQ(reorderable->moves[0].second, *c.moved);
        } else {
            EXPECT_TRUE(reorderable->moves.empty());
        }
        EXPECT_EQ(table->contentOffset().y, 0);
        // Every row is back in its place once the rows have glided there after the drop.
        driver.advance(TableView::kUpdateDuration);
        for (auto& cell : table->visibleCells()) {
            // The data source notes the move but its names stay as they were, so places are
            // compared, not texts.
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*table->indexPathForCell(*cell)));
        }
    }
}

TEST_F(TableEditingTest, InsertIndicatorsCommitAnInsert) {
    class Inserting : public Reorderable {
    public:
        pf::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(
            TableView&, const IndexPath& p) override {
            return p.row == 0 ? pf::TableViewCellEditingStyle::Insert
                              : pf::TableViewCellEditingStyle::None;
        }
        void tableView_commitEditingStyle_forRowAtIndexPath(TableView&,
                                                            pf::TableViewCellEditingStyle style,
                                                            const IndexPath& p) override {
            inserted.push_back(p);
            EXPECT_EQ(style, pf::TableViewCellEditingStyle::Insert);
        }
        std::vector<IndexPath> inserted;
    };
    auto inserting = std::make_shared<Inserting>();
    table->setDataSource(inserting);
    table->setDelegate(inserting);
    table->reloadData();
    table->setEditing_animated(true, false);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->editingStyle(),
              pf::TableViewCellEditingStyle::None);
    // The insert indicator of row 0. One tap commits at once, without the confirmation a delete
    // asks for.
    driver.tapAt({10, 22});
    EXPECT_EQ(inserting->inserted, std::vector<IndexPath>{(IndexPath{0, 0})});
}

}  // namespace

namespace {

TEST_F(TableViewTest, AnAnimatedDeleteFadesTheCellOutThenReusesIt) {
    show({5});
    auto doomed = table->cellForRowAtIndexPath({0, 1});
    rows->counts[0] = 4;
    rows->removedBefore.push_back(1);
    table->beginUpdates();
    table->deleteRowsAtIndexPaths_withRowAnimation({{0, 1}}, pf::TableViewRowAnimation::Fade);
    table->endUpdates();
    // The rows are the new ones at once; only the looks travel.
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(textOf({0, 1}), "S0 R2");
    EXPECT_FALSE(table->indexPathForCell(*doomed));
    // What was row 2 is now row 1 and travels from y = 88 up to 44, so half way it is between the
    // two.
    auto follower = table->cellForRowAtIndexPath({0, 1});
    driver.advance(TableView::kUpdateDuration / 2);
    // The deleted cell is still a subview while it fades, though the table no longer gives a path
    // for it.
    EXPECT_EQ(doomed->superview().get(), table.get());
    EXPECT_GT(doomed->alpha(), 0);
    EXPECT_LT(doomed->alpha(), 1);
    EXPECT_GT(follower->frame().minY(), 44);
    EXPECT_LT(follower->frame().minY(), 88);
    driver.advance(TableView::kUpdateDuration);
    EXPECT_FALSE(doomed->superview());
    EXPECT_EQ(follower->frame(), table->rectForRowAtIndexPath({0, 1}));
    // Back in the pool, the cell must have its alpha restored; a row that reused it would be
    // invisible otherwise.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("row"), doomed);
    EXPECT_EQ(doomed->alpha(), 1);
}

TEST_F(TableViewTest, AnUpdateWithoutAnimationIsInstant) {
    show({5});
    rows->counts[0] = 4;
    rows->removedBefore.push_back(1);
    table->deleteRowsAtIndexPaths_withRowAnimation({{0, 1}}, pf::TableViewRowAnimation::None);
    EXPECT_EQ(textOf({0, 1}), "S0 R2");
    // Every cell left is a visible row already in its place.
    for (auto& view : table->subviews()) {
        auto* cell = dynamic_cast<TableViewCell*>(view.get());
        if (!cell) continue;
        auto path = table->indexPathForCell(*cell);
        ASSERT_TRUE(path);
        EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*path));
        EXPECT_FALSE(pf::Animation::isAnimating(*cell));
    }
}

TEST_F(TableViewTest, AnAnimatedDeselectFadesTheHighlight) {
    show({5});
    table->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 1}, false,
                                                        pf::TableViewScrollPosition::None);
    auto cell = table->cellForRowAtIndexPath({0, 1});
    table->deselectRowAtIndexPath_animated({0, 1}, true);
    // The state changes at once; the fade is for looks alone and is over within 0.35 seconds.
    EXPECT_FALSE(cell->isSelected());
    EXPECT_TRUE(pf::Animation::isAnimating(*cell));
    driver.advance(0.35);
    EXPECT_FALSE(pf::Animation::isAnimating(*cell));
}

TEST_F(TableViewTest, ADeletedSectionSlidesOutWhileTheNextMovesUp) {
    show({2, 3});
    auto doomed = table->cellForRowAtIndexPath({0, 0});
    auto follower = table->cellForRowAtIndexPath({1, 0});
    double before = follower->frame().minY();
    // With section 0 gone the old section 1 takes its number, so the follower answers to {0, 0}
    // from now on and stays the same cell.
    rows->counts = {3};
    table->deleteSections_withRowAnimation({0}, pf::TableViewRowAnimation::Left);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), follower);
    driver.advance(TableView::kUpdateDuration / 2);
    // Left moves the doomed cell off past the left edge, so its x is below 0; the follower is
    // between its old place and the new.
    EXPECT_LT(doomed->frame().minX(), 0);
    EXPECT_LT(follower->frame().minY(), before);
    EXPECT_GT(follower->frame().minY(), table->rectForRowAtIndexPath({0, 0}).minY());
    driver.advance(TableView::kUpdateDuration);
    EXPECT_FALSE(doomed->superview());
    EXPECT_EQ(follower->frame(), table->rectForRowAtIndexPath({0, 0}));
}

}  // namespace

namespace {

TEST_F(TableViewTest, AnAnimatedReloadShowsBothCellsThenReusesTheOldOne) {
    struct Case {
        pf::TableViewRowAnimation animation;
        bool wholeSection;
        double oldAlphaMin, oldAlphaMax;  // mid-way, exclusive
        int slide;                        // the old cell's way out: -1 left, +1 right, 0 none
    };
    // Bounds of 0.99 and 1.01 hold the alpha at 1: a cell that slides out does not fade. The
    // fading one must be strictly between 0 and 1.
    const Case cases[] = {
        {pf::TableViewRowAnimation::Fade, false, 0, 1, 0},
        {pf::TableViewRowAnimation::Left, false, 0.99, 1.01, -1},
        {pf::TableViewRowAnimation::Right, true, 0.99, 1.01, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.animation));
        show({5});
        rows->removedBefore.clear();
        auto old = table->cellForRowAtIndexPath({0, 2});
        // The shift makes row 2 answer R3 when it is asked for again, which tells the new cell
        // from the old.
        rows->removedBefore = {0};
        if (c.wholeSection) {
            table->reloadSections_withRowAnimation({0}, c.animation);
        } else {
            table->reloadRowsAtIndexPaths_withRowAnimation({{0, 2}}, c.animation);
        }
        // The table answers with the new cell at once.
        auto fresh = table->cellForRowAtIndexPath({0, 2});
        ASSERT_TRUE(fresh);
        EXPECT_NE(fresh, old);
        EXPECT_EQ(textOf({0, 2}), "S0 R3");
        EXPECT_FALSE(table->indexPathForCell(*old));

        driver.advance(TableView::kUpdateDuration / 2);
        EXPECT_EQ(old->superview().get(), table.get());
        EXPECT_GT(old->alpha(), c.oldAlphaMin);
        EXPECT_LT(old->alpha(), c.oldAlphaMax);
        // Comparing truth values covers the three ways out in two lines: with slide 0 neither side
        // may hold, so x stays 0.
        EXPECT_EQ(old->frame().minX() < 0, c.slide < 0);
        EXPECT_EQ(old->frame().minX() > 0, c.slide > 0);
        // The new cell fades in for each of these animations, also where the old one slides.
        EXPECT_GT(fresh->alpha(), 0);
        EXPECT_LT(fresh->alpha(), 1);

        driver.advance(TableView::kUpdateDuration);
        EXPECT_FALSE(old->superview());
        EXPECT_EQ(fresh->alpha(), 1);
        EXPECT_EQ(fresh->frame(), table->rectForRowAtIndexPath({0, 2}));
        auto reused = table->dequeueReusableCellWithIdentifier("row");
        // A whole section's reload puts every old cell in the pool; the one asked for is among
        // them.
        while (c.wholeSection && reused && reused != old) {
            reused = table->dequeueReusableCellWithIdentifier("row");
        }
        EXPECT_EQ(reused, old);
        EXPECT_EQ(old->alpha(), 1);
        table->removeFromSuperview();
    }
}

TEST_F(TableViewTest, AReloadGivenTheSameCellKeepsIt) {
    // Rows with cells of their own, as a short static form keeps them.
    class Fixed : public Rows {
    public:
        Fixed() : Rows({3}) {
            for (int i = 0; i < 3; ++i) {
                cells.push_back(TableViewCell::create(pf::TableViewCellStyle::Default, "fixed"));
            }
        }
        std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(
            TableView&, const IndexPath& p) override {
            return cells[p.row];
        }
        std::vector<std::shared_ptr<TableViewCell>> cells;
    };
    auto fixed = std::make_shared<Fixed>();
    table->setDataSource(fixed);
    window->addSubview(table);
    table->reloadData();
    table->reloadRowsAtIndexPaths_withRowAnimation({{0, 1}}, pf::TableViewRowAnimation::Fade);
    driver.advance(TableView::kUpdateDuration * 2);
    // The old and the new cell are one here. Were it treated as outgoing, the end of the animation
    // would take it off the table and into the pool; these checks rule out both.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), fixed->cells[1]);
    EXPECT_EQ(fixed->cells[1]->superview().get(), table.get());
    EXPECT_EQ(fixed->cells[1]->alpha(), 1);
    EXPECT_FALSE(table->dequeueReusableCellWithIdentifier("fixed"));
}

TEST_F(TableViewTest, RowsPushedIntoOrOutOfViewMoveWithTheOthers) {
    // Three rows deleted at the top: the rows below the view come up into it.
    show({20});
    rows->counts[0] = 17;
    table->deleteRowsAtIndexPaths_withRowAnimation({{0, 0}, {0, 1}, {0, 2}},
                                                   pf::TableViewRowAnimation::Fade);
    // Row 10 was row 13 before, at 44 * 13 = 572 and below the view's 460. Its cell is new to the
    // view, yet it starts from there and comes up to 440 instead of appearing in place.
    auto arriving = table->cellForRowAtIndexPath({0, 10});
    ASSERT_TRUE(arriving);
    Rect place = table->rectForRowAtIndexPath({0, 10});
    driver.advance(TableView::kUpdateDuration / 2);
    EXPECT_GT(arriving->frame().minY(), place.minY());
    EXPECT_LT(arriving->frame().minY(), 44 * 13);
    EXPECT_EQ(arriving->alpha(), 1);
    driver.advance(TableView::kUpdateDuration);
    EXPECT_EQ(arriving->frame(), place);

    // Three rows inserted at the top: the last rows in view go down out of it, then to the pool.
    show({20});
    // Row 9 at 396 becomes row 12 at 528, below the view. It loses its path at once, but its cell
    // stays a subview until it has travelled.
    auto leaving = table->cellForRowAtIndexPath({0, 9});
    rows->counts[0] = 23;
    table->insertRowsAtIndexPaths_withRowAnimation({{0, 0}, {0, 1}, {0, 2}},
                                                   pf::TableViewRowAnimation::Fade);
    EXPECT_FALSE(table->indexPathForCell(*leaving));
    driver.advance(TableView::kUpdateDuration / 2);
    EXPECT_EQ(leaving->superview().get(), table.get());
    EXPECT_GT(leaving->frame().minY(), 44 * 9);
    EXPECT_LT(leaving->frame().minY(), 44 * 12);
    driver.advance(TableView::kUpdateDuration);
    EXPECT_FALSE(leaving->superview());
}

// A cell that, like a page's, lets its row be swiped to delete only while editing, and tells what
// it passes through.
class GuardedCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    void willTransitionToState(unsigned state) override {
        log.push_back("will " + std::to_string(state));
        // The log is written before the refusal, so it shows what was asked. Returning without the
        // base call turns the transition down: outside editing the cell does not take on the
        // delete button, and didTransitionToState does not follow.
        if ((state & pf::TableViewCellStateShowingDeleteConfirmationMask) && !isEditing()) return;
        TableViewCell::willTransitionToState(state);
    }
    void didTransitionToState(unsigned state) override {
        log.push_back("did " + std::to_string(state));
    }
    std::vector<std::string> log;
};

class GuardedRows : public Rows {
public:
    GuardedRows() : Rows({5}) {}
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                   const IndexPath& p) override {
        // An identifier of its own keeps these cells apart from the plain ones of Rows, which is
        // what makes the cast to GuardedCell in the test valid.
        auto cell = table.dequeueReusableCellWithIdentifier("guarded");
        if (!cell) cell = std::make_shared<GuardedCell>(pf::TableViewCellStyle::Default, "guarded");
        cell->textLabel()->setText(name(p));
        return cell;
    }
};

TEST_F(TableViewTest, ACellCanRefuseTheDeleteButtonOutsideEditing) {
    auto guarded = std::make_shared<GuardedRows>();
    rows = guarded;
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    table->reloadData();
    auto cell = std::static_pointer_cast<GuardedCell>(table->cellForRowAtIndexPath({0, 2}));

    driver.swipe(*cell, pf::SwipeDirectionLeft);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    EXPECT_TRUE(driver.findByText("删除").empty());
    EXPECT_EQ(cell->log, std::vector<std::string>{"will 2"});
    // Refused, the swipe leaves the row as it was: a tap selects it.
    driver.tap(cell);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

    cell->log.clear();
    // An animated change announces itself at the start and reports its end after kUpdateDuration,
    // unlike the unanimated one below, where both calls come at once.
    table->setEditing_animated(true, true);
    EXPECT_EQ(cell->log, std::vector<std::string>{"will 1"});
    driver.advance(TableView::kUpdateDuration);
    EXPECT_EQ(cell->log, (std::vector<std::string>{"will 1", "did 1"}));

    cell->log.clear();
    driver.tapAt({10, 44 * 2 + 22});  // the delete indicator
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), (IndexPath{0, 2}));
    EXPECT_EQ(driver.findByText("删除").size(), 1u);
    // Editing lets the guard pass, and the two states add up as bits: 1 for the edit control and 2
    // for the delete button make 3.
    EXPECT_EQ(cell->state(), pf::TableViewCellStateShowingEditControlMask |
                                 pf::TableViewCellStateShowingDeleteConfirmationMask);
    EXPECT_EQ(cell->log, (std::vector<std::string>{"will 3", "did 3"}));

    // Leaving editing takes the button with it.
    cell->log.clear();
    table->setEditing_animated(false, false);
    EXPECT_EQ(cell->state(), pf::TableViewCellStateDefaultMask);
    EXPECT_TRUE(driver.findByText("删除").empty());
    // The bits go one after the other, 3 to 1 to 0: the button is closed first and then the
    // editing, each with its own pair of calls.
    EXPECT_EQ(cell->log, (std::vector<std::string>{"will 1", "did 1", "will 0", "did 0"}));
}

TEST_F(TableEditingTest, AnimatedEditingMovesTheContentAsideAndFadesTheGripIn) {
    auto cell = table->cellForRowAtIndexPath({0, 1});
    auto content = cell->contentView();
    table->setEditing_animated(true, true);
    EXPECT_TRUE(cell->isEditing());
    driver.advance(TableView::kUpdateDuration / 2);
    // The content slides right to make room for the edit control while both controls fade in; half
    // way, place and alpha lie strictly between start and end.
    EXPECT_GT(content->frame().minX(), 0);
    EXPECT_LT(content->frame().minX(), TableViewCell::kEditingIndent);
    EXPECT_GT(cell->reorderControl()->alpha(), 0);
    EXPECT_LT(cell->reorderControl()->alpha(), 1);
    EXPECT_GT(cell->editControl()->alpha(), 0);
    EXPECT_LT(cell->editControl()->alpha(), 1);
    driver.advance(TableView::kUpdateDuration);
    EXPECT_EQ(content->frame().minX(), TableViewCell::kEditingIndent);
    EXPECT_EQ(content->frame().maxX(), 320 - TableViewCell::kReorderControlWidth);
    EXPECT_EQ(cell->reorderControl()->alpha(), 1);
    // The last row does not move: no grip.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 4})->reorderControl()->alpha(), 0);

    // Without animation it is at once, and so is the cell's own.
    table->setEditing_animated(false, false);
    EXPECT_EQ(content->frame().minX(), 0);
    EXPECT_EQ(cell->reorderControl()->alpha(), 0);
    EXPECT_EQ(cell->editControl()->alpha(), 0);
    cell->setEditing_animated(true, true);
    driver.advance(TableView::kUpdateDuration / 2);
    EXPECT_GT(content->frame().minX(), 0);
    EXPECT_LT(content->frame().minX(), TableViewCell::kEditingIndent);
    driver.advance(TableView::kUpdateDuration);
    EXPECT_EQ(content->frame().minX(), TableViewCell::kEditingIndent);
}

TEST_F(TableEditingTest, MovedRowsGlideToTheirPlaces) {
    struct Case {
        const char* how;
        bool byDrag;
    };
    const Case cases[] = {{"by code", false}, {"by a drop", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        table->reloadData();
        table->setEditing_animated(true, false);
        auto moved = table->cellForRowAtIndexPath({0, 1});
        auto passed = table->cellForRowAtIndexPath({0, 3});
        double x = 320 - TableViewCell::kReorderControlWidth / 2;
        double start = moved->frame().minY();
        if (c.byDrag) {
            // Let go 15 points below the middle of the place of row 3.
            driver.drag({x, 44 + 22}, {x, 44 * 3 + 22 + 15});
            // The drop leaves the cell 15 points below its place: 44 + 88 + 15 = 147 against 132.
            // Without this offset a drop would have nothing left to glide.
            start += 44 * 2 + 15;
        } else {
            table->beginUpdates();
            table->moveRowAtIndexPath_toIndexPath({0, 1}, {0, 3});
            table->endUpdates();
        }
        ASSERT_EQ(reorderable->moves.size(), 1u);
        reorderable->moves.clear();
        EXPECT_EQ(table->indexPathForCell(*moved), (IndexPath{0, 3}));
        // Row 3 moves up to 2, since the gap that row 1 left above it closes.
        EXPECT_EQ(table->indexPathForCell(*passed), (IndexPath{0, 2}));
        Rect place = table->rectForRowAtIndexPath({0, 3});
        driver.advance(TableView::kUpdateDuration / 2);
        EXPECT_GT(std::abs(moved->frame().minY() - place.minY()), 0);
        // The rest of the way must be less than the whole one, 88 points by code and 15 by a drop.
        // The absolute value lets one check serve both, as the first comes from above and the
        // second from below.
        EXPECT_LT(std::abs(moved->frame().minY() - place.minY()), std::abs(start - place.minY()));
        driver.advance(TableView::kUpdateDuration);
        EXPECT_EQ(moved->frame(), place);
        EXPECT_EQ(passed->frame(), table->rectForRowAtIndexPath({0, 2}));
        table->setEditing_animated(false, false);
    }
}

}  // namespace
