// The registration panel on a window at the splash page's place, with a test host, through the
// UI driver on the manual clock; the loopback fixture adds the simulator.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "service/ZkRegristerSupportWidgets.h"
#include "sim/handlers/registration.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace zkregtest {

using Options = std::map<std::string, std::string>;

// Stands in for the user login page: records what it is told, and removes the panel as a host
// does.
class TestHost : public ZkRegristerSupportDelegate {
public:
    void regSupportLogin(ZkRegristerSupportWidgets& panel) override {
        calls.push_back("login");
        telephoneWhenTold = ZkConfigration::readConfigTextWithKey("user_telephone");
        certificateWhenTold = ZkConfigration::readConfigTextWithKey("reg_certificate");
        exitWhenTold = panel.isExit();
        panel.removeFromSuperview();
    }
    void regSupportUnLogin(ZkRegristerSupportWidgets& panel) override {
        calls.push_back("unlogin");
        panel.removeFromSuperview();
    }
    std::vector<std::string> calls;
    std::optional<std::string> telephoneWhenTold;
    std::optional<std::string> certificateWhenTold;
    bool exitWhenTold = false;
};

// What the panel needs of a window, whichever fixture supplies it.
class PanelOnWindow {
protected:
    void setUpWindow() {
        window->makeKeyAndVisible();
        driver.runUntilIdle();
    }
    void tearDownWindow() {
        panel.reset();
        pf::AlertView::discardAllForTesting();
        pf::Application::shared().resetForTesting();
    }
    // Writes the options, then makes the panel and hosts it as the splash page does.
    void makePanel(const Options& options = {}) {
        for (const auto& [key, value] : options)
            ZkConfigration::writeConfigWithKey_WithValue(key, pf::Value(value));
        panel = ZkRegristerSupportWidgets::create();
        panel->setFrame({352, 144, 320, 460});
        panel->setBackdelegate(host);
        window->addSubview(panel);
        driver.runUntilIdle();
    }
    std::shared_ptr<pf::TextField> field(const std::string& id) {
        return std::dynamic_pointer_cast<pf::TextField>(driver.theByIdentifier(id));
    }
    std::shared_ptr<pf::Button> button(const std::string& id) {
        return std::dynamic_pointer_cast<pf::Button>(driver.theByIdentifier(id));
    }
    std::shared_ptr<pf::Button> carrier(int tag) {
        return std::dynamic_pointer_cast<pf::Button>(driver.theByTag(tag));
    }
    // Taps the field and types, as the user does.
    void typeInto(const std::string& id, const std::string& text) {
        driver.tap(field(id));
        driver.typeText(text);
    }
    // A tap on the scroll area beside the controls closes the keyboard; the content settles.
    void closeKeyboard() {
        driver.tapAt({352 + 3, 144 + 44 + 3});
        driver.advance(1);
    }
    std::optional<std::string> alertMessage() {
        driver.runUntilIdle();
        if (!pf::AlertView::visibleAlert()) return std::nullopt;
        return pf::alertMessage(driver);
    }
    std::string alertTitle() { return pf::alertTitle(driver); }
    void dismissAlerts() { pf::AlertView::discardAllForTesting(); }
    static std::optional<std::string> setting(const std::string& key) {
        return ZkConfigration::readConfigTextWithKey(key);
    }

    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    std::shared_ptr<TestHost> host = std::make_shared<TestHost>();
    std::shared_ptr<ZkRegristerSupportWidgets> panel;
};

// The manual clock goes in before the window is made.
struct ClockFirst {
    zktest::ScopedManualClock clock;
    zktest::TempDir data;
};

// The panel alone: no server; requests find no connection.
class PanelFixture : public ::testing::Test, public ClockFirst, public PanelOnWindow {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.ok());
        pf::files::setDataDir(data.path());
        resetStores();
        setUpWindow();
    }
    void TearDown() override {
        tearDownWindow();
        resetStores();
        pf::files::setDataDir("");
    }
    static void resetStores() {
        ZkNetworkController::resetForTesting();
        pf::UserDefaults::resetForTesting();
        ZkSysConfig::resetForTesting();
        ZkConfigration::resetForTesting();
    }
};

// The panel against the simulator on loopback. The simulator's own registration handlers answer;
// every request of the registration services is recorded first.
class LoopbackFixture : public zknettest::ControllerFixture, public PanelOnWindow {
protected:
    void SetUp() override {
        zknettest::ControllerFixture::SetUp();
        for (auto [sub, function] : {std::pair{104, 210}, {101, 51210}, {101, 51209}}) {
            auto original = server->registry().find(sub, function);
            ASSERT_TRUE(original) << sub << "/" << function;
            server->registry().on(sub, function, [this, original](const sim::Request& r) {
                seen.add(r);
                return (*original)(r);
            });
        }
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        // Requests go out once the connection is marked up.
        ASSERT_TRUE(pumpUntil([] { return ZkNetworkController::isNetWorkAvailable(); }));
        setUpWindow();
    }
    void TearDown() override {
        tearDownWindow();
        zknettest::ControllerFixture::TearDown();
    }
    // A plain accepting answer of the recommender report, for a test that replaces the
    // simulator's own.
    static sim::Answer reportAnswer(const sim::Request& r) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        table->addLongColumn("error_no");
        table->appendRow();
        table->setLong_Value("error_no", 0);
        return sim::Answer::withTable(table);
    }
    std::vector<sim::Request> requests() { return seen.all(); }
    bool waitForRequests(size_t count) {
        return pumpUntil([&] { return seen.all().size() >= count; });
    }
    // Lets the answers that are coming arrive.
    void settleAnswers() {
        settle();
        driver.runUntilIdle();
    }
    std::string codeFor(const std::string& mobile) {
        return sim::registrationCodeFor(server->options().seed, mobile);
    }
    std::string certificateFor(const std::string& mobile) {
        return sim::registrationCertificateFor(server->options().seed, mobile);
    }
};

// The columns of a request's first data row, in order, as name=value.
inline std::vector<std::string> columnsOf(const sim::Request& r) {
    std::vector<std::string> out;
    if (!r.table) return out;
    r.table->locateRow(1);
    for (int32_t i = 0; i < r.table->getColumnCount(); ++i)
        out.push_back(r.table->getColumnName(i) + "=" + r.table->getStringWithIndex(i));
    return out;
}

}  // namespace zkregtest
