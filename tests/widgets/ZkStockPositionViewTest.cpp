// The position list: its model and cells from titled answers, and its query against the
// simulator's stock counter.
#include "widgets/ZkStockPositionView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "PositionAnswers.h"
#include "WidgetFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "sim/server/Handlers.h"
#include "trade/frame/CounterSessionFixture.h"
#include "trade/session/ZkTradeQueryPacket.h"

namespace {

using zkpositiontest::answerEvent;
using zkpositiontest::titledBody;
using Rows = std::vector<std::vector<std::string>>;

// Columns run name, code, shares held, shares available, price, gain. The gains are one positive,
// one zero and one negative, so the colour rule is tested on both sides and at its boundary.
const Rows kRows = {
    {"浦发银行", "600000", "1000", "800", "10.25", "250.00"},
    {"白云机场", "600004", "500", "500", "8.61", "0.00"},
    {"东风汽车", "600006", "300", "0", "4.12", "-36.50"},
};

// Keeps the codes in the order they were reported, so a comparison with a list also catches a
// touch reported twice.
class RecordingOwner : public ZkStockPositionViewDelegate {
public:
    void userSelectedCode(const std::string& code) override { codes.push_back(code); }
    std::vector<std::string> codes;
};

// Follows the model's row order, so comparisons check order as well as content. The loop stays
// below count() because rowDataOfRow gives null past the last row, and the result is dereferenced.
std::vector<std::string> codesOf(const ZkStockQueryDataModel& model) {
    std::vector<std::string> codes;
    for (int32_t i = 0; i < model.count(); ++i) codes.push_back(model.rowDataOfRow(i)->codeValue());
    return codes;
}

TEST(ZkStockQueryDataModel, RowsTakeTheirCodeGainAndValuesByPosition) {
    auto packet = ZkTradeQueryPacket::initWithStream(titledBody(kRows));
    auto model = ZkStockQueryDataModel::init();
    model->loadDataFromPacket(*packet);
    ASSERT_EQ(model->count(), 3);
    EXPECT_EQ(model->fullTitleOfColumn(0), "证券名称");
    EXPECT_EQ(model->shortTitleOfColumn(5), "盈亏");
    // Six titles fill columns 0 to 5. One past the end and -1 both give an empty string, so
    // callers need no range check of their own.
    EXPECT_EQ(model->shortTitleOfColumn(6), "");
    EXPECT_EQ(model->fullTitleOfColumn(-1), "");
    EXPECT_EQ(codesOf(*model), (std::vector<std::string>{"600000", "600004", "600006"}));
    auto first = model->rowDataOfRow(0);
    // The gain is the sixth value read as a number: "250.00" becomes 250, while valueOfColumn
    // keeps the text as it came.
    EXPECT_FLOAT_EQ(first->gainLoss(), 250.0f);
    EXPECT_EQ(first->count(), 6);
    EXPECT_EQ(first->valueOfColumn(4), "10.25");
    EXPECT_EQ(first->valueOfColumn(6), "");
    EXPECT_FLOAT_EQ(model->rowDataOfRow(2)->gainLoss(), -36.5f);
    EXPECT_EQ(model->rowDataOfRow(3), nullptr);

    // Loading again starts from empty rows.
    model->loadDataFromPacket(*ZkTradeQueryPacket::initWithStream(titledBody({kRows[1]})));
    // One code, not four: rows appended to the old ones would show up here.
    EXPECT_EQ(codesOf(*model), (std::vector<std::string>{"600004"}));
}

TEST(ZkStockQueryDataModel, AnAnswerWithoutTitleRowsGivesNoTitlesAndNoRows) {
    auto model = ZkStockQueryDataModel::init();
    // Filled first, so that the zero count after the refusal proves the old rows were removed.
    model->loadDataFromPacket(*ZkTradeQueryPacket::initWithStream(titledBody(kRows)));
    // A refusal: one plain row whose cells must not pass for titles.
    auto refusal = ZkTradeQueryPacket::initWithStream(
        zktest::answer({{"error_no", zkcol::T}, {"error_info", zkcol::T}}, {{"3012", "无权限"}}));
    model->loadDataFromPacket(*refusal);
    EXPECT_EQ(model->count(), 0);
    EXPECT_TRUE(model->fullTitleArray().empty());
    EXPECT_TRUE(model->shortTitleArray().empty());
    // A packet made from no stream still loads, and counts as an answer with neither titles nor
    // rows.
    model->loadDataFromPacket(*ZkTradeQueryPacket::initWithStream(nullptr));
    EXPECT_EQ(model->count(), 0);
    EXPECT_TRUE(model->fullTitleArray().empty());
}

TEST(ZkStockPositionView, TheTitleBarPairsTheShortTitles) {
    // Bar column n joins titles 2n and 2n + 1. With five titles, column 1 takes numbers 2 and 3,
    // and column 2 has only number 4, which stands alone without a slash.
    const std::vector<std::string> five = {"名称", "代码", "数量", "可用", "现价"};
    EXPECT_EQ(ZkStockPositionView::titleOfBarColumn(five, 0), "名称/代码");
    EXPECT_EQ(ZkStockPositionView::titleOfBarColumn(five, 1), "数量/可用");
    EXPECT_EQ(ZkStockPositionView::titleOfBarColumn(five, 2), "现价");
    // Column 1 would start at title 2, past the end of a single title, so nothing is shown.
    EXPECT_EQ(ZkStockPositionView::titleOfBarColumn({"名称"}, 1), "");
    EXPECT_EQ(ZkStockPositionView::titleOfBarColumn({}, 0), "");
}

class ZkStockPositionViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Loaded before the view is made and before a test looks up a style colour such as that of
        // "tradehead".
        ZkConfigration::sharedManager()->loadConfigData();
        view = ZkStockPositionView::initWithFrame({0, 0, 320, 300});
        view->setDelegate(owner);
    }
    // Hands the answer directly to the view, with no connection involved. The layout pass comes
    // last, so the cells and their frames are in place when a test reads them.
    void show(const Rows& rows) {
        view->onNetResponse(answerEvent(403, titledBody(rows)));
        window->addSubview(view);
        window->layoutIfNeeded();
    }
    // Null when the table has no cell for the row or the cell is of another class, hence the null
    // check before the first cell is used.
    std::shared_ptr<TradePositionCell> cellAt(int row) {
        return std::dynamic_pointer_cast<TradePositionCell>(
            view->contentTable()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<ZkStockPositionView> view;
    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
};

TEST_F(ZkStockPositionViewTest, CellsStackTwoValuesAColumnColouredByGainOrLoss) {
    EXPECT_EQ(view->subSystemID(), 103);
    EXPECT_EQ(view->fuctionID(), 403);
    show(kRows);
    EXPECT_EQ(view->contentTable()->frame(), view->bounds());
    auto cell = cellAt(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "trade_position_cell");
    // Value i stands in column i / 2, on the upper line when i is even and the lower when odd:
    // value 3, the available shares, is at x 90, y 24. Columns lie 5 points apart and end at 315,
    // leaving 5 of the 320 free.
    const pf::Rect frames[] = {{5, 2, 80, 25},    {5, 24, 80, 18},   {90, 2, 110, 25},
                               {90, 24, 110, 18}, {205, 2, 110, 25}, {205, 24, 110, 18}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(cell->objectArray()[i]->frame(), frames[i]) << i;
        EXPECT_EQ(cell->objectArray()[i]->text(), kRows[0][i]) << i;
        EXPECT_EQ(cell->objectArray()[i]->textAlignment(),
                  i < 2 ? pf::TextAlignment::Left : pf::TextAlignment::Right);
    }
    // Red for a gain and green for a loss, as is the custom in Chinese markets.
    const pf::Color gain = ZkConfigration::uiColorFromString("#c70100");
    const pf::Color loss = ZkConfigration::uiColorFromString("#006800");
    // The three rows are checked at different labels, 0, 5 and 3, because the colour is not
    // confined to the gain itself.
    EXPECT_EQ(cell->objectArray()[0]->textColor(), gain);
    // A gain or loss of exactly 0 counts as no gain.
    EXPECT_EQ(cellAt(1)->objectArray()[5]->textColor(), loss);
    EXPECT_EQ(cellAt(2)->objectArray()[3]->textColor(), loss);

    auto bar = view->contentTable()->headerViewForSection(0);
    ASSERT_NE(bar, nullptr);
    // The tag may sit on the header itself or on a view inside it; either will do.
    auto tagged = bar->tag() == ZkStockPositionView::kTitleBarTag ? bar : bar->viewWithTag(1234);
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->backgroundColor(), ZkConfigration::uiColorOfCSS_forKey("tradehead", "bgd"));
    // Matching colours would also pass if the lookup gave black on both sides, so black is ruled
    // out.
    EXPECT_NE(tagged->backgroundColor(), pf::Color::hex(0x000000));
    EXPECT_FALSE(driver.findByText("名称/代码").empty());
    EXPECT_FALSE(driver.findByText("数量/可用").empty());
    EXPECT_FALSE(driver.findByText("现价/盈亏").empty());
}

