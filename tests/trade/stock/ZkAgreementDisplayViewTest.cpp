/*
 * Tests the agreement panel and the signing request, from configured text to the counter's record.
 * One fixture writes agreement texts into the configuration, shows the panel in the root
 * controller's modal layer, and reads its frames, its web text or the calls its buttons made on a
 * recording owner. The other logs a customer in through the form, sends a signing request and
 * judges the answering event, so that the verdict can be compared with the simulator's state.
 * Configuration has to be written before the panel is shown, and login has to finish before the
 * stock account can be read.
 */
#include "trade/stock/ZkAgreementDisplayView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "frame/ZkViewController.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/WebView.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"
#include "support/Pump.h"
#include "trade/session/TradeLoginFixture.h"
#include "trade/stock/ZkAgreementSigning.h"

namespace {

// An owner that records which button it was told about, and with which panel.
class RecordingOwner : public pf::Object, public ZkAgreementDisplayViewDelegate {
public:
    void onButtonConfirm(ZkAgreementDisplayView& view) override {
        calls.push_back("confirm " + std::to_string(view.tag()));
    }
    void onButtonCancel(ZkAgreementDisplayView& view) override {
        calls.push_back("cancel " + std::to_string(view.tag()));
    }
    std::vector<std::string> calls;
};

// The panel in the root controller's modal layer, in a window the UI driver works, with the
// agreement texts each test configures.
class AgreementDisplayViewTest : public zktradelogintest::TradeLoginFixture {
protected:
    // The panel and any alerts are taken down while the base fixture is still up, so a test that
    // stops at a failed assertion leaves neither of them behind for the next one.
    void TearDown() override {
        ZkAgreementDisplayView::dismissAgreement();
        pf::AlertView::discardAllForTesting();
        TradeLoginFixture::TearDown();
    }
    static void configure(const char* key, const std::string& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(value));
    }
    // Returns null when no panel was put up, as with a forbidden signing, so callers check the
    // result before using it. Layout and the idle run come first so that frames are set and the
    // buttons can be tapped on return.
    std::shared_ptr<ZkAgreementDisplayView> show(int tag, int32_t codeType) {
        auto panel = ZkAgreementDisplayView::displayAgreementWithTag(tag, codeType, owner);
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return panel;
    }
    // The text the web view shows once its load has finished.
    std::string shownText(const ZkAgreementDisplayView& panel) {
        // The result of the wait is not checked: if the load is still running at the limit, the
        // text read is whatever the view holds then, and the caller's comparison fails.
        pumpUntil([&] { return !panel.webView()->isLoading(); }, 2);
        return panel.webView()->text();
    }
    std::vector<std::shared_ptr<pf::View>> modalSubviews() { return root->modelView()->subviews(); }

    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
};

TEST_F(AgreementDisplayViewTest, TheFourSubviewsAreLaidOutForTheFrameAndAgainOnResize) {
    struct Case {
        pf::Rect frame;
        pf::Rect web;
        pf::Rect confirm;
        pf::Rect cancel;
    };
    // Worked for the first row, 840 by 660: the web view starts below the 49-point bar and leaves
    // 50 points at the foot, so its height is 660 - 49 - 50 = 561. The buttons start 45 points
    // above the bottom, at 615. Each is centred in its half of the width: (420 - 200) / 2 = 110
    // for one and 420 + 110 = 530 for the other. The panel's own origin, 92 and 44, does not enter
    // into it.
    const Case cases[] = {
        {{92, 44, 840, 660}, {0, 49, 840, 561}, {110, 615, 200, 40}, {530, 615, 200, 40}},
        {{0, 0, 600, 400}, {0, 49, 600, 301}, {50, 355, 200, 40}, {350, 355, 200, 40}},
    };
    auto panel = ZkAgreementDisplayView::initWithFrame(cases[0].frame);
    for (const auto& c : cases) {
        // The same panel goes through both rows, so the second pass proves that a new frame lays
        // the subviews out again. In the first pass the frame is the one it was made with.
        panel->setFrame(c.frame);
        EXPECT_EQ(panel->naviBar()->frame(), (pf::Rect{0, 0, c.frame.width(), 49}));
        EXPECT_EQ(panel->webView()->frame(), c.web);
        EXPECT_EQ(panel->confirmButton()->frame(), c.confirm);
        EXPECT_EQ(panel->cancelButton()->frame(), c.cancel);
    }
    ASSERT_FALSE(panel->naviBar()->items().empty());
    EXPECT_EQ(panel->naviBar()->items().back()->title(), ZkAgreementDisplayView::kTitle);
    EXPECT_EQ(panel->confirmButton()->titleForState(pf::ControlStateNormal), "确认");
    EXPECT_EQ(panel->cancelButton()->titleForState(pf::ControlStateNormal), "取消");
}

