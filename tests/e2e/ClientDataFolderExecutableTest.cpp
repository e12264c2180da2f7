// The zk-client executable's data folder: quitting cleanly writes the screen and the settings,
// starts keep the folder private, a damaged, unwritable or full one is said and loses nothing, and
// a second client on a folder in use leaves it alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "support/BundleCopy.h"

namespace {

using namespace zktest;
using Clock = std::chrono::steady_clock;

class ClientDataFolderExecutableTest : public ClientRun {};

TEST_F(ClientDataFolderExecutableTest, QuittingAfterItsTimeWritesTheScreenAndTheSettings) {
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

TEST_F(ClientDataFolderExecutableTest, SigtermAndSigintQuitCleanlySavingTheSettingsFile) {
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

TEST_F(ClientDataFolderExecutableTest,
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

TEST_F(ClientDataFolderExecutableTest, ADamagedSettingsFileIsKeptAsideSaidAndNotOverwritten) {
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

TEST_F(ClientDataFolderExecutableTest,
       ADataFolderThatTakesNoFileIsSaidAtStartInTheWindowAndOnStderr) {
    // A regular file where a folder of the data home should be: no write succeeds there, whoever
    // runs the test (root included).
    ASSERT_TRUE(pf::files::writeAtomically(dir.path("plain"), std::string_view("x")));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        // A folder that cannot even be opened cannot be locked either: said, and the run goes on.
        bool lockable;
    };
    std::vector<Case> cases{
        {"the default data folder under a file",
         {},
         {"XDG_DATA_HOME=" + dir.path("plain/share")},
         false},
    };
    const std::string readOnly = dir.path("read-only");
    ASSERT_TRUE(pf::files::makeDirectories(readOnly));
    ::chmod(readOnly.c_str(), 0500);
    if (::access(readOnly.c_str(), W_OK) != 0) {
        cases.push_back({"a read-only data folder", {"--data-dir", readOnly}, {}, true});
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
        const bool unlocked = holds(run.err(), "going on without keeping other zk-clients out");
        EXPECT_EQ(unlocked, !c.lockable) << run.err();
    }
    ::chmod(readOnly.c_str(), 0700);
}

// A full disk, as a file-size limit makes one for the client alone: an empty file can still be
// made there, so only a probe of real bytes finds it; the user is told in the window, and the
// settings file on disk stays as it was, whatever the session changed.
TEST_F(ClientDataFolderExecutableTest, AFullDiskIsSaidAtStartAndTheSettingsOnDiskStay) {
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

// The folder the client holds is where it saves, or nowhere: removed or moved while the client
// runs, it is not made again at quit for part of the settings, and the loss is said.
TEST_F(ClientDataFolderExecutableTest, ADataFolderRemovedOrMovedWhileTheClientRunsIsNotMadeAgain) {
    const std::string data = dir.path("data");
    const std::string moved = dir.path("moved");
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "moved" : "removed");
        pf::files::remove(data);
        pf::files::remove(moved);
        Child run(client({"--set", "zk_e2e_marker=running"}));
        // The setting is written at start; then the folder goes.
        const std::string file = pf::files::join(data, "data.plist");
        auto end = Clock::now() + std::chrono::seconds(30);
        while (!pf::files::exists(file) && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(pf::files::exists(file)) << run.err();
        const auto before = pf::files::readAll(file);
        if (move) {
            ASSERT_EQ(::rename(data.c_str(), moved.c_str()), 0);
        } else {
            ASSERT_TRUE(pf::files::remove(data));
        }
        run.signal(SIGTERM);
        ASSERT_TRUE(run.wait(30).has_value()) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        EXPECT_TRUE(holds(
            run.err(), "the data folder " + data + " was removed or moved while the client ran"));
        EXPECT_FALSE(pf::files::exists(data)) << "made again";
        if (move) {
            EXPECT_EQ(pf::files::readAll(pf::files::join(moved, "data.plist")), before);
        }
    }
}

// The shipped bundle is read by whoever runs the client, not only by who built it.
TEST_F(ClientDataFolderExecutableTest, TheShippedBundleRunsForAnotherUser) {
    const char* const setpriv = "/usr/bin/setpriv";
    if (::geteuid() != 0 || ::access(setpriv, X_OK) != 0)
        GTEST_SKIP() << "runs only as root, with setpriv, to become another user";
    // The other user's own data folder, outside the test's private one.
    char home[] = "/tmp/zk-other-user-XXXXXX";
    ASSERT_NE(::mkdtemp(home), nullptr);
    ASSERT_EQ(::chown(home, 65534, 65534), 0);
    const std::string data = pf::files::join(home, "data");
    Child run({setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", ZK_CLIENT_EXE,
               "--headless", "--bundle", shippedBundle(), "--data-dir", data, "--set",
               "zk_e2e_marker=other", "--quit-after", "0.5"},
              {"HOME=" + std::string(home)});
    const auto status = run.wait(60);
    EXPECT_EQ(status, 0) << run.err();
    EXPECT_FALSE(crashed(run.err())) << run.err();
    EXPECT_EQ(run.err().find("cannot start"), std::string::npos) << run.err();
    auto saved = pf::plist::readDictionary(pf::files::join(data, "data.plist"));
    ASSERT_TRUE(saved) << run.err();
    EXPECT_EQ((*saved)["zk-e2e-marker"].asText(), "other");
    pf::files::remove(home);
}

// Every save rewrites whole files from memory: a second client on a folder in use quits at once,
// touching nothing there, and the first one's changes are what the folder keeps.
TEST_F(ClientDataFolderExecutableTest, ASecondClientOnAFolderInUseQuitsTouchingNothing) {
    ASSERT_TRUE(startSimulator());
    const std::string data = dir.path("data");
    const std::string file = pf::files::join(data, "data.plist");
    // The first client settles on the main screen and tells it with a dump; then, after the
    // second one has come and gone, adds 000001 to my stocks.
    std::vector<std::string> args = onTheSimulator({"zk_e2e_marker=first"});
    args.insert(args.end(),
                {"--script", writeScript(dir, "first.txt",
                                         "patience 30\nexpect 行情\nwait 1\ndump\nwait 4\n"
                                         "tap 首拼字母或代码\nwait 1\ntype 000001\n"
                                         "expect 平和银行\nwait 1\ntap 平和银行\n"
                                         "expect 添加自选\ntap 添加自选\n"
                                         "expect 平和银行 添加成功\ntap 确定\n")});
    Child first(client(args), {"TZ=Asia/Shanghai"});
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (first.out().find("Window frame=") == std::string::npos && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(first.out().find("Window frame="), std::string::npos) << first.err();
    const auto before = pf::files::readAll(file);
    ASSERT_TRUE(before);
    const auto names = pf::files::list(data);

    Child second(client({"--set", "zk_e2e_marker=second", "--quit-after", "20"}));
    ASSERT_EQ(second.wait(30), 1) << second.err();
    EXPECT_FALSE(crashed(second.err())) << second.err();
    EXPECT_TRUE(holds(second.err(), "the data folder " + data + " is in use by another zk-client"));
    EXPECT_EQ(pf::files::readAll(file), before) << "the second client wrote the settings file";
    EXPECT_EQ(pf::files::list(data), names);

    ASSERT_EQ(first.wait(90), 0) << first.err() << first.out();
    EXPECT_FALSE(crashed(first.err())) << first.err();
    auto saved = settings();
    EXPECT_EQ(saved["zk-e2e-marker"].asText(), "first");
    EXPECT_TRUE(holds(saved["my-stocks"].asText(), "000001"));

    // The folder is free again once the first client has gone.
    Child third(client({"--set", "zk_e2e_marker=third", "--quit-after", "0.5"}));
    ASSERT_EQ(third.wait(30), 0) << third.err();
    EXPECT_FALSE(holds(third.err(), "in use")) << third.err();
    saved = settings();
    EXPECT_EQ(saved["zk-e2e-marker"].asText(), "third");
    EXPECT_TRUE(holds(saved["my-stocks"].asText(), "000001"));
}

}  // namespace
