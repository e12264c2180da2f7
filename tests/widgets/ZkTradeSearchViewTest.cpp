// The order pages' code search drop-down against the simulator's code table (104/217).
#include "widgets/ZkTradeSearchView.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkCodeSearchFixture.h"
#include "platform/ui/Button.h"
#include "quote/ZkSearchCodeInfo.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"

namespace {

using zksearchtest::codesOf;

class RecordingSearchDelegate : public ZkTradeSearchDelegate {
public:
    void searchResultRecievedWithArray(const Results& results) override {
        lists.push_back(results);
    }
    void userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) override {
        chosen.push_back(info);
    }
    // Tells nothing itself: the test reads what would be told.
    void searchFailedWithMessage(const std::string& message) override {
        failures.push_back(message);
    }
    std::vector<Results> lists;
    std::vector<std::shared_ptr<ZkSearchCodeInfo>> chosen;
    std::vector<std::string> failures;
};

// A delegate that takes neither operation.
class SilentSearchDelegate : public ZkTradeSearchDelegate {};

class ZkTradeSearchViewTest : public zksearchtest::CodeSearchFixture {
protected:
    void SetUp() override {
        CodeSearchFixture::SetUp();
        view->setSearchType(4);
        view->setDelegate(delegate);
        window->addSubview(view);
        driver.runUntilIdle();
        codeQuery = server->registry().find(104, 217);
        ASSERT_TRUE(codeQuery);
    }
    void TearDown() override {
        view.reset();
        CodeSearchFixture::TearDown();
    }
    bool waitForLists(size_t count) {
        return pumpUntil([&] { return delegate->lists.size() >= count; });
    }
    // The rows on screen as "name code".
    std::vector<std::string> shownRows() {
        view->tableView()->layoutIfNeeded();
        std::vector<std::string> rows;
        for (int r = 0; r < view->tableView()->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<ZkTradeSearchCell>(
                view->tableView()->cellForRowAtIndexPath({0, r}));
            rows.push_back(cell ? cell->nameLabel()->text() + " " + cell->codeLabel()->text()
                                : "<not shown>");
        }
        return rows;
    }
    // Answers the trade code query with the rows given (code, name), as a server might.
    void answer217(std::vector<std::pair<std::string, std::string>> rows) {
        server->registry().on(104, 217, [this, rows](const sim::Request& r) {
            seen.add(r);
            auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
            table->addStringColumn("stock_code");
            table->addStringColumn("stock_name");
            table->addLongColumn("stock_type");
            table->addStringColumn("exchange_type");
            for (const auto& [code, name] : rows) {
                table->appendRow();
                table->setStringValue_String("stock_code", code);
                table->setStringValue_String("stock_name", name);
                table->setLong_Value("stock_type", 0x1101);
                table->setStringValue_String("exchange_type", "1");
            }
            return sim::Answer::withTable(table);
        });
    }

    std::shared_ptr<ZkTradeSearchView> view = ZkTradeSearchView::initWithFrame({100, 80, 320, 300});
    std::shared_ptr<RecordingSearchDelegate> delegate = std::make_shared<RecordingSearchDelegate>();
    // The simulator's own answer to the trade code query.
    std::optional<sim::Handler> codeQuery;
};

TEST_F(ZkTradeSearchViewTest, EveryTextAsksForTwentySecuritiesOfTheSearchType) {
    connect();
    watch(217);
    const char* texts[] = {"6", "60000", "zyyh"};
    for (size_t i = 0; i < 3; ++i) {
        view->searchForString(texts[i]);
        ASSERT_TRUE(waitForLists(i + 1)) << texts[i];
    }
    auto requests = seen.all();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < requests.size(); ++i) {
        ZkBusinessTable& in = *requests[i].table;
        in.locateRow(1);
        EXPECT_EQ(in.getString("code"), texts[i]);
        EXPECT_EQ(in.getLong("count"), 20);
        EXPECT_EQ(in.getLong("type"), 4);
        EXPECT_EQ(in.getLong("page_no"), 0);
        EXPECT_EQ(in.getLong("start_index"), 0);
    }
    // One character already lists a page of matches, never more than twenty.
    EXPECT_EQ(delegate->lists[0].size(), 20u);
}

