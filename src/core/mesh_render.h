// The drawing behind Mesh::Render and Mesh::UpdateShadow: every surface of one mesh, for the camera
// whose view matrix is the current modelview.
#pragma once

namespace lumo {

class Brush;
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

// The render-state cache of Global (a GL call only when the cached word differs), shared by every
// kind that draws outside the mesh drawing. Blend mode 6 takes its factor pair from surface_brush.
void CacheBlend(bool on);
void CacheBlendMode(int blend, const Brush& surface_brush);
void CacheFullBright(bool on);    // on: normal array off
void CacheVertexColours(bool on); // on: colour array and GL_COLOR_MATERIAL on

} // namespace lumo
