// The network controller against the simulator's counters on loopback, with a demo customer
// logged in to the stock counter as the login pages leave the session, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/ZkNetworkControllerFixture.h"
#include "sim/fixture/Customers.h"
#include "support/NetRecorder.h"
#include "support/ThreadList.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace zktradetest {

class CounterSessionFixture : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        if (HasFatalFailure()) return;
        server->log().setSink([this](const std::string& line) { requests.add(line); });
        ZkTradeConfigration::resetForTesting();
        ZkConfigration::writeRtMemoryWithKey_WithValue("entrust_way_secu", "7");
        ZkConfigration::writeRtMemoryWithKey_WithValue("entrust_way_margin", "7");
        ASSERT_TRUE(ZkNetworkController::connectSSL());
    }
    void TearDown() override {
        ZkTradeConfigration::resetForTesting();
        ControllerFixture::TearDown();
    }

    static std::shared_ptr<ZkTradeConfigration> session() {
        return ZkTradeConfigration::sharedManager();
    }

    // Logs the first demo customer in to the stock counter through the controller and keeps the
    // login in the session as the login page does.
    void logInToStockCounter() {
        const sim::DemoLogin& demo = sim::demoLogins().front();
        auto login = ZkSecuLoginPacket::init();
        login->setOpEntrustWay("7");
        login->setAccountContent(demo.stockAccount);
        login->setPassword(std::string(sim::kDefaultDemoPassword));
        login->setInputContent("1");
        login->setContentType("0");
        auto event = ZkNetEvent::initWithPacketObject(login.get());
        auto listener = std::make_shared<zktest::NetRecorder>();
        ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(event, listener));
        ASSERT_TRUE(pumpUntil([&] { return !listener->events.empty(); }));
        auto answer = ZkSecuLoginPacket::initWithEvent(*listener->events[0]);
        ASSERT_FALSE(answer->isFailure()) << answer->getErrorInfo();

        const std::string type = ZkTradeConfigration::kTradeTypeNameStock;
        const std::string account = answer->getFundAccount().value_or(demo.stockAccount);
        auto model = ZkUserTradeInfoModels::init();
        model->setTradeType(type);
        model->setAccount(account);
        model->setPassword(std::string(sim::kDefaultDemoPassword));
        model->setBranchNo(answer->getBranchNo());
        model->setClientID(answer->getClientId());
        model->setUserCode(answer->getUserCode());
        model->setSessionNo(answer->getSessionNo());
        model->setLoginstatus(true);
        const std::string key = type + "-" + account;
        session()->setUserInfoModel_accountKey_isRember(model, key, false);
        session()->changedAccount(key);
        session()->setCurrentUserModel();
        fundAccount = account;
    }

    // The simulator's log lines of requests to one function ("103/7413").
    std::vector<std::string> requestsTo(const std::string& function) {
        std::vector<std::string> lines;
        for (const auto& line : requests.all()) {
            if (line.find(function + " ") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }

    zktest::ThreadList<std::string> requests;
    std::string fundAccount;
};

}  // namespace zktradetest
