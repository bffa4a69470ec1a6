// Fluid: creation and field sources, the two built-in field functions, the camera-centred octree
// walk with its plane caches and crack patching, marching cubes per cell, and the draw of the
// polygons from client arrays with the fluid's brush.
#include "effects/fluid.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/camera.h"
#include "core/global.h"
#include "core/mesh_render.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/texture_state.h"
#include "effects/blob.h"
#include "effects/field_array.h"
#include "effects/marching_cubes.h"
#include "effects/shader.h"

namespace lumo {

namespace {

const float sqrt6 = std::sqrt(6.0f);

// A lattice point P(i, j, k) of a node, i, j, k in 0 .. 2, and the corner number of P.
struct Lattice {
    float p[3][3][3];
    float& operator()(int i, int j, int k) { return p[i][j][k]; }
};
constexpr int corner_at[8][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0},
                                 {0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 2}};

// Crack patching: when the same-size neighbour in direction (dx, dy, dz) would be a leaf, the
// values on the shared face or edge are replaced by what the neighbour's coarser cell shows: an
// edge midpoint is the mean of its two corners, a face centre the face-centre estimate of four.
struct Patch {
    int i, j, k;    // the lattice point replaced
    int corners[4]; // its corners; the last two -1 for an edge midpoint
};
struct CrackTest {
    int d[3];
    int count;
    Patch patches[5];
};
constexpr CrackTest crack_tests[18] = {
    {{0, 0, -1},
     5,
     {{1, 0, 0, {0, 1, -1, -1}},
      {0, 1, 0, {0, 2, -1, -1}},
      {1, 1, 0, {0, 1, 2, 3}},
      {2, 1, 0, {1, 3, -1, -1}},
      {1, 2, 0, {2, 3, -1, -1}}}},
    {{0, 0, 1},
     5,
     {{1, 0, 2, {4, 5, -1, -1}},
      {0, 1, 2, {4, 6, -1, -1}},
      {1, 1, 2, {4, 5, 6, 7}},
      {2, 1, 2, {5, 7, -1, -1}},
      {1, 2, 2, {6, 7, -1, -1}}}},
    {{-1, 0, 0},
     5,
     {{0, 1, 0, {0, 2, -1, -1}},
      {0, 0, 1, {0, 4, -1, -1}},
      {0, 1, 1, {0, 2, 4, 6}},
      {0, 2, 1, {2, 6, -1, -1}},
      {0, 1, 2, {4, 6, -1, -1}}}},
    {{1, 0, 0},
     5,
     {{2, 1, 0, {1, 3, -1, -1}},
      {2, 0, 1, {1, 5, -1, -1}},
      {2, 1, 1, {1, 3, 5, 7}},
      {2, 2, 1, {3, 7, -1, -1}},
      {2, 1, 2, {5, 7, -1, -1}}}},
    {{0, -1, 0},
     5,
     {{1, 0, 0, {0, 1, -1, -1}},
      {0, 0, 1, {0, 4, -1, -1}},
      {1, 0, 1, {0, 1, 4, 5}},
      {2, 0, 1, {1, 5, -1, -1}},
      {1, 0, 2, {4, 5, -1, -1}}}},
    {{0, 1, 0},
     5,
     {{1, 2, 0, {2, 3, -1, -1}},
      {0, 2, 1, {2, 6, -1, -1}},
      {1, 2, 1, {2, 3, 6, 7}},
      {2, 2, 1, {3, 7, -1, -1}},
      {1, 2, 2, {6, 7, -1, -1}}}},
    {{0, -1, -1}, 1, {{1, 0, 0, {0, 1, -1, -1}}}},
    {{0, 1, -1}, 1, {{1, 2, 0, {2, 3, -1, -1}}}},
    {{0, -1, 1}, 1, {{1, 0, 2, {4, 5, -1, -1}}}},
    {{0, 1, 1}, 1, {{1, 2, 2, {6, 7, -1, -1}}}},
    {{-1, -1, 0}, 1, {{0, 0, 1, {0, 4, -1, -1}}}},
    {{1, -1, 0}, 1, {{2, 0, 1, {1, 5, -1, -1}}}},
    {{-1, 1, 0}, 1, {{0, 2, 1, {2, 6, -1, -1}}}},
    {{1, 1, 0}, 1, {{2, 2, 1, {3, 7, -1, -1}}}},
    {{-1, 0, -1}, 1, {{0, 1, 0, {0, 2, -1, -1}}}},
    {{1, 0, -1}, 1, {{2, 1, 0, {1, 3, -1, -1}}}},
    {{-1, 0, 1}, 1, {{0, 1, 2, {4, 6, -1, -1}}}},
    {{1, 0, 1}, 1, {{2, 1, 2, {5, 7, -1, -1}}}},
};

// One plane cache slot: where the minus face reads it and the plus face writes it, as (a, b) offsets
// from the node's (first, second) cache indices.
struct CacheSlot {
    int da, db;
    int read[3], write[3];
};
// cache_xz by (ix, iz): written by the node below (minus y).
constexpr CacheSlot xz_slots[4] = {{0, 0, {1, 0, 1}, {1, 2, 1}},
                                   {1, 0, {2, 0, 1}, {2, 2, 1}},
                                   {0, 1, {1, 0, 2}, {1, 2, 2}},
                                   {1, 1, {1, 0, 0}, {1, 2, 0}}};
// cache_xy by (ix, iy): written by the node behind (minus z).
constexpr CacheSlot xy_slots[4] = {{0, 0, {1, 1, 0}, {1, 1, 2}},
                                   {1, 0, {2, 1, 0}, {2, 1, 2}},
                                   {0, 1, {1, 2, 0}, {1, 2, 2}},
                                   {1, 1, {0, 1, 0}, {0, 1, 2}}};
// cache_yz by (iy, iz): written by the node on the left (minus x).
constexpr CacheSlot yz_slots[4] = {{0, 0, {0, 1, 1}, {2, 1, 1}},
                                   {1, 0, {0, 2, 1}, {2, 2, 1}},
                                   {0, 1, {0, 1, 2}, {2, 1, 2}},
                                   {1, 1, {0, 0, 1}, {2, 0, 1}}};

// The seven points a node evaluates itself, in order.
constexpr int evaluated[7][3] = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {2, 2, 1}, {1, 1, 2}, {2, 1, 2}, {1, 2, 2}};

