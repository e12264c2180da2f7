// The bank balance pages: the password rows of a balance query, the balance read at once or
// through its record, and the one retry the setting allows.
#include <gtest/gtest.h>

#include "trade/bank/ZkMultiBankToStockPage.h"

#include "trade/bank/ZkBankTransferPage.h"

#include "trade/frame/ZkTradeMainFuncEntity.h"

#include "config/ZkRequirementsConfig.h"

#include "config/ZkFunctionConfig.h"

#include <memory>
#include <string>

#include "BankPageFixture.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkPage.h"
#include "trade/bank/ZkBankBalancePage.h"

namespace {

using zkbanktest::column;
using zkbanktest::hasColumn;
using zkbanktest::kBankPassword;
using zkbanktest::tableAnswer;

// A test typically logs in, brings up a page with readyPage and drives it through query and
// chooseBank as a user would. Answers are waited for with pumpUntil, while the page's delayed
// look-up waits on the manual clock until passTime moves it, so the test decides when a look-up
// may go out.
class ZkBankBalancePageTest : public zkbanktest::BankPageFixture {
protected:
    template <class Page>
    std::shared_ptr<Page> readyPage() {
        // The confirm button becomes enabled once the bank data has come, so a test may tap it
        // right after this call. EXPECT is used because gtest's ASSERT macros need a void
        // function; on a time-out the page is still returned.
        auto page = Page::initWithFrame();
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }));
        return page;
    }
    // Runs what comes due on the manual clock: the look-up 0.05 s after a balance answer.
    void passTime(double seconds) {
        advanceAnswered(seconds, seconds);
        settle(0.05);
    }
    template <class Page>
    void query(Page& page, const std::string& bankPassword = kBankPassword) {
        // Which password rows show depends on the bank's rule, so only visible fields are filled.
        // A caller can pass another bank password to provoke a refusal; the fund password is
        // fixed.
        if (!page.bankPwdField()->isHidden()) typeInto(page.bankPwdField(), bankPassword);
        if (!page.fundPwdField()->isHidden()) typeInto(page.fundPwdField(), zkbanktest::kPassword);
        tap(page.confirmButton());
    }
    template <class Page>
    void chooseBank(Page& page, int row) {
        auto selector = page.bankAccountView();
        tap(selector->bankArrowButton());
        ASSERT_TRUE(selector->pickerView());
        pickAndConfirm(*selector->pickerView(), row);
    }
};

