// TShadowObject: the handle of an engine ShadowObject, registered in shadow_map. Its own fields and commands
// come with its command set; the binding here is what the registries and mirrors need.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class ShadowObject;

class TShadowObject : public TRegistered<TShadowObject, ShadowObject> {
  public:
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
    // Binds the handle and mirrors it into shadow_list.
    void InitFields() override;
    // Appends this handle to shadow_list when the engine lists its object (the cursor follows the engine).
    void AddList_();
    // Rebuilds shadow_list from the engine list.
    static void CopyList_();
};

} // namespace lumo
