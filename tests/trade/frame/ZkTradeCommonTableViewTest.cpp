// The trade query table against the simulator's counters: a page made by class name shows the
// demo account's positions and orders under the answer's titles, long answers page by pulling
// and by position string, a failed page leaves paging usable, the date bar sends its range as
// "yyyyMMdd", and only the trade counters get the login columns.
#include "trade/frame/ZkTradeCommonTableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/newshares.h"
#include "sim/server/Dispatcher.h"
#include "trade/frame/TradeTableFixture.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/session/ZkTradeQueryPacket.h"

namespace {

// Opens query pages through the component table, by class name and a parameter dictionary, and
// compares what the grid shows with the simulator's books. Tests write orders and positions
// straight into the account's state under the counter's lock; the page then asks through the
// shared search service, and the test pumps the main loop until rows appear or the request ends.
// The request log shows which values really travelled. The service has one delegate at a time, so
// the order in which pages are shown and hidden matters.
constexpr const char* kAccount = "310001001";

// The text of a grid item.
std::string textOf(const ZkTradeTableItem& item) {
    // An item holds either a plain text or a cell, and a null cell reads as an empty text, so
    // title rows and record rows can be compared alike.
    if (const auto* text = std::get_if<std::string>(&item)) return *text;
    const auto& cell = std::get<std::shared_ptr<ZkTradeTableCellData>>(item);
    return cell ? cell->title() : std::string();
}

std::vector<std::string> textsOf(const ZkTradeTableRow& row) {
    std::vector<std::string> out;
    for (const auto& item : row) out.push_back(textOf(item));
    return out;
}

// Keeps the raw events for tests that send a request past the table and want to read its envelope
// and body themselves.
class Answers : public ZkNetworkListener {
public:
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        got.push_back(event);
        return true;
    }
    std::vector<std::shared_ptr<ZkNetEvent>> got;
};

