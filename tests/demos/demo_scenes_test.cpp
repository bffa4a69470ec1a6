// The demos built into the test program, each run in a child process frame by frame, with a probe
// that looks at what the demo made through the layer: the state its screen does not show.
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "demo_run.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "layer/layer_state.h"
#include "layer/lumo.h"

namespace lumo::platform {
void DemoFlip(int sync) {
    if (const auto& probe = test::FrameProbe()) probe(hooks::FrameCount());
    Flip(sync);
}
} // namespace lumo::platform

namespace lumo::test {
namespace {

Ref<TCamera> TheCamera() {
    for (const Ref<TCamera>& c : Layer().cam_list) return c;
    return nullptr;
}

// The demo's meshes, in the order they were made.
std::vector<Ref<TMesh>> Meshes() {
    std::vector<Ref<TMesh>> meshes;
    for (const Ref<TEntity>& e : Layer().entity_list)
        if (Ref<TMesh> m = RefCast<TMesh>(e)) meshes.push_back(m);
    return meshes;
}

struct Point {
    float x = 0, y = 0, z = 0;
};

Point Position(const Ref<TEntity>& e) { return {EntityX(e, 1), EntityY(e, 1), EntityZ(e, 1)}; }

TEST(TreeforgeScene, TheTreeHoldsBothBrushesAndTheTrunkIsGone) {
    struct Facts {
        int meshes = -1;
        bool crown = false, trunk = false;
    };
    const auto run = RunInChild<Facts>(treeforge_main, "3 key 27", [](int frame, Facts& f) {
        if (frame != 0) return;
        const std::vector<Ref<TMesh>> meshes = Meshes();
        f.meshes = static_cast<int>(meshes.size());
        if (meshes.empty()) return;
        // Through the engine: the surfaces AddMesh made in the tree have no handles.
        Mesh* tree = flat::MeshOf(TEntity::GetInstance(meshes[0]));
        const int surfaces = flat::CountSurfaces(tree);
        for (int i = 1; i <= surfaces; ++i) {
            Brush* brush = flat::GetSurfaceBrush(flat::GetSurface(tree, i));
            Texture* tex = flat::GetBrushTexture(brush, 0);
            const std::string name = tex ? flat::TextureName(tex) : "";
            f.crown |= name.find("Envwall.bmp") != std::string::npos;
            f.trunk |= name.find("sand.bmp") != std::string::npos;
            flat::FreeBrush(brush);
        }
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.facts.meshes, 1) << "the trunk outlived its FreeEntity";
    EXPECT_TRUE(run.facts.crown);
    EXPECT_TRUE(run.facts.trunk);
}

TEST(BouncefieldScene, WalkingIntoAWallStopsOneUnitOffIt) {
    // Left turns the camera 2 degrees a frame: 90 frames face it to the back wall (z = -30 once
    // scaled), 20 behind the start; W then pushes on for 60 frames, a unit each.
    struct Facts {
        float nearest = 1e9f, last_z = 0, last_x = 0;
    };
    const auto run = RunInChild<Facts>(
        bouncefield_main, HoldKey(37, 1, 91) + HoldKey(87, 91, 160) + "160 key 27", [](int, Facts& f) {
            const Point p = Position(TheCamera());
            f.nearest = std::min(f.nearest, p.z + 30);
            f.last_z = p.z, f.last_x = p.x;
        });
    ASSERT_EQ(run.status, 0);
    EXPECT_LT(run.facts.last_z, -28.0f) << "the camera never reached the wall";
    EXPECT_GE(run.facts.nearest, 0.99f);
    EXPECT_NEAR(run.facts.last_x, 0, 0.5f);
}

struct CanvasFacts {
    char title[64] = {};
    int width = 0, height = 0;           // the engine's
    int view_width = 0, view_height = 0; // the camera's viewport
};

void RecordCanvas(CanvasFacts& f) {
    std::strncpy(f.title, SDL_GetWindowTitle(SDL_GL_GetCurrentWindow()), sizeof f.title - 1);
    f.width = *TGlobal::width, f.height = *TGlobal::height;
    const Ref<TCamera> cam = TheCamera();
    f.view_width = *cam->vwidth, f.view_height = *cam->vheight;
}

TEST(PanelviewScene, TheCanvasSizeReachesTheEngineAndTheCamera) {
    struct Facts {
        CanvasFacts start, resized;
    };
    const auto run =
        RunInChild<Facts>(panelview_main, "10 resize 640 400;20 key 27", [](int frame, Facts& f) {
            if (frame == 2) RecordCanvas(f.start);
            if (frame == 15) RecordCanvas(f.resized);
        });
    ASSERT_EQ(run.status, 0);
    EXPECT_STREQ(run.facts.start.title, "Lumo in a GUI window");
    EXPECT_EQ(run.facts.start.width, 512);
    EXPECT_EQ(run.facts.start.height, 512);
    EXPECT_EQ(run.facts.resized.width, 640);
    EXPECT_EQ(run.facts.resized.height, 400);
    EXPECT_EQ(run.facts.resized.view_width, 640);
    EXPECT_EQ(run.facts.resized.view_height, 400);
}

TEST(PanelviewScene, AMinimisedCanvasKeepsTheLastSizes) {
    // From frame 5 the canvas reports 0 x 0 until the resize in frame 10: the engine and the
    // camera keep 512 x 512, so the camera's aspect stays finite, and the scene is still drawn.
    struct Facts {
        CanvasFacts minimised;
    };
    const auto run = RunInChild<Facts>(panelview_main, "5 minimize;10 resize 512 512;20 key 27",
                                       [](int frame, Facts& f) {
                                           if (frame == 8) RecordCanvas(f.minimised);
                                       },
                                       {4, 8});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.facts.minimised.width, 512);
    EXPECT_EQ(run.facts.minimised.height, 512);
    EXPECT_EQ(run.facts.minimised.view_width, 512);
    EXPECT_EQ(run.facts.minimised.view_height, 512);
    const int before = Lit(run.Shot(4), 0, 100, 512, 312);
    EXPECT_GT(before, 1000);
    EXPECT_GT(Lit(run.Shot(8), 0, 100, 512, 312), before / 2);
}

// pickprobe's marker: the small sphere scaled 0.2.
Ref<TMesh> Marker() {
    for (const Ref<TMesh>& m : Meshes())
        if (std::abs(EntityScaleX(m) - 0.2f) < 1e-4f) return m;
    return nullptr;
}

TEST(PickprobeScene, AMissLeavesTheMarkerAndAHitPutsItOnTheBoxFront) {
    // Held from frame 0 on empty sky, then a click on the box (x = 8 to 12, front face z = -1).
    struct Facts {
        Point start, after_miss, after_hit;
    };
    const auto run = RunInChild<Facts>(pickprobe_main,
                                       HoldButton(400, 40, 0, 5) + HoldButton(667, 300, 10, 12) + "20 key 27",
                                       [](int frame, Facts& f) {
                                           if (frame == 0) f.start = Position(Marker());
                                           if (frame == 6) f.after_miss = Position(Marker());
                                           if (frame == 13) f.after_hit = Position(Marker());
                                       });
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.facts.after_miss.x, run.facts.start.x);
    EXPECT_EQ(run.facts.after_miss.y, run.facts.start.y);
    EXPECT_EQ(run.facts.after_miss.z, run.facts.start.z);
    EXPECT_NEAR(run.facts.after_hit.z, -1, 1e-3f);
    EXPECT_GE(run.facts.after_hit.x, 8);
    EXPECT_LE(run.facts.after_hit.x, 12);
    EXPECT_NEAR(run.facts.after_hit.y, 0, 1);
}

TEST(PickprobeScene, AfterPitchingAClickOnAnObjectsProjectionPicksIt) {
    // Down pitches the camera a degree a frame (frames 1 to 12), which moves the objects off the
    // screen's middle row, so a pick that read the mouse's y upside down would miss them. Then
    // clicks at the projections of the sphere's centre and of the box's front face.
    struct Facts {
        Point on_sphere, on_box;
        bool clicked = false;
    };
    const auto run =
        RunInChild<Facts>(pickprobe_main, HoldKey(40, 1, 13) + "200 key 27", [](int frame, Facts& f) {
            if (frame == 20) {
                const Ref<TCamera> cam = TheCamera();
                CameraProject(cam, -10, 0, 0);
                const int sx = static_cast<int>(ProjectedX()), sy = static_cast<int>(ProjectedY());
                CameraProject(cam, 10, 0, -1);
                const int bx = static_cast<int>(ProjectedX()), by = static_cast<int>(ProjectedY());
                f.clicked = std::abs(sy - 300) > 30 && std::abs(by - 300) > 30 &&
                            platform::hooks::SetInputScript(HoldButton(sx, sy, 21, 23) +
                                                            HoldButton(bx, by, 30, 32) + "40 key 27");
            }
            if (frame == 25) f.on_sphere = Position(Marker());
            if (frame == 35) f.on_box = Position(Marker());
        });
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.facts.clicked) << "the pitch did not move the objects off the middle row";
    const Point s = run.facts.on_sphere, b = run.facts.on_box;
    EXPECT_NEAR(std::hypot(s.x + 10, s.y, s.z), 1, 0.05f); // on the pick sphere of radius 1
    EXPECT_NEAR(b.z, -1, 1e-3f);
    EXPECT_NEAR(b.x, 10, 0.2f);
    EXPECT_NEAR(b.y, 0, 0.2f);
}

} // namespace
} // namespace lumo::test
