// The geometry value types: vectors, lines, planes, boxes, 3x3 matrices, transforms, their rings
// of temporaries and the geometry quaternion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "math/geom.h"
#include "oracle.h"

namespace lumo::test {
namespace {

// The three vectors are columns. They are neither orthogonal nor of unit length, so the transpose
// differs from the inverse, and the determinant is 14.5, well away from singular.
const MMatrix kSkew(Vector(2, 0.5f, -1), Vector(0, 3, 1), Vector(1, -1, 1.5f));

// A turn of 90 degrees about z (x to y) and a move.
const Transform kTurnMove(MMatrix(Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1)), Vector(5, 6, 7));

TEST(VectorOps, CrossDotLength) {
    EXPECT_TRUE(Near(Vector(1, 0, 0).Cross(Vector(0, 1, 0)), Vector(0, 0, 1), 0));
    EXPECT_TRUE(Near(Vector(0, 1, 0).Cross(Vector(1, 0, 0)), Vector(0, 0, -1), 0));
    const Vector a(1, -2, 3), b(4, 0.5f, -2);
    const glm::vec3 axb = glm::cross(ToGlm(a), ToGlm(b));
    EXPECT_TRUE(Near(a.Cross(b), Vector(axb.x, axb.y, axb.z), 1e-6f));
    // 1*4 - 2*0.5 - 3*2 = -3. The lengths that follow come from 9 + 16 + 144 = 169, whose root is
    // 13.
    EXPECT_FLOAT_EQ(a.Dot(b), -3);
    EXPECT_FLOAT_EQ(Vector(3, 4, 12).Length(), 13);
    EXPECT_FLOAT_EQ(Vector(1, 1, 1).Distance(Vector(4, 5, 13)), 13);
    EXPECT_FLOAT_EQ(a.Normalized().Length(), 1);

    Vector zero;
    // A zero vector has no direction; it must stay zero and not turn into NaN through a division
    // by its length.
    zero.Normalize();
    EXPECT_TRUE(Near(zero, Vector(), 0));

    Vector v(1, 2, 3);
    // Indexing returns a reference into the vector, so writing element 1 changes y and leaves its
    // neighbours alone.
    v[1] = 9;
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v.y, 9);
    EXPECT_EQ(v[2], 3);
}

TEST(VectorOrder, ToleranceInEachComponent) {
    struct Case {
        const char* name;
        Vector a, b;
        bool less, greater;
    } cases[] = {
        {"x decides", {0, 5, 5}, {1, 0, 0}, true, false},
        {"x within tolerance, y decides", {5e-7f, 1, 0}, {0, 0, 0}, false, true},
        {"x and y within tolerance, z decides", {0, 0, -1}, {5e-7f, -5e-7f, 0}, true, false},
        {"all within tolerance", {1, 2, 3}, {1 + 5e-7f, 2, 3 - 5e-7f}, false, false},
        {"identical", {1, 2, 3}, {1, 2, 3}, false, false},
    };
    for (const Case& c : cases) {
        // Both directions are compared because a map treats two keys as equal when neither is
        // less. In the second row x differs by only 5e-7 and is skipped, so y decides: 1 against 0
        // makes a the greater.
        EXPECT_EQ(c.a < c.b, c.less) << c.name;
        EXPECT_EQ(c.b < c.a, c.greater) << c.name;
    }

    // Map keys of exact positions: copies of one vertex share one entry.
    std::map<Vector, int> keys;
    for (const Vector& p : {Vector(1, 2, 3), Vector(0, 2, 3), Vector(1, 2, 3), Vector(1, 2, 4)}) ++keys[p];
    // Four points go in and (1, 2, 3) occurs twice, which leaves three entries and a count of 2
    // for the repeated one.
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[Vector(1, 2, 3)], 2);
}

TEST(LineOps, PointsAndTransforms) {
    const Line l(Vector(1, 1, 0), Vector(2, 0, 0));
    // A line is an origin and a direction, and multiplying by t gives the point at o + t * d: (1,
    // 1, 0) + 0.5 * (2, 0, 0) = (2, 1, 0).
    EXPECT_TRUE(Near(l * 0.5f, Vector(2, 1, 0), 0));
    // The nearest point lies at t = 6 * 2 / 4 = 3, past the end of the direction vector, so the
    // line is not clamped to a segment.
    EXPECT_TRUE(Near(l.Nearest(Vector(7, 4, -2)), Vector(7, 1, 0), 1e-6f));
    // With a zero direction the squared length is zero as well, and the origin is the answer.
    EXPECT_TRUE(Near(Line(Vector(1, 2, 3), Vector()).Nearest(Vector(9, 9, 9)), Vector(1, 2, 3), 0));

    const Line t = Line::FromTransformedLine(kTurnMove, l);
    // The origin is turned and then moved: (1, 1, 0) becomes (-1, 1, 0), then (4, 7, 7). The
    // direction is only turned, because adding the move would bend it.
    EXPECT_TRUE(Near(t.o, Vector(4, 7, 7), 1e-6f));
    EXPECT_TRUE(Near(t.d, Vector(0, 2, 0), 1e-6f));
}