bool InFrustum(const Camera& cam, float x, float y, float z, float h) {
    for (const float* plane : cam.frustum) {
        const float s = plane[0] * x + plane[1] * y - plane[2] * z + plane[3];
        if (!(s > -sqrt6 * h)) return false;
    }
    return true;
}

void SetFilters(GLenum target, GLint mag, GLint min, GLint wrap_s, GLint wrap_t) {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap_s);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap_t);
}

} // namespace

float BlobField(float x, float y, float z) {
    float sum = 0.0f;
    for (const Blob* b : Fluid::active_blobs) {
        const float dx = b->mat.grid[3][0] - x;
        const float dy = b->mat.grid[3][1] - y;
        const float dz = b->mat.grid[3][2] + z; // stored negated
        sum += b->radius / (dx * dx + dy * dy + dz * dz);
    }
    return sum;
}

float ArrayField(float x, float y, float z) {
    const FieldArray* a = Fluid::active_array;
    if (!a || !a->data) return 0.0f;
    float u = x, v = y, w = z;
    a->mat.TransformVec(u, v, w, 1);
    // The cell is found by the floor: truncation would take -1 < u < 0 into cell 0 with a negative
    // weight and extrapolate a field beyond the low faces. Out of range (NaN included) is 0.
    const float fi = std::floor(u), fj = std::floor(v), fk = std::floor(w);
    if (!(fi >= 0.0f && fi < float(a->width) && fj >= 0.0f && fj < float(a->height) && fk >= 0.0f &&
          fk < float(a->depth)))
        return 0.0f;
    const int i = int(fi), j = int(fj), k = int(fk);
    // The neighbours past the last grid point are the last one again.
    const std::ptrdiff_t di = i + 1 < a->width ? 1 : 0;
    const std::ptrdiff_t dj = j + 1 < a->height ? std::ptrdiff_t(a->width) : 0;
    const std::ptrdiff_t dk = k + 1 < a->depth ? std::ptrdiff_t(a->width) * a->height : 0;
    const std::ptrdiff_t n = i + std::ptrdiff_t(j) * a->width + std::ptrdiff_t(k) * a->width * a->height;
    const float* d = a->data;
    const float fu = u - float(i), fv = v - float(j), fw = w - float(k);
    const auto lerp = [](float p, float q, float t) { return p + (q - p) * t; };
    const float lower = lerp(lerp(d[n], d[n + di], fu), lerp(d[n + dj], d[n + dj + di], fu), fv);
    const float upper =
        lerp(lerp(d[n + dk], d[n + dk + di], fu), lerp(d[n + dk + dj], d[n + dk + dj + di], fu), fv);
    return lerp(lower, upper, fw);
}

