// The labelled-value views and the fund detail panel, the panel against the simulator's stock
// counter.
#include "trade/frame/ZkTradeDetailView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CounterSessionFixture.h"
#include "net/ZkBusinessTable.h"
#include "platform/gfx/Graphics.h"
#include "sim/fixture/Market.h"
#include "sim/server/Faults.h"
#include "sim/server/Handlers.h"
#include "trade/frame/ZkTradeFundDetailView.h"

namespace {

std::vector<std::shared_ptr<ZkTradeDetailColumnView>> rowsOf(const ZkTradeDetailView& view) {
    // Children are picked by their type, because other views may sit among them (one test adds a
    // plain view first). Child order is kept, so index 0 is the row that was added first.
    std::vector<std::shared_ptr<ZkTradeDetailColumnView>> rows;
    for (const auto& child : view.subviews()) {
        if (auto row = std::dynamic_pointer_cast<ZkTradeDetailColumnView>(child))
            rows.push_back(row);
    }
    return rows;
}

// The rows as "name value" texts.
std::vector<std::string> shownRows(const ZkTradeDetailView& view) {
    // The colon in the expected texts belongs to the name label, which adds it to the name it was
    // given: name "甲" with value "1" reads "甲: 1". The space is put in here.
    std::vector<std::string> texts;
    for (const auto& row : rowsOf(view))
        texts.push_back(row->columnLabel()->text() + " " + row->contentLabel()->text());
    return texts;
}

TEST(ZkTradeDetailView, ARowNeedsBothANameAndAValue) {
    auto view = ZkTradeDetailView::initWithFrame({0, 0, 320, 200});
    // The call answers true even though the half pair is dropped, so its result does not tell
    // whether a row was made. The checks on the children and on the stored names do.
    EXPECT_TRUE(view->addColumn_content(std::string("状态"), std::nullopt));
    EXPECT_TRUE(view->addColumn_content(std::nullopt, std::string("正常")));
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_TRUE(view->columns().empty());

    // Pairs are made up to the end of the shorter list: three names against two values give two
    // rows, and "丙" is dropped. The stored names stay without the colon that the labels show.
    EXPECT_TRUE(view->addColumns_contents({"甲", "乙", "丙"}, {"1", "2"}));
    EXPECT_EQ(shownRows(*view), (std::vector<std::string>{"甲: 1", "乙: 2"}));
    EXPECT_EQ(view->columns(), (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(view->contents(), (std::vector<std::string>{"1", "2"}));
}

TEST(ZkTradeDetailView, RowsStackByTheirPlaceAmongAllChildren) {
    auto view = ZkTradeDetailView::initWithFrame({0, 0, 420, 120});
    // Another child first: the rows count it.
    view->addSubview(pf::View::withFrame({0, 0, 10, 10}));
    view->addColumns_contents({"a", "b"}, {"1", "2"});
    view->layoutIfNeeded();
    auto rows = rowsOf(*view);
    ASSERT_EQ(rows.size(), 2u);
    // The plain view is child 0, so the first row is child 1 at y = 1 * 33 and the second is child
    // 2 at y = 66. Rows are 300 wide whatever the view's own width, here 420.
    EXPECT_EQ(rows[0]->frame(), (pf::Rect{0, 33, 300, 33}));
    EXPECT_EQ(rows[1]->frame(), (pf::Rect{0, 66, 300, 33}));
    // Its own width, one row more than the children.
    EXPECT_EQ(view->contentSize().width, 420);
    // Three children, the plain one included, give (3 + 1) * 33 = 132, which is more than the
    // frame's height of 120.
    EXPECT_EQ(view->contentSize().height, 33 * 4);
    // Rows are made with the name width 100, which a width of 0 leaves alone.
    EXPECT_EQ(rows[0]->columnNameWidth(), 100);
    // The new width has to reach rows that already exist, not just those added later. The check
    // comes after a layout pass, so it leaves open whether the setter or the layout hands the
    // width on.
    view->setColumnNameWidth(110);
    view->layoutIfNeeded();
    EXPECT_EQ(rows[0]->columnNameWidth(), 110);
    EXPECT_EQ(rows[1]->columnNameWidth(), 110);
}

TEST(ZkTradeDetailView, EightRowsMakeContentNineRowsHigh) {
    auto view = ZkTradeDetailView::initWithFrame({0, 0, 232, 266});
    for (int i = 0; i < 8; ++i) view->addColumn_content(std::to_string(i), std::string("v"));
    view->layoutIfNeeded();
    // (8 + 1) * 33 = 297, so eight rows make the content taller than the 266 points of the frame.
    EXPECT_EQ(view->contentSize().height, 297);
}

TEST(ZkTradeDetailColumnView, ANameWidthOfZeroFollowsTheNamesText) {
    auto row = ZkTradeDetailColumnView::initWithFrame({0, 0, 300, 33});
    row->setColumn("产品净值");
    row->setContent("1.500");
    EXPECT_EQ(row->columnLabel()->text(), "产品净值:");
    EXPECT_EQ(row->columnLabel()->textAlignment(), pf::TextAlignment::Right);
    EXPECT_EQ(row->contentLabel()->textAlignment(), pf::TextAlignment::Left);
    // The text is measured with its colon and in the label's own font, and the cast cuts off the
    // fraction. The row's width is a whole number too, so comparing with the uncut width could
    // fail.
    const int32_t textWidth = static_cast<int32_t>(
        pf::textmetrics::sizeWithFont("产品净值:", row->columnLabel()->font()).width);
    EXPECT_GT(textWidth, 0);
    EXPECT_EQ(row->columnNameWidth(), textWidth);
    row->layoutIfNeeded();
    EXPECT_EQ(row->columnLabel()->frame(), (pf::Rect{0, 0, double(textWidth), 33}));
    // The value label starts 5 points after the name label and takes what is left of the row's 300
    // points.
    EXPECT_EQ(row->contentLabel()->frame(),
              (pf::Rect{textWidth + 5.0, 0, 300.0 - textWidth - 5, 33}));

    // A width other than 0 replaces the measured one: the value label then starts at 80 + 5 = 85
    // and gets 300 - 85 = 215 points.
    row->setColumnNameWidth(80);
    row->layoutIfNeeded();
    EXPECT_EQ(row->columnLabel()->frame(), (pf::Rect{0, 0, 80, 33}));
    EXPECT_EQ(row->contentLabel()->frame(), (pf::Rect{85, 0, 215, 33}));
}

TEST(ZkTradeFundDetailView, ANewFrameLaysThePartsOutInWholePoints) {
    auto panel = ZkTradeFundDetailView::initWithFrame({10, 268, 232, 330});
    // The parts are placed in the panel's own coordinates, so its origin of 10, 268 does not show
    // up in their frames.
    EXPECT_EQ(panel->titleLabel()->frame(), (pf::Rect{0, 0, 232, 32}));
    EXPECT_EQ(panel->subTitleLabel()->frame(), (pf::Rect{0, 32, 232, 32}));
    EXPECT_EQ(panel->titleLabel()->textAlignment(), pf::TextAlignment::Center);
    // There is no detail view until an answer has come, so callers must expect null before that.
    EXPECT_EQ(panel->detailView(), nullptr);
    // Fractions are cut, not rounded: 300.7 gives labels 300 wide, where rounding would give 301.
    // No layout pass is asked for here, so setting the frame must place the labels by itself.
    panel->setFrame({0, 0, 300.7, 400.9});
    EXPECT_EQ(panel->titleLabel()->frame(), (pf::Rect{0, 0, 300, 32}));
    EXPECT_EQ(panel->subTitleLabel()->frame(), (pf::Rect{0, 32, 300, 32}));
}

class ZkTradeFundDetailViewTest : public zktradetest::CounterSessionFixture {
protected:
    void SetUp() override {
        CounterSessionFixture::SetUp();
        // A failed ASSERT in the base class returns from that function alone, so the failure has
        // to be looked up here before the login goes on.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(logInToStockCounter());
        panel = ZkTradeFundDetailView::initWithFrame({10, 268, 232, 330});
    }
    void TearDown() override {
        // The panel is let go before the base fixture takes down the session and server that the
        // panel's queries use.
        panel.reset();
        CounterSessionFixture::TearDown();
    }
    // Asks for the fund and waits for the panel to have a detail view from the answer.
    void show(const std::string& code) {
        // Holding the old view keeps it alive, so a new view cannot land at the same address and
        // be mistaken for it. The wait relies on an answer bringing a new view object, which the
        // empty and refused answers below do as well.
        auto before = panel->detailView();
        panel->setFundCode(code);
        // ASSERT leaves this helper alone and not the test that called it, which is why callers
        // wrap show in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(pumpUntil([&] { return panel->detailView() != before; })) << code;
    }

    std::shared_ptr<ZkTradeFundDetailView> panel;
};

TEST_F(ZkTradeFundDetailViewTest, AFundsDetailsFromTheCounter) {
    // The day's net value is the previous close.
    ASSERT_TRUE(server->market().restartDayForTesting(0x1104, "510050", 1500));
    ASSERT_NO_FATAL_FAILURE(show("510050"));
    EXPECT_EQ(panel->titleLabel()->text(), "上证五十ETF");
    EXPECT_EQ(panel->subTitleLabel()->text(), "510050");
    ASSERT_NE(panel->detailView(), nullptr);
    // The close of 1500 set above appears as 1.500, so the market counts in thousandths. Amounts
    // are shown with three decimals as well, and the order of the rows is part of what is checked.
    EXPECT_EQ(shownRows(*panel->detailView()),
              (std::vector<std::string>{"状态说明: 正常", "公司名称: 云岭基金",
                                        "公司代码: 80000201", "产品净值: 1.500",
                                        "机构最低投资: 100000.000", "机构最低追加: 10000.000",
                                        "个人最低投资: 1000.000", "个人最低追加: 100.000"}));
    panel->layoutIfNeeded();
    // The detail view begins below the two labels of 32 points each, at 64, and fills the
    // remaining 330 - 64 = 266 points.
    EXPECT_EQ(panel->detailView()->frame(), (pf::Rect{0, 64, 232, 330 - 64}));
    EXPECT_FALSE(panel->detailView()->isScrollEnabled());
    // The panel sets 110 on its rows in place of the 100 they are made with.
    for (const auto& row : rowsOf(*panel->detailView())) EXPECT_EQ(row->columnNameWidth(), 110);

    // The query went with the session's account and the code asked for.
    auto sent = requestsTo("103/7413");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("fund_code=510050"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("fund_account=" + fundAccount), std::string::npos) << sent[0];

    // A new frame moves the rows too.
    panel->setFrame({0, 0, 250, 300});
    // The height is 300 - 64 = 236. As with the labels, this holds straight after setFrame,
    // without a layout pass.
    EXPECT_EQ(panel->detailView()->frame(), (pf::Rect{0, 64, 250, 236}));
}

TEST_F(ZkTradeFundDetailViewTest, TwoAnswersLeaveOneDetailView) {
    ASSERT_NO_FATAL_FAILURE(show("510050"));
    ASSERT_NO_FATAL_FAILURE(show("510300"));
    // The panel's children are counted because detailView() gives just the newest view; an old one
    // left underneath would not show there.
    int detailViews = 0;
    for (const auto& child : panel->subviews())
        detailViews += std::dynamic_pointer_cast<ZkTradeDetailView>(child) ? 1 : 0;
    EXPECT_EQ(detailViews, 1);
    EXPECT_EQ(panel->subTitleLabel()->text(), "510300");
    EXPECT_EQ(rowsOf(*panel->detailView()).size(), 8u);

    // Clearing empties the detail view but keeps the object, so the pointer stays non-null while
    // its rows and both label texts are gone.
    panel->clearDetailView();
    EXPECT_NE(panel->detailView(), nullptr);
    EXPECT_TRUE(panel->detailView()->subviews().empty());
    EXPECT_EQ(panel->titleLabel()->text(), "");
    EXPECT_EQ(panel->subTitleLabel()->text(), "");
}

TEST_F(ZkTradeFundDetailViewTest, AnUnknownFundARefusalOrATimeOutShowNoInformation) {
    // No such fund: the counter answers no row.
    ASSERT_NO_FATAL_FAILURE(show("999999"));
    EXPECT_EQ(panel->titleLabel()->text(), ZkTradeFundDetailView::kNoInformation);
    EXPECT_EQ(panel->subTitleLabel()->text(), "");
    EXPECT_TRUE(rowsOf(*panel->detailView()).empty());

    // A refusal in the body is no fund either, though it has a row.
    answer(103, 7413, [](const sim::Request& r) {
        return sim::Answer::withTable(sim::resultTable(r, 3012, "无权限"));
    });
    ASSERT_NO_FATAL_FAILURE(show("510050"));
    EXPECT_EQ(panel->titleLabel()->text(), ZkTradeFundDetailView::kNoInformation);
    EXPECT_TRUE(rowsOf(*panel->detailView()).empty());

    // No answer at all: the time-out on the clock ends it the same way.
    ASSERT_NO_FATAL_FAILURE(show("510300"));  // a filled panel first
    answer(103, 7413, [](const sim::Request&) { return sim::Answer::none(); });
    auto before = panel->detailView();
    // The count is taken before asking, so the wait below ends when this query has reached the
    // server. Moving the clock earlier could let the time pass before the query's own wait has
    // begun.
    const size_t asked = seen.all().size();
    panel->setFundCode("510050");
    ASSERT_TRUE(pumpUntil([&] { return seen.all().size() > asked; }));
    // 16 seconds is one more than the 15 after which the network layer gives up. show cannot be
    // used here, because the clock has to move between the question and the new view.
    advanceAnswered(16);
    ASSERT_TRUE(pumpUntil([&] { return panel->detailView() != before; }));
    EXPECT_EQ(panel->titleLabel()->text(), ZkTradeFundDetailView::kNoInformation);
    EXPECT_EQ(panel->subTitleLabel()->text(), "");
    EXPECT_TRUE(rowsOf(*panel->detailView()).empty());
}

TEST_F(ZkTradeFundDetailViewTest, MissingColumnsGiveNoRowOrZero) {
    answer(103, 7413, [](const sim::Request&) {
        auto table = ZkBusinessTable::initWithsubSysNo_funcID(103, 7413);
        // The company columns and the four minimum amounts are left out on purpose, while nav is
        // present but holds text that is no number.
        for (const char* column : {"error_no", "fund_name", "fund_code", "status_name", "nav"})
            table->addStringColumn(column);
        table->appendRow();
        table->setStringValue_String("error_no", "0");
        table->setStringValue_String("fund_name", "某基金");
        table->setStringValue_String("fund_code", "510050");
        table->setStringValue_String("status_name", "正常");
        table->setStringValue_String("nav", "不是数");
        return sim::Answer::withTable(table);
    });
    ASSERT_NO_FATAL_FAILURE(show("510050"));
    EXPECT_EQ(panel->titleLabel()->text(), "某基金");
    // A missing text column gives no row, so both company rows are absent. A missing amount, or
    // one that does not read as a number, still gives a row with 0.000. That makes six rows
    // instead of eight.
    EXPECT_EQ(shownRows(*panel->detailView()),
              (std::vector<std::string>{"状态说明: 正常", "产品净值: 0.000", "机构最低投资: 0.000",
                                        "机构最低追加: 0.000", "个人最低投资: 0.000",
                                        "个人最低追加: 0.000"}));
}

TEST_F(ZkTradeFundDetailViewTest, ALateAnswerForACodeAskedBeforeIsNotShown) {
    // The first code's answer is slow; the user has typed the next code meanwhile.
    server->faults().set(103, 7413, sim::Fault::delay(0.4).once());
    // The delay set above is used up by this first query, so the second one is answered at normal
    // speed and overtakes it.
    panel->setFundCode("510050");
    // No view exists yet, so the wait would end on either fund's answer. The subtitle check that
    // follows tells which one it was.
    ASSERT_NO_FATAL_FAILURE(show("510300"));
    EXPECT_EQ(panel->subTitleLabel()->text(), "510300");
    auto shown = panel->detailView();
    awaitAnswers();  // the slow answer is in
    // The same view object shows that the late answer neither rebuilt nor cleared the panel, which
    // comparing texts alone would not prove.
    EXPECT_EQ(panel->detailView(), shown);
    EXPECT_EQ(panel->subTitleLabel()->text(), "510300");
    // Both queries did go out, so the first answer was dropped on arrival and not avoided by never
    // asking.
    EXPECT_EQ(requestsTo("103/7413").size(), 2u);
}

}  // namespace
