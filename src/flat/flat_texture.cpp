// Flat commands of textures, texture filters, render to texture and brushes.
#include "core/brush.h"
#include "core/camera.h"
#include "core/texture.h"
#include "flat/flat.h"

namespace lumo::flat {

// ---- Textures ----

Texture* LoadTexture(const char* file, int flags) {
    // A null name gives null without calling the loader, so callers need only check the result.
    return file ? Texture::LoadTexture(file, flags) : nullptr;
}
Texture* LoadAnimTexture(const char* file, int flags, int frame_width, int frame_height, int first_frame,
                         int frame_count) {
    return file ? Texture::LoadAnimTexture(file, flags, frame_width, frame_height, first_frame, frame_count)
                : nullptr;
}
// The frame count is the handle layer's business: an engine texture starts with one frame.
Texture* CreateTexture(int width, int height, int flags, int) {
    return Texture::CreateTexture(width, height, flags);
}
void FreeTexture(Texture* tex) {
    if (tex) tex->FreeTexture();
}
// Stored only: nothing is reloaded or filtered again.
void TextureFlags(Texture* tex, int flags) {
    if (tex) tex->flags = flags;
}
void TextureBlend(Texture* tex, int blend) {
    if (tex) tex->TextureBlend(blend);
}
void TextureCoords(Texture* tex, int coords) {
    if (tex) tex->TextureCoords(coords);
}
void ScaleTexture(Texture* tex, float u_scale, float v_scale) {
    if (tex) tex->ScaleTexture(u_scale, v_scale);
}
void PositionTexture(Texture* tex, float u_pos, float v_pos) {
    if (tex) tex->PositionTexture(u_pos, v_pos);
}
void RotateTexture(Texture* tex, float ang) {
    if (tex) tex->RotateTexture(ang);
}
// The pointer leads into the texture's own string: copy the text if it must outlive the texture or
// a change of its name. Null means no texture, while an unnamed texture gives an empty string.
const char* TextureName(Texture* tex) { return tex ? tex->file.c_str() : nullptr; }
int TextureWidth(Texture* tex) { return tex ? tex->width : 0; }
int TextureHeight(Texture* tex) { return tex ? tex->height : 0; }
void SetCubeFace(Texture* tex, int face) {
    // The face is only recorded, without a range check; no pixels are moved here.
    if (tex) tex->cube_face = face;
}
void SetCubeMode(Texture* tex, int mode) {
    if (tex) tex->cube_mode = mode;
}

// A list is rebuilt by a first triple with target 0; past twelve triples the rest are dropped.
void TextureGLTexEnv(Texture* tex, int target, int pname, int param) {
    if (!tex) return;
    // Only the count is reset. The triple with target 0 is itself stored at index 0, and the old
    // entries stay in the arrays until they are overwritten.
    if (target == 0) tex->tex_env_count = 0;
    if (tex->tex_env_count < Texture::max_tex_env) {
        // The three arrays share one index and must be written together: a count of 3 gives i = 3
        // and leaves the count at 4.
        const int i = tex->tex_env_count++;
        tex->tex_env_target[i] = target;
        tex->tex_env_pname[i] = pname;
        tex->tex_env_param[i] = param;
    }
    // This runs even when the triple was dropped, so a call on a full list still replaces the
    // blend mode set earlier.
    tex->TextureBlend(6);
}

void TextureFilter(const char* match_text, int flags) {
    // Only null is stopped; an empty string goes through.
    if (match_text) Texture::TextureFilter(match_text, flags);
}
void ClearTextureFilters() { Texture::ClearTextureFilters(); }

void BufferToTex(Texture* tex, unsigned char* buffer, int frame) {
    // No buffer size is passed, so the caller must supply enough bytes for the texture's frame.
    if (tex && buffer) tex->BufferToTex(buffer, frame);
}
void TexToBuffer(Texture* tex, unsigned char* buffer, int frame) {
    // Here the buffer is the destination, so it must have room for what is written.
    if (tex && buffer) tex->TexToBuffer(buffer, frame);
}
void BackBufferToTex(Texture* tex, int frame) {
    if (tex) tex->BackBufferToTex(frame);
}
void CameraToTex(Texture* tex, Camera* cam, int frame) {
    if (tex && cam) tex->CameraToTex(cam, frame);
}
void DepthBufferToTex(Texture* tex, Camera* cam) {
    if (tex && cam) tex->DepthBufferToTex(cam);
}

// ---- Brushes ----

Brush* CreateBrush(float r, float g, float b) { return Brush::CreateBrush(r, g, b); }
Brush* LoadBrush(const char* file, int flags, float u_scale, float v_scale) {
    return file ? Brush::LoadBrush(file, flags, u_scale, v_scale) : nullptr;
}
void FreeBrush(Brush* brush) {
    if (brush) brush->FreeBrush();
}
void BrushColor(Brush* brush, float r, float g, float b) {
    if (brush) brush->BrushColor(r, g, b);
}
void BrushAlpha(Brush* brush, float a) {
    if (brush) brush->BrushAlpha(a);
}
void BrushShininess(Brush* brush, float s) {
    if (brush) brush->BrushShininess(s);
}
void BrushBlend(Brush* brush, int blend) {
    if (brush) brush->BrushBlend(blend);
}
void BrushFX(Brush* brush, int fx) {
    if (brush) brush->BrushFX(fx);
}
void BrushTexture(Brush* brush, Texture* tex, int frame, int index) {
    // Only the brush is checked; a null texture and any frame or index are passed on.
    if (brush) brush->BrushTexture(tex, frame, index);
}
Texture* GetBrushTexture(Brush* brush, int index) { return brush ? brush->GetBrushTexture(index) : nullptr; }

// Already on the 0..1 scale.
void BrushGLColor(Brush* brush, float r, float g, float b, float a) {
    if (!brush) return;
    // Direct writes skip any conversion in BrushColor and BrushAlpha. Alpha is replaced along with
    // the colour.
    brush->red = r, brush->green = g, brush->blue = b, brush->alpha = a;
}
void BrushGLBlendFunc(Brush* brush, int sfactor, int dfactor) {
    if (!brush) return;
    // The factors go in before the mode changes, so mode 6 is not selected while the brush still
    // holds older factors.
    brush->gl_blend_src = sfactor;
    brush->gl_blend_dst = dfactor;
    brush->BrushBlend(6);
}

} // namespace lumo::flat
