// TParticleBatch: the handle of an engine particle batch, bound as a mesh on request. The layer
// never makes a batch; the engine makes and finds them.
#pragma once

#include "layer/t_mesh.h"

namespace lumo {

class TParticleBatch : public TMesh {
  public:
    static Ref<TParticleBatch> CreateObject(Entity* inst);

    void InitFields() override { TMesh::InitFields(); }
    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
};

} // namespace lumo
