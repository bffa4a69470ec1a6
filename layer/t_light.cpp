// TLight: binding and the light_list mirror.
#include "layer/t_light.h"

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

Ref<TLight> Lookup(Light* obj) { return RefCast<TLight>(TEntity::GetObject(EntityOf(obj))); }

} // namespace

// Gives null when inst is 0, so a failed engine creation comes back from CreateLight as a null
// handle.
Ref<TLight> TLight::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TLight>()); }

Ref<TLight> TLight::CreateLight(int light_type, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateLight(light_type, GetInstance(parent_ent))));
}

void TLight::InitGlobals() {
    light_no = StaticInt(LIGHT_class, LIGHT_light_no);
    no_lights = StaticInt(LIGHT_class, LIGHT_no_lights);
    max_lights = StaticInt(LIGHT_class, LIGHT_max_lights);
    gl_light = StaticInt(LIGHT_class, LIGHT_gl_light);
}

// Relies on Bind having set instance. The base fields are bound first, and the light joins
// light_list last, when its own fields are ready to use.
void TLight::InitFields() {
    TEntity::InitFields();
    Light* l = LightOf(instance);
    cast_shadow = LightFieldChar(l, LIGHT_cast_shadow);
    light_type = LightFieldChar(l, LIGHT_light_type);
    Range = LightFieldFloat(l, LIGHT_range);
    red = LightFieldFloat(l, LIGHT_red);
    green = LightFieldFloat(l, LIGHT_green);
    blue = LightFieldFloat(l, LIGHT_blue);
    inner_ang = LightFieldFloat(l, LIGHT_inner_ang);
    outer_ang = LightFieldFloat(l, LIGHT_outer_ang);
    AddList_(Layer().light_list);
}

// The base call deals with the entity mirrors, and the test below adds the handle only when
// light_list is the one asked for. Self needs the handle to be owned by a Ref already, which
// CreateObject ensures.
void TLight::AddList_(TListBase& list) {
    TEntity::AddList_(list);
    LayerState& L = Layer();
    if (&list == &L.light_list)
        mirror::Append(L.light_list, L.light_list_id, LIGHT_class, LIGHT_light_list, &StaticIterLight,
                       LightOf(instance), Self<TLight>(), &Lookup,
                       [](const Ref<TLight>& e) { return LightOf(e->instance); });
}

void TLight::CopyList_(TListBase& list) {
    TEntity::CopyList_(list);
    LayerState& L = Layer();
    if (&list == &L.light_list)
        mirror::Rebuild(L.light_list, L.light_list_id, LIGHT_class, LIGHT_light_list, &StaticIterLight,
                        &Lookup);
}

// CopyWith makes the engine copy, then wraps it through CreateObject, so the copy enters
// light_list like a new light. The result is null when the engine returns no copy.
Ref<TEntity> TLight::CopyEntity(const Ref<TEntity>& parent_ent) {
    return CopyWith<TLight>(parent_ent, &CreateObject);
}

} // namespace lumo
