// The drawing behind Mesh::Render: every surface of one mesh with its combined material, for the
// camera whose view matrix is the current modelview.
#pragma once

namespace lumo {

class Mesh;

// Mesh::Render is this drawing. Until mesh.h declares that override, the render traversal calls
// this directly for every mesh it lists.
void RenderMesh(Mesh& mesh);

} // namespace lumo
