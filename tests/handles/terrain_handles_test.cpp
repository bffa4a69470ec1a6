// Terrain, geosphere and octree handles: where creation, copies and frees leave them in the two
// mirrors, the fields that read the engine terrain, and meshes the octree moves out of their parents.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "effects/program_object.h"
#include "effects/shader.h"
#include "effects/terrain.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "handle_fixture.h"

namespace lumo::test {
namespace {

using TerrainHandleTest = HandleTest;

// Plain pointers in list order, so that two states of a list can be compared by identity. They own
// nothing: the caller must hold a Ref to each handle for as long as it compares them.
template <class H> std::vector<const THandle*> Handles(const TList<H>& list) {
    std::vector<const THandle*> out;
    for (const Ref<H>& h : list) out.push_back(h.get());
    return out;
}

struct Maker {
    const char* kind;
    std::function<Ref<TTerrain>()> make;
};

// The geosphere and the octree are held as Ref<TTerrain>, so one loop can drive all three kinds;
// their real type then shows only through typeid.
const Maker kMakers[] = {
    {"terrain", [] { return TTerrain::CreateTerrain(8); }},
    {"geosphere", [] { return Ref<TTerrain>(TGeosphere::CreateGeosphere(8)); }},
    {"octree", [] { return Ref<TTerrain>(TOcTree::CreateOcTree(10, 10, 10)); }},
};

TEST_F(TerrainHandleTest, CreationListsOnlyInTerrainListAndACopyInBothWithItsSourcesType) {
    LayerState& L = Layer();
    // Filled as original, copy, original, copy: 0 and 1 are the terrain pair, 2 and 3 the
    // geosphere pair, 4 and 5 the octree pair. It also keeps the handles alive once they leave the
    // list.
    std::vector<Ref<TTerrain>> made;
    for (const Maker& m : kMakers) {
        SCOPED_TRACE(m.kind);
        const Ref<TTerrain> t = m.make();
        ASSERT_TRUE(t);
        EXPECT_TRUE(InList(L.terrain_list, *t));
        EXPECT_FALSE(InList(L.entity_list, *t));
        EXPECT_TRUE(MirrorsMatchEngine());

        const Ref<TEntity> copy = t->CopyEntity();
        ASSERT_TRUE(copy);
        // Dereferenced handles give typeid the dynamic type, so a geosphere copied through a
        // TTerrain handle must still come back as a TGeosphere.
        EXPECT_EQ(typeid(*copy), typeid(*t));
        EXPECT_EQ(L.terrain_list.Last().get(), copy.get()) << "added once, at the end";
        EXPECT_TRUE(InList(L.entity_list, *copy));
        EXPECT_TRUE(MirrorsMatchEngine());
        made.push_back(t);
        made.push_back(RefCast<TTerrain>(copy));
    }
    std::vector<const THandle*> order = Handles(L.terrain_list);
    ASSERT_EQ(order.size(), made.size());

    // Freeing one keeps the order of the others; a second free changes nothing.
    for (const Ref<TTerrain>& gone : {made[2], made[5], made[0]}) {
        // In turn a handle from the middle of the list (2), its last (5) and its first (0), which
        // are the places where taking an element out could disturb the rest.
        gone->FreeEntity();
        order.erase(std::find(order.begin(), order.end(), gone.get()));
        EXPECT_EQ(Handles(L.terrain_list), order);
        EXPECT_TRUE(MirrorsMatchEngine());
        // Read after the first free, so that what follows measures the second free alone.
        const int cursor = L.terrain_list_id;
        gone->FreeEntity();
        EXPECT_EQ(Handles(L.terrain_list), order);
        EXPECT_EQ(L.terrain_list_id, cursor);
    }
}

TEST_F(TerrainHandleTest, FieldsReadTheEngineTerrainAndTheShaderIsTheOneOfBinding) {
    const Ref<TTerrain> t = TTerrain::CreateTerrain(8);
    Terrain* engine = flat::TerrainOf(t->instance);
    EXPECT_EQ(*t->size, 8.0f);
    // Grid point (2, 3) of a terrain 8 wide lies at 2 * 8 + 3 = 19 in the flat height array.
    t->ModifyTerrain(2, 3, 0.75f);
    EXPECT_EQ(t->height[2 * 8 + 3], 0.75f);
    EXPECT_EQ(t->TerrainHeight(2, 3), 0.75f);
    *t->vsize = 4;
    // A write through the handle's field lands in the engine's own variable; the handle holds no
    // second value.
    EXPECT_EQ(engine->vsize, 4.0f);
    EXPECT_EQ(t->level2dzsize[20], engine->level2dzsize[20]);

    Shader* first = Shader::CreateShaderMaterial("first");
    Shader* second = Shader::CreateShaderMaterial("second");
    // Both shader handles exist before the copy is made, because ShaderMat is looked up at the
    // moment the copy's handle is bound.
    const Ref<TShader> first_h = TShader::CreateObject(first);
    const Ref<TShader> second_h = TShader::CreateObject(second);
    flat::ShadeEntity(t->instance, first);
    const Ref<TTerrain> copy = RefCast<TTerrain>(t->CopyEntity());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ShaderMat.get(), first_h.get()) << "looked up at binding";
    flat::ShadeEntity(copy->instance, second);
    EXPECT_EQ(copy->ShaderMat.get(), first_h.get()) << "not refreshed";
    EXPECT_EQ(flat::TerrainOf(copy->instance)->ShaderMat, second);
    EXPECT_EQ(copy->eyepoint, nullptr);

