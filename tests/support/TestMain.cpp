#include <gtest/gtest.h>

#include "common/Platform.h"

// Tests never wait for a person: the default platform stays the console one, and messages that a
// test does not capture itself are printed to stderr.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
