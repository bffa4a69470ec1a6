// Surface: one drawable piece of a mesh (vertex arrays, 16-bit triangles, a material) and the GL
// buffer objects that mirror its arrays. Arrays hold GL's frame: every accessor negates z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/scene_heap.h"

namespace lumo {

class Brush;
class Shader;

// The highest of n indices (0 for none).
unsigned HighestIndex(const uint16_t* indices, size_t n);

class Surface : public SceneHeapObject {
  public:
    int no_verts = 0;
    int no_tris = 0;
    std::vector<float> vert_coords;      // x, y, -z
    std::vector<float> vert_norm;        // nx, ny, -nz
    std::vector<float> vert_tex_coords0; // u, v
    std::vector<float> vert_tex_coords1; // u, v; u, v, w after UpdateTexCoords
    std::vector<float> vert_col;         // r, g, b, a in 0..1
    std::vector<uint16_t> tris;          // each triangle stored in reverse of the order given
    std::vector<int> vert_bone1_no;
    std::vector<int> vert_bone2_no;
    std::vector<int> vert_bone3_no;
    std::vector<int> vert_bone4_no;
    std::vector<float> vert_weight1;
    std::vector<float> vert_weight2;
    std::vector<float> vert_weight3;
    std::vector<float> vert_weight4;
    std::unique_ptr<Brush> brush; // never null
    Shader* ShaderMat;            // not owned
    // Positions, UV set 0, UV set 1, normals, colours, triangle indices.
    unsigned int vbo_id[6] = {0, 0, 0, 0, 0, 0};
    int vert_array_size = 1;
    int tri_array_size = 1;
    int vmin = 1000000;
    int vmax = 0;
    int vbo_enabled;
    int reset_vbo = -1; // 1 positions, 2 UVs, 4 normals, 8 colours, 16 indices, -1 all
    int alpha_enable = 0;
    // What the buffers were given by the last UpdateVBO: vertices in each array buffer (in
    // vbo_id order), indices and the highest index among them. A draw from buffers is checked
    // against these, since the arrays may have changed since.
    unsigned int vbo_verts[5] = {0, 0, 0, 0, 0};
    unsigned int vbo_indices = 0;
    unsigned int vbo_top_index = 0;

    Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    Surface* Copy() const;
    // Parts of a copy, for copies that take only some arrays. Positions: the vertex count, the
    // positions and the array bookkeeping. For drawing: those, the triangles and the other
    // drawing arrays, the shader and a copy of the brush.
    Surface* CopyPositions() const;
    Surface* CopyForDrawing() const;
    // Takes src's bone numbers and weights.
    void CopyBones(const Surface& src);
    void ClearSurface(int clear_verts, int clear_tris);

    int AddVertex(float x, float y, float z, float u = 0, float v = 0, float w = 0);
    // An index that names no vertex of this surface adds nothing; the count is returned either way.
    int AddTriangle(int v0, int v1, int v2);
    void RemoveTri(int tri);

    // Indices that name no vertex (or data the arrays do not hold) are ignored by the setters,
    // and the getters give 0 for them.
    void VertexCoords(int vid, float x, float y, float z);
    void VertexNormal(int vid, float nx, float ny, float nz);
    void VertexColor(int vid, float r, float g, float b, float a);
    void VertexTexCoords(int vid, float u, float v, float w, int coord_set);

    float VertexX(int vid) const;
    float VertexY(int vid) const;
    float VertexZ(int vid) const;
    float VertexNX(int vid) const;
    float VertexNY(int vid) const;
    float VertexNZ(int vid) const;
    float VertexRed(int vid) const;
    float VertexGreen(int vid) const;
    float VertexBlue(int vid) const;
    float VertexAlpha(int vid) const;
    float VertexU(int vid, int coord_set) const;
    float VertexV(int vid, int coord_set) const;
    float VertexW(int vid, int coord_set) const;

    int CountVertices() const { return no_verts; }
    int CountTriangles() const { return no_tris; }

    int TriangleVertex(int tri, int corner) const;
    float TriangleNX(int tri) const;
    float TriangleNY(int tri) const;
    float TriangleNZ(int tri) const;

    void SurfaceColor(float r, float g, float b, float a);
    void SurfaceRed(float r);
    void SurfaceGreen(float g);
    void SurfaceBlue(float b);
    void SurfaceAlpha(float a);

    Brush* GetSurfaceBrush() const;
    void PaintSurface(const Brush* bru);

    void UpdateNormals();
    // The same over several surfaces at once: a position they share gets one normal in all of them.
    static void UpdateNormals(std::span<Surface* const> surfs);
    void UpdateTexCoords();

    // Need a current GL context.
    void UpdateVBO();
    void FreeVBO();

    // A surface may be listed by several meshes (a mesh and its repeats). Each holder takes one
    // reference and lets it go once; the last release deletes the surface. New surfaces hold one.
    static void Retain(Surface* surf);
    static void Release(Surface* surf);
    int RefCount() const { return ref_count; }

  private:
    int ref_count = 1;
    ~Surface(); // counted: only the last Release deletes

    float* VertexSlot(std::vector<float>& arr, int vid, int width);
    const float* VertexSlot(const std::vector<float>& arr, int vid, int width) const;
    float* UVW(int vid);
    const float* UVW(int vid) const;
    // The triangle's corner positions in engine coordinates; false when it names missing vertices.
    bool TriangleCorners(int tri, float p[3][3]) const;
    float TriangleNormal(int tri, int axis) const;
    void SetChannel(int channel, float value);
};

// The one reference to a surface that no mesh lists, let go through the count.
struct SurfaceRelease {
    void operator()(Surface* surf) const { Surface::Release(surf); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceRelease>;

} // namespace lumo
