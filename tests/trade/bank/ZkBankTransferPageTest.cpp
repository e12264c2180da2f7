// The bank transfer pages of the three counters: the password rows a bank's rule asks for, the
// checks of the typed amount, the answers, and real transfers against the simulator.
#include <gtest/gtest.h>

#include "frame/ZkMessageCenter.h"
#include "support/MessageRecorder.h"

#include <memory>
#include <string>

#include "BankPageFixture.h"
#include "frame/ZkComponentFactory.h"
#include "trade/bank/ZkBankRule.h"
#include "trade/bank/ZkBankTransferPage.h"
#include "trade/bank/ZkMultiBankToStockPage.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkOrderOutcome.h"

namespace {

using zkbanktest::column;
using zkbanktest::hasColumn;
using zkbanktest::kBankPassword;
using zkbanktest::tableAnswer;

// Drives a page the way a user would. A test that needs its own answers installs them first, for
// request 452, which brings the bank accounts, and for request 500, the transfer itself. It then
// shows the page, types, presses the button, and reads the alert and the recorded requests. The
// 452 answer has to be in place before the page is displayed, because displaying is what makes the
// page ask. Page type 0 moves money from the bank into the trading account, type 1 moves it back.
class ZkBankTransferPageTest : public zkbanktest::BankPageFixture {
protected:
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before logging in on a half-built fixture. Tests start logged in to counter 103; those for
    // another counter log in again.
    void SetUp() override {
        BankPageFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(logIn(103, "310001001"));
    }
    // One bank whose account answer gives the rule.
    void oneBankWithRule(const std::string& rule, const std::string& showpassword = "") {
        // The lambda copies both strings because it runs when the request arrives, after this
        // function has returned and its reference parameters may be gone.
        answer(103, 452, [rule, showpassword](const sim::Request& r) {
            return tableAnswer(r, {{{"bank_name", "工商银行"},
                                    {"bank_no", "1"},
                                    {"bank_account", "6222"},
                                    {"money_type", "0"},
                                    {"bank_password_require", rule},
                                    {"showpassword", showpassword}}});
        });
    }
    // The confirm button stays disabled until the account answer is in, so its enabling is the
    // signal that the password rows are final. The check is EXPECT, since gtest's fatal assertions
    // cannot be used in a function that returns a value; the page comes back even after a failed
    // wait.
    template <class Page>
    std::shared_ptr<Page> readyPage(int type) {
        auto page = Page::initWithType(type);
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }))
            << "the bank accounts arrived";
        return page;
    }
    // Types what the shown rows ask for and presses "确定".
    template <class Page>
    void fillAndSubmit(Page& page, const std::string& amount, const std::string& bank = "111111",
                       const std::string& fund = "222222") {
        // Hidden rows are skipped, so one call serves any rule. The rows must already be settled,
        // which is why callers wait for the enabled button first.
        if (!page.bankPwdField()->isHidden()) typeInto(page.bankPwdField(), bank);
        if (!page.fundPwdField()->isHidden()) typeInto(page.fundPwdField(), fund);
        typeInto(page.amountField(), amount);
        tap(page.confirmButton());
    }
};

