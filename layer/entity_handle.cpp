// Binding a handle for an engine entity by its kind.
#include "layer/entity_handle.h"

#include "flat/casts.h"
#include "layer/t_blob.h"
#include "layer/t_bone.h"
#include "layer/t_camera.h"
#include "layer/t_fluid.h"
#include "layer/t_geosphere.h"
#include "layer/t_light.h"
#include "layer/t_octree.h"
#include "layer/t_particle_batch.h"
#include "layer/t_particle_emitter.h"
#include "layer/t_pivot.h"
#include "layer/t_sprite.h"
#include "layer/t_terrain.h"
#include "layer/t_voxel_sprite.h"

namespace lumo {

namespace {

// Pairs a kind test with the binder to run when the test succeeds. Both are plain function
// pointers, so instantiations for unrelated cast and handle types share one table, which
// EntityHandle walks from the top.
struct KindRow {
    bool (*is)(Entity*);
    Ref<TEntity> (*bind)(Entity*);
};

template <auto Cast> bool Is(Entity* e) { return Cast(e) != nullptr; }
// The typed handle becomes a Ref<TEntity> through Ref's converting constructor, which accepts H
// only if H* converts to TEntity*.
template <class H> Ref<TEntity> BindAs(Entity* e) { return H::CreateObject(e); }

// Derived kinds before their bases: the first row whose cast succeeds wins.
const KindRow kinds[] = {
    {&Is<flat::BlobOf>, &BindAs<TBlob>},
    {&Is<flat::FluidOf>, &BindAs<TFluid>},
    {&Is<flat::VoxelSpriteOf>, &BindAs<TVoxelSprite>},
    {&Is<flat::ParticleBatchOf>, &BindAs<TParticleBatch>},
    {&Is<flat::ParticleEmitterOf>, &BindAs<TParticleEmitter>},
    {&Is<flat::GeosphereOf>, &BindAs<TGeosphere>},
    {&Is<flat::OcTreeOf>, &BindAs<TOcTree>},
    {&Is<flat::TerrainOf>, &BindAs<TTerrain>},
    {&Is<flat::SpriteOf>, &BindAs<TSprite>},
    {&Is<flat::MeshOf>, &BindAs<TMesh>},
    {&Is<flat::BoneOf>, &BindAs<TBone>},
    {&Is<flat::CameraOf>, &BindAs<TCamera>},
    {&Is<flat::LightOf>, &BindAs<TLight>},
    {&Is<flat::PivotOf>, &BindAs<TPivot>},
};

} // namespace

Ref<TEntity> EntityHandle(Entity* inst) {
    if (!inst) return nullptr;
    // Looked up before the table, so an entity that is already bound gives back its existing
    // handle and the binders run only for unregistered ones.
    if (Ref<TEntity> h = TEntity::GetObject(inst)) return h;
    // An entity that passes both the SpriteOf and MeshOf tests is bound as TSprite, because that
    // row comes first.
    for (const KindRow& k : kinds)
        if (k.is(inst)) return k.bind(inst);
    // No row matched; using the null result through -> or * throws NullObjectError.
    return nullptr;
}

} // namespace lumo
