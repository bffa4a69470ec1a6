// Matrix, Euler-angle and quaternion maths checked against GLM.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "oracle.h"
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

namespace lumo::test {
namespace {

// Rotate turns whatever the matrix already holds, so the helper starts from a fresh Matrix, which
// is the identity, and the result is the pure turn. Angles are in degrees, in the order pitch,
// yaw, roll.
Matrix Rotated(float pitch, float yaw, float roll) {
    Matrix m;
    m.Rotate(pitch, yaw, roll);
    return m;
}

// A general matrix with every entry distinct, so that a swapped index shows.
Matrix General() {
    // Entry [r][c] and its mirror [c][r] differ by 2(r - c): [1][0] is 1.75 where [0][1] is -0.25,
    // so rows read as columns are noticed. The fourth column is filled as well, which catches code
    // that takes it to be 0, 0, 0, 1.
    Matrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.grid[r][c] = 0.5f + r * 1.25f - c * 0.75f + (r == c ? 3.0f : 0.0f);
    return m;
}

// A rotation, scale and translation as the entity code builds them (fourth column 0, 0, 0, 1).
Matrix Affine() {
    Matrix m = Rotated(20, -35, 70);
    // The scale multiplies rows 0, 1 and 2 by 1.5, 0.5 and 2. They stay perpendicular but lose
    // their unit length, so the transpose of the 3x3 part is no longer its inverse; the
    // GetInverse2 test needs that.
    m.Scale(1.5f, 0.5f, 2.0f);
    m.SetTranslate(3, -4, 5);
    return m;
}

// The yaw here is a quarter turn. Row 0, the image of the x axis, must become (0, 0, -1) and row 2
// must become (1, 0, 0); a turn in the other direction would swap the two signs.
TEST(MatrixRotate, HalfTurnYawOfIdentity) {
    const Matrix m = Rotated(0, 90, 0);
    EXPECT_TRUE(Near(Vector(m.grid[0][0], m.grid[0][1], m.grid[0][2]), Vector(0, 0, -1), 1e-6f));
    EXPECT_TRUE(Near(Vector(m.grid[2][0], m.grid[2][1], m.grid[2][2]), Vector(1, 0, 0), 1e-6f));
    EXPECT_NEAR(m.GetYaw(), 90, 1e-4);
    EXPECT_NEAR(m.GetPitch(), 0, 1e-4);
    EXPECT_NEAR(m.GetRoll(), 0, 1e-4);
}

// Both poles are in the list, with 89 degrees just inside them, where yaw and roll can barely be
// told apart. With the ten turns used for yaw and again for roll, the grid has 11 x 10 x 10 = 1100
// cases.
const std::vector<float> kPitches = {-90, -89, -60, -30, -1, 0, 15, 45, 75, 89, 90};
const std::vector<float> kTurns = {-180, -135, -90, -30, 0, 20, 45, 90, 150, 180};

// Yaw rows first, then pitch, then roll: in GL terms Ry * Rx * Rz.
TEST(MatrixRotate, MatchesYawPitchRollOracleOverGrid) {
    for (float p : kPitches)
        for (float y : kTurns)
            for (float r : kTurns) {
                // GLM takes the angles in the order of its name, yaw, pitch, roll, and in radians,
                // so p and y change places against the call to Rotated.
                const glm::mat4 want = glm::eulerAngleYXZ(glm::radians(y), glm::radians(p), glm::radians(r));
                // ASSERT ends the test at the first mismatch, since a wrong sign would otherwise
                // report hundreds of cases.
                ASSERT_TRUE(Near(ToGlm(Rotated(p, y, r)), want, 2e-6f)) << p << " " << y << " " << r;
            }
}

TEST(MatrixRotate, EulerReadBackOverGrid) {
    for (float p : kPitches)
        for (float y : kTurns)
            for (float r : kTurns) {
                const Matrix m = Rotated(p, y, r);
                // Away from the poles the three angles are unique up to whole turns and must come
                // back themselves. AngleGap folds those turns away, so 180 read back for -180
                // counts as no difference.
                if (std::fabs(p) < 90) {
                    EXPECT_LT(AngleGap(m.GetPitch(), p), 1e-2f) << p << " " << y << " " << r;
                    EXPECT_LT(AngleGap(m.GetYaw(), y), 1e-2f) << p << " " << y << " " << r;
                    EXPECT_LT(AngleGap(m.GetRoll(), r), 1e-2f) << p << " " << y << " " << r;
                } else {
                    // At the poles yaw and roll share one axis; the angles need only rebuild the matrix.
                    EXPECT_NEAR(m.GetPitch(), p, 1e-3);
                    // With pitch at 90 degrees many pairs of yaw and roll give one and the same
                    // matrix, so comparing them one by one would reject correct answers.
                    EXPECT_TRUE(Near(Rotated(m.GetPitch(), m.GetYaw(), m.GetRoll()), m, 1e-5f))
                        << p << " " << y << " " << r;
                }
            }
}

TEST(MatrixRotate, TurnsTheAxesOfAnExistingMatrix) {
    Matrix m = Affine();
    Matrix want = m;
    // Multiply puts its argument on the left, so the new turn acts in the matrix's own axes,
    // before the turn, scale and move already there.
    want.Multiply(Rotated(10, 20, 30));
    m.Rotate(10, 20, 30);
    EXPECT_TRUE(Near(m, want, 1e-5f));
    // Row 3 is compared with tolerance 0: a turn about the matrix's own origin must leave the
    // translation exactly as it was.
    EXPECT_TRUE(Near(Vector(m.grid[3][0], m.grid[3][1], m.grid[3][2]), Vector(3, -4, 5), 0));
}

TEST(MatrixOps, ProductsComposeInRowVectorOrder) {
    const Matrix a = General();
    Matrix b = Affine();
    // A non-zero entry in the fourth column makes b more than affine, so a product that skips that
    // column fails here.
    b.grid[1][3] = 0.25f;

    Matrix m = a;
    m.Multiply(b); // b x a
    // A grid is the transpose of the matrix GLM sees, and transposing reverses a product: b x a on
    // grids is a * b in GLM. The same rule swaps the factors for Multiply2 below.
    EXPECT_TRUE(Near(ToGlm(m), ToGlm(a) * ToGlm(b), 1e-4f));
    m = a;
    m.Multiply2(b); // a x b
    EXPECT_TRUE(Near(ToGlm(m), ToGlm(b) * ToGlm(a), 1e-4f));
    m = a;
    // The argument is the destination itself, so the product must not read entries it has already
    // overwritten.
    m.Multiply(m);
    EXPECT_TRUE(Near(ToGlm(m), ToGlm(a) * ToGlm(a), 1e-3f));

    // a translation then a turn: the point is moved first, then turned about the origin.
    Matrix move;
    move.SetTranslate(1, 0, 0);
    Matrix both = move;
    // The origin goes to (1, 0, 0) and is then turned to (0, 0, -1). Multiply in place of
    // Multiply2 would turn first and leave row 3 at (1, 0, 0).
    both.Multiply2(Rotated(0, 90, 0));
    EXPECT_TRUE(Near(Vector(both.grid[3][0], both.grid[3][1], both.grid[3][2]), Vector(0, 0, -1), 1e-6f));
}

TEST(MatrixOps, TranslateScaleTranspose) {
    const Matrix a = Affine();
    Matrix m = a;
    // The offset is measured along the matrix's own scaled and turned axes: row 3 gains 2 x row 0
    // - row 1 + 0.5 x row 2.
    m.Translate(2, -1, 0.5f);
    EXPECT_TRUE(Near(ToGlm(m), glm::translate(ToGlm(a), glm::vec3(2, -1, 0.5f)), 1e-5f));
    m = a;
    m.Scale(2, 3, -1);
    EXPECT_TRUE(Near(ToGlm(m), glm::scale(ToGlm(a), glm::vec3(2, 3, -1)), 1e-5f));
    m = General();
    m.Transpose();
    // Transposing moves values without arithmetic, so the match must be exact.
    EXPECT_TRUE(Near(ToGlm(m), glm::transpose(ToGlm(General())), 0));

    // SetTranslate touches row 3's first three entries only.
    m = General();
    // General has 5 at [3][3], so a SetTranslate that reset that corner to 1 would be caught.
    m.SetTranslate(7, 8, 9);
    Matrix want = General();
    want.grid[3][0] = 7;
    want.grid[3][1] = 8;
    want.grid[3][2] = 9;
    EXPECT_TRUE(Near(m, want, 0));

    // Copy hands back a raw pointer that the caller must delete; the unique_ptr takes it over.
    std::unique_ptr<Matrix> copy(a.Copy());
    EXPECT_TRUE(Near(*copy, a, 0));
}

TEST(MatrixInverse, RigidInverseUndoesTurnAndMove) {
    // The input is a turn and a move without scale, the case in which the inverse turn is simply
    // the transpose. The scaled case belongs to GetInverse2 below.
    Matrix m = Rotated(33, -71, 12);
    m.SetTranslate(4, -2, 9);
    Matrix inv;
    m.GetInverse(inv);
    EXPECT_TRUE(Near(ToGlm(inv), glm::inverse(ToGlm(m)), 1e-5f));
    Matrix same = m;
    // Source and destination are the same object, and the result must equal the one written to a
    // separate matrix bit for bit.
    same.GetInverse(same);
    EXPECT_TRUE(Near(same, inv, 0));
}

TEST(MatrixInverse, GeneralInverseOfTheThreeByThreePart) {
    const Matrix m = Affine();
    Matrix out;
    // The 7s mark row 3 and column 3, which GetInverse2 must leave alone because it writes the 3x3
    // part and nothing else.
    for (int i = 0; i < 4; ++i) out.grid[3][i] = out.grid[i][3] = 7.0f;
    m.GetInverse2(out);
    // Both grids are cut to 3x3 before the product, so neither the markers nor the translation
    // takes part. Widening to mat4 fills the border from the identity, which makes the result
    // comparable with Matrix().
    EXPECT_TRUE(Near(ToGlm(Matrix()), glm::mat4(glm::mat3(ToGlm(out)) * glm::mat3(ToGlm(m))), 1e-5f));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.grid[3][i], 7.0f);
        EXPECT_EQ(out.grid[i][3], 7.0f);
    }

