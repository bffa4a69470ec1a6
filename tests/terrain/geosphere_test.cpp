// Geosphere: split thresholds by map size, the octahedral map's texture coordinates and height
// edits, loading of equirectangular images, the drawn surface's radius, copies, small sizes, and
// picks and sweeps through its per-query tree.
#include <algorithm>
#include <cmath>

#include "core/camera.h"
#include "core/mesh_collider.h"
#include "core/pivot.h"
#include "effects/geosphere.h"
#include "physics/collision_info.h"
#include "physics/pick.h"
#include "terrain_fixture.h"

namespace lumo::test {
namespace {

using GeosphereTest = TerrainTest;
using GeosphereRenderTest = TerrainRenderTest;

// Checks geospheres from the table of split thresholds up to rendering, picking and collision,
// mostly by reading the public fields that creating and loading fill in. The map is a square
// folded round the sphere: the north pole is its centre, the south pole its corners, and the
// middles of its edges lie on the equator. MapValue reads one height of that square. DrawnRadii
// reads the static geo_buffer, so it describes the latest render and has to follow a RenderWorld
// call.
bool InTerrainList(const Terrain* t) {
    return std::find(Terrain::terrain_list.begin(), Terrain::terrain_list.end(), t) !=
           Terrain::terrain_list.end();
}

// The stride is size, not size + 1, so mz = size names the same element as mz = 0 one step further
// in mx. With size 32, (16, 32) is 16 * 32 + 32 = 544, which is also (17, 0).
float MapValue(const Geosphere* g, int mx, int mz) { return g->height[size_t(mx) * size_t(g->size) + mz]; }

TEST_F(GeosphereTest, SplitThresholdsFollowTheMapSizeInWholeLevels) {
    // Threshold per unit of map size, indexed by split depth.
    const double factor[] = {1700000, 800000, 40000, 10000, 5000,  1000,  200,
                             10,      1,      0.1,   0.005, 0.001, 0.0005};
    // The deepest level is the whole part of log2(size), less 3: 256 is 2^8 and gives 5, while
    // 1000 lies between 2^9 and 2^10 and gives 9 - 3 = 6.
    struct Case {
        int size;
        int deepest;
    } cases[] = {{256, 5}, {1 << 13, 10}, {1 << 15, 12}, {8, 0}, {1000, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Left uninitialised on purpose of the check: all 21 entries are compared, so
        // SplitThresholds has to write the zeros past the deepest level as well.
        float t[21];
        Geosphere::SplitThresholds(c.size, t);
        for (int i = 0; i <= 20; ++i) {
            const double want = i <= c.deepest ? c.size * factor[i] : 0.0;
            // The tolerance is relative, so where the wanted value is 0 the result must be exactly
            // 0.
            EXPECT_NEAR(t[i], want, want * 1e-6) << "depth " << i;
        }
    }
    // Size 4 is 2^2, which falls below the first level (2 - 3 = -1), so it gets no thresholds,
    // just like zero and negative sizes.
    for (int size : {0, -4, 4}) {
        float t[21];
        Geosphere::SplitThresholds(size, t);
        EXPECT_TRUE(std::all_of(std::begin(t), std::end(t), [](float v) { return v == 0; })) << size;
    }
}

TEST_F(GeosphereTest, CreateLaysOutTheMapAroundThePoles) {
    Geosphere* g = Geosphere::CreateGeosphere(256);
    // The stored size is half the requested one and hsize is half of that: 256 gives 128 and 64.
    // The height array and the thresholds still follow the full 256.
    EXPECT_EQ(g->size, 128);
    EXPECT_EQ(g->hsize, 64);
    EXPECT_FLOAT_EQ(g->vsize, 0.05f);
    EXPECT_EQ(g->height.size(), 257u * 257u);
    EXPECT_FLOAT_EQ(g->level2dzsize[5], 256 * 1000.0f);
    EXPECT_EQ(g->level2dzsize[6], 0);
    EXPECT_TRUE(InTerrainList(g));
    // A created geosphere is only in the terrain list; a copy, tested further down, is in the
    // entity list as well.
    EXPECT_TRUE(std::find(Entity::entity_list.begin(), Entity::entity_list.end(), g) ==
                Entity::entity_list.end());
    // Each map point takes five floats, with the normal in the first three and the texture's v in
    // the last. That v counts in map units from 0 at the north pole to 128 at the south pole,
    // which puts the equator at 64.
    auto v_at = [&](int mx, int mz) { return g->vertex_data[(size_t(mx) * 128 + mz) * 5 + 4]; };
    EXPECT_NEAR(v_at(64, 64), 0, 1e-3);     // north pole
    EXPECT_NEAR(v_at(128, 128), 128, 1e-3); // south pole
    EXPECT_NEAR(v_at(0, 64), 64, 1e-3);     // equator
    EXPECT_NEAR(v_at(64, 128), 64, 1e-3);
    // The normal at the north pole points up.
    const float* n = &g->vertex_data[(size_t(64) * 128 + 64) * 5];
    EXPECT_NEAR(n[1], 1, 1e-4);
}

TEST_F(GeosphereTest, ModifyGeosphereLandsOnThePolesAndEquatorPoints) {
    Geosphere* g = Geosphere::CreateGeosphere(64); // size 32, hsize 16
    struct Case {
        int x, z;   // pixel of a 64 x 32 equirectangular map
        int mx, mz; // map point it lands on
    } cases[] = {
        {0, 0, 16, 16},                    // top row: the north pole
        {40, 0, 16, 16},  {0, 32, 32, 32}, // bottom row: the south pole
        {0, 16, 32, 16},                   // equator, east
        {16, 16, 16, 32}, {32, 16, 0, 16}, {48, 16, 16, 0},
    };
    // Each case writes its own value. The first two both land on (16, 16), so with a single value
    // the second would pass even if it wrote nothing.
    float value = 0.1f;
    for (const Case& c : cases) {
        g->ModifyGeosphere(c.x, c.z, value);
        EXPECT_FLOAT_EQ(MapValue(g, c.mx, c.mz), value) << c.x << "," << c.z;
        value += 0.1f;
    }
    // Pixels off the map change nothing.
    std::vector<float> before = g->height;
    // Row 32 still counts as the south pole in the cases above, so 33 is the first row off the
    // map, whereas column 64 is already outside.
    for (const auto& p : {std::pair{-1, 0}, {64, 0}, {0, -1}, {0, 33}, {1000, 1000}})
        g->ModifyGeosphere(p.first, p.second, 9);
    EXPECT_EQ(g->height, before);
}

TEST_F(GeosphereTest, SizesBelowFourGiveAGeosphereWithoutAMap) {
    for (int size : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(size);
        Geosphere* g = Geosphere::CreateGeosphere(size);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->size, 0);
        EXPECT_TRUE(g->height.empty());
        g->ModifyGeosphere(0, 0, 1);
        CollisionInfo info;
        // The sweep runs straight through the centre, so an empty tree afterwards is due to the
        // missing map and not to a miss.
        InitCollisionInfo(info, Vector(0, -10, 0), Vector(0, 10, 0), Vector(1, 1, 1));
        g->TreeCheck(&info);
        EXPECT_TRUE(g->c_col_tree->triangles.empty());
        Geosphere* copy = g->CopyEntity(nullptr);
        EXPECT_TRUE(copy->vertex_data.empty());
        copy->FreeEntity();
        g->FreeEntity();
    }
    // The image's width sets the size, and a width of 2 is below the minimum of 4.
    Geosphere* tiny = Geosphere::LoadGeosphere(GreyPng("geo_tiny", 2, 1, {10, 20}));
    EXPECT_EQ(tiny->size, 0);
}

TEST_F(GeosphereTest, LoadingAGreyImageGivesThatGreyEverywhere) {
    // The size comes from the width alone, so 64 x 16 and 32 x 32 images, which are not twice as
    // wide as high, must load too.
    struct Case {
        int w, h;
    } cases[] = {{64, 32}, {64, 16}, {32, 32}, {16, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        Geosphere* g =
            Geosphere::LoadGeosphere(GreyPng("geo_grey", c.w, c.h, std::vector<int>(size_t(c.w) * c.h, 128)));
        ASSERT_EQ(g->size, c.w / 2);
        const int s = c.w / 2;
        // mz stops at s - 1 because (mx, s) is the same element as (mx + 1, 0), which the next
        // round reads.
        for (int mx = 0; mx <= s; ++mx)
            for (int mz = 0; mz < s; ++mz)
                ASSERT_FLOAT_EQ(MapValue(g, mx, mz), 128 / 255.0f) << mx << "," << mz;
        g->FreeEntity();
    }
}

TEST_F(GeosphereTest, LoadingPutsTheTopRowAtTheNorthPoleAndTheBottomRowAtTheSouthPole) {
    // 32 x 16: the top rows dark, the bottom rows bright.
    std::vector<int> px;
    // Rows 0 to 7 are the northern half, so the dark and bright areas meet at the equator.
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 32; ++col) px.push_back(row < 8 ? 0 : 255);
    Geosphere* g = Geosphere::LoadGeosphere(GreyPng("geo_poles", 32, 16, px));
    EXPECT_EQ(MapValue(g, 8, 8), 0.0f);   // north
    EXPECT_EQ(MapValue(g, 16, 15), 1.0f); // next to the south pole corner
    EXPECT_EQ(MapValue(g, 0, 1), 1.0f);
}

TEST_F(GeosphereTest, AMissingImageGivesAFlatMapOfSize256) {
    Geosphere* g = nullptr;
    const std::string out = CapturedStdout([&] { g = Geosphere::LoadGeosphere("no_such_planet.png"); });
    // The same error line is expected twice for one load.
    EXPECT_EQ(out, "Error: Can't Find Document File 'no_such_planet.png'\n"
                   "Error: Can't Find Document File 'no_such_planet.png'\n");
    // The fallback is the map that CreateGeosphere(256) makes, whose stored size is 128.
    EXPECT_EQ(g->size, 128);
    EXPECT_TRUE(std::all_of(g->height.begin(), g->height.end(), [](float h) { return h == 0; }));
}

TEST_F(GeosphereTest, ACopyIsIndependentAndListedInBothLists) {
    Geosphere* src = Geosphere::CreateGeosphere(64);
    src->ModifyGeosphere(0, 0, 0.5f);
    Geosphere* copy = src->CopyEntity(nullptr);
    // Pixel (0, 0) is the north pole, which is map point (16, 16) at this size.
    EXPECT_FLOAT_EQ(MapValue(copy, 16, 16), 0.5f);
    copy->ModifyGeosphere(0, 0, 0.25f);
    EXPECT_FLOAT_EQ(MapValue(src, 16, 16), 0.5f);
    EXPECT_EQ(copy->hsize, 16);
    EXPECT_TRUE(InTerrainList(copy));
    EXPECT_TRUE(std::find(Entity::entity_list.begin(), Entity::entity_list.end(), copy) !=
                Entity::entity_list.end());
    src->FreeEntity();
    EXPECT_FALSE(InTerrainList(src));
}

// The radii of every vertex drawn for a camera 10 units above the north pole of a map of 256.
std::pair<float, float> DrawnRadii(Geosphere* g) {
    // The extremes start reversed so that the first vertex replaces both. An empty buffer returns
    // 1e30 and 0, so callers should know that something was drawn.
    float lo = 1e30f, hi = 0;
    const std::vector<float>& b = Geosphere::geo_buffer;
    // A vertex takes eight floats, with its position in the first three.
    for (size_t i = 0; i + 8 <= b.size(); i += 8) {
        const float r = std::sqrt(b[i] * b[i] + b[i + 1] * b[i + 1] + b[i + 2] * b[i + 2]);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    (void)g;
    return {lo, hi};
}

TEST_F(GeosphereRenderTest, DrawnVerticesLieOnTheSphereWithTheirHeights) {
    Camera* cam = Camera::CreateCamera(nullptr);
    // The radius is 128, so y = 138 is 10 above the pole, and the pitch of -90 turns the camera
    // down towards it.
    cam->PositionEntity(0, 138, 0);
    cam->RotateEntity(-90, 0, 0);
    Geosphere* g = Geosphere::CreateGeosphere(256);
    g->EntityColor(255, 0, 0);
    g->EntityFX(1);
    Global::RenderWorld();
    ASSERT_GT(Terrain::triangleindex, 0);
    auto [lo0, hi0] = DrawnRadii(g);
    EXPECT_NEAR(hi0, 128, 1e-3);
    EXPECT_GT(lo0, 0.5f * 128);
    EXPECT_TRUE(Near(Centre(), kRed));

    // A height of 1 raises the surface by vsize, 0.05 of the radius: 128 * 1.05 = 134.4.
    std::fill(g->height.begin(), g->height.end(), 1.0f);
    Global::RenderWorld();
    auto [lo1, hi1] = DrawnRadii(g);
    EXPECT_NEAR(hi1, 1.05f * 128, 1e-2);
    EXPECT_LE(hi1, 1.05f * 128 + 1e-2);

    // The heights are still 1 here; only the scale applied to them is gone, so the radius returns
    // to 128.
    g->vsize = 0; // what setting the geosphere's height scale to 0 does: a plain sphere
    Global::RenderWorld();
    EXPECT_NEAR(DrawnRadii(g).second, 128, 1e-3);
}

TEST_F(GeosphereRenderTest, LookingAwayEmitsNothing) {
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->PositionEntity(0, 300, 0);
    cam->RotateEntity(90, 0, 0);
    Geosphere::CreateGeosphere(256);
    Global::RenderWorld();
    EXPECT_EQ(Terrain::triangleindex, 0);
}

TEST_F(GeosphereTest, PicksAndSweepsMeetTheSurface) {
    Geosphere* g = Geosphere::CreateGeosphere(256);
    g->EntityPickMode(2);
    // The last line nearly grazes the sphere: x and y of 90 put it sqrt(16200), about 127.3, from
    // the z axis, just inside the radius of 128.
    struct Case {
        Vector from, to;
    } cases[] = {
        {{0.3f, 200, 0.7f}, {0.3f, 0, 0.7f}},  // beside the north pole
        {{1.1f, -200, 0.4f}, {1.1f, 0, 0.4f}}, // beside the south pole
        {{300, 10, 20}, {0, 10, 20}},
        {{-90, 90, -200}, {-90, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
        // LinePick takes a start and an offset rather than two end points.
        const Vector d = c.to - c.from;
        ASSERT_EQ(Pick::LinePick(c.from.x, c.from.y, c.from.z, d.x, d.y, d.z, 0), g);
        const Vector p(Pick::PickedX(), Pick::PickedY(), Pick::PickedZ());
        // Inside the sphere of radius 128, outside the flat faces' shrinkage.
        EXPECT_LE(std::sqrt(p.Dot(p)), 128.01f);
        EXPECT_GT(std::sqrt(p.Dot(p)), 120.0f);
    }
    EXPECT_EQ(Pick::LinePick(200, 200, 0, 0, 100, 0, 0), nullptr); // away from it

    g->EntityType(2);
    // The first two arguments are the moving type and the type it hits, matching the ball's 1 and
    // the geosphere's 2.
    Global::Collisions(1, 2, 2, 1);
    Pivot* ball = Pivot::CreatePivot();
    ball->PositionEntity(5, 160, 3);
    ball->EntityRadius(2);
    ball->EntityType(1);
    // The ball got its type while outside at y = 160. This move to 60 makes the path that
    // UpdateWorld sweeps, and it crosses the surface.
    ball->PositionEntity(5, 60, 3);
    Global::UpdateWorld();
    ASSERT_EQ(ball->CountCollisions(), 1);
    EXPECT_EQ(ball->CollisionEntity(1), g);
    // The ball stops with its centre about one radius above the surface: at x = 5, z = 3 a sphere
    // of 128 + 2 has y = sqrt(16900 - 34), about 129.9.
    EXPECT_GT(ball->EntityY(1), 128.0f);
    EXPECT_LT(ball->EntityY(1), 131.0f);
}

} // namespace
} // namespace lumo::test