TEST_F(AgreementDisplayViewTest, LineBreaksOfEitherFormBecomeParagraphsAndReturnsStay) {
    // The input holds a real line feed after the first character and the two characters backslash
    // and n after the second. Both become an opening paragraph tag, while the carriage return
    // passes through unchanged.
    const std::string html = ZkAgreementDisplayView::htmlOfContent("一\n二\\n三\r四");
    EXPECT_EQ(html,
              "<html><head><style>body{margin:20px;color:#000000;font-family:Helvetica;"
              "font-size:14px;line-height:30px;}</style></head><body>一<p>二<p>三\r四</body>"
              "</html>");
    // A lone backslash or n is left alone.
    EXPECT_NE(ZkAgreementDisplayView::htmlOfContent("a\\b n").find("<body>a\\b n</body>"),
              std::string::npos);
}

TEST_F(AgreementDisplayViewTest, TheBoardAndTheMarketChooseTheAgreementShown) {
    // The four texts differ from one another, so finding one in the web view proves which key was
    // read.
    configure("special_block_sh_s", "沪市风险警示板协议");
    configure("special_block_sz_s", "深市风险警示板协议");
    configure("special_block_sh_z", "沪市退市整理板协议");
    configure("special_block_sz_z", "深市退市整理板协议");
    struct Case {
        int tag;
        int32_t codeType;
        const char* text;
    };
    // Tag 103 reads the keys ending in _s, tags 101 and 102 those ending in _z. The code types
    // 0x1101 and 0x11FF give the sh text, so the low byte does not matter there; 0x1201, 0x1206
    // and even 0x0000 give the sz text, which is thus also what an unknown market falls back to.
    const Case cases[] = {
        {103, 0x1101, "沪市风险警示板协议"}, {103, 0x1206, "深市风险警示板协议"},
        {101, 0x1101, "沪市退市整理板协议"}, {101, 0x1201, "深市退市整理板协议"},
        {102, 0x11FF, "沪市退市整理板协议"}, {101, 0x0000, "深市退市整理板协议"},
    };
    for (const auto& c : cases) {
        auto panel = show(c.tag, c.codeType);
        ASSERT_TRUE(panel) << c.text;
        EXPECT_EQ(panel->tag(), c.tag);
        EXPECT_EQ(panel->frame(), ZkAgreementDisplayView::kPanelFrame);
        EXPECT_EQ(panel->layer().borderWidth, 1);
        EXPECT_EQ(panel->superview(), root->modelView());
        EXPECT_EQ(root->modelView()->superview(), root->view()) << "the modal layer is up";
        EXPECT_NE(shownText(*panel).find(c.text), std::string::npos) << c.text;
        // Dismissing must empty the modal layer and also detach the layer from the root view. The
        // next row depends on this, as it checks that showing a panel puts the layer up again.
        ZkAgreementDisplayView::dismissAgreement();
        EXPECT_TRUE(modalSubviews().empty());
        EXPECT_FALSE(root->modelView()->superview());
    }
}