Fluid::Fluid() { AllocCaches(); }

Fluid::~Fluid() {
    for (Blob* b : blobs) b->fluid = nullptr;
    blobs.clear();
    for (FieldArray* a : own_arrays) {
        if (active_array == a) active_array = nullptr;
        a->FreeEntity();
    }
}

void Fluid::AllocCaches() {
    std::fill(level_offset, level_offset + max_depth, 31);
    const std::size_t n = std::size_t(max_depth) * cache_size * cache_size;
    for (auto* cache : {&cache_xz, &cache_xy, &cache_yz}) *cache = std::make_unique<float[]>(n); // zeroed
}

float& Fluid::Slot(const std::unique_ptr<float[]>& cache, int depth, int a, int b) {
    return cache[(std::size_t(depth) * cache_size + std::size_t(a)) * cache_size + std::size_t(b)];
}

Fluid* Fluid::CreateFluid() {
    Fluid* f = new Fluid();
    f->class_name = "Fluid";
    f->AddParent(nullptr);
    entity_list.push_back(f);
    f->UpdateMat();
    f->min_x = f->min_y = f->min_z = -1e9f;
    f->max_x = f->max_y = f->max_z = 1e9f;
    f->no_surfs = 1;
    f->surf_list.push_back(new Surface());
    return f;
}

void Fluid::FluidArray(const float* data, int w, int h, int d) {
    if (!data) return;
    field_function = ArrayField;
    source_mode = 2;
    field_array = own_arrays.emplace_back(FieldArray::Create(data, w, h, d));
}

void Fluid::FreeEntity() {
    // Blobs freed after the fluid (as ClearWorld may do) must not reach it.
    for (Blob* b : blobs) b->fluid = nullptr;
    blobs.clear();
    Mesh::FreeEntity(); // deletes this
}

float Fluid::FaceCentreValue(float f0, float f1, float f2, float f3) const {
    const float T = threshold;
    const int code = (f0 < T) + 2 * (f1 < T) + 4 * (f2 < T) + 8 * (f3 < T);
    // One corner alone on its side, with its two neighbours on the face.
    const auto lone = [T](float s, float p, float q) {
        const float a = (T - s) / (p - s), b = (T - s) / (q - s);
        const float den = 2 * a * b;
        // A lone corner exactly at the threshold: the limit of the estimate.
        if (den == 0.0f || !std::isfinite(den)) return (p + q) / 2;
        return s + (T - s) * (a + b) / den;
    };
    // Two corners on each side, split along one axis; t is the summed crossing of the two edges.
    const auto split = [T](float l0, float l1, float h0, float h1) {
        const float t = (T - l0) / (h0 - l0) + (T - l1) / (h1 - l1);
        if (t < 1) {
            const float m = (l0 + l1) / 2;
            return t > 0 ? m + (T - m) / t : m;
        }
        const float m = (h0 + h1) / 2;
        return t < 2 ? m + (T - m) / (2 - t) : m;
    };
    switch (code) {
    case 0:
    case 15:
        return (f0 + f1 + f2 + f3) / 4;
    case 1:
    case 14:
    case 9:
        return lone(f0, f2, f1);
    case 2:
    case 13:
    case 6:
        return lone(f1, f0, f3);
    case 4:
    case 11:
        return lone(f2, f0, f3);
    case 8:
    case 7:
        return lone(f3, f2, f1);
    case 3:
    case 12:
        return split(f0, f1, f2, f3);
    default: // 5 and 10
        return split(f0, f2, f1, f3);
    }
}

