// The command set: each command forwards to its handle method, type function or flat function.
#include "layer/commands.h"

#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "layer/lumo.h"

namespace lumo {

// Lets a program drive objects held by handles through plain functions, with no state of its own.
// Most functions call the like-named method on one of their handles; those with no object to act
// on call a static function of a type. Near the end, a group takes the engine object out of the
// handle with GetInstance, converts it where the flat function wants a narrower type, and calls
// that function directly; engine actions that come back are wrapped by Adopt. Arguments are passed
// on untested, so valid handles and sensible ranges are up to the caller.
int AddAnimSeq(const Ref<TEntity>& ent, int length) { return ent->AddAnimSeq(length); }

// rate is a whole number here and becomes a float only for the method, so a caller's fraction is
// lost on the way in: 0.5 arrives as 0 and 2.9 as 2.
void AlignToVector(const Ref<TEntity>& entity, float x, float y, float z, int axis, int rate) {
    entity->AlignToVector(x, y, z, axis, static_cast<float>(rate));
}

// The call goes through ent->, so the name resolves to the member function and the command does
// not call itself. The same holds for the other commands that share a name with their method.
void Animate(const Ref<TEntity>& ent, int Mode, float speed, int seq, int trans) {
    ent->Animate(Mode, speed, seq, trans);
}

int AnimLength(const Ref<TEntity>& ent) { return ent->AnimLength(); }

float AnimTime(const Ref<TEntity>& ent) { return ent->AnimTime(); }

// As in the other Collision getters that take one, index is handed on as it comes; nothing here
// compares it with CountCollisions, so a loop over contacts has to keep to that count itself.
Ref<TEntity> CollisionEntity(const Ref<TEntity>& ent, int index) { return ent->CollisionEntity(index); }

float CollisionNX(const Ref<TEntity>& ent, int index) { return ent->CollisionNX(index); }

float CollisionNY(const Ref<TEntity>& ent, int index) { return ent->CollisionNY(index); }

float CollisionNZ(const Ref<TEntity>& ent, int index) { return ent->CollisionNZ(index); }

Ref<TSurface> CollisionSurface(const Ref<TEntity>& ent, int index) { return ent->CollisionSurface(index); }

float CollisionTime(const Ref<TEntity>& ent, int index) { return ent->CollisionTime(index); }

int CollisionTriangle(const Ref<TEntity>& ent, int index) { return ent->CollisionTriangle(index); }

float CollisionX(const Ref<TEntity>& ent, int index) { return ent->CollisionX(index); }

float CollisionY(const Ref<TEntity>& ent, int index) { return ent->CollisionY(index); }

float CollisionZ(const Ref<TEntity>& ent, int index) { return ent->CollisionZ(index); }

// The entity to copy is the receiver and the new parent is the argument. texmirror makes ten
// copies of one sphere this way, at angles 0 to 324 in steps of 36, with a pivot as parent; it
// then frees the sphere and goes on using the copies.
Ref<TEntity> CopyEntity(const Ref<TEntity>& ent, const Ref<TEntity>& parent) {
    return ent->CopyEntity(parent);
}

int CountChildren(const Ref<TEntity>& ent) { return ent->CountChildren(); }

int CountCollisions(const Ref<TEntity>& ent) { return ent->CountCollisions(); }

// ent1 is the receiver and ent2 the argument. Both have the same type, so a swapped call still
// compiles and simply asks the question from the other entity. DeltaYaw works the same way.
float DeltaPitch(const Ref<TEntity>& ent1, const Ref<TEntity>& ent2) { return ent1->DeltaPitch(ent2); }

float DeltaYaw(const Ref<TEntity>& ent1, const Ref<TEntity>& ent2) { return ent1->DeltaYaw(ent2); }

void EntityAlpha(const Ref<TEntity>& ent, float alpha) { ent->EntityAlpha(alpha); }

void EntityBlend(const Ref<TEntity>& ent, int blend) { ent->EntityBlend(blend); }

void EntityBox(const Ref<TEntity>& ent, float x, float y, float z, float w, float h, float d) {
    ent->EntityBox(x, y, z, w, h, d);
}

std::string EntityClass(const Ref<TEntity>& ent) { return ent->EntityClass(); }

Ref<TEntity> EntityCollided(const Ref<TEntity>& ent, int type_no) { return ent->EntityCollided(type_no); }

// The examples give channels on a scale of 0 to 255, such as 255, 0, 0 for the red sphere. Nothing
// is clamped or rescaled on the way to the method.
void EntityColor(const Ref<TEntity>& ent, float red, float green, float blue) {
    ent->EntityColor(red, green, blue);
}

float EntityDistance(const Ref<TEntity>& ent1, const Ref<TEntity>& ent2) {
    return ent1->EntityDistance(ent2);
}

void EntityFX(const Ref<TEntity>& ent, int fx) { ent->EntityFX(fx); }

std::string EntityName(const Ref<TEntity>& ent) { return ent->EntityName(); }

void EntityOrder(const Ref<TEntity>& ent, int order) { ent->EntityOrder(order); }

// The child comes first and is the receiver; the parent is the argument. Both are entity handles,
// so the compiler does not notice a swap.
void EntityParent(const Ref<TEntity>& ent, const Ref<TEntity>& parent_ent, int glob) {
    ent->EntityParent(parent_ent, glob);
}

Ref<TEntity> EntityPick(const Ref<TEntity>& ent, float Range) { return ent->EntityPick(Range); }

// sightcheck sets this on its box, with 2 and 1, before it asks EntityVisible about the two
// spheres; the box is what breaks the line of sight there.
void EntityPickMode(const Ref<TEntity>& ent, int pick_mode, int obscurer) {
    ent->EntityPickMode(pick_mode, obscurer);
}

float EntityPitch(const Ref<TEntity>& ent, int glob) { return ent->EntityPitch(glob); }

void EntityRadius(const Ref<TEntity>& ent, float radius_x, float radius_y) {
    ent->EntityRadius(radius_x, radius_y);
}

float EntityRoll(const Ref<TEntity>& ent, int glob) { return ent->EntityRoll(glob); }

float EntityScaleX(const Ref<TEntity>& ent, int glob) { return ent->EntityScaleX(glob); }

float EntityScaleY(const Ref<TEntity>& ent, int glob) { return ent->EntityScaleY(glob); }

float EntityScaleZ(const Ref<TEntity>& ent, int glob) { return ent->EntityScaleZ(glob); }

void EntityShininess(const Ref<TEntity>& ent, float shine) { ent->EntityShininess(shine); }

// frame comes before index, as in BrushTexture. Both are ints, so exchanging them compiles without
// a word.
void EntityTexture(const Ref<TEntity>& ent, const Ref<TTexture>& tex, int frame, int index) {
    ent->EntityTexture(tex, frame, index);
}

void EntityType(const Ref<TEntity>& ent, int type_no, int recursive) { ent->EntityType(type_no, recursive); }

float EntityX(const Ref<TEntity>& ent, int glob) { return ent->EntityX(glob); }

float EntityY(const Ref<TEntity>& ent, int glob) { return ent->EntityY(glob); }

float EntityYaw(const Ref<TEntity>& ent, int glob) { return ent->EntityYaw(glob); }

float EntityZ(const Ref<TEntity>& ent, int glob) { return ent->EntityZ(glob); }

int ExtractAnimSeq(const Ref<TEntity>& ent, int first_frame, int last_frame, int seq) {
    return ent->ExtractAnimSeq(first_frame, last_frame, seq);
}

Ref<TEntity> FindChild(const Ref<TEntity>& ent, const std::string& child_name) {
    return ent->FindChild(child_name);
}

// The handle arrives by const reference, so the caller's variable is not cleared and still holds
// the freed entity's handle afterwards. The examples set theirs to nullptr right after the call.
void FreeEntity(const Ref<TEntity>& ent) { ent->FreeEntity(); }

Ref<TEntity> GetChild(const Ref<TEntity>& ent, int child_no) { return ent->GetChild(child_no); }

Ref<TBrush> GetEntityBrush(const Ref<TEntity>& ent) { return ent->GetEntityBrush(); }

int GetEntityType(const Ref<TEntity>& ent) { return ent->GetEntityType(); }

float GetMatElement(const Ref<TEntity>& ent, int row, int col) { return ent->GetMatElement(row, col); }

Ref<TEntity> GetParent(const Ref<TEntity>& ent) { return ent->GetParent(); }

void HideEntity(const Ref<TEntity>& ent) { ent->HideEntity(); }

int LoadAnimSeq(const Ref<TEntity>& ent, const std::string& file) { return ent->LoadAnimSeq(file); }

// Moves along the entity's own axes, which is why there is no glob argument and why the order with
// turning matters. texmirror turns each copy by its angle and then moves it 10 along z, which
// spreads the copies over a ring; moving first would leave all ten in one spot.
void MoveEntity(const Ref<TEntity>& ent, float x, float y, float z) { ent->MoveEntity(x, y, z); }

void NameEntity(const Ref<TEntity>& ent, const std::string& name) { ent->NameEntity(name); }

void PaintEntity(const Ref<TEntity>& ent, const Ref<TBrush>& brush) { ent->PaintEntity(brush); }

// ent is the one that turns, and target_ent is only aimed at. The aim depends on where both stand
// at the time of the call, so place them first, as sightcheck does with its camera and second
// sphere.
void PointEntity(const Ref<TEntity>& ent, const Ref<TEntity>& target_ent, float roll) {
    ent->PointEntity(target_ent, roll);
}

// Sets a place rather than adding a step. texmirror uses this in each frame to put its camera back
// at (0, 7, 0) before MoveEntity takes it d along its view; without the reset the steps would add
// up from frame to frame.
void PositionEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob) {
    ent->PositionEntity(x, y, z, glob);
}

