// The command set applications call: one function per command, each handing its work to the method
// of the same name on its first handle, to a handle type's function, or straight to the flat
// interface. Commands add no checks of their own: a null target (the handle whose method runs)
// raises NullObjectError before anything happens; every other null handle is passed on as "none".
//
// Handles go in as Ref<T> (nullptr for none) and come out as the type the command makes;
// RefCast<TMesh>(CopyEntity(m)) narrows an entity result. Texts go in as std::string and come out
// as copies. UseFloat .. UseInteger4 keep the address of the variable they are given, and
// FluidArray that of the first of w*h*d floats: the engine reads them at every later use, so they
// must outlive it.
//
// Defaults of trailing parameters (every command also takes all of them):
//   entities 1, brushes 1, textures 1: ClearWorld
//   parent null: CopyEntity, CreateCamera, CreatePivot, CreateCube, CreateMesh, LoadAnimMesh,
//     CreateTerrain
//   light_type 1, parent null: CreateLight
//   glob 1: EntityParent
//   obscurer 1: EntityPickMode
//   glob 0: EntityX, PositionEntity
//   anim_speed 1: UpdateWorld
#pragma once

#include <string>

#include "layer/ref.h"

namespace lumo {

class TAction;
class TCamera;
class TEntity;
class TLight;
class TMesh;
class TPivot;
class TShader;
class TShadowObject;
class TSurface;
class TTerrain;
class TTexture;

// On an entity handle.
Ref<TEntity> CopyEntity(const Ref<TEntity>& ent, const Ref<TEntity>& parent = nullptr);
int CountChildren(const Ref<TEntity>& ent);
void EntityParent(const Ref<TEntity>& ent, const Ref<TEntity>& parent_ent, int glob = 1);
void EntityPickMode(const Ref<TEntity>& ent, int pick_mode, int obscurer = 1);
float EntityX(const Ref<TEntity>& ent, int glob = 0);
void FreeEntity(const Ref<TEntity>& ent);
Ref<TEntity> GetChild(const Ref<TEntity>& ent, int child_no);
Ref<TEntity> GetParent(const Ref<TEntity>& ent);
void PositionEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob = 0);

// On an action handle.
void AppendAction(const Ref<TAction>& act1, const Ref<TAction>& act2);
void FreeAction(const Ref<TAction>& act);

// Made, loaded or done by TGlobal.
void AmbientLight(float r, float g, float b);
void ClearCollisions();
void ClearWorld(int entities = 1, int brushes = 1, int textures = 1);
void Collisions(int src_no, int dest_no, int method_no, int response_no);
void RenderWorld();
void UpdateWorld(float anim_speed = 1);

// Made, loaded or done by TCamera.
Ref<TCamera> CreateCamera(const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TLight.
Ref<TLight> CreateLight(int light_type = 1, const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TPivot.
Ref<TPivot> CreatePivot(const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TMesh.
Ref<TMesh> CreateCube(const Ref<TEntity>& parent = nullptr);
Ref<TMesh> CreateMesh(const Ref<TEntity>& parent = nullptr);
Ref<TMesh> LoadAnimMesh(const std::string& file, const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TTerrain.
Ref<TTerrain> CreateTerrain(int size, const Ref<TEntity>& parent = nullptr);

// Straight to the engine: handles become addresses, no handle logic runs.
// Also keeps the handle in TGlobal::ambient_shader.
void AmbientShader(const Ref<TShader>& material);
int Animating(const Ref<TEntity>& ent);
int AnimSeq(const Ref<TEntity>& ent);
void MeshCullRadius(const Ref<TEntity>& ent, float radius);
float ProjectedX();
float ProjectedY();
float ProjectedZ();
void SetCubeFace(const Ref<TTexture>& tex, int face);
void SetCubeMode(const Ref<TTexture>& tex, int Mode);
void SetShadowColor(int R, int G, int B, int A);
void ShadeEntity(const Ref<TEntity>& ent, const Ref<TShader>& material);
void ShadeMesh(const Ref<TMesh>& mesh, const Ref<TShader>& material);
void ShadeSurface(const Ref<TSurface>& surf, const Ref<TShader>& material);
int TextureHeight(const Ref<TTexture>& tex);
int TextureWidth(const Ref<TTexture>& tex);
void Wireframe(int enable);

// Timed actions: each call starts a new engine action and gives its handle.
Ref<TAction> ActMoveBy(const Ref<TEntity>& ent, float a, float b, float c, float rate);
Ref<TAction> ActTurnBy(const Ref<TEntity>& ent, float a, float b, float c, float rate);
Ref<TAction> ActVector(const Ref<TEntity>& ent, float a, float b, float c);
Ref<TAction> ActMoveTo(const Ref<TEntity>& ent, float a, float b, float c, float rate);
Ref<TAction> ActTurnTo(const Ref<TEntity>& ent, float a, float b, float c, float rate);
Ref<TAction> ActScaleTo(const Ref<TEntity>& ent, float a, float b, float c, float rate);
Ref<TAction> ActFadeTo(const Ref<TEntity>& ent, float a, float rate);
Ref<TAction> ActTintTo(const Ref<TEntity>& ent, float a, float b, float c, float rate);
Ref<TAction> ActTrackByPoint(const Ref<TEntity>& ent, const Ref<TEntity>& target, float a, float b, float c,
                             float rate);
Ref<TAction> ActTrackByDistance(const Ref<TEntity>& ent, const Ref<TEntity>& target, float a, float rate);
Ref<TAction> ActNewtonian(const Ref<TEntity>& ent, float rate);

void ResetShadow(const Ref<TShadowObject>& shad);

} // namespace lumo
