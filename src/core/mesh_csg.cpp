// Mesh boolean operations and the triangle-triangle intersection test (Moller 1997, interval
// form with divisions and its coplanar branch).
#include "core/mesh_csg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/brush.h"
#include "core/mesh.h"
#include "core/surface.h"

namespace lumo {

namespace {

constexpr float min_piece = 0.01f;       // slivers below this never become triangles of an operation
constexpr float min_kept = 0.0001f;      // nor are written back
constexpr float no_hit = 65536.0f;       // RayMeshHits' "nothing hit"
constexpr int max_split_rounds = 64;     // each round is two passes; real cuts settle in a few
constexpr int max_surface_verts = 65536; // triangle indices are 16-bit

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const float* a, const float* b, float* out) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

void Sub(const float* a, const float* b, float* out) {
    out[0] = a[0] - b[0], out[1] = a[1] - b[1], out[2] = a[2] - b[2];
}

float PointDistance(const float* p, const float* q) {
    const float d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    return std::sqrt(Dot(d, d));
}

float Min3(float a, float b, float c) { return std::min({a, b, c}); }
float Max3(float a, float b, float c) { return std::max({a, b, c}); }

// Boxes given by minimum corner and size.
bool BoxesOverlap(float x, float y, float z, float w, float h, float d, float x2, float y2, float z2,
                  float w2, float h2, float d2) {
    return x2 + w2 >= x && x2 <= x + w && y2 + h2 >= y && y2 <= y + h && z2 + d2 >= z && z2 <= z + d;
}

// The crossing of segment p -> q with the plane (n, d), in hit; true when it lies on the segment.
bool SegmentPlaneIntersect(const float* p, const float* q, const float* n, float d, float* hit) {
    float pq[3];
    Sub(q, p, pq);
    const float u = Dot(pq, n);
    if (std::fabs(u) < 0.0001f) return false;
    const float t = -(Dot(p, n) + d) / u;
    for (int k = 0; k < 3; ++k) hit[k] = p[k] + pq[k] * t;
    return t >= 0.0f && t <= 1.0f;
}

const float* Pos(const CSGTriangle::Corner& c) { return &c.x; }

bool IsSliver(const CSGTriangle::Corner* c, float limit) {
    const float* p0 = Pos(c[0]);
    const float* p1 = Pos(c[1]);
    const float* p2 = Pos(c[2]);
    if (PointDistance(p0, p1) < limit || PointDistance(p1, p2) < limit || PointDistance(p2, p0) < limit)
        return true;
    return TriangleHeight(p0, p1, p2) < limit;
}

// The corner where edge a -> b meets the plane, its UV placed by distance along the edge.
CSGTriangle::Corner EdgePoint(const CSGTriangle::Corner& a, const CSGTriangle::Corner& b, const float* at) {
    const float da = PointDistance(Pos(a), at);
    const float sum = da + PointDistance(at, Pos(b));
    const float f = sum != 0.0f ? da / sum : 0.0f;
    return {at[0], at[1], at[2], a.u + f * (b.u - a.u), a.v + f * (b.v - a.v)};
}

using TriangleList = std::vector<std::array<float, 9>>;
TriangleList MeshTriangles(const Mesh* m);
float RayTrianglesHits(const TriangleList& tris, const float* origin, const float* dir, bool infinite,
                       bool cull, bool reverse, bool nearest);

// m's vertex positions and normals replaced by their world values; nothing else of m changes.
Mesh* WorldCopy(Mesh* m) {
    Mesh* copy = m->CopyMesh(nullptr);
    const Matrix& w = m->mat; // GL frame on both sides: the stored z negation carries through
    for (Surface* s : copy->surf_list) {
        for (size_t i = 0; i + 2 < s->vert_coords.size(); i += 3) {
            float* p = &s->vert_coords[i];
            const float x = p[0], y = p[1], z = p[2];
            for (int j = 0; j < 3; ++j)
                p[j] = x * w.grid[0][j] + y * w.grid[1][j] + z * w.grid[2][j] + w.grid[3][j];
        }
        for (size_t i = 0; i + 2 < s->vert_norm.size(); i += 3) {
            float* n = &s->vert_norm[i];
            const float x = n[0], y = n[1], z = n[2];
            for (int j = 0; j < 3; ++j) n[j] = x * w.grid[0][j] + y * w.grid[1][j] + z * w.grid[2][j];
            const float len = std::sqrt(Dot(n, n));
            for (int j = 0; j < 3; ++j) n[j] = len > 0.0f ? n[j] / len : 0.0f;
        }
        s->reset_vbo = -1;
    }
    copy->reset_bounds = 1;
    copy->reset_col_tree = 1;
    return copy;
}

// Splits m's triangles by the other mesh's until a round of two passes changes nothing (or the
// bound is reached, keeping the pieces made so far).
void SplitUntilSettled(Mesh* m) {
    for (int round = 0; round < max_split_rounds; ++round) {
        const size_t before = CSGTriangle::csg_list.size();
        CSGTriangle::SplitPass(m);
        CSGTriangle::SplitPass(m);
        if (CSGTriangle::csg_list.size() == before) return;
    }
}

// Empties m's surfaces and refills them with their kept pieces, classified against other.
void CSGRebuild(Mesh* m, Mesh* other, bool inside, bool coplanar) {
    Mesh* o = WorldCopy(other);
    const TriangleList o_tris = MeshTriangles(o);
    // Where each surface's pieces go now: the surface itself until it is full, then a fresh
    // surface with the same brush.
    std::unordered_map<Surface*, Surface*> target;
    for (Surface* s : SurfaceList(m->surf_list)) {
        s->ClearSurface(1, 1);
        target[s] = s;
    }
    for (const auto& rec : CSGTriangle::csg_list) {
        const CSGTriangle& t = *rec;
        const auto it = target.find(t.surf);
        if (it == target.end() || IsSliver(t.corner, min_kept)) continue;
        float ctr[3], dir[3];
        for (int k = 0; k < 3; ++k) {
            ctr[k] = (Pos(t.corner[0])[k] + Pos(t.corner[1])[k] + Pos(t.corner[2])[k]) / 3.0f;
            dir[k] = -t.normal[k];
        }
        const float h1 = RayTrianglesHits(o_tris, ctr, dir, true, true, false, true);
        const float h2 = RayTrianglesHits(o_tris, ctr, dir, true, true, true, true);
        bool keep;
        if (h1 <= h2 && h1 < 0.001f) {
            keep = coplanar;
        } else {
            keep = inside ? h1 > h2 : h1 <= h2;
        }
        if (!keep) continue;
        Surface*& s = it->second;
        if (s->no_verts + 3 > max_surface_verts) s = m->CreateSurface(t.surf->brush.get());
        int v[3];
        for (int c = 0; c < 3; ++c) {
            const CSGTriangle::Corner& k = t.corner[c];
            v[c] = s->AddVertex(k.x, k.y, k.z, k.u, k.v);
            s->VertexNormal(v[c], t.normal[0], t.normal[1], t.normal[2]);
        }
        s->AddTriangle(v[0], v[1], v[2]);
    }
    m->reset_bounds = 1;
    m->reset_col_tree = 1;
    o->FreeEntity();
}

} // namespace