// Positions count from zero: in 1|0|0|1|1|0|0 index 8 is the fifth field, 1, so the bank row
// shows, and index 10 is the sixth, 0, so the fund row does not. The separators do not matter, as
// 000000001010x gives both rows, and T at index 8 leaves the bank row hidden.
TEST_F(ZkBankBalancePageTest, PositionsEightAndTenOfTheRuleGiveTheRowsAndTheColumnsSent) {
    ASSERT_NO_FATAL_FAILURE(logIn(103, "310001001"));
    struct Case {
        const char* rule;
        bool bankRow, fundRow;
        // The height is 203 without password rows plus 45 for each row shown: 248 with one, 293
        // with both. The bank field's key is Next when both rows show and Done otherwise.
        double height;
        pf::ReturnKeyType bankKey;
    } cases[] = {
        {"1|0|0|1|1|0|0", true, false, 248, pf::ReturnKeyType::Done},
        {"0|0|0|0|1|1|0", true, true, 293, pf::ReturnKeyType::Next},
        {"1|1|1|1|0|0|1", false, false, 203, pf::ReturnKeyType::Done},
        // Shorter than 13 characters shows neither row, though position 10 is there.
        {"1|1|1|1|1", false, false, 203, pf::ReturnKeyType::Done},
        {"1|1|1|1|1|1|", false, false, 203, pf::ReturnKeyType::Done},
        {"000000001010x", true, true, 293, pf::ReturnKeyType::Next},
        {"1|0|0|1|T|1|0", false, true, 248, pf::ReturnKeyType::Done},
    };
    // The answer carries both a balance and a serial number, so the cases also check that the
    // balance wins: it is displayed as sent, 1234.5 and not 1234.50.
    answer(103, 502, [](const sim::Request& r) {
        return tableAnswer(r, {{{"error_no", "0"}, {"bankbalance", "1234.5"}, {"serial_no", "9"}}});
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string rule = c.rule;
        // The rule travels in the bank account answer, so it has to be in place before readyPage
        // shows the page and makes it ask. The lambda holds its own copy of the string because it
        // runs later, when the request arrives.
        answer(103, 452, [rule](const sim::Request& r) {
            return tableAnswer(r, {{{"bank_name", "工商银行"},
                                    {"bank_no", "1"},
                                    {"bank_account", "6222"},
                                    {"money_type", "0"},
                                    {"bank_password_require", rule}}});
        });
        auto page = readyPage<ZkBankBalancePage>();
        EXPECT_EQ(!page->bankPwdField()->isHidden(), c.bankRow);
        EXPECT_EQ(!page->fundPwdField()->isHidden(), c.fundRow);
        EXPECT_EQ(page->contentView()->frame().size.height, c.height);
        EXPECT_EQ(page->bankPwdField()->returnKeyType(), c.bankKey);
        // Queries of earlier cases stay in the list, so the wait below is for growth beyond this
        // count; only then is back() this case's query.
        const size_t before = requestsOf(103, 502).size();
        query(*page);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 502).size() > before; }));
        EXPECT_EQ(hasColumn(requestsOf(103, 502).back(), "bank_password"), c.bankRow);
        EXPECT_EQ(hasColumn(requestsOf(103, 502).back(), "fund_password"), c.fundRow);
        // The balance as the counter sent it, and no look-up.
        EXPECT_TRUE(pumpUntil([&] { return page->amountLab()->text() == "1234.5"; }));
        passTime(0.1);
        EXPECT_TRUE(requestsOf(103, 501).empty());
        hide(page);
    }
}

TEST_F(ZkBankBalancePageTest, TheStockCounterAnswersTheBalanceDirectly) {
    ASSERT_NO_FATAL_FAILURE(logIn(103, "310001001"));
    auto page = readyPage<ZkBankBalancePage>();
    query(*page);
    EXPECT_TRUE(pumpUntil([&] { return page->amountLab()->text() == "200000.00"; }))
        << page->amountLab()->text();
    // The field is empty after a query, so a later retry that starts the checks anew stops at the
    // missing password.
    EXPECT_TRUE(page->bankPwdField()->text().empty()) << "the password is not kept";
}

TEST_F(ZkBankBalancePageTest, TheFuturesCounterAnswersBySerialWithOneLookUpAFewHundredthsLater) {
    ASSERT_NO_FATAL_FAILURE(logIn(111, "310001003"));
    recordAndPass(111, 1012);
    auto page = readyPage<ZkFutureBankBalancePage>();
    query(*page);
    // The serial number marks the arrival of the first answer. The settle after it does not bring
    // the look-up due, so none may have been sent until passTime runs.
    ASSERT_TRUE(pumpUntil([&] { return !page->banKSerialNo().empty(); }));
    settle(0.05);
    EXPECT_TRUE(requestsOf(111, 1012).empty()) << "not before its time";
    // 0.06 s is just past the 0.05 s delay. The look-up must carry the first answer's serial
    // number as its entrust_no, which ties the record to this query.
    passTime(0.06);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(111, 1012).size() == 1; }));
    EXPECT_EQ(column(requestsOf(111, 1012)[0], "entrust_no"), page->banKSerialNo());
    EXPECT_EQ(column(requestsOf(111, 1012)[0], "request_num"), "1");
    EXPECT_TRUE(pumpUntil([&] { return page->amountLab()->text() == "200000.00"; }))
        << page->amountLab()->text();
    passTime(1);
    EXPECT_EQ(requestsOf(111, 1012).size(), 1u) << "exactly one look-up";
}

