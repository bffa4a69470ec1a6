// Method entry points of the flat interface: engine members the handle layer needs for its own
// bookkeeping, each taking the object first (a null object does nothing and gives 0 or null) and
// out-parameters as addresses of the caller's values.
#pragma once

#include <vector>

namespace lumo {
// Only pointers to these classes appear below, so declaring the names is enough and the header
// draws in none of the engine's own headers. A source file that passes a derived object where
// Entity* is asked for, such as a Mesh, must include the full class first: for an incomplete type
// the compiler knows no base to convert to.
class AnimationKeys;
class Bone;
class Brush;
class Camera;
class Entity;
class Light;
class Matrix;
class Mesh;
class ShadowObject;
class Sprite;
class Surface;
class Terrain;
class Texture;
} // namespace lumo

namespace lumo::flat {

void AnimationAnimateMesh_(Mesh* mesh, float time, int first, int last);
// Same parameter list as AnimationAnimateMesh_, so calling one in place of the other compiles
// silently; AnimationAnimateMesh3_ takes the mesh alone.
void AnimationAnimateMesh2_(Mesh* mesh, float time, int first, int last);
void AnimationAnimateMesh3_(Mesh* mesh);
void AnimationVertexDeform_(Mesh* mesh);
AnimationKeys* AnimationKeysCopy_(AnimationKeys* keys);
Brush* BrushCopy_(Brush* brush);
int BrushCompareBrushes_(Brush* brush1, Brush* brush2);
void CameraExtractFrustum_(Camera* cam);
float CameraEntityInFrustum_(Camera* cam, Entity* ent);
void CameraUpdate_(Camera* cam);
void CameraRender_(Camera* cam);
void CameraUpdateSprite_(Camera* cam, Sprite* sprite);
void CameraAddTransformedSpriteToSurface_(Camera* cam, Sprite* sprite, Surface* surf);
void CameraRenderListAdd_(Camera* cam, Mesh* mesh);
// Nine floats follow the camera, and the compiler cannot catch two of them swapped.
// CameraaccFrustum_ puts left, right, bottom and top in the place of fovy and aspect; from near
// onward the two lists agree.
void CameraaccPerspective_(Camera* cam, float fovy, float aspect, float near, float far, float pixdx,
                           float pixdy, float eyedx, float eyedy, float focus);
void CameraaccFrustum_(Camera* cam, float left, float right, float bottom, float top, float near, float far,
                       float pixdx, float pixdy, float eyedx, float eyedy, float focus);
void CameraUpdateProjMatrix_(Camera* cam);
// The entity comes first here and the camera second, the reverse of the camera calls above.
void CameraUpdateEntityRender_(Entity* ent, Camera* cam);
int EntityCountAllChildren_(Entity* ent, int no_children);
// The counter goes in by address, so the callee can change the caller's value.
// EntityCountAllChildren_ takes its counter by value and can hand a count back only as its result.
Entity* EntityGetChildFromAll_(Entity* ent, int child_no, int* no_children, Entity* start);
int EntityHidden_(Entity* ent);
void EntityAlignToVector_(Entity* ent, float x, float y, float z, int axis, float rate);
void EntityUpdateMat_(Entity* ent, int load_identity);
void EntityAddParent_(Entity* ent, Entity* parent_ent);
void EntityUpdateChildren_(Entity* ent);
float EntityEntityDistanceSquared_(Entity* ent, Entity* ent2);
void EntityMQ_Update_(Entity* ent);
void EntityMQ_GetInvMatrix_(Entity* ent, Matrix* mat);
void EntityMQ_GetMatrix_(Entity* ent, Matrix* mat);
void EntityMQ_GetScaleXYZ_(Entity* ent, float* width, float* height, float* depth);
void EntityMQ_Turn_(Entity* ent, float ang, float vx, float vy, float vz, int glob);
void GlobalUpdateEntityAnim_(Mesh* mesh);
void LightUpdate_(Light* light);
void MatrixLoadIdentity_(Matrix* mat);
Matrix* MatrixCopy_(Matrix* mat);
void MatrixOverwrite_(Matrix* mat, Matrix* mat2);
void MatrixGetInverse_(Matrix* mat, Matrix* mat2);
void MatrixMultiply_(Matrix* mat, Matrix* mat2);
void MatrixTranslate_(Matrix* mat, float x, float y, float z);
void MatrixScale_(Matrix* mat, float x, float y, float z);
void MatrixRotate_(Matrix* mat, float rx, float ry, float rz);
void MatrixRotatePitch_(Matrix* mat, float ang);
void MatrixRotateYaw_(Matrix* mat, float ang);
void MatrixRotateRoll_(Matrix* mat, float ang);
void MatrixFromQuaternion_(Matrix* mat, float x, float y, float z, float w);
// No other parameter carries a vector, so the three floats are both input and output: set them
// before the call and expect them to be overwritten. Keep a copy if the untransformed values are
// still needed.
void MatrixTransformVec_(Matrix* mat, float* rx, float* ry, float* rz, int add_translation);
void MatrixTranspose_(Matrix* mat);
// Takes the same arguments as MatrixTranslate_, so a mix-up of the two is not reported by the
// compiler.
void MatrixSetTranslate_(Matrix* mat, float x, float y, float z);
void MatrixMultiply2_(Matrix* mat, Matrix* mat2);
void MatrixGetInverse2_(Matrix* mat, Matrix* mat2);
float MatrixGetPitch_(Matrix* mat);
float MatrixGetYaw_(Matrix* mat);
float MatrixGetRoll_(Matrix* mat);
void MatrixFromToRotation_(Matrix* mat, float ix, float iy, float iz, float jx, float jy, float jz);
void MatrixToQuat_(Matrix* mat, float* qx, float* qy, float* qz, float* qw);
void Quaternion_FromAngleAxis_(float angle, float ax, float ay, float az, float* rx, float* ry, float* rz,
                               float* rw);
// Both inputs arrive by value, with w last, so the four output addresses may be those of the
// variables that an input was read from. As in Quaternion_FromAngleAxis_, no engine object is
// involved.
void Quaternion_MultiplyQuat_(float x1, float y1, float z1, float w1, float x2, float y2, float z2, float w2,
                              float* rx, float* ry, float* rz, float* rw);
void InterpolateMatrix_(Matrix* result, Matrix* source, float alpha);
void MeshMeshColor_(Mesh* mesh, float r, float g, float b, float a);
void MeshMeshRed_(Mesh* mesh, float r);
void MeshMeshGreen_(Mesh* mesh, float g);
void MeshMeshBlue_(Mesh* mesh, float b);
void MeshMeshAlpha_(Mesh* mesh, float a);
// The reason for the <vector> include: a standard library template may not be forward declared by
// user code. The vector belongs to the caller and is reached through its address.
void MeshCopyBonesList_(Entity* ent, std::vector<Bone*>* bones);
Mesh* MeshCollapseAnimMesh_(Mesh* mesh, Mesh* target);
void MeshCollapseChildren_(Mesh* mesh, Entity* ent, Mesh* target);
void MeshTransformMesh_(Mesh* mesh, Matrix* mat);
void MeshGetBounds_(Mesh* mesh);
// Takes no value and answers with an int, whereas MeshMeshAlpha_ takes a float and returns
// nothing.
int MeshAlpha_(Mesh* mesh);
void MeshTreeCheck_(Mesh* mesh);
void MeshRender_(Mesh* mesh);
void MeshUpdateShadow_(Mesh* mesh);
Entity* PickPick_(float ax, float ay, float az, float bx, float by, float bz, float radius);
// The components are ints here, while the mesh and surface colour calls take floats. A float
// argument converts silently and loses its fraction: 0.5 arrives as 0.
void SetShadowColor_(int r, int g, int b, int a);
void ShadowObjectShadowInit_();
void ShadowObjectRemoveShadowfromMesh_(Mesh* mesh);
void ShadowObjectUpdate_(Camera* cam);
void ShadowObjectRenderVolume_();
void ShadowObjectUpdateAnim_(ShadowObject* shad);
void ShadowObjectInit_(ShadowObject* shad);
void ShadowObjectInitShadow_(ShadowObject* shad);
void ShadowObjectUpdateCaster_(ShadowObject* shad);
void ShadowObjectShadowRenderWorldZFail_();
void SpriteSpriteTexCoords_(Sprite* sprite, int cell_x, int cell_y, int cell_w, int cell_h, int tex_w,
                            int tex_h, int uv_set);
void SpriteSpriteVertexColor_(Sprite* sprite, int v, float r, float g, float b);
Surface* SurfaceCopy_(Surface* surf);
void SurfaceSurfaceColor_(Surface* surf, float r, float g, float b, float a);
void SurfaceSurfaceRed_(Surface* surf, float r);
void SurfaceSurfaceGreen_(Surface* surf, float g);
void SurfaceSurfaceBlue_(Surface* surf, float b);
void SurfaceSurfaceAlpha_(Surface* surf, float a);
void SurfaceUpdateNormals_(Surface* surf);
float SurfaceTriangleNX_(Surface* surf, int tri);
float SurfaceTriangleNY_(Surface* surf, int tri);
float SurfaceTriangleNZ_(Surface* surf, int tri);
void SurfaceUpdateVBO_(Surface* surf);
void SurfaceFreeVBO_(Surface* surf);
void SurfaceRemoveTri_(Surface* surf, int tri);
void TerrainUpdateTerrain_(Terrain* terr);
void TerrainRecreateROAM_(Terrain* terr);
// The three pointers are read-only and carry no length, so the caller must supply as many floats
// behind each as the terrain code reads.
void Terraindrawsub_(Terrain* terr, int l, const float* v0, const float* v1, const float* v2);
void TerrainUpdateNormals_(Terrain* terr);
void Terraincol_tree_sub_(Terrain* terr, int l, const float* v0, const float* v1, const float* v2);
Texture* TextureCopy_(Texture* tex);
Texture* TextureTexInList_(Texture* tex);
void TextureFilterFlags_(Texture* tex);

} // namespace lumo::flat
