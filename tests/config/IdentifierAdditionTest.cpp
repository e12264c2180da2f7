/*
 * Checks how a twelve-digit hexadecimal locus is derived from a device identifier kept in the user
 * defaults. macAddress works from the stored identifier, macAddressOfIdentifier from one handed
 * in. The fixture points the data directory at a temporary folder, so what a test stores is saved
 * and read again there.
 */
#include "config/IdentifierAddition.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "support/TempDir.h"

namespace {

class IdentifierAdditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory is set before the reset, so that the defaults opened next belong to the
        // temporary folder.
        pf::files::setDataDir(data.path());
        pf::UserDefaults::resetForTesting();
    }
    void TearDown() override {
        pf::UserDefaults::resetForTesting();
        pf::files::setDataDir("");
    }
    static bool isTwelveUpperHexDigits(const std::string& text) {
        if (text.size() != 12) return false;
        for (char c : text)
            if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F')) return false;
        return true;
    }

    zktest::TempDir data;
};

TEST_F(IdentifierAdditionTest, TheLocusIsStableAcrossStarts) {
    pf::UserDefaults::standard().setObject(IdentifierAddition::kDefaultsDeviceId,
                                           "5D0C2F4E-8A61-4B7E-9F3A-1C2B3D4E5F60");
    // The reset below drops what is in memory; without this save the second macAddress would find
    // no identifier.
    ASSERT_TRUE(pf::UserDefaults::standard().synchronize());
    auto first = IdentifierAddition::macAddress();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(isTwelveUpperHexDigits(*first)) << *first;

    // The next start reads the user defaults from the disk again.
    pf::UserDefaults::resetForTesting();
    EXPECT_EQ(IdentifierAddition::macAddress(), first);
}

TEST_F(IdentifierAdditionTest, DifferentDevicesGetDifferentLoci) {
    // The first two identifiers differ in the last digit alone, so one changed character must
    // already give another locus.
    const char* ids[] = {"5D0C2F4E-8A61-4B7E-9F3A-1C2B3D4E5F60",
                         "5D0C2F4E-8A61-4B7E-9F3A-1C2B3D4E5F61", "x", "设备"};
    std::vector<std::string> loci;
    for (const char* id : ids) {
        auto locus = IdentifierAddition::macAddressOfIdentifier(id);
        ASSERT_TRUE(locus.has_value()) << id;
        EXPECT_TRUE(isTwelveUpperHexDigits(*locus)) << id << " -> " << *locus;
        for (const auto& other : loci) EXPECT_NE(*locus, other) << id;
        loci.push_back(*locus);
    }
}

TEST_F(IdentifierAdditionTest, WithoutAStoredIdentifierThereIsNoneAndNoneIsMade) {
    EXPECT_EQ(IdentifierAddition::macAddress(), std::nullopt);
    EXPECT_EQ(IdentifierAddition::macAddressOfIdentifier(""), std::nullopt);
    EXPECT_TRUE(
        pf::UserDefaults::standard().objectForKey(IdentifierAddition::kDefaultsDeviceId).isNull());
}

}  // namespace
