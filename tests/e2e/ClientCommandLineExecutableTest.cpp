// The zk-client executable's command line as the user types it: the help, mistaken options, a
// window without a display, a malformed bundle and scripts that are no scripts or fail a step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/ZkFileCoder.h"
#include "e2e/ClientRun.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "support/BundleCopy.h"

namespace {

using namespace zktest;

// Runs the client as a child process and judges it from outside, by its exit status and by what it
// wrote to its output and error streams. Status 0 is a run that did its work, 2 a command line or
// script refused as it is written, and 1 a well-formed run that could not launch or whose script
// failed a step. The tests wait for the exit before they read the text, so the text is complete.
// No simulator is started: the runs end before a server matters, or are pointed at ports where
// none answers.
class ClientCommandLineExecutableTest : public ClientRun {};

TEST_F(ClientCommandLineExecutableTest, HelpListsEveryOption) {
    Child help({ZK_CLIENT_EXE, "--help"});
    ASSERT_EQ(help.wait(30), 0);
    // Kept by hand: an option added to the client is checked here only once its name is added too.
    // The help is looked for in out(), while the refusals below are looked for in err().
    for (const char* option : {"--bundle", "--data-dir", "--set", "--window", "--headless",
                               "--scale", "--screenshot", "--quit-after", "--script", "--help"}) {
        EXPECT_NE(help.out().find(option), std::string::npos) << option;
    }
}

TEST_F(ClientCommandLineExecutableTest, AMistakenCommandLineIsRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        // A part of the message, not the whole of it, so the wording around it may change freely.
        const char* reason;
    };
    // A missing value and a wrong one give the same reason, as with "--scale" alone and "--scale
    // 3". "nan" stands beside "soon" because strtod and its kin read it as a number, and a check
    // for less than zero alone would let it through. A bundle path that is no folder counts as a
    // mistake of the command line, so it too ends with 2.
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
        // ASSERT ends the whole test at the first case with another status, so later cases then go
        // untried.
        ASSERT_EQ(run.wait(30), 2);
        EXPECT_NE(run.err().find(c.reason), std::string::npos) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
    }
}

