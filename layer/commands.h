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
//   u 0, v 0, w 0: AddVertex
//   rate 1: AlignToVector
//   Mode 1, speed 1, seq 0, trans 0: Animate
//   frame 0: BackBufferToTex, BufferToTex, CameraToTex, TexToBuffer
//   clear_verts 1, clear_tris 1: ClearSurface
//   entities 1, brushes 1, textures 1: ClearWorld
//   parent null: CopyEntity, CopyMesh, RepeatMesh, CreateCamera, CreatePivot, CreateCube,
//     CreateMesh, CreateQuad, LoadAnimMesh, LoadMesh, CreateSprite, CreateTerrain, LoadTerrain,
//     CreateGeosphere, LoadGeosphere, CreateVoxelSprite
//   parent_ent null: CreateBone, CreateOcTree, CreateBlob, CreateParticleEmitter
//   r 255, g 255, b 255: CreateBrush
//   segments 8, solid 1, parent null: CreateCone, CreateCylinder
//   light_type 1, parent null: CreateLight
//   divisions 1, parent null: CreatePlane
//   Static 0: CreateShadow
//   segments 8, parent null: CreateSphere
//   flags 1, frames 1: CreateTexture
//   glob 1: EntityParent
//   obscurer 1: EntityPickMode
//   glob 0: EntityPitch, EntityRoll, EntityScaleX, EntityScaleY, EntityScaleZ, EntityX, EntityY,
//     EntityYaw, EntityZ, PositionEntity, RotateEntity, ScaleEntity, TranslateEntity, TurnEntity
//   radius_y 0: EntityRadius
//   frame 0, index 0: EntityTexture, BrushTexture
//   recursive 0: EntityType
//   seq 0: ExtractAnimSeq, SetAnimTime
//   uniform 0: FitMesh
//   index 0: GetBrushTexture, ShaderMaterial, ShaderTexture
//   radius 0: LinePick
//   flags 1, u_scale 1, v_scale 1: LoadBrush
//   tex_flag 1, parent null: LoadSprite
//   flags 1: LoadTexture
//   roll 0: PointEntity
//   weight1 1, bone2 0, weight2 0, bone3 0, weight3 0, bone4 0, weight4 0: SkinMesh
//   anim_speed 1: UpdateWorld
//   a 1: VertexColor
//   w 0, coord_set 0: VertexTexCoords
//   coord_set 0: VertexU, VertexV, VertexW
//   and Graphics3D (layer/orvex.h): depth 0, Mode 0, rate 60, flags -1 (every buffer), usecanvas 0
#pragma once

#include <concepts>
#include <string>

#include "layer/ref.h"
#include "layer/t_fluid.h"            // FieldFunction
#include "layer/t_particle_emitter.h" // ParticleFunction

