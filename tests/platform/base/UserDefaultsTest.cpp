/*
 * Changes to a key-value store live in memory first, then reach a property list either on the next
 * turn of the main run loop or through synchronize(). The tests read them back with a second
 * object on the same path, or after a reset that plays the part of a relaunch. The fixture points
 * the data folder at a temporary directory, so the shared store and the objects built on a path
 * both work on throwaway files. A hook that runs before a file is renamed into place counts the
 * writes, which tells one merged save from several.
 */
#include "platform/base/UserDefaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "support/TempDir.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// An object kind that a property list cannot hold, used to show that setObject() leaves the old
// value alone.
struct Opaque : Object {};

// The shared store lives as long as the process, so it is reset on both sides of a test to keep
// values from leaking into the next one.
class UserDefaultsTest : public testing::Test {
protected:
    // The folder is set before the reset, so the store that a test then asks for reads from the
    // temporary directory.
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        files::setDataDir(dir_.path());
        UserDefaults::resetForTesting();
    }
    void TearDown() override {
        // The order matters. The hook captures the fixture and has to go before the fixture does,
        // and the loop is drained while the data folder still points at the temporary directory,
        // so a late write cannot land elsewhere.
        files::setBeforeRenameHookForTesting(nullptr);
        UserDefaults::resetForTesting();
        drain();
        files::setDataDir("");
    }

    static void drain() {
        // Loops until a turn reports nothing done, because one piece of work may post another.
        while (RunLoop::main().runOnce()) {
        }
    }
    // Counts the files written from now on.
    void countWrites() {
        // Returning true lets the rename go ahead, so counting does not disturb the write. The
        // hook holds a pointer to the fixture until TearDown() clears it.
        files::setBeforeRenameHookForTesting([this] {
            ++writes_;
            return true;
        });
    }

    // The path the shared store uses once the data folder is dir_.
    std::string file() const { return dir_.path(UserDefaults::kFileName); }

    // What the next launch would see.
    static UserDefaults& relaunched() {
        // The reset drops values that were never written, and standard() then loads from the file
        // again. It hands back the same object, so references taken earlier now see the reloaded
        // values too.
        UserDefaults::resetForTesting();
        return UserDefaults::standard();
    }

    // Destroyed after TearDown() has run, so the folder still exists during the final drain.
    zktest::TempDir dir_;
    // Atomic because the hook runs on whichever thread does the write.
    std::atomic<int> writes_ = 0;
};

TEST_F(UserDefaultsTest, StartsEmptyWithoutAFileAndWritesNothingUntilAsked) {
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults.objectForKey("anything").isNull());
    EXPECT_EQ(defaults.stringForKey("anything"), "");
    EXPECT_TRUE(defaults.synchronize());  // nothing to write
    EXPECT_FALSE(files::exists(file()));

    defaults.setObject("user", "张三");
    // The run loop has not turned yet, so the change exists only in memory.
    EXPECT_FALSE(files::exists(file()));
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(plist::readDictionary(file()), (Value::Dictionary{{"user", "张三"}}));
}

TEST_F(UserDefaultsTest, ValuesSurviveARelaunchOnlyAfterSynchronize) {
    UserDefaults& defaults = UserDefaults::standard();
    const Value servers = Value::Array{"10.0.0.1:9000", "10.0.0.2:9000"};
    defaults.setObject("servers", servers);
    defaults.setObject("lastLogin", Date{1767605400});
    defaults.setObject("fontScale", 1.25);
    ASSERT_TRUE(defaults.synchronize());
    // Set after the save and with no loop turn before the reset, so nothing has carried it to the
    // file.
    defaults.setObject("unsaved", true);

    UserDefaults& again = relaunched();
    EXPECT_EQ(&again, &defaults);  // references stay valid across the reset
    EXPECT_EQ(again.objectForKey("servers"), servers);
    EXPECT_EQ(again.objectForKey("lastLogin"), Value(Date{1767605400}));
    EXPECT_EQ(again.objectForKey("fontScale"), Value(1.25));
    EXPECT_TRUE(again.objectForKey("unsaved").isNull());
}

TEST_F(UserDefaultsTest, StringForKeyIsEmptyForOtherKinds) {
    UserDefaults& defaults = UserDefaults::standard();
    struct Case {
        Value value;
        std::string expected;
    };
    // Only text is returned as a string. The number 42 is not turned into "42", though
    // objectForKey() still gives back the number itself.
    const Case cases[] = {{"text", "text"},        {"", ""},        {42, ""}, {true, ""},
                          {Value::Array{"a"}, ""}, {Bytes{'a'}, ""}};
    for (const Case& c : cases) {
        // Reusing one key also makes each later case replace a value left by the one before.
        defaults.setObject("k", c.value);
        EXPECT_EQ(defaults.stringForKey("k"), c.expected) << c.value;
        EXPECT_EQ(defaults.objectForKey("k"), c.value);
    }
}

