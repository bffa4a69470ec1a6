// VoxelSprite: a volume held in up to eight 3D-texture materials, drawn as a stack of textured
// slices through the cube -1..1 of the entity, coarser with distance.
#pragma once

#include "core/mesh.h"

namespace lumo {

class Material;

// The three surfaces are the stacks across x, y and z. Each slice is a quad of four consecutive
// vertices with its 3D texture coordinate in UV set 1; tris holds four indices per quad and no_tris
// counts quads. After level 0 (every quad) tris holds the index lists of the coarser levels, each
// starting at lod_start[stack][level].
class VoxelSprite : public Mesh {
  public:
    static constexpr int max_materials = 8;
    static constexpr int max_levels = 16;
    // Four vertices for each of the 2n+1 slices must stay addressable by 16-bit indices.
    static constexpr int max_slice_count = 8191;

    Material* materials[max_materials] = {}; // texture units 0 to 7; each slot holds a reference
    int no_materials = 0;
    int lod_start[3][max_levels] = {};

    ~VoxelSprite() override;

    // n slices on each side of the centre. An n below 1 or above max_slice_count gives a sprite
    // that draws nothing. Needs a current GL context when buffer objects are on.
    static VoxelSprite* CreateVoxelSprite(int n, Entity* parent = nullptr);
    // A null material or a ninth one is refused.
    void VoxelSpriteMaterial(Material* mat);
    void Render() override;

    // What one draw takes from the stacks, given the modelview of the sprite (GL order) and the far
    // range of the camera: the level grows with distance and is kept to the levels built.
    struct Slices {
        int stack = 0; // 0 across x, 1 across y, 2 across z
        int level = 0;
        int start = 0; // position in the stack's tris
        int count = 0; // indices drawn
    };
    Slices SliceRange(const float modelview[16], float range_far) const;

  private:
    int DeepestLevel() const;
};

} // namespace lumo
