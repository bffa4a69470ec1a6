// TVoxelSprite: the handle of an engine voxel sprite, a stack of slices drawn from 3D textures.
// Bound as a mesh.
#pragma once

#include "layer/t_mesh.h"

namespace lumo {

class TMaterial;
class VoxelSprite;

class TVoxelSprite : public TMesh {
  public:
    static Ref<TVoxelSprite> CreateObject(Entity* inst);
    static Ref<TVoxelSprite> CreateVoxelSprite(int slices, const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override { TMesh::InitFields(); }
    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }

    // Adds mat to the sprite's material slots; a null mat is handed on as the null address.
    void VoxelSpriteMaterial(const Ref<TMaterial>& mat);

  private:
    // The engine voxel sprite while the handle is live; null for a copy, which the engine makes as
    // a plain mesh, so that the commands do nothing on it.
    VoxelSprite* LiveVoxelSprite() const;
};

} // namespace lumo
