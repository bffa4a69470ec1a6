// TBrush: binding, the slots' texture handles and the brush commands.
#include "layer/t_brush.h"

#include "flat/accessors.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/t_entity.h"
#include "layer/t_surface.h"
#include "layer/t_texture.h"

namespace lumo {

using namespace flat;

// Binds TBrush handles to engine brushes and passes the brush commands on to the flat functions.
// The field tables drive InitFields and UnbindFields, while the eight texture slots are looked up
// afresh on each bind. Brushes that come from the create, load, get and copy calls pass through
// Own, whose mark is what FreeBrush tests.
TMap& TBrush::Registry() { return Layer().brush_map; }

namespace {

constexpr FieldRef<TBrush, int> kInts[] = {
    {&TBrush::no_texs, BRUSH_no_texs},
    {&TBrush::blend, BRUSH_blend},
    {&TBrush::fx, BRUSH_fx},
};
constexpr FieldRef<TBrush, int> kIntArrays[] = {{&TBrush::cache_frame, BRUSH_cache_frame}};
constexpr FieldRef<TBrush, float> kFloats[] = {
    {&TBrush::red, BRUSH_red},     {&TBrush::green, BRUSH_green}, {&TBrush::blue, BRUSH_blue},
    {&TBrush::alpha, BRUSH_alpha}, {&TBrush::shine, BRUSH_shine},
};
constexpr BoundRef<TBrush, const char> kTexts[] = {{&TBrush::name, BRUSH_name}};

} // namespace

void TBrush::InitFields() {
    // A retired handle stays retired: its brush may be gone.
    if (GetObject(instance).get() != this) return;
    Brush* b = instance;
    BindFields(*this, kInts, [b](int id) { return BrushFieldInt(b, id); });
    BindFields(*this, kIntArrays, [b](int id) { return BrushFieldIntArray(b, id); });
    BindFields(*this, kFloats, [b](int id) { return BrushFieldFloat(b, id); });
    // The getter captures the handle, not b, and tests exists when it runs, so name reads as null
    // while exists is 0 and the instance is left alone.
    BindBoundFields(*this, kTexts,
                    [this](int id) { return exists ? BrushFieldString(instance, id) : nullptr; });
    for (int i = 0; i < 8; ++i) tex[i] = TTexture::LookUpOrCreate(BrushFieldTexture(b, BRUSH_tex, i));
    exists = 1;
}

void TBrush::UnbindFields() {
    StandInFields(*this, kInts);
    StandInFields(*this, kIntArrays);
    StandInFields(*this, kFloats);
    for (Ref<TTexture>& t : tex) t = nullptr;
}

Ref<TBrush> TBrush::Own(Brush* inst) {
    // The look-up may return a handle that is already registered; it is then marked as well. A
    // null handle is passed back unmarked.
    const Ref<TBrush> h = LookUpOrCreate(inst);
    if (h) h->free_standing_ = true;
    return h;
}

Ref<TTexture> TBrush::GetBrushTexture(int index) {
    return TTexture::GetObject(flat::GetBrushTexture(LiveInstance(), index));
}

void TBrush::FreeBrush() {
    // An entity embeds its brush and a surface owns its own: deleting either would leave the owner
    // with freed memory.
    if (!exists || !free_standing_) return;
    // Holds a reference until the method returns, so the handle cannot be destroyed while Retire
    // is still working on it.
    const Ref<TBrush> keep = Self<TBrush>();
    for (Ref<TTexture>& t : tex) t = nullptr;
    // Done before Retire, while instance is still known to name the engine brush.
    flat::FreeBrush(instance);
    Retire();
}

Ref<TBrush> TBrush::CreateBrush(float r, float g, float b) { return Own(flat::CreateBrush(r, g, b)); }

Ref<TBrush> TBrush::LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
    return Own(flat::LoadBrush(file.c_str(), flags, u_scale, v_scale));
}

// These setters need no rebind: red, alpha, blend and the others point at the engine's values, so
// a change shows through them.
void TBrush::BrushColor(float r, float g, float b) { flat::BrushColor(LiveInstance(), r, g, b); }
void TBrush::BrushAlpha(float a) { flat::BrushAlpha(LiveInstance(), a); }
void TBrush::BrushShininess(float s) { flat::BrushShininess(LiveInstance(), s); }
void TBrush::BrushBlend(int blend_no) { flat::BrushBlend(LiveInstance(), blend_no); }
void TBrush::BrushFX(int fx_no) { flat::BrushFX(LiveInstance(), fx_no); }

void TBrush::BrushTexture(const Ref<TTexture>& texture, int frame, int index) {
    if (!exists) return;
    flat::BrushTexture(instance, TTexture::GetInstance(texture), frame, index);
    // Unlike the plain values, tex holds handles, which would still name the slot's former texture
    // without this second read.
    InitFields();
}

Ref<TBrush> TBrush::GetEntityBrush(const Ref<TEntity>& ent) {
    // Own marks the result, so FreeBrush accepts it.
    return Own(flat::GetEntityBrush(TEntity::GetInstance(ent)));
}

Ref<TBrush> TBrush::GetSurfaceBrush(const Ref<TSurface>& surf) {
    return Own(flat::GetSurfaceBrush(TSurface::GetInstance(surf)));
}

Ref<TBrush> TBrush::Copy() { return Own(BrushCopy_(LiveInstance())); }

int TBrush::CompareBrushes(const Ref<TBrush>& brush1, const Ref<TBrush>& brush2) {
    return BrushCompareBrushes_(GetInstance(brush1), GetInstance(brush2));
}

} // namespace lumo