// Rows, layout and request columns are checked together, so a row cannot be shown without its
// password being sent or the reverse. With "1|0|0|1|1|0|0", type 0 shows only the bank row and
// type 1 only the fund row. In "2|1|1|Y|1|0|0" the fund row stays hidden for type 1: a flag counts
// only when it is the character 1. Thirteen characters are seven flags and six separators, so
// "1|1|1|1|1|1|" with twelve falls short.
TEST_F(ZkBankTransferPageTest, TheBanksRuleDecidesThePasswordRowsTheirPlaceAndTheColumnsSent) {
    struct Case {
        const char* rule;
        int type;
        bool bankRow;
        bool fundRow;
        double height;
    } cases[] = {
        {"1|0|0|1|1|0|0", 0, true, false, 248},
        {"1|0|0|1|1|0|0", 1, false, true, 248},
        {"1|1|1|1|1|1|1", 0, true, true, 293},
        {"1|1|1|1|1|1|1", 1, true, true, 293},
        {"0|0|0|0|0|0|0", 0, false, false, 203},
        {"0|0|0|0|0|0|0", 1, false, false, 203},
        // Only a whole rule of 13 characters or more is read, by position alone; a shorter one
        // shows no row and no password is sent.
        {"1|1", 0, false, false, 203},
        {"111111111111", 1, false, false, 203},
        {"1|1|1|1|1|1|", 0, false, false, 203},
        {"1111111111111", 1, true, true, 293},
        {"1x1x0x1x1x0x0x", 0, true, true, 293},
        {"0|0", 1, false, false, 203},
        {"2|1|1|Y|1|0|0", 1, true, false, 248},
        // An empty column is the default rule.
        {"", 0, true, false, 248},
    };
    answer(103, 500, [](const sim::Request& r) {
        return tableAnswer(r, {{{"error_no", "0"}, {"entrust_no", "7"}}});
    });
    // The page is built anew for each case, after the bank's answer is replaced, since the rule
    // reaches it with the account answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " type " + std::to_string(c.type));
        oneBankWithRule(c.rule);
        auto page = readyPage<ZkBankTransferPage>(c.type);
        EXPECT_EQ(!page->bankPwdField()->isHidden(), c.bankRow);
        EXPECT_EQ(!page->fundPwdField()->isHidden(), c.fundRow);
        EXPECT_EQ(page->contentView()->frame().size.height, c.height);
        // Each visible row pushes what lies below it down by 45. No rows put the amount at 89 and
        // the button at 144; two rows put them at 179 and 234, and the height grows likewise from
        // 203 to 293.
        const double amountY = 89 + 45 * ((c.bankRow ? 1 : 0) + (c.fundRow ? 1 : 0));
        EXPECT_EQ(page->amountField()->frame().origin.y, amountY);
        EXPECT_EQ(page->confirmButton()->frame().origin.y, amountY + 55);
        // Centred in the detail area.
        EXPECT_EQ(page->contentView()->frame().origin.x, 54);

        // Recorded requests pile up over the cases, so the wait is for growth past this count;
        // waiting for a non-empty list would pass at once from the second case on and read the
        // previous request.
        const size_t before = requestsOf(103, 500).size();
        fillAndSubmit(*page, "100");
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 500).size() > before; }));
        const sim::Request sent = requestsOf(103, 500).back();
        // Tests for the column's presence, not its text: a password the rule does not ask for must
        // be left out, not sent empty.
        EXPECT_EQ(hasColumn(sent, "bank_password"), c.bankRow);
        EXPECT_EQ(hasColumn(sent, "fund_password"), c.fundRow);
        EXPECT_EQ(column(sent, "transfer_direction"), c.type == 0 ? "1" : "2");
        EXPECT_EQ(column(sent, "occur_balance"), "100");
        EXPECT_EQ(takeAlert(), "转账请求已提交, 委托编号:7");
        hide(page);
    }
}

// Both pages get an empty bank_password_require beside a showpassword rule of zeros. The ordinary
// page takes the second rule and hides the bank row; the futures page ignores it and shows the
// row, as the default rule does for type 0.
TEST_F(ZkBankTransferPageTest, OnlyTheOrdinaryAndCreditPagesFallBackOnShowpassword) {
    oneBankWithRule("", "0|0|0|0|0|0|0");
    auto stock = readyPage<ZkBankTransferPage>(0);
    EXPECT_TRUE(stock->bankPwdField()->isHidden()) << "the showpassword rule";
    hide(stock);

    // The answer set by oneBankWithRule belongs to counter 103 only, so counter 111 needs its own
    // copy of the row after the login.
    ASSERT_NO_FATAL_FAILURE(logIn(111, "310001003"));
    answer(111, 452, [](const sim::Request& r) {
        return tableAnswer(r, {{{"bank_name", "工商银行"},
                                {"bank_no", "1"},
                                {"bank_account", "6222"},
                                {"money_type", "0"},
                                {"bank_password_require", ""},
                                {"showpassword", "0|0|0|0|0|0|0"}}});
    });
    auto futures = readyPage<ZkFutureBankTransferPage>(0);
    EXPECT_FALSE(futures->bankPwdField()->isHidden()) << "the default rule";
}

