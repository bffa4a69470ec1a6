// Geosphere: creation and equirectangular loading into the octahedral map, texture coordinates and
// normals, height edits, the per-camera subdivision and its drawing, and the collision split.
#include <GL/glew.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/camera.h"
#include "core/file_stream.h"
#include "core/global.h"
#include "core/mesh_collider.h"
#include "core/mesh_info.h"
#include "effects/geosphere.h"
#include "effects/lod_core.h"
#include "physics/collision_info.h"

namespace lumo {

namespace {

// Factors per subdivision depth. Multiplied by the map size they become squared distances, because
// Split compares them with squared eye distances. They fall with depth, so each further split
// needs a closer eye.
constexpr double lod_factor[20] = {1700000, 800000,  40000,   10000,   5000,     1000,    200,
                                   10,      1,       0.1,     0.005,   0.001,    0.0005,  0.0002,
                                   0.0001,  0.00005, 0.00002, 0.00001, 0.000005, 0.000002};
// Last depth that is still tested. Both tessellations index level2dzsize with a depth up to this
// value, and a patch one level deeper is emitted without any test.
constexpr int deepest_test = 19;
constexpr double pi = 3.14159265358979323846;

// The sphere radius the current TreeCheck sweeps.
float col_radius = 0.0f;

// The eight faces as corners of RootCorners: north, east, +z, west, -z, then the south pole at
// each of its four map corners.
constexpr int faces[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1},
                             {2, 1, 5}, {3, 2, 6}, {4, 3, 7}, {1, 4, 8}};

} // namespace

// Entries above the computed level stay 0. No squared distance is below 0, so a zero entry ends
// the subdivision at that depth. For size 256 the logarithm is 8 and levels is 5: depths 0 to 5
// can split and depth 6 is the finest. out[0] is 256 * 1700000 = 435200000, a distance of about
// 20861. A size below 8 gives a negative level and no split at all.
void Geosphere::SplitThresholds(int size, float (&out)[21]) {
    std::fill(std::begin(out), std::end(out), 0.0f);
    if (size <= 0) return;
    // In double: in float the logarithms of 2^13 and 2^15 come out just below 13 and 15.
    int levels = int(std::log(double(size)) / std::log(2.0)) - 3;
    if (levels > 19) levels = 19; // one factor per depth: there are twenty
    for (int i = 0; i <= levels; ++i) out[i] = float(double(size) * lod_factor[i]);
}

// mx selects the row and mz the place in it, both truncated to whole cells: with size 128, (64,
// 64) gives 64 * 128 + 64 = 8256. The clamp keeps coordinates on the far edge inside the grid. The
// grid must not be empty, since the upper bound would then be -1.
size_t Geosphere::MapIndex(float mx, float mz) const {
    const long idx = long(mx) * long(size) + long(mz);
    return size_t(std::clamp(idx, 0L, long(height.size()) - 1));
}

Geosphere* Geosphere::CreateGeosphere(int b, Entity* parent) {
    // The grid first: a size it cannot be made for gives no geosphere, and nothing is listed.
    std::vector<float> height, vertex_data;
    if (b >= 4 && !ZeroedGrid("CreateGeosphere", b, height, 1, vertex_data, 5)) return nullptr;
    Geosphere* g = new Geosphere();
    // The thresholds use the full b, while size below is only half of it.
    SplitThresholds(b, g->level2dzsize);
    g->ShaderMat = Global::ambient_shader;
    g->ResetColTree();
    g->AddParent(parent);
    g->Register();
    // Below 4 there is no pole to place ("x mod hsize" and the subdivision depth need hsize >= 1).
    if (b >= 4) {
        // Integer halves: b = 256 gives a map side of 128 with the north pole at 64, 64.
        g->size = float(b / 2);
        g->hsize = float(b / 4);
        g->vsize = 0.05f;
        g->height.swap(height);
        g->vertex_data.swap(vertex_data);
        // The texture coordinates have to be in place first, because UpdateGeoNormals derives its
        // angles from them.
        g->BuildOctahedron();
        g->UpdateGeoNormals(false);
    }
    return g;
}

