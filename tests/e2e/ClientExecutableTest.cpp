// The zk-client executable as the user runs it: its command line, a malformed bundle, quitting
// cleanly, and a first start against zk-sim on loopback. Real processes on real time, with short
// waits.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/ZkFileCoder.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"
#include "sim/fixture/Market.h"
#include "support/BundleCopy.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A child process with its standard output and error collected by two reader threads.
class Child {
public:
    // env: "NAME=value" to set, "NAME" alone to unset.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // The environment is made before the fork: the child only calls what is safe there.
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            bool changed = false;
            for (const auto& change : env) changed |= change.substr(0, change.find('=')) == name;
            if (!changed) environment.push_back(entry);
        }
        for (const auto& change : env) {
            if (change.find('=') != std::string::npos) environment.push_back(change);
        }
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        outReader_ = std::thread([this, fd = out[0]] { drain(fd, &out_); });
        errReader_ = std::thread([this, fd = err[0]] { drain(fd, &err_); });
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (outReader_.joinable()) outReader_.join();
        if (errReader_.joinable()) errReader_.join();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig) {
        if (pid_ > 0 && !status_) ::kill(pid_, sig);
    }
    // The exit code (128 + signal for a killed child), or none when it still runs after the wait.
    std::optional<int> wait(double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!status_) {
            int raw = 0;
            pid_t got = ::waitpid(pid_, &raw, WNOHANG);
            if (got == pid_) {
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                break;
            }
            if (Clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (outReader_.joinable()) outReader_.join();
        if (errReader_.joinable()) errReader_.join();
        return status_;
    }
    // The first line of standard output, once it is complete.
    std::optional<std::string> firstLine(double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            {
                std::lock_guard guard(mutex_);
                auto nl = out_.find('\n');
                if (nl != std::string::npos) return out_.substr(0, nl);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }
    std::string out() {
        std::lock_guard guard(mutex_);
        return out_;
    }
    std::string err() {
        std::lock_guard guard(mutex_);
        return err_;
    }

private:
    void drain(int fd, std::string* into) {
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            std::lock_guard guard(mutex_);
            into->append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::mutex mutex_;
    std::string out_, err_;
    std::thread outReader_, errReader_;
};

// The simulator on free loopback ports, as the demo starts it.
struct Simulator {
    explicit Simulator(const std::string& dataDir, const std::vector<std::string>& extra = {})
        : child(withExtra({ZK_SIM_EXE, "--data-dir", dataDir, "--push-key-file", ZK_PUSH_KEY_FILE},
                          extra)) {
        auto line = child.firstLine(20);
        if (!line) return;
        auto ready = nlohmann::json::parse(*line, nullptr, false);
        if (ready.is_discarded()) return;
        tcp = ready.value("tcp", 0);
        tls = ready.value("tls", 0);
        http = ready.value("http", 0);
        https = ready.value("https", 0);
        ca = ready.value("ca", std::string());
        servingSite = ready.value("site", std::string());
    }
    static std::vector<std::string> withExtra(std::vector<std::string> args,
                                              const std::vector<std::string>& extra) {
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    bool ok() const {
        return tcp != 0 && tls != 0 && http != 0 && https != 0 && !ca.empty() &&
               !servingSite.empty();
    }
    // The site the simulator names itself with, the first of the carrier lists it hands out.
    const std::string& site() const { return servingSite; }
    // Whether a site entry names this simulator's address and ports, under any name.
    bool serves(const std::string& entry) const {
        const std::string ports = "127.0.0.1:" + std::to_string(http) + ":" + std::to_string(tcp) +
                                  ":" + std::to_string(https) + ":" + std::to_string(tls) + ":";
        return entry.rfind(ports, 0) == 0 && entry.size() > ports.size();
    }

    Child child;
    int tcp = 0, tls = 0, http = 0, https = 0;
    std::string ca;
    std::string servingSite;
};

// The width and height of a PNG file, from its header; none for anything else.
std::optional<std::pair<uint32_t, uint32_t>> pngSize(const std::string& path) {
    auto data = pf::files::readAll(path);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || data->size() < 24 || !std::equal(kSignature, kSignature + 8, data->begin())) {
        return std::nullopt;
    }
    auto be = [&](size_t at) {
        return uint32_t{(*data)[at]} << 24 | uint32_t{(*data)[at + 1]} << 16 |
               uint32_t{(*data)[at + 2]} << 8 | uint32_t{(*data)[at + 3]};
    };
    return std::make_pair(be(16), be(20));
}

// The colour of a screenshot's pixel under a point; clear when the file is no image.
pf::Color screenColorAt(const std::string& path, pf::Point p) {
    auto image = pf::Image::imageWithContentsOfFile(path);
    if (!image) return {};
    pf::Bitmap bitmap({1024, 768});
    {
        pf::Graphics g(bitmap);
        g.drawImage(*image, {0, 0, 1024, 768});
    }
    return bitmap.colorAt(p);
}

// What a sanitizer or a crash leaves in the error output.
bool crashed(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos ||
           err.find("runtime error") != std::string::npos ||
           err.find("terminate called") != std::string::npos;
}

// A script the client works through: a file written into the test's folder.
std::string writeScript(zktest::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.path(name);
    EXPECT_TRUE(pf::files::writeAtomically(path, std::string_view(text))) << path;
    return path;
}

// The trade login form filled in from the trade tab and confirmed; picked: the steps that choose
// the trade type first.
std::string tradeLogin(const std::string& picked, const std::string& account,
                       const std::string& password = "135790") {
    return "expect 行情\ntap 交易\nexpect 请输入账号\n" + picked + "tap 请输入账号\ntype " +
           account + "\ntap 请输入密码\ntype " + password + "\ntap 确定\n";
}

// The trade type picker's done button has no text: its row and button are tapped where the
// picker's pop-over puts them (the row at the height given, then done).
std::string pickTradeType(const std::string& rowY) {
    return "tap 交易类型\nwait 1\ntap-at 701 " + rowY + "\nwait 1\ntap-at 701 424\nwait 1\n";
}

// The demo customer's stock account logged in from the trade tab, up to the stock frame.
const std::string kStockLogin =
    tradeLogin("", "310001001") + "expect-none 交易类型\nexpect 证券交易\n";
// The demo margin account (the second trade type) and futures account (the third), logged in.
const std::string kMarginLogin = tradeLogin(pickTradeType("376"), "310001002");
const std::string kFuturesLogin = tradeLogin(pickTradeType("400"), "310001003");

// A margin form's order of 100 shares of 600000, at the price the form fills in once the code is
// known, confirmed.
const std::string kMarginOrderOf600000 =
    "tap 请输入证券代码\ntype 600000\nexpect 浦江银行\nexpect-none 请输入委托价格\n"
    "tap-id entrust-enter\ntype 100\ntap-id entrust-confirm\nexpect 交易确认\ntap 确定\n";

// The settings each kind of trade test logs in with.
const std::vector<std::string> kStockTrade{"trade_secu_safety=0", "trade_secu_centertrade=true"};
// The trade types are the shipped product settings'.
const std::vector<std::string> kMarginTrade{"trade_margin_safety=0"};
const std::vector<std::string> kFuturesTrade{"trade_futs_safety=0"};

// What a scripted run of the client left: its exit status (none when it still ran) and outputs.
struct Ran {
    std::optional<int> status;
    std::string out, err;
};

// A run that worked through every step of its script (status 0) and did not crash.
::testing::AssertionResult passed(const Ran& ran) {
    if (ran.status == 0 && !crashed(ran.err)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "status " << (ran.status ? std::to_string(*ran.status) : "none: still running")
           << (crashed(ran.err) ? ", crashed" : "") << "\n"
           << ran.err << ran.out;
}

// An output that holds the text.
::testing::AssertionResult holds(const std::string& out, const std::string& text) {
    if (out.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" in\n" << out;
}

class ClientExecutableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }

    // The tree's bundle, beside the executable's folder.
    static std::string shippedBundle() {
        return pf::files::join(pf::files::deletingLastPathComponent(
                                   pf::files::deletingLastPathComponent(ZK_CLIENT_EXE)),
                               "bundle");
    }
    std::vector<std::string> client(std::vector<std::string> args) {
        std::vector<std::string> argv{ZK_CLIENT_EXE, "--headless", "--data-dir", dir.path("data")};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    // The simulator of the test, with the arguments given, in the test's folder.
    ::testing::AssertionResult startSimulator(const std::vector<std::string>& extra = {}) {
        sim.emplace(dir.path("sim"), extra);
        if (sim->ok()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the simulator did not start\n" << sim->child.err();
    }
    // The client's settings of the simulator's site, then the ones given.
    std::vector<std::string> onTheSimulator(const std::vector<std::string>& given) {
        std::vector<std::string> args{"--set", "site_current=" + sim->site(),
                                      "--set", "splash_out_time=2",
                                      "--set", "ssl-trust-file=" + sim->ca};
        for (const auto& setting : given) {
            args.push_back("--set");
            args.push_back(setting);
        }
        return args;
    }
    // The client on the simulator's site, with the settings and further arguments given, worked
    // through the script.
    Ran runScript(const std::vector<std::string>& given, const std::string& script,
                  const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = onTheSimulator(given);
        args.insert(args.end(), more.begin(), more.end());
        args.push_back("--script");
        args.push_back(writeScript(dir, "script.txt", script));
        // In the market's time zone, as the demo runs it, so that the client's today is the
        // simulator's trading day.
        Child child(client(args), {"TZ=Asia/Shanghai"});
        Ran ran;
        ran.status = child.wait(90);
        ran.out = child.out();
        ran.err = child.err();
        return ran;
    }
    pf::Value::Dictionary settings() {
        auto dict = pf::plist::readDictionary(pf::files::join(dir.path("data"), "data.plist"));
        return dict ? *dict : pf::Value::Dictionary();
    }

    zktest::TempDir dir;
    // Started by startSimulator; stopped before the folder goes.
    std::optional<Simulator> sim;
};

TEST_F(ClientExecutableTest, HelpListsEveryOption) {
    Child help({ZK_CLIENT_EXE, "--help"});
    ASSERT_EQ(help.wait(20), 0);
    for (const char* option : {"--bundle", "--data-dir", "--set", "--window", "--headless",
                               "--scale", "--screenshot", "--quit-after", "--script", "--help"}) {
        EXPECT_NE(help.out().find(option), std::string::npos) << option;
    }
}

TEST_F(ClientExecutableTest, AMistakenCommandLineIsRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--scale", "3"}, "--scale needs 1 or 2"},
        {{"--scale"}, "--scale needs 1 or 2"},
        {{"--quit-after", "-1"}, "--quit-after needs seconds"},
        {{"--quit-after", "soon"}, "--quit-after needs seconds"},
        {{"--quit-after", "nan"}, "--quit-after needs seconds"},
        {{"--set", "novalue"}, "--set needs KEY=VALUE"},
        {{"--set", "=value"}, "--set needs KEY=VALUE"},
        {{"--window", "--headless"}, "exclude each other"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--bundle", "/nonexistent/zk-bundle"}, "is not a folder"},
        {{"--screenshot", ""}, "--screenshot needs a file"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{ZK_CLIENT_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0]);
        Child run(argv);
        ASSERT_EQ(run.wait(20), 2);
        EXPECT_NE(run.err().find(c.reason), std::string::npos) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
    }
}

TEST_F(ClientExecutableTest, AWindowWithoutADisplayIsRefused) {
    Child run({ZK_CLIENT_EXE, "--window", "--data-dir", dir.path("data"), "--quit-after", "0"},
              {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_EQ(run.wait(20), 1);
    EXPECT_NE(run.err().find("no display"), std::string::npos) << run.err();
}

TEST_F(ClientExecutableTest, AMalformedComponentRegistryStopsTheLaunchNamingTheFile) {
    const std::string bundle = dir.path("bundle");
    ASSERT_TRUE(zktest::copyBundle(shippedBundle(), bundle));
    auto key = pf::files::readAll(pf::files::join(bundle, "zkres.key"));
    ASSERT_TRUE(key);
    const std::string xml = "<components><item name=\"a\" class=\"X\"/></components>";
    const std::string registry = pf::files::join(bundle, "componentreg.xml.encode");
    ASSERT_TRUE(pf::files::writeAtomically(
        registry, ZkFileCoder::encode_key(pf::Bytes(xml.begin(), xml.end()), *key)));

    Child run(client({"--bundle", bundle, "--quit-after", "5"}));
    ASSERT_EQ(run.wait(30), 1);
    EXPECT_NE(run.err().find(registry), std::string::npos) << run.err();
    EXPECT_NE(run.err().find("RegComponentError: empty item"), std::string::npos) << run.err();
    EXPECT_FALSE(crashed(run.err())) << run.err();
}

TEST_F(ClientExecutableTest, QuittingAfterItsTimeWritesTheScreenAndTheSettings) {
    struct Case {
        const char* scale;
        uint32_t width, height;
    };
    for (const Case& c : {Case{"1", 1024, 768}, Case{"2", 2048, 1536}}) {
        SCOPED_TRACE(c.scale);
        const std::string shot = dir.path(std::string("screen@") + c.scale + ".png");
        Child run(client({"--scale", c.scale, "--set", "zk_e2e_marker=" + std::string(c.scale),
                          "--screenshot", shot, "--quit-after", "0.5"}));
        ASSERT_EQ(run.wait(30), 0) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        auto size = pngSize(shot);
        ASSERT_TRUE(size) << shot;
        EXPECT_EQ(size->first, c.width);
        EXPECT_EQ(size->second, c.height);
        auto saved = settings();
        ASSERT_TRUE(saved.contains("zk-e2e-marker"));
        EXPECT_EQ(saved["zk-e2e-marker"].asText(), c.scale);
    }
}

TEST_F(ClientExecutableTest, SigtermAndSigintQuitCleanlySavingTheSettingsFile) {
    const std::string file = pf::files::join(dir.path("data"), "data.plist");
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        pf::files::remove(file);
        Child run(client({"--set", "zk_e2e_marker=" + std::to_string(sig)}));
        // The setting is written at start; then the file goes, and only the quit writes it again.
        auto end = Clock::now() + std::chrono::seconds(30);
        while (!pf::files::exists(file) && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(pf::files::exists(file)) << run.err();
        ASSERT_TRUE(pf::files::remove(file));
        run.signal(sig);
        ASSERT_EQ(run.wait(30), 0) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        auto saved = settings();
        ASSERT_TRUE(saved.contains("zk-e2e-marker"));
        EXPECT_EQ(saved["zk-e2e-marker"].asText(), std::to_string(sig));
    }
}

// The permission bits of a path; none when it is not there.
std::optional<mode_t> modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mode & 07777;
}

TEST_F(ClientExecutableTest,
       TwoStartsOnOneDataFolderUnderAnOpenUmaskKeepItPrivateAndTheBundleAlone) {
    const std::string bundle = dir.path("bundle");
    ASSERT_TRUE(zktest::copyBundle(shippedBundle(), bundle));
    pf::files::remove(pf::files::join(bundle, "log_info.plist"));
    const std::string data = dir.path("home/zk/data");
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        const std::string shot = dir.path(std::string(run) + ".png");
        const mode_t old = ::umask(0);
        Child client({ZK_CLIENT_EXE, "--headless", "--bundle", bundle, "--data-dir", data, "--set",
                      std::string("zk_e2e_") + run + "=1", "--screenshot", shot, "--quit-after",
                      "0.5"});
        ::umask(old);
        ASSERT_EQ(client.wait(30), 0) << client.err();
        EXPECT_FALSE(crashed(client.err())) << client.err();
        EXPECT_EQ(client.err().find("start on the defaults"), std::string::npos) << client.err();
        for (const std::string& folder : {dir.path("home"), dir.path("home/zk"), data}) {
            EXPECT_EQ(modeOf(folder), 0700u) << folder;
        }
        EXPECT_EQ(modeOf(shot), 0600u);
        EXPECT_EQ(modeOf(pf::files::join(data, "data.plist")), 0600u);
        EXPECT_TRUE(pf::files::exists(pf::files::join(data, "log_info.plist")));
        EXPECT_FALSE(pf::files::exists(pf::files::join(bundle, "log_info.plist")));
    }
    auto saved = pf::plist::readDictionary(pf::files::join(data, "data.plist"));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->contains("zk-e2e-first") && saved->contains("zk-e2e-second"));
    for (const std::string& name : pf::files::list(data)) {
        EXPECT_EQ(name.find(".damaged"), std::string::npos) << name;
    }
}

TEST_F(ClientExecutableTest, ADamagedSettingsFileIsKeptAsideSaidAndNotOverwritten) {
    const std::string data = dir.path("data");
    const std::string file = pf::files::join(data, "data.plist");
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    struct Case {
        const char* what;
        std::optional<std::string> content;  // none: a folder in the file's place
    };
    const Case cases[] = {
        {"cut short", "<?xml version=\"1.0\"?><plist><dict><key>site-current</key><str"},
        {"garbage", std::string("\xff\xfe\0\x01 not a list", 15)},
        {"empty", ""},
        {"nested too deep", "<?xml version=\"1.0\"?><plist><dict><key>k</key>" + deep},
        {"a folder", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(pf::files::remove(data) || !pf::files::exists(data));
        ASSERT_TRUE(pf::files::makeDirectories(data));
        if (c.content) {
            ASSERT_TRUE(pf::files::writeAtomically(file, std::string_view(*c.content)));
        } else {
            ASSERT_TRUE(pf::files::makeDirectories(pf::files::join(file, "inside")));
        }
        // Said in the window too, where the user meets only its effects otherwise.
        Child run(
            client({"--set", "zk_e2e_marker=fresh", "--script",
                    writeScript(dir, "damaged.txt",
                                "expect "
                                "设置文件已损坏无法读取，已恢复默认设置（原文件已另存）\n")}));
        ASSERT_EQ(run.wait(60), 0) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        EXPECT_TRUE(holds(run.err(), "settings start on the defaults"));
        EXPECT_TRUE(holds(run.err(), file + ".damaged"));
        if (c.content) {
            EXPECT_EQ(pf::files::readText(file + ".damaged"), *c.content);
        } else {
            EXPECT_TRUE(pf::files::isDirectory(pf::files::join(file + ".damaged", "inside")));
        }
        // The client started on the shipped settings and saved afresh beside the kept copy.
        auto saved = settings();
        ASSERT_TRUE(saved.contains("zk-e2e-marker"));
        EXPECT_EQ(saved["zk-e2e-marker"].asText(), "fresh");
    }
}

TEST_F(ClientExecutableTest, ADataFolderThatTakesNoFileIsSaidAtStartInTheWindowAndOnStderr) {
    // A regular file where a folder of the data home should be: no write succeeds there, whoever
    // runs the test (root included).
    ASSERT_TRUE(pf::files::writeAtomically(dir.path("plain"), std::string_view("x")));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
    };
    std::vector<Case> cases{
        {"the default data folder under a file", {}, {"XDG_DATA_HOME=" + dir.path("plain/share")}},
    };
    const std::string readOnly = dir.path("read-only");
    ASSERT_TRUE(pf::files::makeDirectories(readOnly));
    ::chmod(readOnly.c_str(), 0500);
    if (::access(readOnly.c_str(), W_OK) != 0) {
        cases.push_back({"a read-only data folder", {"--data-dir", readOnly}, {}});
    } else {
        std::printf("(a read-only data folder is not tried: this user writes into it anyway)\n");
    }
    const std::string notice = "数据目录无法写入，本次的设置和数据将不会保存";
    const std::string script =
        writeScript(dir, "unwritable.txt",
                    "expect " + notice + "\ntap 确认\nwait 1\nexpect-none " + notice + "\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv{ZK_CLIENT_EXE, "--headless"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.insert(argv.end(), {"--script", script});
        Child run(argv, c.env);
        ASSERT_EQ(run.wait(90), 0) << run.err() << run.out();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        EXPECT_TRUE(holds(run.err(), "settings and saved data are lost at quit"));
    }
    ::chmod(readOnly.c_str(), 0700);
}

// A full disk, as a file-size limit makes one for the client alone: an empty file can still be
// made there, so only a probe of real bytes finds it; the user is told in the window, and the
// settings file on disk stays as it was, whatever the session changed.
TEST_F(ClientExecutableTest, AFullDiskIsSaidAtStartAndTheSettingsOnDiskStay) {
    const char* const prlimit = "/usr/bin/prlimit";
    if (::access(prlimit, X_OK) != 0) GTEST_SKIP() << "no prlimit";
    Child first(client({"--set", "zk_e2e_marker=before", "--quit-after", "0.5"}));
    ASSERT_EQ(first.wait(30), 0) << first.err();
    ASSERT_EQ(settings()["zk-e2e-marker"].asText(), "before");
    const std::string notice = "数据目录无法写入，本次的设置和数据将不会保存";
    std::vector<std::string> argv =
        client({"--set", "zk_e2e_marker=after", "--script",
                writeScript(dir, "full.txt", "expect " + notice + "\ntap 确认\n")});
    argv.insert(argv.begin(), {prlimit, "--fsize=1"});
    Child run(argv);
    ASSERT_EQ(run.wait(90), 0) << run.err() << run.out();
    EXPECT_FALSE(crashed(run.err())) << run.err();
    EXPECT_TRUE(holds(run.err(), "settings and saved data are lost at quit"));
    EXPECT_TRUE(holds(run.err(), "File too large")) << "the failed save at quit is said";
    EXPECT_EQ(settings()["zk-e2e-marker"].asText(), "before");
    for (const std::string& name : pf::files::list(dir.path("data"))) {
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        EXPECT_EQ(name.find(".write-test"), std::string::npos) << name;
    }
}

// A loopback port that nothing listens on (taken free, then let go).
int deadPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

TEST_F(ClientExecutableTest, AFirstStartAgainstTheSimulatorAuthenticatesAndEntersTheMainScreen) {
    ASSERT_TRUE(startSimulator());
    const std::string dead =
        "127.0.0.1:0:" + std::to_string(deadPort()) + ":0:" + std::to_string(deadPort()) + ":无人";
    struct Case {
        const char* name;
        std::vector<std::string> sites;
    };
    const Case cases[] = {
        {"the current site answers", {"site_current=" + sim->site()}},
        // The carrier lists are tried in turn after the current site: the first is dead too.
        {"a dead site falls back to the carrier lists",
         {"site_current=" + dead, "site_cm=" + dead, "site_ct=" + sim->site(), "site_un=" + dead}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pf::files::remove(dir.path("data"));
        const std::string shot = dir.path("main.png");
        std::vector<std::string> given = c.sites;
        given.push_back("splash_out_time=2");
        given.push_back("ssl-trust-file=" + sim->ca);
        std::vector<std::string> args{"--screenshot", shot, "--quit-after", "5"};
        for (const auto& setting : given) {
            args.push_back("--set");
            args.push_back(setting);
        }
        Child run(client(args));
        ASSERT_EQ(run.wait(60), 0) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        // The main screen's navigation bar (dark blue) is where the splash shows only its dark
        // grey background.
        pf::Color bar = screenColorAt(shot, {200, 30});
        EXPECT_GT(bar.blue - bar.red, 0.12) << bar;
        auto saved = settings();
        // The site that authenticated is kept for the next start.
        ASSERT_TRUE(saved.contains("last-server")) << run.err();
        EXPECT_EQ(saved["last-server"].asText(), sim->site());
    }
    // Both starts went on to the server parameters and the market initialisation.
    sim->child.signal(SIGTERM);
    ASSERT_EQ(sim->child.wait(20), 0);
    const std::string log = sim->child.err();
    for (const char* request : {"104/300", "109/5006"}) {
        size_t first = log.find(request);
        ASSERT_NE(first, std::string::npos) << request << "\n" << log;
        EXPECT_NE(log.find(request, first + 1), std::string::npos) << request << "\n" << log;
    }
}

// The simulator's request lines of a route ("101/51208", or "/32" on any sub-system), in the
// order they came.
std::vector<std::string> requestLines(const std::string& log, const std::string& route) {
    std::vector<std::string> lines;
    const std::string needle = route + " event=";
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        if (line.find(needle) != std::string::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The value of "name=" in a request line, up to the next separator; empty when it is not there.
std::string fieldOf(const std::string& line, const std::string& name) {
    size_t at = line.find(name + "=");
    if (at == std::string::npos) return {};
    at += name.size() + 1;
    size_t end = line.find_first_of(",]} ", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST_F(ClientExecutableTest, ASecondStartKeepsTheDeviceIdentifierAndAsksNoActivationAgain) {
    ASSERT_TRUE(startSimulator());
    const std::vector<std::string> args{"--quit-after", "5",
                                        "--set",        "site_current=" + sim->site(),
                                        "--set",        "splash_out_time=2",
                                        "--set",        "ssl-trust-file=" + sim->ca};
    {
        Child first(client(args));
        ASSERT_EQ(first.wait(60), 0) << first.err();
        EXPECT_FALSE(crashed(first.err())) << first.err();
    }
    const std::string firstLog = sim->child.err();
    // A new device: activated once, with the identifier it made for itself.
    const auto activations = requestLines(firstLog, "101/51208");
    ASSERT_EQ(activations.size(), 1u) << firstLog;
    const std::string deviceId = fieldOf(activations[0], "vc_imei");
    ASSERT_FALSE(deviceId.empty()) << activations[0];
    // Kept in the user defaults, for the next start.
    auto defaults =
        pf::plist::readDictionary(pf::files::join(dir.path("data"), "user-defaults.plist"))
            .value_or(pf::Value::Dictionary());
    EXPECT_EQ(defaults["deviceId"], pf::Value(deviceId))
        << "the data folder holds " << ::testing::PrintToString(pf::files::list(dir.path("data")));

    {
        Child second(client(args));
        ASSERT_EQ(second.wait(60), 0) << second.err();
        EXPECT_FALSE(crashed(second.err())) << second.err();
    }
    sim->child.signal(SIGTERM);
    ASSERT_EQ(sim->child.wait(20), 0);
    const std::string log = sim->child.err();
    EXPECT_EQ(requestLines(log, "101/51208").size(), 1u) << log;
    const std::string secondLog = log.substr(firstLog.size());
    const auto authentications = requestLines(secondLog, "/32");
    ASSERT_FALSE(authentications.empty()) << secondLog;
    for (const auto& line : authentications) {
        EXPECT_EQ(fieldOf(line, "clientUnique"), deviceId) << line;
    }
}

TEST_F(ClientExecutableTest, AScriptThatIsNoScriptOrFailsAStepIsReported) {
    struct Case {
        const char* text;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"tap 行情\nswipe left\n", 2, "line 2: unknown step \"swipe\""},
        {"# comment\n\nwait soon\n", 2, "line 3: wait needs seconds"},
        {"tap-at 10\n", 2, "line 1: tap-at needs X Y"},
        {"expect\n", 2, "line 1: expect needs a text"},
        {"scroll-to\n", 2, "line 1: scroll-to needs a text"},
        // No site answers: the splash stays, and what the main screen shows never comes.
        {"patience 1\nexpect 没有这段文字\n", 1,
         "line 2: no shown view has the text \"没有这段文字\""},
        {"patience 1\nscroll-to 没有这段文字\n", 1,
         "line 2: no view with the text \"没有这段文字\" could be scrolled into sight"},
        {"patience 1\nexpect-focus no-such-field\n", 1,
         "line 2: the view \"no-such-field\" does not have the keyboard focus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Child run(client({"--script", writeScript(dir, "script.txt", c.text), "--set",
                          "site_current=127.0.0.1:0:" + std::to_string(deadPort()) +
                              ":0:" + std::to_string(deadPort()) + ":无人"}));
        EXPECT_EQ(run.wait(60), c.status) << run.err();
        EXPECT_NE(run.err().find(c.said), std::string::npos) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
    }
    Child missing(client({"--script", dir.path("none.txt")}));
    EXPECT_EQ(missing.wait(20), 2);
    EXPECT_NE(missing.err().find("cannot read the script"), std::string::npos) << missing.err();
}

// My stocks edited by the user in one run are what the next run lists.
TEST_F(ClientExecutableTest, MyStocksDeletedInOneRunStayDeletedInTheNext) {
    ASSERT_TRUE(startSimulator());
    // The delete control of the first row lies at its left end, in the left part of the table.
    EXPECT_TRUE(passed(
        runScript({"my_stocks=4353-600000,4352-1A0001,"},
                  "tap 行情\ntap 自选\nexpect 浦江银行\nexpect 上证指数\ntap 编辑\nwait 0.5\n"
                  "tap-at 16 145\ntap 删除\nexpect 浦江银行 删除成功\ntap 确认\ntap 完成\n"
                  "expect-none 浦江银行\n")));
    EXPECT_TRUE(passed(
        runScript({}, "tap 行情\ntap 自选\nexpect 上证指数\nwait 1\nexpect-none 浦江银行\n")));
}

// The search as the user works it, with the shipped hot keys and the simulator's code table: a
// code typed into the search field and 确定 at once open that security's quote page under the
// simulator's name (never a name of the hot keys'), and a command's key opens its page.
TEST_F(ClientExecutableTest, TheSearchsEnterKeyOpensTheFirstRowAsTheCodeTableNamesIt) {
    ASSERT_TRUE(startSimulator());
    // The panel first stands in its pop-over; then the typing and 确定 come at once, before the
    // answer to the whole code is in.
    const Ran security =
        runScript({},
                  "patience 30\nexpect 行情\ntap 首拼字母或代码\nwait 1\ntype 600036\ntap 确定\n"
                  "expect-none 确定\nexpect 招远银行\nexpect-none 招商银行\nwait 1\ndump\n");
    ASSERT_TRUE(passed(security));
    EXPECT_TRUE(holds(security.out, "ZkQuotePage"));
    EXPECT_TRUE(holds(security.out, "600036"));

    const Ran command = runScript(
        {},
        "patience 30\nexpect 行情\ntap 首拼字母或代码\nwait 1\ntype 60\nexpect 沪深A股排名\n"
        "tap 确定\nexpect-none 确定\nwait 1\ndump\n");
    ASSERT_TRUE(passed(command));
    EXPECT_TRUE(holds(command.out, "ZkRankingPage"));
    EXPECT_TRUE(holds(command.out, "沪深A股"));
}

// The shortcuts chosen on the home page's settings page in one run are the shortcut bar of the
// next.
TEST_F(ClientExecutableTest, ShortcutsChosenInOneRunAreOnTheHomePageInTheNext) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(
        {},
        "expect 我的自选\ntap-id shortcut-settings\nexpect 快捷设置\n"
        "tap-id shortcut-choice-1-9\ntap-id shortcut-choice-1-8\ntap-id shortcut-choice-1-8\n"
        "wait 0.5\n")));
    // The shipped choice, with the new one at its end and the one unticked and ticked again after.
    EXPECT_EQ(settings()["shoutcutKey"].asText(), "1-7,1-10,1-17,1-14,1-13,1-15,1-16,1-9,1-8,");
    EXPECT_TRUE(passed(runScript(
        {}, "expect 我的自选\nexpect 排名\ntap-id shortcut-1-9\nexpect-none 快捷设置\n")));
}

// The settings page's system reset, done by the user in the real client: what the settings file
// held is gone when the client quits, and the client is back on its splash page.
// With show_type_home "1" the main screen opens on the web home page: the bundle's navigation and
// content pages beside the index tiles with the simulator's names; without it, on the native one.
TEST_F(ClientExecutableTest, TheWebHomeSettingOpensTheMainScreenOnTheWebHomePage) {
    ASSERT_TRUE(startSimulator());
    // A tap by identifier finds the web pages; the native page's my-stocks column is not there.
    EXPECT_TRUE(passed(
        runScript({"show_type_home=1"},
                  "expect 上证指数\nexpect 深证成指\ntap-id home-navigation\ntap-id home-content\n"
                  "expect-none 我的自选\n")));
    EXPECT_TRUE(passed(runScript({"show_type_home=0"}, "expect 上证指数\nexpect 我的自选\n")));
}

TEST_F(ClientExecutableTest, ASystemResetFromTheSettingsPageEmptiesTheSettingsFile) {
    ASSERT_TRUE(startSimulator());
    const std::string shot = dir.path("reset.png");
    // The screen is taken as soon as the main screen is gone: the splash that follows the reset
    // stands only until the device's activation is answered.
    ASSERT_TRUE(passed(runScript({"my_stocks=4353-600000,", "sys_showAffiche=1"},
                                 "expect 行情\ntap-id settings\ntap 重置程序中的数据\n"
                                 "tap 确定\nexpect 数据重置完成\ntap 确认\n"
                                 "expect-none 行情\nscreenshot " +
                                     shot + "\n")));
    auto saved = settings();
    for (const char* key : {"my-stocks", "sys-showAffiche", "site-current", "ssl-trust-file"})
        EXPECT_FALSE(saved.contains(key)) << key;
    // The splash's dark grey, where the main screen has its blue navigation bar.
    pf::Color bar = screenColorAt(shot, {200, 30});
    EXPECT_LT(bar.blue - bar.red, 0.05) << bar;
}

// The shipped settings give the customer-service tab of the settings page its demo hot-line, and
// its button asks for the call, which the client answers with the number to dial by hand.
TEST_F(ClientExecutableTest, TheCustomerServiceTabDialsTheShippedHotLine) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript({},
                                 "expect 行情\ntap-id settings\ntap 客服中心\n"
                                 "expect 000-0000-0000\ntap 000-0000-0000\n"
                                 "expect 本机不能拨打电话，请手动拨打：tel://00000000000\n")));
}

