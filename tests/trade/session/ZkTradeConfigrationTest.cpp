/*
 * Checks the shared trade session: which accounts it offers, who is logged in, when its TLS
 * connection is dropped and where trade messages lead. Saved accounts are loaded from the settings
 * into a picker list, and a login adds or replaces the model under a key made of trade type and
 * account number. Logout and expiry undo this, and routing reads the same state to choose between
 * sending a request on and showing a login page. Static calls and the instance act on one session,
 * so the tests depend on the fixture's reset. Work posted to the main loop runs only when a test
 * drains it.
 */
#include "trade/session/ZkTradeConfigration.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "trade/session/TradeSessionFixture.h"

namespace {

using Strings = std::vector<std::string>;
using zktest::TradeSessionFixture;

constexpr const char* kStock = ZkTradeConfigration::kTradeTypeNameStock;
constexpr const char* kFutures = ZkTradeConfigration::kTradeTypeNameFutures;
constexpr const char* kMargin = ZkTradeConfigration::kTradeTypeNameMargin;
// Closes the account lists expected below. It is a picker entry, not an account, so no model is
// stored under it.
const std::string kAdd = ZkTradeConfigration::kAddNewAccount;

// --- Saved accounts ------------------------------------------------------------------------------

class TradeSessionAccountsTest : public TradeSessionFixture {};

// The three saved lists are the same in all cases, so only trade_type decides the result. With
// margin, futures, securities as the types, the list reads 2001, 3001, 1001, 1002 and then the add
// entry: the types set the order, and the saved text sets the order within a type.
TEST_F(TradeSessionAccountsTest, SavedAccountsComeFromTheListsOfTheOfferedTradeTypes) {
    const std::string secu = std::string(kStock) + "-1001," + kStock + "-1002";
    const std::string margin = std::string(kMargin) + "-2001";
    const std::string futs = std::string(kFutures) + "-3001";
    struct Case {
        const char* what;
        // No value leaves trade_type unset, which differs from an unknown name: unset offers no
        // saved account, unknown falls back to securities.
        std::optional<pf::Value> tradeTypes;
        Strings expected;
    };
    const Case cases[] = {
        {"no trade types: no saved accounts", std::nullopt, {kAdd}},
        {"securities only: the other lists are not read",
         pf::Value(pf::Value::Array{kStock}),
         {std::string(kStock) + "-1001", std::string(kStock) + "-1002", kAdd}},
        {"in the order of the trade types",
         pf::Value(pf::Value::Array{kMargin, kFutures, kStock}),
         {margin, futs, std::string(kStock) + "-1001", std::string(kStock) + "-1002", kAdd}},
        {"a text of names joined by commas",
         pf::Value(std::string(kFutures) + "," + kMargin),
         {futs, margin, kAdd}},
        {"an unknown name reads the securities list",
         pf::Value(pf::Value::Array{"其他"}),
         {std::string(kStock) + "-1001", std::string(kStock) + "-1002", kAdd}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the settings are written, because it resets the settings store together
        // with the session.
        freshStart();
        setting("trade_account_secu", secu);
        setting("trade_account_margin", margin);
        setting("trade_account_futs", futs);
        if (c.tradeTypes) setting("trade_type", *c.tradeTypes);

        ZkTradeConfigration::loadMultiTradeAccountInfo();
        auto s = session();
        EXPECT_EQ(s->accountArray(), c.expected);
        // Stops before the last entry, which has no model. Writing i + 1 < size() instead of i <
        // size() - 1 avoids an unsigned wrap on an empty list.
        for (size_t i = 0; i + 1 < c.expected.size(); ++i) {
            auto model = s->userModelForKey(c.expected[i]);
            ASSERT_NE(model, nullptr) << c.expected[i];
            EXPECT_TRUE(model->remberAccount());
            EXPECT_FALSE(model->loginstatus());
            // Before a login only the key carries the account number; the model's own field is
            // still unset.
            EXPECT_EQ(model->account(), std::nullopt);
        }
        EXPECT_EQ(s->userModelForKey(kAdd), nullptr);
        EXPECT_FALSE(ZkTradeConfigration::loginstatus());
        EXPECT_EQ(s->currentAccount(), std::nullopt);
        // Loading offers accounts but selects none, so there is no current model yet.
        EXPECT_EQ(s->usermodels(), nullptr);
    }
}

TEST_F(TradeSessionAccountsTest, SavedListsAreReadFromTheSettingsFileInTheirHyphenForm) {
    pf::Value::Dictionary file{
        {"trade-type", pf::Value(pf::Value::Array{kStock, kMargin})},
        {"trade-account-secu", std::string(kStock) + "-1001"},
        {"trade-account-margin", ""},  // an empty list adds nothing
        {"trade-select-type", kMargin},
    };
    // The file has to be on disk before loadConfigData reads it, and the accounts are loaded only
    // after that.
    ASSERT_TRUE(pf::plist::writeDictionary(data.path("data.plist"), file));
    ZkConfigration::sharedManager()->loadConfigData();

    ZkTradeConfigration::loadMultiTradeAccountInfo();
    EXPECT_EQ(session()->accountArray(), (Strings{std::string(kStock) + "-1001", kAdd}));
    // Nobody is logged in, so the current trade type comes from the saved selection, although
    // margin has no saved account.
    EXPECT_EQ(session()->currentTradeType(), ZkTradeConfigration::kTradeTypeMargin);
}

TEST_F(TradeSessionAccountsTest, LoadingAgainRebuildsTheListAndForgetsTheLogins) {
    setting("trade_type", pf::Value(pf::Value::Array{kStock}));
    setting("trade_account_secu", std::string(kStock) + "-1001," + kStock + "-1001");
    ZkTradeConfigration::loadMultiTradeAccountInfo();
    // This login is neither remembered nor of an offered trade type, so the second load has no
    // saved entry to rebuild it from.
    logIn(kMargin, "2001");
    ZkTradeConfigration::loadMultiTradeAccountInfo();
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(session()->usermodels(), nullptr);
    // A repeated key stays repeated in the picker but has one model.
    EXPECT_EQ(session()->accountArray(),
              (Strings{std::string(kStock) + "-1001", std::string(kStock) + "-1001", kAdd}));
}

// Account 1002 is already in the list, so its login swaps the model behind the key and leaves the
// order alone. Account 2001 is new and goes in just before the add entry, which has to stay last.
TEST_F(TradeSessionAccountsTest, LoggingInASavedAccountKeepsItsPlaceAndReplacesItsModel) {
    setting("trade_type", pf::Value(pf::Value::Array{kStock}));
    setting("trade_account_secu", std::string(kStock) + "-1001," + kStock + "-1002");
    ZkTradeConfigration::loadMultiTradeAccountInfo();

    auto model = logIn(kStock, "1002", true);
    auto other = logIn(kMargin, "2001");
    auto s = session();
    EXPECT_EQ(s->accountArray(),
              (Strings{std::string(kStock) + "-1001", std::string(kStock) + "-1002",
                       std::string(kMargin) + "-2001", kAdd}));
    EXPECT_EQ(s->userModelForKey(std::string(kStock) + "-1002"), model);
    // The latest login becomes the current one, while 1002 stays logged in behind it.
    EXPECT_EQ(s->usermodels(), other);
    EXPECT_EQ(s->currentAccount(), std::string(kMargin) + "-2001");
    EXPECT_TRUE(s->currentAccountLoginstatus());
    EXPECT_FALSE(s->accountLoginStatus(std::string(kStock) + "-1001"));
    // Asking without a key is allowed and reads as not logged in.
    EXPECT_FALSE(s->accountLoginStatus(std::nullopt));
}

TEST_F(TradeSessionAccountsTest, LoginstatusHoldsWhileAnyTradeTypeHasALogin) {
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    for (const char* name : {kStock, kMargin, kFutures}) {
        SCOPED_TRACE(name);
        // Without a fresh session, the login of an earlier trade type would keep the status true
        // and hide a type that is not counted.
        freshStart();
        logIn(name, "9");
        EXPECT_TRUE(ZkTradeConfigration::loginstatus());
    }
    session()->logoutAllAccount();
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
}

// The cases share one session, so a login has to take over from the one before it. The unknown
// name comes right after margin, which reads 2, and must read 0 instead of keeping that value.
TEST_F(TradeSessionAccountsTest, CurrentTradeTypeFollowsTheCurrentLogin) {
    struct Case {
        std::string typeName;
        int32_t expected;
    };
    const Case cases[] = {
        {kStock, 0}, {kFutures, 1}, {kMargin, 2}, {"未知", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeName);
        logIn(c.typeName, "1");
        EXPECT_EQ(session()->currentTradeType(), c.expected);
        EXPECT_EQ(ZkTradeConfigration::tradeType(c.typeName), c.expected);
    }
    EXPECT_EQ(ZkTradeConfigration::tradeType(std::nullopt), 0);
    // No current account after a logout: securities.
    ZkTradeConfigration::tradeLogoutAllAccount();
    // The last login has been forgotten and no selection is saved in the settings, so the
    // securities default applies.
    EXPECT_EQ(session()->currentTradeType(), 0);
}

// --- The TLS status timer ------------------------------------------------------------------------

class TradeSessionTimerTest : public TradeSessionFixture {};

// The period is checked at its edge: after 599 seconds the connection still stands, and the 600th
// second drops it.
TEST_F(TradeSessionTimerTest, DropsTheTlsConnectionEvery600SecondsWhileNobodyIsLoggedIn) {
    auto s = session();
    s->setConnetctSSL(true);
    s->startSSLStatusTimer();
    EXPECT_TRUE(s->isSSLStatusTimerRunning());

    advance(599);
    EXPECT_TRUE(s->isSSLConneted());
    advance(1);
    EXPECT_FALSE(s->isSSLConneted());

    // The timer goes on; while somebody is logged in it leaves the connection alone.
    EXPECT_TRUE(s->isSSLStatusTimerRunning());
    logIn(kStock, "1");
    s->setConnetctSSL(true);
    // Runs up to second 1200, where the next firing is due. The connection survives because of the
    // login, not because the timer was idle.
    advance(600, 10);
    EXPECT_TRUE(s->isSSLConneted());
}

TEST_F(TradeSessionTimerTest, StartingTwiceKeepsOneTimerAndClosingStopsIt) {
    auto s = session();
    s->startSSLStatusTimer();
    advance(300, 10);
    // The second start comes halfway through the period. Had it restarted the timer, the firing
    // would move from second 600 to second 900 and the connection would still be up at the check
    // below.
    s->startSSLStatusTimer();  // no new period
    s->setConnetctSSL(true);
    advance(300, 10);
    EXPECT_FALSE(s->isSSLConneted());

    s->closeSSLStatusTimer();
    EXPECT_FALSE(s->isSSLStatusTimerRunning());
    s->setConnetctSSL(true);
    // Covers two full periods, so a timer left running would have dropped the connection.
    advance(1200, 20);
    EXPECT_TRUE(s->isSSLConneted());
    s->closeSSLStatusTimer();  // nothing running: nothing happens
    EXPECT_FALSE(s->isSSLStatusTimerRunning());
}

// --- Expiry --------------------------------------------------------------------------------------

class TradeSessionExpiryTest : public TradeSessionFixture {
protected:
    void TearDown() override {
        // The fixture's resetAll has no call for alerts, so one raised by an expiry is discarded
        // here before it can show up in a later test.
        pf::AlertView::discardAllForTesting();
        TradeSessionFixture::TearDown();
    }
};

// The limit is trade_timeinterval cut down to whole minutes, or 8 minutes when unset, and reaching
// it already expires the login. With "659" the limit is 10 minutes: 630 seconds away is less than
// 659 but more than 600, so the login is gone. With "7200" the limit would be 120 minutes, but an
// hour away ends the login regardless.
TEST_F(TradeSessionExpiryTest, TheLoginExpiresAtTheIdleLimitOrAfterAnHour) {
    struct Case {
        std::optional<const char*> timeInterval;
        double secondsAway;
        bool expired;
    };
    const Case cases[] = {
        {std::nullopt, 8 * 60, true},  // 8 minutes is not below the default limit
        {std::nullopt, 8 * 60 - 1, false},
        {std::nullopt, 0, false},
        {"600", 10 * 60 - 1, false},
        {"600", 10 * 60, true},
        {"659", 10 * 60 + 30, true},  // the remainder is dropped: still 10 minutes
        {"59", 1, true},              // a limit of 0 minutes
        {"7200", 59 * 60, false},
        {"7200", 61 * 60, true},  // an hour always expires
        {"7200", 3600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.timeInterval ? *c.timeInterval : "(none)") << " " << c.secondsAway);
        freshStart();
        if (c.timeInterval) setting("trade_timeinterval", *c.timeInterval);
        logIn(kStock, "1");
        session()->setConnetctSSL(true);

        // The argument is the moment the user went away. Moving it back, rather than the clock
        // forward, keeps the TLS timer from firing and dropping the connection by itself.
        ZkTradeConfigration::tradeStatusInvalid(clock->now() - c.secondsAway);
        EXPECT_EQ(ZkTradeConfigration::loginstatus(), !c.expired);
        EXPECT_EQ(session()->isSSLConneted(), !c.expired);
        // An expiry sends exactly one message, the one that selects a tab; a login that still
        // holds sends nothing.
        EXPECT_EQ(numbersSent(), c.expired ? std::vector<uint32_t>{2012} : std::vector<uint32_t>{});
        // Expiry stops the timer that the logout started.
        EXPECT_FALSE(session()->isSSLStatusTimerRunning());
    }
}

TEST_F(TradeSessionExpiryTest, ExpiryTellsTheUserAndReturnsToTheHomeTab) {
    logIn(kMargin, "2001");
    ZkTradeConfigration::tradeStatusInvalid(clock->now() - 3600);
    ASSERT_EQ(recorder->messages.size(), 1u);
    EXPECT_EQ(recorder->messages[0]->params().at("tabindex").asInteger(), 0);

    // The alert is looked up only after the main loop has been drained, so work posted by the
    // expiry has had its turn.
    while (pf::RunLoop::main().runOnce()) {
    }
    auto alert = pf::AlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), ZkTradeConfigration::kExpiredText);
}

