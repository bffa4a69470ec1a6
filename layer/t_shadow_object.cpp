// TShadowObject: its registry.
#include "layer/t_shadow_object.h"

#include "flat/accessors.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"

namespace lumo {

TMap& TShadowObject::Registry() { return Layer().shadow_map; }

namespace {

// Finds registered handles only; a shadow object without a handle gives null here rather than a
// new one.
Ref<TShadowObject> Lookup(ShadowObject* obj) { return TShadowObject::GetObject(obj); }

} // namespace

// The pointers refer to the engine's class-wide settings, not to one shadow object, so one binding
// serves all handles.
void TShadowObject::InitGlobals() {
    using namespace flat;
    VolumeLength = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_VolumeLength);
    top_caps = StaticChar(SHADOWOBJECT_class, SHADOWOBJECT_top_caps);
    parallel = StaticInt(SHADOWOBJECT_class, SHADOWOBJECT_parallel);
    light_x = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_light_x);
    light_y = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_light_y);
    light_z = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_light_z);
    midStencilVal = StaticInt(SHADOWOBJECT_class, SHADOWOBJECT_midStencilVal);
    ShadowRed = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_ShadowRed);
    ShadowGreen = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_ShadowGreen);
    ShadowBlue = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_ShadowBlue);
    ShadowAlpha = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_ShadowAlpha);
}

// Relies on the order in CreateObject, which registers the handle and sets instance before calling
// this. AddList_ needs both: instance to name the engine object, and the registry entry so that
// Lookup can find this handle.
void TShadowObject::InitFields() {
    exists = 1;
    AddList_();
}

// Self supplies a counted reference to this handle for the list, and the final function lets
// mirror entries be compared by engine object.
void TShadowObject::AddList_() {
    LayerState& L = Layer();
    mirror::Append(L.shadow_list, L.shadow_list_id, flat::SHADOWOBJECT_class, flat::SHADOWOBJECT_shadow_list,
                   &flat::StaticIterShadowObject, instance, Self<TShadowObject>(), &Lookup,
                   [](const Ref<TShadowObject>& s) { return s->instance; });
}

// Static because it concerns the whole engine list; it uses the same cursor as AddList_, so
// appends can continue after a rebuild.
void TShadowObject::CopyList_() {
    LayerState& L = Layer();
    mirror::Rebuild(L.shadow_list, L.shadow_list_id, flat::SHADOWOBJECT_class, flat::SHADOWOBJECT_shadow_list,
                    &flat::StaticIterShadowObject, &Lookup);
}

} // namespace lumo
