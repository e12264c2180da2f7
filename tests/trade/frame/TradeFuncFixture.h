#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkFunctionConfig.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "frame/ZkViewPage.h"
#include "platform/base/Files.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "widgets/ZkNoticeWidget.h"

namespace zktest {

// A stand-in page that records how the registry set it up.
class RecordingFuncPage : public ZkViewPage, public ZkTradeFuncPage {
public:
    std::string className() const override { return "RecordingFuncPage"; }
    void setEntrustType(int32_t type) override { calls.push_back("entrustType " + num(type)); }
    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) override {
        entrustInfo = info;
        calls.push_back("entrustInfo");
    }
    void setType(int32_t type) override { calls.push_back("type " + num(type)); }
    void setInMarket(bool inMarket) override {
        calls.push_back(std::string("inMarket ") + (inMarket ? "1" : "0"));
    }
    static std::string num(int32_t n) { return std::to_string(n); }

    std::vector<std::string> calls;
    std::shared_ptr<ZkEntrustInfo> entrustInfo;
    pf::Value param;
};

// A recording page that also counts what it heard of its life.
class LifeCountingFuncPage : public RecordingFuncPage {
public:
    void componentDidDisplay() override { ++displays; }
    void componentDidDisappear() override { ++disappears; }

    int displays = 0;
    int disappears = 0;
};

// The stand-ins of the class made so far, in the order they were made.
template <class Page>
std::vector<std::shared_ptr<Page>>& madeStandIns() {
    static std::vector<std::shared_ptr<Page>> pages;
    return pages;
}

// A registry creator of stand-ins of the class: each keeps the parameter it was made with and is
// kept among the made ones.
template <class Page>
ZkComponentCreator standInCreator() {
    return [](const pf::Value& param) -> std::shared_ptr<pf::Object> {
        auto made = std::make_shared<Page>();
        made->param = param;
        madeStandIns<Page>().push_back(made);
        return made;
    };
}

// A registry creator replaced for as long as the object lives; what it replaced, or no entry, is
// back afterwards.
class ScopedStandIn {
public:
    ScopedStandIn(std::string className, std::string selector, ZkComponentCreator creator)
        : className_(std::move(className)), selector_(std::move(selector)) {
        replaced_ = ZkComponentClassTable::replaceCreatorForTesting(className_, selector_,
                                                                    std::move(creator));
    }
    ~ScopedStandIn() {
        if (className_.empty()) return;  // moved from
        ZkComponentClassTable::restoreCreatorForTesting(className_, selector_,
                                                        std::move(replaced_));
    }
    ScopedStandIn(ScopedStandIn&& other) noexcept
        : className_(std::move(other.className_)),
          selector_(std::move(other.selector_)),
          replaced_(std::move(other.replaced_)) {
        other.className_.clear();
    }
    ScopedStandIn(const ScopedStandIn&) = delete;
    ScopedStandIn& operator=(const ScopedStandIn&) = delete;
    ScopedStandIn& operator=(ScopedStandIn&&) = delete;

private:
    std::string className_, selector_;
    ZkComponentCreator replaced_;
};

// A class out of the registry for as long as the object lives, as in a program built without it;
// its creators are back afterwards.
class ScopedRemovedClass {
public:
    explicit ScopedRemovedClass(std::string className)
        : className_(std::move(className)),
          removed_(ZkComponentClassTable::removeClassForTesting(className_)) {}
    ~ScopedRemovedClass() {
        ZkComponentClassTable::restoreClassForTesting(className_, std::move(removed_));
    }
    ScopedRemovedClass(ScopedRemovedClass&& other) noexcept
        : className_(std::move(other.className_)), removed_(std::move(other.removed_)) {
        other.removed_.clear();
    }
    ScopedRemovedClass(const ScopedRemovedClass&) = delete;
    ScopedRemovedClass& operator=(const ScopedRemovedClass&) = delete;
    ScopedRemovedClass& operator=(ScopedRemovedClass&&) = delete;

private:
    std::string className_;
    ZkComponentClassTable::Creators removed_;
};

// Shared stores fresh for each test, the switches set by the test itself, a data folder of its
// own and the manual clock.
class TradeFuncFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.ok());
        pf::files::setDataDir(data.path());
        resetStores();
    }
    void TearDown() override {
        if (auto notice = ZkNoticeWidget::shownNotice()) notice->onCloseWidget(nullptr);
        // Latest first, so that a class stood in twice gets its own creator back.
        while (!standIns_.empty()) standIns_.pop_back();
        removedClasses_.clear();
        resetStores();
        pf::files::setDataDir("");
    }
    static void resetStores() {
        ZkViewController::resetForTesting();
        ZkFunctionConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    // The function switch on, named after its id, or off.
    static void setSwitch(const std::string& id, bool on) {
        if (id.empty()) return;
        ZkFunctionConfig::sharedManager()->enableFunctionItem(
            {{"id", pf::Value(id)},
             {"name", pf::Value(nameOf(id))},
             {"enable", pf::Value(on ? "true" : "false")}});
    }
    static std::string nameOf(const std::string& id) { return "功能" + id; }
    static void setAdded(const std::string& id, bool on) {
        if (id.empty()) return;
        ZkRequirementsConfig::sharedManager()->enableRequireItem(
            {{"id", pf::Value(id)},
             {"type", pf::Value("a")},
             {"name", pf::Value("组" + id)},
             {"enable", pf::Value(on ? "true" : "false")}});
    }

    // Registers the stand-in page under a page class, for this test only: the class's own
    // creator, or none, is back when the test ends, so later tests of the program see the real
    // page. The stand-in takes the place of a real page class too, so that the frame's tests see
    // how the registry sets a page up rather than what the page then does.
    void registerStandIn(const std::string& className, const std::string& selector) {
        standIns_.emplace_back(className, selector,
                               [](const pf::Value& param) -> std::shared_ptr<pf::Object> {
                                   auto page = std::make_shared<RecordingFuncPage>();
                                   page->param = param;
                                   lastPage() = page;
                                   return page;
                               });
    }
    // Takes the page class out of the registry for this test only, so that the test sees what a
    // program without that page does; the class is back when the test ends.
    void unregisterClass(const std::string& className) {
        removedClasses_.emplace_back(className);
        ASSERT_FALSE(ZkComponentClassTable::hasClass(className)) << className;
    }
    static std::shared_ptr<RecordingFuncPage>& lastPage() {
        static std::shared_ptr<RecordingFuncPage> page;
        return page;
    }

    static std::string shownNoticeText() {
        auto notice = ZkNoticeWidget::shownNotice();
        return notice ? notice->noticeText() : std::string();
    }

    ScopedManualClock clock;
    TempDir data;

private:
    std::vector<ScopedStandIn> standIns_;
    std::vector<ScopedRemovedClass> removedClasses_;
};

}  // namespace zktest
