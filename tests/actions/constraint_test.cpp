// Distance constraints and four-point rigid bodies: one relaxation pass, chains, placing a body and
// its subtree, the order inside the world update, and frees in the middle of a run.
#include <string>

#include "fixture.h"

namespace lumo::test {
namespace {

// Runs single passes of the distance constraints and the four-point bodies and compares the world
// matrices with worked-out numbers. The passes write matrices and leave the position fields alone,
// so results are read from the matrix, where z has the opposite sign to the engine positions used
// for setup. Later tests run whole world updates, to fix the order of actions, constraints and
// bodies and to show that frees between updates leave no entry pointing at a freed entity.
class ConstraintTest : public WorldTest {};

struct PairCase {
    std::string name;
    V3 first, second; // engine positions
    float length;
    V3 first_after, second_after; // as stored in the world matrices (z mirrored)
};

// The expected shift of each end is (d * d - L * L) / (4 * d) for distance d and rest length L.
// For 12 and 10 that is 44 / 48 = 0.916667 inwards; for 8 and 10 it is -36 / 32 = -1.125,
// outwards. One pass therefore comes close to the rest length without hitting it. Nearly
// coincident pairs are left alone, as the division would blow up.
TEST_F(ConstraintTest, OnePassOverOnePair) {
    const std::vector<PairCase> cases = {
        {"too far apart: pulled together", {0, 0, 0}, {12, 0, 0}, 10, {0.916667f, 0, 0}, {11.083333f, 0, 0}},
        {"too close: pushed apart", {0, 0, 0}, {8, 0, 0}, 10, {-1.125f, 0, 0}, {9.125f, 0, 0}},
        {"along z, in the stored frame", {0, 0, 0}, {0, 0, 12}, 10, {0, 0, -0.916667f}, {0, 0, -11.083333f}},
        {"at the rest length: unmoved", {1, 2, 3}, {1, 12, 3}, 10, {1, 2, -3}, {1, 12, -3}},
        {"length 0 pulls the pair together", {0, 0, 0}, {4, 0, 0}, 0, {1, 0, 0}, {3, 0, 0}},
        {"coincident, length 0: no direction, unmoved", {3, 3, 3}, {3, 3, 3}, 0, {3, 3, -3}, {3, 3, -3}},
        {"coincident, length 5: unmoved", {3, 3, 3}, {3, 3, 3}, 5, {3, 3, -3}, {3, 3, -3}},
        {"a hair apart: unmoved, never infinite", {0, 0, 0}, {1e-7f, 0, 0}, 5, {0, 0, 0}, {1e-7f, 0, 0}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* a = At(c.first.x, c.first.y, c.first.z);
        Entity* b = At(c.second.x, c.second.y, c.second.z);
        Constraint* con = Constraint::CreateConstraint(a, b, c.length);
        ASSERT_NE(con, nullptr);
        EXPECT_FLOAT_EQ(con->length_squared, c.length * c.length);
        Constraint::UpdateConstraints();
        EXPECT_TRUE(Near(MatPos(a), c.first_after, 1e-5f));
        EXPECT_TRUE(Near(MatPos(b), c.second_after, 1e-5f));
        EXPECT_TRUE(Near({a->px, a->py, a->pz}, c.first)) << "the position fields stay";
        // Freed before its entities: freeing either of them also deletes the constraint, and this
        // pointer would then be stale.
        con->FreeConstraint();
        a->FreeEntity();
        b->FreeEntity();
    }
}

TEST_F(ConstraintTest, ChainIsRelaxedInCreationOrder) {
    Entity* a = At(0, 0, 0);
    Entity* b = At(12, 0, 0);
    Entity* c = At(24, 0, 0);
    Constraint::CreateConstraint(a, b, 10);
    // The first constraint leaves b at 11.083333, so this one sees a distance of 12.916667 and
    // moves both ends by 1.293683: b to 12.377016 and c to 22.706317. Relaxing in the other order
    // would give different numbers.
    Constraint::CreateConstraint(b, c, 10); // sees b already corrected by the first
    Constraint::UpdateConstraints();
    EXPECT_NEAR(a->mat.grid[3][0], 0.916667f, 1e-4f);
    EXPECT_NEAR(b->mat.grid[3][0], 12.377016f, 1e-4f);
    EXPECT_NEAR(c->mat.grid[3][0], 22.706317f, 1e-4f);
}

TEST_F(ConstraintTest, RepeatedPassesConvergeOnTheRestLength) {
    Entity* a = At(0, 0, 0);
    Entity* b = At(3, 4, 12);
    Constraint::CreateConstraint(a, b, 5);
    // Each pass turns distance d into the average of d and 25 / d. Starting from 13 that gives
    // about 7.46, then 5.41, so 40 passes are far more than needed.
    for (int i = 0; i < 40; ++i) Constraint::UpdateConstraints();
    EXPECT_NEAR(a->EntityDistance(b), 5.0f, 1e-3f);
}

TEST_F(ConstraintTest, TransformCommandDiscardsTheCorrection) {
    Entity* a = At(0, 0, 0);
    Entity* b = At(12, 0, 0);
    Constraint::CreateConstraint(a, b, 10);
    Constraint::UpdateConstraints();
    // Makes sure there is a correction to lose; otherwise the check below would prove nothing.
    ASSERT_GT(a->mat.grid[3][0], 0.9f);
    // The move rebuilds the matrix from the position fields, which still hold x = 0, so the shift
    // of 0.916667 disappears.
    a->TranslateEntity(0, 1, 0);
    EXPECT_TRUE(Near(MatPos(a), {0, 1, 0}));
}

class RigidBodyTest : public WorldTest {};

TEST_F(RigidBodyTest, UnitPointsGiveTheIdentityAtTheFirstPoint) {
    Entity* body = At(5, 5, 5);
    // Gives the body a place and a turn that must both be overwritten completely for the identity
    // to come out.
    body->RotateEntity(10, 20, 30);
    Entity* child = Pivot::CreatePivot(body);
    child->PositionEntity(0, 0, 2);
    // (0, 0, -1) as stored is engine z = 1.
    RigidBody* r = RigidBody::CreateRigidBody(body, At(0, 0, 0), At(1, 0, 0), At(0, 1, 0), At(0, 0, 1));
    ASSERT_NE(r, nullptr);
    RigidBody::UpdateRigidBodies();
    const Matrix identity;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(body->mat.grid[i][j], identity.grid[i][j], 1e-6f) << i << "," << j;
    EXPECT_TRUE(Near(WorldPos(child), {0, 0, 2})) << "the subtree follows the body";
}

TEST_F(RigidBodyTest, PointSpacingActsAsScale) {
    Entity* body = Pivot::CreatePivot();
    Entity* child = Pivot::CreatePivot(body);
    child->PositionEntity(1, 1, 1);
    // The points lie 2, 3 and 4 away from the first along x, y and z, and those distances become
    // the lengths of the three rows.
    RigidBody::CreateRigidBody(body, At(1, 2, 3), At(3, 2, 3), At(1, 5, 3), At(1, 2, 7));
    RigidBody::UpdateRigidBodies();
    EXPECT_TRUE(Near({body->mat.grid[0][0], body->mat.grid[0][1], body->mat.grid[0][2]}, {2, 0, 0}));
    EXPECT_TRUE(Near({body->mat.grid[1][0], body->mat.grid[1][1], body->mat.grid[1][2]}, {0, 3, 0}));
    EXPECT_TRUE(Near({body->mat.grid[2][0], body->mat.grid[2][1], body->mat.grid[2][2]}, {0, 0, 4}));
    EXPECT_TRUE(Near(MatPos(body), {1, 2, -3}));
    // The child's local (1, 1, 1) is stretched to (2, 3, 4) and added to the first point: (1 + 2,
    // 2 + 3, 3 + 4).
    EXPECT_TRUE(Near(WorldPos(child), {3, 5, 7}));
    EXPECT_TRUE(Near({body->px, body->py, body->pz}, {0, 0, 0})) << "the position fields stay";
}

TEST_F(RigidBodyTest, BodyThatIsAlsoItsFirstPoint) {
    Entity* p1 = At(1, 1, 0);
    RigidBody::CreateRigidBody(p1, p1, At(2, 1, 0), At(1, 2, 0), At(1, 1, 1));
    RigidBody::UpdateRigidBodies();
    // The position row is taken from the first point, here the body itself, so it stays in place
    // and only its axes are rewritten.
    EXPECT_TRUE(Near(MatPos(p1), {1, 1, 0}));
    EXPECT_TRUE(Near({p1->mat.grid[0][0], p1->mat.grid[1][1], p1->mat.grid[2][2]}, {1, 1, 1}));
}

class SimulationTest : public WorldTest {};

TEST_F(SimulationTest, WorldUpdateRunsActionsThenConstraintsThenRigidBodies) {
    Entity* p1 = At(0, 0, 0);
    Entity* q = At(12, 0, 0);
    Entity* body = Pivot::CreatePivot();
    Action::CreateAction(p1, ACT_VECTOR, 1, 0, 0, 0);
    Constraint::CreateConstraint(p1, q, 10);
    RigidBody::CreateRigidBody(body, p1, At(2, 0, 0), At(1, 1, 0), At(1, 0, 1));
    // The action moves p1 to 1, which leaves a distance of 11 to q. The constraint then shifts
    // both by 21 / 44 = 0.477273. Run before the action, it would have seen 12 and given other
    // numbers.
    Global::UpdateWorld(1);
    // The constraint saw the action's move (p1 at 1), the body the constraint's correction.
    EXPECT_NEAR(p1->mat.grid[3][0], 1.477273f, 1e-4f);
    EXPECT_NEAR(q->mat.grid[3][0], 11.522727f, 1e-4f);
    EXPECT_TRUE(Near(MatPos(body), MatPos(p1)));
}

TEST_F(SimulationTest, NothingIsMadeWithoutItsEntities) {
    Entity* e = Pivot::CreatePivot();
    EXPECT_EQ(Constraint::CreateConstraint(e, nullptr, 1), nullptr);
    EXPECT_EQ(Constraint::CreateConstraint(nullptr, e, 1), nullptr);
    // One entity may fill several roles, so the missing fourth point is the sole reason for the
    // refusal.
    EXPECT_EQ(RigidBody::CreateRigidBody(e, e, e, e, nullptr), nullptr);
    EXPECT_EQ(RigidBody::CreateRigidBody(nullptr, e, e, e, e), nullptr);
    EXPECT_TRUE(Constraint::constraint_list.empty());
    EXPECT_TRUE(RigidBody::rigid_list.empty());
}

TEST_F(SimulationTest, FreesInTheMiddleOfARun) {
    Entity* a = At(0, 0, 0);
    Entity* b = At(12, 0, 0);
    Entity* c = At(0, 12, 0);
    Entity* d = At(0, 0, 12);
    Entity* body = Pivot::CreatePivot();
    Constraint* ab = Constraint::CreateConstraint(a, b, 10);
    Constraint* bc = Constraint::CreateConstraint(b, c, 10);
    Constraint* cd = Constraint::CreateConstraint(c, d, 10);
    Constraint* da = Constraint::CreateConstraint(d, a, 10);
    // Deleted along with b further down, so the pointer must not be followed after that.
    RigidBody* on_b = RigidBody::CreateRigidBody(body, a, b, c, d);
    // Shares the body with the other one but does not use b, so it has to survive when b is freed.
    RigidBody* on_acd = RigidBody::CreateRigidBody(body, a, c, d, a);
    Global::UpdateWorld(1);

    bc->FreeConstraint();
    EXPECT_EQ(Constraint::constraint_list, (std::vector<Constraint*>{ab, cd, da}));
    Global::UpdateWorld(1);

    b->FreeEntity(); // frees ab and the rigid body that uses b, and nothing else
    EXPECT_EQ(Constraint::constraint_list, (std::vector<Constraint*>{cd, da}));
    EXPECT_EQ(RigidBody::rigid_list, (std::vector<RigidBody*>{on_acd}));
    // Updating after each free would make a leftover entry follow a pointer to freed memory.
    Global::UpdateWorld(1);

    on_acd->FreeRigidBody();
    EXPECT_TRUE(RigidBody::rigid_list.empty());
    Global::UpdateWorld(1);

    body->FreeEntity();
    d->FreeEntity(); // frees cd and da
    EXPECT_TRUE(Constraint::constraint_list.empty());
    Global::UpdateWorld(1);
    (void)on_b;
}

TEST_F(SimulationTest, FreeingTheBodysParentFreesTheRigidBody) {
    Entity* holder = Pivot::CreatePivot();
    Entity* body = Pivot::CreatePivot(holder);
    RigidBody::CreateRigidBody(body, At(0, 0, 0), At(1, 0, 0), At(0, 1, 0), At(0, 0, 1));
    // Nothing the rigid body holds is freed by name here; its body goes as part of the holder's
    // subtree while the four points live on.
    holder->FreeEntity();
    EXPECT_TRUE(RigidBody::rigid_list.empty());
    Global::UpdateWorld(1);
}

} // namespace
} // namespace lumo::test