TEST_F(ClientExecutableTest, OnADisplayTheWindowQuitsCleanlyWithItsScreenshot) {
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

// On a display a screenshot changes nothing the user did: taken between the password and the
// login's confirm, while the keyboard comes up and the form moves, the confirm still goes out
// (told to enter the verification code where the login asks for one, logged in where not).
TEST_F(ClientExecutableTest, OnADisplayAScreenshotBeforeTheLoginsConfirmChangesNothing) {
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
        std::vector<std::string> args{ZK_CLIENT_EXE, "--window", "--data-dir", dir.path("data")};
        for (const auto& setting : onTheSimulator(c.settings)) args.push_back(setting);
        args.push_back("--script");
        args.push_back(writeScript(dir, "script.txt", typed + c.then));
        Child run(args, {"TZ=Asia/Shanghai"});
        EXPECT_EQ(run.wait(90), 0) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        EXPECT_TRUE(pngSize(shot));
    }
}

// On a display the web home page runs on the web engine: a tap on an index of its content page
// follows the page's trend link, which opens that index's quote page.
TEST_F(ClientExecutableTest, OnADisplayATrendLinkOfTheWebHomeOpensTheQuotePage) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    // The second index row of the content page (280, 80 under the 80-point bars) lies at
    // (320, 273) in the window.
    Child run({ZK_CLIENT_EXE, "--window", "--data-dir", dir.path("data"), "--set",
               "site_current=" + sim->site(), "--set", "splash_out_time=2", "--set",
               "ssl-trust-file=" + sim->ca, "--set", "show_type_home=1", "--script",
               writeScript(dir, "script.txt",
                           "expect 深证成指\nexpect-none 添加自选\nwait 3\ntap-at 320 273\n"
                           "expect 添加自选\nexpect-none 沪深三百\n")});
    EXPECT_EQ(run.wait(90), 0) << run.err();
    EXPECT_FALSE(crashed(run.err())) << run.err();
}

