// The history query page against the simulator's counter, opened from the trade menu's registry
// after a login through the form: the counter's rows grouped by date, 50 at first and the rest
// on "点击查询更多", the range sent as "yyyyMMdd" and asked again from the date bar, and a failed
// or empty answer that says so and leaves no rows of an earlier range standing.
#include "trade/repo/ZkTradeQueryWithDataView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkFunctionConfig.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkComponentFactory.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "sim/handlers/counter.h"
#include "sim/server/Dispatcher.h"
#include "trade/frame/TradeTableFixture.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/session/ZkFutsBillWidgets.h"

namespace {

// The fund account whose orders and repo contracts the helpers below write and count, unless a
// test names another one.
constexpr const char* kAccount = "310001001";
constexpr int32_t kHistoryOrders = 29;  // 421, 历史委托
constexpr int32_t kRepoFlow = 87;       // 7750
constexpr int32_t kRepoHistory = 88;    // 7722, only with bjhg_history_query_time_show "true"

// A table item holds either plain text or a shared cell. A null cell reads as empty text, so
// comparing a title with it fails cleanly instead of crashing.
std::string textOf(const ZkTradeTableItem& item) {
    if (const auto* text = std::get_if<std::string>(&item)) return *text;
    const auto& cell = std::get<std::shared_ptr<ZkTradeTableCellData>>(item);
    return cell ? cell->title() : std::string();
}

// Asks the page's own date function, so that the seeded orders, the expected request columns and
// the page's default range rest on one calculation. 0 is today, the end of the default range.
std::string daysAgo(int n) {
    return ZkTradeQueryWithDataView::getLasNDate(n);
}

// Turns "20240305" into "2024-03-05", the form of the group titles. The day must have its full
// eight digits.
std::string dashed(const std::string& day) {
    return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
}

// Sets a date of the bar as the user picks it, whichever form its fields take.
template <class Field>
void pickDay(Field& field, const std::string& day) {
    // The requires test depends on Field, so the branch that does not fit the field's type is
    // discarded and never has to compile for it.
    if constexpr (requires { field.setDate(day); }) {
        field.setDate(day);
    } else {
        // The day must parse, since the result is dereferenced directly. Half a day (43200
        // seconds) is added so that the picked moment falls well inside the day and not on its
        // edge.
        field.setDate(*pf::text::parseDate(day, "yyyyMMdd") + 12 * 3600);
    }
}

// Fixture for the page tests: open() builds and shows a page, the add helpers write straight into
// the simulated counter's state, and the remaining helpers read back requests, rows and alerts.
class TradeQueryWithDataViewTest : public zktest::TradeTableFixture {
protected:
    TradeQueryWithDataViewTest() : TradeTableFixture(false) {}
    // Pages are told they disappear and are detached while the server and the base fixture still
    // stand. The two configuration singletons are reset last, so switches enabled by open() do not
    // reach the next test.
    void TearDown() override {
        for (const auto& page : pages) {
            page->componentDidDisappear();
            page->removeFromSuperview();
        }
        pages.clear();
        // Faults can be set at two levels, in the server's dispatcher and in the counters behind
        // it. Clearing one does not clear the other.
        server->faults().clearAll();
        server->counters().faults().clearAll();
        server->counters().setRefusalsInEnvelope(false);
        pf::AlertView::discardAllForTesting();
        TradeTableFixture::TearDown();
        ZkFunctionConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
    }
    // The page the trade menu opens for the type, shown in the detail area.
    std::shared_ptr<ZkTradeQueryWithDataView> open(int32_t type, const char* switchID) {
        ZkFunctionConfig::sharedManager()->enableFunctionItem({{"id", pf::Value(switchID)},
                                                               {"name", pf::Value(switchID)},
                                                               {"enable", pf::Value("true")}});
        for (const char* id : {"1-21-11", "1-21-9", "2-6"})
            ZkRequirementsConfig::sharedManager()->enableRequireItem(
                {{"id", pf::Value(id)},
                 {"type", pf::Value("a")},
                 {"name", pf::Value(id)},
                 {"enable", pf::Value("true")}});
        auto entity = ZkTradeMainFuncEntity::entityByType(type);
        EXPECT_TRUE(entity) << type;
        if (!entity) return nullptr;
        auto page = std::dynamic_pointer_cast<ZkTradeQueryWithDataView>(entity->createComponent());
        EXPECT_TRUE(page) << "the history page for " << type;
        if (!page) return nullptr;
        // The page gets its place and layout before it is told it is displayed, because displaying
        // is what sends the query. It is also already in the pages list by then, so TearDown
        // closes it whatever happens next.
        root->view()->addSubview(page);
        window->layoutIfNeeded();
        pages.push_back(page);
        page->componentDidDisplay();
        return page;
    }
    // Filled orders of the day (yyyyMMdd) on the code.
    void addOrders(int count, const std::string& day, const std::string& code = "600000",
                   const std::string& exchangeType = "1",
                   const std::string& fundAccount = kAccount) {
        auto& counters = server->counters();
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount(fundAccount);
        std::string holder;
        // Takes the first shareholder account on the wanted exchange. Without a match the first
        // one of any exchange serves, and with no shareholders the field stays empty.
        for (const auto& h : account->shareholders)
            if (h.exchangeType == exchangeType && holder.empty()) holder = h.stockAccount;
        if (holder.empty() && !account->shareholders.empty())
            holder = account->shareholders.front().stockAccount;
        for (int i = 0; i < count; ++i) {
            sim::Order o;
            // The number comes from the counter's own sequence, which addContracts also draws on,
            // so orders and contracts never share one.
            o.entrustNo = counters.state().nextEntrustNo++;
            o.date = static_cast<uint32_t>(std::stoul(day));
            // Times rise by one with the index, 93000, 93001 and so on, so the orders of a batch
            // differ in time as well as in number.
            o.time = 93000 + i;
            o.exchangeType = exchangeType;
            o.stockAccount = holder;
            o.code = code;
            o.name = "测试" + std::to_string(i);
            o.bs = "1";
            o.price = 10000;
            o.amount = 100;
            o.filled = 100;
            // Agrees with the fields above: price 10000 times 100 filled gives 1000000.
            o.filledBalance = 1000000;
            o.status = sim::order_status::kFilled;
            account->orders.push_back(o);
        }
    }
    // Quoted repo contracts ordered on the day, each with its order in the contracts' journal.
    void addContracts(int count, const std::string& day) {
        auto& counters = server->counters();
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount(kAccount);
        for (int i = 0; i < count; ++i) {
            const std::string no = std::to_string(counters.state().nextEntrustNo++);
            const nlohmann::json contract = {
                {"entrust_no", no},       {"serial_no", no},
                {"stock_code", "207028"}, {"stock_account", "A123456781"},
                {"exchange_type", "1"},   {"entrust_balance", 5000 * 1000},
                {"entrust_date", day},    {"postpone_flag", "0"},
                {"pre_date", ""},         {"status", "cancelled"},
                {"status_name", "已撤单"}};
            account->extra["repo"].push_back(contract);
            account->extra["repo_journal"].push_back({{"date", day},
                                                      {"time", "093000"},
                                                      {"serial_no", no},
                                                      {"entrust_no", no},
                                                      {"stock_code", "207028"},
                                                      {"business", "初始交易"},
                                                      {"entrust_balance", 5000 * 1000}});
        }
    }
    // The orders the counter holds from the one day to the other.
    size_t ordersBetween(const std::string& from, const std::string& to) {
        auto& counters = server->counters();
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount(kAccount);
        const uint32_t a = static_cast<uint32_t>(std::stoul(from));
        const uint32_t b = static_cast<uint32_t>(std::stoul(to));
        // Dates written as yyyyMMdd keep calendar order when compared as integers, so 20240229
        // comes before 20240301. Both ends of the range are included.
        return static_cast<size_t>(
            std::count_if(account->orders.begin(), account->orders.end(),
                          [&](const sim::Order& o) { return o.date >= a && o.date <= b; }));
    }
    // The recorded requests for one route, in the order they were recorded: the size tells how
    // often the page asked, and back() is its latest request.
    std::vector<std::string> lines(const std::string& route) {
        std::vector<std::string> out;
        // The spaces around the route make it match as a whole word, so "103/421" does not also
        // find a route such as "103/4210".
        for (const auto& line : requests.all())
            if (line.find(" " + route + " ") != std::string::npos) out.push_back(line);
        return out;
    }
    // The answer rows shown, the title row left out.
    static size_t rowsShown(const ZkTradeQueryWithDataView& page) {
        size_t n = 0;
        for (const auto& section : page.tableViewEx()->tableSource())
            if (section->title() != ZkGroupSectionData::kHeaderTitle)
                n += static_cast<size_t>(section->count());
        return n;
    }
    static std::vector<std::string> sectionTitles(const ZkTradeQueryWithDataView& page) {
        std::vector<std::string> out;
        for (const auto& section : page.tableViewEx()->tableSource())
            if (section->title() != ZkGroupSectionData::kHeaderTitle)
                out.push_back(section->title().value_or("<none>"));
        return out;
    }
    // The message of the alert on screen; empty while none shows.
    std::string alertShown() {
        // The driver throws when no alert is found, and that is turned into empty text here so the
        // call can be polled inside pumpUntil.
        try {
            return pf::alertMessage(*driver);
        } catch (const std::exception&) {
            return {};
        }
    }
    // Waits for an exact row count. It succeeds at once if that count already stands, so after a
    // second query a test should first wait for the request itself or for a count that differs.
    bool answered(const ZkTradeQueryWithDataView& page, size_t rows) {
        return pumpUntil([&] { return rowsShown(page) == rows; });
    }

