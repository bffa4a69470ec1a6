// Brush: material values, texture slots with counted texture references, and brush comparison.
#include "core/brush.h"

#include <algorithm>

#include "core/free_observer.h"
#include "core/global.h"
#include "core/texture.h"

namespace lumo {

namespace {

// The GL name a slot binds: the base name, or the clamped frame's name for an animated texture
// (more than two frames; a two-frame texture uses its base name).
unsigned int FrameName(const Texture* texture, int frame) {
    if (texture->no_frames > 2 && texture->frames) {
        frame = std::clamp(frame, 0, texture->no_frames - 1);
        return texture->frames[frame];
    }
    return texture->texture;
}

bool ValidSlot(int index) { return index >= 0 && index < Brush::max_texs; }

} // namespace

Brush::Brush(const Brush& other) { *this = other; }

Brush& Brush::operator=(const Brush& other) {
    if (this == &other) return *this;
    no_texs = other.no_texs;
    name = other.name;
    red = other.red;
    green = other.green;
    blue = other.blue;
    alpha = other.alpha;
    shine = other.shine;
    blend = other.blend;
    fx = other.fx;
    for (int i = 0; i < max_texs; ++i) {
        HoldTexture(i, other.tex[i]);
        cache_frame[i] = other.cache_frame[i];
    }
    gl_blend_src = other.gl_blend_src;
    gl_blend_dst = other.gl_blend_dst;
    return *this;
}

Brush::~Brush() {
    NotifyFreed(FreedKind::Brush, this);
    for (int i = 0; i < max_texs; ++i) DropTexture(i);
}

void Brush::HoldTexture(int slot, Texture* texture) {
    // Retain first: the new texture may be the one the slot already holds.
    Texture::Retain(texture);
    Texture::Release(tex[slot]);
    tex[slot] = texture;
}

void Brush::DropTexture(int slot) { HoldTexture(slot, nullptr); }

Brush* Brush::CreateBrush(float r, float g, float b) {
    Brush* brush = new Brush;
    brush->BrushColor(r, g, b);
    return brush;
}

Brush* Brush::LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
    if (Global::BeforeGraphics3D("LoadBrush")) return nullptr;
    Brush* brush = new Brush;
    Texture* texture = Texture::LoadTexture(file, flags);
    brush->HoldTexture(0, texture);
    brush->no_texs = 1;
    if (texture) {
        brush->cache_frame[0] = texture->texture;
        // Stored as given, not inverted as ScaleTexture does; shared by every user of the texture.
        texture->u_scale = u_scale;
        texture->v_scale = v_scale;
    }
    return brush;
}

Brush* Brush::Copy() const { return new Brush(*this); }

void Brush::FreeBrush() { delete this; }

void Brush::BrushColor(float r, float g, float b) {
    red = r / 255.0f;
    green = g / 255.0f;
    blue = b / 255.0f;
}

void Brush::BrushAlpha(float a) { alpha = a; }

void Brush::BrushShininess(float s) { shine = s; }

void Brush::BrushBlend(int blend_mode) { blend = blend_mode; }

void Brush::BrushFX(int fx_flags) { fx = fx_flags; }

void Brush::BrushTexture(Texture* texture, int frame, int index) {
    if (!ValidSlot(index)) return;
    HoldTexture(index, texture);
    cache_frame[index] = texture ? FrameName(texture, frame) : 0;
    if (no_texs < index + 1) no_texs = index + 1;
}

Texture* Brush::GetBrushTexture(int index) const { return ValidSlot(index) ? tex[index] : nullptr; }

int Brush::CompareBrushes(const Brush* brush1, const Brush* brush2) {
    if (!brush1 || !brush2) return brush1 == brush2 ? 1 : 0;
    const Brush& a = *brush1;
    const Brush& b = *brush2;
    if (a.no_texs != b.no_texs || a.red != b.red || a.green != b.green || a.blue != b.blue ||
        a.alpha != b.alpha || a.shine != b.shine || a.blend != b.blend || a.fx != b.fx)
        return 0;
    for (int i = 0; i < max_texs; ++i) {
        const Texture* ta = a.tex[i];
        const Texture* tb = b.tex[i];
        if (!ta != !tb) return 0;
        if (ta && (ta->texture != tb->texture || ta->blend != tb->blend || ta->coords != tb->coords))
            return 0;
    }
    return 1;
}

} // namespace lumo