TEST(PlaneOps, ConstructionAndDistances) {
    // The order of the points decides which way the plane faces: (0, 0, 1) x (1, 0, 0) gives +y,
    // and swapping the last two points would give -y.
    const Plane flat(Vector(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0));
    EXPECT_TRUE(Near(flat.n, Vector(0, 1, 0), 0));
    EXPECT_EQ(flat.d, 0);

    const Plane lifted(Vector(10, 3, -4), Vector(0, 2, 0));
    // d is minus the dot product of normal and point: -(2 * 3) = -6. The distance of height 5 is
    // then 2 * 5 - 6 = 4, twice the geometric 2.
    EXPECT_FLOAT_EQ(lifted.d, -6);
    EXPECT_FLOAT_EQ(lifted.Distance(Vector(0, 5, 0)), 4); // the normal's length is kept

    const Plane tilted(Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, 1, 0));
    const Vector p(3, -1, 2);
    EXPECT_NEAR(tilted.Distance(tilted.Nearest(p)), 0, 1e-6f);
    // Built from three points, the normal is scaled to unit length, hence the root of 3. This
    // differs from the point and normal form above, which keeps the length it is given.
    EXPECT_NEAR(tilted.Distance(p), (3 - 1 + 2 - 1) / std::sqrt(3.0f), 1e-6f);
}

TEST(PlaneOps, LineAndPlaneIntersections) {
    const Plane ground(Vector(0, 2, 0), Vector(0, 1, 0));
    const Line drop(Vector(1, 10, 3), Vector(0, -4, 0));
    // The line starts 8 above the plane and falls 4 per unit of time, so it meets the plane at 2.
    EXPECT_FLOAT_EQ(ground.TimeOfIntersect(drop), 2);
    EXPECT_TRUE(Near(ground.IntersectLine(drop), Vector(1, 2, 3), 1e-6f));
    // This line runs level at height 5 and never meets the plane at height 2, which is reported as
    // positive infinity.
    EXPECT_EQ(ground.TimeOfIntersect(Line(Vector(0, 5, 0), Vector(1, 0, 1))),
              std::numeric_limits<float>::infinity());

    struct Case {
        const char* name;
        Plane a, b;
    } cases[] = {
        {"x = 1 and y = 2", Plane(Vector(1, 0, 0), Vector(1, 0, 0)), Plane(Vector(0, 2, 0), Vector(0, 1, 0))},
        {"slanted", Plane(Vector(0, 0, 0), Vector(1, 2, 3), Vector(-1, 0, 2)),
         Plane(Vector(3, 1, 0), Vector(0.6f, 0, 0.8f))},
    };
    for (const Case& c : cases) {
        const Line l = c.a.IntersectPlane(c.b);
        EXPECT_NEAR(l.d.Length(), 1, 1e-6f) << c.name;
        // Two separate points of the line lying in a plane put the whole line in it, so t = 0 and
        // t = 5 suffice for each plane.
        for (float t : {0.0f, 5.0f}) {
            EXPECT_NEAR(c.a.Distance(l * t), 0, 1e-5f) << c.name;
            EXPECT_NEAR(c.b.Distance(l * t), 0, 1e-5f) << c.name;
        }
    }
}

