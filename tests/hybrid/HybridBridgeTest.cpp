/*
 * Exercises the bridge between web pages and native code from both sides. An action performed on
 * the frame plugin goes by way of its controller to the delegate, which is handed the value only
 * if it answers that action's name. Events are looked up in a table from handler class to event
 * names, and the handler found acts on the controller's web view. The last test loads a real start
 * page, whose first finished load removes the splash and creates the event manager. Tests that
 * load pages pump the main loop until the result shows, and the event log is static, so it is
 * emptied before each event test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hybrid/HybridBridgeMainViewController.h"
#include "hybrid/HybridEvents.h"
#include "hybrid/VantorFrame.h"
#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/ui/View.h"
#include "support/Pump.h"
#include "support/ScopedWebFolder.h"
#include "support/TempDir.h"

namespace {

// Answers the actions it is told to, and writes down what reached it.
class Receiver : public HybridH2cDelegate {
public:
    // The set starts empty, so a new receiver turns down every action until a test adds names to
    // it.
    bool answersHybridAction(const std::string& action) const override {
        return answered.count(action) != 0;
    }
// Each generated override notes its own name, a blank and the value as JSON, for instance setTitle
// "first". One string thus shows which method was reached and with what.
#define ZK_RECORD(name)                                \
    void name(const pf::Value& v) override {           \
        got.push_back(#name " " + pf::json::write(v)); \
    }
    ZK_RECORD(setTitle)
    ZK_RECORD(showBottomMenu)
    ZK_RECORD(getStockList)
    ZK_RECORD(showMarquee)
    ZK_RECORD(showProgressDialog)
    ZK_RECORD(getConfigParam)
    ZK_RECORD(setConfigParam)
    ZK_RECORD(openHtmlPage)
    ZK_RECORD(getClientInfo)
    ZK_RECORD(queryStockInfo)
    ZK_RECORD(requestData)
    ZK_RECORD(transmitParam)
    ZK_RECORD(forward)
    ZK_RECORD(getAccountInfo)
    ZK_RECORD(reloadWebview)
#undef ZK_RECORD
    std::set<std::string> answered;
    std::vector<std::string> got;
};

// The same names as the recording methods above. An action added to one list needs adding to the
// other, or it goes untested.
const char* const kActions[] = {
    "setTitle",       "showBottomMenu", "getStockList", "showMarquee",    "showProgressDialog",
    "getConfigParam", "setConfigParam", "openHtmlPage", "getClientInfo",  "queryStockInfo",
    "requestData",    "transmitParam",  "forward",      "getAccountInfo", "reloadWebview"};

TEST(VantorFrameTest, EachActionHandsItsValueToAReceiverThatAnswersItAndOthersAreDropped) {
    auto bridge = HybridBridgeMainViewController::create();
    auto receiver = std::make_shared<Receiver>();
    bridge->setH2cDelegate(receiver);
    auto plugin = bridge->pluginNamed(VantorFrame::kServiceName);
    ASSERT_NE(plugin, nullptr);
    // Arguments and options hold different values, so the recorded text tells which of them an
    // action passed on.
    pf::Value::Array args = {pf::Value("first"), pf::Value(2)};
    pf::Value::Dictionary options = {{"url", pf::Value("a.html")}, {"type", pf::Value(3)}};

    // Nobody answers: every action is accepted and dropped.
    for (const char* a : kActions) EXPECT_TRUE(plugin->perform(a, args, options)) << a;
    EXPECT_TRUE(receiver->got.empty());

    for (const char* a : kActions) receiver->answered.insert(a);
    for (const char* a : kActions) plugin->perform(a, args, options);
    std::vector<std::string> expected;
    // Three shapes are expected: openHtmlPage gets the options, queryStockInfo the whole argument
    // array and the others the first argument alone.
    for (std::string a : kActions) {
        if (a == "openHtmlPage")
            expected.push_back(a + R"( {"type":3,"url":"a.html"})");
        else if (a == "queryStockInfo")
            expected.push_back(a + R"( ["first",2])");
        else
            expected.push_back(a + R"( "first")");
    }
    EXPECT_EQ(receiver->got, expected);

    // An empty argument array ends the first-argument actions; the others still go.
    receiver->got.clear();
    // Three calls but two records: setTitle has no first argument to hand over and is dropped,
    // while openHtmlPage does not look at the arguments.
    plugin->perform("setTitle", {}, options);
    plugin->perform("queryStockInfo", {pf::Value("1,600")}, {});
    plugin->perform("openHtmlPage", {}, options);
    EXPECT_EQ(receiver->got,
              (std::vector<std::string>{R"(queryStockInfo ["1,600"])",
                                        R"(openHtmlPage {"type":3,"url":"a.html"})"}));
}

TEST(VantorFrameTest, APluginOnAnotherControllerOrWithoutReceiverDoesNothing) {
    auto receiver = std::make_shared<Receiver>();
    receiver->answered = {"setTitle"};
    // A plain web container is not the bridge controller, so the plugin has no receiver to turn to
    // and must simply return.
    auto plain = std::make_shared<pf::WebContainerViewController>();
    auto plugin = std::make_shared<VantorFrame>();
    plain->registerPlugin("VantorFrame", plugin);
    plugin->perform("setTitle", {pf::Value("t")}, {});
    auto bridge = HybridBridgeMainViewController::create();
    {
        // The test's own pointer to this receiver ends with the block, before the action is
        // performed.
        auto gone = std::make_shared<Receiver>();
        gone->answered = {"setTitle"};
        bridge->setH2cDelegate(gone);
    }
    bridge->pluginNamed("VantorFrame")->perform("setTitle", {pf::Value("t")}, {});
    EXPECT_TRUE(receiver->got.empty());
}

class EventHandlerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventHandlerManager::log().clear();
        // Registers a class name whose factory makes a bare BaseEvent, so a lookup can find the
        // class and still get no usable handler.
        EventHandlerManager::registerHandlerClass("NotAHandler",
                                                  [] { return std::make_shared<BaseEvent>(); });
    }
    std::shared_ptr<pf::WebContainerViewController> controller =
        std::make_shared<pf::WebContainerViewController>();
};

TEST_F(EventHandlerManagerTest, BackStepsTheWebViewBackInAnyCaseAndOnlyWithHistory) {
    zktest::TempDir dir;
    zktest::ScopedWebFolder folder{dir.path()};
    std::ofstream(dir.path("a.html")) << "<p>A</p>";
    std::ofstream(dir.path("b.html")) << "<p>B</p>";
    // One sound entry and two faulty ones: Broken has a text where an array of event names
    // belongs, and NotAHandler names a class that makes no handler. Neither may keep the first
    // from working.
    pf::Value::Dictionary table = {
        {"CommonEventHandler", pf::Value(pf::Value::Array{pf::Value("back")})},
        {"Broken", pf::Value("back")},
        {"NotAHandler", pf::Value(pf::Value::Array{pf::Value("odd")})}};
    auto manager = EventHandlerManager::initWithInfoFile_viewCtl(table, controller);
    controller->view();
    auto web = controller->webView();
    web->loadRequest("file://" + dir.path("a.html"));
    // A web view that has not started is not loading either, so the address is checked too;
    // otherwise the wait could end before the load began.
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !web->isLoading() && !web->url().empty(); }));
    // No history yet: the page stays.
    EXPECT_FALSE(manager->handleEventWithName_ret("back", nullptr));
    web->loadRequest("file://" + dir.path("b.html"));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "B"; }));

    // The table says "back"; the lookup ignores case.
    EXPECT_TRUE(manager->handleEventWithName_ret("BaCk", nullptr));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "A"; }));

    EXPECT_FALSE(manager->handleEventWithName_ret("odd", nullptr));
    EXPECT_FALSE(manager->handleEventWithName_ret("nothing", nullptr));
    // The comparison is exact, so it also shows that the earlier "back" without history failed
    // without a log line: its handler was found and just had nowhere to go.
    EXPECT_EQ(EventHandlerManager::log(),
              (std::vector<std::string>{"can't get handler with event :odd",
                                        "can't get handler with event :nothing"}));
    auto handler = manager->getHandlerWithEventName("BACK");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->className(), "CommonEventHandler");
    // The handler keeps a weak pointer to the controller, which has to be locked before use.
    EXPECT_EQ(handler->viewCtl.lock(), controller);
}

TEST_F(EventHandlerManagerTest, AnEmptyTableLogsAndEveryEventFails) {
    auto manager = EventHandlerManager::initWithInfoFile_viewCtl({}, controller);
    EXPECT_FALSE(manager->handleEventWithName_ret("back", nullptr));
    // The empty table is reported first, in two lines, and the failed lookup after them.
    EXPECT_EQ(EventHandlerManager::log(),
              (std::vector<std::string>{"event info file empty!", "event info list is empty",
                                        "can't get handler with event :back"}));
}

TEST(HybridBridgeMainViewControllerTest, TheFirstFinishedLoadTakesTheSplashAwayAndMakesOneManager) {
    zktest::TempDir dir;
    // The bundle folder is a setting for the whole process, so it is kept here and put back at the
    // end. The start page and the event table are written before the controller is created, which
    // reads them from there.
    std::string saved = pf::files::bundleDir();
    pf::files::setBundleDir(dir.path());
    pf::files::makeDirectories(dir.path("www"));
    std::ofstream(dir.path("www/index.html")) << "<p>start</p>";
    std::ofstream(dir.path("hybridevent.plist"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>CommonEventHandler</key><array><string>back</string></array></dict></plist>";
    auto bridge = HybridBridgeMainViewController::create();
    bridge->setSplashViewWithImage("hybird_bgd");
    bridge->view();
    EXPECT_NE(bridge->splashView()->superview(), nullptr);
    // The main loop has not run since the view was made, so the load has not finished, there is no
    // manager yet and the event fails.
    EXPECT_FALSE(bridge->handlerEventWithName_ret("back", nullptr));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return bridge->eventHandlerManager() != nullptr; }));
    EXPECT_EQ(bridge->splashView()->superview(), nullptr);
    EXPECT_EQ(bridge->webView()->text(), "start");
    auto first = bridge->eventHandlerManager();
    EXPECT_EQ(first->table().count("CommonEventHandler"), 1u);
    bridge->webView()->reload();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !bridge->webView()->isLoading(); }));
    // The same object as before: a later load must not build a second manager.
    EXPECT_EQ(bridge->eventHandlerManager(), first);
    pf::files::setBundleDir(saved);
}

}  // namespace
