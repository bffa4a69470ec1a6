// Whole-mesh operations: flipping, painting, colouring, fitting, scaling, turning, moving and
// transforming the vertices, normals, skinning.
#include "core/mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/animation.h"
#include "core/animation_keys.h"
#include "core/bone.h"
#include "core/brush.h"
#include "core/global.h"
#include "core/mesh_collider.h"
#include "core/mesh_csg.h"
#include "core/mesh_info.h"
#include "core/mesh_parts.h"
#include "core/surface.h"
#include "core/texture.h"

namespace lumo {

namespace {

// p (three stored floats) = p x m in the row-vector convention, with or without the translation row.
void RowTransform(const Matrix& m, float* p, bool translate) {
    // The old values are copied first because the loop overwrites p[0] while p[1] and p[2] still
    // need the original x.
    const float x = p[0], y = p[1], z = p[2];
    for (int j = 0; j < 3; ++j)
        p[j] = x * m.grid[0][j] + y * m.grid[1][j] + z * m.grid[2][j] + (translate ? m.grid[3][j] : 0.0f);
}

// Calls f with a pointer to each stored triple, to be edited in place. The smaller of count and
// the whole triples present sets the limit, so 7 floats with count 5 give two calls, and a
// negative count gives none.
template <typename F> void ForEachTriple(std::vector<float>& arr, int count, F f) {
    const size_t n = std::min(arr.size() / 3, size_t(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i) f(&arr[i * 3]);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Whole-mesh operations

void Mesh::FlipMesh() {
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        // Exchanging the outer corners reverses the winding: 0, 1, 2 becomes 2, 1, 0. The normals
        // are negated below so that they still agree with the facing.
        for (size_t t = 0; t + 2 < s->tris.size(); t += 3) std::swap(s->tris[t], s->tris[t + 2]);
        for (float& n : s->vert_norm) n = -n;
        // In these methods bit 1 goes with changed positions, 4 with normals and 16 with triangle
        // indices. No position moves here, so reset_bounds is left alone.
        s->reset_vbo |= 4 | 16;
    }
    reset_col_tree = 1;
}

void Mesh::PaintMesh(const Brush* bru) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->PaintSurface(bru);
}

// This and the single-channel setters below write through to the surfaces the mesh has now; a
// surface added later does not pick the colour up.
void Mesh::MeshColor(float r, float g, float b, float a) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceColor(r, g, b, a);
}

void Mesh::MeshRed(float r) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceRed(r);
}

void Mesh::MeshGreen(float g) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceGreen(g);
}

void Mesh::MeshBlue(float b) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceBlue(b);
}

void Mesh::MeshAlpha(float a) {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->SurfaceAlpha(a);
}

