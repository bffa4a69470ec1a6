// TerrainKind: what core and physics know of terrains, octrees and geospheres, which live in the
// effects layer and derive from it. The render traversal sets eyepoint and calls UpdateTerrain;
// collisions and picks call TreeCheck for the query at hand and then test against c_col_tree.
#pragma once

#include "core/entity.h"

namespace lumo {

class Camera;
class MeshCollider;
struct CollisionInfo;

class TerrainKind : public Entity {
  public:
    Camera* eyepoint = nullptr;         // camera of the current render pass
    MeshCollider* c_col_tree = nullptr; // the tree of the last TreeCheck; held by the kind

    // Level-of-detail split for eyepoint, and drawing. Not part of the render list.
    virtual void UpdateTerrain() = 0;
    // Rebuilds c_col_tree around the sweep or pick line of info.
    virtual void TreeCheck(CollisionInfo* info) = 0;
};

} // namespace lumo
