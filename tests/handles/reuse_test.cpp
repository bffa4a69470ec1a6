// Addresses come back from the allocator: after each kind of free the engine does without the
// layer's handle, the old handle is retired, a look-up of the reused address finds nothing, binding
// it gives a fresh handle, and every command on the old one leaves the new object alone.
#include <functional>
#include <string>
#include <vector>

#include "core/bone.h"
#include "core/entity.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/sprite.h"
#include "core/surface.h"
#include "effects/particle_emitter.h"
#include "flat/flat.h"
#include "handle_fixture.h"
#include "recycling_allocator.h"

namespace lumo::test {
namespace {

using ReuseTest = HandleTest;

// What a case left behind: the retired handle and the address it stood for.
struct Freed {
    // Held beyond the free on purpose: the checks read exists and issue commands through this
    // handle once its object has gone.
    Ref<THandle> old;
    const void* address = nullptr;
};

// The functions pass plain addresses so that one test body can drive entities, surfaces, matrices
// and keys alike. For a case to work, remake must ask for a block of the same size as the one
// bind_and_free gave up, since the allocator matches on size alone.
struct ReuseCase {
    std::string name;
    std::function<Freed()> bind_and_free;            // binds an object, then the engine frees it
    std::function<const void*()> remake;             // an engine object of that kind, no handle
    std::function<Ref<THandle>(const void*)> lookup; // the family's GetObject
    std::function<Ref<THandle>(const void*)> bind;   // the family's CreateObject
};

Ref<THandle> EntityLookup(const void* a) { return TEntity::GetObject(static_cast<const Entity*>(a)); }
Ref<THandle> PivotBind(const void* a) {
    return TPivot::CreateObject(const_cast<Entity*>(static_cast<const Entity*>(a)));
}
Ref<THandle> MeshBind(const void* a) {
    return TMesh::CreateObject(const_cast<Entity*>(static_cast<const Entity*>(a)));
}

// An entity handle whose object is gone: no command reaches the engine, queries give 0 or null.
void ExpectInert(const Ref<THandle>& old, const void* now_there) {
    // A handle that does not cast to TEntity has none of the commands below, so the check ends
    // here for it.
    const Ref<TEntity> e = RefCast<TEntity>(old);
    if (!e) return;
    const auto* fresh = static_cast<const Entity*>(now_there);
    // Read before the commands, as the reference value. Had PositionEntity(9, 9, 9) gone through
    // to the object now at the address, px would have become 9.
    const float px = fresh->px;
    e->PositionEntity(9, 9, 9);
    e->EntityPickMode(2);
    // The pushed pivot is live, so only the retired owner can be the reason for the list to stay
    // empty, as the count at the end requires.
    e->ListPushBack(e->child_list, TPivot::CreatePivot());
    // The reads of fresh that follow also depend on this call doing nothing: a free that went
    // through by address would have destroyed the new object.
    e->FreeEntity();
    EXPECT_EQ(fresh->px, px);
    EXPECT_EQ(fresh->pick_mode, 0);
    EXPECT_EQ(e->EntityX(), 0);
    EXPECT_EQ(e->CountChildren(), 0);
    EXPECT_EQ(e->GetParent(), nullptr);
    EXPECT_EQ(e->GetChild(1), nullptr);
    EXPECT_EQ(TEntity::GetInstance(e), nullptr);
    EXPECT_EQ(e->child_list.Count(), 0);
}

// Each case reaches the free by a different route, and each returns the address it noted
// beforehand, because instance can't be relied on once the object is gone.
std::vector<ReuseCase> Cases() {
    std::vector<ReuseCase> cases;
    const auto remake_pivot = [] { return static_cast<const void*>(flat::CreatePivot(nullptr)); };

    cases.push_back({"child made under a bound parent",
                     [] {
                         const Ref<TPivot> parent = TPivot::CreatePivot();
                         const Ref<TPivot> child = TPivot::CreatePivot(parent); // not in parent's mirror
                         const void* a = child->instance;
                         parent->FreeEntity();
                         return Freed{child, a};
                     },
                     remake_pivot, EntityLookup, PivotBind});
    cases.push_back({"child moved by EntityParent",
                     [] {
                         const Ref<TPivot> p1 = TPivot::CreatePivot();
                         const Ref<TPivot> p2 = TPivot::CreatePivot();
                         const Ref<TPivot> child = TPivot::CreatePivot();
                         p1->ListPushBack(p1->child_list, child);
                         child->EntityParent(p2);
                         const void* a = child->instance;
                         p2->FreeEntity(); // child still sits in p1's mirror
                         return Freed{child, a};
                     },
                     remake_pivot, EntityLookup, PivotBind});
    cases.push_back({"entity cleared by the engine's ClearWorld",
                     [] {
                         const Ref<TPivot> p = TPivot::CreatePivot();
                         const void* a = p->instance;
                         flat::ClearWorld(1, 0, 0);
                         return Freed{p, a};
                     },
                     remake_pivot, EntityLookup, PivotBind});
    // The engine copies the child along with its parent, so the copied child is an object the
    // layer did not create itself. It is bound explicitly, and then the engine's own FreeEntity is
    // called on the copy, bypassing the layer's.
    cases.push_back({"copied child bound later, freed with the copy",
                     [] {
                         const Ref<TPivot> p = TPivot::CreatePivot();
                         TPivot::CreatePivot(p);
                         const Ref<TEntity> copy = p->CopyEntity();
                         Entity* copied_child = copy->instance->child_list[0];
                         const Ref<TPivot> h = TPivot::CreateObject(copied_child);
                         flat::FreeEntity(copy->instance);
                         return Freed{h, copied_child};
                     },
                     remake_pivot, EntityLookup, PivotBind});
    // The free is two levels away from the handle: the pivot takes its child mesh with it, and the
    // mesh takes its surface. The remake therefore builds a whole cube and returns the surface
    // inside it.
    cases.push_back(
        {"surface of a mesh freed with its parent",
         [] {
             const Ref<TPivot> p = TPivot::CreatePivot();
             const Ref<TMesh> m = TMesh::CreateCube(p);
             const Ref<TSurface> s = m->surf_list[0];
             const void* a = s->instance;
             p->FreeEntity();
             return Freed{s, a};
         },
         [] { return static_cast<const void*>(flat::CreateCube(nullptr)->surf_list.at(0)); },
         [](const void* a) -> Ref<THandle> { return TSurface::GetObject(static_cast<const Surface*>(a)); },
         [](const void* a) -> Ref<THandle> {
             return TSurface::CreateObject(const_cast<Surface*>(static_cast<const Surface*>(a)));
         }});
    // The matrix is a member of the entity, not a block of its own. Its address comes back only
    // when a new entity lands on the old entity's block, which is why the remake creates a pivot,
    // the same kind as c, and takes the address of its rotmat.
    cases.push_back(
        {"matrix of an entity freed with its parent",
         [] {
             const Ref<TPivot> p = TPivot::CreatePivot();
             const Ref<TPivot> c = TPivot::CreatePivot(p);
             const Ref<TMatrix> m = c->rotmat;
             const void* a = m->instance;
             p->FreeEntity();
             return Freed{m, a};
         },
         [] { return static_cast<const void*>(&flat::CreatePivot(nullptr)->rotmat); },
         [](const void* a) -> Ref<THandle> { return TMatrix::GetObject(static_cast<const Matrix*>(a)); },
         [](const void* a) -> Ref<THandle> {
             return TMatrix::CreateObject(const_cast<Matrix*>(static_cast<const Matrix*>(a)));
         }});
    // The keys hang off the bone by an owning pointer, so here the address is that of a separate
    // block. The mesh and bone are made by the engine first, and the handle for the keys is
    // reached through the mirror of the bones once the mesh is bound.
    cases.push_back({"bone keys of a mesh freed by ClearWorld",
                     [] {
                         Mesh* mesh = flat::CreateMesh(nullptr);
                         flat::CreateBone(mesh, mesh);
                         const Ref<TMesh> m = TMesh::CreateObject(mesh);
                         const Ref<TAnimationKeys> k = m->bones[0]->keys;
                         const void* a = k->instance;
                         flat::ClearWorld(1, 0, 0);
                         return Freed{k, a};
                     },
                     [] {
                         Mesh* mesh = flat::CreateMesh(nullptr);
                         return static_cast<const void*>(flat::CreateBone(mesh, mesh)->keys.get());
                     },
                     [](const void* a) -> Ref<THandle> {
                         return TAnimationKeys::GetObject(static_cast<const AnimationKeys*>(a));
                     },
                     [](const void* a) -> Ref<THandle> {
                         return TAnimationKeys::CreateObject(
                             const_cast<AnimationKeys*>(static_cast<const AnimationKeys*>(a)));
                     }});
    cases.push_back({"particle at the end of its life",
                     [] {
                         Sprite* tmpl = flat::CreateSprite(nullptr);
                         ParticleEmitter* e = flat::CreateParticleEmitter(tmpl, nullptr);
                         flat::EmitterRate(e, 2.0f);
                         flat::EmitterParticleLife(e, 2);
                         // One update has to emit a particle before there is anything to bind;
                         // at(0) throws if it did not.
                         TGlobal::UpdateWorld(1);
                         Entity* particle = e->particles.at(0).ent;
                         const Ref<TMesh> h = TMesh::CreateObject(particle);
                         // Emission stops before the particle dies. Otherwise a later particle
                         // could take the freed block during the four updates, which run past the
                         // life of 2, and the remake would not find the address.
                         flat::EmitterRate(e, 0.0f);
                         for (int i = 0; i < 4; ++i) TGlobal::UpdateWorld(1);
                         return Freed{h, particle};
                     },
                     [] { return static_cast<const void*>(flat::CreateSprite(nullptr)); }, EntityLookup,
                     MeshBind});
    return cases;
}

TEST_F(ReuseTest, AReusedAddressGetsAFreshHandleAndTheOldOneIsInert) {
    for (const ReuseCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // All cases run inside one test, so SetUp does not come between them. Without this call
        // each case would inherit the objects of the previous one, including surplus ones made
        // while hunting for the address.
        CleanWorld();
        Freed freed;
        // Starting from null makes the loop below create at least one object, as the freed address
        // is not null.
        const void* remade = nullptr;
        {
            // The scope spans the free and the remake, the two events that must share a block. On
            // leaving it, blocks nobody reclaimed go back to the system, while the remade object
            // lives on for the checks.
            const RecyclingScope recycle;
            freed = c.bind_and_free();
            ASSERT_TRUE(freed.old);
            EXPECT_EQ(freed.old->exists, 0);
            // Looked up before anything is remade, so a null result shows that the free itself
            // dropped the entry, not a later bind that replaced it.
            EXPECT_EQ(c.lookup(freed.address), nullptr);
            SyncCursors(); // an engine-side free moves no cursor until the layer acts again
            EXPECT_TRUE(MirrorsMatchEngine());
            // Objects freed together come back last freed first: make until the address is back.
            for (int tries = 0; tries < 16 && remade != freed.address; ++tries) remade = c.remake();
        }
        // Fatal, because at any other address the checks below would pass without testing reuse.
        ASSERT_EQ(remade, freed.address) << "the allocator did not hand the address back";
        // The engine has an object here again but nobody has bound it. A stale entry keyed by
        // address would show up as the old handle.
        EXPECT_EQ(c.lookup(remade), nullptr);
        const Ref<THandle> fresh = c.bind(remade);
        ASSERT_TRUE(fresh);
        EXPECT_NE(fresh.get(), freed.old.get());
        // The second look-up must return the handle just bound, so the address now leads to the
        // new handle and no longer to the retired one.
        EXPECT_EQ(c.lookup(remade).get(), fresh.get());
        EXPECT_EQ(freed.old->exists, 0);
        // Run after the new handle is bound, when a command resolved by address instead of by
        // handle would have a live target to hit.
        ExpectInert(freed.old, remade);
        SyncCursors(); // the engine made objects behind the layer's back
        EXPECT_TRUE(MirrorsMatchEngine());
    }
}

TEST_F(ReuseTest, AnActionThatFinishedByItselfCanStillBeReadFreedAndAppended) {
    const Ref<TPivot> p = TPivot::CreatePivot();
    // The final argument is 1.0 here and 0.01 for other. The test relies on done ending within the
    // three updates below, without anyone freeing it.
    const Ref<TAction> done = TAction::ActMoveBy(p, 0.5f, 0, 0, 1.0f);
    const Ref<TAction> other = TAction::ActMoveBy(p, 0, 1, 0, 0.01f);
    ASSERT_TRUE(done);
    EXPECT_EQ(*done->act, 1); // ACT_MOVEBY while it runs
    Action* address = done->instance;
    Action* remade = nullptr;
    {
        const RecyclingScope recycle;
        for (int i = 0; i < 3; ++i) TGlobal::UpdateWorld(1);
        EXPECT_EQ(done->exists, 0);
        // The field stays readable through the handle after the action is gone, and reads 0
        // instead of the 1 it gave while running.
        EXPECT_EQ(*done->act, 0);
        EXPECT_EQ(TAction::GetObject(address), nullptr);
        EXPECT_TRUE(MirrorsMatchEngine());
        // Made inside the scope and in a single try, so it must be the first request of this size
        // after the action's block was released.
        remade = flat::ActTurnBy(p->instance, 0, 5, 0, 0.01f);
    }
    ASSERT_EQ(remade, address) << "the allocator did not hand the address back";
    done->FreeAction();
    // The retired handle is tried in both roles, as the action being appended to and as the one
    // being appended. Neither may touch the turn action that now occupies its address.
    done->AppendAction(other);
    other->AppendAction(done);
    EXPECT_EQ(*done->act, 0);
    // No handle exists yet for the new action, so this creates one; getting done back would mean
    // the old entry had survived.
    const Ref<TAction> fresh = TAction::LookUpOrCreate(remade);
    EXPECT_NE(fresh.get(), done.get());
    EXPECT_EQ(*fresh->act, 2); // ACT_TURNBY: the new action was left alone
    EXPECT_TRUE(MirrorsMatchEngine());
}

} // namespace
} // namespace lumo::test
