#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "platform/base/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"
#include "widgets/ZkKeyboardView.h"

namespace zktest {

// A key press as a receiver got it.
using KeyTap = std::pair<int, std::string>;

class RecordingKeyboardDelegate : public ZkKeyboardDelegate {
public:
    void keyTapWithType_inputText(int keyType, const std::string& inputText) override {
        taps.emplace_back(keyType, inputText);
    }
    std::vector<KeyTap> taps;
};

// A window on screen with the shipped bundle, a data folder of its own, and fresh shared stores
// (the keypads are made anew in each test).
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.ok());
        pf::files::setDataDir(data.path());
        resetStores();
        window->makeKeyAndVisible();
        driver.runUntilIdle();
    }
    void TearDown() override {
        pf::Application::shared().resetForTesting();
        resetStores();
        pf::files::setDataDir("");
    }
    static void resetStores() {
        ZkSysConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    zktest::ScopedManualClock clock;
    TempDir data;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
};

}  // namespace zktest