TEST_F(UserDefaultsTest, RemovingAndNullRemoveTheKeyFromTheFile) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject("a", 1);
    defaults.setObject("b", 2);
    defaults.setObject("c", 3);
    ASSERT_TRUE(defaults.synchronize());

    defaults.removeObject("a");
    // A null value acts as a removal, while the object that cannot be stored changes nothing. From
    // a=1, b=2, c=3 only c=3 is therefore left in the file.
    defaults.setObject("b", Value());
    defaults.setObject("c", Value(std::make_shared<Opaque>()));  // ignored: cannot be stored
    EXPECT_TRUE(defaults.objectForKey("a").isNull());
    ASSERT_TRUE(defaults.synchronize());

    EXPECT_EQ(plist::readDictionary(file()), (Value::Dictionary{{"c", 3}}));
}

TEST_F(UserDefaultsTest, ADamagedFileStartsAfreshAndIsReplaced) {
    // The temporary stream is closed at the end of this statement, so the cut text is on disk
    // before the store loads it.
    std::ofstream(file()) << "<?xml version=\"1.0\"?><plist><dict><key>cut";
    UserDefaults& defaults = relaunched();
    EXPECT_TRUE(defaults.objectForKey("cut").isNull());
    defaults.setObject("fresh", "yes");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(relaunched().stringForKey("fresh"), "yes");
    // What could not be read is kept beside it, not lost.
    EXPECT_EQ(files::readText(file() + UserDefaults::kDamagedSuffix),
              "<?xml version=\"1.0\"?><plist><dict><key>cut");
}

TEST_F(UserDefaultsTest, AFailedSynchronizeKeepsTheChangesPending) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject("k", "v");
    // A folder where the file should be: the rename over it fails.
    ASSERT_TRUE(files::makeDirectories(file()));
    // A failed write must not mark the change as saved, or the retry below would find nothing to
    // do.
    EXPECT_FALSE(defaults.synchronize());

    ASSERT_TRUE(files::remove(file()));
    // No setObject() comes between the two calls, so the value read back can only be the change
    // that stayed pending.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(relaunched().stringForKey("k"), "v");
}

