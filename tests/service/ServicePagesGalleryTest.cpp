// The settings page, the message centre and the help page over the main screen, drawn at scale
// 2 with the simulator's data. Set ZK_GALLERY_OUT to a folder to keep the pictures there as
// settings.png, message-centre.png and help.png (the pictures of docs/ are made this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ServicePagesFixture.h"
#include "config/ZkSysConfig.h"
#include "info/ZkHelpPage.h"
#include "platform/ui/Screen.h"
#include "service/ZkInfoCenterPage.h"
#include "service/ZkSettingPage.h"
#include "sim/handlers/notices.h"
#include "sim/server/Handlers.h"

namespace {

// Each test prepares its data, enters the main screen, opens one page in the general pop-up and
// hands the result to keep().
class ServicePagesGalleryTest : public zkservicetest::ServicePagesFixture {
protected:
    void SetUp() override {
        // The scale is global, so it is set before the base class opens the window and put back to
        // 1 only after that window is gone. TearDown runs even if SetUp fails, so later tests do
        // not inherit scale 2.
        pf::Screen::setScale(2);
        ServicePagesFixture::SetUp();
    }
    void TearDown() override {
        ServicePagesFixture::TearDown();
        pf::Screen::setScale(1);
    }
    void keep(const char* name) {
        // Pending layout and animations are finished first, so the picture shows the settled page.
        // Without the environment variable, the snapshot must still succeed but nothing is
        // written.
        window->layoutIfNeeded();
        driver->runUntilIdle();
        auto bitmap = window->snapshot();
        ASSERT_TRUE(bitmap);
        if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
            std::filesystem::create_directories(out);
            EXPECT_TRUE(bitmap->writePng((std::filesystem::path(out) / name).string()));
        }
    }
};

TEST_F(ServicePagesGalleryTest, TheSettingsPageOnItsTrafficTab) {
    // Stored before the page is opened, so the values are in place when it is built.
    ZkConfigration::writeConfigWithKey_WithValue("traffic_history", pf::Value("2048"));
    ZkConfigration::writeConfigWithKey_WithValue("traffic_reset_time", pf::Value("2026/12/01"));
    enterMain();
    driver->tap(driver->theByIdentifier("settings"));
    driver->runUntilIdle();
    auto page = popped<ZkSettingPage>();
    ASSERT_TRUE(page);
    // The tab is found by its caption. If no button matches, nothing is tapped and the shownItem
    // check below reports it.
    for (const auto& view : page->helpInfo()->tabCtl()->view()->subviews()) {
        auto button = std::dynamic_pointer_cast<pf::Button>(view);
        if (button && button->titleForState(pf::ControlStateNormal) == "流量查询")
            driver->tap(button);
    }
    EXPECT_EQ(page->helpInfo()->shownItem(), 2);
    window->layoutIfNeeded();
    EXPECT_FALSE(driver->findByText("历史访问总流量：").empty());
    keep("settings.png");
}

TEST_F(ServicePagesGalleryTest, TheMessageCentreWithTheNewestNotice) {
    registerUser(zkservicetest::kUser);
    enableMessageCentre();
    enterMain();
    driver->tap(driver->theByIdentifier("notices"));
    driver->runUntilIdle();
    auto page = popped<ZkInfoCenterPage>();
    ASSERT_TRUE(page);
    // The expected text comes from the simulator's own notices for this user, so it follows that
    // data. The page fills only once the answer arrives, hence the pump.
    const auto mine = sim::noticesOf(zkservicetest::kUser);
    ASSERT_TRUE(
        pumpUntil([&] { return page->detailView()->contentLabel()->text() == mine[0].content; }));
    keep("message-centre.png");
}

TEST_F(ServicePagesGalleryTest, TheHelpPageOnItsAboutTab) {
    // Two numbers in one comma-separated value; the check at the end looks for the first.
    ZkConfigration::writeRtMemoryWithKey_WithValue("sercices_telephone",
                                                   pf::Value("400-820-0000,95500"));
    enterMain();
    ZkSysConfig::help();
    driver->runUntilIdle();
    auto page = popped<ZkHelpPage>();
    ASSERT_TRUE(page);
    // Called before the text check because keep() also runs the layout that the check relies on.
    keep("help.png");
    EXPECT_FALSE(driver->findByText("400-820-0000").empty());
}

}  // namespace
