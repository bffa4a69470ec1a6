// Surface: building, vertex access with range tests, colours, smooth normals, 3D texture
// coordinates and the upload of the arrays into GL buffer objects.
#include "core/surface.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/brush.h"
#include "core/free_observer.h"
#include "core/global.h"
#include "math/vector.h"

namespace lumo {

Surface::Surface()
    : brush(std::make_unique<Brush>()), ShaderMat(Global::ambient_shader), vbo_enabled(Global::vbo_enabled) {}

Surface::~Surface() {
    NotifyFreed(FreedKind::Surface, this);
    FreeVBO();
}

Surface* Surface::Copy() const {
    Surface* s = CopyForDrawing();
    s->CopyBones(*this);
    return s;
}

Surface* Surface::CopyPositions() const {
    Surface* s = new Surface();
    s->no_verts = no_verts;
    s->vert_coords = vert_coords;
    s->vert_array_size = vert_array_size;
    s->tri_array_size = tri_array_size;
    s->vmin = vmin;
    s->vmax = vmax;
    s->vbo_enabled = vbo_enabled;
    return s;
}

Surface* Surface::CopyForDrawing() const {
    Surface* s = CopyPositions();
    s->no_tris = no_tris;
    s->vert_norm = vert_norm;
    s->vert_tex_coords0 = vert_tex_coords0;
    s->vert_tex_coords1 = vert_tex_coords1;
    s->vert_col = vert_col;
    s->tris = tris;
    s->ShaderMat = ShaderMat;
    *s->brush = *brush;
    return s;
}

void Surface::CopyBones(const Surface& src) {
    vert_bone1_no = src.vert_bone1_no;
    vert_bone2_no = src.vert_bone2_no;
    vert_bone3_no = src.vert_bone3_no;
    vert_bone4_no = src.vert_bone4_no;
    vert_weight1 = src.vert_weight1;
    vert_weight2 = src.vert_weight2;
    vert_weight3 = src.vert_weight3;
    vert_weight4 = src.vert_weight4;
}

void Surface::ClearSurface(int clear_verts, int clear_tris) {
    if (clear_verts == 1) {
        no_verts = 0;
        vert_coords.clear();
        vert_norm.clear();
        vert_col.clear();
        vert_tex_coords0.clear();
        vert_tex_coords1.clear();
        vert_array_size = 1;
    }
    if (clear_tris == 1) {
        no_tris = 0;
        tris.clear();
        tri_array_size = 1;
    }
    reset_vbo = -1;
}

int Surface::AddVertex(float x, float y, float z, float u, float v, float) {
    // Element by element: a range insert is not inlined and costs more than the copy itself.
    for (float c : {x, y, -z}) vert_coords.push_back(c);
    for (int k = 0; k < 3; ++k) vert_norm.push_back(0.0f);
    for (int k = 0; k < 4; ++k) vert_col.push_back(1.0f);
    vert_tex_coords0.push_back(u);
    vert_tex_coords0.push_back(v);
    vert_tex_coords1.push_back(0.0f);
    vert_tex_coords1.push_back(0.0f);
    reset_vbo |= 1 | 2 | 4 | 8;
    return no_verts++;
}

int Surface::AddTriangle(int v0, int v1, int v2) {
    // A stored index past the vertices would make every draw read outside the arrays.
    const auto valid = [this](int v) { return v >= 0 && v < no_verts && v <= 0xFFFF; };
    if (!valid(v0) || !valid(v1) || !valid(v2)) return no_tris;
    tris.push_back(uint16_t(v2));
    tris.push_back(uint16_t(v1));
    tris.push_back(uint16_t(v0));
    reset_vbo |= 1 | 2 | 16;
    return ++no_tris;
}

void Surface::RemoveTri(int tri) {
    if (tri < 0 || tri >= no_tris) return;
    std::vector<int> kept;
    kept.reserve(size_t(no_tris) * 3);
    for (int t = 0; t < no_tris; ++t) {
        if (t == tri) continue;
        for (int c = 0; c < 3; ++c) kept.push_back(TriangleVertex(t, c));
    }
    ClearSurface(0, 1);
    for (size_t i = 0; i + 2 < kept.size(); i += 3) AddTriangle(kept[i], kept[i + 1], kept[i + 2]);
}

float* Surface::VertexSlot(std::vector<float>& arr, int vid, int width) {
    if (vid < 0 || vid >= no_verts) return nullptr;
    const size_t i = size_t(vid) * size_t(width);
    return i + size_t(width) <= arr.size() ? &arr[i] : nullptr;
}

const float* Surface::VertexSlot(const std::vector<float>& arr, int vid, int width) const {
    if (vid < 0 || vid >= no_verts) return nullptr;
    const size_t i = size_t(vid) * size_t(width);
    return i + size_t(width) <= arr.size() ? &arr[i] : nullptr;
}

// UV set 1 read as three floats per vertex, which it holds only after UpdateTexCoords.
float* Surface::UVW(int vid) {
    return vert_tex_coords1.size() >= size_t(no_verts) * 3 ? VertexSlot(vert_tex_coords1, vid, 3) : nullptr;
}

const float* Surface::UVW(int vid) const {
    return vert_tex_coords1.size() >= size_t(no_verts) * 3 ? VertexSlot(vert_tex_coords1, vid, 3) : nullptr;
}

void Surface::VertexCoords(int vid, float x, float y, float z) {
    if (float* p = VertexSlot(vert_coords, vid, 3)) {
        p[0] = x;
        p[1] = y;
        p[2] = -z;
        reset_vbo |= 1;
    }
}

void Surface::VertexNormal(int vid, float nx, float ny, float nz) {
    if (float* p = VertexSlot(vert_norm, vid, 3)) {
        p[0] = nx;
        p[1] = ny;
        p[2] = -nz;
        reset_vbo |= 4;
    }
}

void Surface::VertexColor(int vid, float r, float g, float b, float a) {
    if (float* p = VertexSlot(vert_col, vid, 4)) {
        p[0] = r / 255.0f;
        p[1] = g / 255.0f;
        p[2] = b / 255.0f;
        p[3] = a;
        reset_vbo |= 8;
    }
}

void Surface::VertexTexCoords(int vid, float u, float v, float w, int coord_set) {
    float* p = coord_set == 0   ? VertexSlot(vert_tex_coords0, vid, 2)
               : coord_set == 1 ? VertexSlot(vert_tex_coords1, vid, 2)
                                : UVW(vid);
    if (!p) return;
    p[0] = u;
    p[1] = v;
    if (coord_set != 0 && coord_set != 1) p[2] = w;
    reset_vbo |= 2;
}

namespace {

float At(const float* p, int i) { return p ? p[i] : 0.0f; }

} // namespace

float Surface::VertexX(int vid) const { return At(VertexSlot(vert_coords, vid, 3), 0); }
float Surface::VertexY(int vid) const { return At(VertexSlot(vert_coords, vid, 3), 1); }
float Surface::VertexZ(int vid) const { return -At(VertexSlot(vert_coords, vid, 3), 2); }
float Surface::VertexNX(int vid) const { return At(VertexSlot(vert_norm, vid, 3), 0); }
float Surface::VertexNY(int vid) const { return At(VertexSlot(vert_norm, vid, 3), 1); }
float Surface::VertexNZ(int vid) const { return -At(VertexSlot(vert_norm, vid, 3), 2); }
float Surface::VertexRed(int vid) const { return At(VertexSlot(vert_col, vid, 4), 0) * 255.0f; }
float Surface::VertexGreen(int vid) const { return At(VertexSlot(vert_col, vid, 4), 1) * 255.0f; }
float Surface::VertexBlue(int vid) const { return At(VertexSlot(vert_col, vid, 4), 2) * 255.0f; }
float Surface::VertexAlpha(int vid) const { return At(VertexSlot(vert_col, vid, 4), 3); }

float Surface::VertexU(int vid, int coord_set) const {
    if (coord_set == 0) return At(VertexSlot(vert_tex_coords0, vid, 2), 0);
    if (coord_set == 1) return At(VertexSlot(vert_tex_coords1, vid, 2), 0);
    return At(UVW(vid), 0);
}

float Surface::VertexV(int vid, int coord_set) const {
    if (coord_set == 0) return At(VertexSlot(vert_tex_coords0, vid, 2), 1);
    if (coord_set == 1) return At(VertexSlot(vert_tex_coords1, vid, 2), 1);
    return At(UVW(vid), 1);
}

float Surface::VertexW(int vid, int coord_set) const {
    if (coord_set == 0 || coord_set == 1) return 0.0f;
    return At(UVW(vid), 2);
}

int Surface::TriangleVertex(int tri, int corner) const {
    if (tri < 0 || tri >= no_tris || corner < 0 || corner > 2) return 0;
    const size_t i = size_t(tri) * 3 + size_t(2 - corner);
    return i < tris.size() ? tris[i] : 0;
}

bool Surface::TriangleCorners(int tri, float p[3][3]) const {
    if (tri < 0 || tri >= no_tris || size_t(tri) * 3 + 3 > tris.size()) return false;
    for (int c = 0; c < 3; ++c) {
        const float* v = VertexSlot(vert_coords, TriangleVertex(tri, c), 3);
        if (!v) return false;
        p[c][0] = v[0];
        p[c][1] = v[1];
        p[c][2] = -v[2];
    }
    return true;
}

float Surface::TriangleNormal(int tri, int axis) const {
    float p[3][3];
    if (!TriangleCorners(tri, p)) return 0.0f;
    const Vector a(p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]);
    const Vector b(p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]);
    return a.Cross(b)[axis];
}

