#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/RunLoop.h"

int main(int argc, char** argv) {
    // The test thread is the main thread: make sure its run loop is the main one.
    pf::RunLoop::main();
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    // CTest runs a suite as one test: a suite that skipped every test (no display, say) is
    // reported as not run rather than passed, when CTest asks for that with the status to use.
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    const char* skipped = std::getenv("ZK_ALL_SKIPPED_STATUS");
    if (status == 0 && skipped && unit.test_to_run_count() > 0 &&
        unit.skipped_test_count() == unit.test_to_run_count())
        return std::atoi(skipped);
    return status;
}
