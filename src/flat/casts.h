// Casts between the entity pointer and the pointer of its kind, and between a texture and a
// material, for the handle layer, which holds one address per entity (per texture) and sees the
// engine classes only as declarations. The kind casts give null when the object is not of that
// kind (or is null).
#pragma once

namespace lumo {
class Bone;
class Camera;
class Entity;
class Light;
class Material;
class Mesh;
class Pivot;
class Sprite;
class Terrain;
class Texture;

// The effect kinds of the terrain, particle, fluid and voxel handles.
class Blob;
class Fluid;
class Geosphere;
class OcTree;
class ParticleBatch;
class ParticleEmitter;
class VoxelSprite;
} // namespace lumo

namespace lumo::flat {

Entity* EntityOf(Bone* obj);
Entity* EntityOf(Camera* obj);
Entity* EntityOf(Light* obj);
Entity* EntityOf(Mesh* obj);
Entity* EntityOf(Pivot* obj);
Entity* EntityOf(Sprite* obj);
Entity* EntityOf(Terrain* obj);

Bone* BoneOf(Entity* ent);
Camera* CameraOf(Entity* ent);
Light* LightOf(Entity* ent);
Mesh* MeshOf(Entity* ent);
Pivot* PivotOf(Entity* ent);
Sprite* SpriteOf(Entity* ent);
Terrain* TerrainOf(Entity* ent);

Texture* TextureOf(Material* mat);
Material* MaterialOf(Texture* tex);

// Effect kinds. A copy the engine makes as a plain mesh (of a fluid or a voxel sprite) is none of them.
Entity* EntityOf(Blob* obj);
Entity* EntityOf(Fluid* obj);
Entity* EntityOf(Geosphere* obj);
Entity* EntityOf(OcTree* obj);
Entity* EntityOf(ParticleBatch* obj);
Entity* EntityOf(ParticleEmitter* obj);
Entity* EntityOf(VoxelSprite* obj);

Blob* BlobOf(Entity* ent);
Fluid* FluidOf(Entity* ent);
Geosphere* GeosphereOf(Entity* ent);
OcTree* OcTreeOf(Entity* ent);
ParticleBatch* ParticleBatchOf(Entity* ent);
ParticleEmitter* ParticleEmitterOf(Entity* ent);
VoxelSprite* VoxelSpriteOf(Entity* ent);

} // namespace lumo::flat
