// TEntity: binding an entity handle, its mirrors and child mirror, dropping them again, and the
// entity commands.
#include "layer/t_entity.h"

#include "flat/accessors.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/entity_handle.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_brush.h"
#include "layer/t_camera.h"
#include "layer/t_global.h"
#include "layer/t_matrix.h"
#include "layer/t_pick.h"
#include "layer/t_pivot.h"
#include "layer/t_surface.h"
#include "layer/t_texture.h"

namespace lumo {

using namespace flat;

namespace {

// A plain function, so the mirror calls can take its address. It gives null for an engine entity
// that has no handle.
Ref<TEntity> Lookup(Entity* e) { return TEntity::GetObject(e); }

// A copy of an engine text; empty for none.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// Takes the field itself by reference: Retire tells anyone else still holding the handle that it
// is finished, and the assignment then drops this owner's reference. A null field is left alone.
template <class H> void RetireHandle(Ref<H>& h) {
    if (h) h->Retire();
    h = nullptr;
}

// Pairs each int member with its engine field id. InitFields and UnbindFields both walk this
// table, so a member listed here is bound and later unbound together; one declared in the class
// but left out would keep its null pointer.
constexpr FieldRef<TEntity, int> kInts[] = {
    {&TEntity::order, ENTITY_order},
    {&TEntity::hide, ENTITY_hide},
    {&TEntity::anim, ENTITY_anim},
    {&TEntity::anim_render, ENTITY_anim_render},
    {&TEntity::anim_mode, ENTITY_anim_mode},
    {&TEntity::anim_seq, ENTITY_anim_seq},
    {&TEntity::anim_trans, ENTITY_anim_trans},
    {&TEntity::anim_dir, ENTITY_anim_dir},
    {&TEntity::no_seqs, ENTITY_no_seqs},
    {&TEntity::anim_update, ENTITY_anim_update},
    {&TEntity::anim_list, ENTITY_anim_list},
    {&TEntity::collision_type, ENTITY_collision_type},
    {&TEntity::no_collisions, ENTITY_no_collisions},
    {&TEntity::new_no, ENTITY_new_no},
    {&TEntity::dynamic, ENTITY_dynamic},
    {&TEntity::pick_mode, ENTITY_pick_mode},
    {&TEntity::obscurer, ENTITY_obscurer},
};
// Works as kInts does, but is read through EntityFieldFloat, so an entry must name a field the
// engine stores as float. An int field placed here would be read through the wrong type.
constexpr FieldRef<TEntity, float> kFloats[] = {
    {&TEntity::px, ENTITY_px},
    {&TEntity::py, ENTITY_py},
    {&TEntity::pz, ENTITY_pz},
    {&TEntity::sx, ENTITY_sx},
    {&TEntity::sy, ENTITY_sy},
    {&TEntity::sz, ENTITY_sz},
    {&TEntity::rx, ENTITY_rx},
    {&TEntity::ry, ENTITY_ry},
    {&TEntity::rz, ENTITY_rz},
    {&TEntity::qw, ENTITY_qw},
    {&TEntity::qx, ENTITY_qx},
    {&TEntity::qy, ENTITY_qy},
    {&TEntity::qz, ENTITY_qz},
    {&TEntity::alpha_order, ENTITY_alpha_order},
    {&TEntity::cull_radius, ENTITY_cull_radius},
    {&TEntity::anim_time, ENTITY_anim_time},
    {&TEntity::anim_speed, ENTITY_anim_speed},
    {&TEntity::radius_x, ENTITY_radius_x},
    {&TEntity::radius_y, ENTITY_radius_y},
    {&TEntity::box_x, ENTITY_box_x},
    {&TEntity::box_y, ENTITY_box_y},
    {&TEntity::box_z, ENTITY_box_z},
    {&TEntity::box_w, ENTITY_box_w},
    {&TEntity::box_h, ENTITY_box_h},
    {&TEntity::box_d, ENTITY_box_d},
    {&TEntity::old_x, ENTITY_old_x},
    {&TEntity::old_y, ENTITY_old_y},
    {&TEntity::old_z, ENTITY_old_z},
    {&TEntity::old_pitch, ENTITY_old_pitch},
    {&TEntity::old_yaw, ENTITY_old_yaw},
    {&TEntity::old_roll, ENTITY_old_roll},
    {&TEntity::new_x, ENTITY_new_x},
    {&TEntity::new_y, ENTITY_new_y},
    {&TEntity::new_z, ENTITY_new_z},
    {&TEntity::dynamic_x, ENTITY_dynamic_x},
    {&TEntity::dynamic_y, ENTITY_dynamic_y},
    {&TEntity::dynamic_z, ENTITY_dynamic_z},
    {&TEntity::dynamic_yaw, ENTITY_dynamic_yaw},
    {&TEntity::dynamic_pitch, ENTITY_dynamic_pitch},
    {&TEntity::dynamic_roll, ENTITY_dynamic_roll},
};
// These fields and the two int arrays below are bound through a reader instead of a fixed address.
// The reader tests Live() itself and gives null on a retired handle, so UnbindFields has no step
// for them.
constexpr BoundRef<TEntity, const char> kTexts[] = {{&TEntity::name, ENTITY_name},
                                                    {&TEntity::class_name, ENTITY_class_name}};
constexpr BoundRef<TEntity, int> kIntArrays[] = {{&TEntity::anim_seqs_first, ENTITY_anim_seqs_first},
                                                 {&TEntity::anim_seqs_last, ENTITY_anim_seqs_last}};

} // namespace

// Bind calls this before it sets instance and runs InitFields, so look-ups made while the fields
// and mirrors are being filled already find the new handle.
void RegisterEntityHandle(Entity* inst, const Ref<THandle>& h) { Layer().entity_map.Insert(inst, h); }

TEntity::~TEntity() = default;

// Looks up only and never makes a handle. Callers therefore read null as either no entity or an
// entity that has no handle.
Ref<TEntity> TEntity::GetObject(const Entity* inst) {
    return RefCast<TEntity>(Layer().entity_map.ValueForKey(inst));
}

// Testing instance alone would not do: FreeEntity clears exists but leaves instance as it was, so
// a handle kept by a caller after the free still carries the old address.
Entity* TEntity::GetInstance(const Ref<TEntity>& obj) { return obj && obj->exists ? obj->instance : nullptr; }

void TEntity::FreeObject(const Entity* inst) { Layer().entity_map.Remove(inst); }

// Binds addresses, not values: once this has run, the three pointers show the result of each later
// TForm call without being set again.
void TEntity::InitGlobals() {
    tformed_x = StaticFloat(ENTITY_class, ENTITY_tformed_x);
    tformed_y = StaticFloat(ENTITY_class, ENTITY_tformed_y);
    tformed_z = StaticFloat(ENTITY_class, ENTITY_tformed_z);
}

// Expects instance to be set and the handle to be in entity_map, which Bind sees to. Fields come
// first, then the part handles, then the mirrors, as the mirror steps read the engine entity and
// look handles up.
void TEntity::InitFields() {
    Entity* e = instance;
    LayerState& L = Layer();

    BindFields(*this, kInts, [e](int id) { return EntityFieldInt(e, id); });
    BindFields(*this, kFloats, [e](int id) { return EntityFieldFloat(e, id); });
    // The readers capture this, not e, so they test Live() and fetch the pointer at the moment of
    // reading, where the int and float fields above keep the address found now.
    BindBoundFields(*this, kTexts,
                    [this](int id) { return Live() ? EntityFieldString(instance, id) : nullptr; });
    BindBoundFields(*this, kIntArrays,
                    [this](int id) { return Live() ? EntityFieldInt(instance, id) : nullptr; });

    // The parent is only looked up and stays null if it has no handle. The matrices and the brush
    // are parts of this entity, so a handle is made for them when there is none; FreeEntityList
    // retires them again.
    parent = GetObject(EntityFieldEntity(e, ENTITY_parent));
    mat = TMatrix::LookUpOrCreate(EntityFieldMatrix(e, ENTITY_mat));
    rotmat = TMatrix::LookUpOrCreate(EntityFieldMatrix(e, ENTITY_rotmat));
    old_mat = TMatrix::LookUpOrCreate(EntityFieldMatrix(e, ENTITY_old_mat));
    brush = TBrush::LookUpOrCreate(EntityFieldBrush(e, ENTITY_brush));

    AddList_(L.entity_list);
    // Collects children that already have handles, then settles the pending parents: the handle
    // being bound may be the very child one of them was waiting for.
    CopyList(child_list);
    AddList_(L.animate_list);
    // root_ent can still be null here, in which case there is no root mirror to join.
    if (TGlobal::root_ent) AddList(TGlobal::root_ent->child_list);
    // Marks the handle live: GetInstance and LiveInstance give null while exists is 0.
    exists = 1;
}

// The list is recognised by its address, so callers must pass the layer's own list and not a copy.
// A list that is neither of the two is ignored, which lets a subtype handle its own lists and pass
// the rest on.
void TEntity::AddList_(TListBase& list) {
    LayerState& L = Layer();
    const Ref<TEntity> self = Self<TEntity>();
    if (&list == &L.entity_list)
        mirror::Append(L.entity_list, L.entity_list_id, ENTITY_class, ENTITY_entity_list, &StaticIterEntity,
                       instance, self, &Lookup, [](const Ref<TEntity>& e) { return e->instance; });
    else if (&list == &L.animate_list)
        mirror::Append(L.animate_list, L.animate_list_id, ENTITY_class, ENTITY_animate_list,
                       &StaticIterEntity, instance, self, &Lookup,
                       [](const Ref<TEntity>& e) { return e->instance; });
}

// Being static, it has no entity of its own to append, so it rebuilds the whole mirror from the
// engine's list.
void TEntity::CopyList_(TListBase& list) {
    LayerState& L = Layer();
    if (&list == &L.entity_list)
        mirror::Rebuild(L.entity_list, L.entity_list_id, ENTITY_class, ENTITY_entity_list, &StaticIterEntity,
                        &Lookup);
    else if (&list == &L.animate_list)
        mirror::Rebuild(L.animate_list, L.animate_list_id, ENTITY_class, ENTITY_animate_list,
                        &StaticIterEntity, &Lookup);
}

// Serves two lists, told apart by address: this entity's own child mirror, where the newest engine
// child is appended, and the root's, where this handle itself is appended. Both paths leave the
// cursor at the engine's child count, even when nothing was added.
void TEntity::AddList(TListBase& list) {
    if (&list == &child_list) {
        if (!instance) return;
        const int n = EntityListSize(instance, ENTITY_child_list);
        child_list_id = n;
        if (n == 0) return;
        // The cursor is an index that the engine call advances, so starting at n - 1 reads just
        // the last child: with 3 children c is 2 and the third is returned. No handle for it, or
        // one already mirrored, adds nothing.
        int c = n - 1;
        const Ref<TEntity> h = GetObject(EntityIterEntity(instance, ENTITY_child_list, &c));
        if (h && !child_list.Contains(h.get())) child_list.AddLast(h);
        return;
    }
    const Ref<TPivot>& root = TGlobal::root_ent;
    if (root && &list == &root->child_list) {
        // Only a top-level entity goes into the root's mirror, once; the root never.
        Entity* engine_parent = instance ? EntityFieldEntity(instance, ENTITY_parent) : nullptr;
        // Top-level has two forms in the engine: no parent at all, or the root as parent. An
        // entity under some other pivot fails both tests and only the root's cursor is refreshed.
        const bool top_level = engine_parent == nullptr || engine_parent == root->instance;
        if (root.get() != this && instance && root->instance && top_level &&
            !root->child_list.Contains(this)) {
            root->child_list.AddLast(Self<TEntity>());
        }
        root->child_list_id = root->instance ? EntityListSize(root->instance, ENTITY_child_list) : 0;
    }
}

// Refills the mirror in engine order, using child_list_id as the running cursor. It does not call
// SettlePending, because SettlePending calls it; CopyList runs the two in turn.
void TEntity::RebuildChildMirror() {
    LayerState& L = Layer();
    child_list.Clear();
    const int n = instance ? EntityListSize(instance, ENTITY_child_list) : 0;
    child_list_id = 0;
    bool missing = false;
    for (int i = 0; i < n; ++i) {
        Entity* child = EntityIterEntity(instance, ENTITY_child_list, &child_list_id);
        const Ref<TEntity> h = GetObject(child);
        if (h) {
            if (!child_list.Contains(h.get())) child_list.AddLast(h);
        } else if (child) {
            // A child the engine has but the layer does not yet know. With three children and no
            // handle for the second, the mirror holds the first and third for now, and the rebuild
            // in SettlePending later puts the second between them.
            missing = true;
        }
    }
    child_list_id = n;
    // Noted once only, however many children are missing and however often the mirror is rebuilt
    // meanwhile.
    if (missing && !L.pending_child_list.Contains(this)) L.pending_child_list.AddLast(Self<TEntity>());
}

void TEntity::CopyList(TListBase& list) {
    if (&list != &child_list) return;
    RebuildChildMirror();
    SettlePending();
}

// Rebuilds the child mirrors of those pending entities whose children all have handles by now; the
// others stay pending for a later call.
void TEntity::SettlePending() {
    LayerState& L = Layer();
    // Goes through a snapshot because the loop removes entries from the list. An entry that has
    // left the list since the snapshot was taken is skipped.
    for (const Ref<TEntity>& p : L.pending_child_list.Snapshot()) {
        if (!p->instance || !L.pending_child_list.Contains(p.get())) continue;
        const int n = EntityListSize(p->instance, ENTITY_child_list);
        int cursor = 0;
        bool all = true;
        // Stops at the first child without a handle: with the second of three missing, i = 1 sets
        // all to false and the third is not read.
        for (int i = 0; i < n && all; ++i)
            all = GetObject(EntityIterEntity(p->instance, ENTITY_child_list, &cursor)) != nullptr;
        if (!all) continue;
        // Removed before the rebuild, since RebuildChildMirror may note the entity as pending
        // again; removing it afterwards would erase that new note.
        L.pending_child_list.Remove(p.get());
        p->RebuildChildMirror();
    }
}

// The engine makes the move first and the mirrors follow its outcome. A foreign list, a retired
// handle on either side or a value that is no entity ends the call before anything changes.
void TEntity::ListPushBack(TListBase& list, const Ref<THandle>& value) {
    if (&list != &child_list || !Live()) return;
    const Ref<TEntity> child = RefCast<TEntity>(value);
    Entity* child_inst = GetInstance(child);
    if (!child_inst) return;
    EntityPushBackEntity(instance, ENTITY_child_list, child_inst);
    // A refused move (into the child's own subtree) leaves the newest child as it was.
    if (EntityFieldEntity(child_inst, ENTITY_parent) != instance) return;
    // The move took the child out of its former parent's engine list (or the root's).
    for (TEntity* holder : child->MirroringParents()) {
        if (holder == this) continue;
        // MirroringParents returned a separate vector, so removing the child here does not disturb
        // the loop, and the local child reference keeps the handle alive while it is in no mirror.
        holder->child_list.Remove(child.get());
        holder->SyncChildCursor();
    }
    AddList(list);
}

// Of the lists that hold this handle, child mirrors are known by their owner, which the TEntity
// constructor sets to the entity itself; the cast relies on that. The pointers own nothing, so a
// caller that needs them past a free must take references, as FreeEntity does.
std::vector<TEntity*> TEntity::MirroringParents() const {
    std::vector<TEntity*> out;
    for (TListBase* list : Lists())
        if (list->owner) out.push_back(static_cast<TEntity*>(list->owner));
    return out;
}

void TEntity::SyncChildCursor() { child_list_id = Live() ? EntityListSize(instance, ENTITY_child_list) : 0; }

// Handles go before the engine entity, so that no mirror still shows it while it is being freed.
// The address is copied and the parents are collected first, because after FreeEntityList no
// mirror holds this handle and MirroringParents would find none.
void TEntity::FreeEntity() {
    if (!Live()) return;
    const Ref<TEntity> keep = Self<TEntity>();
    Entity* inst = instance;
    std::vector<Ref<TEntity>> parents;
    for (TEntity* p : MirroringParents()) parents.push_back(p->Self<TEntity>());
    FreeEntityList();
    // The qualifier is needed: inside the class the plain name means this method.
    flat::FreeEntity(inst);
    exists = 0;
    SyncCursors();
    // Retire has synced these cursors once, but while the engine still listed this child. A parent
    // of three children got 3 then, and gets 2 only now, after the free.
    for (const Ref<TEntity>& p : parents) p->SyncChildCursor();
}

// Retires the parts before the handle itself, with FreeOwnParts letting the subtype drop its own
// in between.
void TEntity::FreeEntityList() {
    const Ref<TEntity> keep = Self<TEntity>();
    RetireHandle(mat);
    RetireHandle(rotmat);
    RetireHandle(old_mat);
    RetireHandle(brush);
    FreeOwnParts();
    // The descendants are retired by the free observer as the engine frees them: only the engine
    // knows which entities are still children here (EntityParent, stencils and octrees move them
    // without the mirrors).
    Retire();
}

void TEntity::Retire() {
    // A call that arrives while the handle is already being retired returns at once.
    if (retiring_) return;
    retiring_ = true;
    // Leaving the mirrors can drop the last other reference; without this one the handle could be
    // destroyed in the middle of the function.
    const Ref<TEntity> keep = Self<TEntity>();
    Layer().entity_map.Remove(instance, this);
    // Collected before the base step empties the mirrors, for the cursor update at the end.
    const std::vector<TEntity*> parents = MirroringParents();
    // Out of every mirror: the layer's lists, pending_child_list and each child mirror holding it.
    THandle::Retire();
    ClearOwnMirrors();
    child_list.Clear();
    child_list_id = 0;
    // Drops the reference, so that a retired handle someone still holds does not keep its parent's
    // handle alive.
    parent = nullptr;
    for (TEntity* p : parents) p->SyncChildCursor();
    retiring_ = false;
}

// A failed copy arrives as null and gives a null handle. Otherwise the handle is bound first,
// since AfterCopy needs a finished one to put in the pick list.
Ref<TEntity> TEntity::AdoptCopy(Entity* copy) {
    if (!copy) return nullptr;
    const Ref<TEntity> h = CreateOwnType(copy);
    AfterCopy(h);
    return h;
}

Ref<TEntity> TEntity::CopyEntity(const Ref<TEntity>& parent_ent) {
    return AdoptCopy(flat::CopyEntity(LiveInstance(), GetInstance(parent_ent)));
}

// Walks the same two tables as InitFields, so that every pointer bound by address stops referring
// to the engine entity's memory.
void TEntity::UnbindFields() {
    StandInFields(*this, kInts);
    StandInFields(*this, kFloats);
}

void TEntity::AfterCopy(const Ref<TEntity>& copy) {
    // Reads the pick mode of the source, not of the copy. The pointer is tested as well because it
    // is null until InitFields has run.
    if (copy && pick_mode && *pick_mode) TPick::AddList_(copy);
}

void TEntity::PositionEntity(float x, float y, float z, int glob) {
    flat::PositionEntity(LiveInstance(), x, y, z, glob);
}

void TEntity::MoveEntity(float x, float y, float z) { flat::MoveEntity(LiveInstance(), x, y, z); }

void TEntity::TranslateEntity(float x, float y, float z, int glob) {
    flat::TranslateEntity(LiveInstance(), x, y, z, glob);
}

void TEntity::ScaleEntity(float x, float y, float z, int glob) {
    flat::ScaleEntity(LiveInstance(), x, y, z, glob);
}

void TEntity::RotateEntity(float x, float y, float z, int glob) {
    // Negating on the way in and in EntityPitch on the way out cancels: RotateEntity(30, 0, 0)
    // hands the engine -30, and an engine pitch of -30 is reported as 30. Change one side only and
    // a value read back and set again would flip.
    flat::RotateEntity(LiveInstance(), -x, y, z, glob);
}

void TEntity::TurnEntity(float x, float y, float z, int glob) {
    flat::TurnEntity(LiveInstance(), -x, y, z, glob);
}

void TEntity::PointEntity(const Ref<TEntity>& target_ent, float roll) {
    flat::PointEntity(LiveInstance(), GetInstance(target_ent), roll);
}

void TEntity::AlignToVector(float x, float y, float z, int axis, float rate) {
    EntityAlignToVector_(LiveInstance(), x, y, z, axis, rate);
}

float TEntity::EntityX(int glob) { return flat::EntityX(LiveInstance(), glob); }
float TEntity::EntityY(int glob) { return flat::EntityY(LiveInstance(), glob); }
float TEntity::EntityZ(int glob) { return flat::EntityZ(LiveInstance(), glob); }
float TEntity::EntityPitch(int glob) { return -flat::EntityPitch(LiveInstance(), glob); }
float TEntity::EntityYaw(int glob) { return flat::EntityYaw(LiveInstance(), glob); }
float TEntity::EntityRoll(int glob) { return flat::EntityRoll(LiveInstance(), glob); }
float TEntity::EntityScaleX(int glob) { return flat::EntityScaleX(LiveInstance(), glob); }
float TEntity::EntityScaleY(int glob) { return flat::EntityScaleY(LiveInstance(), glob); }
float TEntity::EntityScaleZ(int glob) { return flat::EntityScaleZ(LiveInstance(), glob); }

float TEntity::EntityDistance(const Ref<TEntity>& ent2) {
    return flat::EntityDistance(LiveInstance(), GetInstance(ent2));
}

float TEntity::EntityDistanceSquared(const Ref<TEntity>& ent2) {
    return EntityEntityDistanceSquared_(LiveInstance(), GetInstance(ent2));
}

float TEntity::DeltaYaw(const Ref<TEntity>& ent2) {
    return flat::DeltaYaw(LiveInstance(), GetInstance(ent2));
}

float TEntity::DeltaPitch(const Ref<TEntity>& ent2) {
    // Negated to fit TurnEntity: an engine difference of 10 is returned as -10, which TurnEntity
    // turns back into 10 for the engine.
    return -flat::DeltaPitch(LiveInstance(), GetInstance(ent2));
}

// Reads through the mat handle instead of passing an address to the engine, so it has to test
// Live() and mat itself.
float TEntity::GetMatElement(int row, int col) { return Live() && mat ? mat->Element(row, col) : 0.0f; }

void TEntity::TFormPoint(float x, float y, float z, const Ref<TEntity>& src_ent,
                         const Ref<TEntity>& dest_ent) {
    // A retired handle is passed as null, so the engine cannot tell it from an entity that was
    // left out. The result is not returned; it is read through TFormedX, TFormedY and TFormedZ.
    flat::TFormPoint(x, y, z, GetInstance(src_ent), GetInstance(dest_ent));
}

void TEntity::TFormVector(float x, float y, float z, const Ref<TEntity>& src_ent,
                          const Ref<TEntity>& dest_ent) {
    flat::TFormVector(x, y, z, GetInstance(src_ent), GetInstance(dest_ent));
}

void TEntity::TFormNormal(float x, float y, float z, const Ref<TEntity>& src_ent,
                          const Ref<TEntity>& dest_ent) {
    flat::TFormNormal(x, y, z, GetInstance(src_ent), GetInstance(dest_ent));
}

// The result is shared by all entities, so read all three parts before the next TForm call
// replaces them.
float TEntity::TFormedX() { return flat::TFormedX(); }
float TEntity::TFormedY() { return flat::TFormedY(); }
float TEntity::TFormedZ() { return flat::TFormedZ(); }

void TEntity::UpdateMat(unsigned char load_identity) { EntityUpdateMat_(LiveInstance(), load_identity); }

void TEntity::UpdateChildren(const Ref<TEntity>& ent_p) { EntityUpdateChildren_(GetInstance(ent_p)); }

void TEntity::MQ_Update() { EntityMQ_Update_(LiveInstance()); }

void TEntity::MQ_GetInvMatrix(const Ref<TMatrix>& mat0) {
    EntityMQ_GetInvMatrix_(LiveInstance(), TMatrix::GetInstance(mat0));
}

void TEntity::MQ_GetMatrix(const Ref<TMatrix>& mat3) {
    EntityMQ_GetMatrix_(LiveInstance(), TMatrix::GetInstance(mat3));
}

void TEntity::MQ_GetScaleXYZ(float& width, float& height, float& depth) {
    EntityMQ_GetScaleXYZ_(LiveInstance(), &width, &height, &depth);
}

void TEntity::MQ_Turn(float ang, float vx, float vy, float vz, int glob) {
    EntityMQ_Turn_(LiveInstance(), ang, vx, vy, vz, glob);
}

int TEntity::AddAnimSeq(int length) { return flat::AddAnimSeq(LiveInstance(), length); }

void TEntity::SetAnimKey(float frame, int pos_key, int rot_key, int scale_key) {
    flat::SetAnimKey(LiveInstance(), frame, pos_key, rot_key, scale_key);
}

int TEntity::LoadAnimSeq(const std::string& file) { return flat::LoadAnimSeq(LiveInstance(), file.c_str()); }

int TEntity::ExtractAnimSeq(int first_frame, int last_frame, int seq) {
    return flat::ExtractAnimSeq(LiveInstance(), first_frame, last_frame, seq);
}

void TEntity::Animate(int Mode, float speed, int seq, int trans) {
    // Tested here, and not left to the engine's null rule, because the mirror step below must not
    // run for a retired handle.
    if (!Live()) return;
    flat::Animate(instance, Mode, speed, seq, trans);
    // The engine lists an entity it animates for the first time; the mirror follows, once.
    AddList_(Layer().animate_list);
}

void TEntity::SetAnimTime(float time, int seq) {
    // The comparison is exact: -0.0f is dropped too, while 0.001f goes through.
    if (time == 0.0f) return;
    flat::SetAnimTime(LiveInstance(), time, seq);
}

int TEntity::AnimSeq() { return flat::AnimSeq(LiveInstance()); }
int TEntity::AnimLength() { return flat::AnimLength(LiveInstance()); }
float TEntity::AnimTime() { return flat::AnimTime(LiveInstance()); }
int TEntity::Animating() { return flat::Animating(LiveInstance()); }

void TEntity::EntityColor(float red, float green, float blue) {
    flat::EntityColor(LiveInstance(), red, green, blue);
}

void TEntity::EntityAlpha(float alpha) { flat::EntityAlpha(LiveInstance(), alpha); }
void TEntity::EntityShininess(float shine) { flat::EntityShininess(LiveInstance(), shine); }

// Binds the existing brush handles again instead of making new ones, so references the application
// holds see the change. It reaches direct children in the mirror only, not grandchildren or
// children without a handle.
void TEntity::RebindBrushes(bool children) {
    if (brush) brush->InitFields();
    if (!children) return;
    for (const Ref<TEntity>& c : child_list.Snapshot())
        if (c->brush) c->brush->InitFields();
}

void TEntity::EntityTexture(const Ref<TTexture>& tex, int frame, int index) {
    if (!Live()) return;
    flat::EntityTexture(instance, TTexture::GetInstance(tex), frame, index);
    RebindBrushes(true);
}

void TEntity::EntityBlend(int blend) { flat::EntityBlend(LiveInstance(), blend); }
void TEntity::EntityFX(int fx) { flat::EntityFX(LiveInstance(), fx); }

void TEntity::PaintEntity(const Ref<TBrush>& bru) {
    if (!Live()) return;
    flat::PaintEntity(instance, TBrush::GetInstance(bru));
    // Only this entity's brush is bound again, where EntityTexture includes the children.
    RebindBrushes(false);
}

// The engine's copy is the application's brush, which the brush family marks as free to free.
Ref<TBrush> TEntity::GetEntityBrush() { return TBrush::GetEntityBrush(Self<TEntity>()); }

void TEntity::EntityOrder(int order) { flat::EntityOrder(LiveInstance(), order); }

void TEntity::ShowEntity() {
    if (!Live()) return;
    // The cast gives null for an entity that is no camera, so the camera in use changes only for a
    // camera.
    if (const Ref<TCamera> cam = RefCast<TCamera>(Self<TEntity>())) TGlobal::camera_in_use = cam;
    flat::ShowEntity(instance);
}

void TEntity::HideEntity() { flat::HideEntity(LiveInstance()); }
int TEntity::Hidden() { return EntityHidden_(LiveInstance()); }
void TEntity::MeshCullRadius(float radius) { flat::MeshCullRadius(LiveInstance(), radius); }

void TEntity::NameEntity(const std::string& name) { flat::NameEntity(LiveInstance(), name.c_str()); }

// The text is copied, so the result stays valid when the engine's own string changes or goes; no
// text gives an empty string.
std::string TEntity::EntityName() { return Text(flat::EntityName(LiveInstance())); }
std::string TEntity::EntityClass() { return Text(flat::EntityClass(LiveInstance())); }

void TEntity::EntityParent(const Ref<TEntity>& parent_ent, int glob) {
    flat::EntityParent(LiveInstance(), GetInstance(parent_ent), glob);
}

// Null means either no parent or a parent without a handle; ListParents ends its walk on both.
Ref<TEntity> TEntity::GetParent() { return GetObject(flat::GetParent(LiveInstance())); }

void TEntity::AddParent(const Ref<TEntity>& parent_ent) {
    EntityAddParent_(LiveInstance(), GetInstance(parent_ent));
}

int TEntity::CountChildren() { return flat::CountChildren(LiveInstance()); }

// Looks up only, so a child without a handle gives null here although CountChildren counts it;
// GetChildFromAll makes the handle instead.
Ref<TEntity> TEntity::GetChild(int child_no) { return GetObject(flat::GetChild(LiveInstance(), child_no)); }

Ref<TEntity> TEntity::FindChild(const std::string& child_name) {
    return GetObject(flat::FindChild(LiveInstance(), child_name.c_str()));
}

int TEntity::CountAllChildren(const Ref<TEntity>& ent, int no_children) {
    return EntityCountAllChildren_(GetInstance(ent), no_children);
}

Ref<TEntity> TEntity::GetChildFromAll(int child_no, int& no_children, const Ref<TEntity>& ent) {
    // Every descendant, those the engine made (a loaded model's parts) too: the inspector walks
    // them all.
    return EntityHandle(EntityGetChildFromAll_(LiveInstance(), child_no, &no_children, GetInstance(ent)));
}

void TEntity::ListParents(TList<TEntity>& list) {
    // A loop, not the recursion: a deep hierarchy costs no stack.
    for (Ref<TEntity> p = GetParent(); p; p = p->GetParent()) list.AddLast(p);
}

void TEntity::EntityRadius(float radius_x, float radius_y) {
    flat::EntityRadius(LiveInstance(), radius_x, radius_y);
}

void TEntity::EntityBox(float x, float y, float z, float w, float h, float d) {
    flat::EntityBox(LiveInstance(), x, y, z, w, h, d);
}

void TEntity::EntityType(int type_no, int recursive) { flat::EntityType(LiveInstance(), type_no, recursive); }
int TEntity::GetEntityType() { return flat::GetEntityType(LiveInstance()); }
void TEntity::ResetEntity() { flat::ResetEntity(LiveInstance()); }

void TEntity::EntityPickMode(int pick_mode_no, int obscurer_no) {
    if (!Live()) return;
    flat::EntityPickMode(instance, pick_mode_no, obscurer_no);
    // Read after the engine call, through the bound pointer, so the decision rests on the mode the
    // engine stored and not on the argument: a stored 2 enters the pick list, a stored 0 leaves
    // it.
    if (pick_mode && *pick_mode)
        TPick::AddList_(Self<TEntity>());
    else
        Layer().ent_list.Remove(this);
    SyncCursors();
}

Ref<TEntity> TEntity::EntityCollided(int type_no) {
    // Null covers both no such collision and an entity hit that has no handle; CountCollisions
    // tells whether there was one.
    return GetObject(flat::EntityCollided(LiveInstance(), type_no));
}

int TEntity::CountCollisions() { return flat::CountCollisions(LiveInstance()); }
float TEntity::CollisionX(int index) { return flat::CollisionX(LiveInstance(), index); }
float TEntity::CollisionY(int index) { return flat::CollisionY(LiveInstance(), index); }
float TEntity::CollisionZ(int index) { return flat::CollisionZ(LiveInstance(), index); }
float TEntity::CollisionNX(int index) { return flat::CollisionNX(LiveInstance(), index); }
float TEntity::CollisionNY(int index) { return flat::CollisionNY(LiveInstance(), index); }
float TEntity::CollisionNZ(int index) { return flat::CollisionNZ(LiveInstance(), index); }
float TEntity::CollisionTime(int index) { return flat::CollisionTime(LiveInstance(), index); }

Ref<TEntity> TEntity::CollisionEntity(int index) {
    return GetObject(flat::CollisionEntity(LiveInstance(), index));
}

Ref<TSurface> TEntity::CollisionSurface(int index) {
    return TSurface::GetObject(flat::CollisionSurface(LiveInstance(), index));
}

int TEntity::CollisionTriangle(int index) { return flat::CollisionTriangle(LiveInstance(), index); }

// TPick works with handles, so the handle itself is passed; there is no Live() test at this point.
Ref<TEntity> TEntity::EntityPick(float Range) { return TPick::EntityPick(Self<TEntity>(), Range); }

Ref<TEntity> TEntity::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}

int TEntity::EntityVisible(const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent) {
    return TPick::EntityVisible(src_ent, dest_ent);
}

} // namespace lumo
