// Stencil: mask meshes counted into the stencil buffer, the fill of the masked area, and letting go
// of freed meshes.
#include "effects/stencil.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/mesh.h"
#include "effects/screen_quad.h"

namespace lumo {

Stencil::Stencil() { stencil_list.push_back(this); }

Stencil::~Stencil() { std::erase(stencil_list, this); }

Stencil* Stencil::CreateStencil() {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    stencil_mid = (bits - 1) ^ 2;
    return new Stencil;
}

void Stencil::StencilMesh(Mesh* mesh, int mode) {
    if (!mesh) return;
    // Out of the scene graph, so that only the mask draws it; the parent pointer stays.
    mesh->TakeOutOfSceneGraph();
    meshes.push_back(mesh);
    modes.push_back(mode);
}

void Stencil::StencilClsColor(float r, float g, float b) {
    cls_r = r / 255.0f;
    cls_g = g / 255.0f;
    cls_b = b / 255.0f;
}

void Stencil::StencilClsMode(int color, int zbuffer) {
    cls_color = color != 0;
    cls_zbuffer = zbuffer != 0;
}

void Stencil::StencilAlpha(float a) { alpha = a; }

void Stencil::StencilMode(int m, int o) {
    stencil_mode = m;
    compare_mode = o;
}

void Stencil::EntityFreed(Entity* ent) {
    if (!ent->TakenOutOfSceneGraph()) return; // only such meshes are in a mask
    for (Stencil* s : stencil_list) {
        for (std::size_t i = 0; i < s->meshes.size();) {
            if (s->meshes[i] == ent) {
                s->meshes.erase(s->meshes.begin() + static_cast<std::ptrdiff_t>(i));
                s->modes.erase(s->modes.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }
}

void Stencil::UseStencil() {
    glClearStencil(stencil_mid);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 1);
    GLenum op = GL_INCR;
    glStencilOp(GL_KEEP, GL_KEEP, op);

    auto count = [&op](GLenum next) {
        op = next;
        glStencilOp(GL_KEEP, GL_KEEP, op);
    };
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        Mesh* mesh = meshes[i];
        const int mode = modes[i];
        if (mode == 1 || mode == -1) {
            count(mode == 1 ? GL_INCR : GL_DECR);
            mesh->UpdateShadow();
        } else if (mode == 2 || mode == -2) {
            // Culling may have been left off by a double-sided mesh; both passes would then count
            // every face and cancel out.
            glEnable(GL_CULL_FACE);
            count(mode == 2 ? GL_DECR : GL_INCR);
            glCullFace(GL_FRONT);
            mesh->UpdateShadow();
            count(mode == 2 ? GL_INCR : GL_DECR);
            glCullFace(GL_BACK);
            mesh->UpdateShadow();
        } else {
            mesh->UpdateShadow(); // counts as the mesh before did
        }
    }

    glColorMask(cls_color, cls_color, cls_color, GL_TRUE);
    static constexpr GLenum compare[4] = {GL_NOTEQUAL, GL_EQUAL, GL_LEQUAL, GL_GEQUAL};
    if (compare_mode >= 0 && compare_mode < 4)
        glStencilFunc(compare[compare_mode], stencil_mode + stencil_mid, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    BeginScreenQuad();
    const float ambient[4] = {cls_r, cls_g, cls_b, alpha};
    // Lit fragments take their alpha from the diffuse colour.
    const float diffuse[4] = {0.0f, 0.0f, 0.0f, alpha};
    ScreenQuadMaterial(ambient, diffuse);
    if (alpha < 1.0f) BlendForScreenQuad();
    if (cls_zbuffer) {
        // Depth is written only while the test is on; an ordered draw may have left it off.
        glEnable(GL_DEPTH_TEST);
        glDepthRange(1.0, 1.0);
        glDepthFunc(GL_ALWAYS);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    DrawScreenQuad();
    if (cls_zbuffer) {
        glDepthRange(0.0, 1.0);
        glDepthFunc(GL_LEQUAL);
    } else {
        glEnable(GL_DEPTH_TEST);
    }
    EndScreenQuad();
    if (!cls_color) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace lumo
