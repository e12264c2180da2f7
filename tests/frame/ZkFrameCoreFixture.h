#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ConfigFixture.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "frame/ZkViewControllerPage.h"
#include "frame/ZkViewPage.h"

namespace zktest {

using Log = std::vector<std::string>;

// A view page that records what reaches it. Its class registers the creators "createProbePage:"
// (a new page holding the parameter object) and "createNothing:" (none), and the class
// "ProbeController" registers "createPage:" (a view-controller page) and "PlainObject" one that
// makes no component at all.
class ProbePage : public ZkViewPage {
public:
    explicit ProbePage(const pf::Rect& frame = {0, 0, 100, 100}) : ZkViewPage(frame) {}
    static std::shared_ptr<ProbePage> createProbePage(const pf::Value& param);

    std::string className() const override { return "ProbePage"; }

    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override {
        if (log) log->push_back(componentID() + ":" + std::to_string(message->number));
        return answer;
    }
    bool handleChildComponentMessage(const std::shared_ptr<ZkMessage>& message) override {
        if (log) log->push_back(componentID() + "<-" + std::to_string(message->number));
        return answer;
    }
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        answers.push_back(event);
        return true;
    }
    // Sends through the network controller as pages do.
    bool send(const std::shared_ptr<ZkNetEvent>& event) { return sendRequest_Delegate(event); }
    bool updateWithParams(const pf::Value::Dictionary& params) override {
        if (!takesParams) return false;
        param = params;
        return true;
    }

    pf::Value param;
    std::vector<std::shared_ptr<ZkNetEvent>> answers;
    std::shared_ptr<Log> log;
    bool answer = false;
    bool takesParams = false;
};

class ProbeControllerPage : public ZkViewControllerPage {
public:
    static std::shared_ptr<ProbeControllerPage> createPage(const pf::Value& param);
    std::string className() const override { return "ProbeControllerPage"; }
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        answers.push_back(event);
        return true;
    }
    bool send(const std::shared_ptr<ZkNetEvent>& event) { return sendRequest_Delegate(event); }

    std::vector<std::shared_ptr<ZkNetEvent>> answers;
};

// The frame's singletons fresh for every test, on a bundle folder of the test's own.
class FrameCoreTest : public ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        resetFrame();
    }
    void TearDown() override {
        resetFrame();
        ConfigFixture::TearDown();
    }
    static void resetFrame() {
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ZkMessageCenter::resetForTesting();
    }
    static ZkComponentsDic& components() {
        return ZkViewController::sharedManager()->componentsDic();
    }
    // Registers the probe page class under each name.
    static void registerProbes(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            ZkComponentFactory::registerComponent_withClassName_selector(name, "ProbePage",
                                                                         "createProbePage:");
        }
    }
    static std::shared_ptr<ProbePage> probeNamed(const std::string& componentID) {
        auto it = components().find(componentID);
        return it == components().end() ? nullptr
                                        : std::dynamic_pointer_cast<ProbePage>(it->second);
    }
};

}  // namespace zktest
