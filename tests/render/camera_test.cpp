// Camera settings, projection matrix, render-list order, frustum test and point projection, and
// what the per-frame set-up draws: clear colour, viewport, scissor, clear modes, far plane.
#include <climits>
#include <cmath>
#include <vector>

#include "render_fixture.h"

namespace lumo::test {
namespace {

using CameraTest = RenderTest;

// The m fields carry the index of the element they are compared with in proj_mat, a column-major
// 4x4 matrix: m0 and m5 scale x and y, m10 and m14 map depth.
struct ProjCase {
    int w, h;
    float zoom;
    int mode;
    float near, far;
    float m0, m5, m10, m11, m14, m15;
};

TEST_F(CameraTest, ProjectionMatrixFollowsViewportZoomRangeAndMode) {
    // These are (far + near) / (near - far) and -2 * far * near / (far - near) for the range 1 to
    // 1000. The third case uses 2 to 10, which gives -12 / 8 = -1.5 and -40 / 8 = -5.
    const float p10 = (1000.0f + 1.0f) / (1.0f - 1000.0f), p14 = -2.0f * 1000.0f / 999.0f;
    const ProjCase cases[] = {
        {800, 600, 1, 1, 1, 1000, 1, 4.0f / 3, p10, -1, p14, 0},
        {800, 600, 2, 1, 1, 1000, 2, 8.0f / 3, p10, -1, p14, 0},
        {400, 400, 1, 1, 2, 10, 1, 1, 12.0f / -8, -1, -40.0f / 8, 0},
        // Orthographic: right = near / zoom, top = right / aspect.
        {800, 600, 1, 2, 1, 1000, 1, 4.0f / 3, -2.0f / 999, 0, 1001.0f / -999, 1},
        {800, 600, 1, 2, 2, 1000, 0.5f, 2.0f / 3, -2.0f / 998, 0, 1002.0f / -998, 1},
    };
    for (const ProjCase& c : cases) {
        Camera* cam = Camera::CreateCamera(nullptr);
        cam->CameraViewport(0, 0, c.w, c.h);
        cam->CameraZoom(c.zoom);
        cam->CameraRange(c.near, c.far);
        // The matrix is read straight after the setters, with no render in between, so the setters
        // themselves have to keep it up to date. In the last case near 2 and zoom 1 give right = 2
        // and top = 2 / (4/3) = 1.5, so the scales are 1/2 and 2/3.
        cam->CameraProjMode(c.mode);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " zoom " << c.zoom << " mode " << c.mode);
        EXPECT_NEAR(cam->proj_mat[0], c.m0, 1e-5);
        EXPECT_NEAR(cam->proj_mat[5], c.m5, 1e-5);
        EXPECT_NEAR(cam->proj_mat[10], c.m10, 1e-5);
        // Elements 11 and 15 tell the two projections apart: -1 and 0 make w the distance ahead, 0
        // and 1 keep w at 1 so that size does not depend on distance.
        EXPECT_NEAR(cam->proj_mat[11], c.m11, 1e-6);
        EXPECT_NEAR(cam->proj_mat[14], c.m14, 1e-5);
        EXPECT_NEAR(cam->proj_mat[15], c.m15, 1e-6);
        cam->FreeEntity();
    }
}

TEST_F(CameraTest, ProjectionModeZeroKeepsTheLastMatrix) {
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->CameraProjMode(2);
    std::vector<float> ortho(cam->proj_mat, cam->proj_mat + 16);
    cam->CameraProjMode(0);
    // The zoom would change the matrix in modes 1 and 2; in mode 0 it must leave the orthographic
    // one as it stands.
    cam->CameraZoom(3);
    EXPECT_EQ(std::vector<float>(cam->proj_mat, cam->proj_mat + 16), ortho);
}

TEST_F(CameraTest, CopyTakesTheSettingsAndFreeLeavesNoTrace) {
    Camera* cam = MakeCamera(10, 20, 30);
    cam->CameraViewport(5, 6, 100, 50);
    cam->CameraRange(2, 300);
    cam->CameraZoom(1.5f);
    cam->CameraFogMode(1);
    cam->CameraFogColor(255, 0, 0);
    cam->CameraFogRange(3, 30);
    cam->CameraClsMode(0, 1);
    // This marks the camera as wanting its viewport captured. The copy checked below starts with
    // the mark at 0, so that request is not inherited.
    cam->CameraProject(0, 0, 10);
    ASSERT_EQ(cam->project_enabled, 1);

    auto* copy = static_cast<Camera*>(cam->CopyEntity(nullptr));
    EXPECT_EQ(Camera::cam_list, (std::vector<Camera*>{cam, copy}));
    EXPECT_EQ(copy->class_name, "Camera");
    EXPECT_EQ(copy->vx, 5);
    EXPECT_EQ(copy->vheight, 50);
    EXPECT_FLOAT_EQ(copy->cls_b, 30 / 255.0f);
    EXPECT_FALSE(copy->cls_color);
    EXPECT_TRUE(copy->cls_zbuffer);
    EXPECT_FLOAT_EQ(copy->range_far, 300);
    EXPECT_FLOAT_EQ(copy->fog_r, 1);
    EXPECT_FLOAT_EQ(copy->fog_range_far, 30);
    EXPECT_EQ(copy->fog_mode, 1);
    EXPECT_EQ(copy->project_enabled, 0);
    EXPECT_EQ(std::vector<float>(copy->proj_mat, copy->proj_mat + 16),
              std::vector<float>(cam->proj_mat, cam->proj_mat + 16));

    // The copy is made the current camera so that freeing it has a pointer to reset; left alone,
    // camera_in_use would point at freed memory.
    Global::camera_in_use = copy;
    copy->FreeEntity();
    EXPECT_EQ(Camera::cam_list, (std::vector<Camera*>{cam}));
    EXPECT_EQ(Global::camera_in_use, nullptr);
}

// Builds meshes with the given order and distance key and adds them in sequence.
struct Entry {
    const char* name;
    int order;
    float alpha_order;
};

// Returns the names in drawing order. The order fields are set before RenderListAdd because the
// place in the list is chosen on insertion. The list is shared by all cameras, so it is emptied
// before and after.
std::vector<std::string> ListOrder(const std::vector<Entry>& entries) {
    std::vector<Mesh*> meshes;
    Camera::render_list.clear();
    for (const Entry& e : entries) {
        Mesh* m = Mesh::CreateMesh(nullptr);
        m->name = e.name;
        m->order = e.order;
        m->alpha_order = e.alpha_order;
        Camera::RenderListAdd(m);
    }
    std::vector<std::string> names;
    for (Mesh* m : Camera::render_list) names.push_back(m->name);
    Camera::render_list.clear();
    return names;
}

// Higher orders come first. At equal order an opaque mesh, one with alpha_order 0, goes in front
// of those added earlier, except at negative orders, where the sequence of adding is kept.
// Transparent order-0 meshes follow the opaque ones from far to near, and ties keep the sequence
// of adding.
TEST_F(CameraTest, RenderListKeepsDrawOrder) {
    struct Case {
        std::vector<Entry> added;
        std::vector<std::string> drawn;
    } cases[] = {
        // Opaque, transparent far and near, a positive and a negative order.
        {{{"A", 0, 0}, {"B", 0, 100}, {"C", 0, 10}, {"D", 3, 0}, {"E", -2, 0}}, {"D", "A", "B", "C", "E"}},
        {{{"X", 0, 0}, {"Y", 0, 0}}, {"Y", "X"}},
        {{{"P1", 2, 0}, {"P2", 2, 0}, {"P3", 5, 0}}, {"P3", "P2", "P1"}},
        {{{"N1", -1, 0}, {"N2", -1, 0}, {"N3", -4, 0}}, {"N1", "N2", "N3"}},
        {{{"T1", 0, 5}, {"T2", 0, 5}, {"E", -1, 0}, {"T3", 0, 50}}, {"T3", "T1", "T2", "E"}},
        // A transparent positive order stays ahead of farther transparent order-0 meshes.
        {{{"D", 1, 10}, {"B", 0, 100}}, {"D", "B"}},
    };
    // In the first case D leads with order 3, then comes the opaque A, then B at 100 before C at
    // 10, and E with order -2 is last.
    for (const Case& c : cases) EXPECT_EQ(ListOrder(c.added), c.drawn);
}

struct FrustumCase {
    const char* what;
    float x, y, z;
    float sx, sy, sz;
    bool visible;
};

// The side-2 cube has a bounding radius of about 1.73. At 1002 its sphere begins at 1000.27 and at
// 1001 at 999.27, so a far plane at 1000 drops the first and keeps the second. At x 13, z 10 the
// centre is 3 / sqrt(2) = 2.12 outside the right plane: radius 1.73 does not reach it, but a scale
// of 3 does. A negative scale must count by its size, or a mirrored cube would get too small a
// radius.
TEST_F(CameraTest, FrustumTestCullsByBoundingSphere) {
    // Before any render: the planes come from the camera's placement at creation.
    Camera* cam = Camera::CreateCamera(nullptr);
    const FrustumCase cases[] = {
        {"ahead", 0, 0, 10, 1, 1, 1, true},
        {"behind", 0, 0, -10, 1, 1, 1, false},
        {"past the far plane by more than the radius", 0, 0, 1002, 1, 1, 1, false},
        {"crossing the far plane", 0, 0, 1001, 1, 1, 1, true},
        {"off to the right", 30, 0, 10, 1, 1, 1, false},
        {"scaled across the right plane", 13, 0, 10, 3, 1, 1, true},
        {"mirrored across the right plane", 13, 0, 10, -3, 1, 1, true},
        {"mirrored and small, outside", 13, 0, 10, -1, 1, 1, false},
    };
    for (const FrustumCase& c : cases) {
        Mesh* cube = Mesh::CreateCube(nullptr);
        cube->PositionEntity(c.x, c.y, c.z);
        cube->ScaleEntity(c.sx, c.sy, c.sz);
        // EntityInView returns a distance, not a flag, so visibility is the test for a value above
        // 0.
        EXPECT_EQ(cam->EntityInView(cube) > 0, c.visible) << c.what;
        cube->FreeEntity();
    }
}

// The result is measured from the near plane even when another plane is closer: with 90 degrees
// across, the side planes are 10 / sqrt(2) = 7.07 from this centre, less than the 9 of the near
// plane.
TEST_F(CameraTest, InFrustumResultIsNearDistancePlusRadius) {
    Camera* cam = Camera::CreateCamera(nullptr);
    Mesh* cube = Mesh::CreateCube(nullptr);
    cube->PositionEntity(0, 0, 10);
    // Radius sqrt(3) of the side-2 cube; the near plane lies 1 ahead of the eye.
    EXPECT_NEAR(cam->EntityInView(cube), 9 + std::sqrt(3.0f), 1e-4);
}

TEST_F(CameraTest, ProjectionBeforeAnyCaptureUsesTheCamerasOwnViewport) {
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->CameraViewport(0, 0, 800, 600);
    // No frame has been rendered, so there is no captured viewport to use. A point straight ahead
    // lands in the middle, 800 / 2 and 600 / 2. Depth is far from linear: with a range of 1 to
    // 1000, distance 10 already gives about 0.9.
    cam->CameraProject(0, 0, 10);
    EXPECT_FLOAT_EQ(Camera::ProjectedX(), 400);
    EXPECT_FLOAT_EQ(Camera::ProjectedY(), 300);
    EXPECT_GT(Camera::ProjectedZ(), 0.5f);
    EXPECT_LT(Camera::ProjectedZ(), 1);

    // A point in the eye plane does not project.
    cam->CameraViewport(10, 20, 800, 600);
    cam->CameraProject(1, 1, 0);
    // At distance 0 the perspective divide has no result. The expected values are those of window
    // position 0, 0 made relative to the viewport: 0 - 10 for x and, counted down from the top, 20
    // + 600 - 0 for y.
    EXPECT_FLOAT_EQ(Camera::ProjectedX(), -10);
    EXPECT_FLOAT_EQ(Camera::ProjectedY(), 620);
    EXPECT_FLOAT_EQ(Camera::ProjectedZ(), 0);
}

TEST_F(CameraTest, ViewportsOfNoSizeAreRefusedAndFarOnesProjectWithoutOverflow) {
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->CameraViewport(5, 6, 100, 50);
    const std::vector<float> proj(cam->proj_mat, cam->proj_mat + 16);
    const struct {
        int w, h;
    } refused[] = {{0, 50}, {100, 0}, {-1, 50}, {100, -7}, {INT_MIN, INT_MIN}, {0, 0}};
    for (const auto& r : refused) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        // One bad side refuses the whole call: the position 1, 2 must not be taken over either,
        // and the matrix keeps the aspect of 100 x 50.
        cam->CameraViewport(1, 2, r.w, r.h);
        EXPECT_EQ(cam->vx, 5);
        EXPECT_EQ(cam->vy, 6);
        EXPECT_EQ(cam->vwidth, 100);
        EXPECT_EQ(cam->vheight, 50);
        EXPECT_EQ(std::vector<float>(cam->proj_mat, cam->proj_mat + 16), proj);
    }

