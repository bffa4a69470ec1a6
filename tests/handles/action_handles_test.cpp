// Action, constraint and rigid-body handles: the action's kind while it runs and after it ends
// either way, the order of action_list through frees, the rebuild holding only running actions, and
// the holders of constraints and rigid bodies.
#include <vector>

#include "handle_fixture.h"
#include "physics/action.h"
#include "physics/constraint.h"
#include "physics/rigid_body.h"

namespace lumo::test {
namespace {

using ActionHandleTest = HandleTest;

std::vector<const THandle*> Listed() {
    std::vector<const THandle*> out;
    for (const Ref<TAction>& h : Layer().action_list) out.push_back(h.get());
    return out;
}

TEST_F(ActionHandleTest, ActReadsTheKindWhileRunningAndZeroOnceEnded) {
    const Ref<TPivot> p = TPivot::CreatePivot();
    const Ref<TAction> freed = TAction::ActMoveBy(p, 10, 0, 0, 0.1f);
    const Ref<TAction> finishing = TAction::ActMoveBy(p, 1, 0, 0, 0.5f); // two frames
    EXPECT_EQ(*freed->act, ACT_MOVEBY);
    EXPECT_EQ(*finishing->act, ACT_MOVEBY);
    EXPECT_TRUE(MirrorsMatchEngine());

    freed->FreeAction();
    EXPECT_EQ(*freed->act, 0);
    EXPECT_EQ(freed->exists, 0);
    EXPECT_EQ(TAction::GetObject(freed->instance), nullptr);
    EXPECT_TRUE(MirrorsMatchEngine());

    for (int frame = 0; frame < 10 && *finishing->act != 0; ++frame) TGlobal::UpdateWorld(1);
    ASSERT_EQ(*finishing->act, 0);
    EXPECT_EQ(finishing->exists, 1) << "finished, not yet deleted";
    TGlobal::UpdateWorld(1);
    EXPECT_EQ(*finishing->act, 0) << "deleted by the engine";
    EXPECT_EQ(finishing->exists, 0);
    EXPECT_TRUE(MirrorsMatchEngine());
    finishing->FreeAction(); // retired: nothing
    finishing->AppendAction(freed);
}

TEST_F(ActionHandleTest, FreeingTheMiddleActionKeepsTheOrderOfTheOthers) {
    const Ref<TPivot> p = TPivot::CreatePivot();
    std::vector<Ref<TAction>> acts;
    for (int i = 0; i < 3; ++i) acts.push_back(TAction::ActMoveBy(p, 10, 0, 0, 0.1f));
    EXPECT_EQ(Listed(), (std::vector<const THandle*>{acts[0].get(), acts[1].get(), acts[2].get()}));
    acts[1]->FreeAction();
    EXPECT_EQ(Listed(), (std::vector<const THandle*>{acts[0].get(), acts[2].get()}));
    EXPECT_TRUE(MirrorsMatchEngine());
    const int cursor = Layer().action_list_id;
    acts[1]->FreeAction();
    EXPECT_EQ(Layer().action_list_id, cursor);
}

// An appended action leaves the engine's running list until its predecessor ends: its handle stays
// listed, and a rebuild drops it until it starts.
TEST_F(ActionHandleTest, ARebuildHoldsOnlyRunningActions) {
    const Ref<TPivot> p = TPivot::CreatePivot();
    const Ref<TAction> first = TAction::ActMoveBy(p, 1, 0, 0, 1); // one frame
    const Ref<TAction> next = TAction::ActMoveBy(p, 10, 0, 0, 0.1f);
    first->AppendAction(next);
    EXPECT_EQ(Listed(), (std::vector<const THandle*>{first.get(), next.get()}));
    TAction::CopyList_();
    EXPECT_EQ(Listed(), (std::vector<const THandle*>{first.get()}));
    EXPECT_TRUE(MirrorsMatchEngine());

    for (int frame = 0; frame < 10 && first->exists; ++frame) TGlobal::UpdateWorld(1);
    TAction::CopyList_();
    EXPECT_EQ(first->exists, 0);
    EXPECT_EQ(Listed(), (std::vector<const THandle*>{next.get()}));
    EXPECT_EQ(*next->act, ACT_MOVEBY);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(ActionHandleTest, ConstraintAndRigidBodyHoldTheEngineRecordOfTheirEntities) {
    std::vector<Ref<TPivot>> p;
    for (int i = 0; i < 5; ++i) p.push_back(TPivot::CreatePivot());
    const Ref<TConstraint> con = TConstraint::CreateConstraint(p[0], p[1], 2);
    ASSERT_TRUE(con);
    EXPECT_EQ(con->instance->first, p[0]->instance);
    EXPECT_EQ(con->instance->second, p[1]->instance);
    EXPECT_EQ(TConstraint::GetInstance(con), con->instance);
    const Ref<TRigidBody> body = TRigidBody::CreateRigidBody(p[0], p[1], p[2], p[3], p[4]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->instance->body, p[0]->instance);
    EXPECT_EQ(body->instance->point4, p[4]->instance);
    EXPECT_EQ(TRigidBody::GetInstance(body), body->instance);

    // No record without its entities; a freed entity's handle gives the null address.
    p[4]->FreeEntity();
    EXPECT_EQ(TConstraint::CreateConstraint(p[0], nullptr, 2), nullptr);
    EXPECT_EQ(TRigidBody::CreateRigidBody(p[0], p[1], p[2], p[3], p[4]), nullptr);
    EXPECT_EQ(TConstraint::GetInstance(nullptr), nullptr);
    EXPECT_EQ(TRigidBody::GetInstance(nullptr), nullptr);
}

} // namespace
} // namespace lumo::test