    // The Refs keep both handle objects alive after the free, so their fields can still be read:
    // they give null or zero, not freed engine memory.
    t->FreeEntity();
    copy->FreeEntity();
    EXPECT_EQ(t->height.get(), nullptr);
    EXPECT_EQ(t->height[3], 0.0f);
    EXPECT_EQ(t->TerrainHeight(2, 3), 0.0f);
    first_h->Retire();
    second_h->Retire();
    for (Shader* s : {first, second}) {
        if (ProgramObject* p = s->program) { // made when a window is open
            // Taken out of the list before the delete, or program_list would keep a dangling
            // pointer.
            std::erase(ProgramObject::program_list, p);
            delete p;
        }
        delete s;
    }
}

// OctreeMesh re-parents the mesh to the octree, OctreeBlock takes it out of the scene graph: either
// way freeing the old parent leaves the mesh's handle live, and freeing the octree retires the
// handles of exactly the meshes the engine frees with it.
TEST_F(TerrainHandleTest, MeshesMovedIntoAnOctreeOutliveTheirOldParent) {
    const Ref<TOcTree> octree = TOcTree::CreateOcTree(10, 10, 10);
    const Ref<TPivot> old_parent = TPivot::CreatePivot();
    const Ref<TMesh> placed = TMesh::CreateCube(old_parent);
    const Ref<TMesh> block = TMesh::CreateCube(old_parent);
    octree->OctreeMesh(placed, 0, 0, 0, 0, 0, 100);
    octree->OctreeBlock(block, 0, 0, 0, 0, 0, 100);
    EXPECT_TRUE(MirrorsMatchEngine());

    old_parent->FreeEntity();
    EXPECT_EQ(placed->exists, 1);
    EXPECT_EQ(block->exists, 1);
    EXPECT_TRUE(MirrorsMatchEngine());

    octree->FreeEntity();
    EXPECT_EQ(placed->exists, 0) << "a child of the octree";
    EXPECT_EQ(block->exists, 1) << "out of the scene graph, not freed with the octree";
    EXPECT_TRUE(MirrorsMatchEngine());
    // Neither the old parent nor the octree frees the block, so the test has to.
    block->FreeEntity();
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(TerrainHandleTest, LoadingAFileThatCannotBeReadStillGivesAHandle) {
    const Ref<TTerrain> t = TTerrain::LoadTerrain("no such heightmap.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t->size, 128.0f);
    const Ref<TGeosphere> g = TGeosphere::LoadGeosphere("no such heightmap.png");
    ASSERT_TRUE(g);
    // The height goes in through the handle's method and is read back through the field, which
    // shows that the handle is bound to a usable geosphere.
    g->GeosphereHeight(3);
    EXPECT_EQ(*g->vsize, 3.0f);
    EXPECT_TRUE(MirrorsMatchEngine());
}

} // namespace
} // namespace lumo::test