void ResetEntity(const Ref<TEntity>& ent) { ent->ResetEntity(); }

void RotateEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob) {
    ent->RotateEntity(x, y, z, glob);
}

void ScaleEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob) {
    ent->ScaleEntity(x, y, z, glob);
}

void SetAnimKey(const Ref<TEntity>& ent, float frame, int pos_key, int rot_key, int scale_key) {
    ent->SetAnimKey(frame, pos_key, rot_key, scale_key);
}

void SetAnimTime(const Ref<TEntity>& ent, float time, int seq) { ent->SetAnimTime(time, seq); }

void ShowEntity(const Ref<TEntity>& ent) { ent->ShowEntity(); }

void TranslateEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob) {
    ent->TranslateEntity(x, y, z, glob);
}

void TurnEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob) {
    ent->TurnEntity(x, y, z, glob);
}

void CameraClsColor(const Ref<TCamera>& cam, float r, float g, float b) { cam->CameraClsColor(r, g, b); }

void CameraClsMode(const Ref<TCamera>& cam, int cls_depth, int cls_zbuffer) {
    cam->CameraClsMode(cls_depth, cls_zbuffer);
}

void CameraFogColor(const Ref<TCamera>& cam, float r, float g, float b) { cam->CameraFogColor(r, g, b); }

void CameraFogMode(const Ref<TCamera>& cam, int Mode) { cam->CameraFogMode(Mode); }

void CameraFogRange(const Ref<TCamera>& cam, float nnear, float nfar) { cam->CameraFogRange(nnear, nfar); }

Ref<TEntity> CameraPick(const Ref<TCamera>& cam, float x, float y) { return cam->CameraPick(x, y); }

// Returns nothing: the result is read back with ProjectedX, ProjectedY and ProjectedZ, which take
// no camera or point. Read them before projecting the next point.
void CameraProject(const Ref<TCamera>& cam, float x, float y, float z) { cam->CameraProject(x, y, z); }

void CameraProjMode(const Ref<TCamera>& cam, int Mode) { cam->CameraProjMode(Mode); }

void CameraRange(const Ref<TCamera>& cam, float nnear, float nfar) { cam->CameraRange(nnear, nfar); }

// texmirror gives its overhead camera a viewport of 128 by 128, the same size as the texture that
// BackBufferToTex later fills from it. Change one and the other has to follow.
void CameraViewport(const Ref<TCamera>& cam, int x, int y, int width, int height) {
    cam->CameraViewport(x, y, width, height);
}

void CameraZoom(const Ref<TCamera>& cam, float zoom) { cam->CameraZoom(zoom); }

// The entity is the first argument, but the question is put to the camera, so receiver and
// argument change places here. Keep that in mind when copying the pattern of the neighbouring
// commands.
int EntityInView(const Ref<TEntity>& ent, const Ref<TCamera>& cam) { return cam->EntityInView(ent); }

void LightColor(const Ref<TLight>& light, float red, float green, float blue) {
    light->LightColor(red, green, blue);
}

void LightConeAngles(const Ref<TLight>& light, float inner_ang, float outer_ang) {
    light->LightConeAngles(inner_ang, outer_ang);
}

void LightRange(const Ref<TLight>& light, float Range) { light->LightRange(Range); }

