// The layer's maths: the vector ordering and angles, the matrix handle's products and inverse over
// an engine matrix, quaternion conversions and blends, and the box tests.
#include <array>
#include <cmath>

#include "handle_fixture.h"
#include "math/matrix.h"

namespace lumo::test {
namespace {

using Grid = std::array<float, 16>;

// An engine matrix with its handle, both gone at the end of the scope.
struct BoundMatrix {
    // Must be declared before h, whose initializer takes its address: members are initialized in
    // order of declaration.
    Matrix m;
    Ref<TMatrix> h = TMatrix::CreateObject(&m);
    // The body runs before the members are destroyed, so the handle is retired while its matrix
    // still exists.
    ~BoundMatrix() { h->Retire(); }
};

// A matrix the layer made (Copy, Inverse): the application frees it.
struct MadeMatrix {
    Ref<TMatrix> h;
    ~MadeMatrix() {
        // Copy and Inverse give null for a handle without a live matrix, and then there is nothing
        // to free.
        if (!h) return;
        // The pointer is taken before Retire parts the handle from its matrix, and the matrix is
        // deleted after it, so no live handle ever stands over freed memory.
        Matrix* m = h->instance;
        h->Retire();
        delete m;
    }
};

// Copies the entries out, so a grid taken before a call can be compared with the matrix after it.
Grid GridOf(const Ref<TMatrix>& h) {
    Grid g{};
    for (int i = 0; i < 16; ++i) g[std::size_t(i)] = h->grid[i];
    return g;
}

// Row-major product a x b.
Grid Product(const Grid& a, const Grid& b) {
    // Starts at zero because the loop adds into it. Entry i * 4 + j is row i, column j, which puts
    // the translation in entries 12 to 14.
    Grid c{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                c[std::size_t(i * 4 + j)] += a[std::size_t(i * 4 + k)] * b[std::size_t(k * 4 + j)];
    return c;
}

// The tolerance is absolute, not relative, so it suits entries of the small sizes used here.
void ExpectNear(const Grid& got, const Grid& expected, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[std::size_t(i)], expected[std::size_t(i)], tolerance) << "entry " << i;
}

// Also the expected content of a new Matrix that nothing has written to, in the test of retired
// handles.
constexpr Grid kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A difference of exactly EPSILON still counts as equal, one of three times that does not. The
// first axis that differs decides alone: (0,5,0) against (0,4,9) gives 1 by y, although z would
// say -1.
TEST(VectorMaths, CompareOrdersByXThenYThenZWithinTheTolerance) {
    const float e = TVector::EPSILON;
    const struct {
        std::array<float, 3> a, b;
        int result;
    } cases[] = {
        {{1, 2, 3}, {1.00005f, 5, 0}, -1}, {{1, 2, 3}, {1, 2, 3}, 0},      {{0, 0, 0}, {e, 0, 0}, 0},
        {{e, 0, 0}, {0, 0, 0}, 0},         {{0, 0, 0}, {3 * e, 0, 0}, -1}, {{3 * e, 0, 0}, {0, 0, 0}, 1},
        {{0, 5, 0}, {0, 4, 9}, 1},         {{0, 0, e}, {0, 0, 0}, 0},      {{0, 0, -1}, {0, 0, 0}, -1},
        {{2, -9, -9}, {1, 9, 9}, 1},
    };
    for (const auto& c : cases) {
        const Ref<TVector> a = TVector::Create(c.a[0], c.a[1], c.a[2]);
        EXPECT_EQ(a->Compare(TVector::Create(c.b[0], c.b[1], c.b[2])), c.result)
            << "(" << c.a[0] << "," << c.a[1] << "," << c.a[2] << ") vs (" << c.b[0] << "," << c.b[1] << ","
            << c.b[2] << ")";
    }
}

// The table fixes the signs: yaw is 0 along +z and grows towards -x, and pitch is negative
// upwards. (1,1,0) rises as far as it goes sideways, hence -45.
TEST(VectorMaths, YawAndPitchOfTheAxes) {
    const struct {
        float x, y, z, yaw, pitch;
    } cases[] = {{0, 0, 1, 0, 0},   {0, 0, -1, 180, 0}, {-1, 0, 0, 90, 0},  {1, 0, 0, -90, 0},
                 {0, 1, 0, 0, -90}, {0, -1, 0, 0, 90},  {1, 1, 0, -90, -45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        const float yaw = TVector::VectorYaw(c.x, c.y, c.z);
        EXPECT_FLOAT_EQ(c.yaw == 180 ? std::fabs(yaw) : yaw, c.yaw); // -0 for x can give -180
        EXPECT_NEAR(TVector::VectorPitch(c.x, c.y, c.z), c.pitch, 1e-4);
    }
    // Level directions give exactly 0, not a rounding residue.
    for (const auto& [x, z] : {std::pair{1.0f, 0.0f}, std::pair{0.3f, -0.7f}, std::pair{-5.0f, 2.0f}})
        EXPECT_EQ(TVector::VectorPitch(x, 0, z), 0.0f);
}

TEST(VectorMaths, ArithmeticMakesNewVectorsAndNormalizeWorksInPlace) {
    const Ref<TVector> a = TVector::Create(1, 2, 3), b = TVector::Create(4, -5, 6);
    // Gathers the components so that a vector is compared in one go. Exact comparison works here
    // because the small whole numbers and halves have exact float values.
    const auto xyz = [](const Ref<TVector>& v) { return std::array<float, 3>{v->x, v->y, v->z}; };
    EXPECT_EQ(xyz(a->Add(b)), (std::array<float, 3>{5, -3, 9}));
    EXPECT_EQ(xyz(a->Subtract(b)), (std::array<float, 3>{-3, 7, -3}));
    EXPECT_EQ(xyz(a->Multiply(2)), (std::array<float, 3>{2, 4, 6}));
    EXPECT_EQ(xyz(b->Divide(2)), (std::array<float, 3>{2, -2.5f, 3}));
    // By hand: 2*6 - 3*(-5) = 27, 3*4 - 1*6 = 6 and 1*(-5) - 2*4 = -13.
    EXPECT_EQ(xyz(a->Cross(b)), (std::array<float, 3>{27, 6, -13}));
    EXPECT_EQ(a->Dot(b), 12.0f);
    EXPECT_EQ(xyz(a), (std::array<float, 3>{1, 2, 3})); // the operands are unchanged
    EXPECT_EQ(a->SquaredLength(), 14.0f);
    const Ref<TVector> c = TVector::Create(3, 0, 4);
    EXPECT_EQ(c->Length(), 5.0f);
    // Copied before Normalize changes c, so the later check that it still reads (3,0,4) proves the
    // two share no storage.
    const Ref<TVector> copy = c->Copy();
    c->Normalize();
    EXPECT_EQ(xyz(c), (std::array<float, 3>{0.6f, 0, 0.8f}));
    EXPECT_EQ(xyz(copy), (std::array<float, 3>{3, 0, 4}));
    // The length goes from 5 to 10, so each component doubles.
    copy->SetLength(10);
    EXPECT_NEAR(copy->x, 6, 1e-5);
    EXPECT_NEAR(copy->z, 8, 1e-5);
}

using MatrixMaths = HandleTest;

TEST_F(MatrixMaths, MultiplyPutsTheArgumentFirstAndMultiply2Second) {
    BoundMatrix move, turn, self;
    move.h->SetTranslate(1, 2, -3); // matrices hold z negated
    turn.h->RotateYaw(90);
    turn.h->RotatePitch(30);
    const Grid m = GridOf(move.h), t = GridOf(turn.h);

    // Each product is written into self, so self is loaded with the turn again before the second
    // one. The orders can be told apart by row 3: turn first leaves the translation as it is, move
    // first rotates it.
    self.h->Overwrite(turn.h);
    self.h->Multiply(move.h);
    ExpectNear(GridOf(self.h), Product(m, t));
    self.h->Overwrite(turn.h);
    self.h->Multiply2(move.h);
    ExpectNear(GridOf(self.h), Product(t, m));

    // Row vectors: the first factor acts first, so the origin lands on the untouched translation.
    float x = 0, y = 0, z = 0;
    // Changes x, y and z in place. The origin shows the translation alone: row 3 holds (1, 2, -3),
    // and z comes back with its sign turned to 3.
    self.h->TransformVec(x, y, z, 1);
    EXPECT_NEAR(x, 1, 1e-5);
    EXPECT_NEAR(y, 2, 1e-5);
    EXPECT_NEAR(z, 3, 1e-5);
}

// For a scaled matrix the upper 3x3 is transposed, not divided by the scale. With scale 2 the
// diagonal stays 2 and row 3 becomes (-8, 10, -12); times the source this gives a diagonal of 4
// and a first translation entry of -8*2 + 4 = -12.
TEST_F(MatrixMaths, InverseUndoesARigidMatrixAndOnlyTransposesAScaledOne) {
    const struct {
        const char* name;
        float yaw, pitch, roll, scale;
    } cases[] = {{"translation only", 0, 0, 0, 1}, {"turned", 30, -50, 10, 1}, {"scale 2", 0, 0, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoundMatrix m;
        // Rotate takes pitch first, while the table lists yaw first.
        m.h->Rotate(c.pitch, c.yaw, c.roll);
        m.h->Scale(c.scale, c.scale, c.scale);
        // Set after the scale, so the stored translation is plain (4, -5, 6), which the expected
        // rows below rely on.
        m.h->SetTranslate(4, -5, 6);
        const Grid before = GridOf(m.h);
        MadeMatrix inv{m.h->Inverse()};
        ASSERT_TRUE(inv.h);
        EXPECT_NE(inv.h->instance, m.h->instance);
        EXPECT_EQ(GridOf(m.h), before);
        const Grid g = GridOf(inv.h);
        if (c.scale == 1) {
            ExpectNear(Product(g, before), kIdentity);
            ExpectNear(Product(before, g), kIdentity);
        } else {
            const float s = c.scale;
            ExpectNear(g, {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, -4 * s, 5 * s, -6 * s, 1});
            ExpectNear(Product(g, before), {s * s, 0, 0, 0, 0, s * s, 0, 0, 0, 0, s * s, 0, -4 * s * s + 4,
                                            5 * s * s - 5, -6 * s * s + 6, 1});
        }
    }
}

TEST_F(MatrixMaths, ANullOrRetiredMatrixDoesNothing) {
    BoundMatrix other;
    other.h->SetTranslate(1, 2, 3);
    const Grid kept = GridOf(other.h);
    const Ref<TMatrix> retired = TMatrix::CreateObject(new Matrix);
    // Kept aside because the test still has to inspect and delete the matrix once the handle is
    // retired.
    Matrix* engine = retired->instance;
    retired->Retire();
    // Two cases: a handle never bound to an engine matrix and one that has been retired. Each is
    // used both as the object called and as the argument, and the valid matrix must stay the same
    // bit for bit.
    for (const Ref<TMatrix>& m : {Ref<TMatrix>(MakeRef<TMatrix>()), retired}) {
        m->LoadIdentity();
        m->Multiply(other.h);
        other.h->Multiply(m);
        m->Overwrite(other.h);
        EXPECT_EQ(m->Copy(), nullptr);
        EXPECT_EQ(m->Inverse(), nullptr);
        EXPECT_EQ(m->GetInverse(other.h), nullptr);
        EXPECT_EQ(other.h->GetInverse(m), nullptr);
        TQuaternion::QuatToMat(1, 0, 0, 0, m);
        EXPECT_EQ(GridOf(other.h), kept);
    }
    // The retired handle's engine matrix was not written either.
    for (int i = 0; i < 16; ++i) EXPECT_EQ((&engine->grid[0][0])[i], kIdentity[std::size_t(i)]) << i;
    // Retire leaves the engine matrix allocated, so the test that made it deletes it.
    delete engine;
    TQuaternion::QuatToMat(1, 0, 0, 0, nullptr);
}

TEST_F(MatrixMaths, GetInverseWritesIntoTheArgumentAndGivesItsHandle) {
    BoundMatrix m, out;
    m.h->RotateYaw(40);
    m.h->SetTranslate(1, 2, 3);
    // The result is the argument's own handle, so there is nothing new to free, unlike with
    // Inverse, whose result needs MadeMatrix.
    EXPECT_EQ(m.h->GetInverse(out.h).get(), out.h.get());
    MadeMatrix inv{m.h->Inverse()};
    ExpectNear(GridOf(out.h), GridOf(inv.h));
    MadeMatrix copy{m.h->Copy()};
    EXPECT_EQ(GridOf(copy.h), GridOf(m.h));
}

TEST_F(MatrixMaths, QuatToMatSnapsSmallEntriesAndKeepsTheTranslation) {
    BoundMatrix m;
    // The y translation is small enough to be snapped as well: entry 13 is expected to be exactly
    // 0, while 5 and -7 stay.
    m.h->SetTranslate(5, 0.00005f, -7);
    m.h->grid[3] = 0.5f; // column 3 of rows 0..2 is kept too
    TQuaternion::QuatToMat(1, 0, 0, 0, m.h);
    EXPECT_EQ(GridOf(m.h), (Grid{1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, -7, 1}));

    // A quarter turn about y: the true zeros come out exactly 0.
    const float h = std::sqrt(0.5f);
    // The square of the float h is not exactly one half, so a diagonal entry such as 1 - 2*h*h
    // would leave a tiny residue without the snapping. This call also runs over the earlier
    // result, and the translation must survive it.
    TQuaternion::QuatToMat(h, 0, h, 0, m.h);
    const Grid g = GridOf(m.h);
    for (int i : {0, 1, 4, 6, 9, 10}) EXPECT_EQ(g[std::size_t(i)], 0.0f) << "entry " << i;
    EXPECT_NEAR(g[2], 1, 1e-6);
    EXPECT_NEAR(g[8], -1, 1e-6);
    EXPECT_EQ(g[12], 5.0f);
}

// Arguments come as w, x, y, z here, whereas Slerp takes w last. Positive turns about y and z give
// negative angles, one about x a positive angle.
TEST(QuaternionMaths, QuatToEulerOfSingleTurns) {
    const float h = std::sqrt(0.5f);
    const struct {
        const char* name;
        float w, x, y, z, pitch, yaw, roll;
    } cases[] = {{"identity", 1, 0, 0, 0, 0, 0, 0},
                 {"quarter turn about y", h, 0, h, 0, 0, -90, 0},
                 {"quarter turn about x", h, h, 0, 0, 90, 0, 0},
                 {"quarter turn about z", h, 0, 0, h, 0, 0, -90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -1, so an output the call fails to write is caught.
        float pitch = -1, yaw = -1, roll = -1;
        EXPECT_EQ(TQuaternion::QuatToEuler(c.w, c.x, c.y, c.z, pitch, yaw, roll), 0);
        EXPECT_NEAR(pitch, c.pitch, 1e-4);
        EXPECT_NEAR(yaw, c.yaw, 1e-4);
        EXPECT_NEAR(roll, c.roll, 1e-4);
    }
}

TEST(QuaternionMaths, SlerpEndsAtAOrTheNearerOfBAndMinusB) {
    using Q = std::array<float, 4>; // x, y, z, w
    const float h = std::sqrt(0.5f);
    const Q a{0, 0, 0, 1}, b{0, h, 0, h}, far_b{0, -h, 0, -h}; // far_b is b's rotation, A.B < 0
    // Halfway between no turn and 90 degrees is a turn of 45 degrees, and a quaternion holds half
    // of that: the sine and cosine of 22.5 degrees.
    const float s = std::sin(std::acos(-1.0f) / 8), c8 = std::cos(std::acos(-1.0f) / 8);
    const struct {
        const char* name;
        Q from, to;
        float t;
        Q result;
        // The expected return value: 1 if the two ends count as the same rotation and A is given
        // back whatever t is. In the nearly equal case a true blend would have y = 0.00025, well
        // outside the tolerance of the check.
        int same;
    } cases[] = {{"A with itself", b, b, 0.7f, b, 1},
                 {"nearly A", a, {0, 0.0005f, 0, 1}, 0.5f, a, 1},
                 {"t = 0", a, b, 0, a, 0},
                 {"t = 1, A.B > 0", a, b, 1, b, 0},
                 {"t = 1, A.B < 0", a, far_b, 1, b, 0},
                 {"halfway", a, b, 0.5f, {0, s, 0, c8}, 0},
                 {"halfway the short way", a, far_b, 0.5f, {0, s, 0, c8}, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Unit quaternions have no component near -9, so an unwritten output shows up.
        Q out{-9, -9, -9, -9};
        EXPECT_EQ(TQuaternion::Slerp(k.from[0], k.from[1], k.from[2], k.from[3], k.to[0], k.to[1], k.to[2],
                                     k.to[3], out[0], out[1], out[2], out[3], k.t),
                  k.same);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[std::size_t(i)], k.result[std::size_t(i)], 1e-5) << i;
    }
}

TEST(QuaternionMaths, TwoEighthTurnsMakeAQuarterTurn) {
    float x, y, z, w, qx, qy, qz, qw, rx, ry, rz, rw;
    maths::Quaternion_FromAngleAxis(45, 0, 1, 0, x, y, z, w);
    // Squares the 45 degree turn: the same quaternion is both factors, and the result goes to
    // separate variables.
    maths::Quaternion_MultiplyQuat(x, y, z, w, x, y, z, w, qx, qy, qz, qw);
    maths::Quaternion_FromAngleAxis(90, 0, 1, 0, rx, ry, rz, rw);
    EXPECT_NEAR(qx, rx, 1e-6);
    EXPECT_NEAR(qy, ry, 1e-6);
    EXPECT_NEAR(qz, rz, 1e-6);
    EXPECT_NEAR(qw, rw, 1e-6);
    // The checks above only compare two results with each other. This one ties them to the known
    // size, the sine of 45 degrees, and leaves the sign open.
    EXPECT_NEAR(std::fabs(ry), std::sqrt(0.5f), 1e-6);
}

TEST(BoxMaths, BoxesAroundPointsAndTriangles) {
    float b[6];
    // Each axis is sorted on its own, so the corners may come in any order: the smallest x is from
    // the second point, the smallest y from the first. Equal z values give a box of no depth.
    BoxFromPoints(3, -1, 2, 1, 4, 2, b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ((std::array<float, 6>{b[0], b[1], b[2], b[3], b[4], b[5]}),
              (std::array<float, 6>{1, -1, 2, 3, 4, 2}));
    BoxFromTri(0, 5, -1, 2, -3, 7, -4, 1, 0, b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ((std::array<float, 6>{b[0], b[1], b[2], b[3], b[4], b[5]}),
              (std::array<float, 6>{-4, -3, -1, 2, 5, 7}));
    // The seed stands where every vertex lies beyond it.
    BoxFromTri(2e6f, 0, 0, 3e6f, 1, 0, 4e6f, 0, 1, b[0], b[1], b[2], b[3], b[4], b[5]);
    // The smallest x of the triangle is 2e6, but the minimum starts at 1000000 and no vertex
    // lowers it. The box is therefore tight only for coordinates within a million of zero.
    EXPECT_EQ(b[0], 1000000.0f);
    EXPECT_EQ(b[3], 4e6f);
    BoxFromTri(-2e6f, 0, 0, -3e6f, 1, 0, -4e6f, 0, 1, b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(b[0], -4e6f);
    // The same on the other side: the maximum starts at -1000000 and stays there, although the
    // largest x is -2e6.
    EXPECT_EQ(b[3], -1000000.0f);
}

TEST(BoxMaths, BoxAndSphereOverlaps) {
    const struct {
        std::array<float, 6> b;
        int result;
    } boxes[] = {{{1, 0, 0, 2, 1, 1}, 1},     {{0, 0, 1, 1, 1, 2}, 1},     {{0.5f, 0.5f, 0.5f, 2, 2, 2}, 1},
                 {{1.01f, 0, 0, 2, 1, 1}, 0}, {{0, 1.01f, 0, 1, 2, 1}, 0}, {{0, 0, -2, 1, 1, -0.01f}, 0},
                 {{-1, -1, -1, 2, 2, 2}, 1},  {{2, 2, 2, 3, 3, 3}, 0}};
    // Boxes that only touch count as overlapping, as with the one starting at x = 1, while a gap
    // of 0.01 on a single axis is enough to part them.
    for (const auto& c : boxes)
        EXPECT_EQ(BoxBoxIntersection(0, 0, 0, 1, 1, 1, c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]),
                  c.result)
            << c.b[0] << "," << c.b[1] << "," << c.b[2] << " - " << c.b[3] << "," << c.b[4] << "," << c.b[5];

    // What counts is the distance from the centre to the nearest point of the box, and touching is
    // a hit. For (4,5,1) that point is (1,1,1), so the distance is 5 by the 3-4-5 triangle; radius
    // 4.9 must miss although it covers the gap on each axis taken alone.
    const struct {
        float x, y, z, r;
        int result;
    } spheres[] = {{0.5f, 0.5f, 3, 2, 1},    {0.5f, 0.5f, 3, 1.9f, 0}, {3, 0.5f, 0.5f, 2, 1},
                   {3, 0.5f, 0.5f, 1.9f, 0}, {0.5f, 0.5f, -2, 2, 1},   {0.5f, 0.5f, -2, 1.9f, 0},
                   {0.5f, 0.5f, 0.5f, 0, 1}, {4, 5, 1, 5, 1},          {4, 5, 1, 4.9f, 0}};
    for (const auto& s : spheres)
        EXPECT_EQ(BoxSphereIntersection(0, 0, 0, 1, 1, 1, s.x, s.y, s.z, s.r), s.result)
            << s.x << "," << s.y << "," << s.z << " r " << s.r;
}

} // namespace
} // namespace lumo::test
