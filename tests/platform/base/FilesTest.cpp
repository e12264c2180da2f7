/*
 * Exercises the file helpers against a real temporary folder: path splitting and joining, the
 * bundle and data folder settings, making and removing folders, whole-file reads, atomic writes
 * and folder locks. The settings, the rename hook and the write-failure observer are shared by the
 * whole process, so the fixture resets them after each test. Failures are provoked with real
 * system means, such as permission modes, a file-size limit and a file standing where a folder is
 * needed. The lock tests fork child processes, because a lock has to be seen from outside the
 * process that holds it.
 */
#include "platform/base/Files.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pf::files {
namespace {

namespace fs = std::filesystem;

class FilesTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths under a
    // folder that was not made.
    void SetUp() override { ASSERT_TRUE(temp_.ok()); }
    void TearDown() override {
        // Tests install lambdas that capture their locals by reference. Clearing both callbacks
        // here, which also happens after a failed ASSERT has left the body early, keeps a later
        // write from calling into variables that are gone.
        setBeforeRenameHookForTesting(nullptr);
        setWriteFailureObserver(nullptr);
        setBundleDir("");
        setDataDir("");
    }

    std::string path(const std::string& name) const { return temp_.path(name); }

    void put(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
    }

    static mode_t modeOf(const std::string& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        // Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file
        // type, so a folder compares equal to plain 0700.
        return st.st_mode & 07777;
    }

    zktest::TempDir temp_;
    // Initialised from temp_, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    const std::string dir_ = temp_.path();
};