float Surface::TriangleNX(int tri) const { return TriangleNormal(tri, 0); }
float Surface::TriangleNY(int tri) const { return TriangleNormal(tri, 1); }
float Surface::TriangleNZ(int tri) const { return TriangleNormal(tri, 2); }

void Surface::SetChannel(int channel, float value) {
    for (size_t i = size_t(channel); i < vert_col.size(); i += 4) vert_col[i] = value;
    reset_vbo |= 8;
}

void Surface::SurfaceColor(float r, float g, float b, float a) {
    for (size_t i = 0; i + 3 < vert_col.size(); i += 4) {
        vert_col[i] = r / 255.0f;
        vert_col[i + 1] = g / 255.0f;
        vert_col[i + 2] = b / 255.0f;
        vert_col[i + 3] = a;
    }
    reset_vbo |= 8;
}

void Surface::SurfaceRed(float r) { SetChannel(0, r / 255.0f); }
void Surface::SurfaceGreen(float g) { SetChannel(1, g / 255.0f); }
void Surface::SurfaceBlue(float b) { SetChannel(2, b / 255.0f); }
void Surface::SurfaceAlpha(float a) { SetChannel(3, a); }

Brush* Surface::GetSurfaceBrush() const { return brush->Copy(); }

void Surface::PaintSurface(const Brush* bru) {
    if (bru) *brush = *bru;
}

