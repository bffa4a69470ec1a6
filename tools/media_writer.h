// The demos' media: procedural images (brick, sand, moss, a four-colour test card) and two B3D
// models (a walled level open on one side, and a lathed teapot with spout and handle). Everything
// is computed from integer hashes and fixed formulas, so the bytes never change between runs.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "b3d_writer.h"
#include "image_writer.h"

namespace media_writer {

// ---- Images ----

// A well-mixed 0..255 value per lattice point and seed.
inline int Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

// Value noise in 0..255 on a lattice of `cell` pixels, wrapping every `period` pixels so that the
// image tiles without seams.
inline int Noise(int x, int y, int cell, int period, int seed) {
    const int cells = period / cell;
    const int cx = x / cell, cy = y / cell;
    const int fx = x % cell, fy = y % cell;
    auto at = [&](int i, int j) { return Hash(i % cells, j % cells, seed); };
    const int top = at(cx, cy) * (cell - fx) + at(cx + 1, cy) * fx;
    const int bottom = at(cx, cy + 1) * (cell - fx) + at(cx + 1, cy + 1) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

inline std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Blue-grey stone blocks in pale mortar: the tree's crown.
inline image_writer::Image Envwall() {
    image_writer::Image im(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int row = y / 16;
            const int bx = (x + (row % 2) * 16) % 32;
            const bool mortar = y % 16 < 2 || bx < 2;
            const int n = Noise(x, y, 8, 64, 1) / 4 + Hash(x, y, 2) / 16 - 40;
            if (mortar)
                im.Set(x, y, Clamp(150 + n / 2), Clamp(155 + n / 2), Clamp(165 + n / 2));
            else
                im.Set(x, y, Clamp(60 + n), Clamp(90 + n), Clamp(170 + n));
        }
    return im;
}

// Fine yellow-brown grain: the tree's trunk.
inline image_writer::Image Sand() {
    image_writer::Image im(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int n = Noise(x, y, 16, 64, 3) / 5 + Hash(x, y, 4) / 8 - 40;
            im.Set(x, y, Clamp(215 + n), Clamp(180 + n), Clamp(100 + n / 2));
        }
    return im;
}

// Patchy greens: the terrain.
inline image_writer::Image Moss() {
    image_writer::Image im(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int patch = Noise(x, y, 16, 64, 5) + Noise(x, y, 4, 64, 6) / 2 - 190;
            const int grain = Hash(x, y, 7) / 10;
            im.Set(x, y, Clamp(50 + patch / 3 + grain), Clamp(110 + patch / 2 + grain),
                   Clamp(35 + grain / 2));
        }
    return im;
}

// Four coloured quadrants (red, green, blue, yellow) under a white 8-pixel grid, so that the
// mapping of a texture onto a primitive is plain to see.
inline image_writer::Image TestCard() {
    image_writer::Image im(64, 64);
    const std::uint8_t quadrant[4][3] = {{220, 40, 40}, {40, 200, 60}, {50, 70, 220}, {230, 210, 40}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (x % 8 == 0 || y % 8 == 0) {
                im.Set(x, y, 255, 255, 255);
                continue;
            }
            const std::uint8_t* c = quadrant[(y / 32) * 2 + x / 32];
            im.Set(x, y, c[0], c[1], c[2]);
        }
    return im;
}

// ---- Models ----

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Normalized(Vec3 a) {
    const float l = std::sqrt(Dot(a, a));
    return l > 0 ? a * (1 / l) : a;
}

// Vertices and triangles of one MESH chunk, with the triangles wound so that the engine sees
// their front from the side the vertex normals point to: a front face lists its corners
// clockwise as seen by its viewer, so (b - a) x (c - a) points towards the viewer.
class MeshBuilder {
  public:
    int Vertex(Vec3 p, Vec3 n, float u, float v) {
        b3dwriter::Vertex vx;
        vx.x = p.x, vx.y = p.y, vx.z = p.z;
        vx.nx = n.x, vx.ny = n.y, vx.nz = n.z;
        vx.uv = {u, v};
        mesh_.flags = 1 | 2; // normals, and white opaque colours rather than the reader's zeros
        mesh_.vertices.push_back(vx);
        return static_cast<int>(mesh_.vertices.size()) - 1;
    }
    // Drops degenerate triangles (the poles of a lathe).
    void Triangle(int a, int b, int c) {
        const Vec3 pa = At(a), pb = At(b), pc = At(c);
        const Vec3 face = Cross(pb - pa, pc - pa);
        if (Dot(face, face) < 1e-12f) return;
        const Vec3 facing = NormalAt(a) + NormalAt(b) + NormalAt(c);
        if (Dot(face, facing) < 0) std::swap(b, c);
        tris_.back().triangles.push_back({a, b, c});
    }
    void Quad(int a, int b, int c, int d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Triangles from here on go into a TRIS chunk of this brush.
    void Brush(int id) { tris_.push_back(b3dwriter::TrisDef{id, {}}); }
    b3dwriter::MeshDef Done() {
        mesh_.tris = tris_;
        return mesh_;
    }

  private:
    Vec3 At(int i) const {
        const auto& v = mesh_.vertices[static_cast<std::size_t>(i)];
        return {v.x, v.y, v.z};
    }
    Vec3 NormalAt(int i) const {
        const auto& v = mesh_.vertices[static_cast<std::size_t>(i)];
        return {v.nx, v.ny, v.nz};
    }
    b3dwriter::MeshDef mesh_;
    std::vector<b3dwriter::TrisDef> tris_;
};

// A flat grid of cells unit squares from `corner` along `du` (cells_u of them) and `dv`, facing n.
inline void Panel(MeshBuilder& mb, Vec3 corner, Vec3 du, Vec3 dv, int cells_u, int cells_v, Vec3 n) {
    std::vector<int> ids;
    for (int j = 0; j <= cells_v; ++j)
        for (int i = 0; i <= cells_u; ++i)
            ids.push_back(mb.Vertex(corner + du * static_cast<float>(i) + dv * static_cast<float>(j), n,
                                    static_cast<float>(i), static_cast<float>(j)));
    const int w = cells_u + 1;
    for (int j = 0; j < cells_v; ++j)
        for (int i = 0; i < cells_u; ++i) {
            const int a = ids[static_cast<std::size_t>(j * w + i)];
            mb.Quad(a, a + 1, a + 1 + w, a + w);
        }
}

// The bouncing demo's level, in model units (the demo scales it by 10): a floor from x = -3 to 3
// and z = -3 to 2, walls 3 high on the left, right and back, and the front (+z) open where the
// floor ends, so that what flies out there falls free. The start point (0, 1, -1) lies inside,
// 1 above the floor and 2 from the nearest wall. Two surfaces: floor and walls.
inline b3dwriter::Model Level() {
    b3dwriter::Model model;
    b3dwriter::BrushDef floor;
    floor.name = "floor";
    floor.red = 0.55f, floor.green = 0.6f, floor.blue = 0.5f;
    b3dwriter::BrushDef wall;
    wall.name = "wall";
    wall.red = 0.8f, wall.green = 0.65f, wall.blue = 0.45f;
    model.brushes = {floor, wall};
    model.brush_texs = 0;

    MeshBuilder mb;
    mb.Brush(0);
    Panel(mb, {-3, 0, -3}, {1, 0, 0}, {0, 0, 1}, 6, 5, {0, 1, 0});
    mb.Brush(1);
    Panel(mb, {-3, 0, -3}, {0, 0, 1}, {0, 1, 0}, 5, 3, {1, 0, 0}); // left wall, facing +x
    Panel(mb, {3, 0, -3}, {0, 0, 1}, {0, 1, 0}, 5, 3, {-1, 0, 0}); // right wall, facing -x
    Panel(mb, {-3, 0, -3}, {1, 0, 0}, {0, 1, 0}, 6, 3, {0, 0, 1}); // back wall, facing +z

    b3dwriter::Node node;
    node.name = "level";
    node.has_mesh = true;
    node.mesh = mb.Done();
    model.nodes.push_back(node);
    return model;
}

// A tube along a path of centres with a radius per centre, its rings in the plane across the
// path. The paths here lie in the x-y plane, so z is one axis of every ring.
inline void Tube(MeshBuilder& mb, const std::vector<Vec3>& centres, const std::vector<float>& radii,
                 int sides) {
    const int rings = static_cast<int>(centres.size());
    std::vector<int> first;
    for (int i = 0; i < rings; ++i) {
        const Vec3 ahead = centres[static_cast<std::size_t>(i < rings - 1 ? i + 1 : i)];
        const Vec3 behind = centres[static_cast<std::size_t>(i > 0 ? i - 1 : i)];
        const Vec3 across = Normalized(Cross(ahead - behind, {0, 0, 1}));
        first.push_back(-1);
        for (int s = 0; s <= sides; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(sides);
            const Vec3 n = across * std::cos(a) + Vec3{0, 0, std::sin(a)};
            const int id =
                mb.Vertex(centres[static_cast<std::size_t>(i)] + n * radii[static_cast<std::size_t>(i)], n,
                          static_cast<float>(s) / static_cast<float>(sides),
                          static_cast<float>(i) / static_cast<float>(rings - 1));
            if (s == 0) first.back() = id;
        }
    }
    for (int i = 0; i + 1 < rings; ++i)
        for (int s = 0; s < sides; ++s) {
            const int a = first[static_cast<std::size_t>(i)] + s,
                      b = first[static_cast<std::size_t>(i + 1)] + s;
            mb.Quad(a, a + 1, b + 1, b);
        }
}

// The picking demo's target: a lathed body with a lid and knob, a spout on +x and a handle on -x,
// within 1.45 of the y axis and from y = -0.9 to 1.15, so that the demo's scale of 4 keeps it
// clear of the sphere at x = -10 and the box from x = 8 however it turns. One surface.
inline b3dwriter::Model Teapot() {
    b3dwriter::Model model;
    b3dwriter::BrushDef china;
    china.name = "china";
    china.red = 0.9f, china.green = 0.9f, china.blue = 0.85f, china.shininess = 0.6f;
    model.brushes = {china};
    model.brush_texs = 0;

    MeshBuilder mb;
    mb.Brush(0);

    // Body profile (radius, height) from the bottom centre to the knob's top.
    const float profile[][2] = {{0, -0.9f},     {0.55f, -0.9f}, {0.85f, -0.75f}, {1.0f, -0.45f},
                                {1.05f, -0.1f}, {0.98f, 0.25f}, {0.8f, 0.55f},   {0.55f, 0.7f},
                                {0.5f, 0.75f},  {0.45f, 0.8f},  {0.3f, 0.88f},   {0.12f, 0.92f},
                                {0.1f, 1.0f},   {0.16f, 1.08f}, {0.1f, 1.14f},   {0, 1.15f}};
    const int points = static_cast<int>(std::size(profile));
    const int sides = 16;
    std::vector<int> ring_start;
    for (int i = 0; i < points; ++i) {
        // The profile's outward normal at a point: the tangent turned a quarter, averaged over the
        // two segments that meet there.
        const int lo = i > 0 ? i - 1 : i, hi = i < points - 1 ? i + 1 : i;
        const float dr = profile[hi][0] - profile[lo][0], dy = profile[hi][1] - profile[lo][1];
        const float len = std::sqrt(dr * dr + dy * dy);
        const float nr = dy / len, ny = -dr / len;
        ring_start.push_back(-1);
        for (int s = 0; s <= sides; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(sides);
            const float c = std::cos(a), sn = std::sin(a);
            const int id = mb.Vertex({profile[i][0] * c, profile[i][1], profile[i][0] * sn},
                                     {nr * c, ny, nr * sn}, static_cast<float>(s) / static_cast<float>(sides),
                                     static_cast<float>(i) / static_cast<float>(points - 1));
            if (s == 0) ring_start.back() = id;
        }
    }
    for (int i = 0; i + 1 < points; ++i)
        for (int s = 0; s < sides; ++s) {
            const int a = ring_start[static_cast<std::size_t>(i)] + s;
            const int b = ring_start[static_cast<std::size_t>(i + 1)] + s;
            mb.Quad(a, a + 1, b + 1, b);
        }

    // Spout: a tapering curve from inside the body's lower side up and out to x = 1.38.
    std::vector<Vec3> spout;
    std::vector<float> spout_r;
    for (int i = 0; i <= 9; ++i) {
        const float t = static_cast<float>(i) / 9;
        const Vec3 p0{0.75f, -0.3f, 0}, p1{1.3f, -0.1f, 0}, p2{1.38f, 0.6f, 0};
        spout.push_back(p0 * ((1 - t) * (1 - t)) + p1 * (2 * t * (1 - t)) + p2 * (t * t));
        spout_r.push_back(0.2f - 0.12f * t);
    }
    Tube(mb, spout, spout_r, 12);

    // Handle: half a ring on -x whose ends sink into the body.
    std::vector<Vec3> handle;
    std::vector<float> handle_r;
    for (int i = 0; i <= 12; ++i) {
        const float a = -1.5707964f + 3.1415927f * static_cast<float>(i) / 12;
        handle.push_back({-0.8f - 0.45f * std::cos(a), 0.05f + 0.45f * std::sin(a), 0});
        handle_r.push_back(0.08f);
    }
    Tube(mb, handle, handle_r, 8);

    b3dwriter::Node node;
    node.name = "teapot";
    node.has_mesh = true;
    node.mesh = mb.Done();
    model.nodes.push_back(node);
    return model;
}

// ---- The files ----

struct File {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

inline std::vector<File> AllFiles() {
    return {
        {"Envwall.bmp", image_writer::EncodeBmp(Envwall())},
        {"sand.bmp", image_writer::EncodeBmp(Sand())},
        {"Moss.bmp", image_writer::EncodeBmp(Moss())},
        {"test.png", image_writer::EncodePng(TestCard())},
        {"test.b3d", b3dwriter::Write(Level())},
        {"teapot.b3d", b3dwriter::Write(Teapot())},
    };
}

} // namespace media_writer
