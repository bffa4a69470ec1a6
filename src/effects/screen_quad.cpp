// The full-screen quad of the stencil effects.
#include "effects/screen_quad.h"

#include <GL/glew.h>

#include "core/brush.h"
#include "core/mesh_render.h"

namespace lumo {

void BeginScreenQuad() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 1, 0, 0, 1);
}

void EndScreenQuad() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void ScreenQuadMaterial(const float ambient[4], const float diffuse[4]) {
    const float specular[4] = {0.0f, 0.0f, 0.0f, 0.5f};
    const float shininess = 0.0f;
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    // The mesh drawing must not take the material GL now holds for its own.
    ForgetMeshState();
}

void BlendForScreenQuad() {
    static const Brush plain; // mode 1 takes no factors from a brush
    CacheBlend(true);
    CacheBlendMode(1, plain);
}

void DrawScreenQuad() {
    // A masked texture drawn last leaves the alpha test on, which would drop a faint shade.
    glDisable(GL_ALPHA_TEST);
    CacheFullBright(true);
    CacheVertexColours(false);
    // A bound buffer would turn the client pointer into an offset.
    if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
    static const float corners[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

} // namespace lumo