// --- Logout --------------------------------------------------------------------------------------

class TradeSessionLogoutTest : public TradeSessionFixture {};

// One remembered and two unremembered logins, of three trade types, show what survives a logout:
// the remembered key and its model stay, the other two leave the picker.
TEST_F(TradeSessionLogoutTest, LogoutAllAccountSendsTheHomeTabAndStartsTheTimer) {
    auto kept = logIn(kStock, "1001", true);
    logIn(kMargin, "2001", false);
    logIn(kFutures, "3001", false);
    auto s = session();
    // Gives the page stack something to lose; otherwise the check that it is empty would hold
    // without any clearing.
    s->addTradePage(std::string("stockentrustpage"));

    ZkTradeConfigration::tradeLogoutAllAccount();
    ASSERT_EQ(recorder->messages.size(), 1u);
    EXPECT_EQ(recorder->messages[0]->number, 2012u);
    EXPECT_EQ(recorder->messages[0]->params(), (pf::Value::Dictionary{{"tabindex", 0}}));

    // The remembered account stays in the picker with its login forgotten.
    EXPECT_EQ(s->accountArray(), (Strings{std::string(kStock) + "-1001", kAdd}));
    // The same model object stays behind the key and is emptied in place. Code holding a pointer
    // to it sees the password and account number vanish, while the remember flag stays set.
    EXPECT_EQ(s->userModelForKey(std::string(kStock) + "-1001"), kept);
    EXPECT_FALSE(kept->loginstatus());
    EXPECT_EQ(kept->password(), std::nullopt);
    EXPECT_EQ(kept->account(), std::nullopt);
    EXPECT_TRUE(kept->remberAccount());

    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(s->currentAccount(), std::nullopt);
    EXPECT_EQ(s->usermodels(), nullptr);
    EXPECT_TRUE(s->tradePageStack().empty());
    // From the logout on, the timer drops the TLS connection if nobody logs in again within its
    // period.
    EXPECT_TRUE(s->isSSLStatusTimerRunning());
}

