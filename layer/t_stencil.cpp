// TStencil: creation of stencil masks and their settings.
#include "layer/t_stencil.h"

#include "flat/casts.h"
#include "flat/flat.h"
#include "layer/t_mesh.h"

namespace lumo {

// Wraps the flat stencil functions: creation passes the new engine stencil to CreateObject, and
// the setters forward this handle's instance as it stands.
Ref<TStencil> TStencil::CreateStencil() { return CreateObject(flat::CreateStencil()); }

void TStencil::StencilAlpha(float a) { flat::StencilAlpha(instance, a); }

void TStencil::StencilClsColor(float r, float g, float b) { flat::StencilClsColor(instance, r, g, b); }

void TStencil::StencilClsMode(int cls_color, int cls_zbuffer) {
    flat::StencilClsMode(instance, cls_color, cls_zbuffer);
}

// The mesh handle is unwrapped in two steps, to its entity address and then through MeshOf.
void TStencil::StencilMesh(const Ref<TMesh>& mesh, int Mode) {
    flat::StencilMesh(instance, flat::MeshOf(TEntity::GetInstance(mesh)), Mode);
}

void TStencil::StencilMode(int m, int o) { flat::StencilMode(instance, m, o); }

void TStencil::UseStencil(const Ref<TStencil>& sten) { flat::UseStencil(GetInstance(sten)); }

} // namespace lumo
