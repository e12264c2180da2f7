// The real client in a window: these tests run under a virtual display (CTest's
// ClientWindowUnderXvfb) and are skipped without one, so that the plain run leaves them out.
#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"

namespace {

using namespace zktest;

class ClientWindowExecutableTest : public ClientRun {
public:
    // The program in a window on the test's data folder and the simulator's site, with the
    // settings given, worked through the script.
    std::vector<std::string> inAWindow(const std::vector<std::string>& settings,
                                       const std::string& script,
                                       std::vector<std::string> program = {ZK_CLIENT_EXE}) {
        std::vector<std::string> args = std::move(program);
        for (const char* a : {"--window", "--data-dir"}) args.push_back(a);
        args.push_back(dir.path("data"));
        for (const auto& setting : onTheSimulator(settings)) args.push_back(setting);
        args.push_back("--script");
        args.push_back(writeScript(dir, "script.txt", script));
        return args;
    }
};

TEST_F(ClientWindowExecutableTest, OnADisplayTheWindowQuitsCleanlyWithItsScreenshot) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string shot = dir.path("window.png");
    Child run({ZK_CLIENT_EXE, "--window", "--data-dir", dir.path("data"), "--set",
               "zk_e2e_marker=window", "--screenshot", shot, "--quit-after", "1"});
    ASSERT_EQ(run.wait(60), 0) << run.err();
    EXPECT_FALSE(crashed(run.err())) << run.err();
    EXPECT_TRUE(pngSize(shot));
    EXPECT_EQ(settings()["zk-e2e-marker"].asText(), "window");
}

// On a display a second client on a data folder in use says so in its window, not only on
// stderr, and quits with status 1 leaving the folder to the first.
TEST_F(ClientWindowExecutableTest, OnADisplayASecondClientOnAFolderInUseSaysSoInItsWindow) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string data = dir.path("data");
    const std::string file = pf::files::join(data, "data.plist");
    Child first(client({"--set", "zk_e2e_marker=first", "--quit-after", "60"}));
    // The setting is written at start, with the folder already held.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pf::files::exists(file) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(pf::files::exists(file)) << first.err();

    const std::string shot = dir.path("in-use.png");
    Child second({ZK_CLIENT_EXE, "--window", "--data-dir", data, "--set", "zk_e2e_marker=second",
                  "--screenshot", shot, "--quit-after", "1"});
    ASSERT_EQ(second.wait(60), 1) << second.err();
    EXPECT_FALSE(crashed(second.err())) << second.err();
    EXPECT_TRUE(holds(second.err(), "the data folder " + data + " is in use by another zk-client"));
    ASSERT_EQ(pngSize(shot), std::make_pair(1024u, 768u));

    // The white box of the notice on the dimmed screen, with dark text on it: the title in its
    // top band, the folder's message below.
    auto image = pf::Image::imageWithContentsOfFile(shot);
    ASSERT_TRUE(image);
    pf::Bitmap screen({1024, 768});
    {
        pf::Graphics g(screen);
        g.drawImage(*image, {0, 0, 1024, 768});
    }
    const pf::Color outside = screen.colorAt({100.5, 100.5});
    EXPECT_LT(outside.red + outside.green + outside.blue, 1.5) << outside;
    auto inked = [&](double top, double bottom) {
        int dark = 0;
        for (double y = top + 0.5; y < bottom; y += 1)
            for (double x = 232 + 24.5; x < 232 + 536; x += 1) {
                const pf::Color c = screen.colorAt({x, y});
                if (c.red + c.green + c.blue < 1.2) ++dark;
            }
        return dark;
    };
    const pf::Color box = screen.colorAt({232 + 10.5, 259 + 200.5});
    EXPECT_GT(box.red + box.green + box.blue, 2.8) << box;
    EXPECT_GT(inked(259 + 24, 259 + 56), 100) << "no title";
    EXPECT_GT(inked(259 + 70, 259 + 170), 300) << "no message";

    first.signal(SIGTERM);
    ASSERT_EQ(first.wait(30), 0) << first.err();
    EXPECT_EQ(settings()["zk-e2e-marker"].asText(), "first");
}

