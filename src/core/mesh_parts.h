// What the mesh units share: the 16-bit index limit and the bounds of a surface's vertices.
#pragma once

namespace lumo {

class Surface;

constexpr int max_addressable_verts = 65536; // triangle indices are 16-bit

// Widens lo and hi to take in every vertex of s.
void GrowBounds(const Surface& s, float lo[3], float hi[3]);

} // namespace lumo
