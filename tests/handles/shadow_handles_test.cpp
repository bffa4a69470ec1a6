// Shadow and stencil handles: the shadow's part handles and mirror through create, remove, rebuild
// and free, its flags read and written in place and never after the engine object is gone, and
// meshes a stencil takes out of their parents.
#include "effects/stencil.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "handle_fixture.h"
#include "layer_gl.h"

namespace lumo::test {
namespace {

using ShadowHandleTest = HandleTest;

TEST_F(ShadowHandleTest, CreateRemoveRebuildFreeAndCreateAgain) {
    LayerState& L = Layer();
    const Ref<TMesh> cube = TMesh::CreateCube();
    Ref<TShadowObject> shad = TShadowObject::CreateShadow(cube, 1);
    ASSERT_TRUE(shad);
    EXPECT_EQ(shad->Parent.get(), cube.get());
    ASSERT_TRUE(shad->ShadowMesh);
    ASSERT_TRUE(shad->ShadowVolume);
    Entity* shadow_mesh = shad->ShadowMesh->instance;
    Surface* volume = shad->ShadowVolume->instance;
    EXPECT_EQ(TEntity::GetObject(shadow_mesh).get(), shad->ShadowMesh.get());
    EXPECT_EQ(TSurface::GetObject(volume).get(), shad->ShadowVolume.get());
    EXPECT_EQ(*shad->Static, 1);
    EXPECT_GE(*shad->cnt_tris, 11) << "a cube's twelve triangles";
    EXPECT_TRUE(InList(L.shadow_list, *shad));
    EXPECT_TRUE(MirrorsMatchEngine());

    shad->RemoveShadowfromMesh(cube);
    EXPECT_TRUE(InList(L.shadow_list, *shad)) << "the mirror keeps it until a rebuild";
    TShadowObject::CopyList_(L.shadow_list);
    EXPECT_FALSE(InList(L.shadow_list, *shad));
    EXPECT_TRUE(MirrorsMatchEngine());

    const Ref<TMesh> mesh_handle = shad->ShadowMesh;
    shad->FreeShadow();
    EXPECT_EQ(shad->exists, 0);
    EXPECT_EQ(TShadowObject::GetObject(shad->instance), nullptr);
    EXPECT_EQ(TEntity::GetObject(shadow_mesh), nullptr);
    EXPECT_EQ(TSurface::GetObject(volume), nullptr);
    EXPECT_FALSE(InList(L.entity_list, *mesh_handle));
    EXPECT_EQ(mesh_handle->exists, 0);
    EXPECT_EQ(shad->ShadowMesh, nullptr);
    EXPECT_TRUE(MirrorsMatchEngine());
    shad->FreeShadow(); // freed: nothing

    shad = TShadowObject::CreateShadow(cube, 0);
    ASSERT_TRUE(shad);
    EXPECT_EQ(L.shadow_list.Last().get(), shad.get());
    EXPECT_TRUE(MirrorsMatchEngine());
    shad->FreeShadow();
    EXPECT_EQ(TShadowObject::CreateShadow(nullptr, 0), nullptr);
}

// The scene of the shadow passes: a camera looking down on a white floor, a cube standing on it
// and a light above the cube, all full-bright so that only the shadow darkens the floor.
class ShadowPass : public LayerGLTest {
  protected:
    void SetUp() override {
        LayerGLTest::SetUp();
        const Ref<TCamera> cam = TCamera::CreateCamera();
        flat::PositionEntity(cam->instance, 0, 20, 0, 0);
        flat::RotateEntity(cam->instance, -90, 0, 0, 0);
        flat::CameraZoom(flat::CameraOf(cam->instance), 4);
        const Ref<TMesh> floor = TMesh::CreateCube();
        Bright(floor, 0, -1, 0, 255);
        flat::ScaleEntity(floor->instance, 10, 0.1f, 10, 0);
        cube = TMesh::CreateCube();
        Bright(cube, 0, 1, 0, 0);
        const Ref<TLight> light = TLight::CreateLight(2);
        flat::PositionEntity(light->instance, 0, 4, 0, 0);
        flat::LightRange(flat::LightOf(light->instance), 100);
    }

    static void Bright(const Ref<TMesh>& m, float x, float y, float z, int grey) {
        flat::PositionEntity(m->instance, x, y, z, 0);
        flat::EntityColor(m->instance, float(grey), 255, float(grey));
        flat::EntityFX(m->instance, 1);
    }

    // The floor just past the cube (x = 1.7 at 15 pixels a unit), inside its shadow.
    static int GreenInShadow() { return ReadBack(160 / 2 + 26, 120 / 2).g; }

