// The fund quote page against the simulator: the fund companies a page at a time, the funds of
// the chosen company, and a fund row's order menu handing the fund's order to the trade tab.
#include "markets/ZkFundQuotePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "markets/ZkFundCompanyTableView.h"
#include "markets/ZkFundTableView.h"
#include "markets/ZkOpenFundTableView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuController.h"
#include "quotelist/QuoteListPageFixture.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/Sectors.h"
#include "sim/server/Faults.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Drives the fund page's two linked tables, companies on the left and the chosen company's funds
// on the right, and follows an order from a fund row to the message that switches to the trade
// tab. Choosing a company sends a request, so the tests wait for the right table to match the
// simulator's catalogue. The trade configuration, the menu and the alerts are shared by the whole
// process, which is why the fixture resets them around each test. The company table's paging is
// also tested alone, with a recording delegate in place of the page.
class ZkFundQuotePageTest : public zktest::QuoteListPageFixture {
protected:
    void SetUp() override {
        // Comes before the base set-up, so that a login left by an earlier test is gone when the
        // client side starts.
        ZkTradeConfigration::resetForTesting();
        QuoteListPageFixture::SetUp();
    }
    void TearDown() override {
        // The menu and the alerts go before the base fixture is torn down, the trade configuration
        // after it.
        pf::MenuController::shared().resetForTesting();
        pf::AlertView::discardAllForTesting();
        QuoteListPageFixture::TearDown();
        ZkTradeConfigration::resetForTesting();
    }
    static void logInStockAccount() {
        auto model = ZkUserTradeInfoModels::init();
        model->setTradeType("普通交易");
        model->setAccount("1001");
        model->setLoginstatus(true);
        // The key joins the model's trade type and account with a dash, so it must change together
        // with the two values set above.
        ZkTradeConfigration::sharedManager()->setUserInfoModel_accountKey_isRember(
            model, "普通交易-1001", false);
    }
    // Returns the codes in table order. Compared with expectedFunds, the match fails on a missing,
    // extra or misplaced fund, and an empty table equals a company without funds.
    static std::vector<std::string> fundCodes(const ZkOpenFundTableView& table) {
        std::vector<std::string> out;
        for (const auto& f : table.tableItemArray()) out.push_back(f->fundCode);
        return out;
    }
    static std::vector<std::string> expectedFunds(const sim::FundCompany& company) {
        std::vector<std::string> out;
        for (const auto& f : company.funds) out.push_back(f.code);
        return out;
    }
    std::vector<std::shared_ptr<ZkMessage>> switchTabMessages() {
        // Collects the tab switches out of everything the fixture recorded. The result shares
        // ownership of the messages, so it stays valid when the recorder is cleared.
        std::vector<std::shared_ptr<ZkMessage>> out;
        for (const auto& m : messages->messages)
            if (m->number == 2012) out.push_back(m);
        return out;
    }
    // Opens the order menu of the first fund row and picks an item.
    void pickOrder(const ZkOpenFundTableView& table, const std::string& item) {
        auto cell = std::dynamic_pointer_cast<ZkOpenFundCell>(
            table.cellForRowAtIndexPath(pf::IndexPath::indexPathForRow_inSection(0, 0)));
        // Null when the first row has no cell or one of another kind; the tree dump then shows
        // what was on screen. A fatal assertion leaves just this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(cell) << driver->dumpTree();
        EXPECT_EQ(cell->tradeButton->titleLabel()->text(), "交易");
        driver->tap(cell->tradeButton);
        ASSERT_TRUE(pf::MenuController::shared().isMenuVisible());
        // The menu has just appeared; its items are laid out before one is looked up by its text
        // and tapped.
        window->layoutIfNeeded();
        driver->tap(driver->theByText(item));
    }
};

