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

constexpr FieldRef<TLight, unsigned char> kChars[] = {
    {&TLight::cast_shadow, LIGHT_cast_shadow},
    {&TLight::light_type, LIGHT_light_type},
};
constexpr FieldRef<TLight, float> kFloats[] = {
    {&TLight::Range, LIGHT_range},         {&TLight::red, LIGHT_red},
    {&TLight::green, LIGHT_green},         {&TLight::blue, LIGHT_blue},
    {&TLight::inner_ang, LIGHT_inner_ang}, {&TLight::outer_ang, LIGHT_outer_ang},
};

} // namespace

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

void TLight::InitFields() {
    TEntity::InitFields();
    Light* l = LightOf(instance);
    BindFields(*this, kChars, [l](int id) { return LightFieldChar(l, id); });
    BindFields(*this, kFloats, [l](int id) { return LightFieldFloat(l, id); });
    AddList_(Layer().light_list);
}

void TLight::UnbindFields() {
    TEntity::UnbindFields();
    StandInFields(*this, kChars);
    StandInFields(*this, kFloats);
}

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

} // namespace lumo