void Geosphere::RootCorners(Corner (&v)[9]) const {
    const float s = size, q = hsize;
    const float map[9][2] = {{q, q}, {s, q}, {q, s}, {0, q}, {q, 1}, {s, s}, {0, s}, {0, 1}, {s, 1}};
    const float dir[6][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}};
    // Where each root vertex reads its height (the -z and south vertices read row 0).
    const float at[6][2] = {{q, q}, {s, q}, {q, s}, {0, q}, {q, 0}, {0, 0}};
    for (int i = 0; i < 9; ++i) {
        // Entries 5 to 8 are the same south pole at four map corners. Sharing one direction and
        // one height sample makes them coincide in space, so the four southern faces meet in a
        // point.
        const int d = std::min(i, 5);
        // A height of 0 is the base radius. With vsize 0.05 and size 128, a height of 1 gives 1.05
        // * 128 = 134.4.
        const float r = height.empty() ? s : (MapHeight(at[d][0], at[d][1]) * vsize + 1) * s;
        for (int k = 0; k < 3; ++k) v[i].p[k] = dir[d][k] * r;
        v[i].mx = map[i][0];
        v[i].mz = map[i][1];
    }
}

// Works on unit vectors and splits a face k times into four, halving map coordinates linearly
// while pushing each midpoint back onto the unit sphere. Only the smallest triangles write, so a
// corner shared by several of them is written repeatedly.
void Geosphere::TexCoordsSub(int k, const Corner& a, const Corner& b, const Corner& c) {
    if (k > 0) {
        auto mid = [](const Corner& u, const Corner& w) {
            Corner m;
            for (int i = 0; i < 3; ++i) m.p[i] = (u.p[i] + w.p[i]) * 0.5f;
            const float len = std::sqrt(m.p[0] * m.p[0] + m.p[1] * m.p[1] + m.p[2] * m.p[2]);
            for (float& x : m.p) x /= len;
            m.mx = (u.mx + w.mx) * 0.5f;
            m.mz = (u.mz + w.mz) * 0.5f;
            return m;
        };
        const Corner ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
        TexCoordsSub(k - 1, c, ca, bc);
        TexCoordsSub(k - 1, b, bc, ab);
        TexCoordsSub(k - 1, a, ab, ca);
        TexCoordsSub(k - 1, ca, ab, bc);
        return;
    }
    for (const Corner* v : {&a, &b, &c}) {
        float* e = &vertex_data[MapIndex(v->mx, v->mz) * 5];
        // Rounding can leave y just outside -1 to 1, where acos returns NaN.
        const double x = v->p[0], y = std::clamp(double(v->p[1]), -1.0, 1.0), z = v->p[2];
        // The longitude runs from -size to 0: +x gives 0, +z gives -size / 4 and -x gives -size /
        // 2. LoadGeosphere relies on this negative range.
        e[3] = float(size * (std::atan2(z, -x) / pi - 1.0) / 2.0);
        e[4] = float(size * std::acos(y) / pi);
    }
}

void Geosphere::BuildOctahedron() {
    if (height.empty()) return;
    Corner v[9];
    RootCorners(v);
    // RootCorners returns points at the surface radius, but TexCoordsSub needs unit directions.
    for (Corner& c : v) {
        const float len = std::sqrt(c.p[0] * c.p[0] + c.p[1] * c.p[1] + c.p[2] * c.p[2]);
        for (float& x : c.p) x /= len;
    }
    // Enough halvings to bring a face edge down to about one map cell: hsize 64 gives k = 6, and
    // 64 / 2^6 = 1.
    const int k = int(std::log(double(hsize)) / std::log(2.0));
    for (const auto& f : faces) TexCoordsSub(k, v[f[0]], v[f[1]], v[f[2]]);
}

// Reads the texture coordinates and writes only the three normal floats. With rotate set, those
// floats must hold image slopes on entry and are turned into the sphere's frame in place, so a
// second call would turn them again. The result is not normalised: a flat slope (0, 256, 0)
// becomes 256 times the unrotated normal.
void Geosphere::UpdateGeoNormals(bool rotate) {
    const int s = int(size);
    for (int mx = 0; mx < s; ++mx) {
        for (int mz = 0; mz < s; ++mz) {
            float* e = &vertex_data[(size_t(mz) + size_t(mx) * s) * 5];
            const double theta = e[4] * pi / size;
            const double phi = -2.0 * pi * (e[3] - hsize) / size;
            const float a = float(std::sin(theta) * std::cos(phi));
            const float b = float(std::cos(theta));
            const float g = float(std::sin(theta) * std::sin(phi));
            if (!rotate) {
                e[0] = a, e[1] = b, e[2] = g;
            } else {
                const float nx = e[0], ny = e[1], nz = e[2];
                e[0] = a * ny + g * nx;
                e[1] = b * ny + nz;
                e[2] = g * ny - a * nx;
            }
        }
    }
}