TEST_F(ZkFundQuotePageTest, TheCompaniesAndTheFundsOfTheChosenOneAreListed) {
    auto page = showPage<ZkFundQuotePage>("fundquotepage");
    ASSERT_TRUE(page);
    // The page takes the whole width.
    EXPECT_EQ(root->status(), 2);
    auto left = page->fundTableView()->leftview();
    auto right = page->fundTableView()->rightview();
    const auto& companies = sim::fundCompanies();
    // The sizes must agree before the loop below may index both lists with the same i.
    ASSERT_TRUE(pumpUntil([&] { return left->tableItemArray().size() == companies.size(); }));
    for (size_t i = 0; i < companies.size(); ++i) {
        EXPECT_EQ(left->tableItemArray()[i]->companyName, companies[i].name);
        EXPECT_EQ(left->tableItemArray()[i]->companyCode, companies[i].code);
        EXPECT_EQ(left->tableItemArray()[i]->fundCount,
                  static_cast<int32_t>(companies[i].funds.size()));
    }
    // The page began at position 0, so the end position equals the number of rows received.
    EXPECT_EQ(left->endPosition(), static_cast<int32_t>(companies.size()));
    // A short page is the last one; the first has no page before it.
    EXPECT_FALSE(left->willScrollToNextPage());
    EXPECT_FALSE(left->willScrollToPrePage());

    // The first company is chosen by itself and its funds follow, with net values that agree
    // with the funds' quotes.
    ASSERT_TRUE(pumpUntil([&] { return fundCodes(*right) == expectedFunds(companies[0]); }));
    for (const auto& fund : right->tableItemArray()) {
        auto s = server->market().findCode(fund->fundCode);
        ASSERT_TRUE(s);
        EXPECT_EQ(fund->fundName, s->name);
        char nav[32];
        // fundNav counts in thousandths: 1234 would have to appear as "1.234", with three decimals
        // even when they are zeros.
        std::snprintf(nav, sizeof nav, "%.3f", sim::fundNav(*s) / 1000.0);
        EXPECT_EQ(fund->fundPrice, nav);
    }
    EXPECT_FALSE(driver->findByText(companies[0].funds[0].status).empty());

    // Another company.
    driver->tap(driver->theByText(companies[3].name));
    ASSERT_TRUE(pumpUntil([&] { return fundCodes(*right) == expectedFunds(companies[3]); }));
}

TEST_F(ZkFundQuotePageTest, ACompanyWithoutFundsOrWhoseFundsDoNotComeShowsNoOtherCompanysFunds) {
    auto page = showPage<ZkFundQuotePage>("fundquotepage");
    ASSERT_TRUE(page);
    auto right = page->fundTableView()->rightview();
    const auto& companies = sim::fundCompanies();
    const sim::FundCompany* empty = sim::findFundCompany("80000213");
    ASSERT_TRUE(empty);
    // Guards the premise: should the catalogue ever give this company funds, the test stops here
    // and not at a puzzling mismatch later.
    ASSERT_TRUE(empty->funds.empty());
    // The first company's funds must be on screen first. Otherwise an empty right table at the end
    // could simply mean that nothing had ever been listed.
    ASSERT_TRUE(pumpUntil([&] { return fundCodes(*right) == expectedFunds(companies[0]); }));
    // The order buttons on the fund side.
    auto tradeButtons = [&] {
        // Lays out first, so that the cells counted match the current rows. A cell counts if it is
        // attached to a window and its order button is not hidden; this catches buttons left
        // behind after the data is gone.
        window->layoutIfNeeded();
        size_t n = 0;
        for (const auto& cell : right->visibleCells()) {
            auto fund = std::dynamic_pointer_cast<ZkOpenFundCell>(cell);
            if (fund && fund->window() && !fund->tradeButton->isHidden()) ++n;
        }
        return n;
    };
    ASSERT_GT(tradeButtons(), 0u);

    // It is low in the list: scrolled to, the way a user drags it into view.
    auto left = page->fundTableView()->leftview();
    size_t row = 0;
    // With no match, row ends at the list's size and the assertion below fails before the scroll
    // uses it.
    while (row < left->tableItemArray().size() &&
           left->tableItemArray()[row]->companyName != empty->name)
        ++row;
    ASSERT_LT(row, left->tableItemArray().size());
    left->scrollToRowAtIndexPath_atScrollPosition_animated(
        {0, static_cast<int>(row)}, pf::TableViewScrollPosition::Bottom, false);
    window->layoutIfNeeded();
    driver->tap(driver->theByText(empty->name));
    // An empty table can't simply be awaited, since it may be empty before the answer comes. So
    // the test lets the tap take effect, waits until no request is open, and settles once more so
    // that a late fill would show.
    settle();
    ASSERT_TRUE(pumpUntil([] { return noRequestWaiting(); }));
    settle();
    EXPECT_TRUE(right->tableItemArray().empty());
    EXPECT_EQ(right->numberOfRowsInSection(0), 0);
    EXPECT_EQ(tradeButtons(), 0u);

    // Back to a company with funds, then to one whose list is lost on the way.
    left->scrollToRowAtIndexPath_atScrollPosition_animated({0, 0}, pf::TableViewScrollPosition::Top,
                                                           false);
    window->layoutIfNeeded();
    driver->tap(driver->theByText(companies[3].name));
    ASSERT_TRUE(pumpUntil([&] { return fundCodes(*right) == expectedFunds(companies[3]); }));
    // Set after the funds of companies[3] have arrived, because the fault works once: set earlier,
    // it could be used up by that request and companies[1] would get its list.
    server->faults().set(104, 651, sim::Fault::drop().once());
    driver->tap(driver->theByText(companies[1].name));
    settle();
    // The dropped answer will not come by itself, so time is moved on before waiting for the
    // request to be over.
    advanceAnswered(*driver, 16);
    ASSERT_TRUE(pumpUntil([] { return noRequestWaiting(); }));
    settle();
    EXPECT_TRUE(right->tableItemArray().empty());
    EXPECT_EQ(tradeButtons(), 0u);
}