// Does the same clearing as the full logout, timer included, but leaves the user on the current
// tab. The account was not remembered, so only the add entry is left.
TEST_F(TradeSessionLogoutTest, LogoutWithoutGoingHomeSendsNothing) {
    logIn(kStock, "1001");
    session()->logoutALLAccountNoBackToHome();
    EXPECT_TRUE(recorder->messages.empty());
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(session()->accountArray(), Strings{kAdd});
    EXPECT_TRUE(session()->isSSLStatusTimerRunning());
}

TEST_F(TradeSessionLogoutTest, ClearingTheCurrentAccountLeavesTheOthersLoggedIn) {
    auto kept = logIn(kStock, "1001", true);
    logIn(kStock, "1002", false);
    logIn(kStock, "1002", false);  // twice in the logged-in list
    auto s = session();
    const std::string current = std::string(kStock) + "-1002";
    ASSERT_EQ(s->currentAccount(), current);

    // Must remove both entries of 1002 from the logged-in list. If one stayed, the session would
    // still count a login for an account that has gone.
    s->clearData(current);
    EXPECT_EQ(s->accountArray(), (Strings{std::string(kStock) + "-1001", kAdd}));
    EXPECT_EQ(s->loginedStockAccountArray(), Strings{std::string(kStock) + "-1001"});
    // No other account moves up by itself: 1001 is still logged in, yet the current account is
    // empty until one is chosen.
    EXPECT_EQ(s->currentAccount(), std::nullopt);
    EXPECT_TRUE(ZkTradeConfigration::loginstatus());

    // Chooses 1001 so that the remembered case can be cleared too. It loses its login but keeps
    // its picker entry, unlike 1002.
    s->changedAccount(std::string(kStock) + "-1001");
    s->setCurrentUserModel();
    s->clearData(s->currentAccount());
    EXPECT_EQ(s->accountArray(), (Strings{std::string(kStock) + "-1001", kAdd}));
    EXPECT_FALSE(kept->loginstatus());
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_TRUE(recorder->messages.empty());  // clearing alone navigates nowhere
}

