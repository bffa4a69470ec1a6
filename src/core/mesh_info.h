// MeshInfo: a flat collection of triangles and vertices, gathered from surfaces or terrain
// patches while a collision tree is built.
#pragma once

#include <cstdint>
#include <vector>

#include "math/vector.h"

namespace lumo {

class MeshInfo {
  public:
    struct Triangle {
        int surface;    // as the caller numbered it
        int c0, c1, c2; // positions in this collection's vertex array
        int tri;        // index of the triangle within its surface
    };

    std::vector<Triangle> triangles;
    std::vector<Vector> vertices;
};

MeshInfo* NewMeshInfo();
void DeleteMeshInfo(MeshInfo* info);

// Corners are full ints, so offsets past 65,535 vertices do not wrap.
void AddInfoTriangle(MeshInfo& info, int tri, int c0, int c1, int c2, int surface);
void AddInfoVertex(MeshInfo& info, float x, float y, float z);
// no_tris triangles (three indices each, numbered 0 up within the surface) and no_verts vertices
// (three floats each). Indices are not offset by the vertices already collected.
void AddInfoSurface(MeshInfo& info, int no_tris, int no_verts, const uint16_t* tris, const float* verts,
                    int surface);
void AddInfoSurface(MeshInfo& info, int no_tris, int no_verts, const int* tris, const float* verts,
                    int surface);

} // namespace lumo
