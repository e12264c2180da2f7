/*
 * Shows local documents in the web page component and checks what its web view ends up with. The
 * tests write files into a temporary folder that serves as the web folder, hand their addresses to
 * the page as parameters, and start the load by displaying or updating it. Loading finishes later,
 * so the main loop is pumped before the text is compared.
 */
#include "service/ZkWebPageDetailPage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "frame/ZkComponentFactory.h"
#include "platform/base/StringEncoding.h"
#include "support/Pump.h"
#include "support/ScopedWebFolder.h"
#include "support/TempDir.h"

namespace {

class ZkWebPageDetailPageTest : public ::testing::Test {
protected:
    // The stream is a temporary, so the file is closed and complete before its address is
    // returned.
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir.path(name), std::ios::binary) << bytes;
        return "file://" + dir.path(name);
    }
    static pf::Value params(const std::string& title, const std::string& url) {
        return pf::Value(
            pf::Value::Dictionary{{"contentTitle", pf::Value(title)}, {"url", pf::Value(url)}});
    }
    // Waits until the text matches and gives false if it does not in time.
    static bool showsText(const ZkWebPageDetailPage& page, const std::string& text) {
        return zktest::pumpMainLoop([&] { return page.webView()->text() == text; });
    }
    // Declared before the web folder that takes its path: members are built in this order and
    // destroyed in reverse.
    zktest::TempDir dir;
    // The test's pages are the web folder's.
    zktest::ScopedWebFolder folder{dir.path()};
};

TEST_F(ZkWebPageDetailPageTest, HtmlDocumentsAreReadAsGbkAndOthersLoadAsTheyAre) {
    auto gbk = pf::encodeString("<p>风险揭示书</p>", pf::kEncodingGbk);
    ASSERT_TRUE(gbk);
    std::string html = write("doc.html", *gbk);
    // The same bytes under another ending go to the web view as they are (UTF-8 read).
    std::string htm = write("doc.htm", "<p>协议</p>");

    auto page = ZkWebPageDetailPage::createWebPageDetailPage(params("风险揭示", html));
    EXPECT_EQ(page->contentTitle(), "风险揭示");
    EXPECT_EQ(page->shownTitle(), "风险揭示");
    EXPECT_EQ(page->webView()->frame(), (pf::Rect{1, 0, 838, 610}));
    EXPECT_TRUE(page->webView()->scalesPageToFit());
    // Creating the page loads nothing; displaying it does.
    EXPECT_EQ(page->webView()->text(), "");
    page->componentWillDisplay();
    EXPECT_TRUE(showsText(*page, "风险揭示书"));
    EXPECT_EQ(page->webView()->url(), html);

    // An update loads by itself, without another display. It changes the shown title, while the
    // content title stays as it was at creation.
    page->updateWithParams(params("协议书", htm));
    EXPECT_TRUE(showsText(*page, "协议"));
    EXPECT_EQ(page->shownTitle(), "协议书");
    EXPECT_EQ(page->contentTitle(), "风险揭示");
}

TEST_F(ZkWebPageDetailPageTest, NoAddressOrAnUnreadableOneGivesAnEmptyPage) {
    auto page = ZkWebPageDetailPage::createWebPageDetailPage(pf::Value());
    EXPECT_EQ(page->contentTitle(), "");
    page->componentWillDisplay();
    // A page outside the web folder is not read, however it is written.
    zktest::TempDir elsewhere;
    std::ofstream(elsewhere.path("outside.html")) << "outside";
    // The last address climbs out of the folder: for paths under /tmp/, cutting five characters
    // leaves the neighbour's name after the "../".
    for (std::string url :
         {"file://" + dir.path("missing.html"), std::string("http://www.example.com/a.html"),
          "file://" + elsewhere.path("outside.html"), elsewhere.path("outside.html"),
          "file://" + dir.path("../") + elsewhere.path("outside.html").substr(5)}) {
        page->setUrl(url);
        page->componentWillDisplay();
        // The condition is never met, so the loop runs its full 0.1 s and a wrongly started load
        // has time to show.
        zktest::pumpMainLoop([] { return false; }, 0.1);
        EXPECT_EQ(page->webView()->text(), "") << url;
        EXPECT_EQ(page->webView()->url(), "") << url;
    }
    auto framed = ZkWebPageDetailPage::initWithFrame({280, 36, 744, 603});
    // Made from a frame, the page gives its web view the whole size, from 0,0 in its own space.
    EXPECT_EQ(framed->webView()->frame(), (pf::Rect{0, 0, 744, 603}));
}

TEST_F(ZkWebPageDetailPageTest, TheRegistryMakesItByName) {
    // The name has to be registered before the factory can make a page by it.
    ZkComponentFactory::registerComponent_withClassName_selector(
        "webPageDetailPage", ZkWebPageDetailPage::kClassName, ZkWebPageDetailPage::kCreator);
    auto page = std::dynamic_pointer_cast<ZkWebPageDetailPage>(
        ZkComponentFactory::createAndRegComponent_withParam_ID(
            "webPageDetailPage", params("t", "u"), "webPageDetailPage"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), "u");
}

}  // namespace
