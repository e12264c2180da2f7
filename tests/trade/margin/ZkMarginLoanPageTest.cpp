/*
 * Drives the margin repayment pages through their real controls against a simulated counter, and
 * checks both the order line the counter logs and the debt left in its books. A test first opens a
 * debt with openDebt, then shows a repayment page, fills it through typeCode and sends it through
 * order. That helper returns the logged line and leaves the texts of the two alerts in
 * confirmation and outcome, which the tests read afterwards. Contracts come from the debts opened
 * earlier in the same test, so the opening order has to deal before a repayment can be checked.
 */
#include "trade/margin/ZkMarginLoanPage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "quote/ZkStockBasicInfo.h"
#include "trade/margin/MarginOrderFixture.h"
#include "trade/margin/ZkMarginCreditPage.h"
#include "trade/session/ZkStockAccountModel.h"

namespace {

using namespace zkmargintest;

// Both strings keep the texts of the latest order only, so a test reads them before it calls order
// again; openDebt goes through order too and overwrites them.
class MarginLoanPageTest : public MarginOrderTest {
protected:
    // Runs after a failed assertion as well, so the repayment setting written by some tests cannot
    // reach one that counts on the automatic kind, such as the first, which expects no serial_no.
    void TearDown() override {
        ZkConfigration::removeRtMemoryWithKey(ZkMarginLoanPage::kKeyPayBackWay);
        MarginOrderTest::TearDown();
    }
    // A fatal assertion in here ends only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. Comparing the security's code with the typed one keeps a security
    // left from an earlier entry from ending the wait too soon.
    void typeCode(ZkMarginOrderFormPage& page, const std::string& code) {
        scrollTo(page.codeField());
        window->layoutIfNeeded();
        driver->tap(page.codeField());
        page.codeField()->setText("");
        driver->typeText(code);
        ASSERT_TRUE(pumpUntil([&] {
            return page.basicInfo() && page.basicInfo()->code() == code &&
                   !page.priceField()->text().empty() && page.availableLabel()->text() != "--";
        })) << "security, price and amount of "
            << code;
    }
    // Confirms the filled form, accepts, and returns the order line the counter received.
    std::string order(ZkMarginOrderFormPage& page, const std::string& volume) {
        typeInto(page.volumeField(), volume);
        // Counted before the press: the log already holds earlier orders, openDebt's among them,
        // so only growth past this number shows that this order arrived.
        const size_t before = requestsOf("112/704").size();
        driver->tap(page.confirmButton());
        auto confirm = alertTitled("交易确认");
        EXPECT_TRUE(confirm);
        if (!confirm) return {};
        // The message is copied before tapAlert dismisses the alert, since the tests compare it
        // with the order line later.
        confirmation = confirm->message();
        tapAlert(0);
        EXPECT_TRUE(pumpUntil([&] { return requestsOf("112/704").size() > before; }));
        auto answer = alertShown();
        // A missing answer does not fail here; outcome then keeps its former text, and judging it
        // is left to the caller.
        if (answer) {
            outcome = answer->message();
            tapAlert(0);
        }
        return requestsOf("112/704").empty() ? std::string() : requestsOf("112/704").back();
    }
    // A financing buy (or a short sell) of the code that deals at once, at its day's limit.
    void openDebt(bool financing, const std::string& volume) {
        auto page = show(financing ? ZkMarginCreditPage::createMarginBuyPage()
                                   : ZkMarginCreditPage::createMarginSellPage());
        ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
        // The highest price allowed for a buy and the lowest for a sell meet any opposite price
        // within the day's limits, so the order need not wait for the market to move.
        typeInto(page->priceField(),
                 money(financing ? quoteOf(kCode).limitUp : quoteOf(kCode).limitDown));
        order(*page, volume);
        EXPECT_NE(outcome.find("委托请求已提交"), std::string::npos) << outcome;
    }
    std::string confirmation;
    std::string outcome;
};

// A financing buy that deals opens a financing contract; the sell-to-repay page shows what is
// due, and a sell to repay that deals brings the debt down.
TEST_F(MarginLoanPageTest, AFinancingBuyOpensADebtThatASellToRepayBringsDown) {
    // Shares held beforehand give the later sell to repay something to sell.
    hold(kCode, {{kOwnSeat, 1000}});
    ASSERT_NO_FATAL_FAILURE(openDebt(true, "200"));
    ASSERT_TRUE(pumpUntil([&] { return debtOf("fin") > 0; }) || debtOf("fin") > 0);
    const int64_t owed = debtOf("fin");

    auto page = show(ZkMarginLoanPage::createMarginSellPage());
    EXPECT_FALSE(requestsOf("112/720").empty()) << "the debt table lists the contracts";
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
    ASSERT_TRUE(pumpUntil(
        [&] { return page->loanLabel()->text() != "--" && !page->loanLabel()->text().empty(); }));
    // A label that does not parse as an amount counts as 0 and so fails the check, just as a zero
    // debt does.
    EXPECT_GT(ZkMarginOrderFormPage::thousandthsOf(page->loanLabel()->text()).value_or(0), 0)
        << page->loanLabel()->text();
    ASSERT_FALSE(requestsOf("112/700").empty()) << "the sellable amount of the financing side";
    ASSERT_FALSE(requestsOf("112/705").empty());
    EXPECT_TRUE(carries(requestsOf("112/705").back(), "money_type=0"));
    EXPECT_TRUE(carries(requestsOf("112/705").back(), "stock_code=600000"));
    typeInto(page->priceField(), money(quoteOf(kCode).limitDown));
    const std::string sent = order(*page, "100");
    // Position 0 means the message begins with the account line, not merely that it contains one.
    EXPECT_EQ(confirmation.find("股东账号:"), 0u);
    EXPECT_NE(confirmation.find("\r系统自动顺序还款\r操作类别:卖出\r"), std::string::npos)
        << confirmation;
    for (const char* column : {"entrust_type=6", "entrust_bs=2", "exchange_type=1"})
        EXPECT_NE(sent.find(column), std::string::npos) << column << " in " << sent;
    EXPECT_EQ(sent.find("serial_no"), std::string::npos) << "the automatic kind names none";
    EXPECT_NE(outcome.find("委托请求已提交"), std::string::npos) << outcome;
    // Each try sends a new debt request and settles before reading, and the debt only has to fall
    // below owed: 100 shares are sold against a buy of 200, so full repayment is not expected.
    ASSERT_TRUE(pumpUntil([&] {
        page->sendLoanMoneyRequest();
        settle(0.1);
        return debtOf("fin") < owed;
    })) << "the proceeds repay the debt";
    EXPECT_GE(debtOf("fin"), 0);
}

// A short sell opens a lending debt in shares; buying to return shows the shares due and returns
// them.
TEST_F(MarginLoanPageTest, AShortSellIsReturnedByBuyingToReturn) {
    ASSERT_NO_FATAL_FAILURE(openDebt(false, "200"));
    ASSERT_TRUE(pumpUntil([&] { return debtOf("slo") > 0; }) || debtOf("slo") > 0);
    auto page = show(ZkMarginLoanPage::createMarginBuyPage());
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
    // The debt is counted in shares, so the label must equal the 200 sold short exactly, not just
    // be above zero as with money.
    ASSERT_TRUE(pumpUntil([&] { return page->loanLabel()->text() == "200"; }))
        << page->loanLabel()->text();
    EXPECT_FALSE(page->loanLabel()->isHidden()) << "the shares due show once known";
    ASSERT_FALSE(requestsOf("112/722").empty());
    EXPECT_TRUE(carries(requestsOf("112/722").back(), "exchange_type=1"));
    ASSERT_FALSE(requestsOf("112/702").empty());
    for (const char* column : {"entrust_type=7", "entrust_prop=0"})
        EXPECT_TRUE(carries(requestsOf("112/702").back(), column)) << requestsOf("112/702").back();
    typeInto(page->priceField(), money(quoteOf(kCode).limitUp));
    const std::string sent = order(*page, "200");
    // The comma after 200 closes the value; without it an amount of 2000 would match as well.
    for (const char* column : {"entrust_type=7", "entrust_bs=1", "entrust_amount=200,"})
        EXPECT_NE(sent.find(column), std::string::npos) << column << " in " << sent;
    ASSERT_TRUE(pumpUntil([&] {
        page->sendLoanVolumeRequest();
        settle(0.1);
        return debtOf("slo") == 0;
    })) << "the bought shares return the loan";
}

// With the chosen-contract kind the order names a contract only once the user has picked it and
// the confirmation shows it; before that, it is refused before any confirmation, since it would
// go as an automatic one.
TEST_F(MarginLoanPageTest, AContractGoesWithTheOrderOnlyWhenItIsTheOneShownAndConfirmed) {
    // Written before any page is made. With this value the sell-to-repay page offers two kinds,
    // and the one at index 1 repays a chosen contract.
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginLoanPage::kKeyPayBackWay, "1,1,1,1");
    hold(kCode, {{kOwnSeat, 1000}});
    ASSERT_NO_FATAL_FAILURE(openDebt(true, "100"));
    auto page = show(ZkMarginLoanPage::createMarginSellPage());
    ASSERT_EQ(page->kindArray().size(), 2u);
    page->showKindPicker();
    ASSERT_NO_FATAL_FAILURE(choose(*page->pickerView(), 1));
    EXPECT_EQ(page->kindField()->text(), "指定合约还款");
    EXPECT_FALSE(page->contractField()->isHidden()) << "the contract row comes";
    ASSERT_TRUE(pumpUntil([&] { return !page->contractArray().empty(); }));
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));

    // The list holds a contract, none is shown: nothing is confirmed and nothing goes.
    typeInto(page->volumeField(), "100");
    // Code, price and quantity are all filled by now, so the missing contract is the one thing
    // left to refuse.
    driver->tap(page->confirmButton());
    auto refused = alertShown();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), ZkMarginLoanPage::kTextNoContract);
    tapAlert(0);
    settle();
    EXPECT_FALSE(pf::AlertView::visibleAlert());
    // The single logged order is the one openDebt sent; a repayment that slipped through would
    // make it two.
    EXPECT_EQ(requestsOf("112/704").size(), 1u) << "only the financing buy went";

    page->showContractPicker();
    ASSERT_NO_FATAL_FAILURE(choose(*page->pickerView(), 0));
    const std::string id = page->contractArray().at(0)->compactID().value_or("");
    // An empty id would make the serial_no search below match any order that has that column,
    // whatever its value.
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(page->contractField()->text(), id);
    ASSERT_TRUE(pumpUntil([&] {
        return page->basicInfo() && page->basicInfo()->code() == kCode &&
               page->availableLabel()->text() != "--";
    }));
    typeInto(page->priceField(), money(quoteOf(kCode).limitDown));
    const std::string sent = order(*page, "100");
    EXPECT_NE(confirmation.find("合约编号:" + id + "\r"), std::string::npos) << confirmation;
    EXPECT_NE(sent.find("serial_no=" + id), std::string::npos) << sent;
}