    // Shares ownership of the opened pages until TearDown. A test that closes its page itself must
    // clear this list, or TearDown would report the disappearance a second time.
    std::vector<std::shared_ptr<ZkTradeQueryWithDataView>> pages;
};

TEST_F(TradeQueryWithDataViewTest, WithoutTheDateFlagThereIsNoBarAndTheGridStartsTenPointsDown) {
    // The page is built through its registered creator rather than the menu, because the menu's
    // entry asks for the date bar and this test needs the parameter absent or zero.
    const ZkComponentCreator* creator = ZkComponentClassTable::creatorOf(
        ZkTradeQueryWithDataView::kClassName, ZkTradeQueryWithDataView::kCreator);
    ASSERT_TRUE(creator);
    pf::Value::Dictionary base{{"subSysNo", pf::Value(int64_t{103})},
                               {"functionId", pf::Value(int64_t{421})}};
    // A missing flag and an explicit 0 must give the same page.
    for (const auto& flag : {std::optional<int64_t>{}, std::optional<int64_t>{0}}) {
        pf::Value::Dictionary params = base;
        if (flag) params["showDateFlag"] = pf::Value(*flag);
        auto page =
            std::dynamic_pointer_cast<ZkTradeQueryWithDataView>((*creator)(pf::Value(params)));
        ASSERT_TRUE(page);
        page->setFrame({280, 36, 744, 603});
        EXPECT_FALSE(page->dataWidget());
        // Inside the 744 by 603 page the grid keeps 20 points left and right and 10 above and
        // below: 744 - 40 = 704 and 603 - 20 = 583.
        EXPECT_EQ(page->tableViewEx()->frame(), (pf::Rect{20, 10, 704, 583}));
        // The flag steers the page alone and is taken out of the parameters, which otherwise would
        // travel with the request.
        EXPECT_EQ(page->params().count("showDateFlag"), 0u);
        EXPECT_EQ(page->params().at("request_num").asText(), "51");
    }
}

TEST_F(TradeQueryWithDataViewTest, AHistoryShowsFiftyRowsByDateAndTheButtonFetchesTheRest) {
    // 30 + 31 = 61 orders already exceed the first fetch of 51, whatever else the account holds.
    addOrders(30, daysAgo(3));
    addOrders(31, daysAgo(1));
    const size_t inRange = ordersBetween(daysAgo(7), daysAgo(0));
    // The test needs a range that overflows the first fetch, so that the button appears, yet stays
    // below the full fetch of 1000, so that its answer is complete.
    ASSERT_GT(inRange, 51u);
    ASSERT_LT(inRange, 1000u);
    auto page = open(kHistoryOrders, "1-21-4-11");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->frame(), (pf::Rect{280, 36, 744, 603}));
    ASSERT_TRUE(page->dataWidget()) << "the registry asks for the date bar";
    EXPECT_EQ(page->dataWidget()->frame(), (pf::Rect{20, 10, 704, 40}));

