// GL state of one texture unit that every drawing path sets the same way: the texture
// environment of a blend mode, the texture matrix, and sphere- and cube-map coordinate generation.
#pragma once

namespace lumo {

class Texture;

// The active unit's environment for blend 0 replace, 1 decal, 3 add, 4 dot3, 5 modulate x2; any
// other value modulates.
void TextureEnvironmentOf(int blend);

// The texture matrix of t, loaded into the current matrix, which the caller has made GL_TEXTURE.
// A cube map undoes the rotation of view (null: GL's model-view) so reflections stay in the world.
void LoadTextureMatrix(const Texture& t, const float* view = nullptr);

// Sphere-map (flag 64) and cube-map (flag 128, cube map bound to name) coordinate generation of the
// active unit. tex_gen says an earlier layer of this draw switched generation on; what it left that
// t does not want is switched off. Returns whether generation is on now.
bool TextureGeneration(const Texture& t, unsigned int name, bool tex_gen);

} // namespace lumo
