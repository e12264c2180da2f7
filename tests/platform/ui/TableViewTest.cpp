#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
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

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(counts.size()); }
    int tableView_numberOfRowsInSection(TableView&, int section) override {
        return counts[section];
    }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                   const IndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            ++created;
            cell = TableViewCell::create(pf::TableViewCellStyle::Default, "row");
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
        if (style != pf::TableViewCellEditingStyle::Delete) return;
        committed.push_back(p);
        --counts[p.section];
        removedBefore.push_back(p.row);
        table.deleteRowsAtIndexPaths_withRowAnimation({p}, pf::TableViewRowAnimation::Fade);
    }
    std::optional<std::string> tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView&, const IndexPath&) override {
        return "删除";
    }
    std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView&,
                                                                const IndexPath& p) override {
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
        for (int removed : removedBefore) {
            if (removed <= row) ++row;
        }
        return "S" + std::to_string(p.section) + " R" + std::to_string(row);
    }

    std::vector<int> counts;
    int created = 0;
    bool titled = false;
    int refusedRow = -1;
    int redirectedFrom = -1;
    std::vector<IndexPath> committed;
    std::vector<int> removedBefore;
    std::vector<std::string> log;
};

class TableViewTest : public ::testing::Test {
protected:
    void show(std::vector<int> counts, bool titled = false) {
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
        if (c.selected) {
            ASSERT_TRUE(table->indexPathForSelectedRow());
            EXPECT_EQ(*table->indexPathForSelectedRow(), (IndexPath{0, *c.selected}));
            EXPECT_TRUE(table->cellForRowAtIndexPath({0, *c.selected})->isSelected());
        } else {
            EXPECT_FALSE(table->indexPathForSelectedRow());
        }
        table->selectRowAtIndexPath_animated_scrollPosition(std::nullopt, false,
                                                            pf::TableViewScrollPosition::None);
    }
}

TEST_F(TableViewTest, ATapOnAnotherRowDeselectsTheFirst) {
    show({20});
    driver.tap(table->cellForRowAtIndexPath({0, 1}));
    driver.tap(table->cellForRowAtIndexPath({0, 3}));
    EXPECT_EQ(rows->log,
              (std::vector<std::string>{"select S0 R1", "deselect S0 R1", "select S0 R3"}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    table->deselectRowAtIndexPath_animated({0, 3}, false);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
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
    driver.tap(table->cellForRowAtIndexPath({0, 6}));
    EXPECT_TRUE(driver.findByText("删除").empty());
    EXPECT_TRUE(rows->committed.empty());
    EXPECT_TRUE(rows->log.empty());
}

TEST_F(TableViewTest, EditingShowsTheDeleteIndicators) {
    show({5});
    table->setEditing_animated(true, false);
    for (auto& cell : table->visibleCells()) EXPECT_TRUE(cell->isEditing());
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
    const Case cases[] = {
        {pf::TableViewScrollPosition::Top, 44 * 50},
        {pf::TableViewScrollPosition::Middle, 44 * 50 + 22 - 230},
        {pf::TableViewScrollPosition::Bottom, 44 * 51 - 460},
        {pf::TableViewScrollPosition::None, 44 * 51 - 460},
    };
    for (const Case& c : cases) {
        show({100});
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
    rows->counts[0] = 11;
    table->insertRowsAtIndexPaths_withRowAnimation({{0, 0}, {0, 1}},
                                                   pf::TableViewRowAnimation::None);
    table->deleteRowsAtIndexPaths_withRowAnimation({{0, 9}}, pf::TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfRowsInSection(0), 10);
    table->endUpdates();
    EXPECT_EQ(table->numberOfRowsInSection(0), 11);
    EXPECT_EQ(*table->indexPathForSelectedRow(), (IndexPath{0, 7}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 7})->isSelected());
}

TEST_F(TableViewTest, ReloadingARowAsksForItAgain) {
    show({10});
    rows->removedBefore = {0};
    table->reloadRowsAtIndexPaths_withRowAnimation({{0, 2}}, pf::TableViewRowAnimation::None);
    EXPECT_EQ(textOf({0, 2}), "S0 R3");
    EXPECT_EQ(textOf({0, 1}), "S0 R1");
    EXPECT_EQ(rows->created, 10);
}

TEST_F(TableViewTest, RowHeightsComeFromTheDelegate) {
    class Tall : public Rows {
    public:
        Tall() : Rows({10}) {}
        std::optional<double> tableView_heightForRowAtIndexPath(TableView&,
                                                                const IndexPath& p) override {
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
        EXPECT_EQ(cell->detailTextLabel() != nullptr, c.detail);
        EXPECT_TRUE(cell->textLabel()->isDescendantOfView(cell->contentView().get()));
        cell->setFrame(Rect(0, 0, 320, 44));
        cell->textLabel()->setText("Name");
        if (cell->detailTextLabel()) cell->detailTextLabel()->setText("Detail");
        cell->layoutIfNeeded();
        EXPECT_GT(cell->textLabel()->frame().width(), 0);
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
        t->selectRowAtIndexPath_animated_scrollPosition(IndexPath{0, 1}, false,
                                                        pf::TableViewScrollPosition::None);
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
    table->moveRowAtIndexPath_toIndexPath({0, 1}, {0, 3});
    ASSERT_EQ(movable->moves.size(), 1u);
    EXPECT_EQ(movable->moves[0].second, (IndexPath{0, 3}));
}

}  // namespace
