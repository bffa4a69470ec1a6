// Line, entity and core picks against spheres, boxes and meshes; the nearest hit, hidden and
// non-pickable candidates, the results a pick leaves or keeps, line of sight, freed entities.
#include <functional>

#include "core/surface.h"
#include "pick_fixture.h"

namespace lumo::test {
namespace {

// Builds small scenes, sends a pick through them and compares the static results that Pick keeps
// between calls. The time is the share of the move covered before the hit, and 1 on a miss. World
// and results are shared, so each table row calls ResetPicking before it builds its candidates.
// Positions are chosen for working out by hand: a sphere of radius 1 at z = 5 is met at z = 4,
// time 0.4 on a move of 10.
TEST_F(PickTest, LinePicksFindTheShapeOfEachPickMode) {
    // The scene is a function because entities made along with the table would be cleared by the
    // reset before the pick. Rows that expect a miss leave time, point and normal unused.
    struct Row {
        const char* what;
        std::function<Entity*()> scene; // builds the candidates; returns the one to be hit, or null
        Vector from, move;
        float radius;
        float time;   // expected when hit
        Vector point; // expected when hit
        Vector normal;
    };
    const Vector ahead(0, 0, 10);
    const Row rows[] = {
        {"sphere",
         [] {
             return Sphere({0, 0, 5}, 1);
         },
         {},
         ahead,
         0,
         0.4f,
         {0, 0, 4},
         {0, 0, -1}},
        {"box",
         [] {
             return Box({0, 0, 5}, 1);
         },
         {},
         ahead,
         0,
         0.4f,
         {0, 0, 4},
         {0, 0, -1}},
        {"mesh halfway",
         [] {
             return Cube({0, 0, 6}, 2);
         },
         {},
         ahead,
         0,
         0.5f,
         {0, 0, 5},
         {0, 0, -1}},
        {"scaled mesh",
         [] {
             // Scaling puts the near face at 6 - 2 = 4; a pick that ignored the scale would answer
             // 0.5.
             return Cube({0, 0, 6}, 2, 2);
         },
         {},
         ahead,
         0,
         0.4f,
         {0, 0, 4},
         {0, 0, -1}},
        // The line passes 0.4 from the sphere's surface.
        {"wide sweep grazes",
         [] {
             // The two radii add up to 1.5, more than the 1.4 between the centre and the line.
             return Sphere({1.4f, 0, 5}, 1);
         },
         {},
         ahead,
         0.5f,
         0,
         {},
         {}},
        {"narrow sweep misses",
         [] {
             // Here the radii add up to 1.3, less than 1.4.
             Sphere({1.4f, 0, 5}, 1);
             return nullptr;
         },
         {},
         ahead,
         0.3f,
         0,
         {},
         {}},
        {"sweep radius reaches a box",
         [] {
             // The sweep touches the face when its centre is at z = 3.5, hence time 0.35, but the
             // picked point is the contact on the face.
             return Box({0, 0, 5}, 1);
         },
         {0, 0, 0},
         ahead,
         0.5f,
         0.35f,
         {0, 0, 4},
         {0, 0, -1}},
        {"short of the sphere",
         [] {
             // The move ends at 3.9, just before the near side at 4.
             Sphere({0, 0, 5}, 1);
             return nullptr;
         },
         {},
         {0, 0, 3.9f},
         0,
         0,
         {},
         {}},
        {"start inside the sphere",
         [] {
             // The line leaves the sphere at z = 1, but an exit is no hit.
             Sphere({0, 0, 0}, 1);
             return nullptr;
         },
         {},
         ahead,
         0,
         0,
         {},
         {}},
        {"start inside a closed mesh",
         [] {
             // The face at z = 1 is met from behind, which does not count.
             Cube({0, 0, 0}, 2);
             return nullptr;
         },
         {},
         ahead,
         0,
         0,
         {},
         {}},
        {"pick mode 0",
         [] {
             Sphere({0, 0, 5}, 1)->EntityPickMode(0);
             return nullptr;
         },
         {},
         ahead,
         0,
         0,
         {},
         {}},
        {"unknown pick mode",
         [] {
             Sphere({0, 0, 5}, 1)->EntityPickMode(4);
             return nullptr;
         },
         {},
         ahead,
         0,
         0,
         {},
         {}},
        {"polygons of an entity without any",
         [] {
             // A pivot has no triangles, and its radius is not used in their place.
             Sphere({0, 0, 5}, 1)->EntityPickMode(2);
             return nullptr;
         },
         {},
         ahead,
         0,
         0,
         {},
         {}},
        {"hidden",
         [] {
             Sphere({0, 0, 5}, 1)->HideEntity();
             return nullptr;
         },
         {},
         ahead,
         0,
         0,
         {},
         {}},
        {"under a hidden parent",
         [] {
             // The sphere itself is not hidden; a hidden parent is enough to rule it out.
             Pivot* group = Pivot::CreatePivot();
             Sphere({0, 0, 5}, 1)->EntityParent(group, 1);
             group->HideEntity();
             return nullptr;
         },
         {},
         ahead,
         0,
         0,
         {},
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ResetPicking();
        Entity* want = r.scene();
        Entity* got = Pick::LinePick(r.from.x, r.from.y, r.from.z, r.move.x, r.move.y, r.move.z, r.radius);
        EXPECT_EQ(got, want);
        EXPECT_EQ(Pick::PickedEntity(), want);
        if (!want) {
            EXPECT_FLOAT_EQ(Pick::PickedTime(), 1);
            continue;
        }
        if (r.time == 0) continue; // only whether it hits
        EXPECT_NEAR(Pick::PickedTime(), r.time, 1e-4f);
        ExpectNear(PickedPoint(), r.point, 1e-4f, "point");
        ExpectNear(PickedNormal(), r.normal, 1e-5f, "normal");
        const Mesh* mesh = dynamic_cast<const Mesh*>(want);
        // Surfaces count from 1. The cast gives null for a pivot, whose hit names no surface.
        EXPECT_EQ(Pick::PickedSurface(), mesh ? mesh->GetSurface(1) : nullptr);
    }
}

// The near sphere is met at z = 3, the others at 7 and 11. Creating it first and then last shows
// that times are compared, not the order of the list.
TEST_F(PickTest, TheNearestCandidateWinsInAnyListOrder) {
    for (const bool near_first : {true, false}) {
        SCOPED_TRACE(near_first ? "near one listed first" : "far one listed first");
        ResetPicking();
        Entity* near = nullptr;
        if (near_first) near = Sphere({0, 0, 4}, 1);
        Sphere({0, 0, 8}, 1);
        Box({0, 0, 12}, 1);
        if (!near_first) near = Sphere({0, 0, 4}, 1);
        EXPECT_EQ(Pick::LinePick(0, 0, 0, 0, 0, 20, 0), near);
        EXPECT_NEAR(Pick::PickedTime(), 3.0f / 20, 1e-5f);
        EXPECT_NEAR(Pick::PickedZ(), 3, 1e-4f);
    }
}

TEST_F(PickTest, PicksNameTheSurfaceAndTriangleHit) {
    // Two surfaces: a quad facing -z at z = 2 on the left (x < 0), one at z = 4 on the right.
    Mesh* mesh = Mesh::CreateMesh();
    for (const float side : {-1.0f, 1.0f}) {
        Surface* s = mesh->CreateSurface();
        const float z = side < 0 ? 2 : 4;
        const float x0 = side < 0 ? -2 : 0, x1 = x0 + 2;
        // Seen from the start of the line the corners run clockwise, which turns the quad toward
        // it; reversed, the line would meet its back and miss. Indices begin at 0 again in each
        // surface.
        s->AddVertex(x0, -1, z);
        s->AddVertex(x0, 1, z);
        s->AddVertex(x1, 1, z);
        s->AddVertex(x1, -1, z);
        s->AddTriangle(0, 1, 2); // above the diagonal from (x0, -1) to (x1, 1)
        s->AddTriangle(0, 2, 3);
    }
    mesh->EntityPickMode(2);
    struct Row {
        float x, y;
        int surface, triangle;
        float z;
    };
    // At x = -1.5 the left diagonal is at y = -0.5, so y = 0.5 lies above it, in triangle 0; at x
    // = -0.5 it is at 0.5, so y = -0.5 lies in triangle 1. Triangles count from 0 within their
    // surface.
    const Row rows[] = {
        {-1.5f, 0.5f, 1, 0, 2}, {-0.5f, -0.5f, 1, 1, 2}, {0.5f, 0.5f, 2, 0, 4}, {1.5f, -0.5f, 2, 1, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "at " << r.x << ", " << r.y);
        ASSERT_EQ(Pick::LinePick(r.x, r.y, 0, 0, 0, 10, 0), mesh);
        EXPECT_EQ(Pick::PickedSurface(), mesh->GetSurface(r.surface));
        EXPECT_EQ(Pick::PickedTriangle(), r.triangle);
        ExpectNear(PickedPoint(), Vector(r.x, r.y, r.z), 1e-4f);
    }
    // A sphere hit afterwards names no surface.
    Entity* ball = Sphere({5, 0, 5}, 1);
    ASSERT_EQ(Pick::LinePick(5, 0, 0, 0, 0, 10, 0), ball);
    EXPECT_EQ(Pick::PickedSurface(), nullptr);
}

// The first hit is off centre, at (0.2, 0.3, 4), so the kept point is not all zeros. After a miss,
// point, normal, surface and triangle still describe an older hit; only entity and time tell that
// there was none.
TEST_F(PickTest, AMissClearsTheEntityAndTimeAndKeepsTheRest) {
    Mesh* cube = Cube({0, 0, 5}, 2);
    ASSERT_EQ(Pick::LinePick(0.2f, 0.3f, 0, 0, 0, 10, 0), cube);
    const Vector point = PickedPoint();
    const Vector normal = PickedNormal();
    Surface* surf = Pick::PickedSurface();
    const int tri = Pick::PickedTriangle();

    EXPECT_EQ(Pick::LinePick(0, 5, 0, 0, 0, 10, 0), nullptr);
    EXPECT_EQ(Pick::PickedEntity(), nullptr);
    EXPECT_FLOAT_EQ(Pick::PickedTime(), 1);
    ExpectNear(PickedPoint(), point, 0, "point");
    ExpectNear(PickedNormal(), normal, 0, "normal");
    EXPECT_EQ(Pick::PickedSurface(), surf);
    EXPECT_EQ(Pick::PickedTriangle(), tri);

    // No candidates at all.
    ResetPicking();
    EXPECT_EQ(Pick::Pick(0, 0, 0, 0, 0, 10, 1), nullptr);
    EXPECT_FLOAT_EQ(Pick::PickedTime(), 1);
}

// The range counts in the picker's own units: 10 at scale 2 reaches 20 in the world, past the
// target's near side at 14, while 10 at scale 1 ends before it.
TEST_F(PickTest, EntityPicksRunAlongTheEntitysOwnZAxis) {
    struct Row {
        const char* what;
        float yaw, scale, range;
        bool hit;
    };
    // Targets stand 15 ahead of the origin along +z, -x and +x; the picker's z axis points at one.
    const Row rows[] = {
        {"range 10 falls short", 0, 1, 10, false},
        {"scaled by 2: 20 world units", 0, 2, 10, true},
        {"range 20", 0, 1, 20, true},
        {"turned", 90, 1, 20, true},
        {"turned the other way", -90, 1, 20, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ResetPicking();
        Entity* targets[] = {Sphere({0, 0, 15}, 1), Sphere({-15, 0, 0}, 1), Sphere({15, 0, 0}, 1)};
        Pivot* picker = Pivot::CreatePivot();
        picker->RotateEntity(0, r.yaw, 0);
        picker->ScaleEntity(r.scale, r.scale, r.scale);
        Entity* want = nullptr;
        if (r.hit) {
            // The target nearest to where the picker's z axis points.
            Entity::TFormVector(0, 0, 1, picker, nullptr);
            const Vector dir(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ());
            // The transformed axis is as long as the scale, so the target ahead gives 15 * scale
            // and the others about 0 or less; one target passes the limit.
            for (Entity* t : targets)
                if (Vector(t->EntityX(1), t->EntityY(1), t->EntityZ(1)).Dot(dir) > 10 * r.scale) want = t;
            ASSERT_NE(want, nullptr);
        }
        // Set after the transform above, which would overwrite it.
        Entity::tformed_x = 123;
        EXPECT_EQ(Pick::EntityPick(picker, r.range), want);
        EXPECT_FLOAT_EQ(Entity::TFormedX(), 123); // the application's last transform is left alone
        if (want) {
            // 14 / (10 * 2) and 14 / (20 * 1) both give 0.7.
            EXPECT_NEAR(Pick::PickedTime(), 14 / (r.range * r.scale), 1e-4f);
        }
    }
}

TEST_F(PickTest, EntityVisibleTellsWhetherTheLineIsClearAndKeepsTheResults) {
    struct Row {
        const char* what;
        bool blocker, dest_pickable, behind;
        int visible;
    };
    // The line ends at the destination, z = 10. The box covers z from 4 to 6 and blocks it; the
    // sphere behind begins at 12. A pickable destination does not block the view of itself.
    const Row rows[] = {
        {"clear", false, false, false, 1},
        {"a box between", true, false, false, 0},
        {"only the destination itself", false, true, false, 1},
        {"something behind the destination", false, false, true, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ResetPicking();
        Entity* src = Pivot::CreatePivot();
        Entity* dest = Pivot::CreatePivot();
        dest->PositionEntity(0, 0, 10);
        if (r.dest_pickable) dest->EntityPickMode(1);
        if (r.blocker) Box({0, 0, 5}, 1);
        if (r.behind) Sphere({0, 0, 13}, 1);
        // A pick elsewhere leaves results to keep.
        Entity* marker = Sphere({20, 0, 5}, 1);
        ASSERT_EQ(Pick::LinePick(20, 0, 0, 0, 0, 10, 0), marker);
        const Vector point = PickedPoint();

        EXPECT_EQ(Pick::EntityVisible(src, dest), r.visible);
        EXPECT_EQ(Pick::PickedEntity(), marker);
        ExpectNear(PickedPoint(), point, 0, "point");
        EXPECT_NEAR(Pick::PickedTime(), 0.4f, 1e-5f);
    }
}

// Freeing the picked entity must clear the entity and surface pointers, which would otherwise
// dangle; the point is plain numbers and stays. Both entities were pickable, so the empty list
// shows that each left it when freed.
TEST_F(PickTest, ResultsForgetAFreedEntity) {
    Mesh* cube = Cube({0, 0, 5}, 2);
    Entity* other = Sphere({10, 0, 5}, 1);
    ASSERT_EQ(Pick::LinePick(0, 0, 0, 0, 0, 10, 0), cube);
    other->FreeEntity(); // not the one picked
    EXPECT_EQ(Pick::PickedEntity(), cube);
    cube->FreeEntity();
    EXPECT_EQ(Pick::PickedEntity(), nullptr);
    EXPECT_EQ(Pick::PickedSurface(), nullptr);
    EXPECT_NEAR(Pick::PickedZ(), 4, 1e-4f);
    EXPECT_TRUE(Pick::ent_list.empty());
}

} // namespace
} // namespace lumo::test
