// Sweeps and picks against terrains through their per-query collision trees: what the world
// collision update and the line pick meet, and where.
#include <cmath>

#include "core/collision_pair.h"
#include "core/pivot.h"
#include "physics/pick.h"
#include "pick/pick_fixture.h"
#include "support/expect_vector.h"
#include "terrain_fixture.h"

namespace lumo::test {
namespace {

class TerrainCollisionTest : public TerrainTest {
  protected:
    // A 16-cell terrain stretched to 64 units over x and z from -32 to 32, rising evenly along x
    // from 0 to 30 units: every split of it lies in the one plane y = 15 + 0.46875 x. The aliased
    // column at grid z = 16 (world z = -32) is kept away from.
    static Terrain* Slope() {
        Terrain* t = Terrain::CreateTerrain(16);
        for (int x = 0; x <= 16; ++x)
            for (int z = 0; z < 16; ++z) t->ModifyTerrain(x, z, x / 16.0f);
        t->ScaleEntity(4, 1, 4);
        t->PositionEntity(-32, 0, 32);
        return t;
    }
    static float SlopeY(float x) { return 15.0f + 0.46875f * x; }

    static Pivot* Ball(const Vector& p, float r) {
        Pivot* b = Pivot::CreatePivot();
        b->PositionEntity(p.x, p.y, p.z);
        b->EntityRadius(r);
        b->EntityType(1);
        return b;
    }

    static Vector Position(const Entity* e) { return Vector(e->EntityX(1), e->EntityY(1), e->EntityZ(1)); }
};

TEST_F(TerrainCollisionTest, LinePicksMeetTheSurfaceUnderTheLine) {
    Terrain* t = Slope();
    t->EntityPickMode(2);
    // Vertical picks from 12 units above the surface (where the split stops at the grid's own
    // cells) down to y = -10.
    struct Case {
        float x, z;
        bool hit;
    } cases[] = {
        {0.3f, 0.6f, true},    {-20.6f, 13.3f, true}, {25.1f, -20.3f, true},
        {-31.2f, 30.9f, true}, {31.2f, -19.3f, true}, {40, 0, false}, // beside the terrain
        {0, -40, false},       {0, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.z);
        Pick::picked_x = Pick::picked_y = Pick::picked_z = 1234;
        const float top = SlopeY(c.x) + 12;
        Entity* got = Pick::LinePick(c.x, top, c.z, 0, -10 - top, 0, 0);
        if (!c.hit) {
            EXPECT_EQ(got, nullptr);
            continue;
        }
        EXPECT_EQ(got, t);
        EXPECT_NEAR(Pick::PickedY(), SlopeY(c.x), 1e-3);
        EXPECT_NEAR(Pick::PickedX(), c.x, 1e-3);
        EXPECT_NEAR(Pick::PickedZ(), c.z, 1e-3);
        ExpectNear(PickedNormal(), Vector(-0.46875f, 1, 0) / std::sqrt(1 + 0.46875f * 0.46875f), 1e-4);
    }
}

TEST_F(TerrainCollisionTest, PicksFromBelowOrWithoutMovementFindNothing) {
    Terrain* t = Slope();
    t->EntityPickMode(2);
    EXPECT_EQ(Pick::LinePick(-20, -50, 10, 0, 100, 0, 0), nullptr); // one-sided, from beneath
    EXPECT_EQ(Pick::LinePick(-20, 50, 10, 0, 0, 0, 0), nullptr);    // no movement
    EXPECT_EQ(Pick::LinePick(-40, 15, 10.3f, 80, 0, 0, 0), t);      // along x into the rising ground
    EXPECT_NEAR(Pick::PickedX(), 0, 1e-3);
}

TEST_F(TerrainCollisionTest, AFallingSphereStopsOnTheSurface) {
    Terrain* t = Slope();
    t->EntityType(2);
    Global::Collisions(1, 2, 2, 1);
    struct Case {
        float x, z;
    } cases[] = {{-20.6f, 13.3f}, {1.5f, -1.0f}, {10.2f, 20.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.z);
        Pivot* b = Ball(Vector(c.x, SlopeY(c.x) + 12, c.z), 1);
        b->PositionEntity(c.x, -50, c.z);
        Global::UpdateWorld();
        ASSERT_EQ(b->CountCollisions(), 1);
        EXPECT_EQ(b->CollisionEntity(1), t);
        EXPECT_NEAR(b->CollisionY(1), SlopeY(b->CollisionX(1)), 1e-2);
        // The centre rests one radius from the plane, along its normal.
        const float up = std::sqrt(1 + 0.46875f * 0.46875f);
        EXPECT_NEAR(b->EntityY(1), SlopeY(c.x) + up, 1e-2);
        b->FreeEntity();
    }
}

TEST_F(TerrainCollisionTest, ASphereSlidingOverFlatGroundStaysOnIt) {
    Terrain* t = Terrain::CreateTerrain(64);
    t->PositionEntity(-32, 0, 32);
    t->EntityType(2);
    Global::Collisions(1, 2, 2, 2);
    Pivot* b = Ball(Vector(-10.3f, 1.2f, 3.1f), 1);
    for (int step = 1; step <= 20; ++step) {
        b->TranslateEntity(0.5f, -0.3f, 0.2f);
        Global::UpdateWorld();
        b->ResetEntity();
    }
    EXPECT_NEAR(b->EntityX(1), -0.3f, 0.1f);
    EXPECT_NEAR(b->EntityY(1), 1.0f, 0.01f);
}

} // namespace
} // namespace lumo::test
