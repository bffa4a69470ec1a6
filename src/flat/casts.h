// Casts between the entity pointer and the pointer of its kind, for the handle layer, which holds
// one address per entity and sees the engine classes only as declarations. The kind casts give
// null when the entity is not of that kind (or is null).
#pragma once

namespace lumo {
class Bone;
class Camera;
class Entity;
class Light;
class Mesh;
class Pivot;
class Sprite;
class Terrain;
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

} // namespace lumo::flat
