// Proves the toolchain and the test runner work before any engine code exists.
#include <gtest/gtest.h>

TEST(Smoke, Builds) { EXPECT_EQ(1 + 1, 2); }