    // 51 rows are requested but 50 shown: the extra one merely tells the page that there is more
    // to fetch.
    ASSERT_TRUE(answered(*page, 50)) << rowsShown(*page);
    const auto sent = lines("103/421");
    ASSERT_EQ(sent.size(), 1u);
    // The start of the range goes out under two names, start_date and begin_date, and both must
    // carry the same day.
    for (const std::string& column :
         std::vector<std::string>{"request_num=51", "start_date=" + daysAgo(7),
                                  "begin_date=" + daysAgo(7), "end_date=" + daysAgo(0)})
        EXPECT_NE(sent.back().find(column), std::string::npos) << column << " in " << sent.back();
    EXPECT_EQ(sent.back().find("showDateFlag"), std::string::npos);
    // The counter's date heads each group, in the yyyy-MM-dd form; the title row keeps its titles.
    const auto titles = sectionTitles(*page);
    ASSERT_FALSE(titles.empty());
    // Ten characters is the length of yyyy-MM-dd. The undashed date would have 8.
    for (const auto& t : titles) EXPECT_EQ(pf::text::utf16Length(t), 10u) << t;
    EXPECT_NE(std::find(titles.begin(), titles.end(), dashed(daysAgo(3))), titles.end());
    EXPECT_EQ(textOf(page->tableViewEx()->dataArray().front().front()), "委托日期");
    // The bar ends at 10 + 40 = 50, where the grid begins. The height gives up 40 for the bar, 20
    // for the margins and 30 for the button, leaving 513.
    EXPECT_EQ(page->tableViewEx()->frame(), (pf::Rect{20, 50, 704, 603 - 40 - 20 - 30}));
    ASSERT_FALSE(page->pageBtn()->isHidden());
    EXPECT_EQ(page->pageBtn()->titleForState(pf::ControlStateNormal), "点击查询更多");
    EXPECT_EQ(page->pageBtn()->frame(), (pf::Rect{20, 50 + 513 + 1, 704, 30}));