TEST_F(UserDefaultsTest, ABurstOfChangesIsWrittenOnceOnTheNextTurnOfTheRunLoop) {
    UserDefaults& defaults = UserDefaults::standard();
    // Saved beforehand so that removing it later is a real change to the file and part of the
    // burst.
    defaults.setObject("gone", "soon");
    ASSERT_TRUE(defaults.synchronize());
    countWrites();

    defaults.setObject("deviceId", "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    defaults.setObject("count", 1);
    defaults.setObject("count", 2);
    defaults.setObject("servers", Value::Array{"127.0.0.1:9000"});
    defaults.removeObject("gone");
    EXPECT_EQ(writes_, 0);  // not while the changes are being made

    // Five changes were made above, yet one turn writes one file holding their final state: count
    // is 2, not 1, and "gone" is absent.
    RunLoop::main().runOnce();
    EXPECT_EQ(writes_, 1);
    const Value::Dictionary expected{{"deviceId", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                                     {"count", 2},
                                     {"servers", Value::Array{"127.0.0.1:9000"}}};
    EXPECT_EQ(plist::readDictionary(file()), expected);
    // Another reader of the same file, as the next start would be.
    UserDefaults other(file());
    EXPECT_EQ(other.stringForKey("deviceId"), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(other.objectForKey("count"), Value(2));
    EXPECT_TRUE(other.objectForKey("gone").isNull());

    // Nothing changed since: no more writes. The same value again is no change.
    defaults.setObject("count", 2);
    // Removing a key that does not exist must not schedule a write either.
    defaults.removeObject("never-there");
    drain();
    EXPECT_EQ(writes_, 1);

    // The next change is the next burst.
    defaults.setObject("count", 3);
    drain();
    EXPECT_EQ(writes_, 2);
    EXPECT_EQ(UserDefaults(file()).objectForKey("count"), Value(3));
}

TEST_F(UserDefaultsTest, AChangeOnAWorkerThreadIsWrittenByTheMainRunLoop) {
    countWrites();
    std::thread worker([] {
        UserDefaults::standard().setObject("deviceId", "from-worker");
        UserDefaults::standard().setObject("step", "b");
    });
    worker.join();
    // The worker has finished and still there is no file, so setObject() did not write on the
    // calling thread but left it to the main loop.
    EXPECT_FALSE(files::exists(file()));
    RunLoop::main().runOnce();
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(UserDefaults(file()).stringForKey("deviceId"), "from-worker");
}

TEST_F(UserDefaultsTest, AnObjectOfItsOwnWritesWhatIsPendingWhenItGoes) {
    countWrites();
    {
        // Leaving the scope destroys the store with a change pending. The destructor has to write
        // it, as no loop turn has run.
        UserDefaults own(dir_.path("own.plist"));
        own.setObject("k", "v");
    }
    EXPECT_EQ(writes_, 1);
    // The write posted by setObject() is still queued although its store is destroyed, so it must
    // notice that before touching the object.
    drain();  // its posted write finds it gone and does nothing
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(UserDefaults(dir_.path("own.plist")).stringForKey("k"), "v");
}

TEST_F(UserDefaultsTest, AnUnwritableFolderFailsSayingWhyAndLosesNothingInMemory) {
    struct Case {
        const char* name;
        // Makes the folder unwritable; false when it cannot be done here.
        std::function<bool(const std::string& folder)> block;
        // Makes the folder writable again, so that the same store can retry its pending change.
        std::function<void(const std::string& folder)> unblock;
    };
    const Case cases[] = {
        {"a file where the folder should be",
         [](const std::string& folder) {
             // With a plain file in its place, the folder can be neither opened nor created.
             std::ofstream(folder) << "not a folder";
             return true;
         },
         [](const std::string& folder) {
             files::remove(folder);
             files::makeDirectories(folder);
         }},
        {"a read-only folder",
         [](const std::string& folder) {
             files::makeDirectories(folder);
             ::chmod(folder.c_str(), 0500);
             // Whoever may write anyway (the superuser) cannot see this case.
             return ::access(folder.c_str(), W_OK) != 0;
         },
         [](const std::string& folder) { ::chmod(folder.c_str(), 0700); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir_.path(std::string("blocked-") + c.name);
        // Skips a case that cannot be set up here, such as the read-only folder when run by a
        // superuser.
        if (!c.block(folder)) continue;
        const std::string path = files::join(folder, UserDefaults::kFileName);
        // A store on its own path, so the failure stays with this case and its pending change does
        // not mix with the shared store.
        UserDefaults defaults(path);
        defaults.setObject("deviceId", "kept");

        // The loop has no caller to return an error to, so the failed write must name the path on
        // stderr and keep it in lastError().
        testing::internal::CaptureStderr();
        RunLoop::main().runOnce();  // the write that follows the change
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_NE(defaults.lastError().find(path), std::string::npos) << defaults.lastError();
        std::string why;
        // Captured only to keep the test output quiet. Here the reason is checked through the out
        // parameter.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(defaults.synchronize(&why));
        testing::internal::GetCapturedStderr();
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_EQ(defaults.stringForKey("deviceId"), "kept");
        EXPECT_FALSE(files::exists(path));

        // Still pending: the next write, once the folder can be written, saves it.
        c.unblock(folder);
        // Nothing is set again, so success here proves that two failed writes left the change
        // pending.
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_EQ(defaults.lastError(), "");
        EXPECT_EQ(UserDefaults(path).stringForKey("deviceId"), "kept");
    }
}

// Six threads write 40 keys each under names of their own, giving 240 keys that must all survive
// the overlapping saves.
TEST_F(UserDefaultsTest, IsSafeToUseFromSeveralThreads) {
    constexpr int kThreads = 6;
    constexpr int kKeys = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            UserDefaults& defaults = UserDefaults::standard();
            for (int i = 0; i < kKeys; ++i) {
                std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
                defaults.setObject(key, key);
                EXPECT_EQ(defaults.stringForKey(key), key);
                // Reads a key that thread 0 may be writing at this moment. The result depends on
                // timing, so it is not checked.
                defaults.objectForKey("t0-0");
                // Saves at i = 0, 10, 20 and 30, while other threads may be changing values. The
                // call after the loop covers keys 31 to 39.
                if (i % 10 == 0) {
                    EXPECT_TRUE(defaults.synchronize());
                }
            }
            EXPECT_TRUE(defaults.synchronize());
        });
    }
    // The reset below must not run while a thread still uses the shared store.
    for (std::thread& thread : threads) thread.join();

    UserDefaults& again = relaunched();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kKeys; ++i) {
            std::string key = "t" + std::to_string(t) + "-" + std::to_string(i);
            EXPECT_EQ(again.stringForKey(key), key);
        }
    }
}

}  // namespace
}  // namespace pf
