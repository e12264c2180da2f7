/*
 * Drives a web view inside a window on a manual clock and checks its delegate calls, shown text,
 * history and failures. A recording delegate turns each call into a short string, so a whole load
 * can be compared with one list. Starting a load does not finish it: the tests run the driver
 * until idle before they look at the text or the closing call. Pages on disk come from a temporary
 * folder that is set as the web folder, so no test depends on a network.
 */
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"
#include "support/ScopedWebFolder.h"
#include "support/TempDir.h"

namespace {

using pf::WebView;

// Keeps the delegate calls in order as strings, such as "start" or "fail 100", and answers the
// question whether a load may begin with `allow`.
class Recorder : public pf::WebViewDelegate {
public:
    bool webView_shouldStartLoadWithRequest_navigationType(
        WebView&, const std::string& url, pf::WebViewNavigationType type) override {
        // The navigation type goes in as its integer value, which is why the tests build their
        // expected strings with `kOther`.
        calls.push_back("should " + url + " " + std::to_string(static_cast<int>(type)));
        return allow;
    }
    void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { calls.push_back("finish"); }
    void webView_didFailLoadWithError(WebView&, const pf::WebError& e) override {
        calls.push_back("fail " + std::to_string(e.code));
        errors.push_back(e);
    }
    // While this is false a load ends at its "should" call, and neither "start" nor "finish"
    // follows.
    bool allow = true;
    std::vector<std::string> calls;
    // Whole errors are kept beside the strings because `calls` holds just the code, and a test
    // also needs the failing URL.
    std::vector<pf::WebError> errors;
};

class WebViewTest : public ::testing::Test {
protected:
    // The delegate is set before a test begins a load, so the recording starts with the very first
    // "should".
    void SetUp() override {
        web->setDelegate(recorder);
        window->addSubview(web);
    }
    // Members are built from top to bottom and destroyed in reverse, so the manual clock is in
    // place before the window and the view exist and outlasts both.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<WebView> web = WebView::withFrame({0, 0, 600, 400});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // Binds to `*window`, so it has to stay declared after `window`.
    pf::UiDriver driver{*window};
};

constexpr int kOther = static_cast<int>(pf::WebViewNavigationType::Other);

TEST_F(WebViewTest, LoadsAnHtmlStringAndShowsItsText) {
    web->loadHTMLString_baseURL(
        "<html><head><title>公告</title><style>p{color:red}</style></head>"
        "<body><h1>风险提示</h1><p>股市有风险，&amp;投资需谨慎&#65281;</p></body></html>",
        "file:///bundle/");
    // The loading flag is already up when the load call returns, before the driver has run
    // anything.
    EXPECT_TRUE(web->isLoading());
    driver.runUntilIdle();
    EXPECT_FALSE(web->isLoading());
    // The title and the style are left out, the heading and the paragraph get a line each, and
    // both kinds of entity are decoded: `&amp;` gives & and `&#65281;` gives the full-width
    // exclamation mark.
    EXPECT_EQ(web->text(), "风险提示\n股市有风险，&投资需谨慎！");
    EXPECT_EQ(driver.findByTextContaining("风险提示"), pf::UiDriver::ViewList{web});
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"should file:///bundle/ " + std::to_string(kOther), "start",
                                        "finish"}));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "");
}

// Without the engine the text is drawn light on a dark background and dark on a light one.
TEST_F(WebViewTest, ItsTextContrastsWithItsBackground) {
    web->loadHTMLString_baseURL("<p>MMMMMMMM</p>", "file:///bundle/");
    driver.runUntilIdle();
    for (const auto& [back, light] :
         {std::pair{pf::Color::black(), true}, std::pair{pf::Color::white(1), false},
          std::pair{pf::Color::clear(), false}}) {
        // A clear background counts as a light one here: dark text is expected on it, as on white.
        web->setBackgroundColor(back);
        pf::Bitmap bitmap({600, 400}, 1);
        {
            // The inner scope ends the drawing context before the pixels are read.
            pf::Graphics g(bitmap);
            web->drawRect(g, web->bounds());
        }
        int inked = 0, lit = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) {
                // Samples pixel centres in the top left 200 by 40 points and skips those less than
                // half opaque, so the count is of ink and not of empty bitmap.
                auto c = bitmap.colorAt({x + 0.5, y + 0.5});
                if (c.alpha < 0.5) continue;
                ++inked;
                lit += c.red > 0.5;
            }
        }
        EXPECT_GT(inked, 20) << back;
        // A majority decides, since edge pixels may fall on either side: of 100 inked pixels, 51
        // bright ones make the text light and 50 do not.
        EXPECT_EQ(lit > inked / 2, light) << back;
    }
}

