// zk-encode as the build runs it: the generated hexadecimal keys and the settings it adds to the
// product settings on the way into the bundle.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

// Runs the built zk-encode as a separate process and judges it by its exit status, its error
// output and the files it leaves. The fixture gives each test a folder of its own with a new
// resource key in it, and the helpers work on files in that folder. The tests make a hexadecimal
// key, encode a settings file with that key added and decode it again, or check that unusable
// input is refused.
class ZkEncodeProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.ok());
        // The link resolves to the running test binary, so the tool has to be built into the same
        // directory as the tests.
        program_ = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zk-encode";
        ASSERT_TRUE(std::filesystem::exists(program_)) << program_;
        ASSERT_EQ(run("keygen " + path("res.key")), 0);
    }
    int run(const std::string& args) {
        // A shell runs this line and nothing is quoted here, so an argument holding a blank needs
        // quotes from the caller. Both output files are overwritten by each run: read("err") shows
        // the latest one only.
        std::string command =
            program_.string() + " " + args + " >" + path("out") + " 2>" + path("err");
        int raw = std::system(command.c_str());
        // Anything but a normal exit gives -1, which cannot be mistaken for the 0 or 1 the tests
        // expect.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string path(const std::string& name) { return temp_.path(name); }
    std::string read(const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    zktest::TempDir temp_;
    std::filesystem::path program_;
};

TEST_F(ZkEncodeProgram, AHexKeyIsMadeOnceAndKeptAcrossRebuilds) {
    ASSERT_EQ(run("hexkey " + path("keys/push.hex") + " 6"), 0);
    const std::string key = read("keys/push.hex");
    // The count is in bytes and each byte takes two digits: 6 gives 12 characters.
    ASSERT_EQ(key.size(), 12u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    ASSERT_EQ(run("hexkey " + path("keys/push.hex") + " 6"), 0);
    EXPECT_EQ(read("keys/push.hex"), key);

    // A count out of range, or a kept file that is not such a key, is refused.
    EXPECT_EQ(run("hexkey " + path("other.hex") + " 0"), 1);
    EXPECT_EQ(run("hexkey " + path("other.hex") + " 65"), 1);
    write("broken.hex", "not a key");
    EXPECT_EQ(run("hexkey " + path("broken.hex") + " 6"), 1);
    EXPECT_EQ(read("broken.hex"), "not a key");
}

TEST_F(ZkEncodeProgram, AGeneratedSettingShipsOnlyInsideTheEncodedFile) {
    ASSERT_EQ(run("hexkey " + path("push.hex") + " 6"), 0);
    const std::string key = read("push.hex");
    write("PV-info.plist", "\"sys-productkey\" = \"KRVN\";");
    ASSERT_EQ(
        run("encode " + path("res.key") + " " + path("PV-info.plist") + " " +
            path("PV-info.plist.encode") + " --setting notify-center-pushkey " + path("push.hex")),
        0)
        << read("err");
    EXPECT_EQ(read("PV-info.plist.encode").find(key), std::string::npos);
    EXPECT_EQ(read("err").find(key), std::string::npos);
    ASSERT_EQ(run("decode " + path("res.key") + " " + path("PV-info.plist.encode") + " " +
                  path("decoded")),
              0);
    // The input has no newline at its end, so this also checks that the added setting starts on a
    // line of its own.
    EXPECT_EQ(read("decoded"),
              "\"sys-productkey\" = \"KRVN\";\n\"notify-center-pushkey\" = \"" + key + "\";\n");
}

TEST_F(ZkEncodeProgram, ASettingTheFileHoldsOrAValueThatIsNoKeyIsRefused) {
    ASSERT_EQ(run("hexkey " + path("push.hex") + " 6"), 0);
    write("held.plist", "\"notify_center_pushkey\" = \"0000\";\n");
    write("plain.plist", "\"a\" = \"b\";\n");
    write("nokey.hex", "secret text");
    struct Case {
        const char* in;
        const char* name;
        const char* value;
    } cases[] = {
        {"held.plist", "notify-center-pushkey", "push.hex"},  // either spelling of the name
        {"plain.plist", "notify-center-pushkey", "nokey.hex"},
        {"plain.plist", "bad name", "push.hex"},
    };
    for (const Case& c : cases) {
        // The single quotes carry "bad name" through the shell as one argument, so it reaches the
        // tool as a name.
        EXPECT_EQ(run("encode " + path("res.key") + " " + path(c.in) + " " + path("out.encode") +
                      " --setting '" + c.name + "' " + path(c.value)),
                  1)
            << c.in << " " << c.name;
        // The cases share one output name, so a file written by any earlier case would show up
        // here too.
        EXPECT_FALSE(std::filesystem::exists(path("out.encode"))) << c.in << " " << c.name;
        EXPECT_EQ(read("err").find("secret text"), std::string::npos);
    }
}

}  // namespace
