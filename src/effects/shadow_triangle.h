// ShadowTriangle: one caster triangle kept by a shadow object, with its corners in the caster's and
// in world space and the links to the triangles that share its edges.
#pragma once

namespace lumo {

struct ShadowTriangle {
    int tri = 0;     // index of the triangle in its surface
    float v[9] = {}; // corners 0, 1, 2 in the caster's space (x, y, z each)
    float w[9] = {}; // the same corners in world space, refreshed for every volume
    // (w0 - L) . ((w2 - w1) x (w1 - w0)) > 0 for the current light L: with the engine's winding,
    // the triangle's outside faces the light. Culled triangles give no volume, so the volume is
    // made of the caster's far side and the walls on the edges between the two.
    bool culled = false;
    // Neighbour across edge 0 (corners 0-1), 1 (1-2) and 2 (2-0): an index into the shadow
    // object's triangles, -1 when the edge is open.
    int edge_tri[3] = {-1, -1, -1};
    ShadowTriangle* edge_ptr[3] = {nullptr, nullptr, nullptr};
};

} // namespace lumo