    // The look-at point projects to the middle of the viewport, counted from its top.
    const struct {
        int x, y, w, h;
    } far_out[] = {{0, INT_MAX, 2, 2}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {-5, INT_MAX - 1, 8, INT_MAX}};
    // In these cases position plus size exceeds INT_MAX, which is undefined for a signed int, so
    // the sums must be formed in another type.
    for (const auto& f : far_out) {
        SCOPED_TRACE(testing::Message() << f.x << ", " << f.y << ", " << f.w << " x " << f.h);
        cam->CameraViewport(f.x, f.y, f.w, f.h);
        cam->CameraProject(0, 0, 10);
        // Floats hold these sums to about one part in ten million.
        EXPECT_NEAR(Camera::ProjectedX(), f.w / 2.0, 1e-6 * (std::fabs(double(f.x)) + f.w) + 1e-3);
        // The tolerance grows with the numbers being summed: about 2147 pixels for y at INT_MAX,
        // but near 0.001 when position and size are small, as for x in the first case.
        EXPECT_NEAR(Camera::ProjectedY(), f.h / 2.0, 1e-6 * (std::fabs(double(f.y)) + f.h) + 1e-3);
    }
}

TEST_F(CameraTest, DrawsTheClearColourAndAFullBrightCube) {
    MakeCamera(0, 0, 255);
    // The cube reaches 1 to each side and its front face is 4 ahead, where the view is 8 wide, so
    // it fills the middle quarter of the width and leaves the corners to the clear colour.
    FlatCube(0, 0, 5);
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kRed, 0));
    EXPECT_TRUE(Near(ReadPixel(5, 5), kBlue, 0));
    EXPECT_TRUE(Near(ReadPixel(Width() - 5, Height() - 5), kBlue, 0));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CameraTest, FarPlaneCullsAndClips) {
    struct Case {
        float z;
        bool drawn;
    } cases[] = {{10, false}, {5.5f, true}, {4, true}};
    for (const Case& c : cases) {
        // Starts the case without the previous camera and cube, which would otherwise be rendered
        // along with the new ones.
        Global::ClearWorld(1, 0, 0);
        Camera* cam = MakeCamera();
        cam->CameraRange(1, 5);
        // At 5.5 the centre is beyond the far plane at 5, but the front face is at 4.5 and must
        // still be drawn. At 10 the front face is at 9, so nothing is left to draw.
        Mesh* cube = FlatCube(0, 0, c.z);
        Global::RenderWorld();
        EXPECT_EQ(Near(Centre(), kRed), c.drawn) << "cube at " << c.z;
        EXPECT_EQ(cube->old_z, c.z); // recorded whether drawn or not
    }
}