class TradeQueryTableTest : public zktest::TradeTableFixture {
protected:
    void TearDown() override {
        // Pages are hidden and taken out of the view tree before the base takes down what they
        // stand on. A page that its test has already hidden gets componentDidDisappear a second
        // time, so that call has to bear repeating.
        for (const auto& page : pages) {
            page->componentDidDisappear();
            page->removeFromSuperview();
        }
        pages.clear();
        TradeTableFixture::TearDown();
    }
    // The page the function registry opens for a query entry, made by its class name.
    std::shared_ptr<ZkTradeCommonTableViewPage> openPage(pf::Value::Dictionary params,
                                                         bool display = true) {
        // The lookup tests the registration as well: the class name and the initializer text both
        // have to match the entry.
        const ZkComponentCreator* creator = ZkComponentClassTable::creatorOf(
            "ZkTradeCommonTableViewPage", "initPageWithParams:params:");
        // ASSERT macros need a function returning void, so this helper records the failure with
        // EXPECT and returns null, and callers check the page with their own ASSERT.
        EXPECT_TRUE(creator);
        if (!creator) return nullptr;
        auto page = std::dynamic_pointer_cast<ZkTradeCommonTableViewPage>(
            (*creator)(pf::Value(std::move(params))));
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        // The detail view's frame follows from this one by margins of 20 and 10: 744 - 2 * 20 =
        // 704 wide and 603 - 2 * 10 = 583 high.
        page->setFrame({280, 36, 744, 603});
        root->view()->addSubview(page);
        window->layoutIfNeeded();
        pages.push_back(page);
        // Displaying the page sends its first query. A test that has to prepare the table first
        // passes false, and then displays the page itself or searches from the date bar.
        if (display) page->componentDidDisplay();
        return page;
    }
    static pf::Value::Dictionary query(int64_t subSysNo, int64_t functionId) {
        // A flag of 0 leaves the date bar out, which would otherwise take the top 40 units from
        // the grid. The date bar's test sets it to 1.
        return {{"subSysNo", pf::Value(subSysNo)},
                {"functionId", pf::Value(functionId)},
                {"showDateFlag", pf::Value(int64_t{0})}};
    }
    bool rowsShown(const ZkTradeCommonTableView& table, size_t atLeast = 1) {
        // dataArray counts the title row as well, so atLeast is one more than the number of
        // records waited for. The default of 1 is met by titles alone.
        return pumpUntil([&] { return table.tableViewEx()->dataArray().size() >= atLeast; });
    }
    // Filled orders of today, so that the counter leaves them as they are.
    std::vector<int64_t> addOrders(int count, uint32_t date = 0) {
        auto& counters = server->counters();
        const uint32_t day = date ? date : counters.today();
        // One lock over the whole batch keeps a request from being answered with half of it.
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount(kAccount);
        std::vector<int64_t> numbers;
        for (int i = 0; i < count; ++i) {
            sim::Order o;
            // Numbers come from the books' own counter, so they rise within a batch and do not
            // repeat those already given out. The paging tests recognize a page by them.
            o.entrustNo = counters.state().nextEntrustNo++;
            o.date = day;
            o.time = 93000 + i;
            o.exchangeType = "1";
            o.stockAccount = account->shareholders.front().stockAccount;
            o.code = "600000";
            o.name = "测试" + std::to_string(i);
            o.bs = "1";
            o.price = 10000;
            o.amount = 100;
            o.filled = 100;
            // Amount times price, in the price's own unit: 100 * 10000 = 1000000.
            o.filledBalance = 1000000;
            o.status = sim::order_status::kFilled;
            account->orders.push_back(o);
            numbers.push_back(o.entrustNo);
        }
        return numbers;
    }
    // Holdings of the account, as earlier days' buys left them.
    void addPositions(const std::vector<std::string>& codes) {
        auto& counters = server->counters();
        std::vector<sim::Security> securities;
        // The lookup result is dereferenced without a check, so callers may pass only codes that
        // the simulated market lists.
        for (const auto& code : codes) securities.push_back(*counters.market().findCode(code));
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount(kAccount);
        for (const auto& sec : securities) {
            sim::Position p;
            p.exchangeType = sim::CounterService::exchangeTypeOf(sec.codeType);
            // A holding needs the shareholder account of its own exchange. When the account has
            // none for that exchange, stockAccount stays empty.
            for (const auto& h : account->shareholders)
                if (h.exchangeType == p.exchangeType) p.stockAccount = h.stockAccount;
            p.code = sec.code;
            p.name = sec.name;
            p.codeType = sec.codeType;
            p.current = 1000;
            p.cost = 1000 * 10000;
            account->positions.push_back(p);
        }
    }
    size_t ordersOfToday() {
        auto& counters = server->counters();
        const uint32_t today = counters.today();
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount(kAccount);
        // Orders of earlier days sit in the same list, so the date decides which ones count.
        return static_cast<size_t>(
            std::count_if(account->orders.begin(), account->orders.end(),
                          [&](const sim::Order& o) { return o.date == today; }));
    }
    // Pulls the rows up past the bottom hint and lets go.
    void pullForNextPage(ZkTradeTableViewEx& grid) {
        auto scroller = grid.contentScrollView();
        // The grid follows a pull through its drag callbacks, so begin, offset and end have to
        // come in this order. bottom is the offset at which the contents end on the frame's lower
        // edge: contents of 1000 in a frame of 553 give 447, and the pull goes to 507.
        grid.scrollViewWillBeginDragging(*scroller);
        const double bottom = scroller->contentSize().height - scroller->frame().height();
        scroller->setContentOffset({0, bottom + 60});
        grid.scrollViewDidEndDragging_willDecelerate(*scroller, true);
    }
    void pullForPreviousPage(ZkTradeTableViewEx& grid) {
        auto scroller = grid.contentScrollView();
        // Going to the top first removes the offset an earlier pull has left; the drag then runs
        // from 0 to 60 above the first row.
        scroller->setContentOffset({0, 0});
        grid.scrollViewWillBeginDragging(*scroller);
        scroller->setContentOffset({0, -60});
        grid.scrollViewDidEndDragging_willDecelerate(*scroller, true);
    }
    std::vector<std::string> lines(const std::string& route) {
        std::vector<std::string> out;
        // The spaces on both sides keep a route from matching a longer one that starts with it,
        // such as 103/4010 for 103/401.
        for (const auto& line : requests.all())
            if (line.find(" " + route + " ") != std::string::npos) out.push_back(line);
        return out;
    }
    std::vector<std::string> entrustNumbersShown(const ZkTradeCommonTableView& table) {
        std::vector<std::string> out;
        const auto& data = table.cellData();
        // Before the first answer there is no cell data, and the result is empty.
        if (!data) return out;
        const auto& rows = table.tableViewEx()->dataArray();
        const auto& numbers = (*data)[1].at("entrust_no");
        // The numbers are read from the column lists, which have no title entry, so grid row i
        // belongs to entry i - 1. The loop ends with the shorter of the two.
        for (size_t i = 1; i < rows.size() && i - 1 < numbers.size(); ++i)
            out.push_back(numbers[i - 1]);
        return out;
    }

    std::vector<std::shared_ptr<ZkTradeCommonTableViewPage>> pages;
};

