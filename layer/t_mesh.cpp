// TMesh: binding, the surface and bone mirrors, creation and copies.
#include "layer/t_mesh.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/t_bone.h"
#include "layer/t_matrix.h"
#include "layer/t_surface.h"

namespace lumo {

using namespace flat;

namespace {

// The mesh list behind a mirror of m, with its cursor; false for any other list.
struct MeshList {
    int id = 0;
    int* cursor = nullptr;
};

MeshList Which(TMesh& m, const TListBase& list) {
    if (&list == &m.surf_list) return {MESH_surf_list, &m.surf_list_id};
    if (&list == &m.anim_surf_list) return {MESH_anim_surf_list, &m.anim_surf_list_id};
    if (&list == &m.bones) return {MESH_bones, &m.bones_id};
    return {};
}

Ref<TBone> BoneHandle(Bone* bone) {
    Entity* e = EntityOf(bone);
    const Ref<TBone> h = RefCast<TBone>(TEntity::GetObject(e));
    return h ? h : TBone::CreateObject(e);
}

// The element at *cursor of the mesh list, looked up or created, appended when new to the mirror.
void MirrorElement(TMesh& m, Mesh* mesh, int id, int* cursor) {
    if (id == MESH_bones) {
        const Ref<TBone> h = BoneHandle(MeshIterBone(mesh, id, cursor));
        if (h && !m.bones.Contains(h.get())) m.bones.AddLast(h);
        return;
    }
    TList<TSurface>& list = id == MESH_surf_list ? m.surf_list : m.anim_surf_list;
    const Ref<TSurface> h = TSurface::LookUpOrCreate(MeshIterSurface(mesh, id, cursor));
    if (h && !list.Contains(h.get())) list.AddLast(h);
}

constexpr FieldRef<TMesh, int> kInts[] = {
    {&TMesh::no_surfs, MESH_no_surfs},
    {&TMesh::reset_col_tree, MESH_reset_col_tree},
    {&TMesh::reset_bounds, MESH_reset_bounds},
};
constexpr FieldRef<TMesh, float> kFloats[] = {
    {&TMesh::min_x, MESH_min_x}, {&TMesh::min_y, MESH_min_y}, {&TMesh::min_z, MESH_min_z},
    {&TMesh::max_x, MESH_max_x}, {&TMesh::max_y, MESH_max_y}, {&TMesh::max_z, MESH_max_z},
};

} // namespace

void TMesh::UnbindFields() {
    TEntity::UnbindFields();
    StandInFields(*this, kInts);
    StandInFields(*this, kFloats);
}

Mesh* TMesh::MeshInst() const { return MeshOf(instance); }

Ref<TMesh> TMesh::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TMesh>()); }

Ref<TMesh> TMesh::CreateMesh(const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateMesh(GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::CreateCube(const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateCube(GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::LoadAnimMesh(const std::string& file, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::LoadAnimMesh(file.c_str(), GetInstance(parent_ent))));
}

void TMesh::InitFields() {
    CopyList(surf_list);
    CopyList(anim_surf_list);
    CopyList(bones);
    TEntity::InitFields();
    Mesh* m = MeshInst();
    BindFields(*this, kInts, [m](int id) { return MeshFieldInt(m, id); });
    mat_sp = TMatrix::LookUpOrCreate(MeshFieldMatrix(m, MESH_mat_sp));
    BindFields(*this, kFloats, [m](int id) { return MeshFieldFloat(m, id); });
}

void TMesh::AddList(TListBase& list) {
    TEntity::AddList(list);
    const MeshList which = Which(*this, list);
    Mesh* m = MeshInst();
    if (!which.cursor || !m) return;
    const int n = MeshListSize(m, which.id);
    if (n > 0) {
        int c = n - 1;
        MirrorElement(*this, m, which.id, &c);
    }
    *which.cursor = n;
}

void TMesh::CopyList(TListBase& list) {
    TEntity::CopyList(list);
    const MeshList which = Which(*this, list);
    Mesh* m = MeshInst();
    if (!which.cursor) return;
    list.Clear();
    *which.cursor = 0;
    const int n = m ? MeshListSize(m, which.id) : 0;
    for (int i = 0; i < n; ++i) MirrorElement(*this, m, which.id, which.cursor);
    *which.cursor = n;
}

void TMesh::ListPushBack(TListBase& list, const Ref<THandle>& value) {
    TEntity::ListPushBack(list, value);
    const MeshList which = Which(*this, list);
    Mesh* m = MeshInst();
    if (!which.cursor || !Live()) return;
    if (which.id == MESH_bones) {
        Bone* bone = BoneOf(TEntity::GetInstance(RefCast<TEntity>(value)));
        if (!bone) return;
        MeshPushBackBone(m, which.id, bone);
    } else {
        Surface* surf = TSurface::GetInstance(RefCast<TSurface>(value));
        if (!surf) return;
        MeshPushBackSurface(m, which.id, surf);
        if (which.id == MESH_surf_list && no_surfs) ++*no_surfs;
    }
    AddList(list);
}

void TMesh::FreeOwnParts() {
    if (mat_sp) mat_sp->Retire();
    mat_sp = nullptr;
}

void TMesh::ClearOwnMirrors() {
    // The surfaces' own handles stay while the surfaces live: a repeated mesh may share them.
    surf_list.Clear();
    anim_surf_list.Clear();
    bones.Clear();
    surf_list_id = anim_surf_list_id = bones_id = 0;
}

} // namespace lumo