bool Fluid::WouldBeLeaf(float x, float y, float z, float h) const {
    const float D =
        std::fabs(x - render_eye[0]) + std::fabs(y - render_eye[1]) + std::fabs(z - render_eye[2]);
    return 0.1f * D > 3 * h;
}

// The minus-side neighbour of centre (x, y, z) wrote nothing this render: it lies outside the root
// node or outside the view.
bool Fluid::NeighbourMissing(float x, float y, float z, float h) const {
    if (std::fabs(x - render_eye[0]) > root_half || std::fabs(y - render_eye[1]) > root_half ||
        std::fabs(z - render_eye[2]) > root_half)
        return true;
    return !InFrustum(*Global::camera_in_use, x, y, z, h);
}

void Fluid::PolygonizeNode(float x, float y, float z, float h, const float c[8]) {
    if (!Global::camera_in_use) return;
    const Camera& cam = *Global::camera_in_use;
    if (!InFrustum(cam, x, y, z, h)) return;
    // The deepest cache level is a leaf as well.
    if (WouldBeLeaf(x, y, z, h) || render_depth >= max_depth - 1) {
        PolygonizeCell(x - h, y - h, z - h, x + h, y + h, z + h, c);
        return;
    }

    const int off = level_offset[render_depth];
    const auto index = [off, h](float v, float eye) {
        return std::clamp(int((v - eye) / h + float(off) + 0.5f), 0, cache_size - 2);
    };
    const int ix = index(x, render_eye[0]), iy = index(y, render_eye[1]), iz = index(z, render_eye[2]);

    Lattice P;
    for (int n = 0; n < 8; ++n) P(corner_at[n][0], corner_at[n][1], corner_at[n][2]) = c[n];
    const auto at = [&](const int* ijk) {
        return field_function(x + float(ijk[0] - 1) * h, y + float(ijk[1] - 1) * h,
                              z + float(ijk[2] - 1) * h);
    };
    for (const auto& e : evaluated) P(e[0], e[1], e[2]) = at(e);

    // The minus faces, from the caches the neighbours before this node wrote.
    const struct {
        const std::unique_ptr<float[]>& cache;
        const CacheSlot* slots;
        int a, b;
        bool missing;
    } faces[3] = {{cache_xz, xz_slots, ix, iz, NeighbourMissing(x, y - 2 * h, z, h)},
                  {cache_xy, xy_slots, ix, iy, NeighbourMissing(x, y, z - 2 * h, h)},
                  {cache_yz, yz_slots, iy, iz, NeighbourMissing(x - 2 * h, y, z, h)}};
    for (const auto& f : faces) {
        for (int s = 0; s < 4; ++s) {
            const CacheSlot& slot = f.slots[s];
            float& v = P(slot.read[0], slot.read[1], slot.read[2]);
            v = f.missing ? at(slot.read) : Slot(f.cache, render_depth, f.a + slot.da, f.b + slot.db);
        }
    }

    for (const CrackTest& t : crack_tests) {
        if (!WouldBeLeaf(x + 2 * h * float(t.d[0]), y + 2 * h * float(t.d[1]), z + 2 * h * float(t.d[2]), h))
            continue;
        for (int p = 0; p < t.count; ++p) {
            const Patch& q = t.patches[p];
            const int* k = q.corners;
            P(q.i, q.j, q.k) =
                k[2] < 0 ? (c[k[0]] + c[k[1]]) / 2 : FaceCentreValue(c[k[0]], c[k[1]], c[k[2]], c[k[3]]);
        }
    }

    for (const auto& f : faces) {
        for (int s = 0; s < 4; ++s) {
            const CacheSlot& slot = f.slots[s];
            Slot(f.cache, render_depth, f.a + slot.da, f.b + slot.db) =
                P(slot.write[0], slot.write[1], slot.write[2]);
        }
    }

    ++render_depth;
    const float hh = h / 2;
    for (int n = 0; n < 8; ++n) {
        const int a = n & 1, b = (n >> 1) & 1, cc = (n >> 2) & 1;
        float child[8];
        for (int m = 0; m < 8; ++m) child[m] = P(a + (m & 1), b + ((m >> 1) & 1), cc + ((m >> 2) & 1));
        PolygonizeNode(x + float(2 * a - 1) * hh, y + float(2 * b - 1) * hh, z + float(2 * cc - 1) * hh, hh,
                       child);
    }
    --render_depth;
}

