// The registration panel against the simulator on loopback: the requests of each mode column by
// column, what a success writes and whom it tells, what a failure leaves alone, and a panel that
// goes away before its answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Reachability.h"
#include "service/ZkRegristerSupportFixture.h"

namespace {

using zkregtest::columnsOf;
using zkregtest::Options;

// Two different numbers, so that a column holding the recommender where the user's own number
// belongs, or the reverse, fails the comparison.
constexpr const char* kNumber = "13800138000";
constexpr const char* kRecommender = "13900139000";
// Already in the name=value form that columnsOf yields, so it can stand directly in a list of
// expected columns.
const std::string kVersion = std::string("vc_version=") + ZkConfigration::kClientVersion;

// Requests travel over real loopback while the panel's timers follow the manual clock, so the
// helpers wait for a count of recorded requests or for an alert. An ASSERT that fails in a helper
// returns from the helper alone: the failure is recorded and the calling test runs on.
class ZkRegristerSupportFlowTest : public zkregtest::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        // Source of the vc_imei=dev-1 column the tests expect. It has to be in place before a
        // panel sends its first request.
        pf::UserDefaults::standard().setObject(ZkNetworkController::kDefaultsDeviceId,
                                               pf::Value("dev-1"));
    }
    void TearDown() override {
        // The forced status is static and would outlive the test. A test that stops at an ASSERT
        // while the network is forced away still passes through here, so the next one starts with
        // the real status.
        pf::net::Reachability::setForcedStatusForTesting(std::nullopt);
        LoopbackFixture::TearDown();
    }
    // Types the number (and recommender) as the user does and closes the keyboard.
    void enterNumbers(const std::string& number, const std::string& recommender = "") {
        // Without a recommender its field is not even tapped. The keyboard is closed last, so the
        // content has settled by the time a caller taps a button.
        typeInto("telphoneField", number);
        if (!recommender.empty()) typeInto("recommendField", recommender);
        closeKeyboard();
    }
    // Every answer to the request for a code is told in an alert: it is waited for, not a while,
    // as on a loaded machine it comes late.
    void askForCode() {
        // Recorded requests pile up over all the cases of a test, so progress is measured from the
        // count before the tap: with 3 recorded already, the wait is for a 4th.
        const size_t before = requests().size();
        driver.tap(button("sendButton"));
        ASSERT_TRUE(waitForRequests(before + 1));
        settleAnswers();
        // The alert is left standing. The caller reads it or dismisses it, and must dismiss it
        // before tapping a control of the panel again.
        ASSERT_TRUE(pumpUntil([&] { return alertMessage().has_value(); }));
    }
    void logInWith(const std::string& code) {
        // The code is set rather than typed and the button is enabled by hand, so the tap goes
        // through however the panel reacts to a change of text.
        field("validateField")->setText(code);
        button("loginButton")->setEnabled(true);
        const size_t before = requests().size();
        driver.tap(button("loginButton"));
        // This proves that the request arrived, not that its answer was handled. A test that
        // depends on a successful outcome waits for the host's calls afterwards.
        ASSERT_TRUE(waitForRequests(before + 1));
        settleAnswers();
    }
};

