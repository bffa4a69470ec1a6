// Field accessors of the flat interface: a (class, member) or (object, member) pair, numbered as in
// flat/ids.h, turned into the address of an engine field, the pointer or text it holds, or a list
// element at a caller's cursor. The handle layer fetches each address once and then reads and
// writes engine memory in place.
//
// A pair an accessor does not serve gives null (0 for counts), leaves a cursor alone and makes a
// push-back do nothing; so does a null object. Addresses of growable arrays stay valid only until
// the array is next resized.
#pragma once

#include <cstdint>
#include <vector>

namespace lumo {
class Action;
class AnimationKeys;
class Bone;
class Brush;
class Camera;
class Entity;
class Light;
class Matrix;
class Mesh;
class Pivot;
class Shader;
class ShadowObject;
class Sprite;
class Surface;
class Terrain;
class Texture;
} // namespace lumo

namespace lumo::flat {

// ---- Statics ----
unsigned char* StaticChar(int class_id, int member);
int* StaticInt(int class_id, int member);
float* StaticFloat(int class_id, int member);
Camera* StaticCamera(int class_id, int member);
Entity* StaticEntity(int class_id, int member);
Pivot* StaticPivot(int class_id, int member);
Surface* StaticSurface(int class_id, int member);

// ---- Static lists: the element at *cursor (the last one past the end), then *cursor + 1 ----
int StaticListSize(int class_id, int list);
Action* StaticIterAction(int class_id, int list, int* cursor);
Camera* StaticIterCamera(int class_id, int list, int* cursor);
Entity* StaticIterEntity(int class_id, int list, int* cursor);
ShadowObject* StaticIterShadowObject(int class_id, int list, int* cursor);
Terrain* StaticIterTerrain(int class_id, int list, int* cursor);
Texture* StaticIterTexture(int class_id, int list, int* cursor);
Light* StaticIterLight(int class_id, int list, int* cursor);

// ---- Fields ----
int* ActionFieldInt(Action* obj, int member);
int* AnimationKeysFieldInt(AnimationKeys* obj, int member);
float* AnimationKeysFieldFloat(AnimationKeys* obj, int member);
float* BoneFieldFloat(Bone* obj, int member);
AnimationKeys* BoneFieldAnimationKeys(Bone* obj, int member);
Matrix* BoneFieldMatrix(Bone* obj, int member);
int* BrushFieldInt(Brush* obj, int member);
int* BrushFieldIntArray(Brush* obj, int member);
float* BrushFieldFloat(Brush* obj, int member);
const char* BrushFieldString(Brush* obj, int member);
Texture* BrushFieldTexture(Brush* obj, int member, int slot);
unsigned char* CameraFieldChar(Camera* obj, int member);
int* CameraFieldInt(Camera* obj, int member);
float* CameraFieldFloat(Camera* obj, int member);
int* EntityFieldInt(Entity* obj, int member);
float* EntityFieldFloat(Entity* obj, int member);
const char* EntityFieldString(Entity* obj, int member);
Entity* EntityFieldEntity(Entity* obj, int member);
Brush* EntityFieldBrush(Entity* obj, int member);
Matrix* EntityFieldMatrix(Entity* obj, int member);
unsigned char* LightFieldChar(Light* obj, int member);
float* LightFieldFloat(Light* obj, int member);
float* MatrixFieldFloat(Matrix* obj, int member);
int* MeshFieldInt(Mesh* obj, int member);
float* MeshFieldFloat(Mesh* obj, int member);
Matrix* MeshFieldMatrix(Mesh* obj, int member);
// The bone list itself, only to be handed back to MeshCopyBonesList_.
std::vector<Bone*>* MeshFieldBones(Mesh* obj, int member);
unsigned char* ShadowObjectFieldChar(ShadowObject* obj, int member);
int* ShadowObjectFieldInt(ShadowObject* obj, int member);
Mesh* ShadowObjectFieldMesh(ShadowObject* obj, int member);
Surface* ShadowObjectFieldSurface(ShadowObject* obj, int member);
int* SpriteFieldInt(Sprite* obj, int member);
float* SpriteFieldFloat(Sprite* obj, int member);
uint16_t* SurfaceFieldUShort(Surface* obj, int member);
int* SurfaceFieldInt(Surface* obj, int member);
unsigned int* SurfaceFieldUInt(Surface* obj, int member);
float* SurfaceFieldFloat(Surface* obj, int member);
Brush* SurfaceFieldBrush(Surface* obj, int member);
Shader* SurfaceFieldShader(Surface* obj, int member);
float* TerrainFieldFloat(Terrain* obj, int member);
Camera* TerrainFieldCamera(Terrain* obj, int member);
Shader* TerrainFieldShader(Terrain* obj, int member);
int* TextureFieldInt(Texture* obj, int member);
unsigned int* TextureFieldUInt(Texture* obj, int member);
float* TextureFieldFloat(Texture* obj, int member);
const char* TextureFieldString(Texture* obj, int member);

// ---- Member lists ----
int EntityListSize(Entity* obj, int list);
Entity* EntityIterEntity(Entity* obj, int list, int* cursor);
// Moves child to the end of obj's child list (out of its former parent's), keeping its local
// transform; refused when obj is child or one of its descendants.
void EntityPushBackEntity(Entity* obj, int list, Entity* child);
int MeshListSize(Mesh* obj, int list);
Surface* MeshIterSurface(Mesh* obj, int list, int* cursor);
Bone* MeshIterBone(Mesh* obj, int list, int* cursor);
// Appends the pointer only (no count changes); the mesh holds a reference, so the surface is
// freed once, by whichever holder lets go last.
void MeshPushBackSurface(Mesh* obj, int list, Surface* surf);
void MeshPushBackBone(Mesh* obj, int list, Bone* bone);

} // namespace lumo::flat
