/*
 * Drives the real web engine through web views in a window and checks loading, taps, scrolling,
 * typing, script messages, plug-in calls and drawing at two screen scales. The tests write pages
 * into a temporary folder that is made the web folder, load them, and pump the main loop until a
 * recorder or a page script reports, because the engine works in its own time. A fixture skips its
 * tests when the engine cannot start. Loads are counted by a recorder, so a test notes the count
 * before it asks for a page and waits for it to grow. Positions in the view are offset by its
 * origin, (100, 50) in most tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/WebContainer.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/Pixels.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/ScopedWebFolder.h"
#include "support/TempDir.h"
#include "support/WebTaps.h"

namespace {

using pf::WebView;

// Keeps what the delegate hears in order, so tests can compare counts and the last entries, and
// can refuse chosen addresses.
class Recorder : public pf::WebViewDelegate {
public:
    bool webView_shouldStartLoadWithRequest_navigationType(
        WebView&, const std::string& url, pf::WebViewNavigationType type) override {
        // Noted before the decision, so a refused address is in the list too.
        asked.push_back(url);
        types.push_back(type);
        // The check for an empty text is needed: find("") succeeds at position 0 in any string, so
        // without it an unset filter would refuse every load.
        return refuse.empty() || url.find(refuse) == std::string::npos;
    }
    void webViewDidStartLoad(WebView&) override { ++started; }
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void webView_didFailLoadWithError(WebView&, const pf::WebError& e) override {
        errors.push_back(e);
    }
    // A part of an address: a load whose address contains it is refused, and while it is empty
    // every load is allowed.
    std::string refuse;
    std::vector<std::string> asked;
    std::vector<pf::WebViewNavigationType> types;
    int started = 0;
    int finished = 0;
    std::vector<pf::WebError> errors;
};

// The engine runs on a display; under CTest the suite runs on a virtual one.
class WebEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // The skip returns from the set-up here, so web stays null; a derived fixture has to look
        // for this before it goes on.
        if (!WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
        ASSERT_TRUE(dir.ok());
        web = WebView::withFrame({100, 50, 400, 300});
        ASSERT_TRUE(web->usesEngine());
        // Set before any load, so that no callback is missed by the counts.
        web->setDelegate(recorder);
        window->addSubview(web);
    }

    std::string write(const std::string& name, const std::string& html) {
        // The charset line lets the pages hold Chinese text as UTF-8. The temporary stream closes
        // at the end of the statement, so the file is complete before its address is returned.
        std::ofstream(dir.path(name)) << "<meta charset='utf-8'>" << html;
        return "file://" + dir.path(name);
    }

    bool loadAndWait(const std::string& url) {
        // Counted before the request, so a load that ends or fails inside loadRequest itself is
        // not missed.
        int before = recorder->finished + static_cast<int>(recorder->errors.size());
        web->loadRequest(url);
        return waitForLoad(before);
    }

    // Waits until one more load has ended than before, whether it finished or failed. True
    // therefore does not mean that the page arrived; a test that needs that looks at the errors
    // too. False means that the wait ran out.
    bool waitForLoad(int before) {
        return zktest::pumpMainLoop([&] {
            return recorder->finished + static_cast<int>(recorder->errors.size()) > before;
        });
    }

    // Declared before the web folder below, because members are initialised in order and that one
    // needs this one's path.
    zktest::TempDir dir;
    // The test's pages are the web folder's.
    zktest::ScopedWebFolder folder{dir.path()};
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<WebView> web;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(WebEngineTest, ABundlePageRendersIntoTheViewTreeAtTheViewsFrameAndRunsScript) {
    std::string url = write("red.html",
                            "<html><body style='margin:0;background:#ff0000'>"
                            "<p id=p>红色页面</p><script>document.title = 'T' + (40 + 2);"
                            "</script></body></html>");
    ASSERT_TRUE(loadAndWait(url));
    ASSERT_TRUE(recorder->errors.empty()) << recorder->errors[0].localizedDescription;
    EXPECT_EQ(recorder->started, 1);
    EXPECT_EQ(recorder->asked, std::vector<std::string>{url});
    EXPECT_EQ(web->url(), url);
    EXPECT_EQ(web->text(), "红色页面");
    // The page's script builds the title from 40 + 2, so "T42" shows that the script ran, not just
    // that the markup was read.
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "T42");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("6 * 7"), "42");

    ASSERT_NE(web->snapshot(), nullptr);
    // The web view covers x 100..500 and y 50..350 of the window, so (300, 300) lies in the page
    // and (50, 20) outside it.
    auto shot = window->snapshot();
    ASSERT_NE(shot, nullptr);
    // Inside the frame the page's red, outside it the window's own.
    EXPECT_TRUE(pf::gfxtest::pixelIs(*shot, {300, 300}, pf::Color::rgba(1, 0, 0), 0.05));
    EXPECT_FALSE(pf::gfxtest::pixelIs(*shot, {50, 20}, pf::Color::rgba(1, 0, 0), 0.05));
}

TEST_F(WebEngineTest, AWebViewMovedToAnotherParentKeepsItsPageAndScriptChangesShow) {
    std::string url =
        write("move.html", "<body style='margin:0;background:#00ff00'><p id=p>留下</p></body>");
    ASSERT_TRUE(loadAndWait(url));
    // The web view goes to (10, 10) in this parent at (500, 400), so it covers (510, 410) to (910,
    // 710) in the window, and the point (700, 600) checked below lies in it.
    auto other = std::make_shared<pf::View>(pf::Rect{500, 400, 420, 320});
    window->addSubview(other);
    web->removeFromSuperview();
    web->setFrame({10, 10, 400, 300});
    other->addSubview(web);
    // The condition is never true, so this is a plain wait of 0.3 seconds: time for a reload
    // caused by the move to show in the count.
    zktest::pumpMainLoop([] { return false; }, 0.3);
    EXPECT_EQ(recorder->started, 1);
    EXPECT_EQ(web->url(), url);
    auto shot = window->snapshot();
    EXPECT_TRUE(pf::gfxtest::pixelIs(*shot, {700, 600}, pf::Color::rgba(0, 1, 0), 0.05));

    // A script's change is pictured without a touch or a load.
    bool done = false;
    // The value of the script's last expression, 'ok', is what the callback receives.
    web->evaluateJavaScript("document.body.style.background = '#0000ff'; 'ok'",
                            [&](bool ok, const std::string& v) { done = ok && v == "ok"; });
    // The callback and the new picture need not come at the same moment, so a new snapshot is
    // taken at each try until both are there.
    ASSERT_TRUE(zktest::pumpMainLoop([&] {
        auto s = window->snapshot();
        return done && pf::gfxtest::pixelIs(*s, {700, 600}, pf::Color::rgba(0, 0, 1), 0.05);
    }));
}

// Once another page is asked for, by address or as a document handed in, nothing of the page
// before shows: a shared web view handed to another page never shows the last one's.
TEST_F(WebEngineTest, AnotherPageAskedForShowsNothingOfThePageBefore) {
    auto colour = [](const char* c) {
        return std::string("<body style='margin:0;background:") + c + "'></body>";
    };
    // Looks at the middle of the web view: 100 + 400 / 2 and 50 + 300 / 2.
    auto shows = [&](pf::Color c) {
        return pf::gfxtest::pixelIs(*window->snapshot(), {300, 200}, c, 0.05);
    };
    ASSERT_TRUE(loadAndWait(write("red.html", colour("#ff0000"))));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return shows(pf::Color::rgba(1, 0, 0)); }));
    // waitForLoad compares finished loads and errors together; the finished count alone will do
    // here as long as there have been no errors.
    int before = recorder->finished;
    web->loadRequest(write("green.html", colour("#00ff00")));
    // Checked at once, with no pumping in between: the red has to be gone as soon as another page
    // is asked for, not when that page arrives.
    EXPECT_FALSE(shows(pf::Color::rgba(1, 0, 0)));
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_TRUE(zktest::pumpMainLoop([&] { return shows(pf::Color::rgba(0, 1, 0)); }));
    before = recorder->finished;
    web->loadHTMLString_baseURL(colour("#0000ff"), "");
    EXPECT_FALSE(shows(pf::Color::rgba(0, 1, 0)));
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_TRUE(zktest::pumpMainLoop([&] { return shows(pf::Color::rgba(0, 0, 1)); }));
}

TEST_F(WebEngineTest, ATapFollowsALinkOnlyWhenTheHookAllowsItAndBackReturns) {
    std::string second = write("second.html", "<body>第二页</body>");
    // The link fills the 400 × 300 view, so a tap at its middle, (300, 200) in the window, is sure
    // to land on it.
    std::string first =
        write("first.html",
              "<body style='margin:0'><a href='second.html' style='display:block;width:400px;"
              "height:300px;background:#00f'>去第二页</a></body>");
    ASSERT_TRUE(loadAndWait(first));
    pf::UiDriver driver{*window};

    recorder->refuse = "second.html";
    driver.tapAt({300, 200});
    // The first entry is the page's own load, so the second is the link's. The address is asked
    // about even though it is going to be refused.
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return recorder->asked.size() == 2; }));
    EXPECT_EQ(recorder->asked[1], second);
    EXPECT_EQ(recorder->types[1], pf::WebViewNavigationType::LinkClicked);
    // Gives a load begun in spite of the refusal time to change the address before it is compared.
    zktest::pumpMainLoop([] { return false; }, 0.3);
    EXPECT_EQ(web->url(), first);

    recorder->refuse.clear();
    int before = recorder->finished;
    driver.tapAt({300, 200});
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_EQ(web->url(), second);
    EXPECT_EQ(web->text(), "第二页");
    ASSERT_TRUE(web->canGoBack());

    // Going back loads again and ends in another finish, so the count is taken anew before the
    // call.
    before = recorder->finished;
    web->goBack();
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_EQ(web->url(), first);
    EXPECT_EQ(recorder->types.back(), pf::WebViewNavigationType::BackForward);
}

TEST_F(WebEngineTest, HostsOffThisMachineFailThroughTheDelegateAndMissingFilesToo) {
    struct Case {
        std::string url;
        int code;
    };
    // Two hosts off this machine, by name and by number, a missing file in the web folder, and a
    // scheme that is not supported: each has its own way to fail and has to report it with the
    // address that was asked for.
    const std::vector<Case> cases = {
        {"http://example.com/", pf::WebError::CannotConnectToHost},
        {"https://10.1.2.3:8443/x.html", pf::WebError::CannotConnectToHost},
        {"file://" + dir.path("missing.html"), pf::WebError::FileDoesNotExist},
        {"gopher://127.0.0.1/", pf::WebError::UnsupportedURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        recorder->errors.clear();
        // The list of questions grows from case to case, so its length here is the index at which
        // this case's address should stand.
        size_t asked = recorder->asked.size();
        web->loadRequest(c.url);
        ASSERT_TRUE(zktest::pumpMainLoop([&] { return !recorder->errors.empty(); }));
        EXPECT_EQ(recorder->errors[0].code, c.code);
        EXPECT_EQ(recorder->errors[0].failingURL, c.url);
        // The delegate is asked before the load fails. The check comes first because the next line
        // reads that entry.
        ASSERT_GT(recorder->asked.size(), asked);
        EXPECT_EQ(recorder->asked[asked], c.url);
    }
    EXPECT_TRUE(WebView::isLocalAddress("http://127.0.0.1:8080/a"));
    EXPECT_TRUE(WebView::isLocalAddress("http://[::1]/a"));
    EXPECT_FALSE(WebView::isLocalAddress("http://127.0.0.1.example.com/a"));
    EXPECT_FALSE(WebView::isLocalAddress("http://user@example.com/"));
}

TEST_F(WebEngineTest, PageScriptPostsToAChannelAndAnHtmlStringKeepsItsBase) {
    std::vector<std::string> bodies, pages;
    web->addScriptMessageHandler("probe", [&](const std::string& json, const std::string& page) {
        bodies.push_back(json);
        pages.push_back(page);
    });
    // The script goes to pages whose address matches the pattern, here whatever lies in the test's
    // folder.
    web->addUserScript("window.injected = 'yes';", {"file://" + dir.path("*")});
    int before = recorder->finished;
    std::string base = "file://" + dir.path("page.html");
    // The closing tag inside the script is written with a backslash, since the HTML parser would
    // otherwise end the script element there. JavaScript drops the backslash, so the message holds
    // a plain </script>.
    web->loadHTMLString_baseURL(
        "<body><script>window.webkit.messageHandlers.probe.postMessage("
        "{a: [1, 'x\"<\\/script>'], injected: window.injected});</script></body>",
        base);
    ASSERT_TRUE(waitForLoad(before));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !bodies.empty(); }));
    // "injected" is already "yes" when the page's own script posts, so the start-up script has to
    // run before the scripts of the page.
    EXPECT_EQ(bodies[0], R"({"a":[1,"x\"</script>"],"injected":"yes"})");
    EXPECT_EQ(pages[0], base);

    // Elsewhere the start-up script is not there.
    before = recorder->finished;
    // This base does not match the pattern, although the document is handed in through the same
    // call as before.
    web->loadHTMLString_baseURL("<body>x</body>", "http://127.0.0.1:9/other.html");
    ASSERT_TRUE(waitForLoad(before));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("String(window.injected)"), "undefined");
}

TEST_F(WebEngineTest, AnInnerFramePostsAsItselfAndCannotClaimAnotherAddress) {
    std::vector<std::string> bodies, frames;
    web->addScriptMessageHandler("probe", [&](const std::string& json, const std::string& frame) {
        bodies.push_back(json);
        frames.push_back(frame);
    });
    std::string inner = write("inner.html",
                              "<body><script>window.webkit.messageHandlers.probe.postMessage("
                              "'file');</script></body>");
    std::string page = write(
        "page.html",
        "<body><iframe srcdoc=\"<script>window.webkit.messageHandlers.probe.postMessage("
        "'srcdoc')</script>\"></iframe>"
        "<iframe src=\"data:text/html,<script>window.webkit.messageHandlers.probe.postMessage("
        "'data')</script>\"></iframe>"
        "<iframe src='inner.html'></iframe></body>");
    ASSERT_TRUE(loadAndWait(page));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return bodies.size() >= 3; }))
        << testing::PrintToString(bodies) << testing::PrintToString(frames);
    // The frames load in no fixed order, so each address is looked up by the body its frame
    // posted.
    std::map<std::string, std::string> seen;
    for (size_t i = 0; i < bodies.size(); ++i) seen[bodies[i]] = frames[i];
    EXPECT_EQ(seen[R"("srcdoc")"], "about:srcdoc");
    // Only the beginning is compared; the rest of a data address is the document itself, and its
    // spelling may be encoded differently.
    EXPECT_EQ(seen[R"("data")"].rfind("data:text/html,", 0), 0u) << seen[R"("data")"];
    EXPECT_EQ(seen[R"("file")"], inner);

    // The address a page loaded with, not the one its script put in the address bar since.
    bodies.clear();
    // The lists go on being filled by the same handler, so they are emptied to let the next
    // message stand at index 0.
    frames.clear();
    int before = recorder->finished;
    std::string base = "http://127.0.0.1:9/other/page.html";
    // pushState changes the address the page sees for itself without loading anything. The body
    // shows the new path, while the reported address has to stay the base.
    web->loadHTMLString_baseURL(
        "<body><script>history.pushState(null, '', '/trusted/a.html');"
        "window.webkit.messageHandlers.probe.postMessage("
        "location.pathname);</script></body>",
        base);
    ASSERT_TRUE(waitForLoad(before));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !bodies.empty(); }));
    EXPECT_EQ(bodies[0], R"("/trusted/a.html")");
    EXPECT_EQ(frames[0], base);

    // The channel itself is not in reach of the page's script.
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString(
                  "String(window.webkit.messageHandlers.probe.postMessage === "
                  "Object.getPrototypeOf(window.webkit.messageHandlers.probe).postMessage)"),
              "false");
}

// A finger drawn up a long page scrolls it by as far and then some, as it goes on with the
// finger's speed; a list that scrolls inside the page scrolls under the finger; a tap after the
// scroll lands on the row under it, and a touch that does not move is never a scroll.
TEST_F(WebEngineTest, AFingerScrollsThePageAndWhatScrollsInItAndATapStillFollowsALink) {
    // 200 rows of 30 points make a page 6000 high, and 50 rows make a list of 1500 in a box of
    // 300, so neither reaches its end in the drags below.
    std::string rows;
    for (int i = 0; i < 200; ++i) {
        rows += "<a href='row-" + std::to_string(i) +
                ".html' style='display:block;height:30px'>第" + std::to_string(i) + "行</a>";
    }
    std::string inner;
    for (int i = 0; i < 50; ++i)
        inner += "<div style='height:30px'>内" + std::to_string(i) + "</div>";
    ASSERT_TRUE(
        loadAndWait(write("long.html",
                          "<body style='margin:0'><div id=list style='position:fixed;left:200px;"
                          "top:0;width:200px;height:300px;overflow:auto'>" +
                              inner + "</div><div style='width:200px'>" + rows + "</div></body>")));
    // The tapped row is still asked about and noted, but the page stays, so its scroll position
    // can be read after the tap.
    recorder->refuse = "row-";
    // The drag's steps and the page's motion after it on the test's clock; the engine on its own.
    zktest::ScopedManualClock clock;
    pf::UiDriver driver{*window};
    auto number = [&](const std::string& script) {
        return std::atof(web->stringByEvaluatingJavaScriptFromString(script).c_str());
    };
    // The motion ends on the view, and the engine has taken the steps sent to it: what scrolls
    // reads the same three times over.
    auto settle = [&] {
        // Steps the test's clock by sixtieths of a second, at most 600 of them or ten seconds,
        // with a short real pump after each so that the engine can take the step.
        for (int i = 0; i < 600 && web->isScrolling(); ++i) {
            clock->advance(1.0 / 60);
            zktest::pumpMainLoop([] { return false; }, 0.005);
        }
        // A reading always holds a space, so the first one cannot match this empty start.
        std::string last;
        int same = 0;
        const bool still = zktest::pumpMainLoop([&] {
            const std::string now = web->stringByEvaluatingJavaScriptFromString(
                "scrollY + ' ' + document.getElementById('list').scrollTop");
            same = now == last ? same + 1 : 0;
            last = now;
            return same == 2;
        });
        // Asked again because the view must still be at rest after the readings have settled.
        return still && !web->isScrolling();
    };
    // Waits for the exact value, as the engine takes the scroll steps in its own time.
    auto comesTo = [&](const std::string& script, double value) {
        return zktest::pumpMainLoop([&] { return number(script) == value; });
    };
    const std::string list = "document.getElementById('list').scrollTop";
    // The web view is at (100, 50): its left half is the page, its right half the inner list.
    // Held, what the finger drew moves with it point for point, up and back down.
    driver.dragAndHold({200, 330}, {200, 30});
    // The finger went from 330 up to 30, so the page moved by 300; drawing back down by 100 takes
    // it to 200.
    EXPECT_TRUE(comesTo("window.scrollY", 300)) << number("window.scrollY");
    driver.dragAndHold({200, 30}, {200, 130});
    EXPECT_TRUE(comesTo("window.scrollY", 200)) << number("window.scrollY");
    driver.dragAndHold({200, 130}, {200, 30});
    EXPECT_TRUE(comesTo("window.scrollY", 300)) << number("window.scrollY");
    // Let go, it goes on with the finger's speed.
    driver.lift({200, 30});
    ASSERT_TRUE(settle());
    const double page = number("window.scrollY");
    // Beyond 300 by an amount that depends on the finger's speed, so it is kept in a variable
    // rather than fixed in the test.
    EXPECT_GT(page, 300);
    EXPECT_EQ(number(list), 0);
    // No click came of the drag.
    EXPECT_EQ(recorder->asked.size(), 1u);

    // x = 400 is 300 inside the view, in the fixed list that begins at 200, so these 200 points go
    // to the list and the page stays.
    driver.dragAndHold({400, 330}, {400, 130});
    EXPECT_TRUE(comesTo(list, 200)) << number(list);
    driver.lift({400, 130});
    ASSERT_TRUE(settle());
    // At least 200, as the list may go on after the finger lifts, just as the page did.
    EXPECT_GE(number(list), 200);
    EXPECT_EQ(number("window.scrollY"), page);

    // A tap 100 points down the view follows the link of the row that lies there now.
    const int row = static_cast<int>((page + 100) / 30);
    // The tap is at y 100 in the view. With the page at 345, for example, it lands at 445, and 445
    // / 30 cut to a whole number is row 14.
    driver.tapAt({150, 150});
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return recorder->asked.size() == 2; }));
    EXPECT_NE(recorder->asked[1].find("row-" + std::to_string(row) + ".html"), std::string::npos)
        << recorder->asked[1];
    EXPECT_EQ(number("window.scrollY"), page);
}

// A field that has the keyboard shows where the typing goes: its caret or focus ring is drawn,
// and it goes again with the focus.
TEST_F(WebEngineTest, AFieldWithTheKeyboardShowsItsCaret) {
    ASSERT_TRUE(loadAndWait(
        write("field.html",
              "<body style='margin:0;background:#fff'><input id=q style='position:"
              "absolute;left:10px;top:10px;width:200px;height:30px;border:1px solid #000;"
              "caret-color:#f00;outline:none'></body>")));
    // The keyboard is shared by the whole process, so one left up by an earlier test is put away
    // first.
    pf::Keyboard::shared()->hide();
    // Counts red samples, half a point apart, at the left end of the field, which stands at (110,
    // 60) in the window. An empty field has its caret there. The page makes the caret red and
    // turns the outline off, so the caret is the one red thing in it.
    auto fieldPixels = [&] {
        auto shot = window->snapshot();
        int red = 0;
        for (double x = 112; x < 140; x += 0.5)
            for (double y = 62; y < 88; y += 0.5)
                if (pf::gfxtest::pixelIs(*shot, {x, y}, pf::Color::rgba(1, 0, 0), 0.3)) ++red;
        return red;
    };
    // Nothing red before the tap, so red found later comes from the focus.
    EXPECT_EQ(fieldPixels(), 0);
    pf::UiDriver driver{*window};
    driver.tapAt({150, 75});
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->editsField(); }));
    // The caret blinks: some picture of the field shows it.
    EXPECT_TRUE(zktest::pumpMainLoop([&] {
        // A blink is no change of the page, so the picture is renewed by hand at each try.
        web->refreshSnapshot();
        return fieldPixels() > 0;
    }));
    web->resignFirstResponder();
    zktest::pumpMainLoop([] { return false; }, 0.3);
    web->refreshSnapshot();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !web->editsField(); }));
    // Time for a last picture that still showed the caret to be replaced.
    zktest::pumpMainLoop([] { return false; }, 0.3);
    EXPECT_EQ(fieldPixels(), 0);
}

// Every way a page leads to a file, top-level or framed, is held to the web folder: a file
// outside it is not loaded (and the delegate hears so), one inside it is.
TEST_F(WebEngineTest, EveryNavigationLoadsFilesOnlyInsideTheWebFolder) {
    const std::string www = dir.path("www");
    ASSERT_TRUE(pf::files::makeDirectories(www + "/sub"));
    ASSERT_TRUE(pf::files::makeDirectories(dir.path("elsewhere")));
    // Narrows the web folder from the fixture's whole directory to www, which leaves "elsewhere"
    // beside it and outside.
    zktest::ScopedWebFolder only{www};
    // Each target page posts its title on arrival, so a message "out" would prove that the outside
    // file was loaded and its script run.
    const std::string arrive =
        "<script>window.webkit.messageHandlers.probe.postMessage(document.title);</script>";
    std::ofstream(www + "/in.html") << "<title>in</title>" << arrive;
    std::ofstream(dir.path("elsewhere/e.html")) << "<title>out</title>" << arrive;
    std::vector<std::string> arrived;
    web->addScriptMessageHandler(
        "probe", [&](const std::string& json, const std::string&) { arrived.push_back(json); });
    // A plain function pointer is enough, because the lambdas below capture nothing. Each turns a
    // target address into a page that goes there by itself.
    struct Way {
        const char* what;
        std::string (*page)(const std::string& target);
    };
    const Way ways[] = {
        {"link",
         [](const std::string& t) {
             return "<a id=go href='" + t + "'>go</a><script>go.click()</script>";
         }},
        {"meta refresh",
         [](const std::string& t) {
             return "<meta http-equiv=refresh content='0;url=" + t + "'>";
         }},
        {"location",
         [](const std::string& t) { return "<script>location = '" + t + "'</script>"; }},
        {"iframe", [](const std::string& t) { return "<iframe src='" + t + "'></iframe>"; }},
        {"form",
         [](const std::string& t) {
             return "<form id=f action='" + t + "'></form><script>f.submit()</script>";
         }},
    };
    struct Target {
        std::string address;
        bool loads;
    };
    // Relative addresses are resolved against the start page in www: "../elsewhere" and
    // "sub/../../elsewhere" both climb out, while "sub/../in.html" comes back to a file inside and
    // has to load.
    const Target targets[] = {
        {"file://" + dir.path("elsewhere/e.html"), false},
        {"../elsewhere/e.html", false},
        {"sub/../../elsewhere/e.html", false},
        {"in.html", true},
        {"sub/../in.html", true},
    };
    int n = 0;
    for (const Way& way : ways) {
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(way.what) + " to " + target.address);
            // Each of the 25 combinations gets a file of its own, so no page left from the one
            // before can be taken for it.
            const std::string start = www + "/start" + std::to_string(++n) + ".html";
            std::ofstream(start) << "<meta charset='utf-8'><title>start</title>"
                                 << way.page(target.address);
            arrived.clear();
            recorder->errors.clear();
            web->loadRequest("file://" + start);
            if (target.loads) {
                ASSERT_TRUE(zktest::pumpMainLoop([&] {
                    return std::find(arrived.begin(), arrived.end(), R"("in")") != arrived.end();
                }));
            } else {
                // Looks through the errors for the outside address instead of taking the first, as
                // the delegate may hear of other failures too.
                ASSERT_TRUE(zktest::pumpMainLoop([&] {
                    for (const auto& e : recorder->errors)
                        if (e.failingURL.find("elsewhere/e.html") != std::string::npos) return true;
                    return false;
                }));
                // What was on its way by then has come.
                zktest::pumpMainLoop([] { return false; }, 0.3);
                // Checked after the wait, since a message that has not come yet would look the
                // same as one that was never sent.
                EXPECT_EQ(std::find(arrived.begin(), arrived.end(), R"("out")"), arrived.end());
                EXPECT_EQ(web->url().find("elsewhere"), std::string::npos) << web->url();
            }
        }
    }
    // The same rule for a load this program asks for, and for any spelling of the path.
    for (const std::string& url :
         {"file://" + dir.path("elsewhere/e.html"), "file://" + www + "/../elsewhere/e.html",
          "file://localhost" + dir.path("elsewhere/e.html"), "file://other-host" + www + "/in.html",
          "file://" + www + "/%2e%2e/elsewhere/e.html"}) {
        SCOPED_TRACE(url);
        // Each spelling is refused for itself: the plain path, one with "..", one with localhost
        // as host, one with another host though its path lies inside, and one with the dots
        // percent-encoded.
        EXPECT_FALSE(WebView::mayLoad(url));
        recorder->errors.clear();
        web->loadRequest(url);
        ASSERT_TRUE(zktest::pumpMainLoop([&] { return !recorder->errors.empty(); }));
        EXPECT_EQ(recorder->errors[0].code, pf::WebError::UnsupportedURL);
    }
    // The query and the fragment are no part of the path, so they do not keep a file inside the
    // folder from loading.
    EXPECT_TRUE(WebView::mayLoad("file://" + www + "/in.html?x=1#y"));
    EXPECT_TRUE(WebView::mayLoad("http://127.0.0.1:9/a.html"));
}

// A page of fields, each 30 points high in a row of its own, that records what its script hears:
// every input event, and a return in the form.
class WebEngineTypingTest : public WebEngineTest {
protected:
    void SetUp() override {
        WebEngineTest::SetUp();
        // A skip or a fatal failure in the base set-up only returns from that function. Without
        // this check the code below would go on with a null web view.
        if (IsSkipped() || HasFatalFailure()) return;
        // The fields stand 35 points apart. Each input event is noted as id:inputType:value, for
        // example "text:insertText:6", and is listened for in the capture phase on the window. The
        // form's submission is noted and then prevented, so the page is not replaced.
        page = write("fields.html", R"(<body style='margin:0'>
<style>input, textarea { position: absolute; left: 10px; width: 200px; height: 24px; }</style>
<form id=form><input id=text placeholder='代码/拼音' style='top:5px'></form>
<input id=numeric inputmode=numeric style='top:40px'>
<input id=tel type=tel style='top:75px'>
<input id=number type=number style='top:110px'>
<input id=decimal inputmode=decimal style='top:145px'>
<textarea id=area style='top:180px'></textarea>
<input id=box type=checkbox style='top:215px'>
<script>
  var heard = [];
  addEventListener('input', function (e) {
    heard.push(e.target.id + ':' + e.inputType + ':' + e.target.value);
  }, true);
  document.getElementById('form').onsubmit = function (e) {
    e.preventDefault();
    heard.push('submitted:' + document.getElementById('text').value);
  };
</script></body>)");
        ASSERT_TRUE(loadAndWait(page));
        keyboard->hide();
    }

    std::string js(const std::string& script) {
        return web->stringByEvaluatingJavaScriptFromString(script);
    }
    void tapElement(const std::string& id) { zktest::tapWebElement(driver, *web, id); }
    // The keyboard up for the page's field, with these keys.
    bool typesWith(pf::Keyboard::Layout layout) {
        // Checks the whole chain: the web view is the window's first responder, the keyboard is
        // up, it types into this view, and it shows the expected keys.
        return zktest::pumpMainLoop([&] {
            return window->firstResponder() == web && keyboard->isVisible() &&
                   keyboard->responder() == web && keyboard->layout() == layout;
        });
    }
    // Waits until the keyboard is out of sight, then checks at once that neither the window nor
    // the page still thinks it is being typed into.
    bool keyboardGone() {
        return zktest::pumpMainLoop([&] { return !keyboard->isVisible(); }) &&
               window->firstResponder() != web && !web->editsField();
    }
    // Polls the value because typed text reaches the page in the engine's own time.
    bool holds(const std::string& id, const std::string& value) {
        return zktest::pumpMainLoop(
            [&] { return js("document.getElementById('" + id + "').value") == value; });
    }
    std::string heard() { return js("heard.join('|')"); }

    zktest::ScopedManualClock clock;
    // The window comes from the base fixture, whose members are built before this one, so it can
    // be used here already.
    pf::UiDriver driver{*window};
    std::shared_ptr<pf::Keyboard> keyboard = pf::Keyboard::shared();
    std::string page;
};

TEST_F(WebEngineTypingTest, ATappedFieldTakesTheKeyboardAndTypingReachesItAsTheUsersOwn) {
    tapElement("text");
    ASSERT_TRUE(typesWith(pf::Keyboard::Layout::Letters));
    EXPECT_EQ(js("document.activeElement.id"), "text");

    // Typed characters, as the driver and a script's `type` give them.
    driver.typeText("600");
    ASSERT_TRUE(holds("text", "600")) << heard();
    // Three characters give three events, each with the value so far, as if typed one after
    // another and not pasted as a whole.
    EXPECT_EQ(heard(), "text:insertText:6|text:insertText:60|text:insertText:600");

    // The keyboard's own keys, once it has slid up; a deletion; an input method's whole word.
    driver.advance(pf::Keyboard::kAnimationDuration);
    // Starting from 600: a deletion gives 60, the 1 gives 601, and two more deletions give 60 and
    // then 6.
    for (const char* key : {"delete", "1", "delete", "delete"}) {
        // The key's rectangle is in the keyboard's coordinates, and the tap needs the window's.
        const pf::Rect r = keyboard->rectOfKey(key);
        driver.tapAt(keyboard->convertPoint_toView({r.midX(), r.midY()}, nullptr));
    }
    ASSERT_TRUE(holds("text", "6")) << heard();
    keyboard->commitText("招商");
    ASSERT_TRUE(holds("text", "6招商")) << heard();
    // The whole word arrives as one insertText event, in contrast to the three for "600".
    EXPECT_NE(heard().find("text:deleteContentBackward:60|text:insertText:601|"
                           "text:deleteContentBackward:60|text:deleteContentBackward:6|"
                           "text:insertText:6招商"),
              std::string::npos)
        << heard();

    // Return submits the field's form, as a return on a tablet's keyboard does.
    driver.typeText("\n");
    ASSERT_TRUE(zktest::pumpMainLoop([&] {
        return heard().find("submitted:6招商") != std::string::npos;
    })) << heard();
    // Return submits but does not put the keyboard away.
    EXPECT_TRUE(keyboard->isVisible());
}

TEST_F(WebEngineTypingTest, ANumericFieldBringsTheNumberPadAndTheKeyboardFollowsTheFocus) {
    struct Case {
        const char* id;
        pf::Keyboard::Layout keys;
    };
    // Tapped in turn: the keyboard stays up and changes its keys with the field.
    const Case cases[] = {
        {"numeric", pf::Keyboard::Layout::NumberPad},  {"text", pf::Keyboard::Layout::Letters},
        {"tel", pf::Keyboard::Layout::NumberPad},      {"number", pf::Keyboard::Layout::DecimalPad},
        {"decimal", pf::Keyboard::Layout::DecimalPad}, {"area", pf::Keyboard::Layout::Letters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        tapElement(c.id);
        // The focus is waited for first, since the keys of the field before would still be up
        // until it has moved.
        ASSERT_TRUE(zktest::pumpMainLoop([&] { return js("document.activeElement.id") == c.id; }));
        EXPECT_TRUE(typesWith(c.keys));
    }
    // The last field tapped was the text area, so the typing belongs there and the decimal field
    // before it has to stay empty.
    driver.typeText("12");
    ASSERT_TRUE(holds("area", "12"));
    EXPECT_EQ(js("document.getElementById('decimal').value"), "");

    // A field that takes no text brings no keyboard.
    tapElement("box");
    EXPECT_TRUE(keyboardGone());
    // The checkbox does take the focus; it is the kind of field, not the lack of focus, that sends
    // the keyboard away.
    EXPECT_EQ(js("document.activeElement.id"), "box");
    // With no field to type into, the driver throws instead of dropping the text.
    EXPECT_THROW(driver.typeText("600"), pf::UiDriverError);
}

TEST_F(WebEngineTypingTest, TheKeyboardGoesWhenTheFieldLosesTheFocusOrThePageGoes) {
    // Placed to the right of the web view, which ends at x = 500, so a tap on it cannot land in
    // the page.
    auto native = pf::TextField::withFrame({600, 400, 200, 30});
    window->addSubview(native);
    const std::string other = write("other.html", "<body>别的页面</body>");
    struct Case {
        const char* how;
        std::function<void()> lose;
        bool keyboardStays;  // for another input
    };
    // The first case taps (350, 280) in the view, right of the fields, which end near x = 210, and
    // below the last one. The native field is the one case in which the keyboard stays, because it
    // passes to another input.
    const Case cases[] = {
        {"a tap beside the fields",
         [&] {
             driver.tapAt(web->convertPoint_toView({350, 280}, nullptr));
         },
         false},
        {"the page's own script", [&] { js("document.activeElement.blur()"); }, false},
        {"the keyboard's key that puts it away", [&] { keyboard->pressKey("dismiss"); }, false},
        {"a native field tapped", [&] { driver.tap(native); }, true},
        {"another page loading", [&] { ASSERT_TRUE(loadAndWait(other)); }, false},
        {"the view leaving the window", [&] { web->removeFromSuperview(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Together with the next two lines this undoes what an earlier case may have left: a
        // focused native field, a view out of the window, another page or text in the field.
        native->resignFirstResponder();
        if (!web->window()) window->addSubview(web);
        ASSERT_TRUE(loadAndWait(page));
        tapElement("text");
        ASSERT_TRUE(typesWith(pf::Keyboard::Layout::Letters));
        c.lose();
        if (c.keyboardStays) {
            // The keyboard alone would prove nothing here, as it was already up for the page, so
            // the new first responder is waited for.
            ASSERT_TRUE(zktest::pumpMainLoop([&] { return window->firstResponder() == native; }));
            EXPECT_TRUE(keyboard->isVisible());
            EXPECT_FALSE(web->editsField());
        } else {
            EXPECT_TRUE(keyboardGone());
        }
        // The page's field let go of the focus too, and typing reaches it no more.
        if (web->url() == page) {
            EXPECT_TRUE(
                zktest::pumpMainLoop([&] { return js("document.activeElement.id") != "text"; }));
            // Goes straight to the view and past the keyboard, so it is the page's field itself
            // that has to have let go.
            web->insertText("7");
            EXPECT_EQ(js("document.getElementById('text').value"), "");
        }
    }
}

}  // namespace

namespace {

// Keeps the arguments and options as JSON text, so a test can compare a whole call with one
// string.
class Probe : public pf::WebPlugin {
public:
    Probe() {
        registerAction("echo", [this](const pf::Value::Array& a, const pf::Value::Dictionary& o) {
            // Asked inside the action, since it is the thread of the call that matters.
            mainThread = pf::RunLoop::isMainThread();
            arguments.push_back(pf::json::write(pf::Value(a)));
            options.push_back(pf::json::write(pf::Value(o)));
        });
    }
    // Starts as false, so it can be true only after an action has run on the main thread.
    bool mainThread = false;
    std::vector<std::string> arguments, options;
};

class WebEngineContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
        // Kept after the skip above, so it stays empty when the engine did not start, and the
        // tear-down then leaves the bundle folder alone.
        saved = pf::files::bundleDir();
        pf::files::setBundleDir(dir.path());
        pf::files::makeDirectories(dir.path("www/html"));
        // The page makes three calls as it loads: a good one, one for an action that the plug-in
        // lacks, and one for a service that nobody registered. Only the first may reach the probe.
        std::ofstream(dir.path("www/html/start.html"))
            << "<meta charset='utf-8'><body>起始<script>"
               "nativeBridge.exec('probe', 'echo', [1, 'a\"b'], {k: 'v'});"
               "nativeBridge.exec('probe', 'missing', [], {});"
               "nativeBridge.exec('nobody', 'echo', [2], {});</script></body>";
        // The query belongs to the address, not to the file's name: the file on disk is
        // start.html.
        container->setStartPage("html/start.html?x=1");
        container->registerPlugin("probe", probe);
        container->view()->setFrame({0, 0, 280, 300});
        window->addSubview(container->view());
    }
    // The bundle folder is a setting of the whole process, so it is put back before the temporary
    // folder goes.
    void TearDown() override {
        if (!saved.empty()) pf::files::setBundleDir(saved);
    }

    zktest::TempDir dir;
    // The test's pages are the web folder's.
    zktest::ScopedWebFolder folder{dir.path()};
    std::string saved;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<pf::WebContainerViewController> container =
        std::make_shared<pf::WebContainerViewController>();
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
};

TEST_F(WebEngineContainerTest, BundlePagesCallPluginsOnTheMainThreadAndOtherPagesReachNothing) {
    EXPECT_EQ(container->startPageURL(), container->wwwFolderURL() + "html/start.html?x=1");
    container->loadStartPage();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !probe->arguments.empty(); }));
    EXPECT_TRUE(probe->mainThread);
    EXPECT_EQ(probe->arguments[0], R"([1,"a\"b"])");
    EXPECT_EQ(probe->options[0], R"({"k":"v"})");
    // Registering the plug-in also ties it to its container.
    EXPECT_EQ(probe->viewController(), container);

    // A page from elsewhere posts to the same channel by hand: it is dropped.
    probe->arguments.clear();
    // The base has the same path as the start page but another origin. The title is set after the
    // post to the type of the bridge, so "undefined" shows both that the script got past the post
    // and that no bridge was put into this page.
    container->webView()->loadHTMLString_baseURL(
        "<body><script>window.webkit.messageHandlers.nativeBridge.postMessage("
        "{service: 'probe', action: 'echo', args: [3], options: {}});"
        "document.title = typeof window.nativeBridge;</script></body>",
        "http://127.0.0.1:9/www/html/start.html");
    ASSERT_TRUE(zktest::pumpMainLoop([&] {
        return container->webView()->stringByEvaluatingJavaScriptFromString("document.title") ==
               "undefined";
    }));
    // A message that got through could still be on its way, so half a second passes before the
    // list is found empty.
    zktest::pumpMainLoop([] { return false; }, 0.5);
    EXPECT_TRUE(probe->arguments.empty());
    // Neither the web folder's address inside a query nor a path that starts in the folder and
    // climbs out of it counts as being in it.
    EXPECT_FALSE(
        container->pageMayUsePlugins("http://127.0.0.1:9/?p=" + container->wwwFolderURL()));
    EXPECT_FALSE(container->pageMayUsePlugins(container->wwwFolderURL() + "../outside.html"));
}

// Inner frames of a bundle page post by hand, and through the bridge where they have it: only
// the frame that is a bundle page itself reaches the plug-in.
TEST_F(WebEngineContainerTest, OnlyBundleFramesInsideABundlePageReachThePlugins) {
    // NAME is replaced for each frame. The script posts to the channel by hand, then calls through
    // the bridge if the frame has one, and last tells its parent that it ran.
    const std::string byHand =
        "<script>var c = {service: 'probe', action: 'echo', args: [NAME], options: {}};"
        "window.webkit.messageHandlers.nativeBridge.postMessage(c);"
        "if (window.nativeBridge) nativeBridge.exec('probe', 'echo', ['bridge-' + NAME], {});"
        "parent.postMessage('ran', '*');</script>";
    auto frame = [&](const std::string& name) {
        std::string s = byHand;
        // Ends because the quoted names put in, such as 'inner', do not contain NAME themselves.
        for (size_t at; (at = s.find("NAME")) != std::string::npos;)
            s.replace(at, 4, "'" + name + "'");
        return s;
    };
    // Lies in the test's web folder, so the engine may load it, but above www, so it is not one of
    // the bundle's pages.
    std::ofstream(dir.path("outside.html")) << "<meta charset='utf-8'><body>" << frame("outside");
    std::ofstream(dir.path("www/html/inner.html"))
        << "<meta charset='utf-8'><body>" << frame("inner");
    std::string srcdoc = frame("srcdoc");
    // The document goes into an attribute in double quotes, where a bare quote would end it early.
    for (size_t at; (at = srcdoc.find('"')) != std::string::npos;) srcdoc.replace(at, 1, "&quot;");
    std::string data = frame("data");
    // In a data address a # starts the fragment and would cut the document short.
    for (size_t at; (at = data.find('#')) != std::string::npos;) data.replace(at, 1, "%23");
    // Replaces the start page from the set-up. Its title counts the frames that have reported, so
    // it reaches "4" when the scripts of all four have run.
    std::ofstream(dir.path("www/html/start.html"))
        << "<meta charset='utf-8'><body><script>var ran = 0;"
           "addEventListener('message', function () { document.title = String(++ran); });"
           "</script><iframe srcdoc=\""
        << srcdoc << "\"></iframe><iframe src=\"data:text/html," << data
        << "\"></iframe><iframe src='"
        << "file://" << dir.path("outside.html")
        << "'></iframe><iframe src='inner.html'></iframe></body>";
    container->loadStartPage();
    auto web = container->webView();
    ASSERT_TRUE(zktest::pumpMainLoop(
        [&] { return web->stringByEvaluatingJavaScriptFromString("document.title") == "4"; }));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return probe->arguments.size() >= 2; }));
    zktest::pumpMainLoop([] { return false; }, 0.5);
    // The whole list is compared, so it shows two things: inner's two calls arrived in order, and
    // nothing came from the other three frames.
    EXPECT_EQ(probe->arguments, (std::vector<std::string>{R"(["inner"])", R"(["bridge-inner"])"}));
}

// The same page at each of the screen's scales, each in a 400 × 300 web view of its own at
// (100, 50) in a window: the engine renders at the screen's pixels, and lays out and takes taps
// in the same points at both.
class WebEngineScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
        ASSERT_TRUE(dir.ok());
        // Below the white top are a line of half a point at y 20, one of a full point at y 40 and
        // a blue square at (250, 150). A click writes the id of what was hit and its position into
        // the text.
        std::ofstream(dir.path("lines.html"))
            << "<meta charset='utf-8'><body style='margin:0;background:#fff'>"
               "<div id=wide style='height:4px'></div>"
               "<div style='position:absolute;left:20px;top:20px;width:200px;height:0.5px;"
               "background:#000'></div>"
               "<div style='position:absolute;left:20px;top:40px;width:200px;height:1px;"
               "background:#000'></div>"
               "<div id=target style='position:absolute;left:250px;top:150px;width:30px;"
               "height:30px;background:#00f'></div><p id=out style='margin-top:200px'>-</p>"
               "<script>addEventListener('click', function (e) {"
               " document.getElementById('out').textContent ="
               " e.target.id + ' ' + e.clientX + ' ' + e.clientY; });</script></body>";
    }
    // The scale belongs to the screen and not to a window, so it is put back to 1 for the tests
    // that follow.
    void TearDown() override { pf::Screen::setScale(1); }

    struct Shown {
        std::shared_ptr<pf::Window> window;
        std::shared_ptr<WebView> web;
        std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    };

    Shown show(double scale) {
        // Set before the window and the web view are made, so both start out at this scale.
        pf::Screen::setScale(scale);
        Shown s;
        s.window = pf::Window::create();
        s.web = WebView::withFrame({100, 50, 400, 300});
        s.web->setDelegate(s.recorder);
        s.window->addSubview(s.web);
        s.web->loadRequest("file://" + dir.path("lines.html"));
        // An EXPECT and not an ASSERT, because a fatal check cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(zktest::pumpMainLoop([&] { return s.recorder->finished > 0; }, 30));
        return s;
    }

    // The dark stretches down the window's column x from y0 to y1, in points, sampled at each
    // of the picture's pixels; and how many pixels on the way were neither dark nor light.
    struct Column {
        std::vector<double> darkRuns;
        int grey = 0;
    };
    static Column column(const pf::Bitmap& picture, double x, double y0, double y1) {
        Column c;
        const double step = 1 / picture.scale();
        double run = 0;
        // Starts half a step in, so the samples fall in the middle of the pixels: at scale 2 the
        // step is 0.5 and the first sample lies at 0.25.
        for (double y = y0 + step / 2; y < y1; y += step) {
            const pf::Color p = picture.colorAt({x, y});
            const double luma = (p.red + p.green + p.blue) / 3;
            if (luma < 0.1) {
                run += step;
                continue;
            }
            // A grey pixel is counted and also ends a dark run, so a smeared line shows up both as
            // grey and as a run that is too short.
            if (luma < 0.9) ++c.grey;
            if (run > 0) c.darkRuns.push_back(run);
            run = 0;
        }
        // A run that reaches down to y1 has no light pixel after it to close it, so it is added
        // here.
        if (run > 0) c.darkRuns.push_back(run);
        return c;
    }

    zktest::TempDir dir;
    // The test's pages are the web folder's.
    zktest::ScopedWebFolder folder{dir.path()};
};

TEST_F(WebEngineScaleTest, ThePictureHasTheScreensPixelsAndTheLayoutTheSamePoints) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Shown s = show(scale);
        auto shot = s.web->snapshot();
        ASSERT_NE(shot, nullptr);
        // At scale 2 the picture has 800 × 600 pixels but still measures 400 × 300 points.
        EXPECT_EQ(shot->scale(), scale);
        EXPECT_EQ(shot->pixelWidth(), 400 * scale);
        EXPECT_EQ(shot->pixelHeight(), 300 * scale);
        EXPECT_EQ(shot->size(), (pf::Size{400, 300}));
        EXPECT_EQ(s.web->stringByEvaluatingJavaScriptFromString("devicePixelRatio"),
                  scale == 2 ? "2" : "1");
        // The page's own width stays at 400 at both scales: more pixels must not make the layout
        // wider.
        EXPECT_EQ(s.web->stringByEvaluatingJavaScriptFromString(
                      "innerWidth + ' ' + document.getElementById('wide').offsetWidth"),
                  "400 400");
    }
}

// Drawn pixel for pixel: a half-point line is one pixel at scale 2, a one-point line two, and
// no edge is smeared into grey, as a picture at scale 1 stretched to twice its size would be.
TEST_F(WebEngineScaleTest, LinesAreDrawnAtTheScreensPixels) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Shown s = show(scale);
        auto picture = s.window->snapshot();
        ASSERT_EQ(picture->scale(), scale);
        // The column runs at x = 120 in the page, through lines that span 20..220. The stretch
        // from 60 to 100 in the window holds both of them, at 50 + 20 and 50 + 40.
        Column c = column(*picture, 100 + 120, 50 + 10, 50 + 50);
        EXPECT_EQ(c.grey, 0);
        ASSERT_EQ(c.darkRuns.size(), 2u);
        // At scale 1 the thinnest thing that can be drawn is one pixel, a full point, so the
        // half-point line comes out as 1.0 there and as 0.5 at scale 2.
        EXPECT_EQ(c.darkRuns[0], scale == 2 ? 0.5 : 1.0);
        EXPECT_EQ(c.darkRuns[1], 1.0);
    }
}

// A finger held on the page moves it point for point at either scale, up and back.
TEST_F(WebEngineScaleTest, AFingerMovesThePagePointForPointAtBothScales) {
    std::ofstream(dir.path("long.html"))
        << "<meta charset='utf-8'><body style='margin:0'><div style='height:5000px'>长</div>";
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Shown s = show(scale);
        s.web->loadRequest("file://" + dir.path("long.html"));
        // More than one, because show has already loaded the page of lines in this view.
        ASSERT_TRUE(zktest::pumpMainLoop([&] { return s.recorder->finished > 1; }, 30));
        zktest::ScopedManualClock clock;
        pf::UiDriver driver{*s.window};
        // Compares the text, so the position has to be a whole number of points: a page left at
        // 244.5 would not pass for 245.
        auto comesTo = [&](double value) {
            return zktest::pumpMainLoop([&] {
                return s.web->stringByEvaluatingJavaScriptFromString("window.scrollY") ==
                       std::to_string(static_cast<int>(value));
            });
        };
        // From 320 up to 75 is 245. From 75 back down to 142 is 67, and 245 - 67 leaves 178.
        driver.dragAndHold({300, 320}, {300, 75});
        EXPECT_TRUE(comesTo(245)) << s.web->stringByEvaluatingJavaScriptFromString("scrollY");
        driver.dragAndHold({300, 75}, {300, 142});
        EXPECT_TRUE(comesTo(178)) << s.web->stringByEvaluatingJavaScriptFromString("scrollY");
        // Held still a moment before it lifts, the finger leaves the page where it is.
        driver.advance(0.5);
        driver.lift({300, 142});
        // With no speed left in the finger there is nothing to carry the page on, in contrast to a
        // finger lifted while it moves.
        EXPECT_FALSE(s.web->isScrolling());
    }
}

TEST_F(WebEngineScaleTest, ATapLandsOnTheSameElementAtBothScales) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Shown s = show(scale);
        pf::UiDriver driver{*s.window};
        // In the page this is (265, 172), inside the square but off its centre, so swapped or
        // doubled coordinates would not go unnoticed.
        driver.tapAt({100 + 265, 50 + 172});
        // The page has to report the same numbers at both scales; pixels in place of points would
        // read 530 and 344 at scale 2.
        EXPECT_TRUE(zktest::pumpMainLoop(
            [&] { return s.web->text().find("target 265 172") != std::string::npos; }, 30))
            << s.web->text();
    }
}

}  // namespace