    Matrix flat;
    // A zero scale on y makes the determinant zero. There is no inverse, and the destination must
    // keep its old contents.
    flat.Scale(1, 0, 1);
    Matrix kept = General();
    flat.GetInverse2(kept);
    EXPECT_TRUE(Near(kept, General(), 0));
}

TEST(MatrixTransformVec, NegatesZOnTheWayInAndOut) {
    Matrix moved;
    // For the point (0, 0, 1) z is flipped to -1, the move makes it -4, and the flip on the way
    // out gives 4, hence the wanted (1, 2, 4).
    moved.SetTranslate(1, 2, -3);
    Matrix halved;
    // The fourth column gives 2 even with flag 0, so (2, 4, 6) is divided down to (1, 2, 3). The
    // flag governs the translation, not this divisor.
    halved.grid[3][3] = 2;
    Matrix zero_w;
    // Here the divisor is zero, and the vector must come through undivided instead of turning
    // infinite.
    zero_w.grid[3][3] = 0;
    struct Case {
        const char* name;
        Matrix m;
        Vector in;
        int flag;
        Vector want;
    } cases[] = {
        {"identity", Matrix(), {0, 0, 1}, 0, {0, 0, 1}},
        {"translated", moved, {0, 0, 1}, 1, {1, 2, 4}},
        {"only the low bit counts", moved, {0, 0, 1}, 2, {0, 0, 1}},
        {"low bit among others", moved, {0, 0, 1}, 3, {1, 2, 4}},
        {"fourth column divides", halved, {2, 4, 6}, 0, {1, 2, 3}},
        {"fourth column summing to zero", zero_w, {2, 4, 6}, 0, {2, 4, 6}},
    };
    for (const Case& c : cases) {
        Vector v = c.in;
        c.m.TransformVec(v.x, v.y, v.z, c.flag);
        EXPECT_TRUE(Near(v, c.want, 1e-6f)) << c.name;
    }

    // Against the GL frame: z flipped, then the column-vector product, then z flipped back.
    const Matrix a = Affine();
    for (int flag : {0, 1}) {
        Vector v(0.5f, -2, 3);
        a.TransformVec(v.x, v.y, v.z, flag);
        // The flag serves as w of the GLM vector: 1 brings the translation in and 0 leaves it out,
        // as for a direction.
        const glm::vec4 g = ToGlm(a) * glm::vec4(0.5f, -2, -3, flag);
        EXPECT_TRUE(Near(v, Vector(g.x, g.y, -g.z), 1e-5f)) << flag;
    }
}