    driver->tap(page->pageBtn());
    // Checked before any pumping: the button must vanish with the tap itself and the spinner take
    // over, so a second tap cannot send the same query again.
    EXPECT_TRUE(page->pageBtn()->isHidden());
    ASSERT_TRUE(page->waitActivityIndicatorView());
    EXPECT_TRUE(page->waitActivityIndicatorView()->isAnimating());
    ASSERT_TRUE(answered(*page, inRange)) << rowsShown(*page);
    EXPECT_FALSE(page->waitActivityIndicatorView()->isAnimating());
    EXPECT_NE(lines("103/421").back().find("request_num=1000"), std::string::npos);
    // With the button gone the grid regains its 30 points and grows from 513 to 543.
    EXPECT_EQ(page->tableViewEx()->frame().height(), 603 - 40 - 20);

    // Returning to the page asks for the last 7 days again, still all of them.
    page->componentDidDisappear();
    page->componentDidDisplay();
    // The third request follows the first of 51 and the full one of 1000. Waiting for it matters
    // because the earlier rows could already satisfy the row count below.
    ASSERT_TRUE(pumpUntil([&] { return lines("103/421").size() == 3; }));
    EXPECT_NE(lines("103/421").back().find("request_num=1000"), std::string::npos);
    ASSERT_TRUE(answered(*page, inRange));
    EXPECT_TRUE(page->pageBtn()->isHidden());
}

