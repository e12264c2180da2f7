#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigFixture.h"
#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "support/MessageRecorder.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace zktest {

// A fresh session, settings store, message centre and factory, on the manual clock, with data
// and bundle folders of its own; the recorder takes every message sent without an invoker, as
// the root controller does.
class TradeSessionFixture : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        freshStart();
    }
    void TearDown() override {
        resetAll();
        ConfigFixture::TearDown();
    }
    // Everything fresh, with the recorder in place of the root controller as the receiver of
    // sent messages.
    void freshStart() {
        resetAll();
        ZkViewController::sharedManager();  // it makes itself the default receiver
        ZkMessageCenter::setDefaultReceiver(recorder);
        recorder->messages.clear();
        recorder->numbers.clear();
    }
    static void resetAll() {
        ZkViewController::resetForTesting();
        ZkTradeConfigration::resetForTesting();
        ZkConfigration::resetForTesting();
        ZkMessageCenter::resetForTesting();
        ZkComponentFactory::resetForTesting();
        pf::UserDefaults::resetForTesting();
    }

    static void setting(const char* key, const pf::Value& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, value);
    }
    static std::shared_ptr<ZkTradeConfigration> session() {
        return ZkTradeConfigration::sharedManager();
    }

    // A successful login of one account, stored in the session as the login pages do.
    static std::shared_ptr<ZkUserTradeInfoModels> logIn(const std::string& typeName,
                                                        const std::string& account,
                                                        bool remember = false) {
        auto model = ZkUserTradeInfoModels::init();
        model->setTradeType(typeName);
        model->setAccount(account);
        model->setPassword("pw-" + account);
        model->setLoginstatus(true);
        model->setRemberAccount(remember);
        session()->setUserInfoModel_accountKey_isRember(model, typeName + "-" + account, remember);
        return model;
    }

    // Moves the manual clock in steps, running what comes due on the main loop.
    void advance(double seconds, double step = 1) {
        for (double done = 0; done < seconds; done += step) {
            clock->advance(step);
            while (pf::RunLoop::main().runOnce()) {
            }
        }
    }

    std::vector<uint32_t> numbersSent() const { return recorder->numbers; }

    ScopedManualClock clock;
    std::shared_ptr<MessageRecorder> recorder = std::make_shared<MessageRecorder>();
};

}  // namespace zktest
