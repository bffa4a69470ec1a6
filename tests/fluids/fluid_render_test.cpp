// Fluids polygonised and drawn through a camera render under Xvfb: the sphere of one blob at the
// detail of its distance, field arrays in the fluid's own space, freed blobs, the camera inside the
// field, copies, a very deep tree, and the GL state a fluid leaves for the next draw.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/camera.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/texture.h"
#include "fluid_fixture.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

namespace lumo::test {
namespace {

// The least and greatest coordinate of the vertices along axis k.
std::pair<float, float> Extent(const std::vector<Point>& verts, int k) {
    const auto [lo, hi] = std::minmax_element(verts.begin(), verts.end(),
                                              [k](const Point& a, const Point& b) { return a[k] < b[k]; });
    return {(*lo)[k], (*hi)[k]};
}

class FluidRender : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        EngineGLReady();
        Texture::ClearTextureFilters();
        glEnable(GL_SCISSOR_TEST);
        Reset();
    }

    void TearDown() override {
        GLTest::TearDown();
        Reset();
    }

    static void Reset() {
        Global::ClearWorld(1, 0, 0);
        Global::width = kWidth;
        Global::height = kHeight;
        Global::alpha_enable = Global::blend_mode = Global::fx1 = Global::fx2 = -1;
    }

    static Camera* MakeCamera(Entity* parent = nullptr) {
        Camera* cam = Camera::CreateCamera(parent);
        cam->CameraClsColor(0, 0, 255);
        return cam;
    }
};

float Distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// The edge of the leaf cells around p: a node is a leaf once its half-size is under a thirtieth
// of its Manhattan distance from the eye, so a cell edge is under a fifteenth of it (with room
// for p lying off the cell centre).
float CellSize(const Point& p, const Point& eye) {
    const float d = std::fabs(p[0] - eye[0]) + std::fabs(p[1] - eye[1]) + std::fabs(p[2] - eye[2]);
    return d / 15.0f * 1.25f + 0.01f;
}

// Every vertex lies on the sphere of radius r about centre, within the cell size there.
void ExpectOnSphere(const std::vector<Point>& verts, const Point& centre, float r, const Point& eye) {
    ASSERT_FALSE(verts.empty());
    int off = 0;
    for (const Point& v : verts)
        if (std::fabs(Distance(v, centre) - r) > CellSize(v, eye)) ++off;
    EXPECT_EQ(off, 0) << "of " << verts.size() << " vertices";
}

struct SphereCase {
    const char* name;
    float radius, threshold;
    bool parented_camera; // placed at the origin through a moved parent
};

TEST_F(FluidRender, OneBlobGivesASphereOfRadiusRootOfRadiusOverThreshold) {
    const SphereCase cases[] = {
        {"radius 1, threshold 0.5", 1, 0.5f, false},
        {"radius 2, threshold 0.5", 2, 0.5f, false},
        {"radius 1, threshold 0.25", 1, 0.25f, false},
        {"camera under a moved pivot", 1, 0.5f, true},
    };
    const Point centre = {1, 0.5f, 6};
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.parented_camera) {
            Pivot* rig = Pivot::CreatePivot();
            rig->PositionEntity(5, 0, 0);
            MakeCamera(rig)->PositionEntity(-5, 0, 0);
        } else {
            MakeCamera();
        }
        Fluid* f = Fluid::CreateFluid();
        f->FluidThreshold(c.threshold);
        Blob::CreateBlob(f, c.radius, nullptr)->PositionEntity(centre[0], centre[1], centre[2]);
        Global::RenderWorld();
        const std::vector<Point> verts = Vertices(*f);
        ExpectOnSphere(verts, centre, std::sqrt(c.radius / c.threshold), {0, 0, 0});
        // Stored in GL space: the surface's z is the negated engine z.
        EXPECT_LT(f->surf_list.front()->vert_coords[2], -3.0f);
        EXPECT_EQ(f->surf_list.front()->vert_norm.size(), verts.size() * 3);
    }
}

TEST_F(FluidRender, FluidWithoutBlobsStaysEmpty) {
    MakeCamera();
    Fluid* f = Fluid::CreateFluid();
    Global::RenderWorld();
    EXPECT_EQ(f->surf_list.front()->no_verts, 0);
}

