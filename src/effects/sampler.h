// Sampler: one texture unit of a shader material, the sampler uniform that reads it and the 2D
// texture or 3D material bound there.
#pragma once

#include <string>

namespace lumo {

class Texture;

struct Sampler {
    std::string name;           // the sampler uniform
    Texture* texture = nullptr; // a Material when is_material is 1; the shader holds a reference
    int slot = 0;               // texture unit and sampler index
    int is_material = 0;        // 0 a 2D texture, 1 a 3D material
};

} // namespace lumo
