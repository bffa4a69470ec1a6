// TPick: the mirror of the engine's list of pickable entities.
#pragma once

#include "layer/t_entity.h"

namespace lumo {

class TPick {
  public:
    inline static float *picked_x = nullptr, *picked_y = nullptr, *picked_z = nullptr;
    inline static float *picked_nx = nullptr, *picked_ny = nullptr, *picked_nz = nullptr;
    inline static float* picked_time = nullptr;
    inline static int* picked_triangle = nullptr;
    static void InitGlobals();

    // Appends h to ent_list when the engine lists its entity as pickable (once).
    static void AddList_(const Ref<TEntity>& h);
    static void CopyList_();
};

} // namespace lumo
