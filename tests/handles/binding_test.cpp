// Binding entity handles: null addresses, replaced handles, the mirrors a new handle joins,
// skeletons mirrored parent first, entities made behind the layer's back, and freeing trees.
#include <iterator>
#include <typeinfo>
#include <vector>

#include "core/bone.h"
#include "core/camera.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/sprite.h"
#include "effects/particle_emitter.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "handle_fixture.h"

namespace lumo::test {
namespace {

using BindingTest = HandleTest;

TEST_F(BindingTest, NullAddressesAndHandlesChangeNothing) {
    // Compared again after the calls with null, so a handle registered for a null address would
    // show.
    const std::vector<int> before = RegistrySizes();
    EXPECT_EQ(TEntity::GetObject(nullptr), nullptr);
    EXPECT_EQ(TEntity::GetInstance(nullptr), nullptr);
    EXPECT_EQ(TPivot::CreateObject(nullptr), nullptr);
    EXPECT_EQ(TCamera::CreateObject(nullptr), nullptr);
    EXPECT_EQ(TMesh::CreateObject(nullptr), nullptr);
    EXPECT_EQ(TMatrix::CreateObject(nullptr), nullptr);
    EXPECT_EQ(TSurface::GetInstance(nullptr), nullptr);
    EXPECT_EQ(RegistrySizes(), before);
    EXPECT_EQ(Layer().entity_list.Count(), 0);

    // A null handle as a target raises before any engine call.
    Ref<TEntity> none;
    EXPECT_THROW(none->PositionEntity(1, 2, 3), NullObjectError);
    EXPECT_THROW(none->FreeEntity(), NullObjectError);
    // As an argument it reaches the engine as null: the root, for a parent.
    const Ref<TPivot> p = TPivot::CreatePivot(none);
    // The handle is made even though its parent is null; only a null target raises.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetParent().get(), TGlobal::root_ent.get());
    EXPECT_TRUE(TGlobal::root_ent->child_list.Contains(p.get()));
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(BindingTest, ASecondCreateObjectReplacesAndRetiresTheFirst) {
    const Ref<TPivot> first = TPivot::CreatePivot();
    // The engine address is kept apart from the handle, because GetInstance gives null for the
    // first handle once it is retired.
    Entity* inst = first->instance;
    // Binding an address that already has a handle makes a new one instead of returning the old.
    // Lookups by address and the root's child mirror must then hold just the second.
    const Ref<TPivot> second = TPivot::CreateObject(inst);
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(TEntity::GetObject(inst).get(), second.get());
    EXPECT_EQ(first->exists, 0);
    EXPECT_EQ(second->exists, 1);
    EXPECT_EQ(TEntity::GetInstance(first), nullptr);
    EXPECT_FALSE(Layer().entity_list.Contains(first.get()));
    EXPECT_FALSE(TGlobal::root_ent->child_list.Contains(first.get()));
    EXPECT_TRUE(TGlobal::root_ent->child_list.Contains(second.get()));
    // The retired handle's commands do nothing, and it cannot free the entity it once stood for.
    first->PositionEntity(5, 0, 0);
    first->FreeEntity();
    // Reading inst here is valid only because the retired handle's FreeEntity left the entity
    // alive. Its position is still 0, so the move to 5 did not reach it either.
    EXPECT_EQ(inst->px, 0);
    EXPECT_EQ(second->EntityX(), 0);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(BindingTest, NewHandlesJoinTheirMirrorsButNotABoundParentsChildMirror) {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    const Ref<TLight> light = TLight::CreateLight();
    EXPECT_TRUE(Layer().entity_list.Contains(cam.get()));
    EXPECT_TRUE(Layer().cam_list.Contains(cam.get()));
    EXPECT_TRUE(Layer().light_list.Contains(light.get()));
    EXPECT_TRUE(TGlobal::root_ent->child_list.Contains(cam.get()));
    EXPECT_EQ(TGlobal::camera_in_use.get(), cam.get());

    const Ref<TPivot> parent = TPivot::CreatePivot();
    const Ref<TPivot> child = TPivot::CreatePivot(parent);
    // Creating a child under a bound parent sets the child's parent but leaves the parent's child
    // mirror empty. MirrorsMatchEngine has to accept that state.
    EXPECT_EQ(parent->child_list.Count(), 0);
    EXPECT_EQ(child->parent.get(), parent.get());
    EXPECT_FALSE(TGlobal::root_ent->child_list.Contains(child.get()));
    EXPECT_EQ(child->GetParent().get(), parent.get());
    EXPECT_TRUE(MirrorsMatchEngine());

    // Pushing the child explicitly mirrors it, once.
    const Ref<TPivot> other = TPivot::CreatePivot();
    // The push also moves the child in the engine, from parent to other. The free function then
    // repeats it and must not add a second entry, so the count and the cursor both stay at 1.
    other->ListPushBack(other->child_list, child);
    ListPushBack(other->child_list, child, other);
    EXPECT_EQ(other->child_list.Count(), 1);
    EXPECT_EQ(child->GetParent().get(), other.get());
    EXPECT_EQ(child->instance->parent, other->instance);
    EXPECT_EQ(other->child_list_id, 1);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(BindingTest, ASkeletonMirroredParentFirstSettlesPendingChildren) {
    // Built through the flat calls, so nothing has a handle yet. The tree is mesh, then b1, with
    // b2 and b2b below b1, and b3 below b2.
    Mesh* mesh = flat::CreateMesh(nullptr);
    Bone* b1 = flat::CreateBone(mesh, mesh);
    Bone* b2 = flat::CreateBone(mesh, b1);
    Bone* b3 = flat::CreateBone(mesh, b2);
    Bone* b2b = flat::CreateBone(mesh, b1);
    // Taken when the engine's mesh and bones exist but their handles do not, so the first entry
    // must return to this value once the handles are freed.
    const std::vector<int> before = RegistrySizes();

    // Binding the mesh binds its four bones too. When b1 gets its handle, b2 and b2b have none, so
    // b1 has to wait as pending until they do; nothing may be left pending at the end.
    const Ref<TMesh> h = TMesh::CreateObject(mesh);
    ASSERT_EQ(h->bones.Count(), 4);
    EXPECT_EQ(Layer().pending_child_list.Count(), 0);
    const auto child_instances = [](const Ref<TBone>& b) {
        std::vector<Entity*> out;
        for (const Ref<TEntity>& c : b->child_list) out.push_back(c->instance);
        return out;
    };
    // bones follows the order of creation: b1, b2, b3, b2b. So bones[0] is b1 with two children,
    // and bones[1] is b2 with b3 alone.
    EXPECT_EQ(child_instances(h->bones[0]), (std::vector<Entity*>{b2, b2b}));
    EXPECT_EQ(child_instances(h->bones[1]), (std::vector<Entity*>{b3}));
    // The mesh's child mirror holds direct children only, which is b1; the deeper bones are found
    // in bones.
    EXPECT_EQ(h->child_list.Count(), 1);
    EXPECT_TRUE(MirrorsMatchEngine());

    // The copy holds references of its own, so the bone handles can still be asked for exists
    // after the mesh is freed.
    const std::vector<Ref<TBone>> bones = h->bones.Snapshot();
    h->FreeEntity();
    EXPECT_EQ(Layer().pending_child_list.Count(), 0);
    for (const Ref<TBone>& b : bones) EXPECT_EQ(b->exists, 0);
    EXPECT_EQ(RegistrySizes()[0], before[0]);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(BindingTest, AParentWhoseChildrenLackHandlesStaysPendingUntilFreed) {
    Entity* parent = flat::CreatePivot(nullptr);
    // This child never gets a handle, so nothing but the free can take the parent off the pending
    // list.
    flat::CreatePivot(parent);
    const Ref<TPivot> h = TPivot::CreateObject(parent);
    EXPECT_TRUE(Layer().pending_child_list.Contains(h.get()));
    h->FreeEntity();
    EXPECT_EQ(Layer().pending_child_list.Count(), 0);
    EXPECT_TRUE(MirrorsMatchEngine());
}

// Descendants the engine made without a handle (a loaded model's parts) get one of their own kind
// when the inspector's walk reaches them, and keep it.
TEST_F(BindingTest, EveryDescendantWalkedGetsAHandleOfItsKind) {
    const Ref<TPivot> top = TPivot::CreatePivot();
    Entity* parent = top->instance;
    Mesh* mesh = flat::CreateCube(parent);
    // The rows stand in the order of the walk, which goes depth first: the cube, its bone, then
    // the cube's siblings. Row i is therefore child i + 1, and a new row must keep to that order.
    const struct {
        Entity* made;
        // A reference, because std::type_info cannot be copied; the objects that typeid gives last
        // for the whole program.
        const std::type_info& kind;
    } cases[] = {
        {flat::EntityOf(mesh), typeid(TMesh)},
        {flat::EntityOf(flat::CreateBone(mesh, flat::EntityOf(mesh))), typeid(TBone)},
        {flat::EntityOf(flat::CreateSprite(parent)), typeid(TSprite)},
        {flat::EntityOf(flat::CreateCamera(parent)), typeid(TCamera)},
        {flat::EntityOf(flat::CreateLight(1, parent)), typeid(TLight)},
        {flat::EntityOf(flat::CreatePivot(parent)), typeid(TPivot)},
        {flat::EntityOf(flat::CreateVoxelSprite(4, parent)), typeid(TVoxelSprite)},
        {flat::EntityOf(flat::CreateTerrain(16, parent)), typeid(TTerrain)},
        {flat::EntityOf(flat::CreateGeosphere(16, parent)), typeid(TGeosphere)},
    };
    const int n = static_cast<int>(std::size(cases));
    ASSERT_EQ(TEntity::CountAllChildren(top), n);
    // Checked for all rows before the first walk, so each handle found below was made by the walk
    // itself.
    for (const auto& c : cases) ASSERT_EQ(TEntity::GetObject(c.made), nullptr);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i + 1);
        // The walk counts the children it passes in this variable, so it must start from 0 for
        // each search.
        int counter = 0;
        const Ref<TEntity> h = top->GetChildFromAll(i + 1, counter);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->instance, cases[i].made);
        EXPECT_EQ(typeid(*h), cases[i].kind);
        counter = 0;
        EXPECT_EQ(top->GetChildFromAll(i + 1, counter).get(), h.get()); // looked up the second time
    }
    int counter = 0;
    // Positions start at 1, so 0 and n + 1 lie just outside the range and give null.
    EXPECT_EQ(top->GetChildFromAll(0, counter), nullptr);
    counter = 0;
    EXPECT_EQ(top->GetChildFromAll(n + 1, counter), nullptr);
    // Every child now has a handle: the top's child mirror is whole.
    EXPECT_EQ(Layer().pending_child_list.Count(), 0);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(BindingTest, EntitiesMadeByARunningEmitterLeaveEachHandleMirroredOnce) {
    // The particle and the emitter are made through flat calls, so they sit in the engine's order
    // without handles while bound pivots are added between updates.
    Sprite* particle = flat::CreateSprite(nullptr);
    ParticleEmitter* emitter = flat::CreateParticleEmitter(particle, nullptr);
    flat::EmitterRate(emitter, 2.0f);
    flat::EmitterParticleLife(emitter, 3);
    std::vector<Ref<TPivot>> made;
    for (int u = 0; u < 8; ++u) {
        TGlobal::UpdateWorld(1);
        made.push_back(TPivot::CreatePivot());
        // Odd updates add a second pivot below the first one made, so the eight updates give
        // twelve handles, at the root and one level down.
        if (u % 2) made.push_back(TPivot::CreatePivot(made.front()));
        ASSERT_TRUE(MirrorsMatchEngine()) << "update " << u;
    }
    // Counts matches over both lists: a handle listed twice raises the sum and a missing one
    // lowers it, so it should be twelve.
    int in_list = 0;
    for (const Ref<TEntity>& e : Layer().entity_list)
        for (const Ref<TPivot>& m : made) in_list += e.get() == m.get();
    EXPECT_EQ(in_list, static_cast<int>(made.size()));
}

TEST_F(BindingTest, EntitiesBoundAfterTheyWereMadeKeepTheEngineOrder) {
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 0, 5, 1, 4, 3}, {3, 4, 5, 0, 1, 2}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(testing::Message() << "first bound " << order[0] << ", then " << order[1]);
        CleanWorld();
        std::vector<Entity*> made;
        for (int i = 0; i < 6; ++i) {
            made.push_back(flat::CreatePivot(nullptr));
            // The engine order becomes 0, 1, 2, this pivot, 3, 4, 5. In the second order, 5 is
            // bound first and goes after this pivot, then 4 goes between the two, and 2 later goes
            // before it.
            if (i == 2) TPivot::CreatePivot(); // bound as it is made, between the others
        }
        for (int i : order) {
            ASSERT_TRUE(TPivot::CreateObject(made[static_cast<std::size_t>(i)]));
            // Checked after each binding, not just at the end, since a wrong place could be hidden
            // once the later handles are in.
            ASSERT_TRUE(MirrorsMatchEngine()) << "after binding " << i;
        }
    }
}

// Handles freed one by one in any order leave every mirror (the layer's lists and the child
// mirrors) holding the rest in engine order, while new handles join at the end and handles bound
// afterwards are placed within, between the frees.
TEST_F(BindingTest, HandlesFreedInAnyOrderLeaveTheMirrorsInEngineOrder) {
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
        {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {7, 13, 2, 19, 0, 11, 5, 16, 9, 3, 18, 1, 14, 6, 12, 17, 4, 10, 15, 8}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(testing::Message() << "first freed " << order[0]);
        CleanWorld();
        const Ref<TPivot> parent = TPivot::CreatePivot();
        std::vector<Ref<TPivot>> made;
        // Odd indices go below parent and even ones below the root, ten each, so the frees thin
        // out two child mirrors as well as the entity list.
        for (int i = 0; i < 20; ++i) made.push_back(TPivot::CreatePivot(i % 2 ? parent : nullptr));
        for (std::size_t k = 0; k < order.size(); ++k) {
            made[static_cast<std::size_t>(order[k])]->FreeEntity();
            // New pivots join at steps 0, 3, 6 and so on, below parent when the step is odd and
            // below the root when it is even.
            if (k % 3 == 0) TPivot::CreatePivot(k % 2 ? parent : nullptr);
            if (k % 5 == 0) {
                Entity* behind = flat::CreatePivot(parent->instance); // made before the next bound one
                TPivot::CreatePivot(parent);
                // The entity is older than the pivot bound just before it, so its handle has to go
                // in front of that one, not at the end.
                ASSERT_TRUE(TPivot::CreateObject(behind));
            }
            ASSERT_TRUE(MirrorsMatchEngine()) << "step " << k;
        }
    }
}

TEST_F(BindingTest, FreeingAThreeLevelTreeReturnsEveryRegistryToItsSize) {
    const std::vector<int> before = RegistrySizes();
    const Ref<TPivot> root = TPivot::CreatePivot();
    // Holds a reference to each of the seven handles, the root, two cubes and four cameras, so
    // exists can be read after the free.
    std::vector<Ref<TEntity>> all{root};
    for (int i = 0; i < 2; ++i) {
        const Ref<TMesh> mid = TMesh::CreateCube(root);
        root->ListPushBack(root->child_list, mid); // mirrored, so the free walks it
        all.push_back(mid);
        for (int j = 0; j < 2; ++j) {
            const Ref<TCamera> leaf = TCamera::CreateCamera(mid);
            all.push_back(leaf);
            // Only the first camera of each cube is pushed into the child mirror. The free must
            // therefore also retire children that the mirror does not list.
            if (j == 0) mid->ListPushBack(mid->child_list, leaf);
        }
    }
    ASSERT_TRUE(MirrorsMatchEngine());
    EXPECT_GT(RegistrySizes()[1], before[1]); // the cubes' surfaces
    root->FreeEntity();
    for (const Ref<TEntity>& h : all) EXPECT_EQ(h->exists, 0);
    EXPECT_EQ(RegistrySizes(), before);
    EXPECT_TRUE(MirrorsMatchEngine());
    root->FreeEntity(); // a second free does nothing
    EXPECT_EQ(RegistrySizes(), before);
}

TEST_F(BindingTest, ListMirrorsAreRebuiltOnlyForTheListsTheyMirror) {
    const Ref<TPivot> p = TPivot::CreatePivot();
    const Ref<TCamera> c = TCamera::CreateCamera();
    // Without a running action, an empty action_list after CopyList would prove nothing.
    TAction::ActMoveBy(p, 1, 0, 0, 0.1f);
    LayerState& L = Layer();
    // Clear empties the mirrors but not the engine, so the rebuild finds the camera again, and the
    // pivot and camera for entity_list.
    L.cam_list.Clear();
    L.entity_list.Clear();
    CopyList(L.cam_list);
    CopyList(L.entity_list);
    EXPECT_EQ(L.cam_list.Count(), 1);
    EXPECT_EQ(L.entity_list.Count(), 2);
    L.action_list.Clear();
    CopyList(L.action_list); // not rebuilt by TGlobal
    EXPECT_EQ(L.action_list.Count(), 0);
    // The action still runs, so its mirror has to be refilled before MirrorsMatchEngine compares
    // it.
    TAction::CopyList_();
    EXPECT_TRUE(MirrorsMatchEngine());
}

} // namespace
} // namespace lumo::test
