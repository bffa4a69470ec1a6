// TPick: the pick mirror.
#include "layer/t_pick.h"

#include "flat/accessors.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"

namespace lumo {

namespace {

// Goes through GetObject rather than a creating call, so mirroring the pick list does not itself
// make handles.
Ref<TEntity> Lookup(Entity* e) { return TEntity::GetObject(e); }

} // namespace

// Binds pointers to the engine's static pick results, so reading through them gives the latest
// pick without another copy step.
void TPick::InitGlobals() {
    using namespace flat;
    picked_x = StaticFloat(PICK_class, PICK_picked_x);
    picked_y = StaticFloat(PICK_class, PICK_picked_y);
    picked_z = StaticFloat(PICK_class, PICK_picked_z);
    picked_nx = StaticFloat(PICK_class, PICK_picked_nx);
    picked_ny = StaticFloat(PICK_class, PICK_picked_ny);
    picked_nz = StaticFloat(PICK_class, PICK_picked_nz);
    picked_time = StaticFloat(PICK_class, PICK_picked_time);
    picked_triangle = StaticInt(PICK_class, PICK_picked_triangle);
}

void TPick::AddList_(const Ref<TEntity>& h) {
    // The call below reads h->instance, so a null handle has to leave here.
    if (!h) return;
    LayerState& L = Layer();
    mirror::Append(L.ent_list, L.ent_list_id, flat::PICK_class, flat::PICK_ent_list, &flat::StaticIterEntity,
                   h->instance, h, &Lookup, [](const Ref<TEntity>& e) { return e->instance; });
}

// Rebuilds from the engine's static list with the same list id, iterator and cursor as AddList_,
// which keeps the two in step.
void TPick::CopyList_() {
    LayerState& L = Layer();
    mirror::Rebuild(L.ent_list, L.ent_list_id, flat::PICK_class, flat::PICK_ent_list, &flat::StaticIterEntity,
                    &Lookup);
}

} // namespace lumo
