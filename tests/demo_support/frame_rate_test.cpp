// The demos' frame-rate counter on the virtual clock: nothing to show before the first second has
// passed, then the frames counted in each second at several paces.
#include <gtest/gtest.h>
#include <vector>

#include "../../examples/frame_rate.h"
#include "platform/display.h"
#include "platform/test_hooks.h"

namespace {

TEST(FrameRate, ShowsTheFramesCountedInEachSecondOfTheClock) {
    namespace hooks = lumo::platform::hooks;
    const struct {
        int step_ms;
        int first_frame; // the first frame whose clock is 1000 ms or more
        int first_rate;  // the frames from 0 ms to that frame, both counted
        int rate;        // every later second
    } cases[] = {{20, 50, 51, 50}, {40, 25, 26, 25}, {7, 143, 144, 143}, {1000, 1, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step_ms << " ms per frame");
        hooks::SetVirtualClock(c.step_ms);
        FrameRate counter;
        std::vector<int> shown;
        for (int frame = 0; frame < 4 * c.first_frame + 4; ++frame) {
            shown.push_back(counter.Tick());
            lumo::platform::Flip(-1);
        }
        EXPECT_EQ(shown[static_cast<std::size_t>(c.first_frame - 1)], 0);
        EXPECT_EQ(shown[static_cast<std::size_t>(c.first_frame)], c.first_rate);
        EXPECT_EQ(shown.back(), c.rate);
    }
    hooks::SetVirtualClock(0);
}

} // namespace
