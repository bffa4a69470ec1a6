// The parts of a fluid that need no camera: the marching-cubes tables against their numbering,
// single cells, face-centre estimates, the normals, and the lifetimes of fluids, blobs and field
// arrays.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "effects/field_array.h"
#include "effects/marching_cubes.h"
#include "fluid_fixture.h"

namespace lumo::test {
namespace {

// Corner positions of the unit cell by the fluid's corner numbering, and the cube vertices that
// each edge joins by position: two vertices share an edge when they differ in one coordinate.
TEST(MarchingCubesTables, EdgeTableFollowsFromTheNumbering) {
    const auto corner = [](int m) {
        const int n = MarchingCubes::vertex_corner[m];
        return std::array<int, 3>{n & 1, (n >> 1) & 1, (n >> 2) & 1};
    };
    // Upper face vertices 0..3 at y 1, lower ones 4..7 at y 0; 0..3 and 4..7 go round in one turn.
    for (int m = 0; m < 8; ++m) EXPECT_EQ(corner(m)[1], m < 4 ? 1 : 0) << "vertex " << m;
    for (int e = 0; e < 12; ++e) {
        const auto a = corner(MarchingCubes::edge_vertices[e][0]),
                   b = corner(MarchingCubes::edge_vertices[e][1]);
        EXPECT_EQ(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]), 1) << "edge " << e;
    }
    for (int index = 0; index < 256; ++index) {
        int mask = 0;
        for (int e = 0; e < 12; ++e) {
            const int a = MarchingCubes::edge_vertices[e][0], b = MarchingCubes::edge_vertices[e][1];
            if (((index >> a) & 1) != ((index >> b) & 1)) mask |= 1 << e;
        }
        EXPECT_EQ(MarchingCubes::edge_table[index], mask) << "index " << index;
        // The triangles use exactly the cut edges, in whole triangles ended by -1.
        int used = 0, r = 0;
        for (; r < 16 && MarchingCubes::tri_table[index][r] >= 0; ++r)
            used |= 1 << MarchingCubes::tri_table[index][r];
        EXPECT_EQ(used, mask) << "index " << index;
        EXPECT_EQ(r % 3, 0) << "index " << index;
        EXPECT_LE(r, 15) << "index " << index;
    }
}

class CellTest : public FluidTest {
  protected:
    void SetUp() override {
        FluidTest::SetUp();
        fluid = Fluid::CreateFluid();
    }
    // Corner values from a bit per corner: set means below the threshold (0), else 1.
    void Cell(int below_corners) {
        float c[8];
        for (int n = 0; n < 8; ++n) c[n] = (below_corners >> n) & 1 ? 0.0f : 1.0f;
        fluid->PolygonizeCell(0, 0, 0, 1, 1, 1, c);
    }
    Fluid* fluid = nullptr;
};

struct CellCase {
    const char* name;
    int below; // corner bits (bit 0 +x, bit 1 +y, bit 2 +z)
    int triangles;
};

TEST_F(CellTest, CellsYieldTheirTriangles) {
    const CellCase cases[] = {
        {"none below", 0x00, 0},
        {"all below", 0xFF, 0},
        {"one corner", 0x01, 1},
        {"one face", 0x0F, 2},
        // Below-threshold corners in a checkerboard on the upper and lower faces (indices 85, 170).
        {"face checkerboard", 0x5A, 4},
        {"other face checkerboard", 0xA5, 4},
        {"four lone corners", 0x96, 4},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        fluid = Fluid::CreateFluid();
        Cell(c.below);
        EXPECT_EQ(fluid->surf_list.front()->no_verts, 3 * c.triangles);
        EXPECT_EQ(fluid->surf_list.front()->vert_norm.size(), std::size_t(9 * c.triangles));
    }
}

TEST_F(CellTest, CheckerboardCornersAreTableIndices85And170) {
    // The cube index of a cell counts its vertices, not its corners.
    for (int below : {0x5A, 0xA5}) {
        int index = 0;
        for (int m = 0; m < 8; ++m)
            if ((below >> MarchingCubes::vertex_corner[m]) & 1) index |= 1 << m;
        EXPECT_TRUE(index == 85 || index == 170) << index;
        EXPECT_EQ(MarchingCubes::edge_table[index], 0x0FF);
    }
}

