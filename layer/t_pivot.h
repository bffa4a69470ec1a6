// TPivot: the handle of an engine pivot (also the root's handle).
#pragma once

#include "layer/t_entity.h"

namespace lumo {

class TPivot : public TEntity {
  public:
    static Ref<TPivot> CreateObject(Entity* inst);
    static Ref<TPivot> CreatePivot(const Ref<TEntity>& parent_ent = nullptr);

    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    int Update() override { return 0; }
};

} // namespace lumo
