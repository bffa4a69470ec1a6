// TCamera: the handle of an engine camera, mirrored into cam_list as well as the entity mirrors.
#pragma once

#include "layer/orvex.h"
#include "layer/t_entity.h"

namespace lumo {

class Camera;
class TMesh;
class TSprite;
class TSurface;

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
    // The engine's per-camera GL set-up: viewport, clear, fog, projection and frustum.
    int Update() override;

    void CameraViewport(int x, int y, int width, int height);
    void CameraClsColor(float r, float g, float b);
    // The first flag clears colour, the second depth.
    void CameraClsMode(int cls_depth, int cls_zbuffer);
    void CameraRange(float nnear, float nfar);
    void CameraZoom(float zoom);
    void CameraProjMode(int Mode = 1);
    // x and y are window pixels from the top left (the engine counts y from the bottom).
    Ref<TEntity> CameraPick(float x, float y);
    void CameraFogMode(int Mode);
    void CameraFogColor(float r, float g, float b);
    void CameraFogRange(float nnear, float nfar);
    // Read the result with ProjectedX/Y/Z.
    void CameraProject(float x, float y, float z);
    static float ProjectedX();
    static float ProjectedY();
    static float ProjectedZ();
    int EntityInView(const Ref<TEntity>& ent);

    // Render entry points, for applications that drive a camera themselves.
    void Render();
    void UpdateSprite(const Ref<TSprite>& sprite);
    void AddTransformedSpriteToSurface(const Ref<TSprite>& sprite, const Ref<TSurface>& surf);
    void RenderListAdd(const Ref<TMesh>& mesh);
    void ExtractFrustum();
    // 0 when ent lies outside the frustum.
    float EntityInFrustum(const Ref<TEntity>& ent);
    void accPerspective(float fovy, float aspect, float zNear, float zFar, float pixdx, float pixdy,
                        float eyedx, float eyedy, float focus);
    void accFrustum(float left_, float right_, float bottom, float top, float zNear, float zFar, float pixdx,
                    float pixdy, float eyedx, float eyedy, float focus);
    void UpdateProjMatrix();
    static void UpdateEntityRender(const Ref<TEntity>& ent, const Ref<TCamera>& cam);

    // Re-applies this camera's fog after 2D drawing: on, with this camera's range and colour, while
    // the engine's fog switch is exactly 1, else off. A retired camera changes nothing.
    void UpdateFog();

  private:
    // The engine camera while the handle is live, else null.
    Camera* Cam() const;

  private:
    [[no_unique_address]] HandleLog<"TCamera"> handle_log_;
};

} // namespace lumo