// --- Work that waits for a login -----------------------------------------------------------------

class TradeSessionAfterLoginTest : public TradeSessionFixture {
protected:
    // Waits for the next login of the account of that type; the logins it was given.
    std::shared_ptr<std::vector<std::shared_ptr<ZkUserTradeInfoModels>>> await(
        int32_t type, const std::string& account) {
        // Shared between the test and the callback, because the callback can run long after this
        // function has returned.
        auto given = std::make_shared<std::vector<std::shared_ptr<ZkUserTradeInfoModels>>>();
        session()->afterNextLogin(type, account,
                                  [given](const auto& login) { given->push_back(login); });
        return given;
    }
    static void runPosted() {
        // Goes on until the loop has nothing more to run, so work posted by other posted work is
        // run as well.
        while (pf::RunLoop::main().runOnce()) {
        }
    }
};

// The work outlives every logout (an ended session logs all accounts out), waits for a login of
// its own account and trade type, through a login page or bound to a credit account, runs after
// that login has been stored, and runs once.
TEST_F(TradeSessionAfterLoginTest, RunsOnceAfterTheNextLoginOfItsAccount) {
    const int32_t stock = ZkTradeConfigration::kTradeTypeStock;
    logIn(kStock, "1001");
    // Account 1001 is logged in at this point, and that does not release the work; only a login
    // made after this call does.
    auto stored = await(stock, "1001");
    auto bound = await(stock, "1002");
    ZkTradeConfigration::tradeLogoutAllAccount();
    EXPECT_EQ(session()->workAwaitingLogin(), 2u) << "logouts drop nothing";

    // Each of these two logins matches half of what is waited for: margin 1001 has the right
    // number and the wrong type, securities 1003 the right type and the wrong number.
    logIn(kMargin, "1001");
    logIn(kStock, "1003");
    runPosted();
    EXPECT_TRUE(stored->empty()) << "another trade type or another account";
    auto next = logIn(kStock, "1001");
    EXPECT_TRUE(stored->empty()) << "not before the login has finished storing itself";
    runPosted();
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front(), next);
    // The work was taken off the list when it ran, so a further login of 1001 finds nothing. The
    // one still waiting is for 1002.
    logIn(kStock, "1001");
    runPosted();
    EXPECT_EQ(stored->size(), 1u) << "once";
    EXPECT_EQ(session()->workAwaitingLogin(), 1u);

    // The ordinary account bound to the current credit login.
    logIn(kMargin, "2001");
    // This model has only an account number, with no trade type or login state set. Binding it to
    // the credit login counts as a securities login of 1002, so the work receives this very model.
    auto ordinary = ZkUserTradeInfoModels::init();
    ordinary->setAccount(std::string("1002"));
    ZkTradeConfigration::bingCurrentTradeAccountModel(ordinary);
    runPosted();
    ASSERT_EQ(bound->size(), 1u);
    EXPECT_EQ(bound->front(), ordinary);
    EXPECT_EQ(session()->workAwaitingLogin(), 0u);

    // Nothing waits for no account.
    session()->afterNextLogin(stock, "", [](const auto&) { FAIL(); });
    EXPECT_EQ(session()->workAwaitingLogin(), 0u);
}

