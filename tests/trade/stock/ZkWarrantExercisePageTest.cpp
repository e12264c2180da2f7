/*
 * Exercises the warrant form from its creation to the counter's answer, against a simulated market
 * and counter. A test usually gives the account a position with hold(), opens the form with
 * warrantPage(), enters a code with typeWarrant() and waits for its lookup, then types a quantity
 * and confirms. Confirming runs the form's own checks first, then asks in a dialog, and the
 * request 103/302 goes out once that dialog is accepted. Results are read from the alerts, the
 * labels, the recorded requests and the simulator's order book.
 */
#include "trade/stock/ZkWarrantExercisePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/stock/StockOrderFixture.h"

namespace {

using namespace zkstockordertest;

// The market's warrant: two of them deliver one share of 600036 at 30.00.
constexpr const char* kWarrant = "580101";

// Adds the warrant form to the stock order fixture. Tests use the inherited page for what order
// forms share, such as the code and quantity fields, and warrant for what this form adds, such as
// the funds label.
class WarrantExercisePageTest : public StockEntrustPageTest {
protected:
    // Makes the form by class name through the page maker, so the registration is tested along
    // with the form. The result is null when the name yields a component of another type.
    std::shared_ptr<ZkWarrantExercisePage> warrantPage() {
        auto made = ZkTradeFuncPageMaker::createPage(ZkWarrantExercisePage::kClassName,
                                                     ZkTradeFuncPageMaker::kInitSelector, {}, "");
        auto p = std::dynamic_pointer_cast<ZkWarrantExercisePage>(made);
        if (!p) return nullptr;
        warrant = p;
        return showPage(p);
    }
    // Types the code and waits for the security and its exercisable quantity.
    void typeWarrant(const std::string& code) {
        driver->tap(page->codeField());
        driver->typeText(code);
        // The code and the quantity are waited for together, since both must be on the form before
        // a quantity can be checked against them.
        ASSERT_TRUE(pumpUntil([&] {
            return page->stockInfo().code() == code && !page->availableLabel()->text().empty();
        })) << "security and quantity of "
            << code;
    }
    // The simulator's own balance, formatted like the label so that the two texts can be compared.
    // The counter's mutex is held while its state is read.
    std::string fundsOfTheCounter() {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(kAccount);
        return money(static_cast<int32_t>(found.second->enableBalance()));
    }
    // Confirms the form and taps 确定 on the confirmation; the message then shown.
    std::shared_ptr<pf::AlertView> exercise() {
        driver->tap(page->confirmButton());
        auto confirm = alertShown();
        if (!confirm || confirm->title() != "交易确认") return confirm;
        return answerOfConfirmation();
    }

    std::shared_ptr<ZkWarrantExercisePage> warrant;
};

TEST_F(WarrantExercisePageTest, TheRegistryOpensTheFormWithTheFundsOfTheAccount) {
    ASSERT_TRUE(warrantPage());
    EXPECT_EQ(warrant->frame(), ZkTradeFuncPageMaker::detailFrame());
    EXPECT_EQ(warrant->codeField()->placeholder(), "请输入权证代码");
    EXPECT_EQ(warrant->volumeField()->placeholder(), "请输入行权数量");
    EXPECT_EQ(warrant->availableLabel()->text(), "--");
    EXPECT_EQ(warrant->priceField()->superview(), nullptr) << "no price row";
    EXPECT_EQ(warrant->fractionButton(1)->frame().origin.x, 196);
    EXPECT_EQ(warrant->confirmButton()->frame().origin.x, 233);
    EXPECT_EQ(warrant->confirmButton()->frame().origin.y, 553);
    ASSERT_TRUE(pumpUntil([&] { return !warrant->fundLabel()->text().empty(); }));
    EXPECT_EQ(warrant->fundLabel()->text(), fundsOfTheCounter());
    EXPECT_FALSE(requestsOf("103/405").empty());
    EXPECT_FALSE(warrant->accountField()->text().empty()) << "the first account";
}

TEST_F(WarrantExercisePageTest, TheRegistrysWarrantEntryOpensThePage) {
    // Switches the warrant entry on or off in the function settings, which are shared by the whole
    // process and so outlast this test.
    auto offer = [](bool on) {
        ZkFunctionConfig::sharedManager()->enableFunctionItem(
            {{"id", pf::Value("1-21-4-15")},
             {"name", pf::Value("权证行权")},
             {"enable", pf::Value(on ? "true" : "false")}});
    };
    offer(true);
    auto entity = ZkTradeMainFuncEntity::entityByType(8);
    ASSERT_TRUE(entity);
    auto made = entity->createComponent();
    // Switched off before the created page is asserted, so that a failure there does not leave the
    // entry enabled for later tests.
    offer(false);
    auto p = std::dynamic_pointer_cast<ZkWarrantExercisePage>(made);
    ASSERT_TRUE(p) << "the warrant entry opens the exercise page";
    EXPECT_EQ(p->frame(), ZkTradeFuncPageMaker::detailFrame());
}

TEST_F(WarrantExercisePageTest, ARefusedCapitalAnswerKeepsTheFundsShown) {
    ASSERT_TRUE(warrantPage());
    ASSERT_TRUE(pumpUntil([&] { return !warrant->fundLabel()->text().empty(); }));
    const std::string shown = warrant->fundLabel()->text();
    // Replaces the answer to the funds query only after the first balance is on the label, so
    // there is a shown value for the refusal to leave untouched.
    server->registry().on(103, 405, [this](const sim::Request& r) {
        return server->counters().refuse(r, sim::kCounterNoRight, "资金查询暂停");
    });
    warrant->sendBankCapitalQuery();
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "资金查询暂停");
    EXPECT_EQ(warrant->fundLabel()->text(), shown);
}

