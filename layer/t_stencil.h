// TStencil: the handle of an engine stencil mask. It holds only the address: no registry, no mirror,
// and the layer never frees the engine stencil.
#pragma once

#include "layer/ref.h"
#include "layer/t_holder.h"

namespace lumo {

class Stencil;
class TMesh;

class TStencil : public THolder<TStencil, Stencil> {
  public:
    static Ref<TStencil> CreateStencil();

    void StencilAlpha(float a);
    void StencilClsColor(float r, float g, float b);
    void StencilClsMode(int cls_color, int cls_zbuffer);
    // The engine moves mesh out of the scene graph into the mask; its handle keeps its registry
    // entry and mirrors.
    void StencilMesh(const Ref<TMesh>& mesh, int Mode);
    void StencilMode(int m, int o);
    // A null stencil turns the stencil test off.
    static void UseStencil(const Ref<TStencil>& sten);
};

} // namespace lumo
