// The code search against the simulator on loopback, on the manual clock: a connected network
// controller, the default handlers (the code queries answer from the market fixture), a window
// for alerts and the panel.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetworkAddr.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkSearchCodeInfo.h"
#include "sim/server/Server.h"
#include "support/LoopbackSite.h"
#include "support/MessageRecorder.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"
#include "support/ThreadList.h"

namespace zksearchtest {

// The default receiver: keeps the messages sent or posted without an invoker.
using Receiver = zktest::MessageRecorder;

// Codes of the rows that are code results, in order.
template <class Rows>
std::vector<std::string> codesOf(const Rows& rows) {
    std::vector<std::string> codes;
    for (const auto& row : rows) {
        if (auto info = std::dynamic_pointer_cast<ZkSearchCodeInfo>(row)) {
            codes.push_back(info->code());
        }
    }
    return codes;
}

class CodeSearchFixture : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        resetSearchStores();
        ControllerFixture::SetUp();
        receiver = std::make_shared<Receiver>();
        ZkMessageCenter::setDefaultReceiver(receiver);
        window->makeKeyAndVisible();
        driver.runUntilIdle();
    }
    void TearDown() override {
        ControllerFixture::TearDown();
        pf::Application::shared().resetForTesting();
        resetSearchStores();
    }
    static void resetSearchStores() {
        ZkSysConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
    }
    void connect() { ASSERT_TRUE(ZkNetworkController::connectTCP()); }
    // Records the code queries of a function, then lets the default handler answer them.
    void watch(int32_t functionId) {
        auto fallback = server->registry().find(104, functionId);
        ASSERT_TRUE(fallback.has_value());
        server->registry().on(104, functionId, [this, fallback](const sim::Request& r) {
            seen.add(r);
            return (*fallback)(r);
        });
    }
    // Answers code queries with the rows given (columns: stock_code, stock_name, stock_type).
    struct Row {
        std::string code;
        std::string name;
        int32_t type;
    };
    void answerRows(std::vector<Row> rows) {
        server->registry().on(104, 200, [this, rows](const sim::Request& r) {
            seen.add(r);
            auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
            table->addStringColumn("stock_code");
            table->addStringColumn("stock_name");
            table->addLongColumn("stock_type");
            for (const auto& row : rows) {
                table->appendRow();
                table->setStringValue_String("stock_code", row.code);
                table->setStringValue_String("stock_name", row.name);
                table->setLong_Value("stock_type", row.type);
            }
            return sim::Answer::withTable(table);
        });
    }
    std::string alertMessage() {
        driver.runUntilIdle();
        auto alert = pf::AlertView::visibleAlert();
        return alert ? alert->message() : "<no alert>";
    }
    std::string alertTitle() {
        driver.runUntilIdle();
        auto alert = pf::AlertView::visibleAlert();
        return alert ? alert->title() : "<no alert>";
    }

    std::shared_ptr<Receiver> receiver;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
};

}  // namespace zksearchtest
