// MeshInfo: appending triangles, vertices and whole surfaces to a collection.
#include "core/mesh_info.h"

namespace lumo {

namespace {

// One body serves both index widths; each corner is widened to int before it is stored. Triangles
// keep the caller's order, and their number i restarts at 0 on each call.
template <typename Index>
void AddSurface(MeshInfo& info, int no_tris, int no_verts, const Index* tris, const float* verts,
                int surface) {
    // Either array may be null, which skips its half: passing only verts appends vertices and
    // leaves the triangles alone.
    if (tris)
        for (int i = 0; i < no_tris; ++i)
            AddInfoTriangle(info, i, int(tris[3 * i]), int(tris[3 * i + 1]), int(tris[3 * i + 2]), surface);
    if (verts)
        for (int i = 0; i < no_verts; ++i)
            AddInfoVertex(info, verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]);
}

} // namespace

MeshInfo* NewMeshInfo() { return new MeshInfo; }

void DeleteMeshInfo(MeshInfo* info) { delete info; }

void AddInfoTriangle(MeshInfo& info, int tri, int c0, int c1, int c2, int surface) {
    // The braces follow the field order of Triangle, with surface first and tri last, not the
    // parameter order. All five are ints, so a mix-up would still compile.
    info.triangles.push_back({surface, c0, c1, c2, tri});
}

void AddInfoVertex(MeshInfo& info, float x, float y, float z) { info.vertices.emplace_back(x, y, z); }

void AddInfoSurface(MeshInfo& info, int no_tris, int no_verts, const uint16_t* tris, const float* verts,
                    int surface) {
    AddSurface(info, no_tris, no_verts, tris, verts, surface);
}

void AddInfoSurface(MeshInfo& info, int no_tris, int no_verts, const int* tris, const float* verts,
                    int surface) {
    AddSurface(info, no_tris, no_verts, tris, verts, surface);
}

} // namespace lumo
