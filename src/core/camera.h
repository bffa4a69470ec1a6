// Camera: an entity with a viewport that renders the scene from its world matrix: projection,
// per-frame GL set-up, frustum culling, point projection and the render traversal.
#pragma once

#include <list>
#include <vector>

#include "core/entity.h"

namespace lumo {

class Mesh;
class Shader;
class Sprite;
class Surface;

class Camera : public Entity {
  public:
    inline static std::vector<Camera*> cam_list; // every created or copied camera, in creation order
    inline static std::list<Mesh*> render_list;  // meshes of the camera being rendered, in draw order

    int vx = 0, vy = 0;          // viewport origin, from the bottom left
    int vwidth = 0, vheight = 0; // viewport size
    float cls_r = 0.0f, cls_g = 0.0f, cls_b = 0.0f;
    unsigned char cls_color = 1, cls_zbuffer = 1; // one-byte flags the handle layer writes in place
    float range_near = 1.0f, range_far = 1000.0f;
    float zoom = 1.0f; // 1 = 90 degrees horizontally
    int proj_mode = 1; // 0 none, 1 perspective, 2 orthographic
    int fog_mode = 0;  // above 0: linear fog
    float fog_r = 0.0f, fog_g = 0.0f, fog_b = 0.0f;
    float fog_range_near = 1.0f, fog_range_far = 1000.0f;
    int project_enabled = 0; // 1 = capture the GL viewport at the next set-up
    float mod_mat[16];       // modelview of the last set-up (GL order)
    float proj_mat[16];      // projection, kept current with the camera's settings
    int viewport[4] = {0, 0, 0, 0};
    inline static float projected_x = 0.0f, projected_y = 0.0f, projected_z = 0.0f;
    float frustum[6][4]; // right, left, bottom, top, far, near; normalised

    Camera();

    static Camera* CreateCamera(Entity* parent);
    Camera* CopyEntity(Entity* parent) override;
    void FreeEntity() override;

    void CameraViewport(int x, int y, int w, int h);
    void CameraClsColor(float r, float g, float b);
    void CameraClsMode(int color, int zbuffer);
    void CameraRange(float near, float far);
    void CameraZoom(float zoom_factor);
    void CameraProjMode(int mode);
    void CameraFogMode(int mode);
    void CameraFogColor(float r, float g, float b);
    void CameraFogRange(float near, float far);

    // Projects a world point; the result is read with ProjectedX/Y/Z (pixels from the top left of
    // the viewport, depth 0..1).
    void CameraProject(float x, float y, float z);
    static float ProjectedX() { return projected_x; }
    static float ProjectedY() { return projected_y; }
    static float ProjectedZ() { return projected_z; }

    void ExtractFrustum();
    // 0 outside; otherwise the distance past the near plane plus the radius.
    float EntityInFrustum(Entity* ent);
    float EntityInView(Entity* ent);

    void UpdateProjMatrix();
    void accPerspective(float fovy, float aspect, float near, float far, float pixdx, float pixdy,
                        float eyedx, float eyedy, float focus);
    void accFrustum(float left, float right, float bottom, float top, float near, float far, float pixdx,
                    float pixdy, float eyedx, float eyedy, float focus);

    // Per-frame GL set-up: viewport, clear, fog, projection, modelview, frustum.
    void Update() override;
    // The render traversal: set-up, lights, scene walk into render_list, then drawing.
    void Render() override;
    // Records the entity's pose for the frame and lists it for drawing when it is a visible mesh
    // in view (a terrain updates its detail for cam instead).
    static void UpdateEntityRender(Entity* ent, Camera* cam);
    // The same for an entity the render walk reached, whose ancestors are all visible.
    static void UpdateWalkedEntityRender(Entity* ent, Camera* cam);
    // Asks for the memory UpdateEntityRender reads for the entities next in the walk, in steps at
    // growing distances, each reading only what the one before fetched: the entity, a plain
    // mesh's own part, its surface list, its surfaces, their brushes.
    static void PrefetchEntityRender(Entity* const* next, std::size_t count);
    static void RenderListAdd(Mesh* mesh);
    // Sprite placement for this camera, and adding a placed sprite's quad to a batch surface.
    void UpdateSprite(Sprite* sprite);
    void AddTransformedSpriteToSurface(Sprite* sprite, Surface* surf);

  private:
    bool viewport_captured = false;
    // EntityInFrustum with the mesh part of ent already known (null for other kinds).
    float SphereInFrustum(const Entity* ent, const Mesh* mesh) const;
    // UpdateEntityRender with hidden known: whether the entity or an ancestor hides.
    static void ListForRender(Entity* ent, Camera* cam, bool hidden);
    // mod_mat from the current world matrix and the planes from it, so that culling and projection
    // give defined answers before the first render.
    void ResetView();
    // Nodes of earlier frames' render lists, reused so that a steady scene allocates nothing.
    inline static std::list<Mesh*> spare_nodes;
    static void ClearRenderList();
};

} // namespace lumo