namespace lumo {

class TAction;
class TBlob;
class TBone;
class TBrush;
class TCamera;
class TConstraint;
class TEntity;
class TFluid;
class TGeosphere;
class TLight;
class TMaterial;
class TMesh;
class TOcTree;
class TParticleEmitter;
class TPivot;
class TRigidBody;
class TShader;
class TShadowObject;
class TSprite;
class TStencil;
class TSurface;
class TTerrain;
class TTexture;
class TVoxelSprite;

// On an entity handle.
int AddAnimSeq(const Ref<TEntity>& ent, int length);
// The rate is a whole number; a fractional one does not compile rather than become 0.
void AlignToVector(const Ref<TEntity>& entity, float x, float y, float z, int axis, int rate = 1);
template <std::floating_point R>
void AlignToVector(const Ref<TEntity>& entity, float x, float y, float z, int axis, R rate) = delete;
void Animate(const Ref<TEntity>& ent, int Mode = 1, float speed = 1, int seq = 0, int trans = 0);
int AnimLength(const Ref<TEntity>& ent);
float AnimTime(const Ref<TEntity>& ent);
Ref<TEntity> CollisionEntity(const Ref<TEntity>& ent, int index);
float CollisionNX(const Ref<TEntity>& ent, int index);
float CollisionNY(const Ref<TEntity>& ent, int index);
float CollisionNZ(const Ref<TEntity>& ent, int index);
Ref<TSurface> CollisionSurface(const Ref<TEntity>& ent, int index);
float CollisionTime(const Ref<TEntity>& ent, int index);
int CollisionTriangle(const Ref<TEntity>& ent, int index);
float CollisionX(const Ref<TEntity>& ent, int index);
float CollisionY(const Ref<TEntity>& ent, int index);
float CollisionZ(const Ref<TEntity>& ent, int index);
Ref<TEntity> CopyEntity(const Ref<TEntity>& ent, const Ref<TEntity>& parent = nullptr);
int CountChildren(const Ref<TEntity>& ent);
int CountCollisions(const Ref<TEntity>& ent);
float DeltaPitch(const Ref<TEntity>& ent1, const Ref<TEntity>& ent2);
float DeltaYaw(const Ref<TEntity>& ent1, const Ref<TEntity>& ent2);
void EntityAlpha(const Ref<TEntity>& ent, float alpha);
void EntityBlend(const Ref<TEntity>& ent, int blend);
void EntityBox(const Ref<TEntity>& ent, float x, float y, float z, float w, float h, float d);
std::string EntityClass(const Ref<TEntity>& ent);
Ref<TEntity> EntityCollided(const Ref<TEntity>& ent, int type_no);
void EntityColor(const Ref<TEntity>& ent, float red, float green, float blue);
float EntityDistance(const Ref<TEntity>& ent1, const Ref<TEntity>& ent2);
void EntityFX(const Ref<TEntity>& ent, int fx);
std::string EntityName(const Ref<TEntity>& ent);
void EntityOrder(const Ref<TEntity>& ent, int order);
void EntityParent(const Ref<TEntity>& ent, const Ref<TEntity>& parent_ent, int glob = 1);
Ref<TEntity> EntityPick(const Ref<TEntity>& ent, float Range);
void EntityPickMode(const Ref<TEntity>& ent, int pick_mode, int obscurer = 1);
float EntityPitch(const Ref<TEntity>& ent, int glob = 0);
void EntityRadius(const Ref<TEntity>& ent, float radius_x, float radius_y = 0);
float EntityRoll(const Ref<TEntity>& ent, int glob = 0);
float EntityScaleX(const Ref<TEntity>& ent, int glob = 0);
float EntityScaleY(const Ref<TEntity>& ent, int glob = 0);
float EntityScaleZ(const Ref<TEntity>& ent, int glob = 0);
void EntityShininess(const Ref<TEntity>& ent, float shine);
void EntityTexture(const Ref<TEntity>& ent, const Ref<TTexture>& tex, int frame = 0, int index = 0);
void EntityType(const Ref<TEntity>& ent, int type_no, int recursive = 0);
float EntityX(const Ref<TEntity>& ent, int glob = 0);
float EntityY(const Ref<TEntity>& ent, int glob = 0);
float EntityYaw(const Ref<TEntity>& ent, int glob = 0);
float EntityZ(const Ref<TEntity>& ent, int glob = 0);
int ExtractAnimSeq(const Ref<TEntity>& ent, int first_frame, int last_frame, int seq = 0);
Ref<TEntity> FindChild(const Ref<TEntity>& ent, const std::string& child_name);
void FreeEntity(const Ref<TEntity>& ent);
Ref<TEntity> GetChild(const Ref<TEntity>& ent, int child_no);
Ref<TBrush> GetEntityBrush(const Ref<TEntity>& ent);
int GetEntityType(const Ref<TEntity>& ent);
float GetMatElement(const Ref<TEntity>& ent, int row, int col);
Ref<TEntity> GetParent(const Ref<TEntity>& ent);
void HideEntity(const Ref<TEntity>& ent);
int LoadAnimSeq(const Ref<TEntity>& ent, const std::string& file);
void MoveEntity(const Ref<TEntity>& ent, float x, float y, float z);
void NameEntity(const Ref<TEntity>& ent, const std::string& name);
void PaintEntity(const Ref<TEntity>& ent, const Ref<TBrush>& brush);
void PointEntity(const Ref<TEntity>& ent, const Ref<TEntity>& target_ent, float roll = 0);
void PositionEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob = 0);
void ResetEntity(const Ref<TEntity>& ent);
void RotateEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob = 0);
void ScaleEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob = 0);
void SetAnimKey(const Ref<TEntity>& ent, float frame, int pos_key, int rot_key, int scale_key);
void SetAnimTime(const Ref<TEntity>& ent, float time, int seq = 0);
void ShowEntity(const Ref<TEntity>& ent);
void TranslateEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob = 0);
void TurnEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob = 0);