TEST_F(AgreementDisplayViewTest, AnUnconfiguredAgreementShowsTheFixedText) {
    configure("special_block_sz_s", "");
    auto panel = show(103, 0x1206);
    ASSERT_TRUE(panel);
    EXPECT_NE(shownText(*panel).find("签署协议请点“确认”，不签署请点“取消”"), std::string::npos);
}

TEST_F(AgreementDisplayViewTest, OnlyAValueBeginningWithHttpIsLoadedAsAnAddress) {
    struct Case {
        const char* value;
        bool address;
    };
    // The test for an address is exact: capitals are not folded and a leading blank is not
    // trimmed, so the last two rows are shown as plain agreement text.
    const Case cases[] = {
        {"http://127.0.0.1:9/agreement.html", true},
        {"https://127.0.0.1:9/agreement.html", true},
        {"HTTP://127.0.0.1:9/agreement.html", false},
        {" http://127.0.0.1:9/agreement.html", false},
    };
    for (const auto& c : cases) {
        configure("special_block_sh_z", c.value);
        auto panel = show(101, 0x1101);
        ASSERT_TRUE(panel);
        // An address is asked for, never shown as the agreement's text.
        const bool shownAsText =
            shownText(*panel).find("127.0.0.1:9/agreement.html") != std::string::npos;
        // The searched part leaves out the scheme, so one search serves all four rows. It is found
        // only when the value itself was put into the page as text.
        EXPECT_EQ(shownAsText, !c.address) << c.value;
        ZkAgreementDisplayView::dismissAgreement();
    }
}

// Records the addresses the web view is asked to load.
class LoadRecorder : public pf::WebViewDelegate {
public:
    bool webView_shouldStartLoadWithRequest_navigationType(pf::WebView&, const std::string& url,
                                                           pf::WebViewNavigationType) override {
        // The address is noted before the load is declined, so the test sees what was asked for
        // without needing a server to answer.
        urls.push_back(url);
        return false;
    }
    std::vector<std::string> urls;
};

TEST_F(AgreementDisplayViewTest, AnAddressIsRequestedAsItIs) {
    auto panel = ZkAgreementDisplayView::initWithFrame(ZkAgreementDisplayView::kPanelFrame);
    auto recorder = std::make_shared<LoadRecorder>();
    // The recorder has to be in place before loadUrl, or the request could pass unrecorded.
    panel->webView()->setDelegate(recorder);
    panel->loadUrl("https://127.0.0.1:9/agreement.html?board=z");
    pumpUntil([&] { return !recorder->urls.empty(); }, 1);
    // The query part must survive too, and the exact comparison also rules out a second request.
    EXPECT_EQ(recorder->urls,
              (std::vector<std::string>{"https://127.0.0.1:9/agreement.html?board=z"}));
}

TEST_F(AgreementDisplayViewTest, AForbiddenSigningShowsItsAlertAndNoPanel) {
    configure("trade_forbidden_sign", "请到营业部柜台签署风险协议");
    // A forbidden signing is decided before any panel is made: show gives null and the modal layer
    // stays empty. The alert is waited for separately, as it need not be up when show returns.
    EXPECT_FALSE(show(101, 0x1101));
    EXPECT_TRUE(modalSubviews().empty());
    ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
    auto alert = pf::AlertView::visibleAlert();
    EXPECT_EQ(alert->title(), "协议签署提示");
    EXPECT_EQ(alert->message(), "请到营业部柜台签署风险协议");
    EXPECT_EQ(pf::alertButtons(*driver), (std::vector<std::string>{"确认"}));
    // An empty value forbids nothing.
    pf::pressAlertButton(*driver, 0);
    configure("trade_forbidden_sign", "");
    EXPECT_TRUE(show(101, 0x1101));
}

