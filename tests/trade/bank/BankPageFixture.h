// The bank pages on their own: laid out in a 744 x 603 detail area of a window worked by the UI
// driver, their requests sent by the network controller over TLS to the simulator's counters on
// loopback, after a real login of the demo account.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "config/ZkConfigration.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "sim/fixture/Customers.h"
#include "sim/handlers/counter.h"
#include "support/NetRecorder.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/packets/ZkMarginLoginOrderPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace zkbanktest {

inline constexpr const char* kPassword = sim::kDefaultDemoPassword;
inline constexpr const char* kBankPassword = sim::kDemoBankPassword;

using Rows = std::vector<std::vector<std::pair<std::string, std::string>>>;

// A counter answer of text columns, one row per entry.
inline sim::Answer tableAnswer(const sim::Request& r, const Rows& rows) {
    // The answer's table is made for the same subsystem and function as the request.
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    std::vector<std::string> columns;
    for (const auto& row : rows) {
        for (const auto& [name, value] : row) {
            // Columns are the union over all rows, in the order first met, and must be complete
            // before the first row is added. Rows {a} and {a, b} give columns a and b, with b left
            // unset in the first row.
            if (std::find(columns.begin(), columns.end(), name) == columns.end()) {
                columns.push_back(name);
                table->addStringColumn(name);
            }
        }
    }
    // An answer without rows still gets one column, so the table is never without any.
    if (rows.empty()) table->addStringColumn("error_no");
    for (const auto& row : rows) {
        // Cells are set by column name alone, so the row has to be appended before its values are
        // written.
        table->appendRow();
        for (const auto& [name, value] : row) table->setStringValue_String(name, value);
    }
    sim::Answer a = sim::Answer::withTable(table);
    // The request's token is handed back under "vtk"; a request without one gets no such entry.
    if (!r.token.empty()) a.reserved["vtk"] = r.token;
    return a;
}

// Reads a request's value from row 1, and therefore wants a row count of at least 2. A missing
// table, column or row all give an empty string, so hasColumn is needed to tell an absent column
// from an empty value. The call moves the current row of the request's table, although the request
// itself is const.
inline std::string column(const sim::Request& r, const std::string& name) {
    if (!r.table || r.table->findColumn(name) < 0 || r.table->getRowCount() < 2) return "";
    r.table->locateRow(1);
    return r.table->getString(name);
}
inline bool hasColumn(const sim::Request& r, const std::string& name) {
    return r.table && r.table->findColumn(name) >= 0;
}

class BankPageFixture : public zknettest::ControllerFixture {
protected:
    // Given in the coordinates of host, which starts 20 below the top of the window. The area ends
    // at 280 + 744 = 1024, the right edge, and at 36 + 603 = 639 of the 689 that host is high.
    static inline const pf::Rect kDetail{280, 36, 744, 603};

    void SetUp() override {
        ControllerFixture::SetUp();
        // A fatal failure in the base class returns from its own method only, so without this
        // check the set-up would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        pf::Animation::discardAll();
        ZkTradeConfigration::resetForTesting();
        // Written after the reset above; the value is the same "7" that logIn sends as its entrust
        // way.
        for (const char* key : {"entrust_way_secu", "entrust_way_margin", "entrust_way_futs"}) {
            ZkConfigration::writeRtMemoryWithKey_WithValue(key, "7");
        }
        server->log().setSink([this](const std::string& line) { requestLog.add(line); });
        // Both connections must stand before a test sends its first request, and a failure here
        // skips the test body.
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        ASSERT_TRUE(ZkNetworkController::connectSSL());
        window = pf::Window::create();
        window->setFrame({0, 0, 1024, 768});
        window->makeKeyAndVisible();
        host = pf::View::withFrame({0, 20, 1024, 689});
        host->setBackgroundColor(ZkConfigration::uiColorFromString("#D5DAE1"));
        window->addSubview(host);
        driver = std::make_unique<pf::UiDriver>(*window);
    }
    // This runs even when SetUp stopped early, so the driver, host and window may be null. Pages
    // leave the screen first, the main loop gets a moment to finish what they started, and then
    // the driver goes before the window it was built on. The shared state is reset last, ahead of
    // the base class.
    void TearDown() override {
        for (const auto& page : shown) page->removeFromSuperview();
        shown.clear();
        settle(0.05);
        driver.reset();
        host.reset();
        window.reset();
        pf::Application::shared().resetForTesting();
        pf::Animation::discardAll();
        ZkTradeConfigration::resetForTesting();
        ControllerFixture::TearDown();
    }

    static std::shared_ptr<ZkTradeConfigration> session() {
        return ZkTradeConfigration::sharedManager();
    }

