// TTerrain: binding and the terrain_list mirror.
#include "layer/t_terrain.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_global.h"

namespace lumo {

using namespace flat;

namespace {

Ref<TTerrain> Lookup(Terrain* obj) { return RefCast<TTerrain>(TEntity::GetObject(EntityOf(obj))); }

} // namespace

Ref<TTerrain> TTerrain::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TTerrain>()); }

Ref<TTerrain> TTerrain::CreateTerrain(int size, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateTerrain(size, GetInstance(parent_ent))));
}

void TTerrain::InitGlobals() { triangleindex = StaticInt(TERRAIN_class, TERRAIN_triangleindex); }

void TTerrain::InitFields() {
    TEntity::InitFields();
    AddList_(Layer().terrain_list);
}

void TTerrain::AddList_(TListBase& list) {
    TEntity::AddList_(list);
    LayerState& L = Layer();
    if (&list == &L.terrain_list)
        mirror::Append(L.terrain_list, L.terrain_list_id, TERRAIN_class, TERRAIN_terrain_list,
                       &StaticIterTerrain, TerrainOf(instance), Self<TTerrain>(), &Lookup,
                       [](const Ref<TTerrain>& e) { return TerrainOf(e->instance); });
}

void TTerrain::CopyList_(TListBase& list) {
    TEntity::CopyList_(list);
    LayerState& L = Layer();
    if (&list == &L.terrain_list)
        mirror::Rebuild(L.terrain_list, L.terrain_list_id, TERRAIN_class, TERRAIN_terrain_list,
                        &StaticIterTerrain, &Lookup);
}

} // namespace lumo