Geosphere* Geosphere::LoadGeosphere(const std::string& file, Entity* parent) {
    const std::string path = ResolveResourcePath(file);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = path.empty() ? nullptr : stbi_load(path.c_str(), &w, &h, &channels, 1);
    if (!pixels || w <= 0 || h <= 0) {
        if (pixels) stbi_image_free(pixels);
        // The sphere's own normals stand: there is no image to turn into its frame.
        return CreateGeosphere(256, parent);
    }
    const long count = long(w) * h;
    // Every read stays inside the image: the last column reaches into the next row, the last
    // rows and the south pole past the bottom of a map no taller than half its width.
    auto pixel = [&](long i) { return float(pixels[std::clamp(i, 0L, count - 1)]); };
    std::vector<float> gx, gz;
    try {
        gx.assign(size_t(count), 0.0f);
        gz.assign(size_t(count), 0.0f);
    } catch (const std::bad_alloc&) {
        stbi_image_free(pixels);
        std::fprintf(stderr, "LoadGeosphere: %s: a map of %d x %d is too large\n", file.c_str(), w, h);
        return nullptr;
    }
    // The first and last rows lack a neighbour above or below, so they are not visited as rows.
    // Column w is column 0 of the next row, which gives the image's left edge its slopes too.
    for (int row = 1; row <= h - 2; ++row) {
        for (int col = 1; col <= w; ++col) {
            const long i = long(w) * row + col;
            if (i >= count) continue;
            gx[size_t(i)] = pixel(i - 1) - pixel(i + 1);
            gz[size_t(i)] = pixel(i - w) - pixel(i + w);
        }
    }
    Geosphere* g = CreateGeosphere(w, parent);
    if (!g) {
        stbi_image_free(pixels);
        return nullptr;
    }
    const int s = int(g->size);
    for (int mz = 0; mz < s; ++mz) {
        for (int mx = 0; mx <= s; ++mx) {
            const size_t at = size_t(mx) * s + mz;
            float* e = &g->vertex_data[at * 5];
            // e[3] is zero or negative, so px counts back from the start of row py into the row
            // before it. At the north pole there is no earlier row, and the first pixel is used.
            int px = int(2 * e[3]), py = int(e[4]);
            if (long(w) * py + px < 0) px = py = 0;
            const long i = std::clamp(long(w) * py + px, 0L, count - 1);
            g->height[at] = pixel(i) / 255.0f;
            if (mx < s) {
                e[0] = gx[size_t(i)];
                e[1] = 256;
                e[2] = gz[size_t(i)];
            }
        }
    }
    stbi_image_free(pixels);
    g->UpdateGeoNormals(true);
    return g;
}

// Takes x as longitude in 0 to 4 * hsize - 1 and z as latitude from 0 (north) to 2 * hsize, and
// finds the map cell as offsets o and r from the centre. Positions outside these ranges are
// ignored. Only the height changes; the stored normals stay as they were, and the new height shows
// at the next tessellation.
void Geosphere::ModifyGeosphere(int x, int z, float new_height) {
    const int q = int(hsize), m = 2 * q;
    if (q <= 0 || x < 0 || x >= 4 * q || z < 0 || z > m) return;
    const float qf = float(q), mf = float(m);
    const int d = x % q;
    // Corrects for the flat octahedron face: 1 at the edges of a quadrant and about 0.71 in its
    // middle. It never reaches 0, so neither do the divisors below.
    const float e = std::sqrt(float(d * d + (q - d) * (q - d))) / qf;
    float o = 0, r = 0;
    if (z <= q) {
        const float lz = float(z) / ((e * float(q - z) + float(z)) / qf);
        // The northern half is made of diamonds around the centre with |o| + |r| = l. For q = 64,
        // x = 0, z = 32: e = 1, l = 32, o = 0 and r = 32, which is map cell (96, 64).
        const int l = int(lz);
        if (x < q) {
            o = float(int(float(x) * l / qf));
            r = l - o;
        } else if (x < 2 * q) {
            o = float(int(float(m - x) * l / qf));
            r = o - l;
        } else if (x < 3 * q) {
            o = -float(int(float(x - m) * l / qf));
            r = -l - o;
        } else {
            o = -float(int(float(4 * q - x) * l / qf));
            r = l + o;
        }
    } else {
        // South of the equator the diamonds continue with |o| + |r| = t between q and 2 * q,
        // folded outwards so that the pole ends up in the map corners.
        const float hz = mf + float(z - m) / ((e * float(z - q) + float(m - z)) / qf);
        const float t = float(int(hz));
        if (x < q) {
            o = float(int(t + float(x) * (mf - t) / qf - qf));
            r = t - o;
        } else if (x < 2 * q) {
            o = float(int(t + float(m - x) * (mf - t) / qf - qf));
            r = o - t;
        } else if (x < 3 * q) {
            o = float(int(float(x - m) * (t - mf) / qf + qf - t));
            r = -t - o;
        } else {
            o = float(int(float(4 * q - x) * (t - mf) / qf + qf - t));
            r = t + o;
        }
    }
    const long idx = long(o + qf) + long(r + qf) * long(size);
    if (idx < 0 || idx >= long(height.size())) return;
    height[size_t(idx)] = new_height;
}