TEST_F(ZkTradeSearchViewTest, MatchesOfTheCodeTableAreListedWithTheirExchange) {
    connect();
    view->searchForString("60000");
    ASSERT_TRUE(waitForLists(1));
    EXPECT_EQ(codesOf(delegate->lists[0]),
              (std::vector<std::string>{"600000", "600004", "600009"}));
    EXPECT_EQ(codesOf(view->searchResults()), codesOf(delegate->lists[0]));
    const auto& first = view->searchResults()[0];
    EXPECT_EQ(first->name(), "浦江银行");
    EXPECT_EQ(first->type(), 0x1101);
    EXPECT_EQ(first->exchangeType(), "1");
    EXPECT_FALSE(view->lastAnswerError());
    auto rows = shownRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "浦江银行 600000");
    EXPECT_EQ(view->tableView()->rectForRowAtIndexPath({0, 1}).height(), 28);

    // A Shenzhen security by its pinyin initials.
    view->searchForString("phyh");
    ASSERT_TRUE(waitForLists(2));
    ASSERT_FALSE(delegate->lists[1].empty());
    EXPECT_EQ(delegate->lists[1][0]->exchangeType(), "2");
}

TEST_F(ZkTradeSearchViewTest, TheChosenRowIsHandedOnAndTheListStays) {
    connect();
    view->searchForString("60000");
    ASSERT_TRUE(waitForLists(1));
    auto cell = view->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    driver.tap(cell);
    ASSERT_EQ(delegate->chosen.size(), 1u);
    EXPECT_EQ(delegate->chosen[0]->code(), "600004");
    EXPECT_EQ(delegate->chosen[0], view->searchResults()[1]);
    // The page decides what follows: the view stays shown with its rows.
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->searchResults().size(), 3u);
    EXPECT_EQ(view->superview(), window);

    // A delegate without the operations is not called; a released one is skipped.
    auto silent = std::make_shared<SilentSearchDelegate>();
    view->setDelegate(silent);
    driver.tap(view->tableView()->cellForRowAtIndexPath({0, 0}));
    silent.reset();
    driver.tap(view->tableView()->cellForRowAtIndexPath({0, 2}));
    EXPECT_EQ(delegate->chosen.size(), 1u);
}

// The view shown, as the page shows it, with the rows of an earlier answer; then an answer with
// no security to list.
TEST_F(ZkTradeSearchViewTest, AnAnswerWithoutSecuritiesHidesTheViewAndSaysSo) {
    connect();
    view->searchForString("60000");
    ASSERT_TRUE(waitForLists(1));
    ASSERT_EQ(shownRows().size(), 3u);

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no match in the code table", [] {}},
        {"rows with empty codes only",
         [&] {
             answer217({{"", "没有代码"}, {"", "也没有"}});
         }},
        {"no row at all", [&] { answer217({}); }},
    };
    size_t lists = 1, failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setHidden(false);
        c.arrange();
        view->searchForString("nothing-like-it");
        ASSERT_TRUE(waitForLists(++lists));
        EXPECT_TRUE(delegate->lists.back().empty());
        EXPECT_TRUE(view->isHidden());
        EXPECT_TRUE(view->searchResults().empty()) << "the rows of an earlier text go";
        EXPECT_TRUE(view->tableView()->isHidden());
        ASSERT_EQ(delegate->failures.size(), ++failures);
        EXPECT_EQ(delegate->failures.back(), ZkTradeSearchView::kTextNoSuchCode);
        // The next text that matches lists again.
        server->registry().on(104, 217, *codeQuery);
        view->setHidden(false);
        view->searchForString("60000");
        ASSERT_TRUE(waitForLists(++lists));
        EXPECT_EQ(shownRows().size(), 3u);
        EXPECT_FALSE(view->tableView()->isHidden());
        EXPECT_FALSE(view->isHidden());
    }

    // Rows that cannot be securities are left out and named; the others are listed.
    answer217({{"600000", "浦江银行"}, {std::string(40, '6'), "太长"}});
    view->searchForString("6");
    ASSERT_TRUE(waitForLists(++lists));
    EXPECT_EQ(codesOf(delegate->lists.back()), (std::vector<std::string>{"600000"}));
    EXPECT_FALSE(view->isHidden());
    ASSERT_TRUE(view->lastAnswerError());
    EXPECT_NE(view->lastAnswerError()->find("row 2 skipped: unusable stock_code"),
              std::string::npos);
    EXPECT_EQ(delegate->failures.size(), std::size(cases));
}