TEST_F(WarrantExercisePageTest, AWarrantCodeFillsItsNameAndExercisableQuantityWithoutLots) {
    hold(kWarrant, {{kOwnSeat, 1234}});
    ASSERT_TRUE(warrantPage());
    typeWarrant(kWarrant);
    EXPECT_EQ(page->nameLabel()->text(), server->market().findCode(kWarrant)->name);
    EXPECT_EQ(page->availableLabel()->text(), "1234");
    auto sent = requestsOf("103/300");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("entrust_prop=P"), std::string::npos) << sent[0];
    EXPECT_EQ(page->editingField(), page->volumeField().get());
    driver->tap(page->fractionButton(3));
    // 1234 / 3 is 411.33 and gives 411, and 1234 / 2 gives 617. Rounding down to lots of 100 would
    // have given 400 and 600.
    EXPECT_EQ(page->volumeField()->text(), "411");
    driver->tap(page->fractionButton(2));
    EXPECT_EQ(page->volumeField()->text(), "617");
    // A seventh digit is ignored.
    driver->tap(page->codeField());
    page->keyVolPressed("1");
    EXPECT_EQ(page->codeField()->text(), kWarrant);
}

TEST_F(WarrantExercisePageTest, TheKeypadLooksTheCodeUpAtTheSixthDigitOnly) {
    ASSERT_TRUE(warrantPage());
    driver->tap(page->codeField());
    // Five digits make 60000, which must cause no lookup. The sixth completes 600000, and the
    // single 104/217 request counted below belongs to it.
    for (const char* digit : {"6", "0", "0", "0", "0"}) page->keyVolPressed(digit);
    settle();
    EXPECT_TRUE(requestsOf("104/217").empty()) << "no lookup before the sixth digit";
    page->keyVolPressed("0");
    ASSERT_TRUE(pumpUntil([&] { return page->stockInfo().code() == kCode; }));
    EXPECT_EQ(requestsOf("104/217").size(), 1u);
    EXPECT_EQ(page->editingField(), page->volumeField().get());
    // In the quantity field a leading zero and a point are ignored.
    page->keyVolPressed("0");
    page->keyVolPressed(".");
    page->keyVolPressed("5");
    EXPECT_EQ(page->volumeField()->text(), "5");
}

