// TSprite: binding and the sprite commands.
#include "layer/t_sprite.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/t_bone.h"
#include "layer/t_surface.h"

namespace lumo {

using namespace flat;

namespace {

// Adds the sprite's own fields and commands to those of a mesh handle. CreateSprite and LoadSprite
// make the engine sprite and pass it as an entity to CreateObject, which binds a fresh handle. The
// commands fetch the engine sprite through SpriteInst on each call, so they follow the handle's
// live state and need no second pointer.
constexpr FieldRef<TSprite, int> kInts[] = {
    {&TSprite::view_mode, SPRITE_view_mode},
    {&TSprite::render_mode, SPRITE_render_mode},
};
constexpr FieldRef<TSprite, float> kFloats[] = {
    {&TSprite::angle, SPRITE_angle},       {&TSprite::scale_x, SPRITE_scale_x},
    {&TSprite::scale_y, SPRITE_scale_y},   {&TSprite::handle_x, SPRITE_handle_x},
    {&TSprite::handle_y, SPRITE_handle_y},
};

} // namespace

TSprite::~TSprite() = default;

Sprite* TSprite::SpriteInst() const { return SpriteOf(LiveInstance()); }

Ref<TSprite> TSprite::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TSprite>()); }

Ref<TSprite> TSprite::CreateSprite(const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateSprite(GetInstance(parent_ent))));
}

Ref<TSprite> TSprite::LoadSprite(const std::string& tex_file, int tex_flag, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::LoadSprite(tex_file.c_str(), tex_flag, GetInstance(parent_ent))));
}

void TSprite::InitFields() {
    // The mesh part is bound first and in either case, even when the cast below finds no sprite.
    TMesh::InitFields();
    Sprite* s = SpriteOf(instance);
    // Without a sprite there are no engine fields to bind, yet both tables are still gone through,
    // so no sprite field is skipped.
    if (!s) {
        StandInFields(*this, kInts);
        StandInFields(*this, kFloats);
        return;
    }
    // The table supplies the id of each field and the accessor turns it into an address inside s.
    BindFields(*this, kInts, [s](int id) { return SpriteFieldInt(s, id); });
    BindFields(*this, kFloats, [s](int id) { return SpriteFieldFloat(s, id); });
}

void TSprite::UnbindFields() {
    // Mesh fields go first, as in InitFields, then the same two sprite tables.
    TMesh::UnbindFields();
    StandInFields(*this, kInts);
    StandInFields(*this, kFloats);
}

// Mode goes on as given; the layer checks no range.
void TSprite::SpriteRenderMode(int Mode) { flat::SpriteRenderMode(SpriteInst(), Mode); }
void TSprite::RotateSprite(float ang) { flat::RotateSprite(SpriteInst(), ang); }
void TSprite::ScaleSprite(float s_x, float s_y) { flat::ScaleSprite(SpriteInst(), s_x, s_y); }
void TSprite::HandleSprite(float h_x, float h_y) { flat::HandleSprite(SpriteInst(), h_x, h_y); }
void TSprite::SpriteViewMode(int Mode) { flat::SpriteViewMode(SpriteInst(), Mode); }

void TSprite::SpriteTexCoords(int cell_x, int cell_y, int cell_w, int cell_h, int tex_w, int tex_h,
                              int uv_set) {
    // The cell and the texture size are passed on as whole numbers; no texture coordinates are
    // worked out here.
    SpriteSpriteTexCoords_(SpriteInst(), cell_x, cell_y, cell_w, cell_h, tex_w, tex_h, uv_set);
}

void TSprite::SpriteVertexColor(int v, float r, float g, float b) {
    SpriteSpriteVertexColor_(SpriteInst(), v, r, g, b);
}

} // namespace lumo
