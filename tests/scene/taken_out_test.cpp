// Meshes that stencils and octree blocks take out of the scene graph: re-parenting them and freeing
// the new parent, an octree refusing its own ancestor, and ClearWorld freeing them with their
// children (their shadows then have no caster).
#include <functional>
#include <set>

#include "core/free_observer.h"
#include "core/mesh.h"
#include "effects/octree.h"
#include "effects/shadow_object.h"
#include "effects/stencil.h"
#include "effects/terrain.h"
#include "scene_fixture.h"

namespace lumo::test {
namespace {

// Checks that an entity outside its parent's child list stays consistent: its parent pointer,
// world position, entity_list entry and the stencil or octree holding it must agree. The tests
// build a small tree, hand meshes to a stencil or octree, then free a parent or clear the world.
// Where frees are observed, RecordFree collects the addresses in a set that is emptied just before
// the measured call.
class TakenOut : public SceneTest {
  protected:
    // The engine is reset first, while the stencils that may still list its meshes exist. The
    // fixture owns the stencils, so they are deleted here.
    void TearDown() override {
        SceneTest::TearDown();
        for (Stencil* s : stencils) delete s;
        stencils.clear();
    }

    Stencil* NewStencil() { return stencils.emplace_back(Stencil::CreateStencil()); }
    std::vector<Stencil*> stencils;