// On a display a screenshot changes nothing the user did: taken between the password and the
// login's confirm, while the keyboard comes up and the form moves, the confirm still goes out
// (told to enter the verification code where the login asks for one, logged in where not).
TEST_F(ClientWindowExecutableTest, OnADisplayAScreenshotBeforeTheLoginsConfirmChangesNothing) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    const std::string shot = dir.path("login.png");
    const std::string typed =
        "expect 行情\ntap 交易\nexpect 请输入账号\ntap 请输入账号\ntype "
        "310001001\ntap 请输入密码\ntype 135790\nscreenshot " +
        shot + "\ntap 确定\n";
    struct Case {
        std::vector<std::string> settings;
        const char* then;
    };
    const Case cases[] = {
        {{}, "expect 请输入验证码!\n"},
        {{"trade_secu_safety=0"}, "expect 证券交易\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        Child run(inAWindow(c.settings, typed + c.then), {"TZ=Asia/Shanghai"});
        EXPECT_EQ(run.wait(90), 0) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        EXPECT_TRUE(pngSize(shot));
    }
}

// On a display the web home page runs on the web engine: a tap on an index of its content page
// follows the page's trend link, which opens that index's quote page.
TEST_F(ClientWindowExecutableTest, OnADisplayATrendLinkOfTheWebHomeOpensTheQuotePage) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    // The second index row of the content page (280, 80 under the 80-point bars) lies at
    // (320, 273) in the window.
    Child run({ZK_CLIENT_EXE, "--window", "--data-dir", dir.path("data"), "--set",
               "site_current=" + sim->site(), "--set", "ssl-trust-file=" + sim->ca, "--set",
               "show_type_home=1", "--script",
               writeScript(dir, "script.txt",
                           "expect 深证成指\nexpect-none 添加自选\nwait 3\ntap-at 320 273\n"
                           "expect 添加自选\nexpect-none 沪深三百\n")});
    EXPECT_EQ(run.wait(90), 0) << run.err();
    EXPECT_FALSE(crashed(run.err())) << run.err();
}

