// TEntity: binding an entity handle, its mirrors and child mirror, and dropping them again.
#include "layer/t_entity.h"

#include "flat/accessors.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_brush.h"
#include "layer/t_global.h"
#include "layer/t_matrix.h"
#include "layer/t_pick.h"
#include "layer/t_pivot.h"

namespace lumo {

using namespace flat;

namespace {

Ref<TEntity> Lookup(Entity* e) { return TEntity::GetObject(e); }

template <class H> void RetireHandle(Ref<H>& h) {
    if (h) h->Retire();
    h = nullptr;
}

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

} // namespace

void RegisterEntityHandle(Entity* inst, const Ref<THandle>& h) { Layer().entity_map.Insert(inst, h); }

TEntity::~TEntity() = default;

Ref<TEntity> TEntity::GetObject(const Entity* inst) {
    return RefCast<TEntity>(Layer().entity_map.ValueForKey(inst));
}

Entity* TEntity::GetInstance(const Ref<TEntity>& obj) { return obj && obj->exists ? obj->instance : nullptr; }

void TEntity::FreeObject(const Entity* inst) { Layer().entity_map.Remove(inst); }

void TEntity::InitGlobals() {
    tformed_x = StaticFloat(ENTITY_class, ENTITY_tformed_x);
    tformed_y = StaticFloat(ENTITY_class, ENTITY_tformed_y);
    tformed_z = StaticFloat(ENTITY_class, ENTITY_tformed_z);
}

void TEntity::InitFields() {
    Entity* e = instance;
    LayerState& L = Layer();

    BindFields(*this, kInts, [e](int id) { return EntityFieldInt(e, id); });
    BindFields(*this, kFloats, [e](int id) { return EntityFieldFloat(e, id); });
    name =
        BoundPtr<const char>([this] { return Live() ? EntityFieldString(instance, ENTITY_name) : nullptr; });
    class_name = BoundPtr<const char>(
        [this] { return Live() ? EntityFieldString(instance, ENTITY_class_name) : nullptr; });
    anim_seqs_first =
        BoundPtr<int>([this] { return Live() ? EntityFieldInt(instance, ENTITY_anim_seqs_first) : nullptr; });
    anim_seqs_last =
        BoundPtr<int>([this] { return Live() ? EntityFieldInt(instance, ENTITY_anim_seqs_last) : nullptr; });

    parent = GetObject(EntityFieldEntity(e, ENTITY_parent));
    mat = TMatrix::LookUpOrCreate(EntityFieldMatrix(e, ENTITY_mat));
    rotmat = TMatrix::LookUpOrCreate(EntityFieldMatrix(e, ENTITY_rotmat));
    old_mat = TMatrix::LookUpOrCreate(EntityFieldMatrix(e, ENTITY_old_mat));
    brush = TBrush::LookUpOrCreate(EntityFieldBrush(e, ENTITY_brush));

    AddList_(L.entity_list);
    CopyList(child_list);
    AddList_(L.animate_list);
    if (TGlobal::root_ent) AddList(TGlobal::root_ent->child_list);
    exists = 1;
}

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

void TEntity::CopyList_(TListBase& list) {
    LayerState& L = Layer();
    if (&list == &L.entity_list)
        mirror::Rebuild(L.entity_list, L.entity_list_id, ENTITY_class, ENTITY_entity_list, &StaticIterEntity,
                        &Lookup);
    else if (&list == &L.animate_list)
        mirror::Rebuild(L.animate_list, L.animate_list_id, ENTITY_class, ENTITY_animate_list,
                        &StaticIterEntity, &Lookup);
}

void TEntity::AddList(TListBase& list) {
    if (&list == &child_list) {
        if (!instance) return;
        const int n = EntityListSize(instance, ENTITY_child_list);
        child_list_id = n;
        if (n == 0) return;
        int c = n - 1;
        const Ref<TEntity> h = GetObject(EntityIterEntity(instance, ENTITY_child_list, &c));
        if (h && !child_list.Contains(h.get())) child_list.AddLast(h);
        return;
    }
    const Ref<TPivot>& root = TGlobal::root_ent;
    if (root && &list == &root->child_list) {
        // Only a top-level entity goes into the root's mirror, once; the root never.
        Entity* engine_parent = instance ? EntityFieldEntity(instance, ENTITY_parent) : nullptr;
        const bool top_level = engine_parent == nullptr || engine_parent == root->instance;
        if (root.get() != this && instance && root->instance && top_level &&
            !root->child_list.Contains(this)) {
            root->child_list.AddLast(Self<TEntity>());
        }
        root->child_list_id = root->instance ? EntityListSize(root->instance, ENTITY_child_list) : 0;
    }
}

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
            missing = true;
        }
    }
    child_list_id = n;
    if (missing && !L.pending_child_list.Contains(this)) L.pending_child_list.AddLast(Self<TEntity>());
}

