// ShadowObject: the stencil shadow of one mesh. A copy of the caster's triangles with neighbour
// links, the silhouette volume built away from each shadow-casting light, and the depth-fail
// stencil pass that darkens what lies inside the volumes.
#pragma once

#include <vector>

#include "effects/shadow_triangle.h"

namespace lumo {

class Camera;
class Entity;
class Mesh;
class Surface;

class ShadowObject {
  public:
    Mesh* Parent = nullptr; // the caster, not owned; null once the caster has been freed
    int cnt_tris = -1;      // index of the last triangle (count - 1)
    // Surface order, then triangle order. Neighbour pointers point into this array, which only
    // Init resizes.
    std::vector<ShadowTriangle> triangles;
    Mesh* ShadowMesh = nullptr;      // owned; holds the volume, out of the scene graph
    Surface* ShadowVolume = nullptr; // the first surface of ShadowMesh
    // One-byte flags the handle layer reads and writes in place.
    unsigned char Render = 0; // the volume was built for the current light
    unsigned char Static = 0; // the volume is built once
    unsigned char VCreated = 0;

    inline static std::vector<ShadowObject*> shadow_list;
    inline static float VolumeLength = 1000.0f; // recomputed for every caster before its volume
    inline static unsigned char top_caps = 1;
    inline static int parallel = 0; // > 0: no back cap, light position scaled by parallel + 1
    inline static float light_x = 0.0f, light_y = 0.0f, light_z = 0.0f;
    inline static int midStencilVal = 0; // the stencil count that means no shadow
    inline static float ShadowRed = 0.0f, ShadowGreen = 0.0f, ShadowBlue = 0.0f;
    inline static float ShadowAlpha = 0.5f;

    // Null for a null caster.
    static ShadowObject* CreateShadow(Mesh* parent, bool static_flag);
    // Frees the volume mesh and the object itself.
    void FreeShadow();
    // Takes the first shadow of mesh out of shadow_list; it is kept, no longer updated or drawn.
    static void RemoveShadowfromMesh(Mesh* mesh);
    static void SetShadowColor(int r, int g, int b, int a);

    // The shadow pass for one camera, after it has rendered.
    static void Update(Camera* cam);

    // The steps of creation and of the pass.
    void Init();
    void InitShadow();
    static void ShadowInit();
    void UpdateAnim();
    void UpdateCaster();
    static void RenderVolume();
    static void ShadowRenderWorldZFail();

    // A freed entity that casts a shadow leaves it: the shadow stays for its own FreeShadow, with
    // no caster, and is skipped by the pass.
    static void EntityFreed(Entity* ent);

    // Vertices one volume surface can hold: the triangle indices are 16 bits.
    static constexpr int max_volume_verts = 65536;

  private:
    ShadowObject() = default;
    ~ShadowObject();

    // The volume surface that can take count more vertices, starting the next one when the
    // current one is full.
    Surface* VolumeSurfaceFor(int count);
    std::size_t volume_surf = 0; // index in ShadowMesh's surfaces being filled

    // Every volume built for the current light, in the state the caller set up.
    static void DrawVolumes();
    // World corners and the lit test of every triangle.
    void PlaceCorners();
    // Volume vertices of every triangle, 0 for a culled one: kept so that no volume allocates.
    std::vector<int> tri_verts;

    // Every shadow object not yet freed, in shadow_list or taken out of it.
    inline static std::vector<ShadowObject*> live;
};

} // namespace lumo