// The glm::quat constructor takes w first, while FromQuaternion, ToQuat and Slerp take it last;
// check the order at each call.
glm::quat Unit(float w, float x, float y, float z) { return glm::normalize(glm::quat(w, x, y, z)); }

TEST(MatrixQuaternion, FromQuaternionMatchesOracle) {
    for (const glm::quat& q : {Unit(1, 0, 0, 0), Unit(0.3f, -0.5f, 0.7f, 0.1f),
                               Unit(-0.2f, 0.9f, 0.1f, -0.4f), Unit(0, 0, 0, 1)}) {
        // Starting from a filled matrix shows that FromQuaternion sets all sixteen entries, the
        // border included.
        Matrix m = General();
        m.FromQuaternion(q.x, q.y, q.z, q.w);
        EXPECT_TRUE(Near(ToGlm(m), glm::mat4_cast(q), 1e-6f));
    }
}

// Each case steers ToQuat into one branch: a positive trace, or a half turn whose largest
// diagonal entry is x, y or z (ties fall to the later axis).
TEST(MatrixQuaternion, ToQuatRoundTripsThroughEveryBranch) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        glm::quat q;
    } cases[] = {
        {"identity", Unit(1, 0, 0, 0)},
        {"positive trace", glm::angleAxis(glm::radians(50.0f), glm::normalize(glm::vec3(1, 2, 3)))},
        {"nearly a half turn", glm::angleAxis(glm::radians(179.9f), glm::normalize(glm::vec3(3, -1, 2)))},
        {"half turn about x", glm::quat(0, 1, 0, 0)},
        {"half turn about y", glm::quat(0, 0, 1, 0)},
        {"half turn about z", glm::quat(0, 0, 0, 1)},
        {"x and y tie", glm::quat(0, h, h, 0)},
        {"x and z tie", glm::quat(0, h, 0, h)},
        {"all three tie", Unit(0, 1, 1, 1)},
        {"half turn off the axes", Unit(0, 0.2f, -0.9f, 0.4f)},
    };
    for (const Case& c : cases) {
        // The trace of a rotation's 3x3 part is 4w^2 - 1. It is 3 for the identity and -1 for a
        // half turn, where w is 0 and cannot serve as a divisor; the component with the largest
        // diagonal entry has to take its place.
        Matrix m;
        m.FromQuaternion(c.q.x, c.q.y, c.q.z, c.q.w);
        float x, y, z, w;
        m.ToQuat(x, y, z, w);
        const glm::quat got(w, x, y, z);
        EXPECT_NEAR(glm::length(got), 1.0f, 1e-4f) << c.name;
        // q and -q are the same rotation, and ToQuat may return either, so the absolute value of
        // the dot product is compared with 1.
        EXPECT_NEAR(std::fabs(glm::dot(got, c.q)), 1.0f, 1e-4f) << c.name;
        Matrix back;
        back.FromQuaternion(x, y, z, w);
        EXPECT_TRUE(Near(back, m, 1e-4f)) << c.name;
    }
}

