// The multi-bank pages against the simulator's multi-bank customer (a main fund account and two
// secondary ones, each with its own banks): transfers with each account's own currency, the
// balance, transfers between fund accounts and the collection into the main account.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BankPageFixture.h"
#include "trade/bank/ZkBankRule.h"
#include "trade/bank/ZkMultiBankToMainBankPage.h"
#include "trade/bank/ZkMultiBankToStockPage.h"
#include "trade/bank/ZkMultiBankTransferPage.h"

namespace {

using zkbanktest::column;
using zkbanktest::hasColumn;
using zkbanktest::kBankPassword;
using zkbanktest::tableAnswer;

// The account SetUp logs in with. The other two belong to the same customer, and the collection
// test expects its requests in the order 310003004, then 310003005.
constexpr const char* kMain = "310003001";
constexpr const char* kFirstSecondary = "310003004";
constexpr const char* kSecondSecondary = "310003005";

// Two stages guard an amount. filterAmountEdit judges one edit against the text already in the
// field, and amountProblem judges the finished text. A multi-character edit such as "1" plus
// "1.2.3" is accepted by the first stage, so the second has to catch it.
TEST(ZkBankAmountFilterTest, TypingIsHeldToADecimalOfTwoPlacesAndAPasteIsCheckedOnConfirm) {
    struct Case {
        const char* text;
        const char* typed;
        bool accept;
        // Replacement comes with accept false: typing "5" after a lone "0" refuses the edit itself
        // but puts "5" in the field, so no leading zero is left. "0" plus "0" is refused with no
        // replacement.
        const char* replaced;  // the text that takes the field's place, or none
    } cases[] = {
        {"", ".", false, nullptr},    {"0", "5", false, "5"},       {"0", "0", false, nullptr},
        {"0", ".", true, nullptr},    {"12.3", "4", true, nullptr}, {"12.34", "5", false, nullptr},
        {"1.5", ".", false, nullptr}, {"12", "a", false, nullptr},  {"1", "1.2.3", true, nullptr},
        {"12", "", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + c.typed);
        const auto edit = zkbank::filterAmountEdit(c.text, c.typed);
        EXPECT_EQ(edit.accept, c.accept);
        // The null pointer is mapped to an empty optional by hand, because building a std::string
        // from a null pointer is undefined.
        EXPECT_EQ(edit.replaceWith, c.replaced ? std::optional<std::string>(c.replaced)
                                               : std::optional<std::string>());
    }
    // What a paste gets past the filter is refused before anything is sent.
    EXPECT_EQ(zkbank::amountProblem("11.2.3"), std::string(zkbank::kAmountMalformed));
    EXPECT_EQ(zkbank::amountProblem("0.00"), std::string(zkbank::kAmountZero));
    // The limit is an integer in hundredths and is inclusive: 5000 stands for 50.00, so 50.01 is
    // too large while 50.00 passes.
    EXPECT_EQ(zkbank::amountProblem("50.01", 5000), std::string(zkbank::kAmountTooLarge));
    EXPECT_EQ(zkbank::amountProblem("50.00", 5000), std::nullopt);
}

// Logs in as the main account before each test, so the pages load the banks of the whole customer.
// The helpers below drive the real controls, and tests wrap pickData in ASSERT_NO_FATAL_FAILURE
// because a failed ASSERT inside a helper ends only that helper.
class ZkMultiBankPagesTest : public zkbanktest::BankPageFixture {
protected:
    void SetUp() override {
        BankPageFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before logging in on a fixture that is half built.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(logIn(103, kMain));
    }
    // Chooses a row in a data picker's pop-over and presses its done button.
    void pickData(ZkDataPicker& picker, int row) {
        driver->advance(1);
        // The wheel is turned only when it rests on another row. Done is pressed either way, so
        // choosing the row already selected still goes through the page's own handling.
        if (picker.pickerView()->selectedRowInComponent(0) != row) {
            pf::pickRow(*driver, *picker.pickerView(), row);
        }
        auto done = picker.viewController()->view()->viewWithTag(ZkDataPicker::kDoneButtonTag);
        ASSERT_TRUE(done);
        tap(done);
        driver->advance(1);
    }
    // Type 0 moves money from the bank into the fund account, 1 moves it back out, and 2 asks for
    // the bank balance. The type is set before the page is displayed, and the page is returned
    // once its bank list has arrived. EXPECT is used because ASSERT cannot be used in a function
    // that returns a value.
    std::shared_ptr<ZkMultiBankToStockPage> toStockPage(int type) {
        auto page = ZkMultiBankToStockPage::initWithFrame(kDetail);
        page->setPageType(type);
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return !page->bankArray().empty(); }));
        return page;
    }
    // One bank account in the bank account answer, with the given password rule.
    void oneBankWithRule(const std::string& rule) {
        // The rule is captured by value because the handler runs when a page asks for its
        // accounts, after this helper has returned and its reference parameter may be gone.
        answer(103, 9601, [rule](const sim::Request& r) {
            return tableAnswer(r, {{{"bank_name", "招商银行"},
                                    {"bank_no", "3"},
                                    {"bank_account", "6214"},
                                    {"fund_account", kFirstSecondary},
                                    {"money_type", "0"},
                                    {"bank_password_require", rule}}});
        });
    }
    // Matches on bank and currency together, since the bank name alone would not tell a dollar row
    // from a yuan row. Gives -1 when no record fits, so a caller should check the result before
    // using it as a picker row.
    int rowOf(const pf::Value::Array& records, const std::string& bank, const std::string& money) {
        for (size_t i = 0; i < records.size(); ++i) {
            if (records[i].get("bankName").asText() == bank &&
                records[i].get("moneyType").asText() == money) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// Runs the same transfer in both directions and compares the simulator's figures before and after.
// The request must carry the currency and fund account of the chosen row, not those of the main
// account that is logged in.
TEST_F(ZkMultiBankPagesTest, AThousandMovesInAndOutOfADollarAccountInItsOwnCurrency) {
    recordAndPass(103, 500);
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        auto page = toStockPage(type);
        const int dollar = rowOf(page->bankArray(), "招商银行", "1");
        ASSERT_GE(dollar, 0);
        tap(page->bankAccountBg());
        ASSERT_NO_FATAL_FAILURE(pickData(*page->bankAccountPickView(), dollar));
        EXPECT_EQ(page->moneyTypeField()->text(), "美元");
        const Figures before = figures(kFirstSecondary, "3", "1");
        // Which password rows appear depends on the bank's rule and on the direction, so only the
        // visible ones are filled.
        if (!page->bankPasswordField()->isHidden())
            typeInto(page->bankPasswordField(), kBankPassword);
        if (!page->stockPasswordField()->isHidden())
            typeInto(page->stockPasswordField(), zkbanktest::kPassword);
        typeInto(page->transferMoneyField(), "1000");
        tap(page->confirmButton());
        const std::string text = takeAlert();
        EXPECT_NE(text.find("委托请求已提交, 委托编号:"), std::string::npos) << text;
        const sim::Request sent = requestsOf(103, 500).back();
        EXPECT_EQ(column(sent, "money_type"), "1") << "the account's own currency";
        EXPECT_EQ(column(sent, "fund_account"), kFirstSecondary);
        const Figures after = figures(kFirstSecondary, "3", "1");
        // Figures are kept in thousandths, so 1000 becomes 1000000. For type 0 the fund account
        // gains that much and the bank loses it; for type 1 both signs turn round.
        const int64_t moved = (type == 0 ? 1 : -1) * 1000 * 1000LL;
        EXPECT_EQ(after.bank - before.bank, -moved);
        EXPECT_EQ(after.current - before.current, moved);
        // The before figures are taken again in each pass, so this expects one new transfer per
        // direction and not a running total.
        EXPECT_EQ(after.transfers, before.transfers + 1);
        hide(page);
    }
}

// Covers both places a transfer can stop: the counter refusing a wrong password, and the page
// refusing a malformed amount by itself.
TEST_F(ZkMultiBankPagesTest, ARefusedTransferShowsTheCountersTextNotASubmission) {
    auto page = toStockPage(0);
    typeInto(page->bankPasswordField(), "975312");
    typeInto(page->transferMoneyField(), "1000");
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), "银行密码错误");
    // The flag has to drop after a refusal as well as after a success, or the form could not be
    // confirmed again, as happens just below.
    EXPECT_FALSE(page->transferInFlight());

    // A pasted amount that the keys could not have typed is refused before it is sent.
    typeInto(page->bankPasswordField(), kBankPassword);
    page->transferMoneyField()->setText("11.2.3");
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), zkbank::kAmountMalformed);
}

