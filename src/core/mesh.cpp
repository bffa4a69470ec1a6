// Mesh: creation, the primitives, the loading dispatch, whole-mesh vertex operations, merging,
// copies and repeats, bounds, transparency, the collision tree and mesh intersection.
#include "core/mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/animation.h"
#include "core/animation_keys.h"
#include "core/bone.h"
#include "core/brush.h"
#include "core/global.h"
#include "core/mesh_collider.h"
#include "core/mesh_csg.h"
#include "core/mesh_info.h"
#include "core/surface.h"
#include "core/texture.h"

namespace lumo {

namespace {

constexpr int max_addressable_verts = 65536; // triangle indices are 16-bit

// p (three stored floats) = p x m in the row-vector convention, with or without the translation row.
void RowTransform(const Matrix& m, float* p, bool translate) {
    const float x = p[0], y = p[1], z = p[2];
    for (int j = 0; j < 3; ++j)
        p[j] = x * m.grid[0][j] + y * m.grid[1][j] + z * m.grid[2][j] + (translate ? m.grid[3][j] : 0.0f);
}

template <typename F> void ForEachTriple(std::vector<float>& arr, int count, F f) {
    const size_t n = std::min(arr.size() / 3, size_t(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i) f(&arr[i * 3]);
}

// Reads width floats of vertex v, or zeros where the array holds nothing.
void ReadVertex(const std::vector<float>& arr, int v, int width, float* out) {
    for (int k = 0; k < width; ++k) {
        const size_t i = size_t(v) * size_t(width) + size_t(k);
        out[k] = i < arr.size() ? arr[i] : 0.0f;
    }
}

// Appends every vertex and triangle of src to dst, the triangles offset by dst's old vertex count.
// Each array gets exactly one entry per vertex; bone data is not carried.
void AppendSurface(Surface& dst, const Surface& src) {
    const int base = dst.no_verts;
    const int n = src.no_verts;
    const int m = src.no_tris;
    float buf[4];
    const auto append = [&](std::vector<float>& to, const std::vector<float>& from, int width) {
        // New vertices land at their index even when an array of dst runs short.
        if (to.size() < size_t(base) * size_t(width)) to.resize(size_t(base) * size_t(width), 0.0f);
        to.reserve(size_t(base + n) * size_t(width));
        for (int v = 0; v < n; ++v) {
            ReadVertex(from, v, width, buf);
            to.insert(to.end(), buf, buf + width);
        }
    };
    append(dst.vert_coords, src.vert_coords, 3);
    append(dst.vert_col, src.vert_col, 4);
    append(dst.vert_norm, src.vert_norm, 3);
    append(dst.vert_tex_coords0, src.vert_tex_coords0, 2);
    append(dst.vert_tex_coords1, src.vert_tex_coords1, 2);
    dst.no_verts = base + n;
    dst.tris.reserve(dst.tris.size() + size_t(m) * 3);
    for (int t = 0; t < m && size_t(t) * 3 + 3 <= src.tris.size(); ++t) {
        const int a = src.tris[t * 3], b = src.tris[t * 3 + 1], c = src.tris[t * 3 + 2];
        if (a >= n || b >= n || c >= n || base + std::max({a, b, c}) >= max_addressable_verts) continue;
        dst.tris.insert(dst.tris.end(), {uint16_t(base + a), uint16_t(base + b), uint16_t(base + c)});
        ++dst.no_tris;
    }
    dst.reset_vbo = -1;
}

// A baked frame of an animation surface: its posed positions only. The other copies start here.
Surface* BakeAnimSurface(const Surface& src) {
    Surface* s = new Surface();
    s->no_verts = src.no_verts;
    s->vert_coords = src.vert_coords;
    s->vert_array_size = src.vert_array_size;
    s->tri_array_size = src.tri_array_size;
    s->vmin = src.vmin;
    s->vmax = src.vmax;
    s->vbo_enabled = src.vbo_enabled;
    return s;
}

// A surface made for a copy: the drawing arrays and counts of src, a copy of its brush.
Surface* CopyDrawSurface(const Surface& src) {
    Surface* s = BakeAnimSurface(src);
    s->no_tris = src.no_tris;
    s->vert_norm = src.vert_norm;
    s->vert_tex_coords0 = src.vert_tex_coords0;
    s->vert_tex_coords1 = src.vert_tex_coords1;
    s->vert_col = src.vert_col;
    s->tris = src.tris;
    s->ShaderMat = src.ShaderMat;
    *s->brush = *src.brush;
    return s;
}

// An animation surface for a copy: positions, bone numbers and weights.
Surface* CopyAnimSurface(const Surface& src) {
    Surface* s = BakeAnimSurface(src);
    s->vert_bone1_no = src.vert_bone1_no;
    s->vert_bone2_no = src.vert_bone2_no;
    s->vert_bone3_no = src.vert_bone3_no;
    s->vert_bone4_no = src.vert_bone4_no;
    s->vert_weight1 = src.vert_weight1;
    s->vert_weight2 = src.vert_weight2;
    s->vert_weight3 = src.vert_weight3;
    s->vert_weight4 = src.vert_weight4;
    return s;
}

// The material and the animation state a copy or a repeat takes from its original.
void CopyAnimState(Mesh& to, const Mesh& from) {
    to.brush = from.brush;
    to.anim = from.anim;
    to.anim_render = from.anim_render;
    to.anim_mode = from.anim_mode;
    to.anim_time = from.anim_time;
    to.anim_speed = from.anim_speed;
    to.anim_seq = from.anim_seq;
    to.anim_trans = from.anim_trans;
    to.anim_dir = from.anim_dir;
    to.anim_seqs_first = from.anim_seqs_first;
    to.anim_seqs_last = from.anim_seqs_last;
    to.no_seqs = from.no_seqs;
    to.anim_update = from.anim_update;
}

// Widens lo and hi to take in every vertex of s.
void GrowBounds(const Surface& s, float lo[3], float hi[3]) {
    for (int v = 0; v < s.no_verts; ++v) {
        const float p[3] = {s.VertexX(v), s.VertexY(v), s.VertexZ(v)};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
}

bool BrushIsBlended(const Brush& b) {
    return b.alpha < 1.0f || b.blend == 2 || b.blend == 3 || (b.fx & 32) != 0 ||
           (b.tex[0] && (b.tex[0]->flags & 2) != 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lifetime

Mesh::Mesh() = default;

Mesh::~Mesh() { ReleaseSurfaces(); }

std::unordered_set<Surface*> Mesh::HeldSurfaces() const {
    std::unordered_set<Surface*> held;
    for (const auto* list : {&surf_list, &anim_surf_list, &baked_surfs})
        for (Surface* s : *list) held.insert(s);
    return held;
}

void Mesh::ReleaseSurfaces() {
    const std::unordered_set<Surface*> held = HeldSurfaces();
    surf_list.clear();
    anim_surf_list.clear();
    baked_surfs.clear();
    for (Surface* s : held) Surface::Release(s);
    SetColTree(nullptr);
}

void Mesh::SetColTree(std::shared_ptr<MeshCollider> tree) {
    col_tree = std::move(tree);
    c_col_tree = col_tree.get();
}

void Mesh::FreeEntity() {
    ReleaseSurfaces();
    Bone::Unlisted(this);
    bones.clear();
    Entity::FreeEntity();
    delete this;
}

Mesh* Mesh::CreateMesh(Entity* parent) {
    Mesh* mesh = new Mesh();
    mesh->class_name = "Mesh";
    mesh->AddParent(parent);
    entity_list.push_back(mesh);
    mesh->UpdateMat();
    return mesh;
}

Surface* Mesh::CreateSurface(const Brush* bru) {
    Surface* surf = new Surface();
    if (bru) *surf->brush = *bru;
    surf_list.push_back(surf);
    // A mesh that counts none of its surfaces goes on counting none.
    if (no_surfs >= 0) ++no_surfs;
    reset_bounds = 1;
    reset_col_tree = 1;
    return surf;
}

Bone* Mesh::CreateBone(Entity* parent_ent) {
    Bone* bone = new Bone();
    bone->keys = std::make_unique<AnimationKeys>();
    bones.push_back(bone);
    bone->ListedBy(this);
    bone->class_name = "Bone";
    bone->AddParent(parent_ent); // takes the parent's world matrix; identity without one
    entity_list.push_back(bone);
    if (anim == 0) {
        anim = 1;
        anim_render = 1;
        anim_seqs_first[0] = 0;
        anim_seqs_last[0] = 0;
        for (const Surface* s : surf_list) {
            Surface* a = new Surface();
            a->no_verts = s->no_verts;
            a->vert_coords = s->vert_coords;
            const size_t n = size_t(std::max(s->no_verts, 0)) + 1;
            for (auto* arr : {&a->vert_bone1_no, &a->vert_bone2_no, &a->vert_bone3_no, &a->vert_bone4_no})
                arr->assign(n, 0);
            for (auto* arr : {&a->vert_weight1, &a->vert_weight2, &a->vert_weight3, &a->vert_weight4})
                arr->assign(n, 0.0f);
            a->vmin = s->vmin;
            a->vmax = s->vmax;
            anim_surf_list.push_back(a);
        }
    }
    return bone;
}

void Mesh::CopyBonesList(Entity* ent, std::vector<Bone*>& bone_list) {
    for (Entity* child : ent->child_list) {
        if (Bone* bone = dynamic_cast<Bone*>(child)) bone_list.push_back(bone);
        CopyBonesList(child, bone_list);
    }
}

int Mesh::CountedSurfaces() const { return std::clamp(no_surfs, 0, int(surf_list.size())); }

Surface* Mesh::GetSurface(int surf_no) const {
    if (surf_no < 1 || surf_no > no_surfs || surf_no > int(surf_list.size())) return nullptr;
    return surf_list[size_t(surf_no - 1)];
}

// ---------------------------------------------------------------------------------------------
// Primitives

namespace {

struct PrimVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Four vertices per face so that each face has its own normals and texture coordinates.
constexpr PrimVertex cube_verts[24] = {
    {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0}, {1, 1, -1, 0, 0, -1, 1, 0},
    {1, -1, -1, 0, 0, -1, 1, 1},  {-1, -1, 1, 0, 0, 1, 1, 1},  {-1, 1, 1, 0, 0, 1, 1, 0},
    {1, 1, 1, 0, 0, 1, 0, 0},     {1, -1, 1, 0, 0, 1, 0, 1},   {-1, -1, 1, 0, -1, 0, 0, 1},
    {-1, 1, 1, 0, 1, 0, 0, 0},    {1, 1, 1, 0, 1, 0, 1, 0},    {1, -1, 1, 0, -1, 0, 1, 1},
    {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},  {1, 1, -1, 0, 1, 0, 1, 1},
    {1, -1, -1, 0, -1, 0, 1, 0},  {-1, -1, 1, -1, 0, 0, 0, 1}, {-1, 1, 1, -1, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 1, 0},     {1, -1, 1, 1, 0, 0, 1, 1},   {-1, -1, -1, -1, 0, 0, 1, 1},
    {-1, 1, -1, -1, 0, 0, 1, 0},  {1, 1, -1, 1, 0, 0, 0, 0},   {1, -1, -1, 1, 0, 0, 0, 1},
};
constexpr int cube_tris[12][3] = {{0, 1, 2},    {0, 2, 3},    {6, 5, 4},    {7, 6, 4},
                                  {14, 13, 9},  {10, 14, 9},  {8, 12, 15},  {8, 15, 11},
                                  {22, 18, 19}, {23, 22, 19}, {16, 17, 21}, {16, 21, 20}};

// The quad's layout, scaled for the plane; uv set 0 only.
constexpr float quad_corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
constexpr float quad_uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

// Room for what a primitive is about to add, so that its arrays grow once.
void Reserve(Surface& s, int verts, int tris) {
    const size_t n = size_t(verts);
    s.vert_coords.reserve(3 * n);
    s.vert_norm.reserve(3 * n);
    s.vert_col.reserve(4 * n);
    s.vert_tex_coords0.reserve(2 * n);
    s.vert_tex_coords1.reserve(2 * n);
    s.tris.reserve(3 * size_t(tris));
}

bool ValidSegments(int segments) { return segments >= 3 && segments <= 100; }

// A vertex with the same texture coordinates in both sets.
int AddVertex2(Surface* s, float x, float y, float z, float u, float v) {
    const int i = s->AddVertex(x, y, z, u, v);
    s->VertexTexCoords(i, u, v, 0, 1);
    return i;
}

} // namespace

Mesh* Mesh::CreateQuad(Entity* parent) {
    Mesh* mesh = CreateMesh(parent);
    Surface* s = mesh->CreateSurface();
    for (int i = 0; i < 4; ++i) {
        s->AddVertex(quad_corners[i][0], quad_corners[i][1], 0, quad_uvs[i][0], quad_uvs[i][1]);
        s->VertexNormal(i, 0, 0, -1);
    }
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(0, 2, 3);
    return mesh;
}

Mesh* Mesh::CreatePlane(Entity* parent) {
    constexpr float half = 50000;
    Mesh* mesh = CreateMesh(parent);
    Surface* s = mesh->CreateSurface();
    for (int i = 0; i < 4; ++i) {
        s->AddVertex(quad_corners[i][0] * half, 0, quad_corners[i][1] * half, quad_uvs[i][0], quad_uvs[i][1]);
        s->VertexNormal(i, 0, 1, 0);
    }
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(0, 2, 3);
    return mesh;
}

Mesh* Mesh::CreateCube(Entity* parent) {
    Mesh* mesh = CreateMesh(parent);
    Surface* s = mesh->CreateSurface();
    for (const PrimVertex& p : cube_verts) {
        const int i = AddVertex2(s, p.x, p.y, p.z, p.u, p.v);
        s->VertexNormal(i, p.nx, p.ny, p.nz);
    }
    for (const auto& t : cube_tris) s->AddTriangle(t[0], t[1], t[2]);
    return mesh;
}

Mesh* Mesh::CreateSphere(int segments, Entity* parent) {
    if (!ValidSegments(segments)) return nullptr;
    const int cols = 2 * segments;
    const float st = 360.0f / float(cols);
    const float du = 1.0f / float(cols);
    const float dv = 1.0f / float(segments);
    Mesh* mesh = CreateMesh(parent);
    // From 91 segments on the vertices outgrow 16-bit indices: the sphere goes on in a further
    // surface rather than let its triangles wrap round to the wrong vertices.
    int verts_left = 2 * segments * (4 * segments - 2), tris_left = 4 * segments * (segments - 1);
    Surface* s = nullptr;
    const auto room = [&](int verts) {
        if (s && s->no_verts + verts <= max_addressable_verts) return;
        s = mesh->CreateSurface();
        const int n = std::min(verts_left, max_addressable_verts);
        Reserve(*s, n, std::min(tris_left, n / 2));
    };
    // Sines and cosines of the polar angle st * r and of each column's azimuths a and a + st.
    std::vector<float> sin_polar(size_t(segments) + 1), cos_polar(size_t(segments) + 1);
    for (int r = 0; r <= segments; ++r) {
        sin_polar[size_t(r)] = SinDeg(st * float(r));
        cos_polar[size_t(r)] = CosDeg(st * float(r));
    }
    struct Column {
        float cos_a, sin_a, cos_next, sin_next;
    };
    std::vector<Column> columns(static_cast<size_t>(cols)); // not size_t(cols): that parses as a declaration
    for (int c = 0; c < cols; ++c) {
        const float a = 90.0f + st * float(c);
        columns[size_t(c)] = {CosDeg(a), SinDeg(a), CosDeg(a + st), SinDeg(a + st)};
    }
    const auto ring = [&](int r, float cos_a, float sin_a, float& x, float& y, float& z) {
        x = sin_polar[size_t(r)] * -cos_a;
        y = cos_polar[size_t(r)];
        z = sin_polar[size_t(r)] * sin_a;
    };

    // Caps: a fan of one triangle per column at each pole.
    for (int c = 0; c < cols; ++c) {
        const Column& col = columns[size_t(c)];
        const float u = 1.0f - du * float(c);
        float x0, y0, z0, x1, y1, z1;
        ring(1, col.cos_a, col.sin_a, x0, y0, z0);
        ring(1, col.cos_next, col.sin_next, x1, y1, z1);
        room(6);
        const int top = s->AddVertex(0, 1, 0, u - du / 2, 0);
        const int bottom = s->AddVertex(0, -1, 0, u - du / 2, 1);
        const int r0 = s->AddVertex(x0, y0, z0, u, dv);
        const int l0 = s->AddVertex(x0, -y0, z0, u, 1 - dv);
        const int r1 = s->AddVertex(x1, y1, z1, u - du, dv);
        const int l1 = s->AddVertex(x1, -y1, z1, u - du, 1 - dv);
        s->AddTriangle(top, r0, r1);
        s->AddTriangle(l1, l0, bottom);
        verts_left -= 6;
        tris_left -= 2;
    }

    // Bands between the rings next to the poles.
    for (int c = 0; c < cols; ++c) {
        const Column& col = columns[size_t(c)];
        const float u = 1.0f - du * float(c);
        for (int r = 1; r <= segments - 2; ++r) {
            const float v0 = float(r) / float(segments), v1 = float(r + 1) / float(segments);
            float x, y, z;
            room(4);
            ring(r, col.cos_a, col.sin_a, x, y, z);
            const int q0 = AddVertex2(s, x, y, z, u, v0);
            ring(r + 1, col.cos_a, col.sin_a, x, y, z);
            const int q1 = AddVertex2(s, x, y, z, u, v1);
            ring(r, col.cos_next, col.sin_next, x, y, z);
            const int q2 = AddVertex2(s, x, y, z, u - du, v0);
            ring(r + 1, col.cos_next, col.sin_next, x, y, z);
            const int q3 = AddVertex2(s, x, y, z, u - du, v1);
            s->AddTriangle(q2, q0, q1);
            s->AddTriangle(q3, q2, q1);
            verts_left -= 4;
            tris_left -= 2;
        }
    }
    // Smoothed over all its surfaces, so a split leaves no seam in the shading.
    Surface::UpdateNormals(mesh->surf_list);
    return mesh;
}

Mesh* Mesh::CreateCylinder(int segments, int solid, Entity* parent) {
    if (!ValidSegments(segments)) return nullptr;
    const float st = 360.0f / float(segments);
    const float du = 1.0f / float(segments);
    Mesh* mesh = CreateMesh(parent);
    Surface* body = mesh->CreateSurface();
    Surface* caps = solid == 1 ? mesh->CreateSurface() : nullptr;

    // Two rings of segments + 1 vertices; the last repeats the first position with u = 0.
    for (float y : {1.0f, -1.0f}) {
        for (int i = 0; i <= segments; ++i) {
            const float a = 90.0f + float(i) * st;
            AddVertex2(body, -CosDeg(a), y, SinDeg(a), 1.0f - float(i) * du, y > 0 ? 0.0f : 1.0f);
        }
    }
    const int bottom = segments + 1;
    for (int l = 1; l <= segments; ++l) {
        body->AddTriangle(l, l - 1, bottom + l - 1);
        body->AddTriangle(bottom + l, l, bottom + l - 1);
    }

    if (caps) {
        for (int i = 0; i < segments; ++i) {
            const float a = 90.0f + float(i) * st;
            const float x = -CosDeg(a), z = SinDeg(a);
            AddVertex2(caps, x, 1, z, x / 2 + 0.5f, z / 2 + 0.5f);
            AddVertex2(caps, x, -1, z, x / 2 + 0.5f, z / 2 + 0.5f);
        }
        // Top vertices are the even ones, bottom the odd ones; fans from the first of each.
        for (int k = 2; k < segments; ++k) {
            caps->AddTriangle(0, 2 * (k - 1), 2 * k);
            caps->AddTriangle(2 * k + 1, 2 * (k - 1) + 1, 1);
        }
    }
    mesh->UpdateNormals();
    return mesh;
}

Mesh* Mesh::CreateCone(int segments, int solid, Entity* parent) {
    if (!ValidSegments(segments)) return nullptr;
    const float st = 360.0f / float(segments);
    const float du = 1.0f / float(segments);
    Mesh* mesh = CreateMesh(parent);
    Surface* body = mesh->CreateSurface();
    Surface* cap = solid == 1 ? mesh->CreateSurface() : nullptr;

    // One apex vertex per side, so each side has its own u at the tip.
    const int apex = AddVertex2(body, 0, 1, 0, 1 - du / 2, 0);
    int prev = AddVertex2(body, -CosDeg(90), -1, SinDeg(90), 1, 1);
    int base = AddVertex2(body, -CosDeg(90 + st), -1, SinDeg(90 + st), 1 - du, 1);
    body->AddTriangle(base, apex, prev);
    for (int i = 1; i < segments; ++i) {
        prev = base;
        const int tip = AddVertex2(body, 0, 1, 0, 1 - float(i) * du - du / 2, 0);
        const float a = 90.0f + float(i + 1) * st;
        base = AddVertex2(body, -CosDeg(a), -1, SinDeg(a), 1 - float(i + 1) * du, 1);
        body->AddTriangle(base, tip, prev);
    }

    if (cap) {
        for (int k = 0; k <= segments; ++k) {
            const float a = 90.0f + float(k) * st;
            const float x = -CosDeg(a), z = SinDeg(a);
            AddVertex2(cap, x, -1, z, x / 2 + 0.5f, z / 2 + 0.5f);
        }
        for (int k = 2; k <= segments; ++k) cap->AddTriangle(k, k - 1, 0);
    }
    mesh->UpdateNormals();
    return mesh;
}

// ---------------------------------------------------------------------------------------------
// Copies, repeats, merging

Mesh* Mesh::CopyMesh(Entity* parent) {
    Mesh* mesh = CreateMesh(parent);
    AddMesh(mesh);
    return mesh;
}

Entity* Mesh::CopyEntity(Entity* parent) {
    Mesh* copy = new Mesh();
    copy->CopyEntityBase(this, parent);
    // The entity part of a mesh copy also carries the material and the animation state; the copy
    // joins animate_list only through its own Animate.
    CopyAnimState(*copy, *this);
    copy->no_surfs = no_surfs;
    for (const Surface* s : surf_list) copy->surf_list.push_back(CopyDrawSurface(*s));
    // Baked frames are copied once each, and the frame on show points at the copy of that frame:
    // copying what anim_surf_list shows as the baked list would lose frame 0.
    std::unordered_map<const Surface*, Surface*> anim_copies;
    const auto anim_copy = [&anim_copies](const Surface* s) {
        Surface*& c = anim_copies[s];
        if (!c) c = CopyAnimSurface(*s);
        return c;
    };
    for (const Surface* s : baked_surfs) copy->baked_surfs.push_back(anim_copy(s));
    for (const Surface* s : anim_surf_list) copy->anim_surf_list.push_back(anim_copy(s));
    copy->min_x = min_x;
    copy->min_y = min_y;
    copy->min_z = min_z;
    copy->max_x = max_x;
    copy->max_y = max_y;
    copy->max_z = max_z;
    copy->reset_bounds = reset_bounds;
    CopyBonesList(copy, copy->bones);
    Bone::ListedByAll(copy);
    return copy;
}

Mesh* Mesh::RepeatMesh(Entity* parent) {
    Mesh* rep = CreateMesh(parent);
    rep->name = name;
    rep->class_name = class_name;
    rep->order = order;
    CopyAnimState(*rep, *this);
    // The flag means "in animate_list": list the repeat too, or the world update would skip it and
    // a later Animate could never add it.
    if (anim_list == 1) {
        rep->anim_list = 1;
        animate_list.push_back(rep);
    }
    rep->cull_radius = cull_radius;
    rep->radius_x = radius_x;
    rep->radius_y = radius_y;
    rep->box_x = box_x;
    rep->box_y = box_y;
    rep->box_z = box_z;
    rep->box_w = box_w;
    rep->box_h = box_h;
    rep->box_d = box_d;
    rep->EntityType(collision_type);
    rep->EntityPickMode(pick_mode, obscurer);
    rep->min_x = min_x;
    rep->min_y = min_y;
    rep->min_z = min_z;
    rep->max_x = max_x;
    rep->max_y = max_y;
    rep->max_z = max_z;
    rep->hide = 0;

    rep->no_surfs = -1;
    rep->surf_list = surf_list;
    if (anim != 0 && anim != 64) {
        // Bake every frame of sequence 0 into position-only surfaces, shared by both meshes.
        const std::unordered_set<Surface*> before = HeldSurfaces();
        std::vector<Surface*> baked;
        const int first = anim_seqs_first[0], last = anim_seqs_last[0];
        for (int f = first; f <= last; ++f) {
            Animation::AnimateMesh(this, float(f), first, last);
            for (const Surface* a : anim_surf_list) baked.push_back(BakeAnimSurface(*a));
        }
        anim_surf_list = baked;
        baked_surfs = baked;
        const std::unordered_set<Surface*> after = HeldSurfaces();
        for (Surface* s : before)
            if (!after.count(s)) Surface::Release(s);
        anim = 64;
        rep->anim = 64;
    }
    rep->anim_surf_list = anim_surf_list;
    rep->baked_surfs = baked_surfs;
    for (Surface* s : rep->HeldSurfaces()) Surface::Retain(s);

    TreeCheck();
    rep->SetColTree(col_tree);
    rep->reset_bounds = reset_bounds;
    return rep;
}

void Mesh::AddMesh(Mesh* mesh2) {
    if (!mesh2) return;
    // Index loops with the counts taken up front: mesh2 may be this mesh.
    const int count = CountedSurfaces();
    for (int i = 0; i < count; ++i) {
        Surface* s = surf_list[size_t(i)];
        if (s->no_verts == 0 && s->no_tris == 0) continue;
        Surface* d = nullptr;
        const int targets = int(mesh2->surf_list.size());
        for (int j = 0; j < targets && !d; ++j) {
            Surface* cand = mesh2->surf_list[size_t(j)];
            // A merge must not push indices past what 16 bits address.
            if (cand->no_verts + s->no_verts <= max_addressable_verts &&
                Brush::CompareBrushes(cand->brush.get(), s->brush.get()) == 1)
                d = cand;
        }
        if (!d) {
            d = mesh2->CreateSurface();
            *d->brush = *s->brush;
        }
        if (d == s) {
            // Merging a surface into itself: read from a snapshot.
            Surface* snap = s->Copy();
            AppendSurface(*d, *snap);
            Surface::Release(snap);
        } else {
            AppendSurface(*d, *s);
        }
    }
    mesh2->reset_bounds = 1;
    mesh2->reset_col_tree = 1;
}

Mesh* Mesh::CollapseAnimMesh(Mesh* mesh) {
    if (!mesh) mesh = new Mesh();
    TransformMesh(mat);
    AddMesh(mesh);
    CollapseChildren(this, mesh);
    return mesh;
}

void Mesh::CollapseChildren(Entity* ent, Mesh* mesh) {
    for (Entity* child : ent->child_list) {
        if (Mesh* m = dynamic_cast<Mesh*>(child)) {
            m->TransformMesh(m->mat);
            m->AddMesh(mesh);
        }
        CollapseChildren(child, mesh);
    }
}

// ---------------------------------------------------------------------------------------------
// Whole-mesh operations

void Mesh::FlipMesh() {
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        for (size_t t = 0; t + 2 < s->tris.size(); t += 3) std::swap(s->tris[t], s->tris[t + 2]);
        for (float& n : s->vert_norm) n = -n;
        s->reset_vbo |= 4 | 16;
    }
    reset_col_tree = 1;
}

void Mesh::PaintMesh(const Brush* bru) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->PaintSurface(bru);
}

void Mesh::MeshColor(float r, float g, float b, float a) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceColor(r, g, b, a);
}

void Mesh::MeshRed(float r) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceRed(r);
}

void Mesh::MeshGreen(float g) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceGreen(g);
}

void Mesh::MeshBlue(float b) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceBlue(b);
}