// Three refusals are told apart: nothing typed, a well-formed zero such as "0.00", and text that
// is no valid amount. "12.345" fails for its third decimal and ".5" for lacking a digit before the
// point. Accepted amounts go out exactly as typed, "100.5" staying "100.5".
TEST_F(ZkBankTransferPageTest, AnAmountIsADecimalOfAtMostTwoPlacesAboveZero) {
    struct Case {
        const char* amount;
        const char* refusal;  // none: sent
    } cases[] = {
        {"", "请输入金额！"},
        {"0", "输入金额不能为0或空，请确认并重新输入!"},
        {"0.00", "输入金额不能为0或空，请确认并重新输入!"},
        {"1.2.3", "输入的金额有误,请重新输入金额!"},
        {"1,5", "输入的金额有误,请重新输入金额!"},
        {"12.345", "输入的金额有误,请重新输入金额!"},
        {".5", "输入的金额有误,请重新输入金额!"},
        {"-5", "输入的金额有误,请重新输入金额!"},
        {"100", nullptr},
        {"100.5", nullptr},
        {"0.01", nullptr},
    };
    oneBankWithRule("0|0|0|0|0|0|0");
    answer(103, 500, [](const sim::Request& r) {
        return tableAnswer(r, {{{"error_no", "0"}, {"entrust_no", "8"}}});
    });
    auto page = readyPage<ZkBankTransferPage>(0);
    // One page serves the whole table, so a refusal must also leave it fit for the next amount.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const size_t before = requestsOf(103, 500).size();
        fillAndSubmit(*page, c.amount);
        if (c.refusal) {
            EXPECT_EQ(takeAlert(), c.refusal);
            // A request sent by mistake would arrive a little later, so the count is compared only
            // after giving it time.
            settle(0.05);
            EXPECT_EQ(requestsOf(103, 500).size(), before) << "nothing sent";
        } else {
            EXPECT_EQ(takeAlert(), "转账请求已提交, 委托编号:8");
            // Fatal on purpose: without a new request, the next line would read an older one or an
            // empty list.
            ASSERT_EQ(requestsOf(103, 500).size(), before + 1);
            EXPECT_EQ(column(requestsOf(103, 500).back(), "occur_balance"), c.amount);
        }
    }
}

// A counter can refuse in the row, with a nonzero error_no in an otherwise normal answer, or in
// the envelope, with no row at all. Both must show the counter's own text. An accepted transfer
// without entrust_no still counts as submitted, and the alert just leaves the number out.
TEST_F(ZkBankTransferPageTest, EitherFormOfRefusalIsAFailureWithTheCountersText) {
    struct Case {
        const char* name;
        std::function<sim::Answer(const sim::Request&)> reply;
        const char* shown;
    } cases[] = {
        {"entrust number",
         [](const sim::Request& r) {
             return tableAnswer(r, {{{"error_no", "0"}, {"entrust_no", "31"}}});
         },
         "转账请求已提交, 委托编号:31"},
        {"no number",
         [](const sim::Request& r) {
             return tableAnswer(r, {{{"error_no", "0"}}});
         },
         "转账请求已提交"},
        {"error in the body",
         [](const sim::Request& r) {
             return tableAnswer(r, {{{"error_no", "-61"}, {"error_info", "银行密码错误"}}});
         },
         "银行密码错误"},
        {"error in the envelope",
         [](const sim::Request&) { return sim::Answer::envelopeError(-55, "柜台拒绝转账"); },
         "柜台拒绝转账"},
    };
    oneBankWithRule("0|0|0|0|0|0|0");
    auto page = readyPage<ZkBankTransferPage>(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(103, 500, c.reply);
        fillAndSubmit(*page, "10");
        EXPECT_EQ(takeAlert(), c.shown);
        // Checked after successes and refusals alike, because the next case presses the same
        // button.
        EXPECT_TRUE(page->confirmButton()->isEnabled()) << "ready for the next transfer";
    }
}

