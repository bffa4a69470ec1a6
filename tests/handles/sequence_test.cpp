// Fixed-seed sequences of creates, copies, re-parents, pushes, pick-mode changes, engine-side
// creates, world updates and frees, with the mirror checker run after every step.
#include <random>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/pivot.h"
#include "flat/flat.h"
#include "handle_fixture.h"

namespace lumo::test {
namespace {

using SequenceTest = HandleTest;

// Runs random operations on the handles it has collected. Its choices come from its own seeded
// generator, so a failing step can be replayed from the seed and the step number.
class Sequence {
  public:
    explicit Sequence(unsigned seed) : rng_(seed) {}

    // One random step; returns what it did, for the failure message.
    std::string Step() {
        // The previous step may have freed a parent and its children with it, leaving several dead
        // handles in the list. Dropping them first means Any returns only handles whose objects
        // exist.
        Prune();
        switch (Pick(11)) {
        case 0:
            Keep(TPivot::CreatePivot(Any()));
            return "pivot";
        case 1:
            Keep(TCamera::CreateCamera(Any()));
            return "camera";
        case 2:
            Keep(TLight::CreateLight(1, Any()));
            return "light";
        case 3:
            Keep(TMesh::CreateCube(Any()));
            return "cube";
        case 4:
            if (const Ref<TEntity> e = Any()) Keep(e->CopyEntity(Any()));
            return "copy";
        case 5:
            // The new parent is drawn independently, so it may be null, e itself or one of its
            // descendants.
            if (const Ref<TEntity> e = Any()) e->EntityParent(Any(), Pick(2));
            return "parent";
        case 6:
            if (const Ref<TEntity> e = Any()) e->FreeEntity();
            return "free";
        case 7: {
            const Ref<TEntity> p = Any(), c = Any();
            if (p && c) ListPushBack(p->child_list, c, p);
            return "push back";
        }
        case 8:
            if (const Ref<TEntity> e = Any()) e->EntityPickMode(Pick(3));
            return "pick mode";
        case 9: {
            // Behind the layer's back: an engine pivot, bound later if it is ever picked below.
            const Ref<TEntity> p = Any();
            flat::CreatePivot(TEntity::GetInstance(p));
            SyncCursors();
            return "engine pivot";
        }
        // Only 10 gets here. Each unbound pivot has an even chance of being bound, and the world
        // updates only if none is: with two waiting, one is bound in three cases of four.
        default: {
            for (Entity* e : Entity::entity_list)
                if (dynamic_cast<Pivot*>(e) && !TEntity::GetObject(e) && Pick(2)) {
                    Keep(TPivot::CreateObject(e));
                    return "bind engine pivot";
                }
            TGlobal::UpdateWorld(1);
            return "update";
        }
        }
    }

    void FreeAll() {
        while (Prune(), !kept_.empty()) kept_[Pick(static_cast<int>(kept_.size()))]->FreeEntity();
    }

  private:
    // Gives 0 to n - 1, so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // Null comes back for an empty list and otherwise about one time in four, so creations also
    // happen at the top level.
    Ref<TEntity> Any() {
        if (kept_.empty() || Pick(4) == 0) return nullptr;
        return kept_[Pick(static_cast<int>(kept_.size()))];
    }
    void Keep(const Ref<TEntity>& h) {
        if (h) kept_.push_back(h);
    }
    void Prune() {
        std::erase_if(kept_, [](const Ref<TEntity>& h) { return !h->exists; });
    }

    std::mt19937 rng_;
    std::vector<Ref<TEntity>> kept_;
};

TEST_F(SequenceTest, MirrorsFollowTheEngineAfterEveryStep) {
    // Taken before the first seed and compared after each one: any handle that outlives its world
    // shows up as a larger registry.
    const std::vector<int> start = RegistrySizes();
    for (unsigned seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Sequence seq(seed);
        for (int step = 0; step < 250; ++step) {
            const std::string what = seq.Step();
            // Checked after each of the 250 steps, so the message names the operation that broke
            // the mirrors.
            ASSERT_TRUE(MirrorsMatchEngine()) << "step " << step << ": " << what;
        }
        seq.FreeAll();
        ASSERT_TRUE(MirrorsMatchEngine());
        CleanWorld();
        EXPECT_EQ(RegistrySizes(), start);
    }
}

} // namespace
} // namespace lumo::test
