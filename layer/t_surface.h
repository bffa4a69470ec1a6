// TSurface: the handle of an engine Surface, registered in surface_map: its counts, vertex and
// triangle arrays (fetched where the engine keeps them now, on every read), buffer state, brush and
// shader, and the surface commands.
#pragma once

#include <cstdint>
#include <string>

#include "layer/bound_field.h"
#include "layer/orvex.h"
#include "layer/t_registered.h"

namespace lumo {

class Surface;
class TBrush;
class TMesh;
class TShader;

class TSurface : public TRegistered<TSurface, Surface> {
  public:
    int *no_verts = nullptr, *no_tris = nullptr;
    BoundPtr<float> vert_coords, vert_norm, vert_tex_coords0, vert_tex_coords1, vert_col;
    BoundPtr<std::uint16_t> tris;
    BoundPtr<int> vert_bone1_no, vert_bone2_no, vert_bone3_no, vert_bone4_no;
    BoundPtr<float> vert_weight1, vert_weight2, vert_weight3, vert_weight4;
    Ref<TBrush> brush;
    Ref<TShader> ShaderMat;
    unsigned int* vbo_id = nullptr;
    int *vert_array_size = nullptr, *tri_array_size = nullptr, *vmin = nullptr, *vmax = nullptr;
    int *vbo_enabled = nullptr, *reset_vbo = nullptr, *alpha_enable = nullptr;

    static TMap& Registry();
    void InitFields() override;
    void UnbindFields() override;

    void UpdateTexCoords();
    Ref<TBrush> GetSurfaceBrush();
    // A new surface of mesh; the mesh's surface mirror is not extended.
    static Ref<TSurface> CreateSurface(const Ref<TMesh>& mesh, const Ref<TBrush>& brush = nullptr);
    // Paints the surface and re-binds its brush handle, so that its slots follow the new textures.
    void PaintSurface(const Ref<TBrush>& bru);
    void ClearSurface(int clear_verts = 1, int clear_tris = 1);
    int AddVertex(float x, float y, float z, float u = 0, float v = 0, float w = 0);
    int AddTriangle(int v0, int v1, int v2);
    int CountVertices();
    int CountTriangles();
    void VertexCoords(int vid, float x, float y, float z);
    void VertexColor(int vid, float r, float g, float b, float a = 1);
    void VertexNormal(int vid, float nx, float ny, float nz);
    void VertexTexCoords(int vid, float u, float v, float w = 0, int coord_set = 0);
    float VertexX(int vid);
    float VertexY(int vid);
    float VertexZ(int vid);
    float VertexRed(int vid);
    float VertexGreen(int vid);
    float VertexBlue(int vid);
    float VertexAlpha(int vid);
    float VertexNX(int vid);
    float VertexNY(int vid);
    float VertexNZ(int vid);
    float VertexU(int vid, int coord_set = 0);
    float VertexV(int vid, int coord_set = 0);
    float VertexW(int vid, int coord_set = 0);
    int TriangleVertex(int tri_no, int corner);
    // A new surface that no mesh lists.
    Ref<TSurface> Copy();
    void UpdateNormals();
    float TriangleNX(int tri_no);
    float TriangleNY(int tri_no);
    float TriangleNZ(int tri_no);
    void UpdateVBO();
    void FreeVBO();
    static void RemoveTri(const Ref<TSurface>& surf, int tri);
    void SurfaceColor(float r, float g, float b, float a);
    void SurfaceRed(float r);
    void SurfaceGreen(float g);
    void SurfaceBlue(float b);
    void SurfaceAlpha(float a);
    // Deletes the surface (every mesh that lists it lets go of it first) and retires the handle.
    void FreeSurface();

  private:
    [[no_unique_address]] HandleLog<"TSurface"> handle_log_;
};

} // namespace lumo
