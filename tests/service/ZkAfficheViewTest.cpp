// The announcement pop-up: offered by message 2026, shown over the root controller's view once its
// page has loaded, kept to one at a time, and held back by the switch or the do-not-show list.
#include "service/ZkAfficheView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "home/ZkWebPage.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"
#include "support/ScopedWebFolder.h"
#include "support/TempDir.h"

namespace {

// Checks the announcement pop-up from its stored settings to the pixels on screen. A test writes a
// descriptor of the form date,flag,index,address and a switch into the configuration, offers the
// announcement, then looks both for the view in the window and for the one that current() holds.
// The stores are global, so they are reset before and after a test and between the refused
// descriptors. Settings must be written before the offer, because the offer runs the driver until
// idle and the outcome is judged right after it. The last test measures contrast and gaps on a
// snapshot of the window.
class ZkAfficheViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.ok());
        pf::files::setDataDir(data.path());
        resetStores();
        std::ofstream(data.path("notice.html")) << "<p>今日公告正文</p>";
        page = "file://" + data.path("notice.html");
        window->setRootViewController(ZkViewController::sharedManager());
        window->makeKeyAndVisible();
        driver.runUntilIdle();
    }
    // The current pop-up is closed through its own handler first, and any view still in the window
    // is then removed, so neither can carry over into the next test. The stores are reset after
    // that, while the data folder is still set.
    void TearDown() override {
        if (auto view = ZkAfficheView::current()) view->onButtonCloseClicked();
        for (const auto& view : driver.findByClass("ZkAfficheView")) view->removeFromSuperview();
        pf::AlertView::discardAllForTesting();
        resetStores();
        pf::files::setDataDir("");
    }
    // This also resets the shared root controller, so a test that calls it midway has to give the
    // window its root controller again before the next offer.
    static void resetStores() {
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ZkNetworkController::resetForTesting();
        pf::UserDefaults::resetForTesting();
        ZkSysConfig::resetForTesting();
        ZkConfigration::resetForTesting();
    }
    static void set(const char* key, const std::string& value) {
        ZkConfigration::writeConfigWithKey_WithValue(key, pf::Value(value));
    }
    void announce(const std::string& date, const std::string& flag, const std::string& index) {
        set(ZkAfficheView::kDescriptorKey, date + "," + flag + "," + index + "," + page);
    }
    // The pop-up appears after its page has loaded, so the driver has to run until idle before
    // anything is counted.
    void offer() {
        ZkMessageCenter::postMessage(ZkMessage::create(2026));
        driver.runUntilIdle();
    }
    size_t shown() { return driver.findByClass("ZkAfficheView").size(); }
    // Gives an empty array both when nothing is stored and when the value is no array. A test that
    // must tell these apart reads the configuration itself.
    static pf::Value::Array declined() {
        auto value = ZkConfigration::readConfigWithKey(ZkAfficheView::kDeclinedKey);
        return value && value->isArray() ? value->asArray() : pf::Value::Array();
    }
    // Goes back 86400 seconds, one day, from the current clock and writes the date in ten
    // characters.
    static std::string yesterday() {
        return pf::text::formatDate(pf::Clock::current().now() - 86400, "yyyy-MM-dd");
    }

    zktest::ScopedManualClock clock;
    // Members are built in the order they are declared: the folder needs the path of this
    // directory, and the driver further down needs the window.
    zktest::TempDir data;
    // The test's pages are the web folder's.
    zktest::ScopedWebFolder folder{data.path()};
    std::string page;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
};