TEST_F(TradeQueryWithDataViewTest, TheBarsRangeGoesOutAsYearMonthDayAndAsksAgain) {
    // Ten days ago lies outside the default range of 7 days but inside the range picked later. The
    // orders of two days ago are the other way round, so the two answers can be told apart.
    addOrders(2, daysAgo(10));
    addOrders(3, daysAgo(2));
    auto page = open(kHistoryOrders, "1-21-4-11");
    ASSERT_TRUE(page);
    ASSERT_TRUE(answered(*page, ordersBetween(daysAgo(7), daysAgo(0))));
    EXPECT_TRUE(page->pageBtn()->isHidden()) << "fewer than 51 rows: no button";
    EXPECT_EQ(page->tableViewEx()->frame().height(), 603 - 40 - 20);

    auto bar = page->dataWidget();
    ASSERT_TRUE(bar);
    pickDay(*bar->startDateView(), daysAgo(12));
    pickDay(*bar->endDateView(), daysAgo(5));
    driver->tap(bar->searchBtn());
    const size_t earlier = ordersBetween(daysAgo(12), daysAgo(5));
    ASSERT_GE(earlier, 2u);
    // Waits for the second request before looking at rows, since both ranges might happen to hold
    // equally many.
    ASSERT_TRUE(pumpUntil([&] { return lines("103/421").size() == 2; }));
    const std::string sent = lines("103/421").back();
    for (const std::string& column :
         std::vector<std::string>{"start_date=" + daysAgo(12), "begin_date=" + daysAgo(12),
                                  "end_date=" + daysAgo(5), "request_num=51"})
        EXPECT_NE(sent.find(column), std::string::npos) << column << " in " << sent;
    ASSERT_TRUE(answered(*page, earlier));
    const auto titles = sectionTitles(*page);
    EXPECT_NE(std::find(titles.begin(), titles.end(), dashed(daysAgo(10))), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), dashed(daysAgo(2))), titles.end());

    // A range the bar refuses goes nowhere.
    pickDay(*bar->startDateView(), daysAgo(40));
    driver->tap(bar->searchBtn());
    // The end date is still 5 days ago, so the span is now 35 days. Settling gives a request sent
    // by mistake time to show up before the count is checked.
    settle();
    EXPECT_EQ(lines("103/421").size(), 2u);
    EXPECT_EQ(pf::alertMessage(*driver), ZkTradeQueryDateWidgets::kSpanTooLong);
}

