// TShadowObject: the handle of an engine ShadowObject, registered in shadow_map. Its own fields and commands
// come with its command set; the binding here is what the registries and mirrors need.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class ShadowObject;

class TShadowObject : public TRegistered<TShadowObject, ShadowObject> {
  public:
    static TMap& Registry();
    // Binds the handle and mirrors it into shadow_list.
    void InitFields() override;
    // Appends this handle to shadow_list when the engine lists its object (the cursor follows the engine).
    void AddList_();
    // Rebuilds shadow_list from the engine list.
    static void CopyList_();
};

} // namespace lumo