// On a display, in web mode: the web home's content page, having followed its plain link to the
// trading rules, is back on its own page when 首页 is touched again; 操盘必读 fills its tab; a
// bundle page and the broker's campaign page opened from it go back to it, by 返回 and by the tab
// touched again; the web 资讯 tab's 投资日历 pops up whole inside its box, reads well, and closes
// with 关闭.
TEST_F(ClientWindowExecutableTest, OnADisplayAPageOpenedFromTheTraderTabGoesBackToIt) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    // The pages' link row lies 58 points under the 80-point bars: 104-point links 8 apart from
    // x 12 (交易规则 third, 活动详情 fourth on 操盘必读; 投资日历 third on 资讯). The home's rules
    // link ends its heading's line, at the content page's right. The rules are waited for by a
    // text of their own (涨跌幅限制), the calendar inside its own page: the page under each names
    // it too.
    Child run(inAWindow({"show_type_home=1", "show_type_info=1"},
                        "patience 40\nexpect 行情\nexpect-part 市场概览\nwait 2\n"
                        "tap-at 986 182\nexpect-part 交易时间\ntap 首页\n"
                        "expect-part 市场概览\nexpect-none 交易时间\n"
                        "tap 操盘必读\nwait 3\ndump\n"
                        "tap-at 288 138\nexpect 返回\nexpect 浏览\nexpect-part 涨跌幅限制\ndump\n"
                        "tap 返回\nexpect-none 返回\nwait 2\ndump\n"
                        "tap-at 400 138\nexpect 返回\nexpect 浏览\n"
                        "tap 操盘必读\nexpect-none 返回\nexpect-none 浏览\n"
                        "tap 资讯\nwait 3\ntap-at 288 138\nexpect 关闭\n"
                        "within hybrid-common\nexpect-part 投资日历\nwithin\ndump\n"
                        "audit 投资日历弹窗\n"
                        "tap 关闭\nexpect-none 关闭\n"),
              {"TZ=Asia/Shanghai"});
    ASSERT_EQ(run.wait(120), 0) << run.err() << run.out();
    EXPECT_FALSE(crashed(run.err())) << run.err();
    // The view tree at each dump.
    std::vector<std::string> dumps;
    const std::string out = run.out();
    for (size_t at = out.find("Window frame="); at != std::string::npos;) {
        size_t next = out.find("Window frame=", at + 1);
        dumps.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(dumps.size(), 4u) << out;
    struct Case {
        const char* what;
        std::vector<std::string> holds;
    };
    const Case cases[] = {
        {"the trader tab",
         {"ZkHybirdSubPage #hybrid-trader frame=(0, 0, 1024, 688)",
          "WebView frame=(0, 0, 1024, 688) texts=[\"操盘必读"}},
        {"the rules over it",
         {"ZkHybirdSubPage #hybrid-common frame=(0, 44, 1024, 644)",
          "WebView frame=(0, 0, 1024, 644) texts=[\"交易规则"}},
        {"back on the trader tab",
         {"ZkHybirdSubPage #hybrid-trader frame=(0, 0, 1024, 688)",
          "WebView frame=(0, 0, 1024, 688) texts=[\"操盘必读"}},
        {"the calendar's pop-up",
         {"ZkPopPageView frame=(230, 50, 600, 573)", "Button #hybrid-close",
          "ZkHybirdSubPage #hybrid-common frame=(0, 44, 600, 529)",
          "WebView frame=(0, 0, 600, 529) texts=[\"投资日历"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        for (const auto& part : cases[i].holds)
            EXPECT_NE(dumps[i].find(part), std::string::npos)
                << cases[i].what << ": " << part << "\n"
                << dumps[i];
    EXPECT_EQ(dumps[2].find("#hybrid-common"), std::string::npos);
}

// On a display 操盘必读's code field takes a tap and typing as a native field does: the keyboard
// comes up, the page reads the typed code, and 查询 lists the simulator's securities of it
// (中汇证券, the seventh of the Shanghai board, shows only in the answer).
TEST_F(ClientWindowExecutableTest,
       OnADisplayTheTraderPagesCodeFieldTakesTypingAndItsSearchAnswers) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    // Once the boards have their six rows, the field lies at (92, 404) in the window and 查询
    // beside it at (199, 404); the keyboard's 删除 at (956, 453) once it has slid up.
    Child run(inAWindow({},
                        "patience 40\nexpect 行情\nwait 2\ntap 操盘必读\n"
                        "expect-part 华石化工\nexpect-part 五粮春\ntap-at 92 404\n"
                        "type 6001\nwait 1\ntap-at 956 453\ndump\n"
                        "tap-at 199 404\nexpect-part 中汇证券\n"),
              {"TZ=Asia/Shanghai"});
    ASSERT_EQ(run.wait(120), 0) << run.err() << run.out();
    EXPECT_FALSE(crashed(run.err())) << run.err();
    // Before 查询: the keyboard up at the bottom, the page without the answer yet.
    const std::string out = run.out();
    EXPECT_NE(out.find("Keyboard #keyboard frame=(0, 416, 1024, 352)"), std::string::npos) << out;
    EXPECT_NE(out.find("texts=[\"操盘必读"), std::string::npos) << out;
    EXPECT_EQ(out.find("中汇证券"), std::string::npos) << out;
}

// What of the web engine a running client holds: whether its libraries are mapped, and how many
// processes it started (the engine's own).
struct EngineHeld {
    bool mapped = false;
    size_t processes = 0;
};

size_t descendantsOf(pid_t pid) {
    size_t count = 0;
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream children(task.path() / "children");
        for (pid_t child; children >> child;) count += 1 + descendantsOf(child);
    }
    return count;
}

EngineHeld engineHeldBy(pid_t pid) {
    EngineHeld held;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libwebkit2gtk") != std::string::npos ||
            line.find("zk-webengine.so") != std::string::npos)
            held.mapped = true;
    }
    held.processes = descendantsOf(pid);
    return held;
}

