// TTexture: the handle of an engine Texture, registered in texture_map. Its own fields and commands come with
// its command set; the binding here is what the registries and mirrors need.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class Texture;

class TTexture : public TRegistered<TTexture, Texture> {
  public:
    static TMap& Registry();
    // Binds the handle and mirrors it into tex_list.
    void InitFields() override;
    // Appends this handle to tex_list when the engine lists its object (the cursor follows the engine).
    void AddList_();
    // Rebuilds tex_list from the engine list.
    static void CopyList_();
};

} // namespace lumo
