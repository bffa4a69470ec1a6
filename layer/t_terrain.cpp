// TTerrain: binding, the terrain_list mirror and the terrain commands.
#include "layer/t_terrain.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_camera.h"
#include "layer/t_global.h"
#include "layer/t_shader.h"

namespace lumo {

using namespace flat;

namespace {

// Binds terrain handles to engine terrains, mirrors the engine's terrain list and forwards the
// terrain commands. A terrain is also an entity, so binding, unbinding and the list methods run
// the TEntity part first and then add their own. The mirror uses Lookup to turn engine terrains
// into handles, and the commands get their engine address from LiveTerrain.
Ref<TTerrain> Lookup(Terrain* obj) { return RefCast<TTerrain>(TEntity::GetObject(EntityOf(obj))); }

// level2dzsize gets the address of the first distance, and the others are reached by indexing from
// it.
constexpr FieldRef<TTerrain, float> kFloats[] = {
    {&TTerrain::size, TERRAIN_size},
    {&TTerrain::vsize, TERRAIN_vsize},
    {&TTerrain::level2dzsize, TERRAIN_level2dzsize},
};

} // namespace

Ref<TTerrain> TTerrain::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TTerrain>()); }

Ref<TTerrain> TTerrain::CreateTerrain(int size, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateTerrain(size, GetInstance(parent_ent))));
}

Ref<TTerrain> TTerrain::LoadTerrain(const std::string& file, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::LoadTerrain(file.c_str(), GetInstance(parent_ent))));
}

// triangleindex belongs to the class and not to one terrain, so it is bound here, apart from
// InitFields.
void TTerrain::InitGlobals() { triangleindex = StaticInt(TERRAIN_class, TERRAIN_triangleindex); }

void TTerrain::InitFields() {
    TEntity::InitFields();
    Terrain* t = TerrainOf(instance);
    BindFields(*this, kFloats, [t](int id) { return TerrainFieldFloat(t, id); });
    // The getter goes through LiveTerrain on each read, so it follows a replaced array and needs
    // no step in UnbindFields.
    height = BoundPtr<float>([this] { return TerrainFieldFloat(LiveTerrain(), TERRAIN_height); });
    eyepoint = RefCast<TCamera>(GetObject(EntityOf(TerrainFieldCamera(t, TERRAIN_eyepoint))));
    ShaderMat = TShader::GetObject(TerrainFieldShader(t, TERRAIN_ShaderMat));
    // The call is virtual, so a derived type that overrides AddList_ gets its own version.
    AddList_(Layer().terrain_list);
}

void TTerrain::UnbindFields() {
    TEntity::UnbindFields();
    StandInFields(*this, kFloats);
}

Terrain* TTerrain::LiveTerrain() const { return TerrainOf(LiveInstance()); }

void TTerrain::AddList_(TListBase& list) {
    TEntity::AddList_(list);
    LayerState& L = Layer();
    // The list is recognised by its address. For a different list, only the TEntity part above has
    // an effect.
    if (&list == &L.terrain_list)
        mirror::Append(L.terrain_list, L.terrain_list_id, TERRAIN_class, TERRAIN_terrain_list,
                       &StaticIterTerrain, TerrainOf(instance), Self<TTerrain>(), &Lookup,
                       [](const Ref<TTerrain>& e) { return TerrainOf(e->instance); });
}

// Where AddList_ appends this one terrain, this rebuilds the whole mirror from the engine's list.
// It is static and so needs no terrain handle.
void TTerrain::CopyList_(TListBase& list) {
    TEntity::CopyList_(list);
    LayerState& L = Layer();
    if (&list == &L.terrain_list)
        mirror::Rebuild(L.terrain_list, L.terrain_list_id, TERRAIN_class, TERRAIN_terrain_list,
                        &StaticIterTerrain, &Lookup);
}

void TTerrain::ModifyTerrain(int x, int z, float new_height) {
    flat::ModifyTerrain(LiveTerrain(), x, z, new_height);
}

float TTerrain::TerrainHeight(int x, int z) { return flat::TerrainHeight(LiveTerrain(), x, z); }

float TTerrain::TerrainX(float x, float y, float z) { return flat::TerrainX(LiveTerrain(), x, y, z); }

float TTerrain::TerrainY(float x, float y, float z) { return flat::TerrainY(LiveTerrain(), x, y, z); }

float TTerrain::TerrainZ(float x, float y, float z) { return flat::TerrainZ(LiveTerrain(), x, y, z); }

void TTerrain::UpdateTerrain() { TerrainUpdateTerrain_(LiveTerrain()); }

void TTerrain::RecreateROAM() { TerrainRecreateROAM_(LiveTerrain()); }

void TTerrain::drawsub(int l, const float* v0, const float* v1, const float* v2) {
    Terraindrawsub_(LiveTerrain(), l, v0, v1, v2);
}

void TTerrain::UpdateNormals() { TerrainUpdateNormals_(LiveTerrain()); }

void TTerrain::col_tree_sub(int l, const float* v0, const float* v1, const float* v2) {
    Terraincol_tree_sub_(LiveTerrain(), l, v0, v1, v2);
}

} // namespace lumo
