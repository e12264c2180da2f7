// The home page the way the frame shows it: made by name from the shipped registry, on the left
// page stack in a window, against the simulator on loopback on the manual clock.
#pragma once

#include <memory>
#include <string>

#include "config/ZkSysConfig.h"
#include "home/ZkAdvertisementWidgets.h"
#include "home/ZkHomePage.h"
#include "markets/MarketPageFixture.h"

namespace zktest {

class HomePageFixture : public MarketPageFixture {
protected:
    void SetUp() override {
        ZkSysConfig::resetForTesting();
        ZkHomePage::resetFirstPageForTesting();
        ZkAdvertisementWidgets::resetTransitionTypeForTesting();
        MarketPageFixture::SetUp();
        if (HasFatalFailure()) return;
        configure("home_indexs", "4352-1A0001,4608-2A01,4352-1B0300,4608-399006,4352-1A0002");
        configure("marquee", "101-5");
    }
    void TearDown() override {
        MarketPageFixture::TearDown();
        ZkSysConfig::resetForTesting();
    }
    // The main screen as the frame enters it after start-up, on the home page.
    std::shared_ptr<ZkHomePage> showHome() {
        root->initAndEnterMain();
        window->layoutIfNeeded();
        auto page = std::dynamic_pointer_cast<ZkHomePage>(root->leftPresentedPage());
        if (page) settle();
        return page;
    }
    // Hides the page behind another and shows it again later, as a tab switch does.
    void hide(const std::shared_ptr<ZkHomePage>&) {
        root->addPageToTop(nullptr);
        window->layoutIfNeeded();
    }
    void show(const std::shared_ptr<ZkHomePage>& page) {
        root->addPageToTop(page);
        window->layoutIfNeeded();
    }
    std::string nameOf(const std::string& code) { return server->market().findCode(code)->name; }
};

}  // namespace zktest