TEST_F(FilesTest, PathComponentsAndExtensions) {
    struct Case {
        const char* path;
        const char* last;
        const char* parent;
        const char* extension;
        const char* withoutExtension;
    };
    // A dot that starts or ends the last component makes no extension, and neither does a dot in a
    // parent folder, as in "a.d/b". Trailing slashes are ignored: "dir//b.txt//" has the last
    // component "b.txt" and the parent "dir", yet taking off the extension gives "dir//b", with
    // the inner double slash kept.
    const Case cases[] = {
        {"/a/b.txt", "b.txt", "/a", "txt", "/a/b"},
        {"a/b.tar.gz", "b.tar.gz", "a", "gz", "a/b.tar"},
        {"/a/b/", "b", "/a", "", "/a/b"},
        {"/a", "a", "/", "", "/a"},
        {"a", "a", "", "", "a"},
        {"/", "/", "/", "", "/"},
        {"", "", "", "", ""},
        {"a.d/b", "b", "a.d", "", "a.d/b"},
        {"dir/.profile", ".profile", "dir", "", "dir/.profile"},
        {"dir/b.", "b.", "dir", "", "dir/b."},
        {"dir//b.txt//", "b.txt", "dir", "txt", "dir//b"},
        {"/x.app/Info.plist", "Info.plist", "/x.app", "plist", "/x.app/Info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lastPathComponent(c.path), c.last);
        EXPECT_EQ(deletingLastPathComponent(c.path), c.parent);
        EXPECT_EQ(pathExtension(c.path), c.extension);
        EXPECT_EQ(deletingPathExtension(c.path), c.withoutExtension);
    }
}

TEST_F(FilesTest, JoinPutsExactlyOneSeparatorBetweenNonEmptyParts) {
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    // Slashes at the seam collapse to one, so "/a//" and "/b" give "/a/b". An empty part adds no
    // separator, and a slash at the far end of the second part stays, as in "a/b/".
    const Case cases[] = {
        {"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"}, {"/a//", "/b", "/a/b"}, {"", "b", "b"},
        {"a", "", "a"},      {"/", "b", "/b"},     {"/", "", "/"},         {"a", "b/c", "a/b/c"},
        {"a", "b/", "a/b/"}, {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(join(c.a, c.b), c.expected) << '"' << c.a << "\" + \"" << c.b << '"';
    }
}

TEST_F(FilesTest, ConfigureTakesItsOptionsOutOfTheArguments) {
    // "@" stands for the test's folder: dataDir() makes the folder it reports.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> rest;
        std::string bundle;  // "" = left at the default
        std::string data;
    };
    const Case cases[] = {
        {{"prog", "--bundle", "/b", "--data=@/d", "-x"}, {"prog", "-x"}, "/b", "@/d"},
        {{"prog", "--gtest_filter=A*", "--data", "@/d"}, {"prog", "--gtest_filter=A*"}, "", "@/d"},
        {{"prog", "--bundle=/b1", "--bundle=/b2"}, {"prog"}, "/b2", ""},
        // Look-alikes are not ours.
        {{"prog", "--bundler", "--database=x", "-bundle"},
         {"prog", "--bundler", "--database=x", "-bundle"},
         "",
         ""},
        // After "--" everything belongs to someone else.
        {{"prog", "--", "--bundle", "/b"}, {"prog", "--", "--bundle", "/b"}, "", ""},
        // A value-less option is dropped.
        {{"prog", "a", "--data"}, {"prog", "a"}, "", ""},
        {{"prog", "--data=", "b"}, {"prog", "b"}, "", ""},
    };
    // Replaces the first "@" and leaves a string without one as it is, so the same function serves
    // the arguments and the expected data folder.
    auto expand = [&](std::string s) {
        if (size_t at = s.find('@'); at != std::string::npos) {
            s.replace(at, 1, dir_);
        }
        return s;
    };
    setBundleDir("");
    // Read before the cases run, so that a case giving no bundle option can be compared with the
    // default of this very executable.
    const std::string defaultBundle = bundleDir();
    const std::string unset = path("unset");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        setBundleDir("");
        // A known folder set ahead of configure shows whether the case changed it: without a data
        // option dataDir() must still report this one.
        setDataDir(unset);
        std::vector<std::string> storage;
        for (const std::string& a : c.args) storage.push_back(expand(a));
        std::vector<char*> argv;
        // The pointers lead into the strings of storage, so they are taken after its last
        // push_back; growing the vector later could move the strings and leave argv dangling.
        for (std::string& s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());

        configure(argc, argv.data());

        // configure shortens the arguments in place, so argc now counts what is left. For "prog
        // --bundle /b --data=@/d -x" it falls from 5 to 2, and the null that ends argv moves down
        // to index 2.
        std::vector<std::string> rest(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(argv[argc], nullptr);
        EXPECT_EQ(bundleDir(), c.bundle.empty() ? defaultBundle : c.bundle);
        EXPECT_EQ(dataDir(), c.data.empty() ? unset : expand(c.data));
    }
}

TEST_F(FilesTest, DataDirOptionIsUsedAndMadeOnFirstUse) {
    std::string data = path("deep/er/data");
    std::string option = "--data=" + data;
    std::vector<char*> argv = {const_cast<char*>("prog"), option.data(), nullptr};
    int argc = 2;
    configure(argc, argv.data());
    ASSERT_EQ(argc, 1);
    // Configuring just records the path; the folder appears with the first call of dataDir(),
    // missing parents included.
    EXPECT_FALSE(exists(data));

    EXPECT_EQ(dataDir(), data);
    EXPECT_TRUE(isDirectory(data));
    EXPECT_EQ(modeOf(data), 0700u);
}

TEST_F(FilesTest, DefaultBundleIsBesideTheExecutablesFolder) {
    fs::path exe = fs::read_symlink("/proc/self/exe");
    // Two steps up from the executable and then into "bundle": a program at /x/bin/prog finds its
    // bundle at /x/bundle.
    EXPECT_EQ(bundleDir(), (exe.parent_path().parent_path() / "bundle").string());
    setBundleDir("/elsewhere");
    EXPECT_EQ(bundleDir(), "/elsewhere");
}

TEST_F(FilesTest, ListsRemovesAndMakesFolders) {
    ASSERT_TRUE(makeDirectories(path("tree/b/c")));
    EXPECT_TRUE(makeDirectories(path("tree/b/c")));  // already there
    put("tree/z.txt", "z");
    put("tree/a.txt", "a");
    put("tree/b/c/inner", "i");

    // Names come without their folder, files and subfolders together, in sorted order and not in
    // the order they were made. A file or a missing path gives an empty list, so an empty result
    // alone does not prove that the folder exists.
    EXPECT_EQ(list(path("tree")), (std::vector<std::string>{"a.txt", "b", "z.txt"}));
    EXPECT_TRUE(list(path("tree/a.txt")).empty());
    EXPECT_TRUE(list(path("missing")).empty());
    EXPECT_TRUE(isDirectory(path("tree/b")));
    EXPECT_FALSE(isDirectory(path("tree/a.txt")));
    EXPECT_TRUE(exists(path("tree/a.txt")));

    EXPECT_TRUE(remove(path("tree/b")));
    EXPECT_FALSE(exists(path("tree/b/c/inner")));
    EXPECT_TRUE(remove(path("tree/a.txt")));
    // Removing what is no longer there counts as a failure, so callers cannot read false as "still
    // on disk".
    EXPECT_FALSE(remove(path("tree/a.txt")));
    EXPECT_FALSE(remove(""));
    EXPECT_EQ(list(path("tree")), (std::vector<std::string>{"z.txt"}));

    // A file in the way of a folder.
    EXPECT_FALSE(makeDirectories(path("tree/z.txt/sub")));
}

TEST_F(FilesTest, FoldersAreMadePrivateWhateverTheUmask) {
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        // The mask is printed in decimal here, so 022 gives the folder "umask-18" and 077 gives
        // "umask-63". The names differ, so each mask starts with folders that do not exist yet.
        const std::string top = path("umask-" + std::to_string(mask));
        // The umask belongs to the whole process. The result is kept in a variable and the old
        // mask put back before the assertion, because a failing ASSERT returns at once and would
        // leave the mask changed for the tests that follow.
        const mode_t old = ::umask(mask);
        const bool made = makeDirectories(top + "/b/c");
        ::umask(old);
        ASSERT_TRUE(made);
        for (const std::string& folder : {top, top + "/b", top + "/b/c"}) {
            EXPECT_EQ(modeOf(folder), 0700u) << folder;
        }
    }
    std::string error;
    put("plain", "x");
    // The message has to name the path that was asked for, so that whoever reads it knows which
    // folder could not be made.
    EXPECT_FALSE(makeDirectories(path("plain/sub"), &error));
    EXPECT_NE(error.find(path("plain/sub")), std::string::npos) << error;
    EXPECT_FALSE(makeDirectories("", &error));
}