void Mesh::MeshAlpha(float a) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceAlpha(a);
}

void Mesh::FitMesh(float x, float y, float z, float width, float height, float depth, int uniform) {
    const float mw = MeshWidth(), mh = MeshHeight(), md = MeshDepth();
    if (uniform == 1) {
        const float rw = mw / width, rh = mh / height, rd = md / depth;
        // A zero or undefined ratio (a point, a zero target) leaves the sizes as given.
        const auto usable = [](float r) { return std::isfinite(r) && r != 0.0f; };
        if (rw >= rh && rw >= rd) {
            if (usable(rw)) {
                const float nh = mh / rw, nd = md / rw;
                y += (height - nh) / 2;
                z += (depth - nd) / 2;
                height = nh;
                depth = nd;
            }
        } else if (rh > rd) {
            if (usable(rh)) {
                const float nw = mw / rh, nd = md / rh;
                x += (width - nw) / 2;
                z += (depth - nd) / 2;
                width = nw;
                depth = nd;
            }
        } else if (usable(rd)) {
            const float nw = mw / rd, nh = mh / rd;
            x += (width - nw) / 2;
            y += (height - nh) / 2;
            width = nw;
            height = nh;
        }
    }
    // Normals scale by old size / new size. A flat axis (or a zero target) has no such ratio;
    // its normal component stays as it is instead of becoming 0 or infinite.
    const auto factor = [](float old_size, float new_size) {
        const float f = old_size / new_size;
        return std::fabs(old_size) < 0.0001f || !std::isfinite(f) || f == 0.0f ? 1.0f : f;
    };
    const float fx = factor(mw, width), fy = factor(mh, height), fz = factor(md, depth);

    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    const int count = CountedSurfaces();
    for (int i = 0; i < count; ++i) GrowBounds(*surf_list[size_t(i)], lo, hi);
    const float origin[3] = {x, y, z}, size[3] = {width, height, depth};
    for (int i = 0; i < count; ++i) {
        Surface* s = surf_list[size_t(i)];
        for (int v = 0; v < s->no_verts; ++v) {
            const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
            float q[3];
            for (int k = 0; k < 3; ++k) {
                const float extent = hi[k] - lo[k];
                const float t = std::fabs(extent) < 0.0001f ? 0.0f : (p[k] - lo[k]) / extent;
                q[k] = origin[k] + size[k] * t;
            }
            s->VertexCoords(v, q[0], q[1], q[2]);
        }
        ForEachTriple(s->vert_norm, s->no_verts, [&](float* n) {
            n[0] *= fx;
            n[1] *= fy;
            n[2] *= fz;
        });
        s->reset_vbo |= 1 | 4;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

void Mesh::ScaleMesh(float sx_, float sy_, float sz_) {
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        ForEachTriple(s->vert_coords, s->no_verts, [&](float* p) {
            p[0] *= sx_;
            p[1] *= sy_;
            p[2] *= sz_;
        });
        s->reset_vbo |= 1;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

void Mesh::RotateMesh(float pitch, float yaw, float roll) {
    Matrix m;
    m.Rotate(pitch, yaw, roll);
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        ForEachTriple(s->vert_coords, s->no_verts, [&](float* p) { RowTransform(m, p, false); });
        ForEachTriple(s->vert_norm, s->no_verts, [&](float* n) { RowTransform(m, n, false); });
        s->reset_vbo |= 1 | 4;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

void Mesh::PositionMesh(float px_, float py_, float pz_) {
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        ForEachTriple(s->vert_coords, s->no_verts, [&](float* p) {
            p[0] += px_;
            p[1] += py_;
            p[2] -= pz_;
        });
        s->reset_vbo |= 1;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

void Mesh::TransformMesh(const Matrix& m) {
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        ForEachTriple(s->vert_coords, s->no_verts, [&](float* p) { RowTransform(m, p, true); });
        ForEachTriple(s->vert_norm, s->no_verts, [&](float* n) { RowTransform(m, n, false); });
        s->reset_vbo |= 1 | 4;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

void Mesh::UpdateNormals() {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->UpdateNormals();
}

void Mesh::SkinMesh(int surf_no_get, int vid, int bone1, float weight1, int bone2, float weight2, int bone3,
                    float weight3, int bone4, float weight4) {
    if (anim_surf_list.empty()) return;
    const size_t n = anim_surf_list.size();
    Surface* a = surf_no_get >= 1 && size_t(surf_no_get) <= n ? anim_surf_list[size_t(surf_no_get - 1)]
                                                              : anim_surf_list[n - 1];
    if (vid < 0 || vid >= a->no_verts) return;
    const size_t v = size_t(vid);
    const std::vector<int>* bone_arrays[4] = {&a->vert_bone1_no, &a->vert_bone2_no, &a->vert_bone3_no,
                                              &a->vert_bone4_no};
    const std::vector<float>* weight_arrays[4] = {&a->vert_weight1, &a->vert_weight2, &a->vert_weight3,
                                                  &a->vert_weight4};
    for (int k = 0; k < 4; ++k)
        if (v >= bone_arrays[k]->size() || v >= weight_arrays[k]->size()) return;
    a->vert_bone1_no[v] = bone1;
    a->vert_bone2_no[v] = bone2;
    a->vert_bone3_no[v] = bone3;
    a->vert_bone4_no[v] = bone4;
    a->vert_weight1[v] = weight1;
    a->vert_weight2[v] = weight2;
    a->vert_weight3[v] = weight3;
    a->vert_weight4[v] = weight4;
}

// ---------------------------------------------------------------------------------------------
// Bounds, transparency, collision tree, intersection

void Mesh::GetBounds() {
    if (reset_bounds != 1) return;
    reset_bounds = 0;
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const Surface* s : surf_list) GrowBounds(*s, lo, hi);
    min_x = lo[0];
    min_y = lo[1];
    min_z = lo[2];
    max_x = hi[0];
    max_y = hi[1];
    max_z = hi[2];
    if (cull_radius >= 0) {
        const float e = std::max({max_x - min_x, max_y - min_y, max_z - min_z});
        cull_radius = std::sqrt(3.0f * (e / 2) * (e / 2));
    }
}

float Mesh::MeshWidth() {
    GetBounds();
    return max_x - min_x;
}

float Mesh::MeshHeight() {
    GetBounds();
    return max_y - min_y;
}

float Mesh::MeshDepth() {
    GetBounds();
    return max_z - min_z;
}

int Mesh::Alpha() {
    const bool entity_blended = BrushIsBlended(brush);
    bool any = entity_blended;
    for (Surface* s : surf_list) {
        const int blended = entity_blended || BrushIsBlended(*s->brush) ? 1 : 0;
        // Written only when it changes: the render walk asks every frame.
        if (s->alpha_enable != blended) s->alpha_enable = blended;
        any = any || blended == 1;
    }
    return any ? 1 : 0;
}

void Mesh::TreeCheck() {
    if (reset_col_tree == 1) {
        SetColTree(nullptr);
        reset_col_tree = 0;
    }
    if (c_col_tree) return;
    MeshInfo* info = NewMeshInfo();
    // The collection numbers vertices with full ints, so many surfaces never wrap.
    int offset = 0;
    for (size_t i = 0; i < surf_list.size(); ++i) {
        const Surface* s = surf_list[i];
        if (s->no_tris == 0 || s->no_verts == 0) continue;
        const int surface_no = int(i) + 1;
        for (int t = 0; t < s->no_tris; ++t) {
            const int c0 = s->TriangleVertex(t, 0), c1 = s->TriangleVertex(t, 1),
                      c2 = s->TriangleVertex(t, 2);
            // A triangle left naming cleared vertices would reach into the next surface's.
            if (std::max({c0, c1, c2}) >= s->no_verts) continue;
            AddInfoTriangle(*info, t, offset + c0, offset + c1, offset + c2, surface_no);
        }
        for (int v = 0; v < s->no_verts; ++v)
            AddInfoVertex(*info, s->VertexX(v), s->VertexY(v), s->VertexZ(v));
        offset += s->no_verts;
    }
    SetColTree(std::shared_ptr<MeshCollider>(CreateColTree(*info), DeleteColTree));
    DeleteMeshInfo(info);
}

namespace {

struct WorldTri {
    float p[3][3];
};

// The mesh's triangles with their corners in world space, in caller order.
std::vector<WorldTri> WorldTriangles(const Mesh& mesh) {
    std::vector<WorldTri> out;
    for (const Surface* s : mesh.surf_list) {
        if (s->no_verts == 0 || s->no_tris == 0) continue;
        for (int t = 0; t < s->no_tris; ++t) {
            WorldTri w;
            for (int c = 0; c < 3; ++c) {
                const int v = s->TriangleVertex(t, c);
                const Vector p =
                    Entity::ConvertPoint(s->VertexX(v), s->VertexY(v), s->VertexZ(v), &mesh, nullptr);
                w.p[c][0] = p.x;
                w.p[c][1] = p.y;
                w.p[c][2] = p.z;
            }
            out.push_back(w);
        }
    }
    return out;
}

} // namespace

int Mesh::MeshesIntersect(Mesh* mesh2) {
    if (!mesh2) return 0;
    const std::vector<WorldTri> a = WorldTriangles(*this);
    const std::vector<WorldTri> b = WorldTriangles(*mesh2);
    for (const WorldTri& ta : a) {
        for (const WorldTri& tb : b) {
            if (TriTriIntersect(ta.p[0], ta.p[1], ta.p[2], tb.p[0], tb.p[1], tb.p[2]) ||
                TriTriIntersect(tb.p[2], tb.p[1], tb.p[0], ta.p[2], ta.p[1], ta.p[0]))
                return 1;
        }
    }
    return 0;
}

Mesh* Mesh::MeshCSG(Mesh* mesh2, int method_no) { return lumo::MeshCSG(this, mesh2, method_no); }

} // namespace lumo