// An unanswered request keeps the transfer in flight for as long as the test needs. The second
// press carries a different amount, 20, and must be turned away by the page itself, before
// anything reaches the counter.
TEST_F(ZkBankTransferPageTest, OneTransferIsOutAtATimeUntilItsAnswerOrItsTimeOut) {
    oneBankWithRule("0|0|0|0|0|0|0");
    answer(103, 500, [](const sim::Request&) { return sim::Answer::none(); });
    auto page = readyPage<ZkBankTransferPage>(0);
    fillAndSubmit(*page, "10");
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 500).size() == 1; }));
    EXPECT_TRUE(page->transferInFlight());
    fillAndSubmit(*page, "20");
    EXPECT_EQ(takeAlert(), "转账正在处理中，请稍候");
    settle(0.1);
    EXPECT_EQ(requestsOf(103, 500).size(), 1u) << "a second press sends nothing";

    // The answer never comes: the network's time-out frees the page, and whether the money
    // moved is not known.
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    // The time-out constant is divided by 1000.0 to give seconds, and one second is added so that
    // the clock passes the limit instead of stopping on it.
    ASSERT_TRUE(pumpUntil([&] { return !page->transferInFlight(); }));
    // Looked at while the alert is still up, before takeAlert. The wording matters: reporting a
    // failure here could lead the user to repeat a transfer that had gone through.
    EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(pf::AlertView::visibleAlert()));
    takeAlert();
    EXPECT_TRUE(page->confirmButton()->isEnabled());
}

// The first bank's rule shows both rows for type 0 and the second's shows none, so the switch
// changes passwords, currency and layout in one step.
TEST_F(ZkBankTransferPageTest, ChangingTheBankClearsThePasswordsAndAppliesTheNewBanksRule) {
    answer(103, 452, [](const sim::Request& r) {
        return tableAnswer(r, {{{"bank_name", "工商银行"},
                                {"bank_no", "1"},
                                {"bank_account", "A1"},
                                {"money_type", "0"},
                                {"bank_password_require", "1|1|0|1|1|0|0"}},
                               {{"bank_name", "建设银行"},
                                {"bank_no", "2"},
                                {"bank_account", "B2"},
                                {"money_type", "1"},
                                {"bank_password_require", "0|0|0|0|0|0|0"}}});
    });
    auto page = readyPage<ZkBankTransferPage>(0);
    auto selector = page->bankAccountView();
    EXPECT_EQ(selector->bankNameTag()->text(), "工商银行");
    EXPECT_EQ(selector->moneyType(), "0");
    typeInto(page->bankPwdField(), "999999");
    typeInto(page->fundPwdField(), "888888");

    // The tap has to come first, as the picker and its popover are expected only after it; the
    // assertions protect the dereference in pickAndConfirm. Index 1 is the second row of the
    // answer.
    tap(selector->bankArrowButton());
    ASSERT_TRUE(selector->pickerView());
    ASSERT_TRUE(pf::PopoverController::visiblePopoverInWindow(*window)) << driver->dumpTree();
    pickAndConfirm(*selector->pickerView(), 1);
    EXPECT_EQ(selector->bankAccount(), "B2");
    EXPECT_EQ(selector->moneyType(), "1") << "the new bank's own currency";
    EXPECT_EQ(selector->moneyTypeTag()->text(), "美元");
    // Text is checked apart from visibility, since a hidden field could still hold the first
    // bank's password.
    EXPECT_TRUE(page->bankPwdField()->text().empty());
    EXPECT_TRUE(page->fundPwdField()->text().empty());
    EXPECT_TRUE(page->bankPwdField()->isHidden());
    EXPECT_TRUE(page->fundPwdField()->isHidden());
    EXPECT_EQ(page->contentView()->frame().size.height, 203);
}

TEST_F(ZkBankTransferPageTest, PressingWhileLockedDoesNothingAndAShownAgainPageAsksAgain) {
    // The simulator's own handler is kept before it is overridden, so that the second showing can
    // get a real answer.
    auto real = server->registry().find(103, 452);
    ASSERT_TRUE(real);
    answer(103, 452, [](const sim::Request&) { return sim::Answer::none(); });
    auto page = ZkBankTransferPage::initWithType(0);
    display(page);
    // Once the request is out with no answer coming, the page is sure to be in its locked state
    // when the button is tapped.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 452).size() == 1; }));
    tap(page->confirmButton());
    EXPECT_TRUE(noAlert());
    hide(page);
    answer(103, 452, *real);
    display(page);
    ASSERT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }));
    // One request per showing: the page asks again instead of staying stuck on the first,
    // unanswered one. The hint must be gone as well once accounts have arrived.
    EXPECT_EQ(requestsOf(103, 452).size(), 2u);
    EXPECT_FALSE(page->contentView()->viewWithTag(ZkBankTransferPage::kHintTag));
}

