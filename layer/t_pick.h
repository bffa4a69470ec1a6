// TPick: the mirror of the engine's list of pickable entities.
#pragma once

#include "layer/t_entity.h"

namespace lumo {

class TPick {
  public:
    // Appends h to ent_list when the engine lists its entity as pickable (once).
    static void AddList_(const Ref<TEntity>& h);
    static void CopyList_();
};

} // namespace lumo
