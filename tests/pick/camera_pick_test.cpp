// Camera picks against what the engine actually drew: a pixel of the cube picks the cube at a point
// on its surface, a background pixel picks nothing; the view axis, turned cameras and viewports,
// and the first pick before the camera ever captured its viewport.
#include <cmath>
#include <vector>

#include "pick_fixture.h"

namespace lumo::test {
namespace {

constexpr RGBA kRed{255, 0, 0, 255};

Mesh* RedCube(const Vector& p, int mode) {
    Mesh* cube = PickScene::Cube(p, mode);
    cube->EntityColor(255, 0, 0);
    cube->EntityFX(1);
    return cube;
}

// p in the cube's own space: on its surface when the largest coordinate is 1.
float LargestLocalCoordinate(const Entity* cube, const Vector& p) {
    Entity::TFormPoint(p.x, p.y, p.z, nullptr, cube);
    return std::max(
        {std::fabs(Entity::TFormedX()), std::fabs(Entity::TFormedY()), std::fabs(Entity::TFormedZ())});
}

TEST_F(CameraPickTest, DrawnPixelsPickTheCubeOnItsSurfaceAndBackgroundPixelsNothing) {
    for (const int mode : {2, 3}) {
        SCOPED_TRACE(mode == 2 ? "picked by polygons" : "picked by box");
        ResetScene();
        Camera* cam = Camera::CreateCamera(nullptr);
        cam->CameraClsColor(0, 0, 0);
        Mesh* cube = RedCube(Vector(0.7f, -0.4f, 6), mode);
        cube->RotateEntity(25, 40, 10);
        cube->PositionEntity(0.7f, -0.4f, 6);
        Global::RenderWorld();

        // Every 7th pixel of the frame, sorted by what was drawn there.
        std::vector<std::pair<int, int>> red, background;
        const std::vector<RGBA> frame = ReadRect(0, 0, Width(), Height());
        for (int y = 3; y < Height() - 1; y += 7)
            for (int x = 3; x < Width() - 1; x += 7) {
                const RGBA& c = frame[size_t(y) * size_t(Width()) + size_t(x)];
                if (c.Near(kRed, 2, false))
                    red.emplace_back(x, y);
                else if (c.Near(RGBA{0, 0, 0, 255}, 2, false))
                    background.emplace_back(x, y);
            }
        ASSERT_GT(red.size(), 20u);
        ASSERT_GT(background.size(), 20u);

        // Pixels at the rim may be covered by the cube in part: only those inside a 3x3 block of one
        // kind are asked.
        const auto all_around = [&](int x, int y, bool want_red) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (ReadPixel(x + dx, y + dy).Near(kRed, 2, false) != want_red) return false;
            return true;
        };
        int asked = 0;
        for (const auto& [x, y] : red) {
            if (!all_around(x, y, true)) continue;
            SCOPED_TRACE(testing::Message() << "red pixel " << x << ", " << y);
            ++asked;
            ASSERT_EQ(Pick::CameraPick(cam, WindowX(x), WindowY(y)), cube);
            EXPECT_NEAR(LargestLocalCoordinate(cube, PickedPoint()), 1, 1e-3f);
            EXPECT_GT(Pick::PickedTime(), 0);
            EXPECT_LT(Pick::PickedTime(), 1);
        }
        EXPECT_GT(asked, 10);
        for (const auto& [x, y] : background) {
            if (!all_around(x, y, false)) continue;
            SCOPED_TRACE(testing::Message() << "background pixel " << x << ", " << y);
            EXPECT_EQ(Pick::CameraPick(cam, WindowX(x), WindowY(y)), nullptr);
            EXPECT_FLOAT_EQ(Pick::PickedTime(), 1);
        }
    }
}

TEST_F(CameraPickTest, TheViewportCentrePicksAlongTheViewAxis) {
    struct Row {
        const char* what;
        bool render_first;
        float yaw;
        int vx, vy, vw, vh;
    };
    const Row rows[] = {
        {"before any frame", false, 0, 0, 0, 0, 0},
        {"before any frame, own viewport", false, 0, 40, 30, 200, 150},
        {"after a frame", true, 0, 0, 0, 0, 0},
        {"turned, own viewport", true, 60, 40, 30, 200, 150},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ResetScene();
        Camera* cam = Camera::CreateCamera(nullptr);
        ASSERT_EQ(cam->vwidth, Width());
        ASSERT_EQ(cam->vheight, Height());
        if (r.vw > 0) cam->CameraViewport(r.vx, r.vy, r.vw, r.vh);
        cam->TurnEntity(0, r.yaw, 0);
        // A sphere 5 ahead along the camera's z axis.
        Entity::TFormPoint(0, 0, 5, cam, nullptr);
        const Vector ahead(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ());
        Entity* target = Sphere(ahead, 0.5f);
        if (r.render_first) Global::RenderWorld();

        const float cx = float(cam->vx) + float(cam->vwidth) / 2;
        const float cy = float(cam->vy) + float(cam->vheight) / 2;
        // Twice: the first pick asks the next render to capture the viewport, the second follows it.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "first pick" : "after the capture");
            ASSERT_EQ(Pick::CameraPick(cam, cx, cy), target);
            EXPECT_EQ(cam->project_enabled, 1);
            // The near side of the sphere, 4.5 along the axis.
            Entity::TFormPoint(Pick::PickedX(), Pick::PickedY(), Pick::PickedZ(), nullptr, cam);
            ExpectNear(Vector(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()), Vector(0, 0, 4.5f),
                       2e-3f);
            Global::RenderWorld();
        }
    }
}

} // namespace
} // namespace lumo::test