// mesh1 is the receiver and also the source; mesh2 is the mesh that grows. treeforge calls
// AddMesh(trunk, tree) and then frees the trunk. With the arguments swapped the cone would be
// copied into the trunk, the trunk freed, and a bare cone left on screen.
void AddMesh(const Ref<TMesh>& mesh1, const Ref<TMesh>& mesh2) { mesh1->AddMesh(mesh2); }

Ref<TMesh> CopyMesh(const Ref<TMesh>& mesh, const Ref<TEntity>& parent) { return mesh->CopyMesh(parent); }

int CountSurfaces(const Ref<TMesh>& mesh) { return mesh->CountSurfaces(); }

Ref<TSurface> FindSurface(const Ref<TMesh>& mesh, const Ref<TBrush>& brush) {
    return mesh->FindSurface(brush);
}

// The first three floats are a position and the next three a size, not a second corner as in the
// box helpers. A box from 1 to 4 along x is therefore x = 1 and width = 3.
void FitMesh(const Ref<TMesh>& mesh, float x, float y, float z, float width, float height, float depth,
             int uniform) {
    mesh->FitMesh(x, y, z, width, height, depth, uniform);
}

void FlipMesh(const Ref<TMesh>& mesh) { mesh->FlipMesh(); }

Ref<TSurface> GetSurface(const Ref<TMesh>& mesh, int surf_no) { return mesh->GetSurface(surf_no); }

float MeshDepth(const Ref<TMesh>& mesh) { return mesh->MeshDepth(); }

// Both meshes have the same type; mesh1 is the receiver. The method's int is returned as it is.
int MeshesIntersect(const Ref<TMesh>& mesh1, const Ref<TMesh>& mesh2) {
    return mesh1->MeshesIntersect(mesh2);
}

float MeshHeight(const Ref<TMesh>& mesh) { return mesh->MeshHeight(); }

float MeshWidth(const Ref<TMesh>& mesh) { return mesh->MeshWidth(); }

// treeforge paints the cone and the trunk with different brushes before merging them. Painting
// after AddMesh would act on the merged mesh, with the trunk's surfaces already in it.
void PaintMesh(const Ref<TMesh>& mesh, const Ref<TBrush>& brush) { mesh->PaintMesh(brush); }

void PositionMesh(const Ref<TMesh>& mesh, float px, float py, float pz) { mesh->PositionMesh(px, py, pz); }

Ref<TMesh> RepeatMesh(const Ref<TMesh>& mesh, const Ref<TEntity>& parent) { return mesh->RepeatMesh(parent); }

void RotateMesh(const Ref<TMesh>& mesh, float pitch, float yaw, float roll) {
    mesh->RotateMesh(pitch, yaw, roll);
}

// Goes to the mesh method, not to ScaleEntity, and has no glob argument. Order counts when it is
// combined with PositionMesh, because scaling about the origin also scales an earlier shift:
// treeforge scales by 2 and then shifts by 1.5, which leaves 1.5, while the reverse would give 3.
void ScaleMesh(const Ref<TMesh>& mesh, float sx, float sy, float sz) { mesh->ScaleMesh(sx, sy, sz); }

// Bones and weights alternate, each weight right behind its bone. int and float convert into each
// other silently, so a call that is out of step still compiles: a weight of 0.7 landing in a bone
// slot becomes bone 0.
void SkinMesh(const Ref<TMesh>& mesh, int surf_no_get, int vid, int bone1, float weight1, int bone2,
              float weight2, int bone3, float weight3, int bone4, float weight4) {
    mesh->SkinMesh(surf_no_get, vid, bone1, weight1, bone2, weight2, bone3, weight3, bone4, weight4);
}

void UpdateNormals(const Ref<TMesh>& mesh) { mesh->UpdateNormals(); }

void HandleSprite(const Ref<TSprite>& sprite, float h_x, float h_y) { sprite->HandleSprite(h_x, h_y); }

void RotateSprite(const Ref<TSprite>& sprite, float ang) { sprite->RotateSprite(ang); }

void ScaleSprite(const Ref<TSprite>& sprite, float s_x, float s_y) { sprite->ScaleSprite(s_x, s_y); }

void SpriteRenderMode(const Ref<TSprite>& sprite, int Mode) { sprite->SpriteRenderMode(Mode); }

void SpriteViewMode(const Ref<TSprite>& sprite, int Mode) { sprite->SpriteViewMode(Mode); }

// The corners go on in the order given. Where faces are culled by winding, that order decides
// which side is seen.
int AddTriangle(const Ref<TSurface>& surf, int v0, int v1, int v2) { return surf->AddTriangle(v0, v1, v2); }

int AddVertex(const Ref<TSurface>& surf, float x, float y, float z, float u, float v, float w) {
    return surf->AddVertex(x, y, z, u, v, w);
}

void ClearSurface(const Ref<TSurface>& surf, int clear_verts, int clear_tris) {
    surf->ClearSurface(clear_verts, clear_tris);
}

int CountTriangles(const Ref<TSurface>& surf) { return surf->CountTriangles(); }

int CountVertices(const Ref<TSurface>& surf) { return surf->CountVertices(); }

Ref<TBrush> GetSurfaceBrush(const Ref<TSurface>& surf) { return surf->GetSurfaceBrush(); }

void PaintSurface(const Ref<TSurface>& surf, const Ref<TBrush>& brush) { surf->PaintSurface(brush); }

int TriangleVertex(const Ref<TSurface>& surf, int tri_no, int corner) {
    return surf->TriangleVertex(tri_no, corner);
}

void UpdateTexCoords(const Ref<TSurface>& surf) { surf->UpdateTexCoords(); }

float VertexAlpha(const Ref<TSurface>& surf, int vid) { return surf->VertexAlpha(vid); }

float VertexBlue(const Ref<TSurface>& surf, int vid) { return surf->VertexBlue(vid); }

void VertexColor(const Ref<TSurface>& surf, int vid, float r, float g, float b, float a) {
    surf->VertexColor(vid, r, g, b, a);
}

void VertexCoords(const Ref<TSurface>& surf, int vid, float x, float y, float z) {
    surf->VertexCoords(vid, x, y, z);
}

float VertexGreen(const Ref<TSurface>& surf, int vid) { return surf->VertexGreen(vid); }

void VertexNormal(const Ref<TSurface>& surf, int vid, float nx, float ny, float nz) {
    surf->VertexNormal(vid, nx, ny, nz);
}