TEST_F(TradeQueryWithDataViewTest, AFailedOrEmptyAnswerSaysSoAndLeavesNoRowsOfTheEarlierRange) {
    // One way for a query to go wrong, with the alert and the grid expected after it. The name is
    // also compared in the loop to single out the case that needs time to pass.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* title;
        const char* message;  // empty: any text
        size_t rowsLeft;      // the grid's rows, the title row included
    };
    // The failures empty the grid entirely, titles included, while a valid answer without records
    // keeps the title row. That is the difference between rowsLeft 0 and 1.
    const Case cases[] = {
        {"the counter refuses in its table",
         [&] {
             server->counters().faults().set(103, 421, {sim::CounterFault::Kind::CounterError});
         },
         ZkTableSearchSupport::kErrorTitle, "柜台繁忙，请稍后再试", 0},
        {"the envelope reports the error",
         [&] {
             server->counters().setRefusalsInEnvelope(true);
             server->counters().faults().set(103, 421, {sim::CounterFault::Kind::CounterError});
         },
         "提示", "柜台繁忙，请稍后再试", 0},
        {"no answer comes", [&] { server->faults().set(103, 421, sim::Fault::drop()); }, "提示", "",
         0},
        {"nothing in the range", [] {}, "提示", ZkTableSearchSupport::kNoRecord, 1},
    };
    addOrders(3, daysAgo(2));
    // Twenty days ago falls outside both the default range and the picked one of 29 to 25 days
    // ago, so these orders must appear in neither answer.
    addOrders(2, daysAgo(20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(kHistoryOrders, "1-21-4-11");
        ASSERT_TRUE(page);
        // The first query has to succeed before anything is spoiled, otherwise there would be no
        // earlier rows whose removal could be checked.
        ASSERT_TRUE(answered(*page, ordersBetween(daysAgo(7), daysAgo(0))));
        ASSERT_GE(rowsShown(*page), 3u);
        c.spoil();
        // Days without orders, so that an empty answer is the counter's true one.
        const std::string from = daysAgo(29), to = daysAgo(25);
        ASSERT_EQ(ordersBetween(from, to), 0u);
        pickDay(*page->dataWidget()->startDateView(), from);
        pickDay(*page->dataWidget()->endDateView(), to);
        driver->tap(page->dataWidget()->searchBtn());
        // With the answer dropped nothing arrives to end the query, so time has to be moved on
        // before an alert can be expected.
        if (std::string(c.name) == "no answer comes") {
            settle();
            advanceAnswered(*driver, 61);
        }
        ASSERT_TRUE(pumpUntil([&] { return !alertShown().empty(); }));
        EXPECT_EQ(pf::alertTitle(*driver), c.title);
        if (*c.message) {
            EXPECT_EQ(pf::alertMessage(*driver), c.message);
        }
        // Lets work still pending behind the alert finish, so that the rows counted next are the
        // final state.
        settle();
        EXPECT_EQ(rowsShown(*page), 0u);
        // dataArray counts the title row, which rowsShown leaves out, so the two checks together
        // separate an empty grid from one that shows its titles alone.
        EXPECT_EQ(page->tableViewEx()->dataArray().size(), c.rowsLeft);
        if (c.rowsLeft == 1) {
            EXPECT_EQ(textOf(page->tableViewEx()->dataArray().front().front()), "委托日期")
                << "the titles of an empty answer lead with the date too";
        }
        EXPECT_TRUE(page->pageBtn()->isHidden());

        // Each case starts from a fresh page, an unspoiled server and no alert. A fault left in
        // place would break the next case's first query, and an old alert would pass for its
        // answer.
        page->componentDidDisappear();
        page->removeFromSuperview();
        pages.clear();
        server->faults().clearAll();
        server->counters().faults().clearAll();
        server->counters().setRefusalsInEnvelope(false);
        pf::AlertView::discardAllForTesting();
    }
}

TEST_F(TradeQueryWithDataViewTest, AFullFetchThatComesBackFullSaysRecordsWereLeftOut) {
    // One order more than the full fetch asks for, so the answer comes back with exactly 1000
    // rows.
    addOrders(1001, daysAgo(2));
    auto page = open(kHistoryOrders, "1-21-4-11");
    ASSERT_TRUE(page);
    ASSERT_TRUE(answered(*page, 50));
    driver->tap(page->pageBtn());
    // Unlike the first fetch, which holds back its 51st row, the full fetch shows all 1000 it
    // received and reports the cut in an alert.
    ASSERT_TRUE(answered(*page, 1000)) << rowsShown(*page);
    ASSERT_TRUE(pumpUntil([&] { return !alertShown().empty(); }));
    EXPECT_EQ(alertShown(), ZkTradeQueryWithDataView::kRecordsLeftOut);
}