float TriangleHeight(const float* p0, const float* p1, const float* p2) {
    const float a = PointDistance(p0, p1), b = PointDistance(p1, p2), c = PointDistance(p2, p0);
    if (a == 0.0f) return 0.0f;
    const float s = (a + b + c) / 2.0f;
    // Rounding makes the radicand of a collinear sliver slightly negative: it has no area.
    const float area = std::sqrt(std::max(0.0f, s * (s - a) * (s - b) * (s - c)));
    return 2.0f * area / a;
}

// ---------------------------------------------------------------------------------------------
// CSGTriangle

CSGTriangle* CSGTriangle::Create(Mesh* mesh, Surface* surf, const Corner& c0, const Corner& c1,
                                 const Corner& c2, int tag) {
    const Corner c[3] = {c0, c1, c2};
    if (IsSliver(c, min_piece)) return nullptr;
    auto t = std::make_unique<CSGTriangle>();
    t->mesh = mesh;
    t->surf = surf;
    std::copy(c, c + 3, t->corner);
    float e1[3], e2[3];
    Sub(Pos(c1), Pos(c0), e1);
    Sub(Pos(c2), Pos(c1), e2);
    Cross(e1, e2, t->normal);
    const float len = std::sqrt(Dot(t->normal, t->normal));
    if (len > 0.0f)
        for (float& n : t->normal) n /= len;
    t->d = -Dot(Pos(c0), t->normal);
    t->tag = tag;
    for (int k = 0; k < 3; ++k) {
        t->box_lo[k] = Min3(Pos(c0)[k], Pos(c1)[k], Pos(c2)[k]);
        t->box_size[k] = std::max(Max3(Pos(c0)[k], Pos(c1)[k], Pos(c2)[k]) - t->box_lo[k], min_piece);
    }
    csg_list.push_back(std::move(t));
    return csg_list.back().get();
}

