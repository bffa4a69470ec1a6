// TPick: the pick mirror.
#include "layer/t_pick.h"

#include "flat/accessors.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"

namespace lumo {

namespace {

Ref<TEntity> Lookup(Entity* e) { return TEntity::GetObject(e); }

} // namespace

void TPick::AddList_(const Ref<TEntity>& h) {
    if (!h) return;
    LayerState& L = Layer();
    mirror::Append(L.ent_list, L.ent_list_id, flat::PICK_class, flat::PICK_ent_list, &flat::StaticIterEntity,
                   h->instance, h, &Lookup);
}

void TPick::CopyList_() {
    LayerState& L = Layer();
    mirror::Rebuild(L.ent_list, L.ent_list_id, flat::PICK_class, flat::PICK_ent_list, &flat::StaticIterEntity,
                    &Lookup);
}

} // namespace lumo