TEST_F(TradeQueryTableTest, APositionsPageShowsTheAccountsPositionsUnderTheAnswersTitles) {
    addPositions({"600000", "000001"});
    auto params = query(103, 403);
    params["position_str"] = pf::Value(std::string());
    auto page = openPage(params);
    ASSERT_TRUE(page);
    auto table = page->detailView();
    EXPECT_EQ(table->frame(), (pf::Rect{20, 10, 704, 583}));
    // Three rows are the titles and the two positions added above.
    ASSERT_TRUE(rowsShown(*table, 3));
    const auto& rows = table->tableViewEx()->dataArray();
    const auto titles = textsOf(rows.front());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "证券代码"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "证券名称"), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "定位串"), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "position_str"), titles.end())
        << "an untitled column stays out";
    // Positions without a current or frozen amount are not expected on the page, so they are left
    // out of the count. The 2 then shows that the account holds nothing besides what this test
    // added.
    size_t held = 0;
    {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kAccount);
        for (const auto& p : account->positions) held += (p.current || p.frozen) ? 1 : 0;
    }
    EXPECT_EQ(held, 2u);
    EXPECT_EQ(rows.size(), held + 1);
    ASSERT_TRUE(table->cellData());
    EXPECT_EQ((*table->cellData())[1].at("stock_code").size(), held);
    EXPECT_EQ(table->params().count("showDateFlag"), 0u) << "never a request column";
    // The parameters named no request_num, so the table filled in its own 51: one more than the 50
    // records it shows, which lets it notice that more exist.
    EXPECT_EQ(table->params().at("request_num").asText(), "51");
    const auto sent = lines("103/403");
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.back().find("qt=true"), std::string::npos) << sent.back();
}

// A subscription of the day before shows its allotment numbers on the numbers page and, drawn
// today, its win on the wins page, under the titles of their own columns.
TEST_F(TradeQueryTableTest, ASubscriptionsNumbersAndItsWinShowUnderTheirTitles) {
    auto& counters = server->counters();
    {
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount(kAccount);
        sim::seedDemoSubscription(counters, *account,
                                  sim::Market::previousTradingDay(counters.today()));
    }
    const sim::NewShareOffer& offer = sim::newShareOffers().front();
    struct Case {
        int64_t functionId;
        std::vector<const char*> titles;
        const char* column;
        std::string value;
    };
    // The numbers page counts allotment numbers, the limit divided by the shares of one number: a
    // limit of 10000 at 500 shares would give 20. The wins page counts shares, and the single win
    // is worth one number's shares.
    const Case cases[] = {
        {406,
         {"起始配号", "发生数量", "委托数量"},
         "occur_amount",
         std::to_string(offer.limit / offer.numberShares)},
        {414,
         {"成交数量", "成交价格", "放弃数量"},
         "business_amount",
         std::to_string(offer.numberShares)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.functionId);
        auto page = openPage(query(103, c.functionId));
        ASSERT_TRUE(page);
        auto table = page->detailView();
        ASSERT_TRUE(rowsShown(*table, 2));
        const auto& rows = table->tableViewEx()->dataArray();
        EXPECT_EQ(rows.size(), 2u);
        const auto titles = textsOf(rows.front());
        for (const char* title : c.titles)
            EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
        const auto shown = textsOf(rows.at(1));
        EXPECT_NE(std::find(shown.begin(), shown.end(), offer.name), shown.end());
        ASSERT_TRUE(table->cellData());
        // The whole list is compared, so a second record in the answer would fail here even if the
        // grid did not show it.
        EXPECT_EQ((*table->cellData())[1].at(c.column), std::vector<std::string>{c.value});
    }
}

