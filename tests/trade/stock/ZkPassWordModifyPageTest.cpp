/*
 * Tests the password change pages for stock and margin accounts from the login form to the
 * simulator's counters. A test logs in, has the registry make the page for a function type, fills
 * its three fields and confirms, then reads the alert. It goes on to compare three records that
 * must agree: the fields' remaining text, the password held by the counter, and the trade password
 * the session uses for later requests. Login comes before opening the page, and a page is removed
 * before the next one is opened.
 */
#include "trade/stock/ZkPassWordModifyPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "net/ZkNetworkManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "sim/fixture/Customers.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/stock/PasswordPageFixture.h"

namespace {

using zktradelogintest::kPassword;

const std::string kStock = ZkTradeConfigration::kTradeTypeNameStock;
const std::string kMargin = ZkTradeConfigration::kTradeTypeNameMargin;
constexpr const char* kStockAccount = "310001001";
constexpr const char* kMarginAccount = "310001002";
// Six digits, as the counter demands of a new password, so a change to it is accepted wherever the
// old password is right.
constexpr const char* kFresh = "246810";

// The password pages as the trade frame opens them, after a login through the form, against the
// simulator's counters.
class PassWordModifyPageTest : public zktest::PasswordPageFixture {
protected:
    // The page leaves the window and the alerts are discarded before the base fixture goes down.
    // The function switches live in a shared manager and would otherwise stay enabled for the
    // following tests.
    void TearDown() override {
        if (page) page->removeFromSuperview();
        page.reset();
        pf::AlertView::discardAllForTesting();
        ZkFunctionConfig::resetForTesting();
        PasswordPageFixture::TearDown();
    }

    // Logs in through the form; true when the session took the account.
    bool logIn(const std::string& type, const std::string& account, const std::string& password) {
        const std::string key = type + "-" + account;
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto login = shownLoginPage();
        if (!login) return false;
        fillForm(*login, account, password);
        pressConfirm();
        // An alert ends the wait as well as a login, so a refused password does not use up the
        // whole limit. That is why the session is checked again afterwards instead of trusting the
        // wait's result.
        const bool in = pumpUntil(
            [&] {
                return (session()->currentAccount() == key &&
                        session()->currentAccountLoginstatus()) ||
                       pf::AlertView::visibleAlert() != nullptr;
            },
            5);
        settle();
        const bool loggedIn =
            in && session()->currentAccount() == key && session()->currentAccountLoginstatus();
        if (!loggedIn) {
            // The message is read before the alerts are discarded, as nothing could be read after
            // that. The login page is then removed too, so that a caller can try again with
            // another password straight after a refusal.
            lastLoginAlert = pf::alertMessage(*driver);
            pf::AlertView::discardAllForTesting();
            if (auto shown = loginPage()) shown->removeFromSuperview();
        }
        return loggedIn;
    }
    // The page the registry makes for the function type, in the window.
    std::shared_ptr<ZkPassWordModifyPage> open(int32_t type, const char* functionSwitch) {
        // The switch is enabled before the entity is looked up, so that the page counts as
        // available. The caller passes the switch that belongs to the function type.
        ZkFunctionConfig::sharedManager()->enableFunctionItem({{"id", pf::Value(functionSwitch)},
                                                               {"name", pf::Value("密码")},
                                                               {"enable", pf::Value("true")}});
        auto entity = ZkTradeMainFuncEntity::entityByType(type);
        if (!entity) return nullptr;
        // The margin pages pass this cast too, since their class derives from the stock one; the
        // tests can thus drive both through one pointer. A component of another class gives null.
        page = std::dynamic_pointer_cast<ZkPassWordModifyPage>(entity->createComponent());
        if (!page) return nullptr;
        window->addSubview(page);
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return page;
    }
    // Works on the current page, so open must have succeeded first. Tests that fill the form
    // repeatedly reset it in between, because some outcomes leave text in the fields.
    void fill(const std::string& old, const std::string& fresh, const std::string& check) {
        typeInto(page->oldPwdField(), old);
        typeInto(page->newPwdField(), fresh);
        typeInto(page->checkPwdField(), check);
    }
    // The alert's message once it is up, and the alert closed.
    std::string answerShown() {
        // The base helper passes the visible alert to this reader and closes it afterwards, so the
        // message has to be taken inside the call.
        return PasswordPageFixture::answerShown(
            [&](const pf::AlertView&) { return pf::alertMessage(*driver); });
    }