// Maps the mesh's bounds onto the box that starts at x, y, z with the given size. With uniform
// equal to 1 the box is first shrunk to the mesh's proportions and centred in the one asked for.
void Mesh::FitMesh(float x, float y, float z, float width, float height, float depth, int uniform) {
    const float mw = MeshWidth(), mh = MeshHeight(), md = MeshDepth();
    if (uniform == 1) {
        const float rw = mw / width, rh = mh / height, rd = md / depth;
        // A zero or undefined ratio (a point, a zero target) leaves the sizes as given.
        const auto usable = [](float r) { return std::isfinite(r) && r != 0.0f; };
        // The largest old/new ratio belongs to the tightest axis, which keeps its full target size
        // while the other two are divided by that ratio. A 2 x 4 x 2 mesh in a 10 x 10 x 10 box
        // has ratios 0.2, 0.4 and 0.2, so height stays 10, width and depth become 5, and x and z
        // move in by 2.5.
        if (rw >= rh && rw >= rd) {
            if (usable(rw)) {
                const float nh = mh / rw, nd = md / rw;
                y += (height - nh) / 2;
                z += (depth - nd) / 2;
                height = nh;
                depth = nd;
            }
        } else if (rh > rd) {
            if (usable(rh)) {
                const float nw = mw / rh, nd = md / rh;
                x += (width - nw) / 2;
                z += (depth - nd) / 2;
                width = nw;
                depth = nd;
            }
        } else if (usable(rd)) {
            const float nw = mw / rd, nh = mh / rd;
            x += (width - nw) / 2;
            y += (height - nh) / 2;
            width = nw;
            height = nh;
        }
    }
    // Normals scale by old size / new size. A flat axis (or a zero target) has no such ratio;
    // its normal component stays as it is instead of becoming 0 or infinite.
    const auto factor = [](float old_size, float new_size) {
        const float f = old_size / new_size;
        return std::fabs(old_size) < 0.0001f || !std::isfinite(f) || f == 0.0f ? 1.0f : f;
    };
    // Taken after the uniform step, so the adjusted sizes count: the example above gives 0.4 on
    // each axis, which keeps the normals' directions. Their lengths are not restored to 1.
    const float fx = factor(mw, width), fy = factor(mh, height), fz = factor(md, depth);

    // The limits start inside out so that the first vertex replaces them. All surfaces are
    // measured before any vertex moves, which keeps the surfaces in place relative to each other.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    const int count = CountedSurfaces();
    for (int i = 0; i < count; ++i) GrowBounds(*surf_list[size_t(i)], lo, hi);
    const float origin[3] = {x, y, z}, size[3] = {width, height, depth};
    for (int i = 0; i < count; ++i) {
        Surface* s = surf_list[size_t(i)];
        for (int v = 0; v < s->no_verts; ++v) {
            const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
            float q[3];
            for (int k = 0; k < 3; ++k) {
                const float extent = hi[k] - lo[k];
                // The position as a fraction of the bounds: 0.5 between -1 and 1 gives 0.75, which
                // lands at 7.5 in a box from 0 with size 10. A flat axis gives 0, putting its
                // vertices on the box's starting side instead of dividing by zero.
                const float t = std::fabs(extent) < 0.0001f ? 0.0f : (p[k] - lo[k]) / extent;
                q[k] = origin[k] + size[k] * t;
            }
            s->VertexCoords(v, q[0], q[1], q[2]);
        }
        ForEachTriple(s->vert_norm, s->no_verts, [&](float* n) {
            n[0] *= fx;
            n[1] *= fy;
            n[2] *= fz;
        });
        s->reset_vbo |= 1 | 4;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

// Scales positions about the mesh's own origin. Normals and winding stay as stored, hence only bit
// 1 is set.
void Mesh::ScaleMesh(float sx_, float sy_, float sz_) {
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        ForEachTriple(s->vert_coords, s->no_verts, [&](float* p) {
            p[0] *= sx_;
            p[1] *= sy_;
            p[2] *= sz_;
        });
        s->reset_vbo |= 1;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

// Turns positions and normals about the mesh's origin with the same matrix, built once for all
// surfaces.
void Mesh::RotateMesh(float pitch, float yaw, float roll) {
    Matrix m;
    m.Rotate(pitch, yaw, roll);
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        ForEachTriple(s->vert_coords, s->no_verts, [&](float* p) { RowTransform(m, p, false); });
        ForEachTriple(s->vert_norm, s->no_verts, [&](float* n) { RowTransform(m, n, false); });
        s->reset_vbo |= 1 | 4;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

void Mesh::PositionMesh(float px_, float py_, float pz_) {
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        ForEachTriple(s->vert_coords, s->no_verts, [&](float* p) {
            p[0] += px_;
            p[1] += py_;
            // Stored z runs opposite to the argument, so a stored 5 moved by pz_ = 2 becomes 3.
            p[2] -= pz_;
        });
        s->reset_vbo |= 1;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

// Positions take the translation row and normals do not, since a direction has no place. Any scale
// in m also changes the normals' lengths.
void Mesh::TransformMesh(const Matrix& m) {
    for (int i = 0; i < CountedSurfaces(); ++i) {
        Surface* s = surf_list[size_t(i)];
        ForEachTriple(s->vert_coords, s->no_verts, [&](float* p) { RowTransform(m, p, true); });
        ForEachTriple(s->vert_norm, s->no_verts, [&](float* n) { RowTransform(m, n, false); });
        s->reset_vbo |= 1 | 4;
    }
    reset_bounds = 1;
    reset_col_tree = 1;
}

// Each surface is handled by itself, unlike the call on a whole surface list that CreateSphere
// uses to smooth across surfaces.
void Mesh::UpdateNormals() {
    for (int i = 0; i < CountedSurfaces(); ++i) surf_list[size_t(i)]->UpdateNormals();
}

// Sets the four bones and weights of one vertex in anim_surf_list, storing them as given. Surface
// numbers count from 1, and one out of range selects the last surface: of three, 2 picks the
// second, while 0 or 7 picks the third.
void Mesh::SkinMesh(int surf_no_get, int vid, int bone1, float weight1, int bone2, float weight2, int bone3,
                    float weight3, int bone4, float weight4) {
    // Must come before the lookup, where n - 1 would wrap round for an empty list.
    if (anim_surf_list.empty()) return;
    const size_t n = anim_surf_list.size();
    Surface* a = surf_no_get >= 1 && size_t(surf_no_get) <= n ? anim_surf_list[size_t(surf_no_get - 1)]
                                                              : anim_surf_list[n - 1];
    if (vid < 0 || vid >= a->no_verts) return;
    const size_t v = size_t(vid);
    const std::vector<int>* bone_arrays[4] = {&a->vert_bone1_no, &a->vert_bone2_no, &a->vert_bone3_no,
                                              &a->vert_bone4_no};
    const std::vector<float>* weight_arrays[4] = {&a->vert_weight1, &a->vert_weight2, &a->vert_weight3,
                                                  &a->vert_weight4};
    // All eight arrays are checked before the first write, so a vertex gets its complete set or
    // stays unchanged.
    for (int k = 0; k < 4; ++k)
        if (v >= bone_arrays[k]->size() || v >= weight_arrays[k]->size()) return;
    a->vert_bone1_no[v] = bone1;
    a->vert_bone2_no[v] = bone2;
    a->vert_bone3_no[v] = bone3;
    a->vert_bone4_no[v] = bone4;
    a->vert_weight1[v] = weight1;
    a->vert_weight2[v] = weight2;
    a->vert_weight3[v] = weight3;
    a->vert_weight4[v] = weight4;
}

} // namespace lumo