// Each case makes a fresh panel, drives it to the press under test and compares the recorded
// request whole: sender and columns, with their order and with no column to spare.
TEST_F(ZkRegristerSupportFlowTest, EachModeSendsItsColumnsInOrder) {
    struct Case {
        const char* name;
        Options options;
        std::string recommender;
        // The request under test: "code", "login" or "activate".
        std::string press;
        int32_t subSystem;
        int32_t function;
        // Tells apart requests that share a service and function: the management code and the
        // management login both go to 101/51210, the first from sender 101, the second from 102.
        int32_t sender;
        std::vector<std::string> columns;  // "vc_pwd" stands for the code the number was sent
    };
    const std::string tel = std::string("vc_mobile_tel=") + kNumber;
    // No options give the same request as reg_mode 2, to 101/51210, while reg_mode 1 goes to
    // 104/210. With reg_support 1 the send button activates at once: l_action_in is 2, as in a
    // login, but there is no vc_pwd. A recommender adds vc_content to the access code request and
    // leaves the management one unchanged.
    const std::vector<Case> cases = {
        {"management code",
         {},
         "",
         "code",
         101,
         51210,
         101,
         {"l_action_in=1", tel, "vc_client_version=Ipd", kVersion, "vc_imei=dev-1"}},
        {"management code with a recommender: no content column",
         {{"reg_mode", "2"}},
         kRecommender,
         "code",
         101,
         51210,
         101,
         {"l_action_in=1", tel, "vc_client_version=Ipd", kVersion, "vc_imei=dev-1"}},
        {"access code with a recommender",
         {{"reg_mode", "1"}},
         kRecommender,
         "code",
         104,
         210,
         201,
         {"l_action_in=1", tel, std::string("vc_content=") + kRecommender, "vc_client_version=Ipd",
          kVersion, "vc_imei=dev-1"}},
        {"management login",
         {},
         "",
         "login",
         101,
         51210,
         102,
         {"l_action_in=2", "vc_pwd", tel, "vc_client_version=Ipd", kVersion, "vc_imei=dev-1"}},
        {"access login",
         {{"reg_mode", "1"}},
         "",
         "login",
         104,
         210,
         202,
         {"l_action_in=2", "vc_pwd", tel, "vc_client_version=Ipd", kVersion, "vc_imei=dev-1"}},
        {"management activation",
         {{"reg_support", "1"}},
         "",
         "activate",
         101,
         51210,
         104,
         {"l_action_in=2", tel, "vc_client_version=Ipd", kVersion, "vc_imei=dev-1"}},
        {"access activation",
         {{"reg_support", "1"}, {"reg_mode", "1"}},
         "",
         "activate",
         104,
         210,
         301,
         {"l_action_in=2", tel, "vc_client_version=Ipd", kVersion, "vc_imei=dev-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // makePanel writes the options it is given and clears none, so without this reset a
        // reg_mode of 1 would carry over into a following case that names no mode.
        ZkConfigration::resetForTesting();
        host = std::make_shared<zkregtest::TestHost>();
        makePanel(c.options);
        enterNumbers(kNumber, c.recommender);
        // A login needs a code request before it, whose alert must be gone before the login button
        // is tapped. The other two presses both use the send button, which the options turn into
        // either a code request or an activation.
        if (c.press == "login") {
            askForCode();
            dismissAlerts();
            logInWith(codeFor(kNumber));
        } else {
            const size_t before = requests().size();
            driver.tap(button("sendButton"));
            ASSERT_TRUE(waitForRequests(before + 1));
            settleAnswers();
        }
        // The request under test is the last one of its service.
        std::optional<sim::Request> found;
        // Runs to the end and keeps the last match. After a management login 101/51210 has been
        // recorded twice, for the code and then for the login, and the second is wanted. The last
        // request overall would not do, as a recommender report to 101/51209 may follow the code.
        for (const auto& r : requests())
            if (r.subSystemNo == c.subSystem && r.functionId == c.function) found = r;
        ASSERT_TRUE(found);
        EXPECT_EQ(found->senderId, c.sender);
        auto want = c.columns;
        // The code depends on the simulator's seed, so the table holds a bare vc_pwd and the real
        // value is filled in here, on a copy.
        for (auto& column : want)
            if (column == "vc_pwd") column = "vc_pwd=" + codeFor(kNumber);
        EXPECT_EQ(columnsOf(*found), want);
        dismissAlerts();
        // After a successful login or activation the host has already removed the panel; after a
        // code request it is still there. Left in the window, it would stand beside the next one
        // with controls of the same identifiers.
        if (panel->superview()) panel->removeFromSuperview();
    }
}

TEST_F(ZkRegristerSupportFlowTest, ACodeLoginStoresTheNumberSentAndTellsTheHost) {
    // Management mode: only mode 2 takes an 11-character number as registered.
    makePanel({{"reg_mode", "2"}});
    enterNumbers(kNumber);
    askForCode();
    EXPECT_EQ(alertMessage(),
              "已经发送登录申请，请等待包含通讯码的短信。如未收到短信，请再次发送登录申请。");
    EXPECT_EQ(alertTitle(), "登录提示");
    dismissAlerts();
    // Sending the code registers nothing yet: the number is stored by the login that follows.
    EXPECT_FALSE(setting("user_telephone"));

    // The number is changed while the answer is on its way: the one sent is stored.
    field("validateField")->setText(codeFor(kNumber));
    // Called directly instead of through a tap, so the field changes before any answer can be
    // pumped in.
    panel->loginButtonPressed();
    field("telphoneField")->setText("13700137000");
    ASSERT_TRUE(pumpUntil([&] { return !host->calls.empty(); }));
    EXPECT_EQ(host->calls, std::vector<std::string>{"login"});
    // The host reads the setting inside its callback, so this checks order as well as value: the
    // number is stored, and the exit flag set, before the host is told. Either coming later would
    // pass a check made after the login and fail here.
    EXPECT_EQ(host->telephoneWhenTold, kNumber);
    EXPECT_TRUE(host->exitWhenTold);
    EXPECT_EQ(setting("user_telephone"), kNumber);
    // A management login is complete without a certificate; the access login in the next test must
    // bring one.
    EXPECT_FALSE(setting("reg_certificate"));
    EXPECT_TRUE(ZkSysConfig::isRegActive());
    EXPECT_EQ(panel->superview(), nullptr);
}

TEST_F(ZkRegristerSupportFlowTest, AnAccessLoginAlsoStoresTheCertificate) {
    makePanel({{"reg_mode", "1"}});
    enterNumbers(kNumber);
    askForCode();
    dismissAlerts();
    logInWith(codeFor(kNumber));
    // The login's answer is waited for, not a while.
    ASSERT_TRUE(pumpUntil([&] { return !host->calls.empty(); }));
    EXPECT_EQ(host->calls, std::vector<std::string>{"login"});
    EXPECT_EQ(host->telephoneWhenTold, kNumber);
    // Read by the host during its callback, so the certificate has to be stored before the login
    // is announced.
    EXPECT_EQ(host->certificateWhenTold, certificateFor(kNumber));
    EXPECT_TRUE(ZkSysConfig::isRegActive());
}

TEST_F(ZkRegristerSupportFlowTest, ARefusedLoginWritesNothingAndSaysSo) {
    // Both services must refuse alike. One host serves both rounds, since a refusal adds no call
    // to it.
    for (const char* mode : {"1", "2"}) {
        SCOPED_TRACE(mode);
        ZkConfigration::resetForTesting();
        makePanel({{"reg_mode", mode}});
        enterNumbers(kNumber);
        askForCode();
        dismissAlerts();
        // Guarantees a wrong code: 000000 is sent unless that happens to be the right one for this
        // number, in which case 111111 is.
        logInWith("000000" == codeFor(kNumber) ? "111111" : "000000");
        EXPECT_EQ(alertMessage(), "登录失败，请重新发送短信获取通讯码");
        EXPECT_EQ(alertTitle(), "请输入通讯码");
        dismissAlerts();
        EXPECT_TRUE(host->calls.empty());
        EXPECT_FALSE(panel->isExit());
        EXPECT_FALSE(setting("user_telephone"));
        EXPECT_FALSE(setting("reg_certificate"));
        // The typed code stays.
        EXPECT_FALSE(field("validateField")->text().empty());
        // A refused login leaves the panel with its host, so the test takes it out before the next
        // round.
        panel->removeFromSuperview();
    }
}

TEST_F(ZkRegristerSupportFlowTest, EnvelopeErrorsShowTheirTextOnlyWhenThereIsOne) {
    struct Case {
        const char* name;
        std::string text;
        // nullopt means that no alert may appear at all, which is not the same as an alert with an
        // empty message.
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"with a text", "服务器忙", "服务器忙"},
        {"without one", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkConfigration::resetForTesting();
        // This replaces the recording handler from SetUp, so it must add the request to seen
        // itself or waitForRequests would never be met. The case is captured by value because the
        // handler stays registered after the loop has moved on.
        server->registry().on(101, 51210, [this, c](const sim::Request& r) {
            seen.add(r);
            return sim::Answer::envelopeError(-7, c.text);
        });
        makePanel();
        enterNumbers(kNumber);
        // No code is asked for first: the replaced handler answers -7 whatever is sent, so any six
        // digits will do.
        field("validateField")->setText("123456");
        button("loginButton")->setEnabled(true);
        const size_t before = requests().size();
        driver.tap(button("loginButton"));
        ASSERT_TRUE(waitForRequests(before + 1));
        settleAnswers();
        EXPECT_EQ(alertMessage(), c.shown);
        if (c.shown) {
            EXPECT_EQ(alertTitle(), "登录提示");
        }
        dismissAlerts();
        EXPECT_FALSE(setting("user_telephone"));
        EXPECT_TRUE(host->calls.empty());
        panel->removeFromSuperview();
    }
}

// An activation is used because it reaches the success path with a single press. The answer has a
// row but no error_no column, and a missing number must not be read as 0.
TEST_F(ZkRegristerSupportFlowTest, AnAnswerWithoutAnErrorNumberIsNoSuccess) {
    server->registry().on(101, 51210, [this](const sim::Request& r) {
        seen.add(r);
        auto table = std::make_shared<ZkBusinessTable>(101, 51210);
        table->addStringColumn("error_info");
        table->appendRow();
        return sim::Answer::withTable(table);
    });
    makePanel({{"reg_support", "1"}});
    enterNumbers(kNumber);
    driver.tap(button("sendButton"));
    ASSERT_TRUE(waitForRequests(1));
    settleAnswers();
    EXPECT_FALSE(setting("user_telephone"));
    EXPECT_TRUE(host->calls.empty());
}

// Error number 0 is not enough for the access service: without a certificate nothing may be
// stored, and neither the host nor the active flag may hear of a success.
TEST_F(ZkRegristerSupportFlowTest, AnAccessSuccessWithoutACertificateLeavesTheUserUnregistered) {
    server->registry().on(104, 210, [this](const sim::Request& r) {
        seen.add(r);
        return LoopbackFixture::reportAnswer(r);  // error_no 0 and nothing else
    });
    struct Case {
        const char* name;
        Options options;
        bool login;  // the code login (202), or else the activation (301)
    };
    const std::vector<Case> cases = {
        {"activation", {{"reg_mode", "1"}, {"reg_support", "1"}}, false},
        {"login", {{"reg_mode", "1"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkConfigration::resetForTesting();
        const size_t before = requests().size();
        makePanel(c.options);
        enterNumbers(kNumber);
        // The activation layout has no code to enter, so its one request comes from the send
        // button. In the login case the code's value is irrelevant, as the handler accepts
        // anything.
        if (c.login) {
            field("validateField")->setText("123456");
            button("loginButton")->setEnabled(true);
            driver.tap(button("loginButton"));
        } else {
            driver.tap(button("sendButton"));
        }
        ASSERT_TRUE(waitForRequests(before + 1));
        settleAnswers();
        // Said plainly, in the panel's own alert.
        EXPECT_EQ(alertMessage(), "服务器未返回证书，登录未成功，请稍后重试");
        EXPECT_EQ(alertTitle(), "登录提示");
        EXPECT_EQ(pf::alertButtons(driver), std::vector<std::string>{"确认"});
        dismissAlerts();
        EXPECT_FALSE(setting("user_telephone"));
        EXPECT_FALSE(setting("reg_certificate"));
        EXPECT_TRUE(host->calls.empty());
        EXPECT_FALSE(panel->isExit());
        EXPECT_FALSE(ZkSysConfig::isRegActive());
        panel->removeFromSuperview();
    }
}

// The length of the recommender is not checked by the panel, unlike the user's own number, which
// must have 11 characters. Its five digits travel unchanged, in vc_content with an access code
// request and in vc_sales_mobile with the separate report.
TEST_F(ZkRegristerSupportFlowTest, AShortRecommenderIsSentForTheServerToJudge) {
    constexpr const char* kShort = "13900";
    struct Case {
        const char* name;
        Options options;
        // The request that carries the recommender: service, function, column.
        int32_t subSystem;
        int32_t function;
        std::string column;
    };
    const std::vector<Case> cases = {
        {"access code", {{"reg_mode", "1"}}, 104, 210, std::string("vc_content=") + kShort},
        {"management code, then the report",
         {},
         101,
         51209,
         std::string("vc_sales_mobile=") + kShort},
        {"access activation, then the report",
         {{"reg_mode", "1"}, {"reg_support", "1"}},
         101,
         51209,
         std::string("vc_sales_mobile=") + kShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkConfigration::resetForTesting();
        host = std::make_shared<zkregtest::TestHost>();
        makePanel(c.options);
        enterNumbers(kNumber, kShort);
        driver.tap(button("sendButton"));
        ASSERT_TRUE(pumpUntil([&] {
            for (const auto& r : requests())
                if (r.subSystemNo == c.subSystem && r.functionId == c.function) return true;
            return false;
        }));
        std::optional<sim::Request> found;
        for (const auto& r : requests())
            if (r.subSystemNo == c.subSystem && r.functionId == c.function) found = r;
        ASSERT_TRUE(found);
        auto columns = columnsOf(*found);
        EXPECT_NE(std::find(columns.begin(), columns.end(), c.column), columns.end());
        settleAnswers();
        // Any other alert is acceptable here, and so is none; what must not come is the panel's
        // own demand for a recommender's number.
        EXPECT_NE(alertMessage(), "请输入推荐人手机号");
        dismissAlerts();
        if (panel->superview()) panel->removeFromSuperview();
    }
}

TEST_F(ZkRegristerSupportFlowTest, OnlyTheManagementServiceGetsTheRecommenderReportAfterACode) {
    struct Case {
        const char* mode;
        bool report;
    };
    for (const Case& c : {Case{"2", true}, Case{"1", false}}) {
        SCOPED_TRACE(c.mode);
        ZkConfigration::resetForTesting();
        const size_t before = requests().size();
        makePanel({{"reg_mode", c.mode}});
        enterNumbers(kNumber, kRecommender);
        askForCode();
        // The report goes out before the notice is shown.
        EXPECT_EQ(alertTitle(), "登录提示");
        dismissAlerts();
        // Gives a report that should not exist time to arrive, so that the exact count below means
        // something in access mode.
        settle();
        auto all = requests();
        // Mode 2 adds two requests, the code and the report; mode 1 adds one, having carried the
        // recommender inside the code request.
        ASSERT_EQ(all.size(), before + (c.report ? 2 : 1));
        if (!c.report) continue;
        EXPECT_EQ(all.back().functionId, 51209);
        EXPECT_EQ(all.back().senderId, 103);
        EXPECT_EQ(
            columnsOf(all.back()),
            (std::vector<std::string>{"vc_imei=dev-1", std::string("vc_mobile_tel=") + kNumber,
                                      std::string("vc_sales_mobile=") + kRecommender}));
        panel->removeFromSuperview();
    }
}

// The handler records the request and then stays silent, so the notice can come from the panel's
// side alone.
TEST_F(ZkRegristerSupportFlowTest, ARequestWithoutAnAnswerEndsInTheTimeOutNotice) {
    server->registry().on(101, 51210, [this](const sim::Request& r) {
        seen.add(r);
        return sim::Answer::none();
    });
    makePanel();
    enterNumbers(kNumber);
    field("validateField")->setText("123456");
    button("loginButton")->setEnabled(true);
    driver.tap(button("loginButton"));
    // The request must have reached the simulator before the clock is moved, so that the time runs
    // out on a request really sent.
    ASSERT_TRUE(waitForRequests(1));
    advanceAnswered(driver, 13);
    ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "无法连接到服务器，请检查网络是否畅通");
    EXPECT_EQ(alertTitle(), "登录提示");
    EXPECT_FALSE(setting("user_telephone"));
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(ZkRegristerSupportFlowTest, AnAccessActivationStoresTellsAndReports) {
    struct Case {
        const char* name;
        std::string recommender;
        // The activation counts as one and the recommender report as a second.
        size_t requests;
    };
    for (const auto& c : {Case{"alone", "", 1}, Case{"with a recommender", kRecommender, 2}}) {
        SCOPED_TRACE(c.name);
        ZkConfigration::resetForTesting();
        // The wait below ends as soon as the host has a call, so a host kept from the first case
        // would end it at once.
        host = std::make_shared<zkregtest::TestHost>();
        const size_t before = requests().size();
        makePanel({{"reg_mode", "1"}, {"reg_support", "1"}});
        enterNumbers(kNumber, c.recommender);
        driver.tap(button("sendButton"));
        ASSERT_TRUE(pumpUntil([&] { return !host->calls.empty(); }));
        EXPECT_EQ(host->calls, std::vector<std::string>{"login"});
        EXPECT_EQ(host->telephoneWhenTold, kNumber);
        EXPECT_EQ(host->certificateWhenTold, certificateFor(kNumber));
        // The host is told, and removes the panel, without regard to the report, which may still
        // be on its way. The report has to go out even though the panel has left the window.
        ASSERT_TRUE(waitForRequests(before + c.requests));
        settle();
        auto all = requests();
        EXPECT_EQ(all.size(), before + c.requests);
        if (c.requests == 2) {
            EXPECT_EQ(all.back().functionId, 51209);
        }
    }
}

TEST_F(ZkRegristerSupportFlowTest, APanelRemovedBeforeItsAnswerHearsNothing) {
    makePanel({{"reg_mode", "1"}, {"reg_support", "1"}, {"reg_protect_time", "60"}});
    enterNumbers(kNumber);
    // Pressed and removed with no turn of the event loop between, so the answer cannot slip in
    // while the panel is still hosted.
    panel->sendActiveButtonPressed();
    panel->removeFromSuperview();
    // Removal does not call the request back: it still reaches the simulator and is answered, and
    // it is the panel that must ignore the answer.
    ASSERT_TRUE(waitForRequests(1));
    settleAnswers();
    EXPECT_TRUE(host->calls.empty());
    EXPECT_FALSE(setting("user_telephone"));
    EXPECT_FALSE(setting("reg_certificate"));
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
    // Gone from its host, the panel is released once the test lets it go.
    std::weak_ptr<ZkRegristerSupportWidgets> watch = panel;
    panel.reset();
    // Proves that no timer, pending request or view still holds a shared reference, as any one of
    // them would keep the panel alive.
    EXPECT_TRUE(watch.expired());
}

// The network goes away and the user presses before the change has been told: the manager
// answers inside the send, with no event id, and nothing goes out.
TEST_F(ZkRegristerSupportFlowTest, AnAnswerGivenInsideTheSendIsShownAndLeavesNothingPending) {
    using R = pf::net::Reachability;
    struct Case {
        const char* name;
        Options options;
        std::string press;  // "code", "login" or "activate"
    };
    const std::vector<Case> cases = {
        {"management code", {{"reg_protect_time", "60"}}, "code"},
        {"access code", {{"reg_mode", "1"}, {"reg_protect_time", "60"}}, "code"},
        {"management login", {}, "login"},
        {"access activation", {{"reg_mode", "1"}, {"reg_support", "1"}}, "activate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkConfigration::resetForTesting();
        makePanel(c.options);
        enterNumbers(kNumber);
        // A code from before is typed: a request that never left does not take it away.
        if (c.press != "activate") {
            field("validateField")->setText("123456");
            button("loginButton")->setEnabled(true);
        }
        // The activation layout has no confirm button.
        auto login = c.press == "activate" ? nullptr : button("loginButton");
        // Noted before the press, to be compared afterwards. The null check covers the activation
        // case, where login is null.
        const bool loginEnabled = login && login->isEnabled();

        // The panel's methods are called right after this, not through taps, because a turn of the
        // event loop could deliver the change of status first and the send would then take another
        // path.
        R::setForcedStatusForTesting(R::NotReachable);
        if (c.press == "code") panel->sendButtonPressed();
        if (c.press == "login") panel->loginButtonPressed();
        if (c.press == "activate") panel->sendActiveButtonPressed();
        EXPECT_EQ(panel->pendingRequestCount(), 0u);
        EXPECT_EQ(alertMessage(), "手机网络不可用");
        EXPECT_EQ(alertTitle(), "登录提示");
        dismissAlerts();

        // No countdown: the buttons stay as they were, usable.
        EXPECT_EQ(panel->getTimer(), nullptr);
        // Time passes so that a countdown started by mistake would tick and show itself in the
        // send button's state or title.
        driver.advance(2);
        EXPECT_TRUE(button("sendButton")->isEnabled());
        EXPECT_EQ(button("sendButton")->currentTitle(),
                  c.press == "activate" ? "登录" : "获取通讯码");
        if (login) {
            EXPECT_EQ(login->isEnabled(), loginEnabled);
        }
        // Needs no count from before: none of the cases lets a request out, so the record stays
        // empty through the whole loop.
        EXPECT_TRUE(requests().empty());
        EXPECT_TRUE(host->calls.empty());
        EXPECT_FALSE(setting("user_telephone"));
        panel->removeFromSuperview();

        // The network comes back for the next case.
        R::setForcedStatusForTesting(std::nullopt);
        // The controller must first notice the loss. Otherwise the last wait could be met by the
        // old connection still marked as up, before the new one is ready.
        ASSERT_TRUE(pumpUntil([] { return !ZkNetworkController::isNetWorkAvailable(); }));
        settle();
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        ASSERT_TRUE(pumpUntil([] { return ZkNetworkController::isNetWorkAvailable(); }));
    }
}

// Ten digits, one too few. The code is filled in and the button enabled, so the number is the one
// thing left to stop the login.
TEST_F(ZkRegristerSupportFlowTest, AShortNumberSendsNothing) {
    makePanel();
    enterNumbers("1380013800");
    field("validateField")->setText("123456");
    button("loginButton")->setEnabled(true);
    driver.tap(button("loginButton"));
    EXPECT_EQ(alertMessage(), "请先输入11位手机号，再登录");
    // An alert alone does not show that nothing was sent; a stray request gets time to arrive
    // before the record is checked.
    settle();
    EXPECT_TRUE(requests().empty());
}

}  // namespace