    // Sends one request from a recorder and waits for its answer.
    std::shared_ptr<ZkNetEvent> roundTrip(ZkTablePacket& packet) {
        // The event is made from the packet's address, so the caller keeps the packet alive until
        // this returns. Null means that the request was not sent or that no answer came within the
        // 30 seconds of pumpUntil; of several events the first is returned.
        auto event = ZkNetEvent::initWithPacketObject(&packet);
        auto listener = std::make_shared<zktest::NetRecorder>();
        if (!ZkNetworkController::sendRequest_Delegate(event, listener)) return nullptr;
        if (!pumpUntil([&] { return !listener->events.empty(); })) return nullptr;
        return listener->events[0];
    }
    // Logs the account in on its counter and makes it the session's current account, as the
    // login page does.
    void logIn(int32_t counter, const std::string& account) {
        std::shared_ptr<ZkNetEvent> answer;
        const char* typeName = ZkTradeConfigration::kTradeTypeNameStock;
        // Counter 111 is futures and 112 margin; any other number logs in as stock. The choice
        // also sets the type name that the account is later stored under.
        if (counter == 111) {
            typeName = ZkTradeConfigration::kTradeTypeNameFutures;
            auto login = ZkFutsLoginPacket::init();
            login->setOpStation("13800138000");
            login->setEntrustWay("7");
            login->setAccountContent(account);
            login->setPassword(kPassword);
            login->setInputContent("1");
            answer = roundTrip(*login);
        } else {
            // A generic lambda, because the margin and stock packets are separate types that take
            // the same setters.
            auto fill = [&](auto& login) {
                login.setOpEntrustWay("7");
                login.setOpStation("13800138000");
                login.setAccountContent(account);
                login.setPassword(kPassword);
                login.setInputContent("1");
                login.setContentType("0");
                login.setBranchNo("1001");
                login.setClientVer("1.0");
                login.setVersion("");
                login.setInternalIp("000000000000");
            };
            if (counter == 112) {
                typeName = ZkTradeConfigration::kTradeTypeNameMargin;
                auto login = ZkMarginLoginPacket::init();
                fill(*login);
                answer = roundTrip(*login);
            } else {
                auto login = ZkSecuLoginPacket::init();
                fill(*login);
                answer = roundTrip(*login);
            }
        }
        // The assertions in this method end the method and not the test, so a test that must not
        // go on without a login has to check for a fatal failure after the call.
        ASSERT_TRUE(answer) << "no login answer";
        ZkTradePacket read(*answer);
        ASSERT_EQ(read.getErrorNO(), 0) << read.getErrorInfo();
        // The account, branch, client, user code and session number are taken from the counter's
        // answer; the password is the one sent, and the type name comes from the counter number.
        auto model = ZkUserTradeInfoModels::init();
        model->setTradeType(std::string(typeName));
        model->setAccount(read.getStringValue("fund_account"));
        model->setPassword(std::string(kPassword));
        model->setBranchNo(read.getStringValue("branch_no"));
        model->setClientID(read.getStringValue("client_id"));
        model->setUserCode(read.getStringValue("UserCode"));
        model->setSessionNo(read.getStringValue("SessionNo"));
        model->setLoginstatus(true);
        // The key is the type name, a dash and the account as passed in, not the one read from the
        // answer.
        const std::string key = std::string(typeName) + "-" + account;
        // The order matters: the model is stored under the key, the key is selected, and the last
        // call, which takes no key, then makes that choice the current user.
        session()->setUserInfoModel_accountKey_isRember(model, key, false);
        session()->changedAccount(key);
        session()->setCurrentUserModel();
    }

