// TLight: binding, the light_list mirror, the light commands and the light-state round trip.
#include "layer/t_light.h"

#include <GL/glew.h>

#include <array>

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_global.h"

namespace lumo {

using namespace flat;

namespace {

// Leads from an engine light back to its handle through the entity lookup; the mirror calls below
// take it as their callback.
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

// Each light-state array, its row width and the GL parameter it holds, in reading order.
struct LightState {
    // The first float of a two-dimensional array, walked flat: the row of light i starts at rows +
    // i * width.
    float* rows;
    int width;
    GLenum parameter;
};

// The widths must equal the number of floats GL transfers for each parameter: 4 for colours and
// positions, 3 for a spot direction, 1 for the scalars. A smaller one would let a read from GL
// spill into the next light's row.
std::array<LightState, 10> LightStates() {
    LayerState& L = Layer();
    return {{{&L.light_ambient[0][0], 4, GL_AMBIENT},
             {&L.light_diffuse[0][0], 4, GL_DIFFUSE},
             {&L.light_specular[0][0], 4, GL_SPECULAR},
             {&L.light_position[0][0], 4, GL_POSITION},
             {&L.light_spot_direction[0][0], 3, GL_SPOT_DIRECTION},
             {&L.light_spot_exponent[0][0], 1, GL_SPOT_EXPONENT},
             {&L.light_spot_cutoff[0][0], 1, GL_SPOT_CUTOFF},
             {&L.light_constant_attenuation[0][0], 1, GL_CONSTANT_ATTENUATION},
             {&L.light_linear_attenuation[0][0], 1, GL_LINEAR_ATTENUATION},
             {&L.light_quadratic_attenuation[0][0], 1, GL_QUADRATIC_ATTENUATION}}};
}

// The rows to walk: the engine's light count, never past the eight rows.
int LightRows() {
    // The pointer is null until InitGlobals has bound it, which counts as no lights. A count of 11
    // gives 8 and a count of -1 gives 0, so the arrays are never overrun.
    const int n = TLight::no_lights ? *TLight::no_lights : 0;
    return n < 0 ? 0 : (n > 8 ? 8 : n);
}

} // namespace

Ref<TLight> TLight::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TLight>()); }

Ref<TLight> TLight::CreateLight(int light_type, const Ref<TEntity>& parent_ent) {
    // The flat:: prefix is needed: an unqualified CreateLight would find this member instead of
    // the engine's function. LightRange, LightColor and LightConeAngles need it for the same
    // reason.
    return CreateObject(EntityOf(flat::CreateLight(light_type, GetInstance(parent_ent))));
}

void TLight::InitGlobals() {
    light_no = StaticInt(LIGHT_class, LIGHT_light_no);
    no_lights = StaticInt(LIGHT_class, LIGHT_no_lights);
    max_lights = StaticInt(LIGHT_class, LIGHT_max_lights);
    gl_light = StaticInt(LIGHT_class, LIGHT_gl_light);
}

// The entity part is bound first, then the light's own fields through the engine pointer taken
// from instance. Joining light_list comes last, so the handle is already bound when it appears
// there.
void TLight::InitFields() {
    TEntity::InitFields();
    Light* l = LightOf(instance);
    BindFields(*this, kChars, [l](int id) { return LightFieldChar(l, id); });
    BindFields(*this, kFloats, [l](int id) { return LightFieldFloat(l, id); });
    AddList_(Layer().light_list);
}

// The counterpart of InitFields, reached from Retire once the handle has left its lists.
void TLight::UnbindFields() {
    TEntity::UnbindFields();
    StandInFields(*this, kChars);
    StandInFields(*this, kFloats);
}

void TLight::AddList_(TListBase& list) {
    TEntity::AddList_(list);
    LayerState& L = Layer();
    // The list is recognised by its address. For any other list the base call above has done all
    // there is to do, which lets one virtual method serve the entity mirrors and light_list alike.
    if (&list == &L.light_list)
        mirror::Append(L.light_list, L.light_list_id, LIGHT_class, LIGHT_light_list, &StaticIterLight,
                       LightOf(instance), Self<TLight>(), &Lookup,
                       [](const Ref<TLight>& e) { return LightOf(e->instance); });
}

// Rebuilds the whole mirror from the engine's list, where AddList_ appends just this handle. Being
// static, it has no handle of its own and finds each one through Lookup.
void TLight::CopyList_(TListBase& list) {
    TEntity::CopyList_(list);
    LayerState& L = Layer();
    if (&list == &L.light_list)
        mirror::Rebuild(L.light_list, L.light_list_id, LIGHT_class, LIGHT_light_list, &StaticIterLight,
                        &Lookup);
}

int TLight::Update() {
    LightUpdate_(LightOf(LiveInstance()));
    return 0;
}

void TLight::LightRange(float Range) { flat::LightRange(LightOf(LiveInstance()), Range); }

void TLight::LightColor(float red, float green, float blue) {
    flat::LightColor(LightOf(LiveInstance()), red, green, blue);
}

void TLight::LightConeAngles(float inner_ang, float outer_ang) {
    flat::LightConeAngles(LightOf(LiveInstance()), inner_ang, outer_ang);
}

namespace {

// gl(light, parameter, row) over every state array of every listed light.
template <class Gl> void ForEachLightState(Gl gl) {
    // The count and the table are read once, before the walk. GL numbers its lights consecutively
    // from GL_LIGHT0, so for i = 2 the spot direction goes to GL_LIGHT2 with the row at rows + 2 *
    // 3, the seventh float.
    const int n = LightRows();
    const auto states = LightStates();
    for (int i = 0; i < n; ++i)
        for (const LightState& s : states) gl(GLenum(GL_LIGHT0 + i), s.parameter, s.rows + i * s.width);
}

} // namespace

// Needs a current GL context; GL writes straight into the layer's arrays, overwriting the values
// of the previous call.
void TLight::GetLightValues() {
    ForEachLightState(
        [](GLenum light, GLenum parameter, float* row) { glGetLightfv(light, parameter, row); });
}

// Sends whatever the arrays hold, so GetLightValues has to run first. If the light count has grown
// since then, the rows of the added lights were not refreshed by that call.
void TLight::SetLightValues() {
    ForEachLightState([](GLenum light, GLenum parameter, float* row) { glLightfv(light, parameter, row); });
}

} // namespace lumo
