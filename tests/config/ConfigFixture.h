/*
 * Gives each configuration test its own bundle and data folders and a shared store that starts
 * reset. A test writes its bundle files first, then calls loaded() to load the store. The folder
 * settings and the store outlive a single test, so TearDown puts them back.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "config/ZkConfigration.h"
#include "config/ZkFileCoder.h"
#include "config/ZkURLUtil.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "support/TempDir.h"

namespace zktest {

// A bundle folder and a data folder of their own, and a store that starts unloaded.
class ConfigFixture : public ::testing::Test {
protected:
    // A failed assertion here makes the test body be skipped, though TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(bundle.ok() && data.ok());
        pf::files::setBundleDir(bundle.path());
        pf::files::setDataDir(data.path());
        ZkConfigration::resetForTesting();
    }
    void TearDown() override {
        ZkConfigration::resetForTesting();
        pf::files::setBundleDir("");
        pf::files::setDataDir("");
    }

    static pf::Bytes bytes(std::string_view text) { return pf::Bytes(text.begin(), text.end()); }

    // The name may hold subfolders: for "a/b.txt" the folder a is made first. A failed assertion
    // leaves only this helper, not the calling test.
    void writeBundleFile(const std::string& name, std::string_view content) {
        pf::files::makeDirectories(pf::files::deletingLastPathComponent(bundle.path(name)));
        ASSERT_TRUE(pf::files::writeAtomically(bundle.path(name), content));
    }
    // Encoded with the bundle's key, as the build ships it.
    void writeEncodedBundleFile(const std::string& name, std::string_view content) {
        // The key file is rewritten on each call, so changing key between calls would leave
        // earlier encoded files without their match.
        ASSERT_TRUE(pf::files::writeAtomically(bundle.path(ZkURLUtil::kResourceKeyFileName),
                                               std::string_view(key)));
        pf::Bytes encoded = ZkFileCoder::encode_key(bytes(content), bytes(key));
        ASSERT_TRUE(pf::files::writeAtomically(bundle.path(name), encoded));
    }
    void writeInfoList(const pf::Value::Dictionary& info) {
        ASSERT_TRUE(pf::plist::writeDictionary(bundle.path("Info.plist"), info));
    }
    std::shared_ptr<ZkConfigration> loaded() {
        auto store = ZkConfigration::sharedManager();
        store->loadConfigData();
        return store;
    }

    TempDir bundle;
    TempDir data;
    std::string key = "k3y-of-the-test-bundle";
};

}  // namespace zktest