// --- Routing -------------------------------------------------------------------------------------

// The login pages are registered under their component names with a creator that notes what it
// was given.
class TestPopUpPage : public pf::Object, public ZkComponent {
public:
    ZkComponentsDic& componentsDic() override { return children_; }
    const std::string& componentID() const override { return id_; }
    void setComponentID(const std::string& componentID) override { id_ = componentID; }
    std::shared_ptr<pf::Object> parentComponent() const override { return parent_.lock(); }
    void setParentComponent(std::weak_ptr<pf::Object> parent) override { parent_ = parent; }

    // Made on first use, so it does not depend on the order in which globals are built. It
    // outlives a single test, which is why the routing fixture empties it in SetUp.
    static std::vector<std::pair<std::string, pf::Value>>& created() {
        static std::vector<std::pair<std::string, pf::Value>> list;
        return list;
    }
    static std::shared_ptr<pf::Object> make(const std::string& kind, const pf::Value& param) {
        created().push_back({kind, param});
        return std::make_shared<TestPopUpPage>();
    }

private:
    std::string id_;
    ZkComponentsDic children_;
    // Weak, so a page does not keep its parent alive.
    std::weak_ptr<pf::Object> parent_;
};

// Runs before main and ties a class name to a creator; the fixture then ties a component name to
// that class. The class names have to outlast the factory reset, since nothing registers them a
// second time.
const ZkComponentClassRegistrar kLoginRegistrar("ZkTestTradeLoginPage",
                                                "create:", [](const pf::Value& param) {
                                                    return TestPopUpPage::make("tradeloginpage",
                                                                               param);
                                                });
