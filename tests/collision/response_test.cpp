// Moves resolved through the stop and slide responses: single walls, the faces of a cube,
// creases, slopes, squashed ellipsoids and moves that give up.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "scene.h"

namespace lumo {
namespace {

using test::Destination;
using test::ExpectNear;
using test::Move;
using test::MoveResult;

constexpr float clear = 0.001f;

Vector Axis(int a, float s) {
    Vector v;
    v[a] = s;
    return v;
}

TEST(ResponseInfo, SquashesOnlyATrueEllipsoid) {
    struct Row {
        Vector radii;
        float y_squash;
    } rows[] = {
        {{1, 1, 1}, 1}, {{1, 2, 1}, 0.5f},
        {{2, 1, 2}, 2}, {{0, 2, 0}, 1}, // a zero horizontal radius would divide by zero
        {{1, 0, 1}, 1},                 // a zero vertical one would squash by infinity
    };
    for (const Row& row : rows) {
        CollisionInfo* info = CreateCollisionInfo(Vector(3, 4, 0), Vector(0, 2, 0), row.radii);
        const float ys = row.y_squash;
        EXPECT_EQ(info->y_squash, ys);
        EXPECT_EQ(info->y_unsquash, 1 / ys);
        EXPECT_EQ(info->radius, row.radii.x);
        ExpectNear(info->start, Vector(0, 2 * ys, 0), 1e-6f);
        ExpectNear(info->dest, Vector(3, 4 * ys, 0), 1e-6f);
        ExpectNear(info->start_saved, Vector(0, 2, 0), 0);
        ExpectNear(info->squash * Vector(1, 1, 1), Vector(1, ys, 1), 1e-6f);
        ExpectNear(info->sweep.d, Vector(3, 2 * ys, 0), 1e-6f);
        EXPECT_NEAR(info->move_len, std::sqrt(9 + 4 * ys * ys), 1e-5f);
        EXPECT_NEAR(info->move_len_xz, 3, 1e-6f);
        FreeCollisionInfo(info);
    }
}

TEST(ResponseStop, HaltsClearOfEveryKindOfDestination) {
    // A sphere of radius 0.5 driven along z into a unit sphere, the cube -1..1 as triangles and
    // the box -1..1: it stops 0.001 short of touching, along the normal.
    const auto cube = test::CubeTree(1);
    for (const int method : {1, 2, 3}) {
        Destination d;
        d.method = method;
        d.tree = cube.get();
        const MoveResult m = Move(Vector(0, 0, -5), Vector(0, 0, 5), Vector(0.5f, 0.5f, 0.5f), 1, {d});
        ASSERT_TRUE(m.moved) << method;
        ASSERT_EQ(m.contacts.size(), 1u) << method;
        ExpectNear(m.final, Vector(0, 0, -1.5f - clear), 1e-5f, "final");
        ExpectNear(m.contacts[0], Vector(0, 0, -1), 1e-5f, "contact");
        ExpectNear(m.normals[0], Vector(0, 0, -1), 1e-6f, "normal");
        EXPECT_NEAR(m.times[0], 3.5f / 10, 1e-6f);
    }
}

TEST(ResponseStop, NothingInTheWayLeavesTheMoverAlone) {
    const auto cube = test::CubeTree(1);
    Destination d;
    d.tree = cube.get();
    for (const Vector& to : {Vector(5, 3, 0), Vector(5, 5, 0)}) {
        const MoveResult m = Move(Vector(5, 5, 0), to, Vector(0.5f, 0.5f, 0.5f), 2, {d});
        EXPECT_FALSE(m.moved);
        EXPECT_TRUE(m.contacts.empty());
    }
}

// Every face of a cube of triangles, approached head-on (stop) and obliquely (slide).
TEST(ResponseCube, StopsClearOfEachFaceAndSlidesAlongIt) {
    const auto cube = test::CubeTree(1);
    Destination d;
    d.tree = cube.get();
    const Vector radii(0.5f, 0.5f, 0.5f);
    for (int a = 0; a < 3; ++a) {
        for (const float s : {-1.0f, 1.0f}) {
            const Vector n = Axis(a, s);
            const Vector t = Axis((a + 1) % 3, 0.2f) + Axis((a + 2) % 3, 0.3f);
            const Vector t2 = Axis((a + 1) % 3, -0.4f) + Axis((a + 2) % 3, 0.1f);
            const Vector rest = n * (1 + 0.5f + clear);
            SCOPED_TRACE(testing::Message() << "face axis " << a << " side " << s);

            const MoveResult stop = Move(n * 4 + t, t, radii, 1, {d});
            ASSERT_EQ(stop.contacts.size(), 1u);
            ExpectNear(stop.final, rest + t, 1e-5f, "stop");
            ExpectNear(stop.normals[0], n, 1e-6f, "stop normal");
            ExpectNear(stop.contacts[0], n + t, 1e-5f, "stop contact");

            const MoveResult slide = Move(n * 4 + t, n * -0.5f + t2, radii, 2, {d});
            ASSERT_EQ(slide.contacts.size(), 1u);
            ExpectNear(slide.final, rest + t2, 1e-4f, "slide");
        }
    }
}

TEST(ResponseSlide, FollowsTheCreaseOfTwoWalls) {
    // Wall A (x = 2, facing -x) and wall B (through (0, 0, 2), leaning so that it meets A at
    // 63 degrees). Sliding off A into B would push back through A, so the mover follows the
    // line where the two meet, climbing to the height it was heading for.
    const Vector nb = Vector(0.5f, 0, -1).Normalized();
    const auto a = test::WallTree(Vector(2, 0, 0), Vector(-1, 0, 0));
    const auto b = test::WallTree(Vector(0, 0, 2), nb);
    Destination da, db;
    da.tree = a.get();
    db.tree = b.get();
    const MoveResult m = Move(Vector(0, 0, 0), Vector(4, 2, 3), Vector(0.5f, 0.5f, 0.5f), 2, {da, db});
    ASSERT_EQ(m.contacts.size(), 2u);
    ExpectNear(m.normals[0], Vector(-1, 0, 0), 1e-6f, "first wall");
    ExpectNear(m.normals[1], nb, 1e-5f, "second wall");
    EXPECT_NEAR(m.final.x, 2 - 0.5f - clear, 1e-4f);
    EXPECT_NEAR(nb.Dot(m.final - Vector(0, 0, 2)), 0.5f + clear, 1e-4f);
    EXPECT_NEAR(m.final.y, 2, 1e-4f);
}

TEST(ResponseSlide, GivesUpBetweenNearlyParallelPlanes) {
    // A plane kept from the last step and a new contact whose back-off plane would put the
    // slide behind it: nearly parallel, the move gives up and returns to its start; at a real
    // angle it does not.
    struct Row {
        const char* name;
        Vector normal;
        bool gives_up;
    } rows[] = {
        {"nearly parallel", Vector(-1, 0, 0.0005f).Normalized(), true},
        {"nearly opposite", Vector(1, 0, 0.0005f).Normalized(), true},
        {"at an angle", Vector(-1, 0, 0.1f).Normalized(), false},
    };
    for (const Row& row : rows) {
        CollisionInfo* info = CreateCollisionInfo(Vector(2, 0, 1), Vector(0, 0, 0), Vector(0.5f, 0.5f, 0.5f));
        info->n_planes = 1;
        info->planes[0] = Plane(Vector(0.2f, 0, 0), Vector(-1, 0, 0));
        Collision c;
        c.time = 0.25f;
        c.normal = row.normal;
        EXPECT_EQ(CollisionResponse(*info, c, 2), 0) << row.name;
        EXPECT_EQ(info->n_steps >= 10, row.gives_up) << row.name;
        ASSERT_EQ(CollisionFinalPosition(*info), 1);
        if (row.gives_up) ExpectNear(Vector(final_x, final_y, final_z), Vector(0, 0, 0), 0, row.name);
        FreeCollisionInfo(info);
    }
}

TEST(ResponseSlide, TenthStepGivesUpAndReturnsToTheStart) {
    const auto wall = test::WallTree(Vector(0, 0, 3), Vector(0, 0, -1));
    Destination d;
    d.tree = wall.get();
    struct Row {
        int steps_before;
        int result;
        bool back_at_start;
    } rows[] = {{0, 1, false}, {8, 1, false}, {9, 0, true}};
    for (const Row& row : rows) {
        // Squashed, so that the restored start is seen to be the unsquashed one.
        CollisionInfo* info = CreateCollisionInfo(Vector(2, 2, 5), Vector(0, 2, 0), Vector(0.5f, 1, 0.5f));
        info->n_steps = row.steps_before;
        Collision c;
        ASSERT_EQ(Collide(*info, c, Transform(), wall.get(), 2), 1);
        EXPECT_EQ(CollisionResponse(*info, c, 2), row.result) << row.steps_before;
        ASSERT_EQ(CollisionFinalPosition(*info), 1);
        const Vector final(final_x, final_y, final_z);
        if (row.back_at_start)
            ExpectNear(final, Vector(0, 2, 0), 0, "restored");
        else
            EXPECT_NEAR(final.z, 3 - 0.5f - clear, 1e-4f) << row.steps_before;
        FreeCollisionInfo(info);
    }
}

TEST(ResponseSlide, FallOntoASlopeKeepsHorizontalProgressWithinTheMove) {
    // A 45 degree slope through the origin rising towards +x; the mover falls almost straight
    // down onto it. Sliding freely (response 2) carries it far down the slope; response 3
    // limits the slide to the little horizontal distance the move had.
    const Vector n = Vector(-1, 1, 0).Normalized();
    const auto slope = test::WallTree(Vector(0, 0, 0), n);
    Destination d;
    d.tree = slope.get();
    const Vector from(0, 5, 0), to(0.1f, -5, 0);
    const MoveResult free = Move(from, to, Vector(0.5f, 0.5f, 0.5f), 2, {d});
    const MoveResult held = Move(from, to, Vector(0.5f, 0.5f, 0.5f), 3, {d});
    ASSERT_EQ(free.contacts.size(), 1u);
    ASSERT_EQ(held.contacts.size(), 1u);
    for (const MoveResult* m : {&free, &held}) EXPECT_NEAR(n.Dot(m->final), 0.5f + clear, 1e-4f);
    EXPECT_LT(free.final.x, -2.5f);
    EXPECT_LE(std::abs(held.final.x - from.x), 0.1f + 1e-5f);
}

TEST(ResponseEllipsoid, WorksInSquashedSpaceAndReportsInWorldSpace) {
    // Floor at y = 1. Radii 1 and 2: tested with y halved, the rest height and the contact's
    // y come back doubled. A zero radius is not squashed (and divides nothing by zero).
    const auto floor = test::WallTree(Vector(0, 1, 0), Vector(0, 1, 0));
    Destination d;
    d.tree = floor.get();
    struct Row {
        const char* name;
        Vector radii;
        Vector to;
        int response;
        Vector final;
    } rows[] = {
        {"stop", {1, 2, 1}, {0, 0, 0}, 1, {0, 3 + 2 * clear, 0}},
        {"slide", {1, 2, 1}, {3, 0, 0}, 2, {3, 3 + 2 * clear, 0}},
        {"flat", {2, 1, 2}, {3, 0, 0}, 2, {3, 2 + clear / 2, 0}},
        {"zero horizontal radius", {0, 2, 0}, {0, 0, 0}, 1, {0, 1 + clear, 0}},
        {"zero vertical radius", {1, 0, 1}, {0, 0, 0}, 1, {0, 2 + clear, 0}},
    };
    for (const Row& row : rows) {
        const MoveResult m = Move(Vector(0, 5, 0), row.to, row.radii, row.response, {d});
        ASSERT_EQ(m.contacts.size(), 1u) << row.name;
        ExpectNear(m.final, row.final, 1e-4f, row.name);
        EXPECT_NEAR(m.contacts[0].y, 1, 1e-5f) << row.name;
    }
}

} // namespace
} // namespace lumo
