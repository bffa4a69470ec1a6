// TMaterial: the handle of an engine Material (a 3D texture cut from an image's frames). It is a
// texture handle, registered in texture_map beside them, but materials are not in tex_list.
#pragma once

#include <string>

#include "layer/t_texture.h"

namespace lumo {

class Material;

class TMaterial : public TTexture {
  public:
    // A new material handle under inst, bound as a texture handle is; null for 0.
    static Ref<TMaterial> CreateObject(Material* inst);
    // The engine material of a live handle, 0 otherwise.
    static Material* GetMaterial(const Ref<TMaterial>& obj);

    static Ref<TMaterial> LoadMaterial(const std::string& filename, int flags, int frame_width,
                                       int frame_height, int first_frame, int frame_count);
};

} // namespace lumo