TEST(BoxOps, BuildingAndMeasuring) {
    Box b;
    b.Clear();
    // After Clear, the first point sets both corners. If the cleared box still counted as holding
    // the origin, one corner would keep a zero.
    b.Update(Vector(1, -2, 3));
    EXPECT_TRUE(Near(b.a, Vector(1, -2, 3), 0));
    EXPECT_TRUE(Near(b.b, Vector(1, -2, 3), 0));
    b.Update(Vector(-1, 4, 3));
    b.Expand(0.5f);
    // The two points span 2, 6 and 0, and Expand adds 0.5 on each side, which gives 3, 7 and 1.
    EXPECT_FLOAT_EQ(b.Width(), 3);
    EXPECT_FLOAT_EQ(b.Height(), 7);
    EXPECT_FLOAT_EQ(b.Depth(), 1);

    // A line running backwards still gives min and max corners.
    const Box l = Box::FromLine(Line(Vector(2, 2, 2), Vector(-3, 1, -1)));
    // The ends are (2, 2, 2) and (-1, 3, 1), so the corners mix components from both ends.
    EXPECT_TRUE(Near(l.a, Vector(-1, 2, 1), 0));
    EXPECT_TRUE(Near(l.b, Vector(2, 3, 2), 0));

    const Box c = Box::FromCorners(Vector(0, 1, 2), Vector(10, 11, 12));
    struct Corner {
        int index;
        Vector want;
    } corners[] = {{0, {0, 1, 2}}, {1, {10, 1, 2}}, {2, {0, 11, 2}}, {4, {0, 1, 12}}, {7, {10, 11, 12}}};
    // Each bit of the index picks the maximum on one axis: 1 for x, 2 for y and 4 for z, so index
    // 7 is the far corner.
    for (const Corner& k : corners) EXPECT_TRUE(Near(c.Corner(k.index), k.want, 0)) << k.index;

    const Box t = Box::FromTransformedBox(kTurnMove, c);
    // The turn sends (x, y, z) to (-y, x, z). The y range 1 to 11 becomes x from -11 to -1, so its
    // ends trade places and the corners must be sorted again before the move is added.
    EXPECT_TRUE(Near(t.a, Vector(5 - 11, 6 + 0, 7 + 2), 1e-6f));
    EXPECT_TRUE(Near(t.b, Vector(5 - 1, 6 + 10, 7 + 12), 1e-6f));
    EXPECT_TRUE(Near(Box::FromPoint(Vector(4, 5, 6)).b, Vector(4, 5, 6), 0));
}

TEST(BoxOps, Overlaps) {
    const Box unit = Box::FromCorners(Vector(0, 0, 0), Vector(1, 1, 1));
    struct Case {
        const char* name;
        Box other;
        bool overlaps;
    } cases[] = {
        {"shares a face", Box::FromCorners(Vector(1, 0, 0), Vector(2, 1, 1)), true},
        {"shares a corner", Box::FromCorners(Vector(1, 1, 1), Vector(2, 2, 2)), true},
        {"inside", Box::FromCorners(Vector(0.2f, 0.2f, 0.2f), Vector(0.4f, 0.4f, 0.4f)), true},
        {"apart in x", Box::FromCorners(Vector(1.01f, 0, 0), Vector(2, 1, 1)), false},
        {"apart in z only", Box::FromCorners(Vector(0, 0, -2), Vector(1, 1, -0.5f)), false},
        {"empty box", Box(), false},
    };
    for (const Case& c : cases) {
        // Each pair is tested both ways round, as the answer may not depend on which box is asked.
        // Touching counts as overlapping, and a default box overlaps nothing here.
        EXPECT_EQ(unit.Overlaps(c.other), c.overlaps) << c.name;
        EXPECT_EQ(c.other.Overlaps(unit), c.overlaps) << c.name;
    }
}

TEST(MMatrixOps, MatchOracle) {
    const MMatrix b(Vector(0, 1, 2), Vector(-1, 0.5f, 0), Vector(3, 0, 1));
    const Vector v(1, -2, 0.5f);
    const glm::vec3 mv = ToGlm(kSkew) * ToGlm(v);
    EXPECT_TRUE(Near(kSkew * v, Vector(mv.x, mv.y, mv.z), 1e-6f));

    const glm::mat3 ab = ToGlm(kSkew) * ToGlm(b);
    EXPECT_TRUE(Near(kSkew * b,
                     MMatrix(Vector(ab[0].x, ab[0].y, ab[0].z), Vector(ab[1].x, ab[1].y, ab[1].z),
                             Vector(ab[2].x, ab[2].y, ab[2].z)),
                     1e-6f));
    const glm::mat3 tr = glm::transpose(ToGlm(kSkew));
    EXPECT_TRUE(Near(kSkew.Transposed(),
                     MMatrix(Vector(tr[0].x, tr[0].y, tr[0].z), Vector(tr[1].x, tr[1].y, tr[1].z),
                             Vector(tr[2].x, tr[2].y, tr[2].z)),
                     0));
    EXPECT_FLOAT_EQ(kSkew.Determinant(), glm::determinant(ToGlm(kSkew)));
    // A matrix times its inverse is compared with a default MMatrix, which is the identity.
    EXPECT_TRUE(Near(kSkew * kSkew.Inverse(), MMatrix(), 1e-6f));

    // The second column is twice the first, so the determinant is 0. The inverse is then a matrix
    // of zeros, not a division by zero.
    const MMatrix singular(Vector(1, 2, 3), Vector(2, 4, 6), Vector(0, 1, 0));
    EXPECT_TRUE(Near(singular.Inverse(), MMatrix(Vector(), Vector(), Vector()), 0));
}

