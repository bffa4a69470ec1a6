// TPivot: the handle of an engine pivot (also the root's handle).
#pragma once

#include "layer/orvex.h"
#include "layer/t_entity.h"

namespace lumo {

class TPivot : public TEntity {
  public:
    static Ref<TPivot> CreateObject(Entity* inst);
    static Ref<TPivot> CreatePivot(const Ref<TEntity>& parent_ent = nullptr);

    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    int Update() override { return 0; }

  private:
    [[no_unique_address]] HandleLog<"TPivot"> handle_log_;
};

} // namespace lumo