// On a camera handle.
void CameraClsColor(const Ref<TCamera>& cam, float r, float g, float b);
void CameraClsMode(const Ref<TCamera>& cam, int cls_depth, int cls_zbuffer);
void CameraFogColor(const Ref<TCamera>& cam, float r, float g, float b);
void CameraFogMode(const Ref<TCamera>& cam, int Mode);
void CameraFogRange(const Ref<TCamera>& cam, float nnear, float nfar);
Ref<TEntity> CameraPick(const Ref<TCamera>& cam, float x, float y);
void CameraProject(const Ref<TCamera>& cam, float x, float y, float z);
void CameraProjMode(const Ref<TCamera>& cam, int Mode);
void CameraRange(const Ref<TCamera>& cam, float nnear, float nfar);
void CameraViewport(const Ref<TCamera>& cam, int x, int y, int width, int height);
void CameraZoom(const Ref<TCamera>& cam, float zoom);
// Runs on cam.
int EntityInView(const Ref<TEntity>& ent, const Ref<TCamera>& cam);

// On a light handle.
void LightColor(const Ref<TLight>& light, float red, float green, float blue);
void LightConeAngles(const Ref<TLight>& light, float inner_ang, float outer_ang);
void LightRange(const Ref<TLight>& light, float Range);

// On a mesh handle.
void AddMesh(const Ref<TMesh>& mesh1, const Ref<TMesh>& mesh2);
Ref<TMesh> CopyMesh(const Ref<TMesh>& mesh, const Ref<TEntity>& parent = nullptr);
int CountSurfaces(const Ref<TMesh>& mesh);
Ref<TSurface> FindSurface(const Ref<TMesh>& mesh, const Ref<TBrush>& brush);
void FitMesh(const Ref<TMesh>& mesh, float x, float y, float z, float width, float height, float depth,
             int uniform = 0);
void FlipMesh(const Ref<TMesh>& mesh);
Ref<TSurface> GetSurface(const Ref<TMesh>& mesh, int surf_no);
float MeshDepth(const Ref<TMesh>& mesh);
int MeshesIntersect(const Ref<TMesh>& mesh1, const Ref<TMesh>& mesh2);
float MeshHeight(const Ref<TMesh>& mesh);
float MeshWidth(const Ref<TMesh>& mesh);
void PaintMesh(const Ref<TMesh>& mesh, const Ref<TBrush>& brush);
void PositionMesh(const Ref<TMesh>& mesh, float px, float py, float pz);
Ref<TMesh> RepeatMesh(const Ref<TMesh>& mesh, const Ref<TEntity>& parent = nullptr);
void RotateMesh(const Ref<TMesh>& mesh, float pitch, float yaw, float roll);
void ScaleMesh(const Ref<TMesh>& mesh, float sx, float sy, float sz);
void SkinMesh(const Ref<TMesh>& mesh, int surf_no_get, int vid, int bone1, float weight1 = 1, int bone2 = 0,
              float weight2 = 0, int bone3 = 0, float weight3 = 0, int bone4 = 0, float weight4 = 0);
