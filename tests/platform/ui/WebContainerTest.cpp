/*
 * Checks the parts of the web container that decide what a page may do: plug-in actions found by
 * name, the filter for addresses, the cookie policy, the page shown for a missing start page, and
 * the match of trusted pages. Most tests ask for a yes or no without loading anything. The one
 * about a missing start page loads for real, so it sets the folder and page first, asks for the
 * view and then pumps the main loop until text appears.
 */
#include "platform/ui/WebContainer.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/Pump.h"

namespace {

class Counter : public pf::WebPlugin {
public:
    Counter() {
        // Adds the number of arguments, not 1 per call, so the total shows both that the action
        // ran and that its arguments arrived.
        registerAction("count", [this](const pf::Value::Array& a, const pf::Value::Dictionary&) {
            calls += static_cast<int>(a.size());
        });
    }
    int calls = 0;
};

TEST(WebContainerTest, PluginsRunTheirActionsOnlyAndTheFilterInstallsOnce) {
    Counter counter;
    EXPECT_TRUE(counter.perform("count", {pf::Value(1), pf::Value(2)}, {}));
    // Names are matched with their case: "Count" finds no action and returns false, and the total
    // stays at 2 instead of 3.
    EXPECT_FALSE(counter.perform("Count", {pf::Value(1)}, {}));
    EXPECT_EQ(counter.calls, 2);

    // An earlier user in the same process may have installed the filter already, so the first
    // result may be either. What is fixed is that a second call returns false and that the filter
    // is in place.
    bool first = pf::WebURLFilter::install();
    EXPECT_FALSE(pf::WebURLFilter::install());
    EXPECT_TRUE(first || pf::WebURLFilter::installed());
    EXPECT_TRUE(pf::WebURLFilter::allows("file:///www/index.html"));
    EXPECT_TRUE(pf::WebURLFilter::allows("http://127.0.0.1:8080/page.html"));
    EXPECT_FALSE(pf::WebURLFilter::allows("http://www.example.com/"));

    auto container = std::make_shared<pf::WebContainerViewController>();
    pf::WebView web;
    // False tells the web view not to start the load, so a clicked link to an outside host goes
    // nowhere.
    EXPECT_FALSE(container->webView_shouldStartLoadWithRequest_navigationType(
        web, "https://example.org/", pf::WebViewNavigationType::LinkClicked));
}

TEST(WebContainerTest, CookiesFollowThePolicy) {
    // Taken by reference, so the policy is set on the shared storage itself.
    auto& cookies = pf::HTTPCookieStorage::sharedHTTPCookieStorage();
    cookies.setCookieAcceptPolicy(pf::HTTPCookieStorage::AcceptPolicy::Always);
    EXPECT_EQ(cookies.cookieAcceptPolicy(), pf::HTTPCookieStorage::AcceptPolicy::Always);
}

// The start page's name comes from settings; when it names no file, the page that says so shows
// the name as text, in the web folder's origin where the plug-ins answer.
TEST(WebContainerTest, AMissingStartPageIsNamedAsTextNeverAsMarkup) {
    auto container = std::make_shared<pf::WebContainerViewController>();
    container->setWwwFolderName("no-such-folder");
    // Holds tags, quotes and an ampersand. Read as markup, the name would lose its tags in the
    // page's text; the comparison below wants every character back.
    const std::string name = "<img src=x onerror=alert(1)><b>x</b> & \"y\".html";
    container->setStartPage(name);
    // Called for its effect, not its result: the web view is fetched after it, so the folder and
    // the start page have to be set before this line.
    container->view();
    auto web = container->webView();
    // Both conditions are needed: a view whose load has not begun yet is not loading either, but
    // it has no text.
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !web->isLoading() && !web->text().empty(); }));
    EXPECT_EQ(web->text(), "页面不存在: " + name);
}

}  // namespace

namespace {

// A trusted page outside the bundle is that one address: neither its origin nor its folder nor a
// longer name that begins like it.
TEST(WebContainerTest, ATrustedPageIsMatchedByItsWholeAddressWhateverItsQuery) {
    auto container = std::make_shared<pf::WebContainerViewController>();
    // Registered with a query and a fragment, which take no part in the match: the bare address
    // and one with another query are trusted too.
    container->addTrustedPage("http://127.0.0.1:8/x/a.html?from=server#top");
    struct Case {
        const char* url;
        bool trusted;
    };
    // The refused ones differ in the file, folder, end of the name or port. The last carries the
    // whole trusted address inside its query, which a search for it anywhere in the text would let
    // through.
    const Case cases[] = {
        {"http://127.0.0.1:8/x/a.html", true},
        {"http://127.0.0.1:8/x/a.html?id=1", true},
        {"http://127.0.0.1:8/x/a.html#part", true},
        {"http://127.0.0.1:8/x/b.html", false},
        {"http://127.0.0.1:8/x/", false},
        {"http://127.0.0.1:8/", false},
        {"http://127.0.0.1:8/x/a.html.evil.html", false},
        {"http://127.0.0.1:8/x/a.htmlx", false},
        {"http://127.0.0.1:9/x/a.html", false},
        {"http://127.0.0.1:8/other.html?u=http://127.0.0.1:8/x/a.html", false},
    };
    for (const auto& c : cases) EXPECT_EQ(container->pageMayUsePlugins(c.url), c.trusted) << c.url;
}

}  // namespace