// On a display, in web mode: 操盘必读 fills its tab; a bundle page and the broker's campaign page
// opened from it go back to it, by 返回 and by the tab touched again; the web 资讯 tab's 投资日历
// pops up whole inside its box and closes with 关闭.
TEST_F(ClientExecutableTest, OnADisplayAPageOpenedFromTheTraderTabGoesBackToIt) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    std::vector<std::string> args{ZK_CLIENT_EXE, "--window", "--data-dir", dir.path("data")};
    for (const auto& setting : onTheSimulator({"show_type_home=1", "show_type_info=1"}))
        args.push_back(setting);
    // The pages' link row lies 58 points under the 80-point bars: 104-point links 8 apart from
    // x 12 (交易规则 third, 活动详情 fourth on 操盘必读; 投资日历 third on 资讯).
    args.push_back("--script");
    args.push_back(writeScript(dir, "script.txt",
                               "patience 40\nexpect 行情\nwait 2\ntap 操盘必读\nwait 3\ndump\n"
                               "tap-at 288 138\nexpect 返回\nexpect 浏览\nwait 2\ndump\n"
                               "tap 返回\nexpect-none 返回\nwait 2\ndump\n"
                               "tap-at 400 138\nexpect 返回\nexpect 浏览\n"
                               "tap 操盘必读\nexpect-none 返回\nexpect-none 浏览\n"
                               "tap 资讯\nwait 3\ntap-at 288 138\nexpect 关闭\nwait 2\ndump\n"
                               "tap 关闭\nexpect-none 关闭\n"));
    Child run(args, {"TZ=Asia/Shanghai"});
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
            EXPECT_NE(dumps[i].find(part), std::string::npos) << cases[i].what << ": " << part;
    EXPECT_EQ(dumps[2].find("#hybrid-common"), std::string::npos);
}