void Surface::UpdateNormals() {
    Surface* self = this;
    UpdateNormals({&self, 1});
}

namespace {

// As Vector::Length, but inline: the normal loops call it for every face and vertex.
inline float Length(const Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Groups positions that agree within 1e-6 on every axis: a position joins the oldest group whose
// first position is that close. A map ordered with that tolerance is no strict weak ordering and
// loses entries once many positions lie close together (a 100-segment sphere); a spatial hash
// finds every neighbour. Its cells are far wider than the tolerance, so almost every lookup reads
// one bucket; cells that share a bucket only lengthen its chain, the distance test decides.
class PositionGroups {
  public:
    explicit PositionGroups(size_t expected) {
        size_t buckets = 64;
        while (buckets < expected * 2) buckets *= 2;
        heads_.assign(buckets, -1);
        reps_.reserve(expected);
        next_.reserve(expected);
    }

    int Find(const float* p) {
        // Nothing is within the tolerance of an infinite or undefined coordinate.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return NewGroup(p);
        int64_t lo[3], hi[3], at[3];
        for (int k = 0; k < 3; ++k) {
            const double c = (double(p[k]) + shift) * per_cell;
            at[k] = Floor(c);
            // The neighbour cell too when the margin reaches over an edge.
            const double frac = c - double(at[k]);
            lo[k] = frac < margin ? at[k] - 1 : at[k];
            hi[k] = frac + margin >= 1.0 ? at[k] + 1 : at[k];
        }
        int best = -1;
        for (int64_t x = lo[0]; x <= hi[0]; ++x)
            for (int64_t y = lo[1]; y <= hi[1]; ++y)
                for (int64_t z = lo[2]; z <= hi[2]; ++z)
                    for (int g = heads_[Bucket(x, y, z)]; g >= 0; g = next_[size_t(g)])
                        if ((best < 0 || g < best) && Close(&reps_[size_t(g) * 3], p)) best = g;
        if (best >= 0) return best;
        const int g = NewGroup(p);
        int& head = heads_[Bucket(at[0], at[1], at[2])];
        next_[size_t(g)] = head;
        head = g;
        return g;
    }
    size_t Count() const { return next_.size(); }

  private:
    static constexpr float tol = 1e-6f;
    // Cell edges sit at no round number, so that models on a grid of whole or half units do not
    // straddle them and cost extra lookups.
    static constexpr double per_cell = 1.0 / (61.803398875 * tol);
    static constexpr double shift = 0.381966 / per_cell;
    // In cells: twice the tolerance, which covers every rounding of the distance test.
    static constexpr double margin = 2.0 * tol * per_cell;

    // floor(c) clamped to what int64 holds (std::floor is a library call on the base instruction set).
    static int64_t Floor(double c) {
        c = std::clamp(c, -4e18, 4e18);
        const int64_t i = int64_t(c);
        return double(i) > c ? i - 1 : i;
    }
    static bool Close(const float* a, const float* b) {
        return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol &&
               std::fabs(a[2] - b[2]) <= tol;
    }
    size_t Bucket(int64_t x, int64_t y, int64_t z) const {
        uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^
                     uint64_t(z) * 0x165667B19E3779F9ull;
        h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
        return size_t(h ^ (h >> 33)) & (heads_.size() - 1);
    }
    int NewGroup(const float* p) {
        reps_.insert(reps_.end(), p, p + 3);
        next_.push_back(-1);
        return int(next_.size()) - 1;
    }

    std::vector<int> heads_;  // newest group of each bucket, -1 for none; a power of two in size
    std::vector<int> next_;   // the group made before it in the same bucket
    std::vector<float> reps_; // the first position of each group
};

} // namespace

void Surface::UpdateNormals(std::span<Surface* const> surfs) {
    // Vertices that have a position; the others keep no normal to speak of.
    std::vector<size_t> first(surfs.size() + 1, 0); // first vertex of each surface in group_of
    for (size_t i = 0; i < surfs.size(); ++i) {
        const Surface& s = *surfs[i];
        first[i + 1] = first[i] + std::min(size_t(std::max(s.no_verts, 0)), s.vert_coords.size() / 3);
    }
    // Which shared position each vertex stands at.
    PositionGroups groups(first.back());
    std::vector<int> group_of(first.back());
    for (size_t i = 0; i < surfs.size(); ++i) {
        const float* coords = surfs[i]->vert_coords.data();
        for (size_t v = 0; v < first[i + 1] - first[i]; ++v)
            group_of[first[i] + v] = groups.Find(coords + v * 3);
    }
    std::vector<Vector> sums(groups.Count());
    for (size_t i = 0; i < surfs.size(); ++i) {
        const Surface& s = *surfs[i];
        const size_t n = first[i + 1] - first[i];
        const int* group = group_of.data() + first[i];
        const float* coords = s.vert_coords.data();
        const auto pos = [coords](size_t v) {
            return Vector(coords[v * 3], coords[v * 3 + 1], coords[v * 3 + 2]);
        };
        const size_t tris = std::min(size_t(std::max(s.no_tris, 0)), s.tris.size() / 3);
        for (size_t t = 0; t < tris; ++t) {
            const size_t a = s.tris[t * 3], b = s.tris[t * 3 + 1], c = s.tris[t * 3 + 2];
            if (a >= n || b >= n || c >= n) continue;
            const Vector e1 = pos(b) - pos(a), e2 = pos(c) - pos(b);
            Vector normal = e1.Cross(e2);
            // A face without area has no direction; letting it in would spread NaN or noise.
            const float len = Length(normal);
            if (!(len > 1e-6f * Length(e1) * Length(e2)) || !std::isfinite(len)) continue;
            normal = normal / len;
            for (size_t corner : {c, b, a}) sums[size_t(group[corner])] += normal;
        }
    }
    for (size_t i = 0; i < surfs.size(); ++i) {
        Surface& s = *surfs[i];
        const size_t n = first[i + 1] - first[i];
        if (s.vert_norm.size() < n * 3) s.vert_norm.resize(n * 3, 0.0f);
        float* out = s.vert_norm.data();
        for (size_t v = 0; v < n; ++v) {
            Vector normal = sums[size_t(group_of[first[i] + v])];
            // As Vector::Normalize: a zero sum stays zero.
            const float len = Length(normal);
            if (len != 0.0f) normal = Vector(normal.x / len, normal.y / len, normal.z / len);
            out[v * 3] = normal.x;
            out[v * 3 + 1] = normal.y;
            out[v * 3 + 2] = normal.z;
        }
        s.reset_vbo |= 4;
    }
}

void Surface::UpdateTexCoords() {
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (int v = 0; v < no_verts; ++v) {
        const float p[3] = {VertexX(v), VertexY(v), VertexZ(v)};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    vert_tex_coords1.clear();
    vert_tex_coords1.reserve(size_t(no_verts) * 3);
    for (int v = 0; v < no_verts; ++v) {
        const float p[3] = {VertexX(v), VertexY(v), VertexZ(v)};
        for (int k = 0; k < 3; ++k) {
            // Quads and sprites are flat on one axis: that coordinate is 0, not 0/0.
            const float width = hi[k] - lo[k];
            vert_tex_coords1.push_back(width != 0.0f ? (p[k] - lo[k]) / width : 0.0f);
        }
    }
}

namespace {

// Uploads as much of the array as the draw reads, but never more than the array holds. Gives the
// number of elements of `width` values uploaded.
template <typename T>
unsigned Upload(GLenum target, unsigned int buffer, const std::vector<T>& arr, size_t width, size_t n) {
    const size_t count = std::min(n, arr.size() / width);
    const size_t bytes = count * width * sizeof(T);
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(bytes), bytes ? arr.data() : nullptr, GL_STATIC_DRAW);
    return static_cast<unsigned>(count);
}

} // namespace

unsigned HighestIndex(const uint16_t* indices, size_t n) {
    // Eight running maxima the compiler can keep in one vector register.
    uint16_t lanes[8] = {};
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        for (size_t k = 0; k < 8; ++k) lanes[k] = std::max(lanes[k], indices[i + k]);
    }
    uint16_t top = 0;
    for (; i < n; ++i) top = std::max(top, indices[i]);
    for (uint16_t lane : lanes) top = std::max(top, lane);
    return top;
}