    Ref<TMesh> cube;
};

TEST_F(ShadowPass, VCreatedIsSetByAPassAndClearedByResetShadow) {
    const Ref<TShadowObject> shad = TShadowObject::CreateShadow(cube, 1);
    EXPECT_EQ(*shad->VCreated, 0);
    TGlobal::RenderWorld();
    EXPECT_EQ(*shad->VCreated, 1);
    shad->ResetShadow();
    EXPECT_EQ(*shad->VCreated, 0);
    TGlobal::RenderWorld();
    EXPECT_EQ(*shad->VCreated, 1);
    shad->FreeShadow();
}

// Once the engine object is gone the flag reads the handle's stand-in and ResetShadow writes
// nowhere (the sanitizer build checks that nothing reaches the freed object).
TEST_F(ShadowPass, ResetShadowAfterTheObjectIsGoneWritesNothing) {
    const Ref<TShadowObject> freed = TShadowObject::CreateShadow(cube, 1);
    TGlobal::RenderWorld();
    const unsigned char* engine_flag = freed->VCreated;
    freed->FreeShadow();
    EXPECT_NE(freed->VCreated, engine_flag);
    freed->ResetShadow();
    EXPECT_EQ(*freed->VCreated, 0);

    // ClearWorld frees the caster; the shadow object stays for its own FreeShadow, and ResetShadow
    // still reaches it while it lives.
    const Ref<TShadowObject> kept = TShadowObject::CreateShadow(cube, 1);
    TGlobal::RenderWorld();
    TGlobal::ClearWorld(1, 0, 0);
    ASSERT_EQ(kept->exists, 1);
    kept->ResetShadow();
    EXPECT_EQ(*kept->VCreated, 0);
    EXPECT_EQ(kept->Parent.get(), cube.get()) << "looked up once";
    kept->FreeShadow();
    kept->ResetShadow();
    EXPECT_EQ(*kept->VCreated, 0);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(ShadowPass, ShadowAlphaWrittenThroughTheStaticChangesTheNextPass) {
    const Ref<TShadowObject> shad = TShadowObject::CreateShadow(cube, 0);
    ASSERT_TRUE(TShadowObject::ShadowAlpha);
    *TShadowObject::ShadowAlpha = 0.5f;
    TGlobal::RenderWorld();
    const int half = GreenInShadow();
    EXPECT_NEAR(half, 128, 4);
    *TShadowObject::ShadowAlpha = 1.0f;
    TGlobal::RenderWorld();
    EXPECT_LT(GreenInShadow(), 4);
    *TShadowObject::ShadowAlpha = 0.5f;
    shad->FreeShadow();
}

// StencilMesh takes the mesh out of the scene graph: freeing its old parent leaves its handle live,
// and the mesh frees as usual afterwards.
TEST_F(ShadowHandleTest, AMaskMeshOutlivesItsOldParent) {
    const Ref<TStencil> sten = TStencil::CreateStencil();
    ASSERT_TRUE(sten);
    const Ref<TPivot> old_parent = TPivot::CreatePivot();
    const Ref<TMesh> mask = TMesh::CreateCube(old_parent);
    sten->StencilMesh(mask, 1);
    EXPECT_TRUE(MirrorsMatchEngine());
    old_parent->FreeEntity();
    EXPECT_EQ(mask->exists, 1);
    EXPECT_TRUE(MirrorsMatchEngine());
    mask->FreeEntity();
    EXPECT_TRUE(sten->instance->meshes.empty());
    EXPECT_TRUE(MirrorsMatchEngine());
    TStencil::UseStencil(nullptr);
    delete sten->instance; // the layer never frees an engine stencil
}

// A mesh a mask or an octree block took out of the scene graph goes with ClearWorld like every
// other entity, and its handle retires with it.
TEST_F(ShadowHandleTest, ClearWorldRetiresMeshesTakenOutOfTheSceneGraph) {
    const Ref<TStencil> sten = TStencil::CreateStencil();
    const Ref<TOcTree> octree = TOcTree::CreateOcTree(10, 10, 10);
    const Ref<TPivot> parent = TPivot::CreatePivot();
    const Ref<TMesh> mask = TMesh::CreateCube(parent);
    const Ref<TMesh> block = TMesh::CreateCube(parent);
    sten->StencilMesh(mask, 1);
    octree->OctreeBlock(block, 0, 0, 0, 0, 0, 100);
    TGlobal::ClearWorld(1, 0, 0);
    EXPECT_EQ(mask->exists, 0);
    EXPECT_EQ(block->exists, 0);
    EXPECT_TRUE(sten->instance->meshes.empty());
    EXPECT_TRUE(MirrorsMatchEngine());
    delete sten->instance;
}

} // namespace
} // namespace lumo::test