TEST_F(CameraTest, ViewportAndScissorLimitTheDrawing) {
    // Window pixels keep the fixture's black outside the viewport (GL origin bottom left).
    Camera* cam = MakeCamera(0, 0, 255);
    cam->CameraViewport(40, 30, 100, 80);
    FlatCube(0, 0, 5);
    Global::RenderWorld();
    // The viewport's y counts from the window's bottom while ReadPixel counts rows from the top.
    // The inside is therefore columns 40 to 139 and rows top to top + 79; the checks read just
    // inside and just outside these edges.
    const int top = Height() - 30 - 80; // first window row inside, counted from the top
    EXPECT_TRUE(Near(ReadPixel(40, top), kBlue, 0));
    EXPECT_TRUE(Near(ReadPixel(139, top + 79), kBlue, 0));
    EXPECT_TRUE(Near(ReadPixel(39, top), kBlack, 0));
    EXPECT_TRUE(Near(ReadPixel(140, top + 40), kBlack, 0));
    EXPECT_TRUE(Near(ReadPixel(60, top - 1), kBlack, 0));
    EXPECT_TRUE(Near(ReadPixel(60, top + 80), kBlack, 0));
    EXPECT_TRUE(Near(ReadPixel(90, top + 40), kRed, 0)); // the cube sits in the viewport's middle
    // Blue and red together must make exactly 8000 pixels, so a clear that spills over or a cube
    // drawn outside shows up here even where no single pixel was read.
    EXPECT_EQ(CountPixels(kBlue), 100 * 80 - CountPixels(kRed));
}