void CSGTriangle::ClearAll() {
    csg_list.clear();
    pieces_made.clear();
}

void CSGTriangle::FromMesh(Mesh* m) {
    for (int i = 1; i <= m->CountSurfaces(); ++i) {
        Surface* s = m->GetSurface(i);
        for (int tri = 0; tri < s->no_tris; ++tri) {
            Corner c[3];
            for (int k = 0; k < 3; ++k) {
                const int v = s->TriangleVertex(tri, k);
                c[k] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v), s->VertexU(v, 0), s->VertexV(v, 0)};
            }
            if (CSGTriangle* t = Create(m, s, c[0], c[1], c[2], 0)) {
                t->origin = int(pieces_made.size());
                pieces_made.push_back(1);
            }
        }
    }
}

namespace {

// The count of records made from the mesh triangle t is a piece of; null when t has none.
int* PiecesOf(const CSGTriangle& t) {
    auto& made = CSGTriangle::pieces_made;
    return t.origin >= 0 && size_t(t.origin) < made.size() ? &made[size_t(t.origin)] : nullptr;
}

} // namespace

bool CSGTriangle::Split(const CSGTriangle& t, const CSGTriangle& cutter, bool apply, int tag) {
    const Corner& p0 = t.corner[0];
    const Corner& p1 = t.corner[1];
    const Corner& p2 = t.corner[2];
    float h01[3], h12[3], h20[3];
    bool e01 = SegmentPlaneIntersect(Pos(p0), Pos(p1), cutter.normal, cutter.d, h01);
    bool e12 = SegmentPlaneIntersect(Pos(p1), Pos(p2), cutter.normal, cutter.d, h12);
    bool e20 = SegmentPlaneIntersect(Pos(p2), Pos(p0), cutter.normal, cutter.d, h20);
    const bool crossed = e01 || e12 || e20;
    if (!apply || !crossed) return crossed;

    const Corner i01 = EdgePoint(p0, p1, h01);
    const Corner i12 = EdgePoint(p1, p2, h12);
    const Corner i20 = EdgePoint(p2, p0, h20);
    if (e01 && e12 && e20) {
        // The plane runs through a corner: drop the edge whose crossing is that corner's.
        const float z0 = std::min(PointDistance(h01, Pos(p0)), PointDistance(h12, Pos(p0)));
        const float z1 = std::min(PointDistance(h12, Pos(p1)), PointDistance(h20, Pos(p1)));
        const float z2 = std::min(PointDistance(h20, Pos(p2)), PointDistance(h01, Pos(p2)));
        if (z0 >= z1 && z0 >= z2) {
            e12 = false;
        } else if (z0 < z1 && z1 >= z2) {
            e20 = false;
        } else if (z0 < z2 && z1 < z2) {
            e01 = false;
        }
    }
    Mesh* m = t.mesh;
    Surface* s = t.surf;
    const int origin = t.origin;
    int* const made = PiecesOf(t); // pieces_made does not grow while t is cut
    const auto add = [&](const Corner& a, const Corner& b, const Corner& c) {
        CSGTriangle* piece = Create(m, s, a, b, c, tag);
        if (!piece || !made) return;
        piece->origin = origin;
        ++*made;
    };
    if (e01 && e12) {
        add(p0, i01, i12), add(p0, i12, p2), add(i01, p1, i12);
    } else if (e12 && e20) {
        add(p0, p1, i20), add(i20, p1, i12), add(i20, i12, p2);
    } else if (e20 && e01) {
        add(p0, i01, i20), add(i01, p1, i20), add(i20, p1, p2);
    } else if (e01) {
        add(p0, i01, p2), add(i01, p1, p2);
    } else if (e12) {
        add(p1, i12, p0), add(i12, p2, p0);
    } else if (e20) {
        add(p2, i20, p1), add(i20, p0, p1);
    }
    return true;
}