void Fluid::PolygonizeCell(float x0, float y0, float z0, float x1, float y1, float z1, const float c[8]) {
    const float T = threshold;
    float value[8], pos[8][3];
    int cube = 0;
    for (int m = 0; m < 8; ++m) {
        const int n = MarchingCubes::vertex_corner[m];
        value[m] = c[n];
        pos[m][0] = (n & 1) ? x1 : x0;
        pos[m][1] = (n & 2) ? y1 : y0;
        pos[m][2] = (n & 4) ? z1 : z0;
        if (value[m] < T) cube |= 1 << m;
    }
    const int mask = MarchingCubes::edge_table[cube];
    if (mask == 0) return;

    float point[12][3];
    for (int e = 0; e < 12; ++e) {
        if (!(mask & (1 << e))) continue;
        const int a = MarchingCubes::edge_vertices[e][0], b = MarchingCubes::edge_vertices[e][1];
        const float t = (T - value[a]) / (value[b] - value[a]);
        for (int k = 0; k < 3; ++k) point[e][k] = pos[a][k] + t * (pos[b][k] - pos[a][k]);
    }

    Surface& s = *surf_list.front();
    const bool flat = (brush.fx & 4) != 0;
    const int* row = MarchingCubes::tri_table[cube];
    for (int r = 0; r < 15 && row[r] >= 0; r += 3) {
        const float* p[3] = {point[row[r]], point[row[r + 1]], point[row[r + 2]]};
        for (const float* v : p) s.vert_coords.insert(s.vert_coords.end(), {v[0], v[1], -v[2]});
        if (flat) {
            const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const float w[3] = {p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]};
            const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                u[0] * w[1] - u[1] * w[0]};
            for (int k = 0; k < 3; ++k) s.vert_norm.insert(s.vert_norm.end(), n, n + 3);
        } else {
            for (const float* v : p) {
                const float nx = field_function(v[0] + 1, v[1], v[2]) - field_function(v[0] - 1, v[1], v[2]);
                const float ny = field_function(v[0], v[1] + 1, v[2]) - field_function(v[0], v[1] - 1, v[2]);
                const float nz = field_function(v[0], v[1], v[2] + 1) - field_function(v[0], v[1], v[2] - 1);
                s.vert_norm.insert(s.vert_norm.end(), {nx, ny, nz});
            }
        }
        s.no_verts += 3;
    }
}

void Fluid::Render() {
    Camera* cam = Global::camera_in_use;
    if (!cam || surf_list.empty()) return;
    // The eye in world space, as the frustum the walk culls by.
    render_eye[0] = cam->EntityX(1);
    render_eye[1] = cam->EntityY(1);
    render_eye[2] = cam->EntityZ(1);

    Surface& s = *surf_list.front();
    s.no_verts = 0;
    s.vert_coords.clear();
    s.vert_norm.clear();
    s.vert_col.clear();
    s.no_tris = 0;
    if (source_mode == 0) {
        active_blobs = blobs;
    } else if (source_mode == 2) {
        active_array = field_array;
        if (field_array) MQ_GetInvMatrix(field_array->mat);
    }
    render_depth = 0;
    s.tris.clear();
    if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);

    root_half = cam->range_far;
    const float zero[8] = {};
    PolygonizeNode(render_eye[0], render_eye[1], render_eye[2], root_half, zero);
    s.reset_vbo = -1;
    // Read only while polygonising: nothing freed later can be reached through them.
    active_blobs.clear();
    active_array = nullptr;

    Draw();
}

