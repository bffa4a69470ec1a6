// TFluid: the handle of an engine fluid, an isosurface mesh whose field comes from blobs, a float
// grid or an application function. Bound as a mesh.
#pragma once

#include "layer/t_mesh.h"

namespace lumo {

class Fluid;

// A fluid's field: the field value at a point (the engine's own callback type).
using FieldFunction = float (*)(float x, float y, float z);

class TFluid : public TMesh {
  public:
    static Ref<TFluid> CreateObject(Entity* inst);
    static Ref<TFluid> CreateFluid();

    void InitFields() override { TMesh::InitFields(); }
    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }

    // The engine keeps Array, the first of w * h * d floats, and samples it from then on: the grid
    // must stay in place while the fluid uses it.
    void FluidArray(float* Array, int w, int h, int d);
    void FluidFunction(FieldFunction FieldFunction);
    void FluidThreshold(float threshold);

  private:
    // The engine fluid while the handle is live; null for a copy, which the engine makes as a
    // plain mesh, so that the commands do nothing on it.
    Fluid* LiveFluid() const;
};

} // namespace lumo