// Pages are created by name with a loosely typed parameter, which may be a bare number, a
// dictionary or nothing. For the ordinary page, nothing means direction "2".
TEST_F(ZkBankTransferPageTest, TheRegistryCreatesThePagesByClassName) {
    for (const char* name :
         {"ZkBankTransferPage", "ZkMarginBankTransferPage", "ZkFutureBankTransferPage"}) {
        SCOPED_TRACE(name);
        const ZkComponentCreator* creator =
            ZkComponentClassTable::creatorOf(name, "initWithNibName:bundle:");
        ASSERT_TRUE(creator);
        auto object = (*creator)(pf::Value());
        auto page = std::dynamic_pointer_cast<pf::View>(object);
        ASSERT_TRUE(page);
        // The cast to pf::View would accept any view, so the class name is what proves that the
        // right page was made.
        EXPECT_EQ(page->className(), name);
    }
    auto in = std::dynamic_pointer_cast<ZkBankTransferPage>((*ZkComponentClassTable::creatorOf(
        "ZkBankTransferPage", "initWithNibName:bundle:"))(pf::Value(0)));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->transferDirection(), "1");

    // The registry's function types, given at creation or afterwards, say the direction.
    struct Case {
        pf::Value param;
        const char* direction;
    } cases[] = {
        {pf::Value(pf::Value::Dictionary{{"entityType", pf::Value(47)}}), "1"},
        {pf::Value(pf::Value::Dictionary{{"entityType", pf::Value(118)}}), "2"},
        {pf::Value(pf::Value::Dictionary{{"type", pf::Value("0")}}), "1"},
        {pf::Value(), "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param.dump());
        auto page = ZkBankTransferPage::initWithNibName_bundle(c.param);
        EXPECT_EQ(page->transferDirection(), c.direction);
    }
    auto later = ZkFutureBankTransferPage::initWithNibName_bundle(pf::Value());
    // The return value tells whether the parameters settled a direction: true for a known
    // entityType, false for an empty set.
    EXPECT_TRUE(later->updateWithParams({{"entityType", pf::Value(174)}}));
    EXPECT_EQ(later->transferDirection(), "1");
    EXPECT_FALSE(later->updateWithParams({}));
    auto balance = std::dynamic_pointer_cast<ZkMultiBankToStockPage>(
        (*ZkComponentClassTable::creatorOf("ZkMultiBankToStockPage", "initWithNibName:bundle:"))(
            pf::Value(pf::Value::Dictionary{{"entityType", pf::Value(104)}})));
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->pageType(), 2);
    EXPECT_EQ(balance->frame(), (pf::Rect{280, 36, 744, 603}));
}

// ---- against the simulator's own counters

TEST_F(ZkBankTransferPageTest, AThousandMovesInAndOutOnEachCounterWithItsRecord) {
    struct Case {
        int32_t counter;
        const char* account;
    } cases[] = {{103, "310001001"}, {112, "310001002"}, {111, "310001003"}};
    // Each accepted transfer tells the trade frame, whose balance bar then asks again.
    auto orders = std::make_shared<zktest::MessageRecorder>();
    ZkMessageCenter::registerListener_withEvent(orders, 4005);
    // Never reset, because the recorder also keeps its messages across counters and directions;
    // after three counters with two transfers each, both stand at 6.
    size_t accepted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        ASSERT_NO_FATAL_FAILURE(logIn(c.counter, c.account));
        for (int type : {0, 1}) {
            const Figures before = figures(c.account);
            std::shared_ptr<pf::View> shownPage;
            // A generic lambda lets the three page classes share these steps. A fatal assertion
            // inside it leaves only the lambda, so the comparison of figures below still runs.
            auto run = [&](auto page) {
                display(page);
                ASSERT_TRUE(pumpUntil([&] { return page->confirmButton()->isEnabled(); }));
                EXPECT_EQ(page->bankAccountView()->bankNameTag()->text(), "工商银行");
                // Real passwords are needed here, as the simulator's own counter checks them,
                // unlike the canned answers used above.
                fillAndSubmit(*page, "1000", kBankPassword, zkbanktest::kPassword);
                const std::string text = takeAlert();
                EXPECT_NE(text.find("转账请求已提交"), std::string::npos) << text;
                hide(page);
            };
            if (c.counter == 103) run(ZkBankTransferPage::initWithType(type));
            if (c.counter == 112) run(ZkMarginBankTransferPage::initWithType(type));
            if (c.counter == 111) run(ZkFutureBankTransferPage::initWithType(type));
            const Figures after = figures(c.account);
            // The figures are in thousandths, so 1000 typed becomes 1000000. Type 0 adds that to
            // the account and takes it from the bank; type 1 does the opposite.
            const int64_t moved = (type == 0 ? 1 : -1) * 1000 * 1000LL;
            EXPECT_EQ(after.current - before.current, moved);
            EXPECT_EQ(after.bank - before.bank, -moved);
            EXPECT_EQ(after.transfers, before.transfers + 1);
            // Exactly one message per accepted transfer; a missing or doubled one breaks the count
            // at once.
            EXPECT_EQ(orders->numbers.size(), ++accepted);
        }
    }
    ZkMessageCenter::cancelListener_withEvent(orders, 4005);
}