// Works through a script in which each dump is followed by a wait, and reads what the client
// holds of the web engine at each dump.
std::vector<EngineHeld> engineHeldAtDumps(ClientWindowExecutableTest& test,
                                          const std::vector<std::string>& settings,
                                          const std::string& script, size_t dumps) {
    std::vector<EngineHeld> held;
    Child run(test.inAWindow(settings, "patience 40\nexpect 行情\n" + script),
              {"TZ=Asia/Shanghai"});
    EXPECT_TRUE(run.started());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (held.size() < dumps && std::chrono::steady_clock::now() < end) {
        const std::string out = run.out();
        size_t shown = 0;
        for (size_t at = out.find("Window frame="); at != std::string::npos;
             at = out.find("Window frame=", at + 1))
            ++shown;
        if (shown > held.size()) held.push_back(engineHeldBy(run.pid()));
        if (run.wait(0)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(held.size(), dumps) << run.err() << run.out();
    EXPECT_EQ(run.wait(120), 0) << run.err() << run.out();
    EXPECT_FALSE(crashed(run.err())) << run.err();
    return held;
}

// On a display the client shows its native screens (the lists, news, F10, trade login, message
// centre, settings and help) without the web engine, though some of them (the news centre, F10,
// an article) make web views of their own: neither its libraries nor its processes are there
// until the first web page (操盘必读) is shown, which then renders.
TEST_F(ClientWindowExecutableTest, OnADisplayTheWebEngineStartsWithTheFirstWebPageShown) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    auto heldAtDumps = [&](const std::string& script, size_t dumps) {
        return engineHeldAtDumps(*this, {}, script, dumps);
    };
    const std::string f10 =
        "tap 行情\nsettle\ntap 首拼字母或代码\ntype 600000\nexpect 浦江银行\nsettle\n"
        "tap-at 800 183\nsettle\ntap-at 452 740\nexpect 公司概况\nsettle\n";
    for (const EngineHeld& native :
         heldAtDumps("tap 行情\nexpect 排名\ntap 排名\nsettle\ntap 首页\nsettle\n"
                     "tap 资讯\nsettle\ntap 公告\nsettle\n" +
                         f10 + "dump\nwait 5\ntap 交易\nexpect 请输入账号\nsettle\ndump\nwait 5\n",
                     2)) {
        EXPECT_FALSE(native.mapped);
        EXPECT_EQ(native.processes, 0u);
    }
    for (const EngineHeld& native :
         heldAtDumps("tap-at 830 42\nexpect 消息中心\nsettle\ndump\nwait 5\ntap-at 100 700\nsettle\n"
                     "tap-at 862 42\nexpect 重置系统\ntap 快捷键说明\nsettle\ndump\nwait 5\n",
                     2)) {
        EXPECT_FALSE(native.mapped);
        EXPECT_EQ(native.processes, 0u);
    }
    const auto web = heldAtDumps("tap 操盘必读\nexpect-part 华石化工\ndump\nwait 10\n", 1);
    ASSERT_EQ(web.size(), 1u);
    EXPECT_TRUE(web[0].mapped);
    EXPECT_GE(web[0].processes, 1u);
}

// Once no web page has shown for the engine's rest, its processes end (its library stays: it
// cannot be let go); the web page shown again loads anew in a new one.
TEST_F(ClientWindowExecutableTest, OnADisplayTheWebEngineEndsWhenNoWebPageShowsAndComesBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    const auto held = engineHeldAtDumps(
        *this, {"web_engine_rest_seconds=2"},
        "tap 操盘必读\nexpect-part 华石化工\ndump\nwait 3\ntap 首页\nsettle\nwait 8\ndump\nwait 3\n"
        "tap 操盘必读\nexpect-part 华石化工\nwait 2\ndump\nwait 5\n",
        3);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_GE(held[0].processes, 1u);
    EXPECT_EQ(held[1].processes, 0u);
    EXPECT_GE(held[2].processes, 1u);
}

// On a display a client whose web engine's module is not beside it still runs: it says why once,
// and its web pages show their text, as they do headless.
TEST_F(ClientWindowExecutableTest, OnADisplayAClientWithoutItsWebEngineShowsWebPagesAsText) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    // The program alone in a folder of its own (a link, or a copy across file systems).
    const std::string bin = dir.path("bin");
    std::filesystem::create_directories(bin);
    const std::string exe = pf::files::join(bin, "zk-client");
    std::error_code ec;
    std::filesystem::create_hard_link(ZK_CLIENT_EXE, exe, ec);
    if (ec) std::filesystem::copy_file(ZK_CLIENT_EXE, exe);
    Child run(inAWindow({},
                        "patience 40\nexpect 行情\ntap 操盘必读\nwait 3\ndump\n"
                        "tap 首页\nexpect 要闻\n",
                        {exe, "--bundle", shippedBundle()}),
              {"TZ=Asia/Shanghai"});
    ASSERT_EQ(run.wait(120), 0) << run.err() << run.out();
    EXPECT_FALSE(crashed(run.err())) << run.err();
    const std::string err = run.err();
    const size_t why = err.find("the web engine cannot be loaded: ");
    EXPECT_NE(why, std::string::npos) << err;
    EXPECT_EQ(err.find("the web engine cannot be loaded", why + 1), std::string::npos) << err;
    EXPECT_NE(run.out().find("WebView frame=(0, 0, 1024, 688) texts=[\"操盘必读"),
              std::string::npos)
        << run.out();
}