TEST_F(CameraTest, ClearModesChooseTheBuffersCleared) {
    struct Case {
        int color, zbuffer;
        bool background_cleared, cube_drawn;
    } cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}, {0, 0, false, false}};
    // The depth left behind is 0, nearer than anything the cube can have, so the cube appears only
    // if the depth buffer was cleared. Green is left in the corner only if the colour buffer was
    // not.
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        // Green colour and a depth buffer at the near plane: what a clear must replace.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 1, 0, 1);
        glClearDepth(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The clear value is GL state that lasts, so it goes back to 1; a later depth clear would
        // otherwise fill in 0 again.
        glClearDepth(1);
        glEnable(GL_SCISSOR_TEST);
        Camera* cam = MakeCamera(0, 0, 255);
        cam->CameraClsMode(c.color, c.zbuffer);
        FlatCube(0, 0, 5);
        Global::RenderWorld();
        SCOPED_TRACE(testing::Message() << "mode " << c.color << ", " << c.zbuffer);
        EXPECT_TRUE(Near(ReadPixel(5, 5), c.background_cleared ? kBlue : kGreen, 0));
        EXPECT_EQ(Near(Centre(), kRed, 0), c.cube_drawn);
    }
}

TEST_F(CameraTest, CamerasRenderInDescendingOrderAndHiddenOnesNot) {
    struct Case {
        int wide_order, small_order;
        bool small_hidden;
        RGBA centre;
    } cases[] = {
        {0, 5, false, kBlue}, // the small camera first, then the wide one clears over it
        {5, 0, false, kRed},  // the wide one first, the small one on top
        {5, 0, true, kBlue},
    };
    // The camera drawn last decides the centre, since its clear covers what came before within its
    // viewport. With orders 0 and 5 the small camera goes first and the wide one wipes it out.
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Camera* wide = MakeCamera(0, 0, 255);
        wide->EntityOrder(c.wide_order);
        Camera* small = MakeCamera(255, 0, 0);
        // This viewport has to include the window's centre and stay clear of pixel (5, 5), which
        // must show the wide camera in all three cases.
        small->CameraViewport(100, 80, 120, 80);
        small->EntityOrder(c.small_order);
        if (c.small_hidden) small->HideEntity();
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.centre, 0)) << c.wide_order << " " << c.small_order;
        EXPECT_TRUE(Near(ReadPixel(5, 5), kBlue, 0));
    }
}