float VertexNX(const Ref<TSurface>& surf, int vid) { return surf->VertexNX(vid); }

float VertexNY(const Ref<TSurface>& surf, int vid) { return surf->VertexNY(vid); }

float VertexNZ(const Ref<TSurface>& surf, int vid) { return surf->VertexNZ(vid); }

float VertexRed(const Ref<TSurface>& surf, int vid) { return surf->VertexRed(vid); }

// w stands before coord_set, so a call for another set has to spell w out, as in u, v, 0, 1. A
// single 1 after v would land in w and leave the set unchosen.
void VertexTexCoords(const Ref<TSurface>& surf, int vid, float u, float v, float w, int coord_set) {
    surf->VertexTexCoords(vid, u, v, w, coord_set);
}

float VertexU(const Ref<TSurface>& surf, int vid, int coord_set) { return surf->VertexU(vid, coord_set); }

float VertexV(const Ref<TSurface>& surf, int vid, int coord_set) { return surf->VertexV(vid, coord_set); }

float VertexW(const Ref<TSurface>& surf, int vid, int coord_set) { return surf->VertexW(vid, coord_set); }

float VertexX(const Ref<TSurface>& surf, int vid) { return surf->VertexX(vid); }

float VertexY(const Ref<TSurface>& surf, int vid) { return surf->VertexY(vid); }

float VertexZ(const Ref<TSurface>& surf, int vid) { return surf->VertexZ(vid); }

// Copies what the back buffer holds at that moment, so the call belongs after the RenderWorld that
// draws the wanted view and before the next one. texmirror shows only the overhead camera,
// renders, copies, then switches cameras and renders the main view; copying after the second
// render would put the main view on the cube.
void BackBufferToTex(const Ref<TTexture>& tex, int frame) { tex->BackBufferToTex(frame); }

// The method takes a pointer to non-const, hence the cast. It holds only as long as the method
// does not write through the pointer, since writing to an object that was defined const is
// undefined behaviour. No length is passed, so the buffer must be large enough for the frame.
void BufferToTex(const Ref<TTexture>& tex, const unsigned char* buffer, int frame) {
    tex->BufferToTex(const_cast<unsigned char*>(buffer) /* only read */, frame);
}

void CameraToTex(const Ref<TTexture>& tex, const Ref<TCamera>& cam, int frame) {
    tex->CameraToTex(cam, frame);
}

void DepthBufferToTex(const Ref<TTexture>& tex, const Ref<TCamera>& cam) { tex->DepthBufferToTex(cam); }

void FreeTexture(const Ref<TTexture>& tex) { tex->FreeTexture(); }

void PositionTexture(const Ref<TTexture>& tex, float u_pos, float v_pos) {
    tex->PositionTexture(u_pos, v_pos);
}

void RotateTexture(const Ref<TTexture>& tex, float ang) { tex->RotateTexture(ang); }

void ScaleTexture(const Ref<TTexture>& tex, float u_scale, float v_scale) {
    tex->ScaleTexture(u_scale, v_scale);
}

// The reverse direction of BufferToTex: here the buffer is written, so it is not const. The caller
// provides and owns the memory, and since no length is passed it must have room for the whole
// frame.
void TexToBuffer(const Ref<TTexture>& tex, unsigned char* buffer, int frame) {
    tex->TexToBuffer(buffer, frame);
}

void TextureBlend(const Ref<TTexture>& tex, int blend) { tex->TextureBlend(blend); }

void TextureCoords(const Ref<TTexture>& tex, int coords) { tex->TextureCoords(coords); }

std::string TextureName(const Ref<TTexture>& tex) { return tex->TextureName(); }

void BrushAlpha(const Ref<TBrush>& brush, float a) { brush->BrushAlpha(a); }

void BrushBlend(const Ref<TBrush>& brush, int blend) { brush->BrushBlend(blend); }

void BrushColor(const Ref<TBrush>& brush, float r, float g, float b) { brush->BrushColor(r, g, b); }

void BrushFX(const Ref<TBrush>& brush, int fx) { brush->BrushFX(fx); }

void BrushShininess(const Ref<TBrush>& brush, float s) { brush->BrushShininess(s); }

void BrushTexture(const Ref<TBrush>& brush, const Ref<TTexture>& tex, int frame, int index) {
    brush->BrushTexture(tex, frame, index);
}

void FreeBrush(const Ref<TBrush>& brush) { brush->FreeBrush(); }

Ref<TTexture> GetBrushTexture(const Ref<TBrush>& brush, int index) { return brush->GetBrushTexture(index); }

void ModifyTerrain(const Ref<TTerrain>& terr, int x, int z, float new_height) {
    terr->ModifyTerrain(x, z, new_height);
}

float TerrainHeight(const Ref<TTerrain>& terr, int x, int z) { return terr->TerrainHeight(x, z); }

float TerrainX(const Ref<TTerrain>& terr, float x, float y, float z) { return terr->TerrainX(x, y, z); }

float TerrainY(const Ref<TTerrain>& terr, float x, float y, float z) { return terr->TerrainY(x, y, z); }

float TerrainZ(const Ref<TTerrain>& terr, float x, float y, float z) { return terr->TerrainZ(x, y, z); }

void ModifyGeosphere(const Ref<TGeosphere>& geo, int x, int z, float new_height) {
    geo->ModifyGeosphere(x, z, new_height);
}

// Has the same parameter list as OctreeMesh, so calling one in place of the other compiles; only
// the name chooses between the two methods.
void OctreeBlock(const Ref<TOcTree>& octree, const Ref<TMesh>& mesh, int level, float X, float Y, float Z,
                 float Near, float Far) {
    octree->OctreeBlock(mesh, level, X, Y, Z, Near, Far);
}

void OctreeMesh(const Ref<TOcTree>& octree, const Ref<TMesh>& mesh, int level, float X, float Y, float Z,
                float Near, float Far) {
    octree->OctreeMesh(mesh, level, X, Y, Z, Near, Far);
}

// Passes the caller's own pointer on with its three dimensions; no copy is made here and no
// ownership is taken. The dimensions are not checked against the array, so they must describe its
// real size.
void FluidArray(const Ref<TFluid>& fluid, float* Array, int w, int h, int d) {
    fluid->FluidArray(Array, w, h, d);
}

// The parameter has the same name as its type and hides it inside the body, so FieldFunction there
// means the function passed in. To name the type in the body, rename the parameter first.
void FluidFunction(const Ref<TFluid>& fluid, FieldFunction FieldFunction) {
    fluid->FluidFunction(FieldFunction);
}

