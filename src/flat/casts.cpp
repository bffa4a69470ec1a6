// Entity and kind pointer casts, and texture and material casts, of the flat interface.
#include "flat/casts.h"

#include "core/bone.h"
#include "core/camera.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/sprite.h"
#include "effects/blob.h"
#include "effects/fluid.h"
#include "effects/geosphere.h"
#include "effects/material.h"
#include "effects/octree.h"
#include "effects/particle_batch.h"
#include "effects/particle_emitter.h"
#include "effects/terrain.h"
#include "effects/voxel_sprite.h"

namespace lumo::flat {

// Converts engine pointers between a kind and the common Entity base, and between Material and
// Texture. Going to the base is an implicit upcast, which compiles only with the full class
// definition in view, hence the includes of each kind's header; a null pointer stays null. Going
// back is a dynamic_cast, checked against the object's real class at run time. The functions keep
// no state and take no ownership, so a cast pointer lives just as long as the object it came from.
Entity* EntityOf(Bone* obj) { return obj; }
Entity* EntityOf(Camera* obj) { return obj; }
Entity* EntityOf(Light* obj) { return obj; }
Entity* EntityOf(Mesh* obj) { return obj; }
Entity* EntityOf(Pivot* obj) { return obj; }
Entity* EntityOf(Sprite* obj) { return obj; }
Entity* EntityOf(Terrain* obj) { return obj; }

// The test covers inheritance: an object whose class derives from the one asked for passes too, so
// success doesn't prove the exact class.
Bone* BoneOf(Entity* ent) { return dynamic_cast<Bone*>(ent); }
Camera* CameraOf(Entity* ent) { return dynamic_cast<Camera*>(ent); }
Light* LightOf(Entity* ent) { return dynamic_cast<Light*>(ent); }
Mesh* MeshOf(Entity* ent) { return dynamic_cast<Mesh*>(ent); }
Pivot* PivotOf(Entity* ent) { return dynamic_cast<Pivot*>(ent); }
Sprite* SpriteOf(Entity* ent) { return dynamic_cast<Sprite*>(ent); }
Terrain* TerrainOf(Entity* ent) { return dynamic_cast<Terrain*>(ent); }

// A material is itself a texture here, so this direction can't fail, while the way back must be
// checked because a plain texture is no material.
Texture* TextureOf(Material* mat) { return mat; }
Material* MaterialOf(Texture* tex) { return dynamic_cast<Material*>(tex); }

// ---- Effect kinds ----

Entity* EntityOf(Blob* obj) { return obj; }
Entity* EntityOf(Fluid* obj) { return obj; }
Entity* EntityOf(Geosphere* obj) { return obj; }
Entity* EntityOf(OcTree* obj) { return obj; }
Entity* EntityOf(ParticleBatch* obj) { return obj; }
Entity* EntityOf(ParticleEmitter* obj) { return obj; }
Entity* EntityOf(VoxelSprite* obj) { return obj; }

Blob* BlobOf(Entity* ent) { return dynamic_cast<Blob*>(ent); }
Fluid* FluidOf(Entity* ent) { return dynamic_cast<Fluid*>(ent); }
Geosphere* GeosphereOf(Entity* ent) { return dynamic_cast<Geosphere*>(ent); }
OcTree* OcTreeOf(Entity* ent) { return dynamic_cast<OcTree*>(ent); }
ParticleBatch* ParticleBatchOf(Entity* ent) { return dynamic_cast<ParticleBatch*>(ent); }
ParticleEmitter* ParticleEmitterOf(Entity* ent) { return dynamic_cast<ParticleEmitter*>(ent); }
VoxelSprite* VoxelSpriteOf(Entity* ent) { return dynamic_cast<VoxelSprite*>(ent); }

} // namespace lumo::flat