// A password typed for one bank must not stay in the form when another is chosen, and neither must
// the amount. The new row's own password rule then decides which fields are visible.
TEST_F(ZkMultiBankPagesTest, ChoosingAnotherBankAccountClearsWhatWasTyped) {
    auto page = toStockPage(0);
    typeInto(page->bankPasswordField(), "111111");
    typeInto(page->transferMoneyField(), "12");
    const int other = rowOf(page->bankArray(), "农业银行", "0");
    tap(page->bankAccountBg());
    ASSERT_NO_FATAL_FAILURE(pickData(*page->bankAccountPickView(), other));
    EXPECT_EQ(page->bankAccountField()->text(), "农业银行");
    EXPECT_TRUE(page->bankPasswordField()->text().empty());
    EXPECT_TRUE(page->transferMoneyField()->text().empty());
    // Its rule asks for no password on a transfer in.
    EXPECT_TRUE(page->bankPasswordField()->isHidden());
    EXPECT_TRUE(page->stockPasswordField()->isHidden());
}

// On the balance page there is no amount to enter, so its field is hidden and only the password is
// typed. The balance comes back in the alert with two decimals.
TEST_F(ZkMultiBankPagesTest, TheBalanceOfASecondaryAccountsBank) {
    auto page = toStockPage(2);
    EXPECT_TRUE(page->transferMoneyField()->isHidden());
    const int farm = rowOf(page->bankArray(), "农业银行", "0");
    tap(page->bankAccountBg());
    ASSERT_NO_FATAL_FAILURE(pickData(*page->bankAccountPickView(), farm));
    typeInto(page->bankPasswordField(), kBankPassword);
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), "余额: 60000.00");
}

