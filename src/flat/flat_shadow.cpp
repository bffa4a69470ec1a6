// Flat commands of stencil shadows and stencil masks.
#include <GL/glew.h>

#include "effects/shadow_object.h"
#include "effects/stencil.h"
#include "flat/flat.h"
#include "flat/flat_util.h"

namespace lumo::flat {

using detail::Flag;

// ---- Shadows ----

ShadowObject* CreateShadow(Mesh* parent, int Static) {
    return ShadowObject::CreateShadow(parent, Flag(Static) != 0);
}
void FreeShadow(ShadowObject* shad) {
    if (shad) shad->FreeShadow();
}
// The volume counts as not built: the next pass builds a static one again.
void ResetShadow(ShadowObject* shad) {
    if (shad) shad->VCreated = 0;
}

// ---- Stencil masks ----

Stencil* CreateStencil() { return Stencil::CreateStencil(); }
void StencilMesh(Stencil* stencil, Mesh* mesh, int mode) {
    if (stencil) stencil->StencilMesh(mesh, mode);
}
void StencilClsColor(Stencil* stencil, float r, float g, float b) {
    if (stencil) stencil->StencilClsColor(r, g, b);
}
void StencilClsMode(Stencil* stencil, int cls_color, int cls_zbuffer) {
    if (stencil) stencil->StencilClsMode(cls_color, cls_zbuffer);
}
void StencilAlpha(Stencil* stencil, float a) {
    if (stencil) stencil->StencilAlpha(a);
}
void StencilMode(Stencil* stencil, int m, int o) {
    if (stencil) stencil->StencilMode(m, o);
}
// No stencil: drawing is no longer masked.
void UseStencil(Stencil* stencil) {
    if (stencil) {
        stencil->UseStencil();
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

} // namespace lumo::flat