void UpdateNormals(const Ref<TMesh>& mesh);

// On a sprite handle.
void HandleSprite(const Ref<TSprite>& sprite, float h_x, float h_y);
void RotateSprite(const Ref<TSprite>& sprite, float ang);
void ScaleSprite(const Ref<TSprite>& sprite, float s_x, float s_y);
void SpriteRenderMode(const Ref<TSprite>& sprite, int Mode);
void SpriteViewMode(const Ref<TSprite>& sprite, int Mode);

// On a surface handle.
int AddTriangle(const Ref<TSurface>& surf, int v0, int v1, int v2);
int AddVertex(const Ref<TSurface>& surf, float x, float y, float z, float u = 0, float v = 0, float w = 0);
void ClearSurface(const Ref<TSurface>& surf, int clear_verts = 1, int clear_tris = 1);
int CountTriangles(const Ref<TSurface>& surf);
int CountVertices(const Ref<TSurface>& surf);
Ref<TBrush> GetSurfaceBrush(const Ref<TSurface>& surf);
void PaintSurface(const Ref<TSurface>& surf, const Ref<TBrush>& brush);
int TriangleVertex(const Ref<TSurface>& surf, int tri_no, int corner);
void UpdateTexCoords(const Ref<TSurface>& surf);
float VertexAlpha(const Ref<TSurface>& surf, int vid);
float VertexBlue(const Ref<TSurface>& surf, int vid);
void VertexColor(const Ref<TSurface>& surf, int vid, float r, float g, float b, float a = 1);
void VertexCoords(const Ref<TSurface>& surf, int vid, float x, float y, float z);
float VertexGreen(const Ref<TSurface>& surf, int vid);
void VertexNormal(const Ref<TSurface>& surf, int vid, float nx, float ny, float nz);
float VertexNX(const Ref<TSurface>& surf, int vid);
float VertexNY(const Ref<TSurface>& surf, int vid);
float VertexNZ(const Ref<TSurface>& surf, int vid);
float VertexRed(const Ref<TSurface>& surf, int vid);
void VertexTexCoords(const Ref<TSurface>& surf, int vid, float u, float v, float w = 0, int coord_set = 0);
float VertexU(const Ref<TSurface>& surf, int vid, int coord_set = 0);
float VertexV(const Ref<TSurface>& surf, int vid, int coord_set = 0);
float VertexW(const Ref<TSurface>& surf, int vid, int coord_set = 0);
float VertexX(const Ref<TSurface>& surf, int vid);
float VertexY(const Ref<TSurface>& surf, int vid);
float VertexZ(const Ref<TSurface>& surf, int vid);

// On a texture handle.
void BackBufferToTex(const Ref<TTexture>& tex, int frame = 0);
void BufferToTex(const Ref<TTexture>& tex, const unsigned char* buffer, int frame = 0);
void CameraToTex(const Ref<TTexture>& tex, const Ref<TCamera>& cam, int frame = 0);
void DepthBufferToTex(const Ref<TTexture>& tex, const Ref<TCamera>& cam);
void FreeTexture(const Ref<TTexture>& tex);
void PositionTexture(const Ref<TTexture>& tex, float u_pos, float v_pos);
void RotateTexture(const Ref<TTexture>& tex, float ang);
void ScaleTexture(const Ref<TTexture>& tex, float u_scale, float v_scale);
void TexToBuffer(const Ref<TTexture>& tex, unsigned char* buffer, int frame = 0);
void TextureBlend(const Ref<TTexture>& tex, int blend);
void TextureCoords(const Ref<TTexture>& tex, int coords);
std::string TextureName(const Ref<TTexture>& tex);

