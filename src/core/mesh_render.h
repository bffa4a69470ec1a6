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
// The same draw from positions alone, for passes that write only depth or stencil: the caller
// turns the other arrays off. With from_buffers, a surface drawn from its own positions is drawn
// from its buffers, uploaded when its arrays changed.
void DrawMeshPositions(Mesh& mesh, bool from_buffers);

// A camera's render list is drawn between these two calls, with view (the camera's modelview, GL
// order; null: the modelview GL holds) loaded. Inside the pass the mesh drawing leaves out every
// call for a state its own earlier draws already gave GL, and loads view x world for a draw
// instead of pushing and popping; EndMeshPass loads the view again. Outside a pass every draw
// sets all of its state. Anything else that draws in between ends the pass and begins it again.
void BeginMeshPass(const float* view);
void EndMeshPass();
// Inside the pass, after anything other than the mesh drawing may have changed GL state: the view
// is loaded again and nothing is believed any more.
void ForgetMeshState();

// What the mesh drawing believes GL holds, inside a pass. -1 (or known false) means not known.
struct MeshPassBelief {
    struct Binding {
        unsigned int name = 0;
        bool known = false;
    };
    struct Source { // where a vertex array reads from: a buffer, or a client pointer with buffer 0
        unsigned int buffer = 0;
        const void* pointer = nullptr;
        bool known = false;
    };
    int alpha_test = -1, depth_test = -1, depth_mask = -1, cull_face = -1, flat_shading = -1;
    int matrix_mode = -1;
    bool ambient_known = false; // the light-model ambient (red, green, blue)
    float ambient[3] = {};
    bool colour_known = false; // material ambient and diffuse
    float colour[4] = {};
    bool specular_known = false; // material specular, all four components
    float specular = 0.0f;
    bool shininess_known = false; // material shininess 100
    Binding array_buffer, element_buffer;
    Source vertex, normal, colour_array;
};
// Asks the memory system for what drawing mesh reads, in steps taken a few meshes ahead of its
// draw, each reading only what the one before fetched: 3 the mesh, 2 its surface list, 1 its
// surfaces, 0 their brushes. A long render list then rarely waits for memory between draws.
void PrefetchMeshDrawing(const Mesh& mesh, int step);
inline constexpr int mesh_prefetch_steps = 4;

// The belief as the last pass ended: what GL must hold after RenderWorld.
const MeshPassBelief& LastMeshPass();

// out = a x b for column-major 4x4 matrices, each element summed in GL's order, so that loading
// out draws exactly what multiplying a by b on GL's stack draws. out must not alias a or b.
void MultiplyLikeGL(const float* a, const float* b, float* out);

// The render-state cache of Global (a GL call only when the cached word differs), shared by every
// kind that draws outside the mesh drawing. Blend mode 6 takes its factor pair from surface_brush.
void CacheBlend(bool on);
void CacheBlendMode(int blend, const Brush& surface_brush);
// glBlendFunc of the shared modes 1 to 3 (0 as 1), whatever the cache holds; false, and no call,
// for the others.
bool BlendFactorsOfMode(int blend);
void CacheFullBright(bool on);    // on: normal array off
void CacheVertexColours(bool on); // on: colour array and GL_COLOR_MATERIAL on

} // namespace lumo
