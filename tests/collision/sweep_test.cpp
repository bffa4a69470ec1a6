// Swept-sphere tests against single spheres, triangles and boxes, and the per-destination
// dispatch (HitTest, Collide, PickCollide) with its result statics.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene.h"

namespace lumo {
namespace {

using test::ExpectNear;

// Names the function a sweep case is sent to, and so how its p0, p1 and p2 are read. A value added
// here needs its own branch in the switch of HitTimeAndNormal, or its rows never run a collision.
enum class Shape { Sphere, Triangle, Box };

// One sweep of a sphere of radius r against one shape, with the result it must give. Rows that
// expect no hit give time 1 and the normal none, the values a new Collision holds, because a miss
// must leave the Collision as it was.
struct SweepCase {
    const char* name;
    Shape shape;
    Vector p0, p1, p2; // sphere: centre, (radius, -, -); triangle: corners; box: min, max
    Vector from, to;
    float r;
    bool hit;
    // Fraction of the move from from to to, not a distance: in "sphere head-on" the centre starts
    // at z = -5 and touches at z = -2, so 3 of 10 units gives 0.3. It can be slightly below 0 when
    // the start is already just past contact.
    float time;
    Vector normal;
};

// Lengths of (1, 1, 0) and (1, 1, 1), which make the unit normals of the box edge and box corner
// rows. The table below is filled from these and the shared corners in order of definition, so all
// of them must stay above it.
const float s2 = std::sqrt(2.0f), s3 = std::sqrt(3.0f);

// Triangle (-2,-2,0), (-2,2,0), (2,-2,0) faces -z; its inside is x >= -2, y >= -2, x + y <= 0.
const Vector T0(-2, -2, 0), T1(-2, 2, 0), T2(2, -2, 0);
// Opposite corners of the cube most box rows use. With r = 0.5 a face stops the centre 1.5 from
// the middle, so a start at 5 with a move of 10 hits at 3.5 / 10 = 0.35.
const Vector B0(-1, -1, -1), B1(1, 1, 1);
const Vector none;

// Expected values are worked out by hand. In "triangle edge" the centre line passes 0.4 / sqrt(2)
// = 0.2828 from the edge x + y = 0, so contact comes sqrt(0.25 - 0.08) = 0.4123 before the plane:
// (5 - 0.4123) / 10 = 0.45877. In "triangle start within tolerance" the start is 0.0005 past
// contact on a move of 5.4995, giving -0.0000909, still a hit; 0.1 past contact is a miss. In "box
// edge" each axis travels 3 and the centre stops 0.5 / sqrt(2) short of the edge on both.
const SweepCase sweep_cases[] = {
    {"sphere head-on", Shape::Sphere, {}, {1, 0, 0}, {}, {0, 0, -5}, {0, 0, 5}, 1, true, 0.3f, {0, 0, -1}},
    {"sphere grazing",
     Shape::Sphere,
     {},
     {1, 0, 0},
     {},
     {1.5f, 0, -5},
     {1.5f, 0, 5},
     1,
     true,
     0.3677124f,
     {0.75f, 0, -0.6614378f}},
    {"sphere passing beside",
     Shape::Sphere,
     {},
     {1, 0, 0},
     {},
     {2.5f, 0, -5},
     {2.5f, 0, 5},
     1,
     false,
     1,
     none},
    {"sphere moving away", Shape::Sphere, {}, {1, 0, 0}, {}, {0, 0, -2.5f}, {0, 0, -5}, 1, false, 1, none},
    {"sphere starting inside", Shape::Sphere, {}, {1, 0, 0}, {}, {0, 0, -1.5f}, {0, 0, 5}, 1, false, 1, none},
    {"sphere zero move", Shape::Sphere, {}, {1, 0, 0}, {}, {0, 0, -2}, {0, 0, -2}, 1, false, 1, none},

    {"triangle face",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {-0.5f, -0.5f, -5},
     {-0.5f, -0.5f, 5},
     0.5f,
     true,
     0.45f,
     {0, 0, -1}},
    {"triangle from behind",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {-0.5f, -0.5f, 5},
     {-0.5f, -0.5f, -5},
     0.5f,
     false,
     1,
     none},
    {"triangle moving away from contact",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {-0.5f, -0.5f, -0.5f},
     {-0.5f, -0.5f, -5},
     0.5f,
     false,
     1,
     none},
    {"triangle parallel", Shape::Triangle, T0, T1, T2, {-0.5f, -1, -1}, {-0.5f, 5, -1}, 0.5f, false, 1, none},
    {"triangle edge",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {0.2f, 0.2f, -5},
     {0.2f, 0.2f, 5},
     0.5f,
     true,
     0.4587689f,
     {0.4f, 0.4f, -0.8246211f}},
    {"triangle corner",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {-2.3f, -2.3f, -5},
     {-2.3f, -2.3f, 5},
     0.5f,
     true,
     0.4735425f,
     {-0.6f, -0.6f, -0.5291503f}},
    {"triangle corner missed",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {-2.5f, -2.5f, -5},
     {-2.5f, -2.5f, 5},
     0.5f,
     false,
     1,
     none},
    {"triangle point through face",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {-0.5f, -0.5f, -5},
     {-0.5f, -0.5f, 5},
     0,
     true,
     0.5f,
     {0, 0, -1}},
    {"triangle point beside edge",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {0.2f, 0.2f, -5},
     {0.2f, 0.2f, 5},
     0,
     false,
     1,
     none},
    {"triangle start within tolerance",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {-0.5f, -0.5f, -0.4995f},
     {-0.5f, -0.5f, 5},
     0.5f,
     true,
     -0.0000909f,
     {0, 0, -1}},
    {"triangle start behind contact",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {-0.5f, -0.5f, -0.4f},
     {-0.5f, -0.5f, 5},
     0.5f,
     false,
     1,
     none},
    {"triangle collinear corners",
     Shape::Triangle,
     {-1, 0, 0},
     {0, 0, 0},
     {1, 0, 0},
     {0, 0.1f, -5},
     {0, 0.1f, 5},
     0.5f,
     false,
     1,
     none},
    {"triangle repeated corner",
     Shape::Triangle,
     T0,
     T0,
     T2,
     {-0.5f, -2, -5},
     {-0.5f, -2, 5},
     0.5f,
     false,
     1,
     none},
    {"triangle zero move",
     Shape::Triangle,
     T0,
     T1,
     T2,
     {-0.5f, -0.5f, -0.5f},
     {-0.5f, -0.5f, -0.5f},
     0.5f,
     false,
     1,
     none},

    {"box min x", Shape::Box, B0, B1, {}, {-5, 0.3f, -0.2f}, {5, 0.3f, -0.2f}, 0.5f, true, 0.35f, {-1, 0, 0}},
    {"box max x", Shape::Box, B0, B1, {}, {5, -0.3f, 0.2f}, {-5, -0.3f, 0.2f}, 0.5f, true, 0.35f, {1, 0, 0}},
    {"box min y", Shape::Box, B0, B1, {}, {0.3f, -5, 0.2f}, {0.3f, 5, 0.2f}, 0.5f, true, 0.35f, {0, -1, 0}},
    {"box max y",
     Shape::Box,
     B0,
     B1,
     {},
     {-0.3f, 5, -0.2f},
     {-0.3f, -5, -0.2f},
     0.5f,
     true,
     0.35f,
     {0, 1, 0}},
    {"box min z", Shape::Box, B0, B1, {}, {0.2f, 0.3f, -5}, {0.2f, 0.3f, 5}, 0.5f, true, 0.35f, {0, 0, -1}},
    {"box max z",
     Shape::Box,
     B0,
     B1,
     {},
     {-0.2f, -0.3f, 5},
     {-0.2f, -0.3f, -5},
     0.5f,
     true,
     0.35f,
     {0, 0, 1}},
    {"box edge",
     Shape::Box,
     B0,
     B1,
     {},
     {-3, -3, 0},
     {0, 0, 0},
     0.5f,
     true,
     (2 - 0.5f / s2) / 3,
     {-1 / s2, -1 / s2, 0}},
    {"box corner",
     Shape::Box,
     B0,
     B1,
     {},
     {-3, -3, -3},
     {0, 0, 0},
     0.5f,
     true,
     (2 - 0.5f / s3) / 3,
     {-1 / s3, -1 / s3, -1 / s3}},
    {"box passing beside", Shape::Box, B0, B1, {}, {-5, 2, 0}, {5, 2, 0}, 0.5f, false, 1, none},
    {"box leaving from inside", Shape::Box, B0, B1, {}, {0, 0, 0}, {5, 0, 0}, 0.5f, false, 1, none},
    {"box zero move", Shape::Box, B0, B1, {}, {-1.5f, 0, 0}, {-1.5f, 0, 0}, 0.5f, false, 1, none},
    // Zero width: the four faces across it have no area, the two broad ones still stop a sweep.
    {"flat box face",
     Shape::Box,
     {0, -1, -1},
     {0, 1, 1},
     {},
     {-5, 0.3f, 0.2f},
     {5, 0.3f, 0.2f},
     0.5f,
     true,
     0.45f,
     {-1, 0, 0}},
    {"flat box edge",
     Shape::Box,
     {0, -1, -1},
     {0, 1, 1},
     {},
     {0.01f, -5, 0},
     {-0.01f, 5, 0},
     0.5f,
     true,
     0.3500009f,
     {0.006f, -0.999982f, 0}},
    {"point box", Shape::Box, {0, 0, 0}, {0, 0, 0}, {}, {0, 0, -5}, {0, 0, 5}, 0.5f, false, 1, none},
};

class Sweep : public testing::TestWithParam<SweepCase> {};

// Runs once for each row of sweep_cases, with a new Collision each time so no earlier best time
// can hide a hit.
TEST_P(Sweep, HitTimeAndNormal) {
    const SweepCase& k = GetParam();
    // Line takes the start and the displacement, not the end point; that is what makes a hit time
    // a fraction of the whole move.
    const Line sweep(k.from, k.to - k.from);
    Collision c;
    bool hit = false;
    switch (k.shape) {
    case Shape::Sphere:
        // The radius of the target sphere travels in p1.x; k.r is the radius of the moving one.
        hit = SphereCollide(c, sweep, k.r, k.p0, k.p1.x);
        break;
    case Shape::Triangle:
        hit = TriangleCollide(c, sweep, k.r, k.p0, k.p1, k.p2);
        break;
    case Shape::Box:
        hit = BoxCollide(c, sweep, k.r, Box::FromCorners(k.p0, k.p1));
        break;
    }
    // Stops the row here on a wrong answer, as the time and normal would then be compared with
    // values meant for the other outcome.
    ASSERT_EQ(hit, k.hit);
    // Checked for misses too, where it proves that a refused contact wrote nothing into c.
    EXPECT_NEAR(c.time, k.time, 2e-5f);
    ExpectNear(c.normal, k.normal, 2e-4f);
    // Adding the components lets one test cover all three: a NaN or an infinity in any of them
    // leaves the sum not finite, and opposite infinities add up to NaN. The rows with no area or
    // no movement are where a division by zero could bring one in.
    EXPECT_TRUE(std::isfinite(c.time) && std::isfinite(c.normal.x + c.normal.y + c.normal.z));
}

// GoogleTest wants test names of letters, digits and underscores without duplicates, so "sphere
// head-on" becomes "sphere_head_on". Row names must therefore still differ once their spaces and
// signs are replaced.
INSTANTIATE_TEST_SUITE_P(Shapes, Sweep, testing::ValuesIn(sweep_cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// A hit counts only when it is no later than the best one so far.
TEST(SweepBest, EarlierHitOfAnotherDestinationWins) {
    // The centre has to travel from x = -5 to -1.5 to touch the box, 3.5 of 10 units.
    const Line sweep(Vector(-5, 0.3f, -0.2f), Vector(10, 0, 0));
    const Box box = Box::FromCorners(B0, B1); // reached at 0.35
    // Stands for a hit already found on another destination. The box's 0.35 comes after 0.2, so
    // the call must return false and keep both the time and the normal.
    Collision earlier;
    earlier.time = 0.2f;
    earlier.normal = Vector(0, 1, 0);
    EXPECT_FALSE(BoxCollide(earlier, sweep, 0.5f, box));
    EXPECT_FLOAT_EQ(earlier.time, 0.2f);
    ExpectNear(earlier.normal, Vector(0, 1, 0), 0);

    // The opposite case: 0.35 comes before 0.6, so the box replaces the best time.
    Collision later;
    later.time = 0.6f;
    EXPECT_TRUE(BoxCollide(later, sweep, 0.5f, box));
    EXPECT_NEAR(later.time, 0.35f, 1e-5f);
    EXPECT_FALSE(TriangleCollide(later, sweep, 0.5f, Vector(3, -5, -5), Vector(3, 5, -5), Vector(3, 0, 5)));
    EXPECT_NEAR(later.time, 0.35f, 1e-5f);
}

// RecordHit is the step that accepts or refuses a contact, tested here directly with made-up times
// and normals.
TEST(SweepRecordHit, RefusesWhatIsNoContact) {
    // The movement has length 1, so a time and a distance along it are the same number in the rows
    // below.
    const Line sweep(Vector(0, 0, 0), Vector(0, 0, 1));
    const float nan = std::nanf("");
    // The NaN rows guard the way the conditions are written: comparisons with NaN are false, so a
    // check of the form "refuse if later" would let a NaN through, while "accept if no later"
    // stops it.
    struct Row {
        const char* name;
        float t;
        Vector n;
        bool recorded;
    } rows[] = {
        {"against the movement", 0.5f, {0, 0, -1}, true},
        {"with the movement", 0.5f, {0, 0, 1}, false},
        {"across the movement", 0.5f, {1, 0, 0}, false},
        {"later than the best", 0.75f, {0, 0, -1}, false},
        {"origin just within tolerance", -0.0009f, {0, 0, -1}, true},
        {"origin behind the contact", -0.01f, {0, 0, -1}, false},
        {"NaN time", nan, {0, 0, -1}, false},
        {"NaN normal", 0.5f, {nan, nan, nan}, false},
        {"zero normal", 0.5f, {0, 0, 0}, false},
    };
    for (const Row& row : rows) {
        Collision c;
        // A best time of 0.6 lets the rows at 0.5 pass on time, so their normals decide, and makes
        // 0.75 too late.
        c.time = 0.6f;
        EXPECT_EQ(RecordHit(c, sweep, row.t, row.n), row.recorded) << row.name;
        // Compared exactly: an accepted time is stored unchanged and a refused one leaves 0.6 in
        // place.
        EXPECT_EQ(c.time, row.recorded ? row.t : 0.6f) << row.name;
    }
}

// --- Dispatch by method -------------------------------------------------------------------

Transform Translation(const Vector& v) { return Transform(MMatrix(), v); }

// One value of method with the outcome HitTest must give; with_tree says whether the floor is
// passed or a null tree.
struct DispatchCase {
    const char* name;
    int method;
    bool with_tree;
    bool hit;
    float time;
    Vector normal;
};

TEST(SweepHitTest, DispatchByMethod) {
    // A unit sphere (method 1), the floor y = 0 as a tree (method 2), the box -1..1 (method 3),
    // all at the origin; the sphere of radius 0.5 falls from y = 5 to y = -5.
    const auto floor = test::WallTree(Vector(0, 0, 0), Vector(0, 1, 0));
    // The move inside info is left empty because HitTest is given its sweep and radius directly;
    // info only carries the destination's sphere radius and box.
    CollisionInfo* info = CreateCollisionInfo(Vector(), Vector(), Vector(0.5f, 0.5f, 0.5f));
    // The radius of the destination sphere, then the box's minimum and maximum corners.
    SetCollisionDestination(*info, 1, -1, -1, -1, 1, 1, 1);
    const DispatchCase cases[] = {
        {"sphere", 1, false, true, 0.35f, {0, 1, 0}},
        {"polygons", 2, true, true, 0.45f, {0, 1, 0}},
        {"polygons without a tree", 2, false, false, 1, {}},
        {"box", 3, false, true, 0.35f, {0, 1, 0}},
        {"no method", 0, true, false, 1, {}},
        {"unknown method", 4, true, false, 1, {}},
    };
    // The centre stops at y = 1.5 on the sphere and the box, 3.5 / 10 = 0.35, and at y = 0.5 on
    // the floor, 4.5 / 10 = 0.45. The different times show which shape was really tested.
    const Line sweep(Vector(0, 5, 0), Vector(0, -10, 0));
    for (const DispatchCase& k : cases) {
        // Must be new for each case: with the sphere's 0.35 kept as the best, the floor's 0.45
        // would be refused.
        Collision c;
        EXPECT_EQ(HitTest(sweep, 0.5f, Transform(), k.with_tree ? floor.get() : nullptr, k.method, c, *info),
                  k.hit)
            << k.name;
        EXPECT_NEAR(c.time, k.time, 1e-5f) << k.name;
        ExpectNear(c.normal, k.normal, 1e-5f, k.name);
    }
    FreeCollisionInfo(info);
}

// Surface and triangle describe a hit on a tree. A later, nearer hit on a sphere or box must reset
// them to 0, or the caller would read those of a destination that is no longer the one hit.
TEST(SweepHitTest, SphereAndBoxHitsForgetAnEarlierTriangle) {
    CollisionInfo* info = CreateCollisionInfo(Vector(), Vector(), Vector(0.5f, 0.5f, 0.5f));
    SetCollisionDestination(*info, 1, -1, -1, -1, 1, 1, 1);
    const Line sweep(Vector(0, 5, 0), Vector(0, -10, 0));
    for (const int method : {1, 3}) {
        Collision c;
        // Later than the 0.35 at which both shapes are reached, so the new hit replaces this one.
        c.time = 0.6f;
        c.surface = 2;
        c.triangle = 4;
        ASSERT_TRUE(HitTest(sweep, 0.5f, Transform(), nullptr, method, c, *info)) << method;
        EXPECT_EQ(c.surface, 0) << method;
        EXPECT_EQ(c.triangle, 0) << method;
    }
    FreeCollisionInfo(info);
}

TEST(SweepHitTest, BoxTurnsWithItsDestinationButKeepsItsSize) {
    // Yawed a quarter turn (local z along world x) and scaled by 3: the box -1..1 x -1..1 x -2..2
    // spans x 8..12 around (10, 0, 0); the scale is not applied.
    const Transform t(MMatrix(Vector(0, 0, -3), Vector(0, 3, 0), Vector(3, 0, 0)), Vector(10, 0, 0));
    CollisionInfo* info = CreateCollisionInfo(Vector(), Vector(), Vector(0.5f, 0.5f, 0.5f));
    SetCollisionDestination(*info, 1, -1, -1, -2, 1, 1, 2);
    Collision c;
    ASSERT_TRUE(HitTest(Line(Vector(0, 0.4f, 0), Vector(20, 0, 0)), 0.5f, t, nullptr, 3, c, *info));
    // The near face is at x = 8 and the centre stops at 7.5. Had the scale been applied the face
    // would be at 4, and without the turn at 9, so this time checks both.
    EXPECT_NEAR(c.time, 7.5f / 20, 1e-5f);
    ExpectNear(c.normal, Vector(-1, 0, 0), 1e-5f);

    // The second sweep crosses the short side: local x lies along world z, so the box spans z
    // -1..1 there and the centre stops at z = -1.5, 3.5 of 10 units on.
    Collision side;
    ASSERT_TRUE(HitTest(Line(Vector(10.3f, 0, -5), Vector(0, 0, 10)), 0.5f, t, nullptr, 3, side, *info));
    EXPECT_NEAR(side.time, 0.35f, 1e-5f);
    ExpectNear(side.normal, Vector(0, 0, -1), 1e-5f);
    FreeCollisionInfo(info);
}

TEST(SweepCollide, SetsEveryHitStaticIncludingTheContactPoint) {
    // Ellipsoid of radii 1 and 2 falling onto the floor y = 1 (surface 3, triangle 1): in
    // squashed space the floor is at 0.5 and the sphere of radius 1 starts at 2.5.
    MeshInfo floor_info;
    AddInfoVertex(floor_info, -10, 1, -10);
    AddInfoVertex(floor_info, -10, 1, 10);
    AddInfoVertex(floor_info, 10, 1, 10);
    AddInfoVertex(floor_info, 10, 1, -10);
    // Both triangles wind to face up and split the floor along x = z. The ellipsoid comes down at
    // x = 0.2, z = 0.1, on the side of triangle 1, which is why that index is expected.
    AddInfoTriangle(floor_info, 0, 0, 1, 2, 3);
    AddInfoTriangle(floor_info, 1, 0, 2, 3, 3);
    const MeshCollider floor(floor_info);
    // The destination comes first and the start second: this falls from y = 5 to 0. Divided by the
    // y radius 2 the move is 2.5 to 0, contact is at 1.5, and the time is 1 / 2.5 = 0.4.
    CollisionInfo* info = CreateCollisionInfo(Vector(0.2f, 0, 0.1f), Vector(0.2f, 5, 0.1f), Vector(1, 2, 1));
    // The hit statics are globals that outlive a test; 99 matches no expected result, so a static
    // that Collide fails to write shows up.
    hit_x = hit_y = hit_z = hit_nx = hit_ny = hit_nz = hit_time = 99;
    hit_surface = hit_triangle = 99;
    Collision c;
    ASSERT_EQ(Collide(*info, c, Transform(), &floor, 2), 1);
    EXPECT_NEAR(hit_time, 0.4f, 1e-5f);
    ExpectNear(Vector(hit_nx, hit_ny, hit_nz), Vector(0, 1, 0), 1e-6f);
    EXPECT_EQ(hit_surface, 3);
    EXPECT_EQ(hit_triangle, 1);
    // Known before any response runs, with y brought back out of squashed space.
    ExpectNear(Vector(hit_x, hit_y, hit_z), Vector(0.2f, 1, 0.1f), 1e-5f);
    FreeCollisionInfo(info);
}

TEST(SweepCollide, MissLeavesTheStaticsAlone) {
    const auto floor = test::WallTree(Vector(0, 0, 0), Vector(0, 1, 0));
    // Falls from y = 5 to 2 with radius 1, so its lowest point ends at y = 1, above the floor.
    CollisionInfo* info = CreateCollisionInfo(Vector(0, 2, 0), Vector(0, 5, 0), Vector(1, 1, 1));
    // Marker values that a miss must not touch. Move relies on this: it reads the statics after
    // trying every destination, when the last one tried may have missed.
    hit_time = 0.25f;
    hit_x = 7;
    Collision c;
    EXPECT_EQ(Collide(*info, c, Transform(), floor.get(), 2), 0);
    EXPECT_EQ(hit_time, 0.25f);
    EXPECT_EQ(hit_x, 7);
    FreeCollisionInfo(info);
}

TEST(SweepPickCollide, ContactPointIsTheSweepPointLessTheRadius) {
    // The radii here are zero; the radius of the pick is the separate argument 1 below.
    CollisionInfo* info = CreateCollisionInfo(Vector(), Vector(), Vector());
    SetCollisionDestination(*info, 1, -1, -1, -1, 1, 1, 1);
    Collision c;
    ASSERT_EQ(
        PickCollide(*info, Line(Vector(0, 0, -5), Vector(0, 0, 10)), 1, c, Translation(Vector()), nullptr, 1),
        1);
    EXPECT_NEAR(hit_time, 0.3f, 1e-6f);
    ExpectNear(Vector(hit_nx, hit_ny, hit_nz), Vector(0, 0, -1), 1e-6f);
    // At time 0.3 the centre is at z = -2; going one radius against the normal (0, 0, -1) gives z
    // = -1, on the target's surface.
    ExpectNear(Vector(hit_x, hit_y, hit_z), Vector(0, 0, -1), 1e-5f);
    EXPECT_EQ(hit_surface, 0);
    FreeCollisionInfo(info);
}

} // namespace
} // namespace lumo