// The start-up takes the advert's and the announcement's addresses from the simulator: the HTTP
// port it really serves on, not the shipped one, and an announcement of the client's today.
TEST_F(ClientExecutableTest, TheStartUpTakesTheAdvertAndTheAnnouncementFromTheSimulatorsSite) {
    ASSERT_TRUE(startSimulator());
    ASSERT_TRUE(passed(runScript({}, "expect 行情\n")));
    const std::string origin = "127.0.0.1:" + std::to_string(sim->http);
    auto saved = settings();
    EXPECT_EQ(saved["advertisement"].asText(), "2," + origin + "/advert,活动详情");
    const uint32_t day = sim::Market::dateInBeijing(pf::SystemClock().now());
    char today[16];
    std::snprintf(today, sizeof today, "%04u-%02u-%02u", day / 10000, day / 100 % 100, day % 100);
    EXPECT_EQ(saved["homeaffiche"].asText(),
              std::string(today) + ",N,1,http://" + origin + "/affiche");
}

// On a display the announcement of the day, turned on in the settings, pops up with the
// simulator's page (its red heading band), and a tap on the home page's advert opens the
// campaign page (its red banner) titled from the settings.
TEST_F(ClientExecutableTest, OnADisplayTheAnnouncementAndTheAdvertShowTheSimulatorsPages) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    const std::string affiche = dir.path("affiche.png");
    const std::string advert = dir.path("advert.png");
    std::vector<std::string> args{"--window", "--data-dir", dir.path("data")};
    for (const auto& setting : onTheSimulator({"sys_showAffiche=1"})) args.push_back(setting);
    args.push_back("--script");
    // The advert strip lies at 290, 100 under the 80-point bars.
    args.push_back(writeScript(dir, "script.txt",
                               "expect 首页公告\nexpect 此公告下次不显示\nwait 3\nscreenshot " +
                                   affiche + "\ntap 关闭\nexpect-none 首页公告\ntap-at 650 220\n" +
                                   "expect 活动详情\nwait 3\nscreenshot " + advert + "\n"));
    args.insert(args.begin(), ZK_CLIENT_EXE);
    Child run(args, {"TZ=Asia/Shanghai"});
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
TEST_F(ClientExecutableTest, OnADisplayTheIndexPriceStandsWholeAndTheOverlayChoicesRead) {
    // Runs under a virtual display (CTest's ClientWindowUnderXvfb); skipped without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(startSimulator());
    const std::string index = dir.path("index.png");
    const std::string overlay = dir.path("overlay.png");
    std::vector<std::string> args{"--window", "--data-dir", dir.path("data")};
    for (const auto& setting : onTheSimulator({})) args.push_back(setting);
    args.push_back("--script");
    args.push_back(writeScript(
        dir, "script.txt",
        "patience 40\nexpect 行情\nwait 3\ntap 行情\nwait 1\ntap 大盘\nexpect 恒生指数\nwait 1\n"
        "tap 恒生指数\nwait 4\nscreenshot " +
            index +
            "\ntap 首拼字母或代码\nwait 1\ntype 600000\nexpect 浦江银行\nwait 1\n"
            "tap 浦江银行\nwait 4\ntap 叠加\nexpect 取消叠加\nwait 1\nscreenshot " +
            overlay + "\n"));
    args.insert(args.begin(), ZK_CLIENT_EXE);
    Child run(args, {"TZ=Asia/Shanghai"});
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

TEST_F(ClientExecutableTest, TheSettingsPagesChoicesAreKeptAcrossStarts) {
    ASSERT_TRUE(startSimulator());
    // What the settings page writes: the announcement switch and the chosen site with its carrier.
    {
        Child first(client({"--quit-after", "4", "--set", "site_current=" + sim->site(), "--set",
                            "site_type=1", "--set", "sys_showAffiche=1", "--set",
                            "splash_out_time=2", "--set", "ssl-trust-file=" + sim->ca}));
        ASSERT_EQ(first.wait(60), 0) << first.err();
        EXPECT_FALSE(crashed(first.err())) << first.err();
    }
    // The second start is given nothing: it connects to the kept site and keeps the switch.
    const std::string shot = dir.path("second.png");
    Child second(client({"--quit-after", "4", "--screenshot", shot}));
    ASSERT_EQ(second.wait(60), 0) << second.err();
    EXPECT_FALSE(crashed(second.err())) << second.err();
    auto saved = settings();
    EXPECT_EQ(saved["sys-showAffiche"].asText(), "1");
    EXPECT_EQ(saved["site-current"].asText(), sim->site());
    EXPECT_EQ(saved["site-type"].asText(), "1");
    EXPECT_EQ(saved["last-server"].asText(), sim->site());
    pf::Color bar = screenColorAt(shot, {200, 30});
    EXPECT_GT(bar.blue - bar.red, 0.12) << bar;
}

// The site choice of the settings page, on the lists the simulator's start-up hands over: every
// carrier's row is the simulator under a name of its own, the speed test of the site in use
// answers, and the row chosen there is where the next start with the same data folder connects.
TEST_F(ClientExecutableTest, ASiteChosenInTheSettingsIsWhereTheNextStartConnects) {
    ASSERT_TRUE(startSimulator());
    const std::string script =
        "expect 行情\ntap-id settings\nexpect 重置系统\ntap 站点选择\n"
        "expect 本机移动\nexpect 本机电信\nexpect 本机联通\n"
        "tap 开始\nexpect-none --ms\nexpect-none 连接失败\nexpect-none 超时\n"
        "tap 本机电信\ntap 确定\nexpect 站点修改成功，重启后生效\n"
        "tap 确认\nexpect-none 站点修改成功，重启后生效\n";
    Ran first = runScript({}, script);
    ASSERT_TRUE(passed(first));
    auto saved = settings();
    for (const char* key : {"site-cm", "site-ct", "site-un"}) {
        EXPECT_TRUE(sim->serves(saved[key].asText())) << key << ": " << saved[key].asText();
    }
    const std::string chosen = saved["site-ct"].asText();
    EXPECT_NE(chosen, sim->site());
    EXPECT_EQ(saved["site-current"].asText(), chosen);
    EXPECT_EQ(saved["last-server"].asText(), sim->site());

    // Nothing given but the data folder: the next start connects to the chosen site.
    Child second(client({"--quit-after", "5"}), {"TZ=Asia/Shanghai"});
    ASSERT_EQ(second.wait(60), 0) << second.err();
    EXPECT_FALSE(crashed(second.err())) << second.err();
    saved = settings();
    EXPECT_EQ(saved["site-current"].asText(), chosen);
    EXPECT_EQ(saved["last-server"].asText(), chosen) << second.err();
}

// The TCP connections a simulator's log shows opened.
size_t connectionsOpened(const std::string& log) {
    std::set<std::string> seen;
    for (size_t at = log.find("tcp#"); at != std::string::npos; at = log.find("tcp#", at + 4)) {
        size_t end = at + 4;
        while (end < log.size() && std::isdigit(static_cast<unsigned char>(log[end]))) ++end;
        seen.insert(log.substr(at, end - at));
    }
    return seen.size();
}

// The ranking's field answers lost or spoiled by the server, in the real client for half a
// minute: the page says what became of them, and the client neither hammers the server with
// connections nor shows an empty page without a word.
// The long fault runs are suites of their own, which CTest runs beside the rest.
// The points of a rectangle where two screenshots differ; -1 when either is no image.
int differingPoints(const std::string& a, const std::string& b, const pf::Rect& area) {
    auto first = pf::Image::imageWithContentsOfFile(a);
    auto second = pf::Image::imageWithContentsOfFile(b);
    if (!first || !second) return -1;
    pf::Bitmap one({1024, 768}), two({1024, 768});
    {
        pf::Graphics g(one);
        g.drawImage(*first, {0, 0, 1024, 768});
    }
    {
        pf::Graphics g(two);
        g.drawImage(*second, {0, 0, 1024, 768});
    }
    int points = 0;
    for (double y = area.minY() + 0.5; y < area.maxY(); y += 1) {
        for (double x = area.minX() + 0.5; x < area.maxX(); x += 1) {
            if (one.colorAt({x, y}) != two.colorAt({x, y})) ++points;
        }
    }
    return points;
}

// The settings pop-up open over the home page while the advert strip beneath it (at 290, 181 on
// the screen, 724 x 81) turns to its next picture every five seconds, sliding or fading: the
// pop-up, from (200, 120), shows the same in every frame, through the turns, while the strip
// beside it goes on turning.
TEST_F(ClientExecutableTest, APopUpOverTheHomePageStaysWholeWhileTheAdvertBeneathItTurns) {
    ASSERT_TRUE(startSimulator());
    std::vector<std::string> shots;
    // The strip's first turn shows its first picture again; the frames, as close together as
    // the client takes them, take in the turns to the next pictures from ten seconds in, a few
    // of them during a turn's 0.75 seconds.
    std::string script = "expect 行情\ntap-id settings\nexpect 重置程序中的数据\nwait 7\n";
    for (int i = 0; i < 60; ++i) {
        shots.push_back(dir.path("frame" + std::to_string(i) + ".png"));
        script += "screenshot " + shots.back() + "\nwait 0.05\n";
    }
    ASSERT_TRUE(passed(runScript({}, script)));
    const pf::Rect popUp{204, 124, 592, 572};
    const pf::Rect stripBeside{804, 184, 206, 74};
    std::vector<size_t> looks;  // the frames with a strip unlike any before
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(shots[i]);
        EXPECT_EQ(differingPoints(shots[0], shots[i], popUp), 0);
        bool seen = false;
        for (size_t look : looks)
            seen = seen || differingPoints(shots[look], shots[i], stripBeside) == 0;
        if (!seen) looks.push_back(i);
    }
    // The strip's first picture, its next, and at least one frame during a turn between.
    EXPECT_GE(looks.size(), 3u);
}

