// Material: a 3D texture cut from the frames of one image, used as a sampler of a shader material
// and as a layer of a voxel sprite.
#pragma once

#include <string>

#include "core/texture.h"

namespace lumo {

// texture is a GL 3D texture name; width and height give the frame size, no_frames the depth.
// A material is not entered in the texture list; it deletes its GL texture with itself.
class Material : public Texture {
  protected:
    ~Material() override;

  public:
    Material() = default;

    // Frames are cut row by row, left to right, from the top of the image; first_frame is not
    // used. Only frames that lie wholly inside the image are cut (no_frames says how many). Null
    // when the image does not decode or no frame can be cut (a size or count below 1, or a frame
    // larger than the image). Needs a current GL context.
    static Material* LoadMaterial(const std::string& file, int flags, int frame_width, int frame_height,
                                  int first_frame, int frame_count);
};

} // namespace lumo
