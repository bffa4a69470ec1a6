// TCamera: the handle of an engine camera, mirrored into cam_list as well as the entity mirrors.
#pragma once

#include "layer/t_entity.h"

namespace lumo {

class TCamera : public TEntity {
  public:
    int *vx = nullptr, *vy = nullptr, *vwidth = nullptr, *vheight = nullptr;
    float *cls_r = nullptr, *cls_g = nullptr, *cls_b = nullptr;
    unsigned char *cls_color = nullptr, *cls_zbuffer = nullptr;
    float *range_near = nullptr, *range_far = nullptr, *zoom = nullptr;
    int *proj_mode = nullptr, *fog_mode = nullptr;
    float *fog_r = nullptr, *fog_g = nullptr, *fog_b = nullptr, *fog_range_near = nullptr,
          *fog_range_far = nullptr;
    int* project_enabled = nullptr;
    float *mod_mat = nullptr, *proj_mat = nullptr;
    int* Viewport = nullptr;
    float* frustum = nullptr;

    // The last CameraProject result (bound by InitGlobals).
    inline static float *projected_x = nullptr, *projected_y = nullptr, *projected_z = nullptr;
    static void InitGlobals();

    static Ref<TCamera> CreateObject(Entity* inst);
    static Ref<TCamera> CreateCamera(const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override;
    void UnbindFields() override;
    void AddList_(TListBase& list) override;
    static void CopyList_(TListBase& list);

    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    int Update() override { return 0; }

    // Re-applies this camera's fog after 2D drawing: on, with this camera's range and colour, while
    // the engine's fog switch is exactly 1, else off. A retired camera changes nothing.
    void UpdateFog();
};

} // namespace lumo