// The ranking beside the quote page, against the simulator with its own pushes every three
// seconds: its rows change between two frames long before its refresh timer asks again.
TEST_F(ClientExecutableTest, TheRankingsRowsMoveWithTheSimulatorsPushesBetweenItsRefreshes) {
    ASSERT_TRUE(startSimulator());
    const std::string before = dir.path("before.png");
    const std::string after = dir.path("after.png");
    const std::string script =
        "patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap 排名\nexpect 沪深A股-涨幅\nwait "
        "3\n"
        "screenshot " +
        before + "\nwait 7\nscreenshot " + after + "\n";
    ASSERT_TRUE(passed(runScript({"refresh_time=600"}, script)));
    // The rows below the ranking's header, on the left.
    const int changed = differingPoints(before, after, {0, 120, 276, 590});
    EXPECT_GT(changed, 0) << before << " " << after;
}

class ClientFaultExecutableTest : public ClientExecutableTest {};

TEST_F(ClientFaultExecutableTest,
       ARankingWhoseAnswersAreLostOrSpoiledSaysSoWithoutAReconnectStorm) {
    struct Case {
        const char* fault;
        const char* then;    // script steps that show what became of the answers
        size_t connections;  // at most
    };
    const Case cases[] = {
        // Every repaired connection is spoiled again: repairs wait longer each time, then the
        // panel leaves the next one to the user.
        {"bad-check@109/5000", "expect 连接超时\nwait 25\nexpect 网络连接已断开,请重新连接\n", 8},
        // Lost or too late on a connection that stays up: the page says the answer timed out,
        // not that the server cannot be reached, and asks again on the one connection.
        {"drop@109/5000",
         "wait 13\nexpect 连接超时\nexpect-none 无法连接到服务器，请检查网络是否畅通\nwait 15\n",
         1},
        {"delay:20@109/5000",
         "wait 13\nexpect 连接超时\nexpect-none 无法连接到服务器，请检查网络是否畅通\nwait 15\n",
         1},
        // Closed instead of answered: the lost answers' time-out, and repairs that wait.
        {"close@109/5000", "wait 13\nexpect 无法连接到服务器，请检查网络是否畅通\n", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--fault", c.fault}));
        EXPECT_TRUE(passed(runScript(
            {},
            // A loaded machine may take longer over the repairs: the steps wait up to 30 s.
            std::string("patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap 排名\nwait 3\n") +
                c.then)));
        const size_t opened = connectionsOpened(sim->child.err());
        EXPECT_GE(opened, 1u);
        EXPECT_LE(opened, c.connections);
    }
}

// The quote connections ("tcp#3") on which the simulator logged a request holding the text.
std::set<std::string> connectionsAsking(const std::string& log, const std::string& request) {
    std::set<std::string> seen;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("tcp#");
        if (at == std::string::npos || line.find(request, at) == std::string::npos) continue;
        seen.insert(line.substr(at, line.find(' ', at) - at));
    }
    return seen;
}

// The repairs of a connection whose server falls silent, a suite of its own.
class ClientLivenessExecutableTest : public ClientExecutableTest {};

// The server falls silent in the middle of the home page's answer, leaves a keep-alive unanswered
// or closes the connection instead of answering, once: within the answer time-out (3 s here) the
// client drops the connection, repairs it without the panel, and the home page asks again on the
// new connection and fills. Keep-alives that are answered (one a few seconds here) leave the one
// connection alone.
TEST_F(ClientLivenessExecutableTest, AServerThatFallsSilentIsRepairedAndTheHomePageFillsAgain) {
    struct Case {
        const char* fault;  // nullptr: none
        size_t connections;
    };
    const Case cases[] = {
        {"long-header@109/5000#1", 2},
        {"drop@0/33#1", 2},
        {"close@109/5000#1", 2},
        {nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "no fault");
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator(c.fault ? std::vector<std::string>{"--fault", c.fault}
                                           : std::vector<std::string>{}));
        EXPECT_TRUE(passed(runScript({"network_timeout=3", "network_keepalive=1"},
                                     "patience 30\nexpect 行情\nexpect 上证指数\nwait 15\n"
                                     "expect 上证指数\nexpect-none 网络连接已断开,请重新连接\n")));
        const std::string log = sim->child.err();
        EXPECT_EQ(connectionsOpened(log), c.connections) << log;
        EXPECT_EQ(connectionsAsking(log, " 109/5000 ").size(), c.connections) << log;
    }
}

// The message centre's list answered by the server closing the connection: the page is told at
// once, long before its 30-second time-out, and a new connection follows.
TEST_F(ClientLivenessExecutableTest, AConnectionClosedInsteadOfAnsweredTellsTheWaitingPageAtOnce) {
    ASSERT_TRUE(startSimulator({"--fault", "close@101/52808#1"}));
    EXPECT_TRUE(passed(runScript({"network_timeout=30"},
                                 "patience 30\nexpect 行情\nwait 3\npatience 8\ntap-id notices\n"
                                 "expect 消息中心\nexpect 无法连接到服务器，请检查网络是否畅通\n"
                                 "wait 5\n")));
    const std::string log = sim->child.err();
    EXPECT_TRUE(holds(log, "closed by a fault"));
    EXPECT_EQ(connectionsOpened(log), 2u) << log;
}