TEST_F(ZkAfficheViewTest, ShowsOncePerOfferOverTheRootViewAndTheCloseButtonTakesItAway) {
    announce(ZkAfficheView::stringToday(), "N", " 31 ");
    set(ZkAfficheView::kSwitchKey, "1");
    // The second offer comes while the first pop-up is still up and must not add another.
    offer();
    offer();
    ASSERT_EQ(shown(), 1u);
    auto view = ZkAfficheView::current();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), ZkViewController::sharedManager()->view());
    EXPECT_EQ(view->frame(), (pf::Rect{319, 225, 385, 290}));
    // The descriptor held " 31 ", so the blanks around the index have been trimmed.
    EXPECT_EQ(view->affixIdx(), "31");
    // The page leaves one point free on either side (1 + 383 + 1 = 385) and ends at 44 + 198 =
    // 242, where the 48-point bottom bar of the 290-point pop-up begins.
    EXPECT_EQ(view->webView()->frame(), (pf::Rect{1, 44, 383, 198}));
    EXPECT_EQ(view->webView()->text(), "今日公告正文");
    EXPECT_EQ(driver.findByText("首页公告").size(), 1u);
    EXPECT_EQ(driver.findByText("此公告下次不显示").size(), 1u);
    // With a check box present the button sits at the right: 275 + 100 = 375, ten points short of
    // the pop-up's edge.
    EXPECT_EQ(view->closeButton()->frame(), (pf::Rect{275, 247, 100, 37}));

    driver.tap(driver.findByText("关闭").at(0));
    driver.runUntilIdle();
    EXPECT_EQ(shown(), 0u);
    EXPECT_FALSE(ZkAfficheView::current());
}

TEST_F(ZkAfficheViewTest, NothingShowsWhenSwitchedOffOutOfDateOrMalformed) {
    const std::string today = ZkAfficheView::stringToday();
    struct Case {
        std::string descriptor;
        const char* switchValue;  // nullptr: absent
    };
    // The first two rows hold a good descriptor and fail by the switch; the others have the switch
    // on and fail by the descriptor. The row with yesterday's date and "Y" shows that forcing does
    // not get past the date.
    const Case cases[] = {
        {today + ",N,31," + page, "0"},
        {today + ",N,31," + page, nullptr},
        {yesterday() + ",N,31," + page, "1"},
        {yesterday() + ",Y,31," + page, "1"},
        {today + ",N,31", "1"},  // no comma after the index
        {today.substr(0, 9) + ",N,31," + page, "1"},
        {today + ",N,", "1"},  // 13 characters
    };
    for (const auto& c : cases) {
        resetStores();
        window->setRootViewController(ZkViewController::sharedManager());
        set(ZkAfficheView::kDescriptorKey, c.descriptor);
        // The stores were just reset, so skipping the write leaves the switch truly absent and not
        // merely empty.
        if (c.switchValue) set(ZkAfficheView::kSwitchKey, c.switchValue);
        offer();
        EXPECT_EQ(shown(), 0u) << c.descriptor;
        EXPECT_FALSE(ZkAfficheView::current()) << c.descriptor;
    }
    set(ZkAfficheView::kDescriptorKey, today + ",N,,");
    // Ten characters of date and ",N,," make 14, one more than the last refused row. That is
    // enough to parse, with the index and the address left empty.
    auto info = ZkAfficheView::afficheInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (std::vector<std::string>{today, "N", "", ""}));
}

TEST_F(ZkAfficheViewTest, AForcedAnnouncementIgnoresTheSwitchAndTheListAndHasNoCheckBox) {
    const std::string today = ZkAfficheView::stringToday();
    announce(today, "Y", "31");
    set(ZkAfficheView::kSwitchKey, "0");
    // This list names today and index 31, which would hold back an announcement with the flag "N".
    ZkConfigration::writeConfigWithKey_WithValue(
        ZkAfficheView::kDeclinedKey,
        pf::Value(pf::Value::Array{pf::Value(today), pf::Value("31")}));
    offer();
    ASSERT_EQ(shown(), 1u);
    auto view = ZkAfficheView::current();
    EXPECT_TRUE(view->bForce());
    EXPECT_FALSE(view->checkBox());
    EXPECT_TRUE(driver.findByText("此公告下次不显示").empty());
    // Without the check box the button is centred: (385 - 100) / 2 = 142.5.
    EXPECT_EQ(view->closeButton()->frame(), (pf::Rect{142.5, 247, 100, 37}));
}