TEST_F(CellTest, OneCornerCutsItsThreeEdgesWithZNegated) {
    // Corner 0 at 0.2, the rest at 1: threshold 0.5 is reached 0.375 of the way along each edge.
    const float c[8] = {0.2f, 1, 1, 1, 1, 1, 1, 1};
    fluid->PolygonizeCell(1, 2, 3, 3, 4, 5, c);
    const std::vector<Point> got = Vertices(*fluid);
    ASSERT_EQ(got.size(), 3u);
    std::set<Point> want = {{1.75f, 2, 3}, {1, 2.75f, 3}, {1, 2, 3.75f}};
    for (const Point& p : got) {
        bool found = false;
        for (const Point& w : want)
            found = found || (std::fabs(p[0] - w[0]) < 1e-5f && std::fabs(p[1] - w[1]) < 1e-5f &&
                              std::fabs(p[2] - w[2]) < 1e-5f);
        EXPECT_TRUE(found) << p[0] << " " << p[1] << " " << p[2];
    }
}

float Slope(float x, float y, float z) { return 0.25f * x + 0.5f * y - z; }

TEST_F(CellTest, SmoothNormalsAreCentralDifferencesAndFlatOnesCrossProducts) {
    fluid->FluidFunction(Slope);
    const float c[8] = {0.2f, 1, 1, 1, 1, 1, 1, 1};
    fluid->PolygonizeCell(0, 0, 0, 1, 1, 1, c);
    const Surface& s = *fluid->surf_list.front();
    ASSERT_EQ(s.vert_norm.size(), 9u);
    for (int v = 0; v < 3; ++v) {
        // Stored as computed: the field gradient times 2, z not negated, not normalised.
        EXPECT_FLOAT_EQ(s.vert_norm[std::size_t(v) * 3], 0.5f);
        EXPECT_FLOAT_EQ(s.vert_norm[std::size_t(v) * 3 + 1], 1.0f);
        EXPECT_FLOAT_EQ(s.vert_norm[std::size_t(v) * 3 + 2], -2.0f);
    }

    Reset();
    fluid = Fluid::CreateFluid();
    fluid->EntityFX(4);
    fluid->PolygonizeCell(0, 0, 0, 1, 1, 1, c);
    const Surface& f = *fluid->surf_list.front();
    const std::vector<Point> p = Vertices(*fluid);
    ASSERT_EQ(p.size(), 3u);
    const Point u = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const Point w = {p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]};
    const Point n = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(f.vert_norm[std::size_t(v * 3 + k)], n[std::size_t(k)], 1e-6f);
}

struct FaceCase {
    const char* name;
    float f[4];
    float want;
};

// Threshold 0.5. Corners exactly at the threshold count as above it.
TEST_F(CellTest, FaceCentreValueOverEveryCodeClass) {
    const FaceCase cases[] = {
        {"0: all above, mean", {0.6f, 0.8f, 1.0f, 1.2f}, 0.9f},
        {"0: all at the threshold", {0.5f, 0.5f, 0.5f, 0.5f}, 0.5f},
        {"15: all below, mean", {0.1f, 0.2f, 0.3f, 0.4f}, 0.25f},
        {"1: lone f0 below", {0.1f, 0.5f, 0.5f, 0.9f}, 0.5f},
        {"14: lone f0 at the threshold", {0.5f, 0.2f, 0.3f, 0.1f}, 0.25f},
        {"13: lone f1 at the threshold", {0.1f, 0.5f, 0.2f, 0.3f}, 0.2f},
        {"11: lone f2 at the threshold", {0.1f, 0.2f, 0.5f, 0.3f}, 0.2f},
        {"7: lone f3 at the threshold", {0.1f, 0.2f, 0.3f, 0.5f}, 0.25f},
        {"9: diagonal, f0 with f2 and f1", {0.2f, 0.7f, 0.9f, 0.1f}, 0.8f},
        {"6: diagonal, f1 with f0 and f3", {0.7f, 0.2f, 0.1f, 0.9f}, 0.8f},
        {"3: f0 f1 below, crossing near them",
         {0.4f, 0.3f, 0.6f, 0.9f},
         0.35f + 0.15f / (0.5f + 0.2f / 0.6f)},
        {"12: f0 f1 at the threshold (t = 0)", {0.5f, 0.5f, 0.2f, 0.1f}, 0.5f},
        {"3: f2 f3 at the threshold (t = 2)", {0.2f, 0.1f, 0.5f, 0.5f}, 0.5f},
        {"10: f0 f2 at the threshold (t = 0)", {0.5f, 0.1f, 0.5f, 0.2f}, 0.5f},
        {"5: f1 f3 at the threshold (t = 2)", {0.2f, 0.5f, 0.1f, 0.5f}, 0.5f},
    };
    for (const FaceCase& c : cases) {
        const float got = fluid->FaceCentreValue(c.f[0], c.f[1], c.f[2], c.f[3]);
        EXPECT_TRUE(std::isfinite(got)) << c.name;
        EXPECT_NEAR(got, c.want, 1e-5f) << c.name;
    }
}