// Walks one page through its local refusals, a successful transfer and a refusal by the counter.
// The order matters: the local refusals come first so that an empty request list can prove that
// none of them reached the counter.
TEST_F(ZkMultiBankPagesTest, MoneyMovesBetweenFundAccountsWithinWhatIsTransferable) {
    recordAndPass(103, 9603);
    auto page = ZkMultiBankTransferPage::init();
    display(page);
    // The three rows are the main account and its two secondary ones. Both sides of the form start
    // on the main account, which is why the first confirm is refused.
    ASSERT_TRUE(pumpUntil([&] { return page->bankArray().size() == 3; }));
    EXPECT_EQ(page->bankFromField()->text(), "转出账号:    [310003001工商银行 主]");

    // Both sides on the same account.
    typeInto(page->transferMoneyField(), "100");
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), "转出账号与转入账号不能相同");

    page->showBankToPickerView();
    // Row 1 is the first secondary account, which leaves the main account as the source and makes
    // the two sides differ.
    ASSERT_NO_FATAL_FAILURE(pickData(*page->bankToPickView(), 1));
    EXPECT_EQ(page->bankToField()->text(), "转入账号:    [310003004招商银行 辅]");

    // The texts are set directly, so amounts the keys would not allow can reach the confirm check.
    // 2000000 is well formed and fails only because it is more than the source account can
    // transfer.
    struct Case {
        const char* amount;
        const char* refusal;
    } cases[] = {
        {"", zkbank::kAmountEmpty},
        {"0", zkbank::kAmountZero},
        {"1.2.3", zkbank::kAmountMalformed},
        {"2000000", zkbank::kAmountTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        page->transferMoneyField()->setText(c.amount);
        tap(page->confirmButton());
        EXPECT_EQ(takeAlert(), c.refusal);
    }
    // Covers the same-account attempt and the four amounts above together: the recorder was in
    // place before the page was made.
    EXPECT_TRUE(requestsOf(103, 9603).empty());

    const Figures main = figures(kMain);
    const Figures secondary = figures(kFirstSecondary);
    page->transferMoneyField()->setText("1000");
    tap(page->confirmButton());
    const std::string text = takeAlert();
    EXPECT_NE(text.find("资金划转请求已提交, 流水号:"), std::string::npos) << text;
    // 1000 in thousandths is 1000000, taken from the main account and added to the secondary one,
    // so the sum of the two stays the same.
    EXPECT_EQ(figures(kMain).current, main.current - 1000 * 1000LL);
    EXPECT_EQ(figures(kFirstSecondary).current, secondary.current + 1000 * 1000LL);
    ASSERT_EQ(requestsOf(103, 9603).size(), 1u);
    EXPECT_EQ(column(requestsOf(103, 9603)[0], "fund_account_s"), kMain);
    EXPECT_EQ(column(requestsOf(103, 9603)[0], "fund_account_d"), kFirstSecondary);

    // The counter's refusal is shown as such, and the form keeps its amount.
    answer(103, 9603, [](const sim::Request& r) {
        return tableAnswer(r, {{{"error_no", "3007"}, {"error_info", "可划资金不足"}}});
    });
    // The handler above now answers in place of the simulator. The full list is awaited again
    // before picking, because row 2 exists only when all three accounts are loaded.
    ASSERT_TRUE(pumpUntil([&] { return page->bankArray().size() == 3; }));
    page->showBankToPickerView();
    ASSERT_NO_FATAL_FAILURE(pickData(*page->bankToPickView(), 2));
    page->transferMoneyField()->setText("10");
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), "可划资金不足");
    EXPECT_EQ(page->transferMoneyField()->text(), "10");
}

