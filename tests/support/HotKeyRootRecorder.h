// Stands in for the root controller's steps of the hot-key actions, noting each as a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/ZkHotKey.h"
#include "platform/base/Text.h"
#include "platform/base/Value.h"

namespace zktest {

// Turns each hot-key action it receives into one line of text in a single list, so a test can
// compare which actions came, with which arguments and in which order.
class HotKeyRootRecorder : public ZkHotKeyRootActions {
public:
    void hotKeyGoHome() override { calls.push_back("home"); }
    void hotKeyPopUpComponent(const std::string& component, pf::Rect rect) override {
        // %g drops trailing zeros: a rect of 0, 20, 320, 44.5 ends the line as "0 20 320 44.5".
        calls.push_back(pf::text::format("pop %s %g %g %g %g", component.c_str(), rect.x(),
                                         rect.y(), rect.width(), rect.height()));
    }
    void hotKeyShowMarketComponent(const std::string& component,
                                   const pf::Value::Dictionary& params,
                                   int32_t marketType) override {
        calls.push_back(pf::text::format("market %s %s %d", component.c_str(),
                                         pf::Value(params).dump().c_str(), marketType));
    }
    std::vector<std::string> calls;
};

}  // namespace zktest