void Surface::UpdateVBO() {
    if (vbo_id[0] == 0) glGenBuffers(6, vbo_id);
    if (reset_vbo == -1) reset_vbo = 31;
    const size_t n = size_t(std::max(no_verts, 0));
    if (reset_vbo & 1) vbo_verts[0] = Upload(GL_ARRAY_BUFFER, vbo_id[0], vert_coords, 3, n);
    if (reset_vbo & 2) {
        vbo_verts[1] = Upload(GL_ARRAY_BUFFER, vbo_id[1], vert_tex_coords0, 2, n);
        vbo_verts[2] = Upload(GL_ARRAY_BUFFER, vbo_id[2], vert_tex_coords1, 2, n);
    }
    if (reset_vbo & 4) vbo_verts[3] = Upload(GL_ARRAY_BUFFER, vbo_id[3], vert_norm, 3, n);
    if (reset_vbo & 8) vbo_verts[4] = Upload(GL_ARRAY_BUFFER, vbo_id[4], vert_col, 4, n);
    if (reset_vbo & 16) {
        vbo_indices = Upload(GL_ELEMENT_ARRAY_BUFFER, vbo_id[5], tris, 1, 3 * size_t(std::max(no_tris, 0)));
        vbo_top_index = HighestIndex(tris.data(), vbo_indices);
    }
    reset_vbo = 0;
}

void Surface::FreeVBO() {
    if (vbo_id[0] == 0) return;
    glDeleteBuffers(6, vbo_id);
    std::fill(std::begin(vbo_id), std::end(vbo_id), 0u);
    std::fill(std::begin(vbo_verts), std::end(vbo_verts), 0u);
    vbo_indices = vbo_top_index = 0;
}

void Surface::Retain(Surface* surf) {
    if (surf) ++surf->ref_count;
}

void Surface::Release(Surface* surf) {
    if (surf && --surf->ref_count == 0) delete surf;
}

} // namespace lumo