const ZkComponentClassRegistrar kActiveRegistrar("ZkTestActivePage",
                                                 "create:", [](const pf::Value& param) {
                                                     return TestPopUpPage::make("activepage",
                                                                                param);
                                                 });
const ZkComponentClassRegistrar kOtherLoginRegistrar("ZkTestUserLoginPage",
                                                     "create:", [](const pf::Value& param) {
                                                         return TestPopUpPage::make("userloginpage",
                                                                                    param);
                                                     });

class TradeSessionRoutingTest : public TradeSessionFixture {
protected:
    void SetUp() override {
        // Has to run first: it resets the factory and the settings, and would wipe the
        // registrations and the setting made below.
        TradeSessionFixture::SetUp();
        ZkComponentFactory::registerComponent_withClassName_selector(
            "tradeloginpage", "ZkTestTradeLoginPage", "create:");
        ZkComponentFactory::registerComponent_withClassName_selector("activepage",
                                                                     "ZkTestActivePage", "create:");
        ZkComponentFactory::registerComponent_withClassName_selector(
            "userloginpage", "ZkTestUserLoginPage", "create:");
        TestPopUpPage::created().clear();
        registrationNotOffered();
    }
    // The broker offers no phone registration: the trade pages open at once.
    static void registrationNotOffered() { setting("reg_support_show", "false"); }
    // Returns a shared message so that a test can keep it and see whether routing changed its
    // number.
    static std::shared_ptr<ZkMessage> message(uint32_t number,
                                              const pf::Value::Dictionary& params) {
        auto m = ZkMessage::create(number);
        m->params() = params;
        return m;
    }
    // Phone registration offered and not made.
    static void registrationDue() {
        setting("reg_support_show", "true");
        setting("reg_mode", "2");
    }
};

TEST_F(TradeSessionRoutingTest, LoginAgainBecomesAnOpenRequestBehindTheLoginPage) {
    const pf::Value target("stockentrustpage");
    auto m = message(5206, {{"targetpage", target}, {"tradeaccount", "普通交易-1001"}});

    // Rewrites the caller's message in place, from 5206 to 2003. The target page is remembered
    // under the new number as text, while the login page is given only the account, so the target
    // has to be fetched from the session after the login.
    ZkTradeConfigration::distributeTradeMessage(m);
    EXPECT_EQ(m->number, 2003u);
    EXPECT_TRUE(recorder->messages.empty());  // the login page opens it after the login
    auto s = session();
    EXPECT_EQ(s->tradePageType(), 2003u);
    EXPECT_EQ(s->tradePagesDict(), (pf::Value::Dictionary{{"2003", target}}));
    ASSERT_EQ(TestPopUpPage::created().size(), 1u);
    EXPECT_EQ(TestPopUpPage::created()[0].first, "tradeloginpage");
    EXPECT_EQ(TestPopUpPage::created()[0].second,
              pf::Value(pf::Value::Dictionary{{"tradeaccount", "普通交易-1001"}}));
}

TEST_F(TradeSessionRoutingTest, LoginAgainWhileTheRegistrationIsDueShowsTheActivationPage) {
    registrationDue();
    ZkTradeConfigration::distributeTradeMessage(message(5206, {{"targetpage", "x"}}));
    ASSERT_EQ(TestPopUpPage::created().size(), 1u);
    EXPECT_EQ(TestPopUpPage::created()[0].first, "activepage");
    // The target page is not handed over and this message names no account, so the page gets an
    // empty dictionary rather than an empty account.
    EXPECT_EQ(TestPopUpPage::created()[0].second, pf::Value(pf::Value::Dictionary{}));
}