TEST_F(FluidTest, CreateFluidDefaults) {
    Fluid* f = Fluid::CreateFluid();
    EXPECT_EQ(f->class_name, "Fluid");
    EXPECT_EQ(f->GetParent(), nullptr);
    EXPECT_EQ(Global::Root()->child_list.back(), f);
    EXPECT_EQ(f->field_function, &BlobField);
    EXPECT_EQ(f->threshold, 0.5f);
    EXPECT_EQ(f->source_mode, 0);
    EXPECT_EQ(f->no_surfs, 1);
    EXPECT_EQ(f->surf_list.size(), 1u);
    EXPECT_EQ(f->level_offset[19], 31);
    EXPECT_EQ(f->max_x, 1e9f);
}

TEST_F(FluidTest, BlobsJoinLeaveAndOutliveTheirFluid) {
    Fluid* f = Fluid::CreateFluid();
    Blob* a = Blob::CreateBlob(f, 2, nullptr);
    EXPECT_EQ(a->GetParent(), Global::Root());
    EXPECT_FLOAT_EQ(a->cull_radius, std::sqrt(12.0f));
    auto* b = dynamic_cast<Blob*>(a->CopyEntity(nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->fluid, f);
    EXPECT_EQ(b->radius, 2);
    EXPECT_EQ(f->blobs, (std::vector<Blob*>{a, b}));
    a->FreeEntity();
    EXPECT_EQ(f->blobs, (std::vector<Blob*>{b}));
    f->FreeEntity();
    EXPECT_EQ(b->fluid, nullptr);
    b->FreeEntity(); // never reaches the freed fluid
}

TEST_F(FluidTest, ClearWorldFreesTheFluidBeforeItsBlobs) {
    Fluid* f = Fluid::CreateFluid();
    for (int i = 0; i < 3; ++i) Blob::CreateBlob(f, 1, nullptr);
    Global::ClearWorld(1, 0, 0);
    EXPECT_TRUE(Global::Root()->child_list.empty());
}

TEST_F(FluidTest, BlobsWithoutAFluid) {
    Blob* b = Blob::CreateBlob(nullptr, 1, nullptr);
    EXPECT_EQ(b->fluid, nullptr);
    Entity* c = b->CopyEntity(nullptr);
    ASSERT_NE(c, nullptr);
    c->FreeEntity();
    b->FreeEntity();
}

TEST_F(FluidTest, FluidArrayRefusesNullDataAndFieldArraysAreNotCopied) {
    Fluid* f = Fluid::CreateFluid();
    f->FluidArray(nullptr, 2, 2, 2);
    EXPECT_EQ(f->source_mode, 0);
    EXPECT_EQ(f->field_function, &BlobField);
    EXPECT_EQ(f->field_array, nullptr);
    const float grid[8] = {};
    f->FluidArray(grid, 2, 2, 2);
    EXPECT_EQ(f->source_mode, 2);
    EXPECT_EQ(f->field_function, &ArrayField);
    ASSERT_NE(f->field_array, nullptr);
    EXPECT_EQ(f->field_array->data, grid);
    EXPECT_EQ(f->field_array->CopyEntity(nullptr), nullptr);
    f->FluidArray(grid, 2, 2, 2); // a second record; both go with the fluid
}

// The top faces of the grid sample the last points again instead of reading past the grid.
TEST_F(FluidTest, ArrayFieldClampsNeighboursToTheGrid) {
    const float grid[8] = {0, 1, 2, 3, 4, 5, 6, 7}; // 2 x 2 x 2: value = i + 2j + 4k
    FieldArray* a = FieldArray::Create(grid, 2, 2, 2);
    Fluid::active_array = a;
    const struct {
        float u, v, w, want;
    } cases[] = {{0.5f, 0.5f, 0.5f, 3.5f},
                 {1.5f, 0, 0, 1},
                 {1.5f, 1.5f, 1.5f, 7},
                 {0, 1.25f, 1, 6},
                 {2.0f, 0, 0, 0},
                 {0, 0, -1.5f, 0},
                 // Just below a low face is outside, not an extrapolation of the first cell.
                 {-0.5f, 0.5f, 0.5f, 0},
                 {0.5f, -0.5f, 0.5f, 0},
                 {0.5f, 0.5f, -0.5f, 0},
                 {std::nanf(""), 0, 0, 0},
                 {0, INFINITY, 0, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ArrayField(c.u, c.v, c.w), c.want) << c.u << " " << c.v << " " << c.w;
    Fluid::active_array = nullptr;
    a->FreeEntity();
}

} // namespace
} // namespace lumo::test
