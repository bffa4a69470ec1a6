// The drawing behind Mesh::Render and Mesh::UpdateShadow: every surface of one mesh, for the camera
// whose view matrix is the current modelview.
#pragma once

namespace lumo {

class Mesh;

// Mesh::Render.
void RenderMesh(Mesh& mesh);

// Mesh::UpdateShadow: the same geometry from client arrays (positions, normals, colours) with the
// world matrix and no material; the caller owns every other piece of GL state.
void UpdateMeshShadow(Mesh& mesh);

// A camera's render list is drawn between these two calls, with view (the camera's modelview, GL
// order) loaded. Inside the pass the mesh drawing leaves out material values that its own previous
// draw already gave GL; outside it every draw sets them all.
void BeginMeshPass(const float* view);
void EndMeshPass();
// Called inside the pass after anything other than the mesh drawing may have changed GL state.
void ForgetMeshState();

} // namespace lumo