// Registration is due while it is offered and not made: in the access-service mode ("reg_mode" 1)
// until a certificate is known, in any other mode (none included) until an 11-character number is.
TEST_F(TradeSessionRoutingTest, RegistrationIsDueUntilItsValueIsKnown) {
    struct Case {
        // A null in a row leaves that setting unset.
        const char* show;
        const char* mode;
        const char* telephone;
        const char* certificate;
        bool due;
    };
    // With no setting at all registration counts as offered, so the first row is due. "1380000000"
    // has 10 characters and stays due, while "13800000000" has 11 and settles it. In mode 1 a
    // telephone number does not help and the text "unknown" is no certificate; in mode 0 a
    // certificate does not help.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, true},
        {nullptr, nullptr, "13800000000", nullptr, false},
        {"false", nullptr, nullptr, nullptr, false},
        {"false", "2", nullptr, nullptr, false},
        {"true", "2", nullptr, nullptr, true},
        {"true", "2", "unknown", nullptr, true},
        {"true", "2", "1380000000", nullptr, true},
        {"true", "2", "13800000000", nullptr, false},
        {"true", "1", "13800000000", nullptr, true},
        {"true", "1", nullptr, "unknown", true},
        {"true", "1", nullptr, "cert", false},
        {"true", "0", "13800000000", nullptr, false},
        {"true", "0", nullptr, "cert", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.show ? c.show : "-") << " " << (c.mode ? c.mode : "-") << " "
                     << (c.telephone ? c.telephone : "-") << " "
                     << (c.certificate ? c.certificate : "-"));
        // Also removes the reg_support_show value written by SetUp, without which the rows that
        // leave it unset would test "false" instead.
        freshStart();
        if (c.show) setting("reg_support_show", c.show);
        if (c.mode) setting("reg_mode", c.mode);
        if (c.telephone) setting("user_telephone", c.telephone);
        if (c.certificate) setting("reg_certificate", c.certificate);
        EXPECT_EQ(session()->displayAvtiveUser(), c.due);
    }
}

TEST_F(TradeSessionRoutingTest, OpenRequestWhileLoggedInIsSentOnAndRemembered) {
    logIn(kStock, "1001");
    auto s = session();
    // Something remembered by an earlier routing is forgotten.
    ZkTradeConfigration::distributeTradeMessage(message(5206, {{"targetpage", "old"}}));
    TestPopUpPage::created().clear();

    auto m = message(5201, {{"targetpage", "stockentrustpage"}});
    ZkTradeConfigration::distributeTradeMessage(m);
    ZkTradeConfigration::distributeTradeMessage(message(5201, {{"targetpage", "tradehome"}}));
    ZkTradeConfigration::distributeTradeMessage(message(4000, {}));  // treated as 5201

    // All three requests go out as 2003, but only the first adds to the page stack: "tradehome" is
    // not remembered, and the last request names no page.
    EXPECT_EQ(numbersSent(), (std::vector<uint32_t>{2003, 2003, 2003}));
    EXPECT_EQ(recorder->messages[0]->params(),
              (pf::Value::Dictionary{{"targetpage", "stockentrustpage"}}));
    EXPECT_EQ(s->tradePageStack(), Strings{"stockentrustpage"});
    EXPECT_TRUE(s->tradePagesDict().empty());
    EXPECT_TRUE(TestPopUpPage::created().empty());
}

TEST_F(TradeSessionRoutingTest, OpenRequestTakesTheIdOfATargetPageObject) {
    logIn(kStock, "1001");
    auto page = std::make_shared<TestPopUpPage>();
    page->setComponentID("stockholdpage");
    // The target may be a page object instead of a name. It is cast to pf::Object, the form in
    // which a value holds it, and its component ID goes on the stack, so the ID must be set
    // beforehand.
    ZkTradeConfigration::distributeTradeMessage(
        message(5201, {{"targetpage", pf::Value(std::static_pointer_cast<pf::Object>(page))}}));
    EXPECT_EQ(session()->tradePageStack(), Strings{"stockholdpage"});
}