void Fluid::Draw() {
    Surface& s = *surf_list.front();
    const Brush& b = brush;

    glDisable(GL_ALPHA_TEST);
    const bool ordered = order != 0;
    if (ordered) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
    if (b.blend >= 0 && b.blend <= 3) CacheBlendMode(b.blend, b);

    const bool full_bright = b.fx & 1;
    CacheFullBright(full_bright);
    const float ambient[4] = {full_bright ? 1.0f : Global::ambient_red,
                              full_bright ? 1.0f : Global::ambient_green,
                              full_bright ? 1.0f : Global::ambient_blue, 1.0f};
    // The fluid has no vertex colours: the colour array must be off, also when the cache is unset.
    CacheVertexColours(false);
    const bool fog_off = (b.fx & 8) && Global::fog_enabled == 1;
    if (fog_off) glDisable(GL_FOG);
    if (b.fx & 16) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);

    const float colour[4] = {b.red, b.green, b.blue, b.alpha};
    const float specular[4] = {b.shine, b.shine, b.shine, b.shine};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);

    Shader* shader = s.ShaderMat;
    const bool shaded = shader != nullptr;
    const bool multitexture = glActiveTexture && glClientActiveTexture;
    const int layers = (shaded || !multitexture) ? 0 : std::clamp(b.no_texs, 0, Brush::max_texs);
    bool cube_used = false;
    bool tex_gen[Brush::max_texs] = {};
    if (shaded) shader->TurnOn(&mat, &s, nullptr);
    for (int i = 0; i < layers; ++i) {
        const Texture* t = b.tex[i];
        if (!t) continue;
        glActiveTexture(GL_TEXTURE0 + i);
        glClientActiveTexture(GL_TEXTURE0 + i);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, (t->flags & 128) ? 0 : b.cache_frame[i]);
        if (t->flags & 4) {
            glEnable(GL_ALPHA_TEST);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
        const bool mip = t->flags & 8;
        SetFilters(GL_TEXTURE_2D, GL_LINEAR, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR,
                   (t->flags & 16) ? GL_CLAMP_TO_EDGE : GL_REPEAT,
                   (t->flags & 32) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        // The fluid has no texture coordinates of its own: they are generated.
        if (t->flags <= 63) {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            tex_gen[i] = true;
        }
        if (t->flags & 64) {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            tex_gen[i] = true;
        }
        if (t->flags & 128) {
            glEnable(GL_TEXTURE_CUBE_MAP);
            glBindTexture(GL_TEXTURE_CUBE_MAP, b.cache_frame[i]);
            SetFilters(GL_TEXTURE_CUBE_MAP, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glEnable(GL_TEXTURE_GEN_R);
            const GLint mode = t->cube_mode == 1 ? GL_REFLECTION_MAP : t->cube_mode == 2 ? GL_NORMAL_MAP : 0;
            if (mode != 0) {
                glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
                glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
                glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
            }
            cube_used = true;
            tex_gen[i] = true;
        } else if (cube_used) {
            glDisable(GL_TEXTURE_CUBE_MAP);
            glDisable(GL_TEXTURE_GEN_R);
        }
        TextureEnvironmentOf(t->blend);
        glMatrixMode(GL_TEXTURE);
        LoadTextureMatrix(*t);
    }

    glMatrixMode(GL_MODELVIEW);
    // Only as many vertices as the arrays hold (a function field may be anything).
    const std::size_t held = std::min(s.vert_coords.size() / 3, s.vert_norm.size() / 3);
    const int count = int(std::min<std::size_t>(std::size_t(std::max(s.no_verts, 0)), held));
    glNormalPointer(GL_FLOAT, 0, full_bright ? nullptr : s.vert_norm.data());
    glColorPointer(4, GL_FLOAT, 0, nullptr);
    glVertexPointer(3, GL_FLOAT, 0, s.vert_coords.data());
    if (count > 0) glDrawArrays(GL_TRIANGLES, 0, count);

    // Every slot that switched coordinate generation on switches it off again, so the next mesh
    // draws with its own coordinates.
    for (int i = 0; i < layers; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glClientActiveTexture(GL_TEXTURE0 + i);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_TEXTURE_2D);
        if (tex_gen[i] || cube_used) {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
            glDisable(GL_TEXTURE_CUBE_MAP);
        }
    }
    if (layers > 0) glMatrixMode(GL_MODELVIEW);
    if (fog_off) glEnable(GL_FOG);
    // The depth writes an ordered fluid turned off would stay off for every later draw and clear.
    if (ordered) glDepthMask(GL_TRUE);
    if (shaded) shader->TurnOff();
}

} // namespace lumo