// The answers of a list go bad for a while and then come good again, in the real client: the
// list says what became of them while they are bad, and fills again by itself once they are good,
// without a touch.
TEST_F(ClientFaultExecutableTest, AListWhoseAnswersGoBadForAWhileSaysWhyAndFillsAgainByItself) {
    struct Case {
        const char* fault;
        const char* menu;  // the market menu's list
        const char* text;  // what the list says while its answers are bad
        const char* row;   // a row it shows once they are good (not in the index ticker)
    };
    const Case cases[] = {
        {"short-body@109/5003#2", "排名", "服务器应答数据有误", nullptr},
        {"spoil-body@109/5003#2", "排名", "服务器应答数据有误", nullptr},
        {"drop@109/5003#1", "排名", "连接超时", nullptr},
        {"short-body@109/513#2", "大盘", "服务器应答数据有误", "恒生指数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--fault", c.fault}));
        std::string script =
            std::string("patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap ") + c.menu +
            "\nexpect " + c.text + "\nexpect-none " + c.text + "\n";
        if (c.row) script += std::string("expect ") + c.row + "\n";
        EXPECT_TRUE(passed(runScript({}, script)));
    }
}

// The home page's news marquee, which asks for five titles, answered by a list of a hundred and
// fifty thousand (compressed to fit its frame, the first title over and over) and by a small body
// that inflates to 64 MiB: the client takes neither whole, and goes on answering the user's taps.
TEST_F(ClientFaultExecutableTest, AMarqueeAnswerFarLongerThanAskedLeavesTheClientAnswering) {
    for (const char* fault : {"long-list:150000@100/20526", "inflate-bomb@100/20526"}) {
        SCOPED_TRACE(fault);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--fault", fault}));
        EXPECT_TRUE(passed(runScript(
            {}, "patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap 排名\nwait 2\n")));
        // The simulator logs the answer once it has built and sent it, which on a loaded
        // machine may come after the client's run.
        const std::string applied =
            std::string("(fault: ") +
            (std::string(fault).rfind("inflate", 0) == 0 ? "inflate-bomb" : "long-list") + ")";
        auto logged = [&] {
            const std::string log = sim->child.err();
            return log.find("100/20526") != std::string::npos &&
                   log.find(applied) != std::string::npos;
        };
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!logged() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(logged()) << sim->child.err();
    }
}

// The trade runs, a suite of their own, which CTest runs beside the rest.
class ClientTradeExecutableTest : public ClientExecutableTest {};

// A trust setting that names no regular file within 1 MiB (a device that never ends, a pipe
// nobody writes, a folder, a file over the bound) is refused, the reason said once on the error
// output, and the trade connection it would have checked fails as any refused handshake does:
// the trade tab ends in the alert, and the client neither hangs nor reads the file on.
TEST_F(ClientTradeExecutableTest,
       AHostileTrustFileIsRefusedSayingWhyAndTheTradeLoginEndsInTheAlert) {
    ASSERT_TRUE(startSimulator());
    auto roots = pf::files::readText(sim->ca);
    ASSERT_TRUE(roots);
    std::string over = *roots;
    over.resize((size_t{1} << 20) + 1, '\n');
    ASSERT_TRUE(pf::files::writeAtomically(dir.path("over.pem"), std::string_view(over)));
    ASSERT_EQ(::mkfifo(dir.path("trust.fifo").c_str(), 0600), 0);
    ASSERT_TRUE(pf::files::makeDirectories(dir.path("trust-folder")));
    struct Case {
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/zero", "it is not a regular file"},
        {dir.path("trust.fifo"), "it is not a regular file"},
        {dir.path("trust-folder"), "it is a folder, not a file"},
        {dir.path("over.pem"), "it is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        pf::files::remove(dir.path("data"));
        const Ran ran =
            runScript({"trade_secu_safety=0"},
                      "expect 行情\ntap 交易\nexpect 网络交易连接创建失败，请稍候重试\n"
                      "tap 确认\nwait 1\nexpect-none 网络交易连接创建失败，请稍候重试\n",
                      {"--set", "ssl-trust-file=" + c.file});
        EXPECT_TRUE(passed(ran));
        const std::string said = "trust file " + c.file + " refused: " + c.reason + "\n";
        EXPECT_TRUE(holds(ran.err, said));
        EXPECT_EQ(ran.err.find(said), ran.err.rfind(said)) << "said more than once\n" << ran.err;
    }
}

// The trade connection refused at its handshake (the server's certificate is not one the client
// trusts): every login tap ends in the alert, once, and no alert is left behind it.
TEST_F(ClientTradeExecutableTest, EveryLoginTapAfterARefusedTradeHandshakeEndsInTheAlert) {
    ASSERT_TRUE(startSimulator());
    // Another run's authority, which did not sign this server's certificate.
    Simulator other(dir.path("other"));
    ASSERT_TRUE(other.ok());
    const std::string failed = "expect 网络交易连接创建失败，请稍候重试\ntap 确认\n";
    const std::string login = "tap 请输入账号\ntype 310001001\ntap 请输入密码\ntype 135790\n";
    EXPECT_TRUE(passed(runScript({"trade_secu_safety=0"},
                                 "expect 行情\ntap 交易\n" + failed + "wait 1\n" + login +
                                     "tap 确定\n" + failed + "wait 1\ntap 确定\n" + failed +
                                     "wait 2\nexpect-none 网络交易连接创建失败，请稍候重试\n",
                                 {"--set", "ssl-trust-file=" + other.ca})));
}

// A trade login in the real client, from the trade tab, lands in the securities trade frame; what
// it leaves in the settings file is
// the form's choices and the saved account, which the next start offers again, and no secret.
TEST_F(ClientTradeExecutableTest, ATradeLoginLeavesItsChoicesAndNoSecretInTheSettingsFile) {
    ASSERT_TRUE(startSimulator());
    std::vector<std::string> given = kStockTrade;
    given.push_back("remember_account=1");
    EXPECT_TRUE(
        passed(runScript(given, kStockLogin +
                                    // The trade tab then shows the securities trade frame with the
                                    // account and balance.
                                    "expect ***1001\nexpect 人民币余额:\nexpect 资金查询\n")));
    auto saved = settings();
    const auto text = [&](const char* key) {
        return saved.contains(key) && saved[key].isText() ? saved[key].asText() : "<none>";
    };
    EXPECT_EQ(text("trade-account-secu"), "普通交易-310001001");
    EXPECT_EQ(text("trade-select-type"), "普通交易");
    EXPECT_EQ(text("account-type"), "资金账号");
    EXPECT_EQ(text("account-select"), "310001001");
    EXPECT_EQ(text("trade-select-safety"), "0");
    auto bytes = pf::files::readText(pf::files::join(dir.path("data"), "data.plist"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find("135790"), std::string::npos) << "no password in the settings file";

    // The next start offers the remembered account without a password.
    EXPECT_TRUE(passed(
        runScript(kStockTrade, "expect 行情\ntap 交易\nexpect 310001001\nexpect 请输入密码\n")));
}

// An ordinary login of the credit account in the real client: the counter answers it as the
// margin login it is, and the client goes on as one, into the margin frame, and stays logged in;
// no login page comes back, and no "null" in an account field.
TEST_F(ClientTradeExecutableTest, AnOrdinaryLoginOfTheCreditAccountStaysInTheMarginFrame) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(kStockTrade, tradeLogin("", "310001002") +
                                                  "expect-none 交易类型\nexpect 融资买入\nwait 3\n"
                                                  "expect-none 交易类型\nexpect-none null\n"
                                                  "expect 融资买入\n")));
}

// The password tab of the securities trade frame opens the trade password change page; a change
// made there is the simulator's from then on: the next start logs in with the new password and no
// longer with the old one.
TEST_F(ClientTradeExecutableTest, ThePasswordTabChangesTheTradePasswordForTheNextLogin) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(
        runScript(kStockTrade,
                  kStockLogin +
                      // The more list's pop-over comes in before its rows take taps.
                      "tap 更多\nwait 1\ntap 密码修改\nexpect 旧密码\nexpect 请输入当前交易密码\n"
                      "expect 请确认新的交易密码\ntap-id password-old\ntype 135790\n"
                      "tap-id password-new\ntype 246810\ntap-id password-check\n"
                      "type 246810\ntap-id password-confirm\nexpect 修改密码请求已提交\n"
                      "expect-none 246810\n")));
    EXPECT_TRUE(passed(
        runScript(kStockTrade, tradeLogin("", "310001001", "135790") + "expect 账号或密码错误\n")));
    EXPECT_TRUE(passed(runScript(kStockTrade, tradeLogin("", "310001001", "246810") +
                                                  "expect-none 交易类型\nexpect 证券交易\n")));
}

// The trade tab's order history opens the dated history page in the real client: the date bar
// above the grid, the counter's empty answer said in an alert, and no more button.
TEST_F(ClientTradeExecutableTest, TheOrderHistoryOfTheTradeTabOpensTheDatedHistoryPage) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(kStockTrade, kStockLogin +
                                                  "tap 历史委托\nexpect 起始日期\nexpect 终止日期\n"
                                                  "expect 没有记录！\nexpect 委托编号\n"
                                                  "expect-none 点击查询更多\n")));
}

// The simulator trades on the machine's day: the demo holdings' buys of the trading day before
// stand in the order and deal history the real client asks for, dated as the client dates its
// requests.
TEST_F(ClientTradeExecutableTest, TheHistoryPagesShowTheTradingDayBeforeTodaysRecords) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    const uint32_t today = sim::Market::dateInBeijing(pf::SystemClock().now());
    const uint32_t before = sim::Market::previousTradingDay(today);
    char heading[16];
    std::snprintf(heading, sizeof heading, "%04u-%02u-%02u", before / 10000, before / 100 % 100,
                  before % 100);
    EXPECT_TRUE(passed(
        runScript(kStockTrade, kStockLogin + "wait 1\ntap 历史委托\nexpect " + heading +
                                   "\nexpect 浦江银行\nexpect 100500\ntap 历史成交\nexpect " +
                                   heading + "\nexpect 浦江银行\n")));
}

// A futures login on the real client: the settlement bill confirmed, the trade tab shows the
// futures frame with its four menus, the futures funds in the balance bar and the order function
// chosen; the bank menu opens the bank-to-futures transfer, and logout returns to the first tab.
TEST_F(ClientTradeExecutableTest, AFuturesLoginOpensTheFuturesFrameAndItsLogoutLeavesIt) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(
        kFuturesTrade,
        kFuturesLogin +
            "expect 客户账单确认\ntap 确认\n"
            "expect 期货交易\nexpect 银期转账\nexpect 修改密码\nexpect 注销账户\nexpect ***1003\n"
            "expect 人民币余额:\nexpect 500000.00\nexpect 期货下单\n"
            "tap 银期转账\nexpect 银行转期货\nexpect 请输入转入金额\n"
            // The alert's "确定" lies over the transfer form's: tapped by place.
            "tap 注销账户\nexpect 确认注销?\ntap-at 447 416\nwait 2\n"
            "expect-none 银期转账\nexpect 我的自选\n")));
}

