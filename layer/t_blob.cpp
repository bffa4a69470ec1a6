// TBlob: creation of blobs.
#include "layer/t_blob.h"

#include "flat/casts.h"
#include "flat/flat.h"
#include "layer/t_fluid.h"

namespace lumo {

// Gives an engine blob its TBlob handle: CreateBlob unwraps the fluid and parent, has the engine
// build the blob, and CreateObject binds the resulting entity.
Ref<TBlob> TBlob::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TBlob>()); }

Ref<TBlob> TBlob::CreateBlob(const Ref<TFluid>& fluid, float radius, const Ref<TEntity>& parent_ent) {
    Fluid* f = flat::FluidOf(GetInstance(fluid));
    return CreateObject(flat::EntityOf(flat::CreateBlob(f, radius, GetInstance(parent_ent))));
}

} // namespace lumo
