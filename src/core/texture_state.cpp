// Texture unit state shared by the mesh drawing and the procedural draws.
#include "core/texture_state.h"

#include <GL/glew.h>

#include "core/texture.h"

namespace lumo {

// Turns a texture's settings into fixed-function GL state for whichever texture unit is active.
// The environment depends on the blend number alone, while the matrix and the coordinate
// generation read the texture's flags, where 64 selects sphere mapping and 128 cube mapping. The
// functions keep no state of their own, so the caller selects the unit first and carries tex_gen
// from layer to layer.
void TextureEnvironmentOf(int blend) {
    switch (blend) {
    case 0:
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        break;
    case 1:
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        break;
    case 3:
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
        break;
    case 4:
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB);
        break;
    case 5:
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 2);
        break;
    default:
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        break;
    }
}

// GL multiplies each call on the right, so coordinates are scaled first, then rotated, then moved:
// with u_scale 2, angle 0 and u_pos 0.5, u = 0.25 becomes 1.0.
void LoadTextureMatrix(const Texture& t, const float* view) {
    glLoadIdentity();
    if (t.u_pos != 0.0f || t.v_pos != 0.0f) glTranslatef(t.u_pos, t.v_pos, 0.0f);
    if (t.angle != 0.0f) glRotatef(t.angle, 0.0f, 0.0f, 1.0f);
    if (t.u_scale != 1.0f || t.v_scale != 1.0f) glScalef(t.u_scale, t.v_scale, 1.0f);
    if (t.flags & 64) glScalef(1.0f, -1.0f, -1.0f);
    if (t.flags & 128) {
        glScalef(1.0f, -1.0f, -1.0f);
        float mv[16];
        if (view) {
            for (int k = 0; k < 16; ++k) mv[k] = view[k];
        } else {
            glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        }
        float inv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int r = 0; r < 3; ++r) {
            // The transpose undoes a pure rotation, so view must carry no scale. Translation stays
            // zero because reflection and normal vectors are directions.
            for (int c = 0; c < 3; ++c) inv[c * 4 + r] = mv[r * 4 + c];
        }
        glMultMatrixf(inv);
    }
}

bool TextureGeneration(const Texture& t, unsigned int name, bool tex_gen) {
    if (t.flags & 64) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        tex_gen = true;
    }
    if (t.flags & 128) {
        glEnable(GL_TEXTURE_CUBE_MAP);
        glBindTexture(GL_TEXTURE_CUBE_MAP, name);
        // These parameters are stored in the bound texture object, so the bind has to come first.
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_GEN_R);
        const GLint mode = t.cube_mode == 1 ? GL_REFLECTION_MAP : t.cube_mode == 2 ? GL_NORMAL_MAP : 0;
        // Any other cube_mode leaves S, T and R enabled with the generation mode they already had.
        if (mode != 0) {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
            glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
        }
        tex_gen = true;
    } else if (tex_gen) {
        glDisable(GL_TEXTURE_CUBE_MAP);
        // A sphere-mapped layer also lands here, having just set tex_gen, and must keep its S and
        // T generation.
        if (!(t.flags & 64)) {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
        glDisable(GL_TEXTURE_GEN_R);
    }
    return tex_gen;
}

} // namespace lumo