// Passes a function on to the emitter, so this command runs no particle code itself.
void EmitterParticleFunction(const Ref<TParticleEmitter>& emit, ParticleFunction EmitterFunction) {
    emit->EmitterParticleFunction(EmitterFunction);
}

void EmitterParticleLife(const Ref<TParticleEmitter>& emit, int l) { emit->EmitterParticleLife(l); }

void EmitterParticleSpeed(const Ref<TParticleEmitter>& emit, float s) { emit->EmitterParticleSpeed(s); }

void EmitterRate(const Ref<TParticleEmitter>& emit, float r) { emit->EmitterRate(r); }

void EmitterVariance(const Ref<TParticleEmitter>& emit, float v) { emit->EmitterVariance(v); }

void EmitterVector(const Ref<TParticleEmitter>& emit, float x, float y, float z) {
    emit->EmitterVector(x, y, z);
}

// The value is passed by copy: a later change to the caller's variable does not reach the shader
// until the command is called again. UseFloat is the variant that passes the variable itself.
void SetFloat(const Ref<TShader>& material, const std::string& name, float v1) {
    material->SetFloat(name, v1);
}

void SetFloat2(const Ref<TShader>& material, const std::string& name, float v1, float v2) {
    material->SetFloat2(name, v1, v2);
}

void SetFloat3(const Ref<TShader>& material, const std::string& name, float v1, float v2, float v3) {
    material->SetFloat3(name, v1, v2, v3);
}

void SetFloat4(const Ref<TShader>& material, const std::string& name, float v1, float v2, float v3,
               float v4) {
    material->SetFloat4(name, v1, v2, v3, v4);
}

// Name, not overloading, chooses between whole and floating values. SetFloat with 3 compiles too,
// but the value becomes 3.0f and takes the float method instead of this one.
void SetInteger(const Ref<TShader>& material, const std::string& name, int v1) {
    material->SetInteger(name, v1);
}

void SetInteger2(const Ref<TShader>& material, const std::string& name, int v1, int v2) {
    material->SetInteger2(name, v1, v2);
}

void SetInteger3(const Ref<TShader>& material, const std::string& name, int v1, int v2, int v3) {
    material->SetInteger3(name, v1, v2, v3);
}

void SetInteger4(const Ref<TShader>& material, const std::string& name, int v1, int v2, int v3, int v4) {
    material->SetInteger4(name, v1, v2, v3, v4);
}

// Although the parameter is called tex, it is a TMaterial. That type is the difference from
// ShaderTexture, whose other parameters are the same.
void ShaderMaterial(const Ref<TShader>& material, const Ref<TMaterial>& tex, const std::string& name,
                    int index) {
    material->ShaderMaterial(tex, name, index);
}

void ShaderTexture(const Ref<TShader>& material, const Ref<TTexture>& tex, const std::string& name,
                   int index) {
    material->ShaderTexture(tex, name, index);
}

// v1 is a reference all the way through, so the method receives the caller's own variable and not
// a copy. Dropping the & here would hand on a parameter that ends with this call. A literal or
// temporary cannot be passed.
void UseFloat(const Ref<TShader>& material, const std::string& name, float& v1) {
    material->UseFloat(name, v1);
}

// Each component is a separate reference, so the variables need not lie next to each other in
// memory. The other Use commands with several values do the same.
void UseFloat2(const Ref<TShader>& material, const std::string& name, float& v1, float& v2) {
    material->UseFloat2(name, v1, v2);
}

void UseFloat3(const Ref<TShader>& material, const std::string& name, float& v1, float& v2, float& v3) {
    material->UseFloat3(name, v1, v2, v3);
}

void UseFloat4(const Ref<TShader>& material, const std::string& name, float& v1, float& v2, float& v3,
               float& v4) {
    material->UseFloat4(name, v1, v2, v3, v4);
}

// Needs a real int variable: a float cannot bind to int&, so a mismatch that SetInteger would
// silently convert is a compile error here.
void UseInteger(const Ref<TShader>& material, const std::string& name, int& v1) {
    material->UseInteger(name, v1);
}

void UseInteger2(const Ref<TShader>& material, const std::string& name, int& v1, int& v2) {
    material->UseInteger2(name, v1, v2);
}

void UseInteger3(const Ref<TShader>& material, const std::string& name, int& v1, int& v2, int& v3) {
    material->UseInteger3(name, v1, v2, v3);
}

void UseInteger4(const Ref<TShader>& material, const std::string& name, int& v1, int& v2, int& v3, int& v4) {
    material->UseInteger4(name, v1, v2, v3, v4);
}

// Takes a Mode number where the UseFloat and UseInteger commands take variables, so the caller
// passes no matrix data of its own.
void UseMatrix(const Ref<TShader>& material, const std::string& name, int Mode) {
    material->UseMatrix(name, Mode);
}

void UseSurface(const Ref<TShader>& material, const std::string& name, const Ref<TSurface>& surf, int vbo) {
    material->UseSurface(name, surf, vbo);
}

// The handle is a const reference, so as with FreeEntity the caller's variable keeps its handle
// after the call.
void FreeShadow(const Ref<TShadowObject>& shad) { shad->FreeShadow(); }

void StencilAlpha(const Ref<TStencil>& stencil, float a) { stencil->StencilAlpha(a); }

void StencilClsColor(const Ref<TStencil>& stencil, float r, float g, float b) {
    stencil->StencilClsColor(r, g, b);
}

void StencilClsMode(const Ref<TStencil>& stencil, int cls_color, int cls_zbuffer) {
    stencil->StencilClsMode(cls_color, cls_zbuffer);
}

void StencilMesh(const Ref<TStencil>& stencil, const Ref<TMesh>& mesh, int Mode) {
    stencil->StencilMesh(mesh, Mode);
}

void StencilMode(const Ref<TStencil>& stencil, int m, int o) { stencil->StencilMode(m, o); }

// act1 is the receiver and act2 the one appended. The two types are equal, so a swapped call
// compiles and builds the chain the other way round.
void AppendAction(const Ref<TAction>& act1, const Ref<TAction>& act2) { act1->AppendAction(act2); }

void FreeAction(const Ref<TAction>& act) { act->FreeAction(); }

void VoxelSpriteMaterial(const Ref<TVoxelSprite>& voxelspr, const Ref<TMaterial>& mat) {
    voxelspr->VoxelSpriteMaterial(mat);
}

// Called on the type and not on a handle, so the setting belongs to no single camera or entity.
void AmbientLight(float r, float g, float b) { TGlobal::AmbientLight(r, g, b); }

