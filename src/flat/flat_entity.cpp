// Flat commands of every entity kind: hierarchy, transforms, appearance, names, animation state,
// collision settings and results, and the point transforms between entity spaces.
#include "core/brush.h"
#include "core/entity.h"
#include "core/texture.h"
#include "flat/flat.h"
#include "flat/flat_util.h"

namespace lumo::flat {

using detail::Flag;

// ---- Hierarchy ----

Entity* CopyEntity(Entity* ent, Entity* parent) { return ent ? ent->CopyEntity(parent) : nullptr; }

void FreeEntity(Entity* ent) {
    // The pointer comes in by value, so the caller's variable is not cleared by this call and has
    // to be reset by the caller.
    if (ent) ent->FreeEntity();
}

void EntityParent(Entity* ent, Entity* parent_ent, int glob) {
    // Only the child is tested. A null parent_ent goes on to the engine as a value of its own.
    if (ent) ent->EntityParent(parent_ent, Flag(glob));
}

Entity* GetParent(Entity* ent) { return ent ? ent->GetParent() : nullptr; }
int CountChildren(Entity* ent) { return ent ? ent->CountChildren() : 0; }
Entity* GetChild(Entity* ent, int child_no) { return ent ? ent->GetChild(child_no) : nullptr; }
Entity* FindChild(Entity* ent, const char* child_name) {
    // The name is tested along with the entity, so a null name finds nothing and doesn't reach the
    // engine's search.
    return ent && child_name ? ent->FindChild(child_name) : nullptr;
}

// ---- Transforms ----

void PositionEntity(Entity* ent, float x, float y, float z, int glob) {
    if (ent) ent->PositionEntity(x, y, z, Flag(glob));
}
void MoveEntity(Entity* ent, float x, float y, float z) {
    // There is no glob switch here, in contrast to TranslateEntity below, which takes one.
    if (ent) ent->MoveEntity(x, y, z);
}
void TranslateEntity(Entity* ent, float x, float y, float z, int glob) {
    if (ent) ent->TranslateEntity(x, y, z, Flag(glob));
}
void ScaleEntity(Entity* ent, float x, float y, float z, int glob) {
    if (ent) ent->ScaleEntity(x, y, z, Flag(glob));
}
void RotateEntity(Entity* ent, float x, float y, float z, int glob) {
    if (ent) ent->RotateEntity(x, y, z, Flag(glob));
}
void TurnEntity(Entity* ent, float x, float y, float z, int glob) {
    if (ent) ent->TurnEntity(x, y, z, Flag(glob));
}
void PointEntity(Entity* ent, Entity* target_ent, float roll) {
    // A null target is not stopped here; it reaches the engine's PointEntity along with roll.
    if (ent) ent->PointEntity(target_ent, roll);
}

// The getters from here to DeltaYaw give 0.0f for a null entity. That is also the position of an
// entity at the origin, and for the scales it is 0 and not the neutral 1, so code that divides by
// a scale should test its pointer first.
float EntityX(Entity* ent, int glob) { return ent ? ent->EntityX(Flag(glob)) : 0.0f; }
float EntityY(Entity* ent, int glob) { return ent ? ent->EntityY(Flag(glob)) : 0.0f; }
float EntityZ(Entity* ent, int glob) { return ent ? ent->EntityZ(Flag(glob)) : 0.0f; }
float EntityPitch(Entity* ent, int glob) { return ent ? ent->EntityPitch(Flag(glob)) : 0.0f; }
float EntityYaw(Entity* ent, int glob) { return ent ? ent->EntityYaw(Flag(glob)) : 0.0f; }
float EntityRoll(Entity* ent, int glob) { return ent ? ent->EntityRoll(Flag(glob)) : 0.0f; }
float EntityScaleX(Entity* ent, int glob) { return ent ? ent->EntityScaleX(Flag(glob)) : 0.0f; }
float EntityScaleY(Entity* ent, int glob) { return ent ? ent->EntityScaleY(Flag(glob)) : 0.0f; }
float EntityScaleZ(Entity* ent, int glob) { return ent ? ent->EntityScaleZ(Flag(glob)) : 0.0f; }
// The two entities are not treated alike: a null ent1 gives 0.0f, while a null ent2 is passed to
// the engine. The same holds for DeltaPitch and DeltaYaw.
float EntityDistance(Entity* ent1, Entity* ent2) { return ent1 ? ent1->EntityDistance(ent2) : 0.0f; }
float DeltaPitch(Entity* ent1, Entity* ent2) { return ent1 ? ent1->DeltaPitch(ent2) : 0.0f; }
float DeltaYaw(Entity* ent1, Entity* ent2) { return ent1 ? ent1->DeltaYaw(ent2) : 0.0f; }

float GetMatElement(Entity*, int, int) { return 0.0f; }

void TFormPoint(float x, float y, float z, Entity* src_ent, Entity* dest_ent) {
    // Nothing is returned; results are read through TFormedX, TFormedY and TFormedZ. Neither
    // entity is tested, so a null source or destination reaches the engine.
    Entity::TFormPoint(x, y, z, src_ent, dest_ent);
}
void TFormVector(float x, float y, float z, Entity* src_ent, Entity* dest_ent) {
    Entity::TFormVector(x, y, z, src_ent, dest_ent);
}
void TFormNormal(float x, float y, float z, Entity* src_ent, Entity* dest_ent) {
    Entity::TFormNormal(x, y, z, src_ent, dest_ent);
}
// The three values are static members of Entity, shared by the whole program and not kept per
// entity. Read them right after the transform they belong to, before another one replaces them.
float TFormedX() { return Entity::tformed_x; }
float TFormedY() { return Entity::tformed_y; }
float TFormedZ() { return Entity::tformed_z; }

// ---- Appearance ----

void EntityColor(Entity* ent, float red, float green, float blue) {
    if (ent) ent->EntityColor(red, green, blue);
}
void EntityAlpha(Entity* ent, float alpha) {
    if (ent) ent->EntityAlpha(alpha);
}
void EntityShininess(Entity* ent, float shine) {
    if (ent) ent->EntityShininess(shine);
}
void EntityBlend(Entity* ent, int blend) {
    if (ent) ent->EntityBlend(blend);
}
void EntityFX(Entity* ent, int fx) {
    if (ent) ent->EntityFX(fx);
}
void EntityTexture(Entity* ent, Texture* tex, int frame, int index) {
    // A null texture is passed on, as a null brush is in PaintEntity; only a missing entity ends
    // the command here.
    if (ent) ent->EntityTexture(tex, frame, index);
}
void PaintEntity(Entity* ent, Brush* brush) {
    if (ent) ent->PaintEntity(brush);
}
Brush* GetEntityBrush(Entity* ent) { return ent ? ent->GetEntityBrush() : nullptr; }
void EntityOrder(Entity* ent, int order) {
    if (ent) ent->EntityOrder(order);
}
void HideEntity(Entity* ent) {
    if (ent) ent->HideEntity();
}
void ShowEntity(Entity* ent) {
    if (ent) ent->ShowEntity();
}
// This writes the entity's field directly instead of calling a member. The sign marks a radius set
// by hand: an argument of 5 is stored as -5, so code that reads cull_radius must expect negative
// values.
void MeshCullRadius(Entity* ent, float radius) {
    // Negative: the bounds update leaves it alone and the frustum test takes its size.
    if (ent) ent->cull_radius = -radius;
}

// ---- Names ----

void NameEntity(Entity* ent, const char* name) {
    // A null name is replaced by an empty one, so NameEntity always gets a readable string.
    if (ent) ent->NameEntity(name ? name : "");
}
// The entity's own text, so it outlives the call.
const char* EntityName(Entity* ent) { return ent ? ent->name.c_str() : nullptr; }
// The pointer is into the entity's own string, so it holds until that string changes or the entity
// is destroyed. A caller that needs the text longer must copy it.
const char* EntityClass(Entity* ent) { return ent ? ent->class_name.c_str() : nullptr; }

// ---- Animation state ----

void Animate(Entity* ent, int mode, float speed, int seq, int trans) {
    if (ent) ent->Animate(mode, speed, seq, trans);
}
// Either field being nonzero is enough. With anim_mode 0 and anim_trans 1 the answer is still 1,
// so an entity with just a transition set counts as animating. A null entity gives 0.
int Animating(Entity* ent) { return ent && (ent->anim_mode != 0 || ent->anim_trans != 0) ? 1 : 0; }
int AnimSeq(Entity* ent) { return ent ? ent->anim_seq : 0; }
int AnimLength(Entity* ent) { return ent ? ent->AnimLength() : 0; }
float AnimTime(Entity* ent) { return ent ? ent->AnimTime() : 0.0f; }
void SetAnimTime(Entity* ent, float time, int seq) {
    if (ent) ent->SetAnimTime(time, seq);
}
int AddAnimSeq(Entity* ent, int length) { return ent ? ent->AddAnimSeq(length) : 0; }
int ExtractAnimSeq(Entity* ent, int first_frame, int last_frame, int seq) {
    return ent ? ent->ExtractAnimSeq(first_frame, last_frame, seq) : 0;
}
// Refused as a whole before Graphics3D, as a model load is.
int LoadAnimSeq(Entity* ent, const char* file) {
    // The tests run left to right, so BeforeGraphics3D is asked only when there are both an entity
    // and a file name. It gets the command's name, and a true answer from it makes the result 0.
    return ent && file && !BeforeGraphics3D("LoadAnimSeq") ? ent->LoadAnimSeq(file) : 0;
}
void SetAnimKey(Entity* ent, float frame, int pos_key, int rot_key, int scale_key) {
    // The three key switches are passed as plain ints and not through Flag, so their values reach
    // SetAnimKey unchanged.
    if (ent) ent->SetAnimKey(frame, pos_key, rot_key, scale_key);
}

// ---- Collision settings and results ----

void EntityType(Entity* ent, int type_no, int recursive) {
    // type_no goes through unchecked; recursive is a switch and is converted by Flag.
    if (ent) ent->EntityType(type_no, Flag(recursive));
}
int GetEntityType(Entity* ent) { return ent ? ent->GetEntityType() : 0; }
void EntityPickMode(Entity* ent, int pick_mode, int obscurer) {
    if (ent) ent->EntityPickMode(pick_mode, Flag(obscurer));
}
void EntityRadius(Entity* ent, float radius_x, float radius_y) {
    if (ent) ent->EntityRadius(radius_x, radius_y);
}
void EntityBox(Entity* ent, float x, float y, float z, float w, float h, float d) {
    if (ent) ent->EntityBox(x, y, z, w, h, d);
}
void ResetEntity(Entity* ent) {
    if (ent) ent->ResetEntity();
}
int CountCollisions(Entity* ent) { return ent ? ent->CountCollisions() : 0; }
// index is passed on without a range check in all the per-collision getters, so callers should
// take the number of entries from CountCollisions. A null entity gives 0.0f, or null for the
// entity and surface.
float CollisionX(Entity* ent, int index) { return ent ? ent->CollisionX(index) : 0.0f; }
float CollisionY(Entity* ent, int index) { return ent ? ent->CollisionY(index) : 0.0f; }
float CollisionZ(Entity* ent, int index) { return ent ? ent->CollisionZ(index) : 0.0f; }
float CollisionNX(Entity* ent, int index) { return ent ? ent->CollisionNX(index) : 0.0f; }
float CollisionNY(Entity* ent, int index) { return ent ? ent->CollisionNY(index) : 0.0f; }
float CollisionNZ(Entity* ent, int index) { return ent ? ent->CollisionNZ(index) : 0.0f; }
float CollisionTime(Entity* ent, int index) { return ent ? ent->CollisionTime(index) : 0.0f; }
Entity* CollisionEntity(Entity* ent, int index) { return ent ? ent->CollisionEntity(index) : nullptr; }
Surface* CollisionSurface(Entity* ent, int index) { return ent ? ent->CollisionSurface(index) : nullptr; }
// A null entity gives 0, which is a number like a triangle's, so test the entity or the surface
// rather than this result to learn whether there was a collision.
int CollisionTriangle(Entity* ent, int index) { return ent ? ent->CollisionTriangle(index) : 0; }
Entity* EntityCollided(Entity* ent, int type_no) { return ent ? ent->EntityCollided(type_no) : nullptr; }

} // namespace lumo::flat