// On a display the announcement of the day, turned on in the settings, pops up with the
// simulator's page (its red heading band), and a tap on the home page's advert opens the
// campaign page (its red banner) titled from the settings.
TEST_F(ClientWindowExecutableTest, OnADisplayTheAnnouncementAndTheAdvertShowTheSimulatorsPages) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    const std::string affiche = dir.path("affiche.png");
    const std::string advert = dir.path("advert.png");
    // The advert strip lies at 290, 100 under the 80-point bars.
    Child run(inAWindow({"sys_showAffiche=1"},
                        "expect 首页公告\nexpect 此公告下次不显示\nwait 3\nscreenshot " + affiche +
                            "\ntap 关闭\nexpect-none 首页公告\ntap-at 650 220\n" +
                            "expect 活动详情\nwait 3\nscreenshot " + advert + "\n"),
              {"TZ=Asia/Shanghai"});
    ASSERT_EQ(run.wait(90), 0) << run.err() << run.out();
    EXPECT_FALSE(crashed(run.err())) << run.err();
    struct Case {
        std::string shot;
        pf::Point where;
    } cases[] = {
        {affiche, {340, 300}},  // the heading band in the pop-up's web view
        {advert, {100, 140}},   // the banner under the page's title bar, above its text
    };
    for (const Case& c : cases) {
        pf::Color red = screenColorAt(c.shot, c.where);
        EXPECT_GT(red.red, 0.6) << c.shot << " " << red;
        EXPECT_LT(red.green, 0.3) << c.shot << " " << red;
        EXPECT_LT(red.blue, 0.3) << c.shot << " " << red;
    }
    // The do-not-show caption is light text on the dark bottom bar, clear of the box beside it:
    // the bar stays dark between the box and the caption (the pop-up stands at 319, 225 in the
    // root view, under the 20-point status bar).
    auto image = pf::Image::imageWithContentsOfFile(affiche);
    ASSERT_TRUE(image);
    pf::Bitmap shot({1024, 768});
    {
        pf::Graphics g(shot);
        g.drawImage(*image, {0, 0, 1024, 768});
    }
    int light = 0;
    for (double y = 245 + 242 + 0.5; y < 245 + 289; y += 1)
        for (double x = 319 + 42 + 0.5; x < 319 + 200; x += 1) {
            const pf::Color ink = shot.colorAt({x, y});
            if (ink.red > 0.8 && ink.green > 0.8 && ink.blue > 0.8) ++light;
        }
    EXPECT_GT(light, 40);
    for (double y = 245 + 250 + 0.5; y < 245 + 282; y += 1) {
        const pf::Color gap = shot.colorAt({319 + 37.5, y});
        EXPECT_LT(gap.red + gap.green + gap.blue, 1.0) << y << " " << gap;
    }
}