    // Puts the page in the detail area and tells it it shows, as the trade frame does.
    template <class Page>
    void display(const std::shared_ptr<Page>& page) {
        // The page is given its frame and put into the view tree before it is told that it shows.
        // Layout runs ahead of the driver, so a test can tap controls at their final places once
        // this returns.
        page->setFrame(kDetail);
        host->addSubview(page);
        // Keeps the page alive and lets TearDown take it off the screen even if the test ends
        // early.
        shown.push_back(page);
        page->componentWillDisplay();
        page->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // The page stays in shown, so it lives on until TearDown. A template is used because the
    // component calls are made on the page's own type, while shown holds plain views.
    template <class Page>
    void hide(const std::shared_ptr<Page>& page) {
        page->componentWillDisappear();
        page->removeFromSuperview();
        page->componentDidDisappear();
    }

    // The driver is run until idle before the condition is tested, so the condition sees the
    // screen after pending work. Without a driver, as in a set-up that failed, the loop just
    // turns.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 30) {
        return zktest::pumpMainLoop(
            [&] {
                if (driver) driver->runUntilIdle();
                return done();
            },
            seconds);
    }
    // The condition never holds, so the whole time passes; useful for showing that nothing
    // happens.
    void settle(double seconds = 0.1) {
        zktest::pumpMainLoop(
            [&] {
                if (driver) driver->runUntilIdle();
                return false;
            },
            seconds);
    }
    // The alert on screen, waited for as long as an answer on a loaded machine may take.
    std::string alertText() {
        // Waits up to the default 30 seconds. An empty result means that no alert came, or one
        // with an empty message.
        pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; });
        auto alert = pf::AlertView::visibleAlert();
        return alert ? alert->message() : std::string();
    }
    // Reads the alert on screen and takes it away with its first button.
    std::string takeAlert() {
        // The text is read before the button is pressed, since the alert may be gone afterwards.
        // Without an alert nothing is pressed and the empty text is returned.
        const std::string text = alertText();
        if (pf::AlertView::visibleAlert()) pf::pressAlertButton(*driver, 0);
        driver->runUntilIdle();
        return text;
    }
    // Looks after 0.05 seconds, so an alert that depends on a slow answer needs a wait of its own
    // before this is called.
    bool noAlert() {
        settle(0.05);
        return pf::AlertView::visibleAlert() == nullptr;
    }
    // The tap comes first because typeText names no field and goes to the one being edited. Old
    // text is cleared directly, and the new text arrives through the driver as a user's would.
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        driver->tap(field);
        field->setText("");
        driver->typeText(text);
    }
    void tap(const std::shared_ptr<pf::View>& view) {
        driver->tap(view);
        driver->runUntilIdle();
    }
    // Picks a row of the open selector picker and confirms it.
    void pickAndConfirm(pf::PickerView& picker, int row) {
        // Moves the driver's time on so that the picker has opened; the same at the end lets it
        // close.
        driver->advance(1);
        // A row that is already selected is not picked again, so in that case the page sees the
        // confirmation alone.
        if (picker.selectedRowInComponent(0) != row) pf::pickRow(*driver, picker, row);
        auto content = picker.superview();
        ASSERT_TRUE(content);
        // The confirming button is found by its identifier among the direct subviews of the view
        // that holds the picker.
        for (const auto& view : content->subviews()) {
            if (view->identifier() == "bankPickerDone") tap(view);
        }
        driver->advance(1);
    }
    // Every request of the function the simulator saw, oldest first.
    std::vector<sim::Request> requestsOf(int32_t sub, int32_t function) {
        // Returns copies, and knows just the requests that were recorded into seen, so a function
        // answered by the simulator's own handler needs recordAndPass before the request is sent.
        std::vector<sim::Request> out;
        for (const auto& r : seen.all()) {
            if (r.subSystemNo == sub && r.functionId == function) out.push_back(r);
        }
        return out;
    }
    // Lets the real handler answer while recording what it got.
    void recordAndPass(int32_t sub, int32_t function) {
        auto real = server->registry().find(sub, function);
        ASSERT_TRUE(real);
        // The real handler is copied into the lambda, because this registration takes its place.
        // The lambda also captures the fixture, which must outlive the requests it serves.
        server->registry().on(sub, function, [this, real = *real](const sim::Request& r) {
            // Recorded ahead of the answer, so a test that has received the answer can already
            // find the request.
            seen.add(r);
            return real(r);
        });
    }

    // The simulator's own figures of a fund account, read under its lock.
    struct Figures {
        int64_t current = 0;
        int64_t bank = 0;  // the balance at the bank of bank number and currency
        size_t transfers = 0;
    };
    Figures figures(const std::string& fundAccount, const std::string& bankNo = "1",
                    const std::string& money = "0") {
        // Held until the return, so that the balances and the transfer count belong to one moment;
        // the caller gets plain copies and needs no lock.
        std::lock_guard<std::mutex> lock(server->counters().mutex());
        Figures f;
        auto [customer, account] = server->counters().state().byFundAccount(fundAccount);
        // An unknown account gives zeros throughout, the same as an account with no money and no
        // transfers.
        if (!account) return f;
        f.current = account->currentBalance;
        f.transfers = account->transfers.size();
        for (const auto& b : account->banks) {
            // Both the bank number and the currency must match, as one bank may hold several
            // currencies; without a match the bank balance stays 0.
            if (b.bankNo == bankNo && b.moneyType == money) f.bank = b.balance;
        }
        return f;
    }

    zktest::ThreadList<std::string> requestLog;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<pf::View> host;
    // Refers to the window, so it is created after it and released before it.
    std::unique_ptr<pf::UiDriver> driver;
    std::vector<std::shared_ptr<pf::View>> shown;
};

}  // namespace zkbanktest