void ClearCollisions() { TGlobal::ClearCollisions(); }

// The three ints are separate choices in the order entities, brushes, textures. No handles are
// passed in, so the variables a program still holds are not reset by this command; clear them
// along with it.
void ClearWorld(int entities, int brushes, int textures) { TGlobal::ClearWorld(entities, brushes, textures); }

// Takes numbers and not handles: a rule is given for types of entity, and EntityType is the
// command that gives an entity its type number.
void Collisions(int src_no, int dest_no, int method_no, int response_no) {
    TGlobal::Collisions(src_no, dest_no, method_no, response_no);
}

// Draws without advancing anything, so it can run more than once in a frame. texmirror calls it
// twice between two flips, once for each camera, after a single UpdateWorld.
void RenderWorld() { TGlobal::RenderWorld(); }

// Kept apart from RenderWorld so that a program can leave it out: sightcheck does, since nothing
// in it moves by itself or collides. texmirror calls it once a frame, before the first render.
void UpdateWorld(float anim_speed) { TGlobal::UpdateWorld(anim_speed); }

// Takes no argument, so the value comes from state kept behind TEntity, left there by the last
// TForm command. Read X, Y and Z before transforming anything else.
float TFormedX() { return TEntity::TFormedX(); }

float TFormedY() { return TEntity::TFormedY(); }

float TFormedZ() { return TEntity::TFormedZ(); }

// Returns nothing; the result is fetched with TFormedX, TFormedY and TFormedZ. src_ent comes
// before dest_ent, and swapping the two compiles but transforms the other way.
void TFormNormal(float x, float y, float z, const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent) {
    TEntity::TFormNormal(x, y, z, src_ent, dest_ent);
}

// Separate from TFormVector because a point is affected by where the entities stand, while a
// direction is not. Using the wrong one compiles, since the parameters are the same.
void TFormPoint(float x, float y, float z, const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent) {
    TEntity::TFormPoint(x, y, z, src_ent, dest_ent);
}

void TFormVector(float x, float y, float z, const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent) {
    TEntity::TFormVector(x, y, z, src_ent, dest_ent);
}

// The examples call this with no argument. C++ allows a default value to be given only once for a
// function, so it must not be repeated in this definition; the same goes for the other create and
// load commands.
Ref<TCamera> CreateCamera(const Ref<TEntity>& parent) { return TCamera::CreateCamera(parent); }

Ref<TLight> CreateLight(int light_type, const Ref<TEntity>& parent) {
    return TLight::CreateLight(light_type, parent);
}

Ref<TPivot> CreatePivot(const Ref<TEntity>& parent) { return TPivot::CreatePivot(parent); }

// segments and solid are both ints, in that order: treeforge's CreateCone(8, 1) asks for 8
// segments and a solid cone.
Ref<TMesh> CreateCone(int segments, int solid, const Ref<TEntity>& parent) {
    return TMesh::CreateCone(segments, solid, parent);
}

Ref<TMesh> CreateCube(const Ref<TEntity>& parent) { return TMesh::CreateCube(parent); }

Ref<TMesh> CreateCylinder(int segments, int solid, const Ref<TEntity>& parent) {
    return TMesh::CreateCylinder(segments, solid, parent);
}

Ref<TMesh> CreateMesh(const Ref<TEntity>& parent) { return TMesh::CreateMesh(parent); }

Ref<TMesh> CreatePlane(int divisions, const Ref<TEntity>& parent) {
    return TMesh::CreatePlane(divisions, parent);
}

Ref<TMesh> CreateQuad(const Ref<TEntity>& parent) { return TMesh::CreateQuad(parent); }

Ref<TMesh> CreateSphere(int segments, const Ref<TEntity>& parent) {
    return TMesh::CreateSphere(segments, parent);
}

Ref<TMesh> LoadAnimMesh(const std::string& file, const Ref<TEntity>& parent) {
    return TMesh::LoadAnimMesh(file, parent);
}

Ref<TMesh> LoadMesh(const std::string& file, const Ref<TEntity>& parent) {
    return TMesh::LoadMesh(file, parent);
}

// For a difference the order of m1 and m2 matters: the first minus the second is not the second
// minus the first. The result comes back as a mesh handle of its own.
Ref<TMesh> MeshCSG(const Ref<TMesh>& m1, const Ref<TMesh>& m2, int method_no) {
    return TMesh::MeshCSG(m1, m2, method_no);
}

Ref<TSprite> CreateSprite(const Ref<TEntity>& parent) { return TSprite::CreateSprite(parent); }

Ref<TSprite> LoadSprite(const std::string& tex_file, int tex_flag, const Ref<TEntity>& parent) {
    return TSprite::LoadSprite(tex_file, tex_flag, parent);
}

Ref<TBone> CreateBone(const Ref<TMesh>& mesh, const Ref<TEntity>& parent_ent) {
    return TBone::CreateBone(mesh, parent_ent);
}

// A static call, although a mesh is involved: the mesh is an argument and the returned handle is
// the surface.
Ref<TSurface> CreateSurface(const Ref<TMesh>& mesh, const Ref<TBrush>& brush) {
    return TSurface::CreateSurface(mesh, brush);
}

// texmirror and treeforge call this right after opening the window, before they create or load a
// texture, so that no earlier filter is in force when theirs are made.
void ClearTextureFilters() { TTexture::ClearTextureFilters(); }

Ref<TTexture> CreateTexture(int width, int height, int flags, int frames) {
    return TTexture::CreateTexture(width, height, flags, frames);
}

// Five ints follow the file name: flags, frame width, frame height, first frame, frame count. The
// compiler cannot tell them apart, so check the order at the call. LoadMaterial has the same list.
Ref<TTexture> LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                              int first_frame, int frame_count) {
    return TTexture::LoadAnimTexture(file, flags, frame_width, frame_height, first_frame, frame_count);
}

Ref<TTexture> LoadTexture(const std::string& file, int flags) { return TTexture::LoadTexture(file, flags); }

void TextureFilter(const std::string& match_text, int flags) { TTexture::TextureFilter(match_text, flags); }

Ref<TBrush> CreateBrush(float r, float g, float b) { return TBrush::CreateBrush(r, g, b); }

// treeforge passes the returned handle straight to PaintMesh without storing it, so there the
// brush handle is a temporary that lasts until the end of that statement.
Ref<TBrush> LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
    return TBrush::LoadBrush(file, flags, u_scale, v_scale);
}