// Follows the collection through tick, listing, confirmation and reload. The recorder proves when
// requests leave: none before the confirmation, one per ticked account after it, and none for a
// second press.
TEST_F(ZkMultiBankPagesTest, TwoSecondaryAccountsAreCollectedAfterAConfirmationAndOnlyOnce) {
    recordAndPass(103, 9603);
    auto page = ZkMultiBankToMainBankPage::init();
    display(page);
    // The secondary accounts are the rows that can be ticked. The main account is held apart in
    // mainBankArray, as it is the target of the collection.
    ASSERT_TRUE(pumpUntil([&] { return page->bankArray().size() == 2; }));
    ASSERT_EQ(page->mainBankArray().size(), 1u);

    // Nothing ticked.
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), ZkMultiBankToMainBankPage::kNothingTicked);

    tap(page->checkboxAll());
    for (const auto& cell : page->bankArray()) EXPECT_TRUE(cell->isClicked());
    const Figures main = figures(kMain);
    tap(page->confirmButton());
    // alertText reads the alert and leaves it open, so the request list can be checked while the
    // question is still unanswered. takeAlert would also close it.
    const std::string listing = alertText();
    EXPECT_NE(listing.find("310003004: 50000.00 人民币"), std::string::npos) << listing;
    EXPECT_NE(listing.find("310003005: 20000.00 人民币"), std::string::npos) << listing;
    EXPECT_TRUE(requestsOf(103, 9603).empty()) << "nothing moves before the confirmation";
    pf::pressAlertButton(*driver, "确定");
    driver->runUntilIdle();
    // The ticks are cleared once the collection has run, so the same selection cannot be confirmed
    // again by pressing the button twice.
    for (const auto& cell : page->bankArray()) EXPECT_FALSE(cell->isClicked());
    const std::string done = takeAlert();
    EXPECT_NE(done.find("委托编号:"), std::string::npos) << done;
    // Each ticked account gets its own request, in list order, with the main account as the
    // destination.
    ASSERT_EQ(requestsOf(103, 9603).size(), 2u);
    EXPECT_EQ(column(requestsOf(103, 9603)[0], "fund_account_s"), kFirstSecondary);
    EXPECT_EQ(column(requestsOf(103, 9603)[1], "fund_account_s"), kSecondSecondary);
    EXPECT_EQ(column(requestsOf(103, 9603)[1], "fund_account_d"), kMain);
    // 50000 and 20000 make 70000, or 70000000 in thousandths, all credited to the main account.
    EXPECT_EQ(figures(kMain).current, main.current + 70000 * 1000LL);

    // Reloaded: nothing left to collect, so a second press sends nothing.
    ASSERT_TRUE(pumpUntil([&] { return page->bankArray().size() == 2; }));
    EXPECT_EQ(page->bankArray()[0]->moneyLabel()->text(), "0.00");
    tap(page->checkboxAll());
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), ZkMultiBankToMainBankPage::kNothingTicked);
    // Still the two requests of the first collection.
    EXPECT_EQ(requestsOf(103, 9603).size(), 2u);
}