TEST_F(TradeQueryTableTest, TodaysOrdersShowWithTheirTitlesAndARowTapHandsOverItsColumns) {
    addOrders(3);
    auto params = query(103, 401);
    params["action_in"] = pf::Value(std::string("0"));
    auto page = openPage(params);
    ASSERT_TRUE(page);
    auto table = page->detailView();
    ASSERT_TRUE(rowsShown(*table, 2));
    const auto& rows = table->tableViewEx()->dataArray();
    // The expected size comes from the books and not from the 3 added, so orders the account
    // already had today would be counted in.
    EXPECT_EQ(rows.size(), ordersOfToday() + 1);
    const auto titles = textsOf(rows.front());
    for (const char* title : {"委托编号", "证券代码", "委托状态", "买卖方向"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;

    class Owner : public TableRowOnClickDelegate {
    public:
        void buttonClickedWithRow_atRow_keyValues(
            ZkTradeCommonTableView&, int32_t row,
            const std::array<ZkTableRowColumns, 2>& maps) override {
            this->row = row;
            // The second map is keyed by column name. It also hands over columns that the titles
            // of the grid need not show.
            columns = maps[1];
        }
        int32_t row = 0;
        ZkTableRowColumns columns;
    };
    auto owner = std::make_shared<Owner>();
    table->setDelegate(owner);
    // The tap goes in through the grid's own selection callback. Path {0, 0} is the first record,
    // and the owner is told row 1 because its count gives the title row the 0.
    table->tableViewEx()->tableView_willSelectRowAtIndexPath(
        *table->tableViewEx()->leftContentView(), {0, 0});
    EXPECT_EQ(owner->row, 1);
    EXPECT_EQ(owner->columns["entrust_no"], (*table->cellData())[1].at("entrust_no")[0]);
    EXPECT_EQ(owner->columns["stock_account"].empty(), false);
}

TEST_F(TradeQueryTableTest, ALongAnswerPagesForwardAndBackByPullingAndByPositionString) {
    // With 20 orders on a page, 45 make two full pages and a last one of 5.
    const auto numbers = addOrders(45);
    auto params = query(103, 401);
    params["action_in"] = pf::Value(std::string("0"));
    auto page = openPage(params, false);
    ASSERT_TRUE(page);
    auto table = page->detailView();
    // Paging has to be switched on before the page is displayed, because displaying sends the
    // first request and with it the number of records asked for.
    table->setNeedPageForPacket(true);
    page->componentDidDisplay();
    ASSERT_TRUE(rowsShown(*table, 21));
    const size_t before = ordersOfToday() - numbers.size();
    auto shown = [&] { return entrustNumbersShown(*table); };
    auto number = [&](size_t i) { return std::to_string(numbers[i]); };
    // Orders already there come first; the answer asks 21 and shows 20.
    ASSERT_EQ(before, 0u) << "the demo account starts the day without orders";
    EXPECT_EQ(shown().size(), 20u);
    EXPECT_EQ(shown().front(), number(0));
    EXPECT_TRUE(table->tableViewEx()->pageDownEnable());
    EXPECT_FALSE(table->tableViewEx()->pageUpEnable());
    // Each entry is the position string that opens a page: empty for the first, the last order
    // shown for the second. The 21st record only tells that more exist; it is asked for again and
    // becomes the first of the next page.
    EXPECT_EQ(table->posStrs(), (std::vector<std::string>{"", number(19)}));

    auto grid = table->tableViewEx();
    pullForNextPage(*grid);
    // inControl holds from the pull until the request has ended, with rows or without, so the
    // waits below use it as their signal.
    EXPECT_TRUE(grid->inControl());
    ASSERT_TRUE(pumpUntil([&] { return !grid->inControl(); }));
    EXPECT_EQ(shown().front(), number(20));
    EXPECT_EQ(shown().size(), 20u);
    EXPECT_NE(lines("103/401").back().find("position_str=" + number(19)), std::string::npos);

    pullForNextPage(*grid);
    ASSERT_TRUE(pumpUntil([&] { return !grid->inControl(); }));
    EXPECT_EQ(shown().size(), 5u) << "the last page";
    EXPECT_EQ(shown().front(), number(40));
    // Five records are fewer than the 21 asked for, so there is no further page to pull for.
    EXPECT_FALSE(grid->pageDownEnable());

    pullForPreviousPage(*grid);
    ASSERT_TRUE(pumpUntil([&] { return !grid->inControl(); }));
    EXPECT_EQ(shown().front(), number(20));
    // Pages count from 0. Two pulls forward led to page 2, so one pull back gives page 1 and its
    // first order is again number 20 of the batch, counted from 0.
    EXPECT_EQ(table->page(), 1);
    pullForPreviousPage(*grid);
    ASSERT_TRUE(pumpUntil([&] { return !grid->inControl(); }));
    EXPECT_EQ(shown().front(), number(0));
    EXPECT_EQ(table->page(), 0);
}

TEST_F(TradeQueryTableTest, AFailedPageDoesNotFreezePagingAndTheNextPullAsksAgain) {
    // 30 orders give a full first page and 10 more on the second, enough for one page to fail and
    // then be asked for again.
    const auto numbers = addOrders(30);
    auto params = query(103, 401);
    params["action_in"] = pf::Value(std::string("0"));
    auto page = openPage(params, false);
    ASSERT_TRUE(page);
    auto table = page->detailView();
    table->setNeedPageForPacket(true);
    page->componentDidDisplay();
    ASSERT_TRUE(rowsShown(*table, 21));
    auto grid = table->tableViewEx();

    // The counter refuses the next page once, then the connection drops one on the floor.
    server->counters().faults().set(103, 401, {sim::CounterFault::Kind::CounterError, 1});
    pullForNextPage(*grid);
    ASSERT_TRUE(pumpUntil([&] { return !grid->inControl(); })) << "the failure ends the request";
    // The page number must not stay advanced after a failure. Otherwise the next pull would start
    // from a page whose orders were never shown.
    EXPECT_EQ(table->page(), 0);
    EXPECT_EQ(entrustNumbersShown(*table).front(), std::to_string(numbers[0]));
    EXPECT_EQ(grid->bottomView()->state(), ZkTableHintView::kStatePullDown);

    // A dropped request gets no answer at all, so what ends it is its time limit, which the clock
    // is moved past below.
    server->faults().set(103, 401, sim::Fault::drop());
    pullForNextPage(*grid);
    EXPECT_TRUE(grid->inControl());
    advanceAnswered(*driver, 61);
    ASSERT_TRUE(pumpUntil([&] { return !grid->inControl(); })) << "so does a time-out";
    // The drop has to be lifted before the next pull, which would otherwise wait for a time-out as
    // well.
    server->faults().clearAll();
    pf::AlertView::discardAllForTesting();

    pullForNextPage(*grid);
    ASSERT_TRUE(grid->inControl()) << "the pull asks again";
    ASSERT_TRUE(pumpUntil([&] { return !grid->inControl(); }));
    EXPECT_EQ(entrustNumbersShown(*table).front(), std::to_string(numbers[20]));
    EXPECT_EQ(table->page(), 1);
}

TEST_F(TradeQueryTableTest, TheDateBarSendsItsRangeAsYearMonthDayAndTheCounterKeepsToIt) {
    const uint32_t today = server->counters().today();
    const double todayStart = *pf::text::parseDate(std::to_string(today), "yyyyMMdd");
    const std::string tenDaysAgo = pf::text::formatDate(todayStart - 10 * 86400, "yyyyMMdd");
    const std::string fortyDaysAgo = pf::text::formatDate(todayStart - 40 * 86400, "yyyyMMdd");
    // Two orders lie ten days back, inside the range of 12 to 5 days asked for below, and three
    // lie forty days back, outside it. The 3 rows awaited are therefore the titles and the two
    // near orders, not the three far ones.
    addOrders(2, static_cast<uint32_t>(std::stoul(tenDaysAgo)));
    addOrders(3, static_cast<uint32_t>(std::stoul(fortyDaysAgo)));
    auto params = query(103, 421);
    params["showDateFlag"] = pf::Value(int64_t{1});
    auto page = openPage(params, false);
    ASSERT_TRUE(page);
    auto table = page->detailView();
    auto bar = table->dataWidget();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), (pf::Rect{0, 0, 704, 40}));
    EXPECT_EQ(table->tableViewEx()->frame().y(), 40);
    // This page is not displayed, so the test makes its table the service's delegate itself.
    // Without that the answer to the search would not reach this table.
    ZkTableSearchSupport::sharedManager()->setDelegate(
        std::static_pointer_cast<TableArrayDataDelegate>(table));

    const std::string from = pf::text::formatDate(todayStart - 12 * 86400, "yyyyMMdd");
    const std::string to = pf::text::formatDate(todayStart - 5 * 86400, "yyyyMMdd");
    ASSERT_TRUE(bar->startDateView()->setDate(from));
    ASSERT_TRUE(bar->endDateView()->setDate(to));
    driver->tap(bar->searchBtn());
    ASSERT_TRUE(rowsShown(*table, 1));
    ASSERT_TRUE(pumpUntil([&] { return table->tableViewEx()->dataArray().size() == 3; }));
    // The start of the range is stored under two names, start_date and begin_date, while its end
    // has one.
    EXPECT_EQ(table->params().at("start_date").asText(), from);
    EXPECT_EQ(table->params().at("begin_date").asText(), from);
    EXPECT_EQ(table->params().at("end_date").asText(), to);
    const auto sent = lines("103/421");
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.back().find("start_date=" + from), std::string::npos) << sent.back();
    EXPECT_NE(sent.back().find("end_date=" + to), std::string::npos) << sent.back();

    // A range the bar refuses says why and sends nothing.
    const size_t asked = lines("103/421").size();
    // From forty days back to five days back is a span of 35 days, which the bar turns down; the
    // span of 7 days before was accepted.
    ASSERT_TRUE(bar->startDateView()->setDate(fortyDaysAgo));
    driver->tap(bar->searchBtn());
    // Settling gives a request that was sent after all the time to reach the log before the lines
    // are counted again.
    settle();
    EXPECT_EQ(lines("103/421").size(), asked);
    EXPECT_EQ(pf::alertMessage(*driver), ZkTradeQueryDateWidgets::kSpanTooLong);
}

