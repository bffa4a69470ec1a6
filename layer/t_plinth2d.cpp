// TPlinth2D: the 2D/3D switch is a stack protocol with the graphics set-up: the saved 2D state sits
// one level deep on the attribute and matrix stacks while the engine renders.
#include "layer/t_plinth2d.h"

#include <GL/glew.h>

#include "layer/t_global.h"
#include "platform/text2d.h"

namespace lumo {

namespace {

constexpr GLenum kStacks[] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE, GL_COLOR};

} // namespace

void TPlinth2D::Begin2D() {
    glPopClientAttrib();
    glPopAttrib();
    const bool color = TGlobal::ColorMatrixStack();
    for (GLenum stack : kStacks) {
        if (stack == GL_COLOR && !color) continue;
        glMatrixMode(stack);
        glPopMatrix();
    }
}

void TPlinth2D::End2D() {
    glPushAttrib(0xFFFFF);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    const bool color = TGlobal::ColorMatrixStack();
    for (GLenum stack : kStacks) {
        if (stack == GL_COLOR && !color) continue;
        glMatrixMode(stack);
        glPushMatrix();
    }
    TGlobal::EnableStates();
    glDisable(GL_TEXTURE_2D);
    if (TGlobal::alpha_enable) {
        *TGlobal::alpha_enable = 0;
        *TGlobal::blend_mode = 1;
        *TGlobal::fx1 = 0;
        *TGlobal::fx2 = 1;
    }
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glAlphaFunc(GL_GEQUAL, 0.5f);
}

void TPlinth2D::Text(int x, int y, const std::string& text) { platform::DrawText(text, x, y); }

} // namespace lumo