// Stores the eye in the geosphere's own space, with z negated to match the stored corners. Drawing
// and collision share these fields, so each sets them before it tessellates.
void Geosphere::SetGeoEye(float wx, float wy, float wz) {
    const Vector eye = ConvertPoint(wx, wy, wz, nullptr, this);
    geo_eye_x = eye.x;
    geo_eye_y = eye.y;
    geo_eye_z = -eye.z;
    geo_scale = LargestWorldScale(*this);
}

void Geosphere::PrepareGeosphere() {
    triangleindex = 0;
    // Emptied before the early return, so a geosphere without camera or map has no triangles left
    // from an earlier call.
    geo_buffer.clear();
    if (!eyepoint || height.empty()) return;
    SetGeoEye(eyepoint->EntityX(1), eyepoint->EntityY(1), eyepoint->EntityZ(1));
    Corner v[9];
    RootCorners(v);
    for (const auto& f : faces) TessellateGeosphere(0, v[f[0]], v[f[1]], v[f[2]]);
}

// Tests the three flat edge midpoints, in the order cb, ba, ac, and splits if at least one is
// nearer than the threshold. The result depends only on the edge ends, the depth and the eye.
bool Geosphere::Split(float t, const Corner& a, const Corner& b, const Corner& c, Corner (&m)[3]) const {
    const Corner* ends[3][2] = {{&c, &b}, {&b, &a}, {&a, &c}};
    const float eye[3] = {geo_eye_x, geo_eye_y, geo_eye_z};
    float d2[3];
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) m[i].p[k] = (ends[i][0]->p[k] + ends[i][1]->p[k]) * 0.5f;
        d2[i] = Dist2(m[i].p, eye);
    }
    if (!(t > std::min({d2[0], d2[1], d2[2]}))) return false;
    for (int i = 0; i < 3; ++i) {
        m[i].mx = (ends[i][0]->mx + ends[i][1]->mx) * 0.5f;
        m[i].mz = (ends[i][0]->mz + ends[i][1]->mz) * 0.5f;
        // Only a near midpoint is lifted to the surface; a far one stays on the straight edge. A
        // neighbour that does not split has only far midpoints, so the shared edge stays straight
        // on both sides and no crack opens.
        if (t > d2[i]) {
            const float f = MapHeight(m[i].mx, m[i].mz) * vsize + 1;
            const float len =
                std::sqrt(m[i].p[0] * m[i].p[0] + m[i].p[1] * m[i].p[1] + m[i].p[2] * m[i].p[2]);
            const float k = len > 0 ? size * f / len : 0;
            for (float& x : m[i].p) x *= k;
        }
    }
    return true;
}

namespace {

// Centre and radius of the patch (a, b, c) for the frustum or sweep test.
void Patch(const Geosphere::Corner& a, const Geosphere::Corner& b, const Geosphere::Corner& c, float scale,
           float (&g)[3], float& r) {
    for (int k = 0; k < 3; ++k) g[k] = (a.p[k] + b.p[k] + c.p[k]) / 3.0f;
    r = std::sqrt(std::max({Dist2(g, a.p), Dist2(g, b.p), Dist2(g, c.p)})) * scale;
}

} // namespace

