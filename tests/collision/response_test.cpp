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

TEST(ResponseInfo, ResetStartsANewMoveButKeepsTheStepsAndPlanes) {
    CollisionInfo* info = CreateCollisionInfo(Vector(3, 4, 0), Vector(0, 2, 0), Vector(1, 2, 1));
    info->n_steps = 3;
    info->n_planes = 1;
    info->planes[0] = Plane(Vector(), Vector(0, 1, 0));
    ResetCollisionInfo(*info, Vector(0, 6, 4), Vector(0, 2, 1));
    ExpectNear(info->start, Vector(0, 1, 1), 1e-6f, "start, squashed");
    ExpectNear(info->dest, Vector(0, 3, 4), 1e-6f, "dest, squashed");
    ExpectNear(info->start_saved, Vector(0, 2, 1), 0, "saved start");
    ExpectNear(info->sweep.o, Vector(0, 1, 1), 1e-6f, "sweep origin");
    ExpectNear(info->sweep.d, Vector(0, 2, 3), 1e-6f, "sweep");
    ExpectNear(info->move_dir, Vector(0, 2, 3), 1e-6f, "move");
    EXPECT_NEAR(info->move_len, std::sqrt(13.0f), 1e-5f);
    EXPECT_NEAR(info->move_len_xz, 3, 1e-6f);
    EXPECT_EQ(info->n_steps, 3);
    EXPECT_EQ(info->n_planes, 1);
    EXPECT_EQ(info->y_squash, 0.5f);
    FreeCollisionInfo(info);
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

// One response step of a move from the origin (radius 0.5) that met a wall half way: kept
// planes let go, crease or stop it; a slide must go forward and is limited by the move left.
TEST(ResponseStep, KeptPlanesForwardCheckAndSlideLength) {
    const Plane floor(Vector(0, -1, 0), Vector(0, 1, 0));        // the slides stay clear of it
    const Plane far_wall(Vector(5, 0, 0), Vector(-1, 0, 0));     // likewise
    const Plane near_wall(Vector(0, 0, 0.8f), Vector(0, 0, -1)); // a slide to z = 1 crosses it
    struct Row {
        const char* name;
        Vector dest = {2, 0, 1};
        int response = 2;
        std::vector<Plane> kept = {};
        float time = 0.5f;
        Vector normal = {-1, 0, 0};
        float move_left = -1; // negative: as the move was made
        Vector move_dir = {}; // zero: as the move was made
        int result = 1;
        Vector start;
        Vector final_dest;
        int planes = 1;
    } rows[] = {
        {.name = "slides along the wall", .start = {0.999f, 0, 0.4995f}, .final_dest = {0.999f, 0, 1}},
        {.name = "a kept plane it no longer presses is let go",
         .kept = {floor},
         .start = {0.999f, 0, 0.4995f},
         .final_dest = {0.999f, 0, 1}},
        {.name = "a kept plane in the way leaves the crease",
         .kept = {near_wall},
         .start = {0.999f, 0, 0.4995f},
         .final_dest = {0.999f, 0, 0.8f},
         .planes = 2},
        {.name = "two kept planes both clear are let go",
         .kept = {floor, far_wall},
         .start = {0.999f, 0, 0.4995f},
         .final_dest = {0.999f, 0, 1}},
        {.name = "two kept planes, one in the way, stop it",
         .kept = {floor, near_wall},
         .result = 0,
         .start = {0.999f, 0, 0.4995f},
         .final_dest = {0.999f, 0, 0.4995f},
         .planes = 2},
        {.name = "a contact at the very start keeps the start",
         .time = 0,
         .start = {0, 0, 0},
         .final_dest = {-0.001f, 0, 1}},
        {.name = "a slide that turns back stops",
         .dest = {-1, 0, 1},
         .normal = {0, 0, -1},
         .move_dir = {1, 0, 0},
         .result = 0,
         .start = {-0.499f, 0, 0.499f},
         .final_dest = {-0.499f, 0, 0.499f},
         .planes = 0},
        // Straight down the wall with little of the move left (0.5, then 0.25025 after the step).
        {.name = "response 2 limits the slide to the move left",
         .dest = {2, -2, 0},
         .move_left = 0.5f,
         .start = {0.999f, -0.999f, 0},
         .final_dest = {0.999f, -1.24925f, 0}},
        {.name = "response 3 stops a slide without horizontal progress",
         .dest = {2, -2, 0},
         .response = 3,
         .move_left = 0.5f,
         .result = 0,
         .start = {0.999f, -0.999f, 0},
         .final_dest = {0.999f, -0.999f, 0},
         .planes = 0},
        {.name = "response 3 limits the horizontal slide",
         .dest = {2, -2, 2},
         .response = 3,
         .move_left = 0.5f,
         .start = {0.999f, -0.999f, 0.999f},
         .final_dest = {0.999f, -1.24925f, 1.24925f}},
        {.name = "other slide responses keep the whole slide",
         .dest = {2, -2, 0},
         .response = 4,
         .move_left = 0.5f,
         .start = {0.999f, -0.999f, 0},
         .final_dest = {0.999f, -2, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CollisionInfo* info = CreateCollisionInfo(row.dest, Vector(), Vector(0.5f, 0.5f, 0.5f));
        info->n_planes = int(row.kept.size());
        for (size_t i = 0; i < row.kept.size(); ++i) info->planes[i] = row.kept[i];
        if (row.move_left >= 0) info->move_len = info->move_len_xz = row.move_left;
        if (row.move_dir.Dot(row.move_dir) > 0) info->move_dir = row.move_dir;
        Collision c;
        c.time = row.time;
        c.normal = row.normal;
        EXPECT_EQ(CollisionResponse(*info, c, row.response), row.result);
        ExpectNear(info->start, row.start, 1e-5f, "start");
        ExpectNear(info->dest, row.final_dest, 1e-5f, "dest");
        EXPECT_EQ(info->n_planes, row.planes);
        if (row.result == 1) {
            ExpectNear(info->sweep.o, info->start, 0, "sweep origin");
            ExpectNear(info->sweep * 1, info->dest, 1e-6f, "sweep end");
            ExpectNear(info->planes[info->n_planes - 1].n, row.normal, 0, "stored plane");
        }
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
        hit_x = hit_y = hit_z = 0;
        EXPECT_EQ(CollisionResponse(*info, c, 2), row.result) << row.steps_before;
        // The step writes its contact point (y unsquashed) even when it gives up.
        ExpectNear(Vector(hit_x, hit_y, hit_z), Vector(1, 2, 3), 1e-5f, "contact");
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
    // A floor placed by its transform (lift) is squashed after it is placed.
    struct Row {
        const char* name;
        Vector radii;
        Vector to;
        int response;
        Vector final;
        Vector lift;
    } rows[] = {
        {"stop", {1, 2, 1}, {0, 0, 0}, 1, {0, 3 + 2 * clear, 0}, {}},
        {"slide", {1, 2, 1}, {3, 0, 0}, 2, {3, 3 + 2 * clear, 0}, {}},
        {"flat", {2, 1, 2}, {3, 0, 0}, 2, {3, 2 + clear / 2, 0}, {}},
        {"zero horizontal radius", {0, 2, 0}, {0, 0, 0}, 1, {0, 1 + clear, 0}, {}},
        {"zero vertical radius", {1, 0, 1}, {0, 0, 0}, 1, {0, 2 + clear, 0}, {}},
        {"floor lifted into place", {1, 2, 1}, {0, 0, 0}, 1, {0, 3 + 2 * clear, 0}, {0, 1, 0}},
    };
    for (const Row& row : rows) {
        const auto floor = test::WallTree(Vector(0, 1, 0) - row.lift, Vector(0, 1, 0));
        Destination d;
        d.tree = floor.get();
        d.t = Transform(MMatrix(), row.lift);
        const MoveResult m = Move(Vector(0, 5, 0), row.to, row.radii, row.response, {d});
        ASSERT_EQ(m.contacts.size(), 1u) << row.name;
        ExpectNear(m.final, row.final, 1e-4f, row.name);
        EXPECT_NEAR(m.contacts[0].y, 1, 1e-5f) << row.name;
    }
}

} // namespace
} // namespace lumo