TEST_F(ZkFundQuotePageTest, APurchaseFromAFundRowSendsTheFundsOrderToTheTradeTab) {
    logInStockAccount();
    auto page = showPage<ZkFundQuotePage>("fundquotepage");
    ASSERT_TRUE(page);
    auto right = page->fundTableView()->rightview();
    const auto& company = sim::fundCompanies()[0];
    ASSERT_TRUE(pumpUntil([&] { return fundCodes(*right) == expectedFunds(company); }));
    window->layoutIfNeeded();

    // A menu item's text and the order type expected in the entrust info.
    struct Case {
        const char* item;
        int32_t type;
    };
    for (const Case& c : {Case{"申购", 12}, Case{"认购", 11}, Case{"赎回", 13}}) {
        SCOPED_TRACE(c.item);
        // Messages and alerts from the previous item are removed, so the count of 1 and the alert
        // check below speak of this order alone.
        messages->messages.clear();
        pf::AlertView::discardAllForTesting();
        ASSERT_NO_FATAL_FAILURE(pickOrder(*right, c.item));
        const auto sent = switchTabMessages();
        ASSERT_EQ(sent.size(), 1u);
        // The tab index travels as an integer but tabArrayNum as text; the typed readers here hold
        // the sender to both.
        EXPECT_EQ(sent[0]->params().at("tabindex").asInteger(), 2);
        const auto& params = sent[0]->params().at("tabpageparams").asDictionary();
        EXPECT_EQ(params.at("tabArrayNum").asText(), "1");
        auto info = params.at("entrustinfo").asObjectOf<ZkEntrustInfo>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->type(), c.type);
        ASSERT_TRUE(info->code());
        // pickOrder works on row 0, so the order must carry the company's first fund. Its code
        // type is 0 and its price empty.
        EXPECT_EQ(info->code()->getCode(), company.funds[0].code);
        EXPECT_EQ(info->code()->getCodeType(), 0);
        EXPECT_TRUE(info->price().empty());
        // The order pages are part of the client: no notice stands in for them.
        auto alert = pf::AlertView::visibleAlert();
        EXPECT_FALSE(alert && alert->message() == ZkTradeConfigration::kFundOrderMissingText);
    }

    // An account of another trade type may not order funds: a notice and no message.
    ZkTradeConfigration::sharedManager()->setCurrentTradeType(
        ZkTradeConfigration::kTradeTypeMargin);
    messages->messages.clear();
    pf::AlertView::discardAllForTesting();
    ASSERT_NO_FATAL_FAILURE(pickOrder(*right, "申购"));
    EXPECT_TRUE(switchTabMessages().empty());
    auto alert = pf::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkTradeConfigration::kNoRightText);
}