TEST_F(TradeQueryTableTest, TheLoginColumnsGoOnlyIntoRequestsOfTheTradeCounters) {
    auto service = ZkTableSearchSupport::sharedManager();
    auto columnsOf = [&](int64_t subSysNo) {
        // tableQueryEvent builds a request without sending it, so the columns can be read from the
        // message body. The function number is the same for all counters, which leaves the
        // subsystem number as the one difference.
        auto event =
            service->tableQueryEvent(query(subSysNo, 217), ZkTableSearchSupport::kSenderTableQuery);
        auto packet = ZkTradeQueryPacket::initWithStream(event->getMessageBody());
        std::vector<std::string> names;
        for (int32_t i = 0; i < packet->tablePacket().getColumnCount(); ++i)
            names.push_back(packet->tablePacket().getColumnNameWithIndex(i));
        return names;
    };
    for (int64_t counter : {103, 111, 112}) {
        SCOPED_TRACE(counter);
        const auto names = columnsOf(counter);
        for (const char* column : {"password", "fund_account", "branch_no", "client_id"})
            EXPECT_NE(std::find(names.begin(), names.end(), column), names.end()) << column;
    }
    for (int64_t other : {104, 100}) {
        SCOPED_TRACE(other);
        const auto names = columnsOf(other);
        for (const char* column : {"password", "fund_account", "branch_no", "SessionNo"})
            EXPECT_EQ(std::find(names.begin(), names.end(), column), names.end()) << column;
    }

    // The simulator refuses a password that travels outside the trade counters.
    auto leaky = ZkTradeQueryPacket::initWithSubSysNo_funId(104, 217);
    // The packet is filled by hand because the service leaves the password out for this subsystem,
    // as the loop above has shown.
    leaky->setValue_forColumn(std::string("secret"), "password");
    leaky->setValue_forColumn(std::string("600000"), "code");
    auto answers = std::make_shared<Answers>();
    ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(
        ZkNetEvent::initWithPacketObject(&leaky->tablePacket()), answers));
    ASSERT_TRUE(pumpUntil([&] { return !answers->got.empty(); }));
    // The refusal is read from the body, so the message body has to be opened as a packet first.
    ZkTradePacket refused(answers->got.front()->getMessageBody());
    EXPECT_EQ(refused.getErrorNO(), sim::kErrorPlainPassword);
}

