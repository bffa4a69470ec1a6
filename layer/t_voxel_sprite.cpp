// TVoxelSprite: creation of voxel sprites and their materials.
#include "layer/t_voxel_sprite.h"

#include "flat/casts.h"
#include "flat/flat.h"
#include "layer/t_bone.h"
#include "layer/t_material.h"
#include "layer/t_surface.h"

namespace lumo {

Ref<TVoxelSprite> TVoxelSprite::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TVoxelSprite>()); }

Ref<TVoxelSprite> TVoxelSprite::CreateVoxelSprite(int slices, const Ref<TEntity>& parent_ent) {
    // The engine call returns its own voxel sprite type, while handles are bound by Entity, so the
    // result is converted before CreateObject.
    return CreateObject(flat::EntityOf(flat::CreateVoxelSprite(slices, GetInstance(parent_ent))));
}

VoxelSprite* TVoxelSprite::LiveVoxelSprite() const { return flat::VoxelSpriteOf(LiveInstance()); }

void TVoxelSprite::VoxelSpriteMaterial(const Ref<TMaterial>& mat) {
    // The sprite is looked up on each call, not kept, so the command follows the handle's present
    // state.
    flat::VoxelSpriteMaterial(LiveVoxelSprite(), TMaterial::GetMaterial(mat));
}

} // namespace lumo