// What a repayment's confirmation shows is what its order carries, the contract included: a
// contract that the counter's list has since moved still goes as the one shown, and a contract
// picked while its security is being looked up again shows the account its order goes with.
TEST_F(MarginLoanPageTest, TheRepaymentCarriesExactlyWhatItsConfirmationShowed) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginLoanPage::kKeyPayBackWay, "1,1,1,1");
    hold(kCode, {{kOwnSeat, 1000}});
    ASSERT_NO_FATAL_FAILURE(openDebt(true, "100"));
    ASSERT_NO_FATAL_FAILURE(openDebt(true, "100"));
    auto page = show(ZkMarginLoanPage::createMarginSellPage());
    auto chooseKind = [&](size_t kind) {
        page->showKindPicker();
        choose(*page->pickerView(), kind);
    };
    auto pickContract = [&](size_t at) {
        page->showContractPicker();
        choose(*page->pickerView(), at);
    };
    // Confirms at a price that deals with no one, so that every contract stays open.
    auto expectCarried = [&](const std::string& shownContract) {
        typeInto(page->priceField(), money(quoteOf(kCode).limitUp));
        const std::string sent = order(*page, "100");
        EXPECT_NE(confirmation.find("合约编号:" + shownContract + "\r"), std::string::npos)
            << confirmation;
        // The comparison gives back the mismatches as text, so an empty string means the
        // confirmation and the order line agree.
        EXPECT_EQ(zkordertest::differences(confirmation, sent, creditOrderLines(*page)), "")
            << confirmation << "\n"
            << sent;
    };
    ASSERT_NO_FATAL_FAILURE(chooseKind(1));
    ASSERT_TRUE(pumpUntil([&] { return page->contractArray().size() >= 2; }));

    std::string picked;
    {
        SCOPED_TRACE("the last contract picked");
        // The last place is picked because it moves once the others close: with two contracts it
        // is index 1 now and index 0 later, so an order that went by a remembered position would
        // miss it.
        const size_t last = page->contractArray().size() - 1;
        ASSERT_NO_FATAL_FAILURE(pickContract(last));
        picked = page->contractArray().at(last)->compactID().value_or("");
        ASSERT_FALSE(picked.empty());
        ASSERT_TRUE(
            pumpUntil([&] { return page->basicInfo() && page->basicInfo()->code() == kCode; }));
        expectCarried(picked);
    }
    {
        SCOPED_TRACE("the others closed elsewhere, the list asked again");
        {
            // The counter's state is shared with the server, so it is changed under its mutex. The
            // inner block releases the lock before the page asks for the list, which the counter
            // has to answer.
            std::lock_guard lock(server->counters().mutex());
            auto& all = server->counters()
                            .state()
                            .byFundAccount(kMarginAccount)
                            .second->extra.at("contracts");
            // A contract without debt drops out of the list, which is how the wait below comes
            // down to exactly one entry.
            for (auto& c : all)
                if (std::to_string(c.value("serial_no", int64_t{0})) != picked) c["debt"] = 0;
        }
        // Going to the other kind and back makes the page ask for the contracts again; until then
        // it would hold the old list.
        ASSERT_NO_FATAL_FAILURE(chooseKind(0));
        ASSERT_NO_FATAL_FAILURE(chooseKind(1));
        ASSERT_TRUE(pumpUntil([&] { return page->contractArray().size() == 1; }));
        EXPECT_EQ(page->contractField()->text(), picked) << "the form still shows it";
        ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
        expectCarried(picked);
    }
    {
        SCOPED_TRACE("a contract picked under another market's account, its look-up still out");
        ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
        // Starts one past the last index to mean "not found": with two accounts and no match it
        // stays 2, and the ASSERT_LT stops the test before the picker gets a bad index.
        size_t shenzhen = page->accountArray().size();
        for (size_t i = 0; i < page->accountArray().size(); ++i)
            if (page->accountArray()[i]->exchangeType().value_or("") == "2") shenzhen = i;
        ASSERT_LT(shenzhen, page->accountArray().size());
        page->showAccountSelector();
        ASSERT_NO_FATAL_FAILURE(choose(*page->pickerView(), shenzhen));
        // Set after typeCode, which needs its look-up answered, and before the pick, so that the
        // look-up the pick starts gets no reply and cannot correct the account.
        server->faults().set(104, 217, sim::Fault::drop());
        ASSERT_NO_FATAL_FAILURE(pickContract(0));
        expectCarried(picked);
        // The Shenzhen account was selected just before, so the Shanghai one can appear here only
        // if picking the contract switched the account by itself.
        EXPECT_NE(confirmation.find(std::string("股东账号:") + kShanghaiAccount + "\r"),
                  std::string::npos)
            << "the contract's market: " << confirmation;
    }
    server->faults().clear(104, 217);
}

