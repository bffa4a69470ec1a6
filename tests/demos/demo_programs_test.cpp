// The demo programs run as their own processes from examples/ and are checked through their
// screenshots: texts read back from the glyph cells, colours and pixel counts where the scene
// shows the effect. Each script ends with Escape and expects status 0; the frame cap's status
// means a hang.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "demo_run.h"

namespace lumo::test {
namespace {

class EveryDemo : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryDemo, RunsTenSecondsAndEndsOnEscapeOrAClosedWindow) {
    const DemoRun escape = RunDemo(GetParam(), "625 key 27", {}, 700);
    EXPECT_EQ(escape.status, 0) << escape.output;
    const DemoRun closed = RunDemo(GetParam(), "30 close", {}, 100);
    EXPECT_EQ(closed.status, 0) << closed.output;
}

INSTANTIATE_TEST_SUITE_P(Demos, EveryDemo,
                         ::testing::Values("sightcheck", "treeforge", "bouncefield", "panelview", "texmirror",
                                           "pickprobe", "landwalk"));

TEST(Demos, MissingMediaStopOnlyTheDemosThatNeedAModel) {
    // A working directory whose ../media does not exist: a missing model ends the demo with a
    // message; a missing image still gives a texture and the demo goes on.
    const std::filesystem::path dir = TestFilePath("nomedia") + "/examples";
    std::filesystem::create_directories(dir);
    const struct {
        const char* demo;
        int status;
    } cases[] = {{"bouncefield", 1}, {"pickprobe", 1}, {"treeforge", 0}, {"panelview", 0}, {"landwalk", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo);
        const DemoRun run = RunDemo(c.demo, "3 key 27", {}, 50, dir.string());
        EXPECT_EQ(run.status, c.status) << run.output;
        if (c.status == 1) {
            EXPECT_NE(run.output.find("cannot load the model \"../media/"), std::string::npos) << run.output;
        }
    }
}

TEST(Sightcheck, TheBoxMovedAsideLetsTheBallsSeeEachOther) {
    // Right held for 25 frames moves the box 2.5 to the side.
    const DemoRun run = RunDemo("sightcheck", HoldKey(39, 1, 26) + "40 key 27", {0, 30});
    ASSERT_EQ(run.status, 0) << run.output;
    const ScreenText first = run.Text(0), later = run.Text(30);
    EXPECT_EQ(first.ReadLine(0, 0), "Use left/right cursor keys to move block");
    EXPECT_EQ(first.ReadLine(0, 20), "Balls can't see each other");
    EXPECT_EQ(later.ReadLine(0, 20), "Balls can see each other");
}

TEST(Treeforge, CrownAndTrunkShowTheirOwnImages) {
    const DemoRun run = RunDemo("treeforge", "5 key 27", {0});
    ASSERT_EQ(run.status, 0) << run.output;
    const platform::PixmapRef shot = run.Shot(0);
    ASSERT_NE(shot, nullptr);
    // Frame 0, before the tree has turned much: the blue stone crown above the middle, the sand
    // trunk below it.
    const Rgb crown = MeanColour(shot, 310, 180, 20, 20), trunk = MeanColour(shot, 312, 300, 16, 16);
    EXPECT_GT(crown.b, crown.r + 30) << "crown " << crown.r << ", " << crown.g << ", " << crown.b;
    EXPECT_GT(trunk.r, trunk.b + 30) << "trunk " << trunk.r << ", " << trunk.g << ", " << trunk.b;
}

TEST(Bouncefield, TextsAndTheCountOfABulletThatFallsFree) {
    // Shot in frame 5 straight ahead, out of the open side: it never touches the level. Its first
    // update runs in the frame it is shot; 600 updates later (frame 605) it is still counted, and
    // the next one (frame 606) frees it.
    const DemoRun run = RunDemo("bouncefield", "5 key 32;620 key 27", {0, 5, 605, 606});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Text(0).Read(0, 0, 5), "FPS: ");
    EXPECT_EQ(run.Text(0).ReadLine(0, 20), "Press space to shoot a bullet");
    EXPECT_EQ(run.Text(0).ReadLine(0, 40), "No. of bullets: 0");
    EXPECT_EQ(run.Text(5).ReadLine(0, 40), "No. of bullets: 1");
    EXPECT_EQ(run.Text(605).ReadLine(0, 40), "No. of bullets: 1");
    EXPECT_EQ(run.Text(606).ReadLine(0, 40), "No. of bullets: 0");
    EXPECT_EQ(run.Text(605).ReadLine(0, 0),
              "FPS: 63"); // 63 frames of 16 ms on the virtual clock reach a second
}