    std::shared_ptr<ZkPassWordModifyPage> page;
    std::string lastLoginAlert;
};

TEST_F(PassWordModifyPageTest, TheRegistryOpensEachKindWithItsPlaceholders) {
    struct Case {
        int32_t type;
        const char* functionSwitch;
        const char* className;
        const char* oldPlaceholder;
        const char* checkPlaceholder;
    };
    // Types 163 to 165 are the stock pages and 168 to 170 the margin ones, both in the order fund,
    // trade, communication. The placeholders depend on the kind of password alone, while the class
    // depends on the account type.
    const Case cases[] = {
        {163, "1-21-12", "ZkPassWordModifyPage", "请输入当前资金密码", "请确认新的资金密码"},
        {164, "1-21-2", "ZkPassWordModifyPage", "请输入当前交易密码", "请确认新的交易密码"},
        {165, "1-21-16", "ZkPassWordModifyPage", "请输入当前通讯密码", "请确认新的通讯密码"},
        {168, "1-21-9-6-2", "ZkMarginPassWordModifyPage", "请输入当前资金密码",
         "请确认新的资金密码"},
        {169, "1-21-9-6-1", "ZkMarginPassWordModifyPage", "请输入当前交易密码",
         "请确认新的交易密码"},
        {170, "1-21-9-6-3", "ZkMarginPassWordModifyPage", "请输入当前通讯密码",
         "请确认新的通讯密码"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(open(c.type, c.functionSwitch)) << c.type;
        EXPECT_EQ(page->className(), c.className) << c.type;
        EXPECT_EQ(page->frame(), ZkTradeFuncPageMaker::detailFrame()) << c.type;
        EXPECT_EQ(page->oldPwdField()->placeholder(), c.oldPlaceholder) << c.type;
        EXPECT_EQ(page->checkPwdField()->placeholder(), c.checkPlaceholder) << c.type;
        EXPECT_TRUE(page->oldPwdField()->secureTextEntry());
        // Centred in the detail area, 30 points down.
        const pf::Rect panel = page->contentView()->frame();
        EXPECT_EQ(panel.origin.y, 30);
        // The left edge is rounded down to a whole point: a panel 301 wide would start at 221,
        // from 443 / 2 = 221.5.
        EXPECT_EQ(panel.origin.x, std::floor((744 - panel.size.width) / 2));
        page->removeFromSuperview();
    }
}

TEST_F(PassWordModifyPageTest, TheFormChecksStopBeforeAnythingIsSent) {
    ASSERT_TRUE(logIn(kStock, kStockAccount, kPassword));
    struct Case {
        const char* old;
        const char* fresh;
        const char* check;
        const char* message;
        // What the fields keep afterwards.
        const char* oldAfter;
        const char* freshAfter;
        const char* checkAfter;
    };
    // The checks run in order and stop at the first failure, so three empty fields report the old
    // password alone. A missing entry leaves the other fields as typed. A mismatch, or a new
    // password equal to the old one, empties both new fields and keeps the old one.
    const Case cases[] = {
        {"", "", "", "请输入原密码！", "", "", ""},
        {"135790", "", "246810", "请输入新密码！", "135790", "", "246810"},
        {"135790", "246810", "", "请输入确认密码！", "135790", "246810", ""},
        {"135790", "246810", "246811", "新密码两次输入不匹配！", "135790", "", ""},
        {"135790", "135790", "135790", "新旧密码不能相同,请重试!", "135790", "", ""},
    };
    ASSERT_TRUE(open(164, "1-21-2"));
    const size_t before = changeRequests(103);
    for (const auto& c : cases) {
        // Clears what the previous row left, since the failed checks keep the old password in its
        // field.
        page->_reset();
        fill(c.old, c.fresh, c.check);
        driver->tap(page->confirmButton());
        EXPECT_EQ(answerShown(), c.message) << c.message;
        EXPECT_EQ(page->oldPwdField()->text(), c.oldAfter) << c.message;
        EXPECT_EQ(page->newPwdField()->text(), c.freshAfter) << c.message;
        EXPECT_EQ(page->checkPwdField()->text(), c.checkAfter) << c.message;
    }
    // Gives a request sent by mistake the time to reach the log before the count is compared.
    settle();
    EXPECT_EQ(changeRequests(103), before) << "no check that fails sends anything";
    EXPECT_TRUE(simHas(kStockAccount, 1, kPassword));
}

TEST_F(PassWordModifyPageTest, ANewTradePasswordLogsInAndTheOldOneNoLonger) {
    struct Case {
        std::string type;
        const char* account;
        int32_t function;
        const char* functionSwitch;
        int32_t subSystem;
    };
    // The rows use different accounts, so the change made in the first does not spoil the login of
    // the second. They also use different subsystems, 103 and 112, so each request count starts
    // from zero.
    const Case cases[] = {
        {kStock, kStockAccount, 164, "1-21-2", 103},
        {kMargin, kMarginAccount, 169, "1-21-9-6-1", 112},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(logIn(c.type, c.account, kPassword)) << c.account;
        ASSERT_TRUE(open(c.function, c.functionSwitch));
        fill(kPassword, kFresh, kFresh);
        // Typed, the passwords show as dots only.
        EXPECT_EQ(driver->dumpTree().find(kFresh), std::string::npos);
        // One dot for each of the six characters typed.
        EXPECT_EQ(page->newPwdField()->displayedText(), "●●●●●●");
        // The done key of the confirmation field confirms as the button does.
        driver->tap(page->checkPwdField());
        // The delegate method is called directly in place of a key press, after the tap has put
        // the focus in the field.
        page->textFieldShouldReturn(*page->checkPwdField());
        EXPECT_EQ(answerShown(), ZkPassWordModifyPage::kSubmitted) << c.account;
        EXPECT_EQ(changeRequests(c.subSystem), 1u) << c.account;
        EXPECT_EQ(page->oldPwdField()->text(), "");
        EXPECT_EQ(page->newPwdField()->text(), "");
        // Kind 1 is the trade password in the simulator; 0 is the fund password and 2 the
        // communication password.
        EXPECT_TRUE(simHas(c.account, 1, kFresh));
        // The session's later requests carry the new trade password.
        EXPECT_EQ(session()->usermodels()->password(), kFresh);
        page->removeFromSuperview();

        ZkTradeConfigration::tradeLogout();
        settle();
        // The refused attempt comes first. The login helper clears away its alert and page, which
        // lets the attempt with the new password start afresh.
        EXPECT_FALSE(logIn(c.type, c.account, kPassword)) << "the old password is refused";
        EXPECT_EQ(lastLoginAlert, "账号或密码错误");
        EXPECT_TRUE(logIn(c.type, c.account, kFresh)) << "the new one logs in";
        ZkTradeConfigration::tradeLogout();
        settle();
    }
}

TEST_F(PassWordModifyPageTest, AFundOrCommunicationChangeLeavesTheSessionsTradePassword) {
    struct Case {
        int32_t function;
        const char* functionSwitch;
        int kind;
    };
    // Stock fund and communication, margin fund and communication.
    const Case cases[] = {
        {163, "1-21-12", 0}, {165, "1-21-16", 2}, {168, "1-21-9-6-2", 0}, {170, "1-21-9-6-3", 2}};
    for (const auto& c : cases) {
        // Function types from 168 up belong to the margin account, so 163 and 165 take the stock
        // account.
        const bool margin = c.function >= 168;
        const char* account = margin ? kMarginAccount : kStockAccount;
        // Each account logs in twice with the same trade password. The second login works only
        // because the change before it touched another kind.
        ASSERT_TRUE(logIn(margin ? kMargin : kStock, account, kPassword)) << c.function;
        ASSERT_TRUE(open(c.function, c.functionSwitch));
        fill(kPassword, kFresh, kFresh);
        driver->tap(page->confirmButton());
        EXPECT_EQ(answerShown(), ZkPassWordModifyPage::kSubmitted) << c.function;
        EXPECT_TRUE(simHas(account, c.kind, kFresh)) << c.function;
        // The old value must be gone as well, which shows that this kind was really replaced.
        EXPECT_FALSE(simHas(account, c.kind, kPassword)) << c.function;
        EXPECT_TRUE(simHas(account, 1, kPassword)) << "the trade password is untouched";
        EXPECT_EQ(session()->usermodels()->password(), kPassword)
            << "the session keeps the trade password its requests need";
        page->removeFromSuperview();
        ZkTradeConfigration::tradeLogout();
        settle();
    }
    // The trade password still logs in.
    EXPECT_TRUE(logIn(kStock, kStockAccount, kPassword));
}

TEST_F(PassWordModifyPageTest, TheCountersRefusalIsShownAndTheFieldsKeepTheirText) {
    ASSERT_TRUE(logIn(kStock, kStockAccount, kPassword));
    ASSERT_TRUE(open(164, "1-21-2"));
    struct Case {
        const char* old;
        const char* fresh;
        const char* message;
    };
    // No length or character rule on the page: the counter's own rule answers.
    const Case cases[] = {
        {"135790", "1", "新密码须为6位数字"},
        {"135790", "abcdef", "新密码须为6位数字"},
        {"000000", "246810", "原密码错误"},
    };
    for (const auto& c : cases) {
        page->_reset();
        fill(c.old, c.fresh, c.fresh);
        driver->tap(page->confirmButton());
        EXPECT_EQ(answerShown(), c.message) << c.fresh;
        // A refusal keeps all three fields, unlike a success or a time-out, which empties them.
        EXPECT_EQ(page->oldPwdField()->text(), c.old);
        EXPECT_EQ(page->newPwdField()->text(), c.fresh);
        EXPECT_EQ(page->checkPwdField()->text(), c.fresh);
    }
    // Three rows make three requests, which proves that the counter gave these refusals and not
    // the page.
    EXPECT_EQ(changeRequests(103), std::size(cases));
    EXPECT_TRUE(simHas(kStockAccount, 1, kPassword));
    EXPECT_EQ(session()->usermodels()->password(), kPassword);
}

TEST_F(PassWordModifyPageTest, ATimeOutShowsItsTextAndEmptiesTheFields) {
    ASSERT_TRUE(logIn(kStock, kStockAccount, kPassword));
    ASSERT_TRUE(open(164, "1-21-2"));
    // Function 201 of subsystem 103 is the password change. The fault is set after the login, so
    // it affects nothing but the request under test.
    server->faults().set(103, 201, sim::Fault::drop());
    fill(kPassword, kFresh, kFresh);
    driver->tap(page->confirmButton());
    // Lets the request go out before the clock moves; its time-out has to be running when the time
    // is advanced past it.
    settle();
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    // The event's own text of a request that got no answer.
    EXPECT_EQ(answerShown(), ZkNetworkManager::kTextNoAnswer);
    EXPECT_EQ(page->oldPwdField()->text(), "");
    EXPECT_EQ(page->newPwdField()->text(), "");
    EXPECT_EQ(page->checkPwdField()->text(), "");
    // Without a confirmed answer the session must go on using the old trade password.
    EXPECT_EQ(session()->usermodels()->password(), kPassword);
}

TEST_F(PassWordModifyPageTest, WithTheTradeConnectionDownTheUserIsToldAndTheFormKept) {
    ASSERT_TRUE(logIn(kStock, kStockAccount, kPassword));
    ASSERT_TRUE(open(164, "1-21-2"));
    // The connection is closed after login and after the page has opened, so confirming is the
    // first step that finds it down. The page then keeps the typed text and the counter's password
    // stays as it was.
    ZkNetworkController::terminateSSL();
    settle();
    fill(kPassword, kFresh, kFresh);
    driver->tap(page->confirmButton());
    EXPECT_EQ(answerShown(), ZkPassWordModifyPage::kNotConnected);
    EXPECT_EQ(page->newPwdField()->text(), kFresh);
    EXPECT_TRUE(simHas(kStockAccount, 1, kPassword));
}

}  // namespace

namespace {

TEST_F(PassWordModifyPageTest, AKindOutsideTheThreeKeepsTheGeneralTextsAndSendsNoKind) {
    ASSERT_TRUE(logIn(kStock, kStockAccount, kPassword));
    ASSERT_TRUE(open(164, "1-21-2"));
    // The page already has the trade kind from the registry, and a kind it does not know leaves
    // those placeholders in place.
    page->setType(3);
    EXPECT_EQ(page->oldPwdField()->placeholder(), "请输入当前交易密码") << "the last kind's stay";
    page->removeFromSuperview();
    // Made directly and not through the registry, which would give it a known kind first. This one
    // therefore still has the general placeholders after the call.
    page = ZkPassWordModifyPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
    page->setType(3);
    EXPECT_EQ(page->oldPwdField()->placeholder(), "请输入当前密码");
    EXPECT_EQ(page->newPwdField()->placeholder(), "请输入新密码");
    EXPECT_EQ(page->checkPwdField()->placeholder(), "请确认新密码");
    window->addSubview(page);
    window->layoutIfNeeded();
    // A blank is text: a password of one space passes the page's checks.
    fill(" ", kFresh, kFresh);
    driver->tap(page->confirmButton());
    // The counter's own refusal reaches the user unchanged.
    EXPECT_EQ(answerShown(), "请求缺少字段password_type");
    std::string line;
    // The last matching line wins, so this is the latest password change request in the log.
    for (const auto& l : requests.all())
        if (l.find("103/201 ") != std::string::npos) line = l;
    ASSERT_FALSE(line.empty());
    // The unknown kind is left out of the request altogether instead of being sent as a number,
    // which is what the counter's refusal above complains of.
    EXPECT_EQ(line.find("password_type"), std::string::npos) << line;
    EXPECT_EQ(line.find(kFresh), std::string::npos) << "the simulator's log hides passwords";
}

}  // namespace
