// Brush: a material (colour, alpha, shininess, blend mode, effect flags) with up to eight texture
// layers. Surfaces own one, entities embed one, applications create free-standing ones.
#pragma once

#include <string>

#include "core/scene_heap.h"

namespace lumo {

class Texture;

// Blend modes: 0, 1 alpha; 2 multiply; 3 add; 4, 5 leave the factors; 6 gl_blend_src/gl_blend_dst.
// Effect bits: 1 full bright, 2 vertex colours, 4 flat shading, 8 no fog, 16 both sides, 32 blended.
//
// Texture slots hold a counted reference (Texture::Retain/Release), so a texture freed while a brush
// still shows it stays alive until the last brush lets go. Change slots only through BrushTexture
// and assignment; never write tex[] directly.
class Brush : public SceneHeapObject {
  public:
    static constexpr int max_texs = 8;

    int no_texs = 0; // highest used slot + 1; never decreases
    std::string name;
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float alpha = 1.0f;
    float shine = 0.0f;
    int blend = 0;
    int fx = 0;
    unsigned int cache_frame[max_texs] = {}; // GL name to bind per slot: the texture or one of its frames
    Texture* tex[max_texs] = {};             // not owned; counted while held
    // The custom pair of blend mode 6; alpha blending until set.
    int gl_blend_src = 0x0302; // GL_SRC_ALPHA
    int gl_blend_dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA

    Brush() = default;
    Brush(const Brush& other);
    Brush& operator=(const Brush& other);
    ~Brush();

    static Brush* CreateBrush(float r, float g, float b);
    static Brush* LoadBrush(const std::string& file, int flags, float u_scale, float v_scale);
    Brush* Copy() const;
    void FreeBrush();

    void BrushColor(float r, float g, float b);
    void BrushAlpha(float a);
    void BrushShininess(float s);
    void BrushBlend(int blend_mode);
    void BrushFX(int fx_flags);
    // A slot outside 0..7 is ignored; a null texture empties the slot.
    void BrushTexture(Texture* texture, int frame, int index);
    // Null for an empty slot or an index outside 0..7.
    Texture* GetBrushTexture(int index) const;

    // 1 when equal for rendering purposes (names and animation frames do not count), else 0.
    static int CompareBrushes(const Brush* brush1, const Brush* brush2);

  private:
    void HoldTexture(int slot, Texture* texture);
    void DropTexture(int slot);
};

} // namespace lumo
