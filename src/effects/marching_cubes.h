// MarchingCubes: the edge and triangle tables of marching cubes and the cube numbering they use.
#pragma once

namespace lumo {

// Cube vertices 0 to 3 lie on the upper face (y1) and 4 to 7 on the lower one (y0), each face in
// the same turn; edges 0 to 3 go round the upper face, 4 to 7 round the lower one, 8 to 11 join them.
// Bit n of a cube index is set when vertex n is below the threshold; bit e of edge_table[index]
// when edge e joins a vertex below to one that is not. tri_table[index] lists the cut edges three
// at a time, one triangle each, ended by -1.
struct MarchingCubes {
    static const int edge_table[256];
    static const int tri_table[256][16];

    // The two vertices of each edge, first to second.
    static constexpr int edge_vertices[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                 {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    // The fluid's corner (bit 0 +x, bit 1 +y, bit 2 +z) at each cube vertex.
    static constexpr int vertex_corner[8] = {6, 7, 3, 2, 4, 5, 1, 0};
};

} // namespace lumo
