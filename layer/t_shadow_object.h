// TShadowObject: the handle of an engine shadow object, registered in shadow_map and mirrored in
// shadow_list. It holds handles of the caster, of the engine-made shadow mesh and of its volume
// surface, and its type binds the engine's shadow settings for the application.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class ShadowObject;
class TCamera;
class TMesh;
class TSurface;

class TShadowObject : public TRegistered<TShadowObject, ShadowObject> {
  public:
    // Looked up once, at binding; null when the caster has no handle.
    Ref<TMesh> Parent;
    int* cnt_tris = nullptr;
    Ref<TMesh> ShadowMesh;
    Ref<TSurface> ShadowVolume;
    unsigned char *Render = nullptr, *Static = nullptr, *VCreated = nullptr;

    static TMap& Registry();

    // The engine's shadow settings, bound by InitGlobals; the layer itself does not read them.
    inline static float* VolumeLength = nullptr;
    inline static unsigned char* top_caps = nullptr;
    inline static int* parallel = nullptr;
    inline static float *light_x = nullptr, *light_y = nullptr, *light_z = nullptr;
    inline static int* midStencilVal = nullptr;
    inline static float *ShadowRed = nullptr, *ShadowGreen = nullptr, *ShadowBlue = nullptr,
                        *ShadowAlpha = nullptr;
    static void InitGlobals();
    // Binds the fields, finds or makes the part handles and mirrors the handle into shadow_list.
    void InitFields() override;
    void UnbindFields() override;
    // Appends this handle to shadow_list when the engine lists its object (the cursor follows the engine).
    void AddList_();
    // Rebuilds shadow_list from the engine list (any other list is only emptied).
    static void CopyList_(TListBase& list);
    static void CopyList_();

    static Ref<TShadowObject> CreateShadow(const Ref<TMesh>& parent, int Static);
    // The engine frees the shadow mesh and its surface with the object; their handles retire as it does.
    void FreeShadow();
    static void ShadowInit();
    // The engine takes the shadow of M out of its list without freeing it; the handle stays listed
    // until FreeShadow or a rebuild of shadow_list.
    void RemoveShadowfromMesh(const Ref<TMesh>& M);
    static void Update(const Ref<TCamera>& Cam);
    static void RenderVolume();
    void UpdateAnim();
    void Init();
    void InitShadow();
    void UpdateCaster();
    static void ShadowRenderWorldZFail();
    // A static shadow's volume counts as not built; nothing once the engine object is gone.
    void ResetShadow();
};

} // namespace lumo