TEST_F(ZkBankBalancePageTest, ASlowBanksPendingRecordIsLookedUpOnceMoreWhenTheSettingAllows) {
    ZkConfigration::writeRtMemoryWithKey_WithValue("bank_balance_retry", "true");
    ASSERT_NO_FATAL_FAILURE(logIn(103, "310002001"));
    auto page = readyPage<ZkBankBalancePage>();
    EXPECT_EQ(page->restetButtonNum(), 1);
    // Rows count from 0, so 2 is the third bank. Its answer brings a serial number instead of a
    // balance, and the first look-up finds the record still pending.
    ASSERT_NO_FATAL_FAILURE(chooseBank(*page, 2));
    EXPECT_EQ(page->bankAccountView()->bankNameTag()->text(), "交通银行");
    query(*page);
    ASSERT_TRUE(pumpUntil([&] { return !page->banKSerialNo().empty(); }));
    passTime(0.06);
    const std::string notice = "流水单号:" + page->banKSerialNo() + ",请到转账流水查看.";
    EXPECT_EQ(alertText(), notice);
    EXPECT_EQ(pf::alertButtons(*driver), (std::vector<std::string>{"重试", "取消"}));
    // The press uses up the single retry, taking restetButtonNum from 1 to 0, and the second
    // look-up finds the balance. The test does not call passTime again, so this look-up needs no
    // further delay on the clock.
    pf::pressAlertButton(*driver, "重试");
    EXPECT_TRUE(pumpUntil([&] { return page->amountLab()->text() == "80000.00"; }))
        << page->amountLab()->text();
    EXPECT_EQ(page->restetButtonNum(), 0);
}

TEST_F(ZkBankBalancePageTest, WithoutTheSettingAPendingRecordGivesANoticeAtOnce) {
    ASSERT_NO_FATAL_FAILURE(logIn(103, "310002001"));
    auto page = readyPage<ZkBankBalancePage>();
    ASSERT_NO_FATAL_FAILURE(chooseBank(*page, 2));
    query(*page);
    ASSERT_TRUE(pumpUntil([&] { return !page->banKSerialNo().empty(); }));
    passTime(0.06);
    EXPECT_EQ(alertText(), "流水单号:" + page->banKSerialNo() + ",请到转账流水查看.");
    // The notice reads the same as with the setting on, so the buttons tell the two apart: here
    // there is no 重试.
    EXPECT_EQ(pf::alertButtons(*driver), (std::vector<std::string>{"确认"}));
}

TEST_F(ZkBankBalancePageTest, AChangeOfBankClearsThePasswordAndAWrongOneGetsTheCountersText) {
    ASSERT_NO_FATAL_FAILURE(logIn(112, "310001002"));
    auto page = readyPage<ZkMarginBankBalancePage>();
    typeInto(page->bankPwdField(), "123456");
    ASSERT_NO_FATAL_FAILURE(chooseBank(*page, 1));
    EXPECT_TRUE(page->bankPwdField()->text().empty());
    ASSERT_NO_FATAL_FAILURE(chooseBank(*page, 0));
    query(*page, "975312");
    EXPECT_EQ(takeAlert(), "银行密码错误");
}

}  // namespace

namespace {

TEST_F(ZkBankBalancePageTest, ShownTwiceBeforeTheAnswerOneWaitingLabelAndARetryChecksAgain) {
    ASSERT_NO_FATAL_FAILURE(logIn(103, "310001001"));
    auto real = server->registry().find(103, 452);
    ASSERT_TRUE(real);
    // With no reply to the first request, the page is hidden while it still waits and is then
    // shown again. If that second showing added another waiting label, one could be left over
    // after the answer, which the search by text below would find.
    answer(103, 452, [](const sim::Request&) { return sim::Answer::none(); });
    auto page = ZkBankBalancePage::initWithFrame();
    display(page);
    hide(page);
    answer(103, 452, *real);
    display(page);
    ASSERT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }));
    EXPECT_TRUE(driver->findByText("正在获取银行数据,请耐心等待").empty());

    // Neither a balance nor a serial number: the retry runs the query's checks again, and the
    // password typed for the first query is gone.
    answer(103, 502, [](const sim::Request& r) { return tableAnswer(r, {{{"error_no", "0"}}}); });
    query(*page);
    EXPECT_EQ(alertText(), "余额和流水单号查询失败.");
    pf::pressAlertButton(*driver, "重试");
    EXPECT_EQ(takeAlert(), "请输入银行密码！");
}