// Random orders and repayments against the counter never leave a debt below zero, and every
// open contract stays in the debt details the repayment page lists.
TEST_F(MarginLoanPageTest, RandomOrdersAndRepaymentsNeverLeaveADebtNegative) {
    hold(kCode, {{kOwnSeat, 5000}});
    // A fixed seed replays the same eight steps on each run. Each step draws twice, business then
    // volume, so another draw or a changed order alters all the steps after it.
    std::mt19937 random(34);
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        const int business = static_cast<int>(random() % 4);
        // Gives whole hundreds from 100 to 300; a remainder of 2, for example, makes 100 * (1 + 2)
        // = 300.
        const std::string volume = std::to_string(100 * (1 + random() % 3));
        std::shared_ptr<ZkMarginOrderFormPage> page;
        if (business == 0) page = ZkMarginCreditPage::createMarginBuyPage();
        if (business == 1) page = ZkMarginCreditPage::createMarginSellPage();
        if (business == 2) page = ZkMarginLoanPage::createMarginSellPage();
        if (business == 3) page = ZkMarginLoanPage::createMarginBuyPage();
        show(page);
        ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
        const bool buy = business == 0 || business == 3;
        typeInto(page->priceField(),
                 money(buy ? quoteOf(kCode).limitUp : quoteOf(kCode).limitDown));
        // The outcome is left unchecked, since the counter may refuse a random order; the helper
        // still expects a confirmation and a request on the wire.
        order(*page, volume);
        page->componentDidDisappear();
        settle(0.2);
        for (const auto& c : contracts()) EXPECT_GE(c.value("debt", int64_t{0}), 0) << c.dump();
    }
    // Every contract still open is one the debt details list.
    auto loan = show(ZkMarginLoanPage::createMarginSellPage());
    loan->sendMarginFinContractRequest();
    size_t open = 0;
    for (const auto& c : contracts())
        if (c.value("kind", "") == "fin" && c.value("debt", int64_t{0}) > 0) ++open;
    // The page may list more than the counted contracts but not fewer, and with none open the wait
    // ends at once.
    ASSERT_TRUE(pumpUntil([&] { return loan->contractArray().size() >= open; }))
        << loan->contractArray().size() << " of " << open;
}

}  // namespace
