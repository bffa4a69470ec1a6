// Terrain: creation and height-map loading, normals, the per-camera split and its drawing, the
// collision split behind TreeCheck, height edits and height queries.
#include <GL/glew.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "core/camera.h"
#include "core/file_stream.h"
#include "core/global.h"
#include "core/mesh_collider.h"
#include "core/mesh_info.h"
#include "effects/lod_core.h"
#include "effects/terrain.h"
#include "physics/collision_info.h"

namespace lumo {

namespace {

// A split pass compares these against 3e-9 times the squared eye distance.
constexpr float split_factor = 3e-9f;
// Splitting stops here even when a threshold still allows it, so recursion reaches depth 20 at
// most and level2dzsize is read at indices 0 to 19.
constexpr int deepest_test = 19; // below this depth every triangle is a leaf

// The radius of the sphere the current TreeCheck sweeps.
float col_radius = 0.0f;

} // namespace

Terrain::Terrain() = default;
Terrain::~Terrain() = default;

// Entry i is size² / (2^i * 2048²), so each depth has half the threshold of the one above. Size
// 1024 gives 0.25, 0.125 and so on; against split_factor, 0.25 splits a root whose midpoint is
// within about 9100 units of the eye. Entries past the last level stay 0, which no squared
// distance can be below, so they end the split: size 128 fills 0 to 11, and its smallest leaves,
// at depth 12, have legs of 2 units.
void Terrain::SplitThresholds(int size, float (&out)[21]) {
    std::fill(std::begin(out), std::end(out), 0.0f);
    const int levels = std::min(size / 100 + 10, 20);
    for (int i = 0; i <= levels; ++i) {
        const double t = double(size) / (std::sqrt(std::pow(2.0, i)) * 2048.0);
        out[i] = float(t * t);
    }
}

// Takes ownership of tree, which must be newly made or null. c_col_tree is only a plain view of
// the held pointer, so both change together here; setting one alone would leave the other stale.
void Terrain::SetColTree(MeshCollider* tree) {
    col_tree.reset(tree);
    c_col_tree = tree;
}

void Terrain::ResetColTree() {
    MeshInfo empty;
    SetColTree(CreateColTree(empty));
}

void Terrain::Register() { terrain_list.push_back(this); }

void Terrain::Unregister() {
    auto it = std::find(terrain_list.begin(), terrain_list.end(), this);
    if (it != terrain_list.end()) terrain_list.erase(it);
}

bool Terrain::ZeroedGrid(const char* command, int side, std::vector<float>& a, std::size_t a_per,
                         std::vector<float>& b, std::size_t b_per) {
    const uint64_t row = uint64_t(std::max(side, 0)) + 1;
    const uint64_t points = row * row; // below 2^63 for every int side
    const uint64_t most = std::max<uint64_t>({a_per, b_per, 1});
    // Dividing the limit instead of multiplying the point count keeps the test itself from
    // overflowing.
    bool made = points <= a.max_size() / most;
    if (made) {
        try {
            std::vector<float> na(points * a_per, 0.0f), nb(points * b_per, 0.0f);
            // Swapped only once both arrays exist: if the second allocation throws, a and b still
            // hold what they held before.
            a.swap(na);
            b.swap(nb);
        } catch (const std::bad_alloc&) {
            made = false;
        }
    }
    if (!made) std::fprintf(stderr, "%s: a size of %d is too large for its height grid\n", command, side);
    return made;
}

Terrain* Terrain::CreateTerrain(int size, Entity* parent) {
    // The grid first: a size it cannot be made for gives no terrain, and nothing is listed.
    // Zeroed: no loader writes the x = size row, and normals are read back there.
    std::vector<float> height, normals;
    // A size of 0 or less skips the grid and still gives a listed terrain with empty arrays, which
    // the split passes and height queries test for before indexing.
    if (size > 0 && !ZeroedGrid("CreateTerrain", size, height, 1, normals, 3)) return nullptr;
    Terrain* t = new Terrain();
    SplitThresholds(size, t->level2dzsize);
    t->ShaderMat = Global::ambient_shader;
    t->ResetColTree();
    t->AddParent(parent);
    t->Register();
    if (size > 0) {
        t->size = float(size);
        t->vsize = 30;
        t->height.swap(height);
        t->normals.swap(normals);
    }
    return t;
}

Terrain* Terrain::LoadTerrain(const std::string& file, Entity* parent) {
    const std::string path = ResolveResourcePath(file);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = path.empty() ? nullptr : stbi_load(path.c_str(), &w, &h, &channels, 1);
    Terrain* t = nullptr;
    if (pixels && w > 0) {
        t = CreateTerrain(w, parent);
        if (!t) {
            stbi_image_free(pixels);
            return nullptr;
        }
        // The image width alone sets the grid size. Image row r becomes grid x and column c
        // becomes grid z; a grey value of 255 is stored as 1.0, which the default vsize of 30
        // raises to 30 units.
        const int s = w;
        // Rows past the image's height (a map shorter than wide) stay flat.
        const int rows = std::min(w, h);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) t->height[size_t(r) * s + c] = pixels[size_t(r) * w + c] / 255.0f;
    } else {
        t = CreateTerrain(128, parent);
    }
    if (pixels) stbi_image_free(pixels);
    t->UpdateNormals();
    return t;
}

