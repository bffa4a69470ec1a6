// The method entry points: each calls the member it is named after.
#include "flat/entry_points.h"

#include "core/animation.h"
#include "core/animation_keys.h"
#include "core/brush.h"
#include "core/camera.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/sprite.h"
#include "core/surface.h"
#include "core/texture.h"
#include "effects/shadow_object.h"
#include "effects/terrain.h"
#include "flat/flat_util.h"
#include "math/matrix.h"
#include "physics/pick.h"

namespace lumo::flat {

using detail::Flag;

// ---- Animation ----

void AnimationAnimateMesh_(Mesh* mesh, float time, int first, int last) {
    // The mesh is an argument here, not the object the call is made on, so the null test has to
    // stand in front of the call; a null mesh makes the command do nothing.
    if (mesh) Animation::AnimateMesh(mesh, time, first, last);
}
void AnimationAnimateMesh2_(Mesh* mesh, float time, int first, int last) {
    if (mesh) Animation::AnimateMesh2(mesh, time, first, last);
}
void AnimationAnimateMesh3_(Mesh* mesh) {
    if (mesh) Animation::AnimateMesh3(mesh);
}
void AnimationVertexDeform_(Mesh* mesh) {
    if (mesh) Animation::VertexDeform(mesh);
}
// Null in gives null out. Otherwise the caller gets the pointer that Copy returns, with nothing
// recorded about it here, unlike a surface copy, which is registered below.
AnimationKeys* AnimationKeysCopy_(AnimationKeys* keys) { return keys ? keys->Copy() : nullptr; }

// ---- Brushes ----

Brush* BrushCopy_(Brush* brush) { return brush ? brush->Copy() : nullptr; }
// Neither brush is tested, so a null one reaches CompareBrushes, and the result for it is settled
// there.
int BrushCompareBrushes_(Brush* brush1, Brush* brush2) { return Brush::CompareBrushes(brush1, brush2); }

// ---- Cameras ----

void CameraExtractFrustum_(Camera* cam) {
    if (cam) cam->ExtractFrustum();
}
float CameraEntityInFrustum_(Camera* cam, Entity* ent) {
    // The 0.0f for a missing camera or entity has the same type as a test result, so a caller who
    // must tell the two apart has to check its pointers first.
    return cam && ent ? cam->EntityInFrustum(ent) : 0.0f;
}
void CameraUpdate_(Camera* cam) {
    if (cam) cam->Update();
}
void CameraRender_(Camera* cam) {
    if (cam) cam->Render();
}
void CameraUpdateSprite_(Camera* cam, Sprite* sprite) {
    if (cam && sprite) cam->UpdateSprite(sprite);
}
void CameraAddTransformedSpriteToSurface_(Camera* cam, Sprite* sprite, Surface* surf) {
    // All three objects take part in the call, so one null among them drops it whole.
    if (cam && sprite && surf) cam->AddTransformedSpriteToSurface(sprite, surf);
}
void CameraRenderListAdd_(Camera* cam, Mesh* mesh) {
    // RenderListAdd is called on the class and isn't told which camera is meant. The camera still
    // matters as a condition: with a null one the mesh is not added.
    if (cam && mesh) Camera::RenderListAdd(mesh);
}
void CameraaccPerspective_(Camera* cam, float fovy, float aspect, float near, float far, float pixdx,
                           float pixdy, float eyedx, float eyedy, float focus) {
    // All nine numbers go on in the same order and without range checks. Most are floats of the
    // same type, so swapping two of them would still compile.
    if (cam) cam->accPerspective(fovy, aspect, near, far, pixdx, pixdy, eyedx, eyedy, focus);
}
void CameraaccFrustum_(Camera* cam, float left, float right, float bottom, float top, float near, float far,
                       float pixdx, float pixdy, float eyedx, float eyedy, float focus) {
    if (cam) cam->accFrustum(left, right, bottom, top, near, far, pixdx, pixdy, eyedx, eyedy, focus);
}
void CameraUpdateProjMatrix_(Camera* cam) {
    if (cam) cam->UpdateProjMatrix();
}
void CameraUpdateEntityRender_(Entity* ent, Camera* cam) {
    // The entity comes first and the camera second, the reverse of CameraEntityInFrustum_ above.
    // The call is made on the class, so both pointers are plain arguments and both are tested.
    if (ent && cam) Camera::UpdateEntityRender(ent, cam);
}

// ---- Entities ----

int EntityCountAllChildren_(Entity* ent, int no_children) {
    // The running count comes in by value, so the caller's own variable doesn't change and the
    // total must be taken from the return value.
    return ent ? ent->CountAllChildren(no_children) : 0;
}
Entity* EntityGetChildFromAll_(Entity* ent, int child_no, int* no_children, Entity* start) {
    // The counter is dereferenced for the call, so a null counter has to be turned away as a null
    // entity is. start is not tested and may reach GetChildFromAll as null.
    if (!ent || !no_children) return nullptr;
    return ent->GetChildFromAll(child_no, *no_children, start);
}
// The conditional binds more loosely than &&, so this reads as (ent && Hidden()) ? 1 : 0. A null
// entity therefore counts as not hidden.
int EntityHidden_(Entity* ent) { return ent && ent->Hidden() ? 1 : 0; }
void EntityAlignToVector_(Entity* ent, float x, float y, float z, int axis, float rate) {
    if (ent) ent->AlignToVector(x, y, z, axis, rate);
}
void EntityUpdateMat_(Entity* ent, int load_identity) {
    // Switches arrive as int in this interface, and Flag turns them into what the engine's
    // parameter takes.
    if (ent) ent->UpdateMat(Flag(load_identity));
}
void EntityAddParent_(Entity* ent, Entity* parent_ent) {
    // Just the child is tested; a null parent_ent is handed to AddParent as it is.
    if (ent) ent->AddParent(parent_ent);
}
void EntityUpdateChildren_(Entity* ent) {
    if (ent) ent->UpdateChildren();
}
float EntityEntityDistanceSquared_(Entity* ent, Entity* ent2) {
    // Only the first entity is guarded, because the call is made on it; ent2 is passed on even
    // when null.
    return ent ? ent->EntityDistanceSquared(ent2) : 0.0f;
}
void EntityMQ_Update_(Entity* ent) {
    if (ent) ent->MQ_Update();
}
void EntityMQ_GetInvMatrix_(Entity* ent, Matrix* mat) {
    if (ent && mat) ent->MQ_GetInvMatrix(*mat);
}
void EntityMQ_GetMatrix_(Entity* ent, Matrix* mat) {
    if (ent && mat) ent->MQ_GetMatrix(*mat);
}
void EntityMQ_GetScaleXYZ_(Entity* ent, float* width, float* height, float* depth) {
    // The three pointers are dereferenced together, so all must be given. With one null the call
    // is skipped and the other two floats keep their old values.
    if (ent && width && height && depth) ent->MQ_GetScaleXYZ(*width, *height, *depth);
}
void EntityMQ_Turn_(Entity* ent, float ang, float vx, float vy, float vz, int glob) {
    if (ent) ent->MQ_Turn(ang, vx, vy, vz, Flag(glob));
}
void GlobalUpdateEntityAnim_(Mesh* mesh) {
    if (mesh) Global::UpdateEntityAnim(mesh);
}
void LightUpdate_(Light* light) {
    if (light) light->Update();
}

// ---- Matrices and quaternions ----

void MatrixLoadIdentity_(Matrix* mat) {
    if (mat) mat->LoadIdentity();
}
Matrix* MatrixCopy_(Matrix* mat) { return mat ? mat->Copy() : nullptr; }
void MatrixOverwrite_(Matrix* mat, Matrix* mat2) {
    // The first matrix is the one the member is called on and the second is its argument; the
    // two-matrix commands below keep this order. Swapping them changes the meaning, not just the
    // style.
    if (mat && mat2) mat->Overwrite(*mat2);
}
void MatrixGetInverse_(Matrix* mat, Matrix* mat2) {
    if (mat && mat2) mat->GetInverse(*mat2);
}
void MatrixMultiply_(Matrix* mat, Matrix* mat2) {
    if (mat && mat2) mat->Multiply(*mat2);
}
void MatrixTranslate_(Matrix* mat, float x, float y, float z) {
    if (mat) mat->Translate(x, y, z);
}
void MatrixScale_(Matrix* mat, float x, float y, float z) {
    if (mat) mat->Scale(x, y, z);
}
void MatrixRotate_(Matrix* mat, float rx, float ry, float rz) {
    if (mat) mat->Rotate(rx, ry, rz);
}
void MatrixRotatePitch_(Matrix* mat, float ang) {
    if (mat) mat->RotatePitch(ang);
}
void MatrixRotateYaw_(Matrix* mat, float ang) {
    if (mat) mat->RotateYaw(ang);
}
void MatrixRotateRoll_(Matrix* mat, float ang) {
    if (mat) mat->RotateRoll(ang);
}
void MatrixFromQuaternion_(Matrix* mat, float x, float y, float z, float w) {
    if (mat) mat->FromQuaternion(x, y, z, w);
}
void MatrixTransformVec_(Matrix* mat, float* rx, float* ry, float* rz, int add_translation) {
    // add_translation is passed as the plain int, not through Flag as glob and load_identity are,
    // so its exact value reaches TransformVec.
    if (mat && rx && ry && rz) mat->TransformVec(*rx, *ry, *rz, add_translation);
}
void MatrixTranspose_(Matrix* mat) {
    if (mat) mat->Transpose();
}
void MatrixSetTranslate_(Matrix* mat, float x, float y, float z) {
    if (mat) mat->SetTranslate(x, y, z);
}
void MatrixMultiply2_(Matrix* mat, Matrix* mat2) {
    if (mat && mat2) mat->Multiply2(*mat2);
}
void MatrixGetInverse2_(Matrix* mat, Matrix* mat2) {
    if (mat && mat2) mat->GetInverse2(*mat2);
}
// An angle of 0.0f is also what a missing matrix gives, so the result alone doesn't show that a
// matrix was read.
float MatrixGetPitch_(Matrix* mat) { return mat ? mat->GetPitch() : 0.0f; }
float MatrixGetYaw_(Matrix* mat) { return mat ? mat->GetYaw() : 0.0f; }
float MatrixGetRoll_(Matrix* mat) { return mat ? mat->GetRoll() : 0.0f; }
void MatrixFromToRotation_(Matrix* mat, float ix, float iy, float iz, float jx, float jy, float jz) {
    if (mat) mat->FromToRotation(ix, iy, iz, jx, jy, jz);
}
void MatrixToQuat_(Matrix* mat, float* qx, float* qy, float* qz, float* qw) {
    // All four parts are required: with one null pointer the conversion doesn't run at all, so a
    // caller never gets part of a quaternion.
    if (mat && qx && qy && qz && qw) mat->ToQuat(*qx, *qy, *qz, *qw);
}
void Quaternion_FromAngleAxis_(float angle, float ax, float ay, float az, float* rx, float* ry, float* rz,
                               float* rw) {
    // The inputs are plain values, so the output pointers are all there is to test. The trailing
    // underscore in this function's name keeps the inner call from naming the function itself.
    if (rx && ry && rz && rw) Quaternion_FromAngleAxis(angle, ax, ay, az, *rx, *ry, *rz, *rw);
}
void Quaternion_MultiplyQuat_(float x1, float y1, float z1, float w1, float x2, float y2, float z2, float w2,
                              float* rx, float* ry, float* rz, float* rw) {
    if (rx && ry && rz && rw) Quaternion_MultiplyQuat(x1, y1, z1, w1, x2, y2, z2, w2, *rx, *ry, *rz, *rw);
}
void InterpolateMatrix_(Matrix* result, Matrix* source, float alpha) {
    // alpha is not clamped here; a value outside 0 to 1 goes through unchanged.
    if (result && source) InterpolateMatrix(*result, *source, alpha);
}

// ---- Meshes ----

void MeshMeshColor_(Mesh* mesh, float r, float g, float b, float a) {
    if (mesh) mesh->MeshColor(r, g, b, a);
}
void MeshMeshRed_(Mesh* mesh, float r) {
    if (mesh) mesh->MeshRed(r);
}
void MeshMeshGreen_(Mesh* mesh, float g) {
    if (mesh) mesh->MeshGreen(g);
}
void MeshMeshBlue_(Mesh* mesh, float b) {
    if (mesh) mesh->MeshBlue(b);
}
void MeshMeshAlpha_(Mesh* mesh, float a) {
    if (mesh) mesh->MeshAlpha(a);
}
void MeshCopyBonesList_(Entity* ent, std::vector<Bone*>* bones) {
    // The vector belongs to the caller and is passed dereferenced. ent may be an entity of another
    // kind, as the function is called on the class and not on a mesh.
    if (ent && bones) Mesh::CopyBonesList(ent, *bones);
}
Mesh* MeshCollapseAnimMesh_(Mesh* mesh, Mesh* target) {
    // A null target is let through here, unlike in MeshCollapseChildren_ below, which does nothing
    // without one.
    return mesh ? mesh->CollapseAnimMesh(target) : nullptr;
}
void MeshCollapseChildren_(Mesh* mesh, Entity* ent, Mesh* target) {
    if (mesh && ent && target) mesh->CollapseChildren(ent, target);
}
void MeshTransformMesh_(Mesh* mesh, Matrix* mat) {
    if (mesh && mat) mesh->TransformMesh(*mat);
}
void MeshGetBounds_(Mesh* mesh) {
    if (mesh) mesh->GetBounds();
}
int MeshAlpha_(Mesh* mesh) { return mesh ? mesh->Alpha() : 0; }
void MeshTreeCheck_(Mesh* mesh) {
    if (mesh) mesh->TreeCheck();
}
void MeshRender_(Mesh* mesh) {
    if (mesh) mesh->Render();
}
void MeshUpdateShadow_(Mesh* mesh) {
    if (mesh) mesh->UpdateShadow();
}

// ---- Picking ----

Entity* PickPick_(float ax, float ay, float az, float bx, float by, float bz, float radius) {
    // With no pointer among the arguments there is nothing to guard, and the entity or null that
    // Pick gives is returned as it comes.
    return Pick::Pick(ax, ay, az, bx, by, bz, radius);
}

// ---- Shadows ----

void SetShadowColor_(int r, int g, int b, int a) { ShadowObject::SetShadowColor(r, g, b, a); }
// The shadow entry points come in two sorts: those called on the class, like this one, work
// without an object, and those that take a ShadowObject are skipped when it is null.
void ShadowObjectShadowInit_() { ShadowObject::ShadowInit(); }
void ShadowObjectRemoveShadowfromMesh_(Mesh* mesh) {
    // The argument is the mesh that has the shadow, not the shadow object, so a caller needs no
    // ShadowObject pointer for this.
    if (mesh) ShadowObject::RemoveShadowfromMesh(mesh);
}
void ShadowObjectUpdate_(Camera* cam) {
    if (cam) ShadowObject::Update(cam);
}
void ShadowObjectRenderVolume_() { ShadowObject::RenderVolume(); }
void ShadowObjectUpdateAnim_(ShadowObject* shad) {
    if (shad) shad->UpdateAnim();
}
void ShadowObjectInit_(ShadowObject* shad) {
    if (shad) shad->Init();
}
void ShadowObjectInitShadow_(ShadowObject* shad) {
    if (shad) shad->InitShadow();
}
void ShadowObjectUpdateCaster_(ShadowObject* shad) {
    if (shad) shad->UpdateCaster();
}
void ShadowObjectShadowRenderWorldZFail_() { ShadowObject::ShadowRenderWorldZFail(); }

// ---- Sprites ----

void SpriteSpriteTexCoords_(Sprite* sprite, int cell_x, int cell_y, int cell_w, int cell_h, int tex_w,
                            int tex_h, int uv_set) {
    if (sprite) sprite->SpriteTexCoords(cell_x, cell_y, cell_w, cell_h, tex_w, tex_h, uv_set);
}
void SpriteSpriteVertexColor_(Sprite* sprite, int v, float r, float g, float b) {
    if (sprite) sprite->SpriteVertexColor(v, r, g, b);
}

// ---- Surfaces ----

Surface* SurfaceCopy_(Surface* surf) {
    if (!surf) return nullptr;
    Surface* copy = surf->Copy();
    // No mesh lists the new copy through this call, so FreeSurface would find nobody to take a
    // reference from. Recording it here is what lets FreeSurface drop the copy's own reference
    // later; without this line a copy never added to a mesh would not be released by it.
    detail::HoldCopy(copy);
    return copy;
}
void SurfaceSurfaceColor_(Surface* surf, float r, float g, float b, float a) {
    if (surf) surf->SurfaceColor(r, g, b, a);
}
void SurfaceSurfaceRed_(Surface* surf, float r) {
    if (surf) surf->SurfaceRed(r);
}
void SurfaceSurfaceGreen_(Surface* surf, float g) {
    if (surf) surf->SurfaceGreen(g);
}
void SurfaceSurfaceBlue_(Surface* surf, float b) {
    if (surf) surf->SurfaceBlue(b);
}
void SurfaceSurfaceAlpha_(Surface* surf, float a) {
    if (surf) surf->SurfaceAlpha(a);
}
void SurfaceUpdateNormals_(Surface* surf) {
    if (surf) surf->UpdateNormals();
}
// The normal is read one component per call, and tri is passed on as given. A null surface gives
// 0.0f for each, so the three together form a zero vector and not a unit normal.
float SurfaceTriangleNX_(Surface* surf, int tri) { return surf ? surf->TriangleNX(tri) : 0.0f; }
float SurfaceTriangleNY_(Surface* surf, int tri) { return surf ? surf->TriangleNY(tri) : 0.0f; }
float SurfaceTriangleNZ_(Surface* surf, int tri) { return surf ? surf->TriangleNZ(tri) : 0.0f; }
void SurfaceUpdateVBO_(Surface* surf) {
    if (surf) surf->UpdateVBO();
}
void SurfaceFreeVBO_(Surface* surf) {
    // FreeSurface makes this same call itself before it lets go of a surface, so a caller need not
    // do it first.
    if (surf) surf->FreeVBO();
}
void SurfaceRemoveTri_(Surface* surf, int tri) {
    if (surf) surf->RemoveTri(tri);
}

// ---- Terrains ----

void TerrainUpdateTerrain_(Terrain* terr) {
    if (terr) terr->UpdateTerrain();
}
void TerrainRecreateROAM_(Terrain* terr) {
    if (terr) terr->RecreateROAM();
}
void Terraindrawsub_(Terrain* terr, int l, const float* v0, const float* v1, const float* v2) {
    // Each vertex is a pointer to floats, and the terrain gets all three or the call is skipped; l
    // is passed on without a check.
    if (terr && v0 && v1 && v2) terr->drawsub(l, v0, v1, v2);
}
void TerrainUpdateNormals_(Terrain* terr) {
    if (terr) terr->UpdateNormals();
}
void Terraincol_tree_sub_(Terrain* terr, int l, const float* v0, const float* v1, const float* v2) {
    if (terr && v0 && v1 && v2) terr->col_tree_sub(l, v0, v1, v2);
}

// ---- Textures ----

Texture* TextureCopy_(Texture* tex) { return tex ? tex->Copy() : nullptr; }
// Null comes back for a null texture; otherwise the result is whatever TexInList returns, which
// need not be the pointer passed in.
Texture* TextureTexInList_(Texture* tex) { return tex ? tex->TexInList() : nullptr; }
void TextureFilterFlags_(Texture* tex) {
    if (tex) tex->FilterFlags();
}

} // namespace lumo::flat