// Centre of the pixels near colour, in window pixels from the top left.
bool Centroid(const std::vector<RGBA>& frame, int width, RGBA colour, float& cx, float& cy) {
    double sx = 0, sy = 0;
    int n = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (!frame[i].Near(colour, 8, false)) continue;
        // The frame is stored row by row from the top, so the remainder is the column and the
        // quotient the row. Adding 0.5 takes the pixel's middle: a single match in column 10 gives
        // 10.5, not 10.
        sx += static_cast<double>(i % width) + 0.5;
        sy += static_cast<double>(i / width) + 0.5;
        ++n;
    }
    // With no match there is no mean to take; cx and cy are left as they were, so callers must
    // check the result.
    if (n == 0) return false;
    cx = static_cast<float>(sx / n);
    cy = static_cast<float>(sy / n);
    return true;
}

TEST_F(CameraTest, ProjectedPointLiesWhereTheObjectIsDrawn) {
    struct Case {
        int proj_mode;
        float zoom;
        float x, y, z;
    } cases[] = {{1, 1, 0, 0, 10}, {1, 1, 3, -2, 12}, {1, 2, -1.5f, 1, 9}, {2, 0.1f, 4, 3, 20}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Camera* cam = MakeCamera(0, 0, 0);
        cam->CameraViewport(20, 10, 240, 200);
        cam->CameraProjMode(c.proj_mode);
        cam->CameraZoom(c.zoom);
        // Moving and turning the camera brings its placement into the result; from the origin a
        // projection that ignored it would still agree.
        cam->PositionEntity(1, 1, -2);
        cam->TurnEntity(5, -10, 0);
        Mesh* dot = FlatCube(c.x, c.y, c.z);
        // The mean of the drawn pixels is only close to the projected centre, because nearer parts
        // look larger in perspective. A small cube keeps that difference within the pixel allowed
        // below.
        dot->ScaleEntity(0.2f, 0.2f, 0.2f);

        cam->CameraProject(0, 0, 0); // asks the next set-up to capture the viewport
        Global::RenderWorld();
        // The second call comes after the render, so it uses what that frame captured.
        cam->CameraProject(c.x, c.y, c.z);
        float cx = 0, cy = 0;
        ASSERT_TRUE(Centroid(ReadRect(0, 0, Width(), Height()), Width(), kRed, cx, cy));
        const int top = Height() - (10 + 200); // window row of the viewport's top edge
        SCOPED_TRACE(testing::Message() << "mode " << c.proj_mode << " at " << c.x << ", " << c.y);
        // Projected positions count from the viewport's top left corner, so the viewport's own
        // offset, 20 across and top down, is added to compare them with window pixels.
        EXPECT_NEAR(20 + Camera::ProjectedX(), cx, 1.0f);
        EXPECT_NEAR(top + Camera::ProjectedY(), cy, 1.0f);
    }
}