TEST(MatrixQuaternion, QuatToMatIsTheTransposeAndKeepsTheRest) {
    Matrix m;
    // Row 3 gets 5, 6, 7, column 3 gets 8, 9, 10 and the corner 4. After the call the corner must
    // be 1 and the other markers untouched.
    for (int i = 0; i < 3; ++i) {
        m.grid[3][i] = 5.0f + i;
        m.grid[i][3] = 8.0f + i;
    }
    m.grid[3][3] = 4;
    QuatToMat(1, 0, 0, 0, m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.grid[r][c], r == c ? 1.0f : 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.grid[3][i], 5.0f + i);
        EXPECT_EQ(m.grid[i][3], 8.0f + i);
    }
    EXPECT_EQ(m.grid[3][3], 1.0f);

    const glm::quat q = Unit(0.3f, -0.5f, 0.7f, 0.1f);
    Matrix a, b;
    // QuatToMat takes w first and the matrix last, FromQuaternion takes w last. Their turns are
    // each other's transpose, so one cannot replace the other without reversing the rotation.
    QuatToMat(q.w, q.x, q.y, q.z, a);
    b.FromQuaternion(q.x, q.y, q.z, q.w);
    b.Transpose();
    EXPECT_TRUE(Near(a, b, 1e-6f));

    // A quarter turn: the entries that round to nearly zero become exactly zero.
    const float h = std::sqrt(0.5f);
    // The diagonal entries contain 1 - 2 x h x h, and h is a rounded root, so plain float
    // arithmetic need not give zero. The exact comparisons below hold because QuatToMat clears
    // such leftovers.
    QuatToMat(h, 0, h, 0, a);
    EXPECT_EQ(a.grid[0][0], 0.0f);
    EXPECT_EQ(a.grid[2][2], 0.0f);
    EXPECT_EQ(a.grid[0][1], 0.0f);
}