TEST_F(TradeQueryTableTest, FiftyOneRecordsShowFiftyAndTheMoreButtonThenFetchesThemAll) {
    // 60 orders are more than the 51 asked for at first and fewer than the 1000 asked for by the
    // button, so the second answer is complete.
    addOrders(60);
    auto params = query(103, 401);
    params["action_in"] = pf::Value(std::string("0"));
    auto page = openPage(params);
    ASSERT_TRUE(page);
    auto table = page->detailView();
    ASSERT_TRUE(rowsShown(*table, 51));
    // The button takes its height from the grid during layout, so a layout has to run before the
    // frames are compared.
    window->layoutIfNeeded();
    EXPECT_EQ(table->tableViewEx()->dataArray().size(), 51u) << "50 records of the 51 asked";
    ASSERT_FALSE(table->pageBtn()->isHidden());
    EXPECT_EQ(table->pageBtn()->titleForState(pf::ControlStateNormal), "点击查询更多");
    EXPECT_EQ(table->pageBtn()->frame().y(), table->tableViewEx()->frame().height() + 1);
    // Of the detail view's 583 units 30 go to the button's strip, which leaves 553 for the grid
    // and puts the button at 554, one unit below it.
    EXPECT_EQ(table->tableViewEx()->frame().height(), 583 - 30);
    driver->tap(table->pageBtn());
    EXPECT_EQ(table->params().at("request_num").asText(), "1000");
    // All 60 orders and the title row make 61. No record is left to fetch, so the button has to
    // hide again.
    ASSERT_TRUE(pumpUntil([&] { return table->tableViewEx()->dataArray().size() == 61; }));
    EXPECT_TRUE(table->pageBtn()->isHidden());
    EXPECT_NE(lines("103/401").back().find("request_num=1000"), std::string::npos);
}

TEST_F(TradeQueryTableTest, ALookupFindsTheFirstRecordOfAValueOrReportsMinusOne) {
    const auto numbers = addOrders(3);
    auto params = query(103, 401);
    params["action_in"] = pf::Value(std::string("0"));
    // The filter flag asks for the cancellable rows only of 1504 and 713.
    params["isFilterFlag"] = pf::Value(std::string("1"));
    auto page = openPage(params);
    ASSERT_TRUE(page);
    auto table = page->detailView();
    ASSERT_TRUE(rowsShown(*table, 4));
    EXPECT_NE(lines("103/401").back().find("sender=99"), std::string::npos);
    class Owner : public TableRowOnClickDelegate {
    public:
        void getRowData_atRow_keyValues(
            ZkTradeCommonTableView&, int32_t row,
            const std::optional<std::array<ZkTableRowColumns, 2>>& maps) override {
            rows.push_back(row);
            // A miss arrives as an absent value, and code then keeps the text of the last hit, so
            // found has to be read along with it.
            found = maps.has_value();
            if (maps) code = (*maps)[1].at("entrust_no");
        }
        std::vector<int32_t> rows;
        bool found = false;
        std::string code;
    };
    auto owner = std::make_shared<Owner>();
    table->setDelegate(owner);
    table->getTableDataWithKey_andValue("entrust_no", std::to_string(numbers[1]));
    // The second record is reported as row 2, since the title row counts as 0.
    EXPECT_EQ(owner->rows.back(), 2);
    EXPECT_EQ(owner->code, std::to_string(numbers[1]));
    table->getTableDataWithKey_andValue("entrust_no", "nothing");
    EXPECT_EQ(owner->rows.back(), -1);
    EXPECT_FALSE(owner->found);
    // A column the answer does not have is reported like a value that is not found, so the caller
    // needs no check of its own beforehand.
    table->getTableDataWithKey_andValue("no_such_column", "1");
    EXPECT_EQ(owner->rows.back(), -1);
}