// What a build ships is read by whoever runs the client, whatever the umask and whatever mode
// the file it replaces had; the user's own files keep to the user.
TEST_F(FilesTest, FilesAndFoldersForEveryoneAreReadableByAllWhateverTheUmask) {
    // Each mask threatens a different result: under 077 a requested 0755 would come out as 0700
    // and 0644 as 0600, while under 0 nothing is taken away and a private file must be asked for
    // as 0600 from the start.
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const std::string top = path("shipped-" + std::to_string(mask));
        const mode_t old = ::umask(mask);
        const bool made = makeDirectories(top + "/b/c", nullptr, Access::Everyone);
        const bool wrote =
            writeAtomically(top + "/b/c/f", std::string_view("x"), nullptr, Access::Everyone);
        // Written without an access argument beside the shipped file, to show that the default
        // stays private under the same mask.
        const bool mine = writeAtomically(top + "/mine", std::string_view("x"));
        ::umask(old);
        ASSERT_TRUE(made && wrote && mine);
        for (const std::string& folder : {top, top + "/b", top + "/b/c"}) {
            EXPECT_EQ(modeOf(folder), 0755u) << folder;
        }
        EXPECT_EQ(modeOf(top + "/b/c/f"), 0644u);
        EXPECT_EQ(modeOf(top + "/mine"), 0600u);
        // A shipped file that was private before is replaced by one for everyone.
        ASSERT_EQ(::chmod((top + "/b/c/f").c_str(), 0600), 0);
        // Everyone overrides the mode of the file being replaced. With the default access the old
        // mode would be carried over and the file would stay 0600.
        ASSERT_TRUE(
            writeAtomically(top + "/b/c/f", std::string_view("y"), nullptr, Access::Everyone));
        EXPECT_EQ(modeOf(top + "/b/c/f"), 0644u);
    }
    // A folder that exists keeps its mode.
    ASSERT_TRUE(makeDirectories(path("private")));
    // Succeeds without touching the folder: the access asked for applies to folders the call
    // makes, not to those it finds.
    ASSERT_TRUE(makeDirectories(path("private"), nullptr, Access::Everyone));
    EXPECT_EQ(modeOf(path("private")), 0700u);
}

