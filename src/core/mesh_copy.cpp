// Mesh copies, repeats and merging: CopyMesh, CopyEntity, RepeatMesh (shared surfaces, baked
// frames), AddMesh and collapsing a hierarchy into one mesh.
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

void CopyBounds(Mesh& to, const Mesh& from) {
    to.min_x = from.min_x, to.min_y = from.min_y, to.min_z = from.min_z;
    to.max_x = from.max_x, to.max_y = from.max_y, to.max_z = from.max_z;
}

// Reads width floats of vertex v, or zeros where the array holds nothing.
void ReadVertex(const std::vector<float>& arr, int v, int width, float* out) {
    for (int k = 0; k < width; ++k) {
        const size_t i = size_t(v) * size_t(width) + size_t(k);
        out[k] = i < arr.size() ? arr[i] : 0.0f;
    }
}

// Appends every vertex and triangle of src to dst, the triangles offset by dst's old vertex count.
// Each array gets exactly one entry per vertex; bone data is not carried.
void AppendSurface(Surface& dst, const Surface& src) {
    const int base = dst.no_verts;
    const int n = src.no_verts;
    const int m = src.no_tris;
    float buf[4];
    const auto append = [&](std::vector<float>& to, const std::vector<float>& from, int width) {
        // New vertices land at their index even when an array of dst runs short.
        if (to.size() < size_t(base) * size_t(width)) to.resize(size_t(base) * size_t(width), 0.0f);
        to.reserve(size_t(base + n) * size_t(width));
        for (int v = 0; v < n; ++v) {
            ReadVertex(from, v, width, buf);
            to.insert(to.end(), buf, buf + width);
        }
    };
    append(dst.vert_coords, src.vert_coords, 3);
    append(dst.vert_col, src.vert_col, 4);
    append(dst.vert_norm, src.vert_norm, 3);
    append(dst.vert_tex_coords0, src.vert_tex_coords0, 2);
    append(dst.vert_tex_coords1, src.vert_tex_coords1, 2);
    dst.no_verts = base + n;
    dst.tris.reserve(dst.tris.size() + size_t(m) * 3);
    for (int t = 0; t < m && size_t(t) * 3 + 3 <= src.tris.size(); ++t) {
        const int a = src.tris[t * 3], b = src.tris[t * 3 + 1], c = src.tris[t * 3 + 2];
        if (a >= n || b >= n || c >= n || base + std::max({a, b, c}) >= max_addressable_verts) continue;
        dst.tris.insert(dst.tris.end(), {uint16_t(base + a), uint16_t(base + b), uint16_t(base + c)});
        ++dst.no_tris;
    }
    dst.reset_vbo = -1;
}

// An animation surface for a copy: positions, bone numbers and weights.
Surface* CopyAnimSurface(const Surface& src) {
    Surface* s = src.CopyPositions();
    s->CopyBones(src);
    return s;
}

