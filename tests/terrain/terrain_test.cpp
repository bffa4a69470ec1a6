// Terrain data: split thresholds, height edits and queries, the surface height under a point,
// height-map loading and its normals, copies, frees and the collision split's edge cases.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/entity.h"
#include "core/mesh_collider.h"
#include "effects/geosphere.h"
#include "physics/collision_info.h"
#include "terrain_fixture.h"

namespace lumo::test {
namespace {

bool Listed(const EntityList& list, const Entity* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}
bool InTerrainList(const Terrain* t) {
    return std::find(Terrain::terrain_list.begin(), Terrain::terrain_list.end(), t) !=
           Terrain::terrain_list.end();
}

// Entry i is (size / 2048) squared, halved i times, and every entry after the deepest is zero. For
// size 16 the first entry is 1/16384, entry 10 is that divided by 1024, and entry 11 is 0.
TEST_F(TerrainTest, SplitThresholdsStopAtTheDepthTheSizeAllows) {
    struct Case {
        int size;
        int deepest; // last non-zero entry
    } cases[] = {{100, 11}, {1000, 20}, {5000, 20}, {16, 10}, {199, 11}, {200, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        float t[21];
        Terrain::SplitThresholds(c.size, t);
        const double top = (c.size / 2048.0) * (c.size / 2048.0);
        for (int i = 0; i <= 20; ++i) {
            const double want = i <= c.deepest ? top / std::pow(2.0, i) : 0.0;
            // The tolerance is relative, so it shrinks to nothing where zero is wanted: those
            // entries have to be exactly 0.
            EXPECT_NEAR(t[i], want, want * 1e-5) << "depth " << i;
        }
    }
    Terrain* made = Terrain::CreateTerrain(100);
    float want[21];
    Terrain::SplitThresholds(100, want);
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(made->level2dzsize[i], want[i]) << i;
}

TEST_F(TerrainTest, CreateAllocatesAZeroedGridOfSizePlusOneSquared) {
    Terrain* t = Terrain::CreateTerrain(4);
    EXPECT_EQ(t->size, 4);
    // A stored height of 1 stands for 30 units, the factor behind the expected values in the
    // TerrainY tests.
    EXPECT_EQ(t->vsize, 30);
    // The grid has one more point than cells along each side, 5 * 5 = 25, and each point has three
    // normal components.
    ASSERT_EQ(t->height.size(), 25u);
    ASSERT_EQ(t->normals.size(), 75u);
    EXPECT_TRUE(std::all_of(t->height.begin(), t->height.end(), [](float h) { return h == 0; }));
    EXPECT_NE(t->c_col_tree, nullptr);
    EXPECT_TRUE(InTerrainList(t));
    // Creation enters the terrain in the terrain list only; copies are entered in both.
    EXPECT_FALSE(Listed(Entity::entity_list, t));
    EXPECT_EQ(t->eyepoint, nullptr);
}

// A height is kept at x * size + z, with a row step of size although a row has size + 1 points. At
// size 4, (1, 4) and (2, 0) are both entry 8, and (3, 0) and (2, 4) are both entry 12, so writing
// one changes the other.
TEST_F(TerrainTest, ModifyTerrainAndTerrainHeightRoundTripInsideTheGrid) {
    Terrain* t = Terrain::CreateTerrain(4);
    struct Case {
        int x, z;
        float h;
        int read_x, read_z; // where the value is read back
    } cases[] = {
        {0, 0, 0.25f, 0, 0},  {4, 4, 0.5f, 4, 4},
        {2, 3, 0.75f, 2, 3},  {1, 4, 0.125f, 2, 0}, // (x, S) and (x + 1, 0) are one entry
        {3, 0, 0.375f, 2, 4},
    };
    for (const Case& c : cases) {
        t->ModifyTerrain(c.x, c.z, c.h);
        EXPECT_EQ(t->TerrainHeight(c.x, c.z), c.h) << c.x << "," << c.z;
        EXPECT_EQ(t->TerrainHeight(c.read_x, c.read_z), c.h) << c.read_x << "," << c.read_z;
    }
}

TEST_F(TerrainTest, HeightEditsAndReadsOutsideTheGridTouchNothing) {
    Terrain* t = Terrain::CreateTerrain(4);
    for (float& h : t->height) h = 0.5f;
    // The check has to look at each coordinate, not at the final index: (0, 5) would give entry 5,
    // which lies in the array but belongs to (1, 1).
    const int outside[][2] = {{-1, 0}, {0, -1}, {5, 0}, {0, 5}, {5, 5}, {-3, 9}, {100000, 100000}};
    for (const auto& p : outside) {
        t->ModifyTerrain(p[0], p[1], 9.0f);
        EXPECT_EQ(t->TerrainHeight(p[0], p[1]), 0.0f) << p[0] << "," << p[1];
    }
    EXPECT_TRUE(std::all_of(t->height.begin(), t->height.end(), [](float h) { return h == 0.5f; }));

    // A terrain of size 0 holds no heights, so even (0, 0) is outside it and each query answers 0.
    Terrain* empty = Terrain::CreateTerrain(0);
    empty->ModifyTerrain(0, 0, 1.0f);
    EXPECT_EQ(empty->TerrainHeight(0, 0), 0.0f);
    EXPECT_EQ(empty->TerrainY(0, 0, 0), 0.0f);
}

// Sizes whose grid cannot be counted give no object and one line on standard error; nothing is
// listed and no exception leaves the command.
TEST_F(TerrainTest, SizesTooLargeForTheirGridGiveNothingAndOneLine) {
    const std::size_t entities = Entity::entity_list.size(), terrains = Terrain::terrain_list.size();
    const struct {
        const char* command;
        int size;
        Terrain* (*create)(int);
    } cases[] = {
        {"CreateTerrain", INT_MAX, [](int s) { return Terrain::CreateTerrain(s); }},
        {"CreateTerrain", 1 << 30, [](int s) { return Terrain::CreateTerrain(s); }},
        {"CreateGeosphere", INT_MAX, [](int s) -> Terrain* { return Geosphere::CreateGeosphere(s); }},
        {"CreateGeosphere", 1 << 30, [](int s) -> Terrain* { return Geosphere::CreateGeosphere(s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + std::string(" ") + std::to_string(c.size));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(c.create(c.size), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(c.command) + ": a size of " +
                                                                std::to_string(c.size) +
                                                                " is too large for its height grid\n");
    }
    EXPECT_EQ(Entity::entity_list.size(), entities);
    EXPECT_EQ(Terrain::terrain_list.size(), terrains);
}

// A point with a NaN or infinite coordinate is outside the terrain: height 0, as any outside point.
TEST_F(TerrainTest, NaNAndInfinitePointsAreOutside) {
    Terrain* t = Terrain::CreateTerrain(4);
    for (float& h : t->height) h = 0.5f;
    const float nan = std::nanf(""), inf = INFINITY;
    const float points[][3] = {{nan, 0, -1}, {1, 0, nan},    {inf, 0, -1},
                               {1, 0, -inf}, {-inf, 0, inf}, {nan, nan, nan}};
    for (const auto& p : points) {
        EXPECT_EQ(t->TerrainY(p[0], p[1], p[2]), 0.0f) << p[0] << "," << p[1] << "," << p[2];
        t->TerrainX(p[0], p[1], p[2]); // no conversion to int: any value, no undefined behaviour
        t->TerrainZ(p[0], p[1], p[2]);
    }
    EXPECT_NEAR(t->TerrainY(1, 0, -1), 15, 1e-4); // an inside point still reads its height
}

// A 16 x 16 map, flat but for grid point (8, 8) at height 1 (30 units). Grid z is the engine's -z.
TEST_F(TerrainTest, TerrainYFollowsTheChosenTriangleOfEachCell) {
    Terrain* t = Terrain::CreateTerrain(16);
    t->ModifyTerrain(8, 8, 1.0f);
    struct Case {
        float x, z; // engine coordinates
        float y;
    } cases[] = {
        {8, -8, 30},           // on the bump
        {7.5f, -8, 15},        // on the edge from (7, 8) to (8, 8)
        {8, -7.5f, 15},        // on the edge from (8, 7) to (8, 8)
        {8.25f, -7.5f, 15},    // cell (8, 7), third corner from row 8
        {7.75f, -7.25f, 7.5f}, // cell (7, 7), triangle through (8, 8)
        {7.25f, -7.5f, 0},     // cell (7, 7), triangle through (7, 8)
        {8.25f, -8.5f, 7.5f},  // cell (8, 8), triangle through (8, 9)
        {8.6f, -8.1f, 12},     // cell (8, 8), triangle through (9, 9)
        {3, -3, 0},            // far from the bump
        {16, -16, 0},          // the far corner
        {-1, -5, 0},           // outside the map on every side
        {17, -5, 0},
        {5, 1, 0},
        {5, -17, 0},
    };
    // For (8.25, -8.5) the bump's share is 1 - 0.25 - 0.5, a quarter of 30 or 7.5. For (8.6, -8.1)
    // the other triangle applies and the share is 1 - 0.6, which gives 12.
    for (const Case& c : cases) EXPECT_NEAR(t->TerrainY(c.x, 0, c.z), c.y, 1e-4) << c.x << "," << c.z;
}

TEST_F(TerrainTest, TerrainYAndTheGridCoordinatesFollowTheTerrainsPlacement) {
    Terrain* t = Terrain::CreateTerrain(16);
    t->ModifyTerrain(8, 8, 1.0f);
    t->PositionEntity(100, 5, 50);
    t->ScaleEntity(2, 1, 2);
    // The world point is taken back through the placement: (116 - 100) / 2 = 8 and (34 - 50) / 2 =
    // -8. The z result keeps the engine's sign, so it is the negative of the grid row.
    EXPECT_NEAR(t->TerrainX(116, 0, 34), 8, 1e-4);
    EXPECT_NEAR(t->TerrainZ(116, 0, 34), -8, 1e-4);
    // The terrain's own y of 5 is not added, so the answer is 30 and not 35.
    EXPECT_NEAR(t->TerrainY(116, 0, 34), 30, 1e-3); // in the terrain's own units
}

TEST_F(TerrainTest, LoadTerrainReadsPixelsOverTheGridAndSetsNormals) {
    // Rows are grid x, columns grid z.
    const std::vector<int> px = {0, 51, 102, 153, 204, 255, 17, 34, 68};
    Terrain* t = Terrain::LoadTerrain(GreyPng("three", 3, 3, px));
    ASSERT_EQ(t->size, 3);
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            EXPECT_FLOAT_EQ(t->TerrainHeight(x, z), px[x * 3 + z] / 255.0f) << x << "," << z;
    // The nine pixels fill entries 0 to 8, while these two points are entries 10 and 11 of the 16
    // in the grid.
    for (int z = 1; z < 3; ++z) EXPECT_EQ(t->TerrainHeight(3, z), 0.0f); // never written
    // The y component is the same at both points checked, 2 * 30 / 3 = 20. The normals are stored
    // without being scaled to length 1.
    const float k = 2.0f * 30.0f / 3.0f;
    const float* n = &t->normals[(1 * 3 + 1) * 3];
    EXPECT_FLOAT_EQ(n[0], (51 - 34) / 255.0f); // h(0, 1) - h(2, 1)
    EXPECT_FLOAT_EQ(n[1], k);
    EXPECT_FLOAT_EQ(n[2], (153 - 255) / 255.0f); // h(1, 0) - h(1, 2)
    // The corner lacks a neighbour on two sides, so its x and z differences are left at 0 instead
    // of reading past the pixels.
    const float* corner = &t->normals[0];
    EXPECT_EQ(corner[0], 0.0f);
    EXPECT_FLOAT_EQ(corner[1], k);
    EXPECT_EQ(corner[2], 0.0f);
}

// The size comes from the image's width. A 4 x 2 image has 8 pixels for a grid that would take 16,
// so loading must stop at the last pixel: (2, 1) would be pixel 9 and stays 0.
TEST_F(TerrainTest, LoadTerrainOfTinyAndShortImagesStaysInsideThePixels) {
    Terrain* one = Terrain::LoadTerrain(GreyPng("one", 1, 1, {255}));
    ASSERT_EQ(one->size, 1);
    EXPECT_FLOAT_EQ(one->TerrainHeight(0, 0), 1.0f);
    EXPECT_EQ(one->TerrainHeight(1, 1), 0.0f);

    // Four wide, two high: the rows past the image stay flat.
    Terrain* wide = Terrain::LoadTerrain(GreyPng("wide", 4, 2, {10, 20, 30, 40, 50, 60, 70, 80}));
    ASSERT_EQ(wide->size, 4);
    EXPECT_FLOAT_EQ(wide->TerrainHeight(0, 3), 40 / 255.0f);
    EXPECT_FLOAT_EQ(wide->TerrainHeight(1, 2), 70 / 255.0f);
    EXPECT_EQ(wide->TerrainHeight(2, 1), 0.0f);
    EXPECT_EQ(wide->TerrainHeight(3, 3), 0.0f);
}

TEST_F(TerrainTest, LoadTerrainOfAMissingFileGivesAFlatTerrainAndOnlyTheResolveLines) {
    Terrain* t = nullptr;
    const std::string out = CapturedStdout([&] { t = Terrain::LoadTerrain("no_such_map.png"); });
    // The whole output is compared, so any further message from the loader would fail the test as
    // well.
    EXPECT_EQ(out, "Error: Can't Find Document File 'no_such_map.png'\n"
                   "Error: Can't Find Document File 'no_such_map.png'\n");
    ASSERT_NE(t, nullptr);
    // A failed load still returns a usable terrain, with a fallback size of 128 and all heights 0.
    EXPECT_EQ(t->size, 128);
    EXPECT_TRUE(std::all_of(t->height.begin(), t->height.end(), [](float h) { return h == 0; }));
    EXPECT_TRUE(InTerrainList(t));
}

TEST_F(TerrainTest, ACopyIsIndependentAndListedInBothLists) {
    Terrain* src = Terrain::CreateTerrain(8);
    src->ModifyTerrain(2, 2, 0.5f);
    src->EntityColor(255, 0, 0);
    Terrain* copy = src->CopyEntity(nullptr);
    EXPECT_EQ(copy->TerrainHeight(2, 2), 0.5f);
    // The source is pure red, so a green of 0 shows that the brush came along with the copy.
    EXPECT_EQ(copy->brush.green, 0.0f);
    // Editing the copy and then reading the source shows that the two hold separate height arrays.
    copy->ModifyTerrain(2, 2, 0.25f);
    EXPECT_EQ(src->TerrainHeight(2, 2), 0.5f);
    EXPECT_TRUE(InTerrainList(copy));
    EXPECT_TRUE(Listed(Entity::entity_list, copy));
    EXPECT_FALSE(Listed(Entity::entity_list, src));
    EXPECT_NE(copy->c_col_tree, nullptr);
    EXPECT_EQ(copy->eyepoint, nullptr);

    Terrain* empty = Terrain::CreateTerrain(0)->CopyEntity(nullptr);
    EXPECT_TRUE(empty->height.empty());
    EXPECT_TRUE(empty->normals.empty());
}

TEST_F(TerrainTest, FreeingLeavesTheTerrainList) {
    Terrain* a = Terrain::CreateTerrain(4);
    Terrain* b = a->CopyEntity(nullptr);
    a->FreeEntity();
    EXPECT_FALSE(InTerrainList(a));
    EXPECT_TRUE(InTerrainList(b));
    b->FreeEntity();
    EXPECT_TRUE(Terrain::terrain_list.empty());
    // Only the copy was ever in the entity list, so an empty list here means that its free removed
    // it from both.
    EXPECT_TRUE(Entity::entity_list.empty());
}

TEST_F(TerrainTest, TreeCheckForAStillColliderBuildsAnEmptyTree) {
    Terrain* t = Terrain::CreateTerrain(16);
    CollisionInfo info;
    // Start and end are the same point, so there is no path to gather triangles for. The tree must
    // still exist, only empty.
    InitCollisionInfo(info, Vector(8, 1, -8), Vector(8, 1, -8), Vector(1, 1, 1));
    t->TreeCheck(&info);
    ASSERT_NE(t->c_col_tree, nullptr);
    EXPECT_TRUE(t->c_col_tree->triangles.empty());

    // The same terrain is queried again, now with a path that crosses the flat ground at y 0, so
    // the tree has to be built anew for each check.
    InitCollisionInfo(info, Vector(8.3f, -1, -8.4f), Vector(8.3f, 1, -8.4f), Vector(1, 1, 1));
    t->TreeCheck(&info);
    EXPECT_FALSE(t->c_col_tree->triangles.empty());
    // One vertex triple per triangle, wound so that the upper face meets a falling sweep.
    EXPECT_EQ(t->c_col_tree->vertices.size(), 3 * t->c_col_tree->triangles.size());
}

} // namespace
} // namespace lumo::test