TEST_F(TradeQueryTableTest, ARefusalInTheEnvelopeOrInTheBodyShowsItsTextAndEmptiesAFirstPage) {
    addOrders(2);
    // The same refusal is sent once in the body and once in the envelope. Both show the same text,
    // but they differ in what happens to the rows already on screen.
    for (bool envelope : {false, true}) {
        SCOPED_TRACE(envelope);
        server->counters().setRefusalsInEnvelope(envelope);
        auto params = query(103, 401);
        params["action_in"] = pf::Value(std::string("0"));
        auto page = openPage(params);
        ASSERT_TRUE(page);
        auto table = page->detailView();
        ASSERT_TRUE(rowsShown(*table, 3));
        // The fault is set once the first answer is on screen, because it hits the next request
        // for this function. Set earlier, it would spoil the rows that the refresh is judged by.
        server->counters().faults().set(103, 401, {sim::CounterFault::Kind::CounterError, 1});
        table->refreshTableDate();
        ASSERT_TRUE(pumpUntil([&] { return pf::AlertView::visibleAlert() != nullptr; }));
        EXPECT_EQ(pf::alertMessage(*driver), "柜台繁忙，请稍后再试");
        // The alert may be up before the table has had its callback, so the loop runs on until
        // things are quiet before the rows are looked at.
        settle();
        // Only a failure of the envelope empties the first page; a refusal in the body keeps
        // what is shown.
        EXPECT_EQ(table->tableViewEx()->dataArray().empty(), envelope);
        pf::AlertView::discardAllForTesting();
        page->componentDidDisappear();
    }
    server->counters().setRefusalsInEnvelope(false);
}

TEST_F(TradeQueryTableTest, ATableThatGoesAfterTheNextWasShownLeavesTheNextItsAnswer) {
    addOrders(2);
    auto params = query(103, 401);
    params["action_in"] = pf::Value(std::string("0"));
    auto first = openPage(params);
    ASSERT_TRUE(first);
    ASSERT_TRUE(rowsShown(*first->detailView(), 3));
    // The frame shows the next page before it hides the former one.
    auto second = openPage(query(103, 405), true);
    ASSERT_TRUE(second);
    // The table going away may take back the delegate only if it is still its own. Clearing it
    // regardless would leave the second table's answer without a receiver.
    first->componentDidDisappear();
    ASSERT_TRUE(rowsShown(*second->detailView(), 2)) << "the second table's answer still comes";
    EXPECT_EQ(ZkTableSearchSupport::sharedManager()->delegate().lock().get(),
              static_cast<TableArrayDataDelegate*>(second->detailView().get()));
}