// The options themselves are in order, hence status 1 and not 2. DISPLAY and WAYLAND_DISPLAY are
// how X11 and Wayland programs find their screen, so the outcome must not hang on the desktop the
// tests are started from.
TEST_F(ClientCommandLineExecutableTest, AWindowWithoutADisplayIsRefused) {
    Child run({ZK_CLIENT_EXE, "--window", "--data-dir", dir.path("data"), "--quit-after", "0"},
              {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_EQ(run.wait(30), 1);
    EXPECT_NE(run.err().find("no display"), std::string::npos) << run.err();
}

TEST_F(ClientCommandLineExecutableTest, AMalformedComponentRegistryStopsTheLaunchNamingTheFile) {
    const std::string bundle = dir.path("bundle");
    // The registry is overwritten below, so this works on a copy and leaves the shipped bundle as
    // it is for the other tests.
    ASSERT_TRUE(zktest::copyBundle(shippedBundle(), bundle));
    auto key = pf::files::readAll(pf::files::join(bundle, "zkres.key"));
    ASSERT_TRUE(key);
    // Well-formed XML, encoded with the bundle's own key: the launch must get as far as reading
    // the items, and fail on what the item holds rather than on the decoding.
    const std::string xml = "<components><item name=\"a\" class=\"X\"/></components>";
    const std::string registry = pf::files::join(bundle, "componentreg.xml.encode");
    ASSERT_TRUE(pf::files::writeAtomically(
        registry, ZkFileCoder::encode_key(pf::Bytes(xml.begin(), xml.end()), *key)));

    // The time limit only matters if the launch goes through after all: the client then quits by
    // itself, and its status is not the expected 1.
    Child run(client({"--bundle", bundle, "--quit-after", "5"}));
    ASSERT_EQ(run.wait(30), 1);
    EXPECT_NE(run.err().find(registry), std::string::npos) << run.err();
    EXPECT_NE(run.err().find("RegComponentError: empty item"), std::string::npos) << run.err();
    EXPECT_FALSE(crashed(run.err())) << run.err();
}

TEST_F(ClientCommandLineExecutableTest, AScriptThatIsNoScriptOrFailsAStepIsReported) {
    struct Case {
        const char* text;
        // 2 when the text is no script, 1 when a step of a valid script fails.
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"tap 行情\nswipe left\n", 2, "line 2: unknown step \"swipe\""},
        {"# comment\n\nwait soon\n", 2, "line 3: wait needs seconds"},
        {"tap-at 10\n", 2, "line 1: tap-at needs X Y"},
        {"drag 10 20 30\n", 2, "line 1: drag needs X Y TO-X TO-Y, not \"10 20 30\""},
        {"drag 10 20 30 40 50\n", 2, "line 1: drag needs X Y TO-X TO-Y"},
        {"expect\n", 2, "line 1: expect needs a text"},
        {"scroll-to\n", 2, "line 1: scroll-to needs a text"},
        {"wait 1\nsettle now\n", 2, "line 2: settle takes nothing after it"},
        {"hide-keyboard 收起键盘\n", 2, "line 1: hide-keyboard takes nothing after it"},
        {"every 0\n", 2, "line 1: every needs whole milliseconds from 1 to 1000, not \"0\""},
        {"every 2.5\n", 2, "line 1: every needs whole milliseconds from 1 to 1000"},
        {"wait 1\nevery 1001\n", 2, "line 2: every needs whole milliseconds from 1 to 1000"},
        {"every\n", 2, "line 1: every needs whole milliseconds"},
        {"stamp now\n", 2, "line 1: stamp takes nothing after it"},
        {"expect-match\n", 2, "line 1: expect-match needs a pattern"},
        {"expect-match [0-9\n", 2, "line 1: expect-match needs a pattern, not \"[0-9\""},
        {"expect-match (?<\n", 2, "line 1: expect-match needs a pattern, not \"(?<\""},
        // A text looked for inside a view there is none of is not there.
        {"patience 1\nwithin no-such-list\nscroll-to 没有这段文字\n", 1,
         "line 3: no view with the text \"没有这段文字\" could be scrolled into sight"},
        // No site answers: the splash stays, and what the main screen shows never comes.
        // What the screen showed instead is said with it.
        {"patience 1\nexpect 没有这段文字\n", 1,
         "line 2: no shown view has the text \"没有这段文字\"\nshown in front: "},
        {"patience 1\nscroll-to 没有这段文字\n", 1,
         "line 2: no view with the text \"没有这段文字\" could be scrolled into sight"},
        // The splash's own texts hold no such part.
        {"patience 1\nexpect-part 没有这段\n", 1,
         "line 2: no shown view has a text holding \"没有这段\""},
        // Matched whole: the splash has texts, none of them a figure.
        {"patience 1\nevery 5\nexpect-match [0-9]+\\.[0-9]+\n", 1,
         "line 3: no shown view has a text matching \"[0-9]+\\.[0-9]+\""},
        // A nested repeat that would backtrack without end is given up as no match.
        {"patience 1\nexpect-match (.*)*(.*)*(.*)*x\n", 1,
         "line 2: no shown view has a text matching"},
        {"patience 1\nexpect-focus no-such-field\n", 1,
         "line 2: the view \"no-such-field\" does not have the keyboard focus"},
        {"patience 1\ntype 600\n", 1, "line 2: no view has the keyboard focus to type \"600\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each round rewrites the same script.txt, which is fine because the run before it has
        // ended by then.
        Child run(client({"--script", writeScript(dir, "script.txt", c.text), "--set",
                          "site_current=127.0.0.1:0:" + std::to_string(deadPort()) +
                              ":0:" + std::to_string(deadPort()) + ":无人"}));
        // EXPECT lets the remaining cases run after a failure. The limit of 60 seconds is also
        // what catches a pattern that backtracks without end: such a run gives no status in time.
        EXPECT_EQ(run.wait(60), c.status) << run.err();
        EXPECT_NE(run.err().find(c.said), std::string::npos) << run.err();
        EXPECT_FALSE(crashed(run.err())) << run.err();
    }
    // A script that cannot be read ends with 2 like a malformed one, but there is no line to name.
    Child missing(client({"--script", dir.path("none.txt")}));
    EXPECT_EQ(missing.wait(30), 2);
    EXPECT_NE(missing.err().find("cannot read the script"), std::string::npos) << missing.err();
}

// What a run timed from outside reads: the time of day once the steps before it were done.
TEST_F(ClientCommandLineExecutableTest, AStampWritesTheTimeOfDayOnceTheStepsBeforeItAreDone) {
    // Read before the child starts, and again after it has ended, so the stamp must lie between
    // the two. Both processes have to tell the same time of day, and a stamp rounded down to whole
    // seconds could fall below this value.
    const double before = pf::Clock::current().now();
    // ".+" matches any text that is not empty, so the splash satisfies it and no server is needed.
    Child run(client({"--script",
                      writeScript(dir, "script.txt", "every 1\nexpect-match .+\nstamp\n"), "--set",
                      "site_current=127.0.0.1:0:" + std::to_string(deadPort()) +
                          ":0:" + std::to_string(deadPort()) + ":无人"}));
    ASSERT_EQ(run.wait(60), 0) << run.err();
    const double after = pf::Clock::current().now();
    const auto at = run.out().find("stamp ");
    ASSERT_NE(at, std::string::npos) << run.out();
    // Skips the six characters of "stamp "; strtod then stops at the first character that is no
    // part of the number. With no number there it returns 0, which the lower bound refuses.
    const double stamped = std::strtod(run.out().c_str() + at + 6, nullptr);
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
}

}  // namespace