TEST(Bouncefield, ABulletShotAtTheFloorKeepsBouncing) {
    // Pitched down a quarter turn (2 degrees a frame), then shot along the vertical: it bounces on
    // the floor under the start point and lives on.
    const DemoRun run = RunDemo("bouncefield", HoldKey(40, 1, 46) + "50 key 32;760 key 27", {750});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Text(750).ReadLine(0, 40), "No. of bullets: 1");
}

TEST(Panelview, TextsFollowTheMouseAndTheResizedCanvas) {
    const DemoRun run =
        RunDemo("panelview", HoldButton(100, 150, 5, 30) + "10 resize 640 400;30 key 27", {8, 25});
    ASSERT_EQ(run.status, 0) << run.output;
    const ScreenText before = run.Text(8), after = run.Text(25);
    EXPECT_EQ(before.ReadLine(20, 20), "left_mouse:1");
    EXPECT_EQ(before.ReadLine(20, 40), "mouse_x:100");
    EXPECT_EQ(before.ReadLine(20, 60), "mouse_y:150");
    EXPECT_EQ(before.Read(512 - 120, 0, 14), "Testing Draw2D");
    EXPECT_EQ(after.Width(), 640);
    EXPECT_EQ(after.Height(), 400);
    EXPECT_EQ(after.Read(520, 0, 14), "Testing Draw2D");
}

// Mean x of the lit pixels of the middle band, where the four shapes stand.
double SceneCentreX(const platform::PixmapRef& p) {
    double sum = 0;
    int n = 0;
    for (int y = 100; y < 412; ++y)
        for (int x = 0; x < p->width; ++x)
            if ((platform::ReadPixel(p, x, y) & 0xFFFFFF) > 0x0A0A0A) sum += x, ++n;
    return n ? sum / n : -1;
}

TEST(Panelview, TheArrowsMoveTheCameraTheOtherWayRound) {
    // As the program is written, Left moves the camera right (the scene slides left) and Up moves
    // it back (the scene shrinks): the opposite of the other demos. 3 frames of each.
    const DemoRun run =
        RunDemo("panelview", HoldKey(37, 5, 8) + HoldKey(38, 12, 15) + "20 key 27", {4, 10, 17});
    ASSERT_EQ(run.status, 0) << run.output;
    const platform::PixmapRef start = run.Shot(4), left = run.Shot(10), up = run.Shot(17);
    ASSERT_TRUE(start && left && up);
    EXPECT_LT(SceneCentreX(left), SceneCentreX(start) - 20);
    EXPECT_LT(Lit(up, 0, 100, 512, 312), Lit(left, 0, 100, 512, 312) * 9 / 10);
}

// Width of the box around the coloured pixels above the spheres' ring: the cube's face, which
// shows the ring as the top camera sees it.
int FaceWidth(const platform::PixmapRef& p) {
    int lo = 800, hi = -1;
    for (int y = 100; y < 330; ++y)
        for (int x = 200; x < 600; ++x) {
            const std::uint32_t c = platform::ReadPixel(p, x, y);
            if (((c >> 16) & 0xFF) > 60 || ((c >> 8) & 0xFF) > 60 || (c & 0xFF) > 60)
                lo = std::min(lo, x), hi = std::max(hi, x);
        }
    return hi - lo;
}

