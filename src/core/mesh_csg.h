// Mesh boolean operations (difference, union, intersection) by splitting world copies of both
// meshes along each other's triangle planes and keeping pieces by a ray test, and the
// triangle-triangle intersection test behind Mesh::MeshesIntersect.
#pragma once

#include <list>
#include <memory>
#include <vector>

namespace lumo {

class Mesh;
class Surface;

// One triangle of a boolean operation. Positions are engine coordinates.
class CSGTriangle {
  public:
    struct Corner {
        float x, y, z, u, v;
    };

    Mesh* mesh = nullptr;    // one of the operation's world copies
    Surface* surf = nullptr; // where it came from and is written back to
    Corner corner[3];
    float normal[3] = {0, 0, 0};  // unit (p1 - p0) x (p2 - p1); zero-length stays as it is
    float d = 0;                  // plane term: -(p0 . normal)
    int tag = 0;                  // splitting step that made it; 0 for triangles read from meshes
    float box_lo[3], box_size[3]; // corner bounds, each side at least 0.01 (the overlap test's)
    int origin = -1;              // the triangle read from a mesh it is a piece of; -1: none

    // Every record of the running operation, in creation order; owns them.
    inline static std::list<std::unique_ptr<CSGTriangle>> csg_list;
    // Per triangle read from a mesh (by origin), the records made from it so far. Its pieces are
    // not cut once that reaches max_pieces, so that coincident or densely crossing meshes cannot
    // make work without bound: the pieces so far are kept and the result stays a valid mesh.
    inline static std::vector<int> pieces_made;
    static constexpr int max_pieces = 2048;
    // Empties csg_list and pieces_made.
    static void ClearAll();

    // Null (nothing listed) for a sliver: height or an edge below 0.01.
    static CSGTriangle* Create(Mesh* mesh, Surface* surf, const Corner& c0, const Corner& c1,
                               const Corner& c2, int tag);
    static void FromMesh(Mesh* m);
    // Cuts t by the plane of cutter; with apply, t's pieces are appended (t stays for the caller to
    // delete). True when any edge of t crosses the plane.
    static bool Split(const CSGTriangle& t, const CSGTriangle& cutter, bool apply, int tag);
    static bool BoxesOverlap(const CSGTriangle& t, const CSGTriangle& s);
    // Splits the triangles of m by those of the other mesh.
    static void SplitPass(Mesh* m);
};

// method 0 = a minus b, 1 = union, 2 = intersection. A new top-level mesh with identity transform
// and its vertices in world space; the inputs are not changed. Null when either input is null.
Mesh* MeshCSG(Mesh* a, Mesh* b, int method);

// Points are three floats. 1 when the triangles meet (touching counts), else 0.
int TriTriIntersect(const float* a0, const float* a1, const float* a2, const float* b0, const float* b1,
                    const float* b2);
// The coplanar branch; normal is the first triangle's.
int CoplanarTriTri(const float* normal, const float* a0, const float* a1, const float* a2, const float* b0,
                   const float* b1, const float* b2);

// Moller-Trumbore between origin and end (beyond end too when infinite). With cull a triangle
// facing along the ray is missed; reverse swaps corners 0 and 2. A hit leaves the point where the
// ray meets the plane in ray_hit.
bool RayTriangle(const float* origin, const float* end, const float* t0, const float* t1, const float* t2,
                 bool infinite, bool cull, bool reverse);
inline float ray_hit[3] = {0, 0, 0};
// The number of triangles of m the ray from origin along dir hits, or with nearest the distance to
// the nearest hit (65536 for none).
float RayMeshHits(const Mesh* m, const float* origin, const float* dir, bool infinite, bool cull,
                  bool reverse, bool nearest);

// 2 x area / |p1 - p0|, the area by Heron's formula.
float TriangleHeight(const float* p0, const float* p1, const float* p2);

} // namespace lumo