// The pitches stop at 80 degrees, short of the poles, so that yaw and roll each have one answer to
// compare.
TEST(MatrixQuaternion, QuatToEulerReadsTheAnglesOfRotate) {
    for (float p : {-80.0f, -30.0f, 0.0f, 10.0f, 60.0f})
        for (float y : {-150.0f, -45.0f, 0.0f, 90.0f, 170.0f})
            for (float r : {-120.0f, 0.0f, 35.0f, 180.0f}) {
                // The quaternion whose QuatToMat is Rotate(p, y, r).
                Matrix t = Rotated(p, y, r);
                t.Transpose();
                float qx, qy, qz, qw;
                t.ToQuat(qx, qy, qz, qw);
                float pitch, yaw, roll;
                QuatToEuler(qw, qx, qy, qz, pitch, yaw, roll);
                // Pitch comes back with its sign reversed, 80 for a Rotate pitch of -80, while yaw
                // and roll keep theirs. Code that passes these angles on to Rotate has to negate
                // the pitch.
                EXPECT_LT(AngleGap(pitch, -p), 1e-2f) << p << " " << y << " " << r;
                EXPECT_LT(AngleGap(yaw, y), 1e-2f) << p << " " << y << " " << r;
                EXPECT_LT(AngleGap(roll, r), 1e-2f) << p << " " << y << " " << r;
            }
}

TEST(MatrixQuaternion, FromAngleAxisAndProduct) {
    const glm::vec3 axis = glm::normalize(glm::vec3(1, -2, 2));
    float x, y, z, w;
    Quaternion_FromAngleAxis(130, axis.x, axis.y, axis.z, x, y, z, w);
    const glm::quat want = glm::angleAxis(glm::radians(130.0f), axis);
    // There is no absolute value here: the sign of the quaternion must agree with GLM's too.
    EXPECT_NEAR(glm::dot(glm::quat(w, x, y, z), want), 1.0f, 1e-6f);

    // The axis is not normalised.
    Quaternion_FromAngleAxis(60, 0, 2, 0, x, y, z, w);
    // The half angle is 30 degrees, so y is 2 x sin 30 = 1 and w is cos 30 = 0.866. The axis
    // length of 2 goes straight into the result, and callers who want a unit quaternion must pass
    // a unit axis.
    EXPECT_NEAR(y, 1.0f, 1e-6f);
    EXPECT_NEAR(w, std::sqrt(3.0f) / 2, 1e-6f);

    const glm::quat a = Unit(0.3f, -0.5f, 0.7f, 0.1f), b = Unit(-0.2f, 0.9f, 0.1f, -0.4f);
    Quaternion_MultiplyQuat(a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, x, y, z, w);
    // Quaternion products do not commute, so this fixes the argument order: the first quaternion
    // is the left factor.
    const glm::quat ab = a * b;
    EXPECT_TRUE(Near(Vector(x, y, z), Vector(ab.x, ab.y, ab.z), 1e-6f));
    EXPECT_NEAR(w, ab.w, 1e-6f);

    for (bool identity_first : {true, false}) {
        if (identity_first)
            Quaternion_MultiplyQuat(0, 0, 0, 1, a.x, a.y, a.z, a.w, x, y, z, w);
        else
            Quaternion_MultiplyQuat(a.x, a.y, a.z, a.w, 0, 0, 0, 1, x, y, z, w);
        EXPECT_TRUE(Near(Vector(x, y, z), Vector(a.x, a.y, a.z), 1e-7f)) << identity_first;
        EXPECT_NEAR(w, a.w, 1e-7f);
    }
}