// With the transfer function answering an error, the page must show that text and nothing else,
// and must leave its collecting state so that it can be used again.
TEST_F(ZkMultiBankPagesTest, ACollectionWhoseTransferIsRefusedShowsTheCountersText) {
    answer(103, 9603, [](const sim::Request& r) {
        return tableAnswer(r, {{{"error_no", "3003"}, {"error_info", "资金账号已冻结"}}});
    });
    auto page = ZkMultiBankToMainBankPage::init();
    display(page);
    ASSERT_TRUE(pumpUntil([&] { return page->bankArray().size() == 2; }));
    tap(page->bankArray()[0]->checkbox());
    EXPECT_TRUE(page->bankArray()[0]->isClicked());
    tap(page->confirmButton());
    // The listing does not matter here. The alert stays open for its button to be pressed.
    alertText();
    pf::pressAlertButton(*driver, "确定");
    EXPECT_EQ(takeAlert(), "资金账号已冻结");
    EXPECT_TRUE(noAlert()) << "no success after a refusal";
    EXPECT_FALSE(page->collecting());
}

}  // namespace

namespace {

// Needs no login or window, as the cell works from its record alone. The text of collectBalance
// decides: "0" and an empty text hide the box and block the tick, while "0.00" and "1200.50" leave
// both available.
TEST(ZkMultibankChoiceCellTest, ARowWithNothingToCollectCannotBeTicked) {
    struct Case {
        const char* collect;
        const char* money;
        bool boxShown;
        bool tickable;
        // Money types 0, 1 and 2 have a caption. Type 3 has none here and leaves the label empty.
        const char* currency;
    } cases[] = {
        {"0", "0", false, false, "人民币"},
        {"", "1", false, false, "美元"},
        {"0.00", "2", true, true, "港币"},
        {"1200.50", "3", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collect);
        auto cell = ZkMultibankChoiceCell::init();
        pf::Value::Dictionary record;
        record["name"] = "招商银行";
        record["collectBalance"] = c.collect;
        record["moneyType"] = c.money;
        cell->setData(pf::Value(record));
        cell->refresh();
        EXPECT_EQ(!cell->checkbox()->isHidden(), c.boxShown);
        EXPECT_EQ(cell->moneyLabel()->text(), c.collect);
        EXPECT_EQ(cell->moneyTypeLabel()->text(), c.currency);
        cell->setSelectedState(true);
        // Selecting a row that cannot be ticked is silently ignored, so a caller that ticks every
        // row needs no check of its own.
        EXPECT_EQ(cell->isClicked(), c.tickable);
        cell->setSelectedState(false);
        EXPECT_FALSE(cell->isClicked());
    }
}

}  // namespace