// Central differences of the stored heights, not brought to unit length. It must run again after
// heights change, since ModifyTerrain leaves the normals as they were.
void Terrain::UpdateNormals() {
    const int s = int(size);
    if (s <= 0) return;
    const float k = 2.0f * vsize / size;
    auto h = [&](int x, int z) { return height[size_t(x) * s + z]; };
    for (int x = 1; x < s; ++x) {
        for (int z = 1; z < s; ++z) {
            float* n = &normals[(size_t(x) * s + z) * 3];
            n[0] = h(x - 1, z) - h(x + 1, z);
            n[1] = k;
            n[2] = h(x, z - 1) - h(x, z + 1);
        }
    }
    // Border points: only the y component; indices outside the map (a 1 x 1 map) are skipped.
    const long count = long(height.size());
    for (int i = 0; i <= s; ++i) {
        const long border[4] = {i, long(i) * s, long(i) * s + s - 1, long(s - 1) * s + i - 1};
        for (long idx : border)
            if (idx >= 0 && idx < count) normals[size_t(idx) * 3 + 1] = k;
    }
}

size_t Terrain::GridIndex(float x, float z) const {
    // Each coordinate truncated on its own: a point between grid lines takes the grid point below
    // it, never one rows away as a truncation of x * size + z would give.
    const long idx = long(x) * long(size) + long(z);
    // Needs a non-empty height array: with none, the upper bound would be -1, below the lower one.
    // Callers check for that first.
    return size_t(std::clamp(idx, 0L, long(height.size()) - 1));
}

float Terrain::GridHeight(float x, float z) const { return height[GridIndex(x, z)] * vsize; }