// Every way the latest query can fail hides the view, lets its rows go and tells the delegate
// why: in the server's words when it gave some, else that the look-up failed. A later answer
// that lists securities shows them again.
TEST_F(ZkTradeSearchViewTest, AFailedQueryHidesTheViewAndSaysWhy) {
    connect();
    const std::string failed = ZkTradeSearchView::kTextLookupFailed;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string told;
        const char* named;  // in lastAnswerError
        bool timesOut = false;
    };
    auto answerWith = [&](sim::Answer answer) {
        server->registry().on(104, 217, [answer](const sim::Request&) { return answer; });
    };
    const Case cases[] = {
        {"an error envelope", [&] { answerWith(sim::Answer::envelopeError(-2, "请求格式错误")); },
         "请求格式错误", "code query failed (error -2"},
        {"the server's time-out",
         [&] { answerWith(sim::Answer::envelopeError(-1, ZkNetworkController::kTextTimeOut)); },
         failed, "网络超时"},
        {"an error envelope without words", [&] { answerWith(sim::Answer::envelopeError(-3, "")); },
         failed, "error -3"},
        {"a refusal in the body",
         [&] {
             server->registry().on(104, 217, [this](const sim::Request& r) {
                 return server->counters().refuse(r, -61, "证券信息暂不可查");
             });
         },
         "证券信息暂不可查", "code query refused"},
        {"a refusal in the body beside rows",
         [&] {
             server->registry().on(104, 217, [](const sim::Request& r) {
                 auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
                 for (const char* column :
                      {"error_no", "error_info", "stock_code", "stock_name", "exchange_type"})
                     table->addStringColumn(column);
                 table->addLongColumn("stock_type");
                 table->appendRow();
                 table->setStringValue_String("error_no", "-5");
                 table->setStringValue_String("error_info", "代码表维护中");
                 table->setStringValue_String("stock_code", "600000");
                 table->setStringValue_String("stock_name", "浦江银行");
                 return sim::Answer::withTable(table);
             });
         },
         "代码表维护中", "code query refused"},
        {"a spoilt body", [&] { server->faults().set(104, 217, sim::Fault::spoilBody()); }, failed,
         "code query"},
        {"no answer in time", [&] { server->faults().set(104, 217, sim::Fault::drop()); }, failed,
         "error -102", true},
    };
    size_t lists = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setHidden(false);
        view->searchForString("60000");
        ASSERT_TRUE(waitForLists(++lists));
        ASSERT_EQ(shownRows().size(), 3u);

        c.arrange();
        view->searchForString("600");
        if (c.timesOut) advanceUntil([&] { return delegate->lists.size() > lists; }, 120);
        ASSERT_TRUE(waitForLists(++lists));
        EXPECT_TRUE(delegate->lists.back().empty());
        EXPECT_TRUE(view->isHidden());
        EXPECT_TRUE(view->searchResults().empty());
        ASSERT_FALSE(delegate->failures.empty());
        EXPECT_EQ(delegate->failures.back(), c.told);
        ASSERT_TRUE(view->lastAnswerError());
        EXPECT_NE(view->lastAnswerError()->find(c.named), std::string::npos)
            << *view->lastAnswerError();
        server->faults().clearAll();
        server->registry().on(104, 217, *codeQuery);
    }
    EXPECT_EQ(delegate->failures.size(), std::size(cases));

    // Without a connection nothing goes out; the delegate still hears, from the main loop.
    ZkNetworkController::resetForTesting();
    view->setHidden(false);
    view->searchForString("600");
    EXPECT_EQ(delegate->lists.size(), lists);
    ASSERT_TRUE(waitForLists(++lists));
    EXPECT_TRUE(delegate->lists.back().empty());
    EXPECT_EQ(view->lastAnswerError(), "code query not sent: no connection");
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(delegate->failures.back(), failed);
    // A text asked for before that failure is told leaves it untold: the later text decides.
    view->searchForString("6");
    view->searchForString("");
    settle();
    EXPECT_EQ(delegate->failures.size(), std::size(cases) + 1);
}

// A delegate that tells nothing itself leaves it to the view: the message box, once however
// many keystrokes fail with the same words while it shows.
TEST_F(ZkTradeSearchViewTest, UnlessThePageTellsItTheFailureShowsOnce) {
    connect();
    auto quiet = std::make_shared<SilentSearchDelegate>();
    view->setDelegate(quiet);
    server->faults().set(104, 217, sim::Fault::spoilBody());
    for (const char* text : {"6", "60", "600"}) {
        view->searchForString(text);
        ASSERT_TRUE(pumpUntil([&] { return !view->lastAnswerError().value_or("").empty(); }));
        settle();
    }
    auto alert = pf::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkTradeSearchView::kTextLookupFailed);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(pf::AlertView::queuedCount(), 0u) << "told once";
    pf::pressAlertButton(driver, 0);
    driver.runUntilIdle();
    // Once read, the next failure is told again.
    view->searchForString("6000");
    ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), ZkTradeSearchView::kTextLookupFailed);
    pf::AlertView::discardAllForTesting();
    server->faults().clearAll();
}