// On a brush handle.
void BrushAlpha(const Ref<TBrush>& brush, float a);
void BrushBlend(const Ref<TBrush>& brush, int blend);
void BrushColor(const Ref<TBrush>& brush, float r, float g, float b);
void BrushFX(const Ref<TBrush>& brush, int fx);
void BrushShininess(const Ref<TBrush>& brush, float s);
void BrushTexture(const Ref<TBrush>& brush, const Ref<TTexture>& tex, int frame = 0, int index = 0);
void FreeBrush(const Ref<TBrush>& brush);
Ref<TTexture> GetBrushTexture(const Ref<TBrush>& brush, int index = 0);

// On a terrain handle.
void ModifyTerrain(const Ref<TTerrain>& terr, int x, int z, float new_height);
float TerrainHeight(const Ref<TTerrain>& terr, int x, int z);
float TerrainX(const Ref<TTerrain>& terr, float x, float y, float z);
float TerrainY(const Ref<TTerrain>& terr, float x, float y, float z);
float TerrainZ(const Ref<TTerrain>& terr, float x, float y, float z);

// On a geosphere handle.
void ModifyGeosphere(const Ref<TGeosphere>& geo, int x, int z, float new_height);

// On an octree handle.
void OctreeBlock(const Ref<TOcTree>& octree, const Ref<TMesh>& mesh, int level, float X, float Y, float Z,
                 float Near, float Far);
void OctreeMesh(const Ref<TOcTree>& octree, const Ref<TMesh>& mesh, int level, float X, float Y, float Z,
                float Near, float Far);

// On a fluid handle.
void FluidArray(const Ref<TFluid>& fluid, float* Array, int w, int h, int d);
void FluidFunction(const Ref<TFluid>& fluid, FieldFunction FieldFunction);

// On a particle emitter handle.
void EmitterParticleFunction(const Ref<TParticleEmitter>& emit, ParticleFunction EmitterFunction);
void EmitterParticleLife(const Ref<TParticleEmitter>& emit, int l);
void EmitterParticleSpeed(const Ref<TParticleEmitter>& emit, float s);
void EmitterRate(const Ref<TParticleEmitter>& emit, float r);
void EmitterVariance(const Ref<TParticleEmitter>& emit, float v);
void EmitterVector(const Ref<TParticleEmitter>& emit, float x, float y, float z);

// On a shader handle.
void SetFloat(const Ref<TShader>& material, const std::string& name, float v1);
void SetFloat2(const Ref<TShader>& material, const std::string& name, float v1, float v2);
void SetFloat3(const Ref<TShader>& material, const std::string& name, float v1, float v2, float v3);
void SetFloat4(const Ref<TShader>& material, const std::string& name, float v1, float v2, float v3, float v4);
void SetInteger(const Ref<TShader>& material, const std::string& name, int v1);
void SetInteger2(const Ref<TShader>& material, const std::string& name, int v1, int v2);
void SetInteger3(const Ref<TShader>& material, const std::string& name, int v1, int v2, int v3);
void SetInteger4(const Ref<TShader>& material, const std::string& name, int v1, int v2, int v3, int v4);
void ShaderMaterial(const Ref<TShader>& material, const Ref<TMaterial>& tex, const std::string& name,
                    int index = 0);
void ShaderTexture(const Ref<TShader>& material, const Ref<TTexture>& tex, const std::string& name,
                   int index = 0);
void UseFloat(const Ref<TShader>& material, const std::string& name, float& v1);
void UseFloat2(const Ref<TShader>& material, const std::string& name, float& v1, float& v2);
void UseFloat3(const Ref<TShader>& material, const std::string& name, float& v1, float& v2, float& v3);
void UseFloat4(const Ref<TShader>& material, const std::string& name, float& v1, float& v2, float& v3,
               float& v4);
void UseInteger(const Ref<TShader>& material, const std::string& name, int& v1);
void UseInteger2(const Ref<TShader>& material, const std::string& name, int& v1, int& v2);
void UseInteger3(const Ref<TShader>& material, const std::string& name, int& v1, int& v2, int& v3);
void UseInteger4(const Ref<TShader>& material, const std::string& name, int& v1, int& v2, int& v3, int& v4);
void UseMatrix(const Ref<TShader>& material, const std::string& name, int Mode);
void UseSurface(const Ref<TShader>& material, const std::string& name, const Ref<TSurface>& surf, int vbo);