void Geosphere::TessellateGeosphere(int l, const Corner& a, const Corner& b, const Corner& c) {
    if (l <= deepest_test) {
        float g[3], r;
        Patch(a, b, c, geo_scale, g, r);
        if (PatchOutsideFrustum(*eyepoint, mat, g[0], g[1], g[2], r)) return;
        Corner m[3]; // m_cb, m_ba, m_ac
        if (Split(level2dzsize[l], a, b, c, m)) {
            // The four children keep the corner order of their parent, so every triangle faces the
            // same way.
            TessellateGeosphere(l + 1, c, m[2], m[0]);
            TessellateGeosphere(l + 1, b, m[0], m[1]);
            TessellateGeosphere(l + 1, a, m[1], m[2]);
            TessellateGeosphere(l + 1, m[2], m[1], m[0]);
            return;
        }
    }
    for (const Corner* v : {&c, &b, &a}) {
        const float* e = &vertex_data[MapIndex(v->mx, v->mz) * 5];
        // Eight floats per vertex: position, normal and texture coordinates. The position comes
        // from the subdivision, the other five from the map cell under the corner.
        geo_buffer.insert(geo_buffer.end(), {v->p[0], v->p[1], v->p[2], e[0], e[1], e[2], e[3], e[4]});
    }
    ++triangleindex;
}

void Geosphere::UpdateTerrain() {
    // With a buffer object bound, GL takes vertex pointers as offsets into it. GLEW leaves the
    // function pointer null where the call is not available.
    if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
    PrepareGeosphere();
    DrawLodBuffer(*this, ShaderMat, geo_buffer, triangleindex);
}

void Geosphere::TreeCheck(CollisionInfo* info) {
    geo_col_line = info ? info->sweep : Line();
    col_radius = info ? std::max(info->radius, 0.0f) : 0.0f;
    // The start of the sweep serves as the eye, so collision detail is finest there and does not
    // depend on the camera.
    SetGeoEye(geo_col_line.o.x, geo_col_line.o.y, geo_col_line.o.z);
    SetColTree(nullptr);
    MeshInfo collected;
    // Points at a local, so it is valid only during this call and is cleared again once the tree
    // has been built from it.
    mesh_info = &collected;
    triangleindex = 0;
    if (!height.empty()) {
        Corner v[9];
        RootCorners(v);
        for (const auto& f : faces) TessellateCollision(0, v[f[0]], v[f[1]], v[f[2]]);
    }
    SetColTree(CreateColTree(collected));
    mesh_info = nullptr;
}

void Geosphere::TessellateCollision(int l, const Corner& a, const Corner& b, const Corner& c) {
    if (l <= deepest_test) {
        float g[3], r;
        Patch(a, b, c, geo_scale, g, r);
        // The patch radius is already in world units, so the sweep radius is added unscaled.
        if (LineMissesPatch(geo_col_line, mat, g[0], g[1], g[2], r + col_radius)) return;
        Corner m[3];
        if (Split(level2dzsize[l], a, b, c, m)) {
            TessellateCollision(l + 1, c, m[2], m[0]);
            TessellateCollision(l + 1, b, m[0], m[1]);
            TessellateCollision(l + 1, a, m[1], m[2]);
            TessellateCollision(l + 1, m[2], m[1], m[0]);
            return;
        }
    }
    // Takes the same corner order as drawing, and needs the index before it is incremented.
    AddLeafTriangle(*mesh_info, triangleindex, c.p, b.p, a.p);
    ++triangleindex;
}

Geosphere* Geosphere::CopyEntity(Entity* parent_ent) {
    Geosphere* g = new Geosphere();
    g->CopyEntityBase(this, parent_ent);
    g->brush = brush;
    g->ShaderMat = ShaderMat;
    g->size = size;
    g->vsize = vsize;
    g->hsize = hsize;
    std::copy(std::begin(level2dzsize), std::end(level2dzsize), g->level2dzsize);
    // The vectors are copied by value, so later height edits on either geosphere do not affect the
    // other. geo_buffer is left out, as PrepareGeosphere rebuilds it.
    g->height = height;
    g->vertex_data = vertex_data;
    g->ResetColTree();
    g->Register();
    return g;
}

void Geosphere::FreeEntity() {
    height.clear();
    vertex_data.clear();
    Unregister();
    SetColTree(nullptr);
    Entity::FreeEntity();
    // The object is gone after this call, so callers must drop their pointer, and nothing here may
    // touch a member afterwards.
    delete this;
}

} // namespace lumo