TEST_F(ZkBankBalancePageTest, TheRegistryCreatesEveryBankPageByClassName) {
    for (const char* name :
         {"ZkBankTransferPage", "ZkMarginBankTransferPage", "ZkFutureBankTransferPage",
          "ZkBankBalancePage", "ZkMarginBankBalancePage", "ZkFutureBankBalancePage",
          "ZkMultiBankToStockPage", "ZkMultiBankTransferPage", "ZkMultiBankToMainBankPage"}) {
        SCOPED_TRACE(name);
        const ZkComponentCreator* creator =
            ZkComponentClassTable::creatorOf(name, "initWithNibName:bundle:");
        ASSERT_TRUE(creator);
        auto page = std::dynamic_pointer_cast<ZkPage>((*creator)(pf::Value()));
        ASSERT_TRUE(page);
        // This second creator call builds another page, whose className must equal the name it was
        // looked up by; that catches a table entry that builds a different page class.
        EXPECT_EQ(std::dynamic_pointer_cast<pf::View>((*creator)(pf::Value()))->className(), name);
    }
}

// The trade frames' function entries open the bank pages in the direction or kind of their type.
TEST_F(ZkBankBalancePageTest, TheFunctionEntriesOpenTheBankPagesOfTheirType) {
    struct Case {
        int32_t functionType;
        const char* className;
        int pageType;
    };
    // Neighbouring function types share a page class and differ in the type handed to it: 47 and
    // 48 both open ZkBankTransferPage, with 0 and 1. The class name alone would not catch two
    // swapped entries.
    const Case cases[] = {
        {47, "ZkBankTransferPage", 0},        {48, "ZkBankTransferPage", 1},
        {117, "ZkMarginBankTransferPage", 0}, {118, "ZkMarginBankTransferPage", 1},
        {100, "ZkMultiBankToStockPage", 0},   {101, "ZkMultiBankToStockPage", 1},
        {104, "ZkMultiBankToStockPage", 2}};
    for (const char* id : {"1-21-6-1", "1-21-6-2", "1-21-7-2", "1-21-7-3", "1-21-7-8"})
        ZkFunctionConfig::sharedManager()->enableFunctionItem(
            {{"id", pf::Value(id)}, {"name", pf::Value(id)}, {"enable", pf::Value("true")}});
    for (const char* id : {"1-21-7", "1-21-9"})
        ZkRequirementsConfig::sharedManager()->enableRequireItem({{"id", pf::Value(id)},
                                                                  {"type", pf::Value("a")},
                                                                  {"name", pf::Value(id)},
                                                                  {"enable", pf::Value("true")}});
    // The switches set here are the test's own.
    struct Reset {
        // A destructor also runs when an ASSERT leaves the test early, so the shared
        // configurations are reset on that way out too and later tests do not inherit these
        // entries.
        ~Reset() {
            ZkFunctionConfig::resetForTesting();
            ZkRequirementsConfig::resetForTesting();
        }
    } reset;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.functionType);
        auto entity = ZkTradeMainFuncEntity::entityByType(c.functionType);
        ASSERT_TRUE(entity);
        auto page = entity->createComponent();
        ASSERT_TRUE(page);
        EXPECT_EQ(std::dynamic_pointer_cast<pf::View>(page)->className(), c.className);
        // The class name has already been compared; the casts only select the accessor, since the
        // multi-bank page gives its value through pageType() and the other two through type().
        if (auto transfer = std::dynamic_pointer_cast<ZkBankTransferPage>(page))
            EXPECT_EQ(transfer->type(), c.pageType);
        else if (auto margin = std::dynamic_pointer_cast<ZkMarginBankTransferPage>(page))
            EXPECT_EQ(margin->type(), c.pageType);
        else if (auto multi = std::dynamic_pointer_cast<ZkMultiBankToStockPage>(page))
            EXPECT_EQ(multi->pageType(), c.pageType);
        else
            ADD_FAILURE() << "unexpected page";
    }
}

}  // namespace