// Goes to TPick rather than to either entity. sightcheck asks again in each frame, after the arrow
// keys have moved the box, and takes 1 as visible; asking before the move would show the answer
// for the previous position.
int EntityVisible(const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent) {
    return TPick::EntityVisible(src_ent, dest_ent);
}

// Seven floats in a row, the start first, then the line's extent along each axis, then the radius.
// The entity hit is returned, and details of the hit are read with the Picked commands.
Ref<TEntity> LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}

// Like the other Picked commands, takes no argument and reports on the latest pick. Fetch what you
// need before the next pick replaces it.
Ref<TEntity> PickedEntity() { return TPick::PickedEntity(); }

float PickedNX() { return TPick::PickedNX(); }

float PickedNY() { return TPick::PickedNY(); }

float PickedNZ() { return TPick::PickedNZ(); }

Ref<TSurface> PickedSurface() { return TPick::PickedSurface(); }

float PickedTime() { return TPick::PickedTime(); }

int PickedTriangle() { return TPick::PickedTriangle(); }

float PickedX() { return TPick::PickedX(); }

float PickedY() { return TPick::PickedY(); }

float PickedZ() { return TPick::PickedZ(); }

// Works on three plain numbers with no entity, so it can be used on a direction before anything is
// turned to it.
float VectorPitch(float vx, float vy, float vz) { return TVector::VectorPitch(vx, vy, vz); }

float VectorYaw(float vx, float vy, float vz) { return TVector::VectorYaw(vx, vy, vz); }

// Takes the shader sources themselves, while LoadShader takes file names. Both have three strings,
// so passing a path here compiles and the path is then treated as source text.
Ref<TShader> CreateShader(const std::string& ShaderName, const std::string& VshaderString,
                          const std::string& FshaderString) {
    return TShader::CreateShader(ShaderName, VshaderString, FshaderString);
}

Ref<TShader> LoadShader(const std::string& ShaderName, const std::string& VshaderFileName,
                        const std::string& FshaderFileName) {
    return TShader::LoadShader(ShaderName, VshaderFileName, FshaderFileName);
}

Ref<TMaterial> LoadMaterial(const std::string& filename, int flags, int frame_width, int frame_height,
                            int first_frame, int frame_count) {
    return TMaterial::LoadMaterial(filename, flags, frame_width, frame_height, first_frame, frame_count);
}

Ref<TTerrain> CreateTerrain(int size, const Ref<TEntity>& parent) {
    return TTerrain::CreateTerrain(size, parent);
}

Ref<TTerrain> LoadTerrain(const std::string& file, const Ref<TEntity>& parent) {
    return TTerrain::LoadTerrain(file, parent);
}

Ref<TGeosphere> CreateGeosphere(int size, const Ref<TEntity>& parent) {
    return TGeosphere::CreateGeosphere(size, parent);
}

Ref<TGeosphere> LoadGeosphere(const std::string& file, const Ref<TEntity>& parent) {
    return TGeosphere::LoadGeosphere(file, parent);
}

Ref<TOcTree> CreateOcTree(float w, float h, float d, const Ref<TEntity>& parent_ent) {
    return TOcTree::CreateOcTree(w, h, d, parent_ent);
}

// The mesh called parent is the one the shadow belongs to. Static has a capital because static is
// a keyword and cannot name a parameter.
Ref<TShadowObject> CreateShadow(const Ref<TMesh>& parent, int Static) {
    return TShadowObject::CreateShadow(parent, Static);
}

Ref<TStencil> CreateStencil() { return TStencil::CreateStencil(); }

Ref<TFluid> CreateFluid() { return TFluid::CreateFluid(); }

// The fluid comes first and is separate from parent_ent: one says which fluid the blob belongs to,
// the other where it hangs in the scene. A fluid has to exist before its blobs.
Ref<TBlob> CreateBlob(const Ref<TFluid>& fluid, float radius, const Ref<TEntity>& parent_ent) {
    return TBlob::CreateBlob(fluid, radius, parent_ent);
}

Ref<TVoxelSprite> CreateVoxelSprite(int slices, const Ref<TEntity>& parent) {
    return TVoxelSprite::CreateVoxelSprite(slices, parent);
}

Ref<TConstraint> CreateConstraint(const Ref<TEntity>& p1, const Ref<TEntity>& p2, float l) {
    return TConstraint::CreateConstraint(p1, p2, l);
}

// body is the entity being driven and p1 to p4 are four further entities. All five have the same
// type, so their order is the caller's responsibility.
Ref<TRigidBody> CreateRigidBody(const Ref<TEntity>& body, const Ref<TEntity>& p1, const Ref<TEntity>& p2,
                                const Ref<TEntity>& p3, const Ref<TEntity>& p4) {
    return TRigidBody::CreateRigidBody(body, p1, p2, p3, p4);
}

Ref<TParticleEmitter> CreateParticleEmitter(const Ref<TEntity>& particle, const Ref<TEntity>& parent_ent) {
    return TParticleEmitter::CreateParticleEmitter(particle, parent_ent);
}

// Does two things that must stay together: the handle is stored in TGlobal, and the engine is
// given the shader instance behind it. With only the engine call, TGlobal::ambient_shader would go
// on naming the previous shader; with only the assignment, the engine would not hear of the
// change.
void AmbientShader(const Ref<TShader>& material) {
    TGlobal::ambient_shader = material;
    flat::AmbientShader(TShader::GetInstance(material));
}

// Reaches the engine without a handle method: TEntity::GetInstance gives the engine's entity for
// the handle, and the flat function gets that. The commands below that call flat:: with a handle
// follow the same path.
int Animating(const Ref<TEntity>& ent) { return flat::Animating(TEntity::GetInstance(ent)); }

int AnimSeq(const Ref<TEntity>& ent) { return flat::AnimSeq(TEntity::GetInstance(ent)); }

// Two steps are needed: GetInstance of TEntity yields an entity, and FluidOf turns it into the
// fluid that flat::FluidThreshold takes. Without the conversion the argument would have the wrong
// type.
void FluidThreshold(const Ref<TFluid>& fluid, float threshold) {
    flat::FluidThreshold(flat::FluidOf(TEntity::GetInstance(fluid)), threshold);
}

void GeosphereHeight(const Ref<TGeosphere>& geo, float h) {
    flat::GeosphereHeight(flat::GeosphereOf(TEntity::GetInstance(geo)), h);
}

// Takes a plain entity despite the Mesh in its name, so no MeshOf conversion is made, unlike in
// ShadeMesh.
void MeshCullRadius(const Ref<TEntity>& ent, float radius) {
    flat::MeshCullRadius(TEntity::GetInstance(ent), radius);
}