// On a shadow handle.
void FreeShadow(const Ref<TShadowObject>& shad);

// On a stencil handle.
void StencilAlpha(const Ref<TStencil>& stencil, float a);
void StencilClsColor(const Ref<TStencil>& stencil, float r, float g, float b);
void StencilClsMode(const Ref<TStencil>& stencil, int cls_color, int cls_zbuffer);
void StencilMesh(const Ref<TStencil>& stencil, const Ref<TMesh>& mesh, int Mode);
void StencilMode(const Ref<TStencil>& stencil, int m, int o);

// On an action handle.
void AppendAction(const Ref<TAction>& act1, const Ref<TAction>& act2);
void FreeAction(const Ref<TAction>& act);

// On a voxel sprite handle.
void VoxelSpriteMaterial(const Ref<TVoxelSprite>& voxelspr, const Ref<TMaterial>& mat);

// Made, loaded or done by TGlobal.
void AmbientLight(float r, float g, float b);
void ClearCollisions();
void ClearWorld(int entities = 1, int brushes = 1, int textures = 1);
void Collisions(int src_no, int dest_no, int method_no, int response_no);
void RenderWorld();
void UpdateWorld(float anim_speed = 1);

// Made, loaded or done by TEntity.
float TFormedX();
float TFormedY();
float TFormedZ();
void TFormNormal(float x, float y, float z, const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent);
void TFormPoint(float x, float y, float z, const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent);
void TFormVector(float x, float y, float z, const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent);