TEST(Texmirror, TheCubeShowsTheTopViewAndAZoomsIn) {
    const DemoRun plain = RunDemo("texmirror", "20 key 27", {2, 10});
    const DemoRun near = RunDemo("texmirror", HoldKey(65, 5, 15) + "20 key 27", {16});
    const DemoRun far = RunDemo("texmirror", HoldKey(90, 5, 15) + "20 key 27", {16});
    ASSERT_EQ(plain.status, 0) << plain.output;
    ASSERT_EQ(near.status, 0) << near.output;
    ASSERT_EQ(far.status, 0) << far.output;
    for (int frame : {2, 10}) {
        SCOPED_TRACE(frame);
        const platform::PixmapRef shot = plain.Shot(frame);
        ASSERT_NE(shot, nullptr);
        // The middle of the cube's face: the top view's black with its coloured spheres, not the
        // plain lit white of an untextured cube.
        const int white = Count(shot, 350, 250, 100, 100, [](int r, int g, int b) {
            return std::min({r, g, b}) > 170;
        });
        const int coloured = Count(shot, 350, 250, 100, 100, [](int r, int g, int b) {
            return std::max({r, g, b}) - std::min({r, g, b}) > 60;
        });
        EXPECT_LT(white, 500);
        EXPECT_GT(coloured, 20);
    }
    const int normal = FaceWidth(plain.Shot(10)), larger = FaceWidth(near.Shot(16)),
              smaller = FaceWidth(far.Shot(16));
    EXPECT_GT(larger, normal * 3 / 2);
    EXPECT_LT(smaller, normal * 3 / 4);
}

TEST(Pickprobe, ClicksBeforeAnyRenderOnNothingAndOnTheBox) {
    // The button is held from frame 0; a click on empty sky; Enter (the debugger stop, which does
    // nothing without a debugger); then a click on the box (x = 8 to 12), near (667, 300).
    const DemoRun run = RunDemo(
        "pickprobe", HoldButton(400, 40, 0, 3) + "5 key 13;" + HoldButton(667, 300, 10, 14) + "30 key 27",
        {0, 4, 12});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Text(0).Read(0, 0, 5), "FPS: ");
    EXPECT_EQ(run.Text(0).ReadLine(0, 20), "Not Picked");
    EXPECT_EQ(run.Text(4).ReadLine(0, 20), "Not Picked");
    EXPECT_EQ(run.Text(12).ReadLine(0, 20), "Picked!");
    const Rgb box = MeanColour(run.Shot(12), 690, 290, 10, 10);
    EXPECT_GT(box.r, 2 * box.b);
    EXPECT_GT(box.g, 2 * box.b);
}

TEST(Landwalk, PositionTextWireframeAndWalking) {
    const DemoRun run =
        RunDemo("landwalk", "2 key 87;6 key 87;" + HoldKey(38, 10, 30) + HoldKey(40, 30, 50) + "60 key 27",
                {0, 3, 7, 29, 49});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string prefix = "Use cursor keys to move about the terrain";
    EXPECT_EQ(run.Text(0).ReadLine(0, 0), prefix + "130 -130");

    // Lines leave most of the lower half black; filled, little of it is.
    const int filled = Lit(run.Shot(0), 0, 300, 800, 300), lines = Lit(run.Shot(3), 0, 300, 800, 300);
    EXPECT_LT(lines, filled / 2);
    EXPECT_GT(Lit(run.Shot(7), 0, 300, 800, 300), filled * 9 / 10);

    // 20 frames of Up (10 to 29): 1 unit along the camera's facing, 50 degrees of yaw from +z; 20
    // of Down: back to the start.
    const auto position = [&](int frame, float& x, float& z) {
        const std::string line = run.Text(frame).ReadLine(0, 0);
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        char* end = nullptr;
        x = std::strtof(line.c_str() + prefix.size(), &end);
        z = std::strtof(end, nullptr);
    };
    float x = 0, z = 0;
    position(29, x, z);
    EXPECT_NEAR(x - 130, -std::sin(50 * 3.14159265f / 180), 1e-3f);
    EXPECT_NEAR(z + 130, std::cos(50 * 3.14159265f / 180), 1e-3f);
    position(49, x, z);
    EXPECT_NEAR(x, 130, 1e-3f);
    EXPECT_NEAR(z, -130, 1e-3f);
}

} // namespace
} // namespace lumo::test
