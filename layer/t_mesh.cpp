// TMesh: binding, the surface and bone mirrors, creation and copies.
#include "layer/t_mesh.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/t_bone.h"
#include "layer/t_brush.h"
#include "layer/t_matrix.h"
#include "layer/t_surface.h"

namespace lumo {

using namespace flat;

namespace {

// The mesh list behind a mirror of m, with its cursor; false for any other list.
struct MeshList {
    int id = 0;
    // Points at the cursor member of the mesh handle itself, so a write through it updates the
    // handle. Null means the list is none of the three, and this is what callers test.
    int* cursor = nullptr;
};

// Lists are told apart by address, so a caller must pass the member itself and not a copy. Any
// other list, such as one of the entity part, gives the empty result.
MeshList Which(TMesh& m, const TListBase& list) {
    if (&list == &m.surf_list) return {MESH_surf_list, &m.surf_list_id};
    if (&list == &m.anim_surf_list) return {MESH_anim_surf_list, &m.anim_surf_list_id};
    if (&list == &m.bones) return {MESH_bones, &m.bones_id};
    return {};
}

// An entity already registered as a bone keeps its handle; a new one is made only when the lookup
// or the cast gives nothing.
Ref<TBone> BoneHandle(Bone* bone) {
    Entity* e = EntityOf(bone);
    const Ref<TBone> h = RefCast<TBone>(TEntity::GetObject(e));
    return h ? h : TBone::CreateObject(e);
}

// The element at *cursor of the mesh list, looked up or created, appended when new to the mirror.
void MirrorElement(TMesh& m, Mesh* mesh, int id, int* cursor) {
    if (id == MESH_bones) {
        // The iterator moves *cursor on, which CopyList relies on to walk the list. A bone already
        // in the mirror is not added twice, so the mirror can be shorter than the cursor says.
        const Ref<TBone> h = BoneHandle(MeshIterBone(mesh, id, cursor));
        if (h && !m.bones.Contains(h.get())) m.bones.AddLast(h);
        return;
    }
    // Taken by reference so that the append reaches the mesh's own list. Every id other than
    // MESH_bones and MESH_surf_list lands in anim_surf_list, which is right only for the ids Which
    // hands out.
    TList<TSurface>& list = id == MESH_surf_list ? m.surf_list : m.anim_surf_list;
    const Ref<TSurface> h = TSurface::LookUpOrCreate(MeshIterSurface(mesh, id, cursor));
    if (h && !list.Contains(h.get())) list.AddLast(h);
}

// InitFields and UnbindFields both walk these tables, so a field added here is bound and unbound
// together.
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

TMesh::~TMesh() = default;

// Reads instance without asking whether the handle is live. PaintMesh and SyncMirrorCursors
// therefore check Live first, while the plain forwarding methods go through LiveInstance.
Mesh* TMesh::MeshInst() const { return MeshOf(instance); }

Ref<TMesh> TMesh::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TMesh>()); }

