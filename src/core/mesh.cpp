// Mesh: lifetime (the surfaces held, the collision tree, the free), creation, surfaces, bones and
// the surface queries. The primitives, copies, operations and bounds have units of their own.
#include "core/mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/animation.h"
#include "core/animation_keys.h"
#include "core/bone.h"
#include "core/brush.h"
#include "core/free_observer.h"
#include "core/global.h"
#include "core/mesh_collider.h"
#include "core/mesh_csg.h"
#include "core/mesh_info.h"
#include "core/mesh_parts.h"
#include "core/surface.h"
#include "core/texture.h"

namespace lumo {

// ---------------------------------------------------------------------------------------------
// Lifetime

Mesh::Mesh() = default;

// FreeEntity reaches this through its delete with the lists already emptied, so the second release
// finds nothing to give back. A mesh deleted directly still returns its references here.
Mesh::~Mesh() {
    ReleaseSurfaces();
    NotifyFreed(FreedKind::Matrix, &mat_sp);
}

// Posing copies baked pointers into anim_surf_list, so one surface can stand in two lists. The set
// folds such repeats into one entry, matching the single reference held.
std::unordered_set<Surface*> Mesh::HeldSurfaces() const {
    std::unordered_set<Surface*> held;
    for (const auto* list : {&surf_list, &anim_surf_list, &baked_surfs})
        for (Surface* s : *list) held.insert(s);
    return held;
}

void Mesh::ReleaseSurfaces() {
    // Collected before the lists are cleared, because it is built from them. The lists are emptied
    // before any release, so none still names a surface that is gone.
    const std::unordered_set<Surface*> held = HeldSurfaces();
    surf_list.clear();
    anim_surf_list.clear();
    baked_surfs.clear();
    for (Surface* s : held) Surface::Release(s);
    SetColTree(nullptr);
}

// The raw pointer is refreshed at every change of owner, so the two never disagree. Passing null
// gives up only this mesh's share; a repeat holding the same tree keeps it.
void Mesh::SetColTree(std::shared_ptr<MeshCollider> tree) {
    col_tree = std::move(tree);
    c_col_tree = col_tree.get();
}

void Mesh::FreeEntity() {
    ReleaseSurfaces();
    Bone::Unlisted(this);
    bones.clear();
    Entity::FreeEntity();
    // The mesh must have come from new, and neither this function nor its caller may touch it
    // afterwards.
    delete this;
}

Mesh* Mesh::CreateMesh(Entity* parent) {
    Mesh* mesh = new Mesh();
    mesh->class_name = "Mesh";
    mesh->AddParent(parent);
    entity_list.push_back(mesh);
    mesh->UpdateMat();
    return mesh;
}

Surface* Mesh::CreateSurface(const Brush* bru) {
    Surface* surf = new Surface();
    if (bru) *surf->brush = *bru;
    surf_list.push_back(surf);
    // A mesh that counts none of its surfaces goes on counting none.
    if (no_surfs >= 0) ++no_surfs;
    // Both results are only marked stale here; GetBounds and TreeCheck rebuild them when next
    // asked.
    reset_bounds = 1;
    reset_col_tree = 1;
    return surf;
}

Bone* Mesh::CreateBone(Entity* parent_ent) {
    Bone* bone = new Bone();
    bone->keys = std::make_unique<AnimationKeys>();
    bones.push_back(bone);
    bone->ListedBy(this);
    bone->class_name = "Bone";
    bone->AddParent(parent_ent); // takes the parent's world matrix; identity without one
    entity_list.push_back(bone);
    // Only the bone that finds anim at 0 sets up the animation surfaces; later bones just join the
    // list.
    if (anim == 0) {
        anim = 1;
        anim_render = 1;
        anim_seqs_first[0] = 0;
        anim_seqs_last[0] = 0;
        for (const Surface* s : surf_list) {
            Surface* a = new Surface();
            a->no_verts = s->no_verts;
            a->vert_coords = s->vert_coords;
            // One spare element beyond the vertex count, so 10 vertices give 11 entries and an
            // empty surface still gets one.
            const size_t n = size_t(std::max(s->no_verts, 0)) + 1;
            for (auto* arr : {&a->vert_bone1_no, &a->vert_bone2_no, &a->vert_bone3_no, &a->vert_bone4_no})
                arr->assign(n, 0);
            for (auto* arr : {&a->vert_weight1, &a->vert_weight2, &a->vert_weight3, &a->vert_weight4})
                arr->assign(n, 0.0f);
            a->vmin = s->vmin;
            a->vmax = s->vmax;
            anim_surf_list.push_back(a);
        }
    }
    return bone;
}

void Mesh::CopyBonesList(Entity* ent, std::vector<Bone*>& bone_list) {
    for (Entity* child : ent->child_list) {
        // The search goes on below children that are not bones too, so a bone hanging from another
        // kind of entity is found.
        if (Bone* bone = dynamic_cast<Bone*>(child)) bone_list.push_back(bone);
        CopyBonesList(child, bone_list);
    }
}

// A count of -1 gives 0, and a count of 5 with 3 surfaces listed gives 3.
int Mesh::CountedSurfaces() const { return std::clamp(no_surfs, 0, int(surf_list.size())); }

Surface* Mesh::GetSurface(int surf_no) const {
    // With no_surfs at -1 even surface 1 is above the count, so a mesh that counts no surfaces
    // returns null for every number.
    if (surf_no < 1 || surf_no > no_surfs || surf_no > int(surf_list.size())) return nullptr;
    return surf_list[size_t(surf_no - 1)];
}

} // namespace lumo