TEST_F(TradeSessionRoutingTest, OpenRequestWithoutALoginStartsTheLogin) {
    // A saved but not logged-in account is current only after a login; nobody is here.
    auto m = message(5201, {{"targetpage", "stockentrustpage"}});
    ZkTradeConfigration::distributeTradeMessage(m);
    // Unlike a 5206 request, this one keeps its number, so the page is remembered under "5201".
    EXPECT_EQ(m->number, 5201u);
    EXPECT_TRUE(recorder->messages.empty());
    EXPECT_EQ(session()->tradePageType(), 5201u);
    EXPECT_EQ(session()->tradePagesDict(),
              (pf::Value::Dictionary{{"5201", pf::Value("stockentrustpage")}}));
    ASSERT_EQ(TestPopUpPage::created().size(), 1u);
    // The account is taken from the session, not from the message. With nobody logged in it is
    // passed as empty text, not left out.
    EXPECT_EQ(TestPopUpPage::created()[0].second,
              pf::Value(pf::Value::Dictionary{{"tradeaccount", ""}}));
}

// Margin logs in last and is current, so the switch has to change both the account and the trade
// type. The stack is emptied because its page was opened for the account being left. The tab sent
// is 2, where a logout sends 0.
TEST_F(TradeSessionRoutingTest, SwitchingToALoggedInAccountOpensTheTradeTab) {
    logIn(kStock, "1001");
    logIn(kMargin, "2001");
    auto s = session();
    s->addTradePage(std::string("marginentrustpage"));

    ZkTradeConfigration::distributeTradeMessage(
        message(5205, {{"tradeaccount", std::string(kStock) + "-1001"}}));
    EXPECT_EQ(s->currentAccount(), std::string(kStock) + "-1001");
    EXPECT_EQ(s->currentTradeType(), 0);
    EXPECT_EQ(numbersSent(), std::vector<uint32_t>{2012});
    EXPECT_EQ(recorder->messages[0]->params().at("tabindex").asInteger(), 2);
    EXPECT_TRUE(s->tradePageStack().empty());

    // An account that is not logged in goes to the login.
    auto m = message(5205, {{"tradeaccount", "融资融券-9"}});
    ZkTradeConfigration::distributeTradeMessage(m);
    EXPECT_EQ(m->number, 2003u);
    ASSERT_EQ(TestPopUpPage::created().size(), 1u);
    EXPECT_EQ(TestPopUpPage::created()[0].second,
              pf::Value(pf::Value::Dictionary{{"tradeaccount", "融资融券-9"}}));
}

// A missing or empty loginPage means the trade login page. A registration that is due puts the
// activation page in its place, unless perfect_user_info is "false", which keeps the requested
// page.
TEST_F(TradeSessionRoutingTest, LoginPromptCreatesTheNamedPageWithTheCallersParameters) {
    struct Case {
        const char* what;
        pf::Value::Dictionary params;
        const char* perfectUserInfo;
        bool registrationDue;
        std::string expectedPage;
    };
    const Case cases[] = {
        {"named page", {{"loginPage", "userloginpage"}}, nullptr, false, "userloginpage"},
        {"no name", {{"tradeaccount", "x"}}, nullptr, false, "tradeloginpage"},
        {"empty name", {{"loginPage", ""}}, nullptr, false, "tradeloginpage"},
        {"activation due", {{"loginPage", "tradeloginpage"}}, nullptr, true, "activepage"},
        {"activation turned off",
         {{"loginPage", "tradeloginpage"}},
         "false",
         true,
         "tradeloginpage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the settings alone. A full freshStart would also reset the factory and lose the
        // component names registered in SetUp.
        ZkConfigration::resetForTesting();
        TestPopUpPage::created().clear();
        if (c.perfectUserInfo) setting("perfect_user_info", c.perfectUserInfo);
        if (c.registrationDue) {
            registrationDue();
        } else {
            registrationNotOffered();
        }

        ZkTradeConfigration::showLoginWithParams(c.params);
        ASSERT_EQ(TestPopUpPage::created().size(), 1u);
        EXPECT_EQ(TestPopUpPage::created()[0].first, c.expectedPage);
        // The parameters arrive unchanged, loginPage included, even when the activation page took
        // the place of the one it names.
        EXPECT_EQ(TestPopUpPage::created()[0].second, pf::Value(c.params));
    }
}

TEST_F(TradeSessionRoutingTest, NoMessageRoutesNothing) {
    // A null message is accepted and ignored: nothing is sent and no page is made.
    ZkTradeConfigration::distributeTradeMessage(nullptr);
    EXPECT_TRUE(recorder->messages.empty());
    EXPECT_TRUE(TestPopUpPage::created().empty());
}

}  // namespace