namespace {

// The first answer brings a serial number and no balance. The page keeps that number, asks
// function 501 for it a little later, and offers a retry when the result is not yet a number.
TEST_F(ZkMultiBankPagesTest, ABalanceBySerialIsLookedUpLaterAndRetriedOnceWhenTheSettingAllows) {
    // Written before the page is created, since the page already holds its one retry when it has
    // loaded.
    ZkConfigration::writeRtMemoryWithKey_WithValue("bank_balance_retry", "true");
    answer(103, 502, [](const sim::Request& r) {
        return tableAnswer(r, {{{"error_no", "0"}, {"serial_no", "77"}}});
    });
    int lookUps = 0;
    answer(103, 501, [&lookUps](const sim::Request& r) {
        ++lookUps;
        // The first look-up gets a text that is no amount, which leads to the retry question. The
        // second gets 1234.5, which the page shows as 1234.50.
        return tableAnswer(
            r, {{{"error_no", "0"}, {"occur_balance", lookUps == 1 ? "处理中" : "1234.5"}}});
    });
    auto page = toStockPage(2);
    EXPECT_EQ(page->retriesLeft(), 1);
    typeInto(page->bankPasswordField(), kBankPassword);
    tap(page->confirmButton());
    ASSERT_TRUE(pumpUntil([&] { return page->banKSerialNo() == "77"; }));
    settle(0.05);
    // The look-up is delayed. It has not gone out at this point, and moving the clock on by 0.06
    // brings it due.
    EXPECT_EQ(requestsOf(103, 501).size(), 0u) << "not before its time";
    clock->advance(0.06);
    EXPECT_EQ(alertText(), "委托成功, 请到转账流水界面查询, 委托编号:77");
    EXPECT_EQ(column(requestsOf(103, 501)[0], "entrust_no"), "77");
    pf::pressAlertButton(*driver, "重试");
    EXPECT_EQ(takeAlert(), "余额: 1234.50");
    // The single retry is used up by the second look-up.
    EXPECT_EQ(page->retriesLeft(), 0);
}

}  // namespace