TEST_F(FluidRender, FreedBlobsTermIsGone) {
    MakeCamera();
    Fluid* f = Fluid::CreateFluid();
    const Point left = {-3, 0, 8}, right = {3, 0, 8};
    Blob* a = Blob::CreateBlob(f, 1, nullptr);
    a->PositionEntity(left[0], left[1], left[2]);
    Blob::CreateBlob(f, 1, nullptr)->PositionEntity(right[0], right[1], right[2]);
    Global::RenderWorld();
    const std::vector<Point> both = Vertices(*f);
    EXPECT_TRUE(std::any_of(both.begin(), both.end(), [&](const Point& v) { return Distance(v, left) < 2; }));
    a->FreeEntity();
    Global::RenderWorld();
    const std::vector<Point> one = Vertices(*f);
    EXPECT_TRUE(std::none_of(one.begin(), one.end(), [&](const Point& v) { return Distance(v, left) < 2; }));
    // Alone, the remaining blob's sphere has radius sqrt(2).
    ExpectOnSphere(one, right, std::sqrt(2.0f), {0, 0, 0});
}

// An 8 x 8 x 8 grid, 1 on the points 2 .. 5 of every axis and 0 elsewhere: the surface at 0.5 is a
// box from 1.5 to 5.5 in the fluid's own space.
TEST_F(FluidRender, FieldArrayFollowsItsMovedFluid) {
    std::vector<float> grid(8 * 8 * 8, 0.0f);
    for (int k = 2; k <= 5; ++k)
        for (int j = 2; j <= 5; ++j)
            for (int i = 2; i <= 5; ++i) grid[std::size_t(i + j * 8 + k * 64)] = 1.0f;
    MakeCamera();
    Fluid* f = Fluid::CreateFluid();
    f->FluidArray(grid.data(), 8, 8, 8);
    for (const Point& at : {Point{-3.5f, -3.5f, 4}, Point{-1.5f, -4.5f, 5}}) {
        SCOPED_TRACE(testing::Message() << "fluid at " << at[0] << " " << at[1] << " " << at[2]);
        f->PositionEntity(at[0], at[1], at[2]);
        Global::RenderWorld();
        const std::vector<Point> verts = Vertices(*f);
        ASSERT_FALSE(verts.empty());
        for (int k = 0; k < 3; ++k) {
            const auto [lo, hi] = Extent(verts, k);
            EXPECT_NEAR(lo, at[k] + 1.5f, 0.5f) << "axis " << k;
            EXPECT_NEAR(hi, at[k] + 5.5f, 0.5f) << "axis " << k;
        }
    }
}

// A 4 x 4 x 4 grid of ones: the field is 1 over the grid's cells and 0 outside them, so the surface
// at 0.5 lies on the grid's faces and grows nothing beyond them.
TEST_F(FluidRender, FieldArraySurfaceStaysInsideItsGrid) {
    const std::vector<float> grid(4 * 4 * 4, 1.0f);
    MakeCamera();
    Fluid* f = Fluid::CreateFluid();
    f->FluidArray(grid.data(), 4, 4, 4);
    const Point at{-2, -2, 4};
    f->PositionEntity(at[0], at[1], at[2]);
    Global::RenderWorld();
    const std::vector<Point> verts = Vertices(*f);
    ASSERT_FALSE(verts.empty());
    for (int k = 0; k < 3; ++k) {
        const auto [lo, hi] = Extent(verts, k);
        EXPECT_NEAR(lo, at[k], 0.25f) << "axis " << k;
        EXPECT_NEAR(hi, at[k] + 4, 0.25f) << "axis " << k;
    }
}

// Inside a sphere of radius 10 with the view cutting it: every node on the edge of the view still
// samples true field values, and a second render from the same place gives the same polygons.
TEST_F(FluidRender, CameraInsideTheFieldWithTheViewCuttingIt) {
    const struct { float pitch, yaw; } turns[] = {{0, 0}, {20, 35}, {-45, 160}};
    for (const auto& t : turns) {
        SCOPED_TRACE(testing::Message() << "pitch " << t.pitch << " yaw " << t.yaw);
        Reset();
        Camera* cam = MakeCamera();
        cam->PositionEntity(2, 1, -1);
        cam->RotateEntity(t.pitch, t.yaw, 0);
        Fluid* f = Fluid::CreateFluid();
        Blob::CreateBlob(f, 50, nullptr);
        Global::RenderWorld();
        const std::vector<float> first = f->surf_list.front()->vert_coords;
        ExpectOnSphere(Vertices(*f), {0, 0, 0}, 10, {2, 1, -1});
        Global::RenderWorld();
        EXPECT_EQ(f->surf_list.front()->vert_coords, first);
    }
}

