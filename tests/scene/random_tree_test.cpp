// Random command sequences on random trees (fixed seed): after every command each world matrix
// follows from the local transform, points survive world -> entity -> world, rotations stay pure,
// global re-parenting keeps the world matrix, and freed entities are in no list. With entities taken
// out of the scene graph among the commands, parent pointers and child lists still agree, and
// ClearWorld frees everything.
#include <cmath>
#include <random>
#include <set>

#include "core/free_observer.h"
#include "core/pick_list.h"
#include "scene_fixture.h"

namespace lumo::test {
namespace {

// Random commands drive the scene graph while a simple model is kept beside it: live holds the
// entities that should exist, freed the addresses that should be in no list. Step changes engine
// and model together, and CheckAll then compares them. A command that creates or frees entities
// must update both containers in the same step, or the size comparison with entity_list fails.
// Grow comes first, because Step and CheckAll pick from live and need it non-empty.
class RandomTree : public SceneTest {
  protected:
    // mt19937 gives the same raw numbers everywhere, but the distributions' algorithms are left to
    // the library, so a failing step number may not repeat with another toolchain. CheckAll draws
    // from it too: one draw more or less there changes the commands that follow.
    std::mt19937 rng{20240611};
    std::vector<Entity*> live;
    std::set<const Entity*> freed;
    const PickList& picks = Pick::ent_list;
    bool take_outs = false; // TakeOutOfSceneGraph is one of the commands

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    Entity* Any() { return live[Int(0, static_cast<int>(live.size()) - 1)]; }
    Entity* AnyOrNone() { return Int(0, 5) == 0 ? nullptr : Any(); }

    // One entity in three gets a collision type, one in four a pick mode and one in four
    // animation, on average, so that CheckAll finds members in those lists.
    void Adopt(Entity* e) {
        live.push_back(e);
        freed.erase(e); // a new entity may reuse a freed address
        if (Int(0, 2) == 0) e->EntityType(Int(1, 5));
        if (Int(0, 3) == 0) e->EntityPickMode(Int(1, 3));
        if (Int(0, 3) == 0) e->Animate(1);
    }

    void Grow(int count) {
        for (int i = 0; i < count; ++i) Adopt(Pivot::CreatePivot(live.empty() ? nullptr : AnyOrNone()));
    }

    // Follows child_list only, so an entity taken out of the scene graph is not collected with its
    // parent. It stays in live, as it is expected to outlive that parent.
    void CollectSubtree(Entity* e, std::vector<Entity*>& out) {
        out.push_back(e);
        for (Entity* c : e->child_list) CollectSubtree(c, out);
    }

    static bool TopLevel(const Entity* e) { return !e->parent || e->parent == Global::root_ent; }

    // One random command; returns its name for failure messages.
    const char* Step() {
        Entity* e = Any();
        const int glob = Int(0, 1);
        switch (Int(0, take_outs ? 12 : 11)) {
        case 0:
            e->PositionEntity(Uniform(-20, 20), Uniform(-20, 20), Uniform(-20, 20), glob);
            return "PositionEntity";
        case 1:
            e->MoveEntity(Uniform(-3, 3), Uniform(-3, 3), Uniform(-3, 3));
            return "MoveEntity";
        case 2:
            e->TranslateEntity(Uniform(-3, 3), Uniform(-3, 3), Uniform(-3, 3), glob);
            return "TranslateEntity";
        case 3: {
            // Uniform scales: a non-uniform parent shears its rotated children, which no local
            // scale x rotation can hold after re-parenting.
            const float s = Uniform(0.7f, 1.4f);
            e->ScaleEntity(s, s, s, glob);
            return "ScaleEntity";
        }
        case 4:
            e->RotateEntity(Uniform(-80, 80), Uniform(-180, 180), Uniform(-180, 180), glob);
            return "RotateEntity";
        case 5:
            e->TurnEntity(Uniform(-90, 90), Uniform(-90, 90), Uniform(-90, 90), glob);
            return "TurnEntity";
        case 6:
            e->PointEntity(Any(), Uniform(-30, 30));
            return "PointEntity";
        case 7:
            e->AlignToVector(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Int(1, 3), Uniform(0.2f, 1));
            return "AlignToVector";
        case 8: {
            Entity* target = AnyOrNone();
            const Matrix world = e->mat;
            bool refused = false;
            // Parenting e to itself or to its own descendant would close a loop, so a refusal is
            // expected when e lies on the way up from target. In a chain e, b, c with target c the
            // walk goes c, b, e and sets refused; a null target skips it.
            for (const Entity* p = target; p; p = p->parent) refused |= p == e;
            e->EntityParent(target, glob);
            EXPECT_EQ(e->parent, refused ? e->parent : target);
            if (glob) {
                EXPECT_TRUE(MatNear(e->mat, world, 2e-3f)) << "EntityParent with glob";
            }
            return "EntityParent";
        }
        case 9:
            if (live.size() > 60 || !TopLevel(e)) return "none";
            {
                // New entities are found by comparing entity_list with this snapshot, so copied
                // children are registered along with the top one and live keeps pace with the
                // engine.
                const std::vector<Entity*> before = Entity::entity_list.to_vector();
                e->CopyEntity(nullptr);
                for (Entity* n : Entity::entity_list)
                    if (!Contains(before, n)) {
                        live.push_back(n);
                        freed.erase(n);
                    }
            }
            return "CopyEntity";
        case 10: {
            if (live.size() < 8) return "none";
            std::vector<Entity*> gone;
            // The subtree is listed before FreeEntity, since its child lists cannot be read
            // afterwards. From then on the pointers in gone serve only as addresses.
            CollectSubtree(e, gone);
            e->FreeEntity();
            for (Entity* g : gone) {
                freed.insert(g);
                live.erase(std::find(live.begin(), live.end(), g));
            }
            return "FreeEntity";
        }
        case 12:
            e->TakeOutOfSceneGraph();
            return "TakeOutOfSceneGraph";
        default:
            Grow(1);
            return "CreatePivot";
        }
    }