// While it has no rows the view is no box over the form: a touch reaches what lies under it.
TEST_F(ZkTradeSearchViewTest, AViewWithoutRowsLetsTouchesThrough) {
    connect();
    auto under = pf::Button::buttonWithType(pf::ButtonType::Custom);
    under->setFrame({120, 100, 200, 40});
    window->insertSubview_atIndex(under, 0);
    int taps = 0;
    under->addTarget_action_forControlEvents([&](pf::Control&, const pf::TouchEvent*) { ++taps; },
                                             pf::ControlEventTouchUpInside);
    const pf::Point inside{220, 110};
    driver.tapAt(inside);
    EXPECT_EQ(taps, 1) << "no rows yet";
    view->searchForString("60000");
    ASSERT_TRUE(waitForLists(1));
    driver.tapAt(inside);
    EXPECT_EQ(taps, 1) << "the rows take the touch";
    EXPECT_EQ(delegate->chosen.size(), 1u);

    server->registry().on(104, 217, [](const sim::Request&) {
        return sim::Answer::envelopeError(-2, "请求格式错误");
    });
    view->searchForString("600");
    ASSERT_TRUE(waitForLists(2));
    // Shown again by the page before the next answer: still nothing to stop a touch.
    view->setHidden(false);
    driver.tapAt(inside);
    EXPECT_EQ(taps, 2);
    server->registry().on(104, 217, *codeQuery);
}

TEST_F(ZkTradeSearchViewTest, OnlyTheAnswerToTheLatestTextFillsTheRows) {
    connect();
    watch(217);
    // Typed quickly: both queries are out before either answer is in.
    view->searchForString("6");
    view->searchForString("60000");
    ASSERT_TRUE(pumpUntil([&] { return seen.all().size() == 2 && !delegate->lists.empty(); }));
    settle();
    // The answer to "6" came first and was dropped.
    ASSERT_EQ(delegate->lists.size(), 1u);
    EXPECT_EQ(codesOf(delegate->lists[0]),
              (std::vector<std::string>{"600000", "600004", "600009"}));
    EXPECT_EQ(codesOf(view->searchResults()), codesOf(delegate->lists[0]));

    // The empty text sends nothing and answers an empty list.
    view->searchForString("");
    ASSERT_TRUE(waitForLists(2));
    EXPECT_TRUE(delegate->lists[1].empty());
    settle();
    EXPECT_EQ(seen.all().size(), 2u);
    EXPECT_EQ(view->searchResults().size(), 3u);
}

TEST_F(ZkTradeSearchViewTest, CellsGiveTheNameThreeFifthsOfTheirWidth) {
    struct Case {
        double width;
        pf::Rect name, code;
    };
    const Case cases[] = {
        {320, {2, 0, 176, 30}, {180, 0, 118, 30}},
        {200, {2, 0, 104, 30}, {108, 0, 70, 30}},
        {101, {2, 0, 45, 30}, {49, 0, 30, 30}},  // 45.0 exactly
        {100, {2, 0, 44, 30}, {48, 0, 30, 30}},  // 44.4 cut
    };
    for (const Case& c : cases) {
        auto cell = ZkTradeSearchCell::initWithStyle_reuseIdentifier(
            pf::TableViewCellStyle::Default, ZkTradeSearchView::kCellIdentifier);
        EXPECT_EQ(cell->nameLabel()->frame(), pf::Rect(2, 0, 62, 30));
        EXPECT_EQ(cell->codeLabel()->frame(), pf::Rect(70, 0, 30, 30));
        cell->setFrame({0, 0, c.width, 28});
        EXPECT_EQ(cell->nameLabel()->frame(), c.name) << c.width;
        EXPECT_EQ(cell->codeLabel()->frame(), c.code) << c.width;
        EXPECT_EQ(cell->nameLabel()->lineBreakMode(), pf::LineBreakMode::TruncateMiddle);
        EXPECT_EQ(cell->codeLabel()->lineBreakMode(), pf::LineBreakMode::TruncateHead);
        EXPECT_EQ(cell->codeLabel()->textAlignment(), pf::TextAlignment::Right);
    }
    // The table fills the view and follows its frame.
    EXPECT_EQ(view->tableView()->frame(), pf::Rect(0, 0, 320, 300));
    EXPECT_EQ(view->tableView()->style(), pf::TableViewStyle::Grouped);
    view->setFrame({10, 10, 280, 200});
    EXPECT_EQ(view->tableView()->frame(), pf::Rect(0, 0, 280, 200));
}

}  // namespace
