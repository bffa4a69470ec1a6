// Actions: what each kind does to its entity update by update, when it finishes, how follow-ups
// start, and what becomes of actions whose entity is freed.
#include <functional>
#include <string>

#include "fixture.h"

namespace lumo::test {
namespace {

using Make = std::function<Action*(Entity* ent, Entity* other)>;
using Read = std::function<V3(const Entity* ent)>;

V3 Pos(const Entity* e) { return WorldPos(e); }
V3 Turn(const Entity* e) { return {e->EntityPitch(1), e->EntityYaw(1), e->EntityRoll(1)}; }
V3 Scale(const Entity* e) { return {e->sx, e->sy, e->sz}; }
// A single value goes into x with zeros behind it, so the same Near call that compares positions
// can compare it too.
V3 Alpha(const Entity* e) { return {e->brush.alpha, 0, 0}; }
V3 Colour(const Entity* e) { return {e->brush.red * 255, e->brush.green * 255, e->brush.blue * 255}; }
// Position along x and z, and yaw: the two halves of a tracking step.
V3 XZYaw(const Entity* e) { return {e->EntityX(1), e->EntityZ(1), e->EntityYaw(1)}; }

// Returns a recipe, not an action: the entity does not exist yet when the table is built. The
// numbers are captured by value, because the recipe is run long after this call has returned.
Make Act(int kind, float a, float b, float c, float rate) {
    return [=](Entity* ent, Entity*) { return Action::CreateAction(ent, kind, a, b, c, rate); };
}
// Same idea for the kinds that follow a target: the second entity of the test, which Act ignores,
// becomes the target here.
Make Track(int kind, float a, float b, float c, float rate) {
    return [=](Entity* ent, Entity* other) { return Action::CreateAction(ent, kind, other, a, b, c, rate); };
}

// One row of the update-by-update table. For an action that finishes, the readings must run at
// least one update past finishes_on, or its deletion goes unchecked: a row finishing on 4 needs
// five readings.
struct StepCase {
    std::string name;
    std::function<void(Entity* ent, Entity* other)> prepare; // may be empty
    Make make;
    Read read;
    std::vector<V3> after; // the reading after updates 1, 2, ...
    int finishes_on;       // the update that ends the action (deleted on the next); 0 = runs on
};

// The expected numbers follow one pattern for the kinds with a goal: a step is taken while the
// remainder is at least the rate, and the update that finds less left finishes without moving.
// Moving by 10 at rate 3 reads 3, 6, 9, and the fourth update ends it with 1 still to go. An exact
// fit, such as 4 at rate 2, therefore also needs one extra update to finish.
const std::vector<StepCase>& StepCases() {
    static const std::vector<StepCase> cases = {
        {"move by, a last partial step is not taken",
         nullptr,
         Act(ACT_MOVEBY, 0, 0, 10, 3),
         Pos,
         {{0, 0, 3}, {0, 0, 6}, {0, 0, 9}, {0, 0, 9}, {0, 0, 9}},
         4},
        {"move by, a remainder of exactly one step is taken",
         nullptr,
         Act(ACT_MOVEBY, 0, 0, 4, 2),
         Pos,
         {{0, 0, 2}, {0, 0, 4}, {0, 0, 4}, {0, 0, 4}},
         3},
        {"move by goes along the entity's own axes",
         [](Entity* e, Entity*) { e->RotateEntity(0, 90, 0); },
         Act(ACT_MOVEBY, 0, 0, 2, 1),
         Pos,
         {{-1, 0, 0}, {-2, 0, 0}, {-2, 0, 0}, {-2, 0, 0}},
         3},
        {"turn by",
         nullptr,
         Act(ACT_TURNBY, 0, 90, 0, 10),
         Turn,
         {{0, 10, 0},
          {0, 20, 0},
          {0, 30, 0},
          {0, 40, 0},
          {0, 50, 0},
          {0, 60, 0},
          {0, 70, 0},
          {0, 80, 0},
          {0, 90, 0},
          {0, 90, 0},
          {0, 90, 0}},
         10},
        {"turn by a negative roll",
         nullptr,
         Act(ACT_TURNBY, 0, 0, -20, 10),
         Turn,
         {{0, 0, -10}, {0, 0, -20}, {0, 0, -20}},
         3},
        {"vector drifts and never finishes",
         nullptr,
         Act(ACT_VECTOR, 1, 0, -2, 0),
         Pos,
         {{1, 0, -2}, {2, 0, -4}, {3, 0, -6}},
         0},
        {"move to a world point",
         nullptr,
         Act(ACT_MOVETO, 3, 4, 0, 2),
         Pos,
         {{1.2f, 1.6f, 0}, {2.4f, 3.2f, 0}, {2.4f, 3.2f, 0}, {2.4f, 3.2f, 0}},
         3},
        {"turn to world angles",
         nullptr,
         Act(ACT_TURNTO, 0, 45, 0, 20),
         Turn,
         {{0, 20, 0}, {0, 40, 0}, {0, 40, 0}, {0, 40, 0}},
         3},
        {"scale to, the sum of the three differences is the remainder",
         nullptr,
         Act(ACT_SCALETO, 2, 2, 2, 0.75f),
         Scale,
         {{1.25f, 1.25f, 1.25f}, {1.5f, 1.5f, 1.5f}, {1.75f, 1.75f, 1.75f}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
         5},
        {"fade down",
         nullptr,
         Act(ACT_FADETO, 0, 0, 0, 0.25f),
         Alpha,
         {{0.75f, 0, 0}, {0.5f, 0, 0}, {0.25f, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         5},
        {"fade up",
         [](Entity* e, Entity*) { e->EntityAlpha(0.2f); },
         Act(ACT_FADETO, 1, 0, 0, 0.5f),
         Alpha,
         {{0.7f, 0, 0}, {0.7f, 0, 0}, {0.7f, 0, 0}},
         2},
        {"tint to, in 0-255 units",
         nullptr,
         Act(ACT_TINTTO, 0, 255, 255, 85),
         Colour,
         {{170, 255, 255}, {85, 255, 255}, {0, 255, 255}, {0, 255, 255}, {0, 255, 255}},
         4},
        {"track by point: a point of the target's space, and the target's angles",
         [](Entity*, Entity* o) {
             // The tracked point lies 5 along the target's own z axis. With the yaw of 90 set
             // next, that axis points to world -x, so the goal is (5, 0, 0). The first step of 4
             // leaves 1, less than the rate, and x stays at 4.
             o->PositionEntity(10, 0, 0);
             // Also gives the angle half of the step something to do: yaw climbs 4, 8, 12 towards
             // 90 while the position is already at rest, showing that the two halves stop
             // independently.
             o->RotateEntity(0, 90, 0);
         },
         Track(ACT_TRACK_BY_POINT, 0, 0, 5, 4),
         XZYaw,
         {{4, 0, 4}, {4, 0, 8}, {4, 0, 12}},
         0},
        {"track by distance from too far",
         [](Entity*, Entity* o) { o->PositionEntity(0, 0, 10); },
         Track(ACT_TRACK_BY_DISTANCE, 4, 0, 0, 2),
         Pos,
         {{0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 6}},
         0},
        {"track by distance from too near",
         [](Entity* e, Entity* o) {
             // Starts 1 away from the target where 4 is wanted, so it must back off by 3. One step
             // of 2 takes it to z = 7; the remaining 1 is less than a step and it stays there.
             e->PositionEntity(0, 0, 9);
             o->PositionEntity(0, 0, 10);
         },
         Track(ACT_TRACK_BY_DISTANCE, 4, 0, 0, 2),
         Pos,
         {{0, 0, 7}, {0, 0, 7}},
         0},
        {"newtonian repeats a fraction of the last displacement",
         nullptr,
         [](Entity* e, Entity*) {
             // The position passed in serves as the previous position, so the action has to be
             // made before the entity is moved. Made afterwards, it would see no displacement and
             // the entity would never coast.
             Action* a =
                 Action::CreateAction(e, ACT_NEWTONIAN, e->EntityX(1), e->EntityY(1), e->EntityZ(1), 0.5f);
             // This displacement of 2 is what gets repeated at half size: 2 + 1 = 3, then + 0.5, +
             // 0.25 and + 0.125, which are the four readings below.
             e->TranslateEntity(2, 0, 0); // the motion of the previous update
             return a;
         },
         Pos,
         {{3, 0, 0}, {3.5f, 0, 0}, {3.75f, 0, 0}, {3.875f, 0, 0}},
         0},
        {"an unknown kind does nothing", nullptr, Act(42, 1, 1, 1, 1), Pos, {{0, 0, 0}, {0, 0, 0}}, 0},

        // A rate of 0: the step would divide 0 by 0 once the goal is reached; it finishes instead.
        {"rate 0 on a reached goal finishes",
         nullptr,
         Act(ACT_MOVEBY, 0, 0, 0, 0),
         Pos,
         {{0, 0, 0}, {0, 0, 0}},
         1},
        {"rate 0 short of the goal never finishes",
         nullptr,
         Act(ACT_MOVEBY, 0, 0, 5, 0),
         Pos,
         {{0, 0, 0}, {0, 0, 0}},
         0},
        {"rate 0 fade to the current alpha finishes",
         nullptr,
         Act(ACT_FADETO, 1, 0, 0, 0),
         Alpha,
         {{1, 0, 0}, {1, 0, 0}},
         1},
        {"rate 0 tracking that has arrived stays put",
         [](Entity*, Entity* o) { o->PositionEntity(0, 0, 3); },
         Track(ACT_TRACK_BY_DISTANCE, 3, 0, 0, 0),
         Pos,
         {{0, 0, 0}, {0, 0, 0}},
         0},
        {"rate 0 tracking on the target's own point stays put",
         nullptr,
         Track(ACT_TRACK_BY_POINT, 0, 0, 0, 0),
         XZYaw,
         {{0, 0, 0}, {0, 0, 0}},
         0},
    };
    return cases;
}

// Adds nothing to WorldTest; the separate name just groups these tests in the report.
class StepTest : public WorldTest {};

// Runs each row through its own pair of entities, checking after each update both the reading and
// the stage of the action's life: running, completed but still allocated, then deleted.
TEST_F(StepTest, EachKindUpdateByUpdate) {
    for (const StepCase& c : StepCases()) {
        SCOPED_TRACE(c.name);
        deleted.clear(); // addresses of earlier cases may be reused
        Entity* ent = Pivot::CreatePivot();
        Entity* other = Pivot::CreatePivot();
        if (c.prepare) c.prepare(ent, other);
        Action* action = c.make(ent, other);
        // Has to stop the test here, since the loop below reads through the pointer.
        ASSERT_NE(action, nullptr);
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            const int update = static_cast<int>(i) + 1;
            SCOPED_TRACE("update " + std::to_string(update));
            Action::UpdateActions();
            EXPECT_TRUE(Near(c.read(ent), c.after[i], 1e-3f));
            // With finishes_on 4, updates 1 to 3 come here, update 4 takes the next branch and
            // update 5 the last one. A value of 0 keeps the row here throughout.
            if (c.finishes_on == 0 || update < c.finishes_on) {
                EXPECT_EQ(TimesDeleted(action), 0);
                EXPECT_NE(action->act, ACT_COMPLETED);
            } else if (update == c.finishes_on) {
                EXPECT_EQ(TimesDeleted(action), 0);
                EXPECT_EQ(action->act, ACT_COMPLETED);
            } else {
                // The action is gone by now, so its address is merely looked up among the
                // deletions and its fields are not read.
                EXPECT_EQ(TimesDeleted(action), 1);
            }
        }
        // The next case starts from a clean world.
        Global::ClearWorld(1, 0, 0);
        // Freeing the entities marks their actions as completed but leaves them listed. This
        // update does the deleting; without it the list check below would fail.
        Action::UpdateActions();
        ASSERT_TRUE(Action::action_list.empty());
    }
}

class ChainTest : public WorldTest {};

// Pins down the timing and the order of a hand-over: waiting, start in the removing update, and a
// place at the end of the list.
TEST_F(ChainTest, FollowUpStartsInTheUpdateItsPredecessorIsRemovedBehindTheOthers) {
    Entity* e1 = Pivot::CreatePivot();
    Entity* e2 = Pivot::CreatePivot();
    Entity* e3 = Pivot::CreatePivot();
    // The distance of 0.5 is shorter than one step of 1, so the action completes without moving
    // anything.
    Action* first = Action::CreateAction(e1, ACT_MOVEBY, 0, 0, 0.5f, 1); // finishes on its first update
    Action* listed = Action::CreateAction(e3, ACT_VECTOR, 0, 1, 0, 0);
    Action* follow = Action::CreateAction(e2, ACT_VECTOR, 1, 0, 0, 0);
    first->AppendAction(follow);
    // Appending took follow off the running list, where its creation had put it. Left there, it
    // would have stepped at once instead of waiting.
    EXPECT_EQ(Action::action_list, (std::vector<Action*>{first, listed}));

    Action::UpdateActions();
    EXPECT_EQ(first->act, ACT_COMPLETED);
    EXPECT_TRUE(Near(WorldPos(e2), {0, 0, 0})) << "a waiting follow-up takes no step";
    EXPECT_TRUE(Near(WorldPos(e3), {0, 1, 0})) << "the action behind a finishing one still steps";

    Action::UpdateActions();
    EXPECT_EQ(TimesDeleted(first), 1);
    // The follow-up goes behind listed and does not inherit the place of first. The same pass
    // still reaches it there, which is why e2 has already moved.
    EXPECT_EQ(Action::action_list, (std::vector<Action*>{listed, follow}));
    EXPECT_TRUE(Near(WorldPos(e2), {1, 0, 0}))
        << "the follow-up steps in the update that removes its predecessor";
}

TEST_F(ChainTest, FreedActionIsRemovedAndItsFollowUpStarts) {
    Entity* e1 = Pivot::CreatePivot();
    Entity* e2 = Pivot::CreatePivot();
    Action* drift = Action::CreateAction(e1, ACT_VECTOR, 1, 0, 0, 0);
    Action* next = Action::CreateAction(e2, ACT_VECTOR, 0, 0, 1, 0);
    drift->AppendAction(next);
    Action::UpdateActions();
    drift->FreeAction();
    // Reading the action after FreeAction is valid because the call only marks it; the object
    // lives until the next update removes it.
    EXPECT_EQ(drift->act, ACT_COMPLETED);

    Action::UpdateActions();
    EXPECT_EQ(TimesDeleted(drift), 1);
    EXPECT_TRUE(Near(WorldPos(e1), {1, 0, 0})) << "a freed action takes no further step";
    EXPECT_TRUE(Near(WorldPos(e2), {0, 0, 1}));
    EXPECT_EQ(TimesDeleted(next), 0) << "deleting an action keeps its follow-ups";
}

// Three motions chained on one entity. Each one spends an update finding out that it is done, and
// the next one starts in the update after that, so the entity stands still once between motions.
TEST_F(ChainTest, SequenceOnOneEntityPausesOneUpdateBetweenMotions) {
    Entity* e = Pivot::CreatePivot();
    Action* forward = Action::CreateAction(e, ACT_MOVEBY, 0, 0, 2, 1);
    Action* right = Action::CreateAction(e, ACT_MOVEBY, 2, 0, 0, 1);
    Action* up = Action::CreateAction(e, ACT_MOVEBY, 0, 1, 0, 1);
    forward->AppendAction(right);
    right->AppendAction(up);
    // Updates 1 and 2 move forward, 3 completes that motion in place, 4 removes it and takes the
    // first step to the right. The same rhythm gives the pause at update 6, the step up at 7 and
    // its completion at 8.
    const V3 path[] = {{0, 0, 1}, {0, 0, 2}, {0, 0, 2}, {1, 0, 2},
                       {2, 0, 2}, {2, 0, 2}, {2, 1, 2}, {2, 1, 2}};
    for (const V3& p : path) {
        Action::UpdateActions();
        EXPECT_TRUE(Near(WorldPos(e), p));
    }
    // The first two are deleted by their successors' first steps. The last one has just completed
    // and would need a ninth update to go, so reading its kind below is still valid.
    EXPECT_EQ(TimesDeleted(forward) + TimesDeleted(right), 2);
    EXPECT_EQ(up->act, ACT_COMPLETED);
}

// Appends that would list an action twice, in two places or in a loop. Whatever the appends, each
// action sits in exactly one place and is deleted exactly once.
struct AppendCase {
    std::string name;
    // Carried out in this order, and the order matters: 0-1, 0-2, 0-1 leaves action 0 with
    // follow-ups 2, 1, because the repeated append moves 1 behind 2.
    std::vector<std::pair<int, int>> appends; // (action, next) by index
    // Indices in list order. An action that waits behind another must be absent here, while a
    // refused append leaves its action where it was.
    std::vector<int> running;                 // action_list afterwards
    std::vector<std::vector<int>> next_of;    // next_actions of each action afterwards
};

TEST_F(ChainTest, AppendKeepsEveryActionInOnePlace) {
    const std::vector<AppendCase> cases = {
        {"plain", {{0, 1}}, {0, 2}, {{1}, {}, {}}},
        {"to itself", {{0, 0}}, {0, 1, 2}, {{}, {}, {}}},
        {"the same twice", {{0, 1}, {0, 1}}, {0, 2}, {{1}, {}, {}}},
        {"again after another, moves to the end", {{0, 1}, {0, 2}, {0, 1}}, {0}, {{2, 1}, {}, {}}},
        {"to a second predecessor, moves there", {{0, 1}, {2, 1}}, {0, 2}, {{}, {}, {1}}},
        {"a loop of two is refused", {{0, 1}, {1, 0}}, {0, 2}, {{1}, {}, {}}},
        {"a loop of three is refused", {{0, 1}, {1, 2}, {2, 0}}, {0}, {{1}, {2}, {}}},
        {"a waiting action behind another waiting one", {{0, 1}, {1, 2}, {0, 2}}, {0}, {{1, 2}, {}, {}}},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        deleted.clear();
        Entity* e = Pivot::CreatePivot();
        Action* acts[3];
        // A zero drift never finishes by itself and never moves the entity, so the lists change
        // through the appends alone.
        for (Action*& a : acts) a = Action::CreateAction(e, ACT_VECTOR, 0, 0, 0, 0);
        for (auto [from, to] : c.appends) acts[from]->AppendAction(acts[to]);

        std::vector<Action*> running;
        for (int i : c.running) running.push_back(acts[i]);
        EXPECT_EQ(Action::action_list, running);
        for (int i = 0; i < 3; ++i) {
            std::vector<Action*> next;
            for (int j : c.next_of[i]) next.push_back(acts[j]);
            EXPECT_EQ(acts[i]->next_actions, next) << "follow-ups of action " << i;
        }

        // Waiting actions are marked as well, so once a predecessor is removed they start out
        // completed and are deleted instead of drifting on for good.
        for (Action* a : acts) a->FreeAction();
        // Four updates are ample for a chain of at most three. The limit makes a list that never
        // empties fail at the next check rather than hang the test.
        for (int i = 0; i < 4 && !Action::action_list.empty(); ++i) Action::UpdateActions();
        EXPECT_TRUE(Action::action_list.empty());
        // Compares addresses of deleted actions without following them. A count of 2 would mean
        // that an action had been reachable from two places, 0 that it was lost.
        for (Action* a : acts) EXPECT_EQ(TimesDeleted(a), 1);
        e->FreeEntity();
    }
}

TEST_F(ChainTest, NothingIsMadeWithoutItsEntities) {
    Entity* e = Pivot::CreatePivot();
    EXPECT_EQ(Action::CreateAction(nullptr, ACT_MOVEBY, 1, 0, 0, 1), nullptr);
    // The extra argument selects the overload with a target, so this tests a missing target on an
    // entity that exists.
    EXPECT_EQ(Action::CreateAction(e, ACT_TRACK_BY_POINT, nullptr, 0, 0, 0, 1), nullptr);
    EXPECT_EQ(Action::CreateAction(e, ACT_TRACK_BY_DISTANCE, nullptr, 2, 0, 0, 1), nullptr);
    EXPECT_TRUE(Action::action_list.empty());
    Action* a = Action::CreateAction(e, ACT_MOVEBY, 1, 0, 0, 1);
    a->AppendAction(nullptr);
    EXPECT_TRUE(a->next_actions.empty());
}

class EntityFreeTest : public WorldTest {};

// Covers the ways an action can depend on a freed entity: as its mover while running, as its mover
// while still waiting, and as its target.
TEST_F(EntityFreeTest, ActionsOfAFreedEntityEndAndTheirFollowUpsStillStart) {
    Entity* gone = Pivot::CreatePivot();
    Entity* stays = At(0, 0, 10);
    Action* own = Action::CreateAction(gone, ACT_VECTOR, 1, 0, 0, 0);
    Action* own_waiting = Action::CreateAction(gone, ACT_MOVEBY, 0, 0, 5, 1);
    Action* chaser = Action::CreateAction(stays, ACT_TRACK_BY_DISTANCE, gone, 2, 0, 0, 1);
    Action* after_chase = Action::CreateAction(stays, ACT_VECTOR, 0, 1, 0, 0);
    Action* other = Action::CreateAction(stays, ACT_VECTOR, 1, 0, 0, 0);
    own->AppendAction(own_waiting);
    chaser->AppendAction(after_chase);
    Action::UpdateActions();
    // Taken after the update, because chaser and other have both moved this entity by then; the
    // final check measures from here.
    const V3 before = WorldPos(stays);

    gone->FreeEntity();
    for (Action* a : {own, own_waiting, chaser}) {
        EXPECT_EQ(a->act, ACT_COMPLETED);
        // Both pointers are cleared along with the completion, so the update that removes these
        // actions has no way back to the freed entity.
        EXPECT_EQ(a->ent, nullptr);
        EXPECT_EQ(a->target, nullptr);
    }
    EXPECT_EQ(other->act, ACT_VECTOR);
    // It waits behind an action that was ended, but its own entity survives, so it must stay
    // intact and start when chaser is removed.
    EXPECT_EQ(after_chase->act, ACT_VECTOR);

    Action::UpdateActions(); // must touch nothing of the freed entity
    // One update is enough even for own_waiting: removing own starts it, and the same pass finds
    // it completed and deletes it.
    for (Action* a : {own, own_waiting, chaser}) EXPECT_EQ(TimesDeleted(a), 1);
    EXPECT_EQ(Action::action_list, (std::vector<Action*>{other, after_chase}));
    // One step each from other (x) and after_chase (y). Unchanged z shows that the ended chase
    // added nothing.
    EXPECT_TRUE(Near(WorldPos(stays), {before.x + 1, before.y + 1, before.z}));
}

TEST_F(EntityFreeTest, FreeingAParentEndsTheActionsOfItsSubtree) {
    Entity* parent = Pivot::CreatePivot();
    Entity* child = Pivot::CreatePivot(parent);
    Action* a = Action::CreateAction(child, ACT_TURNBY, 0, 90, 0, 1);
    // No call names the child, so its action can end only if freeing the parent reports each
    // entity of the subtree.
    parent->FreeEntity();
    EXPECT_EQ(a->act, ACT_COMPLETED);
    Action::UpdateActions();
    EXPECT_EQ(TimesDeleted(a), 1);
}

TEST_F(EntityFreeTest, ClearWorldInTheMiddleOfARun) {
    Entity* e = Pivot::CreatePivot();
    Entity* t = At(5, 0, 0);
    // Far from its goal after one update, so the world is cleared while this action runs and fifty
    // others wait behind it.
    Action* chain = Action::CreateAction(e, ACT_MOVEBY, 0, 0, 100, 1);
    for (int i = 0; i < 50; ++i)
        chain->AppendAction(Action::CreateAction(e, ACT_TRACK_BY_POINT, t, 0, 0, 0, 1));
    Action::UpdateActions();
    Global::ClearWorld(1, 0, 0);
    // A single update clears the whole chain: the head is removed, its fifty follow-ups join the
    // list already completed, and the same pass deletes them too.
    Action::UpdateActions();
    EXPECT_TRUE(Action::action_list.empty());
    // The head plus its 50 follow-ups, each deleted once.
    EXPECT_EQ(deleted.size(), 51u);
}

} // namespace
} // namespace lumo::test