TEST_F(ZkBankTransferPageTest, AWrongBankPasswordIsRefusedWithTheCountersText) {
    const Figures before = figures("310001001");
    auto page = readyPage<ZkBankTransferPage>(0);
    fillAndSubmit(*page, "1000", "975312");
    EXPECT_EQ(takeAlert(), "银行密码错误");
    // The refusal must leave the money alone as well as show the right text.
    EXPECT_EQ(figures("310001001").current, before.current);
    // The password went over the trade connection, and the simulator's log masks it.
    for (const std::string& line : requestLog.all()) {
        EXPECT_EQ(line.find("975312"), std::string::npos) << line;
    }
}

}  // namespace

namespace {

TEST_F(ZkBankTransferPageTest, PasswordsGoOnlyOverTheTradeConnectionAndAreNotKept) {
    recordAndPass(103, 500);
    // The page loads while the connection is still up, since the button is enabled only after the
    // accounts arrive; only then is the connection ended.
    auto page = readyPage<ZkBankTransferPage>(0);
    // Without the TLS connection nothing is sent, over no other connection either.
    ZkNetworkController::terminateSSL();
    settle(0.05);
    fillAndSubmit(*page, "1000", kBankPassword);
    EXPECT_EQ(takeAlert(), zkbank::kNotSent);
    EXPECT_TRUE(requestsOf(103, 500).empty());
    // A transfer that never left must not hold the page, or the next press would be told that one
    // is still being processed.
    EXPECT_FALSE(page->transferInFlight());
    EXPECT_TRUE(page->bankPwdField()->text().empty()) << "the typed password is dropped";
    // Nor does the session keep it anywhere.
    auto model = session()->usermodels();
    for (const auto& entry : model->bankPasswordRequireArray()) {
        EXPECT_EQ(entry.dump().find(kBankPassword), std::string::npos);
    }
}

}  // namespace

namespace {

// The button becomes enabled even though the row cannot be used, so the refusal comes at the
// press. Currency "5" has no name to show, unlike the "0" and "1" used elsewhere.
TEST_F(ZkBankTransferPageTest, AnswersWithoutUsableRowsOrCurrenciesStopAtTheirOwnCheck) {
    struct Case {
        const char* name;
        zkbanktest::Rows rows;
        const char* shown;
    } cases[] = {
        {"no bank name",
         {{{"bank_name", ""}, {"bank_no", "1"}, {"bank_account", "A"}, {"money_type", "0"}}},
         "当前网络无法获得银行账号，请刷新该页面！"},
        {"a currency without a name",
         {{{"bank_name", "工商银行"},
           {"bank_no", "1"},
           {"bank_account", "A"},
           {"money_type", "5"},
           {"bank_password_require", "0|0|0|0|0|0|0"}}},
         zkbank::kNoCurrencyText},
    };
    recordAndPass(103, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied so that the handler owns its rows and does not depend on the table of cases.
        const zkbanktest::Rows rows = c.rows;
        answer(103, 452, [rows](const sim::Request& r) { return tableAnswer(r, rows); });
        auto page = readyPage<ZkBankTransferPage>(1);
        // The first case has no rule column, so the default rule shows the fund row for type 1.
        // Filling it keeps an empty password from being the reason for the refusal.
        if (!page->fundPwdField()->isHidden()) typeInto(page->fundPwdField(), "111111");
        typeInto(page->amountField(), "10");
        tap(page->confirmButton());
        EXPECT_EQ(takeAlert(), c.shown);
        EXPECT_TRUE(requestsOf(103, 500).empty());
        hide(page);
    }
}

}  // namespace