TEST_F(AgreementDisplayViewTest, TheButtonsTellTheOwnerAndNeverCloseThePanel) {
    auto panel = show(103, 0x1101);
    ASSERT_TRUE(panel);
    // Cancel is tapped before confirm, so the recorded order shows that each button reaches its
    // own callback. The second tap also relies on the first having left the panel open.
    driver->tap(panel->cancelButton());
    driver->tap(panel->confirmButton());
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"cancel 103", "confirm 103"}));
    EXPECT_EQ(panel->superview(), root->modelView()) << "the owner closes it";
    // Without an owner the buttons do nothing.
    owner.reset();
    driver->tap(panel->confirmButton());
    EXPECT_EQ(panel->superview(), root->modelView());
}

// ---- Signing against the simulator's stock counter

class Answers : public pf::Object, public ZkNetworkListener {
public:
    // Keeps the events in the order they arrive. The sign helper waits for this list to fill and
    // judges the first entry.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        events.push_back(event);
        return true;
    }
    std::vector<std::shared_ptr<ZkNetEvent>> events;
};

class AgreementSigningTest : public zktradelogintest::TradeLoginFixture {
protected:
    static constexpr const char* kAccount = "310002001";

    void SetUp() override {
        TradeLoginFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp
        // has to be looked for here before the login goes on.
        if (HasFatalFailure()) return;
        // The second customer has signed no board agreement yet.
        const std::string key =
            std::string(ZkTradeConfigration::kTradeTypeNameStock) + "-" + kAccount;
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto login = shownLoginPage();
        ASSERT_TRUE(login);
        fillForm(*login, kAccount, zktradelogintest::kPassword);
        pressConfirm();
        // The account key alone is not enough: the stock accounts arrive with a later answer, and
        // the lookup below needs them. The wait therefore also asks for the model and its finished
        // account request.
        ASSERT_TRUE(pumpUntil([&] {
            auto model = session()->usermodels();
            return session()->currentAccount() == key && model && model->allStockAccountReq();
        }));
        settle();
        account = session()->usermodels()->stockAccountWithExchangeType(std::string("1"));
        // GoogleTest skips the test body after a fatal failure in SetUp, which is why the tests
        // may dereference this optional without a check.
        ASSERT_TRUE(account && !account->empty());
    }
    // The verdict on the answer to the board's signing.
    ZkAgreementSigning::Verdict sign(int tag, const std::string& stockAccount) {
        auto listener = std::make_shared<Answers>();
        auto event = ZkAgreementSigning::requestWithTag(tag, "1", stockAccount);
        // The sender id tells the two boards' answers apart: 1012 for tag 103 and 1011 for the
        // other.
        EXPECT_EQ(event->getSenderId(), tag == 103 ? 1012 : 1011);
        EXPECT_TRUE(ZkNetworkController::sendRequest_Delegate(event, listener));
        // An answer the counter keeps back ends at the time-out.
        const auto told = [&] { return !listener->events.empty(); };
        // The time-out is divided by 1000 to get seconds, and one second is added so that the
        // driver's clock passes it. An answer that comes earlier ends the wait at once.
        advanceUntil(*driver, told, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        pumpUntil(told);
        // This text stands for a listener that was not called at all. It keeps that case apart
        // from a time-out event, which does arrive and is judged like any other.
        if (listener->events.empty()) return {false, "<no answer>"};
        return ZkAgreementSigning::judge(*listener->events.front());
    }
    bool simSigned(const char* agreement) {
        // The counters' state is shared with the simulator's handlers, so the lock is held until
        // the count has been taken.
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().byFundAccount(kAccount).first->agreements.count(
                   agreement) != 0;
    }
    // The stock counter's answer to a function replaced by this one.
    void answerWith(int32_t functionId, std::vector<std::pair<const char*, const char*>> cells) {
        // The cells are captured by value because the handler runs later, when the request
        // arrives, after this call has returned. An empty list gives an answer without a table;
        // otherwise the columns are added first, then one row, and then its values.
        server->registry().on(103, functionId, [cells](const sim::Request& r) {
            if (cells.empty()) return sim::Answer::ok();
            auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
            for (const auto& cell : cells) table->addStringColumn(cell.first);
            table->appendRow();
            for (const auto& cell : cells) table->setStringValue_String(cell.first, cell.second);
            sim::Answer a = sim::Answer::withTable(table);
            a.reserved["vtk"] = r.token;
            return a;
        });
    }

    std::optional<std::string> account;
};

TEST_F(AgreementSigningTest, ASignedAnswerSignsTheBoardAtTheCounter) {
    EXPECT_FALSE(simSigned("delist"));
    // The boards are signed one after the other so that the check between them can show that
    // signing for delisting leaves the risk agreement unsigned.
    auto delisting = sign(101, *account);
    EXPECT_TRUE(delisting.isSigned) << delisting.message;
    EXPECT_TRUE(simSigned("delist"));
    EXPECT_FALSE(simSigned("risk"));
    auto risk = sign(103, *account);
    EXPECT_TRUE(risk.isSigned) << risk.message;
    EXPECT_TRUE(simSigned("risk"));
}

TEST_F(AgreementSigningTest, ARefusedSigningIsNotSignedAndSaysWhy) {
    // This stock account does not belong to the logged-in customer, so the refusal comes from the
    // simulator's counter, and its wording must reach the verdict unchanged.
    auto verdict = sign(101, "A999999999");
    EXPECT_FALSE(verdict.isSigned);
    EXPECT_EQ(verdict.message, "股东账号不属于当前客户");
    EXPECT_FALSE(simSigned("delist"));
}

TEST_F(AgreementSigningTest, OnlyAnAnsweredRowWithoutARefusalSigns) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> cells;
        bool isSigned;
        const char* message;
    };
    // A row signs when none of its codes reports a refusal; an empty or absent code counts as
    // none. A zero error_no does not outweigh a non-zero error_code, so 0 with 3 is refused. A
    // refusal carries the row's own text, or the fixed failure text when that is empty, as with
    // code 7. A signed verdict has an empty message even if the row says success.
    const Case cases[] = {
        // No body at all, as a lost or empty answer reads.
        {{}, false, ZkAgreementSigning::kFailedText},
        // A row whose error_code is empty reports no refusal.
        {{{"error_code", ""}, {"error_result", ""}}, true, ""},
        {{{"error_result", "成功"}}, true, ""},
        {{{"error_code", "-51"}, {"error_result", "账户状态不正常"}}, false, "账户状态不正常"},
        {{{"error_code", "7"}, {"error_result", ""}}, false, ZkAgreementSigning::kFailedText},
        {{{"error_no", "0"}, {"error_code", "3"}, {"error_result", "未开通"}}, false, "未开通"},
        {{{"error_no", "-1"}, {"error_info", "系统忙"}}, false, "系统忙"},
        {{{"error_code", "0"}, {"error_result", "成功"}}, true, ""},
        {{{"error_no", "0"}, {"error_info", ""}}, true, ""},
    };
    for (const auto& c : cases) {
        // Function 264 is the one that tag 103 sends. Registering it again in each pass replaces
        // the answer of the row before.
        answerWith(264, c.cells);
        auto verdict = sign(103, *account);
        EXPECT_EQ(verdict.isSigned, c.isSigned) << c.message;
        EXPECT_EQ(verdict.message, c.message);
    }
}

TEST_F(AgreementSigningTest, ATimedOutSigningIsNotSigned) {
    // Function 262 is the one that tag 101 sends. With its answer dropped, the sign helper runs
    // the clock past the time-out.
    server->faults().set(103, 262, sim::Fault::drop());
    auto verdict = sign(101, *account);
    EXPECT_FALSE(verdict.isSigned);
    EXPECT_FALSE(verdict.message.empty());
    // Shows that the listener was told of the time-out, rather than the helper having given up
    // without an event.
    EXPECT_NE(verdict.message, "<no answer>");
}

}  // namespace