// Both root triangles, q0 q1 q2 and q2 q3 q0, have their right angle at the middle vertex and
// share the diagonal q0 to q2 as longest side. The split relies on that vertex order.
void Terrain::Corners(float (&q)[4][3]) const {
    const float s = size;
    const float c[4][2] = {{0, s}, {s, s}, {s, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        q[i][0] = c[i][0];
        q[i][1] = GridHeight(c[i][0], c[i][1]);
        q[i][2] = c[i][1];
    }
}

// Puts a world point into the draw frame, hence the negated z, so it can be compared with grid
// positions. Rendering and TreeCheck share these fields, so each pass sets them again before it
// splits.
void Terrain::SetEye(float wx, float wy, float wz) {
    const Vector eye = ConvertPoint(wx, wy, wz, nullptr, this);
    eye_x = eye.x;
    eye_y = eye.y;
    eye_z = -eye.z;
    max_scale = LargestWorldScale(*this);
}

void Terrain::RecreateROAM() {
    triangleindex = 0;
    vertex_buffer.clear();
    if (!eyepoint || height.empty()) return;
    SetEye(eyepoint->EntityX(1), eyepoint->EntityY(1), eyepoint->EntityZ(1));
    float q[4][3];
    Corners(q);
    drawsub(0, q[0], q[1], q[2]);
    drawsub(0, q[2], q[3], q[0]);
}

// Halves the triangle at m, the midpoint of its longest side v0 to v2. Each child gets m as its
// middle vertex, so its longest side is an old short side and the winding is kept.
void Terrain::drawsub(int l, const float* v0, const float* v1, const float* v2) {
    if (l <= deepest_test) {
        float m[3] = {(v0[0] + v2[0]) * 0.5f, 0.0f, (v0[2] + v2[2]) * 0.5f};
        m[1] = GridHeight(m[0], m[2]);
        // A sphere around m reaching the farthest vertex, enlarged by the largest world scale
        // because the distances are in local units.
        const float r = std::sqrt(std::max({Dist2(m, v0), Dist2(m, v1), Dist2(m, v2)})) * max_scale;
        // Tested before the split, so a rejected triangle drops its whole subtree.
        if (PatchOutsideFrustum(*eyepoint, mat, m[0], m[1], m[2], r)) return;
        const float eye[3] = {eye_x, eye_y, eye_z};
        if (level2dzsize[l] > split_factor * Dist2(m, eye)) {
            drawsub(l + 1, v1, m, v0);
            drawsub(l + 1, v2, m, v1);
            return;
        }
    }
    for (const float* v : {v0, v1, v2}) {
        const float* nv = &normals[GridIndex(v[0], v[2]) * 3];
        // Eight floats per vertex: position, normal, then grid x and z as the texture coordinate.
        vertex_buffer.insert(vertex_buffer.end(), {v[0], v[1], v[2], nv[0], nv[1], nv[2], v[0], v[2]});
    }
    ++triangleindex;
}

void Terrain::UpdateTerrain() {
    // With a buffer still bound, GL would take client array pointers as offsets into it. The
    // function pointer is null when GLEW has not loaded it.
    if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
    RecreateROAM();
    DrawLodBuffer(*this, ShaderMat, vertex_buffer, triangleindex);
}

// Rebuilds the tree for one sweep, with its origin as the eye, so triangles are finest near where
// the sweep starts. A null info means a default line and zero radius.
void Terrain::TreeCheck(CollisionInfo* info) {
    col_line = info ? info->sweep : Line();
    col_radius = info ? std::max(info->radius, 0.0f) : 0.0f;
    SetEye(col_line.o.x, col_line.o.y, col_line.o.z);
    SetColTree(nullptr);
    MeshInfo collected;
    // Points at a local that col_tree_sub fills, so it must be cleared before returning.
    mesh_info = &collected;
    triangleindex = 0;
    if (!height.empty()) {
        float q[4][3];
        Corners(q);
        col_tree_sub(0, q[0], q[1], q[2]);
        col_tree_sub(0, q[2], q[3], q[0]);
    }
    SetColTree(CreateColTree(collected));
    mesh_info = nullptr;
}

// The same split as drawsub, but it discards patches the sweep misses instead of those outside the
// view. The sweep radius is added to the patch radius, so a sphere that only grazes a patch still
// keeps it.
void Terrain::col_tree_sub(int l, const float* v0, const float* v1, const float* v2) {
    if (l <= deepest_test) {
        float m[3] = {(v0[0] + v2[0]) * 0.5f, 0.0f, (v0[2] + v2[2]) * 0.5f};
        m[1] = GridHeight(m[0], m[2]);
        const float r = std::sqrt(std::max({Dist2(m, v0), Dist2(m, v1), Dist2(m, v2)})) * max_scale;
        if (LineMissesPatch(col_line, mat, m[0], m[1], m[2], r + col_radius)) return;
        const float eye[3] = {eye_x, eye_y, eye_z};
        if (level2dzsize[l] > split_factor * Dist2(m, eye)) {
            col_tree_sub(l + 1, v1, m, v0);
            col_tree_sub(l + 1, v2, m, v1);
            return;
        }
    }
    // triangleindex is the number of triangles already collected, so it is passed before it is
    // raised.
    AddLeafTriangle(*mesh_info, triangleindex, v0, v1, v2);
    ++triangleindex;
}

// Takes the unscaled height: 0.5 with a vsize of 30 stands 15 units high. Shared entries change
// together: at size 128, (3, 128) and (4, 0) are both index 512.
void Terrain::ModifyTerrain(int x, int z, float new_height) {
    const int s = int(size);
    if (x < 0 || z < 0 || x > s || z > s || height.empty()) return;
    height[size_t(x) * s + z] = new_height;
}

float Terrain::TerrainHeight(int x, int z) const {
    const int s = int(size);
    if (x < 0 || z < 0 || x > s || z > s || height.empty()) return 0.0f;
    return height[size_t(x) * s + z];
}

float Terrain::TerrainX(float x, float y, float z) const { return ConvertPoint(x, y, z, nullptr, this).x; }

float Terrain::TerrainZ(float x, float y, float z) const { return ConvertPoint(x, y, z, nullptr, this).z; }

// Returns a height in the terrain's own space, not world space, and 0 outside the map. It lays a
// plane through three corners of the cell and solves it at the point.
float Terrain::TerrainY(float x, float y, float z) const {
    const Vector local = ConvertPoint(x, y, z, nullptr, this);
    const float tx = local.x;
    const float g = -local.z; // grid z
    // A NaN coordinate is outside too (every comparison with it fails), before any int conversion.
    if (height.empty() || !(tx >= 0.0f && g >= 0.0f && tx <= size && g <= size)) return 0.0f;
    const int ix = int(std::floor(tx)), iz = int(std::floor(g));
    auto corner = [&](int cx, int cz, float* p) {
        p[0] = float(cx);
        p[1] = TerrainHeight(cx, cz) * vsize;
        p[2] = float(cz);
    };
    float p1[3], p2[3], p3[3];
    // On the far edges a corner lies beyond the grid and reads as 0, but the point is then on the
    // line through the other two corners, so that 0 carries no weight.
    corner(ix, iz, p1);
    corner(ix + 1, iz, p2);
    const float q = (tx - float(ix)) - (g - float(iz));
    corner(q < 0.5f ? ix : ix + 1, iz + 1, p3);

    const float x1 = p1[0], y1 = p1[1], z1 = p1[2];
    const float x2 = p2[0], y2 = p2[1], z2 = p2[2];
    const float x3 = p3[0], y3 = p3[1], z3 = p3[2];
    const float nx = y1 * (z3 - z2) + y3 * (z2 - z1) + y2 * (z1 - z3);
    float ny = z1 * (x3 - x2) + z3 * (x2 - x1) + z2 * (x1 - x3);
    const float nz = x1 * (y3 - y2) + x3 * (y2 - y1) + x2 * (y1 - y3);
    const float k = x2 * (y3 * z1 - y1 * z3) + x3 * (y1 * z2 - y2 * z1) + x1 * (y2 * z3 - y3 * z2);
    if (ny == 0.0f) ny = 0.0001f;
    // Solves nx * x + ny * y + nz * z + k = 0 for y. With corner heights 0 at (0, 0), 3 at (1, 0)
    // and 0 at (0, 1), nx is -3, ny is 1 and the rest 0, so x = 0.25 gives 0.75.
    return -(nx * tx + nz * g + k) / ny;
}

// The copy has its own heights and normals, so editing one terrain leaves the other alone, while
// ShaderMat points to the same shader. It starts with an empty collision tree until its own
// TreeCheck.
Terrain* Terrain::CopyEntity(Entity* parent_ent) {
    Terrain* t = new Terrain();
    t->CopyEntityBase(this, parent_ent);
    t->brush = brush;
    t->ShaderMat = ShaderMat;
    t->size = size;
    t->vsize = vsize;
    std::copy(std::begin(level2dzsize), std::end(level2dzsize), t->level2dzsize);
    t->height = height;
    t->normals = normals;
    t->ResetColTree();
    t->Register();
    return t;
}

void Terrain::FreeEntity() {
    height.clear();
    normals.clear();
    // Leaves the list before deletion, or terrain_list would keep a dangling pointer.
    Unregister();
    SetColTree(nullptr);
    Entity::FreeEntity();
    // The object is gone after this, so callers must drop their pointer.
    delete this;
}

} // namespace lumo
