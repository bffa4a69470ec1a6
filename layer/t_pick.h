// TPick: the layer's face of the engine's picks (camera, entity and line picks, visibility) and of
// their last results, and the mirror of the engine's list of pickable entities.
#pragma once

#include "layer/t_entity.h"

namespace lumo {

class TCamera;
class TSurface;

class TPick {
  public:
    static constexpr float EPSILON = 0.0001f;

    inline static float *picked_x = nullptr, *picked_y = nullptr, *picked_z = nullptr;
    inline static float *picked_nx = nullptr, *picked_ny = nullptr, *picked_nz = nullptr;
    inline static float* picked_time = nullptr;
    inline static int* picked_triangle = nullptr;
    // What the last PickedEntity and PickedSurface found.
    inline static Ref<TEntity> picked_ent;
    inline static Ref<TSurface> picked_surface;
    static void InitGlobals();

    // Appends h to ent_list when the engine lists its entity as pickable (once).
    static void AddList_(const Ref<TEntity>& h);
    static void CopyList_();

    // x and y are window pixels from the top left; the engine counts y from the bottom.
    static Ref<TEntity> CameraPick(const Ref<TCamera>& cam, float x, float y);
    static Ref<TEntity> EntityPick(const Ref<TEntity>& ent, float Range);
    static Ref<TEntity> LinePick(float x, float y, float z, float dx, float dy, float dz, float radius = 0);
    // Leaves the last pick results as they were.
    static int EntityVisible(const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent);
    static float PickedX();
    static float PickedY();
    static float PickedZ();
    static float PickedNX();
    static float PickedNY();
    static float PickedNZ();
    static float PickedTime();
    static Ref<TEntity> PickedEntity();
    static Ref<TSurface> PickedSurface();
    static int PickedTriangle();
    static Ref<TEntity> Pick(float ax, float ay, float az, float bx, float by, float bz, float radius = 0);
};

} // namespace lumo
