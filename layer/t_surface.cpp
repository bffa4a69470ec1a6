// TSurface: binding and the surface commands.
#include "layer/t_surface.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/t_brush.h"
#include "layer/t_mesh.h"
#include "layer/t_shader.h"

namespace lumo {

using namespace flat;

// Binds surface handles to engine surfaces and forwards the surface commands to the flat
// functions. Binding stores direct addresses for the counts and buffer state, but gives the vertex
// and triangle arrays getters that ask the engine again on every read. The forwarded commands
// mostly pass LiveInstance(), while PaintSurface and FreeSurface test exists themselves because
// they have more work to do after the engine call. Freeing runs in a fixed order: the engine
// surface, then the handle, then the mesh mirror cursors.
TMap& TSurface::Registry() { return Layer().surface_map; }

namespace {

// InitFields and UnbindFields both walk this table, so a field listed here is bound and unbound
// together. A field left out would keep its old address after the engine surface is gone.
constexpr FieldRef<TSurface, int> kInts[] = {
    {&TSurface::no_verts, SURFACE_no_verts},
    {&TSurface::no_tris, SURFACE_no_tris},
    {&TSurface::vert_array_size, SURFACE_vert_array_size},
    {&TSurface::tri_array_size, SURFACE_tri_array_size},
    {&TSurface::vmin, SURFACE_vmin},
    {&TSurface::vmax, SURFACE_vmax},
    {&TSurface::vbo_enabled, SURFACE_vbo_enabled},
    {&TSurface::reset_vbo, SURFACE_reset_vbo},
    {&TSurface::alpha_enable, SURFACE_alpha_enable},
};
constexpr FieldRef<TSurface, unsigned int> kUInts[] = {{&TSurface::vbo_id, SURFACE_vbo_id}};

// These members are BoundPtr, not plain pointers. They need no entry in UnbindFields, because
// their getters give null once exists is 0.
constexpr BoundRef<TSurface, float> kFloatArrays[] = {
    {&TSurface::vert_coords, SURFACE_vert_coords},
    {&TSurface::vert_norm, SURFACE_vert_norm},
    {&TSurface::vert_tex_coords0, SURFACE_vert_tex_coords0},
    {&TSurface::vert_tex_coords1, SURFACE_vert_tex_coords1},
    {&TSurface::vert_col, SURFACE_vert_col},
    {&TSurface::vert_weight1, SURFACE_vert_weight1},
    {&TSurface::vert_weight2, SURFACE_vert_weight2},
    {&TSurface::vert_weight3, SURFACE_vert_weight3},
    {&TSurface::vert_weight4, SURFACE_vert_weight4},
};
constexpr BoundRef<TSurface, int> kIntArrays[] = {
    {&TSurface::vert_bone1_no, SURFACE_vert_bone1_no},
    {&TSurface::vert_bone2_no, SURFACE_vert_bone2_no},
    {&TSurface::vert_bone3_no, SURFACE_vert_bone3_no},
    {&TSurface::vert_bone4_no, SURFACE_vert_bone4_no},
};
constexpr BoundRef<TSurface, std::uint16_t> kIndexArrays[] = {{&TSurface::tris, SURFACE_tris}};

} // namespace

void TSurface::InitFields() {
    Surface* s = instance;
    // The getter captures this and reads instance and exists at the time of use. An array that the
    // engine has moved while growing is therefore found at its new address, which a stored pointer
    // would miss.
    BindBoundFields(*this, kIndexArrays,
                    [this](int id) { return exists ? SurfaceFieldUShort(instance, id) : nullptr; });
    // The counts sit inside the engine surface itself, so one address taken at binding serves for
    // as long as the surface lives.
    BindFields(*this, kInts, [s](int id) { return SurfaceFieldInt(s, id); });
    BindBoundFields(*this, kIntArrays,
                    [this](int id) { return exists ? SurfaceFieldInt(instance, id) : nullptr; });
    BindFields(*this, kUInts, [s](int id) { return SurfaceFieldUInt(s, id); });
    BindBoundFields(*this, kFloatArrays,
                    [this](int id) { return exists ? SurfaceFieldFloat(instance, id) : nullptr; });
    // The brush handle is made if the engine brush has none yet. The shader is only looked up, so
    // ShaderMat stays null for a shader without a handle.
    brush = TBrush::LookUpOrCreate(SurfaceFieldBrush(s, SURFACE_brush));
    ShaderMat = TShader::GetObject(SurfaceFieldShader(s, SURFACE_ShaderMat));
    exists = 1;
}

// Points the plain fields away from engine memory and drops the references to the brush and shader
// handles, so a handle kept by a caller does not keep those two alive.
void TSurface::UnbindFields() {
    StandInFields(*this, kInts);
    StandInFields(*this, kUInts);
    brush = nullptr;
    ShaderMat = nullptr;
}

void TSurface::UpdateTexCoords() { flat::UpdateTexCoords(LiveInstance()); }

Ref<TBrush> TSurface::GetSurfaceBrush() { return TBrush::GetSurfaceBrush(Self<TSurface>()); }

Ref<TSurface> TSurface::CreateSurface(const Ref<TMesh>& mesh, const Ref<TBrush>& bru) {
    return CreateObject(flat::CreateSurface(MeshOf(TEntity::GetInstance(mesh)), TBrush::GetInstance(bru)));
}

// Does nothing on a handle that is no longer live, since instance is used directly here.
void TSurface::PaintSurface(const Ref<TBrush>& bru) {
    if (!exists) return;
    flat::PaintSurface(instance, TBrush::GetInstance(bru));
    // This is the surface's own brush handle from InitFields, not bru, and bru itself is not bound
    // again.
    if (brush) brush->InitFields();
}

void TSurface::ClearSurface(int clear_verts, int clear_tris) {
    flat::ClearSurface(LiveInstance(), clear_verts, clear_tris);
}
int TSurface::AddVertex(float x, float y, float z, float u, float v, float w) {
    return flat::AddVertex(LiveInstance(), x, y, z, u, v, w);
}
int TSurface::AddTriangle(int v0, int v1, int v2) { return flat::AddTriangle(LiveInstance(), v0, v1, v2); }
int TSurface::CountVertices() { return flat::CountVertices(LiveInstance()); }
int TSurface::CountTriangles() { return flat::CountTriangles(LiveInstance()); }
void TSurface::VertexCoords(int vid, float x, float y, float z) {
    flat::VertexCoords(LiveInstance(), vid, x, y, z);
}
void TSurface::VertexColor(int vid, float r, float g, float b, float a) {
    flat::VertexColor(LiveInstance(), vid, r, g, b, a);
}
void TSurface::VertexNormal(int vid, float nx, float ny, float nz) {
    flat::VertexNormal(LiveInstance(), vid, nx, ny, nz);
}
void TSurface::VertexTexCoords(int vid, float u, float v, float w, int coord_set) {
    flat::VertexTexCoords(LiveInstance(), vid, u, v, w, coord_set);
}
float TSurface::VertexX(int vid) { return flat::VertexX(LiveInstance(), vid); }
float TSurface::VertexY(int vid) { return flat::VertexY(LiveInstance(), vid); }
float TSurface::VertexZ(int vid) { return flat::VertexZ(LiveInstance(), vid); }
float TSurface::VertexRed(int vid) { return flat::VertexRed(LiveInstance(), vid); }
float TSurface::VertexGreen(int vid) { return flat::VertexGreen(LiveInstance(), vid); }
float TSurface::VertexBlue(int vid) { return flat::VertexBlue(LiveInstance(), vid); }
float TSurface::VertexAlpha(int vid) { return flat::VertexAlpha(LiveInstance(), vid); }
float TSurface::VertexNX(int vid) { return flat::VertexNX(LiveInstance(), vid); }
float TSurface::VertexNY(int vid) { return flat::VertexNY(LiveInstance(), vid); }
float TSurface::VertexNZ(int vid) { return flat::VertexNZ(LiveInstance(), vid); }
float TSurface::VertexU(int vid, int coord_set) { return flat::VertexU(LiveInstance(), vid, coord_set); }
float TSurface::VertexV(int vid, int coord_set) { return flat::VertexV(LiveInstance(), vid, coord_set); }
float TSurface::VertexW(int vid, int coord_set) { return flat::VertexW(LiveInstance(), vid, coord_set); }
int TSurface::TriangleVertex(int tri_no, int corner) {
    return flat::TriangleVertex(LiveInstance(), tri_no, corner);
}

Ref<TSurface> TSurface::Copy() { return CreateObject(SurfaceCopy_(LiveInstance())); }

void TSurface::UpdateNormals() { SurfaceUpdateNormals_(LiveInstance()); }
float TSurface::TriangleNX(int tri_no) { return SurfaceTriangleNX_(LiveInstance(), tri_no); }
float TSurface::TriangleNY(int tri_no) { return SurfaceTriangleNY_(LiveInstance(), tri_no); }
float TSurface::TriangleNZ(int tri_no) { return SurfaceTriangleNZ_(LiveInstance(), tri_no); }
void TSurface::UpdateVBO() { SurfaceUpdateVBO_(LiveInstance()); }
void TSurface::FreeVBO() { SurfaceFreeVBO_(LiveInstance()); }
// Static, so it works on surf and not on a surface of its own, and it unwraps the handle with
// GetInstance instead of LiveInstance.
void TSurface::RemoveTri(const Ref<TSurface>& surf, int tri) { SurfaceRemoveTri_(GetInstance(surf), tri); }
void TSurface::SurfaceColor(float r, float g, float b, float a) {
    SurfaceSurfaceColor_(LiveInstance(), r, g, b, a);
}
void TSurface::SurfaceRed(float r) { SurfaceSurfaceRed_(LiveInstance(), r); }
void TSurface::SurfaceGreen(float g) { SurfaceSurfaceGreen_(LiveInstance(), g); }
void TSurface::SurfaceBlue(float b) { SurfaceSurfaceBlue_(LiveInstance(), b); }
void TSurface::SurfaceAlpha(float a) { SurfaceSurfaceAlpha_(LiveInstance(), a); }

void TSurface::FreeSurface() {
    // A handle that is not live returns here, so the engine is not asked to free an address that
    // has already gone.
    if (!exists) return;
    // Holds a reference until the end of the call. Without it, Retire could release the last one
    // and destroy this object while its method is still running.
    const Ref<TSurface> keep = Self<TSurface>();
    // The engine call comes before Retire because it needs the instance of a handle that is still
    // bound.
    flat::FreeSurface(instance);
    // Still held elsewhere (a shader), the surface may outlive this call: the handle goes now
    // either way.
    Retire();
    // The engine's surface lists may have become shorter, so the cursors that the mesh mirrors
    // keep into them are brought back in line last.
    TMesh::SyncMirrorCursors();
}

} // namespace lumo
