// TPlinth2D: the 2D/3D switch is a stack protocol with the graphics set-up: the saved 2D state sits
// one level deep on the attribute and matrix stacks while the engine renders.
#include "layer/t_plinth2d.h"

#include <GL/glew.h>

#include "layer/t_global.h"
#include "platform/text2d.h"

namespace lumo {

void TPlinth2D::Begin2D() { TGlobal::PopState(); }

void TPlinth2D::End2D() {
    TGlobal::PushState();
    TGlobal::ApplyDefaults();
    glDisable(GL_TEXTURE_2D);
    if (TGlobal::alpha_enable) {
        *TGlobal::alpha_enable = 0;
        *TGlobal::blend_mode = 1;
        *TGlobal::fx1 = 0;
        *TGlobal::fx2 = 1;
    }
}

void TPlinth2D::Text(int x, int y, const std::string& text) { platform::DrawText(text, x, y); }

} // namespace lumo