TEST_F(TradeQueryWithDataViewTest, TheMarginAndFuturesHistoriesGroupByDateToo) {
    // A trade type with its account, its menu entry and the route its history query must use.
    struct Case {
        const char* typeName;
        const char* account;
        int32_t type;
        const char* switchID;
        const char* route;
    };
    const Case cases[] = {
        {ZkTradeConfigration::kTradeTypeNameMargin, "310001002", 156, "1-21-9-1-10", "112/421"},
        {ZkTradeConfigration::kTradeTypeNameFutures, "310001003", 187, "2-6-9", "111/1505"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        // The orders go to the case's own account, older day first, before the login and before
        // the page asks.
        addOrders(2, daysAgo(6), "600000", "1", c.account);
        addOrders(1, daysAgo(3), "600000", "1", c.account);
        if (std::string(c.typeName) == ZkTradeConfigration::kTradeTypeNameFutures) {
            // The futures counter has its settlement bill confirmed first.
            const std::string key = std::string(c.typeName) + "-" + c.account;
            // The futures login is driven step by step: request the page, fill in the form,
            // confirm, wait for the bill and confirm that too. The account becomes the session's
            // current one after the bill is confirmed, so the test waits for its key before
            // opening the history.
            requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
            auto login = shownLoginPage();
            ASSERT_TRUE(login);
            fillForm(*login, c.account, zktradelogintest::kPassword);
            pressConfirm();
            ASSERT_TRUE(pumpUntil([&] { return login->billView() != nullptr; }));
            driver->tap(driver->theByText(ZkFutsBillWidgets::kConfirm));
            ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == key; }));
            settle();
        } else {
            // A fatal assertion inside a helper leaves only that helper. The wrapper makes the
            // test itself stop when the login failed.
            ASSERT_NO_FATAL_FAILURE(logInThroughTheForm(c.typeName, c.account));
        }
        auto page = open(c.type, c.switchID);
        ASSERT_TRUE(page);
        ASSERT_TRUE(pumpUntil([&] { return !lines(c.route).empty(); }));
        EXPECT_NE(lines(c.route).back().find("begin_date=" + daysAgo(7)), std::string::npos);
        ASSERT_TRUE(answered(*page, 3)) << rowsShown(*page);
        // Compares the whole list, so an extra group, a missing one or a different order fails.
        // The older day comes first.
        EXPECT_EQ(sectionTitles(*page),
                  (std::vector<std::string>{dashed(daysAgo(6)), dashed(daysAgo(3))}));
        page->componentDidDisappear();
        page->removeFromSuperview();
        pages.clear();
        pf::AlertView::discardAllForTesting();
    }
}

TEST_F(TradeQueryWithDataViewTest, TheRepoHistoriesListTheQuotedRepoContractsOfTheRangeByDate) {
    // Must be set before the pages are opened, because the entry for kRepoHistory depends on it.
    ZkConfigration::writeRtMemoryWithKey_WithValue("bjhg_history_query_time_show",
                                                   pf::Value("true"));
    addContracts(2, daysAgo(4));
    addContracts(1, daysAgo(1));
    addContracts(1, daysAgo(9));              // before the range
    // These orders fall inside the range on purpose: if either history drew on ordinary orders,
    // its count would exceed the 2 + 1 = 3 contracts expected below.
    addOrders(2, daysAgo(1), "204001", "1");  // an exchange repo: no quoted repo
    addOrders(4, daysAgo(1));                 // shares: not repo
    struct Case {
        int32_t type;
        const char* switchID;
        const char* route;
    };
    // Both entries must list the same contracts under the same dates, although they ask through
    // different routes.
    for (const Case& c :
         {Case{kRepoFlow, "1-21-11-9", "103/7750"}, Case{kRepoHistory, "1-21-11-10", "103/7722"}}) {
        SCOPED_TRACE(c.type);
        auto page = open(c.type, c.switchID);
        ASSERT_TRUE(page);
        ASSERT_TRUE(answered(*page, 3));
        EXPECT_EQ(sectionTitles(*page),
                  (std::vector<std::string>{dashed(daysAgo(4)), dashed(daysAgo(1))}));
        EXPECT_NE(lines(c.route).back().find("start_date=" + daysAgo(7)), std::string::npos);
        const auto& titleRow = page->tableViewEx()->dataArray().front();
        std::vector<std::string> titles;
        for (const auto& item : titleRow) titles.push_back(textOf(item));
        // The column is looked for anywhere in the title row, so its position among the others is
        // left open.
        EXPECT_NE(std::find(titles.begin(), titles.end(), "委托金额"), titles.end());
        page->componentDidDisappear();
        page->removeFromSuperview();
        pages.clear();
    }
}

}  // namespace