TEST_F(WarrantExercisePageTest, APositionRowPutsItsCodeOnTheFormAndLooksItUp) {
    hold(kWarrant, {{kOwnSeat, 500}});
    ASSERT_TRUE(warrantPage());
    // A quantity left over from an earlier code. The row must clear it, or 100 would be carried
    // over to the warrant chosen next.
    page->volumeField()->setText("100");
    page->buttonClickedWithRow_atRow_keyValues(
        *page->positionTableView(), 0,
        {ZkTableRowColumns{{"证券代码", kWarrant}}, ZkTableRowColumns{{"stock_code", kWarrant}}});
    EXPECT_EQ(page->codeField()->text(), kWarrant);
    EXPECT_EQ(page->volumeField()->text(), "") << "the form of the earlier code is reset";
    EXPECT_EQ(page->editingField(), page->codeField().get());
    ASSERT_TRUE(pumpUntil([&] { return page->availableLabel()->text() == "500"; }));
    EXPECT_EQ(page->nameLabel()->text(), server->market().findCode(kWarrant)->name);
}

TEST_F(WarrantExercisePageTest, TheFormChecksStopTheOrderWithTheirTexts) {
    ASSERT_TRUE(warrantPage());
    struct Case {
        const char* code;
        const char* volume;
        const char* available;
        const char* message;
    };
    // Each row breaks one rule and keeps the fields checked before it valid, so its message can
    // come from that rule alone. Both "--", the text before any lookup, and an empty label count
    // as no quantity. 1001 against 1000 is the smallest whole excess.
    const Case cases[] = {
        {"", "100", "1000", ZkWarrantExercisePage::kTextNoCode},
        {kCode, "", "1000", ZkWarrantExercisePage::kTextNoVolume},
        {kCode, "1a", "1000", ZkWarrantExercisePage::kTextBadVolume},
        {kCode, "0", "1000", ZkWarrantExercisePage::kTextZeroVolume},
        {kCode, "100", "--", ZkWarrantExercisePage::kTextNoAvailable},
        {kCode, "100", "", ZkWarrantExercisePage::kTextNoAvailable},
        {kCode, "1001", "1000", ZkWarrantExercisePage::kTextOverAvailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.volume + "/" + c.available);
        // All three texts are set directly, so a row decides the quantity available by itself,
        // without an answer from the counter.
        page->codeField()->setText(c.code);
        page->volumeField()->setText(c.volume);
        page->availableLabel()->setText(c.available);
        driver->tap(page->confirmButton());
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), c.message);
        tapAlert(0);
    }
    // A code no warrant was taken for names no market to exercise on.
    page->codeField()->setText(kWarrant);
    page->volumeField()->setText("100");
    page->availableLabel()->setText("1000");
    driver->tap(page->confirmButton());
    auto refusal = alertShown();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message(), ZkStockEntrustPage::kTextNoSuchCode);
    tapAlert(0);
    // The exercisable quantity itself passes, and twelve and a half counts as 12.
    hold(kWarrant, {{kOwnSeat, 1000}});
    // The field still holds six digits from the step above, and a seventh is ignored, so it has to
    // be emptied before the code can be typed and looked up.
    page->codeField()->setText("");
    typeWarrant(kWarrant);
    const std::string name = server->market().findCode(kWarrant)->name;
    for (const char* volume : {"1000", "12.5"}) {
        page->volumeField()->setText(volume);
        page->availableLabel()->setText("1000");
        driver->tap(page->confirmButton());
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "交易确认");
        EXPECT_EQ(alert->message(),
                  std::string("权证代码:580101\n权证名称:") + name + "\n行权数量:" + volume);
        // Button 1 leaves the confirmation without sending, whereas button 0 accepts it. That lets
        // the loop confirm twice and still expect no 103/302 request afterwards.
        tapAlert(1);
    }
    settle();
    EXPECT_TRUE(requestsOf("103/302").empty()) << "nothing goes to the counter";
}

TEST_F(WarrantExercisePageTest, ASecurityThatIsNoWarrantHasNothingToExercise) {
    hold(kCode, {{kOwnSeat, 1000}});
    ASSERT_TRUE(warrantPage());
    typeWarrant(kCode);
    // The account does hold 1000 of this security, so the "0" comes from the refused quantity
    // query and not from an empty position. Confirming 100 against it then gives the text for
    // nothing available, not the one for too large a quantity.
    EXPECT_EQ(page->availableLabel()->text(), "0") << "the counter's refusal carries no amount";
    typeInto(page->volumeField(), "100");
    driver->tap(page->confirmButton());
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkWarrantExercisePage::kTextNoAvailable);
    settle();
    EXPECT_TRUE(requestsOf("103/302").empty());
}