    static void CheckRoundTrip(const Entity* e, float x, float y, float z) {
        Entity::TFormPoint(x, y, z, nullptr, e);
        Entity::TFormPoint(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ(), e, nullptr);
        // The allowance grows with the coordinates, as float error does: the point (10, 20, -30)
        // gives 0.002 x 61 = 0.122.
        const float tol = 2e-3f * (1 + std::fabs(x) + std::fabs(y) + std::fabs(z));
        ASSERT_NEAR(Entity::TFormedX(), x, tol);
        ASSERT_NEAR(Entity::TFormedY(), y, tol);
        ASSERT_NEAR(Entity::TFormedZ(), z, tol);
    }

    void CheckAll(const char* command, int step) {
        SCOPED_TRACE(::testing::Message() << "step " << step << ", after " << command);
        for (Entity* e : live) {
            const bool out = e->TakenOutOfSceneGraph();
            // The expected matrix is built from the parent's stored mat, so each link is checked
            // by itself and error does not add up down a deep tree.
            ASSERT_TRUE(MatNear(e->mat, ExpectedWorld(e), 1e-4f));
            ASSERT_TRUE(PureRotation(e->rotmat, 1e-3f));
            ASSERT_FALSE(e->parent && freed.count(e->parent)) << "a parent pointer outlived its entity";
            // A null parent and root_ent share one list of siblings. The count must be exactly 1
            // for an entity in the graph, so a double entry fails as well as a missing one.
            const auto& siblings = e->parent ? e->parent->child_list : Global::root_ent->child_list;
            ASSERT_EQ(std::count(siblings.begin(), siblings.end(), e), out ? 0 : 1);
        }
        Entity* e = Any();
        const float x = Uniform(-30, 30), y = Uniform(-30, 30), z = Uniform(-30, 30);
        CheckRoundTrip(e, x, y, z);
        // A failed ASSERT returns from CheckRoundTrip only, so CheckAll has to stop itself here.
        if (HasFatalFailure()) return;

        ASSERT_EQ(Entity::entity_list.size(), live.size());

        auto none_freed = [&](const auto& list) {
            for (const Entity* f : list)
                if (freed.count(f)) return false;
            return true;
        };
        ASSERT_TRUE(none_freed(Entity::entity_list));
        ASSERT_TRUE(none_freed(Entity::animate_list));
        ASSERT_TRUE(none_freed(picks));
        ASSERT_TRUE(none_freed(Global::root_ent->child_list));
        for (const auto& list : CollisionPair::ent_lists) ASSERT_TRUE(none_freed(list));
        for (const Entity* l : live) ASSERT_TRUE(none_freed(l->child_list));
    }
};

TEST_F(RandomTree, EveryCommandKeepsTheTreeConsistent) {
    Grow(25);
    for (int step = 0; step < 3000; ++step) {
        const char* command = Step();
        CheckAll(command, step);
        // HasFailure also covers the EXPECT checks inside Step, which do not end the test on their
        // own.
        if (HasFatalFailure() || HasFailure()) {
            ADD_FAILURE() << "stopped at step " << step << " (" << command << ")";
            return;
        }
    }
    EXPECT_FALSE(freed.empty());
}

std::set<const void*> cleared;
// The observer is given a plain function, which can capture nothing, so the addresses go to a
// namespace-level set.
void RecordCleared(FreedKind kind, const void* object) {
    if (kind == FreedKind::Entity) cleared.insert(object);
}

TEST_F(RandomTree, EntitiesTakenOutOfTheGraphKeepParentsAndChildListsInAgreement) {
    take_outs = true;
    Grow(25);
    int taken_out = 0;
    for (int step = 0; step < 3000; ++step) {
        const char* command = Step();
        CheckAll(command, step);
        if (HasFatalFailure() || HasFailure()) {
            ADD_FAILURE() << "stopped at step " << step << " (" << command << ")";
            return;
        }
        // Adds up over the steps: one entity that stays out for ten steps counts ten.
        for (const Entity* e : live) taken_out += e->TakenOutOfSceneGraph() ? 1 : 0;
    }
    EXPECT_GT(taken_out, 0);

    const ScopedFreeObserver listen(&RecordCleared);
    cleared.clear();
    Global::ClearWorld(1, 0, 0);
    for (const Entity* e : live) EXPECT_EQ(cleared.count(e), 1u);
    EXPECT_TRUE(Entity::entity_list.empty());
}

} // namespace
} // namespace lumo::test
