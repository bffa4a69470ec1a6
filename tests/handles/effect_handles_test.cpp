// Fluid, blob, voxel-sprite, emitter and particle-batch handles: copies keep their source's handle type (and
// an emitter's copy its settings), fluid commands never reach the plain mesh the engine makes of a copy, the
// field array is read where the application keeps it, and the particle callback's view of a particle's life.
#include <utility>
#include <vector>

#include "core/surface.h"
#include "effects/blob.h"
#include "effects/fluid.h"
#include "effects/particle_batch.h"
#include "effects/particle_emitter.h"
#include "effects/voxel_sprite.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "layer_gl.h"

namespace lumo::test {
namespace {

// Voxel sprites and fluid surfaces need a GL context.
using EffectHandleTest = LayerGLTest;

TEST_F(EffectHandleTest, CopiesHaveTheirSourcesTypeAndEveryStepKeepsTheMirrors) {
    const Ref<TPivot> particle = TPivot::CreatePivot();
    const Ref<TFluid> fluid = TFluid::CreateFluid();
    const Ref<TEntity> sources[] = {
        fluid,
        TBlob::CreateBlob(fluid, 1),
        TVoxelSprite::CreateVoxelSprite(4),
        TParticleEmitter::CreateParticleEmitter(particle),
        // The layer only binds batches the engine made.
        TParticleBatch::CreateObject(flat::EntityOf(ParticleBatch::FindOrCreate(nullptr, 1, 0))),
    };
    std::vector<Ref<TEntity>> copies;
    for (const Ref<TEntity>& src : sources) {
        ASSERT_TRUE(src);
        SCOPED_TRACE(src->class_name.get());
        EXPECT_TRUE(InList(Layer().entity_list, *src));
        EXPECT_FALSE(InList(Layer().terrain_list, *src));
        const Ref<TEntity> copy = src->CopyEntity();
        ASSERT_TRUE(copy);
        EXPECT_EQ(typeid(*copy), typeid(*src));
        EXPECT_TRUE(MirrorsMatchEngine());
        copies.push_back(copy);
    }
    EXPECT_EQ(flat::BlobOf(copies[1]->instance)->fluid, flat::FluidOf(fluid->instance)) << "joins the fluid";
    EXPECT_FALSE(RefCast<TParticleBatch>(sources[4])->surf_list.IsEmpty()) << "bound as a mesh";

    for (const Ref<TEntity>& copy : copies) {
        copy->FreeEntity();
        EXPECT_EQ(copy->exists, 0);
        EXPECT_TRUE(MirrorsMatchEngine());
    }
    // Freeing the fluid leaves its blob's handle live.
    fluid->FreeEntity();
    EXPECT_EQ(sources[1]->exists, 1);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(EffectHandleTest, AnEmittersCopyKeepsItsTemplateSettingsAndCallback) {
    const Ref<TPivot> particle = TPivot::CreatePivot();
    const Ref<TParticleEmitter> emit = TParticleEmitter::CreateParticleEmitter(particle);
    const ParticleFunction fn = [](Entity*, int) { return 0; };
    emit->EmitterVector(1, 2, 3);
    emit->EmitterRate(0.25f);
    emit->EmitterParticleLife(7);
    emit->EmitterParticleFunction(fn);
    emit->EmitterParticleSpeed(0.5f);
    emit->EmitterVariance(0.125f);
    const Ref<TEntity> copy = emit->CopyEntity();
    ASSERT_TRUE(RefCast<TParticleEmitter>(copy));
    const ParticleEmitter& e = *flat::ParticleEmitterOf(copy->instance);
    EXPECT_EQ(e.particle, particle->instance);
    EXPECT_EQ(e.particle_function, fn);
    EXPECT_EQ(e.rate, 4);
    EXPECT_EQ(e.lifetime, 7);
    EXPECT_EQ(e.vector_z, 3.0f);
    EXPECT_EQ(e.speed, 0.5f);
    EXPECT_EQ(e.variance, 0.125f);
}

std::vector<std::pair<Entity*, int>> seen;

// One emission, at the fifth update: the callback sees the particle with 3, 2 and 1 updates left,
// and the update after the last one frees it.
TEST_F(EffectHandleTest, TheCallbackSeesEachRemainingLifeThenTheParticleIsGone) {
    const Ref<TPivot> particle = TPivot::CreatePivot();
    const Ref<TParticleEmitter> emit = TParticleEmitter::CreateParticleEmitter(particle);
    emit->EmitterRate(0.25f);
    emit->EmitterParticleLife(3);
    seen.clear();
    emit->EmitterParticleFunction([](Entity* p, int life) {
        seen.emplace_back(p, life);
        return 0;
    });
    const ParticleEmitter& e = *flat::ParticleEmitterOf(emit->instance);
    for (int u = 1; u <= 8; ++u) TGlobal::UpdateWorld(1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, seen[2].first);
    EXPECT_EQ((std::vector<int>{seen[0].second, seen[1].second, seen[2].second}),
              (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(e.particles.empty());
    EXPECT_TRUE(MirrorsMatchEngine());

    emit->EmitterParticleFunction(nullptr);
    for (int u = 1; u <= 5; ++u) TGlobal::UpdateWorld(1);
    EXPECT_EQ(seen.size(), 3u) << "a null callback is cleared";
}

// An 8 x 8 x 8 grid in front of the camera: zero everywhere gives no surface, and ones written
// into it afterwards show in the next frame without another FluidArray.
TEST_F(EffectHandleTest, TheFieldArrayIsReadWhereTheApplicationKeepsIt) {
    TCamera::CreateCamera();
    const Ref<TFluid> fluid = TFluid::CreateFluid();
    flat::PositionEntity(fluid->instance, -3.5f, -3.5f, 4, 0);
    std::vector<float> grid(8 * 8 * 8, 0.0f);
    fluid->FluidArray(grid.data(), 8, 8, 8);
    const Fluid& f = *flat::FluidOf(fluid->instance);
    TGlobal::RenderWorld();
    ASSERT_FALSE(f.surf_list.empty());
    EXPECT_EQ(f.surf_list.front()->no_verts, 0);
    for (int k = 2; k <= 5; ++k)
        for (int j = 2; j <= 5; ++j)
            for (int i = 2; i <= 5; ++i) grid[std::size_t(i + j * 8 + k * 64)] = 1.0f;
    TGlobal::RenderWorld();
    EXPECT_GT(f.surf_list.front()->no_verts, 0);
}

// The engine copies a fluid or a voxel sprite as a plain mesh: the commands on the copy's handle
// reach no fluid or voxel sprite (the sanitizer build checks that nothing is written past the mesh)
// and leave the source as it was.
TEST_F(EffectHandleTest, FluidAndVoxelCommandsOnACopyDoNothing) {
    const Ref<TFluid> fluid = TFluid::CreateFluid();
    const Ref<TFluid> fluid_copy = RefCast<TFluid>(fluid->CopyEntity());
    ASSERT_TRUE(fluid_copy);
    EXPECT_EQ(flat::FluidOf(fluid_copy->instance), nullptr);
    float grid[8] = {};
    fluid_copy->FluidThreshold(0.9f);
    fluid_copy->FluidArray(grid, 2, 2, 2);
    fluid_copy->FluidFunction([](float, float, float) { return 1.0f; });
    flat::FluidThreshold(flat::FluidOf(TEntity::GetInstance(fluid_copy)), 0.9f); // as the command does
    const Fluid& f = *flat::FluidOf(fluid->instance);
    EXPECT_EQ(f.threshold, 0.5f);
    EXPECT_EQ(f.field_array, nullptr);
    EXPECT_EQ(f.field_function, &BlobField);

    const Ref<TVoxelSprite> voxel = TVoxelSprite::CreateVoxelSprite(4);
    const Ref<TVoxelSprite> voxel_copy = RefCast<TVoxelSprite>(voxel->CopyEntity());
    ASSERT_TRUE(voxel_copy);
    EXPECT_EQ(flat::VoxelSpriteOf(voxel_copy->instance), nullptr);
    TGlobal::RenderWorld();
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(EffectHandleTest, VoxelSpriteMaterialHandsTheMaterialOrNullOn) {
    const Ref<TVoxelSprite> voxel = TVoxelSprite::CreateVoxelSprite(4);
    const VoxelSprite& v = *flat::VoxelSpriteOf(voxel->instance);
    voxel->VoxelSpriteMaterial(nullptr); // the engine refuses the null address
    EXPECT_EQ(v.no_materials, 0);
    const Ref<TMaterial> mat = TMaterial::LoadMaterial(SolidPng("voxel.png", "green", 1), 0, 1, 1, 0, 1);
    ASSERT_TRUE(mat);
    voxel->VoxelSpriteMaterial(mat);
    ASSERT_EQ(v.no_materials, 1);
    EXPECT_EQ(v.materials[0], TMaterial::GetMaterial(mat));

    // A copy is a plain mesh: nothing is added to it or to the source.
    const Ref<TVoxelSprite> copy = RefCast<TVoxelSprite>(voxel->CopyEntity());
    copy->VoxelSpriteMaterial(mat);
    EXPECT_EQ(v.no_materials, 1);
    voxel->FreeEntity();
    copy->FreeEntity();
    mat->FreeTexture();
}

TEST_F(EffectHandleTest, KindCastsGiveNullForAnyOtherKind) {
    const Ref<TMesh> cube = TMesh::CreateCube();
    const Ref<TPivot> pivot = TPivot::CreatePivot();
    const Ref<TFluid> fluid = TFluid::CreateFluid();
    const Ref<TGeosphere> geo = TGeosphere::CreateGeosphere(4);
    for (Entity* e : {cube->instance, pivot->instance, static_cast<Entity*>(nullptr)}) {
        EXPECT_EQ(flat::BlobOf(e), nullptr);
        EXPECT_EQ(flat::FluidOf(e), nullptr);
        EXPECT_EQ(flat::GeosphereOf(e), nullptr);
        EXPECT_EQ(flat::OcTreeOf(e), nullptr);
        EXPECT_EQ(flat::ParticleBatchOf(e), nullptr);
        EXPECT_EQ(flat::ParticleEmitterOf(e), nullptr);
        EXPECT_EQ(flat::VoxelSpriteOf(e), nullptr);
    }
    EXPECT_EQ(flat::OcTreeOf(geo->instance), nullptr);
    EXPECT_NE(flat::GeosphereOf(geo->instance), nullptr);
    EXPECT_EQ(flat::EntityOf(flat::FluidOf(fluid->instance)), fluid->instance);
}

} // namespace
} // namespace lumo::test