TEST_F(ZkStockPositionViewTest, TouchingARowReportsItsCodeAndSelectsNothing) {
    show(kRows);
    driver.tap(cellAt(1));
    // Lets the touch run its full course, so that a selection made and undone along the way has
    // settled before the checks.
    driver.runUntilIdle();
    EXPECT_EQ(owner->codes, (std::vector<std::string>{"600004"}));
    EXPECT_EQ(view->contentTable()->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(ZkStockPositionViewTest, AnAnswerOfAnotherFunctionKeepsTheRows) {
    show(kRows);
    // The body is well formed and has one row, so only the function number 405 can be the reason
    // it is ignored.
    view->onNetResponse(answerEvent(405, titledBody({kRows[2]})));
    EXPECT_EQ(codesOf(*view->model()), (std::vector<std::string>{"600000", "600004", "600006"}));
    EXPECT_EQ(view->contentTable()->numberOfRowsInSection(0), 3);

    // A failed answer of the positions function empties the list, titles and all.
    auto failed = answerEvent(403, titledBody(kRows));
    // The body still holds three good rows; the error number alone must empty the list.
    failed->setErrorNO(-102);
    view->onNetResponse(failed);
    EXPECT_EQ(view->model()->count(), 0);
    EXPECT_TRUE(view->model()->shortTitleArray().empty());
    EXPECT_EQ(view->contentTable()->numberOfRowsInSection(0), 0);
}

// Against the simulator's stock counter: the counter's positions, in its titled answer.
class ZkStockPositionViewSimTest : public zktradetest::CounterSessionFixture {
protected:
    void SetUp() override {
        CounterSessionFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base set-up has to
        // be noticed here before the server is used.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(logInToStockCounter());
        auto real = server->registry().find(103, 403);
        ASSERT_TRUE(real);
        // The lambda owns a copy of the original handler, so it can still call it once the wrapper
        // has taken over the same two numbers. Recording the request and the codes before
        // returning means both are there by the time the view has its answer.
        server->registry().on(103, 403, [this, real = *real](const sim::Request& r) {
            seen.add(r);
            sim::Answer a = real(r);
            // The counter titles a titled query itself: full titles, short titles, then the data.
            if (a.table && r.reservedValue("qt") == "true") {
                // Cleared for each titled answer, so a second query does not add to the codes of
                // the first.
                plainCodes.clear();
                // Rows 1 and 2 hold the titles, so the two holdings made below are read from rows
                // 3 and 4.
                for (int32_t row = 3; row < a.table->getRowCount(); ++row) {
                    a.table->locateRow(row);
                    plainCodes.push_back(a.table->getString("stock_code"));
                }
            }
            return a;
        });
        hold(0x1101, "600000", 1000, -500);
        hold(0x1201, "000001", 500, 800);
        window->makeKeyAndVisible();
    }
    // A holding of the logged-in account, bought at the price now and this much more per share
    // (thousandths).
    void hold(int16_t codeType, const std::string& code, int64_t shares, int64_t above) {
        auto security = server->market().find(codeType, code);
        ASSERT_TRUE(security) << code;
        // The simulator answers on its own thread, so the lock is kept until the position has been
        // added; the account found below belongs to the guarded state.
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(fundAccount);
        ASSERT_TRUE(account);
        const std::string exchange = codeType == 0x1101 ? "1" : "2";
        const sim::ShareholderAccount* holder = account->shareholder(exchange);
        ASSERT_TRUE(holder);
        sim::Position p;
        p.exchangeType = exchange;
        p.stockAccount = holder->stockAccount;
        p.code = code;
        p.name = security->name;
        p.codeType = codeType;
        p.seat = holder->seatNo;
        p.current = shares;
        // The cost of the whole holding, not of one share: with a price of 10000, 500 below it and
        // 1000 shares, it is 9500 * 1000 = 9500000 thousandths, or 9500.00.
        p.cost = (security->quote.latest + above) * shares;
        account->positions.push_back(p);
    }
    // The view and window go before the session they rely on is taken down. Left alone, these
    // members would live on until the fixture object is destroyed, which happens after TearDown.
    void TearDown() override {
        view.reset();
        window.reset();
        pf::Application::shared().resetForTesting();
        CounterSessionFixture::TearDown();
    }

    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<ZkStockPositionView> view =
        ZkStockPositionView::initWithFrame({0, 0, 320, 400});
    std::vector<std::string> plainCodes;  // written on the simulator's thread before it answers
};

TEST_F(ZkStockPositionViewSimTest, PutOnScreenItAsksTheCounterAndShowsThePositions) {
    window->addSubview(view);
    ASSERT_TRUE(pumpUntil([&] { return view->model()->count() > 0; }));
    // One appearance on screen sends exactly one query.
    ASSERT_EQ(seen.all().size(), 1u);
    const sim::Request r = seen.all()[0];
    EXPECT_EQ(r.subSystemNo, 103);
    EXPECT_EQ(r.functionId, 403);
    // This query carries the trade password, so the channel is checked with it. The test for
    // subsystem 104 covers the other side: plain TCP and no password column.
    EXPECT_EQ(r.transport, sim::Transport::Tls);
    EXPECT_EQ(r.reservedValue("qt"), "true");
    ASSERT_TRUE(r.table);
    r.table->locateRow(1);
    EXPECT_EQ(r.table->getString("fund_account"), fundAccount);
    EXPECT_EQ(r.table->getString("password"), sim::kDefaultDemoPassword);
    // The wait above has already seen the rows arrive, so the simulator's thread has finished
    // writing plainCodes for this answer.
    EXPECT_EQ(codesOf(*view->model()), plainCodes);
    EXPECT_EQ(plainCodes, (std::vector<std::string>{"600000", "000001"}));
    // 600000 was bought below its price and 000001 above it: a gain and a loss.
    EXPECT_GT(view->model()->rowDataOfRow(0)->gainLoss(), 0);
    EXPECT_LT(view->model()->rowDataOfRow(1)->gainLoss(), 0);
    // The counter's own short titles.
    const auto& shorts = view->model()->shortTitleArray();
    // Searched for anywhere in the list, since the column order is the counter's choice.
    EXPECT_NE(std::find(shorts.begin(), shorts.end(), "名称"), shorts.end());
    EXPECT_NE(std::find(shorts.begin(), shorts.end(), "代码"), shorts.end());

    // Each time it comes on screen again it asks again.
    view->removeFromSuperview();
    window->addSubview(view);
    // Waits on the number of requests, because rows from the first answer could satisfy a wait on
    // the model at once.
    ASSERT_TRUE(pumpUntil([&] { return seen.all().size() == 2; }));
}

TEST_F(ZkStockPositionViewSimTest, AListPointedAwayFromTheTradeCountersSendsNoPassword) {
    // Opened beforehand, as the request below is expected over TCP and not TLS.
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    answer(104, 403);
    // Set before the view enters the window, which is what sends the query.
    view->setSubSystemID(104);
    window->addSubview(view);
    ASSERT_TRUE(pumpUntil([&] { return seen.any(); }));
    const sim::Request r = seen.all()[0];
    EXPECT_EQ(r.subSystemNo, 104);
    EXPECT_EQ(r.transport, sim::Transport::Tcp);
    ASSERT_TRUE(r.table);
    // A negative result means there is no such column: the password must be absent, not merely
    // blank.
    EXPECT_LT(r.table->findColumn("password"), 0) << "the trade password in the clear";
    r.table->locateRow(1);
    EXPECT_EQ(r.table->getString("fund_account"), fundAccount);
}

TEST_F(ZkStockPositionViewSimTest, ACounterRefusalEmptiesTheList) {
    window->addSubview(view);
    ASSERT_TRUE(pumpUntil([&] { return view->model()->count() > 0; }));
    // Takes over only after the real positions have been shown, so the list has something to lose.
    answer(103, 403, [](const sim::Request& r) {
        return sim::Answer::withTable(sim::resultTable(r, 3012, "无权限"));
    });
    view->sendRequest();
    ASSERT_TRUE(pumpUntil([&] { return view->model()->count() == 0; }));
    EXPECT_TRUE(view->model()->fullTitleArray().empty());
    EXPECT_EQ(view->contentTable()->numberOfRowsInSection(0), 0);
}

}  // namespace
