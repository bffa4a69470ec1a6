// TOcTree: the handle of an engine octree, a terrain-family handle that places meshes in its cells.
#pragma once

#include "layer/t_terrain.h"

namespace lumo {

class OcTree;
class TMesh;

class TOcTree : public TTerrain {
  public:
    static Ref<TOcTree> CreateObject(Entity* inst);
    static Ref<TOcTree> CreateOcTree(float w, float h, float d, const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override { TTerrain::InitFields(); }
    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }

    // The engine moves mesh into the octree (a block out of the scene graph); its handle and mirrors
    // stay as they are.
    void OctreeBlock(const Ref<TMesh>& mesh, int level, float X, float Y, float Z, float Near, float Far);
    void OctreeMesh(const Ref<TMesh>& mesh, int level, float X, float Y, float Z, float Near, float Far);

  private:
    OcTree* LiveOcTree() const;
};

} // namespace lumo