TEST_F(WarrantExercisePageTest, TheCountersRefusalOfAnExerciseIsShownOnceTheFormIsSent) {
    hold(kWarrant, {{kOwnSeat, 1000}});
    ASSERT_TRUE(warrantPage());
    typeWarrant(kWarrant);
    // An odd number of warrants would deliver half a share.
    typeInto(page->volumeField(), "101");
    auto notice = exercise();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title(), "提示");
    EXPECT_NE(notice->message().find("整数倍"), std::string::npos) << notice->message();
    EXPECT_EQ(notice->message().find("已提交"), std::string::npos);
    auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 1u);
    for (const char* column : {"entrust_prop=P", "entrust_bs=1", "entrust_price=1",
                               "entrust_amount=101", "stock_code=580101"})
        EXPECT_NE(sent[0].find(column), std::string::npos) << column << " in " << sent[0];
    // The form is cleared by the sending and not by the success: it is empty here although the
    // counter refused. The account stays selected.
    EXPECT_EQ(page->codeField()->text(), "") << "the form is cleared once sent";
    EXPECT_FALSE(page->accountField()->text().empty());
}

TEST_F(WarrantExercisePageTest, AnAcceptedExerciseShowsItsNumberAndTheFundsItLeft) {
    hold(kWarrant, {{kOwnSeat, 1000}});
    ASSERT_TRUE(warrantPage());
    typeWarrant(kWarrant);
    EXPECT_EQ(page->nameLabel()->text(), server->market().findCode(kWarrant)->name);
    EXPECT_EQ(page->availableLabel()->text(), "1000");
    typeInto(page->volumeField(), "200");
    // The first balance must be on the label before it is copied. Were the copy empty, the arrival
    // of that first balance would pass for the change awaited below.
    ASSERT_TRUE(pumpUntil([&] { return !warrant->fundLabel()->text().empty(); }));
    const std::string before = warrant->fundLabel()->text();
    auto notice = exercise();
    ASSERT_TRUE(notice);
    const std::vector<sim::Order> book = ordersInTheBook();
    ASSERT_FALSE(book.empty());
    EXPECT_EQ(book.back().code, kWarrant);
    EXPECT_EQ(notice->message(),
              "委托请求已提交, 委托编号:" + std::to_string(book.back().entrustNo));
    // 100 shares delivered at 30.00: the funds asked again show 3,000.00 less.
    ASSERT_TRUE(pumpUntil([&] { return warrant->fundLabel()->text() != before; }))
        << "the funds are asked again";
    EXPECT_EQ(warrant->fundLabel()->text(), fundsOfTheCounter());
    // Parsed money counts thousandths: 200 warrants give 100 shares, 100 at 30.00 cost 3000.00,
    // and that is 3000 * 1000.
    EXPECT_EQ(
        sim::parseMoney(before).value_or(0) - sim::parseMoney(fundsOfTheCounter()).value_or(0),
        3000 * 1000);
}

TEST_F(WarrantExercisePageTest, AnExerciseWhoseAnswerTimesOutIsReportedAsUnknown) {
    hold(kWarrant, {{kOwnSeat, 1000}});
    ASSERT_TRUE(warrantPage());
    typeWarrant(kWarrant);
    typeInto(page->volumeField(), "100");
    // Set after the lookup and for 103/302 alone, so the code and the quantity are still answered
    // and just the exercise goes without a reply.
    server->faults().set(103, 302, sim::Fault::drop());
    driver->tap(page->confirmButton());
    ASSERT_TRUE(alertShown());
    tapAlert(0);
    // The request has to be out before the clock is advanced, since its timeout can only run from
    // the sending.
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/302").empty(); }));
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    std::shared_ptr<pf::AlertView> alert;
    // Other alerts may come up before the timeout's. Each is checked not to claim a submission and
    // then closed, and the wait goes on until the one with the timeout title is showing.
    ASSERT_TRUE(pumpUntil([&] {
        alert = pf::AlertView::visibleAlert();
        if (alert && alert->title() != ZkNetworkController::kTimeOutTitle) {
            EXPECT_EQ(alert->message().find("已提交"), std::string::npos) << alert->message();
            tapAlert(0);
            return false;
        }
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->message(), ZkNetworkController::kTimeOutMessage);
    server->faults().clear(103, 302);
}

}  // namespace