TEST_F(ZkAfficheViewTest, TickingTheBoxHidesTheAnnouncementForTheDay) {
    const std::string today = ZkAfficheView::stringToday();
    announce(today, "N", "31");
    set(ZkAfficheView::kSwitchKey, "1");
    // Yesterday's list does not hold back today's index 31.
    ZkConfigration::writeConfigWithKey_WithValue(
        ZkAfficheView::kDeclinedKey,
        pf::Value(pf::Value::Array{pf::Value(yesterday()), pf::Value("31"), pf::Value("7")}));
    offer();
    ASSERT_EQ(shown(), 1u);
    auto box = ZkAfficheView::current()->checkBox();
    ASSERT_TRUE(box);
    driver.tap(box);
    // The first entry is the day the list belongs to and the rest are the indices declined on it.
    // Ticking starts a new list for today, so yesterday's "7" is gone as well.
    EXPECT_EQ(declined(), (pf::Value::Array{pf::Value(today), pf::Value("31")}));
    driver.tap(box);
    // Unticking takes out the index but keeps the date, so the list does not return to being
    // absent.
    EXPECT_EQ(declined(), (pf::Value::Array{pf::Value(today)}));
    driver.tap(box);
    EXPECT_EQ(declined(), (pf::Value::Array{pf::Value(today), pf::Value("31")}));
    driver.tap(driver.findByText("关闭").at(0));
    driver.runUntilIdle();
    ASSERT_EQ(shown(), 0u);

    // The switch is still on and the descriptor unchanged, so it is the stored index that stops
    // this offer.
    offer();
    EXPECT_EQ(shown(), 0u);
    EXPECT_FALSE(ZkAfficheView::current());
}

TEST_F(ZkAfficheViewTest, UntickingWithNothingStoredWritesNothing) {
    announce(ZkAfficheView::stringToday(), "N", "31");
    set(ZkAfficheView::kSwitchKey, "1");
    offer();
    ASSERT_EQ(shown(), 1u);
    auto view = ZkAfficheView::current();
    // The box is set and its handler called by hand, because a tap would tick it first and so
    // write a list.
    view->checkBox()->setIsChecked(false);
    view->onCheckBoxClick(*view->checkBox());
    // Read directly, since declined() would give an empty array even if one had been stored.
    EXPECT_FALSE(ZkConfigration::readConfigWithKey(ZkAfficheView::kDeclinedKey));
}

TEST_F(ZkAfficheViewTest, ALinkOpensAWebPageAndClosesThePopUpWithoutNavigatingIt) {
    // SetUp reset the component factory, so the page that the link opens has to be registered
    // here.
    ZkComponentFactory::registerComponent_withClassName_selector("webpage", ZkWebPage::kClassName,
                                                                 ZkWebPage::kCreator);
    announce(ZkAfficheView::stringToday(), "N", "31");
    set(ZkAfficheView::kSwitchKey, "1");
    offer();
    ASSERT_EQ(shown(), 1u);
    auto view = ZkAfficheView::current();
    auto& web = *view->webView();
    // The announcement's own load arrives as Other and must be let through, or the pop-up would
    // have no page to show.
    EXPECT_TRUE(view->webView_shouldStartLoadWithRequest_navigationType(
        web, page, pf::WebViewNavigationType::Other));
    // No such file is written; the test compares the address and not the page's content.
    const std::string link = "file://" + data.path("detail.html");
    EXPECT_FALSE(view->webView_shouldStartLoadWithRequest_navigationType(
        web, link, pf::WebViewNavigationType::LinkClicked));
    driver.runUntilIdle();
    auto opened =
        std::dynamic_pointer_cast<ZkWebPage>(ZkViewController::sharedManager()->presentedPage());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->title(), std::optional<std::string>("浏览"));
    EXPECT_EQ(opened->requestURL(), link);
    EXPECT_EQ(shown(), 0u);
    EXPECT_FALSE(ZkAfficheView::current());
    // The local view pointer keeps the closed pop-up and its web view alive, so the address can
    // still be read here.
    EXPECT_EQ(web.url(), page);
}

TEST_F(ZkAfficheViewTest, APageThatFailsToLoadNeverShowsAndAllowsANewOffer) {
    set(ZkAfficheView::kDescriptorKey,
        ZkAfficheView::stringToday() + ",N,31,file://" + data.path("missing.html"));
    set(ZkAfficheView::kSwitchKey, "1");
    offer();
    EXPECT_EQ(shown(), 0u);
    // An announcement still held here would block the next offer, as one is kept at a time.
    EXPECT_FALSE(ZkAfficheView::current());
    announce(ZkAfficheView::stringToday(), "N", "31");
    offer();
    EXPECT_EQ(shown(), 1u);
}

}  // namespace