// The data folder held is the only one written into: removed or moved while the client runs, it
// is not made again, and every write into its path fails and is told, naming the folder.
TEST_F(FilesTest, AHeldDataFolderThatWentIsNeitherMadeAgainNorWrittenInto) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    };
    const Case cases[] = {
        {"removed", [](const std::string& data) { ASSERT_TRUE(remove(data)); }},
        {"moved away",
         [this](const std::string& data) {
             ASSERT_EQ(::rename(data.c_str(), path("moved").c_str()), 0);
         }},
        {"moved away and another made in its place",
         [this](const std::string& data) {
             ASSERT_EQ(::rename(data.c_str(), path("moved").c_str()), 0);
             ASSERT_TRUE(makeDirectories(data));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Left by the case before, with a file in it. A rename onto a folder that is not empty
        // fails, so the next move would not work with it still there.
        remove(path("moved"));
        const std::string data = path("data");
        ASSERT_TRUE(makeDirectories(data));
        setDataDir(data);
        FolderLock lock = FolderLock::tryLock(data);
        ASSERT_TRUE(lock.held());
        // Holding ties the data folder to the very folder that is locked, not just to its path.
        // That is why the third case fails as well, although a folder with the right name stands
        // in its place.
        holdDataDir(lock);
        std::vector<std::string> told;
        setWriteFailureObserver([&](const std::string& why) { told.push_back(why); });
        ASSERT_TRUE(writeAtomically(join(dataDir(), "settings"), std::string_view("before")));
        EXPECT_TRUE(told.empty());

        c.spoil(data);
        // True only in the case that puts another folder in place. Comparing with it after
        // dataDir() has run shows that asking for the path makes nothing, while in the other tests
        // the same call makes a missing folder.
        const bool replaced = isDirectory(data);
        EXPECT_EQ(dataDir(), data);
        EXPECT_EQ(isDirectory(data), replaced) << "not made again";
        std::string error;
        EXPECT_FALSE(writeAtomically(join(data, "settings"), std::string_view("after"), &error));
        EXPECT_NE(error.find("the data folder " + data + " was removed or moved"),
                  std::string::npos)
            << error;
        // One failed write is told once, with the same text the caller gets through its error
        // argument.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], error);
        EXPECT_FALSE(exists(join(data, "settings")));
        if (isDirectory(path("moved"))) {
            // The file saved before the move went along with its folder, and the refused write did
            // not reach it there either.
            EXPECT_EQ(readText(join(path("moved"), "settings")), "before");
        }
        // Outside the data folder nothing changes.
        EXPECT_TRUE(writeAtomically(path("elsewhere"), std::string_view("x")));
        // told ends with this round of the loop, so the observer that refers to it goes first. The
        // data folder is then unset so that the next round can make and hold a fresh one.
        setWriteFailureObserver(nullptr);
        setDataDir("");
        remove(data);
    }
}

TEST_F(FilesTest, CanWriteIntoSaysWhyAFolderTakesNoFile) {
    EXPECT_TRUE(canWriteInto(dir_));
    EXPECT_TRUE(list(dir_).empty()) << "the probe is removed";

    put("plain", "x");
    struct Case {
        const char* what;
        std::string folder;
    };
    const Case cases[] = {
        {"under a file", path("plain/data")},
        {"missing", path("missing")},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(canWriteInto(c.folder, &error)) << c.what;
        EXPECT_NE(error.find(c.folder), std::string::npos) << error;
    }

    // Root writes into a read-only folder anyway: only checked where modes hold.
    const std::string readOnly = path("read-only");
    ASSERT_TRUE(makeDirectories(readOnly));
    ::chmod(readOnly.c_str(), 0500);
    // Asks the system whether this user is really kept out, since the mode bits alone do not stop
    // root.
    if (::access(readOnly.c_str(), W_OK) != 0) {
        std::string error;
        EXPECT_FALSE(canWriteInto(readOnly, &error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    }
    ::chmod(readOnly.c_str(), 0700);
}

// A disk that takes no more bytes, as a full one: the file-size limit fails every write past it
// (with the signal it sends ignored, as the client ignores it).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // The default action of SIGXFSZ ends the process; ignored, the write fails with EFBIG
        // instead and the code under test gets to handle it.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved_;
        // Lowers the soft limit and leaves the hard one alone, because a process without
        // privileges may raise its soft limit again only up to the hard one. The destructor
        // depends on that to restore it.
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(FilesTest, AFolderOnAFullDiskTakesNoFileAndEveryFailedWriteIsTold) {
    std::vector<std::string> told;
    setWriteFailureObserver([&](const std::string& why) { told.push_back(why); });
    // Put in place before the limit applies, so that there is an old content the failed save could
    // damage.
    put("settings", "old");
    {
        // An empty file still fits; the probe's bytes and a save's do not.
        FileSizeLimit full(1024);
        std::string error;
        EXPECT_FALSE(canWriteInto(dir_, &error));
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
        // 4096 bytes against a limit of 1024: the write cannot complete, so the save must give up
        // before the rename and leave the old file in place.
        EXPECT_FALSE(writeAtomically(path("settings"), std::string(4096, 'n'), &error));
    }
    EXPECT_EQ(readText(path("settings")), "old") << "what was on disk stays";
    // Two calls failed under the limit but one is told: the probe of canWriteInto reports through
    // its own error argument, and the observer hears of the failed save.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(path("settings")), std::string::npos) << told[0];
    EXPECT_TRUE(canWriteInto(dir_));
    EXPECT_TRUE(writeAtomically(path("settings"), std::string_view("new")));
    EXPECT_EQ(told.size(), 1u) << "a write that succeeds is not told";
    EXPECT_EQ(list(dir_), std::vector<std::string>{"settings"}) << "no probe or temporary left";
}

TEST_F(FilesTest, RemoveDeletesASymbolicLinkNotWhatItPointsTo) {
    ASSERT_TRUE(makeDirectories(path("target")));
    put("target/keep", "k");
    ASSERT_TRUE(makeDirectories(path("holder")));
    ASSERT_EQ(::symlink(path("target").c_str(), path("holder/link").c_str()), 0);
    // A dangling link still counts as something to remove.
    ASSERT_EQ(::symlink(path("nowhere").c_str(), path("dangling").c_str()), 0);

    EXPECT_TRUE(remove(path("holder")));
    EXPECT_TRUE(remove(path("dangling")));
    EXPECT_EQ(readText(path("target/keep")), "k");
}

TEST_F(FilesTest, ReadsWholeFilesAndRefusesWhatIsNotOne) {
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after "a". The five bytes are a, 0, b, 0xff and the newline.
    const std::string binary("a\0b\xff\n", 5);
    put("binary", binary);
    put("empty", "");
    ASSERT_TRUE(makeDirectories(path("folder")));

    EXPECT_EQ(readText(path("binary")), binary);
    EXPECT_EQ(readAll(path("binary")), Bytes(binary.begin(), binary.end()));
    // Empty is a content, not a failure.
    ASSERT_TRUE(readAll(path("empty")).has_value());
    EXPECT_TRUE(readAll(path("empty"))->empty());
    EXPECT_EQ(readAll(path("missing")), std::nullopt);
    EXPECT_EQ(readAll(path("folder")), std::nullopt);
    EXPECT_EQ(readText(path("missing")), std::nullopt);
}

TEST_F(FilesTest, RefusesFilesAboveTheSizeLimit) {
    // A sparse file: no disk space, and refused before anything is read.
    std::string big = path("big");
    int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // One byte over the limit, the smallest size that has to be refused. ftruncate sets the size
    // without writing any data.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxReadSize + 1)), 0);
    ::close(fd);
    EXPECT_EQ(readAll(big), std::nullopt);
    EXPECT_EQ(readText(big), std::nullopt);
}

TEST_F(FilesTest, WriteAtomicallyReplacesTheFileAndKeepsItsPermissions) {
    std::string target = path("settings");
    ASSERT_TRUE(writeAtomically(target, std::string_view("first")));
    EXPECT_EQ(readText(target), "first");
    EXPECT_EQ(modeOf(target), 0600u);

    // A new file starts at 0600. Changing the mode to something else shows that the replacement
    // takes it from the file it replaces, although the rename puts a different file at that path.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const Bytes second = {'s', 0, 0xff, '2'};
    std::string error;
    ASSERT_TRUE(writeAtomically(target, second, &error)) << error;
    EXPECT_EQ(readAll(target), second);
    EXPECT_EQ(modeOf(target), 0640u);

    ASSERT_TRUE(writeAtomically(target, std::string_view()));
    EXPECT_EQ(readText(target), "");
    EXPECT_EQ(list(dir_), std::vector<std::string>{"settings"});
}

TEST_F(FilesTest, SaveInterruptedBeforeTheRenameLeavesTheOldFileWhole) {
    std::string target = path("user.plist");
    ASSERT_TRUE(writeAtomically(target, std::string_view("old content")));

    std::vector<std::string> seenAtHook;
    std::optional<std::string> tempContent;
    // Runs when the temporary file is written and the rename is next. Returning false makes the
    // write stop there, which stands for an interruption at the moment when both files exist.
    setBeforeRenameHookForTesting([&] {
        // The new data is complete on disk beside the target, which is still the old file.
        seenAtHook = list(dir_);
        for (const std::string& name : seenAtHook) {
            if (name != "user.plist") tempContent = readText(path(name));
        }
        EXPECT_EQ(readText(target), "old content");
        return false;
    });
    std::string error;
    EXPECT_FALSE(writeAtomically(target, std::string_view("new content"), &error));
    EXPECT_FALSE(error.empty());

    ASSERT_EQ(seenAtHook.size(), 2u);
    // The list is sorted and the target's name is a prefix of the temporary one, so the target
    // comes first and the temporary file is at index 1. rfind with position 0 matches only at the
    // start of the name.
    EXPECT_EQ(seenAtHook[1].rfind("user.plist.tmp-", 0), 0u) << seenAtHook[1];
    EXPECT_EQ(tempContent, "new content");
    EXPECT_EQ(readText(target), "old content");
    EXPECT_EQ(list(dir_), std::vector<std::string>{"user.plist"});

    // The hook would refuse the next write too, so it has to go before the save is tried again.
    setBeforeRenameHookForTesting(nullptr);
    EXPECT_TRUE(writeAtomically(target, std::string_view("new content")));
    EXPECT_EQ(readText(target), "new content");
}

TEST_F(FilesTest, WriteAtomicallyFailsCleanlyWhereItCannotWrite) {
    ASSERT_TRUE(makeDirectories(path("occupied")));
    struct Case {
        std::string target;
    };
    const Case cases[] = {
        {path("missing/folder/file")},  // no folder to hold the temporary file
        {path("occupied")},             // a folder cannot be replaced by a file
        {path("occupied/")},
        {""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::string error;
        EXPECT_FALSE(writeAtomically(c.target, std::string_view("data"), &error));
        EXPECT_FALSE(error.empty());
        // The error pointer may be left out, and the failure path must not write through it then.
        EXPECT_FALSE(writeAtomically(c.target, std::string_view("data")));  // no error wanted
    }
    EXPECT_FALSE(exists(path("missing")));
    // Neither the missing parent nor a temporary file may be left by the failed writes, so the
    // folder made at the start is still the only entry.
    EXPECT_EQ(list(dir_), std::vector<std::string>{"occupied"});
    EXPECT_TRUE(list(path("occupied")).empty());
}

// The exit status of a child, or -1 when it did not exit by itself within 30 s (it is killed then).
int exitStatusOf(pid_t pid) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    // WNOHANG makes waitpid return 0 at once while the child still runs, which leaves room to
    // check the deadline between short sleeps.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lock as another process asks for it. The child makes only system calls, since the test
// process has threads and a forked copy of it may not allocate.
enum Taken { kTook = 0, kRefused = 1, kNotOpened = 2 };

// The child opens the folder itself, since flock belongs to an open file and a descriptor
// inherited from the parent would share the parent's lock. A lock it does get ends with its exit,
// so asking leaves the folder as it was. A failed fork gives -1, which matches no value of Taken.
int takenByAnotherProcess(const std::string& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) ::_exit(kNotOpened);
        ::_exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? kTook : kRefused);
    }
    return pid < 0 ? -1 : exitStatusOf(pid);
}

// Another process that takes a folder's lock and holds it until it is killed.
class OtherHolder {
public:
    // The child reports through a pipe whether it got the lock, and the constructor returns after
    // that answer, so holds() is settled before the test goes on. Without an answer within 30
    // seconds it stays false.
    explicit OtherHolder(const std::string& folder) {
        int told[2];
        if (::pipe(told) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(told[0]);
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const char took = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!::write(told[1], &took, 1);
            // Sleeps for good with the descriptor open, as closing it would let go of the lock.
            for (;;) ::pause();
        }
        ::close(told[1]);
        pollfd answer{told[0], POLLIN, 0};
        char took = 'n';
        // The parent has closed its writing end, so a child that dies early shows as end of file
        // and not as a long wait; the read then brings nothing and took stays 'n'.
        if (pid_ > 0 && ::poll(&answer, 1, 30000) == 1) (void)!::read(told[0], &took, 1);
        ::close(told[0]);
        holds_ = took == 'y';
    }
    ~OtherHolder() { kill(); }

    bool holds() const { return holds_; }
    // Ends the process as a crash would, with no chance to let go by itself.
    void kill() {
        // Makes a second call do nothing, as when the destructor follows an explicit kill(). It
        // also keeps -1 away from the system call, where it would mean every process this one may
        // signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

TEST_F(FilesTest, AFolderLockKeepsOtherTakersOutForItsLifeAndLeavesNoFile) {
    const std::string readOnly = path("read-only");
    ASSERT_TRUE(makeDirectories(readOnly));
    ::chmod(readOnly.c_str(), 0500);
    struct Case {
        const char* what;
        std::string folder;
    };
    // flock needs no more than a descriptor opened for reading, so a folder with mode 0500 can be
    // locked as well, and no lock file has to be written into it.
    const Case cases[] = {{"writable", dir_}, {"read-only", readOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::string error;
            FolderLock lock = FolderLock::tryLock(c.folder, &error);
            ASSERT_TRUE(lock.held()) << error;
            EXPECT_EQ(takenByAnotherProcess(c.folder), kRefused);
            // A second open of the folder is a second taker, even in this process.
            std::string why;
            FolderLock again = FolderLock::tryLock(c.folder, &why);
            EXPECT_EQ(again.state(), FolderLock::State::InUse);
            EXPECT_NE(why.find(c.folder), std::string::npos) << why;
            // A lock moved on is still the one hold.
            FolderLock moved = std::move(lock);
            EXPECT_EQ(takenByAnotherProcess(c.folder), kRefused);
        }
        // The block has ended and destroyed the moved-to lock along with the one it came from, so
        // another process can take the folder now.
        EXPECT_EQ(takenByAnotherProcess(c.folder), kTook) << "let go with the object";
        EXPECT_TRUE(FolderLock::tryLock(c.folder).held());
    }
    ::chmod(readOnly.c_str(), 0700);
    EXPECT_EQ(list(dir_), std::vector<std::string>{"read-only"});
    EXPECT_TRUE(list(readOnly).empty());
}

TEST_F(FilesTest, AFolderHeldByAnotherProcessIsInUseUntilThatProcessDies) {
    OtherHolder other(dir_);
    ASSERT_TRUE(other.holds());
    std::string error;
    EXPECT_EQ(FolderLock::tryLock(dir_, &error).state(), FolderLock::State::InUse);
    EXPECT_NE(error.find(dir_), std::string::npos) << error;
    // Reaps the child before returning, so the lock can be asked for right away without a retry.
    other.kill();
    EXPECT_TRUE(FolderLock::tryLock(dir_).held()) << "the system lets go of a killed holder's lock";
}

TEST_F(FilesTest, AFolderLockTellsAFolderItCannotOpen) {
    put("plain", "x");
    struct Case {
        std::string folder;
        const char* why;
    };
    // The folder is opened as a directory: a plain file fails with the same reason whether it is
    // the path itself or a parent in it, and a name that does not exist gives its own.
    const Case cases[] = {
        {path("missing"), "No such file or directory"},
        {path("plain"), "Not a directory"},
        {path("plain/data"), "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string error;
        EXPECT_EQ(FolderLock::tryLock(c.folder, &error).state(), FolderLock::State::CannotOpen);
        EXPECT_NE(error.find(c.folder), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_EQ(list(dir_), std::vector<std::string>{"plain"}) << "nothing made on the way";
}

}  // namespace
}  // namespace pf::files