TEST_F(ZkFundQuotePageTest, WithNobodyLoggedInTheOrderGoesToTheLoginInsteadOfTheTradeTab) {
    auto page = showPage<ZkFundQuotePage>("fundquotepage");
    ASSERT_TRUE(page);
    auto right = page->fundTableView()->rightview();
    // pickOrder needs a first row, so the funds must have arrived.
    ASSERT_TRUE(pumpUntil([&] { return !right->tableItemArray().empty(); }));
    window->layoutIfNeeded();
    ASSERT_NO_FATAL_FAILURE(pickOrder(*right, "申购"));
    // Gives a wrongly sent tab switch time to be recorded before its absence is checked.
    settle();
    EXPECT_TRUE(switchTabMessages().empty());
    auto alert = pf::AlertView::visibleAlert();
    // Another alert would be accepted here; just the no-right notice is ruled out, as it belongs
    // to an account of the wrong trade type.
    EXPECT_FALSE(alert && alert->message() == ZkTradeConfigration::kNoRightText);
}

// Stands in for the page behind the company table: it notes the company codes chosen and the
// positions asked for, and answers nothing. The test plays the server by calling addDataSource
// itself.
class FakeFundDelegate : public ZkOpenFundDelegate {
public:
    void getOpenFundDetailWithCompanyCode(const std::string& code) override {
        chosen.push_back(code);
    }
    void getFundCompanyWithPosition(int32_t position) override { positions.push_back(position); }
    std::vector<std::string> chosen;
    std::vector<int32_t> positions;
};

TEST_F(ZkFundQuotePageTest, TheCompanyTablePagesBySeventeenAndRecoversFromAPageThatNeverCame) {
    auto table = ZkFundCompanyTableView::initWithFrame({0, 37, 278, 600});
    window->addSubview(table);
    table->setMultiPages(true);
    // The page size. Whether another page may follow is judged by it: 17 rows fill a page, 16 do
    // not.
    table->setCount(17);
    auto delegate = std::make_shared<FakeFundDelegate>();
    table->setOpenFundDelegate(delegate);
    // Makes n companies with codes numbered from the given start: page(16, 17) runs from C17 to
    // C32.
    auto page = [](int n, int from) {
        std::vector<std::shared_ptr<ZkFundCompanyCellData>> list;
        for (int i = 0; i < n; ++i) {
            auto d = ZkFundCompanyCellData::init();
            d->companyCode = "C" + std::to_string(from + i);
            list.push_back(d);
        }
        return list;
    };
    table->addDataSource(page(17, 0));
    window->layoutIfNeeded();
    EXPECT_EQ(table->endPosition(), 17);
    // The first row is chosen without a tap, and once: the vector holds C0 and nothing else.
    EXPECT_EQ(delegate->chosen, std::vector<std::string>{"C0"});
    EXPECT_TRUE(table->willScrollToNextPage());
    EXPECT_FALSE(table->willScrollToPrePage());
    // Marks a load as running, which the test does by hand before it turns the page.
    table->setGettingData(true);
    table->scrollToNextPage();
    // The next page is asked for from the end position of the rows held, 17.
    EXPECT_EQ(delegate->positions, std::vector<int32_t>{17});
    table->addDataSource(page(16, 17));
    // 17 + 16 = 33. The arriving rows also end the load, so gettingData is false below without a
    // call to clear it.
    EXPECT_EQ(table->endPosition(), 33);
    EXPECT_FALSE(table->willScrollToNextPage());
    EXPECT_TRUE(table->willScrollToPrePage());
    EXPECT_FALSE(table->gettingData());

    // A pull whose page never comes: the position goes back and pulling works again.
    table->setGettingData(true);
    table->scrollToPrePage();
    // The position moves from 17 back to 0 as soon as the pull starts, before any rows come; that
    // is why a lost page needs undoing.
    EXPECT_EQ(table->beginPosition(), 0);
    // An empty page does not end the load, so the flag stays set until cancelPageLoad clears it
    // and puts the begin position back to 17.
    table->addDataSource({});
    EXPECT_TRUE(table->gettingData());
    table->cancelPageLoad();
    EXPECT_FALSE(table->gettingData());
    EXPECT_EQ(table->beginPosition(), 17);
}

}  // namespace
