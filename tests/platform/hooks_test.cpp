// Test hooks: virtual clock, frame cap, screenshots, the debug-log hook and the environment.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <unistd.h>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/test_hooks.h"
#include "support/gl_test.h"

namespace lumo::platform {
namespace {

// On the virtual clock, time is flips times the step: two flips at 16 give 32, and Delay adds
// nothing. The clock and frame count are shared by the whole process, so the count is reset first
// and a step of 0 puts the real clock back at the end.
TEST(VirtualClock, AdvancesAFixedStepPerFlip) {
    hooks::ResetFrames();
    hooks::SetVirtualClock(16);
    EXPECT_EQ(MilliSecs(), 0);
    Delay(5000); // returns at once on the virtual clock
    EXPECT_EQ(MilliSecs(), 0);
    Flip(0);
    Flip(0);
    EXPECT_EQ(MilliSecs(), 32);
    EXPECT_EQ(hooks::FrameCount(), 2);
    hooks::SetVirtualClock(0);
    // Real time has no known start here, so only the difference is compared, and only from below,
    // since a delay may run longer than asked.
    int a = MilliSecs();
    Delay(20);
    EXPECT_GE(MilliSecs() - a, 20);
}

TEST(FrameCap, StopsTheRunAtTheCap) {
    hooks::ResetFrames();
    int stops = 0;
    // The callback holds a reference to a local, so the cap must be off before the test returns or
    // a later Flip could call it.
    hooks::SetFrameCap(3, [&] { ++stops; });
    Flip(0);
    Flip(0);
    EXPECT_EQ(stops, 0);
    Flip(0);
    EXPECT_EQ(stops, 1);
    hooks::SetFrameCap(0);
    Flip(0);
    EXPECT_EQ(stops, 1);
}

TEST(DebugLogHook, ReceivesEachLine) {
    std::vector<std::string> lines;
    // The line arrives as a view, so its text is copied into a string that outlives the call.
    hooks::SetDebugLogHook([&](std::string_view l) { lines.emplace_back(l); });
    DebugLog("one");
    DebugLog("two");
    // Unhooking also keeps later log lines from reaching the local vector after it is gone.
    hooks::SetDebugLogHook(nullptr);
    DebugLog("three");
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

// The environment is read once per process, so each case runs in a child of its own.
TEST(EnvironmentHooks, ScriptClockSeedAndCapComeFromTheEnvironment) {
    // The threadsafe style runs the test binary afresh for the child instead of only forking, so
    // the child doesn't inherit an environment already read by an earlier test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        setenv("LUMO_INPUT_SCRIPT", "0 keydown 27; 1 keyup 27", 1);
        setenv("LUMO_CLOCK_STEP", "10", 1);
        setenv("LUMO_SEED", "1234", 1);
        setenv("LUMO_FRAME_CAP", "2", 1);
        // Each check has its own exit code, so a failing child tells which step went wrong. The
        // variables must be set before this first platform call.
        if (RndSeed() != 1234u) std::exit(10);
        if (MilliSecs() != 0) std::exit(11);
        if (KeyDown(27) != 1) std::exit(12);
        Flip(0);
        // One flip moves the clock to 1 x 10 and brings in the script's frame 1, which releases
        // the key.
        if (MilliSecs() != 10 || KeyDown(27) != 0) std::exit(13);
        Flip(0); // the cap ends the run here
        std::exit(14);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(kFrameCapExitCode), "frame cap of 2 frames reached");
}

TEST(EnvironmentHooks, AMalformedScriptFailsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        setenv("LUMO_INPUT_SCRIPT", "0 dance", 1);
        // The first input query is what makes the script be read; reaching the exit with 0 would
        // mean it was accepted.
        KeyDown(27);
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(2), "unknown action 'dance'");
}

class Screenshot : public test::GLTest {};

TEST_F(Screenshot, ChosenFrameRoundTripsThroughPng) {
    // Blue frame with a red block at the top left, so that orientation shows.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom, so this box covers the top ten rows, columns 0 to
    // 19.
    glScissor(0, Height() - 10, 20, 10);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    std::string prefix = ::testing::TempDir() + "lumo_shot_" + std::to_string(::getpid()) + "_";
    // A frame is numbered by the count before its Flip, so this is the number the next Flip saves
    // under.
    int frame = hooks::FrameCount();
    std::string path = prefix + std::to_string(frame) + ".png";
    // A file left by an earlier run could otherwise pass for the new screenshot.
    std::filesystem::remove(path);
    hooks::SetScreenshotFrames({frame}, prefix);
    Flip(0);
    hooks::SetScreenshotFrames({});
    Flip(0); // frames not chosen write nothing
    EXPECT_FALSE(std::filesystem::exists(prefix + std::to_string(frame + 1) + ".png"));

    int w = 0, h = 0, n = 0;
    // Four channels are asked for whatever the file holds, which is why the lookup below steps by
    // 4 bytes.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr) << path;
    EXPECT_EQ(w, Width());
    EXPECT_EQ(h, Height());
    auto at = [&](int x, int y) {
        const unsigned char* p = png + (y * w + x) * 4;
        return test::RGBA{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(0, 0), (test::RGBA{255, 0, 0, 255}));
    // (19, 9) is the block's last pixel and (20, 9) the first one past it, so a shift by one
    // column shows; an upside-down image already fails at (0, 0).
    EXPECT_EQ(at(19, 9), (test::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(20, 9), (test::RGBA{0, 0, 255, 255}));
    EXPECT_EQ(at(w - 1, h - 1), (test::RGBA{0, 0, 255, 255}));
    stbi_image_free(png);
    std::filesystem::remove(path);
}

TEST(WritePng, RefusesEmptyImagesAndBadPaths) {
    const std::uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_FALSE(hooks::WritePng(::testing::TempDir() + "x.png", 0, 1, px));
    EXPECT_FALSE(hooks::WritePng(::testing::TempDir() + "x.png", 1, 1, nullptr));
    EXPECT_FALSE(hooks::WritePng("/no/such/dir/x.png", 1, 1, px));
}

} // namespace
} // namespace lumo::platform
