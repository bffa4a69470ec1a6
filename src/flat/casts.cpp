// Entity and kind pointer casts, and texture and material casts, of the flat interface.
#include "flat/casts.h"

#include "core/bone.h"
#include "core/camera.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/sprite.h"
#include "effects/material.h"
#include "effects/terrain.h"

namespace lumo::flat {

Entity* EntityOf(Bone* obj) { return obj; }
Entity* EntityOf(Camera* obj) { return obj; }
Entity* EntityOf(Light* obj) { return obj; }
Entity* EntityOf(Mesh* obj) { return obj; }
Entity* EntityOf(Pivot* obj) { return obj; }
Entity* EntityOf(Sprite* obj) { return obj; }
Entity* EntityOf(Terrain* obj) { return obj; }

Bone* BoneOf(Entity* ent) { return dynamic_cast<Bone*>(ent); }
Camera* CameraOf(Entity* ent) { return dynamic_cast<Camera*>(ent); }
Light* LightOf(Entity* ent) { return dynamic_cast<Light*>(ent); }
Mesh* MeshOf(Entity* ent) { return dynamic_cast<Mesh*>(ent); }
Pivot* PivotOf(Entity* ent) { return dynamic_cast<Pivot*>(ent); }
Sprite* SpriteOf(Entity* ent) { return dynamic_cast<Sprite*>(ent); }
Terrain* TerrainOf(Entity* ent) { return dynamic_cast<Terrain*>(ent); }

Texture* TextureOf(Material* mat) { return mat; }
Material* MaterialOf(Texture* tex) { return dynamic_cast<Material*>(tex); }

} // namespace lumo::flat