// Particle settings are made on a sprite, not on an emitter, hence the SpriteOf conversion here
// and in the next two commands. The emitter's own settings go through the Emitter commands.
void ParticleColor(const Ref<TSprite>& sprite, float r, float g, float b, float a) {
    flat::ParticleColor(flat::SpriteOf(TEntity::GetInstance(sprite)), r, g, b, a);
}

void ParticleTrail(const Ref<TSprite>& sprite, int length) {
    flat::ParticleTrail(flat::SpriteOf(TEntity::GetInstance(sprite)), length);
}

void ParticleVector(const Ref<TSprite>& sprite, float x, float y, float z) {
    flat::ParticleVector(flat::SpriteOf(TEntity::GetInstance(sprite)), x, y, z);
}

// Reads back what CameraProject left. It is a static call without a camera, so after projecting
// with two cameras only the later result can be read.
float ProjectedX() { return TCamera::ProjectedX(); }

float ProjectedY() { return TCamera::ProjectedY(); }

float ProjectedZ() { return TCamera::ProjectedZ(); }

// Textures are not entities, so the instance comes from TTexture::GetInstance and needs no further
// conversion.
void SetCubeFace(const Ref<TTexture>& tex, int face) { flat::SetCubeFace(TTexture::GetInstance(tex), face); }

void SetCubeMode(const Ref<TTexture>& tex, int Mode) { flat::SetCubeMode(TTexture::GetInstance(tex), Mode); }

// The flat function's name ends in an underscore; this command's name does not. The channels are
// ints here, unlike the float channels of EntityColor, so a fraction is cut off: 127.9 becomes
// 127.
void SetShadowColor(int R, int G, int B, int A) { flat::SetShadowColor_(R, G, B, A); }

// Two instances are fetched, each through its own type. Unlike AmbientShader, nothing is stored on
// the layer's side, so the caller's handle is the only one this command knows of.
void ShadeEntity(const Ref<TEntity>& ent, const Ref<TShader>& material) {
    flat::ShadeEntity(TEntity::GetInstance(ent), TShader::GetInstance(material));
}

// Needs MeshOf because the handle yields an entity while flat::ShadeMesh takes a mesh. ShadeEntity
// passes the entity as it is.
void ShadeMesh(const Ref<TMesh>& mesh, const Ref<TShader>& material) {
    flat::ShadeMesh(flat::MeshOf(TEntity::GetInstance(mesh)), TShader::GetInstance(material));
}

// A surface has its own GetInstance and is not reached through TEntity, so no cast helper appears
// here.
void ShadeSurface(const Ref<TSurface>& surf, const Ref<TShader>& material) {
    flat::ShadeSurface(TSurface::GetInstance(surf), TShader::GetInstance(material));
}

int TextureHeight(const Ref<TTexture>& tex) { return flat::TextureHeight(TTexture::GetInstance(tex)); }

int TextureWidth(const Ref<TTexture>& tex) { return flat::TextureWidth(TTexture::GetInstance(tex)); }

// The stencil is passed as an argument to a static function and is not the receiver, because the
// call chooses which stencil is in use and does not change the stencil itself.
void UseStencil(const Ref<TStencil>& stencil) { TStencil::UseStencil(stencil); }

void Wireframe(int enable) { flat::Wireframe(enable); }

// Goes through TAction's own function, while the Act commands after it call the flat function and
// adopt the result here. Callers get a TAction handle either way.
Ref<TAction> ActMoveBy(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return TAction::ActMoveBy(ent, a, b, c, rate);
}

// The flat function returns an engine action, and Adopt wraps it in a handle. Returning through
// Adopt is what lets AppendAction and FreeAction work on the result, since they take handles.
Ref<TAction> ActTurnBy(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return TAction::Adopt(flat::ActTurnBy(TEntity::GetInstance(ent), a, b, c, rate));
}

// Has no rate, unlike the other Act commands: its three floats are the whole description.
Ref<TAction> ActVector(const Ref<TEntity>& ent, float a, float b, float c) {
    return TAction::Adopt(flat::ActVector(TEntity::GetInstance(ent), a, b, c));
}

Ref<TAction> ActMoveTo(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return TAction::Adopt(flat::ActMoveTo(TEntity::GetInstance(ent), a, b, c, rate));
}

Ref<TAction> ActTurnTo(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return TAction::Adopt(flat::ActTurnTo(TEntity::GetInstance(ent), a, b, c, rate));
}

Ref<TAction> ActScaleTo(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return TAction::Adopt(flat::ActScaleTo(TEntity::GetInstance(ent), a, b, c, rate));
}

// A single value and a rate, both floats: in ActFadeTo(ent, 0, 0.1f) the target is 0 and the rate
// 0.1. Swapping them compiles.
Ref<TAction> ActFadeTo(const Ref<TEntity>& ent, float a, float rate) {
    return TAction::Adopt(flat::ActFadeTo(TEntity::GetInstance(ent), a, rate));
}

Ref<TAction> ActTintTo(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return TAction::Adopt(flat::ActTintTo(TEntity::GetInstance(ent), a, b, c, rate));
}

// ent is the entity that acts and target the one it follows. Both are turned into engine entities
// before the call, so both handles are needed when the action is created.
Ref<TAction> ActTrackByPoint(const Ref<TEntity>& ent, const Ref<TEntity>& target, float a, float b, float c,
                             float rate) {
    return TAction::Adopt(
        flat::ActTrackByPoint(TEntity::GetInstance(ent), TEntity::GetInstance(target), a, b, c, rate));
}

// Differs from ActTrackByPoint in taking one distance in place of three coordinates, so the float
// after target is a length and the last one is the rate.
Ref<TAction> ActTrackByDistance(const Ref<TEntity>& ent, const Ref<TEntity>& target, float a, float rate) {
    return TAction::Adopt(
        flat::ActTrackByDistance(TEntity::GetInstance(ent), TEntity::GetInstance(target), a, rate));
}

Ref<TAction> ActNewtonian(const Ref<TEntity>& ent, float rate) {
    return TAction::Adopt(flat::ActNewtonian(TEntity::GetInstance(ent), rate));
}

// Goes through the handle's method, not straight to flat:: with GetInstance as the shading
// commands do; keep it that way, since the method is where a freed shadow is dealt with.
void ResetShadow(const Ref<TShadowObject>& shad) {
    // The live address only: a freed shadow object takes no write.
    shad->ResetShadow();
}

} // namespace lumo