// The factories below follow this pattern: parent handle to engine entity, engine call, then a
// handle bound to the result. The flat:: prefix is needed because the bare name would find the
// member of the same name.
Ref<TMesh> TMesh::CreateMesh(const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateMesh(GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::CreateCube(const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateCube(GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::LoadAnimMesh(const std::string& file, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::LoadAnimMesh(file.c_str(), GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::LoadMesh(const std::string& file, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::LoadMesh(file.c_str(), GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::CreateSphere(int segments, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateSphere(segments, GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::CreateCylinder(int segments, int solid, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateCylinder(segments, solid, GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::CreateCone(int segments, int solid, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateCone(segments, solid, GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::CreateQuad(const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateQuad(GetInstance(parent_ent))));
}

Ref<TMesh> TMesh::MeshCSG(const Ref<TMesh>& m1, const Ref<TMesh>& m2, int method_no) {
    return CreateObject(EntityOf(flat::MeshCSG(MeshOf(GetInstance(m1)), MeshOf(GetInstance(m2)), method_no)));
}

// Builds the corners row by row, then two triangles per cell. With 2 divisions the cells are 25000
// wide, the corners lie at -25000, 0 and 25000 on both axes, and there are 9 vertices and 8
// triangles.
Ref<TMesh> TMesh::CreatePlane(int divisions, const Ref<TEntity>& parent_ent) {
    constexpr int kMaxDivisions = 255; // (255 + 1)^2 corners is the most 16-bit indices reach
    const Ref<TMesh> mesh = CreateMesh(parent_ent);
    const Ref<TSurface> surf = mesh->CreateSurface(nullptr);
    const int d = divisions > kMaxDivisions ? kMaxDivisions : divisions;
    if (d > 0) {
        // The division is in whole numbers, so 3 divisions give cells of 16666 and a width of
        // 49998. Since half is worked out from this size, the grid stays centred on the origin.
        const float size = float(50000 / d);
        const float uvscale = 10.0f;
        const float half = float(d) * size * 0.5f;
        for (int iz = 0; iz <= d; ++iz)
            for (int ix = 0; ix <= d; ++ix) {
                // Must match the order in which AddVertex is called, ix running fastest, because
                // the next two calls address the vertex by this number. With d = 2, the corner ix
                // = 1, iz = 2 is vertex 7.
                const int iv = ix + iz * (d + 1);
                surf->AddVertex(float(ix) * size - half, 0, float(iz) * size - half, 0, 0, 0);
                // The first coordinate follows iz and the second ix, each growing by 10 per cell.
                surf->VertexTexCoords(iv, float(iz) * uvscale, float(ix) * uvscale, 0, 0);
                surf->VertexNormal(iv, 0, 1, 0);
            }
        for (int iz = 0; iz < d; ++iz)
            for (int ix = 0; ix < d; ++ix) {
                // iv is the cell's first corner; these loops stop before d because a cell also
                // uses the next row and column. For d = 2 the first cell gives triangles 0, 3, 4
                // and 4, 1, 0, which share the edge 0-4 and wind the same way.
                const int iv = ix + iz * (d + 1);
                surf->AddTriangle(iv, iv + d + 1, iv + d + 2);
                surf->AddTriangle(iv + d + 2, iv + 1, iv);
            }
    }
    // The grid is a square centred on the origin, so a quarter turn in yaw keeps its outline and
    // changes only which way the rows and texture run.
    mesh->RotateMesh(0, -90, 0);
    return mesh;
}

// The lookup comes first so that an engine mesh with a mesh handle does not get a second one.
// CreateOwnType is virtual, so a subtype receives a handle of its own type.
Ref<TMesh> TMesh::OwnTypeOrRegistered(Mesh* mesh) {
    Entity* e = EntityOf(mesh);
    if (const Ref<TMesh> h = RefCast<TMesh>(GetObject(e))) return h;
    return RefCast<TMesh>(CreateOwnType(e));
}

Ref<TBone> TMesh::CreateBone(const Ref<TEntity>& parent_ent) {
    return TBone::CreateBone(Self<TMesh>(), parent_ent);
}

int TMesh::MeshesIntersect(const Ref<TMesh>& mesh2) {
    return flat::MeshesIntersect(MeshOf(LiveInstance()), MeshOf(GetInstance(mesh2)));
}

Ref<TMesh> TMesh::RepeatMesh(const Ref<TEntity>& parent_ent) {
    return RefCast<TMesh>(
        AdoptCopy(EntityOf(flat::RepeatMesh(MeshOf(LiveInstance()), GetInstance(parent_ent)))));
}

Ref<TMesh> TMesh::CopyMesh(const Ref<TEntity>& parent_ent) {
    return RefCast<TMesh>(
        AdoptCopy(EntityOf(flat::CopyMesh(MeshOf(LiveInstance()), GetInstance(parent_ent)))));
}

void TMesh::SkinMesh(int surf_no_get, int vid, int bone1, float weight1, int bone2, float weight2, int bone3,
                     float weight3, int bone4, float weight4) {
    flat::SkinMesh(MeshOf(LiveInstance()), surf_no_get, vid, bone1, weight1, bone2, weight2, bone3, weight3,
                   bone4, weight4);
}

void TMesh::AddMesh(const Ref<TMesh>& mesh2) {
    flat::AddMesh(MeshOf(LiveInstance()), MeshOf(GetInstance(mesh2)));
}
void TMesh::FlipMesh() { flat::FlipMesh(MeshOf(LiveInstance())); }

void TMesh::PaintMesh(const Ref<TBrush>& bru) {
    // MeshInst does not check for a retired handle, so this has to.
    if (!Live()) return;
    flat::PaintMesh(MeshInst(), TBrush::GetInstance(bru));
    // Runs after the engine has painted, so the brush handles bind to the surfaces' brushes as the
    // paint left them. Surfaces without a brush handle are skipped.
    for (const Ref<TSurface>& s : surf_list.Snapshot())
        if (s->brush) s->brush->InitFields();
}

void TMesh::FitMesh(float x, float y, float z, float width, float height, float depth, int uniform) {
    flat::FitMesh(MeshOf(LiveInstance()), x, y, z, width, height, depth, uniform);
}
void TMesh::ScaleMesh(float sx_, float sy_, float sz_) {
    flat::ScaleMesh(MeshOf(LiveInstance()), sx_, sy_, sz_);
}
void TMesh::RotateMesh(float pitch, float yaw, float roll) {
    // Only pitch changes sign on the way to the engine: a call with (30, 10, 0) passes on (-30,
    // 10, 0).
    flat::RotateMesh(MeshOf(LiveInstance()), -pitch, yaw, roll);
}
void TMesh::PositionMesh(float px_, float py_, float pz_) {
    flat::PositionMesh(MeshOf(LiveInstance()), px_, py_, pz_);
}
void TMesh::UpdateNormals() { flat::UpdateNormals(MeshOf(LiveInstance())); }

Ref<TSurface> TMesh::CreateSurface(const Ref<TBrush>& bru) {
    return TSurface::CreateSurface(Self<TMesh>(), bru);
}

float TMesh::MeshWidth() { return flat::MeshWidth(MeshOf(LiveInstance())); }
float TMesh::MeshHeight() { return flat::MeshHeight(MeshOf(LiveInstance())); }
float TMesh::MeshDepth() { return flat::MeshDepth(MeshOf(LiveInstance())); }
int TMesh::CountSurfaces() { return flat::CountSurfaces(MeshOf(LiveInstance())); }

Ref<TSurface> TMesh::GetSurface(int surf_no) {
    return TSurface::GetObject(flat::GetSurface(MeshOf(LiveInstance()), surf_no));
}

// Searches the mirror and not the engine's list, so a surface fresh from CreateSurface is not
// found until the mirror has taken it in.
Ref<TSurface> TMesh::FindSurface(const Ref<TBrush>& bru) {
    for (const Ref<TSurface>& s : surf_list.Snapshot())
        if (TBrush::CompareBrushes(bru, s->brush) == 1) return s;
    return nullptr;
}

namespace {

// The engine's surfaces, with or without handles, summed by count.
int SumOverSurfaces(Mesh* m, int (*count)(Surface*)) {
    const int n = flat::CountSurfaces(m);
    int total = 0;
    // The engine numbers surfaces from 1, so the loop runs through n inclusive. With no surfaces
    // the sum is 0.
    for (int s = 1; s <= n; ++s) total += count(flat::GetSurface(m, s));
    return total;
}

} // namespace

int TMesh::CountVertices() { return SumOverSurfaces(MeshOf(LiveInstance()), &flat::CountVertices); }

int TMesh::CountTriangles() { return SumOverSurfaces(MeshOf(LiveInstance()), &flat::CountTriangles); }

void TMesh::CopyBonesList(const Ref<TEntity>& ent) {
    Entity* e = GetInstance(ent);
    // Works on ent alone: the list handed over is ent's own bone list.
    MeshCopyBonesList_(e, MeshFieldBones(MeshOf(e), MESH_bones));
}

Ref<TMesh> TMesh::CollapseAnimMesh(const Ref<TMesh>& mesh) {
    Mesh* result = MeshCollapseAnimMesh_(MeshOf(LiveInstance()), MeshOf(GetInstance(mesh)));
    return result ? OwnTypeOrRegistered(result) : nullptr;
}

Ref<TMesh> TMesh::CollapseChildren(const Ref<TEntity>& ent0, const Ref<TMesh>& mesh) {
    Mesh* target = MeshOf(GetInstance(mesh));
    MeshCollapseChildren_(MeshOf(LiveInstance()), GetInstance(ent0), target);
    // The answer is the handle of the mesh passed in. A null mesh gives null, but only after the
    // engine call has been made.
    return target ? OwnTypeOrRegistered(target) : nullptr;
}

void TMesh::TransformMesh(const Ref<TMatrix>& mat) {
    MeshTransformMesh_(MeshOf(LiveInstance()), TMatrix::GetInstance(mat));
}
void TMesh::GetBounds() { MeshGetBounds_(MeshOf(LiveInstance())); }
int TMesh::Alpha() { return MeshAlpha_(MeshOf(LiveInstance())); }
void TMesh::MeshColor(float r, float g, float b, float a) {
    MeshMeshColor_(MeshOf(LiveInstance()), r, g, b, a);
}
void TMesh::MeshRed(float r) { MeshMeshRed_(MeshOf(LiveInstance()), r); }
void TMesh::MeshGreen(float g) { MeshMeshGreen_(MeshOf(LiveInstance()), g); }
void TMesh::MeshBlue(float b) { MeshMeshBlue_(MeshOf(LiveInstance()), b); }
void TMesh::MeshAlpha(float a) { MeshMeshAlpha_(MeshOf(LiveInstance()), a); }
void TMesh::TreeCheck() { MeshTreeCheck_(MeshOf(LiveInstance())); }
void TMesh::Render() { MeshRender_(MeshOf(LiveInstance())); }
void TMesh::UpdateShadow() { MeshUpdateShadow_(MeshOf(LiveInstance())); }

// Moves only the cursors and leaves the mirrors' contents alone. If an engine list shrinks from 5
// to 4, a cursor left at 5 would point past its end.
void TMesh::SyncMirrorCursors() {
    for (const auto& [key, h] : Layer().entity_map) {
        // The map holds handles of all entity kinds; the cast picks out meshes and their subtypes.
        auto* m = dynamic_cast<TMesh*>(h.get());
        if (!m || !m->Live()) continue;
        Mesh* mesh = m->MeshInst();
        m->surf_list_id = MeshListSize(mesh, MESH_surf_list);
        m->anim_surf_list_id = MeshListSize(mesh, MESH_anim_surf_list);
        m->bones_id = MeshListSize(mesh, MESH_bones);
    }
}

void TMesh::InitFields() {
    // The three mirrors are rebuilt from the engine before the entity part is bound. CopyList
    // clears each list first, so running InitFields again does not double the entries.
    CopyList(surf_list);
    CopyList(anim_surf_list);
    CopyList(bones);
    TEntity::InitFields();
    Mesh* m = MeshInst();
    BindFields(*this, kInts, [m](int id) { return MeshFieldInt(m, id); });
    // Looks for a registered handle first, so binding again reuses it.
    mat_sp = TMatrix::LookUpOrCreate(MeshFieldMatrix(m, MESH_mat_sp));
    BindFields(*this, kFloats, [m](int id) { return MeshFieldFloat(m, id); });
}

// Takes in just the engine list's last element, so it suits one append at a time; CopyList does
// the full rebuild.
void TMesh::AddList(TListBase& list) {
    TEntity::AddList(list);
    const MeshList which = Which(*this, list);
    Mesh* m = MeshInst();
    if (!which.cursor || !m) return;
    const int n = MeshListSize(m, which.id);
    if (n > 0) {
        // A local index is passed because the iterator advances what it is given. With 4 elements
        // it reads index 3, and the real cursor is then set to 4.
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
    // The clearing happens even without an engine mesh, which leaves an empty list and a cursor of
    // 0. Starting from 0, the cursor is advanced by each MirrorElement call.
    list.Clear();
    *which.cursor = 0;
    const int n = m ? MeshListSize(m, which.id) : 0;
    for (int i = 0; i < n; ++i) MirrorElement(*this, m, which.id, which.cursor);
    *which.cursor = n;
}

// Appends to the engine's list first and lets AddList mirror the result. A value that yields no
// engine bone or surface returns early, leaving list, count and mirror unchanged.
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
        // A repeat's -1 says it counts none of the surfaces it shares; it stays so.
        if (which.id == MESH_surf_list && no_surfs && *no_surfs >= 0) ++*no_surfs;
    }
    // Has to follow the push, since AddList reads the engine's last element; called earlier it
    // would pick up the previous one.
    AddList(list);
}

void TMesh::FreeOwnParts() {
    // Retired before the reference is dropped, because others may still hold this handle and must
    // see it as retired.
    if (mat_sp) mat_sp->Retire();
    mat_sp = nullptr;
}

void TMesh::ClearOwnMirrors() {
    // The surfaces' own handles stay while the surfaces live: a repeated mesh may share them.
    surf_list.Clear();
    anim_surf_list.Clear();
    bones.Clear();
    // The cursors go back to 0 together with the lists, so that they agree with the empty mirrors.
    surf_list_id = anim_surf_list_id = bones_id = 0;
}

} // namespace lumo
