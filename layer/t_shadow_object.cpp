// TShadowObject: its registry.
#include "layer/t_shadow_object.h"

#include "flat/accessors.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"

namespace lumo {

TMap& TShadowObject::Registry() { return Layer().shadow_map; }

namespace {

Ref<TShadowObject> Lookup(ShadowObject* obj) { return TShadowObject::GetObject(obj); }

} // namespace

void TShadowObject::InitFields() {
    exists = 1;
    AddList_();
}

void TShadowObject::AddList_() {
    LayerState& L = Layer();
    mirror::Append(L.shadow_list, L.shadow_list_id, flat::SHADOWOBJECT_class, flat::SHADOWOBJECT_shadow_list,
                   &flat::StaticIterShadowObject, instance, Self<TShadowObject>(), &Lookup);
}

void TShadowObject::CopyList_() {
    LayerState& L = Layer();
    mirror::Rebuild(L.shadow_list, L.shadow_list_id, flat::SHADOWOBJECT_class, flat::SHADOWOBJECT_shadow_list,
                    &flat::StaticIterShadowObject, &Lookup);
}

} // namespace lumo
