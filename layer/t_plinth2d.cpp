// TPlinth2D: the 2D/3D switch is a stack protocol with the graphics set-up: the saved 2D state sits
// one level deep on the attribute and matrix stacks while the engine renders.
#include "layer/t_plinth2d.h"

#include <GL/glew.h>

#include "layer/layer_state.h"
#include "layer/t_camera.h"
#include "layer/t_global.h"
#include "layer/t_hardware_info.h"
#include "platform/text2d.h"

namespace lumo {

int TPlinth2D::Begin2D() {
    if (graphics_ready) TGlobal::PopState();
    return 0;
}

int TPlinth2D::End2D() {
    if (!graphics_ready) return 0;
    TGlobal::PushState();
    TGlobal::ApplyDefaults();
    glDisable(GL_TEXTURE_2D);
    // The next mesh drawn sets its own alpha, blend and effect states again.
    *TGlobal::alpha_enable = 0;
    *TGlobal::blend_mode = 1;
    *TGlobal::fx1 = 0;
    *TGlobal::fx2 = 1;
    // A freed camera in use is in no list: the fog then stays as the 2D drawing left it.
    if (Layer().cam_list.Contains(TGlobal::camera_in_use.get())) TGlobal::camera_in_use->UpdateFog();
    return 0;
}

int TPlinth2D::Text(int x, int y, const std::string& text) {
    if (!graphics_ready) return 0;
    if (THardwareInfo::multitexture_support && glActiveTextureARB && glClientActiveTextureARB) {
        glActiveTextureARB(GL_TEXTURE0);
        glClientActiveTextureARB(GL_TEXTURE0);
    }
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    glEnable(GL_BLEND);
    platform::GLDrawText(text, x, y);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    return 0;
}

} // namespace lumo