TEST_F(CameraTest, OrthographicSizeIgnoresDistanceAndZoomScales) {
    // Renders one cube in a fresh world and returns the length of its red run on the middle row.
    // The scale of 0.25 makes it 0.5 wide.
    auto width_at = [this](int mode, float zoom, float z) {
        Global::ClearWorld(1, 0, 0);
        Camera* cam = MakeCamera();
        cam->CameraProjMode(mode);
        cam->CameraZoom(zoom);
        // In orthographic mode the half-width of the view is near / zoom, so the expected widths
        // depend on a near plane at 1. Zoom 1 shows 2 units, of which the cube takes a quarter;
        // zoom 2 shows 1 unit, of which it takes half.
        cam->CameraRange(1, 1000);
        Mesh* cube = FlatCube(0, 0, z);
        cube->ScaleEntity(0.25f, 0.25f, 0.25f);
        Global::RenderWorld();
        return RunOnRow(Height() / 2, kRed);
    };
    // Orthographic: x from -1/zoom to 1/zoom spans the width, at any distance.
    EXPECT_NEAR(width_at(2, 1, 5), Width() / 4, 1);
    EXPECT_NEAR(width_at(2, 1, 50), Width() / 4, 1);
    EXPECT_NEAR(width_at(2, 2, 50), Width() / 2, 1);
    // Perspective: zoom 1 is 90 degrees across; zoom 2 doubles the size.
    const int w1 = width_at(1, 1, 4.25f); // front face 4 ahead: 0.5 of 8 across
    EXPECT_NEAR(w1, Width() / 16.0, 1);
    // w1 is already rounded to whole pixels and doubling it doubles that error, so the tolerance
    // is 2 here.
    EXPECT_NEAR(width_at(1, 2, 4.25f), 2 * w1, 2);
}

} // namespace
} // namespace lumo::test