bool CSGTriangle::BoxesOverlap(const CSGTriangle& t, const CSGTriangle& s) {
    return lumo::BoxesOverlap(t.box_lo[0], t.box_lo[1], t.box_lo[2], t.box_size[0], t.box_size[1],
                              t.box_size[2], s.box_lo[0], s.box_lo[1], s.box_lo[2], s.box_size[0],
                              s.box_size[1], s.box_size[2]);
}

void CSGTriangle::SplitPass(Mesh* m) {
    // m's records in list order, as positions in csg_list (stable while others come and go), so
    // that each cutter walks only the triangles it may cut.
    using Pos = std::list<std::unique_ptr<CSGTriangle>>::iterator;
    std::list<Pos> mine;
    std::vector<const CSGTriangle*> cutters;
    for (auto it = csg_list.begin(); it != csg_list.end(); ++it) {
        (*it)->tag = 0;
        if ((*it)->mesh == m) {
            mine.push_back(it);
        } else {
            cutters.push_back(it->get());
        }
    }
    int r = 0;
    for (const CSGTriangle* s : cutters) {
        ++r;
        for (auto at = mine.begin(); at != mine.end();) {
            const CSGTriangle& t = ***at;
            // A triangle cut into its most pieces stays as it is: the result may be less exact there,
            // but every pass is bounded by the input.
            const int* made = PiecesOf(t);
            const bool spent = made && *made + 3 > max_pieces;
            if (spent || t.tag >= r || !BoxesOverlap(t, *s) || !Split(t, *s, false, r) ||
                !Split(*s, t, false, r)) {
                ++at;
                continue;
            }
            const size_t before = csg_list.size();
            Split(t, *s, true, r);
            // The pieces join the end of m's records; they are not cut again in this step.
            auto piece = csg_list.end();
            for (size_t k = before; k < csg_list.size(); ++k) --piece;
            for (; piece != csg_list.end(); ++piece) mine.push_back(piece);
            csg_list.erase(*at);
            at = mine.erase(at);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Boolean operations

Mesh* MeshCSG(Mesh* a, Mesh* b, int method) {
    if (!a || !b || method < 0 || method > 2) return nullptr;
    Mesh* out = WorldCopy(a);
    Mesh* p = WorldCopy(b);
    CSGTriangle::FromMesh(out);
    CSGTriangle::FromMesh(p);
    SplitUntilSettled(out);
    CSGRebuild(out, b, method == 2, false);
    CSGTriangle::ClearAll();

    Mesh* q = WorldCopy(a);
    CSGTriangle::FromMesh(q);
    CSGTriangle::FromMesh(p);
    SplitUntilSettled(p);
    // A face of b flush with a face of a is kept once, from b, in the intersection as in the union
    // (a's copy is never kept), or the common face would be missing.
    CSGRebuild(p, a, method != 1, method != 0);
    q->FreeEntity();
    CSGTriangle::ClearAll();

    // What is kept of b lines the hole in a.
    if (method == 0) p->FlipMesh();
    p->AddMesh(out);
    p->FreeEntity();
    return out;
}

// ---------------------------------------------------------------------------------------------
// Rays

bool RayTriangle(const float* origin, const float* end, const float* t0, const float* t1, const float* t2,
                 bool infinite, bool cull, bool reverse) {
    if (reverse) std::swap(t0, t2);
    float dir[3], e1[3], e2[3], pvec[3], tvec[3], qvec[3];
    Sub(end, origin, dir);
    Sub(t1, t0, e1);
    Sub(t2, t0, e2);
    Cross(dir, e1, pvec);
    const float det = Dot(e2, pvec);
    if (cull && det >= 0.0f) return false;
    if (std::fabs(det) < 1e-5f) return false;
    Sub(origin, t0, tvec);
    const float u = Dot(tvec, pvec) / det;
    if (u < 0.0f || u > 1.0f) return false;
    Cross(tvec, e2, qvec);
    const float v = Dot(dir, qvec) / det;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = Dot(e1, qvec) / det;
    if (t < 0.0f || (!infinite && t > 1.0f)) return false;
    for (int k = 0; k < 3; ++k) ray_hit[k] = origin[k] + dir[k] * t;
    return true;
}

namespace {

// Every triangle of m's counted surfaces, corners in caller order, engine coordinates.
TriangleList MeshTriangles(const Mesh* m) {
    TriangleList out;
    for (int i = 1; i <= m->CountSurfaces(); ++i) {
        const Surface* s = m->GetSurface(i);
        for (int tri = 0; tri < s->no_tris; ++tri) {
            std::array<float, 9>& c = out.emplace_back();
            for (int k = 0; k < 3; ++k) {
                const int v = s->TriangleVertex(tri, k);
                c[k * 3] = s->VertexX(v), c[k * 3 + 1] = s->VertexY(v), c[k * 3 + 2] = s->VertexZ(v);
            }
        }
    }
    return out;
}

float RayTrianglesHits(const TriangleList& tris, const float* origin, const float* dir, bool infinite,
                       bool cull, bool reverse, bool nearest) {
    const float end[3] = {origin[0] + dir[0], origin[1] + dir[1], origin[2] + dir[2]};
    int hits = 0;
    float best = no_hit;
    for (const std::array<float, 9>& c : tris) {
        if (!RayTriangle(origin, end, &c[0], &c[3], &c[6], infinite, cull, reverse)) continue;
        ++hits;
        best = std::min(best, PointDistance(origin, ray_hit));
    }
    return nearest ? best : float(hits);
}

} // namespace

float RayMeshHits(const Mesh* m, const float* origin, const float* dir, bool infinite, bool cull,
                  bool reverse, bool nearest) {
    return RayTrianglesHits(MeshTriangles(m), origin, dir, infinite, cull, reverse, nearest);
}

// ---------------------------------------------------------------------------------------------
// Triangle-triangle intersection

namespace {

constexpr float tri_epsilon = 1e-6f;

// The interval where a triangle with corners projected to vv and plane distances dd crosses the
// other's plane, seen from the lone corner vv[0].
void Isect(float vv0, float vv1, float vv2, float d0, float d1, float d2, float& i0, float& i1) {
    i0 = vv0 + (vv1 - vv0) * d0 / (d0 - d1);
    i1 = vv0 + (vv2 - vv0) * d0 / (d0 - d2);
}

// False when the corners all lie in the other plane (the caller goes coplanar).
bool ComputeIntervals(const float* vv, const float* dd, float& i0, float& i1) {
    const float d0d1 = dd[0] * dd[1], d0d2 = dd[0] * dd[2];
    if (d0d1 > 0.0f) {
        Isect(vv[2], vv[0], vv[1], dd[2], dd[0], dd[1], i0, i1);
    } else if (d0d2 > 0.0f) {
        Isect(vv[1], vv[0], vv[2], dd[1], dd[0], dd[2], i0, i1);
    } else if (dd[1] * dd[2] > 0.0f || dd[0] != 0.0f) {
        Isect(vv[0], vv[1], vv[2], dd[0], dd[1], dd[2], i0, i1);
    } else if (dd[1] != 0.0f) {
        Isect(vv[1], vv[0], vv[2], dd[1], dd[0], dd[2], i0, i1);
    } else if (dd[2] != 0.0f) {
        Isect(vv[2], vv[0], vv[1], dd[2], dd[0], dd[1], i0, i1);
    } else {
        return false;
    }
    return true;
}

// Signed distances of p0..p2 to the plane of (q0, q1, q2), tiny ones snapped to 0; the plane's
// normal in n. False when all three lie strictly on one side.
bool PlaneDistances(const float* q0, const float* q1, const float* q2, const float* p0, const float* p1,
                    const float* p2, float* n, float* dist) {
    float e1[3], e2[3];
    Sub(q1, q0, e1);
    Sub(q2, q0, e2);
    Cross(e1, e2, n);
    const float d = -Dot(n, q0);
    const float* p[3] = {p0, p1, p2};
    for (int k = 0; k < 3; ++k) {
        dist[k] = Dot(n, p[k]) + d;
        if (std::fabs(dist[k]) < tri_epsilon) dist[k] = 0.0f;
    }
    return !(dist[0] * dist[1] > 0.0f && dist[0] * dist[2] > 0.0f);
}

// 2D segment (v0, v0 + a) against segment (u0, u1), on axes i0, i1.
bool EdgeEdge(const float* v0, float ax, float ay, const float* u0, const float* u1, int i0, int i1) {
    const float bx = u0[i0] - u1[i0], by = u0[i1] - u1[i1];
    const float cx = v0[i0] - u0[i0], cy = v0[i1] - u0[i1];
    const float f = ay * bx - ax * by;
    const float d = by * cx - bx * cy;
    if ((f > 0.0f && d >= 0.0f && d <= f) || (f < 0.0f && d <= 0.0f && d >= f)) {
        const float e = ax * cy - ay * cx;
        if (f > 0.0f) return e >= 0.0f && e <= f;
        return e <= 0.0f && e >= f;
    }
    return false;
}

bool EdgeAgainstTriEdges(const float* v0, const float* v1, const float* u0, const float* u1, const float* u2,
                         int i0, int i1) {
    const float ax = v1[i0] - v0[i0], ay = v1[i1] - v0[i1];
    return EdgeEdge(v0, ax, ay, u0, u1, i0, i1) || EdgeEdge(v0, ax, ay, u1, u2, i0, i1) ||
           EdgeEdge(v0, ax, ay, u2, u0, i0, i1);
}

bool PointInTri(const float* v0, const float* u0, const float* u1, const float* u2, int i0, int i1) {
    const auto side = [&](const float* a, const float* b) {
        const float ea = b[i1] - a[i1];
        const float eb = -(b[i0] - a[i0]);
        const float ec = -ea * a[i0] - eb * a[i1];
        return ea * v0[i0] + eb * v0[i1] + ec;
    };
    const float d0 = side(u0, u1), d1 = side(u1, u2), d2 = side(u2, u0);
    return d0 * d1 > 0.0f && d0 * d2 > 0.0f;
}

} // namespace

int CoplanarTriTri(const float* normal, const float* a0, const float* a1, const float* a2, const float* b0,
                   const float* b1, const float* b2) {
    const float ax = std::fabs(normal[0]), ay = std::fabs(normal[1]), az = std::fabs(normal[2]);
    // Project onto the axis-aligned plane where the triangles have the largest area.
    int i0, i1;
    if (ax > ay) {
        if (ax > az) {
            i0 = 1, i1 = 2;
        } else {
            i0 = 0, i1 = 1;
        }
    } else if (az > ay) {
        i0 = 0, i1 = 1;
    } else {
        i0 = 0, i1 = 2;
    }
    if (EdgeAgainstTriEdges(a0, a1, b0, b1, b2, i0, i1) || EdgeAgainstTriEdges(a1, a2, b0, b1, b2, i0, i1) ||
        EdgeAgainstTriEdges(a2, a0, b0, b1, b2, i0, i1))
        return 1;
    if (PointInTri(a0, b0, b1, b2, i0, i1) || PointInTri(b0, a0, a1, a2, i0, i1)) return 1;
    return 0;
}

int TriTriIntersect(const float* a0, const float* a1, const float* a2, const float* b0, const float* b1,
                    const float* b2) {
    float n1[3], n2[3], db[3], da[3];
    if (!PlaneDistances(a0, a1, a2, b0, b1, b2, n1, db)) return 0;
    if (!PlaneDistances(b0, b1, b2, a0, a1, a2, n2, da)) return 0;

    float dir[3];
    Cross(n1, n2, dir);
    int index = 0;
    float largest = std::fabs(dir[0]);
    if (std::fabs(dir[1]) > largest) largest = std::fabs(dir[1]), index = 1;
    if (std::fabs(dir[2]) > largest) index = 2;
    const float ap[3] = {a0[index], a1[index], a2[index]};
    const float bp[3] = {b0[index], b1[index], b2[index]};

    float ia[2], ib[2];
    if (!ComputeIntervals(ap, da, ia[0], ia[1])) return CoplanarTriTri(n1, a0, a1, a2, b0, b1, b2);
    if (!ComputeIntervals(bp, db, ib[0], ib[1])) return CoplanarTriTri(n1, a0, a1, a2, b0, b1, b2);
    if (ia[0] > ia[1]) std::swap(ia[0], ia[1]);
    if (ib[0] > ib[1]) std::swap(ib[0], ib[1]);
    return (ia[1] < ib[0] || ib[1] < ia[0]) ? 0 : 1;
}

} // namespace lumo
