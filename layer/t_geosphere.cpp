// TGeosphere: creation, loading and editing of geospheres.
#include "layer/t_geosphere.h"

#include "flat/casts.h"
#include "flat/flat.h"

namespace lumo {

// Creates or loads engine geospheres and hands them out as bound handles. Both factories turn the
// parent handle into its engine entity first and pass the engine's result through CreateObject;
// the editing commands look the geosphere up again on each call instead of keeping a pointer.
Ref<TGeosphere> TGeosphere::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TGeosphere>()); }

Ref<TGeosphere> TGeosphere::CreateGeosphere(int size, const Ref<TEntity>& parent_ent) {
    return CreateObject(flat::EntityOf(flat::CreateGeosphere(size, GetInstance(parent_ent))));
}

Ref<TGeosphere> TGeosphere::LoadGeosphere(const std::string& file, const Ref<TEntity>& parent_ent) {
    return CreateObject(flat::EntityOf(flat::LoadGeosphere(file.c_str(), GetInstance(parent_ent))));
}

Geosphere* TGeosphere::LiveGeosphere() const { return flat::GeosphereOf(LiveInstance()); }

void TGeosphere::ModifyGeosphere(int x, int z, float new_height) {
    flat::ModifyGeosphere(LiveGeosphere(), x, z, new_height);
}

void TGeosphere::GeosphereHeight(float h) { flat::GeosphereHeight(LiveGeosphere(), h); }

} // namespace lumo