TEST(TransformOps, InversesAndComposition) {
    const Transform skewed(kSkew, Vector(1, -2, 3));
    // The inverse is checked from both sides, because an error in the translation part can cancel
    // in one order and show in the other.
    const Transform& id = skewed * skewed.Inverse();
    EXPECT_TRUE(Near(id.m, MMatrix(), 1e-6f));
    EXPECT_TRUE(Near(id.v, Vector(), 1e-6f));
    const Transform& back = skewed.Inverse() * skewed;
    EXPECT_TRUE(Near(back.m, MMatrix(), 1e-6f));
    EXPECT_TRUE(Near(back.v, Vector(), 1e-6f));

    const Transform& rigid = kTurnMove * kTurnMove.RigidInverse();
    // An exact comparison works here: the turn holds only 0, 1 and -1 and the move only small
    // whole numbers, so nothing is rounded.
    EXPECT_TRUE(Near(rigid.m, MMatrix(), 0));
    EXPECT_TRUE(Near(rigid.v, Vector(), 0));

    const Vector p(0.5f, 2, -1);
    // The right-hand transform acts first, so composing and then applying must equal applying the
    // two in turn.
    EXPECT_TRUE(Near((skewed * kTurnMove) * p, skewed * (kTurnMove * p), 1e-5f));
}

// Both rings: the 65th result is the first record again, and an operand that lives in the record
// being reused still yields the right value.
TEST(Rings, SixtyFifthResultReusesTheFirstRecord) {
    MMatrix& first = kSkew.Transposed();
    // Together with the transpose above these calls use up 64 records, so the next result lands on
    // the first one again.
    for (int i = 0; i < 63; ++i) MMatrix::NextPooled();
    // Copied by value, since first is a reference to the record about to be overwritten.
    const MMatrix before = first;
    MMatrix& again = first.Transposed();
    EXPECT_EQ(&again, &first);
    // Here the operand and the result are the same record. Writing entries before all of them had
    // been read would mirror one half of the matrix instead of transposing it.
    EXPECT_TRUE(Near(again, kSkew, 0));
    EXPECT_TRUE(Near(before, kSkew.Transposed(), 0));

    const Transform skewed(kSkew, Vector(1, -2, 3));
    Transform& t = skewed.RigidInverse();
    for (int i = 0; i < 63; ++i) Transform::NextPooled();
    const Transform value = t;
    // Now t is both the left operand and the destination of the product, so value keeps the old
    // transform for working out the expected point.
    Transform& u = t * kTurnMove;
    EXPECT_EQ(&u, &t);
    const Vector p(1, 2, 3);
    EXPECT_TRUE(Near(u * p, value * (kTurnMove * p), 1e-5f));
}

glm::quat ToGlm(const Quat& q) { return glm::quat(q.w, q.v.x, q.v.y, q.v.z); }

TEST(QuatOps, ProductAndEuler) {
    const Quat p(0.5f, Vector(0.1f, -0.7f, 0.2f)), q(-0.3f, Vector(0.4f, 0.6f, -0.1f));
    // Its cross term is q.v x p.v: the Hamilton product taken q first.
    const glm::quat want = ToGlm(q) * ToGlm(p);
    const Quat pq = p * q;
    EXPECT_NEAR(pq.w, want.w, 1e-6f);
    EXPECT_TRUE(Near(pq.v, Vector(want.x, want.y, want.z), 1e-6f));

    const float a = 0.8f;
    // For unit quaternions a dot product of 1 means the same rotation with the same sign; the
    // opposite sign would give -1. Yaw turns by +a, while pitch and roll turn by -a.
    EXPECT_NEAR(glm::dot(ToGlm(Quat::FromYaw(a)), glm::angleAxis(a, glm::vec3(0, 1, 0))), 1, 1e-6f);
    EXPECT_NEAR(glm::dot(ToGlm(Quat::FromPitch(a)), glm::angleAxis(-a, glm::vec3(1, 0, 0))), 1, 1e-6f);
    EXPECT_NEAR(glm::dot(ToGlm(Quat::FromRoll(a)), glm::angleAxis(-a, glm::vec3(0, 0, 1))), 1, 1e-6f);

    const float pitch = 0.3f, yaw = -1.1f, roll = 2.0f;
    // Products of glm quaternions apply the rightmost factor first, so the expected order is yaw,
    // then pitch, then roll.
    const glm::quat euler = glm::angleAxis(-roll, glm::vec3(0, 0, 1)) *
                            glm::angleAxis(-pitch, glm::vec3(1, 0, 0)) *
                            glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    EXPECT_NEAR(glm::dot(ToGlm(Quat::FromEuler(pitch, yaw, roll)), euler), 1, 1e-6f);
}

} // namespace
} // namespace lumo::test
