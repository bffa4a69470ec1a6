// The demos' start-up checks: a missing display or model ends the program with a message and
// status 1; what was made passes through untouched.
#include <gtest/gtest.h>
#include <memory>

#include "../../examples/demo_checks.h"

namespace {

TEST(DemoChecksDeathTest, EndWithAMessageAndStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This test program opens no display.
    EXPECT_EXIT(RequireGraphics("sightcheck"), testing::ExitedWithCode(1),
                "sightcheck: cannot open the graphics window");
    EXPECT_EXIT(RequireModel(std::shared_ptr<int>(), "../media/test.b3d", "bouncefield"),
                testing::ExitedWithCode(1), "bouncefield: cannot load the model \"../media/test.b3d\"");
}

TEST(DemoChecks, AModelThatLoadedPassesThrough) {
    const auto model = std::make_shared<int>(7);
    EXPECT_EQ(RequireModel(model, "m.b3d", "pickprobe"), model);
}

} // namespace