void TEntity::CopyList(TListBase& list) {
    if (&list != &child_list) return;
    RebuildChildMirror();
    SettlePending();
}

void TEntity::SettlePending() {
    LayerState& L = Layer();
    for (const Ref<TEntity>& p : L.pending_child_list.Snapshot()) {
        if (!p->instance || !L.pending_child_list.Contains(p.get())) continue;
        const int n = EntityListSize(p->instance, ENTITY_child_list);
        int cursor = 0;
        bool all = true;
        for (int i = 0; i < n && all; ++i)
            all = GetObject(EntityIterEntity(p->instance, ENTITY_child_list, &cursor)) != nullptr;
        if (!all) continue;
        L.pending_child_list.Remove(p.get());
        p->RebuildChildMirror();
    }
}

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
        holder->child_list.Remove(child.get());
        holder->SyncChildCursor();
    }
    AddList(list);
}

std::vector<TEntity*> TEntity::MirroringParents() const {
    std::vector<TEntity*> out;
    for (TListBase* list : Lists())
        if (list->owner) out.push_back(static_cast<TEntity*>(list->owner));
    return out;
}

void TEntity::SyncChildCursor() { child_list_id = Live() ? EntityListSize(instance, ENTITY_child_list) : 0; }

void TEntity::FreeEntity() {
    if (!Live()) return;
    const Ref<TEntity> keep = Self<TEntity>();
    Entity* inst = instance;
    std::vector<Ref<TEntity>> parents;
    for (TEntity* p : MirroringParents()) parents.push_back(p->Self<TEntity>());
    FreeEntityList();
    flat::FreeEntity(inst);
    exists = 0;
    SyncCursors();
    for (const Ref<TEntity>& p : parents) p->SyncChildCursor();
}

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
    if (retiring_) return;
    retiring_ = true;
    const Ref<TEntity> keep = Self<TEntity>();
    Layer().entity_map.Remove(instance, this);
    const std::vector<TEntity*> parents = MirroringParents();
    // Out of every mirror: the layer's lists, pending_child_list and each child mirror holding it.
    THandle::Retire();
    ClearOwnMirrors();
    child_list.Clear();
    child_list_id = 0;
    parent = nullptr;
    for (TEntity* p : parents) p->SyncChildCursor();
    retiring_ = false;
}

Entity* TEntity::CopyEngineEntity(Entity* parent_inst) {
    return flat::CopyEntity(LiveInstance(), parent_inst);
}

Ref<TEntity> TEntity::CopyEntity(const Ref<TEntity>& parent_ent) {
    Entity* copy = CopyEngineEntity(GetInstance(parent_ent));
    if (!copy) return nullptr;
    const Ref<TEntity> h = CreateOwnType(copy);
    AfterCopy(h);
    return h;
}

void TEntity::UnbindFields() {
    StandInFields(*this, kInts);
    StandInFields(*this, kFloats);
}

void TEntity::AfterCopy(const Ref<TEntity>& copy) {
    if (copy && pick_mode && *pick_mode) TPick::AddList_(copy);
}

void TEntity::PositionEntity(float x, float y, float z, int glob) {
    flat::PositionEntity(LiveInstance(), x, y, z, glob);
}

float TEntity::EntityX(int glob) { return flat::EntityX(LiveInstance(), glob); }

void TEntity::EntityParent(const Ref<TEntity>& parent_ent, int glob) {
    flat::EntityParent(LiveInstance(), GetInstance(parent_ent), glob);
}

Ref<TEntity> TEntity::GetParent() { return GetObject(flat::GetParent(LiveInstance())); }

int TEntity::CountChildren() { return flat::CountChildren(LiveInstance()); }

Ref<TEntity> TEntity::GetChild(int child_no) { return GetObject(flat::GetChild(LiveInstance(), child_no)); }

void TEntity::EntityPickMode(int pick_mode_no, int obscurer_no) {
    if (!Live()) return;
    flat::EntityPickMode(instance, pick_mode_no, obscurer_no);
    if (pick_mode && *pick_mode)
        TPick::AddList_(Self<TEntity>());
    else
        Layer().ent_list.Remove(this);
    SyncCursors();
}

} // namespace lumo