namespace {

// Relative luminance and the contrast ratio of two colours, as legibility is usually judged.
double luminance(const pf::Color& c) {
    // Turns a gamma-coded channel into linear light: a straight line near black and a power curve
    // above it.
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}
// The order of the colours does not matter. Black against white gives 1.05 / 0.05 = 21, and equal
// colours give 1.
double contrast(const pf::Color& a, const pf::Color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Adds up the channel differences, so a grey that differs by 0.1 in each channel is 0.3 away.
double distance(const pf::Color& a, const pf::Color& b) {
    return std::fabs(a.red - b.red) + std::fabs(a.green - b.green) + std::fabs(a.blue - b.blue);
}

// The do-not-show caption and the title, drawn over the shipped bars, read against them; the
// caption keeps a gap from the box's picture.
TEST_F(ZkAfficheViewTest, TheBarsTextsReadAgainstTheBarsAndTheCaptionKeepsClearOfTheBox) {
    announce(ZkAfficheView::stringToday(), "N", "31");
    set(ZkAfficheView::kSwitchKey, "1");
    offer();
    auto view = ZkAfficheView::current();
    ASSERT_TRUE(view && view->superview());
    ASSERT_TRUE(view->checkBoxLabel());
    window->layoutIfNeeded();
    auto shot = window->snapshot();
    ASSERT_TRUE(shot);

    struct Case {
        const char* text;
        double barTop;  // in the pop-up
        double barHeight;
    };
    const Case cases[] = {{"此公告下次不显示", 290 - 48, 48}, {"首页公告", 0, 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto labels = driver.findByText(c.text);
        ASSERT_EQ(labels.size(), 1u);
        // A null target converts to window coordinates, which are the ones the snapshot is read
        // in.
        const pf::Rect area = labels[0]->convertRect_toView(labels[0]->bounds(), nullptr);
        // Each row of a bar has one colour across it (its gradient runs downwards): the text is
        // what stands out of its row's colour, read at the pop-up's left edge.
        const double left = view->convertPoint_toView({3, 0}, nullptr).x;
        double best = 0;
        int inked = 0;
        for (double y = area.minY() + 0.5; y < area.maxY(); y += 1) {
            const pf::Color bar = shot->colorAt({left, y});
            for (double x = area.minX() + 0.5; x < area.maxX(); x += 1) {
                const pf::Color ink = shot->colorAt({x, y});
                if (distance(ink, bar) < 0.3) continue;
                ++inked;
                // The strongest contrast counts, because the edges of the glyphs are blended with
                // the bar and would pull an average down.
                best = std::max(best, contrast(ink, bar));
            }
        }
        // Guards the contrast check: a missing text or a few stray pixels must not pass for a
        // legible one.
        EXPECT_GT(inked, 40);
        EXPECT_GE(best, 7.0);
    }

    // Across the bottom bar's middle row: the box's picture, a gap, then the caption.
    const pf::Point origin = view->convertPoint_toView({0, 0}, nullptr);
    // The bar covers 242 to 290 in the pop-up, so its middle row is read at 266.5.
    const double y = origin.y + 290 - 24 + 0.5;
    std::vector<std::pair<double, double>> runs;  // inked columns, in runs
    for (double x = origin.x + 6.5; x < origin.x + 120; x += 1) {
        bool ink = false;
        for (double dy = -8; dy <= 8 && !ink; dy += 1)
            ink = distance(shot->colorAt({x, y + dy}), shot->colorAt({origin.x + 3, y + dy})) > 0.3;
        if (!ink) continue;
        // Columns are one point apart, so neighbours join a run while a single blank column, a
        // step of 2, starts a new one.
        if (!runs.empty() && x - runs.back().second <= 1.5) {
            runs.back().second = x;
        } else {
            runs.push_back({x, x});
        }
    }
    // The first run is taken as the box's picture and the second as the start of the caption,
    // which needs a picture without a blank column inside it.
    ASSERT_GE(runs.size(), 2u);
    const double boxRight = runs[0].second;
    const double textLeft = runs[1].first;
    EXPECT_GE(textLeft - boxRight, 6) << boxRight << " " << textLeft;
    // The picture may be wider than the box's frame, so the caption has to clear the wider of the
    // two.
    EXPECT_GE(
        view->checkBoxLabel()->frame().minX(),
        view->checkBox()->frame().minX() +
            std::max(view->checkBox()->frame().width(),
                     ZkConfigration::getImgFile(ZkCheckBoxWidgets::kImageUnchecked)->size().width));
}

}  // namespace