namespace {

// A rule is seven flags with six separators, 13 characters in all. Reading the flags in pairs,
// bank then fund, for types 0, 1 and 2 fits the cases: "0|1|1|0|0|1|0" gives fund only, bank only,
// fund only. Only "1" switches a row on, so "Y" does not, and the "x" case shows that the
// separator is not checked.
TEST_F(ZkMultiBankPagesTest, OnlyAWholeRuleShowsPasswordRowsAndOnlyShownRowsAreSent) {
    struct Case {
        const char* rule;
        int type;
        bool bankRow, fundRow;
    } cases[] = {
        {"", 0, true, false},  // an empty column is the default rule
        {"", 1, false, true},
        {"", 2, true, false},
        {"0|1|1|0|0|1|0", 0, false, true},
        {"0|1|1|0|0|1|0", 1, true, false},
        {"0|1|1|0|0|1|0", 2, false, true},
        {"1x1x1x1x1x1x1", 2, true, true},
        {"1|0|0|Y|1|0|0", 1, false, false},
        // Shorter than 13 characters: no row on any page type, no password sent.
        {"1|1|1|1|1|1|", 0, false, false},
        {"1|1|1|1|1|1|", 1, false, false},
        {"1|1|1|1|1|1|", 2, false, false},
        {"1", 0, false, false},
    };
    answer(103, 500, [](const sim::Request& r) {
        return tableAnswer(r, {{{"error_no", "0"}, {"entrust_no", "8"}}});
    });
    answer(103, 502, [](const sim::Request& r) {
        return tableAnswer(r, {{{"error_no", "0"}, {"bankbalance", "10.00"}}});
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " type " + std::to_string(c.type));
        // Installed before the page is made, because the page gets the rule together with its bank
        // accounts while loading.
        oneBankWithRule(c.rule);
        auto page = toStockPage(c.type);
        EXPECT_EQ(!page->bankPasswordField()->isHidden(), c.bankRow);
        EXPECT_EQ(!page->stockPasswordField()->isHidden(), c.fundRow);
        if (c.bankRow) typeInto(page->bankPasswordField(), kBankPassword);
        if (c.fundRow) typeInto(page->stockPasswordField(), zkbanktest::kPassword);
        if (c.type != 2) typeInto(page->transferMoneyField(), "5");
        const int32_t function = c.type == 2 ? 502 : 500;
        // Requests pile up over the cases, so the count before the tap is what tells a new request
        // from an earlier one.
        const size_t before = requestsOf(103, function).size();
        tap(page->confirmButton());
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, function).size() > before; }));
        const sim::Request sent = requestsOf(103, function).back();
        // A hidden row means the column is absent from the request, not sent empty.
        EXPECT_EQ(hasColumn(sent, "bank_password"), c.bankRow);
        EXPECT_EQ(hasColumn(sent, "fund_password"), c.fundRow);
        if (c.bankRow) {
            EXPECT_EQ(column(sent, "bank_password"), kBankPassword);
        }
        takeAlert();
        hide(page);
    }
}

// The fields are emptied as soon as the query goes out, so a retry has to use the passwords kept
// from that query. Each repeated request is checked for both.
TEST_F(ZkMultiBankPagesTest, ARetriedBalanceSendsThePasswordsTypedForThatQuery) {
    int queries = 0;
    answer(103, 502, [&queries](const sim::Request& r) {
        ++queries;
        // Neither balance nor serial number twice, then the balance.
        return tableAnswer(
            r,
            {{{"error_no", "0"}, {"bankbalance", queries < 3 ? "" : "88.00"}, {"serial_no", ""}}});
    });
    // The fifth and sixth flags are set, which shows both password rows on the balance page.
    oneBankWithRule("0|0|0|0|1|1|0");
    auto page = toStockPage(2);
    typeInto(page->bankPasswordField(), kBankPassword);
    typeInto(page->stockPasswordField(), zkbanktest::kPassword);
    tap(page->confirmButton());
    EXPECT_TRUE(page->bankPasswordField()->text().empty()) << "emptied once sent";
    // Queries one and two come back empty and each raises the question. The second retry is the
    // third query, which gets 88.00.
    for (int retry = 0; retry < 2; ++retry) {
        SCOPED_TRACE(retry);
        EXPECT_EQ(alertText(), "余额和流水单号查询失败.");
        pf::pressAlertButton(*driver, "重试");
        driver->runUntilIdle();
    }
    EXPECT_EQ(takeAlert(), "余额: 88.00");
    const auto sent = requestsOf(103, 502);
    ASSERT_EQ(sent.size(), 3u);
    for (const sim::Request& r : sent) {
        EXPECT_EQ(column(r, "bank_password"), kBankPassword);
        EXPECT_EQ(column(r, "fund_password"), zkbanktest::kPassword);
    }

    // A declined retry sends nothing.
    queries = 0;
    typeInto(page->bankPasswordField(), kBankPassword);
    typeInto(page->stockPasswordField(), zkbanktest::kPassword);
    tap(page->confirmButton());
    EXPECT_EQ(alertText(), "余额和流水单号查询失败.");
    pf::pressAlertButton(*driver, "取消");
    driver->runUntilIdle();
    EXPECT_TRUE(noAlert());
    // The three earlier requests and the one just declined to repeat.
    EXPECT_EQ(requestsOf(103, 502).size(), 4u);
}

}  // namespace