// A far range makes the tree deeper than its caches: at 300 units a node would be a leaf only
// below a half-size of 10, two levels past the deepest cache (half-size 1e7 / 2^19, about 19). The
// deepest level is a leaf, and the sphere of radius 100 shows at that detail.
TEST_F(FluidRender, VeryDeepTreeStopsAtTheDeepestCacheLevel) {
    MakeCamera()->CameraRange(1, 1e7f);
    Fluid* f = Fluid::CreateFluid();
    Blob::CreateBlob(f, 5000, nullptr)->PositionEntity(0, 0, 300);
    Global::RenderWorld();
    const std::vector<Point> verts = Vertices(*f);
    ASSERT_FALSE(verts.empty());
    for (const Point& v : verts) EXPECT_NEAR(Distance(v, {0, 0, 300}), 100, 40);
}

TEST_F(FluidRender, CopyHoldsTheLastPolygons) {
    MakeCamera();
    Fluid* f = Fluid::CreateFluid();
    Blob* b = Blob::CreateBlob(f, 1, nullptr);
    b->PositionEntity(0, 0, 6);
    Global::RenderWorld();
    const std::vector<float> drawn = f->surf_list.front()->vert_coords;
    Entity* copy = f->CopyEntity(nullptr);
    EXPECT_EQ(typeid(*copy), typeid(Mesh));
    b->PositionEntity(2, 0, 6);
    Global::RenderWorld();
    const Surface& s = *static_cast<Mesh*>(copy)->surf_list.front();
    EXPECT_EQ(s.vert_coords, drawn);
    EXPECT_NE(f->surf_list.front()->vert_coords, drawn);
}

// A 4 x 1 texture, red on the left half and green on the right.
Texture* HalfAndHalf() {
    Texture* tex = Texture::CreateTexture(4, 1, 1);
    const unsigned char px[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    tex->BufferToTex(px, 0);
    return tex;
}

// The fluid's generated texture coordinates end with its draw: a textured quad drawn after it
// reads its own. A quad four units away spans 40 pixels a unit; 0.4 units either side of its
// centre its own coordinates show red and green, generated ones the other way round.
TEST_F(FluidRender, TexturedQuadAfterATexturedFluidKeepsItsCoordinates) {
    const struct { int flags; } cases[] = {{1}, {64 | 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fluid texture flags " << c.flags);
        Reset();
        MakeCamera();
        Fluid* f = Fluid::CreateFluid();
        Blob::CreateBlob(f, 1, nullptr)->PositionEntity(-6, 0, 10);
        Texture* plain = Texture::CreateTexture(2, 2, c.flags);
        f->EntityTexture(plain);
        plain->FreeTexture();
        Mesh* quad = Mesh::CreateQuad();
        quad->PositionEntity(0, 0, 4);
        quad->EntityFX(1);
        quad->EntityOrder(-1); // drawn after the fluid
        Texture* tex = HalfAndHalf();
        quad->EntityTexture(tex);
        tex->FreeTexture();
        Global::RenderWorld();
        const RGBA left = ReadPixel(Width() / 2 - 16, Height() / 2),
                   right = ReadPixel(Width() / 2 + 16, Height() / 2);
        EXPECT_TRUE(left.Near({255, 0, 0, 255}, 8, false)) << left;
        EXPECT_TRUE(right.Near({0, 255, 0, 255}, 8, false)) << right;
    }
}

TEST_F(FluidRender, OrderedFluidGivesDepthWritesBack) {
    MakeCamera();
    Fluid* f = Fluid::CreateFluid();
    Blob::CreateBlob(f, 1, nullptr)->PositionEntity(0, 0, 6);
    f->EntityOrder(1);
    Global::RenderWorld();
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
}

} // namespace
} // namespace lumo::test
