// The news pages the way the frame runs them: made by name from the shipped component registry,
// shown by the root controller in a window, asking the simulator's news fixture on loopback on
// the manual clock. The messages the pages post go to the root controller and are kept too.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkTabBar.h"
#include "frame/ZkViewController.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quotelist/QuoteListPageFixture.h"
#include "sim/fixture/News.h"
#include "support/ThreadList.h"

namespace zktest {

// Keeps every message and hands it on to the root controller, as the frame would.
class ForwardingRecorder : public ZkMessageHandleDelegate {
public:
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override {
        numbers.push_back(message->number);
        messages.push_back(message);
        if (forward && message->number != 2016) return root->handleMessage(message);
        return true;
    }
    std::shared_ptr<ZkViewController> root;
    bool forward = true;
    std::vector<std::shared_ptr<ZkMessage>> messages;
    std::vector<uint32_t> numbers;
};

// The quote list pages' frame, with the messages forwarded to the root controller.
class InfoPageFixture : public QuoteListPageFixture {
protected:
    void SetUp() override {
        QuoteListPageFixture::SetUp();
        if (HasFatalFailure()) return;
        messages->root = root;
        ZkMessageCenter::setDefaultReceiver(messages);
    }
    void TearDown() override {
        messages->root.reset();
        QuoteListPageFixture::TearDown();
    }

    // The main screen as the splash leaves it.
    void enterMain() {
        ASSERT_TRUE(root->handleMessage(ZkMessage::create(2002)));
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    bool pumpUntil(const std::function<bool()>& done) {
        return zktest::pumpMainLoop([&] {
            driver->runUntilIdle();
            window->layoutIfNeeded();
            return done();
        });
    }
    // `seconds` of the clock in tenths, the answers on their way in before each.
    void settleUi(double seconds = 0.3) {
        advanceAnswered(*driver, seconds, seconds / 10);
        window->layoutIfNeeded();
    }
    // ZK_GALLERY_OUT=<folder> keeps a picture of the screen there under the name.
    void keepPicture(const std::string& name) {
        const char* out = std::getenv("ZK_GALLERY_OUT");
        if (!out) return;
        std::filesystem::create_directories(out);
        window->layoutIfNeeded();
        EXPECT_TRUE(driver->screenshot((std::filesystem::path(out) / name).string()));
    }

    // A finger put down at `from` in the window, moved by dy points, lifted while moving.
    void pull(pf::Point from, double dy) {
        const int steps = 12;
        driver->dragAndHold(from, {from.x, from.y + dy * 0.5}, steps);
        for (int i = 1; i <= steps; ++i) {
            driver->advance(pf::UiDriver::kStep);
            window->touchMove({from.x, from.y + dy * (0.5 + 0.5 * i / steps)});
            driver->runUntilIdle();
        }
        driver->lift({from.x, from.y + dy});
        driver->runUntilIdle();
    }

    // From now on the simulator's log lines are kept, for eventIdsOf.
    void recordRequests() {
        server->log().setSink([this](const std::string& line) { requestLines.add(line); });
    }
    // The event ids of the requests of one function that the simulator took, in order. Other
    // parts of the main screen (the news ticker) ask some of the same functions under numbered
    // ids.
    std::vector<int32_t> eventIdsOf(int32_t subSystemNo, int32_t functionId) {
        const std::string route =
            " " + std::to_string(subSystemNo) + "/" + std::to_string(functionId) + " event=";
        std::vector<int32_t> ids;
        for (const auto& line : requestLines.all()) {
            const size_t at = line.find(route);
            if (at == std::string::npos) continue;
            ids.push_back(std::atoi(line.c_str() + at + route.size()));
        }
        return ids;
    }
    // Those of them below the numbered ones: the fixed ids.
    std::vector<int32_t> fixedEventIdsOf(int32_t subSystemNo, int32_t functionId) {
        std::vector<int32_t> ids = eventIdsOf(subSystemNo, functionId);
        std::erase_if(ids, [](int32_t id) { return id >= ZkNetEvent::kFirstEventId; });
        return ids;
    }

    const sim::NewsFixture& news() const { return sim::NewsFixture::shared(); }
    std::string fixtureTitle(const std::string& service, int index) const {
        auto rows = news().titles(service, std::to_string(index), 1, "");
        return rows && !rows->empty() ? rows->front().title : std::string();
    }

    // Takes the place of the quote list fixture's recorder.
    std::shared_ptr<ForwardingRecorder> messages = std::make_shared<ForwardingRecorder>();
    zktest::ThreadList<std::string> requestLines;
};

}  // namespace zktest