// On a display, the Hong Kong index's price of three decimals stands whole in the top-right
// corner (inked up to near the window's edge, never cut by it), and the trend page's overlay
// pop-up shows its choices as white captions on its dark picture, not on white cells.
TEST_F(ClientWindowExecutableTest, OnADisplayTheIndexPriceStandsWholeAndTheOverlayChoicesRead) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    const std::string index = dir.path("index.png");
    const std::string overlay = dir.path("overlay.png");
    Child run(inAWindow({},
                        "patience 40\nexpect 行情\nwait 3\ntap 行情\nwait 1\ntap 大盘\nexpect "
                        "恒生指数\nwait 1\n"
                        "tap 恒生指数\nwait 4\nscreenshot " +
                            index +
                            "\ntap 首拼字母或代码\nwait 1\ntype 600000\nexpect 浦江银行\nwait 1\n"
                            "tap 浦江银行\nwait 4\ntap 叠加\nexpect 取消叠加\nwait 1\nscreenshot " +
                            overlay + "\n"),
              {"TZ=Asia/Shanghai"});
    ASSERT_EQ(run.wait(120), 0) << run.err() << run.out();
    EXPECT_FALSE(crashed(run.err())) << run.err();

    auto shot = [](const std::string& path) {
        auto bitmap = std::make_unique<pf::Bitmap>(pf::Size{1024, 768});
        if (auto image = pf::Image::imageWithContentsOfFile(path)) {
            pf::Graphics g(*bitmap);
            g.drawImage(*image, {0, 0, 1024, 768});
        }
        return bitmap;
    };
    // The big price's band (the page's top-right corner, right of its side bar): its ink, bright
    // on the dark page in any of the three colours, ends before the window's edge.
    auto price = shot(index);
    auto inked = [&](double x) {
        for (double y = 84.5; y < 130; y += 1) {
            pf::Color c = price->colorAt({x, y});
            if (std::max({c.red, c.green, c.blue}) > 0.45) return true;
        }
        return false;
    };
    double last = -1;
    for (double x = 840.5; x < 1024; x += 1)
        if (inked(x)) last = x;
    EXPECT_GT(last, 990) << "no price drawn";
    EXPECT_LT(last, 1022) << "the price runs into the window's edge";

    // The pop-up lies at (195, 217) of the page below the 80-point bar, its three choices'
    // captions at x 75 of its rows from 33 + 7 down: right of the short captions, the cells show
    // the dark picture; the captions themselves are white.
    auto popup = shot(overlay);
    auto luminance = [](const pf::Color& c) {
        return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
    };
    for (int row = 0; row < 3; ++row) {
        const double y = 80 + 217 + 33 + 30 * row + 14;
        SCOPED_TRACE(row);
        EXPECT_LT(luminance(popup->colorAt({280 + 195 + 158, y})), 0.4);
        double brightest = 0;
        for (double x = 280 + 195 + 75; x < 280 + 195 + 140; x += 1)
            brightest = std::max(brightest, luminance(popup->colorAt({x, y})));
        EXPECT_GT(brightest, 0.8);
    }
}

}  // namespace