// Made, loaded or done by TCamera.
Ref<TCamera> CreateCamera(const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TLight.
Ref<TLight> CreateLight(int light_type = 1, const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TPivot.
Ref<TPivot> CreatePivot(const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TMesh.
Ref<TMesh> CreateCone(int segments = 8, int solid = 1, const Ref<TEntity>& parent = nullptr);
Ref<TMesh> CreateCube(const Ref<TEntity>& parent = nullptr);
Ref<TMesh> CreateCylinder(int segments = 8, int solid = 1, const Ref<TEntity>& parent = nullptr);
Ref<TMesh> CreateMesh(const Ref<TEntity>& parent = nullptr);
Ref<TMesh> CreatePlane(int divisions = 1, const Ref<TEntity>& parent = nullptr);
Ref<TMesh> CreateQuad(const Ref<TEntity>& parent = nullptr);
Ref<TMesh> CreateSphere(int segments = 8, const Ref<TEntity>& parent = nullptr);
Ref<TMesh> LoadAnimMesh(const std::string& file, const Ref<TEntity>& parent = nullptr);
Ref<TMesh> LoadMesh(const std::string& file, const Ref<TEntity>& parent = nullptr);
Ref<TMesh> MeshCSG(const Ref<TMesh>& m1, const Ref<TMesh>& m2, int method_no);

// Made, loaded or done by TSprite.
Ref<TSprite> CreateSprite(const Ref<TEntity>& parent = nullptr);
Ref<TSprite> LoadSprite(const std::string& tex_file, int tex_flag = 1, const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TBone.
Ref<TBone> CreateBone(const Ref<TMesh>& mesh, const Ref<TEntity>& parent_ent = nullptr);

// Made, loaded or done by TSurface.
Ref<TSurface> CreateSurface(const Ref<TMesh>& mesh, const Ref<TBrush>& brush);

// Made, loaded or done by TTexture.
void ClearTextureFilters();
Ref<TTexture> CreateTexture(int width, int height, int flags = 1, int frames = 1);
Ref<TTexture> LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                              int first_frame, int frame_count);
Ref<TTexture> LoadTexture(const std::string& file, int flags = 1);
void TextureFilter(const std::string& match_text, int flags);

// Made, loaded or done by TBrush.
Ref<TBrush> CreateBrush(float r = 255, float g = 255, float b = 255);
Ref<TBrush> LoadBrush(const std::string& file, int flags = 1, float u_scale = 1, float v_scale = 1);

// Made, loaded or done by TPick.
int EntityVisible(const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent);
Ref<TEntity> LinePick(float x, float y, float z, float dx, float dy, float dz, float radius = 0);
Ref<TEntity> PickedEntity();
float PickedNX();
float PickedNY();
float PickedNZ();
Ref<TSurface> PickedSurface();
float PickedTime();
int PickedTriangle();
float PickedX();
float PickedY();
float PickedZ();

// Made, loaded or done by TVector.
float VectorPitch(float vx, float vy, float vz);
float VectorYaw(float vx, float vy, float vz);

// Made, loaded or done by TShader.
Ref<TShader> CreateShader(const std::string& ShaderName, const std::string& VshaderString,
                          const std::string& FshaderString);
Ref<TShader> LoadShader(const std::string& ShaderName, const std::string& VshaderFileName,
                        const std::string& FshaderFileName);

// Made, loaded or done by TMaterial.
Ref<TMaterial> LoadMaterial(const std::string& filename, int flags, int frame_width, int frame_height,
                            int first_frame, int frame_count);

// Made, loaded or done by TTerrain.
Ref<TTerrain> CreateTerrain(int size, const Ref<TEntity>& parent = nullptr);
Ref<TTerrain> LoadTerrain(const std::string& file, const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TGeosphere.
Ref<TGeosphere> CreateGeosphere(int size, const Ref<TEntity>& parent = nullptr);
Ref<TGeosphere> LoadGeosphere(const std::string& file, const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TOcTree.
Ref<TOcTree> CreateOcTree(float w, float h, float d, const Ref<TEntity>& parent_ent = nullptr);

// Made, loaded or done by TShadowObject.
Ref<TShadowObject> CreateShadow(const Ref<TMesh>& parent, int Static = 0);

// Made, loaded or done by TStencil.
Ref<TStencil> CreateStencil();

// Made, loaded or done by TFluid.
Ref<TFluid> CreateFluid();

// Made, loaded or done by TBlob.
Ref<TBlob> CreateBlob(const Ref<TFluid>& fluid, float radius, const Ref<TEntity>& parent_ent = nullptr);

// Made, loaded or done by TVoxelSprite.
Ref<TVoxelSprite> CreateVoxelSprite(int slices, const Ref<TEntity>& parent = nullptr);

// Made, loaded or done by TConstraint.
Ref<TConstraint> CreateConstraint(const Ref<TEntity>& p1, const Ref<TEntity>& p2, float l);

// Made, loaded or done by TRigidBody.
Ref<TRigidBody> CreateRigidBody(const Ref<TEntity>& body, const Ref<TEntity>& p1, const Ref<TEntity>& p2,
                                const Ref<TEntity>& p3, const Ref<TEntity>& p4);

// Made, loaded or done by TParticleEmitter.
Ref<TParticleEmitter> CreateParticleEmitter(const Ref<TEntity>& particle,
                                            const Ref<TEntity>& parent_ent = nullptr);

// Straight to the engine: handles become addresses, no handle logic runs.
// Also keeps the handle in TGlobal::ambient_shader.
void AmbientShader(const Ref<TShader>& material);
int Animating(const Ref<TEntity>& ent);
int AnimSeq(const Ref<TEntity>& ent);
void FluidThreshold(const Ref<TFluid>& fluid, float threshold);
void GeosphereHeight(const Ref<TGeosphere>& geo, float h);
void MeshCullRadius(const Ref<TEntity>& ent, float radius);
void ParticleColor(const Ref<TSprite>& sprite, float r, float g, float b, float a);
void ParticleTrail(const Ref<TSprite>& sprite, int length);
void ParticleVector(const Ref<TSprite>& sprite, float x, float y, float z);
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
void UseStencil(const Ref<TStencil>& stencil);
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