    static bool InChildList(const Entity* parent, const Entity* e) {
        const ChildList& list = parent ? parent->child_list : Global::root_ent->child_list;
        return Contains(list, e);
    }
};

// Every entity freed while it listens.
std::set<const void*> freed_entities;
void RecordFree(FreedKind kind, const void* object) {
    if (kind == FreedKind::Entity) freed_entities.insert(object);
}

TEST_F(TakenOut, FreeingTheParentAMeshWasMovedToLeavesNoListNamingIt) {
    struct Case {
        const char* name;
        std::function<void(Mesh*)> take;
        bool out_of_graph; // the mesh stays out, so freeing the pivot does not free it
    };
    // One stencil and one octree serve the three cases in turn, so each case has to leave both
    // without a mesh.
    Stencil* stencil = NewStencil();
    OcTree* octree = OcTree::CreateOcTree(16, 16, 16);
    const Case cases[] = {
        {"stencil mesh", [&](Mesh* m) { stencil->StencilMesh(m, 1); }, true},
        {"octree block", [&](Mesh* m) { octree->OctreeBlock(m, 0, 0, 0, 0, 0, 100); }, true},
        {"octree mesh", [&](Mesh* m) { octree->OctreeMesh(m, 0, 0, 0, 0, 0, 100); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* cube = Mesh::CreateCube();
        c.take(cube);
        Pivot* pivot = Pivot::CreatePivot();
        pivot->PositionEntity(5, 0, 0);
        cube->EntityParent(pivot, 1);
        EXPECT_EQ(cube->parent, pivot);
        EXPECT_EQ(InChildList(pivot, cube), !c.out_of_graph);
        pivot->TranslateEntity(1, 0, 0); // out of the child list, it still moves with its parent
        // The cube kept its world x of 0 when it went under the pivot at 5, so its local x is -5.
        // With the pivot moved to 6 that gives 6 - 5 = 1.
        EXPECT_FLOAT_EQ(cube->EntityX(1), 1);

        const ScopedFreeObserver listen(&RecordFree);
        freed_entities.clear();
        pivot->FreeEntity();
        EXPECT_EQ(freed_entities.count(cube), c.out_of_graph ? 0u : 1u);
        if (!c.out_of_graph) {
            EXPECT_EQ(octree->root_node.mesh, nullptr);
            // The cube was freed with the pivot in this case, so the checks below, which read it,
            // must be skipped.
            continue;
        }
        EXPECT_EQ(cube->parent, nullptr);
        EXPECT_FLOAT_EQ(cube->EntityX(1), 1); // where it stood
        // Losing its parent must not put the cube back among root_ent's children; entity_list is
        // what still leads to it.
        EXPECT_FALSE(Contains(Global::root_ent->child_list, cube));
        EXPECT_TRUE(Contains(Entity::entity_list, cube));
        cube->FreeEntity();
        EXPECT_TRUE(stencil->meshes.empty());
        EXPECT_EQ(octree->root_node.mesh, nullptr);
    }
}

TEST_F(TakenOut, AnOctreeRefusesAMeshAboveIt) {
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "OctreeBlock" : "OctreeMesh");
        Pivot* pivot = Pivot::CreatePivot();
        Mesh* cube = Mesh::CreateCube(pivot);
        // The octree hangs below the cube, so storing the cube in it would place an ancestor
        // inside its own descendant. The call must leave the cube as it was: same parent, still
        // listed, not hidden.
        OcTree* octree = OcTree::CreateOcTree(16, 16, 16, cube);
        if (block) {
            octree->OctreeBlock(cube, 0, 0, 0, 0, 0, 100);
        } else {
            octree->OctreeMesh(cube, 0, 0, 0, 0, 0, 100);
        }
        EXPECT_EQ(octree->root_node.mesh, nullptr);
        EXPECT_EQ(cube->parent, pivot);
        EXPECT_TRUE(InChildList(pivot, cube));
        EXPECT_FALSE(cube->TakenOutOfSceneGraph());
        EXPECT_EQ(cube->hide, 0);
        pivot->FreeEntity();
        EXPECT_TRUE(Terrain::terrain_list.empty());
    }
}

TEST_F(TakenOut, ClearWorldFreesTakenOutMeshesWithTheirChildrenAndShadows) {
    Pivot* holder = Pivot::CreatePivot();
    Mesh* masked = Mesh::CreateCube(holder);
    // The terrain is attached before its parent mesh is taken out, so afterwards no chain of child
    // lists leads from root_ent to it.
    Terrain* under_mask = Terrain::CreateTerrain(4, masked);
    ShadowObject* shadow = ShadowObject::CreateShadow(masked, false);
    NewStencil()->StencilMesh(masked, 1);

    OcTree* octree = OcTree::CreateOcTree(16, 16, 16);
    Mesh* block = Mesh::CreateCube(holder);
    Mesh* under_block = Mesh::CreateCube(block);
    octree->OctreeBlock(block, 1, 1, 1, 1, 0, 100);
    octree->OctreeBlock(block, 1, -1, -1, -1, 0, 100);
    NewStencil()->StencilMesh(block, -1); // taken out twice, still freed once
    Mesh* placed = Mesh::CreateCube();
    octree->OctreeMesh(placed, 1, 1, -1, 1, 0, 100);

    const ScopedFreeObserver listen(&RecordFree);
    freed_entities.clear();
    Global::ClearWorld(1, 0, 0);
    // The casts give the braced list a single element type, which the range-for needs. The
    // pointers are only looked up, as the entities are gone.
    for (const Entity* e : {static_cast<const Entity*>(masked), static_cast<const Entity*>(under_mask),
                            static_cast<const Entity*>(block), static_cast<const Entity*>(under_block)})
        EXPECT_EQ(freed_entities.count(e), 1u);
    EXPECT_TRUE(Entity::entity_list.empty());
    EXPECT_TRUE(Global::root_ent->child_list.empty());
    EXPECT_TRUE(Terrain::terrain_list.empty());
    EXPECT_EQ(shadow->Parent, nullptr); // a shadow of nothing now, like that of any freed caster
    // The shadow and the stencils outlast ClearWorld: the test frees the shadow here, and TearDown
    // deletes the stencils.
    shadow->FreeShadow();
    for (const Stencil* s : stencils) EXPECT_TRUE(s->meshes.empty());
}

} // namespace
} // namespace lumo::test
