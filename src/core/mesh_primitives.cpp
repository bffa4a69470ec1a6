// Mesh primitives: quad, plane, cube, sphere, cylinder and cone.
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
#include "core/mesh_parts.h"
#include "core/surface.h"
#include "core/texture.h"

namespace lumo {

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

} // namespace lumo