// A limit-price buy in the real client: the trade tab opens on the buy form, the code brings its
// name and price, and the confirmed order comes back with its entrust number.
TEST_F(ClientTradeExecutableTest, ABuyFromTheTradeTabIsConfirmedAndPlaced) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kStockTrade,
                  kStockLogin +
                      "expect 可买数量\n"
                      "tap 请输入证券代码\ntype 600000\nexpect 浦江银行\n"
                      "tap 请输入委托数量\ntype 100\ntap-id entrust-confirm\nexpect 交易确认\n"
                      "tap 确定\nwait 1\ndump\n",
                  {"--screenshot", dir.path("order.png")});
    ASSERT_TRUE(passed(ran));
    // The accepted notice ends its numbers with a space, so the dump shows it.
    EXPECT_TRUE(holds(ran.out, "交易委托请求已提交,委托编号：1001 "));
}

// The demo holdings on the real client: the sell form offers what the two seats hold of the code
// together, and that amount sells in one order. The confirm is tapped once the device keyboard
// has come up all the way, as a user's would be.
TEST_F(ClientTradeExecutableTest, TheDemoHoldingsSellableAmountSellsInOneOrder) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "tap 卖出\nexpect 可卖数量\ntap 请输入证券代码\ntype 600000\n"
                         "expect 浦江银行\nexpect 2000\ntap 请输入委托数量\ntype 2000\nwait 1\n"
                         "tap-id entrust-confirm\nexpect 交易确认\ndump\ntap 确定\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托数量:2000\n"));
    EXPECT_TRUE(holds(ran.out, "交易委托请求已提交,委托编号："));
    EXPECT_EQ(ran.out.find("可卖数量不足"), std::string::npos) << ran.out;
}

// A futures order on the real client: the settlement bill shows the counter's notice as text and
// is confirmed, the order page takes a typed contract with its quote, and a buy to open comes
// back with its entrust number.
TEST_F(ClientTradeExecutableTest, AFuturesBuyToOpenAfterTheBillIsConfirmedAndPlaced) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kFuturesTrade, kFuturesLogin +
                           "expect 客户账单确认\nwait 1\ndump\ntap 确认\n"
                           "expect 期货下单\nexpect 可用\ntap-id futures-contract\ntype rb2505\n"
                           "wait 2\ntap-id futures-volume\ntype 1\ntap 买入开仓\nexpect 交易确认\n"
                           "tap 确定\nwait 2\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "<b>风险提示</b>"));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交，委托编号:"));
}

// The futures frame's password menu on the real client: it opens the trade password page, the
// fund password function its own page, and the counter takes the change.
TEST_F(ClientTradeExecutableTest, TheFuturesPasswordMenuChangesTheFundPassword) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(runScript(
        kFuturesTrade,
        kFuturesLogin +
            "expect 客户账单确认\ntap 确认\nexpect 期货下单\n"
            "tap 修改密码\nexpect 请输入当前交易密码\ntap 资金密码修改\nexpect 请输入当前资金密码\n"
            "tap-id password-old\ntype 135790\ntap-id password-new\ntype 246810\n"
            "tap-id password-check\ntype 246810\ntap-id password-confirm\n"
            "expect 修改密码请求已提交！\n")));
}

// A third-board fixed-price buy in the real client: the trade menu's share transfer entry opens
// the form, the code brings its name and the board's account, and the confirmed order comes back
// with its entrust number.
TEST_F(ClientTradeExecutableTest, AThirdBoardFixedPriceBuyFromTheTradeMenuIsConfirmedAndPlaced) {
    // A market standing still, so that the quote read here is the one the form took.
    ASSERT_TRUE(startSimulator({"--push-interval", "0"}));
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "tap 股份转让\ntap 定价买入\n"
                         "expect 可买数量\ntap 请输入证券代码\ntype 430047\nexpect 华岭生物\n"
                         "expect 5.60\nwait 1\ntap 请输入委托数量\nwait 1\n"
                         "type 200\ntap-id entrust-confirm\nexpect 交易确认\ndump\n"
                         "tap 确定\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    // The quote shows the board's price and fills the order's with the ask; what that buys is
    // in whole lots of the customer's million.
    std::smatch ask;
    const std::string& out = ran.out;
    ASSERT_TRUE(
        std::regex_search(out, ask, std::regex("\"卖一\"\\][^\\n]*\\n[^\\n]*\\[\"([0-9.]+)\"")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\"现价\"\\][^\\n]*\\n[^\\n]*\\[\"5\\.60\"")))
        << out;
    EXPECT_TRUE(holds(out, "委托价格:" + ask[1].str() + "\n"));
    const auto lots = static_cast<long long>(1000000 / std::stod(ask[1].str())) / 100 * 100;
    EXPECT_TRUE(holds(out, "texts=[\"" + std::to_string(lots) + "\"]"));
    // The confirmation names the board's account and the side; the notice the order's number.
    EXPECT_TRUE(holds(out, "股东账号:090000010\n证券代码:430047"));
    EXPECT_TRUE(holds(out, "买卖方向:买入"));
    EXPECT_TRUE(holds(out, "委托请求已提交, 委托编号:1001"));
}

// A customer without a fund assessment accepts the broker's default level on the first fund page
// of the menu, then buys a fund above that level once the mismatch and the commitment letter are
// confirmed.
// The demo customer, assessed at level 3, buys a fund above that level once the mismatch and the
// commitment letter are confirmed.
TEST_F(ClientTradeExecutableTest, AFundPurchaseFromTheTradeTabPassesTheRiskCheckAndIsPlaced) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript({"trade_secu_safety=0", "trade_secu_centertrade=true", "fund_new_rule=1",
                   "fund_super_danger_prompt=本人承诺自愿承担投资风险"},
                  kStockLogin +
                      "tap 开放式基金\nexpect 认购金额\n"
                      "wait 1\nexpect-none 取消\ntap 基金申购\nexpect 申购金额\nwait 1\n"
                      "tap-id fund-code\ntype 510500\nexpect 西泠中证ETF\nwait 1\n"
                      "tap-id fund-amount\ntype 10000\ntap-id fund-confirm\nexpect 申购确认\n"
                      "tap 确定\nexpect-none 申购确认\nexpect 取消\ntap 确定\nexpect 投资者承诺函\n"
                      "tap 同意\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "基金申购请求已提交, 流水号:"));
}

// An ETF subscription by cash in the real client: the ETF menu opens the subscription page, the
// subscription code brings the offer's name and limits, the confirmed order comes back with its
// entrust number, and the cash-subscription revoke table cancels it. The device keyboard of the
// amount field covers the lower rows of the function list until the form leaves the screen, so a
// row above it is opened first.
TEST_F(ClientTradeExecutableTest, AnEtfCashSubscriptionIsPlacedAndRevokedFromTheEtfMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade,
        kStockLogin +
            "tap 更多\nwait 1\ntap ETF交易\n"
            "expect 东岳红利ETF\ntap 现金认购\nexpect 请输入认购代码\n"
            "tap 请输入认购代码\ntype 510881\nexpect 东岳红利ETF\nexpect 500000.00\n"
            "tap 请输入认购金额\ntype 10000\ntap-id etf-purchase-confirm\n"
            "expect 委托确认\ntap 确定\nexpect 交易提示\ntap 确定\n"
            "tap ETF信息\nwait 1\ntap 现金认购撤销\nexpect 10000.00\ntap 撤单\nexpect 是否撤单？\n"
            "tap 确定\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "撤单已提交，委托编号:"));
}

// An ETF subscription at the offer in the real client: the ETF menu's single-market subscription
// entry, told apart from the cross-market one by its name, takes the offer's code, which the trade
// lookup lists without an exchange, so the ETF information names the fund; the confirmation shows
// that fund and the amount, and the order at price 1 comes back with its entrust number.
TEST_F(ClientTradeExecutableTest, AnEtfOfferIsSubscribedFromTheEtfMenuAndComesBackWithItsNumber) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade,
        "patience 15\n" + kStockLogin +
            "tap 更多\nwait 1\ntap ETF交易\nexpect 跨市场ETF认购\ntap 单市场ETF认购\nexpect "
            "认购代码\n"
            "tap-id etf-code\ntype 510881\nexpect 东岳红利ETF\ntap-id etf-volume\ntype 5000\n"
            "wait 1\ntap-id etf-confirm\nexpect 交易确认\ndump\ntap 确定\n"
            "expect-none 交易确认\nwait 1\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "股票代码:510881"));
    EXPECT_TRUE(holds(ran.out, "股票名称:东岳红利ETF"));
    EXPECT_TRUE(holds(ran.out, "认购金额:5000"));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交!委托编号:"));
}

// A financing buy in the real client: the margin login lands on the financing-buy form, the code
// brings its name, price and buyable amount, and the confirmed credit order comes back accepted
// with its entrust number.
TEST_F(ClientTradeExecutableTest, AMarginLoginFinanceBuysFromTheMarginFrame) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(kMarginTrade, kMarginLogin + "expect 融资买入\nexpect 报价方式\n" +
                                                kMarginOrderOf600000 + "expect 交易提示\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交，委托编号:1001"));
}

// A short sell and its return in the real client: the lending menu opens the short-sell form, the
// sold shares are owed, and the buy-to-return form shows the shares due and returns them.
TEST_F(ClientTradeExecutableTest, AShortSellIsReturnedFromTheLendingMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kMarginTrade,
                  kMarginLogin + "expect 融资买入\ntap 融券交易\ntap 融券卖出\nexpect 可卖数量\n" +
                      kMarginOrderOf600000 +
                      "expect 交易提示\ntap 确定\nwait 1\n"
                      "tap 买券还券\nexpect 还券方式\ntap 请输入证券代码\ntype 600000\n"
                      "expect 应还数量\nexpect 100\nexpect-none 请输入委托价格\n"
                      "tap-id entrust-enter\ntype 100\ntap-id entrust-confirm\n"
                      "expect 系统自动顺序还券\n"
                      "tap 确定\nexpect 交易提示\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交，委托编号:1002"));
}

// A quoted repurchase in the real client: the trade menu opens the order page on the counter's
// products, and the confirmed order comes back with its entrust number and is listed among the
// repurchase orders.
TEST_F(ClientTradeExecutableTest, AQuotedRepurchaseFromTheTradeMenuIsConfirmedAndListed) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kStockTrade, kStockLogin +
                                   "tap 更多\nwait 1\ntap "
                                   "报价回购\ntap 报价回购买入\n"
                                   "expect 报价回购7天\nexpect 3.50%\ntap-id bjhgEntry\ntype 2000\n"
                                   "tap 买入\nexpect 交易确认\ntap 确定\nwait 1\ndump\ntap 确定\n"
                                   "tap 回购委托\nexpect 207001\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交, 委托编号:"));
}

