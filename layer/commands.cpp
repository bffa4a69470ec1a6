// The command set: each command forwards to its handle method, type function or flat function.
#include "layer/commands.h"

#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "layer/lumo.h"

namespace lumo {

namespace {

// The handle of a new engine action: the one already registered under it, else a new one.
Ref<TAction> ActionHandle(Action* act) {
    SyncCursors();
    return TAction::LookUpOrCreate(act);
}

// The handle itself, or NullObjectError when it is null.
template <class T> const Ref<T>& Target(const Ref<T>& h) {
    if (!h) throw NullObjectError();
    return h;
}

} // namespace

Ref<TEntity> CopyEntity(const Ref<TEntity>& ent, const Ref<TEntity>& parent) {
    return ent->CopyEntity(parent);
}

int CountChildren(const Ref<TEntity>& ent) { return ent->CountChildren(); }

void EntityParent(const Ref<TEntity>& ent, const Ref<TEntity>& parent_ent, int glob) {
    ent->EntityParent(parent_ent, glob);
}

void EntityPickMode(const Ref<TEntity>& ent, int pick_mode, int obscurer) {
    ent->EntityPickMode(pick_mode, obscurer);
}

float EntityX(const Ref<TEntity>& ent, int glob) { return ent->EntityX(glob); }

void FreeEntity(const Ref<TEntity>& ent) { ent->FreeEntity(); }

Ref<TEntity> GetChild(const Ref<TEntity>& ent, int child_no) { return ent->GetChild(child_no); }

Ref<TEntity> GetParent(const Ref<TEntity>& ent) { return ent->GetParent(); }

void PositionEntity(const Ref<TEntity>& ent, float x, float y, float z, int glob) {
    ent->PositionEntity(x, y, z, glob);
}

void AppendAction(const Ref<TAction>& act1, const Ref<TAction>& act2) { act1->AppendAction(act2); }

void FreeAction(const Ref<TAction>& act) { act->FreeAction(); }

void AmbientLight(float r, float g, float b) { TGlobal::AmbientLight(r, g, b); }

void ClearCollisions() { TGlobal::ClearCollisions(); }

void ClearWorld(int entities, int brushes, int textures) { TGlobal::ClearWorld(entities, brushes, textures); }

void Collisions(int src_no, int dest_no, int method_no, int response_no) {
    TGlobal::Collisions(src_no, dest_no, method_no, response_no);
}

void RenderWorld() { TGlobal::RenderWorld(); }

void UpdateWorld(float anim_speed) { TGlobal::UpdateWorld(anim_speed); }

Ref<TCamera> CreateCamera(const Ref<TEntity>& parent) { return TCamera::CreateCamera(parent); }

Ref<TLight> CreateLight(int light_type, const Ref<TEntity>& parent) {
    return TLight::CreateLight(light_type, parent);
}

Ref<TPivot> CreatePivot(const Ref<TEntity>& parent) { return TPivot::CreatePivot(parent); }

Ref<TMesh> CreateCube(const Ref<TEntity>& parent) { return TMesh::CreateCube(parent); }

Ref<TMesh> CreateMesh(const Ref<TEntity>& parent) { return TMesh::CreateMesh(parent); }

Ref<TMesh> LoadAnimMesh(const std::string& file, const Ref<TEntity>& parent) {
    return TMesh::LoadAnimMesh(file, parent);
}

Ref<TTerrain> CreateTerrain(int size, const Ref<TEntity>& parent) {
    return TTerrain::CreateTerrain(size, parent);
}

void AmbientShader(const Ref<TShader>& material) {
    TGlobal::ambient_shader = material;
    flat::AmbientShader(TShader::GetInstance(material));
}

int Animating(const Ref<TEntity>& ent) { return flat::Animating(TEntity::GetInstance(ent)); }

int AnimSeq(const Ref<TEntity>& ent) { return flat::AnimSeq(TEntity::GetInstance(ent)); }

void MeshCullRadius(const Ref<TEntity>& ent, float radius) {
    flat::MeshCullRadius(TEntity::GetInstance(ent), radius);
}

float ProjectedX() { return flat::ProjectedX(); }

float ProjectedY() { return flat::ProjectedY(); }

float ProjectedZ() { return flat::ProjectedZ(); }

void SetCubeFace(const Ref<TTexture>& tex, int face) { flat::SetCubeFace(TTexture::GetInstance(tex), face); }

void SetCubeMode(const Ref<TTexture>& tex, int Mode) { flat::SetCubeMode(TTexture::GetInstance(tex), Mode); }

void SetShadowColor(int R, int G, int B, int A) { flat::SetShadowColor_(R, G, B, A); }

void ShadeEntity(const Ref<TEntity>& ent, const Ref<TShader>& material) {
    flat::ShadeEntity(TEntity::GetInstance(ent), TShader::GetInstance(material));
}

void ShadeMesh(const Ref<TMesh>& mesh, const Ref<TShader>& material) {
    flat::ShadeMesh(flat::MeshOf(TEntity::GetInstance(mesh)), TShader::GetInstance(material));
}

void ShadeSurface(const Ref<TSurface>& surf, const Ref<TShader>& material) {
    flat::ShadeSurface(TSurface::GetInstance(surf), TShader::GetInstance(material));
}

int TextureHeight(const Ref<TTexture>& tex) { return flat::TextureHeight(TTexture::GetInstance(tex)); }

int TextureWidth(const Ref<TTexture>& tex) { return flat::TextureWidth(TTexture::GetInstance(tex)); }

void Wireframe(int enable) { flat::Wireframe(enable); }

Ref<TAction> ActMoveBy(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return ActionHandle(flat::ActMoveBy(TEntity::GetInstance(ent), a, b, c, rate));
}

Ref<TAction> ActTurnBy(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return ActionHandle(flat::ActTurnBy(TEntity::GetInstance(ent), a, b, c, rate));
}

Ref<TAction> ActVector(const Ref<TEntity>& ent, float a, float b, float c) {
    return ActionHandle(flat::ActVector(TEntity::GetInstance(ent), a, b, c));
}

Ref<TAction> ActMoveTo(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return ActionHandle(flat::ActMoveTo(TEntity::GetInstance(ent), a, b, c, rate));
}

Ref<TAction> ActTurnTo(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return ActionHandle(flat::ActTurnTo(TEntity::GetInstance(ent), a, b, c, rate));
}

Ref<TAction> ActScaleTo(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return ActionHandle(flat::ActScaleTo(TEntity::GetInstance(ent), a, b, c, rate));
}

Ref<TAction> ActFadeTo(const Ref<TEntity>& ent, float a, float rate) {
    return ActionHandle(flat::ActFadeTo(TEntity::GetInstance(ent), a, rate));
}

Ref<TAction> ActTintTo(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return ActionHandle(flat::ActTintTo(TEntity::GetInstance(ent), a, b, c, rate));
}

Ref<TAction> ActTrackByPoint(const Ref<TEntity>& ent, const Ref<TEntity>& target, float a, float b, float c,
                             float rate) {
    return ActionHandle(
        flat::ActTrackByPoint(TEntity::GetInstance(ent), TEntity::GetInstance(target), a, b, c, rate));
}

Ref<TAction> ActTrackByDistance(const Ref<TEntity>& ent, const Ref<TEntity>& target, float a, float rate) {
    return ActionHandle(
        flat::ActTrackByDistance(TEntity::GetInstance(ent), TEntity::GetInstance(target), a, rate));
}

Ref<TAction> ActNewtonian(const Ref<TEntity>& ent, float rate) {
    return ActionHandle(flat::ActNewtonian(TEntity::GetInstance(ent), rate));
}

void ResetShadow(const Ref<TShadowObject>& shad) {
    // The live address only: a freed shadow object takes no write.
    flat::ResetShadow(TShadowObject::GetInstance(Target(shad)));
}

} // namespace lumo
