// The start pages of the real client's web pages come from the settings (and the server's
// parameters): whatever they say, only pages of the bundle's web folder load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"

namespace {

using namespace zktest;

class ClientStartPagesExecutableTest : public ClientRun {};

// A start page that leads out of the web folder (back up with "..", an absolute path, a web
// address) loads nothing from there: the research tab says the page is missing, by its name. The
// shipped start page loads as ever.
TEST_F(ClientStartPagesExecutableTest, AStartPageOutsideTheWebFolderLoadsNothing) {
    ASSERT_TRUE(startSimulator());
    const std::string outside = dir.path("outside.html");
    ASSERT_TRUE(pf::files::writeAtomically(outside, std::string_view("<p>外面的页面</p>")));
    const std::string www = pf::files::join(shippedBundle(), "www");
    struct Case {
        std::string page;
        const char* shown;
    };
    const Case cases[] = {
        {"./html/research/research_b.html", "正在读取…"},
        {std::filesystem::path(outside).lexically_relative(www).string(), "页面不存在"},
        {outside, "页面不存在"},
        {"http://127.0.0.1:" + std::to_string(sim->http) + "/outside.html", "页面不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // A web view's text is its page's text as one; the dump shows it whole.
        const Ran ran = runScript({"web_url_research_pad=" + c.page},
                                  "expect 行情\ntap 研究报告\nwait 2\ndump\n");
        EXPECT_TRUE(passed(ran));
        EXPECT_TRUE(holds(ran.out, c.shown));
        EXPECT_FALSE(holds(ran.out, "外面的页面"));
    }
}

}  // namespace