// Slerp takes and returns x, y, z, w with t at the very end; the wrapper reorders the result for
// GLM, which wants w first.
glm::quat SlerpOf(const glm::quat& a, const glm::quat& b, float t) {
    float r[4];
    Slerp(a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, r[0], r[1], r[2], r[3], t);
    return glm::quat(r[3], r[0], r[1], r[2]);
}

::testing::AssertionResult SameQuat(const glm::quat& a, const glm::quat& b, float tol) {
    // Components are compared one by one, so q and -q count as different. The shortest-path checks
    // need that to see which sign Slerp picked.
    if (glm::all(glm::lessThanEqual(glm::abs(glm::vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)),
                                    glm::vec4(tol))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(a) << " vs " << glm::to_string(b);
}

TEST(MatrixSlerp, EndsAndShortestPath) {
    const glm::quat a = Unit(0.9f, 0.1f, 0.3f, -0.2f), b = Unit(0.2f, -0.6f, 0.5f, 0.4f);
    // The cases below rest on a and b lying on the same side. With a negative dot product the path
    // from a would end at -b, and the expected signs would all be reversed.
    ASSERT_GT(glm::dot(a, b), 0.0f);
    EXPECT_TRUE(SameQuat(SlerpOf(a, b, 0), a, 1e-6f));
    EXPECT_TRUE(SameQuat(SlerpOf(a, b, 1), b, 1e-5f));
    EXPECT_TRUE(SameQuat(SlerpOf(a, -b, 1), b, 1e-5f)); // a.(-b) < 0: towards b again
    for (float t : {0.25f, 0.5f, 0.8f}) {
        EXPECT_TRUE(SameQuat(SlerpOf(a, b, t), glm::slerp(a, b, t), 1e-5f)) << t;
        EXPECT_TRUE(SameQuat(SlerpOf(a, -b, t), glm::slerp(a, b, t), 1e-5f)) << t;
    }

    // Nearly equal inputs give a itself; a near-zero angle falls back to a linear blend.
    const glm::quat close(a.w + 0.0005f, a.x, a.y - 0.0005f, a.z);
    // The two changes of 0.0005 are small enough for Slerp to return its first input, even at t =
    // 0.7, so the comparison is exact.
    EXPECT_EQ(SlerpOf(a, close, 0.7f), a);
    const glm::quat near_b(a.w, a.x + 0.002f, a.y, a.z);
    // The expected value is the plain mean, with x moved by 0.001 and not brought back to unit
    // length.
    EXPECT_TRUE(SameQuat(SlerpOf(a, near_b, 0.5f), (a + near_b) * 0.5f, 1e-6f));
}

TEST(MatrixInterpolate, ScalesTheAngleOfTheTurn) {
    const glm::vec3 axis = glm::normalize(glm::vec3(1, 2, 2));
    const glm::quat q = glm::angleAxis(glm::radians(80.0f), axis);
    Matrix source;
    source.FromQuaternion(q.x, q.y, q.z, q.w);

    struct Case {
        float alpha;
        float angle;
    } cases[] = {{0, 0}, {0.25f, 20}, {0.5f, 40}, {1, 80}};
    for (const Case& c : cases) {
        // The filled result matrix shows that its old contents play no part and that every entry
        // is written.
        Matrix result = General();
        // Alpha scales the angle about an unchanged axis: 0.25 of 80 degrees is 20.
        InterpolateMatrix(result, source, c.alpha);
        EXPECT_TRUE(Near(ToGlm(result), glm::mat4_cast(glm::angleAxis(glm::radians(c.angle), axis)), 1e-5f))
            << c.alpha;
    }

    // The same matrix as both arguments gives what two distinct ones give.
    Matrix both = source, apart;
    InterpolateMatrix(apart, source, 0.5f);
    InterpolateMatrix(both, both, 0.5f);
    EXPECT_TRUE(Near(both, apart, 0));

    // A half turn has w exactly 0 and is copied whole.
    Matrix half;
    half.FromQuaternion(1, 0, 0, 0);
    half.SetTranslate(1, 2, 3);
    Matrix out;
    // With w at 0 alpha has no effect: although 0.5 is asked for, the whole half turn arrives, and
    // the translation (1, 2, 3) with it.
    InterpolateMatrix(out, half, 0.5f);
    EXPECT_TRUE(Near(out, half, 0));

    Matrix still;
    // The identity has no turn axis, as the vector part of its quaternion is zero. The result must
    // still be the identity, and a NaN from dividing by that length would fail Near.
    InterpolateMatrix(still, Matrix(), 0.5f);
    EXPECT_TRUE(Near(still, Matrix(), 1e-6f));
}

// f x grid = t for a row vector f.
Vector Apply(const Matrix& m, const Vector& f) {
    Vector r;
    for (int i = 0; i < 3; ++i) r[i] = f.x * m.grid[0][i] + f.y * m.grid[1][i] + f.z * m.grid[2][i];
    return r;
}

TEST(MatrixFromToRotation, TurnsFIntoT) {
    const Vector d3 = Vector(1, 1, 1).Normalized();
    const Vector dxy = Vector(1, 1, 0).Normalized();
    const Vector dyz = Vector(0, -1, 1).Normalized();
    const Vector g = Vector(0.3f, -0.8f, 0.5f).Normalized();
    struct Case {
        const char* name;
        Vector f, t;
    } cases[] = {
        {"general", g, Vector(-0.6f, 0.2f, 0.77f).Normalized()},
        {"quarter turn", Vector(1, 0, 0), Vector(0, 1, 0)},
        {"almost opposite", g, (-g + Vector(0.05f, 0, 0)).Normalized()},
        {"same x", Vector(1, 0, 0), Vector(1, 0, 0)},
        {"same z", Vector(0, 0, 1), Vector(0, 0, 1)},
        {"same diagonal (three-way tie)", d3, d3},
        {"nearly the same", Vector(1, 0, 0), Vector(1, 1e-3f, 0).Normalized()},
        {"opposite x", Vector(1, 0, 0), Vector(-1, 0, 0)},
        {"opposite y", Vector(0, 1, 0), Vector(0, -1, 0)},
        {"opposite z", Vector(0, 0, -1), Vector(0, 0, 1)},
        {"opposite, x and y tie", dxy, -dxy},
        {"opposite, y and z tie", dyz, -dyz},
        {"opposite, three-way tie", d3, -d3},
        {"opposite general", g, -g},
    };
    for (const Case& c : cases) {
        // FromToRotation must also write row 3, column 3 and the corner, which the filled matrix
        // makes visible.
        Matrix m = General();
        m.FromToRotation(c.f.x, c.f.y, c.f.z, c.t.x, c.t.y, c.t.z);
        // Reaching t is not enough, since a mirror image can carry f to t as well; this check
        // rules out reflections and scaling.
        EXPECT_TRUE(IsRotation(m, 1e-5f)) << c.name;
        EXPECT_TRUE(Near(Apply(m, c.f), c.t, 1e-5f)) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.grid[3][i], 0.0f) << c.name;
            EXPECT_EQ(m.grid[i][3], 0.0f) << c.name;
        }
        EXPECT_EQ(m.grid[3][3], 1.0f) << c.name;

        const float e = c.f.Dot(c.t);
        if (e > 0.999999f) {
            // The looser tolerance is for the "nearly the same" case. Its cosine is about
            // 0.9999995, so it lands in this branch, yet a true turn of 0.001 radians differs from
            // the identity by 0.001.
            EXPECT_TRUE(Near(m, Matrix(), 2e-3f)) << c.name;
        } else if (e < -0.999999f) {
            // Opposite directions have no single shortest turn, so the axis is left open. The
            // trace is 1 + 2 cos(angle), which is -1 only for a half turn.
            EXPECT_NEAR(m.grid[0][0] + m.grid[1][1] + m.grid[2][2], -1.0f, 1e-5f) << c.name; // 180 degrees
        } else {
            // Between distinct directions the turn is the shortest one, as the oracle builds it.
            const glm::dquat q =
                glm::rotation(glm::normalize(glm::dvec3(ToGlm(c.f))), glm::normalize(glm::dvec3(ToGlm(c.t))));
            // "almost opposite" is checked here too: its cosine is about -0.9988, just short of
            // the half-turn branch.
            EXPECT_TRUE(Near(ToGlm(m), glm::mat4(glm::mat4_cast(q)), 1e-5f)) << c.name;
        }
    }
}

} // namespace
} // namespace lumo::test
