// The world collision update: spheres, ellipsoids and boxes against meshes, boxes and spheres by
// rule, the records each move leaves, rule order and types, hidden entities, moving destinations
// that push, and records that outlive the entity they name.
#include <cmath>
#include <random>
#include <vector>

#include "core/collision.h"
#include "core/mesh_collider.h"
#include "core/mesh_info.h"
#include "core/surface.h"
#include "core/terrain_kind.h"
#include "physics/collision_info.h"
#include "physics/hit_test.h"
#include "world_fixture.h"

namespace lumo::test {
namespace {

constexpr float clear = 0.001f;

using WorldCollision = WorldCollideTest;

Vector Axis(int a, float s) {
    Vector v;
    v[a] = s;
    return v;
}

// Whether p lies on triangle tri of surf (positions taken as world positions), within tol.
bool TriangleHolds(const Surface* surf, int tri, const Vector& p, float tol) {
    Vector c[3];
    for (int k = 0; k < 3; ++k) {
        const int v = surf->TriangleVertex(tri, k);
        c[k] = Vector(surf->VertexX(v), surf->VertexY(v), surf->VertexZ(v));
    }
    const Vector n = (c[1] - c[0]).Cross(c[2] - c[0]).Normalized();
    if (std::fabs(n.Dot(p - c[0])) > tol) return false;
    for (int k = 0; k < 3; ++k) {
        const Vector edge = c[(k + 1) % 3] - c[k];
        if (edge.Cross(p - c[k]).Dot(n) < -tol) return false;
    }
    return true;
}

TEST_F(WorldCollision, SphereStopsAtEachFaceOfACubeWithOneRecord) {
    Global::Collisions(1, 2, 2, 2);
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const Vector n = Axis(axis, face % 2 ? 1.0f : -1.0f);
        // Off the face's centre, so that the contact lies inside one triangle.
        Vector offset(0.3f, -0.2f, 0.1f);
        offset[axis] = 0;
        SCOPED_TRACE(testing::Message() << "face normal " << n.x << " " << n.y << " " << n.z);

        Mesh* cube = Cube(2, Vector());
        Entity* ball = Ball(1, n * 3 + offset, 0.5f);
        MoveAndUpdate(ball, offset);

        ExpectNear(Position(ball), n * (1.5f + clear) + offset, 1e-4f, "final");
        ExpectNear(Vector(ball->new_x, ball->new_y, ball->new_z), Position(ball), 1e-6f, "new");
        ASSERT_EQ(ball->CountCollisions(), 1);
        EXPECT_EQ(ball->CollisionEntity(1), cube);
        ExpectNear(Vector(ball->CollisionX(1), ball->CollisionY(1), ball->CollisionZ(1)), n + offset, 1e-4f,
                   "contact");
        ExpectNear(Vector(ball->CollisionNX(1), ball->CollisionNY(1), ball->CollisionNZ(1)), n, 1e-5f,
                   "normal");
        EXPECT_NEAR(ball->CollisionTime(1), 0.5f, 1e-4f);
        EXPECT_EQ(ball->CollisionSurface(1), cube->GetSurface(1));
        EXPECT_TRUE(TriangleHolds(cube->GetSurface(1), ball->CollisionTriangle(1), n + offset, 1e-4f))
            << "triangle " << ball->CollisionTriangle(1);
        EXPECT_EQ(ball->EntityCollided(2), cube);
        EXPECT_EQ(cube->EntityCollided(1), ball);
        // The destination itself records nothing.
        EXPECT_EQ(cube->CountCollisions(), 0);

        ball->FreeEntity();
        cube->FreeEntity();
    }
}

TEST_F(WorldCollision, MovesStopOrSlideAgainstFloorsBoxesAndSpheres) {
    struct Row {
        const char* what;
        int method, response;
        Vector from, to, expect;
        float ry = 0;
    };
    // The floor is the plane y = 0, the box pivot's box spans -1..1 about (0, 0, 5), the sphere
    // of radius 2 sits at (0, 0, 5). Movers have radius 1 unless ry says otherwise.
    const float t_floor = (5 - 1 - clear) / 6; // where a drop from y 5 to -1 stops
    const Row rows[] = {
        {"floor stop", 2, 1, {0, 5, 0}, {3, -1, 0}, {3 * t_floor, 1 + clear, 0}},
        {"floor slide", 2, 2, {0, 5, 0}, {3, -1, 0}, {3, 1 + clear, 0}},
        {"floor slide, limited", 2, 3, {0, 5, 0}, {3, -1, 0}, {3, 1 + clear, 0}},
        {"floor, ellipsoid", 2, 2, {0, 5, 0}, {0, -1, 0}, {0, 2 + 2 * clear, 0}, 2},
        {"floor, passing above", 2, 2, {0, 5, 0}, {4, 1.5f, 0}, {4, 1.5f, 0}},
        {"box stop", 3, 1, {0, 0, 0}, {0, 0, 5}, {0, 0, 3 - clear}},
        {"box slide", 3, 2, {0, 0, 0}, {0.5f, 0, 5}, {0.5f, 0, 3 - clear}},
        {"box, passing beside", 3, 2, {2.5f, 0, 0}, {2.5f, 0, 10}, {2.5f, 0, 10}},
        {"sphere stop", 1, 1, {0, 0, 0}, {0, 0, 5}, {0, 0, 2 - clear}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Global::Collisions(1, 2, r.method, r.response);
        Entity* target = nullptr;
        if (r.method == 2) {
            target = Mesh::CreatePlane();
            target->EntityType(2);
        } else if (r.method == 3) {
            target = BoxAt(2, Vector(0, 0, 5), Vector(-1, -1, -1), Vector(1, 1, 1));
        } else {
            target = Ball(2, Vector(0, 0, 5), 2);
        }
        Entity* ball = Ball(1, r.from, 1, r.ry);
        MoveAndUpdate(ball, r.to);
        ExpectNear(Position(ball), r.expect, 2e-4f);
        const bool passes = r.expect.x == r.to.x && r.expect.y == r.to.y && r.expect.z == r.to.z;
        EXPECT_EQ(ball->CountCollisions(), passes ? 0 : 1);
        if (!passes) {
            EXPECT_EQ(ball->CollisionEntity(1), target);
            EXPECT_EQ(ball->CollisionSurface(1),
                      r.method == 2 ? static_cast<Mesh*>(target)->GetSurface(1) : nullptr);
        }
        ball->FreeEntity();
        target->FreeEntity();
        Global::ClearCollisions();
    }
}

TEST_F(WorldCollision, BoxesTurnAndSitWithTheirEntityButKeepTheirSize) {
    struct Row {
        const char* what;
        float yaw, scale;
        Vector at, lo, hi;
        float stop_x; // where a radius-0.5 ball moving down the x axis from 10 stops
    };
    const Row rows[] = {
        {"plain", 0, 1, {}, {-2, -1, -0.5f}, {2, 1, 0.5f}, 2.5f + clear},
        {"turned", 90, 1, {}, {-2, -1, -0.5f}, {2, 1, 0.5f}, 1 + clear},
        {"scaled", 0, 3, {}, {-2, -1, -0.5f}, {2, 1, 0.5f}, 2.5f + clear},
        // The entity stands 5 below the line the ball moves on, its box on that line.
        {"off its origin", 0, 1, {0, -5, 0}, {4, 4, -1}, {6, 6, 1}, 6.5f + clear},
        {"off its origin, turned", 180, 1, {0, -5, 0}, {4, 4, -1}, {6, 6, 1}, -3.5f + clear},
    };
    Global::Collisions(1, 2, 3, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Entity* box = BoxAt(2, r.at, r.lo, r.hi);
        box->RotateEntity(0, r.yaw, 0);
        box->ScaleEntity(r.scale, r.scale, r.scale);
        Entity* ball = Ball(1, Vector(10, 0, 0), 0.5f);
        MoveAndUpdate(ball, Vector(-10, 0, 0));
        ExpectNear(Position(ball), Vector(r.stop_x, 0, 0), 2e-4f);
        ball->FreeEntity();
        box->FreeEntity();
    }
}

TEST_F(WorldCollision, EachRecordHoldsItsOwnHitAlongACrease) {
    // Two walls meet at a vertical crease: the face x = 2 first, then the face z = 3 on the slide.
    Global::Collisions(1, 2, 3, 2);
    Entity* wall_x = BoxAt(2, Vector(), Vector(2, -10, -10), Vector(4, 10, 10));
    Entity* wall_z = BoxAt(2, Vector(), Vector(-10, -10, 3), Vector(10, 10, 5));
    Entity* ball = Ball(1, Vector(), 0.5f);
    MoveAndUpdate(ball, Vector(4, 0, 4));

    ASSERT_EQ(ball->CountCollisions(), 2);
    EXPECT_EQ(ball->CollisionEntity(1), wall_x);
    EXPECT_NEAR(ball->CollisionTime(1), 1.5f / 4, 1e-4f);
    ExpectNear(Vector(ball->CollisionX(1), ball->CollisionY(1), ball->CollisionZ(1)), Vector(2, 0, 1.5f),
               1e-4f, "first contact");
    ExpectNear(Vector(ball->CollisionNX(1), ball->CollisionNY(1), ball->CollisionNZ(1)), Vector(-1, 0, 0),
               1e-5f, "first normal");
    // The second sweep starts 0.001 off the first wall and runs along it.
    const float start = 1.5f - clear;
    EXPECT_EQ(ball->CollisionEntity(2), wall_z);
    EXPECT_NEAR(ball->CollisionTime(2), (2.5f - start) / (4 - start), 1e-4f);
    ExpectNear(Vector(ball->CollisionX(2), ball->CollisionY(2), ball->CollisionZ(2)), Vector(start, 0, 3),
               1e-4f, "second contact");
    ExpectNear(Vector(ball->CollisionNX(2), ball->CollisionNY(2), ball->CollisionNZ(2)), Vector(0, 0, -1),
               1e-5f, "second normal");
    ExpectNear(Position(ball), Vector(start, 0, 2.5f - clear), 2e-4f);
}

TEST_F(WorldCollision, NothingHappensWithoutRulesOrMotion) {
    Global::Collisions(1, 2, 2, 1);
    Mesh* cube = Cube(2, Vector());
    Entity* ball = Ball(1, Vector(0, 0, -5), 0.5f);
    MoveAndUpdate(ball, Vector(0, 0, 0));
    ASSERT_EQ(ball->CountCollisions(), 1);

    // Still at its sweep's start, touching the cube: nothing to record, nowhere to go.
    Rendered(ball);
    Global::UpdateWorld();
    EXPECT_EQ(ball->CountCollisions(), 0);
    ExpectNear(Position(ball), Vector(0, 0, -1.5f - clear), 1e-4f);

    // No rules: a move into the cube goes through and old records stay.
    MoveAndUpdate(ball, Vector(0, 0, -5));
    Rendered(ball);
    MoveAndUpdate(ball, Vector(0, 0, 0));
    ASSERT_EQ(ball->CountCollisions(), 1);
    Global::ClearCollisions();
    Rendered(ball);
    MoveAndUpdate(ball, Vector(0, 0, 0.5f));
    ExpectNear(Position(ball), Vector(0, 0, 0.5f), 1e-6f);
    EXPECT_EQ(ball->CountCollisions(), 1);
    EXPECT_EQ(ball->CollisionEntity(1), cube);
}

TEST_F(WorldCollision, HiddenEntitiesTakeNoPart) {
    struct Row {
        const char* what;
        bool hide_ball, hide_cube, hide_parent_of_cube;
    };
    const Row rows[] = {
        {"hidden source", true, false, false},
        {"hidden destination", false, true, false},
        {"destination under a hidden parent", false, false, true},
    };
    Global::Collisions(1, 2, 2, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Pivot* group = Pivot::CreatePivot();
        Mesh* cube = Cube(2, Vector());
        cube->EntityParent(group, 1);
        Entity* ball = Ball(1, Vector(0, 0, -5), 0.5f);
        MoveAndUpdate(ball, Vector(0, 0, 0));
        ASSERT_EQ(ball->CountCollisions(), 1);

        if (r.hide_ball) ball->HideEntity();
        if (r.hide_cube) cube->HideEntity();
        if (r.hide_parent_of_cube) group->HideEntity();
        ball->PositionEntity(0, 0, -5, 1);
        Rendered(ball);
        MoveAndUpdate(ball, Vector(0, 0, 0));
        ExpectNear(Position(ball), Vector(), 1e-6f);
        EXPECT_EQ(ball->CountCollisions(), 0); // cleared, hidden or not
        ball->FreeEntity();
        group->FreeEntity();
    }
}

TEST_F(WorldCollision, AnEntityIsNeverItsOwnDestination) {
    Global::Collisions(1, 1, 1, 1);
    Entity* lone = Ball(1, Vector(0, 0, -5), 0.5f);
    MoveAndUpdate(lone, Vector());
    EXPECT_EQ(lone->CountCollisions(), 0);
    ExpectNear(Position(lone), Vector(), 1e-6f);

    Entity* other = Ball(1, Vector(0, 0, 3), 1);
    Rendered(lone);
    MoveAndUpdate(lone, Vector(0, 0, 5));
    ASSERT_EQ(lone->CountCollisions(), 1);
    EXPECT_EQ(lone->CollisionEntity(1), other);
    ExpectNear(Position(lone), Vector(0, 0, 1.5f - clear), 1e-4f);
}

TEST_F(WorldCollision, TheLastRuleOfASourceLeavesItsRecords) {
    // The ball stops at the cube under rule (1, 2); rule (1, 3) sweeps again from its start to
    // there and clears the first rule's record.
    for (const bool obstacle : {false, true}) {
        SCOPED_TRACE(obstacle ? "type 3 in the way" : "nothing of type 3 in the way");
        Global::Collisions(1, 2, 2, 1);
        Global::Collisions(1, 3, 1, 1);
        Cube(2, Vector());
        Ball(3, Vector(0, 50, 0), 0.2f); // far off, so that the second rule has a destination
        Entity* post = obstacle ? Ball(3, Vector(0, 0, -3), 0.2f) : nullptr;
        Entity* ball = Ball(1, Vector(0, 0, -5), 0.5f);
        MoveAndUpdate(ball, Vector());
        if (obstacle) {
            ASSERT_EQ(ball->CountCollisions(), 1);
            EXPECT_EQ(ball->CollisionEntity(1), post);
            ExpectNear(Position(ball), Vector(0, 0, -3.7f - clear), 1e-4f);
        } else {
            EXPECT_EQ(ball->CountCollisions(), 0);
            ExpectNear(Position(ball), Vector(0, 0, -1.5f - clear), 1e-4f);
        }
        Reset();
    }
}

TEST_F(WorldCollision, RulesNamingTypesOutsideTheRangeFindNothing) {
    const int types[][2] = {{1, 100}, {1, 150}, {1, -2}, {100, 2}, {-1, 2}, {1000000, 2}};
    for (const auto& t : types) {
        SCOPED_TRACE(testing::Message() << "rule " << t[0] << ", " << t[1]);
        Global::Collisions(t[0], t[1], 2, 1);
        Cube(2, Vector());
        Entity* ball = Ball(1, Vector(0, 0, -5), 0.5f);
        MoveAndUpdate(ball, Vector());
        ExpectNear(Position(ball), Vector(), 1e-6f);
        EXPECT_EQ(ball->CountCollisions(), 0);
        Reset();
    }
}

TEST_F(WorldCollision, AMovingDestinationPushesARestingSource) {
    struct Row {
        const char* what;
        float scale;
        Vector cube_to;
        Vector expect; // where the ball of radius 0.5 ends
        Vector normal;
    };
    // The cube rests at the origin, the ball 0.5 clear of its +x face; then the cube moves.
    const Row rows[] = {
        // In the cube's local space the clearance is 0.001 of its own units.
        {"unit cube", 1, {1, 0, 0}, {2.5f + clear, 0, 0}, {1, 0, 0}},
        {"cube scaled by 2", 2, {1, 0, 0}, {3.5f + 2 * clear, 0, 0}, {2, 0, 0}},
        {"moving away", 1, {-1, 0, 0}, {2, 0, 0}, {}},
        {"passing by", 1, {0, 0, 5}, {2, 0, 0}, {}},
    };
    Global::Collisions(1, 2, 2, 2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Mesh* cube = Cube(-2, Vector(), r.scale);
        ASSERT_EQ(cube->dynamic, 1);
        ASSERT_EQ(cube->GetEntityType(), 2);
        Entity* ball = Ball(1, Vector(r.scale + 1, 0, 0), 0.5f);
        MoveAndUpdate(cube, r.cube_to);

        ExpectNear(Position(ball), r.expect, 2e-4f);
        const bool pushed = r.normal.x != 0;
        ASSERT_EQ(ball->CountCollisions(), pushed ? 1 : 0);
        if (!pushed) {
            cube->FreeEntity();
            ball->FreeEntity();
            continue;
        }
        EXPECT_EQ(ball->CollisionEntity(1), cube);
        EXPECT_EQ(ball->CollisionSurface(1), cube->GetSurface(1));
        // The contact lies on the face where it is now; the normal keeps the cube's scale.
        ExpectNear(Vector(ball->CollisionX(1), ball->CollisionY(1), ball->CollisionZ(1)),
                   Vector(r.cube_to.x + r.scale, 0, 0), 2e-4f, "contact");
        ExpectNear(Vector(ball->CollisionNX(1), ball->CollisionNY(1), ball->CollisionNZ(1)), r.normal, 1e-5f,
                   "normal");
        ExpectNear(Vector(ball->new_x, ball->new_y, ball->new_z), Position(ball), 1e-6f, "new");
        cube->FreeEntity();
        ball->FreeEntity();
    }
}

TEST_F(WorldCollision, AMovingDestinationIsMetWhereItWasAtTheLastRender) {
    Global::Collisions(1, 2, 2, 1);
    Mesh* cube = Cube(-2, Vector());
    cube->PositionEntity(0, 0, 100); // not rendered since
    Entity* ball = Ball(1, Vector(0, 0, -5), 0.5f);
    MoveAndUpdate(ball, Vector());
    ExpectNear(Position(ball), Vector(0, 0, -1.5f - clear), 1e-4f);
    ASSERT_EQ(ball->CountCollisions(), 1);
    EXPECT_EQ(ball->CollisionEntity(1), cube);
}

TEST_F(WorldCollision, ADestinationScaledToNothingPushesNothing) {
    struct Row {
        const char* what;
        Vector now_scale, before_scale;
    };
    const Row rows[] = {
        {"scaled to nothing now", {0, 0, 0}, {1, 1, 1}},
        {"flat along x", {0, 1, 1}, {1, 1, 1}},
        {"flat along y", {1, 0, 1}, {1, 1, 1}},
        {"flat along z", {1, 1, 0}, {1, 1, 1}},
        {"scaled to nothing at the last render", {1, 1, 1}, {0, 0, 0}},
    };
    Global::Collisions(1, 2, 2, 2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Mesh* cube = Cube(-2, Vector());
        cube->ScaleEntity(r.before_scale.x, r.before_scale.y, r.before_scale.z);
        Rendered(cube);
        cube->ScaleEntity(r.now_scale.x, r.now_scale.y, r.now_scale.z);
        // 0.1 clear of the +x face at the last render; a cube of full size now would push it.
        Entity* ball = Ball(1, Vector(1.6f, 0.3f, 0.2f), 0.5f);
        cube->PositionEntity(0.1f, 0, 0);
        Global::UpdateWorld();
        const Vector p = Position(ball);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        ExpectNear(p, Vector(1.6f, 0.3f, 0.2f), 1e-6f);
        EXPECT_EQ(ball->CountCollisions(), 0);
        cube->FreeEntity();
        ball->FreeEntity();
    }
}

TEST_F(WorldCollision, RecordsForgetAFreedEntity) {
    Global::Collisions(1, 2, 2, 1);
    Mesh* cube = Cube(2, Vector());
    Entity* ball = Ball(1, Vector(0, 0, -5), 0.5f);
    MoveAndUpdate(ball, Vector());
    ASSERT_EQ(ball->CollisionEntity(1), cube);
    // The ball leaves its type list: its records stay and must still forget the cube.
    ball->EntityType(0);

    cube->FreeEntity();
    ASSERT_EQ(ball->CountCollisions(), 1);
    EXPECT_EQ(ball->CollisionEntity(1), nullptr);
    EXPECT_EQ(ball->CollisionSurface(1), nullptr);
    EXPECT_EQ(ball->EntityCollided(2), nullptr);
    EXPECT_NEAR(ball->CollisionZ(1), -1, 1e-4f);
}

// Many movers pressed into the corner of one floor and one wall each name both; resetting some,
// freeing some of the movers and then the two obstacles, in either order, must leave no record
// naming a freed obstacle and no bookkeeping pointing at a freed entity (the sanitizer build
// reads it all).
TEST_F(WorldCollision, ManyMoversForgetTheirRecordsOnResetAndOnFree) {
    struct Case {
        const char* name;
        bool floor_first;
    };
    for (const Case c : {Case{"floor freed first", true}, Case{"wall freed first", false}}) {
        SCOPED_TRACE(c.name);
        Global::ClearWorld(1, 0, 0);
        Global::Collisions(1, 2, 2, 2);
        Mesh* floor = Cube(2, Vector(0, -1, 0));
        floor->ScaleEntity(20, 1, 20);
        Mesh* wall = Cube(2, Vector(3, 0, 0));
        wall->ScaleEntity(1, 5, 20);
        constexpr int movers = 40;
        std::vector<Entity*> balls;
        for (int i = 0; i < movers; ++i) balls.push_back(Ball(1, Vector(0, 1, float(i) * 0.4f - 8), 0.5f));
        const auto press = [&] {
            for (Entity* b : balls) {
                if (!b) continue;
                Rendered(b);
                b->TranslateEntity(2, -1, 0);
            }
            Global::UpdateWorld();
        };
        const auto names = [](const Entity* b, const Entity* e) {
            for (int n = 1; n <= b->CountCollisions(); ++n)
                if (b->CollisionEntity(n) == e) return true;
            return false;
        };
        press();
        for (const Entity* b : balls) {
            ASSERT_TRUE(names(b, floor));
            ASSERT_TRUE(names(b, wall));
        }

        for (int i = 0; i < movers; i += 3) {
            balls[size_t(i)]->ResetEntity();
            EXPECT_EQ(balls[size_t(i)]->CountCollisions(), 0);
        }
        for (int i = movers - 1; i >= 0; i -= 4) {
            balls[size_t(i)]->FreeEntity();
            balls[size_t(i)] = nullptr;
        }
        press(); // records made again after the resets, beside ones left from before
        Mesh* first = c.floor_first ? floor : wall;
        Mesh* second = c.floor_first ? wall : floor;
        std::vector<int> counts;
        for (const Entity* b : balls) counts.push_back(b ? b->CountCollisions() : 0);
        first->FreeEntity();
        for (std::size_t i = 0; i < balls.size(); ++i) {
            if (!balls[i]) continue;
            EXPECT_FALSE(names(balls[i], first)) << "mover " << i;
            EXPECT_TRUE(names(balls[i], second)) << "mover " << i;
            EXPECT_EQ(balls[i]->CountCollisions(), counts[i]) << "the records themselves stay";
        }
        balls[1]->ResetEntity();
        second->FreeEntity();
        for (std::size_t i = 0; i < balls.size(); ++i) {
            if (!balls[i]) continue;
            EXPECT_FALSE(names(balls[i], second)) << "mover " << i;
        }
        Global::UpdateWorld();
    }
}

// A stand-in terrain kind: every TreeCheck hands over the same tree.
struct FakeTerrain : TerrainKind {
    std::shared_ptr<MeshCollider> tree;
    int checks = 0;

    Entity* CopyEntity(Entity*) override { return nullptr; }
    void FreeEntity() override {
        Entity::FreeEntity();
        delete this;
    }
    void UpdateTerrain() override {}
    void TreeCheck(CollisionInfo*) override {
        ++checks;
        c_col_tree = tree.get();
    }
};

TEST_F(WorldCollision, TerrainKindsHandTheirOwnTree) {
    // The terrain's tree is a wall facing -z at z = 2.
    MeshInfo info;
    const float w = 10;
    for (const Vector& v : {Vector(-w, -w, 2), Vector(-w, w, 2), Vector(w, w, 2), Vector(w, -w, 2)})
        AddInfoVertex(info, v.x, v.y, v.z);
    AddInfoTriangle(info, 0, 0, 1, 2, 1);
    AddInfoTriangle(info, 1, 0, 2, 3, 1);
    FakeTerrain* terrain = new FakeTerrain;
    terrain->tree = std::make_shared<MeshCollider>(info);
    terrain->AddParent(nullptr);
    Entity::entity_list.push_back(terrain);
    terrain->EntityType(2);
    const int& checks = terrain->checks;

    Global::Collisions(1, 2, 2, 1);
    Entity* ball = Ball(1, Vector(), 0.5f);
    MoveAndUpdate(ball, Vector(0, 0, 5));
    ExpectNear(Position(ball), Vector(0, 0, 1.5f - clear), 1e-4f);
    ASSERT_EQ(ball->CountCollisions(), 1);
    EXPECT_EQ(ball->CollisionEntity(1), terrain);
    EXPECT_EQ(ball->CollisionSurface(1), nullptr); // not a mesh
    EXPECT_GE(checks, 1);
}

// A source's stop moves its children, and in a rule of one type the source itself; a later
// source of the same rule must meet them where they now are, not where the update found them.
TEST_F(WorldCollision, LaterSourcesMeetDestinationsWhereEarlierMovesLeftThem) {
    {
        SCOPED_TRACE("a child box carried back by its parent's stop");
        Global::Collisions(1, 3, 3, 1);
        BoxAt(3, Vector(5, 0, 0), Vector(-1, -1, -1), Vector(1, 1, 1)); // the parent's wall
        Pivot* parent = Ball(1, Vector(0, 0, 0), 0.5f);
        Pivot* child = BoxAt(3, Vector(0, 0, 20), Vector(-1, -1, -1), Vector(1, 1, 1));
        child->EntityParent(parent, 1);
        Rendered(child);
        Pivot* later = Ball(1, Vector(3.5f, 0, 25), 0.5f);
        parent->PositionEntity(10, 0, 0, 1); // carries the child to x 10 for now
        later->PositionEntity(3.5f, 0, 15, 1);
        Global::UpdateWorld();
        ExpectNear(Position(parent), Vector(3.5f - clear, 0, 0), 2e-4f, "parent");
        ASSERT_EQ(later->CountCollisions(), 1);
        EXPECT_EQ(later->CollisionEntity(1), child);
        ExpectNear(Position(later), Vector(3.5f, 0, 21.5f + clear), 2e-4f, "later");
    }
    Reset();
    {
        SCOPED_TRACE("a source stopped by one of its own type");
        Global::Collisions(1, 1, 1, 1);
        Ball(1, Vector(5, 0, 0), 1); // stands still
        Pivot* first = Ball(1, Vector(0, 0, 0), 0.5f);
        Pivot* later = Ball(1, Vector(3, 0, 5), 0.5f);
        first->PositionEntity(10, 0, 0, 1);
        later->PositionEntity(3, 0, -5, 1);
        Global::UpdateWorld();
        ExpectNear(Position(first), Vector(3.5f - clear, 0, 0), 2e-4f, "first");
        ASSERT_EQ(later->CountCollisions(), 1);
        EXPECT_EQ(later->CollisionEntity(1), first);
        const float dx = 0.5f + clear;
        ExpectNear(Position(later), Vector(3, 0, std::sqrt(1 - dx * dx) + clear), 2e-3f, "later");
    }
}

// Destinations out of a sweep's reach are dropped before the exact tests; over random scenes of
// turned, skewed and offset boxes and spheres and squashed movers, the update must end every move
// exactly where testing every destination ends it.
TEST_F(WorldCollision, DroppingFarDestinationsChangesNoMove) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> u(-1, 1), pos(0.2f, 1);
    int hits = 0;
    // The last scenes leave every box unskewed, where boxes too are judged far by their reach.
    for (int scene = 0; scene < 60; ++scene) {
        const int method = scene % 2 ? 3 : 1;
        SCOPED_TRACE(testing::Message() << "scene " << scene << ", method " << method);
        Reset();
        Global::Collisions(1, 2, method, 2);
        // A parent with an uneven scale skews the boxes of the children it turns.
        Pivot* skew = Pivot::CreatePivot();
        skew->ScaleEntity(1 + 4 * pos(rng), 0.3f * pos(rng), 1 + pos(rng));
        skew->RotateEntity(90 * u(rng), 90 * u(rng), 0);
        std::vector<Entity*> dests;
        for (int i = 0; i < 12; ++i) {
            // Boxes well off their origin, where a loose reach matters.
            const Vector lo(8 * u(rng), 8 * u(rng), 8 * u(rng));
            Pivot* d = BoxAt(2, Vector(8 * u(rng), 8 * u(rng), 8 * u(rng)), lo,
                             lo + Vector(2 * pos(rng), 2 * pos(rng), 2 * pos(rng)));
            d->EntityRadius(2 * pos(rng));
            d->RotateEntity(180 * u(rng), 180 * u(rng), 180 * u(rng));
            if (i % 2 == 0 && scene < 40) d->EntityParent(skew, 0);
            Rendered(d);
            dests.push_back(d);
        }
        for (int move = 0; move < 20; ++move) {
            const float rx = 0.3f * pos(rng);
            const float ry = move % 2 ? rx : 0.6f * pos(rng);
            // Short moves from outside onto the far side of one destination: a corner of its box
            // or a point of its sphere, give or take a little. The tests run where y is squashed
            // by rx / ry; the box test takes the unit axes there and brings the sweep into their
            // space by their transpose, so a corner lies where the inverse of that puts it.
            const Entity* aim = dests[size_t(move / 2) % dests.size()];
            const Transform t = DestinationTransform(aim->mat);
            const float squash = rx / ry;
            const auto squashed = [squash](Vector v) { return Vector(v.x, v.y * squash, v.z); };
            Vector target; // squashed
            if (method == 3) {
                const MMatrix axes(squashed(t.m.i).Normalized(), squashed(t.m.j).Normalized(),
                                   squashed(t.m.k).Normalized());
                const int k = int(rng() % 8);
                const Vector corner(k & 1 ? aim->box_x + aim->box_w : aim->box_x,
                                    k & 2 ? aim->box_y + aim->box_h : aim->box_y,
                                    k & 4 ? aim->box_z + aim->box_d : aim->box_z);
                target = axes.Transposed().Inverse() * corner + squashed(t.v);
            } else {
                target = squashed(t.v) + Vector(u(rng), u(rng), u(rng)).Normalized() * aim->radius_x;
            }
            target += Vector(u(rng), u(rng), u(rng)) * (0.5f * rx);
            const Vector out =
                (target - squashed(t.v)).Normalized() * 1.5f + Vector(u(rng), u(rng), u(rng)) * 0.5f;
            const Vector to(target.x, target.y / squash, target.z);
            Entity* ball = Ball(1, Vector(to.x + out.x, (target.y + out.y) / squash, to.z + out.z), rx, ry);

            // Every destination, every step.
            CollisionInfo* info = CreateCollisionInfo(to, Position(ball), Vector(rx, ry, rx));
            int steps = 0;
            for (;;) {
                Collision c;
                bool hit = false;
                for (Entity* d : dests) {
                    SetCollisionDestination(*info, d->radius_x, d->box_x, d->box_y, d->box_z,
                                            d->box_x + d->box_w, d->box_y + d->box_h, d->box_z + d->box_d);
                    hit |= Collide(*info, c, DestinationTransform(d->mat), nullptr, method) == 1;
                }
                if (!hit) break;
                ++steps;
                if (!CollisionResponse(*info, c, 2)) break;
            }
            const Vector want = CollisionFinalPosition(*info) ? Vector(final_x, final_y, final_z) : to;
            FreeCollisionInfo(info);

            MoveAndUpdate(ball, to);
            ExpectNear(Position(ball), want, 1e-4f);
            EXPECT_EQ(ball->CountCollisions(), steps);
            hits += steps > 0;
            ball->FreeEntity();
        }
    }
    EXPECT_GT(hits, 100); // the scenes do collide
}

} // namespace
} // namespace lumo::test
