// TBlob: the handle of an engine blob, one field source of a fluid. Bound as an entity.
#pragma once

#include "layer/t_entity.h"

namespace lumo {

class TFluid;

class TBlob : public TEntity {
  public:
    static Ref<TBlob> CreateObject(Entity* inst);
    static Ref<TBlob> CreateBlob(const Ref<TFluid>& fluid, float radius,
                                 const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override { TEntity::InitFields(); }
    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    // CopyEntity is TEntity's, through CreateOwnType; the engine copy joins the same fluid.
    int Update() override { return 0; }
};

} // namespace lumo
