#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"

namespace zktest {

// A received body holding the first keep bytes of the given ones (all when keep is negative or
// beyond them), cursor at the start.
inline std::shared_ptr<ZkByteData> received(const ZkByteData& bytes, int32_t keep = -1) {
    if (keep < 0 || keep > bytes.getDatalen()) keep = bytes.getDatalen();
    return std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes.data(), keep));
}

// A reader's error as a case expects it: none without a reason, otherwise that reason at an
// offset inside the body.
inline void expectReadError(const std::optional<ZkReadError>& error, const char* reason,
                            const ZkByteData& body) {
    if (!reason) {
        EXPECT_FALSE(error);
        return;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, reason);
    EXPECT_LE(error->offset, body.getDatalen());
}

}  // namespace zktest