// The material and the animation state a copy or a repeat takes from its original.
void CopyAnimState(Mesh& to, const Mesh& from) {
    to.brush = from.brush;
    to.anim = from.anim;
    to.anim_render = from.anim_render;
    to.anim_mode = from.anim_mode;
    to.anim_time = from.anim_time;
    to.anim_speed = from.anim_speed;
    to.anim_seq = from.anim_seq;
    to.anim_trans = from.anim_trans;
    to.anim_dir = from.anim_dir;
    to.anim_seqs_first = from.anim_seqs_first;
    to.anim_seqs_last = from.anim_seqs_last;
    to.no_seqs = from.no_seqs;
    to.anim_update = from.anim_update;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Copies, repeats, merging

Mesh* Mesh::CopyMesh(Entity* parent) {
    Mesh* mesh = CreateMesh(parent);
    AddMesh(mesh);
    return mesh;
}

Entity* Mesh::CopyEntity(Entity* parent) {
    Mesh* copy = new Mesh();
    copy->CopyEntityBase(this, parent);
    // The entity part of a mesh copy also carries the material and the animation state; the copy
    // joins animate_list only through its own Animate.
    CopyAnimState(*copy, *this);
    copy->no_surfs = no_surfs;
    for (const Surface* s : surf_list) copy->surf_list.push_back(s->CopyForDrawing());
    // Baked frames are copied once each, and the frame on show points at the copy of that frame:
    // copying what anim_surf_list shows as the baked list would lose frame 0.
    std::unordered_map<const Surface*, Surface*> anim_copies;
    const auto anim_copy = [&anim_copies](const Surface* s) {
        Surface*& c = anim_copies[s];
        if (!c) c = CopyAnimSurface(*s);
        return c;
    };
    for (const Surface* s : baked_surfs) copy->baked_surfs.push_back(anim_copy(s));
    for (const Surface* s : anim_surf_list) copy->anim_surf_list.push_back(anim_copy(s));
    CopyBounds(*copy, *this);
    copy->reset_bounds = reset_bounds;
    CopyBonesList(copy, copy->bones);
    Bone::ListedByAll(copy);
    return copy;
}

Mesh* Mesh::RepeatMesh(Entity* parent) {
    Mesh* rep = CreateMesh(parent);
    rep->name = name;
    rep->class_name = class_name;
    rep->order = order;
    CopyAnimState(*rep, *this);
    // The flag means "in animate_list": list the repeat too, or the world update would skip it and
    // a later Animate could never add it.
    if (anim_list == 1) {
        rep->anim_list = 1;
        animate_list.push_back(rep);
    }
    rep->cull_radius = cull_radius;
    rep->radius_x = radius_x;
    rep->radius_y = radius_y;
    rep->box_x = box_x;
    rep->box_y = box_y;
    rep->box_z = box_z;
    rep->box_w = box_w;
    rep->box_h = box_h;
    rep->box_d = box_d;
    rep->EntityType(collision_type);
    rep->EntityPickMode(pick_mode, obscurer);
    CopyBounds(*rep, *this);
    rep->hide = 0;

    rep->no_surfs = -1;
    rep->surf_list = surf_list;
    if (anim != 0 && anim != 64) {
        // Bake every frame of sequence 0 into position-only surfaces, shared by both meshes.
        const std::unordered_set<Surface*> before = HeldSurfaces();
        SurfaceList baked;
        const int first = anim_seqs_first[0], last = anim_seqs_last[0];
        for (int f = first; f <= last; ++f) {
            Animation::AnimateMesh(this, float(f), first, last);
            for (const Surface* a : anim_surf_list) baked.push_back(a->CopyPositions());
        }
        anim_surf_list = baked;
        baked_surfs = baked;
        const std::unordered_set<Surface*> after = HeldSurfaces();
        for (Surface* s : before)
            if (!after.count(s)) Surface::Release(s);
        anim = 64;
        rep->anim = 64;
    }
    rep->anim_surf_list = anim_surf_list;
    rep->baked_surfs = baked_surfs;
    for (Surface* s : rep->HeldSurfaces()) Surface::Retain(s);

    TreeCheck();
    rep->SetColTree(col_tree);
    rep->reset_bounds = reset_bounds;
    return rep;
}

void Mesh::AddMesh(Mesh* mesh2) {
    if (!mesh2) return;
    // Index loops with the counts taken up front: mesh2 may be this mesh.
    const int count = CountedSurfaces();
    for (int i = 0; i < count; ++i) {
        Surface* s = surf_list[size_t(i)];
        if (s->no_verts == 0 && s->no_tris == 0) continue;
        Surface* d = nullptr;
        const int targets = int(mesh2->surf_list.size());
        for (int j = 0; j < targets && !d; ++j) {
            Surface* cand = mesh2->surf_list[size_t(j)];
            // A merge must not push indices past what 16 bits address.
            if (cand->no_verts + s->no_verts <= max_addressable_verts &&
                Brush::CompareBrushes(cand->brush.get(), s->brush.get()) == 1)
                d = cand;
        }
        if (!d) {
            d = mesh2->CreateSurface();
            *d->brush = *s->brush;
        }
        if (d == s) {
            // Merging a surface into itself: read from a snapshot.
            Surface* snap = s->Copy();
            AppendSurface(*d, *snap);
            Surface::Release(snap);
        } else {
            AppendSurface(*d, *s);
        }
    }
    mesh2->reset_bounds = 1;
    mesh2->reset_col_tree = 1;
}

Mesh* Mesh::CollapseAnimMesh(Mesh* mesh) {
    // A new target is made as every mesh is (listed, under the root), so that FreeEntity and
    // ClearWorld free it; its identity world matrix keeps the merged world-space vertices in place.
    if (!mesh) mesh = CreateMesh(nullptr);
    TransformMesh(mat);
    AddMesh(mesh);
    CollapseChildren(this, mesh);
    return mesh;
}

void Mesh::CollapseChildren(Entity* ent, Mesh* mesh) {
    for (Entity* child : ent->child_list) {
        if (Mesh* m = dynamic_cast<Mesh*>(child)) {
            m->TransformMesh(m->mat);
            m->AddMesh(mesh);
        }
        CollapseChildren(child, mesh);
    }
}

} // namespace lumo
