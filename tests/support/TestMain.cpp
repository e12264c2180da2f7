#include <gtest/gtest.h>

#include "platform/base/RunLoop.h"

int main(int argc, char** argv) {
    // The test thread is the main thread: make sure its run loop is the main one.
    pf::RunLoop::main();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
