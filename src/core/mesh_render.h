// The drawing behind Mesh::Render and Mesh::UpdateShadow: every surface of one mesh, for the camera
// whose view matrix is the current modelview.
#pragma once

namespace lumo {

class Mesh;

// Mesh::Render is this drawing. Until mesh.h declares that override, the render traversal calls
// this directly for every mesh it lists.
void RenderMesh(Mesh& mesh);

// Mesh::UpdateShadow: the same geometry from client arrays (positions, normals, colours) with the
// world matrix and no material; the caller owns every other piece of GL state.
void UpdateMeshShadow(Mesh& mesh);

} // namespace lumo