// A cash-product registration in the real client: the cash menu opens the registration form, the
// code brings the product's name, and the confirmed registration shows in the agreements.
TEST_F(ClientTradeExecutableTest, ACashProductIsRegisteredFromTheCashMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kStockTrade, kStockLogin +
                                   "tap 现金理财\n"
                                   // The menu opens on its product list.
                                   "expect 970001\ntap 产品登记\n"
                                   "tap-id cashProductCode\ntype 970001\nexpect 天天现金宝\n"
                                   "tap-id cashRetainAmount\ntype 100\ntap-id cashConfirm\n"
                                   "expect 提示\nwait 1\n"
                                   // The alert's "确定" lies over the form's: tapped by place.
                                   "tap-at 447 445\nexpect 设置成功!\ntap 确认\nwait 1\n"
                                   // The agreement stands in the agreements list.
                                   "tap-at 140 480\nexpect 天天现金宝\n");
    ASSERT_TRUE(passed(ran));
}

// A reverse repo and a listed-fund purchase on the real client: both entries lie at the end of
// the securities function list, reached by dragging it; the repo lends lots of ten 100-yuan
// units at the quoted rate, and both orders come back with the counter's entrust number.
TEST_F(ClientTradeExecutableTest, AReverseRepoAndAListedFundBuyFromTheTradeMenuArePlaced) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "expect-none 国债逆回购\n"
                         "scroll-to 国债逆回购\ntap 国债逆回购\nexpect 可逆数量\n"
                         "tap 请输入证券代码\ntype 204001\nexpect 国债回购\nexpect 10000\n"
                         "tap 请输入融券数量\ntype 1000\ntap-id entrust-confirm\nexpect 交易确认\n"
                         "dump\ntap 确定\nexpect 委托请求已提交, 委托编号:1001\ntap 确认\n"
                         "scroll-to LOF申购\ntap LOF申购\nexpect 可申上限\ntap 请输入基金代码\n"
                         "type 501018\nexpect 云岭稳健LOF\nwait 1\ntap 请输入委托数量\ntype 1000\n"
                         "tap-id entrust-confirm\nexpect 申购确认\ntap 确定\n"
                         "expect 基金申购已提交,委托号:1002\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "债券逆回购\n股东账号:A123456781\n证券代码:204001"));
    EXPECT_TRUE(holds(ran.out, "融券数量:1000"));
}

// An ETF creation in the real client: the basket of one unit is bought on the order page, the ETF
// menu's creation entry takes the fund's code and one unit, and the confirmed creation comes back
// with its entrust number while the positions trade the components for the fund's shares. The
// confirms are tapped once the device keyboard has come up all the way, as a user's would be.
TEST_F(ClientTradeExecutableTest, AnEtfCreationFromTheEtfMenuTakesTheBasketJustBought) {
    // A market standing still, so that the offer each buy takes is still there when it arrives:
    // on a busy machine a moving market may leave a buy open and the basket short.
    ASSERT_TRUE(startSimulator({"--push-interval", "0"}));
    const std::string buy =
        "tap 请输入证券代码\ntype %s\nexpect %s\ntap 请输入委托数量\ntype %s\nwait 1\n"
        "tap-id entrust-confirm\nexpect 交易确认\ntap 确定\ntap 确认\n";
    auto order = [&](const char* code, const char* name, const char* volume) {
        std::string step = buy;
        for (const char* part : {code, name, volume}) step.replace(step.find("%s"), 2, part);
        return step;
    };
    // The ETF menu names the creation entry of each market apart: the single-market one is opened.
    const std::string script =
        "patience 15\n" + kStockLogin + "expect 可买数量\n" + order("600000", "浦江银行", "100") +
        order("601398", "工商银联", "200") +
        "tap 更多\nwait 1\ntap ETF交易\nexpect 跨市场ETF申购\ntap 单市场ETF申购\nexpect 申购代码\n"
        "tap-id etf-code\ntype 510050\nexpect 上证五十ETF\ntap-id etf-volume\ntype 1000\n"
        "wait 1\ntap-id etf-confirm\nexpect 交易确认\ntap 确定\nexpect-none 浦江银行\n"
        "expect-none 工商银联\ndump\n";
    const Ran ran = runScript(kStockTrade, script);
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交!委托编号:"));
    EXPECT_TRUE(holds(ran.out, "\"510050\", \"上证五十ETF\""));
}

// The demo customer's holding is redeemed in part from the fund menu: the shares the counter
// holds show for the code, and the counter's order number comes back.
TEST_F(ClientTradeExecutableTest, AFundHoldingIsRedeemedInPartFromTheFundMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "tap 开放式基金\nexpect 认购金额\n"
                         "tap 基金赎回\nexpect 赎回份额\n"
                         "tap-id fund-redeem-code\ntype 510050\nexpect 5000.00\nwait 1\n"
                         "tap-id fund-redeem-shares\ntype 1000\ntap-id fund-redeem-confirm\n"
                         "expect 赎回确认\ntap 确定\nwait 2\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "基金赎回已提交,委托号:"));
    EXPECT_TRUE(holds(ran.out, "4000.00")) << "the holding after the redemption";
}

// A financing debt repaid in cash in the real client: the direct repayment page of the financing
// menu shows the repayable funds and sends the repayment the user confirms. Its serial number
// comes after those of the demo's money movements before it (the stock account's won new share,
// drawn at the first request, and the financing buy's borrowing among them), which take serial
// numbers too.
TEST_F(ClientTradeExecutableTest, AFinancingDebtIsRepaidInCashFromTheFinancingMenu) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kMarginTrade, kMarginLogin + "expect 融资买入\n" + kMarginOrderOf600000 +
                                    "expect 交易提示\ntap 确定\nwait 1\ntap 直接还款\n"
                                    "expect 可还资金\nwait 1\ntap-id direct-money-amount\ntype 10\n"
                                    "tap-id direct-money-confirm\nexpect 还款确认\ntap 确定\n"
                                    "expect 现金还款委托请求已提交!委托编号: 9007\n");
    ASSERT_TRUE(passed(ran));
}

TEST_F(ClientTradeExecutableTest,
       ACashFundsContractTerminatedFromTheFundMenuIsOfferedForSigningAgain) {
    ASSERT_TRUE(startSimulator());
    const Ran ran = runScript(
        kStockTrade, kStockLogin +
                         "tap 开放式基金\nexpect 认购金额\n"
                         "scroll-to 场外基金\ntap 场外基金\n"
                         "scroll-to 电子合同解约\ntap 电子合同解约\nexpect 000901\ntap 解约\n"
                         "expect 是否解约？\ntap 确定\nwait 2\ndump\ntap 确定\nexpect 没有记录！\n"
                         "tap 确认\nscroll-to 电子合同签署\ntap 电子合同签署\nexpect 000901\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "签署请求已提交, 流水号:"));
}

// The ordinary counter's login is asked in the dialog of the collateral transfer-in page, and
// 100 shares that the stock account holds move into the credit account.
// The holdings below the form name the share at once; the form is ready when its checks, done,
// hand the focus to the quantity.
TEST_F(ClientTradeExecutableTest, SharesMoveIntoTheCreditAccountFromTheCollateralMenu) {
    ASSERT_TRUE(startSimulator({"--demo-holdings"}));
    const Ran ran = runScript(kMarginTrade,
                              kMarginLogin +
                                  "expect 融资买入\ntap 担保品管理\nwait 1\ntap 担保品划入\n"
                                  "expect 未登录普通柜台，请先登录\n"
                                  "tap-id margin-login-password\ntype 135790\n"
                                  "tap-id margin-login-confirm\nexpect 登录成功\ntap-at 512 416\n"
                                  "wait 1\ntap-id credit-submit-code\ntype 600000\n"
                                  "expect-focus credit-submit-count\ntype 100\n"
                                  "tap-id credit-submit-confirm\nexpect 确认信息\ntap-at 447 445\n"
                                  "expect 委托请求已提交\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交"));
}

}  // namespace

namespace {

// The requests of a counter function in the simulator's request log.
size_t requestsLogged(const std::string& log, const std::string& function) {
    size_t count = 0;
    for (size_t at = log.find(function + " "); at != std::string::npos;
         at = log.find(function + " ", at + 1))
        ++count;
    return count;
}

// The order runs under faults, a suite of their own.
class ClientOrderExecutableTest : public ClientExecutableTest {};

// Two presses of a financing buy while the counter is slow to answer: one order goes, the second
// press is told to wait, and the one order's number is told.
TEST_F(ClientOrderExecutableTest, AFinancingBuyPressedAgainWhileItIsOutGoesOnceAndIsToldOnce) {
    ASSERT_TRUE(startSimulator({"--fault", "delay:3@112/704"}));
    const Ran ran =
        runScript(kMarginTrade, kMarginLogin + "expect 融资买入\n" + kMarginOrderOf600000 +
                                    "tap-id entrust-confirm\nexpect 委托正在处理中，请稍候\n"
                                    "tap 确认\nexpect 交易提示\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out, "委托请求已提交，委托编号:1001"));
    EXPECT_EQ(requestsLogged(sim->child.err(), "112/704"), 1u) << sim->child.err();
}

// A futures order whose answer is lost: the page says the outcome is unknown once the answer is
// overdue, the form is cleared as after an order, and its order buttons take the next order.
TEST_F(ClientOrderExecutableTest,
       AFuturesOrderWhoseAnswerIsLostIsToldUnknownAndThePageOrdersAgain) {
    ASSERT_TRUE(startSimulator({"--fault", "drop@111/1004"}));
    std::vector<std::string> settings = kFuturesTrade;
    settings.push_back("network_ssl_timeout=3");
    const Ran ran = runScript(
        settings, kFuturesLogin +
                      "expect 客户账单确认\nwait 1\ntap 确认\n"
                      "expect 期货下单\nexpect 可用\ntap-id futures-contract\ntype rb2505\n"
                      "wait 2\ntap-id futures-volume\ntype 1\ntap 买入开仓\nexpect 交易确认\n"
                      "tap 确定\npatience 20\nexpect 委托超时，请去查询页面查看是否委托成功\n"
                      "tap 好的\ntap-id futures-price\ntype 3385\ntap-id futures-volume\n"
                      "type 1\ntap 买入开仓\nexpect 交易确认\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_EQ(requestsLogged(sim->child.err(), "111/1004"), 1u) << sim->child.err();
}

}  // namespace