TEST_F(WebViewTest, PlainTextOfHtml) {
    struct Case {
        std::string html;
        std::string text;
    };
    // Each row holds a rule of the conversion: breaks, collapsed spaces, dropped scripts and
    // comments, decoded entities, table cells parted by a space, and an unknown entity left as
    // written.
    const Case cases[] = {
        {"a<br>b", "a\nb"},
        {"  many   spaces\n here ", "many spaces here"},
        {"<script>var x = '<p>';</script>shown", "shown"},
        {"<!-- note -->&lt;tag&gt; &quot;q&quot; &#x4E2D;", "<tag> \"q\" 中"},
        {"<table><tr><td>代码</td><td>600000</td></tr></table>", "代码 600000"},
        {"AT&T &unknown;", "AT&T &unknown;"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebView::plainTextOfHTML(c.html), c.text) << c.html;
}

TEST_F(WebViewTest, RemoteAndUnknownAddressesFailWithoutANetwork) {
    // Declared before the web folder setting that points at it, so the directory is removed only
    // after that setting has ended.
    zktest::TempDir folder;
    zktest::ScopedWebFolder only{folder.path()};
    struct Case {
        std::string url;
        int code;
    };
    // The code tells the reasons apart. Web addresses cannot connect, a foreign scheme is
    // unsupported, and so is a file path that leaves the folder through `..`; a page merely
    // missing inside the folder does not exist.
    const Case cases[] = {
        {"http://www.example.com/news", pf::WebError::CannotConnectToHost},
        {"https://example.com/", pf::WebError::CannotConnectToHost},
        {"ftp://example.com/x", pf::WebError::UnsupportedURL},
        // Outside the web folder, as every file but the folder's.
        {"file:///etc/hostname", pf::WebError::UnsupportedURL},
        {"file://" + folder.path() + "/../page.html", pf::WebError::UnsupportedURL},
        {"file://" + folder.path() + "/no/such/page.html", pf::WebError::FileDoesNotExist},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Only the calls are cleared between the cases; the errors pile up, so the current one is
        // read from the back.
        recorder->calls.clear();
        web->loadRequest(c.url);
        driver.runUntilIdle();
        EXPECT_EQ(recorder->calls,
                  (std::vector<std::string>{"should " + c.url + " " + std::to_string(kOther),
                                            "start", "fail " + std::to_string(c.code)}));
        EXPECT_EQ(recorder->errors.back().failingURL, c.url);
        EXPECT_FALSE(web->isLoading());
        // Failed loads leave nothing to go back to, even after several in a row.
        EXPECT_FALSE(web->canGoBack());
    }
}

TEST_F(WebViewTest, LocalFilesLoadAndHistoryGoesBackAndForth) {
    zktest::TempDir dir;
    zktest::ScopedWebFolder folder{dir.path()};
    std::string first = dir.path() + "/first.html";
    std::string second = dir.path() + "/second.txt";
    std::ofstream(first) << "<p>第一页</p>";
    // The `.txt` page shows its angle brackets as they are, where an HTML page would take
    // `<second>` for a tag.
    std::ofstream(second) << "<second>";
    web->loadRequest("file://" + first);
    driver.runUntilIdle();
    EXPECT_EQ(web->text(), "第一页");
    web->loadRequest("file://" + second);
    driver.runUntilIdle();
    EXPECT_EQ(web->text(), "<second>");
    ASSERT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
    // History now holds both pages with the second one current, so going back shows the first and
    // opens the way forward again.
    web->goBack();
    driver.runUntilIdle();
    EXPECT_EQ(web->text(), "第一页");
    EXPECT_TRUE(web->canGoForward());
    web->goForward();
    driver.runUntilIdle();
    EXPECT_EQ(web->url(), "file://" + second);
    web->reload();
    driver.runUntilIdle();
    EXPECT_EQ(recorder->calls.back(), "finish");
}

TEST_F(WebViewTest, DataInAnEncodingAndRefusalsAndStops) {
    std::string gbkHtml = "<b>\xD6\xD0\xCE\xC4</b>";  // 中文 in GBK
    web->loadData_MIMEType_textEncodingName_baseURL(pf::Bytes(gbkHtml.begin(), gbkHtml.end()),
                                                    "text/html", "GBK", "");
    driver.runUntilIdle();
    EXPECT_EQ(web->text(), "中文");

    web->loadData_MIMEType_textEncodingName_baseURL({1, 2, 3}, "application/pdf", "", "");
    // Checked without running the driver: the failure for this type is reported before the load
    // call returns.
    EXPECT_EQ(recorder->calls.back(), "fail 100");

    recorder->allow = false;
    recorder->calls.clear();
    web->loadHTMLString_baseURL("<p>不显示</p>", "");
    driver.runUntilIdle();
    // A refused load asks its one question and stops there, and the page shown before stays.
    EXPECT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(web->text(), "中文");

    recorder->allow = true;
    web->loadHTMLString_baseURL("<p>停</p>", "");
    web->stopLoading();
    driver.runUntilIdle();
    // Stopping a load that has begun reports -999 and also leaves the earlier text in place.
    EXPECT_EQ(recorder->calls.back(), "fail -999");
    EXPECT_EQ(web->text(), "中文");
}

}  // namespace