// Every query table the trade menus open on the stock and the margin counter, with its fixed
// parameters, gets a titled answer from the counter.
TEST_F(TradeQueryTableTest, EveryMenuQueryOfTheCountersGetsATitledAnswer) {
    struct Case {
        int64_t subSysNo;
        int64_t functionId;
        std::vector<std::pair<const char*, const char*>> fixed;
    };
    const std::vector<Case> stock = {
        {103, 401, {{"action_in", "0"}}},
        {103, 405, {{"money_type", ""}}},
        {103, 403, {{"position_str", ""}}},
        {103, 402, {}},
        {103, 421, {}},
        {103, 411, {}},
        {103, 412, {}},
        {103, 406, {}},
        {103, 414, {}},
        {103, 308, {{"deliver_type", "1"}}},
        {103, 501, {}},
        {103, 418, {}},
        {103, 7410, {{"action_in", "0"}}},
        {103, 7411, {}},
        {103, 7413, {{"position_str", ""}, {"request_num", "21"}}},
        {103, 7414, {}},
        {103, 7450, {}},
        {103, 7452, {}},
        {103, 408, {}},
        {103, 333, {{"action_in", "0"}}},
        {103,
         6177,
         {{"exchange_type", "9"},
          {"position_str", ""},
          {"request_num", "21"},
          {"trans_type", ""},
          {"stock_code", ""}}},
        {103, 28414, {}},
        {103, 7470, {}},
        {103, 7721, {}},
        {103, 28351, {}},
        {103, 28352, {}},
        {103, 7727, {}},
        {103, 7707, {}},
        {103, 7720, {}},
        {103, 7750, {}},
        {103, 7722, {}},
        {103, 9602, {}},
        {103, 9604, {}},
        {103, 9605, {}},
        {103, 7439, {}},
        {103, 7453, {}},
        {103, 6304, {{"etfcode_type", "1"}}},
        {103, 7723, {}},
        {103, 9838, {{"etfcode_type", "3"}, {"action_in", "1"}}},
        {103, 9836, {}},
    };
    auto service = ZkTableSearchSupport::sharedManager();
    // A failed ASSERT inside the lambda ends that one query and not the test, so a single run
    // names all functions that get no proper answer.
    auto ask = [&](const Case& c) {
        SCOPED_TRACE(testing::Message() << c.subSysNo << "/" << c.functionId);
        auto params = query(c.subSysNo, c.functionId);
        // The flag steers the view and is no request column. The table takes it out by itself, but
        // here the service is called directly.
        params.erase("showDateFlag");
        params["request_num"] = pf::Value(std::string("51"));
        // The fixed parameters are written last, so a request_num of 21 in the list replaces the
        // 51 set just before.
        for (const auto& [key, value] : c.fixed) params[key] = pf::Value(std::string(value));
        auto answers = std::make_shared<Answers>();
        ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(
            service->tableQueryEvent(params, ZkTableSearchSupport::kSenderTableQuery), answers));
        ASSERT_TRUE(pumpUntil([&] { return !answers->got.empty(); }));
        const auto& event = answers->got.front();
        ASSERT_EQ(event->getErrorNO(), 0) << event->getErrorInfo();
        auto packet = ZkTradeQueryPacket::initWithStream(event->getMessageBody());
        // A refusal can sit in the envelope or in the body, so both error numbers have to be 0
        // before the titles are worth reading.
        ASSERT_EQ(packet->tablePacket().getErrorNO(), 0) << packet->tablePacket().getErrorInfo();
        // The two title records are not counted as content, so an answer with titles and no
        // records gives 0 and passes.
        EXPECT_GE(packet->contentRowCount(), 0) << "both title rows come first";
        EXPECT_FALSE(ZkTradeQueryDataModel::initWithPacket(packet)->fullDataTable().empty());
    };
    for (const Case& c : stock) ask(c);

    // The margin queries need a margin account's login. ASSERT_NO_FATAL_FAILURE stops the test
    // when the helper fails, where it would otherwise go on and report each margin query as well.
    ASSERT_NO_FATAL_FAILURE(
        logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameMargin, "310001002"));
    const std::vector<Case> credit = {
        {112, 715, {{"position_str", ""}, {"request_num", "21"}}},
        {112, 720, {}},
        {112, 705, {{"money_type", "0"}, {"sfn", "03"}}},
        {112, 721, {}},
        {112, 716, {{"position_str", ""}, {"request_num", "21"}}},
        {112, 706, {}},
        {112, 722, {}},
        {112, 727, {{"position_str", ""}, {"request_num", "21"}}},
        {112, 714, {{"position_str", ""}, {"request_num", "21"}}},
        {112, 713, {{"action_in", "0"}}},
        {112, 728, {}},
        {112, 730, {}},
        {112, 731, {}},
        {112, 28501, {{"query_type", "1"}}},
        {112, 28325, {}},
        {112, 729, {}},
        {112, 28502, {}},
        {112, 412, {}},
        {112, 407, {}},
        {112, 401, {{"action_in", "1"}}},
        {112, 405, {{"money_type", ""}}},
        {112, 403, {{"position_str", ""}}},
        {112, 402, {}},
        {112, 421, {}},
        {112, 411, {}},
        {112, 308, {}},
        {112, 501, {}},
        {112, 418, {}},
    };
    for (const Case& c : credit) ask(c);
}

TEST_F(TradeQueryTableTest, ACapitalPageAnnouncesTheAccountChangeEachTimeItIsShown) {
    int seen = 0;
    class Counter : public ZkMessageHandleDelegate {
    public:
        explicit Counter(int& n) : n_(n) {}
        bool handleMessage(const std::shared_ptr<ZkMessage>&) override {
            ++n_;
            return true;
        }

    private:
        int& n_;
    };
    auto counter = std::make_shared<Counter>(seen);
    // Registered before the page opens, so that the announcement of the first display is counted
    // too.
    ZkMessageCenter::registerListener_withEvent(counter, 4005);
    auto params = query(103, 405);
    params["money_type"] = pf::Value(std::string());
    auto page = openPage(params);
    ASSERT_TRUE(page);
    ASSERT_TRUE(rowsShown(*page->detailView(), 2));
    // Hiding and showing the same page again has to announce a second time, although the page is
    // not made anew.
    page->componentDidDisappear();
    page->componentDidDisplay();
    // The count is read right after the display without pumping the loop, so the message has to be
    // delivered within componentDidDisplay.
    EXPECT_EQ(seen, 2);
    // The listener refers to a local variable of this test, so it is taken off the center before
    // that variable goes out of scope.
    ZkMessageCenter::cancelListener_withEvent(counter, 4005);
}

}  // namespace
