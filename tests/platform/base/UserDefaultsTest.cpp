#include "platform/base/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "support/TempDir.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

struct Opaque : Object {};

class UserDefaultsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        files::setDataDir(dir_.path());
        UserDefaults::resetForTesting();
    }
    void TearDown() override {
        UserDefaults::resetForTesting();
        files::setDataDir("");
    }

    std::string file() const { return dir_.path(UserDefaults::kFileName); }

    // What the next launch would see.
    static UserDefaults& relaunched() {
        UserDefaults::resetForTesting();
        return UserDefaults::standard();
    }

    zktest::TempDir dir_;
};

TEST_F(UserDefaultsTest, StartsEmptyWithoutAFileAndWritesNothingUntilAsked) {
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_TRUE(defaults.objectForKey("anything").isNull());
    EXPECT_EQ(defaults.stringForKey("anything"), "");
    EXPECT_TRUE(defaults.synchronize());  // nothing to write
    EXPECT_FALSE(files::exists(file()));

    defaults.setObject("user", "张三");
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
    const Case cases[] = {{"text", "text"},        {"", ""},        {42, ""}, {true, ""},
                          {Value::Array{"a"}, ""}, {Bytes{'a'}, ""}};
    for (const Case& c : cases) {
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
    defaults.setObject("b", Value());
    defaults.setObject("c", Value(std::make_shared<Opaque>()));  // ignored: cannot be stored
    EXPECT_TRUE(defaults.objectForKey("a").isNull());
    ASSERT_TRUE(defaults.synchronize());

    EXPECT_EQ(plist::readDictionary(file()), (Value::Dictionary{{"c", 3}}));
}

TEST_F(UserDefaultsTest, ADamagedFileStartsAfreshAndIsReplaced) {
    std::ofstream(file()) << "<?xml version=\"1.0\"?><plist><dict><key>cut";
    UserDefaults& defaults = relaunched();
    EXPECT_TRUE(defaults.objectForKey("cut").isNull());
    defaults.setObject("fresh", "yes");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(relaunched().stringForKey("fresh"), "yes");
}

TEST_F(UserDefaultsTest, AFailedSynchronizeKeepsTheChangesPending) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject("k", "v");
    // A folder where the file should be: the rename over it fails.
    ASSERT_TRUE(files::makeDirectories(file()));
    EXPECT_FALSE(defaults.synchronize());

    ASSERT_TRUE(files::remove(file()));
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(relaunched().stringForKey("k"), "v");
}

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
                defaults.objectForKey("t0-0");
                if (i % 10 == 0) {
                    EXPECT_TRUE(defaults.synchronize());
                }
            }
            EXPECT_TRUE(defaults.synchronize());
        });
    }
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
